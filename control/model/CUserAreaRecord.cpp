// User-data record: exact logical size over geometrically growing storage, little-endian
// values at any position, and the checked native record.
#include "model/CUserAreaRecord.h"

#include "model/CDrawElement.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

// Turns typed values into little-endian bytes and back, over one byte vector whose size is the
// logical size of the area. Numeric and raw setters go through Store, which asks CanStore and then
// Reserve, while SetStr makes the same two calls itself to add its NUL. Numeric getters go through
// Fetch and give zero when it refuses. The area keeps no types, so a value must be read at the
// position and width at which it was written. Write and Read move the whole area as one record.
template <typename T> void ToLittle(T value, std::uint8_t* out) {
    using U = std::make_unsigned_t<T>;
    auto v = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

template <typename T> T FromLittle(const std::uint8_t* in) {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The byte is widened to U before the shift, as an int could not hold a shift of 32 or
        // more for 64-bit values. The bytes 34 12 give 0x1234.
        v = static_cast<U>(v | (static_cast<U>(in[i]) << (8 * i)));
    }
    return static_cast<T>(v);
}

} // namespace

// Unlike a vector's reserve, this moves the logical size up to n, and it never shrinks the area.
int CUserAreaRecord::Reserve(std::int32_t n) {
    if (n <= GetSize()) {
        return 1;
    }
    try {
        const auto wanted = static_cast<std::size_t>(n);
        if (wanted > m_bytes.capacity()) {
            // Grow the storage geometrically; the logical size stays exactly n.
            std::size_t grown = m_bytes.capacity() + m_bytes.capacity() / 2;
            // With size and capacity both 100, a request for 104 reserves 150 but leaves the size
            // at 104. If this throws, the vector keeps its bytes, and the resize below then fits
            // the capacity already obtained.
            m_bytes.reserve(grown > wanted ? grown : wanted);
        }
        m_bytes.resize(wanted, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    return 1;
}

bool CUserAreaRecord::CanStore(std::int32_t position, std::int64_t count) const {
    if (position < 0 || count < 0) {
        return false;
    }
    // The sum is made in 64 bits, since a position near the 32-bit limit plus the count would
    // overflow an int32.
    const std::int64_t end = static_cast<std::int64_t>(position) + count;
    // The first test lets values be overwritten inside an area that was read from data and is
    // already larger than MaxGrowSize; the second limits growth only.
    return end <= GetSize() || end <= MaxGrowSize;
}

int CUserAreaRecord::Store(std::int32_t position, const void* bytes, std::size_t count) {
    if (!CanStore(position, static_cast<std::int64_t>(count))) {
        return 0;
    }
    // The cast to 32 bits relies on CanStore having accepted the end before. `bytes` must not
    // point into this area, because growing may move the storage.
    if (!Reserve(static_cast<std::int32_t>(position + static_cast<std::int64_t>(count)))) {
        return 0;
    }
    if (count > 0) {
        std::memcpy(m_bytes.data() + position, bytes, count);
    }
    return 1;
}

bool CUserAreaRecord::Fetch(std::int32_t position, void* out, std::size_t count) const {
    // The negative test must come first, as the cast would turn a negative position into a huge
    // one.
    if (position < 0 || static_cast<std::size_t>(position) + count > m_bytes.size()) {
        return false;
    }
    std::memcpy(out, m_bytes.data() + position, count);
    return true;
}

bool CUserAreaRecord::Holds(std::int32_t position, const std::uint8_t* bytes,
                            std::size_t count) const {
    // Subtracting the position from the size, once it is known to fit, keeps a very large count
    // from wrapping around. A count of 0 holds at any position up to and including the end.
    return position >= 0 && static_cast<std::size_t>(position) <= m_bytes.size() &&
           count <= m_bytes.size() - static_cast<std::size_t>(position) &&
           (count == 0 || std::memcmp(m_bytes.data() + position, bytes, count) == 0);
}

int CUserAreaRecord::SetBytes(std::int32_t position, const std::uint8_t* bytes, std::size_t count) {
    return Store(position, bytes, count);
}

int CUserAreaRecord::SetInt(std::int32_t position, std::int16_t value) {
    std::uint8_t b[2];
    ToLittle(value, b);
    return Store(position, b, sizeof b);
}

std::int16_t CUserAreaRecord::GetInt(std::int32_t position) const {
    std::uint8_t b[2];
    // A refused read and a stored 0 look the same to the caller; GetSize tells them apart.
    return Fetch(position, b, sizeof b) ? FromLittle<std::int16_t>(b) : 0;
}

int CUserAreaRecord::SetLong(std::int32_t position, std::int32_t value) {
    std::uint8_t b[4];
    ToLittle(value, b);
    return Store(position, b, sizeof b);
}

std::int32_t CUserAreaRecord::GetLong(std::int32_t position) const {
    std::uint8_t b[4];
    return Fetch(position, b, sizeof b) ? FromLittle<std::int32_t>(b) : 0;
}

int CUserAreaRecord::SetSingle(std::int32_t position, float value) {
    // Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and lies in the area as
    // 00 00 80 3F.
    return SetLong(position, std::bit_cast<std::int32_t>(value));
}

float CUserAreaRecord::GetSingle(std::int32_t position) const {
    std::uint8_t b[4];
    return Fetch(position, b, sizeof b) ? std::bit_cast<float>(FromLittle<std::uint32_t>(b)) : 0.0f;
}

int CUserAreaRecord::SetDouble(std::int32_t position, double value) {
    std::uint8_t b[8];
    ToLittle(std::bit_cast<std::uint64_t>(value), b);
    return Store(position, b, sizeof b);
}

double CUserAreaRecord::GetDouble(std::int32_t position) const {
    std::uint8_t b[8];
    return Fetch(position, b, sizeof b) ? std::bit_cast<double>(FromLittle<std::uint64_t>(b)) : 0.0;
}

int CUserAreaRecord::SetStr(std::int32_t position, std::string_view text) {
    std::size_t length = text.size();
    if (const void* nul = length ? std::memchr(text.data(), 0, length) : nullptr) {
        length = static_cast<const char*>(nul) - text.data();
    }
    // The extra byte is for the NUL, so "ab" at position 10 needs the area to reach 13.
    if (!CanStore(position, static_cast<std::int64_t>(length) + 1)) {
        return 0;
    }
    if (!Reserve(static_cast<std::int32_t>(position + static_cast<std::int64_t>(length) + 1))) {
        return 0;
    }
    if (length > 0) {
        std::memcpy(m_bytes.data() + position, text.data(), length);
    }
    // Written explicitly because the area may hold older bytes here. The rest of a longer old
    // string stays behind it: "xy" over "abcdef" leaves x y 0 d e f 0.
    m_bytes[static_cast<std::size_t>(position) + length] = 0;
    return 1;
}

std::string CUserAreaRecord::GetStr(std::int32_t position) const {
    if (position < 0 || static_cast<std::size_t>(position) + 1 > m_bytes.size()) {
        return {};
    }
    const std::uint8_t* start = m_bytes.data() + position;
    const std::size_t room = m_bytes.size() - static_cast<std::size_t>(position);
    // The search is limited to the bytes left in the area, so a string without its NUL is not read
    // past the end.
    const void* nul = std::memchr(start, 0, room);
    if (!nul) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(start),
                       static_cast<const std::uint8_t*>(nul) - start);
}

int CUserAreaRecord::Clear() {
    // Swapping with an empty vector gives the storage back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_bytes);
    return 1;
}

std::unique_ptr<CUserAreaRecord> CUserAreaRecord::Clone(const ElementTransform*, double) const {
    return std::make_unique<CUserAreaRecord>(*this);
}

int CUserAreaRecord::Write(ByteWriter& out) const {
    const std::size_t start = out.Size();
    // This word holds the header's length, 24, and not the record's, so the size of the area is
    // not bound to 16 bits. The fields add up as 2 + 1 + 1 + 12 + 4 + 4.
    out.WriteU16(static_cast<std::uint16_t>(HeaderSize));
    out.WriteU8(ElementType::UserArea);
    out.WriteU8(0);
    out.WriteZeros(12);
    out.WriteF32(1.0f);
    out.WriteI32(GetSize());
    out.WriteBytes(m_bytes.data(), m_bytes.size());
    if (!out.Ok()) {
        // Cuts the output back to where this record began, so that no partial record stays behind.
        out.Truncate(start);
        return 0;
    }
    return 1;
}

int CUserAreaRecord::Read(ByteReader& in) {
    const bool newLayout = CurrentFileVersion > 7;
    const std::size_t headerSize = newLayout ? HeaderSize : OldHeaderSize;
    if (!in.Has(headerSize)) {
        return 0;
    }
    const std::size_t start = in.Position();
    // Only a record of the user-data type is one: taking another record (a child cut short
    // before it, say) as user data would read its bytes as a count.
    if (in.PeekU8(start + 2) != ElementType::UserArea) {
        return 0;
    }
    // The count is the last four bytes of the header in both layouts: offset 20 of 24, or 16 of
    // 20. Peeking leaves the cursor in place, so the failure returns need not restore it.
    const std::int32_t count = in.PeekI32(start + headerSize - 4);
    // Checked before allocating, so a wrong count cannot ask for more memory than the data holds.
    // A count of 10 in the 24-byte layout needs 34 bytes.
    if (count < 0 || !in.Has(headerSize + static_cast<std::size_t>(count))) {
        return 0;
    }
    try {
        std::vector<std::uint8_t> bytes(in.Current() + headerSize,
                                        in.Current() + headerSize + count);
        // The new bytes are complete before the swap, so a failed allocation leaves the old area
        // in place.
        m_bytes.swap(bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    in.Skip(headerSize + static_cast<std::size_t>(count));
    return 1;
}
