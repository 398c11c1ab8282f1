// A fitting's mark in a plan wall's formula stands for the opening's area: the wall is picked
// along its length but measured in m2, so placing, deleting and re-evaluating keep areas.
#include "FittingsFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "framework/CommandId.h"

#include "platform/forms/MsgBoxStyle.h"

namespace fittingstest {
namespace {

// The record number the room command gives the first room.
constexpr std::int16_t Room = 1;

class PlanWallUnit : public FittingsFixture {
protected:
    void SetUp() override { Rooms(1); }
    std::int32_t Wall(const std::u16string& length) {
        const double mm = std::stod(std::string(length.begin(), length.end())) * 1000.0;
        return WallLine(u"Length", 0, 0, mm, 0, Room,
                        {{0, 3, WallPart, length + u"*2.40", length,
                          std::stod(std::string(length.begin(), length.end())) * 2.4}});
    }
    // The closing check matters to the caller: a command still on the stack would receive the
    // clicks meant for the next one.
    void Place(const std::u16string& mark, double x) {
        ChooseFitting(mark);
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(x, 1500);
        ASSERT_EQ(H().Depth(), 0);
    }
    void Delete(double x) {
        // The answer is laid ready before the command starts, because the question comes up while
        // the command is running.
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(x, 0);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_F(PlanWallUnit, ADoorOnALongPlanWallTakesItsArea) {
    const std::int32_t wall = Wall(u"36.00");
    Place(u"WD1", 5000);
    EXPECT_EQ(Formula(wall, 0), u"36.00*2.40-WD1");
    // 86.40 less 0.9 * 2.0 = 1.80. Deducting the door's width alone would leave 85.50.
    EXPECT_NEAR(HeaderArea(wall), 36.0 * 2.4 - 0.9 * 2.0, 1e-9); // 84.60
}

TEST_F(PlanWallUnit, DeletingOneFittingReEvaluatesTheOtherAsAnArea) {
    const std::int32_t wall = Wall(u"10.00");
    Place(u"AW1", 3000);
    Place(u"SD1", 7000);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1-SD1");
    // Both openings count in full: 24.0 - 1.8 - 1.6 = 20.60.
    EXPECT_NEAR(HeaderArea(wall), 24.0 - 1.8 - 1.6, 1e-9);
    // The fittings stand at 3000 and 7000 on a 10000 long wall, so this click can only mean AW1.
    Delete(3000);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-SD1");
    EXPECT_NEAR(HeaderArea(wall), 24.0 - 0.8 * 2.0, 1e-9); // 22.40, not 23.20
}

TEST_F(PlanWallUnit, ADataChangeKeepsTheWallsAreaDeducted) {
    const std::int32_t wall = Wall(u"10.00");
    Place(u"AW1", 5000);
    ChooseFitting(u"SD1", 1, "frmCmdAddFitsData");
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsData));
    H().Click(5000, 0);
    H().Click(5000, 3000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-SD1");
    // The length formula must swap its mark as well, or the two formulas of the row would name
    // different fittings.
    EXPECT_EQ(Formula(wall, 0, false), u"10.00-SD1");
    EXPECT_NEAR(HeaderArea(wall), 24.0 - 0.8 * 2.0, 1e-9);
    EXPECT_EQ(List(wall, 0), u"2");
}

} // namespace
} // namespace fittingstest
