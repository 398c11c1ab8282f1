// A drawing control on a hidden view form, current for the document routines, with the layer
// table, drawing settings, a hatch pattern and the location-mark parts; helpers to lay out a
// room (outline lines on "Room", a room-name string carrying its header and item set) and to
// read back what the figure builders wrote.
#pragma once

#include "harness/CommandHarness.h"

#include "document/MasterRecord.h"
#include "document/UserAreaBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class DocumentControl;

namespace figuretest {

// Drawing settings the fixture writes.
inline constexpr std::int16_t FrameWidth = 3; // Int 596
inline constexpr std::int16_t MarkKind = 4;   // Int 680: TRIANGLE
inline constexpr std::int16_t MarkColor = 5;  // Int 682
inline constexpr std::int16_t MarkSize = 12;  // Int 688: scale 2
inline constexpr double DrawingScale = 50.0;  // Double 34
inline constexpr std::int16_t RoomRec = 7;

struct Point {
    double x;
    double y;
};

// The x and the y coordinates of the points, in their order.
void SplitPoints(const std::vector<Point>& points, std::vector<double>& xs,
                 std::vector<double>& ys);

// A finish item of the parts code in the colour on the layer set, finish code "001", no hatch.
MasterItem ItemOnSet(const std::u16string& partsCode, std::int16_t color, std::int16_t layerSet);

class FigureFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    void SetDrawingInt(std::int32_t position, std::int16_t value);
    void SetDrawingDouble(std::int32_t position, double value);

    // Lines of a closed polygon on the current layer; their numbers.
    std::vector<std::int32_t> Polygon(const std::vector<Point>& points);
    // Makes the named layer current.
    void UseLayer(const std::u16string& name);
    std::int16_t LayerNo(const std::u16string& name);
    std::u16string CurrentLayerName();
    std::u16string LayerOf(std::int32_t elementNo);

    // The room's outline loops as lines on "Room" carrying RoomRec, and its room-name string
    // on "RoomName" with the header (area, perimeter, their formulas) and item set `items`.
    std::int32_t AddRoom(const std::vector<std::vector<Point>>& loops, double area,
                         const std::u16string& areaFormula, double perimeter,
                         const std::u16string& perimeterFormula,
                         const std::vector<MasterItem>& items = {});

    UserAreaBytes Area(std::int32_t elementNo);
    // The created-figure list's entries.
    std::vector<std::int32_t> Created();
    // Pops the attribute stack until empty; how many entries it held.
    int AttrDepth();
    // Saves the drawing, clears it, loads it again; the (type, layer, area) of the live
    // elements before and after must be the same (in any order).
    void ExpectSameAfterReload();

    takeofftest::CommandHarness m_harness;
    bool m_hatchShown = true;
    std::filesystem::path m_folder;
};

} // namespace figuretest
