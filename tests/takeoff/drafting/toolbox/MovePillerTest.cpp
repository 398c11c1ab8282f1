// Move of column shapes through the harness: whole shapes toggled by picks and windows, where
// shapes part, the displacement dialog, and a shape of more than ten lines moved whole.
#include "../AuxGeometry.h"

#include "drafting/clsCmdBlMovePiller.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Form.h"

#include <algorithm>
#include <cmath>

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;

constexpr std::int16_t kMovePiller = 133;

class MovePillerTest : public DraftingTest {
protected:
    // A closed outline of `n` lines round a regular polygon of radius 500 about (cx, cy).
    std::vector<std::int32_t> Outline(int n, double cx, double cy) {
        std::vector<std::int32_t> lines;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            const double b = 2 * M_PI * (i + 1) / n;
            lines.push_back(LineOn(u"SupportLine", cx + 500 * std::cos(a), cy + 500 * std::sin(a),
                                   cx + 500 * std::cos(b), cy + 500 * std::sin(b)));
        }
        return lines;
    }
    std::vector<std::int32_t> Selected() {
        std::vector<std::int32_t> s = H().Velmora().SelectElements();
        std::sort(s.begin(), s.end());
        return s;
    }
};

TEST_F(MovePillerTest, AShapeOfTwelveLinesMovesWhole) {
    const std::vector<std::int32_t> shape = Outline(12, 0, 0);
    const auto before = Live(2, u"SupportLine");
    H().Start(kMovePiller);
    EXPECT_EQ(H().Prompt(), u"移動する柱型を選択して下さい 選択終了はEnter");
    H().Click(500, 0); // a corner of the outline: two of its lines, the choice between them
    H().Enter();
    EXPECT_EQ(Selected(), shape);
    EXPECT_EQ(H().Prompt(), u"選択追加または除外する部位を指定して下さい。Enterで終了します。");
    H().Dialogs().AnswerForm("frmBlMovePiller", [](forms::FormDriver& d) {
        DraftingTest::Screenshot(d.GetForm(), "frmBlMovePiller");
        EXPECT_FALSE(d.GetForm().findChild<QWidget*>("cmdOK")->isEnabled());
        d.SetText("txtXOffset", u"abc");
        d.SetText("txtYOffset", u"50");
        EXPECT_FALSE(d.GetForm().findChild<QWidget*>("cmdOK")->isEnabled());
        d.SetText("txtXOffset", u"100");
        d.Click("cmdOK");
    });
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    std::vector<draftingtest::Element> moved;
    for (auto e : before) {
        e.Data = {e.Data[0] + 100, e.Data[1] + 50, e.Data[2] + 100, e.Data[3] + 50};
        moved.push_back(e);
    }
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), LineSet(moved));
}

TEST_F(MovePillerTest, PicksAndWindowsToggleWholeShapes) {
    const std::vector<std::int32_t> square = Outline(4, 0, 0);
    const std::vector<std::int32_t> other = Outline(4, 3000, 0);
    LineOn(u"Room", -600, -600, -600, 600);
    H().Start(kMovePiller);
    H().Click(250, 250); // the middle of a side
    EXPECT_EQ(Selected(), square);
    H().Click(-250, -250); // another side: a further seed, nothing changes on the drawing
    EXPECT_EQ(Selected(), square);
    H().Click(250, 250); // a picked side again: the shape and both seeds go
    EXPECT_TRUE(Selected().empty());
    // A window over both outlines takes both shapes; the room line is never taken.
    H().Click(-1000, -1000);
    EXPECT_EQ(H().Prompt(), u"柱型を移動する領域の第2点を指定して下さい");
    H().Click(4000, 1000);
    std::vector<std::int32_t> both = square;
    both.insert(both.end(), other.begin(), other.end());
    EXPECT_EQ(Selected(), both);
    // Cancel in the dialog: nothing moves, the command ends.
    const auto before = LineSet(Live(2, u"SupportLine"));
    H().Dialogs().AnswerForm("frmBlMovePiller", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), before);
}

TEST_F(MovePillerTest, EndsMeetWithinAThousandthAsTheSumOfBothDifferences) {
    struct Case {
        double Dx, Dy;
        std::size_t Shape;
    };
    const Case cases[] = {{0.0009, 0, 2}, {0.0005, 0.0004, 2}, {0.001, 0, 1}, {0.0006, 0.0005, 1}};
    for (const Case& c : cases) {
        DraftingTest::TearDown();
        DraftingTest::SetUp();
        const std::int32_t seed = LineOn(u"SupportLine", 0, 0, 100, 0);
        LineOn(u"SupportLine", 100 + c.Dx, c.Dy, 100, 100);
        EXPECT_EQ(clsCmdBlMovePiller::CollectShape(H().Control(), seed).size(), c.Shape)
            << c.Dx << ", " << c.Dy;
    }
}

} // namespace
