// The scale-correction dialog "縮尺補正": shows the length picked on the drawing and takes the
// length that line really has. Its buttons set the dialog's result (g_nPram), hide the dialog
// and hand the answer to the running scale-correction command as an event; the close box and
// a new showing read as Cancel.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>

class FieldRules;
class QLineEdit;
class QPushButton;

class frmScaleCom : public forms::Form {
public:
    // The answers in g_nPram, as dialog results.
    static constexpr std::int16_t Cancelled = ResultCancel;
    static constexpr std::int16_t Accepted = 3;
    static constexpr std::int16_t Retry = 4;

    explicit frmScaleCom(QWidget* parent = nullptr);

    // The check of OK: the typed length must be a number, and one above 0 (a length of 0 or
    // less gives no usable scale factor), within the range the command allows for the picked
    // line (see SetLengthRange). Empty when the text is accepted, else the message.
    std::u16string CheckInput(const std::u16string& text) const;
    // The corrected lengths the command can apply to the line picked now: a length outside
    // them is refused with a message naming them, and the dialog stays.
    void SetLengthRange(double min, double max);

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdBack_Click();

    // The answer of the latest showing.
    std::int16_t g_nPram() const { return static_cast<std::int16_t>(Result()); }

    QLineEdit* txtSelect = nullptr;
    QLineEdit* txtInput = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBack = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Hides the dialog and hands the event to the command on top of the stack.
    void Answer(std::int16_t pram, std::int16_t evtId);

    // Declares the corrected length's rule, with the range when one is set.
    void DeclareRules();

    FieldRules* m_rules = nullptr;
    double m_minLength = 0.0;
    double m_maxLength = 0.0;
    bool m_hasRange = false;
};
