// The takeoff dialog "仕上拾い": for one room the user chooses the portion, the finish item from
// the master catalogue, the measuring method (range or reference) and, for wall finishes, the
// wall height (or, in an elevation drawing, the depth of floor and ceiling finishes). The
// finish item's kind code and the drawing mode give the measurement kind (area, length,
// count) that decides the input step the caller runs next.
//
// Calling order: Load; SetGatherData; ShowModal; GetPBackData; read the results; Unload when
// the takeoff of the finish item ends (the confirmation reads pb_sPotionCode and pb_optMode
// while the dialog stays loaded). The close box counts as "ｷｬﾝｾﾙ".
#pragma once

#include "platform/forms/qt/Form.h"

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

namespace forms {
class SpreadGrid;
}

// The dialog's choice that a takeoff command keeps between two showings.
struct GatherMsrBackData {
    std::int16_t nCmbIdx = 0;
    std::int16_t nSpRow = 0;
    bool bWood = false;
    double dHeight = 0.0;
};

class frmCmdGatherMsr : public forms::Form {
public:
    explicit frmCmdGatherMsr(QWidget* parent = nullptr);

    void SetGatherData(std::int32_t lngElmNo, std::int16_t nCmbIdx, std::int16_t nSpRow, bool bWood,
                       double dHeight);
    void GetPBackData(std::int16_t& nCmbIdx, std::int16_t& nSpRow, bool& bWood,
                      double& dHeight) const;
    GatherMsrBackData BackData() const { return m_back; }

    // The measurement kind of a kind code in a drawing mode (0 plan, 1 elevation), the standard
    // rule and the miscellaneous area's rule; `current` when the kind code gives none.
    // `areaAsLength` is set where an area item is measured as a length.
    static std::int16_t OptModeByKind(const std::u16string& partCode, const std::u16string& unit,
                                      std::int16_t kind, std::int16_t drawingMode,
                                      std::int16_t current, bool& areaAsLength);
    static std::int16_t OptModeByKindMisc(const std::u16string& place, const std::u16string& unit,
                                          std::int16_t kind, std::int16_t drawingMode,
                                          std::int16_t current);

    bool pb_Ok = false;
    std::int16_t pb_optMode = 1;
    bool pb_bMeasurement = true;
    std::u16string pb_sPotionCode;
    std::u16string pb_sFnishCode;
    std::u16string pb_sPlace;
    std::u16string pb_sMaterial;
    std::u16string pb_sStandard;
    std::u16string pb_sUnit;
    std::u16string pb_sStairHeight;
    double pb_dFloorArea = 0.0;
    std::u16string pb_sFloorCul;
    std::int16_t pv_nAreaCode = 0;

    void cmbPortion_Click(int index);
    void vaSpread_Click(int col, int row);
    void optMinus_Click();
    void optOrigin_Click();
    // The term beside the wall height for the height in the box: "( storey - skirting )" or
    // "( storey )" while the box holds what the checked option gives, else "( height )".
    void ShowHeightTerm();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    QLineEdit* txtPart = nullptr;
    QRadioButton* optReference = nullptr;
    QRadioButton* optRange = nullptr;
    QLabel* lblPotion = nullptr;
    QComboBox* cmbPortion = nullptr;
    QGroupBox* fraWallHeight = nullptr;
    QRadioButton* optMinus = nullptr;
    QRadioButton* optOrigin = nullptr;
    QLabel* lblWallHeight = nullptr;
    QLineEdit* txtWallHeight = nullptr;
    QLabel* lblMM = nullptr;
    QLabel* lblFormula = nullptr;
    QLabel* lblDepth = nullptr;
    QLineEdit* txtDepth = nullptr;
    QLabel* lblmm1 = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QPushButton* cmdEnvSetting = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // The rules of the wall height and the depth, with the decimals the drawing writes them
    // with now.
    void DeclareRules();
    void InitGrid(int rows);
    void ShowHeightControls(bool wall, bool depth);
    void FillFinishGrid(const std::u16string& partCode);
    void FillMiscFinishGrid();
    // Adds the row to the grid at `row`; a new list code starts a group.
    void AddGridRow(int row, const std::u16string& listCode, std::u16string_view catalogRow);

    std::vector<std::u16string> m_parts;
    std::vector<int> m_groups;
    double m_ceiling = 0.0;
    double m_skirting = 0.0;
    GatherMsrBackData m_back;
    bool m_filling = false;
    FieldRules* m_rules = nullptr;
};
