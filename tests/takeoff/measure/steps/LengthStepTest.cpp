// The length steps: a range polyline measured plainly and as a wall times its height, F8 on the
// row; reference lines picked on the room's four sides as a wall, a polyline segment picked
// and its temporary line gone, F8 on the picks, a click that hits nothing or a side already
// picked, the capital W that only the range step takes for F8, the formula-length guard
// refusing a pick; and arcs measured with pi.
#include "StepsFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "measure/mdlCommonInputSteps.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <numbers>

namespace stepstest {
namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

const std::vector<Point> Room10x8{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}};

class LengthStep : public StepsTest {
protected:
    LengthStep() { AddRoom({Sides(Room10x8)}, 80.0, u"10.00*8.00"); }

    void DriveRange(const std::u16string& part, const std::u16string& running = {}) {
        Drive([this, part, running](std::int16_t& evtId, double x, double y,
                                    const std::u16string& str) {
            return mdlCommon::InputLengthByPoints(evtId, x, y, str, m_room, part, u"001", running);
        });
    }
    void DriveReference(const std::u16string& part, const std::u16string& running = {}) {
        Drive([this, part, running](std::int16_t& evtId, double x, double y,
                                    const std::u16string& str) {
            return mdlCommon::InputLengthByRefLines(evtId, x, y, str, m_room, part, u"001",
                                                    running);
        });
    }
    std::u16string Formula(std::int32_t e, const RecordField& field) {
        return mdlCommon::FetchFormulaString(Doc(), e, field.Position, 0);
    }
    // Every figure element carries the step's value and formula.
    void ExpectFigures(std::size_t count, double value, const std::u16string& formula) {
        const std::vector<std::int32_t> made = Created();
        ASSERT_EQ(made.size(), count);
        for (std::int32_t e : made) {
            EXPECT_EQ(LayerOf(e), u"Length");
            EXPECT_DOUBLE_EQ(ReadDouble(Area(e), R::dFloorLength), value);
            EXPECT_DOUBLE_EQ(ReadDouble(Area(e), R::dFloorArea), value);
            EXPECT_EQ(Formula(e, T::sFormulaLength), formula);
            EXPECT_EQ(ReadInt(Area(e), R::nRecNum), RoomRec);
        }
    }
};

TEST_F(LengthStep, ARangeMeasuresItsSegmentsAndAWallTimesItsHeight) {
    struct Case {
        const char16_t* part;
        double height;
        double value;
        const char16_t* formula;
    };
    // A height finer than the formula's decimals is the height as written: 18 * 2.46, not
    // 10 * 2.455 + 8 * 2.455 each rounded (44.19).
    for (const Case& c : {Case{FloorPart, 2400.0, 18.0, u"10.00+8.00"},
                          Case{WallPart, 2400.0, 43.2, u"(10.00+8.00)*2.40"},
                          Case{WallPart, 2455.0, 44.28, u"(10.00+8.00)*2.46"}}) {
        SCOPED_TRACE(c.value);
        mdlGlobal::ResetAreaInput();
        mdlGlobal::ResetCreatedElementList();
        mdlCommon::g_dMeasureHeight = c.height;
        DriveRange(c.part);
        H().Click(0, 0);
        H().Click(10000, 0);
        H().Click(10000, 8000);
        H().Enter();
        EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, 0, 1}));
        EXPECT_EQ(mdlCmdManager::State().InputMode, 0);
        EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorLength, c.value);
        EXPECT_EQ(CurrentRoomValues.sFormulaLength, c.formula);
        ExpectFigures(2, c.value, c.formula);
    }
}

TEST_F(LengthStep, F8TakesRangePointsBackAndThenGoesBack) {
    mdlCommon::g_dMeasureHeight = 2400.0;
    DriveRange(FloorPart);
    H().Click(0, 0);
    H().Click(10000, 0);
    H().Enter(); // needs two points: made at once
    EXPECT_EQ(Results().back(), 1);
    mdlGlobal::ResetAreaInput();
    mdlGlobal::ResetCreatedElementList();

    DriveRange(FloorPart);
    H().Click(0, 0);
    H().Click(10000, 0);
    H().FunctionKey(8);
    EXPECT_EQ(mdlGlobal::g_nInputPointCount, 1);
    EXPECT_EQ(H().Prompt(), u"点列選択終了時はEnterを押してください。");
    H().Enter(); // one point: nothing
    H().FunctionKey(8);
    H().FunctionKey(8); // the row is empty
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Created().empty());
}

TEST_F(LengthStep, TheFourSidesAsReferencesOfAWallGiveTheWallArea) {
    mdlCommon::g_dMeasureHeight = 2400.0;
    const std::vector<std::int32_t> before = Live();
    DriveReference(WallPart);
    for (const Point& p : {Point{5000, 0}, Point{10000, 4000}, Point{5000, 8000}, Point{0, 4000}}) {
        H().Click(p.x, p.y);
    }
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 5);
    H().Enter();
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorLength, 86.4);
    EXPECT_EQ(CurrentRoomValues.sFormulaLength, u"(10.00+8.00+10.00+8.00)*2.40");
    ExpectFigures(4, 86.4, u"(10.00+8.00+10.00+8.00)*2.40");
    EXPECT_EQ(NewSince(before).size(), 4u);

    EXPECT_TRUE(Doc().SelectElements().empty());
}

TEST_F(LengthStep, APickedPolylineSegmentLeavesNoTemporaryLine) {
    Doc().SetLayerNameInfo(u"SupportLine", true, true, true);
    const double xs[] = {20000, 23000, 23000};
    const double ys[] = {0, 0, 4000};
    const std::int32_t polyline = H().Control().AddPoly(3, xs, ys);
    ASSERT_GT(polyline, 0);
    const std::vector<std::int32_t> before = Live();
    DriveReference(FloorPart);
    H().Click(23000, 2000); // the second segment
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 2);
    H().Enter();
    EXPECT_EQ(Results().back(), 1);
    EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorLength, 4.0);
    // Only the copy on "Length" is new: the line laid over the segment for the pick is gone.
    const std::vector<std::int32_t> added = NewSince(before);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(Created(), added);
    EXPECT_EQ(LayerOf(added[0]), u"Length");
    EXPECT_FALSE(H().IsDeleted(polyline));
}

TEST_F(LengthStep, PicksAreTakenBackOneByOneThenTheStepGoesBack) {
    DriveReference(FloorPart);
    H().Click(5000, 0);
    H().Click(10000, 4000);
    H().FunctionKey(8);
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 2);
    H().FunctionKey(8);
    H().FunctionKey(8);
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, 0, 0, -1}));
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 1);
    EXPECT_TRUE(Created().empty());

    // Enter with nothing picked ends the step without a figure.
    DriveReference(FloorPart);
    H().Enter();
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{1}));
    EXPECT_TRUE(Created().empty());
}

TEST_F(LengthStep, AClickOnNothingNamesTheRoom) {
    H().Dialogs().AnswerMsgBox(1, u"「会議室」の線を選択してください");
    DriveReference(FloorPart);
    H().Click(5000, 4000);
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0}));
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 1);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
}

TEST_F(LengthStep, ASidePickedTwiceIsRefusedWithTheRoomsName) {
    H().Dialogs().AnswerMsgBox(1, u"「会議室」の線を選択してください");
    DriveReference(FloorPart);
    H().Click(5000, 0);
    H().Click(5000, 0);
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 2);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
}

TEST_F(LengthStep, OnlyTheRangeStepTakesACapitalWAsF8) {
    std::int16_t evtId = 3;
    EXPECT_EQ(mdlCommon::InputLengthByRefLines(evtId, 0, 0, u"W", m_room, FloorPart, u"", u""), 0);
    EXPECT_EQ(mdlCommon::InputLengthByPoints(evtId, 0, 0, u"W", m_room, FloorPart, u"", u""), -1);
    EXPECT_EQ(mdlCommon::InputLengthByRefLines(evtId, 0, 0, u"w", m_room, FloorPart, u"", u""), -1);
}

TEST_F(LengthStep, APickThatWouldOverfillTheRowsFormulaIsRefused) {
    const std::u16string running(32000, u'1');
    H().Dialogs().AnswerMsgBox(1);
    DriveReference(FloorPart, running);
    H().Click(5000, 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u); // the guard warned
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 1);      // and the pick was taken back
    H().Enter();
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 1}));
    EXPECT_TRUE(Created().empty());
}

TEST_F(LengthStep, ARangePointThatOverfillsTheFormulaIsOnlyWarnedAbout) {
    const std::u16string running(32000, u'1');
    H().Dialogs().AnswerMsgBox(1);
    DriveRange(FloorPart, running);
    H().Click(0, 0);
    H().Click(10000, 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(mdlGlobal::g_nInputPointCount, 2);
}

TEST_F(LengthStep, AnArcIsMeasuredWithPi) {
    // Half a circle of 5 km: an approximation of pi at the eighth digit is off by half a
    // millimetre.
    Doc().SetLayerNameInfo(u"SupportLine", true, true, true);
    const std::int32_t arc = Doc().AddArc2(0, 0, 5e6, 0, 180);
    ASSERT_GT(arc, 0);
    EXPECT_NEAR(mdlDevelopTools::GetArcLength(Doc(), arc), std::numbers::pi * 5e6, 1e-4);
}

} // namespace
} // namespace stepstest
