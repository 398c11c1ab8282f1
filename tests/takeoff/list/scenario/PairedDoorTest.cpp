// A door through a partition two rooms share, placed by 建具複壁 and by 建具 on the program folder
// as the program installs it: the wall rows of the rooms take the door's opening, each row's
// quantity staying its formula's value; the skirting rows (measured in metres) are left as they
// are by both commands alike; a room whose skirting was measured by range takes the door too.
#include "ListScenario.h"

namespace paireddoortest {
namespace {

using namespace listscenario;

// The office 10 x 8 m and 会議室 4 x 4 m to its right, sharing the office's right side from 0 to
// 4 m; each room's skirting and wall (2.40 high) measured from its list.
class PairedDoor : public ListScenario {
protected:
    PairedDoor() : ListScenario(Shipped{}) {
        takeofftest::PlanBuilder::Options options;
        options.Master = u"事務室";
        options.Name = u"会議室";
        meeting = f.Plan().Rectangle(10000, 0, 14000, 4000, options);
        EXPECT_NE(meeting.RecordNo, 0);
    }

    // The rows of the meeting room, from its list.
    void AtMeetingRoom() { listAt = {12000, 0}; }
    void AtOffice() { listAt = {5000, 0}; }

    // The meeting room's sides picked for the row: the shared side offers its own line first,
    // which Enter takes.
    void MeasureMeetingSides(const std::u16string& part) {
        AtMeetingRoom();
        StartGather(part, false);
        EndRun();
        H().Click(12000, 0);
        H().Click(14000, 2000);
        H().Click(12000, 4000);
        H().Click(10000, 2000);
        H().Enter();
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    void MeasureOffice() {
        AtOffice();
        MeasureLines(u"020", {{5000, 0}, {10000, 6000}, {5000, 8000}, {0, 4000}});
        Type(u"030", GatherCol::Height, u"2.40");
        MeasureLines(u"030", {{5000, 0}, {10000, 6000}, {5000, 8000}, {0, 4000}});
    }
    void ChooseFitting(const std::u16string& mark) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
    }
    // WD1 (900 x 2000, through the skirting) on the shared side by 建具複壁: one click catches
    // both rooms' walls. A `refusal` is the message the last click is answered with.
    void PlacePaired(const std::u16string& refusal = {}) {
        ChooseFitting(u"WD1");
        if (!refusal.empty()) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::AddFits2);
        H().Click(10000, 2000);
        H().Click(10000, 2000);
        H().Click(11000, -1500);
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    // The row of the room whose stored formula begins with `head`: its formula and quantity.
    std::pair<std::u16string, double> RowOf(std::int16_t room, const std::u16string& head) {
        for (std::int16_t detail = 1; detail <= 20; ++detail) {
            std::u16string formula, layer;
            double quantity = 0.0;
            mdlCommon::GetDetailValue(room, detail, formula, layer, quantity);
            if (formula.rfind(head, 0) == 0) {
                return {formula, quantity};
            }
        }
        return {};
    }
    // The door's opening in the wall of a room: 0.90 x (2.00 less the room's skirting).
    double Opening(std::int16_t room) {
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == room &&
                H().Velmora().GetElementLayerName(e) == u"Room") {
                const double skirting = Doc().ReadElementArea(e).GetDouble(R::dWoodHeight.Position);
                return std::round(0.90 * (2.00 - skirting / 1000.0) * 100.0) / 100.0;
            }
        }
        ADD_FAILURE() << "no outline of room " << room;
        return 0.0;
    }

    takeofftest::PlanBuilder::Room meeting;
};

TEST_F(PairedDoor, BothWallsTakeTheDoorAndTheSkirtingsStayAsMeasured) {
    MeasureOffice();
    MeasureMeetingSides(u"020");
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureMeetingSides(u"030");
    AtOffice();
    takeofftest::ExpectAuditClean(f, "measured");

    PlacePaired();
    takeofftest::ExpectAuditClean(f, "the door by 建具複壁");
    const auto officeWall = RowOf(room.RecordNo, u"(10.00+8.00+10.00+8.00)*2.40");
    EXPECT_EQ(officeWall.first, u"(10.00+8.00+10.00+8.00)*2.40-WD1");
    EXPECT_NEAR(officeWall.second, 86.40 - Opening(room.RecordNo), 1e-9);
    const auto meetingWall = RowOf(meeting.RecordNo, u"(4.00+4.00+4.00+4.00)*2.40");
    EXPECT_EQ(meetingWall.first, u"(4.00+4.00+4.00+4.00)*2.40-WD1");
    EXPECT_NEAR(meetingWall.second, 38.40 - Opening(meeting.RecordNo), 1e-9);
    // The skirtings are measured in metres: like 建具, 建具複壁 leaves them as they are.
    EXPECT_EQ(RowOf(room.RecordNo, u"10.00+8.00"),
              (std::pair<std::u16string, double>{u"10.00+8.00+10.00+8.00", 36.0}));
    EXPECT_EQ(RowOf(meeting.RecordNo, u"4.00+4.00"),
              (std::pair<std::u16string, double>{u"4.00+4.00+4.00+4.00", 16.0}));

    // A factor on the skirting multiplies its own quantity, never a jump.
    Type(u"020", GatherCol::Factor, u"2");
    takeofftest::ExpectAuditClean(f, "a factor on the office's skirting");

    Run(CommandId::Undo);
    Run(CommandId::Undo);
    takeofftest::ExpectAuditClean(f, "undone");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00").first, u"(10.00+8.00+10.00+8.00)*2.40");
    Run(CommandId::Redo);
    takeofftest::ExpectAuditClean(f, "redone");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00").first, u"(10.00+8.00+10.00+8.00)*2.40-WD1");
}

// The meeting room's skirting measured by range (its outline clicked round): the door by
// 建具複壁 through its wall is placed and deducted, not refused.
TEST_F(PairedDoor, ARoomWhoseSkirtingWasMeasuredByRangeTakesTheDoor) {
    MeasureOffice();
    AtMeetingRoom();
    MeasureRange(u"020", 10000, 0, 14000, 4000);
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureMeetingSides(u"030");
    AtOffice();
    takeofftest::ExpectAuditClean(f, "measured");

    PlacePaired();
    takeofftest::ExpectAuditClean(f, "the door by 建具複壁");
    EXPECT_EQ(RowOf(meeting.RecordNo, u"(4.00").first, u"(4.00+4.00+4.00+4.00)*2.40-WD1");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00").first, u"(10.00+8.00+10.00+8.00)*2.40-WD1");
}

// The same with the meeting room's skirting measured by the takeoff command (its outline
// clicked round as a range).
TEST_F(PairedDoor, ASkirtingMeasuredByTheTakeoffCommandsRangeTakesTheDoorToo) {
    MeasureOffice();
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", 1); // 巾木
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optRange", true);
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    Run(CommandId::GatherMsr);
    H().Click(12000, 0);
    ASSERT_EQ(H().Depth(), 1);
    if (frmCmdRoomDataSet* window = InputWindow()) {
        window->optKukei->click();
    }
    H().Click(10000, 0);
    H().Click(14000, 4000);
    if (H().Depth() == 1) {
        H().Enter();
    }
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    AtMeetingRoom();
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureMeetingSides(u"030");
    AtOffice();
    takeofftest::ExpectAuditClean(f, "measured");

    PlacePaired();
    takeofftest::ExpectAuditClean(f, "the door by 建具複壁");
    EXPECT_EQ(RowOf(meeting.RecordNo, u"(4.00").first, u"(4.00+4.00+4.00+4.00)*2.40-WD1");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00").first, u"(10.00+8.00+10.00+8.00)*2.40-WD1");
}

// The same door by 建具 on the office's right wall: the wall takes it and the skirting stays,
// as by 建具複壁.
TEST_F(PairedDoor, TheDoorByOneWallLeavesTheSkirtingAsThePairedDoorDoes) {
    MeasureOffice();
    ChooseFitting(u"WD1");
    Run(CommandId::AddFits);
    H().Click(10000, 6000);
    H().Click(10000, 6000);
    H().Click(11000, 9500);
    ASSERT_EQ(H().Depth(), 0);
    takeofftest::ExpectAuditClean(f, "the door by 建具");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00").first, u"(10.00+8.00+10.00+8.00)*2.40-WD1");
    EXPECT_EQ(RowOf(room.RecordNo, u"10.00+8.00"),
              (std::pair<std::u16string, double>{u"10.00+8.00+10.00+8.00", 36.0}));
}

// The meeting room's wall row typed down to almost nothing (0.005*0.5 stores 0.00): the door
// by 建具複壁 would leave it "0.005*0.5-WD1" = -1.80. It is refused as 建具 refuses a door its
// wall row cannot hold, and both rooms, the drawing and the undo history stay as they were.
TEST_F(PairedDoor, ADoorAWallRowCannotHoldIsRefusedForBothRooms) {
    MeasureOffice();
    MeasureMeetingSides(u"020");
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureMeetingSides(u"030");
    AtMeetingRoom();
    Type(u"030", GatherCol::Formula, u"0.005*0.5");
    AtOffice();
    takeofftest::ExpectAuditClean(f, "measured, the meeting room's wall typed down");
    const auto officeWall = RowOf(room.RecordNo, u"(10.00");
    const auto meetingWall = RowOf(meeting.RecordNo, u"0.005*0.5");
    ASSERT_EQ(officeWall.first, u"(10.00+8.00+10.00+8.00)*2.40");
    ASSERT_FALSE(meetingWall.first.empty());
    const std::size_t elements = Doc().DrawElements().size();

    PlacePaired(u"建具が壁上に正しく配置されていません。");
    takeofftest::ExpectAuditClean(f, "the door refused");
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00"), officeWall);
    EXPECT_EQ(RowOf(meeting.RecordNo, u"0.005*0.5"), meetingWall);
    EXPECT_EQ(Doc().DrawElements().size(), elements);
    for (const std::int32_t e : Doc().DrawElements()) {
        EXPECT_NE(H().Velmora().GetElementLayerName(e), u"Fits") << "element " << e;
    }

    // The refusal recorded no step: the Undo takes back the typed formula.
    Run(CommandId::Undo);
    takeofftest::ExpectAuditClean(f, "undone");
    EXPECT_TRUE(RowOf(meeting.RecordNo, u"0.005*0.5").first.empty());
    EXPECT_EQ(RowOf(room.RecordNo, u"(10.00"), officeWall);
}

} // namespace
} // namespace paireddoortest
