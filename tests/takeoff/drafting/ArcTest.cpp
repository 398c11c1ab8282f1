// Radius and rise arcs through the harness: the two candidates, the choice, F8, Esc and the
// value dialog.
#include "AuxGeometry.h"

#include "drafting/frmBlAddArc.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

using draftingtest::DraftingTest;
using draftingtest::Element;
using draftingtest::kEps;
using draftingtest::Through;
using forms::FormDriver;

// Runs the two arc commands through the harness, 125 for a radius and 126 for a rise, and reads
// the drawing back as elements with Live. The second end point opens the value dialog, so
// AnswerValue has to be queued before that point is given. Two candidate arcs then stand in the
// drawing until a click chooses one, F8 steps back or Esc ends the command. ValueDialogLimits
// works the dialog directly, with no command running.
class ArcTest : public DraftingTest {
protected:
    // The value typed for a radius (label 0) or a rise (label 1).
    void AnswerValue(const std::u16string& value, int label) {
        // The answer runs later, when the dialog opens, so value and label are captured by copy.
        H().Dialogs().AnswerForm("frmBlAddArc", [value, label](FormDriver& d) {
            auto& dialog = static_cast<frmBlAddArc&>(d.GetForm());
            // isVisibleTo reads the label's own state relative to the dialog, whether or not the
            // dialog is on the screen yet.
            EXPECT_TRUE(dialog.lblMktype[static_cast<std::size_t>(label)]->isVisibleTo(&dialog));
            EXPECT_FALSE(
                dialog.lblMktype[static_cast<std::size_t>(1 - label)]->isVisibleTo(&dialog));
            EXPECT_EQ(d.Text(forms::IndexedName("lblMktype", label)),
                      label == 0 ? u"円弧(半径) ： " : u"円弧(距離) ： ");
            d.SetText("txtArcValue", value);
            Screenshot(d.GetForm(), "frmBlAddArc");
            d.Click("CmdOK");
        });
    }
};

TEST_F(ArcTest, RadiusArcCandidatesAndTheChoice) {
    H().Start(125);
    EXPECT_EQ(H().Prompt(), u"円弧の第1端点を選択して下さい");
    H().Click(0, 0);
    EXPECT_EQ(H().Prompt(), u"円弧の第2端点を選択して下さい");
    AnswerValue(u"100", 0);
    H().Click(100, 0);
    EXPECT_EQ(H().Prompt(), u"補助線として作成する円弧を選択して下さい");
    std::vector<Element> arcs = Live(4, u"SupportLine");
    ASSERT_EQ(arcs.size(), 2u);
    for (const Element& arc : arcs) {
        EXPECT_EQ(arc.Color, 9);
        EXPECT_NEAR(arc.Data[2], 100, kEps);
        // Half the chord is 50 and the radius 100, so the centre lies sqrt(100² - 50²) = 86.6 from
        // the chord. Its sign depends on the candidate, hence fabs.
        EXPECT_NEAR(std::fabs(arc.Data[1]), 50 * std::sqrt(3.0), kEps);
        EXPECT_TRUE(Through(arc, 0, 0));
        EXPECT_TRUE(Through(arc, 100, 0));
    }
    // The candidate about the lower centre passes above the chord.
    const double rise = 100 - 50 * std::sqrt(3.0);
    // At X 50 the candidates pass at Y 13.4 and -13.4, so 45 misses both and the choice stays
    // open.
    H().Click(50, 45); // nothing there
    EXPECT_EQ(H().Depth(), 1);
    H().Click(50, rise);
    EXPECT_EQ(H().Depth(), 0);
    arcs = Live(4, u"SupportLine");
    ASSERT_EQ(arcs.size(), 1u);
    // Candidates are drawn in colour 9; the chosen one changes to 8.
    EXPECT_EQ(arcs[0].Color, 8);
    EXPECT_LT(arcs[0].Data[1], 0) << "the arc about the lower centre";
    EXPECT_TRUE(Through(arcs[0], 50, rise));
}

TEST_F(ArcTest, RiseArcStepBackAndEsc) {
    H().Start(126);
    H().Click(0, 0);
    AnswerValue(u"50", 1);
    H().Click(100, 0);
    std::vector<Element> arcs = Live(4);
    // A rise of 50 on a chord of 100 makes two half circles with the same centre (50, 0) and
    // radius 50. Centre and radius cannot tell them apart, so the sweep has to.
    ASSERT_EQ(arcs.size(), 2u);
    std::set<int> sides;
    for (const Element& arc : arcs) {
        EXPECT_NEAR(arc.Data[2], 50, kEps);
        // 1 is the upper half, -1 the lower, 0 neither; the set expected below needs one of each.
        sides.insert(Through(arc, 50, 50) ? 1 : Through(arc, 50, -50) ? -1 : 0);
    }
    EXPECT_EQ(sides, (std::set<int>{-1, 1}));
    // F8: both candidates go, the second end point again, typed relative to the first.
    H().FunctionKey(8);
    EXPECT_EQ(Live(4).size(), 0u);
    EXPECT_EQ(H().Prompt(), u"円弧の第2端点を選択して下さい");
    AnswerValue(u"80", 1);
    H().Enter(u"0,100");
    arcs = Live(4);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_TRUE(Through(arcs[0], 0, 100));
    // Esc in the choice leaves no candidate.
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(4).size(), 0u);
}

TEST_F(ArcTest, CandidatesTakenBackLeaveNothingToUndo) {
    // A line drawn by a command first: what one undo must take back after the arc command.
    H().Start(123);
    H().Click(0, 200);
    H().Click(100, 200);
    H().Enter();
    H().Enter();
    // The arc command must not start inside this one, and the undo count below relies on the line
    // being finished.
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(Live(2).size(), 1u);

    H().Start(126);
    H().Click(0, 0);
    AnswerValue(u"50", 1);
    H().Click(100, 0);
    ASSERT_EQ(Live(4).size(), 2u);
    H().FunctionKey(8);
    AnswerValue(u"30", 1);
    H().Click(100, 0);
    ASSERT_EQ(Live(4).size(), 2u);
    H().Esc();
    EXPECT_TRUE(Live(4).empty());
    // The withdrawn candidates must not be offered to redo either.
    EXPECT_FALSE(H().Control().IsCanRedo());
    H().Start(18);
    EXPECT_TRUE(Live(2).empty()) << "the undo took back an empty step of the arc command";

    // A chosen arc is one undo step with its candidates.
    H().Start(19); // redo: the line is back
    ASSERT_EQ(Live(2).size(), 1u);
    H().Start(126);
    H().Click(0, 0);
    AnswerValue(u"50", 1);
    H().Click(100, 0);
    // (50, 50) is the top of the upper half circle, so the click can mean one candidate.
    H().Click(50, 50);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(Live(4).size(), 1u);
    H().Start(18);
    EXPECT_TRUE(Live(4).empty());
    EXPECT_EQ(Live(2).size(), 1u);
}

TEST_F(ArcTest, ValueDialogLimits) {
    frmBlAddArc dialog;
    dialog.Load();
    struct Case {
        std::int16_t mode;
        double chord;
        std::u16string typed;
        bool ok;
    };
    // In mode 1 a radius must exceed half the chord: for 100, 50 is refused and 50.5 passes. A
    // value of 1 is refused even where half the chord is 0.75.
    for (const Case& c :
         {Case{1, 100, u"50", false}, Case{1, 100, u"50.5", true}, Case{1, 1.5, u"1", false},
          Case{2, 100, u"1.5", true}, Case{2, 100, u"-80", false}, Case{1, 0.5, u"0.9", false},
          Case{1, 0.5, u"2", true}}) {
        // SetMkArcInfo writes the mode back, 0 for a chord below 1, so it gets a variable and not
        // the const case.
        std::int16_t mode = c.mode;
        dialog.SetMkArcInfo(mode, c.chord);
        EXPECT_EQ(mode, c.chord < 1 ? 0 : c.mode);
        dialog.txtArcValue->setText(QString::fromStdU16String(c.typed));
        EXPECT_EQ(dialog.CmdOK->isEnabled(), c.ok)
            << QString::fromStdU16String(c.typed).toStdString();
    }
    dialog.txtArcValue->setText(QStringLiteral("7"));
    dialog.txtArcValue->setText(QStringLiteral("-"));
    EXPECT_EQ(dialog.txtArcValue->text(), QStringLiteral("7")) << "the last accepted value";
    dialog.Unload();
}

} // namespace
