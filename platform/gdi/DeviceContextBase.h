// The selected objects and modes every device context keeps alike: pen, brush, font, raster
// operation, background mode and colour, text colour, alignment and character extra, polygon
// fill and stretch modes, brush origin and current position, with the values a new device
// starts with.
//
// Each implementation derives from it and keeps only what is its own (the recorder its call
// list, the metafile its records and object slots, the image its painter and caches). The
// getters answer what was last set; the setters store the new value and return the previous
// one. An implementation that must note a change (record a call, write a metafile record)
// overrides the setter, notes it and then calls the setter here to store the value.
#pragma once

#include "platform/gdi/DeviceContext.h"

namespace gdi {

class DeviceContextBase : public DeviceContext {
public:
    Pen SelectPen(const Pen& pen) override;
    Pen GetPen() const final { return m_pen; }
    Brush SelectBrush(const Brush& brush) override;
    Brush GetBrush() const final { return m_brush; }
    LogFont SelectFont(const LogFont& font) override;
    LogFont GetFont() const final { return m_font; }
    RasterOp SetRop2(RasterOp op) override;
    RasterOp GetRop2() const final { return m_rop; }
    BkMode SetBkMode(BkMode mode) override;
    BkMode GetBkMode() const final { return m_bkMode; }
    ColorRef SetBkColor(ColorRef color) override;
    ColorRef GetBkColor() const final { return m_bkColor; }
    ColorRef SetTextColor(ColorRef color) override;
    ColorRef GetTextColor() const final { return m_textColor; }
    std::uint32_t SetTextAlign(std::uint32_t flags) override;
    std::uint32_t GetTextAlign() const final { return m_textAlign; }
    int SetTextCharacterExtra(int extra) override;
    int GetTextCharacterExtra() const final { return m_charExtra; }
    PolyFillMode SetPolyFillMode(PolyFillMode mode) override;
    PolyFillMode GetPolyFillMode() const final { return m_fillMode; }
    int SetStretchBltMode(int mode) override;
    int GetStretchBltMode() const final { return m_stretchMode; }
    Point SetBrushOrg(Point origin) override;

    Point MoveTo(std::int32_t x, std::int32_t y) override;
    Point GetCurrentPosition() const final { return m_position; }

protected:
    DeviceContextBase() = default;

    // The implementations' drawing code works with these directly.
    Pen m_pen;
    Brush m_brush = Brush::SolidBrush(Rgb(255, 255, 255));
    LogFont m_font;
    RasterOp m_rop = RasterOp::CopyPen;
    BkMode m_bkMode = BkMode::Opaque;
    ColorRef m_bkColor = Rgb(255, 255, 255);
    ColorRef m_textColor = 0;
    std::uint32_t m_textAlign = TextAlign::Left | TextAlign::Top;
    int m_charExtra = 0;
    PolyFillMode m_fillMode = PolyFillMode::Alternate;
    int m_stretchMode = static_cast<int>(StretchMode::BlackOnWhite);
    Point m_brushOrg;
    Point m_position;
};

} // namespace gdi
