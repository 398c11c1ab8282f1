// String functions of the forms toolkit's run time, with the Japanese locale's text compare
// and width conversions.
#include "platform/runtime/Runtime.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>

namespace runtime {

namespace {

constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F; // ﾟ

// Full-width forms of the half-width katakana block U+FF61..U+FF9F, in order.
constexpr std::array<char16_t, 63> kHalfKatakanaToFull = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// Covers exactly the span of the table above: U+FF9F less U+FF61 is 62, its last index.
// FullKatakana indexes the table unchecked, so its callers test this first.
bool IsHalfKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// A half-width katakana that takes the voiced mark: ｳ, ｶ..ﾄ, ﾊ..ﾎ.
bool TakesVoicedMark(char16_t half) {
    return half == 0xFF73 || (half >= 0xFF76 && half <= 0xFF84) ||
           (half >= 0xFF8A && half <= 0xFF8E);
}
bool TakesSemiVoicedMark(char16_t half) {
    return half >= 0xFF8A && half <= 0xFF8E;
}

// The full-width character of a half-width katakana at text[i], joined with a following
// voiced or semi-voiced mark when the two make one character; `used` is 1 or 2.
char16_t FullKatakana(std::u16string_view text, std::size_t i, std::size_t& used) {
    const char16_t half = text[i];
    const char16_t full = kHalfKatakanaToFull[half - 0xFF61];
    used = 1;
    if (i + 1 < text.size()) {
        if (text[i + 1] == kHalfVoiced && TakesVoicedMark(half)) {
            used = 2;
            // In Unicode the voiced katakana directly follows its plain form, as U+30AC follows
            // U+30AB, and the semi-voiced one comes second, as U+30D1 after U+30CF. U+30A6 is the
            // exception: its voiced form is U+30F4.
            return half == 0xFF73 ? char16_t{0x30F4} : static_cast<char16_t>(full + 1);
        }
        if (text[i + 1] == kHalfSemiVoiced && TakesSemiVoicedMark(half)) {
            used = 2;
            return static_cast<char16_t>(full + 2);
        }
    }
    return full;
}

// Appends the half-width form of a full-width katakana (or its punctuation); false when it
// has none.
bool AppendHalfKatakana(char16_t c, std::u16string& out) {
    // Searches the table in reverse, value to index, and tests each entry for the plain, voiced
    // and semi-voiced form in one pass. Nothing is appended unless a form is found, so the caller
    // can add the character itself on false.
    for (std::size_t k = 0; k < kHalfKatakanaToFull.size(); ++k) {
        const char16_t full = kHalfKatakanaToFull[k];
        const auto half = static_cast<char16_t>(0xFF61 + k);
        if (c == full) {
            out += half;
            return true;
        }
        // U+FF73 is left out because the character after U+30A6 is the small U+30A7, which has its
        // own entry; the voiced form is handled after the loop.
        if (c == full + 1 && TakesVoicedMark(half) && half != 0xFF73) {
            out += half;
            out += kHalfVoiced;
            return true;
        }
        if (c == full + 2 && TakesSemiVoicedMark(half)) {
            out += half;
            out += kHalfSemiVoiced;
            return true;
        }
    }
    if (c == 0x30F4) { // ヴ
        out += char16_t{0xFF73};
        out += kHalfVoiced;
        return true;
    }
    return false;
}

char16_t UpperChar(char16_t c) {
    // In these ranges the capital lies 0x20 below the small letter. The final sigma U+03C2 is left
    // out because U+03A2, where its capital would be, is no letter; it therefore stays as it is.
    if ((c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A) ||
        (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) || (c >= 0x0430 && c <= 0x044F)) {
        return static_cast<char16_t>(c - 0x20);
    }
    // This Cyrillic pair lies outside the regular block and is 0x50 apart, so the common offset
    // does not fit it.
    if (c == 0x0451) {
        return 0x0401;
    }
    return c;
}

char16_t LowerChar(char16_t c) {
    // Mirrors UpperChar range by range; a letter added to one needs its partner in the other.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A) ||
        (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F)) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c == 0x0401) {
        return 0x0451;
    }
    return c;
}

// A text folded for text comparison, with the index in the original text where each folded
// unit starts (plus one entry for the end), so that a match can be mapped back.
struct FoldedText {
    std::u16string m_text;
    // Strictly ascending and one entry longer than m_text. Searcher relies on both, for its binary
    // search and for reading the end of a match.
    std::vector<std::size_t> m_origin;
};

// Each step feeds the next: width first, then hiragana to katakana, then case, so a full-width 'a'
// becomes 'a' and then 'A'. A half-width U+FF76 with its voiced mark, followed by "b", folds to
// U+30AC and 'B' with origins 0, 2, 3.
FoldedText FoldForCompare(std::u16string_view text) {
    FoldedText folded;
    folded.m_text.reserve(text.size());
    folded.m_origin.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        char16_t c = text[i];
        std::size_t used = 1;
        if (IsHalfKatakana(c)) {
            c = FullKatakana(text, i, used);
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            c = static_cast<char16_t>(c - 0xFEE0);
        } else if (c == kIdeographicSpace) {
            c = u' ';
        }
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) {
            c = static_cast<char16_t>(c + 0x60); // hiragana to katakana
        }
        folded.m_text += UpperChar(c);
        folded.m_origin.push_back(i);
        // Steps over the voiced mark as well when it was joined, so the mark gets no folded unit
        // of its own.
        i += used;
    }
    // Lets a match that reaches the end of the text look up where it ends.
    folded.m_origin.push_back(text.size());
    return folded;
}

// Finds `find` in `text`; a text compare folds both once, so that repeated searches over a
// long formula text stay linear in the number of matches.
class Searcher {
public:
    // Keeps views of text and find, not copies, so both must outlive the searcher. The folded
    // strings are built only for a text compare.
    Searcher(std::u16string_view text, std::u16string_view find, Compare compare)
        : m_text(text), m_find(find), m_binary(compare == Compare::Binary) {
        if (!m_binary) {
            m_haystack = FoldForCompare(text);
            m_needle = FoldForCompare(find).m_text;
        }
    }

    // The first match that starts at or after 0-based index `from`, as [begin, end) of the
    // text.
    bool Next(std::size_t from, std::size_t& begin, std::size_t& end) const {
        if (m_binary) {
            return Found(m_text.find(m_find, from), begin, end);
        }
        // Maps the original index to the first folded unit starting at or after it. An index
        // between a half-width katakana and its joined mark moves on to the next unit, so no match
        // begins in the middle of a pair. The end entry is left out of the search; past the last
        // unit the result is the folded length.
        const auto start = static_cast<std::size_t>(
            std::lower_bound(m_haystack.m_origin.begin(), m_haystack.m_origin.end() - 1, from) -
            m_haystack.m_origin.begin());
        return Found(m_haystack.m_text.find(m_needle, start), begin, end);
    }

    // The last match.
    bool Last(std::size_t& begin, std::size_t& end) const {
        if (m_binary) {
            return Found(m_text.rfind(m_find), begin, end);
        }
        return Found(m_haystack.m_text.rfind(m_needle), begin, end);
    }

private:
    bool Found(std::size_t at, std::size_t& begin, std::size_t& end) const {
        if (at == std::u16string_view::npos) {
            return false;
        }
        if (m_binary) {
            begin = at;
            end = at + m_find.size();
        } else {
            // Maps back to original positions, so the match may be longer or shorter there than
            // `find`: U+30AC found in half-width text covers two units.
            begin = m_haystack.m_origin[at];
            end = m_haystack.m_origin[at + m_needle.size()];
        }
        return true;
    }

    std::u16string_view m_text;
    std::u16string_view m_find;
    bool m_binary;
    FoldedText m_haystack;
    std::u16string m_needle;
};

bool IsTrimSpace(char16_t c) {
    return c == u' ' || c == kIdeographicSpace;
}

} // namespace

std::u16string Trim(std::u16string_view text) {
    // The temporary string from LTrim lives until the whole expression is done, so the view RTrim
    // takes of it stays valid.
    return RTrim(LTrim(text));
}

std::u16string LTrim(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsTrimSpace(text[i])) {
        ++i;
    }
    return std::u16string(text.substr(i));
}

std::u16string RTrim(std::u16string_view text) {
    std::size_t end = text.size();
    while (end > 0 && IsTrimSpace(text[end - 1])) {
        --end;
    }
    return std::u16string(text.substr(0, end));
}

std::size_t Len(std::u16string_view text) {
    return text.size();
}

std::size_t AnsiByteLength(std::u16string_view text) {
    return cp932::ByteLength(text);
}

std::u16string Left(std::u16string_view text, long long length) {
    if (length <= 0) {
        return {};
    }
    // substr cuts a length beyond the end by itself, so only zero and negative lengths need the
    // test above.
    return std::u16string(text.substr(0, static_cast<std::size_t>(length)));
}

std::u16string Right(std::u16string_view text, long long length) {
    if (length <= 0) {
        return {};
    }
    // Limiting n to the text's size keeps the subtraction below from wrapping around.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length));
    return std::u16string(text.substr(text.size() - n));
}

std::u16string Mid(std::u16string_view text, long long start) {
    // The lower bound is tested first, so the cast to unsigned never sees a negative start. The
    // upper bound matters because substr throws for a position beyond the end.
    if (start < 1 || static_cast<unsigned long long>(start) > text.size()) {
        return {};
    }
    return std::u16string(text.substr(static_cast<std::size_t>(start - 1)));
}

std::u16string Mid(std::u16string_view text, long long start, long long length) {
    if (length < 0) {
        return {};
    }
    // Cutting in two steps avoids adding start and length, which could overflow for very large
    // arguments.
    return Left(Mid(text, start), length);
}

std::size_t InStr(long long start, std::u16string_view text, std::u16string_view find,
                  Compare compare) {
    // This test comes before the one for an empty `find`, so an empty text gives 0 even when
    // `find` is empty too.
    if (start < 1 || text.empty() || static_cast<unsigned long long>(start) > text.size()) {
        return 0;
    }
    if (find.empty()) {
        return static_cast<std::size_t>(start);
    }
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!Searcher(text, find, compare).Next(static_cast<std::size_t>(start - 1), begin, end)) {
        return 0;
    }
    return begin + 1;
}

std::size_t InStr(std::u16string_view text, std::u16string_view find, Compare compare) {
    return InStr(1, text, find, compare);
}

std::size_t InStrRev(std::u16string_view text, std::u16string_view find, Compare compare) {
    // Answered before the search and whatever the text holds: an empty text with an empty `find`
    // gives 1.
    if (find.empty()) {
        return text.size() + 1;
    }
    std::size_t begin = 0;
    std::size_t end = 0;
    return Searcher(text, find, compare).Last(begin, end) ? begin + 1 : 0;
}

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter) {
    std::vector<std::u16string> pieces;
    if (text.empty()) {
        return pieces;
    }
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t from = 0;
    for (;;) {
        // For "a,,b" the delimiter is found at 1 and 2, giving "a" and an empty piece, and the
        // rest "b" follows. After a trailing delimiter `from` equals the length, which substr
        // accepts, so "a," ends with an empty piece.
        const std::size_t at = text.find(delimiter, from);
        if (at == std::u16string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
}

std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view delimiter) {
    std::u16string text;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // Writing the delimiter before every piece but the first leaves none at the end, so
        // joining the pieces of Split with the same delimiter restores the text.
        if (k > 0) {
            text += delimiter;
        }
        text += pieces[k];
    }
    return text;
}

std::u16string Replace(std::u16string_view text, std::u16string_view find,
                       std::u16string_view replacement, Compare compare) {
    if (find.empty()) {
        return std::u16string(text);
    }
    std::u16string out;
    std::size_t from = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    // Built once for all matches, so a text compare folds the text a single time.
    const Searcher searcher(text, find, compare);
    while (searcher.Next(from, begin, end) && end > begin) {
        out += text.substr(from, begin - from);
        out += replacement;
        // Continues behind the match in the original text, so the replacement itself is never
        // searched: "aaa" with "aa" replaced by "b" gives "ba".
        from = end;
    }
    out += text.substr(from);
    return out;
}

std::u16string UCase(std::u16string_view text) {
    std::u16string out(text);
    // Maps unit by unit, so the length and all positions stay the same.
    std::transform(out.begin(), out.end(), out.begin(), UpperChar);
    return out;
}

std::u16string LCase(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerChar);
    return out;
}

int StrComp(std::u16string_view a, std::u16string_view b, Compare compare) {
    int order = 0;
    if (compare == Compare::Binary) {
        order = a.compare(b);
    } else {
        // The fold decides the order as well as equality: small letters sort as capitals, so 'a'
        // comes after 'B' in a binary compare but before it here.
        order = FoldForCompare(a).m_text.compare(FoldForCompare(b).m_text);
    }
    // compare promises only the sign of its result, so it is reduced to -1, 0 or 1 here.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool TextEquals(std::u16string_view a, std::u16string_view b) {
    return StrComp(a, b, Compare::Text) == 0;
}

std::u16string StrConvNarrow(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // The result can outgrow the reserved size, since a voiced katakana adds two units. Hiragana
    // has no entry in the katakana table and is copied as it is.
    for (char16_t c : text) {
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out += static_cast<char16_t>(c - 0xFEE0);
        } else if (c == kIdeographicSpace) {
            out += u' ';
        } else if (!AppendHalfKatakana(c, out)) {
            out += c;
        }
    }
    return out;
}

std::u16string StrConvWide(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        std::size_t used = 1;
        if (c >= 0x21 && c <= 0x7E) {
            out += static_cast<char16_t>(c + 0xFEE0);
        } else if (c == u' ') {
            out += kIdeographicSpace;
        } else if (IsHalfKatakana(c)) {
            // Sets `used` to 2 when the next unit is a mark that was joined, and the step at the
            // end of the loop then skips it.
            out += FullKatakana(text, i, used);
        } else {
            out += c;
        }
        i += used;
    }
    return out;
}

Result<int> Asc(std::u16string_view text) {
    if (text.empty()) {
        return Result<int>::Fail(RuntimeError::InvalidCall);
    }
    const std::string bytes = cp932::FromWide(text.substr(0, 1));
    if (bytes.size() == 1) {
        // The cast to unsigned char keeps bytes from 0x80 up positive where char is signed, so a
        // half-width katakana gives 161 to 223 and not a negative number.
        return static_cast<unsigned char>(bytes[0]);
    }
    const int code =
        (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    // Double-byte codes begin at 0x8140, above the largest positive 16-bit value, so the
    // subtraction applies to all of them: 0x82A0 is 33440, less 65536 is -32096.
    return code - 0x10000; // the toolkit's Integer is signed 16-bit
}

Result<std::u16string> Chr(int code) {
    std::string bytes;
    if (code >= 0 && code <= 0xFF) {
        bytes.push_back(static_cast<char>(code));
    } else {
        // Undoes the subtraction in Asc: -32096 becomes 0x82A0 and is split into the bytes 0x82
        // and 0xA0. Codes from 256 to 0x813F, and negative ones that stay below 0x8140 after the
        // addition, are refused.
        const int unsignedCode = code < 0 ? code + 0x10000 : code;
        if (unsignedCode < 0x8140 || unsignedCode > 0xFFFF) {
            return Result<std::u16string>::Fail(RuntimeError::InvalidCall);
        }
        bytes.push_back(static_cast<char>(unsignedCode >> 8));
        bytes.push_back(static_cast<char>(unsignedCode & 0xFF));
    }
    bool ok = false;
    std::u16string text = cp932::ToWide(bytes, &ok);
    // The size test also refuses a byte pair that decodes to anything other than one UTF-16 unit.
    if (!ok || text.size() != 1) {
        return Result<std::u16string>::Fail(RuntimeError::InvalidCall);
    }
    return text;
}

} // namespace runtime
