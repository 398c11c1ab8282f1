// The likeness of two annotation strings, read through the control's element objects and its
// current text style (pushed and popped around each read).
#include "drafting/StringLook.h"

#include "document/DocumentControl.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace StringLook {

namespace {

// A string's points. Alike within a millionth of a millimetre: a note scaled about its own
// point comes back from the arithmetic some units in the last place away (4e-12 at a scale of
// 2400), which no drawing shows, and taking that for a change would record a step that
// changes nothing.
struct Points {
    std::vector<double> xs, ys;
    static bool Near(const std::vector<double>& a, const std::vector<double>& b) {
        constexpr double kTolerance = 1e-6;
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](double p, double q) { return std::abs(p - q) <= kTolerance; });
    }
    bool operator==(const Points& other) const { return Near(xs, other.xs) && Near(ys, other.ys); }
};

struct Look {
    QString text;
    Points points;
    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
    double factor = 0.0;
    std::int32_t height = 0, textWidth = 0;
    std::int16_t position = 0, textColor = 0, frame = 0;
    double angle = 0.0;
    QString font;
    bool visible = false;
    bool operator==(const Look&) const = default;
};

bool Read(CVelmoraCtrl& control, std::int32_t e, Look& l) {
    const auto element = control.GetDrawElement(e);
    std::int16_t count = 0;
    if (!element ||
        element->GetTextStringData(count, 0, nullptr, nullptr, l.text) == automation::False) {
        return false;
    }
    std::vector<double>& xs = l.points.xs;
    std::vector<double>& ys = l.points.ys;
    xs.assign(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), 0.0);
    ys.assign(xs.size(), 0.0);
    element->GetTextStringData(count, count, xs.data(), ys.data(), l.text);
    element->GetAttr(l.color, l.lineType, l.width, l.factor, l.layer);
    l.visible = element->GetVisible() != automation::False;
    control.PushAttr();
    control.SetElmAttr(e);
    l.height = control.GetTextHeight();
    l.textWidth = control.GetTextWidth();
    l.position = control.GetTextPosition();
    l.textColor = control.GetTextColor();
    l.frame = control.GetTextFrameType();
    l.angle = control.GetTextAngle();
    l.font = control.GetTextFont();
    control.PopAttr();
    return true;
}

// User data reads alike when it differs only in trailing zero bytes (a record written shorter
// or longer).
std::vector<std::uint8_t> Data(DocumentControl& doc, std::int32_t e) {
    std::vector<std::uint8_t> bytes = doc.ReadElementArea(e).Bytes();
    while (!bytes.empty() && bytes.back() == 0) {
        bytes.pop_back();
    }
    return bytes;
}

} // namespace

bool Same(CVelmoraCtrl& control, DocumentControl& doc, std::int32_t a, std::int32_t b) {
    Look la, lb;
    return Read(control, a, la) && Read(control, b, lb) && la == lb && Data(doc, a) == Data(doc, b);
}

} // namespace StringLook
