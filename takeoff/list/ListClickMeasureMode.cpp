// Click measuring from the takeoff list.
#include "list/ListClickMeasureMode.h"

#include "list/ListGatherSetMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/CommandId.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <span>

namespace {

constexpr double DuplicateTolerance = 0.01;

namespace T = TakeoffSlotLayout;

bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

// The row's slots of the mark take `height` where the copied record left them none.
void KeepHeight(DocumentControl& doc, std::int32_t mark, std::int16_t detail, double height) {
    constexpr double Negligible = 0.000001;
    if (std::abs(height) <= Negligible) {
        return;
    }
    UserAreaBytes area = doc.ReadElementArea(mark);
    bool changed = false;
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        const std::int32_t o = T::SlotOffset(k);
        if (ReadInt(area, T::nDetailNum, o) == detail &&
            std::abs(ReadDouble(area, T::dHeight, o)) <= Negligible) {
            WriteDouble(area, T::dHeight, height, o);
            changed = true;
        }
    }
    if (changed) {
        doc.WriteElementArea(mark, area);
    }
}

// A mark carries one row, in slot 0. The record copied onto it may be that of an area
// figure carrying several rows, each in a slot of its own (a composite's members): the row of
// the mark moves to slot 0 and the others are cleared, or the mark would stand for the row in
// slot 0, another row of the figure.
void KeepOnlyRow(DocumentControl& doc, std::int32_t mark, std::int16_t detail) {
    const UserAreaBytes area = doc.ReadElementArea(mark);
    std::vector<std::uint8_t> bytes = area.Bytes();
    const auto slotAt = [](std::int32_t k) {
        return static_cast<std::size_t>(T::FirstSlot + T::SlotOffset(k));
    };
    const auto stride = static_cast<std::size_t>(T::SlotStride);
    std::int32_t row = -1;
    for (std::int32_t k = 0; k < T::SlotCount && row < 0; ++k) {
        if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == detail) {
            row = k;
        }
    }
    if (row < 0) {
        return;
    }
    bool changed = false;
    if (row > 0) {
        std::vector<std::uint8_t> moved(stride, 0);
        for (std::size_t b = 0; b < stride && slotAt(row) + b < bytes.size(); ++b) {
            moved[b] = bytes[slotAt(row) + b];
        }
        for (std::size_t b = 0; b < stride && slotAt(0) + b < bytes.size(); ++b) {
            bytes[slotAt(0) + b] = moved[b];
        }
        changed = true;
    }
    for (std::int32_t k = 1; k < T::SlotCount; ++k) {
        for (std::size_t b = slotAt(k); b < slotAt(k) + stride && b < bytes.size(); ++b) {
            changed = changed || bytes[b] != 0;
            bytes[b] = 0;
        }
    }
    if (changed) {
        doc.WriteElementBytes(mark, 0, bytes);
    }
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
    // The posting is one step: a count a row refuses takes back every mark of the run and
    // leaves no step behind.
    std::optional<UndoStep> step;
    if (m_view != nullptr) {
        step.emplace(m_view->Velmora().Control());
    }
    const std::u16string term = runtime::CStr(static_cast<int>(m_nPointCount));
    const auto rows = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(
                                                m_nSelCount, 0)),
                                            m_nDetailNoAry.size());
    // The marks first, every row's; a row whose mark cannot be drawn takes no count.
    std::vector<bool> marked(rows, false);
    std::vector<std::u16string> missing;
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
        std::u16string lacking;
        try {
            mdlCommon::MakeLocationMarks(m_nPointCount, m_dPointX, m_dPointY, list.m_nRoomElm,
                                         m_cPCodeAry[i], m_cSCodeAry[i], m_nMasterIndexAry[i],
                                         &lacking);
        } catch (const std::exception&) {
        }
        if (!lacking.empty() &&
            std::find(missing.begin(), missing.end(), lacking) == missing.end()) {
            missing.push_back(lacking);
        }
        const std::int16_t after = mdlGlobal::g_nCreatedCount;
        marked[i] = after > before;
        if (!marked[i]) {
            continue;
        }
        if (m_nElmNoAry[i] < 1) {
            // The row is new: its first mark stands for it, as a new row's figure.
            m_nElmNoAry[i] = -mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(before)];
            continue;
        }
        for (std::int16_t k = before; k < after; ++k) {
            const std::int32_t mark = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(k)];
            // The height the mark was made with, from the row's item: the figure copied over
            // it had its own cleared when an earlier term was posted, and a term of a row with
            // a height is multiplied by it like every other.
            const double height = ReadDouble(doc->ReadElementArea(mark), T::dHeight);
            // The texts the mark was made with are named by nothing once the row's record is
            // copied over them.
            const std::vector<std::u16string> own = mdlCommon::FormulaKeysOf(*doc, mark);
            mdlCommon::CopyUserArea(mark, m_nElmNoAry[i]);
            KeepOnlyRow(*doc, mark, m_nDetailNoAry[i]);
            // The copy must not share its formula texts with the figure it came from.
            list.RenewFormulaKeys(mark);
            mdlCommon::DeleteUnnamedFormulaTexts(*doc, own);
            KeepHeight(*doc, mark, m_nDetailNoAry[i], height);
        }
    }
    for (const std::u16string& part : missing) {
        mdlCommon::ShowMissingMarkPart(part);
    }
    std::vector<double> values(rows, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        if (marked[i] && !mdlCalc::EvalFormula(*doc, term, std::abs(m_nElmNoAry[i]), values[i])) {
            values[i] = m_nPointCount;
        }
    }
    const auto post = [&](bool checkOnly) {
        for (std::size_t i = 0; i < rows; ++i) {
            std::u16string layer;
            if (marked[i] && !list.RepFormula(m_nRecNum, m_nDetailNoAry[i],
                                              m_nElmNoAry[i] > 0 ? m_nElmNoAry[i] : 0, term, layer,
                                              values[i], true, checkOnly)) {
                return false;
            }
        }
        return true;
    };
    if (std::find(marked.begin(), marked.end(), true) != marked.end() && post(true) &&
        post(false)) {
        if (step) {
            step->Commit();
        }
    } else {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(mdlGlobal::g_nCreatedCount),
                                             mdlGlobal::g_lCreatedElms.size());
        if (n > 0) {
            mdlCommon::DeleteFiguresAndFormulaTexts(
                *doc, std::span<const std::int32_t>(mdlGlobal::g_lCreatedElms.data(), n));
        }
        mdlGlobal::ResetCreatedElementList();
    }
    doc->ReDraw();
}
