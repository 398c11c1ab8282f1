// The key parser: what Enter makes of the typed text in each input mode, the keys that become
// events at once, Backspace and the echo on the prompt line.
#include "harness/CommandHarness.h"

#include "framework/mdlCmdManager.h"

#include <gtest/gtest.h>

using takeofftest::CommandHarness;
using takeofftest::ReceivedEvent;
using takeofftest::ScriptCommand;

namespace {

constexpr std::int16_t Probe = 210;

struct EnterCase {
    std::int16_t Mode;
    std::u16string Typed;
    // What reaches the command: 0 for nothing.
    std::int16_t EvtId;
    double Value;
    double X;
    double Y;
};

class KeyParser : public ::testing::TestWithParam<EnterCase> {};

TEST_P(KeyParser, EnterParsesByMode) {
    const EnterCase& c = GetParam();
    CommandHarness h;
    ScriptCommand::Script s;
    s.Prompt = u"p";
    s.InputMode = c.Mode;
    auto log = h.Define(Probe, s);
    h.Start(Probe);
    // A last point at (10, 10) and the cursor straight right of it.
    mdlCmdManager::State().LastPointX = 10.0;
    mdlCmdManager::State().LastPointY = 10.0;
    h.MoveCursor(110.0, 10.0);
    h.Enter(c.Typed);
    EXPECT_TRUE(mdlCmdManager::State().TypedInput[1].empty());
    if (c.EvtId == 0) {
        EXPECT_TRUE(log->empty());
        return;
    }
    ASSERT_EQ(log->size(), 1u);
    const ReceivedEvent& e = (*log)[0];
    EXPECT_EQ(e.EvtId, c.EvtId);
    EXPECT_EQ(e.Button, 0);
    EXPECT_DOUBLE_EQ(e.Value, c.Value);
    EXPECT_DOUBLE_EQ(e.X, c.X);
    EXPECT_DOUBLE_EQ(e.Y, c.Y);
    EXPECT_EQ(e.Str, c.EvtId == CommandEventId::Text ? u"\r" : u"");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeyParser,
    ::testing::Values(EnterCase{1, u"100,200", 1, 0, 100, 200},
                      EnterCase{1, u" 100 , 200 ", 1, 0, 100, 200},
                      EnterCase{1, u"100,abc", 0, 0, 0, 0}, EnterCase{1, u"100", 3, 0, 0, 0},
                      EnterCase{1, u"a45", 4, 45, 0, 0}, EnterCase{1, u"A30.5", 4, 30.5, 0, 0},
                      EnterCase{1, u"Ab", 3, 0, 0, 0}, EnterCase{3, u"5,-5", 1, 0, 15, 5},
                      EnterCase{3, u"50", 1, 0, 60, 10}, EnterCase{3, u"-50", 1, 0, -40, 10},
                      EnterCase{3, u"b,1", 0, 0, 0, 0}, EnterCase{3, u"abc", 3, 0, 0, 0},
                      EnterCase{2, u"12.5", 4, 12.5, 0, 0}, EnterCase{2, u"", 3, 0, 0, 0},
                      EnterCase{2, u"abc", 3, 0, 0, 0}, EnterCase{0, u"100,200", 3, 0, 0, 0},
                      // A point beyond the plan's range of 10 km reaches no command (1e40,0
                      // drew a line 全体表示 then showed the plan beside as a dot).
                      EnterCase{1, u"1e40,0", 0, 0, 0, 0}, EnterCase{1, u"0,-10000001", 0, 0, 0, 0},
                      EnterCase{1, u"10000000,-10000000", 1, 0, 10000000, -10000000},
                      EnterCase{3, u"1e40,0", 0, 0, 0, 0}, EnterCase{3, u"1e40", 0, 0, 0, 0}));

TEST(KeyParserDistance, CursorOnTheLastPointGivesTheLastPoint) {
    CommandHarness h;
    ScriptCommand::Script s;
    s.InputMode = 3;
    auto log = h.Define(Probe, s);
    h.Start(Probe);
    mdlCmdManager::State().LastPointX = 10.0;
    mdlCmdManager::State().LastPointY = 10.0;
    h.MoveCursor(10.0, 10.0);
    h.Enter(u"50");
    ASSERT_EQ(log->size(), 1u);
    EXPECT_DOUBLE_EQ((*log)[0].X, 10.0);
    EXPECT_DOUBLE_EQ((*log)[0].Y, 10.0);
}

TEST(KeyParserKeys, FunctionKeysAndTheirLettersAreTextEventsEscCancels) {
    CommandHarness h;
    ScriptCommand::Script s;
    s.InputMode = 1;
    auto log = h.Define(Probe, s);
    h.Start(Probe);
    for (int n = 8; n <= 11; ++n) {
        h.FunctionKey(n);
    }
    h.Type(u"wxyz"); // the same codes as F8 to F11
    h.Esc();
    ASSERT_EQ(log->size(), 9u);
    const std::u16string letters = u"wxyzwxyz";
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ((*log)[i].EvtId, CommandEventId::Text);
        EXPECT_EQ((*log)[i].Str, letters.substr(i % 4, 1));
    }
    EXPECT_EQ((*log)[8].EvtId, CommandEventId::Cancel);
    EXPECT_TRUE(mdlCmdManager::State().TypedInput[1].empty());
}

TEST(KeyParserEcho, TypedTextAndBackspaceShowOnThePromptLine) {
    CommandHarness h;
    ScriptCommand::Script s;
    s.Prompt = u"距離";
    h.Define(Probe, s);
    h.Start(Probe);
    h.Press(8); // Backspace on an empty text
    EXPECT_EQ(h.Prompt(), u"距離 ");
    h.Type(u"123");
    EXPECT_EQ(h.Prompt(), u"距離 123");
    h.Press(8);
    EXPECT_EQ(h.Prompt(), u"距離 12");
    EXPECT_EQ(mdlCmdManager::State().TypedInput[1], u"12");
}

TEST(KeyParserIdle, NothingIsCollectedAtLevelZero) {
    CommandHarness h;
    h.Type(u"12");
    h.Press(13);
    EXPECT_TRUE(mdlCmdManager::State().TypedInput[0].empty());
    EXPECT_EQ(h.Depth(), 0);
}

} // namespace
