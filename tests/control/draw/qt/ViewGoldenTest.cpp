// The drawing view on real pixels, against small golden images: line types with and without
// figures on lines, polylines, circles and arcs (inside the device's 16-bit range and far beyond
// it), texts at every anchor in the Japanese faces, overlay marks of every kind, and the grid in
// its four forms. Each scene is drawn the way the element classes and the full redraw draw it,
// on a screen image and a back buffer.
//
// The images are made with the installed IPA fonts (the stand-ins of the Japanese faces); the
// tests skip when those fonts are missing. A mismatch writes NAME.actual.png and NAME.diff.png
// (differing pixels in red) into the test's working folder; VT_UPDATE_GOLDEN=1 writes the golden
// images anew. Look at a rewritten image before accepting it.
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawGrid.h"
#include "draw/DrawPrimitives.h"
#include "draw/LineType.h"
#include "draw/OverlayMarks.h"
#include "draw/TextFonts.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"
#include "platform/text/Cp932.h"

#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

QImage Rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

bool HasIpaFonts() {
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("IPAGothic")) &&
           families.contains(QStringLiteral("IPAMincho"));
}

// Compares `actual` with golden/NAME.png; on a mismatch writes the actual image and a diff
// image into the working folder.
::testing::AssertionResult MatchesGolden(const QImage& rendered, const std::string& name) {
    const QImage actual = Rgb32(rendered);
    const std::string golden =
        std::string(VT_SOURCE_DIR) + "/tests/control/draw/qt/golden/" + name + ".png";
    const char* update = std::getenv("VT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1" && !actual.save(QString::fromStdString(golden))) {
        return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    const QImage expected = Rgb32(QImage(QString::fromStdString(golden)));
    if (!expected.isNull() && expected == actual) {
        return ::testing::AssertionSuccess();
    }
    const std::filesystem::path dir = std::filesystem::current_path();
    const std::string actualPath = (dir / (name + ".actual.png")).string();
    actual.save(QString::fromStdString(actualPath));
    auto failure = ::testing::AssertionFailure();
    if (expected.isNull() || expected.size() != actual.size()) {
        return failure << "no golden image of this size at " << golden << "; actual written to "
                       << actualPath;
    }
    QImage diff(actual.size(), QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const bool same = actual.pixel(x, y) == expected.pixel(x, y);
            differing += same ? 0 : 1;
            diff.setPixel(x, y, same ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
        }
    }
    const std::string diffPath = (dir / (name + ".diff.png")).string();
    diff.save(QString::fromStdString(diffPath));
    return failure << differing << " pixels differ from " << golden << "; actual written to "
                   << actualPath << ", differences to " << diffPath;
}

// A 320 x 240 view of the world 0,0-320,240 (one pixel per unit, world y up) with a screen and a
// back buffer, both cleared to the background colour (black).
class ViewGolden : public ::testing::Test {
protected:
    ViewGolden() : m_scope(&m_s) {
        m_s.m_ClientRect = {0, 0, kWidth, kHeight};
        m_s.m_ViewArea = {0, 0, kWidth, kHeight};
        m_s.m_DrawArea = {0, 0, kWidth, kHeight};
        m_s.m_TargetDC = &m_screen;
        m_s.m_BackDC = &m_back;
        const gdi::Brush background = gdi::Brush::SolidBrush(m_s.PaletteColor(m_s.m_BackColor));
        m_screen.FillRect({0, 0, kWidth, kHeight}, background);
        m_back.FillRect({0, 0, kWidth, kHeight}, background);
    }

    void SetUp() override {
        if (!HasIpaFonts()) {
            GTEST_SKIP() << "the IPA fonts (IPAGothic, IPAMincho) are not installed; the golden "
                            "images are made with them (Debian package fonts-ipafont)";
        }
        LoadInstalledFonts(m_screen); // as the first paint does
    }

    // Draws an element in normal mode with its own attributes, as the full redraw does.
    static void Show(CDrawElement& element, int color, int lineType, int width = 1,
                     float factor = 1.0f) {
        element.SetColor(static_cast<std::uint8_t>(color));
        element.SetLineType(static_cast<std::uint8_t>(lineType));
        element.SetLineWidth(static_cast<std::uint8_t>(width));
        element.SetLineFactor(factor);
        element.Draw(DrawModeNormal, 0, nullptr, NoOverride, -1, -1);
    }

    void ExpectBackBufferHoldsTheScreen() {
        EXPECT_EQ(Rgb32(m_screen.Image()), Rgb32(m_back.Image()))
            << "the back buffer must hold what was drawn on the screen";
    }

    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::QtImageDeviceContext m_screen{kWidth, kHeight};
    gdi::QtImageDeviceContext m_back{kWidth, kHeight};
};

LineTypeFigure Line(int x1, int y1, int x2, int y2) {
    return {LineFigureLine,
            {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
             static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), 0}};
}

LineTypeFigure Circle(int x, int y, int r) {
    return {LineFigureCircle,
            {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
             static_cast<std::int16_t>(r), 0, 0}};
}

LineTypeFigure Arc(int x, int y, int r, int start, int end) {
    return {LineFigureArc,
            {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
             static_cast<std::int16_t>(r), static_cast<std::int16_t>(start),
             static_cast<std::int16_t>(end)}};
}

// Line types 13 to 16 with figures: an offset double line (figures in green), ticks at the start
// of each dash, small circles in the gaps (figures in magenta) and half circles over the dashes.
void DefineFigureLineTypes(CDrawSettings& s) {
    const std::int16_t doubled[] = {10, -4};
    LineTypeDef& offset = s.m_LineTypes[13];
    offset.SetPitches(doubled, 2);
    offset.AddFigure(0, Line(0, 30, 100, 30));
    offset.AddFigure(1, Line(0, 30, 40, 30));
    offset.m_FigureColor = 12;

    const std::int16_t ticked[] = {8, -4};
    LineTypeDef& ticks = s.m_LineTypes[14];
    ticks.SetPitches(ticked, 2);
    ticks.AddFigure(0, Line(0, -20, 0, 20));

    const std::int16_t beaded[] = {6, -8};
    LineTypeDef& beads = s.m_LineTypes[15];
    beads.SetPitches(beaded, 2);
    beads.AddFigure(1, Circle(40, 0, 25));
    beads.m_FigureColor = 11;

    const std::int16_t arched[] = {12, -3};
    LineTypeDef& arches = s.m_LineTypes[16];
    arches.SetPitches(arched, 2);
    arches.AddFigure(0, Arc(60, 0, 40, 0, 1800));
}

TEST_F(ViewGolden, LineTypesFiguresCirclesAndArcs) {
    DefineFigureLineTypes(m_s);

    // Plain patterns, top left: solid, dashed (two scales), dotted, chain, two-dot chain.
    const int plain[][3] = {{0, 15, 1}, {1, 9, 1},  {1, 9, 2},  {3, 14, 1},
                            {4, 13, 1}, {7, 12, 1}, {10, 11, 1}};
    for (int i = 0; i < 7; ++i) {
        const double y = 230 - 9 * i;
        CLineElement line(10, y, 150, y);
        Show(line, plain[i][1], plain[i][0], 1, static_cast<float>(plain[i][2]));
    }
    // Line types with figures, top right, and the same ticks along a slanted line.
    const int figured[] = {13, 14, 15, 16};
    for (int i = 0; i < 4; ++i) {
        const double y = 226 - 14 * i;
        CLineElement line(170, y, 310, y);
        Show(line, 14, figured[i]);
    }
    CLineElement slanted(170, 150, 240, 175);
    Show(slanted, 15, 14);

    // A closed polyline whose offset line meets itself at every corner (mitred on the bisector),
    // counter-clockwise so that the offset runs inside; an open one with ticks.
    const double sx[] = {20, 100, 100, 20, 20};
    const double sy[] = {70, 70, 150, 150, 70};
    CPolylineElement square(5, sx, sy);
    Show(square, 14, 13);
    const double zx[] = {30, 50, 70, 90};
    const double zy[] = {90, 130, 90, 130};
    CPolylineElement zigzag(4, zx, zy);
    Show(zigzag, 15, 14);

    // Circles and arcs within the device range: solid (device ellipse and arc) and dashed
    // (chords with a continuous pattern); an arc of the double line gets a concentric arc, while
    // the beads, like every figure, are left out along a curve.
    CCircleElement solidCircle(170, 110, 40);
    Show(solidCircle, 15, 0);
    CCircleElement dashedCircle(170, 110, 30);
    Show(dashedCircle, 9, 1);
    CArcElement solidArc(170, 110, 18, 0, kPi * 1.5);
    Show(solidArc, 13, 0);
    CArcElement dashedArc(170, 110, 10, kPi * 0.5, kPi * 2);
    Show(dashedArc, 14, 3);
    CArcElement doubleArc(270, 100, 30, 0, kPi);
    Show(doubleArc, 14, 13);
    CArcElement beadArc(270, 100, 40, kPi * 1.1, kPi * 1.9);
    Show(beadArc, 12, 15);

    // Circles and an arc whose device boxes lie far beyond the 16-bit range: only their visible
    // pieces are drawn (tops near y 40 and 30, and a nearly straight arc at the right edge).
    CCircleElement hugeSolid(160, -39960, 40000);
    Show(hugeSolid, 12, 0);
    CCircleElement hugeDashed(160, -19970, 20000);
    Show(hugeDashed, 13, 1);
    CArcElement hugeArc(40300, 120, 40000, kPi - 0.005, kPi + 0.005);
    Show(hugeArc, 9, 0);

    ExpectBackBufferHoldsTheScreen();
    EXPECT_TRUE(MatchesGolden(m_screen.Image(), "render_linetypes"));
}

TEST_F(ViewGolden, TextsAtEveryAnchorJapaneseAndVertical) {
    const std::string gothic = cp932::FromWide(u"ＭＳ ゴシック");
    const std::string mincho = cp932::FromWide(u"ＭＳ 明朝");

    // The nine anchors, each origin marked by a red cross: code 0 sits up and right of its
    // cross, 4 is centred on it, 8 hangs down and left of it.
    for (int code = 0; code <= 8; ++code) {
        const double x = 40 + 70 * (code % 3);
        const double y = 40 + 50 * (code / 3);
        SelectDrawPen(DrawModeNormal, 9, NoOverride, 1, -1);
        DrawLine(0, 1, x - 6, y, x + 7, y);
        DrawLine(0, 1, x, y - 6, x, y + 7);
        TextStyle style;
        style.m_Color = 15;
        style.m_Position = static_cast<std::uint8_t>(code);
        style.m_Height = 14;
        style.m_Width = 14;
        style.m_FontName = gothic;
        CTextElement text(x, y, &style, "Ab" + std::to_string(code));
        Show(text, 15, 0);
    }

    // A room name with its area in the Gothic face, bottom left anchored, and the same turned.
    TextStyle room;
    room.m_Color = 14;
    room.m_Height = 18;
    room.m_Width = 18;
    room.m_FontName = gothic;
    CTextElement roomName(10, 200, &room, cp932::FromWide(u"居間 12.5㎡"));
    Show(roomName, 14, 0);
    room.m_Color = 12;
    room.m_Height = 16;
    room.m_Width = 16;
    room.m_Angle = static_cast<float>(kPi / 12);
    CTextElement turned(130, 185, &room, cp932::FromWide(u"居間 12.5㎡"));
    Show(turned, 12, 0);

    // Vertical writing in the Mincho face, anchor code 6: the layout turns with the column, so
    // the column runs down from its origin and lies to the left of it (the red cross); the
    // half-width digits lie turned along the column.
    TextStyle column;
    column.m_Color = 13;
    column.m_Position = 6;
    column.m_Height = 16;
    column.m_Width = 16;
    column.m_Direction = 1;
    column.m_FontName = mincho;
    CTextElement vertical(300, 225, &column, cp932::FromWide(u"縦書き12"));
    SelectDrawPen(DrawModeNormal, 9, NoOverride, 1, -1);
    DrawLine(0, 1, 294, 225, 307, 225);
    DrawLine(0, 1, 300, 219, 300, 232);
    Show(vertical, 13, 0);

    ExpectBackBufferHoldsTheScreen();
    EXPECT_TRUE(MatchesGolden(m_screen.Image(), "render_texts"));
}

TEST_F(ViewGolden, OverlayMarksUnderTheGrid) {
    const std::string gothic = cp932::FromWide(u"ＭＳ ゴシック");
    CViewMarks marks;
    // Pixel-anchored lines: 10 pixels below the top edge from the right, and thick along the
    // bottom left corner.
    marks.AddMarkLine(8, 9, 0, 1, -10, 10, -60, 10);
    marks.AddMarkLine(0, 12, 0, 3, 10, 10, 60, 10);
    // From the drawing point (160, 120) an offset of 30 pixels right and 20 down, and a dashed
    // line in drawing coordinates.
    marks.AddMarkLine(MarkAnchorWorldPixels, 14, 0, 1, 160, 120, 30, 20);
    marks.AddMarkLine(MarkAnchorWorld, 7, 1, 1, 20, 200, 140, 170);
    marks.AddMarkArc(MarkAnchorWorld, 11, 0, 1, 80, 150, 25, 0, kPi * 1.5);
    marks.AddMarkCircle(4, 13, 0, 1, 0, 0, 20); // around the view's centre
    marks.AddMarkEllips(MarkAnchorWorld, 14, 0, 1, 240, 160, 40, 15, 0.5);
    marks.AddMarkEllipsArc(MarkAnchorWorldPixels, 9, 0, 2, 240, 80, 30, 12, 0, 0, kPi);
    marks.AddMarkText(6, 15, 15, 20, 14, 14, 0, 6, gothic, cp932::FromWide(u"マーク"));
    marks.AddMarkText(MarkAnchorWorld, 12, 200, 30, 16, 16, 0.3, 0, gothic, "ABC");
    const double tx[] = {120, 170, 145};
    const double ty[] = {40, 40, 80};
    marks.AddMarkPaint(MarkAnchorWorld, gdi::Rgb(0, 128, 255), 3, tx, ty);
    const double qx[] = {-40, -20, -20, -40};
    const double qy[] = {20, 20, 40, 40};
    marks.AddMarkPaint(2, gdi::Rgb(255, 128, 0), 4, qx, qy);
    const int removed = marks.AddMarkLine(MarkAnchorWorld, 15, 0, 3, 160, 180, 220, 180);

    // The full redraw with the marks underneath: background, frame, marks, grid.
    const gdi::Brush background = gdi::Brush::SolidBrush(m_s.PaletteColor(m_s.m_BackColor));
    m_screen.FillRect({0, 0, kWidth, kHeight}, background);
    m_back.FillRect({0, 0, kWidth, kHeight}, background);
    m_s.m_DrawArea = {5, 5, 315, 235};
    m_s.m_GridArea = {20, 20, 300, 220};
    m_s.m_GridPitchX = 20;
    m_s.m_GridPitchY = 20;
    m_s.m_GridSize = 1;
    DrawAreaFrame(1);
    marks.DrawMarks();
    DrawGrid(1);
    // Removing a mark paints it in the background colour, over the four grid crosses it
    // covered (a gap in the row of crosses at the top right).
    EXPECT_EQ(marks.MarkRemove(removed), 1);

    ExpectBackBufferHoldsTheScreen();
    EXPECT_TRUE(MatchesGolden(m_screen.Image(), "render_marks"));
}

TEST_F(ViewGolden, GridCrossesAndLinesStraightAndSkewed) {
    struct Grid {
        std::array<double, 4> area;
        double pitchX, pitchY;
        int stepX, size;
        double angleX, angleY;
    };
    // Quadrants: crosses every second column; plain lines; skewed crosses of size 2; skewed
    // lines. Every form is kept in the back buffer too, so that painting restores it (the
    // skewed lines included).
    const Grid grids[] = {
        {{10, 130, 150, 230}, 10, 10, 1, 1, 0, 0},
        {{170, 130, 310, 230}, 15, 10, 0, 0, 0, 0},
        {{10, 10, 150, 110}, 20, 15, 0, 2, 30, 10},
        {{170, 10, 310, 110}, 15, 15, 0, 0, 30, 20},
    };
    for (const Grid& g : grids) {
        m_s.m_GridArea = g.area;
        m_s.m_GridPitchX = g.pitchX;
        m_s.m_GridPitchY = g.pitchY;
        m_s.m_GridStepX = static_cast<std::int16_t>(g.stepX);
        m_s.m_GridSize = static_cast<std::int16_t>(g.size);
        m_s.m_GridAngleX = g.angleX;
        m_s.m_GridAngleY = g.angleY;
        m_s.m_GridColor = static_cast<std::int16_t>(g.size == 0 ? 7 : 14);
        EXPECT_EQ(DrawGrid(1), 1);
    }
    ExpectBackBufferHoldsTheScreen();
    EXPECT_TRUE(MatchesGolden(m_screen.Image(), "render_grids"));
}

} // namespace
