// The room item set and the formula evaluator on a real drawing control: a room-name string on
// the layer named "RoomName" carries the set through the control's user data, and a takeoff
// figure's user data gives a fitting mark its context.
#include "../document/DocumentFixture.h"

#include "core/mdlCalc.h"
#include "core/mdlMasterIO.h"
#include "document/mdlCommonSettings.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

namespace {

// Runs the room item set and the formula evaluator against the control the fixture provides. Each
// test puts an element on the drawing, writes its user area by byte position, and lets the core
// find or read it back. Layer 6 must carry its name before a room set is stored, because the
// room's string is looked up on the layer of that name.
class CoreOnControlTest : public documenttest::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        m_doc.SetLayerNoInfo(6, u"RoomName", false, true, false);
    }

    // The room number goes to position 0 of the user area, which ties the string to its room.
    std::int32_t RoomNameString(std::int16_t roomNo, std::int16_t layer) {
        const double x[] = {0.0, 1000.0};
        const double y[] = {0.0, 0.0};
        const std::int32_t number =
            m_harness.Control().AddString(1, x, y, QStringLiteral("会議室"));
        m_harness.Control().AttrDirectChange(number, -1, -1, -1, layer);
        UserAreaBytes area;
        area.SetInt(0, roomNo);
        m_doc.WriteElementArea(number, area);
        return number;
    }
};

TEST_F(CoreOnControlTest, ARoomsSetTravelsThroughTheControlsUserData) {
    // Added first with the same room number, so a lookup that ignored the layer would pick it.
    RoomNameString(5, 7); // not on "RoomName"
    const std::int32_t name = RoomNameString(5, 6);
    MasterRecord record;
    record.nCount = 3;
    for (std::size_t i = 0; i < 3; ++i) {
        MasterItem& item = record.Item[i];
        item.sPartsCode = u"0" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"0";
        item.sFinishCode = u"001";
        item.nColor = static_cast<std::int16_t>(i + 2);
        item.sHatchName = u"なし";
        item.sHatchCoar = u"細かい";
        item.dHatchAngle = 22.5;
        item.nLayerSet = 30;
        item.sMemo = u"腰壁 ㎡";
        item.dHeight = 1.2;
        item.dFactor = 0.5;
    }
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(5, record));
    // A count of 3 in this string's own area shows that the decoy on layer 7 was passed over.
    EXPECT_EQ(m_doc.ReadElementArea(name).GetInt(47016), 3);
    MasterRecord back;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(5, back));
    ASSERT_EQ(back.nCount, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        // The stored set holds no chosen flag, while storing marked the caller's items as chosen,
        // so the flag is set before comparing.
        back.Item[i].bSelect = true;
        EXPECT_EQ(back.Item[i], record.Item[i]) << i;
    }
    EXPECT_FALSE(mdlMasterIO::GetRoomItemSet(6, back));
}

TEST_F(CoreOnControlTest, AFittingMarkReadsTheFiguresSkirtingAndCodes) {
    mdlCommon::g_sCatalogRows = {u"B\t030\t001\t壁\tビニルクロス\t\t㎡\t1",
                                 u"F\tAW1\t窓\t1800\t2000\t0\t1\t0\t0\t0\t", u""};
    // The trailing empty row is not counted.
    mdlCommon::g_nCatalogRowCount = 2;
    const std::int32_t figure = AddLineOnLayer(9);
    UserAreaBytes area;
    area.SetDouble(87, 100.0);
    area.SetStr(99, u"030");
    area.SetStr(103, u"001");
    m_doc.WriteElementArea(figure, area);
    double result = 0.0;
    ASSERT_TRUE(mdlCalc::EvalFormula(u"(3.6+2.7)*2-AW1", figure, result));
    // Row 030/001 has code 1, so AW1 counts as its width: 6.3 * 2 - 1.8 = 10.8.
    EXPECT_DOUBLE_EQ(result, 12.6 - 1.8);
    area.SetStr(99, u"");
    area.SetStr(103, u"999"); // no catalogue row: an area row
    m_doc.WriteElementArea(figure, area);
    ASSERT_TRUE(mdlCalc::EvalFormula(u"AW1", figure, result));
    // As an area, the opening loses the 100 mm skirting from its height: 1.8 * (2.0 - 0.1) = 3.42.
    EXPECT_DOUBLE_EQ(result, 1.8 * 1.9);
}

} // namespace
