// Point element: its record in every layout, tests, copies, area copy, grab editing and the
// point mark it draws.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/ElementFactory.h"

using namespace elementtest;

namespace {

class PointElementTest : public ElementFixture {};

// The comparison covers the whole record, byte for byte, including the user area record that
// follows the element. The user area has to be filled before the element is written, because the
// last argument 1 given to Record goes with a user record appended behind it.
TEST_F(PointElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CPointElement point(1.5, -2.25);
    SetFixtureAttributes(point);
    point.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::Point, Doubles({1.5, -2.25}), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(point), expected);
    // The record starts with its own length: 16 bytes for the two coordinates plus 20 bytes that
    // are not class fields give 36. The appended user record is not part of this count.
    EXPECT_EQ(expected[0], 36);

    ExpectReadsEveryLayout<CPointElement>(
        ElementType::Point,
        [](std::uint16_t) {
            // The version argument is ignored because the two coordinates are stored the same way
            // in each layout the helper tries.
            return Doubles({1.5, -2.25});
        },
        [](const CPointElement& e) {
            double x = 0, y = 0;
            e.GetData(x, y);
            // Exact comparison is right here: 1.5 and -2.25 have exact binary forms, so a round
            // trip through eight-byte values must not change a bit.
            EXPECT_EQ(x, 1.5);
            EXPECT_EQ(y, -2.25);
        });
    ExpectBrokenRecordsFail<CPointElement>(ElementType::Point, Doubles({1.5, -2.25}));
}

TEST_F(PointElementTest, ConstructorTakesCurrentAttributesAndIsAlwaysValid) {
    // The settings must be changed before the element is constructed, since the constructor is
    // what takes them over. The three values differ from one another so that a mixed-up attribute
    // would show.
    m_settings.m_LineColor = 7;
    m_settings.m_LineWidth = 3;
    m_settings.m_CurrentLayer = 9;
    CPointElement point(0, 0);
    EXPECT_TRUE(point.IsValid());
    EXPECT_EQ(point.GetType(), ElementType::Point);
    EXPECT_EQ(point.GetColor(), 7);
    EXPECT_EQ(point.GetLineWidth(), 3);
    EXPECT_EQ(point.GetLayer(), 9);
    EXPECT_EQ(point.GetTag(), StampTag);
}

TEST_F(PointElementTest, RectangleAndPolygonTests) {
    const CPointElement point(2, 3);
    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    // Corners in any order; edges count as inside.
    const Case cases[] = {
        {0, 0, 5, 5, 2}, {5, 5, 0, 0, 2}, {2, 3, 4, 4, 2}, {2.1, 0, 5, 5, 0}, {-1, -1, 1, 1, 0}};
    // A result of 2 means wholly inside and 0 means outside. With the point at (2, 3), the
    // rectangle starting at (2, 3) touches it with a corner and still gives 2, while the one
    // starting at x = 2.1 misses it by 0.1.
    for (const Case& c : cases) {
        EXPECT_EQ(point.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
    // The first argument 1 turns the placement on. The point is tested at (2 + 10, 3) = (12, 3),
    // so the rectangle that held it before now gives 0, and the one from x = 10 to 15 gives 2.
    const ElementTransform moved = Translation(10, 0);
    EXPECT_EQ(point.IsInsideRect(1, &moved, 0, 0, 5, 5), 0);
    EXPECT_EQ(point.IsInsideRect(1, &moved, 10, 0, 15, 5), 2);

    // The slanted edge of this triangle is the line x + y = 4. The point (2, 3) has the sum 5 and
    // lies beyond it, although it is inside the triangle's bounding box; (1, 1) has the sum 2 and
    // lies within.
    const double xs[] = {0, 4, 0};
    const double ys[] = {0, 0, 4};
    EXPECT_EQ(point.IsInsidePolygon(0, nullptr, 3, xs, ys), 0);
    const CPointElement inside(1, 1);
    EXPECT_EQ(inside.IsInsidePolygon(0, nullptr, 3, xs, ys), 2);

    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // A point has an extent without size: minimum and maximum are both the mapped position, 2 + 10
    // = 12 in x and 3 in y.
    ASSERT_EQ(point.GetExtent(1, &moved, xmin, ymin, xmax, ymax), 1);
    EXPECT_EQ(xmin, 12);
    EXPECT_EQ(xmax, 12);
    EXPECT_EQ(ymin, 3);
    EXPECT_EQ(ymax, 3);
}

TEST_F(PointElementTest, CloneMapsThePointAndKeepsTheSourceStamp) {
    CPointElement point(1, 0);
    SetFixtureAttributes(point);
    point.EnsureUserArea().SetInt(0, FixtureUserValue);
    // The point (1, 0) is doubled to (2, 0), turned a quarter round to (0, 2) and shifted to (10,
    // 2). The turn goes through a sine and cosine of a rounded Pi / 2, hence the small tolerance
    // below.
    const auto copy = point.Clone(Placement(Pi / 2, 2, 2, 0, 10, 0), 0);
    ASSERT_NE(copy, nullptr);
    const auto* p = dynamic_cast<const CPointElement*>(copy.get());
    ASSERT_NE(p, nullptr);
    double x = 0, y = 0;
    p->GetData(x, y);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_EQ(copy->GetElementNumber(), 0);
    ExpectSameAttributes(*copy, point);
}

TEST_F(PointElementTest, ClipCopyKeepsThePointOnTheAskedSide) {
    CPointElement point(1, 1);
    point.SetTag(42);
    struct Case {
        double x, y;
        int side;
        std::size_t pieces;
    };
    // Side 0 asks for what lies inside the area and side 1 for what lies outside. The point (5, 5)
    // sits on the corner of the area and counts as inside. The call returns 1 even when the list
    // stays empty, so callers must look at the list to learn whether something was copied.
    const Case cases[] = {{1, 1, 0, 1}, {1, 1, 1, 0}, {9, 1, 0, 0}, {9, 1, 1, 1}, {5, 5, 0, 1}};
    for (const Case& c : cases) {
        const CPointElement p(c.x, c.y);
        ElementList out;
        EXPECT_EQ(p.ClipCopy(0, nullptr, c.side, SquareArea, out), 1);
        EXPECT_EQ(out.size(), c.pieces) << c.x << "," << c.y << " side " << c.side;
    }
    ElementList out;
    // The side is decided after mapping: x = 1 + 20 = 21 is outside the area, and the copy holds
    // the mapped position, not the stored one. The tag 42 shows that attributes travel with the
    // piece.
    const ElementTransform moved = Translation(20, 0);
    EXPECT_EQ(point.ClipCopy(1, &moved, 1, SquareArea, out), 1);
    ASSERT_EQ(out.size(), 1u);
    double x = 0, y = 0;
    static_cast<const CPointElement&>(*out[0]).GetData(x, y);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(out[0]->GetTag(), 42);
}

TEST_F(PointElementTest, GrabbingMovesTheWholePoint) {
    CPointElement point(3, 4);
    point.SetElementNumber(8);
    GrabSet set;
    ASSERT_EQ(point.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{8});
    ASSERT_EQ(set.GetHandleCount(), 1);
    EXPECT_EQ(set.m_HandleKinds[0], GrabMoveHandle);
    EXPECT_EQ(set.m_CursorCodes[0], GrabCursorMove);
    EXPECT_EQ(set.m_X[0], 3);
    EXPECT_EQ(set.m_Y[0], 4);

    CRubberBand band;
    // The set filled by GetGrabPoints supplies the handle being dragged. The rubber line keeps the
    // old position (3, 4) as its fixed end.
    ASSERT_EQ(point.DrawGrabDrag(set, 0, band), 1);
    ASSERT_EQ(band.GetCount(), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Type, RubberLine);
    EXPECT_EQ(band.GetEntry(0)->m_FixedX, std::vector<double>{3});
    EXPECT_EQ(band.GetEntry(0)->m_FixedY, std::vector<double>{4});

    // The last two arguments are the new absolute position, not an offset. The result is a new
    // element.
    const auto moved = point.MoveGrabPoint(set, 0, 13, -1);
    ASSERT_NE(moved, nullptr);
    double x = 0, y = 0;
    static_cast<const CPointElement&>(*moved).GetData(x, y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, -1);

    // The single handle has index 0, so 1 and -1 are both out of range. Moving then returns null
    // and dragging returns 0.
    EXPECT_EQ(point.MoveGrabPoint(set, 1, 0, 0), nullptr);
    EXPECT_EQ(point.DrawGrabDrag(set, -1, band), 0);
}

TEST_F(PointElementTest, DrawsAPointMarkAtTheMappedPoint) {
    m_settings.m_PointSize = 4; // radii 1, 1, 2, 2: two distinct circles
    CPointElement point(100, 80);
    const ElementTransform moved = Translation(10, 20);
    EXPECT_EQ(point.Draw(DrawModeNormal, 1, &moved, NoOverride, NoOverride, NoOverride), 1);
    const auto marks = Ellipses();
    ASSERT_EQ(marks.size(), 2u);
    const gdi::Point c = Device(110, 100);
    // The two boxes together check the radii: the first circle reaches 1 to the left of and above
    // the centre, the second 2 to its right. The centre is the mapped point, (100 + 10, 80 + 20).
    EXPECT_EQ(marks[0].box.left, c.x - 1);
    EXPECT_EQ(marks[0].box.top, c.y - 1);
    EXPECT_EQ(marks[1].box.right, c.x + 2);
    EXPECT_TRUE(LineTos().empty());
}

// The stream reader makes each simple class from its type code and reads it back whole.
TEST_F(PointElementTest, StreamReaderMakesEverySimpleClassFromItsTypeCode) {
    const double xs[] = {0, 1, 1};
    const double ys[] = {0, 0, 1};
    ElementList written;
    written.push_back(std::make_unique<CPointElement>(1, 2));
    written.push_back(std::make_unique<CLineElement>(0, 0, 1, 1));
    written.push_back(std::make_unique<CCircleElement>(0, 0, 1));
    written.push_back(std::make_unique<CArcElement>(0, 0, 1, 0, 1));
    written.push_back(std::make_unique<CPolylineElement>(3, xs, ys));
    written.push_back(std::make_unique<CEllipseElement>(0, 0, 2, 1, 0));
    written.push_back(std::make_unique<CEllipseArcElement>(0, 0, 2, 1, 0, 0, 1));
    // Only the polyline in the middle gets a user area. The ellipse record behind it can be found
    // only if the reader also consumes that user record.
    written[4]->EnsureUserArea().SetInt(0, FixtureUserValue);
    ByteWriter stream;
    for (const auto& e : written) {
        ASSERT_EQ(e->Write(stream), 1);
    }
    FileVersionScope version(8);
    ByteReader in(stream.View());
    // Records carry no separator, so they must be read in the order written, each starting where
    // the last one ended. Writing each element again and comparing bytes covers all stored fields
    // without a check per class, and the final AtEnd shows that nothing was left over.
    for (const auto& e : written) {
        const auto read = ReadElementRecord(in);
        ASSERT_NE(read, nullptr) << "type " << int(e->GetType());
        EXPECT_EQ(read->GetType(), e->GetType());
        ByteWriter again;
        ASSERT_EQ(read->Write(again), 1);
        ByteWriter original;
        e->Write(original);
        EXPECT_EQ(again.Bytes(), original.Bytes()) << "type " << int(e->GetType());
    }
    EXPECT_TRUE(in.AtEnd());
}

} // namespace
