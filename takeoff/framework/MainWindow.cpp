/*
 * Holds the current main window, the replaceable clock and the common dialog in function-local
 * statics, which are built at first use and so can be called before a window exists.
 */
#include "framework/MainWindow.h"

#include "platform/forms/qt/CommonDialog.h"

namespace {

MainWindow*& InstanceRef() {
    static MainWindow* instance = nullptr;
    return instance;
}

MainWindow::Clock& ClockRef() {
    static MainWindow::Clock clock;
    return clock;
}

} // namespace

MainWindow::MainWindow() {
    InstanceRef() = this;
}

MainWindow::~MainWindow() {
    // With A constructed before B, destroying A leaves B registered.
    if (InstanceRef() == this) {
        InstanceRef() = nullptr;
    }
}

MainWindow* MainWindow::Instance() {
    return InstanceRef();
}

void MainWindow::SetClock(Clock clock) {
    ClockRef() = std::move(clock);
}

QDateTime MainWindow::Now() {
    return ClockRef() ? ClockRef()() : QDateTime::currentDateTime();
}

forms::CommonDialog& MainWindow::dlgCommonDialog() {
    static forms::CommonDialog dialog;
    return dialog;
}
