// A plan wall measured, labelled and deducted through the commands, as an estimator does it:
// the room entered, its wall measured by reference lines with a formula label, a door and a
// window placed on it, the composite measurement tried for a column, the door deleted, an
// opening marked from the takeoff list and its row deleted again, a range posted to the wall
// row from the list, each step taken back and given again. After every step the row's stored
// formula and quantity, its label on the plan, the list, the takeoff output file read on its
// own and the row's hatch agree with the value worked out by hand. A wall whose finish carries
// a height is measured from the list as lengths times that height, a later range as well.
#include "WallScenario.h"

#include "core/mdlMasterIO.h"

#include <QRadioButton>

namespace {

using namespace wallscenario;

takeofftest::TakeoffFixture::Options WithWindow() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t900\t2000\t1\t0\t0\t0\t0\t");
    return o;
}

// The wall is lines on a plan; only a range posted to its row is hatched.
class PlanWallScenario : public WallScenario {
protected:
    // The fittings' openings by hand: the door 0.90 x 2.00 reaching the floor, so less the
    // skirting of 0.10, and the window 0.90 x 2.00.
    PlanWallScenario()
        : WallScenario(WithWindow(), {{u"WD1", 0.90 * (2.00 - 0.10)}, {u"AW1", 0.90 * 2.00}}) {
        room = f.Plan().Rectangle(0, 0, 10000, 8000);
    }

    // The wall row is the room's row of part 030.
    bool IsWallRow(GridDriver& g, int r) override {
        return g.Cell(GatherCol::PartCode, r) == u"030";
    }
    std::int16_t WallDetail() override {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                return a.GetInt(T::nDetailNum.Position);
            }
        }
        return 0;
    }
    bool OfWallRow(std::int32_t e, std::int16_t detail) override {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail;
    }

    // The storey 2500 and skirting 100 give the wall its height of 2.40; labels are wanted.
    void Prepare() {
        std::vector<std::int32_t> roomElements = room.Outline;
        roomElements.push_back(room.NameElement);
        for (const std::int32_t e : roomElements) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            WriteDouble(area, R::dCeilingHeight, 2500.0);
            WriteDouble(area, R::dWoodHeight, 100.0);
            Doc().WriteElementArea(e, area);
        }
        WantLabels();
    }
    // The wall by its four lines, less the skirting, with its label.
    void MeasureWall() {
        Run(CommandId::GatherMsr);
        ChooseWall({"optReference", "optMinus"});
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(10000, 4000);
        H().Click(5000, 8000);
        H().Click(0, 4000);
        H().Press(13);
        H().Click(4000, 3000);
        H().Click(6000, 4000);
        ASSERT_EQ(H().Depth(), 0);
    }
    void Place(const std::u16string& mark, double x) {
        ChooseFitting(mark);
        Run(CommandId::AddFits);
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(x, -1500);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The composite measurement on the plan: its dialog offers no column or beam there (they
    // are shapes on elevations), so the estimator can only cancel.
    void TryColumn() {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            for (const int kind : {0, 1}) {
                auto* option =
                    d.GetForm().findChild<QRadioButton*>(forms::IndexedName("optMenu", kind));
                ASSERT_NE(option, nullptr);
                EXPECT_FALSE(option->isEnabled());
            }
            d.Click(forms::IndexedName("cmdRet", 1));
        });
        Run(CommandId::SynchroInspect);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }
    // An opening of its own row marked on the wall by its width along the wall and its
    // height; on a plan the wall's opening is always a point row times a height.
    void MarkOpening(double y1, double y2, const std::u16string& height) {
        StartOpening(height);
        ASSERT_EQ(H().Depth(), 1);
        H().Click(10000, y1);
        H().Click(10000, (y1 + y2) / 2);
        H().Click(10000, y2);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_F(PlanWallScenario, TheLabelFollowsEveryDeductionAndItsUndo) {
    ASSERT_NE(room.RecordNo, 0);
    Prepare();
    MeasureWall();
    // The four sides by the wall height of 2.50 - 0.10.
    const std::u16string wall = u"(10.00+8.00+10.00+8.00)*2.40";
    const WallState measured{wall, 36.00 * 2.40, 0.0};
    Expect(measured, "measured");

    // A fitting takes its opening's area off the wall, measured in m2 though picked by length.
    const WallState door{wall + u"-WD1", 86.40 - 1.71, 0.0};
    Step("door", [this] { Place(u"WD1", 5000); }, measured, door);
    const WallState window{wall + u"-WD1-AW1", 86.40 - 1.71 - 1.80, 0.0};
    Step("window", [this] { Place(u"AW1", 2000); }, door, window);
    // No column can be placed on a plan: the wall stays as it was.
    TryColumn();
    Expect(window, "column refused");
    const WallState noDoor{wall + u"-AW1", 86.40 - 1.80, 0.0};
    Step("door deleted", [this] { DeleteFitting(5000, 0); }, window, noDoor);

    // An opening of its own row, 1.00 along the right wall and 2.00 high: its term comes off
    // the wall; deleting its row gives it back.
    const WallState opening{wall + u"-AW1-(1.00*2.00)", 86.40 - 1.80 - 2.00, 0.0};
    Step("opening", [this] { MarkOpening(2000, 3000, u"2000"); }, noDoor, opening);
    Step("opening row deleted", [this] { DeleteRowOf(u"1.00*2.00"); }, opening, noDoor);

    // A range of 1.00 x 3.00 posted to the wall row. The row's item has no height, so the
    // list measures it as the area it is kept in: the range's area is added to the wall's,
    // and it is hatched as the row's only hatch.
    const WallState posted{wall + u"-AW1+1.00*3.00", 86.40 - 1.80 + 3.00, 3.00};
    Step("posted from the list",
         [this] { PostToWall(Range::Rectangle, 500, 1000, 1500, 4000); }, noDoor, posted);
}

TEST_F(PlanWallScenario, ARangePostedAgainToAWallOfAGivenHeightIsTimesThatHeight) {
    ASSERT_NE(room.RecordNo, 0);
    Prepare();
    labelled = false;
    // The finish table gives the room's wall its height of 2.40: the list measures the row as
    // lengths times that height.
    MasterRecord items;
    mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items);
    items.nCount = 1;
    items.Item[0].sPartsCode = u"030";
    items.Item[0].sFinishCode = u"001";
    items.Item[0].nLayerSet = 1;
    items.Item[0].dHeight = 2.40;
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(Doc(), room.RecordNo, items));

    // The bottom wall first, then 3.00 of the left wall posted to the same row: both lengths
    // times the height, never a bare length added to the area.
    PostToWall(Range::Line, 0, 0, 10000, 0);
    const WallState first{u"10.00*2.40", 10.00 * 2.40, 0.0};
    Expect(first, "first range");
    const WallState second{u"10.00*2.40+3.00*2.40", (10.00 + 3.00) * 2.40, 0.0};
    Step("second range", [this] { PostToWall(Range::Line, 0, 1000, 0, 4000); }, first, second);
}

} // namespace
