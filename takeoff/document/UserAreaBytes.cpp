// Typed values at byte positions of a user-data area.
#include "document/UserAreaBytes.h"

#include "platform/bytes/ByteReader.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Reads and writes numbers and CP932 text at byte positions of one growing byte vector. Readers
// check the range first and then decode through a ByteReader over the whole area; writers all end
// in Store, the one place that enlarges the vector. Store copies a value's memory as it stands, so
// the stored byte order is the machine's own, and the build stops on a machine that is not
// little-endian.
static_assert(std::endian::native == std::endian::little,
              "user data is little-endian, as the drawing files hold it");

// The sign is tested before the cast, since a negative position would turn into a huge unsigned
// one. In a 10-byte area a Long fits at 6 (6 + 4 = 10) but not at 7.
bool UserAreaBytes::Fits(std::int32_t position, std::size_t count) const {
    return position >= 0 && static_cast<std::size_t>(position) + count <= m_bytes.size();
}

std::int16_t UserAreaBytes::GetInt(std::int32_t position) const {
    if (!Fits(position, 2)) {
        return 0;
    }
    ByteReader in(m_bytes.data(), m_bytes.size());
    in.Seek(static_cast<std::size_t>(position));
    return in.ReadI16();
}

std::int32_t UserAreaBytes::GetLong(std::int32_t position) const {
    if (!Fits(position, 4)) {
        return 0;
    }
    ByteReader in(m_bytes.data(), m_bytes.size());
    in.Seek(static_cast<std::size_t>(position));
    return in.ReadI32();
}

double UserAreaBytes::GetDouble(std::int32_t position) const {
    if (!Fits(position, 8)) {
        return 0.0;
    }
    ByteReader in(m_bytes.data(), m_bytes.size());
    in.Seek(static_cast<std::size_t>(position));
    return in.ReadF64();
}

std::string UserAreaBytes::GetStrBytes(std::int32_t position) const {
    if (!Fits(position, 1)) {
        return {};
    }
    const auto begin = m_bytes.begin() + position;
    const auto nul = std::find(begin, m_bytes.end(), std::uint8_t{0});
    if (nul == m_bytes.end()) {
        return {};
    }
    return std::string(begin, nul);
}

std::u16string UserAreaBytes::GetStr(std::int32_t position) const {
    return cp932::ToWide(GetStrBytes(position));
}

bool UserAreaBytes::Store(std::int32_t position, const void* bytes, std::size_t count) {
    if (position < 0 || static_cast<std::size_t>(position) + count > MaxSize) {
        return false;
    }
    const std::size_t end = static_cast<std::size_t>(position) + count;
    // The area only grows here: 4 bytes stored at 10 in an empty area make it 14 long, while a
    // write inside it keeps its size.
    if (m_bytes.size() < end) {
        m_bytes.resize(end, 0);
    }
    // An empty span may carry a null pointer, which memcpy must not be given.
    if (count > 0) {
        std::memcpy(m_bytes.data() + position, bytes, count);
    }
    return true;
}

bool UserAreaBytes::SetInt(std::int32_t position, std::int16_t value) {
    return Store(position, &value, sizeof value);
}

bool UserAreaBytes::SetLong(std::int32_t position, std::int32_t value) {
    return Store(position, &value, sizeof value);
}

bool UserAreaBytes::SetDouble(std::int32_t position, double value) {
    return Store(position, &value, sizeof value);
}

bool UserAreaBytes::SetStr(std::int32_t position, const std::u16string& text) {
    std::string bytes = cp932::FromWide(text);
    bytes.resize(std::strlen(bytes.c_str())); // a text ends at an embedded NUL
    bytes.push_back('\0');
    return Store(position, bytes.data(), bytes.size());
}

bool UserAreaBytes::SetStrField(std::int32_t position, std::int32_t width,
                                const std::u16string& text) {
    if (width < 1) {
        return false;
    }
    std::string bytes = cp932::FromWide(text);
    bytes.resize(std::strlen(bytes.c_str()));
    // One byte is kept back for the NUL: with width 5, three double-byte characters (6 bytes) are
    // cut to two (4 bytes), and the NUL fills the fifth.
    bytes = cp932::TruncateBytes(bytes, static_cast<std::size_t>(width - 1));
    bytes.push_back('\0');
    // Bytes of the field after the NUL keep their old content; GetStrBytes stops before them.
    return Store(position, bytes.data(), bytes.size());
}

bool UserAreaBytes::SetBytes(std::int32_t position, std::span<const std::uint8_t> bytes) {
    return Store(position, bytes.data(), bytes.size());
}
