// The main window parked over the takeoff list.
#include "list/mdlFormStateProc.h"

#include "framework/MainWindow.h"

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

} // namespace mdlFormStateProc
