// A column or beam deducts an area: on a wall figure that also carries a skirting row in m,
// the skirting keeps its length formula and quantity, when the shape is placed and when a
// copy of it lands on another wall.
#include "CompositeFixture.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"

namespace compositetest {
namespace {

constexpr auto Synchro = static_cast<std::int16_t>(CommandId::SynchroInspect);

class ShapeOnWallWithSkirting : public CompositeFixture {
protected:
    void SetUp() override {
        SetDrawingMode(1);
        RoomOutline(0, 0, 10000, 2400);
        wall = WithSkirting(MeasureWall(5000, 0, 0, 0, 10000, 2400), 2, u"10.00", 10.0);
    }
    // Gives the wall figure a second row: the skirting (020, m) in slot 1. No command measures
    // a skirting into a wall's figure on an elevation (the list's range takes a skirting
    // along lines of its own), so this row alone is written by hand, its formula's value
    // stored beside it.
    std::int32_t WithSkirting(std::int32_t figure, std::int16_t detail,
                              const std::u16string& formula, double length) {
        mdlCommon::FigureRecord r = Record(figure);
        TakeoffSlot& s = r.Slots[1];
        s.nDetailNum = detail;
        s.sPartsCode = u"020";
        s.sFinishCode = u"001";
        s.sFormulaLength = formula;
        s.dLength = length;
        EXPECT_TRUE(mdlCommon::WriteFigureRecord(Doc(), figure, r));
        return figure;
    }
    void PlaceColumn(double x) {
        AnswerDialog(0, u"柱型",
                     {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
        H().Start(Synchro);
        H().Click(5000, 0);
        AnswerRect();
        H().Click(x, 0);
        H().Click(x + 600, 2400);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    void ExpectSkirtingKept(std::int32_t figure, const std::u16string& formula, double length) {
        const TakeoffSlot& s = Record(figure).Slots[1];
        EXPECT_EQ(s.sFormulaArea, u"");
        EXPECT_EQ(s.dArea, 0.0);
        EXPECT_EQ(s.sFormulaLength, formula);
        EXPECT_NEAR(s.dLength, length, 1e-9);
    }
    std::int32_t wall = 0;
};

TEST_F(ShapeOnWallWithSkirting, TheColumnDeductsTheWallRowOnly) {
    PlaceColumn(2000);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 22.56, 1e-9);
    ExpectSkirtingKept(wall, u"10.00", 10.0);
}

TEST_F(ShapeOnWallWithSkirting, ACopyOnAnotherWallDeductsItsWallRowOnly) {
    RoomOutline(20000, 0, 26000, 2400, OtherRoomNo);
    const std::int32_t other =
        WithSkirting(MeasureWall(23000, 0, 20000, 0, 26000, 2400), 2, u"6.00", 6.0);
    PlaceColumn(2000);
    H().Start(static_cast<std::int16_t>(CommandId::CopySync));
    H().Click(2300, 1200);
    H().Click(2000, 0);
    H().Click(21000, 0);
    H().Esc();
    EXPECT_EQ(Record(other).Slots[0].sFormulaArea, u"6.00*2.40-0.6*2.4");
    EXPECT_NEAR(Record(other).Slots[0].dArea, 12.96, 1e-9);
    ExpectSkirtingKept(other, u"6.00", 6.0);
}

} // namespace
} // namespace compositetest
