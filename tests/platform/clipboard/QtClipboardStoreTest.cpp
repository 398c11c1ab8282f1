// The clipboard over Qt: a block comes back as it was placed, a picture replaces it (and the
// block the picture), other programs get the picture as a metafile with its size and as an
// image, a bitmap goes as an image, and whatever else is on the clipboard reads as no block.
#include "platform/clipboard/qt/QtClipboardStore.h"

#include "platform/gdi/EmfRecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A picture of a black diagonal line on a white ground of width x height pixels.
MetafilePicture LinePicture(std::int32_t width, std::int32_t height) {
    // Only the line is recorded; the white that the image test expects in the top right corner is
    // not drawn here.
    gdi::EmfRecorder recorder(width, height);
    recorder.SelectPen(gdi::Pen{gdi::PenStyle::Solid, 1, 0});
    recorder.MoveTo(0, 0);
    recorder.LineTo(width, height);
    return MetafilePicture{1, width, height, recorder.Finish()};
}

// Fills the clipboard directly, past the store, as another program would. The clipboard takes
// ownership of the data, hence the release.
void PutForeign(const std::function<void(QMimeData&)>& fill) {
    auto data = std::make_unique<QMimeData>();
    fill(*data);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// The length is passed explicitly, so zero bytes inside the data do not end the copy.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST(QtClipboardStore, ABlockComesBackAndAPictureReplacesIt) {
    QtClipboardStore store;
    // Zero bytes in the middle and at the end would be lost if the block were handled as
    // terminated text.
    const std::vector<std::uint8_t> block = {'V', 0, 0xFF, 0x80, 1, 0, 0};
    ASSERT_TRUE(store.PlaceBlock(block));
    std::vector<std::uint8_t> readBlock;
    ASSERT_TRUE(store.ReadBlock(readBlock));
    EXPECT_EQ(readBlock, block);

    const MetafilePicture picture = LinePicture(100, 50);
    ASSERT_TRUE(store.PlacePicture(picture));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The expected size data is three little-endian 32-bit numbers: 0x64 is 100 and 0x32 is 50.
    // Its length of 12 is given because the literal contains zeros.
    EXPECT_EQ(data->data(QtClipboardStore::EmfMimeType), Bytes(picture.m_Emf));
    EXPECT_EQ(data->data(QtClipboardStore::PictureSizeMimeType),
              QByteArray("\1\0\0\0\x64\0\0\0\x32\0\0\0", 12)); // mapping mode 1, 100 x 50
    // readBlock still holds the earlier block, so this also shows that a failed read clears the
    // output.
    EXPECT_FALSE(store.ReadBlock(readBlock));
    EXPECT_TRUE(readBlock.empty());

    ASSERT_TRUE(store.PlaceBlock(block));
    // Fetched again because the clipboard owns the data, and the earlier pointer need not outlive
    // the new placement.
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasFormat(QtClipboardStore::EmfMimeType));
    ASSERT_TRUE(store.Empty());
    EXPECT_FALSE(store.ReadBlock(readBlock));
}

TEST(QtClipboardStore, APictureIsAlsoOfferedAsAnImage) {
    // In the second row the width of 10000 shrinks to MaxImageSide and the height by the same
    // factor, 100 * MaxImageSide / 10000, which must come to 41. A different limit needs a
    // different height here.
    const struct {
        std::int32_t width, height;
        int imageWidth, imageHeight;
    } cases[] = {
        {100, 50, 100, 50},
        {10000, 100, QtClipboardStore::MaxImageSide, 41}, // scaled to fit, proportions kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QtClipboardStore store;
        ASSERT_TRUE(store.PlacePicture(LinePicture(c.width, c.height)));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->hasImage());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        ASSERT_EQ(image.size(), QSize(c.imageWidth, c.imageHeight));
        // The mask drops the alpha byte and leaves the colour as 0xRRGGBB.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u) << "the line starts here";
        // The top right corner lies off the diagonal, so it shows the ground rather than the line.
        EXPECT_EQ(image.pixel(c.imageWidth - 1, 0) & 0xFFFFFF, 0xFFFFFFu) << "the ground";
    }
}

TEST(QtClipboardStore, ABitmapIsOfferedAsAnImageAndReplacesTheBlock) {
    QtClipboardStore store;
    const std::vector<std::uint8_t> block = {'V', 0, 1};
    ASSERT_TRUE(store.PlaceBlock(block));
    // Pixels run row by row from the top: with a width of 3, the fourth value, 0x123456, is the
    // first of the second row and is read back at (0, 1).
    ClipboardBitmap bitmap{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000}};
    ASSERT_TRUE(store.PlaceBitmap(bitmap));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0x123456u);
    std::vector<std::uint8_t> readBlock;
    EXPECT_FALSE(store.ReadBlock(readBlock));

    // Pixels that do not cover the size leave an empty clipboard, never a short read.
    bitmap.m_Pixels.pop_back();
    // Five pixels remain where 3 x 2 needs six. The call still reports success, and the image of
    // the earlier placement must be gone.
    ASSERT_TRUE(store.PlaceBitmap(bitmap));
    data = QGuiApplication::clipboard()->mimeData();
    // Either no data at all or data without an image counts as empty.
    EXPECT_TRUE(data == nullptr || !data->hasImage());
}

TEST(QtClipboardStore, ForeignContentIsNoBlock) {
    // The block type alone is not enough, since one without bytes reads as no block, and neither
    // is the store's own metafile type.
    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
    } cases[] = {
        {"text", [](QMimeData& d) { d.setText("Velmora"); }},
        {"image only", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_RGB32)); }},
        {"empty block", [](QMimeData& d) { d.setData(QtClipboardStore::BlockMimeType, {}); }},
        {"block under another type",
         [](QMimeData& d) { d.setData("application/x-other-elements", "Velmora"); }},
        {"metafile",
         [](QMimeData& d) {
             d.setData(QtClipboardStore::EmfMimeType, Bytes(LinePicture(100, 50).m_Emf));
         }},
    };
    // One store serves every row; each PutForeign replaces what the row before it left.
    QtClipboardStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutForeign(c.fill);
        // Filled beforehand so that the emptiness check proves ReadBlock cleared it.
        std::vector<std::uint8_t> block = {1, 2};
        EXPECT_FALSE(store.ReadBlock(block));
        EXPECT_TRUE(block.empty());
    }
}

} // namespace
