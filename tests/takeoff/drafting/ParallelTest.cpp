// Parallel auxiliary lines through the harness: the side of a line, arcs concentric at the
// distance, the distance dialog, F8, Esc and the layers that can be picked.
#include "AuxGeometry.h"

#include "drafting/frmBlAddParaHl.h"

#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace {

using draftingtest::DraftingTest;
using draftingtest::Element;
using draftingtest::kEps;
using draftingtest::LineSet;
using draftingtest::Through;
using forms::FormDriver;

// Drives command 124 from picking a reference to the finished parallel, checking prompts, stored
// geometry and the state left afterwards. The distance form opens during the click that picks the
// reference, so its answer is queued before that click; two more clicks then fix the start and end
// of the new element. Results are read back from the document by element type and layer. One test
// also works the form directly, to check which typed text enables its OK button.
class ParallelTest : public DraftingTest {
protected:
    // The distance is captured by value because the handler runs later, inside the click that
    // opens the form, when the caller's temporary string is gone.
    void AnswerDistance(const std::u16string& distance) {
        H().Dialogs().AnswerForm("frmBlAddParaHl", [distance](FormDriver& d) {
            // The form must open at 0 each time, even when an earlier pick in the same test
            // already confirmed a distance.
            EXPECT_EQ(d.Text("txtOffDist"), u"0");
            d.SetText("txtOffDist", distance);
            Screenshot(d.GetForm(), "frmBlAddParaHl");
            d.Click("CmdOK");
        });
    }
};

TEST_F(ParallelTest, LineAtADistanceOnTheSideOfIncreasingY) {
    struct Case {
        double x1, y1, x2, y2; // the reference
        std::u16string d;
        double px, py, qx, qy; // the picks on the parallel
    };
    for (const Case& c : {
             // The first two cases share a reference drawn in opposite directions, and +500 lands
             // at y = 500 in both, so drawing direction must not choose the side. The second also
             // shows that the picks set the length: 200 to 800 beside a reference of 0 to 1000.
             Case{0, 0, 1000, 0, u"500", 0, 500, 1000, 500},
             Case{1000, 0, 0, 0, u"500", 200, 500, 800, 500}, // drawn right to left
             Case{0, 0, 1000, 0, u"-100", 0, -100, 1000, -100},
             Case{0, 1000, 0, 0, u"100", 100, 0, 100, 1000}, // vertical: to the right
         }) {
        // Each case gets a fresh fixture, otherwise lines from earlier cases would break the count
        // of two below. The framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        const std::int32_t reference = LineOn(u"SupportLine", c.x1, c.y1, c.x2, c.y2);
        H().Start(124);
        EXPECT_EQ(H().Prompt(), u"基準となる線分/円弧を選択して下さい");
        AnswerDistance(c.d);
        H().Click((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        EXPECT_EQ(H().Prompt(), u"補助線の始点を指定して下さい");
        H().Click(c.px, c.py);
        EXPECT_EQ(H().Prompt(), u"補助線の終点を指定して下さい");
        H().Click(c.qx, c.qy);
        EXPECT_EQ(H().Depth(), 0);
        std::vector<Element> lines = Live(2, u"SupportLine");
        ASSERT_EQ(lines.size(), 2u);
        // The new line is found by excluding the reference's number, so the order in which Live
        // returns elements doesn't matter.
        const Element& made = lines[0].Number == reference ? lines[1] : lines[0];
        EXPECT_EQ(LineSet({made}),
                  LineSet({Element{0, 2, 0, 0, 0, 0, 0, {c.px, c.py, c.qx, c.qy}}}));
        EXPECT_EQ(made.Color, 8);
        EXPECT_TRUE(H().Velmora().SelectElements().empty()) << "the reference is released";
    }
}

TEST_F(ParallelTest, ArcConcentricAtTheDistanceAndStepBackKeepsTheRadius) {
    ArcOn(u"BaseLine", 0, 0, 1000, 0, 90);
    H().Start(124);
    AnswerDistance(u"500");
    // The 45 degree point of the quarter arc, about (707, 707), which lies on the reference.
    H().Click(1000 * std::cos(std::numbers::pi / 4), 1000 * std::sin(std::numbers::pi / 4));
    ASSERT_EQ(H().Prompt(), u"補助線の始点を指定して下さい");
    H().Click(2000, 0); // outside: radius 1500
    H().FunctionKey(8);
    // The side is judged from the reference radius: 2000 is beyond 1000, giving 1000 + 500. Had
    // the first click overwritten that radius with 1500, this one would give 2000.
    H().Click(2000, 0); // again: still 1500, not 2000
    H().Click(0, 2000);
    EXPECT_EQ(H().Depth(), 0);
    // The reference is on BaseLine, so this layer filter leaves just the created arc.
    const std::vector<Element> arcs = Live(4, u"SupportLine");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].Data[0], 0, kEps);
    EXPECT_NEAR(arcs[0].Data[1], 0, kEps);
    EXPECT_NEAR(arcs[0].Data[2], 1500, kEps);
    EXPECT_TRUE(Through(arcs[0], 1500, 0));
    EXPECT_TRUE(Through(arcs[0], 0, 1500));

    // Inside the reference: radius - d; an offset that leaves no radius ignores the click.
    H().Start(124);
    AnswerDistance(u"1500");
    H().Click(1000 * std::cos(std::numbers::pi / 4), 1000 * std::sin(std::numbers::pi / 4));
    // About 141 from the centre, so inside: 1000 - 1500 is negative and the prompt stays at the
    // start point. The next click, at 3000, is outside and gives 2500.
    H().Click(100, 100);
    EXPECT_EQ(H().Prompt(), u"補助線の始点を指定して下さい");
    H().Click(0, 3000);
    H().Click(-3000, 0);
    const std::vector<Element> after = Live(4, u"SupportLine");
    ASSERT_EQ(after.size(), 2u);
    // The larger radius is the new arc; the other is the 1500 one made above.
    EXPECT_NEAR(std::max(after[0].Data[2], after[1].Data[2]), 2500, kEps);
}

TEST_F(ParallelTest, DistanceDialogAndWhatTheCommandLeavesBehind) {
    frmBlAddParaHl dialog;
    dialog.Load();
    struct Case {
        std::u16string typed;
        bool ok;
        std::u16string shown;
    };
    for (const Case& c :
         {Case{u"1", false, u"1"}, Case{u"-1", false, u"-1"}, Case{u"1.5", true, u"1.5"},
          Case{u"-1.5", true, u"-1.5"}, Case{u"-", false, u"-"}, Case{u"12", true, u"12"},
          Case{u"12x", true, u"12"}}) {
        // The cases run on one dialog, so OK must switch off again as well as on: "-" follows the
        // accepted "-1.5". For "12x" the letter is dropped and the remaining 12 is accepted.
        dialog.txtOffDist->setText(QString::fromStdU16String(c.typed));
        EXPECT_EQ(dialog.CmdOK->isEnabled(), c.ok)
            << QString::fromStdU16String(c.typed).toStdString();
        EXPECT_EQ(dialog.txtOffDist->text().toStdU16String(), c.shown);
    }
    dialog.Unload();

    // Esc while the line is placed: the angle snap as it was, no rubber band left.
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    CVelmoraCtrl& control = H().Control();
    // Recognisable values set before the command starts, to be compared after Esc.
    control.SetAngleInfo(5, 6, 30, 45);
    H().Start(124);
    AnswerDistance(u"200");
    H().Click(500, 0);
    automation::Bool on = automation::False;
    control.GetAngleMode(on);
    EXPECT_NE(on, automation::False) << "the cursor is held on the parallel";
    H().FunctionKey(8); // back to the reference
    // Stepping back to the reference means the next pick opens the form again, so a second answer
    // has to be queued.
    AnswerDistance(u"200");
    H().Click(500, 0);
    H().Esc();
    double bx = 0, by = 0, angle = 0, step = 0;
    // The reference was picked twice before Esc, so the values restored must be those from before
    // the command, not those in force after the first pick.
    control.GetAngleInfo(bx, by, angle, step);
    EXPECT_DOUBLE_EQ(bx, 5);
    EXPECT_DOUBLE_EQ(angle, 30);
    EXPECT_DOUBLE_EQ(step, 45);
    double rx = 0, ry = 0;
    EXPECT_EQ(control.GetRubberArcMPos(rx, ry), automation::False) << "no rubber band left";
    EXPECT_EQ(Live(2).size(), 1u);

    // The distance dialog left with its close box ends the command with nothing made.
    H().Dialogs().AnswerForm("frmBlAddParaHl", [](FormDriver& d) {
        // A usable distance is typed first, so it is the closing without OK that discards it.
        d.SetText("txtOffDist", u"300");
        d.GetForm().close();
    });
    H().Start(124);
    H().Click(500, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(2).size(), 1u);
}

TEST_F(ParallelTest, TheConfirmedDistanceSurvivesTheDialogLosingFocus) {
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    // Declared before the handler that holds it by reference, and still alive when the click below
    // runs that handler.
    QWidget elsewhere;
    // AnswerDistance can't be used here, as the focus change must fall between typing and OK.
    H().Dialogs().AnswerForm("frmBlAddParaHl", [&elsewhere](FormDriver& d) {
        Activate(d.GetForm());
        d.SetText("txtOffDist", u"300");
        elsewhere.show();
        Activate(elsewhere); // the dialog is deactivated
        EXPECT_EQ(d.Text("txtOffDist"), u"300");
        d.Click("CmdOK");
    });
    H().Start(124);
    H().Click(500, 0);
    H().Click(0, 300);
    H().Click(1000, 300);
    EXPECT_EQ(LineSet(Live(2)),
              (std::set<std::vector<double>>{{0, 0, 1000, 0}, {0, 300, 1000, 300}}));
}

TEST_F(ParallelTest, HiddenLayersCannotBePicked) {
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    mdlDevelopTools::SetViewToggleSource([] {
        // Starts from the default toggles, so SupLine is the one setting changed.
        mdlDevelopTools::ViewToggles t;
        t.SupLine = false;
        return t;
    });
    H().Start(124);
    H().Click(500, 0); // no dialog: nothing to pick
    // The command is still running and waiting for a reference, so the test ends it with Esc.
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Prompt(), u"基準となる線分/円弧を選択して下さい");
    H().Esc();
}

} // namespace
