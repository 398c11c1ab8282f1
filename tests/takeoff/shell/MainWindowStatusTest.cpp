// The status-bar switches on a real drawing control, and the periodic backup and the
// automatic save driven tick by tick with a fake clock in a temporary program folder.
#include "MainWindowFixture.h"

#include "measure/clsCmdAutoGather.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/UserAreaBytes.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/NamedFlag.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmMain.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/FormTimer.h"
#include "platform/text/Cp932.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <fstream>

using mainwindowtest::MainWindowFixture;

namespace fs = std::filesystem;

namespace {

// These tests drive the main window's status panels, its periodic backup and its automatic save on
// a real drawing control. Panel clicks are mouse presses sent straight to the labels, and the
// results are read back from panel texts, window switches and the control's own layers and
// elements. Time passes only as the tests say: the backup counts direct calls of its timer
// handler, while the automatic save compares the fake clock with the global time of the last save.
// Set-up must load the window before clearing the command record, so that start-up commands do not
// show in a test's results.
class MainWindowStatus : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        RecordAllCommands();
        LoadedWindow();
        mdlCmdManager::CancelAllCommands();
        m_rec->Started.clear();
    }

    VelmoraAccess& Vm() { return m_window->View()->Velmora(); }

    // Asks the control's layer table rather than the window's switches, so a test can tell a
    // changed switch from a changed drawing. The result starts as false, and a lookup that reports
    // failure also fails the test without stopping it.
    bool LayerVisible(const std::u16string& name) {
        std::int16_t number = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        EXPECT_TRUE(Vm().GetLayerNameInfo(name, number, active, visible, selectable));
        return visible;
    }

    // Only a left-button press is sent, with no release, so a panel has to react to the press
    // itself. sendEvent delivers it synchronously: the panel's work is done when this returns, and
    // the event can live on the stack.
    void Click(int panel) {
        QLabel* label = m_window->Panel(panel);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPoint(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
    }

    // The backup interval belongs to the drawing, not to the program settings: it is stored as a
    // 16-bit number of minutes at the start of the BackupInterval area of the drawing's user
    // bytes.
    void SetBackupMinutes(std::int16_t minutes) {
        UserAreaBytes value;
        value.SetInt(0, minutes);
        m_window->View()->Document().WriteDrawingBytes(DrawingSettingsArea::BackupInterval.Position,
                                                       value.Bytes());
    }
};

TEST_F(MainWindowStatus, PanelsStartWithTheirTextsAndTheLayerPopupOff) {
    const char16_t* texts[] = {u"ｽﾃ-ﾀｽ",        u"ﾊｯﾁﾝｸﾞOn", u"画層Off", u"領域線On", u"通り芯On",
                               u"オフセットOn", u"補助線On", u"下図On",  u"部屋名On"};
    // Panels count from 1 and the array from 0, so panel 4 is compared with texts[3]. Panel 10 has
    // no text checked here.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m_window->PanelText(i), QString::fromStdU16String(texts[i - 1])) << i;
    }
    EXPECT_EQ(m_window->PanelText(11), QStringLiteral("2026/04/01"));
    EXPECT_EQ(m_window->PanelText(12), QStringLiteral("9:00"));
}

TEST_F(MainWindowStatus, LayerPanelsSwitchTheirLayersOnTheControl) {
    struct Case {
        int Panel;
        const char16_t* Layer;
        const char16_t* OffText;
        // A pointer to the window's query for this switch, so that one loop can check the text,
        // the switch and the layer of each panel together.
        bool (frmMain::*Test)() const;
    };
    const Case cases[] = {
        {4, u"Room", u"領域線Off", &frmMain::IsRoomLineVisible},
        {5, u"BaseLine", u"通り芯Off", &frmMain::IsBaseLineVisible},
        {6, u"OffsetLine", u"オフセットOff", &frmMain::IsOffsetLineVisible},
        {7, u"SupportLine", u"補助線Off", &frmMain::IsSupLineVisible},
        {8, u"Read", u"下図Off", &frmMain::IsSktLineVisible},
        {9, u"RoomName", u"部屋名Off", &frmMain::IsRoomNameVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Panel);
        EXPECT_TRUE(LayerVisible(c.Layer));
        Click(c.Panel);
        EXPECT_EQ(m_window->PanelText(c.Panel), QString::fromStdU16String(c.OffText));
        EXPECT_FALSE((m_window.get()->*c.Test)());
        EXPECT_FALSE(LayerVisible(c.Layer));
        Click(c.Panel);
        EXPECT_TRUE((m_window.get()->*c.Test)());
        EXPECT_TRUE(LayerVisible(c.Layer));
    }
    // The layer-table writer reads the switches: an Off panel leaves its layer hidden.
    Click(8);
    // Panel 8 was clicked once more after the loop had left it On, so it is Off when the table is
    // written.
    mdlDevelopTools::CreateLayerTable();
    EXPECT_FALSE(LayerVisible(u"Read"));
    // Panels without a switch change nothing.
    for (int panel : {1, 10, 11, 12}) {
        const QString before = m_window->PanelText(panel);
        Click(panel);
        EXPECT_EQ(m_window->PanelText(panel), before);
    }
}

TEST_F(MainWindowStatus, HatchPanelHidesEveryHatchAndResetShowsThemButKeepsItsText) {
    CVelmoraCtrl& ctrl = m_window->View()->VelmoraControl();
    const double xs[] = {0, 100, 100, 0};
    const double ys[] = {0, 0, 100, 100};
    const fs::path patterns = Folder() / "HATCH.INI";
    // The stream is a temporary that closes at the end of this statement, so the pattern is
    // complete on disk before SetHatchInfo is given its path.
    std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=0\nSolid1=1\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=10\n";
    ctrl.SetHatchInfo(QString::fromStdString(patterns.string()), QStringLiteral("DIAG"), 0.0, 1.0);
    const std::int32_t hatch = ctrl.AddHatchPoly(0, 0, 4, xs, ys);
    const std::int32_t line = ctrl.AddLine(0, 0, 50, 50);
    // Without a real hatch element the visibility checks below would prove nothing, so the test
    // stops here if the control returned no number or an element of another type.
    if (hatch <= 0 || Vm().GetElementType(hatch) != 15) {
        GTEST_FAIL() << "the control made no hatch element";
    }
    auto visible = [&](std::int32_t n) { return ctrl.GetDrawElement(n)->GetVisible() != 0; };
    Click(2);
    EXPECT_EQ(m_window->PanelText(2), QStringLiteral("ﾊｯﾁﾝｸﾞOff"));
    EXPECT_FALSE(m_window->IsHatchVisible());
    EXPECT_FALSE(visible(hatch));
    // The plain line stays visible, which shows that the panel picks out hatches and does not hide
    // the whole drawing.
    EXPECT_TRUE(visible(line));
    Click(2);
    EXPECT_EQ(m_window->PanelText(2), QStringLiteral("ﾊｯﾁﾝｸﾞOn"));
    EXPECT_TRUE(visible(hatch));

    // Both panels go Off before the reset to show the difference: panel 5 returns to its On text,
    // while panel 2 keeps its Off text although the hatch is visible again.
    Click(2);
    Click(5);
    m_window->PanelReset();
    EXPECT_EQ(m_window->PanelText(2), QStringLiteral("ﾊｯﾁﾝｸﾞOff"));
    EXPECT_TRUE(visible(hatch));
    EXPECT_EQ(m_window->PanelText(5), QStringLiteral("通り芯On"));
}

TEST_F(MainWindowStatus, LayerPopupPanelShowsAndHidesThePopup) {
    std::vector<std::string> calls;
    frmMain::Windows().RefreshLayerPopup = [&] { calls.push_back("refresh"); };
    frmMain::Windows().ShowLayerPopup = [&](bool show) { calls.push_back(show ? "show" : "hide"); };
    Click(3);
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層On"));
    EXPECT_TRUE(mdlGlobal::g_bLayerPopupShown);
    Click(3);
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層Off"));
    EXPECT_FALSE(mdlGlobal::g_bLayerPopupShown);
    Click(3);
    m_window->PanelReset();
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層Off"));
    EXPECT_FALSE(mdlGlobal::g_bLayerPopupShown);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"refresh", "show", "hide", "refresh", "show", "hide"}));
    // While a print job runs a click does nothing.
    mdlGlobal::g_bPrinting = true;
    Click(4);
    EXPECT_EQ(m_window->PanelText(4), QStringLiteral("領域線On"));
    // The flag is a global, so the test puts it back itself.
    mdlGlobal::g_bPrinting = false;
}

// ---- Periodic backup ----

TEST_F(MainWindowStatus, BackupIsWrittenAfterItsMinutesUnderTheDrawingsName) {
    mdlGlobal::g_sDrawingName = u"PLAN1";
    const fs::path folder = Folder() / "BackUp";
    fs::create_directories(folder);
    std::ofstream(folder / "OLD.BACK") << "old";
    // A backup cut short left its temporary file; the next backup of the drawing removes it
    // (and only it: the program folder is this copy's own).
    std::ofstream(folder / ".PLAN1.BACK.x7Kq2Z") << "partial";
    // Differs from the file above only in the drawing's name, so it shows that the clean-up
    // matches on that name and not on the pattern of temporary files.
    std::ofstream(folder / ".PLAN2.BACK.x7Kq2Z") << "another drawing's";
    // No interval in the drawing: no backup and no counting.
    for (int i = 0; i < 400; ++i) {
        m_window->Timer1_Timer();
    }
    EXPECT_EQ(m_window->BackupCounter(), 0.0);

    SetBackupMinutes(5);
    m_window->View()->VelmoraControl().AddLine(0, 0, 10, 10);
    // Five minutes are 300 ticks, and the backup is not due on the 300th but on the next one. The
    // 400 ticks before the interval was set do not count towards it.
    for (int i = 0; i < 300; ++i) {
        m_window->Timer1_Timer();
    }
    EXPECT_FALSE(fs::exists(folder / "PLAN1.BACK"));
    m_window->Timer1_Timer();
    EXPECT_TRUE(fs::exists(folder / "PLAN1.BACK"));
    // A successful backup also removes the older backup of another name, and the counter starts
    // again from zero.
    EXPECT_FALSE(fs::exists(folder / "OLD.BACK"));
    EXPECT_FALSE(fs::exists(folder / ".PLAN1.BACK.x7Kq2Z"));
    EXPECT_TRUE(fs::exists(folder / ".PLAN2.BACK.x7Kq2Z"));
    EXPECT_EQ(m_window->BackupCounter(), 0.0);
    // The backup is a drawing the control reads back.
    CVelmoraCtrl copy;
    // A second control loads the file, so the check covers its content and not just its existence;
    // LoadFile gives 0 on failure.
    EXPECT_NE(copy.LoadFile(QString::fromStdString((folder / "PLAN1.BACK").string())), 0);
}

TEST_F(MainWindowStatus, FailedBackupKeepsTheOlderOneAndSaysSo) {
    mdlGlobal::g_sDrawingName = u"PLAN1";
    const fs::path folder = Folder() / "BackUp";
    fs::create_directories(folder / "PLAN1.BACK"); // a folder where the file should go
    std::ofstream(folder / "OLD.BACK") << "old";
    SetBackupMinutes(1);
    // One minute is 60 ticks, and the loop runs 61 times (0 to 60) to reach the tick on which the
    // backup is tried.
    for (int i = 0; i <= 60; ++i) {
        m_window->Timer1_Timer();
    }
    // The older backup may go only once the new one is in place; removing it first would leave the
    // user with none after a failure.
    EXPECT_TRUE(fs::exists(folder / "OLD.BACK"));
    EXPECT_NE(mdlGeneral::PromptLine().find(u"バックアップ"), std::u16string::npos);
}

// ---- Auto-save ----

class AutoSave : public MainWindowStatus {
protected:
    void SetUp() override {
        MainWindowStatus::SetUp();
        // The settings have to be written before ResetAutoSaveInfo, which makes the window take
        // them up: saving on, every 10 minutes.
        WriteAutoSave(u"1", u"10");
        m_window->ResetAutoSaveInfo();
        m_data = Folder() / "Data";
        fs::create_directories(m_data);
        mdlGlobal::g_sDrawingName = u"PLAN1";
        mdlGlobal::g_sDataFolder = cp932::WideFromUtf8(m_data.string());
        m_window->View()->VelmoraControl().AddLine(0, 0, 10, 10);
    }
    // Moves the fake clock on and lets the auto-save timer tick once.
    void TickAfter(int seconds) {
        // The clock moves first, so the tick sees the new time. However many seconds are skipped,
        // the handler runs once.
        m_now = m_now.addSecs(seconds);
        m_window->tmAutoBackup_Timer();
    }
    fs::path Drawing() const { return m_data / "PLAN1.QDX"; }
    fs::path m_data;
};

TEST_F(AutoSave, SettingsDecideWhetherTheTimerTicks) {
    struct Case {
        const char16_t* Save;
        int Interval;
    };
    // Only "1" turns the timer on, with a tick every 2000 ms; "0", other text and an empty value
    // all leave it at 0.
    for (const Case& c : {Case{u"1", 2000}, Case{u"0", 0}, Case{u"yes", 0}, Case{u"", 0}}) {
        WriteAutoSave(c.Save, u"10");
        m_window->ResetAutoSaveInfo();
        EXPECT_EQ(m_window->tmAutoBackup().Interval(), c.Interval);
    }
    // The last case had saving turned off, yet the interval is still read as 10: the two settings
    // are taken independently.
    EXPECT_EQ(m_window->m_lAutoSaveInterval, 10);
}

// The drawing is saved, then the automatic takeoff writes its output file.
TEST_F(AutoSave, SavesAfterTheIntervalWithTheTakeoff) {
    // Ten minutes are 600 seconds: 599 is one short, and the next second makes the save due.
    TickAfter(599);
    EXPECT_FALSE(fs::exists(Drawing()));
    EXPECT_TRUE(m_rec->Started.empty());
    TickAfter(1);
    EXPECT_TRUE(fs::exists(Drawing()));
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{91});
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
    EXPECT_FALSE(NamedFlag::Exists("AUTO_SAVE"));
    // The lock follows the drawing just written.
    EXPECT_TRUE(mdlDevelopTools::g_bFileLocked);
}

// The automatic save's takeoff asks nothing (a box waiting at every interval stops every
// command); once it is done, a takeoff may ask again.
TEST_F(AutoSave, RunsTheAutomaticTakeoffUnasked) {
    std::vector<bool> unasked;
    // Replaces the recorded takeoff with one that notes the unasked state at the moment it is
    // started, which cannot be seen from outside once the tick has returned.
    mdlCmdManager::RegisterCommand(CommandId::AutoGather, [&unasked] {
        unasked.push_back(autogather::IsUnasked());
        return nullptr;
    });
    TickAfter(600);
    EXPECT_EQ(unasked, std::vector<bool>{true});
    EXPECT_FALSE(autogather::IsUnasked());
}

TEST_F(AutoSave, GoesOnWithoutTheAutomaticTakeoffWhenThereIsNone) {
    mdlCmdManager::RegisterCommand(CommandId::AutoGather, nullptr);
    TickAfter(600);
    EXPECT_TRUE(fs::exists(Drawing()));
}

TEST_F(AutoSave, WaitsForARunningCommandUnlessTheListWindowWaits) {
    mdlCmdManager::StartCommand(CommandId::GatherMsr, false);
    // The save is overdue at 700 seconds but held back by the running command.
    TickAfter(700);
    EXPECT_FALSE(fs::exists(Drawing()));
    mdlGlobal::g_bListWindowWaiting = true;
    // Two more seconds are enough because the held-back tick did not restart the wait; a restart
    // would have put the next save 600 seconds away.
    TickAfter(2);
    EXPECT_TRUE(fs::exists(Drawing()));
}

TEST_F(AutoSave, UnnamedDrawingIsNeverSavedButItsWaitRestarts) {
    mdlGlobal::g_sDrawingName.clear();
    TickAfter(600);
    // The wait restarts although nothing was written, so the next turn comes a full interval later
    // and not on the next tick.
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
    EXPECT_TRUE(fs::is_empty(m_data));
    EXPECT_TRUE(m_rec->Started.empty());
}

// A plan imported and named but never saved has no file to be saved into: its turn writes
// nothing anywhere, and the prompt line says that it is not saved automatically.
TEST_F(AutoSave, AnImportedPlanNotSavedYetSaysItIsNotSavedAutomatically) {
    const fs::path plans = Folder() / "plans";
    fs::create_directories(plans);
    mdlGlobal::g_sUnsavedImportFolder = cp932::WideFromUtf8(plans.string());
    // A known text goes in first, so the message found afterwards must come from this tick.
    mdlGeneral::SetPromptText(u"コマンドを選択してください。");
    TickAfter(600);
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
    EXPECT_TRUE(fs::is_empty(m_data));
    EXPECT_TRUE(fs::is_empty(plans));
    EXPECT_TRUE(m_rec->Started.empty());
    EXPECT_EQ(mdlGeneral::PromptLine(), u"この図面はまだ保存されていないため、自動保存されません。"
                                        u"図面保存で保存先を指定してください。");
}

TEST_F(AutoSave, ZeroIntervalNeverSaves) {
    WriteAutoSave(u"1", u"0");
    m_window->ResetAutoSaveInfo();
    // Saving is turned on here, so it is the zero interval alone that prevents a save, even after
    // more than 27 hours.
    TickAfter(100000);
    EXPECT_TRUE(fs::is_empty(m_data));
}

TEST_F(AutoSave, RunningSaveOrCommandStartMakesTheTickGiveUpWithoutRestartingTheWait) {
    const QDateTime start = mdlGlobal::g_dtLastAutoSave;
    {
        // Holds the flag that marks a save in progress until the block ends. The tick at 600
        // seconds gives up without touching the last-save time, so the one at 602 saves at once.
        NamedFlag busy("AUTO_SAVE");
        TickAfter(600);
        EXPECT_FALSE(fs::exists(Drawing()));
        EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, start);
    }
    TickAfter(2);
    EXPECT_TRUE(fs::exists(Drawing()));
}

TEST_F(AutoSave, FailureIsReportedAndRetriedAMinuteLater) {
    mdlGlobal::g_sDataFolder = cp932::WideFromUtf8((Folder() / "missing").string());
    TickAfter(600);
    EXPECT_NE(mdlGeneral::PromptLine().find(u"自動保存に失敗しました"), std::u16string::npos);
    // Cleared so that the next check sees only what the tick at 30 seconds starts.
    m_rec->Started.clear();
    TickAfter(30);
    EXPECT_TRUE(m_rec->Started.empty());
    fs::create_directories(Folder() / "missing");
    // This is 60 seconds after the failure, and the folder now exists, so the retry succeeds
    // without waiting another ten minutes.
    TickAfter(30);
    EXPECT_TRUE(fs::exists(Folder() / "missing" / "PLAN1.QDX"));
}

TEST_F(AutoSave, CloseDuringTheSaveWaitsForIt) {
    // The takeoff lets window messages run; a close request arriving then must wait.
    bool refusedDuringSave = false;
    mdlCmdManager::RegisterCommand(CommandId::AutoGather, [this, &refusedDuringSave] {
        // close() returns false when the window refuses, and it is called here from inside the
        // save, while the takeoff is being started.
        refusedDuringSave = !m_window->close();
        return nullptr;
    });
    m_window->show();
    TickAfter(600);
    EXPECT_TRUE(refusedDuringSave);
    EXPECT_TRUE(fs::exists(Drawing()));
    EXPECT_TRUE(m_window->isVisible());
    // The answer has to be queued before events are processed: the postponed close runs in
    // processEvents and brings the save question with it.
    AnswerSaveCheck(
        u"現在の図面「" + mdlGlobal::g_sDrawingName + u"」を保存します。よろしいですか？", false);
    QApplication::processEvents();
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
