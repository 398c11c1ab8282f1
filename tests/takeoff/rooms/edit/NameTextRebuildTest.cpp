// Texts after a move, paste or turn: a room-name text is laid horizontal, any text that would
// read upside down is turned half round with its anchor mirrored, a changed text is made anew
// with the old one's whole user data; after a paste the room's data is edited first.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "framework/frmCADView.h"
#include "rooms/mdlCommonRoomNameRebuild.h"

#include <algorithm>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;

// These tests call the rebuild routine directly, without starting a command. The routine takes the
// element number by reference, so each test keeps the old number in a separate variable and
// compares the two to see whether a new text was made. The last argument chooses the path after a
// paste, where the room data dialog opens inside the call and its answer must therefore be queued
// beforehand.
class NameTextRebuild : public EditFixture {};

TEST_F(NameTextRebuild, LaysRoomNamesFlatAndTurnsUpsideDownTexts) {
    F().LeaveOutOfAuditSweep("the rebuild routine on its own: name texts written by hand at angles "
                             "and on layers no room command leaves them, for a room of no outline");
    // Room names go to 0 degrees and keep their anchor, while other texts turn by 180 only when
    // upside down: 100 becomes 280, and 180 becomes 0. The mirrored anchor is 8 minus the old one,
    // so 3 becomes 5 and 0 becomes 8. Notes at 91 and 269 stay as they are, and a room name at
    // 0.005 already counts as flat.
    const struct {
        const char* name;
        std::u16string layer;
        double angle;
        std::int16_t position;
        bool remade;
        double angleAfter;
        std::int16_t positionAfter;
    } cases[] = {
        {"room name at 30", u"RoomName", 30.0, 4, true, 0.0, 4},
        {"room name on the outline layer at 200", u"Room", 200.0, 0, true, 0.0, 0},
        {"room name at 0.005", u"RoomName", 0.005, 4, false, 0.005, 4},
        {"note at 180", u"Fits", 180.0, 0, true, 0.0, 8},
        {"note at 100", u"Fits", 100.0, 3, true, 280.0, 5},
        {"note at 91", u"Fits", 91.0, 1, false, 91.0, 1},
        {"note at 269", u"Fits", 269.0, 2, false, 269.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t text = AddText(c.layer, 500.0, 700.0, c.angle, c.position, u"会議室");
        ASSERT_GT(text, 0);
        // Ends on the second byte of the item set, so the byte comparison below also shows that
        // the copy does not stop at the fields before the set.
        std::vector<std::uint8_t> data(R::RoomItemSetPosition + 2, 0);
        data[0] = 7;                       // record number
        data[R::RoomItemSetPosition + 1] = 9; // a byte of the room's item set
        Doc().WriteElementBytes(text, 0, data);

        std::int32_t element = text;
        EXPECT_TRUE(mdlCommon::RebuildRoomNameText(H().View(), element, false));
        // A remade text has a new number and its old element is deleted; an untouched one keeps
        // its number and stays live.
        EXPECT_EQ(element != text, c.remade);
        EXPECT_EQ(H().IsDeleted(text), c.remade);
        double angle = 0.0;
        std::int16_t position = 0;
        TextPlacement(element, angle, position);
        EXPECT_NEAR(angle, c.angleAfter, 1e-4); // the control keeps angles in single precision
        EXPECT_EQ(position, c.positionAfter);
        EXPECT_EQ(TextOf(element), u"会議室");
        EXPECT_EQ(Doc().ReadElementArea(element).Bytes(), data);
        EXPECT_EQ(H().StateLeaks(), "");
    }
}

TEST_F(NameTextRebuild, LeavesOtherElementsAlone) {
    const std::int32_t line = H().AddLine(0, 0, 100, 100);
    std::int32_t element = line;
    // An element that is not a text still returns true, so the result alone does not tell whether
    // anything was remade.
    EXPECT_TRUE(mdlCommon::RebuildRoomNameText(H().View(), element, false));
    EXPECT_EQ(element, line);
    EXPECT_FALSE(H().IsDeleted(line));
}

TEST_F(NameTextRebuild, AfterPasteEditsTheRoomFirst) {
    const auto room = F().Plan().Rectangle(0, 0, 6000, 4000);
    const std::int32_t figure = AddFigure(u"Length3", room.NameElement);
    // Taken before any edit, as the figure got its count from the room header copied into it; the
    // last check compares against it.
    const std::int16_t count = IntAt(figure, R::nPart.Position);
    const std::u16string oldName = TextOf(room.NameElement);

    // Cancelled: the text is still made anew (horizontal, old wording); the room keeps its data.
    auto before = Snapshot();
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) {
        EXPECT_TRUE(d.Find("lblPartAtrerCopyRoom")->isVisible());
        d.Click("cmdCancel");
    });
    std::int32_t element = room.NameElement;
    EXPECT_TRUE(mdlCommon::RebuildRoomNameText(H().View(), element, true));
    EXPECT_NE(element, room.NameElement);
    EXPECT_EQ(TextOf(element), oldName);
    // The figure stands for the room's data here: its bytes after the cancel must match those in
    // the snapshot taken before the dialog.
    EXPECT_EQ(Doc().ReadElementArea(figure).Bytes(),
              std::find_if(before.begin(), before.end(), [&](const auto& e) {
                  return e.first == figure;
              })->second);

    H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) {
        d.SetText("txtRoomNo", u"77");
        d.SetText("txtRoomName", u"応接室");
        d.SetText("txtPart", u"2");
        d.Click("cmdOKAfterCopyRoom");
    });
    // The second pass starts from the text the first one made, since the room's original name
    // element is gone by now.
    const std::int32_t first = element;
    EXPECT_TRUE(mdlCommon::RebuildRoomNameText(H().View(), element, true));
    EXPECT_NE(element, first);
    EXPECT_EQ(TextOf(element), u"応接室");
    // The edit must reach the new name text, the outline and the figure alike, though only one
    // text was passed in.
    for (const std::int32_t e : {element, room.Outline.front(), figure}) {
        EXPECT_EQ(IntAt(e, R::nRoomNo.Position), 77);
        EXPECT_EQ(StrAt(e, R::sRoomName.Position), u"応接室");
    }
    // The typed count of 2 goes to the outline, not to the figure.
    EXPECT_EQ(IntAt(room.Outline.front(), R::nPart.Position), 2);
    EXPECT_EQ(IntAt(figure, R::nPart.Position), count) << "figures keep their own count";
}

} // namespace
} // namespace edittest
