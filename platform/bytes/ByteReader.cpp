// Bounds-checked little-endian reading: every read checks the bytes left before it copies.
#include "platform/bytes/ByteReader.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

// Reads little-endian values, strings and sub-ranges from memory that the reader does not own, so
// that memory must outlive it. The scalar reads go through Take(), which checks the remaining
// bytes, copies and advances; strings and Sub() make the same check themselves. The position never
// exceeds the size, and the unsigned subtractions depend on that. A failure does not block later
// reads that fit, so only the flag tells whether earlier values were real. Null data counts as
// zero bytes and is not itself a failure.
ByteReader::ByteReader(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0) {}

ByteReader::ByteReader(std::span<const std::uint8_t> bytes)
    : ByteReader(bytes.data(), bytes.size()) {}

ByteReader::ByteReader(std::string_view bytes) : ByteReader(bytes.data(), bytes.size()) {}

bool ByteReader::Seek(std::size_t position) {
    // The end itself is a valid position. A successful seek does not clear an earlier failure.
    if (position > m_size) {
        m_failed = true;
        return false;
    }
    m_pos = position;
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    // Has() compares n with the bytes left instead of adding it to the position, so a huge n
    // cannot wrap round.
    if (!Has(n)) {
        m_failed = true;
        return false;
    }
    m_pos += n;
    return true;
}

bool ByteReader::Take(void* out, std::size_t n) {
    if (!Has(n)) {
        m_failed = true;
        // Zeroing the output keeps a caller that checks Ok() only later from using uninitialized
        // bytes.
        std::memset(out, 0, n);
        return false;
    }
    // An empty reader may hold a null pointer, which memcpy must not get even for zero bytes.
    if (n > 0) {
        std::memcpy(out, m_data + m_pos, n);
    }
    m_pos += n;
    return true;
}

namespace {

// Little-endian bytes to a value, whatever the host's order.
template <typename T> T FromLittle(const std::uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Bytes 34 12 (hex) give 0x1234. The work is done unsigned and only the result becomes
        // signed, so the top byte never shifts into a sign bit.
        v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
    }
    return static_cast<T>(v);
}

} // namespace

std::uint8_t ByteReader::ReadU8() {
    std::uint8_t b[1];
    return Take(b, 1) ? b[0] : 0;
}

std::int8_t ByteReader::ReadI8() {
    return static_cast<std::int8_t>(ReadU8());
}

std::uint16_t ByteReader::ReadU16() {
    std::uint8_t b[2];
    return Take(b, 2) ? FromLittle<std::uint16_t>(b) : 0;
}

std::int16_t ByteReader::ReadI16() {
    return static_cast<std::int16_t>(ReadU16());
}

std::uint32_t ByteReader::ReadU32() {
    std::uint8_t b[4];
    return Take(b, 4) ? FromLittle<std::uint32_t>(b) : 0;
}

std::int32_t ByteReader::ReadI32() {
    return static_cast<std::int32_t>(ReadU32());
}

float ByteReader::ReadF32() {
    return std::bit_cast<float>(ReadU32());
}

double ByteReader::ReadF64() {
    std::uint8_t b[8];
    if (!Take(b, 8)) {
        return 0.0;
    }
    const double value = std::bit_cast<double>(FromLittle<std::uint64_t>(b));
    // Unlike a short read, this failure leaves the position after the eight bytes.
    if (m_finiteRealsOnly && !std::isfinite(value)) {
        m_failed = true;
        return 0.0;
    }
    return value;
}

bool ByteReader::ReadBytes(void* out, std::size_t n) {
    return Take(out, n);
}

std::string ByteReader::ReadCString() {
    const void* nul = Remaining() > 0 ? std::memchr(m_data + m_pos, 0, Remaining()) : nullptr;
    if (!nul) {
        m_failed = true;
        return {};
    }
    std::size_t len = static_cast<const std::uint8_t*>(nul) - (m_data + m_pos);
    std::string text(reinterpret_cast<const char*>(m_data + m_pos), len);
    // The extra one steps over the NUL: bytes "AB", NUL, "C" return "AB" and move by 3.
    m_pos += len + 1;
    return text;
}

std::string ByteReader::ReadFixedString(std::size_t n) {
    if (!Has(n)) {
        m_failed = true;
        return {};
    }
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    // The whole field is consumed wherever its text ends, so the next read starts at the next
    // field.
    m_pos += n;
    const void* nul = n > 0 ? std::memchr(p, 0, n) : nullptr;
    std::size_t len = nul ? static_cast<const char*>(nul) - p : n;
    return std::string(p, len);
}

std::uint8_t ByteReader::PeekU8(std::size_t offset) const {
    return offset < m_size ? m_data[offset] : 0;
}

std::uint16_t ByteReader::PeekU16(std::size_t offset) const {
    // Testing the offset first keeps the subtraction from wrapping. With 5 bytes, offset 4 leaves
    // one, so the result is 0.
    return offset <= m_size && m_size - offset >= 2 ? FromLittle<std::uint16_t>(m_data + offset)
                                                    : 0;
}

std::int32_t ByteReader::PeekI32(std::size_t offset) const {
    return offset <= m_size && m_size - offset >= 4 ? FromLittle<std::int32_t>(m_data + offset) : 0;
}

ByteReader ByteReader::Sub(std::size_t n) {
    if (!Has(n)) {
        m_failed = true;
        ByteReader failed;
        failed.m_failed = true;
        return failed;
    }
    // The new reader shares the memory and counts positions from 0. Its later failures do not
    // reach this reader, so the caller must check both.
    ByteReader sub(m_data + m_pos, n);
    sub.m_finiteRealsOnly = m_finiteRealsOnly;
    sub.m_exactRecords = m_exactRecords;
    m_pos += n;
    return sub;
}
