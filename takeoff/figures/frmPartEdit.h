// The location mark dialog "個所マーク編集": the mark shape (codes 1 to 10, shown as their
// symbols) and the colour of a count item's location marks. The caller loads it, fills it
// (setData), shows it modally, reads the values and the OK flag (GetData) and unloads it. The
// close box only hides it, as Cancel does.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>

class ColorImageCombo;
class QComboBox;
class QPushButton;

class frmPartEdit : public forms::Form {
public:
    // The symbols of mark codes 1 to 10, in code order.
    static constexpr std::array<const char16_t*, 10> MarkSymbols{u"○", u"◎", u"●", u"△",  u"▲",
                                                                 u"×", u"□", u"■", u"レ", u"◇"};

    explicit frmPartEdit(QWidget* parent = nullptr);

    // Keeps the colour and the mark code and shows them (code 0, or one outside 1 to 10, shows
    // no mark; a colour outside 0 to 31 no colour). True.
    bool setData(std::int16_t ncolor, std::int16_t nMarkType);
    // The kept colour and mark code (those of setData unless "OK" changed them); true when the
    // latest showing ended with "OK".
    bool GetData(std::int16_t& ncolor, std::int16_t& nMarkType) const;

    // The buttons: index 0 "OK", 1 "キャンセル".
    void cmdRet_Click(int index);

    QComboBox* cmbLocationMark = nullptr;
    ColorImageCombo* imcColor = nullptr;
    std::array<QPushButton*, 2> cmdRet{};

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    std::int16_t m_color = 0;
    std::int16_t m_markType = 0;
};
