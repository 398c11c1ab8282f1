// The finish item of a member master and the named master that holds up to 356 of them: the
// one record type that the master file, the room item sets, the master clipboard and the
// takeoff rows share.
#pragma once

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

// One named master in memory. Item always holds MasterItemSlots slots; items 0 to nCount-1
// are in use and the rest are ignored.
struct MasterRecord {
    static constexpr std::int16_t MasterItemSlots = 356;

    std::u16string sName;
    std::int16_t nCount = 0;
    std::vector<MasterItem> Item = std::vector<MasterItem>(MasterItemSlots);
};
