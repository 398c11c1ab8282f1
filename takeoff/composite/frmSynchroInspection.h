// The composite measurement dialog "同時計測": the member kind, its dimensions, a finish of the
// master catalogue for each of its members and the drawing method. The command loads it,
// calls setData with the drawing mode, shows it, reads pb_Ok and, after OK, GetData. OK runs
// the kind's check (synchro::CheckInput) and, when it passes, saves the dimensions and methods
// to FormData.ini; the next load shows them again.
#pragma once

#include "composite/SynchroSettings.h"

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FieldRules;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace forms {
class SpreadGrid;
}

class frmSynchroInspection : public forms::Form {
public:
    explicit frmSynchroInspection(QWidget* parent = nullptr);

    bool setData(std::int16_t nMode);
    bool GetData(synchro::SynchroSettings& settings) const;
    bool pb_Ok = false;

    // The elevation-length flag of the takeoff measurement: set when an elevation drawing's
    // composite measurement confirms a finish whose first row measures lengths (kind code 2).
    static bool g_bElevationLength;

    // The file the dialog's values are kept in.
    static std::u16string FormDataPath();

    // ---- Controls (objectName as the member's name) ----
    std::array<QRadioButton*, 6> optMenu{};
    QTabBar* tabSetting = nullptr;
    std::array<QGroupBox*, 17> fraSet{}; // 8 to 10 do not exist
    std::array<QGroupBox*, 2> fraMsg{};
    std::array<QGroupBox*, 3> fraRef{};
    std::array<QRadioButton*, 3> optRef{};
    std::array<QRadioButton*, 3> optRenge{};
    std::array<QLineEdit*, 14> txtSet{};
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtNum = nullptr;
    QLabel* lblNum = nullptr;
    std::array<QLineEdit*, 2> txtRect{};
    QLineEdit* txtHeight = nullptr;
    QGroupBox* fraOpeningMethod = nullptr;
    std::array<QRadioButton*, 2> optInspect2{};
    std::array<QRadioButton*, 2> optInspect{};
    std::array<QRadioButton*, 2> optArea{};
    std::array<QRadioButton*, 2> optArea2{};
    std::array<QComboBox*, 10> cmbPos{};
    std::array<forms::SpreadGrid*, 11> vaSpread1{};
    QPushButton* cmdEnv = nullptr;
    std::array<QPushButton*, 2> cmdRet{};

    // ---- Handlers ----
    void optMenu_Click(int index);
    void tabSetting_Click();
    void cmbPos_Click(int index);
    void vaSpread1_Click(int index, int col, int row);
    void vaSpread1_DblClick(int index, int col, int row);
    void cmdEnv_Click();
    void cmdRet_Click(int index);

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPages();
    void DeclareRules();
    void LoadPartLists();
    void InitFinishGrid(int index);
    void InitOpeningList();
    void ResetSelections();
    void ShowPage(int page);
    int GroupOf(int index, int row) const;
    void SelectGroup(int index, int group);
    synchro::SynchroMember GroupRow(int index, int group) const;
    synchro::SynchroInputs Inputs() const;
    void LoadFormData();
    void SaveFormData();
    void SetOpeningMethodWidth();
    void EnableBalconyArea();
    void EnableRoofInspect();

    std::vector<std::u16string> m_partCodes;
    std::array<std::u16string, 10> m_gridPart;
    std::array<std::vector<int>, 10> m_groups;
    std::array<synchro::SynchroMember, 10> m_chosen;
    std::array<bool, 10> m_gridLengthKind{};
    std::array<synchro::SynchroMember, 5> m_openingRows;
    std::array<std::u16string, 19> m_formData;
    synchro::SynchroSettings m_settings;
    std::int16_t m_mode = 0;
    int m_savedPointer = 0;
    bool m_building = false;
    FieldRules* m_rules = nullptr;
};
