// The inside-room command's takeoff: the room is stored with "仕上拾い" and finish items are
// taken off on it in the same run, down to the takeoff output file.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using takeofftest::GridDriver;
using takeofftest::ModelessDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;

// Positions in the cmbPortion list, not part codes: the output file shows position 0 as "010", 1
// as "020" and the count test's 4 as "060", so a code can't be worked out from its position.
constexpr int Floor = 0;
constexpr int Skirting = 1;

// Dialogs are answered by scripts queued beforehand, so a test first queues its item choices and
// confirmations in the order the dialogs will come up, then clicks. The two outline corners bring
// up the room dialog, whose cmdFinishDef button leads on into measuring within the same command,
// and the result is read back from the takeoff file.
class RoomTakeoff : public ::testing::Test {
protected:
    RoomTakeoff() {
        // The input steps and the measure history are not held by the fixture object, so they are
        // cleared here and again in the destructor; otherwise one test would start with what
        // another left.
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        // The stream is a temporary, closed at the end of this statement, so the pattern is
        // completely written before SetHatchInfo is given its path.
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    // This body runs before the member f is destroyed, so the shared state is reset while the
    // document and harness still exist.
    ~RoomTakeoff() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }

    // Queues the answer to one item choice. With range the quantity comes from points clicked
    // afterwards; without it a floor takes the whole room and needs no clicks of its own.
    void ChooseItem(int portion, bool range) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, range](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdOK");
        });
    }
    // Queues the answer to one measuring confirmation, and the button decides what follows:
    // cmdNext goes to another item choice, cmdContinues measures the same item again, cmdEnd
    // finishes measuring.
    void Confirm(const char* button) {
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [button](forms::FormDriver& d) { d.Click(button); });
    }

    // Starts the inside-room command on a 10 x 8 m rectangle whose dialog answers "仕上拾い".
    void StartRoomWithTakeoff() {
        PlanBuilder::AnswerMaster(H(), u"");
        H().Start(static_cast<std::int16_t>(CommandId::RoomDataSet));
        ModelessDriver window(H(), "frmCmdRoomDataSet");
        window.SetChecked("optKukei", true);
        // Queued now but used later: the dialog comes up once the caller has clicked the outline's
        // two corners, so the caller must queue the measuring answers before those clicks.
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"事務室");
            d.Click("cmdFinishDef");
        });
    }

    // Runs the gathering command to write the takeoff file, then reads it. The read is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value; callers
    // therefore check the number of rooms before indexing.
    std::vector<takeofftest::TakeoffRoom> Rooms() {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        return out.Rooms();
    }

    TakeoffFixture f;
};

TEST_F(RoomTakeoff, FloorAndSkirtingInOneRunGiveOneRoomAndTwoItems) {
    PlanBuilder::AnswerMaster(H(), u"");
    H().Start(static_cast<std::int16_t>(CommandId::RoomDataSet));
    ModelessDriver window(H(), "frmCmdRoomDataSet");
    window.SetChecked("optKukei", true);
    H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
        d.SetText("txtRoomName", u"事務室");
        d.Click("cmdFinishDef");
    });
    // The floor takes the whole room, so no points are clicked for it; its 10.00*8.00 comes from
    // the outline drawn below.
    ChooseItem(Floor, false);
    Confirm("cmdNext");
    ChooseItem(Skirting, true);
    // These two clicks draw the outline. The room dialog, the floor's choice and confirmation and
    // the skirting's choice are all answered during them, which leaves the command waiting for the
    // skirting's points.
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1) << "the room command measures";
    H().Click(0, 0);
    H().Click(10000, 0);
    // The confirmation of a length comes up when Enter (13) closes its points, so this answer has
    // to be queued before the key is pressed.
    Confirm("cmdEnd");
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0) << "a length's 終了 ends the command";

    H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
    TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    const auto rooms = out.Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_EQ(rooms[0].Details.size(), 2u);
    // Field 2 is the part code and field 6 the formula. Drawing units are millimetres and formulas
    // are in metres, so 10000 by 8000 reads 10.00*8.00.
    EXPECT_EQ(rooms[0].Details[0].Field(2), u"010");
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"10.00*8.00");
    EXPECT_EQ(rooms[0].Details[1].Field(2), u"020");
    EXPECT_EQ(rooms[0].Details[1].Field(6), u"10.00");
}

// "連続拾い" of a count starts a new row of the same finish; what is typed into the count's
// confirmation is not stored (the marks hold the count).
TEST_F(RoomTakeoff, ACountContinuedStartsANewRow) {
    constexpr int Fixture = 4;
    // The shipped mark parts the count places.
    const std::filesystem::path shipped = std::filesystem::path(VT_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        // Files already in the program folder are kept, so the HATCH.INI written by the
        // constructor is not replaced.
        std::filesystem::copy_file(entry.path(), ProgramFolder() / entry.path().filename(),
                                   std::filesystem::copy_options::skip_existing);
    }
    StartRoomWithTakeoff();
    ChooseItem(Fixture, false);
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) {
        // 7 differs from both counts placed below, 2 and 1, so it would show in the output if it
        // were stored.
        d.SetText("txtCulFormula", u"7");
        d.Click("cmdContinues");
    });
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1);
    H().Click(2000, 2000);
    H().Click(3000, 3000);
    H().Press(13);
    // The first Enter used up the cmdContinues answer; this one is for the second Enter, after the
    // single mark at (6000, 6000).
    Confirm("cmdEnd");
    H().Click(6000, 6000);
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0) << "a count's 終了 ends the command";

    const auto rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_EQ(rooms[0].Details.size(), 2u);
    EXPECT_EQ(rooms[0].Details[0].Field(2), u"060");
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"2");
    EXPECT_EQ(rooms[0].Details[1].Field(2), u"060");
    EXPECT_EQ(rooms[0].Details[1].Field(6), u"1");
}

// Continued areas keep no measure history: the confirmation's undo takes nothing back; the
// formula label placed at the end belongs to the row.
TEST_F(RoomTakeoff, ContinuedAreasKeepNoHistoryAndTheLabelJoinsTheRow) {
    // The drawing's settings are read, changed and written back as a whole, so the other values
    // stay. 316 turns the formula labels on and 318 sets their height; without them no label would
    // be asked for.
    UserAreaBytes settings = f.Document().ReadDrawingArea();
    settings.SetInt(316, 1);
    settings.SetInt(318, 300);
    f.Document().WriteDrawingArea(settings);
    StartRoomWithTakeoff();
    ChooseItem(Floor, true);
    Confirm("cmdContinues");
    // Starts at -1 so that a confirmation that never came up is not mistaken for an empty history,
    // which gives 0.
    std::int32_t historyAtSecond = -1;
    std::u16string afterUndo;
    H().Dialogs().AnswerForm("frmCmdGather_3", [&](forms::FormDriver& d) {
        historyAtSecond = MeasureHistory::nCount;
        d.Click("cmdUndo");
        // The two areas are 2 x 3 m and 2 x 1 m, so the total is 6.00 + 2.00 = 8.00; an undo that
        // took the second one back would leave 6.00.
        afterUndo = d.Text("txtCulValue");
        d.Click("cmdEnd");
    });
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1);
    const std::size_t before = H().Velmora().LiveElementNumbers().size();
    H().Click(0, 0);
    H().Click(2000, 3000);
    H().Click(4000, 0);
    H().Click(6000, 1000);
    // Taken after the second area but before the leader is clicked, so that a text element missing
    // from this list can be recognised below as the new label.
    const std::vector<std::int32_t> withFigures = H().Velmora().LiveElementNumbers();
    EXPECT_GT(withFigures.size(), before) << "both rectangles' figures stay";
    // The label's leader, then the room name stays where it is.
    H().Click(1000, 1000);
    H().Click(3000, 2000);
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(historyAtSecond, 0);
    EXPECT_EQ(afterUndo, u"8.00");

    std::int32_t label = 0;
    for (const std::int32_t n : H().Velmora().LiveElementNumbers()) {
        if (std::find(withFigures.begin(), withFigures.end(), n) == withFigures.end() &&
            H().Velmora().GetElementType(n) == 11) {
            label = n;
        }
    }
    ASSERT_NE(label, 0) << "the formula label was placed";
    EXPECT_NE(H().Velmora().GetUserAreaInt(label, 0), 0) << "linked to the room";
    EXPECT_NE(H().Velmora().GetUserAreaInt(label, 2), 0) << "linked to the row";
    const auto rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_EQ(rooms[0].Details.size(), 1u);
    // Unlike a continued count, a continued area is added to the formula of the same row, hence
    // one detail.
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"2.00*3.00+2.00*1.00");
}

// A label placed in the room command's own takeoff carries its row's key: it follows a factor
// typed in the list, and goes with its row when the list deletes it.
TEST_F(RoomTakeoff, ALabelPlacedInTheRoomsTakeoffFollowsItsRow) {
    RegisterListCommands();
    UserAreaBytes settings = f.Document().ReadDrawingArea();
    settings.SetInt(316, 1);
    settings.SetInt(318, 300);
    f.Document().WriteDrawingArea(settings);
    StartRoomWithTakeoff();
    ChooseItem(Floor, true);
    Confirm("cmdNext");
    ChooseItem(Skirting, true);
    Confirm("cmdEnd");
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1);
    // The floor by range, its label.
    H().Click(0, 0);
    H().Click(6000, 4000);
    H().Click(1000, 1000);
    H().Click(3000, 2000);
    // The skirting along the bottom side, its label, then the room name where it is.
    H().Click(0, 0);
    H().Click(10000, 0);
    H().Press(13);
    H().Click(5000, 5000);
    H().Click(7000, 6000);
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    // An answer left over here would mean a dialog did not come up, and it could be taken by the
    // list steps below.
    ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
    // Reads the label texts afresh on each call, leaving out the room name. They are sorted so the
    // comparison does not depend on drawing order; "(" sorts before digits, which is why the
    // floor's label moves to the front once it has a factor.
    const auto labels = [this] {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : f.Document().DrawElements()) {
            if (f.Document().ElementType(e) == 11 &&
                H().Velmora().GetElementLayerName(e) != u"RoomName") {
                std::int16_t n = 0;
                QString text;
                H().Control().GetDrawElement(e)->GetTextStringData(n, 0, nullptr, nullptr, text);
                texts.push_back(text.toStdU16String());
            }
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    ASSERT_EQ(labels(), (std::vector<std::u16string>{u"10.00=10.00", u"6.00*4.00=24.00"}));

    const auto onList = [this](std::function<void(forms::FormDriver&, GridDriver&)> script) {
        // The script is captured by value because the list opens after this call has returned.
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    };
    const auto rowOf = [](GridDriver& g, const std::u16string& part) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            // Rows that carry the part code without a formula are passed over. Rows count from 1,
            // so 0 means not found.
            if (g.Cell(GatherCol::PartCode, r) == part && !g.Cell(GatherCol::Formula, r).empty()) {
                return r;
            }
        }
        return 0;
    };
    onList([&](forms::FormDriver& d, GridDriver& g) {
        // 24.00 times 1.5 gives the 36.00 expected in the floor's label; the skirting's label must
        // stay as it was.
        g.SetCell(GatherCol::Factor, rowOf(g, u"010"), u"1.5");
        d.Click("cmdClose");
    });
    H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    H().Click(10000, 4000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(labels(), (std::vector<std::u16string>{u"(6.00*4.00)*1.5=36.00", u"10.00=10.00"}));

    onList([&](forms::FormDriver& d, GridDriver& g) {
        g.Tick(rowOf(g, u"020"));
        d.Click("cmdDel");
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    // A second script, for the list shown again after the confirmed deletion.
    onList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    H().Click(10000, 4000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(labels(), (std::vector<std::u16string>{u"(6.00*4.00)*1.5=36.00"}));
    takeofftest::ExpectAuditClean(f, "the skirting deleted");
}

// The whole room's "終了" ends the command; only an area by range goes on to the room name.
TEST_F(RoomTakeoff, WholeRoomEndFinishesWithoutPlacingTheName) {
    StartRoomWithTakeoff();
    ChooseItem(Floor, false);
    Confirm("cmdEnd");
    // The outline's corners are the last input: the floor is measured and confirmed with them, and
    // no Enter is needed for the room name.
    H().Click(0, 0);
    H().Click(10000, 8000);
    EXPECT_EQ(H().Depth(), 0);
    const auto rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_EQ(rooms[0].Details.size(), 1u);
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"10.00*8.00");
}

} // namespace
