// Jw_cad JWC data files and JWK symbol files through the job object: the header-text parsers,
// the record-to-element rules on small byte fixtures, the refusals of malformed files (which
// must leave the drawing and every setting as they were), the layer flags and names, and any
// real files the test data holds.
#include "formats/JwcFile.h"

#include "FormatsTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CTextElement.h"

#include "platform/files/WholeFile.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace formatstest;

namespace {

constexpr double Pi = 3.141592653589793;
// The low 16 bits hold the fraction, so 0x8000 is half a degree. A full turn is 360 * 65536 =
// 23592960 and fits the 32-bit fields.
constexpr std::uint32_t Deg = 65536; // one degree in the file's fixed point

// Deleted elements keep their index, so they have to be skipped. The pointers belong to the
// database and are valid just as long as it keeps the elements.
std::vector<CDrawElement*> Live(const CDrawDatabase& db) {
    std::vector<CDrawElement*> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        if (!db.IsDeletedIndex(ElementIndex{i})) {
            out.push_back(db.GetElementAt(ElementIndex{i}));
        }
    }
    return out;
}

// Appends a field of fixed size: short text is filled up with zeros, and longer text is cut at the
// size and then has no NUL. An eight character layer name therefore fills its entry completely.
void Put(Bytes& out, std::string_view text, std::size_t size) {
    const std::size_t at = out.size();
    out.resize(at + size, 0);
    // The target address is taken after the resize, since growing the buffer can move it.
    std::memcpy(out.data() + at, text.data(), std::min(text.size(), size));
}

// One JWC or JWK file made for a case. Every group and layer is shown unless a case says not.
struct Fixture {
    // The layout decides the size of the settings block and where its flags lie. Set it before
    // EnsureBlock, Style or Build is called.
    enum Layout { A, B, Symbol } layout = A;
    // Counted up by the methods below and written to the header by Build, so the header matches
    // the records unless a case replaces counts.
    int lines = 0, arcs = 0, texts = 0, points = 0;
    // With paper code 3 (420 mm) a file coordinate is multiplied by m * 420 / f, which is about
    // 81.08 for these values. The scale of the drawing becomes 1 / m.
    int m = 100, paper = 3, f = 518;
    std::string counts;  // replaces the four counts of the header when not empty
    std::string strings; // the string-area text; made from the string area when empty
    Bytes block;         // the settings block (sized for the layout by Build when empty)
    ByteWriter records;  // line, arc and text records
    std::string stringArea;
    ByteWriter pointRecords;
    std::array<std::string, 256> names{};
    // Without the names the file ends right after the point records. Cases that cut bytes or claim
    // too much data need that, because the name area would otherwise supply the bytes that should
    // be lacking.
    bool withNames = true;

    // A record of 22 bytes: four floats, three attribute bytes, a zero byte and a zero word. The
    // type comes before the colour here.
    void Line(float x1, float y1, float x2, float y2, int type, int color, int layer) {
        records.WriteF32(x1);
        records.WriteF32(y1);
        records.WriteF32(x2);
        records.WriteF32(y2);
        records.WriteU8(static_cast<std::uint8_t>(type));
        records.WriteU8(static_cast<std::uint8_t>(color));
        records.WriteU8(static_cast<std::uint8_t>(layer));
        records.WriteU8(0);
        records.WriteU16(0);
        ++lines;
    }
    // A record of 32 bytes. Flatness is the ratio of the radii in ten-thousandths: 5000 with
    // radius 10 gives a second radius of 5. The value 0 is expected to mean a circle, as 10000
    // does.
    void Arc(float cx, float cy, float r, int flatness, std::uint32_t start, std::uint32_t end,
             std::uint32_t tilt) {
        records.WriteF32(cx);
        records.WriteF32(cy);
        records.WriteF32(r);
        records.WriteU16(static_cast<std::uint16_t>(flatness));
        records.WriteU32(start);
        records.WriteU32(end);
        records.WriteU32(tilt);
        records.WriteU8(1);
        records.WriteU8(1);
        records.WriteU8(0);
        records.WriteU8(0);
        records.WriteU16(0);
        ++arcs;
    }
    // A text whose string is appended to the string area; `offset` overrides where it points.
    void Text(float x1, float y1, float x2, float y2, std::string_view s, int style, int layer,
              std::int64_t offset = -1) {
        records.WriteF32(x1);
        records.WriteF32(y1);
        records.WriteF32(x2);
        records.WriteF32(y2);
        // The size is read before the string is appended, so it is the offset at which this string
        // will start.
        records.WriteU32(static_cast<std::uint32_t>(offset >= 0 ? offset : stringArea.size()));
        records.WriteU8(static_cast<std::uint8_t>(style));
        records.WriteU8(static_cast<std::uint8_t>(layer));
        records.WriteU16(0);
        stringArea.append(s);
        // The NUL is appended even for an empty string, so each call makes the string area at
        // least one byte longer.
        stringArea.push_back('\0');
        ++texts;
    }
    // Points have a writer of their own because they are stored after the string area, not with
    // the other records. Each takes 12 bytes.
    void Point(float x, float y, int layer, int color) {
        pointRecords.WriteF32(x);
        pointRecords.WriteF32(y);
        pointRecords.WriteU8(static_cast<std::uint8_t>(layer));
        pointRecords.WriteU8(static_cast<std::uint8_t>(color));
        pointRecords.WriteU16(0);
        ++points;
    }
    // Layout A is 32 bytes longer than B, and its flags lie 32 bytes further on: 1333 against
    // 1301.
    std::size_t BlockSize() const { return layout == A ? 1621 : 1589; }
    // Creates the block once and leaves an existing one alone, so values that a test has written
    // survive the later call in Build.
    void EnsureBlock() {
        if (block.empty()) {
            block.assign(BlockSize(), 0);
            const std::size_t group = layout == A ? 1333 : 1301;
            // Sets the 16 group flags and the 256 layer flags that follow them to 1. Everything
            // else in the block stays 0.
            std::fill(block.begin() + static_cast<long>(group),
                      block.begin() + static_cast<long>(group + 16 + 256), 1);
        }
    }
    // A WORD of text style s in the settings block: 907 colour, 931 width, 953 height.
    void Style(std::size_t table, int s, std::uint16_t value) {
        EnsureBlock();
        block[table + 2 * static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(value);
        block[table + 2 * static_cast<std::size_t>(s) + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // Puts the parts in file order. A data file has four header fields of 200 bytes, the settings
    // block, the line, arc and text records, the string area, the points and then the names. The
    // reader finds the later parts by the sizes of the earlier ones, so the order must not change.
    Bytes Build() {
        Bytes out;
        // A symbol file is two header fields and the line and arc records. Texts and points added
        // to such a fixture are not written, and their counts stay 0.
        if (layout == Symbol) {
            Put(out, "jw_cad(c)sym...........................", 200);
            Put(out,
                (counts.empty() ? std::to_string(lines) + "," + std::to_string(arcs) + ",0,0"
                                : counts) +
                    ",0.000000,0.000000,1.000000,0,10",
                200);
            out.insert(out.end(), records.Bytes().begin(), records.Bytes().end());
            return out;
        }
        Put(out,
            layout == A ? "jw_cad(c)data.......a.f.m..............."
                        : "jw_cad(c)data.......a...m...............",
            200);
        char text[200];
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", lines, arcs, texts, points);
        // Copied into a string of its own because the next snprintf writes to the same buffer.
        const std::string fourCounts = counts.empty() ? std::string(text) : counts;
        std::snprintf(text, sizeof text,
                      "%s,0,1,1,1,1,%d,0,%d,1,1,0,0,5,10,0,0,0,0,1,2,3,10,10,0,0,0,%d,0",
                      fourCounts.c_str(), m, paper, f);
        Put(out, text, 200);
        Put(out, "0.5,0.0", 200);
        // The end of the string area is written as a segment and an offset in hexadecimal. A size
        // of 37 gives 0002:0005, since 2 * 16 + 5 = 37.
        if (strings.empty()) {
            std::snprintf(text, sizeof text, "0000:0000,%04x:%04x,0",
                          static_cast<unsigned>(stringArea.size() / 16),
                          static_cast<unsigned>(stringArea.size() % 16));
        }
        Put(out, strings.empty() ? std::string(text) : strings, 200);
        // Makes the default block for fixtures that have not touched it, so each data file has
        // one.
        EnsureBlock();
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), records.Bytes().begin(), records.Bytes().end());
        out.insert(out.end(), stringArea.begin(), stringArea.end());
        out.insert(out.end(), pointRecords.Bytes().begin(), pointRecords.Bytes().end());
        // The names take 256 * 8 = 2048 bytes, and 256 zero bytes follow them.
        if (withNames) {
            for (const std::string& name : names) {
                Put(out, name, 8);
            }
            out.resize(out.size() + 256, 0);
        }
        return out;
    }
};

// A drawing whose import maps tell their slots apart: colour slot k gives k + 1, line-type
// slot k gives k + 10, file layer i goes to drawing layer i.
struct MappedDrawing : Drawing {
    MappedDrawing() {
        // The file's colours count from 1, so with these values colours 1 to 6 come out unchanged,
        // while a number that wraps around shows as a different one.
        for (std::size_t k = 0; k < m_Settings.m_JwcImportColor.size(); ++k) {
            m_Settings.m_JwcImportColor[k] = static_cast<std::int16_t>(k + 1);
        }
        for (std::size_t k = 0; k < m_Settings.m_JwcImportLineType.size(); ++k) {
            m_Settings.m_JwcImportLineType[k] = static_cast<std::int16_t>(k + 10);
        }
        for (std::size_t i = 0; i < 256; ++i) {
            m_Settings.m_JwcImportLayer[i] = static_cast<std::int16_t>(i);
        }
        // The database then reports progress to m_Control, which can also cancel a load. The
        // member is already constructed when this body runs, although it is declared last.
        m_Db.SetControl(&m_Control);
    }
    // m_Control is destroyed before the database in the base class, so the pointer has to be
    // cleared first or it would dangle.
    ~MappedDrawing() { m_Db.SetControl(nullptr); }
    bool Load(const Bytes& bytes) { return CJwcFile(m_Db, m_Settings).LoadBytes(bytes); }
    ProgressControl m_Control;
};

// ---- Header texts ----

TEST(JwcHeaderText, FieldsAndIntegers) {
    struct Case {
        const char* text;
        int n;
        const char* field;
        int value;
    } const cases[] = {
        {"5", 1, "", 0}, // one character: no fields
        {"5,7", 1, "5", 5},
        {"5,7", 2, "7", 7},
        {"5,7", 3, "", 0},
        {"12,,3", 2, "", 0}, // empty field
        {"a,-42,9", 2, "-42", -42},
        {" 8x,1", 1, " 8x", 8}, // leading integer only
        {"99999999999,1", 1, "99999999999", INT_MAX},
        {"-99999999999,1", 1, "-99999999999", INT_MIN},
        {"1,2", 0, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CJwcFile::GetField(c.text, c.n), c.field) << c.text << " field " << c.n;
        EXPECT_EQ(CJwcFile::GetIntField(c.text, c.n), c.value) << c.text << " field " << c.n;
    }
}

// An address is a hexadecimal segment and offset with the value segment * 16 + offset: 0001:0010
// is 16 + 16 = 32. Upper and lower case digits both count, and an address that is absent gives 0.
TEST(JwcHeaderText, Addresses) {
    struct Case {
        const char* text;
        int n;
        std::uint32_t value;
    } const cases[] = {
        {"0000:0100,x", 1, 256},
        {"0001:0000,x", 1, 16},
        {"00G0:0000,x", 1, 0},
        {"00ab:00CD,x", 1, 0xab * 16 + 0xcd},
        {"0000:0000,0001:0010", 2, 32},
        {"0000:0000,x", 3, 0},
        {"ffff:ffff,x", 1, 0xffff * 16 + 0xffff},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CJwcFile::GetAddressField(c.text, c.n), c.value) << c.text << " field " << c.n;
    }
}

TEST(JwcHeaderText, PaperCodes) {
    const std::pair<int, double> valid[] = {{0, 1189}, {1, 841},
                                            {2, 594},  {3, 420},
                                            {4, 297},  {8, 1681.999933634141},
                                            {9, 2378}, {10, 3363.9998652571953},
                                            {11, 4756}};
    for (const auto& [code, side] : valid) {
        double mm = 0;
        EXPECT_TRUE(CJwcFile::PaperLongSide(code, mm)) << code;
        // Compared without a tolerance, so the table in the reader must hold exactly these values.
        EXPECT_EQ(mm, side) << code;
    }
    for (const int code : {-1, 5, 6, 7, 12, 100}) {
        // The value -7 shows that a refused code leaves the output as it was.
        double mm = -7;
        EXPECT_FALSE(CJwcFile::PaperLongSide(code, mm)) << code;
        EXPECT_EQ(mm, -7) << code;
    }
}

// A caret is removed together with the character after it, so A^xB becomes AB. The text has to be
// walked by characters and not by bytes, because the second byte of a double-byte character can
// have the value of a caret.
TEST(JwcHeaderText, CleanText) {
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"A^xB", "AB"},
        {"AB^", "AB^"},       // a final caret stays
        {"^^A", "^A"},        // a doubled caret is a caret
        {"\x83^Z", "\x83^Z"}, // a caret as trail byte of a double-byte character
        {"\x88\x9f^1\x88\x9f", "\x88\x9f\x88\x9f"},
        {"x\x83", "x\x83"}, // a lead byte at the end is kept alone
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CJwcFile::CleanText(c.in), c.out) << c.in;
    }
}

// ---- Records ----

TEST(JwcLoad, DataFileScaleFactorAndLineAttributes) {
    MappedDrawing d;
    // Neither 77 nor layer 9 occurs in the record, so finding them again after the load shows that
    // they were restored.
    d.m_Settings.m_LineColor = 77;
    d.m_Settings.m_CurrentLayer = 9;
    Fixture fx;
    fx.Line(1, 2, 3, 4, 3, 2, 5);
    ASSERT_TRUE(d.Load(fx.Build()));
    // The scale is 1 / m, here 1 / 100.
    EXPECT_DOUBLE_EQ(d.m_Settings.m_Scale, 0.01);
    const auto elements = Live(d.m_Db);
    ASSERT_EQ(elements.size(), 1u);
    double x1, y1, x2, y2;
    static_cast<CLineElement*>(elements[0])->GetData(x1, y1, x2, y2);
    // The scale times the long side of the paper in millimetres over its length in file units,
    // about 81.08. The file's x of 1 becomes 81.08 and its y of 4 becomes 324.3.
    const double f = 100.0 * 420.0 / 518.0;
    EXPECT_NEAR(x1, 1 * f, 1e-9);
    EXPECT_NEAR(y2, 4 * f, 1e-9);
    EXPECT_EQ(elements[0]->GetColor(), 2);     // colour 2 -> slot 1
    EXPECT_EQ(elements[0]->GetLineType(), 12); // line type 3 -> slot 2
    EXPECT_EQ(elements[0]->GetLayer(), 5);
    EXPECT_EQ(d.m_Settings.m_LineColor, 77); // current attributes come back
    EXPECT_EQ(d.m_Settings.m_CurrentLayer, 9);
}

// Numbers beyond the maps wrap around: colours by 6 and line types by 9. For 255 both (255 - 1)
// mod 6 and (255 - 1) mod 9 are 2, which gives colour 3 and line type 12. Colour 7 and type 10 are
// back at the first slot.
TEST(JwcLoad, ColourAndLineTypeNumbersMapIntoTheirSlots) {
    struct Case {
        int color, type;
        int wantColor, wantType; // map values: colour slot k is k + 1, type slot k is k + 10
    } const cases[] = {
        {1, 1, 1, 10},     {6, 9, 6, 18}, {7, 10, 1, 10},
        {255, 255, 3, 12}, {0, 0, 1, 10}, // 0 would come before the maps: the first slot
    };
    MappedDrawing d;
    Fixture fx;
    for (const Case& c : cases) {
        fx.Line(0, 0, 10, 0, c.type, c.color, 0);
    }
    ASSERT_TRUE(d.Load(fx.Build()));
    const auto elements = Live(d.m_Db);
    // One element for each record is needed before the loop may pair elements[i] with cases[i].
    ASSERT_EQ(elements.size(), std::size(cases));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i]->GetColor(), cases[i].wantColor) << "colour " << cases[i].color;
        EXPECT_EQ(elements[i]->GetLineType(), cases[i].wantType) << "type " << cases[i].type;
    }
}

TEST(JwcLoad, ArcRecordsBecomeCirclesEllipsesAndArcs) {
    MappedDrawing d;
    Fixture fx;
    fx.layout = Fixture::Symbol; // factor 1
    // Equal start and end angles mean a full turn. This record and the next must both give a
    // circle, whether the angles are 0 or 5 degrees.
    fx.Arc(0, 0, 10, 0, 0, 0, 0);
    fx.Arc(0, 0, 10, 10000, 5 * Deg, 5 * Deg, 0);
    fx.Arc(0, 0, 10, 5000, 0, 0, 30 * Deg + 0x8000); // the tilt's half degree is dropped
    // The tilt is added to both angles of a circular arc: 10 + 20 = 30 and 90 + 20 = 110 degrees.
    fx.Arc(0, 0, 10, 0, 10 * Deg, 90 * Deg, 20 * Deg);
    // Flattened and not a full turn, so it has to stay an ellipse arc.
    fx.Arc(0, 0, 10, 5000, 0, 90 * Deg, 30 * Deg);
    ASSERT_TRUE(d.Load(fx.Build()));
    const auto e = Live(d.m_Db);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0]->GetType(), ElementType::Circle);
    EXPECT_EQ(e[1]->GetType(), ElementType::Circle);
    // An ASSERT, since the cast below is valid for this type alone.
    ASSERT_EQ(e[2]->GetType(), ElementType::Ellipse);
    double cx, cy, r1, r2, rot, a1, a2;
    static_cast<CEllipseElement*>(e[2])->GetData(cx, cy, r1, r2, rot);
    EXPECT_DOUBLE_EQ(r1, 10);
    EXPECT_DOUBLE_EQ(r2, 5);
    EXPECT_NEAR(rot, 30 * Pi / 180, 1e-12);
    ASSERT_EQ(e[3]->GetType(), ElementType::Arc);
    static_cast<CArcElement*>(e[3])->GetData(cx, cy, r1, a1, a2);
    EXPECT_NEAR(a1, 30 * Pi / 180, 1e-9);
    EXPECT_NEAR(a2, 110 * Pi / 180, 1e-9);
    EXPECT_EQ(e[4]->GetType(), ElementType::EllipseArc);
}

TEST(JwcLoad, TextsTakeStyleStringAndLayer) {
    MappedDrawing d;
    Fixture fx;
    fx.m = 50;
    // Sizes are stored in tenths and cut to whole units before scaling: 25 gives 2 and 19 gives 1,
    // each then multiplied by m = 50. Rounding would give 2 for the width of 19 and fail.
    fx.Style(953, 1, 25);
    fx.Style(931, 1, 19);
    fx.Style(907, 1, 3);
    fx.Style(953, 2, 29);
    fx.Style(907, 2, 0); // colour value 0: the first slot
    // With its NUL this string takes bytes 0 to 4, so the next one, skip, starts at offset 5.
    fx.Text(0, 0, 10, 0, "A^xB", 1, 4);
    fx.Text(0, 0, 0, 10, "skip", 2, 6);
    // The writer's 32-bit offset: only its low 16 bits count.
    fx.Text(0, 0, 10, 0, "", 2, 6, (std::int64_t{1} << 16) | 5);
    fx.Text(0, 0, 10, 0, "", 2, 6, 4000); // past the string area: no string
    ASSERT_TRUE(d.Load(fx.Build()));
    const auto e = Live(d.m_Db);
    // The text whose offset lies past the string area may give an empty element or none; both are
    // accepted.
    ASSERT_GE(e.size(), 3u);
    ASSERT_LE(e.size(), 4u);
    const auto* t0 = static_cast<CTextElement*>(e[0]);
    EXPECT_EQ(t0->GetText(), "AB");
    EXPECT_EQ(t0->GetLayer(), 4);
    EXPECT_FLOAT_EQ(t0->GetStyle().m_Height, 2 * 50);
    EXPECT_FLOAT_EQ(t0->GetStyle().m_Width, 1 * 50);
    EXPECT_EQ(t0->GetStyle().m_Color, 3); // (3 - 1) mod 6 = slot 2
    EXPECT_EQ(t0->GetStyle().m_Position, 1);
    const auto* t1 = static_cast<CTextElement*>(e[1]);
    EXPECT_FLOAT_EQ(t1->GetStyle().m_Height, 2 * 50);
    EXPECT_EQ(t1->GetStyle().m_Color, 1);
    // The direction comes from the two points of the record: from 0,0 to 0,10 is straight up, 90
    // degrees.
    EXPECT_NEAR(t1->GetStyle().m_Angle, Pi / 2, 1e-6);
    EXPECT_EQ(static_cast<CTextElement*>(e[2])->GetText(), "skip"); // offset 5
}

TEST(JwcLoad, PointsFollowTheStringArea) {
    MappedDrawing d;
    Fixture fx;
    // The odd length matters: points are expected directly after the 11 bytes, without padding to
    // an even address.
    fx.Text(0, 0, 10, 0, "0123456789", 1, 0); // 11 bytes of string area
    fx.Point(2, 3, 7, 4);
    ASSERT_TRUE(d.Load(fx.Build()));
    const auto e = Live(d.m_Db);
    ASSERT_EQ(e.size(), 2u);
    ASSERT_EQ(e[1]->GetType(), ElementType::Point);
    EXPECT_EQ(e[1]->GetLayer(), 7); // the layer precedes the colour in a point record
    EXPECT_EQ(e[1]->GetColor(), 4);
    double x, y;
    static_cast<CPointElement*>(e[1])->GetData(x, y);
    EXPECT_NEAR(x, 2 * 100.0 * 420 / 518, 1e-9);
}

TEST(JwcLoad, SymbolFileKeepsScaleAndShowsOnlyTheCurrentLayer) {
    MappedDrawing d;
    // A value other than the default, so that a change by the load would show.
    d.m_Settings.m_Scale = 0.5;
    d.m_Settings.m_CurrentLayer = 3;
    Fixture fx;
    fx.layout = Fixture::Symbol;
    fx.Line(1, 2, 3, 4, 1, 1, 0);
    fx.Arc(5, 5, 2, 0, 0, 0, 0);
    ASSERT_TRUE(d.Load(fx.Build()));
    EXPECT_EQ(d.m_Settings.m_Scale, 0.5);
    const auto e = Live(d.m_Db);
    ASSERT_EQ(e.size(), 2u);
    double x1, y1, x2, y2;
    static_cast<CLineElement*>(e[0])->GetData(x1, y1, x2, y2);
    // The coordinate comes in unscaled: symbol files use a factor of 1, whatever the scale of the
    // drawing.
    EXPECT_EQ(x2, 3);
    // Both flags are switched, so on layers other than 3 elements are neither shown nor
    // selectable, even on layer 0, which the records name.
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(d.m_Settings.m_Layers[static_cast<std::size_t>(k)].m_Visible, k == 3 ? 1 : 0);
        EXPECT_EQ(d.m_Settings.m_Layers[static_cast<std::size_t>(k)].m_Selectable, k == 3 ? 1 : 0);
    }
}

TEST(JwcLoad, LayoutBFlagsAndColours) {
    MappedDrawing d;
    d.m_Settings.m_CurrentLayer = 0;
    Fixture fx;
    // Set before EnsureBlock, because the size of the block and the place of its flags depend on
    // it.
    fx.layout = Fixture::B;
    fx.EnsureBlock();
    fx.block[1301 + 2] = 0; // group flag of file layers i with i mod 16 == 2
    // The layer flags start at 1317, after the 16 group flags. Layer 40 belongs to group flag 8
    // (40 mod 16), which is still 1, so its own flag alone hides it.
    fx.block[1317 + 40] = 0;
    // Here 3 mod 6 picks slot 3 and gives colour 4. Layout A would take (3 - 1) mod 6 and give 3,
    // so the result tells the two rules apart.
    fx.Style(907, 1, 3); // layout B: v mod 6
    fx.Text(0, 0, 10, 0, "T", 1, 0);
    ASSERT_TRUE(d.Load(fx.Build()));
    const auto e = Live(d.m_Db);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(static_cast<CTextElement*>(e[0])->GetStyle().m_Color, 4);
    // Layers 2, 18 and 34 share group flag 2 because they leave the same remainder when divided by
    // 16.
    for (int k : {2, 18, 34, 40}) {
        EXPECT_EQ(d.m_Settings.m_Layers[static_cast<std::size_t>(k)].m_Visible, 0) << k;
    }
    // The neighbours 1, 3 and 39 and the last layer stay visible, which catches a flag offset that
    // is wrong by one.
    for (int k : {1, 3, 39, 255}) {
        EXPECT_EQ(d.m_Settings.m_Layers[static_cast<std::size_t>(k)].m_Visible, 1) << k;
    }
}

// Cancelling stops the records but not the load as a whole: it still returns true and goes on to
// set the layer flags.
TEST(JwcLoad, CancelAtTheFirstProgressKeepsOneRecord) {
    MappedDrawing d;
    d.m_Control.m_CancelAt = 0;
    Fixture fx;
    fx.EnsureBlock();
    // In layout A a group is 16 consecutive layers, so group 1 covers 16 to 31 and with them layer
    // 20, where the lines lie. Layer 40 is in group 2 and stays visible.
    fx.block[1333 + 1] = 0; // group 1 hidden
    for (int i = 0; i < 300; ++i) {
        fx.Line(0, 0, 10, static_cast<float>(i), 1, 1, 20);
    }
    ASSERT_TRUE(d.Load(fx.Build()));
    // The first record is added before the report that cancels, so one element remains.
    EXPECT_EQ(Live(d.m_Db).size(), 1u);
    ASSERT_EQ(d.m_Control.m_Percents.size(), 1u);
    EXPECT_EQ(d.m_Control.m_Percents[0], 0);
    // The flags are still set after a cancel.
    EXPECT_EQ(d.m_Settings.m_Layers[20].m_Visible, 0);
    EXPECT_EQ(d.m_Settings.m_Layers[40].m_Visible, 1);
}

// With 400 records each percentage covers about four of them. Reporting once per record would give
// 400 calls, but 0 to 100 makes 101.
TEST(JwcLoad, ProgressFiresOncePerWholePercentage) {
    MappedDrawing d;
    Fixture fx;
    for (int i = 0; i < 400; ++i) {
        fx.Line(0, 0, 10, 1, 1, 1, 0);
    }
    ASSERT_TRUE(d.Load(fx.Build()));
    EXPECT_EQ(d.m_Control.m_Percents.size(), 101u);
    EXPECT_EQ(d.m_Control.m_Percents.back(), 100);
}

// Malformed files are refused whole: no element, the scale and the layer flags unchanged.
TEST(JwcLoad, MalformedFilesChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> make;
        std::size_t cut = 0; // bytes dropped from the end
    };
    // The cases capture this by reference, which is fine while they are used inside this test.
    const auto line = [](Fixture& fx) { fx.Line(0, 0, 10, 0, 1, 1, 0); };
    // The large counts also test the arithmetic: 2147483647 arcs of 32 bytes do not fit a 32-bit
    // size, and a product that wrapped around could look small enough to pass.
    const std::vector<Case> cases = {
        {"paper code 5", [](Fixture& fx) { fx.paper = 5; }},
        {"scale 0", [](Fixture& fx) { fx.m = 0; }},
        {"negative scale", [](Fixture& fx) { fx.m = -100; }},
        {"paper length 0", [](Fixture& fx) { fx.f = 0; }},
        {"line count past the end",
         [&](Fixture& fx) {
             line(fx);
             // 40 lines need 880 bytes, but the file has one record of 22. With the name area of
             // 2304 bytes left in place the claim would fit, so it is switched off.
             fx.counts = "40,0,0,0";
             fx.withNames = false;
         }},
        {"huge arc count", [](Fixture& fx) { fx.counts = "0,2147483647,0,0"; }},
        {"huge symbol line count",
         [](Fixture& fx) {
             fx.layout = Fixture::Symbol;
             fx.counts = "99999999999,0,0,0";
         }},
        {"negative count",
         [&](Fixture& fx) {
             line(fx);
             // Added up, the counts come to 0, so a check of the total alone would miss the
             // negative one.
             fx.counts = "1,-1,0,0";
         }},
        {"string area ends before it starts",
         [](Fixture& fx) { fx.strings = "0000:0010,0000:0000"; }},
        {"string area past the end",
         [](Fixture& fx) {
             // The address stands for 1114095 bytes, far more than the file has.
             fx.strings = "0000:0000,ffff:ffff";
             fx.withNames = false;
         }},
        {"points cut short",
         [](Fixture& fx) {
             // The record is 12 bytes, and dropping one from the end leaves it incomplete.
             fx.Point(1, 1, 0, 1);
             fx.withNames = false;
         },
         1},
        {"symbol arcs cut short",
         [](Fixture& fx) {
             fx.layout = Fixture::Symbol;
             fx.Arc(0, 0, 1, 0, 0, 0, 0);
         },
         1},
        {"settings block cut short (layout A)", [](Fixture& fx) { fx.withNames = false; }, 1},
        {"settings block cut short (layout B)",
         [](Fixture& fx) {
             // With no records and no names the file ends with the settings block, so one byte
             // less leaves 1588 of its 1589 bytes.
             fx.layout = Fixture::B;
             fx.withNames = false;
         },
         1},
    };
    for (const Case& c : cases) {
        MappedDrawing d;
        // The scale and the hidden layer 7 differ from what a load would set, so a partial load
        // that stops at the error would show here.
        d.m_Settings.m_Scale = 0.5;
        d.m_Settings.m_Layers[7].m_Visible = 0;
        Fixture fx;
        c.make(fx);
        Bytes bytes = fx.Build();
        // Cut after building, so the header still claims the full data.
        bytes.resize(bytes.size() - c.cut);
        EXPECT_FALSE(d.Load(bytes)) << c.what;
        EXPECT_TRUE(Live(d.m_Db).empty()) << c.what;
        EXPECT_EQ(d.m_Settings.m_Scale, 0.5) << c.what;
        EXPECT_EQ(d.m_Settings.m_Layers[7].m_Visible, 0) << c.what;
        // Layer 8 was not touched above and must still be visible; together with layer 7 this
        // covers a change in either direction.
        EXPECT_EQ(d.m_Settings.m_Layers[8].m_Visible, 1) << c.what;
    }
}

// The lengths are one byte short of a header field or of the whole header: 800 bytes for a data
// file and 400 for a symbol file.
TEST(JwcLoad, ShortOrUnsignedFilesAreRefused) {
    Fixture fx;
    const Bytes whole = fx.Build();
    Fixture sym;
    sym.layout = Fixture::Symbol;
    const Bytes symbol = sym.Build();
    Bytes unsigned_ = whole;
    // Changes a single character inside the signature and leaves the length right, so the refusal
    // is due to the signature.
    unsigned_[3] = 'X';
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"199 bytes", Bytes(whole.begin(), whole.begin() + 199)},
        {"399 bytes", Bytes(whole.begin(), whole.begin() + 399)},
        {"data file of 799 bytes", Bytes(whole.begin(), whole.begin() + 799)},
        {"symbol file of 399 bytes", Bytes(symbol.begin(), symbol.begin() + 399)},
        {"no signature", unsigned_},
    };
    for (const auto& [what, bytes] : cases) {
        MappedDrawing d;
        EXPECT_FALSE(d.Load(bytes)) << what;
    }
    MappedDrawing d;
    EXPECT_TRUE(d.Load(symbol)); // exactly 400 bytes, no records
}

// ---- Layer names ----

TEST(JwcLayerNames, AllOrTheShownOnes) {
    MappedDrawing d;
    Fixture fx;
    fx.EnsureBlock();
    fx.block[1333 + 2] = 0; // group 2: file layers 32 to 47
    // The layer flags start at 1349, after the 16 group flags, so this hides file layer 5 alone.
    fx.block[1349 + 5] = 0;
    // One line, one text and one point, so the reader has to step over each kind of data to find
    // the names.
    fx.Line(0, 0, 1, 1, 1, 1, 0);
    fx.Text(0, 0, 1, 0, "abc", 1, 0);
    fx.Point(0, 0, 0, 1);
    for (std::size_t i = 0; i < 256; ++i) {
        fx.names[i] = "L" + std::to_string(i);
    }
    fx.names[0] = "12345678"; // a full entry has no NUL
    const Bytes bytes = fx.Build();
    // The old entry must be gone after the call, which the size of 256 shows.
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(true, bytes, names));
    ASSERT_EQ(names.size(), 256u);
    EXPECT_EQ(names[0], "12345678");
    EXPECT_EQ(names[255], "L255");
    ASSERT_TRUE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(false, bytes, names));
    // Group 2 hides 16 names and the flag of layer 5 one more, which leaves 239.
    EXPECT_EQ(names.size(), 256u - 16u - 1u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "L5"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "L40"), 0);
    EXPECT_TRUE(Live(d.m_Db).empty()); // the drawing is not touched

    // Through the layer map: drawing layer 0 is shown once any file layer mapped onto it is.
    d.m_Settings.m_JwcImportLayer[7] = 5;
    ASSERT_TRUE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(false, bytes, names));
    EXPECT_EQ(std::count(names.begin(), names.end(), "L5"), 1);
}

// A symbol file has no names, and the cut file ends before them. Both must be refused with the
// list left empty.
TEST(JwcLayerNames, RefusedWithoutANameArea) {
    MappedDrawing d;
    Fixture sym;
    sym.layout = Fixture::Symbol;
    Fixture cut;
    cut.withNames = false;
    Fixture paper;
    paper.paper = 5; // the paper is not looked at for names
    std::vector<std::string> names;
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(true, sym.Build(), names));
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(true, cut.Build(), names));
    // Checked before the next call, which succeeds and fills the list.
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNamesBytes(true, paper.Build(), names));
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).ReadLayerNames(true, "/nonexistent/a.jwc", names));
}

TEST(JwcLoad, ThroughAFile) {
    TempFolder folder;
    Fixture fx;
    fx.Line(0, 0, 10, 10, 1, 1, 0);
    WriteFileBytes(folder.File("plan.jwc"), fx.Build());
    MappedDrawing d;
    EXPECT_TRUE(CJwcFile(d.m_Db, d.m_Settings).Load(folder.File("plan.jwc")));
    EXPECT_EQ(Live(d.m_Db).size(), 1u);
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).Load(folder.File("missing.jwc")));
}

// ---- Real files ----

std::filesystem::path TestDataDir() {
    if (const char* dir = std::getenv("VT_TESTDATA")) {
        return dir;
    }
    return VT_TESTDATA_DIR;
}

TEST(JwcRealFiles, LoadWithPlausibleCounts) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code overloads keep a missing or unreadable folder from throwing; the file list
    // then stays empty and the test is skipped.
    if (std::filesystem::is_directory(TestDataDir(), ec)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TestDataDir(), ec)) {
            std::string ext = entry.path().extension().string();
            // The parameter is an unsigned char because tolower is undefined for negative values,
            // which a plain char can have.
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (entry.is_regular_file() && (ext == ".jwc" || ext == ".jwk")) {
                files.push_back(entry.path());
            }
        }
    }
    if (files.empty()) {
        GTEST_SKIP() << "no JWC or JWK files in the test data folder " << TestDataDir();
    }
    for (const auto& path : files) {
        Bytes bytes;
        // Files above 64 MiB are over the limit given here and fail the test.
        ASSERT_EQ(files::ReadWholeFile(path, 64u << 20, bytes), files::ReadStatus::Read);
        // The header field read below covers bytes 200 to 399, so the file must have at least 400.
        ASSERT_GE(bytes.size(), 400u) << path;
        const char* text = reinterpret_cast<const char*>(bytes.data() + 200);
        // A field that is completely filled has no NUL, so the length is limited to 200.
        const std::string header(text, strnlen(text, 200));
        const bool symbol = CJwcFile::KindOf(bytes) == CJwcFile::Kind::Symbol;
        int records = CJwcFile::GetIntField(header, 1) + CJwcFile::GetIntField(header, 2);
        if (!symbol) {
            // The text and point counts are added for data files alone, since symbol files bring
            // in just lines and arcs.
            records += CJwcFile::GetIntField(header, 3) + CJwcFile::GetIntField(header, 4);
        }
        MappedDrawing d;
        ASSERT_TRUE(d.Load(bytes)) << path;
        const auto count = static_cast<int>(Live(d.m_Db).size());
        EXPECT_GT(count, 0) << path;
        EXPECT_LE(count, records) << path;
        // Up to a tenth of the records may give no element. The integer division rounds down, so
        // 55 records need at least 49 elements.
        EXPECT_GE(count, records * 9 / 10) << path << ": most records make elements";
    }
}

} // namespace
