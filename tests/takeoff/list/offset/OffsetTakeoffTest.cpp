// The offset takeoff of the takeoff list: the offset of point rows (lines and arcs moved by
// their own distance to their own side, neighbours joined, closed rows closed again), the
// drawing of offset lines, and the mode end to end through the command harness.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListOffsetLine.h"
#include "list/ListOffsetMode.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/frmCmdOffset.h"

#include "core/mdlCalc.h"
#include "core/mdlMasterIO.h"
#include "figures/mdlCommonLookups.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"
#include "harness/TakeoffAudit.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"

#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "model/CDrawDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;
using OffsetLine::Failure;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

OffsetRow Row(std::vector<std::pair<double, double>> points, std::vector<bool> arcs = {}) {
    OffsetRow row;
    row.nPNum = static_cast<std::int16_t>(points.size());
    for (const auto& [x, y] : points) {
        row.dX.push_back(x);
        row.dY.push_back(y);
    }
    arcs.resize(points.size(), false);
    row.bArc = arcs;
    return row;
}

std::vector<std::pair<double, double>> Points(const OffsetRow& row) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < row.nPNum; ++i) {
        // Rounded to 1e-6 so that the table compares exact numbers.
        points.emplace_back(std::round(row.dX[i] * 1e6) / 1e6, std::round(row.dY[i] * 1e6) / 1e6);
    }
    return points;
}

// ---- The offset of a point row ----

struct OffsetCase {
    const char* name;
    OffsetRow row;
    std::vector<std::pair<double, double>> sides;
    std::vector<double> distances;
    Failure expected;
    std::vector<std::pair<double, double>> result; // the input row again on failure
};

TEST(OffsetRowTest, LinesAndArcsMoveToTheirSideAndJoin) {
    ListDrawing d;
    VelmoraAccess& vm = d.Harness().Velmora();
    const OffsetRow square = Row({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    const OffsetRow uRoom = Row({{7800, 0}, {7800, 4300}, {0, 4300}, {0, 0}, {1600, 0},
                                 {1600, 3000}, {5500, 3000}, {5500, 0}, {7800, 0}});
    const std::vector<std::pair<double, double>> uSides = {
        {7000, 2000}, {4000, 4000}, {800, 2000}, {800, 500},
        {800, 1500},  {3000, 3500}, {6000, 1500}, {6500, 500}};
    const std::vector<OffsetCase> cases = {
        {"side above", Row({{0, 0}, {100, 0}}), {{50, 10}}, {5}, Failure::None,
         {{0, 5}, {100, 5}}},
        {"side below", Row({{0, 0}, {100, 0}}), {{50, -10}}, {5}, Failure::None,
         {{0, -5}, {100, -5}}},
        {"side on the line goes right", Row({{0, 0}, {100, 0}}), {{50, 0}}, {5}, Failure::None,
         {{0, -5}, {100, -5}}},
        {"negative distance goes to the other side", Row({{0, 0}, {100, 0}}), {{50, 10}}, {-5},
         Failure::None, {{0, -5}, {100, -5}}},
        {"inner corner", Row({{0, 0}, {100, 0}, {100, 100}}), {{50, 50}, {50, 50}}, {10, 10},
         Failure::None, {{0, 10}, {90, 10}, {90, 100}}},
        {"lines that no longer reach meet on their extensions", Row({{0, 0}, {100, 0}, {100, 100}}),
         {{50, -50}, {150, 50}}, {10, 10}, Failure::None, {{0, -10}, {110, -10}, {110, 100}}},
        {"closed square shrinks", square, {{50, 50}, {50, 50}, {50, 50}, {50, 50}},
         {10, 10, 10, 10}, Failure::None, {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}},
        {"ends 0.1 apart stay open", Row({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0.1}}),
         {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, {10, 10, 10, 10}, Failure::None,
         {{0, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 0.1}}},
        {"collinear neighbours with one distance touch", Row({{0, 0}, {50, 0}, {100, 0}}),
         {{10, 10}, {60, 10}}, {5, 5}, Failure::None, {{0, 5}, {50, 5}, {100, 5}}},
        {"collinear neighbours with two distances never meet", Row({{0, 0}, {50, 0}, {100, 0}}),
         {{10, 10}, {60, 10}}, {5, 8}, Failure::NoJoin, {{0, 0}, {50, 0}, {100, 0}}},
        {"arc shrinks toward a side point inside", Row({{-10, 0}, {0, 10}, {10, 0}}, {false, true}),
         {{0, 0}}, {2}, Failure::None, {{-8, 0}, {0, 8}, {8, 0}}},
        {"arc grows toward a side point outside", Row({{-10, 0}, {0, 10}, {10, 0}}, {false, true}),
         {{0, 20}}, {2}, Failure::None, {{-12, 0}, {0, 12}, {12, 0}}},
        // Refused instead of drawn through its centre or with an infinite radius.
        {"arc whose radius would turn negative", Row({{-10, 0}, {0, 10}, {10, 0}}, {false, true}),
         {{0, 0}}, {15}, Failure::BadArc, {{-10, 0}, {0, 10}, {10, 0}}},
        {"arc shrunk to nothing", Row({{-10, 0}, {0, 10}, {10, 0}}, {false, true}), {{0, 0}}, {10},
         Failure::BadArc, {{-10, 0}, {0, 10}, {10, 0}}},
        {"arc on one line", Row({{0, 0}, {5, 0}, {10, 0}}, {false, true}), {{5, 5}}, {2},
         Failure::BadArc, {{0, 0}, {5, 0}, {10, 0}}},
        // The side x = 40 reaches the arc's circle r = 50 at (40, ±30), both 31.62 from the
        // arc's start (50, 0): the point on the arc is the joint.
        {"a side meets an arc level with its centre on the arc",
         Row({{60, -100}, {60, 0}, {0, 60}, {-60, 0}}, {false, false, true, false}),
         {{0, -50}, {0, 0}}, {20, 10}, Failure::None, {{40, -100}, {40, 30}, {0, 50}, {-50, 0}}},
        // A half disc grown by 1: the ends meet where the line y = -1 reaches the circle
        // r = 11, not at the joint the two have already made.
        {"closed line and arc", Row({{-10, 0}, {10, 0}, {0, 10}, {-10, 0}}, {false, false, true}),
         {{0, -5}, {0, 20}}, {1, 1}, Failure::None,
         {{-10.954451, -1}, {10.954451, -1}, {0, 11}, {-10.954451, -1}}},
        // The room turned inside out: 60 inward on a 100 wide square.
        {"lines offset past each other", square, {{50, 50}, {50, 50}, {50, 50}, {50, 50}},
         {60, 60, 60, 60}, Failure::Inverted, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        // A room shaped as a U upside down, its left leg 1600 wide, the strip over the opening
        // 1300 high: 500 inward it keeps its shape.
        {"U shaped room shrinks", uRoom, uSides, std::vector<double>(8, 500), Failure::None,
         {{7300, 500}, {7300, 3800}, {500, 3800}, {500, 500}, {1100, 500}, {1100, 3500},
          {6000, 3500}, {6000, 500}, {7300, 500}}},
        // 800 inward the left leg closes up exactly and the strip over the opening turns
        // round as a whole, though each of its lines keeps its way: the row ran over itself
        // and crossed its own right leg's side (a notched room offset from the list).
        {"U shaped room whose strip the offset turns round", uRoom, uSides,
         std::vector<double>(8, 800), Failure::Crossed,
         {{7800, 0}, {7800, 4300}, {0, 4300}, {0, 0}, {1600, 0}, {1600, 3000}, {5500, 3000},
          {5500, 0}, {7800, 0}}},
        // A thin strip folded back: the short side shrinks to nothing and its point goes.
        {"vanished segment drops its point", Row({{0, 0}, {100, 0}, {100, 10}, {0, 10}}),
         {{50, 5}, {50, 5}, {50, 5}}, {5, 5, 5}, Failure::None, {{0, 5}, {95, 5}, {0, 5}}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        OffsetRow row = c.row;
        std::vector<double> sx, sy;
        for (const auto& [x, y] : c.sides) {
            sx.push_back(x);
            sy.push_back(y);
        }
        std::vector<std::int32_t> kept;
        EXPECT_EQ(OffsetLine::CalcOffsetLine(vm, row, sx, sy, c.distances, &kept), c.expected);
        EXPECT_EQ(Points(row), c.result);
        EXPECT_EQ(row.nPNum, static_cast<std::int16_t>(c.result.size()));
    }
}

TEST(OffsetRowTest, AVanishedLineLeavesTheOthersPairedWithTheirSources) {
    ListDrawing d;
    VelmoraAccess& vm = d.Harness().Velmora();
    OffsetRow row = Row({{0, 0}, {100, 0}, {100, 10}, {0, 10}});
    const std::vector<double> sx(3, 50), sy(3, 5), dist(3, 5);
    std::vector<std::int32_t> kept;
    ASSERT_EQ(OffsetLine::CalcOffsetLine(vm, row, sx, sy, dist, &kept), Failure::None);
    EXPECT_EQ(kept, (std::vector<std::int32_t>{0, 2}));

    // Drawn with the kept sources, each offset line takes its own source's line type.
    CVelmoraCtrl& control = d.Harness().Control();
    const std::int32_t a = control.AddLine(0, 0, 100, 0);
    const std::int32_t b = control.AddLine(100, 0, 100, 10);
    const std::int32_t c = control.AddLine(100, 10, 0, 10);
    control.AttrDirectChange(a, 3, 2, -1, -1);
    control.AttrDirectChange(c, 3, 5, -1, -1);
    const std::int32_t chain[] = {a, b, c};
    std::vector<std::int32_t> sources;
    for (std::int32_t k : kept) {
        sources.push_back(chain[k]);
    }
    mdlGlobal::ResetCreatedElementList();
    ASSERT_TRUE(OffsetLine::MakeOffsetLine(d.Doc(), row, sources, u""));
    ASSERT_EQ(mdlGlobal::g_nCreatedCount, 2);
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(mdlGlobal::g_lCreatedElms[0], color, type, width, layer));
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(d.Doc().GetElementAttr(mdlGlobal::g_lCreatedElms[1], color, type, width, layer));
    EXPECT_EQ(type, 5);
}

// A room with a notch 20 wide offset 10 inward: the notch closes up exactly, and its sides came
// out as a line running out and straight back, a spike of no width drawn (and measured as a
// length) where nothing is; the hatch made from the row left it out, so the figure's lines did
// not run along it. The spike goes, and the two sides beside it, on one line, are one line.
TEST(OffsetRowTest, ANotchClosedUpByTheOffsetLeavesNoSpike) {
    ListDrawing d;
    VelmoraAccess& vm = d.Harness().Velmora();
    OffsetRow row = Row({{0, 0}, {100, 0}, {100, 40}, {120, 40}, {120, 60}, {100, 60}, {100, 100},
                         {0, 100}, {0, 0}});
    const std::vector<double> sx{50, 50, 110, 110, 110, 50, 50, 50};
    const std::vector<double> sy{50, 50, 50, 50, 50, 50, 50, 50};
    const std::vector<double> dist(8, 10);
    std::vector<std::int32_t> kept;
    ASSERT_EQ(OffsetLine::CalcOffsetLine(vm, row, sx, sy, dist, &kept), Failure::None);
    EXPECT_EQ(Points(row), (std::vector<std::pair<double, double>>{
                               {10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}));
    EXPECT_EQ(row.nPNum, 5);
    EXPECT_EQ(kept, (std::vector<std::int32_t>{0, 1, 6, 7}));

    // Offset 9 the notch stays, 2 wide.
    row = Row({{0, 0}, {100, 0}, {100, 40}, {120, 40}, {120, 60}, {100, 60}, {100, 100}, {0, 100},
               {0, 0}});
    const std::vector<double> less(8, 9);
    ASSERT_EQ(OffsetLine::CalcOffsetLine(vm, row, sx, sy, less, &kept), Failure::None);
    EXPECT_EQ(row.nPNum, 9);
}

TEST(OffsetDrawingTest, FinalLinesAndCandidatesTakeTheirOwnLookAndLayer) {
    ListDrawing d;
    CVelmoraCtrl& control = d.Harness().Control();
    DocumentControl& doc = d.Doc();
    const std::int32_t source = control.AddLine(0, 0, 100, 0);
    control.AttrDirectChange(source, 3, 4, 1, -1);
    const OffsetRow row = Row({{0, 10}, {100, 10}});
    const std::int32_t sources[] = {source};
    struct Look {
        std::u16string layerName;
        std::u16string expectedLayer;
        std::int16_t color, type, width;
    };
    for (const Look& look : {Look{u"", u"OffsetLine", 8, 4, 0},
                             Look{u"OffsetTmpSelectLine", u"OffsetTmpSelectLine", 9, 0, 3}}) {
        doc.SetLayerNoInfo(OffsetLine::SelectLayerNo, OffsetLine::SelectLayer, false, true, true);
        mdlGlobal::ResetCreatedElementList();
        ASSERT_TRUE(OffsetLine::MakeOffsetLine(doc, row, sources, look.layerName));
        ASSERT_EQ(mdlGlobal::g_nCreatedCount, 1);
        const std::int32_t n = mdlGlobal::g_lCreatedElms[0];
        std::int16_t color = 0, type = 0, width = 0, layer = 0;
        ASSERT_TRUE(doc.GetElementAttr(n, color, type, width, layer));
        EXPECT_EQ(color, look.color);
        EXPECT_EQ(type, look.type);
        EXPECT_EQ(width, look.width);
        EXPECT_EQ(d.Harness().Velmora().GetElementLayerName(n), look.expectedLayer);
    }
    // An arc segment needs an arc to copy from.
    const OffsetRow arc = Row({{-10, 0}, {0, 10}, {10, 0}}, {false, true});
    EXPECT_FALSE(OffsetLine::MakeOffsetLine(doc, arc, sources, u""));
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// ---- The mode through the list ----

void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

void StartOffset(ListDrawing& d, std::vector<int> rows) {
    OnList(d, [rows](forms::FormDriver& f, GridDriver& g) {
        for (int r : rows) {
            g.Tick(r);
        }
        f.Click(QStringLiteral("cmdOffset"));
    });
}

void OnSource(ListDrawing& d, const char* option) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffset", [option](forms::FormDriver& f) {
        f.SetChecked(QString::fromLatin1(option), true);
        f.Click(QStringLiteral("cmdOK"));
    });
}

void OnMethodAll(ListDrawing& d, const std::u16string& amount) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [amount](forms::FormDriver& f) {
        f.SetChecked(QStringLiteral("optOffsetAll"), true);
        f.SetText(QStringLiteral("txtOffsetAllDist"), amount);
        f.Click(QStringLiteral("cmdOK"));
    });
}

void OnConfirm(ListDrawing& d, const char* button,
               std::function<void(forms::FormDriver&)> look = {}) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm", [button, look](forms::FormDriver& f) {
        if (look) {
            look(f);
        }
        f.Click(QString::fromLatin1(button));
    });
}

void CloseListReading(ListDrawing& d, std::map<int, std::u16string>* totals,
                      std::map<int, std::u16string>* formulas = nullptr) {
    OnList(d, [totals, formulas](forms::FormDriver& f, GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            (*totals)[r] = g.Cell(GatherCol::Total, r);
            if (formulas != nullptr) {
                (*formulas)[r] = g.Cell(GatherCol::Formula, r);
            }
        }
        f.Click(QStringLiteral("cmdClose"));
    });
}

class OffsetModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListCommands();
        outline = d.AddRoom(1, u"事務室");
    }
    void OpenList() {
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
    }
    // Close enough that a click catches one of two lines 200 apart.
    void ZoomTo(double x, double y) {
        d.Harness().Velmora().SetViewArea(x - 100, y - 100, x + 100, y + 100);
    }
    // The marks of the run are display overrides; the elements keep their own look.
    DisplayOverrides Look(std::int32_t element) {
        return Internals(d.Harness().Control())
            .Database()
            .GetDisplayOverrides(ToIndex(ElementNumber{element}));
    }
    // The command the next Undo would take back.
    std::int32_t UndoTarget() {
        return Internals(d.Harness().Control()).Database().FindUndoTarget();
    }
    // The drawing's elements but the group names that figures leave behind.
    std::int32_t ElementsOutsideGroups() {
        return d.Harness().LiveElementCount() - LayerCount(u"GuidGroup");
    }
    std::int32_t LayerCount(const std::u16string& name) {
        std::int32_t count = 0;
        for (std::int32_t n : d.Doc().DrawElements()) {
            if (d.Harness().Velmora().GetElementLayerName(n) == name) {
                ++count;
            }
        }
        return count;
    }
    std::vector<std::u16string> FileFormulas(const std::u16string& part) {
        std::string error;
        EXPECT_TRUE(autogather::WriteTakeoffFile(d.Doc(), d.Program().TakeoffFilePath(), &error))
            << error;
        takeofftest::TakeoffFile file;
        EXPECT_TRUE(file.Read(d.Program().TakeoffFilePath(), &error)) << error;
        std::vector<std::u16string> formulas;
        for (const auto& r : file.Rooms()) {
            for (const auto& line : r.Details) {
                if (line.Field(2) == part) {
                    formulas.push_back(line.Field(6));
                }
            }
        }
        return formulas;
    }

    ListDrawing d;
    std::int32_t outline = 0;
};

TEST_F(OffsetModeTest, TheRoomOutlineOffsetInwardGivesTheWallRowItsLengthTimesHeight) {
    d.SetItems(1, {ListDrawing::Item(u"030", u"001", 2.4)});
    StartOffset(d, {1});
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_EQ(LayerCount(u"OffsetTmpSelectLine"), 8); // both sides offered
    ZoomTo(5000, 100);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthValue")), u"35.20");
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaValue")), u"");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Click(5000, 100); // the inner candidate
    EXPECT_EQ(d.Harness().Depth(), 0);
    // The row: a new detail whose figure holds the length times the wall height.
    std::u16string formula, layer;
    double stored = 0.0;
    mdlCommon::GetDetailValue(1, 1, formula, layer, stored);
    EXPECT_EQ(formula, u"(9.80+7.80+9.80+7.80)*2.40");
    EXPECT_NEAR(stored, 84.48, 1e-9);
    // The list shown again counts the height once: it is in the formula already.
    EXPECT_EQ(totals[1], u"84.48");
    // The candidates and their layer are gone; four offset lines stay, with the figure.
    EXPECT_EQ(LayerCount(u"OffsetTmpSelectLine"), 0);
    EXPECT_EQ(LayerCount(u"OffsetLine"), 4);
    const std::vector<std::u16string> file = FileFormulas(u"030");
    ASSERT_EQ(file.size(), 1u);
    double value = 0.0;
    ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), file[0], 0, value));
    EXPECT_NEAR(value, 84.48, 1e-9);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// The posting is one undo step and nothing else of the run is: one Undo gives back the drawing
// as it was before the run, with the command before it next in line for Undo. Marking the
// outline once wrote the outline lines (copies of elements of an earlier command) and left a
// step of its own under the posting's.
TEST_F(OffsetModeTest, OneUndoAfterAnOffsetPostingGivesBackTheDrawingBeforeTheRun) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    const std::int32_t before = d.Harness().LiveElementCount();
    const std::int32_t undoTarget = UndoTarget();
    ASSERT_NE(undoTarget, 0);
    StartOffset(d, {1});
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    OpenList();
    ZoomTo(5000, 100);
    OnConfirm(d, "cmdEnd");
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    d.Harness().Click(5000, 100);
    ASSERT_EQ(d.Harness().Depth(), 0);
    ASSERT_EQ(LayerCount(u"OffsetLine"), 4);
    EXPECT_NE(UndoTarget(), undoTarget);

    d.Harness().Start(static_cast<std::int16_t>(CommandId::Undo));
    EXPECT_EQ(LayerCount(u"OffsetLine"), 0);
    EXPECT_EQ(d.Harness().LiveElementCount(), before);
    EXPECT_EQ(UndoTarget(), undoTarget);
    EXPECT_TRUE(d.Doc().ElementExists(outline));
    EXPECT_EQ(Look(outline).m_Color, -1);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, AnAreaRowAndALengthRowGetOneFigureEachAndCancelKeepsNothing) {
    d.SetItems(1, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001")});
    const std::int32_t before = ElementsOutsideGroups();
    const std::int32_t undoTarget = UndoTarget();
    StartOffset(d, {1, 2});
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    OpenList();
    ZoomTo(5000, 100);
    OnConfirm(d, "cmdCancel", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"9.80*7.80");
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthValue")), u"35.20");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Click(5000, 100);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[1], u"0.00");
    EXPECT_EQ(totals[2], u"0.00");
    // The outline keeps its look; nothing of the run is left, its formula texts included.
    EXPECT_EQ(ElementsOutsideGroups(), before);
    takeofftest::ExpectRuleClean(d.Program(), 5, "the cancel", {false, false});
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(outline, color, type, width, layer));
    EXPECT_NE(color, OffsetLine::MarkColor);
    EXPECT_EQ(Look(outline).m_Color, -1);
    // Marking the outline and taking the marks off again leaves nothing for Undo to take.
    EXPECT_EQ(UndoTarget(), undoTarget);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, ACountRowTakesTheLengthMeasuredForIt) {
    d.SetItems(1, {ListDrawing::Item(u"060", u"001")});
    StartOffset(d, {1});
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    OpenList();
    ZoomTo(5000, 100);
    OnConfirm(d, "cmdEnd");
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Click(5000, 100);
    // Not the empty area box's nothing: the 35.2 measured, as the count row holds it.
    EXPECT_EQ(totals[1], u"35");
}

TEST_F(OffsetModeTest, AnArcOffsetPastItsCentreIsRefusedAndNothingIsPosted) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    CVelmoraCtrl& control = d.Harness().Control();
    std::int16_t read = -1;
    bool a = false, v = false, s = false;
    ASSERT_TRUE(d.Doc().GetLayerNameInfo(u"Read", read, a, v, s));
    const std::int32_t arc = control.AddArc(2000, 4000, 3000, 5000, 4000, 4000);
    control.AttrDirectChange(arc, -1, -1, -1, read);
    const std::int32_t before = d.Harness().LiveElementCount();

    StartOffset(d, {1});
    OnSource(d, "optReference");
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    d.Harness().Click(3000, 5000); // the arc
    frmCmdOffset::Instance().txtOffset->setText(QStringLiteral("1500"));
    d.Harness().Click(3000, 4000); // its centre: inward, past the 1000 radius
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ListOffsetMode::CannotOffset));
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[1], u"0.00");
    EXPECT_EQ(d.Harness().LiveElementCount(), before);
    EXPECT_EQ(LayerCount(u"OffsetLine"), 0);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, WithoutATickedRowPickedLinesAreOnlyDrawnOffset) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    StartOffset(d, {});
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    QLineEdit* amount = frmCmdOffset::Instance().txtOffset;
    d.Harness().Click(5000, 0); // the bottom side
    amount->setText(QStringLiteral("abc"));
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       std::u16string(u"オフセット量に不正な値が設定されています。"));
    d.Harness().Click(5000, 500); // refused: the line still waits for its side
    amount->setText(QStringLiteral("100"));
    d.Harness().Click(5000, 500);
    d.Harness().Click(10000, 4000); // the right side; the amount stays in the box
    d.Harness().Click(9000, 4000);
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    std::vector<std::array<double, 4>> lines;
    for (std::int32_t n : d.Doc().DrawElements()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (d.Harness().Velmora().GetElementLayerName(n) == u"OffsetLine" &&
            d.Doc().GetLineData(n, x1, y1, x2, y2)) {
            lines.push_back({x1, y1, x2, y2});
        }
    }
    EXPECT_EQ(lines, (std::vector<std::array<double, 4>>{{0, 100, 9900, 100},
                                                         {9900, 100, 9900, 8000}}));
    EXPECT_EQ(totals[1], u"0.00");
    EXPECT_FALSE(frmCmdOffset::Instance().isVisible());
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, ADrawnRectangleOffsetInwardMeasuresTheAreaRow) {
    d.SetItems(1, {ListDrawing::Item(u"010", u"001")});
    StartOffset(d, {1});
    OnSource(d, "optRange");
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    frmCmdRoomDataSet* input = nullptr;
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            input = static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    ASSERT_NE(input, nullptr);
    input->optKukei->click();
    d.Harness().Click(1000, 1000);
    d.Harness().Click(1000, 3000); // straight above: no rectangle, ignored
    OnMethodAll(d, u"100");
    d.Harness().Click(4000, 3000);
    EXPECT_EQ(LayerCount(u"OffsetTmpBaseLine"), 4);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"2.80*1.80");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    ZoomTo(2500, 1100);
    d.Harness().Click(2500, 1100);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[1], u"5.04");
    // The offset lines stay although the base lines they were drawn from are gone (they were
    // once read after the base lines' deletion, and none was drawn).
    EXPECT_EQ(LayerCount(u"OffsetLine"), 4);
    EXPECT_EQ(LayerCount(u"OffsetTmpBaseLine"), 0);
    std::u16string name;
    bool active = true, visible = true, selectable = true;
    ASSERT_TRUE(d.Doc().GetLayerNoInfo(OffsetLine::BaseLayerNo, name, active, visible, selectable));
    EXPECT_EQ(name, u"");
    EXPECT_FALSE(visible);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST(OffsetMeasuredFigures, TheLinesOfAChosenMeasuredRowAreOffset) {
    ListDrawing d;
    RegisterListCommands();
    AddOfficeRoom(d); // its floor figure is the line (100, 100)-(900, 100)
    // The skirting row (2) has no takeoff yet; the floor row (1) is chosen as the source.
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(2);
        f.Click(QStringLiteral("cmdOffset"));
    });
    OnSource(d, "optGatherLine");
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdOffsetOK"));
    });
    OnMethodAll(d, u"50");
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 0);
    ASSERT_EQ(d.Harness().Depth(), 1);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthFormula")), u"0.80");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Velmora().SetViewArea(450, 120, 550, 180);
    d.Harness().Click(500, 150);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[2], u"0.80");
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, CancellingTheSourceDialogReturnsToTheListWithItsTicks) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    StartOffset(d, {1});
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffset", [](forms::FormDriver& f) {
        f.Click(QStringLiteral("cmdCancel"));
    });
    std::u16string tick;
    OnList(d, [&tick](forms::FormDriver& f, GridDriver& g) {
        tick = g.Value(GatherCol::Select, 1);
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(tick, u"1");
}

TEST_F(OffsetModeTest, F8WithNoLinePickedGoesBackToTheMethodAndItsCancelEndsTheRun) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(outline, color, type, width, layer));
    const std::int32_t undoTarget = UndoTarget();
    StartOffset(d, {1});
    OnSource(d, "optRoomAreaLine");
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [](forms::FormDriver& f) {
        f.SetChecked(QStringLiteral("optOffsetSelect"), true);
        f.Click(QStringLiteral("cmdOK"));
    });
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    // The outline is offered marked while lines are picked, on the screen only.
    const DisplayOverrides marked = Look(outline);
    EXPECT_EQ(marked.m_Color, OffsetLine::MarkColor);
    EXPECT_EQ(marked.m_LineType, 1);
    EXPECT_EQ(marked.m_Width, 3);
    std::int16_t own = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(outline, own, type, width, layer));
    EXPECT_EQ(own, color);
    bool methodAgain = false;
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [&methodAgain](forms::FormDriver& f) {
        methodAgain = true;
        f.Click(QStringLiteral("cmdCancel"));
    });
    std::u16string tick;
    OnList(d, [&tick](forms::FormDriver& f, GridDriver& g) {
        tick = g.Value(GatherCol::Select, 1);
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().FunctionKey(8);
    EXPECT_TRUE(methodAgain);
    EXPECT_EQ(tick, u"1"); // ended by F8: the rows stay ticked
    EXPECT_EQ(d.Harness().Depth(), 0);
    std::int16_t after = 0;
    ASSERT_TRUE(d.Doc().GetElementAttr(outline, after, type, width, layer));
    EXPECT_EQ(after, color);
    EXPECT_EQ(Look(outline).m_Color, -1);
    EXPECT_EQ(UndoTarget(), undoTarget);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

std::int32_t LayerCountIn(ListDrawing& d, const std::u16string& name) {
    std::int32_t count = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        count += d.Harness().Velmora().GetElementLayerName(n) == name ? 1 : 0;
    }
    return count;
}

frmCmdRoomDataSet* InputWindow() {
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            return static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return nullptr;
}

// A drawn base line offset by the per-line method: its temporary lines go before the posting,
// not with it, so one Undo takes back the posting and brings none of them back. They were once
// deleted after the posting and came back with its Undo, a step of their own behind it.
TEST_F(OffsetModeTest, ADrawnBaseLineOffsetPerLineLeavesNoTemporaryLineToUndo) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    const std::int32_t before = d.Harness().LiveElementCount();
    const std::int32_t undoTarget = UndoTarget();
    StartOffset(d, {1});
    OnSource(d, "optRange");
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    InputWindow()->optKukei->click();
    d.Harness().Click(1000, 1000);
    d.Harness().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [](forms::FormDriver& f) {
        f.SetChecked(QStringLiteral("optOffsetSelect"), true);
        f.Click(QStringLiteral("cmdOK"));
    });
    d.Harness().Click(4000, 3000);
    ASSERT_EQ(LayerCount(u"OffsetTmpBaseLine"), 4);
    ZoomTo(2500, 1000);
    d.Harness().Click(2500, 1000); // the bottom base line
    frmCmdOffset::Instance().txtOffset->setText(QStringLiteral("100"));
    d.Harness().Click(2500, 1050); // inward
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthValue")), u"3.00");
    });
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    d.Harness().Enter();
    ASSERT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(LayerCount(u"OffsetLine"), 1);
    EXPECT_EQ(LayerCount(u"OffsetTmpBaseLine"), 0);

    d.Harness().Start(static_cast<std::int16_t>(CommandId::Undo));
    EXPECT_EQ(LayerCount(u"OffsetLine"), 0);
    // The base lines' layer has lost its name by now: they are counted among all elements.
    EXPECT_EQ(d.Harness().LiveElementCount(), before);
    EXPECT_EQ(UndoTarget(), undoTarget);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST(OffsetRangeInput, PointRowsCloseForAreaRowsAndKeepTheirArcs) {
    struct Case {
        const char* name;
        std::u16string part; // 010 an area row, 020 a length row
        std::vector<std::pair<double, double>> points;
        int arcAfter;          // the arc box is pressed after this many points; -1 never
        bool asked;            // the closing question comes
        std::vector<std::int16_t> baseTypes;
    };
    const std::vector<Case> cases = {
        {"ends 150 apart: asked, then closed", u"010",
         {{1000, 1000}, {4000, 1000}, {4000, 3000}, {1000, 3000}, {1000, 1150}}, -1, true,
         {2, 2, 2, 2, 2}},
        {"ends 500 apart: closed without asking", u"010",
         {{1000, 1000}, {4000, 1000}, {4000, 3000}, {1000, 1500}}, -1, false, {2, 2, 2, 2}},
        {"ending on the first point: already closed", u"010",
         {{1000, 1000}, {4000, 1000}, {4000, 3000}, {1000, 1000}}, -1, false, {2, 2, 2}},
        {"a length row stays open", u"020", {{1000, 1000}, {4000, 1000}, {4000, 3000}}, -1, false,
         {2, 2}},
        {"start, middle and end of an arc", u"020", {{0, 0}, {500, 500}, {1000, 0}}, 1, false, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        RegisterListCommands();
        d.AddRoom(1, u"事務室", 0, 0, 10000, 8000);
        d.SetItems(1, {ListDrawing::Item(c.part, u"001")});
        StartOffset(d, {1});
        OnSource(d, "optRange");
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_EQ(d.Harness().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            if (static_cast<int>(i) == c.arcAfter) {
                InputWindow()->chkArc->click();
            }
            d.Harness().Click(c.points[i].first, c.points[i].second);
        }
        if (c.asked) {
            d.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
        }
        std::vector<std::int16_t> types;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [&](forms::FormDriver& f) {
            for (std::int32_t n : d.Doc().DrawElements()) {
                if (d.Harness().Velmora().GetElementLayerName(n) == OffsetLine::BaseLayer) {
                    types.push_back(d.Doc().ElementType(n));
                }
            }
            f.Click(QStringLiteral("cmdCancel"));
        });
        OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        d.Harness().Enter();
        EXPECT_EQ(d.Harness().Depth(), 0);
        EXPECT_EQ(types, c.baseTypes);
        EXPECT_EQ(d.Harness().Dialogs().Messages().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(InputWindow(), nullptr);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
}

TEST(OffsetWholeAmount, AnArcTooSmallForOneSideIsOfferedOnlyOnTheOther) {
    ListDrawing d;
    RegisterListCommands();
    d.AddRoom(1, u"事務室", 0, 0, 10000, 8000);
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    StartOffset(d, {1});
    OnSource(d, "optRange");
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 0);
    ASSERT_NE(InputWindow(), nullptr);
    // The arc of radius 500 about (500, 0): 600 inward would turn it inside out.
    d.Harness().Click(0, 0);
    InputWindow()->chkArc->click();
    d.Harness().Click(500, 500);
    d.Harness().Click(1000, 0);
    OnMethodAll(d, u"600");
    d.Harness().Enter();
    ASSERT_EQ(d.Harness().Depth(), 1);
    std::vector<double> radii;
    for (std::int32_t n : d.Doc().DrawElements()) {
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        if (d.Harness().Velmora().GetElementLayerName(n) == OffsetLine::SelectLayer &&
            d.Doc().GetArcData(n, cx, cy, r, sa, ea)) {
            radii.push_back(std::round(r * 1000) / 1000);
        }
    }
    EXPECT_EQ(radii, (std::vector<double>{1100}));
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(OffsetModeTest, LinesOfAViewLayerSwitchedOffCannotBePicked) {
    d.SetItems(1, {ListDrawing::Item(u"020", u"001")});
    mdlDevelopTools::ViewToggles toggles;
    toggles.RoomLine = false;
    mdlDevelopTools::SetViewToggleSource([toggles] { return toggles; });
    StartOffset(d, {});
    OpenList();
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"「事務室」の線を選択してください"));
    d.Harness().Click(5000, 0); // the room's bottom side, on the hidden "Room" layer
    mdlDevelopTools::SetViewToggleSource(nullptr);
    EXPECT_FALSE(frmCmdOffset::Instance().isVisible());
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// The offset posting on a room the room command made: the ceiling row deleted first in the
// same list session, then the skirting row measured by the room's outline offset 100 inward
// (9.80 + 7.80 + 9.80 + 7.80 = 35.20). One Undo takes back the posting whole (its offset
// lines, the row's figure and formula texts, the row's line of the output file) and nothing
// before it; Redo gives all of it again.
TEST(OffsetPostingUndo, OneUndoTakesBackThePostingWholeAndRedoGivesItAgain) {
    ListDrawing d;
    RegisterListCommands();
    takeofftest::PlanBuilder::Options office;
    office.Master = u"事務室";
    const takeofftest::PlanBuilder::Room room =
        d.Program().Plan().Rectangle(0, 0, 10000, 8000, office);
    ASSERT_NE(room.RecordNo, 0);
    takeofftest::CommandHarness& h = d.Harness();

    struct Posting {
        std::u16string formula;           // the skirting row's, as stored
        int figures = 0;                  // elements carrying the row
        int offsetLines = 0;              // on "OffsetLine"
        int carriers = 0;                 // formula texts of figures
        std::vector<std::u16string> file; // the row's formulas in the output file
        bool ceiling = false;             // the ceiling row is in the item set
    };
    const auto now = [&] {
        Posting p;
        std::int16_t detail = 0;
        for (const std::int32_t e : d.Doc().DrawElements()) {
            const UserAreaBytes a = d.Doc().ReadElementArea(e);
            const std::int16_t type = d.Doc().ElementType(e);
            p.offsetLines += h.Velmora().GetElementLayerName(e) == u"OffsetLine" ? 1 : 0;
            if (type == 16) {
                ++p.carriers;
            } else if (type != 11 && a.GetInt(0) == room.RecordNo &&
                       a.GetStr(T::sPartsCode.Position) == u"020") {
                ++p.figures;
                detail = a.GetInt(T::nDetailNum.Position);
            }
        }
        if (detail != 0) {
            std::u16string layer;
            double quantity = 0.0;
            mdlCommon::GetDetailValue(room.RecordNo, detail, p.formula, layer, quantity);
        }
        std::string error;
        EXPECT_TRUE(autogather::WriteTakeoffFile(d.Doc(), d.Program().TakeoffFilePath(), &error))
            << error;
        takeofftest::TakeoffFile out;
        EXPECT_TRUE(out.Read(d.Program().TakeoffFilePath(), &error)) << error;
        for (const auto& r : out.Rooms()) {
            for (const auto& line : r.Details) {
                if (line.Field(2) == u"020") {
                    p.file.push_back(line.Field(6));
                }
            }
        }
        MasterRecord items;
        EXPECT_TRUE(mdlMasterIO::GetRoomItemSet(d.Doc(), room.RecordNo, items));
        for (std::int16_t i = 0; i < items.nCount; ++i) {
            p.ceiling = p.ceiling || items.Item[static_cast<std::size_t>(i)].sPartsCode == u"040";
        }
        return p;
    };
    const Posting before = now();
    ASSERT_TRUE(before.ceiling);

    // The list orders its rows by its own rules: they are found by their part.
    const auto rowOf = [](GridDriver& g, const std::u16string& part) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::PartName, r) == part) {
                return r;
            }
        }
        ADD_FAILURE() << "no row of the part";
        return 0;
    };
    OnList(d, [rowOf](forms::FormDriver& f, GridDriver& g) {
        g.Tick(rowOf(g, u"天井"));
        f.Click(QStringLiteral("cmdDel"));
    });
    h.Dialogs().AnswerMsgBox(forms::vbYes);
    OnList(d, [rowOf](forms::FormDriver& f, GridDriver& g) {
        g.Tick(rowOf(g, u"巾木"));
        f.Click(QStringLiteral("cmdOffset"));
    });
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    h.Start(ListCommand);
    h.Click(5000, 0);
    ASSERT_EQ(h.Depth(), 1);
    h.Velmora().SetViewArea(4900, 0, 5100, 200);
    OnConfirm(d, "cmdEnd");
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    h.Click(5000, 100); // the inner candidate
    ASSERT_EQ(h.Depth(), 0);

    const Posting posted = now();
    const std::u16string formula = u"9.80+7.80+9.80+7.80";
    EXPECT_EQ(posted.formula, formula);
    EXPECT_GT(posted.figures, 0);
    EXPECT_EQ(posted.offsetLines, 4);
    EXPECT_GT(posted.carriers, before.carriers);
    EXPECT_EQ(posted.file, std::vector<std::u16string>{formula});
    EXPECT_FALSE(posted.ceiling);

    h.Start(static_cast<std::int16_t>(CommandId::Undo));
    const Posting undone = now();
    EXPECT_EQ(undone.formula, u"");
    EXPECT_EQ(undone.figures, 0);
    EXPECT_EQ(undone.offsetLines, 0);
    EXPECT_EQ(undone.carriers, before.carriers);
    EXPECT_TRUE(undone.file.empty());
    EXPECT_FALSE(undone.ceiling); // the deletion before the posting stays
    EXPECT_EQ(LayerCountIn(d, u"OffsetTmpSelectLine"), 0);
    EXPECT_EQ(LayerCountIn(d, u"OffsetTmpBaseLine"), 0);

    h.Start(static_cast<std::int16_t>(CommandId::Redo));
    const Posting redone = now();
    EXPECT_EQ(redone.formula, formula);
    EXPECT_EQ(redone.figures, posted.figures);
    EXPECT_EQ(redone.offsetLines, 4);
    EXPECT_EQ(redone.carriers, posted.carriers);
    EXPECT_EQ(redone.file, posted.file);
    EXPECT_FALSE(redone.ceiling);
}


// A wall height with more decimals than the drawing's lengths: the formula writes it to the
// length decimals (2.455 as 2.46), and the stored quantity is that text's value, not the
// length times the height as typed (35.2 * 2.455 = 86.416).
TEST_F(OffsetModeTest, AHeightWrittenToTheLengthDecimalsIsTheHeightTheQuantityTakes) {
    d.SetItems(1, {ListDrawing::Item(u"030", u"001", 2.455)});
    // The list drawing writes its room by hand: the quantities rule is the one that speaks here.
    takeofftest::ExpectRuleClean(d.Program(), 1, "room with a wall row");
    StartOffset(d, {1});
    OnSource(d, "optRoomAreaLine");
    OnMethodAll(d, u"100");
    OpenList();
    ZoomTo(5000, 100);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver&) {});
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Click(5000, 100);
    ASSERT_EQ(d.Harness().Depth(), 0);
    std::u16string formula, layer;
    double stored = 0.0;
    mdlCommon::GetDetailValue(1, 1, formula, layer, stored);
    EXPECT_EQ(formula, u"(9.80+7.80+9.80+7.80)*2.46");
    EXPECT_NEAR(stored, 86.59, 1e-9);
    EXPECT_EQ(totals[1], u"86.59");
    takeofftest::ExpectRuleClean(d.Program(), 1, "offset posted");
}

} // namespace
} // namespace listtest
