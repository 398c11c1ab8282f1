// The formula store: keys in record fields, texts on carrier group name elements on layer 99,
// and formulas of any length surviving a save and load of the drawing.
#include "DocumentFixture.h"

#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <QString>

#include <regex>
#include <set>

namespace {

namespace R = RoomRecordLayout;
using documenttest::Cp932;

// The element type by which these tests recognise a carrier among the other elements.
constexpr std::int16_t GroupNameType = 16;

// Field and SetField work on the raw record field, while Store and Fetch go through the formula
// routines. Comparing the two shows whether a field holds a key or the text itself.
class FormulaStoreTest : public documenttest::DocumentFixture {
protected:
    // The base setup comes first because it sets the field store to null; installing the store
    // before it would be undone. The cache is cleared because the store object is shared by all
    // tests of the process.
    void SetUp() override {
        DocumentFixture::SetUp();
        g_clsFormulaStr().ClearChashData();
        mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
    }

    std::u16string Field(std::int32_t n, std::int32_t slot = 0) {
        return m_doc.ReadElementArea(n).GetStr(R::sFormulaArea.Position +
                                               slot * TakeoffSlotLayout::SlotStride);
    }
    // Reads the whole area, changes one field and writes it back, so the other fields of the
    // record keep their values. No key or carrier is made, which is how a test plants a legacy
    // text or a copied key.
    void SetField(std::int32_t n, const std::u16string& text, std::int32_t slot = 0) {
        UserAreaBytes a = m_doc.ReadElementArea(n);
        a.SetStr(R::sFormulaArea.Position + slot * TakeoffSlotLayout::SlotStride, text);
        m_doc.WriteElementArea(n, a);
    }
    bool Store(std::int32_t n, const std::u16string& text, std::int32_t slot = 0) {
        return mdlCommon::StoreFormulaString(m_doc, n, R::sFormulaArea.Position, slot, text);
    }
    std::u16string Fetch(std::int32_t n, std::int32_t slot = 0) {
        return mdlCommon::FetchFormulaString(m_doc, n, R::sFormulaArea.Position, slot);
    }
    // Collects the carriers by element type, whatever their layer or key, so a surplus one shows
    // up in the count.
    std::vector<std::int32_t> GroupNameElements() {
        std::vector<std::int32_t> out;
        for (std::int32_t n : m_doc.DrawElements()) {
            if (m_doc.ElementType(n) == GroupNameType) {
                out.push_back(n);
            }
        }
        return out;
    }
};

// The whole field must match: the 5 characters of "guid_" and 32 upper-case hex digits, 37 in all.
// The text is converted to bytes because the regular expression works on char.
bool IsKey(const std::u16string& field) {
    static const std::regex key("guid_[0-9A-F]{32}");
    return std::regex_match(Cp932(field), key);
}

struct StoreCase {
    const char* name;
    std::u16string before; // the field before the store; "KEYED" for a field stored once
    std::u16string text;
};

// After a store the field holds only a key, and the text sits at position 0 of the carrier's user
// area, where the fetch finds it through the key. The store must also put back what it touches on
// the way: the current layer, layer 99's flags and the current group.
TEST_F(FormulaStoreTest, StoreLeavesAKeyAndOneCarrierHoldingTheText) {
    const std::u16string longText = std::u16string(1500, u'1') + u"*床面積";
    const StoreCase cases[] = {
        {"empty field", u"", u"3.6*2.7"},
        {"empty text", u"", u""},
        {"plain legacy text", u"(1.2+3.4)*2", u"5*6"},
        {"text past the field width", u"", longText},
        {"field already keyed", u"KEYED", u"9.9"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty drawing for each case, so that the count of exactly one carrier below holds.
        m_harness.Control().Clear();
        const std::int32_t element = AddLineOnLayer(1);
        std::u16string keyBefore;
        if (c.before == u"KEYED") {
            // A real first store gives this case both a key and its carrier, which the second
            // store has to reuse.
            ASSERT_TRUE(Store(element, u"first"));
            keyBefore = Field(element);
        } else if (!c.before.empty()) {
            SetField(element, c.before);
        }
        // The user's current layer and layer 99's state must come through the store.
        m_doc.SetLayerNoInfo(5, u"Work", true, true, true);
        std::u16string name99;
        bool a99 = false, v99 = false, s99 = false;
        m_doc.GetLayerNoInfo(LayerTable::GuidGroupLayer, name99, a99, v99, s99);
        // Counted after the preparation, so the keyed case already includes its carrier and must
        // not grow, while the others grow by exactly one.
        const std::size_t elementsBefore = m_doc.DrawElements().size();

        ASSERT_TRUE(Store(element, c.text));

        const std::u16string field = Field(element);
        EXPECT_TRUE(IsKey(field)) << Cp932(field);
        if (!keyBefore.empty()) {
            EXPECT_EQ(field, keyBefore);
            EXPECT_EQ(m_doc.DrawElements().size(), elementsBefore);
        } else {
            EXPECT_EQ(m_doc.DrawElements().size(), elementsBefore + 1);
        }
        const std::vector<std::int32_t> carriers = GroupNameElements();
        ASSERT_EQ(carriers.size(), 1u);
        // The group is named by the bare key; substr(5) drops "guid_".
        EXPECT_EQ(m_doc.GroupElementNo(field.substr(5)), carriers[0]);
        EXPECT_EQ(m_doc.ElementLayer(carriers[0]), LayerTable::GuidGroupLayer);
        EXPECT_EQ(m_doc.ReadElementArea(carriers[0]).GetStr(0), c.text);
        EXPECT_EQ(Fetch(element), c.text);

        std::u16string name;
        bool active = false, visible = false, selectable = false;
        m_doc.GetLayerNoInfo(5, name, active, visible, selectable);
        EXPECT_TRUE(active);
        m_doc.GetLayerNoInfo(LayerTable::GuidGroupLayer, name, active, visible, selectable);
        EXPECT_EQ(name, name99);
        EXPECT_EQ(std::tie(active, visible, selectable), std::tie(a99, v99, s99));
        // No current group is left behind: a new element belongs to none.
        const std::int32_t later = m_harness.AddLine(0, 0, 1, 1);
        // Starting from "?" shows that the empty name came from the call and not from the initial
        // value.
        QString group = QStringLiteral("?");
        ASSERT_EQ(m_harness.Control().GetDrawElement(later)->GetGroup(group), automation::True);
        EXPECT_TRUE(group.isEmpty());
    }
}

// A field without the key prefix is its own text. A key whose carrier is gone reads as empty, not
// as the key, and the next store repairs it under the same key.
TEST_F(FormulaStoreTest, FetchReadsPlainFieldsAsTheyAreAndMissingCarriersAsEmpty) {
    const std::int32_t plain = AddLineOnLayer(1);
    SetField(plain, u"1.5*2");
    EXPECT_EQ(Fetch(plain), u"1.5*2");
    EXPECT_EQ(Fetch(AddLineOnLayer(1)), u"");

    const std::int32_t keyed = AddLineOnLayer(1);
    ASSERT_TRUE(Store(keyed, u"7*8"));
    // The two elements before this one made no carrier, so the first one found belongs to this
    // key.
    const std::int32_t carrier = GroupNameElements().at(0);
    m_harness.Velmora().Delete(1, &carrier);
    EXPECT_EQ(Fetch(keyed), u"");
    // Storing again under the kept key makes a new carrier.
    ASSERT_TRUE(Store(keyed, u"8*9"));
    EXPECT_EQ(Fetch(keyed), u"8*9");

    // A key cut to nothing names no carrier: the store gives the field a fresh key and the
    // text is not lost.
    const std::int32_t cut = AddLineOnLayer(1);
    SetField(cut, u"guid_");
    ASSERT_TRUE(Store(cut, u"3*4"));
    EXPECT_EQ(Fetch(cut), u"3*4");
}

// The key alone ties an element to its text, so a copied record is not independent: storing
// through the copy changes what the original reads. Each slot has its own field, SlotStride bytes
// further on, and so its own key.
TEST_F(FormulaStoreTest, CopiesSharingAKeyShareTheTextAndSlotsAreSeparateFields) {
    const std::int32_t original = AddLineOnLayer(1);
    ASSERT_TRUE(Store(original, u"2*3"));
    const std::int32_t copy = AddLineOnLayer(1);
    SetField(copy, Field(original));
    ASSERT_TRUE(Store(copy, u"4*5"));
    EXPECT_EQ(Fetch(original), u"4*5");
    EXPECT_EQ(GroupNameElements().size(), 1u);

    ASSERT_TRUE(Store(original, u"slot two", 2));
    EXPECT_NE(Field(original, 2), Field(original, 0));
    EXPECT_EQ(Fetch(original, 2), u"slot two");
    EXPECT_EQ(Fetch(original, 0), u"4*5");
}

// A store to a missing element must fail before it makes a carrier, or the drawing would keep a
// text that no field refers to.
TEST_F(FormulaStoreTest, NoElementMeansNoStore) {
    EXPECT_FALSE(Store(0, u"1"));
    EXPECT_FALSE(Store(999, u"1"));
    EXPECT_EQ(Fetch(999), u"");
    EXPECT_TRUE(GroupNameElements().empty());
}

TEST_F(FormulaStoreTest, KeysAreFreshUpperCaseHexAndTheCacheKeepsEachKeyOnce) {
    std::set<std::u16string> keys;
    for (int i = 0; i < 200; ++i) {
        const std::u16string key = clsUserAreaFormulaStr::GetGUID();
        ASSERT_TRUE(IsKey(u"guid_" + key)) << Cp932(key);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 200u);

    const std::int32_t a = AddLineOnLayer(1);
    const std::int32_t b = AddLineOnLayer(1);
    Store(a, u"1");
    Store(b, u"2");
    // The second store to this element replaces its cached text in place, so the cache still has
    // two entries and the first now holds "3".
    Store(a, u"3");
    const clsUserAreaFormulaStr& store = g_clsFormulaStr();
    ASSERT_EQ(store.CachedKeys().size(), 2u);
    EXPECT_EQ(store.CachedKeys()[0], Field(a).substr(5));
    EXPECT_EQ(store.CachedTexts()[0], u"3");
    g_clsFormulaStr().ClearChashData();
    EXPECT_TRUE(store.CachedKeys().empty());
    EXPECT_EQ(Fetch(a), u"3"); // reads go to the drawing, not the cache
}

// The move picks by type and layer: the group name element on layer 4 goes to 99 and keeps colour
// 7, the one on 120 stays, and the line on layer 3 stays because it is no group name element.
TEST_F(FormulaStoreTest, GatheringMovesGroupNameElementsBelowLayer99Only) {
    const std::int32_t line = AddLineOnLayer(3);
    CVelmoraCtrl& c = m_harness.Control();
    c.SetCurrentGroup(QStringLiteral("low"));
    // Making a group current creates its name element; the empty name then ends the group, so
    // nothing added later joins it.
    c.SetCurrentGroup(QString());
    const std::int32_t low = m_doc.GroupElementNo(u"low");
    ASSERT_GT(low, 0);
    c.AttrDirectChange(low, 7, -1, -1, 4);
    c.SetCurrentGroup(QStringLiteral("high"));
    c.SetCurrentGroup(QString());
    const std::int32_t high = m_doc.GroupElementNo(u"high");
    c.AttrDirectChange(high, -1, -1, -1, 120);

    mdlCommon::MoveGroupRecordsToGuidLayer(m_doc);

    // Looked up again by name, so the check does not depend on the element keeping its number
    // through the move.
    const std::int32_t moved = m_doc.GroupElementNo(u"low");
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    ASSERT_TRUE(m_doc.GetElementAttr(moved, color, type, width, layer));
    EXPECT_EQ(layer, LayerTable::GuidGroupLayer);
    EXPECT_EQ(color, 7);
    EXPECT_EQ(m_doc.ElementLayer(m_doc.GroupElementNo(u"high")), 120);
    EXPECT_EQ(m_doc.ElementLayer(line), 3);
}

// The formulas have 1103 and 1504 characters and are stored by writing the room record.
// CurrentRoomValues is not read back from the file, so it still holds the expected texts at the
// end.
TEST_F(FormulaStoreTest, LongRoomFormulasSurviveSaveClearAndLoad) {
    const std::int32_t room = AddLineOnLayer(1);
    CurrentRoomValues.sFormulaArea = std::u16string(1100, u'2') + u"*居間";
    CurrentRoomValues.sFormulaLength = u"(" + std::u16string(1500, u'3') + u")+4";
    mdlCommon::WriteRoomRecord(room);

    const std::filesystem::path file = Folder() / "room.dat";
    CVelmoraCtrl& c = m_harness.Control();
    ASSERT_TRUE(c.SaveFile(QString::fromStdString(file.string())));
    c.Clear();
    // With the drawing and the cache both emptied, the texts fetched below can only come from the
    // loaded file.
    g_clsFormulaStr().ClearChashData();
    ASSERT_EQ(m_doc.DrawElements().size(), 0u);
    ASSERT_TRUE(c.LoadFile(QString::fromStdString(file.string())));

    // The room is fetched under its old number, so this also relies on the file keeping element
    // numbers.
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, room, R::sFormulaArea.Position, 0),
              CurrentRoomValues.sFormulaArea);
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, room, R::sFormulaLength.Position, 0),
              CurrentRoomValues.sFormulaLength);
}

} // namespace
