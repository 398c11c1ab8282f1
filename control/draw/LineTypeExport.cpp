// The export decomposition: the screen stepper's walk and figure placement, collected into
// lists instead of drawn, with offset lines that run through every pitch written whole.
#include "draw/LineTypeExport.h"

#include "draw/CDrawSettings.h"
#include "draw/LineType.h"
#include "draw/LineTypeStepper.h"

#include <span>

// Breaks lines and polylines into dash and figure pieces by running the shared pattern walk with
// sinks that append to lists. The public entry points empty the lists once, then reset and fit the
// dash state for each segment before DecompSegmentToPieces appends its pieces. Offset lines
// present in every pitch are written whole, and their figure codes are handed to the walk as
// excluded, so that they do not appear a second time pitch by pitch. The dash state lives in the
// drawing state, which makes the order reset, fit, decompose binding.
void LineDecompLists::Clear() {
    m_X.clear();
    m_Y.clear();
    m_Kinds.clear();
    m_Coords.clear();
}

namespace {

void AppendDash(LineDecompLists& out, GeomPoint from, GeomPoint to) {
    out.m_X.push_back(from.x);
    out.m_Y.push_back(from.y);
    out.m_X.push_back(to.x);
    out.m_Y.push_back(to.y);
}

// Kinds and values must grow together: a reader finds a piece's values by adding up the 4, 3 or 5
// values of the lines, circles and arcs before it. A line, a circle and an arc start at 0, 4 and
// 7.
void AppendLine(LineDecompLists& out, GeomPoint from, GeomPoint to) {
    out.m_Kinds.push_back(LineFigureLine);
    out.m_Coords.insert(out.m_Coords.end(), {from.x, from.y, to.x, to.y});
}

class ListFigureSink : public FigureSink {
public:
    explicit ListFigureSink(LineDecompLists& out) : m_out(out) {}

    void OnFigureLine(GeomPoint from, GeomPoint to) override { AppendLine(m_out, from, to); }
    void OnFigureCircle(GeomPoint centre, double radius) override {
        m_out.m_Kinds.push_back(LineFigureCircle);
        m_out.m_Coords.insert(m_out.m_Coords.end(), {centre.x, centre.y, radius});
    }
    // The angles are taken from the placed world points, so they include the direction of the
    // path: a stored arc from 0 to 90 degrees on a path running straight up is listed from pi/2 to
    // pi.
    void OnFigureArc(GeomPoint centre, double radius, GeomPoint from, GeomPoint to, bool) override {
        m_out.m_Kinds.push_back(LineFigureArc);
        m_out.m_Coords.insert(m_out.m_Coords.end(),
                              {centre.x, centre.y, radius, GeomVectorAngle(GeomSub(from, centre)),
                               GeomVectorAngle(GeomSub(to, centre))});
    }

private:
    LineDecompLists& m_out;
};

// The figure step of the decomposition: the figures of the piece's pitch, placed, windowed and
// mitred as on the screen, without the device-range tests, skipping the excluded ones.
void DecompPitchFigures(const LineTypeDef& def, const LineTypeScaling& scaling,
                        const PitchPiece& piece, const PathNeighbours& neighbours,
                        std::span<const int> excluded, LineDecompLists& out) {
    ListFigureSink sink(out);
    PlacePitchFigures(def, scaling, piece, neighbours, excluded, sink);
}

// Turns the callbacks of the walk into list entries. Apart from the flag and the span it holds
// only references, and the span does not own its codes either, so everything passed in must
// outlive the walk.
class ListStepSink : public DashStepSink {
public:
    ListStepSink(const LineTypeDef& def, const LineTypeScaling& scaling,
                 const PathNeighbours& neighbours, std::span<const int> excluded, bool dashes,
                 LineDecompLists& out)
        : m_def(def), m_scaling(scaling), m_neighbours(neighbours), m_excluded(excluded),
          m_dashes(dashes), m_out(out) {}

    void OnPitchPiece(const PitchPiece& piece) override {
        DecompPitchFigures(m_def, m_scaling, piece, m_neighbours, m_excluded, m_out);
    }
    void OnDash(GeomPoint from, GeomPoint to) override {
        if (m_dashes) {
            AppendDash(m_out, from, to);
        }
    }

private:
    const LineTypeDef& m_def;
    const LineTypeScaling& m_scaling;
    const PathNeighbours& m_neighbours;
    std::span<const int> m_excluded;
    bool m_dashes;
    LineDecompLists& m_out;
};

// Params 1 and 3 are the distances of the two ends from the path, so equal values mean a parallel
// line. The stored integers are compared, before any scaling could round them.
bool IsOffsetLine(const LineTypeFigure& figure) {
    return figure.m_FigureKind == LineFigureLine && figure.m_Params[1] == figure.m_Params[3];
}

// The offset lines that run through every pitch: a line figure of pitch 0 parallel to the path
// whose offset every further pitch repeats in a line figure of its own. Gives their offsets and
// the codes (figure index + 100 x pitch index) of all the figures that make them up.
void FindContinuousOffsets(const LineTypeDef& def, std::vector<int>& offsets,
                           std::vector<int>& excluded) {
    const int pitches = PitchCountOf(def);
    const FigureList& first = def.m_Figures[0];
    // Say pitch 0 has lines at offsets 5 and -5 as figures 0 and 1, and pitch 1 has only one at 5,
    // as its figure 2. Offset 5 is then continuous with codes 0 and 102, while -5 stays an
    // ordinary figure. With a single pitch every offset line qualifies.
    for (int j = 0; j < FigureCountOf(first); ++j) {
        if (!IsOffsetLine(first.m_Figures[j])) {
            continue;
        }
        const int offset = first.m_Figures[j].m_Params[1];
        std::vector<int> codes{j};
        for (int p = 1; p < pitches; ++p) {
            const FigureList& list = def.m_Figures[p];
            int found = -1;
            for (int k = 0; k < FigureCountOf(list) && found < 0; ++k) {
                if (IsOffsetLine(list.m_Figures[k]) && list.m_Figures[k].m_Params[1] == offset) {
                    found = k;
                }
            }
            // One pitch without the offset is enough to reject it; the emptied list is the sign of
            // that for the test after the loop.
            if (found < 0) {
                codes.clear();
                break;
            }
            // The code must match the one PlacePitchFigures builds, or the figure would be placed
            // again on top of the whole line.
            codes.push_back(found + 100 * p);
        }
        if (!codes.empty()) {
            offsets.push_back(offset);
            excluded.insert(excluded.end(), codes.begin(), codes.end());
        }
    }
}

} // namespace

int DecompSegmentToPieces(CDrawSettings& s, int lineType, double factor,
                          const GeomSegmentData& segment, const GeomPoint* previous,
                          const GeomPoint* next, LineDecompLists& out) {
    const GeomPoint a{segment.x1, segment.y1};
    const GeomPoint b{segment.x2, segment.y2};
    const LineTypeDef* def = s.LineTypeAt(lineType);
    const LineTypeScaling scaling(s, factor);
    if (!def || PitchCountOf(*def) == 0 || !def->HasFigures() ||
        !CanStepPattern(*def, scaling, GeomDistance2P(a, b))) {
        AppendDash(out, a, b);
        return 0;
    }
    bool anyDash = false;
    bool allDashes = true;
    // A pitch of 0 counts as a gap. Pitches 10 and 10 give one base line, 10 and -5 give dashes
    // from the walk, and -10 and -5 give figures only.
    for (int i = 0; i < PitchCountOf(*def); ++i) {
        if (def->m_Pitch[i] > 0) {
            anyDash = true;
        } else {
            allDashes = false;
        }
    }
    if (allDashes) {
        AppendDash(out, a, b);
    }

    std::vector<int> offsets;
    std::vector<int> excluded;
    FindContinuousOffsets(*def, offsets, excluded);
    const GeomPoint u = UnitDirection(GeomSub(b, a));
    const GeomPoint noPoint{0.0, 0.0};
    for (const int offset : offsets) {
        const double d = scaling.FigureValue(offset);
        // Shifts the segment to its left by d, since (-u.y, u.x) is the left normal: (0, 0) to
        // (10, 0) with d = 2 becomes (0, 2) to (10, 2).
        GeomSegmentData line{a.x - d * u.y, a.y + d * u.x, b.x - d * u.y, b.y + d * u.x};
        // The whole line reaches both corners, so it may also be extended to the bisector there.
        // If the path goes on from (10, 0) to (10, 10), the line at offset 2 ends at (8, 2). A
        // line wholly beyond a bisector is dropped, and noPoint is not read where the join is
        // JoinNone.
        if (ClipFigureLineAtJoins(segment, previous ? JoinAtEnd : JoinNone,
                                  previous ? *previous : noPoint, next ? JoinAtEnd : JoinNone,
                                  next ? *next : noPoint, line)) {
            AppendLine(out, {line.x1, line.y1}, {line.x2, line.y2});
        }
    }

    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The walk makes the same test, but its result is not used below, so the -1 has to come from
    // here.
    if (dx * dx + dy * dy < DashLengthEpsilon) {
        return -1;
    }
    const PathNeighbours neighbours = MakePathNeighbours(previous, next);
    ListStepSink sink(*def, scaling, neighbours, excluded, anyDash && !allDashes, out);
    // With 0 for continuePath a segment with no phase in progress starts a fresh pitch; with 1 for
    // lastPiece a gap cut off by the segment's end is still reported, so its figures are listed.
    StepDashPattern(s, *def, scaling, 0, 1, segment, sink);
    return 0;
}

int DecompLineToDashes(CDrawSettings& s, int lineType, double factor, double x1, double y1,
                       double x2, double y2, LineDecompLists& out) {
    out.Clear();
    // The fit leaves m_DashIndex alone when no partial pitch is needed, so an index from an
    // earlier walk would start this line in the wrong pitch.
    s.m_DashIndex = 0;
    s.m_DashPhase = 0.0;
    const int fitted = FitDashPhase(s, lineType, factor, GeomDistance2P(x1, y1, x2, y2));
    return DecompSegmentToPieces(s, fitted, factor, {x1, y1, x2, y2}, nullptr, nullptr, out);
}

int DecompLineToDashes(int lineType, double factor, double x1, double y1, double x2, double y2,
                       LineDecompLists& out) {
    if (!CurrentDrawSettings) {
        out.Clear();
        return -1;
    }
    return DecompLineToDashes(*CurrentDrawSettings, lineType, factor, x1, y1, x2, y2, out);
}

int DecompPolylineToDashes(CDrawSettings& s, int lineType, double factor, int count,
                           const double* xs, const double* ys, LineDecompLists& out) {
    out.Clear();
    if (count < 2 || !xs || !ys) {
        return 0;
    }
    int result = 0;
    for (int i = 0; i + 1 < count; ++i) {
        // Each segment starts its pattern anew, so nothing left over from the previous segment may
        // carry round the corner.
        s.m_DashIndex = 0;
        s.m_DashPhase = 0.0;
        const GeomSegmentData segment{xs[i], ys[i], xs[i + 1], ys[i + 1]};
        const int fitted = FitDashPhase(
            s, lineType, factor, GeomDistance2P(segment.x1, segment.y1, segment.x2, segment.y2));
        // In a closed square of five points, segment 0 gets point 3 as its previous vertex and
        // segment 3 gets point 1 as its next, so the closing corner is mitred like the others.
        const PathNeighbours around = PolylineSegmentNeighbours(count, xs, ys, i);
        result = DecompSegmentToPieces(s, fitted, factor, segment,
                                       around.m_HasPrevious ? &around.m_Previous : nullptr,
                                       around.m_HasNext ? &around.m_Next : nullptr, out);
    }
    return result;
}

int DecompPolylineToDashes(int lineType, double factor, int count, const double* xs,
                           const double* ys, LineDecompLists& out) {
    if (!CurrentDrawSettings) {
        out.Clear();
        return -1;
    }
    return DecompPolylineToDashes(*CurrentDrawSettings, lineType, factor, count, xs, ys, out);
}
