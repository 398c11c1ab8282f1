// Every composite kind of a plan on the 10 x 8 m room, by range and by reference lines, one
// after the other as an estimator measures them: handrail walls with an opening, balconies by
// rectangle and by point row, the roof floor with its parapet and coping, and an opening with
// its reveal. Each measurement is taken back, given again, saved and opened again; after every
// step the room's rows from the figures, the list and the output file, and its labels, are the
// values worked out by hand, and the takeoff audit finds nothing.
#include "ScenarioFixture.h"

#include "composite/CompositeCommands.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "list/frmCmdGatherViewEx.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QRadioButton>

#include <algorithm>
#include <filesystem>

namespace compositescenario {
namespace {

using Rows = std::vector<compositescenario::Row>;

// Rows added to the ones before.
Rows Plus(Rows rows, const Rows& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

class CompositeScenario : public ScenarioFixture {
protected:
    // Wall height 1100, slab 150, one place; outer face (壁, ㎡), coping (巾木, ｍ) and one
    // opening of 800 x 500 (器具, by count).
    void BeginRail(const char* method) {
        AnswerKind(3, {{0, {u"壁"}}, {2, {u"巾木"}}},
                   {{"txtSet(8)", u"1100"},
                    {"txtSet(9)", u"150"},
                    {"txtSet(10)", u"1"},
                    {"optArea(1)", u""},
                    {method, u""}},
                   {{u"800", u"500", u"1"}});
        Begin();
    }
    // Walls 100 thick, one place; floor (床) and soffit (天井) in ㎡.
    void BeginBalcony(const char* shape, const char* method) {
        AnswerKind(4, {{4, {u"床"}}, {5, {u"天井"}}},
                   {{"txtSet(12)", u"100"}, {"txtSet(13)", u"1"}, {shape, u""}, {method, u""}});
        Begin();
    }
    // The room, and on it a balcony by range over (2000,2000)-(5000,3500).
    void MakeRoomWithBalcony() {
        MakeRoom();
        BeginBalcony("optArea2(0)", "optRenge(2)");
        AnswerRect();
        H().Click(2000, 2000);
        H().Click(5000, 3500);
        End();
    }
    // Parapet height 1100; the chosen grids of roof floor (6), parapet (8) and coping (1).
    void BeginRoof(std::map<int, Finish> grids, const char* method) {
        AnswerKind(5, std::move(grids),
                   {{"txtHeight", u"1100"}, {"optInspect(0)", u""}, {method, u""}});
        Begin();
    }
    void End() {
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_F(CompositeScenario, EveryKindByRangeAndByReferenceOnTheRoom) {
    MakeRoom();
    Expect({}, "room made");

    // Handrail walls: by range along the lower and right sides (10 and 8 m), by reference on
    // the left side (8 m). The opening comes off the outer face; its own row is its count.
    const Rows rail1 = {{u"030", u"(10+8)*1.1-(0.8*0.5)", u"19.40"},
                        {u"020", u"10+8", u"18.00"},
                        {u"060", u"1", u"1"}};
    Step(
        "handrail by range",
        [this] {
            BeginRail("optRenge(0)");
            AnswerPoint();
            Points({{0, 0}, {10000, 0}, {10000, 8000}});
            End();
        },
        {}, rail1);
    const Rows rail2 = Plus(
        rail1,
        {{u"030", u"(8)*1.1-(0.8*0.5)", u"8.40"}, {u"020", u"8", u"8.00"}, {u"060", u"1", u"1"}});
    Step(
        "handrail by reference",
        [this] {
            BeginRail("optRef(0)");
            H().Click(0, 4000);
            AnswerPoint();
            H().Enter();
            End();
        },
        rail1, rail2);

    // Balconies of 3 x 1.5 m: the floor inside walls of 0.1, the soffit whole.
    const Rows balcony1 =
        Plus(rail2, {{u"010", u"(3-0.1*2)*(1.5-0.1)", u"3.92"}, {u"040", u"3*1.5", u"4.50"}});
    Step(
        "balcony rectangle by range",
        [this] {
            BeginBalcony("optArea2(0)", "optRenge(2)");
            AnswerRect();
            H().Click(2000, 2000);
            H().Click(5000, 3500);
            End();
        },
        rail2, balcony1);
    // As a point row every side is a handrail wall: 9 m of it.
    const Rows balcony2 =
        Plus(balcony1, {{u"010", u"4.5-(9*0.1)", u"3.60"}, {u"040", u"4.5", u"4.50"}});
    Step(
        "balcony point row by range",
        [this] {
            BeginBalcony("optArea2(1)", "optRenge(2)");
            AnswerPoint();
            Points({{6000, 2000}, {9000, 2000}, {9000, 3500}, {6000, 3500}});
            End();
        },
        balcony1, balcony2);
    // Three sides of the room picked: the rectangle of the room.
    const Rows balcony3 =
        Plus(balcony2, {{u"010", u"(10-0.1*2)*(8-0.1)", u"77.42"}, {u"040", u"10*8", u"80.00"}});
    Step(
        "balcony by reference",
        [this] {
            BeginBalcony("optArea2(0)", "optRef(2)");
            H().Click(5000, 0);
            H().Click(10000, 4000);
            H().Click(5000, 8000);
            AnswerRect();
            H().Enter();
            End();
        },
        balcony2, balcony3);

    // The roof floor over the room by rectangle; then, on its own, the parapet and coping
    // round all four sides.
    const Rows roof1 = Plus(balcony3, {{u"010", u"10*8", u"80.00"}});
    Step(
        "roof floor by range",
        [this] {
            BeginRoof({{6, {u"床"}}, {8, {u"壁"}}, {1, {u"巾木"}}}, "optRenge(1)");
            AnswerRect();
            H().Dialogs().AnswerMsgBox(forms::vbNo, u"続けてパラペット/笠木の計測に入りますか？");
            H().Click(0, 0);
            H().Click(10000, 8000);
            End();
        },
        balcony3, roof1);
    const Rows roof2 =
        Plus(roof1, {{u"030", u"(10+8+10+8)*1.1", u"39.60"}, {u"020", u"10+8+10+8", u"36.00"}});
    Step(
        "parapet and coping by range",
        [this] {
            BeginRoof({{8, {u"壁"}}, {1, {u"巾木"}}}, "optRenge(1)");
            AnswerPoint();
            Points({{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}});
            End();
        },
        roof1, roof2);
    // By reference: the roof floor from the room's four sides, its area as measured; then
    // the parapet and coping on the lower side.
    const Rows roofFloor = Plus(roof2, {{u"010", u"80", u"80.00"}});
    Step(
        "roof floor by reference",
        [this] {
            BeginRoof({{6, {u"床"}}}, "optRef(1)");
            H().Click(5000, 0);
            H().Click(10000, 4000);
            H().Click(5000, 8000);
            H().Click(0, 4000);
            AnswerPoint();
            H().Enter();
            End();
        },
        roof2, roofFloor);
    const Rows roof3 =
        Plus(roofFloor, {{u"030", u"(10)*1.1", u"11.00"}, {u"020", u"10", u"10.00"}});
    Step(
        "parapet and coping by reference",
        [this] {
            BeginRoof({{8, {u"壁"}}, {1, {u"巾木"}}}, "optRef(1)");
            H().Click(5000, 0);
            AnswerPoint();
            H().Enter();
            End();
        },
        roofFloor, roof3);
}

// On an elevation of the room the wall (10.00 x 2.40) is measured with its label; a column
// 0.6 wide over the wall's height and an opening of 0.9 x 2 with its reveal come off it.
TEST_F(CompositeScenario, ColumnAndOpeningOnTheElevationWall) {
    MakeRoom(true);
    MeasureElevationWall();
    const Rows wall = {{u"030", u"10.00*2.40", u"24.00"}};
    Expect(wall, "wall measured", {u"10.00*2.40=24.00"});

    const Rows column = {{u"030", u"10.00*2.40-0.6*2.4", u"22.56"},
                         {u"070", u"(0.6+0.15+0.15)*2.4", u"2.16"}};
    Step("column",
         [this] {
             AnswerKind(0, {{0, {u"柱型"}}},
                        {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
             Begin(5000, 0);
             AnswerRect();
             H().Click(7000, 0);
             H().Click(7600, 2400);
             End();
         },
         wall, column, {u"10.00*2.40=24.00"}, {u"10.00*2.40-0.6*2.4=22.56"});
    // The reveal 0.2 deep round both sides and the head and sill: (0.9*2+2*2) long.
    const Rows opening = {{u"030", u"10.00*2.40-0.6*2.4-0.9*2", u"20.76"},
                          {u"070", u"(0.6+0.15+0.15)*2.4", u"2.16"},
                          {u"040", u"0.2*(0.9*2+2*2)", u"1.16"}};
    Step("opening with its reveal",
         [this] {
             AnswerKind(2, {{7, {u"天井"}}},
                        {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
             Begin(5000, 0);
             AnswerRect();
             H().Click(2000, 0);
             H().Click(2900, 2000);
             End();
         },
         column, opening, {u"10.00*2.40-0.6*2.4=22.56"}, {u"10.00*2.40-0.6*2.4-0.9*2=20.76"});
}

// With the program's own hatch patterns the elevation wall is hatched with なし, whose lines lie
// far apart: a column and an opening inside it still find the wall they stand on, and one
// placed off the wall is refused with a message.
TEST_F(CompositeScenario, ColumnAndOpeningOnAWallHatchedWithTheShippedPatterns) {
    const std::filesystem::path patterns = f.ProgramFolderPath() / "HATCH.INI";
    std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "HATCH.INI",
                               patterns, std::filesystem::copy_options::overwrite_existing);
    // The wall item's hatch なし at 1:100: its lines 200 x 10 apart.
    Doc().SetHatchInfo(patterns.u16string(), u"なし", 0.0, 10.0);
    MakeRoom(true);
    MeasureElevationWall();
    const Rows wall = {{u"030", u"10.00*2.40", u"24.00"}};
    Expect(wall, "wall measured", {u"10.00*2.40=24.00"});

    // A shape off the wall is refused with the message: the column before its size is asked,
    // the opening after.
    const auto column = [this](double x, double y, const char16_t* refused) {
        AnswerKind(0, {{0, {u"柱型"}}},
                   {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
        Begin(5000, 0);
        if (refused != nullptr) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(refused));
        } else {
            AnswerRect();
        }
        H().Click(x, y);
        H().Click(x + 600, y + 2400);
        End();
    };
    const auto opening = [this](double x, double y, const char16_t* refused) {
        AnswerKind(2, {{7, {u"天井"}}},
                   {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
        Begin(5000, 0);
        AnswerRect();
        if (refused != nullptr) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(refused));
        }
        H().Click(x, y);
        H().Click(x + 900, y + 2000);
        End();
    };
    column(7000, 5000, u"壁の上に図形を配置して下さい。");
    opening(2000, 5000, u"壁の上に開口を配置して下さい。");
    ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
    Expect(wall, "off the wall", {u"10.00*2.40=24.00"});

    column(7000, 0, nullptr);
    Expect({{u"030", u"10.00*2.40-0.6*2.4", u"22.56"},
            {u"070", u"(0.6+0.15+0.15)*2.4", u"2.16"}},
           "column", {u"10.00*2.40-0.6*2.4=22.56"});
    opening(2000, 0, nullptr);
    Expect({{u"030", u"10.00*2.40-0.6*2.4-0.9*2", u"20.76"},
            {u"070", u"(0.6+0.15+0.15)*2.4", u"2.16"},
            {u"040", u"0.2*(0.9*2+2*2)", u"1.16"}},
           "opening", {u"10.00*2.40-0.6*2.4-0.9*2=20.76"});
}

// The soffit is the balcony's second row, carried in slot 1 of its figures: its formula is
// placed from the list like any row's, with its own formula and value.
TEST_F(CompositeScenario, TheSoffitRowsFormulaIsPlacedFromTheList) {
    MakeRoom();
    takeofftest::ExpectAuditClean(f, "room made");
    BeginBalcony("optArea2(0)", "optRenge(2)");
    AnswerRect();
    H().Click(2000, 2000);
    H().Click(5000, 3500);
    End();
    takeofftest::ExpectAuditClean(f, "balcony");

    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
        takeofftest::GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::PartCode, r) == u"040") {
                g.Tick(r);
                break;
            }
        }
        d.Click("cmdFormula");
    });
    Run(static_cast<std::int16_t>(CommandId::GatherViewEx));
    H().Click(0, 4000);
    ASSERT_EQ(H().Depth(), 1);
    H().Click(3000, 5000);
    H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                             [](forms::FormDriver& d) { d.Click("cmdClose"); });
    H().Click(5000, 6000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"天井\r\n3*1.5=4.50"}));
    takeofftest::ExpectAuditClean(f, "soffit formula placed");
}

// A range measured from the list on the balcony's floor row (slot 0 of the balcony's figures)
// is one more term of that row: the balcony's formula is extended and the range gets a figure
// of its own on the row, while the soffit row keeps its formula.
TEST_F(CompositeScenario, ARangeFromTheListExtendsTheBalconysFloorRow) {
    MakeRoomWithBalcony();
    const Rows balcony = {{u"010", u"(3-0.1*2)*(1.5-0.1)", u"3.92"}, {u"040", u"3*1.5", u"4.50"}};
    Expect(balcony, "balcony");

    Step(
        "range on the balcony's floor row",
        [this] {
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
                takeofftest::GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                for (int r = 1; r <= g.RowCount(); ++r) {
                    if (g.Cell(GatherCol::PartCode, r) == u"010") {
                        g.Tick(r);
                        break;
                    }
                }
                d.SetChecked("optRange", true);
                d.Click("cmdGather");
            });
            Run(static_cast<std::int16_t>(CommandId::GatherViewEx));
            H().Click(0, 4000);
            ASSERT_EQ(H().Depth(), 1);
            // The list's own input window: a rectangle.
            for (forms::Form* form : forms::LoadedForms()) {
                if (form->objectName() == QStringLiteral("frmCmdRoomDataSet") &&
                    form->isVisible()) {
                    static_cast<frmCmdRoomDataSet*>(form)->optKukei->click();
                }
            }
            H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                                     [](forms::FormDriver& d) { d.Click("cmdClose"); });
            H().Click(6000, 4000);
            H().Click(8000, 7000);
        },
        balcony,
        {{u"010", u"(3-0.1*2)*(1.5-0.1)+2.00*3.00", u"9.92"}, {u"040", u"3*1.5", u"4.50"}});
}

// The audit holds a balcony's hatch against the polyline drawn with it: the polyline put 0.5 m
// to the right behind the commands' back, the hatch is off its figure's outline.
TEST_F(CompositeScenario, TheAuditHoldsABalconysHatchAgainstItsPolyline) {
    MakeRoomWithBalcony();
    takeofftest::ExpectAuditClean(f, "balcony");

    std::int32_t polyline = 0;
    for (const std::int32_t e : Doc().DrawElements()) {
        if (Doc().ElementType(e) == 5 &&
            Doc().GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position) == room.RecordNo) {
            polyline = e;
        }
    }
    ASSERT_NE(polyline, 0);
    std::vector<double> xs, ys;
    ASSERT_TRUE(H().Velmora().GetPolyData(polyline, xs, ys));
    for (double& x : xs) {
        x += 500.0;
    }
    f.LeaveOutOfAuditSweep("the balcony's polyline moved behind the commands' back");
    const std::int32_t moved = Doc().AddPoly(xs, ys);
    ASSERT_GT(moved, 0);
    std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = 0;
    double factor = 0.0;
    ASSERT_TRUE(Doc().GetElementAttr2(polyline, color, lineType, lineWidth, factor, layer));
    Doc().SetElementAttr2(moved, color, lineType, lineWidth, factor, layer);
    Doc().WriteElementArea(moved, Doc().ReadElementArea(polyline));
    const std::int32_t gone[] = {polyline};
    Doc().Delete(gone);
    const std::vector<takeofftest::AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [](const takeofftest::AuditFinding& x) { return x.Rule == 6; }))
        << takeofftest::DescribeFindings(findings);
}

// A depth line on the elevation wall adds its side face to the wall's formula in the output
// file only: the wall's figure, list row and label keep 10.00*2.40 = 24.00, and the file's
// line gives 24 + 3.00 x 0.15. Deleting the line takes the term out of the file again.
TEST_F(CompositeScenario, ADepthLineOnTheElevationWallEntersTheFileOnly) {
    RegisterCompositeCommands();
    MakeRoom(true);
    MeasureElevationWall();
    const Rows wall = {{u"030", u"10.00*2.40", u"24.00"}};
    Expect(wall, "wall measured", {u"10.00*2.40=24.00"});

    Run(static_cast<std::int16_t>(CommandId::AddDepth));
    ASSERT_EQ(H().Depth(), 1);
    frmCmdRoomDataSet::Instance().optTenRetsu->click();
    H().Click(5000, 1000);
    H().Click(1000, 1000);
    H().Click(4000, 1000);
    H().Dialogs().AnswerForm("frmCmdAddDepth", [](forms::FormDriver& d) {
        d.SetText(QStringLiteral("txtDepth"), u"150");
        d.Click(QStringLiteral("cmdOK"));
    });
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(FigureRows(), wall);
    EXPECT_EQ(ListRows(), wall);
    EXPECT_EQ(Labels(), (std::vector<std::u16string>{u"10.00*2.40=24.00"}));
    EXPECT_EQ(FileRows(), (Rows{{u"030", u"10.00*2.40+(3.00*0.15)", u"24.45"}}));
    takeofftest::ExpectAuditClean(f, "depth line added");

    H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
    Run(static_cast<std::int16_t>(CommandId::DelDepth));
    H().Click(2000, 1000);
    ASSERT_EQ(H().Depth(), 0);
    Expect(wall, "depth line deleted", {u"10.00*2.40=24.00"});
}

// With 4 decimals for area and length values and 2 for the numbers of length formulas, a
// roof floor and a parapet by area store their formulas' values as the list rounds them (4
// decimals), not rounded again to 2.
TEST_F(CompositeScenario, RoofQuantitiesAreTheirFormulasAsTheListRoundsThem) {
    MakeRoom();
    UserAreaBytes settings = Doc().ReadDrawingArea();
    settings.SetInt(26, 4);
    settings.SetInt(30, 4);
    settings.SetInt(32, 2);
    Doc().WriteDrawingArea(settings);
    takeofftest::ExpectAuditClean(f, "decimals set");

    BeginRoof({{6, {u"床"}}}, "optRenge(1)");
    AnswerRect();
    H().Click(0, 0);
    H().Click(3333, 3333);
    End();
    const Rows floor = {{u"010", u"3.33*3.33", u"11.09"}};
    EXPECT_EQ(FigureRows(), floor);
    takeofftest::ExpectAuditClean(f, "roof floor");

    BeginRoof({{8, {u"壁"}}}, "optRenge(1)");
    AnswerPoint();
    Points({{0, 0}, {3333, 0}});
    End();
    Rows both = Plus(floor, {{u"030", u"(3.33)*1.1", u"3.66"}});
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FigureRows(), both);
    takeofftest::ExpectAuditClean(f, "parapet");
}

} // namespace
} // namespace compositescenario
