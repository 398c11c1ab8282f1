// The line-type stepper: walks a straight piece of an element's outline through the line
// type's pattern of dashes and gaps, draws the dashes, and places the line type's figures
// (small lines, circles and arcs in the frame of each pitch) along the path.
//
// The drawing primitives cut every element into straight segments and hand each one to
// `DrawDashedPath`. The dash state (DashIndex, DashPhase, DashPoint) lives in the drawing state,
// so a chain of segments with `continuePath` 1 carries the pattern on across its vertices. The
// walk (`StepDashPattern`) and the figure placement (`PlacePitchFigures`) report to sinks, so the
// export decomposition cuts a line into exactly the pieces the screen shows.
//
// Figures are placed in a local frame per pitch: the origin where the pitch begins on the path,
// x along the path, y to its left. A pitch that is only partly on a piece shows its figures
// through a window on local x; offset lines (figure lines parallel to the path) are mitred at
// polyline corners by `ClipFigureLineAtJoins`.
#pragma once

#include "geometry/GeomIntersect.h"

#include <span>

class CDrawSettings;
class LineTypeScaling;
struct LineTypeDef;

// Join state of one side of a piece: no neighbour, a neighbour but the piece does not reach the
// segment's end on that side, or the piece reaches it.
inline constexpr int JoinNone = 0;
inline constexpr int JoinInside = 1;
inline constexpr int JoinAtEnd = 2;

// The vertices before and after a segment of a path, for mitring offset lines at its corners.
struct PathNeighbours {
    bool m_HasPrevious = false;
    GeomPoint m_Previous{0.0, 0.0};
    bool m_HasNext = false;
    GeomPoint m_Next{0.0, 0.0};
};

// The neighbours given as optional vertices (null: none).
PathNeighbours MakePathNeighbours(const GeomPoint* previous, const GeomPoint* next);

// One pitch piece of a stepped segment, as the figure step receives it.
struct PitchPiece {
    // 1 while no gap has ended on this segment: a pitch that did not begin on this piece began
    // before it.
    int m_PitchCarried = 1;
    int m_StartFlag = 0;       // 1 when the pitch began on this piece
    int m_Pitch = 0;           // the pitch whose figures are placed
    GeomPoint m_Dir{1.0, 0.0}; // unit direction of the segment
    GeomPoint m_From{0.0, 0.0};
    GeomPoint m_To{0.0, 0.0};
    // The pitch's signed remaining length when it ends on this piece, else the rest of the
    // segment.
    double m_Length = 0.0;
    GeomSegmentData m_Segment{0.0, 0.0, 0.0, 0.0};
};

// What the walk reports, in path order: for each pitch piece first its figures, then, for a dash,
// the dash itself.
class DashStepSink {
public:
    virtual ~DashStepSink() = default;
    // False when OnPitchPiece does nothing (no figures to place): the walk then leaves the
    // pieces out, and only the dashes are reported. Asked once per walk.
    virtual bool WantsPitchPieces() const { return true; }
    virtual void OnPitchPiece(const PitchPiece& piece) = 0;
    virtual void OnDash(GeomPoint from, GeomPoint to) = 0;
};

// Figure pieces in world coordinates. An arc runs counter-clockwise from `from` to `to` on its
// circle; `windowed` is true when it was cut out of a figure by the pitch's window.
class FigureSink {
public:
    virtual ~FigureSink() = default;
    virtual void OnFigureLine(GeomPoint from, GeomPoint to) = 0;
    virtual void OnFigureCircle(GeomPoint centre, double radius) = 0;
    virtual void OnFigureArc(GeomPoint centre, double radius, GeomPoint from, GeomPoint to,
                             bool windowed) = 0;
};

// Walks the segment through the pattern of `def` from the state's dash phase, reporting pieces
// to the sink, and leaves DashIndex, DashPhase and DashPoint where the walk ended. With
// `lastPiece` 0 a gap running past the segment's end is only consumed. The caller has made sure
// that the pattern can be stepped along the segment (`CanStepPattern`). -1 when the segment's
// squared length is below DashLengthEpsilon (nothing reported), else 0.
int StepDashPattern(CDrawSettings& s, const LineTypeDef& def, const LineTypeScaling& scaling,
                    int continuePath, int lastPiece, const GeomSegmentData& segment,
                    DashStepSink& sink);

// Places the figures of the piece's pitch, windowed and mitred, skipping those whose code
// (figure index + 100 x pitch index) is in `excluded`.
void PlacePitchFigures(const LineTypeDef& def, const LineTypeScaling& scaling,
                       const PitchPiece& piece, const PathNeighbours& neighbours,
                       std::span<const int> excluded, FigureSink& sink);

// Cuts a figure line parallel to the segment at the bisectors of the corners with the previous
// and next points, so that offset lines of neighbouring segments meet. A side with join state
// JoinNone is left alone. 0 when the figure line lies wholly beyond a corner (drop it), else 1
// with its end points moved.
int ClipFigureLineAtJoins(const GeomSegmentData& segment, int previousJoin, GeomPoint previous,
                          int nextJoin, GeomPoint next, GeomSegmentData& figureLine);

// Draws the world segment (x1, y1)-(x2, y2) in the line type onto the target context (and the
// back buffer). `continuePath` 1 carries the dash phase on from the previous segment of the same
// path; `lastPiece` 1 marks the segment that ends the path. `previous` and `next` (null: none)
// are the vertices around the segment, used only to mitre offset figure lines. Figures are
// drawn only for a segment stepped on its own (`continuePath` 0, `lastPiece` 1). Draws the
// segment as one solid line when the line type has fewer than 2 pitches, or its pattern is
// shorter than one device unit, unless it has figures; also when its pitches have no length or
// would repeat more than MaxPatternRepeats times. Returns non-zero when a dash was drawn on the
// target, 0 when nothing was, -1 when a stepped segment has no length.
int DrawDashedPath(CDrawSettings& s, int continuePath, int lastPiece, int lineType, double factor,
                   double x1, double y1, double x2, double y2, const GeomPoint* previous,
                   const GeomPoint* next);
int DrawDashedPath(int continuePath, int lastPiece, int lineType, double factor, double x1,
                   double y1, double x2, double y2, const GeomPoint* previous,
                   const GeomPoint* next);

// The figure step of the screen stepper: draws the piece's figures, in the line type's figure
// pen when it has a figure colour and a prepared pen, else in the element's pen.
void DrawLineTypeFigures(CDrawSettings& s, int continuePath, int lastPiece, int lineType,
                         const LineTypeScaling& scaling, const PitchPiece& piece,
                         const PathNeighbours& neighbours);

// v divided by its length, or v itself when its length is not above DashLengthEpsilon (a
// direction the mitring then treats as none).
GeomPoint UnitDirection(GeomPoint v);

// True when the polyline's first and last vertex coincide within DashLengthEpsilon in
// |dx| + |dy|.
bool IsClosedPolyline(int count, const double* xs, const double* ys);
// The neighbours of segment i (vertex i to i + 1) of a polyline: vertex i - 1 and vertex i + 2;
// for the first segment of a closed polyline the second-to-last vertex, for its last segment
// the second vertex.
PathNeighbours PolylineSegmentNeighbours(int count, const double* xs, const double* ys,
                                         int segment);
