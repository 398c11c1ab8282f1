// Handrail walls by reference lines: the picked room lines are the runs, each member row in
// use gets its own copies of them carrying its formula; Cancel and F8 take nothing down.
#include "RefFixture.h"

#include "framework/mdlCmdManager.h"

#include "platform/forms/MsgBoxStyle.h"

namespace compositetest {
namespace {

class RailByLines : public RefFixture {
protected:
    void SetUp() override {
        RefFixture::SetUp();
        // Runs of 3000 (bottom) and 2000 (right).
        RoomOutline(0, 0, 3000, 2000);
    }
    // Height 1100, slab 150, facing 200, two places.
    void BeginRail(std::map<int, Finish> grids, std::vector<OpeningRow> openings = {}) {
        AnswerKind(3, std::move(grids),
                   {{"txtSet(8)", u"1100"},
                    {"txtSet(9)", u"150"},
                    {"txtSet(11)", u"200"},
                    {"txtSet(10)", u"2"},
                    {"optRef(0)", u""}},
                   std::move(openings));
        Begin(1500, 0);
        EXPECT_EQ(H().Prompt(), u"範囲を指定する線を入力して下さい。   Enter：再設定　Esc：終了");
    }
};

TEST_F(RailByLines, FacesLoseTheOpeningAndCountTwice) {
    BeginRail({{0, AreaFinish}, {1, AreaFinish}, {2, LengthFinish}, {3, LengthFinish}},
              {{u"800", u"500", u"1"}});
    H().Click(1500, 0);
    H().Click(1500, 0); // the same line again adds nothing
    H().Click(3000, 1000);
    ConfirmValues();
    H().Enter();

    const std::vector<std::int32_t> outer = WithCode(u"Length", 400);
    const std::vector<std::int32_t> inner = WithCode(u"Length", 410);
    const std::vector<std::int32_t> coping = WithCode(u"Length", 421);
    const std::vector<std::int32_t> facing = WithCode(u"Length", 431);
    const std::vector<std::int32_t> opening = WithCode(u"Length", 440);
    ASSERT_EQ(outer.size(), 2u);
    ASSERT_EQ(inner.size(), 2u);
    ASSERT_EQ(coping.size(), 2u);
    ASSERT_EQ(facing.size(), 2u);
    ASSERT_EQ(opening.size(), 2u);
    EXPECT_EQ(Layer(u"Length").size(), 10u);

    const mdlCommon::FigureRecord o = Record(outer[0]);
    EXPECT_EQ(o.Slots[0].sFormulaArea, u"((3+2)*1.1-(0.8*0.5))*2");
    EXPECT_NEAR(o.dFloorArea, 10.20, 1e-9);
    EXPECT_EQ(o.nRecNum, RoomNo);
    const mdlCommon::FigureRecord i = Record(inner[1]);
    EXPECT_EQ(i.Slots[0].sFormulaArea, u"((3+2)*(1.1-0.15)-(0.8*0.5))*2");
    EXPECT_NEAR(i.dFloorArea, 8.70, 1e-9);
    const mdlCommon::FigureRecord c = Record(coping[0]);
    EXPECT_EQ(c.Slots[0].sFormulaLength, u"(3+2)*2");
    EXPECT_NEAR(c.dFloorLength, 10.0, 1e-9);
    const mdlCommon::FigureRecord f = Record(facing[0]);
    EXPECT_EQ(f.Slots[0].sFormulaLength, u"5.00*2");
    const mdlCommon::FigureRecord p = Record(opening[0]);
    EXPECT_EQ(p.Slots[0].sOpeningLink, u"(0.8*0.5)");
    EXPECT_EQ(p.Slots[0].sFormulaArea, u"1");
    EXPECT_NEAR(p.dFloorArea, 1.0, 1e-9);

    // Every row its own detail number, in row order; each copy only its own row.
    const std::int16_t first = o.Slots[0].nDetailNum;
    EXPECT_GT(first, 0);
    EXPECT_EQ(i.Slots[0].nDetailNum, first + 1);
    EXPECT_EQ(c.Slots[0].nDetailNum, first + 2);
    EXPECT_EQ(f.Slots[0].nDetailNum, first + 3);
    EXPECT_EQ(p.Slots[0].nDetailNum, first + 4);
    EXPECT_EQ(o.Slots[1].nDetailNum, 0);

    // The input starts again; one Undo takes the whole placement back.
    EXPECT_EQ(H().Prompt(), u"範囲を指定する線を入力して下さい。   Enter：再設定　Esc：終了");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    H().Start(18);
    EXPECT_TRUE(Layer(u"Length").empty());
}

TEST_F(RailByLines, CorrectedLengthsAndLengthModeFaces) {
    BeginRail({{0, LengthFinish}, {2, AreaFinish}});
    H().Click(1500, 0);
    // The run is corrected to 2.5 m in the value form.
    ConfirmValues([](forms::FormDriver& d) {
        takeofftest::GridDriver(d.GetForm(), QStringLiteral("spPt(0)")).SetCell(2, 1, u"2.5");
    });
    H().Enter();
    const std::vector<std::int32_t> outer = WithCode(u"Length", 401);
    const std::vector<std::int32_t> coping = WithCode(u"Length", 420);
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(coping.size(), 1u);
    EXPECT_EQ(Record(outer[0]).Slots[0].sFormulaLength, u"2.5*2");
    EXPECT_NEAR(Record(outer[0]).dFloorLength, 5.0, 1e-9);
    // The coping's area takes the height unrounded.
    EXPECT_EQ(Record(coping[0]).Slots[0].sFormulaArea, u"2.5*1.1*2");
    EXPECT_NEAR(Record(coping[0]).dFloorArea, 5.5, 1e-9);
    H().Esc();
}

TEST_F(RailByLines, CancelAndTakingBackRecordNothing) {
    BeginRail({{0, AreaFinish}});
    const std::int32_t before = H().LiveElementCount();
    H().Click(1500, 0);
    H().Click(3000, 1000);
    CancelValues();
    H().Enter();
    EXPECT_EQ(H().LiveElementCount(), before);
    // The lines stay picked: F8 takes them back one by one, then the dialog comes again.
    H().FunctionKey(8);
    H().FunctionKey(8);
    CancelDialog();
    H().FunctionKey(8);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);
    EXPECT_EQ(mdlCmdManager::State().InputMode, 0);
}

TEST_F(RailByLines, LinesOfAnotherRoomAreNotPicked) {
    RoomOutline(5000, 0, 8000, 2000, RoomNo + 1);
    BeginRail({{0, AreaFinish}});
    H().Click(6500, 0);
    // Enter with nothing picked: back to the dialog, which ends the command on Cancel.
    CancelDialog();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Layer(u"Length").empty());
}

} // namespace
} // namespace compositetest
