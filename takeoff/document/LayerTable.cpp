// The layer table's names and numbers.
#include "document/LayerTable.h"

namespace LayerTable {

namespace {

// Maps takeoff sets to layer numbers and back, and gives each layer its name and the source of its
// visibility. FirstOfSet holds the numbering; the three layer number functions add a place to it,
// and SetOf inverts it by search. Name and VisibilityOf handle the fixed layers first and treat
// the rest as takeoff layers if SetOf finds a set.
std::u16string Numbered(const char16_t* base, std::int16_t set) {
    std::u16string name = base;
    if (set > 1) {
        for (char c : std::to_string(set)) {
            name.push_back(static_cast<char16_t>(c));
        }
    }
    return name;
}

// The first layer of set n; -1 outside 1 to 30.
std::int16_t FirstOfSet(std::int16_t set) {
    // Sets take three layers each, in blocks that step around the fixed layers: set 1 has 2 to 4,
    // sets 2 to 5 have 8 to 19, and sets 6 to 30 have 23 to 97. Set 6 thus starts at 23 and set 30
    // at 23 + 3 * 24 = 95.
    if (set == 1) {
        return 2;
    }
    if (set >= 2 && set <= 5) {
        return static_cast<std::int16_t>(8 + 3 * (set - 2));
    }
    if (set >= 6 && set <= TakeoffSetCount) {
        return static_cast<std::int16_t>(23 + 3 * (set - 6));
    }
    return -1;
}

// The set of a takeoff layer and its place in the set (0 Area, 1 Length, 2 Part); set 0 when
// the layer is no takeoff layer.
std::int16_t SetOf(std::int16_t layer, int& place) {
    // The blocks do not overlap, so the first match is the only one. Without a match `place` is
    // left untouched, so callers check the set first.
    for (std::int16_t set = 1; set <= TakeoffSetCount; ++set) {
        const std::int16_t first = FirstOfSet(set);
        if (layer >= first && layer < first + 3) {
            place = layer - first;
            return set;
        }
    }
    return 0;
}

} // namespace

std::int16_t AreaLayerNo(std::int16_t set) {
    return FirstOfSet(set);
}

std::int16_t LengthLayerNo(std::int16_t set) {
    const std::int16_t first = FirstOfSet(set);
    // The -1 is passed on as it is; adding 1 would turn it into 0, a real layer.
    return first < 0 ? first : static_cast<std::int16_t>(first + 1);
}

std::int16_t PartLayerNo(std::int16_t set) {
    const std::int16_t first = FirstOfSet(set);
    return first < 0 ? first : static_cast<std::int16_t>(first + 2);
}

std::u16string Name(std::int16_t layer) {
    switch (layer) {
    case 0:
        return u"Read";
    case 1:
        return u"Room";
    case 5:
        return u"Fits";
    case 6:
        return u"Depth";
    case 7:
        return u"String";
    case 20:
        return u"BaseLine";
    case 21:
        return u"SupportLine";
    case 22:
        return u"OffsetLine";
    case 98:
        return u"RoomName";
    case GuidGroupLayer:
        return u"GuidGroup";
    case VersionLayer:
        return u"DrawVer_" + std::u16string(u"2");
    default:
        break;
    }
    int place = 0;
    const std::int16_t set = SetOf(layer, place);
    if (set == 0) {
        return {};
    }
    static constexpr const char16_t* bases[] = {u"Area", u"Length", u"Part"};
    // Layer 9 is place 1 of set 2 and becomes "Length2"; layer 3 is place 1 of set 1 and stays
    // "Length", without a number.
    return Numbered(bases[place], set);
}

Visibility VisibilityOf(std::int16_t layer) {
    switch (layer) {
    case 0:
        return Visibility::BaseDrawingToggle;
    case 1:
        return Visibility::RoomLineToggle;
    case 5:
    case 6:
    case 7:
        return Visibility::Shown;
    case 20:
        return Visibility::GridLineToggle;
    case 21:
        return Visibility::SupportLineToggle;
    case 22:
        return Visibility::OffsetLineToggle;
    case 98:
        return Visibility::RoomNameToggle;
    default:
        break;
    }
    int place = 0;
    // Layers 99 and 255 have names but no case above and lie in no set, so they come out hidden,
    // like the unnamed ones.
    return SetOf(layer, place) != 0 ? Visibility::Shown : Visibility::Hidden;
}

} // namespace LayerTable
