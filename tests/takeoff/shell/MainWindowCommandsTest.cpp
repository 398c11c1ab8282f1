// Every menu item and tool button of the main window starts its commands, with or without
// cancelling what runs, and refuses while a print job runs where it must; the tool-button
// chains of the two drawing modes have their left edges.
#include "MainWindowFixture.h"

#include "platform/forms/MsgBoxStyle.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/UserAreaBytes.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "document/mdlCommonStartupDrawing.h"

#include "files/FileCommands.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmMain.h"

#include "automation/CVelmoraCtrl.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <set>

using mainwindowtest::MainWindowFixture;

namespace {

// A command that stays on the stack below the entries, to see whether they cancel it.
constexpr std::int16_t Resident = 199;

// A row holds what one button or menu item must do when Activate fires it with a resident command
// below. Two tests walk the same rows: one with nothing printing, where Ids and Cancels count, and
// one during a print job, where Gated decides whether Ids may start at all.
struct EntryCase {
    const char* Name;
    std::vector<std::int16_t> Ids; // started, in order
    // True when Resident (199) must be among the cancelled commands afterwards. The zoom entries
    // have false: they run on top of the current command and leave it alive.
    bool Cancels;
    // True when the entry must do nothing while mdlGlobal::g_bPrinting is set, neither starting
    // its commands nor cancelling the resident one.
    bool Gated;
};

// Written from the program's menu and tool-bar tables.
const EntryCase kEntries[] = {
    // Tool buttons.
    {"cmdFileSaveAs", {88}, true, true},
    {"cmdDepth", {107}, true, true},
    {"cmdFit", {9}, false, true},
    {"cmdZoomOut", {2}, false, true},
    {"cmdZoomIn", {1}, false, true},
    {"cmdSync", {110}, true, true},
    // Undo and redo end the running commands before they step (the command framework does it
    // for every way they are asked for).
    {"cmdRedo", {19}, true, true},
    {"cmdUndo", {18}, true, true},
    {"cmdFitInfo", {106}, true, true},
    {"cmdFitMove", {104}, true, true},
    {"cmdDelFits", {101}, true, true},
    {"cmdFitCopy", {105}, true, true},
    {"cmdDepthDel", {108}, true, true},
    {"cmdRoomView", {130}, true, true},
    {"cmdChg", {90}, true, true},
    {"cmdDel", {89}, true, true},
    {"cmdFittings2", {102}, true, true},
    {"cmdScaleComp", {80}, true, true},
    {"cmdFittings", {100}, true, true},
    {"cmdPlusMinus", {95}, true, true},
    {"cmdGather", {84}, true, true},
    {"cmdCoarseData", {86}, true, true},
    {"cmdRoomDataOut", {85}, true, true},
    {"cmdRoomDataIn", {82}, true, true},
    {"cmdBaseData", {83}, true, true},
    {"cmdToolMenu", {19}, true, true},
    {"cmdModeViewer", {}, false, false},
    // Menu items.
    {"mnuFileOpenNew", {94, 83}, true, true},
    {"mnuFileOpenQDX", {93}, true, true},
    {"mnuFileSaveNew", {121}, false, true},
    {"mnuFileSaveAs", {88}, true, true},
    {"mnuWorkFolder", {87}, false, true},
    {"mnuDataOut", {81}, true, true},
    {"mnuFilePrint", {27}, true, true},
    {"mnuFileDel", {114}, true, true},
    {"mnuFileAutoSave", {134}, true, true},
    {"mnuRefOption", {150}, false, false},
    {"mnuBaseDataSet", {83}, true, true},
    {"mnuScaleComp", {80}, true, true},
    {"mnuRoomDataSet", {82}, true, true},
    {"mnuRoomDataOut", {85}, true, true},
    {"mnuRoomDataCoarse", {86}, true, true},
    {"mnuPlusMinus", {95}, true, true},
    {"mnuRoomDataEdit", {120}, true, true},
    {"mnuRoomNoBatchEdit", {131}, false, true},
    {"mnuRoomDel", {89}, true, true},
    {"mnuRoomCopy", {135}, true, true},
    {"mnuRoomCopyPaste", {136}, true, true},
    {"mnuRoomMove", {137}, true, true},
    {"mnuRoomRotate", {138}, true, true},
    {"mnuMaster", {129}, false, true},
    {"mnuSetGather", {84}, true, true},
    {"mnuGatherChg", {90}, true, true},
    {"mnuRoomViewer", {130}, true, true},
    {"mnuSync", {110}, true, true},
    {"mnuCopySync", {118}, true, true},
    {"mnuAddFormula", {115}, true, true},
    {"mnuFormulaHide", {116}, true, true},
    {"mnuFormulaShow", {117}, true, true},
    {"mnuHatchEdit", {119}, true, true},
    {"mnuAddFits", {100}, true, true},
    {"mnuAddFits2", {102}, true, true},
    {"mnuDelFits", {101}, true, true},
    {"mnuLarge", {1}, false, true},
    {"mnuSmall", {2}, false, true},
    {"mnuZoomfit", {9}, false, true},
    {"mnuDimChg", {96}, true, true},
    {"mnuExpNotes", {109}, true, true},
    {"mnuStringPut", {111}, true, true},
    {"mnuStringEdit", {112}, true, true},
    {"mnuStringDel", {113}, true, true},
    {"mnuDrawRotate", {147}, true, true},
    {"mnuDrawRotateReset", {148}, true, true},
    {"mnuBaseLine", {122}, true, true},
    {"mnuBl2PLine", {123}, true, true},
    {"mnuBlParaLine", {124}, true, true},
    {"mnuBlRadiusArc", {125}, true, true},
    {"mnuBlLengthArc", {126}, true, true},
    {"mnuBlPiller", {127}, true, true},
    {"mnuBlPillerMove", {133}, true, true},
    {"mnuBlDelete", {128}, true, true},
    {"mnuBlRect", {139}, true, true},
    {"mnuBlCircle", {140}, true, true},
    {"mnuBlOffset", {141}, true, true},
    {"mnuBlTrim", {142}, true, true},
    {"mnuBlExtend", {143}, true, true},
    {"mnuBlCopy", {144}, true, true},
    {"mnuBlMove", {145}, true, true},
    {"mnuBlRotate", {146}, true, true},
    {"mnuRelPointSnap", {132}, false, true},
    {"mnuDebug", {74}, false, true},
    {"mnuGatherViewOld", {190}, true, true},
};

// Entries that open windows or act directly; tested on their own below.
const std::set<std::string> kDirect = {"cmdMoveKey",         "cmdSetEnv",   "mnuFileOpenEmpty",
                                       "mnuFileSnapSetting", "mnuFileExit", "mnuBlToolBox",
                                       "mnuDebug2"};

// The tests here fire entries through Activate and then read m_rec, whose Started and Cancelled
// lists are emptied at each Activate. An expectation therefore speaks of the latest activation,
// not of the whole test.
class MainWindowCommands : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        RecordAllCommands();
        LoadedWindow();
        // Cancelling comes before the two clears, so that whatever loading the window started or
        // this call cancels does not show up in a test's records.
        mdlCmdManager::CancelAllCommands();
        m_rec->Started.clear();
        m_rec->Cancelled.clear();
    }

    // Clicks the button or triggers the item of that name, the resident command below.
    void Activate(const QString& name) {
        // Takes down what the previous activation left running, so that Resident is the one
        // command below the entry.
        mdlCmdManager::CancelAllCommands();
        mdlCmdManager::StartCommand(Resident, false);
        // Emptied after Resident has started, so that the lists hold what the entry does and not
        // this preparation.
        m_rec->Started.clear();
        m_rec->Cancelled.clear();
        // The name is looked for among the tool buttons first and then among the menu items. One
        // that is in neither fails the test but does not stop it, so a loop goes on to its next
        // row.
        if (QPushButton* button = m_window->ToolButton(name)) {
            // Hidden and disabled buttons keep their handlers; a click reaches them as the
            // form's code would call it.
            // The window is never shown: whether the button is hidden is its own flag.
            const bool shown = !button->isHidden();
            const bool enabled = button->isEnabled();
            button->setVisible(true);
            // Qt ignores click() on a disabled button, so without this a disabled entry would look
            // like one that starts nothing.
            button->setEnabled(true);
            button->click();
            // The flags from before the click are put back even if the command changed them. A
            // test that checks whether an entry is hidden or enabled must therefore activate a
            // different entry.
            button->setVisible(shown);
            button->setEnabled(enabled);
        } else if (QAction* item = m_window->MenuItem(name)) {
            const bool enabled = item->isEnabled();
            item->setEnabled(true);
            item->trigger();
            // As with the buttons, this overwrites a change the command made to its own item.
            item->setEnabled(enabled);
        } else {
            ADD_FAILURE() << "no entry " << name.toStdString();
        }
    }
};

// Walks the table from both sides: every row is fired and compared with the records, then every
// name the window knows is looked up, so that a new button or item without a row fails here.
TEST_F(MainWindowCommands, EveryEntryStartsItsCommandsAndCancelsAsItsTableSays) {
    mdlGlobal::g_sDrawingName = u"PLAN"; // a drawing with a name, which the save entries save
    std::set<std::string> covered;
    for (const EntryCase& entry : kEntries) {
        SCOPED_TRACE(entry.Name);
        covered.insert(entry.Name);
        Activate(QString::fromLatin1(entry.Name));
        // Compares the order too: mnuFileOpenNew must give 94 and then 83, not the reverse.
        EXPECT_EQ(m_rec->Started, entry.Ids);
        // Looks for Resident alone, since commands the entry itself started may be among the
        // cancelled ones as well.
        const bool cancelled = std::find(m_rec->Cancelled.begin(), m_rec->Cancelled.end(),
                                         Resident) != m_rec->Cancelled.end();
        EXPECT_EQ(cancelled, entry.Cancels);
    }
    // The table covers every entry of the window.
    for (const QString& name : m_window->ToolButtonNames()) {
        // Each count is 0 or 1, so a sum of 1 means the name stands in exactly one of the two
        // lists. 0 is an entry nobody tests, 2 is one listed twice.
        EXPECT_TRUE(covered.count(name.toStdString()) + kDirect.count(name.toStdString()) == 1)
            << name.toStdString();
    }
    for (const QString& name : m_window->MenuItemNames()) {
        EXPECT_TRUE(covered.count(name.toStdString()) + kDirect.count(name.toStdString()) == 1)
            << name.toStdString();
    }
    // 27 button rows in kEntries plus cmdMoveKey and cmdSetEnv from kDirect. The fixed number also
    // keeps the loop above from passing on an empty list of names.
    EXPECT_EQ(m_window->ToolButtonNames().size(), 29U);
}

TEST_F(MainWindowCommands, SavingADrawingWithoutANameWritesNothingAndSaysWhy) {
    // Gives the drawing some content, so that the missing name is what stops the save and not an
    // empty drawing.
    m_window->View()->Velmora().AddLine(0, 0, 100, 0);
    const std::u16string why = u"図面名が登録されていないため、図面を保存できません。\r\n"
                               u"図面名の登録は基本情報ボタンから行う事が出来ます。";
    for (const char* entry : {"cmdFileSaveAs", "mnuFileSaveAs"}) {
        SCOPED_TRACE(entry);
        // The answer is queued anew for each entry, because both the button and the menu item must
        // show the message.
        m_seam.AnswerMsgBox(forms::vbOK, why);
        Activate(QString::fromLatin1(entry));
        // Neither the takeoff output file nor the drawing file is written.
        EXPECT_TRUE(m_rec->Started.empty());
        // The table says that both entries cancel what runs, but that holds for a save that goes
        // ahead. The refusal has to come first and leave the resident command running.
        EXPECT_TRUE(m_rec->Cancelled.empty());
    }
    EXPECT_EQ(m_seam.Messages().size(), 2U);
}

// Uses the same rows with the print flag set. Of all the rows, mnuRefOption is the one that must
// still start its command (150); cmdModeViewer is not gated either but has no command to start.
TEST_F(MainWindowCommands, WhilePrintingOnlyUngatedEntriesAct) {
    mdlGlobal::g_bPrinting = true;
    for (const EntryCase& entry : kEntries) {
        SCOPED_TRACE(entry.Name);
        Activate(QString::fromLatin1(entry.Name));
        // Nothing may start if the entry is gated, or if it has no commands anyway. For
        // mnuRefOption both are false, so there the list must not be empty.
        EXPECT_EQ(m_rec->Started.empty(), entry.Gated || entry.Ids.empty());
        // Holds for every row: a gated entry must refuse before it cancels anything, and the two
        // ungated rows do not cancel in the first place.
        EXPECT_TRUE(m_rec->Cancelled.empty());
    }
    // The cross-key switch works while a print job runs.
    Activate(QStringLiteral("cmdMoveKey"));
    EXPECT_TRUE(mdlGlobal::g_bCrossKeyShown);
    // The flag is a global and does not go away with the window, so it is put back by hand.
    mdlGlobal::g_bPrinting = false;
}

TEST_F(MainWindowCommands, FittingsButtonFollowsTheDrawingMode) {
    // Only the drawing's stored mode is changed here, without ApplyDrawingSettings. The button
    // must then start 103 instead of the table's 100, which shows that it reads the mode from the
    // drawing.
    UserAreaBytes mode;
    mode.SetInt(0, 1);
    m_window->View()->Document().WriteDrawingBytes(DrawingSettingsArea::DrawingMode.Position,
                                                   mode.Bytes());
    Activate(QStringLiteral("cmdFittings"));
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{103});
}

TEST_F(MainWindowCommands, FittingButtonsFollowTheDrawingModeBothWays) {
    struct FittingButton {
        const char* Name;
        const char16_t* Caption;
        // Null where the tool tip is not checked.
        const char16_t* ToolTip;
        // True for the buttons that must be hidden in mode 0 and shown in mode 1. The others stay
        // visible in both.
        bool ElevationOnly;
    };
    const FittingButton buttons[] = {
        {"cmdFittings", u"建具", u"壁の部材を配置した部分に建具を配置します", false},
        {"cmdFittings2", u"建具複壁", nullptr, false},
        {"cmdDelFits", u"建具削除", u"配置されている建具を削除します", false},
        {"cmdFitMove", u"建具移動", u"配置されている建具を移動します", true},
        {"cmdFitCopy", u"建具コピー", u"配置されている建具をコピーします", true},
        {"cmdFitInfo", u"建具情報", u"建具の情報を変更します", true},
    };
    DocumentControl& doc = m_window->View()->Document();
    // Elevation, back to plan, elevation again: each switch shows and hides the buttons, and
    // the fittings button asks the drawing's mode at each click.
    for (const std::int16_t mode : {1, 0, 1}) {
        SCOPED_TRACE(mode);
        UserAreaBytes bytes;
        bytes.SetInt(0, mode);
        doc.WriteDrawingBytes(DrawingSettingsArea::DrawingMode.Position, bytes.Bytes());
        // Writing the bytes changes the drawing alone; this call carries the new mode over to the
        // buttons.
        mdlCommon::ApplyDrawingSettings(doc);
        for (const FittingButton& b : buttons) {
            SCOPED_TRACE(b.Name);
            const QPushButton* button = m_window->ToolButton(QString::fromLatin1(b.Name));
            ASSERT_NE(button, nullptr);
            // With mode 0, cmdFitMove gives true and must be hidden, while cmdFittings gives false
            // and must not be. With mode 1 the right side is false for all six.
            EXPECT_EQ(button->isHidden(), b.ElevationOnly && mode == 0);
            EXPECT_EQ(button->text(), QString::fromStdU16String(b.Caption));
            if (b.ToolTip != nullptr) {
                EXPECT_EQ(button->toolTip(), QString::fromStdU16String(b.ToolTip));
            }
        }
        Activate(QStringLiteral("cmdFittings"));
        // Both branches are std::int16_t because the braces do not allow an int that is not a
        // constant to be narrowed.
        EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{mode == 1 ? std::int16_t{103}
                                                                       : std::int16_t{100}});
    }
}

TEST_F(MainWindowCommands, OpenFromFileStopsWhenTheFileDialogWasCancelled) {
    // Takes the place of the recorder for this one command: it reports 0 to the window, as when no
    // file was chosen, and runs no command.
    mdlCmdManager::RegisterCommand(CommandId::FileOpenNEW, [this] {
        m_window->SendMessage(0);
        return nullptr;
    });
    Activate(QStringLiteral("mnuFileOpenNew"));
    // The replacement does not record 94, so an empty list means that 83, the basic information,
    // did not follow.
    EXPECT_TRUE(m_rec->Started.empty());

    // A drawing that still needs its scale corrected gets the correction after the basic
    // information, and the flag is used up.
    RecordAllCommands();
    mdlGlobal::g_bNewNeedScaleCorrection = true;
    Activate(QStringLiteral("mnuFileOpenNew"));
    EXPECT_EQ(m_rec->Started, (std::vector<std::int16_t>{94, 83, 80}));
    EXPECT_FALSE(mdlGlobal::g_bNewNeedScaleCorrection);
}

// Goes through the answers to the save question. Not saving goes straight on to 83, a save that
// succeeds puts 88 before 83, and a save that fails leaves 88 alone and keeps the old drawing.
TEST_F(MainWindowCommands, BlankDrawingAsksToSaveANamedDrawingAndStartsAtScale100) {
    mdlGlobal::g_sDrawingName = u"PLAN1";
    AnswerSaveCheck(u"現在の図面「PLAN1」を保存します。よろしいですか？", false);
    Activate(QStringLiteral("mnuFileOpenEmpty"));
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{83});
    // The old name must be gone, or the next save would be made under it.
    EXPECT_TRUE(mdlGlobal::g_sDrawingName.empty());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Tolvane"));
    const UserAreaBytes area = m_window->View()->Document().ReadDrawingArea();
    EXPECT_DOUBLE_EQ(area.GetDouble(DrawingSettingsArea::Scale.Position), 100.0);

    // An unnamed drawing asks nothing; OK on a named one saves first (the save writes the
    // takeoff output after the drawing).
    mdlGlobal::g_sDrawingName = u"PLAN2";
    // From here on the recorded save command reports success; the call with false further down
    // makes it report failure.
    RecordSaves(true);
    AnswerSaveCheck(u"現在の図面「PLAN2」を保存します。よろしいですか？", true);
    Activate(QStringLiteral("mnuFileOpenEmpty"));
    EXPECT_EQ(m_rec->Started, (std::vector<std::int16_t>{88, 83}));
    Activate(QStringLiteral("mnuFileOpenEmpty"));
    // The activation before cleared the name, so this one has no question to ask and no save to
    // make.
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{83});
    // One question for PLAN1 and one for PLAN2. The unnamed drawing in between the named ones adds
    // none.
    EXPECT_EQ(m_seam.Forms().size(), 2U);
    EXPECT_TRUE(m_seam.Messages().empty());

    // OK, and the save did not happen (its Save dialog cancelled, the write failed): the
    // named drawing stays, and no blank drawing comes.
    mdlGlobal::g_sDrawingName = u"PLAN3";
    RecordSaves(false);
    AnswerSaveCheck(u"現在の図面「PLAN3」を保存します。よろしいですか？", true);
    Activate(QStringLiteral("mnuFileOpenEmpty"));
    // 83 is missing here: the blank drawing must wait for the save's result and not merely for the
    // answer to the question.
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{88});
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN3");
}

// A new drawing is not rotated, whatever the drawing before it was: it can be rotated at once,
// and there is no rotation to reset.
TEST_F(MainWindowCommands, ANewDrawingStartsWithTheRotationMenusOfAnUnrotatedDrawing) {
    // The real new drawing from a file; the other commands keep recording.
    RegisterFileCommands();
    // Removes the recorder for this command, so that the one RegisterFileCommands brought in runs
    // instead.
    mdlCmdManager::RegisterCommand(CommandId::FileOpenNEW, nullptr);
    QImage scan(200, 100, QImage::Format_RGB32);
    scan.fill(Qt::white);
    const std::filesystem::path bmp = Folder() / "scan.bmp";
    ASSERT_TRUE(scan.save(QString::fromStdString(bmp.string()), "BMP"));
    QAction* rotate = m_window->MenuItem(QStringLiteral("mnuDrawRotate"));
    QAction* reset = m_window->MenuItem(QStringLiteral("mnuDrawRotateReset"));

    const struct {
        const char* Entry;
        // Queues the answers the entry will ask for, before it is fired. The blank drawing needs
        // none, the one from a file needs the path of the bitmap.
        std::function<void()> Answers;
    } cases[] = {
        {"mnuFileOpenEmpty", [] {}},
        {"mnuFileOpenNew", [&] { m_seam.AnswerFileDialog({bmp.u16string()}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        // The drawing before was opened rotated.
        m_window->View()->VelmoraControl().SetUserAreaDouble(
            DrawingSettingsArea::RotationAngle.Position, 30.0);
        // Puts the menus in the state of a rotated drawing, with rotating off and resetting on.
        // The assertion after it makes sure that the checks at the end see a real change.
        mdlCommon::SetRotationMenus(true);
        ASSERT_FALSE(rotate->isEnabled());
        c.Answers();
        Activate(QString::fromLatin1(c.Entry));
        // Shows that the file dialog was really asked for; an entry that gave up early would leave
        // its answer in the queue.
        EXPECT_EQ(m_seam.PendingAnswers(), 0u);
        EXPECT_LE(m_window->View()->VelmoraControl().GetUserAreaDouble(
                      DrawingSettingsArea::RotationAngle.Position),
                  0.00001);
        EXPECT_TRUE(rotate->isEnabled());
        EXPECT_FALSE(reset->isEnabled());
    }
}

TEST_F(MainWindowCommands, WindowsOfOtherPartsOpenThroughTheirHooks) {
    std::vector<std::string> calls;
    // A reference, because the hooks must be set in the window's own table and not in a copy.
    frmMain::Peers& peers = frmMain::Windows();
    peers.ShowCrossKey = [&](bool show) { calls.push_back(show ? "cross+" : "cross-"); };
    peers.ShowToolBox = [&](bool show) { calls.push_back(show ? "box+" : "box-"); };
    peers.ShowEnvironmentDialog = [&] { calls.push_back("env"); };
    peers.ShowSnapSettingDialog = [&] { calls.push_back("snap"); };
    peers.RunPointInputTest = [&] { calls.push_back("points"); };

    // The entry is a switch: the first activation shows the cross keys and the second hides them,
    // so the hook gets true and then false.
    Activate(QStringLiteral("cmdMoveKey"));
    EXPECT_TRUE(mdlGlobal::g_bCrossKeyShown);
    Activate(QStringLiteral("cmdMoveKey"));
    EXPECT_FALSE(mdlGlobal::g_bCrossKeyShown);
    // Must come before cmdRoomView, which has a tool box to hide only while it is shown.
    Activate(QStringLiteral("mnuBlToolBox"));
    EXPECT_TRUE(m_window->ToolBoxChecked());
    // The takeoff list hides a shown tool box and clears the mark.
    Activate(QStringLiteral("cmdRoomView"));
    EXPECT_FALSE(m_window->ToolBoxChecked());
    Activate(QStringLiteral("cmdSetEnv"));
    Activate(QStringLiteral("mnuFileSnapSetting"));
    Activate(QStringLiteral("mnuDebug2"));
    // The whole sequence is compared, so a hook called twice or out of turn fails too. The "box-"
    // comes from cmdRoomView, not from a second mnuBlToolBox.
    EXPECT_EQ(calls, (std::vector<std::string>{"cross+", "cross-", "box+", "box-", "env", "snap",
                                               "points"}));
}

TEST_F(MainWindowCommands, MissingCommandSaysSoOnThePromptLine) {
    // Missing from both tables, whatever an earlier start-up of the program registered.
    mdlCmdManager::RegisterCommand(CommandId::GatherMsr, nullptr);
    mdlCmdManager::AddCommandClass(CommandId::GatherMsr, nullptr);
    Activate(QStringLiteral("cmdGather"));
    // Activate had put Resident on the stack. It is cancelled as for a command that exists, and
    // the missing one must not leave an entry of its own, so the depth is 0.
    EXPECT_EQ(mdlCmdManager::State().CommandDepth, 0);
    EXPECT_NE(mdlGeneral::PromptLine().find(u"まだ使用できません"), std::u16string::npos);
}

TEST_F(MainWindowCommands, MenusKeepTheirHiddenItemsAndMarks) {
    // The flag of the menu's action is asked, since the menu widget itself would not be visible in
    // a window that is never shown.
    EXPECT_FALSE(m_window->Menu(QStringLiteral("mnuDebugMain"))->menuAction()->isVisible());
    for (const char* hidden : {"mnuAddFormula", "mnuDimChg", "mnuBlRect", "mnuBlRotate"}) {
        EXPECT_FALSE(m_window->MenuItem(QString::fromLatin1(hidden))->isVisible()) << hidden;
    }
    EXPECT_FALSE(m_window->MenuItem(QStringLiteral("mnuDrawRotateReset"))->isEnabled());
    EXPECT_TRUE(m_window->MenuItem(QStringLiteral("mnuBlToolBox"))->isCheckable());
    EXPECT_EQ(m_window->MenuItem(QStringLiteral("mnuFileAutoSave"))->text(),
              QStringLiteral("自動保存設定(&Ａ)"));
    // The window finds the button under the plain name, although its object name carries an index.
    // Looking it up by object name needs "cmdUndo(3)".
    EXPECT_EQ(m_window->ToolButton(QStringLiteral("cmdUndo"))->objectName(),
              QStringLiteral("cmdUndo(3)"));
}

// ---- Tool-button layout ----

std::vector<int> Lefts(frmMain& window, const std::vector<const char*>& names) {
    // Keeps the order of the names, so that one comparison checks a whole chain. The positions are
    // in twips.
    std::vector<int> lefts;
    for (const char* name : names) {
        lefts.push_back(window.ButtonLeft(QString::fromLatin1(name)));
    }
    return lefts;
}

// From left to right, 22 buttons. The order must match the list of positions it is compared with.
const std::vector<const char*> kPlanChain = {
    "cmdBaseData",   "cmdScaleComp", "cmdFileSaveAs", "cmdRoomDataIn", "cmdRoomDataOut",
    "cmdCoarseData", "cmdPlusMinus", "cmdDel",        "cmdRoomView",   "cmdGather",
    "cmdSync",       "cmdChg",       "cmdFittings",   "cmdFittings2",  "cmdDelFits",
    "cmdFit",        "cmdZoomIn",    "cmdZoomOut",    "cmdSetEnv",     "cmdUndo",
    "cmdRedo",       "cmdMoveKey"};

// 26 buttons: the plan chain without cmdSetEnv, and with cmdFitCopy, cmdFitMove, cmdFitInfo,
// cmdDepth and cmdDepthDel added.
const std::vector<const char*> kElevationChain = {
    "cmdBaseData",   "cmdScaleComp", "cmdFileSaveAs", "cmdRoomDataIn", "cmdRoomDataOut",
    "cmdCoarseData", "cmdPlusMinus", "cmdDel",        "cmdRoomView",   "cmdGather",
    "cmdSync",       "cmdChg",       "cmdFittings",   "cmdFittings2",  "cmdFitCopy",
    "cmdDelFits",    "cmdFitMove",   "cmdFitInfo",    "cmdFit",        "cmdZoomIn",
    "cmdZoomOut",    "cmdDepth",     "cmdDepthDel",   "cmdUndo",       "cmdRedo",
    "cmdMoveKey"};

// The steps of this test depend on each other. The first layout is the window's own after loading;
// the later ones start from the widths the layout before left behind.
TEST_F(MainWindowCommands, ButtonChainsHaveTheirLeftEdgesInBothModes) {
    frmMain& w = *m_window;
    EXPECT_EQ(Lefts(w, kPlanChain),
              (std::vector<int>{0,     600,   1200,  1900,  2700,  3500, 4400, 5000,
                                5600,  6300,  6900,  7520,  8220,  8820, 9435, 10135,
                                10735, 11335, 12035, 12635, 13235, 13835}));
    // The last button is 500 wide: 13835 + 500 = 14335. The mode button after it stands apart from
    // the chain, 185 further on at 14520.
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdMoveKey")) +
                  w.ButtonWidth(QStringLiteral("cmdMoveKey")),
              14335);
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdModeViewer")), 14520);

    std::int16_t elevation = 1;
    mdlCommon::LayoutToolButtons(elevation);
    EXPECT_EQ(Lefts(w, kElevationChain),
              (std::vector<int>{0,     600,   1200,  1800,  2600,  3400,  4200,  4800,  5400,
                                6000,  6600,  7200,  7800,  8400,  9015,  9615,  10215, 10815,
                                11415, 12015, 12375, 12735, 13216, 13697, 14057, 14417}));
    // Not in the elevation chain, yet it still gets a width there, the same 360 as cmdZoomIn
    // (12375 - 12015).
    EXPECT_EQ(w.ButtonWidth(QStringLiteral("cmdSetEnv")), 360);

    // Back in plan mode cmdSync keeps the 600 the elevation gave it: 20 twips less after it.
    std::int16_t plan = 0;
    mdlCommon::LayoutToolButtons(plan);
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdSync")), 6900);
    // 6900 + 600 = 7500, where the first plan layout had 6900 + 620 = 7520. The 20 carry through
    // to the end: 13835 - 20 = 13815.
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdChg")), 7500);
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdMoveKey")), 13815);
    // x() is in pixels, at 15 twips each: 21600 / 15 = 1440.
    EXPECT_EQ(w.ToolButton(QStringLiteral("cmdToolMenu"))->x(), 21600 / 15);

    // A resize lays the buttons out again with the same result.
    w.resize(500, 400);
    // Called by hand because Qt holds back the resize event of a window that has not been shown.
    // The new width of 500 pixels is less than the chain needs (13815 / 15 = 921), and the buttons
    // must keep their places all the same.
    w.MDIForm_Resize();
    EXPECT_EQ(w.ButtonLeft(QStringLiteral("cmdMoveKey")), 13815);
}

TEST_F(MainWindowCommands, ElevationSettingsShowTheDepthButtonsAndTheModeCaption) {
    UserAreaBytes mode;
    mode.SetInt(0, 1);
    DocumentControl& doc = m_window->View()->Document();
    doc.WriteDrawingBytes(DrawingSettingsArea::DrawingMode.Position, mode.Bytes());
    mdlCommon::ApplyDrawingSettings(doc);
    // isHidden() reads the button's own flag; isVisible() would be false for every button as long
    // as the window is not shown.
    EXPECT_FALSE(m_window->ToolButton(QStringLiteral("cmdDepth"))->isHidden());
    EXPECT_TRUE(m_window->ToolButton(QStringLiteral("cmdSetEnv"))->isHidden());
    EXPECT_EQ(m_window->ToolButton(QStringLiteral("cmdModeViewer"))->text(),
              QStringLiteral("立面"));
    // The same position as in the elevation chain above, so applying the settings must also lay
    // the buttons out again.
    EXPECT_EQ(m_window->ButtonLeft(QStringLiteral("cmdMoveKey")), 14417);

    // Back to plan, to show that the depth button and the caption follow the mode in both
    // directions.
    mode.SetInt(0, 0);
    doc.WriteDrawingBytes(DrawingSettingsArea::DrawingMode.Position, mode.Bytes());
    mdlCommon::ApplyDrawingSettings(doc);
    EXPECT_TRUE(m_window->ToolButton(QStringLiteral("cmdDepth"))->isHidden());
    EXPECT_EQ(m_window->ToolButton(QStringLiteral("cmdModeViewer"))->text(),
              QStringLiteral("平面"));
}

} // namespace
