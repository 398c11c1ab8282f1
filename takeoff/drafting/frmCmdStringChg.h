// The note edit dialog "注記編集": the note's new text, a scale factor for its size and whether
// the note moves to a new point afterwards. "OK" checks the text and the scale (a number above
// 0); "ｷｬﾝｾﾙ", Esc and the close box answer Cancel, whatever an earlier showing answered.
#pragma once

#include "drafting/BlDialog.h"

#include "framework/FieldText.h"

#include <optional>
#include <string>
#include <utility>

class FieldRules;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmCmdStringChg : public BlDialog {
public:
    explicit frmCmdStringChg(QWidget* parent = nullptr);

    // True when the latest showing ended with an accepted "OK".
    bool pb_bOk() const { return IsOK(); }
    // True when the note is to be moved ("する").
    bool pb_bMove = true;

    void cmdOK_Click();
    void cmdCancel_Click();

    // The scale typed, once "OK" accepted it.
    double Scale() const { return m_scale; }
    std::u16string Text() const;
    // What the text box must hold: any text code page 932 holds, unless the command bounds it
    // (a room-name label: the room record's name field).
    void SetTextRule(FieldText::Rule rule);
    // The height and width of the note the scale multiplies: a scale that leaves it of no size
    // or of a size the control cannot hold is refused, as the comment edit refuses it.
    void SetEditSize(std::int32_t height, std::int32_t width) { m_editSize = {height, width}; }

    QLineEdit* txtString = nullptr;
    QLineEdit* txtScale = nullptr;
    QRadioButton* optYes = nullptr;
    QRadioButton* optNot = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    double m_scale = 1.0;
    FieldRules* m_rules = nullptr;
    std::optional<std::pair<std::int32_t, std::int32_t>> m_editSize;
};
