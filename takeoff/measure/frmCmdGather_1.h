// The finish change dialog ("仕上変更") of the takeoff change command: it shows the picked
// room's header, offers the finish items taken off in the room (one combo entry per item of an
// inside room or outside area, one grid row per item of a miscellaneous area) with the chosen
// item's catalogue rows, formula and total, and reports which button closed it. It only reads
// the drawing.
//
// pb_nMode after a showing: 0 削除, 1 図面確認, 2 変更, 3 ｷｬﾝｾﾙ (also the close box and Esc).
// pb_nDetailNum is the item in effect; 0 while none has been chosen.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class SpreadGrid;
}

class frmCmdGather_1 : public forms::Form {
public:
    explicit frmCmdGather_1(QWidget* parent = nullptr);

    // Fills the header and the item list from the picked room element.
    void SetGatherData(std::int32_t lngElmNo);

    std::int16_t pb_nMode = 3;
    std::int16_t pb_nRecordNum = 0;
    std::int16_t pb_nDetailNum = 0;

    void cmbPortion_Click(int index);
    void vaSpread_Click(int col, int row);
    void cmdDel_Click();
    void cmdDrawChk_Click();
    void cmdNext_Click();
    void cmdCancel_Click();

    // The listed items in listing order: detail number, total and formula of each.
    const std::vector<std::int16_t>& DetailNumbers() const { return m_nDetailNoAry; }
    const std::vector<double>& Totals() const { return m_dTotalAry; }
    const std::vector<std::u16string>& Formulas() const { return m_cFormulaAry; }
    std::int16_t AreaKind() const { return m_nAreaKind; }

    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLabel* lblPortion = nullptr;
    QComboBox* cmbPortion = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdDrawChk = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void InitGrid();
    void ResetGrid();
    void SetMiscGatherData();
    void Close(std::int16_t mode);
    // Writes one catalogue "B" row into grid row `row`; a row of the previous row's list code
    // gets no list code, formula or total.
    void WriteRow(int row, const std::vector<std::u16string>& fields, bool first,
                  const std::u16string& formula, double total);

    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<double> m_dTotalAry;
    std::vector<std::u16string> m_cFormulaAry;
    std::int16_t m_nAreaKind = 0;
    std::u16string m_sPartCode;
    std::u16string m_sFinishCode;
    bool m_filling = false;
};
