// Scans of a room's takeoff figures and strings, its outline lines, the newest elements, the
// count-layer test and coinciding lines.
#include "ScanFixture.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

using namespace mdlGatherCommon;

constexpr std::int32_t Slot(int k) {
    return TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(k);
}

class ScanTest : public scantest::ScanFixture {
protected:
    // A figure of room `room` on the layer with `detail` in the given slotNos.
    std::int32_t Figure(const std::u16string& layer, std::int16_t room,
                        std::initializer_list<std::pair<int, std::int16_t>> slotNos) {
        const std::int32_t e = Line(0, 0, 10, 0);
        OnLayer(e, layer);
        SetInt(e, 0, room);
        for (const auto& [k, detail] : slotNos) {
            SetInt(e, Slot(k), detail);
        }
        return e;
    }
};

TEST_F(ScanTest, RowFiguresOnceAndRowSlotsPerSlot) {
    const std::int32_t twice = Figure(u"Area2", 3, {{0, 7}, {2, 7}});
    const std::int32_t other = Figure(u"Area", 3, {{0, 8}});
    const std::int32_t otherRoom = Figure(u"Part", 4, {{0, 7}});
    const std::int32_t onRoom = Figure(u"Room", 3, {{4, 7}});
    const std::int32_t length = Figure(u"Length30", 3, {{0, 7}, {8, 9}});
    // Off the Area layers a figure carries its one row in slot 0; its other slots stand for
    // no row, whatever record it was made from left there.
    const std::int32_t staleLength = Figure(u"Length3", 3, {{0, 9}, {8, 7}});
    const std::int32_t stalePart = Figure(u"Part", 3, {{0, 9}, {1, 7}});
    // A string is listed by its byte 2 only, never by slotNos.
    const std::int32_t label = Text(0, 0, u"1.00");
    SetInt(label, 0, 3);
    SetInt(label, 2, 7);
    const std::int32_t slotOnlyLabel = Text(0, 0, u"2.00");
    SetInt(slotOnlyLabel, 0, 3);
    SetInt(slotOnlyLabel, Slot(0), 7);
    (void)other;
    (void)otherRoom;
    (void)staleLength;
    (void)stalePart;

    std::vector<std::int32_t> figures{55, 66, 77};
    std::vector<std::int32_t> strings{55, 66, 77};
    std::int16_t nFigures = -1;
    std::int16_t nStrings = -1;
    EXPECT_TRUE(CollectDetailElements(3, 7, figures, nFigures, strings, nStrings));
    EXPECT_EQ(nFigures, 3);
    EXPECT_EQ(figures, (std::vector<std::int32_t>{twice, onRoom, length, 0}));
    EXPECT_EQ(nStrings, 1);
    EXPECT_EQ(strings, (std::vector<std::int32_t>{label, 0}));

    // Only the takeoff layers, layer by layer in the order Area..., Length..., Part...
    std::vector<std::int16_t> slotNos;
    std::vector<std::int32_t> elements;
    EXPECT_EQ(CollectDetailFigureSlots(3, 7, slotNos, elements), 3);
    EXPECT_EQ(elements, (std::vector<std::int32_t>{twice, twice, length, 0}));
    EXPECT_EQ(slotNos, (std::vector<std::int16_t>{0, 2, 0, 0}));
}

TEST_F(ScanTest, NoMatchingFigure) {
    Figure(u"Area", 3, {{0, 7}});
    std::vector<std::int32_t> figures{55, 66, 77};
    std::vector<std::int32_t> strings{55};
    std::int16_t nFigures = -1;
    std::int16_t nStrings = -1;
    EXPECT_TRUE(CollectDetailElements(3, 9, figures, nFigures, strings, nStrings));
    EXPECT_EQ(nFigures, 0);
    EXPECT_EQ(nStrings, 0);
    EXPECT_EQ(figures, std::vector<std::int32_t>{0});
    EXPECT_EQ(strings, std::vector<std::int32_t>{0});

    std::vector<std::int16_t> slotNos{4, 5};
    std::vector<std::int32_t> elements{6};
    EXPECT_EQ(CollectDetailFigureSlots(3, 9, slotNos, elements), 0);
    EXPECT_EQ(slotNos, (std::vector<std::int16_t>{4, 5}));
    EXPECT_EQ(elements, std::vector<std::int32_t>{6});
}

TEST_F(ScanTest, LastElementAndElementsAfter) {
    EXPECT_EQ(GetLastElementNo(), 0);
    const std::int32_t a = Line(0, 0, 1, 0);
    const std::int32_t b = Line(0, 0, 2, 0);
    const std::int32_t c = Line(0, 0, 3, 0);
    EXPECT_EQ(GetLastElementNo(), c);

    std::vector<std::int32_t> after{42};
    EXPECT_EQ(GetElementsAfter(a, after), 2);
    EXPECT_EQ(after, (std::vector<std::int32_t>{b, c, 0}));
    std::vector<std::int32_t> none{42, 43};
    EXPECT_EQ(GetElementsAfter(c, none), 0);
    EXPECT_EQ(none, (std::vector<std::int32_t>{42, 43}));

    const std::int32_t last[] = {c};
    m_harness.Control().Delete(1, last);
    EXPECT_EQ(GetLastElementNo(), b);
}

TEST_F(ScanTest, RoomOutlineLinesAreTheRoomsLinesOnRoom) {
    const std::int32_t l1 = Figure(u"Room", 3, {});
    const std::int32_t arc = Arc(0, 0, 10, 0, 90);
    OnLayer(arc, u"Room");
    SetInt(arc, 0, 3);
    Figure(u"Room", 4, {});
    Figure(u"Area", 3, {});
    const std::int32_t l2 = Figure(u"Room", 3, {});

    std::vector<std::int32_t> lines{99, 98, 97, 96, 95};
    EXPECT_EQ(GetRoomOutlineLines(Doc(), 3, lines), 2);
    EXPECT_EQ(lines, (std::vector<std::int32_t>{l1, l2, 0}));
    std::vector<std::int32_t> empty{99};
    EXPECT_EQ(GetRoomOutlineLines(Doc(), 5, empty), 0);
    EXPECT_EQ(empty, std::vector<std::int32_t>{99});
}

TEST_F(ScanTest, SameLineInEitherDirectionWithinATenth) {
    const std::int32_t base = Line(0, 0, 100, 50);
    struct Case {
        double x1, y1, x2, y2;
        bool same;
    };
    const Case cases[] = {
        {0, 0, 100, 50, true},
        {100, 50, 0, 0, true},              // opposite direction
        {0.02, 0.02, 100.02, 50.02, true},  // sum 0.08
        {0.03, 0.03, 100.03, 50.03, false}, // sum 0.12
        {100.03, 50.03, 0.03, 0.03, false}, // the same, crosswise
        {0, 0, 100, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(IsSameLine(Doc(), base, Line(c.x1, c.y1, c.x2, c.y2)), c.same);
    }
    const std::int32_t circle = m_harness.Control().AddCircle(0, 0, 10);
    EXPECT_FALSE(IsSameLine(Doc(), base, circle));
    EXPECT_FALSE(IsSameLine(Doc(), base, 9999));
    EXPECT_FALSE(IsSameLine(Doc(), 9999, base));
}

TEST_F(ScanTest, PartLayerTestIsForCountLayersOnly) {
    struct Case {
        std::u16string layer;
        bool part;
    };
    const Case cases[] = {
        {u"Part", true},    {u"Part2", true},   {u"Part30", true}, {u"Area", false},
        {u"Area30", false}, {u"Length", false}, {u"Room", false},  {u"Read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer.begin(), c.layer.end()));
        const std::int32_t e = Line(0, 0, 1, 1);
        OnLayer(e, c.layer);
        EXPECT_EQ(IsOnPartLayer(Doc(), e), c.part);
    }
    EXPECT_THROW(IsOnPartLayer(Doc(), 9999), ElementError);
}

} // namespace

namespace {

using ApplyItemAttrTest = ScanTest;

TEST_F(ApplyItemAttrTest, RecordGoesToTheRoomsFiguresSharingItsRows) {
    const std::int32_t given = Figure(u"Area", 3, {{0, 7}});
    const std::int32_t sharing = Figure(u"Area", 3, {{0, 8}});
    const std::int32_t otherRow = Figure(u"Area", 3, {{0, 9}});
    const std::int32_t sharingInSlot1 = Figure(u"Area", 3, {{1, 7}});
    const std::int32_t otherRoom = Figure(u"Area", 4, {{0, 7}});
    const std::int32_t noRoom = Figure(u"Area", 0, {{0, 7}});
    // Marks on a Part layer keep their quantity in their header and carry one row, in slot 0:
    // one of the edited row, one of row 8 (which the edited figure holds in slot 1), one of
    // row 9 with row 7 left in its slot 1 by the record it was copied from.
    const std::int32_t mark = Figure(u"Part", 3, {{0, 7}});
    const std::int32_t markOf8 = Figure(u"Part", 3, {{0, 8}});
    const std::int32_t staleMark = Figure(u"Part", 3, {{0, 9}, {1, 7}});
    for (const std::int32_t e : {mark, markOf8, staleMark}) {
        SetDouble(e, RoomRecordLayout::dFloorArea.Position, 12.5);
    }

    mdlCommon::FigureRecord record;
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), given, record));
    record.Slots[0].sMemo = u"新しい仕上";
    record.Slots[1].nDetailNum = 8;
    EXPECT_TRUE(ApplyItemAttrToRoom(Doc(), record, 0, 0, given));

    const auto memo = [&](std::int32_t e) {
        mdlCommon::FigureRecord r;
        EXPECT_TRUE(mdlCommon::ReadFigureRecord(Doc(), e, r));
        return r.Slots[0].sMemo;
    };
    EXPECT_EQ(memo(given), u"新しい仕上");
    EXPECT_EQ(memo(sharing), u"新しい仕上");
    EXPECT_EQ(memo(otherRow), u"");
    // A figure holding the row in another slot takes the row's memo there.
    EXPECT_EQ(memo(sharingInSlot1), u"");
    mdlCommon::FigureRecord second;
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), sharingInSlot1, second));
    EXPECT_EQ(second.Slots[1].nDetailNum, 7);
    EXPECT_EQ(second.Slots[1].sMemo, u"新しい仕上");
    EXPECT_EQ(memo(otherRoom), u"");
    EXPECT_EQ(memo(noRoom), u"");
    EXPECT_EQ(memo(mark), u"新しい仕上");
    EXPECT_EQ(memo(markOf8), u"");
    EXPECT_EQ(memo(staleMark), u"");
    for (const std::int32_t e : {mark, markOf8, staleMark}) {
        mdlCommon::FigureRecord r;
        ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), e, r));
        EXPECT_EQ(r.dFloorArea, 12.5) << "the header of mark " << e;
        EXPECT_EQ(r.Slots[0].nDetailNum, e == mark ? 7 : e == markOf8 ? 8 : 9) << e;
        EXPECT_EQ(r.Slots[1].sMemo, u"") << e;
        EXPECT_EQ(r.Slots[1].nDetailNum, e == staleMark ? 7 : 0) << e;
    }

    // Elements without a room are never touched, even by a record of no room.
    record.nRecNum = 0;
    record.Slots[0].sMemo = u"部屋なし";
    EXPECT_TRUE(ApplyItemAttrToRoom(Doc(), record, 0, 0, given));
    EXPECT_EQ(memo(noRoom), u"");
    EXPECT_THROW(ApplyItemAttrToRoom(Doc(), record, 10, 0, given), std::out_of_range);
}

// Every takeoff layer of the program's table, each with a figure carrying row 1 in slot 0 and
// row 2 in slot 1 as a record copied whole from a composite's figure leaves it: on an Area layer
// both are rows of the figure, on a Length or Part layer only row 1 is, for every scan of a
// row's figures and for the writer that spreads a list edit over the row's figures.
TEST_F(ApplyItemAttrTest, EveryTakeoffLayerCarriesTheRowsItsKindAllows) {
    std::vector<std::u16string> names;
    const std::int16_t count = mdlDevelopTools::GetTakeoffLayerNames(names);
    int walked = 0, area = 0;
    for (std::int16_t i = 0; i < count; ++i) {
        const std::u16string& layer = names[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(layer.begin(), layer.end()));
        const auto room = static_cast<std::int16_t>(i + 1);
        const std::int32_t e = Figure(layer, room, {{0, 1}, {1, 2}});
        const bool both = mdlDevelopTools::GetTakeoffKindByLayerName(layer) == TakeoffKindArea;
        ++walked;
        area += both ? 1 : 0;

        std::vector<std::int32_t> figures, strings;
        std::int16_t nFigures = 0, nStrings = 0;
        CollectDetailElements(room, 2, figures, nFigures, strings, nStrings);
        EXPECT_EQ(nFigures, both ? 1 : 0);
        std::vector<std::int16_t> slotNos;
        std::vector<std::int32_t> elements;
        EXPECT_EQ(CollectDetailFigureSlots(room, 2, slotNos, elements), both ? 1 : 0);
        EXPECT_EQ(mdlCommon::RowMemo(Doc(), room, 2, 0).has_value(), both);
        EXPECT_EQ(CollectDetailFigureSlots(room, 1, slotNos, elements), 1);

        // A list edit of row 2 made on another figure of the room reaches the figure's slot 1
        // only where that slot is a row.
        const std::int32_t edited = Figure(u"Area", room, {{0, 2}});
        mdlCommon::FigureRecord record;
        ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), edited, record));
        record.Slots[0].sMemo = u"編集";
        EXPECT_TRUE(ApplyItemAttrToRoom(Doc(), record, 0, 0, edited));
        mdlCommon::FigureRecord after;
        ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), e, after));
        EXPECT_EQ(after.Slots[1].sMemo, both ? u"編集" : u"");
        EXPECT_EQ(after.Slots[0].nDetailNum, 1);
    }
    EXPECT_EQ(walked, 90);
    std::cout << "takeoff layers walked: " << walked << " (" << area
              << " Area layers carry a row in every slot, the others in slot 0)\n";
}

} // namespace
