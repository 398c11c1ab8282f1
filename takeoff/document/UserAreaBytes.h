// A user-data area held as bytes: the typed values (Int, Long, Double, Str) at byte positions,
// with the rules the drawing control keeps for its own areas, so that records can be built,
// read and checked without a control.
//
// Reading a value that does not lie wholly inside the area gives 0 or the empty text; writing
// grows the area (new bytes zero). Str values are code page 932 with one NUL. SetStr writes
// the whole text as the control does; SetStrField cuts the text to the field's room first, at
// a character boundary, so that a long text never runs into the next field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class UserAreaBytes {
public:
    // An area larger than this is refused (no record of the program comes near it).
    static constexpr std::int32_t MaxSize = 16 * 1024 * 1024;

    UserAreaBytes() = default;
    explicit UserAreaBytes(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::int32_t Size() const { return static_cast<std::int32_t>(m_bytes.size()); }

    std::int16_t GetInt(std::int32_t position) const;
    std::int32_t GetLong(std::int32_t position) const;
    double GetDouble(std::int32_t position) const;
    // The CP932 bytes up to the NUL; empty when no NUL follows inside the area.
    std::string GetStrBytes(std::int32_t position) const;
    std::u16string GetStr(std::int32_t position) const;

    // False (nothing written) for a negative position or an area beyond MaxSize.
    bool SetInt(std::int32_t position, std::int16_t value);
    bool SetLong(std::int32_t position, std::int32_t value);
    bool SetDouble(std::int32_t position, double value);
    bool SetStr(std::int32_t position, const std::u16string& text);
    // The text cut to width - 1 bytes without splitting a double-byte character, then its NUL.
    bool SetStrField(std::int32_t position, std::int32_t width, const std::u16string& text);
    // Raw bytes at a position (a copy between areas).
    bool SetBytes(std::int32_t position, std::span<const std::uint8_t> bytes);

private:
    bool Fits(std::int32_t position, std::size_t count) const;
    bool Store(std::int32_t position, const void* bytes, std::size_t count);

    std::vector<std::uint8_t> m_bytes;
};
