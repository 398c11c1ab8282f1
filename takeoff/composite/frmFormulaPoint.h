// The point-row value form "計算式編集": values measured from a point row, each shown with a
// box for its corrected value; with the handrail column, value 0 stands alone above and the
// others carry a tick box each. OK takes the corrections only when every one is a number.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QPushButton;

namespace forms {
class SpreadGrid;
}

class frmFormulaPoint : public forms::Form {
public:
    explicit frmFormulaPoint(QWidget* parent = nullptr);

    void setData(const std::vector<double>& dValue, std::int16_t nVCnt,
                 const std::u16string& strUnit, bool bCheck);
    // After OK the corrected values (and, with the tick boxes shown, their states at 1 to
    // nVCnt - 1); after Cancel nothing is changed.
    void GetData(std::vector<double>& dValue, std::int16_t nVCnt, bool& bDlgRet,
                 std::vector<std::int16_t>* bCheck = nullptr) const;

    QGroupBox* fraUnit = nullptr;
    forms::SpreadGrid* vaUpper = nullptr;
    forms::SpreadGrid* vaValues = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // (grid, row) of value i.
    std::pair<forms::SpreadGrid*, int> Cell(int i) const;

    std::vector<double> m_values;
    std::vector<std::int16_t> m_checks;
    bool m_check = false;
    bool m_ok = false;
};
