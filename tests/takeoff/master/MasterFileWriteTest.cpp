// The member master file is written only when the masters differ from what it holds: choosing
// a master, or closing the dialog with nothing edited, leaves its bytes alone, even where a
// rewrite would put the masters in another order.
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"

#include "master/frmCmdMaster.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mastertest::ItemLine;
using mastertest::MasterFolder;

// Not in the order the reader sorts them ("事務室" before "会議室"), and a name with trailing
// spaces: a rewrite would change the bytes.
std::vector<std::u16string> UnsortedMasters() {
    return {u"会議室  ", ItemLine(true, u"010", u"001"), u"事務室", ItemLine(true, u"020", u"001")};
}

TEST(MasterFileWrite, NothingEditedLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        bool registerMode;
        std::function<void(forms::FormDriver&)> script;
        bool written;
    };
    const auto pick = [](forms::FormDriver& f, int row) {
        takeofftest::GridDriver(f.GetForm(), "vaNameList").Click(1, row);
    };
    const std::vector<Case> cases = {
        {"選択 of a master", false, [&](forms::FormDriver& f) { pick(f, 2), f.Click("CmdOK"); },
         false},
        {"非選択", false, [&](forms::FormDriver& f) { pick(f, 1), f.Click("cmdClose"); }, false},
        {"キャンセル in selection mode", false,
         [](forms::FormDriver& f) { f.Click("cmdCancel"); }, false},
        {"OK in register mode", true, [](forms::FormDriver& f) { f.Click("CmdOK"); }, false},
        {"a master renamed, then 選択", false,
         [&](forms::FormDriver& f) {
             pick(f, 1);
             f.Click("CmdRename");
             f.Click("CmdOK");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MasterFolder folder(UnsortedMasters());
        const std::string before = folder.FileBytes();
        frmCmdMaster dialog;
        dialog.Load();
        dialog.SetMode(c.registerMode);
        folder.Dialogs().AnswerForm("frmCmdMaster", c.script);
        if (c.written) {
            folder.Dialogs().AnswerInputBox(u"応接室");
        }
        dialog.ShowModal();
        dialog.Unload();
        EXPECT_EQ(folder.Dialogs().PendingAnswers(), 0u);
        if (c.written) {
            EXPECT_NE(folder.FileBytes(), before);
            ASSERT_EQ(folder.ReadMasters().size(), 2u);
        } else {
            EXPECT_EQ(folder.FileBytes(), before);
        }
    }
}

} // namespace
