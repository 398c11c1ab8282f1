// The deduction of a fitting from the wall rows, on its own: the opening less the wall's
// skirting, the variants' targets, the all-or-nothing of one placement, the removal of a
// number listed deep in a long list, and the mark text's starting point.
#include "FittingsFixture.h"

#include "RefusingDocument.h"

#include "fittings/FittingPlacement.h"
#include "fittings/FittingWall.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonDeduction.h"
#include "framework/StateScopes.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/runtime/Runtime.h"

namespace fittingstest {
namespace {

// The deduction routine called on its own, outside any command: on wall rows written by hand
// (no room drawn) and fittings handed in by number only, so the drawing is no takeoff the
// audit can hold to its rules.
class Deduction : public FittingsFixture {
protected:
    Deduction() {
        m_fixture->LeaveOutOfAuditSweep(
            "the deduction routine on its own: wall rows by hand, fittings by number only");
    }
};

TEST_F(Deduction, TheOpeningLessTheWallsSkirting) {
    const std::int32_t wall =
        WallLine(u"Length", 0, 0, 1000, 0, 1, {{0, 1, WallPart, u"1", u"1", 1}}, 200.0);
    EXPECT_NEAR(GetFittingOpeningArea(Doc(), 800, 2000, 400, 600, u"1", 1, wall), 1.28, 1e-12);
    EXPECT_NEAR(GetFittingOpeningArea(Doc(), 800, 2000, 400, 600, u"1", 0, wall), 1.36, 1e-12);
    EXPECT_NEAR(GetFittingOpeningArea(Doc(), 300, 0, 0, 0, u"13", 1, wall), 0.2826, 1e-12);
}

TEST_F(Deduction, PlanTakesTheFirstAreaRowOnceAndPassesEmptyAndLengthRows) {
    // Two area rows, a length (skirting, m) row: only slot 0 takes the term, the header once.
    const std::int32_t wall = WallLine(u"Length", 0, 0, 1000, 0, 5,
                                       {{0, 3, WallPart, u"3.6*2.5", u"3.6", 9.0},
                                        {1, 4, WallPart, u"2*2", u"2", 4.0},
                                        {2, 6, SkirtingPart, u"3.6", u"3.6", 3.6}});
    const std::int32_t outline = WallLine(u"Length", 0, 0, 1000, 0, 5, {});
    WallDeduction d(Doc(), DeductionVariant::Plan);
    ASSERT_TRUE(d.Deduct(wall, u"AW1", 7, 1.6));
    EXPECT_TRUE(d.Deduct(outline, u"AW1", 7, 1.6));
    EXPECT_EQ(Formula(wall, 0), u"3.6*2.5-AW1");
    EXPECT_EQ(Formula(wall, 0, false), u"3.6-AW1");
    // The area is the value of the formula now written (the catalogue's AW1 is 1.8 m²), not
    // the amount handed in beside it.
    EXPECT_NEAR(HeaderArea(wall), 7.2, 1e-12);
    EXPECT_EQ(List(wall, 0), u"7");
    EXPECT_EQ(Formula(wall, 1), u"2*2");
    EXPECT_EQ(Formula(wall, 2, false), u"3.6");
    // A second fitting follows the first (the catalogue's SD1 is 1.6 m²).
    ASSERT_TRUE(d.Deduct(wall, u"SD1", 8, 1.2));
    EXPECT_EQ(Formula(wall, 0), u"3.6*2.5-AW1-SD1");
    EXPECT_NEAR(HeaderArea(wall), 5.6, 1e-12);
    EXPECT_EQ(List(wall, 0), u"7 8");
}

TEST_F(Deduction, ARefusedRowIsTakenBackWithTheUndoStepAroundIt) {
    std::int32_t wall =
        WallLine(u"Length", 0, 0, 1000, 0, 5, {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    std::int32_t twin =
        WallLine(u"Length2", 0, 500, 1000, 500, 5,
                 {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    const std::vector<std::uint8_t> wallBefore = Doc().ReadElementArea(wall).Bytes();
    const std::vector<std::uint8_t> twinBefore = Doc().ReadElementArea(twin).Bytes();

    {
        UndoStep step(Ctrl());
        RefusingDocument refusing(Doc(), twin);
        WallDeduction d(refusing, DeductionVariant::Plan);
        EXPECT_FALSE(d.Deduct(wall, u"AW1", 1, 1.8));
        EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1"); // changed until taken back
    }
    // Taken back, the rows may stand under new numbers.
    wall = FirstOn(u"Length");
    twin = FirstOn(u"Length2");
    EXPECT_EQ(Doc().ReadElementArea(wall).Bytes(), wallBefore);
    EXPECT_EQ(Doc().ReadElementArea(twin).Bytes(), twinBefore);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00");
    EXPECT_EQ(List(wall, 0), u"");
}

TEST_F(Deduction, ElevationTakesEachMatchingSlotAndAlwaysTheArea) {
    // Slot 1 of the other figure holds the wall's row; its area goes below 0.
    const std::int32_t wall =
        WallLine(u"Area", 0, 0, 1000, 0, 5, {{0, 3, WallPart, u"1.00", u"1.00", 1.0}});
    const std::int32_t other =
        WallLine(u"Area2", 0, 500, 1000, 500, 5,
                 {{0, 9, WallPart, u"5", u"5", 5.0}, {1, 3, WallPart, u"1.00", u"1.00", 1.0}});
    WallDeduction d(Doc(), DeductionVariant::Elevation);
    ASSERT_TRUE(d.Deduct(wall, u"AW1*2", 4, 3.6));
    EXPECT_EQ(Formula(other, 1), u"1.00-AW1*2");
    EXPECT_NEAR(Record(other).Slots[1].dArea, 1.0 - 3.6, 1e-12);
    EXPECT_EQ(List(other, 1), u"4");
    EXPECT_EQ(Formula(other, 0), u"5");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 1.0 - 3.6, 1e-12);

    // Deleting the fitting takes the term out of slot 1 too.
    UseLayer(u"Fits");
    const std::int32_t symbol = Ctrl().AddLine(0, 0, 10, 0);
    FittingRecord r;
    r.nFitsNo = 4;
    r.sMark = u"AW1";
    r.nCount = 2;
    UserAreaBytes bytes;
    r.Write(bytes);
    ASSERT_TRUE(Doc().WriteElementArea(symbol, bytes));
    mdlCommon::RemoveFitsDeduction(symbol);
    EXPECT_EQ(Formula(other, 1), u"1.00");
    EXPECT_EQ(List(other, 1), u"");
    EXPECT_EQ(Formula(wall, 0), u"1.00");
}

TEST_F(Deduction, ANumberDeepInALongListIsFoundAndItsDigitsElsewhereAreNot) {
    std::u16string longList;
    for (int n = 100; n < 160; ++n) {
        longList += runtime::CStr(n) + u" ";
    }
    const std::int32_t deep =
        WallLine(u"Area", 0, 0, 1000, 0, 5, {{0, 3, WallPart, u"20-SD1", u"20-SD1", 18.4}});
    mdlCommon::SetDeductionList(Doc(), deep, longList + u"7 ", 0);
    const std::int32_t lookalike =
        WallLine(u"Area", 0, 500, 1000, 500, 5, {{0, 4, WallPart, u"20-SD1", u"20-SD1", 18.4}});
    mdlCommon::SetDeductionList(Doc(), lookalike, u"17 77 70 ", 0);
    ASSERT_EQ(List(deep, 0), runtime::Trim(longList + u"7 "));

    UseLayer(u"Fits");
    const std::int32_t symbol = Ctrl().AddLine(0, 0, 10, 0);
    FittingRecord r;
    r.nFitsNo = 7;
    r.sMark = u"SD1";
    r.nCount = 1;
    UserAreaBytes bytes;
    r.Write(bytes);
    ASSERT_TRUE(Doc().WriteElementArea(symbol, bytes));
    mdlCommon::RemoveFitsDeduction(symbol);
    EXPECT_EQ(List(deep, 0), runtime::Trim(longList));
    EXPECT_EQ(Formula(deep, 0), u"20");
    EXPECT_EQ(List(lookalike, 0), u"17 77 70");
    EXPECT_EQ(Formula(lookalike, 0), u"20-SD1");
}

TEST_F(Deduction, TheMarkTextStartsThreeDrawingHeightsUp) {
    double base[2] = {-1, -1};
    // An empty drawing has no height: the text starts at the origin.
    const std::int32_t first = mdlCommon::AddFittingMarkText(Ctrl(), Doc(), u"AW1", 0.0, base);
    EXPECT_GT(first, 0);
    EXPECT_EQ(base[0], 0.0);
    EXPECT_EQ(base[1], 0.0);
    UseLayer(u"Length");
    Ctrl().AddLine(0, -500, 0, 1500);
    mdlCommon::AddFittingMarkText(Ctrl(), Doc(), u"AW1", 0.0, base);
    // The drawing now reaches from y -500 to 1500 (the first text lies inside).
    EXPECT_EQ(base[0], 0.0);
    EXPECT_NEAR(base[1], 6000.0, 1e-6);
}

} // namespace
} // namespace fittingstest
