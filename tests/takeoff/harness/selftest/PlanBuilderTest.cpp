// The plan builder: rooms entered through the room-definition commands come back with their
// own outline, name text and record number, also when the plan already holds rooms.
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFixture.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"

#include <gtest/gtest.h>

namespace {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;

// The second room is entered into a plan that already holds the first, which is what could mix up
// their records.
TEST(PlanBuilder, EntersRoomsOfEveryKindThroughTheCommands) {
    TakeoffFixture f;
    VelmoraDocumentControl& doc = f.Document();
    PlanBuilder::Options office;
    // Kind and Name keep their defaults; the name 事務室 read back below is the default one.
    office.RoomNo = u"101";
    const PlanBuilder::Room first = f.Plan().Rectangle(0, 0, 4000, 3000, office);
    PlanBuilder::Options outside;
    outside.Kind = 2;
    outside.Name = u"駐車場";
    // The points flagged true describe the arc: from (14000, 0) through (12000, 2000) back to
    // (10000, 0), a half circle of radius 2000.
    const PlanBuilder::Room second =
        f.Plan().PointRow({{10000, 0}, {14000, 0}, {12000, 2000, true}, {10000, 0, true}}, outside);

    ASSERT_EQ(first.Outline.size(), 4u);
    EXPECT_EQ(second.Outline.size(), 2u) << "a line and the arc back to the start";
    EXPECT_EQ(doc.ElementType(second.Outline[1]), 4);
    EXPECT_NE(first.RecordNo, second.RecordNo);
    EXPECT_GT(first.RecordNo, 0);
    const UserAreaBytes a = doc.ReadElementArea(first.NameElement);
    // The number is given as text, "101", but the record holds it as an integer.
    EXPECT_EQ(a.GetInt(RoomRecordLayout::nRoomNo.Position), 101);
    EXPECT_EQ(a.GetStr(RoomRecordLayout::sRoomName.Position), u"事務室");
    const UserAreaBytes b = doc.ReadElementArea(second.NameElement);
    EXPECT_EQ(b.GetStr(RoomRecordLayout::sRoomName.Position), u"駐車場");
    EXPECT_EQ(b.GetInt(RoomRecordLayout::nRoomType.Position), 2);
    // The outline elements carry the record number too, not just the name text.
    for (const std::int32_t e : second.Outline) {
        EXPECT_EQ(doc.ReadElementArea(e).GetInt(RoomRecordLayout::nRecNum.Position),
                  second.RecordNo);
    }
    // No command is left waiting, and every scripted dialog answer was used.
    EXPECT_EQ(f.Harness().Depth(), 0);
    EXPECT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u);
}

TEST(PlanBuilder, CutsHolesThroughTheAreaChange) {
    TakeoffFixture f;
    VelmoraDocumentControl& doc = f.Document();
    PlanBuilder::Options columns;
    columns.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}},
                     {{7000, 5000}, {8000, 5000}, {8000, 6000}}};
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000, columns);

    ASSERT_GT(room.NameElement, 0);
    // The room is 10 m by 8 m, 80 m2. The square hole takes 1.0 and the triangle 0.5, which leaves
    // 78.5.
    EXPECT_DOUBLE_EQ(
        doc.ReadElementArea(room.NameElement).GetDouble(RoomRecordLayout::dFloorArea.Position),
        78.5);
    // 4 + 4 + 3 = 11: the holes' sides belong to the room's outline and must carry its record
    // number as well.
    EXPECT_EQ(room.Outline.size(), 11u) << "four sides, a square and a triangle";
    for (const std::int32_t e : room.Outline) {
        EXPECT_EQ(doc.ReadElementArea(e).GetInt(RoomRecordLayout::nRecNum.Position),
                  room.RecordNo);
    }
    EXPECT_EQ(f.Harness().Depth(), 0);
    EXPECT_EQ(f.Harness().Dialogs().PendingAnswers(), 0u);
}

} // namespace
