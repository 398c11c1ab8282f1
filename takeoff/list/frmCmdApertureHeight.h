// The opening height dialog ("開口高さ入力"): the height in millimetres of an opening whose
// quantity is its width times its height. OK with a number sets m_nExitCode 0; Cancel, the
// close box and Esc set it to 1. The caller reads the height from txtHeight.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>

class FieldRules;
class QLineEdit;
class QPushButton;

class frmCmdApertureHeight : public forms::Form {
public:
    static constexpr std::int16_t ExitOK = 0;
    static constexpr std::int16_t ExitCancel = 1;

    explicit frmCmdApertureHeight(QWidget* parent = nullptr);

    std::int16_t m_nExitCode = ExitCancel;
    // The height typed, in millimetres; 0 when the box holds no number.
    double Height() const;

    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtHeight = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // The height's rule, with the decimals the drawing writes it with now.
    void DeclareRules();

    FieldRules* m_rules = nullptr;
};
