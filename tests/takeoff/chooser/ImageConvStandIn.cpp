// A stand-in for the image conversion while its implementation is not in the tree: reads the
// first frame through Qt's readers and writes it as a BMP, with the same results (0 and no
// file left at the destination on failure).
#include "platform/imaging/ImageConvert.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace imaging {

std::int16_t ImageConv(const std::u16string& source, std::int32_t frame,
                       const std::u16string& destination) {
    const QString target = QString::fromStdU16String(destination);
    QImageReader reader(QString::fromStdU16String(source));
    if (frame != 0 && !reader.jumpToImage(frame)) {
        return 0;
    }
    const QImage image = reader.read();
    if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(target, "BMP")) {
        QFile::remove(target);
        return 0;
    }
    return 1;
}

} // namespace imaging
