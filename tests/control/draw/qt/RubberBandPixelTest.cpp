// The rubber band on real pixels: every rubber type, drawn in XOR over a drawing, moved with the
// pointer and hidden again (by a move with show 0 or by popping it), leaves the screen exactly
// as it was and never touches the back buffer.
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawPrimitives.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct W {
    double x;
    double y;
};

// The pointer positions of every case, in world units (one pixel per unit).
constexpr W kPointerA{235, 62};
constexpr W kPointerB{118, 196};

struct RubberCase {
    int type;
    std::vector<W> points;
    int parameter = 0; // stored through a negative fixed-point number when not 0
};

// Each type with fixed points that make a figure at both pointer positions.
std::vector<RubberCase> DrawingCases() {
    const std::vector<W> circle2{{160, 120}, {200, 120}};
    const std::vector<W> circle3{{160, 120}, {200, 120}, {230, 170}};
    const std::vector<W> curve{{60, 60}, {120, 150}, {200, 80}};
    const std::vector<W> polygon{{40, 40}, {90, 30}, {120, 90}, {70, 120}};
    return {
        {1, {{100, 100}}},
        {2, {{160, 120}}},
        {3, {{100, 100}, {200, 110}}},
        {4, {{160, 120}, {210, 120}}},
        {5, {{100, 100}, {150, 160}}},
        {6, {{160, 120}, {220, 140}}},
        {7, {{100, 100}}},
        {8, polygon},
        {9, polygon},
        // Dimension previews: lengths, radius, diameter, leaders and angles.
        {10, {{100, 100}}},
        {11, {{100, 100}, {200, 100}}},
        {12, {{100, 100}}},
        {13, {{100, 100}, {100, 180}}},
        {14, {{100, 100}}},
        {15, {{100, 100}, {200, 140}}},
        {45, {{100, 100}, {200, 100}, {100, 60}, {200, 80}}},
        {1000, {{100, 100}, {150, 60}}},
        {1001, {{100, 100}, {60, 150}}},
        {1002, {{100, 100}, {150, 60}}},
        {16, circle2},
        {17, circle3},
        {18, circle2},
        {19, circle3},
        {20, circle2},
        {21, circle3},
        {22, {{160, 120}, {200, 120}, {230, 170}, {280, 170}}},
        {23, {{60, 60}, {260, 80}}},
        {24, {{60, 60}, {260, 80}, {150, 200}}},
        {25, {{250, 100}, {150, 100}, {200, 190}}},
        {1003, {{250, 100}, {150, 100}, {200, 190}}},
        {1004, {{250, 100}, {150, 100}, {200, 190}}},
        // Curves, stretches and edits of grab handles.
        {27, curve},
        {28, curve},
        {29, {{100, 100}, {200, 120}}},
        {30, {{100, 100}, {200, 120}}},
        {31, {{100, 100}, {220, 100}}},
        {32, curve, 2},
        {33, polygon, 2},
        {34, polygon, 2},
        {35, curve, 2},
        {36, {{100, 100}, {100, 160}, {200, 160}, {200, 100}, {150, 130}, {220, 130}}},
        {37, {{150, 130}, {100, 100}, {200, 100}, {200, 160}, {100, 160}}},
        {38, {{200, 120}, {230, 150}, {160, 120}, {160, 160}}},
        {39, {{220, 120}, {160, 160}, {160, 120}}, 5},
        {39, {{220, 120}, {160, 160}, {160, 120}}, 9},
        {40, {{230, 120}, {160, 160}, {160, 120}}, 2},
        {42, {{100, 100}, {150, 100}, {170, 140}, {170, 200}}},
        {43, {{100, 100}, {180, 130}}},
        {44, {{100, 100}, {200, 100}, {130, 160}}},
        {46, {{160, 120}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {47, {{160, 120}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
}

double HalfWidths(const TextStyle& style, std::string_view text) {
    return style.m_Width * 0.5 * static_cast<double>(text.size());
}

QImage Rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// A 320 x 240 view (world = pixels, y up) whose screen and back buffer hold the same drawing:
// coloured blocks and lines, so that XOR meets many colours.
class RubberPixels : public ::testing::Test {
protected:
    RubberPixels() : m_scope(&m_s) {
        m_s.m_ClientRect = {0, 0, kWidth, kHeight};
        m_s.m_ViewArea = {0, 0, kWidth, kHeight};
        m_s.m_TargetDC = &m_screen;
        m_s.m_BackDC = &m_back;
        m_s.m_RubberColor = 13;
        for (gdi::QtImageDeviceContext* dc : {&m_screen, &m_back}) {
            dc->FillRect({0, 0, kWidth, kHeight},
                         gdi::Brush::SolidBrush(m_s.PaletteColor(m_s.m_BackColor)));
            for (int k = 0; k < 8; ++k) {
                dc->FillRect({40 * k, 20 + 10 * k, 40 * k + 30, 200 - 10 * k},
                             gdi::Brush::SolidBrush(m_s.PaletteColor(8 + k)));
            }
        }
        for (int k = 0; k < 12; ++k) {
            SelectDrawPen(DrawModeNormal, 9 + k % 7, NoOverride, 1 + k % 3, -1);
            DrawLine(0, 1, 0, 20 * k, 320, 240 - 20 * k);
        }
        m_band.SetDimTextMeasure(&HalfWidths);
    }

    gdi::Point Device(W w) const {
        return {static_cast<int>(w.x), kHeight - static_cast<int>(w.y)};
    }

    void Push(const RubberCase& c) {
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            m_band.SetFixedPoint(static_cast<std::int16_t>(k + 1), c.points[k].x, c.points[k].y);
        }
        if (c.parameter != 0) {
            m_band.SetFixedPoint(static_cast<std::int16_t>(-c.parameter), 0, 0);
        }
        ASSERT_EQ(m_band.SetRubber(c.type, 0), 1);
    }

    void Move(int show, W pointer) {
        const gdi::Point p = Device(pointer);
        m_band.MoveRubber(show, &m_screen, p.x, p.y);
    }

    QImage Screen() { return Rgb32(m_screen.Image()); }
    QImage Back() { return Rgb32(m_back.Image()); }

    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::QtImageDeviceContext m_screen{kWidth, kHeight};
    gdi::QtImageDeviceContext m_back{kWidth, kHeight};
    CRubberBand m_band;
};

TEST_F(RubberPixels, EveryTypeErasesItselfExactlyAndNeverTouchesTheBackBuffer) {
    const QImage screen = Screen();
    const QImage back = Back();
    for (const int width : {0, 3}) {
        m_s.m_RubberWidth = static_cast<std::int16_t>(width);
        for (const RubberCase& c : DrawingCases()) {
            const std::string name = "type " + std::to_string(c.type) + " parameter " +
                                     std::to_string(c.parameter) + " width " +
                                     std::to_string(width);
            Push(c);
            Move(1, kPointerA);
            EXPECT_NE(Screen(), screen) << name << ": nothing shown at the first pointer";
            Move(1, kPointerB);
            EXPECT_NE(Screen(), screen) << name << ": nothing shown at the second pointer";
            Move(1, kPointerA);
            Move(0, kPointerA);
            EXPECT_EQ(Screen(), screen) << name << ": hiding after moves";
            EXPECT_EQ(Back(), back) << name << ": the back buffer was drawn on";

            // Popping a shown figure erases it too.
            Move(1, kPointerB);
            EXPECT_EQ(m_band.ResetRubber(&m_screen, 0), 1) << name;
            EXPECT_EQ(Screen(), screen) << name << ": popping a shown figure";
            EXPECT_EQ(Back(), back) << name;
            EXPECT_EQ(m_band.GetCount(), 0) << name;
        }
    }
}

TEST_F(RubberPixels, TypesWithoutAFigureLeaveThePixelsAlone) {
    const QImage screen = Screen();
    const QImage back = Back();
    for (const int type : {26, 41, 48, 999, 1005}) {
        Push({type, {{100, 100}, {200, 120}, {150, 180}}});
        Move(1, kPointerA);
        Move(1, kPointerB);
        EXPECT_EQ(Screen(), screen) << "type " << type;
        EXPECT_EQ(m_band.ResetRubber(&m_screen, 0), 1) << "type " << type;
    }
    EXPECT_EQ(Back(), back);
}

TEST_F(RubberPixels, StackedFiguresHideAndShowInTurn) {
    // A host line under a grab handle's frame: only the top figure is drawn; popping the top
    // one erases it, and the host figure appears again at the next move.
    const QImage screen = Screen();
    Push({1, {{100, 100}}});
    Move(1, kPointerA);
    const QImage hostShown = Screen();
    Move(0, kPointerA);
    m_band.SetFixedPoint(1, 60, 60);
    ASSERT_EQ(m_band.SetRubber(RubberRectangle, 1), 1);
    Move(1, kPointerA);
    EXPECT_NE(Screen(), hostShown);
    EXPECT_EQ(m_band.ResetRubber(&m_screen, 0), 0) << "the host cannot pop the grab's figure";
    EXPECT_EQ(m_band.ResetRubber(&m_screen, 1), 1);
    EXPECT_EQ(Screen(), screen);
    Move(1, kPointerA);
    EXPECT_EQ(Screen(), hostShown);
    EXPECT_EQ(m_band.ResetRubber(&m_screen, 0), 1);
    EXPECT_EQ(Screen(), screen);
    EXPECT_EQ(Back(), screen) << "the back buffer holds the drawing alone";
}

} // namespace
