// Colour and pen resolution, the world-to-device mapping and the stroke primitives over the
// target device context and the back buffer. Strokes are drawn solid and unclipped beyond a
// box cull against the view; dash patterns, figures and exact clipping are the view's finer
// drawing and keep these signatures.
#include "view/DrawPrimitives.h"

#include "view/CDrawSettings.h"

#include "geometry/GeomCurves.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// Masking the index to 0-31 makes an out-of-range number wrap within the palette instead of
// reading past it: 33 picks slot 1.
gdi::ColorRef PaletteColor(const CDrawSettings& s, int index) {
    return s.m_Palette[static_cast<std::size_t>(index & 31)];
}

gdi::ColorRef Inverted(gdi::ColorRef c) {
    return gdi::Rgb(255 - gdi::GetRValue(c), 255 - gdi::GetGValue(c), 255 - gdi::GetBValue(c));
}

// Runs `draw` on the target context and, when drawing goes there too, on the back buffer.
template <typename F> bool OnContexts(F&& draw) {
    CDrawSettings* s = CurrentDrawSettings;
    bool drawn = draw(*s->m_TargetDC);
    // This test runs after the target has been drawn on, so it sees a raster operation that `draw`
    // itself has just set. SelectDrawPen relies on that: when it puts the target into XOR mode,
    // the back buffer is skipped and keeps its previous pen.
    if (IsBackBufferDraw()) {
        draw(*s->m_BackDC);
    }
    // The result is the target's alone; a failure on the back buffer is not reported.
    return drawn;
}

// OnContexts, OutsideView and Divisions use the settings without checking them, so a caller must
// pass this test, or an equal one of its own, before it reaches them.
bool HasTarget() {
    return CurrentDrawSettings && CurrentDrawSettings->m_TargetDC;
}

// True when the box lies wholly outside the view area.
bool OutsideView(double xmin, double ymin, double xmax, double ymax) {
    const auto& v = CurrentDrawSettings->m_ViewArea;
    // The view corners are sorted first, so the test works whichever way round they are stored. A
    // box that just touches the view edge counts as inside, since the comparisons are strict.
    const double vxmin = std::min(v[0], v[2]);
    const double vxmax = std::max(v[0], v[2]);
    const double vymin = std::min(v[1], v[3]);
    const double vymax = std::max(v[1], v[3]);
    return xmax < vxmin || xmin > vxmax || ymax < vymin || ymin > vymax;
}

// Draws the polyline through sampled points, skipping segments outside the view.
int DrawPoints(const std::vector<GeomPoint>& pts) {
    if (pts.size() < 2) {
        return 0;
    }
    std::vector<double> xs(pts.size());
    std::vector<double> ys(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        xs[i] = pts[i].x;
        ys[i] = pts[i].y;
    }
    // DrawPolyline takes separate coordinate arrays, hence the split above. Line type 0 asks for a
    // solid stroke, and DrawLine then culls each segment by itself, so a long curve costs device
    // calls just for its parts near the view.
    return DrawPolyline(0, 1.0, static_cast<int>(pts.size()), xs.data(), ys.data());
}

// At least 1, so that the sample buffers sized from it hold two points or more and the samplers
// are never asked for zero steps.
int Divisions() {
    return std::max<int>(1, CurrentDrawSettings->m_CurveDivisionCount);
}

} // namespace

gdi::ColorRef ResolveDrawColor(int colorNumber, std::int32_t colorOverride) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0;
    }
    // NoOverride is -1, which also has bit 31 set. It must be ruled out before the flag test, or
    // "no override" would be taken for an RGB value.
    if (colorOverride != NoOverride &&
        (static_cast<std::uint32_t>(colorOverride) & RgbOverrideFlag) != 0) {
        return static_cast<gdi::ColorRef>(colorOverride) & 0x0FFFFFFFu;
    }
    const int index = colorOverride != NoOverride ? colorOverride : colorNumber;
    gdi::ColorRef color = PaletteColor(*s, index);
    if (s->m_OutputMode == 0) {
        // The comparison is between colour values, not palette numbers, so a different slot that
        // happens to hold the background colour is inverted too. On a white background, a white
        // slot comes out black.
        if (color == PaletteColor(*s, s->m_BackColor)) {
            color = Inverted(color);
        }
    } else if (color == gdi::Rgb(255, 255, 255)) {
        color = 0;
    }
    return color;
}

bool IsBackBufferDraw() {
    const CDrawSettings* s = CurrentDrawSettings;
    return s && s->m_BackDC && s->m_TargetDC && s->m_TargetDC->GetRop2() != gdi::RasterOp::XorPen;
}

int SelectDrawPen(int mode, int colorNumber, std::int32_t colorOverride, int widthNumber,
                  int widthOverride) {
    CDrawSettings* s = CurrentDrawSettings;
    if (!s || !s->m_TargetDC) {
        return 1;
    }
    // An override is a width in pixels, while a width number is looked up in the size table. Both
    // are then scaled by the pen factor and truncated: 3 pixels at a factor of 1.5 give 4.
    const int widthPixels = widthOverride != NoOverride
                                ? widthOverride
                                : s->m_LineWidthSize[static_cast<std::size_t>(widthNumber & 255)];
    const int width = static_cast<int>(widthPixels * s->m_PenWidthFactor);
    const gdi::ColorRef back = PaletteColor(*s, s->m_BackColor);
    auto apply = [&](gdi::DeviceContext& dc) {
        switch (mode) {
        case DrawModeNormal:
            dc.SetRop2(gdi::RasterOp::CopyPen);
            dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, width,
                                  ResolveDrawColor(colorNumber, colorOverride)});
            break;
        case DrawModeSelected:
            dc.SetRop2(gdi::RasterOp::CopyPen);
            // With a transparent background mode the gaps of a patterned selection pen leave the
            // pixels below untouched instead of filling them with the background colour.
            dc.SetBkMode(gdi::BkMode::Transparent);
            dc.SetBkColor(back);
            dc.SelectPen(gdi::Pen{gdi::PenStyleFromInt(s->m_SelectType), width,
                                  PaletteColor(*s, s->m_SelectColor)});
            break;
        case DrawModeErase:
            dc.SetRop2(gdi::RasterOp::CopyPen);
            dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, width, back});
            break;
        case DrawModeXor:
            dc.SetRop2(gdi::RasterOp::XorPen);
            // The background is folded into the pen so that the colour shows correctly over it.
            // With background FFFFFF and colour 0000FF the pen is FFFF00: the first stroke turns
            // FFFFFF into 0000FF, and the same stroke again restores FFFFFF.
            dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, width,
                                  ResolveDrawColor(colorNumber, colorOverride) ^ back});
            break;
        case DrawModeEraseSelected:
            dc.SetRop2(gdi::RasterOp::CopyPen);
            dc.SetBkMode(gdi::BkMode::Transparent);
            dc.SetBkColor(back);
            dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, width, back});
            break;
        // An unknown mode leaves the raster operation and the pen as they were, and the function
        // still returns 1.
        default:
            break;
        }
        return true;
    };
    OnContexts(apply);
    return 1;
}

int ResolveLineType(int mode, int lineType, int lineTypeOverride) {
    const int resolved = lineTypeOverride != NoOverride ? lineTypeOverride : lineType;
    // The mask keeps the table lookup within 32 line types; the number handed back is the unmasked
    // one. Without current settings the table cannot be asked, and the resolved type is returned
    // as it is.
    if ((mode == DrawModeSelected || mode == DrawModeEraseSelected) && CurrentDrawSettings &&
        !CurrentDrawSettings->m_LineTypes[static_cast<std::size_t>(resolved & 31)].HasFigures()) {
        return 0;
    }
    return resolved;
}

int SelectFigurePen(int, int, std::int32_t, int, int) {
    return 1;
}

int WorldToDevice(double x, double y, std::int32_t* dx, std::int32_t* dy) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0;
    }
    const double w = static_cast<double>(s->m_ClientRect.right) - s->m_ClientRect.left;
    const double v = s->m_ViewArea[2] - s->m_ViewArea[0];
    // The view width is the divisor below. A zero client width is refused as well, because it
    // would map the whole drawing onto one point.
    if (w == 0.0 || v == 0.0) {
        return 0;
    }
    // Both axes use the same factor w / v, so shapes keep their proportions, and y is measured up
    // from the bottom edge because device y grows downwards. With a client area 800 wide and 600
    // high at the origin and a view from (0, 0) that is 400 wide, (100, 50) maps to (200, 500).
    const double px = (x - s->m_ViewArea[0]) * w / v + s->m_ClientRect.left;
    const double py = s->m_ClientRect.bottom - (y - s->m_ViewArea[1]) * w / v;
    constexpr double lo = -2147483647.0;
    constexpr double hi = 2147483647.0;
    // The test is written as a negated "inside" so that a NaN, which fails every comparison, is
    // refused too. It must come before the conversion, since converting a double outside the
    // integer range is undefined.
    if (!(px >= lo && px <= hi && py >= lo && py <= hi)) {
        return 0;
    }
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    auto round = [](double d) {
        return static_cast<std::int32_t>(d >= 0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5));
    };
    *dx = round(px);
    *dy = round(py);
    return 1;
}

int WorldToDeviceLength(double length) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0;
    }
    const double w = static_cast<double>(s->m_ClientRect.right) - s->m_ClientRect.left;
    const double v = s->m_ViewArea[2] - s->m_ViewArea[0];
    if (v == 0.0) {
        return 0;
    }
    // Adding one half before truncation rounds a non-negative length to the nearest pixel: 3.2
    // units at 2 pixels per unit are 6.4, which gives 6.
    return static_cast<int>(w * length / v + 0.5);
}

double DeviceToWorldLength(double pixels) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0.0;
    }
    const double w = static_cast<double>(s->m_ClientRect.right) - s->m_ClientRect.left;
    const double v = s->m_ViewArea[2] - s->m_ViewArea[0];
    // The inverse mapping divides by the client width, so here that is the value which must not be
    // zero.
    if (w == 0.0) {
        return 0.0;
    }
    return v * pixels / w;
}

int DrawPointMark(double x, double y) {
    if (!HasTarget()) {
        return 0;
    }
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (!WorldToDevice(x, y, &dx, &dy)) {
        return 0;
    }
    const int size = CurrentDrawSettings->m_PointSize;
    return OnContexts([&](gdi::DeviceContext& dc) {
        // The null brush leaves the circles unfilled. The previous brush is put back below,
        // because the context is shared with later drawing.
        gdi::Brush previous = dc.SelectBrush(gdi::Brush::NullBrush());
        bool drawn = false;
        int lastRadius = -1;
        for (int i = 1; i <= size; ++i) {
            // The mark is a set of concentric circles whose radius grows at every second step.
            // Size 5 gives radii 1, 1, 2, 2, 3, and skipping the repeats leaves three circles.
            // Skipping matters in XOR mode, where drawing a circle twice would erase it. A size of
            // 0 draws nothing and returns 0.
            const int r = (i + 1) / 2;
            if (r == lastRadius) {
                continue;
            }
            lastRadius = r;
            drawn = dc.Ellipse(dx - r, dy - r, dx + r, dy + r) || drawn;
        }
        dc.SelectBrush(previous);
        return drawn;
    })
               ? 1
               : 0;
}

int DrawLine(int, double, double x1, double y1, double x2, double y2) {
    if (!HasTarget()) {
        return 0;
    }
    if (OutsideView(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) {
        return 0;
    }
    std::int32_t ax = 0, ay = 0, bx = 0, by = 0;
    // Both ends must map before anything is drawn, so a line with one end beyond the device range
    // is left out whole.
    if (!WorldToDevice(x1, y1, &ax, &ay) || !WorldToDevice(x2, y2, &bx, &by)) {
        return 0;
    }
    return OnContexts([&](gdi::DeviceContext& dc) {
        dc.MoveTo(ax, ay);
        return dc.LineTo(bx, by);
    })
               ? 1
               : 0;
}

int DrawPolyline(int lineType, double lineFactor, int count, const double* xs, const double* ys) {
    if (!HasTarget() || count < 2 || !xs || !ys) {
        return 0;
    }
    int drawn = 0;
    for (int i = 0; i + 1 < count; ++i) {
        // The results are combined with |= so that a culled segment does not stop the ones after
        // it; the polyline counts as drawn when at least one segment was.
        drawn |= DrawLine(lineType, lineFactor, xs[i], ys[i], xs[i + 1], ys[i + 1]);
    }
    return drawn;
}

int DrawCircle(int lineType, double, double cx, double cy, double radius) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = std::fabs(radius);
    if (OutsideView(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    std::int32_t l = 0, t = 0, rr = 0, b = 0;
    constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int16_t>::max();
    // The context's own ellipse is used for a solid circle whose device box fits 16-bit
    // coordinates; otherwise the circle is sampled below. The box runs from (cx - r, cy + r) to
    // (cx + r, cy - r) because device y is flipped, which also makes the left and top the smallest
    // values, so four comparisons cover the box.
    if (lineType == 0 && WorldToDevice(cx - r, cy + r, &l, &t) &&
        WorldToDevice(cx + r, cy - r, &rr, &b) && l >= lo && t >= lo && rr <= hi && b <= hi) {
        return OnContexts([&](gdi::DeviceContext& dc) {
            gdi::Brush previous = dc.SelectBrush(gdi::Brush::NullBrush());
            bool drawn = dc.Ellipse(l, t, rr, b);
            dc.SelectBrush(previous);
            return drawn;
        })
                   ? 1
                   : 0;
    }
    try {
        // Four times the division count for a full turn, plus one point for the far end: 8
        // divisions give 32 chords and 33 points.
        std::vector<GeomPoint> pts(static_cast<std::size_t>(Divisions() * 4 + 1));
        GeomSampleCircle(cx, cy, r, Divisions() * 4, pts.data());
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawArc(int, double, double cx, double cy, double radius, double start, double end) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = std::fabs(radius);
    if (OutsideView(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    try {
        std::vector<GeomPoint> pts(static_cast<std::size_t>(Divisions() + 1));
        if (GeomSampleArc(cx, cy, r, start, end, Divisions(), pts.data()) != 0) {
            return 0;
        }
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawEllipse(int, double, double cx, double cy, double r1, double r2, double rotation) {
    if (!HasTarget()) {
        return 0;
    }
    // The larger radius bounds the ellipse at any rotation, so the cull needs no rotated box.
    const double r = std::max(std::fabs(r1), std::fabs(r2));
    if (OutsideView(cx - r, cy - r, cx + r, cy + r)) {
        return 0;
    }
    try {
        const int n = Divisions() * 4;
        std::vector<GeomPoint> pts(static_cast<std::size_t>(n + 1));
        if (GeomSampleEllipse(cx, cy, r1, r2, rotation, n, pts.data()) != 0) {
            return 0;
        }
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawEllipseArc(int, double, double cx, double cy, double r1, double r2, double rotation,
                   double start, double end) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = std::max(std::fabs(r1), std::fabs(r2));
    if (OutsideView(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    try {
        const int n = Divisions() * 4;
        std::vector<GeomPoint> pts(static_cast<std::size_t>(n + 1));
        if (GeomSampleEllipseArc(cx, cy, r1, r2, rotation, start, end, n, pts.data()) != 0) {
            return 0;
        }
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawBezier(int, double, int closed, int anchorCount, const GeomPoint* bezier) {
    if (!HasTarget() || anchorCount < 2 || !bezier) {
        return 0;
    }
    try {
        const int n = anchorCount;
        // An open curve has one segment fewer than anchors, while a closed one adds a segment back
        // to the first anchor. The handles follow the anchors, so four anchors need 4 + 2 * 3 = 10
        // points when open and 4 + 2 * 4 = 12 when closed.
        const int segments = closed ? n : n - 1;
        const int d = Divisions();
        std::vector<GeomPoint> pts;
        std::vector<GeomPoint> seg(static_cast<std::size_t>(d + 1));
        for (int i = 0; i < segments; ++i) {
            const GeomPoint& a = bezier[i];
            const GeomPoint& b = bezier[(i + 1) % n];
            GeomSampleBezier(a, bezier[n + 2 * i], bezier[n + 2 * i + 1], b, d, seg.data());
            // Each segment starts where the last one ended, so its first sample is dropped after
            // the first segment. Three open anchors with 4 divisions give 5 + 4 = 9 points.
            pts.insert(pts.end(), pts.empty() ? seg.begin() : seg.begin() + 1, seg.end());
        }
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawSpline(int, double, int closed, int count, const GeomPoint* points) {
    if (!HasTarget() || count < 2 || !points) {
        return 0;
    }
    try {
        std::vector<GeomPoint> fit(points, points + count);
        // Repeating the first point at the end makes the closing stretch an ordinary segment for
        // the loop below.
        if (closed) {
            fit.push_back(points[0]);
        }
        const int n = static_cast<int>(fit.size());
        const int d = Divisions();
        std::vector<GeomPoint> pts{fit[0]};
        std::vector<GeomPoint> seg(static_cast<std::size_t>(d + 1));
        for (int s = 0; s + 1 < n; ++s) {
            // One segment that cannot be sampled gives up the whole spline, and nothing has been
            // drawn by then.
            if (GeomSampleSpline(n, fit.data(), s, d, seg.data()) != 0) {
                return 0;
            }
            pts.insert(pts.end(), seg.begin() + 1, seg.end());
        }
        return DrawPoints(pts);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int DrawSplineEx(int, double, int order, int controlCount, const double* knots,
                 const GeomPoint* controls, const double* weights) {
    if (!HasTarget() || !knots || !controls || !weights || order < 1 || controlCount < order) {
        return 0;
    }
    try {
        const int d = Divisions();
        std::vector<GeomPoint> seg(static_cast<std::size_t>(d + 1));
        int drawn = 0;
        // Order k with n controls has n - k + 1 spans: 6 controls of order 4 give spans 0, 1 and
        // 2. The check above guarantees at least one.
        for (int i = 0; i <= controlCount - order; ++i) {
            if (GeomSampleBSpline(order, controlCount, knots, controls, weights, i, d,
                                  seg.data()) != 0) {
                // Spans are drawn one by one, so a span the sampler refuses is left out and the
                // others still appear.
                continue;
            }
            drawn |= DrawPoints(seg);
        }
        return drawn;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace {

bool IsTextLeadByte(unsigned char c) {
    // Bytes 0xA0-0xDF between the two ranges are single-byte characters, among them the half-width
    // katakana.
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

} // namespace

int CountTextChars(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++count) {
        if (IsTextLeadByte(static_cast<unsigned char>(text[i]))) {
            // The second byte is skipped unseen. A lone lead byte at the end still counts as one
            // character, and the loop then stops because the index is past the size.
            ++i;
        }
    }
    return count;
}

int GetTextLine(int index, std::string_view text, std::string& line) {
    line.clear();
    std::size_t i = 0;
    // Skip `index` carriage returns; a lead byte takes the next byte with it.
    for (int skipped = 0; skipped < index;) {
        // The text ran out before enough carriage returns were found. This also catches an index
        // pushed one past the end by a lone lead byte.
        if (i >= text.size()) {
            return 0;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsTextLeadByte(c)) {
            i += 2;
        } else {
            ++i;
            if (c == '\r') {
                ++skipped;
            }
        }
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] != '\r') {
        if (IsTextLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= text.size()) {
                return 0;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    line.assign(text.substr(start, i - start));
    return 1;
}
