// Taking the deductions of openings and fittings back out of the takeoff rows of their room:
// the minus terms, the quantities that follow them, the deduction lists and the area hatch's
// loops.
#include "figures/mdlCommonDeduction.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAttributes.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonRowLabels.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonSlots.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;
namespace D = DepthRecordLayout;

constexpr std::int16_t HatchType = 15;
constexpr std::int16_t TakeoffLayerSets = 30;
constexpr std::int16_t ProgramTrue = -1;
constexpr std::int32_t ListPieces[] = {T::sFitsNo1.Position, T::sFitsNo2.Position,
                                       T::sFitsNo3.Position};
constexpr std::int32_t PieceLength[] = {T::sFitsNo1.Width, T::sFitsNo2.Width,
                                        T::sFitsNo3.Width};
// How much of each piece a scan reads at first: the lists are short.
constexpr std::int32_t ListHeadLength = 100;

// Whether the blank-separated text holds `word` as one of its words.
template <typename Text, typename Word>
bool HoldsWord(const Text& text, const Word& word) {
    for (std::size_t at = text.find(word); at != std::u16string::npos;
         at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) {
            return true;
        }
    }
    return false;
}

bool IsDigitOrStop(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// Whether the term found at `at` (of `length` characters) stands whole: what follows it ends
// the term (the end, "+", "-", ")" or, where a multiplier may follow, "*").
bool EndsTerm(const std::u16string& formula, std::size_t at, std::size_t length,
              bool multiplierFollows) {
    const std::size_t next = at + length;
    if (next >= formula.size()) {
        return true;
    }
    const char16_t c = formula[next];
    if (c == u'+' || c == u'-' || c == u')') {
        return true;
    }
    return multiplierFollows && c == u'*' && next + 1 < formula.size() &&
           IsDigitOrStop(formula[next + 1]);
}

} // namespace

std::size_t FindTerm(const std::u16string& formula, const std::u16string& term,
                     bool multiplierFollows, std::size_t from) {
    if (term.empty()) {
        return std::u16string::npos;
    }
    for (std::size_t at = formula.find(term, from); at != std::u16string::npos;
         at = formula.find(term, at + 1)) {
        if (EndsTerm(formula, at, term.size(), multiplierFollows)) {
            return at;
        }
    }
    return std::u16string::npos;
}

namespace {

// Every whole occurrence of the term taken out; true when one was.
bool RemoveAllTerms(std::u16string& formula, const std::u16string& term) {
    bool removed = false;
    std::size_t at = FindTerm(formula, term, false);
    while (at != std::u16string::npos) {
        formula.erase(at, term.size());
        removed = true;
        at = FindTerm(formula, term, false, at);
    }
    return removed;
}

// The area formula's value to store beside it.
bool FormulaValue(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                  double& value) {
    return FormulaQuantity(doc, formula, elementNo, 0, value);
}

std::vector<std::int16_t> AreaLayerNumbers(DocumentControl& doc) {
    std::vector<std::int16_t> layers;
    for (std::int16_t i = 0; i < TakeoffLayerSets; ++i) {
        const std::int16_t layer =
            mdlDevelopTools::LayerNoOfName(doc, mdlDevelopTools::GetAreaLayerName(i));
        if (layer >= 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// The room record number and the nine detail numbers of an element in one read.
struct RowKeys {
    std::int16_t recNum = 0;
    std::array<std::int16_t, T::SlotCount> details{};
};

RowKeys ReadRowKeys(DocumentControl& doc, std::int32_t elementNo) {
    const std::span<const std::int32_t> positions = RowKeyPositions();
    std::array<std::int16_t, T::SlotCount + 1> values{};
    std::int16_t type = 0;
    RowKeys keys;
    if (doc.ReadElementInts(elementNo, positions, values, type)) {
        keys.recNum = values[0];
        std::copy(values.begin() + 1, values.end(), keys.details.begin());
    }
    return keys;
}

std::size_t UsedSlots(const FigureRecord& record) {
    return std::min<std::size_t>(T::SlotCount, record.Slots.empty() ? 0 : record.Slots.size() - 1);
}

} // namespace

std::u16string OpeningTerm(const std::u16string& formula) {
    const bool compound = formula.size() > 1 && (formula.find(u'*', 1) != std::u16string::npos ||
                                                 formula.find(u'+', 1) != std::u16string::npos);
    return compound ? u"-(" + formula + u")" : u"-" + formula;
}

bool RemoveFittingTerm(std::u16string& formula, const std::u16string& mark, std::int16_t count,
                       std::int16_t passes) {
    if (mark.empty()) {
        return false;
    }
    const std::u16string term =
        count == 1 ? u"-" + mark : u"-" + mark + u"*" + runtime::CStr(static_cast<int>(count));
    const std::u16string doubled = u"-" + mark + u"-" + mark;
    bool removed = false;
    for (std::int16_t pass = 0; pass < passes; ++pass) {
        const std::size_t at = FindTerm(formula, term, true);
        if (at == std::u16string::npos) {
            if (count == 2) {
                const std::size_t d = FindTerm(formula, doubled, false);
                if (d != std::u16string::npos) {
                    formula.erase(d, doubled.size());
                    removed = true;
                }
            }
            break;
        }
        const std::u16string head = formula.substr(0, at);
        std::u16string tail = formula.substr(at + term.size());
        if (!tail.empty() && tail.front() == u'*') {
            std::size_t end = 1;
            while (end < tail.size() && IsDigitOrStop(tail[end])) {
                ++end;
            }
            const std::u16string digits = tail.substr(1, end - 1);
            const runtime::Result<std::int16_t> r =
                runtime::CInt(runtime::Val(digits).ValueOr(1.0));
            if (!r) {
                // A multiplier beyond a 16-bit count is no deduction of ours.
                break;
            }
            tail = tail.substr(end);
            const int rest = r.Value() - 1;
            if (rest == 1) {
                tail = term + tail;
            } else if (rest >= 2) {
                tail = term + u"*" + runtime::CStr(rest) + tail;
            }
        }
        formula = head + tail;
        removed = true;
        if (count == 1) {
            break;
        }
    }
    return removed;
}

void UndoOpeningDeduction(DocumentControl& doc, std::int32_t elementNo) {
    if (doc.ElementType(elementNo) != HatchType) {
        return;
    }
    FigureRecord opening;
    ReadFigureRecord(doc, elementNo, opening);
    std::u16string link;
    std::int16_t source = 0;
    for (std::size_t k = 0; k < UsedSlots(opening); ++k) {
        const TakeoffSlot& s = opening.Slots[k];
        if (s.nDetailNum != 0 && !s.sOpeningLink.empty()) {
            link = s.sOpeningLink;
            source = s.nDetailNum;
            break;
        }
    }
    if (link.empty()) {
        return;
    }
    // A term posted by key goes from the rows it was posted to, whichever figure lies under
    // the opening.
    if (PostedByKey(doc, opening.nRecNum, source)) {
        GiveBackOpeningTerm(doc, opening.nRecNum, u"-" + link, source);
        return;
    }
    double v = 0.0;
    if (!FormulaValue(doc, link, elementNo, v)) {
        // Taking the term out without its value would leave the area short of it.
        return;
    }

    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    doc.GetArea(elementNo, x1, y1, x2, y2);
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    doc.SetLayerNameInfo(u"Area", true, true, true);
    doc.ClearSelect();
    // Every Area layer set takes part: an opening measured on "Area5" is deducted there.
    const std::vector<std::int16_t> areaLayers = AreaLayerNumbers(doc);
    const std::int16_t hatchType[] = {HatchType};
    std::int32_t areaFigure = 0;
    FigureRecord area;
    for (const std::int32_t candidate : doc.MaskedElements(hatchType, areaLayers)) {
        if (candidate == elementNo) {
            continue;
        }
        double cx1 = 0.0, cy1 = 0.0, cx2 = 0.0, cy2 = 0.0;
        if (!doc.GetArea(candidate, cx1, cy1, cx2, cy2) || cx2 < x1 || cx1 > x2 || cy2 < y1 ||
            cy1 > y2) {
            continue;
        }
        std::int16_t count = 0;
        std::vector<double> xs, ys;
        if (!GetHatchOutline(doc, candidate, count, xs, ys) || count < 3 ||
            !doc.PointInPoly(cx, cy, std::span(xs).first(count), std::span(ys).first(count))) {
            continue;
        }
        FigureRecord record;
        ReadFigureRecord(doc, candidate, record);
        for (std::size_t k = 0; k < UsedSlots(record); ++k) {
            const TakeoffSlot& s = record.Slots[k];
            if (s.nDetailNum != 0 &&
                GetSlotMeasureMode(doc, candidate, s.sPartsCode, s.sFinishCode) == 0) {
                areaFigure = candidate;
                break;
            }
        }
        if (areaFigure != 0) {
            area = std::move(record);
            break;
        }
    }
    if (areaFigure == 0) {
        return;
    }
    // The figure and its companions are left selected for the caller; they are walked from
    // this list, since a figure on a layer that cannot be picked stays out of a selection.
    doc.ClearSelect();
    doc.AddSelect(areaFigure);
    std::vector<std::int32_t> rows = {areaFigure};

    std::vector<std::int16_t> areaDetails;
    for (std::size_t k = 0; k < UsedSlots(area); ++k) {
        if (area.Slots[k].nDetailNum != 0) {
            areaDetails.push_back(area.Slots[k].nDetailNum);
        }
    }
    for (const std::int32_t e : doc.DrawElements()) {
        if (e == areaFigure) {
            continue;
        }
        const RowKeys keys = ReadRowKeys(doc, e);
        if (keys.recNum != area.nRecNum) {
            continue;
        }
        const bool shares = std::any_of(keys.details.begin(), keys.details.end(), [&](auto d) {
            return d != 0 &&
                   std::find(areaDetails.begin(), areaDetails.end(), d) != areaDetails.end();
        });
        if (shares) {
            doc.AddSelect(e);
            rows.push_back(e);
        }
    }

    for (const std::int32_t e : rows) {
        if (e == elementNo) {
            continue;
        }
        FigureRecord record;
        if (!ReadFigureRecord(doc, e, record) || record.nRecNum != area.nRecNum) {
            continue;
        }
        bool changed = false;
        for (std::size_t k = 0; k < UsedSlots(record); ++k) {
            TakeoffSlot& s = record.Slots[k];
            if (s.nDetailNum == 0) {
                continue;
            }
            std::int16_t fittingAllowed = 0;
            std::int16_t takesDeductions = 0;
            GetMemberKindFlags(s.nSynchroMemberCode, ProgramTrue, fittingAllowed, takesDeductions);
            if (takesDeductions == 0) {
                continue;
            }
            const std::u16string k2 = RemoveMinusTerm(s.sFormulaArea, link);
            if (!runtime::TextEquals(k2, s.sFormulaArea)) {
                s.sFormulaArea = k2;
                s.dArea += v;
                changed = true;
            }
        }
        if (changed) {
            WriteFigureRecord(doc, e, record);
            RewriteRowLabels(doc, record.nRecNum);
        }
    }
}

bool RemoveDeductionsOfFittings(DocumentControl& doc, std::span<const std::int32_t> elements) {
    const std::int16_t fitsLayer = mdlDevelopTools::LayerNoOfName(doc, u"Fits");
    if (fitsLayer < 0) {
        return true;
    }
    std::set<std::int16_t> done;
    for (const std::int32_t e : elements) {
        if (!doc.ElementExists(e) || doc.ElementLayer(e) != fitsLayer ||
            !done.insert(doc.GetUserAreaInt(e, F::nFitsNo.Position)).second) {
            continue;
        }
        if (!RemoveFitsDeduction(e)) {
            return false;
        }
    }
    return true;
}

bool RemoveFitsDeduction(std::int32_t fittingElementNo) {
    DocumentControl* current = CurrentDocument();
    if (current == nullptr) {
        return true;
    }
    DocumentControl& doc = *current;
    if (!doc.ElementExists(fittingElementNo)) {
        throw ElementError("no fitting", fittingElementNo);
    }
    const UserAreaBytes fitting =
        doc.ReadElementRange(fittingElementNo, 0, F::nWallDetailNum.Position + 2);
    const std::int16_t number = ReadInt(fitting, F::nFitsNo);
    const std::u16string mark = ReadStr(fitting, F::sMark);
    const std::int16_t count = ReadInt(fitting, F::nCount);

    const std::int16_t fitsLayer = mdlDevelopTools::LayerNoOfName(doc, u"Fits");
    std::int16_t passes = 1;
    if (GetDrawingMode() == 0 && count == 2 && fitsLayer >= 0) {
        bool first = true;
        bool same = true;
        std::int16_t wall = 0;
        for (const std::int32_t e : doc.LayerElements(fitsLayer)) {
            if (doc.GetUserAreaInt(e, F::nFitsNo.Position) != number) {
                continue;
            }
            const std::int16_t w = doc.GetUserAreaInt(e, F::nWallDetailNum.Position);
            if (!first && w != wall) {
                same = false;
                break;
            }
            wall = w;
            first = false;
        }
        if (same) {
            passes = 2;
        }
    }

    // Depth lines share the numbering of the lists: a depth line of the same number deducted
    // from a row keeps its entry there.
    std::vector<std::pair<std::int16_t, std::int16_t>> depthRows;
    // The rows given their term back, whose labels follow.
    std::vector<std::pair<std::int16_t, std::int16_t>> relabel;
    const std::int16_t depthLayer = mdlDevelopTools::LayerNoOfName(doc, u"Depth");
    if (depthLayer >= 0) {
        for (const std::int32_t e : doc.LayerElements(depthLayer)) {
            if (doc.GetUserAreaInt(e, D::nDepthNo.Position) == number) {
                depthRows.emplace_back(doc.GetUserAreaInt(e, D::nWallRecNum.Position),
                                       doc.GetUserAreaInt(e, D::nWallDetailNum.Position));
            }
        }
    }

    std::vector<std::int16_t> layers;
    for (std::int16_t i = 0; i < TakeoffLayerSets; ++i) {
        layers.push_back(
            mdlDevelopTools::LayerNoOfName(doc, mdlDevelopTools::GetLengthLayerName(i)));
    }
    for (std::int16_t i = 0; i < TakeoffLayerSets; ++i) {
        layers.push_back(mdlDevelopTools::LayerNoOfName(doc, mdlDevelopTools::GetAreaLayerName(i)));
    }
    // The marks of a wall row (click measuring) took the term with the row's other figures.
    for (std::int16_t i = 0; i < TakeoffLayerSets; ++i) {
        layers.push_back(mdlDevelopTools::LayerNoOfName(doc, mdlDevelopTools::GetPartLayerName(i)));
    }
    std::erase_if(layers, [](std::int16_t l) { return l < 0; });
    // The takeoff layers' figures in element order from one pass over the drawing, with each
    // layer's takeoff kind worked out once; the element mask is not needed for it.
    std::vector<std::int32_t> figures;
    std::vector<std::int16_t> kinds;
    {
        std::unordered_map<std::int16_t, std::int16_t> kindOfLayer;
        for (const std::int16_t l : layers) {
            kindOfLayer.emplace(l, mdlDevelopTools::GetTakeoffKindByLayerNo(l));
        }
        std::vector<std::int32_t> numbers;
        std::vector<std::int16_t> numberLayers;
        doc.LiveElementLayers(numbers, numberLayers);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const auto kind = kindOfLayer.find(numberLayers[i]);
            if (kind != kindOfLayer.end()) {
                figures.push_back(numbers[i]);
                kinds.push_back(kind->second);
            }
        }
    }

    std::vector<DocumentControl::AreaPiece> listHeads;
    std::size_t headBytes = 0;
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        for (std::size_t piece = 0; piece < std::size(ListPieces); ++piece) {
            const std::int32_t length = std::min(ListHeadLength, PieceLength[piece]);
            listHeads.push_back({ListPieces[piece] + T::SlotOffset(k), length});
            if (k == 0) {
                headBytes += static_cast<std::size_t>(length);
            }
        }
    }
    const std::string numberAscii = std::to_string(number);

    // Gives slot s of the figure the fitting's term back: its formula and the row's other
    // formula lose the term, the quantity follows the formula, the list becomes newList.
    // 1 when given back, 2 when the row's formula holds no such term, 0 when the slot takes
    // none (a count), -1 when a write was refused.
    std::vector<std::pair<std::int32_t, std::int16_t>> given;
    const auto giveBack = [&](std::int32_t figure, std::int16_t kind, std::int16_t s,
                              const std::u16string& newList) -> int {
        const std::int32_t o = T::SlotOffset(s);
        const std::u16string partCode = doc.ReadElementStr(figure, T::sPartsCode.Position + o);
        const std::u16string finishCode =
            doc.ReadElementStr(figure, T::sFinishCode.Position + o);
        double quantity = 0.0;
        std::u16string ignored;
        std::int16_t countValue = 0;
        const std::int16_t mode = GetSlotQuantity(doc, figure, s, partCode, finishCode,
                                                  quantity, ignored, countValue);
        if (mode != 0 && mode != 1) {
            return 0;
        }
        const RecordField& formulaField = mode == 1 ? T::sFormulaLength : T::sFormulaArea;
        std::u16string formula = FetchFormulaString(doc, figure, formulaField.Position, s);
        if (!RemoveFittingTerm(formula, mark, count, passes)) {
            return 2;
        }

        // The quantity follows the formula whatever it was before.
        const RecordField& header = mode == 1 ? R::dFloorLength : R::dFloorArea;
        const RecordField& slotField = mode == 1 ? T::dLength : T::dArea;
        const std::int32_t stored = kind != 0 ? header.Position : slotField.Position + o;
        double q = doc.ReadElementRange(figure, stored, 8).GetDouble(0);
        // A length row keeps the length decimals.
        FormulaQuantity(doc, formula, figure, mode, q);
        UserAreaBytes value;
        value.SetDouble(0, q);
        // The other formula of the row lost the same term when the fitting was deducted:
        // it gets its own text back rather than a copy of this one.
        const RecordField& otherField = mode == 1 ? T::sFormulaArea : T::sFormulaLength;
        std::u16string other = FetchFormulaString(doc, figure, otherField.Position, s);
        RemoveFittingTerm(other, mark, count, passes);
        // A refused write leaves this row half given back: the caller's undo step takes
        // back every row, so the rest need not be tried.
        if (!doc.WriteElementBytes(figure, header.Position, value.Bytes()) ||
            !doc.WriteElementBytes(figure, slotField.Position + o, value.Bytes()) ||
            !SetDeductionList(doc, figure, newList, s) ||
            !StoreFormulaString(doc, figure, formulaField.Position, s, formula) ||
            !StoreFormulaString(doc, figure, otherField.Position, s, other)) {
            return -1;
        }
        relabel.emplace_back(doc.GetUserAreaInt(figure, R::nRecNum.Position),
                             doc.GetUserAreaInt(figure, T::nDetailNum.Position + o));
        given.emplace_back(figure, s);
        return 1;
    };
    // The rows ask the catalogue for a few finishes many times.
    const FinishRowCache finishRows;
    const std::u16string numberText = runtime::CStr(static_cast<int>(number));
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const std::int32_t figure = figures[f];
        const std::int16_t kind = kinds[f];
        const RowKeys keys = ReadRowKeys(doc, figure);
        // The beginnings of the nine lists' pieces in one visit of the figure.
        std::vector<std::uint8_t> heads;
        doc.ReadElementPieces(figure, listHeads, heads);
        for (std::int16_t s = 0; s < T::SlotCount; ++s) {
            // A list none of whose three pieces holds the number as a word of its own cannot
            // name it (the pieces are read as they lie; joining them only adds blanks, so no
            // word spans two pieces); such slots are passed over without reading the whole
            // record. Most lists hold the number's digits inside other numbers.
            const std::int32_t o = T::SlotOffset(s);
            bool named = false;
            std::size_t at = static_cast<std::size_t>(s) * headBytes;
            for (std::size_t piece = 0; piece < std::size(ListPieces) && !named; ++piece) {
                const std::size_t length = std::min<std::size_t>(ListHeadLength, PieceLength[piece]);
                const std::string_view head(reinterpret_cast<const char*>(heads.data() + at),
                                            length);
                at += length;
                const std::size_t end = head.find('\0');
                if (end == std::string_view::npos) {
                    // A piece longer than its head is read whole.
                    named = HoldsWord(doc.ReadElementStr(figure, ListPieces[piece] + o), numberText);
                } else {
                    named = HoldsWord(head.substr(0, end), numberAscii);
                }
            }
            if (!named) {
                continue;
            }
            std::u16string list;
            GetDeductionList(doc, figure, list, s);
            if (list.find(u' ') == std::u16string::npos) {
                continue;
            }
            std::vector<std::u16string> entries = runtime::Split(list, u" ");
            entries.pop_back();
            const auto isFitting = [&](const std::u16string& entry) {
                return runtime::IsNumeric(entry) && runtime::Val(entry).ValueOr(0.0) == number;
            };
            const auto listed = std::count_if(entries.begin(), entries.end(), isFitting);
            if (listed == 0) {
                continue;
            }
            const bool depthHere =
                std::find(depthRows.begin(), depthRows.end(),
                          std::pair{keys.recNum, keys.details[static_cast<std::size_t>(s)]}) !=
                depthRows.end();
            std::u16string newList;
            bool keptDepth = !depthHere;
            for (const std::u16string& entry : entries) {
                if (isFitting(entry)) {
                    if (keptDepth) {
                        continue;
                    }
                    keptDepth = true;
                }
                newList += entry + u" ";
            }

            const int given = giveBack(figure, kind, s, newList);
            if (given < 0) {
                return false;
            }
            // A row whose formula no longer holds the term (typed anew without it) still
            // names the fitting: the number goes all the same, or the next fitting given that
            // number would take its term off this row when it is deleted.
            if (given == 2 && !SetDeductionList(doc, figure, newList, s)) {
                return false;
            }
            if (given == 1 && kind != 0) {
                break;
            }
        }
    }
    // A figure that joined a row after the fitting was deducted (a range posted to the wall
    // row) carries the row's formula, the fitting's term in it, but not the fitting in its
    // own list: it gives the term back with its row, or the row's figures would hold two
    // formulas.
    const std::vector<std::pair<std::int16_t, std::int16_t>> rows = relabel;
    for (const auto& [room, detail] : rows) {
        if (room == 0 || detail <= 0) {
            continue;
        }
        const std::vector<std::int32_t> ofRoom = doc.Index().ElementsOfRoom(doc, room);
        for (const std::int32_t m : ofRoom) {
            const std::int16_t layer = doc.ElementLayer(m);
            if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
                continue;
            }
            const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layer);
            for (std::int16_t s = 0; s < mdlDevelopTools::RowSlotCount(kind); ++s) {
                if (doc.GetUserAreaInt(m, T::nDetailNum.Position + T::SlotOffset(s)) != detail ||
                    std::find(given.begin(), given.end(), std::pair{m, s}) != given.end()) {
                    continue;
                }
                std::u16string list;
                GetDeductionList(doc, m, list, s);
                if (giveBack(m, kind, s, list) < 0) {
                    return false;
                }
            }
        }
    }
    std::sort(relabel.begin(), relabel.end());
    relabel.erase(std::unique(relabel.begin(), relabel.end()), relabel.end());
    for (const auto& [room, detail] : relabel) {
        RewriteRowLabels(doc, room, detail);
    }
    return true;
}

std::int32_t RemoveOpeningFromHatch(DocumentControl& doc, std::int32_t areaHatchNo,
                                    std::int32_t openingNo, bool takeTermOut) {
    const auto dropCopies = [&](const HatchLoopRecord& loop) {
        if (!loop.elements.empty()) {
            doc.Delete(loop.elements);
        }
    };
    std::int16_t outerCount = 0, holeCount = 0, openingCount = 0;
    std::vector<HatchLoopRecord> outer, holes, opening;
    if (!CopyHatchBoundary(doc, areaHatchNo, outerCount, outer, 0)) {
        return 0;
    }
    const auto dropAll = [&] {
        for (std::int16_t i = 0; i < outerCount; ++i) {
            dropCopies(outer[static_cast<std::size_t>(i)]);
        }
        for (std::int16_t i = 0; i < holeCount; ++i) {
            dropCopies(holes[static_cast<std::size_t>(i)]);
        }
    };
    if (!CopyHatchBoundary(doc, areaHatchNo, holeCount, holes, -1) ||
        !CopyHatchBoundary(doc, openingNo, openingCount, opening, 0) || outerCount == 0) {
        dropAll();
        return 0;
    }
    for (std::int16_t i = 0; i < openingCount; ++i) {
        dropCopies(opening[static_cast<std::size_t>(i)]);
    }
    const HatchLoopRecord openingLoop = openingCount > 0 ? opening.front() : HatchLoopRecord{};
    const auto isOpeningLoop = [&](const HatchLoopRecord& hole) {
        for (std::size_t i = 0; i < hole.x.size(); ++i) {
            bool near = false;
            for (std::size_t j = 0; j < openingLoop.x.size() && !near; ++j) {
                near =
                    doc.Get2PDist(hole.x[i], hole.y[i], openingLoop.x[j], openingLoop.y[j]) < 1.0;
            }
            if (!near) {
                return false;
            }
        }
        return true;
    };

    FigureRecord record;
    ReadFigureRecord(doc, areaHatchNo, record);
    doc.SetElmAttr(areaHatchNo);
    std::u16string pattern, density;
    double angle = 0.0;
    GetHatchRecord(areaHatchNo, pattern, density, angle);
    std::u16string file, currentPattern;
    double currentAngle = 0.0, currentScale = 0.0;
    doc.GetHatchInfo(file, currentPattern, currentAngle, currentScale);
    const double scale = doc.ReadDrawingArea().GetDouble(DrawingSettingsArea::Scale.Position);
    doc.SetHatchInfo(file, pattern, angle, scale * GetHatchDensityFactor(density));
    CurrentHatchDensity() = density;

    const HatchLoopRecord& outline = outer.front();
    std::int32_t made = AddHatchInOutline(doc, 0.0, 0.0, outline.elementCount, outline.elements);
    if (made == 0) {
        dropAll();
        return 0;
    }
    CopyUserArea(made, areaHatchNo);
    SaveHatchRecord(made);
    dropCopies(outline);
    outer.front().elements.clear();
    for (std::int16_t i = 0; i < holeCount; ++i) {
        HatchLoopRecord& hole = holes[static_cast<std::size_t>(i)];
        if (!isOpeningLoop(hole)) {
            const std::int32_t cut = ReshapeHatchFigure(doc, made, hole.elements);
            if (cut == 0) {
                // The new hatch would carry the area's records beside the old one and count
                // the area twice; the area hatch stays as it was.
                const std::int32_t partial[] = {made};
                doc.Delete(partial);
                dropAll();
                return 0;
            }
            made = cut;
        }
        dropCopies(hole);
        hole.elements.clear();
    }
    HideHatchIfNone(made);
    doc.ZOrder(made, 1);
    const std::int32_t old[] = {areaHatchNo};
    doc.Delete(old);

    if (!takeTermOut) {
        WriteFigureRecord(doc, made, record);
        return made;
    }
    FigureRecord openingRecord;
    ReadFigureRecord(doc, openingNo, openingRecord);
    const std::u16string openingFormula = openingRecord.Slots.front().sFormulaArea;
    if (!openingFormula.empty()) {
        const std::u16string term = OpeningTerm(openingFormula);
        for (std::size_t k = 0; k < UsedSlots(record); ++k) {
            TakeoffSlot& s = record.Slots[k];
            if (s.nDetailNum == 0 || s.sFormulaArea.empty()) {
                continue;
            }
            if (RemoveAllTerms(s.sFormulaArea, term)) {
                // The area gets the opening back with its term.
                FormulaValue(doc, s.sFormulaArea, made, s.dArea);
            }
        }
    }
    WriteFigureRecord(doc, made, record);
    const TakeoffSlot& first = record.Slots.front();
    SetDetailValue(record.nRecNum, first.nDetailNum, first.sFormulaArea, u"Area", first.dArea,
                   false);
    return made;
}

namespace {

// The source's term taken out of the rows it was posted to, or turned into `replacement` (see
// GiveBackOpeningTerm and ReplaceOpeningTerm); `deleted` when the source goes (its keys go
// too, or pass to an heir). -1 when `refuseBelowZero` and a changed row would come out
// negative or could not be evaluated, and then nothing is written.
int ChangeOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                      const std::u16string& replacement, std::int16_t ownDetail, bool deleted,
                      bool refuseBelowZero);

} // namespace

int GiveBackOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                        std::int16_t ownDetail) {
    return ChangeOpeningTerm(doc, recNum, term, {}, ownDetail, true, false);
}

int ReplaceOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                       const std::u16string& replacement, std::int16_t ownDetail) {
    return ChangeOpeningTerm(doc, recNum, term, replacement, ownDetail, false, true);
}

namespace {

// Where a row's drawn figures lie: the extent of its lines, arcs, polylines and hatches (its
// formula texts and labels aside, which stand wherever they were put).
struct Extent {
    double X1, Y1, X2, Y2;
};

struct RoomFigure {
    std::int32_t element;
    std::int16_t kind;
    FigureRecord record;
};

std::optional<Extent> RowExtent(DocumentControl& doc, const std::vector<RoomFigure>& figures,
                                std::int16_t detail) {
    std::optional<Extent> extent;
    for (const RoomFigure& f : figures) {
        const std::int16_t type = doc.ElementType(f.element);
        if (type != 2 && type != 4 && type != 5 && type != HatchType) {
            continue;
        }
        const auto used = f.record.Slots.begin() + static_cast<std::ptrdiff_t>(UsedSlots(f.record));
        const bool carries = std::any_of(f.record.Slots.begin(), used, [detail](const TakeoffSlot& s) {
            return s.nDetailNum == detail;
        });
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!carries || !doc.GetArea(f.element, x1, y1, x2, y2)) {
            continue;
        }
        if (!extent) {
            extent = Extent{x1, y1, x2, y2};
        } else {
            extent = Extent{std::min(extent->X1, x1), std::min(extent->Y1, y1),
                            std::max(extent->X2, x2), std::max(extent->Y2, y2)};
        }
    }
    return extent;
}

bool SameExtent(const Extent& a, const std::optional<Extent>& b) {
    constexpr double Tolerance = 1.0; // drawing units (mm)
    return b && std::abs(a.X1 - b->X1) <= Tolerance && std::abs(a.Y1 - b->Y1) <= Tolerance &&
           std::abs(a.X2 - b->X2) <= Tolerance && std::abs(a.Y2 - b->Y2) <= Tolerance;
}

int ChangeOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                      const std::u16string& replacement, std::int16_t ownDetail, bool deleted,
                      bool refuseBelowZero) {
    if (term.size() < 2 || recNum == 0) {
        return 0;
    }
    const auto leftAlone = [](const std::u16string& a) {
        return a.empty() || (a.size() >= 4 && a[1] == u'-' && a[0] == a[2] &&
                             !runtime::IsNumeric(std::u16string(1, a[3])));
    };
    const auto occurrences = [&term](const std::u16string& formula) {
        int found = 0;
        for (std::size_t at = FindTerm(formula, term, false); at != std::u16string::npos;
             at = FindTerm(formula, term, false, at + 1)) {
            ++found;
        }
        return found;
    };
    // The last `times` whole occurrences: the latest deductions of that size. A source that
    // goes takes its term in whatever form the row turned it into (a length row keeps an
    // opening's width).
    const std::vector<std::u16string> forms =
        deleted ? TermForms(term) : std::vector<std::u16string>{term};
    const auto replaceLast = [&](std::u16string& formula, int times) {
        if (leftAlone(formula) || times <= 0) {
            return false;
        }
        bool changed = false;
        for (const std::u16string& form : forms) {
            std::vector<std::size_t> found;
            for (std::size_t at = FindTerm(formula, form, false); at != std::u16string::npos;
                 at = FindTerm(formula, form, false, at + 1)) {
                found.push_back(at);
            }
            for (auto it = found.rbegin(); it != found.rend() && times > 0; ++it, --times) {
                formula.replace(*it, form.size(), replacement);
                changed = true;
            }
        }
        return changed;
    };

    // Every record of the room is read before any is written: figures whose fields name one
    // formula text would otherwise lose the term once for each of them.
    std::vector<RoomFigure> figures;
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layers[i]);
        if (kind < 0 || kind > 2 || doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum) {
            continue;
        }
        FigureRecord record;
        if (ReadFigureRecord(doc, e, record)) {
            figures.push_back({e, kind, std::move(record)});
        }
    }
    // The room's sources with their terms, which of them posted by key, and whether the
    // source at hand carries a link text; each row's keys, as its figures hold them together.
    std::map<std::int16_t, std::u16string> sources;
    std::set<std::int16_t> posting, linked;
    std::map<std::int16_t, std::vector<std::u16string>> rowLists;
    for (const RoomFigure& f : figures) {
        for (std::size_t k = 0; k < UsedSlots(f.record); ++k) {
            if (f.record.Slots[k].nDetailNum != 0) {
                rowLists[f.record.Slots[k].nDetailNum].push_back(f.record.Slots[k].sDeductionKeys);
            }
        }
        for (std::size_t k = 0; k < (f.kind == 0 ? UsedSlots(f.record) : 1); ++k) {
            const TakeoffSlot& s = f.record.Slots[k];
            if (s.nDetailNum == 0) {
                continue;
            }
            for (const std::int16_t key : DeductionKeys(s.sDeductionKeys)) {
                posting.insert(key);
            }
            const std::u16string t = SourceTerm(doc, f.element, static_cast<std::int16_t>(k));
            if (!t.empty()) {
                sources.emplace(s.nDetailNum, t);
                if (!s.sOpeningLink.empty()) {
                    linked.insert(s.nDetailNum);
                }
            }
        }
    }
    const bool keyed = posting.contains(ownDetail);
    // A row of the same link text that posted nothing stands for the source that goes when it
    // lies where the source lies (a copy of the row, the other posting of one list opening):
    // the rows keep the term, now under its key. An equal source elsewhere (the same beam on
    // another storey, a copy of another source of that size) does not lie on those rows'
    // figures, so the term goes back from them.
    std::int16_t heir = 0;
    if (keyed && deleted && linked.contains(ownDetail)) {
        const std::optional<Extent> own = RowExtent(doc, figures, ownDetail);
        for (const auto& [d, t] : sources) {
            if (d != ownDetail && t == term && linked.contains(d) && !posting.contains(d) &&
                own && SameExtent(*own, RowExtent(doc, figures, d))) {
                heir = d;
                break;
            }
        }
    }
    // Rows posted before the keys: the other sources of the term that posted nothing by key
    // stand for as many unclaimed occurrences.
    int kept = 0;
    if (!keyed && deleted) {
        for (const auto& [d, t] : sources) {
            kept += d != ownDetail && t == term && !posting.contains(d) ? 1 : 0;
        }
    }

    bool refused = false;
    std::vector<std::size_t> changes;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        RoomFigure& f = figures[i];
        FigureRecord& record = f.record;
        bool changed = false;
        for (std::size_t k = 0; k < UsedSlots(record); ++k) {
            TakeoffSlot& s = record.Slots[k];
            if (s.nDetailNum == 0 || s.nDetailNum == ownDetail) {
                continue;
            }
            int times = 0;
            if (keyed) {
                const std::u16string rowKeys = MergedKeys(rowLists[s.nDetailNum]);
                times = KeyCount(rowKeys, ownDetail);
                if (times == 0) {
                    continue;
                }
                s.sDeductionKeys = rowKeys;
                if (heir != 0) {
                    std::vector<std::int16_t> keys = DeductionKeys(s.sDeductionKeys);
                    std::replace(keys.begin(), keys.end(), ownDetail, heir);
                    s.sDeductionKeys = DeductionKeysText(keys);
                    changed = true;
                    continue;
                }
                if (deleted) {
                    s.sDeductionKeys = WithoutKey(s.sDeductionKeys, ownDetail, times);
                    changed = true;
                }
            }
            // Off the area layers a figure keeps its row's quantities in the header.
            const bool header = f.kind != 0 && k == 0;
            for (const bool area : {true, false}) {
                std::u16string& formula = area ? s.sFormulaArea : s.sFormulaLength;
                int n = times;
                if (!keyed) {
                    int claimed = 0;
                    for (const std::int16_t key :
                         DeductionKeys(MergedKeys(rowLists[s.nDetailNum]))) {
                        const auto source = sources.find(key);
                        claimed += source != sources.end() && source->second == term ? 1 : 0;
                    }
                    n = occurrences(formula) - claimed > kept ? 1 : 0;
                }
                if (!replaceLast(formula, n)) {
                    continue;
                }
                changed = true;
                double& value = area ? s.dArea : s.dLength;
                const bool read = area ? FormulaValue(doc, formula, f.element, value)
                                       : FormulaQuantity(doc, formula, f.element, 1, value);
                refused = refused || !read || value < 0.0;
                if (read && header) {
                    (area ? record.dFloorArea : record.dFloorLength) = value;
                }
            }
        }
        if (changed) {
            changes.push_back(i);
        }
    }
    if (refuseBelowZero && refused) {
        return -1;
    }
    for (const std::size_t i : changes) {
        WriteFigureRecord(doc, figures[i].element, figures[i].record);
    }
    if (!changes.empty()) {
        RewriteRowLabels(doc, recNum);
    }
    return static_cast<int>(changes.size());
}

} // namespace

void RemoveOpeningTerms(DocumentControl& doc, std::int32_t openingNo, std::int32_t targetNo,
                        std::int16_t mode) {
    FigureRecord target;
    if (!ReadFigureRecord(doc, targetNo, target) || openingNo <= 0) {
        return;
    }
    FigureRecord opening;
    if (!ReadFigureRecord(doc, openingNo, opening)) {
        return;
    }
    const TakeoffSlot& first = opening.Slots.front();
    const std::u16string f = mode == 1 ? first.sFormulaArea : first.sFormulaLength;
    if (f.empty()) {
        // "-" alone is no opening's term.
        return;
    }
    const std::u16string term = OpeningTerm(f);
    const auto leftAlone = [](const std::u16string& a) {
        return a.empty() || (a.size() >= 4 && a[1] == u'-' && a[0] == a[2] &&
                             !runtime::IsNumeric(std::u16string(1, a[3])));
    };
    bool changed = false;
    for (std::size_t k = 0; k < UsedSlots(target); ++k) {
        TakeoffSlot& s = target.Slots[k];
        // The header keeps slot 0's quantities (a figure off the area layers reads them
        // there); a length keeps the length decimals.
        if (!leftAlone(s.sFormulaArea) && RemoveAllTerms(s.sFormulaArea, term)) {
            changed = true;
            double v = 0.0;
            if (FormulaQuantity(doc, s.sFormulaArea, targetNo, 0, v)) {
                if (k == 0) {
                    target.dFloorArea = v;
                }
                s.dArea = v;
            }
        }
        if (!leftAlone(s.sFormulaLength) && RemoveAllTerms(s.sFormulaLength, term)) {
            changed = true;
            double v = 0.0;
            if (FormulaQuantity(doc, s.sFormulaLength, targetNo, 1, v)) {
                if (k == 0) {
                    target.dFloorLength = v;
                }
                s.dLength = v;
            }
        }
    }
    if (changed) {
        WriteFigureRecord(doc, targetNo, target);
        RewriteRowLabels(doc, target.nRecNum);
    }
}

bool ListRoomElements(DocumentControl& doc, std::int32_t elementNo, std::int32_t& count,
                      std::vector<std::int32_t>& list) {
    count = 0;
    list.clear();
    const std::int16_t room = doc.GetUserAreaInt(elementNo, R::nRecNum.Position);
    for (const std::int32_t e : doc.DrawElements()) {
        if (e != elementNo && doc.GetUserAreaInt(e, R::nRecNum.Position) == room) {
            list.push_back(e);
            ++count;
        }
    }
    return true;
}

} // namespace mdlCommon
