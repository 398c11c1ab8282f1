// The device context over QImage, checked by pixel probes: the drawing conventions the
// drawing code relies on, XOR feedback that erases itself, fills, text and bitmap copies.
#include "platform/gdi/qt/QtImageDeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gdi;

// Checks image-backed drawing by reading back exact pixel colours. The tests build small surfaces,
// select pens, brushes and modes, draw, and then probe through GetPixel or through helpers that
// scan the image. A fresh surface is white and the helpers take white as untouched by default, so
// figures need another colour to be noticed. Selected state stays in force until it is replaced,
// so pen, clip region and raster operation must be set before the drawing they are meant for.
// Tests whose numbers depend on particular fonts go through a fixture that skips them when those
// fonts are absent.
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr ColorRef kBlack = 0;
// Colours keep red in the low byte and blue in the third, the reverse of the QRgb order, which is
// why image pixels go through FromQColor before they are compared.
constexpr ColorRef kRed = 0x000000FF;
constexpr ColorRef kBlue = 0x00FF0000;

// The box of the pixels that differ from `background`; empty Rect when none.
Rect InkBox(const QtImageDeviceContext& dc, ColorRef background = kWhite) {
    const QImage& img = dc.Image();
    // The box starts inside out, so the first differing pixel sets all four sides. Right and
    // bottom are exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
    Rect box{img.width(), img.height(), 0, 0};
    bool any = false;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (FromQColor(img.pixelColor(x, y)) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
                any = true;
            }
        }
    }
    // Without ink the inside-out start value would leak out, for example {30, 30, 0, 0} on a 30 by
    // 30 surface.
    return any ? box : Rect{};
}

// Counts exact matches over the whole image. A blended shade counts for neither of the colours it
// lies between, so comparing counts with the surface area also reveals unwanted mixing.
int CountColor(const QtImageDeviceContext& dc, ColorRef color) {
    const QImage& img = dc.Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            n += FromQColor(img.pixelColor(x, y)) == color ? 1 : 0;
        }
    }
    return n;
}

// A row of probes: '#' must be `ink`, '.' must be white.
void ExpectRow(const QtImageDeviceContext& dc, int y, int x0, const std::string& pattern,
               ColorRef ink = kBlack) {
    // Columns past the end of the pattern are not looked at, so a pattern may be shorter than the
    // row. The column of its first character is x0.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const int x = x0 + static_cast<int>(i);
        const ColorRef expected = pattern[i] == '#' ? ink : kWhite;
        // An expectation, not an assertion: the loop goes on after a mismatch, so one run reports
        // the whole faulty stretch of the row.
        EXPECT_EQ(dc.GetPixel(x, y), expected) << "at " << x << "," << y;
    }
}

bool HasFamily(const char* family) {
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

// The face name is taken by value and moved into the font, so callers can pass a literal or hand
// over a string they no longer need.
LogFont JapaneseFont(int height, std::u16string face = u"ＭＳ 明朝") {
    LogFont font;
    font.height = height;
    font.weight = FontValue::WeightThin;
    font.charSet = FontValue::ShiftJisCharset;
    font.faceName = std::move(face);
    return font;
}

TEST(QtImageDeviceContextTest, LinesLeaveOutTheirLastPixel) {
    QtImageDeviceContext dc(20, 12);
    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    dc.MoveTo(2, 1);
    EXPECT_TRUE(dc.LineTo(12, 1));
    // From x 2 to x 12 the line covers columns 2 to 11, ten pixels; column 12 is the end point and
    // stays white.
    ExpectRow(dc, 1, 0, "..##########........");
    // A polyline leaves out only the very last pixel; the corners are drawn once.
    const Point pts[] = {{2, 3}, {6, 3}, {6, 6}};
    dc.Polyline(pts);
    // The first segment covers columns 2 to 5, and column 6 comes from the start of the second
    // one. That one runs down to (6, 5) and leaves out (6, 6), the end of the polyline.
    ExpectRow(dc, 3, 0, "..#####.");
    EXPECT_EQ(dc.GetPixel(6, 5), kBlack);
    EXPECT_EQ(dc.GetPixel(6, 6), kWhite);
    // A zero-length one-pixel line draws nothing.
    dc.MoveTo(15, 8);
    dc.LineTo(15, 8);
    EXPECT_EQ(dc.GetPixel(15, 8), kWhite);
}

// Solid one-pixel lines are written straight into the image: they must land in painting order
// among what the painter draws, exactly where the painter would put them, and never in a copy
// of the image taken before.
TEST(QtImageDeviceContextTest, ThinLinesKeepPaintingOrderAndLeaveCopiesAlone) {
    // The points are read in pairs: two crossing diagonals and a vertical line at x 16, which the
    // probes below follow.
    const Point dashes[] = {{2, 2}, {30, 17}, {30, 2}, {2, 17}, {16, 0}, {16, 19}};
    auto draw = [&](QtImageDeviceContext& dc) {
        dc.SelectPen(Pen{PenStyle::Solid, 1, kRed});
        dc.PolySegments(dashes);
        dc.SelectPen(Pen::NullPen());
        dc.SelectBrush(Brush::SolidBrush(kBlue));
        dc.Rectangle(8, 5, 24, 14); // over the middle of the lines
        dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        const Point across[] = {{0, 9}, {33, 9}};
        dc.Polyline(across); // over the box
        dc.MoveTo(4, 18);
        dc.LineTo(28, 1);
    };
    QtImageDeviceContext dc(33, 20);
    // Copying a QImage only shares its pixel data until one side is changed. This copy stays blank
    // only if direct writes detach the surface's image first.
    const QImage blank = dc.Image();
    draw(dc);
    EXPECT_EQ(blank, QtImageDeviceContext(33, 20).Image()) << "a copy taken before is untouched";

    // The same figures with every line through the painter (a clip region covering the whole
    // image keeps the lines off the direct path) give the same pixels.
    QtImageDeviceContext painted(33, 20);
    // The region has exactly the size of the surface, so it cuts nothing off and the two images
    // can be compared in full.
    const Region everything = Region::FromRect({0, 0, 33, 20});
    painted.SelectClipRgn(&everything);
    draw(painted);
    EXPECT_EQ(dc.Image(), painted.Image());
    // Three layers along column 16: the black line at row 9 lies over the box, row 7 shows the box
    // over the red vertical, and row 2 is above the box, where the vertical is still visible.
    EXPECT_EQ(dc.GetPixel(16, 9), kBlack);
    EXPECT_EQ(dc.GetPixel(16, 7), kBlue);
    EXPECT_EQ(dc.GetPixel(16, 2), kRed);
}

TEST(QtImageDeviceContextTest, PenWidthsAndStylesProduceTheirPixels) {
    struct Case {
        const char* name;
        Pen pen;
        std::string row; // row 10, from x 0, of a line from (0, 10) to (40, 10)
    };
    // The expected runs, in pixels on and off, are 18 6 for dash, 3 3 for dot, 9 6 3 6 for dash
    // dot and 9 3 3 3 3 3 for dash dot dot. Apart from dot, which repeats after 6 pixels, these
    // patterns repeat after 24. The dot case also shows that width 0 draws one pixel wide.
    const std::vector<Case> cases = {
        {"dash", Pen{PenStyle::Dash, 1, kBlack}, "##################......##########"},
        {"dot", Pen{PenStyle::Dot, 0, kBlack}, "###...###...###...###...###...###."},
        {"dash dot", Pen{PenStyle::DashDot, 1, kBlack}, "#########......###......#########"},
        {"dash dot dot", Pen{PenStyle::DashDotDot, 1, kBlack}, "#########...###...###...#########"},
        {"wide dashed draws solid", Pen{PenStyle::Dash, 3, kBlack},
         "##################################"},
        {"null", Pen::NullPen(), ".................................."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtImageDeviceContext dc(60, 20);
        dc.SelectPen(c.pen);
        // With an opaque background the gaps would be painted, and the dots in the patterns stand
        // for white.
        dc.SetBkMode(BkMode::Transparent);
        dc.MoveTo(0, 10);
        dc.LineTo(40, 10);
        ExpectRow(dc, 10, 0, c.row);
    }

    // A wide pen covers its width across the line and rounds its ends.
    QtImageDeviceContext dc(40, 20);
    dc.SelectPen(Pen{PenStyle::Solid, 5, kRed});
    dc.MoveTo(10, 10);
    dc.LineTo(30, 10);
    // Five pixels centred on row 10 are rows 8 to 12. Rows 7 and 13 are left unchecked; the white
    // probes are one row further out.
    for (int y = 8; y <= 12; ++y) {
        EXPECT_EQ(dc.GetPixel(20, y), kRed) << y;
    }
    EXPECT_EQ(dc.GetPixel(20, 6), kWhite);
    EXPECT_EQ(dc.GetPixel(20, 14), kWhite);
    // The round end has a radius of about 2.5 pixels, so it reaches column 31 but not column 34.
    // The rule that a line leaves out its end point applies to thin pens, not here.
    EXPECT_EQ(dc.GetPixel(31, 10), kRed) << "round end past the end point";
    EXPECT_EQ(dc.GetPixel(34, 10), kWhite);
}

TEST(QtImageDeviceContextTest, OpaqueBackgroundFillsDashGaps) {
    QtImageDeviceContext dc(40, 4);
    dc.SelectPen(Pen{PenStyle::Dot, 1, kBlack});
    dc.SetBkColor(kRed);
    dc.SetBkMode(BkMode::Opaque);
    dc.MoveTo(0, 1);
    dc.LineTo(12, 1);
    // Dots are three pixels on and three off, so column 1 lies in the first dot and column 4 in
    // the first gap.
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(4, 1), kRed);
}

TEST(QtImageDeviceContextTest, BoxesLeaveOutTheirRightAndBottomEdge) {
    QtImageDeviceContext dc(30, 30);
    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    dc.SelectBrush(Brush::SolidBrush(kRed));
    // The outline runs along columns 2 and 9 and rows 2 and 7. The brush fills what is left
    // inside, columns 3 to 8 and rows 3 to 6, so (8, 6) is its last pixel.
    dc.Rectangle(2, 2, 10, 8);
    EXPECT_EQ(dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(dc.GetPixel(9, 7), kBlack);
    EXPECT_EQ(dc.GetPixel(10, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(5, 8), kWhite);
    EXPECT_EQ(dc.GetPixel(5, 5), kRed);
    EXPECT_EQ(dc.GetPixel(8, 6), kRed);

    // Without a pen, the filled box is one pixel smaller.
    dc.SelectPen(Pen::NullPen());
    dc.SelectBrush(Brush::SolidBrush(kBlue));
    dc.Rectangle(12, 2, 20, 8);
    // The box given ends at 20, so with a pen its last column would be 19; without one it is 18,
    // which makes the exclusive right side 19. The first rectangle ends further left and does not
    // affect this side.
    EXPECT_EQ(InkBox(dc, kWhite).right, 19);
    EXPECT_EQ(dc.GetPixel(12, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(18, 6), kBlue);
    EXPECT_EQ(dc.GetPixel(19, 6), kWhite);
    EXPECT_EQ(dc.GetPixel(18, 7), kWhite);

    // An ellipse touches the box on its left, top, and one pixel inside right and bottom.
    QtImageDeviceContext round(30, 30);
    round.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    round.SelectBrush(Brush::NullBrush());
    round.Ellipse(3, 4, 14, 15);
    // Right and bottom are exclusive here too: the last ink is in column 13 and row 14.
    EXPECT_EQ(InkBox(round), (Rect{3, 4, 14, 15}));
    EXPECT_EQ(round.GetPixel(8, 9), kWhite) << "null brush leaves the inside";
}

TEST(QtImageDeviceContextTest, EllipsesAreSymmetricAndFilledInsideTheirOutline) {
    // The boxes cover the sizes where rounding tends to differ: a single pixel, odd and even
    // sides, and narrow shapes in both directions.
    const std::vector<Rect> boxes = {{0, 0, 1, 1},   {2, 3, 5, 6},    {0, 0, 31, 31},
                                     {4, 2, 40, 12}, {10, 1, 17, 38}, {0, 0, 48, 47}};
    for (const Rect& box : boxes) {
        SCOPED_TRACE(::testing::Message()
                     << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        QtImageDeviceContext dc(50, 50);
        dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        dc.SelectBrush(Brush::SolidBrush(kRed));
        dc.Ellipse(box.left, box.top, box.right, box.bottom);
        EXPECT_EQ(InkBox(dc), box);
        for (int y = box.top; y < box.bottom; ++y) {
            int first = -1, last = -1;
            for (int x = box.left; x < box.right; ++x) {
                const ColorRef c = dc.GetPixel(x, y);
                // The mirror column is left + right - 1 - x, because right is exclusive: in the
                // box from 2 to 5, column 2 pairs with column 4. Comparing colours checks the fill
                // as well as the outline.
                EXPECT_EQ(c, dc.GetPixel(box.left + box.right - 1 - x, y)) << x << "," << y;
                EXPECT_EQ(c, dc.GetPixel(x, box.top + box.bottom - 1 - y)) << x << "," << y;
                if (c == kBlack) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            // An assertion, because without outline pixels the scan below would start from column
            // -1.
            ASSERT_GE(first, 0) << "every row of the box has outline pixels";
            // Between the outermost outline pixels of a row each pixel must be pen or brush
            // colour. White there would mean that the fill and the outline do not meet.
            for (int x = first; x <= last; ++x) {
                EXPECT_NE(dc.GetPixel(x, y), kWhite) << "no gap inside at " << x << "," << y;
            }
        }
    }
}

TEST(QtImageDeviceContextTest, ArcsBetweenTheSameRaysMakeUpTheirEllipse) {
    const Rect box{3, 5, 44, 30};
    QtImageDeviceContext whole(50, 40);
    whole.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    whole.SelectBrush(Brush::NullBrush());
    whole.Ellipse(box.left, box.top, box.right, box.bottom);
    // The points only give directions from the centre of the box, so they may lie far outside it
    // or on its edge. The pairs include a vertical split and two rays that are almost, but not
    // exactly, opposite.
    const std::vector<std::pair<Point, Point>> rays = {
        {{100, 17}, {23, -100}}, {{0, 0}, {50, 40}}, {{23, 40}, {23, 0}}, {{-7, 19}, {49, 18}}};
    for (const auto& [a, b] : rays) {
        QtImageDeviceContext dc(50, 40);
        dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
        dc.Arc(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
        // Counted before the second arc is added, so that the number belongs to the first arc
        // alone. It must be above zero and below the full ellipse, or one arc could have drawn
        // everything.
        const int first = CountColor(dc, kBlack);
        // Swapping the rays gives the remaining part of the ellipse, because an arc runs in one
        // fixed direction from its first ray to its second.
        dc.Arc(box.left, box.top, box.right, box.bottom, b.x, b.y, a.x, a.y);
        EXPECT_GT(first, 0);
        EXPECT_LT(first, CountColor(whole, kBlack));
        EXPECT_EQ(dc.Image(), whole.Image()) << "the two arcs together are the ellipse";
    }
}

TEST(QtImageDeviceContextTest, ArcRunsCounterClockwiseBetweenTheRays) {
    QtImageDeviceContext dc(40, 40);
    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    // The quarter from the ray to the right (east) to the ray upward (north).
    dc.Arc(0, 0, 31, 31, 100, 15, 15, -100);
    const Rect box = InkBox(dc);
    EXPECT_GE(box.left, 14);
    EXPECT_LE(box.bottom, 17);
    EXPECT_EQ(box.right, 31);
    EXPECT_EQ(box.top, 0);

    // Equal rays give the whole ellipse.
    QtImageDeviceContext full(40, 40);
    full.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    full.Arc(0, 0, 31, 31, 100, 15, 100, 15);
    EXPECT_EQ(InkBox(full), (Rect{0, 0, 31, 31}));
}

TEST(QtImageDeviceContextTest, PolygonFillFollowsTheFillMode) {
    // A five-pointed star: its centre is wound twice.
    const Point star[] = {{50, 5}, {79, 95}, {3, 39}, {97, 39}, {21, 95}};
    struct Case {
        PolyFillMode mode;
        ColorRef centre;
    };
    for (const Case& c :
         {Case{PolyFillMode::Winding, kBlue}, Case{PolyFillMode::Alternate, kWhite}}) {
        QtImageDeviceContext dc(100, 100);
        dc.SelectPen(Pen::NullPen());
        dc.SelectBrush(Brush::SolidBrush(kBlue));
        // The winding count at the centre is 2. Winding fills where the count is not zero, so the
        // centre is blue; Alternate fills where it is odd, so the centre stays white. The tips
        // have a count of 1 and are filled in both modes.
        dc.SetPolyFillMode(c.mode);
        EXPECT_TRUE(dc.Polygon(star));
        EXPECT_EQ(dc.GetPixel(50, 55), c.centre);
        EXPECT_EQ(dc.GetPixel(50, 20), kBlue) << "a tip is filled either way";
        EXPECT_EQ(dc.GetPixel(10, 80), kWhite);
    }
}

TEST(QtImageDeviceContextTest, HatchBrushLeavesItsGapsWhenTransparent) {
    QtImageDeviceContext dc(40, 40);
    dc.SetBkMode(BkMode::Transparent);
    dc.FillRect(Rect{0, 0, 40, 40}, Brush::HatchBrush(HatchStyle::Horizontal, kRed));
    const int red = CountColor(dc, kRed);
    EXPECT_GT(red, 0);
    // Red and white together must make up all 1600 pixels, so the hatch neither blends its lines
    // nor paints its gaps.
    EXPECT_EQ(red + CountColor(dc, kWhite), 40 * 40);
    EXPECT_LT(red, 40 * 40 / 4);

    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(kBlue);
    dc.FillRect(Rect{0, 0, 40, 40}, Brush::HatchBrush(HatchStyle::Cross, kRed));
    // The opaque fill covers the earlier hatch completely: gaps take the background colour, so no
    // white is left over from the first fill.
    EXPECT_EQ(CountColor(dc, kWhite), 0);
    EXPECT_GT(CountColor(dc, kBlue), 0);
}

TEST(QtImageDeviceContextTest, HatchStylesRunInTheirDirections) {
    struct Case {
        HatchStyle hatch;
        int dx, dy; // a step along which every pixel keeps its colour
    };
    // As y grows downward, FDiagonal falls to the right and BDiagonal rises to the right.
    for (const Case& c : {Case{HatchStyle::Horizontal, 1, 0}, Case{HatchStyle::Vertical, 0, 1},
                          Case{HatchStyle::FDiagonal, 1, 1}, Case{HatchStyle::BDiagonal, 1, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.hatch));
        QtImageDeviceContext dc(24, 24);
        dc.SetBkMode(BkMode::Transparent);
        dc.FillRect(Rect{0, 0, 24, 24}, Brush::HatchBrush(c.hatch, kRed));
        // A blank surface would pass the comparison below, so some hatch must be there first.
        EXPECT_GT(CountColor(dc, kRed), 0);
        // The margin of four pixels keeps the neighbour one step away inside the surface; the
        // furthest one read is in column or row 20.
        for (int y = 4; y < 20; ++y) {
            for (int x = 4; x < 20; ++x) {
                ASSERT_EQ(dc.GetPixel(x, y), dc.GetPixel(x + c.dx, y + c.dy)) << x << "," << y;
            }
        }
    }
}

TEST(QtImageDeviceContextTest, RegionsPaintAndClip) {
    QtImageDeviceContext dc(50, 50);
    const Region outer = Region::FromRect({5, 5, 45, 45});
    const Region hole = Region::FromRect({15, 15, 35, 35});
    dc.SelectBrush(Brush::SolidBrush(kRed));
    // PaintRgn fills with the selected brush, while FillRgn further down is given its own.
    EXPECT_TRUE(dc.PaintRgn(Region::Combine(outer, hole, RegionOp::Diff)));
    EXPECT_EQ(dc.GetPixel(5, 5), kRed);
    EXPECT_EQ(dc.GetPixel(44, 44), kRed);
    EXPECT_EQ(dc.GetPixel(45, 44), kWhite);
    EXPECT_EQ(dc.GetPixel(25, 25), kWhite) << "the subtracted hole stays";

    // A clip region limits every drawing until it is removed.
    const Point tri[] = {{0, 0}, {50, 0}, {0, 50}};
    const Region clip = Region::FromPolygon(tri, PolyFillMode::Winding);
    dc.SelectClipRgn(&clip);
    dc.FillRect(Rect{0, 0, 50, 50}, Brush::SolidBrush(kBlue));
    EXPECT_EQ(dc.GetPixel(2, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(40, 40), kRed);
    dc.SelectClipRgn(nullptr);
    dc.FillRgn(hole, Brush::SolidBrush(kBlack));
    // This pixel is outside the triangle, as 34 + 34 is more than 50, so black here shows that the
    // clip is gone. It is also the last pixel of the hole.
    EXPECT_EQ(dc.GetPixel(34, 34), kBlack);
}

// A surface whose pixels all differ, so that XOR leaves no pixel unchanged by chance.
void FillNoise(QtImageDeviceContext& dc) {
    QImage& img = dc.Image();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // The sum stays small enough for int at these sizes, and the product is unsigned, so
            // it wraps around in a defined way and scatters the values.
            const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
            // Shifting by 8 keeps the upper 24 bits for the colour and leaves the top byte free
            // for full opacity.
            img.setPixel(x, y, 0xFF000000u | (v >> 8));
        }
    }
}

TEST(QtImageDeviceContextTest, XorFiguresDrawnTwiceRestoreEveryPixel) {
    struct Case {
        const char* name;
        // The function runs twice on the same surface, and state set in it lasts into the second
        // run. A case must therefore set or repeat whatever it depends on, so that both runs cover
        // the same pixels.
        std::function<void(DeviceContext&)> draw;
    };
    const Point zigzag[] = {{3, 3}, {60, 40}, {10, 70}, {90, 90}, {90, 5}};
    const Point star[] = {{50, 5}, {79, 95}, {3, 39}, {97, 39}, {21, 95}};
    const std::vector<Case> cases = {
        {"line",
         [](DeviceContext& dc) {
             // LineTo moves the current position, so without this MoveTo the second run would
             // start at (97, 61) and draw something else.
             dc.MoveTo(2, 3);
             dc.LineTo(97, 61);
         }},
        {"polyline", [&](DeviceContext& dc) { dc.Polyline(zigzag); }},
        {"wide polyline",
         [&](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Solid, 4, Rgb(200, 10, 90)});
             dc.Polyline(zigzag);
         }},
        {"dashed opaque",
         [&](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::DashDot, 1, Rgb(200, 10, 90)});
             dc.SetBkMode(BkMode::Opaque);
             dc.Polyline(zigzag);
         }},
        {"star winding",
         [&](DeviceContext& dc) {
             dc.SelectBrush(Brush::SolidBrush(Rgb(1, 200, 3)));
             dc.SetPolyFillMode(PolyFillMode::Winding);
             dc.Polygon(star);
         }},
        {"rectangle and ellipse with hatch",
         [](DeviceContext& dc) {
             dc.SelectBrush(Brush::HatchBrush(HatchStyle::DiagCross, Rgb(3, 99, 250)));
             dc.Rectangle(5, 5, 60, 40);
             dc.Ellipse(20, 20, 95, 80);
         }},
        {"arc", [](DeviceContext& dc) { dc.Arc(10, 10, 90, 70, 90, 10, 10, 70); }},
        {"region",
         [](DeviceContext& dc) {
             dc.SelectBrush(Brush::SolidBrush(Rgb(77, 66, 55)));
             dc.PaintRgn(Region::Combine(Region::FromRect({0, 0, 80, 80}),
                                         Region::FromRect({20, 20, 40, 40}), RegionOp::Diff));
         }},
        {"text",
         [](DeviceContext& dc) {
             LogFont font = JapaneseFont(22);
             // Escapement is in tenths of a degree, so this text is tilted by 30 degrees. Its
             // opaque background is tilted with it, and both must vanish on the second draw.
             font.escapement = 300;
             dc.SelectFont(font);
             dc.SetTextColor(Rgb(250, 0, 250));
             dc.SetBkMode(BkMode::Opaque);
             dc.TextOut(10, 60, u"平面図 A-1");
         }},
        {"upright text",
         [](DeviceContext& dc) {
             dc.SelectFont(JapaneseFont(18));
             dc.SetTextColor(Rgb(20, 0, 250));
             dc.SetBkMode(BkMode::Transparent);
             dc.TextOut(5, 30, u"居間 12.5㎡");
         }},
    };
    // Both operations undo themselves. For NotXorPen with four bits, surface 0101 and pen 0011
    // give 1001 after the first draw, and the second gives 0101 again.
    for (RasterOp op : {RasterOp::XorPen, RasterOp::NotXorPen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (op == RasterOp::XorPen ? " xor" : " not-xor"));
            QtImageDeviceContext dc(100, 100);
            FillNoise(dc);
            // A deep copy, so nothing drawn later can reach it, even by writing straight into the
            // image.
            const QImage before = dc.Image().copy();
            dc.SelectPen(Pen{PenStyle::Solid, 1, Rgb(255, 128, 3)});
            dc.SetRop2(op);
            c.draw(dc);
            // A figure that draws nothing would pass the restore check, so the first draw has to
            // change something.
            EXPECT_NE(dc.Image(), before) << "the first draw shows";
            c.draw(dc);
            EXPECT_EQ(dc.Image(), before) << "the second draw removes it";
        }
    }
}

TEST(QtImageDeviceContextTest, XorShowsThePenColourOverTheBackground) {
    // The drawing code XORs the element colour with the background colour, so that the
    // element shows in its own colour over the background.
    QtImageDeviceContext dc(10, 10);
    // Filled before the raster operation is set, so that the background is stored as it is.
    dc.FillRect(Rect{0, 0, 10, 10}, Brush::SolidBrush(Rgb(0, 0, 64)));
    // The pen becomes (255, 0, 64). XOR with the background (0, 0, 64) cancels the blue part and
    // leaves (255, 0, 0).
    dc.SelectPen(Pen{PenStyle::Solid, 1, Rgb(255, 0, 0) ^ Rgb(0, 0, 64)});
    dc.SetRop2(RasterOp::XorPen);
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(dc.GetPixel(4, 5), Rgb(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 4), Rgb(0, 0, 64));
}

// Holds the tests that check glyph sizes and positions, which only hold for known fonts. Skipping
// in SetUp keeps the test body from running, so a machine without the fonts reports a skip and not
// a failure.
class QtTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasFamily("IPAMincho") || !HasFamily("IPAPGothic")) {
            GTEST_SKIP() << "the IPA fonts (fonts-ipafont) are not installed";
        }
    }
};

TEST_F(QtTextTest, JapaneseFaceDrawsWithItsStandIn) {
    QtImageDeviceContext dc(200, 60);
    dc.SelectFont(JapaneseFont(24));
    dc.SetTextColor(kBlack);
    dc.SetBkMode(BkMode::Transparent);
    EXPECT_TRUE(dc.TextOut(10, 10, u"平面図"));
    // Only pure black is counted, so softened glyph edges do not help to reach the limit.
    EXPECT_GT(CountColor(dc, kBlack), 60);
    const Rect ink = InkBox(dc);
    // The point given to TextOut is the top left corner of the text cell, so ink must lie right of
    // and below (10, 10) and within the 24 pixels of the font height.
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + 24);

    const TextMetrics tm = dc.GetTextMetrics();
    EXPECT_NEAR(tm.height, 24, 1);
    EXPECT_EQ(tm.pitchAndFamily & kTmpfVariablePitch, 0);
    // Fixed pitch: a full-width character is two half-width ones.
    const Size half = dc.GetTextExtent(u"A");
    EXPECT_EQ(dc.GetTextExtent(u"平").cx, 2 * half.cx);
    EXPECT_EQ(dc.GetTextExtent(u"平面図").cx, 6 * half.cx);
    EXPECT_LE(ink.right, 10 + 6 * half.cx + 1);

    // The names stored in drawings are offered, and kept as given.
    const std::vector<LogFont> fonts = dc.EnumFontFamilies();
    ASSERT_FALSE(fonts.empty());
    // The face listed first carries the name that drawings store, not the family that actually
    // draws it. Otherwise choosing it from a list would change what is saved.
    EXPECT_EQ(fonts.front().faceName, u"ＭＳ 明朝");
    EXPECT_EQ(fonts.front().charSet, FontValue::ShiftJisCharset);
    EXPECT_EQ(dc.GetFont().faceName, u"ＭＳ 明朝");
}

TEST_F(QtTextTest, WidthExtraAndProportionalFaces) {
    QtImageDeviceContext dc(10, 10);
    LogFont font = JapaneseFont(20);
    font.width = 5;
    dc.SelectFont(font);
    EXPECT_EQ(dc.GetTextMetrics().aveCharWidth, 5);
    // The width sets the half-width advance. A full-width character takes twice that, so two of
    // them take 2 * 10 = 20 pixels.
    EXPECT_NEAR(dc.GetTextExtent(u"平面").cx, 20, 1);
    dc.SetTextCharacterExtra(3);
    // The extra space is added once per character, also after the last: 20 + 2 * 3 = 26.
    EXPECT_NEAR(dc.GetTextExtent(u"平面").cx, 26, 1);

    dc.SelectFont(JapaneseFont(20, u"ＭＳ Ｐゴシック"));
    EXPECT_NE(dc.GetTextMetrics().pitchAndFamily & kTmpfVariablePitch, 0);
}

TEST_F(QtTextTest, AlignmentAndEscapementPlaceTheText) {
    struct Case {
        const char* name;
        std::uint32_t align;
        int escapement;
        // Gets the ink box of the text drawn at (x, y), so the limits are relative to that anchor.
        std::function<void(const Rect&)> check;
    };
    const int x = 100, y = 100;
    const std::vector<Case> cases = {
        {"top left", TextAlign::Top | TextAlign::Left, 0,
         [&](const Rect& r) {
             EXPECT_GE(r.left, x);
             EXPECT_GE(r.top, y);
         }},
        {"bottom right", TextAlign::Bottom | TextAlign::Right, 0,
         [&](const Rect& r) {
             EXPECT_LE(r.right, x + 1);
             EXPECT_LE(r.bottom, y + 1);
             // Keeps the text close to its anchor; without it, text placed far to the left would
             // also pass.
             EXPECT_GT(r.right, x - 6);
         }},
        {"baseline centre", TextAlign::Baseline | TextAlign::Center, 0,
         [&](const Rect& r) {
             // Three full-width characters at height 24 are about 72 pixels wide, roughly 36 on
             // each side of the anchor. The limit of 20 leaves room for blank space around the
             // glyphs.
             EXPECT_LT(r.left, x - 20);
             EXPECT_GT(r.right, x + 20);
             // The baseline lies at y, so strokes may reach a few pixels below it while most of
             // the glyph stands above.
             EXPECT_LE(r.bottom, y + 6);
             EXPECT_LT(r.top, y - 15);
         }},
        {"upward", TextAlign::Top | TextAlign::Left, 900,
         [&](const Rect& r) {
             // At 90 degrees the line climbs from the anchor and the tops of the glyphs face left.
             // The cell therefore extends to the right of x by the font height, and the length of
             // the text goes upward.
             EXPECT_LE(r.bottom, y + 1);
             EXPECT_LT(r.top, y - 50);
             EXPECT_GE(r.left, x - 1);
             EXPECT_LE(r.right, x + 25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtImageDeviceContext dc(200, 200);
        LogFont font = JapaneseFont(24);
        font.escapement = c.escapement;
        dc.SelectFont(font);
        dc.SetTextAlign(c.align);
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(x, y, u"平面図");
        c.check(InkBox(dc));
    }
}

TEST_F(QtTextTest, VerticalFaceStandsFullWidthCharactersUpright) {
    // "一" is a single horizontal stroke; in a vertical face at escapement 270 degrees the
    // column runs downward and the stroke stays horizontal on the screen.
    auto draw = [](std::u16string face, int escapement) {
        auto dc = std::make_unique<QtImageDeviceContext>(120, 120);
        LogFont font = JapaneseFont(40, std::move(face));
        font.escapement = escapement;
        dc->SelectFont(font);
        dc->SetBkMode(BkMode::Transparent);
        // The anchor leaves a whole character of room to the side and below, so the stroke is not
        // cut off by the surface, which would distort the comparison of width and height.
        dc->TextOut(60, 20, u"一");
        return InkBox(*dc);
    };
    const Rect plain = draw(u"ＭＳ 明朝", 2700);
    // The leading @ asks for the vertical face. Its full-width glyphs are already turned by 90
    // degrees, and with the 270 of the line they make a full turn.
    const Rect vertical = draw(u"@ＭＳ 明朝", 2700);
    EXPECT_GT(plain.Height(), plain.Width()) << "plain face: the glyph turns with the line";
    EXPECT_GT(vertical.Width(), vertical.Height()) << "vertical face: the glyph stays upright";
}

TEST(QtImageDeviceContextTest, StretchCopiesFollowTheStretchMode) {
    QtImageDeviceContext source(2, 2);
    source.FillRect(Rect{0, 0, 1, 1}, Brush::SolidBrush(kRed));
    source.FillRect(Rect{1, 0, 2, 1}, Brush::SolidBrush(kBlue));
    source.FillRect(Rect{0, 1, 1, 2}, Brush::SolidBrush(kBlack));
    // (1, 1) stays white.

    QtImageDeviceContext dc(10, 10);
    // Set before the copy because the mode decides how source pixels are scaled. Here each one
    // becomes a plain 2 by 2 block without blending, so (1, 1) is still red.
    dc.SetStretchBltMode(static_cast<int>(StretchMode::ColorOnColor));
    EXPECT_TRUE(dc.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2, BlitOp::SrcCopy));
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(dc.GetPixel(3, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(0, 3), kBlack);
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 4), kWhite) << "nothing outside the destination";

    // A negative destination width mirrors left to right.
    EXPECT_TRUE(dc.StretchBlt(10, 6, -4, 4, source, 0, 0, 2, 2, BlitOp::SrcCopy));
    EXPECT_EQ(dc.GetPixel(6, 6), kBlue);
    EXPECT_EQ(dc.GetPixel(9, 6), kRed);

    // Shrinking two by two pixels into one merges them by the mode.
    struct Case {
        StretchMode mode;
        ColorRef expected;
    };
    // Black on one diagonal and the untouched white on the other, so the merge always has both
    // colours to choose from.
    QtImageDeviceContext checker(2, 2);
    checker.FillRect(Rect{0, 0, 1, 1}, Brush::SolidBrush(kBlack));
    checker.FillRect(Rect{1, 1, 2, 2}, Brush::SolidBrush(kBlack));
    // BlackOnWhite combines pixels with AND, so one black pixel wins; WhiteOnBlack uses OR, so
    // white wins. Halftone averages: (0 + 255 + 255 + 0) / 4 = 127.5, rounded to 128.
    for (const Case& c :
         {Case{StretchMode::BlackOnWhite, kBlack}, Case{StretchMode::WhiteOnBlack, kWhite},
          Case{StretchMode::Halftone, Rgb(128, 128, 128)}}) {
        QtImageDeviceContext small(1, 1);
        small.SetStretchBltMode(static_cast<int>(c.mode));
        small.StretchBlt(0, 0, 1, 1, checker, 0, 0, 2, 2, BlitOp::SrcCopy);
        EXPECT_EQ(small.GetPixel(0, 0), c.expected) << static_cast<int>(c.mode);
    }
}

TEST(QtImageDeviceContextTest, BitmapBitsStretchTopRowFirstAndClip) {
    // 2 x 2, 24 bits, bottom-up: stored rows are bottom (red, blue) then top (black, white).
    const std::uint8_t bits[] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
    DibView dib;
    dib.width = 2;
    dib.height = 2;
    dib.bitCount = 24;
    // Rows are padded to a multiple of four bytes: two pixels take 2 * 3 = 6 bytes, so each row
    // occupies 8.
    dib.stride = 8;
    dib.bits = bits;
    QtImageDeviceContext dc(20, 20);
    // Each source pixel grows to a 10 by 10 block, so the lower blocks cover rows 10 to 19. The
    // clip keeps rows up to 14, and (12, 17) stays white although (12, 12) in the same block is
    // blue.
    const Region clip = Region::FromRect({0, 0, 20, 15});
    dc.SelectClipRgn(&clip);
    EXPECT_TRUE(dc.StretchDIBits(0, 0, 20, 20, 0, 0, 2, 2, dib, BlitOp::SrcCopy));
    EXPECT_EQ(dc.GetPixel(0, 0), kBlack);
    EXPECT_EQ(dc.GetPixel(12, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(0, 12), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), kBlue);
    EXPECT_EQ(dc.GetPixel(12, 17), kWhite) << "clipped away";
    // A view without pixels is refused through the return value.
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 20, 20, 0, 0, 2, 2, DibView{}, BlitOp::SrcCopy));
}

TEST(QtImageDeviceContextTest, BackBufferCopiesToTheScreen) {
    QtImageDeviceContext screen(30, 30);
    auto back = screen.CreateMemoryDC(30, 30);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPixel(29, 29), kWhite);
    back->SelectBrush(Brush::SolidBrush(kRed));
    back->SelectPen(Pen::NullPen());
    // Without a pen the rectangle loses its last column and row, so 31 is needed to cover all 30
    // pixels of the buffer.
    back->Rectangle(0, 0, 31, 31);
    EXPECT_TRUE(screen.BitBlt(5, 5, 10, 10, *back, 0, 0, BlitOp::SrcCopy));
    EXPECT_EQ(screen.GetPixel(5, 5), kRed);
    EXPECT_EQ(screen.GetPixel(14, 14), kRed);
    EXPECT_EQ(screen.GetPixel(15, 15), kWhite);
    // Copying within one surface reads the pixels from before the copy.
    EXPECT_TRUE(screen.BitBlt(10, 10, 10, 10, screen, 5, 5, BlitOp::SrcCopy));
    EXPECT_EQ(screen.GetPixel(19, 19), kRed);
    // A device without pixels cannot be a source.
    RecordingDeviceContext recording;
    EXPECT_FALSE(screen.BitBlt(0, 0, 5, 5, recording, 0, 0, BlitOp::SrcCopy));
    // Reading outside the surface gives a value of its own, not the colour of the nearest pixel.
    EXPECT_EQ(screen.GetPixel(-1, 0), kInvalidColor);
    EXPECT_EQ(screen.GetDeviceCaps().horzRes, 30);
    // With a width of zero there is nothing to draw on, so no context is returned. Callers have to
    // check the pointer.
    EXPECT_EQ(screen.CreateMemoryDC(0, 5), nullptr);
}

TEST(QtImageDeviceContextTest, FarAwayCoordinatesDrawWhatIsVisible) {
    QtImageDeviceContext dc(50, 50);
    dc.SelectPen(Pen::NullPen());
    dc.SelectBrush(Brush::SolidBrush(kBlue));
    // A triangle far larger than the surface that covers all of it.
    const Point huge[] = {
        {-1000000000, -1000000000}, {2000000000, -1000000000}, {-1000000000, 2000000000}};
    EXPECT_TRUE(dc.Polygon(huge));
    EXPECT_EQ(CountColor(dc, kBlue), 50 * 50);
    // A band whose long edges cross the surface: cut precisely where they cross.
    dc.SelectBrush(Brush::SolidBrush(kBlack));
    const Point band[] = {{-2000000000, 10}, {2000000000, 10}, {2000000000, 20}, {-2000000000, 20}};
    EXPECT_TRUE(dc.Polygon(band));
    // Rows 10 to 19 over all 50 columns. Unlike Rectangle without a pen, Polygon loses no extra
    // row here; only the lower edge at 20 is left out.
    EXPECT_EQ(CountColor(dc, kBlack), 50 * 10);
    EXPECT_EQ(dc.GetPixel(0, 10), kBlack);
    EXPECT_EQ(dc.GetPixel(49, 19), kBlack);
    EXPECT_EQ(dc.GetPixel(49, 20), kBlue);

    dc.SelectPen(Pen{PenStyle::Solid, 1, kRed});
    // The line is 4000000000 pixels long and 50 of them show, so stepping through its whole length
    // is no option.
    dc.MoveTo(-2000000000, 25);
    EXPECT_TRUE(dc.LineTo(2000000000, 25));
    EXPECT_EQ(dc.GetPixel(10, 25), kRed);

    // A bitmap stretched over a huge rectangle only computes what shows.
    const std::uint8_t bits[] = {0, 255, 0, 0};
    DibView dib;
    dib.width = 1;
    dib.height = 1;
    dib.bitCount = 24;
    dib.stride = 4;
    dib.bits = bits;
    // The arguments are a corner and a size, so the target reaches from -1000000000 to 1000000000
    // on both axes and the surface lies near its middle.
    EXPECT_TRUE(dc.StretchDIBits(-1000000000, -1000000000, 2000000000, 2000000000, 0, 0, 1, 1, dib,
                                 BlitOp::SrcCopy));
    EXPECT_EQ(dc.GetPixel(30, 30), Rgb(0, 255, 0));

    // An extreme height must still be accepted. Only the return value is checked, not what appears
    // on the surface.
    LogFont font = JapaneseFont(-2000000000);
    dc.SelectFont(font);
    EXPECT_TRUE(dc.TextOut(0, 0, u"平"));
}

} // namespace
