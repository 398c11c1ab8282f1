// Binary DXF: the same groups as a text DXF, each code a byte or two and each value in the form
// its code's range gives (a NUL-terminated string, a little-endian integer or real, a byte
// flag, a chunk of bytes). The groups are written out as the text DXF they stand for, which the
// one text reader then reads: a binary file is read by the same rules as its text twin.
#include "formats/DxfReader.h"

#include "formats/DxfFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t SentinelSize = 22; // "AutoCAD Binary DXF" CR LF SUB NUL

enum class ValueKind { String, Int16, Int32, Int64, Real, Flag, Chunk };

ValueKind KindOfCode(int code) {
    const auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) {
        return ValueKind::Real;
    }
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070)) {
        return ValueKind::Int16;
    }
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) {
        return ValueKind::Int32;
    }
    if (in(160, 169)) {
        return ValueKind::Int64;
    }
    if (in(290, 299)) {
        return ValueKind::Flag;
    }
    if (in(310, 319) || code == 1004) {
        return ValueKind::Chunk;
    }
    return ValueKind::String;
}

class BinaryGroups {
public:
    explicit BinaryGroups(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Has(std::size_t n) const { return m_at <= m_bytes.size() && m_bytes.size() - m_at >= n; }
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    void Seek(std::size_t at) { m_at = at; }
    std::uint8_t Peek(std::size_t ahead) const { return m_bytes[m_at + ahead]; }

    std::uint64_t Little(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v |= static_cast<std::uint64_t>(m_bytes[m_at + i]) << (8 * i);
        }
        m_at += n;
        return v;
    }
    // A NUL-terminated string; false when the data ends before its NUL.
    bool String(std::string& out) {
        const auto* begin = m_bytes.data() + m_at;
        const auto* nul =
            static_cast<const std::uint8_t*>(std::memchr(begin, 0, m_bytes.size() - m_at));
        if (nul == nullptr) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin));
        m_at += static_cast<std::size_t>(nul - begin) + 1;
        return true;
    }
    std::span<const std::uint8_t> Take(std::size_t n) {
        const auto piece = m_bytes.subspan(m_at, n);
        m_at += n;
        return piece;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

} // namespace

bool DxfBinaryToText(std::span<const std::uint8_t> bytes, std::string& text) {
    text.clear();
    if (!CDxfFile::IsBinaryDxf(bytes) || bytes.size() < SentinelSize) {
        return false;
    }
    BinaryGroups in(bytes);
    in.Seek(SentinelSize);
    // Release 12 writes codes of one byte (255 then two bytes for a larger code); later
    // releases codes of two bytes. The first group is "0 SECTION": its second byte tells.
    const bool wideCodes = in.Has(2) && in.Peek(1) == 0;
    char number[64];
    while (!in.AtEnd()) {
        int code = 0;
        if (wideCodes) {
            if (!in.Has(2)) {
                return false;
            }
            code = static_cast<std::int16_t>(in.Little(2));
        } else {
            if (!in.Has(1)) {
                return false;
            }
            code = static_cast<int>(in.Little(1));
            if (code == 255) {
                if (!in.Has(2)) {
                    return false;
                }
                code = static_cast<std::int16_t>(in.Little(2));
            }
        }
        std::string value;
        switch (KindOfCode(code)) {
        case ValueKind::String:
            if (!in.String(value)) {
                return false;
            }
            // A line end inside a value would end its line in the text.
            for (char& c : value) {
                if (c == '\r' || c == '\n') {
                    c = ' ';
                }
            }
            break;
        case ValueKind::Int16:
            if (!in.Has(2)) {
                return false;
            }
            value = std::to_string(static_cast<std::int16_t>(in.Little(2)));
            break;
        case ValueKind::Int32:
            if (!in.Has(4)) {
                return false;
            }
            value = std::to_string(static_cast<std::int32_t>(in.Little(4)));
            break;
        case ValueKind::Int64:
            if (!in.Has(8)) {
                return false;
            }
            value = std::to_string(static_cast<std::int64_t>(in.Little(8)));
            break;
        case ValueKind::Real: {
            if (!in.Has(8)) {
                return false;
            }
            const std::uint64_t raw = in.Little(8);
            double v = 0.0;
            std::memcpy(&v, &raw, sizeof v);
            std::snprintf(number, sizeof number, "%.17g", std::isfinite(v) ? v : 0.0);
            value = number;
            break;
        }
        case ValueKind::Flag:
            if (!in.Has(1)) {
                return false;
            }
            value = std::to_string(in.Little(1));
            break;
        case ValueKind::Chunk: {
            if (!in.Has(1)) {
                return false;
            }
            const std::size_t length = in.Little(1);
            if (!in.Has(length)) {
                return false;
            }
            static constexpr char Hex[] = "0123456789ABCDEF";
            for (const std::uint8_t b : in.Take(length)) {
                value += Hex[b >> 4];
                value += Hex[b & 15];
            }
            break;
        }
        }
        text += std::to_string(code);
        text += '\n';
        text += value;
        text += '\n';
        if (code == 0 && value == "EOF") {
            return true; // what follows the end mark is no part of the drawing
        }
    }
    return true;
}
