// The drawing primitives: culling against the view, cutting segments to it, sampling curves
// into chords, and handing every visible piece to the dash stepper so that patterns run on
// along a path; solid circles and arcs that fit the device's 16-bit figures go to the device.
#include "draw/DrawPrimitives.h"

#include "geometry/GeomTolerance.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/LineType.h"
#include "draw/LineTypeStepper.h"
#include "draw/ViewTransform.h"

#include "geometry/GeomCurves.h"
#include "geometry/GeomPrimitives.h"
#include "geometry/GeomSelection.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr double kTenthsOfDegreePerRadian = 572.9577951308232;
constexpr double kRadiansPerTenthOfDegree = 0.0017453292519943296;
// The device's ellipse and arc take 16-bit coordinates.
constexpr std::int32_t kDeviceFigureMin = -32768;
constexpr std::int32_t kDeviceFigureMax = 32767;
// Radial points of a device arc lie this many pixels from the centre.
constexpr double kRadialDistance = 1000.0;

CDrawSettings& State() {
    return *CurrentDrawSettings;
}

bool HasTarget() {
    return CurrentDrawSettings && CurrentDrawSettings->m_TargetDC;
}

// Chords per quarter turn of a curve; at least 1 so that a stray setting never asks a
// sampler for nothing.
int CurveDivisions() {
    return std::max<int>(1, State().m_CurveDivisionCount);
}

// True when the box lies wholly left, right, below or above the view.
bool IsCulled(double xmin, double ymin, double xmax, double ymax) {
    const auto& v = State().m_ViewArea;
    return xmax < v[0] || xmin > v[2] || ymax < v[1] || ymin > v[3];
}

// The pattern starts afresh.
void ResetDash() {
    State().m_DashIndex = 0;
    State().m_DashPhase = 0.0;
}

std::int32_t RoundHalfAway(double d) {
    return TruncateToInt32(d >= 0.0 ? d + 0.5 : d - 0.5);
}

// ---- The dash stepper's entry points, as the primitives use them ----

// The line type to draw a segment of `length` with; it may choose solid (0).
int FitPhase(int lineType, double factor, double length) {
    return FitDashPhase(State(), lineType, factor, length);
}

// Moves a fitted phase on by the length the view cut off before the visible start.
void AdvancePhase(int lineType, double factor, double xs, double ys, double xc, double yc) {
    AdvanceDashPhase(State(), lineType, factor, xs, ys, xc, yc);
}

// Steps one piece of a path through the line type; -1 for a piece without length.
int StepPiece(int continuePath, int lastPiece, int lineType, double factor,
              const ClippedSegment& seg, const GeomPoint* previous, const GeomPoint* next) {
    return DrawDashedPath(State(), continuePath, lastPiece, lineType, factor, seg.x1, seg.y1,
                          seg.x2, seg.y2, previous, next);
}

// ---- Sampled curves ----

// Room for n + 1 sample points: in local storage for short arcs, else on the heap.
class SampleBuffer {
public:
    static constexpr int LocalPoints = 101;

    // False when the heap cannot provide the room.
    bool Reserve(int segments) {
        const auto count = static_cast<std::size_t>(segments) + 1;
        if (count <= m_local.size()) {
            m_data = m_local.data();
            return true;
        }
        try {
            m_heap.resize(count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_data = m_heap.data();
        return true;
    }
    GeomPoint* Data() { return m_data; }

private:
    std::array<GeomPoint, LocalPoints> m_local{};
    std::vector<GeomPoint> m_heap;
    GeomPoint* m_data = m_local.data();
};

// One path drawn chord by chord: each chord is cut to the view and its visible part handed to
// the stepper, the first with Continue 0 and every later one with 1 so that the phase runs on.
class Chain {
public:
    Chain(int lineType, double factor) : m_lineType(lineType), m_factor(factor) {}

    void Segment(const GeomPoint& a, const GeomPoint& b, int lastPiece) {
        const auto& v = State().m_ViewArea;
        ClippedSegment seg;
        if (ClipSegmentToView(a.x, a.y, b.x, b.y, seg, v[0], v[1], v[2], v[3]) == ClipOutside) {
            return;
        }
        m_result |=
            StepPiece(m_started ? 1 : 0, lastPiece, m_lineType, m_factor, seg, nullptr, nullptr);
        m_started = true;
    }
    // The n segments through n + 1 points; `lastPiece` marks the last of them.
    void Points(const GeomPoint* pts, int n, int lastPiece) {
        for (int i = 0; i < n; ++i) {
            Segment(pts[i], pts[i + 1], i == n - 1 ? lastPiece : 0);
        }
    }
    int Result() const { return m_result; }

private:
    int m_lineType;
    double m_factor;
    bool m_started = false;
    int m_result = 0;
};

// The device box of the circle (cx, cy, r) when all of it lies within the 16-bit range of the
// device's figures: left, top, right, bottom with right and bottom inclusive.
std::optional<gdi::Rect> DeviceFigureBox(double cx, double cy, double r) {
    const CDrawSettings& s = State();
    gdi::Rect box;
    if (!WorldToDevice(s, cx - r, cy + r, box.left, box.top) ||
        !WorldToDevice(s, cx + r, cy - r, box.right, box.bottom)) {
        return std::nullopt;
    }
    if (box.left < kDeviceFigureMin || box.top < kDeviceFigureMin || box.right > kDeviceFigureMax ||
        box.bottom > kDeviceFigureMax) {
        return std::nullopt;
    }
    return box;
}

// The device points 1000 pixels from the device centre of (cx, cy) toward the two angles.
bool RadialPoints(double cx, double cy, double start, double end, gdi::Point& a, gdi::Point& b) {
    gdi::Point c;
    if (!WorldToDevice(State(), cx, cy, c.x, c.y)) {
        return false;
    }
    a = {RoundHalfAway(c.x + std::cos(start) * kRadialDistance),
         RoundHalfAway(c.y - std::sin(start) * kRadialDistance)};
    b = {RoundHalfAway(c.x + std::cos(end) * kRadialDistance),
         RoundHalfAway(c.y - std::sin(end) * kRadialDistance)};
    return true;
}

// The device arc of a box between two radial points: on the back buffer first when mirrored,
// then on the target, whose result counts.
bool DeviceArc(const gdi::Rect& box, const gdi::Point& a, const gdi::Point& b) {
    const DrawTargets targets = CurrentDrawTargets();
    if (targets.m_Back) {
        targets.m_Back->Arc(box.left, box.top, box.right + 1, box.bottom + 1, a.x, a.y, b.x, b.y);
    }
    return targets.m_Target->Arc(box.left, box.top, box.right + 1, box.bottom + 1, a.x, a.y, b.x,
                                 b.y);
}

// The offsets (in tenths of a pitch unit) of a line type whose figures are only straight lines
// along the path over each whole pitch: such a pattern draws parallel lines, which an arc shows
// as concentric arcs. Empty for any other line type.
std::vector<int> ParallelLineOffsets(const LineTypeDef& def) {
    std::vector<int> offsets;
    const int pitches = std::clamp<int>(def.m_PitchCount, 0, LineTypeDef::MaxPitches);
    if (pitches < 2) {
        return offsets;
    }
    for (int k = 0; k < pitches; ++k) {
        const int pitch = def.m_Pitch[static_cast<std::size_t>(k)];
        if (pitch == 0) {
            continue;
        }
        const FigureList& list = def.m_Figures[static_cast<std::size_t>(k)];
        const int count = std::clamp<int>(list.m_Count, 0, FigureList::MaxFigures);
        if (count == 0) {
            return {};
        }
        for (int f = 0; f < count; ++f) {
            const LineTypeFigure& fig = list.m_Figures[static_cast<std::size_t>(f)];
            const auto& p = fig.m_Params;
            if (fig.m_FigureKind != 2 || p[0] != 0 || p[2] != 10 * std::abs(pitch) ||
                p[1] != p[3]) {
                return {};
            }
            const bool known = std::find(offsets.begin(), offsets.end(), p[1]) != offsets.end();
            if (k == 0 && !known) {
                offsets.push_back(p[1]);
            } else if (k != 0 && !known) {
                return {};
            }
        }
    }
    return offsets;
}

// Draws the parallel lines of such a line type on an arc as device arcs between the arc's
// radial points, in the figure pen when the line type has a figure colour of its own.
void DrawOffsetArcs(int lineType, double factor, double cx, double cy, double r, double start,
                    double end) {
    CDrawSettings& s = State();
    const LineTypeDef* def = s.LineTypeAt(lineType);
    if (!def) {
        return;
    }
    const std::vector<int> offsets = ParallelLineOffsets(*def);
    gdi::Point a;
    gdi::Point b;
    if (offsets.empty() || !RadialPoints(cx, cy, start, end, a, b)) {
        return;
    }
    const DrawTargets targets = CurrentDrawTargets();
    const bool figurePen = def->m_FigureColor >= 0 && def->m_FigurePen.has_value();
    gdi::Pen previousTarget;
    gdi::Pen previousBack;
    if (figurePen) {
        previousTarget = targets.m_Target->SelectPen(*def->m_FigurePen);
        if (targets.m_Back) {
            previousBack = targets.m_Back->SelectPen(*def->m_FigurePen);
        }
    }
    for (const int y : offsets) {
        const double radius = r + y * s.m_LineTypeUnit * 0.1 / s.m_Scale * factor;
        if (!(radius > 0.0)) {
            continue;
        }
        if (const auto box = DeviceFigureBox(cx, cy, radius)) {
            DeviceArc(*box, a, b);
        }
    }
    if (figurePen) {
        targets.m_Target->SelectPen(previousTarget);
        if (targets.m_Back) {
            targets.m_Back->SelectPen(previousBack);
        }
    }
}

// Selects the null brush into the target and the mirrored back buffer.
void SelectNullBrush() {
    DrawOnTargets([](gdi::DeviceContext& dc) {
        dc.SelectBrush(gdi::Brush::NullBrush());
        return true;
    });
}

// A straight edge with its own fitted pattern, not cut to the view.
int DrawFittedEdge(int lineType, double factor, double x1, double y1, double x2, double y2) {
    ResetDash();
    const int fitted = FitPhase(lineType, factor, GeomDistance2P(x1, y1, x2, y2));
    return StepPiece(0, 1, fitted, factor, ClippedSegment{x1, y1, x2, y2}, nullptr, nullptr);
}

bool SamePoint(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) + std::fabs(y1 - y2) < GeomEpsilon;
}

} // namespace

// ---- Services of the draw modes and the view mapping on the current state ----

gdi::ColorRef ResolveDrawColor(int colorNumber, std::int32_t colorOverride) {
    return CurrentDrawSettings ? ResolveDrawColor(State(), colorNumber, colorOverride) : 0;
}

int SelectDrawPen(int mode, int colorNumber, std::int32_t colorOverride, int widthNumber,
                  int widthOverride) {
    return CurrentDrawSettings ? SelectDrawPen(State(), mode, colorNumber, colorOverride,
                                               widthNumber, widthOverride)
                               : 1;
}

int ResolveLineType(int mode, int lineType, int lineTypeOverride) {
    if (!CurrentDrawSettings) {
        return lineTypeOverride != NoOverride ? lineTypeOverride : lineType;
    }
    return ResolveLineType(State(), mode, lineType, lineTypeOverride);
}

int SelectFigurePen(int mode, int lineType, std::int32_t colorOverride, int widthNumber,
                    int widthOverride) {
    return CurrentDrawSettings
               ? SelectFigurePen(State(), mode, lineType, colorOverride, widthNumber, widthOverride)
               : 1;
}

bool IsBackBufferDraw() {
    return CurrentDrawSettings && IsBackBufferDraw(State());
}

int WorldToDevice(double x, double y, std::int32_t* dx, std::int32_t* dy) {
    if (!CurrentDrawSettings || !dx || !dy) {
        return 0;
    }
    return WorldToDevice(State(), x, y, *dx, *dy);
}

int WorldToDeviceLength(double length) {
    return CurrentDrawSettings ? WorldToDeviceLength(State(), length) : 0;
}

double DeviceToWorldLength(double pixels) {
    return CurrentDrawSettings ? DeviceToWorldLength(State(), TruncateToInt32(pixels)) : 0.0;
}

// ---- Clipping ----

int ClipSegmentToView(double x1, double y1, double x2, double y2, ClippedSegment& out, double rx1,
                      double ry1, double rx2, double ry2) {
    if ((x1 < rx1 && x2 < rx1) || (x1 > rx2 && x2 > rx2) || (y1 < ry1 && y2 < ry1) ||
        (y1 > ry2 && y2 > ry2)) {
        return ClipOutside;
    }
    out = ClippedSegment{x1, y1, x2, y2};
    int result = ClipWhole;
    // Moves the end (ax, ay) to the vertical edge at x, along the line to (bx, by).
    const auto toX = [](double& ax, double& ay, double bx, double by, double x) {
        ay = ay + (by - ay) * (x - ax) / (bx - ax);
        ax = x;
    };
    const auto toY = [](double& ax, double& ay, double bx, double by, double y) {
        ax = ax + (bx - ax) * (y - ay) / (by - ay);
        ay = y;
    };
    if (std::fabs(out.x1 - out.x2) > GeomEpsilon) {
        const bool firstIsLeft = out.x1 < out.x2;
        double& lx = firstIsLeft ? out.x1 : out.x2;
        double& ly = firstIsLeft ? out.y1 : out.y2;
        double& hx = firstIsLeft ? out.x2 : out.x1;
        double& hy = firstIsLeft ? out.y2 : out.y1;
        if (lx < rx1 && hx > rx1) {
            toX(lx, ly, hx, hy, rx1);
            result = ClipCut;
        }
        if (hx > rx2 && lx < rx2) {
            toX(hx, hy, lx, ly, rx2);
            result = ClipCut;
        }
    }
    if (std::fabs(out.y1 - out.y2) > GeomEpsilon) {
        const bool firstIsLow = out.y1 < out.y2;
        double& lx = firstIsLow ? out.x1 : out.x2;
        double& ly = firstIsLow ? out.y1 : out.y2;
        double& hx = firstIsLow ? out.x2 : out.x1;
        double& hy = firstIsLow ? out.y2 : out.y1;
        if (ly < ry1 && hy > ry1) {
            toY(lx, ly, hx, hy, ry1);
            result = ClipCut;
        }
        if (hy > ry2 && ly < ry2) {
            toY(hx, hy, lx, ly, ry2);
            result = ClipCut;
        }
    }
    const double mx = (out.x1 + out.x2) * 0.5;
    const double my = (out.y1 + out.y2) * 0.5;
    if (mx < rx1 || mx > rx2 || my < ry1 || my > ry2) {
        return ClipOutside;
    }
    return result;
}

// ---- Points, lines and polylines ----

int DrawPointMark(double x, double y) {
    if (!HasTarget()) {
        return 0;
    }
    gdi::Point p;
    if (!WorldToDevice(State(), x, y, p.x, p.y)) {
        return 0;
    }
    SelectNullBrush();
    const int size = State().m_PointSize;
    bool drawn = false;
    int previous = -1;
    for (int i = 1; i <= size; ++i) {
        const int c = (i + 1) / 2;
        if (c == previous) {
            continue;
        }
        previous = c;
        drawn = DrawOnTargets([&](gdi::DeviceContext& dc) {
                    return dc.Ellipse(p.x - c, p.y - c, p.x + c, p.y + c);
                }) ||
                drawn;
    }
    return drawn ? 1 : 0;
}

int DrawLine(int lineType, double lineFactor, double x1, double y1, double x2, double y2) {
    if (!HasTarget()) {
        return 0;
    }
    ResetDash();
    const auto& v = State().m_ViewArea;
    ClippedSegment seg;
    const int clip = ClipSegmentToView(x1, y1, x2, y2, seg, v[0], v[1], v[2], v[3]);
    if (clip == ClipOutside) {
        return 0;
    }
    const int fitted = FitPhase(lineType, lineFactor, GeomDistance2P(x1, y1, x2, y2));
    if (clip == ClipCut && fitted != 0) {
        AdvancePhase(lineType, lineFactor, x1, y1, seg.x1, seg.y1);
    }
    return StepPiece(0, 1, fitted, lineFactor, seg, nullptr, nullptr);
}

int DrawPolyline(int lineType, double lineFactor, int count, const double* xs, const double* ys) {
    if (!HasTarget() || count < 2 || !xs || !ys) {
        return 0;
    }
    CDrawSettings& s = State();
    const auto& v = s.m_ViewArea;
    const LineTypeDef* def = s.LineTypeAt(lineType);
    const double pattern =
        def ? s.m_LineTypeUnit * def->m_PatternLength / s.m_Scale * lineFactor : 0.0;
    bool piecewise = !def || def->m_PitchCount < 2 || LineTypeHasFigures(s, lineType) != 0;
    for (int i = 0; i + 1 < count && !piecewise; ++i) {
        piecewise = GeomDistance2P(xs[i], ys[i], xs[i + 1], ys[i + 1]) > pattern;
    }

    if (!piecewise) {
        ResetDash();
        Chain chain(lineType, lineFactor);
        for (int i = 0; i + 1 < count; ++i) {
            chain.Segment({xs[i], ys[i]}, {xs[i + 1], ys[i + 1]}, 0);
        }
        return chain.Result();
    }

    const bool closed = SamePoint(xs[0], ys[0], xs[count - 1], ys[count - 1]);
    int result = 0;
    for (int i = 0; i + 1 < count; ++i) {
        ClippedSegment seg;
        const int clip =
            ClipSegmentToView(xs[i], ys[i], xs[i + 1], ys[i + 1], seg, v[0], v[1], v[2], v[3]);
        if (clip == ClipOutside) {
            continue;
        }
        ResetDash();
        const int fitted =
            FitPhase(lineType, lineFactor, GeomDistance2P(xs[i], ys[i], xs[i + 1], ys[i + 1]));
        if (clip == ClipCut) {
            AdvancePhase(lineType, lineFactor, xs[i], ys[i], seg.x1, seg.y1);
        }
        std::optional<GeomPoint> previous;
        std::optional<GeomPoint> next;
        if (SamePoint(seg.x1, seg.y1, xs[i], ys[i])) {
            if (i > 0) {
                previous = GeomPoint{xs[i - 1], ys[i - 1]};
            } else if (closed) {
                previous = GeomPoint{xs[count - 2], ys[count - 2]};
            }
        }
        if (SamePoint(seg.x2, seg.y2, xs[i + 1], ys[i + 1])) {
            if (i + 2 < count) {
                next = GeomPoint{xs[i + 2], ys[i + 2]};
            } else if (closed) {
                next = GeomPoint{xs[1], ys[1]};
            }
        }
        result = StepPiece(0, 1, fitted, lineFactor, seg, previous ? &*previous : nullptr,
                           next ? &*next : nullptr);
    }
    return result;
}

int DrawRectangle(int lineType, double lineFactor, double x1, double y1, double x2, double y2) {
    if (!HasTarget()) {
        return 0;
    }
    if (IsCulled(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) {
        return 1;
    }
    SelectNullBrush();
    int result = DrawFittedEdge(lineType, lineFactor, x1, y1, x2, y1);
    result |= DrawFittedEdge(lineType, lineFactor, x2, y1, x2, y2);
    result |= DrawFittedEdge(lineType, lineFactor, x2, y2, x1, y2);
    result |= DrawFittedEdge(lineType, lineFactor, x1, y2, x1, y1);
    return result;
}

// ---- Circles and arcs ----

int DrawCircle(int lineType, double lineFactor, double cx, double cy, double radius) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = radius;
    if (IsCulled(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    if (lineType == 0) {
        if (const auto box = DeviceFigureBox(cx, cy, r)) {
            SelectNullBrush();
            return DrawOnTargets([&](gdi::DeviceContext& dc) {
                return dc.Ellipse(box->left, box->top, box->right + 1, box->bottom + 1);
            })
                       ? 1
                       : 0;
        }
    }
    const auto& v = State().m_ViewArea;
    const GeomPoint quad[4] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    std::array<int, GeomClipMaxPieces> kinds{};
    std::array<GeomArcData, GeomClipMaxPieces> pieces{};
    const int count = GeomClipCircleByQuad(GeomCircleData{cx, cy, r}, quad, GeomClipKeepInside,
                                           kinds.data(), pieces.data());
    int result = 0;
    for (int i = 0; i < count && i < GeomClipMaxPieces; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (kinds[k] == 3) {
            const int n = 4 * CurveDivisions();
            SampleBuffer buffer;
            if (!buffer.Reserve(n) || GeomSampleCircle(cx, cy, r, n, buffer.Data()) != 0) {
                continue;
            }
            ResetDash();
            Chain chain(lineType, lineFactor);
            chain.Points(buffer.Data(), n, 0);
            result |= chain.Result();
        } else if (kinds[k] == 4) {
            result |= DrawArc(lineType, lineFactor, cx, cy, r, pieces[k].start, pieces[k].end);
        }
    }
    return result;
}

namespace {

// The arc from start to end sampled into one chain of the line type.
int SampleArc(int lineType, double lineFactor, double cx, double cy, double r, double start,
              double end) {
    const int divisions = CurveDivisions();
    double sweep = std::fmod(end - start, GeomTwoPi);
    if (start > end) {
        sweep += GeomTwoPi;
    }
    int n = static_cast<int>(divisions * sweep * GeomTwoOverPi);
    if (n < divisions) {
        n = divisions / 2;
    }
    n = std::max(n, 1);
    SampleBuffer buffer;
    if (!buffer.Reserve(n) || GeomSampleArc(cx, cy, r, start, end, n, buffer.Data()) != 0) {
        return 0;
    }
    ResetDash();
    Chain chain(lineType, lineFactor);
    chain.Points(buffer.Data(), n, 1);
    return chain.Result();
}

// An arc much larger than the view, cut by the view as a circle is before it is sampled: its
// few samples spread over the whole arc would draw chords far from where it passes through the
// view. `start` and `end` lie in [0, 2 pi); `sweep` is the arc's, above 0.
int SampleArcInView(int lineType, double lineFactor, double cx, double cy, double r, double start,
                    double sweep) {
    const auto& v = State().m_ViewArea;
    const GeomPoint quad[4] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    std::array<int, GeomClipMaxPieces> kinds{};
    std::array<GeomArcData, GeomClipMaxPieces> pieces{};
    const int count = GeomClipCircleByQuad(GeomCircleData{cx, cy, r}, quad, GeomClipKeepInside,
                                           kinds.data(), pieces.data());
    int result = 0;
    for (int i = 0; i < count && i < GeomClipMaxPieces; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (kinds[k] != 4) {
            // The whole circle lies in the view: the arc as it is.
            return SampleArc(lineType, lineFactor, cx, cy, r, start, start + sweep);
        }
        // The piece as offsets from the arc's start, and once more a turn earlier.
        double from = std::fmod(pieces[k].start - start, GeomTwoPi);
        if (from < 0.0) {
            from += GeomTwoPi;
        }
        double length = std::fmod(pieces[k].end - pieces[k].start, GeomTwoPi);
        if (length <= 0.0) {
            length += GeomTwoPi;
        }
        for (const double shift : {0.0, -GeomTwoPi}) {
            const double lo = std::max(from + shift, 0.0);
            const double hi = std::min(from + shift + length, sweep);
            if (hi > lo) {
                result |= SampleArc(lineType, lineFactor, cx, cy, r, start + lo, start + hi);
            }
        }
    }
    return result;
}

} // namespace

int DrawArc(int lineType, double lineFactor, double cx, double cy, double radius, double start,
            double end) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = radius;
    if (IsCulled(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    const auto& v = State().m_ViewArea;
    int result = 0;
    bool drawn = false;
    const bool small = 4.0 * r <= v[2] - v[0] && 4.0 * r <= v[3] - v[1];
    if (lineType == 0 && small) {
        const auto box = DeviceFigureBox(cx, cy, r);
        gdi::Point a;
        gdi::Point b;
        if (box && RadialPoints(cx, cy, start, end, a, b) && !(a == b)) {
            result = DeviceArc(*box, a, b) ? 1 : 0;
            drawn = true;
        }
    }
    if (!drawn) {
        if (start < 0.0) {
            start += GeomTwoPi;
        }
        if (end < 0.0) {
            end += GeomTwoPi;
        }
        double sweep = std::fmod(end - start, GeomTwoPi);
        if (start > end) {
            sweep += GeomTwoPi;
        }
        // Angles read from a damaged file may be infinite or NaN: such an arc has no sweep.
        if (!std::isfinite(sweep)) {
            return 0;
        }
        result = !small && sweep > 0.0 && start < GeomTwoPi
                     ? SampleArcInView(lineType, lineFactor, cx, cy, r, start, sweep)
                     : SampleArc(lineType, lineFactor, cx, cy, r, start, end);
    }
    DrawOffsetArcs(lineType, lineFactor, cx, cy, r, start, end);
    return result;
}

int DrawArc3P(int lineType, double lineFactor, double x1, double y1, double x2, double y2,
              double x3, double y3) {
    const GeomPoint p1{x1, y1};
    const GeomPoint p2{x2, y2};
    const GeomPoint p3{x3, y3};
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    if (!HasTarget() || !GeomCircle3P(p1, p2, p3, &cx, &cy, &r)) {
        return 0;
    }
    if (IsCulled(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    const double a1 = GeomVectorAngle({x1 - cx, y1 - cy});
    const double a3 = GeomVectorAngle({x3 - cx, y3 - cy});
    const bool counterClockwise = GeomCross({x2 - x1, y2 - y1}, {x3 - x2, y3 - y2}) > 0.0;
    return counterClockwise ? DrawArc(lineType, lineFactor, cx, cy, r, a1, a3)
                            : DrawArc(lineType, lineFactor, cx, cy, r, a3, a1);
}

// ---- Ellipses ----

int DrawEllipse(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                double rotation) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = std::max(std::fabs(r1), std::fabs(r2));
    if (IsCulled(cx - r, cy - r, cx + r, cy + r)) {
        return 0;
    }
    const int n = 4 * CurveDivisions();
    SampleBuffer buffer;
    if (!buffer.Reserve(n) || GeomSampleEllipse(cx, cy, r1, r2, rotation, n, buffer.Data()) != 0) {
        return 0;
    }
    ResetDash();
    Chain chain(lineType, lineFactor);
    chain.Points(buffer.Data(), n, 0);
    return chain.Result();
}

int DrawEllipseArc(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                   double rotation, double start, double end) {
    if (!HasTarget()) {
        return 0;
    }
    const double r = std::max(std::fabs(r1), std::fabs(r2));
    if (IsCulled(cx - r, cy - r, cx + r, cy + r)) {
        return 1;
    }
    // The chord count follows the sweep up to one turn; angles read from a damaged file may be
    // infinite, NaN or far beyond a turn.
    const double sweep =
        std::clamp(start > end ? end - start + GeomTwoPi : end - start, 0.0, GeomTwoPi);
    if (!std::isfinite(sweep)) {
        return 0;
    }
    const int divisions = CurveDivisions();
    const int n = std::max(static_cast<int>(sweep * divisions * GeomTwoOverPi), divisions);
    SampleBuffer buffer;
    if (!buffer.Reserve(n) ||
        GeomSampleEllipseArc(cx, cy, r1, r2, rotation, start, end, n, buffer.Data()) != 0) {
        return 0;
    }
    gdi::Point first;
    if (WorldToDevice(State(), buffer.Data()[0].x, buffer.Data()[0].y, first.x, first.y)) {
        DrawOnTargets([&](gdi::DeviceContext& dc) {
            dc.MoveTo(first.x, first.y);
            return true;
        });
    }
    ResetDash();
    Chain chain(lineType, lineFactor);
    chain.Points(buffer.Data(), n, 1);
    return chain.Result();
}

// ---- Bezier curves and splines ----

int DrawBezier(int lineType, double lineFactor, int closed, int anchorCount,
               const GeomPoint* bezier) {
    if (!HasTarget() || anchorCount < 2 || !bezier) {
        return 0;
    }
    const int n = CurveDivisions();
    SampleBuffer buffer;
    if (!buffer.Reserve(n)) {
        return 0;
    }
    const int spans = closed ? anchorCount : anchorCount - 1;
    ResetDash();
    Chain chain(lineType, lineFactor);
    for (int i = 0; i < spans; ++i) {
        const GeomPoint& a = bezier[i];
        const GeomPoint& b = bezier[(i + 1) % anchorCount];
        const GeomPoint& h1 = bezier[anchorCount + 2 * i];
        const GeomPoint& h2 = bezier[anchorCount + 2 * i + 1];
        if (GeomSampleBezier(a, h1, h2, b, n, buffer.Data()) != 0) {
            continue;
        }
        chain.Points(buffer.Data(), n, !closed && i == spans - 1 ? 1 : 0);
    }
    return chain.Result();
}

int DrawSpline(int lineType, double lineFactor, int closed, int count, const GeomPoint* points) {
    if (!HasTarget() || count < 2 || !points) {
        return 0;
    }
    const int n = CurveDivisions();
    SampleBuffer buffer;
    std::vector<GeomPoint> extended;
    try {
        if (closed) {
            // The last two points, all points, the first two: the closing span then bends like
            // the others.
            extended.reserve(static_cast<std::size_t>(count) + 4);
            extended.push_back(points[(count - 2 + count) % count]);
            extended.push_back(points[count - 1]);
            extended.insert(extended.end(), points, points + count);
            extended.push_back(points[0]);
            extended.push_back(points[1 % count]);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!buffer.Reserve(n)) {
        return 0;
    }
    const GeomPoint* list = closed ? extended.data() : points;
    const int listCount = closed ? count + 4 : count;
    const int first = closed ? 1 : 0;
    const int last = closed ? count : count - 2;
    ResetDash();
    Chain chain(lineType, lineFactor);
    for (int span = first; span <= last; ++span) {
        if (GeomSampleSpline(listCount, list, span, n, buffer.Data()) != 0) {
            continue;
        }
        chain.Points(buffer.Data(), n, span == last ? 1 : 0);
    }
    return chain.Result();
}

int DrawSplineEx(int lineType, double lineFactor, int order, int controlCount, const double* knots,
                 const GeomPoint* controls, const double* weights) {
    if (!HasTarget() || !knots || !controls || !weights || order < 1 || controlCount < order) {
        return 0;
    }
    const int n = CurveDivisions();
    SampleBuffer buffer;
    if (!buffer.Reserve(n)) {
        return 0;
    }
    const int lastSpan = controlCount - order;
    ResetDash();
    Chain chain(lineType, lineFactor);
    for (int span = 0; span <= lastSpan; ++span) {
        if (GeomSampleBSpline(order, controlCount, knots, controls, weights, span, n,
                              buffer.Data()) != 0) {
            continue;
        }
        chain.Points(buffer.Data(), n, span == lastSpan ? 1 : 0);
    }
    return chain.Result();
}

// ---- Texts ----

namespace {

bool IsTextLeadByte(unsigned char c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

} // namespace

int CountTextChars(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++count) {
        if (IsTextLeadByte(static_cast<unsigned char>(text[i]))) {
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
        if (i >= text.size()) {
            return 0;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(c)) {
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
        if (cp932::IsLeadByte(static_cast<unsigned char>(text[i]))) {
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

// ---- Bitmaps ----

namespace {

// A bottom edge within this of horizontal makes a bitmap upright.
constexpr double kUprightTolerance = GeomPointTolerance;
// The reduction factors tried in turn when the turned bitmap's pixels cannot be allocated.
constexpr int kReductionFactors[] = {1, 2, 4, 6};

std::size_t RowOf(const gdi::DibView& info, std::int32_t y) {
    return static_cast<std::size_t>(info.topDown ? y : info.height - 1 - y);
}

bool InsidePicture(const gdi::DibView& info, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < info.width && y < info.height;
}

void SetStretchMode(gdi::DeviceContext& dc, int mode) {
    dc.SetStretchBltMode(mode);
    if (mode == static_cast<int>(gdi::StretchMode::Halftone)) {
        dc.SetBrushOrg({0, 0});
    }
}

// Draws an upright bitmap into the device rectangle of its top-left and bottom-right corners,
// cut to the device with the source cut in proportion. False when a corner leaves the 32-bit
// device range (the caller draws it the general way).
bool DrawUprightBitmap(const GeomPoint* corners, const gdi::DibView& dib,
                       const gdi::DeviceCaps& caps, int& result) {
    const CDrawSettings& s = State();
    gdi::Rect r;
    if (!WorldToDevice(s, corners[0].x, corners[0].y, r.left, r.top) ||
        !WorldToDevice(s, corners[2].x, corners[2].y, r.right, r.bottom)) {
        return false;
    }
    result = 0;
    if (r.right <= r.left || r.bottom <= r.top || r.right <= 0 || r.bottom <= 0 ||
        r.left >= caps.horzRes || r.top >= caps.vertRes) {
        return true;
    }
    const double extentX = static_cast<double>(r.right) - r.left;
    const double extentY = static_cast<double>(r.bottom) - r.top;
    const gdi::Rect cut{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, caps.horzRes),
                        std::min(r.bottom, caps.vertRes)};
    const auto source = [](double size, double extent, double offset) {
        return RoundHalfAway(size / extent * offset);
    };
    const std::int32_t sx = source(dib.width, extentX, cut.left - r.left);
    const std::int32_t sy = source(dib.height, extentY, cut.top - r.top);
    const std::int32_t sw =
        std::max(1, source(dib.width, extentX, static_cast<double>(cut.right) - r.left) - sx);
    const std::int32_t sh =
        std::max(1, source(dib.height, extentY, static_cast<double>(cut.bottom) - r.top) - sy);
    const int mode = s.m_BitmapStretchMode;
    DrawOnTargets([&](gdi::DeviceContext& dc) {
        SetStretchMode(dc, mode);
        return dc.StretchDIBits(cut.left, cut.top, cut.Width(), cut.Height(), sx, sy, sw, sh, dib,
                                gdi::BlitOp::SrcCopy);
    });
    result = 1;
    return true;
}

// The polygon cut to the box (each edge in turn keeps the side of the polygon inside it).
std::vector<GeomPoint> ClipPolygonToBox(std::vector<GeomPoint> poly, double x1, double y1,
                                        double x2, double y2) {
    const auto clip = [&poly](auto inside, auto cross) {
        std::vector<GeomPoint> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const GeomPoint& a = poly[i];
            const GeomPoint& b = poly[(i + 1) % poly.size()];
            const bool ina = inside(a);
            const bool inb = inside(b);
            if (ina) {
                out.push_back(a);
            }
            if (ina != inb) {
                out.push_back(cross(a, b));
            }
        }
        poly = std::move(out);
    };
    const auto atX = [](double x) {
        return [x](const GeomPoint& a, const GeomPoint& b) {
            return GeomPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](const GeomPoint& a, const GeomPoint& b) {
            return GeomPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    clip([x1](const GeomPoint& p) { return p.x >= x1; }, atX(x1));
    clip([x2](const GeomPoint& p) { return p.x <= x2; }, atX(x2));
    clip([y1](const GeomPoint& p) { return p.y >= y1; }, atY(y1));
    clip([y2](const GeomPoint& p) { return p.y <= y2; }, atY(y2));
    return poly;
}

// The pixel index of bitmap coordinate t (0 to 1 across n pixels), held to the bitmap; a value
// that is not a number (a frame too large to invert) takes the first pixel. Clamped before
// the cast, so no out-of-range double is converted.
std::int32_t EdgeClampedIndex(double t, std::int32_t n) {
    const double f = std::floor(t * n);
    if (!(f >= 0.0)) {
        return 0;
    }
    return f < n - 1.0 ? static_cast<std::int32_t>(f) : n - 1;
}

// Draws a turned or mirrored bitmap: every device pixel of the visible part of its frame takes
// the bitmap pixel under its centre, and the result is copied through the outline of the frame.
int DrawTurnedBitmap(const GeomPoint* corners, const gdi::DibView& dib) {
    const CDrawSettings& s = State();
    const gdi::Rect& client = s.m_ClientRect;
    if (client.right <= client.left || client.bottom <= client.top) {
        return 1;
    }
    // The frame cut to the world box of the device rectangle (a pixel wider on every side).
    double wx1 = 0.0;
    double wy1 = 0.0;
    double wx2 = 0.0;
    double wy2 = 0.0;
    DeviceToWorld(s, client.left - 1, client.bottom + 1, wx1, wy1);
    DeviceToWorld(s, client.right + 1, client.top - 1, wx2, wy2);
    const std::vector<GeomPoint> outline =
        ClipPolygonToBox({corners[0], corners[1], corners[2], corners[3]}, wx1, wy1, wx2, wy2);
    std::vector<gdi::Point> devicePoints;
    gdi::Rect box{client.right, client.bottom, client.left, client.top};
    for (const GeomPoint& p : outline) {
        gdi::Point d;
        if (!WorldToDevice(s, p.x, p.y, d.x, d.y)) {
            return 1;
        }
        devicePoints.push_back(d);
        box = {std::min(box.left, d.x), std::min(box.top, d.y), std::max(box.right, d.x + 1),
               std::max(box.bottom, d.y + 1)};
    }
    box = {std::max(box.left, client.left), std::max(box.top, client.top),
           std::min(box.right, client.right), std::min(box.bottom, client.bottom)};
    if (devicePoints.size() < 3 || box.right <= box.left || box.bottom <= box.top) {
        return 1;
    }

    // Bitmap coordinates (u across, v down, 0 to 1) of a world point: the inverse of
    // p = top-left + u (top-right - top-left) + v (bottom-left - top-left).
    const GeomPoint across = GeomSub(corners[3], corners[0]);
    const GeomPoint down = GeomSub(corners[1], corners[0]);
    const double det = GeomCross(across, down);
    if (std::fabs(det) < GeomEpsilon) {
        return 1;
    }
    double ox = 0.0;
    double oy = 0.0;
    DeviceToWorld(s, box.left, box.top, ox, oy);
    const double pixel = DeviceToWorldLength(s, 1);

    for (const int factor : kReductionFactors) {
        const std::int32_t width = (box.Width() + factor - 1) / factor;
        const std::int32_t height = (box.Height() + factor - 1) / factor;
        gdi::DibView turned = dib;
        turned.width = width;
        turned.height = height;
        turned.topDown = true;
        turned.stride = ((static_cast<std::size_t>(width) * dib.bitCount + 31) / 32) * 4;
        std::vector<std::uint8_t> bits;
        try {
            bits.assign(turned.stride * static_cast<std::size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            continue;
        }
        turned.bits = bits;
        for (std::int32_t j = 0; j < height; ++j) {
            for (std::int32_t i = 0; i < width; ++i) {
                const GeomPoint d{ox + (i + 0.5) * factor * pixel - corners[0].x,
                                  oy - (j + 0.5) * factor * pixel - corners[0].y};
                const double u = GeomCross(d, down) / det;
                const double v = GeomCross(across, d) / det;
                // Pixels at the outline's edge may fall a hair outside: they take the edge pixel.
                const std::int32_t sx = EdgeClampedIndex(u, dib.width);
                const std::int32_t sy = EdgeClampedIndex(v, dib.height);
                CopyDibPixel(turned, bits, i, j, dib, sx, sy);
            }
        }
        const gdi::Region region =
            gdi::Region::FromPolygon(devicePoints, gdi::PolyFillMode::Winding);
        const int mode = s.m_BitmapStretchMode;
        DrawOnTargets([&](gdi::DeviceContext& dc) {
            SetStretchMode(dc, mode);
            dc.SelectClipRgn(&region);
            const bool drawn = dc.StretchDIBits(box.left, box.top, box.Width(), box.Height(), 0, 0,
                                                width, height, turned, gdi::BlitOp::SrcCopy);
            dc.SelectClipRgn(nullptr);
            return drawn;
        });
        return 1;
    }
    return 1;
}

} // namespace

int CopyDibPixel(const gdi::DibView& destInfo, std::span<std::uint8_t> destBits, std::int32_t x,
                 std::int32_t y, const gdi::DibView& source, std::int32_t sx, std::int32_t sy) {
    if (!InsidePicture(destInfo, x, y) || !InsidePicture(source, sx, sy) ||
        destBits.size() < destInfo.stride * static_cast<std::size_t>(destInfo.height) ||
        source.bits.size() < source.stride * static_cast<std::size_t>(source.height)) {
        return 0;
    }
    const std::size_t depth = source.bitCount;
    const std::size_t from = static_cast<std::size_t>(sx) * depth;
    const std::size_t to = static_cast<std::size_t>(x) * destInfo.bitCount;
    if (to + depth > destInfo.stride * 8 || from + depth > source.stride * 8) {
        return 0;
    }
    const std::uint8_t* src = source.bits.data() + RowOf(source, sy) * source.stride;
    std::uint8_t* dst = destBits.data() + RowOf(destInfo, y) * destInfo.stride;
    if (from % 8 == 0 && to % 8 == 0 && destInfo.bitCount % 8 == 0 && depth % 8 == 0) {
        std::copy_n(src + from / 8, depth / 8, dst + to / 8);
        return 1;
    }
    for (std::size_t b = 0; b < depth; ++b) {
        const std::size_t sb = from + b;
        const std::size_t db = to + b;
        const auto mask = static_cast<std::uint8_t>(0x80u >> (db % 8));
        if ((src[sb / 8] >> (7 - sb % 8)) & 1u) {
            dst[db / 8] = static_cast<std::uint8_t>(dst[db / 8] | mask);
        } else {
            dst[db / 8] = static_cast<std::uint8_t>(dst[db / 8] & ~mask);
        }
    }
    return 1;
}

int DrawBitmapBits(const GeomPoint* corners, std::size_t bitsOffset,
                   std::span<const std::uint8_t> bytes) {
    if (!HasTarget() || !corners) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            return 0; // a frame from a damaged record: nothing can be mapped onto it
        }
    }
    const gdi::DeviceCaps caps = State().m_TargetDC->GetDeviceCaps();
    if (!caps.canStretchDib) {
        return 1;
    }
    gdi::DibView dib;
    if (!gdi::ParseDib(bytes, bitsOffset, dib)) {
        return 0;
    }
    const GeomPoint& topLeft = corners[0];
    const GeomPoint& bottomLeft = corners[1];
    const GeomPoint& bottomRight = corners[2];
    // A frame mirrored left to right has a horizontal bottom edge too; it is drawn turned.
    const bool upright = std::fabs(bottomLeft.y - bottomRight.y) <= kUprightTolerance &&
                         topLeft.y > bottomLeft.y && bottomRight.x > bottomLeft.x;
    int result = 0;
    if (upright && DrawUprightBitmap(corners, dib, caps, result)) {
        return result;
    }
    double xmin = corners[0].x;
    double xmax = corners[0].x;
    double ymin = corners[0].y;
    double ymax = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, corners[i].x);
        xmax = std::max(xmax, corners[i].x);
        ymin = std::min(ymin, corners[i].y);
        ymax = std::max(ymax, corners[i].y);
    }
    if (IsCulled(xmin, ymin, xmax, ymax)) {
        return 1;
    }
    return DrawTurnedBitmap(corners, dib);
}
