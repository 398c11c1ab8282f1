// Ellipse element: its record in every layout, the shape under placements (uniform, unequal
// and collapsing), the exact extent, tests, area copy, grab editing of the radii and drawing.
#include "SimpleElementTestSupport.h"

#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"

using namespace elementtest;

namespace {

// Compares ellipses built from literal centre, radii and rotation with what the element reports,
// writes, copies and draws. ExpectEllipse reads the five values back within 1e-12, so the expected
// numbers can be worked out by hand. Placements go in as a count and a pointer, with 0 and nullptr
// for none, and each test builds its own elements. Operations report through a result code, and a
// refused grab edit through a null pointer.
class EllipseElementTest : public ElementFixture {};

void ExpectEllipse(const CDrawElement& e, double cx, double cy, double r1, double r2,
                   double rotation) {
    const auto* ellipse = dynamic_cast<const CEllipseElement*>(&e);
    // ASSERT ends just this helper, which is enough to keep the null pointer from being read; the
    // calling test goes on.
    ASSERT_NE(ellipse, nullptr);
    double v[5];
    ellipse->GetData(v[0], v[1], v[2], v[3], v[4]);
    EXPECT_NEAR(v[0], cx, 1e-12);
    EXPECT_NEAR(v[1], cy, 1e-12);
    EXPECT_NEAR(v[2], r1, 1e-12);
    EXPECT_NEAR(v[3], r2, 1e-12);
    EXPECT_NEAR(v[4], rotation, 1e-12);
}

TEST_F(EllipseElementTest, ValidWhenBothRadiiReachTheSmallest) {
    // The smallest radius lies between the two values: 0.00002 passes and 0.00001 fails, and one
    // short radius is enough to refuse the ellipse, whichever it is.
    EXPECT_TRUE(CEllipseElement(0, 0, 0.00002, 0.00002, 0).IsValid());
    EXPECT_FALSE(CEllipseElement(0, 0, 1, 0.00001, 0).IsValid());
    EXPECT_FALSE(CEllipseElement(0, 0, 0.00001, 1, 0).IsValid());
}

TEST_F(EllipseElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CEllipseElement ellipse(1, 2, 3, 4, 0.5);
    SetFixtureAttributes(ellipse);
    ellipse.EnsureUserArea().SetInt(0, FixtureUserValue);
    // The trailing 1 announces the user record that is appended behind the element's own bytes.
    Bytes expected = Record(8, ElementType::Ellipse, Doubles({1, 2, 3, 4, 0.5}), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(ellipse), expected);
    // 20 header bytes and five doubles of 8 make 60; the user record is not counted in it.
    EXPECT_EQ(expected[0], 60);

    // The lambda ignores the version because the five values are stored alike in each layout.
    ExpectReadsEveryLayout<CEllipseElement>(
        ElementType::Ellipse,
        [](std::uint16_t) {
            return Doubles({-1, -2, 7, 0.25, 3});
        },
        [](const CEllipseElement& e) { ExpectEllipse(e, -1, -2, 7, 0.25, 3); });
    ExpectBrokenRecordsFail<CEllipseElement>(ElementType::Ellipse, Doubles({1, 2, 3, 4, 0.5}));
}

TEST_F(EllipseElementTest, ShapeUnderPlacements) {
    struct Case {
        double r1, r2, rotation;
        ElementTransform placement;
        double cx, cy, er1, er2, erotation;
    };
    // Radii follow their own axes, not x and y. In the last case the long axis points along y, so
    // Scaling(1, 3) turns 2 into 6 and leaves the short radius at 1.
    const Case cases[] = {
        {1, 1, 0, Scaling(2, 1), 0, 0, 2, 1, 0},
        {1, 1, 0, Scaling(3, 3), 0, 0, 3, 3, 0},
        {2, 1, 0.5, Scaling(3, 3), 0, 0, 6, 3, 0.5},
        {2, 1, 0, Placement(Pi / 2, 1, 1, 0, 5, 5), 5, 5, 2, 1, Pi / 2},
        {2, 1, Pi / 2, Scaling(1, 3), 0, 0, 6, 1, Pi / 2},
    };
    for (const Case& c : cases) {
        const CEllipseElement ellipse(0, 0, c.r1, c.r2, c.rotation);
        double v[5];
        ASSERT_EQ(ellipse.GetShape(1, &c.placement, v[0], v[1], v[2], v[3], v[4]), 1);
        EXPECT_NEAR(v[0], c.cx, 1e-12);
        EXPECT_NEAR(v[1], c.cy, 1e-12);
        EXPECT_NEAR(v[2], c.er1, 1e-12);
        EXPECT_NEAR(v[3], c.er2, 1e-12);
        EXPECT_NEAR(v[4], c.erotation, 1e-12);
    }
}

TEST_F(EllipseElementTest, ACollapsedShapeFailsEveryOperationButCloneKeepsTheValues) {
    CEllipseElement ellipse(50, 50, 3, 1, 0);
    SetFixtureAttributes(ellipse);
    const ElementTransform flat = Scaling(1, 0);
    double v[5];
    EXPECT_EQ(ellipse.GetShape(1, &flat, v[0], v[1], v[2], v[3], v[4]), 0);
    EXPECT_EQ(ellipse.Draw(DrawModeNormal, 1, &flat, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_EQ(ellipse.GetExtent(1, &flat, v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(ellipse.IsInsideRect(1, &flat, 0, 0, 100, 100), 0);
    ElementList out;
    EXPECT_EQ(ellipse.ClipCopy(1, &flat, 0, SquareArea, out), 0);
    EXPECT_TRUE(out.empty());
    // Unlike the operations above, Clone still returns an element, so its result can be
    // dereferenced even for a placement that flattens the shape.
    const auto copy = ellipse.Clone(flat, 0);
    ExpectEllipse(*copy, 50, 50, 3, 1, 0);
    ExpectSameAttributes(*copy, ellipse);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(EllipseElementTest, ExtentRectangleAndPolygonTests) {
    double box[4];
    // Turned a quarter, the radius 3 lies along y: 20 - 3 = 17 to 20 + 3 = 23, while x spans 10 -
    // 1 = 9 to 10 + 1 = 11.
    ASSERT_EQ(
        CEllipseElement(10, 20, 3, 1, Pi / 2).GetExtent(0, nullptr, box[0], box[1], box[2], box[3]),
        1);
    EXPECT_NEAR(box[0], 9, 1e-12);
    EXPECT_NEAR(box[1], 17, 1e-12);
    EXPECT_NEAR(box[2], 11, 1e-12);
    EXPECT_NEAR(box[3], 23, 1e-12);

    const CEllipseElement ellipse(0, 0, 4, 2, 0);
    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    // 2 means wholly inside, 1 partly and 0 not at all. Just the curve counts: the third rectangle
    // lies within the ellipse without touching it and gives 0.
    const Case cases[] = {{-5, -5, 5, 5, 2}, {-3, -3, 3, 3, 1}, {-1, -1, 1, 1, 0}, {5, 5, 9, 9, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ellipse.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    // The placement moves the ellipse, not the rectangle: it then spans x from 96 to 104, which 95
    // to 105 encloses.
    const ElementTransform moved = Translation(100, 0);
    EXPECT_EQ(ellipse.IsInsideRect(1, &moved, -5, -5, 5, 5), 0);
    EXPECT_EQ(ellipse.IsInsideRect(1, &moved, 95, -5, 105, 5), 2);

    const double xs[] = {-5, 5, 5, -5};
    const double ys[] = {-5, -5, 5, 5};
    EXPECT_EQ(ellipse.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    // At x = -3 and 3 the polygon cuts off both ends of the radius 4, so the answer drops from 2
    // to 1.
    const double narrow[] = {-3, 3, 3, -3};
    EXPECT_EQ(ellipse.IsInsidePolygon(0, nullptr, 4, narrow, ys), 1);
    EXPECT_EQ(ellipse.IsInsidePolygon(1, &moved, 4, xs, ys), 0);
}

TEST_F(EllipseElementTest, ClipCopyGivesTheEllipseOrItsArcs) {
    CEllipseElement small(0, 0, 4, 2, 0);
    SetFixtureAttributes(small);
    small.EnsureUserArea().SetInt(0, FixtureUserValue);
    ElementList whole;
    EXPECT_EQ(small.ClipCopy(0, nullptr, 0, SquareArea, whole), 1);
    ASSERT_EQ(whole.size(), 1u);
    ExpectEllipse(*whole[0], 0, 0, 4, 2, 0);
    ExpectSameAttributes(*whole[0], small);

    // Cut by the left and right edges: the upper and lower arcs inside, the two caps outside.
    CEllipseElement wide(0, 0, 8, 2, 0);
    SetFixtureAttributes(wide);
    // Side 0 asks for the part inside the area and side 1 for the part outside; each gives two
    // pieces here.
    for (int side : {0, 1}) {
        ElementList arcs;
        EXPECT_EQ(wide.ClipCopy(0, nullptr, side, SquareArea, arcs), 1);
        ASSERT_EQ(arcs.size(), 2u) << "side " << side;
        for (const auto& arc : arcs) {
            ASSERT_NE(dynamic_cast<const CEllipseArcElement*>(arc.get()), nullptr);
            ExpectSameAttributes(*arc, wide);
        }
    }
}

TEST_F(EllipseElementTest, GrabHandlesDragAndMoveTheRadii) {
    const CEllipseElement ellipse(10, 20, 4, 2, 0);
    GrabSet set;
    ASSERT_EQ(ellipse.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>(5, 1)));
    // The order is both ends of the first axis, both ends of the second, then the centre. The
    // calls below address handles by these indices.
    const double hx[] = {14, 6, 10, 10, 10};
    const double hy[] = {20, 20, 18, 22, 20};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(set.m_X[i], hx[i], 1e-12) << i;
        EXPECT_NEAR(set.m_Y[i], hy[i], 1e-12) << i;
    }

    // Dragging one axis shows the ellipse with the other axis's end fixed.
    struct DragCase {
        int handle;
        double x2, y2;
    };
    // The fixed end is one of the other axis: handles 0 and 1 show (10, 18), which is handle 2,
    // and handles 2 and 3 show (14, 20), which is handle 0.
    for (const DragCase& d :
         {DragCase{0, 10, 18}, DragCase{1, 10, 18}, DragCase{2, 14, 20}, DragCase{3, 14, 20}}) {
        CRubberBand band;
        ASSERT_EQ(ellipse.DrawGrabDrag(set, d.handle, band), 1);
        const RubberEntry* entry = band.GetEntry(0);
        EXPECT_EQ(entry->m_Type, RubberEllipse);
        ASSERT_EQ(entry->m_FixedX.size(), 2u);
        EXPECT_EQ(entry->m_FixedX[0], 10);
        EXPECT_EQ(entry->m_FixedY[0], 20);
        EXPECT_NEAR(entry->m_FixedX[1], d.x2, 1e-12) << "handle " << d.handle;
        EXPECT_NEAR(entry->m_FixedY[1], d.y2, 1e-12) << "handle " << d.handle;
    }

    // The new radius is the distance from the centre: (13, 24) is 3 and 4 away from (10, 20),
    // which gives 5. The rotation stays, even though the point lies off the dragged axis.
    ExpectEllipse(*ellipse.MoveGrabPoint(set, 2, 13, 24), 10, 20, 4, 5, 0);
    ExpectEllipse(*ellipse.MoveGrabPoint(set, 1, 10, 27), 10, 20, 7, 2, 0);
    ExpectEllipse(*ellipse.MoveGrabPoint(set, 4, 0, 0), 0, 0, 4, 2, 0);
    // The radius would be about 0.00001, too small for a valid ellipse, so no element comes back.
    EXPECT_EQ(ellipse.MoveGrabPoint(set, 0, 10.00001, 20), nullptr);
}

TEST_F(EllipseElementTest, DrawsTheSampledShape) {
    CEllipseElement ellipse(100, 100, 40, 20, 0);
    const ElementTransform moved = Translation(10, 0);
    EXPECT_EQ(ellipse.Draw(DrawModeNormal, 1, &moved, NoOverride, NoOverride, NoOverride), 1);
    const auto chords = LineTos();
    // 120 chords make 3 degrees each, so chord 30 starts at 90 degrees: (100 + 10, 100 + 20).
    ASSERT_EQ(chords.size(), 120u);
    EXPECT_EQ(chords[0].from, Device(150, 100));
    EXPECT_EQ(chords[30].from, Device(110, 120));
}

} // namespace
