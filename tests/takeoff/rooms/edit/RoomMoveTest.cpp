// The room move: the angle keys, and the move itself, which takes every element of the room
// (outline, name, takeoff figures, fittings) and nothing of another room, keeps their records
// and lays the name text flat again.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"

#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "rooms/clsCmdMoveRoom.h"

#include <algorithm>
#include <cmath>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
constexpr std::int16_t kMoveRoom = static_cast<std::int16_t>(CommandId::MoveRoom);

// Adds nothing to the fixture and only groups these tests. The first test drives the command
// object directly through UpdateDrag, while the others run the command through the harness with
// clicks, function keys and typed input, then read the drawing back.
class RoomMove : public EditFixture {};

TEST_F(RoomMove, AngleKeysFoldTheTotalAngle) {
    const struct {
        const char* name;
        // Mode 1 stands for F10 and adds 15 degrees, mode 2 for F9, and mode 3 sets a typed angle
        // taken from the value. F9 toggles the mirror and adds 180 degrees only when the mirror
        // goes on: from 0 three presses give 180 mirrored, 180 plain, then 360 folded to 0 and
        // mirrored. Folding corrects by 360 once at most, so 800 ends at 440.
        std::vector<std::pair<std::int16_t, double>> steps; // mode, value
        double angle;
        bool mirror;
    } cases[] = {
        {"24 F10", std::vector<std::pair<std::int16_t, double>>(24, {1, 0.0}), 0.0, false},
        {"A-90", {{3, -90.0}}, 270.0, false},
        {"A-30", {{3, -30.0}}, 330.0, false},
        {"A400", {{3, 400.0}}, 40.0, false},
        {"A800, one correction only", {{3, 800.0}}, 440.0, false},
        {"F9 then F10", {{2, 0.0}, {1, 0.0}}, 195.0, true},
        {"F10 then four F9", {{1, 0.0}, {2, 0.0}, {2, 0.0}, {2, 0.0}, {2, 0.0}}, 15.0, false},
        {"F9 twice", {{2, 0.0}, {2, 0.0}}, 180.0, false},
        {"F9 three times", {{2, 0.0}, {2, 0.0}, {2, 0.0}}, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new command for each case, so no angle or mirror state carries over from the case
        // before.
        clsCmdMoveRoom command;
        command.UpdateDrag(H().View(), 0);
        for (const auto& [mode, value] : c.steps) {
            command.UpdateDrag(H().View(), mode, value);
        }
        EXPECT_NEAR(command.m_turn.Total, c.angle, 1e-9);
        EXPECT_EQ(command.m_turn.Mirror, c.mirror);
    }
}

TEST_F(RoomMove, MovesEveryElementOfTheRoomTurnedWithItsRecords) {
    const auto room = F().Plan().Rectangle(0, 0, 6000, 4000);
    takeofftest::PlanBuilder::Options other;
    other.Name = u"倉庫";
    const auto neighbour = F().Plan().Rectangle(8000, 0, 12000, 4000, other);
    const std::int32_t figure = AddFigure(u"Area", room.NameElement, 1, 1000.0);
    // A fitting mark of the room (its room number at byte 32) and one of the neighbour whose
    // byte 0 happens to equal the room's record number.
    const std::int32_t mark = AddText(u"Fits", 1000.0, 3000.0, 0.0, 4, u"W1");
    // Each record number is written as a single byte and the byte above it stays 0, so this setup
    // holds only for record numbers up to 255.
    std::vector<std::uint8_t> fitting(34, 0);
    fitting[R::nRecNum.Position] = static_cast<std::uint8_t>(neighbour.RecordNo);
    fitting[32] = static_cast<std::uint8_t>(room.RecordNo);
    Doc().WriteElementBytes(mark, 0, fitting);
    const std::int32_t strange = AddText(u"Fits", 9000.0, 3000.0, 0.0, 4, u"W2");
    std::swap(fitting[0], fitting[32]);
    Doc().WriteElementBytes(strange, 0, fitting);
    // Read before the move, because the move deletes this element and the copy can only be
    // recognised by its bytes.
    const auto figureData = Doc().ReadElementArea(figure).Bytes();

    H().Start(kMoveRoom);
    H().Click(0, 2000);
    H().Click(0, 0); // base point
    H().FunctionKey(10);
    H().FunctionKey(10); // 30 degrees
    // The typed angle replaces the 30 degrees instead of adding to them; a total of 120 would not
    // give the extents checked below.
    H().Enter(u"A90");   // typed: 90 degrees
    H().Click(20000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");

    for (const std::int32_t e : room.Outline) {
        EXPECT_TRUE(H().IsDeleted(e));
    }
    EXPECT_TRUE(H().IsDeleted(figure));
    EXPECT_TRUE(H().IsDeleted(mark));
    EXPECT_FALSE(H().IsDeleted(strange)) << "another room's fitting stays";
    EXPECT_FALSE(H().IsDeleted(neighbour.NameElement));

    // Turned a quarter about the base point and put at (20000, 0): x 16000..20000, y 0..6000.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    int lines = 0;
    for (const std::int32_t e : Layer(u"Room")) {
        // The moved lines are new elements, so they are found by the record number they keep,
        // which also leaves out the neighbour's outline.
        if (IntAt(e, R::nRecNum.Position) != room.RecordNo) {
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(Doc().GetLineData(e, x1, y1, x2, y2));
        minX = std::min({minX, x1, x2});
        maxX = std::max({maxX, x1, x2});
        minY = std::min({minY, y1, y2});
        maxY = std::max({maxY, y1, y2});
        ++lines;
    }
    // The extents alone would miss a line drawn twice or an inner one lost.
    EXPECT_EQ(lines, static_cast<int>(room.Outline.size()));
    EXPECT_NEAR(minX, 16000.0, 1e-6);
    EXPECT_NEAR(maxX, 20000.0, 1e-6);
    EXPECT_NEAR(minY, 0.0, 1e-6);
    EXPECT_NEAR(maxY, 6000.0, 1e-6);

    const auto moved = Layer(u"Area");
    const auto copy = std::find_if(moved.begin(), moved.end(), [&](std::int32_t e) {
        return Doc().ReadElementArea(e).Bytes() == figureData;
    });
    EXPECT_NE(copy, moved.end()) << "the figure moved with its record";

    const auto names = Layer(u"RoomName");
    const auto name = std::find_if(names.begin(), names.end(), [&](std::int32_t e) {
        return IntAt(e, R::nRecNum.Position) == room.RecordNo;
    });
    ASSERT_NE(name, names.end());
    // Starts away from 0 so that an angle never filled in fails the check below.
    double angle = 1.0;
    std::int16_t position = 0;
    TextPlacement(*name, angle, position);
    EXPECT_NEAR(angle, 0.0, 1e-4) << "the name reads horizontally again";
}

TEST_F(RoomMove, F8AndEscGiveEverythingBack) {
    const auto room = F().Plan().Rectangle(0, 0, 6000, 4000);
    const auto before = Snapshot();
    H().Start(kMoveRoom);
    H().Click(0, 2000);
    H().Click(0, 0);
    H().FunctionKey(8); // drag removed, the room stays selected
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_FALSE(H().Velmora().SelectElements().empty());
    // A new base point without picking the room again, so that Esc comes after a second drag has
    // been started.
    H().Click(0, 0);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(H().IsDeleted(room.NameElement));
}

} // namespace
} // namespace edittest
