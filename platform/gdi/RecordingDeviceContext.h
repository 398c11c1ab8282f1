// A device context without pixels that records every call in order, with the state each
// figure was drawn in.
//
// Tests draw an element (or the grid, a mark, the rubber band) into it and check what was
// drawn; hit tests can draw an element into it and check that the element's selection test
// hits points on every recorded figure, so picking and drawing cannot drift apart. It keeps
// the device state like a real device, so getters answer what was set, and it answers text
// metrics and extents from the font request alone (see GetTextMetrics) so that results never
// depend on the fonts installed.
#pragma once

#include "platform/gdi/DeviceContextBase.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gdi {

namespace rec {

// The state a figure was drawn in.
struct FigureState {
    Pen pen;
    Brush brush;
    RasterOp rop = RasterOp::CopyPen;
    friend bool operator==(const FigureState&, const FigureState&) = default;
};

struct SelectPen {
    Pen pen;
};
struct SelectBrush {
    Brush brush;
};
struct SelectFont {
    LogFont font;
};
struct SetRop2 {
    RasterOp op;
};
struct SetBkMode {
    BkMode mode;
};
struct SetBkColor {
    ColorRef color;
};
struct SetTextColor {
    ColorRef color;
};
struct SetTextAlign {
    std::uint32_t flags;
};
struct SetTextCharacterExtra {
    int extra;
};
struct SetPolyFillMode {
    PolyFillMode mode;
};
struct SetStretchBltMode {
    int mode;
};
struct SetBrushOrg {
    Point origin;
};
struct SelectClipRgn {
    std::optional<Region> region;
};
struct MoveTo {
    Point to;
};
struct LineTo {
    Point from;
    Point to;
    FigureState state;
};
struct Polyline {
    std::vector<Point> points;
    FigureState state;
};
struct Polygon {
    std::vector<Point> points;
    PolyFillMode fillMode;
    FigureState state;
};
struct Rectangle {
    Rect box;
    FigureState state;
};
struct Ellipse {
    Rect box;
    FigureState state;
};
struct Arc {
    Rect box;
    Point start;
    Point end;
    FigureState state;
};
struct FillRect {
    Rect rect;
    Brush brush;
};
struct PaintRgn {
    Region region;
    FigureState state;
};
struct FillRgn {
    Region region;
    Brush brush;
};
struct TextOut {
    Point at;
    std::u16string text;
    LogFont font;
    ColorRef textColor;
    BkMode bkMode;
    ColorRef bkColor;
    std::uint32_t align;
    int characterExtra;
    RasterOp rop;
};
struct BitBlt {
    Rect dest;
    const DeviceContext* source;
    Point sourceOrigin;
    BlitOp op;
};
struct StretchBlt {
    Rect dest; // right = x + width, bottom = y + height as given (may be mirrored)
    const DeviceContext* source;
    Rect sourceRect;
    int stretchMode;
    BlitOp op;
};
struct StretchDIBits {
    Rect dest;
    Rect sourceRect;
    Size dibSize;
    std::uint16_t bitCount;
    int stretchMode;
    BlitOp op;
};

} // namespace rec

using DcCall =
    std::variant<rec::SelectPen, rec::SelectBrush, rec::SelectFont, rec::SetRop2, rec::SetBkMode,
                 rec::SetBkColor, rec::SetTextColor, rec::SetTextAlign, rec::SetTextCharacterExtra,
                 rec::SetPolyFillMode, rec::SetStretchBltMode, rec::SetBrushOrg, rec::SelectClipRgn,
                 rec::MoveTo, rec::LineTo, rec::Polyline, rec::Polygon, rec::Rectangle,
                 rec::Ellipse, rec::Arc, rec::FillRect, rec::PaintRgn, rec::FillRgn, rec::TextOut,
                 rec::BitBlt, rec::StretchBlt, rec::StretchDIBits>;

// True for the calls that put something on the surface (figures, fills, text, bitmaps), as
// opposed to state changes.
bool IsDrawingCall(const DcCall& call);

// The name of the call's operation ("LineTo", "SelectPen", ...), for test messages.
const char* CallName(const DcCall& call);

class RecordingDeviceContext : public DeviceContextBase {
public:
    // A device of the given size in pixels (what GetDeviceCaps reports; nothing is clipped
    // to it).
    explicit RecordingDeviceContext(std::int32_t width = 1024, std::int32_t height = 768);

    const std::vector<DcCall>& Calls() const { return m_calls; }
    // The drawing calls only, in order.
    std::vector<DcCall> DrawingCalls() const;
    void Clear() { m_calls.clear(); }
    // Lets a test model a device that cannot stretch bitmaps.
    void SetCanStretchDib(bool can) { m_canStretchDib = can; }
    // Scripts the glyph outline of `character`. Before anything is scripted the device has no
    // outline fonts (GetGlyphOutline fails); afterwards a character without a script has an
    // empty outline, like a space.
    void ScriptGlyphOutline(std::u16string_view character, GlyphOutline outline);

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    RasterOp SetRop2(RasterOp op) override;
    BkMode SetBkMode(BkMode mode) override;
    ColorRef SetBkColor(ColorRef color) override;
    ColorRef SetTextColor(ColorRef color) override;
    std::uint32_t SetTextAlign(std::uint32_t flags) override;
    int SetTextCharacterExtra(int extra) override;
    PolyFillMode SetPolyFillMode(PolyFillMode mode) override;
    int SetStretchBltMode(int mode) override;
    Point SetBrushOrg(Point origin) override;
    void SelectClipRgn(const Region* region) override;

    Point MoveTo(std::int32_t x, std::int32_t y) override;
    bool LineTo(std::int32_t x, std::int32_t y) override;
    bool Polyline(std::span<const Point> points) override;
    bool Polygon(std::span<const Point> points) override;
    bool Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom) override;
    bool Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom) override;
    bool Arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
             std::int32_t xStart, std::int32_t yStart, std::int32_t xEnd,
             std::int32_t yEnd) override;
    bool FillRect(const Rect& rect, const Brush& brush) override;
    bool PaintRgn(const Region& region) override;
    bool FillRgn(const Region& region, const Brush& brush) override;

    bool TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) override;
    // Metrics made from the request alone: cell height |height| (20 when 0), ascent 7/8 of it,
    // average width `width` (else half the height), a double-byte character twice that; fixed
    // pitch when the request or its face says so (FontFaces).
    TextMetrics GetTextMetrics() const override;
    Size GetTextExtent(std::u16string_view text) const override;
    // The faces FontFaces knows, under the names drawings use.
    std::vector<LogFont> EnumFontFamilies() const override;
    // The scripted outline, whatever font is selected.
    bool GetGlyphOutline(std::u16string_view character, GlyphOutline& out) const override;

    bool BitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                BlitOp op) override;
    bool StretchBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                    std::int32_t sourceWidth, std::int32_t sourceHeight, BlitOp op) override;
    bool StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                       std::int32_t sourceHeight, const DibView& dib, BlitOp op) override;
    ColorRef GetPixel(std::int32_t, std::int32_t) const override { return kInvalidColor; }

    DeviceCaps GetDeviceCaps() const override;
    std::unique_ptr<DeviceContext> CreateMemoryDC(std::int32_t width,
                                                  std::int32_t height) const override;

private:
    rec::FigureState State() const { return rec::FigureState{m_pen, m_brush, m_rop}; }

    std::vector<DcCall> m_calls;
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_canStretchDib = true;
    std::optional<std::map<std::u16string, GlyphOutline>> m_glyphOutlines;
};

} // namespace gdi
