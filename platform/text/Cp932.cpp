// CP932 conversion over glibc's iconv. "CP932" (not "SHIFT_JIS") is the converter that holds
// the NEC and IBM extensions (①, ㎡, 髙) and maps 0x8160 to U+FF5E as Windows does.
#include "platform/text/Cp932.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace cp932 {
namespace {

// One converter per direction and thread: iconv_open is far too slow to call per string,
// and a converter keeps shift state, so it must not be shared between threads.
class Converter {
public:
    // iconv_open reports failure as (iconv_t)-1, not null. Throwing here means the destructor
    // never runs, so iconv_close is not handed that value.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns the number of input bytes consumed before the
    // first error (or all of them) and sets `error` to errno of the failure, or 0.
    std::size_t Convert(const char* in, std::size_t inLen, std::string& out, int& error) {
        // The call with null pointers puts the converter back in its initial state. Without it,
        // whatever an earlier string that stopped on an error left behind could affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        std::size_t left = inLen;
        error = 0;
        char buffer[1024];
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            // iconv advances src and left itself. When the 1024-byte buffer fills, it returns -1
            // with E2BIG, which is no failure here: the part written is appended and the loop goes
            // on from the new src.
            std::size_t r = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                error = errno;
                break;
            }
        }
        // After an error, src stays at the start of the sequence that failed, so this count is
        // also the offset of the offending byte within the input.
        return inLen - left;
    }

private:
    iconv_t m_cd;
};

Converter& Decoder() {
    // Built on the first call in each thread. "UTF-16LE" rather than "UTF-16" fixes the byte order
    // and keeps a byte order mark out of the output.
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

Converter& Encoder() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

// Joins byte pairs, low byte first: 0x42 0x30 becomes U+3042. The unsigned char casts stop a byte
// of 0x80 or more from sign-extending over the other half.
void AppendUtf16Bytes(std::u16string& out, const std::string& bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// The gap 0xA0-0xDF holds the single-byte half-width katakana. The answer holds only for a byte at
// the start of a character, since a trail byte can have the same values.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

namespace {

// Code page 932 keeps the ASCII range as it is: most record texts (codes, formulas) need no
// converter at all.
template <class Unit> bool AllAscii(std::basic_string_view<Unit> text) {
    // Empty text passes, so the callers treat it as a clean conversion without touching a
    // converter.
    for (Unit c : text) {
        if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(c)) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::u16string ToWide(std::string_view bytes, bool* ok) {
    if (AllAscii(bytes)) {
        if (ok)
            *ok = true;
        return std::u16string(bytes.begin(), bytes.end());
    }
    std::u16string out;
    // The byte count is an upper bound: a character of one or two bytes gives one UTF-16 unit, and
    // a replacement uses up at least one byte.
    out.reserve(bytes.size());
    bool clean = true;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::string utf16;
        int error = 0;
        // Each pass converts up to the next bad sequence. With an error set, input is left over,
        // so bytes[pos] below exists.
        pos += Decoder().Convert(bytes.data() + pos, bytes.size() - pos, utf16, error);
        AppendUtf16Bytes(out, utf16);
        if (error == 0)
            break;
        // An invalid or truncated sequence: replace one character's worth and go on. A lead
        // byte followed by a byte that cannot be its trail byte takes only itself, so that the
        // next character is not swallowed.
        clean = false;
        out.push_back(u'\uFFFD');
        // For 0x81 0x20 the skip is 1 and the space is decoded on the next pass. A lead byte with
        // a trail in range but no character assigned skips 2, giving one U+FFFD for the pair.
        std::size_t skip = 1;
        if (IsLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size()) {
            unsigned char trail = static_cast<unsigned char>(bytes[pos + 1]);
            if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
                skip = 2;
        }
        pos += skip;
    }
    if (ok)
        *ok = clean;
    return out;
}

std::vector<std::u16string> ToWideLines(std::string_view bytes) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Searching raw bytes cannot cut a character in two: trail bytes start at 0x40, so 0x0A is
        // always a line feed.
        std::size_t end = bytes.find('\n', start);
        // Taken before the CR is trimmed, so the next line starts after the LF. For "a\r\nb", end
        // is 2 and next is 3; the trim then makes end 1.
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // The end > start test keeps an empty line from looking at the byte before its own start.
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        lines.push_back(ToWide(bytes.substr(start, end - start)));
        start = next;
    }
    return lines;
}

// `out` is cleared first, but `unmappable` is only appended to, so a caller reusing the vector
// must empty it.
bool FromWide(std::u16string_view text, std::string& out, std::vector<std::size_t>* unmappable) {
    out.clear();
    if (AllAscii(text)) {
        out.assign(text.begin(), text.end());
        return true;
    }
    out.reserve(text.size() * 2);
    bool clean = true;
    std::size_t pos = 0; // in UTF-16 units
    while (pos < text.size()) {
        int error = 0;
        std::size_t used = Encoder().Convert(reinterpret_cast<const char*>(text.data() + pos),
                                             (text.size() - pos) * sizeof(char16_t), out, error);
        // Convert counts bytes, pos counts units. For "a", U+1F600, "b" it uses 2 bytes, so pos
        // becomes 1, which is recorded; the pair is skipped as 2 units and the result is "a?b".
        pos += used / sizeof(char16_t);
        if (error == 0)
            break;
        clean = false;
        if (unmappable)
            unmappable->push_back(pos);
        out.push_back('?');
        std::size_t skip = 1;
        if (IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1]))
            skip = 2;
        pos += skip;
    }
    return clean;
}

std::string FromWide(std::u16string_view text, bool* ok) {
    std::string out;
    bool clean = FromWide(text, out, nullptr);
    if (ok)
        *ok = clean;
    return out;
}

bool WideFromCodePage(std::string_view bytes, const char* codePage, std::u16string& out) {
    out.clear();
    // One converter per code page and thread, kept like the CP932 ones; a code page iconv does
    // not know is remembered as such.
    thread_local std::map<std::string, std::unique_ptr<Converter>> decoders;
    auto found = decoders.find(codePage);
    if (found == decoders.end()) {
        std::unique_ptr<Converter> made;
        try {
            made = std::make_unique<Converter>("UTF-16LE", codePage);
        } catch (const std::runtime_error&) {
        }
        // After a failed open, `made` is still null and is stored that way, so later calls on this
        // thread return false without trying iconv_open again.
        found = decoders.emplace(codePage, std::move(made)).first;
    }
    if (!found->second) {
        return false;
    }
    // Comes after the lookup so that an unknown code page gives false even for plain ASCII bytes.
    if (AllAscii(bytes)) {
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::string utf16;
        int error = 0;
        pos += found->second->Convert(bytes.data() + pos, bytes.size() - pos, utf16, error);
        AppendUtf16Bytes(out, utf16);
        if (error == 0) {
            break;
        }
        out.push_back(u'\uFFFD');
        // Lead byte ranges differ between code pages and IsLeadByte knows only 932, so one byte is
        // dropped and decoding is tried again from the next.
        ++pos;
    }
    return true;
}

// Does a full encoding and discards the text, so it costs as much as FromWide.
std::size_t ByteLength(std::u16string_view text) {
    return FromWide(text).size();
}

// Walks from the start because a byte alone does not tell whether it is a lead or a trail; `bytes`
// must therefore begin on a character boundary. For 0x41 0x82 0xA0, n = 2 gives 1 and n = 3 gives
// 3.
std::size_t SafeByteCount(std::string_view bytes, std::size_t n) {
    std::size_t limit = n < bytes.size() ? n : bytes.size();
    std::size_t i = 0;
    while (i < limit) {
        std::size_t width = IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

std::string TruncateBytes(std::string_view bytes, std::size_t n) {
    return std::string(bytes.substr(0, SafeByteCount(bytes, n)));
}

std::string Utf8FromWide(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            // UTF-8 has no form for a surrogate without its partner, so it is written as U+FFFD.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string WideFromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes the first byte announces; -1 marks one that cannot start a
        // sequence, such as a stray 0x80-0xBF.
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        // Besides broken sequences, this refuses overlong forms (C0 80 would decode to 0), encoded
        // surrogates and values above 0x10FFFF.
        if (!valid || (extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Only the first byte is given up, so a valid character after a broken start survives:
            // E3 81 41 gives U+FFFD twice, then "A".
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (c >= 0x10000) {
            // Reverses the joining in Utf8FromWide: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // and lower bits 0x200 give D83D DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace cp932
