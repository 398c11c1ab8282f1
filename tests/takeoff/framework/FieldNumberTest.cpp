// The reader of typed field numbers: what each kind accepts, the value it hands back, and the
// message of every refusal, as a table.
#include "framework/FieldNumber.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using FieldNumber::NumberKind;
using FieldNumber::Refusal;
using FieldNumber::Rule;

const std::u16string kTypeNumber = u"数値を入力して下さい";
const std::u16string kAboveZero = u"0より大きい数値を入力して下さい。";

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

TEST(FieldNumber, ReadsAndRefusesAsTheRuleSays) {
    const Rule decimal = Rule::Decimal();
    const Rule positive = Rule::Decimal().GreaterThanZero();
    const Rule integer = Rule::Integer();
    const Rule width = Rule::Integer().Range(0, 32767);
    const Rule minutes = Rule::Long().Range(0, 999);
    const Rule count = Rule::Integer().GreaterThanZero();
    // A setting kept as a whole number: a fraction is refused, never rounded.
    const Rule whole = Rule::Integer().Whole().Range(0, 32767);
    const Rule longKind = Rule::Long();
    const Rule zeroOrMore = Rule::ZeroOrMore();
    const Rule factor = Rule::Factor();
    const Rule places = Rule::Count();
    // Millimetres written in metres with two decimals: 0.005 m is the least that shows.
    const Rule metres = Rule::Factor().WrittenWith(0.001, 2);
    // A master height: 0 is none, any other height shows with two decimals.
    const Rule noneOrShown = Rule::ZeroOrMore().WrittenWith(1.0, 2);
    struct Case {
        std::u16string Text;
        const Rule* Applied;
        Refusal Expected;
        double Value;
        std::u16string Message;
    };
    const Case cases[] = {
        // Decimals: whatever the run-time conversion reads, as it reads it.
        {u"3.6", &decimal, Refusal::None, 3.6, u""},
        {u" -2.5 ", &decimal, Refusal::None, -2.5, u""},
        {u"1e3", &decimal, Refusal::None, 1000.0, u""},
        {u"１２．５", &decimal, Refusal::None, 12.5, u""},
        {u"", &decimal, Refusal::Empty, 0.0, kTypeNumber},
        {u"   ", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"12abc", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"1,000", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"1e999", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        // Full-width digits are the number they show; a control character is no blank.
        {u"２４００", &factor, Refusal::None, 2400.0, u""},
        {u"100\t", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"\t100", &positive, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"100\r\n", &integer, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"\n5", &factor, Refusal::NotNumeric, 0.0, kTypeNumber},
        {std::u16string(u"7\0", 2), &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        {u"7\x7F", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        // Greater than 0.
        {u"0.001", &positive, Refusal::None, 0.001, u""},
        {u"0", &positive, Refusal::NotPositive, 0.0, kAboveZero},
        {u"-0", &positive, Refusal::NotPositive, 0.0, kAboveZero},
        {u"-4.25", &positive, Refusal::NotPositive, 0.0, kAboveZero},
        // 16-bit whole numbers: the nearest, halves to the even neighbour; never wrapped.
        {u"2.5", &integer, Refusal::None, 2.0, u""},
        {u"3.5", &integer, Refusal::None, 4.0, u""},
        {u"-32768", &integer, Refusal::None, -32768.0, u""},
        {u"32767.4", &integer, Refusal::None, 32767.0, u""},
        {u"32767.5", &integer, Refusal::OutOfRange, 0.0, u"設定値の範囲は-32768～32767です。"},
        {u"65536", &integer, Refusal::OutOfRange, 0.0, u"設定値の範囲は-32768～32767です。"},
        {u"25", &width, Refusal::None, 25.0, u""},
        {u"-0.4", &width, Refusal::None, 0.0, u""},
        {u"-2", &width, Refusal::OutOfRange, 0.0, u"設定値の範囲は0～32767です。"},
        {u"40000", &width, Refusal::OutOfRange, 0.0, u"設定値の範囲は0～32767です。"},
        {u"2.4", &whole, Refusal::NotWhole, 0.0, u"整数を入力して下さい"},
        {u"-0.4", &whole, Refusal::NotWhole, 0.0, u"整数を入力して下さい"},
        {u"0.0000001", &whole, Refusal::NotWhole, 0.0, u"整数を入力して下さい"},
        {u"３．０", &whole, Refusal::None, 3.0, u""},
        {u"2e2", &whole, Refusal::None, 200.0, u""},
        {u"1e300", &whole, Refusal::OutOfRange, 0.0, u"設定値の範囲は0～32767です。"},
        // Whole and greater than 0: what rounds to 0 is refused.
        {u"0.6", &count, Refusal::None, 1.0, u""},
        {u"0.4", &count, Refusal::NotPositive, 0.0, kAboveZero},
        // Numbers that enter quantities: a factor above 0, a "none" that may be 0, a count.
        {u"2400", &factor, Refusal::None, 2400.0, u""},
        {u"0", &factor, Refusal::NotPositive, 0.0, kAboveZero},
        {u"-2400", &factor, Refusal::NotPositive, 0.0, kAboveZero},
        {u"0", &zeroOrMore, Refusal::None, 0.0, u""},
        {u"-0", &zeroOrMore, Refusal::None, 0.0, u""},
        {u"-0.5", &zeroOrMore, Refusal::Negative, 0.0, u"0以上の数値を入力して下さい。"},
        {u"2.5", &places, Refusal::NotWhole, 0.0, u"整数を入力して下さい"},
        {u"0.4", &places, Refusal::NotWhole, 0.0, u"整数を入力して下さい"},
        {u"3", &places, Refusal::None, 3.0, u""},
        {u"-1", &places, Refusal::NotPositive, 0.0, kAboveZero},
        // A factor that would be written as 0.00 is none either.
        {u"5", &metres, Refusal::None, 5.0, u""},
        {u"1e20", &metres, Refusal::None, 1e20, u""},
        {u"4.999", &metres, Refusal::NotPositive, 0.0, kAboveZero},
        {u"0.05", &metres, Refusal::NotPositive, 0.0, kAboveZero},
        {u"-5", &metres, Refusal::NotPositive, 0.0, kAboveZero},
        {u"0", &noneOrShown, Refusal::None, 0.0, u""},
        {u"0.01", &noneOrShown, Refusal::None, 0.01, u""},
        {u"0.001", &noneOrShown, Refusal::NotPositive, 0.0, kAboveZero},
        {u"-2.4", &noneOrShown, Refusal::Negative, 0.0, u"0以上の数値を入力して下さい。"},
        {u"NaN", &decimal, Refusal::NotNumeric, 0.0, kTypeNumber},
        // 32-bit whole numbers and a range of the dialog's own.
        {u"999", &minutes, Refusal::None, 999.0, u""},
        {u"1000", &minutes, Refusal::OutOfRange, 0.0, u"設定値の範囲は0～999です。"},
        {u"99999999999", &minutes, Refusal::OutOfRange, 0.0, u"設定値の範囲は0～999です。"},
        {u"2147483647", &longKind, Refusal::None, 2147483647.0, u""},
        {u"2147483648", &longKind, Refusal::OutOfRange, 0.0,
         u"設定値の範囲は-2147483648～2147483647です。"},
    };
    for (const Case& c : cases) {
        const FieldNumber::Reading reading = FieldNumber::Read(c.Text, *c.Applied);
        SCOPED_TRACE("text \"" + Utf8(c.Text) + "\"");
        EXPECT_EQ(reading.Failure, c.Expected);
        EXPECT_EQ(reading.Ok(), c.Expected == Refusal::None);
        EXPECT_EQ(reading.Message, c.Message);
        if (reading.Ok()) {
            EXPECT_EQ(reading.Value, c.Value);
            // A minus sign never reaches a formula, not even in front of a 0.
            EXPECT_FALSE(reading.Value == 0.0 && std::signbit(reading.Value));
        }
    }
}

TEST(FieldNumber, DialogsOwnWordsReplaceTheSystemMessages) {
    const Rule rule = Rule::Integer()
                          .GreaterThanZero()
                          .Range(1, 10)
                          .WhenEmpty(u"線太さに数値を入力して下さい")
                          .WhenNotNumeric(u"線太さには数値を入力して下さい")
                          .WhenNotPositive(u"個所の値が無効です。")
                          .WhenOutOfRange(u"範囲は1～10です。");
    EXPECT_EQ(FieldNumber::Read(u"", rule).Message, u"線太さに数値を入力して下さい");
    EXPECT_EQ(FieldNumber::Read(u"abc", rule).Message, u"線太さには数値を入力して下さい");
    EXPECT_EQ(FieldNumber::Read(u"0", rule).Message, u"個所の値が無効です。");
    EXPECT_EQ(FieldNumber::Read(u"11", rule).Message, u"範囲は1～10です。");
    EXPECT_EQ(FieldNumber::Read(u"99999", rule).Message, u"範囲は1～10です。");
    const FieldNumber::Reading accepted = FieldNumber::Read(u"10", rule);
    EXPECT_TRUE(accepted.Ok());
    EXPECT_EQ(accepted.Integer(), 10);

    const Rule angle = Rule::Decimal().WhenNoNumber(u"角度には数値を入力して下さい");
    EXPECT_EQ(FieldNumber::Read(u"", angle).Message, u"角度には数値を入力して下さい");
    EXPECT_EQ(FieldNumber::Read(u"x", angle).Message, u"角度には数値を入力して下さい");
    EXPECT_TRUE(FieldNumber::Read(u"", Rule::Decimal()).Message == u"数値を入力して下さい");
}

} // namespace
