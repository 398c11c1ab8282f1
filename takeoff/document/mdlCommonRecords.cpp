// Numbering, writing, marking and copying the element records; deduction lists.
#include "document/mdlCommonRecords.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlDevelopTools.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <functional>
#include <algorithm>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;

// Reads and writes the records that drawing elements carry in their user areas. Writers load an
// element's area into a buffer, change fields there and flush it back, while formulas pass through
// an exchangeable store that works on the element directly. Values for new records come mostly
// from the shared CurrentRoomValues, which the numbering routines also update. A detail record
// looks up its row through the room number already in the element, so the room header has to be
// written first. Deduction lists are split over three fields on writing and joined again on
// reading.
constexpr std::int16_t GroupNameType = 16;
constexpr std::int16_t AnnotationType = 11;

// The title is the only thing that differs between callers: "check1" for the room header, "check2"
// for detail records and "check3" for copies.
void WrongElement(const char16_t* title) {
    forms::MsgBox(u"要素の選択が誤っています", forms::vbOKOnly, title);
}

// Returns a reference to the pointer itself, so SetFormulaFieldStore can assign through it. The
// program's own store is the initial value, taken on the first call.
FormulaFieldStore*& InstalledStore() {
    static FormulaFieldStore* store = &g_clsFormulaStr();
    return store;
}

RoomItemLookup& ItemLookup() {
    static RoomItemLookup lookup;
    return lookup;
}

// One element's area, changed in memory and written back; the formula store works on the
// element itself in between, so a writer flushes before it and reloads after it.
class ElementFields {
public:
    ElementFields(DocumentControl& doc, std::int32_t number)
        : m_doc(doc), m_number(number), m_area(doc.ReadElementArea(number)) {}
    UserAreaBytes& Area() { return m_area; }
    void Flush() { m_doc.WriteElementArea(m_number, m_area); }
    void StoreFormula(const RecordField& field, std::int32_t slot, const std::u16string& text) {
        // The store works on the element, not on this buffer, so pending changes have to reach the
        // element first.
        Flush();
        StoreFormulaString(m_doc, m_number, field.Position, slot, text);
        // Without this reload the buffer would still hold the bytes from before the formula was
        // stored, and the next Flush would write them over it.
        m_area = m_doc.ReadElementArea(m_number);
    }

private:
    DocumentControl& m_doc;
    std::int32_t m_number;
    UserAreaBytes m_area;
};

// Gives the largest 16-bit value at offset 0 among the layer's elements. With no document, no such
// layer or no elements it gives 0, so the numbering that adds 1 starts at 1.
std::int16_t HighestInt0OnLayer(const char16_t* layerName) {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(layerName);
    std::int16_t highest = 0;
    if (doc == nullptr || layer < 0) {
        return highest;
    }
    for (std::int32_t number : doc->LayerElements(layer)) {
        highest = std::max(highest, doc->ReadElementArea(number).GetInt(0));
    }
    return highest;
}

// Sets the area kind and the stair text together and leaves the rest of the record as it was.
// Element 0 is ignored without a message, unlike in the record writers.
void Mark(std::int32_t elementNo, std::int16_t kind, const std::u16string& stair) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || elementNo == 0) {
        return;
    }
    ElementFields e(*doc, elementNo);
    WriteInt(e.Area(), R::nRoomType, kind);
    WriteStr(e.Area(), R::sStair, stair);
    e.Flush();
}

bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool HasNonBlank(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c != u' '; });
}

// An empty text becomes a single blank, so the result is never empty.
void EnsureTrailingBlank(std::u16string& text) {
    if (!EndsWith(text, u" ")) {
        text += u' ';
    }
}

} // namespace

void SetFormulaFieldStore(FormulaFieldStore* store) {
    InstalledStore() = store;
}

bool StoreFormulaString(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                        std::int32_t slot, const std::u16string& text) {
    if (InstalledStore() != nullptr) {
        return InstalledStore()->Store(doc, elementNo, position, slot, text);
    }
    UserAreaBytes area = doc.ReadElementArea(elementNo);
    // The fallback cuts each text to the width of sFormulaArea, whichever field the position
    // names. The slot's offset is added here, so callers pass the position of the field in slot 0.
    area.SetStrField(position + slot * T::SlotStride, T::sFormulaArea.Width, text);
    return doc.WriteElementArea(elementNo, area);
}

std::u16string FetchFormulaString(DocumentControl& doc, std::int32_t elementNo,
                                  std::int32_t position, std::int32_t slot) {
    if (InstalledStore() != nullptr) {
        return InstalledStore()->Fetch(doc, elementNo, position, slot);
    }
    return doc.ReadElementArea(elementNo).GetStr(position + slot * T::SlotStride);
}

// Takes one more than the highest row number in use in the room: rows 1, 2 and 5 give 6, so gaps
// are not filled. The number goes to detailNum and the return value, and also into
// CurrentRoomValues, where WriteDetailRecord picks it up.
std::int16_t GetNextDetailNo(std::int16_t recNum, std::int16_t& detailNum) {
    std::int16_t highest = 0;
    if (DocumentControl* doc = CurrentDocument()) {
        // Every element of the room counts, whatever its layer: the index lists them.
        FigureIndex& index = doc->Index();
        for (std::int32_t number : index.ElementsOfRoom(*doc, recNum)) {
            for (int slot = 0; slot < T::SlotCount; ++slot) {
                highest = std::max(highest, index.DetailNo(number, slot));
            }
        }
    }
    const auto next = static_cast<std::int16_t>(highest + 1);
    detailNum = next;
    CurrentRoomValues.nDetailNum = next;
    return next;
}

// Also leaves the number in CurrentRoomValues, which GetNextDepthNo does not do for its own.
std::int16_t GetNextFittingNo() {
    const auto next = static_cast<std::int16_t>(HighestInt0OnLayer(u"Fits") + 1);
    CurrentRoomValues.nFitsNo = next;
    return next;
}

std::int16_t GetNextDepthNo() {
    return static_cast<std::int16_t>(HighestInt0OnLayer(u"Depth") + 1);
}

void LoadCurrentRoomDefaults() {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(u"Room");
    if (doc == nullptr || layer < 0) {
        return;
    }
    // Later elements overwrite earlier ones, so the defaults end up being those of the last room
    // element in layer order.
    for (std::int32_t number : doc->LayerElements(layer)) {
        if (doc->ElementType(number) == GroupNameType) {
            continue;
        }
        const UserAreaBytes area = doc->ReadElementArea(number);
        CurrentRoomValues.nFinishClassCode = ReadInt(area, R::nFinishClassCode);
        const std::u16string stair = ReadStr(area, R::sStair);
        // "ZZ" and "GG" are the marks MarkMiscArea and MarkOutsideArea write in place of a stair,
        // so they must not become the default stair. The finish class code above is taken from
        // such elements all the same.
        if (!runtime::TextEquals(stair, u"ZZ") && !runtime::TextEquals(stair, u"GG")) {
            CurrentRoomValues.sStair = stair;
        }
    }
}

void WriteRoomRecord(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    const double storey =
        doc == nullptr ? 0.0
                       : ReadDouble(doc->ReadDrawingArea(), DrawingSettingsArea::StoreyHeight);
    WriteRoomRecord(elementNo, storey);
}

void WriteRoomRecord(std::int32_t elementNo, double ceilingHeight) {
    DocumentControl* doc = CurrentDocument();
    if (elementNo == 0) {
        WrongElement(u"check1");
        return;
    }
    if (doc == nullptr) {
        return;
    }
    const CurrentRoomValuesType& v = CurrentRoomValues;
    ElementFields e(*doc, elementNo);
    UserAreaBytes& a = e.Area();
    WriteInt(a, R::nRecNum, v.nRecNum);
    WriteInt(a, R::nFinishClassCode, v.nFinishClassCode);
    WriteInt(a, R::nRoomNo, v.nRoomNo);
    WriteStr(a, R::sRoomName, v.sRoomName);
    WriteStr(a, R::sPlaceName, v.sPlaceName);
    WriteInt(a, R::nPart, v.nPart);
    WriteDouble(a, R::dFloorArea, v.dFloorArea);
    WriteDouble(a, R::dFloorLength, v.dFloorLength);
    WriteDouble(a, R::dCeilingHeight, ceilingHeight);
    WriteDouble(a, R::dWoodHeight, v.dWoodHeight);
    // StoreFormula flushes the buffer first, so this call also writes all the fields set above.
    // The store then writes the formulas itself, which is why no closing Flush follows. A field
    // set after the last formula would need one.
    e.StoreFormula(R::sFormulaArea, 0, v.sFormulaArea);
    e.StoreFormula(R::sFormulaLength, 0, v.sFormulaLength);
}

void MarkInsideRoom(std::int32_t elementNo) {
    Mark(elementNo, 0, CurrentRoomValues.sStair);
}

void MarkMiscArea(std::int32_t elementNo) {
    Mark(elementNo, 1, u"ZZ");
}

void MarkOutsideArea(std::int32_t elementNo) {
    Mark(elementNo, 2, u"GG");
}

std::int16_t GetAreaKind(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    // A missing element answers 0, the same value MarkInsideRoom writes, so the result does not
    // tell the two apart.
    if (doc == nullptr || elementNo == 0 || !doc->ElementExists(elementNo)) {
        return 0;
    }
    return ReadInt(doc->ReadElementArea(elementNo), R::nRoomType);
}

std::int16_t GetRoomRecordNo(std::int32_t elementNo) {
    return GetRoomRecordNoSafe(elementNo);
}

std::int16_t GetRoomRecordNoSafe(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return 0;
    }
    return ReadInt(doc->ReadElementArea(elementNo), R::nRecNum);
}

std::u16string GetRoomName(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return {};
    }
    return ReadStr(doc->ReadElementArea(elementNo), R::sRoomName);
}

void SetRoomItemLookup(RoomItemLookup lookup) {
    ItemLookup() = std::move(lookup);
}

namespace {

// Walks the slots of row detailNum of room recNum on its figures other than `except` until
// `stop` answers true for one.
void WalkRowSlots(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                  std::int32_t except,
                  const std::function<bool(std::int32_t element, std::int32_t slot)>& stop) {
    // Numbering starts at 1, so 0 names no room or row. Without this check, row 0 would match
    // slots whose number is 0.
    if (recNum == 0 || detailNum == 0) {
        return;
    }
    FigureIndex& index = doc.Index();
    for (const std::int32_t e : index.ElementsOfRoom(doc, recNum)) {
        // Only takeoff kinds 0 to 2 have row slots, and the kind sets how many of them are looked
        // at. The other elements of the room are passed over.
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e));
        if (e == except || kind < 0 || kind > 2) {
            continue;
        }
        for (std::int32_t k = 0; k < mdlDevelopTools::RowSlotCount(kind); ++k) {
            if (index.DetailNo(e, k) == detailNum && stop(e, k)) {
                return;
            }
        }
    }
}

} // namespace

std::u16string RowDeductionKeys(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                                std::int32_t except) {
    std::u16string keys;
    WalkRowSlots(doc, recNum, detailNum, except, [&](std::int32_t e, std::int32_t k) {
        // The first matching slot decides, even when its keys are empty, since the walk relies on
        // each figure of a row holding the same keys.
        keys = doc.ReadElementStr(e, T::sDeductionKeys.Position + T::SlotOffset(k));
        return true;
    });
    return keys;
}

std::int16_t RowMemberCode(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                           std::int32_t except) {
    std::int16_t code = 0;
    WalkRowSlots(doc, recNum, detailNum, except, [&](std::int32_t e, std::int32_t k) {
        code = doc.GetUserAreaInt(e, T::nSynchroMemberCode.Position + T::SlotOffset(k));
        // A code of 0 does not end the walk: figures holding 0, 0 and 4 give 4. The result is 0
        // only when no slot of the row holds a code.
        return code != 0;
    });
    return code;
}

// The optional separates a row whose memo is empty from a row with no other figure.
// WriteDetailRecord copies the first and keeps its own memo for the second.
std::optional<std::u16string> RowMemo(DocumentControl& doc, std::int16_t recNum,
                                      std::int16_t detailNum, std::int32_t except) {
    std::optional<std::u16string> memo;
    WalkRowSlots(doc, recNum, detailNum, except, [&](std::int32_t e, std::int32_t k) {
        memo = doc.ReadElementStr(e, T::sMemo.Position + T::SlotOffset(k));
        return true;
    });
    return memo;
}

// Fills slot 0 from CurrentRoomValues, then from the row the figure joins. The memo has three
// sources in rising priority: the current values, the finish item and the row's other figures, so
// the order of these steps decides which one stays.
void WriteDetailRecord(std::int32_t elementNo, std::int16_t masterIndex) {
    DocumentControl* doc = CurrentDocument();
    if (elementNo == 0) {
        WrongElement(u"check2");
        return;
    }
    if (doc == nullptr) {
        return;
    }
    const CurrentRoomValuesType& v = CurrentRoomValues;
    ElementFields e(*doc, elementNo);
    WriteInt(e.Area(), T::nDetailNum, v.nDetailNum);
    WriteStr(e.Area(), T::sPartsCode, v.sPartsCode);
    WriteStr(e.Area(), T::sFinishCode, v.sFinishCode);
    WriteStr(e.Area(), T::sMemo, v.sMemo);
    WriteStr(e.Area(), T::sAutoOperation, v.sAutoOperation);
    e.StoreFormula(T::sFormulaArea, 0, v.sFormulaArea);
    WriteInt(e.Area(), T::nCount, v.nPart);
    WriteDouble(e.Area(), T::dArea, v.dFloorArea);
    WriteDouble(e.Area(), T::dLength, v.dFloorLength);
    WriteInt(e.Area(), T::nMasterIndex, masterIndex);
    // The figure holds the keys of the terms its row's formula holds: none for a new row, the
    // row's own where it joins one.
    WriteStr(e.Area(), T::sDeductionKeys,
             RowDeductionKeys(*doc, ReadInt(e.Area(), R::nRecNum), v.nDetailNum, elementNo));
    // And it is the member's where it joins a composite member's row.
    WriteInt(e.Area(), T::nSynchroMemberCode,
             RowMemberCode(*doc, ReadInt(e.Area(), R::nRecNum), v.nDetailNum, elementNo));
    // An index of 0 or less names no finish item. Without an item, or when the lookup answers
    // false, height and factor keep what the element already holds.
    if (masterIndex > 0 && ItemLookup()) {
        double height = 0.0;
        double factor = 0.0;
        std::u16string memo;
        if (ItemLookup()(ReadInt(e.Area(), R::nRecNum), masterIndex, height, factor, memo)) {
            WriteDouble(e.Area(), T::dHeight, height);
            WriteDouble(e.Area(), T::dFactor, factor);
            WriteStr(e.Area(), T::sMemo, memo);
        }
    }
    // The memo is the row's, one over all its figures (the list may have changed it from the
    // item's) where the figure joins a row: the list, the file and the print show the row's
    // memo from whichever figure they meet first. Height and factor stay the figure's own: a
    // range posted again to a wall is times the height it is posted with.
    if (const std::optional<std::u16string> memo =
            RowMemo(*doc, ReadInt(e.Area(), R::nRecNum), v.nDetailNum, elementNo)) {
        WriteStr(e.Area(), T::sMemo, *memo);
    }
    e.Flush();
}

// Unlike WriteDetailRecord, this takes its values from the master item and the arguments, not from
// CurrentRoomValues. The room number still comes from the element and selects the row whose member
// code is copied.
bool WriteDetailRecordFromMaster(std::int32_t elementNo, std::int16_t detailNum,
                                 const MasterItem& item, std::int16_t masterIndex,
                                 const std::u16string& countText, const std::u16string& areaFormula,
                                 const std::u16string& lengthFormula) {
    DocumentControl* doc = CurrentDocument();
    if (elementNo == 0) {
        WrongElement(u"check2");
        return false;
    }
    if (doc == nullptr) {
        return false;
    }
    ElementFields e(*doc, elementNo);
    WriteInt(e.Area(), T::nDetailNum, detailNum);
    WriteStr(e.Area(), T::sPartsCode, item.sPartsCode);
    WriteStr(e.Area(), T::sFinishCode, item.sFinishCode);
    WriteInt(e.Area(), T::nMasterIndex, masterIndex);
    WriteDouble(e.Area(), T::dHeight, item.dHeight);
    WriteDouble(e.Area(), T::dFactor, item.dFactor);
    WriteStr(e.Area(), T::sMemo, item.sMemo);
    // The figure is the row's: a member's where the row is a composite member's, the room's own
    // where it is not, whatever the figure it was made from was.
    WriteInt(e.Area(), T::nSynchroMemberCode,
             RowMemberCode(*doc, ReadInt(e.Area(), R::nRecNum), detailNum, elementNo));
    // Each text given replaces the item's height with 0, while an empty text leaves both the
    // height and its own field alone. An item with height 2.4 and the count text "12" ends with
    // count 12 and height 0; with all three texts empty the 2.4 stays.
    if (!countText.empty()) {
        // A count that does not fit 16 bits is stored as 0, like a text that is no number.
        const auto count =
            runtime::IsNumeric(countText) ? runtime::CInt(countText).ValueOr(0) : std::int16_t{0};
        WriteInt(e.Area(), T::nCount, count);
        WriteDouble(e.Area(), T::dHeight, 0.0);
    }
    if (!areaFormula.empty()) {
        e.StoreFormula(T::sFormulaArea, 0, areaFormula);
        WriteDouble(e.Area(), T::dHeight, 0.0);
    }
    if (!lengthFormula.empty()) {
        e.StoreFormula(T::sFormulaLength, 0, lengthFormula);
        WriteDouble(e.Area(), T::dHeight, 0.0);
    }
    e.Flush();
    return true;
}

void CopyRoomRecord(std::int32_t targetElementNo, std::int32_t sourceElementNo) {
    DocumentControl* doc = CurrentDocument();
    if (targetElementNo == 0) {
        WrongElement(u"check3");
        return;
    }
    if (doc == nullptr) {
        return;
    }
    // Two annotation elements are copied as whole areas. Any other pair gets only the room header
    // fields, so the rest of the target's record, its takeoff slots included, is kept.
    if (doc->ElementType(targetElementNo) == AnnotationType &&
        doc->ElementType(sourceElementNo) == AnnotationType) {
        CopyUserArea(targetElementNo, sourceElementNo);
        return;
    }
    const UserAreaBytes source = doc->ReadElementArea(sourceElementNo);
    ElementFields target(*doc, targetElementNo);
    // Each field is copied through the reader and writer of its own kind, so a field added to
    // Header() is copied without a change here as long as its kind has a case below.
    for (const RecordField& field : R::Header()) {
        switch (field.Kind) {
        case FieldKind::Int:
            WriteInt(target.Area(), field, ReadInt(source, field));
            break;
        case FieldKind::Long:
            WriteLong(target.Area(), field, ReadLong(source, field));
            break;
        case FieldKind::Double:
            WriteDouble(target.Area(), field, ReadDouble(source, field));
            break;
        case FieldKind::Str:
            WriteStr(target.Area(), field, ReadStr(source, field));
            break;
        }
    }
    target.Flush();
}

// Copies only the fitting's number, opening area and mark. The copy therefore carries the same
// fitting number as its source; GetNextFittingNo is not involved.
void CopyFittingRecord(std::int32_t targetElementNo, std::int32_t sourceElementNo) {
    DocumentControl* doc = CurrentDocument();
    if (targetElementNo == 0) {
        WrongElement(u"check3");
        return;
    }
    if (doc == nullptr) {
        return;
    }
    const UserAreaBytes source = doc->ReadElementArea(sourceElementNo);
    ElementFields target(*doc, targetElementNo);
    WriteInt(target.Area(), F::nFitsNo, ReadInt(source, F::nFitsNo));
    WriteDouble(target.Area(), F::dOpeningArea, ReadDouble(source, F::dOpeningArea));
    WriteStr(target.Area(), F::sMark, ReadStr(source, F::sMark));
    target.Flush();
}

bool CopyUserArea(std::int32_t targetElementNo, std::int32_t sourceElementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    std::vector<std::uint8_t> bytes = doc->ReadElementArea(sourceElementNo).Bytes();
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0); // the last 16-bit value reads one byte beyond the source's end
    }
    // An empty source area leaves the target as it is rather than clearing it. The function
    // answers true in this case too, and also when there is no document.
    if (!bytes.empty()) {
        doc->WriteElementBytes(targetElementNo, 0, bytes);
    }
    return true;
}

// The list has to end with a blank: "12 15 " splits into "12", "15" and an empty text, and the
// last part is dropped. An empty list writes three empty pieces, which clears the slot's old list.
bool SetDeductionList(DocumentControl& doc, std::int32_t elementNo, const std::u16string& list,
                      std::int16_t slot) {
    std::vector<std::u16string> words = runtime::Split(list, u" ");
    if (!words.empty()) {
        words.pop_back(); // the text after the last blank is no word
    }
    std::u16string p1;
    std::u16string p2;
    std::u16string p3;
    bool third = false;
    for (const std::u16string& w : words) {
        // Counting the word, its blank and one spare place keeps p1 to 48 characters and p2 to 98.
        // Two-digit words take 3 each, so 16 fill p1 (2 + 45 + 2 = 49) and the 17th (2 + 48 + 2 =
        // 52) goes to p2.
        if (w.size() + p1.size() + 2 < 50) {
            p1 += w + u' ';
        } else if (w.size() + p2.size() + 2 < 100 && !third) {
            p2 += w + u' ';
        } else {
            // Once a word has gone to p3, p2 stays closed, so a later short word cannot slip into
            // p2 ahead of it. No length limit is applied to p3 here.
            third = true;
            p3 += w + u' ';
        }
    }
    const std::int32_t o = T::SlotOffset(slot);
    ElementFields e(doc, elementNo);
    WriteStr(e.Area(), T::sFitsNo1, p1, o);
    WriteStr(e.Area(), T::sFitsNo2, p2, o);
    WriteStr(e.Area(), T::sFitsNo3, p3, o);
    e.Flush();
    return true;
}

// Joins the three pieces into one list in which each piece ends with a blank, the form
// SetDeductionList expects. A slot with no words gives a single blank, not an empty text, so a
// caller cannot test for an empty list with empty().
bool GetDeductionList(DocumentControl& doc, std::int32_t elementNo, std::u16string& list,
                      std::int16_t slot) {
    const std::int32_t o = T::SlotOffset(slot);
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    list = ReadStr(area, T::sFitsNo1, o);
    std::u16string f;
    if (!list.empty()) {
        f = FetchFormulaString(doc, elementNo, T::sFormulaArea.Position, slot);
        // The slot's area formula is cut off when the first piece ends with it: "12 15 3*4" with
        // the formula "3*4" becomes "12 15 ". The formula is fetched only when this piece holds
        // something, so otherwise the second piece is taken uncut.
        if (!f.empty() && EndsWith(list, f)) {
            list.resize(list.size() - f.size());
        }
    }
    EnsureTrailingBlank(list);
    std::u16string p2 = ReadStr(area, T::sFitsNo2, o);
    if (!p2.empty() && !f.empty()) {
        if (EndsWith(p2, f)) {
            p2.resize(p2.size() - f.size());
        } else if (!EndsWith(p2, u" ")) {
            std::size_t h = 0;
            // Looks for a formula that was itself cut short at the end of the piece. h grows while
            // the first h characters of the formula occur somewhere in p2. For the formula "3*4"
            // and p2 "21 22 3*", "3" and "3*" occur but "3*4" does not, so h is 2.
            while (h < f.size() && p2.find(f.substr(0, h + 1)) != std::u16string::npos) {
                ++h;
            }
            // The start of the formula may also occur in the middle of the piece, so it is removed
            // only when p2 really ends with it. In the example "21 22 " remains.
            if (h > 0 && EndsWith(p2, f.substr(0, h))) {
                p2.resize(p2.size() - h);
            }
        }
    }
    // A piece of blanks alone is left out, so it adds no empty words to the list. The third piece
    // gets the same test but is not checked for formula text.
    if (HasNonBlank(p2)) {
        list += p2;
        EnsureTrailingBlank(list);
    }
    const std::u16string p3 = ReadStr(area, T::sFitsNo3, o);
    if (HasNonBlank(p3)) {
        list += p3;
        EnsureTrailingBlank(list);
    }
    return true;
}

} // namespace mdlCommon
