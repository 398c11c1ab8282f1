// Scans of the drawing for the figures and strings of one takeoff row, a room's outline lines,
// the count-layer test, coinciding lines and the elements created after a given number. They
// read the few user-data integers they test (room record number, detail numbers) one at a time.
#include "core/mdlGatherCommon.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mdlGatherCommon {

namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t StringType = 11;
constexpr std::int16_t CountKind = 2;
// An annotation string of a takeoff row keeps the row's detail number here.
constexpr std::int32_t StringDetailPosition = 2;

std::int16_t RoomOf(DocumentControl& doc, std::int32_t elementNo) {
    return doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position);
}

// What a row scan reads of an element, in one visit: its type, its room record number, the
// detail number of an annotation string and the detail numbers of slots 0 to 8.
struct RowFacts {
    std::int16_t type = 0;
    std::int16_t room = 0;
    std::int16_t stringDetail = 0;
    std::array<std::int16_t, TakeoffSlotLayout::SlotCount> slotDetail{};
};

RowFacts ReadRowFacts(DocumentControl& doc, std::int32_t elementNo) {
    static const std::array<std::int32_t, 2 + TakeoffSlotLayout::SlotCount> positions = [] {
        std::array<std::int32_t, 2 + TakeoffSlotLayout::SlotCount> p{};
        p[0] = RoomRecordLayout::nRecNum.Position;
        p[1] = StringDetailPosition;
        for (std::int32_t k = 0; k < TakeoffSlotLayout::SlotCount; ++k) {
            p[static_cast<std::size_t>(2 + k)] =
                TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(k);
        }
        return p;
    }();
    std::array<std::int16_t, positions.size()> values{};
    RowFacts facts;
    doc.ReadElementInts(elementNo, positions, values, facts.type);
    facts.room = values[0];
    facts.stringDetail = values[1];
    std::copy(values.begin() + 2, values.end(), facts.slotDetail.begin());
    return facts;
}

// Puts a number at the position of the count and keeps one spare entry behind it.
template <typename T> void Append(std::vector<T>& list, std::int32_t& count, T value) {
    list.resize(static_cast<std::size_t>(count) + 2);
    list[static_cast<std::size_t>(count)] = value;
    ++count;
}

// The layer number of a name; nothing when the drawing has no such layer.
bool LayerOf(DocumentControl& doc, const std::u16string& name, std::int16_t& layer) {
    bool active = false;
    bool visible = false;
    bool selectable = false;
    return doc.GetLayerNameInfo(name, layer, active, visible, selectable);
}

} // namespace

bool IsOnPartLayer(DocumentControl& doc, std::int32_t elementNo) {
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t lineWidth = 0;
    std::int16_t layer = 0;
    if (!doc.GetElementAttr(elementNo, color, lineType, lineWidth, layer)) {
        throw ElementError("no element", elementNo);
    }
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (!doc.GetLayerNoInfo(layer, name, active, visible, selectable)) {
        return false;
    }
    return mdlDevelopTools::GetTakeoffKindByLayerName(name) == CountKind;
}

bool CollectDetailElements(std::int16_t recNum, std::int16_t detailNum,
                           std::vector<std::int32_t>& figures, std::int16_t& figureCount,
                           std::vector<std::int32_t>& strings, std::int16_t& stringCount) {
    figureCount = 0;
    stringCount = 0;
    figures.assign(1, 0);
    strings.assign(1, 0);
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    std::int32_t nFigures = 0;
    std::int32_t nStrings = 0;
    for (const std::int32_t e : doc->DrawElements()) {
        const RowFacts facts = ReadRowFacts(*doc, e);
        if (facts.room != recNum) {
            continue;
        }
        if (facts.type == StringType) {
            if (facts.stringDetail == detailNum) {
                Append(strings, nStrings, e);
            }
            continue;
        }
        const auto rowSlots = static_cast<std::ptrdiff_t>(mdlDevelopTools::RowSlotCount(
            mdlDevelopTools::GetTakeoffKindByLayerNo(doc->ElementLayer(e))));
        if (std::find(facts.slotDetail.begin(), facts.slotDetail.begin() + rowSlots, detailNum) !=
            facts.slotDetail.begin() + rowSlots) {
            Append(figures, nFigures, e);
        }
    }
    figureCount = static_cast<std::int16_t>(nFigures);
    stringCount = static_cast<std::int16_t>(nStrings);
    return true;
}

std::int32_t CollectDetailFigureSlots(std::int16_t recNum, std::int16_t detailNum,
                                      std::vector<std::int16_t>& slotIndices,
                                      std::vector<std::int32_t>& elements) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0;
    }
    std::vector<std::u16string> names;
    const std::int16_t nameCount = mdlDevelopTools::GetTakeoffLayerNames(names);
    std::int32_t count = 0;
    for (std::int16_t i = 0; i < nameCount; ++i) {
        std::int16_t layer = 0;
        if (!LayerOf(*doc, names[static_cast<std::size_t>(i)], layer)) {
            continue;
        }
        const std::int32_t rowSlots = mdlDevelopTools::RowSlotCount(
            mdlDevelopTools::GetTakeoffKindByLayerName(names[static_cast<std::size_t>(i)]));
        for (const std::int32_t e : doc->LayerElements(layer)) {
            const RowFacts facts = ReadRowFacts(*doc, e);
            if (facts.room != recNum) {
                continue;
            }
            for (std::int16_t k = 0; k < rowSlots; ++k) {
                if (facts.slotDetail[static_cast<std::size_t>(k)] == detailNum) {
                    std::int32_t at = count;
                    Append(elements, at, e);
                    Append(slotIndices, count, k);
                }
            }
        }
    }
    return count;
}

bool ApplyItemAttrToRoom(DocumentControl& doc, const mdlCommon::FigureRecord& record,
                         std::int16_t slot, std::int16_t /*unused*/, std::int32_t elementNo) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= record.Slots.size()) {
        throw std::out_of_range("ApplyItemAttrToRoom: no such slot");
    }
    mdlCommon::WriteFigureRecord(doc, elementNo, record);
    const auto rowSlotsOf = [&doc](std::int32_t e) {
        return static_cast<std::size_t>(mdlDevelopTools::RowSlotCount(
            mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e))));
    };
    // The rows the edited figure carries: an off-area figure's other slots are no rows and
    // must not be spread over the room as if they were.
    const std::size_t recordSlots = std::min(
        {record.Slots.size(), std::size_t{TakeoffSlotLayout::SlotCount}, rowSlotsOf(elementNo)});
    const auto edits = [&record, recordSlots](std::int16_t detail) {
        return detail != 0 &&
               std::any_of(record.Slots.begin(),
                           record.Slots.begin() + static_cast<std::ptrdiff_t>(recordSlots),
                           [detail](const TakeoffSlot& r) { return r.nDetailNum == detail; });
    };
    const std::int16_t edited = record.Slots[static_cast<std::size_t>(slot)].nDetailNum;
    for (const std::int32_t e : doc.DrawElements()) {
        const std::int16_t room = RoomOf(doc, e);
        if (e == elementNo || room == 0 || room != record.nRecNum) {
            continue;
        }
        mdlCommon::FigureRecord other;
        mdlCommon::ReadFigureRecord(doc, e, other);
        const std::size_t otherSlots = std::min(other.Slots.size(), rowSlotsOf(e));
        const std::int16_t detail = other.Slots.at(static_cast<std::size_t>(slot)).nDetailNum;
        // A figure laid out as the edited one (the figures of one composite, each with the
        // same rows in the same slots) takes the whole record. Any other figure of the row (one
        // holding it in another slot, or a figure off the Area layers, which carries its one row
        // in slot 0 and its quantity in its own header) takes the edited row's slot where it
        // holds the row, its own deduction list kept: a row's figures all show the one memo,
        // formula and factor.
        if (recordSlots < TakeoffSlotLayout::SlotCount ||
            otherSlots < TakeoffSlotLayout::SlotCount ||
            static_cast<std::size_t>(slot) >= otherSlots || !edits(detail)) {
            bool changed = false;
            for (std::size_t k = 0; k < otherSlots; ++k) {
                TakeoffSlot& held = other.Slots[k];
                if (edited != 0 && held.nDetailNum == edited) {
                    TakeoffSlot written = record.Slots[static_cast<std::size_t>(slot)];
                    written.sFitsNo = held.sFitsNo;
                    held = written;
                    changed = true;
                }
            }
            if (changed) {
                mdlCommon::WriteFigureRecord(doc, e, other);
            }
            continue;
        }
        for (std::size_t k = 0; k < recordSlots; ++k) {
            if (record.Slots[k].nDetailNum == detail) {
                // Each figure keeps the deduction lists of its own rows: a fitting is listed by
                // the figures it was deducted from, and a figure that joined the row later (a
                // range posted to a wall row with a door) lists none. The edited figure's
                // lists written over the others would drop the door from the row, and its
                // deletion would leave the door's term behind.
                mdlCommon::FigureRecord written = record;
                for (std::size_t j = 0; j < recordSlots && j < other.Slots.size(); ++j) {
                    if (written.Slots[j].nDetailNum != 0 &&
                        written.Slots[j].nDetailNum == other.Slots[j].nDetailNum) {
                        written.Slots[j].sFitsNo = other.Slots[j].sFitsNo;
                    }
                }
                mdlCommon::WriteFigureRecord(doc, e, written);
                break;
            }
        }
    }
    return true;
}

std::int32_t GetLastElementNo() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0;
    }
    const std::vector<std::int32_t> live = doc->DrawElements();
    return live.empty() ? 0 : live.back();
}

std::int32_t GetElementsAfter(std::int32_t elementNo, std::vector<std::int32_t>& elements) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0;
    }
    std::int32_t count = 0;
    for (const std::int32_t e : doc->DrawElements()) {
        if (e > elementNo) {
            Append(elements, count, e);
        }
    }
    return count;
}

std::int32_t GetRoomOutlineLines(DocumentControl& doc, std::int16_t recNum,
                                 std::vector<std::int32_t>& elements) {
    std::int16_t layer = 0;
    if (!LayerOf(doc, u"Room", layer)) {
        return 0;
    }
    std::int32_t count = 0;
    for (const std::int32_t e : doc.LayerElements(layer)) {
        if (doc.ElementType(e) == LineType && RoomOf(doc, e) == recNum) {
            Append(elements, count, e);
        }
    }
    return count;
}

bool IsSameLine(DocumentControl& doc, std::int32_t first, std::int32_t second) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double a1 = 0.0;
    double b1 = 0.0;
    double a2 = 0.0;
    double b2 = 0.0;
    if (!doc.GetLineData(first, x1, y1, x2, y2) || !doc.GetLineData(second, a1, b1, a2, b2)) {
        return false;
    }
    const double direct =
        std::fabs(x1 - a1) + std::fabs(y1 - b1) + std::fabs(x2 - a2) + std::fabs(y2 - b2);
    const double crosswise =
        std::fabs(y1 - b2) + std::fabs(x1 - a2) + std::fabs(x2 - a1) + std::fabs(y2 - b1);
    return direct < 0.1 || crosswise < 0.1;
}

} // namespace mdlGatherCommon
