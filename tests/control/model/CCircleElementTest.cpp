// Circle element: its record in every layout, the circle-or-ellipse shape under placements,
// tests, area copy, grab editing and what it draws.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseElement.h"

using namespace elementtest;

namespace {

// Checks how a circle element is stored, placed, hit-tested, clipped, edited and drawn. Most tests
// build a circle, pass a count and a pointer for the placement (0 and nullptr for none), and
// compare the result with values worked out by hand. A recurring question is whether the placement
// keeps the circle round: near-equal scales give a circle, unequal ones an ellipse, and this
// decides which of the two helpers below checks the result. The fixture supplies the drawing
// settings and the recording device context that the drawing test reads back.
class CircleElementTest : public ElementFixture {};

// The cast checks the concrete type first, so an ellipse with two equal radii does not pass for a
// circle. A failed ASSERT leaves only this helper; the calling test runs on.
void ExpectCircle(const CDrawElement& e, double cx, double cy, double r) {
    const auto* circle = dynamic_cast<const CCircleElement*>(&e);
    ASSERT_NE(circle, nullptr);
    double x = 0, y = 0, radius = 0;
    circle->GetData(x, y, radius);
    EXPECT_NEAR(x, cx, 1e-12);
    EXPECT_NEAR(y, cy, 1e-12);
    EXPECT_NEAR(radius, r, 1e-12);
}

void ExpectEllipse(const CDrawElement& e, double cx, double cy, double r1, double r2,
                   double rotation) {
    const auto* ellipse = dynamic_cast<const CEllipseElement*>(&e);
    ASSERT_NE(ellipse, nullptr);
    // Filled in the order centre x, centre y, first radius, second radius, rotation. The first
    // radius is measured along the rotation axis.
    double v[5];
    ellipse->GetData(v[0], v[1], v[2], v[3], v[4]);
    EXPECT_NEAR(v[0], cx, 1e-12);
    EXPECT_NEAR(v[1], cy, 1e-12);
    EXPECT_NEAR(v[2], r1, 1e-12);
    EXPECT_NEAR(v[3], r2, 1e-12);
    EXPECT_NEAR(v[4], rotation, 1e-12);
}

TEST_F(CircleElementTest, ValidFromTheSmallestRadius) {
    // The two radii bracket the limit: 0.00001 is already refused and 0.00002 accepted.
    EXPECT_TRUE(CCircleElement(0, 0, 0.00002).IsValid());
    EXPECT_FALSE(CCircleElement(0, 0, 0.00001).IsValid());
    EXPECT_FALSE(CCircleElement(0, 0, -1).IsValid());
}

TEST_F(CircleElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CCircleElement circle(1, 2, 3);
    SetFixtureAttributes(circle);
    circle.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::Circle, Doubles({1, 2, 3}), 1);
    const Bytes user = UserRecord(8);
    // The user record follows the element's own record and is not counted in its length, so the
    // first byte below stays 44: 20 bytes of header plus three doubles of 8 bytes.
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(circle), expected);
    EXPECT_EQ(expected[0], 44);

    // Read takes the values unchecked, even a radius no constructor would accept.
    ExpectReadsEveryLayout<CCircleElement>(
        ElementType::Circle,
        [](std::uint16_t) {
            return Doubles({-4, 5, 0});
        },
        [](const CCircleElement& e) { ExpectCircle(e, -4, 5, 0); });
    ExpectBrokenRecordsFail<CCircleElement>(ElementType::Circle, Doubles({1, 2, 3}));
}

TEST_F(CircleElementTest, ShapeStaysACircleUnderUniformScalesAndBecomesAnEllipseOtherwise) {
    const CCircleElement circle(1, 0, 1);
    // For a circle both radii hold the same value and the rotation is 0, even when the placement
    // itself rotates. The quarter turn with scale 3 takes the centre (1, 0) to (0, 3) and the
    // radius 1 to 3.
    struct Case {
        ElementTransform placement;
        int kind;
        double cx, cy, r1, r2, rotation;
    };
    const Case cases[] = {
        {Scaling(2, 1), ElementType::Ellipse, 2, 0, 2, 1, 0},
        {Scaling(2, 2.00001), ElementType::Circle, 2, 0, 2, 2, 0},
        {Scaling(1, 3), ElementType::Ellipse, 1, 0, 1, 3, 0},
        {Placement(Pi / 2, 3, 3, 0, 0, 0), ElementType::Circle, 0, 3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        int kind = 0;
        double v[5];
        // The scales 2 and 2.00001 count as equal, and the radius must then be 2 to within 1e-12.
        // A mean of the two scales, 2.000005, would fail here.
        ASSERT_EQ(circle.GetShape(1, &c.placement, kind, v[0], v[1], v[2], v[3], v[4]), 1);
        EXPECT_EQ(kind, c.kind);
        EXPECT_NEAR(v[0], c.cx, 1e-12);
        EXPECT_NEAR(v[1], c.cy, 1e-12);
        EXPECT_NEAR(v[2], c.r1, 1e-12);
        EXPECT_NEAR(v[3], c.r2, 1e-12);
        EXPECT_NEAR(v[4], c.rotation, 1e-12);
    }
}

TEST_F(CircleElementTest, CloneBecomesAnEllipseWithTheGivenRotationUnderUnequalScales) {
    CCircleElement circle(0, 0, 1);
    SetFixtureAttributes(circle);
    circle.EnsureUserArea().SetInt(0, FixtureUserValue);

    // The second argument is the axis along which the ellipse is described, separate from the
    // placement. With 0 the first radius lies along x and is 2; with a quarter turn it lies along
    // y, so the radii come out as 1 and 2.
    const auto ellipse = circle.Clone(Scaling(2, 1), 0);
    ExpectEllipse(*ellipse, 0, 0, 2, 1, 0);
    ExpectSameAttributes(*ellipse, circle);
    // The frame handles pass their rotation: the same ellipse described along that axis.
    ExpectEllipse(*circle.Clone(Scaling(2, 1), Pi / 2), 0, 0, 1, 2, Pi / 2);

    const auto stays = circle.Clone(Scaling(2, 2.00001), 0);
    ExpectCircle(*stays, 0, 0, 2);
    ExpectSameAttributes(*stays, circle);
    ExpectCircle(*circle.Clone(Translation(3, 4), 0), 3, 4, 1);

    // A placement that collapses the ellipse leaves an untransformed circle.
    ExpectCircle(*circle.Clone(Scaling(1, 0), 0), 0, 0, 1);
}

TEST_F(CircleElementTest, ExtentRectangleAndPolygonTests) {
    const CCircleElement circle(0, 0, 2);
    double box[4];
    ASSERT_EQ(circle.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    // The four values are left, bottom, right and top in world coordinates.
    EXPECT_EQ(box[0], -2);
    EXPECT_EQ(box[3], 2);
    // Doubling x turns the circle of radius 2 into an ellipse reaching 4 along x and 2 along y.
    const ElementTransform wide = Scaling(2, 1);
    ASSERT_EQ(circle.GetExtent(1, &wide, box[0], box[1], box[2], box[3]), 1);
    EXPECT_NEAR(box[0], -4, 1e-12);
    EXPECT_NEAR(box[1], -2, 1e-12);
    EXPECT_NEAR(box[2], 4, 1e-12);
    EXPECT_NEAR(box[3], 2, 1e-12);

    struct Case {
        double x1, y1, x2, y2;
        // 2 means the whole curve lies inside, 1 that the border crosses it, and 0 that no part of
        // the curve is inside. Touching at a single point, as at (2, 0), still counts as 0.
        int expected;
        int expectedWide; // under the x scale 2
    };
    const Case cases[] = {
        {-3, -3, 3, 3, 2, 1}, // holds the circle, not the ellipse
        {-5, -5, 5, 5, 2, 2}, // holds both
        {-1, -1, 1, 1, 0, 0}, // inside the disc: only the curve counts
        {1, -1, 9, 1, 1, 1},  // crossing
        {2, -1, 9, 1, 0, 1},  // touching the circle from outside; crossing the ellipse
        {5, 5, 9, 9, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(circle.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        EXPECT_EQ(circle.IsInsideRect(1, &wide, c.x1, c.y1, c.x2, c.y2), c.expectedWide)
            << "wide " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }

    // The triangle's farthest corners are about 1.41 from the centre, less than the radius 2, so
    // it lies within the disc without meeting the curve.
    const double inner[] = {-1, 1, 0};
    const double innerY[] = {-1, -1, 1};
    EXPECT_EQ(circle.IsInsidePolygon(0, nullptr, 3, inner, innerY), 0);
    const double around[] = {-3, 3, 3, -3};
    const double aroundY[] = {-3, -3, 3, 3};
    EXPECT_EQ(circle.IsInsidePolygon(0, nullptr, 4, around, aroundY), 2);
    // The square reaches x = 3 on either side. It holds the circle of radius 2, but the ellipse
    // reaches x = 4 and is cut.
    EXPECT_EQ(circle.IsInsidePolygon(1, &wide, 4, around, aroundY), 1);
}

TEST_F(CircleElementTest, ClipCopyGivesTheCircleOrItsArcsOrEllipsePieces) {
    CCircleElement small(0, 0, 2);
    SetFixtureAttributes(small);
    small.EnsureUserArea().SetInt(0, FixtureUserValue);
    ElementList kept;
    // Side 0 keeps what lies inside the area and side 1 what lies outside. The return value is 1
    // even when nothing is kept, so callers must look at the list to learn whether there is a
    // piece.
    EXPECT_EQ(small.ClipCopy(0, nullptr, 0, SquareArea, kept), 1);
    ASSERT_EQ(kept.size(), 1u);
    ExpectCircle(*kept[0], 0, 0, 2);
    ExpectSameAttributes(*kept[0], small);
    ElementList none;
    EXPECT_EQ(small.ClipCopy(0, nullptr, 1, SquareArea, none), 1);
    EXPECT_TRUE(none.empty());

    // A circle cut by every edge: four arcs inside, four outside (the corners).
    const CCircleElement large(0, 0, 6);
    for (int side : {0, 1}) {
        ElementList arcs;
        EXPECT_EQ(large.ClipCopy(0, nullptr, side, SquareArea, arcs), 1);
        ASSERT_EQ(arcs.size(), 4u) << "side " << side;
        for (const auto& arc : arcs) {
            EXPECT_NE(dynamic_cast<const CArcElement*>(arc.get()), nullptr);
        }
    }

    // Under unequal scales the ellipse is clipped.
    const ElementTransform wide = Scaling(2, 1);
    ElementList ellipse;
    // The placement is applied before clipping. The resulting ellipse still fits in the area, so
    // it comes back whole as one element and not as pieces.
    EXPECT_EQ(small.ClipCopy(1, &wide, 0, SquareArea, ellipse), 1);
    ASSERT_EQ(ellipse.size(), 1u);
    ExpectEllipse(*ellipse[0], 0, 0, 4, 2, 0);
    ExpectSameAttributes(*ellipse[0], small);
}

TEST_F(CircleElementTest, GrabHandlesDragAndMove) {
    const CCircleElement circle(10, 20, 3);
    GrabSet set;
    ASSERT_EQ(circle.GetGrabPoints(set), 1);
    // Handles 0 to 3 sit on the curve at right, left, top and bottom; handle 4 is the centre and
    // has its own kind. The indexes used below depend on this order.
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>{2, 2, 3, 3, 1}));
    EXPECT_EQ(set.m_X, (std::vector<double>{13, 7, 10, 10, 10}));
    EXPECT_EQ(set.m_Y, (std::vector<double>{20, 20, 23, 17, 20}));

    for (int handle = 0; handle < 4; ++handle) {
        CRubberBand band;
        ASSERT_EQ(circle.DrawGrabDrag(set, handle, band), 1);
        EXPECT_EQ(band.GetEntry(0)->m_Type, RubberCircle);
        // While a curve handle is dragged, the centre is the fixed point of the rubber band.
        EXPECT_EQ(band.GetEntry(0)->m_FixedX, std::vector<double>{10});
        EXPECT_EQ(band.GetEntry(0)->m_FixedY, std::vector<double>{20});
    }

    // A curve handle sets the radius to the distance between the drop point and the centre, in any
    // direction: (13, 24) is 3 and 4 away from (10, 20), which gives 5. The centre handle moves
    // the circle and keeps its radius.
    ExpectCircle(*circle.MoveGrabPoint(set, 2, 10, 25), 10, 20, 5);
    ExpectCircle(*circle.MoveGrabPoint(set, 0, 13, 24), 10, 20, 5);
    ExpectCircle(*circle.MoveGrabPoint(set, 4, 0, 0), 0, 0, 3);
    // Dropping a handle on the centre makes no new circle.
    EXPECT_EQ(circle.MoveGrabPoint(set, 1, 10, 20), nullptr);
    // A radius of 0.00001 is one the constructor's result reports as not valid, so no element is
    // returned.
    EXPECT_EQ(circle.MoveGrabPoint(set, 1, 10.00001, 20), nullptr);
}

TEST_F(CircleElementTest, DrawsACircleOrTheSampledEllipse) {
    CCircleElement circle(100, 100, 10);
    EXPECT_EQ(circle.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    const auto ellipses = Ellipses();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].box.left, 90);
    // Device y runs downwards from 280 at one pixel per unit, so the top of the circle at y = 110
    // lands on 170.
    EXPECT_EQ(ellipses[0].box.top, 280 - 110);
    // The device ellipse's box includes its right and bottom edge.
    EXPECT_EQ(ellipses[0].box.right, 111);
    EXPECT_EQ(ellipses[0].box.bottom, 280 - 90 + 1);

    // Without this the circle drawn above would still be among the recorded calls.
    m_dc.Clear();
    const ElementTransform wide = Scaling(2, 1);
    EXPECT_EQ(circle.Draw(DrawModeNormal, 1, &wide, NoOverride, NoOverride, NoOverride), 1);
    EXPECT_TRUE(Ellipses().empty());
    // The 2:1 ellipse is drawn as one closed chain of chords on it (chords shorter than a
    // pixel leave no segment of their own).
    const auto chords = LineTos();
    // The count is given as a range because it depends on how many short chords are dropped.
    ASSERT_GE(chords.size(), 60u);
    ASSERT_LE(chords.size(), 120u);
    EXPECT_EQ(chords.front().from, Device(220, 100));
    EXPECT_EQ(chords.back().to, Device(220, 100));
    for (std::size_t i = 0; i < chords.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(chords[i].from, chords[i - 1].to);
        }
        // Maps the device point back to a unit circle: the placed centre (200, 100) is at device
        // (200, 180) and the half-axes are 20 and 10 pixels. Being half a pixel off in both
        // directions can move the sum from 1 by about 0.115, hence the tolerance 0.12.
        const double u = (chords[i].to.x - 200) / 20.0;
        const double v = (180 - chords[i].to.y) / 10.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.12) << i;
    }

    // A placement that collapses the ellipse draws nothing.
    m_dc.Clear();
    const ElementTransform flat = Scaling(1, 0);
    EXPECT_EQ(circle.Draw(DrawModeNormal, 1, &flat, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

} // namespace
