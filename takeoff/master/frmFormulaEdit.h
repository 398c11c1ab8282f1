// The formula check dialog "計算式確認": up to nine formulas, each shown as it was with its
// total and as a corrected copy whose total follows the typing. OK takes the corrected
// formulas only when each is non-empty and evaluates; otherwise it beeps and stays open. It
// touches no drawing element: the caller hands in the formulas, their totals, the frame
// captions and the element under which marks are evaluated, and reads the corrections back.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;

class frmFormulaEdit : public forms::Form {
public:
    static constexpr int MaxRows = 9;

    explicit frmFormulaEdit(QWidget* parent = nullptr);

    // Loads the dialog and shows rows 0 to nDataCnt-1 (1 to 9): both formula boxes of a row
    // get its formula, both totals the caller's total, the frame the caption. True.
    bool setData(const std::vector<std::u16string>& sFormula, const std::vector<double>& dValue,
                 const std::vector<std::u16string>& cGather, std::int16_t nDataCnt,
                 std::int32_t nElm);
    // After OK: the corrected formulas and their totals, true. Otherwise false and nothing
    // written.
    bool GetData(std::vector<std::u16string>& sFormula, std::vector<double>& dValue) const;

    void cmdRet_Click(int index);
    void txtFormula_Change(int index);

    std::array<QGroupBox*, MaxRows> fraFormula{};
    std::array<QLineEdit*, 2 * MaxRows> txtFormula{};
    std::array<QLineEdit*, 2 * MaxRows> txtResult{};
    std::array<QPushButton*, 2> cmdRet{};

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void showEvent(QShowEvent* event) override;

private:
    std::int32_t m_element = 0;
    std::int16_t m_rows = 1;
};
