// A BMP file written from a bitmap element is read by Qt's own BMP reader with the same pixels,
// for every depth the element takes.
#include "formats/BitmapFile.h"

#include "../../model/ImageTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using imagetest::BmpShape;

TEST(BitmapFileQt, QtReadsTheWrittenFileWithTheSamePixels) {
    const BmpShape shapes[] = {
        {1, 13, 3, 0}, {4, 7, 5, 0},  {8, 6, 4, 0},  {24, 5, 3, 0},
        {32, 4, 4, 0}, {16, 6, 2, 3}, {8, 6, -4, 0},
    };
    for (const BmpShape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.bits << " bits, height " << shape.height);
        CBitmapElement e;
        ASSERT_EQ(LoadBmp(e, imagetest::MakeBmp(shape)), 1);
        const std::vector<std::uint8_t> file = BuildBitmapFile(e);
        QImage image;
        ASSERT_TRUE(image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
        ASSERT_EQ(image.width(), shape.width);
        ASSERT_EQ(image.height(), std::abs(shape.height));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const gdi::ColorRef expected = imagetest::Expected(shape, x, y);
                // Qt widens 5- and 6-bit fields by shifting alone, so full ones read as 248
                // or 252; every other depth must match exactly.
                const int slack = shape.bits == 16 ? 7 : 0;
                ASSERT_NEAR(qRed(p), gdi::GetRValue(expected), slack) << x << "," << y;
                ASSERT_NEAR(qGreen(p), gdi::GetGValue(expected), slack) << x << "," << y;
                ASSERT_NEAR(qBlue(p), gdi::GetBValue(expected), slack) << x << "," << y;
            }
        }
    }
}
