// The selected objects and modes every device context keeps alike.
#include "platform/gdi/DeviceContextBase.h"

#include <utility>

namespace gdi {

// Stores the drawing state behind the device context's select and set calls. Each setter swaps the
// new value in with std::exchange and returns the one it replaced, so a caller can keep that
// result and pass it back later to undo the change. Values are stored as given, without range
// checks, and nothing is drawn or recorded here. An override that skips the call into this class
// leaves the matching getter on the old value.
Pen DeviceContextBase::SelectPen(const Pen& pen) {
    return std::exchange(m_pen, pen);
}
Brush DeviceContextBase::SelectBrush(const Brush& brush) {
    return std::exchange(m_brush, brush);
}
LogFont DeviceContextBase::SelectFont(const LogFont& font) {
    return std::exchange(m_font, font);
}
RasterOp DeviceContextBase::SetRop2(RasterOp op) {
    return std::exchange(m_rop, op);
}
BkMode DeviceContextBase::SetBkMode(BkMode mode) {
    return std::exchange(m_bkMode, mode);
}
ColorRef DeviceContextBase::SetBkColor(ColorRef color) {
    return std::exchange(m_bkColor, color);
}
ColorRef DeviceContextBase::SetTextColor(ColorRef color) {
    return std::exchange(m_textColor, color);
}
std::uint32_t DeviceContextBase::SetTextAlign(std::uint32_t flags) {
    return std::exchange(m_textAlign, flags);
}
int DeviceContextBase::SetTextCharacterExtra(int extra) {
    return std::exchange(m_charExtra, extra);
}
PolyFillMode DeviceContextBase::SetPolyFillMode(PolyFillMode mode) {
    return std::exchange(m_fillMode, mode);
}
int DeviceContextBase::SetStretchBltMode(int mode) {
    return std::exchange(m_stretchMode, mode);
}
Point DeviceContextBase::SetBrushOrg(Point origin) {
    return std::exchange(m_brushOrg, origin);
}

Point DeviceContextBase::MoveTo(std::int32_t x, std::int32_t y) {
    return std::exchange(m_position, Point{x, y});
}

} // namespace gdi
