// Hatch pattern generation: the fill of a hatch element, either families of parallel, optionally
// dashed lines (read from a pattern file or handed over by the exchange-file readers, both in the
// formats layer), or copies of a part's lines, circles and arcs laid out on an oblique grid, every
// piece clipped against the hatch's closed area. The area's boundary is added first, as
// invisible children.
//
// Patterns, exchange files and part pitches are outside input. A pitch or dash period far below
// the size of the area would ask for millions of pieces, so generation works within the fixed
// budgets below and refuses (pattern lines) or leaves empty (part filling) what exceeds them;
// it never runs away.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/GeomPrimitives.h"

#include <span>
#include <vector>

class CCompositeElement;
class CGeomRegion;

// One family of parallel lines; lengths in drawing units after scaling, the angle in radians.
struct HatchLineFamily {
    double Blank = 0.0;   // gap between dashes; negative: continuous lines
    double Solid = 0.0;   // dash length
    double Angle = 0.0;   // direction of the lines, 0 to 2 pi
    double OffsetX = 0.0; // the family's origin from the hatch base point, before the hatch angle
    double OffsetY = 0.0;
    double PitchX = 0.0; // shift along the line from one line to the next
    double PitchY = 0.0; // distance between neighbouring lines; not positive: no line
};

// Layout of a part filling; angles in radians.
struct HatchPartParams {
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double Rotation = 0.0;   // turn of each copy
    double Direction1 = 0.0; // the two grid directions
    double Direction2 = 0.0;
    double Pitch1 = 0.0; // grid spacing along each direction
    double Pitch2 = 0.0;
};

namespace HatchPattern {

// Colour byte of the invisible boundary children.
inline constexpr std::uint8_t BoundaryColor = ElementNeverDrawn;
// Most pieces one clipped line, and one clipped circle or arc, may give.
inline constexpr int MaxLinePieces = 100;
inline constexpr int MaxArcPieces = 50;
// Shortest fill piece that is kept.
inline constexpr double MinPieceLength = 0.00002;

// Budgets of one hatch. The finest fill an estimator draws has a few thousand lines; these are
// well above that and keep the worst case to a few seconds and tens of megabytes.
// Line families in one pattern.
inline constexpr int MaxFamilies = 1000;
// Pattern lines clipped against the area, over all families: a family lays about three times
// as many lines as cross the area, so this allows over 30,000 visible lines.
inline constexpr double MaxLines = 100000.0;
// Those lines times the area's segment count: the cost of clipping grows with both (about 4 s
// at this bound on a 200-segment room).
inline constexpr double MaxLineCrossings = 20000000.0;
// Fill pieces made plus dash steps taken, over all families.
inline constexpr long long MaxFillSteps = 1000000;
// Grid nodes times part pieces of a part filling.
inline constexpr double MaxPartPlacements = 2000000.0;

// Appends the region's segments, in order, as invisible children: a line segment as a line, a
// circle as a circle, an arc as an arc, each made with the current attributes and then given
// colour BoundaryColor and `generation` as its layer. Always 1.
int AddBoundary(CCompositeElement& hatch, const CGeomRegion& region, int generation);

// Appends the boundary (generation 0) and the pattern lines of `families`, turned by the current
// hatch angle about `base`, clipped to the region. A family with a value that is not a finite
// number or a PitchY that is not positive adds nothing; a dashed family (Blank not negative)
// without a positive period Solid + Blank is drawn continuous. 1 when at least one fill line was
// made; 0 when none was, or when the hatch would exceed MaxLines, MaxLineCrossings or
// MaxFillSteps (the fill is then incomplete and the hatch must be discarded).
int GenerateLines(CCompositeElement& hatch, std::span<const HatchLineFamily> families,
                  const CGeomRegion& region, GeomPoint base);

// Appends the boundary (generation 0) and copies of the part pieces (lines, circles and arcs in
// part coordinates; other kinds are skipped) placed on the grid of `params` about `base` and
// clipped to the region. A pitch that is not above GeomEpsilon or not finite, or a grid beyond
// MaxPartPlacements, leaves the fill empty. Always 1.
int GenerateParts(CCompositeElement& hatch, const ElementList& pieces,
                  const HatchPartParams& params, const CGeomRegion& region, GeomPoint base);

} // namespace HatchPattern
