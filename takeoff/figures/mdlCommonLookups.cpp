// Room and takeoff-row lookups over the catalogue and the drawing's index.
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonRowLabels.h"

#include "figures/mdlCommonOrder.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "figures/mdlCommonSlots.h"
#include "document/mdlDevelopTools.h"
#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t LineType = 2;
constexpr std::int16_t TextType = 11;
constexpr double MinHeight = 0.00001;

// Field `i` of the catalogue rows of one letter, trimmed, in catalogue order.
std::vector<std::vector<std::u16string>> RowsOf(char16_t letter) {
    std::vector<std::vector<std::u16string>> rows;
    for (std::int32_t i = 0; i < g_nCatalogRowCount; ++i) {
        const std::u16string& row = g_sCatalogRows[static_cast<std::size_t>(i)];
        if (!row.empty() && row[0] == letter) {
            std::vector<std::u16string> fields = runtime::Split(row, u"\t");
            for (std::u16string& f : fields) {
                f = runtime::Trim(f);
            }
            rows.push_back(std::move(fields));
        }
    }
    return rows;
}

bool CodeListed(char16_t letter, const std::u16string& code) {
    for (const std::vector<std::u16string>& row : RowsOf(letter)) {
        if (row.size() > 1 && row[1] == code) {
            return true;
        }
    }
    return false;
}

std::u16string PartCodeOfSlot0(DocumentControl& doc, std::int32_t elementNo) {
    return ReadStr(doc.ReadElementArea(elementNo), T::sPartsCode);
}

// The first element of the room of that type on the named layer.
std::int32_t FirstOfRoom(std::int16_t recNum, const char16_t* layerName, std::int16_t type) {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(layerName);
    if (doc == nullptr || layer < 0) {
        return 0;
    }
    for (std::int32_t n : doc->Index().ElementsOfRoom(*doc, recNum)) {
        if (doc->ElementLayer(n) == layer && doc->ElementType(n) == type) {
            return n;
        }
    }
    return 0;
}

// A figure of a takeoff row with the position of its layer among the 90 takeoff layers and
// the slot that carries the row.
struct RowFigure {
    std::int32_t order;
    std::int32_t number;
    std::int16_t kind; // 0 on an Area layer
    std::u16string layerName;
    std::int32_t slot = 0;
};

// The slot of the element that carries the row: any of the slots of a figure on an Area
// layer (a balcony's soffit lives in slot 1), slot 0 elsewhere; -1 when none does.
std::int32_t RowSlot(const FigureIndex& index, std::int32_t n, std::int16_t kind,
                     std::int16_t detailNum) {
    const std::int32_t slots = mdlDevelopTools::RowSlotCount(kind);
    for (std::int32_t k = 0; k < slots; ++k) {
        if (index.DetailNo(n, static_cast<int>(k)) == detailNum) {
            return k;
        }
    }
    return -1;
}

// The figures of the row on the takeoff layers, in the layer order of the takeoff layer
// names and, on one layer, in ascending element number.
std::vector<RowFigure> RowFigures(DocumentControl& doc, std::int16_t recNum,
                                  std::int16_t detailNum) {
    std::vector<std::u16string> names;
    const std::int16_t count = mdlDevelopTools::GetTakeoffLayerNames(names);
    std::vector<std::pair<std::int16_t, std::int32_t>> layerOrder; // layer number, name index
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t layer =
            mdlDevelopTools::LayerNoOfName(names[static_cast<std::size_t>(i)]);
        if (layer >= 0) {
            layerOrder.emplace_back(layer, i);
        }
    }
    std::vector<RowFigure> figures;
    if (detailNum == 0) {
        return figures;
    }
    FigureIndex& index = doc.Index();
    for (std::int32_t n : index.ElementsOfRoom(doc, recNum)) {
        const std::int16_t layer = doc.ElementLayer(n);
        // A layer named twice among the takeoff layers is visited once per name.
        for (const auto& [number, order] : layerOrder) {
            if (number != layer) {
                continue;
            }
            const std::u16string& name = names[static_cast<std::size_t>(order)];
            const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerName(name);
            const std::int32_t slot = RowSlot(index, n, kind, detailNum);
            if (slot >= 0) {
                figures.push_back({order, n, kind, name, slot});
            }
        }
    }
    std::sort(figures.begin(), figures.end(), [](const RowFigure& a, const RowFigure& b) {
        return a.order != b.order ? a.order < b.order : a.number < b.number;
    });
    return figures;
}

std::int16_t MeasureModeOfSlot(DocumentControl& doc, std::int32_t n, std::int32_t slot) {
    const UserAreaBytes area = doc.ReadElementArea(n);
    const std::int32_t o = T::SlotOffset(slot);
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    return GetSlotQuantity(doc, n, slot, ReadStr(area, T::sPartsCode, o),
                           ReadStr(area, T::sFinishCode, o), quantity, formula, count);
}

} // namespace

double RoundHalfAway(double value) {
    if (value == 0.0) {
        return 0.0;
    }
    return value > 0.0 ? std::floor(value + 0.5) : -std::floor(0.5 - value);
}

std::u16string GetCategoryName(std::int16_t code) {
    for (const std::vector<std::u16string>& row : RowsOf(u'D')) {
        if (row.size() < 3 || !runtime::IsNumeric(row[1])) {
            continue;
        }
        const runtime::Result<std::int16_t> value = runtime::CInt(row[1]);
        if (value.Ok() && value.Value() == code) {
            return row[2];
        }
    }
    return {};
}

std::int16_t GetCategoryCode(const std::u16string& name) {
    for (const std::vector<std::u16string>& row : RowsOf(u'D')) {
        if (row.size() < 3 || !runtime::IsNumeric(row[1]) || row[2] != name) {
            continue;
        }
        const runtime::Result<std::int16_t> value = runtime::CInt(row[1]);
        if (value.Ok()) {
            return value.Value();
        }
    }
    return 0;
}

bool IsWallPart(std::int32_t elementNo, const std::u16string& partCode) {
    std::u16string code = partCode;
    if (code.empty() && elementNo != 0) {
        DocumentControl* doc = CurrentDocument();
        if (doc == nullptr || !doc->ElementExists(elementNo)) {
            return false;
        }
        code = PartCodeOfSlot0(*doc, elementNo);
    }
    return CodeListed(u'E', code);
}

bool IsSkirtingPart(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return false;
    }
    return CodeListed(u'G', PartCodeOfSlot0(*doc, elementNo));
}

std::int32_t FindRoomNameElement(std::int16_t recNum) {
    return FirstOfRoom(recNum, u"RoomName", TextType);
}

std::int32_t FindRoomOutlineLine(std::int16_t recNum) {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(u"Room");
    if (doc == nullptr || layer < 0) {
        return 0;
    }
    // A copy: the hole test reads the drawing, the list is the index's.
    const std::vector<std::int32_t> elements = doc->Index().ElementsOfRoom(*doc, recNum);
    for (std::int32_t n : elements) {
        if (doc->ElementLayer(n) == layer && doc->ElementType(n) == LineType &&
            !IsRoomHoleLine(n)) {
            return n;
        }
    }
    return 0;
}

bool IsRoomHoleLine(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr && IsRoomHoleLine(*doc, elementNo);
}

bool IsRoomHoleLine(DocumentControl& doc, std::int32_t elementNo) {
    if (elementNo <= 0 || !doc.ElementExists(elementNo)) {
        return false;
    }
    return ReadDouble(doc.ReadElementRange(elementNo, 0, R::dFloorArea.Position + 8),
                      R::dFloorArea) == -1.0;
}

std::int32_t RoomRecordElement(std::int32_t elementNo) {
    if (!IsRoomHoleLine(elementNo)) {
        return elementNo;
    }
    DocumentControl* doc = CurrentDocument();
    const std::int16_t recNum = doc->GetUserAreaInt(elementNo, R::nRecNum.Position);
    if (const std::int32_t name = FindRoomNameElement(recNum); name > 0) {
        return name;
    }
    const std::int32_t line = FindRoomOutlineLine(recNum);
    return line > 0 ? line : elementNo;
}

bool GetRectRoomSides(std::int16_t recNum, double& side1, double& side2) {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t room = mdlDevelopTools::LayerNoOfName(u"Room");
    if (doc == nullptr || room < 0) {
        return false;
    }
    bool found[5] = {};
    double lengths[3] = {};
    // A copy: reading lengths does not change the drawing, but the list is the index's.
    const std::vector<std::int32_t> elements = doc->Index().ElementsOfRoom(*doc, recNum);
    for (std::int32_t n : elements) {
        if (doc->ElementLayer(n) != room || doc->ElementType(n) != LineType) {
            continue;
        }
        const std::int16_t side = ReadInt(doc->ReadElementArea(n), R::nSideNo);
        if (side < 1 || side > 4) {
            continue;
        }
        found[side] = true;
        if (side <= 2) {
            double length = 0.0;
            if (GetSegmentLength(*doc, n, length)) {
                lengths[side] = length;
            }
        }
    }
    if (!(found[1] && found[2] && found[3] && found[4])) {
        return false;
    }
    side1 = lengths[1];
    side2 = lengths[2];
    return true;
}

bool FormulaQuantity(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                     std::int16_t mode, double& value) {
    double v = 0.0;
    if (formula.empty() || !mdlCalc::EvalFormula(doc, formula, elementNo, v) || !std::isfinite(v)) {
        return false;
    }
    if (mode == 2) {
        value = RoundHalfAway(v);
        return true;
    }
    const std::int16_t decimals =
        ReadInt(doc.ReadDrawingArea(), mode == 1 ? DrawingSettingsArea::LengthDecimals
                                                 : DrawingSettingsArea::AreaDecimals);
    const std::u16string pattern = GetDecimalFormat(decimals);
    value = pattern.empty() ? v : runtime::CDbl(runtime::Format(v, pattern)).ValueOr(v);
    return true;
}

namespace {
constexpr double RowNegligible = 0.000001;
} // namespace

std::u16string RowFormula(DocumentControl& doc, const std::u16string& formula, double height,
                          double factor) {
    const bool byHeight = std::abs(height) > RowNegligible;
    const bool byFactor = std::abs(factor) > RowNegligible;
    if (formula.empty() || (!byHeight && !byFactor)) {
        return formula;
    }
    std::u16string out = runtime::IsNumeric(formula) ? formula : u"(" + formula + u")";
    if (byHeight) {
        const std::u16string pattern =
            GetDecimalFormat(ReadInt(doc.ReadDrawingArea(), DrawingSettingsArea::LengthDecimals));
        out += u"*" + (pattern.empty() ? FormulaNumber(height) : runtime::Format(height, pattern));
    }
    if (byFactor) {
        out += u"*" + FormulaNumber(factor);
    }
    return out;
}

double RowTotal(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                std::int16_t mode, double quantity, double height, double factor) {
    const bool byHeight = std::abs(height) > RowNegligible;
    const bool byFactor = std::abs(factor) > RowNegligible;
    double total = quantity;
    if (byHeight) {
        total *= height;
    }
    if (byFactor) {
        total *= factor;
    }
    // Whether a multiplier applies, not whether the product moved: a quantity stored as 0
    // (0.0025 at two decimals) times 3 is still 0, while its formula times 3 is 0.0075, 0.01.
    if (mode == 2 || (!byHeight && !byFactor)) {
        return total;
    }
    FormulaQuantity(doc, RowFormula(doc, formula, height, factor), elementNo, mode, total);
    return total;
}

std::u16string CountTotalText(double total) {
    // Fifteen significant digits: what a product of a count and two-decimal factors rounds to
    // in the shortest form (3*1.1 shows 3.3).
    return runtime::CStr(total);
}

namespace {

// The quantity written where it differs from the stored one, and the change kept for the undo
// follower; true when it was written.
bool StoreIfChanged(DocumentControl& doc, std::vector<Requantified>& changed, std::int16_t rec,
                    std::int16_t detail, std::int32_t e, std::int32_t position, double value) {
    const double stored = doc.ReadElementRange(e, position, 8).GetDouble(0);
    if (stored == value) {
        return false;
    }
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    doc.WriteElementBytes(e, position, bytes.Bytes());
    changed.push_back({rec, detail, e, position, stored, value});
    return true;
}

} // namespace

std::vector<Requantified> RequantifyRow(DocumentControl& doc, std::int16_t recNum,
                                        std::int16_t detailNum) {
    std::vector<Requantified> changed;
    for (const RowFigure& figure : RowFigures(doc, recNum, detailNum)) {
        const std::int32_t n = figure.number;
        const std::int32_t k = figure.slot;
        const std::int16_t mode = MeasureModeOfSlot(doc, n, k);
        if (mode != 0 && mode != 1) {
            continue;
        }
        const std::u16string formula = FetchFormulaString(
            doc, n, mode == 0 ? T::sFormulaArea.Position : T::sFormulaLength.Position, k);
        double value = 0.0;
        if (!FormulaQuantity(doc, formula, n, mode, value)) {
            continue;
        }
        // Where the figure keeps the quantity, as SetDetailValue writes it.
        const bool onArea = figure.kind == 0;
        const std::int32_t position =
            mode == 0
                ? (onArea ? T::dArea.Position + T::SlotOffset(k) : R::dFloorArea.Position)
                : (onArea ? T::dLength.Position + T::SlotOffset(k) : R::dFloorLength.Position);
        StoreIfChanged(doc, changed, recNum, detailNum, n, position, value);
    }
    if (!changed.empty()) {
        RewriteRowLabels(doc, recNum, detailNum);
    }
    return changed;
}

bool WriteRecordToRowFigures(DocumentControl& doc, const FigureRecord& record,
                             std::int16_t slot, std::int32_t elementNo) {
    if (!mdlGatherCommon::ApplyItemAttrToRoom(doc, record, slot, 0, elementNo)) {
        return false;
    }
    // A figure off the Area layers keeps a count row's count in its header, which the record's
    // slot does not reach: the edited figure's count goes there on the row's other figures.
    if (const TakeoffSlot& edited = record.Slots.at(static_cast<std::size_t>(slot));
        edited.nDetailNum > 0) {
        double quantity = 0.0;
        std::u16string formula;
        std::int16_t count = 0;
        if (GetSlotQuantity(doc, elementNo, slot, edited.sPartsCode, edited.sFinishCode, quantity,
                            formula, count) == 2) {
            for (const RowFigure& figure : RowFigures(doc, record.nRecNum, edited.nDetailNum)) {
                if (figure.kind != 0 && figure.number != elementNo &&
                    doc.GetUserAreaInt(figure.number, R::nPart.Position) != count) {
                    UserAreaBytes area = doc.ReadElementArea(figure.number);
                    WriteInt(area, R::nPart, count);
                    doc.WriteElementArea(figure.number, area);
                }
            }
        }
    }
    for (const TakeoffSlot& row : record.Slots) {
        if (row.nDetailNum > 0) {
            RequantifyRow(doc, record.nRecNum, row.nDetailNum);
        }
    }
    // A fitting whose term the formula typed anew no longer holds leaves the lists of the
    // row's figures: listed there still, it would have its term taken out of this row again
    // when it is deleted, or when another fitting is given its number.
    const std::vector<std::int32_t> figures = doc.Index().ElementsOfRoom(doc, record.nRecNum);
    for (const std::int32_t e : figures) {
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            const std::int16_t detail = doc.GetUserAreaInt(e, T::nDetailNum.Position + o);
            if (detail == 0 ||
                std::none_of(record.Slots.begin(), record.Slots.end(),
                             [detail](const TakeoffSlot& r) { return r.nDetailNum == detail; })) {
                continue;
            }
            std::u16string list;
            if (!GetDeductionList(doc, e, list, k) ||
                list.find_first_not_of(u' ') == std::u16string::npos) {
                continue;
            }
            const std::int16_t mode =
                GetSlotMeasureMode(doc, e, doc.ReadElementStr(e, T::sPartsCode.Position + o),
                                   doc.ReadElementStr(e, T::sFinishCode.Position + o));
            if (mode != 0 && mode != 1) {
                continue;
            }
            const std::u16string formula = FetchFormulaString(
                doc, e, (mode == 1 ? T::sFormulaLength : T::sFormulaArea).Position, k);
            const std::u16string held = FittingsHeldBy(doc, list, formula);
            if (held != list && !SetDeductionList(doc, e, held, k)) {
                return false;
            }
        }
    }
    return true;
}

double LabelMark(const std::u16string& line) {
    // 52 bits of the hash: exact in a double.
    return static_cast<double>(std::hash<std::u16string>{}(line) >> 12);
}

std::vector<Requantified> RequantifyDrawing(DocumentControl& doc) {
    std::set<std::pair<std::int16_t, std::int16_t>> rows;
    for (const std::int32_t e : doc.DrawElements()) {
        const std::int16_t rec = doc.GetUserAreaInt(e, R::nRecNum.Position);
        if (rec <= 0) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            const std::int16_t detail =
                doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
            if (detail > 0) {
                rows.emplace(rec, detail);
            }
        }
    }
    std::vector<Requantified> changed;
    for (const auto& [rec, detail] : rows) {
        const std::vector<Requantified> row = RequantifyRow(doc, rec, detail);
        changed.insert(changed.end(), row.begin(), row.end());
    }
    // The rooms' own area and perimeter, on every element that holds a room's record (its
    // outline's lines and its name text; a hole's lines hold no formula).
    std::set<std::int16_t> roomLayers;
    for (const char16_t* name : {u"Room", u"RoomName"}) {
        std::int16_t layer = 0;
        bool active = false, visible = false, selectable = false;
        if (doc.GetLayerNameInfo(name, layer, active, visible, selectable)) {
            roomLayers.insert(layer);
        }
    }
    for (const std::int32_t e : doc.DrawElements()) {
        const std::int16_t rec = doc.GetUserAreaInt(e, R::nRecNum.Position);
        if (rec <= 0 || !roomLayers.contains(doc.ElementLayer(e))) {
            continue;
        }
        for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
            const std::u16string formula = FetchFormulaString(
                doc, e, mode == 0 ? R::sFormulaArea.Position : R::sFormulaLength.Position, 0);
            double value = 0.0;
            if (!FormulaQuantity(doc, formula, e, mode, value)) {
                continue;
            }
            const std::int32_t position =
                mode == 0 ? R::dFloorArea.Position : R::dFloorLength.Position;
            StoreIfChanged(doc, changed, rec, 0, e, position, value);
        }
    }
    // A row whose quantity stayed can still show otherwise: its height or factor's total is
    // shown at the new decimals. With no quantity changed at all, such a label is what tells the
    // undo follower this step.
    if (changed.empty()) {
        for (const auto& [rec, detail] : rows) {
            const std::u16string shown = RowLabelShown(doc, rec, detail);
            const std::u16string wanted = RowLabelLine(doc, rec, detail);
            if (!shown.empty() && shown.find(u'=') != std::u16string::npos && shown != wanted) {
                changed.push_back({rec, detail, 0, Requantified::LabelPosition, LabelMark(shown),
                                   LabelMark(wanted)});
                break;
            }
        }
    }
    std::set<std::int16_t> rooms;
    for (const auto& row : rows) {
        rooms.insert(row.first);
    }
    for (const std::int16_t rec : rooms) {
        RewriteRowLabels(doc, rec);
    }
    return changed;
}

void SetDetailValue(std::int16_t recNum, std::int16_t detailNum, const std::u16string& formula,
                    const std::u16string& /*layerName*/, double value, bool bCalcHeight) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::u16string heightPattern =
        GetDecimalFormat(ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::LengthDecimals));
    const std::vector<RowFigure> figures = RowFigures(*doc, recNum, detailNum);
    // A figure that joined the row later takes the keys of the terms the formula holds.
    std::vector<std::u16string> lists;
    for (const RowFigure& figure : figures) {
        lists.push_back(doc->ReadElementStr(
            figure.number, T::sDeductionKeys.Position + T::SlotOffset(figure.slot)));
    }
    const std::u16string keys = MergedKeys(lists);
    for (const RowFigure& figure : figures) {
        const std::int32_t n = figure.number;
        const std::int32_t k = figure.slot;
        const std::int32_t o = T::SlotOffset(k);
        std::u16string f = formula;
        double v = value;
        const std::int16_t mode = MeasureModeOfSlot(*doc, n, k);
        UserAreaBytes area = doc->ReadElementArea(n);
        WriteStr(area, T::sDeductionKeys, keys, o);
        const double h = ReadDouble(area, T::dHeight, o);
        if (std::abs(h) > MinHeight && bCalcHeight) {
            if (!runtime::IsNumeric(f)) {
                f = u"(" + f + u")";
            }
            f += u"*" + (heightPattern.empty() ? FormulaNumber(h) : runtime::Format(h, heightPattern));
            v = h * v;
        }
        // The stored quantity is the value of the text just written, in this figure's context
        // (a fitting mark reads its own row's unit). Only a text the evaluator cannot read keeps
        // the caller's number.
        FormulaQuantity(*doc, f, n, mode, v);
        WriteDouble(area, T::dHeight, 0.0, o);
        const bool onArea = figure.kind == 0;
        // Both formula fields go through the formula store, so a long formula is kept whole
        // and a field holding a key keeps it.
        if (mode == 0) {
            WriteDouble(area, onArea ? T::dArea : R::dFloorArea, v, onArea ? o : 0);
            doc->WriteElementArea(n, area);
            StoreFormulaString(*doc, n, T::sFormulaArea.Position, k, f);
        } else {
            const double rounded = RoundHalfAway(v);
            if (mode == 1) {
                WriteDouble(area, onArea ? T::dLength : R::dFloorLength, v, onArea ? o : 0);
            } else if (rounded >= std::numeric_limits<std::int16_t>::min() &&
                       rounded <= std::numeric_limits<std::int16_t>::max()) {
                if (onArea) {
                    WriteInt(area, T::nCount, static_cast<std::int16_t>(rounded), o);
                } else {
                    WriteInt(area, R::nPart, static_cast<std::int16_t>(rounded));
                }
            }
            doc->WriteElementArea(n, area);
            StoreFormulaString(*doc, n, T::sFormulaLength.Position, k, f);
        }
    }
    RewriteRowLabels(*doc, recNum, detailNum);
}

void SetDetailOpeningLink(std::int16_t recNum, std::int16_t detailNum,
                          const std::u16string& link) {
    DocumentControl* doc = CurrentDocument();
    // A cut link would name a term no row holds. (A formula is plain ASCII: a character a
    // byte.)
    if (doc == nullptr || link.size() >= static_cast<std::size_t>(T::sOpeningLink.Width)) {
        return;
    }
    for (const RowFigure& figure : RowFigures(*doc, recNum, detailNum)) {
        UserAreaBytes area = doc->ReadElementArea(figure.number);
        if (WriteStr(area, T::sOpeningLink, link, T::SlotOffset(figure.slot))) {
            doc->WriteElementArea(figure.number, area);
        }
    }
}

bool AddDetailDeductionKey(std::int16_t recNum, std::int16_t detailNum, std::int16_t source) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || source == 0) {
        return false;
    }
    const std::vector<RowFigure> figures = RowFigures(*doc, recNum, detailNum);
    if (figures.empty()) {
        return false;
    }
    // A figure added to the row later holds fewer keys than the others: the row's keys are
    // what its figures hold together.
    std::vector<std::u16string> lists;
    for (const RowFigure& figure : figures) {
        lists.push_back(doc->ReadElementStr(
            figure.number, T::sDeductionKeys.Position + T::SlotOffset(figure.slot)));
    }
    const std::u16string keys =
        MergedKeys(lists) + runtime::CStr(static_cast<int>(source)) + u" ";
    if (keys.size() >= static_cast<std::size_t>(T::sDeductionKeys.Width)) {
        return false;
    }
    for (const RowFigure& figure : figures) {
        UserAreaBytes area = doc->ReadElementArea(figure.number);
        if (!WriteStr(area, T::sDeductionKeys, keys, T::SlotOffset(figure.slot)) ||
            !doc->WriteElementArea(figure.number, area)) {
            return false;
        }
    }
    return true;
}

void GetDetailValue(std::int16_t recNum, std::int16_t detailNum, std::u16string& formula,
                    std::u16string& layerName, double& value) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::vector<RowFigure> figures = RowFigures(*doc, recNum, detailNum);
    if (figures.empty()) {
        return;
    }
    const RowFigure& figure = *std::min_element(
        figures.begin(), figures.end(),
        [](const RowFigure& a, const RowFigure& b) { return a.number < b.number; });
    const std::int32_t n = figure.number;
    const std::int32_t k = figure.slot;
    const std::int32_t o = T::SlotOffset(k);
    const std::int16_t mode = MeasureModeOfSlot(*doc, n, k);
    const UserAreaBytes area = doc->ReadElementArea(n);
    const bool onArea = figure.kind == 0;
    switch (mode) {
    case 0:
        formula = FetchFormulaString(*doc, n, T::sFormulaArea.Position, k);
        value = onArea ? ReadDouble(area, T::dArea, o) : ReadDouble(area, R::dFloorArea);
        break;
    case 1:
        formula = FetchFormulaString(*doc, n, T::sFormulaLength.Position, k);
        value = onArea ? ReadDouble(area, T::dLength, o) : ReadDouble(area, R::dFloorLength);
        break;
    default: {
        const std::int16_t count =
            onArea ? ReadInt(area, T::nCount, o) : ReadInt(area, R::nPart);
        value = count;
        formula = runtime::CStr(static_cast<int>(count));
        break;
    }
    }
    layerName = figure.layerName;
}

} // namespace mdlCommon
