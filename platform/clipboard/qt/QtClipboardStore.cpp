// The clipboard slots over QClipboard: one QMimeData per placement (which replaces whatever the
// clipboard held), and a checked read of the block.
#include "platform/clipboard/qt/QtClipboardStore.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The system clipboard; null when no application exists to own it.
QClipboard* SystemClipboard() {
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

// The QByteArray constructor copies the bytes, so the result stays valid after the memory behind
// the span is gone.
QByteArray ToByteArray(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The bytes of `format`, when the clipboard offers it and it is not empty or oversized.
bool TakeData(const QMimeData& data, const char* format, std::vector<std::uint8_t>& out) {
    const QString type = QString::fromLatin1(format);
    if (!data.hasFormat(type)) {
        return false;
    }
    const QByteArray bytes = data.data(type);
    // `out` is written only after both checks pass, so a refusal leaves it as the caller had it.
    // Exactly MaxDataBytes is still accepted.
    if (bytes.isEmpty() ||
        static_cast<std::size_t>(bytes.size()) > QtClipboardStore::MaxDataBytes) {
        return false;
    }
    out.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
               reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    return true;
}

// The picture drawn into an image no larger than MaxImageSide on either side; a null image when
// the metafile does not play.
QImage RenderPicture(const MetafilePicture& picture) {
    if (picture.m_Width <= 0 || picture.m_Height <= 0) {
        return {};
    }
    // The 1.0 cap means small pictures are never enlarged. A picture of 8192 by 2048 gets scale
    // 0.5 and becomes 4096 by 1024.
    const double scale = std::min(1.0, static_cast<double>(QtClipboardStore::MaxImageSide) /
                                           std::max(picture.m_Width, picture.m_Height));
    // A very thin picture could round to zero on its short side: 100000 by 3 scales to 4096 by
    // 0.12, so the height is raised to 1.
    const auto width = std::max<std::int32_t>(1, std::lround(picture.m_Width * scale));
    const auto height = std::max<std::int32_t>(1, std::lround(picture.m_Height * scale));
    gdi::QtImageDeviceContext dc(width, height);
    if (!gdi::PlayEmf(dc, picture.m_Emf, gdi::Rect{0, 0, width, height})) {
        return {};
    }
    // The deep copy gives the caller pixels that do not depend on `dc`, which is destroyed on
    // return.
    return dc.Image().copy();
}

} // namespace

bool QtClipboardStore::PlaceBlock(std::span<const std::uint8_t> block) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(BlockMimeType), ToByteArray(block));
    // The clipboard takes ownership of the QMimeData, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

bool QtClipboardStore::ReadBlock(std::vector<std::uint8_t>& block) const {
    // Clearing first keeps `block` empty on every false return, since TakeData does not touch it
    // when it refuses.
    block.clear();
    const QClipboard* clipboard = SystemClipboard();
    // The QMimeData still belongs to the clipboard here and must not be deleted.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && TakeData(*data, BlockMimeType, block);
}

bool QtClipboardStore::Empty() {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->clear();
    return true;
}

bool QtClipboardStore::PlacePicture(const MetafilePicture& picture) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(EmfMimeType), ToByteArray(picture.m_Emf));
    ByteWriter size;
    size.WriteI32(picture.m_MapMode);
    size.WriteI32(picture.m_Width);
    size.WriteI32(picture.m_Height);
    data->setData(QString::fromLatin1(PictureSizeMimeType), ToByteArray(size.Bytes()));
    const QImage image = RenderPicture(picture);
    // The image is optional: when the metafile does not play, its bytes and size are still placed
    // and the call succeeds.
    if (!image.isNull()) {
        data->setImageData(image);
    }
    // All formats go in one object, because a second placement would replace the first.
    clipboard->setMimeData(data.release());
    return true;
}

bool QtClipboardStore::PlaceBitmap(const ClipboardBitmap& bitmap) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        return false;
    }
    // Negative sides become 0 before the cast, which would otherwise turn them into huge counts.
    const auto pixels = static_cast<std::size_t>(std::max(bitmap.m_Width, 0)) *
                        static_cast<std::size_t>(std::max(bitmap.m_Height, 0));
    // A bitmap with no area or too few pixels leaves the clipboard empty and still answers true;
    // false means only that there is no clipboard. Surplus pixels are ignored.
    if (pixels == 0 || bitmap.m_Pixels.size() < pixels) {
        clipboard->clear();
        return true;
    }
    QImage image(bitmap.m_Width, bitmap.m_Height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < bitmap.m_Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint32_t* from =
            bitmap.m_Pixels.data() + static_cast<std::size_t>(y) * bitmap.m_Width;
        for (std::int32_t x = 0; x < bitmap.m_Width; ++x) {
            // Format_RGB32 expects the top byte to be 0xFF, so 0x00112233 is stored as 0xFF112233.
            row[x] = 0xFF000000u | (from[x] & 0x00FFFFFFu);
        }
    }
    clipboard->setImage(image);
    return true;
}
