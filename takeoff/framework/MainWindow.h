// What the commands and routines below the shell ask of the main window, which sits on top of
// them all: its menus, tool buttons and status-bar switches, its messages, the one common
// dialog and the clock of the auto-save. frmMain is the one implementation; Instance() is
// null while there is no main window (a command run by a test), and callers then do without.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>

class QAction;
class QString;
class QWidget;

namespace forms {
class CommonDialog;
} // namespace forms

class MainWindow {
public:
    MainWindow();
    virtual ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The one main window while it exists.
    static MainWindow* Instance();

    // The clock the auto-save counts with; tests install a fake one (empty: the real time).
    using Clock = std::function<QDateTime()>;
    static void SetClock(Clock clock);
    static QDateTime Now();

    // The window's one common dialog control, shared by every file dialog of the program; its
    // properties keep their last values from one use to the next. It outlives the window, so
    // commands run without a main window (tests) use the same one.
    static forms::CommonDialog& dlgCommonDialog();

    // The window itself, as the owner of the questions it asks.
    virtual QWidget* Window() = 0;
    virtual bool SendMessage(std::int16_t nMsg) = 0;
    // A menu item by the control's name; null when there is none.
    virtual QAction* MenuItem(const QString& name) const = 0;
    // The tool buttons of a drawing mode (0 plan, else elevation) shown, the mode caption set
    // and the buttons laid out.
    virtual void ShowToolButtonsForMode(std::int16_t mode) = 0;
    virtual void PanelReset() = 0;
    virtual bool IsHatchVisible() const = 0;
};
