// The inside-room command's takeoff: the room is stored with "仕上拾い" and finish items are
// taken off on it in the same run, down to the takeoff output file.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using takeofftest::GridDriver;
using takeofftest::ModelessDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;

constexpr int Floor = 0;
constexpr int Skirting = 1;

class RoomTakeoff : public ::testing::Test {
protected:
    RoomTakeoff() {
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    ~RoomTakeoff() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }

    void ChooseItem(int portion, bool range) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, range](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdOK");
        });
    }
    void Confirm(const char* button) {
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [button](forms::FormDriver& d) { d.Click(button); });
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
    ChooseItem(Floor, false);
    Confirm("cmdNext");
    ChooseItem(Skirting, true);
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1) << "the room command measures";
    H().Click(0, 0);
    H().Click(10000, 0);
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
    EXPECT_EQ(rooms[0].Details[0].Field(2), u"010");
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"10.00*8.00");
    EXPECT_EQ(rooms[0].Details[1].Field(2), u"020");
    EXPECT_EQ(rooms[0].Details[1].Field(6), u"10.00");
}

} // namespace
