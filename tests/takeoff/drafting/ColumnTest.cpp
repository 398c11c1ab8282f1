// Column outlines through the harness: four tagged auxiliary lines per click, F8 and the size
// dialog.
#include "AuxGeometry.h"

#include "drafting/frmBlAddPiller.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QPushButton>

namespace {

using draftingtest::DraftingTest;
using draftingtest::Element;
using draftingtest::LineSet;
using forms::FormDriver;

// Places column outlines with command 127 and reads them back as plain lines, four to a click. The
// size dialog opens as the command starts, so its answer is queued before Start. The size then
// serves every following click until F8, with no column left, asks again.
class ColumnTest : public DraftingTest {
protected:
    void AnswerSize(const std::u16string& x, const std::u16string& y) {
        H().Dialogs().AnswerForm("frmBlAddPiller", [x, y](FormDriver& d) {
            auto& dialog = static_cast<frmBlAddPiller&>(d.GetForm());
            // The boxes open empty; an earlier size is not offered again.
            EXPECT_EQ(d.Text(forms::IndexedName("txtSize", 0)), u"");
            EXPECT_FALSE(dialog.CmdOK->isEnabled());
            d.SetText(forms::IndexedName("txtSize", 0), x);
            d.SetText(forms::IndexedName("txtSize", 1), u"0");
            // A zero in one box keeps OK disabled although the other is valid.
            EXPECT_FALSE(dialog.CmdOK->isEnabled());
            d.SetText(forms::IndexedName("txtSize", 1), y);
            Screenshot(d.GetForm(), "frmBlAddPiller");
            d.Click("CmdOK");
        });
    }
};

TEST_F(ColumnTest, OutlinesAtEachClickTaggedOnTheAuxiliaryLayer) {
    AnswerSize(u"600", u"400");
    H().Start(127);
    EXPECT_EQ(H().Prompt(), u"柱型の配置基準点を指定して下さい");
    H().Click(1000, 2000);
    const std::vector<Element> lines = Live(2, u"SupportLine");
    ASSERT_EQ(lines.size(), 4u);
    // The click is the centre: 1000 ± 300 and 2000 ± 200 for a size of 600 by 400. LineSet makes
    // the check independent of drawing order and direction.
    EXPECT_EQ(LineSet(lines), (std::set<std::vector<double>>{{700, 1800, 1300, 1800},
                                                             {700, 2200, 1300, 2200},
                                                             {700, 1800, 700, 2200},
                                                             {1300, 1800, 1300, 2200}}));
    for (const Element& e : lines) {
        EXPECT_EQ(e.Tag, 999);
        EXPECT_EQ(e.Color, 8);
    }
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(2).size(), 4u);
}

TEST_F(ColumnTest, TwoColumnsGiveEightLinesAndF8TakesThemBack) {
    AnswerSize(u"600", u"600");
    H().Start(127);
    H().Click(0, 0);
    H().Click(3000, 0);
    EXPECT_EQ(Live(2, u"SupportLine").size(), 8u);
    // One F8 takes back one column, four lines: 8, then 4, then 0.
    H().FunctionKey(8);
    EXPECT_EQ(Live(2).size(), 4u);
    H().FunctionKey(8);
    EXPECT_EQ(Live(2).size(), 0u);
    // With none left, F8 asks for the size again; not confirmed, the size stays.
    H().Dialogs().AnswerForm("frmBlAddPiller", [](FormDriver& d) {
        EXPECT_EQ(d.Text(forms::IndexedName("txtSize", 0)), u"");
        d.Click("CmdCancel");
    });
    H().FunctionKey(8);
    // Four new lines show that the command went on with the size it had.
    H().Click(0, 0);
    EXPECT_EQ(Live(2).size(), 4u);
    // Esc ends the command but keeps the columns already placed.
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(2).size(), 4u);

    // A size dialog left unconfirmed at the start ends the command.
    H().Dialogs().AnswerForm("frmBlAddPiller", [](FormDriver& d) { d.Click("CmdCancel"); });
    H().Start(127);
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
