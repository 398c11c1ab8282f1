// The command stack: starting, the ten-level limit, the refusals while a start or an automatic
// save runs, popping with the prompt of the level below, cancelling everything, the pending
// point and Space repeating the last command.
#include "harness/CommandHarness.h"

#include "framework/NamedFlag.h"
#include "framework/mdlCmdManager.h"

#include <gtest/gtest.h>

using takeofftest::CommandHarness;
using takeofftest::ScriptCommand;

namespace {

constexpr std::int16_t Waiting = 200;  // a command that waits for events and ends on cancel
constexpr std::int16_t Stubborn = 201; // one that ignores cancel

// The command stays on the stack through points and typing and leaves it only on a cancel, so a
// test can build up levels and take them down with Esc.
ScriptCommand::Script WaitingScript(std::u16string prompt) {
    ScriptCommand::Script s;
    s.Prompt = std::move(prompt);
    s.FinishOn = {CommandEventId::Cancel};
    return s;
}

class CommandFramework : public ::testing::Test {
protected:
    CommandHarness h;
};

TEST_F(CommandFramework, StackHoldsTenAndAnEleventhStartChangesNothing) {
    auto log = h.Define(Waiting, WaitingScript(u"waiting"));
    // The ids are only slots for scripts: here Stubborn does end on cancel. Its own id and prompt
    // make a trace of the refused start visible in the checks below.
    h.Define(Stubborn, WaitingScript(u"eleventh"));
    for (int i = 0; i < 10; ++i) {
        h.Start(Waiting);
    }
    EXPECT_EQ(h.Depth(), 10);
    h.Start(Stubborn);
    EXPECT_EQ(h.Depth(), 10);
    // The refused start must not be remembered either, or Space would later repeat a command that
    // never ran.
    EXPECT_EQ(mdlCmdManager::State().LastCommandId, Waiting);
    EXPECT_EQ(h.Prompt(), u"waiting");
}

TEST_F(CommandFramework, FinishedInExecuteIsPoppedAndThePromptBelowComesBack) {
    h.Define(Waiting, WaitingScript(u"first"));
    ScriptCommand::Script quick;
    quick.Prompt = u"quick";
    quick.FinishInExecute = true;
    h.Define(Stubborn, quick);

    // With nothing underneath, the pop falls back to the idle prompt.
    h.Start(Stubborn);
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(h.Prompt(), mdlCmdManager::IdlePrompt);

    h.Start(Waiting);
    // Typed text belongs to its level, so "12" has to survive the quick command that runs and ends
    // above it.
    h.Type(u"12");
    h.Start(Stubborn);
    EXPECT_EQ(h.Depth(), 1);
    // The level below shows its prompt, a blank and what had been typed for it.
    EXPECT_EQ(h.Prompt(), u"first 12");
}

TEST_F(CommandFramework, ExecuteThatFailsIsTakenOffTheStackAgain) {
    h.Define(Waiting, WaitingScript(u"below"));
    ScriptCommand::Script failing;
    failing.Prompt = u"failing";
    failing.ThrowInExecute = true;
    h.Define(Stubborn, failing);
    h.Start(Waiting);
    h.Start(Stubborn);
    EXPECT_EQ(h.Depth(), 1);
    // The trailing blank is the separator between the prompt and the typed text, which is empty
    // here.
    EXPECT_EQ(h.Prompt(), u"below ");
    // The start flag was given back: the next start goes through.
    EXPECT_FALSE(NamedFlag::Exists("EXECUTE"));
    // A flag left behind by the failed start would make this start be refused and the depth stay
    // at 1.
    h.Start(Waiting);
    EXPECT_EQ(h.Depth(), 2);
}

// The outer script runs while its own start still holds "EXECUTE". A plain start is refused there
// and leaves depth and last id alone; a nested one goes through and leaves the flag to the outer
// start, which gives it up on return.
TEST_F(CommandFramework, StartFromInsideExecuteNeedsNested) {
    h.Define(Waiting, WaitingScript(u"inner"));
    ScriptCommand::Script outer;
    outer.OnExecute = [] {
        mdlCmdManager::StartCommand(Waiting, false); // refused: "EXECUTE" is held
        EXPECT_EQ(mdlCmdManager::State().CommandDepth, 1);
        EXPECT_EQ(mdlCmdManager::State().LastCommandId, Stubborn);
        mdlCmdManager::StartCommand(Waiting, true);
        EXPECT_EQ(mdlCmdManager::State().CommandDepth, 2);
        EXPECT_TRUE(NamedFlag::Exists("EXECUTE")); // a nested start closes nothing
    };
    h.Define(Stubborn, outer);
    h.Start(Stubborn);
    // The outer command did not finish in its execute, so it remains at level 1 with the nested
    // one above it.
    EXPECT_EQ(h.Depth(), 2);
    EXPECT_FALSE(NamedFlag::Exists("EXECUTE"));
    // The nested start is the last one: Space at level 0 repeats it.
    EXPECT_EQ(mdlCmdManager::State().LastCommandId, Waiting);
}

TEST_F(CommandFramework, NoStartWhileAnAutomaticSaveRuns) {
    h.Define(Waiting, WaitingScript(u"never"));
    {
        // The flag lives as long as this handle, so the end of the block is the end of the save.
        NamedFlag autoSave("AUTO_SAVE");
        h.Start(Waiting);
        EXPECT_EQ(h.Depth(), 0);
        // The refusal comes before anything is recorded: the last id is still 0 and no "EXECUTE"
        // flag is left, so the start after the block succeeds.
        EXPECT_EQ(mdlCmdManager::State().LastCommandId, 0);
        EXPECT_FALSE(NamedFlag::Exists("EXECUTE"));
    }
    h.Start(Waiting);
    EXPECT_EQ(h.Depth(), 1);
}

TEST_F(CommandFramework, UnknownIdCreatesNothingButIsRemembered) {
    // Unlike a refused start, one with an undefined id gets far enough to be recorded as the last
    // command.
    h.Start(999);
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(mdlCmdManager::State().LastCommandId, 999);
    h.Press(32); // Space repeats it: still nothing
    EXPECT_EQ(h.Depth(), 0);
}

TEST_F(CommandFramework, CancelAllCommandsSendsOneCancelPerLevelAndEmptiesTheStack) {
    auto waitingLog = h.Define(Waiting, WaitingScript(u"w"));
    ScriptCommand::Script stubborn;
    stubborn.Prompt = u"stubborn";
    std::vector<bool> forced;
    stubborn.OnEvent = [&forced](takeofftest::ReceivedEvent&) {
        forced.push_back(mdlCmdManager::State().ForcedCancel);
    };
    auto stubbornLog = h.Define(Stubborn, stubborn);
    h.Start(Waiting);
    h.Start(Stubborn);
    // The number of cancels follows the depth at the call, here 2, and each goes to whatever is on
    // top. A command that won't finish therefore uses up the cancels of the levels below it, and
    // the stack is emptied regardless.
    mdlCmdManager::CancelAllCommands();
    EXPECT_EQ(h.Depth(), 0);
    // The stubborn one got both cancels (it never finished); the one below got none.
    EXPECT_EQ(stubbornLog->size(), 2u);
    EXPECT_TRUE(waitingLog->empty());
    EXPECT_EQ(forced, (std::vector<bool>{true, true}));
    // The mark is up only while the cancels are being sent; left set, it would make a later
    // ordinary Esc look forced.
    EXPECT_FALSE(mdlCmdManager::State().ForcedCancel);
    // The prompt line keeps what it showed.
    EXPECT_EQ(h.Prompt(), u"stubborn");
}

TEST_F(CommandFramework, CommandMayCancelTheStackFromItsOwnEvent) {
    ScriptCommand::Script s;
    s.FinishOn = {CommandEventId::Cancel};
    s.OnEvent = [](takeofftest::ReceivedEvent& e) {
        // The cancel comes back into this same handler while the point is still being handled.
        // Testing for the point keeps it from cancelling again without end.
        if (e.EvtId == CommandEventId::Point) {
            mdlCmdManager::CancelAllCommands();
        }
    };
    auto log = h.Define(Waiting, s);
    h.Start(Waiting);
    h.Click(1, 2);
    EXPECT_EQ(h.Depth(), 0);
    // The log holds the point and then the cancel. Once the handler returns, the click has to cope
    // with a stack that is already empty.
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[1].EvtId, CommandEventId::Cancel);
}

TEST_F(CommandFramework, PendingPointGoesToTheCommandBelowAfterThePop) {
    auto below = h.Define(Waiting, WaitingScript(u"below"));
    ScriptCommand::Script top;
    // The top command ends on the same point in which it leaves the pending one, so the pop
    // follows directly and the command below is there to receive it.
    top.FinishOn = {CommandEventId::Point};
    top.OnEvent = [](takeofftest::ReceivedEvent& e) {
        double x = e.X + 5.0;
        double y = e.Y;
        mdlCmdManager::SetPendingPoint(x, y);
    };
    h.Define(Stubborn, top);
    h.Start(Waiting);
    h.Start(Stubborn);
    h.Click(10, 20);
    EXPECT_EQ(h.Depth(), 1);
    ASSERT_EQ(below->size(), 1u);
    EXPECT_EQ((*below)[0].EvtId, CommandEventId::Point);
    // The pending point arrives like an ordinary left click with no text. Its X is 10 + 5 = 15,
    // and that, not the clicked 10, is the last point afterwards.
    EXPECT_EQ((*below)[0].Button, 1);
    EXPECT_EQ((*below)[0].Str, u"");
    EXPECT_DOUBLE_EQ((*below)[0].X, 15.0);
    EXPECT_DOUBLE_EQ((*below)[0].Y, 20.0);
    EXPECT_DOUBLE_EQ(mdlCmdManager::State().LastPointX, 15.0);
}

TEST_F(CommandFramework, CommandMayMoveThePointItIsGiven) {
    ScriptCommand::Script s;
    // The handler works on the event itself, and the last point is taken from it afterwards: X
    // becomes 99 while the untouched Y stays 2.
    s.OnEvent = [](takeofftest::ReceivedEvent& e) { e.X = 99.0; };
    h.Define(Waiting, s);
    h.Start(Waiting);
    h.Click(1, 2);
    EXPECT_DOUBLE_EQ(mdlCmdManager::State().LastPointX, 99.0);
    EXPECT_DOUBLE_EQ(mdlCmdManager::State().LastPointY, 2.0);
}

TEST_F(CommandFramework, GatherLeaderModeTakesEveryEventAndHoldsThePendingPoint) {
    auto log = h.Define(Waiting, WaitingScript(u"w"));
    int taken = 0;
    mdlCmdManager::State().GatherLeaderTarget = [&taken](auto&, auto&, auto&, auto&, auto&, auto&,
                                                         auto&) { ++taken; };
    h.Start(Waiting);
    // The mode is switched on after the start, so the command is already waiting on the stack and
    // would get the click if the mode let it through.
    mdlCmdManager::State().GatherLeaderMode = true;
    double x = 1.0;
    double y = 1.0;
    mdlCmdManager::SetPendingPoint(x, y);
    h.Click(3, 4);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(log->empty());
    // The point is kept for later instead of being delivered or dropped, since the command that
    // should get it sees no events in this mode.
    EXPECT_TRUE(mdlCmdManager::State().PendingPointSet);
}

TEST_F(CommandFramework, SpaceAtLevelZeroRepeatsTheLastCommandAndIsTypedAboveIt) {
    auto log = h.Define(Waiting, WaitingScript(u"again"));
    // The last id is still 0, so there is nothing to repeat.
    h.Press(32); // nothing started yet
    EXPECT_EQ(h.Depth(), 0);
    h.Start(Waiting);
    h.Esc();
    EXPECT_EQ(h.Depth(), 0);
    h.Press(32);
    EXPECT_EQ(h.Depth(), 1);
    h.Press(32); // collected while a command runs
    EXPECT_EQ(h.Depth(), 1);
    // Typed input is kept by level, and the running command is at level 1. The same key that
    // started it now counts as text.
    EXPECT_EQ(mdlCmdManager::State().TypedInput[1], u" ");
}

TEST_F(CommandFramework, PopRemovesThePickMark) {
    ScriptCommand::Script s;
    s.FinishOn = {CommandEventId::Point};
    h.Define(Waiting, s);
    h.Start(Waiting);
    // Set by hand after the start, so that only the pop caused by the click can bring it back to
    // 0.
    mdlCmdManager::State().PickMarkNo = 3;
    h.Click(0, 0);
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
}

// Handles of one name share one flag: the first finds none, the second finds it already there, and
// it is gone once both have closed at the end of the block.
TEST(NamedFlagTest, ExistsWhileAnyHandleIsOpen) {
    EXPECT_FALSE(NamedFlag::Exists("X"));
    {
        NamedFlag a("X");
        EXPECT_FALSE(a.AlreadyExisted());
        NamedFlag b("X");
        EXPECT_TRUE(b.AlreadyExisted());
        EXPECT_TRUE(NamedFlag::Exists("X"));
    }
    EXPECT_FALSE(NamedFlag::Exists("X"));
}

} // namespace
