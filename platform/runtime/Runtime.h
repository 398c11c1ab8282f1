// The forms toolkit's run-time functions as the program's stored formulas, record texts and
// dialog checks depend on them: number tests and conversions, number-to-text forms, and the
// string functions, all in one place so that every caller gets the same answer.
//
// Strings are UTF-16 (std::u16string), as the program's own texts are; positions and lengths
// count UTF-16 units, which is what the toolkit calls characters (a double-byte character of
// code page 932 is one character). Where a byte count of code page 932 matters (record field
// limits), AnsiByteLength gives it. A conversion that the toolkit reports as a run-time error
// returns a failed Result instead; nothing here throws, so a bad stored text can never end the
// program.
//
// Text comparison (Compare::Text) follows the Japanese locale's text compare: letter case,
// full-width and half-width forms, and hiragana and katakana count as equal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// The toolkit's error numbers for the failures the conversions report.
enum class RuntimeError : int {
    None = 0,
    InvalidCall = 5,   // an argument outside what the function accepts
    Overflow = 6,      // the value does not fit the result type
    TypeMismatch = 13, // the text is not a number
};

// A value or the error that replaced it. Value() of a failed result is the type's default
// value (0, empty), never undefined.
template <class T> class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result Fail(RuntimeError error) {
        Result r{T{}};
        r.m_error = error;
        return r;
    }
    bool Ok() const { return m_error == RuntimeError::None; }
    explicit operator bool() const { return Ok(); }
    RuntimeError Error() const { return m_error; }
    const T& Value() const { return m_value; }
    T ValueOr(T fallback) const { return Ok() ? m_value : fallback; }

private:
    T m_value;
    RuntimeError m_error = RuntimeError::None;
};

enum class Compare { Binary, Text };

// ---- Numbers -----------------------------------------------------------------------------

// The numeric test: the whole text reads as one decimal number, blanks (space, tab, CR, LF,
// ideographic space) allowed around it. Accepted: an optional sign, digits with at most one
// decimal point (the full stop, whatever the user's locale; "5." and ".5" are numbers), an
// optional exponent (E or e, optional sign, digits), and the full-width forms of all of these.
// Not accepted: the empty text, thousands separators, currency signs, radix prefixes and
// parentheses, since the leading-number reader (Val) would not give such a text its evident
// value; and a number beyond the range of a double.
bool IsNumeric(std::u16string_view text);

// The text as a double when IsNumeric holds; TypeMismatch otherwise.
Result<double> CDbl(std::u16string_view text);

// The leading number of the text: blanks (space, tab, line feed, ideographic space) are
// skipped wherever they stand; an optional sign, digits, one full stop and digits, and an
// exponent (E or e, optional sign, digits) are read up to the first character that cannot
// continue the number. Full-width digits, signs and stops read as their narrow forms. A text
// that does not begin with a number gives 0 ("12abc" gives 12, "abc" 0, "1 2.5" 12.5);
// Overflow when the number is beyond the range of a double.
Result<double> Val(std::u16string_view text);

// To a 16-bit and a 32-bit integer: the nearest whole number, halves to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2); Overflow when that is outside the type's range
// or the value is not finite.
Result<std::int16_t> CInt(double value);
Result<std::int32_t> CLng(double value);
// The same from a text: CDbl first (TypeMismatch when the text is not numeric).
Result<std::int16_t> CInt(std::u16string_view text);
Result<std::int32_t> CLng(std::u16string_view text);

// Whole-number parts: Fix drops the fraction (toward zero), Int rounds down (-2.5 gives -3),
// Round goes to the nearest whole number with halves to the even neighbour.
double Fix(double value);
double Int(double value);
double Round(double value);

// The general number form of a double: up to 15 significant digits, no trailing zeros, no
// thousands separators, no leading blank, "." as the decimal point; exponent form ("1E+16",
// "1.5E-05") when the decimal exponent is 15 or more or below -4; zero (also -0) is "0". A
// value that is not finite gives the empty text.
std::u16string CStr(double value);
// Integers in plain decimal, "-" for negatives.
std::u16string CStr(int value);
std::u16string CStr(long long value);
std::u16string CStr(bool value) = delete;

// A double formatted with a number pattern of the forms "0", "0.0", "0.00", "#,##0.0",
// "#.##": '0' is a digit always shown, '#' a digit shown only when significant, ',' between
// digit places asks for thousands separators, '.' marks the decimal places; characters before
// the first and after the last place are copied as they are. The value is rounded half away
// from zero on its decimal form of 15 significant digits (with "0.00", 1.005 gives "1.01" and
// 2.345 gives "2.35"). A value that rounds to zero has no sign. The empty pattern gives CStr.
std::u16string Format(double value, std::u16string_view pattern);

// ---- Strings -----------------------------------------------------------------------------

// Spaces removed from both ends, the start or the end: the half-width space and the
// ideographic (full-width) space, as on a Japanese system; tabs and line breaks stay.
std::u16string Trim(std::u16string_view text);
std::u16string LTrim(std::u16string_view text);
std::u16string RTrim(std::u16string_view text);

// Length in characters (UTF-16 units).
std::size_t Len(std::u16string_view text);
// Length in bytes of code page 932 (a double-byte character counts 2); a character that code
// page 932 cannot hold counts as its replacement '?'.
std::size_t AnsiByteLength(std::u16string_view text);

// Parts of a text by 1-based character position. Arguments the toolkit refuses with an error
// (a start below 1, a negative length) give the empty text here; lengths beyond the end are
// cut at the end. Mid without a length runs to the end.
std::u16string Left(std::u16string_view text, long long length);
std::u16string Right(std::u16string_view text, long long length);
std::u16string Mid(std::u16string_view text, long long start);
std::u16string Mid(std::u16string_view text, long long start, long long length);

// 1-based position of the first occurrence of `find` in `text` at or after `start`; 0 when
// there is none, when `text` is empty or when `start` is below 1 or beyond the text. An empty
// `find` is found at `start`.
std::size_t InStr(long long start, std::u16string_view text, std::u16string_view find,
                  Compare compare = Compare::Binary);
std::size_t InStr(std::u16string_view text, std::u16string_view find,
                  Compare compare = Compare::Binary);
// 1-based position of the last occurrence; 0 when there is none. An empty `find` gives the
// text's length + 1 (its end).
std::size_t InStrRev(std::u16string_view text, std::u16string_view find,
                     Compare compare = Compare::Binary);

// The pieces between the delimiters, empty pieces included ("a,,b" gives three); the empty
// text gives no piece at all; an empty delimiter gives the whole text as the only piece.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter);
// The pieces joined with the delimiter between them.
std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view delimiter);

// Every occurrence of `find`, left to right without overlaps, replaced. An empty `find`
// leaves the text unchanged.
std::u16string Replace(std::u16string_view text, std::u16string_view find,
                       std::u16string_view replacement, Compare compare = Compare::Binary);

// Letter case of Latin (half- and full-width), Greek and Cyrillic letters.
std::u16string UCase(std::u16string_view text);
std::u16string LCase(std::u16string_view text);

// -1, 0 or 1 as a sorts before, equal to or after b. Binary compares UTF-16 units; Text
// compares the texts with case, width and kana type folded (ordering by the folded units).
int StrComp(std::u16string_view a, std::u16string_view b, Compare compare = Compare::Binary);
// StrComp(a, b, Compare::Text) == 0.
bool TextEquals(std::u16string_view a, std::u16string_view b);

// Width conversions of the Japanese locale: Narrow turns full-width ASCII, the ideographic
// space and full-width katakana into their half-width forms (a voiced katakana becomes two
// half-width characters); Wide does the reverse (a half-width katakana followed by its voiced
// mark becomes one character). Other characters stay.
std::u16string StrConvNarrow(std::u16string_view text);
std::u16string StrConvWide(std::u16string_view text);

// The code page 932 code of the first character as the toolkit's 16-bit Integer (a
// double-byte code 0x82A0 gives -32096); InvalidCall for the empty text. A character code
// page 932 cannot hold gives the code of '?' (63).
Result<int> Asc(std::u16string_view text);
// The character of a code page 932 code (0 to 255, or a double-byte code given either as
// -32768..-1 or as 0x8140..0xFFFF); InvalidCall for other codes and for codes that are no
// character.
Result<std::u16string> Chr(int code);

} // namespace runtime
