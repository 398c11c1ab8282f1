// Start-up with and without a drawing, the refused second instance, the close request with
// its save question, and the clean-up of takeoff output files whose drawing is gone.
#include "MainWindowFixture.h"

#include "document/ProgramFolder.h"
#include "files/DrawingFileBinding.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmMain.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "shell/mdlMain.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/VelmoraWidget.h"

#include "platform/forms/MsgBoxStyle.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStatusBar>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

using mainwindowtest::MainWindowFixture;

namespace fs = std::filesystem;

namespace {

const std::u16string kStartPrompt = u"コマンドを選択してください。　 [+] を押すと 十字KEY "
                                    u"を表示します,「Ctrl + ｸﾘｯｸ」で描いた線の端点を入力できます";

// The rectangle of the pixels that differ from the view's corner pixel (its background).
QRect DrawnArea(const QImage& image) {
    const QRgb back = image.pixel(0, 0);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != back) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn;
}

// The whole drawing is in the view, and fitted: it fills the view in one direction.
void ExpectWholeDrawingFitted(QWidget& view, const char* when) {
    SCOPED_TRACE(when);
    const QImage image = view.grab().toImage();
    if (const char* out = std::getenv("VT_SCREENSHOT_DIR")) {
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/fit-%1.png").arg(when));
    }
    const QRect drawn = DrawnArea(image);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GT(drawn.left(), 0);
    EXPECT_GT(drawn.top(), 0);
    EXPECT_LT(drawn.right(), image.width() - 1);
    EXPECT_LT(drawn.bottom(), image.height() - 1);
    EXPECT_TRUE(drawn.width() >= image.width() * 9 / 10 ||
                drawn.height() >= image.height() * 9 / 10)
        << drawn.width() << "x" << drawn.height() << " of " << image.width() << "x"
        << image.height();
}

class MainWindowLifecycle : public MainWindowFixture {
protected:
    // The start-up as the program runs it, with a command line.
    frmMain* Start(const std::vector<std::u16string>& arguments) {
        m_window.reset(mdlMain::StartUp(Shipped(), arguments));
        return m_window.get();
    }
};

TEST_F(MainWindowLifecycle, StartsWithoutDrawingByAskingForAFileAndClosesCleanly) {
    RecordAllCommands();
    ASSERT_NE(Start({}), nullptr);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Tolvane"));
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{25});
    EXPECT_EQ(m_window->statusBar()->findChildren<QLabel*>().size(), 12);
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層Off"));
    EXPECT_EQ(mdlGeneral::PromptLine(), kStartPrompt);
    // The program folder was filled on this first start, the sample drawing included.
    EXPECT_TRUE(fs::exists(Folder() / "system.ini"));
    EXPECT_TRUE(fs::exists(mdlMain::SampleDrawingPath()));

    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(mdlCmdManager::State().CommandDepth, 0);
}

TEST_F(MainWindowLifecycle, StartsOnTheDrawingOfTheCommandLine) {
    RecordAllCommands();
    mdlMain::SeedProgramFolder(Shipped());
    const fs::path sample = mdlMain::SampleDrawingPath();
    const std::vector<std::u16string> arguments = {WidePath(sample.parent_path()) + u"/",
                                                   WidePath(sample.filename())};
    // The shipped master catalogue was copied beside the sample: no message at start-up.
    ASSERT_TRUE(fs::exists(sample.parent_path() / "RLMMst.DAT"));
    ASSERT_NE(Start(arguments), nullptr);
    EXPECT_TRUE(m_seam.Messages().empty());
    EXPECT_TRUE(m_rec->Started.empty());
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"SAMPLE");
    EXPECT_TRUE(m_window->windowTitle().contains(QStringLiteral("SAMPLE.QDX")));
    EXPECT_GT(m_window->View()->Velmora().GetElementCount(), 0);
    EXPECT_EQ(mdlGeneral::PromptLine(), kStartPrompt);

    // Untouched, it is bound as 開く binds a drawing: neither the first 開く nor the close asks
    // to save it, and its file stays as it was.
    const auto bytes = [&] {
        std::ifstream in(sample, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    mdlCmdManager::RegisterCommand(CommandId::FileOpenQDX, nullptr);
    m_seam.CancelFileDialog();
    m_window->MenuItem(QStringLiteral("mnuFileOpenQDX"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(m_seam.PendingAnswers(), 0u);
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(m_seam.Forms().empty());
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(mdlDevelopTools::g_bFileLocked);
}

TEST_F(MainWindowLifecycle, SecondInstanceIsRefusedBeforeAnyWindow) {
    // Another process holds the program's instance lock.
    const fs::path lock = Folder() / "Tolvane.lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    m_seam.AnswerMsgBox(forms::vbOK, u"このアプリケーションを複数起動することはできません");
    EXPECT_EQ(Start({}), nullptr);
    EXPECT_EQ(m_seam.Messages().size(), 1U);
    EXPECT_EQ(frmMain::Instance(), nullptr);
    ::close(fd);
}

TEST_F(MainWindowLifecycle, CloseIsRefusedWhilePrintingAndSavesANamedDrawingOnOk) {
    RecordAllCommands();
    frmMain& window = LoadedWindow();
    window.show();
    mdlGlobal::g_bPrinting = true;
    EXPECT_FALSE(window.close());
    mdlGlobal::g_bPrinting = false;

    mdlCmdManager::CancelAllCommands();
    mdlCmdManager::StartCommand(CommandId::GatherMsr, false);
    m_rec->Started.clear();
    m_rec->Cancelled.clear();
    mdlGlobal::g_sDrawingName = u"PLAN1";
    // OK, and the save does not happen (its Save dialog cancelled, the write failed): the
    // program stays open with the drawing.
    RecordSaves(false);
    AnswerSaveCheck(u"現在の図面「PLAN1」を保存します。よろしいですか？", true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_rec->Cancelled, std::vector<std::int16_t>{84});
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{88});

    m_rec->Started.clear();
    RecordSaves(true);
    AnswerSaveCheck(u"現在の図面「PLAN1」を保存します。よろしいですか？", true);
    EXPECT_TRUE(window.close());
    // The save, which writes the takeoff output after the drawing.
    EXPECT_EQ(m_rec->Started, std::vector<std::int16_t>{88});
}

TEST_F(MainWindowLifecycle, UnnamedDrawingWithElementsAsksBeforeClosing) {
    // No drawing on the command line: the start-up's file choice is cancelled.
    m_seam.CancelFileDialog();
    frmMain& window = LoadedWindow();
    window.show();
    window.View()->Velmora().Control().AddLine(0, 0, 100, 100);
    m_seam.AnswerMsgBox(forms::vbCancel);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    m_seam.AnswerMsgBox(forms::vbOK);
    EXPECT_TRUE(window.close());
}

// The top-level window of that objectName, shown or not; null when there is none.
QWidget* TopLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            return widget;
        }
    }
    return nullptr;
}

TEST_F(MainWindowLifecycle, LayerPopupAndCrossKeyWindowOpenFromTheMainWindow) {
    RecordAllCommands();
    ASSERT_NE(Start({}), nullptr);
    QWidget* popup = TopLevel(QStringLiteral("frmCmdLayerPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    m_window->PanelClick(3);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層On"));
    // The pop-up's own close box hides it and the panel says so.
    popup->close();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_window->PanelText(3), QStringLiteral("画層Off"));
    EXPECT_FALSE(mdlGlobal::g_bLayerPopupShown);

    m_window->ToolButton(QStringLiteral("cmdMoveKey"))->click();
    QWidget* crossKey = TopLevel(QStringLiteral("frmControler"));
    ASSERT_NE(crossKey, nullptr);
    EXPECT_TRUE(crossKey->isVisible());
    m_window->ToolButton(QStringLiteral("cmdMoveKey"))->click();
    EXPECT_FALSE(crossKey->isVisible());

    // The close lets the pop-up go.
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(TopLevel(QStringLiteral("frmCmdLayerPopup")), nullptr);
}

TEST_F(MainWindowLifecycle, OnlyTakeoffFilesWhoseDrawingIsGoneAreDeleted) {
    const fs::path folder = Folder() / "Drawings";
    fs::create_directories(folder);
    for (const char* name :
         {"A.QDX", "RLMDataA.dat", "RLMDataB.dat", "b.qdx", "RLMDataC.dat", "RLMMst.DAT",
          "RLMST.DAT", "x.DAT", "x.dat", "ZUMEN01.DAT", "RLMData.dat"}) {
        std::ofstream(folder / name) << "x";
    }
    const std::vector<fs::path> deleted = mdlMain::DeleteOrphanedTakeoffFiles(folder);
    EXPECT_EQ(deleted, std::vector<fs::path>{folder / "RLMDataC.dat"});
    for (const char* kept : {"RLMDataA.dat", "RLMDataB.dat", "RLMMst.DAT", "RLMST.DAT", "x.DAT",
                             "x.dat", "ZUMEN01.DAT", "RLMData.dat"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    EXPECT_TRUE(mdlMain::DeleteOrphanedTakeoffFiles(Folder() / "none").empty());
}

TEST_F(MainWindowLifecycle, SeedingNeverOverwritesTheUsersFiles) {
    std::ofstream(Folder() / "system.ini", std::ios::trunc) << "[AutoSave]\nSAVE=1\n";
    EXPECT_TRUE(mdlMain::SeedProgramFolder(Shipped()));
    std::ifstream in(Folder() / "system.ini");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[AutoSave]");
}

TEST_F(MainWindowLifecycle, TheSampleDrawingIsShownWholeAtStartAndAfterAResize) {
    RecordAllCommands();
    mdlMain::SeedProgramFolder(Shipped());
    const fs::path sample = mdlMain::SampleDrawingPath();
    ASSERT_NE(Start({WidePath(sample.parent_path()) + u"/", WidePath(sample.filename())}), nullptr);
    mdlCmdManager::RegisterCommand(CommandId::ZoomFit, nullptr);
    QApplication::processEvents();
    QWidget& view = m_window->View()->VelmoraWindow();
    ExpectWholeDrawingFitted(view, "at start");
    // Made smaller and taller than it was: 全表示 fits the drawing to the new shape.
    m_window->showNormal();
    m_window->resize(500, 700);
    QApplication::processEvents();
    mdlCmdManager::StartCommand(CommandId::ZoomFit, false);
    ExpectWholeDrawingFitted(view, "after a resize");
    m_window->resize(1200, 400);
    QApplication::processEvents();
    mdlCmdManager::StartCommand(CommandId::ZoomFit, false);
    ExpectWholeDrawingFitted(view, "after a resize to a wide window");

    // Zoomed in, then the saved drawing opened again: its first view is the whole drawing.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_window->View()->Velmora().GetViewArea(x1, y1, x2, y2);
    m_window->View()->VelmoraControl().SetViewArea(x1, y1, (x1 + x2) / 2, (y1 + y2) / 2);
    mdlCmdManager::RegisterCommand(CommandId::FileOpenQDX, nullptr);
    m_seam.AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click("cmdNo"); });
    m_seam.AnswerFileDialog({WidePath(sample)});
    m_window->MenuItem(QStringLiteral("mnuFileOpenQDX"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"SAMPLE");
    ExpectWholeDrawingFitted(view, "after reopening");
}

TEST_F(MainWindowLifecycle, RealPlansAreShownWholeInTheWindow) {
    const fs::path data = fs::path(VT_TESTDATA_DIR) / "dxf";
    const char* names[] = {"r13_cp932_header.dxf", "big_10k_lines.dxf", "arch_floorplan_r2004.dxf"};
    for (const char* name : names) {
        if (!fs::exists(data / name)) {
            GTEST_SKIP() << "test data not found: " << (data / name);
        }
    }
    RecordAllCommands();
    mdlMain::SeedProgramFolder(Shipped());
    const fs::path sample = mdlMain::SampleDrawingPath();
    ASSERT_NE(Start({WidePath(sample.parent_path()) + u"/", WidePath(sample.filename())}), nullptr);
    mdlCmdManager::RegisterCommand(CommandId::ZoomFit, nullptr);
    mdlCmdManager::RegisterCommand(CommandId::FileOpenNEW, nullptr);
    QApplication::processEvents();
    for (const char* name : names) {
        // Imported as base drawing through the new-drawing menu, as a user does.
        if (mdlGlobal::g_sDrawingName.empty()) {
            m_seam.AnswerMsgBox(forms::vbOK); // the unnamed import before it is not kept
        } else if (!drawingfile::NothingToSave(m_window->View()->VelmoraControl())) {
            m_seam.AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click("cmdNo"); });
        }
        m_seam.AnswerFileDialog({WidePath(data / name)});
        m_seam.AnswerForm("frmFileOpen", [](forms::FormDriver& d) {
            d.SetChecked("optSelect(0)", true);
            d.Click("cmdOk");
        });
        m_window->MenuItem(QStringLiteral("mnuFileOpenNew"))->trigger();
        QApplication::processEvents();
        ASSERT_GT(m_window->View()->Velmora().GetElementCount(), 0) << name;
        ExpectWholeDrawingFitted(m_window->View()->VelmoraWindow(), name);
        // Any window shape: 全表示 shows it whole again.
        for (const QSize size : {QSize(1000, 700), QSize(600, 900)}) {
            m_window->showNormal();
            m_window->resize(size);
            QApplication::processEvents();
            mdlCmdManager::StartCommand(CommandId::ZoomFit, false);
            const std::string when = std::string(name) + " " + std::to_string(size.width());
            ExpectWholeDrawingFitted(m_window->View()->VelmoraWindow(), when.c_str());
        }
    }
}

TEST_F(MainWindowLifecycle, WindowLooksRightOffscreen) {
    RecordAllCommands();
    mdlMain::SeedProgramFolder(Shipped());
    const fs::path sample = mdlMain::SampleDrawingPath();
    m_seam.AnswerMsgBox(forms::vbOK); // no master catalogue beside the sample yet
    ASSERT_NE(Start({WidePath(sample.parent_path()) + u"/", WidePath(sample.filename())}), nullptr);
    m_window->showNormal();
    m_window->resize(1280, 800);
    QApplication::processEvents();
    mdlCmdManager::RegisterCommand(CommandId::ZoomFit, nullptr);
    mdlCmdManager::StartCommand(CommandId::ZoomFit, false); // the whole drawing in view
    const QImage image = m_window->grab().toImage();
    EXPECT_EQ(image.width(), 1280);
    if (const char* out = std::getenv("VT_SCREENSHOT_DIR")) {
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/frmMain.png"));
    }
}

} // namespace
