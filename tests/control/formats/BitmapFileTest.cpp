// BMP files and the bitmap element: loading every depth and its refusals, a file size field
// that says nothing, elements made of a file, and writing the held bitmap back as a file.
#include "formats/BitmapFile.h"

#include "../model/ImageTestSupport.h"
#include "../model/SimpleElementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace elementtest;
using imagetest::BmpShape;
using imagetest::ExpectHeldPicture;
using imagetest::MakeBmp;
using imagetest::SmallBitmap;

namespace {

constexpr double Tolerance = 1e-9;

void ExpectPoint(GeomPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, Tolerance);
    EXPECT_NEAR(p.y, y, Tolerance);
}

class BitmapFileTest : public ElementFixture {};

} // namespace

TEST_F(BitmapFileTest, LoadsEveryDepthAndFitsItsFrame) {
    // Each row gives bits per pixel, width, height and compression. Compression 3 adds colour
    // masks to the headers, and the height of -4 marks rows stored top down, so both of these
    // layouts are loaded too.
    const BmpShape shapes[] = {
        {1, 13, 3, 0}, {4, 7, 5, 0},  {8, 6, 4, 0},  {24, 5, 3, 0},
        {32, 4, 4, 0}, {16, 6, 2, 3}, {32, 3, 6, 3}, {8, 6, -4, 0},
    };
    for (const BmpShape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.bits << " bits, " << shape.width << " x "
                                        << shape.height << ", compression " << shape.compression);
        const Bytes file = MakeBmp(shape);
        CBitmapElement e;
        ASSERT_EQ(LoadBmp(e, file), 1);
        std::int32_t count = 0, offset = 0;
        const std::uint8_t* bytes = nullptr;
        e.GetImage(count, offset, bytes);
        // The element holds the file without its 14-byte file header. The pixel offset in bytes 10
        // and 11 counts from the start of the file, so it also has to drop by 14 to index the held
        // bytes.
        EXPECT_EQ(static_cast<std::size_t>(count), file.size() - 14);
        EXPECT_EQ(offset, static_cast<std::int32_t>(file[10] | (file[11] << 8)) - 14);
        ExpectHeldPicture(e, shape);

        // Fitted into a frame of 100 x 100: the longer side of the picture keeps 100.
        const Bytes held(bytes, bytes + count);
        // Count, offset and bytes go straight from the loaded element into the constructor, so the
        // fitting is checked without a second LoadBmp.
        CBitmapElement fitted(0, {0, 0}, {100, 0}, {100, 100}, count, offset, held.data());
        ASSERT_TRUE(fitted.IsValid());
        GeomPoint p1, p2, p3;
        fitted.GetData(p1, p2, p3);
        // A top-down picture has a negative height, and the frame needs the number of rows.
        const double rows = std::abs(shape.height);
        // For 7 x 5 the ratio is 5/7, so the base stays 100 and the height becomes about 71.4. For
        // 3 x 6 the ratio is 2, so the height stays 100 and the base becomes 50.
        const double ratio = rows / shape.width;
        ExpectPoint(p1, 0, 0);
        ExpectPoint(p2, ratio <= 1 ? 100 : 100 / ratio, 0);
        ExpectPoint(p3, p2.x, ratio <= 1 ? 100 * ratio : 100);
    }
}

TEST_F(BitmapFileTest, RefusesFilesItCannotDraw) {
    Bytes notBm = MakeBmp(BmpShape{});
    notBm[0] = 'X';
    Bytes offsetPastEnd = MakeBmp(BmpShape{});
    // The offset is little-endian, so F0 FF in its low half reads as 65520.
    offsetPastEnd[10] = 0xF0;
    offsetPastEnd[11] = 0xFF;
    Bytes offsetInHeader = MakeBmp(BmpShape{});
    // The info header starts at byte 14, so pixels taken from there would overlap it.
    offsetInHeader[10] = 14;
    offsetInHeader[11] = 0;
    Bytes cutRows = MakeBmp(BmpShape{24, 5, 3, 0});
    // Five 24-bit pixels take 15 bytes, padded to 16, so three rows need 48 bytes; one byte less
    // leaves the last row short.
    cutRows.resize(cutRows.size() - 1);
    const Bytes zeroWidth = MakeBmp(BmpShape{24, 0, 3, 0});
    const Bytes zeroHeight = MakeBmp(BmpShape{24, 5, 0, 0});
    const Bytes whole = MakeBmp(BmpShape{});
    // Forty bytes cannot hold the 14-byte file header and a 40-byte info header.
    const Bytes headersCut(whole.begin(), whole.begin() + 40);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"not BM", notBm},
        {"run-length 8", MakeBmp(BmpShape{8, 4, 4, 1})},
        {"run-length 4", MakeBmp(BmpShape{4, 4, 4, 2})},
        {"JPEG inside", MakeBmp(BmpShape{24, 4, 4, 4})},
        {"pixel offset past the end", offsetPastEnd},
        {"pixel offset inside the file header", offsetInHeader},
        {"pixel rows cut short", cutRows},
        {"width 0", zeroWidth},
        {"height 0", zeroHeight},
        {"shorter than the headers", headersCut},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target already holds a picture, so an unchanged count and offset show that a refused
        // load keeps what was there.
        auto e = SmallBitmap();
        std::int32_t countBefore = 0, offsetBefore = 0;
        const std::uint8_t* before = nullptr;
        e->GetImage(countBefore, offsetBefore, before);
        EXPECT_EQ(LoadBmp(*e, c.file), 0);
        std::int32_t count = 0, offset = 0;
        const std::uint8_t* bytes = nullptr;
        e->GetImage(count, offset, bytes);
        EXPECT_EQ(count, countBefore);
        EXPECT_EQ(offset, offsetBefore);
    }
}

TEST_F(BitmapFileTest, FileSizeFieldThatSaysNothingIsReadToTheRealEnd) {
    const BmpShape shape{24, 5, 3, 0};
    // The second argument of MakeBmp sets the size field: 0, the bare file header, and the largest
    // 32-bit value. The field is no use as a length in these cases, so the count must follow from
    // the real length of the data.
    for (std::int64_t size : {std::int64_t{0}, std::int64_t{14}, std::int64_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(size);
        const Bytes file = MakeBmp(shape, size);
        CBitmapElement e;
        ASSERT_EQ(LoadBmp(e, file), 1);
        std::int32_t count = 0, offset = 0;
        const std::uint8_t* bytes = nullptr;
        e.GetImage(count, offset, bytes);
        EXPECT_EQ(static_cast<std::size_t>(count), file.size() - 14);
        ExpectHeldPicture(e, shape);
    }
}

TEST_F(BitmapFileTest, MadeElementNeedsAFrameAndALoadableFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "bitmap_element_test";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.bmp").string();
    const std::string bad = (dir / "bad.bmp").string();
    {
        const Bytes file = MakeBmp(BmpShape{24, 200, 200, 0});
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before MakeBitmapElement opens it.
        std::ofstream(good, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        const Bytes rle = MakeBmp(BmpShape{8, 4, 4, 1});
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(rle.data()),
                   static_cast<std::streamsize>(rle.size()));
    }
    // Colour and layer are set before the element is made, because it takes them from the settings
    // current at that moment; the checks on 6 and 9 below depend on this order.
    m_settings.m_LineColor = 6;
    m_settings.m_CurrentLayer = 9;
    const auto loaded = MakeBitmapElement(0, {0, 0}, {100, 0}, {100, 50}, good);
    ASSERT_TRUE(loaded->IsValid());
    ExpectHeldPicture(*loaded, BmpShape{24, 200, 200, 0});
    EXPECT_EQ(BuildBitmapFile(*loaded), MakeBmp(BmpShape{24, 200, 200, 0}));
    {
        // Bytes behind the size the header gives are not taken.
        Bytes longer = MakeBmp(BmpShape{24, 200, 200, 0});
        // The size field still gives the original length, so the 100 added bytes lie behind it and
        // the rebuilt file must equal the one without them.
        longer.resize(longer.size() + 100, 0xEE);
        std::ofstream(good, std::ios::binary)
            .write(reinterpret_cast<const char*>(longer.data()),
                   static_cast<std::streamsize>(longer.size()));
        const auto trimmed = MakeBitmapElement(0, {0, 0}, {100, 0}, {100, 50}, good);
        ASSERT_TRUE(trimmed->IsValid());
        EXPECT_EQ(BuildBitmapFile(*trimmed), MakeBmp(BmpShape{24, 200, 200, 0}));
    }
    EXPECT_EQ(loaded->GetColor(), 6);
    EXPECT_EQ(loaded->GetLayer(), 9);
    GeomPoint p1, p2, p3;
    loaded->GetData(p1, p2, p3);
    // 200 x 200 into 100 x 50: the height stays, the base shrinks to 50.
    ExpectPoint(p2, 50, 0);
    ExpectPoint(p3, 50, 50);

    EXPECT_FALSE(MakeBitmapElement(0, {0, 0}, {100, 0}, {100, 50}, bad)->IsValid());
    EXPECT_FALSE(
        MakeBitmapElement(0, {0, 0}, {100, 0}, {100, 50}, (dir / "none.bmp").string())->IsValid());
    // The file still loads here, as the trimmed case showed, so the refusal comes from the frame,
    // whose base is just 0.00001 long.
    EXPECT_FALSE(MakeBitmapElement(0, {0, 0}, {0.00001, 0}, {0, 50}, good)->IsValid());
    // The folder goes last because the frame case above still needs good.bmp.
    std::filesystem::remove_all(dir);
}

TEST_F(BitmapFileTest, MakeBitmapFileWritesTheHeldBytesBehindAFileHeader) {
    // Rows of seven 4-bit pixels end in half a byte and are padded, and the depth needs a palette,
    // so equality covers both as well as the header.
    const Bytes file = MakeBmp(BmpShape{4, 7, 5, 0});
    CBitmapElement e;
    ASSERT_EQ(LoadBmp(e, file), 1);
    EXPECT_EQ(BuildBitmapFile(e), file);
    const std::string path =
        (std::filesystem::temp_directory_path() / "bitmap_element_make.bmp").string();
    ASSERT_EQ(MakeBitmapFile(e, path), 1);
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(ReadImageFile(path, written));
    EXPECT_EQ(written, file);
    std::filesystem::remove(path);
    // An element that holds no bitmap has nothing to write, which is reported as 0.
    EXPECT_EQ(MakeBitmapFile(CBitmapElement(), path), 0);
}

TEST(BitmapFiles, RealFilesLoadOrAreRefused) {
    const char* env = std::getenv("VT_TESTDATA_DIR");
    // The environment variable, when set and not empty, takes precedence over the folder compiled
    // in as VT_TESTDATA_DIR.
    const std::filesystem::path dir =
        std::filesystem::path(env != nullptr && *env != '\0' ? env : VT_TESTDATA_DIR) / "raster";
    // One file stands for the whole sample set: without it the test is skipped rather than failed.
    if (!std::filesystem::exists(dir / "bmp_rgb24.bmp")) {
        GTEST_SKIP() << "sample BMP files not found under " << dir;
    }
    // The expected value is the return of LoadBmpFile: the run-length and OS/2 samples must be
    // refused, the others must load.
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"bmp_pal1.bmp", 1},    {"bmp_rgb24.bmp", 1},   {"bmp_topdown.bmp", 1},
        {"bmp_pal4rle.bmp", 0}, {"bmp_pal8rle.bmp", 0}, {"bmp_os2.bmp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapElement e;
        EXPECT_EQ(LoadBmpFile(e, (dir / c.name).string()), c.expected);
        if (c.expected == 1) {
            // What is held writes back as the same file.
            std::vector<std::uint8_t> file;
            ASSERT_TRUE(ReadImageFile((dir / c.name).string(), file));
            const Bytes rebuilt = BuildBitmapFile(e);
            // The comparison starts behind the 14-byte file header, since the element does not
            // hold that header and BuildBitmapFile has to make a new one.
            EXPECT_TRUE(std::equal(rebuilt.begin() + 14, rebuilt.end(), file.begin() + 14));
        }
    }
}
