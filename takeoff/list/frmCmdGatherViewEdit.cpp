// The older takeoff list window: formula, memo and layer-set edits, each saved into the
// detail's figures at once.
#include "list/frmCmdGatherView.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordFieldRules.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"
#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

namespace {

namespace T = TakeoffSlotLayout;

// Ten characters, and no more than the memo field holds (nine double-byte ones): the cell
// then shows what is saved.
constexpr std::size_t MemoLimit = 10;
constexpr std::size_t MemoBytes = static_cast<std::size_t>(T::sMemo.Width - 1);


// The value as the drawing's decimals show it, and read back.
double Rounded(double value, const std::u16string& pattern, std::u16string& shown) {
    shown = pattern.empty() ? runtime::CStr(value) : runtime::Format(value, pattern);
    const auto back = runtime::CDbl(shown);
    return back ? back.Value() : value;
}

} // namespace

void RefuseNegativeFormula(DocumentControl& doc, forms::SpreadGrid& g, int col, int row,
                           std::int32_t elementNo, int slot) {
    RefuseFormula(doc, g, col, row, elementNo, slot, FieldNumber::FieldMessages{}.Negative);
}

void RefuseFormula(DocumentControl& doc, forms::SpreadGrid& g, int col, int row,
                   std::int32_t elementNo, int slot, const std::u16string& message) {
    forms::MsgBox(message, forms::vbOKOnly | forms::vbExclamation, u"エラー");
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::int32_t o = T::SlotOffset(slot);
    double quantity = 0.0;
    std::u16string kept;
    std::int16_t count = 0;
    const std::int16_t kind = mdlCommon::GetSlotQuantity(
        doc, elementNo, slot, ReadStr(area, T::sPartsCode, o), ReadStr(area, T::sFinishCode, o),
        quantity, kept, count);
    g.SetText(col, row, kind == 2 ? runtime::CStr(static_cast<int>(count)) : kept);
}

int frmCmdGatherView::EntrySlot(DocumentControl& doc, int entry) const {
    const auto e = static_cast<std::size_t>(entry);
    for (int k = 0; k < T::SlotCount; ++k) {
        if (doc.GetUserAreaInt(m_nElmNoAry[e], T::nDetailNum.Position + T::SlotOffset(k)) ==
            m_nDetailNoAry[e]) {
            return k;
        }
    }
    return -1;
}

void frmCmdGatherView::vaSpread_Change(int col, int row) {
    DocumentControl* doc = CurrentDocument();
    const int record = RecordOfRow(row);
    if (doc == nullptr || record < 0 || record >= m_nEntryCount) {
        return;
    }
    if (col == GatherViewCol::Formula) {
        EditFormula(*doc, row, record);
    } else if (col == GatherViewCol::Memo) {
        EditMemo(*doc, row, record);
    }
}

void frmCmdGatherView::EditFormula(DocumentControl& doc, int row, int entry) {
    forms::SpreadGrid& g = *vaSpread;
    const std::int32_t elm = m_nElmNoAry[static_cast<std::size_t>(entry)];
    // Written with ASCII digits, as the output file's readers take them.
    const std::u16string text =
        RecordFieldRules::FormulaAsWritten(g.GetText(GatherViewCol::Formula, row));
    if (text != g.GetText(GatherViewCol::Formula, row)) {
        g.SetText(GatherViewCol::Formula, row, text);
    }
    if (const FieldText::Reading typed =
            FieldRules::Of(*this)->ReadText(g.objectName(), text, GatherViewCol::Formula);
        !typed.Ok()) {
        const int s = EntrySlot(doc, entry);
        if (s >= 0) {
            RefuseFormula(doc, g, GatherViewCol::Formula, row, elm, s, typed.Message);
        } else {
            forms::MsgBox(typed.Message, forms::vbOKOnly | forms::vbExclamation, u"エラー");
        }
        return;
    }
    double v = 0.0;
    if (!mdlCalc::EvalFormula(doc, text, elm, v)) {
        g.SetText(GatherViewCol::Total, row, u"err");
        return;
    }
    mdlCommon::FigureRecord record;
    const int s = EntrySlot(doc, entry);
    if (s < 0 || !mdlCommon::ReadFigureRecord(doc, elm, record)) {
        return;
    }
    if (v < 0.0) {
        RefuseNegativeFormula(doc, g, GatherViewCol::Formula, row, elm, s);
        return;
    }
    if (const std::u16string beyond = RecordFieldRules::FormulaValueRefusal(v); !beyond.empty()) {
        RefuseFormula(doc, g, GatherViewCol::Formula, row, elm, s, beyond);
        return;
    }
    const mdlCommon::FigureRecord held = record;
    TakeoffSlot& slot = record.Slots[static_cast<std::size_t>(s)];
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    const std::int16_t kind = mdlCommon::GetSlotQuantity(doc, elm, s, slot.sPartsCode,
                                                         slot.sFinishCode, quantity, formula, count);
    const std::int16_t layerKind = mdlDevelopTools::GetTakeoffKindOfElement(elm);
    const UserAreaBytes settings = doc.ReadDrawingArea();
    std::u16string shown;
    if (kind == 2) {
        // Rounded as every posting rounds a count.
        const double whole = mdlCommon::RoundHalfAway(v);
        if (whole < std::numeric_limits<std::int16_t>::min() ||
            whole > std::numeric_limits<std::int16_t>::max()) {
            // A count beyond what a figure holds would be stored as some other number.
            g.SetText(GatherViewCol::Total, row, u"err");
            return;
        }
        const auto n = static_cast<std::int16_t>(whole);
        slot.nCount = n;
        // The count's formula goes with it, as the takeoff list keeps it: a formula typed
        // there before would otherwise stay beside a count it no longer gives.
        slot.sFormulaLength = text;
        if (layerKind == 1 || layerKind == 2) {
            record.nPart = n;
        }
        shown = runtime::CStr(static_cast<int>(n));
    } else if (kind == 1) {
        slot.sFormulaLength = text;
        const double value = Rounded(
            v, mdlCommon::GetDecimalFormat(ReadInt(settings, DrawingSettingsArea::LengthDecimals)),
            shown);
        slot.dLength = value;
        if (layerKind == 1) {
            record.dFloorLength = value;
        }
    } else {
        slot.sFormulaArea = text;
        const double value = Rounded(
            v, mdlCommon::GetDecimalFormat(ReadInt(settings, DrawingSettingsArea::AreaDecimals)),
            shown);
        if (layerKind == 1) {
            record.dFloorArea = value;
        } else {
            slot.dArea = value;
        }
    }
    if (kind != 2) {
        // A term typed away takes its source's key with it.
        slot.sDeductionKeys =
            mdlCommon::KeysHeldBy(doc, record.nRecNum, slot.sDeductionKeys, text);
    }
    const std::u16string shownBefore = g.GetText(GatherViewCol::Total, row);
    g.SetText(GatherViewCol::Total, row, shown);
    // A count row shows its count where its formula stands: the formula typed over it may be
    // the one the row holds already, and writing it again would record a step of nothing.
    if (record == held) {
        return;
    }
    ActionStep step;
    SaveRecordToRoomFigures(record, static_cast<std::int16_t>(s), elm);
    if (kind != 2) {
        // Every figure of the row holds the formula's value where it keeps it: reference lines
        // beside a range's hatch keep theirs in the record's header, which the record copied
        // from the hatch does not give them.
        mdlCommon::SetDetailValue(record.nRecNum, slot.nDetailNum, text, u"", v, false);
    }
    // An opening's own row: the rows it is deducted from take its new term, or the edit is
    // refused where one would come out below 0.
    if (kind != 2 && slot.sPartsCode.empty() && slot.sFinishCode.empty() && formula != text) {
        const std::u16string was = formula.empty() ? u"" : mdlCommon::OpeningTerm(formula);
        const std::u16string now = text.empty() ? u"" : mdlCommon::OpeningTerm(text);
        if (mdlCommon::ReplaceOpeningTerm(doc, record.nRecNum, was, now, slot.nDetailNum) < 0) {
            step.RollBack();
            forms::MsgBox(u"開口の合計が仕上の数量を超えています。",
                          forms::vbOKOnly | forms::vbExclamation, u"エラー");
            g.SetText(GatherViewCol::Formula, row, formula);
            g.SetText(GatherViewCol::Total, row, shownBefore);
            return;
        }
    }
    // The row's labels show the new formula and quantity, in the same step.
    mdlCommon::RewriteRowLabels(doc, record.nRecNum, slot.nDetailNum);
    step.Commit();
    mdlGeneral::SetPromptText(u"計算式自動保存完了");
}

void frmCmdGatherView::EditMemo(DocumentControl& doc, int row, int entry) {
    forms::SpreadGrid& g = *vaSpread;
    std::u16string memo = g.GetText(GatherViewCol::Memo, row);
    const std::int32_t elm = m_nElmNoAry[static_cast<std::size_t>(entry)];
    mdlCommon::FigureRecord record;
    const int s = EntrySlot(doc, entry);
    if (s < 0 || !mdlCommon::ReadFigureRecord(doc, elm, record)) {
        return;
    }
    // A memo longer than the field is shortened below; any other refusal keeps the row's memo.
    const FieldText::Reading held =
        FieldRules::Of(*this)->ReadText(g.objectName(), memo, GatherViewCol::Memo);
    if (!held.Ok() && held.Failure != FieldText::Refusal::TooLong) {
        forms::MsgBox(held.Message, forms::vbOKOnly);
        g.SetText(GatherViewCol::Memo, row, record.Slots[static_cast<std::size_t>(s)].sMemo);
        return;
    }
    if (memo.size() > MemoLimit || runtime::AnsiByteLength(memo) > MemoBytes) {
        while (!memo.empty() &&
               (memo.size() > MemoLimit || runtime::AnsiByteLength(memo) > MemoBytes)) {
            memo.pop_back();
        }
        forms::MsgBox(u"メモが既定の文字数を超えたので次のように調整されます\r\n" + memo,
                      forms::vbOKOnly);
        g.SetText(GatherViewCol::Memo, row, memo);
    }
    record.Slots[static_cast<std::size_t>(s)].sMemo = memo;
    ActionStep step;
    SaveRecordToRoomFigures(record, static_cast<std::int16_t>(s), elm);
    step.Commit();
    mdlGeneral::SetPromptText(u"メモ自動保存完了");
}

bool frmCmdGatherView::SaveRecordToRoomFigures(const mdlCommon::FigureRecord& record,
                                               std::int16_t s, std::int32_t nElmNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    // As the takeoff list writes a record: each figure keeps its own rows' deduction lists,
    // and each row its formula's value where each figure keeps it.
    return mdlCommon::WriteRecordToRowFigures(*doc, record, s, nElmNo);
}

// ---- Layer set ----

bool frmCmdGatherView::CollectDetailElements(std::int16_t nRecNo, std::int16_t nDetailNo,
                                             std::vector<std::int32_t>& figures,
                                             std::int16_t& figureCount,
                                             std::vector<std::int32_t>& strings,
                                             std::int16_t& stringCount) {
    return mdlGatherCommon::CollectDetailElements(nRecNo, nDetailNo, figures, figureCount, strings,
                                                  stringCount);
}

std::int32_t frmCmdGatherView::MoveElementsToLayer(std::int16_t nLayer,
                                                   std::vector<std::int32_t>& figures,
                                                   std::int16_t figureCount,
                                                   std::vector<std::int32_t>& strings,
                                                   std::int16_t stringCount) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0;
    }
    frmCADView* view = mdlCmdManager::State().ViewForm;
    std::int32_t first = 0;
    bool any = false;
    auto move = [&](std::vector<std::int32_t>& list, std::int16_t count) {
        for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
            std::int32_t& n = list[static_cast<std::size_t>(i)];
            std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
            if (!doc->ElementExists(n) || !doc->GetElementAttr(n, color, lineType, width, layer)) {
                continue;
            }
            std::int32_t moved = 0;
            if (view != nullptr) {
                moved = view->VelmoraControl().AttrChange(n, color, lineType, width, nLayer);
            } else if (doc->SetElementAttr(n, color, lineType, width, nLayer)) {
                moved = n;
            }
            if (moved > 0) {
                n = moved;
            }
            if (!any) {
                first = moved;
                any = true;
            }
        }
    };
    move(figures, figureCount);
    move(strings, stringCount);
    return first;
}

std::int16_t frmCmdGatherView::GetFigureKindByLayerNo(std::int32_t nElmNo) {
    return mdlDevelopTools::GetTakeoffKindOfElement(nElmNo);
}

std::int16_t frmCmdGatherView::GetLayerOfSet(std::int16_t nKind, std::int16_t nSet) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || nSet < 1 || nSet > 30) {
        return 0;
    }
    const auto index = static_cast<std::int16_t>(nSet - 1);
    const std::u16string name = nKind == 0   ? mdlDevelopTools::GetAreaLayerName(index)
                                : nKind == 1 ? mdlDevelopTools::GetLengthLayerName(index)
                                : nKind == 2 ? mdlDevelopTools::GetPartLayerName(index)
                                             : std::u16string();
    std::int16_t layer = 0;
    bool active = false, visible = false, selectable = false;
    if (name.empty() || !doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
        return 0;
    }
    return layer;
}

void frmCmdGatherView::SyncLayerSetCombos(std::int32_t nElmNo, std::int16_t nDetailNo,
                                          std::int16_t nSet) {
    for (std::int16_t i = 0; i < m_nRowRecCount && i < m_nEntryCount; ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (m_nElmNoAry[e] == nElmNo && m_nDetailNoAry[e] != nDetailNo) {
            SetLayerCell(m_nStartRowAry[e], nSet);
        }
    }
}

void frmCmdGatherView::vaSpread_ComboSelChange(int col, int row) {
    if (m_bNoComboEvent || col != GatherViewCol::LayerSet) {
        return;
    }
    int record = -1;
    for (std::int16_t i = 0; i < m_nRowRecCount; ++i) {
        if (m_nStartRowAry[static_cast<std::size_t>(i)] == row) {
            record = i;
            break;
        }
    }
    DocumentControl* doc = CurrentDocument();
    if (record < 0 || record >= m_nEntryCount || doc == nullptr) {
        return;
    }
    const auto e = static_cast<std::size_t>(record);
    ApplyLayerChecks(true);
    const std::int32_t elm = m_nElmNoAry[e];
    if (!doc->ElementExists(elm)) {
        return;
    }
    const std::u16string chosen = vaSpread->GetText(GatherViewCol::LayerSet, row);
    const std::int16_t kind = GetFigureKindByLayerNo(elm);
    if (kind != -1 && runtime::IsNumeric(chosen)) {
        const auto set = static_cast<std::int16_t>(runtime::CDbl(chosen).Value());
        // A target outside the takeoff layers would take the figures out of the takeoff.
        const std::int16_t target = GetLayerOfSet(kind, set);
        if (target > 0) {
            std::vector<std::int32_t> figures, strings;
            std::int16_t figureCount = 0, stringCount = 0;
            const std::int16_t roomNo = doc->GetUserAreaInt(elm, 0);
            CollectDetailElements(roomNo, m_nDetailNoAry[e], figures, figureCount, strings,
                                  stringCount);
            const std::vector<std::int32_t> before(figures.begin(), figures.begin() + figureCount);
            ActionStep step;
            MoveElementsToLayer(target, figures, figureCount, strings, stringCount);
            // A figure keeps its quantities in its slots on an area layer and in its header
            // elsewhere: every row a moved figure carries gets its formula's value where the
            // figure keeps it now, in the same step.
            std::set<std::int16_t> rows;
            for (std::int16_t i = 0; i < figureCount; ++i) {
                for (int k = 0; k < T::SlotCount; ++k) {
                    const std::int16_t detail =
                        doc->GetUserAreaInt(figures[static_cast<std::size_t>(i)],
                                            T::nDetailNum.Position + T::SlotOffset(k));
                    if (detail > 0) {
                        rows.insert(detail);
                    }
                }
            }
            for (const std::int16_t detail : rows) {
                mdlCommon::RequantifyRow(*doc, roomNo, detail);
            }
            step.Commit();
            // Every entry of a moved figure follows its new number.
            for (std::size_t k = 0; k < before.size(); ++k) {
                for (std::int32_t& n : m_nElmNoAry) {
                    if (n == before[k]) {
                        n = figures[k];
                    }
                }
            }
            SyncLayerSetCombos(m_nElmNoAry[e], m_nDetailNoAry[e], set);
        }
    }
    ApplyLayerChecks(false);
}
