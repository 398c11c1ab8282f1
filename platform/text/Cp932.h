// Conversion between the Japanese double-byte code page 932 and UTF-16.
//
// The drawing control keeps every string as CP932 bytes (that is what its files hold and
// what byte offsets in user-data records count), while the program and the control's
// interface use wide strings. All conversion goes through here so that the byte rules
// (lead bytes, trail byte 0x5C, truncation) live in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cp932 {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char c);

// Decodes CP932 bytes. A byte sequence that is not valid CP932 becomes U+FFFD and is
// reported through `ok` (false); decoding carries on after it.
std::u16string ToWide(std::string_view bytes, bool* ok = nullptr);

// The decoded lines of a CP932 text file: ended by CR LF or a bare LF; a last line without an
// end counts, the end of the last line starts none.
std::vector<std::u16string> ToWideLines(std::string_view bytes);

// Encodes UTF-16 as CP932. A character that CP932 cannot hold becomes '?' and the index of
// its first UTF-16 unit is appended to `unmappable`; the return value is false if any was.
bool FromWide(std::u16string_view text, std::string& out,
              std::vector<std::size_t>* unmappable = nullptr);

// Convenience form of FromWide for callers that only need to know whether it was lossless.
std::string FromWide(std::u16string_view text, bool* ok = nullptr);

// Number of CP932 bytes `text` takes (an unmappable character counts as its '?').
std::size_t ByteLength(std::u16string_view text);

// Length of the longest prefix of `bytes` that is at most `n` bytes long and does not end
// inside a double-byte character.
std::size_t SafeByteCount(std::string_view bytes, std::size_t n);

// The prefix of `bytes` given by SafeByteCount.
std::string TruncateBytes(std::string_view bytes, std::size_t n);

// Decodes the bytes of another code page, named as iconv names it ("CP1252", "CP936"), into
// `out`. A byte sequence that is not valid there becomes U+FFFD. False, `out` empty, when the
// code page is one iconv does not know.
bool WideFromCodePage(std::string_view bytes, const char* codePage, std::u16string& out);

// UTF-8 forms, for the places (file names, messages in tests) where the rest of the
// system speaks UTF-8.
std::string Utf8FromWide(std::u16string_view text);
std::u16string WideFromUtf8(std::string_view text);

} // namespace cp932
