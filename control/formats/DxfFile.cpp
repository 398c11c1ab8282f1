// The DXF job object: loading with the UTF-8 conversion, the section scan, and the line and
// group readers with their progress reports.
#include "formats/DxfFile.h"

#include "platform/text/Cp932.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

void DxfReadHost::FireOnStatusUpdate(std::int16_t, std::int16_t&) {}
void DxfReadHost::FireOnDXFLoadStatus(std::int32_t, std::string_view) {}

namespace {

constexpr std::string_view BinaryMarker = "AutoCAD Binary DXF";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

CDxfFile::CDxfFile(DxfReadHost* host) : m_host(host) {}

bool CDxfFile::IsBinaryDxf(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= BinaryMarker.size() &&
           std::memcmp(bytes.data(), BinaryMarker.data(), BinaryMarker.size()) == 0;
}

bool CDxfFile::LoadBuffer(std::span<const std::uint8_t> bytes) {
    m_data.clear();
    m_readPosition = 0;
    m_version = 0;
    if (IsBinaryDxf(bytes)) {
        return false;
    }
    m_data.assign(bytes.begin(), bytes.end());
    const bool progress = m_progress;
    m_progress = false;
    m_version = GetAcadVersion();
    m_progress = progress;
    if (m_version >= 1021) {
        // AC1021 and later are UTF-8; the elements hold CP932. A character CP932 lacks
        // becomes its default character; the converted text ends with one NUL.
        const std::string_view utf8(reinterpret_cast<const char*>(m_data.data()), m_data.size());
        const std::string converted = cp932::FromWide(cp932::WideFromUtf8(utf8));
        m_data.assign(converted.begin(), converted.end());
        m_data.push_back(0);
    }
    m_readPosition = 0;
    return true;
}

int CDxfFile::GetAcadVersion() {
    char code[LineBufferSize];
    char value[LineBufferSize];
    while (ReadGroup(code, sizeof code, value, sizeof value)) {
        const int c = ParseInt(code);
        if (c == 0 && CompareNoCase(value, "ENDSEC") == 0) {
            return 0;
        }
        if (c == 9 && CompareNoCase(value, "$ACADVER") == 0) {
            if (!ReadGroup(code, sizeof code, value, sizeof value)) {
                return 0;
            }
            if (ParseInt(code) == 1 && value[0] == 'A' && value[1] == 'C') {
                return ParseInt(value + 2);
            }
            UngetGroup();
        }
    }
    return 0;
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
                *target = m_pairStart;
                break;
            }
        }
    }
    return true;
}

bool CDxfFile::ReadLine(char* buffer, int length) {
    // Only the end mark is written: clearing the whole buffer for every line cost more than
    // reading the line.
    int count = 0;
    const auto finish = [&] { buffer[count] = '\0'; };
    // Once a character does not fit, the rest of the line is dropped, so that a cut line never
    // joins text from both sides of the dropped character.
    bool full = false;
    const std::int32_t size = Size();
    while (m_readPosition < size) {
        const auto c = m_data[static_cast<std::size_t>(m_readPosition++)];
        if (cp932::IsLeadByte(c) && m_readPosition < size) {
            // A double-byte character is kept whole or dropped whole.
            const auto trail = m_data[static_cast<std::size_t>(m_readPosition++)];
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
            if (m_readPosition < size && m_data[static_cast<std::size_t>(m_readPosition)] == '\n') {
                ++m_readPosition;
            }
            finish();
            return true;
        }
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
    m_pairStart = m_readPosition;
    if (!ReadLine(code, codeLength) || !ReadLine(value, valueLength)) {
        return false;
    }
    if (!m_progress || Size() <= 0) {
        return true;
    }
    const auto percent = static_cast<std::int16_t>(
        static_cast<double>(m_readPosition) * 100.0 / static_cast<double>(Size()) + 0.5);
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
