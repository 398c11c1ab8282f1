// Move, rotate, continuous copy, array copy and paste of auxiliary lines through the harness:
// the selection steps, the base point, the mirror and turn keys, the clipboard marker, the
// count dialog and the ways the commands end.
#include "../AuxGeometry.h"

#include "drafting/BlEditCommand.h"
#include "figures/mdlCommonClipboardType.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Form.h"

#include "platform/forms/MsgBoxStyle.h"

#include <QWidget>

#include <cmath>

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;
using Lines = std::set<std::vector<double>>;

// The tests start an edit command by its number, feed it clicks, keys and typed text, and compare
// the auxiliary lines left in the drawing with literal end coordinates. Each test begins with one
// auxiliary line and one room line beside it, and the room line must not be picked up. Most tests
// go through a shared helper that selects the line, confirms it and sets the base point, so that
// the next input is a destination or an angle. Answers to dialogs and message boxes are queued
// before the click or start that opens them. The last test starts no command and reads the
// clipboard marker directly.
constexpr std::int16_t kCopy = 144;
constexpr std::int16_t kMove = 145;
constexpr std::int16_t kRotate = 146;
constexpr std::int16_t kArrayCopy = 149;
constexpr std::int16_t kPaste = 151;

class EditTest : public DraftingTest {
protected:
    // The line runs from (0, 0) to (0, 100), so an unturned copy based on (0, 0) and placed at (x,
    // y) must read {x, y, x, y + 100}. The room line lies only 10 to the right, inside the windows
    // that the move test draws.
    void SetUp() override {
        DraftingTest::SetUp();
        m_line = LineOn(u"SupportLine", 0, 0, 0, 100);
        m_other = LineOn(u"Room", 10, 0, 10, 100);
    }
    // The set orders the two ends of a line and merges lines that coincide, so it can show neither
    // a line's direction nor a doubled copy. Where the number of lines matters, the tests check
    // the size of Live() as well.
    Lines SupportLines() { return LineSet(Live(2, u"SupportLine")); }
    // Picks the auxiliary line and gives the base point (0, 0).
    void PickAndBase(std::int16_t command) {
        H().Start(command);
        // Only one auxiliary line may pass through (0, 50) here. With a second one the click opens
        // a choice, and the Enter below would settle that choice instead of closing the selection.
        H().Click(0, 50);
        H().Enter();
        H().Click(0, 0);
    }
    // Gives null when no edit command is on top, so check the result before using it.
    BlEditCommand* Command() { return dynamic_cast<BlEditCommand*>(mdlCmdManager::TopCommand()); }
    // The answer of the count dialog: the text typed, then OK.
    void AnswerCount(const std::u16string& count) {
        // The count is captured by value because the answer runs later, when a click opens the
        // dialog, and the caller's temporary string is gone by then.
        H().Dialogs().AnswerForm("frmBlArrayCopy", [count](forms::FormDriver& d) {
            EXPECT_EQ(d.Text("txtCopyCnt"), u"0");
            DraftingTest::Screenshot(d.GetForm(), "frmBlArrayCopy");
            d.SetText("txtCopyCnt", count);
            d.Click("cmdOK");
        });
    }
    std::int32_t m_line = 0;
    std::int32_t m_other = 0;
};

TEST_F(EditTest, ArrayCopyPlacesTheRowAndEndsWithTheDialog) {
    PickAndBase(kArrayCopy);
    EXPECT_EQ(H().Prompt(), u"複写先の点を指定して下さい");
    H().Click(0, 0); // a step of length 0 has no direction: not taken, no dialog
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(H().Dialogs().Forms().empty());
    // The count leaves out the original: 3 gives three copies, each one step from the last. The
    // step runs from the base point (0, 0) to the click at (1000, 0), so they stand at 1000, 2000
    // and 3000.
    AnswerCount(u"3");
    H().Click(1000, 0);
    EXPECT_EQ(
        SupportLines(),
        (Lines{{0, 0, 0, 100}, {1000, 0, 1000, 100}, {2000, 0, 2000, 100}, {3000, 0, 3000, 100}}));
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Prompt(), mdlCmdManager::IdlePrompt);
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    // All copies are one undo step, the one the command was started with.
    H().Start(18);
    EXPECT_EQ(SupportLines(), (Lines{{0, 0, 0, 100}}));
}

TEST_F(EditTest, TheCountIsAWholeNumberOf16BitsAndTheDialogsWayOutEndsTheCommand) {
    struct Case {
        std::u16string Text;
        std::size_t Copies;
    };
    // A half goes to the even neighbour: 2.5 gives 2 copies and 3.5 gives 4. A negative count is
    // accepted without a message and places nothing.
    const Case cases[] = {{u"2.5", 2}, {u"3.5", 4}, {u"-2", 0}};
    for (const Case& c : cases) {
        // Each case needs a fresh drawing. TearDown comes first because the framework has already
        // run SetUp, and it will run the last TearDown itself. The case of -2 comes last and
        // leaves a single line, which the counts after the loop rely on.
        TearDown();
        SetUp();
        PickAndBase(kArrayCopy);
        AnswerCount(c.Text);
        H().Click(-100, 100); // up and to the left
        const auto lines = Live(2, u"SupportLine");
        EXPECT_EQ(lines.size(), c.Copies + 1) << std::string(c.Text.begin(), c.Text.end());
        // The first copy stands one step of (-100, 100) from the original, which moves (0, 0)-(0,
        // 100) to (-100, 100)-(-100, 200).
        if (c.Copies > 0) {
            EXPECT_TRUE(SupportLines().count({-100, 100, -100, 200}));
        }
    }

    // Letters are refused with the number rule's message, a count beyond 16 bits with the
    // range; Cancel ends the command without copies.
    PickAndBase(kArrayCopy);
    H().Dialogs().AnswerForm("frmBlArrayCopy", [](forms::FormDriver& d) {
        d.SetText("txtCopyCnt", u"abc");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtCopyCnt", u"70000");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdCancel");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"数値を入力して下さい");
    // No text is expected here because the check below looks only for the upper limit within the
    // second message.
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    H().Click(100, 0);
    ASSERT_EQ(H().Dialogs().Messages().size(), 2U);
    EXPECT_NE(H().Dialogs().MessageTexts()[1].find(u"32767"), std::u16string::npos);
    EXPECT_EQ(Live(2, u"SupportLine").size(), 1U);
    EXPECT_EQ(H().Depth(), 0);

    // The close box: no copies, and the idle prompt.
    PickAndBase(kArrayCopy);
    H().Dialogs().AnswerForm("frmBlArrayCopy", [](forms::FormDriver& d) {
        d.SetText("txtCopyCnt", u"5");
        // The typed 5 must be dropped, since closing the window does not count as OK.
        d.GetForm().close();
    });
    H().Click(100, 0);
    EXPECT_EQ(Live(2, u"SupportLine").size(), 1U);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Prompt(), mdlCmdManager::IdlePrompt);
}

TEST_F(EditTest, TurnsApplyToEveryCopyOfTheRowAndRelativeEntriesGoOnFromTheLastCopy) {
    PickAndBase(kArrayCopy);
    // One press turns by 15 degrees, so two presses give 30.
    H().FunctionKey(10);
    H().FunctionKey(10);
    AnswerCount(u"2");
    H().Click(1000, 0);
    // Rounded as LineSet rounds.
    const double c = std::round(1e6 * 100 * std::cos(M_PI / 6)) / 1e6;
    const double s = std::round(1e6 * 100 * std::sin(M_PI / 6)) / 1e6;
    // Each copy turns counterclockwise about its own destination, not about the start of the row.
    // The upper end (0, 100) turns to (-50, 86.6), so the copy at 1000 runs from (950, 86.6) to
    // (1000, 0), with the left end listed first.
    EXPECT_EQ(SupportLines(),
              (Lines{{0, 0, 0, 100}, {1000 - s, c, 1000, 0}, {2000 - s, c, 2000, 0}}));

    // The continuous copy: a typed offset counts from the last destination.
    H().Start(kCopy);
    H().Click(0, 50);
    H().Enter();
    H().Click(0, 0);
    H().Enter(u"0,500");
    // Counted from the base point, this entry would land on 500 again; counted from the last copy
    // it reaches 1000.
    H().Enter(u"0,500");
    H().Esc();
    EXPECT_TRUE(SupportLines().count({0, 500, 0, 600}));
    EXPECT_TRUE(SupportLines().count({0, 1000, 0, 1100}));
}

TEST_F(EditTest, EscDuringTheChoiceUnderAClickEndsItWithoutAChange) {
    // This line crosses the first one at (0, 50), so a click there finds two candidates.
    LineOn(u"SupportLine", -50, 50, 50, 50);
    H().Start(kMove);
    H().Click(0, 50);
    EXPECT_EQ(H().Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
    H().Click(0, 50); // the next candidate
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
    EXPECT_EQ(SupportLines(), (Lines{{0, 0, 0, 100}, {-50, 50, 50, 50}}));

    // The same choice confirmed with Enter takes one line, and the move goes on with it.
    H().Start(kMove);
    H().Click(0, 50);
    // Enter closes only the choice between candidates. The selection stays open for further picks,
    // as the next prompt shows.
    H().Enter();
    EXPECT_EQ(H().Velmora().SelectElements().size(), 1U);
    EXPECT_EQ(H().Prompt(), u"選択追加または除外する部位を指定して下さい。Enterで終了します。");
    H().Esc();
}

TEST_F(EditTest, MoveTakesOnlyAuxiliaryLinesAndTurnsAndMirrorsWithTheKeys) {
    H().Start(kMove);
    EXPECT_EQ(H().Prompt(), u"移動する補助線を指定して下さい(Enterキー確定)");
    H().Enter(); // nothing selected: nothing happens
    EXPECT_EQ(H().Prompt(), u"移動する補助線を指定して下さい(Enterキー確定)");
    H().Click(10, 50); // the room line is never picked: a window starts
    EXPECT_EQ(H().Prompt(), u"補助線を移動する領域の第2点を指定して下さい");
    // The window reaches from y = -50 to 50 while the line goes up to 100, so a line that is only
    // partly covered is not taken.
    H().Click(-50, -50); // nothing lies wholly inside
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    H().Click(-50, -50);
    H().Click(50, 150); // wholly inside: the auxiliary line only
    EXPECT_EQ(H().Velmora().SelectElements(), std::vector<std::int32_t>{m_line});
    H().Enter();
    EXPECT_EQ(H().Prompt(), u"移動の基準点を指定して下さい");
    // The base point is set 50 to the right of the line so that a mirroring shows up as a shift.
    H().Click(50, 0);
    EXPECT_EQ(H().Prompt(), u"移動先の点を指定して下さい");
    // Four mirror presses and 24 turns of 15 degrees must bring the figure back to where it began.
    // The angle is compared modulo 360, so a stored 360 counts as 0.
    for (int i = 0; i < 4; ++i) {
        H().FunctionKey(9);
    }
    for (int i = 0; i < 24; ++i) {
        H().FunctionKey(10);
    }
    ASSERT_NE(Command(), nullptr);
    EXPECT_NEAR(std::fmod(Command()->Angle(), 360.0), 0.0, 1e-9);
    EXPECT_FALSE(Command()->Mirrored());
    H().FunctionKey(9); // mirrored left to right about the base point's vertical
    // The line lay 50 to the left of the base point, so mirrored it lies 50 to the right of the
    // destination, at x = 550.
    H().Click(500, 500);
    EXPECT_EQ(SupportLines(), (Lines{{550, 500, 550, 600}}));
    // A new cycle with nothing selected.
    EXPECT_EQ(H().Prompt(), u"移動する補助線を指定して下さい(Enterキー確定)");
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(EditTest, RotateTakesAnAngleTypedWithA) {
    PickAndBase(kRotate);
    EXPECT_EQ(H().Prompt(), u"回転する角度を入力して下さい");
    H().Enter(u"90"); // without "A" no angle
    // A click gives no angle either, so the line stays where it was and the command keeps waiting.
    H().Click(300, 300);
    EXPECT_EQ(SupportLines(), (Lines{{0, 0, 0, 100}}));
    // The turn is counterclockwise about the base point (0, 0): the upper end (0, 100) goes to
    // (-100, 0).
    H().Enter(u"A90");
    EXPECT_EQ(SupportLines(), (Lines{{-100, 0, 0, 0}}));
    EXPECT_EQ(H().Prompt(), u"回転する補助線を指定して下さい(Enterキー確定)");
    H().Esc();
}

TEST_F(EditTest, CopyPlacesCopiesAndPasteReadsTheClipboard) {
    H().Control().ClipboardEmpty();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"クリップボードにデータがありません。");
    H().Start(kPaste);
    EXPECT_EQ(H().Depth(), 0);

    PickAndBase(kCopy);
    H().Click(100, 0);
    H().Click(200, 0);
    EXPECT_EQ(SupportLines(), (Lines{{0, 0, 0, 100}, {100, 0, 100, 100}, {200, 0, 200, 100}}));
    // The original stays selected, not the copies, so each further click copies the same line
    // again.
    EXPECT_EQ(H().Velmora().SelectElements(), std::vector<std::int32_t>{m_line});
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    // Starting from 7 shows that the call really writes the base point (0, 0).
    double x = 7;
    double y = 7;
    EXPECT_EQ(mdlCommon::GetClipboardDataType(H().View(), x, y), 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The four are the two lines from SetUp and the two copies.
    EXPECT_EQ(H().LiveElementCount(), 4) << "the marker point left the drawing";

    H().Start(kPaste);
    EXPECT_EQ(H().Prompt(), u"複写先の点を指定して下さい");
    H().Click(0, 300);
    H().FunctionKey(10);
    H().FunctionKey(10);
    H().FunctionKey(10);
    H().FunctionKey(10);
    H().FunctionKey(10);
    H().FunctionKey(10); // a quarter turn
    H().Click(0, 600);
    // Enter without text uses the stored base point (0, 0). The quarter turn from the keys is
    // still in force, so the line lies from (-100, 0) to (0, 0).
    H().Enter(); // where they were copied from
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    const auto lines = Live(2, u"SupportLine");
    EXPECT_EQ(LineSet(lines), (Lines{{0, 0, 0, 100},
                                     {100, 0, 100, 100},
                                     {200, 0, 200, 100},
                                     {0, 300, 0, 400},
                                     {-100, 600, 0, 600},
                                     {-100, 0, 0, 0}}));
    EXPECT_EQ(lines.size(), 6U) << "the hidden pasted lines are gone";
    for (const auto& e : lines) {
        // Coordinates alone would also match a copy that was left hidden.
        EXPECT_TRUE(H().Control().GetDrawElement(e.Number)->GetVisible());
    }
}

TEST_F(EditTest, TheClipboardKindAndBasePointComeFromTheMarker) {
    struct Case {
        std::u16string First;
        std::u16string Type;
        bool WithLine;
        std::int16_t Kind;
        double X, Y;
    };
    // The key is read in either case. A point that is not numeric leaves x and y alone, yet the
    // kind is still found. An unknown type gives kind 0 although its point is read, and a marker
    // copied without a line gives neither kind nor point.
    const Case cases[] = {
        {u"CLIPBORD_COPY_POINT=10,20", u"CLIPBORD_DATA_TYPE=Room", true, 1, 10, 20},
        {u"clipbord_copy_point=1.5,-2", u"CLIPBORD_DATA_TYPE=BaseLine", true, 2, 1.5, -2},
        {u"CLIPBORD_COPY_POINT=a,b", u"CLIPBORD_DATA_TYPE=BaseLine", true, 2, 7, 7},
        {u"CLIPBORD_COPY_POINT=1,2", u"CLIPBORD_DATA_TYPE=Other", true, 0, 1, 2},
        {u"CLIPBORD_COPY_POINT=1,2", u"CLIPBORD_DATA_TYPE=BaseLine", false, 0, 7, 7},
    };
    CVelmoraCtrl& control = H().Control();
    for (const Case& c : cases) {
        const std::int32_t marker = control.AddPoint(0, 0);
        const auto element = control.GetDrawElement(marker);
        element->SetUserAreaStr(0, QString::fromStdU16String(c.First));
        // The offset grows with the first text so that the second one lies behind it: the 25
        // characters of the first row put it at 101.
        element->SetUserAreaStr(static_cast<std::int32_t>(4 * c.First.size() + 1),
                                QString::fromStdU16String(c.Type));
        std::vector<std::int32_t> copied{marker};
        if (c.WithLine) {
            copied.insert(copied.begin(), m_line);
        }
        // Emptied in each round so that the data of the row before cannot answer for this one.
        control.ClipboardEmpty();
        control.ClipboardCopy(static_cast<std::int32_t>(copied.size()), copied.data(), 0, 0);
        // No marker in the table holds a 7, so a 7 afterwards means that the coordinate was not
        // written.
        double x = 7;
        double y = 7;
        const std::string name(c.First.begin(), c.First.end());
        EXPECT_EQ(mdlCommon::GetClipboardDataType(H().View(), x, y), c.Kind) << name;
        EXPECT_EQ(x, c.X) << name;
        EXPECT_EQ(y, c.Y) << name;
        EXPECT_EQ(H().View().VMTmp().GetDrawElements()->GetCount(), 0) << "left empty";
    }
    control.ClipboardEmpty();
    double x = 7;
    double y = 7;
    EXPECT_EQ(mdlCommon::GetClipboardDataType(H().View(), x, y), 0);
}

} // namespace
