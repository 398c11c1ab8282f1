// Raising picked elements and putting them back behind (the base drawing always last), the
// corrected lengths of room outline lines and the pairing of opposite rectangle sides, a room's
// outline lines, the two-decimal padding of formula values and the formula text link.
#include "PickingFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonOrder.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace mdlCommon;

// The room lines all start at the origin and run the same way, so their geometry cannot tell the
// sides apart: pairing has to come from the stored room and side numbers. Side 0 marks a line that
// is no rectangle side.
class DrawingOrderTest : public pickingtest::PickingFixture {
protected:
    // A line of layer "Room" of the room with the rectangle side.
    std::int32_t RoomLine(std::int16_t room, std::int16_t side, double length = 100) {
        const std::int32_t e = Line(0, 0, length, 0);
        OnLayer(e, u"Room");
        SetInt(e, RoomRecordLayout::nRecNum.Position, room);
        SetInt(e, TakeoffSlotLayout::nRect.Position, side);
        return e;
    }
    // Reads the stored correction itself, where 0 means none was given; GetSegmentLength would
    // hide that by falling back to the drawn length.
    double Corrected(std::int32_t e) {
        return ReadDouble(Doc().ReadElementArea(e), TakeoffSlotLayout::dLength);
    }
};

TEST_F(DrawingOrderTest, RaiseAndRestoreKeepTheBaseDrawingBehind) {
    const std::int32_t read1 = Line(0, 0, 1, 0);
    const std::int32_t a = Line(0, 10, 100, 10);
    const std::int32_t b = Line(0, 20, 100, 20);
    const std::int32_t read2 = Line(0, 30, 1, 30);
    const std::int32_t c = Line(0, 40, 100, 40);
    OnLayer(read1, u"Read");
    OnLayer(read2, u"Read");

    m_harness.Control().AddSelect(a);
    m_harness.Control().AddSelect(b);
    EXPECT_TRUE(RaiseSelectedElements(Doc()));
    EXPECT_EQ(g_nRaisedElmCnt, 2);
    EXPECT_EQ(g_nRaisedElmNoAry, (std::vector<std::int32_t>{a, b}));
    // Raised in the selection's order: a, then b at the very front.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read1, read2, c, a, b}));

    // An element that was not raised is refused, and the order stays untouched, the base drawing
    // included.
    EXPECT_FALSE(LowerRaisedElement(Doc(), c));
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read1, read2, c, a, b}));
    EXPECT_TRUE(LowerRaisedElement(Doc(), b));
    // b goes to the very back, then read1 and read2 are sent behind it in turn, so read2 ends last
    // of all.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read2, read1, b, c, a}));
    // Lowering one element does not take it off the raised list; the list is emptied by the
    // restore below.
    EXPECT_EQ(g_nRaisedElmCnt, 2);

    // Each element sent back goes before the others: the last handled ends first of them.
    EXPECT_TRUE(RestoreElementOrder(Doc(), false));
    // Sending a back and then b gives b, a; read1 and then read2 follow behind them. c was never
    // raised and so ends in front.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read2, read1, b, a, c}));
    EXPECT_EQ(g_nRaisedElmCnt, 0);
    EXPECT_TRUE(g_nRaisedElmNoAry.empty());
}

TEST_F(DrawingOrderTest, RestoreWithNothingRaisedMovesOnlyTheBaseDrawing) {
    const std::int32_t a = Line(0, 10, 100, 10);
    const std::int32_t read = Line(0, 0, 1, 0);
    const std::int32_t b = Line(0, 20, 100, 20);
    OnLayer(read, u"Read");
    EXPECT_TRUE(RestoreElementOrder(Doc(), false));
    // a and b keep their order relative to each other; the base line alone changes place.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read, a, b}));
}

TEST_F(DrawingOrderTest, RestoreOfTheRoomLayersSendsOutlinesAndNamesBack) {
    const std::int32_t figure = Line(0, 10, 100, 10);
    const std::int32_t outline = RoomLine(1, 0);
    const std::int32_t read = Line(0, 0, 1, 0);
    const std::int32_t name = Line(0, 20, 100, 20);
    OnLayer(read, u"Read");
    OnLayer(name, u"RoomName");
    m_harness.Control().DispElement(outline, 3, 1, 1);
    EXPECT_TRUE(RestoreElementOrder(Doc(), true));
    // Nothing was raised here, so the true argument alone moves the room layers. The outline goes
    // back first, then the name, then the base drawing, which leaves the figure in front.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read, name, outline, figure}));
}

TEST_F(DrawingOrderTest, PadToTwoDecimals) {
    // Padding never shortens or rounds: 5.125 keeps its three decimals. Text that is no number
    // gives an empty string, not 0.00.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"5", u"5.00"},     {u"5.1", u"5.10"}, {u"5.", u"5.00"}, {u"5.125", u"5.125"},
        {u"12.5", u"12.50"}, {u"-3", u"-3.00"}, {u"", u""},       {u"abc", u""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(PadToTwoDecimals(in), out) << std::string(in.begin(), in.end());
    }
}

TEST_F(DrawingOrderTest, SegmentLengthPrefersACorrectionOnRoomLines) {
    struct Case {
        bool onRoom;
        double stored;
        double length;
    };
    // The limit of 0.1 is inclusive and is not a plain comparison with the signed value: -5.0 lies
    // below 0.1, yet it is taken as a correction with its sign kept.
    const Case cases[] = {
        {true, 0.0, 100.0},  // none given: the drawn length
        {true, 0.05, 100.0}, // below 0.1 counts as none
        {true, 0.1, 0.1},       {true, -5.0, -5.0},
        {true, 2500.0, 2500.0}, {false, 2500.0, 100.0}, // not on "Room": always drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onRoom << " " << c.stored);
        const std::int32_t e = Line(0, 0, 100, 0);
        if (c.onRoom) {
            OnLayer(e, u"Room");
        }
        SetDouble(e, TakeoffSlotLayout::dLength.Position, c.stored);
        // No case expects -1, so a call that left the output unset would show up.
        double length = -1;
        EXPECT_TRUE(GetSegmentLength(Doc(), e, length));
        EXPECT_EQ(length, c.length);
    }
    double length = 7;
    EXPECT_TRUE(GetSegmentLength(Doc(), Arc(0, 0, 1000, 0, 90), length));
    // A quarter of a circle of radius 1000 is 1000 * pi / 2, hence 500 * pi.
    EXPECT_NEAR(length, 500 * std::numbers::pi, 1e-9);
    const std::int32_t circle = m_harness.Control().AddCircle(0, 0, 5);
    // Set again because the arc's length has replaced it; both failing calls below must leave the
    // 7 as it is.
    length = 7;
    EXPECT_FALSE(GetSegmentLength(Doc(), circle, length));
    EXPECT_FALSE(GetSegmentLength(Doc(), 9999, length));
    EXPECT_EQ(length, 7);
}

TEST_F(DrawingOrderTest, OppositeSides) {
    // Sides pair as 1 with 3 and 2 with 4; a number outside 1 to 4 gives 0 and is not wrapped
    // round, so 5 is not read as side 1.
    const std::pair<std::int16_t, std::int16_t> cases[] = {{1, 3}, {2, 4}, {3, 1}, {4, 2},
                                                           {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& [side, opposite] : cases) {
        EXPECT_EQ(GetOppositeSide(side), opposite) << side;
    }
}

TEST_F(DrawingOrderTest, CorrectedLengthGoesToTheOppositeSideOfTheSameRoom) {
    // Drawn first on purpose of order: a search by side number alone would meet this side 3 before
    // the one in room 1.
    const std::int32_t otherRoom3 = RoomLine(2, 3);
    const std::int32_t side1 = RoomLine(1, 1);
    const std::int32_t side2 = RoomLine(1, 2);
    const std::int32_t noSide = RoomLine(1, 0);
    const std::int32_t side3 = RoomLine(1, 3);
    const std::int32_t side4 = RoomLine(1, 4);

    std::int32_t paired = 0;
    FindPairedRectangleLine(Doc(), side1, paired);
    EXPECT_EQ(paired, side3);
    // A side-2 line pairs with side 4 only, never with a line that is no rectangle side.
    FindPairedRectangleLine(Doc(), side2, paired);
    EXPECT_EQ(paired, side4);
    FindPairedRectangleLine(Doc(), noSide, paired);
    // The output is overwritten with -1 when there is no pair, so the side found by the previous
    // call does not linger.
    EXPECT_EQ(paired, -1);

    EXPECT_TRUE(SetSegmentLength(Doc(), side1, 3640));
    EXPECT_EQ(Corrected(side1), 3640);
    EXPECT_EQ(Corrected(side3), 3640);
    EXPECT_EQ(Corrected(otherRoom3), 0);
    EXPECT_EQ(Corrected(side2), 0);

    EXPECT_TRUE(SetSegmentLength(Doc(), noSide, 910));
    // With no opposite side the length is stored on this line alone, and the call still succeeds.
    EXPECT_EQ(Corrected(noSide), 910);
    EXPECT_EQ(Corrected(side2), 0);
    EXPECT_EQ(Corrected(side4), 0);

    // Arcs never take a corrected length.
    const std::int32_t arc = Arc(0, 0, 10, 0, 90);
    OnLayer(arc, u"Room");
    EXPECT_FALSE(SetSegmentLength(Doc(), arc, 5));
    EXPECT_EQ(Corrected(arc), 0);
}

TEST_F(DrawingOrderTest, RoomOutlineLinesOfTheFirstElementsRoom) {
    // Room 4 gets two outline lines. Around them stand near misses: a line of room 5, an arc on
    // the same layer, and a line of room 4 that is not on "Room".
    const std::int32_t a = RoomLine(4, 1);
    RoomLine(5, 1);
    const std::int32_t arc = Arc(0, 0, 10, 0, 90);
    OnLayer(arc, u"Room");
    SetInt(arc, 0, 4);
    const std::int32_t b = RoomLine(4, 0);
    const std::int32_t elsewhere = Line(0, 0, 1, 1);
    SetInt(elsewhere, 0, 4);

    // The first entry, b, names the room through its record; 77 to 80 are leftovers that must not
    // survive the call.
    std::vector<std::int32_t> lines{b, 77, 78, 79, 80};
    std::int16_t count = 0;
    EXPECT_TRUE(CollectRoomOutlineLines(Doc(), lines, count));
    EXPECT_EQ(count, 2);
    // The lines come in drawing order, not with the given element first, and a 0 follows them that
    // the count of 2 leaves out.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{a, b, 0}));
}

// The two numbers are stored as neighbouring two-byte integers, 12 at offset 0 and 34 at offset 2.
// A line serves as the target here, so the link does not depend on the element being a text.
TEST_F(DrawingOrderTest, FormulaTextLink) {
    const std::int32_t text = Line(0, 0, 1, 0);
    EXPECT_TRUE(LinkFormulaText(Doc(), text, 12, 34));
    EXPECT_EQ(Doc().GetUserAreaInt(text, 0), 12);
    EXPECT_EQ(Doc().GetUserAreaInt(text, 2), 34);
    EXPECT_FALSE(LinkFormulaText(Doc(), 9999, 1, 2));
}

} // namespace
