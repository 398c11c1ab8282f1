// The takeoff list window's edits in place: which cells open for editing, the memo, formula,
// height and factor saved at once into the row's figures (measured rows) or into the room's
// item set (items without takeoff), the hatching button and the layer-set choice of a row.
#include "list/frmCmdGatherViewEx.h"

#include "list/frmCmdGatherView.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "core/mdlMasterIO.h"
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
#include "framework/mdlGeneral.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace T = TakeoffSlotLayout;

namespace {

// What the slot's memo field holds: its width less the closing NUL. Shortening to exactly that
// shows the user the memo as it is saved, not one the field would cut again.
constexpr std::size_t MemoBytes = static_cast<std::size_t>(TakeoffSlotLayout::sMemo.Width - 1);

// A height or a factor typed into a row, read by the cell's declared rule: empty or 0 is none
// (the row is not multiplied); anything else is a number above 0 within the rule's bound as it
// is written, a height with the drawing's length decimals and a factor with the two the cell
// shows, so that the list, the label and the output file all multiply by it or all do not. A
// refusal shows the rule's message; false then.
bool ReadMultiplier(const QWidget& form, int col, const std::u16string& text, int decimals,
                    double& value) {
    if (runtime::Trim(text).empty()) {
        value = 0.0;
        return true;
    }
    const FieldRules::Field* field = FieldRules::Of(form)->Find(QStringLiteral("vaSpread"), col);
    FieldNumber::Rule rule =
        field != nullptr && field->Number ? *field->Number : FieldNumber::Rule::Factor();
    rule.WrittenWith(1.0, decimals);
    const FieldNumber::Reading reading = FieldNumber::Read(text, rule);
    if (!reading.Ok()) {
        forms::MsgBox(reading.Message, forms::vbOKOnly | forms::vbExclamation, u"エラー");
        return false;
    }
    value = reading.Value;
    return true;
}

constexpr int FactorDecimals = 2;

int HeightDecimals() {
    return mdlCommon::GetDecimals(DrawingSettingsArea::LengthDecimals);
}

// The cell shows the number again as the row keeps it (empty for none).
void ShowMultiplier(forms::SpreadGrid& g, int col, int row, double value) {
    if (std::abs(value) > 0.0000001) {
        g.SetValue(col, row, value);
    } else {
        g.SetText(col, row, u"");
    }
}

} // namespace

bool frmCmdGatherViewEx::MemoHeld(const std::u16string& memo) const {
    // A memo longer than the field is shortened (ShortenMemo); any other refusal of the
    // memo's rule (a character the code page cannot hold, a tab or a line break) keeps the
    // memo the row has.
    const FieldText::Reading held =
        FieldRules::Of(*this)->ReadText(vaSpread->objectName(), memo, GatherCol::Memo);
    if (!held.Ok() && held.Failure != FieldText::Refusal::TooLong) {
        forms::MsgBox(held.Message);
        return false;
    }
    return true;
}

void frmCmdGatherViewEx::ShortenMemo(std::u16string& memo) {
    if (runtime::AnsiByteLength(memo) <= MemoBytes) {
        return;
    }
    while (!memo.empty() && runtime::AnsiByteLength(memo) > MemoBytes) {
        memo.pop_back();
    }
    forms::MsgBox(u"メモが既定の文字数を超えたので次のように調整されます\r\n" + memo);
}

bool frmCmdGatherViewEx::OpensForTyping(int col, int row) const {
    // Only an item's own row takes input; the further finish lines below it stay locked. A
    // miscellaneous area's item has no part name, and its row is still an item's row.
    if (!IsItemRow(row)) {
        return false;
    }
    switch (col) {
    case GatherCol::Memo:
    case GatherCol::Factor:
        return true;
    case GatherCol::Formula: {
        // A formula lives in the row's figures: an item without takeoff has none to keep it.
        std::int16_t entry = 0;
        return EntryRowOf(row, entry) >= 0 && m_nElmNoAry[static_cast<std::size_t>(entry)] != 0;
    }
    case GatherCol::Height:
        // A row with a formula has no height of its own.
        return runtime::Trim(vaSpread->GetText(GatherCol::Formula, row)).empty();
    default:
        return false;
    }
}

namespace {

bool IsTypedColumn(int col) {
    return col == GatherCol::Memo || col == GatherCol::Formula || col == GatherCol::Height ||
           col == GatherCol::Factor;
}

} // namespace

void frmCmdGatherViewEx::vaSpread_CellClick(int col, int row) {
    if (IsChoiceLayout() || row < 1) {
        return;
    }
    forms::SpreadGrid& g = *vaSpread;
    if (!IsItemRow(row)) {
        g.SetLock(col, row, true);
        g.SetEditMode(false);
        return;
    }
    if (!IsTypedColumn(col)) {
        // The click has moved the active cell and with it the grid's own selection.
        SelectRowRecord(row);
        return;
    }
    if (!OpensForTyping(col, row)) {
        g.SetLock(col, row, true);
        g.SetEditMode(false);
        return;
    }
    g.SetLock(col, row, false);
    g.SetActiveCell(col, row);
    g.SetEditModeReplace(col == GatherCol::Factor || col == GatherCol::Height);
    g.SetEditMode(true);
}

void frmCmdGatherViewEx::vaSpread_ActiveCellMove(int /*col*/, int /*row*/, int newCol, int newRow,
                                                 bool& /*cancel*/) {
    if (newRow < 1) {
        return;
    }
    vaSpread->SetOperationMode(forms::SpreadOperationMode::Normal);
    mdlGeneral::SetPromptText(
        u"「図面確認」で行選択された部位をハイライト表示します。　「閉じる」・・・終了");
    // A cell reached by the keyboard (arrows, Tab, Enter) opens to typing and F2 exactly as a
    // click would open it.
    if (!IsChoiceLayout() && IsTypedColumn(newCol)) {
        const bool open = OpensForTyping(newCol, newRow);
        vaSpread->SetLock(newCol, newRow, !open);
        if (open) {
            vaSpread->SetEditModeReplace(newCol == GatherCol::Factor ||
                                         newCol == GatherCol::Height);
        }
    }
    SelectRowRecord(newRow);
}

void frmCmdGatherViewEx::SelectRowRecord(int newRow) {
    forms::SpreadGrid& g = *vaSpread;
    // The rows of the row record the new row belongs to.
    int first = 0;
    int last = 0;
    for (std::int16_t i = 0; i < m_nRowRecCount; ++i) {
        const int start = m_nStartRowAry[static_cast<std::size_t>(i)];
        const int end = i + 1 < m_nRowRecCount ? m_nStartRowAry[static_cast<std::size_t>(i + 1)] - 1
                                               : g.MaxRows();
        if (newRow >= start && newRow <= end) {
            first = start;
            last = end;
            break;
        }
    }
    if (first == 0) {
        return;
    }
    if (g.SelectedRowCount() > 0) {
        g.ClearSelection();
    }
    for (int r = first; r <= last; ++r) {
        g.SetRowSelected(r, true);
    }
}

void frmCmdGatherViewEx::vaSpread_CellEdited(int col, int row) {
    // Each edit is one undo step of its own, as in the older list: a refused one takes back
    // whatever it wrote and leaves no step.
    ActionStep step;
    if (SaveCellEdit(col, row)) {
        step.Commit();
    }
}

bool frmCmdGatherViewEx::SaveCellEdit(int col, int row) {
    std::int16_t entry = 0;
    if (EntryRowOf(row, entry) < 0) {
        return false;
    }
    const auto e = static_cast<std::size_t>(entry);
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return false;
    }
    forms::SpreadGrid& g = *vaSpread;
    if (m_nElmNoAry[e] != 0) {
        if (col == GatherCol::Memo) {
            std::u16string memo = g.GetText(col, row);
            mdlCommon::FigureRecord record;
            if (!mdlCommon::ReadFigureRecord(*doc, m_nElmNoAry[e], record)) {
                return false;
            }
            for (std::int16_t s = 0; s < T::SlotCount; ++s) {
                TakeoffSlot& slot = record.Slots[static_cast<std::size_t>(s)];
                if (slot.nDetailNum == m_nDetailNoAry[e]) {
                    if (!MemoHeld(memo)) {
                        g.SetText(col, row, slot.sMemo);
                        return false;
                    }
                    const std::u16string typed = memo;
                    ShortenMemo(memo);
                    if (memo != typed) {
                        g.SetText(col, row, memo);
                    }
                    slot.sMemo = memo;
                    mdlCommon::WriteRecordToRowFigures(*doc, record, s, m_nElmNoAry[e]);
                    mdlGeneral::SetPromptText(u"メモ自動保存完了");
                    return true;
                }
            }
        } else if (col == GatherCol::Formula || col == GatherCol::Height ||
                   col == GatherCol::Factor) {
            return SaveRowFormula(row, entry);
        }
        return false;
    }
    const std::int16_t itemNo = m_nItemNoAry[e];
    if (itemNo < 1 || itemNo > MasterRecord::MasterItemSlots) {
        return false;
    }
    MasterItem& item = m_RoomItems.Item[static_cast<std::size_t>(itemNo - 1)];
    const std::u16string text = g.GetText(col, row);
    if (col == GatherCol::Memo) {
        std::u16string memo = text;
        if (!MemoHeld(memo)) {
            g.SetText(col, row, item.sMemo);
            return false;
        }
        ShortenMemo(memo);
        if (memo != text) {
            g.SetText(col, row, memo);
        }
        item.sMemo = memo;
    } else if (col == GatherCol::Formula) {
        // Never opened on such a row; a text that reaches it all the same is not kept in
        // silence.
        if (!runtime::Trim(text).empty()) {
            forms::MsgBox(u"拾いのない仕上には増減式を入力できません。",
                          forms::vbOKOnly | forms::vbExclamation, u"エラー");
            g.SetText(col, row, u"");
        }
        return false;
    } else if (col == GatherCol::Height || col == GatherCol::Factor) {
        const bool height = col == GatherCol::Height;
        double& kept = height ? item.dHeight : item.dFactor;
        double typed = 0.0;
        if (!ReadMultiplier(*this, col, text, height ? HeightDecimals() : FactorDecimals, typed)) {
            ShowMultiplier(g, col, row, kept);
            return false;
        }
        kept = typed;
    } else {
        return false;
    }
    WriteRoomItems();
    return true;
}

bool frmCmdGatherViewEx::SaveRowFormula(int nRow, int nEntry) {
    DocumentControl* doc = Doc();
    if (doc == nullptr || nEntry < 0 || nEntry >= m_nEntryCount) {
        return false;
    }
    forms::SpreadGrid& g = *vaSpread;
    const auto e = static_cast<std::size_t>(nEntry);
    const std::int32_t elm = m_nElmNoAry[e];
    // Written with ASCII digits, as the output file's readers take them.
    const std::u16string f = RecordFieldRules::FormulaAsWritten(g.GetText(GatherCol::Formula, nRow));
    if (f != g.GetText(GatherCol::Formula, nRow)) {
        g.SetText(GatherCol::Formula, nRow, f);
    }
    if (const FieldText::Reading typed =
            FieldRules::Of(*this)->ReadText(g.objectName(), f, GatherCol::Formula);
        !typed.Ok()) {
        mdlCommon::FigureRecord kept;
        if (mdlCommon::ReadFigureRecord(*doc, elm, kept)) {
            for (int k = 0; k < T::SlotCount; ++k) {
                if (kept.Slots[static_cast<std::size_t>(k)].nDetailNum == m_nDetailNoAry[e]) {
                    RefuseFormula(*doc, g, GatherCol::Formula, nRow, elm, k, typed.Message);
                    return false;
                }
            }
        }
        forms::MsgBox(typed.Message, forms::vbOKOnly | forms::vbExclamation, u"エラー");
        return false;
    }
    // The height and factor as typed; a refused one is shown again as the row keeps it and
    // nothing is saved.
    double h = 0.0;
    double c = 0.0;
    {
        const bool heightOk = ReadMultiplier(
            *this, GatherCol::Height, g.GetText(GatherCol::Height, nRow), HeightDecimals(), h);
        const bool factorOk =
            heightOk && ReadMultiplier(*this, GatherCol::Factor, g.GetText(GatherCol::Factor, nRow),
                                       FactorDecimals, c);
        if (!heightOk || !factorOk) {
            mdlCommon::FigureRecord kept;
            if (mdlCommon::ReadFigureRecord(*doc, elm, kept)) {
                for (const TakeoffSlot& slot : kept.Slots) {
                    if (slot.nDetailNum == m_nDetailNoAry[e]) {
                        ShowMultiplier(g, GatherCol::Factor, nRow, slot.dFactor);
                        break;
                    }
                }
            }
            const std::int16_t itemNo = m_nItemNoAry[e];
            if (!heightOk && itemNo >= 1 && itemNo <= MasterRecord::MasterItemSlots) {
                ShowMultiplier(g, GatherCol::Height, nRow,
                               m_RoomItems.Item[static_cast<std::size_t>(itemNo - 1)].dHeight);
            } else if (!heightOk) {
                g.SetText(GatherCol::Height, nRow, u"");
            }
            return false;
        }
    }
    double value = 0.0;
    if (!mdlCalc::EvalFormula(*doc, f, elm, value)) {
        g.SetCellType(GatherCol::Total, nRow,
                      forms::SpreadCellType::Edit().Aligned(forms::SpreadAlign::Right));
        g.SetText(GatherCol::Total, nRow, u"err");
        return false;
    }
    mdlCommon::FigureRecord record;
    if (!mdlCommon::ReadFigureRecord(*doc, elm, record)) {
        return false;
    }
    const mdlCommon::FigureRecord held = record;
    int s = -1;
    for (int k = 0; k < T::SlotCount; ++k) {
        if (record.Slots[static_cast<std::size_t>(k)].nDetailNum == m_nDetailNoAry[e]) {
            s = k;
            break;
        }
    }
    if (s < 0) {
        return false;
    }
    TakeoffSlot& slot = record.Slots[static_cast<std::size_t>(s)];
    if (value < 0.0) {
        RefuseNegativeFormula(*doc, g, GatherCol::Formula, nRow, elm, s);
        return false;
    }
    if (const std::u16string beyond = RecordFieldRules::FormulaValueRefusal(value);
        !beyond.empty()) {
        RefuseFormula(*doc, g, GatherCol::Formula, nRow, elm, s, beyond);
        return false;
    }
    if (!f.empty()) {
        // A row with a formula has its height in the formula.
        h = 0.0;
    }
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    const std::int16_t kind = mdlCommon::GetSlotQuantity(
        *doc, elm, s, slot.sPartsCode, slot.sFinishCode, quantity, formula, count);
    // An opening's own row retyped: the term it left in the rows it was deducted from follows
    // its new formula, or it would stand there with no opening of its size. An opening larger
    // than what a row holds is refused as its posting is.
    const std::u16string& before = kind == 0 ? slot.sFormulaArea : slot.sFormulaLength;
    if (kind != 2 && slot.sPartsCode.empty() && slot.sFinishCode.empty() &&
        slot.sOpeningLink.empty() && !before.empty() && !f.empty() &&
        mdlCommon::OpeningTerm(before) != mdlCommon::OpeningTerm(f) &&
        mdlCommon::ReplaceOpeningTerm(*doc, record.nRecNum, mdlCommon::OpeningTerm(before),
                                      mdlCommon::OpeningTerm(f), slot.nDetailNum) < 0) {
        forms::MsgBox(u"開口の合計が仕上の数量を超えています。",
                      forms::vbOKOnly | forms::vbExclamation, u"エラー");
        g.SetText(GatherCol::Formula, nRow, before);
        return false;
    }
    const bool onArea = mdlDevelopTools::GetTakeoffKindByLayerNo(doc->ElementLayer(elm)) != 1 &&
                        mdlDevelopTools::GetTakeoffKindByLayerNo(doc->ElementLayer(elm)) != 2;
    std::u16string shown;
    if (kind == 2) {
        // Rounded as every posting rounds a count, so that one formula gives one count
        // whichever way it was written.
        const double whole = mdlCommon::RoundHalfAway(value);
        if (whole > std::numeric_limits<std::int16_t>::max() ||
            whole < std::numeric_limits<std::int16_t>::min()) {
            // A count is kept in 16 bits: a larger one would come back as another number.
            forms::MsgBox(u"個所数が上限(32767)を超えるため保存できません。",
                          forms::vbOKOnly | forms::vbExclamation, u"エラー");
            g.SetCellType(GatherCol::Total, nRow,
                          forms::SpreadCellType::Edit().Aligned(forms::SpreadAlign::Right));
            g.SetText(GatherCol::Total, nRow, u"err");
            return false;
        }
        slot.nCount = static_cast<std::int16_t>(whole);
        slot.sFormulaLength = f;
        if (!onArea) {
            record.nPart = slot.nCount;
        }
        // The stored count times height and factor: what the next fill of the list shows for
        // the row.
        shown = TotalText(mdlCommon::RowTotal(*doc, f, elm, kind, whole, h, c), kind);
    } else {
        const bool isArea = kind == 0;
        double stored = value;
        mdlCommon::FormulaQuantity(*doc, f, elm, kind, stored);
        if (isArea) {
            slot.sFormulaArea = f;
            if (onArea) {
                slot.dArea = stored;
            } else {
                record.dFloorArea = stored;
            }
        } else {
            slot.sFormulaLength = f;
            if (onArea) {
                slot.dLength = stored;
            } else {
                record.dFloorLength = stored;
            }
        }
        // What the next fill of the list and the row's label show: the multiplied formula's
        // value.
        shown = TotalText(mdlCommon::RowTotal(*doc, f, elm, kind, stored, h, c), kind);
    }
    slot.dHeight = h;
    slot.dFactor = c;
    if (kind != 2) {
        slot.sDeductionKeys = mdlCommon::KeysHeldBy(*doc, record.nRecNum, slot.sDeductionKeys, f);
    }
    g.SetCellType(GatherCol::Total, nRow,
                  forms::SpreadCellType::Edit().Aligned(forms::SpreadAlign::Right));
    g.SetText(GatherCol::Total, nRow, shown);
    // A count row shows its count where its formula stands: the formula typed over it may be
    // the one the row holds already. What the row holds then stays as it is, and no undo step
    // is recorded for writing it again.
    const std::int16_t itemNo = m_nItemNoAry[e];
    MasterItem* item =
        itemNo >= 1 && itemNo <= m_RoomItems.nCount && itemNo <= MasterRecord::MasterItemSlots
            ? &m_RoomItems.Item[static_cast<std::size_t>(itemNo - 1)]
            : nullptr;
    if (record == held && (item == nullptr || item->dFactor == c)) {
        return true;
    }
    if (mdlCommon::WriteRecordToRowFigures(*doc, record, static_cast<std::int16_t>(s), elm)) {
        mdlGeneral::SetPromptText(u"計算式自動保存完了");
    }
    // The record went whole to the row's other figures, its quantity where this figure keeps
    // it: a figure of the row on another kind of layer (reference lines beside a range's
    // hatch) keeps its own elsewhere, and takes the formula's value there.
    if (kind != 2 && !f.empty()) {
        mdlCommon::SetDetailValue(record.nRecNum, slot.nDetailNum, f, u"", value, false);
    }
    // The row's item keeps the factor too: figures the row is measured with later take it
    // from there, and the row stays one factor.
    if (item != nullptr && item->dFactor != c) {
        item->dFactor = c;
        WriteRoomItems();
    }
    mdlCommon::RewriteRowLabels(*doc, record.nRecNum, slot.nDetailNum);
    return true;
}

void frmCmdGatherViewEx::vaSpread_ButtonCellClick(int col, int row, int /*buttonDown*/) {
    if (IsChoiceLayout()) {
        return;
    }
    fraWallHeight->hide();
    lblDepth->hide();
    txtDepth->hide();
    forms::SpreadGrid& g = *vaSpread;
    if (col == GatherCol::Select) {
        // Ticked rows show inverted across the whole row, down to the next tick box.
        const int rows = g.MaxRows();
        g.SetCellColors(1, 1, GatherCol::Count, rows, 0xFFFFFFu, 0x000000u);
        for (int r = 1; r <= rows; ++r) {
            if (g.CellKind(GatherCol::Select, r) != forms::SpreadCellKind::CheckBox ||
                !g.IsChecked(GatherCol::Select, r)) {
                continue;
            }
            int last = r;
            while (last + 1 <= rows &&
                   g.CellKind(GatherCol::Select, last + 1) != forms::SpreadCellKind::CheckBox) {
                ++last;
            }
            g.SetCellColors(1, r, GatherCol::Count, last, 0x000000u, 0xFFFFFFu);
        }
    } else if (col == GatherCol::Hatch) {
        std::int16_t entry = 0;
        if (EntryRowOf(row, entry) < 0) {
            return;
        }
        g_nSelDetailNo = m_nDetailNoAry[static_cast<std::size_t>(entry)];
        g_nMasterIndex = m_nItemNoAry[static_cast<std::size_t>(entry)];
        HandOver(GatherExit::EditAttributes);
    }
}

void frmCmdGatherViewEx::vaSpread_LayerSetChange(int col, int row) {
    forms::SpreadGrid& g = *vaSpread;
    if (col != GatherCol::LayerSet || !IsItemRow(row)) {
        return;
    }
    // The figures moved and the item set written are one step of their own.
    ActionStep step;
    step.Commit();
    std::int16_t entry = 0;
    if (EntryRowOf(row, entry) < 0) {
        return;
    }
    const auto e = static_cast<std::size_t>(entry);
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    const std::u16string chosen = g.GetText(GatherCol::LayerSet, row);
    const std::int32_t elm = m_nElmNoAry[e];
    if (elm > 0 && doc->ElementExists(elm)) {
        ApplyLayerSetVisibility(true);
        const std::int16_t roomNo = doc->GetUserAreaInt(elm, 0);
        const std::int16_t detail =
            doc->ElementType(elm) == 11 ? doc->GetUserAreaInt(elm, 2) : m_nDetailNoAry[e];
        std::vector<std::int32_t> figures, strings;
        std::int16_t figureCount = 0, stringCount = 0;
        mdlGatherCommon::CollectDetailElements(roomNo, detail, figures, figureCount, strings,
                                               stringCount);
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindOfElement(elm);
        if (kind == -1 || !runtime::IsNumeric(chosen)) {
            ApplyLayerSetVisibility(false);
            return;
        }
        const std::int16_t set = static_cast<std::int16_t>(runtime::CDbl(chosen).Value());
        const std::int16_t target = GetSetLayerNo(kind, static_cast<std::int16_t>(set - 1));
        if (target < 0) {
            ApplyLayerSetVisibility(false);
            return;
        }
        auto move = [doc, target](const std::vector<std::int32_t>& list, std::int16_t count) {
            for (std::int16_t i = 0; i < count && i < static_cast<std::int16_t>(list.size()); ++i) {
                std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = 0;
                double factor = 0;
                const std::int32_t n = list[static_cast<std::size_t>(i)];
                if (doc->GetElementAttr2(n, color, lineType, lineWidth, factor, layer)) {
                    doc->SetElementAttr2(n, color, lineType, lineWidth, factor, target);
                }
            }
        };
        move(figures, figureCount);
        move(strings, stringCount);
        // Other rows of the same figure follow the choice.
        for (std::size_t j = 0; j < m_nElmNoAry.size(); ++j) {
            if (j == e || m_nElmNoAry[j] != elm || m_nDetailNoAry[j] == detail) {
                continue;
            }
            for (std::int16_t b = 0; b < m_nRowRecCount; ++b) {
                const int start = m_nStartRowAry[static_cast<std::size_t>(b)];
                std::int16_t other = 0;
                if (EntryRowOf(start, other) >= 0 && static_cast<std::size_t>(other) == j) {
                    g.SetComboIndex(GatherCol::LayerSet, start, set - 1);
                }
            }
        }
    }
    ApplyLayerSetVisibility(false);
    const std::int16_t itemNo = m_nItemNoAry[e];
    if (runtime::IsNumeric(chosen) && itemNo >= 1 && itemNo <= MasterRecord::MasterItemSlots) {
        m_RoomItems.Item[static_cast<std::size_t>(itemNo - 1)].nLayerSet =
            static_cast<std::int16_t>(runtime::CDbl(chosen).Value());
        WriteRoomItems();
    }
}
