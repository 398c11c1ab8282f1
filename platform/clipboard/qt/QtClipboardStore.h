// The drawing database's clipboard on the system clipboard, through QClipboard.
//
// The element block travels under a private data type of ours, so only our control reads it
// back. A picture travels as the bytes of an enhanced metafile under the registered type for
// those, with its mapping mode and size in device pixels under a second private type, and also
// as an image drawn from the metafile, so that programs that do not read metafiles can still
// paste what was copied. A bitmap travels as an image.
//
// The clipboard may hold anything another program put there: reading the block checks the data
// type and the size before the bytes are taken.
#pragma once

#include "platform/clipboard/ClipboardStore.h"

#include <cstddef>
#include <cstdint>

class QtClipboardStore : public ClipboardStore {
public:
    // The private data type of the element block.
    static constexpr const char* BlockMimeType = "application/x-velmora-elements";
    // The picture's mapping mode, width and height as three little-endian 32-bit integers.
    static constexpr const char* PictureSizeMimeType = "application/x-velmora-picture-size";
    // The registered type of enhanced metafiles.
    static constexpr const char* EmfMimeType = "image/emf";
    // Data above this size are not taken from the clipboard.
    static constexpr std::size_t MaxDataBytes = std::size_t{1} << 30;
    // The longer side of the image placed beside a picture; larger pictures are scaled down.
    static constexpr std::int32_t MaxImageSide = 4096;

    // Each is false, with nothing changed, when there is no application to own the clipboard.
    bool PlaceBlock(std::span<const std::uint8_t> block) override;
    bool ReadBlock(std::vector<std::uint8_t>& block) const override;
    bool Empty() override;
    bool PlacePicture(const MetafilePicture& picture) override;
    bool PlaceBitmap(const ClipboardBitmap& bitmap) override;
};
