// Overlay marks: numbering of the list, placement by anchor code through zooming, what each
// kind draws (recorded), erasing in the background colour and the back-buffer mirror.
#include "draw/OverlayMarks.h"
#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

// Filters the recording down to one kind of call. The order of the calls is kept, so index 0 is
// the first one drawn, and the copies stay usable after the context is cleared.
template <typename T> std::vector<T> CallsOf(const gdi::RecordingDeviceContext& dc) {
    std::vector<T> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* c = std::get_if<T>(&call)) {
            out.push_back(*c);
        }
    }
    return out;
}

// One pixel per world unit: client 0,0,400,280 over view 0,0,400,280; background black.
class Marks : public ::testing::Test {
protected:
    // The mark calls take no settings argument, so the scope has to make m_s the current state for
    // the whole test. m_s is declared before m_scope and therefore outlives it.
    Marks() : m_scope(&m_s) {
        m_s.m_TargetDC = &m_target;
        m_s.m_BackDC = &m_back;
    }

    // Shrinks the view towards its lower left corner. At factor 2 it is 200 x 140 units on 400 x
    // 280 pixels, so world (100, 100) moves from device (100, 180) to (200, 80).
    void Zoom(double factor) { m_s.m_ViewArea = {0, 0, 400 / factor, 280 / factor}; }

    // Adding a mark draws it at once, so a test drops those calls before the step it wants to look
    // at.
    void ClearCalls() {
        m_target.Clear();
        m_back.Clear();
    }

    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::RecordingDeviceContext m_target;
    gdi::RecordingDeviceContext m_back;
    CViewMarks m_marks;
};

TEST_F(Marks, NumbersArePlacesThatAreNeverReusedUntilClear) {
    EXPECT_EQ(m_marks.AddMarkLine(0, 9, 0, 1, 0, 0, 10, 10), 1);
    EXPECT_EQ(m_marks.AddMarkCircle(0, 9, 0, 1, 50, 50, 5), 2);
    EXPECT_EQ(m_marks.AddMarkLine(0, 10, 0, 1, 0, 0, 20, 20), 3);
    EXPECT_EQ(m_marks.MarkRemove(2), 1);
    // Place 2 is empty by now, yet the new mark gets 4: the number counts places handed out, not
    // marks present.
    EXPECT_EQ(m_marks.AddMarkLine(0, 9, 0, 1, 0, 0, 30, 30), 4);
    EXPECT_EQ(m_marks.MarkRemove(2), 1); // an empty place
    // Only numbers outside the list are refused. With four places that means 0, 5 and anything
    // negative.
    EXPECT_EQ(m_marks.MarkRemove(0), 0);
    EXPECT_EQ(m_marks.MarkRemove(5), 0);
    EXPECT_EQ(m_marks.MarkRemove(-1), 0);

    // Redrawing draws the marks present, in list order.
    ClearCalls();
    EXPECT_EQ(m_marks.DrawMarks(), 1);
    const auto lines = CallsOf<gdi::rec::LineTo>(m_target);
    ASSERT_EQ(lines.size(), 3u);
    // Anchor 0 measures up from the bottom edge, so y 10 becomes 280 - 10 = 270.
    EXPECT_EQ(lines[0].to, (gdi::Point{10, 270}));
    EXPECT_EQ(lines[1].to, (gdi::Point{20, 260}));
    EXPECT_EQ(lines[2].to, (gdi::Point{30, 250}));
    EXPECT_TRUE(CallsOf<gdi::rec::Ellipse>(m_target).empty());

    ClearCalls();
    EXPECT_EQ(m_marks.MarkClear(), 1);
    EXPECT_EQ(m_marks.GetCount(), 0);
    // Clearing draws each remaining mark once more to erase it, which gives three lines and
    // nothing for the empty place.
    const auto erased = CallsOf<gdi::rec::LineTo>(m_target);
    ASSERT_EQ(erased.size(), 3u);
    for (const auto& line : erased) {
        EXPECT_EQ(line.state.pen.color, m_s.m_Palette[0]); // the background colour
    }
    EXPECT_EQ(m_marks.AddMarkLine(0, 9, 0, 1, 0, 0, 10, 10), 1);
}

TEST_F(Marks, RemoveErasesInTheBackgroundColour) {
    // A background other than the default shows that erasing looks up the current colour instead
    // of using black.
    m_s.m_BackColor = 7;
    ASSERT_EQ(m_marks.AddMarkLine(-1, 9, 2, 3, 0, 0, 10, 10), 1);
    auto lines = CallsOf<gdi::rec::LineTo>(m_target);
    ASSERT_EQ(lines.size(), 1u);
    // The third argument chose the dotted style and the fourth the width; colour 9 is red.
    EXPECT_EQ(lines[0].state.pen, (gdi::Pen{gdi::PenStyle::Dot, 3, gdi::Rgb(255, 0, 0)}));
    EXPECT_EQ(lines[0].state.rop, gdi::RasterOp::CopyPen);
    ClearCalls();
    ASSERT_EQ(m_marks.MarkRemove(1), 1);
    lines = CallsOf<gdi::rec::LineTo>(m_target);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].state.pen.color, gdi::Rgb(192, 192, 192));
    ClearCalls();
    m_marks.DrawMarks();
    EXPECT_TRUE(m_target.Calls().empty());
}

TEST(MarkPoints, AnchorsMeasureFromTheirPointOfTheClientRectangle) {
    CDrawSettings s;
    DrawSettingsScope scope(&s);
    s.m_ClientRect = {10, 20, 410, 300}; // centre x 210, middle 140 below the top
    s.m_ViewArea = {0, 0, 400, 280};
    struct Case {
        std::int16_t anchor;
        double x, y;
        std::int32_t px, py;
    };
    // Anchors 0 to 2 measure y up from the bottom, 3 to 5 up from the middle and 6 to 9 down from
    // the top. Anchor 1 at (5, 7) gives 210 + 5 = 215 and 300 - 7 = 293. Halves round away from
    // zero: -2.5 becomes -3 and 302.5 becomes 303. For a single point, -1 and -2 both convert
    // through the view and agree.
    const Case cases[] = {
        {0, 5, 7, 5, 293},        {1, 5, 7, 215, 293},      {2, -5, 7, 405, 293},
        {3, 5, 7, 5, 133},        {4, 5, -7, 215, 147},     {5, 5, 7, 415, 133},
        {6, 5, 7, 5, 27},         {7, 5, 7, 215, 27},       {8, -5, 7, 405, 27},
        {9, 5, 7, 415, 27},       {0, 2.5, -2.5, 3, 303},   {6, -2.5, 2.4, -3, 22},
        {-1, 100, 100, 110, 200}, {-2, 100, 100, 110, 200},
    };
    for (const Case& c : cases) {
        std::int32_t px = 0;
        std::int32_t py = 0;
        ASSERT_EQ(MapMarkPoint(c.anchor, c.x, c.y, px, py), 1) << c.anchor;
        EXPECT_EQ(px, c.px) << c.anchor << " " << c.x;
        EXPECT_EQ(py, c.py) << c.anchor << " " << c.y;
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    // A drawing coordinate too large for the device is reported as a failure, unlike a pixel
    // offset, which is limited.
    EXPECT_EQ(MapMarkPoint(-1, 1e12, 0, px, py), 0);
    EXPECT_EQ(MapMarkPoint(2, 1e12, -1e12, px, py), 1); // pixels are held, never wrapped
    // 410 + 1e12 is beyond the range, and so is 300 + 1e12, because a negative y leads downwards
    // from the bottom anchor.
    EXPECT_EQ(px, INT32_MAX);
    EXPECT_EQ(py, INT32_MAX);
}

TEST_F(Marks, PixelMarksKeepTheirScreenPlaceAndWorldMarksFollowTheZoom) {
    ASSERT_EQ(m_marks.AddMarkLine(8, 9, 0, 1, -10, 10, -50, 10), 1); // top right corner
    // With anchor -2 the first point is in drawing units, while the second is a pixel offset from
    // it.
    ASSERT_EQ(m_marks.AddMarkLine(-2, 9, 0, 1, 100, 100, 20, 0), 2); // 20 pixels long
    ASSERT_EQ(m_marks.AddMarkLine(-1, 9, 0, 1, 100, 100, 120, 100), 3);
    for (const double zoom : {1.0, 2.0}) {
        Zoom(zoom);
        ClearCalls();
        m_marks.DrawMarks();
        const auto lines = CallsOf<gdi::rec::LineTo>(m_target);
        ASSERT_EQ(lines.size(), 3u);
        // 400 - 10 = 390 and 400 - 50 = 350 do not involve the view, so both zooms must give the
        // same ends.
        EXPECT_EQ(lines[0].from, (gdi::Point{390, 10}));
        EXPECT_EQ(lines[0].to, (gdi::Point{350, 10}));
        const int x = static_cast<int>(100 * zoom);
        const int y = static_cast<int>(280 - 100 * zoom);
        EXPECT_EQ(lines[1].from, (gdi::Point{x, y}));
        EXPECT_EQ(lines[1].to, (gdi::Point{x + 20, y}));
        // Both ends of an anchor -1 line are drawing units, so its length grows from 20 to 40
        // pixels.
        EXPECT_EQ(lines[2].to.x - lines[2].from.x, static_cast<int>(20 * zoom));
        // Mirrored into the back buffer.
        EXPECT_EQ(CallsOf<gdi::rec::LineTo>(m_back).size(), 3u);
    }
}

TEST_F(Marks, ArcsAndCirclesUseTheDeviceFigures) {
    ASSERT_EQ(m_marks.AddMarkArc(-1, 9, 0, 1, 100, 100, 50, 0, std::numbers::pi / 2), 1);
    auto arcs = CallsOf<gdi::rec::Arc>(m_target);
    ASSERT_EQ(arcs.size(), 1u);
    // The centre is device (100, 180). Right and bottom are one more than centre plus radius, 151
    // and 231, because GDI leaves those edges out of the box.
    EXPECT_EQ(arcs[0].box, (gdi::Rect{50, 130, 151, 231}));
    // The arc's ends are given as points 1000 pixels out from the centre along each angle: 100 +
    // 1000 for angle 0, and 180 - 1000 for a quarter turn upwards.
    EXPECT_EQ(arcs[0].start, (gdi::Point{1100, 180}));
    EXPECT_EQ(arcs[0].end, (gdi::Point{100, -820}));

    // Anchor -2: the radius is in pixels whatever the zoom.
    Zoom(2);
    ClearCalls();
    ASSERT_EQ(m_marks.AddMarkArc(-2, 9, 0, 1, 100, 100, 10.4, 0, 1), 2);
    arcs = CallsOf<gdi::rec::Arc>(m_target);
    ASSERT_EQ(arcs.size(), 1u);
    // Centre (200, 80) and radius 10.4 give the same box as the circle of radius 10 below.
    EXPECT_EQ(arcs[0].box, (gdi::Rect{190, 70, 211, 91}));

    ClearCalls();
    ASSERT_EQ(m_marks.AddMarkCircle(-2, 9, 0, 1, 100, 100, 10), 3);
    const auto circles = CallsOf<gdi::rec::Ellipse>(m_target);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].box, (gdi::Rect{190, 70, 211, 91}));
    // A null brush keeps the circle an outline, so the drawing inside it is not covered.
    EXPECT_EQ(circles[0].state.brush.style, gdi::BrushStyle::Null);

    // Equal start and end angles draw nothing, but the mark is kept.
    ClearCalls();
    EXPECT_EQ(m_marks.AddMarkArc(-1, 9, 0, 1, 100, 100, 50, 1, 1), 4);
    EXPECT_TRUE(CallsOf<gdi::rec::Arc>(m_target).empty());
}

TEST_F(Marks, EllipsesAreSampledPolylines) {
    ASSERT_EQ(m_marks.AddMarkEllips(-1, 9, 0, 1, 100, 100, 40, 20, 0), 1);
    auto polys = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].points.size(), 121u); // 4 x 30 segments
    // The first sample lies at angle 0, one radius of 40 to the right of the centre.
    EXPECT_EQ(polys[0].points.front(), (gdi::Point{140, 180}));

    // Anchor -2: radii in pixels at any zoom.
    Zoom(2);
    ClearCalls();
    ASSERT_EQ(m_marks.AddMarkEllips(-2, 9, 0, 1, 100, 100, 40, 20, 0), 2);
    polys = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].points.front(), (gdi::Point{240, 80}));

    struct Case {
        double start, end;
        std::size_t points;
    };
    // The segment count is 60 x sweep / pi with the fraction dropped, and there is one point more
    // than segments. The last case sweeps 3.28, giving 62.7, so 62 segments and 63 points.
    const Case cases[] = {
        {0, 2, 39},   // 2 x 30 x 2/pi = 38.2
        {0, 0.1, 31}, // at least 30 segments
        {5, 2, 63},   // across 0: 2 pi - 3
    };
    for (const Case& c : cases) {
        ClearCalls();
        ASSERT_GT(m_marks.AddMarkEllipsArc(-1, 9, 0, 1, 100, 100, 40, 20, 0, c.start, c.end), 0);
        polys = CallsOf<gdi::rec::Polyline>(m_target);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].points.size(), c.points) << c.start << " " << c.end;
    }
}

TEST_F(Marks, TextMarksAnchorByPositionCode) {
    const std::string face = cp932::FromWide(u"ＭＳ ゴシック");
    // Anchor 0 at (100, 100) = device (100, 180); height 20, width 10 gives 5-pixel bytes, so
    // "AB" is 10 pixels long.
    for (std::int16_t code = 0; code <= 8; ++code) {
        ClearCalls();
        ASSERT_GT(m_marks.AddMarkText(0, 9, 100, 100, 20, 10, 0, code, face, "AB"), 0);
        const auto texts = CallsOf<gdi::rec::TextOut>(m_target);
        ASSERT_EQ(texts.size(), 1u);
        // The remainder of the code puts the start, middle or end of the text on the anchor.
        const int along = (code % 3) * 5;
        // The quotient puts the bottom, middle or top there. Code 4 shifts by 5 and 10, so the
        // text starts at (95, 170).
        const int across = (2 - code / 3) * 10;
        EXPECT_EQ(texts[0].at, (gdi::Point{100 - along, 180 - across})) << code;
        EXPECT_EQ(texts[0].text, u"AB");
    }
    const auto texts = CallsOf<gdi::rec::TextOut>(m_target);
    ASSERT_EQ(texts.size(), 1u);
    const gdi::LogFont& f = texts[0].font;
    EXPECT_EQ(f.height, 20);
    // The font width is half the width given to the mark.
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.weight, 100);
    EXPECT_EQ(f.pitchAndFamily, 0x11);
    EXPECT_EQ(f.charSet, 128);
    EXPECT_EQ(f.faceName, u"ＭＳ ゴシック");
    EXPECT_EQ(texts[0].textColor, gdi::Rgb(255, 0, 0));
    EXPECT_EQ(texts[0].bkMode, gdi::BkMode::Transparent);
    EXPECT_EQ(texts[0].characterExtra, 0);
    EXPECT_EQ(m_target.GetFont(), gdi::LogFont{}); // the previous font is back
    EXPECT_EQ(CallsOf<gdi::rec::TextOut>(m_back).size(), 1u);

    // Turned a quarter: the text runs up the screen from its anchor.
    ClearCalls();
    ASSERT_GT(m_marks.AddMarkText(0, 9, 100, 100, 20, 10, std::numbers::pi / 2, 0, face, "AB"), 0);
    const auto turned = CallsOf<gdi::rec::TextOut>(m_target);
    ASSERT_EQ(turned.size(), 1u);
    // The shift by the height of 20, upwards for level text, turns with the text and now points
    // left: 100 - 20 = 80.
    EXPECT_EQ(turned[0].at, (gdi::Point{80, 180}));
    // Escapement counts tenths of a degree, so 90 degrees is 900.
    EXPECT_EQ(turned[0].font.escapement, 900);
}

TEST_F(Marks, TextSizeFollowsTheZoomOnlyInDrawingCoordinates) {
    ASSERT_EQ(m_marks.AddMarkText(-1, 9, 100, 100, 20, 10, 0, 0, "", "A"), 1);
    ASSERT_EQ(m_marks.AddMarkText(0, 9, 100, 100, 20, 10, 0, 0, "", "A"), 2);
    Zoom(2);
    ClearCalls();
    m_marks.DrawMarks();
    const auto texts = CallsOf<gdi::rec::TextOut>(m_target);
    ASSERT_EQ(texts.size(), 2u);
    // The mark in drawing units doubles to height 40 and width 2 x 10 / 2 = 10; the pixel mark
    // keeps 20 and 5.
    EXPECT_EQ(texts[0].font.height, 40);
    EXPECT_EQ(texts[0].font.width, 10);
    EXPECT_EQ(texts[1].font.height, 20);
    EXPECT_EQ(texts[1].font.width, 5);

    // Erasing draws the text in the background colour.
    ClearCalls();
    m_marks.MarkRemove(1);
    const auto erased = CallsOf<gdi::rec::TextOut>(m_target);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0].textColor, m_s.m_Palette[0]);
}

TEST_F(Marks, OverlongFaceNamesAreStoredEmpty) {
    // 62 bytes is the longest face name kept. One more loses the whole name instead of being cut,
    // but the mark is still stored and drawn.
    ASSERT_EQ(m_marks.AddMarkText(0, 9, 0, 0, 20, 10, 0, 0, std::string(62, 'F'), "A"), 1);
    ASSERT_EQ(m_marks.AddMarkText(0, 9, 0, 0, 20, 10, 0, 0, std::string(63, 'F'), "A"), 2);
    const auto texts = CallsOf<gdi::rec::TextOut>(m_target);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].font.faceName.size(), 62u);
    EXPECT_TRUE(texts[1].font.faceName.empty());
}

TEST_F(Marks, PaintMarksFillAWindingPolygon) {
    const double xs[] = {0, 100, 100, 0};
    const double ys[] = {0, 0, 50, 50};
    ASSERT_EQ(m_marks.AddMarkPaint(0, gdi::Rgb(1, 2, 3), 2, xs, ys), 1);
    EXPECT_TRUE(CallsOf<gdi::rec::PaintRgn>(m_target).empty()); // two points draw nothing

    ClearCalls();
    // Anchor 6 measures down from the top left, so the points reach the region unchanged.
    ASSERT_EQ(m_marks.AddMarkPaint(6, gdi::Rgb(1, 2, 3), 4, xs, ys), 2);
    for (const auto* dc : {&m_target, &m_back}) {
        const auto fills = CallsOf<gdi::rec::PaintRgn>(*dc);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].region.GetKind(), gdi::Region::Kind::Polygon);
        EXPECT_EQ(fills[0].region.GetFillMode(), gdi::PolyFillMode::Winding);
        const std::vector<gdi::Point> expected{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        EXPECT_EQ(fills[0].region.GetPoints(), expected);
        EXPECT_EQ(fills[0].state.brush, gdi::Brush::SolidBrush(gdi::Rgb(1, 2, 3)));
        EXPECT_EQ(dc->GetBrush(), gdi::Brush::SolidBrush(gdi::Rgb(255, 255, 255))); // restored
    }

    ClearCalls();
    m_marks.MarkRemove(2);
    const auto erased = CallsOf<gdi::rec::PaintRgn>(m_target);
    ASSERT_EQ(erased.size(), 1u);
    // Erasing fills the polygon again with the background colour, which here is palette entry 0.
    EXPECT_EQ(erased[0].state.brush.color, m_s.m_Palette[0]);

    EXPECT_EQ(m_marks.AddMarkPaint(0, 0, -3, nullptr, nullptr), 3); // held, draws nothing
}

TEST_F(Marks, MarksOutsideTheDeviceRangeOrWithoutATargetAreLeftOut) {
    // A mark that cannot be mapped still takes its number, so the numbering does not depend on
    // what is visible.
    EXPECT_EQ(m_marks.AddMarkLine(-1, 9, 0, 1, 1e12, 0, 0, 0), 1);
    EXPECT_EQ(m_marks.AddMarkEllips(-1, 9, 0, 1, 1e12, 0, 10, 10, 0), 2);
    // The huge end angle also leaves the arc undrawn, although its centre and radii are ordinary.
    EXPECT_EQ(m_marks.AddMarkEllipsArc(-1, 9, 0, 1, 0, 0, 10, 10, 0, 0, 1e30), 3);
    EXPECT_TRUE(CallsOf<gdi::rec::LineTo>(m_target).empty());
    EXPECT_TRUE(CallsOf<gdi::rec::Polyline>(m_target).empty());

    // Without a target the list works as before: adding, redrawing and clearing report success and
    // only the output is missing.
    m_s.m_TargetDC = nullptr;
    EXPECT_EQ(m_marks.AddMarkCircle(0, 9, 0, 1, 10, 10, 5), 4);
    EXPECT_EQ(m_marks.DrawMarks(), 1);
    EXPECT_EQ(m_marks.MarkClear(), 1);
}

} // namespace
