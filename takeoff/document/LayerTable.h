// The fixed layers the program keeps its content on: names, numbers and initial visibility of
// all 256 layers, the 30 takeoff layer sets (Area, Length and Part layers of a set) and the
// takeoff kind of a layer.
#pragma once

#include <cstdint>
#include <string>

namespace LayerTable {

inline constexpr std::int16_t LayerCount = 256;
inline constexpr std::int16_t TakeoffSetCount = 30;
inline constexpr std::int16_t GuidGroupLayer = 99;
inline constexpr std::int16_t VersionLayer = 255;

// Whence a layer's visible flag comes when the table is written.
enum class Visibility {
    Hidden,
    Shown,
    BaseDrawingToggle, // "Read"
    RoomLineToggle,    // "Room"
    GridLineToggle,    // "BaseLine"
    SupportLineToggle, // "SupportLine"
    OffsetLineToggle,  // "OffsetLine"
    RoomNameToggle,    // "RoomName"
};

// The name layer n (0 to 255) gets; empty for the unnamed layers and numbers outside.
std::u16string Name(std::int16_t layer);
Visibility VisibilityOf(std::int16_t layer);

// Layer numbers of takeoff layer set 1 to 30; -1 for another set.
std::int16_t AreaLayerNo(std::int16_t set);
std::int16_t LengthLayerNo(std::int16_t set);
std::int16_t PartLayerNo(std::int16_t set);

} // namespace LayerTable

// 0 area, 1 length, 2 count, -1 any other layer.
enum TakeoffKind : std::int16_t {
    TakeoffKindOther = -1,
    TakeoffKindArea = 0,
    TakeoffKindLength = 1,
    TakeoffKindCount = 2,
};
