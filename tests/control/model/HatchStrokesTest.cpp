// Hatch stroke ordering: zig-zag chains from each start corner, the distance limit, holes that
// break chains, the reversed retry of a chain's first line, long chains, fill that is not a line,
// and the connector clearance test.
#include "model/HatchStrokes.h"

#include "model/CArcElement.h"
#include "model/CCompositeElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/HatchPattern.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A hatch put together by hand, for layouts that the pattern generator is not asked to produce.
// What tells boundary from fill is the child's colour: boundary edges get ElementNeverDrawn, and
// their layer holds the generation, 0 for an outer outline and 1 for a hole.
class TestHatch : public CCompositeElement {
public:
    TestHatch() : CCompositeElement(ElementType::Hatch) {}

    void AddBoundaryRect(double x0, double y0, double x1, double y1, int generation) {
        const GeomPoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            // The modulo closes the loop: for i = 3 the edge runs from corner 3 back to corner 0.
            const GeomPoint a = corners[i], b = corners[(i + 1) % 4];
            auto line = std::make_unique<CLineElement>(a.x, a.y, b.x, b.y);
            line->SetColor(ElementNeverDrawn);
            line->SetLayer(static_cast<std::uint8_t>(generation));
            AddChild(std::move(line));
        }
    }
    void AddFill(double x1, double y1, double x2, double y2) {
        AddChild(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
};

// Element types other than a line or a polyline yield an empty list, so a caller that compares
// point counts fails instead of reading wrong geometry.
std::vector<GeomPoint> Points(const CDrawElement& element) {
    std::vector<GeomPoint> points;
    if (element.GetType() == ElementType::Line) {
        GeomPoint a{}, b{};
        static_cast<const CLineElement&>(element).GetData(a.x, a.y, b.x, b.y);
        points = {a, b};
    } else if (element.GetType() == ElementType::Polyline) {
        const auto& polyline = static_cast<const CPolylineElement&>(element);
        // Both arrays get their full size first because GetData writes through the raw pointers.
        std::vector<double> xs(polyline.GetPointCount()), ys(polyline.GetPointCount());
        int count = 0;
        polyline.GetData(count, xs.data(), ys.data());
        for (int i = 0; i < count; ++i)
            points.push_back({xs[i], ys[i]});
    }
    return points;
}

// The size check returns from this helper alone, which keeps the loop from indexing past the
// shorter list; the calling test carries on after the failure.
void ExpectPoints(const std::vector<GeomPoint>& got, const std::vector<GeomPoint>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

class HatchStrokesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These values differ from what the strokes are expected to carry (colour 6, layer 12,
        // line type 0, width 0), so a stroke made with the current attributes would be noticed.
        m_settings.m_LineColor = 4;
        m_settings.m_LineType = 3;
        m_settings.m_LineWidth = 2;
        m_settings.m_CurrentLayer = 9;
    }

    // The rectangle 0..100 x 0..50 hatched with horizontal lines y = 10, 20, 30, 40.
    void MakeStriped(TestHatch& hatch) {
        CGeomRegion region;
        const GeomPoint corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        ASSERT_EQ(region.SetPolygon(4, corners), 1);
        HatchLineFamily family;
        // A Blank of -1 makes the lines continuous. With the base point at (0, 0) and a pitch of
        // 10 the lattice also hits y = 0 and y = 50, but lines along the edges give no piece,
        // which leaves four.
        family.Blank = -1;
        family.PitchY = 10;
        ASSERT_EQ(HatchPattern::GenerateLines(hatch, {&family, 1}, region, {0, 0}), 1);
        hatch.SetColor(6);
        hatch.SetLayer(12);
    }

    CDrawSettings m_settings;
    // Must stay declared after m_settings: members are built in order and destroyed in reverse, so
    // the settings outlive the scope that points to them.
    DrawSettingsScope m_scope{&m_settings};
};

TEST_F(HatchStrokesTest, LinesChainIntoOneZigZagFromEachStartCorner) {
    TestHatch hatch;
    MakeStriped(hatch);
    // Corners 0 to 3 start at top left, top right, bottom left and bottom right, and 7 behaves
    // like 0. The eight points are the two ends of each of the four lines; every second segment is
    // a connector, such as (100, 40) to (100, 30) for corner 0.
    const struct {
        int corner;
        std::vector<GeomPoint> points;
    } cases[] = {
        {0, {{0, 40}, {100, 40}, {100, 30}, {0, 30}, {0, 20}, {100, 20}, {100, 10}, {0, 10}}},
        {1, {{100, 40}, {0, 40}, {0, 30}, {100, 30}, {100, 20}, {0, 20}, {0, 10}, {100, 10}}},
        {2, {{0, 10}, {100, 10}, {100, 20}, {0, 20}, {0, 30}, {100, 30}, {100, 40}, {0, 40}}},
        {3, {{100, 10}, {0, 10}, {0, 20}, {100, 20}, {100, 30}, {0, 30}, {0, 40}, {100, 40}}},
        {7, {{0, 40}, {100, 40}, {100, 30}, {0, 30}, {0, 20}, {100, 20}, {100, 10}, {0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        ElementList out;
        // A leftover element shows that MakeStrokes replaces the list's content: if it appended,
        // out[0] would still be this line and not a polyline.
        out.push_back(std::make_unique<CLineElement>(0, 0, 1, 1));
        // A distance of 0.0 means no limit, since connectors of length 10 are accepted.
        ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 0.0, c.corner), 1);
        ASSERT_EQ(out[0]->GetType(), ElementType::Polyline);
        ExpectPoints(Points(*out[0]), c.points);
        EXPECT_EQ(out[0]->GetColor(), 6);
        EXPECT_EQ(out[0]->GetLayer(), 12);
        EXPECT_EQ(out[0]->GetLineType(), 0);
        EXPECT_EQ(out[0]->GetLineWidth(), 0);
        EXPECT_EQ(out[0]->GetLineFactor(), 1.0f);
    }
}

TEST_F(HatchStrokesTest, DistanceLimitBelowThePitchLeavesSeparateLinesInChildOrder) {
    TestHatch hatch;
    MakeStriped(hatch);
    ElementList out;
    // Every connector would need length 10, above the limit of 5, so each line becomes a chain of
    // its own. The results then come from y = 10 upwards, even though corner 0 would start a chain
    // at the top.
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 5.0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(out[i]->GetType(), ElementType::Line);
        ExpectPoints(Points(*out[i]), {{0, 10.0 * (i + 1)}, {100, 10.0 * (i + 1)}});
        EXPECT_EQ(out[i]->GetColor(), 6);
    }
    // The limit is inclusive: a connector of exactly 10 is still allowed.
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 10.0, 0), 1) << "a limit of one pitch";
}

TEST_F(HatchStrokesTest, AHoleBreaksTheZigZag) {
    // Outer square 0..100, hole 35..65, lines y = 10 .. 90 cut by the hole.
    TestHatch hatch;
    hatch.AddBoundaryRect(0, 0, 100, 100, 0);
    std::vector<std::pair<GeomPoint, GeomPoint>> fill;
    for (int y = 10; y <= 90; y += 10) {
        // Rows 40, 50 and 60 split into a left and a right piece, so there are 6 whole lines and 6
        // pieces, 12 fill lines in all.
        if (y > 35 && y < 65) {
            fill.push_back({{0.0, double(y)}, {35.0, double(y)}});
            fill.push_back({{65.0, double(y)}, {100.0, double(y)}});
        } else {
            fill.push_back({{0.0, double(y)}, {100.0, double(y)}});
        }
    }
    for (const auto& [a, b] : fill)
        hatch.AddFill(a.x, a.y, b.x, b.y);
    // The hole is added after the fill on purpose of the layout here: boundary children need not
    // all come before the fill lines.
    hatch.AddBoundaryRect(35, 35, 65, 65, 1);

    ElementList out;
    const int count = HatchStrokes::MakeStrokes(hatch, out, 0.0, 0);
    ASSERT_EQ(count, static_cast<int>(out.size()));
    EXPECT_GE(count, 2) << "the lines beside the hole cannot all join one chain";

    // Every fill line is drawn exactly once, and every connector stays in the area and off the
    // hole.
    std::vector<int> drawn(fill.size(), 0);
    // Compares both orientations, because a zig-zag runs through about half of its lines
    // backwards.
    auto fillIndex = [&](GeomPoint a, GeomPoint b) {
        for (std::size_t i = 0; i < fill.size(); ++i) {
            const auto& [s, e] = fill[i];
            const bool same = (GeomDistance2P(a, s) < 1e-9 && GeomDistance2P(b, e) < 1e-9) ||
                              (GeomDistance2P(a, e) < 1e-9 && GeomDistance2P(b, s) < 1e-9);
            if (same)
                return static_cast<int>(i);
        }
        return -1;
    };
    for (const auto& element : out) {
        const std::vector<GeomPoint> points = Points(*element);
        // Each fill line contributes two points, so segments with an even index are fill and those
        // with an odd index are connectors. This relies on chains short enough to fit one
        // polyline, as a continued chain repeats its joining point.
        ASSERT_EQ(points.size() % 2, 0u);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (i % 2 == 0) {
                const int index = fillIndex(points[i], points[i + 1]);
                ASSERT_GE(index, 0) << "segment " << i << " is no fill line";
                ++drawn[index];
            } else {
                const GeomPoint m{(points[i].x + points[i + 1].x) / 2,
                                  (points[i].y + points[i + 1].y) / 2};
                // The comparisons include the rim, so a connector along the hole's edge from (35,
                // 40) to (35, 50), with its midpoint at (35, 45), would fail too.
                const bool inHole = m.x >= 35 && m.x <= 65 && m.y >= 35 && m.y <= 65;
                EXPECT_FALSE(inHole) << m.x << ", " << m.y;
            }
        }
    }
    // A count of 0 would be a lost line and 2 a line drawn twice.
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](int n) { return n == 1; }));
}

TEST_F(HatchStrokesTest, AChainsFirstLineRetriesFromItsOtherEnd) {
    // Seen from the top-left corner the long line's far end is its right end, but only its left
    // end lies within the limit of the short line below it.
    TestHatch hatch;
    hatch.AddBoundaryRect(0, 0, 100, 50, 0);
    hatch.AddFill(0, 40, 100, 40);
    hatch.AddFill(0, 30, 20, 30);
    ElementList out;
    // Run left to right, the long line ends at (100, 40), about 80.6 from the nearer end (20, 30)
    // of the short one. Reversed, it ends at (0, 40), only 10 from (0, 30), which is within 15.
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 15.0, 0), 1);
    ExpectPoints(Points(*out[0]), {{100, 40}, {0, 40}, {0, 30}, {20, 30}});

    // With a limit of 5 neither end reaches the short line, so the failed retry must leave the
    // first line in its original direction.
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 5.0, 0), 2);
    ExpectPoints(Points(*out[0]), {{0, 40}, {100, 40}});
    ExpectPoints(Points(*out[1]), {{0, 30}, {20, 30}});
}

TEST_F(HatchStrokesTest, ChainsLongerThanAPolylineContinueInTheNext) {
    // 2,100 lines: a chain of 4,200 points.
    TestHatch hatch;
    CGeomRegion region;
    // The height of 2101 puts the lattice lines y = 0 and y = 2101 on the edges, leaving y = 1 to
    // 2100.
    const GeomPoint corners[] = {{0, 0}, {10, 0}, {10, 2101}, {0, 2101}};
    ASSERT_EQ(region.SetPolygon(4, corners), 1);
    HatchLineFamily family;
    family.Blank = -1;
    family.PitchY = 1;
    ASSERT_EQ(HatchPattern::GenerateLines(hatch, {&family, 1}, region, {0, 0}), 1);

    ElementList out;
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 0.0, 0), 2);
    const std::vector<GeomPoint> first = Points(*out[0]);
    const std::vector<GeomPoint> second = Points(*out[1]);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(CPolylineElement::MaxPointCount));
    // One more than the 4,200 line ends, because the point where the chain is cut is stored in
    // both polylines so that the drawn path has no gap.
    EXPECT_EQ(first.size() + second.size(), 4201u);
    EXPECT_NEAR(first.back().x, second.front().x, 1e-12);
    EXPECT_NEAR(first.back().y, second.front().y, 1e-12);
    // The chain starts at the top, so its last line is the lowest one, y = 1.
    EXPECT_NEAR(second.back().y, 1.0, 1e-9);
}

TEST_F(HatchStrokesTest, FillThatIsNotALineIsCopiedAfterTheStrokes) {
    TestHatch hatch;
    hatch.AddBoundaryRect(0, 0, 100, 50, 0);
    // Added before the line, yet expected second in the output, so the order does not simply
    // follow the children.
    hatch.AddChild(std::make_unique<CArcElement>(50, 25, 5, 0, 1));
    hatch.AddFill(0, 40, 100, 40);
    hatch.SetColor(6);
    ElementList out;
    ASSERT_EQ(HatchStrokes::MakeStrokes(hatch, out, 0.0, 0), 2);
    // A chain of a single line comes out as a plain line, not as a two-point polyline.
    EXPECT_EQ(out[0]->GetType(), ElementType::Line);
    ASSERT_EQ(out[1]->GetType(), ElementType::Arc);
    EXPECT_EQ(out[1]->GetColor(), 6);
    double cx = 0, cy = 0, r = 0, start = 0, end = 0;
    static_cast<const CArcElement&>(*out[1]).GetData(cx, cy, r, start, end);
    EXPECT_DOUBLE_EQ(r, 5);

    TestHatch empty;
    empty.AddBoundaryRect(0, 0, 100, 50, 0);
    // The list still holds two elements from the call above; a hatch without fill must return 0
    // and also empty it.
    EXPECT_EQ(HatchStrokes::MakeStrokes(empty, out, 0.0, 0), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(HatchStrokesTest, ConnectorIsBlockedOnlyByCrossingsAwayFromItsEnds) {
    TestHatch hatch;
    hatch.AddBoundaryRect(0, 0, 100, 100, 0);
    hatch.AddFill(10, 50, 150, 50); // fill lines never block
    // The cases place the end tolerance between 0.005 and 0.02, and apply it at either end of the
    // connector. Only crossings count, not containment: a connector wholly outside is clear, so a
    // result of 1 does not show that it lies in the area.
    const struct {
        double x1, y1, x2, y2;
        int clear;
    } cases[] = {
        {20, 20, 80, 80, 1},      // inside
        {50, 50, 150, 50, 0},     // crosses an edge
        {50, 50, 100, 50, 1},     // ends on an edge
        {100.005, 50, 50, 50, 1}, // crossing 0.005 from its end
        {100.02, 50, 50, 50, 0},  // crossing 0.02 from its end
        {-10, -10, -5, -5, 1},    // outside, meets nothing
        {50, 50, 50, 50, 1},      // no length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(HatchStrokes::IsConnectorClear(hatch, c.x1, c.y1, c.x2, c.y2), c.clear);
    }
}

} // namespace
