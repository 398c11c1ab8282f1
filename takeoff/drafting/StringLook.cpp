// The likeness of two annotation strings, read through the control's element objects and its
// current text style (pushed and popped around each read).
#include "drafting/StringLook.h"

#include "document/DocumentControl.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <algorithm>
#include <vector>

namespace StringLook {

namespace {

struct Look {
    QString text;
    std::vector<double> xs, ys;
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
    l.xs.assign(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), 0.0);
    l.ys.assign(l.xs.size(), 0.0);
    element->GetTextStringData(count, count, l.xs.data(), l.ys.data(), l.text);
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
