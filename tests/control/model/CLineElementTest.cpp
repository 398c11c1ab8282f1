// Line element: validity, its record in every layout, tests, copies, area copy, grab editing
// and the segment it draws.
#include "SimpleElementTestSupport.h"

#include "model/CLineElement.h"

using namespace elementtest;

namespace {

class LineElementTest : public ElementFixture {};

void ExpectLine(const CDrawElement& e, double x1, double y1, double x2, double y2) {
    const auto* line = dynamic_cast<const CLineElement*>(&e);
    ASSERT_NE(line, nullptr);
    double a = 0, b = 0, c = 0, d = 0;
    line->GetData(a, b, c, d);
    EXPECT_NEAR(a, x1, 1e-12);
    EXPECT_NEAR(b, y1, 1e-12);
    EXPECT_NEAR(c, x2, 1e-12);
    EXPECT_NEAR(d, y2, 1e-12);
}

TEST_F(LineElementTest, ValidOnlyFromTheShortestLength) {
    EXPECT_FALSE(CLineElement(0, 0, 0.00001, 0).IsValid());
    EXPECT_TRUE(CLineElement(0, 0, 0.00003, 0).IsValid());
    EXPECT_TRUE(CLineElement(0, 0, 0, 0.00002).IsValid());
    EXPECT_FALSE(CLineElement(1, 1, 1, 1).IsValid());
}

TEST_F(LineElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CLineElement line(1, 2, 3, 4);
    SetFixtureAttributes(line);
    EXPECT_EQ(Written(line), Record(8, ElementType::Line, Doubles({1, 2, 3, 4}), 0));
    line.EnsureUserArea().SetInt(0, FixtureUserValue);
    Bytes expected = Record(8, ElementType::Line, Doubles({1, 2, 3, 4}), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(line), expected);
    EXPECT_EQ(expected[0], 52);

    // A line read from a file is valid even when its ends coincide.
    ExpectReadsEveryLayout<CLineElement>(
        ElementType::Line,
        [](std::uint16_t) {
            return Doubles({7, 7, 7, 7});
        },
        [](const CLineElement& e) { ExpectLine(e, 7, 7, 7, 7); });
    ExpectBrokenRecordsFail<CLineElement>(ElementType::Line, Doubles({1, 2, 3, 4}));
}

TEST_F(LineElementTest, ALongerRecordIsSkippedToItsStatedEnd) {
    FileVersionScope version(8);
    Bytes bytes = Record(8, ElementType::Line, Doubles({1, 2, 3, 4}), 0, 12);
    bytes.push_back(0xEE);
    CLineElement line;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(line.Read(in), 1);
    EXPECT_EQ(in.Position(), bytes.size() - 1);
    ExpectLine(line, 1, 2, 3, 4);
}

TEST_F(LineElementTest, RectangleAndPolygonTests) {
    struct Case {
        double x1, y1, x2, y2; // the line
        double r1, r2, r3, r4; // the rectangle, corners in any order
        int expected;
    };
    const Case cases[] = {
        {1, 1, 2, 2, 0, 0, 5, 5, 2},  {1, 1, 2, 2, 5, 5, 0, 0, 2}, {1, 1, 9, 1, 0, 0, 5, 5, 1},
        {-1, 2, 9, 2, 0, 0, 5, 5, 1}, {0, 6, 0, 9, 0, 0, 5, 5, 0}, {6, -1, 9, 9, 0, 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        const CLineElement line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(line.IsInsideRect(0, nullptr, c.r1, c.r2, c.r3, c.r4), c.expected)
            << "line " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    const CLineElement line(1, 1, 2, 2);
    const ElementTransform moved = Translation(100, 0);
    EXPECT_EQ(line.IsInsideRect(1, &moved, 0, 0, 5, 5), 0);
    EXPECT_EQ(line.IsInsideRect(1, &moved, 100, 0, 105, 5), 2);

    // A concave polygon whose notch the segment crosses.
    const double xs[] = {0, 10, 10, 6, 6, 4, 4, 0};
    const double ys[] = {0, 0, 10, 10, 5, 5, 10, 10};
    EXPECT_EQ(CLineElement(2, 8, 8, 8).IsInsidePolygon(0, nullptr, 8, xs, ys), 1);
    EXPECT_EQ(CLineElement(1, 1, 9, 1).IsInsidePolygon(0, nullptr, 8, xs, ys), 2);
    EXPECT_EQ(CLineElement(20, 1, 29, 1).IsInsidePolygon(0, nullptr, 8, xs, ys), 0);

    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    ASSERT_EQ(CLineElement(5, -1, 2, 3).GetExtent(0, nullptr, xmin, ymin, xmax, ymax), 1);
    EXPECT_EQ(xmin, 2);
    EXPECT_EQ(ymin, -1);
    EXPECT_EQ(xmax, 5);
    EXPECT_EQ(ymax, 3);
}

TEST_F(LineElementTest, CloneMapsBothEndsAndKeepsTheSourceStamp) {
    CLineElement line(1, 0, 2, 0);
    SetFixtureAttributes(line);
    line.EnsureUserArea().SetInt(0, FixtureUserValue);
    const auto copy = line.Clone(Placement(Pi / 2, 1, 1, 0, 0, 0), 0);
    ASSERT_NE(copy, nullptr);
    ExpectLine(*copy, 0, 1, 0, 2);
    ExpectSameAttributes(*copy, line);

    // Validity is decided on the untransformed ends: a placement that shrinks a valid line
    // below the shortest length keeps it valid.
    const auto shrunk = line.Clone(Scaling(0.00001, 0.00001), 0);
    EXPECT_TRUE(shrunk->IsValid());
}

TEST_F(LineElementTest, ClipCopyKeepsTheInsideOrOutsidePieces) {
    CLineElement line(-10, 0, 10, 0);
    SetFixtureAttributes(line);
    line.EnsureUserArea().SetInt(0, FixtureUserValue);
    ElementList inside;
    EXPECT_EQ(line.ClipCopy(0, nullptr, 0, SquareArea, inside), 1);
    ASSERT_EQ(inside.size(), 1u);
    ExpectLine(*inside[0], -5, 0, 5, 0);
    ExpectSameAttributes(*inside[0], line);

    ElementList outside;
    outside.push_back(std::make_unique<CLineElement>(0, 0, 1, 1)); // pieces are appended
    EXPECT_EQ(line.ClipCopy(0, nullptr, 1, SquareArea, outside), 1);
    ASSERT_EQ(outside.size(), 3u);
    ExpectLine(*outside[1], -10, 0, -5, 0);
    ExpectLine(*outside[2], 5, 0, 10, 0);

    // Under a placement the mapped segment is clipped.
    const ElementTransform moved = Translation(0, 20);
    ElementList none;
    EXPECT_EQ(line.ClipCopy(1, &moved, 0, SquareArea, none), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(LineElementTest, GrabHandlesDragAndMove) {
    CLineElement line(0, 0, 10, 0);
    line.SetElementNumber(3);
    GrabSet set;
    ASSERT_EQ(line.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{3});
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{0, 0, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>{1, 1, 1}));
    EXPECT_EQ(set.m_X, (std::vector<double>{0, 10, 5}));
    EXPECT_EQ(set.m_Y, (std::vector<double>{0, 0, 0}));

    // The rubber line is fixed at the end farther from the handle; on a tie at the start.
    struct DragCase {
        int handle;
        double fixedX;
    };
    for (const DragCase& c : {DragCase{0, 10}, DragCase{1, 0}, DragCase{2, 0}}) {
        CRubberBand band;
        ASSERT_EQ(line.DrawGrabDrag(set, c.handle, band), 1);
        const RubberEntry* entry = band.GetEntry(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Type, RubberLine);
        EXPECT_EQ(entry->m_Owner, 1);
        EXPECT_EQ(entry->m_FixedX, std::vector<double>{c.fixedX}) << "handle " << c.handle;
    }

    // Start handle moves the start, end handle the end, the midpoint the whole line.
    ExpectLine(*line.MoveGrabPoint(set, 0, -1, 5), -1, 5, 10, 0);
    ExpectLine(*line.MoveGrabPoint(set, 1, 12, 3), 0, 0, 12, 3);
    ExpectLine(*line.MoveGrabPoint(set, 2, 15, 0), 10, 0, 20, 0);

    // A point handle equidistant from both ends moves the end point.
    GrabSet tie;
    tie.AddHandle(GrabPointHandle, GrabCursorMove, 5, 0);
    ExpectLine(*line.MoveGrabPoint(tie, 0, 7, 7), 0, 0, 7, 7);

    // Dragging an end onto the other keeps the copy's validity as it was.
    EXPECT_TRUE(line.MoveGrabPoint(set, 1, 0, 0)->IsValid());
    EXPECT_EQ(line.MoveGrabPoint(set, 3, 0, 0), nullptr);
}

TEST_F(LineElementTest, DrawsTheMappedSegmentAndRestoresPlainCopy) {
    CLineElement line(10, 20, 110, 20);
    line.SetColor(2);
    const ElementTransform moved = Translation(5, 5);
    EXPECT_EQ(line.Draw(DrawModeNormal, 1, &moved, NoOverride, NoOverride, NoOverride), 1);
    auto lines = LineTos();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, Device(15, 25));
    EXPECT_EQ(lines[0].to, Device(115, 25));
    EXPECT_EQ(lines[0].state.pen.color, m_settings.m_Palette[2]);

    // XOR feedback draws with the XOR raster operation and leaves the context in plain copy.
    m_dc.Clear();
    EXPECT_EQ(line.Draw(DrawModeXor, 0, nullptr, 4, NoOverride, NoOverride), 1);
    lines = LineTos();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].state.rop, gdi::RasterOp::XorPen);
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);

    // Nothing is drawn without a device context.
    m_settings.m_TargetDC = nullptr;
    EXPECT_EQ(line.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
}

} // namespace
