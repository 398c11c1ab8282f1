// Elliptic-arc element: its record in every layout, the angles under placements, the sampled
// extent, tests, area copy, grab editing that never moves the angles, and drawing.
#include "SimpleElementTestSupport.h"

#include "model/CEllipseArcElement.h"

using namespace elementtest;

namespace {

class EllipseArcElementTest : public ElementFixture {};

void ExpectEllipseArc(const CDrawElement& e, std::initializer_list<double> expected) {
    const auto* arc = dynamic_cast<const CEllipseArcElement*>(&e);
    ASSERT_NE(arc, nullptr);
    double v[7];
    arc->GetData(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    int i = 0;
    for (double x : expected) {
        EXPECT_NEAR(v[i], x, 1e-12) << "value " << i;
        ++i;
    }
}

TEST_F(EllipseArcElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CEllipseArcElement arc(1, 2, 3, 4, 0.5, 0.25, 6);
    SetFixtureAttributes(arc);
    arc.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::EllipseArc, Doubles({1, 2, 3, 4, 0.5, 0.25, 6}), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(arc), expected);
    EXPECT_EQ(expected[0], 76);
    EXPECT_FALSE(CEllipseArcElement(0, 0, 1, 0.00001, 0, 0, 1).IsValid());

    ExpectReadsEveryLayout<CEllipseArcElement>(
        ElementType::EllipseArc,
        [](std::uint16_t) {
            return Doubles({1, 2, 3, 4, 5, -6, 7});
        },
        [](const CEllipseArcElement& e) {
            ExpectEllipseArc(e, {1, 2, 3, 4, 5, -6, 7});
        });
    ExpectBrokenRecordsFail<CEllipseArcElement>(ElementType::EllipseArc,
                                                Doubles({1, 2, 3, 4, 0.5, 0.25, 6}));
}

TEST_F(EllipseArcElementTest, AnglesFollowTheMappedEndPoints) {
    struct Case {
        double r1, r2, start, end;
        ElementTransform placement;
        double er1, er2, erotation, estart, eend;
    };
    const Case cases[] = {
        // A mirror swaps the mapped angles so that the arc runs counter-clockwise.
        {2, 1, 0, Pi / 2, MirrorAboutYAxis(), 2, 1, Pi, Pi / 2, Pi},
        {2, 1, 0, Pi / 2, Placement(Pi / 2, 1, 1, 0, 0, 0), 2, 1, Pi / 2, Pi / 2, Pi},
        // Absolute directions: the 45 degree end point of a 2:1 ellipse stays at 45 degrees
        // under a uniform scale, and moves under an unequal one.
        {2, 1, 0, Pi / 4, Scaling(3, 3), 6, 3, 0, 0, Pi / 4},
        {1, 1, 0, Pi / 4, Scaling(2, 1), 2, 1, 0, 0, std::atan2(1.0, 2.0)},
    };
    for (const Case& c : cases) {
        const CEllipseArcElement arc(0, 0, c.r1, c.r2, 0, c.start, c.end);
        double v[7];
        ASSERT_EQ(arc.GetShape(1, &c.placement, v[0], v[1], v[2], v[3], v[4], v[5], v[6]), 1);
        EXPECT_NEAR(v[2], c.er1, 1e-12);
        EXPECT_NEAR(v[3], c.er2, 1e-12);
        EXPECT_NEAR(std::fmod(v[4], 2 * Pi), c.erotation, 1e-12);
        EXPECT_NEAR(v[5], c.estart, 1e-12);
        EXPECT_NEAR(v[6], c.eend, 1e-12);
    }

    CEllipseArcElement arc(0, 0, 2, 1, 0, 0, Pi / 2);
    SetFixtureAttributes(arc);
    const auto copy = arc.Clone(MirrorAboutYAxis(), 0);
    ExpectEllipseArc(*copy, {0, 0, 2, 1, Pi, Pi / 2, Pi});
    ExpectSameAttributes(*copy, arc);
    // A collapsing placement leaves the copy untransformed.
    ExpectEllipseArc(*arc.Clone(Scaling(0, 1), 0), {0, 0, 2, 1, 0, 0, Pi / 2});
}

TEST_F(EllipseArcElementTest, ExtentIsTheBoxOfEnoughSamples) {
    // A half turn is sampled with 60 chords (30 per quarter turn): the top of the ellipse is a
    // sample point.
    const CEllipseArcElement upper(0, 0, 2, 1, 0, 0, Pi);
    double box[4];
    ASSERT_EQ(upper.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_NEAR(box[0], -2, 1e-12);
    EXPECT_NEAR(box[1], 0, 1e-12);
    EXPECT_NEAR(box[2], 2, 1e-12);
    EXPECT_NEAR(box[3], 1, 1e-12);

    // An arc through angle 0.
    const CEllipseArcElement right(0, 0, 2, 1, 0, 3 * Pi / 2, Pi / 2);
    ASSERT_EQ(right.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_NEAR(box[0], 0, 1e-12);
    EXPECT_NEAR(box[2], 2, 1e-12);
    EXPECT_NEAR(box[1], -1, 1e-12);

    // A corrupt angle from a file still ends: it gives no extent.
    const CEllipseArcElement broken(0, 0, 2, 1, 0, 0, 1e308 * 10);
    EXPECT_EQ(broken.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 0);

    // A record whose start lies far beyond its end: the negative sweep never becomes a chord
    // count out of range, and what is measured and drawn stays on the ellipse.
    const Bytes record =
        Record(8, ElementType::EllipseArc, Doubles({0, 0, 2, 1, 0, 2.588e249, 0}), 0);
    FileVersionScope version(8);
    ByteReader in(record.data(), record.size());
    CEllipseArcElement read;
    ASSERT_EQ(read.Read(in), 1);
    ASSERT_EQ(read.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_GE(box[0], -2 - 1e-9);
    EXPECT_GE(box[1], -1 - 1e-9);
    EXPECT_LE(box[2], 2 + 1e-9);
    EXPECT_LE(box[3], 1 + 1e-9);
    read.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride);
}

TEST_F(EllipseArcElementTest, RectanglePolygonAndClipCopy) {
    CEllipseArcElement upper(0, 0, 4, 2, 0, 0, Pi);
    SetFixtureAttributes(upper);
    upper.EnsureUserArea().SetInt(0, FixtureUserValue);
    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    const Case cases[] = {{-5, -1, 5, 3, 2}, {-5, 1, 5, 3, 1}, {-5, -3, 5, -0.5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(upper.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    const double xs[] = {-5, 5, 5, -5};
    const double ys[] = {-1, -1, 3, 3};
    EXPECT_EQ(upper.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    const ElementTransform down = Translation(0, -10);
    EXPECT_EQ(upper.IsInsidePolygon(1, &down, 4, xs, ys), 0);

    ElementList inside;
    EXPECT_EQ(upper.ClipCopy(0, nullptr, 0, SquareArea, inside), 1);
    ASSERT_EQ(inside.size(), 1u);
    ExpectEllipseArc(*inside[0], {0, 0, 4, 2, 0, 0, Pi});
    ExpectSameAttributes(*inside[0], upper);
    ElementList outside;
    EXPECT_EQ(upper.ClipCopy(0, nullptr, 1, SquareArea, outside), 1);
    EXPECT_TRUE(outside.empty());
}

TEST_F(EllipseArcElementTest, GrabEditingUsesTheFullEllipseAndKeepsTheAngles) {
    const CEllipseArcElement arc(0, 0, 4, 2, 0, 0.3, 2.0);
    GrabSet set;
    ASSERT_EQ(arc.GetGrabPoints(set), 1);
    ASSERT_EQ(set.GetHandleCount(), 5);
    EXPECT_NEAR(set.m_X[1], -4, 1e-12); // an axis end off the arc
    EXPECT_EQ(set.m_HandleKinds[4], GrabMoveHandle);

    CRubberBand band;
    ASSERT_EQ(arc.DrawGrabDrag(set, 2, band), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Type, RubberEllipse);

    ExpectEllipseArc(*arc.MoveGrabPoint(set, 0, 0, 7), {0, 0, 7, 2, 0, 0.3, 2.0});
    ExpectEllipseArc(*arc.MoveGrabPoint(set, 3, 5, 0), {0, 0, 4, 5, 0, 0.3, 2.0});
    ExpectEllipseArc(*arc.MoveGrabPoint(set, 4, 1, 1), {1, 1, 4, 2, 0, 0.3, 2.0});
    EXPECT_EQ(arc.MoveGrabPoint(set, 2, 0, 0), nullptr);
}

TEST_F(EllipseArcElementTest, DrawsTheSampledArc) {
    CEllipseArcElement arc(100, 100, 40, 20, 0, 0, Pi);
    EXPECT_EQ(arc.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    const auto chords = LineTos();
    // A half turn gets twice the chords of a quarter.
    ASSERT_EQ(chords.size(), 60u);
    EXPECT_EQ(chords.front().from, Device(140, 100));
    EXPECT_EQ(chords.back().to, Device(60, 100));
}

} // namespace
