// The clipboard as the drawing database sees it: one slot for the control's element block.
// The control supplies the implementation over the system clipboard (with a private data
// type); MemoryClipboardStore keeps the block in memory, for tests and windowless use.
//
// Whatever the slot holds may come from another program: the database checks the block's
// marker, and reads every record of it with its lengths and counts checked.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
};

class MemoryClipboardStore : public ClipboardStore {
public:
    bool PlaceBlock(std::span<const std::uint8_t> block) override {
        if (!m_canOpen) {
            return false;
        }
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
        m_block.clear();
        m_hasBlock = false;
        return true;
    }

    // While false, the clipboard cannot be opened (another program holds it).
    void SetCanOpen(bool canOpen) { m_canOpen = canOpen; }
    bool HasBlock() const { return m_hasBlock; }
    const std::vector<std::uint8_t>& Block() const { return m_block; }

private:
    std::vector<std::uint8_t> m_block;
    bool m_hasBlock = false;
    bool m_canOpen = true;
};
