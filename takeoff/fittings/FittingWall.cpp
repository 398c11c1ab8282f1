// The fitting's opening, angle and record, and the deduction of its opening from the wall
// rows: the targets a wall leads to on the visible layers of a takeoff family, and the rows of
// each target that take the term, the number and the smaller area.
#include "fittings/FittingWall.h"

#include "figures/mdlCommonLookups.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;

constexpr std::int16_t LineType = 2;
constexpr std::int16_t TextElementType = 11;
constexpr std::int16_t GroupElementType = 16;
constexpr std::int16_t FamilySize = 30;

double ReadDoubleAt(DocumentControl& doc, std::int32_t element, std::int32_t position) {
    return doc.ReadElementRange(element, position, 8).GetDouble(0);
}

bool WriteDoubleAt(DocumentControl& doc, std::int32_t element, std::int32_t position,
                   double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    return doc.WriteElementBytes(element, position, bytes.Bytes());
}

// The layers of a family ("Length", "Area" or "Part") by number, shown or hidden: a fitting
// deducts from every figure of its wall row whatever layers are shown, so that the row keeps
// one formula and one quantity in all its figures.
std::vector<std::int16_t> FamilyLayers(DocumentControl& doc,
                                       std::u16string (*nameOf)(std::int16_t)) {
    std::vector<std::int16_t> layers;
    for (std::int16_t i = 0; i < FamilySize; ++i) {
        const std::u16string name = nameOf(i);
        std::int16_t layer = -1;
        bool active = false, visible = false, selectable = false;
        if (doc.GetLayerNameInfo(name, layer, active, visible, selectable)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

std::vector<std::int16_t> FamilyLayers(DocumentControl& doc, bool area) {
    return FamilyLayers(doc, area ? &mdlDevelopTools::GetAreaLayerName
                                  : &mdlDevelopTools::GetLengthLayerName);
}

bool TakesDeductions(std::int16_t memberKind) {
    std::int16_t allowed = 0, takes = 0;
    mdlCommon::GetMemberKindFlags(memberKind, 0, allowed, takes);
    return takes != 0;
}

} // namespace

double GetFittingOpeningArea(DocumentControl& doc, double w, double h, double c, double d,
                             const std::u16string& shape, std::int16_t skirtingFlag,
                             std::int32_t wallNo) {
    const double skirting = ReadDoubleAt(doc, wallNo, R::dWoodHeight.Position) / 1000.0;
    return mdlCalc::GetOpeningArea(w, h, c, d, skirting, shape, skirtingFlag);
}

double RoundOpeningArea(double area) {
    return runtime::Val(runtime::Format(area, u"0.00")).ValueOr(area);
}

double GetWallAngle(DocumentControl& doc, std::int32_t wallNo) {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    doc.GetLineData(wallNo, x1, y1, x2, y2);
    return doc.GetVectAngle(x2 - x1, y2 - y1);
}

double FittingAngle(double wallAngle) {
    return wallAngle > 90.0 && wallAngle < 270.0 ? wallAngle - 180.0 : wallAngle;
}

std::u16string FittingTerm(const std::u16string& mark, std::int16_t count) {
    return count == 1 ? mark : mark + u"*" + runtime::CStr(static_cast<int>(count));
}

bool WriteFittingRecord(DocumentControl& doc, std::span<const std::int32_t> elements,
                        const FittingRecord& record) {
    UserAreaBytes bytes;
    record.Write(bytes);
    bool ok = true;
    for (const std::int32_t e : elements) {
        ok = doc.WriteElementBytes(e, 0, bytes.Bytes()) && ok;
    }
    return ok;
}

std::vector<std::int32_t> FittingElements(DocumentControl& doc, std::int16_t number) {
    std::vector<std::int32_t> found;
    const std::int16_t fits = mdlDevelopTools::LayerNoOfName(doc, u"Fits");
    if (fits < 0) {
        return found;
    }
    // One pass over the drawing: the control's layer collection costs more on large drawings.
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (layers[i] == fits && doc.GetUserAreaInt(numbers[i], F::nFitsNo.Position) == number) {
            found.push_back(numbers[i]);
        }
    }
    return found;
}

WallDeduction::WallDeduction(DocumentControl& doc, DeductionVariant variant)
    : m_doc(doc), m_variant(variant) {}

void WallDeduction::RewriteLabels() {
    std::vector<std::pair<std::int16_t, std::int16_t>> rows;
    for (const auto& [figure, slot] : m_changed) {
        if (m_doc.ElementExists(figure)) {
            rows.emplace_back(m_doc.GetUserAreaInt(figure, R::nRecNum.Position),
                              m_doc.GetUserAreaInt(figure, T::nDetailNum.Position +
                                                               T::SlotOffset(slot)));
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const auto& [room, detail] : rows) {
        mdlCommon::RewriteRowLabels(m_doc, room, detail);
    }
}

bool WallDeduction::DeductRow(std::int32_t figure, std::int16_t slot, bool headerArea,
                              const std::u16string& term, std::int16_t fittingNo,
                              double /*amount*/, bool onlyWhenPositive) {
    const std::size_t before = m_done.size();
    if (!DeductFigureSlot(figure, slot, headerArea, term, fittingNo, onlyWhenPositive)) {
        return false;
    }
    if (m_done.size() == before) {
        return true; // deducted before, with its row
    }
    const std::int16_t room = m_doc.GetUserAreaInt(figure, R::nRecNum.Position);
    const std::int16_t detail =
        m_doc.GetUserAreaInt(figure, T::nDetailNum.Position + T::SlotOffset(slot));
    if (room == 0 || detail <= 0) {
        return true;
    }
    // The row's other figures: a wall row holds lines of the Length family (reference lines,
    // a pasted formula) beside figures of the Area family (a range posted to it) and the
    // marks of the Part family (click measuring), while each variant searches one family for
    // its targets. A figure on a hidden layer takes the deduction too. A figure on a Length
    // or Part layer carries its row in slot 0 and its area in the header, one on an Area
    // layer in any slot with the area beside it.
    const std::vector<std::int16_t> lengthLayers = FamilyLayers(m_doc, false);
    const std::vector<std::int16_t> areaLayers = FamilyLayers(m_doc, true);
    const std::vector<std::int16_t> partLayers =
        FamilyLayers(m_doc, &mdlDevelopTools::GetPartLayerName);
    const std::vector<std::int32_t> ofRoom = m_doc.Index().ElementsOfRoom(m_doc, room);
    for (const std::int32_t m : ofRoom) {
        const std::int16_t layer = m_doc.ElementLayer(m);
        const bool onPart =
            std::find(partLayers.begin(), partLayers.end(), layer) != partLayers.end() &&
            m_doc.ElementType(m) != TextElementType && m_doc.ElementType(m) != GroupElementType;
        const bool inHeader =
            onPart ||
            std::find(lengthLayers.begin(), lengthLayers.end(), layer) != lengthLayers.end();
        const bool onArea =
            std::find(areaLayers.begin(), areaLayers.end(), layer) != areaLayers.end();
        if (!inHeader && !onArea) {
            continue;
        }
        for (std::int16_t k = 0;
             k < mdlDevelopTools::RowSlotCount(onArea ? TakeoffKindArea : TakeoffKindLength); ++k) {
            if (m_doc.GetUserAreaInt(m, T::nDetailNum.Position + T::SlotOffset(k)) != detail) {
                continue;
            }
            if (!DeductFigureSlot(m, k, inHeader, term, fittingNo, onlyWhenPositive)) {
                return false;
            }
            break;
        }
    }
    return true;
}

bool WallDeduction::DeductFigureSlot(std::int32_t figure, std::int16_t slot, bool headerArea,
                                     const std::u16string& term, std::int16_t fittingNo,
                                     bool onlyWhenPositive) {
    if (!m_doc.ElementExists(figure)) {
        return false;
    }
    const std::tuple<std::int32_t, std::int16_t, std::int16_t> row{figure, slot, fittingNo};
    if (std::find(m_done.begin(), m_done.end(), row) != m_done.end()) {
        return true;
    }
    const std::int32_t o = T::SlotOffset(slot);
    const std::int32_t areaAt = headerArea ? R::dFloorArea.Position : T::dArea.Position + o;
    const double area = ReadDoubleAt(m_doc, figure, areaAt);
    const std::u16string areaFormula =
        mdlCommon::FetchFormulaString(m_doc, figure, T::sFormulaArea.Position, slot) + u"-" + term;
    // The area is the value of the formula that now names the fitting, in the figure's
    // context, rounded once. A formula the evaluator cannot read refuses the deduction: the
    // amount subtracted from the stored area would be a number no formula gives.
    double left = 0.0;
    if (!mdlCommon::FormulaQuantity(m_doc, areaFormula, figure, 0, left)) {
        return false;
    }
    // A row already at 0 keeps its quantity below and would still take the term: its formula
    // would then go below 0 as well.
    if (m_refuseBelowZero && RoundOpeningArea(left) < 0.0) {
        m_wentBelowZero = true;
        return false;
    }
    m_done.push_back(row);
    if (!onlyWhenPositive || area > 0.0) {
        if (!WriteDoubleAt(m_doc, figure, areaAt, left)) {
            return false;
        }
    }
    // Each formula keeps its own text and takes the term.
    for (const std::int32_t position : {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
        const std::u16string f =
            position == T::sFormulaArea.Position
                ? areaFormula
                : mdlCommon::FetchFormulaString(m_doc, figure, position, slot) + u"-" + term;
        if (!mdlCommon::StoreFormulaString(m_doc, figure, position, slot, f)) {
            return false;
        }
    }
    std::u16string list;
    mdlCommon::GetDeductionList(m_doc, figure, list, slot);
    list += runtime::CStr(static_cast<int>(fittingNo)) + u" ";
    if (!mdlCommon::SetDeductionList(m_doc, figure, list, slot)) {
        return false;
    }
    m_changed.emplace_back(figure, slot);
    return true;
}

bool WallDeduction::Deduct(std::int32_t wallNo, const std::u16string& term, std::int16_t fittingNo,
                           double amount) {
    if (!m_doc.ElementExists(wallNo)) {
        return false;
    }
    const bool elevation = m_variant == DeductionVariant::Elevation;
    const bool areaFamily = elevation || m_variant == DeductionVariant::Copy;
    const bool slotZeroOnly = m_variant == DeductionVariant::Paired;
    const UserAreaBytes wall = m_doc.ReadElementArea(wallNo);
    const std::int16_t room = wall.GetInt(R::nRecNum.Position);

    struct Row {
        std::int16_t detail;
        std::u16string part;
        std::u16string finish;
    };
    std::vector<Row> rows;
    for (std::int16_t j = 0; j < (slotZeroOnly ? 1 : T::SlotCount); ++j) {
        const std::int32_t o = T::SlotOffset(j);
        const std::int16_t detail = wall.GetInt(T::nDetailNum.Position + o);
        // A row without a detail number is an empty slot: it leads nowhere.
        if (detail <= 0 ||
            (elevation && !TakesDeductions(wall.GetInt(T::nSynchroMemberCode.Position + o)))) {
            continue;
        }
        rows.push_back({detail, wall.GetStr(T::sPartsCode.Position + o),
                        wall.GetStr(T::sFinishCode.Position + o)});
    }
    if (rows.empty()) {
        return true;
    }

    // The figures of the family's layers, shown or hidden, in element order, from one pass
    // over the drawing: the element mask the user may have set stays as it is.
    const std::vector<std::int16_t> layers = FamilyLayers(m_doc, areaFamily);
    std::vector<std::int32_t> masked;
    {
        std::vector<std::int32_t> numbers;
        std::vector<std::int16_t> numberLayers;
        m_doc.LiveElementLayers(numbers, numberLayers);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (std::find(layers.begin(), layers.end(), numberLayers[i]) != layers.end()) {
                masked.push_back(numbers[i]);
            }
        }
    }
    // Targets in the order found; a figure (or a figure's slot) reached through several rows
    // of the wall is deducted once.
    std::vector<std::pair<std::int32_t, std::int16_t>> targets;
    for (const std::int32_t m : masked) {
        if (m_doc.GetUserAreaInt(m, R::nRecNum.Position) != room) {
            continue;
        }
        for (std::int16_t l = 0; l < (slotZeroOnly ? 1 : T::SlotCount); ++l) {
            const std::int32_t o = T::SlotOffset(l);
            const std::int16_t detail = m_doc.GetUserAreaInt(m, T::nDetailNum.Position + o);
            if (detail <= 0) {
                continue;
            }
            const bool matches = std::any_of(rows.begin(), rows.end(), [&](const Row& r) {
                return r.detail == detail &&
                       m_doc.ReadElementStr(m, T::sPartsCode.Position + o) == r.part &&
                       m_doc.ReadElementStr(m, T::sFinishCode.Position + o) == r.finish;
            });
            if (!matches) {
                continue;
            }
            const std::pair<std::int32_t, std::int16_t> target{m, elevation ? l : 0};
            if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
                targets.push_back(target);
            }
            if (!elevation) {
                break;
            }
        }
    }

    for (const auto& [m, l] : targets) {
        if (elevation) {
            if (!DeductRow(m, l, false, term, fittingNo, amount, false)) {
                return false;
            }
            continue;
        }
        const bool line = m_doc.ElementType(m) == LineType;
        const bool headerArea =
            m_variant == DeductionVariant::Plan || (m_variant == DeductionVariant::Paired && line);
        const bool firstOnly =
            m_variant == DeductionVariant::Plan || (m_variant == DeductionVariant::Paired && line);
        for (std::int16_t t = 0; t < T::SlotCount; ++t) {
            const std::int32_t o = T::SlotOffset(t);
            if (m_doc.GetUserAreaInt(m, T::nDetailNum.Position + o) <= 0 ||
                !TakesDeductions(m_doc.GetUserAreaInt(m, T::nSynchroMemberCode.Position + o))) {
                continue;
            }
            // Only rows measured as areas take the opening, in the paired variant as in the
            // plan one: a door through the skirting is not written into a skirting row
            // measured in metres by one door command and left out by the other, and a length
            // row would hold a term its quantity does not follow.
            if (mdlCommon::GetSlotMeasureMode(
                    m_doc, m, m_doc.ReadElementStr(m, T::sPartsCode.Position + o),
                    m_doc.ReadElementStr(m, T::sFinishCode.Position + o)) != 0) {
                continue;
            }
            if (!DeductRow(m, t, headerArea, term, fittingNo, amount, true)) {
                return false;
            }
            if (firstOnly) {
                break;
            }
        }
    }
    return true;
}
