// Fittings on an elevation wall: several per run, recorded and deducted only at Enter, each
// once; Esc removes the run; the room outline walk ends on any set of lines.
#include "FittingsFixture.h"
#include "RefusingDocument.h"

#include "fittings/FittingWall.h"

#include "fittings/clsCmdAddFitsElev.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "framework/CommandId.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <algorithm>

namespace fittingstest {
namespace {

// The record number the room command gives the drawing's first room.
constexpr std::int16_t RoomNo = 1;

class ElevationPlacement : public FittingsFixture {
protected:
    void SetUp() override {
        // An elevation drawing (set through its basic information): a fitting mark in a wall
        // formula stands for its area.
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        H().Start(static_cast<std::int16_t>(CommandId::BaseDataSet));
        ASSERT_EQ(H().Depth(), 0);
        // The room's elevation 10 m x 2.4 m through the room command; the wall figure along its
        // bottom on "Area", a second figure of the same row on "Area2", written by hand.
        ASSERT_EQ(m_fixture->Plan().Rectangle(0, 0, 10000, 2400).RecordNo, RoomNo);
        wall = WallLine(u"Area", 0, 0, 10000, 0, RoomNo,
                        {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
        twin = WallLine(u"Area2", 0, 5000, 10000, 5000, RoomNo,
                        {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    }
    double SlotArea(std::int32_t e) { return Record(e).Slots[0].dArea; }
    std::int32_t wall = 0;
    std::int32_t twin = 0;
};

TEST_F(ElevationPlacement, ThreeFittingsAndEnterEachDeductedOnce) {
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    for (const double x : {2000.0, 5000.0, 8000.0}) {
        H().Click(x, 1200);
        H().Click(x, 2000);
    }
    // Nothing is recorded or deducted before Enter.
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);

    for (const std::int32_t figure : {wall, twin}) {
        EXPECT_EQ(Formula(figure, 0), u"10.00*2.40-AW1-AW1-AW1");
        EXPECT_NEAR(SlotArea(figure), 24.0 - 3 * 1.8, 1e-9);
        EXPECT_EQ(List(figure, 0), u"1 2 3");
    }
    // Outline, mark and fill of each fitting carry its record; the drag outline is gone.
    const std::vector<std::int32_t> fits = FitsElements();
    ASSERT_EQ(fits.size(), 9u);
    std::map<std::int16_t, int> perNumber;
    for (const std::int32_t e : fits) {
        const FittingRecord r = FittingRecord::Read(Doc().ReadElementArea(e));
        ++perNumber[r.nFitsNo];
        EXPECT_EQ(r.sMark, u"AW1");
        EXPECT_EQ(r.nWallRecNum, RoomNo);
        EXPECT_EQ(r.nWallDetailNum, 3);
    }
    EXPECT_EQ(perNumber, (std::map<std::int16_t, int>{{1, 3}, {2, 3}, {3, 3}}));

    // Deleting the second gives its term and its number back only.
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    H().Start(static_cast<std::int16_t>(CommandId::DelFits));
    H().Click(5000 - 450, 1200);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1-AW1");
    EXPECT_NEAR(SlotArea(wall), 24.0 - 2 * 1.8, 1e-9);
    EXPECT_EQ(List(wall, 0), u"1 3");
}

TEST_F(ElevationPlacement, ACountMultipliesTermAndAmount) {
    ChooseFitting(u"AW1", 3);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1*3");
    EXPECT_NEAR(SlotArea(wall), 24.0 - 5.4, 1e-9);
    for (const std::int32_t e : FitsElements()) {
        EXPECT_EQ(FittingRecord::Read(Doc().ReadElementArea(e)).nCount, 3);
    }
}

TEST_F(ElevationPlacement, OutsideTheRoomIsRefusedAndEscRemovesTheRun) {
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    // Enter with nothing placed goes on.
    H().Enter();
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
    ChooseFitting(u"AW1", 1);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(2000, 1200);
    H().Click(2000, 2000);
    // Its centre inside, its top above the room: refused.
    H().Click(6000, 1900);
    EXPECT_EQ(FitsElements().size(), 4u); // the placed fitting and the drag outline
    H().Click(6000, 1200);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(FitsElements().empty());
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    EXPECT_TRUE(AttributesBalanced());
}

TEST_F(ElevationPlacement, TheRoomOutlineWalkEndsOnDuplicateAndBrokenLines) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> lines;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        {"closed", {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}}, 4},
        {"reversed duplicate",
         {{0, 0, 10, 0}, {10, 5, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}},
         4},
        {"duplicate of the first", {{0, 0, 10, 0}, {10, 0, 0, 0}, {0, 0, 10, 0}}, 2},
        {"open", {{0, 0, 10, 0}, {20, 0, 20, 5}}, 1},
    };
    m_fixture->LeaveOutOfAuditSweep("outline lines of no room, drawn by hand to walk broken chains");
    std::int16_t room = 40;
    for (const Case& c : cases) {
        ++room;
        UseLayer(u"Room");
        for (const auto& l : c.lines) {
            const std::int32_t side = Ctrl().AddLine(l[0], l[1], l[2], l[3]);
            UserAreaBytes a;
            WriteInt(a, RoomRecordLayout::nRecNum, room);
            ASSERT_TRUE(Doc().WriteElementArea(side, a));
        }
        std::vector<double> xs, ys;
        clsCmdAddFitsElev::BuildRoomOutline(Doc(), room, xs, ys);
        EXPECT_EQ(xs.size(), c.points) << c.name;
    }
}

} // namespace
} // namespace fittingstest

namespace fittingstest {
namespace {

TEST_F(ElevationPlacement, ACopyOnTheWallIsANewFittingDeductedWithItsCount) {
    ChooseFitting(u"AW1", 3);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    ASSERT_EQ(FitsElements().size(), 3u);

    // Nothing under the copy: refused, and the copy waits for another place.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"コピー先に壁がありません。壁の上に配置して下さい。");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsCopy));
    H().Click(5000 - 450, 1200);
    H().Click(8000 - 450, 3700);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(FitsElements().size(), 3u);
    // Its outline reaches the wall line: deducted with the term and three times the area.
    H().Click(8000 - 450, 900);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1*3-AW1*3");
    EXPECT_EQ(Formula(twin, 0), u"10.00*2.40-AW1*3-AW1*3");
    EXPECT_NEAR(SlotArea(wall), 24.0 - 2 * 5.4, 1e-9);
    EXPECT_EQ(List(wall, 0), u"1 2");
    std::map<std::int16_t, int> perNumber;
    for (const std::int32_t e : FitsElements()) {
        const FittingRecord r = FittingRecord::Read(Doc().ReadElementArea(e));
        ++perNumber[r.nFitsNo];
        EXPECT_EQ(r.nCount, 3);
        EXPECT_EQ(r.nWallRecNum, RoomNo);
        EXPECT_EQ(r.nWallDetailNum, 3);
    }
    EXPECT_EQ(perNumber, (std::map<std::int16_t, int>{{1, 3}, {2, 3}}));
}

// 建具情報変更 names the picked fitting and opens its grid on that fitting's row: OK with only
// the count changed keeps the fitting and multiplies its term.
TEST_F(ElevationPlacement, ADataChangeOfTheCountAloneKeepsTheFitting) {
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    ASSERT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    H().Dialogs().AnswerForm("frmCmdAddFitsData", [](forms::FormDriver& d) {
        EXPECT_EQ(d.Text("txtFit"), u"AW1");
        d.SetText("txtFitsNum", u"2");
        d.Click("cmdOK");
    });
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
    H().Click(5000 - 450, 1200);
    H().Click(5000, 2000);
    EXPECT_EQ(H().Depth(), 0);
    wall = FirstOn(u"Area");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1*2");
    for (const std::int32_t e : FitsElements()) {
        EXPECT_EQ(FittingRecord::Read(Doc().ReadElementArea(e)).sMark, u"AW1");
    }
}

TEST_F(ElevationPlacement, DataChangeMovesTheDeductionAndEscGivesEverythingBack) {
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    const DrawingState placed = Snapshot();

    // Esc after the dialog: the old symbol, the formulas, lists and quantities come back.
    ChooseFitting(u"SD5", 2, "frmCmdAddFitsData");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
    H().Click(5000 - 450, 1200);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-SD5*2");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    // The change is taken back as one undo step: the figures may stand under new numbers.
    EXPECT_EQ(Differences(placed, Snapshot()), 0u);
    wall = FirstOn(u"Area");
    twin = FirstOn(u"Area2");
    const std::vector<std::int32_t> before = FitsElements();
    ASSERT_EQ(before.size(), 3u);
    for (const std::int32_t e : before) {
        EXPECT_TRUE(Doc().GetElementVisible(e));
        EXPECT_EQ(FittingRecord::Read(Doc().ReadElementArea(e)).sMark, u"AW1");
    }
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00-AW1");
    EXPECT_EQ(List(wall, 0), u"1");
    EXPECT_NEAR(SlotArea(wall), 24.0 - 1.8, 1e-9);

    // Confirmed: the old fitting's term leaves every figure of the row, the new one's term
    // and number go in, and its quantity follows the formula.
    ChooseFitting(u"SD5", 2, "frmCmdAddFitsData");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
    H().Click(5000 - 450, 1200);
    H().Click(5000, 3000);
    EXPECT_EQ(H().Depth(), 0);
    for (const std::int32_t figure : {wall, twin}) {
        EXPECT_EQ(Formula(figure, 0), u"10.00*2.40-SD5*2");
        EXPECT_EQ(List(figure, 0), u"2");
        // SD5: 1.8 x 2.0 - 0.6 x 0.3 = 3.42, twice.
        EXPECT_NEAR(SlotArea(figure), 24.0 - 6.84, 1e-9);
    }
    const std::vector<std::int32_t> after = FitsElements();
    ASSERT_EQ(after.size(), 3u);
    for (const std::int32_t e : after) {
        const FittingRecord r = FittingRecord::Read(Doc().ReadElementArea(e));
        EXPECT_EQ(r.nFitsNo, 2);
        EXPECT_EQ(r.sMark, u"SD5");
        EXPECT_EQ(r.nCount, 2);
        EXPECT_NEAR(r.dOpeningArea, 3.42, 1e-9);
        EXPECT_EQ(r.nWallRecNum, RoomNo);
        EXPECT_EQ(r.nWallDetailNum, 3);
    }
    EXPECT_TRUE(AttributesBalanced());
}

TEST_F(ElevationPlacement, ADataChangeRefusedMidwayAndARefusedCopyLeaveTheDrawingAsItWas) {
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 0);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    ASSERT_EQ(Formula(twin, 0), u"10.00*2.40-AW1");
    const DrawingState before = Snapshot();

    // The new symbol and mark are made and recorded, the wall is given back, then the second
    // figure of the row refuses: everything goes back, the old symbol shows again.
    RefusingDocument refusing(Doc(), twin);
    {
        InstalledAsCurrent current(refusing);
        ChooseFitting(u"SD5", 2, "frmCmdAddFitsData");
        H().Dialogs().AnswerMsgBox(forms::vbOK, RemovalFailedMessage);
        H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
        H().Click(5000 - 450, 1200);
    }
    EXPECT_EQ(H().Depth(), 0);
    ASSERT_GT(refusing.Refusals(), 0);
    const std::vector<std::int32_t>& written = refusing.WrittenBefore();
    EXPECT_NE(std::find(written.begin(), written.end(), wall), written.end());
    EXPECT_EQ(Differences(before, Snapshot()), 0u);
    // Taken back, the rows may stand under new numbers.
    wall = FirstOn(u"Area");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(List(wall, 0), u"1");
    EXPECT_NEAR(SlotArea(wall), 24.0 - 1.8, 1e-9);
    EXPECT_FALSE(Ctrl().IsCanRedo());

    // A copy with no wall under it is refused and Esc ends the command: no copy, no number.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"コピー先に壁がありません。壁の上に配置して下さい。");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsCopy));
    H().Click(5000 - 450, 1200);
    H().Click(8000 - 450, 3700);
    ASSERT_EQ(H().Depth(), 1);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Differences(before, Snapshot()), 0u);
    EXPECT_TRUE(AttributesBalanced());
}

TEST_F(ElevationPlacement, DataChangeOfAFittingWithoutAWallTouchesNoRow) {
    // A fitting without room and row, and elements without any record.
    UseLayer(u"Fits");
    const std::int32_t loose = Ctrl().AddLine(3000, 1000, 3900, 1000);
    FittingRecord r;
    r.nFitsNo = 1;
    r.sMark = u"AW1";
    r.nCount = 1;
    UserAreaBytes bytes;
    r.Write(bytes);
    ASSERT_TRUE(Doc().WriteElementArea(loose, bytes));
    UseLayer(u"Area3");
    const std::int32_t plain = Ctrl().AddLine(0, 8000, 1000, 8000);

    ChooseFitting(u"SD1", 1, "frmCmdAddFitsData");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
    H().Click(3450, 1000);
    H().Click(3450, 3000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Doc().ReadElementArea(plain).Size(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
}

} // namespace
} // namespace fittingstest

namespace fittingstest {
namespace {

TEST_F(ElevationPlacement, ACompositeRowOfTheWallTakesEachFittingOnce) {
    // A composite figure (a column's area member) carrying the row of a wall made after it,
    // with a formula of its own: a row of two quantities, written by hand.
    m_fixture->LeaveOutOfAuditSweep("a composite figure by hand carrying a wall row's detail "
                                    "with a formula of its own");
    const std::int32_t composite =
        WallLine(u"Area3", 0, 9000, 1000, 9000, RoomNo, {{0, 7, WallPart, u"5", u"5", 5.0, 100}});
    const std::int32_t top = WallLine(u"Area", 0, 2400, 10000, 2400, RoomNo,
                                      {{0, 7, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    ChooseFitting(u"AW1", 1);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 2400);
    H().Click(5000, 1200);
    H().Click(5000, 2000);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(top, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(composite, 0), u"5-AW1");
    EXPECT_NEAR(SlotArea(composite), 5.0 - 1.8, 1e-9);
    EXPECT_EQ(List(composite, 0), u"1");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
}

TEST_F(ElevationPlacement, AnOpeningFigureTakesNoFitting) {
    WallLine(u"Area", 0, 2400, 10000, 2400, RoomNo,
             {{0, 8, WallPart, u"10.00*2.40", u"10.00", 24.0, 300}});
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"開口部に建具を配置する事は出来ません");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
    H().Click(5000, 2400);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(FitsElements().empty());
    H().Esc();
}

} // namespace
} // namespace fittingstest
