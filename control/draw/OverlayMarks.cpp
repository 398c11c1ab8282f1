// Overlay marks: their placement by anchor code, their drawing and the numbered list of one
// control.
#include "draw/OverlayMarks.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/ViewTransform.h"

#include "geometry/GeomCurves.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// 1800 divided by pi. GDI fonts take their angles in tenths of a degree, so a quarter turn in
// radians becomes 900.
constexpr double kTenthsPerRadian = 572.9577951308232;
// Above this many segments a sample buffer is treated as one that cannot be allocated.
constexpr double kMaxSegments = 1 << 24;

// Moves the value half a unit away from zero before truncating, so 2.5 gives 3 and -2.5 gives -3.
// Marks on either side of an anchor's point therefore round symmetrically.
std::int32_t RoundHalfAway(double v) {
    return TruncateToInt32(v >= 0.0 ? v + 0.5 : v - 0.5);
}

// a + b held within the 32-bit range.
std::int32_t AddClamped(std::int64_t a, std::int64_t b) {
    // The sum is taken in 64 bits, where two values of 32-bit size cannot overflow, and only then
    // limited. Callers negate in 64 bits too, because INT32_MIN has no 32-bit negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// The target and, when drawing goes there too, the back buffer of the current state.
struct MarkContexts {
    CDrawSettings* s = nullptr;
    gdi::DeviceContext* target = nullptr;
    // Null until DecideBack has run, so OnBoth called earlier than that reaches the target only.
    gdi::DeviceContext* back = nullptr;

    template <typename F> void OnBoth(F&& call) const {
        call(*target);
        if (back) {
            call(*back);
        }
    }
};

// Fills in the state and the target but leaves the back buffer undecided. The pointers belong to
// the drawing state and are only borrowed for one Draw call.
bool GetContexts(MarkContexts& dcs) {
    dcs.s = CurrentDrawSettings;
    if (!dcs.s || !dcs.s->m_TargetDC) {
        return false;
    }
    dcs.target = dcs.s->m_TargetDC;
    return true;
}

// Whether the back buffer is drawn too, decided once the target's raster mode is set.
void DecideBack(MarkContexts& dcs) {
    dcs.back = IsBackBufferDraw(*dcs.s) ? dcs.s->m_BackDC : nullptr;
}

// Selects the mark's pen in copy mode: its colour when shown, the background when erased.
bool SelectMarkPen(MarkContexts& dcs, const ViewMarkPen& pen, int show) {
    // The stroked marks call this before mapping any point, so a missing state or target ends
    // their Draw here with nothing selected.
    if (!GetContexts(dcs)) {
        return false;
    }
    CDrawSettings& s = *dcs.s;
    const gdi::ColorRef color = show ? s.PaletteColor(pen.m_Color) : s.PaletteColor(s.m_BackColor);
    // The erasing pen keeps the mark's style and width and changes only the colour, so the erasing
    // stroke covers the same pixels as the drawn one. The pen comes from the state's cache, which
    // makes repeated marks with equal pens cheap.
    const gdi::Pen p = s.m_PenCache.GetPen(pen.m_PenStyle, pen.m_PenWidth, color);
    // The target gets its mode before DecideBack is asked about the back buffer, and the lambda
    // below then sets it on both contexts. Keep this order when changing the setup. The pen stays
    // selected for the caller's figure.
    dcs.target->SetRop2(gdi::RasterOp::CopyPen);
    DecideBack(dcs);
    dcs.OnBoth([&](gdi::DeviceContext& dc) {
        dc.SetRop2(gdi::RasterOp::CopyPen);
        dc.SelectPen(p);
    });
    return true;
}

// The device box of a circle or arc mark: with anchor -2 the mapped centre plus and minus the
// radius in pixels, otherwise the mapped corners ordered.
bool MarkBox(std::int16_t anchor, double x, double y, double r, gdi::Rect& box) {
    // The centre is mapped once and the radius added in device pixels, so zooming moves the figure
    // but never resizes it. A centre at (100, 50) with radius 7.5 rounds to 8 and gives the box
    // 92, 42, 108, 58.
    if (anchor == MarkAnchorWorldPixels) {
        std::int32_t cx = 0;
        std::int32_t cy = 0;
        if (!MapMarkPoint(anchor, x, y, cx, cy)) {
            return false;
        }
        const std::int32_t pr = RoundHalfAway(r);
        box = gdi::Rect{AddClamped(cx, -std::int64_t{pr}), AddClamped(cy, -std::int64_t{pr}),
                        AddClamped(cx, pr), AddClamped(cy, pr)};
        return true;
    }
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // With every other anchor the radius has the same unit as the centre, so two opposite corners
    // go through the mapping. If either one does not map, the box is left unwritten.
    if (!MapMarkPoint(anchor, x - r, y - r, x1, y1) ||
        !MapMarkPoint(anchor, x + r, y + r, x2, y2)) {
        return false;
    }
    // The mapping may turn the y axis over, which makes the lower corner the one with the larger
    // device y. Taking minimum and maximum keeps left and top the smaller values for every anchor.
    box = gdi::Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return true;
}

// Draws sampled points of a mark as one device polyline, each point placed by the anchor.
int DrawSampledMark(const MarkContexts& dcs, std::int16_t anchor, const GeomPoint* points,
                    int count) {
    // This allocation can throw. Both elliptic callers run the function inside their own try block
    // and turn std::bad_alloc into a result of 0.
    std::vector<gdi::Point> device(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Every point is mapped before anything is drawn, so a single point that does not map
        // suppresses the whole figure instead of leaving part of it on one of the contexts.
        if (!MapMarkPoint(anchor, points[i].x, points[i].y, device[static_cast<std::size_t>(i)].x,
                          device[static_cast<std::size_t>(i)].y)) {
            return 0;
        }
    }
    dcs.OnBoth([&](gdi::DeviceContext& dc) { dc.Polyline(device); });
    return 1;
}

} // namespace

int MapMarkPoint(std::int16_t anchor, double x, double y, std::int32_t& px, std::int32_t& py) {
    if (!CurrentDrawSettings) {
        return 0;
    }
    const CDrawSettings& s = *CurrentDrawSettings;
    // The cast to unsigned looks at the sign bit of the code: -1 is 0xFFFF and -2 is 0xFFFE, so
    // both take the drawing mapping. What sets -2 apart, its pixel dimensions, is handled by the
    // Draw methods and not here.
    if ((static_cast<std::uint16_t>(anchor) & 0x8000u) != 0) {
        return WorldToDevice(s, x, y, px, py);
    }
    // Offsets are rounded before the anchor's position is added, so the distance in pixels from an
    // edge does not depend on the size of the view.
    const std::int64_t rx = RoundHalfAway(x);
    const std::int64_t ry = RoundHalfAway(y);
    const gdi::Rect& c = s.m_ClientRect;
    switch (anchor) {
    case 0:
    case 3:
    case 6:
        px = static_cast<std::int32_t>(rx);
        break;
    case 1:
    case 4:
    case 7:
        // The edges are added in 64 bits before halving. For edges 0 and 801 the integer division
        // gives 400, and an x of -20 then lands on 380.
        px = AddClamped((std::int64_t{c.left} + c.right) / 2, rx);
        break;
    // Takes the right-hand codes 2, 5 and 8, and also any code above 8. To lie inside the view, x
    // must be negative here, since it is added to the right edge.
    default:
        px = AddClamped(c.right, rx);
        break;
    }
    if (anchor >= 0 && anchor <= 2) {
        // Device y grows downward, so an upward offset is subtracted: with the bottom at 600, a y
        // of 10 gives 590.
        py = AddClamped(c.bottom, -ry);
    } else if (anchor >= 3 && anchor <= 5) {
        py = RoundHalfAway((static_cast<double>(c.bottom) - c.top) * 0.5 - static_cast<double>(ry));
    } else {
        py = RoundHalfAway(static_cast<double>(ry) + c.top);
    }
    return 1;
}

// The base kind has no figure, so it reports success without touching any context. Derived kinds
// replace this.
int ViewMark::Draw(int) {
    return 1;
}

ViewMarkLine::ViewMarkLine(std::int16_t anchor, const ViewMarkPen& pen, double x1, double y1,
                           double x2, double y2)
    : ViewMark(anchor), m_Pen(pen), m_X1(x1), m_Y1(y1), m_X2(x2), m_Y2(y2) {}

int ViewMarkLine::Draw(int show) {
    MarkContexts dcs;
    // The setup comes first because it also proves that a drawing state exists, on which the
    // mapping below depends.
    if (!SelectMarkPen(dcs, m_Pen, show)) {
        return 0;
    }
    std::int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    if (!MapMarkPoint(m_Anchor, m_X1, m_Y1, sx, sy)) {
        return 0;
    }
    if (m_Anchor == MarkAnchorWorldPixels) {
        // The end is built in device pixels from the mapped start, so the line keeps its screen
        // length at any zoom. A start at (100, 200) with the offset (30, -12.5) ends at (130,
        // 187), since -12.5 rounds to -13.
        ex = AddClamped(sx, RoundHalfAway(m_X2));
        ey = AddClamped(sy, RoundHalfAway(m_Y2));
    } else if (!MapMarkPoint(m_Anchor, m_X2, m_Y2, ex, ey)) {
        return 0;
    }
    // Both ends are known before the first MoveTo, so a failed mapping leaves the current position
    // of both contexts alone.
    dcs.OnBoth([&](gdi::DeviceContext& dc) {
        dc.MoveTo(sx, sy);
        dc.LineTo(ex, ey);
    });
    return 1;
}

ViewMarkArc::ViewMarkArc(std::int16_t anchor, const ViewMarkPen& pen, double x, double y,
                         double radius, double start, double end)
    : ViewMark(anchor), m_Pen(pen), m_X(x), m_Y(y), m_Radius(radius), m_Start(start), m_End(end) {}

int ViewMarkArc::Draw(int show) {
    MarkContexts dcs;
    if (!SelectMarkPen(dcs, m_Pen, show)) {
        return 0;
    }
    gdi::Point rs;
    gdi::Point re;
    // GDI's Arc needs only the directions of its two ends, given as points on rays from the
    // centre. Points 1000 units out, whatever the radius, keep pixel rounding from turning the
    // rays of a small arc. They go through the same anchor mapping as the box, so any change of
    // axis direction reaches both.
    if (!MapMarkPoint(m_Anchor, m_X + 1000 * std::cos(m_Start), m_Y + 1000 * std::sin(m_Start),
                      rs.x, rs.y) ||
        !MapMarkPoint(m_Anchor, m_X + 1000 * std::cos(m_End), m_Y + 1000 * std::sin(m_End), re.x,
                      re.y)) {
        return 0;
    }
    gdi::Rect box;
    if (!MarkBox(m_Anchor, m_X, m_Y, m_Radius, box)) {
        return 0;
    }
    // Arc draws the complete ellipse when its two ray points are equal, so a start and end that
    // fall on one pixel are left undrawn. The call still counts as a success.
    if (rs == re) {
        return 1;
    }
    dcs.OnBoth([&](gdi::DeviceContext& dc) {
        // GDI leaves the right and bottom edges of a bounding box outside the figure. Adding one
        // pixel makes the curve reach the computed edge, so a radius of 8 spans the same distance
        // on both sides of the centre.
        dc.Arc(box.left, box.top, AddClamped(box.right, 1), AddClamped(box.bottom, 1), rs.x, rs.y,
               re.x, re.y);
    });
    return 1;
}

ViewMarkCircle::ViewMarkCircle(std::int16_t anchor, const ViewMarkPen& pen, double x, double y,
                               double radius)
    : ViewMark(anchor), m_Pen(pen), m_X(x), m_Y(y), m_Radius(radius) {}

int ViewMarkCircle::Draw(int show) {
    MarkContexts dcs;
    if (!SelectMarkPen(dcs, m_Pen, show)) {
        return 0;
    }
    gdi::Rect box;
    if (!MarkBox(m_Anchor, m_X, m_Y, m_Radius, box)) {
        return 0;
    }
    dcs.OnBoth([&](gdi::DeviceContext& dc) {
        // Ellipse fills its inside with the selected brush. The null brush leaves the interior
        // alone, so only the outline is drawn, or erased when show is 0.
        dc.SelectBrush(gdi::Brush::NullBrush());
        dc.Ellipse(box.left, box.top, AddClamped(box.right, 1), AddClamped(box.bottom, 1));
    });
    return 1;
}

ViewMarkEllipse::ViewMarkEllipse(std::int16_t anchor, const ViewMarkPen& pen, double x, double y,
                                 double radius1, double radius2, double angle)
    : ViewMark(anchor), m_Pen(pen), m_X(x), m_Y(y), m_Radius1(radius1), m_Radius2(radius2),
      m_Angle(angle) {}

int ViewMarkEllipse::Draw(int show) {
    MarkContexts dcs;
    if (!SelectMarkPen(dcs, m_Pen, show)) {
        return 0;
    }
    double r1 = m_Radius1;
    double r2 = m_Radius2;
    // The sampler works in the unit of the centre, which is the drawing's here, so pixel radii are
    // first rounded to whole pixels and then converted at the current scale. This is repeated on
    // each Draw, which keeps the screen size constant while zooming.
    if (m_Anchor == MarkAnchorWorldPixels) {
        r1 = DeviceToWorldLength(*dcs.s, RoundHalfAway(r1));
        r2 = DeviceToWorldLength(*dcs.s, RoundHalfAway(r2));
    }
    // The division count is the number of segments for a quarter turn: 16 gives 64 segments and 65
    // points. A polyline is used because a GDI ellipse cannot be rotated by an angle.
    const int n = 4 * dcs.s->m_CurveDivisionCount;
    if (n < 1) {
        return 0;
    }
    try {
        // One point more than the segments, so that the polyline includes both ends of the last
        // segment.
        std::vector<GeomPoint> points(static_cast<std::size_t>(n) + 1);
        if (GeomSampleEllipse(m_X, m_Y, r1, r2, m_Angle, n, points.data()) != 0) {
            return 0;
        }
        return DrawSampledMark(dcs, m_Anchor, points.data(), n + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

ViewMarkEllipseArc::ViewMarkEllipseArc(std::int16_t anchor, const ViewMarkPen& pen, double x,
                                       double y, double radius1, double radius2, double angle,
                                       double start, double end)
    : ViewMarkEllipse(anchor, pen, x, y, radius1, radius2, angle), m_Start(start), m_End(end) {}

int ViewMarkEllipseArc::Draw(int show) {
    MarkContexts dcs;
    if (!SelectMarkPen(dcs, m_Pen, show)) {
        return 0;
    }
    double r1 = m_Radius1;
    double r2 = m_Radius2;
    // The same conversion of pixel radii as for the full ellipse. The angles need none.
    if (m_Anchor == MarkAnchorWorldPixels) {
        r1 = DeviceToWorldLength(*dcs.s, RoundHalfAway(r1));
        r2 = DeviceToWorldLength(*dcs.s, RoundHalfAway(r2));
    }
    const int divisions = dcs.s->m_CurveDivisionCount;
    double sweep = m_End - m_Start;
    // An arc whose start lies above its end passes through angle zero, so one turn is added. From
    // 5.5 to 0.5 the raw difference is -5, and the sweep becomes about 1.283. Only the segment
    // count uses this value; the sampler receives the stored angles.
    if (m_Start > m_End) {
        sweep += GeomTwoPi;
    }
    // Scales the quarter-turn division count by the sweep. With 16 divisions, a sweep of 1.283
    // gives 13.07, truncated to 13 segments.
    const double segments = std::trunc(sweep * divisions * GeomTwoOverPi);
    // Written as a negated comparison so that NaN is turned away together with counts that are too
    // large. It must stay ahead of the conversion to int, which is undefined for such values.
    if (!(segments <= kMaxSegments)) {
        return 0;
    }
    // Short arcs still get the segments of a whole quarter turn: the 13 of the example above are
    // raised to 16. A division count below 1 with no segments of its own ends in the check that
    // follows.
    const int n = std::max(static_cast<int>(segments), divisions);
    if (n < 1) {
        return 0;
    }
    try {
        std::vector<GeomPoint> points(static_cast<std::size_t>(n) + 1);
        if (GeomSampleEllipseArc(m_X, m_Y, r1, r2, m_Angle, m_Start, m_End, n, points.data()) !=
            0) {
            return 0;
        }
        return DrawSampledMark(dcs, m_Anchor, points.data(), n + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The face name and text are copied, so the caller's views need not outlive the constructor.
ViewMarkText::ViewMarkText(std::int16_t anchor, std::int16_t color, double x, double y,
                           double height, double width, double angle, std::int16_t position,
                           std::string_view faceName, std::string_view text)
    : ViewMark(anchor), m_Color(color), m_X(x), m_Y(y), m_Height(height), m_Width(width),
      m_Angle(angle), m_Position(position),
      m_FaceName(faceName.size() > MaxFaceNameBytes ? std::string() : std::string(faceName)),
      m_Text(text) {}

int ViewMarkText::Draw(int show) {
    MarkContexts dcs;
    // Text needs no pen, so only the contexts are fetched here. The back buffer is decided later,
    // just before the font is selected.
    if (!GetContexts(dcs)) {
        return 0;
    }
    CDrawSettings& s = *dcs.s;
    std::int32_t px = 0;
    std::int32_t py = 0;
    if (!MapMarkPoint(m_Anchor, m_X, m_Y, px, py)) {
        return 0;
    }
    std::int32_t h = 0;
    std::int32_t w = 0;
    // Only anchor -1 scales the size with the view. Anchor -2 joins the pixel anchors here
    // although its position is in drawing coordinates.
    if (m_Anchor == MarkAnchorWorld) {
        h = WorldToDeviceLength(s, m_Height);
        w = WorldToDeviceLength(s, m_Width * 0.5);
    } else {
        h = RoundHalfAway(m_Height);
        // A GDI font's width is that of a single-byte character, half of the stored full width.
        // Adding 1 before halving rounds an odd width up, so both 15 and 16 give 8.
        w = TruncateToInt32((m_Width + 1) * 0.5);
    }
    gdi::LogFont font;
    font.height = h;
    font.width = w;
    font.escapement = TruncateToInt32(m_Angle * kTenthsPerRadian + 0.5);
    // Orientation follows escapement, so the characters turn together with the line they stand on.
    font.orientation = font.escapement;
    font.weight = gdi::FontValue::WeightThin;
    font.charSet = gdi::FontValue::ShiftJisCharset;
    font.outPrecision = gdi::FontValue::OutTtPrecis;
    font.clipPrecision = gdi::FontValue::ClipStrokePrecis;
    font.quality = gdi::FontValue::DraftQuality;
    font.pitchAndFamily = gdi::FontValue::FamilyRoman | gdi::FontValue::FixedPitch;
    font.faceName = cp932::ToWide(m_FaceName);

    const gdi::ColorRef color =
        show ? ResolveDrawColor(s, m_Color, -1) : s.PaletteColor(s.m_BackColor);
    DecideBack(dcs);
    // Each context's own previous font is kept, since the two may differ, and both are put back at
    // the end.
    const gdi::LogFont previousTarget = dcs.target->SelectFont(font);
    gdi::LogFont previousBack;
    if (dcs.back) {
        previousBack = dcs.back->SelectFont(font);
    }
    dcs.OnBoth([&](gdi::DeviceContext& dc) {
        dc.SetTextColor(color);
        // With a transparent background TextOut paints just the strokes, so erasing also covers
        // only the strokes and not a rectangle around the text.
        dc.SetBkMode(gdi::BkMode::Transparent);
        // Character spacing stays set on a context, and DrawTextString sets it for variable-pitch
        // fonts. Clearing it here keeps that spacing out of the mark.
        dc.SetTextCharacterExtra(0);
    });

    // Length is counted in CP932 bytes: a double-byte character takes two half widths, so w times
    // the byte count is the line's nominal width. The UTF-16 length made further down would give a
    // different result.
    const double bytes = static_cast<double>(m_Text.size());
    const double sn = std::sin(m_Angle);
    const double cs = std::cos(m_Angle);
    double u = 0.0;
    double v = 0.0;
    // Works out the shift from the mark point to the text's start, u upward and v to the right,
    // turned by the text angle. Position 4 at angle 0 with h 20, w 8 and 6 bytes gives u 10 and v
    // -24, which centres the text on the point. Other position codes apply no shift, the same as
    // code 6.
    if (m_Position >= 0 && m_Position <= 8) {
        const double rowFactor = m_Position <= 2 ? 1.0 : (m_Position <= 5 ? 0.5 : 0.0);
        u = h * cs * rowFactor;
        v = -h * sn * rowFactor;
        const int column = m_Position % 3;
        const double columnFactor = column == 1 ? 0.5 : (column == 2 ? 1.0 : 0.0);
        u -= w * bytes * sn * columnFactor;
        v -= w * bytes * cs * columnFactor;
    }
    const std::u16string wide = cp932::ToWide(m_Text);
    const std::int32_t tx = AddClamped(px, RoundHalfAway(v));
    // Subtracts u because it counts upward while device y counts downward.
    const std::int32_t ty = AddClamped(py, -std::int64_t{RoundHalfAway(u)});
    dcs.OnBoth([&](gdi::DeviceContext& dc) { dc.TextOut(tx, ty, wide); });

    dcs.target->SelectFont(previousTarget);
    if (dcs.back) {
        dcs.back->SelectFont(previousBack);
    }
    return 1;
}

ViewMarkPaint::ViewMarkPaint(std::int16_t anchor, gdi::ColorRef color, std::int16_t count,
                             const double* xs, const double* ys)
    : ViewMark(anchor), m_Color(color), m_Count(std::max<std::int16_t>(count, 0)) {
    // Missing arrays count as no points, and the copies below then take empty ranges. This keeps
    // m_Count equal to the length of both vectors, which Draw relies on when it indexes them.
    if (m_Count > 0 && (!xs || !ys)) {
        m_Count = 0;
    }
    m_Xs.assign(xs, xs + m_Count);
    m_Ys.assign(ys, ys + m_Count);
}

int ViewMarkPaint::Draw(int show) {
    // Fewer than three points enclose no area. The mark may still be in the list under its number,
    // but drawing it reports 0.
    if (m_Count < 3) {
        return 0;
    }
    MarkContexts dcs;
    if (!GetContexts(dcs)) {
        return 0;
    }
    CDrawSettings& s = *dcs.s;
    std::vector<gdi::Point> points(static_cast<std::size_t>(m_Count));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // All points are mapped before a brush is selected, so this early return has nothing to
        // put back.
        if (!MapMarkPoint(m_Anchor, m_Xs[i], m_Ys[i], points[i].x, points[i].y)) {
            return 0;
        }
    }
    // The mark's colour is a direct GDI colour value here, not a palette index as in the stroked
    // marks. Only the erasing colour comes from the palette.
    const gdi::Brush brush = gdi::Brush::SolidBrush(show ? m_Color : s.PaletteColor(s.m_BackColor));
    dcs.target->SetRop2(gdi::RasterOp::CopyPen);
    DecideBack(dcs);
    // The region is built in device coordinates, so one region serves both contexts. With winding
    // fill, areas that the outline goes round more than once in the same direction are filled too.
    const gdi::Region region = gdi::Region::FromPolygon(points, gdi::PolyFillMode::Winding);
    const gdi::Brush previousTarget = dcs.target->SelectBrush(brush);
    gdi::Brush previousBack;
    if (dcs.back) {
        dcs.back->SetRop2(gdi::RasterOp::CopyPen);
        previousBack = dcs.back->SelectBrush(brush);
    }
    dcs.OnBoth([&](gdi::DeviceContext& dc) { dc.PaintRgn(region); });
    // The previous brushes go back while the local one still exists, because a GDI brush should
    // not be destroyed while it is selected.
    dcs.target->SelectBrush(previousTarget);
    if (dcs.back) {
        dcs.back->SelectBrush(previousBack);
    }
    return 1;
}

CViewMarks::~CViewMarks() = default;

// Takes ownership and draws the mark at once. The result of Draw is ignored, so a mark added while
// there is no target still gets a number and can appear at a later DrawMarks. The new length of
// the list is also the new mark's 1-based number.
int CViewMarks::Append(std::unique_ptr<ViewMark> mark) {
    m_Marks.push_back(std::move(mark));
    m_Marks.back()->Draw(1);
    return GetCount();
}

// Packs the colour, style and width into a ViewMarkPen and passes the new mark to Append. Running
// out of memory becomes a result of 0 instead of an exception for the caller, and the other Add
// methods do the same.
int CViewMarks::AddMarkLine(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                            std::int16_t penWidth, double x1, double y1, double x2, double y2) {
    try {
        return Append(std::make_unique<ViewMarkLine>(anchor, ViewMarkPen{color, penStyle, penWidth},
                                                     x1, y1, x2, y2));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CViewMarks::AddMarkArc(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                           std::int16_t penWidth, double x, double y, double radius, double start,
                           double end) {
    try {
        return Append(std::make_unique<ViewMarkArc>(anchor, ViewMarkPen{color, penStyle, penWidth},
                                                    x, y, radius, start, end));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CViewMarks::AddMarkCircle(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                              std::int16_t penWidth, double x, double y, double radius) {
    try {
        return Append(std::make_unique<ViewMarkCircle>(
            anchor, ViewMarkPen{color, penStyle, penWidth}, x, y, radius));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CViewMarks::AddMarkEllips(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                              std::int16_t penWidth, double x, double y, double radius1,
                              double radius2, double angle) {
    try {
        return Append(std::make_unique<ViewMarkEllipse>(
            anchor, ViewMarkPen{color, penStyle, penWidth}, x, y, radius1, radius2, angle));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The mark reuses the ellipse's fields through its base class and adds the two angles, which are
// handed on unchanged. An end below the start is resolved at drawing time.
int CViewMarks::AddMarkEllipsArc(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                                 std::int16_t penWidth, double x, double y, double radius1,
                                 double radius2, double angle, double start, double end) {
    try {
        return Append(
            std::make_unique<ViewMarkEllipseArc>(anchor, ViewMarkPen{color, penStyle, penWidth}, x,
                                                 y, radius1, radius2, angle, start, end));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CViewMarks::AddMarkText(std::int16_t anchor, std::int16_t color, double x, double y,
                            double height, double width, double angle, std::int16_t position,
                            std::string_view faceName, std::string_view text) {
    try {
        return Append(std::make_unique<ViewMarkText>(anchor, color, x, y, height, width, angle,
                                                     position, faceName, text));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The points are copied into the mark, so the caller may release its arrays after the call.
int CViewMarks::AddMarkPaint(std::int16_t anchor, gdi::ColorRef color, std::int16_t count,
                             const double* xs, const double* ys) {
    try {
        return Append(std::make_unique<ViewMarkPaint>(anchor, color, count, xs, ys));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CViewMarks::MarkRemove(int number) {
    if (number < 1 || number > GetCount()) {
        return 0;
    }
    // Moving the pointer out leaves a null in its place and does not shorten the list. After
    // removing mark 2 of 3, mark 3 keeps its number and the next one added becomes 4.
    std::unique_ptr<ViewMark> mark = std::move(m_Marks[static_cast<std::size_t>(number - 1)]);
    if (mark) {
        // Erasing paints the background colour, so it also cuts into other marks that cross this
        // one until they are drawn again. The mark is deleted when the function returns.
        mark->Draw(0);
    }
    return 1;
}

int CViewMarks::MarkClear() {
    for (const auto& mark : m_Marks) {
        // Places emptied by MarkRemove hold null and must be passed over here and in DrawMarks.
        if (mark) {
            mark->Draw(0);
        }
    }
    // Emptying the list also restarts the numbering, so the next mark added becomes number 1.
    m_Marks.clear();
    return 1;
}

int CViewMarks::DrawMarks() {
    for (const auto& mark : m_Marks) {
        if (mark) {
            mark->Draw(1);
        }
    }
    return 1;
}
