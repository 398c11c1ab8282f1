// The device context over a QImage.
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/FontFaces.h"
#include "platform/gdi/qt/ThinLines.h"
#include "platform/text/Cp932.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

namespace gdi {

namespace {

// Draws lines, figures, text and bitmaps through a QPainter onto an owned or borrowed QImage, or
// through a painter handed to BeginDevicePainting. Painter() starts painting on demand, and
// PrepareFigure brings its pen, brush and background up to date from the device state, remembering
// in m_figureState what it last set. Image() ends image painting before pixels are read, so
// drawing and reading may alternate, but each switch costs a new painter. Text goes through the
// font cached by Font(), and stretched bitmaps through StretchPixels.
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxFontPixels = 0x7FFF;
constexpr qreal kMaxStretch = 4000;
// Advances kept per font before the list starts afresh.
constexpr std::size_t kMaxKeptAdvances = 4096;
// Polygons are cut to this far around the surface before filling, so that coordinates far
// outside (a drawing zoomed in a long way) never reach the rasteriser's fixed-point range.
constexpr std::int32_t kFillGuard = 4096;

QRgb ToQRgb(ColorRef c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
ColorRef FromQRgb(QRgb v) {
    return Rgb(qRed(v), qGreen(v), qBlue(v));
}

QPainter::CompositionMode CompositionFor(RasterOp op) {
    switch (op) {
    case RasterOp::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case RasterOp::CopyPen:
        break;
    }
    // Every colour we draw is opaque, so source-over copies it, and leaves the transparent
    // gaps of hatch patterns untouched.
    return QPainter::CompositionMode_SourceOver;
}

// Widths of 0 and 1, and negative ones, all count as the one-pixel pen.
bool IsCosmetic(const Pen& pen) {
    return pen.width <= 1;
}

// On and off runs, in pixels, of the dashed one-pixel styles.
QList<qreal> DashPattern(PenStyle style) {
    switch (style) {
    case PenStyle::Dash:
        return {18, 6};
    case PenStyle::Dot:
        return {3, 3};
    case PenStyle::DashDot:
        return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    // Solid, null and inside-frame pens have no pattern; callers read the empty list as an
    // unbroken line.
    default:
        return {};
    }
}

QPen MakeQPen(const Pen& pen) {
    if (pen.style == PenStyle::Null) {
        return QPen(Qt::NoPen);
    }
    QPen q(ToQColor(pen.color));
    if (IsCosmetic(pen)) {
        // Width 0 is Qt's cosmetic pen: one pixel whatever the transform, with dash lengths
        // counted in pixels.
        q.setWidth(0);
        q.setCapStyle(Qt::FlatCap); // leaves out a line's last pixel
        q.setJoinStyle(Qt::MiterJoin);
        const QList<qreal> dashes = DashPattern(pen.style);
        if (!dashes.isEmpty()) {
            q.setDashPattern(dashes);
        }
    } else {
        // A wide pen is solid whatever its style, with round ends and joins.
        q.setWidth(pen.width);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

// Boxes up to this size get their outline from EllipseOutline; larger ones (never drawn by
// the drawing code, which keeps device ellipses within 16-bit coordinates) are left to Qt.
constexpr std::int64_t kMaxTracedEllipse = 65536;

// The pixels of the outline of the ellipse that fills the inclusive box [x0, x1] x [y0, y1],
// each once, in counter-clockwise order on the screen starting at the east. Integer error
// stepping (after A. Zingl's rectangle form) keeps the outline symmetric and one pixel thin.
std::vector<QPoint> EllipseOutline(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                   std::int64_t y1) {
    std::vector<QPoint> pixels;
    auto add = [&pixels](std::int64_t x, std::int64_t y) {
        pixels.emplace_back(static_cast<int>(x), static_cast<int>(y));
    };
    std::int64_t a = x1 - x0;
    std::int64_t b = y1 - y0;
    std::int64_t b1 = b & 1;
    // Some terms grow with the cube of the box size. For sides up to kMaxTracedEllipse they stay
    // around 2^50, well within 64 bits; full 32-bit sides would overflow.
    std::int64_t dx = 4 * (1 - a) * b * b;
    std::int64_t dy = 4 * (b1 + 1) * a * a;
    std::int64_t err = dx + dy + b1 * a * a;
    // The walk starts at the middle row or rows and moves outwards: with y0 = 0 and y1 = 9, b is
    // 9, so y0 becomes 5 and y1 becomes 4; with y1 = 8 both become 4.
    y0 += (b + 1) / 2;
    y1 = y0 - b1;
    a *= 8 * a;
    b1 = 8 * b * b;
    do {
        // One step yields four mirrored pixels. Where the box has a single middle row or column
        // some of them coincide, which the sort and unique below remove.
        add(x1, y0);
        add(x0, y0);
        add(x0, y1);
        add(x1, y1);
        const std::int64_t e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += a;
        }
        if (e2 >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            err += dx += b1;
        }
    } while (x0 <= x1);
    while (y0 - y1 < b) {
        // The tips of a very flat ellipse.
        add(x0 - 1, y0);
        add(x1 + 1, y0++);
        add(x0 - 1, y1);
        add(x1 + 1, y1--);
    }
    // Row order, then x. EllipseFigure needs the pixels of a row side by side to find its inner
    // span, and std::unique only drops duplicates that are neighbours.
    std::sort(pixels.begin(), pixels.end(), [](const QPoint& p, const QPoint& q) {
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
}

// Angle of (x, y) about (cx, cy), counter-clockwise on the screen from `start`, in [0, 2 pi).
qreal AngleFrom(qreal start, qreal cx, qreal cy, qreal x, qreal y) {
    // Screen y grows downwards, so it is negated to make angles grow counter-clockwise. A point a
    // quarter turn before start gives -pi/2, which the loop lifts to 3 pi/2.
    qreal a = std::atan2(-(y - cy), x - cx) - start;
    while (a < 0) {
        a += 2 * M_PI;
    }
    while (a >= 2 * M_PI) {
        a -= 2 * M_PI;
    }
    return a;
}

QBrush MakeQBrush(const Brush& brush) {
    switch (brush.style) {
    case BrushStyle::Null:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Hatched: {
        Qt::BrushStyle style = Qt::HorPattern;
        switch (brush.hatch) {
        case HatchStyle::Horizontal:
            style = Qt::HorPattern;
            break;
        case HatchStyle::Vertical:
            style = Qt::VerPattern;
            break;
        case HatchStyle::FDiagonal:
            style = Qt::FDiagPattern;
            break;
        case HatchStyle::BDiagonal:
            style = Qt::BDiagPattern;
            break;
        case HatchStyle::Cross:
            style = Qt::CrossPattern;
            break;
        case HatchStyle::DiagCross:
            style = Qt::DiagCrossPattern;
            break;
        }
        return QBrush(ToQColor(brush.color), style);
    }
    case BrushStyle::Solid:
        break;
    }
    return QBrush(ToQColor(brush.color));
}

void SortBox(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
}

// Sutherland-Hodgman against one axis-parallel edge; keeps the winding number of every point
// inside the edge, so both fill rules give the same pixels inside the guard box.
template <class Inside, class Cross>
std::vector<QPointF> ClipEdge(const std::vector<QPointF>& in, Inside inside, Cross cross) {
    std::vector<QPointF> out;
    if (in.empty()) {
        return out;
    }
    // Starting from the last point closes the polygon, so the edge from last to first is cut as
    // well.
    QPointF prev = in.back();
    bool prevIn = inside(prev);
    for (const QPointF& cur : in) {
        const bool curIn = inside(cur);
        // The crossing goes in before the point itself, which keeps the order along the outline.
        // cross is only called for points on opposite sides, so the divisions in atX and atY never
        // have a zero divisor.
        if (curIn != prevIn) {
            out.push_back(cross(prev, cur));
        }
        if (curIn) {
            out.push_back(cur);
        }
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

// Cuts against the four sides in turn, each pass working on the result of the one before.
// Coordinates are floating point throughout, so differences between far-apart 32-bit points do not
// overflow. A polygon wholly beyond one side comes back empty.
QPolygonF ClipPolygonToBox(std::span<const Point> points, const QRectF& box) {
    std::vector<QPointF> poly;
    poly.reserve(points.size());
    for (const Point& p : points) {
        poly.emplace_back(p.x, p.y);
    }
    auto atX = [](const QPointF& a, const QPointF& b, qreal x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    auto atY = [](const QPointF& a, const QPointF& b, qreal y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    poly = ClipEdge(
        poly, [l](const QPointF& p) { return p.x() >= l; },
        [&](const QPointF& a, const QPointF& c) { return atX(a, c, l); });
    poly = ClipEdge(
        poly, [r](const QPointF& p) { return p.x() <= r; },
        [&](const QPointF& a, const QPointF& c) { return atX(a, c, r); });
    poly = ClipEdge(
        poly, [t](const QPointF& p) { return p.y() >= t; },
        [&](const QPointF& a, const QPointF& c) { return atY(a, c, t); });
    poly = ClipEdge(
        poly, [b](const QPointF& p) { return p.y() <= b; },
        [&](const QPointF& a, const QPointF& c) { return atY(a, c, b); });
    return QPolygonF(QList<QPointF>(poly.begin(), poly.end()));
}

QPolygon ToQPolygon(std::span<const Point> points) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) {
        poly.append(QPoint(p.x, p.y));
    }
    return poly;
}

bool FarOutside(std::span<const Point> points, const QRect& surface) {
    for (const Point& p : points) {
        if (p.x < surface.left() - kFillGuard || p.x > surface.right() + kFillGuard ||
            p.y < surface.top() - kFillGuard || p.y > surface.bottom() + kFillGuard) {
            return true;
        }
    }
    return false;
}

// Paints single pixels (each listed once) as horizontal runs, through the painter's raster
// mode and clip.
void FillPixelRuns(QPainter& p, std::vector<QPoint> pixels, const QColor& color) {
    // Sorting puts neighbours on a row next to each other, so x = 3, 4, 5, 9 becomes one run of
    // three and one of one. A pixel listed twice would break the run and be painted twice, which
    // an xor mode would undo.
    std::sort(pixels.begin(), pixels.end(), [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t j = i + 1;
        while (j < pixels.size() && pixels[j].y() == pixels[i].y() &&
               pixels[j].x() == pixels[j - 1].x() + 1) {
            ++j;
        }
        p.fillRect(QRect(pixels[i].x(), pixels[i].y(), static_cast<int>(j - i), 1), color);
        i = j;
    }
}

} // namespace

QColor ToQColor(ColorRef color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

ColorRef FromQColor(const QColor& color) {
    return Rgb(color.red(), color.green(), color.blue());
}

// Turns the tree into a Qt region bottom up: both operands are converted in full before they are
// combined. The recursion is bounded by Region::MaxDepth.
QRegion ToQRegion(const Region& region) {
    switch (region.GetKind()) {
    case Region::Kind::Empty:
        return QRegion();
    case Region::Kind::Rect: {
        const Rect& r = region.GetRect();
        return QRegion(QRect(r.left, r.top, r.Width(), r.Height()));
    }
    case Region::Kind::Polygon:
        return QRegion(ToQPolygon(region.GetPoints()), region.GetFillMode() == PolyFillMode::Winding
                                                           ? Qt::WindingFill
                                                           : Qt::OddEvenFill);
    case Region::Kind::Combined: {
        const QRegion a = ToQRegion(region.Left());
        const QRegion b = ToQRegion(region.Right());
        switch (region.GetOp()) {
        case RegionOp::And:
            return a.intersected(b);
        case RegionOp::Or:
            return a.united(b);
        case RegionOp::Xor:
            return a.xored(b);
        case RegionOp::Diff:
            return a.subtracted(b);
        case RegionOp::Copy:
            return a;
        }
        break;
    }
    }
    return QRegion();
}

// The selected font made into a Qt font, with the measures the text calls need.
struct QtImageDeviceContext::FontCache {
    LogFont key;
    // Letter spacing is part of the cache's identity, because it changes the advances and glyph
    // positions kept below.
    int extra = 0;
    DrawFace face;
    QFont font;
    qreal ascent = 0;
    qreal descent = 0;
    qreal halfWidth = 0;
    int maxWidth = 0;
    bool fixedPitch = false;

    // The advance of `text` along the baseline. Drawings repeat the same few characters and
    // names, and every measure shapes the text anew, so advances are kept per text.
    qreal Advance(std::u16string_view text) const;
    // The shaped glyphs of `text` laid out on one line, positioned relative to the line's top
    // left, and the line's ascent. A plan draws the same few characters and room names tens of
    // thousands of times; shaping each anew was most of the cost of its texts.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
    };
    const Shaped& Shape(const QString& text, std::u16string_view key) const;

private:
    // With std::equal_to<> this lets find() take a string view, so a hit in either map builds no
    // std::u16string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    // Filled from const measuring calls, hence mutable. Neither map needs its font in the key:
    // Font() replaces the whole FontCache when the font or the spacing changes.
    mutable std::unordered_map<std::u16string, qreal, TextHash, std::equal_to<>> m_advances;
    mutable std::unordered_map<std::u16string, Shaped, TextHash, std::equal_to<>> m_shaped;
};

// Looks the text up and lays it out only on a miss. The returned reference holds until a later
// call clears the full map, so a caller must finish with it before shaping another text.
const QtImageDeviceContext::FontCache::Shaped&
QtImageDeviceContext::FontCache::Shape(const QString& text, std::u16string_view key) const {
    if (const auto found = m_shaped.find(key); found != m_shaped.end()) {
        return found->second;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    shaped.runs = layout.glyphRuns();
    // The glyph positions count from the line's top, so callers subtract this ascent to put the
    // baseline where they want it.
    shaped.ascent = line.isValid() ? line.ascent() : 0;
    if (m_shaped.size() >= kMaxKeptAdvances) {
        m_shaped.clear();
    }
    return m_shaped.emplace(key, std::move(shaped)).first->second;
}

qreal QtImageDeviceContext::FontCache::Advance(std::u16string_view text) const {
    if (const auto found = m_advances.find(text); found != m_advances.end()) {
        return found->second;
    }
    const qreal advance = QFontMetricsF(font).horizontalAdvance(
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    // At the limit the map is emptied whole instead of dropping single entries: the 4097th
    // distinct text starts it again with one entry.
    if (m_advances.size() >= kMaxKeptAdvances) {
        m_advances.clear();
    }
    m_advances.emplace(text, advance);
    return advance;
}

const QtImageDeviceContext::FontCache& QtImageDeviceContext::Font() const {
    // Comparing on each call means a changed font or spacing is noticed here, at the next measure
    // or draw. A rebuild destroys the old FontCache, and with it whatever earlier references
    // pointed to.
    if (m_fontCache && m_fontCache->key == m_font && m_fontCache->extra == m_charExtra) {
        return *m_fontCache;
    }
    auto cache = std::make_unique<FontCache>();
    cache->key = m_font;
    cache->extra = m_charExtra;
    cache->face = ResolveDrawFace(m_font.faceName);

    QFont font(QString::fromStdU16String(cache->face.family));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    // A negative height asks for an em of that many pixels, a positive one for a cell, and zero
    // for the default cell. The 64-bit copy lets the most negative height be negated without
    // overflow.
    const std::int64_t requested = m_font.height;
    int pixels = static_cast<int>(std::clamp<std::int64_t>(
        requested < 0 ? -requested : (requested > 0 ? requested : kDefaultCellHeight), 1,
        kMaxFontPixels));
    font.setPixelSize(pixels);
    if (requested >= 0) {
        // A positive height is the cell (ascent plus descent), not the em.
        const QFontMetricsF fm(font);
        const qreal cell = fm.ascent() + fm.descent();
        if (cell > 0 && std::abs(cell - pixels) >= 0.5) {
            // Scales the em by wanted over measured cell. For a height of 16 whose cell measures
            // 20, 16 * 16 / 20 = 12.8 gives an em of 13 pixels.
            pixels = static_cast<int>(
                std::clamp<qreal>(std::round(pixels * pixels / cell), 1, kMaxFontPixels));
            font.setPixelSize(pixels);
        }
    }
    font.setWeight(m_font.weight <= 0
                       ? QFont::Normal
                       : static_cast<QFont::Weight>(std::clamp(m_font.weight, 100, 900)));
    font.setItalic(m_font.italic != 0);
    font.setUnderline(m_font.underline != 0);
    font.setStrikeOut(m_font.strikeOut != 0);

    // For the faces ResolveDrawFace knows, the width of a zero stands for a half-width character;
    // for others the font's average is used.
    auto halfWidthOf = [&cache](const QFont& f) {
        const QFontMetricsF fm(f);
        return cache->face.known ? fm.horizontalAdvance(QChar(u'0')) : fm.averageCharWidth();
    };
    // Stretch is a percentage of the natural width: a width of 10 against a natural 8 gives 125.
    // The sign of the width does not count. The measuring happens after size, weight and slant are
    // set, since these can change it, and before letter spacing, which would be counted in it.
    if (m_font.width != 0) {
        const qreal natural = halfWidthOf(font);
        if (natural > 0) {
            const qreal stretch = std::clamp<qreal>(
                std::round(100.0 * std::abs(static_cast<qreal>(m_font.width)) / natural), 1,
                kMaxStretch);
            font.setStretch(static_cast<int>(stretch));
        }
    }
    font.setLetterSpacing(QFont::AbsoluteSpacing, m_charExtra);

    const QFontMetricsF fm(font);
    cache->ascent = fm.ascent();
    cache->descent = fm.descent();
    cache->halfWidth = m_font.width != 0 ? std::abs(m_font.width) : halfWidthOf(font);
    cache->maxWidth = static_cast<int>(std::ceil(fm.maxWidth()));
    cache->fixedPitch = cache->face.known ? cache->face.fixedPitch : QFontInfo(font).fixedPitch();
    cache->font = font;
    m_fontCache = std::move(cache);
    return *m_fontCache;
}

// Sizes below 1 become 1, because a QImage without pixels is null and cannot be painted on.
QtImageDeviceContext::QtImageDeviceContext(std::int32_t width, std::int32_t height)
    : m_owned(
          std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32)),
      m_image(m_owned.get()) {
    m_image->fill(Qt::white);
}

// A given image is borrowed, not owned: it must outlive this context. A null pointer gets a 1 x 1
// image instead, so m_image still has something to point to.
QtImageDeviceContext::QtImageDeviceContext(QImage* target) : m_image(target) {
    if (m_image == nullptr) {
        m_owned = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        m_owned->fill(Qt::white);
        m_image = m_owned.get();
    }
}

// The tiny image stands in while drawing goes to a device painter, so code that reads m_image
// still finds one.
QtImageDeviceContext::QtImageDeviceContext(OnPaintDevice)
    : m_owned(std::make_unique<QImage>(1, 1, QImage::Format_RGB32)), m_image(m_owned.get()) {
    m_owned->fill(Qt::white);
}

// The painter must end while the surface it paints on still exists. EndPainting leaves a device
// painter alone, so that one is ended first and separately.
QtImageDeviceContext::~QtImageDeviceContext() {
    if (m_devicePainting) {
        EndDevicePainting();
    }
    EndPainting();
}

QRect QtImageDeviceContext::SurfaceRect() const {
    return m_device != nullptr ? QRect(0, 0, m_device->width(), m_device->height())
                               : m_image->rect();
}

// Takes over a painter that must not be null. A painter on the image is ended first, and the
// remembered figure state is dropped because it describes that old painter. The clip selected
// earlier is carried over. Painter() then returns this painter until EndDevicePainting.
void QtImageDeviceContext::BeginDevicePainting(std::unique_ptr<QPainter> painter) {
    EndPainting();
    m_figureState.reset();
    m_painter = std::move(painter);
    m_devicePainting = true;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_clip) {
        m_painter->setClipRegion(*m_clip);
    }
}

void QtImageDeviceContext::DrawGlyphRun(QPainter& painter, QPointF at, const QGlyphRun& run,
                                        QStringView) {
    painter.drawGlyphRun(at, run);
}

// Clearing the flag lets Painter() and EndPainting() work on the image again. An inactive painter
// counts as ended; false means that QPainter::end() itself failed.
bool QtImageDeviceContext::EndDevicePainting() {
    m_devicePainting = false;
    m_figureState.reset();
    bool ended = true;
    if (m_painter) {
        ended = !m_painter->isActive() || m_painter->end();
        m_painter.reset();
    }
    return ended;
}

const QImage& QtImageDeviceContext::Image() const {
    EndPainting();
    return *m_image;
}

QImage& QtImageDeviceContext::Image() {
    EndPainting();
    return *m_image;
}

// A borrowed image keeps its size and content; only the clip is dropped. An owned one is replaced
// by a white image, and the painter has to be ended first because it works on the old pixels.
void QtImageDeviceContext::Resize(std::int32_t width, std::int32_t height) {
    EndPainting();
    m_clip.reset();
    if (m_owned) {
        *m_owned = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        m_owned->fill(Qt::white);
    }
}

// Creates the painter at the first drawing call after EndPainting and hands out the same one until
// the next. A new painter knows nothing of earlier settings, so hints and clip are set again and
// the figure state is forgotten.
QPainter& QtImageDeviceContext::Painter() {
    if (!m_painter) {
        m_figureState.reset();
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (m_clip) {
            m_painter->setClipRegion(*m_clip);
        }
    }
    return *m_painter;
}

void QtImageDeviceContext::EndPainting() const {
    // A print job's painter lives as long as its document; reading the scratch image must not
    // end the document.
    if (m_painter && !m_devicePainting) {
        m_painter->end();
        m_painter.reset();
    }
}

// Returns the painter ready for one figure. Callers that draw outline and inside separately call
// it twice, once with a null pen and once with a null brush. Whatever else changes the painter's
// pen, brush or background must restore them, as TextOut does with save and restore, or
// m_figureState would no longer match.
QPainter& QtImageDeviceContext::PrepareFigure(const Pen& pen, const Brush& brush) {
    QPainter& p = Painter();
    const QPainter::CompositionMode mode = CompositionFor(m_rop);
    if (p.compositionMode() != mode) {
        p.setCompositionMode(mode); // the bitmap copies set their own
    }
    // Only what differs from the last figure reaches the painter: the raster engine rebuilds
    // its fill and stroke data for every pen, brush or origin it is given.
    const bool fresh = !m_figureState;
    if (fresh) {
        // Assigned rather than emplaced: clang judges the nested type's default constructor
        // while the class is still incomplete and refuses emplace().
        m_figureState = FigureState{};
    }
    FigureState& state = *m_figureState;
    if (fresh || state.pen != pen) {
        p.setPen(MakeQPen(pen));
        state.pen = pen;
    }
    if (fresh || state.brush != brush) {
        p.setBrush(MakeQBrush(brush));
        state.brush = brush;
    }
    if (fresh || state.brushOrg != m_brushOrg) {
        p.setBrushOrigin(m_brushOrg.x, m_brushOrg.y);
        state.brushOrg = m_brushOrg;
    }
    // The background shows only in the gaps of a dashed pen and of a hatch brush. Qt leaves its
    // fast line path in opaque mode whatever the pen, so a figure without gaps is drawn in
    // transparent mode: the same pixels, several times faster for short lines.
    const bool dashed = pen.style == PenStyle::Dash || pen.style == PenStyle::Dot ||
                        pen.style == PenStyle::DashDot || pen.style == PenStyle::DashDotDot;
    const bool gaps = (dashed && IsCosmetic(pen)) || brush.style == BrushStyle::Hatched;
    const BkMode bkMode = gaps ? m_bkMode : BkMode::Transparent;
    if (fresh || state.bkMode != bkMode) {
        p.setBackgroundMode(bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        state.bkMode = bkMode;
    }
    if (fresh || state.bkColor != m_bkColor) {
        p.setBackground(QBrush(ToQColor(m_bkColor)));
        state.bkColor = m_bkColor;
    }
    return p;
}

// Returns false when the conditions for writing pixels directly do not hold, and the caller then
// draws through QPainter. Callers pass the points as pairs, two for each segment.
bool QtImageDeviceContext::DrawThinLinesDirectly(std::span<const Point> points) {
    // Only where the painter would take its fastest line path and write the pen's colour as it
    // is: a solid one-pixel pen copied onto the image's own pixels, with no clip region.
    if (m_device || m_devicePainting || m_clip || m_rop != RasterOp::CopyPen ||
        !IsCosmetic(m_pen) ||
        (m_pen.style != PenStyle::Solid && m_pen.style != PenStyle::InsideFrame)) {
        return false;
    }
    const QImage::Format format = m_image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        m_image->width() > kMaxThinLineSurface || m_image->height() > kMaxThinLineSurface) {
        return false;
    }
    // The painter has made the image's pixels its own when it began; writing them through it
    // keeps every figure, whoever draws it, on the same pixels in the order drawn.
    Painter();
    // bytesPerLine is in bytes and each pixel of both accepted formats takes 4, hence the
    // division. constBits avoids the detach that bits() may do, which would leave the active
    // painter on other pixels.
    const PixelRows rows{reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(m_image->constBits())),
                         m_image->width(), m_image->height(), m_image->bytesPerLine() / 4};
    DrawThinLines(rows, points, ToQRgb(m_pen.color));
    return true;
}

// Fills a buffer that is reused between calls, so the result holds only until the next call. With
// closed set, the first point is repeated at the end: three corners become four points, and
// drawPolyline then draws the last side too.
const std::vector<QPoint>& QtImageDeviceContext::DevicePoints(std::span<const Point> points,
                                                              bool closed) {
    const std::size_t count = points.size();
    m_points.resize(closed && count > 0 ? count + 1 : count);
    for (std::size_t i = 0; i < count; ++i) {
        m_points[i] = QPoint(points[i].x, points[i].y);
    }
    if (m_points.size() > count) {
        m_points.back() = m_points.front();
    }
    return m_points;
}

// The clip is kept in m_clip as well as given to a live painter, since painters come and go. An
// empty region is still a clip and differs from null, which takes the clip away.
void QtImageDeviceContext::SelectClipRgn(const Region* region) {
    if (region != nullptr) {
        m_clip = ToQRegion(*region);
    } else {
        m_clip.reset();
    }
    if (m_painter) {
        if (m_clip) {
            m_painter->setClipRegion(*m_clip);
        } else {
            m_painter->setClipping(false);
        }
    }
}

bool QtImageDeviceContext::LineTo(std::int32_t x, std::int32_t y) {
    // The position moves even when nothing is drawn, so that the next LineTo starts from the right
    // place.
    const Point from = std::exchange(m_position, Point{x, y});
    if (from == m_position && IsCosmetic(m_pen)) {
        return true; // a one-pixel line without its last pixel has no pixels
    }
    const Point line[] = {from, m_position};
    if (DrawThinLinesDirectly(line)) {
        return true;
    }
    QPainter& p = PrepareFigure(m_pen, Brush::NullBrush());
    p.drawLine(QLineF(from.x, from.y, x, y));
    return true;
}

bool QtImageDeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) {
        return false;
    }
    if (points.size() == 2) {
        // One segment has no joins: the raster engine's line path draws the same pixels as its
        // polyline path at a fraction of the cost, and dashed line types draw millions of
        // these per frame.
        if (DrawThinLinesDirectly(points)) {
            return true;
        }
        QPainter& p = PrepareFigure(m_pen, Brush::NullBrush());
        p.drawLine(QLine(points[0].x, points[0].y, points[1].x, points[1].y));
        return true;
    }
    QPainter& p = PrepareFigure(m_pen, Brush::NullBrush());
    const std::vector<QPoint>& line = DevicePoints(points);
    p.drawPolyline(line.data(), static_cast<int>(line.size()));
    return true;
}

// Points are taken in pairs; an odd one left over at the end is ignored, so 5 points give 2
// segments.
bool QtImageDeviceContext::PolySegments(std::span<const Point> points) {
    const std::size_t count = points.size() / 2;
    if (count == 0) {
        return false;
    }
    if (DrawThinLinesDirectly(points.first(2 * count))) {
        return true;
    }
    QPainter& p = PrepareFigure(m_pen, Brush::NullBrush());
    m_lines.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Point& a = points[2 * i];
        const Point& b = points[2 * i + 1];
        m_lines[i] = QLine(a.x, a.y, b.x, b.y);
    }
    p.drawLines(m_lines.data(), static_cast<int>(count));
    return true;
}

// Fills first and draws the outline over it, so the pen comes last on the border pixels. Two
// points have no inside and give only the outline. The outline uses the closed point list, since
// drawPolyline does not join the ends by itself.
bool QtImageDeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) {
        return false;
    }
    const Qt::FillRule rule =
        m_fillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    const QRect surface = SurfaceRect();
    if (m_brush.style != BrushStyle::Null && points.size() >= 3) {
        QPainter& p = PrepareFigure(Pen::NullPen(), m_brush);
        if (FarOutside(points, surface)) {
            // The cut adds edges along the guard box, 4096 pixels outside the surface, where they
            // cannot be seen. The outline below is drawn from the uncut points, so these edges
            // never get a pen line.
            const QPolygonF clipped = ClipPolygonToBox(
                points, QRectF(surface).adjusted(-kFillGuard, -kFillGuard, kFillGuard, kFillGuard));
            if (clipped.size() >= 3) {
                p.drawPolygon(clipped, rule);
            }
        } else {
            const std::vector<QPoint>& polygon = DevicePoints(points);
            p.drawPolygon(polygon.data(), static_cast<int>(polygon.size()), rule);
        }
    }
    if (m_pen.style != PenStyle::Null) {
        QPainter& p = PrepareFigure(m_pen, Brush::NullBrush());
        const std::vector<QPoint>& outline = DevicePoints(points, true);
        p.drawPolyline(outline.data(), static_cast<int>(outline.size()));
    }
    return true;
}

// The box includes left and top but not right and bottom: a box from 0 to 10 has its outline on
// pixels 0 and 9. The inside is filled before the outline is drawn.
bool QtImageDeviceContext::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                     std::int32_t bottom) {
    SortBox(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1) {
        return true;
    }
    Pen pen = m_pen;
    // A wide pen is centred on its line, so moving the box in by half the width keeps the stroke
    // inside the frame: a width of 4 moves each side by 2.
    if (pen.style == PenStyle::InsideFrame && pen.width > 1) {
        const int inset = pen.width / 2;
        left += inset;
        top += inset;
        right -= inset;
        bottom -= inset;
        pen.style = PenStyle::Solid;
    }
    const bool outlined = pen.style != PenStyle::Null;
    if (m_brush.style != BrushStyle::Null) {
        // Without a pen the box is one pixel smaller; with one, the inside of the outline.
        const int inner = outlined ? 1 : 0;
        // A QRect made from two points includes both. For a box from 0 to 10 the fill runs from 1
        // to 8 with a pen, and from 0 to 8 without.
        const QRect fill(QPoint(left + inner, top + inner), QPoint(right - 2, bottom - 2));
        if (fill.isValid()) {
            QPainter& p = PrepareFigure(Pen::NullPen(), m_brush);
            p.fillRect(fill, p.brush());
        }
    }
    if (outlined) {
        QPainter& p = PrepareFigure(pen, Brush::NullBrush());
        const QPolygon outline({QPoint(left, top), QPoint(right - 1, top),
                                QPoint(right - 1, bottom - 1), QPoint(left, bottom - 1)});
        p.drawPolygon(outline);
    }
    return true;
}

bool QtImageDeviceContext::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom) {
    return EllipseFigure(left, top, right, bottom, nullptr);
}

bool QtImageDeviceContext::Arc(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, std::int32_t xStart, std::int32_t yStart,
                               std::int32_t xEnd, std::int32_t yEnd) {
    const Point rays[2] = {{xStart, yStart}, {xEnd, yEnd}};
    return EllipseFigure(left, top, right, bottom, rays);
}

// Draws whole ellipses and arcs. Large boxes and wide pens go to QPainter as a path; the rest is
// traced with EllipseOutline, filled row by row and then drawn pixel by pixel. An arc, recognised
// by non-null rays, is never filled.
bool QtImageDeviceContext::EllipseFigure(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom, const Point* rays) {
    SortBox(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1) {
        return true;
    }
    Pen pen = m_pen;
    if (pen.style == PenStyle::InsideFrame && pen.width > 1) {
        const int inset = pen.width / 2;
        left += inset;
        top += inset;
        right -= inset;
        bottom -= inset;
        pen.style = PenStyle::Solid;
        if (right - left < 1 || bottom - top < 1) {
            return true;
        }
    }
    const Brush brush = rays == nullptr ? m_brush : Brush::NullBrush();
    const bool outlined = pen.style != PenStyle::Null;
    // The arc runs counter-clockwise from the start ray for `sweep` radians; equal rays give
    // the whole ellipse.
    const qreal cx = (std::int64_t{left} + right - 1) / 2.0;
    const qreal cy = (std::int64_t{top} + bottom - 1) / 2.0;
    qreal start = 0;
    qreal sweep = 2 * M_PI;
    if (rays != nullptr) {
        start = std::atan2(-(rays[0].y - cy), rays[0].x - cx);
        sweep = AngleFrom(start, cx, cy, rays[1].x, rays[1].y);
        if (sweep <= 0) {
            sweep = 2 * M_PI;
        }
    }
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    if (width > kMaxTracedEllipse || height > kMaxTracedEllipse || (outlined && pen.width > 1)) {
        QPainterPath path;
        const QRectF box(left, top, static_cast<qreal>(width - 1), static_cast<qreal>(height - 1));
        if (rays == nullptr) {
            path.addEllipse(box);
        } else {
            path.arcMoveTo(box, start * 180 / M_PI);
            path.arcTo(box, start * 180 / M_PI, sweep * 180 / M_PI);
        }
        QPainter& p = PrepareFigure(pen, brush);
        p.drawPath(path);
        return true;
    }

    // Without a pen the filled figure is one pixel smaller, as a rectangle's is.
    const std::vector<QPoint> outline = outlined ? EllipseOutline(left, top, right - 1, bottom - 1)
                                                 : EllipseOutline(left, top, right - 2, bottom - 2);
    if (brush.style != BrushStyle::Null) {
        QPainter& p = PrepareFigure(Pen::NullPen(), brush);
        // The middle must match the box the outline was traced in, which is one pixel smaller
        // without a pen.
        const qreal mid = outlined ? cx : (std::int64_t{left} + right - 2) / 2.0;
        for (std::size_t i = 0; i < outline.size();) {
            const int y = outline[i].y();
            // Between the innermost outline pixels left and right of the middle lies the inside of
            // this row. On the top and bottom rows the outline reaches the middle and nothing is
            // left to fill. If a row has outline pixels at x = 2, 3, 8 and 9 and the middle is
            // 5.5, leftEdge is 3, rightEdge is 8 and pixels 4 to 7 are filled.
            int leftEdge = std::numeric_limits<int>::min();
            int rightEdge = std::numeric_limits<int>::max();
            int lo = outline[i].x(), hi = outline[i].x();
            for (; i < outline.size() && outline[i].y() == y; ++i) {
                const int x = outline[i].x();
                lo = std::min(lo, x);
                hi = std::max(hi, x);
                if (x <= mid) {
                    leftEdge = std::max(leftEdge, x);
                }
                if (x >= mid) {
                    rightEdge = std::min(rightEdge, x);
                }
            }
            if (!outlined) {
                // Without a pen the outline pixels belong to the filled area, so the row is filled
                // from its first to its last one.
                p.fillRect(QRect(lo, y, hi - lo + 1, 1), p.brush());
            } else if (leftEdge != std::numeric_limits<int>::min() &&
                       rightEdge != std::numeric_limits<int>::max() && rightEdge - leftEdge > 1) {
                p.fillRect(QRect(leftEdge + 1, y, rightEdge - leftEdge - 1, 1), p.brush());
            }
        }
    }
    if (!outlined) {
        return true;
    }

    // The outline in drawing order, cut to the arc, then dashed pixel by pixel.
    std::vector<std::pair<qreal, QPoint>> ordered;
    ordered.reserve(outline.size());
    // Angles are measured from the start ray, so one comparison with sweep cuts the arc, even
    // where it passes the east point. Sorting by the angle then puts the pixels in drawing order,
    // which the dash pattern needs.
    for (const QPoint& px : outline) {
        const qreal a = AngleFrom(start, cx, cy, px.x(), px.y());
        if (a <= sweep) {
            ordered.emplace_back(a, px);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& u, const auto& v) { return u.first < v.first; });
    const QList<qreal> dashes = DashPattern(pen.style);
    qreal period = 0;
    for (qreal d : dashes) {
        period += d;
    }
    std::vector<QPoint> on;
    std::vector<QPoint> off;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        bool drawn = true;
        if (period > 0) {
            // Each pixel counts as one unit of the pattern. For dots of 3 on and 3 off, pixel 4
            // has phase 4; taking off the first run leaves 1, which falls in run 1. Even runs are
            // on and odd ones off, so it is a gap.
            qreal phase = std::fmod(static_cast<qreal>(i), period);
            for (qsizetype k = 0; k < dashes.size(); ++k) {
                if (phase < dashes[k]) {
                    drawn = k % 2 == 0;
                    break;
                }
                phase -= dashes[k];
            }
        }
        (drawn ? on : off).push_back(ordered[i].second);
    }
    // Neither pen nor brush is used; the call is needed for the raster operation, which fillRect
    // follows.
    QPainter& p = PrepareFigure(Pen::NullPen(), Brush::NullBrush());
    FillPixelRuns(p, on, ToQColor(pen.color));
    if (m_bkMode == BkMode::Opaque) {
        FillPixelRuns(p, off, ToQColor(m_bkColor));
    }
    return true;
}

bool QtImageDeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    if (rect.Width() <= 0 || rect.Height() <= 0 || brush.style == BrushStyle::Null) {
        return true;
    }
    // PrepareFigure reads m_rop, so it is set to a plain copy just for that call and then put
    // back. The painter keeps the copy mode until the next figure sets its own.
    const RasterOp saved = std::exchange(m_rop, RasterOp::CopyPen);
    QPainter& p = PrepareFigure(Pen::NullPen(), brush);
    m_rop = saved;
    p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), p.brush());
    return true;
}

// PaintRgn gives the current brush and raster operation, FillRgn a brush of its own and a plain
// copy. The region is cut to the surface first so that huge regions cost no fills outside it. The
// rectangles of a QRegion do not overlap, so under xor each pixel is changed once.
bool QtImageDeviceContext::FillRegionWith(const Region& region, const Brush& brush, RasterOp op) {
    if (brush.style == BrushStyle::Null) {
        return true;
    }
    QRegion pixels = ToQRegion(region).intersected(SurfaceRect());
    const RasterOp saved = std::exchange(m_rop, op);
    QPainter& p = PrepareFigure(Pen::NullPen(), brush);
    m_rop = saved;
    for (const QRect& r : pixels) {
        p.fillRect(r, p.brush());
    }
    return true;
}

bool QtImageDeviceContext::PaintRgn(const Region& region) {
    return FillRegionWith(region, m_brush, m_rop);
}

bool QtImageDeviceContext::FillRgn(const Region& region, const Brush& brush) {
    return FillRegionWith(region, brush, RasterOp::CopyPen);
}

// Works out where the text starts along the baseline (x0) and where the baseline lies relative to
// y, then either places the glyphs directly or draws in a frame moved to (x, y) and rotated. Both
// ways use the same cached shapes for horizontal faces.
bool QtImageDeviceContext::TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) {
    if (text.empty()) {
        return true;
    }
    const FontCache& fc = Font();
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const qreal width = fc.Advance(text);

    // With a width of 30, right alignment starts at -30, centred text at -15 and left-aligned text
    // at 0.
    qreal x0 = 0;
    switch (m_textAlign & TextAlign::HorizontalMask) {
    case TextAlign::Right:
        x0 = -width;
        break;
    case TextAlign::Center:
        x0 = -width / 2;
        break;
    default:
        break;
    }
    // By default y is the top of the cell, so the baseline lies one ascent lower. With bottom
    // alignment it lies one descent above y.
    qreal baseline = fc.ascent;
    switch (m_textAlign & TextAlign::VerticalMask) {
    case TextAlign::Bottom:
        baseline = -fc.descent;
        break;
    case TextAlign::Baseline:
        baseline = 0;
        break;
    default:
        break;
    }

    QPainter& p = PrepareFigure(Pen{PenStyle::Solid, 1, m_textColor}, Brush::NullBrush());
    if (!m_device && !fc.face.vertical && m_font.escapement == 0 && m_bkMode != BkMode::Opaque) {
        // Upright text on a transparent background on an image, the most common of all (a
        // plan's room names, one call per character): its glyphs need neither the painter's
        // font nor a frame of their own, only their place, so the painter's state is left
        // alone. The glyph runs carry their font; the offset adds up to the same glyph
        // positions as the frame would.
        const FontCache::Shaped& shaped = fc.Shape(s, text);
        const QPointF at(x + x0, y + baseline - shaped.ascent);
        for (const QGlyphRun& run : shaped.runs) {
            p.drawGlyphRun(at, run);
        }
        return true;
    }
    // From here on background mode, font and transform are changed on the painter alone. restore()
    // brings back what m_figureState remembers, so the next PrepareFigure can still rely on it.
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(fc.font);
    p.translate(x, y);
    // Escapement is in tenths of a degree, counter-clockwise, while QPainter turns clockwise for
    // positive angles: 900 becomes -90, text running upwards.
    p.rotate(-m_font.escapement / 10.0);
    const qreal cell = fc.ascent + fc.descent;
    if (m_bkMode == BkMode::Opaque) {
        p.fillRect(QRectF(x0, baseline - fc.ascent, width, cell), ToQColor(m_bkColor));
    }
    if (!fc.face.vertical) {
        const FontCache::Shaped& shaped = fc.Shape(s, text);
        for (const QGlyphRun& run : shaped.runs) {
            DrawGlyphRun(p, QPointF(x0, baseline - shaped.ascent), run, s);
        }
    } else {
        // Vertical writing: full-width characters stand upright in a column that runs along
        // the baseline; half-width ones lie along it.
        qreal pen = x0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A surrogate pair is one character of two units; it is measured and drawn together
            // and the loop skips its second half.
            const qsizetype n = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
            const QString ch = s.mid(i, n);
            const std::u16string_view unit(text.data() + i, static_cast<std::size_t>(n));
            const qreal advance = fc.Advance(unit);
            // Characters that take two bytes in code page 932 are treated as full-width. The frame
            // moves to the middle of the character's cell and turns back a quarter, so that the
            // glyph is centred on the same spot in its own upright frame.
            if (cp932::ByteLength(unit) >= 2) {
                p.save();
                p.translate(pen + advance / 2, baseline - fc.ascent + cell / 2);
                p.rotate(-90);
                p.drawText(QPointF(-advance / 2, -cell / 2 + fc.ascent), ch);
                p.restore();
            } else {
                p.drawText(QPointF(pen, baseline), ch);
            }
            pen += advance;
            i += n - 1;
        }
    }
    p.restore();
    return true;
}

// Ascent and descent are rounded one by one and the height is their sum, so the three agree with
// each other: 10.4 and 3.4 give 10, 3 and 13.
TextMetrics QtImageDeviceContext::GetTextMetrics() const {
    const FontCache& fc = Font();
    TextMetrics tm;
    tm.ascent = static_cast<std::int32_t>(std::lround(fc.ascent));
    tm.descent = static_cast<std::int32_t>(std::lround(fc.descent));
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - fc.font.pixelSize());
    tm.externalLeading = static_cast<std::int32_t>(std::lround(QFontMetricsF(fc.font).leading()));
    tm.aveCharWidth = static_cast<std::int32_t>(std::lround(fc.halfWidth));
    tm.maxCharWidth = fc.maxWidth;
    tm.weight = m_font.weight > 0 ? m_font.weight : FontValue::WeightNormal;
    tm.italic = m_font.italic;
    tm.charSet = m_font.charSet;
    tm.pitchAndFamily = static_cast<std::uint8_t>((m_font.pitchAndFamily & 0xF0) |
                                                  (fc.fixedPitch ? 0 : kTmpfVariablePitch));
    return tm;
}

Size QtImageDeviceContext::GetTextExtent(std::u16string_view text) const {
    const FontCache& fc = Font();
    const qreal width = fc.Advance(text);
    return Size{static_cast<std::int32_t>(std::lround(width)),
                static_cast<std::int32_t>(std::lround(fc.ascent + fc.descent))};
}

namespace {

// One piece of a glyph contour in the outline frame: a line to `end`, a quadratic piece with
// control c1, or a cubic piece with controls c1 and c2.
struct OutlinePiece {
    std::uint16_t kind = GlyphCurveLine;
    QPointF c1;
    QPointF c2;
    QPointF end;
};

// Points closer than this (device units) are the same point when pieces are recognised and
// joined; far below the 1/65536 resolution that matters to nobody, far above rounding noise.
constexpr qreal kOutlineSamePoint = 1.0 / 1024;

bool SamePoint(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) <= kOutlineSamePoint &&
           std::abs(a.y() - b.y()) <= kOutlineSamePoint;
}

// Writes 16.16 fixed point: 1.5 becomes 98304. Clamping before the cast matters because converting
// a floating-point value beyond the 32-bit range is undefined.
void WriteFixedPoint(ByteWriter& w, QPointF p) {
    auto fixed = [](qreal v) {
        const qreal scaled = std::round(v * 65536.0);
        return static_cast<std::int32_t>(
            std::clamp<qreal>(scaled, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
    };
    w.WriteI32(fixed(p.x()));
    w.WriteI32(fixed(p.y()));
}

// The record points of one contour's pieces, lines joined into one record and quadratic
// pieces joined while their joints are the midpoints of the controls around them (at most 25
// points a record, the size rasterisers keep to); each cubic piece is a record of its own.
void WriteContour(ByteWriter& w, QPointF start, const std::vector<OutlinePiece>& pieces) {
    ByteWriter body;
    std::size_t i = 0;
    while (i < pieces.size()) {
        const std::uint16_t kind = pieces[i].kind;
        std::vector<QPointF> points;
        if (kind == GlyphCurveLine) {
            while (i < pieces.size() && pieces[i].kind == GlyphCurveLine) {
                points.push_back(pieces[i++].end);
            }
        } else if (kind == GlyphCurveQuadratic) {
            points.push_back(pieces[i].c1);
            points.push_back(pieces[i].end);
            ++i;
            // Joints that are midpoints are implied and left out. With a control at (0, 2), an end
            // at (1, 2) and the next control at (2, 2), the joint is the midpoint, so it is
            // overwritten by the next control: two pieces take three points instead of four.
            while (i < pieces.size() && pieces[i].kind == GlyphCurveQuadratic &&
                   points.size() < 25 &&
                   SamePoint(points.back(), (points[points.size() - 2] + pieces[i].c1) / 2)) {
                points.back() = pieces[i].c1;
                points.push_back(pieces[i].end);
                ++i;
            }
        } else {
            points = {pieces[i].c1, pieces[i].c2, pieces[i].end};
            ++i;
        }
        body.WriteU16(kind);
        body.WriteU16(static_cast<std::uint16_t>(points.size()));
        for (const QPointF& p : points) {
            WriteFixedPoint(body, p);
        }
    }
    // The length counts its own header: 4 bytes of size, 4 of type and 8 for the start point. The
    // records go to body first because their length has to be known before it is written.
    w.WriteU32(static_cast<std::uint32_t>(16 + body.Size()));
    w.WriteU32(GlyphPolygonType);
    WriteFixedPoint(w, start);
    w.WriteBytes(body.View());
}

} // namespace

// False means that the font has no outlines to give. A character without a shape, such as a space,
// is a success with empty records and only the descent set. Only the first glyph is used when the
// text gives several.
bool QtImageDeviceContext::GetGlyphOutline(std::u16string_view character, GlyphOutline& out) const {
    out = GlyphOutline{};
    const FontCache& fc = Font();
    // The width of the request is applied here, along the baseline, so that the outline never
    // depends on whether the font engine stretches paths. The outline is the font's own,
    // without hinting: it is meant for drawing at any size.
    QFont plain = fc.font;
    plain.setStretch(QFont::Unstretched);
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    plain.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(plain);
    // Only fonts with TrueType or CFF outline tables pass; pure bitmap fonts have none of these.
    if (!raw.isValid() || (raw.fontTable("glyf").isEmpty() && raw.fontTable("CFF ").isEmpty() &&
                           raw.fontTable("CFF2").isEmpty())) {
        return false;
    }
    out.descent = static_cast<std::int32_t>(std::lround(fc.descent));
    const QString text =
        QString::fromUtf16(character.data(), static_cast<qsizetype>(character.size()));
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.isEmpty()) {
        return true;
    }
    const QPainterPath path = raw.pathForGlyph(glyphs.front());
    if (path.isEmpty()) {
        return true;
    }

    const qreal stretch = fc.font.stretch() > 0 ? fc.font.stretch() / 100.0 : 1.0;
    const qreal ascent = fc.ascent;
    const qreal descent = fc.descent;
    // Each mapping below is linear plus a shift, so it keeps the proportions that the test for
    // quadratic pieces relies on. Qt's y grows downwards and the outline's upwards, hence the sign
    // changes.
    std::function<QPointF(QPointF)> map;
    if (!fc.face.vertical) {
        map = [stretch](QPointF p) { return QPointF(p.x() * stretch, -p.y()); };
    } else if (cp932::ByteLength(character) >= 2) {
        // Upright in the column: centred across the cell, hanging down from the top.
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyphs.front()});
        const qreal advance = advances.isEmpty() ? ascent + descent : advances.front().x();
        // With ascent 12, descent 4 and advance 14 the glyph gets (16 - 14) / 2 = 1 pixel on each
        // side of the 16-pixel cell, and starts at 1 - 4 = -3 across the column.
        const qreal shift = (ascent + descent - advance) / 2 - descent;
        map = [=](QPointF p) { return QPointF(p.x() + shift, (-p.y() - ascent) * stretch); };
    } else {
        // The baseline runs down the column: turned a quarter clockwise.
        map = [stretch](QPointF p) { return QPointF(-p.y(), -p.x() * stretch); };
    }

    ByteWriter records;
    QPointF start;
    QPointF current;
    std::vector<OutlinePiece> pieces;
    bool open = false;
    // Writes the contour gathered so far, if there is one. It runs at each move-to and once after
    // the loop, since a path does not mark where its last contour ends.
    auto finish = [&]() {
        if (!open) {
            return;
        }
        // The closing line back to the start is implicit in the records.
        while (!pieces.empty() && pieces.back().kind == GlyphCurveLine &&
               SamePoint(pieces.back().end, start)) {
            pieces.pop_back();
        }
        WriteContour(records, start, pieces);
        pieces.clear();
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = map(QPointF(e.x, e.y));
        if (e.isMoveTo()) {
            finish();
            start = current = p;
            open = true;
        } else if (e.isLineTo()) {
            if (!SamePoint(p, current)) {
                pieces.push_back(OutlinePiece{GlyphCurveLine, {}, {}, p});
            }
            current = p;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // A curve takes three path elements: the first control, then the second control and
            // the end. The i += 2 below skips the last two.
            const QPainterPath::Element e2 = path.elementAt(i + 1);
            const QPainterPath::Element e3 = path.elementAt(i + 2);
            const QPointF c1 = p;
            const QPointF c2 = map(QPointF(e2.x, e2.y));
            const QPointF end = map(QPointF(e3.x, e3.y));
            // A quadratic piece raised to a cubic has both controls two thirds of the way
            // from its ends to the one quadratic control.
            const QPointF q1 = current + (c1 - current) * 1.5;
            const QPointF q2 = end + (c2 - end) * 1.5;
            if (SamePoint(q1, q2)) {
                pieces.push_back(OutlinePiece{GlyphCurveQuadratic, (q1 + q2) / 2, {}, end});
            } else {
                pieces.push_back(OutlinePiece{GlyphCurveCubic, c1, c2, end});
            }
            current = end;
            i += 2;
        }
    }
    finish();
    out.records = records.TakeBytes();
    return true;
}

std::vector<LogFont> QtImageDeviceContext::EnumFontFamilies() const {
    std::vector<LogFont> fonts;
    const QStringList families = QFontDatabase::families();
    // The faces drawings name come first, when their stand-in is installed.
    for (const std::u16string& name : KnownFaceNames()) {
        // The list carries the known name, while the test uses the family it resolves to, so a
        // drawing's face name is offered only if it can be drawn.
        if (families.contains(QString::fromStdU16String(ResolveDrawFace(name).family))) {
            LogFont font;
            font.charSet = FontValue::ShiftJisCharset;
            font.pitchAndFamily =
                ResolveDrawFace(name).fixedPitch ? FontValue::FixedPitch : FontValue::VariablePitch;
            font.faceName = name;
            fonts.push_back(std::move(font));
        }
    }
    for (const QString& family : families) {
        if (family.startsWith(u'@') || QFontDatabase::isPrivateFamily(family)) {
            continue;
        }
        LogFont font;
        font.charSet = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)
                           ? FontValue::ShiftJisCharset
                           : FontValue::AnsiCharset;
        font.pitchAndFamily =
            QFontDatabase::isFixedPitch(family) ? FontValue::FixedPitch : FontValue::VariablePitch;
        font.faceName = family.toStdU16String();
        fonts.push_back(std::move(font));
    }
    return fonts;
}

// Shared by StretchBlt and StretchDIBits, which differ in their pixelAt. Computes the visible part
// of the result in a tile and draws it once. pixelAt is only called with coordinates from 0 up to,
// but not including, the source limits, so it needs no range check of its own.
template <class PixelAt>
bool QtImageDeviceContext::StretchPixels(std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height, std::int32_t sourceX,
                                         std::int32_t sourceY, std::int32_t sourceWidth,
                                         std::int32_t sourceHeight, std::int32_t sourceLimitX,
                                         std::int32_t sourceLimitY, const PixelAt& pixelAt) {
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) {
        return false;
    }
    // Differing signs of the two widths (or heights) mirror the picture.
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    // A negative width extends to the left of x: x = 100 with width -40 covers pixels 60 to 99.
    // Two negative widths cancel out and do not mirror.
    const std::int64_t destLeft = width < 0 ? std::int64_t{x} + width : x;
    const std::int64_t destTop = height < 0 ? std::int64_t{y} + height : y;
    const std::int64_t destW = std::abs(std::int64_t{width});
    const std::int64_t destH = std::abs(std::int64_t{height});
    const std::int64_t srcLeft = sourceWidth < 0 ? std::int64_t{sourceX} + sourceWidth : sourceX;
    const std::int64_t srcTop = sourceHeight < 0 ? std::int64_t{sourceY} + sourceHeight : sourceY;
    const std::int64_t srcW = std::abs(std::int64_t{sourceWidth});
    const std::int64_t srcH = std::abs(std::int64_t{sourceHeight});

    // Only the destination pixels that can show are computed.
    QRect visible = SurfaceRect();
    if (m_clip) {
        visible = visible.intersected(m_clip->boundingRect());
    }
    // Half-open range of destination pixels to compute, in 64 bits because x + width can exceed
    // 32. It also bounds the tile: a picture stretched far beyond the surface costs no more than
    // its visible part.
    const std::int64_t vx0 = std::max<std::int64_t>(destLeft, visible.left());
    const std::int64_t vy0 = std::max<std::int64_t>(destTop, visible.top());
    const std::int64_t vx1 = std::min<std::int64_t>(destLeft + destW, visible.right() + 1);
    const std::int64_t vy1 = std::min<std::int64_t>(destTop + destH, visible.bottom() + 1);
    if (vx0 >= vx1 || vy0 >= vy1) {
        return true;
    }

    // Source span [first, last] of destination pixel i along one axis.
    auto span = [](std::int64_t i, std::int64_t dest, std::int64_t src, bool mirror,
                   std::int64_t& first, std::int64_t& last) {
        // Shrinking 8 pixels to 4, pixel 1 gets source 2 to 3; mirrored, 4 to 5. Enlarging 2 to 6,
        // pixel 4 gets source 1 alone. The products fit in 64 bits since both factors come from
        // 32-bit sizes.
        first = i * src / dest;
        last = std::max(first, ((i + 1) * src - 1) / dest);
        if (mirror) {
            const std::int64_t f = src - 1 - last;
            last = src - 1 - first;
            first = f;
        }
    };
    const int mode = m_stretchMode;
    const bool merge = mode == static_cast<int>(StretchMode::BlackOnWhite) ||
                       mode == static_cast<int>(StretchMode::WhiteOnBlack) ||
                       mode == static_cast<int>(StretchMode::Halftone);

    QImage tile(static_cast<int>(vx1 - vx0), static_cast<int>(vy1 - vy0), QImage::Format_ARGB32);
    if (tile.isNull()) {
        return false;
    }
    for (std::int64_t ty = vy0; ty < vy1; ++ty) {
        std::int64_t sy0 = 0, sy1 = 0;
        span(ty - destTop, destH, srcH, mirrorY, sy0, sy1);
        sy0 += srcTop;
        sy1 += srcTop;
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(static_cast<int>(ty - vy0)));
        for (std::int64_t tx = vx0; tx < vx1; ++tx) {
            std::int64_t sx0 = 0, sx1 = 0;
            span(tx - destLeft, destW, srcW, mirrorX, sx0, sx1);
            sx0 += srcLeft;
            sx1 += srcLeft;
            // Source pixels outside the source leave the destination as it was.
            const std::int64_t cx0 = std::max<std::int64_t>(sx0, 0);
            const std::int64_t cy0 = std::max<std::int64_t>(sy0, 0);
            const std::int64_t cx1 = std::min<std::int64_t>(sx1, sourceLimitX - 1);
            const std::int64_t cy1 = std::min<std::int64_t>(sy1, sourceLimitY - 1);
            QRgb out = 0; // transparent
            if (cx0 <= cx1 && cy0 <= cy1) {
                if (!merge || (cx0 == cx1 && cy0 == cy1)) {
                    // When mirrored the span runs the other way, so its first pixel is the one at
                    // the high end.
                    const std::int64_t px = mirrorX ? cx1 : cx0;
                    const std::int64_t py = mirrorY ? cy1 : cy0;
                    out = ToQRgb(
                        pixelAt(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)));
                } else if (mode == static_cast<int>(StretchMode::Halftone)) {
                    // Adding n / 2 rounds the mean to nearest: two pixels of 0 and 255 give (255 +
                    // 1) / 2 = 128.
                    std::uint64_t r = 0, g = 0, b = 0, n = 0;
                    for (std::int64_t sy = cy0; sy <= cy1; ++sy) {
                        for (std::int64_t sx = cx0; sx <= cx1; ++sx) {
                            const ColorRef c = pixelAt(static_cast<std::int32_t>(sx),
                                                       static_cast<std::int32_t>(sy));
                            r += GetRValue(c);
                            g += GetGValue(c);
                            b += GetBValue(c);
                            ++n;
                        }
                    }
                    out = qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                               static_cast<int>((b + n / 2) / n));
                } else {
                    const bool keepBlack = mode == static_cast<int>(StretchMode::BlackOnWhite);
                    // The start value leaves the first pixel unchanged: all ones for and, zero for
                    // or. With black and white pixels, and keeps a black pixel if there is one,
                    // while or keeps a white one.
                    ColorRef acc = keepBlack ? 0x00FFFFFFu : 0u;
                    for (std::int64_t sy = cy0; sy <= cy1; ++sy) {
                        for (std::int64_t sx = cx0; sx <= cx1; ++sx) {
                            const ColorRef c = pixelAt(static_cast<std::int32_t>(sx),
                                                       static_cast<std::int32_t>(sy));
                            acc = keepBlack ? (acc & c) : (acc | c);
                        }
                    }
                    out = ToQRgb(acc);
                }
            }
            row[tx - vx0] = out;
        }
    }
    QPainter& p = Painter();
    // Source-over skips the transparent pixels of the tile, which have no source. The next
    // PrepareFigure sees the changed mode and sets its own.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QPoint(static_cast<int>(vx0), static_cast<int>(vy0)), tile);
    return true;
}

bool QtImageDeviceContext::BitBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, const DeviceContext& source,
                                  std::int32_t sourceX, std::int32_t sourceY, BlitOp) {
    const auto* src = dynamic_cast<const QtImageDeviceContext*>(&source);
    if (src == nullptr) {
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    const QRect sourceRect(sourceX, sourceY, width, height);
    if (src == this) {
        // Source and target may overlap, so the part is copied out first. Image() ends the
        // painter, and Painter() then starts a new one for the drawing.
        const QImage copy = Image().copy(sourceRect);
        QPainter& p = Painter();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(x, y), copy);
        return true;
    }
    // Reading through Image() ends the source's painter on its image, so that what was drawn there
    // is in its pixels.
    const QImage& image = src->Image();
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), image, sourceRect);
    return true;
}

bool QtImageDeviceContext::StretchBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                                      std::int32_t height, const DeviceContext& source,
                                      std::int32_t sourceX, std::int32_t sourceY,
                                      std::int32_t sourceWidth, std::int32_t sourceHeight,
                                      BlitOp op) {
    const auto* src = dynamic_cast<const QtImageDeviceContext*>(&source);
    if (src == nullptr) {
        return false;
    }
    // Equal positive sizes need no resampling. With negative ones the origin lies at the other
    // end, so they go the general way even when equal.
    if (width == sourceWidth && height == sourceHeight && width > 0 && height > 0) {
        return BitBlt(x, y, width, height, source, sourceX, sourceY, op);
    }
    // A copy keeps the source intact when it is this surface.
    const QImage image = src->Image();
    return StretchPixels(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                         image.width(), image.height(), [&image](std::int32_t px, std::int32_t py) {
                             return FromQRgb(image.pixel(px, py));
                         });
}

bool QtImageDeviceContext::StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height, std::int32_t sourceX,
                                         std::int32_t sourceY, std::int32_t sourceWidth,
                                         std::int32_t sourceHeight, const DibView& dib, BlitOp) {
    if (!dib.IsValid()) {
        return false;
    }
    return StretchPixels(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                         dib.width, dib.height, [&dib](std::int32_t px, std::int32_t py) {
                             const ColorRef c = dib.PixelAt(px, py);
                             // kInvalidColor is not a colour that can be averaged or merged, so
                             // such pixels become 0, black.
                             return c == kInvalidColor ? ColorRef{0} : c;
                         });
}

ColorRef QtImageDeviceContext::GetPixel(std::int32_t x, std::int32_t y) const {
    const QImage& image = Image();
    if (!image.valid(x, y)) {
        return kInvalidColor;
    }
    return FromQRgb(image.pixel(x, y));
}

DeviceCaps QtImageDeviceContext::GetDeviceCaps() const {
    DeviceCaps caps;
    caps.horzRes = m_image->width();
    caps.vertRes = m_image->height();
    // 0.0254 metres make an inch: 3780 dots per metre give 96.01, rounded to 96. That is also the
    // value used when the image states none.
    const int dpiX = m_image->dotsPerMeterX() > 0
                         ? static_cast<int>(std::lround(m_image->dotsPerMeterX() * 0.0254))
                         : 96;
    const int dpiY = m_image->dotsPerMeterY() > 0
                         ? static_cast<int>(std::lround(m_image->dotsPerMeterY() * 0.0254))
                         : 96;
    caps.logPixelsX = dpiX;
    caps.logPixelsY = dpiY;
    // Size in millimetres: 1920 pixels at 96 dots per inch are 1920 * 25.4 / 96 = 508.
    caps.horzSize = static_cast<std::int32_t>(std::lround(caps.horzRes * 25.4 / dpiX));
    caps.vertSize = static_cast<std::int32_t>(std::lround(caps.vertRes * 25.4 / dpiY));
    caps.canStretchDib = true;
    return caps;
}

std::unique_ptr<DeviceContext> QtImageDeviceContext::CreateMemoryDC(std::int32_t width,
                                                                    std::int32_t height) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto dc = std::make_unique<QtImageDeviceContext>(width, height);
    // A size too large to allocate leaves a null QImage, reported here as no context at all.
    if (dc->Image().isNull()) {
        return nullptr;
    }
    return dc;
}

} // namespace gdi
