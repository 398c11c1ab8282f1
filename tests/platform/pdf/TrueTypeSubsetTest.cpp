// The TrueType subsetter against the installed fonts: the subset loads, its glyphs draw and
// advance exactly as the source's do, composites keep their components, and damaged fonts give
// no subset (run under AddressSanitizer, also no read outside a table).
#include "platform/pdf/TrueTypeSubset.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test that needs one of these files skips itself when the file is absent, so a machine
// without the fonts reports skips rather than failures.
const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const IpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char* const NimbusSansCff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Packs four characters with the first in the highest byte, so "head" becomes 0x68656164 and
// comparing tags as numbers orders them as their names. The casts through uint8_t keep a char
// above 0x7F from spreading its sign bit over the other bytes. The name needs four characters,
// which is why "cvt " carries its blank.
std::uint32_t Tag(const char* name) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) |
           (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint8_t(name[3]);
}

// The inverse of Tag, used to ask Qt for a table by name and to name the table in a failure
// message.
std::string TagName(std::uint32_t tag) {
    return {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
}

// Reads a big-endian value, the byte order of sfnt files. There is no bounds check, so the caller
// must know that offset + 1 lies inside the data.
std::uint32_t U16At(const std::string& data, std::size_t offset) {
    return (std::uint32_t(std::uint8_t(data[offset])) << 8) | std::uint8_t(data[offset + 1]);
}

std::uint32_t U32At(const std::string& data, std::size_t offset) {
    return (U16At(data, offset) << 16) | U16At(data, offset + 2);
}

// Reinterprets the 16 bits as signed, which coordinates and the descent need: 0xFF38 reads as
// -200, not 65336.
int I16At(const std::string& data, std::size_t offset) {
    return std::int16_t(U16At(data, offset));
}

// Overwrites two bytes in place and keeps only the low 16 bits of v. SetLoca relies on this when
// it writes the lower half of a long offset without masking it.
void PutU16(std::string& data, std::size_t offset, std::uint32_t v) {
    data[offset] = char(v >> 8);
    data[offset + 1] = char(v);
}

// A font loaded at a size of one pixel per font unit, so that Qt's metrics are font units.
QRawFont LoadFont(const char* fileName) {
    // The first load, at an arbitrary 16 pixels, serves to learn the units per em. The second uses
    // that number as the pixel size, so a font with 2048 units per em is loaded at 2048 pixels and
    // the scale is one. Hinting is off in both, since it would move points away from their design
    // coordinates.
    QRawFont probe(QString::fromUtf8(fileName), 16, QFont::PreferNoHinting);
    if (!probe.isValid()) {
        // An invalid font goes back as it is, for the caller's isValid() check to report.
        return probe;
    }
    return QRawFont(QString::fromUtf8(fileName), probe.unitsPerEm(), QFont::PreferNoHinting);
}

// Adapts a Qt font to the table callback the subsetter reads from. The lambda holds its own
// QRawFont, so the source may outlive the argument. A table the font lacks arrives as an empty
// string.
pdf::FontTableSource SourceOf(const QRawFont& font) {
    return [font](std::uint32_t tag) {
        const QByteArray table = font.fontTable(TagName(tag).c_str());
        return std::string(table.constData(), std::size_t(table.size()));
    };
}

// Gives the glyph indexes in text order with repeats kept, so a text with two blanks asks for the
// blank's glyph twice.
std::vector<std::uint32_t> GlyphsOf(const QRawFont& font, const QString& text) {
    std::vector<std::uint32_t> glyphs;
    for (const quint32 glyph : font.glyphIndexesForString(text)) {
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The QByteArray constructor copies the bytes, so the loaded font does not depend on the subset
// staying alive. Loading at the source's pixel size makes outlines and advances directly
// comparable.
QRawFont LoadSubset(const pdf::TrueTypeSubset& subset, qreal pixelSize) {
    return QRawFont(QByteArray(subset.program.data(), qsizetype(subset.program.size())), pixelSize,
                    QFont::PreferNoHinting);
}

// The advance in pixels, which equals font units for fonts loaded at their units per em. value(0)
// yields a zero point if Qt returns no advance, where indexing an empty list would be out of
// range.
qreal Advance(const QRawFont& font, quint32 glyph) {
    return font.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics)
        .value(0)
        .x();
}

// The sfnt container: table directory sorted by tag with its search fields, tables four-byte
// aligned inside the file, each table's checksum and the whole file's adjustment right.
::testing::AssertionResult WellFormedSfnt(const std::string& font) {
    // Twelve bytes are the fixed header. A size divisible by four also lets the file sum below
    // read whole words without running past the end.
    if (font.size() < 12 || font.size() % 4 != 0) {
        return ::testing::AssertionFailure() << "size " << font.size();
    }
    // The search fields derive from the largest power of two not above the table count. With 10
    // tables that power is 8, so the fields must be 8 * 16 = 128, the exponent 3, and 160 - 128 =
    // 32.
    const std::uint32_t numTables = U16At(font, 4);
    std::uint32_t power = 1;
    while (power * 2 <= numTables) {
        power *= 2;
    }
    if (U16At(font, 6) != power * 16 || (1u << U16At(font, 8)) != power ||
        U16At(font, 10) != numTables * 16 - power * 16) {
        return ::testing::AssertionFailure() << "search fields";
    }
    // Starting at zero and demanding a strictly larger tag each time rejects duplicate tables as
    // well as unsorted ones.
    std::uint32_t previous = 0;
    std::uint32_t fileSum = 0;
    for (std::size_t i = 0; i < font.size(); i += 4) {
        fileSum += U32At(font, i);
    }
    for (std::uint32_t i = 0; i < numTables; ++i) {
        // Directory records follow the 12-byte header, 16 bytes each: tag, checksum, offset,
        // length. The third record, i = 2, starts at byte 44.
        const std::size_t record = 12 + 16 * i;
        const std::uint32_t tag = U32At(font, record);
        const std::uint32_t offset = U32At(font, record + 8);
        const std::uint32_t length = U32At(font, record + 12);
        if (tag <= previous) {
            return ::testing::AssertionFailure() << "tags out of order at " << TagName(tag);
        }
        previous = tag;
        // The offset is compared with the file size first, so the subtraction after it cannot wrap
        // around. Adding offset and length instead could overflow 32 bits and let a bad record
        // through.
        if (offset % 4 != 0 || offset > font.size() || length > font.size() - offset) {
            return ::testing::AssertionFailure() << TagName(tag) << " misplaced";
        }
        std::string table = font.substr(offset, length);
        // Bytes 8 to 11 of 'head' hold the whole-file adjustment, which is filled in after the
        // table checksums. The checksum of 'head' therefore counts them as zero.
        if (tag == Tag("head")) {
            table.replace(8, 4, 4, '\0');
        }
        // Checksums run over whole words, with a table's tail padded by zeros: a 54-byte 'head' is
        // summed as 56 bytes.
        table.resize((table.size() + 3) / 4 * 4, '\0');
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < table.size(); k += 4) {
            sum += U32At(table, k);
        }
        if (sum != U32At(font, record + 4)) {
            return ::testing::AssertionFailure() << TagName(tag) << " checksum";
        }
    }
    // The adjustment in 'head' is this constant minus the sum of the file with that field zero.
    // With the field in place, all words of a correct file add up to the constant, modulo 2^32.
    if (fileSum != 0xB1B0AFBA) {
        return ::testing::AssertionFailure() << "file checksum adjustment";
    }
    return ::testing::AssertionSuccess();
}

// Cuts each font down to the glyphs of a short text, loads the result through Qt as a font of its
// own, and compares it with the source glyph by glyph. The texts include accented letters, so
// composites are covered along with simple outlines.
TEST(TrueTypeSubset, GlyphsDrawAndAdvanceAsInTheSourceFont) {
    struct Case {
        const char* file;
        QString text;
    };
    const Case cases[] = {
        {DejaVuSans, QStringLiteral("Area 12.5 m\u00B2, caf\u00E9 \u00C5")},
        {IpaGothic, QStringLiteral("\u5E8A\u9762\u7A4D 12.5\u33A1 \u30AD\u30C3\u30C1\u30F3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!QFile::exists(QString::fromUtf8(c.file))) {
            GTEST_SKIP() << c.file << " is not installed";
        }
        const QRawFont source = LoadFont(c.file);
        ASSERT_TRUE(source.isValid());
        const std::vector<std::uint32_t> glyphs = GlyphsOf(source, c.text);
        const auto subset = pdf::SubsetTrueType(SourceOf(source), glyphs);
        ASSERT_TRUE(subset.has_value());
        EXPECT_TRUE(WellFormedSfnt(subset->program));

        // The index into sourceGlyphs is the new glyph id and the value is the glyph it came from.
        // Id 0 is .notdef, the requested glyphs follow in order from id 1, and components come
        // after them. The list is thus longer than the request, and advances runs parallel to it.
        ASSERT_GT(subset->sourceGlyphs.size(), glyphs.size());
        EXPECT_EQ(subset->sourceGlyphs[0], 0u);
        EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), subset->sourceGlyphs.begin() + 1));
        ASSERT_EQ(subset->advances.size(), subset->sourceGlyphs.size());

        const QRawFont cut = LoadSubset(*subset, source.pixelSize());
        ASSERT_TRUE(cut.isValid());
        // Runs over all new ids, so .notdef and the appended components are compared too, not just
        // the glyphs asked for.
        for (std::size_t id = 0; id < subset->sourceGlyphs.size(); ++id) {
            SCOPED_TRACE(id);
            const quint32 from = subset->sourceGlyphs[id];
            EXPECT_EQ(cut.pathForGlyph(quint32(id)), source.pathForGlyph(from));
            EXPECT_DOUBLE_EQ(Advance(cut, quint32(id)), Advance(source, from));
            // The reported advances are in font units. They can be compared with Qt's pixels
            // because the source is loaded at one pixel per unit.
            EXPECT_DOUBLE_EQ(subset->advances[id], Advance(source, from));
        }

        // The glyphs' instructions refer to the hinting programs and values.
        for (const char* hinting : {"cvt ", "fpgm", "prep"}) {
            EXPECT_EQ(cut.fontTable(hinting), source.fontTable(hinting)) << hinting;
        }
        const std::string head = SourceOf(source)(Tag("head"));
        const std::string hhea = SourceOf(source)(Tag("hhea"));
        // The box and the vertical metrics are those of the whole source font, not recomputed for
        // the glyphs kept. Bytes 36 to 43 of 'head' hold the box, and bytes 4 and 6 of 'hhea' the
        // ascent and the descent, which is negative below the baseline.
        EXPECT_EQ(subset->unitsPerEm, source.unitsPerEm());
        EXPECT_EQ(
            (std::vector<int>{subset->xMin, subset->yMin, subset->xMax, subset->yMax}),
            (std::vector<int>{I16At(head, 36), I16At(head, 38), I16At(head, 40), I16At(head, 42)}));
        EXPECT_EQ(subset->ascent, I16At(hhea, 4));
        EXPECT_EQ(subset->descent, I16At(hhea, 6));
        EXPECT_LT(subset->descent, 0);

        QFile file(QString::fromUtf8(c.file));
        // The subset must stay under a twentieth of the font file, which would fail if unused
        // outlines were carried along.
        EXPECT_LT(subset->program.size() * 20, std::size_t(file.size()));
    }
}

TEST(TrueTypeSubset, CompositeGlyphsBringTheirComponentsOnce) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont source = LoadFont(DejaVuSans);
    const std::uint32_t eAcute = GlyphsOf(source, QStringLiteral("\u00E9"))[0];
    const std::uint32_t e = GlyphsOf(source, QStringLiteral("e"))[0];

    // Alone, the accented letter appends its base letter and accent after it.
    const std::vector<std::uint32_t> alone{eAcute};
    const auto subset = pdf::SubsetTrueType(SourceOf(source), alone);
    ASSERT_TRUE(subset.has_value());
    // The four ids are 0 for .notdef, 1 for é, 2 for e and 3 for the accent. The base letter is
    // the composite's first component, so it is the first one appended.
    ASSERT_EQ(subset->sourceGlyphs.size(), 4u);
    EXPECT_EQ(subset->sourceGlyphs[2], e);
    const QRawFont cut = LoadSubset(*subset, source.pixelSize());
    // Two empty paths compare equal, so the outline is first shown to be there before it is
    // compared.
    EXPECT_FALSE(cut.pathForGlyph(1).isEmpty());
    EXPECT_EQ(cut.pathForGlyph(1), source.pathForGlyph(eAcute));

    // A component the caller asked for already keeps the caller's id.
    const std::vector<std::uint32_t> withBase{eAcute, e};
    const auto both = pdf::SubsetTrueType(SourceOf(source), withBase);
    ASSERT_TRUE(both.has_value());
    // The total stays at four although two glyphs were requested: e now holds id 2 as a requested
    // glyph, and just the accent is appended.
    EXPECT_EQ(both->sourceGlyphs.size(), 4u);
    EXPECT_EQ(std::count(both->sourceGlyphs.begin(), both->sourceGlyphs.end(), e), 1);
    const QRawFont cutBoth = LoadSubset(*both, source.pixelSize());
    EXPECT_EQ(cutBoth.pathForGlyph(1), source.pathForGlyph(eAcute));
    EXPECT_EQ(cutBoth.pathForGlyph(2), source.pathForGlyph(e));
}

// Callers find a glyph's new id by its position in the request, so position i must always become
// id i + 1, whatever stands there.
TEST(TrueTypeSubset, DuplicatesNotdefAndUnknownGlyphsKeepTheirPlaces) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont source = LoadFont(DejaVuSans);
    // Bytes 4 and 5 of 'maxp' hold the glyph count. Valid indexes end one below it, so numGlyphs
    // itself is the first unknown glyph and tests the boundary.
    const std::uint32_t numGlyphs = U16At(SourceOf(source)(Tag("maxp")), 4);
    const std::uint32_t a = GlyphsOf(source, QStringLiteral("A"))[0];
    // The five entries become ids 1 to 5: A twice, .notdef again at 3, and two unknown glyphs at 4
    // and 5. The unknown ones keep their ids but have no outline and a zero advance.
    const std::vector<std::uint32_t> glyphs{a, a, 0, numGlyphs, 0x12345678};
    const auto subset = pdf::SubsetTrueType(SourceOf(source), glyphs);
    ASSERT_TRUE(subset.has_value());
    EXPECT_EQ(subset->sourceGlyphs,
              (std::vector<std::uint32_t>{0, a, a, 0, numGlyphs, 0x12345678}));
    EXPECT_EQ(subset->advances[4], 0);
    EXPECT_EQ(subset->advances[5], 0);

    const QRawFont cut = LoadSubset(*subset, source.pixelSize());
    ASSERT_TRUE(cut.isValid());
    EXPECT_EQ(cut.pathForGlyph(2), source.pathForGlyph(a));
    EXPECT_EQ(cut.pathForGlyph(3), source.pathForGlyph(0));
    EXPECT_TRUE(cut.pathForGlyph(4).isEmpty());
    EXPECT_TRUE(cut.pathForGlyph(5).isEmpty());
}

TEST(TrueTypeSubset, FontsWithoutTrueTypeOutlinesGiveNothing) {
    const std::vector<std::uint32_t> glyphs{1, 2, 3};
    // A source without a single table must be refused. This check needs no installed font, so it
    // stands before the skip.
    EXPECT_FALSE(pdf::SubsetTrueType([](std::uint32_t) { return std::string(); }, glyphs));
    if (!QFile::exists(QString::fromUtf8(NimbusSansCff))) {
        GTEST_SKIP() << NimbusSansCff << " is not installed";
    }
    // A CFF font has valid general tables such as 'head' and 'maxp' but neither 'glyf' nor 'loca',
    // so the refusal must come from the missing outlines.
    const QRawFont cff = LoadFont(NimbusSansCff);
    ASSERT_TRUE(cff.isValid());
    EXPECT_FALSE(pdf::SubsetTrueType(SourceOf(cff), glyphs));
}

// DejaVu's tables held for editing, with the places of single glyphs in 'glyf'.
struct EditableFont {
    std::map<std::uint32_t, std::string> tables;

    // Copies the tables out of the font, so edits leave the QRawFont untouched and a new
    // EditableFont starts undamaged. A table the font lacks is held as an empty string.
    explicit EditableFont(const QRawFont& font) {
        for (const char* tag :
             {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep", "post"}) {
            tables[Tag(tag)] = SourceOf(font)(Tag(tag));
        }
    }

    // Returns the table for editing in place, and adds an empty one if the tag is not there yet.
    std::string& operator[](const char* tag) { return tables[Tag(tag)]; }
    // The field at byte 50 of 'head' is 1 for four-byte offsets and 0 for two-byte ones. It is
    // read afresh on each call, so changing it at once changes how Loca and SetLoca treat the
    // table.
    bool LongLoca() { return I16At((*this)["head"], 50) == 1; }
    // The byte offset of a glyph in 'glyf'. Short entries store half the offset, so a stored 300
    // means byte 600. The table has one entry more than there are glyphs, so Loca(i + 1) - Loca(i)
    // is the length of glyph i.
    std::size_t Loca(std::uint32_t index) {
        return LongLoca() ? U32At((*this)["loca"], index * 4)
                          : U16At((*this)["loca"], index * 2) * 2;
    }
    // Moves the start of glyph index, which is also the end of the glyph before it. The damage
    // cases use this to shorten a glyph by setting the entry after it. In the short format the
    // offset must be even, since half of it is stored.
    void SetLoca(std::uint32_t index, std::size_t offset) {
        std::string& loca = (*this)["loca"];
        if (LongLoca()) {
            PutU16(loca, index * 4, std::uint32_t(offset >> 16));
            PutU16(loca, index * 4 + 2, std::uint32_t(offset));
        } else {
            PutU16(loca, index * 2, std::uint32_t(offset / 2));
        }
    }
    // The glyph index of a composite's first component.
    void SetFirstComponent(std::uint32_t composite, std::uint32_t component) {
        // A composite starts with a 10-byte glyph header and the two flag bytes of its first
        // component. The component's glyph index follows at byte 12.
        PutU16((*this)["glyf"], Loca(composite) + 12, component);
    }

    // The callback refers to this object rather than to a copy, so the EditableFont must outlive
    // it and edits made in between are seen. An erased table reads as empty.
    pdf::FontTableSource Source() const {
        return [this](std::uint32_t tag) {
            const auto it = tables.find(tag);
            return it == tables.end() ? std::string() : it->second;
        };
    }
};

TEST(TrueTypeSubset, DamagedFontsGiveNothing) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont font = LoadFont(DejaVuSans);
    const std::uint32_t a = GlyphsOf(font, QStringLiteral("A"))[0];
    const std::uint32_t eAcute = GlyphsOf(font, QStringLiteral("\u00E9"))[0];
    const std::uint32_t eGrave = GlyphsOf(font, QStringLiteral("\u00E8"))[0];
    // One simple and one composite glyph, so that damage to either kind of outline is reached.
    const std::vector<std::uint32_t> glyphs{a, eAcute};

    struct Case {
        const char* name;
        std::function<void(EditableFont&)> damage;
    };
    // The sizes fall on field borders. 'head' cut to 50 bytes ends just before its 'loca' format,
    // and 40 bytes of 'hmtx' hold ten four-byte metrics. Four bytes are less than a 10-byte glyph
    // header, and 14 bytes hold the header, flags and component index but not the component's
    // offsets.
    const Case cases[] = {
        {"no head", [](EditableFont& f) { f.tables.erase(Tag("head")); }},
        {"head cut short", [](EditableFont& f) { f["head"].resize(50); }},
        {"unknown loca format", [](EditableFont& f) { PutU16(f["head"], 50, 2); }},
        {"no glyph count", [](EditableFont& f) { PutU16(f["maxp"], 4, 0); }},
        {"no horizontal metrics", [](EditableFont& f) { PutU16(f["hhea"], 34, 0); }},
        {"hmtx shorter than its metrics", [](EditableFont& f) { f["hmtx"].resize(40); }},
        {"loca cut short", [](EditableFont& f) { f["loca"].resize(f["loca"].size() / 2); }},
        {"loca past glyf", [&](EditableFont& f) { f.SetLoca(a + 1, f["glyf"].size() + 4); }},
        {"loca backwards", [&](EditableFont& f) { f.SetLoca(a + 1, f.Loca(a) - 4); }},
        {"glyph shorter than its header",
         [&](EditableFont& f) { f.SetLoca(a + 1, f.Loca(a) + 4); }},
        {"composite cut inside a component",
         [&](EditableFont& f) { f.SetLoca(eAcute + 1, f.Loca(eAcute) + 14); }},
        {"composite refers to itself",
         [&](EditableFont& f) { f.SetFirstComponent(eAcute, eAcute); }},
        {"composites refer to each other",
         [&](EditableFont& f) {
             // é now leads to è and è back to é. Following components from the requested é must
             // notice the loop rather than recurse without end.
             f.SetFirstComponent(eAcute, eGrave);
             f.SetFirstComponent(eGrave, eAcute);
         }},
        {"component beyond the glyph count",
         [&](EditableFont& f) { f.SetFirstComponent(eAcute, U16At(f["maxp"], 4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditableFont damaged(font);
        // The copy must give a subset before it is damaged, so the refusal afterwards can be put
        // down to the one change made.
        ASSERT_TRUE(pdf::SubsetTrueType(damaged.Source(), glyphs).has_value());
        c.damage(damaged);
        EXPECT_FALSE(pdf::SubsetTrueType(damaged.Source(), glyphs).has_value());
    }
}

TEST(TrueTypeSubset, NestedCompositesAreRenumberedAtEveryLevel) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont font = LoadFont(DejaVuSans);
    const std::uint32_t eAcute = GlyphsOf(font, QStringLiteral("\u00E9"))[0];
    const std::uint32_t eGrave = GlyphsOf(font, QStringLiteral("\u00E8"))[0];
    const std::uint32_t e = GlyphsOf(font, QStringLiteral("e"))[0];
    // è built of é and the grave accent: a composite inside a composite.
    EditableFont nested(font);
    // Just the first component of è changes, from e to é. Its second, the grave accent, stays.
    nested.SetFirstComponent(eGrave, eAcute);
    const std::vector<std::uint32_t> glyphs{eGrave};
    const auto subset = pdf::SubsetTrueType(nested.Source(), glyphs);
    ASSERT_TRUE(subset.has_value());
    ASSERT_EQ(subset->sourceGlyphs.size(), 6u); // .notdef, è, é, e, acute, grave
    // Finds the new id of a source glyph. A glyph that is not in the subset yields the size of the
    // list, which the assertion below rules out for e.
    const auto at = [&](std::uint32_t glyph) {
        return quint32(std::find(subset->sourceGlyphs.begin(), subset->sourceGlyphs.end(), glyph) -
                       subset->sourceGlyphs.begin());
    };
    ASSERT_LT(at(e), subset->sourceGlyphs.size());
    const QRawFont cut = LoadSubset(*subset, font.pixelSize());
    ASSERT_TRUE(cut.isValid());
    EXPECT_EQ(cut.pathForGlyph(at(eAcute)), font.pathForGlyph(eAcute));
    // No source glyph has this shape, so element counts are compared instead of paths. The nested
    // glyph draws all of é plus the grave accent, and the accent is è without e. With 40 elements
    // in é, 38 in è and 30 in e, the count would be 48.
    EXPECT_EQ(cut.pathForGlyph(1).elementCount(), font.pathForGlyph(eAcute).elementCount() +
                                                      font.pathForGlyph(eGrave).elementCount() -
                                                      font.pathForGlyph(e).elementCount());
}

// The installed fonts all use long 'loca' offsets; a small font with short ones is made from a
// subset of DejaVu. Repeating a glyph can make the outlines outgrow what short offsets reach.
TEST(TrueTypeSubset, ShortOffsetFontsAreReadAndGrowIntoLongOffsets) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont font = LoadFont(DejaVuSans);
    // The small font's ids are 0 for .notdef, 1 for W and 2 for é, followed by the components of
    // é. The numbers used below refer to these.
    const auto small =
        pdf::SubsetTrueType(SourceOf(font), GlyphsOf(font, QStringLiteral("W\u00E9")));
    ASSERT_TRUE(small.has_value());
    const QRawFont smallFont = LoadSubset(*small, font.pixelSize());
    EditableFont shortFont(smallFont);
    ASSERT_TRUE(shortFont.LongLoca());
    std::string shortLoca;
    // Rewrites each four-byte offset as two bytes holding half of it. The new table is built aside
    // because Loca still reads the old one, and the format field in 'head' is changed after the
    // loop for the same reason.
    for (std::uint32_t i = 0; i * 4 < shortFont["loca"].size(); ++i) {
        shortLoca.append(2, '\0');
        PutU16(shortLoca, i * 2, std::uint32_t(shortFont.Loca(i) / 2));
    }
    shortFont["loca"] = shortLoca;
    PutU16(shortFont["head"], 50, 0);

    const auto locaFormat = [](const QRawFont& f) { return I16At(SourceOf(f)(Tag("head")), 50); };
    // Asks for é before W, so the two swap ids and a glyph copied to its old place would show.
    const std::vector<std::uint32_t> few{2, 1};
    const auto fewSubset = pdf::SubsetTrueType(shortFont.Source(), few);
    ASSERT_TRUE(fewSubset.has_value());
    const QRawFont fewFont = LoadSubset(*fewSubset, font.pixelSize());
    EXPECT_EQ(locaFormat(fewFont), 0);
    EXPECT_EQ(fewFont.pathForGlyph(1), smallFont.pathForGlyph(2));
    EXPECT_EQ(fewFont.pathForGlyph(2), smallFont.pathForGlyph(1));

    // Short entries reach 0xFFFF * 2 = 131070 bytes, and the count makes the copies of W together
    // exceed 0x20000 = 131072. With a W of 200 bytes, 655 + 1 = 656 copies take 131200 bytes.
    const std::size_t wLength = shortFont.Loca(2) - shortFont.Loca(1);
    const std::vector<std::uint32_t> many(0x20000 / wLength + 1, 1);
    const auto manySubset = pdf::SubsetTrueType(shortFont.Source(), many);
    ASSERT_TRUE(manySubset.has_value());
    EXPECT_TRUE(WellFormedSfnt(manySubset->program));
    const QRawFont manyFont = LoadSubset(*manySubset, font.pixelSize());
    EXPECT_EQ(locaFormat(manyFont), 1);
    // The last copy ends beyond what a short offset can express, so a truncated offset would spoil
    // its outline.
    EXPECT_EQ(manyFont.pathForGlyph(quint32(many.size())), smallFont.pathForGlyph(1));
}

// Tables cut anywhere and glyph bytes overwritten: whatever comes out, nothing is read outside
// a table (the check that matters runs under AddressSanitizer) and a subset that comes out loads.
TEST(TrueTypeSubset, CutAndOverwrittenTablesAreReadWithinBounds) {
    if (!QFile::exists(QString::fromUtf8(DejaVuSans))) {
        GTEST_SKIP() << DejaVuSans << " is not installed";
    }
    const QRawFont font = LoadFont(DejaVuSans);
    const std::uint32_t eAcute = GlyphsOf(font, QStringLiteral("\u00E9"))[0];
    const std::vector<std::uint32_t> glyphs{eAcute, 3, 40};
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"}) {
        EditableFont whole(font);
        const std::size_t size = whole[tag].size();
        // Nothing at all, a single byte, a third, and all but the last byte: a 54-byte table is
        // cut to 0, 1, 18 and 53 bytes.
        for (const std::size_t keep : {std::size_t(0), std::size_t(1), size / 3, size - 1}) {
            SCOPED_TRACE(std::string(tag) + " cut to " + std::to_string(keep));
            EditableFont cut(font);
            cut[tag].resize(keep);
            const auto subset = pdf::SubsetTrueType(cut.Source(), glyphs);
            // Giving no subset is a valid answer to a damaged table. One that is given must still
            // be a well-formed file.
            if (subset) {
                EXPECT_TRUE(WellFormedSfnt(subset->program));
            }
        }
    }
    EditableFont whole(font);
    const std::size_t start = whole.Loca(eAcute);
    const std::size_t end = whole.Loca(eAcute + 1);
    // Walks over every byte of é, its header as well as its component records, with a new copy of
    // the font each time so that one byte at most differs. 0xFF in the high byte of a component
    // index, for example, points far beyond the glyph count.
    for (std::size_t at = start; at < end; ++at) {
        for (const char value : {'\xFF', '\x00'}) {
            EditableFont overwritten(font);
            overwritten["glyf"][at] = value;
            const auto subset = pdf::SubsetTrueType(overwritten.Source(), glyphs);
            if (subset) {
                EXPECT_TRUE(WellFormedSfnt(subset->program)) << "byte " << at - start;
            }
        }
    }
}

} // namespace
