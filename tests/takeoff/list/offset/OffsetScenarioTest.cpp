// The offset takeoff over a plan as an estimator meets it: a rectangle, an L shape, a room
// with an arc side, a half disc and a room with a hole, each made by the room command. The
// outlines are offset by one amount to either side and picked line by line with their own
// amounts, at 50, 100 and 200; a polyline's segments and one of two overlapping lines are
// picked. Every posting is taken back and given again, and the plan is saved and opened
// again. After every step the confirmation, the list, the stored values, the labels and the
// output file agree (the audit) with the values worked out by hand in the comments.
#include "OffsetRun.h"

#include "list/frmCmdOffset.h"

#include "framework/CommandId.h"

#include <QLineEdit>

#include <algorithm>
#include <map>

namespace offsetrun {
namespace {

// Where each room's list is opened (a point of its outline).
struct Place {
    double x = 0.0;
    double y = 0.0;
};
constexpr Place Rect{5000, 0};
constexpr Place LShape{24000, 0};
constexpr Place ArcSide{43000, 0};
constexpr Place HalfDisc{63000, 0};
constexpr Place Holed{5000, 20000};
constexpr Place Beside{23000, 20000};
constexpr Place Under{43000, 20000};
constexpr Place Rooms[] = {Rect, LShape, ArcSide, HalfDisc, Holed, Beside, Under};

// The totals of the measured rows of each part of a room, sorted.
using Totals = std::map<std::u16string, std::vector<std::u16string>>;

class OffsetScenario : public OffsetRun {
protected:
    void Run(CommandId id) {
        H().Start(static_cast<std::int16_t>(id));
        ASSERT_EQ(H().Depth(), 0);
    }
    void WholeView() { H().Velmora().SetViewArea(-5000, -5000, 75000, 35000); }

    Totals Read(Place p) {
        std::vector<std::pair<std::u16string, ListRow>> rows;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&rows](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                rows.emplace_back(
                    g.Cell(GatherCol::PartName, r),
                    ListRow{g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)});
            }
            f.Click(QStringLiteral("cmdClose"));
        });
        WholeView();
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(p.x, p.y);
        EXPECT_EQ(H().Depth(), 0);
        Totals totals;
        for (const auto& [part, row] : rows) {
            // A finish of the room's set that has not been measured shows no formula.
            if (!row.formula.empty()) {
                totals[part].push_back(row.total);
            }
        }
        for (auto& [part, list] : totals) {
            std::sort(list.begin(), list.end());
        }
        return totals;
    }

    // The audit and every room's list against what is expected.
    void Check(const std::string& step) {
        Audit(step);
        for (std::size_t i = 0; i < std::size(Rooms); ++i) {
            EXPECT_EQ(Read(Rooms[i]), expected[i]) << step << ", room " << i;
        }
    }

    // One posting: `begin` starts it and picks, `end` gives the last click or key, which
    // brings the confirmation; that must show the given values (empty: not looked at). The
    // rows it adds are `added` (part, total) in room `room`. Then Undo gives the plan before
    // it and Redo the plan after it, each checked.
    void Posting(const std::string& step, std::size_t room,
                 const std::vector<std::pair<std::u16string, std::u16string>>& added,
                 const std::u16string& length, const std::u16string& area,
                 const std::function<void()>& begin, const std::function<void()>& end) {
        SCOPED_TRACE(step);
        const std::vector<Totals> before = expected;
        begin();
        ASSERT_EQ(H().Depth(), 1);
        Confirm();
        ReadList();
        end();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_TRUE(confirmed);
        if (!length.empty()) {
            EXPECT_EQ(lengthValue, length) << std::string(QString::fromStdU16String(lengthFormula).toUtf8());
        }
        if (!area.empty()) {
            EXPECT_EQ(areaValue, area);
        }
        for (const auto& [part, total] : added) {
            auto& list = expected[room][part];
            list.push_back(total);
            std::sort(list.begin(), list.end());
            // The list shown again at the end of the run holds the new row.
            bool shown = false;
            for (const auto& [name, row] : listRows) {
                shown = shown || (name == part && row.total == total);
            }
            EXPECT_TRUE(shown) << "the list shown again lacks the new row";
        }
        const std::vector<Totals> after = expected;
        Check(step);
        Run(CommandId::Undo);
        expected = before;
        Check(step + ", undone");
        Run(CommandId::Redo);
        expected = after;
        Check(step + ", redone");
        WholeView();
    }

    std::vector<Totals> expected = std::vector<Totals>(std::size(Rooms));
};

TEST_F(OffsetScenario, EveryShapeByBothMethodsToBothSidesAgreesThroughUndoRedoAndAReopen) {
    // The rectangle, 10 x 8 m.
    Rectangle(0, 0, 10000, 8000);
    // The L: 8 x 8 m less its top right 4 x 4 m.
    PointRow({{20000, 0}, {28000, 0}, {28000, 4000}, {24000, 4000}, {24000, 8000}, {20000, 8000}});
    // 6 x 4 m with a half circle of radius 3 m on its top side.
    PointRow({{40000, 0}, {46000, 0}, {46000, 4000}, {43000, 7000, true}, {40000, 4000, true}});
    // The half disc of radius 3 m on its diameter.
    PointRow({{60000, 0}, {66000, 0}, {63000, 3000, true}, {60000, 0, true}});
    // 10 x 8 m with a 1 x 1 m hole.
    Rectangle(0, 20000, 10000, 28000,
              {{{4000, 23000}, {5000, 23000}, {5000, 24000}, {4000, 24000}}});
    // 6 x 4 m with a polyline at its right, and 6 x 4 m with a 4 m line over its top side,
    // both on the underlay layer.
    Rectangle(20000, 20000, 26000, 24000);
    ReadPolyline({{28000, 20000}, {28000, 28000}, {32000, 28000}});
    Rectangle(40000, 20000, 46000, 24000);
    ReadLine(41000, 24000, 45000, 24000);
    WholeView();
    Check("plan");

    // The rectangle's outline 100 inward: 9.80 + 7.80 + 9.80 + 7.80.
    Posting(
        "rectangle, outline 100 inward", 0, {{u"巾木", u"35.20"}}, u"35.20", u"",
        [this] { Start(Rect.x, Rect.y, {u"巾木"}, "optRoomAreaLine", u"100"); },
        [this] {
            ZoomTo(5000, 100);
            H().Click(5000, 100);
        });
    // The rectangle's outline 200 outward: 10.40 x 8.40.
    Posting(
        "rectangle, outline 200 outward", 0, {{u"床", u"87.36"}}, u"", u"87.36",
        [this] { Start(Rect.x, Rect.y, {u"床"}, "optRoomAreaLine", u"200"); },
        [this] {
            ZoomTo(5000, -200);
            H().Click(5000, -200);
        });
    // The L's outline 50 inward: 7.90 + 3.90 + 4.00 + 4.00 + 3.90 + 7.90 = 31.60 m; the area
    // 7.90 x 7.90 less the 4.00 x 4.00 notch, 46.41 m².
    Posting(
        "L, outline 50 inward", 1, {{u"巾木", u"31.60"}, {u"床", u"46.41"}}, u"31.60", u"46.41",
        [this] {
            Start(LShape.x, LShape.y, {u"巾木", u"床"}, "optRoomAreaLine", u"50");
        },
        [this] {
            ZoomTo(24000, 50);
            H().Click(24000, 50);
        });
    // The arc-side room's lines picked one by one, inward: the bottom at 100, the sides at
    // 200, the arc at 100. The arc keeps its centre (43000, 4000) at radius 2900 and meets the
    // sides x = 40200 and 45800 at y = 4000 + √(2900² - 2800²) = 4754.98: the bottom 5.60,
    // each side 4.65, the arc 2900 * (π - 2 atan(754.98 / 2800)) = 7.58, together 22.48.
    Posting(
        "arc side, lines picked inward", 2, {{u"巾木", u"22.48"}}, u"22.48", u"",
        [this] {
            Start(ArcSide.x, ArcSide.y, {u"巾木"}, "optReference");
            PickLine(43000, 0, u"100", 43000, 500);
            PickLine(46000, 2000, u"200", 45500, 2000);
            PickLine(43000, 7000, u"100", 43000, 6000);
            PickLine(40000, 2000, u"200", 40500, 2000);
        },
        [this] { H().Enter(); });
    // The half disc's outline 100 outward: the arc at radius 3100 meets y = -100 at
    // x = 63000 ± 3098.39; the line 6.20, the arc 3100 * (π + 2 asin(100 / 3100)) = 9.94,
    // together 16.14; the circle's segment below the chord 3100² / 2 (θ - sin θ) = 15.72 m².
    Posting(
        "half disc, outline 100 outward", 3, {{u"巾木", u"16.14"}, {u"床", u"15.72"}}, u"16.14",
        u"15.72",
        [this] {
            Start(HalfDisc.x, HalfDisc.y, {u"巾木", u"床"}, "optRoomAreaLine", u"100");
        },
        [this] {
            ZoomTo(63000, -100);
            H().Click(63000, -100);
        });
    // The holed room's outer outline 100 inward, as the rectangle's.
    Posting(
        "holed room, outline 100 inward", 4, {{u"巾木", u"35.20"}}, u"35.20", u"",
        [this] { Start(Holed.x, Holed.y, {u"巾木"}, "optRoomAreaLine", u"100", true); },
        [this] {
            ZoomTo(5000, 20100);
            H().Click(5000, 20100);
        });
    // The holed room's outline picked line by line 50 outward for the ceiling: 10.10 x 8.10.
    Posting(
        "holed room, outline lines 50 outward", 4, {{u"天井", u"81.81"}}, u"", u"81.81",
        [this] {
            Start(Holed.x, Holed.y, {u"天井"}, "optRoomAreaLine", u"", true);
            PickLine(5000, 20000, u"50", 5000, 19000);
            PickLine(10000, 24000, u"50", 11000, 24000);
            PickLine(5000, 28000, u"50", 5000, 29000);
            PickLine(0, 24000, u"50", -1000, 24000);
        },
        [this] { H().Enter(); });
    // Both segments of the polyline, 100 into its corner: x = 28100 up to y = 27900 and
    // y = 27900 on to x = 32000, 7.90 + 3.90 = 11.80.
    Posting(
        "polyline segments", 5, {{u"巾木", u"11.80"}}, u"11.80", u"",
        [this] {
            Start(Beside.x, Beside.y, {u"巾木"}, "optReference");
            PickLine(28000, 24000, u"100", 29000, 24000);
            PickLine(30000, 28000, u"100", 30000, 27000);
        },
        [this] { H().Enter(); });
    // The line over the top side: the click offers the room's side first; one click more
    // marks the 4 m line, Enter takes it, 100 inward: 4.00.
    Posting(
        "one of two overlapping lines", 6, {{u"巾木", u"4.00"}}, u"4.00", u"",
        [this] {
            Start(Under.x, Under.y, {u"巾木"}, "optReference");
            ZoomTo(43000, 24000);
            H().Click(43000, 24000);
            H().Click(43000, 24000);
            H().Enter();
            frmCmdOffset::Instance().txtOffset->setText(QStringLiteral("100"));
            H().Click(43000, 23900);
        },
        [this] { H().Enter(); });

    // Saved and opened again: everything as it was.
    Run(CommandId::FileSave);
    H().Dialogs().AnswerFileDialog({d.Program().DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    WholeView();
    Check("saved and opened again");
}

} // namespace
} // namespace offsetrun
