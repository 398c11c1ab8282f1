// The layer routines and room numbering scans.
#include "document/mdlDevelopTools.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RecordFieldRules.h"
#include "document/RoomRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace mdlDevelopTools {

namespace {

// Holds the callback that reports which view toggles are on; SetViewToggleSource replaces it.
std::function<ViewToggles()>& ToggleSource() {
    static std::function<ViewToggles()> source;
    return source;
}

// The source is asked anew on each call, so callers see the present state of the toggles; without
// a source the defaults of ViewToggles apply.
ViewToggles Toggles() {
    return ToggleSource() ? ToggleSource()() : ViewToggles{};
}

bool IsVisible(LayerTable::Visibility v, const ViewToggles& t) {
    using V = LayerTable::Visibility;
    switch (v) {
    case V::Hidden:
        return false;
    case V::Shown:
        return true;
    case V::BaseDrawingToggle:
        return t.SktLine;
    case V::RoomLineToggle:
        return t.RoomLine;
    case V::GridLineToggle:
        return t.BaseLine;
    case V::SupportLineToggle:
        return t.SupLine;
    case V::OffsetLineToggle:
        return t.OffsetLine;
    case V::RoomNameToggle:
        return t.RoomName;
    }
    // Reached only by a value outside the enumerators above; such a layer stays hidden.
    return false;
}

// Only the first letter of `base` matters: A for area, L for length, anything else for part.
// Callers count from 0 and the layer table from 1, so index 4 names set 5. An index out of range
// gives an empty name.
std::u16string SetLayerName(const char16_t* base, std::int16_t index) {
    if (index < 0 || index >= LayerTable::TakeoffSetCount) {
        return {};
    }
    const std::int16_t set = static_cast<std::int16_t>(index + 1);
    const std::int16_t layer = base[0] == u'A'   ? LayerTable::AreaLayerNo(set)
                               : base[0] == u'L' ? LayerTable::LengthLayerNo(set)
                                                 : LayerTable::PartLayerNo(set);
    return LayerTable::Name(layer);
}

// Only the first Count entries of the three vectors are meaningful; the vectors are sized once per
// save and share one index.
struct SavedStates {
    std::int16_t Count = 0;
    std::vector<std::u16string> Names;
    std::vector<bool> Active;
    std::vector<bool> Visible;
};

SavedStates& Saved() {
    static SavedStates saved;
    return saved;
}

} // namespace

void SetViewToggleSource(std::function<ViewToggles()> source) {
    ToggleSource() = std::move(source);
}

// Rewrites the name and state of each layer number below LayerCount, leaving none active or
// selectable. A name the drawing had stored there is lost, so whoever needs an old name must read
// it first.
void CreateLayerTable() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const ViewToggles toggles = Toggles();
    for (std::int16_t layer = 0; layer < LayerTable::LayerCount; ++layer) {
        doc->SetLayerNoInfo(layer, LayerTable::Name(layer), false,
                            IsVisible(LayerTable::VisibilityOf(layer), toggles), false);
    }
}

void ResetLayerStates() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    // These three are shown whatever the toggles say.
    for (const char16_t* name : {u"Fits", u"Depth", u"String"}) {
        doc->SetLayerNameInfo(name, false, true, false);
    }
    std::vector<std::u16string> names;
    // Takeoff layers keep their active and visible states and lose only selectability, which is
    // why each is read before it is written.
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // A layer the drawing lacks reads as all False, and the write then finds nothing.
        doc->GetLayerNameInfo(names[static_cast<std::size_t>(i)], layer, active, visible,
                              selectable);
        doc->SetLayerNameInfo(names[static_cast<std::size_t>(i)], active, visible, false);
    }
    const ViewToggles t = Toggles();
    doc->SetLayerNameInfo(u"Read", false, t.SktLine, false);
    doc->SetLayerNameInfo(u"Room", false, t.RoomLine, false);
    doc->SetLayerNameInfo(u"RoomName", false, t.RoomName, false);
    doc->SetLayerNameInfo(u"BaseLine", false, t.BaseLine, false);
    doc->SetLayerNameInfo(u"SupportLine", false, t.SupLine, false);
    doc->SetLayerNameInfo(u"OffsetLine", false, t.OffsetLine, false);
}

// Unlike ResetLayerStates this ignores the toggles: "Read" is forced visible, while "BaseLine"
// keeps the visibility it has.
void ResetReadAndBaseLineLayers() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    doc->SetLayerNameInfo(u"Read", false, true, false);
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    // The write depends on the read succeeding, as otherwise the preset false would be written as
    // the layer's visibility.
    if (doc->GetLayerNameInfo(u"BaseLine", layer, active, visible, selectable)) {
        doc->SetLayerNameInfo(u"BaseLine", false, visible, false);
    }
}

std::u16string GetAreaLayerName(std::int16_t index) {
    return SetLayerName(u"Area", index);
}

std::u16string GetLengthLayerName(std::int16_t index) {
    return SetLayerName(u"Length", index);
}

std::u16string GetPartLayerName(std::int16_t index) {
    return SetLayerName(u"Part", index);
}

namespace {

// The 90 takeoff layers' names (and an empty 91st), made once: the kind of a layer is asked
// for every takeoff layer of every automatic takeoff.
const std::vector<std::u16string>& TakeoffLayerNames() {
    // The index encodes the kind: area names fill 0 to 29, length names 30 to 59 and part names 60
    // to 89. GetTakeoffKindByLayerName relies on this order when it divides.
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> n(91);
        for (std::int16_t i = 0; i < LayerTable::TakeoffSetCount; ++i) {
            n[static_cast<std::size_t>(i)] = GetAreaLayerName(i);
            n[static_cast<std::size_t>(i + 30)] = GetLengthLayerName(i);
            n[static_cast<std::size_t>(i + 60)] = GetPartLayerName(i);
        }
        return n;
    }();
    return names;
}

} // namespace

// Hands out a copy, so callers may change it freely. The count returned is 90 although the vector
// has 91 entries; loops must use the count to stay clear of the empty last one.
std::int16_t GetTakeoffLayerNames(std::vector<std::u16string>& names) {
    names = TakeoffLayerNames();
    return 90;
}

std::int16_t GetTakeoffKindByLayerName(const std::u16string& name) {
    if (name.empty()) {
        return TakeoffKindOther;
    }
    const std::vector<std::u16string>& names = TakeoffLayerNames();
    for (std::int16_t i = 0; i < 90; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            // Integer division turns the position into the kind: 12 gives 0, 45 gives 1 and 75
            // gives 2.
            return static_cast<std::int16_t>(i / LayerTable::TakeoffSetCount);
        }
    }
    return TakeoffKindOther;
}

// The kind is found through the layer's name in the current drawing, not from the number itself,
// so it holds even where a drawing assigns its layer numbers differently.
std::int16_t GetTakeoffKindByLayerNo(std::int16_t layer) {
    DocumentControl* doc = CurrentDocument();
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc == nullptr || !doc->GetLayerNoInfo(layer, name, active, visible, selectable)) {
        return TakeoffKindOther;
    }
    return GetTakeoffKindByLayerName(name);
}

std::int16_t GetTakeoffKindOfElement(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return TakeoffKindOther;
    }
    const std::int16_t layer = doc->ElementLayer(elementNo);
    // A negative layer number means there is no layer to look up.
    return layer < 0 ? std::int16_t{TakeoffKindOther} : GetTakeoffKindByLayerNo(layer);
}

// Length and count takeoffs use a single slot per row; the other kinds use all the slots of the
// record.
std::int32_t RowSlotCount(std::int16_t takeoffKind) {
    return takeoffKind == TakeoffKindLength || takeoffKind == TakeoffKindCount
               ? 1
               : TakeoffSlotLayout::SlotCount;
}

// Call with false to remember the takeoff layers and later with true to put them back. A restore
// before any save does nothing, as Count is then 0, and one save can be restored repeatedly
// because the stored states are kept. Layers are matched by name in whichever drawing is current
// at the time.
void SaveRestoreTakeoffLayerStates(bool restore) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    SavedStates& s = Saved();
    if (restore) {
        for (std::int16_t i = 0; i < s.Count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Visibility is passed for selectability as well: a layer that comes back visible also
            // becomes selectable, whatever it was when saved.
            doc->SetLayerNameInfo(s.Names[k], s.Active[k], s.Visible[k], s.Visible[k]);
        }
        return;
    }
    // Starts afresh, so a second save replaces the first rather than adding to it.
    s.Count = 0;
    s.Names.assign(91, std::u16string{});
    s.Active.assign(91, false);
    s.Visible.assign(91, false);
    std::vector<std::u16string> names;
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(s.Count);
        s.Names[k] = names[static_cast<std::size_t>(i)];
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        doc->GetLayerNameInfo(s.Names[k], layer, active, visible, selectable);
        s.Active[k] = active;
        s.Visible[k] = visible;
        ++s.Count;
    }
}

// Forgets the saved layer states, so that a following restore changes nothing.
void ResetModuleState() {
    Saved() = SavedStates{};
}

std::int16_t LayerNoOfName(const std::u16string& name) {
    DocumentControl* doc = CurrentDocument();
    return doc == nullptr ? std::int16_t{-1} : LayerNoOfName(*doc, name);
}

// Gives -1 for a name the drawing does not have; callers test for a negative number before using
// it.
std::int16_t LayerNoOfName(DocumentControl& doc, const std::u16string& name) {
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    return doc.GetLayerNameInfo(name, layer, active, visible, selectable) ? layer : -1;
}

// Raises CurrentRoomValues.nRecNum to the highest record number in use and never lowers it.
// Starting at 5, with a room numbered 7 and a takeoff figure numbered 9, it ends at 9.
void UpdateMaxRoomRecordNo() {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = LayerNoOfName(u"RoomName");
    // LayerNoOfName copes with a missing document itself, so both cases can be tested together
    // here.
    if (doc == nullptr || layer < 0) {
        return;
    }
    for (std::int32_t number : doc->LayerElements(layer)) {
        const std::int16_t recNum =
            ReadInt(doc->ReadElementArea(number), RoomRecordLayout::nRecNum);
        if (recNum >= CurrentRoomValues.nRecNum) {
            CurrentRoomValues.nRecNum = recNum;
        }
    }
    // Takeoff figures outlive a room deleted after its takeoff: a new room never takes a
    // record number they still carry, or their rows would become its rows.
    std::vector<std::u16string> names;
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t figures = LayerNoOfName(names[static_cast<std::size_t>(i)]);
        // A drawing need not have all the takeoff layers; the missing ones are passed over.
        if (figures < 0) {
            continue;
        }
        for (std::int32_t number : doc->LayerElements(figures)) {
            const std::int16_t recNum =
                doc->GetUserAreaInt(number, RoomRecordLayout::nRecNum.Position);
            if (recNum >= CurrentRoomValues.nRecNum) {
                CurrentRoomValues.nRecNum = recNum;
            }
        }
    }
}

// Searches upward from `after`, then wraps round to the low numbers. With 13 taken, 12 leads to
// 14; with a maximum of 9999, 9999 leads back to 1 or the first free number above it. The room
// number field must have a number rule, since it is dereferenced unchecked.
std::int16_t NextFreeRoomNo(std::int16_t after, const std::function<bool(std::int16_t)>& taken) {
    const FieldNumber::Rule& rule = *RecordFieldRules::RoomNo().Number;
    const int low = static_cast<int>(rule.Min.value_or(0));
    const int high = static_cast<int>(rule.Max.value_or(9999));
    // Worked out as int, so that adding 1 to the largest 16-bit value does not overflow.
    const int next = static_cast<int>(after) + 1;
    for (int n = std::max(next, low); n <= high; ++n) {
        if (!taken(static_cast<std::int16_t>(n))) {
            return static_cast<std::int16_t>(n);
        }
    }
    // The second pass covers what the first skipped, `after` itself included. It begins at 1 or
    // higher, so wrapping round does not hand out 0.
    for (int n = std::max(low, 1); n < std::min(next, high + 1); ++n) {
        if (!taken(static_cast<std::int16_t>(n))) {
            return static_cast<std::int16_t>(n);
        }
    }
    // All numbers are taken: the caller gets its own number back and can recognise the failure by
    // that.
    return after;
}

// Collects the numbers as a sorted set, which lets FindRoomNo read the highest from its end. A
// room without a number contributes 0. An `exceptRecord` of 0 leaves no room out.
std::set<std::int16_t> RoomNumbersTaken(DocumentControl& doc, std::int16_t exceptRecord) {
    std::set<std::int16_t> taken;
    const std::int16_t layer = LayerNoOfName(doc, u"RoomName");
    if (layer < 0) {
        return taken;
    }
    // The order here fixes the order of `values` below: the room number first, the record number
    // second.
    const std::int32_t positions[] = {RoomRecordLayout::nRoomNo.Position,
                                      RoomRecordLayout::nRecNum.Position};
    for (const std::int32_t e : doc.LayerElements(layer)) {
        std::int16_t values[2] = {0, 0};
        std::int16_t type = 0;
        if (!doc.ReadElementInts(e, positions, values, type)) {
            continue;
        }
        // Leaves out the room being edited, so that its own number does not count as a clash.
        if (exceptRecord != 0 && values[1] == exceptRecord) {
            continue;
        }
        taken.insert(values[0]);
    }
    return taken;
}

// Does two jobs. A non-zero number is looked up and the answer says whether a room has it. Zero
// instead sets CurrentRoomValues.nRoomNo to the highest number in use and answers false: with
// rooms 3 and 7 it becomes 7.
bool FindRoomNo(std::int16_t roomNo) {
    DocumentControl* doc = CurrentDocument();
    if (roomNo == 0) {
        // Happens before the document test, so without a document the current room number still
        // ends as 0.
        CurrentRoomValues.nRoomNo = 0;
    }
    if (doc == nullptr) {
        return false;
    }
    const std::set<std::int16_t> taken = RoomNumbersTaken(*doc);
    if (roomNo != 0) {
        return taken.contains(roomNo);
    }
    if (!taken.empty() && *taken.rbegin() > CurrentRoomValues.nRoomNo) {
        CurrentRoomValues.nRoomNo = *taken.rbegin();
    }
    return false;
}

} // namespace mdlDevelopTools

namespace mdlDevelopTools {

namespace {

// Old positions of the settings in drawings before format version 2.
constexpr std::int32_t OldSumLengthFormulas = 10000000;
constexpr std::int32_t OldSelectAperture = 10000002;
constexpr std::int32_t OldRotationAngle = 10000004;
constexpr std::int32_t OldRotationCentreX = 10000012;
constexpr std::int32_t OldRotationCentreY = 10000020;
// The count is a four-byte number, so the rows at 700 follow it directly.
constexpr std::int32_t OldCatalogRowCount = 696;
constexpr std::int32_t OldCatalogRows = 700;

constexpr std::int16_t AnnotationType = 11;

const std::u16string VersionMarker = u"DrawVer_";

// Folds ASCII letters only, which is enough for the marker.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Where `marker` next occurs in `text` from `from`, without regard to case.
std::size_t FindNoCase(const std::u16string& text, const std::u16string& marker, std::size_t from) {
    // Adding on the left keeps the unsigned sizes from wrapping when the text is shorter than the
    // marker.
    for (std::size_t i = from; i + marker.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < marker.size() && same; ++k) {
            same = Lower(text[i + k]) == Lower(marker[k]);
        }
        if (same) {
            return i;
        }
    }
    return std::u16string::npos;
}

// A plain decimal number (sign, digits, point, exponent; blanks around): its value.
std::optional<double> ReadNumber(const std::u16string& text) {
    std::string ascii;
    for (char16_t c : text) {
        // Only ASCII passes, so the narrowing to char below loses nothing.
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    const auto first = ascii.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    ascii = ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
    // Restricting the characters keeps out forms strtod would otherwise accept, such as "inf",
    // "nan" and hexadecimal numbers.
    if (ascii.find_first_not_of("0123456789+-.eE") != std::string::npos ||
        ascii.find_first_of("0123456789") == std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    // The whole text must have been used: "1-2" passes the character test but stops after the 1
    // and is refused.
    if (end != ascii.c_str() + ascii.size()) {
        return std::nullopt;
    }
    return value;
}

// Moves the room-name strings drawn on "Room" by drawings without a version marker.
void MoveRoomNameStrings(DocumentControl& doc) {
    // The names are set up first because the two lookups below go by name, and an old drawing may
    // not have them yet.
    CreateLayerTable();
    const std::int16_t room = LayerNoOfName(u"Room");
    const std::int16_t roomName = LayerNoOfName(u"RoomName");
    if (room < 0 || roomName < 0) {
        return;
    }
    const std::int16_t types[] = {AnnotationType};
    const std::int16_t layers[] = {room};
    for (std::int32_t n : doc.MaskedElements(types, layers)) {
        std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = 0;
        // The attributes are read so they can be written back unchanged, with only the layer
        // replaced.
        if (doc.GetElementAttr(n, color, lineType, lineWidth, layer)) {
            doc.SetElementAttr(n, color, lineType, lineWidth, roomName);
        }
    }
}

// The old catalogue rows at 700: `count` rows, or without a count (0 or less) the rows up to
// the first empty one. Each row starts 2 x (its characters) + 1 bytes after the one before.
// Nullopt when the count runs past the end of the area.
std::optional<std::vector<std::u16string>> ReadOldRows(const UserAreaBytes& old,
                                                       std::int32_t count) {
    std::vector<std::u16string> rows;
    // Held in 64 bits so that adding row lengths cannot overflow before the test against the
    // area's size.
    std::int64_t at = OldCatalogRows;
    while (count <= 0 || std::cmp_less(rows.size(), count)) {
        if (at >= old.Size()) {
            if (count <= 0) {
                break;
            }
            return std::nullopt;
        }
        std::u16string row = old.GetStr(static_cast<std::int32_t>(at));
        // A row of 3 characters at 700 puts the next one at 707.
        at += 2 * static_cast<std::int64_t>(row.size()) + 1;
        // An empty row ends the list only when there is no count; with one, it is kept as a row so
        // that the total still agrees.
        if (count <= 0 && row.empty()) {
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A count the area cannot hold is broken: the rows are then read as without a count, rather
// than taking every byte up to the end of the area for rows.
std::vector<std::u16string> ReadOldRows(const UserAreaBytes& old) {
    const std::int32_t count = old.GetLong(OldCatalogRowCount);
    const std::int64_t room = old.Size() - static_cast<std::int64_t>(OldCatalogRows);
    // Each row takes at least one byte, so a count above the bytes left cannot be right.
    if (count > 0 && count <= room) {
        if (std::optional<std::vector<std::u16string>> rows = ReadOldRows(old, count)) {
            return *rows;
        }
    }
    // Without a count the reader stops at the end of the area instead of failing, so there is
    // always a value to dereference.
    return *ReadOldRows(old, 0);
}

// Moves the five settings and the catalogue rows of a version 0 or 1 drawing.
void MoveOldSettings(DocumentControl& doc) {
    namespace A = DrawingSettingsArea;
    const UserAreaBytes old = doc.ReadDrawingArea();
    const std::int16_t sumLengths = old.GetInt(OldSumLengthFormulas);
    const std::int16_t aperture = old.GetInt(OldSelectAperture);
    double angle = old.GetDouble(OldRotationAngle);
    double centreX = old.GetDouble(OldRotationCentreX);
    double centreY = old.GetDouble(OldRotationCentreY);
    // Catches NaN as well as negative angles. The centre is dropped together with the angle, as it
    // means nothing without one.
    if (!(angle >= 0.0)) {
        angle = centreX = centreY = 0.0;
    }

    // Old and new layouts overlap, so everything is taken out of the old bytes before the first
    // write below.
    const std::vector<std::u16string> rows = ReadOldRows(old);

    // Count and rows are built as one block laid out relative to the new count position, then
    // written in a single step.
    UserAreaBytes catalogue;
    catalogue.SetLong(0, static_cast<std::int32_t>(rows.size()));
    std::int32_t offset = A::CatalogRows.Position - A::CatalogRowCount.Position;
    for (const std::u16string& row : rows) {
        catalogue.SetStr(offset, row);
        // Each row starts where the buffer ended after the previous one, so rows of differing
        // length lie back to back.
        offset = catalogue.Size();
    }
    doc.WriteDrawingBytes(A::CatalogRowCount.Position, catalogue.Bytes());

    // After the rows were read: these overwrite the start of the old row area.
    // Where the current layout keeps the five settings ("SumLengthFormulas" to
    // "RotationCentreY"), one after another.
    constexpr std::int32_t base = 700;
    // Offsets are relative to 700: the centre's doubles go to 12 and 20, so the block ends after
    // 28 bytes.
    UserAreaBytes settings;
    settings.SetInt(0, sumLengths);
    settings.SetInt(A::SelectAperture.Position - base, aperture);
    settings.SetDouble(A::RotationAngle.Position - base, angle);
    settings.SetDouble(712 - base, centreX);
    settings.SetDouble(720 - base, centreY);
    doc.WriteDrawingBytes(base, settings.Bytes());
}

} // namespace

// Reads the version from the layer's name: "DrawVer_2" gives 2. A name without the marker, or with
// no readable number beside it, gives 0, the oldest format. Nullopt is kept for numbers that do
// not fit 16 bits.
std::optional<std::int16_t> DrawingVersionOf(const std::u16string& layerName) {
    if (layerName.empty() || FindNoCase(layerName, VersionMarker, 0) == std::u16string::npos) {
        return std::int16_t{0};
    }
    std::u16string rest;
    std::size_t from = 0;
    // Cuts out each occurrence of the marker and joins the pieces around it, so that only the
    // number should remain.
    for (std::size_t at; (at = FindNoCase(layerName, VersionMarker, from)) != std::u16string::npos;
         from = at + VersionMarker.size()) {
        rest += layerName.substr(from, at - from);
    }
    rest += layerName.substr(from);
    const std::optional<double> number = ReadNumber(rest);
    if (!number) {
        return std::int16_t{0};
    }
    const double rounded = std::nearbyint(*number); // half to even
    // An overflowing number such as "1e999" becomes infinity and fails this test too.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

// Brings an older drawing up to date in steps: version 0 gets both moves, version 1 only the
// settings move, and from 2 on only the marker layer is rewritten.
void UpgradeDrawingVersion() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::u16string name;
    bool active = false, visible = false, selectable = false;
    doc->GetLayerNoInfo(LayerTable::VersionLayer, name, active, visible, selectable);
    // Must come before the moves, because MoveRoomNameStrings has CreateLayerTable rewrite the
    // layer names.
    const std::optional<std::int16_t> version = DrawingVersionOf(name);
    // A version out of range leaves the drawing entirely as it is, marker included.
    if (!version) {
        return;
    }
    if (*version < 1) {
        MoveRoomNameStrings(*doc);
    }
    if (*version <= 1) {
        MoveOldSettings(*doc);
    }
    // Written last, once the moves are done, because the next load judges the drawing by this
    // name.
    doc->SetLayerNoInfo(LayerTable::VersionLayer, LayerTable::Name(LayerTable::VersionLayer), false,
                        false, false);
}

} // namespace mdlDevelopTools
