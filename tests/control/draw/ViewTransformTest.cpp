// The view mapping: rounding and range limits of world-to-device conversions, device-to-world
// conversions, what the mapping reads of the state, and degenerate rectangles.
#include "draw/ViewTransform.h"

#include "draw/CDrawSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A state whose view shows `pixelsPerUnit` pixels per world unit over a 400-pixel-wide client.
void SetPixelsPerUnit(CDrawSettings& s, double pixelsPerUnit) {
    s.m_ClientRect = {0, 0, 400, 280};
    s.m_ViewArea = {0.0, 0.0, 400.0 / pixelsPerUnit, 1.0};
}

TEST(ViewTransform, WorldPointsRoundHalfAwayFromZeroAndRefuseWhatLeavesTheRange) {
    CDrawSettings s; // client 0,0,400,280 over view 0,0,400,280: one pixel per unit
    struct Case {
        double x, y;
        int pointResult; // WorldToDevicePoint
        int result;      // WorldToDevice
        std::int32_t dx, dy;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0, 280},
        {400, 280, 1, 1, 400, 0},
        {-2.5, 0, 1, 1, -3, 280},
        {2.5, 0, 1, 1, 3, 280},
        {2.4999, -2.5, 1, 1, 2, 283},  // device y 282.5
        {-2.4999, 2.5, 1, 1, -2, 278}, // device y 277.5
        {0, 280.5, 1, 1, 0, -1},       // device y -0.5
        {2147483646.6, 0, 1, 1, 2147483647, 280},
        {2147483647.0, 0, 1, 1, 2147483647, 280},
        {2147483648.0, 0, 0, 0, 0, 0},
        {3.0e9, 0, 0, 0, 0, 0},
        {-3.0e9, 0, 0, 0, 0, 0},
        {0, -3.0e9, 0, 0, 0, 0},
        {-2147483647.0, 0, 1, 1, -2147483647, 280},
        {-2147483648.0, 0, 1, 0, -2147483648, 280}, // only the point form takes the minimum
        {-2147483648.2, 0, 0, 0, 0, 0},
        {std::nan(""), 0, 0, 0, 0, 0},
        {0, std::numeric_limits<double>::infinity(), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        gdi::Point p{11, 12};
        EXPECT_EQ(WorldToDevicePoint(s, c.x, c.y, p), c.pointResult) << c.x << ", " << c.y;
        if (c.pointResult) {
            EXPECT_EQ(p, (gdi::Point{c.dx, c.dy})) << c.x << ", " << c.y;
        } else {
            EXPECT_EQ(p, (gdi::Point{11, 12})) << "left unchanged: " << c.x;
        }
        std::int32_t dx = 21;
        std::int32_t dy = 22;
        EXPECT_EQ(WorldToDevice(s, c.x, c.y, dx, dy), c.result) << c.x << ", " << c.y;
        if (c.result) {
            EXPECT_EQ(dx, c.dx) << c.x;
            EXPECT_EQ(dy, c.dy) << c.x;
        } else {
            EXPECT_EQ(dx, 21) << c.x;
            EXPECT_EQ(dy, 22) << c.x;
        }
    }
}

TEST(ViewTransform, MappingUsesTheClientLeftAndBottomAndOneScale) {
    CDrawSettings s;
    s.m_ClientRect = {10, 99, 210, 150};       // W = 200; top plays no part
    s.m_ViewArea = {100.0, 50.0, 150.0, -7.0}; // V = 50: 4 pixels per unit; y2 plays no part
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    ASSERT_EQ(WorldToDevice(s, 100.0, 50.0, dx, dy), 1);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 150);
    ASSERT_EQ(WorldToDevice(s, 110.0, 60.0, dx, dy), 1);
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(dy, 110); // y up in the world, down on the device, same scale

    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(DeviceToWorld(s, 50, 110, x, y), 1);
    EXPECT_EQ(x, 110.0);
    EXPECT_EQ(y, 60.0);
    EXPECT_EQ(DeviceToWorld(s, 9, 151, x, y), 1);
    EXPECT_EQ(x, 99.75);
    EXPECT_EQ(y, 49.75);

    // Moving the view's y2 alone moves nothing.
    s.m_ViewArea[3] = 1.0e6;
    ASSERT_EQ(WorldToDevice(s, 110.0, 60.0, dx, dy), 1);
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(dy, 110);
}

TEST(ViewTransform, LengthsRoundHalfUpAndConvertBack) {
    CDrawSettings s;
    SetPixelsPerUnit(s, 0.5);
    struct Case {
        double length;
        std::int32_t pixels;
    };
    const Case cases[] = {
        {5.0, 3},   // 2.5 pixels
        {4.8, 2},   // 2.4 pixels
        {0.0, 0},   // 0.5 truncated
        {0.9, 0},   // 0.95
        {1.0, 1},   // 1.0
        {-0.5, 0},  // 0.25: truncated toward zero
        {-5.0, -2}, // -2.5 + 0.5 = -2
        {1.0e12, std::numeric_limits<std::int32_t>::max()},
        {-1.0e12, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorldToDeviceLength(s, c.length), c.pixels) << c.length;
    }
    EXPECT_EQ(DeviceToWorldLength(s, 3), 6.0);
    EXPECT_EQ(DeviceToWorldLength(s, -1), -2.0);
    // The factor is computed at each call.
    SetPixelsPerUnit(s, 4.0);
    EXPECT_EQ(WorldToDeviceLength(s, 5.0), 20);
    EXPECT_EQ(DeviceToWorldLength(s, 2), 0.5);
}

TEST(ViewTransform, DeviceToWorldUndoesWorldToDevice) {
    CDrawSettings s;
    s.m_ClientRect = {0, 0, 640, 480};
    s.m_ViewArea = {-1000.0, 2000.0, 5400.0, 0.0}; // 0.1 pixel per unit
    for (int px : {0, 1, 319, 640}) {
        for (int py : {0, 17, 480}) {
            double x = 0.0;
            double y = 0.0;
            ASSERT_EQ(DeviceToWorld(s, px, py, x, y), 1);
            gdi::Point back;
            ASSERT_EQ(WorldToDevicePoint(s, x, y, back), 1);
            EXPECT_EQ(back, (gdi::Point{px, py}));
        }
    }
}

// A minimised window has a zero-width client; a damaged view can have zero width. Neither may
// divide by zero: world-to-device refuses when the view has no width, device-to-world gives
// the view origin when the client has none.
TEST(ViewTransform, ZeroWidthRectanglesNeverDivideByZero) {
    CDrawSettings s;
    s.m_ClientRect = {5, 0, 5, 280};
    double x = -1.0;
    double y = -1.0;
    EXPECT_EQ(DeviceToWorld(s, 100, 100, x, y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(DeviceToWorldLength(s, 50), 0.0);
    EXPECT_EQ(WorldToDeviceLength(s, 50.0), 0);
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    EXPECT_EQ(WorldToDevice(s, 300.0, 10.0, dx, dy), 1); // everything at the client's origin
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 280);

    s.m_ClientRect = {0, 0, 400, 280};
    s.m_ViewArea = {10.0, 0.0, 10.0, 280.0};
    dx = 7;
    dy = 8;
    EXPECT_EQ(WorldToDevice(s, 10.0, 0.0, dx, dy), 0);
    gdi::Point p{7, 8};
    EXPECT_EQ(WorldToDevicePoint(s, 10.0, 0.0, p), 0);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(p, (gdi::Point{7, 8}));
    EXPECT_EQ(WorldToDeviceLength(s, 5.0), 0);
    EXPECT_EQ(DeviceToWorldLength(s, 5), 0.0);
}

TEST(ViewTransform, CurrentStateFormsReadTheCurrentState) {
    CDrawSettings a;
    CDrawSettings b;
    SetPixelsPerUnit(b, 2.0);
    gdi::Point p;
    double x = 0.0;
    double y = 0.0;
    {
        DrawSettingsScope scope(&a);
        ASSERT_EQ(WorldToDevicePoint(10.0, 10.0, p), 1);
        EXPECT_EQ(p, (gdi::Point{10, 270}));
        DeviceToWorld(10, 270, x, y);
        EXPECT_EQ(x, 10.0);
        EXPECT_EQ(y, 10.0);
    }
    DrawSettingsScope scope(&b);
    ASSERT_EQ(WorldToDevicePoint(10.0, 10.0, p), 1);
    EXPECT_EQ(p, (gdi::Point{20, 260}));
    DeviceToWorld(20, 260, x, y);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 10.0);
}

} // namespace
