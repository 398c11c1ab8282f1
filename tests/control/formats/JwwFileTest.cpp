// Jw_cad JWW files through the job object: real files of every era against a table derived by
// an independent walk of their archives (jww_archive_dump.py), the record-to-element rules on
// small fixtures, writing and reading back, and the header queries.
#include "formats/JwwFile.h"
#include "formats/JwwArchive.h"

#include "FormatsTestSupport.h"

#include "model/CArcElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "draw/LineType.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/files/WholeFile.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

using namespace formatstest;
using namespace jww;

namespace {

constexpr double Pi = 3.141592653589793;

// The environment variable wins over the folder compiled in, so one build can be pointed at
// another copy of the data. Both roots get the same jww subfolder appended, so the variable must
// name the parent folder, not the JWW folder itself.
std::filesystem::path JwwDataDir() {
    if (const char* dir = std::getenv("VT_TESTDATA")) {
        return std::filesystem::path(dir) / "jww";
    }
    return std::filesystem::path(VT_TESTDATA_DIR) / "jww";
}

// A whole JWW file made for a case: header (paper without size, so no origin shift; scale 1),
// element list, block list and, from version 700, the image section.
struct FileFixture {
    // With the default version of 600, Build writes no image section, so anything pushed into
    // images is left out of the bytes. Cases about images must ask for 700.
    explicit FileFixture(std::uint32_t v = 600) : version(v) { header.m_PaperCode = 5; }
    std::uint32_t version;
    JwwHeader header;
    RecordList elements;
    RecordList blocks;
    std::vector<std::pair<std::string, Bytes>> images;

    // The order of the writes is the file format: header, element list, block list, then images.
    // The lists are written as they stand at the call, so a test fills them first. The bytes are
    // returned as a fresh value, which a test may cut or extend freely.
    Bytes Build() {
        StoreArchive ar(version);
        StoreHeader(ar, header);
        ar.WriteList(elements);
        ar.WriteList(blocks);
        if (HasImages(version)) {
            // The count is written even when there are no images. An image-less version 700
            // fixture therefore ends in four zero bytes, and the tests that cut or replace the
            // tail count on exactly that.
            ar.U32(static_cast<std::uint32_t>(images.size()));
            for (const auto& [name, data] : images) {
                ar.String(name);
                ar.U32(static_cast<std::uint32_t>(data.size()));
                ar.Bytes(data.data(), data.size());
            }
        }
        return ar.Writer().Bytes();
    }
};

// Group 0 makes a line that stands alone; with any other number the reader joins consecutive lines
// of that group into a polyline. Tests that expect plain lines leave the default.
std::unique_ptr<CDataSen> Sen(double x1, double y1, double x2, double y2, std::uint32_t group = 0) {
    auto r = std::make_unique<CDataSen>();
    r->m_Group = group;
    r->m_StartX = x1;
    r->m_StartY = y1;
    r->m_EndX = x2;
    r->m_EndY = y2;
    return r;
}

// Start, arc and tilt are stored as given, in radians for an open curve. With the full flag set,
// the tests pass or expect a plain 360 in the arc field instead. The centre keeps the record's own
// default.
std::unique_ptr<CDataEnko> Enko(double r, double start, double arc, double tilt, double flat,
                                std::uint32_t full) {
    auto e = std::make_unique<CDataEnko>();
    e->m_Radius = r;
    e->m_StartAngle = start;
    e->m_ArcAngle = arc;
    e->m_Tilt = tilt;
    e->m_Flatness = flat;
    e->m_Full = full;
    return e;
}

// The end lies 10 to the right of the start, and height 3 and width 2 are fixed. The scaling test
// depends on that height: 3 at a scale of 100 must come out as 300.
std::unique_ptr<CDataMoji> Moji(std::string text, double x = 0, double y = 0) {
    auto m = std::make_unique<CDataMoji>();
    m->m_StartX = x;
    m->m_StartY = y;
    m->m_EndX = x + 10;
    m->m_EndY = y;
    m->m_Height = 3;
    m->m_Width = 2;
    m->m_Text = std::move(text);
    return m;
}

// Gives the elements in index order, passing over slots whose element was deleted, because
// GetCount includes those. The pointers belong to the database and are good for as long as it
// keeps the elements. The round-trip test compares two drawings position by position and needs
// this order.
std::vector<CDrawElement*> Live(const CDrawDatabase& db) {
    std::vector<CDrawElement*> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        if (!db.IsDeletedIndex(ElementIndex{i})) {
            out.push_back(db.GetElementAt(ElementIndex{i}));
        }
    }
    return out;
}

// The cast is unchecked: the type code is the one proof that an element is a T, so the caller must
// pass the code that belongs to the class it names.
template <class T> std::vector<T*> OfType(const CDrawDatabase& db, std::uint8_t type) {
    std::vector<T*> out;
    for (CDrawElement* e : Live(db)) {
        if (e->GetType() == type) {
            out.push_back(static_cast<T*>(e));
        }
    }
    return out;
}

// The map is returned by value and callers keep it in a non-const variable, so asking for a type
// that did not occur inserts and yields 0. Expectations of zero need no special case.
std::map<std::uint8_t, int> Counts(const CDrawDatabase& db) {
    std::map<std::uint8_t, int> counts;
    for (CDrawElement* e : Live(db)) {
        ++counts[e->GetType()];
    }
    return counts;
}

// Returns the reader's result: 1 when the file was taken, 0 when it was refused. The CJwwFile is a
// temporary, so nothing carries over from one load to the next except what sits in the drawing's
// database and settings.
int LoadInto(Drawing& d, const Bytes& bytes) {
    return CJwwFile(d.m_Db, d.m_Settings).LoadBytes(bytes);
}

// ---- Real files ----

struct RealFile {
    const char* name;
    std::uint32_t version;
    int points, lines, circles, arcs, polylines, ellipses, ellipseArcs, texts, parts, partDefs,
        bitmaps;
    // Layer numbers in ascending order with single spaces between them, since the comparison is
    // made on text and a different order or a trailing space would fail.
    const char* layers;
    double x1, y1, x2, y2; // extent of lines, polylines and points (empty when x1 > x2)
};

// Derived with tests/control/formats/jww_archive_dump.py from the files themselves.
const RealFile RealFiles[] = {
    {"jww_mansion_25d.jww", 600, 12, 2150, 0, 0, 0, 0, 0, 70, 0, 0, 0, "0 1 2 3 4 5 6 7 8 9 10",
     8067.7966101694947, 6089.8305084745771, 76258.703519072413, 51142.372881355928},
    {"jww_mansion_elev.jww", 600, 0, 612, 0, 0, 0, 0, 0, 1, 0, 0, 0, "0 1 2", 6000,
     4290.6779661016953, 34459.459459459467, 22502.542372881355},
    {"jww_mansion_plan.jww", 600, 10, 1394, 32, 171, 0, 8, 4, 56, 0, 0, 0, "0 1 2 3 4 5 6 7 8 9",
     8245.7627118644068, 8628.1095511445619, 30747.310184450202, 20293.55070382074},
    {"jww_office_plan.jww", 600, 19, 592, 8, 56, 0, 0, 0, 20, 0, 0, 0, "0 1 2 3 4 5 8",
     7059.9325530648684, 6644.6990452933815, 28097.42511406467, 19738.030152747469},
    {"jww_shadow.jww", 600, 50, 312, 1, 5, 39, 0, 0, 299, 0, 0, 0, "0 1 2 3 4 5 6 7 8 9",
     -31934.558677917234, 568.71165644171811, 90141.241836156798, 82348.355374539431},
    {"jww_site_plan.jww", 600, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, "0", 18271.178509870137,
     12710.169491525427, 67152.856224766467, 42309.046893632134},
    {"jww_skyfactor.jww", 600, 52, 6037, 33, 2, 0, 0, 0, 351, 0, 0, 0, "0 1 3 4 5 8 9 11 13 15",
     19313.665599426964, 19161.15913367935, 236432.39263803681, 151368.22085889571},
    {"jww_v700_2blocks.jww", 700, 0, 0, 0, 0, 0, 0, 0, 6, 2, 2, 0, "0", 1, 1, 0, 0},
    {"jww_v700_nested.jww", 700, 0, 1, 0, 0, 0, 0, 0, 6, 1, 1, 0, "0", 4551.0835913312694,
     5173.8390092879263, 5526.3157894736842, 9489.2414860681129},
    {"jww_v700_noblock.jww", 700, 0, 4, 2, 0, 0, 0, 0, 6, 0, 0, 0, "0", 4572.4860335195526,
     5342.5977653631289, 7792.8770949720674, 8562.9888268156428},
    {"jww_wall_shadow.jww", 600, 26, 78, 5, 0, 17, 0, 0, 93, 0, 0, 0,
     "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14", -98992.904798119474, 2578.5246992533189,
     117366.6268407771, 134983.2536815542},
    {"jww_wood_house_plan.jww", 600, 0, 751, 3, 14, 0, 0, 3, 9, 0, 0, 0, "0", 9849.9998792257993,
     4399.9998114744203, 19000.000029457122, 10899.999870388663},
};

// The real files may be absent on a machine. The tests of this fixture then report as skipped
// rather than failed, while the tests on made-up fixtures still run.
class JwwRealFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(JwwDataDir())) {
            GTEST_SKIP() << "JWW test data folder " << JwwDataDir() << " is absent";
        }
    }
    static Bytes Read(const char* name) {
        Bytes bytes;
        // The size limit is 64 MiB. A failed read is recorded but does not stop the test here,
        // because a fatal assertion cannot be used in a function that returns a value. The ASSERT
        // on the load that follows in the table tests is what ends the run.
        EXPECT_EQ(files::ReadWholeFile(JwwDataDir() / name, 64u << 20, bytes),
                  files::ReadStatus::Read)
            << name;
        return bytes;
    }
};

// Compares a loaded drawing with its table row in three ways: number of elements by type, set of
// layers in use, and extent. The extent grows from lines, points and polylines alone, as in the
// table, so circles, arcs, texts and parts count towards the layers but not towards the box.
void ExpectTableRow(const CDrawDatabase& db, const RealFile& f) {
    auto counts = Counts(db);
    EXPECT_EQ(counts[ElementType::Point], f.points) << f.name;
    EXPECT_EQ(counts[ElementType::Line], f.lines) << f.name;
    EXPECT_EQ(counts[ElementType::Circle], f.circles) << f.name;
    EXPECT_EQ(counts[ElementType::Arc], f.arcs) << f.name;
    EXPECT_EQ(counts[ElementType::Polyline], f.polylines) << f.name;
    EXPECT_EQ(counts[ElementType::Ellipse], f.ellipses) << f.name;
    EXPECT_EQ(counts[ElementType::EllipseArc], f.ellipseArcs) << f.name;
    EXPECT_EQ(counts[ElementType::Text], f.texts) << f.name;
    EXPECT_EQ(counts[ElementType::Part], f.parts) << f.name;
    EXPECT_EQ(counts[ElementType::PartDef], f.partDefs) << f.name;
    EXPECT_EQ(counts[ElementType::Bitmap], f.bitmaps) << f.name;

    std::set<int> layers;
    // The box starts inside out, so the first point sets all four sides. If nothing grows it, x1
    // stays above x2, which is how the row with 1, 1, 0, 0 for a file without such elements is
    // matched.
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    const auto grow = [&](double x, double y) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    };
    for (CDrawElement* e : Live(db)) {
        layers.insert(e->GetLayer());
        if (e->GetType() == ElementType::Line) {
            double a, b, c, d;
            static_cast<CLineElement*>(e)->GetData(a, b, c, d);
            grow(a, b);
            grow(c, d);
        } else if (e->GetType() == ElementType::Point) {
            double a, b;
            static_cast<CPointElement*>(e)->GetData(a, b);
            grow(a, b);
        } else if (e->GetType() == ElementType::Polyline) {
            auto* p = static_cast<CPolylineElement*>(e);
            // Both arrays must have room for the full point count before GetData fills them. The
            // second takes its size from the first, so the order of the two declarators matters.
            std::vector<double> xs(p->GetPointCount()), ys(xs.size());
            int n = 0;
            p->GetData(n, xs.data(), ys.data());
            for (int i = 0; i < n; ++i) {
                grow(xs[i], ys[i]);
            }
        }
    }
    std::ostringstream used;
    for (int l : layers) {
        // The stream position is still 0 before the first number, so no space leads the text. The
        // set hands out the numbers ascending and without repeats.
        used << (used.tellp() > 0 ? " " : "") << l;
    }
    EXPECT_EQ(used.str(), f.layers) << f.name;
    if (f.x1 > f.x2) {
        EXPECT_GT(x1, x2) << f.name;
    } else {
        // The tolerance follows the larger side of the drawing. For the site plan the sides are
        // about 48882 and 29599, which gives roughly 0.0049, so large coordinates are not held to
        // a fixed absolute error.
        const double tol = 1e-7 * std::max(std::fabs(f.x2 - f.x1), std::fabs(f.y2 - f.y1));
        EXPECT_NEAR(x1, f.x1, tol) << f.name;
        EXPECT_NEAR(y1, f.y1, tol) << f.name;
        EXPECT_NEAR(x2, f.x2, tol) << f.name;
        EXPECT_NEAR(y2, f.y2, tol) << f.name;
    }
}

TEST_F(JwwRealFileTest, EveryFileLoadsAsItsArchiveSays) {
    for (const RealFile& f : RealFiles) {
        Drawing d;
        // A fresh drawing for each file keeps the counts apart. The assertion ends the whole test
        // at the first file that does not load, so later rows are then not checked.
        ASSERT_EQ(LoadInto(d, Read(f.name)), 1) << f.name;
        ExpectTableRow(d.m_Db, f);
    }
}

// The second drawing has settings of its own and gets nothing from the first but the saved bytes,
// so a count that survives must have travelled through the file.
TEST_F(JwwRealFileTest, SavedAndLoadedAgainKeepTheirCounts) {
    for (const RealFile& f : RealFiles) {
        Drawing first;
        ASSERT_EQ(LoadInto(first, Read(f.name)), 1) << f.name;
        ByteWriter out;
        ASSERT_TRUE(CJwwFile(first.m_Db, first.m_Settings).SaveBytes(out)) << f.name;
        Drawing second;
        ASSERT_EQ(LoadInto(second, out.Bytes()), 1) << f.name;
        auto before = Counts(first.m_Db);
        auto after = Counts(second.m_Db);
        // Polylines travel as their segments; everything else keeps its count.
        int segments = 0;
        for (auto* p : OfType<CPolylineElement>(first.m_Db, ElementType::Polyline)) {
            // A polyline of n points is written as n - 1 line records. They are not joined again
            // on reading, so the second drawing has that many more lines and the polyline count is
            // not compared.
            segments += p->GetPointCount() - 1;
        }
        EXPECT_EQ(after[ElementType::Line], before[ElementType::Line] + segments) << f.name;
        for (std::uint8_t type : {ElementType::Point, ElementType::Circle, ElementType::Arc,
                                  ElementType::Ellipse, ElementType::EllipseArc, ElementType::Text,
                                  ElementType::Part, ElementType::PartDef}) {
            EXPECT_EQ(after[type], before[type]) << f.name << " type " << int(type);
        }
    }
}

TEST_F(JwwRealFileTest, HeaderQueriesAnswerFromTheRealHeaders) {
    const Bytes bytes = Read("jww_site_plan.jww");
    std::vector<std::string> names;
    // The count is 16 groups of 16 layers. With true the list covers hidden layers too, so a
    // name's index equals 16 times its group plus its layer; with false hidden layers drop out and
    // the later indexes shift.
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(bytes, true, names), 256);
    EXPECT_EQ(names[0], "\x95\x7e\x92\x6e"); // 敷地
    std::array<std::uint32_t, 10> colors{};
    std::array<std::int16_t, 10> widths{};
    EXPECT_TRUE(CJwwFile::ReadPenAttributesBytes(bytes, colors, widths));
    // Version 700 names are wide strings; they come back in CP932 all the same.
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(Read("jww_v700_noblock.jww"), true, names), 256);
}

// ---- Reading rules ----

TEST(JwwRead, LinesOfOneGroupBecomeOnePolylineUntilSomethingElseComes) {
    FileFixture f;
    // The first three lines share group 5 and give four points: two from the first line and one
    // from each line after it. The gap before the third therefore leaves no extra vertex, and the
    // polyline simply runs across it.
    f.elements.push_back(Sen(0, 0, 1, 0, 5));
    f.elements.push_back(Sen(1, 0, 1, 1, 5));
    f.elements.push_back(Sen(5, 5, 6, 6, 5)); // not touching: still the same polyline
    f.elements.push_back(Sen(0, 0, 0, 9, 0));
    f.elements.push_back(Sen(2, 2, 3, 3, 7));
    f.elements.push_back(Sen(0, 0, 2, 0, 5));
    // The circle has no part in the group, yet it closes the open polyline. The line before it
    // ends as a polyline of two points, and the two lines after it start a new one although their
    // group is again 5.
    f.elements.push_back(Enko(1, 0, 0, 0, 1.0, 1));
    f.elements.push_back(Sen(2, 0, 2, 2, 5));
    f.elements.push_back(Sen(2, 2, 0, 2, 5));
    Drawing d;
    ASSERT_EQ(LoadInto(d, f.Build()), 1);
    const auto polylines = OfType<CPolylineElement>(d.m_Db, ElementType::Polyline);
    std::vector<int> points;
    for (auto* p : polylines) {
        points.push_back(p->GetPointCount());
    }
    // 5,5,5 -> 4 points; the line; 7 -> 2 points; 5 -> 2 points, the circle splits it; 5,5 -> 3.
    EXPECT_EQ(points, (std::vector<int>{4, 2, 2, 3}));
    EXPECT_EQ(OfType<CLineElement>(d.m_Db, ElementType::Line).size(), 1u);
}

TEST(JwwRead, AttributesGoThroughTheImportTables) {
    struct Case {
        std::uint16_t penColor, penStyle, layer, group;
        int colorEntry, typeEntry, layerEntry;
    };
    // Colour and style numbers count from 1 in the file and are held inside their tables: colour 4
    // uses entry 3, while 9 and 12 both use the last entry, 7. Style 25 ends at 18 in the same
    // way. The layer entry is 16 times the group plus the layer, so layer 3 of group 2 gives 35,
    // and group 20 would give 323 and is held at 255.
    const Case cases[] = {{0, 0, 0, 0, 0, 0, 0},
                          {1, 1, 3, 2, 0, 0, 35},
                          {12, 25, 15, 15, 7, 18, 255},
                          {9, 20, 3, 20, 7, 18, 255},
                          {4, 5, 1, 0, 3, 4, 1}};
    for (const Case& c : cases) {
        FileFixture f;
        auto line = Sen(0, 0, 1, 1);
        line->m_PenColor = c.penColor;
        line->m_PenStyle = static_cast<std::uint8_t>(c.penStyle);
        line->m_Layer = c.layer;
        line->m_LayerGroup = c.group;
        f.elements.push_back(std::move(line));
        Drawing d;
        // The tables are filled with values that show which entry was used. Colours start at 20
        // and layers run backwards, so entry 35 gives layer 220. A reader that passed the file's
        // numbers straight through would be caught.
        for (int i = 0; i < 8; ++i) {
            d.m_Settings.m_JwcImportColor[i] = static_cast<std::int16_t>(20 + i);
        }
        for (int i = 0; i < 19; ++i) {
            d.m_Settings.m_JwcImportLineType[i] = static_cast<std::int16_t>(i);
        }
        for (int i = 0; i < 256; ++i) {
            d.m_Settings.m_JwcImportLayer[i] = static_cast<std::int16_t>(255 - i);
        }
        // Loading sets the drawing's attributes for each element it adds, so a distinct value is
        // placed here to see that it is put back afterwards.
        d.m_Settings.m_LineColor = 3;
        ASSERT_EQ(LoadInto(d, f.Build()), 1);
        const auto lines = OfType<CLineElement>(d.m_Db, ElementType::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->GetColor(), 20 + c.colorEntry) << c.penColor;
        EXPECT_EQ(lines[0]->GetLineType(), c.typeEntry) << c.penStyle;
        EXPECT_EQ(lines[0]->GetLayer(), 255 - c.layerEntry) << c.layer << "/" << c.group;
        EXPECT_EQ(d.m_Settings.m_LineColor, 3); // the caller's attributes come back
    }
}

TEST(JwwRead, CurvesByFlatnessFullFlagAndAngles) {
    const double deg = Pi / 180;
    struct Case {
        double start, arc, tilt, flat;
        std::uint32_t full;
        std::uint8_t type;
        double a1, a2; // arc ends in degrees
    };
    // The element's arc runs from its first angle up to its second. A sweep of 30 from 350 degrees
    // wraps to 20, and a sweep of -30 swaps the ends to 320 and 350. The tilt is added to both
    // ends: 10 to 30 turned by 90 becomes 100 to 120. Flatness must be exactly 1 for a circle or
    // arc; 0.9999999 already makes an ellipse.
    const Case cases[] = {
        {350 * deg, 30 * deg, 0, 1.0, 0, ElementType::Arc, 350, 20},
        {350 * deg, -30 * deg, 0, 1.0, 0, ElementType::Arc, 320, 350},
        {10 * deg, 20 * deg, 90 * deg, 1.0, 0, ElementType::Arc, 100, 120},
        {0, 360, 0, 1.0, 1, ElementType::Circle, 0, 0},
        {0, 360, 0, 0.9999999, 1, ElementType::Ellipse, 0, 0},
        {0, 90 * deg, 0, 0.9999999, 0, ElementType::EllipseArc, 0, 90},
    };
    for (const Case& c : cases) {
        FileFixture f;
        f.elements.push_back(Enko(10, c.start, c.arc, c.tilt, c.flat, c.full));
        Drawing d;
        ASSERT_EQ(LoadInto(d, f.Build()), 1);
        const auto live = Live(d.m_Db);
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0]->GetType(), c.type) << c.start;
        // The end angles are compared for circular arcs alone. Those of an elliptic arc need a
        // conversion and have their own test below.
        if (c.type == ElementType::Arc) {
            double cx, cy, r, a1, a2;
            static_cast<CArcElement*>(live[0])->GetData(cx, cy, r, a1, a2);
            EXPECT_NEAR(a1 / deg, c.a1, 1e-9);
            EXPECT_NEAR(a2 / deg, c.a2, 1e-9);
        }
    }
}

TEST(JwwRead, EllipticArcAnglesAreParametricInTheTiltedFrame) {
    // Jw_cad's angles of an elliptic arc are parameters t of (r cos t, r f sin t) in the frame
    // turned by the tilt; the element takes the directions of its ends.
    const double t1 = 0.7, t2 = 2.9, tilt = 0.5, f = 0.4, r = 10;
    FileFixture fx;
    fx.elements.push_back(Enko(r, t1, t2 - t1, tilt, f, 0));
    Drawing d;
    ASSERT_EQ(LoadInto(d, fx.Build()), 1);
    const auto arcs = OfType<CEllipseArcElement>(d.m_Db, ElementType::EllipseArc);
    ASSERT_EQ(arcs.size(), 1u);
    double cx, cy, r1, r2, rot, a1, a2;
    arcs[0]->GetData(cx, cy, r1, r2, rot, a1, a2);
    EXPECT_DOUBLE_EQ(r2, r * f);
    EXPECT_DOUBLE_EQ(rot, tilt);
    // Each end is rebuilt from its parameter: the point on the untilted ellipse, then turned by
    // the tilt, then its direction. For t = 0.7 the flattened point lies at about 0.325 radians,
    // and the tilt brings it to about 0.825. Adding the tilt to the parameter would give 1.2
    // instead.
    for (auto [t, a] : {std::pair{t1, a1}, std::pair{t2, a2}}) {
        const double x = r * std::cos(t), y = r * f * std::sin(t);
        const double px = x * std::cos(tilt) - y * std::sin(tilt);
        const double py = x * std::sin(tilt) + y * std::cos(tilt);
        // The remainder folds the difference into half a turn either way, so an angle that differs
        // from the expected one by a whole turn counts as equal.
        EXPECT_NEAR(std::remainder(std::atan2(py, px) - a, 2 * Pi), 0.0, 1e-12);
    }
}

TEST(JwwRead, CoordinatesAreScaledAboutThePaperCentre) {
    FileFixture f;
    f.header.m_PaperCode = 3; // 420 x 297
    f.header.m_Groups[0].m_Scale = 100.0;
    f.header.m_Groups[1].m_Scale = 7.0; // other groups' scales are not used
    auto line = Sen(-210, -148.5, 0, 0);
    // The line sits in the group whose scale is 7, yet its end comes out at (0 + 210) * 100 =
    // 21000 and (0 + 148.5) * 100 = 14850. The paper centre is added before scaling, and group 0's
    // scale serves for the whole file.
    line->m_LayerGroup = 1;
    f.elements.push_back(std::move(line));
    auto text = Moji("A", 10, 20);
    text->m_AngleDegrees = 90;
    f.elements.push_back(std::move(text));
    Drawing d;
    ASSERT_EQ(LoadInto(d, f.Build()), 1);
    const auto lines = OfType<CLineElement>(d.m_Db, ElementType::Line);
    ASSERT_EQ(lines.size(), 1u);
    double x1, y1, x2, y2;
    lines[0]->GetData(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, 0.0);
    EXPECT_DOUBLE_EQ(y1, 0.0);
    EXPECT_DOUBLE_EQ(x2, 21000.0);
    EXPECT_DOUBLE_EQ(y2, 14850.0);
    const auto texts = OfType<CTextElement>(d.m_Db, ElementType::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The text height is a paper size and is scaled like a coordinate, 3 * 100. The angle is
    // stored in degrees and becomes radians. Both are held as floats, hence the float comparison.
    EXPECT_FLOAT_EQ(texts[0]->GetStyle().m_Height, 300.0f);
    EXPECT_FLOAT_EQ(texts[0]->GetStyle().m_Angle, static_cast<float>(Pi / 2));
}

TEST(JwwRead, LongFontNamesAreCutBetweenCharacters) {
    // 31 double-byte characters and one more: byte 63 would split the last one.
    std::string font;
    for (int i = 0; i < 32; ++i) {
        font += "\x82\xa0";
    }
    FileFixture f;
    auto text = Moji("x");
    // The name is 65 bytes long, one single byte followed by 32 pairs. What survives is 1 + 62 =
    // 63 bytes, ending after the 31st pair. One byte more would keep half a character.
    text->m_FontName = "A" + font;
    f.elements.push_back(std::move(text));
    Drawing d;
    ASSERT_EQ(LoadInto(d, f.Build()), 1);
    const auto texts = OfType<CTextElement>(d.m_Db, ElementType::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetStyle().m_FontName, "A" + font.substr(0, 62));
}

TEST(JwwRead, DimensionsGiveTheirPartsByVersion) {
    for (std::uint32_t version : {419u, 420u}) {
        FileFixture f(version);
        auto dim = std::make_unique<CDataSunpou>();
        // The helpers return owned records, and a dimension holds its parts by value. Each part is
        // therefore copied out of a temporary that is gone at the end of the statement.
        dim->m_Line = *Sen(0, 0, 10, 0);
        dim->m_Text = *Moji("10");
        dim->m_Lines[0] = *Sen(0, 0, 0, 5);
        dim->m_Lines[1] = *Sen(10, 0, 10, 5);
        dim->m_Points[0].m_X = 1; // stored first: declared point 3
        dim->m_Points[2].m_X = 3;
        f.elements.push_back(std::move(dim));
        Drawing d;
        ASSERT_EQ(LoadInto(d, f.Build()), 1);
        auto counts = Counts(d.m_Db);
        // From version 420 a dimension yields its own line plus the two further lines, its text
        // and two points. At 419 the extra lines and the points are not part of the record, which
        // leaves one line and one text.
        EXPECT_EQ(counts[ElementType::Line], version == 420 ? 3 : 1);
        EXPECT_EQ(counts[ElementType::Text], 1);
        EXPECT_EQ(counts[ElementType::Point], version == 420 ? 2 : 0);
    }
}

TEST(JwwRead, BlocksBecomePartDefinitionsAndReferencesFindThemByNumber) {
    FileFixture f(700);
    auto block = std::make_unique<CDataList>();
    block->m_Number = 42;
    block->m_Name = "door";
    block->m_Members.push_back(Sen(0, 0, 1, 0));
    block->m_Members.push_back(std::make_unique<CDataSolid>()); // dropped
    block->m_Members.push_back(std::make_unique<CDataBlock>()); // dropped: no nesting
    f.blocks.push_back(std::move(block));
    // Two references differ in nothing but the number. The one to 43 finds no block and is passed
    // over without failing the load, so a single part remains.
    for (std::uint32_t number : {42u, 43u}) {
        auto ref = std::make_unique<CDataBlock>();
        ref->m_Number = number;
        ref->m_X = 5;
        ref->m_ScaleY = -2; // a mirrored reference
        f.elements.push_back(std::move(ref));
    }
    Drawing d;
    ASSERT_EQ(LoadInto(d, f.Build()), 1);
    const auto defs = OfType<CPartDefElement>(d.m_Db, ElementType::PartDef);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0]->GetChildCount(), 1);
    const auto parts = OfType<CPartElement>(d.m_Db, ElementType::Part);
    ASSERT_EQ(parts.size(), 1u); // number 43 names no block
    EXPECT_EQ(parts[0]->GetPartDef(), defs[0]);
    CPartDefElement* def;
    std::string name;
    double x, y;
    ElementTransform t;
    parts[0]->GetData(def, name, x, y, t);
    GeomPoint p{};
    GeomTransformPoint(GeomPoint{1, 1}, t, &p);
    // The point (1, 1) is first scaled by 1 and -2 and then moved by 5 in x, giving (6, -2). The
    // negative scale must survive as a mirror and not be reduced to its size.
    EXPECT_NEAR(p.x, 6, 1e-12);
    EXPECT_NEAR(p.y, -2, 1e-12);
}

// With VT_FUZZ_SEEDS naming a folder, a hostile fixture is also written there, behind the
// fuzz target's first byte when it takes one, as a seed for the fuzz runs.
void KeepAsSeed(const std::string& name, const std::string& prefix, std::string_view bytes) {
    if (const char* folder = std::getenv("VT_FUZZ_SEEDS")) {
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the seed is complete on disk
        // when the function returns. Binary mode keeps line-end translation from changing the
        // bytes.
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << prefix << bytes;
    }
}

// A block placed so often that a redraw would not end refuses the file whole, as the other
// readers refuse it; the same block placed a few times loads.
TEST(JwwRead, BlocksPlacedPastWhatARedrawTakesRefuseTheFile) {
    struct Case {
        const char* name;
        int lines;
        int placements;
        int result;
    };
    // What counts is the product of block size and placements. The first case would draw 20000 *
    // 10000 = 200 million lines from a file with just 30000 records, the second 10000 lines. A
    // limit on records alone would not tell the dangerous file from a large ordinary one.
    const Case cases[] = {
        {"20,000 lines placed 10,000 times", 20000, 10000, 0},
        {"100 lines placed 100 times", 100, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFixture f(700);
        auto block = std::make_unique<CDataList>();
        block->m_Number = 7;
        block->m_Name = "many";
        for (int i = 0; i < c.lines; ++i) {
            block->m_Members.push_back(Sen(0, i, 10, i));
        }
        f.blocks.push_back(std::move(block));
        for (int i = 0; i < c.placements; ++i) {
            auto ref = std::make_unique<CDataBlock>();
            ref->m_Number = 7;
            ref->m_X = 20.0 * i;
            f.elements.push_back(std::move(ref));
        }
        const Bytes bytes = f.Build();
        if (c.result == 0) {
            KeepAsSeed("jww-20000x10000", "\xff",
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        Drawing d;
        EXPECT_EQ(LoadInto(d, bytes), c.result);
        // The lines stay inside the definition and are not counted as elements of the drawing, so
        // the good case has its 100 placements plus one definition. A refusal must leave nothing
        // behind, not even the definition.
        EXPECT_EQ(d.m_Db.GetLiveCount(), c.result == 0 ? 0 : c.placements + 1);
    }
}

// A smallest useful bitmap: 54 bytes of headers followed by one row. Two pixels of three bytes
// make 6, and rows are padded to a multiple of four, hence 8 bytes of pixels and 62 in all. If the
// size changes, the file size, image size and row data must change together.
Bytes TwoByOneBmp() {
    ByteWriter b;
    b.WriteBytes("BM", 2);
    b.WriteU32(62);
    b.WriteU32(0);
    b.WriteU32(54);
    b.WriteU32(40);
    b.WriteI32(2);
    b.WriteI32(1);
    b.WriteU16(1);
    b.WriteU16(24);
    b.WriteU32(0);
    b.WriteU32(8);
    b.WriteZeros(16);
    // The length is passed explicitly because the row contains zero bytes, where a length taken
    // from the string would stop.
    b.WriteBytes("\xff\x00\x00\x00\xff\x00\x00\x00", 8);
    return b.Bytes();
}

Bytes Gzip(const Bytes& data) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The whole stream is compressed by a single call, so the output must fit at once. The extra
    // 128 bytes cover the gzip wrapper and the case where such small data grows instead of
    // shrinking.
    Bytes out(data.size() + 128);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(JwwRead, EmbeddedImagesArePlacedWhereTheirTextsStand) {
    struct Case {
        const char* what;
        std::uint32_t version;
        const char* text;
        bool cutImage;
        int bitmaps;
    };
    // The first case differs from the stored name pic.bmp.gz in letter case and in the ending, and
    // its prefix is written in lower case, so these must not matter for the match. The remaining
    // cases each break one condition and must leave no bitmap, while the file itself still loads.
    const Case cases[] = {
        {"gzipped image", 700, "^@BM%temp%PIC.bmp,100,50", false, 1},
        {"version without images", 600, "^@BM%Temp%pic.bmp,100,50", false, 0},
        {"other prefix", 700, "^@BMpic.bmp,100,50", false, 0},
        {"empty width", 700, "^@BM%Temp%pic.bmp,,50", false, 0},
        {"image data cut short", 700, "^@BM%Temp%pic.bmp,100,50", true, 0},
    };
    for (const Case& c : cases) {
        FileFixture f(c.version);
        f.header.m_Groups[0].m_Scale = 2.0;
        f.elements.push_back(Moji(c.text, 1, 1));
        // The image is added for every version, but Build writes the section just for versions
        // that carry one. In the version 600 case the text therefore refers to an image that is
        // not in the file.
        f.images.push_back({"pic.bmp.gz", Gzip(TwoByOneBmp())});
        Bytes bytes = f.Build();
        if (c.cutImage) {
            // The cut falls in the last image's data, after the section's count and sizes. Such
            // damage costs the image and not the drawing, unlike a cut in the count itself, which
            // fails the load.
            bytes.resize(bytes.size() - 3);
        }
        Drawing d;
        ASSERT_EQ(LoadInto(d, bytes), 1) << c.what;
        const auto bitmaps = OfType<CBitmapElement>(d.m_Db, ElementType::Bitmap);
        ASSERT_EQ(static_cast<int>(bitmaps.size()), c.bitmaps) << c.what;
        // A text that asks for an image is used up whether or not the image can be placed, so the
        // command string does not appear as text in the drawing.
        EXPECT_TRUE(OfType<CTextElement>(d.m_Db, ElementType::Text).empty()) << c.what;
        if (c.bitmaps == 1) {
            GeomPoint p1, p2, p3;
            bitmaps[0]->GetData(p1, p2, p3);
            EXPECT_NEAR(p1.x, 2, 1e-9);
            // The figures in the text are width and height on paper. At scale 2 they become 200
            // and 100, and the text's start at 1 becomes 2.
            EXPECT_NEAR(GeomDistance2P(p1, p2), 200, 1e-9);
            EXPECT_NEAR(GeomDistance2P(p2, p3), 100, 1e-9);
        }
    }
}

TEST(JwwRead, OnlyVersion700CarriesTheImageSection) {
    for (std::uint32_t version : {699u, 700u}) {
        FileFixture f(version);
        f.elements.push_back(Sen(0, 0, 1, 1));
        const Bytes bytes = f.Build();
        Drawing d;
        EXPECT_EQ(LoadInto(d, bytes), 1) << version;
        // Without the image count a version-700 file is cut short; 699 ends after its blocks.
        Drawing cut;
        // For 699 the bytes are passed whole and must load. For 700 one byte is taken off, which
        // falls inside the four-byte image count and must give 0.
        EXPECT_EQ(LoadInto(cut, Bytes(bytes.begin(), bytes.end() - (version == 700 ? 1 : 0))),
                  1 - static_cast<int>(version == 700))
            << version;
    }
}

TEST(JwwRead, ImageSizesBeyondTheFileAreNotAllocated) {
    FileFixture f(700);
    f.elements.push_back(Moji("^@BM%Temp%a.bmp,1,1"));
    Bytes bytes = f.Build();
    // One image whose size claims 4 GB.
    bytes.resize(bytes.size() - 4);
    ByteWriter tail;
    tail.WriteU32(1);
    // The first byte is the length of the name. The literal is split because the letter a is a
    // hexadecimal digit and would otherwise be read as part of the escape.
    tail.WriteBytes("\x05"
                    "a.bmp",
                    6);
    tail.WriteU32(0xFFFFFFF0u);
    bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
    Drawing d;
    // The claimed size is far past the end of the bytes, so the image is dropped and the load
    // still succeeds. The text that named it is used up as well, which leaves the drawing empty.
    EXPECT_EQ(LoadInto(d, bytes), 1);
    EXPECT_TRUE(Live(d.m_Db).empty());
}

TEST(JwwRead, BrokenFilesAddNothingAndReportFailure) {
    FileFixture f(700);
    f.elements.push_back(Sen(0, 0, 1, 1));
    auto block = std::make_unique<CDataList>();
    block->m_Members.push_back(Moji("x"));
    f.blocks.push_back(std::move(block));
    const Bytes whole = f.Build();
    {
        Drawing d;
        ASSERT_EQ(LoadInto(d, whole), 1);
    }
    // Every shorter prefix fails: a version-700 file must carry at least its image count.
    for (std::size_t n = 0; n < whole.size(); n += (n < 12 || n + 400 > whole.size()) ? 1 : 97) {
        Drawing d;
        EXPECT_EQ(LoadInto(d, Bytes(whole.begin(), whole.begin() + n)), 0) << n;
        // GetCount includes deleted slots. Zero therefore means that a refused file added no
        // element at all, not that elements were added and then removed.
        EXPECT_EQ(d.m_Db.GetCount(), 0) << n;
    }
}

TEST(JwwRead, ProgressRisesByWholePercentsAndACancelKeepsWhatCameBefore) {
    FileFixture f;
    for (int i = 0; i < 250; ++i) {
        f.elements.push_back(Sen(i, 0, i, 1));
    }
    const Bytes bytes = f.Build();
    Drawing d;
    ProgressControl host;
    d.m_Db.SetControl(&host);
    ASSERT_EQ(LoadInto(d, bytes), 1);
    // There are 250 records but 100 reports, from 1 to 100. The host is called when the whole
    // percent changes and not for each record.
    ASSERT_EQ(host.m_Percents.size(), 100u);
    EXPECT_EQ(host.m_Percents.front(), 1);
    EXPECT_EQ(host.m_Percents.back(), 100);

    Drawing cancelled;
    ProgressControl stop;
    stop.m_CancelAt = 10;
    cancelled.m_Db.SetControl(&stop);
    // A cancelled load still returns 1, because the elements read so far stay in the drawing. The
    // result alone cannot tell a caller that the user stopped it.
    ASSERT_EQ(LoadInto(cancelled, bytes), 1);
    EXPECT_EQ(Live(cancelled.m_Db).size(), 24u); // records 1 to 24 (24 / 250 rounds to 10 %)

    FileFixture empty;
    Drawing none;
    ProgressControl quiet;
    none.m_Db.SetControl(&quiet);
    ASSERT_EQ(LoadInto(none, empty.Build()), 1);
    // With no records there is no percentage to work out, so the host hears nothing and the load
    // succeeds.
    EXPECT_TRUE(quiet.m_Percents.empty());
}

// ---- Writing ----

class JwwWriteTest : public ::testing::Test {
protected:
    // The scale is paper size over drawing size. An area of 40000 by 28000 at 0.01 covers 400 by
    // 280 on paper, which selects the 420 by 297 sheet. Tests that need other figures overwrite
    // both values.
    JwwWriteTest() {
        m_d.m_Settings.m_Scale = 0.01; // 1:100
        m_d.m_Settings.m_DrawArea = {0, 0, 40000, 28000};
    }
    // The records of the drawing as written.
    struct Written {
        JwwHeader header;
        RecordList elements;
        RecordList blocks;
    };
    // Reads the saved bytes back with the archive classes rather than through CJwwFile, so the
    // tests see the records themselves and not what the importer makes of them. The reads must
    // follow the order of the file. Reaching the end proves that nothing follows the two lists.
    // The raw bytes are kept in m_bytes for tests that load them again.
    Written Save() {
        ByteWriter out;
        EXPECT_TRUE(CJwwFile(m_d.m_Db, m_d.m_Settings).SaveBytes(out));
        Written w;
        LoadArchive ar(out.Bytes());
        EXPECT_TRUE(LoadSignature(ar, w.header) && LoadHeader(ar, w.header));
        EXPECT_TRUE(ar.ReadList(w.elements) && ar.ReadList(w.blocks));
        EXPECT_TRUE(ar.Reader().AtEnd());
        m_bytes = out.Bytes();
        return w;
    }
    // The database takes ownership. Colour, line type and layer come from the settings in force at
    // this moment, so a test sets them before the call and may change them between two elements.
    void Add(std::unique_ptr<CDrawElement> e) { m_d.m_Db.AddElement(std::move(e)); }

    Drawing m_d;
    Bytes m_bytes;
};

TEST_F(JwwWriteTest, PaperIsTheNearestSheetAndItsCentreTheOrigin) {
    struct Case {
        double w, h;
        int index;
    };
    // Sheets are not turned upright: 400 by 280 gives sheet 3, but 280 by 400 needs the next
    // larger one. An empty area and one far larger than A0 both give 0.
    const Case cases[] = {{400, 280, 3}, {0, 0, 0},     {1170, 841, 0}, {1189, 841, 0},
                          {841, 594, 1}, {280, 400, 2}, {297, 210, 4},  {5000, 5000, 0}};
    for (const Case& c : cases) {
        m_d.m_Settings.m_Scale = 1.0;
        // The area is moved away from zero to show that its size alone decides the sheet.
        m_d.m_Settings.m_DrawArea = {10, 10, 10 + c.w, 10 + c.h};
        int w = 0, h = 0;
        EXPECT_EQ(CJwwFile(m_d.m_Db, m_d.m_Settings).ChoosePaper(w, h), c.index) << c.w;
    }
    m_d.m_Settings.m_Scale = 0.01;
    m_d.m_Settings.m_DrawArea = {0, 0, 40000, 28000};
    Add(std::make_unique<CPointElement>(0, 0));
    const Written w = Save();
    EXPECT_EQ(w.header.m_PaperCode, 3u);
    const auto& point = static_cast<const CDataTen&>(*w.elements.at(0));
    // The drawing's origin goes to the lower left corner of the sheet, so zero is written as minus
    // half of 420 and of 297. The 400 by 280 area is not centred on the sheet.
    EXPECT_DOUBLE_EQ(point.m_X, -210);
    EXPECT_DOUBLE_EQ(point.m_Y, -148.5);
    for (const auto& g : w.header.m_Groups) {
        // The scale is the inverse of the drawing's 0.01. It is written to all the groups, so an
        // element reads the same whichever layer group it lies in.
        EXPECT_DOUBLE_EQ(g.m_Scale, 100.0);
    }
}

TEST_F(JwwWriteTest, A0ReadBackLandsWhereItWasWritten) {
    m_d.m_Settings.m_Scale = 1.0;
    m_d.m_Settings.m_DrawArea = {0, 0, 1189, 841};
    Add(std::make_unique<CPointElement>(100, 200));
    // The point is written relative to the sheet's centre, 100 - 594.5 = -494.5 and 200 - 420.5 =
    // -220.5. Reading adds the same halves back. Both directions must therefore agree on the size
    // of sheet 0, or the drawing would shift on each round trip.
    const Written w = Save();
    EXPECT_EQ(w.header.m_PaperCode, 0u);
    Drawing back;
    ASSERT_EQ(LoadInto(back, m_bytes), 1);
    const auto points = OfType<CPointElement>(back.m_Db, ElementType::Point);
    ASSERT_EQ(points.size(), 1u);
    double x, y;
    points[0]->GetData(x, y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 200, 1e-9);
}

TEST_F(JwwWriteTest, CommonPartsComeFromTheElement) {
    struct Case {
        int color, lineType, layer;
        bool hidden;
        std::uint16_t penColor, layerIn, group;
        std::uint8_t penStyle;
    };
    // Layer 37 splits into group 2 and layer 5, since 2 * 16 + 5 = 37, and 255 gives 15 and 15.
    // Pen colour and style come from the export tables of untouched settings. In the hidden case
    // the expected numbers are not compared.
    const Case cases[] = {{1, 1, 37, false, 5, 5, 2, 3},
                          {40 & 0x7F, 0, 0, false, 2, 0, 0, 1},
                          {1, 32, 255, false, 5, 15, 15, 1},
                          {1, 2, 16, true, 2, 0, 1, 2}};
    for (const Case& c : cases) {
        Drawing d;
        d.m_Settings.m_LineColor = static_cast<std::int16_t>(c.color);
        d.m_Settings.m_LineType = static_cast<std::int16_t>(c.lineType);
        d.m_Settings.m_CurrentLayer = static_cast<std::int16_t>(c.layer);
        auto line = std::make_unique<CLineElement>(0, 0, 1, 1);
        if (c.hidden) {
            // Being hidden is a bit in the colour byte, so it is added to the element's own colour
            // instead of replacing it.
            line->SetColor(static_cast<std::uint8_t>(line->GetColor() | ElementHiddenBit));
        }
        d.m_Db.AddElement(std::move(line));
        ByteWriter out;
        ASSERT_TRUE(CJwwFile(d.m_Db, d.m_Settings).SaveBytes(out));
        LoadArchive ar(out.Bytes());
        JwwHeader h;
        RecordList elements;
        ASSERT_TRUE(LoadSignature(ar, h) && LoadHeader(ar, h) && ar.ReadList(elements));
        if (c.hidden) {
            // A hidden element is not handed out: with a pen colour it would come back visible.
            EXPECT_TRUE(elements.empty());
            continue;
        }
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0]->m_PenColor, c.penColor) << c.color;
        EXPECT_EQ(elements[0]->m_PenStyle, c.penStyle) << c.lineType;
        EXPECT_EQ(elements[0]->m_Layer, c.layerIn) << c.layer;
        EXPECT_EQ(elements[0]->m_LayerGroup, c.group) << c.layer;
    }
}

TEST_F(JwwWriteTest, ShapesBecomeTheirRecords) {
    m_d.m_Settings.m_Scale = 1.0;
    m_d.m_Settings.m_DrawArea = {-148.5, -105, 148.5, 105}; // A4: no offset beyond the centre
    const double deg = Pi / 180;
    const double x[] = {0, 1, 1, 0, 0}, y[] = {0, 0, 1, 1, 0};
    Add(std::make_unique<CPolylineElement>(5, x, y));
    Add(std::make_unique<CCircleElement>(0, 0, 5));
    Add(std::make_unique<CArcElement>(0, 0, 5, 350 * deg, 10 * deg));
    Add(std::make_unique<CEllipseElement>(0, 0, 10, 4, 0.3));
    const Written w = Save();
    ASSERT_EQ(w.elements.size(), 7u);
    for (int i = 0; i < 4; ++i) {
        // Five points make four line records. They come first because records follow the order in
        // which the elements were added, and the indexes below rely on it.
        EXPECT_EQ(w.elements[i]->Class(), RecordClass::Sen);
    }
    const auto& circle = static_cast<const CDataEnko&>(*w.elements[4]);
    // A full circle carries 360 exactly although the sweep of an open arc is in radians. The full
    // flag tells the two apart.
    EXPECT_EQ(circle.m_ArcAngle, 360.0);
    EXPECT_EQ(circle.m_Full, 1u);
    const auto& arc = static_cast<const CDataEnko&>(*w.elements[5]);
    EXPECT_NEAR(arc.m_StartAngle / deg, 350, 1e-9);
    // The record holds start and sweep, not start and end. From 350 to 10 degrees the difference
    // is -340, and a full turn added makes it 20.
    EXPECT_NEAR(arc.m_ArcAngle / deg, 20, 1e-9);
    const auto& ellipse = static_cast<const CDataEnko&>(*w.elements[6]);
    // Flatness is the second radius over the first, 4 / 10. The tilt is the ellipse's own
    // rotation, unchanged.
    EXPECT_DOUBLE_EQ(ellipse.m_Flatness, 0.4);
    EXPECT_DOUBLE_EQ(ellipse.m_Tilt, 0.3);
}

TEST_F(JwwWriteTest, TextStartsAtItsLowerLeftAndEndsAlongItsAngle) {
    m_d.m_Settings.m_Scale = 1.0;
    m_d.m_Settings.m_DrawArea = {-148.5, -105, 148.5, 105};
    TextStyle style;
    // With this position the element's point is the middle of the text, so half the length and
    // half the height must be taken off to reach the lower left corner.
    style.m_Position = 4;
    style.m_Pitch = 1;
    style.m_Width = 4;
    style.m_Height = 2;
    const std::string text = "\x82\xa0"
                             "A"; // 3 bytes, 2 characters: L = 1 + 6 = 7
    for (double angle : {0.0, Pi / 2, Pi, 3 * Pi / 2, 2.0, 4.0}) {
        Drawing d;
        d.m_Settings.m_Scale = 1.0;
        d.m_Settings.m_DrawArea = {-148.5, -105, 148.5, 105};
        style.m_Angle = static_cast<float>(angle);
        d.m_Db.AddElement(std::make_unique<CTextElement>(10, 20, &style, text));
        ByteWriter out;
        ASSERT_TRUE(CJwwFile(d.m_Db, d.m_Settings).SaveBytes(out));
        LoadArchive ar(out.Bytes());
        JwwHeader h;
        RecordList elements;
        ASSERT_TRUE(LoadSignature(ar, h) && LoadHeader(ar, h) && ar.ReadList(elements));
        const auto& m = static_cast<const CDataMoji&>(*elements.at(0));
        // The style keeps its angle as a float. The expected values are worked out from that
        // rounded angle, as the double from the list would miss the 1e-9 tolerance for angles such
        // as pi / 2.
        const double a = style.m_Angle;
        // A4 (297 x 210) is the paper: its centre is the origin.
        EXPECT_NEAR(m.m_StartX, 10 - 148.5 - 3.5 * std::cos(a) + 1 * std::sin(a), 1e-9) << angle;
        EXPECT_NEAR(m.m_StartY, 20 - 105 - 3.5 * std::sin(a) - 1 * std::cos(a), 1e-9) << angle;
        // The end point lies 3 from the start and not the full length of 7, so it fixes the
        // direction of the text and must not be taken for its width.
        EXPECT_NEAR(m.m_EndX - m.m_StartX, 3 * std::cos(a), 1e-9) << angle;
        EXPECT_NEAR(m.m_EndY - m.m_StartY, 3 * std::sin(a), 1e-9) << angle;
        EXPECT_NEAR(m.m_AngleDegrees, a * 180 / Pi, 1e-4);
    }
}

TEST_F(JwwWriteTest, BlocksAreNumberedOnAcrossSavesAndNestedPartsFlattened) {
    const double zero = 0.0;
    auto inner = std::make_unique<CPartDefElement>("INNER", 1, &zero, &zero);
    inner->AddChild(std::make_unique<CCircleElement>(0, 0, 1));
    // The plain pointer is taken before the definition is moved into the drawing. It stays valid
    // because the database then owns the same object, and the parts below refer to it.
    CPartDefElement* innerDef = inner.get();
    auto outer = std::make_unique<CPartDefElement>("OUTER", 1, &zero, &zero);
    outer->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
    ElementTransform squash;
    // Doubles x and leaves y as it is, so the circle inside the placed part can no longer be
    // written as a circle.
    GeomMakeTransform({0, 0}, 0, 2, 1, 0, {5, 0}, &squash);
    outer->AddChild(std::make_unique<CPartElement>(innerDef, "INNER", 5, 0, squash));
    Add(std::move(inner));
    Add(std::move(outer));
    ElementTransform mirrored;
    GeomMakeTransform({0, 0}, 0.5, 1, 1, 1, {100, 50}, &mirrored);
    Add(std::make_unique<CPartElement>(innerDef, "INNER", 100, 50, mirrored));
    // A part without a definition has no block to refer to. It is passed over while saving, and
    // the save still succeeds.
    Add(std::make_unique<CPartElement>(nullptr, "MISSING", 0, 0, ElementTransform{}));

    const Written first = Save();
    ASSERT_EQ(first.blocks.size(), 2u);
    const auto& b0 = static_cast<const CDataList&>(*first.blocks[0]);
    const auto& b1 = static_cast<const CDataList&>(*first.blocks[1]);
    EXPECT_EQ(b1.m_Number, b0.m_Number + 1);
    EXPECT_EQ(b1.m_Name, "OUTER");
    EXPECT_EQ(b1.m_Time, 2u);
    ASSERT_EQ(b1.m_Members.size(), 2u); // the line and the flattened circle
    const auto& squashed = static_cast<const CDataEnko&>(*b1.m_Members[1]);
    EXPECT_EQ(squashed.m_Full, 1u);
    // A radius of 1 becomes 2 along x and 1 along y, hence 1 / 2. The full flag stays set, since
    // the squashed circle is still a closed curve.
    EXPECT_DOUBLE_EQ(squashed.m_Flatness, 0.5);     // the placement made an ellipse of the circle
    EXPECT_DOUBLE_EQ(squashed.m_CenterX, 5 * 0.01); // block members are not shifted
    // The instance without a written block is left out; the mirrored one keeps its mirror.
    ASSERT_EQ(first.elements.size(), 1u);
    const auto& ref = static_cast<const CDataBlock&>(*first.elements[0]);
    EXPECT_EQ(ref.m_Number, b0.m_Number);
    EXPECT_DOUBLE_EQ(ref.m_ScaleY, -1);

    const Written second = Save();
    // Each save makes a new CJwwFile, yet the numbers continue after the two blocks of the first
    // save. The counter therefore outlives the writer object, and tests compare numbers relative
    // to the first block and not with fixed values.
    EXPECT_EQ(static_cast<const CDataList&>(*second.blocks[0]).m_Number, b0.m_Number + 2);

    Drawing back;
    ASSERT_EQ(LoadInto(back, m_bytes), 1);
    const auto parts = OfType<CPartElement>(back.m_Db, ElementType::Part);
    ASSERT_EQ(parts.size(), 1u);
    CPartDefElement* def;
    std::string name;
    double x, y;
    ElementTransform t;
    parts[0]->GetData(def, name, x, y, t);
    // Three points that do not lie on one line fix a flat transform completely. If their images
    // agree, so do rotation, mirror and offset, however the file splits them into scales and
    // angle.
    for (GeomPoint p : {GeomPoint{1, 0}, GeomPoint{0, 1}, GeomPoint{2, 3}}) {
        GeomPoint a{}, b{};
        GeomTransformPoint(p, mirrored, &a);
        GeomTransformPoint(p, t, &b);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST_F(JwwWriteTest, ADrawingReadBackKeepsItsGeometryLayersAndTexts) {
    const double xs[] = {0, 1000, 1000, 2000}, ys[] = {0, 0, 700, 900};
    // The first two elements go on layer 37 and the rest on layer 200, so the comparison also
    // notices a layer that leaks from one element to the next.
    m_d.m_Settings.m_CurrentLayer = 37;
    Add(std::make_unique<CLineElement>(100, 200, 3000.5, 4000.25));
    Add(std::make_unique<CPolylineElement>(4, xs, ys));
    m_d.m_Settings.m_CurrentLayer = 200;
    Add(std::make_unique<CCircleElement>(5000, 5000, 300));
    // This arc runs through angle zero. It is written with a sweep of 0.7 - 5.5 plus a full turn,
    // about 1.483, and must come back with its end at 0.7 and not a turn higher.
    Add(std::make_unique<CArcElement>(5000, 6000, 250, 5.5, 0.7));
    Add(std::make_unique<CEllipseElement>(8000, 8000, 600, 200, 0.4));
    Add(std::make_unique<CEllipseArcElement>(9000, 9000, 600, 200, 2.5, 0.3, 4.0));
    Add(std::make_unique<CPointElement>(12345.678, 9876.5));
    TextStyle style;
    style.m_Height = 300;
    style.m_Width = 150;
    style.m_Angle = 0.25f;
    Add(std::make_unique<CTextElement>(2000, 3000, &style,
                                       "\x95\x94\x89\xae"
                                       "1"));
    m_d.m_Settings.m_Layers[37].m_Name = "\x95\xc7"; // 壁
    const Written w = Save();
    EXPECT_EQ(w.header.m_LayerNames[37], "\x95\xc7");

    Drawing back;
    ASSERT_EQ(LoadInto(back, m_bytes), 1);
    const auto a = Live(m_d.m_Db);
    const auto b = Live(back.m_Db);
    // The polyline comes back as its three segments.
    ASSERT_EQ(b.size(), a.size() + 2);
    const auto near = [](double p, double q) { EXPECT_NEAR(p, q, 1e-9); };
    // k is the place in the second drawing. An element normally moves it by one and the polyline
    // by three, so the two lists stay in step just as long as the records keep the order of the
    // elements.
    std::size_t k = 0;
    for (CDrawElement* e : a) {
        CDrawElement* r = b[k++];
        EXPECT_EQ(r->GetLayer(), e->GetLayer());
        switch (e->GetType()) {
        case ElementType::Line: {
            double v[4], u[4];
            static_cast<CLineElement*>(e)->GetData(v[0], v[1], v[2], v[3]);
            ASSERT_EQ(r->GetType(), ElementType::Line);
            static_cast<CLineElement*>(r)->GetData(u[0], u[1], u[2], u[3]);
            for (int i = 0; i < 4; ++i) {
                near(u[i], v[i]);
            }
            break;
        }
        case ElementType::Polyline:
            for (int i = 0; i < 3; ++i) {
                // The first segment has already been taken by the loop head, so k moves on for the
                // second and third alone.
                CDrawElement* seg = i == 0 ? r : b[k++];
                ASSERT_EQ(seg->GetType(), ElementType::Line);
                double u[4];
                static_cast<CLineElement*>(seg)->GetData(u[0], u[1], u[2], u[3]);
                near(u[0], xs[i]);
                near(u[1], ys[i]);
                near(u[2], xs[i + 1]);
                near(u[3], ys[i + 1]);
            }
            break;
        case ElementType::Circle: {
            double v[3], u[3];
            static_cast<CCircleElement*>(e)->GetData(v[0], v[1], v[2]);
            ASSERT_EQ(r->GetType(), ElementType::Circle);
            static_cast<CCircleElement*>(r)->GetData(u[0], u[1], u[2]);
            for (int i = 0; i < 3; ++i) {
                near(u[i], v[i]);
            }
            break;
        }
        case ElementType::Arc: {
            double v[5], u[5];
            static_cast<CArcElement*>(e)->GetData(v[0], v[1], v[2], v[3], v[4]);
            ASSERT_EQ(r->GetType(), ElementType::Arc);
            static_cast<CArcElement*>(r)->GetData(u[0], u[1], u[2], u[3], u[4]);
            for (int i = 0; i < 5; ++i) {
                near(u[i], v[i]);
            }
            break;
        }
        case ElementType::Ellipse: {
            double v[5], u[5];
            static_cast<CEllipseElement*>(e)->GetData(v[0], v[1], v[2], v[3], v[4]);
            ASSERT_EQ(r->GetType(), ElementType::Ellipse);
            static_cast<CEllipseElement*>(r)->GetData(u[0], u[1], u[2], u[3], u[4]);
            for (int i = 0; i < 5; ++i) {
                near(u[i], v[i]);
            }
            break;
        }
        case ElementType::EllipseArc: {
            double v[7], u[7];
            static_cast<CEllipseArcElement*>(e)->GetData(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            ASSERT_EQ(r->GetType(), ElementType::EllipseArc);
            // The end angles are turned from directions into parameters on writing and back on
            // reading. Comparing all seven values shows that the two conversions undo each other,
            // including for an arc that starts at 0.3 and ends at 4.0 on a tilted ellipse.
            static_cast<CEllipseArcElement*>(r)->GetData(u[0], u[1], u[2], u[3], u[4], u[5], u[6]);
            for (int i = 0; i < 7; ++i) {
                near(u[i], v[i]);
            }
            break;
        }
        case ElementType::Point: {
            double v[2], u[2];
            static_cast<CPointElement*>(e)->GetData(v[0], v[1]);
            ASSERT_EQ(r->GetType(), ElementType::Point);
            static_cast<CPointElement*>(r)->GetData(u[0], u[1]);
            near(u[0], v[0]);
            near(u[1], v[1]);
            break;
        }
        case ElementType::Text: {
            ASSERT_EQ(r->GetType(), ElementType::Text);
            auto* t = static_cast<CTextElement*>(r);
            EXPECT_EQ(t->GetText(), static_cast<CTextElement*>(e)->GetText());
            EXPECT_FLOAT_EQ(t->GetStyle().m_Height, 300.0f);
            EXPECT_FLOAT_EQ(t->GetStyle().m_Angle, 0.25f);
            double x, y;
            t->GetData(&x, &y, nullptr, nullptr);
            // The file holds the lower left corner of the text, so the position must be worked
            // back to the point the style refers to.
            near(x, 2000);
            near(y, 3000);
            break;
        }
        default:
            break;
        }
    }
}

TEST_F(JwwWriteTest, CancelAndUnwritableFilesLeaveThePreviousFile) {
    TempFolder folder;
    const std::string path = folder.File("plan.jww");
    WriteFileBytes(path, Bytes{'o', 'l', 'd'});
    for (int i = 0; i < 10; ++i) {
        Add(std::make_unique<CPointElement>(i, i));
    }
    ProgressControl host;
    host.m_CancelAt = 1;
    m_d.m_Db.SetControl(&host);
    // The save reports failure and the three old bytes remain, so the target is not emptied or
    // replaced before the new content is complete.
    EXPECT_FALSE(CJwwFile(m_d.m_Db, m_d.m_Settings).Save(path));
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'o', 'l', 'd'}));
    // Takes the cancelling host off again; otherwise the saves below would be stopped too and
    // would fail for the wrong reason.
    m_d.m_Db.SetControl(nullptr);
    EXPECT_FALSE(CJwwFile(m_d.m_Db, m_d.m_Settings).Save(folder.File("no/such/folder.jww")));
    EXPECT_TRUE(CJwwFile(m_d.m_Db, m_d.m_Settings).Save(path));
    Drawing back;
    EXPECT_EQ(CJwwFile(back.m_Db, back.m_Settings).Load(path), 1);
    EXPECT_EQ(Live(back.m_Db).size(), 10u);
}

TEST_F(JwwWriteTest, FiguredLineTypesStayWholeWithoutDecomposition) {
    LineTypeDef& def = m_d.m_Settings.m_LineTypes[20];
    def.m_PitchCount = 2;
    def.m_Pitch[0] = 100;
    def.m_Pitch[1] = -100;
    def.m_PatternLength = 200;
    def.m_Figures[0].m_Count = 1;
    def.m_Figures[0].m_Figures[0] = {3, {0, 0, 20, 0, 0}};
    // Makes sure the definition above really counts as one with figures. Without them the two
    // saves below would not be testing how figures are handled.
    ASSERT_TRUE(LineTypeHasFigures(m_d.m_Settings, 20));
    m_d.m_Settings.m_LineType = 20;
    Add(std::make_unique<CLineElement>(0, 0, 10000, 0));
    m_d.m_Settings.m_ExportLineDecomp = 0;
    const Written whole = Save();
    ASSERT_EQ(whole.elements.size(), 1u);
    // With decomposition off the line stays one record, and its style comes from the export table
    // entry for its own line type.
    EXPECT_EQ(whole.elements[0]->m_PenStyle, m_d.m_Settings.m_JwcExportLineType[20]);
    m_d.m_Settings.m_ExportLineDecomp = 1;
    const Written pieces = Save();
    EXPECT_GT(pieces.elements.size(), 1u);
    for (const auto& r : pieces.elements) {
        // With decomposition on the pattern is drawn out as separate records. They carry the style
        // for line type 0 and not for 20, because the gaps are already in the geometry and a
        // patterned style would break the pieces up again.
        EXPECT_EQ(r->m_PenStyle, m_d.m_Settings.m_JwcExportLineType[0]);
    }
}

// ---- Header queries ----

Bytes HeaderFile(const std::function<void(JwwHeader&)>& edit, std::uint32_t version = 600) {
    FileFixture f(version);
    // Group 0 and the first layer of every group get state 3, the rest get 2. Names carry their
    // own index, so a shifted list shows at once.
    for (int g = 0; g < 16; ++g) {
        f.header.m_Groups[g].m_State = g == 0 ? 3 : 2;
        for (int l = 0; l < 16; ++l) {
            f.header.m_Groups[g].m_LayerState[l] = l == 0 ? 3 : 2;
            f.header.m_LayerNames[16 * g + l] = "L" + std::to_string(16 * g + l);
        }
    }
    // Runs after the defaults are in place, so a test states just what differs and its changes are
    // not overwritten.
    edit(f.header);
    return f.Build();
}

TEST(JwwQueries, LayerStatesAndNamesFollowTheEffectiveState) {
    std::array<std::int16_t, 256> states{};
    ASSERT_TRUE(CJwwFile::ReadLayerStatesBytes(HeaderFile([](JwwHeader&) {}), states));
    // Group and layer state combine. In group 0, whose state is 3, layers 0 and 1 keep their own 3
    // and 2. Layer 16 has state 3 of its own, but its group's 2 takes over.
    EXPECT_EQ(states[0], 3);
    EXPECT_EQ(states[1], 2);
    EXPECT_EQ(states[16], 2); // group state 2 holds for all its layers
    std::vector<std::string> names;
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(HeaderFile([](JwwHeader&) {}), false, names), 256);

    const Bytes hiddenGroup = HeaderFile([](JwwHeader& h) {
        h.m_Groups[5].m_State = 0;
        h.m_Groups[0].m_LayerState[7] = 0x10000; // only the low 16 bits count
    });
    // Seventeen names drop out: the sixteen layers of group 5 and layer 7 of group 0. The value
    // 0x10000 is not zero as a whole, but its low half is, and so that layer counts as hidden.
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(hiddenGroup, false, names), 256 - 17);
    EXPECT_EQ(std::count(names.begin(), names.end(), "L7"), 0);
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(hiddenGroup, true, names), 256);
    EXPECT_EQ(names[80], "L80");
}

TEST(JwwQueries, PenTableAndRefusedFiles) {
    for (std::uint32_t version : {230u, 299u, 300u, 700u}) {
        const Bytes bytes = HeaderFile(
            [](JwwHeader& h) {
                for (std::uint32_t k = 0; k < 10; ++k) {
                    // The widths have bits above the low 16, and pen 9 must still come back as 9.
                    // The colours are multiples of 0x100, so pen 9 gives 0x900 and a neighbouring
                    // entry read by mistake would show.
                    h.m_Pens[k] = {0x100 * k, 0x30000 + k};
                }
            },
            version);
        std::array<std::uint32_t, 10> colors{};
        std::array<std::int16_t, 10> widths{};
        ASSERT_TRUE(CJwwFile::ReadPenAttributesBytes(bytes, colors, widths)) << version;
        EXPECT_EQ(colors[9], 0x900u);
        EXPECT_EQ(widths[9], 9);
    }
    std::array<std::int16_t, 256> states{};
    // Marks the array before the refused calls. A failed state query leaves the caller's array as
    // it was, while a failed name query empties the list, and both are checked.
    states.fill(-1);
    std::vector<std::string> names{"x"};
    for (std::uint32_t version : {222u, 701u}) {
        Bytes bytes = HeaderFile([](JwwHeader&) {}, 600);
        // The version is stored from byte 8 on with the low byte first, so it can be changed in
        // place: 701 is 0x2BD and becomes BD, 02. The rest of the file stays a good version 600
        // header, which leaves the number as the sole reason for refusal.
        bytes[8] = static_cast<std::uint8_t>(version);
        bytes[9] = static_cast<std::uint8_t>(version >> 8);
        EXPECT_FALSE(CJwwFile::ReadLayerStatesBytes(bytes, states));
        EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(bytes, true, names), 0);
        EXPECT_TRUE(names.empty());
    }
    EXPECT_EQ(states[0], -1);
    EXPECT_FALSE(CJwwFile::ReadLayerStates("/no/such/file.jww", states));
    // Cut inside the names: the states (read before them) still answer.
    Bytes cut = HeaderFile([](JwwHeader&) {});
    // The lead-in of 12 + 1 + 8 bytes and sixteen groups of 148 bytes come to 2389, and the cut
    // falls 200 bytes later. All the states are then present, and the names are not complete.
    cut.resize(12 + 1 + 8 + 16 * 148 + 200);
    EXPECT_TRUE(CJwwFile::ReadLayerStatesBytes(cut, states));
    EXPECT_EQ(CJwwFile::ReadLayerNamesBytes(cut, true, names), 0);
}

} // namespace
