// Image files to uncompressed BMP files over Qt's image readers. The decoded picture is the only
// full copy held: its rows are turned into BMP rows one at a time on the way to the file, and
// the file is written beside the destination and renamed into place only when it is whole.
#include "platform/imaging/ImageConvert.h"

#include "platform/bytes/ByteWriter.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QString>

#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace imaging {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Qt refuses pictures above 128 MB by default; an A0 colour scan at 300 dpi decodes to about
// 560 MB, at 400 dpi to about 1 GB.
constexpr int kAllocationLimitMb = 1024;

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

void AllowScanSizes() {
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kAllocationLimitMb) {
        QImageReader::setAllocationLimit(kAllocationLimitMb);
    }
}

// Opens `reader` on the file, the format decided by the bytes rather than the name (a JPEG
// named .tif is still read, a text file named .tif is not); false when no reader takes it.
bool OpenReader(QImageReader& reader, const std::u16string& source) {
    if (source.empty()) {
        return false;
    }
    AllowScanSizes();
    reader.setFileName(ToQString(source));
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

std::int32_t PageCount(QImageReader& reader) {
    // Formats without pages report 0 or -1.
    return std::max(1, reader.imageCount());
}

// libjpeg fills the rows of a file cut short with grey and calls that a warning, so Qt hands
// back a picture; a cut file is found here instead: the markers are walked up to the scan data,
// and the data must be followed by the end-of-image marker.
bool JpegIsComplete(std::span<const std::uint8_t> b) {
    std::size_t i = 2;
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        return false;
    }
    for (;;) {
        if (i >= b.size() || b[i] != 0xFF) {
            return false;
        }
        while (i < b.size() && b[i] == 0xFF) { // fill bytes
            ++i;
        }
        if (i >= b.size()) {
            return false;
        }
        const std::uint8_t marker = b[i++];
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // markers without a length
        }
        if (i + 2 > b.size()) {
            return false;
        }
        const std::size_t length = (std::size_t{b[i]} << 8) | b[i + 1];
        if (length < 2 || i + length > b.size()) {
            return false;
        }
        i += length;
        if (marker != 0xDA) {
            continue;
        }
        // Entropy-coded data: a 0xFF in it is followed by 0x00 (a stuffed byte) or a restart
        // marker; anything else is the next marker.
        for (;;) {
            if (i + 1 >= b.size()) {
                return false;
            }
            if (b[i] == 0xFF && b[i + 1] != 0x00 && !(b[i + 1] >= 0xD0 && b[i + 1] <= 0xD7)) {
                break;
            }
            ++i;
        }
    }
}

bool JpegFileIsComplete(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
        return false;
    }
    // Mapped rather than read: the file's pages are only looked through once.
    uchar* data = file.map(0, file.size());
    if (data == nullptr) {
        return false;
    }
    const bool complete =
        JpegIsComplete(std::span<const std::uint8_t>(data, static_cast<std::size_t>(file.size())));
    file.unmap(data);
    return complete;
}

enum class RowKind {
    Mono,     // 1 bit, most significant bit first: as stored
    MonoLsb,  // 1 bit, least significant bit first: bits turned round
    Bytes8,   // 8-bit palette or grey: as stored
    Rgb32,    // 32-bit pixels: blue, green and red taken
    Grey8,    // other grey formats through Qt's conversion of the one row
    Colour24, // everything else through Qt's conversion of the one row
};

struct BmpLayout {
    RowKind kind = RowKind::Colour24;
    std::uint16_t bits = 24;
    QList<QRgb> table;
};

QList<QRgb> GreyRamp() {
    QList<QRgb> table;
    table.reserve(256);
    for (int i = 0; i < 256; ++i) {
        table.push_back(qRgb(i, i, i));
    }
    return table;
}

BmpLayout LayoutOf(const QImage& image) {
    BmpLayout layout;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        layout.kind = image.format() == QImage::Format_Mono ? RowKind::Mono : RowKind::MonoLsb;
        layout.bits = 1;
        layout.table = image.colorTable();
        if (layout.table.size() != 2) {
            layout.table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        }
        break;
    case QImage::Format_Indexed8:
        layout.kind = RowKind::Bytes8;
        layout.bits = 8;
        layout.table = image.colorTable();
        if (layout.table.isEmpty()) {
            layout.table = GreyRamp();
        }
        break;
    case QImage::Format_Grayscale8:
        layout.kind = RowKind::Bytes8;
        layout.bits = 8;
        layout.table = GreyRamp();
        break;
    case QImage::Format_Grayscale16:
        layout.kind = RowKind::Grey8;
        layout.bits = 8;
        layout.table = GreyRamp();
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        layout.kind = RowKind::Rgb32;
        break;
    default:
        layout.kind = RowKind::Colour24;
        break;
    }
    return layout;
}

std::array<std::uint8_t, 256> BitReversal() {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit) {
            r |= ((v >> bit) & 1) << (7 - bit);
        }
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(r);
    }
    return table;
}

// One row of the picture as a BMP row in `out` (already zeroed beyond the pixels).
void ConvertRow(const QImage& image, int y, const BmpLayout& layout, std::uint8_t* out) {
    const int w = image.width();
    const uchar* in = image.constScanLine(y);
    switch (layout.kind) {
    case RowKind::Mono:
        std::memcpy(out, in, static_cast<std::size_t>((w + 7) / 8));
        return;
    case RowKind::MonoLsb: {
        static const std::array<std::uint8_t, 256> reversed = BitReversal();
        for (int i = 0; i < (w + 7) / 8; ++i) {
            out[i] = reversed[in[i]];
        }
        return;
    }
    case RowKind::Bytes8:
        std::memcpy(out, in, static_cast<std::size_t>(w));
        return;
    case RowKind::Rgb32: {
        const auto* px = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(px[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(px[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(px[x]));
        }
        return;
    }
    case RowKind::Grey8:
    case RowKind::Colour24: {
        // A picture of the one row over the picture's own bytes (no copy), converted by Qt.
        QImage row(in, w, 1, image.bytesPerLine(), image.format());
        if (!image.colorTable().isEmpty()) {
            row.setColorTable(image.colorTable());
        }
        const bool grey = layout.kind == RowKind::Grey8;
        const QImage converted =
            row.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
        std::memcpy(out, converted.constScanLine(0), static_cast<std::size_t>(w) * (grey ? 1 : 3));
        return;
    }
    }
}

// Writes `image` as an uncompressed, bottom-up BMP file through a temporary file beside
// `destination`; the destination is replaced only when every byte has been written.
bool WriteBmp(const QImage& image, const QString& destination) {
    const BmpLayout layout = LayoutOf(image);
    const auto width = static_cast<std::uint64_t>(image.width());
    const auto height = static_cast<std::uint64_t>(image.height());
    const std::uint64_t stride = (width * layout.bits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = stride * height;
    const auto tableBytes = static_cast<std::uint64_t>(layout.table.size()) * 4;
    const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + tableBytes;
    const std::uint64_t fileSize = pixelOffset + pixelBytes;
    // The bitmap element counts its bytes in a signed 32-bit number.
    if (width == 0 || height == 0 ||
        fileSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }

    ByteWriter header;
    header.WriteU8('B');
    header.WriteU8('M');
    header.WriteU32(static_cast<std::uint32_t>(fileSize));
    header.WriteU32(0); // reserved
    header.WriteU32(static_cast<std::uint32_t>(pixelOffset));
    header.WriteU32(kInfoHeaderSize);
    header.WriteI32(static_cast<std::int32_t>(width));
    header.WriteI32(static_cast<std::int32_t>(height)); // positive: bottom row first
    header.WriteU16(1);                                 // planes
    header.WriteU16(layout.bits);
    header.WriteU32(0); // uncompressed
    header.WriteU32(static_cast<std::uint32_t>(pixelBytes));
    header.WriteI32(image.dotsPerMeterX());
    header.WriteI32(image.dotsPerMeterY());
    header.WriteU32(static_cast<std::uint32_t>(layout.table.size()));
    header.WriteU32(0); // every colour matters
    for (const QRgb c : layout.table) {
        header.WriteU8(static_cast<std::uint8_t>(qBlue(c)));
        header.WriteU8(static_cast<std::uint8_t>(qGreen(c)));
        header.WriteU8(static_cast<std::uint8_t>(qRed(c)));
        header.WriteU8(0);
    }
    if (!header.Ok()) {
        return false;
    }

    QSaveFile file(destination);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto headerSize = static_cast<qint64>(header.Size());
    if (file.write(reinterpret_cast<const char*>(header.Bytes().data()), headerSize) !=
        headerSize) {
        file.cancelWriting();
        return false;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        ConvertRow(image, y, layout, row.data());
        if (file.write(reinterpret_cast<const char*>(row.data()), static_cast<qint64>(stride)) !=
            static_cast<qint64>(stride)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

} // namespace

std::int32_t FrameCount(const std::u16string& source) {
    QImageReader reader;
    if (!OpenReader(reader, source)) {
        return 0;
    }
    return PageCount(reader);
}

std::int16_t ImageConv(const std::u16string& source, std::int32_t frame,
                       const std::u16string& destination) {
    if (frame < 0 || destination.empty()) {
        return 0;
    }
    QImageReader reader;
    if (!OpenReader(reader, source) || frame >= PageCount(reader)) {
        return 0;
    }
    if (frame > 0 && !reader.jumpToImage(frame)) {
        return 0;
    }
    if (reader.format() == "jpeg" && !JpegFileIsComplete(reader.fileName())) {
        return 0;
    }
    // The orientation tag of a TIFF or JPEG turns the picture upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return 0;
    }
    return WriteBmp(image, ToQString(destination)) ? 1 : 0;
}

} // namespace imaging
