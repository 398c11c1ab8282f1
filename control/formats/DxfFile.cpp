// The DXF job object: the byte sources, the stream of pieces the lines are read from (with the
// UTF-8 conversion), the section scan, and the line and group readers with their progress
// reports.
#include "formats/DxfFile.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

void DxfReadHost::FireOnStatusUpdate(std::int16_t, std::int16_t&) {}
void DxfReadHost::FireOnDXFLoadStatus(std::int32_t, std::string_view) {}

namespace {

constexpr std::string_view BinaryMarker = "AutoCAD Binary DXF";
// The longest stretch of a UTF-8 file converted at once when a line is longer (a long MTEXT):
// the converted piece stays small whatever the line's length.
constexpr std::size_t ConvertedPieceLimit = 4096;

bool IsContinuationByte(std::uint8_t c) {
    return (c & 0xC0) == 0x80;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::span<const std::uint8_t> DxfMemorySource::ReadAt(std::int64_t offset) {
    if (offset < 0 || offset >= Size()) {
        return {};
    }
    const auto rest = m_bytes.subspan(static_cast<std::size_t>(offset));
    return m_piece == 0 ? rest : rest.first(std::min(m_piece, rest.size()));
}

CDxfFile::CDxfFile(DxfReadHost* host) : m_host(host) {}

bool CDxfFile::IsBinaryDxf(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= BinaryMarker.size() &&
           std::memcmp(bytes.data(), BinaryMarker.data(), BinaryMarker.size()) == 0;
}

bool CDxfFile::OpensAsBinary(DxfByteSource& source) {
    std::uint8_t opening[BinaryMarker.size()];
    std::size_t have = 0;
    while (have < sizeof opening) {
        const auto piece = source.ReadAt(static_cast<std::int64_t>(have));
        if (piece.empty()) {
            break;
        }
        const std::size_t take = std::min(piece.size(), sizeof opening - have);
        std::memcpy(opening + have, piece.data(), take);
        have += take;
    }
    return IsBinaryDxf({opening, have});
}

bool CDxfFile::LoadBuffer(std::span<const std::uint8_t> bytes) {
    m_memorySource = std::make_unique<DxfMemorySource>(bytes);
    return Open(*m_memorySource);
}

bool CDxfFile::Open(DxfByteSource& source) {
    m_source = &source;
    m_convert = false;
    m_encoding = Encoding::Cp932;
    m_codePageName.clear();
    m_codePage.clear();
    m_doubleByte = false;
    m_version = 0;
    m_raw = {};
    m_rawStart = 0;
    m_pairStart = 0;
    ClearPiece(0);
    if (OpensAsBinary(source)) {
        m_source = nullptr;
        m_size = 0;
        return false;
    }
    m_size = source.Size();
    // The version is looked for in the file's own bytes; the rest is read converted.
    const bool progress = m_progress;
    m_progress = false;
    m_version = GetAcadVersion();
    m_progress = progress;
    if (m_version >= 1021) {
        // AC1021 and later are UTF-8; the elements hold CP932. A character CP932 lacks
        // becomes its default character; the converted data ends with one NUL.
        m_convert = true;
        m_encoding = Encoding::Utf8;
        ++m_size;
    } else if (const std::string codePage = IconvCodePage(m_codePageName); !codePage.empty()) {
        // Older files hold their texts in the code page their header declares: read as CP932,
        // an accented letter of ANSI_1252 would be taken for a lead byte and swallow the byte
        // after it, a line end included. A character CP932 lacks becomes its default character.
        std::u16string probe;
        if (cp932::WideFromCodePage("", codePage.c_str(), probe)) {
            m_convert = true;
            m_encoding = Encoding::CodePage;
            m_codePage = codePage;
            m_doubleByte = codePage == "CP936" || codePage == "CP949" || codePage == "CP950";
        }
    }
    ClearPiece(0);
    return true;
}

void CDxfFile::ClearPiece(std::int64_t position) {
    m_begin = m_cur = m_end = nullptr;
    m_pieceStart = m_pieceEnd = position;
}

void CDxfFile::Seek(std::int64_t position) {
    if (m_begin != nullptr) {
        if (!m_convert && position >= m_pieceStart && position <= m_pieceEnd) {
            m_cur = m_begin + (position - m_pieceStart);
            return;
        }
        // A converted piece has file offsets at its two ends only.
        if (position == m_pieceStart) {
            m_cur = m_begin;
            return;
        }
        if (position == m_pieceEnd) {
            m_cur = m_end;
            return;
        }
    }
    ClearPiece(position);
}

std::span<const std::uint8_t> CDxfFile::RawAt(std::int64_t position) {
    const auto rawEnd = m_rawStart + static_cast<std::int64_t>(m_raw.size());
    if (m_raw.empty() || position < m_rawStart || position >= rawEnd) {
        m_raw = m_source->ReadAt(position);
        m_rawStart = position;
        return m_raw;
    }
    return m_raw.subspan(static_cast<std::size_t>(position - m_rawStart));
}

bool CDxfFile::Refill() {
    const std::int64_t position = m_pieceEnd;
    if (m_source == nullptr) {
        ClearPiece(position);
        return false;
    }
    if (m_convert) {
        return RefillConverted();
    }
    const auto piece = m_source->ReadAt(position);
    m_begin = m_cur = piece.data();
    m_end = m_begin + piece.size();
    m_pieceStart = position;
    m_pieceEnd = position + static_cast<std::int64_t>(piece.size());
    if (piece.empty()) {
        ClearPiece(position);
        return false;
    }
    return true;
}

bool CDxfFile::RefillConverted() {
    // One piece is the file's bytes up to and including the next CR or LF, converted. A line
    // end is never inside a UTF-8 sequence nor inside a converted character, so the line ends
    // of the converted pieces are the file's, and a line starts at a piece's start.
    const std::int64_t start = m_pieceEnd;
    const std::int64_t fileSize = m_source->Size();
    ClearPiece(start);
    if (start >= fileSize) {
        // Only a UTF-8 file ends with the converted NUL.
        if (start != fileSize || m_source->Failed() || m_encoding != Encoding::Utf8) {
            return false;
        }
        m_converted.assign(1, '\0');
        m_begin = m_cur = reinterpret_cast<const std::uint8_t*>(m_converted.data());
        m_end = m_begin + 1;
        m_pieceEnd = start + 1;
        return true;
    }
    // The stretch is read where it lies when one window holds it, else gathered in m_pending.
    std::span<const std::uint8_t> first;
    int windows = 0;
    std::size_t total = 0;
    bool ended = false;
    while (!ended && total < ConvertedPieceLimit) {
        if (windows == 1) {
            // The next read may reuse the buffer `first` lies in.
            m_pending.assign(reinterpret_cast<const char*>(first.data()), first.size());
        }
        const auto raw = RawAt(start + static_cast<std::int64_t>(total));
        if (raw.empty()) {
            break;
        }
        std::size_t take = std::min(raw.size(), ConvertedPieceLimit - total);
        const auto* lineEnd = std::find_if(raw.data(), raw.data() + take,
                                           [](std::uint8_t c) { return c == '\n' || c == '\r'; });
        if (lineEnd != raw.data() + take) {
            take = static_cast<std::size_t>(lineEnd - raw.data()) + 1;
            ended = true;
        }
        if (windows == 0) {
            first = raw.first(take);
        } else {
            m_pending.append(reinterpret_cast<const char*>(raw.data()), take);
        }
        ++windows;
        total += take;
    }
    if (total == 0) {
        return false;
    }
    const std::string_view stretch =
        windows == 1 ? std::string_view(reinterpret_cast<const char*>(first.data()), first.size())
                     : std::string_view(m_pending);
    std::size_t length = stretch.size();
    if (!ended && start + static_cast<std::int64_t>(total) < fileSize &&
        m_encoding == Encoding::CodePage) {
        // Cut inside a long line: a double-byte character cut in two starts the next piece.
        if (m_doubleByte) {
            std::size_t at = 0;
            while (at < stretch.size()) {
                const std::size_t width = static_cast<std::uint8_t>(stretch[at]) >= 0x81 ? 2 : 1;
                if (at + width > stretch.size()) {
                    break;
                }
                at += width;
            }
            length = at;
        }
    } else if (!ended && start + static_cast<std::int64_t>(total) < fileSize) {
        // Cut inside a long line: a character that may go on in the next bytes starts the next
        // piece. A sequence is at most four bytes, so only one starting in the last three can.
        for (std::size_t back = 1; back <= 3 && back < stretch.size(); ++back) {
            const std::size_t at = stretch.size() - back;
            if (!IsContinuationByte(static_cast<std::uint8_t>(stretch[at]))) {
                length = at;
                break;
            }
        }
    }
    m_pieceEnd = start + static_cast<std::int64_t>(length);
    const std::string_view utf8 = stretch.substr(0, length);
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
    if (ascii && windows == 1) {
        // Most lines of a UTF-8 file are codes and numbers: they are read where they lie.
        m_begin = first.data();
    } else {
        if (ascii) {
            m_converted.assign(utf8);
        } else if (m_encoding == Encoding::Utf8) {
            m_converted = cp932::FromWide(cp932::WideFromUtf8(utf8));
        } else {
            std::u16string wide;
            cp932::WideFromCodePage(utf8, m_codePage.c_str(), wide);
            m_converted = cp932::FromWide(wide);
        }
        m_begin = reinterpret_cast<const std::uint8_t*>(m_converted.data());
        length = m_converted.size();
    }
    m_cur = m_begin;
    m_end = m_begin + length;
    return true;
}

int CDxfFile::GetAcadVersion() {
    char code[LineBufferSize];
    char value[LineBufferSize];
    int version = 0;
    bool sectionStarts = false; // the last group was "0 SECTION": this one names it
    while (ReadGroup(code, sizeof code, value, sizeof value)) {
        const int c = ParseInt(code);
        if (c == 0 && CompareNoCase(value, "ENDSEC") == 0) {
            return version;
        }
        // A file without a header (some programs write only their entities) has no version;
        // its entities are not read through to find that out.
        if (sectionStarts && c == 2 && CompareNoCase(value, "ENTITIES") == 0) {
            return version;
        }
        sectionStarts = c == 0 && CompareNoCase(value, "SECTION") == 0;
        if (c == 9 && CompareNoCase(value, "$DWGCODEPAGE") == 0) {
            if (!ReadGroup(code, sizeof code, value, sizeof value)) {
                return version;
            }
            if (ParseInt(code) == 3) {
                m_codePageName = value;
                if (version != 0) {
                    return version; // both found: the rest of the header is not read through
                }
            } else {
                UngetGroup();
            }
            continue;
        }
        if (c == 9 && CompareNoCase(value, "$ACADVER") == 0) {
            if (!ReadGroup(code, sizeof code, value, sizeof value)) {
                return version;
            }
            if (ParseInt(code) == 1 && value[0] == 'A' && value[1] == 'C') {
                version = ParseInt(value + 2);
                if (!m_codePageName.empty()) {
                    return version;
                }
                continue;
            }
            UngetGroup();
        }
    }
    return version;
}

std::string CDxfFile::IconvCodePage(std::string_view dxfName) {
    std::string name = UpperNoCase(dxfName);
    while (!name.empty() && IsSpace(name.back())) {
        name.pop_back();
    }
    struct Prefix {
        std::string_view dxf;
        std::string_view iconv;
    };
    // ANSI_1252 is Windows code page 1252, DOS850 the DOS one, ISO8859-1 the ISO one; 932 in
    // either spelling is the code page the elements hold.
    static constexpr Prefix Prefixes[] = {
        {"ANSI_", "CP"}, {"DOS", "CP"}, {"ISO8859-", "ISO-8859-"}};
    for (const Prefix& p : Prefixes) {
        if (!name.starts_with(p.dxf)) {
            continue;
        }
        const std::string number = name.substr(p.dxf.size());
        if (number.empty() || number == "932" ||
            !std::all_of(number.begin(), number.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return {};
        }
        return std::string(p.iconv) + number;
    }
    if (name == "MACINTOSH") {
        return "MACINTOSH";
    }
    return {};
}

bool CDxfFile::FindSections(std::int32_t& header, std::int32_t& tables, std::int32_t& blocks,
                            std::int32_t& entities) {
    header = tables = blocks = entities = -1;
    char code[LineBufferSize];
    char value[LineBufferSize];
    while (ReadGroup(code, sizeof code, value, sizeof value)) {
        if (ParseInt(code) != 0 || CompareNoCase(value, "SECTION") != 0) {
            continue;
        }
        while (ReadGroup(code, sizeof code, value, sizeof value)) {
            if (ParseInt(code) != 2) {
                continue;
            }
            std::int32_t* target = nullptr;
            if (CompareNoCase(value, "HEADER") == 0) {
                target = &header;
            } else if (CompareNoCase(value, "TABLES") == 0) {
                target = &tables;
            } else if (CompareNoCase(value, "BLOCKS") == 0) {
                target = &blocks;
            } else if (CompareNoCase(value, "ENTITIES") == 0) {
                target = &entities;
            }
            if (target != nullptr) {
                *target = static_cast<std::int32_t>(m_pairStart);
                break;
            }
        }
    }
    return true;
}

bool CDxfFile::ReadLine(char* buffer, int length) {
    // Bytes that neither end a line nor start a double-byte character, looked up rather than
    // tested: nearly every byte of a drawing is one, and they are taken in runs.
    static const auto plain = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c) {
            table[static_cast<std::size_t>(c)] =
                c != '\n' && c != '\r' && !cp932::IsLeadByte(static_cast<unsigned char>(c));
        }
        return table;
    }();
    // Only the end mark is written: clearing the whole buffer for every line cost more than
    // reading the line.
    int count = 0;
    const auto finish = [&] { buffer[count] = '\0'; };
    // Once a character does not fit, the rest of the line is dropped, so that a cut line never
    // joins text from both sides of the dropped character.
    bool full = false;
    const auto more = [this] { return m_cur != m_end || Refill(); };
    while (more()) {
        const std::uint8_t* run = m_cur;
        while (run != m_end && plain[*run]) {
            ++run;
        }
        if (run != m_cur) {
            const auto n = static_cast<int>(run - m_cur);
            if (!full) {
                const int take = std::min(n, length - 1 - count);
                std::memcpy(buffer + count, m_cur, static_cast<std::size_t>(take));
                count += take;
                full = take < n;
            }
            m_cur = run;
            continue;
        }
        const auto c = *m_cur++;
        if (cp932::IsLeadByte(c) && more() && (*m_cur == '\n' || *m_cur == '\r')) {
            // A lead byte never takes a line end: the lines after it keep their pairing. The
            // byte starts no character and cannot stand alone in a text, so it reads as "?".
            if (!full && count < length - 1) {
                buffer[count++] = '?';
            } else {
                full = true;
            }
            continue;
        }
        if (cp932::IsLeadByte(c) && more()) {
            // A double-byte character is kept whole or dropped whole.
            const auto trail = *m_cur++;
            if (!full && count + 2 <= length - 1) {
                buffer[count++] = static_cast<char>(c);
                buffer[count++] = static_cast<char>(trail);
            } else {
                full = true;
            }
            continue;
        }
        if (c == '\n') {
            finish();
            return true;
        }
        if (c == '\r') {
            if (more() && *m_cur == '\n') {
                ++m_cur;
            }
            finish();
            return true;
        }
        // A lead byte that ends the data is read as a byte of its own.
        if (!full && count < length - 1) {
            buffer[count++] = static_cast<char>(c);
        } else {
            full = true;
        }
    }
    finish();
    return count > 0;
}

bool CDxfFile::ReadGroup(char* code, int codeLength, char* value, int valueLength) {
    code[0] = '\0';
    value[0] = '\0';
    m_pairStart = Position();
    if (!ReadLine(code, codeLength) || !ReadLine(value, valueLength)) {
        return false;
    }
    if (!m_progress || m_size <= 0) {
        return true;
    }
    const auto percent = static_cast<std::int16_t>(
        static_cast<double>(Position()) * 100.0 / static_cast<double>(m_size) + 0.5);
    if (percent == m_lastPercent) {
        return true;
    }
    std::int16_t cancel = 0;
    if (m_host != nullptr) {
        m_host->FireOnStatusUpdate(percent, cancel);
    }
    m_lastPercent = percent;
    return cancel == 0;
}

std::int32_t CDxfFile::ParseInt(const char* text) {
    while (IsSpace(*text)) {
        ++text;
    }
    if (*text == '+') {
        ++text;
    }
    long long v = 0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        return *text == '-' ? std::numeric_limits<std::int32_t>::min()
                            : std::numeric_limits<std::int32_t>::max();
    }
    if (r.ec != std::errc()) {
        return 0;
    }
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

double CDxfFile::ParseDouble(const char* text) {
    while (IsSpace(*text)) {
        ++text;
    }
    if (*text == '+') {
        ++text;
    }
    double v = 0.0;
    const char* end = text + std::strlen(text);
    const auto r = std::from_chars(text, end, v, std::chars_format::general);
    // Infinities and NaNs have no place in a drawing; like text that is no number they read
    // as 0.
    if (r.ec != std::errc() || !std::isfinite(v)) {
        return 0.0;
    }
    return v;
}

std::string CDxfFile::UpperNoCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        out[i] = UpperAscii(out[i]);
    }
    return out;
}

int CDxfFile::CompareNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return 1;
    }
    return UpperNoCase(a) == UpperNoCase(b) ? 0 : 1;
}

bool CDxfFile::IsTitleMarker(const char* text) {
    return std::strncmp(text, "!GENTITLE-", 10) == 0;
}
