// Number tests, conversions and number-to-text forms of the forms toolkit's run time.
#include "platform/runtime/Runtime.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace runtime {

namespace {

// The narrow form of a character that can take part in a number (full-width digits, signs,
// stop and exponent letter, the ideographic space); other characters stay as they are.
char16_t NumberChar(char16_t c) {
    // The full-width digits U+FF10 to U+FF19 stand in the order 0 to 9, so the distance from
    // U+FF10 is the digit itself: U+FF13 is 3 away and gives '3'.
    if (c >= 0xFF10 && c <= 0xFF19) {
        return static_cast<char16_t>(c - 0xFF10 + u'0');
    }
    switch (c) {
    case 0xFF0B:
        return u'+';
    case 0xFF0D:
        return u'-';
    case 0xFF0E:
        return u'.';
    case 0xFF25:
        return u'E';
    case 0xFF45:
        return u'e';
    case 0x3000:
        return u' ';
    default:
        return c;
    }
}

// Knows the ASCII digits only. The scanners pass each character through NumberChar first, which
// also makes their later casts to char lossless.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Blanks allowed around a whole number.
bool IsSurroundingBlank(char16_t c) {
    // The ideographic space needs no entry here because the callers apply NumberChar first, which
    // turns it into a plain space.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Blanks the leading-number reader skips wherever they stand.
bool IsValBlank(char16_t c) {
    // Unlike IsSurroundingBlank, this leaves out the carriage return, so a CR ends the number in
    // Val: "1", CR, "2" gives 1.
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The decimal exponent of the first significant digit of an ASCII number text as the scanners
// below build it ("-12.5e3" gives 4); only asked for texts whose value is out of range, so a
// text of zeros never reaches it.
long long LeadingExponent(const std::string& number) {
    const std::size_t e = number.find('e');
    // Without an 'e' the position is npos, and substr then takes the whole text as the mantissa.
    std::string mantissa = number.substr(0, e);
    if (!mantissa.empty() && mantissa[0] == '-') {
        mantissa.erase(0, 1);
    }
    std::size_t point = mantissa.find('.');
    if (point == std::string::npos) {
        point = mantissa.size();
    } else {
        mantissa.erase(point, 1);
    }
    const std::size_t significant = mantissa.find_first_not_of('0');
    if (significant == std::string::npos) {
        return 0;
    }
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            ++i;
        }
        for (; i < number.size(); ++i) {
            if (exponent < 1000000000) { // saturate: only the sign of the sum matters
                exponent = exponent * 10 + (number[i] - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    // With the point removed, its old index tells how many digits stood before it. "0.005" has
    // point 1 and, in "0005", its first significant digit at 3, so the result is 1 - 3 - 1 = -3.
    return static_cast<long long>(point) - static_cast<long long>(significant) - 1 + exponent;
}

// The double of an ASCII number text built by the scanners: an optional '-', digits with at
// most one point and at least one digit, an optional 'e' with sign and digits. Overflow for a
// value beyond the range of a double; a value too small for one is zero.
Result<double> ParseNumber(const std::string& number) {
    double value = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    // from_chars ignores the locale, skips no blanks and refuses a leading '+', which is why the
    // scanners leave blanks and the plus sign out of the text they build.
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error code; the leading
        // exponent tells them apart. "1e400" gives 400 and is an Overflow, "1e-400" gives -400 and
        // becomes a zero that keeps its sign.
        if (LeadingExponent(number) > 0) {
            return Result<double>::Fail(RuntimeError::Overflow);
        }
        return number[0] == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        return Result<double>::Fail(ec == std::errc() ? RuntimeError::Overflow
                                                      : RuntimeError::TypeMismatch);
    }
    return value;
}

// The ASCII form of a text that is one whole number, or nothing.
std::optional<std::string> WholeNumber(std::u16string_view text) {
    std::size_t i = 0;
    std::size_t end = text.size();
    // In a text of blanks alone this loop runs to the end, no digit is counted and the text is
    // refused below.
    while (i < end && IsSurroundingBlank(NumberChar(text[i]))) {
        ++i;
    }
    while (end > i && IsSurroundingBlank(NumberChar(text[end - 1]))) {
        --end;
    }
    std::string out;
    auto at = [&](std::size_t k) { return NumberChar(text[k]); };
    if (i < end && (at(i) == u'+' || at(i) == u'-')) {
        if (at(i) == u'-') {
            out += '-';
        }
        ++i;
    }
    // One counter serves both sides of the point, so "5." and ".5" pass with one digit each while
    // "." alone fails.
    std::size_t digits = 0;
    while (i < end && IsDigit(at(i))) {
        out += static_cast<char>(at(i++));
        ++digits;
    }
    if (i < end && at(i) == u'.') {
        out += '.';
        ++i;
        while (i < end && IsDigit(at(i))) {
            out += static_cast<char>(at(i++));
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < end && (at(i) == u'e' || at(i) == u'E')) {
        out += 'e';
        ++i;
        if (i < end && (at(i) == u'+' || at(i) == u'-')) {
            out += static_cast<char>(at(i++));
        }
        std::size_t exponentDigits = 0;
        while (i < end && IsDigit(at(i))) {
            out += static_cast<char>(at(i++));
            ++exponentDigits;
        }
        // An exponent letter without digits refuses the whole text here, whereas Val drops the
        // letter and keeps the number before it.
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Anything left unread refuses the text, such as the 'x' of "12x" or the inner blank of "1 2".
    if (i != end) {
        return std::nullopt;
    }
    return out;
}

// Works from the floor, so the fraction is not negative even for a negative value. -2.5 has floor
// -3 and fraction 0.5; -3 is odd, so the result is -3 + 1 = -2.
double RoundHalfEven(double value) {
    double floor = std::floor(value);
    double fraction = value - floor;
    if (fraction > 0.5) {
        return floor + 1.0;
    }
    if (fraction < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

template <class T> Result<T> ToInteger(double value) {
    // This test has to come first: NaN compares false with both limits below and would otherwise
    // reach the cast, which is undefined for it.
    if (!std::isfinite(value)) {
        return Result<T>::Fail(RuntimeError::Overflow);
    }
    double rounded = RoundHalfEven(value);
    // The range is tested on the rounded value. For 16 bits, 32767.4 becomes 32767 and fits,
    // 32767.5 becomes 32768 and overflows, and -32768.5 becomes -32768 and fits.
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max())) {
        return Result<T>::Fail(RuntimeError::Overflow);
    }
    return static_cast<T>(rounded);
}

// Passes on the error CDbl reports, so "abc" stays a TypeMismatch and "1e400" an Overflow; the
// range of T is checked only afterwards.
template <class T> Result<T> TextToInteger(std::u16string_view text) {
    Result<double> number = CDbl(text);
    if (!number) {
        return Result<T>::Fail(number.Error());
    }
    return ToInteger<T>(number.Value());
}

// Copies char by char, which is correct for ASCII only; the callers hand in digits, signs, points,
// commas and the exponent letter.
std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Adds one to a text of decimal digits.
void IncrementDigits(std::string& digits) {
    // Carries from the right: "199" becomes "200". When every digit is a 9 the text grows, "99" to
    // "100", so callers must not rely on its length staying the same.
    for (std::size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

// Uses the same scan and conversion as CDbl, so the two agree on every text; "1e400" is well
// formed but still gives false.
bool IsNumeric(std::u16string_view text) {
    std::optional<std::string> number = WholeNumber(text);
    return number && ParseNumber(*number).Ok();
}

Result<double> CDbl(std::u16string_view text) {
    std::optional<std::string> number = WholeNumber(text);
    if (!number) {
        return Result<double>::Fail(RuntimeError::TypeMismatch);
    }
    return ParseNumber(*number);
}

Result<double> Val(std::u16string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // The next character that is not a skipped blank, in its narrow form; 0 at the end.
    auto peek = [&]() -> char16_t {
        // Moves i past blanks but not past the character returned, so the caller has to advance i
        // once it accepts that character.
        while (i < n && IsValBlank(NumberChar(text[i]))) {
            ++i;
        }
        return i < n ? NumberChar(text[i]) : char16_t{0};
    };
    std::string out;
    char16_t c = peek();
    if (c == u'+' || c == u'-') {
        if (c == u'-') {
            out += '-';
        }
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    // The 0 that marks the end also stops the loop at a null character inside the text.
    for (c = peek(); c != 0; c = peek()) {
        if (IsDigit(c)) {
            out += static_cast<char>(c);
            ++digits;
        } else if (c == u'.' && !point) {
            // Only the first point is taken; a second one ends the number, so "1.2.3" gives 1.2.
            out += '.';
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // A sign or a point without digits ends here with 0, since ParseNumber needs at least one
    // digit.
    if (digits == 0) {
        return 0.0;
    }
    c = peek();
    if (c == u'e' || c == u'E') {
        std::size_t restart = i;
        // The exponent is collected apart and joined only once it has a digit, so "12e" and "12e+"
        // both give 12.
        std::string exponent = "e";
        ++i;
        c = peek();
        if (c == u'+' || c == u'-') {
            exponent += static_cast<char>(c);
            ++i;
        }
        std::size_t exponentDigits = 0;
        for (c = peek(); IsDigit(c); c = peek()) {
            exponent += static_cast<char>(c);
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits > 0) {
            out += exponent;
        } else {
            i = restart;
        }
    }
    return ParseNumber(out);
}

Result<std::int16_t> CInt(double value) {
    return ToInteger<std::int16_t>(value);
}
Result<std::int32_t> CLng(double value) {
    return ToInteger<std::int32_t>(value);
}
Result<std::int16_t> CInt(std::u16string_view text) {
    return TextToInteger<std::int16_t>(text);
}
Result<std::int32_t> CLng(std::u16string_view text) {
    return TextToInteger<std::int32_t>(text);
}

double Fix(double value) {
    return std::trunc(value);
}
double Int(double value) {
    return std::floor(value);
}
double Round(double value) {
    return RoundHalfEven(value);
}

std::u16string CStr(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    // Negative zero compares equal to 0.0 and is caught here; to_chars would write it as "-0".
    if (value == 0.0) {
        return u"0";
    }
    char buffer[64];
    // Fifteen digits hide the binary remainder of a double: 0.1 + 0.2 gives "0.3".
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::u16string text = Widen(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    for (char16_t& c : text) {
        if (c == u'e') {
            c = u'E';
        }
    }
    return text;
}

std::u16string CStr(int value) {
    return CStr(static_cast<long long>(value));
}

std::u16string CStr(long long value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::u16string Format(double value, std::u16string_view pattern) {
    if (pattern.empty()) {
        return CStr(value);
    }
    if (!std::isfinite(value)) {
        return {};
    }
    // The comma is missing from this set but present in the next one, so a comma before the first
    // digit place is copied as plain text while one after it belongs to the number part.
    const std::size_t first = pattern.find_first_of(u"0#.");
    if (first == std::u16string_view::npos) {
        return std::u16string(pattern);
    }
    const std::size_t last = pattern.find_last_of(u"0#.,");
    const std::u16string_view prefix = pattern.substr(0, first);
    const std::u16string_view suffix = pattern.substr(last + 1);
    const std::u16string_view body = pattern.substr(first, last - first + 1);
    const std::size_t dot = body.find(u'.');
    const std::u16string_view intPattern = body.substr(0, dot);
    const std::u16string_view fracPattern =
        dot == std::u16string_view::npos ? std::u16string_view{} : body.substr(dot + 1);
    std::size_t minInt = 0;
    bool grouping = false;
    for (char16_t c : intPattern) {
        minInt += c == u'0';
        grouping = grouping || c == u',';
    }
    std::size_t minFrac = 0;
    std::size_t maxFrac = 0;
    for (char16_t c : fracPattern) {
        minFrac += c == u'0';
        maxFrac += c == u'0' || c == u'#';
    }

    // The value's decimal form of 15 significant digits: d.dddddddddddddde+XX.
    char buffer[64];
    // The sign is left out here and decided at the end, when it is known whether the value rounded
    // to zero.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, 14);
    const std::string scientific(buffer, end);
    const std::size_t e = scientific.find('e');
    // Skips the point at index 1, leaving 15 digits: 1.005 gives "100500000000000" with exponent
    // 0.
    std::string mantissa = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const long long exponent = std::stoll(scientific.substr(e + 1));

    // The digits at or above 10^-maxFrac, then rounded half away from zero by the next one.
    const long long keep = exponent + static_cast<long long>(maxFrac) + 1;
    // keep counts the digits that survive. For 1234.5 with "0.0" the exponent is 3, so keep is 3 +
    // 1 + 1 = 5, kept is "12345" and the next digit, 0, rounds nothing up.
    std::string kept;
    char roundDigit = '0';
    const long long available = static_cast<long long>(mantissa.size());
    if (keep <= 0) {
        kept = "0";
        // With keep 0 the first digit stands just right of the last place and still decides the
        // rounding: 0.5 with "0" gives 1. Below 0 it is too far away, as 0.05 with "0" is.
        roundDigit = keep == 0 ? mantissa[0] : '0';
    } else if (keep >= available) {
        kept = mantissa + std::string(static_cast<std::size_t>(keep - available), '0');
    } else {
        kept = mantissa.substr(0, static_cast<std::size_t>(keep));
        roundDigit = mantissa[static_cast<std::size_t>(keep)];
    }
    if (roundDigit >= '5') {
        IncrementDigits(kept);
    }
    // Leaves at least one digit before the decimals, so the split below cannot run past the start:
    // 0.05 with "0.00" has kept "5", padded to "005".
    if (kept.size() < maxFrac + 1) {
        kept.insert(0, maxFrac + 1 - kept.size(), '0');
    }
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string integer = kept.substr(0, kept.size() - maxFrac);
    std::string fraction = kept.substr(kept.size() - maxFrac);
    // An integer part of zeros alone makes the search return npos; the min turns that into the
    // full length and the part becomes empty. The '0' places then refill it, so 0.5 gives ".5"
    // with "#.##" and "0.5" with "0.0".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.size() < minInt) {
        integer.insert(0, minInt - integer.size(), '0');
    }
    while (fraction.size() > minFrac && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (grouping) {
        // Inserts from the right, so the positions still to come do not shift: "1234567" becomes
        // "1234,567" and then "1,234,567".
        for (std::size_t k = integer.size(); k > 3; k -= 3) {
            integer.insert(k - 3, 1, ',');
        }
    }

    std::u16string text;
    // The minus goes before the copied prefix, and zero was taken after rounding, so -0.04 with
    // "0.0" gives "0.0".
    if (value < 0 && !zero) {
        text += u'-';
    }
    text += prefix;
    text += Widen(integer);
    // The point follows the pattern and not the digits, so 5 with "#.##" gives "5.".
    if (dot != std::u16string_view::npos) {
        text += u'.';
        text += Widen(fraction);
    }
    text += suffix;
    return text;
}

} // namespace runtime
