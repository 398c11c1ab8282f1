// Closed regions built from picked boundary elements: rooms drawn with overshooting lines,
// lines that stop short, arcs passed either way and polylines mixed with lines must measure
// exactly like the room itself; boundaries that cannot close fail cleanly.
#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Arc angles in this file are radians, so 0 to Pi is a half circle, and the closed-form measures
// below use the same constant.
constexpr double Pi = 3.141592653589793;

using Elements = std::vector<std::unique_ptr<CDrawElement>>;

std::unique_ptr<CDrawElement> Line(double x1, double y1, double x2, double y2) {
    return std::make_unique<CLineElement>(x1, y1, x2, y2);
}

// Takes the centre, the radius and the start and end angles. Arc(0, 0, 1, 0, Pi) runs from (1, 0)
// over the top to (-1, 0), which is why the half disc below has its centroid above the x axis.
std::unique_ptr<CDrawElement> Arc(double cx, double cy, double r, double start, double end) {
    return std::make_unique<CArcElement>(cx, cy, r, start, end);
}

// The polyline constructor wants a count and two parallel coordinate arrays, so the points are
// split into xs and ys first.
std::unique_ptr<CDrawElement> Poly(const std::vector<GeomPoint>& points) {
    std::vector<double> xs, ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return std::make_unique<CPolylineElement>(static_cast<int>(points.size()), xs.data(),
                                              ys.data());
}

// The comma fold pushes the arguments from left to right, so the list order is the order in which
// the boundary is walked. An initializer list would not do, because unique_ptr cannot be copied
// out of one.
template <typename... T> Elements Make(T&&... items) {
    Elements list;
    (list.push_back(std::forward<T>(items)), ...);
    return list;
}

// Builds the region; the result code goes to *ok.
std::unique_ptr<CGeomRegion> Build(const Elements& elements, int* ok) {
    // These pointers do not own anything: the element list stays with the caller and has to live
    // through the SetElements call.
    std::vector<const CDrawElement*> pointers;
    for (const auto& e : elements)
        pointers.push_back(e.get());
    // The region is returned even when SetElements reports failure, so callers have to look at *ok
    // before they trust its segments or measures.
    auto region = std::make_unique<CGeomRegion>();
    *ok = region->SetElements(static_cast<int>(pointers.size()), pointers.data());
    return region;
}

// The line from a to b with its start moved back by `before` and its end moved on by `after`
// along the line (negative values stop short).
std::unique_ptr<CDrawElement> Drawn(GeomPoint a, GeomPoint b, double before, double after) {
    // The points a and b must differ, since a zero length would divide by zero and put NaN into
    // both ends.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    // For a = (2, 1), b = (1, 1), before 0.1 and after -0.2 the direction is (-1, 0), which gives
    // a line from (2.1, 1) to (1.2, 1): it overshoots the first corner and stops 0.2 short of the
    // second.
    return Line(a.x - ux * before, a.y - uy * before, b.x + ux * after, b.y + uy * after);
}

// Every edge of the polygon as a line reaching `reach` beyond (or short of) both corners.
Elements EdgesOf(const std::vector<GeomPoint>& polygon, double reach) {
    Elements out;
    // The modulo makes the last edge run back to the first corner. With reach 0.3 the bottom of
    // the U goes from (-0.3, 0) to (3.3, 0), and with -0.2 it shrinks to (0.2, 0) to (2.8, 0), so
    // no two neighbours touch.
    for (size_t i = 0; i < polygon.size(); ++i)
        out.push_back(Drawn(polygon[i], polygon[(i + 1) % polygon.size()], reach, reach));
    return out;
}

// Holds the expected values; cx and cy are the centroid.
struct Measures {
    double area;
    double perimeter;
    double cx;
    double cy;
};

// Shoelace area, edge sum and polygon centroid: the measures a room must have whatever way
// its boundary is drawn.
Measures PolygonMeasures(const std::vector<GeomPoint>& p) {
    // a2 gathers twice the signed area, positive for a counter-clockwise polygon and negative for
    // a clockwise one.
    double a2 = 0.0, cx = 0.0, cy = 0.0, perimeter = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const GeomPoint& u = p[i];
        const GeomPoint& v = p[(i + 1) % p.size()];
        const double cross = u.x * v.y - v.x * u.y;
        a2 += cross;
        cx += (u.x + v.x) * cross;
        cy += (u.y + v.y) * cross;
        perimeter += std::hypot(v.x - u.x, v.y - u.y);
    }
    // The centroid divisor is six times the signed area, which is 3 * a2. Walking the polygon the
    // other way flips the sign of both the sums and a2, so the centroid stays the same, and only
    // the area needs fabs. A polygon with zero area would divide by zero here.
    return {std::fabs(a2) / 2.0, perimeter, cx / (3.0 * a2), cy / (3.0 * a2)};
}

void ExpectMeasures(const CGeomRegion& region, const Measures& m, double tolerance,
                    const std::string& label) {
    // The tolerance is relative for values above 1 and absolute below: with 1e-9 an area of 100
    // may be off by 1e-7, an area of 0.5 by 1e-9. The centroid gets ten times the plain tolerance,
    // without scaling.
    EXPECT_NEAR(region.GetArea(), m.area, tolerance * std::max(1.0, m.area)) << label;
    EXPECT_NEAR(region.GetPerimeter(), m.perimeter, tolerance * std::max(1.0, m.perimeter))
        << label;
    double x = 0.0, y = 0.0;
    // A failed ASSERT leaves this helper only; the calling test carries on with its next case.
    ASSERT_EQ(region.GetCentroid(&x, &y), 1) << label;
    EXPECT_NEAR(x, m.cx, tolerance * 10.0) << label;
    EXPECT_NEAR(y, m.cy, tolerance * 10.0) << label;
}

// A 3 by 3 square with a notch 1 wide and 2 deep cut into its top, listed counter-clockwise. Its
// two inward corners at (2, 1) and (1, 1) make the boundary turn both ways.
const std::vector<GeomPoint> UShape = {{0, 0}, {3, 0}, {3, 3}, {2, 3},
                                       {2, 1}, {1, 1}, {1, 3}, {0, 3}};
// Worked out by hand: the area is 9 - 2 = 7, the edges add up to 3 + 3 + 1 + 2 + 1 + 2 + 1 + 3 =
// 16, and the centroid height is (9 * 1.5 - 2 * 2) / 7 = 9.5 / 7.
const Measures UMeasures{7.0, 16.0, 1.5, 1.357142857142857};

class RegionFromElementsTest : public ::testing::Test {
protected:
    CDrawSettings m_settings;
    // Declared after m_settings because it takes its address; members are destroyed in reverse
    // order, so the scope ends while the settings still exist.
    DrawSettingsScope m_scope{&m_settings};
};

TEST_F(RegionFromElementsTest, RoomsMeasureAlikeHoweverTheirEdgesAreDrawn) {
    // For radius 1 the perimeter is the arc, Pi, plus the diameter, 2, and the centroid lies 4 /
    // (3 Pi), about 0.424, above the diameter.
    const Measures halfDisc{Pi / 2.0, Pi + 2.0, 0.0, 4.0 / (3.0 * Pi)};
    // A 10 by 4 rectangle carrying a half disc of radius 5. The area is 40 + 12.5 Pi, about 79.27,
    // and the perimeter leaves out the shared diameter. The centroid height weights the
    // rectangle's 2 and the half disc's 4 + 20 / (3 Pi), about 6.12, by their areas, which gives
    // about 4.04.
    const Measures roundedTop{10.0 * 4.0 + Pi * 25.0 / 2.0, 4.0 + 10.0 + 4.0 + 5.0 * Pi, 5.0,
                              (40.0 * 2.0 + (Pi * 12.5) * (4.0 + 20.0 / (3.0 * Pi))) /
                                  (40.0 + Pi * 12.5)};
    // A factory builds the elements inside the loop, since the move-only list could not be handed
    // out of a const table.
    struct Case {
        const char* name;
        std::function<Elements()> make;
        Measures expected;
    };
    // The cases that share one expected value differ only in how the room is drawn, so a
    // difference in the result can come only from joining the elements.
    const Case cases[] = {
        {"U from touching lines", [] { return EdgesOf(UShape, 0.0); }, UMeasures},
        {"U from overshooting lines", [] { return EdgesOf(UShape, 0.3); }, UMeasures},
        {"U from lines stopping short", [] { return EdgesOf(UShape, -0.2); }, UMeasures},
        {"U from a polyline and lines",
         [] {
             // The joints mix all kinds of misfit. The polyline passes (0, 0) by 0.5 and (2, 1) by
             // 0.2; the line along y = 1 stops at x = 1.2, while the next one starts at y = 0.8.
             // At (0, 3) one line ends at x = 0.1 and the other begins at y = 3.4.
             return Make(Poly({{-0.5, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 0.8}}),
                         Drawn({2, 1}, {1, 1}, 0.1, -0.2), Drawn({1, 1}, {1, 3}, 0.2, 0.1),
                         Drawn({1, 3}, {0, 3}, -0.3, -0.1), Drawn({0, 3}, {0, 0}, 0.4, 0.2));
         },
         UMeasures},
        {"U as one closed polyline",
         [] {
             // Here the last point repeats the first. The case after it passes the same eight
             // points without the repeat, and the region has to supply the closing side itself.
             std::vector<GeomPoint> closed = UShape;
             closed.push_back(UShape[0]);
             return Make(Poly(closed));
         },
         UMeasures},
        {"U as one open polyline", [] { return Make(Poly(UShape)); }, UMeasures},
        {"half disc, arc first", [] { return Make(Arc(0, 0, 1, 0, Pi), Line(-1, 0, 1, 0)); },
         halfDisc},
        {"half disc, line first", [] { return Make(Line(1, 0, -1, 0), Arc(0, 0, 1, 0, Pi)); },
         halfDisc},
        {"rounded top passed clockwise",
         [] {
             // The left side goes up, so the arc is entered at (0, 4), its own end, and left at
             // (10, 4), its start: it is walked against its direction. Both sides run 0.3 past the
             // arc's ends and have to be trimmed back to y = 4.
             return Make(Line(0, -0.2, 0, 4.3), Arc(5, 4, 5, 0, Pi), Line(10, 4.3, 10, -0.2),
                         Line(10.2, 0, -0.2, 0));
         },
         roundedTop},
        {"rounded top passed counter-clockwise",
         [] {
             // Now the right side goes up and the arc is walked from its start to its end. The
             // sides stop 0.1 and 0.05 short of the arc, so the lines have to be extended to reach
             // it.
             return Make(Line(-0.2, 0, 10.2, 0), Line(10, -0.1, 10, 3.9), Arc(5, 4, 5, 0, Pi),
                         Line(0, 3.95, 0, -0.1));
         },
         roundedTop},
    };
    for (const Case& c : cases) {
        Elements elements = c.make();
        int ok = 0;
        auto region = Build(elements, &ok);
        ASSERT_EQ(ok, 1) << c.name;
        // At 1e-9 a leftover overshoot or gap, the smallest being 0.05, could not pass unnoticed.
        ExpectMeasures(*region, c.expected, 1e-9, c.name);
    }
}

TEST_F(RegionFromElementsTest, OvershootingLinesMeetAtTheirCrossings) {
    // The lines are listed counter-clockwise and reach 1 beyond the square on both ends, so each
    // corner is a true crossing of two neighbours.
    Elements elements =
        Make(Line(-1, 0, 11, 0), Line(10, -1, 10, 11), Line(11, 10, -1, 10), Line(0, 11, 0, -1));
    int ok = 0;
    auto region = Build(elements, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(region->GetSegmentCount(), 4);
    // Segment i has to start at corners[i]. The first one therefore starts where the first line
    // crosses the last line of the list, not at that line's own start (-1, 0).
    const GeomPoint corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        const GeomSegmentData& d = region->GetSegment(i).line.data;
        EXPECT_EQ(region->GetSegment(i).kind, GeomRegionSegment::Line);
        EXPECT_NEAR(d.x1, corners[i].x, 1e-12) << i;
        EXPECT_NEAR(d.y1, corners[i].y, 1e-12) << i;
        EXPECT_NEAR(d.x2, corners[(i + 1) % 4].x, 1e-12) << i;
        EXPECT_NEAR(d.y2, corners[(i + 1) % 4].y, 1e-12) << i;
        EXPECT_EQ(region->GetSegment(i).line.sourceId, 0);
    }
}

TEST_F(RegionFromElementsTest, ArcClosedByItsChordIsPassedBackwards) {
    // Arc and chord both run from (1, 0) to (-1, 0), so a ring needs one of them turned round. The
    // assertions below fix which one: the arc.
    Elements elements = Make(Arc(0, 0, 1, 0, Pi), Line(1, 0, -1, 0));
    int ok = 0;
    auto region = Build(elements, &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(region->GetSegmentCount(), 2);
    const GeomRegionSegment& arc = region->GetSegment(0);
    ASSERT_EQ(arc.kind, GeomRegionSegment::Arc);
    // Direction is kept in the flag alone. The angles stay 0 to Pi, so code that walks the segment
    // has to check `reversed` before it takes `start` as the entry point.
    EXPECT_EQ(arc.arc.reversed, 1);
    EXPECT_NEAR(arc.arc.data.start, 0.0, 1e-12);
    EXPECT_NEAR(arc.arc.data.end, Pi, 1e-12);
    EXPECT_EQ(region->GetSegment(1).kind, GeomRegionSegment::Line);
}

TEST_F(RegionFromElementsTest, SegmentsCarrySourceIdsAndAttributes) {
    // Polylines are numbered in list order; plain lines carry 0.
    Elements elements =
        Make(Poly({{-1, 0}, {10, 0}, {10, 11}}), Line(11, 10, -1, 10), Poly({{0, 11}, {0, -1}}));
    // The attributes get values that all differ, so one copied into the wrong field of the segment
    // would show up below.
    elements[1]->SetColor(7);
    elements[1]->SetLineType(3);
    elements[1]->SetLineWidth(4);
    elements[1]->SetLayer(9);
    elements[1]->SetGroupId(21);
    elements[1]->SetTag(-5);
    elements[1]->SetLineFactor(2.5f);
    int ok = 0;
    auto region = Build(elements, &ok);
    ASSERT_EQ(ok, 1);
    // The polylines overshoot the 10 by 10 square by 1 at their free ends, and those pieces must
    // not add to the area.
    EXPECT_NEAR(region->GetArea(), 100.0, 1e-9);
    ASSERT_EQ(region->GetSegmentCount(), 4);
    // The first polyline yields segments 0 and 1, the line segment 2 and the second polyline
    // segment 3. The line in between does not use up a number, so the second polyline is 2 and not
    // 3.
    EXPECT_EQ(region->GetSegment(0).line.sourceId, 1);
    EXPECT_EQ(region->GetSegment(1).line.sourceId, 1);
    EXPECT_EQ(region->GetSegment(3).line.sourceId, 2);
    const GeomRegionSegment& line = region->GetSegment(2);
    EXPECT_EQ(line.line.sourceId, 0);
    EXPECT_EQ(line.colour, 7);
    EXPECT_EQ(line.lineType, 3);
    EXPECT_EQ(line.width, 4);
    EXPECT_EQ(line.layer, 9);
    EXPECT_EQ(line.groupId, 21);
    EXPECT_EQ(line.tag, -5);
    // An exact comparison works because 2.5 has an exact float representation.
    EXPECT_EQ(line.lineFactor, 2.5f);
}

TEST_F(RegionFromElementsTest, LoneCurvesAndPolylines) {
    struct Case {
        const char* name;
        std::function<Elements()> make;
        int segments;
        double area;
    };
    // The ellipse is expected as an inscribed polygon of 80 chords. Its area is 40 * 4 * 2 * sin(2
    // Pi / 80), about 25.107, a little less than the true 8 Pi, about 25.133, so the expected
    // value belongs to the polygon and changes with the chord count.
    const Case cases[] = {
        {"closed polyline of four points",
         [] {
             // The repeated first point must not produce a fourth side of zero length: three
             // segments, area 4 * 3 / 2 = 6.
             return Make(Poly({{0, 0}, {4, 0}, {0, 3}, {0, 0}}));
         },
         3, 6.0},
        {"open polyline of four points",
         [] {
             // The ends are 3 apart, and the closing side from (0, 3) to (0, 0) is counted as the
             // fourth segment.
             return Make(Poly({{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
         },
         4, 12.0},
        {"closed by crossing end segments",
         [] {
             // The first segment lies on x = 0 and the last on y = 0, and they cross at (0, 0).
             // Both are cut back to that point, which leaves the 4 by 4 square and adds no closing
             // side.
             return Make(Poly({{0, -1}, {0, 4}, {4, 4}, {4, 0}, {-1, 0}}));
         },
         4, 16.0},
        {"circle", [] { return Make(std::make_unique<CCircleElement>(1, 2, 2)); }, 1, 4.0 * Pi},
        {"ellipse", [] { return Make(std::make_unique<CEllipseElement>(0, 0, 4, 2, 0.3)); }, 80,
         40.0 * 4.0 * 2.0 * std::sin(2.0 * Pi / 80.0)},
    };
    for (const Case& c : cases) {
        Elements elements = c.make();
        int ok = 0;
        auto region = Build(elements, &ok);
        ASSERT_EQ(ok, 1) << c.name;
        EXPECT_EQ(region->GetSegmentCount(), c.segments) << c.name;
        EXPECT_NEAR(region->GetArea(), c.area, 1e-9) << c.name;
        // The `line` part is read only when the segment is a line. Such segments of a lone element
        // carry 1, the number of the first in the list.
        if (region->GetSegment(0).kind == GeomRegionSegment::Line) {
            EXPECT_EQ(region->GetSegment(0).line.sourceId, 1) << c.name;
        }
    }
}

TEST_F(RegionFromElementsTest, FreeCurvesAreFlattenedAndNumberedApartFromPolylines) {
    // A degree-1 rational B-spline along three sides of the square: its samples are straight,
    // so the flattened curve merges back into three sides and the square measures exactly.
    const double knots[] = {0, 0, 1, 2, 3, 3};
    // Four control points of degree 1 need 4 + 1 + 1 = 6 knots. The curve passes the corners (0,
    // 10) and (10, 10) at the inner knots 1 and 2; the side from (10, 0) back to (0, 0) is left to
    // the closing element.
    const GeomPoint controls[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    Elements square =
        Make(std::make_unique<CSplineElement>(1, 6, knots, 4, controls, 0, nullptr, nullptr),
             Line(10, 0, 0, 0));
    int ok = 0;
    auto region = Build(square, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_NEAR(region->GetArea(), 100.0, 1e-9);
    EXPECT_NEAR(region->GetPerimeter(), 40.0, 1e-9);
    // Three merged sides and the closing line. Without merging, each sample step of the spline
    // would be a segment of its own.
    ASSERT_EQ(region->GetSegmentCount(), 4);
    // Free curves count downwards from -1, polylines upwards from 1 and plain lines stay at 0, so
    // the sign tells the source apart.
    EXPECT_EQ(region->GetSegment(0).line.sourceId, -1);
    EXPECT_EQ(region->GetSegment(3).line.sourceId, 0);

    // The same spline closed by a Bezier bulging below: 30 chords per Bezier piece, and the
    // second curve of the list is numbered -2.
    const GeomPoint bulge[] = {{10, 0}, {5, -3}, {0, 0}};
    Elements rounded =
        Make(std::make_unique<CSplineElement>(1, 6, knots, 4, controls, 0, nullptr, nullptr),
             std::make_unique<CBezierElement>(3, bulge));
    region = Build(rounded, &ok);
    ASSERT_EQ(ok, 1);
    // Segments 0 to 2 are the merged spline sides and 3 to 62 the chords of the Bezier's two
    // pieces, which is where the indices below come from.
    ASSERT_EQ(region->GetSegmentCount(), 3 + 60);
    EXPECT_EQ(region->GetSegment(2).line.sourceId, -1);
    EXPECT_EQ(region->GetSegment(3).line.sourceId, -2);
    EXPECT_EQ(region->GetSegment(62).line.sourceId, -2);
    // A single quadratic curve controlled by these three points would add just two thirds of their
    // triangle, 10, and so fail the lower bound. The upper bound is the square plus a box 10 wide
    // and 3 deep around the bulge.
    EXPECT_GT(region->GetArea(), 110.0);
    EXPECT_LT(region->GetArea(), 100.0 + 10.0 * 3.0);
}

TEST_F(RegionFromElementsTest, BoundariesThatCannotCloseFailAndReportNoCentroid) {
    struct Case {
        const char* name;
        std::function<Elements()> make;
    };
    // Each case lacks a joint. A circle has no ends to join, two crossing lines meet only at (1,
    // 1) where a ring of two needs two meeting points, and the lines y = 0 and y = 5 never meet,
    // however far they are extended.
    const Case cases[] = {
        {"empty list", [] { return Elements{}; }},
        {"lone line", [] { return Make(Line(0, 0, 1, 0)); }},
        {"lone arc", [] { return Make(Arc(0, 0, 1, 0, Pi)); }},
        {"circle with a line",
         [] { return Make(Line(0, 0, 1, 0), std::make_unique<CCircleElement>(0, 0, 1)); }},
        {"line with a circle",
         [] { return Make(std::make_unique<CCircleElement>(0, 0, 1), Line(0, 0, 1, 0)); }},
        {"two crossing lines", [] { return Make(Line(0, 0, 2, 2), Line(0, 2, 2, 0)); }},
        {"parallel neighbours",
         [] { return Make(Line(0, 0, 10, 0), Line(0, 5, 10, 5), Line(5, -1, 5, 6)); }},
        {"point element in the ring",
         [] {
             return Make(Line(0, 0, 10, 0), std::make_unique<CPointElement>(10, 10),
                         Line(0, 10, 0, 0));
         }},
        {"polyline stopping short of its neighbour",
         [] {
             // The polyline ends at (10, 9), 1 below the line y = 10, and only an extension of its
             // last segment would reach it. This is unlike the plain lines above, whose short gaps
             // are closed.
             return Make(Poly({{0, 0}, {10, 0}, {10, 9}}), Line(11, 10, -1, 10),
                         Line(0, 11, 0, -1));
         }},
        {"folded back polyline",
         [] {
             // The path returns over itself and encloses nothing, although its first and last
             // points coincide.
             return Make(Poly({{0, 0}, {5, 0}, {0, 0}}));
         }},
    };
    for (const Case& c : cases) {
        Elements elements = c.make();
        // Starting at -1 proves that SetElements really writes 0 on failure.
        int ok = -1;
        auto region = Build(elements, &ok);
        EXPECT_EQ(ok, 0) << c.name;
    }
    // A figure eight closes, but its two lobes cancel: no centroid, outputs untouched.
    Elements eight =
        Make(Line(0, 0, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 0, 0));
    // The path crosses itself at (5, 5). Its shoelace terms are 0, -100, 100 and 0, so the signed
    // area is zero and there is nothing to divide the centroid sums by.
    int ok = 0;
    auto region = Build(eight, &ok);
    ASSERT_EQ(ok, 1);
    // The value -7 lies outside the figure, so a write to either output would be seen.
    double x = -7.0, y = -7.0;
    EXPECT_EQ(region->GetCentroid(&x, &y), 0);
    EXPECT_EQ(x, -7.0);
    EXPECT_EQ(y, -7.0);
}

TEST_F(RegionFromElementsTest, JointCandidatesNeverWritePastTheirCapacity) {
    auto arc = Arc(0, 0, 1, 0, Pi);
    auto chord = Line(1, 0, -1, 0);
    // Mode 1: both end matches; the crossings repeat them.
    double xs[3] = {99, 99, 99}, ys[3] = {99, 99, 99};
    // Arc and chord share both ends, (1, 0) and (-1, 0). Their crossings are the same two points,
    // so the count of 2 shows that repeats are left out.
    int count = 0;
    EXPECT_EQ(CGeomRegion::JointCandidates(1, arc.get(), chord.get(), &count, 3, xs, ys), 1);
    EXPECT_EQ(count, 2);
    // Room for one: the first is stored, the overflow is counted, nothing else is written.
    double xs1[2] = {99, 99}, ys1[2] = {99, 99};
    // In mode 1 the count can exceed the capacity: 2 are found, 1 is stored. A caller has to limit
    // its reading to the smaller of the two. The spare second slot holds 99 to reveal a write too
    // far.
    EXPECT_EQ(CGeomRegion::JointCandidates(1, arc.get(), chord.get(), &count, 1, xs1, ys1), 1);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(xs1[0], 1.0, 1e-12);
    EXPECT_EQ(xs1[1], 99.0);
    EXPECT_EQ(ys1[1], 99.0);
    // Mode 0 drops what does not fit.
    auto a = Line(0, 0, 10, 0);
    // The start lies 0.0005 beyond the end of `a`, close enough to match as an end but not
    // touching, so the lines themselves have no real crossing.
    auto b = Line(10.0005, 0, 10.0005, 10);
    EXPECT_EQ(CGeomRegion::JointCandidates(0, a.get(), b.get(), &count, 1, xs1, ys1), 1);
    // Unlike mode 1, the count here is the number stored, so it never goes above the capacity.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(xs1[1], 99.0);
    EXPECT_EQ(CGeomRegion::JointCandidates(0, a.get(), b.get(), &count, 10, xs, ys), 1);
    EXPECT_EQ(count, 2); // the end match, then the virtual crossing
    // No room at all, and elements without ends.
    EXPECT_EQ(CGeomRegion::JointCandidates(0, a.get(), b.get(), &count, 0, nullptr, nullptr), 1);
    // With capacity 0 the null arrays are not touched, and the call still returns 1: having no
    // room is not a failure.
    EXPECT_EQ(count, 0);
    auto circle = std::make_unique<CCircleElement>(0, 0, 1);
    // The return value 0 means that an element has no ends to join, and the count is reset as
    // well.
    EXPECT_EQ(CGeomRegion::JointCandidates(0, a.get(), circle.get(), &count, 10, xs, ys), 0);
    EXPECT_EQ(count, 0);
}

// A rectilinear room: a rectangle with a notch cut at some corners.
std::vector<GeomPoint> RectilinearRoom(std::mt19937& rng) {
    // A cut takes at most 0.45 of a side, so two notches on the same side use up at most 0.9 of it
    // and cannot meet.
    std::uniform_real_distribution<double> size(4.0, 20.0), cut(0.2, 0.45), coin(0.0, 1.0);
    const double w = size(rng), h = size(rng);
    const double x0 = size(rng) - 10.0, y0 = size(rng) - 10.0;
    std::vector<GeomPoint> p;
    const GeomPoint corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    for (int k = 0; k < 4; ++k) {
        const GeomPoint c = corners[k];
        if (coin(rng) < 0.5) {
            p.push_back(c);
            continue;
        }
        // Incoming edge direction and outgoing edge direction at this corner.
        const GeomPoint prev = corners[(k + 3) % 4], next = corners[(k + 1) % 4];
        const double cw = cut(rng), ch = cut(rng);
        // `in` leads from the corner back towards the previous one, `out` on towards the next. At
        // the lower right corner of a 10 by 8 room with cw 0.2 and ch 0.25 they are (-2, 0) and
        // (0, 2).
        const GeomPoint in{(prev.x - c.x) * cw, (prev.y - c.y) * cw};
        const GeomPoint out{(next.x - c.x) * ch, (next.y - c.y) * ch};
        // The three points replace the corner in walking order: back along the incoming edge, the
        // inner corner, then out on the next edge. Another order would make the outline cross
        // itself.
        p.push_back({c.x + in.x, c.y + in.y});
        p.push_back({c.x + in.x + out.x, c.y + in.y + out.y});
        p.push_back({c.x + out.x, c.y + out.y});
    }
    return p;
}

// An angled room: a star-shaped polygon without nearly straight corners.
std::vector<GeomPoint> AngledRoom(std::mt19937& rng) {
    std::uniform_real_distribution<double> radius(5.0, 12.0), jitter(-0.25, 0.25);
    std::uniform_int_distribution<int> sides(3, 9);
    // Draws whole rooms until one passes the corner test below.
    for (;;) {
        const int n = sides(rng);
        std::vector<GeomPoint> p;
        for (int i = 0; i < n; ++i) {
            // Each corner stays in the middle half of its own sector, so the angles grow with i
            // and the outline cannot cross itself around the centre (3, -2).
            const double angle = (i + 0.5 + jitter(rng)) * 2.0 * Pi / n;
            const double r = radius(rng);
            p.push_back({3.0 + r * std::cos(angle), -2.0 + r * std::sin(angle)});
        }
        bool sharp = true;
        for (int i = 0; i < n && sharp; ++i) {
            const GeomPoint a = p[static_cast<size_t>(i)];
            const GeomPoint b = p[static_cast<size_t>((i + 1) % n)];
            const GeomPoint c = p[static_cast<size_t>((i + 2) % n)];
            const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
            // The cross product over both lengths is the sine of the turn at b. Above 0.2 the
            // edges are more than about 11.5 degrees away from parallel; flatter corners would
            // make the crossing of the two lines too sensitive to rounding.
            const double sine = (ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
            sharp = std::fabs(sine) > 0.2;
        }
        if (sharp)
            return p;
    }
}

TEST_F(RegionFromElementsTest, RandomRoomsDrawnWithOvershootsAndGaps) {
    // The fixed seed makes a failing room number repeatable on the same standard library.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> reach(-0.15, 0.4), coin(0.0, 1.0);
    for (int room = 0; room < 50; ++room) {
        std::vector<GeomPoint> polygon = room % 2 == 0 ? RectilinearRoom(rng) : AngledRoom(rng);
        // About half the rooms are walked clockwise, so the orientation must not matter to the
        // result.
        if (coin(rng) < 0.5)
            std::reverse(polygon.begin(), polygon.end());
        const Measures expected = PolygonMeasures(polygon);
        const size_t n = polygon.size();

        // Each line reaches beyond or stops short of each corner by its own amount.
        Elements lines;
        for (size_t i = 0; i < n; ++i)
            lines.push_back(Drawn(polygon[i], polygon[(i + 1) % n], reach(rng), reach(rng)));
        int ok = 0;
        auto region = Build(lines, &ok);
        ASSERT_EQ(ok, 1) << "room " << room;
        ExpectMeasures(*region, expected, 1e-9, "lines, room " + std::to_string(room));

        // The first two edges as one polyline overshooting at both ends, the rest lines.
        Elements mixed;
        // A room has at least three corners, so a, b and c are distinct and b is the corner inside
        // the polyline.
        const GeomPoint a = polygon[0], b = polygon[1], c = polygon[2 % n];
        // Between 0.1 and 0.4 and never negative: a polyline that stops short of its neighbour
        // does not close, as the failing cases above show.
        const double over = 0.1 + 0.3 * coin(rng);
        // The vector u points from b to a and v from b to c, so adding them moves each end
        // outwards past its corner.
        const double ux = (a.x - b.x) / std::hypot(a.x - b.x, a.y - b.y);
        const double uy = (a.y - b.y) / std::hypot(a.x - b.x, a.y - b.y);
        const double vx = (c.x - b.x) / std::hypot(c.x - b.x, c.y - b.y);
        const double vy = (c.y - b.y) / std::hypot(c.x - b.x, c.y - b.y);
        mixed.push_back(
            Poly({{a.x + ux * over, a.y + uy * over}, b, {c.x + vx * over, c.y + vy * over}}));
        // A triangle leaves a polyline and one line: two elements must really cross twice.
        const auto mixedReach = [&] { return n == 3 ? std::fabs(reach(rng)) + 0.05 : reach(rng); };
        // Starts at 2 because the polyline already covers edges 0 and 1.
        for (size_t i = 2; i < n; ++i)
            mixed.push_back(Drawn(polygon[i], polygon[(i + 1) % n], mixedReach(), mixedReach()));
        auto mixedRegion = Build(mixed, &ok);
        ASSERT_EQ(ok, 1) << "mixed room " << room;
        ExpectMeasures(*mixedRegion, expected, 1e-9, "mixed, room " + std::to_string(room));
    }
}

} // namespace
