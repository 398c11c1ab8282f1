// Little-endian writing of records into a growable buffer (drawing files, part files, the
// clipboard block, user data).
//
// Writers build a record in memory and hand the finished buffer to the file or clipboard
// layer. A writer may be given a byte limit (the room of a clipboard block, a fault injected
// by a test): a write that would pass the limit, or that cannot get memory, sets a sticky
// failure flag and writes nothing, so the caller reports the failure instead of saving a
// truncated record as if it were whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

class ByteWriter {
public:
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

    ByteWriter() = default;
    explicit ByteWriter(std::size_t limit) : m_limit(limit) {}

    bool Ok() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }
    // Forgets an earlier failure (a caller that rolled back with Truncate and goes on).
    void ClearFailure() { m_failed = false; }

    std::size_t Size() const { return m_bytes.size(); }
    std::size_t Limit() const { return m_limit; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::span<const std::uint8_t> View() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes();
    // Makes room for `n` bytes in all before they are written, so that a large output is not
    // copied each time it outgrows its storage; without the memory nothing changes.
    void Reserve(std::size_t n);

    bool WriteU8(std::uint8_t v);
    bool WriteI8(std::int8_t v) { return WriteU8(static_cast<std::uint8_t>(v)); }
    bool WriteU16(std::uint16_t v);
    bool WriteI16(std::int16_t v) { return WriteU16(static_cast<std::uint16_t>(v)); }
    bool WriteU32(std::uint32_t v);
    bool WriteI32(std::int32_t v) { return WriteU32(static_cast<std::uint32_t>(v)); }
    bool WriteF32(float v);
    bool WriteF64(double v);
    bool WriteBytes(const void* data, std::size_t n);
    bool WriteBytes(std::span<const std::uint8_t> bytes) {
        return WriteBytes(bytes.data(), bytes.size());
    }
    bool WriteZeros(std::size_t n);
    // CP932 text followed by one NUL.
    bool WriteCString(std::string_view text);
    // A fixed-width field of n bytes: the text cut so that no double-byte character is split
    // and, when shorter, padded with NULs.
    bool WriteFixedString(std::string_view text, std::size_t n);

    // Overwrites a 16-bit value already written (a record length known only at the end).
    bool PatchU16(std::size_t offset, std::uint16_t v);
    // Drops everything written after `size` (rolls back a record that could not be finished).
    void Truncate(std::size_t size);

private:
    bool Append(const void* data, std::size_t n);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_limit = NoLimit;
    bool m_failed = false;
};
