// The main window parked over the takeoff list, and the watcher on each list window.
#include "list/mdlFormStateProc.h"

#include "framework/MainWindow.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>

namespace mdlFormStateProc {
namespace {

struct Parked {
    bool m_bSaved = false;
    Qt::WindowStates m_State;
    QRect m_Rect;
};

Parked& Saved() {
    static Parked parked;
    return parked;
}

// Sees the list window's events before the window does. A move, an activation or a change of
// its place among the windows while the main window is parked brings every minimised window
// of the list's name back to normal; their state change gives the main window its place back.
class ListWindowWatcher : public QObject {
public:
    explicit ListWindowWatcher(QWidget& list) : QObject(&list), m_name(list.objectName()) {
        setObjectName(QStringLiteral("ListWindowWatcher"));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::WindowActivate:
        case QEvent::ZOrderChange:
            if (Saved().m_bSaved) {
                RestoreMinimisedLists();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void RestoreMinimisedLists() const {
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName().compare(m_name, Qt::CaseInsensitive) == 0 &&
                form->isMinimized()) {
                form->setWindowState(Qt::WindowNoState);
            }
        }
    }

    QString m_name;
};

ListWindowWatcher* WatcherOf(const QWidget& list) {
    return list.findChild<ListWindowWatcher*>(QStringLiteral("ListWindowWatcher"),
                                              Qt::FindDirectChildrenOnly);
}

} // namespace

void ParkMainWindow(QWidget& list, int mode) {
    Parked& saved = Saved();
    if (mode == 0) {
        saved = Parked{};
        return;
    }
    MainWindow* main = MainWindow::Instance();
    QWidget* window = main != nullptr ? main->Window() : nullptr;
    if (window == nullptr) {
        return;
    }
    if (mode == 1) {
        if (!saved.m_bSaved) {
            saved.m_State = window->windowState();
            saved.m_Rect = window->geometry();
            saved.m_bSaved = true;
        }
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(list.geometry());
    } else if (mode == 2 && saved.m_bSaved) {
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(saved.m_Rect);
        window->setWindowState(saved.m_State);
        saved = Parked{};
    }
}

bool IsMainParked() {
    return Saved().m_bSaved;
}

void HookListWindow(QWidget& list) {
    if (WatcherOf(list) == nullptr) {
        list.installEventFilter(new ListWindowWatcher(list));
    }
}

void UnhookListWindow(QWidget& list) {
    if (ListWindowWatcher* watcher = WatcherOf(list)) {
        list.removeEventFilter(watcher);
        delete watcher;
    }
}

bool IsListWindowHooked(const QWidget& list) {
    return WatcherOf(list) != nullptr;
}

} // namespace mdlFormStateProc
