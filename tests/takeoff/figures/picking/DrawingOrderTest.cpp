// Raising picked elements and putting them back behind (the base drawing always last), the
// corrected lengths of room outline lines and the pairing of opposite rectangle sides, a room's
// outline lines, the two-decimal padding of formula values and the formula text link.
#include "PickingFixture.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonOrder.h"
#include "document/mdlCommonRecords.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace mdlCommon;

// RoomLine and Corrected are the two ends of the length tests: one makes a side without a
// correction, the other reads back what was stored on it.
class DrawingOrderTest : public pickingtest::PickingFixture {
protected:
    // A line of layer "Room" of the room with the rectangle side.
    std::int32_t RoomLine(std::int16_t room, std::int16_t side, double length = 100) {
        // The drawn length runs along the x axis, so it equals the argument.
        const std::int32_t e = Line(0, 0, length, 0);
        OnLayer(e, u"Room");
        SetInt(e, RoomRecordLayout::nRecNum.Position, room);
        // Side 0 makes an outline line that belongs to no rectangle.
        SetInt(e, TakeoffSlotLayout::nRect.Position, side);
        return e;
    }
    double Corrected(std::int32_t e) {
        // Reads the stored field, not the drawn length; 0 means that no correction was given.
        return ReadDouble(Doc().ReadElementArea(e), TakeoffSlotLayout::dLength);
    }
};

TEST_F(DrawingOrderTest, RaiseAndRestoreKeepTheBaseDrawingBehind) {
    // Elements start out stacked in the order they are added, so back to front this begins as
    // read1, a, b, read2, c.
    const std::int32_t read1 = Line(0, 0, 1, 0);
    const std::int32_t a = Line(0, 10, 100, 10);
    const std::int32_t b = Line(0, 20, 100, 20);
    const std::int32_t read2 = Line(0, 30, 1, 30);
    const std::int32_t c = Line(0, 40, 100, 40);
    // Layer "Read" holds the base drawing, which has to end up behind everything else.
    OnLayer(read1, u"Read");
    OnLayer(read2, u"Read");

    m_harness.Control().AddSelect(a);
    m_harness.Control().AddSelect(b);
    EXPECT_TRUE(RaiseSelectedElements(Doc()));
    EXPECT_EQ(g_nRaisedElmCnt, 2);
    EXPECT_EQ(g_nRaisedElmNoAry, (std::vector<std::int32_t>{a, b}));
    // Raised in the selection's order: a, then b at the very front.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read1, read2, c, a, b}));

    // Only an element on the raised list can be lowered. For any other the call returns false and
    // moves nothing.
    EXPECT_FALSE(LowerRaisedElement(Doc(), c));
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read1, read2, c, a, b}));
    EXPECT_TRUE(LowerRaisedElement(Doc(), b));
    // Sending b to the back gives b, read1, read2, c, a. The base lines then follow one after the
    // other, read1 first, which puts read2 at the very back and swaps the two.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read2, read1, b, c, a}));
    // Lowering a single element does not take it off the list; that is left to
    // RestoreElementOrder.
    EXPECT_EQ(g_nRaisedElmCnt, 2);

    // Each element sent back goes before the others: the last handled ends first of them.
    EXPECT_TRUE(RestoreElementOrder(Doc(), false));
    // From read2, read1, b, c, a: sending back a and then b gives b, a, read2, read1, c, and the
    // base lines go behind them last.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read2, read1, b, a, c}));
    // The list is emptied, so a second restore would not move these elements again.
    EXPECT_EQ(g_nRaisedElmCnt, 0);
    EXPECT_TRUE(g_nRaisedElmNoAry.empty());
}

TEST_F(DrawingOrderTest, RestoreWithNothingRaisedMovesOnlyTheBaseDrawing) {
    // The base line is added between two others, so it has to move while a and b keep their order.
    const std::int32_t a = Line(0, 10, 100, 10);
    const std::int32_t read = Line(0, 0, 1, 0);
    const std::int32_t b = Line(0, 20, 100, 20);
    OnLayer(read, u"Read");
    EXPECT_TRUE(RestoreElementOrder(Doc(), false));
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
    // With true the room layers are sent back too.
    EXPECT_TRUE(RestoreElementOrder(Doc(), true));
    // The order follows from sending back the outline first, then the name, then the base line:
    // each one lands behind those moved before it, and the plain figure is left in front.
    EXPECT_EQ(BackToFront(), (std::vector<std::int32_t>{read, name, outline, figure}));
}

TEST_F(DrawingOrderTest, PadToTwoDecimals) {
    // Pairs of input and expected text. Digits are only added, never cut, so "5.125" stays as it
    // is. Text that is no number gives an empty string.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"5", u"5.00"},     {u"5.1", u"5.10"}, {u"5.", u"5.00"}, {u"5.125", u"5.125"},
        {u"12.5", u"12.50"}, {u"-3", u"-3.00"}, {u"", u""},       {u"abc", u""},
    };
    for (const auto& [in, out] : cases) {
        // Copying character by character is enough for the failure message because the inputs are
        // plain ASCII.
        EXPECT_EQ(PadToTwoDecimals(in), out) << std::string(in.begin(), in.end());
    }
}

TEST_F(DrawingOrderTest, SegmentLengthPrefersACorrectionOnRoomLines) {
    struct Case {
        bool onRoom;
        // Correction written to the line's dLength field; the drawn length is 100 in each case.
        double stored;
        double length;
    };
    // The limit of 0.1 itself counts as a correction, and so does a negative value: -5 is returned
    // as it stands.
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
        // Written on lines outside "Room" as well, to show that the layer decides whether it is
        // used.
        SetDouble(e, TakeoffSlotLayout::dLength.Position, c.stored);
        // No case expects -1, so a call that returned true without setting the length would fail.
        double length = -1;
        EXPECT_TRUE(GetSegmentLength(Doc(), e, length));
        EXPECT_EQ(length, c.length);
    }
    double length = 7;
    EXPECT_TRUE(GetSegmentLength(Doc(), Arc(0, 0, 1000, 0, 90), length));
    // A quarter circle of radius 1000 has the length 1000 * pi / 2, which is 500 * pi. The
    // tolerance allows for rounding in the arc calculation.
    EXPECT_NEAR(length, 500 * std::numbers::pi, 1e-9);
    const std::int32_t circle = m_harness.Control().AddCircle(0, 0, 5);
    // Set again because the arc changed it; the two refused calls below must leave the 7 in place.
    length = 7;
    EXPECT_FALSE(GetSegmentLength(Doc(), circle, length));
    EXPECT_FALSE(GetSegmentLength(Doc(), 9999, length));
    EXPECT_EQ(length, 7);
}

TEST_F(DrawingOrderTest, OppositeSides) {
    // Sides pair as 1 with 3 and 2 with 4, in both directions. Numbers outside 1 to 4 give 0,
    // which means no opposite side.
    const std::pair<std::int16_t, std::int16_t> cases[] = {{1, 3}, {2, 4}, {3, 1}, {4, 2},
                                                           {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& [side, opposite] : cases) {
        EXPECT_EQ(GetOppositeSide(side), opposite) << side;
    }
}

TEST_F(DrawingOrderTest, CorrectedLengthGoesToTheOppositeSideOfTheSameRoom) {
    // Added before the lines of room 1, so a search that compared only the side number would meet
    // this one first.
    const std::int32_t otherRoom3 = RoomLine(2, 3);
    const std::int32_t side1 = RoomLine(1, 1);
    const std::int32_t side2 = RoomLine(1, 2);
    // Placed between the sides to catch a search that takes the next line of the room as the
    // partner.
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
    // No partner is reported as -1, and this replaces the number left in the variable by the
    // previous call.
    EXPECT_EQ(paired, -1);

    // One call stores the length on side 1 and on its partner, side 3, which keeps the rectangle's
    // opposite sides equal.
    EXPECT_TRUE(SetSegmentLength(Doc(), side1, 3640));
    EXPECT_EQ(Corrected(side1), 3640);
    EXPECT_EQ(Corrected(side3), 3640);
    // Same side number but another room, so it stays without a correction.
    EXPECT_EQ(Corrected(otherRoom3), 0);
    EXPECT_EQ(Corrected(side2), 0);

    // A line without a side number has no partner and takes the length alone.
    EXPECT_TRUE(SetSegmentLength(Doc(), noSide, 910));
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
    // Room 4 gets two lines that should be found. The others each miss one condition: another
    // room, an arc instead of a line, or a line not put on layer "Room".
    const std::int32_t a = RoomLine(4, 1);
    RoomLine(5, 1);
    const std::int32_t arc = Arc(0, 0, 10, 0, 90);
    OnLayer(arc, u"Room");
    SetInt(arc, 0, 4);
    const std::int32_t b = RoomLine(4, 0);
    const std::int32_t elsewhere = Line(0, 0, 1, 1);
    SetInt(elsewhere, 0, 4);

    // Only the first entry matters on input, as it names the room through its element. The
    // remaining numbers are filler that must be gone afterwards.
    std::vector<std::int32_t> lines{b, 77, 78, 79, 80};
    std::int16_t count = 0;
    EXPECT_TRUE(CollectRoomOutlineLines(Doc(), lines, count));
    // Counts the lines found, without the closing 0 in the list.
    EXPECT_EQ(count, 2);
    // The list is rebuilt in element order, so b, though passed in first, comes after a. A 0
    // closes it, making its size the count plus one.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{a, b, 0}));
}

TEST_F(DrawingOrderTest, FormulaTextLink) {
    // A plain line serves as the element, since the link consists only of numbers in its user
    // area.
    const std::int32_t text = Line(0, 0, 1, 0);
    EXPECT_TRUE(LinkFormulaText(Doc(), text, 12, 34));
    // The two numbers are kept as integers at positions 0 and 2 of the user area.
    EXPECT_EQ(Doc().GetUserAreaInt(text, 0), 12);
    EXPECT_EQ(Doc().GetUserAreaInt(text, 2), 34);
    // An element that does not exist cannot carry the link, and the call says so by returning
    // false.
    EXPECT_FALSE(LinkFormulaText(Doc(), 9999, 1, 2));
}

} // namespace

namespace {

// Adds rooms with formulas to the drawing tests. CurrentRoomValues is shared global state through
// which the room records are written, so it is reset before and after each test.
class RoomFormulaTest : public DrawingOrderTest {
protected:
    void SetUp() override {
        DrawingOrderTest::SetUp();
        ResetCurrentRoomValues();
        // One small buffer holding the integer 2 is written at both settings, so areas and lengths
        // are rounded and searched with two decimals.
        UserAreaBytes decimals;
        decimals.SetInt(0, 2);
        ASSERT_TRUE(
            Doc().WriteDrawingBytes(DrawingSettingsArea::AreaDecimals.Position, decimals.Bytes()));
        ASSERT_TRUE(Doc().WriteDrawingBytes(DrawingSettingsArea::LengthDecimals.Position,
                                            decimals.Bytes()));
    }
    void TearDown() override {
        // Reset before the base tear-down, so that the values do not reach the next test.
        ResetCurrentRoomValues();
        DrawingOrderTest::TearDown();
    }
    // An inside room with an outline line and a name element on the storey; the line.
    std::int32_t Room(std::int16_t recNum, const std::u16string& area,
                      const std::u16string& perimeter, const std::u16string& storey,
                      std::int32_t* name = nullptr) {
        // The record is not passed directly: the fields are filled in the shared values first, and
        // WriteRoomRecord then stores them on each element.
        CurrentRoomValues.nRecNum = recNum;
        CurrentRoomValues.sRoomName = u"居間";
        CurrentRoomValues.sStair = storey;
        CurrentRoomValues.sFormulaArea = area;
        CurrentRoomValues.sFormulaLength = perimeter;
        // Deliberately not the results of the formulas. If a replacement is refused, these numbers
        // are still there, which shows that nothing was recalculated.
        CurrentRoomValues.dFloorArea = 1;
        CurrentRoomValues.dFloorLength = 2;
        const std::int32_t line = Line(0, 0, 100, 0);
        OnLayer(line, u"Room");
        const std::int32_t text = Line(0, 10, 100, 10);
        OnLayer(text, u"RoomName");
        // Outline line and name element get the same record, so a change to the room has to reach
        // both.
        for (const std::int32_t e : {line, text}) {
            WriteRoomRecord(e);
            MarkInsideRoom(e);
        }
        if (name != nullptr) {
            *name = text;
        }
        return line;
    }
    FigureRecord Read(std::int32_t e) {
        FigureRecord r;
        // EXPECT rather than ASSERT, because the latter cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(ReadFigureRecord(Doc(), e, r));
        return r;
    }
};

TEST_F(RoomFormulaTest, ReplacesTheFirstWholeTokenAndRewritesTheRoom) {
    std::int32_t name = 0;
    const std::int32_t line = Room(5, u"12.50+3.25", u"112.50+12.50", u"1F", &name);
    // Room 6 has the same formulas and is written last, so the shared values describe it and not
    // room 5 when the replacement starts.
    const std::int32_t other = Room(6, u"12.50+3.25", u"112.50+12.50", u"2F");
    CurrentRoomValues.sStair = u"3F"; // the default of the next room

    // With two decimals, 12.5 is searched as "12.50" and 20 is inserted as "20.00".
    EXPECT_TRUE(ReplaceValueInRoomFormulas(Doc(), line, 12.5, 20, 0));
    for (const std::int32_t e : {line, name}) {
        const FigureRecord r = Read(e);
        EXPECT_EQ(r.Slots[0].sFormulaArea, u"20.00+3.25");
        // The occurrence inside 112.50 is no whole token: the second one is replaced.
        EXPECT_EQ(r.Slots[0].sFormulaLength, u"112.50+20.00");
        // Both values are worked out from the new formulas: 20.00 + 3.25 = 23.25 and 112.50 +
        // 20.00 = 132.5.
        EXPECT_EQ(r.dFloorArea, 23.25);
        EXPECT_EQ(r.dFloorLength, 132.5);
        EXPECT_EQ(r.nRoomType, 0);
        // Each element keeps its own storey.
        EXPECT_EQ(r.sStair, u"1F");
    }
    // The replacement loads room 5 into the shared values, as the next check shows, yet leaves the
    // storey there alone.
    EXPECT_EQ(CurrentRoomValues.sStair, u"3F");
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"20.00+3.25");
    const FigureRecord untouched = Read(other);
    EXPECT_EQ(untouched.Slots[0].sFormulaArea, u"12.50+3.25");
    EXPECT_EQ(untouched.sStair, u"2F");
}

TEST_F(RoomFormulaTest, FormulaCases) {
    struct Case {
        std::u16string area;
        // Given as numbers; the function turns them into text before it searches the formula.
        double oldValue, newValue;
        bool changed;
        std::u16string after;
        double value; // the stored area afterwards
    };
    // In the rounding case the inserted text keeps its third decimal, since padding does not cut
    // digits. Only the result is rounded: 10/3 + 1.004 = 4.337..., stored as 4.34.
    const Case cases[] = {
        {u"12.505*2", 12.5, 20, false, u"12.505*2", 1},       // a digit follows
        {u"2.00*2.00", 2, 3, true, u"3.00*2.00", 6},          // only the first occurrence
        {u"(1.50+2)*2", 1.5, 2.25, true, u"(2.25+2)*2", 8.5}, // after a parenthesis
        {u"1.5*2", 1.5, 2.25, false, u"1.5*2", 1},            // the search text is "1.50"
        {u"10/3+1.00", 1, 1.004, true, u"10/3+1.004", 4.34},  // rounded to the decimals
        // The changed formula is refused: formula and value stay as they were.
        {u"(12.50+1", 12.5, 20, false, u"(12.50+1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area.begin(), c.area.end()));
        // Each round adds another line and name for room 7, and the checks read only the newest
        // line. The empty perimeter leaves the area formula as the only place to find the value.
        const std::int32_t line = Room(7, c.area, u"", u"1F");
        EXPECT_EQ(ReplaceValueInRoomFormulas(Doc(), line, c.oldValue, c.newValue, 1), c.changed);
        const FigureRecord r = Read(line);
        EXPECT_EQ(r.Slots[0].sFormulaArea, c.after);
        // For the refused cases this is still the 1 that Room stored.
        EXPECT_DOUBLE_EQ(r.dFloorArea, c.value);
        if (c.changed) {
            // The type passed as the last argument is stored together with a successful change.
            EXPECT_EQ(r.nRoomType, 1);
        }
    }
}

TEST_F(RoomFormulaTest, LoadRoomStateKeepsTheStorey) {
    // Set before the load and different from the record's "B1", so the final check can tell
    // whether it was overwritten.
    CurrentRoomValues.sStair = u"2F";
    // Filled by hand, as loading needs no element in the drawing.
    FigureRecord r;
    r.nRecNum = 9;
    r.nRoomNo = 12;
    r.sStair = u"B1";
    r.sRoomName = u"台所";
    r.nPart = 2;
    r.dFloorArea = 7.5;
    r.dFloorLength = 11;
    r.dWoodHeight = 0.06;
    // The record keeps the formulas in its first slot, while CurrentRoomValues has them as fields
    // of its own.
    r.Slots[0].sFormulaArea = u"2.5*3";
    r.Slots[0].sFormulaLength = u"(2.5+3)*2";
    LoadRoomStateFromRecord(r);
    EXPECT_EQ(CurrentRoomValues.nRecNum, 9);
    EXPECT_EQ(CurrentRoomValues.nRoomNo, 12);
    EXPECT_EQ(CurrentRoomValues.sRoomName, u"台所");
    EXPECT_EQ(CurrentRoomValues.nPart, 2);
    EXPECT_EQ(CurrentRoomValues.dFloorArea, 7.5);
    EXPECT_EQ(CurrentRoomValues.dFloorLength, 11);
    EXPECT_EQ(CurrentRoomValues.dWoodHeight, 0.06);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"2.5*3");
    EXPECT_EQ(CurrentRoomValues.sFormulaLength, u"(2.5+3)*2");
    // The storey is the one field of the record set above that is not taken over.
    EXPECT_EQ(CurrentRoomValues.sStair, u"2F");
}

} // namespace
