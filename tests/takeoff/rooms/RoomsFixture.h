// The room editing tests' drawing: a control on a hidden view form, current for the document
// routines, with the layer table, the room line attributes in the drawing settings, a view
// wide enough to pick rooms of some metres, and helpers that lay out rooms (outline lines and
// arcs on "Room", a name text on "RoomName", all with the room's record) and take a snapshot
// of every element for comparing a drawing before and after.
#pragma once

#include "harness/CommandHarness.h"

#include "rooms/mdlPresident.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace roomstest {

// The room line attributes the fixture's drawing settings give.
inline constexpr std::int16_t RoomLineColor = 6;
inline constexpr std::int16_t RoomLineType = 2;
inline constexpr std::int16_t RoomLineWidth = 3;

// The loop of the rectangle with corners (x1, y1) and (x2, y2), in this corner order.
mdlPresident::Ring Rect(double x1, double y1, double x2, double y2);
// A loop of corners only.
mdlPresident::Ring Corners(const std::vector<std::pair<double, double>>& points);

// One element as the drawing holds it.
struct ElementState {
    std::int32_t number = 0;
    std::int16_t type = 0;
    std::int16_t layer = 0;
    std::vector<double> geometry;
    std::vector<std::uint8_t> area;
    friend bool operator==(const ElementState&, const ElementState&) = default;
};

class RoomsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    takeofftest::CommandHarness& Harness() { return m_harness; }
    std::int16_t LayerNo(const std::u16string& name);
    void UseLayer(const std::u16string& name);
    std::u16string LayerOf(std::int32_t elementNo);
    std::u16string CurrentLayerName();

    // A room with record number `recNo`: each loop's sides as lines and three-point arcs on
    // "Room", and a name text on "RoomName" at (nameX, nameY), every one carrying the room
    // record (name, room number 3, kind). The name text's number.
    std::int32_t AddRoom(std::int16_t recNo, const std::vector<mdlPresident::Ring>& loops,
                         double nameX, double nameY, const std::u16string& name = u"会議室",
                         std::int16_t kind = 0);
    // The live lines and arcs on "Room" carrying the record number.
    std::vector<std::int32_t> OutlineElements(std::int16_t recNo);
    // Every live element: number, type, layer, geometry and user data.
    std::vector<ElementState> Snapshot();
    // Pops the attribute stack until it is empty; how many entries it held.
    int AttrDepth();

    takeofftest::CommandHarness m_harness;
};

} // namespace roomstest
