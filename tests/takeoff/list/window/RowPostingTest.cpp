// Posting measured terms to a takeoff row (what the measuring modes call on the list
// command): appending with and without the stored height, the row's first term, rows carried
// in slots other than the first, terms that must not be posted, and the length checks.
#include "ListFixture.h"

#include "list/clsCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonFormulaText.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

namespace listtest {
namespace {

namespace T = TakeoffSlotLayout;

// Each case starts from a row that already holds 3.0 and posts a term worth 2.5. The stored height
// goes into the text with two decimals and into the value: 3.0 + 2.5 * 2.4 = 9.0. A term that is
// itself a sum needs its parentheses, or the height would multiply only the last part:
// 1.0+1.5*2.40 is 4.6, not 6.0.
TEST(RowPosting, AppendsTheTermWithTheStoredHeight) {
    struct Case {
        const char* name;
        double height;
        std::u16string term;
        double termValue;
        std::u16string formula;
        double value;
    };
    const std::vector<Case> cases = {
        {"no height", 0.0, u"2.5", 2.5, u"3.0+2.5", 5.5},
        {"height 2.4", 2.4, u"2.5", 2.5, u"3.0+2.5*2.40", 9.0},
        {"a compound term in parentheses", 2.4, u"1.0+1.5", 2.5, u"3.0+(1.0+1.5)*2.40", 9.0},
        {"a height too small to count", 0.000005, u"2.5", 2.5, u"3.0+2.5", 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        // The braces give the slot first and the row number second. The row number is what
        // RepFormula's second argument is matched with.
        const std::int32_t fig =
            d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"3.0", 3.0, 0, c.height}});
        clsCmdGatherViewEx list;
        list.m_nRoomElm = outline;
        std::u16string layer;
        list.RepFormula(1, 1, fig, c.term, layer, c.termValue, true);
        EXPECT_EQ(d.StoredFormula(fig, 0), c.formula);
        EXPECT_NEAR(d.StoredArea(fig, 0), c.value, 1e-9);
        EXPECT_EQ(layer, u"Area");
    }
}

TEST(RowPosting, TheFirstTermTakesEachFiguresHeight) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    const std::int32_t fig = d.Figure(u"Area", 1, {{0, 1, u"030", u"001", u"", 0.0, 0, 2.4}});
    clsCmdGatherViewEx list;
    list.m_nRoomElm = outline;
    std::u16string layer;
    // With 0 in place of a figure number, the figure is found by its row. It has no formula yet,
    // so its own height multiplies the term without a leading plus sign: 6.0 * 2.4 = 14.4.
    list.RepFormula(1, 1, 0, u"3.6+2.4", layer, 6.0, true);
    EXPECT_EQ(d.StoredFormula(fig, 0), u"(3.6+2.4)*2.40");
    EXPECT_NEAR(d.StoredArea(fig, 0), 14.4, 1e-9);
    // The height now stands in the formula text, so the stored field goes back to zero and the
    // height is not held twice.
    EXPECT_EQ(ReadDouble(d.Doc().ReadElementArea(fig), T::dHeight), 0.0);
}

TEST(RowPosting, ARowInALaterSlotIsAppendedToNotReplaced) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    // Row 7 sits in slot 2 of this figure and in slot 3 of the next, while slot 0 here belongs to
    // row 4. The posting has to look up the slot in each figure by row number. Only the first
    // figure is passed in, yet both get the term.
    const std::int32_t fig = d.Figure(
        u"Area", 1, {{0, 4, u"010", u"001", u"9", 9.0, 0}, {2, 7, u"040", u"001", u"3.0", 3.0, 0}});
    const std::int32_t other = d.Figure(u"Area", 1, {{3, 7, u"040", u"001", u"3.0", 3.0, 0}});
    clsCmdGatherViewEx list;
    list.m_nRoomElm = outline;
    std::u16string layer;
    list.RepFormula(1, 7, fig, u"2.5", layer, 2.5, true);
    for (auto [n, slot] : {std::pair{fig, 2}, std::pair{other, 3}}) {
        EXPECT_EQ(d.StoredFormula(n, static_cast<std::int16_t>(slot)), u"3.0+2.5");
        EXPECT_NEAR(d.StoredArea(n, static_cast<std::int16_t>(slot)), 5.5, 1e-9);
    }
    EXPECT_EQ(d.StoredFormula(fig, 0), u"9"); // the figure's other row is left alone
}

// A factor typed on a row is the row's: the figure a later term was measured with took its
// factor from the row's item, which a room takeoff's row does not have, and came without one.
// The row's figures then disagreed: its label kept the factor, the list lost it.
TEST(RowPosting, ATermPostedOntoARowWithAFactorKeepsTheRowsFactorInEveryFigure) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    const std::int32_t shown =
        d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"3.0", 3.0, 0, 0.0, 2.0}});
    // This figure joins the row with no text, quantity or factor. The posting has to give it the
    // row's whole formula, 3.0+2.5, and not just the new term.
    const std::int32_t measured = d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"", 0.0, 0}});
    clsCmdGatherViewEx list;
    list.m_nRoomElm = outline;
    std::u16string layer;
    list.RepFormula(1, 1, shown, u"2.5", layer, 2.5, true);
    for (const std::int32_t n : {shown, measured}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(d.StoredFormula(n, 0), u"3.0+2.5");
        EXPECT_NEAR(d.StoredArea(n, 0), 5.5, 1e-9); // the factor stays beside the quantity
        EXPECT_EQ(ReadDouble(d.Doc().ReadElementArea(n), T::dFactor), 2.0);
    }
}

// The value 99.0 belongs to none of these terms, so a quantity other than 3.0 would show that the
// value was taken although its text was refused. Both ways of calling are tried, with the figure
// named and with 0.
TEST(RowPosting, TermsThatCannotBePostedChangeNothing) {
    for (const std::u16string& term :
         {std::u16string(u"(1+2"), std::u16string(u""), std::u16string(u"  ")}) {
        SCOPED_TRACE(std::string(term.begin(), term.end()));
        ListDrawing d;
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        const std::int32_t fig = d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"3.0", 3.0, 0}});
        clsCmdGatherViewEx list;
        list.m_nRoomElm = outline;
        std::u16string layer;
        list.RepFormula(1, 1, fig, term, layer, 99.0, true);
        list.RepFormula(1, 1, 0, term, layer, 99.0, true);
        EXPECT_EQ(d.StoredFormula(fig, 0), u"3.0");
        EXPECT_DOUBLE_EQ(d.StoredArea(fig, 0), 3.0);
    }
}

TEST(RowPosting, TheRowFormulaLimitWarnsPastItsMark) {
    ListDrawing d;
    d.AddRoom(1, u"事務室");
    d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"3.0", 3.0, 0}});
    const std::vector<double> xs = {0, 1000};
    const std::vector<double> ys = {0, 0};
    const std::size_t term = mdlCommon::MakePointListFormula(d.Doc(), xs, ys, 2, 1, 0.0).size();
    ASSERT_GT(term, 0u);
    clsCmdGatherViewEx list;
    frmCADView& view = d.Harness().View();
    // The length counted is the given text, one joining character and the new term: (32000 - 1 -
    // term) + 1 + term = 32000, the longest that passes without a warning. The 3.0 stored on the
    // row is not counted; the text passed in stands for the row's formula.
    const std::u16string fits(32000 - 1 - term, u'1');
    EXPECT_TRUE(list.CheckRowFormulaLength(view, 1, 1, xs, ys, 2, 0.0, fits));
    // Only the point count drops from 2 to 1. With both points this text would come to 32004, yet
    // with one point there is no warning.
    EXPECT_TRUE(list.CheckRowFormulaLength(view, 1, 1, xs, ys, 1, 0.0, fits + u"1111"));
    // The warning comes at 32001, well before the limit of 32767 named in the box, and the check
    // returns false even though the box is answered with OK. The answer is set up before the call
    // that shows the box.
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"増減式の文字数が上限に近づいています。\r\n\r\n"
                                       u"   現在の文字数 32001\r\n   上限の文字数 32767");
    EXPECT_FALSE(list.CheckRowFormulaLength(view, 1, 1, xs, ys, 2, 0.0, fits + u"1"));
}

TEST(RowPosting, RenewedKeysKeepTheTextsUnderKeysOfTheirOwn) {
    ListDrawing d;
    d.Program().LeaveOutOfAuditSweep("the key renewal a copy gets, run on the original figure "
                                     "itself: its old texts are left with no figure");
    d.AddRoom(1, u"事務室");
    const std::int32_t fig =
        d.Figure(u"Area", 1,
                 {{0, 1, u"010", u"001", u"3.0*2.0", 6.0, 0}, {4, 2, u"040", u"001", u"", 0.0, 0}});
    // The element's area holds keys, and the formula texts are stored under them. The area is read
    // before the renewal so that the old keys can still be compared afterwards.
    const UserAreaBytes original = d.Doc().ReadElementArea(fig);
    const std::u16string before = ReadStr(original, T::sFormulaArea);
    clsCmdGatherViewEx list;
    EXPECT_TRUE(list.RenewFormulaKeys(fig));
    const UserAreaBytes after = d.Doc().ReadElementArea(fig);
    EXPECT_NE(ReadStr(after, T::sFormulaArea), before);
    EXPECT_EQ(ReadStr(after, T::sFormulaArea).rfind(u"guid_", 0), 0u);
    // Only the key may change. The new one has to lead to the same text, or the row would lose its
    // formula.
    EXPECT_EQ(d.StoredFormula(fig, 0), u"3.0*2.0");
    // A key without text is dropped: it would name the copied row's carrier, and a text
    // stored later would become both rows'. The field's first text gets a key of its own.
    ASSERT_EQ(ReadStr(original, T::sFormulaArea, T::SlotOffset(4)).rfind(u"guid_", 0), 0u);
    EXPECT_EQ(ReadStr(after, T::sFormulaArea, T::SlotOffset(4)), u"");
    EXPECT_EQ(d.StoredFormula(fig, 4), u"");
}

TEST(RowPosting, TheFigureFormulaLimitWarnsPastItsMark) {
    ListDrawing d;
    d.AddRoom(1, u"事務室");
    d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"3.0", 3.0, 0}});
    const std::vector<std::int32_t> lines = {d.Harness().AddLine(0, 0, 2000, 0)};
    double total = 0.0;
    const std::size_t term = mdlCommon::MakeLineListFormula(1, lines, 1, 0.0, total).size();
    ASSERT_GT(term, 0u);
    clsCmdGatherViewEx list;
    frmCADView& view = d.Harness().View();
    // The same sum with a mark of 950 for one figure: (950 - 1 - term) + 1 + term = 950 still
    // passes, and one more digit gives the 951 shown in the box.
    const std::u16string fits(950 - 1 - term, u'1');
    EXPECT_TRUE(list.CheckFigureFormulaLength(view, 1, 1, 1, lines, 0.0, fits));
    // The count of 0 decides here, not the list, which still holds the line. With the term added
    // the text would reach 952, but no warning comes.
    EXPECT_TRUE(list.CheckFigureFormulaLength(view, 1, 1, 0, lines, 0.0, fits + u"11"));
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"増減式の文字数が上限に近づいています。\r\n\r\n"
                                       u"   現在の文字数 951\r\n   上限の文字数 1024");
    EXPECT_FALSE(list.CheckFigureFormulaLength(view, 1, 1, 1, lines, 0.0, fits + u"1"));
}

} // namespace
} // namespace listtest
