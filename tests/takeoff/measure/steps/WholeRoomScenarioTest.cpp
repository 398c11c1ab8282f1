// A whole-room area taken by the takeoff measurement command over a room the room command made
// with a half-circle bay: the hatch is bounded by the bay's arc, and the drawing, the list and
// the output file agree after each step.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGatherMsr.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace wholeroomscenario {
namespace {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t Measure = static_cast<std::int16_t>(CommandId::GatherMsr);
constexpr std::int16_t AutoGather = static_cast<std::int16_t>(CommandId::AutoGather);

class WholeRoomScenario : public ::testing::Test {
protected:
    WholeRoomScenario() {
        TakeoffToolWindow::Install(
            {{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    ~WholeRoomScenario() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    TakeoffFixture f;
};

TEST_F(WholeRoomScenario, AFloorOverARoomWithABayIsHatchedToTheArc) {
    // 4 x 3 m with the top side bulging out as a half circle of radius 2 m.
    const PlanBuilder::Room room = f.Plan().PointRow(
        {{0, 0}, {4000, 0}, {4000, 3000}, {2000, 5000, true}, {0, 3000, true}});
    ASSERT_NE(room.RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "the room");

    f.Harness().Start(Measure);
    f.Harness().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 0); // the floor
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optReference", true);
        d.Click("cmdOK");
    });
    f.Harness().Dialogs().AnswerForm("frmCmdGather_3",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    f.Harness().Click(2000, 0);
    ASSERT_EQ(f.Harness().Depth(), 0);
    ASSERT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u);
    takeofftest::ExpectAuditClean(f, "the whole-room floor");

    bool hatched = false;
    for (const std::int32_t e : f.Document().DrawElements()) {
        const UserAreaBytes a = f.Document().ReadElementArea(e);
        if (f.Document().ElementType(e) == 15 &&
            a.GetInt(RoomRecordLayout::nRecNum.Position) == room.RecordNo) {
            hatched = true;
            EXPECT_NEAR(a.GetDouble(T::dArea.Position), 12.0 + 2.0 * 3.14159265358979, 0.01);
        }
    }
    EXPECT_TRUE(hatched);

    f.Harness().Start(AutoGather);
    takeofftest::ExpectAuditClean(f, "the output file");
}

} // namespace
} // namespace wholeroomscenario
