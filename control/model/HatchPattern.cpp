// Hatch pattern generation: laying line families' (dashed) lines across a closed area, and
// laying a part's pieces on a grid across it.
#include "model/HatchPattern.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CLineElement.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace HatchPattern {

namespace {

// The current hatch selection's angle; none without a drawing state.
double CurrentHatchAngle() {
    return CurrentDrawSettings ? CurrentDrawSettings->m_Hatch.m_Angle : 0.0;
}

// Infinities and NaN would otherwise reach the divisions, truncations and loop counts below, so
// GenerateLines skips a family that fails this and goes on with the next one.
bool IsFinite(const HatchLineFamily& f) {
    return std::isfinite(f.Blank) && std::isfinite(f.Solid) && std::isfinite(f.Angle) &&
           std::isfinite(f.OffsetX) && std::isfinite(f.OffsetY) && std::isfinite(f.PitchX) &&
           std::isfinite(f.PitchY);
}

bool IsFinite(const HatchPartParams& p) {
    return std::isfinite(p.ScaleX) && std::isfinite(p.ScaleY) && std::isfinite(p.Rotation) &&
           std::isfinite(p.Direction1) && std::isfinite(p.Direction2) && std::isfinite(p.Pitch1) &&
           std::isfinite(p.Pitch2);
}

// Arc length of a clipped arc piece; a piece of no length (an arc that only touches the
// boundary at its end) is not kept.
double ArcLength(const GeomArcData& arc) {
    // The sweep runs from start up to end, so an arc that passes angle zero gives a negative
    // difference: start 6.0 and end 1.0 give -5.0, which becomes about 1.28 after a full turn is
    // added. Equal angles give a length of zero.
    double sweep = arc.end - arc.start;
    if (sweep < 0.0)
        sweep += GeomTwoPi;
    return arc.radius * sweep;
}

// True when the line through p along d passes clear of the box with the given corners, so
// that clipping it against a region inside the box can give no piece. Most lines of a family
// do: they are laid across one and a half times the area's diagonal on either side.
bool MissesBox(GeomPoint p, GeomPoint d, const GeomPoint (&corners)[4]) {
    int above = 0, below = 0;
    for (const GeomPoint& corner : corners) {
        // With d of unit length, the cross product is the corner's signed distance from the line.
        // A corner within the tolerance counts for neither side, so a line that just touches the
        // box is still clipped.
        const double side = GeomCross(d, GeomSub(corner, p));
        if (side > GeomPointTolerance)
            ++above;
        else if (side < -GeomPointTolerance)
            ++below;
    }
    return above == 4 || below == 4;
}

// Appends a fill line made with the current attributes when it is valid.
void AppendLine(CCompositeElement& hatch, GeomPoint a, GeomPoint b) {
    auto line = std::make_unique<CLineElement>(a.x, a.y, b.x, b.y);
    if (line->IsValid())
        hatch.AddChild(std::move(line));
}

// The generation state of one hatch: the budget left and the fill it appends to.
struct LineGenerator {
    CCompositeElement& hatch;
    // GenerateLines makes one generator for all its families, so they draw on this budget
    // together.
    long long stepsLeft = MaxFillSteps;

    // Succeeds exactly MaxFillSteps times. A dash is paid for before its length is checked, so
    // dashes too short to keep also count, which bounds the work as well as the output.
    bool Spend() { return --stepsLeft >= 0; }

    // Cuts one inside piece of a dashed family's line into dashes. The dash period is measured
    // from the line's base point P, so the pattern runs on unbroken across gaps in the area.
    // When the piece starts behind P, P moves back by the fewest whole periods that put it
    // behind the start; a start ahead of P leaves P where it is, since moving P back then
    // would only double its distance with every piece and lose the phase to rounding. False
    // when the budget ran out.
    bool Dashes(const GeomSegmentData& piece, const HatchLineFamily& f, GeomPoint d, GeomPoint& p) {
        // Works in three steps: turn the piece to run along d, find how far into the dash period
        // its start lies, then walk to its end one period at a time. It needs a positive Solid +
        // Blank, which the caller's test for continuous families ensures.
        GeomPoint start{piece.x1, piece.y1};
        GeomPoint end{piece.x2, piece.y2};
        GeomPoint dir = GeomSub(end, start);
        // The clipped piece may come back running against d. Dashes are laid by stepping along d,
        // so the ends are swapped when the two directions oppose.
        if (GeomDot(GeomScale(d, 100.0), dir) < 0.0) {
            std::swap(start, end);
            dir = GeomSub(end, start);
        }
        const double period = f.Solid + f.Blank;
        if (GeomDot(GeomSub(start, p), dir) < 0.0) {
            const double behind = GeomDistance2P(start, p);
            // With a period of 10 and a start 25 behind P, trunc(2.5) + 1 = 3 periods move P back
            // by 30, leaving the start 5 ahead of it. P is the caller's own point, but a move by
            // whole periods along d changes neither the line it is on nor the phase of the lines
            // stepped from it.
            p = GeomSub(p, GeomScale(d, period * (std::trunc(behind / period) + 1.0)));
        }
        const double dist = GeomDistance2P(start, p);
        // Distance into the current period, from zero up to the period: a start 25 past P with a
        // period of 10 has a phase of 5.
        double phase = dist - period * std::trunc(dist / period);
        const double length = GeomDistance2P(start, end);
        GeomPoint q = start;
        double rest = length;
        // The start lies in a gap, so the first dash begins at the next period. With Solid 6,
        // Blank 4 and phase 8, q moves on by 2 and rest shrinks by 2; if rest drops below the
        // minimum length, the loop draws nothing.
        if (phase > f.Solid) {
            q = GeomAdd(start, GeomScale(d, period - phase));
            rest = length - (period - phase);
            phase = 0.0;
        }
        while (rest >= MinPieceLength) {
            if (!Spend())
                return false;
            // Less is left than the current dash needs, so the dash is cut at the end of the
            // piece. With rest 3, Solid 6 and phase 1, the dash still needs 5 and stops after 3.
            if (rest - f.Solid + phase < 0.0) {
                AppendDash(q, end);
                break;
            }
            AppendDash(q, GeomAdd(q, GeomScale(d, f.Solid - phase)));
            // What remains of this period, dash and gap together: Solid 6, Blank 4 and phase 1
            // give 9. Only the first dash can start part-way through, so phase is zero from then
            // on.
            const double move = f.Blank - phase + f.Solid;
            rest -= move;
            if (rest <= 0.0)
                break;
            phase = 0.0;
            q = GeomAdd(q, GeomScale(d, move));
        }
        return true;
    }

    void AppendDash(GeomPoint a, GeomPoint b) {
        if (GeomDistance2P(a, b) > MinPieceLength)
            AppendLine(hatch, a, b);
    }
};

} // namespace

// Copies the region's outline into the hatch as ordinary child elements, one for each line, circle
// or arc segment; segments of another kind are passed over. The generation number is stored as the
// element's layer.
int AddBoundary(CCompositeElement& hatch, const CGeomRegion& region, int generation) {
    for (int i = 0; i < region.GetSegmentCount(); ++i) {
        const GeomRegionSegment& segment = region.GetSegment(i);
        std::unique_ptr<CDrawElement> piece;
        if (segment.kind == GeomRegionSegment::Line) {
            const GeomSegmentData& l = segment.line.data;
            piece = std::make_unique<CLineElement>(l.x1, l.y1, l.x2, l.y2);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            const GeomCircleData& c = segment.circle;
            piece = std::make_unique<CCircleElement>(c.cx, c.cy, c.radius);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            const GeomArcData& a = segment.arc.data;
            piece = std::make_unique<CArcElement>(a.cx, a.cy, a.radius, a.start, a.end);
        } else {
            continue;
        }
        piece->SetColor(BoundaryColor);
        piece->SetLayer(static_cast<std::uint8_t>(generation));
        hatch.AddChild(std::move(piece));
    }
    return 1;
}

int GenerateLines(CCompositeElement& hatch, std::span<const HatchLineFamily> families,
                  const CGeomRegion& region, GeomPoint base) {
    AddBoundary(hatch, region, 0);
    // Taken after the boundary has been added, so that the result at the end tells whether fill
    // lines were made and not merely an outline.
    const int before = hatch.GetChildCount();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!region.GetExtent(&x0, &y0, &x1, &y1))
        return 0;
    const GeomPoint centre{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
    const double diagonal = GeomDistance2P(x0, y0, x1, y1);
    const double h = CurrentHatchAngle();
    if (!std::isfinite(diagonal) || !std::isfinite(h) || !std::isfinite(base.x) ||
        !std::isfinite(base.y))
        return 0;

    LineGenerator generator{hatch};
    const double segments = std::max(region.GetSegmentCount(), 1);
    // Clipping costs more the more segments the region has, so a complex outline is allowed fewer
    // lines. The allowance is shared by the families, and segments is at least 1 to keep the
    // division valid.
    double linesLeft = std::min(MaxLines, MaxLineCrossings / segments);
    GeomSegmentData pieces[MaxLinePieces];
    for (const HatchLineFamily& f : families) {
        if (!IsFinite(f) || !(f.PitchY > 0.0))
            continue;
        double t = f.Angle + h;
        if (t > GeomTwoPi)
            t -= GeomTwoPi;
        const GeomPoint d{std::cos(t), std::sin(t)};
        // Unit normal to the lines, a quarter turn on from d. Successive lines advance along it,
        // and back points the opposite way, towards the side where the first line is laid.
        const GeomPoint n{std::cos(t + GeomHalfPi), std::sin(t + GeomHalfPi)};
        double back = t - GeomHalfPi;
        if (back < 0.0)
            back += GeomTwoPi;

        // The family's offset turns with the hatch angle alone, not with the family's own angle:
        // an offset of (1, 0) at a hatch angle of 90 degrees becomes (0, 1).
        const GeomPoint origin{base.x + f.OffsetX * std::cos(h) - f.OffsetY * std::sin(h),
                               base.y + f.OffsetX * std::sin(h) + f.OffsetY * std::cos(h)};
        // A start line beyond the area, and the family's line at or within one pitch of it.
        const GeomPoint s = GeomAdd(centre, GeomScale(GeomPoint{std::cos(back), std::sin(back)},
                                                      1.5 * diagonal + f.PitchY));
        GeomPoint foot{};
        GeomPerpendicularFoot(s, GeomAdd(s, GeomScale(d, 100.0)), origin, &foot);
        const double dist = GeomDistance2P(origin, foot);
        // Whole pitches from the family's origin to the start line. A distance of 37 with a pitch
        // of 10 gives k = 3, so P lies 30 from the origin, on one of the family's own lines. This
        // keeps the lines in the same places whatever area is filled.
        const double k = std::trunc(dist / f.PitchY);
        GeomPoint u = GeomSub(foot, origin);
        // When the origin is practically on the start line there is no usable direction to
        // normalise, and dividing by the distance could blow up.
        if (dist > GeomEpsilon)
            u = GeomScale(u, 1.0 / dist);
        GeomPoint p = GeomAdd(origin, GeomScale(u, k * f.PitchY));

        // A negative blank, or a period that is not positive, means unbroken lines. This also
        // keeps Dashes from dividing by a zero period.
        const bool continuous = f.Blank < 0.0 || !(f.Solid + f.Blank > 0.0);
        if (std::fabs(f.PitchY) > GeomEpsilon && f.Solid > 0.0 && f.Blank > 0.0) {
            // Each line is shifted by PitchX along d from the one before, so a line k pitches from
            // the origin has gathered k shifts, negative on the side away from n. Without this the
            // dash phase would depend on where the first line happened to fall.
            double shift = k * f.PitchX;
            if (GeomDot(n, GeomSub(p, origin)) <= 0.0)
                shift = -shift;
            const double period = std::fabs(f.Solid) + std::fabs(f.Blank);
            p = GeomAdd(p, GeomScale(d, shift));
            // Whole periods are taken out again, which leaves the dashes where they are and P
            // close by. With a period of 10, a shift of -12 ends up as -2.
            p = GeomSub(p, GeomScale(d, period * std::trunc(shift / period)));
        }

        GeomPoint nearest{};
        GeomPerpendicularFoot(p, GeomAdd(p, GeomScale(d, 100.0)), centre, &nearest);
        const double reach = GeomDistance2P(centre, nearest);
        // A reach of a whole number of pitches comes out a hair short of it (3999.9999999999995
        // for two pitches of 2000): counted with the slack, so that the line through the centre
        // is still drawn and a small area never goes without its hatch lines.
        const double count = 2.0 * std::trunc(reach / f.PitchY + GeomEpsilon);
        if (!(count > 0.0))
            continue;
        // The family is charged in full before its first line is laid, including lines that will
        // miss the area. Going over the allowance ends the whole hatch with 0, though lines from
        // earlier families stay in it.
        if (count > linesLeft)
            return 0;
        linesLeft -= count;

        const double span = (x1 - x0) + (y1 - y0);
        const GeomPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int line = 0; line < static_cast<int>(count); ++line) {
            if (MissesBox(p, d, corners)) {
                // A skipped line must still advance P by the full step, or the lines after it
                // would lose their spacing and dash shift.
                p = GeomAdd(p, GeomAdd(GeomScale(n, f.PitchY), GeomScale(d, f.PitchX)));
                continue;
            }
            // Makes the line long enough to cross the whole area. The box's width plus height is
            // at least its diagonal, and the other term is at least P's distance from the centre,
            // so 2z each way from P passes beyond the box. For a 30 by 40 box and P 100 away on
            // both axes summed, z is 100 and each half is 200 long.
            const double z = std::max(span, std::fabs(centre.x - p.x) + std::fabs(centre.y - p.y));
            const GeomPoint a = GeomSub(p, GeomScale(d, 2.0 * z));
            const GeomPoint b = GeomAdd(p, GeomScale(d, 2.0 * z));
            int pieceCount = 0;
            region.ClipLine({a.x, a.y, b.x, b.y}, 1, MaxLinePieces, &pieceCount, pieces);
            for (int i = 0; i < pieceCount; ++i) {
                const GeomSegmentData& piece = pieces[i];
                if (continuous) {
                    if (GeomDistance2P(piece.x1, piece.y1, piece.x2, piece.y2) < MinPieceLength)
                        continue;
                    if (!generator.Spend())
                        return 0;
                    AppendLine(hatch, {piece.x1, piece.y1}, {piece.x2, piece.y2});
                } else if (!generator.Dashes(piece, f, d, p)) {
                    return 0;
                }
            }
            // P may have been moved by Dashes, but only by whole periods, so the next line still
            // gets the right phase. With a period of 10 and PitchX 5, the dashes of neighbouring
            // lines are staggered by half a period.
            p = GeomAdd(p, GeomAdd(GeomScale(n, f.PitchY), GeomScale(d, f.PitchX)));
        }
    }
    return hatch.GetChildCount() > before ? 1 : 0;
}

// Lays the pieces at the crossings of two sets of parallel lines and keeps the parts of them
// inside the region. The result is 1 on every path, including those that stop early with just the
// boundary or part of the fill.
int GenerateParts(CCompositeElement& hatch, const ElementList& pieces,
                  const HatchPartParams& params, const CGeomRegion& region, GeomPoint base) {
    AddBoundary(hatch, region, 0);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!region.GetExtent(&x0, &y0, &x1, &y1))
        return 1;
    const double diagonal = GeomDistance2P(x0, y0, x1, y1);
    if (!IsFinite(params) || !std::isfinite(diagonal) || !std::isfinite(base.x) ||
        !std::isfinite(base.y) || !(params.Pitch1 > GeomEpsilon) || !(params.Pitch2 > GeomEpsilon))
        return 1;
    // Steps to each side of the base, enough for one and a half diagonals: a diagonal of 100 with
    // a pitch of 30 gives 5, and so 11 rows with the one through the base.
    const double k1 = std::trunc(1.5 * diagonal / params.Pitch1);
    const double k2 = std::trunc(1.5 * diagonal / params.Pitch2);
    const double rows = 2.0 * k1 + 1.0;
    const double columns = 2.0 * k2 + 1.0;
    const double placements =
        rows * columns * static_cast<double>(std::max<std::size_t>(pieces.size(), 1));
    // Tested in floating point before rows and columns are cast to int, so an enormous grid is
    // refused before it can overflow. Written as a negation so that a value that is not a number
    // is refused too.
    if (!(placements <= MaxPartPlacements))
        return 1;

    const GeomPoint u1{std::cos(params.Direction1), std::sin(params.Direction1)};
    const GeomPoint u2{std::cos(params.Direction2), std::sin(params.Direction2)};
    const GeomPoint across1{-u1.y, u1.x};
    const GeomPoint across2{-u2.y, u2.x};
    // The grid starts k1 pitches before the base, so row j = k1 passes through the base itself;
    // the columns do the same with k2.
    const GeomPoint s1 = GeomSub(base, GeomScale(u1, k1 * params.Pitch1));
    const GeomPoint s2 = GeomSub(base, GeomScale(u2, k2 * params.Pitch2));

    long long stepsLeft = MaxFillSteps;
    // Both buffers are reused by each clip call, so the pieces must be turned into elements before
    // the next clip; count tells how many entries are filled.
    GeomSegmentData linePieces[MaxLinePieces];
    GeomArcData arcPieces[MaxArcPieces];
    for (int j = 0; j < static_cast<int>(rows); ++j) {
        const GeomPoint a = GeomAdd(s1, GeomScale(u1, j * params.Pitch1));
        // Runs at right angles to Direction1, so Pitch1 is the perpendicular distance between rows
        // even when the two directions are oblique. The segment is one unit long and only fixes
        // the line's position and direction.
        const GeomSegmentData rowLine{a.x, a.y, a.x + across1.x, a.y + across1.y};
        for (int i = 0; i < static_cast<int>(columns); ++i) {
            const GeomPoint b = GeomAdd(s2, GeomScale(u2, i * params.Pitch2));
            const GeomSegmentData columnLine{b.x, b.y, b.x + across2.x, b.y + across2.y};
            GeomHitBuffer<1, 1> hits;
            GeomIntersectLineLine(rowLine, columnLine, hits.Hits());
            // Parallel rows and columns have no crossing, and so no node to place the pieces at.
            if (hits.realCount == 0 && hits.virtualCount == 0)
                continue;
            // The short segments seldom cross themselves, so the node usually comes from the
            // crossing of their extensions.
            const GeomPoint node = hits.realCount > 0 ? hits.real[0] : hits.virtuals[0];
            ElementTransform placement;
            GeomMakeTransform({0.0, 0.0}, params.Rotation, params.ScaleX, params.ScaleY, 0, node,
                              &placement);

            for (const std::unique_ptr<CDrawElement>& element : pieces) {
                // Checked before each element rather than each clipped piece, so the last element
                // may run somewhat past the budget.
                if (stepsLeft <= 0)
                    return 1;
                if (!element)
                    continue;
                int count = 0;
                if (element->GetType() == ElementType::Line) {
                    GeomSegmentData l{};
                    static_cast<const CLineElement&>(*element).GetShape(1, &placement, l.x1, l.y1,
                                                                        l.x2, l.y2);
                    region.ClipLine(l, 1, MaxLinePieces, &count, linePieces);
                    for (int k = 0; k < count; ++k) {
                        const GeomSegmentData& piece = linePieces[k];
                        if (GeomDistance2P(piece.x1, piece.y1, piece.x2, piece.y2) < MinPieceLength)
                            continue;
                        --stepsLeft;
                        AppendLine(hatch, {piece.x1, piece.y1}, {piece.x2, piece.y2});
                    }
                } else if (element->GetType() == ElementType::Circle) {
                    int kind = 0;
                    GeomCircleData c{};
                    double radius2 = 0.0, rotation = 0.0;
                    // Different X and Y scales can turn a circle into another shape. Only a placed
                    // shape that is still a circle can be clipped as one, so others are left out.
                    if (!static_cast<const CCircleElement&>(*element).GetShape(
                            1, &placement, kind, c.cx, c.cy, c.radius, radius2, rotation) ||
                        kind != CCircleElement::ShapeCircle)
                        continue;
                    int resultKind = 0;
                    region.ClipCircle(c, 1, MaxArcPieces, &resultKind, &count, arcPieces);
                    for (int k = 0; k < count; ++k) {
                        const GeomArcData& piece = arcPieces[k];
                        --stepsLeft;
                        std::unique_ptr<CDrawElement> made;
                        // The length test applies to arcs only. A whole circle is rebuilt from its
                        // centre and radius, and its start and end angles are not consulted.
                        if (resultKind != CCircleElement::ShapeCircle &&
                            ArcLength(piece) < MinPieceLength)
                            continue;
                        if (resultKind == CCircleElement::ShapeCircle)
                            made =
                                std::make_unique<CCircleElement>(piece.cx, piece.cy, piece.radius);
                        else
                            made = std::make_unique<CArcElement>(piece.cx, piece.cy, piece.radius,
                                                                 piece.start, piece.end);
                        if (made->IsValid())
                            hatch.AddChild(std::move(made));
                    }
                } else if (element->GetType() == ElementType::Arc) {
                    int kind = 0;
                    GeomArcData arc{};
                    double radius2 = 0.0, rotation = 0.0;
                    // As with circles, an arc that the placement turns into another kind of shape
                    // is left out, since ClipArc takes a single radius.
                    if (!static_cast<const CArcElement&>(*element).GetShape(
                            1, &placement, kind, arc.cx, arc.cy, arc.radius, arc.start, arc.end,
                            radius2, rotation) ||
                        kind != CArcElement::ShapeArc)
                        continue;
                    region.ClipArc(arc, 1, MaxArcPieces, &count, arcPieces);
                    for (int k = 0; k < count; ++k) {
                        const GeomArcData& piece = arcPieces[k];
                        if (ArcLength(piece) < MinPieceLength)
                            continue;
                        --stepsLeft;
                        auto made = std::make_unique<CArcElement>(piece.cx, piece.cy, piece.radius,
                                                                  piece.start, piece.end);
                        if (made->IsValid())
                            hatch.AddChild(std::move(made));
                    }
                }
            }
        }
    }
    return 1;
}

} // namespace HatchPattern
