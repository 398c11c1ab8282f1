// Subsetting of TrueType fonts: reads the source's outline and metric tables, collects the
// glyphs asked for and the components they are built of, and writes a new sfnt file.
#include "platform/pdf/TrueTypeSubset.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace pdf {
namespace {

constexpr std::uint32_t MakeTag(char a, char b, char c, char d) {
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

constexpr std::uint32_t TagCvt = MakeTag('c', 'v', 't', ' ');
constexpr std::uint32_t TagFpgm = MakeTag('f', 'p', 'g', 'm');
constexpr std::uint32_t TagGlyf = MakeTag('g', 'l', 'y', 'f');
constexpr std::uint32_t TagHead = MakeTag('h', 'e', 'a', 'd');
constexpr std::uint32_t TagHhea = MakeTag('h', 'h', 'e', 'a');
constexpr std::uint32_t TagHmtx = MakeTag('h', 'm', 't', 'x');
constexpr std::uint32_t TagLoca = MakeTag('l', 'o', 'c', 'a');
constexpr std::uint32_t TagMaxp = MakeTag('m', 'a', 'x', 'p');
constexpr std::uint32_t TagPost = MakeTag('p', 'o', 's', 't');
constexpr std::uint32_t TagPrep = MakeTag('p', 'r', 'e', 'p');

// Fixed places in the tables we read or rewrite.
constexpr std::size_t HeadSize = 54;
constexpr std::size_t HeadCheckSumAdjustment = 8;
constexpr std::size_t HeadMagic = 12;
constexpr std::uint32_t HeadMagicNumber = 0x5F0F3CF5;
constexpr std::size_t HeadUnitsPerEm = 18;
constexpr std::size_t HeadXMin = 36;
constexpr std::size_t HeadIndexToLocFormat = 50;
constexpr std::size_t HheaSize = 36;
constexpr std::size_t HheaAscent = 4;
constexpr std::size_t HheaDescent = 6;
constexpr std::size_t HheaNumberOfHMetrics = 34;
constexpr std::size_t MaxpMinSize = 6;
constexpr std::size_t MaxpNumGlyphs = 4;
constexpr std::size_t PostSize = 32;
constexpr std::size_t GlyphHeaderSize = 10;
// Short 'loca' entries hold offset / 2 in 16 bits.
constexpr std::size_t ShortLocaLimit = 0xFFFF * 2;
// The whole file's checksum plus this adjustment, stored in 'head', gives this magic sum.
constexpr std::uint32_t FileCheckSumMagic = 0xB1B0AFBA;

// Composite glyph component flags.
constexpr std::uint16_t ArgsAreWords = 0x0001;
constexpr std::uint16_t HaveScale = 0x0008;
constexpr std::uint16_t MoreComponents = 0x0020;
constexpr std::uint16_t HaveXAndYScale = 0x0040;
constexpr std::uint16_t HaveTwoByTwo = 0x0080;
// WE_HAVE_INSTRUCTIONS (0x0100) puts the composite's instructions after its last component;
// they travel with the glyph's bytes and name no glyph, so nothing here reads them.

constexpr std::uint32_t MaxGlyphCount = 0xFFFF;
constexpr std::uint32_t NoGlyph = std::numeric_limits<std::uint32_t>::max();

// Big-endian reads from one table. A read that does not fit returns zero and sets a sticky
// failure flag, so a parser can read a fixed part and check Ok() once.
class TableReader {
public:
    explicit TableReader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    bool Ok() const { return !m_failed; }
    bool Has(std::size_t offset, std::size_t n) const {
        return offset <= m_bytes.size() && n <= m_bytes.size() - offset;
    }

    std::uint16_t U16(std::size_t offset) const {
        if (!Has(offset, 2)) {
            m_failed = true;
            return 0;
        }
        return std::uint16_t((Byte(offset) << 8) | Byte(offset + 1));
    }
    std::int16_t I16(std::size_t offset) const { return std::int16_t(U16(offset)); }
    std::uint32_t U32(std::size_t offset) const {
        if (!Has(offset, 4)) {
            m_failed = true;
            return 0;
        }
        return (std::uint32_t(Byte(offset)) << 24) | (std::uint32_t(Byte(offset + 1)) << 16) |
               (std::uint32_t(Byte(offset + 2)) << 8) | std::uint32_t(Byte(offset + 3));
    }

private:
    std::uint32_t Byte(std::size_t offset) const { return std::uint8_t(m_bytes[offset]); }

    std::string_view m_bytes;
    mutable bool m_failed = false;
};

void PutU16(std::string& out, std::size_t offset, std::uint16_t v) {
    out[offset] = char(v >> 8);
    out[offset + 1] = char(v);
}

void PutU32(std::string& out, std::size_t offset, std::uint32_t v) {
    out[offset] = char(v >> 24);
    out[offset + 1] = char(v >> 16);
    out[offset + 2] = char(v >> 8);
    out[offset + 3] = char(v);
}

void AppendU16(std::string& out, std::uint16_t v) {
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void AppendU32(std::string& out, std::uint32_t v) {
    AppendU16(out, std::uint16_t(v >> 16));
    AppendU16(out, std::uint16_t(v));
}

void PadTo4(std::string& out) {
    out.append((4 - out.size() % 4) % 4, '\0');
}

// The sum of the data as big-endian 32-bit words, the last one padded with zeros.
std::uint32_t CheckSum(const std::string& data) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) {
        sum += (std::uint32_t(std::uint8_t(data[i])) << 24) |
               (std::uint32_t(std::uint8_t(data[i + 1])) << 16) |
               (std::uint32_t(std::uint8_t(data[i + 2])) << 8) | std::uint8_t(data[i + 3]);
    }
    std::uint32_t last = 0;
    for (std::size_t k = 0; i + k < data.size(); ++k) {
        last |= std::uint32_t(std::uint8_t(data[i + k])) << (24 - 8 * k);
    }
    return sum + last;
}

struct GlyphSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// One reference of a composite glyph: where its glyph index lies within the glyph's bytes.
struct Component {
    std::size_t indexOffset = 0;
    std::uint32_t glyph = 0;
};

// The source font's tables that the subset is built from, checked against each other.
class SourceFont {
public:
    bool Load(const FontTableSource& tables) {
        m_glyf = tables(TagGlyf);
        m_loca = tables(TagLoca);
        if (m_glyf.empty() || m_loca.empty()) {
            return false; // no TrueType outlines (a CFF font)
        }
        m_head = tables(TagHead);
        m_hhea = tables(TagHhea);
        m_maxp = tables(TagMaxp);
        m_hmtx = tables(TagHmtx);
        if (m_head.size() < HeadSize || m_hhea.size() < HheaSize || m_maxp.size() < MaxpMinSize) {
            return false;
        }
        const TableReader head(m_head);
        const TableReader hhea(m_hhea);
        const TableReader maxp(m_maxp);
        if (head.U32(HeadMagic) != HeadMagicNumber || head.U16(HeadUnitsPerEm) == 0) {
            return false;
        }
        const std::int16_t locFormat = head.I16(HeadIndexToLocFormat);
        if (locFormat != 0 && locFormat != 1) {
            return false;
        }
        m_longLoca = locFormat == 1;
        m_numGlyphs = maxp.U16(MaxpNumGlyphs);
        // A font whose metric count exceeds its glyph count has spare metrics nobody reads.
        m_numberOfHMetrics = std::min<std::uint32_t>(hhea.U16(HheaNumberOfHMetrics), m_numGlyphs);
        if (m_numGlyphs == 0 || m_numberOfHMetrics == 0) {
            return false;
        }
        const std::size_t locaEntry = m_longLoca ? 4 : 2;
        if (m_loca.size() / locaEntry < std::size_t(m_numGlyphs) + 1 ||
            m_hmtx.size() / 4 < m_numberOfHMetrics) {
            return false;
        }
        return head.Ok() && hhea.Ok() && maxp.Ok();
    }

    std::uint32_t NumGlyphs() const { return m_numGlyphs; }
    const std::string& Head() const { return m_head; }
    const std::string& Hhea() const { return m_hhea; }
    const std::string& Maxp() const { return m_maxp; }
    const std::string& Glyf() const { return m_glyf; }
    bool LongLoca() const { return m_longLoca; }

    // Where the glyph's data lies; empty when 'loca' puts it outside 'glyf' or backwards.
    std::optional<GlyphSpan> Glyph(std::uint32_t glyph) const {
        const TableReader loca(m_loca);
        std::size_t start = 0;
        std::size_t end = 0;
        if (m_longLoca) {
            start = loca.U32(std::size_t(glyph) * 4);
            end = loca.U32(std::size_t(glyph) * 4 + 4);
        } else {
            start = std::size_t(loca.U16(std::size_t(glyph) * 2)) * 2;
            end = std::size_t(loca.U16(std::size_t(glyph) * 2 + 2)) * 2;
        }
        if (!loca.Ok() || start > end || end > m_glyf.size()) {
            return std::nullopt;
        }
        return GlyphSpan{start, end - start};
    }

    // The components of a composite glyph (none for a simple or empty glyph); false when the
    // glyph's data is malformed or refers to a glyph the font does not have.
    bool Components(std::uint32_t glyph, std::vector<Component>& out) const {
        out.clear();
        const std::optional<GlyphSpan> span = Glyph(glyph);
        if (!span) {
            return false;
        }
        if (span->length == 0) {
            return true;
        }
        if (span->length < GlyphHeaderSize) {
            return false;
        }
        const TableReader r(std::string_view(m_glyf).substr(span->offset, span->length));
        if (r.I16(0) >= 0) {
            return true;
        }
        std::size_t pos = GlyphHeaderSize;
        std::uint16_t flags = 0;
        do {
            flags = r.U16(pos);
            const std::uint32_t component = r.U16(pos + 2);
            std::size_t size = 4 + ((flags & ArgsAreWords) ? 4 : 2);
            if (flags & HaveScale) {
                size += 2;
            } else if (flags & HaveXAndYScale) {
                size += 4;
            } else if (flags & HaveTwoByTwo) {
                size += 8;
            }
            if (!r.Ok() || !r.Has(pos, size) || component >= m_numGlyphs) {
                return false;
            }
            out.push_back(Component{pos + 2, component});
            pos += size;
        } while (flags & MoreComponents);
        return true;
    }

    std::uint16_t Advance(std::uint32_t glyph) const {
        const TableReader hmtx(m_hmtx);
        return hmtx.U16(std::size_t(std::min(glyph, m_numberOfHMetrics - 1)) * 4);
    }

    // The left side bearing; fonts that cut the trailing bearing list short get 0 there.
    std::int16_t LeftSideBearing(std::uint32_t glyph) const {
        const TableReader hmtx(m_hmtx);
        const std::size_t offset =
            glyph < m_numberOfHMetrics
                ? std::size_t(glyph) * 4 + 2
                : std::size_t(m_numberOfHMetrics) * 4 + std::size_t(glyph - m_numberOfHMetrics) * 2;
        return hmtx.Has(offset, 2) ? hmtx.I16(offset) : 0;
    }

private:
    std::string m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf;
    std::uint32_t m_numGlyphs = 0;
    std::uint32_t m_numberOfHMetrics = 0;
    bool m_longLoca = false;
};

// Assigns new glyph ids: .notdef, the glyphs asked for in their places, then every glyph a
// composite among them is built of (once, and only when it has no id yet).
class GlyphCollector {
public:
    explicit GlyphCollector(const SourceFont& font)
        : m_font(font), m_newId(font.NumGlyphs(), NoGlyph), m_state(font.NumGlyphs(), Unseen) {}

    bool Collect(std::span<const std::uint32_t> glyphs) {
        if (glyphs.size() >= MaxGlyphCount) {
            return false;
        }
        m_sourceGlyphs.reserve(glyphs.size() + 1);
        m_sourceGlyphs.push_back(0);
        m_newId[0] = 0;
        for (const std::uint32_t glyph : glyphs) {
            if (glyph < m_font.NumGlyphs() && m_newId[glyph] == NoGlyph) {
                m_newId[glyph] = std::uint32_t(m_sourceGlyphs.size());
            }
            m_sourceGlyphs.push_back(glyph);
        }
        // Components are appended while this runs; they are explored already by then.
        for (std::size_t i = 0; i < m_sourceGlyphs.size(); ++i) {
            const std::uint32_t glyph = m_sourceGlyphs[i];
            if (glyph < m_font.NumGlyphs() && m_state[glyph] == Unseen && !Explore(glyph)) {
                return false;
            }
        }
        return m_sourceGlyphs.size() <= MaxGlyphCount;
    }

    const std::vector<std::uint32_t>& SourceGlyphs() const { return m_sourceGlyphs; }
    std::uint32_t NewId(std::uint32_t sourceGlyph) const { return m_newId[sourceGlyph]; }

private:
    enum State : std::uint8_t { Unseen, Open, Done };

    struct Frame {
        std::uint32_t glyph;
        std::vector<Component> components;
        std::size_t next = 0;
    };

    // Walks the composite references from `root` depth first, with an explicit stack so that a
    // deep chain cannot exhaust the call stack. Meeting a glyph still open is a reference loop,
    // which no renderer could draw: the font is refused.
    bool Explore(std::uint32_t root) {
        std::vector<Frame> stack;
        if (!Enter(root, stack)) {
            return false;
        }
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.components.size()) {
                m_state[top.glyph] = Done;
                stack.pop_back();
                continue;
            }
            const std::uint32_t component = top.components[top.next++].glyph;
            if (m_state[component] == Open) {
                return false;
            }
            if (m_newId[component] == NoGlyph) {
                m_newId[component] = std::uint32_t(m_sourceGlyphs.size());
                m_sourceGlyphs.push_back(component);
            }
            if (m_state[component] == Unseen && !Enter(component, stack)) {
                return false;
            }
        }
        return true;
    }

    bool Enter(std::uint32_t glyph, std::vector<Frame>& stack) {
        Frame frame{glyph, {}};
        if (!m_font.Components(glyph, frame.components)) {
            return false;
        }
        m_state[glyph] = Open;
        stack.push_back(std::move(frame));
        return true;
    }

    const SourceFont& m_font;
    std::vector<std::uint32_t> m_newId;
    std::vector<State> m_state;
    std::vector<std::uint32_t> m_sourceGlyphs;
};

// The sfnt file: a directory sorted by tag, then each table padded to four bytes.
std::string WriteFont(std::vector<std::pair<std::uint32_t, std::string>> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto numTables = std::uint16_t(tables.size());
    std::uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= numTables) {
        ++entrySelector;
    }
    const auto searchRange = std::uint16_t(16u << entrySelector);

    std::string out;
    AppendU32(out, 0x00010000);
    AppendU16(out, numTables);
    AppendU16(out, searchRange);
    AppendU16(out, entrySelector);
    AppendU16(out, std::uint16_t(numTables * 16 - searchRange));
    std::size_t offset = 12 + 16 * std::size_t(numTables);
    std::size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        AppendU32(out, tag);
        AppendU32(out, CheckSum(data));
        AppendU32(out, std::uint32_t(offset));
        AppendU32(out, std::uint32_t(data.size()));
        if (tag == TagHead) {
            headOffset = offset;
        }
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& entry : tables) {
        out += entry.second;
        PadTo4(out);
    }
    // The head table was summed with its adjustment zero, as the format asks.
    PutU32(out, headOffset + HeadCheckSumAdjustment, FileCheckSumMagic - CheckSum(out));
    return out;
}

} // namespace

std::optional<TrueTypeSubset> SubsetTrueType(const FontTableSource& tables,
                                             std::span<const std::uint32_t> glyphs) {
    SourceFont font;
    if (!font.Load(tables)) {
        return std::nullopt;
    }
    GlyphCollector collector(font);
    if (!collector.Collect(glyphs)) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t>& sourceGlyphs = collector.SourceGlyphs();
    const auto count = std::uint16_t(sourceGlyphs.size());

    TrueTypeSubset subset;
    subset.sourceGlyphs = sourceGlyphs;
    subset.advances.reserve(count);

    std::string glyf;
    std::vector<std::size_t> loca;
    loca.reserve(std::size_t(count) + 1);
    std::string hmtx;
    hmtx.reserve(std::size_t(count) * 4);
    std::vector<Component> components;
    for (const std::uint32_t source : sourceGlyphs) {
        loca.push_back(glyf.size());
        const bool present = source < font.NumGlyphs();
        const std::uint16_t advance = present ? font.Advance(source) : 0;
        subset.advances.push_back(advance);
        AppendU16(hmtx, advance);
        AppendU16(hmtx, std::uint16_t(present ? font.LeftSideBearing(source) : 0));
        if (!present) {
            continue;
        }
        // Every present glyph was checked while collecting, so its span and components hold.
        const std::optional<GlyphSpan> span = font.Glyph(source);
        if (!span || !font.Components(source, components)) {
            return std::nullopt;
        }
        const std::size_t start = glyf.size();
        glyf.append(font.Glyf(), span->offset, span->length);
        for (const Component& component : components) {
            PutU16(glyf, start + component.indexOffset,
                   std::uint16_t(collector.NewId(component.glyph)));
        }
        PadTo4(glyf);
    }
    loca.push_back(glyf.size());

    // Duplicates can make the subset's outlines larger than the source's: fall back to long
    // offsets when short ones cannot reach.
    const bool longLoca = font.LongLoca() || glyf.size() > ShortLocaLimit;
    std::string locaTable;
    locaTable.reserve(loca.size() * (longLoca ? 4 : 2));
    for (const std::size_t offset : loca) {
        if (longLoca) {
            AppendU32(locaTable, std::uint32_t(offset));
        } else {
            AppendU16(locaTable, std::uint16_t(offset / 2));
        }
    }

    std::string head = font.Head();
    PutU32(head, HeadCheckSumAdjustment, 0);
    PutU16(head, HeadIndexToLocFormat, longLoca ? 1 : 0);
    std::string hhea = font.Hhea();
    PutU16(hhea, HheaNumberOfHMetrics, count);
    std::string maxp = font.Maxp();
    PutU16(maxp, MaxpNumGlyphs, count);

    // 'post' version 3: the header without glyph names, which a CID font has no use for.
    std::string post = tables(TagPost);
    post.resize(PostSize, '\0');
    PutU32(post, 0, 0x00030000);
    std::fill(post.begin() + 16, post.end(), '\0');

    const TableReader headReader(head);
    const TableReader hheaReader(hhea);
    subset.unitsPerEm = headReader.U16(HeadUnitsPerEm);
    subset.xMin = headReader.I16(HeadXMin);
    subset.yMin = headReader.I16(HeadXMin + 2);
    subset.xMax = headReader.I16(HeadXMin + 4);
    subset.yMax = headReader.I16(HeadXMin + 6);
    subset.ascent = hheaReader.I16(HheaAscent);
    subset.descent = hheaReader.I16(HheaDescent);

    std::vector<std::pair<std::uint32_t, std::string>> out;
    out.emplace_back(TagHead, std::move(head));
    out.emplace_back(TagHhea, std::move(hhea));
    out.emplace_back(TagMaxp, std::move(maxp));
    out.emplace_back(TagLoca, std::move(locaTable));
    out.emplace_back(TagGlyf, std::move(glyf));
    out.emplace_back(TagHmtx, std::move(hmtx));
    out.emplace_back(TagPost, std::move(post));
    // The glyphs' instructions call functions of 'fpgm' and read values of 'cvt '.
    for (const std::uint32_t tag : {TagCvt, TagFpgm, TagPrep}) {
        std::string table = tables(tag);
        if (!table.empty()) {
            out.emplace_back(tag, std::move(table));
        }
    }
    subset.program = WriteFont(std::move(out));
    return subset;
}

} // namespace pdf
