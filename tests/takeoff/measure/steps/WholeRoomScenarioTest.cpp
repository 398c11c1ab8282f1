// The takeoff measurement command on rooms the room command made: a whole-room area over a room
// with a half-circle bay (the hatch bounded by the bay's arc), and a count followed by the next
// finish taken over the whole room; the drawing, the lists and the output file agree after
// each step.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGatherMsr.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A room with a hole cut through the room command's 減算: the whole-room floor takes the hole
// off its value and its formula, and every figure of the row holds that one formula.
TEST_F(WholeRoomScenario, AFloorOverAHoledRoomTakesTheHoleOffEveryFigure) {
    PlanBuilder::Options options;
    options.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000, options);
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
    f.Harness().Click(5000, 0);
    ASSERT_EQ(f.Harness().Depth(), 0);
    ASSERT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u);
    takeofftest::ExpectAuditClean(f, "the whole-room floor");

    int figures = 0;
    for (const std::int32_t e : f.Document().DrawElements()) {
        const UserAreaBytes a = f.Document().ReadElementArea(e);
        if (a.GetInt(RoomRecordLayout::nRecNum.Position) != room.RecordNo ||
            a.GetInt(T::nDetailNum.Position) != 1 || f.Document().ElementType(e) == 11) {
            continue;
        }
        ++figures;
        EXPECT_NEAR(a.GetDouble(T::dArea.Position), 79.0, 1e-9);
    }
    EXPECT_GT(figures, 0);
    f.Harness().Start(AutoGather);
    takeofftest::ExpectAuditClean(f, "the output file");
}

TEST_F(WholeRoomScenario, CountMarksThenAWholeRoomFloorInOneCommand) {
    // The program folder as a first start leaves it: the shipped mark parts copied in.
    const std::filesystem::path shipped = std::filesystem::path(VT_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::copy_file(entry.path(), ProgramFolder() / entry.path().filename(),
                                   std::filesystem::copy_options::skip_existing);
    }
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000);
    ASSERT_NE(room.RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "the room");

    // Three fixtures counted, then the next finish: the floor over the whole room.
    f.Harness().Start(Measure);
    f.Harness().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 4); // 器具, counted in 箇所
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.Click("cmdOK");
    });
    f.Harness().Click(5000, 0);
    f.Harness().Click(2000, 2000);
    f.Harness().Click(4000, 2000);
    f.Harness().Click(6000, 2000);
    std::u16string counted;
    f.Harness().Dialogs().AnswerForm("frmCmdGather_3", [&counted](forms::FormDriver& d) {
        counted = d.Text("txtCulValue");
        d.Click("cmdNext");
    });
    f.Harness().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 0);
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optReference", true);
        d.Click("cmdOK");
    });
    f.Harness().Dialogs().AnswerForm("frmCmdGather_3",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    f.Harness().Enter();
    EXPECT_EQ(counted, u"3");
    EXPECT_EQ(f.Harness().Depth(), 0);
    ASSERT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u);
    takeofftest::ExpectAuditClean(f, "the count and the floor");

    f.Harness().Start(AutoGather);
    takeofftest::ExpectAuditClean(f, "the output file");
    takeofftest::TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    std::vector<std::u16string> items;
    for (const takeofftest::TakeoffLine& line : out.Lines()) {
        if (line.IsItem() && line.Fields.size() > 5) {
            items.push_back(line.Fields[1] + u" " + line.Fields[5]);
        }
    }
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::u16string>{u"010 10.00*8.00", u"060 3"}));
}

// The tool-bar count of 器具 whose mark file is missing names the file at the click, places
// and counts nothing; Esc then leaves the drawing as it was.
// A count whose mark file is absent from the program folder (and whose mark the drawing does
// not hold) is refused as soon as it is chosen, with the file named: no mark is asked for, no
// confirmation, no leader nor label, and the drawing is as it was. It once went on to count
// clicks that placed nothing, and Enter asked for the leader and left a label of 0.
TEST_F(WholeRoomScenario, ACountWhoseMarkFileIsMissingIsRefusedWhenChosen) {
    const std::u16string part = mdlCommon::GetLocationMarkPartName();
    const std::filesystem::path shipped = std::filesystem::path(VT_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().filename().u16string() != part + u".PRT") {
            std::filesystem::copy_file(entry.path(), ProgramFolder() / entry.path().filename(),
                                       std::filesystem::copy_options::skip_existing);
        }
    }
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000);
    ASSERT_NE(room.RecordNo, 0);
    const std::vector<std::int32_t> elements = f.Document().DrawElements();
    const std::int32_t before = f.Harness().UndoTarget();

    f.Harness().Start(Measure);
    f.Harness().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 4); // 器具, counted in 箇所
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.Click("cmdOK");
    });
    f.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"個所マークのファイル「" + part +
                                                        u".PRT」が見つからないため、"
                                                        u"この項目には個所を記録できません。");
    f.Harness().Click(5000, 0);
    EXPECT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u) << "the refusal comes at the choice";
    EXPECT_EQ(f.Harness().Depth(), 0) << "nothing more is asked for";
    for (int i = 0; i < 3 && f.Harness().Depth() != 0; ++i) {
        f.Harness().Esc();
    }
    EXPECT_EQ(f.Document().DrawElements(), elements);
    EXPECT_EQ(f.Harness().UndoTarget(), before);
    EXPECT_EQ(f.Harness().StateLeaks(), "");
    takeofftest::ExpectAuditClean(f, "the count refused");
}

} // namespace
} // namespace wholeroomscenario
