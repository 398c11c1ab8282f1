// Bounds-checked little-endian reading of records held in memory (drawing files, part files,
// the clipboard block, user data).
//
// Every record we read comes from outside: a file may be cut short or corrupt anywhere. The
// reader therefore never touches a byte past its end. A read that does not fit sets a sticky
// failure flag, returns zero (or an empty string) and leaves the position where it was, so a
// parser can read a whole fixed part and check `Ok()` once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(std::span<const std::uint8_t> bytes);
    explicit ByteReader(std::string_view bytes);

    // True while no read has failed.
    bool Ok() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    // Marks the reader failed, for a parser that finds a value it cannot accept.
    void Fail() { m_failed = true; }
    // With this on, a double that is not finite (NaN, infinity) fails the reader like a read
    // past the end: a file whose numbers are geometry never holds one, so meeting one means
    // the bytes are damaged. Readers made by Sub() inherit it.
    void SetFiniteRealsOnly(bool on) { m_finiteRealsOnly = on; }
    bool FiniteRealsOnly() const { return m_finiteRealsOnly; }
    // A wish the reader carries for the parsers of length-prefixed records that read through
    // it: each record must be read to exactly its stated end (bytes left over in a record mean
    // it is not the record that was written). Readers made by Sub() inherit it.
    void SetExactRecords(bool on) { m_exactRecords = on; }
    bool ExactRecords() const { return m_exactRecords; }

    std::size_t Size() const { return m_size; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }
    const std::uint8_t* Data() const { return m_data; }
    // The unread bytes.
    const std::uint8_t* Current() const { return m_data + m_pos; }

    // Moves to an absolute position (at most Size()); fails beyond the end.
    bool Seek(std::size_t position);
    // Moves forward by n bytes; fails (without moving) when fewer remain.
    bool Skip(std::size_t n);
    // True when n more bytes are there; never fails the reader.
    bool Has(std::size_t n) const { return n <= Remaining(); }

    std::uint8_t ReadU8();
    std::int8_t ReadI8();
    std::uint16_t ReadU16();
    std::int16_t ReadI16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32();
    float ReadF32();
    double ReadF64();

    // Copies n bytes to `out`; on failure `out` is zero-filled.
    bool ReadBytes(void* out, std::size_t n);
    // A NUL-terminated CP932 string (the NUL is consumed, not returned). Fails, returning an
    // empty string, when no NUL follows before the end.
    std::string ReadCString();
    // A fixed-width CP932 field of n bytes; the text ends at its first NUL.
    std::string ReadFixedString(std::size_t n);

    // Values at an absolute offset, without moving; zero (and no failure) when out of range.
    std::uint8_t PeekU8(std::size_t offset) const;
    std::uint16_t PeekU16(std::size_t offset) const;
    std::int32_t PeekI32(std::size_t offset) const;

    // A reader over the next n bytes, which this reader skips. When fewer remain, the result is
    // an empty, failed reader and this one fails too.
    ByteReader Sub(std::size_t n);

private:
    bool Take(void* out, std::size_t n);

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_failed = false;
    bool m_finiteRealsOnly = false;
    bool m_exactRecords = false;
};
