// The HATCH and DIMENSION readers of the DXF import: boundary paths and pattern lines, solid
// fills and islands; dimension kinds and points from the definition points, texts and children
// from the dimension's block; damaged records; and the house plan of the test data.
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "model/CArcElement.h"
#include "model/CCompositeElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

// The environment variable wins over the folder compiled in, and an empty one counts as not set.
// Whether the folder exists is left to the callers, which skip their test without it.
std::filesystem::path DataDir() {
    const char* env = std::getenv("VT_TESTDATA_DIR");
    return std::filesystem::path(env != nullptr && *env != '\0' ? env : VT_TESTDATA_DIR) / "dxf";
}

using PairList = std::vector<std::pair<int, std::string>>;

// Writes group code and value on a line each, as ASCII DXF has them: {0, "LINE"} becomes "0", then
// "LINE".
std::string Pairs(const PairList& pairs) {
    std::string out;
    for (const auto& [code, value] : pairs) {
        out += std::to_string(code) + "\n" + value + "\n";
    }
    return out;
}

// Wraps raw text into sections, so that damaged records can be passed in unchanged. With empty
// blocks the BLOCKS section is left out altogether.
std::string File(const std::string& blocks, const std::string& entities) {
    std::string out;
    if (!blocks.empty()) {
        out += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    }
    return out + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A square polyline path from (0, 0) to (10, 10), or a smaller one inside it.
PairList SquarePath(int flags, double lo = 0.0, double hi = 10.0) {
    // The corners run counter-clockwise from the lower left. Group 73 = 1 closes the path, so no
    // fifth corner repeats the first, and 72 = 0 means that no bulges follow. The flags go to
    // group 92, where the bit of value 2 marks a polyline path.
    const std::string l = std::to_string(lo);
    const std::string h = std::to_string(hi);
    return {{92, std::to_string(flags)},
            {72, "0"},
            {73, "1"},
            {93, "4"},
            {10, l},
            {20, l},
            {10, h},
            {20, l},
            {10, h},
            {20, h},
            {10, l},
            {20, h}};
}

// Joins the lists in the order given. The order matters, since a hatch uses the same codes for
// different things and their place in the record tells them apart.
PairList Concat(std::initializer_list<PairList> parts) {
    PairList out;
    for (const PairList& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Group 91 stays at one path in these heads, whatever follows. The island test adds three paths
// under it and expects the reader to use them all.
const PairList HatchHead = {{0, "HATCH"}, {8, "0"}, {2, "ANSI31"}, {70, "0"}, {91, "1"}};
const PairList SolidHead = {{0, "HATCH"}, {8, "0"}, {2, "SOLID"}, {70, "1"}, {91, "1"}};
// One continuous pattern line at 90 degrees, 3 apart.
const PairList VerticalLines = {{75, "0"}, {76, "1"},  {52, "0"}, {41, "1"}, {77, "0"},
                                {78, "1"}, {53, "90"}, {43, "0"}, {44, "0"}, {45, "-3"},
                                {46, "0"}, {79, "0"},  {98, "0"}};
// Ends the boundary data without giving a pattern line, as a solid fill needs none.
const PairList NoPattern = {{75, "0"}, {76, "1"}, {98, "0"}};

class DxfHatchDimensionTest : public ::testing::Test {
protected:
    // Gives the 256 import colours known values: colour i maps to i % 32, so 3 stays 3 and 35 also
    // becomes 3. The dimension tests rely on colour 3 coming through unchanged.
    DxfHatchDimensionTest() : m_scope(&m_settings) {
        for (int i = 0; i < 256; ++i) {
            m_settings.m_DxfImportColor[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(i % 32);
        }
    }

    int Load(const std::string& text) {
        // Passes the bytes of the text without clearing the database; tests that load several
        // drawings call m_db.Clear() before each one.
        return DxfLoad({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, m_db);
    }

    // Collects elements until the database gives null. Part definitions are included, which lets
    // the tests see whether the definition of a block was kept or used up.
    std::vector<CDrawElement*> Live() {
        std::vector<CDrawElement*> out;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* e = nullptr;
            m_db.GetNthLiveElement(n, &e);
            if (e == nullptr) {
                return out;
            }
            out.push_back(e);
        }
    }

    std::map<int, int> TypeCounts() {
        std::map<int, int> counts;
        for (CDrawElement* e : Live()) {
            // An entry appears here just for types that occur, so comparing the whole map also
            // proves that no other type was made.
            ++counts[e->GetType()];
        }
        return counts;
    }

    // Returns the first live element that casts to T, or null when there is none, so that callers
    // can also test for absence.
    template <class T> T* First() {
        for (CDrawElement* e : Live()) {
            if (auto* t = dynamic_cast<T*>(e)) {
                return t;
            }
        }
        return nullptr;
    }

    CDrawSettings m_settings;
    // Built from the address of m_settings, so it must stay declared after that member.
    DrawSettingsScope m_scope;
    CDrawDatabase m_db;
};

// The visible fill lines of a hatch (its boundary pieces are the invisible children).
std::vector<CLineElement*> FillLines(const CHatchElement& hatch) {
    std::vector<CLineElement*> out;
    for (int i = 0; i < hatch.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        // Colour 0xFF marks the invisible boundary pieces. Counting them would make a hatch
        // without a single pattern line look filled.
        if (child != nullptr && child->GetColor() != 0xFF) {
            if (auto* line = dynamic_cast<CLineElement*>(child)) {
                out.push_back(line);
            }
        }
    }
    return out;
}

// ---- HATCH ----

// A patterned hatch of a room (0 to 30) with a column (10 to 20) inside and a plinth (13 to 17)
// on the column: by the hatch's style the pattern leaves the column out and hatches the plinth
// again (normal), leaves out the column with the plinth (outer), or runs over both (ignore).
TEST_F(DxfHatchDimensionTest, IslandsStayOutOfThePatternAsTheStyleSays) {
    struct Case {
        const char* m_Style;
        // Whether pattern lines cross the column's ring (x 11.5) and the plinth (x 15).
        bool m_InColumn;
        bool m_InPlinth;
        // With style 0 the room's ring and the plinth are two separate areas, each a hatch of its
        // own. Styles 1 and 2 leave one area.
        int m_Hatches;
    };
    const Case cases[] = {{"0", false, true, 2}, {"1", false, false, 1}, {"2", true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("style ") + c.m_Style);
        PairList pattern = VerticalLines;
        // The entries are changed by position: 0 is group 75, the style, and 9 is group 45, the
        // distance. Reordering VerticalLines would change the wrong groups here.
        pattern[0].second = c.m_Style;
        // Pattern lines every 0.5 so that each area holds some.
        pattern[9].second = "-0.5";
        m_db.Clear();
        ASSERT_EQ(Load(File("", Pairs(Concat({HatchHead, SquarePath(2, 0.0, 30.0),
                                              SquarePath(2, 10.0, 20.0), SquarePath(2, 13.0, 17.0),
                                              pattern})))),
                  1);
        int hatches = 0;
        // These gather over all hatches of the drawing, because with style 0 the plinth's lines
        // belong to a different hatch from the room's.
        bool inColumn = false;
        bool inPlinth = false;
        bool inRoom = false;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* e = nullptr;
            m_db.GetNthLiveElement(n, &e);
            if (e == nullptr) {
                break;
            }
            ASSERT_EQ(e->GetType(), ElementType::Hatch);
            ++hatches;
            const auto& hatch = static_cast<const CCompositeElement&>(*e);
            for (int i = 0; i < hatch.GetChildCount(); ++i) {
                CDrawElement* child = nullptr;
                hatch.GetChild(i, &child);
                if (child->GetColor() == 0xFF || child->GetType() != ElementType::Line) {
                    continue;
                }
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                static_cast<const CLineElement*>(child)->GetData(x1, y1, x2, y2);
                // The pattern lines are vertical, so the middle of the two ends is simply the
                // line's x.
                const double x = (x1 + x2) / 2.0;
                const double lo = std::min(y1, y2);
                const double hi = std::max(y1, y2);
                // Inside the column's ring but outside the plinth, and inside the plinth.
                inColumn = inColumn || (x > 11.0 && x < 12.0 && lo < 11.5 && hi > 11.5);
                inPlinth = inPlinth || (x > 14.0 && x < 16.0 && lo < 15.0 && hi > 15.0);
                inRoom = inRoom || (x > 4.0 && x < 6.0 && lo < 15.0 && hi > 15.0);
            }
        }
        // Expected for each style: it proves that there is a pattern at all, so that a false value
        // for the column or plinth does not come from an empty hatch.
        EXPECT_TRUE(inRoom);
        EXPECT_EQ(inColumn, c.m_InColumn);
        EXPECT_EQ(inPlinth, c.m_InPlinth);
        EXPECT_EQ(hatches, c.m_Hatches);
    }
}

TEST_F(DxfHatchDimensionTest, HatchEntitiesGiveHatchesOrOutlines) {
    // The same square as an edge path: 92 = 1 lacks the polyline bit, 93 announces four edges, and
    // each edge starts with 72 = 1 and runs from 10/20 to 11/21.
    const PairList lineEdges = {
        {92, "1"},  {93, "4"}, {72, "1"},  {10, "0"},  {20, "0"}, {11, "10"}, {21, "0"},  {72, "1"},
        {10, "10"}, {20, "0"}, {11, "10"}, {21, "10"}, {72, "1"}, {10, "10"}, {20, "10"}, {11, "0"},
        {21, "10"}, {72, "1"}, {10, "0"},  {20, "10"}, {11, "0"}, {21, "0"}};
    struct Case {
        const char* name;
        PairList entity;
        // The exact content expected after loading; an empty map means that not even an outline is
        // left.
        std::map<int, int> counts;
    };
    // A solid fill leaves its outline: one polyline for a polyline path, four lines for four line
    // edges. A pattern that cannot be laid leaves nothing. In the case without distance the angle
    // is 0 and the offset is (3, 0), which moves a line along itself, so its copies would
    // coincide. In the case after it 78 announces two lines, but a single 53 follows.
    const Case cases[] = {
        {"polyline path with a pattern",
         Concat({HatchHead, SquarePath(2), VerticalLines}),
         {{ElementType::Hatch, 1}}},
        {"solid fill keeps the outline",
         Concat({SolidHead, SquarePath(2), NoPattern}),
         {{ElementType::Polyline, 1}}},
        {"78 = 0 is a solid fill",
         Concat({SolidHead, SquarePath(2), {{75, "0"}, {76, "1"}, {78, "0"}, {98, "0"}}}),
         {{ElementType::Polyline, 1}}},
        {"an island is a hole in the area's hatch",
         Concat({HatchHead, SquarePath(2), SquarePath(2, 2.0, 7.0), VerticalLines}),
         {{ElementType::Hatch, 1}}},
        {"line edges", Concat({HatchHead, lineEdges, VerticalLines}), {{ElementType::Hatch, 1}}},
        {"line edges of a solid fill",
         Concat({SolidHead, lineEdges, NoPattern}),
         {{ElementType::Line, 4}}},
        // External, polyline and derived: a derived path is an ordinary boundary.
        {"flags 7 are a polyline path",
         Concat({HatchHead, SquarePath(7), VerticalLines}),
         {{ElementType::Hatch, 1}}},
        {"flags 1 with vertex groups are an edge path without edges",
         Concat({HatchHead, SquarePath(1), VerticalLines}),
         {}},
        {"no path adds nothing", Concat({HatchHead, VerticalLines}), {}},
        {"a line edge without 21 makes no line",
         Concat({SolidHead,
                 {{92, "1"}, {93, "1"}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "10"}},
                 NoPattern}),
         {}},
        {"lines without distance drop the hatch and its outline",
         Concat({HatchHead,
                 SquarePath(2),
                 {{78, "1"}, {53, "0"}, {43, "0"}, {44, "0"}, {45, "3"}, {46, "0"}, {98, "0"}}}),
         {}},
        {"a pattern line the data never starts drops the hatch",
         Concat(
             {HatchHead, SquarePath(2), {{78, "2"}, {53, "90"}, {45, "-3"}, {46, "0"}, {98, "0"}}}),
         {}},
        {"interior points (group 98) are not boundary data",
         Concat({SolidHead, SquarePath(2), {{98, "1"}, {10, "50"}, {20, "50"}}}),
         {{ElementType::Polyline, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawDatabase db;
        m_db.Clear();
        // The result is 1 even where nothing is added: a hatch that is dropped does not make the
        // load fail.
        ASSERT_EQ(Load(File("", Pairs(c.entity))), 1);
        EXPECT_EQ(TypeCounts(), c.counts);
    }
}

TEST_F(DxfHatchDimensionTest, PatternLinesAreLaidAsTheEntityGivesThem) {
    // 45 = -3 at 90 degrees: 0 along the line, 3 across it; the lines are vertical, 3 apart.
    // The 52 and 41 of the entity are already part of the line data and are not applied again.
    PairList entity = Concat({HatchHead, SquarePath(2), VerticalLines});
    // Sets angle and scale to values that would show if applied a second time: the lines would be
    // turned by 45 degrees and lie 21 apart instead of 3.
    for (auto& [code, value] : entity) {
        if (code == 52) {
            value = "45";
        } else if (code == 41) {
            value = "7";
        }
    }
    ASSERT_EQ(Load(File("", Pairs(entity))), 1);
    auto* hatch = First<CHatchElement>();
    ASSERT_NE(hatch, nullptr);
    const std::vector<CLineElement*> lines = FillLines(*hatch);
    ASSERT_GE(lines.size(), 3u);
    ASSERT_LE(lines.size(), 4u);
    std::vector<double> xs;
    for (CLineElement* line : lines) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        line->GetData(x1, y1, x2, y2);
        EXPECT_NEAR(x1, x2, 1e-9);
        // With nothing in its way a line runs through the full height of the square.
        EXPECT_NEAR(std::fabs(y2 - y1), 10.0, 1e-6);
        xs.push_back(x1);
    }
    // The hatch's order of lines is not part of the test, so they are sorted before neighbours are
    // compared.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i] - xs[i - 1], 3.0, 1e-9);
    }
}

TEST_F(DxfHatchDimensionTest, HatchLeavesTheHatchSelectionAsItWas) {
    // These values differ from the entity's pattern ANSI31, scale 1 and angle 30, so an import
    // that wrote its own values into the settings would be noticed.
    m_settings.m_Hatch.m_PatternName = "BRICK";
    m_settings.m_Hatch.m_Angle = 0.25;
    m_settings.m_Hatch.m_Scale = 2.5;
    PairList entity = Concat({HatchHead, SquarePath(2), VerticalLines});
    for (auto& [code, value] : entity) {
        if (code == 52) {
            value = "30";
        }
    }
    ASSERT_EQ(Load(File("", Pairs(entity))), 1);
    EXPECT_EQ(m_settings.m_Hatch.m_PatternName, "BRICK");
    EXPECT_DOUBLE_EQ(m_settings.m_Hatch.m_Angle, 0.25);
    EXPECT_DOUBLE_EQ(m_settings.m_Hatch.m_Scale, 2.5);
}

// Each case is a solid fill whose one path has a single edge (92 = 1, 93 = 1). As a solid fill
// leaves its outline, the element found shows what the edge was turned into.
TEST_F(DxfHatchDimensionTest, CurvedEdgesOfASolidFill) {
    struct Case {
        const char* name;
        PairList edge;
        // The expected element type, or -1 when the edge must leave nothing.
        int type;
    };
    // An arc or ellipse over the full 360 degrees becomes a closed element rather than an arc. The
    // last case announces eight knots and four control points in 95 and 96 but gives two knots and
    // no point, so no spline may be made from it.
    const Case cases[] = {
        {"clockwise arc",
         {{72, "2"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "30"}, {51, "60"}, {73, "0"}},
         ElementType::Arc},
        {"full arc is a circle",
         {{72, "2"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "360"}, {73, "1"}},
         ElementType::Circle},
        {"full elliptic arc",
         {{72, "3"},
          {10, "0"},
          {20, "0"},
          {11, "10"},
          {21, "0"},
          {40, "0.5"},
          {50, "0"},
          {51, "360"}},
         ElementType::Ellipse},
        {"elliptic arc",
         {{72, "3"},
          {10, "0"},
          {20, "0"},
          {11, "10"},
          {21, "0"},
          {40, "0.5"},
          {50, "0"},
          {51, "90"}},
         ElementType::EllipseArc},
        {"spline",
         {{72, "4"}, {94, "3"}, {73, "0"}, {74, "0"}, {95, "8"}, {96, "4"}, {40, "0"}, {40, "0"},
          {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"},
          {10, "3"}, {20, "5"}, {10, "6"}, {20, "5"}, {10, "9"}, {20, "0"}},
         ElementType::Spline},
        {"spline without its control points",
         {{72, "4"}, {94, "3"}, {95, "8"}, {96, "4"}, {40, "0"}, {40, "1"}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.Clear();
        ASSERT_EQ(
            Load(File("", Pairs(Concat({SolidHead, {{92, "1"}, {93, "1"}}, c.edge, NoPattern})))),
            1);
        const auto counts = TypeCounts();
        // Handled before the checks below, which read the first entry of the map and need it to
        // exist.
        if (c.type < 0) {
            EXPECT_TRUE(counts.empty());
            continue;
        }
        ASSERT_EQ(counts.size(), 1u);
        EXPECT_EQ(counts.begin()->first, c.type);
        if (c.type == ElementType::Arc) {
            // 30 to 60 clockwise is 300 to 330 counter-clockwise.
            double cx = 0, cy = 0, r = 0, s = 0, e = 0;
            // Clockwise angles count the other way round, so the ends also change places: the
            // start is 360 - 60 = 300 and the end 360 - 30 = 330. GetData gives them in radians.
            First<CArcElement>()->GetData(cx, cy, r, s, e);
            EXPECT_NEAR(s, 300.0 * Pi / 180.0, 1e-9);
            EXPECT_NEAR(e, 330.0 * Pi / 180.0, 1e-9);
        }
    }
}

// ---- DIMENSION ----

// A block *D1 with a BYBLOCK line and the given texts (insertion x, y, height, text).
std::string
DimensionBlock(const std::vector<std::tuple<double, double, double, std::string>>& texts,
               const std::string& name = "*D1") {
    // The line from (0, 0) to (10, 0) is there even without texts, so a dimension made from the
    // block has at least one child, and the line is child 0.
    PairList p = {{0, "BLOCK"}, {8, "0"},  {2, name}, {70, "1"}, {10, "0"},  {20, "0"}, {0, "LINE"},
                  {8, "0"},     {62, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}};
    for (const auto& [x, y, h, t] : texts) {
        p.insert(p.end(), {{0, "TEXT"},
                           {8, "0"},
                           {10, std::to_string(x)},
                           {20, std::to_string(y)},
                           {40, std::to_string(h)},
                           {1, t}});
    }
    // Closes the block; whatever follows in the section is no longer part of it.
    p.push_back({0, "ENDBLK"});
    return Pairs(p);
}

// Builds a record that names its block in group 2 and its type in group 70. The colour is 3, which
// the children without a colour of their own are later expected to take.
PairList Dimension(int type, PairList points, const std::string& block = "*D1") {
    PairList p = {{0, "DIMENSION"}, {8, "0"}, {62, "3"}, {2, block}, {70, std::to_string(type)}};
    p.insert(p.end(), points.begin(), points.end());
    return p;
}

TEST_F(DxfHatchDimensionTest, DimensionTypesGiveTheirKindsAndPoints) {
    struct Case {
        const char* name;
        int type;
        PairList points;
        int kind;                 // -1: no dimension
        std::vector<double> base; // x1, y1, x2, y2, x3, y3
        // The x expected for the one definition point: from group 10, or from group 16 for an
        // angle between two lines.
        double defX;
    };
    // Measures from (0, 0) to (10, 0), with the dimension line through (0, 5) and the text at (5,
    // 5).
    const PairList linear = {{10, "0"}, {20, "5"}, {11, "5"},  {21, "5"},
                             {13, "0"}, {23, "0"}, {14, "10"}, {24, "0"}};
    // Takes its lists by value, so extending linear for one case leaves it unchanged for the next.
    auto with = [&](PairList base, PairList more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // For circles the third base value is the radius: the radius case has its centre at (0, 0) and
    // a point at (6, 8), which is 10 away. The diameter from (0, 0) to (10, 0) gives centre (5, 0)
    // and radius 5. A rotated dimension is horizontal at 0 and vertical at 90, while 270 counts as
    // aligned. Type 33 is 32 + 1, and its lower three bits give type 1, aligned.
    const Case cases[] = {
        {"rotated 0 is horizontal", 0, with(linear, {{50, "0"}}), 0, {0, 0, 10, 0}, 0},
        {"rotated 90 is vertical", 0, with(linear, {{50, "90"}}), 1, {0, 0, 10, 0}, 0},
        {"rotated 270 is aligned", 0, with(linear, {{50, "270"}}), 2, {0, 0, 10, 0}, 0},
        {"aligned", 1, linear, 2, {0, 0, 10, 0}, 0},
        {"type bits above 7 are flags", 32 + 1, linear, 2, {0, 0, 10, 0}, 0},
        {"diameter",
         3,
         {{10, "0"}, {20, "0"}, {15, "10"}, {25, "0"}, {11, "2"}, {21, "2"}},
         4,
         {5, 0, 5, 0},
         0},
        {"radius",
         4,
         {{10, "0"}, {20, "0"}, {15, "6"}, {25, "8"}, {11, "2"}, {21, "2"}},
         3,
         {0, 0, 10, 0},
         0},
        {"angular from three points",
         5,
         {{10, "4"}, {20, "4"}, {15, "1"}, {25, "1"}, {13, "5"}, {23, "1"}, {14, "1"}, {24, "5"}},
         6,
         {1, 1, 5, 1, 1, 5},
         4},
        // Lines (0, 0)-(10, 0) and (0, 2)-(0, 10) meet on their extensions at (0, 0); the text
        // lies between them, so the far points come in counter-clockwise order.
        {"angular from two lines",
         2,
         {{15, "0"},
          {25, "0"},
          {10, "10"},
          {20, "0"},
          {13, "0"},
          {23, "2"},
          {14, "0"},
          {24, "10"},
          {16, "7"},
          {26, "7"},
          {11, "6"},
          {21, "6"}},
         6,
         {0, 0, 10, 0, 0, 10},
         7},
        {"angular from parallel lines",
         2,
         {{15, "0"}, {25, "0"}, {10, "10"}, {20, "0"}, {13, "0"}, {23, "2"}, {14, "10"}, {24, "2"}},
         -1,
         {},
         0},
        {"ordinate", 6, linear, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.Clear();
        ASSERT_EQ(Load(File(DimensionBlock({}), Pairs(Dimension(c.type, c.points)))), 1);
        auto* dim = First<CDimensionElement>();
        // A kind that cannot be built, such as an ordinate or an angle between parallel lines that
        // have no apex, must still show its graphics.
        if (c.kind < 0) {
            EXPECT_EQ(dim, nullptr);
            // The block stays, shown through an instance of it.
            auto* part = First<CPartElement>();
            ASSERT_NE(part, nullptr);
            EXPECT_NE(part->GetPartDef(), nullptr);
            continue;
        }
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->GetKind(), c.kind);
        // GetBasePoints fills a plain array, which has room for more than the longest case, three
        // points. The loop compares just the values a case lists.
        double base[8] = {};
        dim->GetBasePoints(base);
        for (std::size_t i = 0; i < c.base.size(); ++i) {
            EXPECT_NEAR(base[i], c.base[i], 1e-9) << "base value " << i;
        }
        int defCount = 0;
        int dspCount = 0;
        double defX[4] = {}, defY[4] = {}, dspX[4] = {}, dspY[4] = {};
        // The arguments given as null are results that this test does not look at.
        dim->GetData(nullptr, &defCount, defX, defY, &dspCount, dspX, dspY, nullptr);
        EXPECT_EQ(defCount, 1);
        EXPECT_EQ(dspCount, 1);
        EXPECT_NEAR(defX[0], c.defX, 1e-9);
        // The block's graphics are the dimension's now; its definition is gone.
        EXPECT_EQ(dim->GetChildCount(), 1);
        // Left in the drawing, the definition would hold the same graphics a second time.
        EXPECT_EQ(TypeCounts().count(ElementType::PartDef), 0u);
    }
}

TEST_F(DxfHatchDimensionTest, BlockTextsBecomeTextAndTolerances) {
    using Texts = std::vector<std::tuple<double, double, double, std::string>>;
    struct Case {
        const char* name;
        Texts texts;
        std::string text;
        std::string upper;
        std::string lower;
    };
    // Texts of one height on one baseline are joined without a space, so "100" and "mm" give
    // "100mm". Around the main text at y 1, the smaller text at y 2 becomes the upper tolerance
    // and the one at y 0 the lower. The tolerance of 19 characters is left out of the style as a
    // whole, not cut short.
    const Case cases[] = {
        {"one text", {{2, 1, 2.5, "100"}}, "100", "", ""},
        {"side by side on one baseline", {{2, 1, 2.5, "100"}, {6, 1, 2.5, "mm"}}, "100mm", "", ""},
        {"a tolerance below at another height",
         {{2, 1, 2.5, "100"}, {8, 2, 1.5, "+0.1"}, {8, 0, 1.0, "-0.1"}},
         "100",
         "+0.1",
         "-0.1"},
        {"a tolerance too long for the style",
         {{2, 1, 2.5, "100"}, {8, 2, 1.5, "+0.1234567890123456"}},
         "100",
         "",
         ""},
        {"no text", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.Clear();
        ASSERT_EQ(Load(File(DimensionBlock(c.texts),
                            Pairs(Dimension(1, {{13, "0"}, {23, "0"}, {14, "10"}, {24, "0"}})))),
                  1);
        auto* dim = First<CDimensionElement>();
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->GetText(), c.text);
        EXPECT_EQ(dim->GetStyle().m_ToleStr1, c.upper);
        EXPECT_EQ(dim->GetStyle().m_ToleStr2, c.lower);
        // The texts stay as children beside the line even when they are also taken into the style,
        // so the tolerance that was too long can still be seen.
        EXPECT_EQ(dim->GetChildCount(), 1 + static_cast<int>(c.texts.size()));
        // The case without texts has no height to compare, and front() must not be called on an
        // empty list.
        if (!c.texts.empty()) {
            // The first text's height as the import scaled it.
            EXPECT_FLOAT_EQ(
                dim->GetStyle().m_TextHeight,
                static_cast<float>(std::get<2>(c.texts.front()) * m_settings.m_DXFTextFactor));
        }
    }
}

// Groups 12 and 22 hold the offset (5, 0) of the block's graphics. The base points and the
// children have to move by it together: 0 becomes 5 and 10 becomes 15.
TEST_F(DxfHatchDimensionTest, DimensionChildrenMoveAndTakeItsColour) {
    // The block's line and texts have no colour of their own (BYBLOCK, BYLAYER); the second
    // text is underlined and becomes an annotation string.
    ASSERT_EQ(Load(File(DimensionBlock({{2, 1, 2.5, "100"}, {2, 4, 2.5, "%%uA"}}),
                        Pairs(Dimension(0, {{10, "0"},
                                            {20, "5"},
                                            {13, "0"},
                                            {23, "0"},
                                            {14, "10"},
                                            {24, "0"},
                                            {12, "5"},
                                            {22, "0"}})))),
              1);
    auto* dim = First<CDimensionElement>();
    ASSERT_NE(dim, nullptr);
    // The record has no group 50, so the rotation counts as 0 and the dimension is horizontal.
    EXPECT_EQ(dim->GetKind(), CDimensionElement::KindHorizontal);
    double base[8] = {};
    dim->GetBasePoints(base);
    EXPECT_DOUBLE_EQ(base[0], 5.0);
    EXPECT_DOUBLE_EQ(base[2], 15.0);
    EXPECT_DOUBLE_EQ(base[1], base[3]);
    CDrawElement* child = nullptr;
    // The children keep the block's order: the line, the text "100", then the underlined text.
    ASSERT_EQ(dim->GetChildCount(), 3);
    dim->GetChild(1, &child);
    auto* text = dynamic_cast<CTextElement*>(child);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStyle().m_Color, 3);
    dim->GetChild(2, &child);
    auto* annotation = dynamic_cast<CStringElement*>(child);
    // An annotation string holds its colour in three places, for itself, its text and its frame.
    // Missing one would leave part of it in another colour.
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->GetColor(), 3);
    EXPECT_EQ(annotation->GetTextStyle().m_Color, 3);
    EXPECT_EQ(annotation->GetLeaderFrameStyle().m_FrameColor, 3);
    dim->GetChild(0, &child);
    auto* line = dynamic_cast<CLineElement*>(child);
    ASSERT_NE(line, nullptr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    line->GetData(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, 5.0);
    EXPECT_DOUBLE_EQ(x2, 15.0);
    // The BYBLOCK line takes the DIMENSION's colour 3 (mapped through the import colours).
    EXPECT_EQ(line->GetColor(), 3);
    EXPECT_EQ(dim->GetColor(), 3);
}

// The first dimension takes over the graphics of *D1 and its definition goes with it. The second
// names the same block and finds nothing to be built from.
TEST_F(DxfHatchDimensionTest, ASecondDimensionOfTheSameBlockFindsItUsedUp) {
    const PairList points = {{13, "0"}, {23, "0"}, {14, "10"}, {24, "0"}};
    PairList both = Dimension(1, points);
    const PairList second = Dimension(1, points);
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_EQ(Load(File(DimensionBlock({}), Pairs(both))), 1);
    const auto counts = TypeCounts();
    EXPECT_EQ(counts.at(ElementType::Dimension), 1);
    // The instance of the second one would name a definition that is not kept: it is removed.
    EXPECT_EQ(counts.count(ElementType::Part), 0u);
    EXPECT_EQ(counts.count(ElementType::PartDef), 0u);
}

TEST_F(DxfHatchDimensionTest, AMissingBlockLeavesNoDimension) {
    // There is no BLOCKS section at all. The load still succeeds, and neither a dimension nor an
    // instance without a definition may be left behind.
    ASSERT_EQ(
        Load(File("", Pairs(Dimension(1, {{13, "0"}, {23, "0"}, {14, "10"}, {24, "0"}}, "*D9")))),
        1);
    EXPECT_TRUE(TypeCounts().empty());
}

// ---- Damaged records ----

TEST_F(DxfHatchDimensionTest, DamagedRecordsEndCleanly) {
    // Added to each record in a second run: a pattern that announces two billion lines and then
    // gives one, with a dash and a gap of length 1.
    const std::string pattern = "2\nX\n78\n2000000000\n53\n0\n45\n0\n46\n1\n49\n1\n49\n-1\n";
    // Written as raw text because some records are not whole pairs. Where one ends in a bare "40",
    // the wrapper's next line, "0", is read as its value, and from there on codes and values
    // change places.
    const char* cases[] = {
        // Counts far beyond the data.
        "0\nHATCH\n91\n99999999\n92\n2\n93\n99999999\n10\n0\n20\n0\n",
        "0\nHATCH\n92\n1\n93\n5\n72\n4\n94\n3\n95\n2000000000\n96\n2000000000\n40\n0\n10\n1\n",
        "0\nHATCH\n92\n1\n72\n4\n94\n-3\n95\n-1\n96\n-1\n",
        // Pattern lines before any boundary, a huge line count, numbers that are not numbers.
        "0\nHATCH\n78\n2000000000\n53\n0\n92\n2\n10\nx\n20\ny\n10\n1e308\n20\n-1e308\n42\nnan\n",
        // Groups missing at the end of the data, in the middle of an edge.
        "0\nHATCH\n92\n1\n72\n2\n10\n0\n20\n0\n40\n",
        "0\nHATCH\n92\n1\n72\n3\n10\n0\n20\n0\n11\n0\n21\n0\n40\n0\n50\n0\n51\n0\n",
        "0\nDIMENSION\n2\n*D1\n70\n",
        "0\nDIMENSION\n70\n2\n",
        "0\nDIMENSION\n2\n\n70\n5\n",
    };
    for (const char* entity : cases) {
        SCOPED_TRACE(entity);
        // Each record is loaded three times: in a complete file, with the pattern after it, and in
        // a file that breaks off right behind it, without ENDSEC or EOF.
        for (const std::string& text :
             {File(DimensionBlock({}), entity), File(DimensionBlock({}), entity + pattern),
              std::string("0\nSECTION\n2\nENTITIES\n") + entity}) {
            m_db.Clear();
            const int result = Load(text);
            // Either result will do, since a reader may refuse damaged data or keep what it could
            // read.
            EXPECT_TRUE(result == 0 || result == 1);
        }
    }
}

// ---- A real drawing ----

TEST_F(DxfHatchDimensionTest, HousePlanLoadsWithItsHatchesAndDimensions) {
    const std::filesystem::path dir = DataDir();
    // Without the folder the test is skipped, but a file missing from a folder that exists is a
    // failure.
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "DXF test data folder " << dir << " is absent";
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(files::ReadWholeFile(dir / "arch_floorplan_r2004.dxf", 64u << 20, bytes),
              files::ReadStatus::Read);
    ASSERT_EQ(DxfLoad(bytes, m_db), 1);
    const auto counts = TypeCounts();
    // Both types must be present before at() is called below, as it throws for a missing key.
    ASSERT_TRUE(counts.count(ElementType::Hatch));
    ASSERT_TRUE(counts.count(ElementType::Dimension));
    // Exact, unlike the hatches below: one HATCH entity can give several hatches, when its islands
    // leave separate areas, so for those there is just a lower limit.
    EXPECT_EQ(counts.at(ElementType::Dimension), 63);
    // Thirteen HATCH entities of two paths each: at least one hatch for every entity.
    EXPECT_GE(counts.at(ElementType::Hatch), 13);
    for (CDrawElement* e : Live()) {
        if (auto* hatch = dynamic_cast<CHatchElement*>(e)) {
            // A hatch with nothing but its invisible boundary would be counted above and yet show
            // nothing.
            EXPECT_FALSE(FillLines(*hatch).empty());
        }
    }
}

TEST_F(DxfHatchDimensionTest, HatchAndDimensionSamplesOfOtherPrograms) {
    const std::filesystem::path dir = DataDir();
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "DXF test data folder " << dir << " is absent";
    }
    struct Case {
        const char* file;
        // Types that are not listed are not compared, so the other content of a sample may change
        // without breaking the test.
        std::map<int, int> counts; // exact counts of these element types
    };
    // The expected counts add up from different sources: the 12 arcs are 6 ARC entities and 6 from
    // bulged outlines, and the 20 dimensions split into 14 that are built and 6 kept as instances.
    const Case cases[] = {
        // Solid fills only: their outlines, the arcs of bulged paths among them, beside the 6
        // ARC entities.
        {"hatch_edges_arcs.dxf", {{ElementType::Hatch, 0}, {ElementType::Arc, 12}}},
        // The SPLINE and ELLIPSE entities and a solid fill with a spline and an elliptic edge.
        {"hatch_edges_spline.dxf",
         {{ElementType::Hatch, 0}, {ElementType::Spline, 2}, {ElementType::EllipseArc, 2}}},
        // Twelve patterned hatches (one with 21 pattern lines and 52 = -90) and six solid fills.
        {"hatch_patterns_ltypes.dxf", {{ElementType::Hatch, 12}}},
        // Twenty dimensions of every type; the six ordinate ones stay instances of their blocks.
        {"dim_types_lc.dxf", {{ElementType::Dimension, 14}, {ElementType::Part, 6}}},
        {"dim_nested_blocks.dxf", {{ElementType::Dimension, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_db.Clear();
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(files::ReadWholeFile(dir / c.file, 64u << 20, bytes), files::ReadStatus::Read);
        ASSERT_EQ(DxfLoad(bytes, m_db), 1);
        auto counts = TypeCounts();
        for (const auto& [type, count] : c.counts) {
            // Indexing gives 0 for a type that does not occur, so an expected count of 0 needs no
            // special case. This is why counts is a copy that can be changed.
            EXPECT_EQ(counts[type], count) << "type " << type;
        }
        // What follows concerns the nested blocks alone; the other samples are done after their
        // counts.
        if (std::string(c.file) != "dim_nested_blocks.dxf") {
            continue;
        }
        // The dimension inside BLK1 names a block defined after BLK1: it is read as an
        // instance of that block, bound at the end.
        const CPartDefElement* blk1 = m_db.FindPartDef("BLK1");
        ASSERT_NE(blk1, nullptr);
        const CPartElement* instance = nullptr;
        for (int i = 0; i < blk1->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            blk1->GetChild(i, &child);
            if (auto* part = dynamic_cast<CPartElement*>(child)) {
                instance = part;
            }
        }
        ASSERT_NE(instance, nullptr);
        // The name comes from the DIMENSION record itself and is known before its block has been
        // read.
        EXPECT_EQ(instance->GetPartName(), "*D7");
        // The definition could not be found while BLK1 was being read, so a pointer here shows
        // that the binding at the end of the load reached children of definitions too.
        EXPECT_NE(instance->GetPartDef(), nullptr);
    }
}

} // namespace
