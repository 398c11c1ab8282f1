// Room item sets: which items are written and where, the byte positions of the fields, a
// character outside code page 932 that must not shift the fields behind it, counts out of
// range, finding a room's name string, the copy of a named master, and the item lookup the
// takeoff records use.
#include "FakeDocument.h"

#include "core/mdlMasterIO.h"
#include "document/ProgramFolder.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace {

using coretest::CoreFixtureState;

constexpr std::int16_t RoomNameLayer = 6;

MasterItem Item(const std::u16string& part, const std::u16string& finish, bool chosen = true) {
    MasterItem item;
    item.bSelect = chosen;
    item.sPartsCode = part;
    item.sFinishCode = finish;
    item.nColor = 5;
    item.nLineType = 1;
    item.nLineWidth = 2;
    item.sHatchName = u"なし";
    item.sHatchCoar = u"普通";
    item.dHatchAngle = 45.0;
    item.nMarkType = 3;
    item.nLayerSet = 7;
    item.sMemo = u"";
    item.dHeight = 2.4;
    item.dFactor = 0.5;
    return item;
}

class ItemSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Doc().NameLayer(RoomNameLayer, u"RoomName");
        Doc().NameLayer(2, u"Area");
    }

    coretest::FakeDocument& Doc() { return m_state.Doc(); }

    // A room-name string of that room.
    std::int32_t RoomName(std::int16_t roomNo, std::int16_t type = 11,
                          std::int16_t layer = RoomNameLayer) {
        UserAreaBytes area;
        area.SetInt(0, roomNo);
        return Doc().Add(type, layer, area);
    }

    CoreFixtureState m_state;
};

TEST_F(ItemSetTest, OnlyChosenItemsAreWrittenInRecordOrderAtTheirPositions) {
    const std::int32_t name = RoomName(1);
    Doc().Area(name).SetInt(60000, 1234); // beyond the new set: stays
    MasterRecord record;
    record.nCount = 4;
    record.Item[0] = Item(u"000", u"000", false);
    record.Item[1] = Item(u"101", u"201");
    record.Item[1].sHatchCoar = u"粗い";
    record.Item[2] = Item(u"222", u"222", false);
    record.Item[3] = Item(u"103", u"203");
    record.Item[3].sMemo = u"メモ";
    ASSERT_TRUE(mdlMasterIO::WriteItemSet(name, record));

    const UserAreaBytes& area = Doc().Area(name);
    EXPECT_EQ(area.GetInt(47016), 2);
    // 3-character codes, "なし", a 2-character density word and an empty memo: 59 bytes.
    EXPECT_EQ(area.GetStr(47018), u"101");
    EXPECT_EQ(area.GetStr(47025), u"201");
    EXPECT_EQ(area.GetInt(47032), 5);
    EXPECT_EQ(area.GetStr(47038), u"なし");
    EXPECT_EQ(area.GetStr(47043), u"粗い");
    EXPECT_EQ(area.GetDouble(47048), 45.0);
    EXPECT_EQ(area.GetInt(47058), 7);
    EXPECT_EQ(area.GetDouble(47061), 2.4);
    EXPECT_EQ(area.GetDouble(47069), 0.5);
    EXPECT_EQ(area.GetStr(47018 + 59), u"103");
    EXPECT_EQ(area.GetInt(60000), 1234);

    MasterRecord back;
    back.sName = u"keep";
    back.Item[0].bSelect = false;
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(name, back));
    EXPECT_EQ(back.sName, u"keep");
    ASSERT_EQ(back.nCount, 2);
    MasterItem expected = record.Item[1];
    expected.bSelect = false; // the set carries no chosen flag; the slot keeps its own
    EXPECT_EQ(back.Item[0], expected);
    expected = record.Item[3];
    expected.bSelect = false;
    EXPECT_EQ(back.Item[1], expected);

    // All unchosen: a count of 0 and no item.
    MasterRecord none;
    none.nCount = 2;
    ASSERT_TRUE(mdlMasterIO::WriteItemSet(name, none));
    EXPECT_EQ(Doc().Area(name).GetInt(47016), 0);
    EXPECT_EQ(Doc().Area(name).GetStr(47018), u"101");
}

TEST_F(ItemSetTest, ACharacterOutsideCp932NeverShiftsTheFieldsBehindIt) {
    const std::int32_t name = RoomName(1);
    MasterRecord record;
    record.nCount = 2;
    record.Item[0] = Item(u"10\u00e9", u"F\U0001F600"); // é and a character beyond the BMP
    record.Item[0].sMemo = std::u16string(u"a\0b", 3);
    record.Item[1] = Item(u"102", u"202");
    ASSERT_TRUE(mdlMasterIO::WriteItemSet(name, record));
    MasterRecord back;
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(name, back));
    ASSERT_EQ(back.nCount, 2);
    EXPECT_EQ(back.Item[0].sPartsCode, u"10?");
    EXPECT_EQ(back.Item[0].sFinishCode, u"F?");
    EXPECT_EQ(back.Item[0].sMemo, u"a?b");
    EXPECT_EQ(back.Item[0].dFactor, 0.5);
    back.Item[1].bSelect = true;
    EXPECT_EQ(back.Item[1], record.Item[1]);
}

TEST_F(ItemSetTest, CountsOutsideTheSlotsAndShortAreasAreBounded) {
    const std::int32_t shortArea = RoomName(1); // ends long before 47016
    MasterRecord back;
    back.nCount = 9;
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(shortArea, back));
    EXPECT_EQ(back.nCount, 0);

    const std::int32_t name = RoomName(2);
    Doc().Area(name).SetInt(47016, 1000);
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(name, back));
    EXPECT_EQ(back.nCount, 356);
    EXPECT_EQ(back.Item[355].sPartsCode, u"");
    Doc().Area(name).SetInt(47016, -5);
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(name, back));
    EXPECT_EQ(back.nCount, 0);

    // No element: the reader fails, the writer writes nothing and answers true.
    EXPECT_FALSE(mdlMasterIO::ReadItemSet(999, back));
    const int writes = Doc().Writes();
    EXPECT_TRUE(mdlMasterIO::WriteItemSet(999, back));
    EXPECT_EQ(Doc().Writes(), writes);
    // A control that refuses the write is reported.
    Doc().RefuseWrites(true);
    EXPECT_FALSE(mdlMasterIO::WriteItemSet(name, back));
}

TEST_F(ItemSetTest, RoomSetsGoThroughTheFirstRoomNameStringOfTheRoom) {
    RoomName(3, 5);     // a line on the layer: not a string
    RoomName(3, 11, 2); // a string on another layer
    const std::int32_t first = RoomName(3);
    const std::int32_t second = RoomName(3);
    EXPECT_EQ(mdlMasterIO::FindRoomNameElement(Doc(), 3), first);

    MasterRecord record;
    record.nCount = MasterRecord::MasterItemSlots;
    for (std::size_t i = 0; i < record.Item.size(); ++i) {
        record.Item[i] = Item(u"P" + cp932::WideFromUtf8(std::to_string(i)), u"仕上", false);
        record.Item[i].sMemo = std::u16string(20, u'字');
    }
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(3, record));
    EXPECT_TRUE(record.Item[0].bSelect && record.Item[355].bSelect); // the caller's record
    EXPECT_EQ(Doc().Area(second).GetInt(47016), 0);

    MasterRecord back;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(3, back));
    ASSERT_EQ(back.nCount, 356);
    for (std::size_t i = 0; i < back.Item.size(); ++i) {
        back.Item[i].bSelect = true;
        EXPECT_EQ(back.Item[i], record.Item[i]) << i;
    }

    // A room without a name string: nothing read or written.
    back.nCount = 7;
    EXPECT_FALSE(mdlMasterIO::GetRoomItemSet(4, back));
    EXPECT_EQ(back.nCount, 7);
    EXPECT_FALSE(mdlMasterIO::SetRoomItemSet(4, back));
}

class MasterCopyTest : public ItemSetTest {
protected:
    void SetUp() override {
        ItemSetTest::SetUp();
        static std::atomic<int> counter{0};
        m_folder = std::filesystem::temp_directory_path() /
                   ("tolvane-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_folder);
        SetProgramFolder(m_folder);
    }
    void TearDown() override {
        SetProgramFolder({});
        mdlCommon::SetRoomItemLookup({});
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::filesystem::path m_folder;
};

TEST_F(MasterCopyTest, AMasterIsCopiedByItsExactName) {
    std::vector<MasterRecord> list(3);
    list[0].sName = u"Office";
    list[0].nCount = 3;
    list[0].Item[0] = Item(u"101", u"201");
    list[0].Item[1] = Item(u"102", u"202", false);
    list[0].Item[2] = Item(u"103", u"203");
    list[1].sName = u"";
    list[1].nCount = 1;
    list[1].Item[0] = Item(u"104", u"204");
    list[2].sName = u"OFFICE";
    list[2].nCount = 1;
    list[2].Item[0] = Item(u"105", u"205");
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(3, list));

    const std::int32_t name = RoomName(1);
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, u"Office"));
    MasterRecord back;
    ASSERT_TRUE(mdlMasterIO::ReadItemSet(name, back));
    ASSERT_EQ(back.nCount, 2);
    EXPECT_EQ(back.Item[0].sPartsCode, u"101");
    EXPECT_EQ(back.Item[1].sPartsCode, u"103");

    // A name in another letter case, no such master, and the empty name of "非選択" (even
    // with a master of that name in the file) write nothing.
    const std::int32_t other = RoomName(2);
    const int writes = Doc().Writes();
    for (const std::u16string& wanted : {std::u16string(u"office"), std::u16string(u"Lobby"),
                                         std::u16string()}) {
        EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(other, wanted));
        EXPECT_EQ(Doc().Writes(), writes) << std::string(wanted.begin(), wanted.end());
    }
}

TEST_F(MasterCopyTest, TheTakeoffRecordsTakeHeightFactorAndMemoFromTheRoomsSet) {
    mdlMasterIO::InstallRoomItemLookup();
    MasterRecord record;
    record.nCount = 2;
    record.Item[0] = Item(u"101", u"201");
    record.Item[1] = Item(u"102", u"202");
    record.Item[1].dHeight = 0.06;
    record.Item[1].dFactor = 2.0;
    record.Item[1].sMemo = u"巾木";
    RoomName(8);
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(8, record));

    UserAreaBytes figureArea;
    figureArea.SetInt(0, 8);
    const std::int32_t figure = Doc().Add(1, 2, figureArea);
    ResetCurrentRoomValues();
    mdlCommon::SetFormulaFieldStore(nullptr);
    mdlCommon::WriteDetailRecord(figure, 2);
    const TakeoffSlot slot = TakeoffSlot::Read(Doc().Area(figure), 0);
    EXPECT_EQ(slot.nMasterIndex, 2);
    EXPECT_EQ(slot.dHeight, 0.06);
    EXPECT_EQ(slot.dFactor, 2.0);
    EXPECT_EQ(slot.sMemo, u"巾木");
}

} // namespace
