// Ordering picked lines into a chain and the chain-end test of a new pick, on real lines; the
// drawing extent, the range prompts and the quantity of a refused formula.
#include "RefFixture.h"

#include "composite/SynchroRefSupport.h"
#include "composite/clsCmdSynchroInspect.h"

namespace compositetest {
namespace {

struct Segment {
    double x1, y1, x2, y2;
};

// A 4000 x 2500 rectangle, and lines around it.
const std::map<char, Segment>& Segments() {
    static const std::map<char, Segment> s = {
        {'b', {0, 0, 4000, 0}},
        {'r', {4000, 0, 4000, 2500}},
        {'t', {4000, 2500, 0, 2500}},
        {'l', {0, 2500, 0, 0}},
        {'B', {4000, 0, 0, 0}},               // b drawn the other way
        {'x', {2000, -500, 2000, 500}},       // crosses b in its middle
        {'p', {4000, 2500, 6000, 2500}},      // parallel to b, touches r's far end
        {'f', {9000, 9000, 9500, 9000}},      // far away
        {'j', {-0.09, -0.009, -0.09, -2500}}, // |dx| + |dy| = 0.099 from b's start
        {'k', {-0.05, -0.05, -0.05, -2500}},  // exactly 0.1: does not join
        {'c', {0, 0, 0, 0}},                  // stands for a circle
        {'m', {0, 0, 0, 0}},                  // stands for a missing element
    };
    return s;
}

class Chain : public RefFixture {
protected:
    // The element of each letter, drawn on first use.
    std::int32_t E(char c) {
        if (auto it = m_made.find(c); it != m_made.end()) {
            return it->second;
        }
        std::int32_t e = 99999;
        if (c == 'c') {
            e = H().AddCircle(0, 0, 100);
        } else if (c != 'm') {
            const Segment& s = Segments().at(c);
            e = H().AddLine(s.x1, s.y1, s.x2, s.y2);
        }
        return m_made[c] = e;
    }
    std::vector<std::int32_t> List(const std::string& letters) {
        std::vector<std::int32_t> list;
        for (const char c : letters) {
            list.push_back(E(c));
        }
        list.push_back(0);
        return list;
    }
    std::map<char, std::int32_t> m_made;
};

TEST_F(Chain, SortChainLinesOrdersJoinsAndDrops) {
    struct Case {
        std::string picked;
        bool closed;
        std::string chain;
        std::array<double, 4> ends; // of an open chain
    };
    const Case cases[] = {
        // Closed, picked in any order: chain order from the first pick.
        {"rlbt", true, "rblt", {}},
        // Three sides, the middle one first: grows one way, turns round, grows the other.
        {"brl", false, "rbl", {4000, 2500, 0, 2500}},
        // A line drawn the other way joins all the same.
        {"rBl", false, "lBr", {0, 2500, 4000, 2500}},
        // A line crossing the chain in its middle is dropped, the count shrinks.
        {"brx", false, "rb", {4000, 2500, 0, 0}},
        // A line alone is never a closed outline: its own two ends are the free ends.
        {"b", false, "b", {0, 0, 4000, 0}},
        // Two lines never close either, even when both their ends meet.
        {"bB", false, "Bb", {4000, 0, 4000, 0}},
        // What is no line, or no longer exists, takes no part; a line listed twice counts once.
        {"bcmrb", false, "rb", {4000, 2500, 0, 0}},
        // Ends join below 0.1 in |dx| + |dy| only.
        {"bj", false, "jb", {-0.09, -2500, 4000, 0}},
        {"bk", false, "b", {0, 0, 4000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        std::vector<std::int32_t> list = List(c.picked);
        auto count = static_cast<std::int16_t>(c.picked.size());
        std::array<double, 4> ends{-1, -1, -1, -1};
        const bool closed = clsCmdSynchroInspect::SortChainLines(Doc(), list, count, ends);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(list, List(c.chain));
        EXPECT_EQ(count, static_cast<std::int16_t>(c.chain.size()));
        if (!c.closed) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(ends[static_cast<std::size_t>(i)], c.ends[static_cast<std::size_t>(i)],
                            1e-9)
                    << i;
            }
        }
    }
}

TEST_F(Chain, SortChainLinesEndsOnAnyInput) {
    // Many copies of the same closed square, and overlapping lines: every line is taken once.
    std::vector<std::int32_t> list;
    for (int k = 0; k < 50; ++k) {
        list.push_back(H().AddLine(0, 0, 10, 0));
        list.push_back(H().AddLine(10, 0, 0, 0));
    }
    list.push_back(0);
    auto count = static_cast<std::int16_t>(list.size() - 1);
    std::array<double, 4> ends{};
    clsCmdSynchroInspect::SortChainLines(Doc(), list, count, ends);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(list.size(), 101u);
    // An empty list gives an empty chain.
    std::vector<std::int32_t> none = {0};
    std::int16_t zero = 0;
    EXPECT_FALSE(clsCmdSynchroInspect::SortChainLines(Doc(), none, zero, ends));
    EXPECT_EQ(zero, 0);
}

TEST_F(Chain, IsCrossChainEndLooksAtTheFirstAndTheLastPick) {
    const std::vector<std::int32_t> picked = List("bl"); // first b, last l
    struct Case {
        char line;
        bool meets;
    };
    const Case cases[] = {
        {'x', true},                // crosses the first pick in its middle
        {'t', true},                // touches the last pick's end
        {'r', true},                // touches the first pick's end
        {'p', false},               // meets neither
        {'f', false}, {'m', false}, // missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.line));
        EXPECT_EQ(clsCmdSynchroInspect::IsCrossChainEnd(Doc(), E(c.line), picked, 2), c.meets);
    }
    // Parallel to the first pick, apart from it, but touching the last one.
    EXPECT_TRUE(clsCmdSynchroInspect::IsCrossChainEnd(Doc(), E('p'), List("br"), 2));
}

} // namespace
} // namespace compositetest

namespace compositetest {
namespace {

TEST(RangePrompt, FollowsKindMethodAndRoofFloor) {
    struct Case {
        std::int16_t kind;
        bool ref, rect, roofFloor;
        std::u16string prompt;
    };
    const std::u16string end = u"   Enter：再設定　Esc：終了";
    const Case cases[] = {
        {4, false, true, false, u"バルコニーの範囲を矩形で指定して下さい。" + end},
        {3, true, true, false, u"手摺壁の範囲を部屋線分選択で指定して下さい。" + end},
        {2, false, false, false, u"開口の範囲を点列で指定して下さい。" + end},
        {0, true, false, false, u"柱型の範囲を矩形で指定して下さい。" + end},
        {5, true, true, false, u"パラペット・笠木の範囲を点列で指定して下さい"},
        {5, false, false, true,
         u"屋上床の範囲を点列で指定して下さい。   "
         u"2点以下指定時Enter：再設定　3点以上指定時Enter：点列確定　Esc：終了"},
        {5, true, true, true, u"屋上床の範囲を部屋線分選択で指定して下さい。" + end},
        {7, false, false, false, u""},
    };
    for (const Case& c : cases) {
        clsCmdSynchroInspect command;
        command.m_settings.nCode = c.kind;
        command.m_settings.bRef = c.ref;
        command.m_settings.bRect = c.rect;
        command.m_settings.Members.resize(3);
        if (c.roofFloor) {
            command.m_settings.Members[0].sFinishCode = u"001";
        }
        EXPECT_EQ(command.GetRangePrompt(), c.prompt) << c.kind;
    }
}

TEST_F(Chain, DrawingExtentHoldsEveryElement) {
    E('x');
    E('t');
    H().AddCircle(-1000, 0, 500);
    std::array<double, 4> extent{};
    EXPECT_TRUE(clsCmdSynchroInspect::GetDrawingExtent(Doc(), extent));
    EXPECT_EQ(extent, (std::array<double, 4>{-1500, -500, 4000, 2500}));
}

TEST_F(Chain, AFormulaTheEvaluatorRefusesGivesNoQuantity) {
    EXPECT_EQ(synchroref::Evaluate(Doc(), u"(1+2", synchroref::AreaDecimals), 0.0);
    EXPECT_EQ(synchroref::Evaluate(Doc(), u"", synchroref::AreaDecimals), 0.0);
    EXPECT_NEAR(synchroref::Evaluate(Doc(), u"1.234*2", synchroref::AreaDecimals), 2.47, 1e-9);
}

} // namespace
} // namespace compositetest
