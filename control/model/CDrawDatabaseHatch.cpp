// Hatch and paint edits of the drawing database: an area cut out of a hatch or paint element
// makes an undoable replacement under a new number.
#include "model/CDrawDatabase.h"

#include "model/CHatchElement.h"
#include "model/CPaintElement.h"
#include "model/LiveElements.h"

#include <algorithm>
#include <vector>

namespace {

// Pairs the coordinates up to the shorter span, so 5 x values with 4 y values give 4 points and
// the last x is ignored.
std::vector<GeomPoint> PolygonPoints(std::span<const double> xs, std::span<const double> ys) {
    const std::size_t count = std::min(xs.size(), ys.size());
    std::vector<GeomPoint> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = GeomPoint{xs[i], ys[i]};
    }
    return points;
}

// Deletes the live element `number` of class T (type `type`) and adds the replacement `edit`
// makes of it. The replacement's number, or 0 with nothing changed.
template <typename T, typename Edit>
ElementNumber Replace(CDrawDatabase& db, ElementNumber number, std::uint8_t type, Edit&& edit) {
    // The type test is what makes the cast to T below valid, so callers must pass the `type` that
    // belongs to T.
    const CDrawElement* element = db.GetElement(number);
    if (!element || element->GetType() != type) {
        return ElementNumber{0};
    }
    // The edit runs while the original is still live, since it reads from it; only a finished
    // replacement leads to the deletion.
    std::unique_ptr<T> replacement = edit(static_cast<const T&>(*element));
    if (!replacement) {
        return ElementNumber{0};
    }
    const std::int32_t numbers[] = {number.value};
    db.Delete(numbers);
    db.AddElement(std::move(replacement));
    return ElementNumber{db.GetCount()};
}

} // namespace

// The boundary is gathered before the hatch is looked up. An empty list, or one GatherLiveElements
// refuses, gives 0 with the drawing unchanged.
ElementNumber CDrawDatabase::EditHatchElm(ElementNumber number,
                                          std::span<const std::int32_t> elements) {
    std::vector<const CDrawElement*> boundary;
    if (elements.empty() || !GatherLiveElements(*this, elements, boundary)) {
        return ElementNumber{0};
    }
    return Replace<CHatchElement>(*this, number, ElementType::Hatch, [&](const CHatchElement& h) {
        // The boundary pointers refer to elements of this database and are used only here, before
        // Replace deletes or adds anything.
        return CHatchElement::EditFromElements(h, boundary);
    });
}

ElementNumber CDrawDatabase::EditHatchPoly(ElementNumber number, std::span<const double> xs,
                                           std::span<const double> ys) {
    const std::vector<GeomPoint> points = PolygonPoints(xs, ys);
    // Fewer than three points enclose no area. The count is taken after pairing, so 3 x values
    // with 2 y values are refused as well.
    if (points.size() < 3) {
        return ElementNumber{0};
    }
    return Replace<CHatchElement>(*this, number, ElementType::Hatch, [&](const CHatchElement& h) {
        return CHatchElement::EditFromPolygon(h, points);
    });
}

// Takes the same path as EditHatchElm, but a number that names anything other than a paint element
// gives 0.
ElementNumber CDrawDatabase::EditPaintElm(ElementNumber number,
                                          std::span<const std::int32_t> elements) {
    std::vector<const CDrawElement*> boundary;
    if (elements.empty() || !GatherLiveElements(*this, elements, boundary)) {
        return ElementNumber{0};
    }
    return Replace<CPaintElement>(*this, number, ElementType::Paint, [&](const CPaintElement& p) {
        return CPaintElement::EditFromElements(p, boundary);
    });
}

ElementNumber CDrawDatabase::EditPaintPoly(ElementNumber number, std::span<const double> xs,
                                           std::span<const double> ys) {
    const std::vector<GeomPoint> points = PolygonPoints(xs, ys);
    // Tested before Replace, so a polygon that is too short never reaches the paint element's
    // edit.
    if (points.size() < 3) {
        return ElementNumber{0};
    }
    return Replace<CPaintElement>(*this, number, ElementType::Paint, [&](const CPaintElement& p) {
        return CPaintElement::EditFromPolygon(p, points);
    });
}
