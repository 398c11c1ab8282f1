// Formula placement from the takeoff list ("計算式配置"): the formula of the first ticked row
// is written on the drawing as "formula=value", under a line with the part's name, at one
// picked point (Enter after it) or with a leader between two. The text takes the attributes
// and layer of the row's figure and the drawing's formula text settings, and carries a link to
// its row. The figures of the ticked rows are highlighted by the list's drawing check, which
// sees every event of the placement first, so the highlight ends on the first click, Enter or
// Esc exactly as a drawing check of its own would.
#pragma once

#include "list/ListDrawCheckMode.h"
#include "list/ListMeasureMode.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class ListFormulaPutMode : public IListMeasureMode {
public:
    ~ListFormulaPutMode() override;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // Each parenthesised group of digits, stops, plus signs and blanks replaced by its total:
    // "(1.2+3.4)*2" gives "4.6*2"; a group with anything else stays as written.
    static std::u16string SumGroups(const std::u16string& formula);
    // The part's name from the catalogue's "A" lines; empty when none names the code.
    static std::u16string PartName(const std::u16string& partCode);

private:
    void PutFormulaText();
    void ResetRubber();

    frmCADView* m_view = nullptr;
    std::int16_t m_nRecNum = 0;
    std::int16_t m_nOpMode = 0;
    std::vector<std::u16string> m_cPCodeAry;
    std::vector<std::u16string> m_cSCodeAry;
    std::vector<std::int16_t> m_nOpModeAry;
    std::vector<std::int16_t> m_nMasterIndexAry;
    std::vector<double> m_dHeightAry;
    std::vector<double> m_dFactorAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::u16string> m_cFormula;

    std::int16_t m_nPointCount = 0;
    double m_dPointX[2] = {0.0, 0.0};
    double m_dPointY[2] = {0.0, 0.0};
    bool m_bRubber = false;

    // Highlights the ticked rows' figures and gives them their look back; its destructor does
    // that too when the placement is cut short.
    ListDrawCheckMode m_check;
};
