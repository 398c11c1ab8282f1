// The record routines on a drawing control: room and detail writers with long formulas and
// texts at and beyond their limits, deduction lists, numbering, copies and the message for a
// missing element.
#include "DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using documenttest::Cp932;
using documenttest::DocumentFixture;

// Formula texts kept outside the record under a key in the field, as the drawing's formula
// store keeps them.
class KeyedFormulaStore : public mdlCommon::FormulaFieldStore {
public:
    // Puts the text in the map and only a key in the record. A field that already holds a key
    // keeps it, so storing again replaces the text under the same key; a field without one gets a
    // new key first. The "guid_" mark takes five characters, which is why the key is cut out with
    // substr(5).
    bool Store(DocumentControl& doc, std::int32_t n, std::int32_t position, std::int32_t slot,
               const std::u16string& text) override {
        const std::int32_t at = position + slot * TakeoffSlotLayout::SlotStride;
        UserAreaBytes area = doc.ReadElementArea(n);
        std::u16string field = area.GetStr(at);
        if (field.find(u"guid_") == std::u16string::npos) {
            char16_t key[33];
            for (int i = 0; i < 32; ++i) {
                // Spreads the counter over eight hex digits and repeats them four times: counter 1
                // gives "10000000", counter 2 gives "21000000". The shifts reach bits 0 to 10, so
                // keys differ from one another while the counter is below 2048.
                key[i] = u"0123456789ABCDEF"[(m_next >> (i % 8)) & 15];
            }
            // The string is built from a plain character pointer, so the key needs its terminator.
            key[32] = 0;
            ++m_next;
            field = std::u16string(u"guid_") + key;
            area.SetStrField(at, 1024, field);
            // The area was changed in a local variable; the key reaches the element only through
            // this write.
            doc.WriteElementArea(n, area);
        }
        m_texts[field.substr(5)] = text;
        return true;
    }
    std::u16string Fetch(DocumentControl& doc, std::int32_t n, std::int32_t position,
                         std::int32_t slot) override {
        // A field without a key is returned as it stands, so records holding the plain form can be
        // read too. A key the map does not know yields an empty text, because operator[] inserts
        // one.
        const std::u16string field =
            doc.ReadElementArea(n).GetStr(position + slot * TakeoffSlotLayout::SlotStride);
        if (field.find(u"guid_") == std::u16string::npos) {
            return field;
        }
        return m_texts[field.substr(5)];
    }

private:
    std::map<std::u16string, std::u16string> m_texts;
    unsigned m_next = 1;
};

class RecordRoutinesTest : public DocumentFixture {
protected:
    // The base set-up comes first, since the layer table is written on the control it prepares.
    void SetUp() override {
        DocumentFixture::SetUp();
        mdlDevelopTools::CreateLayerTable();
    }
    UserAreaBytes Area(std::int32_t n) { return m_doc.ReadElementArea(n); }
    // The height lives in the drawing's own area, not in an element. WriteRoomRecord takes the
    // room's ceiling height from there.
    void SetStoreyHeight(double height) {
        UserAreaBytes area = m_doc.ReadDrawingArea();
        WriteDouble(area, DrawingSettingsArea::StoreyHeight, height);
        m_doc.WriteDrawingArea(area);
    }
};

std::u16string LongFormula(char16_t variant) {
    std::u16string f;
    // Each round adds 20 characters: 18 of formula, the variant and a plus. After 75 rounds the
    // length is 1500, and the closing "1" makes 1501, well over the 1024 of a formula field. The
    // variant tells the texts of different slots and fields apart.
    while (f.size() < 1500) {
        f += u"(12.345+6.789)*2.4";
        f += variant;
        f += u"+";
    }
    return f + u"1";
}

// The numbers from `first` on, each with its blank, up to `chars` characters.
std::u16string DeductionList(int first, std::size_t chars) {
    std::u16string list;
    // The 5 is a four-digit number with its blank, so the length comes out exact for starts from
    // 1000: 120 characters hold 24 numbers, 55 hold 11.
    for (int n = first; list.size() + 5 <= chars; ++n) {
        for (char c : std::to_string(n)) {
            list += static_cast<char16_t>(c);
        }
        list += u' ';
    }
    return list;
}

TEST_F(RecordRoutinesTest, RoomAndThreeSlotFigureWithLongFormulasReadBackIdentical) {
    // The formulas are too long for the record, so a store has to be installed before the writers
    // run.
    KeyedFormulaStore store;
    mdlCommon::SetFormulaFieldStore(&store);
    SetStoreyHeight(2850.0);

    // The writers take their input from this shared object and not from parameters, so the values
    // must be set before each call.
    CurrentRoomValuesType& v = CurrentRoomValues;
    v.nRecNum = 7;
    v.nFinishClassCode = 3;
    v.sStair = u"１Ｆ";
    v.nRoomNo = 101;
    v.sRoomName = u"会議室（大）東側廊下沿い"; // 24 bytes, the field's limit
    v.sPlaceName = u"本館";
    v.nPart = 2;
    v.dFloorArea = 35.75;
    v.dFloorLength = 24.1;
    v.dWoodHeight = 60.0;
    v.sFormulaArea = LongFormula(u'a');
    v.sFormulaLength = LongFormula(u'l');

    const std::int32_t room = AddLineOnLayer(1);
    mdlCommon::WriteRoomRecord(room);
    mdlCommon::MarkInsideRoom(room);

    const std::int32_t figure = AddLineOnLayer(2);
    // The target comes first and the source second, as in the other copy routines.
    mdlCommon::CopyRoomRecord(figure, room);
    v.nDetailNum = 4;
    v.sPartsCode = u"A01";
    v.sFinishCode = u"B02";
    v.sMemo = u"ビニル床シート貼りa"; // 19 bytes
    // Changes the shared value after the room was written. The room must still return its own
    // formula with variant 'a', and the figure the one with '0'.
    v.sFormulaArea = LongFormula(u'0');
    mdlCommon::WriteDetailRecord(figure, 0);
    for (std::int16_t k = 1; k < 3; ++k) {
        // Slots 1 and 2 are written directly, on an area read afresh each time so that the slots
        // and keys already there survive. The formulas are stored only after the area is written
        // back: the store puts its keys into the element, and writing this older copy later would
        // wipe them out.
        UserAreaBytes area = Area(figure);
        TakeoffSlot s;
        s.nDetailNum = static_cast<std::int16_t>(4 + k);
        s.sMemo = u"ｶﾍﾞ" + std::u16string(16, u'x'); // 19 bytes of half-width text
        s.Write(area, k);
        m_doc.WriteElementArea(figure, area);
        // 181 and 1205 are the starts of the area and the length formula, 1024 apart, which is the
        // field width. The slot argument moves both on by whole slot strides.
        mdlCommon::StoreFormulaString(m_doc, figure, 181, k, LongFormula(u'0' + k));
        mdlCommon::StoreFormulaString(m_doc, figure, 1205, k, LongFormula(u'L'));
    }
    for (std::int16_t k = 0; k < 3; ++k) {
        // Each slot starts its list one number later, so a list read from the wrong slot would not
        // match. The 24 numbers are more than the first piece holds and run on into the second.
        ASSERT_TRUE(mdlCommon::SetDeductionList(m_doc, figure, DeductionList(1000 + k, 120), k));
    }

    const RoomRecord header = RoomRecord::Read(Area(room));
    EXPECT_EQ(header.nRecNum, 7);
    EXPECT_EQ(header.sStair, u"１Ｆ");
    EXPECT_EQ(header.sRoomName, u"会議室（大）東側廊下沿い");
    EXPECT_EQ(header.sPlaceName, u"本館");
    // Nothing in the test sets a ceiling height on the room; the value is the storey height of the
    // drawing.
    EXPECT_EQ(header.dCeilingHeight, 2850.0);
    EXPECT_EQ(header.dWoodHeight, 60.0);
    EXPECT_EQ(header.nRoomType, 0);
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, room, 181, 0), LongFormula(u'a'));
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, room, 1205, 0), LongFormula(u'l'));

    // The figure carries the room header (formula fields and slots are not copied).
    RoomRecord figureHeader = RoomRecord::Read(Area(figure));
    EXPECT_EQ(figureHeader.sRoomName, header.sRoomName);
    EXPECT_EQ(figureHeader.nRecNum, 7);
    EXPECT_EQ(figureHeader.dFloorArea, 35.75);

    const TakeoffSlot slot0 = TakeoffSlot::Read(Area(figure), 0);
    EXPECT_EQ(slot0.nDetailNum, 4);
    EXPECT_EQ(slot0.sMemo, u"ビニル床シート貼りa");
    // Slot 0 gets its count from nPart and its area and length from the floor values, all still in
    // the shared object since the room was written.
    EXPECT_EQ(slot0.nCount, 2);
    EXPECT_EQ(slot0.dArea, 35.75);
    EXPECT_EQ(slot0.dLength, 24.1);
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, figure, 181, 0), LongFormula(u'0'));
    for (std::int16_t k = 1; k < 3; ++k) {
        const TakeoffSlot s = TakeoffSlot::Read(Area(figure), k);
        EXPECT_EQ(s.nDetailNum, 4 + k);
        EXPECT_EQ(s.sMemo, u"ｶﾍﾞ" + std::u16string(16, u'x'));
        EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, figure, 181, k), LongFormula(u'0' + k));
        EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, figure, 1205, k), LongFormula(u'L'));
    }
    for (std::int16_t k = 0; k < 3; ++k) {
        std::u16string list;
        ASSERT_TRUE(mdlCommon::GetDeductionList(m_doc, figure, list, k));
        EXPECT_EQ(list, DeductionList(1000 + k, 120)) << "slot " << k;
    }
}

TEST_F(RecordRoutinesTest, TextsBeyondTheirFieldsAreCutAndTheNextFieldSurvives) {
    const std::int32_t room = AddLineOnLayer(1);
    CurrentRoomValues.sRoomName = u"とても長い部屋の名前がここに入ります"; // 36 bytes
    CurrentRoomValues.sPlaceName = u"P";
    CurrentRoomValues.nPart = 5;
    // The 2000 digits would run over the length formula that follows if the writer did not cut
    // them.
    CurrentRoomValues.sFormulaArea = std::u16string(2000, u'9'); // plain form without a store
    CurrentRoomValues.sFormulaLength = u"10+20";
    mdlCommon::WriteRoomRecord(room);
    const RoomRecord r = RoomRecord::Read(Area(room));
    // The limit is counted in bytes: 24 bytes are twelve full-width characters. The place name and
    // the part number after it show that nothing spilled over.
    EXPECT_EQ(r.sRoomName, u"とても長い部屋の名前がこ"); // 24 bytes
    EXPECT_EQ(r.sPlaceName, u"P");
    EXPECT_EQ(r.nPart, 5);
    // One less than the field width of 1024 remains.
    EXPECT_EQ(r.sFormulaArea, std::u16string(1023, u'9'));
    EXPECT_EQ(r.sFormulaLength, u"10+20");

    CurrentRoomValues.sMemo = u"メモがフィールドより長い場合"; // 28 bytes
    mdlCommon::WriteDetailRecord(room, 0);
    const TakeoffSlot s = TakeoffSlot::Read(Area(room), 0);
    // The memo takes 19 bytes, and a full-width character needs two. The tenth would end at byte
    // 20, so it is dropped whole and nine characters, 18 bytes, remain.
    EXPECT_EQ(s.sMemo, u"メモがフィールドよ");
    // Empty text and 0 in these fields show that the cut memo did not run into them.
    EXPECT_EQ(s.sAutoOperation, u"");
    EXPECT_EQ(s.nRect, 0);
}

TEST_F(RecordRoutinesTest, DeductionListsSplitIntoThreePiecesAndJoinBack) {
    // p1 to p3 are the pieces expected in the slot's three fields, and joined is what the reader
    // makes of them. It can differ from the input: an empty list comes back as a single blank, and
    // a last number without its blank is lost.
    struct Case {
        std::u16string list;
        std::u16string p1, p2, p3;
        std::u16string joined;
    };
    // The eleven numbers 1001 to 1011 overflow the first piece by two. It takes nine of them, 45
    // characters, and "1010 1011 " goes to the second.
    const std::u16string eleven = DeductionList(1001, 55);
    // The last case fills all three pieces: 300 characters are the 60 numbers 1000 to 1059, split
    // into 9, 19 and 32 numbers, or 45, 95 and 160 characters. The cuts fall between numbers, so
    // joining the pieces gives the list back unchanged.
    const Case cases[] = {
        {u"", u"", u"", u"", u" "},
        {u"12 15 ", u"12 15 ", u"", u"", u"12 15 "},
        {u"12 15", u"12 ", u"", u"", u"12 "}, // the text after the last blank is no word
        {eleven, DeductionList(1001, 45), u"1010 1011 ", u"", eleven},
        {DeductionList(1000, 300), DeductionList(1000, 45), DeductionList(1009, 95),
         DeductionList(1028, 160), DeductionList(1000, 300)},
    };
    const std::int32_t figure = AddLineOnLayer(2);
    for (const Case& c : cases) {
        // Plants an old number in the second piece before each case. A short list must clear it,
        // or the old number would be joined to the new ones.
        UserAreaBytes stale = Area(figure);
        // The last argument is an offset in bytes, so slot 2 is reached by two strides.
        WriteStr(stale, TakeoffSlotLayout::sFitsNo2, u"99 ", 2 * TakeoffSlotLayout::SlotStride);
        m_doc.WriteElementArea(figure, stale);
        ASSERT_TRUE(mdlCommon::SetDeductionList(m_doc, figure, c.list, 2));
        const TakeoffSlot s = TakeoffSlot::Read(Area(figure), 2);
        EXPECT_EQ(s.sFitsNo1, c.p1);
        EXPECT_EQ(s.sFitsNo2, c.p2);
        EXPECT_EQ(s.sFitsNo3, c.p3);
        std::u16string joined;
        mdlCommon::GetDeductionList(m_doc, figure, joined, 2);
        EXPECT_EQ(joined, c.joined);
    }
}

TEST_F(RecordRoutinesTest, ReadingADeductionListDropsTheFormulaTailAnOlderWriterLeft) {
    const std::int32_t figure = AddLineOnLayer(2);
    UserAreaBytes area;
    WriteStr(area, TakeoffSlotLayout::sFormulaArea, u"3.5*2.0");
    // In both pieces the tail stands after the last blank, once as the whole formula and once as
    // its beginning. Dropping it leaves "12 15 " and "20 ", which join to the expected list.
    WriteStr(area, TakeoffSlotLayout::sFitsNo1, u"12 15 3.5*2.0");
    WriteStr(area, TakeoffSlotLayout::sFitsNo2, u"20 3.5*");
    m_doc.WriteElementArea(figure, area);
    std::u16string list;
    mdlCommon::GetDeductionList(m_doc, figure, list, 0);
    EXPECT_EQ(list, u"12 15 20 ");
}

TEST_F(RecordRoutinesTest, NumberingContinuesFromTheDrawing) {
    std::int16_t detail = 0;
    // In a drawing without records each numbering starts at 1, and the room number stays 0.
    EXPECT_EQ(mdlCommon::GetNextDetailNo(7, detail), 1);
    EXPECT_EQ(mdlCommon::GetNextFittingNo(), 1);
    EXPECT_EQ(mdlCommon::GetNextDepthNo(), 1);
    EXPECT_FALSE(mdlDevelopTools::FindRoomNo(0));
    EXPECT_EQ(CurrentRoomValues.nRoomNo, 0);

    const std::int32_t figure = AddLineOnLayer(2);
    UserAreaBytes area;
    WriteInt(area, RoomRecordLayout::nRecNum, 7);
    WriteInt(area, TakeoffSlotLayout::nDetailNum, 2);
    // The highest number is placed in a later slot, so looking at the first slot alone would find
    // 2 and offer 3 instead of 8.
    WriteInt(area, TakeoffSlotLayout::nDetailNum, 7, TakeoffSlotLayout::SlotOffset(4));
    m_doc.WriteElementArea(figure, area);
    // A figure of another room carries number 30. It must not count, because detail numbers run
    // separately for each room record.
    const std::int32_t otherRoom = AddLineOnLayer(2);
    UserAreaBytes other;
    WriteInt(other, RoomRecordLayout::nRecNum, 8);
    WriteInt(other, TakeoffSlotLayout::nDetailNum, 30);
    m_doc.WriteElementArea(otherRoom, other);
    // The new number arrives in three places: the return value, the out parameter and the shared
    // current values.
    EXPECT_EQ(mdlCommon::GetNextDetailNo(7, detail), 8);
    EXPECT_EQ(detail, 8);
    EXPECT_EQ(CurrentRoomValues.nDetailNum, 8);

    // The highest number stands in the middle. The next one is 9 + 1 = 10, whereas counting on
    // from the last fitting would give 5, a number that may clash later.
    for (std::int16_t n : {3, 9, 4}) {
        UserAreaBytes fit;
        fit.SetInt(0, n);
        m_doc.WriteElementArea(AddLineOnLayer(5), fit);
    }
    EXPECT_EQ(mdlCommon::GetNextFittingNo(), 10);
    EXPECT_EQ(CurrentRoomValues.nFitsNo, 10);
    EXPECT_EQ(mdlCommon::GetNextDepthNo(), 1);

    // The higher room comes first, so the 50 expected below is the highest room number and not the
    // last one read.
    for (std::int16_t rec : {5, 3}) {
        UserAreaBytes name;
        WriteInt(name, RoomRecordLayout::nRecNum, rec);
        WriteInt(name, RoomRecordLayout::nRoomNo, static_cast<std::int16_t>(rec * 10));
        m_doc.WriteElementArea(AddLineOnLayer(98), name);
    }
    EXPECT_TRUE(mdlDevelopTools::FindRoomNo(30));
    EXPECT_FALSE(mdlDevelopTools::FindRoomNo(40));
    // Number 0 is never found, although the search still leaves the highest room number in the
    // shared values.
    EXPECT_FALSE(mdlDevelopTools::FindRoomNo(0));
    EXPECT_EQ(CurrentRoomValues.nRoomNo, 50);
    // 12 is above every record number in the drawing, so the update leaves it alone.
    CurrentRoomValues.nRecNum = 12;
    mdlDevelopTools::UpdateMaxRoomRecordNo();
    EXPECT_EQ(CurrentRoomValues.nRecNum, 12); // never lowered
    CurrentRoomValues.nRecNum = 1;
    mdlDevelopTools::UpdateMaxRoomRecordNo();
    // The highest room name is 5, but the figures on "Area" still carry 7 and 8: a new room
    // must not take their rows.
    EXPECT_EQ(CurrentRoomValues.nRecNum, 8);
}

TEST_F(RecordRoutinesTest, ElementZeroShowsTheMessageAndWritesNothing) {
    // The title tells which group of routines complained: check1 for the room writer, check2 for
    // the detail writers, check3 for the copies.
    struct Case {
        std::function<void()> call;
        std::u16string title;
    };
    const MasterItem item;
    const Case cases[] = {
        {[] { mdlCommon::WriteRoomRecord(0); }, u"check1"},
        {[] { mdlCommon::WriteDetailRecord(0, 0); }, u"check2"},
        {[&] {
             EXPECT_FALSE(mdlCommon::WriteDetailRecordFromMaster(0, 1, item, 1, u"", u"", u""));
         },
         u"check2"},
        {[] { mdlCommon::CopyRoomRecord(0, 1); }, u"check3"},
        {[] { mdlCommon::CopyFittingRecord(0, 1); }, u"check3"},
    };
    for (const Case& c : cases) {
        // The answer has to be ready before the call, because the message box opens inside it.
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK, u"要素の選択が誤っています");
        c.call();
        ASSERT_FALSE(m_harness.Dialogs().Messages().empty());
        EXPECT_EQ(m_harness.Dialogs().Messages().back().m_Title, c.title);
    }
    // Five cases and five messages: each routine stops after a single one.
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 5u);
    // The Mark routines and the kind query take 0 quietly.
    mdlCommon::MarkMiscArea(0);
    // The 0 returned here is also the kind of an inside room, so a caller cannot tell a missing
    // element from such a room by the kind alone.
    EXPECT_EQ(mdlCommon::GetAreaKind(0), 0);
    EXPECT_EQ(mdlCommon::GetRoomRecordNoSafe(999), 0);
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 5u);
}

TEST_F(RecordRoutinesTest, AreaKindAndStoreyGoTogether) {
    const std::int32_t e = AddLineOnLayer(1);
    CurrentRoomValues.sStair = u"B1";
    struct Case {
        void (*mark)(std::int32_t);
        std::int16_t kind;
        std::u16string stair;
    };
    // The inside room comes last on purpose. By then the storey field holds "GG", so "B1" can only
    // come back from the shared current values.
    for (const Case& c :
         {Case{mdlCommon::MarkMiscArea, 1, u"ZZ"}, Case{mdlCommon::MarkOutsideArea, 2, u"GG"},
          Case{mdlCommon::MarkInsideRoom, 0, u"B1"}}) {
        c.mark(e);
        EXPECT_EQ(mdlCommon::GetAreaKind(e), c.kind);
        EXPECT_EQ(ReadStr(Area(e), RoomRecordLayout::sStair), c.stair);
    }
}

TEST_F(RecordRoutinesTest, RoomDefaultsComeFromTheLastRoomLineThatIsNotZZOrGG) {
    // "zz" is in lower case to show that the comparison ignores case.
    const std::pair<std::int16_t, std::u16string> rooms[] = {{4, u"2F"}, {6, u"zz"}, {9, u"GG"}};
    for (const auto& [code, stair] : rooms) {
        UserAreaBytes a;
        WriteInt(a, RoomRecordLayout::nFinishClassCode, code);
        WriteStr(a, RoomRecordLayout::sStair, stair);
        m_doc.WriteElementArea(AddLineOnLayer(1), a);
    }
    mdlCommon::LoadCurrentRoomDefaults();
    // The two defaults come from different lines: the class code from the "GG" line, the storey
    // from the first line, as the two after it are skipped for the storey only.
    EXPECT_EQ(CurrentRoomValues.nFinishClassCode, 9);
    EXPECT_EQ(CurrentRoomValues.sStair, u"2F");
}

TEST_F(RecordRoutinesTest, CopiesTakeTheHeaderOrTheWholeAreaAsTold) {
    const std::int32_t source = AddLineOnLayer(1);
    UserAreaBytes a;
    RoomRecord r;
    r.nRecNum = 3;
    r.sRoomName = u"廊下";
    r.nRoomType = 1;
    r.sFormulaArea = u"1+2";
    r.Write(a);
    // Puts a number into a slot of the source as well, to show below that the header copy leaves
    // the target's slots at 0.
    WriteInt(a, TakeoffSlotLayout::nDetailNum, 5);
    m_doc.WriteElementArea(source, a);

    const std::int32_t target = AddLineOnLayer(2);
    mdlCommon::CopyRoomRecord(target, source);
    const UserAreaBytes copied = Area(target);
    EXPECT_EQ(RoomRecord::Read(copied).sRoomName, u"廊下");
    EXPECT_EQ(RoomRecord::Read(copied).nRoomType, 1);
    EXPECT_EQ(ReadStr(copied, RoomRecordLayout::sFormulaArea), u""); // not copied
    EXPECT_EQ(ReadInt(copied, TakeoffSlotLayout::nDetailNum), 0);

    // A 5-byte area is copied as 16-bit values at 0, 2 and 4 over the target's start.
    const std::int32_t small = AddLineOnLayer(3);
    m_doc.WriteElementArea(small, UserAreaBytes({1, 2, 3, 4, 5}));
    const std::int32_t over = AddLineOnLayer(3);
    m_doc.WriteElementArea(over, UserAreaBytes({9, 9, 9, 9, 9, 9, 9, 9}));
    EXPECT_TRUE(mdlCommon::CopyUserArea(over, small));
    // The third 16-bit value starts at the last source byte, 5, and has 0 as its upper half. The
    // target's sixth byte therefore turns from 9 to 0, while the two after it keep their 9.
    EXPECT_EQ(Area(over).Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0, 9, 9}));

    // Fitting records: number, opening area and mark only.
    const std::int32_t fit = AddLineOnLayer(5);
    FittingRecord f;
    f.nFitsNo = 12;
    f.dOpeningArea = 1.5;
    f.sMark = u"WD1";
    // The count is set so that its absence from the copy can be seen.
    f.nCount = 4;
    UserAreaBytes fa;
    f.Write(fa);
    m_doc.WriteElementArea(fit, fa);
    const std::int32_t mark = AddLineOnLayer(5);
    mdlCommon::CopyFittingRecord(mark, fit);
    const FittingRecord back = FittingRecord::Read(Area(mark));
    EXPECT_EQ(back.nFitsNo, 12);
    EXPECT_EQ(back.dOpeningArea, 1.5);
    EXPECT_EQ(back.sMark, u"WD1");
    EXPECT_EQ(back.nCount, 0);
}

TEST_F(RecordRoutinesTest, APastedMasterRowTakesItsCountAndFormulasAndClearsThePendingHeight) {
    const std::int32_t figure = AddLineOnLayer(2);
    UserAreaBytes a;
    // An earlier formula in slot 0 shows what an empty pasted text does: it leaves the field as it
    // is.
    WriteStr(a, TakeoffSlotLayout::sFormulaArea, u"old area");
    m_doc.WriteElementArea(figure, a);
    MasterItem item;
    item.sPartsCode = u"A1";
    item.sFinishCode = u"B2";
    item.dHeight = 2.4;
    item.dFactor = 1.1;
    item.sMemo = u"巾木";
    // The master's height of 2.4 is stored only in the row where count and area are both empty. A
    // pasted text in either one sets the height to 0, even the count 99999, which cannot be stored
    // itself.
    struct Case {
        std::u16string count, area;
        std::int16_t nCount;
        double height;
        std::u16string areaFormula;
    };
    const Case cases[] = {
        {u"", u"", 0, 2.4, u"old area"},
        {u"3", u"", 3, 0.0, u"old area"},
        {u"99999", u"", 0, 0.0, u"old area"}, // beyond 16 bits: stored as 0, not half a row
        {u"", u"1.2*3", 0, 0.0, u"1.2*3"},
    };
    for (const Case& c : cases) {
        // The four cases run on the same element, so "old area" lasts until the last row brings a
        // formula of its own. The 6 is the detail number and the 2 the master index.
        EXPECT_TRUE(
            mdlCommon::WriteDetailRecordFromMaster(figure, 6, item, 2, c.count, c.area, u""));
        const TakeoffSlot s = TakeoffSlot::Read(Area(figure), 0);
        EXPECT_EQ(s.nDetailNum, 6);
        EXPECT_EQ(s.sPartsCode, u"A1");
        EXPECT_EQ(s.sMemo, u"巾木");
        EXPECT_EQ(s.nMasterIndex, 2);
        EXPECT_EQ(s.dFactor, 1.1);
        EXPECT_EQ(s.nCount, c.nCount) << "count " << Cp932(c.count);
        EXPECT_EQ(s.dHeight, c.height) << "count " << Cp932(c.count);
        EXPECT_EQ(s.sFormulaArea, c.areaFormula);
        // Sets the count back to 0, so that the 3 from one row cannot carry over into the next.
        UserAreaBytes reset = Area(figure);
        WriteInt(reset, TakeoffSlotLayout::nCount, 0);
        m_doc.WriteElementArea(figure, reset);
    }
}

} // namespace
