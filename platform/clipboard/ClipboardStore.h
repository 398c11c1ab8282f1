// The clipboard as the drawing database sees it: one slot for the control's element block, one
// for a metafile picture of elements and one for a bitmap of a drawing area. The clipboard holds
// one of them at a time: placing any of them empties the clipboard first. QtClipboardStore (in the
// qt folder beside this one) puts them on the system clipboard, the block under a private data
// type; MemoryClipboardStore keeps both in memory, for tests and windowless use.
//
// Whatever the block slot holds may come from another program: the database checks the block's
// marker, and reads every record of it with its lengths and counts checked.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A picture of elements as the clipboard carries it: the mapping mode (1: one logical unit is
// one device pixel), the picture's width and height in device pixels, and the enhanced
// metafile bytes. The clipboard owns its copy, so the picture stays valid after the drawing
// that made it has changed or gone.
struct MetafilePicture {
    std::int32_t m_MapMode = 1;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::vector<std::uint8_t> m_Emf;
    friend bool operator==(const MetafilePicture&, const MetafilePicture&) = default;
};

// A bitmap as the clipboard carries it: its size in pixels and the pixels row by row from the
// top, each 0x00RRGGBB. The clipboard owns its copy.
struct ClipboardBitmap {
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::vector<std::uint32_t> m_Pixels;
    friend bool operator==(const ClipboardBitmap&, const ClipboardBitmap&) = default;
};

class ClipboardStore {
public:
    virtual ~ClipboardStore() = default;
    // Empties the clipboard and places `block` in the slot. False when the clipboard could not
    // be opened (nothing changed then).
    virtual bool PlaceBlock(std::span<const std::uint8_t> block) = 0;
    // A copy of the slot's bytes. False, `block` emptied, when the slot is empty or the
    // clipboard could not be opened.
    virtual bool ReadBlock(std::vector<std::uint8_t>& block) const = 0;
    // Empties the clipboard. False when it could not be opened.
    virtual bool Empty() = 0;
    // Empties the clipboard and places `picture`. False when the clipboard could not be opened
    // (nothing changed then). Pictures only leave the control: it never reads one back.
    virtual bool PlacePicture(const MetafilePicture& picture) = 0;
    // Empties the clipboard and places `bitmap`. False when the clipboard could not be opened
    // (nothing changed then). Bitmaps only leave the control as well.
    virtual bool PlaceBitmap(const ClipboardBitmap& bitmap) = 0;
};

class MemoryClipboardStore : public ClipboardStore {
public:
    bool PlaceBlock(std::span<const std::uint8_t> block) override {
        if (!m_canOpen) {
            return false;
        }
        Clear();
        m_block.assign(block.begin(), block.end());
        m_hasBlock = true;
        return true;
    }
    bool ReadBlock(std::vector<std::uint8_t>& block) const override {
        block.clear();
        if (!m_canOpen || !m_hasBlock) {
            return false;
        }
        block = m_block;
        return true;
    }
    bool Empty() override {
        if (!m_canOpen) {
            return false;
        }
        Clear();
        return true;
    }
    bool PlacePicture(const MetafilePicture& picture) override {
        if (!m_canOpen) {
            return false;
        }
        Clear();
        m_picture = picture;
        m_hasPicture = true;
        return true;
    }
    bool PlaceBitmap(const ClipboardBitmap& bitmap) override {
        if (!m_canOpen) {
            return false;
        }
        Clear();
        m_bitmap = bitmap;
        m_hasBitmap = true;
        return true;
    }

    // While false, the clipboard cannot be opened (another program holds it).
    void SetCanOpen(bool canOpen) { m_canOpen = canOpen; }
    bool HasBlock() const { return m_hasBlock; }
    const std::vector<std::uint8_t>& Block() const { return m_block; }
    bool HasPicture() const { return m_hasPicture; }
    const MetafilePicture& Picture() const { return m_picture; }
    bool HasBitmap() const { return m_hasBitmap; }
    const ClipboardBitmap& Bitmap() const { return m_bitmap; }

private:
    void Clear() {
        m_block.clear();
        m_hasBlock = false;
        m_picture = MetafilePicture{};
        m_hasPicture = false;
        m_bitmap = ClipboardBitmap{};
        m_hasBitmap = false;
    }

    std::vector<std::uint8_t> m_block;
    bool m_hasBlock = false;
    MetafilePicture m_picture;
    bool m_hasPicture = false;
    ClipboardBitmap m_bitmap;
    bool m_hasBitmap = false;
    bool m_canOpen = true;
};
