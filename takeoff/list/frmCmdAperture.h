// The opening dialog ("開口+別計上"): how the opening is marked (reference lines or a range),
// how many like openings it stands for, and up to two finishes of the catalogue on which it is
// posted separately, one per tab ("別計上" and the vertical coping "竪笠木"). Clicking any row
// of a finish selects all rows of that finish and chooses it; one finish at most per tab.
//
// The opening mode keeps one dialog for its whole run, so that every start over shows the
// choices made before. OK sets m_nExitCode 0 and the results; Cancel, the close box and Esc set
// it to -1. A places count that is not a number or does not fit 16 bits is refused.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class SpreadGrid;
}

class frmCmdAperture : public forms::Form {
public:
    static constexpr std::int16_t ExitOK = 0;
    static constexpr std::int16_t ExitCancel = -1;

    explicit frmCmdAperture(QWidget* parent = nullptr);

    std::int16_t m_nExitCode = ExitCancel;
    std::u16string m_cPotionCode1;
    std::u16string m_cFinishCode1;
    std::u16string m_cPotionCode2;
    std::u16string m_cFinishCode2;
    std::int16_t m_nPosCount = 0;

    // The places count typed, as OK reads it; false with the dialog's message when refused.
    static bool ReadPlacesCount(const std::u16string& text, std::int16_t& count,
                                std::u16string& message);

    void cmbPortion_Click(int index);
    void vaSpread_Click(int index, int col, int row);
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* FrmCalcType = nullptr;
    QRadioButton* optReference = nullptr;
    QRadioButton* optRange = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* txtCount = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::array<QComboBox*, 2> cmbPortion{};
    std::array<forms::SpreadGrid*, 2> vaSpread{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    struct TabChoice {
        std::u16string partCode;
        std::u16string finishCode;
        std::vector<int> groupStarts;
    };
    void SetupGrid(int index);

    std::vector<std::u16string> m_partCodes;
    std::array<TabChoice, 2> m_choice;
};
