// The document's members for editing hatch figures and taking deductions back: components of
// a hatch, adding and deleting boundary copies, cutting a hatch, each the control's member of
// that name.
#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <algorithm>
#include <limits>

// Passes hatch-figure work on to the drawing control and turns its answers into plain C++ values.
// Reading a hatch's components goes from the element number to the element, then to its child
// elements, and copies each child into a CompElement. The other members hand their arguments
// straight to the control and keep nothing here. A number with no element, or an element with no
// component list, gives an empty result.
std::vector<DocumentControl::CompElement>
VelmoraDocumentControl::CompElements(std::int32_t number) {
    std::vector<CompElement> result;
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (!element) {
        return result;
    }
    const std::shared_ptr<::DrawElements> children = element->GetCompElements();
    if (!children) {
        return result;
    }
    const std::int32_t count = children->GetCount();
    // A negative count is raised to 0 first: converted to size_t, -1 would become a huge size and
    // reserve would throw.
    result.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        // Null children are skipped, so the result can be shorter than count and its indexes need
        // not match the control's.
        const std::shared_ptr<DrawElement> child = children->GetItem(i);
        if (!child) {
            continue;
        }
        CompElement c;
        c.type = static_cast<std::int16_t>(child->GetType());
        // GetAttr has to be given a place for the line factor, but CompElement does not take it
        // over.
        double factor = 0.0;
        child->GetAttr(c.color, c.lineType, c.lineWidth, factor, c.layer);
        c.visible = child->GetVisible() != automation::False;
        child->GetLineData(c.x1, c.y1, c.x2, c.y2);
        child->GetArcData(c.cx, c.cy, c.r, c.start, c.end);
        std::int16_t points = 0;
        // Polygon points take two calls: one with size 0 and null arrays only asks for the number,
        // the next fills the arrays. With 5 points, both vectors are sized to 5 before their data
        // pointers are passed.
        if (child->GetPolyData(points, 0, nullptr, nullptr) != automation::False && points > 0) {
            c.xs.resize(static_cast<std::size_t>(points));
            c.ys.resize(static_cast<std::size_t>(points));
            child->GetPolyData(points, points, c.xs.data(), c.ys.data());
        }
        result.push_back(std::move(c));
    }
    return result;
}

std::int32_t VelmoraDocumentControl::AddPoly(std::span<const double> xs,
                                             std::span<const double> ys) {
    // A point needs both coordinates, so the shorter span decides: 5 xs and 4 ys make 4 points.
    const auto count = static_cast<std::int32_t>(std::min(xs.size(), ys.size()));
    return m_access.Control().AddPoly(count, xs.data(), ys.data());
}

bool VelmoraDocumentControl::PointInPoly(double x, double y, std::span<const double> xs,
                                         std::span<const double> ys) {
    const auto count = static_cast<std::int32_t>(std::min(xs.size(), ys.size()));
    return m_access.Control().PointInPoly(x, y, count, xs.data(), ys.data()) != automation::False;
}

bool VelmoraDocumentControl::AddSelect(std::int32_t number) {
    return m_access.Control().AddSelect(number) != automation::False;
}
