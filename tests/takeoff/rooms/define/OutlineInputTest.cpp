// The outline input of the room-definition commands: the input-method window, the points of a
// point row with their arcs, F8 and Enter, and the feedback while the user clicks.
#include "DefineFixture.h"

#include "harness/PlanBuilder.h"

#include "framework/mdlCmdManager.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ModalSeam.h"

#include <numbers>

namespace definetest {
namespace {

constexpr char16_t kCollinear[] =
    u"円弧の3点が一直線上にあるため円弧を作成できません。別の点を指定して下さい。";

// The room made last: its outline types and its area.
struct Made {
    std::vector<std::int16_t> types;
    double area = 0.0;
    double perimeter = 0.0;
};

class OutlineInput : public DefineFixture {
protected:
    Made Finish() {
        AnswerRoomDialog(0, u"倉庫", "cmdOK");
        H().Press(13);
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0);
        Made made;
        for (const std::int32_t e : Layer(u"Room")) {
            made.types.push_back(ElementType(e));
        }
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        if (!names.empty()) {
            made.area = Record(names.back()).dFloorArea;
            made.perimeter = Record(names.back()).dFloorLength;
        }
        return made;
    }
};

TEST_F(OutlineInput, TurningTheArcOffAfterAMiddlePointKeepsTheOutlineClosed) {
    StartKind(0);
    Point(0, 0);
    Point(4000, 0);
    Point(4000, 3000, true); // the middle of an arc started at (4000, 0)
    Point(0, 3000, false);   // the arc is given up
    const Made made = Finish();
    EXPECT_EQ(made.types, (std::vector<std::int16_t>{2, 2, 2, 2}));
    EXPECT_DOUBLE_EQ(made.area, 12.0);
    EXPECT_DOUBLE_EQ(made.perimeter, 14.0);
}

TEST_F(OutlineInput, ThreeCollinearArcPointsAreRefusedWithAMessage) {
    StartKind(0);
    Point(0, 0);
    Point(2000, 0, true);
    H().Dialogs().AnswerMsgBox(forms::vbOK, kCollinear);
    Point(4000, 0, true); // refused: no circle through three points on a line
    EXPECT_EQ(H().Dialogs().MessageTexts().size(), 1u);
    EXPECT_TRUE(Window().IsChecked("chkArc")) << "the arc still waits for its end";
    Point(2000, -2000, true); // the end of a real arc
    EXPECT_FALSE(Window().IsChecked("chkArc")) << "the switch turns off after an arc";
    Point(0, -2000);
    const Made made = Finish();
    // The arc from (0, 0) through (2000, 0) to (2000, -2000), then two lines.
    EXPECT_EQ(made.types, (std::vector<std::int16_t>{4, 2, 2}));
}

TEST_F(OutlineInput, ARowClosingThroughThreeCollinearPointsIsRefused) {
    StartKind(0);
    Point(0, 0);
    Point(4000, 0);
    Point(4000, 3000);
    Point(2000, 1500, true); // the middle of a closing arc from (4000, 3000) to (0, 0)
    H().Dialogs().AnswerMsgBox(forms::vbOK, kCollinear);
    H().Press(13);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(Layer(u"Room").empty());
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    ExpectNoFeedback("Esc after the refusal");
}

TEST_F(OutlineInput, MarksNeitherAddElementsNorTouchTheAttributeStack) {
    CVelmoraCtrl& c = H().Control();
    c.SetLineColor(3);
    c.PushAttr();
    c.SetLineColor(5);
    const std::int32_t elements = H().LiveElementCount();
    const bool couldUndo = c.IsCanUndo() != automation::False;
    StartKind(0);
    Point(0, 0);
    Point(2000, 2000, true);
    Point(4000, 0, true);
    Point(4000, -2000);
    EXPECT_EQ(H().LiveElementCount(), elements) << "marks only while the user clicks";
    EXPECT_EQ(c.IsCanUndo() != automation::False, couldUndo) << "no undo step for marks";
    EXPECT_EQ(c.GetLineColor(), 5) << "an attribute the command did not push was popped";
    H().Esc();
    EXPECT_EQ(c.GetLineColor(), 5);
    c.PopAttr();
    EXPECT_EQ(c.GetLineColor(), 3);
    ExpectNoFeedback("Esc during the point row");
}

TEST_F(OutlineInput, F8TakesBackTheLastPointAndTheArcSwitchFollowsIt) {
    StartKind(0);
    Point(0, 0);
    Point(2000, 2000, true);
    Point(4000, 0, true);
    EXPECT_FALSE(Window().IsChecked("chkArc"));
    H().FunctionKey(8); // the arc's end goes; the switch follows the middle point
    EXPECT_TRUE(Window().IsChecked("chkArc"));
    EXPECT_EQ(mdlCmdManager::State().InputMode, 3);
    H().Click(4000, 0); // the end again, the switch still on
    Point(4000, -2000);
    H().FunctionKey(8);
    H().FunctionKey(8);
    H().FunctionKey(8);
    H().FunctionKey(8); // none left
    EXPECT_EQ(mdlCmdManager::State().InputMode, 1);
    EXPECT_EQ(H().Prompt(), u"点列終了時はEnterを押してください。");
    H().Press(13); // nothing to close
    EXPECT_EQ(H().Depth(), 1);
    Point(0, 0);
    Point(4000, 0);
    Point(4000, 3000);
    EXPECT_EQ(Finish().types, (std::vector<std::int16_t>{2, 2, 2}));
}

TEST_F(OutlineInput, AClickCloserThanATenthToTheLastPointIsIgnored) {
    StartKind(0);
    Point(0, 0);
    Point(0.05, 0.04); // |dx| + |dy| = 0.09
    Point(4000, 0);
    Point(4000, 3000);
    EXPECT_EQ(Finish().types.size(), 3u);

    StartKind(0);
    Point(10000, 0);
    Point(10000.1, 0); // exactly 0.1: a point of its own
    Point(14000, 0);
    Point(14000, 3000);
    EXPECT_EQ(Finish().types.size(), 3u + 4u);
}

TEST_F(OutlineInput, F8OnTheSecondCornerStartsAgain) {
    StartKind(0);
    Window().SetChecked("optKukei", true);
    H().Click(0, 0);
    EXPECT_EQ(H().Prompt(), u"矩形の第二点を入力して下さい。");
    H().FunctionKey(8);
    EXPECT_EQ(H().Prompt(), u"矩形・点列を選択して、部屋の領域を選択して下さい。");
    H().Click(1000, 1000); // a first corner again
    AnswerRoomDialog(0, u"倉庫", "cmdOK");
    H().Click(5000, 4000);
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_DOUBLE_EQ(Record(Layer(u"RoomName").back()).dFloorArea, 12.0);
}

TEST_F(OutlineInput, TheWindowKeepsItsChoicesAndPassesKeysToTheCommand) {
    StartKind(0);
    EXPECT_TRUE(Window().IsChecked("optTenRetsu")) << "the first run starts with a point row";
    Window().SetChecked("optKukei", true);
    Window().Close();
    EXPECT_FALSE(Window().IsShown()) << "the close box hides the window";
    EXPECT_EQ(H().Depth(), 1) << "and leaves the command running";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);

    // An area change that left the rectangle method disabled does not keep it from a new room.
    frmCmdRoomDataSet::Instance().EnableRectangle(false);
    StartKind(2);
    EXPECT_TRUE(Window().IsShown());
    EXPECT_TRUE(Window().IsEnabled("optKukei"));
    EXPECT_TRUE(Window().IsChecked("optKukei")) << "the next command finds the same method";
    Window().SetChecked("optTenRetsu", true);
    Point(0, 0);
    Point(4000, 0);
    Point(4000, 3000);
    AnswerRoomDialog(2, u"駐車場", "cmdOK");
    Window().Press("optTenRetsu", Qt::Key_Return); // Enter in the window closes the row
    Window().Press("optTenRetsu", Qt::Key_Escape); // Esc in the window: the placement's Esc
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Layer(u"Room").empty());
    ExpectNoFeedback("keys from the window");
}

} // namespace
} // namespace definetest
