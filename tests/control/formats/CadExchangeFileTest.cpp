// The CAD exchange file: a drawing written and read back keeps its geometry, texts and parts;
// the paper-code, scale-text and font tables give their results; polylines go in pieces of 99
// points; and broken, cut or odd files from other programs are read within their bounds.
#include "formats/CCadExchangeFile.h"

#include "FormatsTestSupport.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "platform/bytes/ByteReader.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <cstring>
#include <numbers>

using namespace formatstest;

namespace {

// Radians in one degree; the element constructors and GetData work in radians, so 30 * Deg is
// about 0.5236.
constexpr double Deg = std::numbers::pi / 180.0;

// Codes 0-15 map colours and line types 0-15 both ways.
void IdentityTables(CDrawSettings& s) {
    // The export tables have 32 entries and the import tables 16, so the upper export half wraps:
    // colour 21 would be written as 5. Tests that compare colours or line types after a round trip
    // need these tables in both drawings.
    for (int i = 0; i < 32; ++i) {
        s.m_CadExportColor[i] = static_cast<std::int16_t>(i % 16);
        s.m_CadExportLineType[i] = static_cast<std::int16_t>(i % 16);
    }
    for (int i = 0; i < 16; ++i) {
        s.m_CadImportColor[i] = static_cast<std::int16_t>(i);
        s.m_CadImportLineType[i] = static_cast<std::int16_t>(i);
    }
}

// Name and date are fixed so that the header fields can be compared with known text. A failed
// write is recorded as a test failure, but the bytes written so far are still returned.
Bytes Write(const Drawing& d) {
    ByteWriter out;
    EXPECT_TRUE(cadfile::WriteCadExchange(d.m_Db, d.m_Settings, "test.cad", "26/12/13", out));
    return out.TakeBytes();
}

// Collects the live top-level elements of one type in database order. Children of part definitions
// are not found here, they are reached through their definition. The pointers stay owned by the
// database and are valid only as long as it is.
std::vector<CDrawElement*> Elements(const CDrawDatabase& db, std::uint8_t type) {
    std::vector<CDrawElement*> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        CDrawElement* e = db.GetElementAt(ElementIndex{i});
        // Deleted entries keep their index, so they have to be passed over, and the deleted check
        // comes first so that their type is never asked for.
        if (!db.IsDeletedIndex(ElementIndex{i}) && e->GetType() == type) {
            out.push_back(e);
        }
    }
    return out;
}

// The element records after the fixed blocks: kind and the body.
struct Record {
    std::uint32_t m_Kind;
    std::uint8_t m_Layer;
    Bytes m_Body;
};

// Splits a written file into its element records without using the reader under test. It finds the
// first record from the layer count, then follows the length in each record header, so it relies
// on the writer's lengths being right.
std::vector<Record> Records(const Bytes& file) {
    ByteReader in(file);
    // The count follows the 16-byte title of the layer block.
    const std::size_t layers = in.PeekU16(cadfile::LayerHeaderOffset + 16);
    // The 20 bytes skipped behind the layer records are the element block's own 16-byte title and
    // its 32-bit record count.
    in.Seek(cadfile::LayerRecordsOffset + cadfile::LayerRecordSize * layers + 20);
    std::vector<Record> out;
    while (in.Has(20)) {
        const std::size_t at = in.Position();
        // The length covers the 20-byte record header as well, so a record without a body has
        // length 20. Within the header the length is at byte 1, the kind at byte 3 and the layer
        // at byte 11.
        const std::uint16_t length = in.PeekU16(at + 1);
        Record r{static_cast<std::uint32_t>(in.PeekI32(at + 3)), in.PeekU8(at + 11), {}};
        in.Skip(20);
        r.m_Body.resize(length - 20u);
        in.ReadBytes(r.m_Body.data(), r.m_Body.size());
        out.push_back(std::move(r));
    }
    return out;
}

// The value is copied out because doubles in this format may sit at unaligned offsets, such as
// byte 2 of a polyline body. The caller must make sure that 8 bytes follow the offset.
double F64At(const Bytes& bytes, std::size_t offset) {
    double v = 0;
    std::memcpy(&v, bytes.data() + offset, 8);
    return v;
}

TEST(CadExchangeTables, PaperCodesScaleTextsAndFontNames) {
    struct Case {
        double scale, x2, y2;
        std::int16_t code;
    };
    // Each row gives scale, right edge, top edge and expected code. The scaled sides are compared
    // with the sheets by their sum: 1300 + 900 = 2200 is 170 above A0 (2030) and 286 below B0
    // (2486), so the code is 10. A height greater than the width adds 100, as 297 x 420 shows with
    // 113.
    const Case cases[] = {
        {1, 420, 297, 13},   {1, 297, 420, 113},  {0.01, 42000, 29700, 13},
        {1, 1189, 841, 10},  {1, 1456, 1030, 20}, {1, 1300, 900, 10}, // 2200: A0 nearer
        {1, 1400, 860, 20},                                           // 2260 tie: B0
        {1, 1500, 1017, 0},                                           // 2517: too big
        {1, 1500, 1016, 20}, {1, 257, 182, 25},   {1, 300, 128, 25},  // below 429
        {1, 364, 257, 24},   {1, 250, 210, 25},                       // 460 nearer to 439
        {2, 210, 148.5, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x2);
        EXPECT_EQ(cadfile::PaperCode(c.scale, c.x2, c.y2), c.code);
    }
    // Scales above 1 are written as n/1 and those below as 1/n. Zero has no reciprocal, so it must
    // give the neutral text.
    EXPECT_EQ(cadfile::FormatScaleText(2), "2/1");
    EXPECT_EQ(cadfile::FormatScaleText(0.01), "1/100");
    EXPECT_EQ(cadfile::FormatScaleText(1), "1/1");
    EXPECT_EQ(cadfile::FormatScaleText(0), "1/1");

    const std::string mincho = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    const std::string gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    EXPECT_EQ(cadfile::MapFontName("IPAmincho"), mincho);
    // This name contains both words, which fixes the order of the tests: Gothic has to win over
    // Mincho. A name with neither, such as Arial, passes unchanged.
    EXPECT_EQ(cadfile::MapFontName("MS Gothic Mincho"), gothic);
    EXPECT_EQ(cadfile::MapFontName(""), mincho);
    EXPECT_EQ(cadfile::MapFontName("Arial"), "Arial");
}

// Checks the writer byte by byte at fixed offsets, so a shifted field shows up here even if the
// reader were shifted in the same way.
TEST(CadExchangeWriter, FixedBlocksLayersAndPolylinePieces) {
    Drawing d;
    IdentityTables(d.m_Settings);
    d.m_Settings.m_Scale = 0.01;
    // 42000 x 29700 at scale 0.01 is 420 x 297 on paper, which leads to code 13 and the scale text
    // 1/100 checked below.
    d.m_Settings.m_DrawArea = {0, 0, 42000, 29700};
    d.m_Settings.m_ViewArea = {1, 2, 3, 4};
    d.m_Settings.m_Layers[1].m_Name = "walls";
    d.m_Settings.m_Layers[3].m_Name.clear();
    d.m_Settings.m_Layers[4].m_Name.clear();
    d.m_Settings.m_Layers[2].m_Visible = 0;
    d.m_Settings.m_CurrentLayer = 1;
    // The polyline is made while layer 4 is current, and the arc after the switch to layer 1. The
    // order matters twice: it puts an element on layer 4, which makes five layer records, and it
    // leaves layer 1 as the current one.
    d.m_Settings.m_CurrentLayer = 4;
    std::vector<double> xs(200), ys(200);
    for (int i = 0; i < 200; ++i) {
        // Each x equals the index of its point, so the first x of a written piece tells which
        // point it starts from.
        xs[i] = i;
        ys[i] = i % 2;
    }
    d.m_Db.AddElement(std::make_unique<CPolylineElement>(200, xs.data(), ys.data()));
    d.m_Settings.m_CurrentLayer = 1;
    // This arc runs across the zero angle. A plain average of 350 and 10 would give 180 degrees
    // and put the middle point at x = -10 instead of 10.
    d.m_Db.AddElement(std::make_unique<CArcElement>(0, 0, 10, 350 * Deg, 10 * Deg));

    const Bytes file = Write(d);
    // Building the string from a bare pointer stops at the first zero byte, so this also needs the
    // fixed-width field to be zero-terminated. The letter O in the version text is part of the
    // expected bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "Version 1.O2   ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 16)), "test.cad");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 405)), "26/12/13");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 423)), "1/100");
    EXPECT_EQ(F64At(file, 444), 0.01);
    EXPECT_EQ(file[452], 13);
    // The four window values follow a 16-byte title, so offset 16 is the left edge, taken from
    // m_ViewArea.
    EXPECT_EQ(F64At(file, cadfile::WindowOffset + 16), 1);
    // The length is given because only the first eight characters of the title are compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + cadfile::GridOffset), 8),
              "GRID INF");
    // Layers 0 to 4 (the highest used by an element): names, Layer_nnn for unnamed ones.
    ASSERT_EQ(file[cadfile::LayerHeaderOffset + 16], 5);
    // Layer records have a fixed size, so a layer is found by multiplication. The name takes the
    // first 47 bytes and the state byte follows at 47.
    const auto layer = [&](int i) {
        return file.data() + cadfile::LayerRecordsOffset + cadfile::LayerRecordSize * i;
    };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layer(0))),
              d.m_Settings.m_Layers[0].m_Name);
    // The generated name counts from 1, so index 3 becomes 004.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layer(3))), "Layer_004");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layer(1))), "walls");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layer(4))), "Layer_005");
    // The state byte is 0 for the current layer, 2 for a hidden one and 1 for any other.
    EXPECT_EQ(layer(1)[47], 0); // current
    EXPECT_EQ(layer(2)[47], 2); // hidden
    EXPECT_EQ(layer(3)[47], 1);

    const std::vector<Record> records = Records(file);
    ASSERT_EQ(records.size(), 4u);
    // 200 points: points 0-98, 98-196 and 196-199.
    const int expected[][2] = {{99, 0}, {99, 98}, {4, 196}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].m_Kind, cadfile::KindPolyline);
        // Layers are stored counting from 1, so layer 4 appears as 5.
        EXPECT_EQ(records[i].m_Layer, 5);
        // A polyline body starts with a 16-bit point count, and the coordinates follow from byte
        // 2. Neighbouring pieces share their joining point so that the line has no gaps: 99 + 99 +
        // 4 = 202, which is the 200 points plus two repeats.
        ASSERT_EQ(records[i].m_Body[0], expected[i][0]);
        EXPECT_EQ(F64At(records[i].m_Body, 2), expected[i][1]);
    }
    // The arc from 350 to 10 degrees has its middle point at 0 degrees.
    ASSERT_EQ(records[3].m_Kind, cadfile::KindArc);
    // An arc is stored as three points, start, middle and end, so bytes 16 and 24 hold the x and y
    // of the middle one.
    EXPECT_NEAR(F64At(records[3].m_Body, 16), 10, 1e-9);
    EXPECT_NEAR(F64At(records[3].m_Body, 24), 0, 1e-9);
    // The record count of the element block.
    ByteReader in(file);
    // The count stands behind the five layer records and the 16-byte title: three polyline pieces
    // and one arc.
    EXPECT_EQ(in.PeekI32(cadfile::LayerRecordsOffset + cadfile::LayerRecordSize * 5 + 16), 4);
}

// The stored matrix places by itself: a mirrored instance, turned or not, comes back where it
// stood (its y translation was read as flipped).
TEST(CadExchangeFile, MirroredPartInstancesComeBackWhereTheyStood) {
    TempFolder folder;
    Drawing d;
    IdentityTables(d.m_Settings);
    // With the base point at the origin, the definition does not shift when it is written. That is
    // why the loaded matrices can be compared with the originals value by value, which a base
    // elsewhere would not allow.
    const double base[] = {0.0};
    auto def = std::make_unique<CPartDefElement>("DOOR", 1, base, base);
    def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 5));
    // The pointer is taken before the move, because the unique_ptr is empty afterwards; the
    // database then owns the definition that the instances refer to.
    CPartDefElement* door = def.get();
    d.m_Db.AddElement(std::move(def));
    const double angles[] = {0.0, 30 * Deg, 200 * Deg};
    std::vector<ElementTransform> placements;
    for (const double angle : angles) {
        ElementTransform placement;
        // The 1 after the two scale factors asks for the mirrored form; the round trip test below
        // passes 0 there.
        GeomMakeTransform({0, 0}, angle, 2, 2, 1, {100, 200}, &placement);
        d.m_Db.AddElement(std::make_unique<CPartElement>(door, "DOOR", 100, 200, placement));
        placements.push_back(placement);
    }
    const std::string path = folder.File("mirrored.cad");
    ASSERT_TRUE(CCadExchangeFile(d.m_Db, d.m_Settings).Save(path));
    Drawing r;
    IdentityTables(r.m_Settings);
    ASSERT_TRUE(CCadExchangeFile(r.m_Db, r.m_Settings).Load(path));
    const auto parts = Elements(r.m_Db, ElementType::Part);
    ASSERT_EQ(parts.size(), placements.size());
    // Parts come back in the order they were added, so index k pairs each loaded matrix with its
    // own placement.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        SCOPED_TRACE(k);
        CPartDefElement* linked = nullptr;
        std::string name;
        double px = 0, py = 0;
        ElementTransform loaded;
        static_cast<CPartElement*>(parts[k])->GetData(linked, name, px, py, loaded);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(loaded.m[i], placements[k].m[i], 1e-9) << i;
        }
    }
}

// With definitions alone there is nothing placed to look at, so the stored window must be the
// sheet from 0 to 595 x 420 and not the view area of the drawing.
TEST(CadExchangeWriter, OnlyPartDefinitionsResetTheWindowToASheet) {
    Drawing d;
    d.m_Settings.m_ViewArea = {1, 2, 3, 4};
    // The one array serves as both the x and the y list, so the base point is (10, 10).
    const double base[] = {10.0};
    auto def = std::make_unique<CPartDefElement>("P", 1, base, base);
    def->AddChild(std::make_unique<CLineElement>(10, 10, 20, 10));
    d.m_Db.AddElement(std::move(def));
    const Bytes file = Write(d);
    EXPECT_EQ(F64At(file, cadfile::WindowOffset + 16), 0);
    EXPECT_EQ(F64At(file, cadfile::WindowOffset + 32), 595);
    EXPECT_EQ(F64At(file, cadfile::WindowOffset + 40), 420);
    const std::vector<Record> records = Records(file);
    // One definition with a single child takes four records: start, base point, line and end.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].m_Kind, cadfile::KindPartStart);
    EXPECT_EQ(records[1].m_Kind, cadfile::KindPoint);
    EXPECT_EQ(F64At(records[1].m_Body, 0), 0); // the first base point is the origin
    EXPECT_EQ(records[2].m_Kind, cadfile::KindLine);
    EXPECT_EQ(F64At(records[2].m_Body, 16), 10); // relative to the base point
    EXPECT_EQ(records[3].m_Kind, cadfile::KindPartEnd);
}

// Writes a drawing with one element of each kind, loads it into a second drawing and compares the
// two. Values the format stores directly are compared exactly, while those the reader has to
// compute, such as the arc's centre, get a tolerance.
TEST(CadExchangeFile, ADrawingRoundTrips) {
    TempFolder folder;
    Drawing d;
    IdentityTables(d.m_Settings);
    d.m_Settings.m_Scale = 0.01;
    d.m_Settings.m_DrawArea = {0, 0, 42000, 29700};
    // These attributes are set before any element is made, since each new element takes them over;
    // the loaded line is checked against 5, 2, 3 and 6.
    d.m_Settings.m_LineColor = 5;
    d.m_Settings.m_LineType = 2;
    d.m_Settings.m_LineWidth = 3;
    d.m_Settings.m_CurrentLayer = 6;
    d.m_Db.AddElement(std::make_unique<CPointElement>(1, 2));
    d.m_Db.AddElement(std::make_unique<CLineElement>(0, 0, 100, 50));
    d.m_Db.AddElement(std::make_unique<CCircleElement>(5, 6, 7));
    d.m_Db.AddElement(std::make_unique<CArcElement>(0, 0, 10, 30 * Deg, 120 * Deg));
    d.m_Db.AddElement(std::make_unique<CEllipseElement>(5, 5, 10, 4, 0.3));
    d.m_Db.AddElement(std::make_unique<CEllipseArcElement>(5, 5, 10, 4, 0.3, 0.1, 4.0));
    const GeomPoint curve[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    d.m_Db.AddElement(std::make_unique<CBezierElement>(4, curve));
    d.m_Db.AddElement(std::make_unique<CSplineElement>(4, curve));
    TextStyle style;
    style.m_Height = 4;
    style.m_Width = 2;
    style.m_Position = 4;
    // The text colour differs from the line colour 5, so a mix-up of the two would show.
    style.m_Color = 9;
    d.m_Db.AddElement(std::make_unique<CTextElement>(3, 4, &style, "\x95\x94\x89\xae"));
    const double base[] = {10.0};
    auto def = std::make_unique<CPartDefElement>("DOOR", 1, base, base);
    def->AddChild(std::make_unique<CLineElement>(10, 10, 20, 10));
    CPartDefElement* door = def.get();
    d.m_Db.AddElement(std::move(def));
    ElementTransform placement;
    // Turned by 0.5 radians and scaled by 2, so a transposed matrix or a lost factor cannot go
    // unnoticed.
    GeomMakeTransform({0, 0}, 0.5, 2, 2, 0, {100, 200}, &placement);
    d.m_Db.AddElement(std::make_unique<CPartElement>(door, "DOOR", 100, 200, placement));
    // A dimension goes as its children; a hidden element not at all.
    const double dimBase[] = {0, 0, 10, 0, 0, 0, 0, 0};
    const double dx[] = {5}, dy[] = {20};
    auto dimension =
        std::make_unique<CDimensionElement>(1, dimBase, 1, dx, dy, 0, nullptr, nullptr, "", 1, 0);
    // The children are counted before the move, while the dimension can still be reached through
    // its pointer.
    const int dimensionChildren = dimension->GetChildCount();
    d.m_Db.AddElement(std::move(dimension));
    auto hidden = std::make_unique<CLineElement>(0, 0, 1, 1);
    // 0x85 is colour 5 with the bit 0x80 added. That bit sets this line apart from the others of
    // colour 5, which are written.
    hidden->SetColor(0x85);
    d.m_Db.AddElement(std::move(hidden));

    const std::string path = folder.File("round.cad");
    CCadExchangeFile writer(d.m_Db, d.m_Settings);
    ASSERT_TRUE(writer.Save(path));
    EXPECT_EQ(writer.FormatScaleText(), "1/100");
    EXPECT_EQ(writer.GetPaperCode(), 13);

    Drawing r;
    IdentityTables(r.m_Settings);
    // Layer and colour are given values other than those in the file. Loading has to use the
    // file's attributes to make the elements, and afterwards these two must stand as they were.
    r.m_Settings.m_CurrentLayer = 3;
    r.m_Settings.m_LineColor = 1;
    ASSERT_TRUE(CCadExchangeFile(r.m_Db, r.m_Settings).Load(path));
    EXPECT_EQ(r.m_Settings.m_Scale, 0.01);
    EXPECT_EQ(r.m_Settings.m_DrawArea, (std::array<double, 4>{0, 0, 42000, 29700}));
    EXPECT_EQ(r.m_Settings.m_CurrentLayer, 3); // the attributes of the drawing come back
    EXPECT_EQ(r.m_Settings.m_LineColor, 1);

    const auto lines = Elements(r.m_Db, ElementType::Line);
    ASSERT_GE(lines.size(), 1u);
    double x1, y1, x2, y2;
    // The first line is the one added directly, since file order is kept and the lines of the
    // dimension come later.
    static_cast<CLineElement*>(lines[0])->GetData(x1, y1, x2, y2);
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{0.0, 0.0, 100.0, 50.0}));
    EXPECT_EQ(lines[0]->GetColor(), 5);
    EXPECT_EQ(lines[0]->GetLineType(), 2);
    EXPECT_EQ(lines[0]->GetLineWidth(), 3);
    EXPECT_EQ(lines[0]->GetLayer(), 6);
    EXPECT_EQ(Elements(r.m_Db, ElementType::Point).size(), 1u);
    double cx, cy, radius, a1, a2;
    static_cast<CCircleElement*>(Elements(r.m_Db, ElementType::Circle)[0])->GetData(cx, cy, radius);
    EXPECT_EQ((std::array{cx, cy, radius}), (std::array{5.0, 6.0, 7.0}));
    static_cast<CArcElement*>(Elements(r.m_Db, ElementType::Arc)[0])
        ->GetData(cx, cy, radius, a1, a2);
    // The centre and radius are worked out from the three stored points, hence the tolerance.
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(radius, 10, 1e-9);
    EXPECT_NEAR(a1, 30 * Deg, 1e-9);
    EXPECT_NEAR(a2, 120 * Deg, 1e-9);
    double r1, r2, rot, s1, s2;
    static_cast<CEllipseArcElement*>(Elements(r.m_Db, ElementType::EllipseArc)[0])
        ->GetData(cx, cy, r1, r2, rot, s1, s2);
    EXPECT_EQ((std::array{cx, r1, r2, rot, s1, s2}), (std::array{5.0, 10.0, 4.0, 0.3, 0.1, 4.0}));
    EXPECT_EQ(Elements(r.m_Db, ElementType::Ellipse).size(), 1u);
    int count = 0;
    // The element fills the buffer without being told its size, so it must be large enough in
    // advance; ten places cover the four points of the curve.
    std::vector<GeomPoint> points(10);
    static_cast<CBezierElement*>(Elements(r.m_Db, ElementType::Bezier)[0])
        ->GetData(count, points.data());
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[3].x, 30);
    // A null buffer asks for the count alone.
    static_cast<CSplineElement*>(Elements(r.m_Db, ElementType::Spline)[0])->GetData(count, nullptr);
    EXPECT_EQ(count, 4);

    const CStringElement* text = nullptr;
    // The text is looked up by its content and not by position, because the dimension's children
    // may add strings of their own.
    for (CDrawElement* e : Elements(r.m_Db, ElementType::String)) {
        if (static_cast<CStringElement*>(e)->GetText() == "\x95\x94\x89\xae") {
            text = static_cast<CStringElement*>(e);
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "\x95\x94\x89\xae");
    EXPECT_EQ(text->GetTextStyle().m_Height, 4);
    EXPECT_EQ(text->GetTextStyle().m_Width, 2);
    EXPECT_EQ(text->GetTextStyle().m_Position, 4);
    EXPECT_EQ(text->GetTextStyle().m_Color, 9);
    EXPECT_EQ(text->GetTextStyle().m_FontName, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9");

    const auto defs = Elements(r.m_Db, ElementType::PartDef);
    ASSERT_EQ(defs.size(), 1u);
    const auto* loadedDoor = static_cast<CPartDefElement*>(defs[0]);
    EXPECT_EQ(loadedDoor->GetName(), "DOOR");
    ASSERT_EQ(loadedDoor->GetChildCount(), 1); // the base point record is not a child
    CDrawElement* child = nullptr;
    loadedDoor->GetChild(0, &child);
    // The line was drawn from (10, 10) to (20, 10); less the base point (10, 10) it is stored, and
    // so loaded, as (0, 0) to (10, 0).
    static_cast<CLineElement*>(child)->GetData(x1, y1, x2, y2);
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{0.0, 0.0, 10.0, 0.0}));
    const auto parts = Elements(r.m_Db, ElementType::Part);
    ASSERT_EQ(parts.size(), 1u);
    CPartDefElement* linked = nullptr;
    std::string name;
    double px, py;
    ElementTransform loadedPlacement;
    static_cast<CPartElement*>(parts[0])->GetData(linked, name, px, py, loadedPlacement);
    // The instance must refer to the definition in the new database, found again by name, and not
    // merely carry that name.
    EXPECT_EQ(linked, loadedDoor);
    EXPECT_EQ(px, 100);
    // The definition comes back about its base point, and the placement takes it to where
    // the part stood: its line lies where it was drawn.
    for (const auto& [read, drawn] : {std::pair{GeomPoint{0, 0}, GeomPoint{10, 10}},
                                      std::pair{GeomPoint{10, 0}, GeomPoint{20, 10}}}) {
        GeomPoint was{};
        GeomPoint is{};
        // The two matrices need not be equal, as the loaded one makes up for the moved base point.
        // What counts is the place in the drawing, so the drawn point goes through the original
        // matrix and the read point through the loaded one.
        GeomTransformPoint(drawn, placement, &was);
        GeomTransformPoint(read, loadedPlacement, &is);
        EXPECT_NEAR(is.x, was.x, 1e-9);
        EXPECT_NEAR(is.y, was.y, 1e-9);
    }
    // 1 point, 1 line, the dimension's children (lines among them) and nothing hidden.
    std::int32_t fromDimension = r.m_Db.GetCount() - 11;
    // The 11 taken off are the point, line, circle, arc, ellipse, ellipse arc, Bezier curve,
    // spline, text, part definition and part instance. The rest comes from the dimension, with its
    // child count as the upper limit.
    EXPECT_GE(fromDimension, 1);
    EXPECT_LE(fromDimension, dimensionChildren);
}

// A file of the fixed blocks with `layers` layer records, then the given records.
class HandMade {
public:
    // Builds the fixed blocks with zeros where the reader's result is not under test, then puts in
    // scale and paper code. Layer index 1 is named and hidden, the others are unnamed and visible.
    explicit HandMade(std::uint16_t paper = 13, double scale = 0.01, std::uint16_t layers = 2) {
        m_w.WriteZeros(cadfile::HeaderSize);
        // These zeros stand for the window block, a 16-byte title and four doubles, and for the 90
        // bytes of the grid block.
        m_w.WriteZeros(48 + 90);
        m_w.WriteFixedString("LAYER INFO     ", 16);
        m_w.WriteU16(layers);
        for (int i = 0; i < layers; ++i) {
            m_w.WriteFixedString(i == 1 ? "second" : "", 47);
            m_w.WriteU8(i == 1 ? 2 : 1);
            m_w.WriteU8(0);
        }
        // The writer only appends, so the header fields are patched in its buffer. This is done
        // before anything more is appended, as growth could move the buffer.
        Bytes& b = const_cast<Bytes&>(m_w.Bytes());
        std::memcpy(b.data() + 444, &scale, 8);
        b[452] = static_cast<std::uint8_t>(paper);
        b[453] = static_cast<std::uint8_t>(paper >> 8);
    }
    void ElementBlock() {
        m_w.WriteFixedString("ELEMENT DATA   ", 16);
        // The record count stays 0 however many records follow, so files made here also show that
        // the reader goes by the records themselves.
        m_w.WriteI32(0);
    }
    // Writes the 20-byte record header and then the body. The layer counts from 1 as in the file.
    // The length field is a signed 16-bit number that includes the header, so a body may have at
    // most 32747 bytes.
    void Record(std::uint32_t kind, const ByteWriter& body, std::uint8_t layer = 1,
                std::int16_t color = 1, const char* extension = "") {
        m_w.WriteU8(0);
        m_w.WriteI16(static_cast<std::int16_t>(20 + body.Size()));
        m_w.WriteU32(kind);
        m_w.WriteFixedString(extension, 4);
        m_w.WriteU8(layer);
        m_w.WriteI16(color);
        m_w.WriteI16(0);
        m_w.WriteI16(1);
        m_w.WriteI16(10);
        m_w.WriteBytes(body.View());
    }
    Bytes Take() { return m_w.TakeBytes(); }

private:
    ByteWriter m_w;
};

// Returns the writer and not plain bytes, so a caller can append further fields, as the bitmap
// record below does.
ByteWriter Doubles(std::initializer_list<double> values) {
    ByteWriter w;
    for (double v : values) {
        w.WriteF64(v);
    }
    return w;
}

// Makes either the start record of a definition or the record that places one. The two have
// different layouts but share the 256-byte name, which is what links them.
ByteWriter PartBody(const char* name, bool start) {
    ByteWriter w;
    if (start) {
        w.WriteBytes("PRTSTART", 8);
        w.WriteFixedString(name, 256);
        w.WriteZeros(62);
        for (double v : {0.0, 0.0, 50.0, 50.0}) {
            w.WriteF64(v);
        }
    } else {
        w.WriteFixedString(name, 256);
        w.WriteI16(0);
        w.WriteU16(0);
        w.WriteF64(7);
        w.WriteF64(8);
        // The matrix is stored row by row with no turn or scaling; its third column repeats the
        // insertion point (7, 8) written just before.
        for (double v : {1.0, 0.0, 7.0, 0.0, 1.0, 8.0, 0.0, 0.0, 1.0}) {
            w.WriteF64(v);
        }
    }
    return w;
}

// The length written into the record and the number of characters that really follow are separate
// arguments, so a test can make a record that promises more than it holds.
ByteWriter TextBody(std::size_t length, std::size_t present) {
    ByteWriter w;
    for (double v : {1.0, 2.0, 3.0, 0.5, 0.0, 1.5, 0.0, 0.0, 0.0}) {
        w.WriteF64(v);
    }
    w.WriteFixedString("font", 32);
    w.WriteU16(0x100 | 0x20);
    w.WriteU16(static_cast<std::uint16_t>(length));
    w.WriteBytes(std::string(present, 'x').data(), present);
    return w;
}

// With VT_FUZZ_SEEDS naming a folder, a hostile fixture is also written there, behind the
// fuzz target's first byte when it takes one, as a seed for the fuzz runs.
void KeepAsSeed(const std::string& name, const std::string& prefix, std::string_view bytes) {
    if (const char* folder = std::getenv("VT_FUZZ_SEEDS")) {
        std::filesystem::create_directories(folder);
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << prefix << bytes;
    }
}

// Parts nested so that each level places the next twice: even with nothing to draw at the
// bottom, 40 levels are more placements than a redraw can take and refuse the file whole, also
// when nothing places the top level (the writers walk it, a host may place it); three levels
// load.
TEST(CadExchangeReader, PartsThatMultiplyRefuseTheFileWhole) {
    for (const auto& [levels, placed] : {std::pair{40, true}, {40, false}, {3, true}}) {
        SCOPED_TRACE(testing::Message() << levels << (placed ? " placed" : " not placed"));
        HandMade file(113, 0.01, 1);
        file.ElementBlock();
        // Levels are written from the bottom up, so each name is defined before the next level
        // places it twice. With 40 levels, one placement of the top one leads to 2^39 placements
        // of L0, over 500 billion; with three it is four.
        for (int level = 0; level < levels; ++level) {
            const std::string name = "L" + std::to_string(level);
            file.Record(cadfile::KindPartStart, PartBody(name.c_str(), true), 1, 0, "PAD");
            if (level > 0) {
                const std::string below = "L" + std::to_string(level - 1);
                file.Record(cadfile::KindPartRef, PartBody(below.c_str(), false));
                file.Record(cadfile::KindPartRef, PartBody(below.c_str(), false));
            }
            file.Record(cadfile::KindPartEnd, ByteWriter{});
        }
        const std::string top = "L" + std::to_string(levels - 1);
        if (placed) {
            file.Record(cadfile::KindPartRef, PartBody(top.c_str(), false));
        }
        Bytes bytes = file.Take();
        const bool loads = levels < 10;
        // One of the two refused files is enough as a seed, and the placed one is kept.
        if (!loads && placed) {
            KeepAsSeed("cad-40x2-empty", "",
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }

        Drawing d;
        IdentityTables(d.m_Settings);
        EXPECT_EQ(cadfile::ReadCadExchange(bytes, d.m_Db, d.m_Settings), loads);
        // Three levels give three definitions and the one placement at the top, 4 in all; the
        // inner placements are children and do not count. A refused file must leave the database
        // empty.
        EXPECT_EQ(d.m_Db.GetLiveCount(), loads ? levels + 1 : 0);
    }
}

TEST(CadExchangeReader, OddValuesFromOtherProgramsAreCheckedBeforeUse) {
    HandMade file(113, 0.01, 300); // portrait paper; more layer records than the drawing has
    file.ElementBlock();
    // The name differs in case from the definition that follows. The reference must still be
    // linked, so names are matched without regard to case, and after the definition has been read.
    file.Record(cadfile::KindPartRef, PartBody("late", false)); // before its block
    file.Record(cadfile::KindPartStart, PartBody("LATE", true), 1, 0, "PAD");
    file.Record(cadfile::KindLine, Doubles({0, 0, 5, 5}));
    file.Record(cadfile::KindPartEnd, ByteWriter{});
    // A name without a definition keeps its instance, which then has a null definition.
    file.Record(cadfile::KindPartRef, PartBody("nowhere", false));
    // Stored layers count from 1, so layer byte 0 becomes 255 when 1 is taken off in eight bits.
    // Colour 40 lies outside the 16 entries of the import table.
    file.Record(cadfile::KindLine, Doubles({0, 0, 1, 1}), 0, 40); // layer byte 0, colour 40
    file.Record(cadfile::KindArc, Doubles({0, 0, 1, 1, 2, 2}));   // collinear: no arc
    file.Record(cadfile::KindTextStart, Doubles({1, 2, 3}));
    file.Record(cadfile::KindTextBody, TextBody(5000, 3000)); // length beyond 1023
    // Here the limit comes from the body: five characters are present, so five are taken. In the
    // record above 3000 are present and the cap of 1023 applies.
    file.Record(cadfile::KindTextBody, TextBody(60000, 5));   // length beyond the body
    ByteWriter bitmap = Doubles({0, 0, 10, 10});
    bitmap.WriteI32(100000); // more picture bytes than the record holds
    bitmap.WriteI32(40);
    file.Record(cadfile::KindBitmap, bitmap);
    file.Record(cadfile::KindPolyline, [] {
        ByteWriter w;
        w.WriteU16(500); // more points than the body holds
        // 500 points would need 8000 bytes, while the 32 that follow hold two. The polyline is
        // expected to be dropped whole, not shortened to two points.
        w.WriteZeros(32);
        return w;
    }());
    Bytes bytes = file.Take();

    Drawing d;
    IdentityTables(d.m_Settings);
    d.m_Settings.m_LineColor = 7;
    // An area that no sheet would give, so that the check below can tell that portrait paper
    // leaves it alone.
    d.m_Settings.m_DrawArea = {1, 1, 2, 2};
    ASSERT_TRUE(cadfile::ReadCadExchange(bytes, d.m_Db, d.m_Settings));
    EXPECT_EQ(d.m_Settings.m_DrawArea, (std::array<double, 4>{1, 1, 2, 2}));
    EXPECT_EQ(d.m_Settings.m_Layers[1].m_Name, "second");
    EXPECT_EQ(d.m_Settings.m_Layers[1].m_Visible, 0);

    const auto parts = Elements(d.m_Db, ElementType::Part);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(static_cast<CPartElement*>(parts[0])->GetPartDef(),
              Elements(d.m_Db, ElementType::PartDef)[0]);
    EXPECT_EQ(static_cast<CPartElement*>(parts[1])->GetPartDef(), nullptr);
    const auto lines = Elements(d.m_Db, ElementType::Line);
    // One line and not two, because the line inside LATE is a child of its definition.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetLayer(), 255);
    EXPECT_EQ(lines[0]->GetColor(), 7); // a code outside the table keeps the current colour
    EXPECT_TRUE(Elements(d.m_Db, ElementType::Arc).empty());
    EXPECT_TRUE(Elements(d.m_Db, ElementType::Bitmap).empty());
    EXPECT_TRUE(Elements(d.m_Db, ElementType::Polyline).empty());
    const auto strings = Elements(d.m_Db, ElementType::String);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(static_cast<CStringElement*>(strings[0])->GetText().size(), 1023u);
    EXPECT_EQ(static_cast<CStringElement*>(strings[1])->GetText(), "xxxxx");
    EXPECT_EQ(static_cast<CStringElement*>(strings[0])->GetTextStyle().m_Position, 1);

    // Scale 0 is not taken and divides nothing; landscape A3 at 0.01 sets the area.
    HandMade zero(13, 0.0);
    Drawing z;
    z.m_Settings.m_Scale = 0.5;
    ASSERT_TRUE(cadfile::ReadCadExchange(zero.Take(), z.m_Db, z.m_Settings));
    EXPECT_EQ(z.m_Settings.m_Scale, 0.5);
    HandMade a3(13, 0.01);
    Drawing a;
    ASSERT_TRUE(cadfile::ReadCadExchange(a3.Take(), a.m_Db, a.m_Settings));
    // 420 divided by 0.01 is 42000 and 297 divided by 0.01 is 29700; the tolerance allows for the
    // rounding of that division.
    EXPECT_NEAR(a.m_Settings.m_DrawArea[2], 42000, 1e-6);
    EXPECT_NEAR(a.m_Settings.m_DrawArea[3], 29700, 1e-6);
}

// A part placed in itself loses that placement; parts nested 40 deep, each placing the one
// below twice, would never finish drawing: the file is refused and nothing of it stays.
TEST(CadExchangeReader, PartsPlacedInThemselvesOrMultiplyingAreCut) {
    HandMade self(113, 0.01, 1);
    self.ElementBlock();
    self.Record(cadfile::KindPartStart, PartBody("SELF", true));
    self.Record(cadfile::KindLine, Doubles({0, 0, 5, 5}));
    self.Record(cadfile::KindPartRef, PartBody("SELF", false));
    self.Record(cadfile::KindPartEnd, ByteWriter{});
    // A placement outside the definition is no cycle, unlike the one two records earlier.
    self.Record(cadfile::KindPartRef, PartBody("SELF", false));
    Drawing d;
    IdentityTables(d.m_Settings);
    ASSERT_TRUE(cadfile::ReadCadExchange(self.Take(), d.m_Db, d.m_Settings));
    const auto defs = Elements(d.m_Db, ElementType::PartDef);
    ASSERT_EQ(defs.size(), 1u);
    // The line remains as the single child; the placement of SELF inside itself is gone.
    EXPECT_EQ(static_cast<CPartDefElement*>(defs[0])->GetChildCount(), 1);

    HandMade nested(113, 0.01, 1);
    nested.ElementBlock();
    nested.Record(cadfile::KindPartStart, PartBody("L0", true));
    nested.Record(cadfile::KindLine, Doubles({0, 0, 5, 5}));
    nested.Record(cadfile::KindPartEnd, ByteWriter{});
    // Starts at 1 because L0, the level that holds the line, is written above. Unlike the nested
    // parts of the earlier test, there is something to draw at the bottom, and the file must be
    // refused all the same.
    for (int level = 1; level < 40; ++level) {
        const std::string below = "L" + std::to_string(level - 1);
        nested.Record(cadfile::KindPartStart, PartBody(("L" + std::to_string(level)).c_str(), true));
        nested.Record(cadfile::KindPartRef, PartBody(below.c_str(), false));
        nested.Record(cadfile::KindPartRef, PartBody(below.c_str(), false));
        nested.Record(cadfile::KindPartEnd, ByteWriter{});
    }
    nested.Record(cadfile::KindPartRef, PartBody("L39", false));
    Drawing n;
    IdentityTables(n.m_Settings);
    EXPECT_FALSE(cadfile::ReadCadExchange(nested.Take(), n.m_Db, n.m_Settings));
    EXPECT_EQ(n.m_Db.GetLiveCount(), 0);
}

// Reads each possible prefix of a file that has a line, a text, a definition and an instance, so a
// cut falls at every byte of every block and record.
TEST(CadExchangeReader, EveryCutOfAFileIsReadWithinItsBounds) {
    Drawing d;
    IdentityTables(d.m_Settings);
    d.m_Db.AddElement(std::make_unique<CLineElement>(0, 0, 100, 50));
    d.m_Db.AddElement(std::make_unique<CTextElement>(3, 4, nullptr, "text"));
    const double base[] = {0.0};
    auto def = std::make_unique<CPartDefElement>("P", 1, base, base);
    def->AddChild(std::make_unique<CCircleElement>(0, 0, 5));
    CPartDefElement* p = def.get();
    d.m_Db.AddElement(std::move(def));
    d.m_Db.AddElement(std::make_unique<CPartElement>(p, "P", 1, 1, ElementTransform{}));
    const Bytes whole = Write(d);
    // The upper bound is included, so the last round reads the complete file.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Drawing r;
        // A scale that the file does not contain, so that a refused read which had already changed
        // the settings would be noticed.
        r.m_Settings.m_Scale = 3;
        const bool read =
            cadfile::ReadCadExchange(std::span(whole).first(cut), r.m_Db, r.m_Settings);
        // The fixed blocks and one layer record are the least the reader accepts. A shorter piece
        // is refused before any setting changes, while a cut further on still counts as a
        // successful read.
        if (cut < cadfile::LayerRecordsOffset + cadfile::LayerRecordSize) {
            EXPECT_FALSE(read);
            EXPECT_EQ(r.m_Settings.m_Scale, 3);
        } else {
            EXPECT_TRUE(read);
        }
    }
    EXPECT_FALSE(CCadExchangeFile(d.m_Db, d.m_Settings).Load("/nonexistent/x.cad"));
}

} // namespace
