// The finish table picker "仕上表": the finishes of the master catalogue part by part, each
// group of catalogue rows with the same list code (part code + finish code) ticked as one.
// It hands back the ticked list codes in the order they were first ticked, across all parts.
// The caller loads it, shows it modally, reads IsOK and GetCheckedRstCode, and unloads it; its
// buttons and its close box only hide it (the close box reads as not accepted).
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace forms {
class SpreadGrid;
}

class frmCmdMasterGatherList : public forms::Form {
public:
    explicit frmCmdMasterGatherList(QWidget* parent = nullptr);

    bool IsOK() const { return forms::Form::IsOK(); }
    // The ticked list codes in the order of their first tick; true when there is one.
    bool GetCheckedRstCode(std::int16_t& nRstCodeCnt,
                           std::vector<std::u16string>& cRstCodeAry) const;
    // The list code of the group clicked last.
    const std::u16string& GetListCode() const { return m_lastListCode; }

    // A part chosen in the part list (its index).
    void cmbPortion_Click(int index);
    void vaSpread_ButtonClicked(int col, int row, int buttonDown);
    void vaSpread_Click(int col, int row);
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox* cmbPortion = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    struct PortionState {
        std::u16string part;
        std::vector<std::u16string> codes;
        std::vector<bool> ticks;
    };
    void SavePortionChecks(const std::u16string& part);
    bool GetPortionCheck(const std::u16string& part, const std::u16string& code) const;

    std::vector<std::u16string> m_parts;
    std::u16string m_part;
    std::vector<int> m_groupStarts;
    std::vector<std::pair<std::u16string, bool>> m_ticked;
    std::vector<PortionState> m_portions;
    std::u16string m_lastListCode;
    bool m_filling = false;
};
