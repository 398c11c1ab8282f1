// The room area add/subtract dialog "面積増減": the picked room's number, name, area and
// perimeter with their formulas, and the choice to add an area (加算), subtract one (減算) or
// end (終了). The command shows it once per step, refilling the values after each change.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmCmdPlusMinus : public forms::Form {
public:
    explicit frmCmdPlusMinus(QWidget* parent = nullptr);

    // The room's name text; loading reads its area kind for the labels.
    void setData(std::int32_t nElmNo) { pv_nElmNo = nElmNo; }
    // The choice of the latest showing: 1 加算, 2 減算, 0 終了, and 0 also when the dialog
    // was closed by its close box (which never repeats an earlier add or subtract).
    std::int16_t Choice() const { return IsCancel() ? 0 : pb_nAreaPlusMinus; }

    std::int32_t pv_nElmNo = 0;
    std::int16_t pb_nAreaPlusMinus = 0;

    QLabel* lblNo = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblArea = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLineEdit* txtFloorArea = nullptr;
    QLineEdit* txtCulFloor = nullptr;
    QLineEdit* txtAllLength = nullptr;
    QLineEdit* txtCulLength = nullptr;
    QPushButton* cmdPlus = nullptr;
    QPushButton* cmdMinus = nullptr;
    QPushButton* cmdCansel = nullptr;

protected:
    void OnLoad() override;
    void showEvent(QShowEvent* event) override;

private:
    void Choose(std::int16_t choice);
};
