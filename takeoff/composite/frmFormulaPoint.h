// The point-row value form "計算式編集": values measured from a point row, each shown with a
// box for its corrected value; in its second form value 0 stands alone above and the others
// carry a "手摺壁" tick box each. OK takes the corrections only when every one is a number.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FieldRules;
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
    // After OK the corrected values of the count given to setData and, in the second form,
    // bCheck at 0 to that count (-1 ticked, 0 not; entry 0 always 0); after Cancel nothing.
    void GetData(std::vector<double>& dValue, std::int16_t nVCnt, bool& bDlgRet,
                 std::vector<std::int16_t>* bCheck = nullptr) const;

    std::array<QGroupBox*, 2> fraList{}; // single list, two grids
    std::array<forms::SpreadGrid*, 3> spPt{};
    std::array<QPushButton*, 2> cmdRet{};

    void cmdRet_Click(int index);

protected:
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // The rule of the value column, with the decimals the drawing writes the values with now.
    void DeclareRules();

    std::pair<forms::SpreadGrid*, int> Cell(int i) const;

    std::vector<double> m_values;
    std::vector<std::int16_t> m_checks;
    int m_count = 0;
    bool m_check = false;
    bool m_ok = false;
    FieldRules* m_rules = nullptr;
};
