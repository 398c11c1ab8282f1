// The measurement confirmation dialog "計測結果確認": after every finished measurement the
// takeoff commands show the room, the finish item (its catalogue rows), the measured value and
// the row's formula. The formula may be edited (the value follows it), the last measurement
// undone, and the user chooses how to go on: "連続拾い" (the same item again), "次の仕上",
// "終了" or "ｷｬﾝｾﾙ".
//
// When the drawing asks for a formula label, "終了" and "次の仕上" first take two points on the
// drawing for the label's leader: the dialog hides and takes the view's events (leader mode of
// the command manager) until the label is placed or Esc cancels it; Done() then reports it.
// The close box is "ｷｬﾝｾﾙ", so a caller never waits for a dialog that is gone. A formula the
// evaluator refuses shows "err", and only "ｷｬﾝｾﾙ" (or undo, or a corrected formula) leads on
// from there: a row never receives a formula that its value does not come from.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class frmCADView;

namespace forms {
class SpreadGrid;
}

class frmCmdGather_3 : public forms::Form {
public:
    static constexpr std::int16_t KindEnd = 0;
    static constexpr std::int16_t KindContinue = 1;
    static constexpr std::int16_t KindNext = 2;
    static constexpr std::int16_t KindCancel = 3;

    explicit frmCmdGather_3(QWidget* parent = nullptr);
    ~frmCmdGather_3() override;

    // The grid of the finish item and the room labels for the room of nRoomElm.
    void setData(std::int32_t nRoomElm);
    // The view's events during a leader placement; always false.
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y);

    // 0 終了, 1 連続拾い, 2 次の仕上, 3 ｷｬﾝｾﾙ.
    std::int16_t pb_nCommandKind = 0;
    // 0 while a label is being placed, 1 done, 5 the placement was cancelled.
    std::int16_t pb_nEventID = 0;
    // The formula label placed, 0 when none.
    std::int32_t pb_nTmpNo = 0;
    std::u16string pb_sPotionCode;
    std::u16string pb_sFnishCode;
    // The newest element before the measurement: the evaluator's element.
    std::int32_t pv_nLastElmNo = 0;
    // The measurement kind of the item (0 area, 1 length, 2 count): the label's layer.
    std::int16_t pv_nMeasureMode = 0;

    // Called once the dialog is done (pb_nEventID not 0) after a leader placement.
    std::function<void()> Done;

    void cmdContinues_Click();
    void cmdNext_Click();
    void cmdEnd_Click();
    void cmdCancel_Click();
    void cmdUndo_Click();

    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLabel* lblPotion = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QLineEdit* txtCulValue = nullptr;
    QLineEdit* txtCulFormula = nullptr;
    QPushButton* cmdEnvSetting = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdContinues = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdEnd = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void txtCulFormula_Change();
    void SetRowValues();
    // False, with a message, while the value box shows no value.
    bool ValueIsSound();
    void StartFormulaLabel();
    void PlaceLabel();
    void EndLeaderMode();

    std::vector<double> m_leaderX;
    std::vector<double> m_leaderY;
    std::u16string m_labelText;
    bool m_leaderActive = false;
};
