// The hatch edit dialog "ハッチング編集": one set of hatch settings, a pattern name from the
// pattern list of HATCH.INI, a coarseness word ("普通", "粗い", "細かい"), an angle and a colour
// number. It only edits the values; the caller loads it, fills it (setData), shows it modally
// and reads the values and the confirmed flag (GetData). One object may serve many openings:
// each starts from its setData, and a showing ended by the close box reads as Cancel, whatever
// an earlier showing ended with.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ColorImageCombo;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmHatchEdit : public forms::Form {
public:
    explicit frmHatchEdit(QWidget* parent = nullptr);

    // The pattern names of HATCH.INI in the program folder, section "ハッチングパターン名",
    // keys "0" to "100" up to the first empty value.
    static std::vector<std::u16string> HatchPatternNames();

    // Keeps the four values and shows them: the pattern (matched without regard to case; the
    // second of the list when none matches), the coarseness ("普通" when none matches), the
    // angle and the colour.
    void setData(const std::u16string& sName, const std::u16string& sCoar, double dAngle,
                 std::int16_t ncolor);
    // The kept values (those of setData unless an accepted "OK" changed them) and in bDlgRet
    // whether the latest showing ended with an accepted "OK".
    void GetData(std::u16string& sName, std::u16string& sCoar, double& dAngle, std::int16_t& ncolor,
                 bool& bDlgRet) const;

    // The buttons: index 0 "OK" (the angle must be a number), 1 "キャンセル".
    void cmdRet_Click(int index);

    QComboBox* cmbType = nullptr;
    ColorImageCombo* imcColor = nullptr;
    QComboBox* cmbScale = nullptr;
    QLineEdit* txtAngle = nullptr;
    std::array<QPushButton*, 2> cmdRet{};

protected:
    void OnLoad() override;

private:
    void SetColorList();
    void SetHatchList();

    std::u16string m_name;
    std::u16string m_coarseness;
    double m_angle = 0.0;
    std::int16_t m_color = 0;
};
