// The member master file in the program folder, and the room item sets in the user data of
// room-name strings.
#include "core/mdlMasterIO.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonRecords.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>

namespace mdlMasterIO {

namespace {

// Moves masters between the RLMST.DAT file and memory, and moves item sets between a MasterRecord
// and the user data of an element. File reads and writes leave the text format to ParseMasterText
// and MasterFileText and add the disk access, the refusals and the messages. For item sets,
// ItemSetWriter and ItemSetReader walk the same byte layout with a running position, so the field
// order in WriteItemSet and ReadItemSet must stay identical. Room functions first find the room's
// string element, then use that pair. Overloads without a document or path supply the current
// document or MasterFilePath().
constexpr const char16_t* MasterFileName = u"RLMST.DAT";
// A member master of a few hundred masters is well under a megabyte.
constexpr std::size_t MaxMasterFileBytes = 64u * 1024u * 1024u;
constexpr std::int16_t StringElementType = 11;
constexpr const char16_t* RoomNameLayer = u"RoomName";

// The text as the control will hand it back: a character code page 932 cannot hold is "?"
// already, and a NUL (which would end the stored text early) is "?" too, so the length taken
// for the position is the length the reader will see.
std::u16string StoredText(const std::u16string& text) {
    std::u16string stored = cp932::ToWide(cp932::FromWide(text));
    std::replace(stored.begin(), stored.end(), u'\0', u'?');
    return stored;
}

// Appends fields to the area from ItemSetItemsPosition on. Once one field fails, m_ok stays false
// and the later fields are no longer set, though the position still moves. A caller can therefore
// write a whole set without checks and ask Ok() once at the end.
class ItemSetWriter {
public:
    explicit ItemSetWriter(UserAreaBytes& area) : m_area(area) {}

    void Int(std::int16_t value) {
        m_ok = m_ok && InRange(2) && m_area.SetInt(static_cast<std::int32_t>(m_position), value);
        m_position += 2;
    }
    void Double(double value) {
        m_ok = m_ok && InRange(8) && m_area.SetDouble(static_cast<std::int32_t>(m_position), value);
        m_position += 8;
    }
    void Text(const std::u16string& text) {
        const std::u16string stored = StoredText(text);
        // The length is that of the converted text, not of the argument. "AB" advances 2 * 2 + 1 =
        // 5 bytes, so from 47018 the next field starts at 47023; an empty text still takes 1 byte.
        // ItemSetReader::Text must advance by the same formula.
        const std::int64_t advance = 2 * static_cast<std::int64_t>(stored.size()) + 1;
        m_ok = m_ok && InRange(advance) &&
               m_area.SetStr(static_cast<std::int32_t>(m_position), stored);
        m_position += advance;
    }
    bool Ok() const { return m_ok; }

private:
    // The limit is the largest size an area may have, not its present size, since a write may go
    // beyond the present end. The test also comes before each narrowing of the position to 32
    // bits.
    bool InRange(std::int64_t count) const { return m_position + count <= UserAreaBytes::MaxSize; }

    UserAreaBytes& m_area;
    // Kept in 64 bits because it goes on growing after a failed field, when no range check holds
    // it back any more.
    std::int64_t m_position = ItemSetItemsPosition;
    bool m_ok = true;
};

// The counterpart of ItemSetWriter, bounded by the area's actual size. A field beyond the end
// reads as 0, 0.0 or an empty text instead of failing, so a set cut short still fills every item
// its count announces.
class ItemSetReader {
public:
    explicit ItemSetReader(const UserAreaBytes& area) : m_area(area) {}

    std::int16_t Int() { return Take(2) ? m_area.GetInt(At(2)) : std::int16_t{0}; }
    double Double() { return Take(8) ? m_area.GetDouble(At(8)) : 0.0; }
    std::u16string Text() {
        std::u16string text =
            Inside() ? m_area.GetStr(static_cast<std::int32_t>(m_position)) : std::u16string{};
        m_position += 2 * static_cast<std::int64_t>(text.size()) + 1;
        return text;
    }

private:
    bool Inside() const { return m_position < m_area.Size(); }
    // Moves the position whether or not the field fits, so callers get the field's start back
    // through At. From 47018, Take(2) moves to 47020 and At(2) gives 47018 again.
    bool Take(std::int64_t count) {
        const bool inside = m_position + count <= m_area.Size();
        m_position += count;
        return inside;
    }
    std::int32_t At(std::int64_t count) const {
        return static_cast<std::int32_t>(m_position - count);
    }

    const UserAreaBytes& m_area;
    std::int64_t m_position = ItemSetItemsPosition;
};

} // namespace

// ---- The member master file ----

std::filesystem::path MasterFilePath() {
    return ProgramFile(MasterFileName);
}

std::int16_t ReadMasterFile(std::vector<MasterRecord>& list,
                            std::vector<MasterFileProblem>* problems) {
    return ReadMasterFile(MasterFilePath(), list, problems);
}

std::int16_t ReadMasterFile(const std::filesystem::path& path, std::vector<MasterRecord>& list,
                            std::vector<MasterFileProblem>* problems) {
    // Cleared before the file is touched, so a missing or unreadable file cannot leave the caller
    // with masters from an earlier read.
    list.clear();
    std::string bytes;
    switch (files::ReadWholeFile(path, MaxMasterFileBytes, bytes)) {
    case files::ReadStatus::Read:
        return ParseMasterText(bytes, list, problems);
    // Reports no problem: a program folder without the file simply has no masters. Only `problems`
    // tells this 0 apart from the 0 of a refused file.
    case files::ReadStatus::Missing:
        return 0;
    case files::ReadStatus::Failed:
        break;
    }
    if (problems != nullptr) {
        problems->push_back({0, MasterFileProblemKind::Unreadable});
    }
    return 0;
}

bool WriteMasterFile(std::int16_t count, const std::vector<MasterRecord>& list,
                     std::u16string* message) {
    return WriteMasterFile(MasterFilePath(), count, list, message);
}

bool WriteMasterFile(const std::filesystem::path& path, std::int16_t count,
                     const std::vector<MasterRecord>& list, std::u16string* message) {
    // The file is written only as one the reader takes whole: an item whose value its field's
    // rule refuses would make the next read refuse every master in it.
    const std::string text = MasterFileText(count, list);
    // The check turns each item into its line and parses that line again, so it applies the
    // reader's own rules. It must come before the replacement, as a refused list has to leave the
    // existing file in place.
    if (const std::u16string refusal = MasterListRefusal(count, list); !refusal.empty()) {
        if (message != nullptr) {
            *message = refusal;
        }
        return false;
    }
    std::string error;
    if (files::ReplaceFileAtomically(path, text, &error)) {
        return true;
    }
    if (message != nullptr) {
        *message = u"マスター情報を保存する[" + cp932::WideFromUtf8(path.string()) +
                   u"]に書き込めませんでした。\n" + cp932::WideFromUtf8(error);
    }
    return false;
}

// ---- The room item set ----

bool WriteItemSet(std::int32_t elementNo, const MasterRecord& record) {
    DocumentControl* doc = CurrentDocument();
    // Having no current document counts as nothing to write and gives true, as a missing element
    // does. The read and room functions answer false in that case.
    return doc == nullptr || WriteItemSet(*doc, elementNo, record);
}

bool WriteItemSet(DocumentControl& doc, std::int32_t elementNo, const MasterRecord& record) {
    if (!doc.ElementExists(elementNo)) {
        return true;
    }
    // All edits go into this local area and reach the element only through WriteElementArea, so a
    // set that does not fit leaves the element as it was.
    UserAreaBytes area = doc.ReadElementArea(elementNo);
    ItemSetWriter out(area);
    std::int16_t written = 0;
    // nCount comes from the caller and is held to the slots that exist: a negative count writes an
    // empty set.
    const auto items =
        std::clamp<std::int16_t>(record.nCount, 0, static_cast<std::int16_t>(record.Item.size()));
    for (std::int16_t k = 0; k < items; ++k) {
        const MasterItem& item = record.Item[static_cast<std::size_t>(k)];
        // Chosen items are packed without gaps and the flag itself is not stored. With items 0 and
        // 2 of three chosen, `written` ends at 2 and a later read puts them into slots 0 and 1.
        if (!item.bSelect) {
            continue;
        }
        // Five texts, five integers and three doubles make up an item: at least 5 + 10 + 24 = 39
        // bytes, so after an item with empty texts the next starts at 47057. No field carries a
        // tag, so adding, dropping or moving one here without the same change in ReadItemSet
        // shifts everything behind it.
        out.Text(item.sPartsCode);
        out.Text(item.sFinishCode);
        out.Int(item.nColor);
        out.Int(item.nLineType);
        out.Int(item.nLineWidth);
        out.Text(item.sHatchName);
        out.Text(item.sHatchCoar);
        out.Double(item.dHatchAngle);
        out.Int(item.nMarkType);
        out.Int(item.nLayerSet);
        out.Text(item.sMemo);
        out.Double(item.dHeight);
        out.Double(item.dFactor);
        ++written;
    }
    // The count goes in last because it is known only after the loop, and it counts the items
    // written, not nCount.
    if (!out.Ok() || !area.SetInt(ItemSetCountPosition, written)) {
        return false;
    }
    // A set written back as it stands changes nothing: no element is replaced, so an
    // operation that leaves the set alone (a row cleared that had nothing) records no undo step.
    if (area.Bytes() == doc.ReadElementArea(elementNo).Bytes()) {
        return true;
    }
    return doc.WriteElementArea(elementNo, area);
}

bool ReadItemSet(std::int32_t elementNo, MasterRecord& record) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr && ReadItemSet(*doc, elementNo, record);
}

bool ReadItemSet(DocumentControl& doc, std::int32_t elementNo, MasterRecord& record) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    // The stored count is data from the document and becomes an index limit, so it is clamped
    // before use: -1 gives 0 items, 400 gives 356.
    const auto count =
        std::clamp<std::int16_t>(area.GetInt(ItemSetCountPosition), 0,
                                 static_cast<std::int16_t>(MasterRecord::MasterItemSlots));
    ItemSetReader in(area);
    for (std::int16_t k = 0; k < count; ++k) {
        MasterItem& item = record.Item[static_cast<std::size_t>(k)];
        item.sPartsCode = in.Text();
        item.sFinishCode = in.Text();
        item.nColor = in.Int();
        item.nLineType = in.Int();
        item.nLineWidth = in.Int();
        item.sHatchName = in.Text();
        item.sHatchCoar = in.Text();
        item.dHatchAngle = in.Double();
        item.nMarkType = in.Int();
        item.nLayerSet = in.Int();
        item.sMemo = in.Text();
        item.dHeight = in.Double();
        item.dFactor = in.Double();
    }
    // Slots from `count` on keep what the record held before, so callers must stop at nCount. An
    // empty set still answers true; false is kept for a missing element.
    record.nCount = count;
    return true;
}

std::int32_t FindRoomNameElement(DocumentControl& doc, std::int16_t roomNo) {
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (!doc.GetLayerNameInfo(RoomNameLayer, layer, active, visible, selectable)) {
        return 0;
    }
    // If several strings carry the same room number, the order of LayerElements decides which one
    // holds the set. Reads and writes both search here, so they agree on the element.
    for (const std::int32_t element : doc.LayerElements(layer)) {
        if (doc.ElementType(element) == StringElementType &&
            doc.ReadElementArea(element).GetInt(0) == roomNo) {
            return element;
        }
    }
    return 0;
}

bool GetRoomItemSet(std::int16_t roomNo, MasterRecord& record) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr && GetRoomItemSet(*doc, roomNo, record);
}

bool GetRoomItemSet(DocumentControl& doc, std::int16_t roomNo, MasterRecord& record) {
    const std::int32_t element = FindRoomNameElement(doc, roomNo);
    return element != 0 && ReadItemSet(doc, element, record);
}

bool SetRoomItemSet(std::int16_t roomNo, MasterRecord& record) {
    DocumentControl* doc = CurrentDocument();
    return doc != nullptr && SetRoomItemSet(*doc, roomNo, record);
}

// The element is looked up before any flag changes, so a room without a string leaves the record
// untouched. On success the caller's own record keeps the new flags.
bool SetRoomItemSet(DocumentControl& doc, std::int16_t roomNo, MasterRecord& record) {
    const std::int32_t element = FindRoomNameElement(doc, roomNo);
    if (element == 0) {
        return false;
    }
    const auto items =
        std::clamp<std::int16_t>(record.nCount, 0, static_cast<std::int16_t>(record.Item.size()));
    for (std::int16_t k = 0; k < items; ++k) {
        // WriteItemSet skips items that are not chosen, and ReadItemSet does not set the flag, so
        // without this a set read from one room and given to another would lose items.
        record.Item[static_cast<std::size_t>(k)].bSelect = true;
    }
    return WriteItemSet(doc, element, record);
}

bool MasterNameAsStored(const std::u16string& name, std::u16string& stored) {
    bool holdable = true;
    const std::string bytes = cp932::FromWide(name, &holdable);
    if (!holdable) {
        return false;
    }
    // The writer puts a name on one line (TABs and line breaks as spaces) and the reader trims
    // the line: the same here.
    std::u16string text = cp932::ToWide(bytes);
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n'; },
        u' ');
    // Trimming has to follow the replacement: a leading TAB becomes a space first and is then
    // dropped, so "\tA" gives "A".
    stored = runtime::Trim(text);
    return true;
}

bool CopyMasterToElement(std::int32_t elementNo, const std::u16string& masterName, bool* matched) {
    if (matched != nullptr) {
        *matched = false;
    }
    // The empty name is what the room definition passes for "非選択": no items.
    if (masterName.empty()) {
        return true;
    }
    // The names read back are the file's; the name asked for is compared in the same form.
    std::u16string wanted;
    // A name the code page cannot hold cannot be in the file, so the search ends as one without a
    // match.
    if (!MasterNameAsStored(masterName, wanted)) {
        return true;
    }
    std::vector<MasterRecord> list;
    ReadMasterFile(list);
    for (const MasterRecord& master : list) {
        if (master.sName == wanted) {
            // A matching master with no chosen items still writes a set with count 0, which
            // empties the element's set, whereas a name without a match leaves the old set in
            // place.
            WriteItemSet(elementNo, master);
            if (matched != nullptr) {
                *matched = true;
            }
            break;
        }
    }
    return true;
}

void InstallRoomItemLookup() {
    // The lookup captures nothing and reads the set from the current document on each call, so it
    // follows document changes without being installed again.
    mdlCommon::SetRoomItemLookup([](std::int16_t recNum, std::int16_t index, double& height,
                                    double& factor, std::u16string& memo) {
        MasterRecord record;
        // `index` is 1-based, so 1 means Item[0]. ReadItemSet caps nCount at 356, which keeps
        // index - 1 inside the slots. On false the three outputs are left unset.
        if (!GetRoomItemSet(recNum, record) || index < 1 || index > record.nCount) {
            return false;
        }
        const MasterItem& item = record.Item[static_cast<std::size_t>(index - 1)];
        height = item.dHeight;
        factor = item.dFactor;
        memo = item.sMemo;
        return true;
    });
}

} // namespace mdlMasterIO
