// The takeoff list command: the room pick, the list loop, the dispatch of the exit codes and
// the event routing to a running measuring mode.
#include "list/clsCmdGatherViewEx.h"

#include "list/ListRoomPick.h"

#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonLookups.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace T = TakeoffSlotLayout;

namespace {

// Keeps a top-level window's frame in `frame` until the window manager has framed it: the
// frame's margins are known only once it is shown, so the inside is fitted again then. A move
// or resize by the user afterwards is left alone.
class FramePlacer final : public QObject {
public:
    FramePlacer(QWidget& window, const QRect& frame) : QObject(&window), m_frame(frame) {}

    void Fit(QWidget& window) {
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        const QSize margins(outer.width() - inner.width(), outer.height() - inner.height());
        const QSize size(std::max(1, m_frame.width() - margins.width()),
                         std::max(1, m_frame.height() - margins.height()));
        if (inner.size() != size) {
            window.resize(size);
        }
        if (window.pos() != m_frame.topLeft()) {
            window.move(m_frame.topLeft());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr && m_fits > 0 &&
            (event->type() == QEvent::Show || event->type() == QEvent::Move ||
             event->type() == QEvent::Resize) &&
            window->isVisible()) {
            if (window->frameGeometry() == m_frame) {
                // In place and framed: the window is the user's from here on.
                if (window->frameGeometry() != window->geometry()) {
                    m_fits = 0;
                }
            } else {
                --m_fits;
                Fit(*window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect m_frame;
    int m_fits = 8; // a window manager that keeps other ideas is not fought for ever
};

void PlaceFrameOnScreen(QWidget& window, const QRect& frame) {
    auto* placer = new FramePlacer(window, frame);
    window.installEventFilter(placer);
    placer->Fit(window);
}

constexpr char16_t RoomPrompt[] = u"拾いを一覧表示する部屋を選択して下さい。";
constexpr char16_t ListPrompt[] =
    u"「図面確認」で行選択された部位をハイライト表示します。　「閉じる」・・・終了";

// The codes whose mode unticks the rows when it ends (unless by F8), and those after which
// the formula lengths are checked.
bool UnticksAfter(std::int16_t code) {
    return code == 1 || code == 5 || code == 6 || code == 7 || code == 12;
}
bool ChecksLengthAfter(std::int16_t code) {
    return code == 5 || code == 6 || code == 7 || code == 12;
}
bool IsF8(std::int16_t evtId, const std::u16string& str) {
    return evtId == CommandEventId::Text && str == std::u16string(1, char16_t(119));
}

// The layer pop-up of the main window while it is open; it stands aside while the list shows.
forms::Form* OpenLayerPopup() {
    if (!mdlGlobal::g_bLayerPopupShown) {
        return nullptr;
    }
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdLayerPopup") && form->isVisible()) {
            return form;
        }
    }
    return nullptr;
}

} // namespace

clsCmdGatherViewEx::clsCmdGatherViewEx() = default;

clsCmdGatherViewEx::~clsCmdGatherViewEx() {
    // A mode cut short (all commands cancelled) puts its own state back as it goes.
    m_Mode.reset();
    if (m_frmGatherView) {
        m_frmGatherView->Unload();
    }
    mdlGlobal::g_bListWindowWaiting = false;
}

bool clsCmdGatherViewEx::Execute(frmCADView*& /*Form*/) {
    m_nMode = 0;
    mdlGeneral::SetPromptText(RoomPrompt);
    return false;
}

bool clsCmdGatherViewEx::Finish() {
    m_Mode.reset();
    if (m_frmGatherView) {
        m_frmGatherView->Unload();
        m_frmGatherView.reset();
    }
    if (DocumentControl* doc = CurrentDocument()) {
        doc->ClearSelect();
    }
    return true;
}

bool clsCmdGatherViewEx::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                     double& Value, std::int16_t& Button, double& X, double& Y) {
    if (m_nMode == 0) {
        if (EvtId == CommandEventId::Cancel) {
            return Finish();
        }
        if (EvtId == CommandEventId::Point) {
            return PickRoom(Form, X, Y) ? Finish() : false;
        }
        return false;
    }
    if (!m_Mode) {
        // The list is shown (-1): nothing reaches the drawing meanwhile.
        return false;
    }
    const std::int16_t code = m_nMode;
    if (!m_Mode->Eventaction(*this, Form, EvtId, Str, Value, Button, X, Y)) {
        return false;
    }
    m_Mode.reset();
    if (mdlCmdManager::State().ForcedCancel) {
        return Finish();
    }
    if (UnticksAfter(code) && !IsF8(EvtId, Str) && m_frmGatherView) {
        m_frmGatherView->ClearCheck();
    }
    return ShowList(Form, ChecksLengthAfter(code)) ? Finish() : false;
}

bool clsCmdGatherViewEx::PickRoom(frmCADView*& Form, double X, double Y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    const std::int32_t room = listpick::PickListRoom(*doc, X, Y);
    if (room <= 0) {
        return false;
    }
    m_nRoomElm = mdlCommon::RoomRecordElement(room);
    doc->ClearSelect();
    mdlGeneral::SetPromptText(ListPrompt);
    m_frmGatherView = std::make_unique<frmCmdGatherViewEx>();
    m_frmGatherView->Load();
    // The list fills the screen but for a strip at the bottom for the drawing's prompt line.
    // The frame, title bar included, goes there: a window manager adds the title bar above
    // the inside, so the inside alone placed at the top would put the title bar off the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        PlaceFrameOnScreen(*m_frmGatherView,
                           QRect(area.left(), area.top(), area.width(),
                                 std::max(0, area.height() - 500 / 15)));
    }
    forms::SetMousePointer(0);
    return ShowList(Form, false);
}

bool clsCmdGatherViewEx::ShowList(frmCADView*& Form, bool bCheckLength) {
    m_pView = Form;
    forms::SetMousePointer(0);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    m_nMode = -1;
    frmCmdGatherViewEx& list = *m_frmGatherView;
    for (;;) {
        list.SetGatherData(m_nRoomElm, false);
        mdlGlobal::g_bListWindowWaiting = true;
        forms::Form* popup = OpenLayerPopup();
        if (popup != nullptr) {
            popup->Hide();
        }
        if (bCheckLength) {
            list.CheckFormulaStringCount();
        }
        list.ShowModal();
        if (popup != nullptr) {
            popup->ShowModeless();
            popup->raise();
        }
        mdlGlobal::g_bListWindowWaiting = false;
        const std::int16_t code = list.m_nExitCode;
        switch (code) {
        case GatherExit::Close:
            return true;
        case GatherExit::Clear:
            ClearRows();
            list.ClearCheck();
            continue;
        case GatherExit::Delete:
            DeleteRows();
            list.ClearCheck();
            continue;
        case GatherExit::ChangeFinish:
            ChangeRowFinish();
            list.ClearCheck();
            continue;
        case GatherExit::Copy:
            CopyRows();
            continue;
        default:
            break;
        }
        if (code < GatherExit::GatherSet || code > GatherExit::ItemCopy) {
            // No button sets another code; such a code ends the loop, the command stays.
            m_nMode = -1;
            return false;
        }
        m_Mode = ListMeasureModes::Create(code);
        if (!m_Mode) {
            continue;
        }
        std::int16_t evtId = ListModeFirstEvent;
        std::u16string str;
        double value = 0.0;
        std::int16_t button = 0;
        double x = 0.0;
        double y = 0.0;
        if (m_Mode->Eventaction(*this, Form, evtId, str, value, button, x, y)) {
            m_Mode.reset();
            continue;
        }
        m_nMode = code;
        return false;
    }
}
