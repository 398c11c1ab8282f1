// A room's outline changed on the drawing: a hole cut inside, a bay added along a side, a
// semicircular bay that keeps its arc, and the refusals that leave every element as it was.
#include "RoomsFixture.h"

#include "rooms/mdlRoomPlusMinusOutline.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "framework/CommandId.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using namespace roomstest;
using mdlPresident::ChangeOutcome;
using mdlPresident::Ring;
using mdlRoomPlusMinus::ChangeRoomOutline;
using mdlRoomPlusMinus::OutlineChange;
using RoomOutline = RoomsFixture;
namespace R = RoomRecordLayout;

constexpr std::int16_t Rec = 7;
constexpr double Pi = 3.14159265358979323846;

// The elements in a fixed order, their numbers left out.
std::vector<ElementState> WithoutNumbers(std::vector<ElementState> states) {
    for (ElementState& s : states) {
        s.number = 0;
    }
    std::sort(states.begin(), states.end(), [](const ElementState& a, const ElementState& b) {
        return std::tie(a.type, a.layer, a.geometry, a.area) <
               std::tie(b.type, b.layer, b.geometry, b.area);
    });
    return states;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

TEST_F(RoomOutline, ACutInsideAddsAHoleAndKeepsTheOutline) {
    const std::int32_t name = AddRoom(Rec, {Rect(0, 0, 10000, 8000)}, 1000, 1000);
    const std::vector<std::int32_t> before = OutlineElements(Rec);
    OutlineChange change;
    ASSERT_EQ(ChangeRoomOutline(Harness().View(), name, Rect(4000, 3000, 5000, 4000), true, change),
              ChangeOutcome::Done);
    EXPECT_NEAR(change.area / 1e6, 79.0, 1e-9);
    EXPECT_EQ(mdlCommon::FormatDecimal(change.area / 1e6, 2), u"79.00");
    EXPECT_EQ(change.loops, 2u);
    EXPECT_NEAR(change.outerLength, 36000.0, 1e-6);
    EXPECT_NEAR(change.holeLength, 4000.0, 1e-6);

    const std::vector<std::int32_t> after = OutlineElements(Rec);
    ASSERT_EQ(after.size(), 8u);
    for (std::int32_t n : before) {
        EXPECT_TRUE(Contains(after, n)) << "the old sides stay the same elements";
    }
    ASSERT_EQ(change.added.size(), 4u);
    const UserAreaBytes record = Doc().ReadElementArea(before.front());
    for (std::int32_t n : change.added) {
        EXPECT_EQ(Doc().ElementType(n), 2);
        EXPECT_EQ(LayerOf(n), u"Room");
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t width = 0;
        std::int16_t layer = 0;
        Doc().GetElementAttr(n, color, lineType, width, layer);
        EXPECT_EQ(color, RoomLineColor);
        EXPECT_EQ(lineType, RoomLineType);
        EXPECT_EQ(width, RoomLineWidth);
        // A hole's line carries the room's record number and room number, -1 as its area
        // and nothing else of the room's record.
        const UserAreaBytes hole = Doc().ReadElementArea(n);
        EXPECT_EQ(ReadInt(hole, R::nRecNum), ReadInt(record, R::nRecNum));
        EXPECT_EQ(ReadInt(hole, R::nRoomNo), ReadInt(record, R::nRoomNo));
        EXPECT_EQ(ReadDouble(hole, R::dFloorArea), -1.0);
        EXPECT_EQ(ReadStr(hole, R::sRoomName), u"");
        EXPECT_EQ(ReadDouble(hole, R::dFloorLength), 0.0);
    }
    std::vector<std::int32_t> listed = change.elements;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, after);
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
    EXPECT_EQ(AttrDepth(), 0);
}

TEST_F(RoomOutline, ABayAlongASideCountsTheSharedSideOnceInOneUndoStep) {
    const std::int32_t name = AddRoom(Rec, {Rect(0, 0, 10000, 8000)}, 1000, 1000);
    // Every side carries a side number, the bottom side a corrected length: the right side
    // goes, the bottom side stays with its corrected length, no side keeps its number.
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (std::int32_t n : OutlineElements(Rec)) {
        double x1, y1, x2, y2;
        Doc().GetLineData(n, x1, y1, x2, y2);
        UserAreaBytes side;
        side.SetInt(0, static_cast<std::int16_t>(x1 == 10000 && x2 == 10000 ? 2 : 1));
        Doc().WriteElementBytes(n, RoomRecordLayout::nSideNo.Position, side.Bytes());
        if (x1 == 10000 && x2 == 10000) {
            right = n;
        }
        if (y1 == 0 && y2 == 0) {
            bottom = n;
            UserAreaBytes length;
            length.SetDouble(0, 10050.0);
            Doc().WriteElementBytes(n, TakeoffSlotLayout::dLength.Position, length.Bytes());
        }
    }
    const std::vector<ElementState> before = Snapshot();
    Harness().Control().BeginCmd();
    OutlineChange change;
    ASSERT_EQ(ChangeRoomOutline(Harness().View(), name, Rect(10000, 0, 12000, 8000), false, change),
              ChangeOutcome::Done);
    EXPECT_NEAR(change.area / 1e6, 96.0, 1e-9);
    EXPECT_EQ(change.loops, 1u);
    EXPECT_NEAR(change.outerLength, 40000.0, 1e-6);
    EXPECT_FALSE(Doc().ElementExists(right));
    ASSERT_TRUE(Doc().ElementExists(bottom));
    EXPECT_EQ(ReadDouble(Doc().ReadElementArea(bottom), TakeoffSlotLayout::dLength), 10050.0);
    for (std::int32_t n : OutlineElements(Rec)) {
        EXPECT_EQ(Doc().GetUserAreaInt(n, RoomRecordLayout::nSideNo.Position), 0);
    }
    for (std::int32_t n : change.added) {
        EXPECT_EQ(ReadDouble(Doc().ReadElementArea(n), TakeoffSlotLayout::dLength), 0.0);
    }
    EXPECT_EQ(OutlineElements(Rec).size(), 6u); // the old corners stay where the old sides end
    EXPECT_EQ(AttrDepth(), 0);

    // The control gives an element whose user data was written back under a new number, so
    // the drawing is compared without the numbers.
    Harness().Start(static_cast<std::int16_t>(CommandId::Undo));
    EXPECT_EQ(WithoutNumbers(Snapshot()), WithoutNumbers(before));
}

TEST_F(RoomOutline, RefusalsSayWhyAndLeaveEveryElementAsItWas) {
    struct Case {
        const char* name;
        Ring region;
        bool cut;
        ChangeOutcome outcome;
    };
    const Case cases[] = {
        {"disjoint region", Rect(20000, 0, 22000, 2000), false, ChangeOutcome::NotTouching},
        {"cut dividing the room", Rect(3000, -1000, 6000, 9000), true, ChangeOutcome::Divides},
        {"crossing edges", Corners({{10000, 2000}, {14000, 6000}, {14000, 2000}, {10000, 6000}}),
         false, ChangeOutcome::Crossing},
        {"region within the room", Rect(2000, 2000, 3000, 3000), false, ChangeOutcome::NoChange},
    };
    const std::int32_t name = AddRoom(Rec, {Rect(0, 0, 10000, 8000)}, 1000, 1000);
    AddRoom(9, {Rect(15000, 0, 20000, 5000)}, 16000, 1000, u"倉庫");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ElementState> before = Snapshot();
        Harness().Dialogs().AnswerMsgBox(forms::vbOK, mdlPresident::RefusalMessage(c.outcome));
        OutlineChange change;
        change.loops = 99;
        EXPECT_EQ(ChangeRoomOutline(Harness().View(), name, c.region, c.cut, change), c.outcome);
        EXPECT_EQ(change.loops, 99u);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(AttrDepth(), 0);
    }
}

TEST_F(RoomOutline, AnOutlineThatDoesNotCloseIsNotChanged) {
    const std::int32_t name = AddRoom(Rec, {Rect(0, 0, 10000, 8000)}, 1000, 1000);
    Doc().Delete(std::vector<std::int32_t>{OutlineElements(Rec).front()});
    const std::vector<ElementState> before = Snapshot();
    Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                     mdlPresident::RefusalMessage(ChangeOutcome::Failed));
    OutlineChange change;
    EXPECT_EQ(ChangeRoomOutline(Harness().View(), name, Rect(4000, 3000, 5000, 4000), true, change),
              ChangeOutcome::Failed);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RoomOutline, ASemicircularBayKeepsItsArcThroughAHoleAndACutAcrossIt) {
    Ring bay;
    bay.Add(0, 0).Add(4000, 0).Add(4000, 3000);
    bay.Add(2000, 5000, mdlPresident::RingThroughPoint).Add(0, 3000);
    const std::int32_t name = AddRoom(Rec, {bay}, 2000, 1500);
    std::int32_t arc = 0;
    for (std::int32_t n : OutlineElements(Rec)) {
        if (Doc().ElementType(n) == 4) {
            arc = n;
        }
    }
    ASSERT_NE(arc, 0);

    OutlineChange change;
    ASSERT_EQ(ChangeRoomOutline(Harness().View(), name, Rect(1000, 1000, 2000, 2000), true, change),
              ChangeOutcome::Done);
    EXPECT_EQ(mdlCommon::FormatDecimal(change.area / 1e6, 2), u"17.28"); // 12 + 2 pi - 1
    EXPECT_NEAR(change.area, (12 + 2 * Pi - 1) * 1e6, 1e-3);
    EXPECT_EQ(change.loops, 2u);
    EXPECT_TRUE(Doc().ElementExists(arc)) << "the arc is the same element";

    // A notch across the top of the arc leaves two arcs of the same circle.
    ASSERT_EQ(ChangeRoomOutline(Harness().View(), name, Rect(1500, 4000, 2500, 6000), true, change),
              ChangeOutcome::Done);
    const double a = 0.5;
    const double overlap = a * std::sqrt(4 - a * a) + 4 * std::asin(a / 2) - 2 * a;
    EXPECT_NEAR(change.area, (12 + 2 * Pi - 1 - overlap) * 1e6, 1.0);
    EXPECT_FALSE(Doc().ElementExists(arc));
    int arcs = 0;
    for (std::int32_t n : OutlineElements(Rec)) {
        double cx, cy, r, start, end;
        if (Doc().ElementType(n) == 4 && Doc().GetArcData(n, cx, cy, r, start, end)) {
            ++arcs;
            EXPECT_NEAR(cx, 2000, 1e-6);
            EXPECT_NEAR(cy, 3000, 1e-6);
            EXPECT_NEAR(r, 2000, 1e-6);
        }
    }
    EXPECT_EQ(arcs, 2);

    // The outline as the drawing now holds it reads back to the same area.
    mdlRoomPlusMinus::RoomOutline read;
    ASSERT_TRUE(mdlRoomPlusMinus::ReadRoomOutline(Doc(), name, read));
    EXPECT_NEAR(mdlPresident::NetArea(read.shape), change.area, 1.0);
    EXPECT_EQ(read.shape.holes.size(), 1u);
}

TEST_F(RoomOutline, LinesWithoutARecordNumberAreNoRoom) {
    // Imported lines carry no user data and read record number 0, all of them alike.
    UseLayer(u"Room");
    std::vector<std::int32_t> lines;
    const Ring square = Rect(0, 0, 4000, 4000);
    for (std::size_t i = 0; i < 4; ++i) {
        lines.push_back(Harness().Control().AddLine(
            square.xs[i], square.ys[i], square.xs[(i + 1) % 4], square.ys[(i + 1) % 4]));
    }
    mdlRoomPlusMinus::RoomOutline read;
    EXPECT_FALSE(mdlRoomPlusMinus::ReadRoomOutline(Doc(), lines.front(), read));
    EXPECT_EQ(read.recNo, 0);
}

} // namespace
