// The takeoff dialog of the measurement command takes no OK before a finish row is chosen: a
// measurement without a finish would be hatched and labelled on the plan, yet be no row of the
// takeoff list and an empty finish of quantity 1 in the output file.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

namespace {

using takeofftest::GridDriver;
using takeofftest::TakeoffFixture;

constexpr std::int16_t Measure = static_cast<std::int16_t>(CommandId::GatherMsr);
constexpr std::int16_t AutoGather = static_cast<std::int16_t>(CommandId::AutoGather);

TEST(TakeoffDialogFinish, OkWithoutAChosenFinishRowIsRefused) {
    struct Case {
        const char* name;
        int portion; // -1: none chosen
    };
    const Case cases[] = {{"nothing chosen", -1}, {"a portion without a finish row", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        TakeoffFixture f;
        takeofftest::CommandHarness& h = f.Harness();
        ASSERT_NE(f.Plan().Rectangle(0, 0, 10000, 8000).RecordNo, 0);
        const std::size_t before = h.Velmora().LiveElementNumbers().size();

        bool stayed = false;
        h.Start(Measure);
        h.Dialogs().AnswerForm("frmCmdGatherMsr", [&](forms::FormDriver& d) {
            if (c.portion >= 0) {
                d.SelectIndex("cmbPortion", c.portion);
            }
            d.SetChecked("optRange", true);
            d.Click("cmdOK");
            stayed = d.IsShown();
            d.Click("cmdCancel");
        });
        h.Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"拾う仕上げを選択して下さい。"));
        h.Click(5000, 0);
        // Had the dialog let OK through, this rectangle would be measured.
        h.Click(1000, 1000);
        h.Click(3000, 3000);
        h.Esc();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(h.Depth(), 0);
        EXPECT_EQ(h.Velmora().LiveElementNumbers().size(), before) << "nothing was drawn";
        h.Start(AutoGather);
        takeofftest::TakeoffFile out;
        std::string error;
        ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        for (const takeofftest::TakeoffLine& line : out.Lines()) {
            EXPECT_FALSE(line.IsItem()) << "an item line without a measured finish";
        }
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
}

// Choosing another portion forgets the finish row of the one before: OK is refused until a row
// of the new portion is chosen.
TEST(TakeoffDialogFinish, AFinishRowOfAnotherPortionDoesNotCount) {
    TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
    TakeoffFixture f;
    takeofftest::CommandHarness& h = f.Harness();
    ASSERT_NE(f.Plan().Rectangle(0, 0, 10000, 8000).RecordNo, 0);
    bool stayed = false;
    h.Start(Measure);
    h.Dialogs().AnswerForm("frmCmdGatherMsr", [&](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 0);
        GridDriver(d.GetForm(), QStringLiteral("vaSpread")).Click(2, 1);
        d.SelectIndex("cmbPortion", 1);
        d.Click("cmdOK");
        stayed = d.IsShown();
        d.Click("cmdCancel");
    });
    h.Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"拾う仕上げを選択して下さい。"));
    h.Click(5000, 0);
    h.Esc();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(h.Depth(), 0);
    TakeoffToolWindow::Install({});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

} // namespace
