// The finish item of a member master and the named master that holds up to 356 of them: the
// one record type that the master file, the room item sets, the master clipboard and the
// takeoff rows share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One finish item: which catalogue finish it is and how its takeoff figures look.
struct MasterItem {
    bool bSelect = false; // chosen: only chosen items enter a room's set or the clipboard
    std::u16string sPartsCode;
    std::u16string sFinishCode;
    std::int16_t nColor = 0;
    std::int16_t nLineType = 0;
    std::int16_t nLineWidth = 0;
    std::u16string sHatchName; // "なし" means no pattern
    std::u16string sHatchCoar; // density word
    double dHatchAngle = 0.0;
    std::int16_t nMarkType = 0;
    std::int16_t nLayerSet = 0; // takeoff layer set 1-30
    std::u16string sMemo;
    double dHeight = 0.0; // metres; 0 none
    double dFactor = 0.0; // 0 none

    friend bool operator==(const MasterItem&, const MasterItem&) = default;
};

// The item slots of a master. Every slot up to size() can be read, but an item is only made
// when its slot is first written: a slot never written reads as the empty item. A master file
// of many small masters then costs what its item lines hold, not a full set of slots each.
// Each item is made on its own, so a reference to one item stays good while other slots are
// made (a copy from one slot to another of the same list is safe).
template <std::size_t SlotCount> class MasterItemList {
public:
    static constexpr std::size_t Slots = SlotCount;

    MasterItemList() = default;
    MasterItemList(const MasterItemList& other) { *this = other; }
    MasterItemList(MasterItemList&&) noexcept = default;
    // Item by item into the items already made, as a copy of a full set of slots did: a
    // reference to an item of this list stays good across the copy and then reads the copied
    // value.
    MasterItemList& operator=(const MasterItemList& other) {
        if (this == &other) {
            return *this;
        }
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            if (m_items[k]) {
                *m_items[k] = other[k];
            }
        }
        for (std::size_t k = 0; k < other.m_items.size(); ++k) {
            if (other.m_items[k] && (k >= m_items.size() || !m_items[k])) {
                (*this)[k] = *other.m_items[k];
            }
        }
        return *this;
    }
    MasterItemList& operator=(MasterItemList&&) noexcept = default;

    // The slots there are: Slots, or more when a slot beyond them was written.
    std::size_t size() const { return std::max(Slots, m_items.size()); }

    // A slot to read: the empty item when it was never written.
    const MasterItem& operator[](std::size_t k) const {
        static const MasterItem empty;
        return k < m_items.size() && m_items[k] ? *m_items[k] : empty;
    }
    // A slot to write: made (empty) the first time.
    MasterItem& operator[](std::size_t k) {
        if (k >= m_items.size()) {
            m_items.resize(k + 1);
        }
        if (!m_items[k]) {
            m_items[k] = std::make_unique<MasterItem>();
        }
        return *m_items[k];
    }

    // How many items have been made: what the list costs beyond its slot count.
    std::size_t MadeCount() const {
        return static_cast<std::size_t>(std::count_if(m_items.begin(), m_items.end(),
                                                      [](const auto& p) { return p != nullptr; }));
    }

    // Back to empty slots.
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<MasterItem>> m_items;
};

// One named master in memory. Items 0 to nCount-1 are in use and the rest are ignored.
struct MasterRecord {
    static constexpr std::int16_t MasterItemSlots = 356;

    std::u16string sName;
    std::int16_t nCount = 0;
    MasterItemList<MasterItemSlots> Item;
};
