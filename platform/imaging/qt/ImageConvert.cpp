// Image files to uncompressed BMP files over Qt's image readers. The decoded picture is the only
// full copy held: its rows are turned into BMP rows one at a time on the way to the file, and
// the file is written beside the destination and renamed into place only when it is whole.
#include "platform/imaging/ImageConvert.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/Dib.h"
#include "platform/imaging/BmpCheck.h"
#include "platform/imaging/JpegCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSaveFile>
#include <QString>

#include <algorithm>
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
// 560 MB, at 400 dpi to about 1 GB. The limit is on the picture as decoded, at its own depth: a
// 1-bit A1 scan at 600 dpi (19866 x 14043) is 35 MB, a grey 20000 x 20000 JPEG 400 MB.
constexpr int kAllocationLimitMb = 1024;
constexpr std::uint64_t kMb = 1024 * 1024;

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

// Qt's readers fill the rows of a JPEG or BMP file cut short (grey, black) and hand back a
// picture; a cut file is found before decoding instead.
bool FileIsComplete(const QString& path, bool (*complete)(std::span<const std::uint8_t>)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
        return false;
    }
    // Mapped rather than read: the file's pages are only looked through once.
    uchar* data = file.map(0, file.size());
    if (data == nullptr) {
        return false;
    }
    const bool whole =
        complete(std::span<const std::uint8_t>(data, static_cast<std::size_t>(file.size())));
    file.unmap(data);
    return whole;
}

// Whether the picture the reader is at can be converted at its size: decoded within the
// readers' memory limit, each side within what the drawing code reads, and its BMP within the
// bitmap element's 2 GB. Judged from the header, so that nothing is decoded in vain.
bool FitsConversion(const QImageReader& reader, const QSize& size) {
    const auto width = static_cast<std::uint64_t>(size.width());
    const auto height = static_cast<std::uint64_t>(size.height());
    if (width > gdi::kMaxDibSide || height > gdi::kMaxDibSide) {
        return false;
    }
    const QImage::Format format = reader.imageFormat();
    const int decodedBits =
        format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const std::uint64_t decodedRow =
        (width * static_cast<std::uint64_t>(decodedBits) + 31) / 32 * 4;
    if (decodedRow * height > static_cast<std::uint64_t>(kAllocationLimitMb) * kMb) {
        return false;
    }
    const std::uint64_t bmpBits = decodedBits <= 8 ? static_cast<std::uint64_t>(decodedBits) : 24;
    const std::uint64_t bmpRow = (width * bmpBits + 31) / 32 * 4;
    return bmpRow * height + 1024 <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
}

// Qt's reader checks its allocation limit before decoding as if every picture had 32 bits a
// pixel, so it refused 1-bit and grey scans that FitsConversion has found to fit at their own
// depth. For the one read the limit is raised to what that estimate needs (the decoder's own
// allocation is still checked against it, at the real depth), and put back afterwards.
class ReadLimitScope {
public:
    explicit ReadLimitScope(const QSize& size) : m_previous(QImageReader::allocationLimit()) {
        if (m_previous == 0 || !size.isValid()) {
            return;
        }
        const std::uint64_t estimate = static_cast<std::uint64_t>(size.width()) *
                                       static_cast<std::uint64_t>(size.height()) * 4;
        const std::uint64_t neededMb = estimate / kMb + 1;
        if (neededMb > static_cast<std::uint64_t>(m_previous) &&
            neededMb <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            QImageReader::setAllocationLimit(static_cast<int>(neededMb));
        }
    }
    ~ReadLimitScope() { QImageReader::setAllocationLimit(m_previous); }
    ReadLimitScope(const ReadLimitScope&) = delete;
    ReadLimitScope& operator=(const ReadLimitScope&) = delete;

private:
    int m_previous;
};

enum class RowKind {
    Mono,      // 1 bit, most significant bit first: as stored
    MonoLsb,   // 1 bit, least significant bit first: bits turned round
    Bytes8,    // 8-bit palette or grey: as stored
    Rgb32,     // 32-bit pixels: blue, green and red taken
    OverWhite, // pixels with transparency: laid over white (through ARGB32 for other formats)
    Grey8,     // other grey formats through Qt's conversion of the one row
    Colour24,  // everything else through Qt's conversion of the one row
};

struct BmpLayout {
    RowKind kind = RowKind::Colour24;
    std::uint16_t bits = 24;
    QList<QRgb> table;
};

// A colour with transparency as it shows over white paper; an opaque one is unchanged.
QRgb OverWhite(QRgb c) {
    const int a = qAlpha(c);
    const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
}

// A colour table as it shows over white (a transparent entry of a palette would come out black).
QList<QRgb> TableOverWhite(QList<QRgb> table) {
    for (QRgb& c : table) {
        c = OverWhite(c);
    }
    return table;
}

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
        layout.table = TableOverWhite(image.colorTable());
        if (layout.table.size() != 2) {
            layout.table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        }
        break;
    case QImage::Format_Indexed8:
        layout.kind = RowKind::Bytes8;
        layout.bits = 8;
        layout.table = TableOverWhite(image.colorTable());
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
        layout.kind = RowKind::Rgb32;
        break;
    default:
        // A picture with transparency (a scan saved with a transparent background) is laid on
        // white paper: dropping the alpha would make its background black.
        layout.kind = image.hasAlphaChannel() ? RowKind::OverWhite : RowKind::Colour24;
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
    case RowKind::OverWhite: {
        QImage converted;
        const QRgb* px = reinterpret_cast<const QRgb*>(in);
        if (image.format() != QImage::Format_ARGB32) {
            QImage row(in, w, 1, image.bytesPerLine(), image.format());
            converted = row.convertToFormat(QImage::Format_ARGB32);
            px = reinterpret_cast<const QRgb*>(converted.constScanLine(0));
        }
        for (int x = 0; x < w; ++x) {
            const QRgb c = OverWhite(px[x]);
            out[3 * x] = static_cast<std::uint8_t>(qBlue(c));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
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

// The orientation a file asks for, applied while the rows are written: mirrored left to right
// and flipped top to bottom first, then turned a quarter clockwise (the order Qt's readers use).
class Orientation {
public:
    Orientation(const QImage& image, QImageIOHandler::Transformations t)
        : m_width(image.width()), m_height(image.height()),
          m_mirror(t.testFlag(QImageIOHandler::TransformationMirror)),
          m_flip(t.testFlag(QImageIOHandler::TransformationFlip)),
          m_turn(t.testFlag(QImageIOHandler::TransformationRotate90)) {}

    bool IsNone() const { return !m_mirror && !m_flip && !m_turn; }
    int Width() const { return m_turn ? m_height : m_width; }
    int Height() const { return m_turn ? m_width : m_height; }
    bool Turned() const { return m_turn; }

    // The stored pixel shown at (x, y) of the upright picture.
    void Source(int x, int y, int& sx, int& sy) const {
        const int mx = m_turn ? y : x;
        const int my = m_turn ? m_height - 1 - x : y;
        sx = m_mirror ? m_width - 1 - mx : mx;
        sy = m_flip ? m_height - 1 - my : my;
    }

private:
    int m_width;
    int m_height;
    bool m_mirror;
    bool m_flip;
    bool m_turn;
};

// Row `y` of the upright picture gathered into `row` (one row of the stored picture's own
// format), so that the one conversion of rows serves turned pictures too.
void GatherRow(const QImage& image, const Orientation& o, int y, QImage& row) {
    uchar* out = row.scanLine(0);
    const int depth = image.depth();
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    for (int x = 0; x < row.width(); ++x) {
        int sx = 0, sy = 0;
        o.Source(x, y, sx, sy);
        const uchar* in = image.constScanLine(sy);
        if (depth == 1) {
            const int bit =
                lsb ? (in[sx >> 3] >> (sx & 7)) & 1 : (in[sx >> 3] >> (7 - (sx & 7))) & 1;
            const auto mask = static_cast<uchar>(lsb ? 1u << (x & 7) : 0x80u >> (x & 7));
            out[x >> 3] = static_cast<uchar>(bit ? out[x >> 3] | mask : out[x >> 3] & ~mask);
        } else {
            const int bytes = depth / 8;
            std::memcpy(out + static_cast<std::size_t>(x) * bytes,
                        in + static_cast<std::size_t>(sx) * bytes, static_cast<std::size_t>(bytes));
        }
    }
}

// Writes `image`, upright as `orientation` says, as an uncompressed, bottom-up BMP file through
// a temporary file beside `destination`; the destination is replaced only when every byte has
// been written.
bool WriteBmp(const QImage& image, QImageIOHandler::Transformations orientation,
              const QString& destination) {
    const BmpLayout layout = LayoutOf(image);
    const Orientation upright(image, orientation);
    const auto width = static_cast<std::uint64_t>(upright.Width());
    const auto height = static_cast<std::uint64_t>(upright.Height());
    const std::uint64_t stride = (width * layout.bits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = stride * height;
    const auto tableBytes = static_cast<std::uint64_t>(layout.table.size()) * 4;
    const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + tableBytes;
    const std::uint64_t fileSize = pixelOffset + pixelBytes;
    // The bitmap element counts its bytes in a signed 32-bit number, and the drawing code reads
    // no side longer than kMaxDibSide: a BMP it would refuse is not written at all.
    if (width == 0 || height == 0 || width > gdi::kMaxDibSide || height > gdi::kMaxDibSide ||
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
    header.WriteI32(upright.Turned() ? image.dotsPerMeterY() : image.dotsPerMeterX());
    header.WriteI32(upright.Turned() ? image.dotsPerMeterX() : image.dotsPerMeterY());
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
    QImage gathered;
    if (!upright.IsNone()) {
        gathered = QImage(upright.Width(), 1, image.format());
        if (gathered.isNull()) {
            file.cancelWriting();
            return false;
        }
        gathered.setColorTable(image.colorTable());
        gathered.fill(0); // the unused bits of a last 1-bit byte too
    }
    for (int y = upright.Height() - 1; y >= 0; --y) {
        if (upright.IsNone()) {
            ConvertRow(image, y, layout, row.data());
        } else {
            GatherRow(image, upright, y, gathered);
            ConvertRow(gathered, 0, layout, row.data());
        }
        if (file.write(reinterpret_cast<const char*>(row.data()), static_cast<qint64>(stride)) !=
            static_cast<qint64>(stride)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

std::int16_t Convert(const std::u16string& source, std::int32_t frame,
                     const std::u16string& destination, PictureSize& tooLarge) {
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
    const QSize size = reader.size();
    if (size.isValid() && !FitsConversion(reader, size)) {
        tooLarge = {size.width(), size.height()};
        return 0;
    }
    if (reader.format() == "jpeg" && !FileIsComplete(reader.fileName(), JpegIsComplete)) {
        return 0;
    }
    if (reader.format() == "bmp" && !FileIsComplete(reader.fileName(), BmpIsComplete)) {
        return 0;
    }
    // The orientation tag of a TIFF or JPEG turns the picture upright; that is done while the
    // rows are written, not by the reader, which would make a second whole picture.
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations orientation = reader.transformation();
    QImage image;
    {
        const ReadLimitScope limit(size);
        image = reader.read();
    }
    if (image.isNull()) {
        return 0;
    }
    return WriteBmp(image, orientation, ToQString(destination)) ? 1 : 0;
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
                       const std::u16string& destination, PictureSize* tooLarge) {
    PictureSize refused;
    const std::int16_t result = Convert(source, frame, destination, refused);
    if (tooLarge != nullptr) {
        *tooLarge = refused;
    }
    if (result == 0 && !destination.empty()) {
        // A file left from an earlier conversion must not be taken for this one's picture
        // (callers may place the destination without looking at the result); the source
        // itself, given as the destination by mistake, is kept.
        const QFileInfo target(ToQString(destination));
        const QFileInfo from(ToQString(source));
        if (target.isFile() &&
            !(from.exists() && from.canonicalFilePath() == target.canonicalFilePath())) {
            QFile::remove(target.filePath());
        }
    }
    return result;
}

} // namespace imaging
