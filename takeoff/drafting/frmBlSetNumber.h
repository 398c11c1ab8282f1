// The grid-line count dialog "通り芯新規作成": per axis the number of grid lines to create (2
// to 99), the name prefix and the number the names are counted from (0 to 99). OK is enabled
// while at least one axis is valid and no count or start number is refused by its rule (outside
// 0 to 99, or no number); the refusal shows below the boxes. An empty count leaves its axis
// unused. Every opening starts from the defaults (empty counts, prefixes X and Y, start
// numbers 1).
#pragma once

#include "drafting/BlDialog.h"
#include "drafting/GridLineLayout.h"

#include <array>

class QLabel;
class QPushButton;

class frmBlSetNumber : public BlDialog {
public:
    explicit frmBlSetNumber(QWidget* parent = nullptr);

    // The setup as the boxes stand: a count or start number that is no whole number reads 0,
    // a prefix as typed.
    void GetBlInfo(std::int16_t& nXCnt, std::int16_t& nYCnt, std::u16string& cXName,
                   std::u16string& cYName, std::int16_t& nXKey, std::int16_t& nYKey) const;
    GridLineSetup GetBlInfo() const;

    // Runs on every change of a box: normalises the numbers and enables OK.
    void CheckInputValue();
    // Enter in a box: OK when every box is filled (and OK is enabled), else the next box.
    void SetNextFocus(int box);

    BlTextBox* txtXnumber = nullptr;
    BlTextBox* txtYnumber = nullptr;
    BlTextBox* txtXname = nullptr;
    BlTextBox* txtYname = nullptr;
    BlTextBox* txtXstky = nullptr;
    BlTextBox* txtYstky = nullptr;
    // Why OK is refused, when a count lies outside 0 to 99; empty otherwise.
    QLabel* lblMessage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    // The six boxes in the order Enter moves through them.
    std::array<BlTextBox*, 6> Boxes() const;
    bool m_checking = false;
};
