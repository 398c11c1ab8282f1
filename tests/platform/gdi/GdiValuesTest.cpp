// The Qt-free values of the device-context layer: bitmap reading, regions, face mapping.
#include "platform/gdi/Dib.h"
#include "platform/gdi/FontFaces.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using gdi::ColorRef;
using gdi::Rgb;

// A packed bitmap: 40-byte header, then `extra` (masks and colour table), then the rows.
struct DibLayout {
    std::int32_t width = 2;
    // A negative height marks rows stored top first. A positive one means the bottom row comes
    // first.
    std::int32_t height = 2;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    // Zero stands for the full table of the depth, so a 1-bit picture then needs two entries of
    // four bytes each.
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint8_t> extra;
    // Copied as given, so a case must pad each row to a multiple of four bytes itself: two 24-bit
    // pixels take 6 bytes plus 2 of padding.
    std::vector<std::uint8_t> rows;
};

// Writes `v` lowest byte first over four bytes that must already exist, since nothing here grows
// the vector. The value 40 becomes 28 00 00 00 in hex.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Does no checking, so a test can describe a bitmap that contradicts itself. Header fields not set
// here stay zero.
std::vector<std::uint8_t> MakeDib(const DibLayout& s) {
    std::vector<std::uint8_t> b(40, 0);
    Put32(b, 0, 40);
    // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and
    // reads back as -2.
    Put32(b, 4, static_cast<std::uint32_t>(s.width));
    Put32(b, 8, static_cast<std::uint32_t>(s.height));
    b[12] = 1;
    // Only the low byte is written, which is enough for any depth up to 255.
    b[14] = static_cast<std::uint8_t>(s.bitCount);
    Put32(b, 16, s.compression);
    Put32(b, 32, s.colorsUsed);
    b.insert(b.end(), s.extra.begin(), s.extra.end());
    b.insert(b.end(), s.rows.begin(), s.rows.end());
    return b;
}

TEST(DibTest, ReadsEveryDepthWithTopRowFirst) {
    struct Case {
        const char* name;
        DibLayout layout;
        // A corner the picture doesn't have, such as the bottom left of a one-row bitmap, is
        // expected as kInvalidColor.
        ColorRef topLeft, topRight, bottomLeft;
    };
    // Stored colours run blue, green, red, so bytes 10, 20, 30 give Rgb(30, 20, 10). Below 8 bits
    // the leftmost pixel sits in the highest bits: 0x40 in the 1-bit case reads as indices 0, 1,
    // and 0x10 in the 4-bit case as 1, 0. Five- and six-bit channels are widened so that a full
    // one gives 255.
    const std::vector<Case> cases = {
        // Bottom-up: the first stored row is the bottom of the picture.
        {"24 bottom-up",
         {2, 2, 24, 0, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, /*top*/ 10, 20, 30, 40, 50, 60, 0, 0}},
         Rgb(30, 20, 10),
         Rgb(60, 50, 40),
         Rgb(3, 2, 1)},
        {"24 top-down",
         {2, -2, 24, 0, 0, {}, {10, 20, 30, 40, 50, 60, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}},
         Rgb(30, 20, 10),
         Rgb(60, 50, 40),
         Rgb(3, 2, 1)},
        {"1 with palette",
         {2, 2, 1, 0, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
         Rgb(255, 255, 255),
         Rgb(0, 0, 0),
         Rgb(0, 0, 0)},
        {"4 with two colours used",
         {2, 1, 4, 0, 2, {0, 0, 255, 0, 255, 0, 0, 0}, {0x10, 0, 0, 0}},
         Rgb(0, 0, 255),
         Rgb(255, 0, 0),
         gdi::kInvalidColor},
        {"16 five-five-five",
         {2, 1, 16, 0, 0, {}, {0x00, 0x7C, 0x1F, 0x00}},
         Rgb(255, 0, 0),
         Rgb(0, 0, 255),
         gdi::kInvalidColor},
        {"16 bit fields five-six-five",
         {2,
          1,
          16,
          3,
          0,
          {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
          {0xE0, 0x07, 0x1F, 0x00}},
         Rgb(0, 255, 0),
         Rgb(0, 0, 255),
         gdi::kInvalidColor},
        {"32 plain",
         {1, 1, 32, 0, 0, {}, {7, 8, 9, 0xAA}},
         Rgb(9, 8, 7),
         gdi::kInvalidColor,
         gdi::kInvalidColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = MakeDib(c.layout);
        gdi::DibView view;
        // Offset 0 leaves the parser to find the rows right after the header, masks and colour
        // table.
        ASSERT_TRUE(gdi::ParseDib(bytes, 0, view));
        EXPECT_EQ(view.PixelAt(0, 0), c.topLeft);
        EXPECT_EQ(view.PixelAt(1, 0), c.topRight);
        EXPECT_EQ(view.PixelAt(0, 1), c.bottomLeft);
        EXPECT_EQ(view.PixelAt(-1, 0), gdi::kInvalidColor);
        EXPECT_EQ(view.PixelAt(0, view.height), gdi::kInvalidColor);
    }
}

// The offset counts from the start of the header: 40 header bytes plus the 4 filler bytes give 44.
// Reading from 40 instead would return the 0xEE filler.
TEST(DibTest, PixelOffsetIsHonoured) {
    DibLayout layout{1, 1, 24, 0, 0, {}, {0xEE, 0xEE, 0xEE, 0, 1, 2, 3, 0}};
    const std::vector<std::uint8_t> bytes = MakeDib(layout);
    gdi::DibView view;
    ASSERT_TRUE(gdi::ParseDib(bytes, 44, view));
    EXPECT_EQ(view.PixelAt(0, 0), Rgb(3, 2, 1));
}

// The table holds one colour and the pixel asks for index 5. Parsing still succeeds, because the
// index is only judged when that pixel is read.
TEST(DibTest, PaletteIndexBeyondTableIsInvalid) {
    DibLayout layout{1, 1, 8, 0, 1, {1, 2, 3, 0}, {5, 0, 0, 0}};
    const std::vector<std::uint8_t> bytes = MakeDib(layout);
    gdi::DibView view;
    ASSERT_TRUE(gdi::ParseDib(bytes, 0, view));
    EXPECT_EQ(view.PixelAt(0, 0), gdi::kInvalidColor);
}

TEST(DibTest, RefusesWhatItCannotReadInFull) {
    // Two rows of 8 bytes make 16, so the whole bitmap is 56 bytes and parses as it stands. Each
    // refusal below then comes from the one thing changed.
    const DibLayout good{2, 2, 24, 0, 0, {}, std::vector<std::uint8_t>(16, 0)};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t offset;
    };
    auto with = [&good](auto change) {
        DibLayout s = good;
        change(s);
        return MakeDib(s);
    };
    std::vector<std::uint8_t> shortRows = MakeDib(good);
    shortRows.pop_back();
    std::vector<std::uint8_t> shortHeader = MakeDib(good);
    shortHeader.resize(30);
    std::vector<std::uint8_t> smallHeaderSize = MakeDib(good);
    Put32(smallHeaderSize, 0, 12);
    std::vector<std::uint8_t> hugeHeaderSize = MakeDib(good);
    // Still positive when read as a signed number, so only a comparison with the available length
    // can refuse it.
    Put32(hugeHeaderSize, 0, 0x7FFFFFFF);
    // The two offset cases lie on either side of the end: 1000 is past all 56 bytes, while 41
    // leaves 15 bytes where the rows need 16.
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"header cut short", shortHeader, 0},
        {"core header", smallHeaderSize, 0},
        {"header longer than the bytes", hugeHeaderSize, 0},
        {"rows one byte short", shortRows, 0},
        {"zero width", with([](DibLayout& s) { s.width = 0; }), 0},
        {"negative width", with([](DibLayout& s) { s.width = -2; }), 0},
        {"zero height", with([](DibLayout& s) { s.height = 0; }), 0},
        {"huge width", with([](DibLayout& s) { s.width = 70000; }), 0},
        {"odd depth", with([](DibLayout& s) { s.bitCount = 7; }), 0},
        {"run-length", with([](DibLayout& s) { s.compression = 1; }), 0},
        {"bit fields on 24 bits", with([](DibLayout& s) { s.compression = 3; }), 0},
        {"colour count beyond the bytes", with([](DibLayout& s) { s.colorsUsed = 0xFFFFFFFF; }), 0},
        {"pixel offset beyond the bytes", MakeDib(good), 1000},
        {"pixel offset leaves too few rows", MakeDib(good), 41},
        {"palette beyond the bytes", with([](DibLayout& s) {
             // With no colour count, 8 bits call for 256 entries, or 1024 bytes. The rows are cut
             // to the 8 bytes this depth needs, two rows of 4, leaving the missing table as the
             // reason to refuse.
             s.bitCount = 8;
             s.rows.resize(8);
         }),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gdi::DibView view;
        // No case has this width, so a parser that filled in the view before finding the error
        // would be caught.
        view.width = 99;
        EXPECT_FALSE(gdi::ParseDib(c.bytes, c.offset, view));
        EXPECT_EQ(view.width, 99) << "output must stay untouched";
    }
}

TEST(RegionTest, CombiningWithEmptyRegionsSimplifies) {
    const gdi::Region a = gdi::Region::FromRect({0, 0, 10, 10});
    const gdi::Region empty;
    // Region equality compares how a region is built, so these pass only if Combine returns the
    // plain operand instead of a combination with an empty side.
    EXPECT_EQ(gdi::Region::Combine(a, empty, gdi::RegionOp::Or), a);
    EXPECT_EQ(gdi::Region::Combine(empty, a, gdi::RegionOp::Xor), a);
    EXPECT_EQ(gdi::Region::Combine(a, empty, gdi::RegionOp::Diff), a);
    EXPECT_EQ(gdi::Region::Combine(a, empty, gdi::RegionOp::And).GetKind(),
              gdi::Region::Kind::Empty);
    EXPECT_EQ(gdi::Region::Combine(a, a, gdi::RegionOp::Copy), a);
    // Degenerate shapes are empty.
    EXPECT_EQ(gdi::Region::FromRect({5, 5, 5, 9}).GetKind(), gdi::Region::Kind::Empty);
    const gdi::Point two[] = {{0, 0}, {5, 5}};
    EXPECT_EQ(gdi::Region::FromPolygon(two, gdi::PolyFillMode::Winding).GetKind(),
              gdi::Region::Kind::Empty);
}

TEST(RegionTest, BoundsFollowTheOperation) {
    const gdi::Point tri[] = {{20, 0}, {40, 0}, {30, 30}};
    const gdi::Region a = gdi::Region::FromRect({0, 0, 25, 10});
    const gdi::Region b = gdi::Region::FromPolygon(tri, gdi::PolyFillMode::Winding);
    EXPECT_EQ(b.Bounds(), (gdi::Rect{20, 0, 40, 30}));
    EXPECT_EQ(gdi::Region::Combine(a, b, gdi::RegionOp::Or).Bounds(), (gdi::Rect{0, 0, 40, 30}));
    EXPECT_EQ(gdi::Region::Combine(a, b, gdi::RegionOp::And).Bounds(), (gdi::Rect{20, 0, 25, 10}));
    // The reported box may be larger than the shape. The triangle's left edge reaches x = 23.3 at
    // y = 10, so what remains of `a` stops short of 25, yet its full box is kept.
    EXPECT_EQ(gdi::Region::Combine(a, b, gdi::RegionOp::Diff).Bounds(), a.Bounds());
    const gdi::Region apart = gdi::Region::FromRect({100, 100, 110, 110});
    const gdi::Region none = gdi::Region::Combine(a, apart, gdi::RegionOp::And);
    // An empty side must not take part in the union: counting it as a rectangle at 0, 0 would pull
    // the left edge from 20 to 0.
    EXPECT_EQ(gdi::Region::Combine(none, b, gdi::RegionOp::Or).Bounds(), b.Bounds());
}

// For a simple triangle both fill modes cover the same area, yet the regions differ, because the
// mode itself is compared, even inside a combination.
TEST(RegionTest, EqualityIsStructural) {
    const gdi::Point p[] = {{0, 0}, {10, 0}, {0, 10}};
    // Builds new regions on each call, so two equal results can't be one shared object.
    const auto make = [&p](gdi::PolyFillMode mode) {
        return gdi::Region::Combine(gdi::Region::FromRect({0, 0, 4, 4}),
                                    gdi::Region::FromPolygon(p, mode), gdi::RegionOp::Diff);
    };
    EXPECT_EQ(make(gdi::PolyFillMode::Winding), make(gdi::PolyFillMode::Winding));
    EXPECT_FALSE(make(gdi::PolyFillMode::Winding) == make(gdi::PolyFillMode::Alternate));
}

TEST(FontFacesTest, WindowsFacesDrawWithTheirStandIns) {
    struct Case {
        std::u16string requested;
        std::u16string family;
        bool fixed, vertical, known;
    };
    const std::vector<Case> cases = {
        {u"ＭＳ 明朝", u"IPAMincho", true, false, true},
        {u"ＭＳ ゴシック", u"IPAGothic", true, false, true},
        {u"ＭＳ Ｐゴシック", u"IPAPGothic", false, false, true},
        {u"ＭＳ Ｐ明朝", u"IPAPMincho", false, false, true},
        {u"@ＭＳ 明朝", u"IPAMincho", true, true, true},
        {u"@ＭＳ Ｐゴシック", u"IPAPGothic", false, true, true},
        {u"ms gothic", u"IPAGothic", true, false, true},
        {u"DejaVu Sans", u"DejaVu Sans", false, false, false},
        {u"@Arial", u"Arial", false, true, false},
        {u"", u"", false, false, false},
    };
    for (const Case& c : cases) {
        // Narrowing to char is lossless because the expected family names are ASCII. Cases that
        // share a family also share this label.
        SCOPED_TRACE(std::string(c.family.begin(), c.family.end()));
        const gdi::DrawFace face = gdi::ResolveDrawFace(c.requested);
        EXPECT_EQ(face.family, c.family);
        EXPECT_EQ(face.fixedPitch, c.fixed);
        EXPECT_EQ(face.vertical, c.vertical);
        EXPECT_EQ(face.known, c.known);
    }
    EXPECT_EQ(gdi::KnownFaceNames().front(), u"ＭＳ 明朝");
}

TEST(GdiTypesTest, StoredNumbersMapToValues) {
    // Red takes the lowest byte and blue the third.
    EXPECT_EQ(gdi::Rgb(1, 2, 3), 0x00030201u);
    EXPECT_EQ(gdi::GetRValue(0x00030201u), 1);
    EXPECT_EQ(gdi::GetGValue(0x00030201u), 2);
    EXPECT_EQ(gdi::GetBValue(0x00030201u), 3);
    EXPECT_EQ(gdi::PenStyleFromInt(2), gdi::PenStyle::Dot);
    EXPECT_EQ(gdi::PenStyleFromInt(6), gdi::PenStyle::InsideFrame);
    // Numbers just outside the styles, 7 above and -1 below, fall back to a solid pen.
    EXPECT_EQ(gdi::PenStyleFromInt(7), gdi::PenStyle::Solid);
    EXPECT_EQ(gdi::PenStyleFromInt(-1), gdi::PenStyle::Solid);
}

} // namespace
