// The pattern walk, the placement of figures in their pitch frames, the mitring of offset lines
// at corners, and the screen form that draws it all on the target and the back buffer.
#include "draw/LineTypeStepper.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/LineType.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

bool SamePoint(GeomPoint a, GeomPoint b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) < DashLengthEpsilon;
}

// The world lengths of a pattern's pitches for one scaling. Each costs a division, and the
// stepper asks for them at every pitch of every segment, while the segments of one element, and
// often many elements in a row, share the line type and scaling; so the last table is kept.
struct PitchTable {
    LineTypeScaling scaling{0.0, 0.0, 0.0};
    int count = 0;
    std::array<std::int16_t, LineTypeDef::MaxPitches> pitches{};
    std::array<double, LineTypeDef::MaxPitches> signedLength{}; // SignedPitch of each
    double pattern = 0.0; // the sum of PitchLength in order, as CanStepPattern takes it
};

const PitchTable& PitchTableOf(const LineTypeDef& def, const LineTypeScaling& scaling) {
    thread_local PitchTable table;
    thread_local bool filled = false;
    const int count = PitchCountOf(def);
    if (filled && table.count == count && table.scaling == scaling &&
        std::equal(def.m_Pitch.begin(), def.m_Pitch.begin() + count, table.pitches.begin())) {
        return table;
    }
    table.scaling = scaling;
    table.count = count;
    table.pattern = 0.0;
    for (int i = 0; i < count; ++i) {
        const int pitch = def.m_Pitch[i];
        table.pitches[i] = def.m_Pitch[i];
        table.signedLength[i] = scaling.SignedPitch(pitch);
        table.pattern += scaling.PitchLength(pitch);
    }
    filled = true;
    return table;
}

// An angle brought into [0, 2pi).
double NormalAngle(double a) {
    const double r = a - GeomTwoPi * std::floor(a / GeomTwoPi);
    return r >= GeomTwoPi ? 0.0 : r;
}

// The part of a pitch's local x axis a piece shows: all of it (the pitch began on the piece),
// x >= 0 after the shift (the pitch began before the piece), or x <= the piece's length (the
// pitch runs on past the piece).
struct FigureWindow {
    enum Kind { Whole, AtLeast, AtMost };
    Kind kind = Whole;
    double bound = 0.0;
    double shift = 0.0; // subtracted from every local x

    bool Inside(double x) const {
        return kind == Whole || (kind == AtLeast ? x >= bound : x <= bound);
    }
    // The circle of centre x and radius r lies wholly on the shown side.
    bool HoldsCircle(double cx, double r) const {
        return kind == Whole || (kind == AtLeast ? cx - r >= bound : cx + r <= bound);
    }
    bool MissesCircle(double cx, double r) const {
        return kind != Whole && (kind == AtLeast ? cx + r <= bound : cx - r >= bound);
    }
};

// The local frame of a pitch: origin on the path, x along it, y to its left.
struct PitchFrame {
    GeomPoint origin;
    GeomPoint u;
    GeomPoint ToWorld(double x, double y) const {
        return {origin.x + x * u.x - y * u.y, origin.y + x * u.y + y * u.x};
    }
};

FigureWindow WindowOf(const LineTypeDef& def, const LineTypeScaling& scaling,
                      const PitchPiece& piece) {
    FigureWindow window;
    if (piece.m_StartFlag) {
        return window;
    }
    const double shown = std::fabs(piece.m_Length);
    if (piece.m_PitchCarried) {
        window.kind = FigureWindow::AtLeast;
        window.shift = scaling.PitchLength(def.m_Pitch[piece.m_Pitch]) - shown;
        window.bound = 0.0;
    } else {
        window.kind = FigureWindow::AtMost;
        window.bound = shown;
    }
    return window;
}

void PlaceLine(const LineTypeFigure& figure, const LineTypeScaling& scaling,
               const FigureWindow& window, const PitchFrame& frame, const PitchPiece& piece,
               int startJoin, int endJoin, const PathNeighbours& neighbours, FigureSink& sink) {
    double x1 = scaling.FigureValue(figure.m_Params[0]) - window.shift;
    double y1 = scaling.FigureValue(figure.m_Params[1]);
    double x2 = scaling.FigureValue(figure.m_Params[2]) - window.shift;
    double y2 = scaling.FigureValue(figure.m_Params[3]);
    const bool in1 = window.Inside(x1);
    const bool in2 = window.Inside(x2);
    if (!in1 && !in2) {
        return;
    }
    if (!in1) {
        y1 = y1 + (window.bound - x1) * (y2 - y1) / (x2 - x1);
        x1 = window.bound;
    } else if (!in2) {
        y2 = y2 + (window.bound - x2) * (y1 - y2) / (x1 - x2);
        x2 = window.bound;
    }
    const GeomPoint a = frame.ToWorld(x1, y1);
    const GeomPoint b = frame.ToWorld(x2, y2);
    GeomSegmentData line{a.x, a.y, b.x, b.y};
    if (figure.m_Params[1] == figure.m_Params[3] &&
        !ClipFigureLineAtJoins(piece.m_Segment, startJoin, neighbours.m_Previous, endJoin,
                               neighbours.m_Next, line)) {
        return;
    }
    sink.OnFigureLine({line.x1, line.y1}, {line.x2, line.y2});
}

// The two points where the window's boundary crosses the circle, lower local y first.
std::array<GeomPoint, 2> BoundaryCrossings(const FigureWindow& window, double cx, double cy,
                                           double r) {
    const double d = window.bound - cx;
    const double h = std::sqrt(std::max(0.0, r * r - d * d));
    return {GeomPoint{window.bound, cy - h}, GeomPoint{window.bound, cy + h}};
}

void PlaceCircle(const LineTypeFigure& figure, const LineTypeScaling& scaling,
                 const FigureWindow& window, const PitchFrame& frame, FigureSink& sink) {
    const double cx = scaling.FigureValue(figure.m_Params[0]) - window.shift;
    const double cy = scaling.FigureValue(figure.m_Params[1]);
    const double r = std::fabs(scaling.FigureValue(figure.m_Params[2]));
    const GeomPoint centre = frame.ToWorld(cx, cy);
    if (window.HoldsCircle(cx, r)) {
        sink.OnFigureCircle(centre, r);
        return;
    }
    if (window.MissesCircle(cx, r)) {
        return;
    }
    // Counter-clockwise, the shown side runs from the lower crossing to the upper one when it
    // lies beyond the boundary, and from the upper to the lower when it lies before it.
    const auto crossing = BoundaryCrossings(window, cx, cy, r);
    const GeomPoint low = frame.ToWorld(crossing[0].x, crossing[0].y);
    const GeomPoint high = frame.ToWorld(crossing[1].x, crossing[1].y);
    if (window.kind == FigureWindow::AtLeast) {
        sink.OnFigureArc(centre, r, low, high, true);
    } else {
        sink.OnFigureArc(centre, r, high, low, true);
    }
}

void PlaceArc(const LineTypeFigure& figure, const LineTypeScaling& scaling,
              const FigureWindow& window, const PitchFrame& frame, FigureSink& sink) {
    const double cx = scaling.FigureValue(figure.m_Params[0]) - window.shift;
    const double cy = scaling.FigureValue(figure.m_Params[1]);
    const double r = std::fabs(scaling.FigureValue(figure.m_Params[2]));
    const double start = FigureAngle(figure.m_Params[3]);
    const double end = FigureAngle(figure.m_Params[4]);
    const GeomPoint s{cx + r * std::cos(start), cy + r * std::sin(start)};
    const GeomPoint e{cx + r * std::cos(end), cy + r * std::sin(end)};
    const GeomPoint centre = frame.ToWorld(cx, cy);
    const GeomPoint ws = frame.ToWorld(s.x, s.y);
    const GeomPoint we = frame.ToWorld(e.x, e.y);
    if (window.HoldsCircle(cx, r)) {
        sink.OnFigureArc(centre, r, ws, we, false);
        return;
    }
    const bool startIn = window.Inside(s.x);
    const bool endIn = window.Inside(e.x);
    if (window.MissesCircle(cx, r) || (!startIn && !endIn)) {
        return;
    }
    // The boundary crossings that lie on the arc, in the arc's own order.
    double sweep = NormalAngle(end - start);
    if (sweep == 0.0) {
        sweep = GeomTwoPi; // equal angles draw the whole circle
    }
    struct OnArc {
        double offset;
        GeomPoint world;
    };
    OnArc hits[2];
    int count = 0;
    for (const GeomPoint& q : BoundaryCrossings(window, cx, cy, r)) {
        const double offset = NormalAngle(std::atan2(q.y - cy, q.x - cx) - start);
        if (offset > 0.0 && offset < sweep) {
            hits[count++] = {offset, frame.ToWorld(q.x, q.y)};
        }
    }
    if (count == 2 && hits[1].offset < hits[0].offset) {
        std::swap(hits[0], hits[1]);
    }
    if (startIn && endIn) {
        if (count == 2) {
            sink.OnFigureArc(centre, r, ws, hits[0].world, true);
            sink.OnFigureArc(centre, r, hits[1].world, we, true);
        } else {
            sink.OnFigureArc(centre, r, ws, we, false);
        }
    } else if (count > 0) {
        if (startIn) {
            sink.OnFigureArc(centre, r, ws, hits[0].world, true);
        } else {
            sink.OnFigureArc(centre, r, hits[count - 1].world, we, true);
        }
    }
}

// A line between two world points as a two-point polyline on the target and, when `back`, the
// back buffer; nothing when the points do not convert or fall on one device point. 1 when the
// target drew it.
int DrawDeviceLine(CDrawSettings& s, GeomPoint a, GeomPoint b, bool back) {
    std::array<gdi::Point, 2> points;
    if (!WorldToDevice(s, a.x, a.y, points[0].x, points[0].y) ||
        !WorldToDevice(s, b.x, b.y, points[1].x, points[1].y) || points[0] == points[1]) {
        return 0;
    }
    const int drawn = s.m_TargetDC->Polyline(points) ? 1 : 0;
    if (back) {
        s.m_BackDC->Polyline(points);
    }
    return drawn;
}

// Figures on the target and the back buffer. Circles and arcs whose device box leaves the
// 16-bit range are left out.
class DeviceFigureSink : public FigureSink {
public:
    DeviceFigureSink(CDrawSettings& s, bool back) : m_s(s), m_back(back) {}

    void OnFigureLine(GeomPoint from, GeomPoint to) override {
        DrawDeviceLine(m_s, from, to, m_back);
    }

    void OnFigureCircle(GeomPoint centre, double radius) override {
        gdi::Rect box;
        if (!DeviceBox(centre, radius, box)) {
            return;
        }
        for (gdi::DeviceContext* dc : Contexts()) {
            if (!dc) {
                continue;
            }
            const gdi::Brush previous = dc->SelectBrush(gdi::Brush::NullBrush());
            dc->Ellipse(box.left, box.top, box.right + 1, box.bottom + 1);
            dc->SelectBrush(previous);
        }
    }

    void OnFigureArc(GeomPoint centre, double radius, GeomPoint from, GeomPoint to,
                     bool windowed) override {
        gdi::Rect box;
        gdi::Point start;
        gdi::Point end;
        if (!DeviceBox(centre, radius, box) ||
            !WorldToDevice(m_s, from.x, from.y, start.x, start.y) ||
            !WorldToDevice(m_s, to.x, to.y, end.x, end.y) || (windowed && start == end)) {
            return;
        }
        for (gdi::DeviceContext* dc : Contexts()) {
            if (!dc) {
                continue;
            }
            dc->Arc(box.left, box.top, box.right + 1, box.bottom + 1, start.x, start.y, end.x,
                    end.y);
        }
    }

private:
    bool DeviceBox(GeomPoint centre, double radius, gdi::Rect& box) const {
        if (!WorldToDevice(m_s, centre.x - radius, centre.y + radius, box.left, box.top) ||
            !WorldToDevice(m_s, centre.x + radius, centre.y - radius, box.right, box.bottom)) {
            return false;
        }
        return box.left >= -32768 && box.top >= -32768 && box.right <= 32767 && box.bottom <= 32767;
    }

    // The target, then the back buffer when drawing goes there too (else null).
    std::array<gdi::DeviceContext*, 2> Contexts() const {
        return {m_s.m_TargetDC, m_back ? m_s.m_BackDC : nullptr};
    }

    CDrawSettings& m_s;
    bool m_back;
};

// The screen form of the walk: figures through DrawLineTypeFigures, dashes as lines. The dashes
// go to the device in batches of separate segments: a dashed line type at a small scale gives
// many short dashes per segment, and one device call per dash would cost more than the pixels.
// A batch is sent before any figure is drawn, so everything reaches the device in path order.
class ScreenStepSink : public DashStepSink {
public:
    ScreenStepSink(CDrawSettings& s, int continuePath, int lastPiece, int lineType,
                   const LineTypeScaling& scaling, const PathNeighbours& neighbours, bool back)
        : m_s(s), m_continue(continuePath), m_last(lastPiece), m_lineType(lineType),
          m_scaling(scaling), m_neighbours(neighbours), m_back(back), m_map(s) {
        const LineTypeDef* def = s.LineTypeAt(lineType);
        m_figures = def != nullptr && def->HasFigures();
    }

    bool WantsPitchPieces() const override { return m_figures; }
    void OnPitchPiece(const PitchPiece& piece) override {
        if (!m_figures) {
            return;
        }
        Flush();
        DrawLineTypeFigures(m_s, m_continue, m_last, m_lineType, m_scaling, piece, m_neighbours);
    }
    void OnDash(GeomPoint from, GeomPoint to) override {
        gdi::Point a;
        gdi::Point b;
        if (!m_map.Map(from.x, from.y, a.x, a.y) || !m_map.Map(to.x, to.y, b.x, b.y) || a == b) {
            return;
        }
        if (m_count + 2 > m_batch.size()) {
            Flush();
        }
        m_batch[m_count++] = a;
        m_batch[m_count++] = b;
    }
    // Sends the dashes still held; the result of the whole walk.
    int Finish() {
        Flush();
        return m_result;
    }

private:
    void Flush() {
        if (m_count == 0) {
            return;
        }
        const std::span<const gdi::Point> points(m_batch.data(), m_count);
        m_result |= m_s.m_TargetDC->PolySegments(points) ? 1 : 0;
        if (m_back) {
            m_s.m_BackDC->PolySegments(points);
        }
        m_count = 0;
    }

    CDrawSettings& m_s;
    int m_continue;
    int m_last;
    int m_lineType;
    const LineTypeScaling& m_scaling;
    const PathNeighbours& m_neighbours;
    bool m_back;
    DeviceMapping m_map;
    bool m_figures = false;
    int m_result = 0;
    std::array<gdi::Point, 128> m_batch;
    std::size_t m_count = 0;
};

// True when the segment is drawn as one straight line instead of being stepped.
bool DrawsSolid(const CDrawSettings& s, const LineTypeDef& def, const LineTypeScaling& scaling,
                const PitchTable& table, const GeomSegmentData& segment) {
    if (!def.HasFigures()) {
        if (PitchCountOf(def) < 2) {
            return true;
        }
        // The whole pattern spans less than one device unit of the current target.
        const double clientWidth =
            static_cast<double>(s.m_ClientRect.right) - static_cast<double>(s.m_ClientRect.left);
        const double viewWidth = s.m_ViewArea[2] - s.m_ViewArea[0];
        if (viewWidth != 0.0 &&
            scaling.FigureValue(def.m_PatternLength) * clientWidth / viewWidth < 0.1) {
            return true;
        }
    }
    const double length = GeomDistance2P(segment.x1, segment.y1, segment.x2, segment.y2);
    return !CanStepPatternOfLength(table.pattern, length);
}

// StepDashPattern with the pitch lengths at hand.
int StepPattern(CDrawSettings& s, const PitchTable& table, int continuePath, int lastPiece,
                const GeomSegmentData& segment, DashStepSink& sink);

} // namespace

int StepDashPattern(CDrawSettings& s, const LineTypeDef& def, const LineTypeScaling& scaling,
                    int continuePath, int lastPiece, const GeomSegmentData& segment,
                    DashStepSink& sink) {
    return StepPattern(s, PitchTableOf(def, scaling), continuePath, lastPiece, segment, sink);
}

namespace {

int StepPattern(CDrawSettings& s, const PitchTable& table, int continuePath, int lastPiece,
                const GeomSegmentData& segment, DashStepSink& sink) {
    int carried = 1;
    int started = continuePath == 0 && std::fabs(s.m_DashPhase) < DashPhaseEpsilon ? 1 : 0;
    s.m_DashPoint = {segment.x1, segment.y1};
    const double dx = segment.x2 - segment.x1;
    const double dy = segment.y2 - segment.y1;
    const double squared = dx * dx + dy * dy;
    if (squared < DashLengthEpsilon) {
        return -1;
    }
    double left = std::sqrt(squared);
    const GeomPoint u{dx / left, dy / left};
    const int count = table.count;
    if (count == 0) {
        return 0;
    }
    // A copy, so that nothing the sink draws can change the lengths under the walk.
    std::array<double, LineTypeDef::MaxPitches> pitchLength;
    std::copy_n(table.signedLength.begin(), count, pitchLength.begin());
    if (s.m_DashIndex < 0 || s.m_DashIndex >= count) {
        s.m_DashIndex = 0;
    }
    auto steppedPitch = [&s, count] { return s.m_DashIndex == 0 ? count - 1 : s.m_DashIndex - 1; };
    const bool pieces = sink.WantsPitchPieces();
    // Pitches loaded in a row without any length: a whole round of them means the pattern
    // cannot move on, whatever the caller checked.
    int emptyLoads = 0;
    for (;;) {
        if (std::fabs(s.m_DashPhase) < DashPhaseEpsilon) {
            s.m_DashPhase = pitchLength[s.m_DashIndex];
            s.m_DashIndex =
                static_cast<std::int16_t>(s.m_DashIndex + 1 >= count ? 0 : s.m_DashIndex + 1);
            started = 1;
            emptyLoads = s.m_DashPhase == 0.0 ? emptyLoads + 1 : 0;
            if (emptyLoads > count) {
                break;
            }
        }
        const double phase = s.m_DashPhase;
        const double run = std::fabs(phase);
        const GeomPoint from{s.m_DashPoint[0], s.m_DashPoint[1]};
        if (run <= left) {
            // The pitch ends on this segment.
            const GeomPoint to{from.x + run * u.x, from.y + run * u.y};
            s.m_DashPoint = {to.x, to.y};
            if (pieces) {
                sink.OnPitchPiece(
                    PitchPiece{carried, started, steppedPitch(), u, from, to, phase, segment});
            }
            left -= run;
            s.m_DashPhase = 0.0;
            if (phase <= 0.0) {
                carried = 0;
            } else {
                sink.OnDash(from, to);
            }
            continue;
        }
        // The pitch runs on past the segment's end.
        if (left < DashLengthEpsilon) {
            break;
        }
        started = 0;
        if (phase <= 0.0 && lastPiece == 0) {
            s.m_DashPhase = phase + left;
            break;
        }
        s.m_DashPhase = phase - left;
        const GeomPoint to{segment.x2, segment.y2};
        if (pieces) {
            sink.OnPitchPiece(
                PitchPiece{carried, started, steppedPitch(), u, from, to, left, segment});
        }
        if (phase > 0.0) {
            sink.OnDash(from, to);
        }
        break;
    }
    return 0;
}

} // namespace

void PlacePitchFigures(const LineTypeDef& def, const LineTypeScaling& scaling,
                       const PitchPiece& piece, const PathNeighbours& neighbours,
                       std::span<const int> excluded, FigureSink& sink) {
    if (piece.m_Pitch < 0 || piece.m_Pitch >= LineTypeDef::MaxPitches) {
        return;
    }
    const FigureList& list = def.m_Figures[piece.m_Pitch];
    const int count = FigureCountOf(list);
    if (count == 0) {
        return;
    }
    const GeomSegmentData& segment = piece.m_Segment;
    const int startJoin = !neighbours.m_HasPrevious                           ? JoinNone
                          : SamePoint(piece.m_From, {segment.x1, segment.y1}) ? JoinAtEnd
                                                                              : JoinInside;
    const int endJoin = !neighbours.m_HasNext                             ? JoinNone
                        : SamePoint(piece.m_To, {segment.x2, segment.y2}) ? JoinAtEnd
                                                                          : JoinInside;
    const FigureWindow window = WindowOf(def, scaling, piece);
    const PitchFrame frame{piece.m_From, piece.m_Dir};
    for (int i = 0; i < count; ++i) {
        const int code = i + 100 * piece.m_Pitch;
        if (std::find(excluded.begin(), excluded.end(), code) != excluded.end()) {
            continue;
        }
        const LineTypeFigure& figure = list.m_Figures[i];
        switch (figure.m_FigureKind) {
        case LineFigureLine:
            PlaceLine(figure, scaling, window, frame, piece, startJoin, endJoin, neighbours, sink);
            break;
        case LineFigureCircle:
            PlaceCircle(figure, scaling, window, frame, sink);
            break;
        case LineFigureArc:
            PlaceArc(figure, scaling, window, frame, sink);
            break;
        default:
            break;
        }
    }
}

int ClipFigureLineAtJoins(const GeomSegmentData& segment, int previousJoin, GeomPoint previous,
                          int nextJoin, GeomPoint next, GeomSegmentData& figureLine) {
    const GeomPoint start{segment.x1, segment.y1};
    const GeomPoint end{segment.x2, segment.y2};
    const GeomPoint u = UnitDirection(GeomSub(end, start));
    auto beyond = [&figureLine](GeomPoint b, GeomPoint corner) {
        return GeomCross(b, {figureLine.x1 - corner.x, figureLine.y1 - corner.y}) > 0.0 &&
               GeomCross(b, {figureLine.x2 - corner.x, figureLine.y2 - corner.y}) > 0.0;
    };
    // The crossing of the figure line with the bisector through `corner`: a real one always, one
    // on an extension only where the piece reaches the corner.
    auto meet = [&figureLine](GeomPoint b, GeomPoint corner, int join, GeomPoint& at) {
        const GeomSegmentData bisector{corner.x - b.x, corner.y - b.y, corner.x + b.x,
                                       corner.y + b.y};
        GeomHitBuffer<1, 1> hits;
        GeomIntersectLineLine(figureLine, bisector, hits.Hits());
        if (hits.realCount > 0) {
            at = hits.real[0];
        } else if (hits.virtualCount > 0 && join == JoinAtEnd) {
            at = hits.virtuals[0];
        }
    };
    if (previousJoin != JoinNone) {
        const GeomPoint toward = GeomSub(previous, start);
        const double e = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        const GeomPoint w = UnitDirection(toward);
        GeomPoint b{2.0 * e * (w.x + u.x), 2.0 * e * (w.y + u.y)};
        if (GeomCross(u, b) < 0.0) {
            b = {-b.x, -b.y};
        }
        if (beyond(b, start)) {
            return 0;
        }
        GeomPoint first{figureLine.x1, figureLine.y1};
        meet(b, start, previousJoin, first);
        figureLine.x1 = first.x;
        figureLine.y1 = first.y;
    }
    if (nextJoin != JoinNone) {
        const GeomPoint toward = GeomSub(next, end);
        const double e = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        const GeomPoint w = UnitDirection(toward);
        GeomPoint b{2.0 * e * (w.x - u.x), 2.0 * e * (w.y - u.y)};
        if (GeomCross(u, b) > 0.0) {
            b = {-b.x, -b.y};
        }
        if (beyond(b, end)) {
            return 0;
        }
        GeomPoint second{figureLine.x2, figureLine.y2};
        meet(b, end, nextJoin, second);
        figureLine.x2 = second.x;
        figureLine.y2 = second.y;
    }
    return 1;
}

void DrawLineTypeFigures(CDrawSettings& s, int continuePath, int lastPiece, int lineType,
                         const LineTypeScaling& scaling, const PitchPiece& piece,
                         const PathNeighbours& neighbours) {
    if (continuePath != 0 || lastPiece != 1 || !s.m_TargetDC) {
        return;
    }
    const LineTypeDef* def = s.LineTypeAt(lineType);
    if (!def || piece.m_Pitch < 0 || piece.m_Pitch >= LineTypeDef::MaxPitches ||
        FigureCountOf(def->m_Figures[piece.m_Pitch]) == 0) {
        return;
    }
    const bool back = IsBackBufferDraw(s);
    const bool ownPen = def->m_FigureColor >= 0 && def->m_FigurePen.has_value();
    gdi::Pen previousTarget;
    gdi::Pen previousBack;
    if (ownPen) {
        previousTarget = s.m_TargetDC->SelectPen(*def->m_FigurePen);
        if (back) {
            previousBack = s.m_BackDC->SelectPen(*def->m_FigurePen);
        }
    }
    DeviceFigureSink sink(s, back);
    PlacePitchFigures(*def, scaling, piece, neighbours, {}, sink);
    if (ownPen) {
        s.m_TargetDC->SelectPen(previousTarget);
        if (back) {
            s.m_BackDC->SelectPen(previousBack);
        }
    }
}

int DrawDashedPath(CDrawSettings& s, int continuePath, int lastPiece, int lineType, double factor,
                   double x1, double y1, double x2, double y2, const GeomPoint* previous,
                   const GeomPoint* next) {
    if (!s.m_TargetDC) {
        return 0;
    }
    const GeomSegmentData segment{x1, y1, x2, y2};
    const LineTypeDef* def = s.LineTypeAt(lineType);
    const LineTypeScaling scaling(s, factor);
    const bool back = IsBackBufferDraw(s);
    if (!def) {
        return DrawDeviceLine(s, {x1, y1}, {x2, y2}, back);
    }
    const PitchTable& table = PitchTableOf(*def, scaling);
    if (DrawsSolid(s, *def, scaling, table, segment)) {
        return DrawDeviceLine(s, {x1, y1}, {x2, y2}, back);
    }
    const PathNeighbours neighbours = MakePathNeighbours(previous, next);
    ScreenStepSink sink(s, continuePath, lastPiece, lineType, scaling, neighbours, back);
    const int stepped = StepPattern(s, table, continuePath, lastPiece, segment, sink);
    const int drawn = sink.Finish();
    return stepped < 0 ? stepped : drawn;
}

int DrawDashedPath(int continuePath, int lastPiece, int lineType, double factor, double x1,
                   double y1, double x2, double y2, const GeomPoint* previous,
                   const GeomPoint* next) {
    return CurrentDrawSettings ? DrawDashedPath(*CurrentDrawSettings, continuePath, lastPiece,
                                                lineType, factor, x1, y1, x2, y2, previous, next)
                               : 0;
}

PathNeighbours MakePathNeighbours(const GeomPoint* previous, const GeomPoint* next) {
    PathNeighbours neighbours;
    if (previous) {
        neighbours.m_HasPrevious = true;
        neighbours.m_Previous = *previous;
    }
    if (next) {
        neighbours.m_HasNext = true;
        neighbours.m_Next = *next;
    }
    return neighbours;
}

GeomPoint UnitDirection(GeomPoint v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > DashLengthEpsilon ? GeomPoint{v.x / length, v.y / length} : v;
}

bool IsClosedPolyline(int count, const double* xs, const double* ys) {
    return count >= 2 && xs && ys && SamePoint({xs[0], ys[0]}, {xs[count - 1], ys[count - 1]});
}

PathNeighbours PolylineSegmentNeighbours(int count, const double* xs, const double* ys,
                                         int segment) {
    PathNeighbours neighbours;
    if (!xs || !ys || segment < 0 || segment + 1 >= count) {
        return neighbours;
    }
    const bool closed = IsClosedPolyline(count, xs, ys);
    int previous = -1;
    if (segment > 0) {
        previous = segment - 1;
    } else if (closed) {
        previous = count - 2;
    }
    int next = -1;
    if (segment + 2 < count) {
        next = segment + 2;
    } else if (closed) {
        next = 1;
    }
    if (previous >= 0) {
        neighbours.m_HasPrevious = true;
        neighbours.m_Previous = {xs[previous], ys[previous]};
    }
    if (next >= 0) {
        neighbours.m_HasNext = true;
        neighbours.m_Next = {xs[next], ys[next]};
    }
    return neighbours;
}
