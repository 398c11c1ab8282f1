// Image files to BMP files: real TIFF (multi-page, G4, LZW, turned, 16-bit grey, BigTIFF), BMP
// (RLE, OS/2, top-down) and JPEG files come out as bitmaps the drawing control places, pixel for
// pixel what Qt decodes; broken input and unwritable destinations give 0 and leave no file.
#include "platform/imaging/ImageConvert.h"

#include "formats/BitmapFile.h"
#include "platform/gdi/Dib.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path RasterDir() {
    const char* env = std::getenv("VT_TESTDATA_DIR");
    return fs::path(env != nullptr && *env != '\0' ? env : VT_TESTDATA_DIR) / "raster";
}

std::u16string Wide(const QString& path) {
    return path.toStdU16String();
}
std::u16string Wide(const fs::path& path) {
    return QString::fromStdString(path.string()).toStdU16String();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t U32At(const QByteArray& b, int at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// The bitmap of a written BMP file, as the drawing code reads it.
bool ParseWritten(const QByteArray& file, gdi::DibView& view) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData());
    const std::span<const std::uint8_t> dib(data + 14, static_cast<std::size_t>(file.size()) - 14);
    return gdi::ParseDib(dib, U32At(file, 10) - 14, view);
}

// Every pixel of a grid over the picture matches Qt's own decoding of the frame (grey
// reductions may round one step apart).
void ExpectSamePicture(const gdi::DibView& view, const QImage& reference) {
    ASSERT_EQ(view.width, reference.width());
    ASSERT_EQ(view.height, reference.height());
    const int stepX = std::max(1, reference.width() / 97);
    const int stepY = std::max(1, reference.height() / 89);
    int wrong = 0;
    for (int y = 0; y < reference.height(); y += stepY) {
        for (int x = 0; x < reference.width(); x += stepX) {
            const QRgb want = reference.pixel(x, y);
            const gdi::ColorRef got = view.PixelAt(x, y);
            if (std::abs(qRed(want) - gdi::GetRValue(got)) > 1 ||
                std::abs(qGreen(want) - gdi::GetGValue(got)) > 1 ||
                std::abs(qBlue(want) - gdi::GetBValue(got)) > 1) {
                if (++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": want " << std::hex << want
                                  << " got " << got;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

QImage Reference(const fs::path& path, int frame) {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(true);
    if (frame > 0) {
        reader.jumpToImage(frame);
    }
    return reader.read();
}

class ImageConvertTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // A file or folder in the test's folder; blanks and Japanese letters on purpose.
    QString At(const QString& name) const { return m_dir.filePath(name); }
    QStringList Entries() const {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ImageConvertTest, RealFilesBecomeBitmapsTheControlPlaces) {
    if (!fs::exists(RasterDir() / "g4_multipage.tif")) {
        GTEST_SKIP() << "sample raster files not found under " << RasterDir();
    }
    struct Case {
        const char* file;
        int frame;
        int frames; // FrameCount
        int width;
        int height;
        int bits;
    };
    const Case cases[] = {
        {"g4_multipage.tif", 0, 3, 3307, 4677, 1},
        {"g4_multipage.tif", 2, 3, 3307, 4677, 1},
        {"multipage_small.tif", 0, 3, 10, 10, 24},
        {"multipage_small.tif", 2, 3, 20, 20, 24}, // pages of different sizes
        {"g4_bilevel.tif", 0, 1, 500, 500, 1},
        {"g4_orientation6.tif", 0, 1, 590, 88, 1}, // stored 88 x 590, turned upright
        {"lzw_rgb.tif", 0, 1, 128, 128, 24},
        {"gray16.tif", 0, 1, 100, 100, 8},
        {"bigtiff.tif", 0, 1, 128, 128, 24},
        {"bmp_pal1.bmp", 0, 1, 127, 64, 1},
        {"bmp_pal4rle.bmp", 0, 1, 127, 64, 8},
        {"bmp_pal8rle.bmp", 0, 1, 127, 64, 8},
        {"bmp_os2.bmp", 0, 1, 127, 64, 8},
        {"bmp_topdown.bmp", 0, 1, 127, 64, 8},
        {"bmp_rgb24.bmp", 0, 1, 127, 64, 24},
        {"jpeg_dpcm.jpg", 0, 1, 200, 200, 24},
        {"plan_a110a.jpg", 0, 1, 2048, 1462, 24},
    };
    const QString bmp = At(QString::fromUtf8("図面 (1) $x;.BMP"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " frame " << c.frame);
        const fs::path source = RasterDir() / c.file;
        EXPECT_EQ(imaging::FrameCount(Wide(source)), c.frames);
        ASSERT_NE(imaging::ImageConv(Wide(source), c.frame, Wide(bmp)), 0);

        const QByteArray file = ReadAll(bmp);
        gdi::DibView view;
        ASSERT_TRUE(ParseWritten(file, view));
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.height, c.height);
        EXPECT_EQ(view.bitCount, c.bits);
        EXPECT_FALSE(view.topDown);
        EXPECT_EQ(U32At(file, 2), static_cast<std::uint32_t>(file.size()));
        const QImage reference = Reference(source, c.frame);
        EXPECT_EQ(static_cast<int>(U32At(file, 38)), reference.dotsPerMeterX());
        ExpectSamePicture(view, reference);

        const auto element =
            MakeBitmapElement(0, {0, 0}, {480, 0}, {480, 300}, bmp.toUtf8().toStdString());
        EXPECT_TRUE(element->IsValid());
    }
    // Nothing but the one BMP is left beside it.
    EXPECT_EQ(Entries().size(), 1);
}

TEST_F(ImageConvertTest, GreyAndColourPicturesKeepTheirDepthAndResolution) {
    QImage grey(37, 5, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            grey.scanLine(y)[x] = static_cast<uchar>(x * 7 + y * 40);
        }
    }
    grey.setDotsPerMeterX(11811); // 300 dpi
    grey.setDotsPerMeterY(11811);
    QImage colour(9, 4, QImage::Format_ARGB32);
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x) {
            colour.setPixel(x, y, qRgba(x * 25, y * 60, 200 - x * 10, 255));
        }
    }
    colour.setDotsPerMeterX(3937);
    colour.setDotsPerMeterY(3937);
    struct Case {
        QImage image;
        const char* name;
        int bits;
    };
    const Case cases[] = {
        {grey, "grey.png", 8},
        {colour, "colour.png", 24},
        {grey, "grey named as.tif", 8}, // the bytes decide, not the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image.save(At(c.name), "PNG"));
        ASSERT_NE(imaging::ImageConv(Wide(At(c.name)), 0, Wide(At("out.bmp"))), 0);
        const QByteArray file = ReadAll(At("out.bmp"));
        gdi::DibView view;
        ASSERT_TRUE(ParseWritten(file, view));
        EXPECT_EQ(view.bitCount, c.bits);
        EXPECT_EQ(static_cast<int>(U32At(file, 38)), c.image.dotsPerMeterX());
        EXPECT_EQ(static_cast<int>(U32At(file, 42)), c.image.dotsPerMeterY());
        ExpectSamePicture(view, c.image);
    }
}

TEST_F(ImageConvertTest, EveryOrientationIsTurnedUprightInEveryDepth) {
    // A picture with no symmetry, so that any wrong mirror, flip or turn shows.
    QImage colour(7, 4, QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x) {
            colour.setPixel(x, y, qRgb(x * 35, y * 80, (x * y * 20) % 256));
        }
    }
    QImage mono(13, 5, QImage::Format_Mono);
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < mono.width(); ++x) {
            mono.setPixel(x, y, (x * x + 3 * y) % 5 == 0 ? 1 : 0);
        }
    }
    const QImage pictures[] = {
        colour,
        colour.convertToFormat(QImage::Format_Indexed8),
        colour.convertToFormat(QImage::Format_Grayscale8),
        colour.convertToFormat(QImage::Format_Grayscale16),
        mono,
    };
    using T = QImageIOHandler::Transformation;
    const T orientations[] = {
        T::TransformationNone,
        T::TransformationMirror,
        T::TransformationFlip,
        T::TransformationRotate180,
        T::TransformationRotate90,
        T::TransformationMirrorAndRotate90,
        T::TransformationFlipAndRotate90,
        T::TransformationRotate270,
    };
    for (const QImage& picture : pictures) {
        for (const T orientation : orientations) {
            SCOPED_TRACE(testing::Message() << "format " << picture.format() << ", orientation "
                                            << static_cast<int>(orientation));
            QImageWriter writer(At("turned.tif"), "tiff");
            writer.setTransformation(orientation);
            ASSERT_TRUE(writer.write(picture));
            ASSERT_NE(imaging::ImageConv(Wide(At("turned.tif")), 0, Wide(At("turned.bmp"))), 0);
            const QByteArray file = ReadAll(At("turned.bmp"));
            gdi::DibView view;
            ASSERT_TRUE(ParseWritten(file, view));
            const bool turned = (orientation & T::TransformationRotate90) != 0;
            EXPECT_EQ(view.width, turned ? picture.height() : picture.width());
            ExpectSamePicture(view, Reference(At("turned.tif").toStdString(), 0));
        }
    }
}

TEST_F(ImageConvertTest, BrokenInputGivesNothingAndLeavesNoFile) {
    // Progressive: several scans, each of which must be walked past.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const auto saveJpeg = [&] {
        QImageWriter writer(At("whole.jpg"), "jpeg");
        writer.setProgressiveScanWrite(true);
        return writer.write(picture);
    };
    ASSERT_TRUE(saveJpeg());
    const QByteArray jpeg = ReadAll(At("whole.jpg"));
    QFile cut(At("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(jpeg.left(jpeg.size() * 2 / 3));
    cut.close();
    QFile text(At("notes.tif"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture\n");
    text.close();
    // A picture taller than the drawing code reads.
    QImage tall(1, gdi::kMaxDibSide + 1, QImage::Format_Grayscale8);
    tall.fill(0);
    ASSERT_TRUE(tall.save(At("tall.png"), "PNG"));
    ASSERT_NE(imaging::ImageConv(Wide(At("whole.jpg")), 0, Wide(At("whole.bmp"))), 0);
    const QStringList before = Entries();

    struct Case {
        const char* what;
        QString source;
        int frame;
        QString destination;
    };
    const Case cases[] = {
        {"truncated JPEG", At("cut.jpg"), 0, At("out.bmp")},
        {"text named .tif", At("notes.tif"), 0, At("out.bmp")},
        {"missing file", At("absent.tif"), 0, At("out.bmp")},
        {"frame beyond the count", At("whole.jpg"), 1, At("out.bmp")},
        {"negative frame", At("whole.jpg"), -1, At("out.bmp")},
        {"destination in a missing folder", At("whole.jpg"), 0, At("no such folder/out.bmp")},
        {"destination is a folder", At("whole.jpg"), 0, m_dir.path()},
        {"picture too tall to draw", At("tall.png"), 0, At("out.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(imaging::ImageConv(Wide(c.source), c.frame, Wide(c.destination)), 0);
        EXPECT_EQ(Entries(), before);
    }
    EXPECT_EQ(imaging::FrameCount(Wide(At("notes.tif"))), 0);
    EXPECT_EQ(imaging::FrameCount(Wide(At("absent.tif"))), 0);
    EXPECT_EQ(imaging::FrameCount(Wide(At("whole.jpg"))), 1);

    // A failed conversion leaves no earlier picture behind to be placed in its stead, but a
    // source given as its own destination is kept.
    EXPECT_EQ(imaging::ImageConv(Wide(At("cut.jpg")), 0, Wide(At("whole.bmp"))), 0);
    EXPECT_FALSE(QFile::exists(At("whole.bmp")));
    EXPECT_EQ(imaging::ImageConv(Wide(At("whole.jpg")), 1, Wide(At("whole.jpg"))), 0);
    EXPECT_EQ(ReadAll(At("whole.jpg")), jpeg);

    // A good conversion replaces an earlier file.
    ASSERT_NE(imaging::ImageConv(Wide(At("whole.jpg")), 0, Wide(At("whole.bmp"))), 0);
    picture.fill(Qt::black);
    ASSERT_TRUE(saveJpeg());
    ASSERT_NE(imaging::ImageConv(Wide(At("whole.jpg")), 0, Wide(At("whole.bmp"))), 0);
    gdi::DibView view;
    const QByteArray replaced = ReadAll(At("whole.bmp"));
    ASSERT_TRUE(ParseWritten(replaced, view));
    EXPECT_EQ(view.PixelAt(10, 10), gdi::Rgb(0, 0, 0));
}

// The size limit is on the picture as it decodes, at its own depth: an A1 sheet scanned 1-bit
// at 600 dpi is 35 MB, though as 32-bit pixels it would be over a gigabyte.
TEST_F(ImageConvertTest, ALargeBilevelScanConvertsAtItsOwnDepth) {
    QImage sheet(19866, 14043, QImage::Format_Mono);
    sheet.fill(1);
    for (int y = 100; y < 140; ++y) { // a thick line, to see the picture come through
        std::memset(sheet.scanLine(y), 0, static_cast<std::size_t>(sheet.bytesPerLine()));
    }
    QImageWriter writer(At("A1 scan.tif"), "tiff");
    writer.setCompression(1); // CCITT for a bilevel picture: a small file, as scanners make
    ASSERT_TRUE(writer.write(sheet));
    sheet = QImage();

    imaging::PictureSize tooLarge{1, 1};
    ASSERT_NE(imaging::ImageConv(Wide(At("A1 scan.tif")), 0, Wide(At("out.bmp")), &tooLarge), 0);
    EXPECT_EQ(tooLarge.Width, 0);
    QFile file(At("out.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(64);
    EXPECT_EQ(static_cast<std::int32_t>(U32At(header, 18)), 19866);
    EXPECT_EQ(static_cast<std::int32_t>(U32At(header, 22)), 14043);
    EXPECT_EQ(static_cast<std::uint8_t>(header[28]), 1); // bits per pixel
    // The 1-bit rows as written: row 120 from the top is black, row 0 white.
    const std::uint32_t offset = U32At(header, 10);
    const std::uint32_t stride = (19866 + 31) / 32 * 4;
    const auto rowFromTop = [&](int y) {
        file.seek(offset + static_cast<qint64>(stride) * (14043 - 1 - y));
        return file.read(4);
    };
    // Palette entries 0 and 1 are the picture's own: black and white here.
    EXPECT_EQ(rowFromTop(120), QByteArray(4, '\0'));
    EXPECT_EQ(rowFromTop(0), QByteArray(4, '\xFF'));
    // The reader's limit is as it was.
    EXPECT_EQ(QImageReader::allocationLimit(), 1024);
}

// A scan saved with a transparent background is laid on white paper, not on black.
TEST_F(ImageConvertTest, TransparencyIsLaidOverWhite) {
    QImage plan(40, 20, QImage::Format_ARGB32);
    plan.fill(qRgba(0, 0, 0, 0));
    for (int x = 5; x < 35; ++x) {
        plan.setPixel(x, 10, qRgba(0, 0, 0, 255));
    }
    plan.setPixel(2, 2, qRgba(255, 0, 0, 128));
    ASSERT_TRUE(plan.save(At("clear.tif"), "TIFF"));
    ASSERT_NE(imaging::ImageConv(Wide(At("clear.tif")), 0, Wide(At("out.bmp"))), 0);
    const QImage placed(At("out.bmp"));
    ASSERT_EQ(placed.size(), plan.size());
    EXPECT_EQ(placed.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(placed.pixel(20, 15), qRgb(255, 255, 255));
    EXPECT_EQ(placed.pixel(20, 10), qRgb(0, 0, 0));
    const QRgb half = placed.pixel(2, 2);
    EXPECT_EQ(qRed(half), 255);
    EXPECT_NEAR(qGreen(half), 127, 2);
    EXPECT_NEAR(qBlue(half), 127, 2);
}
