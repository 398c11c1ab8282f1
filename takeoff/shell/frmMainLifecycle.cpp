// The main window's load, close request, unload and resize.
#include "shell/frmMain.h"

#include "platform/forms/qt/FormTimer.h"

#include "document/VelmoraDocumentControl.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "files/DialogStartFolder.h"
#include "files/DrawingFileBinding.h"
#include "files/clsCmdFileOpenNEW.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "shell/mdlMain.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/VelmoraWidget.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/text/Cp932.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace {

// Runs one statement of a lifecycle handler: a failing statement is skipped, the handler
// goes on.
// How long the start waits for the window manager to show and activate the main window.
constexpr int kStartShowWaitMs = 2000;

template <typename F> void Step(F&& statement) {
    try {
        statement();
    } catch (...) {
    }
}

} // namespace

void frmMain::MDIForm_Load() {
    CVelmoraCtrl& control = m_view->VelmoraControl();
    Step([&] {
        mdlCmdManager::SetViewForm(m_view);
        m_view->SystemIniPath = WidePath(ProgramFile(u"system.ini"));
        m_view->show();
    });
    Step([&] { mdlCommon::LoadDrawingDefaults(m_view->Document()); });
    Step([&] {
        control.SetDrawArea(0.0, 0.0, 400.0, 280.0, 1.0);
        control.SetViewArea(0.0, 0.0, 400.0, 280.0);
        control.SetAutoSnap(automation::False);
        control.SetSelectAreaSize(12);
        control.SetRubberWidth(3);
    });
    Step([&] {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        control.GetViewArea(x1, y1, x2, y2);
        control.SetViewArea(0.0, 0.0, x2 - x1, y2 - y1);
    });
    Step([&] { m_view->FocusControl(); });
    Step([] { mdlDevelopTools::CreateLayerTable(); });
    Step([&] {
        mdlCommon::StartupHost host;
        host.Arguments = Arguments;
        host.SetCaption = [this](const std::u16string& caption) {
            setWindowTitle(QString::fromStdU16String(caption));
        };
        host.SetRotationMenus = [this](bool rotated) {
            MenuItem(QStringLiteral("mnuDrawRotate"))->setEnabled(!rotated);
            MenuItem(QStringLiteral("mnuDrawRotateReset"))->setEnabled(rotated);
        };
        mdlCommon::SetStartupHost(std::move(host));
    });
    bool opened = false;
    Step([&] { opened = mdlCommon::OpenCommandLineDrawing(); });
    if (opened) {
        // The next start without a command line opens its file dialog there.
        Step([] { drawingfile::RememberDataFolder(mdlGlobal::g_sDataFolder); });
    } else {
        Step([&] { mdlCommon::LoadDrawingDefaults(m_view->Document()); });
        // The file dialog of the start asks over the main window, never alone on an empty
        // screen.
        Step([&] { ShowBeforeTheStartDialog(); });
        Step([] { mdlCmdManager::StartCommand(CommandId::FileOpen, false); });
    }
    Step([] {
        mdlDevelopTools::FindRoomNo(0);
        mdlDevelopTools::UpdateMaxRoomRecordNo();
    });
    if (opened) {
        // As after 開く: what the start-up itself wrote into the drawing is no reason to ask
        // for a save.
        Step([&] {
            drawingfile::MarkSaved();
            drawingfile::RememberOpenedDrawing(m_view->VelmoraControl());
        });
    }
    if (mdlGlobal::g_bNeedScaleCorrection) {
        Step([] { mdlCmdManager::StartCommand(CommandId::BaseDataSet, false); });
        Step([] { mdlCmdManager::StartCommand(CommandId::ScaleCom, false); });
    }
    Step([] { mdlCommon::LoadPartMarkFiles(); });
    Step([] {
        std::int16_t mode = mdlCommon::GetDrawingMode();
        mdlCommon::LayoutToolButtons(mode);
    });
    mdlCmdManager::State().OrthoMode = 0;
    Step([] {
        if (Windows().RefreshLayerPopup) {
            Windows().RefreshLayerPopup();
        }
        if (Windows().ShowLayerPopup) {
            Windows().ShowLayerPopup(true);
            Windows().ShowLayerPopup(false);
        }
    });
    mdlGlobal::g_bLayerPopupShown = false;
    SetPanelText(3, QStringLiteral("画層Off"));
    Step([&] { ResetAutoSaveInfo(); });
}

bool frmMain::QueryUnload(int /*unloadMode*/) {
    if (!mdlCommon::IsNotPrinting()) {
        return true;
    }
    // A close that comes while an automatic save works (its progress lets window messages
    // run) waits for the save and is carried out when it ends.
    if (m_autoSaving) {
        m_closeAfterSave = true;
        return true;
    }
    if (!mdlCommon::ConfirmCloseUnnamedDrawing()) {
        return true;
    }
    const std::int32_t interval = m_lAutoSaveInterval;
    m_lAutoSaveInterval = 0;
    // The question comes before the running command is cancelled: ｷｬﾝｾﾙ goes back to the
    // drawing as it was.
    drawingfile::SaveAnswer answer = drawingfile::SaveAnswer::DontSave;
    Step([&] { answer = drawingfile::AskSaveOfCurrentDrawing(); });
    if (answer == drawingfile::SaveAnswer::Cancel) {
        m_lAutoSaveInterval = interval;
        return true;
    }
    Step([] { mdlCmdManager::CancelAllCommands(); });
    if (answer == drawingfile::SaveAnswer::Save) {
        // The save writes the takeoff output after the drawing. When it did not happen (its
        // Save dialog cancelled, the write failed) the program stays open with the drawing.
        bool saved = false;
        Step([&] { saved = drawingfile::SaveCurrentDrawing(false); });
        if (!saved) {
            m_lAutoSaveInterval = interval;
            return true;
        }
    }
    Step([] {
        if (mdlDevelopTools::g_bFileLocked) {
            mdlDevelopTools::UnlockDrawingFile();
        }
    });
    Step([] {
        if (Windows().ReleaseLayerPopup) {
            Windows().ReleaseLayerPopup();
        }
    });
    m_lAutoSaveInterval = interval;
    mdlGlobal::g_dtLastAutoSave = Now();
    Step([&] {
        if (ToolBoxChecked() && Windows().ShowToolBox) {
            Windows().ShowToolBox(false);
        }
        if (Windows().ReleaseToolBox) {
            Windows().ReleaseToolBox();
        }
    });
    Step([] {
        mdlMain::DeleteOrphanedTakeoffFiles(cp932::Utf8FromWide(mdlGlobal::g_sDrawingFolder));
    });
    return false;
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    if (QueryUnload(forms::vbFormControlMenu)) {
        event->ignore();
        return;
    }
    m_closing = true;
    m_timer1->SetEnabled(false);
    m_tmAutoBackup->SetEnabled(false);
    // Unload: every loaded form of the program goes with the main window.
    for (forms::Form* form : forms::LoadedForms()) {
        Step([form] { form->Unload(); });
    }
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The view form takes its new size from the window's layout first.
    if (QWidget* client = centralWidget(); client != nullptr && client->layout() != nullptr) {
        client->layout()->activate();
    }
    MDIForm_Resize();
}

void frmMain::MDIForm_Resize() {
    if (m_view == nullptr) {
        return;
    }
    // The view form fills the client area below the tool bar (its layout places it); inside
    // it the prompt line and the drawing control take its width, the control the height
    // below its top less 50 twips.
    const int width = std::max(0, m_view->width());
    const int height = m_view->height();
    Step([&] {
        QLabel* label = m_view->lblMessage;
        label->resize(std::max(0, width - label->x()), label->height());
        QWidget& window = m_view->VelmoraWindow();
        window.resize(std::max(0, width - window.x()),
                      std::max(0, height - window.y() - forms::PixelsFromTwips(50)));
    });
    Step([] {
        std::int16_t mode = mdlCommon::GetDrawingMode();
        mdlCommon::LayoutToolButtons(mode);
    });
    // A resize keeps the scale of the view; while the window is still taking its place on the
    // screen the drawing opened at start-up is fitted to each new size instead.
    if (m_fitWhileSettling && m_view->VelmoraWindow().isVisible()) {
        Step([this] { SettlingFit(); });
    }
}

void frmMain::SettlingFit() {
    // The view is part of what a save writes: a drawing untouched before the fit stays one
    // that has nothing to save.
    CVelmoraCtrl& control = m_view->VelmoraControl();
    const bool untouched =
        !mdlGlobal::g_sDrawingName.empty() && drawingfile::NothingToSave(control);
    m_view->Velmora().ZoomFit();
    // A plan imported at the start with elements far outside the rest keeps the view of its
    // bulk that the import gave it.
    if (clsCmdFileOpenNEW::LastImportShowsPlanBulk()) {
        clsCmdFileOpenNEW::FitViewToPlanBulk(control, m_view->Velmora());
    }
    if (untouched) {
        drawingfile::RememberOpenedDrawing(control);
    }
}

void frmMain::ShowBeforeTheStartDialog() {
    std::int16_t mode = mdlCommon::GetDrawingMode();
    mdlCommon::LayoutToolButtons(mode);
    showMaximized();
    activateWindow();
    // Shown, drawn and active before the dialog: the dialog takes the active window as its
    // parent. A window manager answers the show and the activation in its own time.
    QDeadlineTimer deadline(kStartShowWaitMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QWindow* handle = windowHandle();
        if ((handle != nullptr && handle->isExposed() && isActiveWindow()) ||
            deadline.hasExpired()) {
            break;
        }
        QThread::msleep(5);
    }
}

void frmMain::FitWhileSettling() {
    if (m_view == nullptr) {
        return;
    }
    if (!m_fitWhileSettling) {
        m_view->VelmoraWindow().installEventFilter(this);
    }
    m_fitWhileSettling = true;
    Step([this] { SettlingFit(); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (m_view != nullptr && watched == &m_view->VelmoraWindow()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            m_fitWhileSettling = false;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
