// The takeoff list command's work on rows: the list operations (clear, delete, finish change,
// copy) and the posting of measured terms to a row, with the formula length checks.
#include "list/clsCmdGatherViewEx.h"

#include "list/ListFormulaPutMode.h"
#include "list/ListRowDeductions.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonFormulaText.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "master/frmCmdGather_2.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <QPushButton>

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

namespace {

constexpr double MinHeight = 0.00001;
constexpr std::int16_t HatchType = 15;
constexpr std::int16_t ItemSlots = MasterRecord::MasterItemSlots;

struct SlotRef {
    std::int32_t element;
    std::int16_t slot;
};

// Every (figure, slot) that carries the row, by ascending element number.
std::vector<SlotRef> RowSlots(std::int16_t recNum, std::int16_t detailNum) {
    std::vector<std::int16_t> slotList;
    std::vector<std::int32_t> elements;
    const std::int32_t n =
        mdlGatherCommon::CollectDetailFigureSlots(recNum, detailNum, slotList, elements);
    std::vector<SlotRef> refs;
    for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(elements.size()); ++i) {
        refs.push_back(
            {elements[static_cast<std::size_t>(i)], slotList[static_cast<std::size_t>(i)]});
    }
    std::stable_sort(refs.begin(), refs.end(),
                     [](const SlotRef& a, const SlotRef& b) { return a.element < b.element; });
    return refs;
}

// The element a row's formula is evaluated on: its first figure, whose codes say whether a
// fitting mark in it is an area or a width. The room's outline carries no codes, so every
// mark would count as a width there.
std::int32_t RowContext(const std::vector<SlotRef>& refs, std::int32_t fallback = 0) {
    return refs.empty() ? fallback : refs.front().element;
}


std::int16_t SettingInt(DocumentControl& doc, const RecordField& field) {
    return ReadInt(doc.ReadDrawingArea(), field);
}

} // namespace

void GiveBackRowDeductions(DocumentControl& doc, CVelmoraCtrl* control, std::int16_t recNum,
                           std::int16_t detailNum) {
    if (detailNum == 0) {
        return;
    }
    const std::vector<SlotRef> refs = RowSlots(recNum, detailNum);
    std::vector<std::int32_t> own;
    for (const SlotRef& ref : refs) {
        if (std::find(own.begin(), own.end(), ref.element) == own.end()) {
            own.push_back(ref.element);
        }
    }
    std::u16string term;
    for (const SlotRef& ref : refs) {
        term = mdlCommon::SourceTerm(doc, ref.element, ref.slot);
        if (!term.empty()) {
            break;
        }
    }
    if (!term.empty()) {
        mdlCommon::GiveBackOpeningTerm(doc, recNum, term, detailNum);
    }

    // The hatches of the row that go with it (they carry no other row) give their loops back.
    std::optional<ElementMaskScope> mask;
    if (control != nullptr) {
        mask.emplace(*control);
    }
    for (const std::int32_t e : own) {
        if (doc.ElementType(e) != HatchType ||
            mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e)) != 0) {
            continue;
        }
        bool others = false;
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int16_t d = doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
            others = others || (d != 0 && d != detailNum);
        }
        if (others) {
            continue;
        }
        std::int16_t count = 0;
        std::vector<std::int32_t> hatches;
        if (!mdlCommon::FindHatchesOnOutline(doc, e, count, hatches)) {
            continue;
        }
        for (std::int16_t i = 0; i < count && i < static_cast<std::int16_t>(hatches.size()); ++i) {
            const std::int32_t h = hatches[static_cast<std::size_t>(i)];
            if (h != e && doc.ElementExists(h)) {
                mdlCommon::RemoveOpeningFromHatch(doc, h, e, false);
            }
        }
    }
}

namespace {

void CountTooLarge() {
    forms::MsgBox(u"個所数が上限(32767)を超えるため保存できません。",
                  forms::vbOKOnly | forms::vbExclamation, u"エラー");
}

void CountBelowZero() {
    forms::MsgBox(u"個所数が0未満になるため保存できません。",
                  forms::vbOKOnly | forms::vbExclamation, u"エラー");
}

} // namespace

// ---- List operations ----

void clsCmdGatherViewEx::DeleteRowFigures(DocumentControl& doc, std::int16_t recNum,
                                          std::int16_t detailNum) {
    if (detailNum == 0) {
        return;
    }
    std::vector<std::int32_t> figures, strings;
    std::int16_t figureCount = 0, stringCount = 0;
    mdlGatherCommon::CollectDetailElements(recNum, detailNum, figures, figureCount, strings,
                                           stringCount);
    std::vector<std::int32_t> doomed;
    for (std::int16_t i = 0; i < figureCount; ++i) {
        const std::int32_t n = figures[static_cast<std::size_t>(i)];
        // A figure that also carries other rows keeps them: only this row's slot is emptied.
        bool others = false;
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int16_t d = doc.GetUserAreaInt(n, T::nDetailNum.Position + T::SlotOffset(k));
            if (d != 0 && d != detailNum) {
                others = true;
            }
        }
        if (others) {
            mdlCommon::ClearTakeoffSlot(doc, n, recNum, detailNum);
        } else {
            doomed.push_back(n);
        }
    }
    for (std::int16_t i = 0; i < stringCount; ++i) {
        doomed.push_back(strings[static_cast<std::size_t>(i)]);
    }
    if (!doomed.empty()) {
        mdlCommon::DeleteFiguresAndFormulaTexts(doc, doomed);
    }
}

namespace {

// A place for a new item (1-based): the first emptied place among the set's items, else one
// more place while the set holds fewer than 355; 0 when it is full.
std::int16_t TakeFreeItemPlace(MasterRecord& set) {
    for (std::int16_t i = 0; i < set.nCount && i < ItemSlots; ++i) {
        const MasterItem& item = set.Item[static_cast<std::size_t>(i)];
        if (item.sPartsCode.empty() && item.sFinishCode.empty()) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    if (set.nCount < ItemSlots - 1) {
        ++set.nCount;
        return set.nCount;
    }
    return 0;
}

} // namespace

bool clsCmdGatherViewEx::ClearRows() {
    frmCmdGatherViewEx* list = ListWindow();
    DocumentControl* doc = CurrentDocument();
    if (list == nullptr || doc == nullptr) {
        return true;
    }
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, memos;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    const std::int16_t n = list->GetSelGatherInfo2(recNo, opMode, parts, finishes, kinds, items,
                                                   heights, factors, elements, details, memos);
    if (n <= 0) {
        return true;
    }
    ActionStep step(m_pView);
    MasterRecord set;
    const bool haveSet = mdlMasterIO::GetRoomItemSet(*doc, recNo, set);
    bool full = false;
    CVelmoraCtrl* control = m_pView != nullptr ? &m_pView->VelmoraControl() : nullptr;
    for (std::int16_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A cleared row goes from the drawing as a deleted one does, its deductions with it.
        GiveBackRowDeductions(*doc, control, recNo, details[k]);
        DeleteRowFigures(*doc, recNo, details[k]);
        if (!haveSet) {
            continue;
        }
        MasterItem* item = nullptr;
        if (items[k] >= 1 && items[k] <= set.nCount && items[k] <= ItemSlots) {
            item = &set.Item[static_cast<std::size_t>(items[k] - 1)];
        } else if (parts[k].empty() && finishes[k].empty()) {
            // An opening has no finish to keep.
            continue;
        } else if (const std::int16_t place = TakeFreeItemPlace(set); place > 0) {
            // A measured row without an item keeps its finish as a new item, in the first
            // place a deleted row freed; what else that place held stays.
            MasterItem& fresh = set.Item[static_cast<std::size_t>(place - 1)];
            fresh.bSelect = false;
            fresh.sPartsCode = parts[k];
            fresh.sFinishCode = finishes[k];
            bool volume = false;
            std::u16string unit;
            const std::int16_t kind =
                mdlGatherCommon::GetFinishMeasureMode(parts[k], finishes[k], volume, unit);
            mdlGatherCommon::GetNewItemDefaults(
                kind, parts[k], fresh.nColor, fresh.nLineType, fresh.nLineWidth, fresh.sHatchName,
                fresh.sHatchCoar, fresh.dHatchAngle, fresh.nMarkType);
            fresh.nLayerSet = 1;
            item = &fresh;
        } else {
            full = true;
        }
        if (item == nullptr) {
            continue;
        }
        if (g_nClearMode == 1) {
            item->sMemo.clear();
            item->dHeight = 0.0;
            item->dFactor = 0.0;
        } else {
            item->sMemo = memos[k];
        }
    }
    if (haveSet) {
        mdlMasterIO::SetRoomItemSet(*doc, recNo, set);
    }
    step.Commit();
    if (full) {
        forms::MsgBox(u"項目数の上限を超えたため一部の項目はクリアできませんでした。");
    }
    doc->ReDraw();
    return true;
}

bool clsCmdGatherViewEx::DeleteRows() {
    frmCmdGatherViewEx* list = ListWindow();
    DocumentControl* doc = CurrentDocument();
    if (list == nullptr || doc == nullptr) {
        return true;
    }
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    const std::int16_t n = list->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items,
                                                  heights, factors, elements, details, formulas);
    if (n <= 0) {
        return true;
    }
    ActionStep step(m_pView);
    MasterRecord set;
    const bool haveSet = mdlMasterIO::GetRoomItemSet(*doc, recNo, set);
    CVelmoraCtrl* control = m_pView != nullptr ? &m_pView->VelmoraControl() : nullptr;
    for (std::int16_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        GiveBackRowDeductions(*doc, control, recNo, details[k]);
        DeleteRowFigures(*doc, recNo, details[k]);
        if (haveSet && items[k] >= 1 && items[k] <= set.nCount && items[k] <= ItemSlots) {
            // The slot is freed, not removed: other rows' figures keep their item numbers.
            set.Item[static_cast<std::size_t>(items[k] - 1)] = MasterItem{};
        }
    }
    if (haveSet) {
        mdlMasterIO::SetRoomItemSet(*doc, recNo, set);
    }
    step.Commit();
    doc->ReDraw();
    return true;
}

bool clsCmdGatherViewEx::ChangeRowFinish() {
    frmCmdGatherViewEx* list = ListWindow();
    if (list == nullptr || CurrentDocument() == nullptr) {
        return true;
    }
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    if (list->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                               elements, details, formulas) != 1) {
        return true;
    }
    frmCmdGather_2 dialog;
    dialog.Load();
    dialog.SetGatherData(m_nRoomElm, false);
    // The list is the way back; the dialog's own "back" would lead nowhere.
    dialog.cmdBack->setEnabled(false);
    dialog.ShowModal();
    const bool chosen = dialog.pb_nMode == 1;
    std::u16string partCode, finishCode;
    if (chosen) {
        dialog.GetRstCodes(partCode, finishCode);
    }
    dialog.Unload();
    if (chosen) {
        ReplaceRowFinish(partCode, finishCode);
    }
    return true;
}

bool clsCmdGatherViewEx::ReplaceRowFinish(const std::u16string& partCode,
                                          const std::u16string& finishCode) {
    frmCmdGatherViewEx* list = ListWindow();
    DocumentControl* doc = CurrentDocument();
    if (list == nullptr || doc == nullptr) {
        return false;
    }
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    if (list->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                               elements, details, formulas) != 1) {
        return false;
    }
    ActionStep step(m_pView);
    // The height the new finish is measured with: a length or a count has none, and of the
    // areas only a wall (length times height) or a finish measured with a height keeps one.
    bool volume = false;
    std::u16string unit;
    const std::int16_t newMode =
        mdlGatherCommon::GetFinishMeasureMode(partCode, finishCode, volume, unit);
    const bool keepsHeight = newMode == mdlGatherCommon::MeasureArea &&
                             (volume || mdlGatherCommon::IsWallPartCode(partCode));
    MasterRecord set;
    if (items[0] >= 1 && items[0] <= ItemSlots && mdlMasterIO::GetRoomItemSet(*doc, recNo, set) &&
        items[0] <= set.nCount) {
        MasterItem& item = set.Item[static_cast<std::size_t>(items[0] - 1)];
        item.sPartsCode = partCode;
        item.sFinishCode = finishCode;
        if (!keepsHeight) {
            item.dHeight = 0.0;
        }
        mdlMasterIO::SetRoomItemSet(*doc, recNo, set);
    }
    if (elements[0] != 0 && details[0] != 0) {
        ChangeFigureFinish(elements[0], parts[0], finishes[0], recNo, details[0], partCode,
                           finishCode, heights[0]);
        // The row's labels show its new part, formula and quantity.
        mdlCommon::RewriteRowLabels(*doc, recNo, details[0],
                                    ListFormulaPutMode::PartName(partCode));
    }
    step.Commit();
    doc->ReDraw();
    return true;
}

namespace {

char16_t Folded(char16_t c) {
    if (c >= u'！' && c <= u'～') {
        return static_cast<char16_t>(c - u'！' + u'!');
    }
    return c == u'　' ? u' ' : c;
}

// A number written with a point, and whether it is the height (with its own decimals); any such
// number when the height is below 0 (not known).
bool IsHeightText(const std::u16string& text, double height) {
    const std::u16string t = runtime::Trim(text);
    const std::size_t point = t.find_first_of(u".．");
    if (point == std::u16string::npos || !runtime::IsNumeric(t)) {
        return false;
    }
    if (height < 0.0) {
        return true;
    }
    const double scale = std::pow(10.0, static_cast<double>(t.size() - point - 1));
    return std::abs(runtime::CDbl(t).Value() - std::round(height * scale) / scale) < 1e-9;
}

} // namespace

std::u16string clsCmdGatherViewEx::AreaToLengthFormula(const std::u16string& formula,
                                                       double height) {
    const std::u16string f = runtime::Trim(formula);
    if (height == 0.0) {
        return f;
    }
    // The formula's terms at bracket depth 0, each with its sign: a "+" or "-" that follows an
    // operand (not a "*" or "/" or an opening bracket) starts a term.
    struct Term {
        bool negative;
        std::u16string text;
    };
    std::vector<Term> terms{{false, {}}};
    int depth = 0;
    char16_t previous = 0;
    for (const char16_t raw : f) {
        const char16_t c = Folded(raw);
        if (depth == 0 && (c == u'+' || c == u'-') && previous != u'*' && previous != u'/' &&
            previous != u'(') {
            if (previous == 0) {
                terms.back().negative = c == u'-';
            } else {
                terms.push_back({c == u'-', {}});
            }
            previous = c;
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
        terms.back().text += raw;
        if (c != u' ') {
            previous = c;
        }
    }
    // Each term must be a length times the height, the multiplier its last factor at depth 0;
    // anything else (a plain area, a deduction of its own) keeps the formula whole.
    std::u16string out;
    for (const Term& term : terms) {
        std::size_t star = std::u16string::npos;
        int d = 0;
        for (std::size_t i = 0; i < term.text.size(); ++i) {
            const char16_t c = Folded(term.text[i]);
            if (c == u'(') {
                ++d;
            } else if (c == u')') {
                --d;
            } else if (c == u'*' && d == 0) {
                star = i;
            }
        }
        if (star == std::u16string::npos || !IsHeightText(term.text.substr(star + 1), height)) {
            return f;
        }
        std::u16string head = runtime::Trim(term.text.substr(0, star));
        if (head.empty()) {
            return f;
        }
        // A lone group is unwrapped when its first bracket closes at its very end: "(a)*(b)"
        // is a product of two groups, not one group, and keeps its brackets.
        if (terms.size() == 1 && Folded(head.front()) == u'(' && Folded(head.back()) == u')') {
            int depthIn = 0;
            std::size_t close = std::u16string::npos;
            for (std::size_t i = 0; i < head.size(); ++i) {
                const char16_t c = Folded(head[i]);
                if (c == u'(') {
                    ++depthIn;
                } else if (c == u')' && --depthIn == 0) {
                    close = i;
                    break;
                }
            }
            if (close == head.size() - 1) {
                head = head.substr(1, head.size() - 2);
            }
        }
        if (term.negative) {
            out += u"-";
        } else if (!out.empty()) {
            out += u"+";
        }
        out += head;
    }
    return out;
}

void clsCmdGatherViewEx::ChangeFigureFinish(std::int32_t elementNo, const std::u16string& oldPart,
                                            const std::u16string& oldFinish, std::int16_t recNum,
                                            std::int16_t detailNum, const std::u16string& newPart,
                                            const std::u16string& newFinish, double height) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return;
    }
    // The row's own slot of its figure: a figure shared with other rows holds it anywhere.
    std::int16_t rowSlot = 0;
    for (std::int16_t k = 0; k < T::SlotCount; ++k) {
        if (doc->GetUserAreaInt(elementNo, T::nDetailNum.Position + T::SlotOffset(k)) ==
            detailNum) {
            rowSlot = k;
            break;
        }
    }
    double value = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    const std::int16_t oldKind = mdlCommon::GetSlotQuantity(*doc, elementNo, rowSlot, oldPart,
                                                            oldFinish, value, formula, count);
    const std::int16_t newKind = mdlCommon::GetSlotMeasureMode(*doc, elementNo, newPart, newFinish);
    const auto rounded = [](double v) {
        const auto n = runtime::CInt(v);
        return n ? n.Value() : static_cast<std::int16_t>(0);
    };
    if (oldKind == 2 && newKind != 2) {
        formula = runtime::CStr(static_cast<int>(count));
        value = count;
    } else if (oldKind != 2 && newKind == 2) {
        count = rounded(value);
    } else if (oldKind != newKind) {
        // Every deducted source's term stays a term of its own, tied to its source: a fitting
        // the row lists, an opening, column or beam whose key it keeps. The height that turns
        // the row's lengths into an area must not multiply a column's width as well, nor a
        // width stand where the area turns back into lengths.
        std::u16string list;
        mdlCommon::GetDeductionList(*doc, elementNo, list, rowSlot);
        const std::u16string keys =
            doc->ReadElementStr(elementNo, T::sDeductionKeys.Position + T::SlotOffset(rowSlot));
        std::u16string rest = runtime::Trim(formula);
        const std::u16string sourceTerms =
            mdlCommon::TakeSourceTermsOut(*doc, recNum, list, keys, rest, newKind == 0);
        rest = runtime::Trim(rest);
        if (oldKind == 1 && newKind == 0 && std::fabs(height) > 0.001) {
            const std::int16_t decimals = SettingInt(*doc, DrawingSettingsArea::LengthDecimals);
            if (!rest.empty()) {
                rest = u"(" + rest + u")*" + mdlCommon::FormulaDecimal(height, decimals);
            }
        } else if (oldKind == 0 && newKind == 1 &&
                   rest.find_first_of(u"*＊") != std::u16string::npos) {
            // Only the height that wrote the formula comes off: the row's own, or for a wall
            // measured without one the room's wall height, which any multiplier with a point
            // is taken for. A floor's or ceiling's area was written by no height.
            const double h = std::fabs(height) > 0.001                  ? std::fabs(height)
                             : mdlGatherCommon::IsWallPartCode(oldPart) ? -1.0
                                                                        : 0.0;
            rest = AreaToLengthFormula(rest, h);
        }
        // The sources' terms take the new kind's form whether or not a height converts the
        // rest: a length without a height stays a length, but an opening's width never stands
        // on an area row, nor its area on a length row.
        formula = rest + sourceTerms;
    }
    if (oldKind != 2 && newKind != 2 && oldKind != newKind && !formula.empty()) {
        // A fitting's term is worth its area on an area row and its width on a length row:
        // the value is the formula's as the figure reads it with its new part.
        UserAreaBytes area = doc->ReadElementArea(elementNo);
        WriteStr(area, T::sPartsCode, newPart, T::SlotOffset(rowSlot));
        WriteStr(area, T::sFinishCode, newFinish, T::SlotOffset(rowSlot));
        doc->WriteElementArea(elementNo, area);
        mdlCalc::EvalFormula(*doc, formula, elementNo, value);
    }
    if (newKind == 0 || newKind == 1) {
        mdlCommon::FormulaQuantity(*doc, formula, elementNo, newKind, value);
    }
    for (const SlotRef& ref : RowSlots(recNum, detailNum)) {
        // Each figure keeps its quantity where its own layer puts it: a row measured partly on
        // the room's outline (an Area layer, slot fields) and partly by a range (a Length layer,
        // header fields) is read figure by figure, so it is written so too.
        const bool slotFields = mdlDevelopTools::GetTakeoffKindOfElement(ref.element) < 1;
        const std::int32_t o = T::SlotOffset(ref.slot);
        UserAreaBytes area = doc->ReadElementArea(ref.element);
        WriteStr(area, T::sPartsCode, newPart, o);
        WriteStr(area, T::sFinishCode, newFinish, o);
        if (newKind == 0) {
            slotFields ? WriteDouble(area, T::dArea, value, o)
                       : WriteDouble(area, R::dFloorArea, value);
        } else if (newKind == 1) {
            slotFields ? WriteDouble(area, T::dLength, value, o)
                       : WriteDouble(area, R::dFloorLength, value);
        } else {
            slotFields ? WriteInt(area, T::nCount, count, o) : WriteInt(area, R::nPart, count);
        }
        doc->WriteElementArea(ref.element, area);
        if (newKind == 0) {
            mdlCommon::StoreFormulaString(*doc, ref.element, T::sFormulaArea.Position, ref.slot,
                                          formula);
        } else if (newKind == 1) {
            mdlCommon::StoreFormulaString(*doc, ref.element, T::sFormulaLength.Position, ref.slot,
                                          formula);
        }
        if (oldKind == 2 && newKind != 2) {
            // A count's formula is its number alone: the fittings the row listed have no term
            // in it to be tied to, so they leave its list (a depth line's number stays).
            std::u16string list;
            if (mdlCommon::GetDeductionList(*doc, ref.element, list, ref.slot)) {
                const std::u16string held = mdlCommon::FittingsHeldBy(*doc, list, formula);
                if (held != list) {
                    mdlCommon::SetDeductionList(*doc, ref.element, held, ref.slot);
                }
            }
        }
    }
}

bool clsCmdGatherViewEx::CopyRows() {
    frmCmdGatherViewEx* list = ListWindow();
    DocumentControl* doc = CurrentDocument();
    if (list == nullptr || doc == nullptr) {
        return true;
    }
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    const std::int16_t n = list->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items,
                                                  heights, factors, elements, details, formulas);
    if (n <= 0) {
        return true;
    }
    // A room without an item set still has its rows' figures copied, without items.
    MasterRecord set;
    const bool haveSet = mdlMasterIO::GetRoomItemSet(*doc, recNo, set);
    ActionStep step(m_pView);
    bool full = false;
    for (std::int16_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::int16_t newItemNo = 0;
        if (haveSet && items[k] >= 1 && items[k] <= set.nCount && items[k] <= ItemSlots) {
            const std::int16_t place = TakeFreeItemPlace(set);
            if (place == 0) {
                full = true;
                continue;
            }
            set.Item[static_cast<std::size_t>(place - 1)] =
                set.Item[static_cast<std::size_t>(items[k] - 1)];
            newItemNo = place;
        }
        if (details[k] != 0) {
            CopyRowFigures(*doc, recNo, details[k], newItemNo);
        }
    }
    if (haveSet) {
        mdlMasterIO::SetRoomItemSet(*doc, recNo, set);
    }
    step.Commit();
    doc->ReDraw();
    if (full) {
        forms::MsgBox(u"項目数の上限を超えたため一部の項目はコピーできませんでした。");
    }
    return true;
}

void clsCmdGatherViewEx::CopyRowFigures(DocumentControl& doc, std::int16_t recNum,
                                        std::int16_t detailNum, std::int16_t itemNo) {
    std::vector<std::int32_t> figures, strings;
    std::int16_t figureCount = 0, stringCount = 0;
    mdlGatherCommon::CollectDetailElements(recNum, detailNum, figures, figureCount, strings,
                                           stringCount);
    std::int16_t newDetail = 0;
    mdlCommon::GetNextDetailNo(recNum, newDetail);
    // A duplicate in place of any figure (hatches and marks too) through the view's control;
    // without a view only lines and arcs can be drawn again.
    CVelmoraCtrl* control = m_pView != nullptr ? &m_pView->VelmoraControl() : nullptr;
    const auto duplicate = [&](std::int32_t source) -> std::int32_t {
        if (control != nullptr) {
            std::int32_t group = 0, copy = 0;
            if (control->EditCopy(1, &source, 0.0, 0.0, 0.0, 1.0, automation::False, 0.0, 0.0) !=
                    automation::False &&
                control->GetUpdatedElmNo(1, &group, &copy) >= 1) {
                return copy;
            }
            return 0;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
        if (doc.ElementType(source) == 2 && doc.GetLineData(source, x1, y1, x2, y2)) {
            return doc.AddLine(x1, y1, x2, y2);
        }
        if (doc.ElementType(source) == 4 && doc.GetArcData(source, x1, y1, r, x2, y2)) {
            return doc.AddArc2(x1, y1, r, x2, y2);
        }
        return 0;
    };
    for (std::int16_t i = 0; i < stringCount; ++i) {
        // The row's placed formula texts follow it.
        const std::int32_t copy =
            control != nullptr ? duplicate(strings[static_cast<std::size_t>(i)]) : 0;
        if (copy > 0) {
            mdlCommon::LinkFormulaText(doc, copy, recNum, newDetail);
        }
    }
    for (std::int16_t i = 0; i < figureCount; ++i) {
        const std::int32_t source = figures[static_cast<std::size_t>(i)];
        const std::int32_t copy = duplicate(source);
        if (copy <= 0) {
            continue;
        }
        std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = 0;
        double factor = 0.0;
        if (doc.GetElementAttr2(source, color, lineType, lineWidth, factor, layer)) {
            doc.SetElementAttr2(copy, color, lineType, lineWidth, factor, layer);
        }
        UserAreaBytes area = doc.ReadElementArea(source);
        std::vector<std::int16_t> others;
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            const std::int16_t d = ReadInt(area, T::nDetailNum, o);
            if (d == detailNum) {
                WriteInt(area, T::nDetailNum, newDetail, o);
                WriteInt(area, T::nMasterIndex, itemNo, o);
            } else if (d != 0) {
                others.push_back(d);
            }
        }
        doc.WriteElementArea(copy, area);
        // The copy carries the copied row only, with formula texts of its own. Its keys are
        // renewed first: clearing another row's slot under a key still the source's would
        // empty that row's formula on the source figure.
        RenewFormulaKeys(copy);
        for (std::int16_t d : others) {
            mdlCommon::ClearTakeoffSlot(doc, copy, recNum, d);
        }
    }
}

// ---- Posting ----

void clsCmdGatherViewEx::PostToSlot(DocumentControl& doc, std::int32_t elementNo, std::int16_t slot,
                                    const std::u16string& formula, double value) {
    const std::int32_t o = T::SlotOffset(slot);
    UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::u16string part = ReadStr(area, T::sPartsCode, o);
    const std::u16string finish = ReadStr(area, T::sFinishCode, o);
    double quantity = 0.0;
    std::u16string current;
    std::int16_t count = 0;
    const std::int16_t mode =
        mdlCommon::GetSlotQuantity(doc, elementNo, slot, part, finish, quantity, current, count);
    const bool onArea = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(elementNo)) == 0;
    // Off the area layers a figure carries one row, whose quantity is kept in the header.
    const bool inSlot = onArea || slot != 0;
    WriteDouble(area, T::dHeight, 0.0, o);
    if (mode == 0 || mode == 1) {
        mdlCommon::FormulaQuantity(doc, formula, elementNo, mode, value);
    }
    if (mode == 0) {
        WriteDouble(area, inSlot ? T::dArea : R::dFloorArea, value, inSlot ? o : 0);
        doc.WriteElementArea(elementNo, area);
        mdlCommon::StoreFormulaString(doc, elementNo, T::sFormulaArea.Position, slot, formula);
        return;
    }
    if (mode == 1) {
        WriteDouble(area, inSlot ? T::dLength : R::dFloorLength, value, inSlot ? o : 0);
    } else {
        const double rounded = mdlCommon::RoundHalfAway(value);
        WriteInt(area, inSlot ? T::nCount : R::nPart, static_cast<std::int16_t>(rounded),
                 inSlot ? o : 0);
    }
    doc.WriteElementArea(elementNo, area);
    mdlCommon::StoreFormulaString(doc, elementNo, T::sFormulaLength.Position, slot, formula);
}

bool clsCmdGatherViewEx::RepFormula(std::int16_t nRecNum, std::int16_t nDetailNum,
                                    std::int32_t nElmNo, const std::u16string& sFormula,
                                    std::u16string& sLayerName, double dValue, bool bCalcHeight,
                                    bool bCheckOnly) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || runtime::Trim(sFormula).empty()) {
        // An empty term would leave a row formula ending in "+".
        return false;
    }
    const std::vector<SlotRef> refs = RowSlots(nRecNum, nDetailNum);
    const std::int16_t lengthDecimals =
        ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::LengthDecimals);
    const std::u16string heightPattern = mdlCommon::GetDecimalFormat(lengthDecimals);
    auto formatHeight = [&heightPattern](double h) {
        return heightPattern.empty() ? mdlCommon::FormulaNumber(h) : runtime::Format(h, heightPattern);
    };

    struct Post {
        SlotRef ref;
        std::u16string formula;
        double value;
    };
    std::vector<Post> posts;
    // The factor typed on a row that already has figures: the figures this term was measured
    // with took theirs from the row's item, which a row without one (a room takeoff's) leaves
    // at none. The row stays one factor, the one the list showed it with.
    std::optional<double> rowFactor;
    if (nElmNo <= 0 || refs.empty()) {
        // The row's first term: each figure multiplies it by its own height when asked. A term
        // that does not evaluate would stand in the row with a value it does not have.
        double check = 0.0;
        if (!mdlCalc::EvalFormula(*doc, sFormula, RowContext(refs, m_nRoomElm), check)) {
            return false;
        }
        (void)dValue; // the quantity is what the written text gives, never a number beside it
        for (const SlotRef& ref : refs) {
            std::u16string f = sFormula;
            double v = check;
            const double h =
                ReadDouble(doc->ReadElementArea(ref.element), T::dHeight, T::SlotOffset(ref.slot));
            if (bCalcHeight && std::abs(h) > 0.000001) {
                if (!runtime::IsNumeric(f)) {
                    f = u"(" + f + u")";
                }
                f += u"*" + formatHeight(h);
                if (!mdlCalc::EvalFormula(*doc, f, RowContext(refs, m_nRoomElm), v)) {
                    return false;
                }
            }
            posts.push_back({ref, f, v});
        }
    } else {
        // The row's current formula, from its first figure in whichever slot carries it.
        const SlotRef first = refs.front();
        const UserAreaBytes area = doc->ReadElementArea(first.element);
        const std::int32_t o = T::SlotOffset(first.slot);
        double quantity = 0.0;
        std::u16string current;
        std::int16_t count = 0;
        const std::int16_t mode = mdlCommon::GetSlotQuantity(
            *doc, first.element, first.slot, ReadStr(area, T::sPartsCode, o),
            ReadStr(area, T::sFinishCode, o), quantity, current, count);
        std::int16_t layer = doc->ElementLayer(first.element);
        std::u16string name;
        bool active = false, visible = false, selectable = false;
        if (doc->GetLayerNoInfo(layer, name, active, visible, selectable)) {
            sLayerName = name;
        }
        double v = mode == 2 ? count : quantity;
        std::u16string f = current;
        if (!f.empty()) {
            f += u"+";
        }
        // A posting clears the height kept with the figures it writes, so a row posted before
        // keeps none on its older figures; the figures just built for this term carry it from
        // the room's finish table. Without it a length would be added bare to a row measured
        // as length times height.
        double h = GetStoredHeight(nRecNum, nDetailNum);
        for (std::size_t i = 1; i < refs.size() && std::abs(h) <= MinHeight; ++i) {
            h = ReadDouble(doc->ReadElementArea(refs[i].element), T::dHeight,
                           T::SlotOffset(refs[i].slot));
        }
        if (std::abs(h) > MinHeight) {
            f += runtime::IsNumeric(sFormula) ? sFormula : u"(" + sFormula + u")";
            f += u"*" + formatHeight(h);
        } else {
            f += sFormula;
        }
        // A formula that does not evaluate is not posted: the row would keep a formula whose
        // value is the old one.
        if (!mdlCalc::EvalFormula(*doc, f, first.element, v)) {
            return false;
        }
        for (const SlotRef& ref : refs) {
            posts.push_back({ref, f, v});
        }
        const auto shown = std::find_if(refs.begin(), refs.end(),
                                        [&](const SlotRef& r) { return r.element == nElmNo; });
        if (shown != refs.end()) {
            rowFactor = ReadDouble(doc->ReadElementArea(nElmNo), T::dFactor,
                                   T::SlotOffset(shown->slot));
        }
    }
    for (const Post& p : posts) {
        const UserAreaBytes area = doc->ReadElementArea(p.ref.element);
        const std::int32_t o = T::SlotOffset(p.ref.slot);
        double quantity = 0.0;
        std::u16string current;
        std::int16_t count = 0;
        const std::int16_t mode = mdlCommon::GetSlotQuantity(
            *doc, p.ref.element, p.ref.slot, ReadStr(area, T::sPartsCode, o),
            ReadStr(area, T::sFinishCode, o), quantity, current, count);
        const double rounded = mdlCommon::RoundHalfAway(p.value);
        if (mode == 2 && rounded > std::numeric_limits<std::int16_t>::max()) {
            CountTooLarge();
            return false;
        }
        if (mode == 2 && rounded < 0.0) {
            CountBelowZero();
            return false;
        }
    }
    if (bCheckOnly || posts.empty()) {
        return !posts.empty();
    }
    for (const Post& p : posts) {
        if (rowFactor) {
            UserAreaBytes area = doc->ReadElementArea(p.ref.element);
            WriteDouble(area, T::dFactor, *rowFactor, T::SlotOffset(p.ref.slot));
            doc->WriteElementArea(p.ref.element, area);
        }
        PostToSlot(*doc, p.ref.element, p.ref.slot, p.formula, p.value);
    }
    mdlCommon::RewriteRowLabels(*doc, nRecNum, nDetailNum);
    return true;
}

double clsCmdGatherViewEx::GetStoredHeight(std::int16_t nRecNum, std::int16_t nDetailNum) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0.0;
    }
    const std::vector<SlotRef> refs = RowSlots(nRecNum, nDetailNum);
    if (refs.empty()) {
        return 0.0;
    }
    return ReadDouble(doc->ReadElementArea(refs.front().element), T::dHeight,
                      T::SlotOffset(refs.front().slot));
}

bool clsCmdGatherViewEx::CheckRowFormulaLength(frmCADView& view, std::int16_t nRecNum,
                                               std::int16_t nDetailNum, std::span<const double> xs,
                                               std::span<const double> ys, std::int16_t pointCount,
                                               double /*height*/,
                                               const std::u16string& rowFormula) {
    if (pointCount < 2) {
        return true;
    }
    const double h = GetStoredHeight(nRecNum, nDetailNum);
    const std::int16_t mode = std::abs(h) > MinHeight ? 2 : 1;
    const std::u16string term =
        mdlCommon::MakePointListFormula(view.Document(), xs, ys, pointCount, mode, h);
    const std::size_t length = rowFormula.size() + 1 + term.size();
    if (length <= RowFormulaWarning) {
        return true;
    }
    forms::MsgBox(u"増減式の文字数が上限に近づいています。\r\n\r\n   現在の文字数 " +
                      runtime::CStr(static_cast<long long>(length)) + u"\r\n   上限の文字数 32767",
                  forms::vbOKOnly, u"文字数上限に近づいています");
    view.Document().SetFocus();
    return false;
}

bool clsCmdGatherViewEx::CheckFigureFormulaLength(frmCADView& view, std::int16_t nRecNum,
                                                  std::int16_t nDetailNum, std::int16_t lineCount,
                                                  std::span<const std::int32_t> lines,
                                                  double /*height*/,
                                                  const std::u16string& figureFormula) {
    if (lineCount <= 0) {
        return true;
    }
    const double h = GetStoredHeight(nRecNum, nDetailNum);
    const std::int16_t mode = std::abs(h) > MinHeight ? 2 : 1;
    double total = 0.0;
    const std::u16string term =
        mdlCommon::MakeLineListFormula(lineCount, lines, mode, h * 1000.0, total);
    const std::size_t length = figureFormula.size() + 1 + term.size();
    if (length <= FigureFormulaWarning) {
        return true;
    }
    forms::MsgBox(u"増減式の文字数が上限に近づいています。\r\n\r\n   現在の文字数 " +
                      runtime::CStr(static_cast<long long>(length)) + u"\r\n   上限の文字数 1024",
                  forms::vbOKOnly, u"文字数上限に近づいています");
    view.Document().SetFocus();
    return false;
}

bool clsCmdGatherViewEx::RenewFormulaKeys(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        for (const RecordField* field : {&T::sFormulaArea, &T::sFormulaLength}) {
            const std::u16string text =
                mdlCommon::FetchFormulaString(*doc, elementNo, field->Position, k);
            UserAreaBytes area = doc->ReadElementArea(elementNo);
            if (text.empty()) {
                // A key of no text would stay shared with the copied row: a text stored later
                // (a finish changed from length to area) would become both rows'. The field is
                // left empty, and its first text gets a key of its own.
                if (ReadStr(area, *field, T::SlotOffset(k)).find(u"guid_") != std::u16string::npos) {
                    WriteStr(area, *field, u"", T::SlotOffset(k));
                    doc->WriteElementArea(elementNo, area);
                }
                continue;
            }
            WriteStr(area, *field, u"guid_" + clsUserAreaFormulaStr::GetGUID(), T::SlotOffset(k));
            doc->WriteElementArea(elementNo, area);
            mdlCommon::StoreFormulaString(*doc, elementNo, field->Position, k, text);
        }
    }
    return true;
}
