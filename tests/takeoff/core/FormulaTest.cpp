// The formula evaluator: precedence and associativity, the terms it refuses, the parenthesis
// check, divisions by (nearly) zero, and fitting marks read in the context of a takeoff figure
// as opening areas, or widths in a row the catalogue measures by length.
#include "FakeDocument.h"

#include "core/mdlCalc.h"

#include <gtest/gtest.h>

namespace {

using coretest::CoreFixtureState;

class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.SetCatalog({
            u"A\t101\t床",
            u"B\t101\t201\t床\tフローリング\t\t㎡\t2", // area on plan, length on elevation
            u"B\t102\t202\t巾木\tソフト巾木\t\tｍ\t1", // length
            u"F\tAW1\t窓\t1800\t2000\t0\t0\t0\t0\t0\t",
            u"F\tAW2\t扉\t1800\t2000\t0\t1\t0\t0\t0\t",        // reaches the floor
            u"F\tRD1\t丸窓\t1000\t0\t1\t0\t13\t0\t0\t",        // round
            u"F\tSP9\t出窓\t1800\t2000\t0\t0\t 9\t600\t500\t", // shape text " 9"
            u"F\tSH1\t短い行\t1000\t1000\t0\t0\t0\t0",         // 10 fields only
            u"F\tBIG\t範囲外\t1000\t1000\t0\t0\t40000\t0\t0\t",
            u"F\tAW1\t後の行\t9000\t9000\t0\t0\t0\t0\t0\t", // the first row of a mark counts
        });
        m_area = Figure(u"101", u"201");
        m_length = Figure(u"102", u"202");
        m_noCodes = Figure(u"", u"");
    }

    // A takeoff figure with a skirting height of 100 mm and slot 0's codes.
    std::int32_t Figure(const std::u16string& part, const std::u16string& finish) {
        UserAreaBytes area;
        area.SetDouble(87, 100.0);
        area.SetStr(99, part);
        area.SetStr(103, finish);
        return m_state.Doc().Add(5, 2, area);
    }

    CoreFixtureState m_state;
    std::int32_t m_area = 0;
    std::int32_t m_length = 0;
    std::int32_t m_noCodes = 0;
};

struct Case {
    const char16_t* Formula;
    bool Ok;
    double Value;
};

TEST_F(FormulaTest, NumbersAndOperatorsFollowPrecedenceLeftToRight) {
    const Case cases[] = {
        {u"2+3*4", true, 14},
        {u"(2+3)*4", true, 20},
        {u"2*(3+4)", true, 14},
        {u"((1+2))", true, 3},
        {u"8/2/2", true, 2},
        {u"10-2-3", true, 5},
        {u"2*3/4*2", true, 3},
        {u"10-6/3-1", true, 7},
        {u"3 + 4", true, 7},
        {u"1.5E3+.5+2.", true, 1502.5},
        {u"(1.2+3.4)*(2-0.5)", true, (1.2 + 3.4) * (2 - 0.5)},
        {u"5/0.0000011", true, 5 / 0.0000011},
        // Terms that are empty or no number, signs in front of a term.
        {u"-5", false, 0},
        {u"2*-3", false, 0},
        {u"3+", false, 0},
        {u"3++4", false, 0},
        {u"", false, 0},
        {u"2(3)", false, 0},
        {u"1E-3", false, 0},
        {u"１２\u3000+1", true, 13}, // a full-width number is a number; only U+0020 is removed
        // A divisor that is zero or lost its digits fails the formula instead of being skipped.
        {u"2*3/0", false, 0},
        {u"5/0.000001", false, 0},
        {u"4/(1-1)+1", false, 0},
        // Overflow fails rather than giving infinity.
        {u"1E308*10", false, 0},
        {u"1E308+1E308", false, 0},
    };
    for (const Case& c : cases) {
        double result = 99.0;
        EXPECT_EQ(mdlCalc::EvalFormula(c.Formula, 0, result), c.Ok) << coretest::U8(c.Formula);
        EXPECT_DOUBLE_EQ(result, c.Value);
    }
}

TEST_F(FormulaTest, UnbalancedParenthesesFailAndLeaveTheResult) {
    for (const char16_t* formula : {u"(2+3", u"2+3)", u"((1)"}) {
        double result = 42.0;
        EXPECT_FALSE(mdlCalc::EvalFormula(formula, m_area, result));
        EXPECT_EQ(result, 42.0);
    }
    // Only the counts are compared: ")(" passes the check and then fails with 0.
    double result = 42.0;
    EXPECT_FALSE(mdlCalc::EvalFormula(u")(", 0, result));
    EXPECT_EQ(result, 0.0);
}

TEST_F(FormulaTest, FittingMarksAreAreasOrWidthsInTheFiguresContext) {
    struct MarkCase {
        const char16_t* Formula;
        std::int32_t FigureKind; // 0 area row, 1 length row, 2 no codes, 3 none
        bool Ok;
        double Value;
    };
    const MarkCase cases[] = {
        {u"AW1", 0, true, 3.6},
        {u"aw1", 0, true, 3.6},
        {u"AW1", 1, true, 1.8},
        {u"AW2", 0, true, 1.8 * (2.0 - 0.1)}, // 3.42: the skirting height comes off
        {u"10-2*AW1", 0, true, 2.8},
        {u"RD1", 0, true, 3.14},
        {u"RD1", 1, true, 0.0},
        {u"AW1", 2, true, 1.8}, // no codes: measured by length
        {u"SP9", 0, true, 1.8 * (2.0 - 0.5) + 0.6 * 0.5},
        {u"SP9", 1, true, 1.8}, // the width table takes " 9" as it stands
        {u"(AW1+AW2)*2", 1, true, 7.2},
        {u"AW1", 3, false, 0},
        {u"SH1", 0, false, 0},
        {u"BIG", 0, false, 0},
        {u"XX9", 0, false, 0},
    };
    for (const MarkCase& c : cases) {
        const std::int32_t figure = c.FigureKind == 0   ? m_area
                                    : c.FigureKind == 1 ? m_length
                                    : c.FigureKind == 2 ? m_noCodes
                                                        : 0;
        double result = 99.0;
        EXPECT_EQ(mdlCalc::EvalFormula(c.Formula, figure, result), c.Ok)
            << coretest::U8(c.Formula) << " kind " << c.FigureKind;
        EXPECT_DOUBLE_EQ(result, c.Value) << coretest::U8(c.Formula);
    }
    // A figure that is gone gives no context.
    m_state.Doc().Remove(m_area);
    double result = 99.0;
    EXPECT_FALSE(mdlCalc::EvalFormula(u"AW1", m_area, result));
}

TEST_F(FormulaTest, AFittingIsAWidthOnlyInARowOfTheLengthCodeWhateverTheDrawing) {
    // A plan wall is picked by its length but measured in m2: only the catalogue's code 1 (or
    // no code) makes the mark a width, on a plan and on an elevation alike.
    m_state.SetCatalog({
        u"B\t101\t201\t床\tフローリング\t\t㎡\t2",
        u"B\t102\t202\t巾木\tソフト巾木\t\tｍ\t1",
        u"B\t103\t203\t壁\tクロス\t\t㎡\t3",
        u"B\t104\t204\t見切\t木\t\tｍ\t",
        u"F\tAW1\t窓\t1800\t2000\t0\t0\t0\t0\t0\t",
    });
    struct KindCase {
        std::u16string Part, Finish;
        double Value;
    };
    const KindCase cases[] = {
        {u"101", u"201", 3.6}, {u"102", u"202", 1.8}, {u"103", u"203", 3.6},
        {u"104", u"204", 1.8}, {u"109", u"209", 3.6}, // no row: an area
    };
    for (const std::int16_t mode : {0, 1}) {
        m_state.Doc().Drawing().SetInt(250, mode);
        for (const KindCase& c : cases) {
            double result = 0.0;
            ASSERT_TRUE(mdlCalc::EvalFormula(u"AW1", Figure(c.Part, c.Finish), result));
            EXPECT_DOUBLE_EQ(result, c.Value) << coretest::U8(c.Part) << " drawing mode " << mode;
        }
    }
}

TEST_F(FormulaTest, OpeningAreasOfEveryShape) {
    // W 2000, H 2500, a 500, b 1000 (mm), skirting 0.1 m.
    const double w = 2.0, h = 2.5, p = 0.5, q = 1.0, s = 0.1;
    struct Shape {
        const char16_t* Code;
        double Plain;
        double Flagged;
    };
    const Shape shapes[] = {
        {u"", w * h, w * (h - s)},
        {u"0", w * h, w * (h - s)},
        {u"4", w * h - p * q, w * (h - s) - p * (q - s)},
        {u"7", w * h - p * q, w * (h - s) - p * q},
        {u"9", w * (h - q) + p * q, w * (h - q) + p * (q - s)},
        {u"12", p * q + (w - p) * h, p * q + (w - p) * (h - s)},
        {u"11", w * (h - q) + p * q, p * q + w * (h - q - s)},
        {u"13", 3.14 * w * w, 3.14 * w * w},
        {u"14", 0, 0},
    };
    for (const Shape& c : shapes) {
        EXPECT_DOUBLE_EQ(mdlCalc::GetOpeningArea(2000, 2500, 500, 1000, s, c.Code, 0), c.Plain)
            << coretest::U8(c.Code);
        EXPECT_DOUBLE_EQ(mdlCalc::GetOpeningArea(2000, 2500, 500, 1000, s, c.Code, 1), c.Flagged)
            << coretest::U8(c.Code);
    }
}

TEST_F(FormulaTest, LongAndDeeplyNestedFormulas) {
    const auto nested = [](std::size_t depth) {
        std::u16string text(depth, u'(');
        text += u"7";
        text.append(depth, u')');
        return text;
    };
    double result = 0.0;
    ASSERT_TRUE(mdlCalc::EvalFormula(nested(mdlCalc::MaxNesting), 0, result));
    EXPECT_EQ(result, 7.0);
    // Deeper nesting, up to what the length allows, fails rather than exhausting the stack.
    for (const std::size_t depth :
         {std::size_t{mdlCalc::MaxNesting + 1}, (mdlCalc::MaxFormulaLength - 1) / 2}) {
        result = 99.0;
        EXPECT_FALSE(mdlCalc::EvalFormula(nested(depth), 0, result));
        EXPECT_EQ(result, 0.0);
    }

    std::u16string sum = u"1";
    while (sum.size() <= mdlCalc::MaxFormulaLength) {
        sum += u"+1";
    }
    EXPECT_FALSE(mdlCalc::EvalFormula(sum, 0, result));
    EXPECT_EQ(result, 0.0);
}

} // namespace
