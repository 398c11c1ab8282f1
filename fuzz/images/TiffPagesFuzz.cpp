// A TIFF of several pages goes to the page chooser, which counts the pages and converts only
// those it shows (the first four) and the one chosen, anywhere in the file: whatever the
// bytes, the count must come quickly, and each of those conversions either fails and leaves
// no file or writes a BMP the drawing code reads in full. The first two bytes pick the
// chosen page (little-endian, modulo the count); the rest is the file.
#include "platform/gdi/Dib.h"
#include "platform/imaging/ConversionFolder.h"
#include "platform/imaging/ImageConvert.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

imaging::ConversionFolder* g_folder = nullptr;

void CheckPage(const std::u16string& source, std::int32_t frame) {
    const std::u16string bitmap = g_folder->Path() + u"page.bmp";
    const std::int16_t result = imaging::ImageConv(source, frame, bitmap);
    QFile out(QString::fromStdU16String(bitmap));
    if (result == 0) {
        if (out.exists()) {
            std::abort(); // a failed conversion leaves no file
        }
        return;
    }
    if (!out.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    const QByteArray bytes = out.readAll();
    out.close();
    out.remove();
    gdi::DibView view;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (bytes.size() < 54 ||
        !gdi::ParseDib({b + 14, static_cast<std::size_t>(bytes.size()) - 14},
                       (b[10] | b[11] << 8 | b[12] << 16 | std::size_t{b[13]} << 24) - 14, view)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Image reader plug-ins are found through the application object.
    new QCoreApplication(*argc, *argv);
    g_folder = new imaging::ConversionFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || !g_folder->IsValid()) {
        return 0;
    }
    const std::u16string source = g_folder->Path() + u"scan.tif";
    {
        QFile file(QString::fromStdU16String(source));
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data + 2), static_cast<qint64>(size - 2));
    }
    const std::int32_t frames = imaging::FrameCount(source);
    if (frames < 0) {
        std::abort();
    }
    for (std::int32_t k = 0; k < std::min<std::int32_t>(frames, 4); ++k) {
        CheckPage(source, k);
    }
    if (frames > 4) {
        CheckPage(source, (data[0] | data[1] << 8) % frames);
    }
    // A page past the last never converts.
    const std::u16string past = g_folder->Path() + u"past.bmp";
    if (imaging::ImageConv(source, std::max(frames, 1), past) != 0) {
        std::abort();
    }
    return 0;
}
