// Click measuring from the takeoff list.
#include "list/ListClickMeasureMode.h"

#include "list/ListGatherSetMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/CommandId.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr double DuplicateTolerance = 0.01;

bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

} // namespace

ListClickMeasureMode::~ListClickMeasureMode() {
    ListGatherSetMode::RemoveMarks(m_view, m_marks);
}

bool ListClickMeasureMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form,
                                       std::int16_t& EvtId, std::u16string& Str,
                                       double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                       double& Y) {
    m_view = Form != nullptr ? Form : mdlCmdManager::State().ViewForm;
    if (EvtId == ListModeFirstEvent) {
        mdlGlobal::ResetCreatedElementList();
        if (list.ListWindow() != nullptr) {
            m_nSelCount = list.ListWindow()->GetSelGatherInfo(
                m_nRecNum, m_nOpMode, m_cPCodeAry, m_cSCodeAry, m_nOpModeAry, m_nMasterIndexAry,
                m_dHeightAry, m_dFactorAry, m_nElmNoAry, m_nDetailNoAry, m_cFormula);
        }
        if (m_nSelCount > 0) {
            mdlGeneral::SetPromptText(u"クリック計測する位置を指定して下さい。");
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nPointCount = 0;
        }
        if (m_view != nullptr) {
            m_view->FocusControl();
        }
        return false;
    }
    if (EvtId == CommandEventId::Point) {
        for (std::int16_t i = 0; i < m_nPointCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (std::abs(m_dPointX[k] - X) + std::abs(m_dPointY[k] - Y) < DuplicateTolerance) {
                return false;
            }
        }
        m_dPointX.resize(static_cast<std::size_t>(m_nPointCount) + 1);
        m_dPointY.resize(static_cast<std::size_t>(m_nPointCount) + 1);
        m_dPointX.back() = X;
        m_dPointY.back() = Y;
        ++m_nPointCount;
        ListGatherSetMode::AddCross(m_view, X, Y, m_marks);
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        ListGatherSetMode::RemoveMarks(m_view, m_marks);
        return true;
    }
    if (EvtId != CommandEventId::Text) {
        return false;
    }
    if (IsKey(Str, char16_t(119))) {
        ListGatherSetMode::RemoveMarks(m_view, m_marks);
        if (m_nPointCount == 0) {
            return true;
        }
        --m_nPointCount;
        for (std::int16_t i = 0; i < m_nPointCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            ListGatherSetMode::AddCross(m_view, m_dPointX[k], m_dPointY[k], m_marks);
        }
        return false;
    }
    if (IsKey(Str, char16_t(13))) {
        ListGatherSetMode::RemoveMarks(m_view, m_marks);
        if (m_nPointCount > 0) {
            Post(list);
        }
        return true;
    }
    return false;
}

void ListClickMeasureMode::Post(clsCmdGatherViewEx& list) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::u16string term = runtime::CStr(static_cast<int>(m_nPointCount));
    const auto rows = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(
                                                m_nSelCount, 0)),
                                            m_nDetailNoAry.size());
    for (std::size_t i = 0; i < rows; ++i) {
        CurrentRoomValues.sPartsCode = m_cPCodeAry[i];
        CurrentRoomValues.sFinishCode = m_cSCodeAry[i];
        CurrentRoomValues.sAutoOperation.clear();
        if (m_nDetailNoAry[i] >= 1) {
            CurrentRoomValues.nDetailNum = m_nDetailNoAry[i];
        } else {
            mdlCommon::GetNextDetailNo(m_nRecNum, CurrentRoomValues.nDetailNum);
            m_nDetailNoAry[i] = CurrentRoomValues.nDetailNum;
        }
        const std::int16_t before = mdlGlobal::g_nCreatedCount;
        try {
            mdlCommon::MakeLocationMarks(m_nPointCount, m_dPointX, m_dPointY,
                                         list.m_nRoomElm, m_cPCodeAry[i], m_cSCodeAry[i],
                                         m_nMasterIndexAry[i]);
        } catch (const std::exception&) {
        }
        const std::int16_t after = mdlGlobal::g_nCreatedCount;
        if (after > before) {
            if (m_nElmNoAry[i] < 1) {
                // The row is new: its first mark stands for it, as a new row's figure.
                m_nElmNoAry[i] = -mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(before)];
            } else {
                for (std::int16_t k = before; k < after; ++k) {
                    const std::int32_t mark = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(k)];
                    // The texts the mark was made with are named by nothing once the row's
                    // record is copied over them.
                    const std::vector<std::u16string> own = mdlCommon::FormulaKeysOf(*doc, mark);
                    mdlCommon::CopyUserArea(mark, m_nElmNoAry[i]);
                    // The copy must not share its formula texts with the figure it came from.
                    list.RenewFormulaKeys(mark);
                    mdlCommon::DeleteUnnamedFormulaTexts(*doc, own);
                }
            }
        }
        double value = 0.0;
        if (!mdlCalc::EvalFormula(*doc, term, std::abs(m_nElmNoAry[i]), value)) {
            value = m_nPointCount;
        }
        std::u16string layer;
        list.RepFormula(m_nRecNum, m_nDetailNoAry[i], m_nElmNoAry[i] > 0 ? m_nElmNoAry[i] : 0,
                        term, layer, value, true);
    }
    doc->ReDraw();
}
