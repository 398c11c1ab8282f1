// Writing the native drawing file of the newest version into memory; the job object replaces
// the file on the disk with the bytes only when all of them were written.
#include "formats/NativeDrawingFile.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CGroupElement.h"
#include "model/CUserAreaRecord.h"

#include "draw/CDrawSettings.h"

#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// A 4-bit two's-complement field: the low bits of the value.
std::uint32_t Nibble(std::int32_t value) {
    return static_cast<std::uint32_t>(value) & 0xFu;
}

void WriteHeader(const CDrawSettings& s, ByteWriter& out) {
    out.WriteFixedString(NewestDrawingTag(), NativeTagSize);
    out.WriteI32(0); // record count, set when the records are written
    out.WriteF64(s.m_Scale);
    for (double v : s.m_ViewArea) {
        out.WriteF64(v);
    }
    for (double v : s.m_DrawArea) {
        out.WriteF64(v);
    }
    out.WriteF64(s.m_PenWidthFactor);
}

void WriteLineTypes(const CDrawSettings& s, ByteWriter& out) {
    for (const LineTypeDef& def : s.m_LineTypes) {
        out.WriteI16(def.m_PitchCount);
        for (std::int16_t pitch : def.m_Pitch) {
            out.WriteI16(pitch);
        }
        out.WriteI16(def.m_Kind);
        out.WriteCString(def.m_Name);
        for (const FigureList& list : def.m_Figures) {
            const int count = std::clamp<int>(list.m_Count, 0, FigureList::MaxFigures);
            out.WriteI16(static_cast<std::int16_t>(count));
            for (int i = 0; i < count; ++i) {
                const LineTypeFigure& figure = list.m_Figures[i];
                out.WriteI16(figure.m_FigureKind);
                for (std::int16_t p : figure.m_Params) {
                    out.WriteI16(p);
                }
            }
        }
    }
}

void WriteLayers(const CDrawSettings& s, ByteWriter& out) {
    out.WriteU8(static_cast<std::uint8_t>(s.m_CurrentLayer));
    out.WriteU8(0);
    for (const LayerEntry& layer : s.m_Layers) {
        out.WriteU32(Nibble(layer.m_Visible) | Nibble(layer.m_Selectable) << 4);
        out.WriteCString(layer.m_Name);
    }
}

void WriteGrid(const CDrawSettings& s, ByteWriter& out) {
    // The step fields are single bytes; the high bytes of the steps travel in bits 8-23 of the
    // flag word (written as 0 by older writers, so their files read as before), so that a step
    // above 255 comes back whole.
    const auto high = [](std::int16_t v) {
        return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)) >> 8) & 0xFFu;
    };
    out.WriteU32(Nibble(s.m_GridDisp) | Nibble(s.m_GridSnap) << 4 | high(s.m_GridStepX) << 8 |
                 high(s.m_GridStepY) << 16);
    for (double v : s.m_GridArea) {
        out.WriteF64(v);
    }
    out.WriteF64(s.m_GridPitchX);
    out.WriteF64(s.m_GridPitchY);
    out.WriteU8(static_cast<std::uint8_t>(s.m_GridStepX));
    out.WriteU8(static_cast<std::uint8_t>(s.m_GridStepY));
    out.WriteU8(static_cast<std::uint8_t>(s.m_GridDivX));
    out.WriteU8(static_cast<std::uint8_t>(s.m_GridDivY));
    out.WriteF64(s.m_GridAngleX);
    out.WriteF64(s.m_GridAngleY);
}

void WriteUserData(const CUserAreaRecord& area, ByteWriter& out) {
    out.WriteI32(area.GetSize());
    if (area.GetSize() > 0) {
        out.WriteBytes(area.GetData(), static_cast<std::size_t>(area.GetSize()));
    }
}

// Live members of each group name, as the database counts them (members of the id of the
// first live record of the name), gathered in one pass instead of one pass per record.
std::unordered_map<std::string, std::int32_t> LiveGroupMembers(const CDrawDatabase& db) {
    std::unordered_map<std::string, std::int32_t> idOfName;
    std::unordered_map<std::int32_t, std::int32_t> membersOfId;
    bool anyGroup = false;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const ElementIndex index{i};
        const CDrawElement* element = db.GetElementAt(index);
        if (db.IsDeletedIndex(index)) {
            continue;
        }
        if (element->GetType() == ElementType::Group) {
            const auto* group = static_cast<const CGroupElement*>(element);
            idOfName.emplace(group->GetName(), group->GetId());
            anyGroup = true;
        }
    }
    if (!anyGroup) {
        return {};
    }
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const ElementIndex index{i};
        if (!db.IsDeletedIndex(index)) {
            ++membersOfId[db.GetElementAt(index)->GetGroupId()];
        }
    }
    std::unordered_map<std::string, std::int32_t> members;
    for (const auto& [name, id] : idOfName) {
        const auto found = id != 0 ? membersOfId.find(id) : membersOfId.end();
        members.emplace(name, found != membersOfId.end() ? found->second : 0);
    }
    return members;
}

// Ids of the live group records. A member whose group record was deleted keeps the id (so that
// undoing the delete gives the group back), but it is in no group now: the file says so with 0,
// as a reader would take an id that no record in the file names.
std::unordered_set<std::int32_t> LiveGroupIds(const CDrawDatabase& db) {
    std::unordered_set<std::int32_t> ids;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const ElementIndex index{i};
        const CDrawElement* element = db.GetElementAt(index);
        if (element && !db.IsDeletedIndex(index) && element->GetType() == ElementType::Group) {
            ids.insert(static_cast<const CGroupElement*>(element)->GetId());
        }
    }
    return ids;
}

// True for a group record that names a group without live members and carries no user data.
bool IsUnusedGroup(const CDrawElement& element,
                   const std::unordered_map<std::string, std::int32_t>& groupMembers) {
    if (element.GetType() != ElementType::Group || element.GetUserArea()) {
        return false;
    }
    const auto found = groupMembers.find(static_cast<const CGroupElement&>(element).GetName());
    return found == groupMembers.end() || found->second == 0;
}

} // namespace

NativeSaveStatus WriteNativeDrawing(const CDrawDatabase& database, const CDrawSettings& settings,
                                    FileProgress& progress, ByteWriter& out) {
    // Room for a typical drawing at once: pages reserved but never written are not taken, so
    // the guess may be generous.
    constexpr std::size_t FixedSections = 16 * 1024;
    constexpr std::size_t BytesPerElement = 256;
    out.Reserve(out.Size() + FixedSections +
                static_cast<std::size_t>(database.GetUserArea().GetSize()) +
                BytesPerElement * static_cast<std::size_t>(database.GetCount()));
    const std::size_t start = out.Size();
    WriteHeader(settings, out);
    WriteLineTypes(settings, out);
    WriteLayers(settings, out);
    WriteGrid(settings, out);
    WriteUserData(database.GetUserArea(), out);
    if (!out.Ok()) {
        return NativeSaveStatus::RecordFailed;
    }

    const std::unordered_map<std::string, std::int32_t> groupMembers = LiveGroupMembers(database);
    const std::unordered_set<std::int32_t> liveGroupIds = LiveGroupIds(database);
    const std::vector<std::int32_t>& order = database.GetDrawOrder();
    const std::int32_t total = database.GetCount();
    std::int32_t written = 0;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const ElementIndex index{order[position]};
        const CDrawElement* element = database.GetElementAt(index);
        if (!element || database.IsDeletedIndex(index)) {
            // Outside the list or deleted: nothing is written, but the position counts.
        } else if (IsUnusedGroup(*element, groupMembers)) {
            continue; // an unused group name carries nothing worth keeping
        } else {
            const std::size_t record = out.Size();
            if (!element->Write(out)) {
                return NativeSaveStatus::RecordFailed;
            }
            if (element->GetGroupId() != 0 && !liveGroupIds.count(element->GetGroupId())) {
                // The group id of the record header, at offset 8.
                out.PatchU16(record + 8, 0);
                out.PatchU16(record + 10, 0);
            }
            ++written;
        }
        if (progress.Report(
                FileProgress::Percent(static_cast<std::int64_t>(position) + 1, total))) {
            return NativeSaveStatus::Cancelled;
        }
    }
    if (!out.Ok()) {
        return NativeSaveStatus::RecordFailed;
    }
    const auto count = static_cast<std::uint32_t>(written);
    out.PatchU16(start + NativeTagSize, static_cast<std::uint16_t>(count));
    out.PatchU16(start + NativeTagSize + 2, static_cast<std::uint16_t>(count >> 16));
    return out.Ok() ? NativeSaveStatus::Saved : NativeSaveStatus::RecordFailed;
}
