// The comment dialog "文字列配置": the text of a comment and, in the placement mode, its font,
// text height and width, colour, frame, the anchor of the text at its point and whether a
// leader is drawn; in the edit mode a scale for the text size and whether the comment moves
// afterwards. It reads no file and touches no drawing: a command fills it, shows it modally and
// reads the values back (GetData). Only an "OK" whose input passes the check stores the input;
// "キャンセル", Esc and the close box leave the values held before the showing.
#pragma once

#include "drafting/BlDialog.h"

#include "framework/FieldText.h"

#include <array>
#include <optional>
#include <utility>
#include <cstdint>
#include <string>

class ColorImageCombo;
class FieldRules;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the dialog holds after it closed.
struct StringDialogValues {
    bool bDialogRet = false;
    std::int16_t ncolor = 0;
    std::int16_t nPos = 0;
    std::array<std::int16_t, 2> nSet{};  // 0: text frame (1 on), 1: passed through unchanged
    std::array<std::int16_t, 2> nSize{}; // text height and width, in the control's tenths
    std::u16string sStr;                 // line breaks as CR LF
    std::u16string sFont;
    bool bMove = false;
    double dScale = 0.0;
};

class frmString : public BlDialog {
public:
    explicit frmString(QWidget* parent = nullptr);

    // bSet true: the placement mode (the text box left as it is); false: the edit mode with
    // sStr in the text box, the caret after its end.
    void setData(bool bSet, const std::u16string& sStr);
    // Fills the controls from a command's values; an anchor outside 0 to 8 leaves the anchor
    // buttons as they are. The leader box follows g_bDrawLine, so set that first.
    std::int16_t SetStrPutData(std::int16_t ncolor, std::int16_t nPos,
                               const std::array<std::int16_t, 2>& nSet,
                               const std::array<std::int16_t, 2>& nSize, const std::u16string& sStr,
                               const std::u16string& sFont, bool bMove, double dScale);
    // The held values; bDialogRet tells whether the latest showing ended with an accepted "OK".
    StringDialogValues GetData() const;

    // What the text box must hold (any text code page 932 holds, unless a command bounds it,
    // as the edit of a room-name label does to the room record's name field).
    void SetTextRule(FieldText::Rule rule);
    // The edited string's text height and width (the control's whole units): the edit mode
    // refuses a scale that would make either smaller than one unit or too large to hold.
    void SetEditSize(std::int32_t height, std::int32_t width) { m_editSize = {height, width}; }

    // The leader choice, kept in step with chkDrawLine.
    bool g_bDrawLine = false;

    // The text box's text with its line breaks as CR LF, and the reverse.
    std::u16string Text() const;
    void SetText(const std::u16string& text);

    // index 0 "OK", 1 "キャンセル".
    void cmdRet_Click(int index);

    QPlainTextEdit* txtStr = nullptr;
    QGroupBox* fraPut = nullptr;
    QComboBox* cmbFont = nullptr;
    std::array<QLineEdit*, 2> txtSize{};
    ColorImageCombo* imcColor = nullptr;
    std::array<QCheckBox*, 2> chkSet{};
    std::array<QRadioButton*, 9> optPos{};
    QGroupBox* fraEdit = nullptr;
    QLineEdit* txtScale = nullptr;
    std::array<QRadioButton*, 2> optMove{};
    QCheckBox* chkDrawLine = nullptr;
    std::array<QPushButton*, 2> cmdRet{};

protected:
    void OnLoad() override;

private:
    bool CheckInput();
    void StoreInput();

    StringDialogValues m_values;
    FieldRules* m_rules = nullptr;
    std::optional<std::pair<std::int32_t, std::int32_t>> m_editSize;
};
