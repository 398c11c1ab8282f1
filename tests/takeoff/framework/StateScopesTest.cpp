// The brackets for the control's borrowed state, through commands run by the harness: an undo
// step that fails leaves the drawing as it was and nothing to redo, one that succeeds is taken
// back whole by one undo; the harness's state check names every kind of leak and passes when
// the brackets give the state back.
#include "harness/CommandHarness.h"

#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonAttributes.h"
#include "framework/CommandId.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using takeofftest::CommandHarness;
using takeofftest::ScriptCommand;

constexpr std::int16_t TestCommand = 9001;

// Runs `body` as a test command that finishes in Execute.
void RunCommand(CommandHarness& h, std::function<void()> body) {
    ScriptCommand::Script script;
    script.FinishInExecute = true;
    script.OnExecute = std::move(body);
    h.Define(TestCommand, script);
    h.Start(TestCommand);
    ASSERT_EQ(h.Depth(), 0);
}

void AddThreeLines(CommandHarness& h) {
    h.Velmora().AddLine(0, 0, 100, 0);
    h.Velmora().AddLine(100, 0, 100, 100);
    h.Velmora().AddLine(100, 100, 0, 0);
}

TEST(UndoStepTest, AFailedCommandLeavesTheDrawingAsItWas) {
    struct Case {
        const char* name;
        bool commit;
        bool change; // the command adds its three lines
        int countAfterCommand;
        int countAfterUndo; // one undo afterwards
    };
    // The drawing holds one line from an earlier command.
    const Case cases[] = {
        {"fails after three lines", false, true, 1, 0},
        {"succeeds with three lines", true, true, 4, 1},
        {"fails having changed nothing", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandHarness h;
        h.AddLine(0, 50, 10, 50);
        RunCommand(h, [&] {
            UndoStep step(h.Control());
            if (c.change) {
                AddThreeLines(h);
            }
            if (c.commit) {
                step.Commit();
            }
        });
        EXPECT_EQ(h.LiveElementCount(), c.countAfterCommand);
        // A rolled-back step leaves nothing to redo.
        EXPECT_EQ(h.Control().IsCanRedo() != automation::False, false);
        h.Start(static_cast<std::int16_t>(CommandId::Undo));
        EXPECT_EQ(h.LiveElementCount(), c.countAfterUndo);
    }
}

TEST(UndoStepTest, RollBackReportsWhetherThereWasAnythingToTakeBack) {
    CommandHarness h;
    RunCommand(h, [&] {
        UndoStep empty(h.Control());
        EXPECT_FALSE(empty.RollBack());
        UndoStep step(h.Control());
        AddThreeLines(h);
        EXPECT_TRUE(step.RollBack());
        EXPECT_FALSE(step.RollBack());
    });
    EXPECT_EQ(h.LiveElementCount(), 0);
}

// What a command borrows, with and without its bracket.
struct Borrow {
    const char* name;
    const char* leak; // how the state check names it
    std::function<void(CommandHarness&)> leaking;
    std::function<void(CommandHarness&)> bracketed;
};

std::vector<Borrow> Borrows() {
    return {
        {"rubber band", "rubber bands 0 -> 1",
         [](CommandHarness& h) { h.Control().SetRubber(1); },
         [](CommandHarness& h) { RubberBandScope band(h.Control(), 1); }},
        {"drag", "drags 0 -> 1",
         [](CommandHarness& h) {
             std::int32_t n = h.Velmora().AddLine(0, 0, 10, 0);
             h.Control().SetDrag(1, &n, 0, 0, 0, 1, automation::False);
         },
         [](CommandHarness& h) {
             const std::int32_t n = h.Velmora().AddLine(0, 0, 10, 0);
             DragScope drag(h.Control(), {&n, 1}, 0, 0);
             EXPECT_TRUE(drag.IsSet());
         }},
        {"element mask", "mask types 0 -> 1",
         [](CommandHarness& h) { h.Velmora().SetElementMaskTypes({2}); },
         [](CommandHarness& h) {
             ElementMaskScope mask(h.Control());
             const std::int16_t line = 2;
             EXPECT_TRUE(mask.Set(ElementMaskScope::Types, {&line, 1}));
         }},
        {"attribute stack", "pushed attributes 0 -> 1",
         [](CommandHarness& h) { h.Velmora().PushAttr(); },
         [](CommandHarness& h) { mdlCommon::AttrScope attr(h.View().Document()); }},
    };
}

TEST(StateCheckTest, NamesWhatACommandLeftAndPassesWhatItGaveBack) {
    for (const Borrow& b : Borrows()) {
        SCOPED_TRACE(b.name);
        {
            CommandHarness h;
            RunCommand(h, [&] { b.bracketed(h); });
            EXPECT_EQ(h.StateLeaks(), "");
        }
        {
            CommandHarness h;
            RunCommand(h, [&] { b.leaking(h); });
            EXPECT_EQ(h.StateLeaks(), b.leak);
            // Given back by hand, so that this harness passes its own check.
            h.Control().ResetRubber();
            h.Control().ResetDrag();
            h.Control().ClearElementMask();
            h.Velmora().PopAttr();
            EXPECT_EQ(h.StateLeaks(), "");
        }
    }
}

// A scenario whose command finishes with its rubber band still pushed.
void RunLeakingScenario() {
    CommandHarness h;
    RunCommand(h, [&h] { h.Control().SetRubber(1); });
}

TEST(StateCheckTest, AHarnessFailsTheTestWhenItsCommandsLeakedState) {
    EXPECT_NONFATAL_FAILURE(RunLeakingScenario(),
                            "the commands left the control changed: rubber bands 0 -> 1");
}

TEST(StateCheckTest, ACommandStillRunningMayHoldItsState) {
    CommandHarness h;
    std::optional<RubberBandScope> band;
    ScriptCommand::Script script;
    script.OnExecute = [&] { band.emplace(h.Control(), 1); };
    h.Define(TestCommand, script);
    h.Start(TestCommand);
    EXPECT_EQ(h.Depth(), 1);
    EXPECT_NE(h.StateLeaks(), "");
}

} // namespace
