// The clipboard over Qt: a block and a picture come back as they were placed, one replaces the
// other, other programs get an image of the picture, and whatever else is on the clipboard
// (foreign types, our types with bad sizes, broken metafiles) reads as not available.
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
    gdi::EmfRecorder recorder(width, height);
    recorder.SelectPen(gdi::Pen{gdi::PenStyle::Solid, 1, 0});
    recorder.MoveTo(0, 0);
    recorder.LineTo(width, height);
    return MetafilePicture{1, width, height, recorder.Finish()};
}

void PutForeign(const std::function<void(QMimeData&)>& fill) {
    auto data = std::make_unique<QMimeData>();
    fill(*data);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST(QtClipboardStore, BlockAndPictureComeBackAndReplaceEachOther) {
    QtClipboardStore store;
    const std::vector<std::uint8_t> block = {'V', 0, 0xFF, 0x80, 1, 0, 0};
    ASSERT_TRUE(store.PlaceBlock(block));
    std::vector<std::uint8_t> readBlock;
    ASSERT_TRUE(store.ReadBlock(readBlock));
    EXPECT_EQ(readBlock, block);
    MetafilePicture readPicture{7, 7, 7, {7}};
    EXPECT_FALSE(store.ReadPicture(readPicture));
    EXPECT_EQ(readPicture, MetafilePicture{});

    const MetafilePicture picture = LinePicture(100, 50);
    ASSERT_TRUE(store.PlacePicture(picture));
    ASSERT_TRUE(store.ReadPicture(readPicture));
    EXPECT_EQ(readPicture, picture);
    EXPECT_FALSE(store.ReadBlock(readBlock));
    EXPECT_TRUE(readBlock.empty());

    ASSERT_TRUE(store.PlaceBlock(block));
    EXPECT_FALSE(store.ReadPicture(readPicture));
    ASSERT_TRUE(store.Empty());
    EXPECT_FALSE(store.ReadBlock(readBlock));
    EXPECT_FALSE(store.ReadPicture(readPicture));
}

TEST(QtClipboardStore, APictureIsAlsoOfferedAsAnImage) {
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
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u) << "the line starts here";
        EXPECT_EQ(image.pixel(c.imageWidth - 1, 0) & 0xFFFFFF, 0xFFFFFFu) << "the ground";
    }
}

TEST(QtClipboardStore, ForeignOrBrokenContentIsNotAvailable) {
    const QByteArray emf = Bytes(LinePicture(100, 50).m_Emf);
    QByteArray brokenEmf = emf;
    brokenEmf[0] = 9; // not a header record
    QByteArray shortEmf = emf.left(emf.size() - 4);
    const QByteArray goodSize("\1\0\0\0\x64\0\0\0\x32\0\0\0", 12);

    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
    } cases[] = {
        {"text", [](QMimeData& d) { d.setText("Velmora"); }},
        {"image only", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_RGB32)); }},
        {"empty block", [](QMimeData& d) { d.setData(QtClipboardStore::BlockMimeType, {}); }},
        {"block under another type",
         [](QMimeData& d) { d.setData("application/x-other-elements", "Velmora"); }},
        {"broken metafile",
         [&](QMimeData& d) { d.setData(QtClipboardStore::EmfMimeType, brokenEmf); }},
        {"cut metafile", [&](QMimeData& d) { d.setData(QtClipboardStore::EmfMimeType, shortEmf); }},
        {"size record too short",
         [&](QMimeData& d) {
             d.setData(QtClipboardStore::EmfMimeType, emf);
             d.setData(QtClipboardStore::PictureSizeMimeType, goodSize.left(8));
         }},
        {"size record too long",
         [&](QMimeData& d) {
             d.setData(QtClipboardStore::EmfMimeType, emf);
             d.setData(QtClipboardStore::PictureSizeMimeType, goodSize + '\0');
         }},
        {"size record with no width",
         [&](QMimeData& d) {
             d.setData(QtClipboardStore::EmfMimeType, emf);
             d.setData(QtClipboardStore::PictureSizeMimeType,
                       QByteArray("\1\0\0\0\0\0\0\0\x32\0\0\0", 12));
         }},
    };
    QtClipboardStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutForeign(c.fill);
        std::vector<std::uint8_t> block = {1, 2};
        EXPECT_FALSE(store.ReadBlock(block));
        EXPECT_TRUE(block.empty());
        MetafilePicture picture{1, 2, 3, {4}};
        EXPECT_FALSE(store.ReadPicture(picture));
        EXPECT_EQ(picture, MetafilePicture{});
    }
}

TEST(QtClipboardStore, AForeignMetafileTakesItsSizeFromItsHeader) {
    const MetafilePicture picture = LinePicture(120, 80);
    for (const char* type : {QtClipboardStore::EmfMimeType, QtClipboardStore::LegacyEmfMimeType}) {
        SCOPED_TRACE(type);
        PutForeign([&](QMimeData& d) { d.setData(type, Bytes(picture.m_Emf)); });
        MetafilePicture read;
        ASSERT_TRUE(QtClipboardStore().ReadPicture(read));
        EXPECT_EQ(read, picture);
    }
}

} // namespace
