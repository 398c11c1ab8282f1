// The print-mode dialog "印刷設定": asks whether the print is in colour or in black only. Each
// button stores its answer in g_nPrintCode and hides the dialog; closing it with the window's
// close box leaves the answer at monochrome.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>

class QLabel;
class QPushButton;

class frmCmdPrintOut : public forms::Form {
public:
    static constexpr std::int16_t Monochrome = 0;
    static constexpr std::int16_t Colour = 1;

    explicit frmCmdPrintOut(QWidget* parent = nullptr);

    void cmdColor_Click();
    void cmdMono_Click();

    std::int16_t g_nPrintCode = Monochrome;

    QLabel* lblMessage = nullptr;
    QPushButton* cmdColor = nullptr;
    QPushButton* cmdMono = nullptr;
};
