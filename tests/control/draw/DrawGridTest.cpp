// The grid of crosses and lines, axis-aligned and skewed, and the draw-area frame, against a
// recording device: which points and lines are drawn, in which colour, and on which contexts.
#include "draw/DrawGrid.h"
#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using gdi::RecordingDeviceContext;

std::vector<gdi::rec::LineTo> Strokes(const RecordingDeviceContext& dc) {
    std::vector<gdi::rec::LineTo> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* l = std::get_if<gdi::rec::LineTo>(&call)) {
            out.push_back(*l);
        }
    }
    return out;
}

// The centres of the crosses drawn: each cross is a stroke along the x axis, then one along
// the (here vertical) y axis, whose middle pixel is the centre.
std::vector<gdi::Point> CrossCentres(const RecordingDeviceContext& dc) {
    std::vector<gdi::Point> out;
    const auto strokes = Strokes(dc);
    for (std::size_t i = 1; i < strokes.size(); i += 2) {
        out.push_back({strokes[i].from.x, (strokes[i].from.y + strokes[i].to.y) / 2});
    }
    return out;
}

// One pixel per world unit over the default 400 x 280 view; grid 0,0-100,100 at pitch 10.
class Grid : public ::testing::Test {
protected:
    Grid() : m_scope(&m_s) {
        m_s.m_TargetDC = &m_target;
        m_s.m_BackDC = &m_back;
        m_s.m_GridArea = {0, 0, 100, 100};
        m_s.m_GridPitchX = 10;
        m_s.m_GridPitchY = 10;
        m_s.m_GridSize = 1;
    }

    CDrawSettings m_s;
    RecordingDeviceContext m_target{400, 280};
    RecordingDeviceContext m_back{400, 280};
    DrawSettingsScope m_scope;
};

TEST_F(Grid, PitchBelowTheMinimumDrawsNothing) {
    for (const double pitch : {0.0, -10.0, 0.00001, std::nan("")}) {
        m_s.m_GridPitchX = pitch;
        EXPECT_EQ(DrawGrid(1), 0) << pitch;
        m_s.m_GridPitchX = 10;
        m_s.m_GridPitchY = pitch;
        EXPECT_EQ(DrawGrid(1), 0) << pitch;
        m_s.m_GridPitchY = 10;
    }
    EXPECT_TRUE(m_target.Calls().empty());
}

TEST_F(Grid, AxisAlignedCrossesAtEverySelectedPitch) {
    struct Case {
        const char* name;
        double x2;
        int stepX;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"every pitch", 100, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"every second pitch", 100, 1, {0, 20, 40, 60, 80, 100}},
        {"ends at the last whole pitch", 95, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
    };
    for (const Case& c : cases) {
        m_target.Clear();
        m_s.m_GridArea[2] = c.x2;
        m_s.m_GridStepX = static_cast<std::int16_t>(c.stepX);
        EXPECT_EQ(DrawGrid(1), 1) << c.name;
        const auto centres = CrossCentres(m_target);
        EXPECT_EQ(centres.size(), c.columns.size() * 11) << c.name;
        std::set<int> xs;
        std::set<int> ys;
        for (const gdi::Point& p : centres) {
            xs.insert(p.x);
            ys.insert(p.y);
        }
        EXPECT_EQ(std::vector<int>(xs.begin(), xs.end()), c.columns) << c.name;
        EXPECT_EQ(ys.size(), 11u) << c.name;
        EXPECT_EQ(*ys.begin(), 180) << c.name; // world y 100
        EXPECT_EQ(*ys.rbegin(), 280) << c.name;
    }
}

TEST_F(Grid, CrossSizeAndColourOnBothContexts) {
    m_s.m_GridArea = {50, 50, 50, 50};
    m_s.m_GridSize = 2;
    EXPECT_EQ(DrawGrid(1), 1);
    for (const RecordingDeviceContext* dc : {&m_target, &m_back}) {
        const auto strokes = Strokes(*dc);
        ASSERT_EQ(strokes.size(), 2u);
        // 5 pixels each way: the end pixel of a stroke is not drawn.
        EXPECT_EQ(strokes[0].from, (gdi::Point{48, 230}));
        EXPECT_EQ(strokes[0].to, (gdi::Point{53, 230}));
        EXPECT_EQ(strokes[1].from, (gdi::Point{50, 228}));
        EXPECT_EQ(strokes[1].to, (gdi::Point{50, 233}));
        EXPECT_EQ(strokes[0].state.pen.color, m_s.PaletteColor(m_s.m_GridColor));
    }
    // Erasing draws the same strokes in the background colour.
    m_target.Clear();
    EXPECT_EQ(DrawGrid(0), 1);
    const auto strokes = Strokes(m_target);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].state.pen.color, m_s.PaletteColor(m_s.m_BackColor));
}

TEST_F(Grid, AxisAlignedLinesSpanTheArea) {
    m_s.m_GridSize = 0;
    m_s.m_GridStepY = 4; // rows 0, 50 and 100
    EXPECT_EQ(DrawGrid(1), 1);
    const auto strokes = Strokes(m_target);
    ASSERT_EQ(strokes.size(), 11u + 3u);
    // Vertical: from world y 0 up to and including world y 100.
    EXPECT_EQ(strokes[0].from, (gdi::Point{0, 280}));
    EXPECT_EQ(strokes[0].to, (gdi::Point{0, 179}));
    EXPECT_EQ(strokes[10].from, (gdi::Point{100, 280}));
    // Horizontal: from world x 0 to and including world x 100.
    EXPECT_EQ(strokes[11].from, (gdi::Point{0, 280}));
    EXPECT_EQ(strokes[11].to, (gdi::Point{101, 280}));
    EXPECT_EQ(strokes[12].from, (gdi::Point{0, 230}));
    EXPECT_EQ(strokes[13].from, (gdi::Point{0, 180}));
    EXPECT_EQ(Strokes(m_back).size(), strokes.size());
}

TEST_F(Grid, SkewedCrossesLieAlongTheAxesWithinTheArea) {
    m_s.m_GridArea = {100, 50, 300, 250};
    m_s.m_GridPitchX = 20;
    m_s.m_GridPitchY = 20;
    m_s.m_GridAngleX = 30;
    EXPECT_EQ(DrawGrid(1), 1);
    const auto centres = CrossCentres(m_target);
    ASSERT_GT(centres.size(), 20u);
    int onFirstRow = 0;
    for (const gdi::Point& p : centres) {
        const double x = p.x;
        const double y = 280 - p.y;
        EXPECT_GE(x, 100 - 0.5);
        EXPECT_LE(x, 300 + 0.5);
        EXPECT_GE(y, 50 - 0.5);
        EXPECT_LE(y, 250 + 0.5);
        // Along 30 degrees from the first corner.
        if (std::fabs(std::atan2(y - 50, x - 100) - 0.5235987755982988) < 0.02 ||
            (x == 100 && y == 50)) {
            ++onFirstRow;
        }
    }
    // The first row: 0, 20, ... while inside the area (x up to 300 at 30 degrees: 12 points).
    EXPECT_EQ(onFirstRow, 12);
    EXPECT_EQ(Strokes(m_back).size(), Strokes(m_target).size());
}

TEST_F(Grid, SkewedLinesAreCutToTheAreaAndKeptInTheBackBuffer) {
    m_s.m_GridSize = 0;
    m_s.m_GridAngleX = 45;
    m_s.m_GridAngleY = 45;
    EXPECT_EQ(DrawGrid(1), 1);
    const auto strokes = Strokes(m_target);
    ASSERT_FALSE(strokes.empty());
    for (const auto& s : strokes) {
        for (const gdi::Point& p : {s.from, s.to}) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 100);
            EXPECT_GE(p.y, 180);
            EXPECT_LE(p.y, 280);
        }
    }
    // Painting restores the view from the back buffer, so the lines must be there too.
    EXPECT_EQ(Strokes(m_back).size(), strokes.size());
}

TEST_F(Grid, AxesThatDoNotSpanAPlaneDrawNothingAndReturn) {
    // The x axis at 90 degrees and the y axis at 0 + 90: both point up.
    m_s.m_GridAngleX = 90;
    for (const int size : {0, 1}) {
        m_s.m_GridSize = static_cast<std::int16_t>(size);
        EXPECT_EQ(DrawGrid(1), 1);
    }
    EXPECT_TRUE(Strokes(m_target).empty());
}

TEST_F(Grid, FineGridOverAHugeAreaVisitsOnlyTheView) {
    m_s.m_GridArea = {-1.0e9, -1.0e9, 1.0e9, 1.0e9};
    m_s.m_GridPitchX = 10;
    m_s.m_GridPitchY = 10;
    const auto start = std::chrono::steady_clock::now();
    for (const double angle : {0.0, 15.0}) {
        for (const int size : {0, 1}) {
            m_target.Clear();
            m_s.m_GridAngleX = angle;
            m_s.m_GridSize = static_cast<std::int16_t>(size);
            EXPECT_EQ(DrawGrid(1), 1);
            const auto strokes = Strokes(m_target);
            EXPECT_FALSE(strokes.empty()) << angle << " " << size;
            EXPECT_LT(strokes.size(), 5000u) << angle << " " << size;
        }
    }
    // Not a timing target: a guard against visiting the whole area.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Far out on a huge grid area the pitch indices exceed 2^53, where adding one step to an index
// no longer changes it: the walk must still end and draw the visible marks.
TEST_F(Grid, ViewFarOutOnAHugeAreaEnds) {
    m_s.m_GridArea = {0.0, 0.0, 2.0e13, 100.0};
    m_s.m_ViewArea = {1.0e13, 0.0, 1.0e13 + 400.0, 280.0};
    m_s.m_GridPitchX = 0.001;
    m_s.m_GridPitchY = 10;
    for (const double angle : {0.0, 15.0}) {
        for (const int size : {0, 1}) {
            m_target.Clear();
            m_s.m_GridAngleX = angle;
            m_s.m_GridSize = static_cast<std::int16_t>(size);
            EXPECT_EQ(DrawGrid(1), 1) << angle << " " << size;
        }
    }
}

TEST_F(Grid, DegenerateViewsDrawNothing) {
    m_s.m_ClientRect = {0, 0, 0, 280};
    EXPECT_EQ(DrawGrid(1), 1);
    m_s.m_ClientRect = {0, 0, 400, 280};
    m_s.m_ViewArea = {0, 0, 0, 280};
    EXPECT_EQ(DrawGrid(1), 1);
    EXPECT_TRUE(Strokes(m_target).empty());
}

TEST_F(Grid, FrameEdgesAreCutToTheView) {
    m_s.m_DrawArea = {-100, 20, 200, 500};
    EXPECT_EQ(DrawAreaFrame(1), 1);
    std::vector<std::vector<gdi::Point>> lines;
    for (const gdi::DcCall& call : m_target.Calls()) {
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            lines.push_back(p->points);
            EXPECT_EQ(p->state.pen.color, m_s.PaletteColor(m_s.m_DrawAreaColor));
            EXPECT_EQ(p->state.pen.width, 1);
        }
    }
    // The left edge lies outside; the top edge runs above the view; the right edge and the
    // bottom edge are cut.
    const std::vector<std::vector<gdi::Point>> expected = {
        {{200, 0}, {200, 260}},
        {{200, 260}, {0, 260}},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(m_back.DrawingCalls().size(), 2u);
}

} // namespace
