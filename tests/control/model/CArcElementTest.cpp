// Arc element: angle normalisation, its record in every layout, the arc-or-elliptic-arc shape
// under placements, extent and tests, area copy, three-point grab editing and what it draws.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CEllipseArcElement.h"

#include <limits>

using namespace elementtest;

namespace {

class ArcElementTest : public ElementFixture {};

void ExpectArc(const CDrawElement& e, double cx, double cy, double r, double start, double end) {
    const auto* arc = dynamic_cast<const CArcElement*>(&e);
    ASSERT_NE(arc, nullptr);
    double v[5];
    arc->GetData(v[0], v[1], v[2], v[3], v[4]);
    EXPECT_NEAR(v[0], cx, 1e-9);
    EXPECT_NEAR(v[1], cy, 1e-9);
    EXPECT_NEAR(v[2], r, 1e-9);
    EXPECT_NEAR(v[3], start, 1e-9);
    EXPECT_NEAR(v[4], end, 1e-9);
}

TEST_F(ArcElementTest, ConstructorNormalisesBothAngles) {
    struct Case {
        double start, end;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {-Pi / 2, 5 * Pi, 3 * Pi / 2, Pi},
        {0, 2 * Pi, 0, 2 * Pi}, // 2pi itself stays
        {-2 * Pi, 7, 0, 7 - 2 * Pi},
        {1e300, 1, std::fmod(1e300, 2 * Pi), 1}, // a huge angle is reduced, not stepped
    };
    for (const Case& c : cases) {
        const CArcElement arc(0, 0, 1, c.start, c.end);
        double v[5];
        arc.GetData(v[0], v[1], v[2], v[3], v[4]);
        EXPECT_NEAR(v[3], c.expectedStart, 1e-12) << c.start;
        EXPECT_NEAR(v[4], c.expectedEnd, 1e-12) << c.end;
        EXPECT_TRUE(arc.IsValid());
    }
    EXPECT_FALSE(CArcElement(0, 0, 0.00001, 0, 1).IsValid());
    // Angles that are not numbers make no arc (and never hang the normalising).
    EXPECT_FALSE(CArcElement(0, 0, 1, -std::numeric_limits<double>::infinity(), 1).IsValid());
    EXPECT_FALSE(CArcElement(0, 0, 1, 0, std::numeric_limits<double>::quiet_NaN()).IsValid());
}

TEST_F(ArcElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CArcElement arc(1, 2, 3, 0.5, 4);
    SetFixtureAttributes(arc);
    EXPECT_EQ(Written(arc), Record(8, ElementType::Arc, Doubles({1, 2, 3, 0.5, 4}), 0));
    EXPECT_EQ(Written(arc)[0], 60);

    // Read stores the angles without normalising them.
    ExpectReadsEveryLayout<CArcElement>(
        ElementType::Arc,
        [](std::uint16_t) {
            return Doubles({1, 2, 3, -1, 9});
        },
        [](const CArcElement& e) { ExpectArc(e, 1, 2, 3, -1, 9); });
    ExpectBrokenRecordsFail<CArcElement>(ElementType::Arc, Doubles({1, 2, 3, 0.5, 4}));
}

TEST_F(ArcElementTest, ExtentTakesTheQuadrantPointsTheArcPasses) {
    struct Case {
        double start, end;
        double xmin, ymin, xmax, ymax;
    };
    const Case cases[] = {
        {0, Pi / 2, 0, 0, 1, 1},
        {3 * Pi / 2, Pi / 2, 0, -1, 1, 1}, // through angle 0, not through pi
        {Pi / 4, 3 * Pi / 4, -std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1},
        {Pi / 2, 0, -1, -1, 1, 1}, // three quarters
    };
    for (const Case& c : cases) {
        const CArcElement arc(0, 0, 1, c.start, c.end);
        double box[4];
        ASSERT_EQ(arc.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
        EXPECT_NEAR(box[0], c.xmin, 1e-12) << c.start << " to " << c.end;
        EXPECT_NEAR(box[1], c.ymin, 1e-12) << c.start << " to " << c.end;
        EXPECT_NEAR(box[2], c.xmax, 1e-12) << c.start << " to " << c.end;
        EXPECT_NEAR(box[3], c.ymax, 1e-12) << c.start << " to " << c.end;
    }
    // Under unequal scales the elliptic arc's samples make the box.
    const CArcElement quarter(0, 0, 1, 0, Pi / 2);
    const ElementTransform wide = Scaling(2, 1);
    double box[4];
    ASSERT_EQ(quarter.GetExtent(1, &wide, box[0], box[1], box[2], box[3]), 1);
    EXPECT_NEAR(box[0], 0, 1e-9);
    EXPECT_NEAR(box[2], 2, 1e-9);
    EXPECT_NEAR(box[3], 1, 1e-9);
}

TEST_F(ArcElementTest, CloneUnderMirrorSwapsTheMappedAnglesAndBecomesEllipticUnderUnequalScales) {
    CArcElement arc(0, 0, 1, 0, Pi / 2);
    SetFixtureAttributes(arc);
    arc.EnsureUserArea().SetInt(0, FixtureUserValue);
    const auto mirrored = arc.Clone(MirrorAboutYAxis(), 0);
    ExpectArc(*mirrored, 0, 0, 1, Pi / 2, Pi);
    ExpectSameAttributes(*mirrored, arc);
    ExpectArc(*arc.Clone(Placement(Pi / 2, 2, 2, 0, 5, 0), 0), 5, 0, 2, Pi / 2, Pi);

    const auto elliptic = arc.Clone(Scaling(2, 1), 0);
    const auto* e = dynamic_cast<const CEllipseArcElement*>(elliptic.get());
    ASSERT_NE(e, nullptr);
    double v[7];
    e->GetData(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    EXPECT_NEAR(v[2], 2, 1e-12);
    EXPECT_NEAR(v[3], 1, 1e-12);
    EXPECT_NEAR(v[5], 0, 1e-12);
    EXPECT_NEAR(v[6], Pi / 2, 1e-12);
    ExpectSameAttributes(*elliptic, arc);
}

TEST_F(ArcElementTest, RectangleAndPolygonTests) {
    const CArcElement quarter(0, 0, 10, 0, Pi / 2);
    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    const Case cases[] = {
        {8, 8, 20, 20, 0}, {5, 5, 20, 20, 1}, {-1, -1, 11, 11, 2}, {-20, -20, -1, -1, 0}};
    const ElementTransform moved = Translation(100, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(quarter.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        // Under a placement the arc through its three mapped points is tested.
        EXPECT_EQ(quarter.IsInsideRect(1, &moved, c.x1 + 100, c.y1, c.x2 + 100, c.y2), c.expected)
            << "moved " << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    const double xs[] = {-1, 11, 11, -1};
    const double ys[] = {-1, -1, 11, 11};
    EXPECT_EQ(quarter.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    EXPECT_EQ(quarter.IsInsidePolygon(1, &moved, 4, xs, ys), 0);
    const double cut[] = {5, 20, 20, 5};
    const double cutY[] = {5, 5, 20, 20};
    EXPECT_EQ(quarter.IsInsidePolygon(0, nullptr, 4, cut, cutY), 1);
}

TEST_F(ArcElementTest, ClipCopyGivesArcPieces) {
    CArcElement arc(0, 0, 6, 0, Pi);
    SetFixtureAttributes(arc);
    arc.EnsureUserArea().SetInt(0, FixtureUserValue);
    ElementList inside;
    EXPECT_EQ(arc.ClipCopy(0, nullptr, 0, SquareArea, inside), 1);
    // The upper half of a circle of radius 6 leaves the square twice and comes back once.
    ASSERT_EQ(inside.size(), 2u);
    for (const auto& piece : inside) {
        ASSERT_NE(dynamic_cast<const CArcElement*>(piece.get()), nullptr);
        ExpectSameAttributes(*piece, arc);
    }
    const CArcElement small(0, 0, 2, 0, Pi);
    ElementList whole;
    EXPECT_EQ(small.ClipCopy(0, nullptr, 0, SquareArea, whole), 1);
    ASSERT_EQ(whole.size(), 1u);
    ExpectArc(*whole[0], 0, 0, 2, 0, Pi);

    // Under unequal scales the elliptic arc is clipped.
    const ElementTransform wide = Scaling(2, 1);
    ElementList elliptic;
    EXPECT_EQ(small.ClipCopy(1, &wide, 0, SquareArea, elliptic), 1);
    ASSERT_EQ(elliptic.size(), 1u);
    EXPECT_NE(dynamic_cast<const CEllipseArcElement*>(elliptic[0].get()), nullptr);
}

TEST_F(ArcElementTest, GrabHandlesDragAndMove) {
    const CArcElement arc(0, 0, 10, 0, Pi / 2);
    const double m = 10 * std::cos(Pi / 4);
    GrabSet set;
    ASSERT_EQ(arc.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    const double hx[] = {10, m, 0, 5};
    const double hy[] = {0, m, 10, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(set.m_X[static_cast<std::size_t>(i)], hx[i], 1e-12) << i;
        EXPECT_NEAR(set.m_Y[static_cast<std::size_t>(i)], hy[i], 1e-12) << i;
    }

    struct DragCase {
        int handle;
        int type;
        double x1, y1, x2, y2;
    };
    const DragCase drags[] = {{0, 5, 0, 10, m, m}, {2, 5, 10, 0, m, m}, {1, 31, 10, 0, 0, 10}};
    for (const DragCase& d : drags) {
        CRubberBand band;
        ASSERT_EQ(arc.DrawGrabDrag(set, d.handle, band), 1);
        const RubberEntry* entry = band.GetEntry(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Type, d.type) << "handle " << d.handle;
        ASSERT_EQ(entry->m_FixedX.size(), 2u);
        EXPECT_NEAR(entry->m_FixedX[0], d.x1, 1e-12);
        EXPECT_NEAR(entry->m_FixedY[0], d.y1, 1e-12);
        EXPECT_NEAR(entry->m_FixedX[1], d.x2, 1e-12);
        EXPECT_NEAR(entry->m_FixedY[1], d.y2, 1e-12);
    }

    // The start dragged to (0, -10): the arc through it, the middle and the end.
    ExpectArc(*arc.MoveGrabPoint(set, 0, 0, -10), 0, 0, 10, 3 * Pi / 2, Pi / 2);
    // The middle dragged outwards: a flatter arc through the same ends.
    const auto flatter = arc.MoveGrabPoint(set, 1, 5, 5 + 1e-3);
    ASSERT_NE(flatter, nullptr);
    // The middle dropped on the chord: three points in a line make no arc.
    EXPECT_EQ(arc.MoveGrabPoint(set, 1, 5, 5), nullptr);
    ExpectArc(*arc.MoveGrabPoint(set, 3, 6, 5), 1, 0, 10, 0, Pi / 2);
}

TEST_F(ArcElementTest, DrawsTheArcOrTheEllipticArc) {
    CArcElement arc(100, 100, 10, 0, Pi);
    EXPECT_EQ(arc.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    // A solid arc that fits the view is the device's own arc: its box and the two radial
    // points 1000 pixels out along the start and end angles.
    std::vector<gdi::rec::Arc> arcs;
    for (const gdi::DcCall& call : m_dc.Calls()) {
        if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
            arcs.push_back(*a);
        }
    }
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].box.left, 90);
    EXPECT_EQ(arcs[0].box.top, 280 - 110);
    EXPECT_EQ(arcs[0].box.right, 111);
    EXPECT_EQ(arcs[0].box.bottom, 280 - 90 + 1);
    EXPECT_EQ(arcs[0].start, Device(1100, 100));
    EXPECT_EQ(arcs[0].end, Device(-900, 100));

    m_dc.Clear();
    const ElementTransform wide = Scaling(2, 1);
    EXPECT_EQ(arc.Draw(DrawModeNormal, 1, &wide, NoOverride, NoOverride, NoOverride), 1);
    // The half ellipse is one chain of chords on it, from its right end to its left end
    // (chords shorter than a pixel leave no segment of their own).
    const auto chords = LineTos();
    ASSERT_GE(chords.size(), 30u);
    ASSERT_LE(chords.size(), 60u);
    EXPECT_EQ(chords.front().from, Device(220, 100));
    EXPECT_EQ(chords.back().to, Device(180, 100));
    for (std::size_t i = 0; i < chords.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(chords[i].from, chords[i - 1].to);
        }
        const double u = (chords[i].to.x - 200) / 20.0;
        const double v = (180 - chords[i].to.y) / 10.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.12) << i;
        EXPECT_LE(chords[i].to.y, 180);
    }
}

} // namespace
