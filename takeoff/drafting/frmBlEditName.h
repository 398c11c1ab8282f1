// The grid-line rename dialog "通り芯名称変更" of the span editor: a new name prefix and start
// number for the X lines, the Y lines or both, each axis taken only when its check box is on.
// OK is enabled while at least one axis is checked and every checked axis has a prefix of more
// than spaces and a start number from 0 to 99.
#pragma once

#include "drafting/BlDialog.h"

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QPushButton;

class frmBlEditName : public BlDialog {
public:
    explicit frmBlEditName(QWidget* parent = nullptr);

    // The current prefixes and start numbers, shown in the boxes.
    bool SetName(const std::u16string& cXName, const std::u16string& cYName, std::int16_t nXKey,
                 std::int16_t nYKey);
    // For a checked axis its prefix as typed and its start number; for an unchecked axis an
    // empty prefix, the start number left untouched.
    bool GetName(std::u16string& cXName, std::u16string& cYName, std::int16_t& nXKey,
                 std::int16_t& nYKey) const;

    void ckXline_Click();
    void ckYline_Click();
    void CheckInputValue();
    void SetNextFocus(int box);

    QCheckBox* ckXline = nullptr;
    QCheckBox* ckYline = nullptr;
    BlTextBox* txtXname = nullptr;
    BlTextBox* txtYname = nullptr;
    BlTextBox* txtXstky = nullptr;
    BlTextBox* txtYstky = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnActivate() override;

private:
    std::array<BlTextBox*, 4> Boxes() const;
    bool m_checking = false;
};
