// The primitives, the grid and the frame on real pixels: a small drawing rendered offscreen
// against a golden image, the back buffer as an exact copy of what was drawn, and XOR feedback
// that leaves both the screen and the back buffer bit-identical once drawn twice.
//
// A mismatch with the golden image writes the rendered image as render_small.actual.png into
// the test's working folder; VT_UPDATE_GOLDEN=1 writes the golden image anew.
#include "draw/CDrawSettings.h"
#include "draw/DrawGrid.h"
#include "draw/DrawPrimitives.h"

#include "geometry/GeomPrimitives.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kWidth = 200;
constexpr int kHeight = 140;

QImage Rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A 200 x 140 view of the world 0,0-200,140 with a back buffer, both cleared to the background.
class Render : public ::testing::Test {
protected:
    Render() : m_scope(&m_s) {
        m_s.m_ClientRect = {0, 0, kWidth, kHeight};
        m_s.m_ViewArea = {0, 0, kWidth, kHeight};
        m_s.m_TargetDC = &m_screen;
        m_s.m_BackDC = &m_back;
        const gdi::Brush background = gdi::Brush::SolidBrush(m_s.PaletteColor(m_s.m_BackColor));
        m_screen.FillRect({0, 0, kWidth, kHeight}, background);
        m_back.FillRect({0, 0, kWidth, kHeight}, background);
    }

    // Selects the pen of an element of colour `color` drawn in `mode`, one pixel wide.
    void Pen(int mode, int color) { SelectDrawPen(mode, color, NoOverride, 0, 1); }

    // Solid and dashed lines, a polyline, circles inside and beyond the device's 16-bit range,
    // arcs, an ellipse, an elliptic arc and a point mark.
    void DrawFigures(int mode) {
        Pen(mode, 15);
        DrawLine(0, 1, 10, 10, 190, 40);
        Pen(mode, 9);
        DrawLine(1, 1, 10, 20, 190, 50);
        DrawLine(7, 1, -30, 130, 230, 60); // cut by the view at both ends
        const double xs[5] = {20, 60, 60, 20, 20};
        const double ys[5] = {60, 60, 100, 100, 60};
        Pen(mode, 12);
        DrawPolyline(4, 1, 5, xs, ys);
        Pen(mode, 14);
        DrawCircle(0, 1, 100, 80, 25);
        DrawCircle(3, 1, 100, 80, 15);
        DrawCircle(0, 1, 100, -39870, 40000); // its top shows across the view
        Pen(mode, 11);
        DrawArc(0, 1, 150, 90, 20, 0, kPi * 0.75);
        DrawArc(2, 1, 150, 90, 30, kPi, kPi * 1.9);
        Pen(mode, 10);
        DrawEllipse(0, 1, 160, 30, 25, 10, 0.4);
        DrawEllipseArc(1, 1, 40, 30, 25, 12, 0, 0.2, kPi * 1.5);
        Pen(mode, 15);
        DrawPointMark(120, 120);
    }

    CDrawSettings m_s;
    gdi::QtImageDeviceContext m_screen{kWidth, kHeight};
    gdi::QtImageDeviceContext m_back{kWidth, kHeight};
    DrawSettingsScope m_scope;
};

TEST_F(Render, SmallDrawingMatchesTheGoldenImageAndTheBackBuffer) {
    m_s.m_DrawArea = {5, 5, 195, 135};
    m_s.m_GridArea = {0, 0, 200, 140};
    m_s.m_GridPitchX = 20;
    m_s.m_GridPitchY = 20;
    m_s.m_GridSize = 1;
    DrawAreaFrame(1);
    DrawGrid(1);
    DrawFigures(0);

    const QImage actual = Rgb32(m_screen.Image());
    EXPECT_EQ(actual, Rgb32(m_back.Image())) << "the back buffer must hold what was drawn";

    const std::string golden =
        std::string(VT_SOURCE_DIR) + "/tests/control/draw/qt/golden/" + "render_small.png";
    const char* update = std::getenv("VT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(actual.save(QString::fromStdString(golden)));
    }
    const QImage expected(QString::fromStdString(golden));
    if (expected.isNull() || Rgb32(expected) != actual) {
        const std::filesystem::path out =
            std::filesystem::current_path() / "render_small.actual.png";
        actual.save(QString::fromStdString(out.string()));
        FAIL() << "rendering differs from " << golden << "; actual written to " << out;
    }
}

TEST_F(Render, XorFeedbackDrawnTwiceLeavesScreenAndBackBufferBitIdentical) {
    m_s.m_GridArea = {0, 0, 200, 140};
    m_s.m_GridPitchX = 10;
    m_s.m_GridPitchY = 10;
    DrawGrid(1);
    DrawFigures(0);
    const QImage screenBefore = Rgb32(m_screen.Image());
    const QImage backBefore = Rgb32(m_back.Image());

    DrawFigures(3);
    EXPECT_NE(Rgb32(m_screen.Image()), screenBefore) << "the feedback shows on the screen";
    EXPECT_EQ(Rgb32(m_back.Image()), backBefore) << "feedback never reaches the back buffer";
    DrawFigures(3);
    EXPECT_EQ(Rgb32(m_screen.Image()), screenBefore);
    EXPECT_EQ(Rgb32(m_back.Image()), backBefore);
}

// A 2 x 2 bitmap of 24 bits: red, green on the top row, blue, white below.
std::vector<std::uint8_t> FourColourBitmap() {
    std::vector<std::uint8_t> bytes(40 + 2 * 8, 0);
    bytes[0] = 40;
    bytes[4] = 2;
    bytes[8] = 2;
    bytes[12] = 1;
    bytes[14] = 24;
    const std::uint8_t rows[16] = {255, 0, 0,   255, 255, 255, 0, 0,  // bottom: blue, white
                                   0,   0, 255, 0,   255, 0,   0, 0}; // top: red, green
    std::copy(std::begin(rows), std::end(rows), bytes.begin() + 40);
    return bytes;
}

TEST_F(Render, BitmapsFillTheirFrameUprightTurnedAndMirrored) {
    constexpr gdi::ColorRef red = gdi::Rgb(255, 0, 0);
    constexpr gdi::ColorRef green = gdi::Rgb(0, 255, 0);
    constexpr gdi::ColorRef blue = gdi::Rgb(0, 0, 255);
    constexpr gdi::ColorRef white = gdi::Rgb(255, 255, 255);
    struct Case {
        const char* name;
        GeomPoint frame[4]; // top-left, bottom-left, bottom-right, top-right
        // Device pixels in the quadrants: upper left, upper right, lower left, lower right.
        gdi::ColorRef quadrants[4];
    };
    const Case cases[] = {
        {"upright", {{20, 60}, {20, 20}, {60, 20}, {60, 60}}, {red, green, blue, white}},
        {"turned a quarter", {{20, 20}, {60, 20}, {60, 60}, {20, 60}}, {green, white, red, blue}},
        {"mirrored", {{60, 60}, {60, 20}, {20, 20}, {20, 60}}, {green, red, white, blue}},
    };
    const auto bytes = FourColourBitmap();
    const gdi::ColorRef background = m_s.PaletteColor(m_s.m_BackColor);
    for (const Case& c : cases) {
        m_screen.FillRect({0, 0, kWidth, kHeight}, gdi::Brush::SolidBrush(background));
        m_back.FillRect({0, 0, kWidth, kHeight}, gdi::Brush::SolidBrush(background));
        EXPECT_EQ(DrawBitmapBits(c.frame, 0, bytes), 1) << c.name;
        const gdi::Point probes[4] = {{30, 90}, {50, 90}, {30, 110}, {50, 110}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m_screen.GetPixel(probes[i].x, probes[i].y), c.quadrants[i])
                << c.name << " quadrant " << i;
        }
        // Nothing beyond the frame.
        for (const gdi::Point& p :
             {gdi::Point{19, 100}, gdi::Point{60, 100}, gdi::Point{40, 79}, gdi::Point{40, 120}}) {
            EXPECT_EQ(m_screen.GetPixel(p.x, p.y), background)
                << c.name << " " << p.x << "," << p.y;
        }
        EXPECT_EQ(Rgb32(m_screen.Image()), Rgb32(m_back.Image())) << c.name;
    }
}

TEST_F(Render, GridDrawnInTheBackgroundColourErasesIt) {
    const QImage empty = Rgb32(m_screen.Image());
    m_s.m_GridArea = {10, 10, 190, 130};
    m_s.m_GridPitchX = 15;
    m_s.m_GridPitchY = 15;
    for (const int size : {2, 0}) {
        for (const double angle : {0.0, 30.0}) {
            m_s.m_GridSize = static_cast<std::int16_t>(size);
            m_s.m_GridAngleX = angle;
            DrawGrid(1);
            EXPECT_NE(Rgb32(m_screen.Image()), empty) << size << " " << angle;
            DrawGrid(0);
            EXPECT_EQ(Rgb32(m_screen.Image()), empty) << size << " " << angle;
            EXPECT_EQ(Rgb32(m_back.Image()), empty) << size << " " << angle;
        }
    }
}

} // namespace
