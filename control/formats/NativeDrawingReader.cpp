// Reading native drawing files of all ten versions from memory into a drawing.
//
// A file is read whole or refused. The fixed sections are read into a copy first and taken over
// only when all of them fit; element records are then appended as they are read. A record that
// cannot be read (in the newest version, one not read to its stated end), a composite short of
// a child its record counts, a type code of no record, a number that is not finite, a count
// above what its table holds, or records that do not agree with the header's count (too few
// before the data ends, bytes left after the last) refuse the file, and the drawing is put
// back as it was: a damaged file that opened with part of its elements would be saved over the
// good drawing.
#include "formats/NativeDrawingFile.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CGroupElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"
#include "model/PartExpansion.h"
#include "model/ViewFit.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// The largest grid angle a file may carry; anything beyond sets both angles to 0.
constexpr double GridAngleLimit = 360.0000001192093;

// Sign-extends a 4-bit two's-complement field.
std::int32_t SignedNibble(std::uint32_t bits) {
    const std::int32_t v = static_cast<std::int32_t>(bits & 0xFu);
    return v >= 8 ? v - 16 : v;
}

// What the fixed sections carry, read before any of it is taken over.
struct FileDrawingState {
    double m_Scale = 1.0;
    std::array<double, 4> m_ViewArea{};
    std::array<double, 4> m_DrawArea{};
    double m_PenWidthFactor = 1.0;
    std::array<LineTypeDef, CDrawSettings::LineTypeCount> m_LineTypes;
    std::int16_t m_CurrentLayer = 0;
    std::array<LayerEntry, CDrawSettings::LayerCount> m_Layers;
    std::int32_t m_GridDisp = 0;
    std::int32_t m_GridSnap = 0;
    std::array<double, 4> m_GridArea{};
    double m_GridPitchX = 0.0;
    double m_GridPitchY = 0.0;
    std::int16_t m_GridStepX = 0;
    std::int16_t m_GridStepY = 0;
    std::int16_t m_GridDivX = 0;
    std::int16_t m_GridDivY = 0;
    double m_GridAngleX = 0.0;
    double m_GridAngleY = 0.0;
    std::span<const std::uint8_t> m_UserData;
};

bool ReadHeader(ByteReader& in, FileDrawingState& st) {
    in.Seek(NativeTagSize + 4);
    st.m_Scale = in.ReadF64();
    // The view is the one number of the header that is never a reason to refuse the drawing:
    // one that cannot be shown is left for the load to fit.
    in.SetFiniteRealsOnly(false);
    for (double& v : st.m_ViewArea) {
        v = in.ReadF64();
    }
    in.SetFiniteRealsOnly(true);
    for (double& v : st.m_DrawArea) {
        v = in.ReadF64();
    }
    st.m_PenWidthFactor = in.ReadF64();
    return in.Ok();
}

// One line-type entry. A pitch or figure count above 20 is more than a line type holds and
// never written: the count is damaged, and so is the file.
bool ReadLineType(ByteReader& in, std::uint16_t version, LineTypeDef& def) {
    const std::uint16_t count = in.ReadU16();
    if (count > LineTypeDef::MaxPitches) {
        return false;
    }
    std::array<std::int16_t, LineTypeDef::MaxPitches> pitches{};
    for (std::int16_t& p : pitches) {
        p = in.ReadI16();
    }
    const std::int16_t kind = in.ReadI16();
    std::string name = in.ReadCString();
    if (!in.Ok()) {
        return false;
    }
    def.m_PitchCount = static_cast<std::int16_t>(std::min<int>(count, LineTypeDef::MaxPitches));
    def.m_Pitch = pitches;
    def.m_Kind = kind;
    def.m_Name = std::move(name);
    def.m_PatternLength = 0;
    for (int i = 0; i < def.m_PitchCount; ++i) {
        def.m_PatternLength += std::abs(static_cast<std::int32_t>(def.m_Pitch[i]));
    }
    if (version < 8) {
        return true;
    }
    for (FigureList& list : def.m_Figures) {
        const std::uint16_t figures = in.ReadU16();
        if (figures > FigureList::MaxFigures) {
            return false;
        }
        list.m_Count = static_cast<std::int16_t>(figures);
        for (int i = 0; i < figures && in.Ok(); ++i) {
            LineTypeFigure figure;
            figure.m_FigureKind = in.ReadI16();
            for (std::int16_t& p : figure.m_Params) {
                p = in.ReadI16();
            }
            list.m_Figures[i] = figure;
        }
        if (!in.Ok()) {
            return false;
        }
    }
    return true;
}

bool ReadLayers(ByteReader& in, FileDrawingState& st) {
    st.m_CurrentLayer = in.ReadU8();
    in.Skip(1);
    for (LayerEntry& layer : st.m_Layers) {
        const std::uint32_t flags = in.ReadU32();
        layer.m_Visible = SignedNibble(flags);
        layer.m_Selectable = SignedNibble(flags >> 4);
        layer.m_Name = in.ReadCString();
    }
    return in.Ok();
}

bool ReadGrid(ByteReader& in, std::uint16_t version, FileDrawingState& st) {
    const std::uint32_t flags = in.ReadU32();
    st.m_GridDisp = SignedNibble(flags);
    st.m_GridSnap = SignedNibble(flags >> 4);
    for (double& v : st.m_GridArea) {
        v = in.ReadF64();
    }
    st.m_GridPitchX = in.ReadF64();
    st.m_GridPitchY = in.ReadF64();
    const std::uint8_t stepX = in.ReadU8();
    const std::uint8_t stepY = in.ReadU8();
    const std::uint8_t divX = in.ReadU8();
    const std::uint8_t divY = in.ReadU8();
    if (version >= 3) {
        // The high bytes of the steps ride in bits 8-23 of the flag word (0 in older files).
        st.m_GridStepX = static_cast<std::int16_t>(stepX | (flags >> 8 & 0xFFu) << 8);
        st.m_GridStepY = static_cast<std::int16_t>(stepY | (flags >> 16 & 0xFFu) << 8);
        st.m_GridDivX = divX;
        st.m_GridDivY = divY;
    } else {
        st.m_GridStepX = 1;
        st.m_GridStepY = 1;
    }
    st.m_GridAngleX = 0.0;
    st.m_GridAngleY = 0.0;
    if (version >= 8) {
        st.m_GridAngleX = in.ReadF64();
        st.m_GridAngleY = in.ReadF64();
        const auto fits = [](double a) { return std::fabs(a) <= GridAngleLimit; };
        if (!fits(st.m_GridAngleX) || !fits(st.m_GridAngleY)) {
            st.m_GridAngleX = 0.0;
            st.m_GridAngleY = 0.0;
        }
    }
    return in.Ok();
}

void TakeOver(const FileDrawingState& st, std::uint16_t version, CDrawSettings& s) {
    s.m_Scale = st.m_Scale;
    s.m_ViewArea = st.m_ViewArea;
    s.m_DrawArea = st.m_DrawArea;
    s.m_PenWidthFactor = st.m_PenWidthFactor;
    s.m_LineTypes = st.m_LineTypes;
    s.m_CurrentLayer = st.m_CurrentLayer;
    s.m_Layers = st.m_Layers;
    s.m_GridDisp = st.m_GridDisp;
    s.m_GridSnap = st.m_GridSnap;
    s.m_GridArea = st.m_GridArea;
    s.m_GridPitchX = st.m_GridPitchX;
    s.m_GridPitchY = st.m_GridPitchY;
    s.m_GridStepX = st.m_GridStepX;
    s.m_GridStepY = st.m_GridStepY;
    if (version >= 3) {
        s.m_GridDivX = st.m_GridDivX;
        s.m_GridDivY = st.m_GridDivY;
    }
    s.m_GridAngleX = st.m_GridAngleX;
    s.m_GridAngleY = st.m_GridAngleY;
}

// The drawing state as it is, in the form TakeOver takes (to put it back on a refused load).
std::unique_ptr<FileDrawingState> CurrentState(const CDrawSettings& s) {
    auto st = std::make_unique<FileDrawingState>();
    st->m_Scale = s.m_Scale;
    st->m_ViewArea = s.m_ViewArea;
    st->m_DrawArea = s.m_DrawArea;
    st->m_PenWidthFactor = s.m_PenWidthFactor;
    st->m_LineTypes = s.m_LineTypes;
    st->m_CurrentLayer = s.m_CurrentLayer;
    st->m_Layers = s.m_Layers;
    st->m_GridDisp = s.m_GridDisp;
    st->m_GridSnap = s.m_GridSnap;
    st->m_GridArea = s.m_GridArea;
    st->m_GridPitchX = s.m_GridPitchX;
    st->m_GridPitchY = s.m_GridPitchY;
    st->m_GridStepX = s.m_GridStepX;
    st->m_GridStepY = s.m_GridStepY;
    st->m_GridDivX = s.m_GridDivX;
    st->m_GridDivY = s.m_GridDivY;
    st->m_GridAngleX = s.m_GridAngleX;
    st->m_GridAngleY = s.m_GridAngleY;
    return st;
}

// Replaces the drawing user data by `bytes`.
void TakeUserData(std::span<const std::uint8_t> bytes, CUserAreaRecord& area) {
    area.Clear();
    if (bytes.empty()) {
        return;
    }
    // The record reads itself from its stored form: header with the byte count, then bytes.
    ByteWriter record;
    record.WriteU16(static_cast<std::uint16_t>(CUserAreaRecord::HeaderSize));
    record.WriteU8(ElementType::UserArea);
    record.WriteZeros(CUserAreaRecord::HeaderSize - 7);
    record.WriteI32(static_cast<std::int32_t>(bytes.size()));
    record.WriteBytes(bytes);
    FileVersionScope layout(NativeNewestVersion);
    ByteReader in(record.View());
    area.Read(in);
}

// The group records of the drawing and the file's group ids paired with the drawing's.
class GroupMerge {
public:
    explicit GroupMerge(const CDrawDatabase& db) {
        for (std::int32_t i = 0; i < db.GetCount(); ++i) {
            const CDrawElement* element = db.GetElementAt(ElementIndex{i});
            if (element->GetType() != ElementType::Group) {
                continue;
            }
            const auto* group = static_cast<const CGroupElement*>(element);
            if (group->GetId() > 0) {
                m_usedIds.insert(group->GetId());
            }
            if (!db.IsDeletedIndex(ElementIndex{i})) {
                m_liveByName.emplace(group->GetName(), i);
            }
        }
    }

    // The live record of the name in the drawing (index), or -1.
    std::int32_t FindLive(const std::string& name) const {
        const auto found = m_liveByName.find(name);
        return found != m_liveByName.end() ? found->second : -1;
    }
    // The file's own id when no group record of the drawing uses it, so that a drawing loaded
    // into an empty one saves as it was read; else the smallest id from 1 that none uses.
    // Reserved from now on.
    std::int32_t TakeId(std::int32_t fileId) {
        if (fileId > 0 && !m_usedIds.count(fileId)) {
            m_usedIds.insert(fileId);
            return fileId;
        }
        return TakeNextId();
    }
    // The smallest id from 1 that no group record uses; reserved from now on.
    std::int32_t TakeNextId() {
        while (m_usedIds.count(m_nextId)) {
            ++m_nextId;
        }
        m_usedIds.insert(m_nextId);
        return m_nextId;
    }
    void AddLive(const std::string& name, std::int32_t index) { m_liveByName.emplace(name, index); }
    void Pair(std::int32_t fileId, std::int32_t drawingId) { m_pairs.emplace(fileId, drawingId); }
    // The drawing's id paired with a file's id; 0 when the file named no such group.
    std::int32_t Mapped(std::int32_t fileId) const {
        const auto found = m_pairs.find(fileId);
        return found != m_pairs.end() ? found->second : 0;
    }

private:
    std::unordered_map<std::string, std::int32_t> m_liveByName;
    std::unordered_set<std::int32_t> m_usedIds;
    std::unordered_map<std::int32_t, std::int32_t> m_pairs;
    std::int32_t m_nextId = 1;
};

// Gives a merged group's user data to the group it merged into when that one has none, so
// that it is not lost with the record.
// True when the record was taken (the element had none).
bool KeepMergedUserData(CDrawElement& existing, std::unique_ptr<CUserAreaRecord> record) {
    if (record && !existing.GetUserArea()) {
        existing.SetUserArea(std::move(record));
        return true;
    }
    return false;
}

// After the records: the file's group ids become the drawing's, older definitions of a part
// name loaded again are deleted (or the file's, when it is the same as the drawing's), the file's group ids naming no live group are cleared, and every
// part instance is linked by name.
void FinishLoad(CDrawDatabase& db, std::int32_t firstNew, const GroupMerge& groups) {
    for (std::int32_t i = firstNew; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetGroupId() != 0) {
            element->SetGroupId(groups.Mapped(element->GetGroupId()));
        }
    }

    // The newest new definition of each name; every live definition of that name before it
    // is deleted.
    std::unordered_map<std::string, std::int32_t> newestOfName;
    for (std::int32_t i = firstNew; i < db.GetCount(); ++i) {
        const CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetType() == ElementType::PartDef && !db.IsDeletedIndex(ElementIndex{i})) {
            newestOfName[PartNameUpper(static_cast<const CPartDefElement*>(element)->GetName())] =
                i;
        }
    }
    if (!newestOfName.empty()) {
        // A drawing definition the file's newest one writes byte for byte stays, and the
        // file's goes (added and deleted in the same command, it is no step of the history):
        // replacing a definition by its own copy would be an undo step that changes nothing.
        std::unordered_map<std::string, std::int32_t> kept = newestOfName;
        for (std::int32_t i = 0; i < firstNew; ++i) {
            const CDrawElement* element = db.GetElementAt(ElementIndex{i});
            if (element->GetType() != ElementType::PartDef || db.IsDeletedIndex(ElementIndex{i})) {
                continue;
            }
            const auto* definition = static_cast<const CPartDefElement*>(element);
            const auto found = newestOfName.find(PartNameUpper(definition->GetName()));
            if (found == newestOfName.end()) {
                continue;
            }
            const auto* loaded =
                static_cast<const CPartDefElement*>(db.GetElementAt(ElementIndex{found->second}));
            kept[found->first] = definition->WritesSameAs(*loaded) ? i : found->second;
        }
        std::vector<std::int32_t> older;
        for (std::int32_t i = 0; i < db.GetCount(); ++i) {
            const CDrawElement* element = db.GetElementAt(ElementIndex{i});
            if (element->GetType() != ElementType::PartDef || db.IsDeletedIndex(ElementIndex{i})) {
                continue;
            }
            const auto found =
                kept.find(PartNameUpper(static_cast<const CPartDefElement*>(element)->GetName()));
            if (found != kept.end() && i != found->second) {
                older.push_back(i + 1);
            }
        }
        if (!older.empty()) {
            db.Delete(older);
        }
    }

    std::unordered_set<std::int32_t> liveGroupIds;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetType() == ElementType::Group && !db.IsDeletedIndex(ElementIndex{i})) {
            liveGroupIds.insert(static_cast<const CGroupElement*>(element)->GetId());
        }
    }
    // Only the file's elements: an element of the drawing that is deleted, or undone, keeps
    // the id of its group record, deleted with it, so that undo and redo bring both back.
    for (std::int32_t i = firstNew; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetGroupId() != 0 && !liveGroupIds.count(element->GetGroupId())) {
            element->SetGroupId(0);
        }
    }

    // A part instance at the top level takes the newest live definition of its name, as the
    // database links it; a map of those keeps a drawing of many instances linear.
    std::unordered_map<std::string, CPartDefElement*> newestLive;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetType() == ElementType::PartDef && !db.IsDeletedIndex(ElementIndex{i})) {
            auto* definition = static_cast<CPartDefElement*>(element);
            newestLive[PartNameUpper(definition->GetName())] = definition;
        }
    }
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        switch (element->GetType()) {
        case ElementType::Part: {
            auto* part = static_cast<CPartElement*>(element);
            const auto found = newestLive.find(PartNameUpper(part->GetPartName()));
            part->SetPartDef(found != newestLive.end() ? found->second : nullptr);
            break;
        }
        case ElementType::PartDef:
        case ElementType::Dimension:
        case ElementType::String:
        case ElementType::Hatch:
        case ElementType::Paint:
            db.LinkPartRefs(*element);
            break;
        default:
            break; // nothing inside that could name a part
        }
    }
}

} // namespace

std::optional<NativeVersionInfo> ReadDrawingFileVersion(std::span<const std::uint8_t> head,
                                                        std::uintmax_t fileSize) {
    if (fileSize <= DrawFileHeaderSize || head.size() < NativeTagSize) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> version = DrawingVersionOfTag(
        std::string_view(reinterpret_cast<const char*>(head.data()), NativeTagSize));
    if (!version) {
        return std::nullopt;
    }
    return NativeVersionInfoOf(*version);
}

DrawLoadResult ReadNativeDrawing(std::span<const std::uint8_t> data, CDrawDatabase& database,
                                 CDrawSettings& settings, FileProgress& progress) {
    DrawLoadResult result;
    if (data.size() < NativeTagSize) {
        result.m_Status = DrawLoadStatus::UnknownTag;
        return result;
    }
    const std::optional<std::uint16_t> tagVersion = DrawingVersionOfTag(
        std::string_view(reinterpret_cast<const char*>(data.data()), NativeTagSize));
    if (!tagVersion) {
        result.m_Status = DrawLoadStatus::UnknownTag;
        return result;
    }
    const NativeReadContext context{*tagVersion};
    result.m_Version = context.m_Version;

    ByteReader in(data);
    const auto broken = [&](std::size_t offset) {
        result.m_Status = DrawLoadStatus::Broken;
        result.m_BrokenOffset = offset;
        return result;
    };
    if (data.size() < DrawFileHeaderSize) {
        return broken(0);
    }
    const std::int32_t recordCount = in.PeekI32(NativeTagSize);
    // No number of the fixed sections or the element records may be NaN or infinite. A file
    // of the version written here holds element records exactly as this writer makes them (a
    // newer writer would write a newer tag): one with bytes left over was read as the wrong
    // class, from a damaged type code or length word.
    in.SetFiniteRealsOnly(true);
    in.SetExactRecords(context.m_Version == NativeNewestVersion);
    auto st = std::make_unique<FileDrawingState>();
    if (!ReadHeader(in, *st)) {
        return broken(NativeTagSize + 4);
    }
    st->m_LineTypes = settings.m_LineTypes;
    for (LineTypeDef& def : st->m_LineTypes) {
        def.m_FigureColor = -1;
        def.m_Figures = {};
    }
    if (context.m_Version >= 2) {
        for (LineTypeDef& def : st->m_LineTypes) {
            const std::size_t at = in.Position();
            if (!ReadLineType(in, context.m_Version, def)) {
                return broken(at);
            }
        }
    }
    std::size_t at = in.Position();
    if (!ReadLayers(in, *st)) {
        return broken(at);
    }
    at = in.Position();
    if (!ReadGrid(in, context.m_Version, *st)) {
        return broken(at);
    }
    at = in.Position();
    const std::int32_t userBytes = in.ReadI32();
    if (userBytes > 0) {
        if (!in.Has(static_cast<std::size_t>(userBytes))) {
            return broken(at);
        }
        st->m_UserData = std::span<const std::uint8_t>(in.Current(), userBytes);
        in.Skip(static_cast<std::size_t>(userBytes));
    }
    if (!in.Ok()) {
        return broken(at);
    }

    // The fixed sections are whole: from here on the drawing takes what the file holds. What
    // it had is kept for a load that is refused after all.
    const std::unique_ptr<FileDrawingState> prior = CurrentState(settings);
    const gdi::Rect& client = settings.m_ClientRect;
    const bool fitView =
        !IsUsableView(st->m_ViewArea, client.right - client.left, client.bottom - client.top);
    if (fitView) {
        st->m_ViewArea = settings.m_ViewArea;
    }
    const CUserAreaRecord priorUserData = database.GetUserArea();
    TakeOver(*st, context.m_Version, settings);
    TakeUserData(st->m_UserData, database.GetUserArea());
    result.m_DrawingChanged = true;
    st.reset();

    DrawSettingsScope current(&settings);
    // Elements are not drawn one by one while they are added: the caller redraws once.
    DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    FileVersionScope layout(context.m_Version);
    GroupMerge groups(database);
    const std::int32_t firstNew = database.GetCount();
    const bool counted = recordCount >= 1;
    if (counted) {
        // Room for the elements that follow, grown once. The count is the file's word: no more
        // records than the bytes left could hold are believed.
        const std::size_t fit = in.Remaining() / OldElementRecordHeaderSize;
        const auto expected = std::min<std::size_t>(static_cast<std::size_t>(recordCount), fit);
        database.Reserve(static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{firstNew} + static_cast<std::int64_t>(expected),
                                   std::numeric_limits<std::int32_t>::max())));
    }
    const std::int64_t divisor = counted ? recordCount : std::numeric_limits<std::int32_t>::max();
    result.m_Status = DrawLoadStatus::Loaded;

    CDrawElement* previous = nullptr;
    // The group a record of the file merged into: a user-data record right after it belongs to
    // the merged record.
    CDrawElement* mergedInto = nullptr;
    // Groups of the drawing that took user data from the file's groups merged into them.
    std::vector<CDrawElement*> gainedUserData;
    std::int32_t dispatched = 0;
    // Before version 7 an element's user data is a record of its own at the top level, which
    // the header's count may leave out: such a file is read on to its end past the count.
    const bool countIsExact = VersionHasElementUserArea(context.m_Version);
    while (!in.AtEnd() && (!counted || dispatched < recordCount || !countIsExact)) {
        const std::size_t recordStart = in.Position();
        if (!in.Has(3)) {
            broken(recordStart);
            break;
        }
        const std::uint8_t type = in.PeekU8(recordStart + 2);
        if (type >= ElementType::Point && type <= ElementType::Metafile) {
            std::unique_ptr<CDrawElement> element = CreateEmptyElement(type);
            // A composite short of a child its record counts (refused by its class, of no
            // class, or cut off) is damaged like any other record: taking it would drop the
            // child without a word, and the header's count would not notice.
            if (!element || !element->Read(in) || !AllChildrenRead(*element)) {
                broken(recordStart);
                break;
            }
            previous = nullptr;
            mergedInto = nullptr;
            if (type == ElementType::Group) {
                auto* group = static_cast<CGroupElement*>(element.get());
                const std::int32_t existing = groups.FindLive(group->GetName());
                if (existing >= 0) {
                    groups.Pair(group->GetId(), static_cast<const CGroupElement*>(
                                                    database.GetElementAt(ElementIndex{existing}))
                                                    ->GetId());
                    mergedInto = database.GetElementAt(ElementIndex{existing});
                    if (KeepMergedUserData(*mergedInto, group->GetUserArea()
                                                            ? group->GetUserArea()->Clone()
                                                            : nullptr)) {
                        gainedUserData.push_back(mergedInto);
                    }
                } else {
                    const std::int32_t id = groups.TakeId(group->GetId());
                    groups.Pair(group->GetId(), id);
                    std::unique_ptr<CGroupElement> renumbered =
                        group->WithNameAndId(group->GetName(), id);
                    groups.AddLive(group->GetName(), database.GetCount());
                    previous = renumbered.get();
                    database.AddElement(std::move(renumbered));
                    ++result.m_ElementsAdded;
                }
            } else {
                previous = element.get();
                database.AddElement(std::move(element));
                ++result.m_ElementsAdded;
            }
        } else if (type == ElementType::UserArea) {
            if (!previous && !mergedInto) {
                broken(recordStart); // user data of no element
                break;
            }
            auto record = std::make_unique<CUserAreaRecord>();
            if (!record->Read(in)) {
                broken(recordStart);
                break;
            }
            if (previous) {
                previous->SetUserArea(std::move(record));
            } else if (KeepMergedUserData(*mergedInto, std::move(record))) {
                gainedUserData.push_back(mergedInto);
            }
        } else {
            broken(recordStart); // a type code of no record: the record is damaged
            break;
        }
        ++dispatched;
        if (progress.Report(
                FileProgress::Percent(std::min<std::int64_t>(dispatched, divisor), divisor))) {
            result.m_Status = DrawLoadStatus::Cancelled;
            break;
        }
    }
    result.m_RecordsRead = dispatched;
    if (result.m_Status == DrawLoadStatus::Loaded && counted &&
        (dispatched < recordCount || !in.AtEnd())) {
        // The data ended before the records the header counts (the file was cut), or bytes
        // follow the last of them (a count or a record length is damaged): either way records
        // of the file would be missing.
        broken(in.Position());
    }
    if (result.m_Status == DrawLoadStatus::Broken) {
        // A load that fails leaves the drawing exactly as it was: half a file taken in, with
        // the file's drawing state and user area, would be saved over a good drawing by a
        // host that went on. What the file added is freed again (never drawn: the drawing is
        // locked), what it merged into existing groups is taken back, and the drawing state
        // and user area are put back.
        for (CDrawElement* element : gainedUserData) {
            element->SetUserArea(nullptr);
        }
        database.DropEntriesFrom(ElementIndex{firstNew});
        TakeOver(*prior, NativeNewestVersion, settings);
        database.GetUserArea() = priorUserData;
        result.m_ElementsAdded = 0;
        result.m_DrawingChanged = false;
        return result;
    }
    if (UnlinkedPlacementWork(database, firstNew) > MaxPlacementWork) {
        // Parts nested so that a redraw would never end: the file is refused whole and the
        // drawing is as it was before the call.
        RefuseLoad(database, firstNew);
        TakeOver(*prior, NativeNewestVersion, settings);
        database.GetUserArea() = priorUserData;
        result.m_Status = DrawLoadStatus::TooManyPlacements;
        result.m_ElementsAdded = 0;
        result.m_DrawingChanged = false;
        return result;
    }
    FinishLoad(database, firstNew, groups);
    if (fitView) {
        FitViewToDrawing(database, settings, 0, 0);
    }
    return result;
}
