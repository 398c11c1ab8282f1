// The main window: the menu bar and the tool bar that start the program's commands, the
// status bar whose panels switch hatches, the layer pop-up and six drawing layers, the
// periodic backup and auto-save timers, and the window's lifecycle (load, close request,
// unload, resize). It hosts the one view form with the drawing control. Windows that other
// parts of the program own (layer pop-up, cross-key window, tool box, dialogs) are reached
// through the hooks of frmMain::Peers, which the start-up wires.
#pragma once

#include "framework/MainWindow.h"


#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class frmCADView;

namespace forms {
class CommonDialog;
class FormTimer;
} // namespace forms

class frmMain : public QMainWindow, public MainWindow {
    Q_OBJECT

public:
    // Windows and dialogs of other parts of the program; an empty hook does nothing.
    struct Peers {
        // Layer pop-up: refresh its check boxes, show it topmost (true) or hide it (false),
        // and let it go at close.
        std::function<void()> RefreshLayerPopup;
        std::function<void(bool show)> ShowLayerPopup;
        std::function<void()> ReleaseLayerPopup;
        // Cross-key window: shown (true) or unloaded (false).
        std::function<void(bool show)> ShowCrossKey;
        // Auxiliary-line tool box: shown (true) or hidden (false); released at close.
        std::function<void(bool show)> ShowToolBox;
        std::function<void()> ReleaseToolBox;
        // The environment dialog with bSystemMode False, and the snap settings dialog.
        std::function<void()> ShowEnvironmentDialog;
        std::function<void()> ShowSnapSettingDialog;
        // The point-input test of the developer tools.
        std::function<void()> RunPointInputTest;
    };
    static Peers& Windows();

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window while it exists (the clock and the common dialog: MainWindow).
    static frmMain* Instance();

    frmCADView* View() { return m_view; }
    QWidget* Window() override { return this; }

    // ---- Lifecycle ----
    void MDIForm_Load();
    // Shows the window maximised and waits (a little) until it is drawn and active: the start
    // without a drawing asks for one over it.
    void ShowBeforeTheStartDialog();
    // Fits the drawing in the view now and again at every size the window takes while it
    // settles on the screen, until the user first acts (a command, a click, the wheel, a key).
    void FitWhileSettling();
    // The close request; true keeps the window (Cancel).
    bool QueryUnload(int unloadMode);
    void MDIForm_Resize();

    // The program's arguments as given (data folder, drawing file name); the load opens that
    // drawing.
    std::vector<std::u16string> Arguments;

    // ---- Members that commands call ----
    bool SendMessage(std::int16_t nMsg) override;
    void FocusDrawingView();
    std::int16_t m_nMessage = 0;
    std::int32_t m_lAutoSaveInterval = 0;

    // ---- Menus and tool buttons (by the control's name) ----
    QAction* MenuItem(const QString& name) const override;
    QMenu* Menu(const QString& name) const;
    QPushButton* ToolButton(const QString& name) const;
    // Left edge and width in twips, as the layout placed them.
    int ButtonLeft(const QString& name) const;
    int ButtonWidth(const QString& name) const;
    void SetButtonGeometry(const QString& name, int left, int width);
    // Every menu item and tool button name in the order of the form.
    std::vector<QString> MenuItemNames() const;
    std::vector<QString> ToolButtonNames() const;
    // The tool buttons of a drawing mode (0 plan, else elevation) shown, the mode caption set
    // and the buttons laid out.
    void ShowToolButtonsForMode(std::int16_t mode) override;
    bool ToolBoxChecked() const;
    void SetToolBoxChecked(bool checked);

    // ---- Status bar ----
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    QLabel* Panel(int index) const;
    void PanelClick(int index);
    void PanelReset() override;
    bool IsHatchVisible() const override;
    bool IsRoomLineVisible() const;
    bool IsBaseLineVisible() const;
    bool IsOffsetLineVisible() const;
    bool IsSupLineVisible() const;
    bool IsSktLineVisible() const;
    bool IsRoomNameVisible() const;

    // ---- Timers ----
    void ResetAutoSaveInfo();
    void Timer1_Timer();
    void tmAutoBackup_Timer();
    // The automatic save's own work, once its turn has come: the drawing written to its file
    // as the save writes it (the lock check, the backup copy, the catalogue stored), then its
    // takeoff output file by the automatic takeoff, which asks nothing. Nothing here asks the
    // user anything. False, with `why`, when the drawing was not written (another turn retries).
    static bool SaveAutomatically(frmCADView& view, std::u16string& why);
    forms::FormTimer& Timer1() { return *m_timer1; }
    forms::FormTimer& tmAutoBackup() { return *m_tmAutoBackup; }
    double BackupCounter() const { return m_backupCounter; }
    bool AutoSaveRunning() const { return m_autoSaving; }
    // The periodic backup file of the current drawing in the program's BackUp folder.
    static std::u16string BackupFileName();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry;
    void BuildMenus();
    void BuildToolButtons();
    void BuildStatusBar();
    void Run(const Entry& entry);
    void OpenFromFile();
    void OpenBlankDrawing();
    void ToggleToolBox();
    void ToggleCrossKey();
    void ShowEnvironmentDialog();
    void ApplySettingsPlan(std::int16_t mode, bool legendEnabled);
    bool PanelOn(int index) const;
    void SwitchLayerPanel(int index, const std::u16string& layer);
    void ShowTimePanels();

    frmCADView* m_view = nullptr;
    QWidget* m_picture1 = nullptr;
    std::map<QString, QAction*> m_items;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QPushButton*> m_buttons;
    std::map<QString, std::pair<int, int>> m_geometry; // left, width in twips
    std::vector<QString> m_itemOrder;
    std::vector<QString> m_buttonOrder;
    std::vector<QLabel*> m_panels; // index 1 to 12; 0 unused
    std::unique_ptr<forms::FormTimer> m_timer1;
    std::unique_ptr<forms::FormTimer> m_tmAutoBackup;
    double m_backupCounter = 0.0;
    bool m_autoSaving = false;
    bool m_closeAfterSave = false;
    bool m_closing = false;
    // A fit of the settling window to its size.
    void SettlingFit();
    bool m_fitWhileSettling = false;
};

namespace mdlCommon {
// Places the main window's tool buttons side by side for the drawing mode (0 plan, else
// elevation); nothing while there is no main window.
void LayoutToolButtons(std::int16_t& mode);
} // namespace mdlCommon
