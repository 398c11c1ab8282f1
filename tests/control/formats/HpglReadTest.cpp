// The HP-GL import: small command texts read into a drawing and the elements they make, pen
// colours and the attributes restored, the point budget of long paths, cancelling, and the real
// plotter files of the shared test data against counts and extents read from those files.
#include "FormatsTestSupport.h"

#include "formats/HpglReader.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using formatstest::Drawing;
using formatstest::LiveInDrawOrder;
using formatstest::ProgressControl;

namespace {

// Gives four significant digits, so 2147483647 prints as 2.147e+09. Values below 5e-5 in size are
// set to zero first; otherwise rounding noise from arc ends, or a minus sign on zero, would break
// the text comparison.
std::string Num(double v) {
    if (std::abs(v) < 5e-5) {
        v = 0.0;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

double Deg(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// "L x1 y1 x2 y2", "P x0 y0 x1 y1 ...", "C cx cy r" or "A cx cy r start end" (degrees).
std::string Describe(const CDrawElement& e) {
    std::string out;
    // Puts a space before each number, so the letter of the shape can be assigned first and the
    // numbers appended to it.
    auto add = [&](std::initializer_list<double> values) {
        for (double v : values) {
            out += " " + Num(v);
        }
    };
    switch (e.GetType()) {
    case ElementType::Line: {
        double x1, y1, x2, y2;
        static_cast<const CLineElement&>(e).GetData(x1, y1, x2, y2);
        out = "L";
        add({x1, y1, x2, y2});
        break;
    }
    case ElementType::Polyline: {
        const auto& p = static_cast<const CPolylineElement&>(e);
        // GetData writes into plain arrays, so both vectors must have the full point count before
        // the call. The loop then uses n, the count that GetData reports.
        std::vector<double> xs(static_cast<std::size_t>(p.GetPointCount()));
        std::vector<double> ys(xs.size());
        int n = 0;
        p.GetData(n, xs.data(), ys.data());
        out = "P";
        for (int i = 0; i < n; ++i) {
            add({xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]});
        }
        break;
    }
    case ElementType::Circle: {
        double cx, cy, r;
        static_cast<const CCircleElement&>(e).GetData(cx, cy, r);
        out = "C";
        add({cx, cy, r});
        break;
    }
    case ElementType::Arc: {
        double cx, cy, r, s, t;
        // The angles come back in radians and are turned into degrees for the text, which keeps
        // the expected strings readable.
        static_cast<const CArcElement&>(e).GetData(cx, cy, r, s, t);
        out = "A";
        add({cx, cy, r, Deg(s), Deg(t)});
        break;
    }
    default:
        // An element of another type becomes a text that matches no expectation, so it fails the
        // comparison with its type number shown.
        out = "?" + std::to_string(e.GetType());
    }
    return out;
}

// Keeps the draw order, so the expected lists check the order of the elements as well as their
// shapes.
std::vector<std::string> DescribeAll(const CDrawDatabase& db) {
    std::vector<std::string> out;
    for (const CDrawElement* e : LiveInDrawOrder(db)) {
        out.push_back(Describe(*e));
    }
    return out;
}

// Feeds the text to the reader as raw bytes without a file in between. The import factor is taken
// from the settings of the drawing, so set it before the call. Without a control the import runs
// with no progress reports and cannot be cancelled.
bool Import(Drawing& d, const std::string& text, ControlFrameServices* control = nullptr) {
    CHpglReader reader(control, d.m_Db);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return reader.LoadBytes(std::span<const std::uint8_t>(bytes, text.size()));
}

// Uses a new drawing and a new reader for each text, so neither the pen position nor elements
// carry over from one case to the next.
std::vector<std::string> ImportShapes(const std::string& text, double factor) {
    Drawing d;
    d.m_Settings.m_HpglImportFactor = factor;
    EXPECT_TRUE(Import(d, text));
    return DescribeAll(d.m_Db);
}

using Shapes = std::vector<std::string>;

TEST(HpglRead, CommandTexts) {
    struct Case {
        const char* name;
        std::string text;
        double factor;
        Shapes expected;
    };
    // Longer than the 255 characters named in its case; the expected x is 2147483647, the largest
    // 32-bit integer, which prints as 2.147e+09.
    const std::string digits300(300, '9');
    // The pen starts at 0,0, so PD10,0 alone gives a line from the origin. Coordinates are
    // multiplied by the factor: 100 * 0.025 = 2.5. Arcs are listed counterclockwise: a sweep of
    // -90 from angle 0 is stored as 270 to 0, yet the pen ends at 0,-100, where the next line must
    // start.
    const Case cases[] = {
        {"pen-down path scaled", "PU0,0;PD100,0,100,100;PU;", 0.025, {"P 0 0 2.5 0 2.5 2.5"}},
        {"two points make a line", "PU0,0;PD40,0;", 1, {"L 0 0 40 0"}},
        {"a repeated point yields nothing", "PD0,0;", 1, {}},
        {"commands without terminator", "PU10,10PD20,20;", 1, {"L 10 10 20 20"}},
        {"PA after PD draws", "IN;SP1;PA0,0;PD;PA10,0;", 0.025, {"L 0 0 0.25 0"}},
        {"PU inside PA ends the path",
         "PA0,0;PD;PA10,0,10,10;PU;PA20,20;",
         1,
         {"P 0 0 10 0 10 10"}},
        {"PR moves by offsets", "PR;PU10,10;PD5,0,0,5;", 1, {"P 10 10 15 10 15 15"}},
        {"PR pairs while down", "PU10,10;PD;PR5,0,0,5;", 1, {"P 10 10 15 10 15 15"}},
        {"other commands end the path", "PD10,0;LT1;PD20,0;", 1, {"L 0 0 10 0", "L 10 0 20 0"}},
        {"last parameter kept at end of data", "PU5,5;PD10,10", 1, {"L 5 5 10 10"}},
        {"escape sequence ends the path", "PD10,0\x1b.(PD20,0;", 1, {"L 0 0 10 0", "L 10 0 20 0"}},
        {"AA quarter arc, pen at its end",
         "PU100,0;AA0,0,90;PD0,0;",
         1,
         {"A 0 0 100 0 90", "L 0 100 0 0"}},
        {"AA full circle, pen stays", "PU100,0;AA0,0,360;PD0,0;", 1, {"C 0 0 100", "L 100 0 0 0"}},
        {"AA negative sweep runs clockwise",
         "PU100,0;AA0,0,-90;PD0,0;",
         1,
         {"A 0 0 100 270 0", "L 0 -100 0 0"}},
        {"AA sweep -360 is a circle", "PU100,0;AA0,0,-360;", 1, {"C 0 0 100"}},
        {"AA with two parameters draws nothing", "PU100,0;AA0,0;PD0,0;", 1, {"L 100 0 0 0"}},
        {"AR centre relative to pen",
         "PU100,0;AR-100,0,90;PD0,0;",
         1,
         {"A 0 0 100 0 90", "L 0 100 0 0"}},
        {"AR negative sweep", "PU0,100;AR0,-100,-90;", 1, {"A 0 0 100 0 90"}},
        {"AR full circle moves pen to its start",
         "PU100,0;AR-100,0,360;PD0,0;",
         1,
         {"C 0 0 100", "L 100 0 0 0"}},
        {"CI at the pen", "PU10,10;CI50;CI;", 1, {"C 10 10 50"}},
        {"CI scaled", "PU100,0;CI50;", 0.025, {"C 2.5 0 1.25"}},
        {"a token that is no number reads as 0", "PU10,10;PDxy,5;", 1, {"L 10 10 0 5"}},
        {"real parameters read as integers", "PU12.7,3;PD20,3;", 1, {"L 12 3 20 3"}},
        {"token beyond 255 characters saturates",
         "PU" + digits300 + ",5;PD0,5;",
         1,
         {"L 2.147e+09 5 0 5"}},
        {"long junk before a command", std::string(600, 'x') + ";PU1,1;PD2,2;", 1, {"L 1 1 2 2"}},
        // Encoded polylines: relative pairs from the pen, "=" an absolute pair, "<" a move.
        {"PE pair C0 C1 is (0, 1)", "PE\xC0\xC1;", 1, {"L 0 0 0 1"}},
        {"PE digit 40 then C0 is -32", "PE\x40\xC0\xBF;", 1, {"L 0 0 -32 0"}},
        {"PE starts at the pen", "PU10,10;PE\xC3\xBF\xBF\xC3;", 1, {"P 10 10 12 10 12 12"}},
        {"PE absolute pair", "PU10,10;PE=\xBF\xBF\xC3\xBF;", 1, {"P 10 10 0 0 2 0"}},
        {"PE pen-up move", "PE<\xC3\xC3\xC3\xBF;", 1, {"L 2 2 4 2"}},
        {"PE two runs", "PE\xC3\xBF<\xC3\xBF\xC3\xBF;", 1, {"L 0 0 2 0", "L 4 0 6 0"}},
        {"PE leaves the pen at its end", "PE<\xC3\xC3;PD0,0;", 1, {"L 2 2 0 0"}},
        {"PE seven-bit", "PE7_a;PE7@a_;", 1, {"L 0 0 0 1", "L 0 1 -32 1"}},
        {"PE fraction bits", "PE>\xC1\xC3\xBF;", 1, {"L 0 0 1 0"}},
        {"PE ignores line breaks", "PE\xC0\r\n\xC1;", 1, {"L 0 0 0 1"}},
        {"PE flushes the pending path first",
         "PD10,0;PE\xBF\xC3;",
         1,
         {"L 0 0 10 0", "L 10 0 10 2"}},
        {"PE data without end", "PE\xC3\xBF", 1, {"L 0 0 2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole list, so an extra element fails a case just as a missing or misplaced
        // one does.
        EXPECT_EQ(ImportShapes(c.text, c.factor), c.expected);
    }
}

// Checks which pen an element takes its colour from, and that the import leaves the current
// attributes of the drawing as it found them.
TEST(HpglRead, PenColoursAndRestoredAttributes) {
    Drawing d;
    CDrawSettings& s = d.m_Settings;
    s.m_HpglImportFactor = 1.0;
    // Slot i holds 20 + i, so a colour tells which slot it came from: pen 3 gives 23 and pen 2
    // gives 22.
    for (std::size_t i = 0; i < s.m_HpglImportColor.size(); ++i) {
        s.m_HpglImportColor[i] = static_cast<std::int16_t>(20 + i);
    }
    // None of these values is a default the import could hit by chance, so the checks at the end
    // show that they were really put back.
    s.m_LineColor = 5;
    s.m_LineWidth = 3;
    s.m_LineType = 2;
    s.m_LineFactor = 2.5f;
    s.m_CurrentLayer = 7;
    // The path drawn before SP3 is still pending and takes its colour; SP12 is out of range;
    // ":" with C3 in PE data selects pen 2.
    ASSERT_TRUE(Import(d, "PD10,0;SP3;PU;PD20,0;SP12;PU;CI5;PE:\xC3\xC3\xBF;"));
    const auto elements = LiveInDrawOrder(d.m_Db);
    // The four are the line to 10,0, the line to 20,0, the circle and the encoded line.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0]->GetColor(), 23);
    // The line to 20,0 is still pending when SP12 arrives, so it takes the colour 0 of the pen
    // that is out of range, like the circle after it.
    EXPECT_EQ(elements[1]->GetColor(), 0);
    EXPECT_EQ(elements[2]->GetColor(), 0);
    EXPECT_EQ(elements[3]->GetColor(), 22);
    for (const CDrawElement* e : elements) {
        // Imported elements get line type 0 although the setting is 2, while the layer is the
        // current one, 7.
        EXPECT_EQ(e->GetLineType(), 0);
        EXPECT_EQ(e->GetLayer(), 7);
    }
    EXPECT_EQ(s.m_LineColor, 5);
    EXPECT_EQ(s.m_LineWidth, 3);
    EXPECT_EQ(s.m_LineType, 2);
    EXPECT_EQ(s.m_LineFactor, 2.5f);
    EXPECT_EQ(s.m_CurrentLayer, 7);
}

// Point counts of the elements a long run makes.
std::vector<int> PointCounts(const CDrawDatabase& db) {
    std::vector<int> out;
    for (const CDrawElement* e : LiveInDrawOrder(db)) {
        out.push_back(e->GetType() == ElementType::Line
                          ? 2
                          : static_cast<const CPolylineElement*>(e)->GetPointCount());
    }
    return out;
}

// With its starting point the path has 1501 points. Each cut repeats the joining point in both
// pieces: one cut gives 1000 + 502 = 1502, and two cuts give 1000 + 2 + 501 = 1503.
TEST(HpglRead, LongPathsAreCutIntoChunks) {
    std::string absolute = "PU0,0;PD";
    std::string relative = "PU0,0;PD;PR";
    // Both texts describe the same zigzag: the absolute one names 1,1 then 2,0 then 3,1, and the
    // relative one steps there by 1,1 and 1,-1. The last pair gets the semicolon instead of a
    // comma.
    for (int i = 1; i <= 1500; ++i) {
        absolute += std::to_string(i) + "," + std::to_string(i % 2) + (i < 1500 ? "," : ";");
        relative += std::string(i % 2 ? "1,1" : "1,-1") + (i < 1500 ? "," : ";");
    }
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> counts;
    };
    std::string encoded = "PE";
    // 5000 pairs and the starting point make 5001 points. Five cuts add five repeated points,
    // which gives the 5006 points of the expected pieces.
    for (int i = 0; i < 5000; ++i) {
        encoded += i % 2 ? "\xC3\xC3" : "\xC3\xC4"; // (+2, +2), (+2, -2)
    }
    const Case cases[] = {
        {"PD flushes at 1000 points", absolute, {1000, 502}},
        {"PR flushes at 1001 points", relative, {1000, 2, 501}},
        // One polyline holds an encoded run while it fits; a longer one is cut, not lost.
        {"PE run beyond one polyline", encoded + ";", {1000, 1000, 1000, 1000, 1000, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        d.m_Settings.m_HpglImportFactor = 1.0;
        ASSERT_TRUE(Import(d, c.text));
        EXPECT_EQ(PointCounts(d.m_Db), c.counts);
    }
}

// The line to 10,0 is finished by the PU after it and is already in the drawing. The path to 20,20
// is never ended by another command, so it is still pending when the cancel comes and must not
// appear.
TEST(HpglRead, CancelKeepsWhatWasAddedAndDropsThePendingPath) {
    std::string text = "PU0,0;PD10,0;PU;PD20,20;";
    // Repeats of the same point make the text longer without adding a shape, so that the cancel
    // falls inside the pending path.
    for (int i = 0; i < 20; ++i) {
        text += "PD20,20;";
    }
    Drawing d;
    d.m_Settings.m_HpglImportFactor = 1.0;
    ProgressControl control;
    control.m_CancelAt = 60;
    // A cancelled import still returns true; a caller cannot tell it from a complete one by the
    // result.
    EXPECT_TRUE(Import(d, text, &control));
    EXPECT_EQ(DescribeAll(d.m_Db), (Shapes{"L 0 0 10 0"}));
    ASSERT_FALSE(control.m_Percents.empty());
    EXPECT_TRUE(std::is_sorted(control.m_Percents.begin(), control.m_Percents.end()));
    // The report that reached 60 is among the last ones, and no 100 follows, which shows that the
    // import stopped there.
    EXPECT_GE(control.m_Percents.back(), 60);
    EXPECT_LT(control.m_Percents.back(), 100);

    // The same text without a cancel point must run to 100, so the early stop above is due to the
    // cancel.
    ProgressControl whole;
    Drawing e;
    EXPECT_TRUE(Import(e, text, &whole));
    EXPECT_EQ(whole.m_Percents.back(), 100);
    // adjacent_find returns the end when no two neighbours are equal.
    EXPECT_EQ(std::adjacent_find(whole.m_Percents.begin(), whole.m_Percents.end()),
              whole.m_Percents.end()); // each value fired once
}

TEST(HpglRead, FilesThatCannotBeReadAndEmptyFiles) {
    formatstest::TempFolder dir;
    Drawing d;
    // One reader serves all three files, so it also has to start each load afresh. The null
    // control means no progress is reported.
    CHpglReader reader(nullptr, d.m_Db);
    EXPECT_FALSE(reader.Load(dir.File("absent.plt")));
    formatstest::WriteFileBytes(dir.File("empty.plt"), {});
    // An empty file is a drawing without content, not an error; just a file that cannot be opened
    // makes Load return false.
    EXPECT_TRUE(reader.Load(dir.File("empty.plt")));
    formatstest::WriteFileBytes(dir.File("blank.plt"), {'\r', '\n', ' ', ';'});
    EXPECT_TRUE(reader.Load(dir.File("blank.plt")));
    // Checked once at the end, since none of the three loads may add an element.
    EXPECT_EQ(d.m_Db.GetCount(), 0);
}

// The shared plotter files: element counts and extents (plotter units) read from the files
// themselves: pen-down paths of PU/PD/PA, encoded runs that move the pen, and circles and arcs.
TEST(HpglRead, SharedPlotterFiles) {
    // The environment variable wins over the folder compiled in through the macro of the same
    // name, so the data can be moved without a rebuild.
    const char* env = std::getenv("VT_TESTDATA_DIR");
    const std::filesystem::path dir = std::filesystem::path(env ? env : VT_TESTDATA_DIR) / "hpgl";
    if (!std::filesystem::exists(dir)) {
        // A checkout without the shared data skips the test instead of failing it.
        GTEST_SKIP() << "shared HP-GL test data not found: " << dir;
    }
    struct Case {
        const char* file;
        int elements;
        double xmin, ymin, xmax, ymax;
    };
    const Case cases[] = {
        // 24 pen-down paths of a spectrum-analyzer capture (grid and trace).
        {"hpgl1_capture.plt", 24, 952, 1085, 9577, 6845},
        // The frame, 7 line-type samples, a polygon with its hole, a clipped path, 2 circles
        // and an arc.
        {"hpgl1_features.plt", 14, 0, 0, 10000, 7000},
        // Encoded runs that move (a run that stays on one point is no element) and circles; all
        // inside the paper size of the file's PS command.
        {"hpgl2_bf_iso.plt", 16325, 1, 0, 33633, 23754},
        {"hpgl2_hsg_iso.plt", 5959, 2, 0, 59992, 33634},
        {"hpgl2_plotfile.plt", 966, 1, 0, 23753, 16794},
        {"hpgl2_steel.plt", 9668, 0, 0, 35994, 33634},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Drawing d;
        // With a factor of 1 the coordinates stay in plotter units and can be compared with the
        // extents in the table.
        d.m_Settings.m_HpglImportFactor = 1.0;
        CHpglReader reader(nullptr, d.m_Db);
        ASSERT_TRUE(reader.Load((dir / c.file).string()));
        const auto elements = LiveInDrawOrder(d.m_Db);
        // One percent allows 163 elements of difference for 16325, but for the files with 14 and
        // 24 elements it is below one, so those counts must match exactly.
        EXPECT_NEAR(static_cast<double>(elements.size()), c.elements, c.elements * 0.01);
        // The starting values lie outside all real coordinates, so the first element replaces
        // them. With no element at all they would remain and fail the checks below.
        double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
        for (const CDrawElement* e : elements) {
            double x1, y1, x2, y2;
            ASSERT_TRUE(e->GetExtent(0, nullptr, x1, y1, x2, y2));
            xmin = std::min(xmin, x1);
            ymin = std::min(ymin, y1);
            xmax = std::max(xmax, x2);
            ymax = std::max(ymax, y2);
        }
        // The two units of tolerance apply to each side on its own, so a single stray element
        // outside the drawing is enough to fail.
        EXPECT_NEAR(xmin, c.xmin, 2);
        EXPECT_NEAR(ymin, c.ymin, 2);
        EXPECT_NEAR(xmax, c.xmax, 2);
        EXPECT_NEAR(ymax, c.ymax, 2);
    }
}

} // namespace
