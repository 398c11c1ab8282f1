// Cuts a TrueType font down to the glyphs a document uses, for embedding in PDF output as a
// CIDFontType2 font program (Identity-H, CIDToGIDMap /Identity).
//
// A Japanese face holds thousands of glyphs and several megabytes of outlines; a printed page
// uses a few dozen of them. The subset keeps only what a PDF reader needs to draw those glyphs
// (outlines, advances, hinting programs) and renumbers them densely, so the caller's glyph
// numbering is also the CID numbering of the embedded font.
//
// The font's tables come from outside (a font file on the user's machine) and are read with
// every offset and count checked: a damaged font yields no subset, never a read past a table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pdf {

// Reads one table of the font by its tag ('glyf' = 0x676C7966, ...); empty when the font has none.
using FontTableSource = std::function<std::string(std::uint32_t tag)>;

struct TrueTypeSubset {
    std::string program; // a complete sfnt (TrueType) font file
    std::vector<std::uint32_t>
        sourceGlyphs; // new glyph id -> glyph id in the source font; [0] is 0 (.notdef)
    std::vector<std::uint16_t> advances; // advance width of each new glyph, in font units
    int unitsPerEm = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0; // the source's 'head' box, font units
    int ascent = 0, descent = 0; // the source's 'hhea' (descent negative), font units
};

// The font cut down to .notdef and `glyphs`: glyphs[i] becomes glyph i + 1 (duplicates and 0 in
// `glyphs` still take their place, so that the caller's numbering holds), and the glyphs that
// composite glyphs are built of are appended after them, with the composites' references
// renumbered. Empty when the font has no TrueType outlines (a CFF font: no 'glyf'/'loca') or a
// table it needs is missing, too short or inconsistent; never reads outside a table.
//
// A glyph id at or beyond the font's glyph count becomes an empty glyph (no outline, advance 0).
// The subset holds at most 65535 glyphs (the format's count is 16 bits); more gives empty.
std::optional<TrueTypeSubset> SubsetTrueType(const FontTableSource& tables,
                                             std::span<const std::uint32_t> glyphs);

} // namespace pdf
