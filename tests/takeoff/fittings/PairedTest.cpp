// Paired fittings through a partition: one fitting on the walls of two rooms, each room's
// rows taking the opening less that room's own skirting height.
#include "FittingsFixture.h"

#include "document/DocumentControl.h"
#include "document/RoomRecord.h"
#include "framework/CommandId.h"

#include "platform/forms/MsgBoxStyle.h"

#include <algorithm>

namespace fittingstest {
namespace {

// Places one fitting through two walls with the paired command and checks what each room loses.
// SetUp enters the rooms and gives each a wall row with its own detail number and skirting height.
// A test queues the chooser's answer, picks the two walls, then clicks the symbol's place and the
// mark's place. The rows, the fitting records and the effect of Esc are read back through the
// fixture.
class PairedPlacement : public FittingsFixture {
protected:
    // The two rooms' record numbers, as the room command gives them.
    static constexpr std::int16_t RoomA = 1;
    static constexpr std::int16_t RoomB = 2;
    void SetUp() override {
        // Rooms come first, because the walls below carry record numbers 1 and 2.
        Rooms(2);
        // The skirting heights differ, 100 and 60 mm, so deductions swapped between the rooms
        // would show.
        wallA = WallLine(u"Length", 0, 0, 10000, 0, RoomA,
                         {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}}, 100.0);
        wallB = WallLine(u"Length", 0, -2000, 10000, -2000, RoomB,
                         {{0, 2, WallPart, u"10.00*2.50", u"10.00", 25.0}}, 60.0);
    }
    std::int32_t wallA = 0;
    std::int32_t wallB = 0;
};

TEST_F(PairedPlacement, EachRoomIsDeductedByItsOwnOpening) {
    ChooseFitting(u"SD1");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits2));
    H().Click(5000, 0);
    EXPECT_EQ(H().Prompt(), u"建具を配置するもう一方の壁を選択して下さい。");
    H().Click(5000, -2000);
    H().Click(5000, 0);
    H().Click(5000, 1500);
    EXPECT_EQ(H().Depth(), 0);

    // 0.8 x (2.0 - 0.1) and 0.8 x (2.0 - 0.06), kept with two decimals.
    EXPECT_NEAR(HeaderArea(wallA), 24.0 - 1.52, 1e-9);
    // The exact opening is 1.552; without rounding to 1.55 this tolerance would fail.
    EXPECT_NEAR(HeaderArea(wallB), 25.0 - 1.55, 1e-9);
    EXPECT_EQ(Formula(wallA, 0), u"10.00*2.40-SD1");
    EXPECT_EQ(Formula(wallB, 0), u"10.00*2.50-SD1");
    EXPECT_EQ(List(wallA, 0), u"1");
    // Both rows list the same number, as it is one fitting with one number.
    EXPECT_EQ(List(wallB, 0), u"1");

    std::vector<FittingRecord> records;
    for (const std::int32_t e : FitsElements()) {
        records.push_back(FittingRecord::Read(Doc().ReadElementArea(e)));
    }
    ASSERT_EQ(records.size(), 3u);
    const auto countOf = [&](std::int16_t room, double area) {
        return std::count_if(records.begin(), records.end(), [&](const FittingRecord& r) {
            // Each record holds the opening of the room it names, so room and area must match
            // together.
            return r.nFitsNo == 1 && r.nWallRecNum == room &&
                   std::abs(r.dOpeningArea - area) < 1e-9;
        });
    };
    EXPECT_EQ(countOf(RoomA, 1.52), 2); // the first symbol and the mark
    EXPECT_EQ(countOf(RoomB, 1.55), 1);
}

TEST_F(PairedPlacement, OneClickOnBothFacesGoesStraightToTheChooser) {
    const std::int32_t near = WallLine(u"Length", 0, 20, 10000, 20, RoomB,
                                       {{0, 2, WallPart, u"10.00*2.50", u"10.00", 25.0}}, 60.0);
    ChooseFitting(u"AW1");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits2));
    // The walls lie at y 0 and 20, so a click at 10 reaches both and no second wall is asked for;
    // the next click already places the symbol.
    H().Click(5000, 10);
    H().Click(5000, 0);
    H().Click(5000, 1500);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wallA, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(near, 0), u"10.00*2.50-AW1");
    // Room B's row is deducted once although two of its figures were listed.
    EXPECT_NEAR(HeaderArea(near), 25.0 - 1.8, 1e-9);
    // AW1 has no skirting effect in the catalogue, so the full 0.9 x 2.0 = 1.80 comes off despite
    // the 60 mm skirting.
    EXPECT_NEAR(HeaderArea(wallB), 25.0 - 1.8, 1e-9);
}

TEST_F(PairedPlacement, TheSameWallTwiceIsRefusedAndEscLeavesNothing) {
    H().Dialogs().AnswerMsgBox(
        forms::vbOK, u"選択した線分の中に壁がありません、もしくは一回目の選択と重複しています。");
    ChooseFitting(u"SD1");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits2));
    H().Click(5000, 0);
    // The same wall again brings the message, but the first pick is kept: the click on the other
    // wall completes the pair.
    H().Click(6000, 0);
    EXPECT_EQ(H().Depth(), 1);
    H().Click(5000, -2000);
    H().Click(5000, 0);
    // Both symbols and the mark are already drawn while the mark awaits its place, so Esc has
    // three elements to remove.
    EXPECT_EQ(FitsElements().size(), 3u);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(FitsElements().empty());
    EXPECT_EQ(Formula(wallA, 0), u"10.00*2.40");
    EXPECT_NEAR(HeaderArea(wallB), 25.0, 1e-9);
    EXPECT_TRUE(AttributesBalanced());
}

} // namespace
} // namespace fittingstest
