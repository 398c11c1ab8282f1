// The run time's number test, conversions and number texts, as tables of the cases stored
// formulas and dialog checks meet.
#include "platform/runtime/Runtime.h"

#include "platform/text/Cp932.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using runtime::RuntimeError;

namespace {

// Pins down how the run time reads, rounds and writes numbers, mostly by walking tables of inputs
// and expected results. Text goes in through IsNumeric, CDbl and Val; CInt, CLng, Fix, Int and
// Round give whole numbers; CStr and Format write text, and two tests feed that text back into
// CDbl. A conversion that can fail returns a result asked for Ok, Value or Error, so both outcomes
// are checked. The tests share no state and need no order, and the UTF-8 helper only makes wide
// text printable in failure traces.
std::string U8(std::u16string_view text) {
    return cp932::Utf8FromWide(text);
}

TEST(RuntimeNumbers, NumericTestAcceptsPlainNumbersOnly) {
    // Blanks, tabs, line ends and the full-width space may surround a number, and full-width
    // digits, sign and point count as plain ones. 1e-400 is too small for a double but still
    // numeric: it becomes 0.
    const char16_t* numeric[] = {u"12",       u" 12 ",  u"-3.5",          u"+.5",    u"5.",
                                 u"0",        u"1.5E3", u"1e-3",          u"2E+2",   u"\t7\r\n",
                                 u"１２．５", u"－３",  u"\u30008\u3000", u"1e-400", u"007"};
    for (const char16_t* text : numeric) {
        SCOPED_TRACE(U8(text));
        EXPECT_TRUE(runtime::IsNumeric(text));
        // The number test and the conversion must agree, so that a caller who asked IsNumeric
        // first meets no error from CDbl.
        EXPECT_TRUE(runtime::CDbl(text).Ok());
    }
    // Nearly all of these fail by their form. 1e400 is well formed and fails by its size, which
    // CDbl reports as Overflow, not TypeMismatch.
    const char16_t* notNumeric[] = {u"",    u" ",     u"abc",  u"12abc", u"1,000", u"&H10",
                                    u"$5",  u"(5)",   u"1e",   u".",     u"-",     u"AW1",
                                    u"aw1", u"1.2.3", u"1 2",  u"1e400", u"- 5",   u"5-",
                                    u"１e", u"1E+",   u"0x10", u"inf",   u"nan"};
    for (const char16_t* text : notNumeric) {
        SCOPED_TRACE(U8(text));
        EXPECT_FALSE(runtime::IsNumeric(text));
        EXPECT_FALSE(runtime::CDbl(text).Ok());
    }
}

TEST(RuntimeNumbers, CDblGivesTheEvidentValueOrTheError) {
    struct Case {
        const char16_t* text;
        double value;
    };
    const Case cases[] = {{u"1.5E3", 1500.0}, {u" -3.25 ", -3.25}, {u"１２．５", 12.5},
                          {u".5", 0.5},       {u"5.", 5.0},        {u"1e-400", 0.0},
                          {u"2.4", 2.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        // The comparison is exact: the text 2.4 must give the very double that the C++ literal 2.4
        // gives.
        EXPECT_EQ(runtime::CDbl(c.text).Value(), c.value);
    }
    EXPECT_EQ(runtime::CDbl(u"abc").Error(), RuntimeError::TypeMismatch);
    EXPECT_EQ(runtime::CDbl(u"").Error(), RuntimeError::TypeMismatch);
    EXPECT_EQ(runtime::CDbl(u"1e400").Error(), RuntimeError::Overflow);
    EXPECT_EQ(runtime::CDbl(u"-1e400").Error(), RuntimeError::Overflow);
    // A failed conversion still has a readable value, 0.
    EXPECT_EQ(runtime::CDbl(u"abc").Value(), 0.0);
}

TEST(RuntimeNumbers, ValReadsTheLeadingNumber) {
    struct Case {
        const char16_t* text;
        double value;
    };
    // Spaces are skipped even inside a number, so " 1 2.5" reads as 12.5 and "1 e 2" as 100. An
    // exponent without digits is dropped: "1e+" is 1. Tab and line feed are skipped too, but a
    // carriage return ends the reading, so "\r5" is 0.
    const Case cases[] = {
        {u"12abc", 12.0}, {u"abc", 0.0},    {u" 1 2.5", 12.5}, {u"-3.5x", -3.5},  {u"1.2.3", 1.2},
        {u"1e3", 1000.0}, {u"1e", 1.0},     {u"1e+", 1.0},     {u"1E-2m", 0.01},  {u"１２", 12.0},
        {u"\t\n7", 7.0},  {u".5", 0.5},     {u"-.5", -0.5},    {u".", 0.0},       {u"", 0.0},
        {u"+-5", 0.0},    {u"3 0", 30.0},   {u"1,000", 1.0},   {u"AW1", 0.0},     {u"2 .5", 2.5},
        {u"- 4", -4.0},   {u"1e-400", 0.0}, {u"\r5", 0.0},     {u"1 e 2", 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        runtime::Result<double> value = runtime::Val(c.text);
        // Text without a number is no error here, unlike in CDbl: "abc" gives Ok and 0.
        ASSERT_TRUE(value.Ok());
        EXPECT_EQ(value.Value(), c.value);
    }
    EXPECT_EQ(runtime::Val(u"1e400").Error(), RuntimeError::Overflow);
    // The exponent itself is too large for a signed 64-bit integer, so gathering its digits must
    // not wrap round to a small power.
    EXPECT_EQ(runtime::Val(u"9e99999999999999999999").Error(), RuntimeError::Overflow);
}

TEST(RuntimeNumbers, IntegerConversionsRoundHalvesToEvenAndReportOverflow) {
    struct Case {
        double value;
        int expected; // below INT_MIN marks overflow
    };
    // No 16-bit result can collide with this marker, as the lowest is -32768.
    constexpr int kOverflow = std::numeric_limits<int>::min();
    // The range is tested after rounding. 32767.5 goes to the even 32768 and overflows, while
    // -32768.5 goes to the even -32768 and still fits.
    const Case toInt[] = {{2.5, 2},           {3.5, 4},
                          {-2.5, -2},         {-3.5, -4},
                          {0.5, 0},           {1.5, 2},
                          {2.4999, 2},        {2.5001, 3},
                          {32767.4, 32767},   {32767.5, kOverflow},
                          {-32768.5, -32768}, {-32768.6, kOverflow},
                          {1e10, kOverflow}};
    for (const Case& c : toInt) {
        SCOPED_TRACE(c.value);
        runtime::Result<std::int16_t> r = runtime::CInt(c.value);
        if (c.expected == kOverflow) {
            EXPECT_EQ(r.Error(), RuntimeError::Overflow);
        } else {
            ASSERT_TRUE(r.Ok());
            EXPECT_EQ(r.Value(), c.expected);
        }
    }
    EXPECT_EQ(runtime::CLng(2147483646.5).Value(), 2147483646);
    EXPECT_EQ(runtime::CLng(2147483647.5).Error(), RuntimeError::Overflow);
    EXPECT_EQ(runtime::CLng(-2147483648.5).Value(), std::numeric_limits<std::int32_t>::min());
    // NaN is neither below a minimum nor above a maximum, so a range test made of those two
    // comparisons would let it through.
    EXPECT_EQ(runtime::CLng(std::nan("")).Error(), RuntimeError::Overflow);
    EXPECT_EQ(runtime::CLng(std::numeric_limits<double>::infinity()).Error(),
              RuntimeError::Overflow);
    // Text is read as a number first and then rounded, so either step's error can come out: "abc"
    // is a TypeMismatch, "40000" an Overflow in 16 bits only.
    EXPECT_EQ(runtime::CInt(u"250.5").Value(), 250);
    EXPECT_EQ(runtime::CInt(u" 251.5 ").Value(), 252);
    EXPECT_EQ(runtime::CInt(u"abc").Error(), RuntimeError::TypeMismatch);
    EXPECT_EQ(runtime::CInt(u"40000").Error(), RuntimeError::Overflow);
    EXPECT_EQ(runtime::CLng(u"40000").Value(), 40000);
}

TEST(RuntimeNumbers, WholeNumberParts) {
    struct Case {
        double value, fix, floor, round;
    };
    // Fix cuts toward zero, Int goes down and Round takes halves to even, so -2.5 gives -2, -3 and
    // -2.
    const Case cases[] = {{2.5, 2, 2, 2}, {3.5, 3, 3, 4},   {-2.5, -2, -3, -2}, {-3.7, -3, -4, -4},
                          {0.4, 0, 0, 0}, {-0.4, 0, -1, 0}, {7.0, 7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(runtime::Fix(c.value), c.fix);
        EXPECT_EQ(runtime::Int(c.value), c.floor);
        EXPECT_EQ(runtime::Round(c.value), c.round);
    }
}

TEST(RuntimeNumbers, CStrWritesTheGeneralNumberForm) {
    struct Case {
        double value;
        const char16_t* text;
    };
    // At most fifteen significant digits are written, which turns 0.1 + 0.2 into 0.3. The exponent
    // form starts at 1E+15 and at 1E-05, with at least two exponent digits, and negative zero
    // loses its sign.
    const Case cases[] = {
        {0.1, u"0.1"},
        {2.7, u"2.7"},
        {12.0, u"12"},
        {2500.0, u"2500"},
        {-12.5, u"-12.5"},
        {0.1 + 0.2, u"0.3"},
        {1.0 / 3.0, u"0.333333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {123456789012345.0, u"123456789012345"},
        {1234567890123456.0, u"1.23456789012346E+15"},
        {1e15, u"1E+15"},
        {1e16, u"1E+16"},
        {1e300, u"1E+300"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-05"},
        {-1.5e-5, u"-1.5E-05"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {12.35, u"12.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        EXPECT_EQ(runtime::CStr(c.value), std::u16string(c.text));
    }
    EXPECT_EQ(runtime::CStr(std::numeric_limits<double>::infinity()), u"");
    EXPECT_EQ(runtime::CStr(-32768), u"-32768");
    // The LL suffix makes the product 64-bit; in int it would overflow.
    EXPECT_EQ(runtime::CStr(2147483647LL * 4), u"8589934588");
}

TEST(RuntimeNumbers, CStrTextReadsBackToTheSameFifteenDigits) {
    const double values[] = {3.14159265358979, 1234.5678, 1e-7, 98765.4321e10, 0.1 * 3};
    for (double v : values) {
        SCOPED_TRACE(v);
        double back = runtime::CDbl(runtime::CStr(v)).Value();
        // Texts are compared because the doubles may differ: 0.1 * 3 is slightly above 0.3, is
        // written as 0.3 and reads back as 0.3.
        EXPECT_EQ(runtime::CStr(back), runtime::CStr(v));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
}

TEST(RuntimeNumbers, FormatRoundsHalvesAwayFromZeroOnFifteenDigits) {
    struct Case {
        double value;
        const char16_t* pattern;
        const char16_t* text;
    };
    // 1.005 is stored slightly below its decimal value, so rounding the binary value would give
    // 1.00. Taken to fifteen digits first, it is a true half and goes to 1.01. A result of zero
    // drops the minus sign, "#" writes no digit for a missing one, and an empty pattern gives
    // CStr's form.
    const Case cases[] = {
        {1.005, u"0.00", u"1.01"},
        {2.345, u"0.00", u"2.35"},
        {1.004, u"0.00", u"1.00"},
        {9.995, u"0.00", u"10.00"},
        {0.999, u"0.00", u"1.00"},
        {2.5, u"0", u"3"},
        {-2.5, u"0", u"-3"},
        {123.45, u"0.0", u"123.5"},
        {-40.0, u"0.0", u"-40.0"},
        {0.0, u"0.00", u"0.00"},
        {-0.001, u"0.00", u"0.00"},
        {-0.005, u"0.00", u"-0.01"},
        {0.0004, u"0.000", u"0.000"},
        {0.0005, u"0.000", u"0.001"},
        {0.00005, u"0.0000", u"0.0001"},
        {3.6, u"0.0000", u"3.6000"},
        {1234567.891, u"#,##0.0", u"1,234,567.9"},
        {-1234.5, u"#,##0", u"-1,235"},
        {999.96, u"#,##0.0", u"1,000.0"},
        {12.0, u"#,##0.0", u"12.0"},
        {0.5, u"#.##", u".5"},
        {5.0, u"0.##", u"5."},
        {1e20, u"0", u"100000000000000000000"},
        {2.5, u"0.0m", u"2.5m"},
        {12.5, u"", u"12.5"},
        {1e16, u"", u"1E+16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.pattern));
        SCOPED_TRACE(c.value);
        EXPECT_EQ(runtime::Format(c.value, c.pattern), std::u16string(c.text));
    }
}

TEST(RuntimeNumbers, FormattedTextReadsBackAsTheRoundedValue) {
    // Rounding to decimals is "format, then read the text back".
    const double rounded = runtime::CDbl(runtime::Format(2.345, u"0.00")).Value();
    EXPECT_EQ(rounded, 2.35);
    EXPECT_EQ(runtime::CStr(rounded), u"2.35");
}

} // namespace
