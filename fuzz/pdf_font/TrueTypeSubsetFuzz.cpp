// The fonts a print embeds come from whatever font files are installed: their tables must be
// read within bounds, and a subset either refused or a font whose own tables read back. The
// subset is cut from the fuzz bytes' font and then cut once more from itself.
//
// Input: byte 0 holds the number of glyphs asked for (at most 32), then two bytes (big-endian)
// for each glyph, then a TrueType file (its table directory names the tables).
#include "platform/pdf/TrueTypeSubset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        return 0;
    }
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// The tables of an sfnt file by their directory; a table reaching past the file is cut short.
pdf::FontTableSource TablesOf(std::string_view file) {
    return [file](std::uint32_t tag) {
        const std::uint32_t count = Read32(file, 4) >> 16;
        for (std::uint32_t i = 0; i < count && i < 64; ++i) {
            const std::size_t record = 12 + std::size_t{i} * 16;
            if (Read32(file, record) == tag) {
                const std::size_t offset = Read32(file, record + 8);
                const std::size_t length = Read32(file, record + 12);
                if (offset >= file.size()) {
                    return std::string();
                }
                return std::string(file.substr(offset, length));
            }
        }
        return std::string();
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t wanted = data[0] % 33;
    if (size < 1 + wanted * 2) {
        return 0;
    }
    std::vector<std::uint32_t> glyphs;
    for (std::size_t i = 0; i < wanted; ++i) {
        glyphs.push_back(std::uint32_t{data[1 + i * 2]} << 8 | data[2 + i * 2]);
    }
    const std::string_view file(reinterpret_cast<const char*>(data) + 1 + wanted * 2,
                                size - 1 - wanted * 2);
    const auto subset = pdf::SubsetTrueType(TablesOf(file), glyphs);
    if (!subset) {
        return 0;
    }
    // A subset is a font in its own right: cut again, it must still be read (unless none of its
    // glyphs has an outline: an empty 'glyf' reads as no TrueType outlines at all).
    const pdf::FontTableSource tables = TablesOf(subset->program);
    if (tables(0x676C7966).empty()) {
        return 0;
    }
    std::vector<std::uint32_t> all;
    for (std::uint32_t g = 1; g < subset->sourceGlyphs.size() && g <= 64; ++g) {
        all.push_back(g);
    }
    if (!pdf::SubsetTrueType(tables, all)) {
        __builtin_trap();
    }
    return 0;
}
