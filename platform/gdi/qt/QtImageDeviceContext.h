// The device context over a QImage: the screen surface, the back buffer and memory bitmaps.
// Printers draw through the same code (QtPrintDeviceContext derives from it and hands over the
// painter of its print job).
//
// Everything is drawn aliased (figures and text), so a figure drawn twice in XOR mode restores
// every pixel, and the pixels follow the conventions the drawing code was written for (see
// DeviceContext.h). The font faces named by callers are drawn with the stand-ins FontFaces
// chooses; a face with a leading "@" draws full-width characters turned for vertical writing.
#pragma once

#include "platform/gdi/DeviceContextBase.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <memory>
#include <optional>
#include <vector>

namespace gdi {

class QtImageDeviceContext : public DeviceContextBase {
public:
    // Owns an RGB32 image of the given size (at least 1 x 1), filled with white.
    QtImageDeviceContext(std::int32_t width, std::int32_t height);
    // Draws on an image the caller owns; it must outlive this object and stay in an RGB32 or
    // ARGB32 format.
    explicit QtImageDeviceContext(QImage* target);
    ~QtImageDeviceContext() override;

    // The surface, with every drawing call so far applied (ends any painting in progress).
    const QImage& Image() const;
    QImage& Image();
    // Replaces the owned surface by a new one of the given size, white; for the back buffer of
    // a resized view. Keeps the selected objects and modes; removes the clip region.
    void Resize(std::int32_t width, std::int32_t height);

    void SelectClipRgn(const Region* region) override;

    bool LineTo(std::int32_t x, std::int32_t y) override;
    bool Polyline(std::span<const Point> points) override;
    bool PolySegments(std::span<const Point> points) override;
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
    // From the font file's own outlines (TrueType or CFF), with the selected font's size,
    // width and face; curves come as quadratic pieces where the font has them, else cubic.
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
    ColorRef GetPixel(std::int32_t x, std::int32_t y) const override;

    DeviceCaps GetDeviceCaps() const override;
    std::unique_ptr<DeviceContext> CreateMemoryDC(std::int32_t width,
                                                  std::int32_t height) const override;

protected:
    // For a device without pixels to read (a printer): figures go to the painter the subclass
    // hands over with BeginDevicePainting, and to a small scratch image while it holds none.
    // Image() and GetPixel then answer from the scratch image.
    struct OnPaintDevice {};
    explicit QtImageDeviceContext(OnPaintDevice);
    void SetPaintDevice(QPaintDevice& device) { m_device = &device; }
    // Draws on `painter` (begun on the device) from now on; EndDevicePainting ends it and gives
    // what QPainter::end reported.
    void BeginDevicePainting(std::unique_ptr<QPainter> painter);
    bool EndDevicePainting();
    bool IsDevicePainting() const { return m_devicePainting; }
    // Draws one glyph run of `text` on a device's painter; a device that writes text as text
    // learns here which characters the glyphs stand for.
    virtual void DrawGlyphRun(QPainter& painter, QPointF at, const QGlyphRun& run,
                              QStringView text);

private:
    struct FontCache;

    // The drawable area in device pixels.
    QRect SurfaceRect() const;

    // The painter on the surface, begun on first use and ended when the image is read.
    QPainter& Painter();
    void EndPainting() const;
    // Prepares the painter for a figure: raster mode, clip, and the pen and brush given.
    QPainter& PrepareFigure(const Pen& pen, const Brush& brush);
    // Draws the separate lines points[0]-points[1], ... straight into the image's pixels when
    // the pen and modes allow (see ThinLines.h); false, drawing nothing, when the painter must.
    bool DrawThinLinesDirectly(std::span<const Point> points);
    // The points as Qt points in m_points (reused from call to call), `closed` repeating the
    // first at the end.
    const std::vector<QPoint>& DevicePoints(std::span<const Point> points, bool closed = false);
    // Stretches `sourceWidth` x `sourceHeight` pixels read by `pixelAt` into the destination.
    template <class PixelAt>
    bool StretchPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                       std::int32_t sourceHeight, std::int32_t sourceLimitX,
                       std::int32_t sourceLimitY, const PixelAt& pixelAt);
    bool FillRegionWith(const Region& region, const Brush& brush, RasterOp op);
    // Ellipse (rays null) or arc between the two rays.
    bool EllipseFigure(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       const Point* rays);
    const FontCache& Font() const;

    std::unique_ptr<QImage> m_owned;
    QImage* m_image = nullptr;
    QPaintDevice* m_device = nullptr; // the printer; null for an image
    bool m_devicePainting = false;    // m_painter is the print job's
    mutable std::unique_ptr<QPainter> m_painter;
    // What the painter was last given for figures. A large plan draws a great many short
    // polylines (every dash of a line type is one) in the same pen; building a Qt pen, brush
    // and background for each of them cost more than drawing it. Forgotten with the painter.
    struct FigureState {
        Pen pen;
        Brush brush;
        Point brushOrg;
        BkMode bkMode = BkMode::Opaque;
        ColorRef bkColor = 0;
    };
    std::optional<FigureState> m_figureState;
    std::vector<QPoint> m_points;
    std::vector<QLine> m_lines; // PolySegments' lines, reused likewise
    mutable std::unique_ptr<FontCache> m_fontCache;

    std::optional<QRegion> m_clip;
};

// Conversions for Qt code that meets device-context values (the widget that shows the
// surface, print and picture output).
QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);
// The pixel set of a region, as this device context fills and clips it.
QRegion ToQRegion(const Region& region);

} // namespace gdi
