// The XOR cross-hair (recorded figures, show and hide), the snapping of mouse positions (angle,
// cursor-angle constraint, plain and skewed grid) and the range-checked cursor table.
#include "draw/ViewCursor.h"
#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The settings mix their units: m_AngleBase and m_AngleStep are set in radians with this factor,
// while the cursor angles and the grid angles are set in degrees.
constexpr double kDegree = std::numbers::pi / 180;

// Collects the points of each recorded polyline in drawing order. An erased figure appears here as
// well, since erasing in XOR is drawing the same figure once more.
std::vector<std::vector<gdi::Point>> Polylines(const gdi::RecordingDeviceContext& dc) {
    std::vector<std::vector<gdi::Point>> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            out.push_back(p->points);
        }
    }
    return out;
}

// The mouse point is the one read back from the rounded pixel, not the point a test asked for.
// Snapped results have to be compared with it, or the rounding would show up as an error.
struct Snapped {
    double mouseX, mouseY; // the world point under the device pixel
    double x, y;           // the snapped point
};

class Cursor : public ::testing::Test {
protected:
    Cursor() : m_scope(&m_s) {}

    // Snaps the device pixel nearest to the world point (x, y).
    Snapped Snap(double x, double y) const {
        // The widths alone give the scale, and it serves both axes. World y grows upward from the
        // client's bottom edge, hence the subtraction in the y formulas.
        const double scale = (m_s.m_ClientRect.right - m_s.m_ClientRect.left) /
                             (m_s.m_ViewArea[2] - m_s.m_ViewArea[0]);
        const auto px = static_cast<std::int32_t>(std::lround((x - m_s.m_ViewArea[0]) * scale));
        const auto py = static_cast<std::int32_t>(
            std::lround(m_s.m_ClientRect.bottom - (y - m_s.m_ViewArea[1]) * scale));
        Snapped r{};
        r.mouseX = m_s.m_ViewArea[0] + px / scale;
        r.mouseY = m_s.m_ViewArea[1] + (m_s.m_ClientRect.bottom - py) / scale;
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        // EXPECT is needed here, since the ASSERT macros work only in functions that return void.
        EXPECT_EQ(m_cursor.CalcCursorPos(px, py, r.x, r.y, dx, dy), 1);
        // The device position handed back must belong to the snapped point, not to the mouse
        // pixel.
        EXPECT_EQ(dx, std::lround((r.x - m_s.m_ViewArea[0]) * scale));
        EXPECT_EQ(dy, std::lround(m_s.m_ClientRect.bottom - (r.y - m_s.m_ViewArea[1]) * scale));
        return r;
    }

    CDrawSettings m_s; // client 0,0,400,280 over view 0,0,400,280: one pixel per unit
    // The cursor calls are given no settings and reach m_s through the current state, so this must
    // live as long as the tests use m_cursor.
    DrawSettingsScope m_scope;
    gdi::RecordingDeviceContext m_dc;
    CCadCursor m_cursor;
};

TEST_F(Cursor, CrossHairAndPickSquareInXor) {
    // An odd size loses its half: 21 / 2 gives 10 pixels to each side of the centre.
    m_s.m_CursorSize = 21; // half length 10
    m_s.m_SelectAreaSize = 10;
    m_cursor.DrawCursor(m_dc, 100, 50);
    // The upright hair comes first, then the level one, then the pick square of side 10. The
    // square's fifth point repeats its first to close the outline.
    const std::vector<std::vector<gdi::Point>> expected{
        {{100, 40}, {100, 60}},
        {{90, 50}, {110, 50}},
        {{95, 45}, {95, 55}, {105, 55}, {105, 45}, {95, 45}},
    };
    EXPECT_EQ(Polylines(m_dc), expected);
    for (const gdi::DcCall& call : m_dc.Calls()) {
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            // Background black XOR cursor red.
            EXPECT_EQ(p->state.pen, (gdi::Pen{gdi::PenStyle::Solid, 1, gdi::Rgb(255, 0, 0)}));
            EXPECT_EQ(p->state.rop, gdi::RasterOp::XorPen);
        }
    }
    // The pen and raster operation found on the device are put back after drawing.
    EXPECT_EQ(m_dc.GetPen(), gdi::Pen{});
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);

    m_dc.Clear();
    m_s.m_CursorSize = 0; // hides everything, pick square included
    m_cursor.DrawCursor(m_dc, 100, 50);
    EXPECT_TRUE(m_dc.Calls().empty());
}

TEST_F(Cursor, CursorAnglesTurnTheCrossHair) {
    m_s.m_CursorSize = 20;
    m_s.m_SelectAreaSize = 0;
    struct Case {
        double a1, a2;
        std::vector<gdi::Point> first, second;
    };
    // The sum of both angles chooses the upright form, which is why 45 and -45 give it. Otherwise
    // each hair runs from its right end through the centre. At 30 degrees the offsets are 8.66 and
    // 5, rounded to 9 and 5, and the other end mirrors them. At 0.6 degrees the rise is about 0.1
    // pixel, so both hairs come out level.
    const Case cases[] = {
        {45, -45, {{100, 40}, {100, 60}}, {{90, 50}, {110, 50}}}, // sum 0: upright
        {30, 0, {{109, 55}, {91, 45}}, {{110, 50}, {90, 50}}},
        {-30, 0, {{109, 46}, {91, 54}}, {{110, 50}, {90, 50}}}, // -4.5 truncates to -4
        {0.6, 0.6, {{110, 50}, {90, 50}}, {{110, 50}, {90, 50}}},
    };
    for (const Case& c : cases) {
        m_dc.Clear();
        m_s.m_CursorAngle1 = c.a1;
        m_s.m_CursorAngle2 = c.a2;
        m_cursor.DrawCursor(m_dc, 100, 50);
        const auto lines = Polylines(m_dc);
        // The pick square is still recorded as the third figure although its size is 0.
        ASSERT_EQ(lines.size(), 3u) << c.a1;
        EXPECT_EQ(lines[0], c.first) << c.a1 << " " << c.a2;
        EXPECT_EQ(lines[1], c.second) << c.a1 << " " << c.a2;
    }
}

TEST_F(Cursor, MoveShowsHidesAndNeverFlickersInPlace) {
    m_s.m_CursorSize = 20;
    EXPECT_EQ(m_cursor.MoveCursor(1, m_dc, 10, 10), 1);
    const auto drawn = Polylines(m_dc);
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(m_cursor.m_Shown, 1);

    m_dc.Clear();
    // Drawing again at the same place would erase the cross-hair in XOR, so a move to the same
    // position must make no device call.
    m_cursor.MoveCursor(1, m_dc, 10, 10);
    EXPECT_TRUE(m_dc.Calls().empty());

    m_dc.Clear();
    m_cursor.MoveCursor(1, m_dc, 20, 10);
    auto moved = Polylines(m_dc);
    // Three figures erase the old cross-hair and three draw the new one.
    ASSERT_EQ(moved.size(), 6u);
    EXPECT_EQ(std::vector(moved.begin(), moved.begin() + 3), drawn); // erased where it was
    EXPECT_EQ(moved[3], (std::vector<gdi::Point>{{20, 0}, {20, 20}}));
    EXPECT_EQ(m_cursor.m_LastX, 20);

    m_dc.Clear();
    m_cursor.MoveCursor(0, m_dc, 99, 99);
    EXPECT_EQ(Polylines(m_dc).size(), 3u);
    EXPECT_EQ(m_cursor.m_Shown, 0);
    m_dc.Clear();
    // A second hide must draw nothing, or the XOR figure would appear again.
    m_cursor.MoveCursor(0, m_dc, 99, 99);
    EXPECT_TRUE(m_dc.Calls().empty());
}

TEST_F(Cursor, AngleSnapLandsOnTheNearestRay) {
    // At this scale pixel rounding turns a point 1.2 units from the base by less than half a
    // degree, so 22 and 23 degrees stay on their own sides of the 22.5 midpoint.
    m_s.m_ViewArea = {0, 0, 4, 2.8}; // 100 pixels per unit
    m_s.m_AngleSnap = 1;
    struct Case {
        double baseX, baseY, baseDegrees, stepDegrees, mouseDegrees, rayDegrees;
    };
    // The angle from the base is divided by the step and rounded. With base 10 and step 45, 80
    // gives 70 / 45 = 1.56, so two steps and the ray at 100. 5 degrees gives -5, turned to 355,
    // which rounds to eight steps, a full circle back to 10.
    const Case cases[] = {
        {0, 0, 0, 15, 22, 15},
        {0, 0, 0, 15, 23, 30},
        {0, 0, 0, 15, 353, 0},
        {1, 0.5, 10, 45, 60, 55},
        {1, 0.5, 10, 45, 80, 100},
        {1, 0.5, 10, 45, 5, 10}, // below the base angle: turned once round
    };
    for (const Case& c : cases) {
        m_s.m_AngleBaseX = c.baseX;
        m_s.m_AngleBaseY = c.baseY;
        m_s.m_AngleBase = c.baseDegrees * kDegree;
        m_s.m_AngleStep = c.stepDegrees * kDegree;
        const double m = c.mouseDegrees * kDegree;
        const Snapped r = Snap(c.baseX + 1.2 * std::cos(m), c.baseY + 1.2 * std::sin(m));
        const double ray = c.rayDegrees * kDegree;
        const double ux = std::cos(ray);
        const double uy = std::sin(ray);
        // On the ray, and the foot of the perpendicular from the mouse point.
        EXPECT_NEAR((r.x - c.baseX) * uy - (r.y - c.baseY) * ux, 0, 1e-9) << c.mouseDegrees;
        EXPECT_NEAR((r.mouseX - r.x) * ux + (r.mouseY - r.y) * uy, 0, 1e-9) << c.mouseDegrees;
        // The first check also holds on the extension behind the base point; a positive projection
        // shows that the point is on the ray itself.
        EXPECT_GT((r.x - c.baseX) * ux + (r.y - c.baseY) * uy, 0) << c.mouseDegrees;
    }
    // A step of 0.00002 or less leaves the point alone.
    m_s.m_AngleStep = 0.00002;
    const Snapped r = Snap(1.23, 0.77);
    EXPECT_DOUBLE_EQ(r.x, r.mouseX);
    EXPECT_DOUBLE_EQ(r.y, r.mouseY);
}

TEST_F(Cursor, FreeModesKeepOneMouseCoordinateOnTheSnappedRay) {
    m_s.m_ViewArea = {0, 0, 4, 2.8};
    m_s.m_AngleSnap = 1;
    m_s.m_AngleBaseX = 0.5;
    m_s.m_AngleBaseY = 0.25;
    m_s.m_AngleStep = 30 * kDegree; // the mouse lies near the 30-degree ray
    enum Keep { KeepX, KeepY, Foot };
    struct Case {
        int free;
        double a1, a2;
        Keep keep;
    };
    // Modes 2 and 3 work whatever the angles here, even 0 and 0. Modes 1 and -1 take effect for
    // the pair 0 and 90 in either order; with two equal angles the result is the plain foot, as in
    // mode 0.
    const Case cases[] = {
        {2, 0, 0, KeepX},  {3, 0, 0, KeepY},   {1, 0, 90, KeepX}, {-1, 0, 90, KeepY},
        {1, 90, 0, KeepX}, {-1, 90, 0, KeepY}, {1, 0, 0, Foot},   {0, 0, 90, Foot},
    };
    const double ray = 30 * kDegree;
    for (const Case& c : cases) {
        m_s.m_CursorFree = static_cast<std::int16_t>(c.free);
        m_s.m_CursorAngle1 = c.a1;
        m_s.m_CursorAngle2 = c.a2;
        // The mouse pixel reads back as (1.73, 1.11). Keeping x gives y = 0.25 + 1.23 * tan 30 =
        // 0.96, keeping y gives x = 0.5 + 0.86 / tan 30 = 1.99, so the modes are easy to tell
        // apart.
        const Snapped r =
            Snap(0.5 + 1.5 * std::cos(35 * kDegree), 0.25 + 1.5 * std::sin(35 * kDegree));
        EXPECT_NEAR((r.x - 0.5) * std::sin(ray) - (r.y - 0.25) * std::cos(ray), 0, 1e-9)
            << c.free << " " << c.a1;
        switch (c.keep) {
        case KeepX:
            EXPECT_NEAR(r.x, r.mouseX, 1e-12) << c.free << " " << c.a1;
            break;
        case KeepY:
            EXPECT_NEAR(r.y, r.mouseY, 1e-12) << c.free << " " << c.a1;
            break;
        case Foot:
            EXPECT_NEAR((r.mouseX - r.x) * std::cos(ray) + (r.mouseY - r.y) * std::sin(ray), 0,
                        1e-9)
                << c.free;
            break;
        }
    }
}

TEST_F(Cursor, PlainGridSnapsToLinesAndSubSteps) {
    m_s.m_GridSnap = 1;
    m_s.m_GridArea = {0, 0, 250, 200};
    m_s.m_GridPitchX = 100;
    m_s.m_GridPitchY = 100;
    // Three division points cut the pitch of 100 into four parts.
    m_s.m_GridDivX = 3; // sub-step 25
    struct Case {
        double x, expected;
    };
    // 160 is nearest to the line at 200 and lies 40 before it, which rounds to two sub-steps back,
    // 150. The area ends at 250, so with half a pitch added 290 still snaps, to 300, while 310
    // does not.
    const Case cases[] = {
        {20, 25},   {30, 25}, {40, 50},   {160, 150},
        {190, 200}, {0, 0},   {-40, -50}, // within half a pitch outside: snapped, sub-step included
        {-60, -60},                       // further out: left alone
        {290, 300},                       // snapped beyond x2
        {310, 310},
    };
    for (const Case& c : cases) {
        const Snapped r = Snap(c.x, 40);
        EXPECT_DOUBLE_EQ(r.x, c.expected) << c.x;
        // Equal values mark the points left alone. The case 0 is passed over too, since it already
        // lies on a line.
        if (c.expected != c.x) {
            EXPECT_DOUBLE_EQ(r.y, 0) << c.x; // y snaps to its line, no sub-steps there
        }
    }
    // A pitch of 0 or less snaps nothing and never divides by zero.
    m_s.m_GridPitchX = 0;
    const Snapped r = Snap(20, 40);
    EXPECT_DOUBLE_EQ(r.x, 20);
    // The y pitch is still 100 and would pull 40 to 0, so one unusable pitch switches off snapping
    // on both axes.
    EXPECT_DOUBLE_EQ(r.y, 40);
}

TEST_F(Cursor, SkewedGridSnapsToItsCrossingsInsideTheArea) {
    m_s.m_GridSnap = 1;
    m_s.m_GridArea = {0, 0, 1000, 1000};
    m_s.m_ClientRect = {0, 0, 1000, 1000};
    // One pixel per unit, with the world origin 100 pixels inside the client so that points left
    // of the grid area can be tried as well.
    m_s.m_ViewArea = {-100, -100, 900, 900};
    m_s.m_GridPitchX = 100;
    m_s.m_GridPitchY = 100;
    struct Case {
        double angleX, angleY;
        int divX;
        double mouseX, mouseY;
        double i, j; // expected crossing: i steps along the x axis, j along the y axis
    };
    const Case cases[] = {
        {30, 30, 0, 125, 185, 2, 1},
        {0, 30, 0, 203, 170, 3, 2},
        {0, 30, -1, 203, 170, 3, 2}, // a negative division count is read as none
        {30, 30, 1, 125, 185, 4, 2}, // half steps: the same point, counted in halves
    };
    for (const Case& c : cases) {
        m_s.m_GridAngleX = c.angleX;
        m_s.m_GridAngleY = c.angleY;
        m_s.m_GridDivX = static_cast<std::int16_t>(c.divX);
        m_s.m_GridDivY = static_cast<std::int16_t>(c.divX);
        // n divisions give n + 1 parts; a negative count is raised to 0 and leaves the full pitch.
        const double step = 100.0 / (std::max(c.divX, 0) + 1);
        const double ax = c.angleX * kDegree;
        // The y angle is measured from the upright, hence the added quarter turn. In the first
        // case two steps along x and one along y give (173.2 - 50, 100 + 86.6) = (123.2, 186.6),
        // close to the mouse at (125, 185).
        const double ay = c.angleY * kDegree + std::numbers::pi / 2;
        const double ex = c.i * step * std::cos(ax) + c.j * step * std::cos(ay);
        const double ey = c.i * step * std::sin(ax) + c.j * step * std::sin(ay);
        const Snapped r = Snap(c.mouseX, c.mouseY);
        EXPECT_NEAR(r.x, ex, 1e-9) << c.angleX << " " << c.divX;
        EXPECT_NEAR(r.y, ey, 1e-9) << c.angleX << " " << c.divX;
    }

    // A crossing outside the grid area falls back to the unsnapped point.
    m_s.m_GridAngleX = 30;
    m_s.m_GridAngleY = 30;
    m_s.m_GridDivX = 0;
    m_s.m_GridDivY = 0;
    // The nearest crossing is 0 steps along x and 1 along y, at (-50, 86.6), and its x lies left
    // of the area.
    const Snapped r = Snap(-40, 60);
    EXPECT_DOUBLE_EQ(r.x, r.mouseX);
    EXPECT_DOUBLE_EQ(r.y, r.mouseY);
}

TEST(CursorTableTest, EveryReadIsRangeChecked) {
    CursorTable table;
    EXPECT_EQ(table.Get(1), CursorShape::None); // not loaded yet
    table.Load();
    ASSERT_TRUE(table.IsLoaded());
    struct Case {
        int index;
        CursorShape shape;
    };
    // Indexes 1 to 13 hold shapes and 0 is a valid entry that means none. The values just outside,
    // and both ends of the 16-bit range, must give None as well.
    const Case cases[] = {
        {0, CursorShape::None},      {1, CursorShape::Transparent}, {2, CursorShape::Arrow},
        {7, CursorShape::SizeAll},   {12, CursorShape::SizeNS},     {13, CursorShape::Rotate},
        {14, CursorShape::None},     {-1, CursorShape::None},       {32767, CursorShape::None},
        {-32768, CursorShape::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.Get(c.index), c.shape) << c.index;
    }
}

} // namespace
