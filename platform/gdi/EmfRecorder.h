// A device context that records what is drawn on it as an enhanced metafile.
//
// Metafile output (a selection written to a metafile file or placed on the clipboard) draws the
// elements into this context exactly as onto the screen; the result is the bytes of the
// picture, which EmfPlayer plays back into the same device-context calls. Coordinates are
// recorded as device pixels of a picture of the given size; text metrics, fonts and glyph
// outlines come from a reference device (the screen's, so that text is laid out as it is
// shown), or, without one, from the request alone as RecordingDeviceContext answers them.
//
// How the device-context calls become records: each selected pen, brush and font is created as
// an object, selected and the one it replaces deleted; the character extra of text goes into
// each text record's spacing array (the format keeps no such mode); FillRect becomes a region
// fill of one rectangle; regions are stored as the rectangles of their pixel rows; copies from
// another device become bitmap records of its pixels (false when it has none to read).
#pragma once

#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContextBase.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// The pixels of the region as rectangles: for each run of rows with the same covered columns,
// one rectangle per covered run, top to bottom and left to right. A pixel is covered when its
// centre lies inside the region (polygons by their fill rule).
std::vector<Rect> RegionToRects(const Region& region);

class EmfRecorder : public DeviceContextBase {
public:
    // A picture of width x height pixels (at least 1 x 1) on `reference` (may be null; it must
    // outlive the recorder). `description` names the program that made the picture.
    EmfRecorder(std::int32_t width, std::int32_t height, DeviceContext* reference = nullptr,
                std::u16string_view description = {});
    ~EmfRecorder() override;

    // Ends the picture and returns its bytes: the header (bounds the picture's pixels, frame
    // the same in hundredths of a millimetre of the reference device), the records and the end
    // record. Drawing after it is not recorded; later calls give the same bytes.
    std::vector<std::uint8_t> Finish();

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    RasterOp SetRop2(RasterOp op) override;
    BkMode SetBkMode(BkMode mode) override;
    ColorRef SetBkColor(ColorRef color) override;
    ColorRef SetTextColor(ColorRef color) override;
    std::uint32_t SetTextAlign(std::uint32_t flags) override;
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
    TextMetrics GetTextMetrics() const override;
    Size GetTextExtent(std::u16string_view text) const override;
    std::vector<LogFont> EnumFontFamilies() const override;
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
    // A picture has no readable pixels.
    ColorRef GetPixel(std::int32_t, std::int32_t) const override { return kInvalidColor; }

    // The reference device's capabilities with the picture's size in pixels.
    DeviceCaps GetDeviceCaps() const override;
    // A memory context of the reference device (null without one).
    std::unique_ptr<DeviceContext> CreateMemoryDC(std::int32_t width,
                                                  std::int32_t height) const override;

private:
    // Appends one record: type, size (body padded to 4 bytes) and body.
    void Emit(std::uint32_t type, const ByteWriter& body);
    void EmitU32(std::uint32_t type, std::uint32_t value);
    void EmitRegion(std::uint32_t type, const Region& region, std::uint32_t brushIndex);
    // The reference with our font selected and no character extra, for measuring.
    DeviceContext& Measurer() const;
    bool EmitDib(const Rect& dest, std::int32_t sourceX, std::int32_t sourceY,
                 std::int32_t sourceWidth, std::int32_t sourceHeight, const DibView& dib);
    bool CopyFrom(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                  std::int32_t sourceWidth, std::int32_t sourceHeight);

    std::int32_t m_width;
    std::int32_t m_height;
    DeviceContext* m_reference;
    std::unique_ptr<DeviceContext> m_ownReference;
    std::u16string m_description;
    ByteWriter m_records;
    std::uint32_t m_recordCount = 0;
    bool m_finished = false;
    std::vector<std::uint8_t> m_result;
    // Object slots: two for pens, two for brushes, two for fonts (one selected while the next
    // is made), one for the brush of a region fill.
    int m_penSlot = 0;
    int m_brushSlot = 0;
    int m_fontSlot = 0;
};

} // namespace gdi
