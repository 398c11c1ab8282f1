// Japanese and vertical text drawn on a real surface: pixel probes of where the ink of each
// character lands and which way it stands.
#include "draw/CDrawSettings.h"
#include "draw/TextFonts.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The box of the non-white pixels inside a search area (right and bottom exclusive); empty
// when there are none.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Ink InkIn(const QImage& image, int x0, int y0, int x1, int y1) {
    Ink ink{x1, y1, x0, y0};
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    if (ink.right <= ink.left) {
        return Ink{};
    }
    return ink;
}

const std::string kMincho = cp932::FromWide(u"ＭＳ 明朝");
const std::string kNihon = cp932::FromWide(u"日本");

// One pixel per world unit on a 400 x 280 white surface: world (x, y) is pixel (x, 280 - y).
class TextRender : public ::testing::Test {
protected:
    TextRender() : m_scope(&m_s), m_surface(400, 280) { m_s.m_TargetDC = &m_surface; }

    const QImage& Image() { return m_surface.Image(); }

    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::QtImageDeviceContext m_surface;
};

TEST_F(TextRender, JapaneseTextFillsItsCellsFromTheBottomLeftAnchor) {
    // Height 40, width 40: each full-width character a 40-pixel cell, the line 80 long, its
    // bottom left at world (40, 200) = pixel (40, 80).
    ASSERT_EQ(DrawTextString(0, 0, 0, 40, 40, 0, 0, 0, 0, 40, 200, kMincho, kNihon), 1);
    const QImage& image = Image();
    const Ink all = InkIn(image, 0, 0, 400, 280);
    ASSERT_FALSE(all.Empty());
    EXPECT_GE(all.left, 40);
    EXPECT_LE(all.right, 121);
    EXPECT_GE(all.top, 40);
    EXPECT_LE(all.bottom, 81);
    EXPECT_GE(all.Height(), 28); // the glyphs fill most of the cell

    const Ink first = InkIn(image, 40, 40, 80, 80);
    const Ink second = InkIn(image, 80, 40, 120, 80);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_GT(first.Height(), first.Width()); // "日" stands upright
}

TEST_F(TextRender, VerticalTextStacksUprightCharactersDownAColumn) {
    // Code 0 at world (200, 200): a column 40 wide to the right of x 200, running down from
    // pixel row 80, one 40-pixel cell per character.
    ASSERT_EQ(DrawTextString(1, 0, 0, 40, 40, 0, 0, 0, 0, 200, 200, kMincho, kNihon), 1);
    const QImage& image = Image();
    const Ink all = InkIn(image, 0, 0, 400, 280);
    ASSERT_FALSE(all.Empty());
    EXPECT_GE(all.left, 199);
    EXPECT_LE(all.right, 241);
    EXPECT_GE(all.top, 80);
    EXPECT_LE(all.bottom, 161);

    const Ink first = InkIn(image, 195, 80, 245, 120);
    const Ink second = InkIn(image, 195, 120, 245, 160);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_GT(first.Height(), first.Width()); // "日" is not turned with the column
    EXPECT_GE(all.Height(), 60);
    EXPECT_LE(all.Width(), 40);
}

TEST_F(TextRender, HalfWidthCharactersLieAlongAVerticalColumn) {
    ASSERT_EQ(DrawTextString(1, 0, 0, 40, 40, 0, 0, 0, 0, 300, 200, kMincho, "AB"), 1);
    const Ink all = InkIn(Image(), 0, 0, 400, 280);
    ASSERT_FALSE(all.Empty());
    EXPECT_GE(all.left, 299);
    EXPECT_LE(all.right, 341);
    EXPECT_GE(all.top, 80);
    EXPECT_GT(all.Height(), all.Width()); // two turned letters, one below the other
}

TEST_F(TextRender, BackBufferHoldsTheSamePixels) {
    gdi::QtImageDeviceContext back(400, 280);
    m_s.m_BackDC = &back;
    ASSERT_EQ(DrawTextString(0, 0, 4, 30, 30, 2, 0, 0.3, 0, 200, 140, kMincho, kNihon), 1);
    ASSERT_EQ(DrawTextString(1, 0, 4, 30, 30, 2, 0, 0, 0, 100, 140, kMincho, kNihon), 1);
    EXPECT_FALSE(InkIn(Image(), 0, 0, 400, 280).Empty());
    EXPECT_EQ(Image(), back.Image());
}

} // namespace
