// The reader of typed field numbers over the run-time conversions.
#include "framework/FieldNumber.h"

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <limits>

namespace FieldNumber {

namespace {

Reading Refuse(Refusal failure, std::u16string message) {
    Reading reading;
    reading.Failure = failure;
    reading.Message = std::move(message);
    return reading;
}

// The bounds a rule's number must keep: its own, narrowed by the kind's type.
void Bounds(const Rule& rule, double& min, double& max) {
    switch (rule.Kind) {
    case NumberKind::Integer:
        min = std::numeric_limits<std::int16_t>::min();
        max = std::numeric_limits<std::int16_t>::max();
        break;
    case NumberKind::Long:
        min = std::numeric_limits<std::int32_t>::min();
        max = std::numeric_limits<std::int32_t>::max();
        break;
    case NumberKind::Decimal:
        min = -std::numeric_limits<double>::infinity();
        max = std::numeric_limits<double>::infinity();
        break;
    }
    if (rule.Min && *rule.Min > min) {
        min = *rule.Min;
    }
    if (rule.Max && *rule.Max < max) {
        max = *rule.Max;
    }
}

} // namespace

std::u16string RangeMessage(double min, double max) {
    return u"設定値の範囲は" + runtime::CStr(min) + u"～" + runtime::CStr(max) + u"です。";
}

double AsWritten(double value, int decimals) {
    std::u16string pattern = u"0";
    if (decimals > 0) {
        pattern += u"." + std::u16string(static_cast<std::size_t>(decimals), u'0');
    }
    return runtime::CDbl(runtime::Format(value, pattern)).ValueOr(0.0);
}

Reading Read(std::u16string_view text, const Rule& rule) {
    const FieldMessages& messages = rule.Messages;
    if (text.empty()) {
        return Refuse(Refusal::Empty, messages.Empty);
    }
    // The run-time test takes blanks of any kind around a number, a tab and a line break among
    // them; a field is one line of characters, and a tab typed or pasted into it is no blank.
    for (const char16_t c : text) {
        if (c < 0x20 || c == 0x7F) {
            return Refuse(Refusal::NotNumeric, messages.NotNumeric);
        }
    }
    if (!runtime::IsNumeric(text)) {
        return Refuse(Refusal::NotNumeric, messages.NotNumeric);
    }
    const runtime::Result<double> number = runtime::CDbl(text);
    if (!number) {
        return Refuse(Refusal::NotNumeric, messages.NotNumeric);
    }

    double min = 0.0;
    double max = 0.0;
    Bounds(rule, min, max);
    const std::u16string rangeMessage =
        messages.OutOfRange.empty() ? RangeMessage(min, max) : messages.OutOfRange;

    double value = number.Value();
    if (rule.WholeOnly && value != std::floor(value)) {
        return Refuse(Refusal::NotWhole, messages.NotWhole);
    }
    if (rule.Kind == NumberKind::Integer) {
        const runtime::Result<std::int16_t> whole = runtime::CInt(value);
        if (!whole) {
            return Refuse(Refusal::OutOfRange, rangeMessage);
        }
        value = whole.Value();
    } else if (rule.Kind == NumberKind::Long) {
        const runtime::Result<std::int32_t> whole = runtime::CLng(value);
        if (!whole) {
            return Refuse(Refusal::OutOfRange, rangeMessage);
        }
        value = whole.Value();
    }
    if (value == 0.0) {
        value = 0.0; // "-0" is 0, never a minus sign written into a formula
    }
    if (rule.Positive && !(value > 0.0)) {
        return Refuse(Refusal::NotPositive, messages.NotPositive);
    }
    if (rule.Positive && rule.WrittenScale &&
        !(AsWritten(value * *rule.WrittenScale, rule.WrittenDecimals) > 0.0)) {
        return Refuse(Refusal::NotPositive, messages.NotPositive);
    }
    if (rule.NonNegative && value < 0.0) {
        return Refuse(Refusal::Negative, messages.Negative);
    }
    // 0 or more, and a number other than 0 above 0 as a formula writes it: no silent zero.
    if (rule.NonNegative && rule.WrittenScale && value != 0.0 &&
        !(AsWritten(value * *rule.WrittenScale, rule.WrittenDecimals) > 0.0)) {
        return Refuse(Refusal::NotPositive, messages.NotPositive);
    }
    if (value < min || value > max) {
        return Refuse(Refusal::OutOfRange, rangeMessage);
    }
    Reading reading;
    reading.Value = value;
    return reading;
}

} // namespace FieldNumber
