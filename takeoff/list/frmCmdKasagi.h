// The vertical coping dialog ("竪笠木計上寸法"): how many times the opening's width W and
// height H are counted in the coping's formula, beside a sketch of the opening. OK accepts
// only whole counts that fit 16 bits; the close box and Esc cancel (IsCancel()), which the
// caller takes as giving up this opening.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class frmCmdKasagi : public forms::Form {
public:
    explicit frmCmdKasagi(QWidget* parent = nullptr);

    // A count box's text as the caller reads it; false when it is not a number or does not
    // fit 16 bits.
    static bool ReadCount(const std::u16string& text, std::int16_t& count);
    std::int16_t WCount() const;
    std::int16_t HCount() const;

    void cmdOK_Click();

    QWidget* Picture1 = nullptr;
    QLabel* txtWSize = nullptr;
    QLabel* txtHSize = nullptr;
    QLineEdit* txtWCount = nullptr;
    QLineEdit* txtHCount = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void OnLoad() override;
    void showEvent(QShowEvent* event) override;
};
