// The element intersection dispatch: every pair of element kinds reaches the routine of its two
// shapes in either argument order, with and without placements (including placements that make
// circles and arcs elliptic), real and virtual points are told apart, part instances and
// composites expand with their placements and share the caller's room, and the nearest cross
// point and end point rules pick the right point on ties. Degenerate shapes meet nothing.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/GeomIntersectElements.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace elementtest;
using ElementPtr = std::unique_ptr<CDrawElement>;
using Points = std::vector<GeomPoint>;

// A composite of any type code whose children the test chooses.
class TestComposite : public CCompositeElement {
public:
    // The type code alone decides how the routines under test treat this object: the tests build
    // it as a hatch or as a dimension from the same class. The pair routine has no entry for the
    // hatch, while the expanding routine goes down into the children.
    explicit TestComposite(std::uint8_t type) : CCompositeElement(type) {}
    // The raw pointer is taken before the move, because the unique_ptr cannot be relied on
    // afterwards. The returned pointer does not own the child; the child belongs to the composite
    // it was handed to.
    CDrawElement* Add(ElementPtr child) {
        CDrawElement* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }
};

// A text stand-in: it lies in every box, so only the text rule keeps it out of the parts.
class TestText : public CDrawElement {
public:
    TestText() : CDrawElement(ElementType::Text) {}
    int IsInsideRect(int, const ElementTransform*, double, double, double, double) const override {
        return 2;
    }
};

// The two arguments that travel with every element, a flag and a transform, kept together so that
// a table row can hold them. With flag 0 the transform is a default one and is still passed as a
// pointer that is not null.
struct Placed {
    int flag = 0;
    ElementTransform transform;
    // The pointer leads into this object, so it is good only while the object lives. A temporary
    // from Using(...) inside a call lives until the end of that full expression, which covers the
    // routine's whole run.
    const ElementTransform* Transform() const { return &transform; }
};
const Placed NoPlacement{};
Placed Using(const ElementTransform& t) {
    return Placed{1, t};
}

// What one call gave: the return value and copies of both point lists. The -1 is a start value
// that none of the tests expects, so a result that was never filled in fails the comparison.
struct Hits {
    int result = -1;
    Points real;
    Points virtuals;
};

using Routine = int (*)(const CDrawElement*, int, const ElementTransform*, const CDrawElement*, int,
                        const ElementTransform*, int*, int, double*, double*, int*, int, double*,
                        double*);

// Runs either routine on buffers of 16 places and copies the reported points out, so the tests can
// compare plain lists. Neither room may be larger than 16, the fixed size of the buffers; smaller,
// zero or negative rooms are passed on as they are.
Hits Call(Routine routine, const CDrawElement& a, const Placed& pa, const CDrawElement& b,
          const Placed& pb, int realRoom = 16, int virtualRoom = 16) {
    std::vector<double> rx(16), ry(16), vx(16), vy(16);
    // With a count left at -7 the copy loops below run zero times, so a routine that sets no count
    // shows up as an empty list and not as 16 zero points.
    int realCount = -7;
    int virtualCount = -7;
    Hits h;
    h.result =
        routine(&a, pa.flag, pa.Transform(), &b, pb.flag, pb.Transform(), &realCount, realRoom,
                rx.data(), ry.data(), &virtualCount, virtualRoom, vx.data(), vy.data());
    for (int i = 0; i < realCount; ++i)
        h.real.push_back({rx[i], ry[i]});
    for (int i = 0; i < virtualCount; ++i)
        h.virtuals.push_back({vx[i], vy[i]});
    return h;
}
// Goes through the pair routine, which looks only at the two elements themselves. Tests that need
// part instances or composites opened up call Elements instead.
Hits Pair(const CDrawElement& a, const Placed& pa, const CDrawElement& b, const Placed& pb) {
    return Call(GeomIntersectElementPair, a, pa, b, pb);
}
Hits Pair(const CDrawElement& a, const CDrawElement& b) {
    return Pair(a, NoPlacement, b, NoPlacement);
}
// Goes through the routine that expands instances and composites. The rooms can be chosen here
// because all leaf pairs of one call write to the same two lists.
Hits Elements(const CDrawElement& a, const Placed& pa, const CDrawElement& b, const Placed& pb,
              int realRoom = 16, int virtualRoom = 16) {
    return Call(GeomIntersectElements, a, pa, b, pb, realRoom, virtualRoom);
}

// Crossings of sampled curves carry the chords' error.
constexpr double Tol = 2e-3;

// In order, or as a set when the routine's order is not the point of the case.
void ExpectPoints(const Points& actual, const Points& expected, bool ordered, double tol = Tol) {
    // An ASSERT in a helper leaves only the helper, so the calling test goes on with its next
    // check. The equal sizes also keep the index in the failure message valid: the loop runs only
    // if there is at least one actual point.
    ASSERT_EQ(actual.size(), expected.size()) << "point count";
    // Each found point may serve one expected point only. Without this, finding (4, 3) twice would
    // pass for an expected (4, 3) and (-4, 3) as soon as the first match was reused for a repeated
    // expectation.
    std::vector<bool> used(actual.size(), false);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        bool matched = false;
        for (std::size_t j = 0; j < actual.size() && !matched; ++j) {
            // In ordered mode only the point at the same index is tried; otherwise the first
            // unused one within the tolerance is taken. Taking the first is enough because the
            // expected points of one case lie much farther apart than the tolerance.
            if (used[j] || (ordered && j != i))
                continue;
            // The tolerance applies to each axis by itself, so the accepted region is a square. A
            // coordinate that is not a number makes the comparison false and therefore counts as
            // not found.
            if (std::fabs(actual[j].x - expected[i].x) <= tol &&
                std::fabs(actual[j].y - expected[i].y) <= tol) {
                used[j] = matched = true;
            }
        }
        // EXPECT and not ASSERT, so that one run names every expected point that is missing. The
        // point printed as found is the one at the same index, which in unordered mode is only a
        // hint.
        EXPECT_TRUE(matched) << "expected (" << expected[i].x << ", " << expected[i].y << ") at "
                             << i << ", found (" << actual[std::min(i, actual.size() - 1)].x << ", "
                             << actual[std::min(i, actual.size() - 1)].y << ")";
    }
}

// Compares with == and no tolerance. It is meant for two runs that must do the very same
// arithmetic in the same order, such as a call with exchanged arguments, where even a difference
// in the last bit would mean that another path was taken.
void ExpectSame(const Points& a, const Points& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
    }
}

// Moves the expected points by the placement given to the elements, so one table of closed-form
// crossings serves the placed runs too. The order of the points is kept.
Points Mapped(const Points& points, const ElementTransform& t) {
    Points out;
    for (const GeomPoint& p : points) {
        GeomPoint q{};
        GeomTransformPoint(p, t, &q);
        out.push_back(q);
    }
    return out;
}

// ---- Element makers ----

ElementPtr Point(double x, double y) {
    return std::make_unique<CPointElement>(x, y);
}
ElementPtr Line(double x1, double y1, double x2, double y2) {
    return std::make_unique<CLineElement>(x1, y1, x2, y2);
}
ElementPtr Circle(double cx, double cy, double r) {
    return std::make_unique<CCircleElement>(cx, cy, r);
}
// Angles are in radians and run counterclockwise from start to end. The arc about (8, 0) with
// radius 5 from Pi / 2 to Pi therefore holds (4, 3), which lies at (-4, 3) from its centre, but
// not (4, -3).
ElementPtr Arc(double cx, double cy, double r, double start, double end) {
    return std::make_unique<CArcElement>(cx, cy, r, start, end);
}
// The polyline's constructor wants x and y in separate arrays, so the points are split in step;
// entry i of both arrays belongs to vertex i.
ElementPtr Polyline(const Points& points) {
    std::vector<double> xs, ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return std::make_unique<CPolylineElement>(static_cast<int>(points.size()), xs.data(),
                                              ys.data());
}
ElementPtr Ellipse(double cx, double cy, double rx, double ry, double rotation) {
    return std::make_unique<CEllipseElement>(cx, cy, rx, ry, rotation);
}
// Start and end are directions measured from the drawing's x axis and not from the turned major
// axis. With radii 2 and 1, rotation Pi / 2 and start Pi / 2 the arc begins at (0, 2), the tip of
// the long axis, as the end point test below expects.
ElementPtr EllipseArc(double cx, double cy, double rx, double ry, double rotation, double start,
                      double end) {
    return std::make_unique<CEllipseArcElement>(cx, cy, rx, ry, rotation, start, end);
}
ElementPtr Bezier(const Points& anchors) {
    return std::make_unique<CBezierElement>(static_cast<int>(anchors.size()), anchors.data());
}
ElementPtr Spline(const Points& fits) {
    return std::make_unique<CSplineElement>(static_cast<int>(fits.size()), fits.data());
}

// The scene of the dispatch table. The circle of radius 5 and the ellipse with radii sqrt 32
// and sqrt 18 meet in (+-4, +-3), which the line y = 3 also passes; the Bezier curve and the
// spline run straight along y = x and y = -x (their anchors are collinear), so every crossing
// has a closed form.
const double K = 5.0 / std::sqrt(2.0);                       // circle r 5 on y = +-x
// From x = y in x^2 / 32 + y^2 / 18 = 1: x^2 = 1 / (1/32 + 1/18) = 11.52, so E is about 3.394. The
// ellipse turned by 90 degrees has the same points on both diagonals, which is why the two
// ellipses meet in (+-E, +-E).
const double E = std::sqrt(1.0 / (1.0 / 32.0 + 1.0 / 18.0)); // the ellipse on y = +-x
// From x = 3 in the ellipse's equation: y^2 = 18 * (1 - 9/32) = 12.9375, so Y0 is about 3.597. The
// polyline's uprights cross the ellipse at this height.
const double Y0 = std::sqrt(18.0 * (1.0 - 9.0 / 32.0));      // the ellipse on x = +-3
// Squared radii 32 and 18 put (4, 3) on the ellipse: 16/32 + 9/18 = 1. The circle of radius 5
// passes through it as well, since 16 + 9 = 25.
const double Rx = std::sqrt(32.0);
const double Ry = std::sqrt(18.0);

// Reaches from x = -10 to 10, past every other shape of the scene at y = 3, so those crossings lie
// on the segment itself. A virtual point in a row with this line then comes from the other
// element, as with the arc.
ElementPtr SceneLine() {
    return Line(-10, 3, 10, 3);
}
ElementPtr SceneCircle() {
    return Circle(0, 0, 5);
}
// Covers only the first quadrant: of the circle's four common points with the ellipse just (4, 3)
// is real, and the others can at most be virtual.
ElementPtr SceneArc() {
    return Arc(0, 0, 5, 0, Pi / 2);
}
// An open shape: up along x = 3, across at y = 10, down along x = -3. The vertex order matters,
// because crossings are expected segment by segment, those at x = 3 before those at x = -3. The
// top side lies above the circle and the ellipse and meets neither.
ElementPtr ScenePolyline() {
    return Polyline({{3, -10}, {3, 10}, {-3, 10}, {-3, -10}});
}
ElementPtr SceneEllipse() {
    return Ellipse(0, 0, Rx, Ry, 0);
}
ElementPtr SceneEllipseArc() {
    return EllipseArc(0, 0, Rx, Ry, 0, 0, Pi / 2);
}
// Runs upwards from (-10, -10), so crossings in the third quadrant are expected before those in
// the first, as in {-K, -K}, {K, K}.
ElementPtr SceneBezier() {
    return Bezier({{-10, -10}, {0, 0}, {10, 10}});
}
// Runs from the upper left to the lower right, so (-K, K) is expected before (K, -K). It crosses
// the Bezier curve at the origin, between two fit points and not on one.
ElementPtr SceneSpline() {
    return Spline({{-10, 10}, {-5, 5}, {5, -5}, {10, -10}});
}

// One row of the table. The elements are given as makers, so each row builds its own pair and none
// is shared between rows. Real points lie on both elements; virtual ones lie on the underlying
// line, full circle or full ellipse but off at least one element. With ordered false the lists are
// compared as sets.
struct PairCase {
    const char* name;
    std::function<ElementPtr()> a;
    std::function<ElementPtr()> b;
    Points real;
    Points virtuals;
    bool ordered = true;
};

std::vector<PairCase> DispatchCases() {
    // Eight kinds give 36 unordered pairs, and each has one row. In the first row the vertical
    // segment ends at y = -5, so only its extension reaches y = 3 and (0, 3) is virtual. Rows with
    // an elliptic arc may list fewer points than the full curves share: the circle row has two of
    // the four, the arc row three.
    return {
        {"line-line", SceneLine, [] { return Line(0, -10, 0, -5); }, {}, {{0, 3}}},
        {"line-circle", SceneLine, SceneCircle, {{4, 3}, {-4, 3}}, {}},
        {"line-arc", SceneLine, SceneArc, {{4, 3}}, {{-4, 3}}},
        {"line-polyline", SceneLine, ScenePolyline, {{3, 3}, {-3, 3}}, {}},
        {"line-ellipse", SceneLine, SceneEllipse, {{-4, 3}, {4, 3}}, {}},
        {"line-elliptic arc", SceneLine, SceneEllipseArc, {{4, 3}}, {{-4, 3}}},
        {"line-Bezier", SceneLine, SceneBezier, {{3, 3}}, {}},
        {"line-spline", SceneLine, SceneSpline, {{-3, 3}}, {}},
        {"circle-circle",
         SceneCircle,
         [] { return Circle(8, 0, 5); },
         {{4, 3}, {4, -3}},
         {},
         false},
        {"circle-arc", [] { return Circle(8, 0, 5); }, SceneArc, {{4, 3}}, {{4, -3}}, false},
        {"circle-polyline", SceneCircle, ScenePolyline, {{3, 4}, {3, -4}, {-3, 4}, {-3, -4}}, {}},
        {"circle-ellipse", SceneCircle, SceneEllipse, {{4, 3}, {-4, 3}, {-4, -3}, {4, -3}}, {}},
        {"circle-elliptic arc", SceneCircle, SceneEllipseArc, {{4, 3}}, {{-4, 3}}},
        {"circle-Bezier", SceneCircle, SceneBezier, {{-K, -K}, {K, K}}, {}},
        {"circle-spline", SceneCircle, SceneSpline, {{-K, K}, {K, -K}}, {}},
        {"arc-arc", SceneArc, [] { return Arc(8, 0, 5, Pi / 2, Pi); }, {{4, 3}}, {{4, -3}}, false},
        {"arc-polyline", SceneArc, ScenePolyline, {{3, 4}}, {{3, -4}, {-3, 4}, {-3, -4}}},
        {"arc-ellipse", SceneArc, SceneEllipse, {{4, 3}}, {{-4, 3}, {-4, -3}, {4, -3}}},
        {"arc-elliptic arc", SceneArc, SceneEllipseArc, {{4, 3}}, {{-4, 3}, {-4, -3}}},
        {"arc-Bezier", SceneArc, SceneBezier, {{K, K}}, {{-K, -K}}},
        {"arc-spline", SceneArc, SceneSpline, {}, {{-K, K}, {K, -K}}},
        {"polyline-polyline",
         ScenePolyline,
         [] {
             // Only the first leg, on y = 0, cuts the two uprights; the second, at x = 10, stays
             // clear of them. The points follow the scene polyline's segments, so (3, 0) comes
             // before (-3, 0) although this leg runs from left to right.
             return Polyline({{-10, 0}, {10, 0}, {10, 5}});
         },
         {{3, 0}, {-3, 0}},
         {}},
        {"polyline-ellipse",
         ScenePolyline,
         SceneEllipse,
         {{3, -Y0}, {3, Y0}, {-3, Y0}, {-3, -Y0}},
         {}},
        {"polyline-elliptic arc", ScenePolyline, SceneEllipseArc, {{3, Y0}}, {{3, -Y0}}},
        {"polyline-Bezier", ScenePolyline, SceneBezier, {{-3, -3}, {3, 3}}, {}},
        {"polyline-spline", ScenePolyline, SceneSpline, {{-3, 3}, {3, -3}}, {}},
        {"ellipse-ellipse",
         SceneEllipse,
         [] { return Ellipse(0, 0, Rx, Ry, Pi / 2); },
         {{E, E}, {-E, E}, {-E, -E}, {E, -E}},
         {}},
        {"ellipse-elliptic arc",
         [] { return Ellipse(0, 0, Rx, Ry, Pi / 2); },
         SceneEllipseArc,
         {},
         {{-E, E}, {-E, -E}}},
        {"ellipse-Bezier", SceneEllipse, SceneBezier, {{-E, -E}, {E, E}}, {}},
        {"ellipse-spline", SceneEllipse, SceneSpline, {{-E, E}, {E, -E}}, {}},
        {"elliptic arc-elliptic arc",
         SceneEllipseArc,
         [] { return EllipseArc(0, 0, Rx, Ry, Pi / 2, 0, Pi / 2); },
         {{E, E}},
         {{-E, E}}},
        {"elliptic arc-Bezier", SceneEllipseArc, SceneBezier, {{E, E}}, {{-E, -E}}},
        {"elliptic arc-spline", SceneEllipseArc, SceneSpline, {}, {{-E, E}, {E, -E}}},
        {"Bezier-Bezier",
         SceneBezier,
         [] {
             // The falling diagonal, perpendicular to the scene's Bezier curve, so the two have
             // exactly one common point.
             return Bezier({{-10, 10}, {0, 0}, {10, -10}});
         },
         {{0, 0}},
         {}},
        {"Bezier-spline", SceneBezier, SceneSpline, {{0, 0}}, {}},
        {"spline-spline",
         SceneSpline,
         [] {
             // The rising diagonal against the scene's falling one. The origin is a fit point of
             // neither spline, so the crossing has to be found inside a span.
             return Spline({{-10, -10}, {-5, -5}, {5, 5}, {10, 10}});
         },
         {{0, 0}},
         {}},
    };
}

// The element of the lower type code always goes first, so exchanging the arguments of
// different kinds changes nothing at all. Two elements of one kind are taken in the order given
// (see SameKindsAreTakenInTheOrderGiven).
void ExpectBackwardAgrees(const CDrawElement& a, const Placed& pa, const CDrawElement& b,
                          const Placed& pb, const Hits& forward) {
    // For equal types the order of the arguments may change which points are reported, so no
    // agreement is asked for. The test returns early here without a failure.
    if (a.GetType() == b.GetType())
        return;
    // Each placement moves along with its element; exchanging only the elements would describe
    // another scene.
    const Hits backward = Pair(b, pb, a, pa);
    EXPECT_EQ(backward.result, forward.result);
    ExpectSame(backward.real, forward.real);
    ExpectSame(backward.virtuals, forward.virtuals);
}

// Adds nothing to the shared fixture; it gives the tests on plain elements a suite name of their
// own beside PartIntersectTest.
class IntersectElementsTest : public ElementFixture {};

// Takes every row of the table through the pair routine, through the same call with the arguments
// exchanged, through the expanding routine, and once more with both elements placed. The crossings
// are checked against closed forms, and the repeated runs without a placement against the first
// run.
TEST_F(IntersectElementsTest, EveryPairOfKindsMeetsInEitherOrderAndUnderAPlacement) {
    // A rigid placement given to both elements moves every crossing with them. (A mirror would
    // not do: it reverses the parametric order in which the elliptic-arc filters see crossings.)
    const ElementTransform moved = Placement(0.5, 1, 1, 0, 100, -40);
    for (const PairCase& c : DispatchCases()) {
        SCOPED_TRACE(c.name);
        const ElementPtr a = c.a();
        const ElementPtr b = c.b();
        // Invalid elements would meet nothing and hide the real cause behind a wrong point count.
        // The ASSERT sits in the test body, so it ends the test and skips the remaining rows.
        ASSERT_TRUE(a->IsValid() && b->IsValid());
        const Hits forward = Pair(*a, *b);
        // The result is 1 as soon as either list has a point. The line-line row and the arc-spline
        // row have virtual points only and still expect 1.
        EXPECT_EQ(forward.result, 1);
        ExpectPoints(forward.real, c.real, c.ordered);
        ExpectPoints(forward.virtuals, c.virtuals, c.ordered);

        ExpectBackwardAgrees(*a, NoPlacement, *b, NoPlacement, forward);

        // A leaf pair through the expanding routine gives the same lists.
        const Hits expanded = Elements(*a, NoPlacement, *b, NoPlacement);
        EXPECT_EQ(expanded.result, 1);
        ExpectSame(expanded.real, forward.real);
        ExpectSame(expanded.virtuals, forward.virtuals);

        // Both elements get the same placement, which leaves their relative position alone, so the
        // set of crossings is the first one carried along. The lists are compared as sets: the
        // positions are in question here, not their order.
        const Hits placed = Pair(*a, Using(moved), *b, Using(moved));
        EXPECT_EQ(placed.result, 1);
        ExpectPoints(placed.real, Mapped(c.real, moved), false);
        ExpectPoints(placed.virtuals, Mapped(c.virtuals, moved), false);
    }
}

TEST_F(IntersectElementsTest, SameKindsAreTakenInTheOrderGiven) {
    // Two elliptic arcs: the first one's ellipse is sampled and its crossings are seen in its
    // parametric order, the first two only. Given first, the scene's quarter sees (E, E) on both
    // arcs; the turned quarter given first sees (-E, E) and (-E, -E), off the scene's quarter.
    const ElementPtr quarter = SceneEllipseArc();
    // Rotation Pi / 2 exchanges the roles of the two radii, but the angles still count from the x
    // axis, so this arc covers the first quadrant just as the scene's quarter does. Both therefore
    // hold (E, E).
    const ElementPtr turned = EllipseArc(0, 0, Rx, Ry, Pi / 2, 0, Pi / 2);
    const Hits forward = Pair(*quarter, *turned);
    ExpectPoints(forward.real, {{E, E}}, true);
    ExpectPoints(forward.virtuals, {{-E, E}}, true);
    // The turned ellipse starts its parameter at the top, (0, Rx). Going counterclockwise from
    // there it meets (-E, E) and then (-E, -E), while the scene's ellipse, starting at (Rx, 0),
    // meets (E, E) and then (-E, E). Taking the first two of each gives the two different answers.
    const Hits backward = Pair(*turned, *quarter);
    EXPECT_EQ(backward.result, 1);
    EXPECT_TRUE(backward.real.empty());
    ExpectPoints(backward.virtuals, {{-E, E}, {-E, -E}}, true);
}

TEST_F(IntersectElementsTest, PointElementIsTestedForLyingOnTheOtherElement) {
    // The expected field also covers the return value: 1 and 2 both stand for a result of 1 and
    // differ only in the list that receives the point.
    struct Case {
        const char* name;
        GeomPoint p;
        std::function<ElementPtr()> other;
        int expected; // 0 none, 1 real, 2 virtual
    };
    // Only lines, arcs and elliptic arcs have a virtual part here. A point beyond the end of a
    // polyline segment, (3, -12), meets nothing, while (12, 3) beyond the line's end at x = 10 is
    // virtual. The near misses are 0.001 off a point or a line and 0.01 off the curve.
    const std::vector<Case> cases = {
        {"same point", {4, 3}, [] { return Point(4, 3); }, 1},
        {"other point", {4, 3}, [] { return Point(4, 3.001); }, 0},
        {"on the segment", {4, 3}, SceneLine, 1},
        {"on the line's extension", {12, 3}, SceneLine, 2},
        {"off the line", {4, 3.001}, SceneLine, 0},
        {"on the circle", {4, 3}, SceneCircle, 1},
        {"inside the circle", {3, 3}, SceneCircle, 0},
        {"on the arc", {4, 3}, SceneArc, 1},
        {"on the arc's circle only", {-4, 3}, SceneArc, 2},
        {"on the polyline", {3, -7}, ScenePolyline, 1},
        {"on a polyline segment's extension", {3, -12}, ScenePolyline, 0},
        {"on the ellipse", {4, -3}, SceneEllipse, 1},
        {"on the elliptic arc", {4, 3}, SceneEllipseArc, 1},
        {"on the elliptic arc's ellipse only", {-4, -3}, SceneEllipseArc, 2},
        {"on the Bezier curve", {2, 2}, SceneBezier, 1},
        {"beside the Bezier curve", {2, 2.01}, SceneBezier, 0},
        {"on the spline", {2, -2}, SceneSpline, 1},
    };
    const ElementTransform moved = Placement(1.0, 1, 1, 0, 20, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr point = Point(c.p.x, c.p.y);
        const ElementPtr other = c.other();
        const Points expected = {c.p};
        for (bool pointFirst : {true, false}) {
            // The braced list holds copies that live for the whole loop, so the transform pointers
            // taken from them stay good during the calls.
            for (const Placed& placed : {NoPlacement, Using(moved)}) {
                const Hits h = pointFirst ? Pair(*point, placed, *other, placed)
                                          : Pair(*other, placed, *point, placed);
                // A point that lies on the other element stays on it when both are moved alike, so
                // only the expected place changes and not the real or virtual verdict.
                const Points at = placed.flag ? Mapped(expected, moved) : expected;
                EXPECT_EQ(h.result, c.expected == 0 ? 0 : 1);
                // The tolerance is much tighter than the default, since the expected place is the
                // point element itself and not a crossing of sampled chords.
                ExpectPoints(h.real, c.expected == 1 ? at : Points{}, true, 1e-9);
                ExpectPoints(h.virtuals, c.expected == 2 ? at : Points{}, true, 1e-9);
            }
        }
    }
    // The point is reported only to a list with room.
    const ElementPtr point = Point(12, 3);
    const ElementPtr line = SceneLine();
    // (12, 3) lies on the line's extension, so its only place would be the virtual list. With no
    // room there the result is 0, although the real list has 16 free places: the point is not
    // moved to the other list.
    const Hits noVirtualRoom =
        Call(GeomIntersectElementPair, *point, NoPlacement, *line, NoPlacement, 16, 0);
    EXPECT_EQ(noVirtualRoom.result, 0);
    EXPECT_TRUE(noVirtualRoom.virtuals.empty());
}

// The circle (0, 0) r 5 scaled 2:1 is the ellipse with radii 10 and 5, the quarter arc of it the
// quarter of that ellipse; both meet the circle of radius sqrt 73 and the ellipse with radii
// sqrt 66.25 and 2 sqrt 66.25 in (+-8, +-3).
TEST_F(IntersectElementsTest, CirclesAndArcsMadeEllipticByTheirPlacementTakeTheEllipseRoutines) {
    // Turns the circle of radius 5 into x^2 / 100 + y^2 / 25 = 1, which passes through (8, 3):
    // 0.64 + 0.36 = 1.
    const Placed wide = Using(Scaling(2, 1));
    // Used on the circle of squared radius 66.25, it gives squared radii 66.25 and 265, and 64 /
    // 66.25 + 9 / 265 = 1, so that ellipse passes through (8, 3) too.
    const Placed tall = Using(Scaling(1, 2));
    // 8 * 8 + 3 * 3 = 73, so the plain circle of this radius goes through the same four points as
    // the wide ellipse.
    const double r73 = std::sqrt(73.0);
    const double r66 = std::sqrt(66.25);
    // The wide ellipse on the diagonals: x^2 / 100 + x^2 / 25 = 1 gives x^2 = 20, about 4.472. The
    // Bezier curve and the spline cross it there.
    const double s20 = std::sqrt(20.0);
    // Unlike the rows of the dispatch table, each side has a placement of its own, because here
    // the placement decides whether a circle or an arc counts as elliptic.
    struct Case {
        const char* name;
        std::function<ElementPtr()> a;
        Placed pa;
        std::function<ElementPtr()> b;
        Placed pb;
        Points real;
        Points virtuals;
    };
    const auto circle5 = [] { return Circle(0, 0, 5); };
    const auto quarter5 = [] { return Arc(0, 0, 5, 0, Pi / 2); };
    const auto ellipse66 = [r66] { return Ellipse(0, 0, r66, 2 * r66, 0); };
    // Pairs such as ellipse-circle and circle-ellipse both appear because both sides are circle
    // elements. The exchange check returns early for equal types, so the second order needs its
    // own row. The same holds for arc-elliptic arc and elliptic arc-arc.
    const std::vector<Case> cases = {
        {"line-ellipse",
         [] { return Line(-20, 3, 20, 3); },
         NoPlacement,
         circle5,
         wide,
         {{-8, 3}, {8, 3}},
         {}},
        {"line-elliptic arc",
         [] { return Line(-20, 3, 20, 3); },
         NoPlacement,
         quarter5,
         wide,
         {{8, 3}},
         {{-8, 3}}},
        {"ellipse-circle",
         circle5,
         wide,
         [r73] { return Circle(0, 0, r73); },
         NoPlacement,
         {{8, 3}, {-8, 3}, {-8, -3}, {8, -3}},
         {}},
        {"circle-ellipse",
         [r73] { return Circle(0, 0, r73); },
         NoPlacement,
         circle5,
         wide,
         {{8, 3}, {-8, 3}, {-8, -3}, {8, -3}},
         {}},
        {"ellipse-ellipse from circles",
         circle5,
         wide,
         [r66] { return Circle(0, 0, r66); },
         tall,
         {{8, 3}, {-8, 3}, {-8, -3}, {8, -3}},
         {}},
        {"circle-elliptic arc",
         [r73] { return Circle(0, 0, r73); },
         NoPlacement,
         quarter5,
         wide,
         {{8, 3}},
         {{-8, 3}}},
        {"ellipse-arc",
         circle5,
         wide,
         [r73] { return Arc(0, 0, r73, 0, Pi / 2); },
         NoPlacement,
         {{8, 3}},
         {{-8, 3}, {-8, -3}, {8, -3}}},
        {"ellipse-elliptic arc from an arc",
         [r66] { return Circle(0, 0, r66); },
         tall,
         quarter5,
         wide,
         {{8, 3}},
         {{-8, 3}}},
        {"ellipse-polyline",
         circle5,
         wide,
         [] {
             // The uprights stand at x = +-8, where the wide ellipse has y = +-3, so each upright
             // is crossed twice. The top side at y = 10 is above the ellipse, whose highest point
             // is at 5.
             return Polyline({{8, -10}, {8, 10}, {-8, 10}, {-8, -10}});
         },
         NoPlacement,
         {{8, -3}, {8, 3}, {-8, 3}, {-8, -3}},
         {}},
        {"ellipse-ellipse element",
         circle5,
         wide,
         ellipse66,
         NoPlacement,
         {{8, 3}, {-8, 3}, {-8, -3}, {8, -3}},
         {}},
        {"ellipse-elliptic arc element",
         circle5,
         wide,
         [r66] { return EllipseArc(0, 0, r66, 2 * r66, 0, 0, Pi / 2); },
         NoPlacement,
         {{8, 3}},
         {{-8, 3}}},
        {"ellipse-Bezier", circle5, wide, SceneBezier, NoPlacement, {{-s20, -s20}, {s20, s20}}, {}},
        {"ellipse-spline", circle5, wide, SceneSpline, NoPlacement, {{-s20, s20}, {s20, -s20}}, {}},
        {"arc-elliptic arc",
         [r73] { return Arc(0, 0, r73, 0, Pi / 2); },
         NoPlacement,
         quarter5,
         wide,
         {{8, 3}},
         {{-8, 3}, {-8, -3}}},
        {"elliptic arc-arc",
         quarter5,
         wide,
         [r73] { return Arc(0, 0, r73, 0, Pi / 2); },
         NoPlacement,
         {{8, 3}},
         {{-8, 3}, {-8, -3}}},
        {"elliptic arc-elliptic arc from arcs",
         quarter5,
         wide,
         [r66] { return Arc(0, 0, r66, 0, Pi / 2); },
         tall,
         {{8, 3}},
         {{-8, 3}}},
        {"elliptic arc-polyline",
         quarter5,
         wide,
         [] {
             // The same polyline against the quarter only: the expected points are the two on the
             // first upright, (8, 3) on the arc and (8, -3) on the rest of its ellipse.
             return Polyline({{8, -10}, {8, 10}, {-8, 10}, {-8, -10}});
         },
         NoPlacement,
         {{8, 3}},
         {{8, -3}}},
        {"elliptic arc-ellipse element",
         quarter5,
         wide,
         ellipse66,
         NoPlacement,
         {{8, 3}},
         {{-8, 3}}},
        {"elliptic arc-elliptic arc element",
         quarter5,
         wide,
         [r66] { return EllipseArc(0, 0, r66, 2 * r66, 0, 0, Pi / 2); },
         NoPlacement,
         {{8, 3}},
         {{-8, 3}}},
        {"elliptic arc-Bezier",
         quarter5,
         wide,
         SceneBezier,
         NoPlacement,
         {{s20, s20}},
         {{-s20, -s20}}},
        {"elliptic arc-spline",
         quarter5,
         wide,
         SceneSpline,
         NoPlacement,
         {},
         {{-s20, s20}, {s20, -s20}}},
        {"point on the ellipse",
         [] { return Point(8, 3); },
         NoPlacement,
         circle5,
         wide,
         {{8, 3}},
         {}},
        {"point on the elliptic arc's ellipse only",
         [] { return Point(-8, -3); },
         NoPlacement,
         quarter5,
         wide,
         {},
         {{-8, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr a = c.a();
        const ElementPtr b = c.b();
        const Hits forward = Pair(*a, c.pa, *b, c.pb);
        EXPECT_EQ(forward.result, 1);
        // Compared as sets, since the rows mix routines that report along a line, along a polyline
        // or along an ellipse.
        ExpectPoints(forward.real, c.real, false);
        ExpectPoints(forward.virtuals, c.virtuals, false);
        ExpectBackwardAgrees(*a, c.pa, *b, c.pb, forward);
    }
    // On the untransformed circle, not on the ellipse it becomes: nothing.
    const ElementPtr onCircle = Point(4, 3);
    const ElementPtr circle = circle5();
    // (4, 3) fits the circle, 16 + 9 = 25, but gives 16/100 + 9/25 = 0.52 in the wide ellipse and
    // so lies inside it. A routine that ignored the placement would report it.
    EXPECT_EQ(Pair(*onCircle, NoPlacement, *circle, wide).result, 0);
}

TEST_F(IntersectElementsTest, KindsWithoutARoutineAndNullElementsMeetNothing) {
    const ElementPtr line = SceneLine();
    TestComposite hatch(ElementType::Hatch);
    // This child does cross the line, at (0, 3). The empty result therefore comes from the kind of
    // the element and not from its position.
    hatch.Add(Line(0, -10, 0, 10));
    TestText text;
    // The casts give both entries of the braced list one pointer type; with two different pointer
    // types the loop would not compile.
    for (const CDrawElement* other :
         {static_cast<const CDrawElement*>(&hatch), static_cast<const CDrawElement*>(&text)}) {
        const Hits h = Pair(*line, *other);
        EXPECT_EQ(h.result, 0);
        EXPECT_TRUE(h.real.empty() && h.virtuals.empty());
    }
    // The counts start at 5 so that the checks for 0 prove that the routines set them even when an
    // element is null. The caller may then read the counts after any of these calls.
    int realCount = 5, virtualCount = 5;
    double x[2], y[2];
    EXPECT_EQ(GeomIntersectElementPair(line.get(), 0, nullptr, nullptr, 0, nullptr, &realCount, 2,
                                       x, y, &virtualCount, 2, x, y),
              0);
    EXPECT_EQ(realCount, 0);
    EXPECT_EQ(virtualCount, 0);
    // The expanding routine returns 1 here where the pair routine returns 0. Its result does not
    // say whether anything was found; only the counts do.
    EXPECT_EQ(GeomIntersectElements(nullptr, 0, nullptr, line.get(), 0, nullptr, &realCount, 2, x,
                                    y, &virtualCount, 2, x, y),
              1);
    EXPECT_EQ(realCount, 0);
    EXPECT_EQ(virtualCount, 0);
}

// Each row pairs a shape without extent, or with a coordinate that is not a number, with an
// ordinary one. Several are placed where a looser test would report a point, so empty lists show
// that the shape was turned away.
TEST_F(IntersectElementsTest, DegenerateShapesMeetNothing) {
    const ElementPtr line = SceneLine();
    const ElementPtr circle = SceneCircle();
    // Scales both axes to zero, so a whole shape falls onto the origin; the next one scales only y
    // to zero and presses it onto the x axis.
    const Placed collapsed = Using(Scaling(0, 0));
    const Placed flattened = Using(Scaling(1, 0));

    // An ordinary line first, then given equal ends by SetData. Its place (4, 3) lies on the
    // scene's line and circle and on the vertical line below, so position alone would make it a
    // hit.
    auto zeroLength = std::make_unique<CLineElement>(1, 1, 2, 2);
    zeroLength->SetData(4, 3, 4, 3);
    // Shrunk to radius 0 at (0, 3), which is on the scene's line. Both the line through the centre
    // and the point at the centre must still meet nothing.
    auto zeroRadius = std::make_unique<CCircleElement>(0, 0, 1);
    zeroRadius->SetData(0, 3, 0);
    // With a start y that is not a number, comparisons against it are false. This row checks that
    // such a value ends in empty lists and not in points with unusable coordinates.
    auto notANumber = std::make_unique<CLineElement>(1, 1, 2, 2);
    notANumber->SetData(0, std::numeric_limits<double>::quiet_NaN(), 0, 10);

    const ElementPtr verticalThroughIt = Line(4, 0, 4, 10);
    const ElementPtr pointOnLine = Point(4, 3);
    const ElementPtr pointFar = Point(50, 50);
    const ElementPtr pointAtCentre = Point(0, 3);
    // The place where every point of the collapsed circle ends up, so the row for a point on a
    // collapsed circle has the two coincide exactly.
    const ElementPtr pointAtOrigin = Point(0, 0);
    const ElementPtr bezier = SceneBezier();
    const ElementPtr ellipse = SceneEllipse();
    const ElementPtr arc = SceneArc();
    const ElementPtr polyline = ScenePolyline();
    // The rows hold plain pointers; the elements belong to the local variables above, which
    // outlive the table.
    struct Case {
        const char* name;
        const CDrawElement* a;
        Placed pa;
        const CDrawElement* b;
        Placed pb;
    };
    const std::vector<Case> cases = {
        {"zero-length line and a line through it", zeroLength.get(), NoPlacement,
         verticalThroughIt.get(), NoPlacement},
        {"zero-length line and a circle", zeroLength.get(), NoPlacement, circle.get(), NoPlacement},
        {"point on a zero-length line", pointOnLine.get(), NoPlacement, zeroLength.get(),
         NoPlacement},
        {"point far from a zero-length line", pointFar.get(), NoPlacement, zeroLength.get(),
         NoPlacement},
        {"zero-radius circle and a line through its centre", zeroRadius.get(), NoPlacement,
         line.get(), NoPlacement},
        {"point at a zero-radius circle's centre", pointAtCentre.get(), NoPlacement,
         zeroRadius.get(), NoPlacement},
        {"line collapsed by its placement", line.get(), collapsed, circle.get(), NoPlacement},
        {"circle collapsed by its placement", circle.get(), collapsed, line.get(), NoPlacement},
        {"circle flattened by its placement", circle.get(), flattened, line.get(), NoPlacement},
        {"arc flattened by its placement", arc.get(), flattened, line.get(), NoPlacement},
        {"ellipse collapsed by its placement", ellipse.get(), collapsed, line.get(), NoPlacement},
        {"polyline collapsed by its placement", polyline.get(), collapsed, circle.get(),
         NoPlacement},
        {"Bezier curve collapsed by its placement", bezier.get(), collapsed, line.get(),
         NoPlacement},
        {"point on a collapsed circle", pointAtOrigin.get(), NoPlacement, circle.get(), collapsed},
        {"coordinate that is not a number", notANumber.get(), NoPlacement, line.get(), NoPlacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hits h = Pair(*c.a, c.pa, *c.b, c.pb);
        // Not even virtual points are allowed: a line without a direction has no extension, and a
        // circle without a radius has no full curve to lie on.
        EXPECT_EQ(h.result, 0);
        EXPECT_TRUE(h.real.empty());
        EXPECT_TRUE(h.virtuals.empty());
    }
}

TEST_F(IntersectElementsTest, NoListIsWrittenPastItsCapacity) {
    const ElementPtr line = SceneLine();
    const ElementPtr circle = SceneCircle();
    const ElementPtr polyline = ScenePolyline();
    TestComposite hatch(ElementType::Hatch);
    // The children's order decides who gets the room. The circle comes first and has two
    // crossings, so with room for three the polyline can add only its first, (3, 3), and (-3, 3)
    // is dropped.
    hatch.Add(SceneCircle());
    hatch.Add(ScenePolyline());
    // A value that no crossing of this scene has, so any place that still holds it was not
    // written.
    constexpr double Guard = -12345.0;
    struct Case {
        const char* name;
        Routine routine;
        const CDrawElement* a;
        int realRoom;
        int virtualRoom;
        Points real;
        Points virtuals;
    };
    // The line meets the circle in (4, 3), (-4, 3) and the polyline in (3, 3), (-3, 3).
    const std::vector<Case> cases = {
        {"pair, one real place", GeomIntersectElementPair, circle.get(), 1, 4, {{4, 3}}, {}},
        {"pair, no real place", GeomIntersectElementPair, circle.get(), 0, 4, {}, {}},
        {"pair, negative room", GeomIntersectElementPair, circle.get(), -3, -3, {}, {}},
        {"composite, room for three",
         GeomIntersectElements,
         &hatch,
         3,
         4,
         {{4, 3}, {-4, 3}, {3, 3}},
         {}},
        {"composite, room for one", GeomIntersectElements, &hatch, 1, 4, {{4, 3}}, {}},
        {"composite, negative room", GeomIntersectElements, &hatch, -1, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight places are more than any room passed below, which is 4 at most. A write past the
        // stated room lands in a marked place and is seen, without leaving the array.
        double rx[8], ry[8], vx[8], vy[8];
        std::fill(std::begin(rx), std::end(rx), Guard);
        std::fill(std::begin(ry), std::end(ry), Guard);
        std::fill(std::begin(vx), std::end(vx), Guard);
        std::fill(std::begin(vy), std::end(vy), Guard);
        int realCount = -1, virtualCount = -1;
        c.routine(c.a, 0, nullptr, line.get(), 0, nullptr, &realCount, c.realRoom, rx, ry,
                  &virtualCount, c.virtualRoom, vx, vy);
        // Has to hold before the loops below, which use realCount as their bound on arrays of
        // eight.
        ASSERT_EQ(realCount, static_cast<int>(c.real.size()));
        EXPECT_EQ(virtualCount, 0);
        Points got;
        for (int i = 0; i < realCount; ++i)
            got.push_back({rx[i], ry[i]});
        // Ordered, because a full list must keep the first crossings found: with one place it is
        // (4, 3) that stays, not (-4, 3).
        ExpectPoints(got, c.real, true, 1e-9);
        // Every place from the count onwards must be untouched, both the spare ones inside the
        // room and those behind it.
        for (int i = realCount; i < 8; ++i) {
            EXPECT_EQ(rx[i], Guard) << i;
            EXPECT_EQ(ry[i], Guard) << i;
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(vx[i], Guard) << i;
    }
    // Room without arrays is no room.
    int realCount = -1, virtualCount = -1;
    // Null arrays with a stated room of 4 behave like a room of 0: the count is 0 and so is the
    // pair routine's result.
    EXPECT_EQ(GeomIntersectElementPair(circle.get(), 0, nullptr, line.get(), 0, nullptr, &realCount,
                                       4, nullptr, nullptr, &virtualCount, 4, nullptr, nullptr),
              0);
    EXPECT_EQ(realCount, 0);
    // Same input for the expanding routine: the list stays empty, yet the result is 1, as in its
    // other calls here.
    EXPECT_EQ(GeomIntersectElements(&hatch, 0, nullptr, line.get(), 0, nullptr, &realCount, 4,
                                    nullptr, nullptr, &virtualCount, 4, nullptr, nullptr),
              1);
    EXPECT_EQ(realCount, 0);
}

// ---- Expansion of part instances and composites ----

class PartIntersectTest : public ElementFixture {
protected:
    // A definition holding the given children, owned by the test.
    CPartDefElement* Define(const std::string& name, std::vector<ElementPtr> children) {
        // The fixture keeps the definition and the test works with the plain pointer. That pointer
        // stays good when m_defs grows, because only the owning pointers are moved and not the
        // definitions.
        auto def = std::make_unique<CPartDefElement>(name, 0, nullptr, nullptr);
        for (ElementPtr& child : children)
            def->AddChild(std::move(child));
        m_defs.push_back(std::move(def));
        return m_defs.back().get();
    }
    // A null definition is allowed and gives an instance with the name NONE, which the tests use
    // for the case of a missing definition. The position is left at (0, 0), so the placement alone
    // locates the instance.
    static ElementPtr Instance(CPartDefElement* def, const ElementTransform& placement) {
        return std::make_unique<CPartElement>(def, def ? def->GetName() : "NONE", 0.0, 0.0,
                                              placement);
    }

    // Lives as long as the fixture, so the definitions are still there when the test body's own
    // instances are destroyed.
    std::vector<std::unique_ptr<CPartDefElement>> m_defs;
};

// An initializer list can only be copied from, and unique_ptr cannot be copied, so the vector is
// filled by moves. A second child that is null is left out.
std::vector<ElementPtr> Children(ElementPtr a, ElementPtr b = nullptr) {
    std::vector<ElementPtr> out;
    out.push_back(std::move(a));
    if (b)
        out.push_back(std::move(b));
    return out;
}

TEST_F(PartIntersectTest, LineInARotatedInstanceMeetsALineInDrawingCoordinates) {
    // The child runs along the x axis; the instance turns it by 45 degrees about the origin and
    // moves it 2 to the right, onto y = x - 2, which the line y = 3 crosses at (5, 3).
    CPartDefElement* def = Define("ROT", Children(Line(0, 0, 10, 0)));
    const ElementPtr part = Instance(def, Placement(Pi / 4, 1, 1, 0, 2, 0));
    const ElementPtr line = Line(0, 3, 10, 3);
    for (bool partFirst : {true, false}) {
        const Hits h = partFirst ? Elements(*part, NoPlacement, *line, NoPlacement)
                                 : Elements(*line, NoPlacement, *part, NoPlacement);
        EXPECT_EQ(h.result, 1);
        // Traced through the placement: the child's point (3 * sqrt 2, 0), about 4.24 along its
        // length of 10, turns to (3, 3) and moves to (5, 3).
        ExpectPoints(h.real, {{5, 3}}, true, 1e-9);
        EXPECT_TRUE(h.virtuals.empty());
    }
    // A placement of the instance itself follows its own: moved up by 1, the crossing with
    // y = 3 moves to (4, 3).
    const Hits moved = Elements(*part, Using(Translation(0, 1)), *line, NoPlacement);
    ExpectPoints(moved.real, {{4, 3}}, true, 1e-9);
    // The pair routine does not expand.
    EXPECT_EQ(Pair(*part, *line).result, 0);
}

TEST_F(PartIntersectTest, CircleInATwoToOneInstanceMeetsAsAnEllipse) {
    // Circle r 5 scaled 2:1 is the ellipse with radii 10 and 5.
    CPartDefElement* def = Define("OVAL", Children(Circle(0, 0, 5)));
    const ElementPtr part = Instance(def, Scaling(2, 1));
    const double s20 = std::sqrt(20.0);
    struct Case {
        const char* name;
        std::function<ElementPtr()> other;
        Points real;
        bool ordered;
    };
    // The last two rows belong together: (8, 3) lies on the ellipse, while (4, 3) lies only on the
    // circle as defined and must not be found.
    const std::vector<Case> cases = {
        {"line", [] { return Line(-20, 3, 20, 3); }, {{-8, 3}, {8, 3}}, true},
        // Sampled along the ellipse from its parametric angle 0.
        {"circle",
         [] { return Circle(0, 0, std::sqrt(73.0)); },
         {{8, 3}, {-8, 3}, {-8, -3}, {8, -3}},
         true},
        {"Bezier curve", SceneBezier, {{-s20, -s20}, {s20, s20}}, true},
        {"point on the ellipse", [] { return Point(8, 3); }, {{8, 3}}, true},
        {"point on the circle as defined", [] { return Point(4, 3); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr other = c.other();
        const Hits h = Elements(*part, NoPlacement, *other, NoPlacement);
        // Also holds for the row without any crossing, since the expanding routine does not signal
        // an empty list by its result.
        EXPECT_EQ(h.result, 1);
        ExpectPoints(h.real, c.real, c.ordered);
        EXPECT_TRUE(h.virtuals.empty());
    }
}

TEST_F(PartIntersectTest, NestedInstancesAndCompositesComposeTheirPlacements) {
    // Inner: a vertical line x = 1 from y = -10 to 10. Middle: the inner moved by (2, 0).
    // Outer instance: the middle moved by (0, 0) and turned by 90 degrees, so the line becomes
    // y = 3 from x = -10 to 10.
    CPartDefElement* inner = Define("INNER", Children(Line(1, -10, 1, 10)));
    CPartDefElement* middle = Define("MIDDLE", Children(Instance(inner, Translation(2, 0))));
    // The turn must come after the inner move: x = 1 becomes x = 3 and then y = 3. In the opposite
    // order the line would end up on y = 1 and the crossing at (5, 1).
    const ElementPtr outer = Instance(middle, Placement(Pi / 2, 1, 1, 0, 0, 0));
    // A dimension-like composite holding a hatch-like one holding the crossing line x = 4.
    TestComposite dimension(ElementType::Dimension);
    auto hatch = std::make_unique<TestComposite>(ElementType::Hatch);
    // The child is added before the hatch is moved into the dimension, after which this pointer no
    // longer holds it.
    hatch->Add(Line(4, -10, 4, 10));
    dimension.Add(std::move(hatch));
    // The dimension's placement reaches the line two levels down and moves it from x = 4 to x = 5,
    // so both sides of the call expand with their own placements.
    const Hits h = Elements(*outer, NoPlacement, dimension, Using(Translation(1, 0)));
    EXPECT_EQ(h.result, 1);
    ExpectPoints(h.real, {{5, 3}}, true, 1e-9);
}

TEST_F(PartIntersectTest, DimensionChildrenMeetALineAndItsTextsNever) {
    TestComposite dimension(ElementType::Dimension);
    dimension.Add(Line(0, 0, 0, 5));   // extension line
    dimension.Add(Line(10, 0, 10, 5)); // extension line
    dimension.Add(Line(0, 4, 10, 4));  // dimension line, parallel to the crossing line
    dimension.Add(std::make_unique<TestText>());
    const ElementPtr line = Line(-5, 2, 15, 2);
    // The children are taken in the order they were added, which puts (0, 2) before (10, 2). The
    // text adds neither a point nor an error.
    const Hits h = Elements(dimension, NoPlacement, *line, NoPlacement);
    ExpectPoints(h.real, {{0, 2}, {10, 2}}, true, 1e-12);
    // The dimension line's parallel is met by no point; the extension of the line by the
    // extension lines is not in question: they stop above it.
    EXPECT_TRUE(h.virtuals.empty());
}

TEST_F(PartIntersectTest, AnInstanceWithoutDefinitionOrInACycleEndsCleanly) {
    const ElementPtr line = Line(-20, 0.5, 20, 0.5);
    // Passes a null definition, so there are no children to expand. The call still counts as done,
    // with result 1 and two empty lists.
    const ElementPtr orphan = Instance(nullptr, ElementTransform{});
    const Hits none = Elements(*orphan, NoPlacement, *line, NoPlacement);
    EXPECT_EQ(none.result, 1);
    EXPECT_TRUE(none.real.empty() && none.virtuals.empty());

    // Damaged data: A holds an instance of B, which holds an instance of A. Each level adds one
    // crossing of A's own vertical line until the list is full.
    CPartDefElement* a = Define("A", Children(Line(0, -1, 0, 1)));
    // B starts empty because A has to exist before an instance of it can be made. The ring is
    // closed by the two AddChild calls that follow.
    CPartDefElement* b = Define("B", {});
    // Each round through B shifts the next A by 1 to the right, so the copy at depth i has its
    // vertical line at x = i and crosses y = 0.5 in (i, 0.5).
    a->AddChild(Instance(b, Translation(1, 0)));
    b->AddChild(Instance(a, ElementTransform{}));
    const ElementPtr top = Instance(a, ElementTransform{});
    const Hits h = Elements(*top, NoPlacement, *line, NoPlacement);
    EXPECT_EQ(h.result, 1);
    // 16 is the default room of Elements. The full list is what ends the descent, so the call
    // returns although the data has no end.
    ASSERT_EQ(h.real.size(), 16u);
    for (std::size_t i = 0; i < h.real.size(); ++i)
        ExpectPoints({h.real[i]}, {{static_cast<double>(i), 0.5}}, true, 1e-9);

    // Its parts, A's line and the instance of B, hold only parallel lines.
    double x = 0, y = 0;
    const double box[4] = {-100, -100, 100, 100};
    EXPECT_EQ(GeomNearestCrossPoint(top.get(), 0.0, 0.0, box, &x, &y), 0);
}

// ---- Nearest cross point ----

TEST_F(PartIntersectTest, NearestCrossPointPicksTheCrossingNearestTheCursor) {
    const double wide[4] = {-100, -100, 100, 100};
    // A hatch-like composite: the line y = 0 and the circle r 5 cross in (5, 0) then (-5, 0);
    // the line x = 7 crosses the line in (7, 0), nearer to a cursor at (6, 0), but lies outside
    // the box (-6, -6)-(6, 6) and is no part then.
    TestComposite hatch(ElementType::Hatch);
    hatch.Add(Line(-10, 0, 10, 0));
    hatch.Add(Circle(0, 0, 5));
    // Crosses the line y = 0 as well, but not the circle, which ends at x = 5. It is there to show
    // whether the box leaves a part out before crossings are compared.
    hatch.Add(Line(7, -1, 7, 1));
    hatch.Add(std::make_unique<TestText>());
    const double box[4] = {-6, -6, 6, 6};
    struct Case {
        const char* name;
        GeomPoint cursor;
        const double* box;
        GeomPoint expected;
    };
    // The last two rows share the cursor (6.5, 0): (7, 0) is 0.5 away and (5, 0) is 1.5 away. The
    // wide box gives the first; the narrow one drops the line x = 7 and leaves the second.
    const std::vector<Case> cases = {
        {"nearer the right crossing", {4, 1}, box, {5, 0}},
        {"nearer the left crossing", {-4, 1}, box, {-5, 0}},
        // Equally near both: the first found, (5, 0), stays.
        {"equally near", {0, 2}, box, {5, 0}},
        {"outside line in the box", {6.5, 0}, wide, {7, 0}},
        {"outside line out of the box", {6.5, 0}, box, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = -1, y = -1;
        ASSERT_EQ(GeomNearestCrossPoint(&hatch, c.cursor.x, c.cursor.y, c.box, &x, &y), 1);
        EXPECT_NEAR(x, c.expected.x, 1e-9);
        EXPECT_NEAR(y, c.expected.y, 1e-9);
    }

    // Under a placement the parts and the box test follow it.
    double x = 0, y = 0;
    const ElementTransform up = Translation(0, 10);
    // The first box moved up by 10 like the hatch. The line x = 7 is outside it again, and the
    // crossings now lie at (5, 10) and (-5, 10), the latter nearer to the cursor (-4, 11).
    const double upBox[4] = {-6, 4, 6, 16};
    ASSERT_EQ(GeomNearestCrossPoint(&hatch, 1, &up, -4, 11, upBox, &x, &y), 1);
    EXPECT_NEAR(x, -5, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
}

TEST_F(PartIntersectTest, NearestCrossPointOfSinglePartsAndInstances) {
    const double box[4] = {-100, -100, 100, 100};
    // A plain line: its nearer end.
    const ElementPtr line = Line(0, 0, 2, 0);
    // A dimension with one line and a text: the text is no part, so the line's nearer end.
    TestComposite dimension(ElementType::Dimension);
    // With the text left out a single line remains, which has no crossing partner, so the answer
    // falls back to the line's nearer end.
    dimension.Add(Line(0, 0, 2, 0));
    dimension.Add(std::make_unique<TestText>());
    // A hatch whose only part is a dimension with two crossing lines: that crossing.
    TestComposite hatch(ElementType::Hatch);
    // The two lines cross at (0, 1). Since the hatch has only this one part, the search has to go
    // one level further down to find lines that can cross each other.
    auto inner = std::make_unique<TestComposite>(ElementType::Dimension);
    inner->Add(Line(-1, 1, 1, 1));
    inner->Add(Line(0, 0, 0, 2));
    hatch.Add(std::move(inner));
    // An instance turned by 90 degrees of two lines crossing in (1, 0): the crossing at (0, 1).
    CPartDefElement* def = Define("CROSS", Children(Line(1, -1, 1, 1), Line(0, 0, 2, 0)));
    const ElementPtr part = Instance(def, Placement(Pi / 2, 1, 1, 0, 0, 0));
    // An instance without definition and an empty composite have no part.
    const ElementPtr orphan = Instance(nullptr, ElementTransform{});
    TestComposite empty(ElementType::Hatch);
    // Two parallel lines: parts, but no crossing.
    TestComposite parallel(ElementType::Hatch);
    parallel.Add(Line(0, 0, 5, 0));
    parallel.Add(Line(0, 1, 5, 1));
    struct Case {
        const char* name;
        const CDrawElement* element;
        GeomPoint cursor;
        int result;
        GeomPoint expected;
    };
    // The hatch and the turned instance have line ends nearer to the cursor than the crossing: (1,
    // 1) is about 2.8 from (3, 3), the crossing (0, 1) about 3.6. The crossing is still expected,
    // so ends count only where a single plain part is left. A tie between a line's ends goes to
    // the second.
    const std::vector<Case> cases = {
        {"line, nearer the start", line.get(), {0.4, 1}, 1, {0, 0}},
        {"line, equally near both ends", line.get(), {1, 5}, 1, {2, 0}},
        {"dimension with one line and a text", &dimension, {0.4, 1}, 1, {0, 0}},
        {"hatch holding a dimension", &hatch, {5, 5}, 1, {0, 1}},
        {"turned instance", part.get(), {3, 3}, 1, {0, 1}},
        {"instance without definition", orphan.get(), {0, 0}, 0, {}},
        {"empty composite", &empty, {0, 0}, 0, {}},
        {"parallel lines", &parallel, {0, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values outside the scene, so the rows with result 0 can show that the outputs are
        // left as they were.
        double x = -99, y = -99;
        EXPECT_EQ(GeomNearestCrossPoint(c.element, c.cursor.x, c.cursor.y, box, &x, &y), c.result);
        if (c.result == 1) {
            EXPECT_NEAR(x, c.expected.x, 1e-9);
            EXPECT_NEAR(y, c.expected.y, 1e-9);
        } else {
            EXPECT_EQ(x, -99);
            EXPECT_EQ(y, -99);
        }
    }
}

// ---- Characteristic points ----

TEST_F(IntersectElementsTest, NearestEndPointOfEachKindAndItsTies) {
    // A spline given by knots and control points, with no fit points: degree 3 and 4 control
    // points need 4 + 3 + 1 = 8 knots. The repeated end knots make the curve start and end at its
    // outer control points.
    auto knotSpline = [] {
        const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        const GeomPoint controls[4] = {{0, 0}, {1, 2}, {2, 2}, {3, 0}};
        return std::make_unique<CSplineElement>(3, 8, knots, 4, controls, 0, nullptr, nullptr);
    };
    // The ellipse with radii 2 and 1 on y = x: x^2 / 4 + x^2 = 1 gives x = 2 / sqrt 5, about
    // 0.894. Parameter 45 degrees would give about (1.414, 0.707) instead.
    const double d = 2.0 / std::sqrt(5.0);
    struct Case {
        const char* name;
        std::function<ElementPtr()> make;
        Placed placed;
        GeomPoint cursor;
        GeomPoint expected;
    };
    // Ties are settled by kind: lines, arcs and elliptic arcs give their end, Bezier curves and
    // splines the first candidate. Circles and ellipses have no ends and give their centre
    // wherever the cursor is. Placements are applied first, so the circle about (3, 4) scaled 2:1
    // gives (6, 4).
    const std::vector<Case> cases = {
        {"point", [] { return Point(1, 2); }, NoPlacement, {9, 9}, {1, 2}},
        {"line, nearer start", [] { return Line(0, 0, 2, 0); }, NoPlacement, {0.5, 0}, {0, 0}},
        {"line, tie gives the end", [] { return Line(0, 0, 2, 0); }, NoPlacement, {1, 5}, {2, 0}},
        {"placed line",
         [] { return Line(0, 0, 2, 0); },
         Using(Translation(10, 0)),
         {9, 0},
         {10, 0}},
        {"circle", [] { return Circle(3, 4, 1); }, NoPlacement, {0, 0}, {3, 4}},
        {"circle made elliptic",
         [] { return Circle(3, 4, 1); },
         Using(Scaling(2, 1)),
         {0, 0},
         {6, 4}},
        {"ellipse", [] { return Ellipse(-1, 2, 3, 1, 0.3); }, NoPlacement, {9, 9}, {-1, 2}},
        {"arc, nearer start", [] { return Arc(0, 0, 1, 0, Pi); }, NoPlacement, {2, 0}, {1, 0}},
        {"arc, tie gives the end",
         [] { return Arc(0, 0, 1, 0, Pi); },
         NoPlacement,
         {0, 5},
         {-1, 0}},
        {"elliptic arc, start",
         [] { return EllipseArc(0, 0, 2, 1, Pi / 2, Pi / 2, Pi); },
         NoPlacement,
         {0, 3},
         {0, 2}},
        {"elliptic arc, end",
         [] { return EllipseArc(0, 0, 2, 1, Pi / 2, Pi / 2, Pi); },
         NoPlacement,
         {-2, 0},
         {-1, 0}},
        // The point in the direction of 45 degrees lies on y = x, not at parameter 45 degrees.
        {"elliptic arc, oblique end",
         [] { return EllipseArc(0, 0, 2, 1, 0, Pi, Pi / 4); },
         NoPlacement,
         {1, 1},
         {d, d}},
        {"elliptic arc, tie gives the end",
         [] { return EllipseArc(0, 0, 2, 1, 0, 0, Pi); },
         NoPlacement,
         {0, 5},
         {-2, 0}},
        {"arc made elliptic",
         [] { return Arc(0, 0, 1, 0, Pi / 2); },
         Using(Scaling(2, 1)),
         {0, 2},
         {0, 1}},
        {"polyline, nearest foot's segment",
         [] {
             // The segment is chosen first, by the nearest foot of a perpendicular: (10, 4) on the
             // second is 1 away, (9, 0) on the first is 4 away. Of the second segment's ends (10,
             // 0) is nearer to (9, 4).
             return Polyline({{0, 0}, {10, 0}, {10, 10}});
         },
         NoPlacement,
         {9, 4},
         {10, 0}},
        {"polyline, tie on that segment gives its second end",
         [] {
             // The foot (10, 5) is the middle of the second segment, so both of its ends are
             // equally far from the cursor and the later vertex is taken.
             return Polyline({{0, 0}, {10, 0}, {10, 10}});
         },
         NoPlacement,
         {12, 5},
         {10, 10}},
        {"polyline, foot on an extension",
         [] {
             return Polyline({{0, 0}, {10, 0}, {10, 10}});
         },
         NoPlacement,
         {-5, 1},
         {0, 0}},
        {"polyline collapsed: nearest vertex",
         [] {
             // With all vertices at the origin no segment has a direction, so there is no foot to
             // measure and the vertices themselves are compared.
             return Polyline({{0, 0}, {10, 0}, {10, 10}});
         },
         Using(Scaling(0, 0)),
         {3, 3},
         {0, 0}},
        {"Bezier, nearest anchor",
         [] {
             // The middle anchor is a candidate although the curve does not end there.
             return Bezier({{0, 0}, {5, 5}, {10, 0}});
         },
         NoPlacement,
         {6, 6},
         {5, 5}},
        {"Bezier, tie gives the first",
         [] {
             // (0, 0) and (10, 0) are equally far from (5, -100), and the middle anchor is
             // farther. The first one found stays.
             return Bezier({{0, 0}, {5, 5}, {10, 0}});
         },
         NoPlacement,
         {5, -100},
         {0, 0}},
        {"spline, last fit point",
         [] {
             return Spline({{0, 0}, {3, 1}, {6, -1}, {9, 0}});
         },
         NoPlacement,
         {10, 0},
         {9, 0}},
        {"spline, tie gives the first",
         [] {
             // Only the outer fit points compete: (3, 1) is nearer, with squared distance 2403.25
             // against 2520.25 for both ends, and yet the first end is expected. This differs from
             // the Bezier curve, where inner anchors count.
             return Spline({{0, 0}, {3, 1}, {6, -1}, {9, 0}});
         },
         NoPlacement,
         {4.5, 50},
         {0, 0}},
        {"knot-form spline, last control point", knotSpline, NoPlacement, {4, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr e = c.make();
        ASSERT_TRUE(e->IsValid());
        double x = 0, y = 0;
        // The tolerance of 1e-12 fits values that are stored or computed directly; no sampled
        // curve is involved in this search.
        ASSERT_EQ(GeomNearestEndPoint(e.get(), c.placed.flag, c.placed.Transform(), c.cursor.x,
                                      c.cursor.y, &x, &y),
                  1);
        EXPECT_NEAR(x, c.expected.x, 1e-12);
        EXPECT_NEAR(y, c.expected.y, 1e-12);
    }
    TestComposite hatch(ElementType::Hatch);
    hatch.Add(Line(0, 0, 1, 0));
    double x = 7, y = 7;
    // A composite has no end point of its own, even with a line inside, and null is accepted. Both
    // give 0 and leave the outputs at their start values.
    EXPECT_EQ(GeomNearestEndPoint(&hatch, 0, nullptr, 0, 0, &x, &y), 0);
    EXPECT_EQ(GeomNearestEndPoint(nullptr, 0, nullptr, 0, 0, &x, &y), 0);
    EXPECT_EQ(x, 7);
}

TEST_F(IntersectElementsTest, EndPointsOfLinesArcsAndPolylines) {
    struct Case {
        const char* name;
        std::function<ElementPtr()> make;
        int result;
        GeomPoint start;
        GeomPoint end;
    };
    // The arc about (1, 1) with radius 2 starts at (1 + 2, 1) and ends at (1, 1 + 2). The elliptic
    // arc gives 0 here although the nearest end point search does use its ends, so the two
    // functions do not cover the same kinds.
    const std::vector<Case> cases = {
        {"line", [] { return Line(1, 2, 3, 4); }, 1, {1, 2}, {3, 4}},
        {"arc", [] { return Arc(1, 1, 2, 0, Pi / 2); }, 1, {3, 1}, {1, 3}},
        {"polyline",
         [] {
             return Polyline({{0, 0}, {5, 1}, {6, 6}});
         },
         1,
         {0, 0},
         {6, 6}},
        {"circle", [] { return Circle(0, 0, 1); }, 0, {}, {}},
        {"elliptic arc", [] { return EllipseArc(0, 0, 2, 1, 0, 0, Pi); }, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr e = c.make();
        // No coordinate in the table is -9, so an output that still holds it after a result of 0
        // was not written.
        double sx = -9, sy = -9, ex = -9, ey = -9;
        EXPECT_EQ(GeomElementEndPoints(e.get(), &sx, &sy, &ex, &ey), c.result);
        if (c.result == 1) {
            EXPECT_NEAR(sx, c.start.x, 1e-12);
            EXPECT_NEAR(sy, c.start.y, 1e-12);
            EXPECT_NEAR(ex, c.end.x, 1e-12);
            EXPECT_NEAR(ey, c.end.y, 1e-12);
        } else {
            EXPECT_EQ(sx, -9);
            EXPECT_EQ(ey, -9);
        }
    }
}

} // namespace
