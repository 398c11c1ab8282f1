// Little-endian writing with a byte limit and a sticky failure flag.
#include "platform/bytes/ByteWriter.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

// Builds a little-endian byte buffer that may not grow past a limit. The write methods pass
// through Append(), which checks the limit and turns allocation failures into a sticky flag; after
// the first failure it refuses every further write. Callers can therefore write a whole record and
// test the outcome once. PatchU16() and Truncate() change bytes already written and bypass
// Append(). TakeBytes() hands the storage over by swapping, which leaves the writer empty but does
// not reset the flag.
std::vector<std::uint8_t> ByteWriter::TakeBytes() {
    std::vector<std::uint8_t> out;
    out.swap(m_bytes);
    return out;
}

void ByteWriter::Reserve(std::size_t n) {
    try {
        m_bytes.reserve(std::min(n, m_limit));
    } catch (const std::exception&) {
        // Writing still works, growing the storage as it goes.
        return;
    }
    // A whole drawing is written into fresh memory, where taking each 4 KB page on first touch
    // costs more than copying the bytes; large pages cut that by 512. Only a hint: without
    // them nothing changes.
    constexpr std::uintptr_t LargePage = 2u << 20;
    // Only buffers of 8 MB or more are worth the call.
    if (m_bytes.capacity() >= 4 * LargePage) {
        const auto begin = reinterpret_cast<std::uintptr_t>(m_bytes.data());
        // The start is rounded up and the end down, so the hint covers only whole large pages
        // inside the buffer. A buffer from 3 MB to 11 MB gives the range 4 MB to 10 MB.
        const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
        const std::uintptr_t last = (begin + m_bytes.capacity()) & ~(LargePage - 1);
        if (last > first) {
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    }
}

bool ByteWriter::Append(const void* data, std::size_t n) {
    // Testing n against the limit first keeps m_limit - n from wrapping. With limit 10 and 8 bytes
    // written, n = 3 fails because 8 > 7.
    if (m_failed || n > m_limit || m_bytes.size() > m_limit - n) {
        m_failed = true;
        return false;
    }
    if (n == 0) {
        return true;
    }
    try {
        const auto* p = static_cast<const std::uint8_t*>(data);
        // A null pointer asks for n zero bytes, which is how WriteZeros() works.
        if (p) {
            m_bytes.insert(m_bytes.end(), p, p + n);
        } else {
            m_bytes.resize(m_bytes.size() + n, 0);
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
        return false;
    } catch (const std::length_error&) {
        m_failed = true;
        return false;
    }
    return true;
}

bool ByteWriter::WriteU8(std::uint8_t v) {
    return Append(&v, 1);
}

bool ByteWriter::WriteU16(std::uint16_t v) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    return Append(b, 2);
}

bool ByteWriter::WriteU32(std::uint32_t v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        // Shifting puts the low byte first on any host: 0x12345678 is stored as 78 56 34 12.
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return Append(b, 4);
}

bool ByteWriter::WriteF32(float v) {
    return WriteU32(std::bit_cast<std::uint32_t>(v));
}

bool ByteWriter::WriteF64(double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return Append(b, 8);
}

bool ByteWriter::WriteBytes(const void* data, std::size_t n) {
    // Append() would take the null pointer as a request for zeros, so missing data has to be
    // refused here.
    if (!data && n > 0) {
        m_failed = true;
        return false;
    }
    return Append(data, n);
}

bool ByteWriter::WriteZeros(std::size_t n) {
    return Append(nullptr, n);
}

bool ByteWriter::WriteCString(std::string_view text) {
    std::size_t len = text.size();
    // The text is cut at its first NUL, because a reader would stop there and take the rest for
    // the next field.
    if (const void* nul = len ? std::memchr(text.data(), 0, len) : nullptr) {
        len = static_cast<const char*>(nul) - text.data();
    }
    std::size_t start = m_bytes.size();
    // The text may fit when its NUL does not: with limit 3, "ABC" goes in and the terminator
    // fails. The partial text is then removed, but the failure flag stays set.
    if (!Append(text.data(), len) || !WriteU8(0)) {
        if (m_bytes.size() > start) {
            m_bytes.resize(start);
        }
        return false;
    }
    return true;
}

bool ByteWriter::WriteFixedString(std::string_view text, std::size_t n) {
    // The count must exceed neither n nor the text's length: n - len below is unsigned, and len
    // bytes are read from the text.
    std::size_t len = cp932::SafeByteCount(text, n);
    if (const void* nul = len ? std::memchr(text.data(), 0, len) : nullptr) {
        len = static_cast<const char*>(nul) - text.data();
    }
    std::size_t start = m_bytes.size();
    // "AB" in a field of 5 is written as 41 42 00 00 00. Text that fills the field gets no NUL, so
    // its reader must know the width.
    if (!Append(text.data(), len) || !WriteZeros(n - len)) {
        if (m_bytes.size() > start) {
            m_bytes.resize(start);
        }
        return false;
    }
    return true;
}

bool ByteWriter::PatchU16(std::size_t offset, std::uint16_t v) {
    // Both bytes must already be written, since a patch never grows the buffer. A bad offset sets
    // the sticky flag and so stops later writes too.
    if (offset > m_bytes.size() || m_bytes.size() - offset < 2) {
        m_failed = true;
        return false;
    }
    m_bytes[offset] = static_cast<std::uint8_t>(v);
    m_bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    return true;
}

void ByteWriter::Truncate(std::size_t size) {
    // A larger size is ignored instead of padding with zeros, and an earlier failure is not
    // cleared.
    if (size < m_bytes.size()) {
        m_bytes.resize(size);
    }
}
