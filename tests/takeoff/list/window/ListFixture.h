// A drawing for the takeoff list tests: the takeoff program of TakeoffFixture (catalogue with
// floor 010/001 ㎡, skirting 020/001 ｍ, wall 030/001 ㎡, ceiling 040/001 ㎡, fixtures
// 060/001 箇所), rooms laid out as the room definition leaves them (outline lines on "Room",
// a name text on "RoomName", each with the room record; the item set in the name text), and
// takeoff figures on the takeoff layers carrying rows in their slots.
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/MasterRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace listtest {

// One row carried by a figure's slot.
struct SlotSpec {
    std::int16_t slot = 0;
    std::int16_t detail = 0;
    std::u16string part;
    std::u16string finish;
    std::u16string formula;
    double quantity = 0.0; // area or length; for a count row the count
    std::int16_t item = 0;
    double height = 0.0;
    double factor = 0.0;
    std::u16string memo;
};

class ListDrawing {
public:
    explicit ListDrawing(takeofftest::TakeoffFixture::Options options = {});
    ~ListDrawing();

    takeofftest::TakeoffFixture& Program() { return m_program; }
    takeofftest::CommandHarness& Harness() { return m_program.Harness(); }
    DocumentControl& Doc();

    // A rectangular room from (x, y), w by h, storey 2700 and skirting 60: its outline's first
    // line (the bottom side) is what AddRoom returns; the name text is in NameText.
    std::int32_t AddRoom(std::int16_t recNo, const std::u16string& name, double x = 0, double y = 0,
                         double w = 10000, double h = 8000, std::int16_t roomNo = 101,
                         std::int16_t kind = 0);
    std::int32_t NameText(std::int16_t recNo) const;
    // The room's item set: one chosen item per entry.
    void SetItems(std::int16_t recNo, const std::vector<MasterItem>& items);
    MasterRecord Items(std::int16_t recNo);
    static MasterItem Item(const std::u16string& part, const std::u16string& finish,
                           double height = 0, double factor = 0);

    // A takeoff figure (a line) on the named layer for room recNo carrying the slots. On an
    // area layer each slot keeps its own quantity; on a length or count layer slot 0's is in
    // the figure's header.
    std::int32_t Figure(const std::u16string& layer, std::int16_t recNo,
                        const std::vector<SlotSpec>& slots);
    // Formula and quantity of slot `slot` as stored.
    std::u16string StoredFormula(std::int32_t element, std::int16_t slot, bool area = true);
    double StoredArea(std::int32_t element, std::int16_t slot);
    void SetDrawingInt(std::int32_t position, std::int16_t value);

private:
    takeofftest::TakeoffFixture m_program;
    std::vector<std::pair<std::int16_t, std::int32_t>> m_names;
};

// The room of the done-when scenario: floor 80.00 (10.00*8.00) and wall 86.40 (36.00*2.40)
// measured, the skirting an item without takeoff. Items 1 floor, 2 skirting, 3 wall; the floor
// row is detail 1, the wall row detail 2. The room's outline line.
struct OfficeRoom {
    std::int32_t outline = 0;
    std::int32_t floor = 0;
    std::int32_t wall = 0;
};
OfficeRoom AddOfficeRoom(ListDrawing& d, std::int16_t recNo = 1);

} // namespace listtest
