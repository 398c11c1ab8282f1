// The rectangle value form "計算式編集": the measured width and height of a drawn rectangle,
// shown for correction before they enter the formulas. OK takes the typed values only when
// both are numbers; Cancel keeps the measured ones.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>

class FieldRules;
class QLabel;
class QLineEdit;
class QPushButton;

class frmFormulaRect : public forms::Form {
public:
    explicit frmFormulaRect(QWidget* parent = nullptr);

    void setData(double dWidth, double dHeight);
    // After OK the typed values; after Cancel both are left as they were.
    void GetData(double& dWidth, double& dHeight, bool& bDlgRet) const;

    std::array<QLabel*, 2> lblRect{};
    std::array<QLineEdit*, 2> txtRect{};
    std::array<QPushButton*, 2> cmdRet{};

    void cmdRet_Click(int index);

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // The rules of the sides, with the decimals the drawing writes them with now.
    void DeclareRules();

    FieldRules* m_rules = nullptr;
    double m_width = 0.0;
    double m_height = 0.0;
    bool m_ok = false;
};
