// The displacement dialog "柱型移動" of the move of column shapes: X and Y offsets. 確定 is
// enabled exactly while both boxes hold numbers; Enter in the X box goes on to the Y box;
// 取消 and the close box leave m_nExitCode 0.
#pragma once

#include "drafting/BlDialog.h"

#include <cstdint>

class QPushButton;

class frmBlMovePiller : public BlDialog {
public:
    explicit frmBlMovePiller(QWidget* parent = nullptr);

    // 1 after 確定, 0 otherwise.
    std::int16_t m_nExitCode = 0;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;

    void cmdOK_Click();
    // Runs on every change of a box.
    void CheckInput();

    BlTextBox* txtXOffset = nullptr;
    BlTextBox* txtYOffset = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
};
