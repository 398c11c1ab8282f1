// The column size dialog "柱型の作成": a picture of a column section (a light yellow rectangle
// marked "柱") with its two dimension lines, the section size along x typed on the lower one
// (txtSize(0)) and along y on the left one (txtSize(1)). 確定 is enabled while both are numbers
// above 0; both boxes start empty.
#pragma once

#include "drafting/BlDialog.h"

#include <array>

class QPushButton;

class frmBlAddPiller : public BlDialog {
public:
    explicit frmBlAddPiller(QWidget* parent = nullptr);

    // Both sizes when both boxes hold numbers above 0; false, nothing written, otherwise.
    bool GetValue(double& dSizeX, double& dSizeY) const;
    void txtSize_Change();

    std::array<BlTextBox*, 2> txtSize{};
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

protected:
    void OnLoad() override;
};
