// The balcony by reference lines: a rectangle when three sides of a rectangular room are
// picked, a polygon otherwise; one hatch and the outline copies carry both member rows.
#include "RefFixture.h"

#include "composite/SynchroRefSupport.h"
#include "document/DrawingSettingsArea.h"

#include "platform/forms/MsgBoxStyle.h"

namespace compositetest {
namespace {

class BalconyByLines : public RefFixture {
protected:
    // The room 3000 x 1500, entered by rectangle (the command numbers its sides, so that three
    // picked sides are known as a rectangle's) or as a point row (its sides unnumbered).
    void Room(bool rectangle) {
        if (rectangle) {
            RoomOutline(0, 0, 3000, 1500);
            return;
        }
        ASSERT_EQ(m_fixture->Plan().PointRow({{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}}).RecordNo,
                  RoomNo);
    }
    // Floor and soffit in ㎡, wall thickness 150.
    void BeginBalcony(const std::u16string& places, bool rectangle) {
        std::vector<std::pair<std::string, std::u16string>> boxes = {{"txtSet(12)", u"150"},
                                                                     {"txtSet(13)", places}};
        boxes.push_back({rectangle ? "optArea2(0)" : "optArea2(1)", u""});
        boxes.push_back({"optRef(2)", u""});
        AnswerKind(4, {{4, AreaFinish}, {5, AreaFinish}}, boxes);
        Begin(1500, 0);
    }
    void PickThreeSides() {
        H().Click(1500, 0);
        H().Click(3000, 750);
        H().Click(1500, 1500);
    }
};

TEST_F(BalconyByLines, ThreeSidesOfARectangularRoomMeasureTheRectangle) {
    Room(true);
    BeginBalcony(u"2", false);
    const std::size_t before = OffArea();
    PickThreeSides();
    AnswerRect();
    H().Enter();

    // The hatch and four outline copies; the temporary closing line is gone.
    const std::vector<std::int32_t> made = WithCode(u"Area", 500);
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(OffArea(), before);
    for (const std::int32_t e : made) {
        const mdlCommon::FigureRecord r = Record(e);
        EXPECT_EQ(r.nRecNum, RoomNo);
        EXPECT_EQ(r.Slots[0].sFormulaArea, u"((3-0.15*2)*(1.5-0.15))*2");
        // The formula's value, 3.645*2, rounded once; a rounded place (3.65) doubled would be 7.30.
        EXPECT_NEAR(r.Slots[0].dArea, 7.29, 1e-9);
        EXPECT_EQ(r.Slots[1].sFormulaArea, u"3*1.5*2");
        EXPECT_NEAR(r.Slots[1].dArea, 9.0, 1e-9);
        EXPECT_EQ(r.Slots[1].nSynchroMemberCode, 510);
        EXPECT_EQ(r.Slots[1].nDetailNum, r.Slots[0].nDetailNum + 1);
    }
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(BalconyByLines, APolygonTakesOffTheTickedHandrailsWithTheAreaDecimals) {
    // Perimeters with three decimals must not leak into the areas.
    UserAreaBytes three;
    three.SetInt(0, 3);
    ASSERT_TRUE(Doc().WriteDrawingBytes(synchroref::LengthDecimals, three.Bytes()));
    Room(false);
    BeginBalcony(u"1", false);
    PickThreeSides();
    H().Click(0, 750);
    // The area corrected; the first side (3 m) carries no handrail wall.
    ConfirmValues([](forms::FormDriver& d) {
        takeofftest::GridDriver(d.GetForm(), QStringLiteral("spPt(1)")).SetCell(2, 1, u"4.5678");
        takeofftest::GridDriver(d.GetForm(), QStringLiteral("spPt(2)")).Tick(1, false, 3);
    });
    H().Enter();
    const std::vector<std::int32_t> made = WithCode(u"Area", 500);
    ASSERT_EQ(made.size(), 5u);
    const mdlCommon::FigureRecord r = Record(made[0]);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"4.57-(6*0.15)");
    EXPECT_NEAR(r.Slots[0].dArea, 3.67, 1e-9);
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"4.57");
    EXPECT_NEAR(r.Slots[1].dArea, 4.57, 1e-9);
    H().Esc();
}

TEST_F(BalconyByLines, CancelRecordsNothing) {
    Room(true);
    BeginBalcony(u"1", true);
    const std::int32_t before = H().LiveElementCount();
    PickThreeSides();
    H().Dialogs().AnswerForm("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(1)"); });
    H().Enter();
    EXPECT_EQ(H().LiveElementCount(), before);
    EXPECT_TRUE(WithCode(u"Area", 500).empty());
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);
}

TEST_F(BalconyByLines, RefusalsSayWhy) {
    Room(false);
    BeginBalcony(u"1", false);
    const std::int32_t before = H().LiveElementCount();
    // A line alone bounds nothing.
    H().Click(1500, 0);
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(synchroref::NoOutline));
    H().Enter();
    EXPECT_EQ(H().LiveElementCount(), before);
    // The opposite side meets neither end of the chain and is not picked.
    H().Click(1500, 1500);
    H().FunctionKey(8);
    // With nothing picked, Enter brings the dialog back as it was.
    CancelDialog();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);
}

} // namespace
} // namespace compositetest

namespace compositetest {
namespace {

TEST_F(BalconyByLines, AnOutlineWithoutAreaLeavesNothingBehind) {
    // Two room lines in one straight run: their closing line runs along them and bounds no
    // area, so no hatch can be made. No room command makes such an outline.
    m_fixture->LeaveOutOfAuditSweep("room lines of no outline, drawn by hand");
    Room(false);
    ASSERT_TRUE(Doc().SetLayerNameInfo(u"Room", true, true, false));
    for (const double x : {0.0, 1500.0}) {
        const std::int32_t run = H().Control().AddLine(x, -1000, x + 1500, -1000);
        UserAreaBytes a;
        WriteInt(a, RoomRecordLayout::nRecNum, RoomNo);
        ASSERT_TRUE(Doc().WriteElementArea(run, a));
    }
    BeginBalcony(u"1", false);
    const std::size_t before = OffArea();
    H().Click(700, -1000);
    H().Click(2200, -1000);
    ConfirmValues();
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(synchroref::NoHatch));
    H().Enter();
    // The temporary closing line is gone again, and no figure without records stays.
    EXPECT_EQ(OffArea(), before);
    EXPECT_TRUE(Layer(u"Area").empty());
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
} // namespace compositetest
