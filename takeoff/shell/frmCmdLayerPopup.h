// The layer pop-up: a small always-on-top tool window with one check box per takeoff layer set
// (1 to 30). A box shows whether the set's area layer is visible; clicking it shows or hides
// the set's area, length and count layers together. One instance lives as long as the program;
// the user's close box only hides it.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QShowEvent;
class QPushButton;
class VelmoraAccess;

class frmCmdLayerPopup : public forms::Form {
public:
    static constexpr int kSetCount = 30;

    explicit frmCmdLayerPopup(QWidget* parent = nullptr);

    // Ticks every box whose set's area layer is visible on the view's control, clears the
    // others; the drawing is not changed.
    void SetLayerVisibleState();

    // The handlers of the box array and of the two buttons (0 "全選択", 1 "全解除").
    void chkView_Click(int index);
    void Command1_Click(int index);

    QCheckBox* chkView(int index) { return m_chkView[static_cast<std::size_t>(index)]; }
    QPushButton* Command1(int index) { return m_command1[static_cast<std::size_t>(index)]; }

    // False: a close hides the window instead; the main window sets it before the final unload.
    bool g_bDestroy = false;
    // Shows a text in the main window's layer panel (panel 3); set by the main window.
    std::function<void(const std::u16string& text)> SetLayerPanelText;

protected:
    void OnLoad() override;
    // A window shown again after a command changed the layers (the takeoff list hides it
    // while it runs) shows the layers as they are now.
    void showEvent(QShowEvent* event) override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // The view form's control, as the commands are given it; null without a view.
    static VelmoraAccess* ViewControl();
    // Shows or hides the three layers of set `index` + 1 on the view's control.
    static void SetSetVisible(VelmoraAccess& control, int index, bool visible);

    std::array<QCheckBox*, kSetCount> m_chkView{};
    std::array<QPushButton*, 2> m_command1{};
};
