// BMP files: checking a file's headers before the element takes its bitmap, and the file header
// put back in front of the held bitmap when it is written again.
#include "formats/BitmapFile.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kBitFields = 3;

// The bitmap of a BMP file: the bytes that follow the file header and the pixel offset within
// them. False for bytes that are not a BMP the element draws.
bool ParseBmp(std::span<const std::uint8_t> file, std::span<const std::uint8_t>& dib,
              std::size_t& offset) {
    ByteReader r(file);
    const std::uint8_t b = r.ReadU8();
    const std::uint8_t m = r.ReadU8();
    const std::uint32_t fileSize = r.ReadU32();
    r.Skip(4); // reserved
    const std::uint32_t bitsAt = r.ReadU32();
    if (!r.Ok() || b != 'B' || m != 'M' || !r.Has(kInfoHeaderSize)) {
        return false;
    }
    const auto compression = static_cast<std::uint32_t>(r.PeekI32(kFileHeaderSize + 16));
    if (compression != kPlain && compression != kBitFields) {
        return false;
    }
    // A file size that says nothing usable (14 or less, or beyond any real file) gives way to
    // the real length; a size beyond the bytes is cut to them, and the pixel rows are checked
    // against what is there.
    const std::size_t available = file.size() - kFileHeaderSize;
    std::size_t count = available;
    if (fileSize > kFileHeaderSize && fileSize - 15u < 0x7FFFFFFFu) {
        count = std::min<std::size_t>(fileSize - kFileHeaderSize, available);
    }
    if (bitsAt <= kFileHeaderSize || bitsAt - kFileHeaderSize >= count) {
        return false;
    }
    const std::size_t pixels = bitsAt - kFileHeaderSize;
    const std::span<const std::uint8_t> bytes = file.subspan(kFileHeaderSize, count);
    gdi::DibView view;
    if (!gdi::ParseDib(bytes, pixels, view)) {
        return false;
    }
    dib = bytes;
    offset = pixels;
    return true;
}

// Turns a whole BMP file held in `file` into its bitmap in place: the file header goes, and
// bytes beyond the size the header gives are dropped. The bytes are moved, not copied, and the
// block stays the same, so a large scan is never held twice.
bool TakeBmp(std::vector<std::uint8_t>& file, std::size_t& offset) {
    std::span<const std::uint8_t> dib;
    if (file.empty() || !ParseBmp(file, dib, offset)) {
        return false;
    }
    const std::size_t count = dib.size();
    file.erase(file.begin(), file.begin() + kFileHeaderSize);
    file.resize(count);
    return true;
}

} // namespace

int LoadBmp(CBitmapElement& element, std::span<const std::uint8_t> file) {
    std::span<const std::uint8_t> dib;
    std::size_t offset = 0;
    if (!ParseBmp(file, dib, offset)) {
        return 0;
    }
    element.SetImage(dib, static_cast<std::int32_t>(offset));
    return 1;
}

int LoadBmpFile(CBitmapElement& element, const std::string& fileName) {
    std::vector<std::uint8_t> file;
    std::size_t offset = 0;
    if (!ReadImageFile(fileName, file) || !TakeBmp(file, offset)) {
        return 0;
    }
    element.SetImage(std::move(file), static_cast<std::int32_t>(offset));
    return 1;
}

std::unique_ptr<CBitmapElement> MakeBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2,
                                                  GeomPoint q, const std::string& fileName) {
    std::vector<std::uint8_t> file;
    std::size_t offset = 0;
    if (!ReadImageFile(fileName, file) || !TakeBmp(file, offset)) {
        // The frame is still taken as given; without a bitmap the element is invalid.
        return std::make_unique<CBitmapElement>(keepFrame, p1, p2, q, 0, 0, nullptr);
    }
    return std::make_unique<CBitmapElement>(keepFrame, p1, p2, q, std::move(file),
                                            static_cast<std::int32_t>(offset));
}

std::unique_ptr<CBitmapElement> MakeBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2,
                                                  GeomPoint q, std::span<const std::uint8_t> file) {
    std::span<const std::uint8_t> dib;
    std::size_t offset = 0;
    if (file.empty() || !ParseBmp(file, dib, offset)) {
        // The frame is still taken as given; without a bitmap the element is invalid.
        return std::make_unique<CBitmapElement>(keepFrame, p1, p2, q, 0, 0, nullptr);
    }
    return std::make_unique<CBitmapElement>(keepFrame, p1, p2, q,
                                            static_cast<std::int32_t>(dib.size()),
                                            static_cast<std::int32_t>(offset), dib.data());
}

std::vector<std::uint8_t> BuildBitmapFile(const CBitmapElement& element) {
    std::int32_t count = 0;
    std::int32_t pixelOffset = 0;
    const std::uint8_t* bytes = nullptr;
    element.GetImage(count, pixelOffset, bytes);
    if (count <= 0 || bytes == nullptr) {
        return {};
    }
    ByteWriter w;
    w.WriteU8('B');
    w.WriteU8('M');
    w.WriteU32(static_cast<std::uint32_t>(static_cast<std::size_t>(count) + kFileHeaderSize));
    w.WriteU16(0);
    w.WriteU16(0);
    w.WriteU32(static_cast<std::uint32_t>(pixelOffset) + kFileHeaderSize);
    w.WriteBytes(bytes, static_cast<std::size_t>(count));
    return w.Ok() ? w.TakeBytes() : std::vector<std::uint8_t>{};
}

int MakeBitmapFile(const CBitmapElement& element, const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = BuildBitmapFile(element);
    if (bytes.empty() || fileName.empty()) {
        return 0;
    }
    return files::ReplaceFileAtomically(fileName, bytes) ? 1 : 0;
}
