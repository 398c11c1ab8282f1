// The element attribute dialog "図形要素属性変更": the colour, line type and line width numbers
// of takeoff figures or of a member item. It touches no element and no record: the caller
// loads it, fills it (setData), shows it modally, reads the numbers and the OK flag (GetData)
// and applies them.
//
// The width is a whole number from 0 to 32767 (a typed decimal goes to the nearest whole
// number, halves to the even neighbour); a width below 0 or beyond 16 bits is refused with a
// message, never wrapped into another number. While the line type and width are locked (the
// figures of a count layer take a colour only), they are handed back as given, unchecked.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>

class ColorImageCombo;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace forms {
class UpDown;
}

class frmElmEdit : public forms::Form {
public:
    static constexpr int LineTypeCount = 13;
    static constexpr int MaxWidth = 32767;

    explicit frmElmEdit(QWidget* parent = nullptr);

    // Keeps the three numbers and shows them: the colour entry, the line type (names from the
    // view's control), the width. A non-zero bPLayer locks the line type and the width.
    void setData(std::int16_t ncolor, std::int16_t ntype, std::int16_t nwidth,
                 std::int16_t bPLayer);
    // The kept numbers (those of setData unless an accepted "OK" changed them); true when the
    // latest showing ended with an accepted "OK".
    bool GetData(std::int16_t& ncolor, std::int16_t& ntype, std::int16_t& nwidth) const;

    // The buttons: index 0 "OK" (runs the checks), 1 "キャンセル".
    void cmdRet_Click(int index);

    ColorImageCombo* imcColor = nullptr;
    QComboBox* cmbLineType = nullptr;
    QLineEdit* txtLineWidth = nullptr;
    forms::UpDown* cmLineWidthUD = nullptr;
    std::array<QPushButton*, 2> cmdRet{};

private:
    std::int16_t m_color = 0;
    std::int16_t m_lineType = 0;
    std::int16_t m_width = 0;
    bool m_locked = false;
};
