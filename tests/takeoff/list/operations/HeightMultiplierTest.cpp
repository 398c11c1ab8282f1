// Rewriting the wall height in pasted formulas: the cases a wall row's formula comes in, and the
// texts whose value a plain character rewrite would change or whose brackets it would break.
#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::u16string formula;
    std::u16string height;
    std::u16string expected;
};

std::string Utf8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

class HeightMultiplierTest : public ::testing::Test {
protected:
    forms::ScriptedModalSeam m_seam{[](const std::string& m) { ADD_FAILURE() << m; }};
    forms::ModalSeamGuard m_guard{m_seam};
};

TEST_F(HeightMultiplierTest, RemovalTakesTheHeightOutAndKeepsTheRest) {
    const Case cases[] = {
        {u"(3.5+2.1)*2.400", {}, u"3.5+2.1"},
        {u"3.5*2.4+2.1*2.4", {}, u"3.5+2.1"},
        {u"(1+2)*3+4*2.4", {}, u"(1+2)*3+4"},
        {u"(3.5+2.1) *2.4", {}, u"3.5+2.1 "},
        {u"3.5+2.1", {}, u"3.5+2.1"},
        {u"3.5*2+1", {}, u"3.5*2+1"},
        // A factor beside the group keeps its brackets: the value must not change.
        {u"2*(a+b)*2.4", {}, u"2*(a+b)"},
        {u"2*(3+4)*2.4", {}, u"2*(3+4)"},
        // A subtracted term's multiplier is an opening's own height: the length keeps the
        // opening's width.
        {u"-(3-1)*2.4+5", {}, u"-(3-1)+5"},
        {u"(10.00+8.00)*2.40-0.90*2.00", {}, u"10.00+8.00-0.90"},
        {u"((10+8)*2.4-(0.9*2.0))", {}, u"(10+8-(0.9))"},
        {u"((1+2*2.4)*2.4)", {}, u"(1+2)"},
        {u"(3+4)*2.4*2", {}, u"(3+4)*2"},
        {u"((1+2)*2.4)", {}, u"(1+2)"},
        // An opening retyped as a sum times its height keeps that first factor whole: its
        // width is the term its deduction takes back when the opening goes.
        {u"(6.38+7.21)*2.40-((3.85+1.235)*2.45)", {}, u"6.38+7.21-((3.85+1.235))"},
        {u"(10+8)*2.4-((0.9+0.3)*2.0)-(0.8*2.0)", {}, u"10+8-((0.9+0.3))-(0.8)"},
        // Full-width signs read as their half-width forms.
        {u"（3.5＋2.1）＊2.4", {}, u"3.5＋2.1"},
    };
    for (const Case& c : cases) {
        std::u16string f = c.formula;
        EXPECT_EQ(Utf8(frmCmdGatherViewEx::RemoveHeightMultiplier(f)), Utf8(c.expected))
            << Utf8(c.formula);
    }
    EXPECT_TRUE(m_seam.Messages().empty());
}

TEST_F(HeightMultiplierTest, RemovalWithTheCopiedHeightKeepsEveryOtherNumber) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"(10.00+8.00)*2.40+(1.00+1.00)*1.50", u"10.00+8.00+(1.00+1.00)*1.50"},
        {u"3*2.4+1*2.45", u"3+1*2.45"},
        {u"(10.00+8.00)*2.40-0.90*2.00", u"10.00+8.00-0.90"},
    };
    for (const auto& [formula, expected] : cases) {
        std::u16string f = formula;
        EXPECT_EQ(Utf8(frmCmdGatherViewEx::RemoveHeightMultiplier(f, 2.4)), Utf8(expected))
            << Utf8(formula);
    }
    EXPECT_TRUE(m_seam.Messages().empty());
}

TEST_F(HeightMultiplierTest, OpeningsRetypedWithAnAreaBesideTheirProductHaveNoWidth) {
    const std::pair<std::u16string, bool> cases[] = {
        {u"(6.00+4.00)*2*2.40-(3.10*0.90)", true},
        {u"(6.00+4.00)*2*2.40-(1.00*0.90+1.00*0.90)", true},
        {u"-(3-1)*2.4+5", true},
        {u"2*(3.10*0.90+0.125)", true},
        {u"(6.00+4.00)*2*2.40-(3.10*0.90+0.125)", false},
        {u"(6.00+4.00)*2*2.40-(0.125+3.10*0.90)-WD1", false},
        {u"((10+8)*2.4-(0.9*2.0-0.1))", false},
        {u"（6+4）＊2.4－（3.10＊0.90＋0.125）", false},
    };
    for (const auto& [formula, readable] : cases) {
        EXPECT_EQ(frmCmdGatherViewEx::OpeningWidthsReadable(formula), readable) << Utf8(formula);
    }
}

TEST_F(HeightMultiplierTest, RemovalThatWouldUnbalanceBracketsIsRefused) {
    m_seam.AnswerMsgBox(1, u"高さの掛け算の除去に失敗しました。");
    std::u16string f = u"3.5)*2.4+1";
    EXPECT_EQ(Utf8(frmCmdGatherViewEx::RemoveHeightMultiplier(f)), "3.5)*2.4+1");
    EXPECT_EQ(Utf8(f), "3.5)*2.4+1");
}

TEST_F(HeightMultiplierTest, ReplacementPutsTheNewHeightInEveryHeightMultiplier) {
    const Case cases[] = {
        {u"(3.5+2.1)*2.400", u"2.7", u"(3.5+2.1)*2.7"},
        {u"3.5*2.4+2.1*2.4", u"2.7", u"3.5*2.7+2.1*2.7"},
        {u"3.5*2.4 +1", u"2.7", u"3.5*2.7+1"},
        {u"3.5*2+1", u"2.7", u"3.5*2+1"},
        // Another height that starts like the first one is a height of its own.
        {u"1*2.4+1*2.45", u"2.7", u"1*2.7+1*2.7"},
        {u"(3.5+2.1)*2.4", u"", u"(3.5+2.1)*2.4"},
        {u"(3.5+2.1)*2.4", u"abc", u"(3.5+2.1)*2.4"},
    };
    for (const Case& c : cases) {
        std::u16string f = c.formula;
        EXPECT_EQ(Utf8(frmCmdGatherViewEx::ReplaceHeightMultiplier(f, c.height)), Utf8(c.expected))
            << Utf8(c.formula);
    }
}

TEST_F(HeightMultiplierTest, InsertionMultipliesEveryTermOnceByTheHeight) {
    const Case cases[] = {
        {u"3.5+2.1-0.8", u"2.4", u"(3.5+2.1)*2.4-0.8*2.4"},
        {u"+1.5", u"2.4", u"+1.5*2.4"},
        {u"3.5*2+1", u"2.4", u"3.5*2.4*2+1*2.4"},
        {u"(1.5+2)", u"2.4", u"((1.5+2)*2.4)"},
        {u"3.5-D1", u"2.4", u"3.5*2.4-D1"},
        {u"3.5+2.1", u"", u"3.5+2.1"},
        // Only the product's own first factor takes the height, not the sum before it.
        {u"3.5+2.1*2", u"2.4", u"3.5*2.4+2.1*2.4*2"},
        {u"3+(1+2)", u"2.4", u"3*2.4+((1+2)*2.4)"},
        // A group behind a factor: the whole formula is multiplied instead of twice.
        {u"2*(3+4)", u"2.4", u"(2*(3+4))*2.4"},
        // Brackets that do not pair are not rewritten at all.
        {u"2*3)+5*6", u"2.4", u"2*3)+5*6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(frmCmdGatherViewEx::InsertHeightMultiplier(c.formula, c.height)),
                  Utf8(c.expected))
            << Utf8(c.formula);
    }
}

} // namespace
