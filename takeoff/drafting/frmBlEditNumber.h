// The add/delete dialog of the span editor ("通り芯数 追加" or "通り芯数 削除"): how many lines
// to add to, or delete from, the end of each checked axis, at most the maximum the editor gives
// per axis. A count above its maximum is refused with the message naming both maxima; with no
// axis that can be changed the dialog says so and closes at once.
#pragma once

#include "drafting/BlDialog.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

class frmBlEditNumber : public BlDialog {
public:
    static constexpr std::int16_t AddMode = 1;
    static constexpr std::int16_t DeleteMode = -1;

    explicit frmBlEditNumber(QWidget* parent = nullptr);

    void SetEditInf(std::int16_t nEditMode, std::int16_t nXmaxNum, std::int16_t nYmaxNum);
    // The count of a checked axis; 0 for an unchecked one.
    void GetCount(std::int16_t& nXCount, std::int16_t& nYCount) const;

    void ckXline_Click();
    void ckYline_Click();
    void CheckInputValue();
    void SetNextFocus(int box);

    QCheckBox* ckXline = nullptr;
    QCheckBox* ckYline = nullptr;
    BlTextBox* txtXcnt = nullptr;
    BlTextBox* txtYcnt = nullptr;
    QLabel* lblEdit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnActivate() override;

private:
    std::int16_t m_mode = 0;
    std::int16_t m_xMax = 0;
    std::int16_t m_yMax = 0;
    bool m_checking = false;
};
