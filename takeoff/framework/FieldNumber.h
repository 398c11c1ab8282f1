// The one reader of the numbers users type into dialog fields: a decimal, or a whole number of
// 16 or 32 bits (the nearest whole number, halves to the even neighbour, as the run-time
// conversions give it), optionally within a range, greater than 0 or not negative. It answers
// the number or the failure with the message the dialog shows for it, so that every dialog
// refuses the same texts with the same words and no dialog converts a typed text on its own.
//
// The rule for numbers that enter quantities: a length, height, width, depth or scale that
// becomes a factor of a quantity is greater than 0 (`Factor`); where 0 has a meaning of its own
// (no skirting, no term) it is 0 or more (`ZeroOrMore`); a count is a whole number, a fraction
// refused (`Count`, at least 1). The formula evaluator reads no sign
// in front of a term, so a number refused here could never have been written into a formula.
//
// Built on the run-time conversions (runtime::IsNumeric, CDbl, CInt, CLng): what counts as a
// number is exactly what they accept (blanks around it, a sign, an exponent, full-width forms).
// A whole number that does not fit its type is out of range, never wrapped.
//
//     const FieldNumber::Reading width = FieldNumber::Read(
//         text, FieldNumber::Rule::Integer()
//                   .Range(0, 32767)
//                   .WhenEmpty(u"線太さに数値を入力して下さい")
//                   .WhenNotNumeric(u"線太さには数値を入力して下さい"));
//     if (!width.Ok()) { forms::MsgBox(width.Message); return; }
//     m_width = width.Integer();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace FieldNumber {

enum class NumberKind {
    Decimal, // any number a double holds
    Integer, // a 16-bit whole number
    Long,    // a 32-bit whole number
};

// Why a text was refused, in the order the checks run.
enum class Refusal {
    None,
    Empty,       // nothing typed
    NotNumeric,  // not a number (also blanks only)
    NotWhole,    // a fraction where the field keeps whole numbers only
    NotPositive, // 0 or less where the field asks for more than 0
    Negative,    // below 0 where the field takes 0 or more
    OutOfRange,  // outside Min..Max, or a whole number beyond its type
};

// The system's messages. A dialog whose field has words of its own ("線太さには数値を入力して
// 下さい") replaces the ones it needs; an empty OutOfRange is made from the range.
struct FieldMessages {
    std::u16string Empty = u"数値を入力して下さい";
    std::u16string NotNumeric = u"数値を入力して下さい";
    std::u16string NotWhole = u"整数を入力して下さい";
    std::u16string NotPositive = u"0より大きい数値を入力して下さい。";
    std::u16string Negative = u"0以上の数値を入力して下さい。";
    std::u16string OutOfRange;
};

// What a field must hold, built from one of the kinds and the checks it adds.
struct Rule {
    static Rule Decimal() { return Rule(NumberKind::Decimal); }
    static Rule Integer() { return Rule(NumberKind::Integer); }
    static Rule Long() { return Rule(NumberKind::Long); }

    // A length, height, width, depth or scale that multiplies a quantity: a decimal above 0.
    static Rule Factor() { return Decimal().GreaterThanZero(); }
    // A dimension whose 0 means "none" (no skirting, no opening term): 0 or more.
    static Rule ZeroOrMore() { return Decimal().NotNegative(); }
    // A count of like things: a 16-bit whole number of at least 1, a fraction refused (never
    // rounded to another count than the one typed).
    static Rule Count() { return Integer().Whole().GreaterThanZero(); }

    // The number must be above 0 (checked before the range).
    Rule& GreaterThanZero() {
        Positive = true;
        return *this;
    }
    // The number must still be above 0 as a formula writes it: times `scale` (0.001 for
    // millimetres written in metres) with `decimals` places. A height typed as 0.004 mm is
    // above 0 but would be written as 0.00, a silent zero factor; it is refused with the
    // NotPositive message. Checked with GreaterThanZero, and with NotNegative for every
    // number other than 0 (0 stays "none").
    Rule& WrittenWith(double scale, int decimals) {
        WrittenScale = scale;
        WrittenDecimals = decimals;
        return *this;
    }
    // The number must be whole as typed: a fraction is refused, never rounded. For a field that
    // keeps a whole number and shows it again, where "2.4" stored as 2 would be a value other
    // than the one typed (checked before the others).
    Rule& Whole() {
        WholeOnly = true;
        return *this;
    }
    // The number must not be below 0 (checked before the range).
    Rule& NotNegative() {
        NonNegative = true;
        return *this;
    }
    // Inclusive bounds. A whole number is checked after rounding, so the value handed back is
    // the one checked; a whole kind is always bounded by its type as well.
    Rule& Range(double min, double max) {
        Min = min;
        Max = max;
        return *this;
    }
    // The field's own words in place of the system's messages.
    Rule& WhenEmpty(std::u16string message) {
        Messages.Empty = std::move(message);
        return *this;
    }
    Rule& WhenNotNumeric(std::u16string message) {
        Messages.NotNumeric = std::move(message);
        return *this;
    }
    // One message for an empty and a non-numeric text.
    Rule& WhenNoNumber(const std::u16string& message) {
        Messages.Empty = message;
        Messages.NotNumeric = message;
        return *this;
    }
    Rule& WhenNotWhole(std::u16string message) {
        Messages.NotWhole = std::move(message);
        return *this;
    }
    Rule& WhenNotPositive(std::u16string message) {
        Messages.NotPositive = std::move(message);
        return *this;
    }
    Rule& WhenNegative(std::u16string message) {
        Messages.Negative = std::move(message);
        return *this;
    }
    // One message for every refusal.
    Rule& WhenRefused(const std::u16string& message) {
        Messages.Empty = message;
        Messages.NotNumeric = message;
        Messages.NotWhole = message;
        Messages.NotPositive = message;
        Messages.Negative = message;
        Messages.OutOfRange = message;
        return *this;
    }
    Rule& WhenOutOfRange(std::u16string message) {
        Messages.OutOfRange = std::move(message);
        return *this;
    }

    NumberKind Kind = NumberKind::Decimal;
    bool Positive = false;
    bool NonNegative = false;
    bool WholeOnly = false;
    std::optional<double> Min;
    std::optional<double> Max;
    std::optional<double> WrittenScale;
    int WrittenDecimals = 0;
    FieldMessages Messages;

private:
    explicit Rule(NumberKind kind) : Kind(kind) {}
};

struct Reading {
    Refusal Failure = Refusal::None;
    // The number read: the typed decimal, or the whole number it rounds to.
    double Value = 0.0;
    // The message for a refused text; empty when the text was accepted.
    std::u16string Message;

    bool Ok() const { return Failure == Refusal::None; }
    std::int16_t Integer() const { return static_cast<std::int16_t>(Value); }
    std::int32_t Long() const { return static_cast<std::int32_t>(Value); }
};

Reading Read(std::u16string_view text, const Rule& rule = Rule::Decimal());

// The value as a formula writes it with that many decimals, read back as a number.
double AsWritten(double value, int decimals);

// The system's range message for the bounds: "設定値の範囲は0～999です。".
std::u16string RangeMessage(double min, double max);

} // namespace FieldNumber
