// Click measuring from the takeoff list ("クリック計測"): the quick form of counting. The
// places clicked are shown as crosses; Enter places a location mark at every place for each
// ticked row and adds the number of places to the row's formula at once, without a
// confirmation. Esc ends without placing anything; F8 takes the newest place back.
#pragma once

#include "list/ListMeasureMode.h"

#include <cstdint>
#include <string>
#include <vector>

class ListClickMeasureMode : public IListMeasureMode {
public:
    ~ListClickMeasureMode() override;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

private:
    void Post(clsCmdGatherViewEx& list);

    frmCADView* m_view = nullptr;
    std::int16_t m_nRecNum = 0;
    std::int16_t m_nOpMode = 0;
    std::int16_t m_nSelCount = 0;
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
    std::vector<double> m_dPointX;
    std::vector<double> m_dPointY;
    std::vector<std::int32_t> m_marks;
};
