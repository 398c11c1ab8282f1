// Pictures of every master dialog for a person to look at (TOLVANE_SCREENSHOTS names the
// folder; skipped otherwise).
#include "MasterTestSupport.h"
#include "Screenshots.h"

#include "harness/GridDriver.h"

#include "master/MasterList.h"
#include "master/frmCmdGatherClipBoardCopy.h"
#include "master/frmCmdGatherOffset.h"
#include "master/frmCmdGather_2.h"
#include "master/frmCmdMaster.h"
#include "master/frmCmdMasterDetail.h"
#include "master/frmCmdMasterGatherList.h"
#include "master/frmFormulaEdit.h"

#include "core/mdlMasterIO.h"

#include <gtest/gtest.h>

namespace {

using mastertest::MasterFolder;

// Shows the loaded form through the seam, lets `prepare` fill it, and takes its picture.
void Picture(MasterFolder& folder, forms::Form& form, const QString& name,
             const std::function<void(forms::FormDriver&)>& prepare = {}) {
    // The answer is found by the form's object name. Capturing by reference is enough, as the
    // script runs before ShowModal returns.
    folder.Dialogs().AnswerForm(form.objectName().toStdString(), [&](forms::FormDriver& f) {
        if (prepare) {
            prepare(f);
        }
        mastertest::SaveScreenshot(f.GetForm(), name);
        // Hiding the form lets ShowModal return with neither OK nor cancel pressed.
        f.GetForm().hide();
    });
    form.ShowModal();
    form.Unload();
}

TEST(MasterDialogs, Screenshots) {
    // Tested before the folder is set up, so an ordinary run does no work here and is reported as
    // skipped, not as passed.
    if (mastertest::ScreenshotFolder().isEmpty()) {
        GTEST_SKIP() << "set TOLVANE_SCREENSHOTS to a folder to take pictures";
    }
    MasterFolder folder(takeofftest::TakeoffFixture::DefaultMasterLines(),
                        {u"B\t020\t001\t巾木\tソフト巾木\tH75\tｍ\t1"});
    // Modes 0 and 1 pass false and true to SetMode; mode 2 shows the clipboard frame and does not
    // call SetMode. The number also ends the picture's name.
    for (const int mode : {0, 1, 2}) {
        frmCmdMaster dialog;
        dialog.Load();
        if (mode == 2) {
            dialog.ShowClipBoardFrame();
        } else {
            dialog.SetMode(mode == 1);
        }
        Picture(folder, dialog, QStringLiteral("frmCmdMaster-%1").arg(mode));
    }
    for (const bool clipboard : {false, true}) {
        // The detail form edits an entry of the global master list by its index, so the list is
        // read from the file first. Index 0 needs at least one master in it, which the default
        // lines supply.
        mdlMasterIO::ReadMasterFile(g_MasterList());
        frmCmdMasterDetail detail;
        detail.Load();
        detail.SetEditIndex(0);
        if (clipboard) {
            detail.SetClipBoardMode();
        }
        // The flag is formatted as a number: the names end in 0 for the plain form and 1 for
        // clipboard mode.
        Picture(folder, detail, QStringLiteral("frmCmdMasterDetail-%1").arg(clipboard));
    }
    {
        frmCmdMasterGatherList picker;
        picker.Load();
        Picture(folder, picker, QStringLiteral("frmCmdMasterGatherList"), [](forms::FormDriver& f) {
            // The part comes first, because the tick goes to row 1 of the rows shown for that
            // part.
            f.SelectIndex("cmbPortion", 1);
            takeofftest::GridDriver(f.GetForm(), "vaSpread").Tick(1);
        });
    }
    {
        frmFormulaEdit formula;
        // The totals are passed in ready made: 3.6+2.4*2 is 8.4 and (1.8+0.9)*2.4 is 6.48, which
        // leaves the WD1 term out.
        formula.setData({u"3.6+2.4*2", u"(1.8+0.9)*2.4-WD1"}, {8.4, 6.48}, {u"減算元の壁", u"壁B"},
                        2, 0);
        Picture(folder, formula, QStringLiteral("frmFormulaEdit"));
    }
    {
        frmCmdGatherClipBoardCopy source;
        source.Load();
        Picture(folder, source, QStringLiteral("frmCmdGatherClipBoardCopy"));
    }
    for (const bool copy : {false, true}) {
        frmCmdGather_2 finish;
        finish.Load();
        finish.SetGatherData(0, copy);
        Picture(folder, finish, QStringLiteral("frmCmdGather_2-%1").arg(copy),
                [](forms::FormDriver& f) { f.SelectIndex("cmbPortion", 1); });
    }
    {
        // Picture unloads the first form before the second is built, so the two are never up
        // together.
        frmCmdGatherOffset offset;
        offset.Load();
        Picture(folder, offset, QStringLiteral("frmCmdGatherOffset"));
        frmCmdGatherOffsetMode method;
        method.Load();
        Picture(folder, method, QStringLiteral("frmCmdGatherOffsetMode"));
    }
}

} // namespace
