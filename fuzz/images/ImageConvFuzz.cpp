// Image files come from outside: whatever Qt's readers make of any bytes, a conversion either
// fails or writes a BMP the drawing code reads in full, of the size the picture has upright.
// The first byte of an input picks the page (its value modulo 4), the rest is the file.
#include "platform/gdi/Dib.h"
#include "platform/imaging/ConversionFolder.h"
#include "platform/imaging/ImageConvert.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

imaging::ConversionFolder* g_folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Image reader plug-ins are found through the application object.
    new QCoreApplication(*argc, *argv);
    g_folder = new imaging::ConversionFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || !g_folder->IsValid()) {
        return 0;
    }
    const std::u16string source = g_folder->Path() + u"input";
    const std::u16string bitmap = g_folder->Path() + u"output.bmp";
    {
        QFile file(QString::fromStdU16String(source));
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }
    const std::int32_t frames = imaging::FrameCount(source);
    const std::int16_t result = imaging::ImageConv(source, data[0] % 4, bitmap);
    QFile out(QString::fromStdU16String(bitmap));
    if (result == 0) {
        if (out.exists()) {
            std::abort(); // a failed conversion leaves no file
        }
        return 0;
    }
    if (frames <= data[0] % 4 || !out.open(QIODevice::ReadOnly)) {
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
    return 0;
}
