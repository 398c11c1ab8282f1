// The measurement confirmation dialog ("計測結果確認"): the result of a measurement as up to
// three formulas with their values (length, area, count), which the user may edit before
// continuing with the same finish, ending, cancelling or taking the last measurement back.
// The dialog writes nothing to the takeoff rows; its caller reads m_nExitCode and the boxes.
//
// Caller protocol: Load; optionally SetApertureMode and disable cmdContinues or cmdUndo; for
// each result set the value box, then the formula box (which evaluates it); ShowModal; read
// m_nExitCode and the boxes; Unload. The close box is "ｷｬﾝｾﾙ".
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ListMeasureHistory;

class frmCmdGatherConfirm : public forms::Form {
    Q_OBJECT

public:
    static constexpr std::int16_t ExitContinue = 1;
    static constexpr std::int16_t ExitEnd = 0;
    static constexpr std::int16_t ExitCancel = 3;

    explicit frmCmdGatherConfirm(QWidget* parent = nullptr);

    // The history the buttons act on; the program's one unless another is given.
    void SetHistory(ListMeasureHistory& history) { m_history = &history; }
    // Relabels the frames for the opening takeoff.
    void SetApertureMode();

    std::int16_t m_nExitCode = ExitCancel;

    QGroupBox* frmCalc1 = nullptr;
    QGroupBox* frmCalc2 = nullptr;
    QGroupBox* frmCalc3 = nullptr;
    QLineEdit* txtLengthFormula = nullptr;
    QLineEdit* txtLengthValue = nullptr;
    QLineEdit* txtAreaFormula = nullptr;
    QLineEdit* txtAreaValue = nullptr;
    QLineEdit* txtCountFormula = nullptr;
    QLineEdit* txtCountValue = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdContinues = nullptr;
    QPushButton* cmdEnd = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void FormulaChanged(QLineEdit* formula, QLineEdit* value, bool length);
    // False, after saying so, while a formula shows "err": a formula the evaluator cannot
    // read would leave the run's figures on the drawing with no quantity behind them.
    bool FormulasEvaluate();
    void cmdContinues_Click();
    void cmdEnd_Click();
    void cmdCancel_Click();
    void cmdUndo_Click();

    ListMeasureHistory* m_history = nullptr;
};
