// Screenshots of the whole screen for a person to look at, written into $VT_SCREENSHOT_DIR
// (skipped without it): the room data dialog with the input-method window open beside it, the
// print dialog with its options and its printer properties on the "Advanced" tab, and the
// open dialog. Meant for a virtual display
// under a window manager (QT_QPA_PLATFORM=xcb), where the windows carry their title bars.
#include "MainWindowFixture.h"

#include "document/ProgramFolder.h"

#include "framework/frmCADView.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/QtModalSeam.h"
#include "platform/forms/qt/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>

using mainwindowtest::MainWindowFixture;

namespace deskscreenshots {
namespace {

// Lets the window system map, decorate and paint what was just shown.
void Settle(int milliseconds = 800) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void Shoot(const char* name) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(dir) + QLatin1Char('/') +
                                           QString::fromLatin1(name)));
}

QWidget* ShownWindow(const char* className) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits(className)) {
            return window;
        }
    }
    return nullptr;
}

class DeskScreenshots : public MainWindowFixture {
protected:
    void SetUp() override {
        if (std::getenv("VT_SCREENSHOT_DIR") == nullptr) {
            GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
        }
        MainWindowFixture::SetUp();
        // Qt's dialogs in Japanese, as the program's start installs them.
        forms::InstallJapaneseQtTranslation(*QCoreApplication::instance());
        mdlMain::SeedProgramFolder(Shipped());
        const std::filesystem::path sample = mdlMain::SampleDrawingPath();
        m_window.reset(mdlMain::StartUp(
            Shipped(), {WidePath(sample.parent_path()) + u"/", WidePath(sample.filename())}));
        ASSERT_NE(m_window, nullptr);
        Settle();
    }
    void TearDown() override {
        // Skipped before the fixture was set up: nothing to take down (there may not even be
        // an application object yet, when this is the program's first test).
        if (IsSkipped()) {
            return;
        }
        if (m_window) {
            AnswerSaveCheck(u"現在の図面「SAMPLE」を保存します。よろしいですか？", false);
            m_window->close();
        }
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        MainWindowFixture::TearDown();
    }
};

TEST_F(DeskScreenshots, RoomDialogWithTheInputMethodWindow) {
    m_seam.AnswerForm("frmCmdMaster", [](forms::FormDriver& d) { d.Click("cmdClose"); });
    m_window->ToolButton(QStringLiteral("cmdRoomDataIn"))->click();
    Settle();
    forms::Form* tool = nullptr;
    for (forms::Form* form : forms::Form::AllForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet") && form->isVisible()) {
            tool = form;
        }
    }
    ASSERT_NE(tool, nullptr);
    tool->findChild<QAbstractButton*>(QStringLiteral("optKukei"))->click();
    m_seam.AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
        Settle();
        Shoot("room-dialog-with-tool-window.png");
        d.Click("cmdCancel");
    });
    CVelmoraCtrl& control = m_window->View()->VelmoraControl();
    emit control.OnButtonDown(1, 5000, 5000, 0);
    emit control.OnButtonDown(1, 11000, 10000, 0);
    Settle(300);
}

TEST_F(DeskScreenshots, PrintDialogsAdvancedTab) {
    // The print dialog, then its printer properties on the "Advanced" tab; both are closed
    // again once shot, which cancels the print.
    QTimer::singleShot(1000, [] {
        QWidget* print = ShownWindow("QPrintDialog");
        ASSERT_NE(print, nullptr);
        // The options shown, on their second tab (duplex printing).
        for (QAbstractButton* button : print->findChildren<QAbstractButton*>()) {
            if (button->text().contains(QStringLiteral(">>"))) {
                button->click();
            }
        }
        for (QTabWidget* tabs : print->findChildren<QTabWidget*>()) {
            tabs->setCurrentIndex(tabs->count() - 1);
        }
        Settle(500);
        Shoot("print-dialog.png");
        QTimer::singleShot(1000, [print] {
            QWidget* properties = ShownWindow("QPrintPropertiesDialog");
            if (properties != nullptr) {
                QTabWidget* tabs = properties->findChild<QTabWidget*>();
                if (tabs != nullptr) {
                    tabs->setCurrentIndex(tabs->count() - 1);
                }
                Settle(500);
                Shoot("print-properties-advanced.png");
                properties->close();
            }
            QTimer::singleShot(300, [print] { print->close(); });
        });
        print->findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
    });
    m_window->MenuItem(QStringLiteral("mnuFilePrint"))->trigger();
    Settle(300);
}

TEST_F(DeskScreenshots, OpenDialog) {
    // The real file dialog in place of the tests' scripted answers.
    forms::QtModalSeam real;
    forms::ModalSeamGuard guard(real);
    // The save question of the drawing shown comes first: not saved.
    QTimer::singleShot(1000, [] {
        for (forms::Form* form : forms::Form::AllForms()) {
            if (form->objectName() == QStringLiteral("frmSaveCheck") && form->isVisible()) {
                form->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->click();
            }
        }
        QTimer::singleShot(1500, [] {
            QWidget* dialog = ShownWindow("QFileDialog");
            ASSERT_NE(dialog, nullptr);
            Shoot("open-dialog.png");
            dialog->close();
        });
    });
    m_window->MenuItem(QStringLiteral("mnuFileOpenQDX"))->trigger();
    Settle(300);
}

// The start without a drawing: its file dialog over the main window, with the program's own
// drawings among its kinds.
class DeskScreenshotsStart : public MainWindowFixture {
protected:
    void SetUp() override {
        if (std::getenv("VT_SCREENSHOT_DIR") == nullptr) {
            GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
        }
        MainWindowFixture::SetUp();
        forms::InstallJapaneseQtTranslation(*QCoreApplication::instance());
    }
    void TearDown() override {
        if (IsSkipped()) {
            return; // skipped before the fixture was set up
        }
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        MainWindowFixture::TearDown();
    }
};

TEST_F(DeskScreenshotsStart, TheStartsOpenDialogOverTheMainWindow) {
    forms::QtModalSeam real;
    forms::ModalSeamGuard guard(real);
    QTimer::singleShot(1500, [] {
        QWidget* dialog = ShownWindow("QFileDialog");
        ASSERT_NE(dialog, nullptr);
        Shoot("start-open-dialog.png");
        dialog->close();
    });
    m_window.reset(mdlMain::StartUp(Shipped(), {}));
    ASSERT_NE(m_window, nullptr);
    Settle(300);
    m_window->close();
    m_window.reset();
}

} // namespace
} // namespace deskscreenshots
