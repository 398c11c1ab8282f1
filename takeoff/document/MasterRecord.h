// The finish item of a member master and the named master that holds up to 356 of them: the
// one record type that the master file, the room item sets, the master clipboard and the
// takeoff rows share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The item slots of a master. There are always at least MasterItemSlots of them, but only those
// written to are held: a master of three items costs three items, however many slots it has,
// so a master file of many (empty) masters takes memory by what it holds.
class MasterItemList {
public:
    static constexpr std::size_t Slots = 356;

    // The slots there are: MasterItemSlots, or more when more were appended.
    std::size_t size() const { return std::max(Slots, m_items.size()); }
    // The slots written to so far, from the first.
    std::size_t Stored() const { return m_items.size(); }

    // A slot to write: the slots up to it are made on the way.
    MasterItem& operator[](std::size_t k) {
        if (k >= m_items.size()) {
            m_items.resize(k + 1);
        }
        return m_items[k];
    }
    // A slot never written reads as an empty item.
    const MasterItem& operator[](std::size_t k) const {
        static const MasterItem empty;
        return k < m_items.size() ? m_items[k] : empty;
    }

    void push_back(const MasterItem& item) { m_items.push_back(item); }
    // Back to the empty slots.
    void clear() { m_items.clear(); }

    // Every slot, to write: a walk over them all makes them all.
    std::vector<MasterItem>::iterator begin() {
        m_items.resize(size());
        return m_items.begin();
    }
    std::vector<MasterItem>::iterator end() {
        m_items.resize(size());
        return m_items.end();
    }

private:
    std::vector<MasterItem> m_items;
};

// One named master in memory. Items 0 to nCount-1 are in use and the rest are ignored.
struct MasterRecord {
    static constexpr std::int16_t MasterItemSlots = MasterItemList::Slots;

    std::u16string sName;
    std::int16_t nCount = 0;
    MasterItemList Item;
};
