// The master list dialog: its results in selection mode as the room definitions read them,
// its name rules, and what it writes to the member master file in each mode.
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"
#include "harness/UnwritableFolder.h"

#include "master/frmCmdMaster.h"

#include "core/mdlMasterIO.h"
#include "document/mdlCommonSettings.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <functional>
#include <set>

namespace {

using mastertest::ItemLine;
using mastertest::MasterFolder;

// Two masters: "洋室" with a chosen item (row 1, the active row when the dialog opens), "空"
// with none chosen (row 2).
std::vector<std::u16string> TwoMasters() {
    return {u"洋室", ItemLine(true, u"010", u"001"), ItemLine(false, u"020", u"001"), u"空",
            ItemLine(false, u"030", u"001")};
}

struct Outcome {
    bool ok = false;
    bool cancel = false;
    std::u16string name;
};

// Loads the dialog in a mode, runs the script on the shown form and reads the results; the
// answers of the boxes the script opens are queued by `inner`.
Outcome RunDialog(MasterFolder& folder, bool registerMode,
                  const std::function<void(forms::FormDriver&)>& script,
                  const std::function<void()>& inner = {}) {
    frmCmdMaster dialog;
    dialog.Load();
    dialog.SetMode(registerMode);
    folder.Dialogs().AnswerForm("frmCmdMaster", script);
    if (inner) {
        inner();
    }
    dialog.ShowModal();
    Outcome outcome{dialog.IsOK(), dialog.IsCancel(), dialog.GetSelMasterName()};
    dialog.Unload();
    return outcome;
}

void Pick(forms::FormDriver& form, int row) {
    takeofftest::GridDriver(form.GetForm(), "vaNameList").Click(1, row);
}

TEST(MasterListDialog, ModesShowTheirCaptionAndButtons) {
    MasterFolder folder(TwoMasters());
    for (const bool registerMode : {false, true}) {
        frmCmdMaster dialog;
        dialog.Load();
        dialog.SetMode(registerMode);
        EXPECT_EQ(dialog.windowTitle().toStdU16String(),
                  registerMode ? u"マスター登録" : u"マスター選択");
        EXPECT_EQ(dialog.CmdOK->text().toStdU16String(), registerMode ? u"OK" : u"選択");
        EXPECT_EQ(dialog.cmdClose->isHidden(), registerMode);
        EXPECT_EQ(dialog.cmdClose->text().toStdU16String(), u"非選択");
        EXPECT_EQ(dialog.cmdCancel->text().toStdU16String(), u"キャンセル");
        // OK sits directly above キャンセル in register mode, in 非選択's place.
        EXPECT_EQ(dialog.CmdOK->y() < dialog.cmdClose->y(), !registerMode);
        EXPECT_EQ(dialog.GetSelMasterName(), u"");
        dialog.Unload();
    }
}

TEST(MasterListDialog, SelectionModeResultsAsTheRoomDefinitionReadsThem) {
    struct Case {
        const char* what;
        std::function<void(forms::FormDriver&)> script;
        Outcome expected;
        std::vector<std::u16string> messages;
    };
    const std::u16string noItem = u"選択したマスタは仕上げが一つも選択されていません。";
    const std::vector<Case> cases = {
        {"選択 a master with a chosen item",
         [](forms::FormDriver& f) { Pick(f, 1), f.Click("CmdOK"); },
         {true, false, u"洋室"},
         {}},
        {"非選択",
         [](forms::FormDriver& f) { Pick(f, 2), f.Click("cmdClose"); },
         {false, false, u"空"},
         {}},
        {"キャンセル",
         [](forms::FormDriver& f) { f.Click("cmdCancel"); },
         {false, true, u"洋室"},
         {}},
        {"Esc",
         [](forms::FormDriver& f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&f.GetForm(), &esc);
         },
         {false, true, u"洋室"},
         {}},
        // A refused 選択 leaves the dialog open; its close box afterwards is Cancel.
        {"選択 refused, then the close box",
         [](forms::FormDriver& f) {
             Pick(f, 2);
             f.Click("CmdOK");
             EXPECT_TRUE(f.IsShown());
             f.GetForm().close();
         },
         {false, true, u"空"},
         {noItem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MasterFolder folder(TwoMasters());
        const Outcome got = RunDialog(folder, false, c.script, [&] {
            for (const std::u16string& message : c.messages) {
                folder.Dialogs().AnswerMsgBox(forms::vbOK, message);
            }
        });
        EXPECT_EQ(got.ok, c.expected.ok);
        EXPECT_EQ(got.cancel, c.expected.cancel);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(folder.Dialogs().MessageTexts(), c.messages);
    }
}

TEST(MasterListDialog, NamesAreUniqueIgnoringLetterCaseAndNeverEmpty) {
    MasterFolder folder({u"ABC", ItemLine(true, u"010", u"001")});
    const std::u16string duplicate = u"同じ名称が既に登録されています。";
    RunDialog(
        folder, true,
        [](forms::FormDriver& f) {
            f.Click("cmdNew");
            f.Click("cmdNew");
            Pick(f, 1);
            f.Click("cmdCopy");
            f.Click("cmdCopy");
            f.Click("cmdNew");
            Pick(f, 2);
            f.Click("CmdRename");
            f.Click("CmdRename");
            f.Click("CmdOK");
        },
        [&] {
            // 新規 "abc" and 複写 "Abc" are refused; empty answers add nothing and say nothing.
            folder.Dialogs().AnswerInputBox(u"abc");
            folder.Dialogs().AnswerMsgBox(forms::vbOK, duplicate);
            folder.Dialogs().AnswerInputBox(u"  ");
            folder.Dialogs().AnswerInputBox(u"Abc");
            folder.Dialogs().AnswerMsgBox(forms::vbOK, duplicate);
            folder.Dialogs().AnswerInputBox(u"");
            // A rename to another master's name in another case asks again; to its own name in
            // another case it is taken.
            folder.Dialogs().AnswerInputBox(u"和室");
            folder.Dialogs().AnswerInputBox(u"abc");
            folder.Dialogs().AnswerMsgBox(forms::vbOK, duplicate);
            folder.Dialogs().AnswerInputBox(u"WASHITSU");
            folder.Dialogs().AnswerInputBox(u"washitsu");
        });
    const std::vector<MasterRecord> masters = folder.ReadMasters();
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[0].sName, u"ABC");
    EXPECT_EQ(masters[1].sName, u"washitsu");
}

TEST(MasterListDialog, SelectionModeWritesTheChangesOnEveryButtonButNotTheCloseBox) {
    struct Case {
        const char* button;
        bool written;
    };
    for (const Case& c : {Case{"cmdClose", true}, Case{"cmdCancel", true}, Case{"", false}}) {
        SCOPED_TRACE(c.button);
        MasterFolder folder(TwoMasters());
        RunDialog(
            folder, false,
            [&c](forms::FormDriver& f) {
                f.Click("cmdNew");
                if (*c.button != '\0') {
                    f.Click(c.button);
                } else {
                    f.GetForm().close();
                }
            },
            [&] { folder.Dialogs().AnswerInputBox(u"和室"); });
        EXPECT_EQ(folder.ReadMasters().size(), c.written ? 3u : 2u);
    }
}

TEST(MasterListDialog, RegisterModeCancelLeavesTheFileAsItWasEvenAfterAnAutomaticSave) {
    // Spaces after a name and an unsorted order: a rewrite would change the bytes.
    MasterFolder folder(
        {u"洋室  ", ItemLine(true, u"010", u"001"), u"和室", ItemLine(true, u"020", u"001")});
    ASSERT_TRUE(mdlCommon::WriteAutoSaveSettings(true, 5, 0));
    const std::string before = folder.FileBytes();
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "キャンセル");
        frmCmdMaster dialog;
        dialog.Load();
        dialog.SetMode(true);
        EXPECT_TRUE(dialog.AutoBackupRunning());
        folder.Dialogs().AnswerForm("frmCmdMaster", [&](forms::FormDriver& f) {
            f.Click("cmdNew");
            // Not yet due just short of 300 seconds; due after them.
            const QDateTime now = QDateTime::currentDateTime();
            dialog.tmAutoBackup_Timer(now.addSecs(298));
            EXPECT_EQ(folder.FileBytes(), before);
            dialog.tmAutoBackup_Timer(now.addSecs(301));
            EXPECT_EQ(folder.ReadMasters().size(), 3u);
            if (closeBox) {
                f.GetForm().close();
            } else {
                f.Click("cmdCancel");
            }
        });
        folder.Dialogs().AnswerInputBox(u"新しい");
        dialog.ShowModal();
        EXPECT_TRUE(dialog.IsCancel());
        dialog.Unload();
        EXPECT_EQ(folder.FileBytes(), before);
    }
}

// Another copy of the program on the same program folder saves a master of its own while
// this dialog is open: a dialog that changed nothing writes nothing, a save writes this
// dialog's edits into the file as it is then, and キャンセル after an automatic save takes back
// only this dialog's edits. The other copy's master stays in every case.
TEST(MasterListDialog, AMasterAnotherCopySavedMeanwhileStays) {
    // What the other copy saves: the file as it finds it, with its master "別館" added.
    const auto otherCopySaves = [](MasterFolder& folder) {
        std::vector<MasterRecord> masters = folder.ReadMasters();
        MasterRecord added;
        added.sName = u"別館";
        masters.push_back(added);
        folder.WriteFileBytes(
            mdlMasterIO::MasterFileText(static_cast<std::int16_t>(masters.size()), masters));
    };
    // The names the file holds (the writer keeps its own order).
    const auto names = [](MasterFolder& folder) {
        std::set<std::u16string> list;
        for (const MasterRecord& master : folder.ReadMasters()) {
            list.insert(master.sName);
        }
        return list;
    };
    struct Case {
        const char* Name;
        bool RegisterMode;
        bool Edit;     // a master "和室" added here first
        bool AutoSave; // the automatic save writes it before the other copy saves
        const char* Button;
        std::set<std::u16string> Expected;
    };
    const Case cases[] = {
        {"choice, nothing edited, キャンセル",
         false,
         false,
         false,
         "cmdCancel",
         {u"洋室", u"空", u"別館"}},
        {"choice, nothing edited, 非選択",
         false,
         false,
         false,
         "cmdClose",
         {u"洋室", u"空", u"別館"}},
        {"choice, added, キャンセル",
         false,
         true,
         false,
         "cmdCancel",
         {u"洋室", u"空", u"別館", u"和室"}},
        {"register, added, OK", true, true, false, "CmdOK", {u"洋室", u"空", u"別館", u"和室"}},
        {"register, added and saved automatically, キャンセル",
         true,
         true,
         true,
         "cmdCancel",
         {u"洋室", u"空", u"別館"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MasterFolder folder(TwoMasters());
        ASSERT_TRUE(mdlCommon::WriteAutoSaveSettings(true, 5, 0));
        frmCmdMaster dialog;
        dialog.Load();
        dialog.SetMode(c.RegisterMode);
        folder.Dialogs().AnswerForm("frmCmdMaster", [&](forms::FormDriver& f) {
            if (c.Edit) {
                f.Click("cmdNew");
            }
            if (c.AutoSave) {
                dialog.tmAutoBackup_Timer(QDateTime::currentDateTime().addSecs(301));
                EXPECT_EQ(names(folder), (std::set<std::u16string>{u"洋室", u"空", u"和室"}));
            }
            otherCopySaves(folder);
            f.Click(c.Button);
        });
        if (c.Edit) {
            folder.Dialogs().AnswerInputBox(u"和室");
        }
        dialog.ShowModal();
        dialog.Unload();
        EXPECT_EQ(folder.Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(names(folder), c.Expected);
    }
}

// A file holding a value its field's rule refuses (a factor of 2.5e20 on line 3) is refused
// whole: the dialog says which line and field, shows no master, and writes nothing in either
// mode, whatever button closes it.
TEST(MasterListDialog, AFileWithARefusedValueIsShownEmptyAndNeverWritten) {
    const std::vector<std::u16string> lines = {
        u"洋室", ItemLine(true, u"010", u"001"),
        u" True\t020\t001\t3\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t2.5E+20", u"和室",
        ItemLine(true, u"030", u"001")};
    for (const bool registerMode : {false, true}) {
        SCOPED_TRACE(registerMode ? "register" : "select");
        MasterFolder folder(lines);
        const std::string before = folder.FileBytes();
        folder.Dialogs().AnswerMsgBox(forms::vbOK); // the load's message
        std::size_t shownRows = 99;
        const Outcome got = RunDialog(
            folder, registerMode,
            [&](forms::FormDriver& f) {
                shownRows = static_cast<std::size_t>(
                    takeofftest::GridDriver(f.GetForm(), "vaNameList").RowCount());
                f.Click("cmdNew"); // a master added here is never saved over the file
                f.Click("CmdOK");
                EXPECT_TRUE(f.IsShown());
                f.Click("cmdCancel");
            },
            [&folder] {
                folder.Dialogs().AnswerInputBox(u"新しい");
                folder.Dialogs().AnswerMsgBox(forms::vbOK); // OK: no master, or no save
            });
        EXPECT_TRUE(got.cancel);
        EXPECT_EQ(shownRows, 0u);
        ASSERT_GE(folder.Dialogs().Messages().size(), 1u);
        const std::u16string& shown = folder.Dialogs().Messages()[0].m_Prompt;
        EXPECT_NE(shown.find(u"RLMST.DAT"), std::u16string::npos);
        EXPECT_NE(shown.find(u"3行目"), std::u16string::npos);
        EXPECT_NE(shown.find(u"「係数」"), std::u16string::npos);
        EXPECT_EQ(folder.FileBytes(), before);
    }
}

TEST(MasterListDialog, AFailedSaveIsReportedAndOkStaysOpen) {
    MasterFolder folder(TwoMasters());
    const std::string before = folder.FileBytes();
    const Outcome got = RunDialog(
        folder, true,
        [&folder](forms::FormDriver& f) {
            f.Click("cmdNew"); // something to save
            {
                harness::UnwritableFolder locked(folder.Fixture().ProgramFolderPath());
                f.Click("CmdOK");
            }
            EXPECT_TRUE(f.IsShown());
            f.Click("cmdCancel");
        },
        [&folder] {
            folder.Dialogs().AnswerInputBox(u"和室");
            folder.Dialogs().AnswerMsgBox(forms::vbOK);
        });
    EXPECT_TRUE(got.cancel);
    ASSERT_EQ(folder.Dialogs().Messages().size(), 1u);
    EXPECT_EQ(folder.Dialogs().Messages()[0].m_Title, u"エラー");
    EXPECT_FALSE(folder.Dialogs().Messages()[0].m_Prompt.empty());
    EXPECT_EQ(folder.FileBytes(), before);
}

TEST(MasterListDialog, AFileThatCannotBeReadIsNeverWritten) {
    MasterFolder folder(TwoMasters());
    // A folder where the file should be: it exists but cannot be read as a file.
    const std::filesystem::path path = mdlMasterIO::MasterFilePath();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    folder.Dialogs().AnswerMsgBox(forms::vbOK); // the load's message
    const Outcome got = RunDialog(
        folder, true,
        [](forms::FormDriver& f) {
            f.Click("CmdOK");
            EXPECT_TRUE(f.IsShown());
            f.Click("cmdCancel");
        },
        [&folder] { folder.Dialogs().AnswerMsgBox(forms::vbOK); });
    EXPECT_TRUE(got.cancel);
    // The load said so; OK refused to save.
    ASSERT_EQ(folder.Dialogs().Messages().size(), 2u);
    EXPECT_NE(folder.Dialogs().Messages()[0].m_Prompt.find(u"読み込めませんでした"),
              std::u16string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

} // namespace
