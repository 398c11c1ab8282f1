// The offset takeoff where it once went wrong: a picked polyline segment lost its offset line,
// Esc did nothing in the choice between overlapping lines, a half disc's outline offered no
// side, an inward offset past the room's middle was posted inside out, a room with a hole
// ended without a word, an area row measured on one line was posted as 0, and a click on one
// side with both sides in the pick's aperture could take the other.
#include "OffsetRun.h"

#include "list/ListOffsetMode.h"
#include "list/frmCmdOffset.h"

#include "files/DrawingFileBinding.h"
#include "framework/FieldNumber.h"
#include "platform/forms/MsgBoxStyle.h"

namespace offsetrun {
namespace {

class OffsetFaults : public OffsetRun {
protected:
    void WholeView() { H().Velmora().SetViewArea(-6000, -6000, 20000, 14000); }
};

// The 10 x 8 m room with a polyline (10000,0)-(13000,4000)-(13000,8000) at its right: the
// bottom side and the polyline's first segment, each 100 inward. The bottom side runs at
// y = 100 to x = 9950, where it meets the segment moved by 100 along (-0.8, 0.6); the segment
// runs on to (12920, 4060), 4950 long. The triangle (0,100), (9950,100), (12920,4060) holds
// 9950 * 3960 / 2 = 19.70 m².
TEST_F(OffsetFaults, APickedPolylineSegmentIsOffsetAndMeasuredWithTheOtherLines) {
    Rectangle(0, 0, 10000, 8000);
    ReadPolyline({{10000, 0}, {13000, 4000}, {13000, 8000}});
    const std::int32_t undoTarget = H().UndoTarget();
    Start(5000, 0, {u"巾木", u"床"}, "optReference");
    ASSERT_EQ(H().Depth(), 1);
    PickLine(5000, 0, u"100", 5000, 500);
    PickLine(11500, 2000, u"100", 11000, 2200);
    Confirm();
    ReadList();
    H().Enter();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(lengthFormula, u"9.95+4.95");
    EXPECT_EQ(lengthValue, u"14.90");
    EXPECT_EQ(areaValue, u"19.70");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"14.90");
    EXPECT_EQ(RowOf(listRows, u"床").total, u"19.70");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 2);
    EXPECT_NE(H().UndoTarget(), undoTarget);
    Audit("a room side and a polyline segment offset");

    // A polyline segment alone, in a second room: (21000,3000)-(29000,3000) at 100, 8.00 m.
    Rectangle(20000, 0, 30000, 8000);
    ReadPolyline({{21000, 3000}, {29000, 3000}, {29000, 6000}});
    Start(20000, 4000, {u"巾木"}, "optReference");
    PickLine(25000, 3000, u"100", 25000, 3500);
    Confirm();
    ReadList();
    H().Enter();
    EXPECT_EQ(lengthValue, u"8.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 3);
    EXPECT_TRUE(H().Dialogs().Messages().empty());
    Audit("a polyline segment alone");
}

// Esc while the choice between two lines under the click is shown gives up the choice and
// ends the run, as Esc ends every step of it.
TEST_F(OffsetFaults, EscEndsTheChoiceBetweenOverlappingLines) {
    Rectangle(0, 0, 10000, 8000);
    ReadLine(2000, 0, 8000, 0);
    Start(0, 4000, {u"巾木"}, "optReference");
    ASSERT_EQ(H().Depth(), 1);
    H().Click(5000, 0);
    EXPECT_EQ(H().Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
    ReadList();
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(listRows.empty());
    EXPECT_FALSE(frmCmdOffset::Instance().isVisible());
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    Audit("Esc in the choice");
}

// The half disc: the line (0,0)-(6000,0) and the arc back through (3000,3000), 100 inward.
// The arc keeps its centre (3000,0) at radius 2900 and meets the line y = 100 at
// x = 3000 ± 2898.28: the line 5.80, the arc 2900 * (π - 2 asin(100/2900)) = 8.91, together
// 14.71; the circle's segment above the chord 2900² / 2 * (θ - sin θ) = 12.63 m².
TEST_F(OffsetFaults, AHalfDiscOutlineIsOfferedOnBothSidesAndMeasured) {
    PointRow({{0, 0}, {6000, 0}, {3000, 3000, true}, {0, 0, true}});
    Audit("half disc");
    Start(3000, 0, {u"巾木", u"床"}, "optRoomAreaLine", u"100");
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(OnLayer(u"OffsetTmpSelectLine"), 4);
    EXPECT_EQ(H().Prompt(), u"内側か外側のオフセット線を選択して下さい。");
    Confirm();
    ReadList();
    ZoomTo(3000, 100);
    H().Click(3000, 100);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(lengthValue, u"14.71");
    EXPECT_EQ(areaValue, u"12.63");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"14.71");
    EXPECT_EQ(RowOf(listRows, u"床").total, u"12.63");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 2);
    EXPECT_EQ(OnLayer(u"OffsetTmpSelectLine"), 0);
    Audit("half disc offset inward");
}

// 4500 inward on the 10 x 8 m room would cross the sides over (a 1 x 1 square inside out):
// the whole amount offers the outer side only (19.00 + 17.00 twice, 72.00 m), and the four
// sides picked one by one at 4500 inward are refused with the offset message.
TEST_F(OffsetFaults, AnInwardOffsetPastTheMiddleOfTheRoomIsRefused) {
    Rectangle(0, 0, 10000, 8000);
    Start(5000, 0, {u"巾木"}, "optRoomAreaLine", u"4500");
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(OnLayer(u"OffsetTmpSelectLine"), 4);
    ZoomTo(5000, 4500);
    H().Click(5000, 4500); // where the inside-out square would lie: nothing to choose
    EXPECT_EQ(H().Depth(), 1);
    Confirm();
    ReadList();
    ZoomTo(5000, -4500);
    H().Click(5000, -4500);
    EXPECT_EQ(lengthValue, u"72.00");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"72.00");
    Audit("outer side taken");

    WholeView();
    const std::int32_t undoTarget = H().UndoTarget();
    const int offsetLines = OnLayer(u"OffsetLine");
    Start(5000, 0, {u"床"}, "optReference");
    PickLine(5000, 0, u"4500", 5000, 500);
    PickLine(10000, 4000, u"4500", 9500, 4000);
    PickLine(5000, 8000, u"4500", 5000, 7500);
    PickLine(0, 4000, u"4500", 500, 4000);
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ListOffsetMode::CannotOffset));
    ReadList();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(RowOf(listRows, u"床").total, u"0.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), offsetLines);
    EXPECT_EQ(H().UndoTarget(), undoTarget);
    Audit("inside out refused");
}

// The offset amount is a number the plan can hold: 1e40 (or NaN) is refused with the rule's
// message when the side is clicked, and the line waits for an amount; one typed then is taken.
TEST_F(OffsetFaults, AnAmountBeyondThePlanIsRefusedWhenTheSideIsClicked) {
    Rectangle(0, 0, 10000, 8000);
    Start(5000, 0, {u"巾木"}, "optReference");
    ASSERT_EQ(H().Depth(), 1);
    H().Click(5000, 0);
    for (const char16_t* amount : {u"1e40", u"NaN"}) {
        H().Dialogs().AnswerMsgBox(forms::vbOK);
        frmCmdOffset::Instance().txtOffset->setText(QString::fromStdU16String(amount));
        H().Click(5000, 500);
        ASSERT_FALSE(H().Dialogs().Messages().empty());
        EXPECT_EQ(H().Dialogs().Messages().back().m_Prompt,
                  std::u16string_view(amount) == u"NaN"
                      ? std::u16string(u"オフセット量に不正な値が設定されています。")
                      : FieldNumber::RangeMessage(-10000000, 10000000));
        EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
        EXPECT_EQ(H().Depth(), 1);
    }
    frmCmdOffset::Instance().txtOffset->setText(QStringLiteral("100"));
    H().Click(5000, 500);
    Confirm();
    ReadList();
    H().Enter();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(OnLayer(u"OffsetLine"), 1);
    Audit("an amount the plan holds, after two it does not");
}

// The room with a 1 x 1 m hole: its outer outline is offset, 9.80 + 7.80 twice, and the
// estimator is told that the hole is left out.
TEST_F(OffsetFaults, TheOutlineOfARoomWithAHoleIsOffsetOnItsOuterLoop) {
    Rectangle(0, 0, 10000, 8000, {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}});
    Audit("room with a hole");
    Start(5000, 0, {u"巾木"}, "optRoomAreaLine", u"100", true);
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(OnLayer(u"OffsetTmpSelectLine"), 8);
    Confirm();
    ReadList();
    ZoomTo(5000, 100);
    H().Click(5000, 100);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(lengthFormula, u"9.80+7.80+9.80+7.80");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"35.20");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 4);
    Audit("room with a hole offset");
}

// Zoomed out, the pick aperture covers both sides drawn 100 either side of the outline: the
// side clicked on is the one taken, on a side, nearer one than the other, and on the arc of a
// half disc. The 10 x 8 m room inside 9.80 + 7.80 twice, outside 10.20 + 8.20 twice; the half
// disc of radius 3000 inside 14.71 (see above), outside the line 2 * √(3100² - 100²) = 6.20
// and the arc 3100 * (π + 2 asin(100/3100)) = 9.94.
TEST_F(OffsetFaults, ASideClickedWithBothInTheApertureIsTheOneTaken) {
    const struct {
        bool halfDisc;
        double x, y;
        const char16_t* total;
    } cases[] = {
        {false, 5000, 100, u"35.20"}, {false, 5000, -100, u"36.80"}, {false, 5000, 40, u"35.20"},
        {false, 5000, -40, u"36.80"}, {true, 3000, 2900, u"14.71"},  {true, 3000, 3100, u"16.14"},
    };
    double x0 = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        H().Velmora().SetViewArea(x0 - 6000, -6000, x0 + 20000, 14000);
        if (c.halfDisc) {
            PointRow({{x0, 0}, {x0 + 6000, 0}, {x0 + 3000, 3000, true}, {x0, 0, true}});
        } else {
            Rectangle(x0, 0, x0 + 10000, 8000);
        }
        Start(x0 + 3000, 0, {u"巾木"}, "optRoomAreaLine", u"100");
        ASSERT_EQ(H().Depth(), 1);
        Confirm();
        ReadList();
        H().Velmora().SetViewArea(x0 - 100000, -100000, x0 + 100000, 100000);
        H().Click(x0 + c.x, c.y);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(RowOf(listRows, u"巾木").total, c.total);
        x0 += 20000;
    }
    Audit("sides taken zoomed out");
}

// An area row needs a closed outline: one line offset gives it nothing to measure. The run is
// refused with its message, nothing is drawn or posted, and no undo step is left.
TEST_F(OffsetFaults, AnAreaRowOnASingleOffsetLineIsRefused) {
    Rectangle(0, 0, 10000, 8000);
    const std::int32_t undoTarget = H().UndoTarget();
    Start(5000, 0, {u"床", u"巾木"}, "optReference");
    PickLine(5000, 0, u"100", 5000, 500);
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ListOffsetMode::NoAreaFromOneLine));
    ReadList();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(RowOf(listRows, u"床").total, u"0.00");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"0.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
    EXPECT_EQ(H().UndoTarget(), undoTarget);
    Audit("area on one line refused");
}

// The offset takeoff on the program folder as the program installs it, where estimators met
// it: a room whose inward offset closes it up, a side that cannot be offset, the measurement
// taken back in the confirmation, and two length rows at once.
class ShippedOffset : public OffsetRun {
protected:
    ShippedOffset() : OffsetRun(Shipped{}) {}
    void WholeView() { H().Velmora().SetViewArea(-6000, -6000, 40000, 14000); }
};

// 4000 inward on the 10 x 8 m room meets the long sides: the inner side would be 2.00 + 2.00
// of length and no area. It is not offered, and the prompt says so; by the lines picked one
// by one it is refused as an offset turned inside out is.
TEST_F(ShippedOffset, AnOffsetThatClosesTheRoomIsRefused) {
    Rectangle(0, 0, 10000, 8000);
    const std::int32_t undoTarget = H().UndoTarget();
    Start(5000, 0, {u"巾木", u"床"}, "optRoomAreaLine", u"4000");
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(OnLayer(u"OffsetTmpSelectLine"), 4);
    EXPECT_EQ(H().Prompt(), ListOffsetMode::OnlyOutside);
    ZoomTo(5000, 4000);
    H().Click(5000, 4000); // where the closed-up inside would lie: nothing to choose
    EXPECT_EQ(H().Depth(), 1);
    ReadList();
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
    EXPECT_EQ(H().UndoTarget(), undoTarget);
    Audit("the closing side not offered");

    WholeView();
    Start(5000, 0, {u"床"}, "optReference");
    PickLine(5000, 0, u"4000", 5000, 500);
    PickLine(10000, 4000, u"4000", 9500, 4000);
    PickLine(5000, 8000, u"4000", 5000, 7500);
    PickLine(0, 4000, u"4000", 500, 4000);
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ListOffsetMode::CannotOffset));
    ReadList();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(RowOf(listRows, u"床").total, u"0.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
    EXPECT_EQ(H().UndoTarget(), undoTarget);
    Audit("closing lines refused");
}

// The room with a 1 x 1 m hole offset as a whole: the estimator is told that the hole is left
// out, and the floor is the offset outer outline.
TEST_F(ShippedOffset, AHoleLeftOutOfAnOffsetIsSaid) {
    Rectangle(0, 0, 10000, 8000, {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}});
    Start(5000, 0, {u"巾木", u"床"}, "optRoomAreaLine", u"100", true);
    ASSERT_EQ(H().Depth(), 1);
    Confirm();
    ReadList();
    ZoomTo(5000, 100);
    H().Click(5000, 100);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(areaFormula, u"9.80*7.80");
    EXPECT_EQ(lengthFormula, u"9.80+7.80+9.80+7.80");
    Audit("the holed room offset");
}

// 直前の計測を取消 in the confirmation takes the offset lines and figures away; formulas typed
// again and 終了 then post nothing, and say so; no undo step is left.
TEST_F(ShippedOffset, TakenBackThenTypedAgainSaysNothingWasPosted) {
    Rectangle(0, 0, 10000, 8000);
    const std::int32_t undoTarget = H().UndoTarget();
    Start(5000, 0, {u"巾木", u"床"}, "optRoomAreaLine", u"100");
    H().Dialogs().AnswerForm("frmCmdGatherConfirm", [](forms::FormDriver& f) {
        f.Click(QStringLiteral("cmdUndo"));
        f.SetText(QStringLiteral("txtLengthFormula"), u"9.80+7.80+9.80+7.80");
        f.SetText(QStringLiteral("txtAreaFormula"), u"9.80*7.80");
        f.Click(QStringLiteral("cmdEnd"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(ListOffsetMode::NothingPosted));
    ReadList();
    ZoomTo(5000, 100);
    H().Click(5000, 100);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"0.00");
    EXPECT_EQ(RowOf(listRows, u"床").total, u"0.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
    EXPECT_EQ(H().UndoTarget(), undoTarget);
    Audit("taken back");
}

// Two length rows at once show their length with the drawing's two decimals, as one does.
TEST_F(ShippedOffset, TwoLengthRowsShowTheirLengthWithTwoDecimals) {
    for (const std::vector<std::u16string>& parts :
         {std::vector<std::u16string>{u"巾木"}, std::vector<std::u16string>{u"巾木", u"廻り縁"}}) {
        SCOPED_TRACE(parts.size());
        const double x = parts.size() == 1 ? 0.0 : 20000.0;
        Rectangle(x, 0, x + 10000, 8000);
        Start(x + 5000, 0, parts, "optRoomAreaLine", u"100");
        Confirm();
        ReadList();
        ZoomTo(x + 5000, 100);
        H().Click(x + 5000, 100);
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(lengthValue, u"35.20");
        Audit("offset");
        WholeView();
    }
}

// An offset given up with Esc, at each of its steps, leaves the drawing as its file holds it:
// the close has nothing to ask about and Undo nothing to take back.
TEST_F(OffsetFaults, AnOffsetCancelledWithEscLeavesNothingToSave) {
    Rectangle(0, 0, 10000, 8000);
    H().Start(88); // saved: the drawing now is its file
    ASSERT_TRUE(drawingfile::NothingToSave(H().Control()));
    const std::int32_t undoTarget = H().UndoTarget();
    struct Case {
        const char* Step;
        int Picks; // lines picked before Esc
        bool Amount; // the last line's amount typed and its side clicked
    };
    for (const Case& c : {Case{"before a pick", 0, false}, Case{"a line waiting for its amount", 1, false},
                          Case{"a line offset, before Enter", 1, true}}) {
        SCOPED_TRACE(c.Step);
        Start(5000, 4000, {u"巾木"}, "optReference");
        ASSERT_EQ(H().Depth(), 1);
        if (c.Picks > 0 && c.Amount) {
            PickLine(5000, 0, u"100", 5000, 500);
        } else if (c.Picks > 0) {
            H().Click(5000, 0);
        }
        ReadList();
        H().Esc();
        while (H().Depth() > 0) {
            H().Esc();
        }
        EXPECT_EQ(OnLayer(u"OffsetLine"), 0);
        EXPECT_EQ(H().UndoTarget(), undoTarget);
        EXPECT_TRUE(drawingfile::NothingToSave(H().Control())) << "the drawing differs from its file";
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    Audit("offsets given up with Esc");
}

} // namespace
} // namespace offsetrun
