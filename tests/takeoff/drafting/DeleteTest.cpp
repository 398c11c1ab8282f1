// Auxiliary line delete through the harness: picks and windows that toggle, the layers and view
// switches that decide what can be picked, the choice among several lines under a pick, and
// Enter, Esc and the other keys.
#include "AuxGeometry.h"

#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include <set>

namespace {

using draftingtest::DraftingTest;

class DeleteTest : public DraftingTest {
protected:
    void SetUp() override {
        DraftingTest::SetUp();
        m_grid = LineOn(u"BaseLine", 0, 0, 0, 1000);
        m_aux = LineOn(u"SupportLine", 100, 0, 100, 1000);
        m_offset = LineOn(u"OffsetLine", 200, 0, 200, 1000);
        m_room = LineOn(u"Room", 300, 0, 300, 1000);
    }
    std::int32_t m_grid = 0, m_aux = 0, m_offset = 0, m_room = 0;
};

TEST_F(DeleteTest, PicksAndWindowsToggleAndEnterDeletesOneUndoStep) {
    H().Start(128);
    EXPECT_EQ(H().Prompt(), u"削除する補助線を指定して下さい");
    H().Click(100, 500); // a pick on the auxiliary line
    EXPECT_EQ(H().Prompt(), u"選択追加または除外する部位を指定して下さい。Enterで終了します。");
    EXPECT_EQ(H().Velmora().SelectElements(), (std::vector<std::int32_t>{m_aux}));
    H().Click(100, 500); // picked again: out
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    // A window around everything: the lines of the three layers, not the room line.
    H().Click(-50, -50);
    EXPECT_EQ(H().Prompt(), u"補助線を削除する領域の第2点を指定して下さい");
    H().FunctionKey(11); // no answer here
    H().Click(350, 1050);
    std::vector<std::int32_t> selected = H().Velmora().SelectElements();
    EXPECT_EQ(std::set<std::int32_t>(selected.begin(), selected.end()),
              (std::set<std::int32_t>{m_grid, m_aux, m_offset}));
    H().FunctionKey(9);
    H().FunctionKey(10);
    EXPECT_EQ(H().Depth(), 1) << "F9 to F11 delete nothing and end nothing";
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().IsDeleted(m_grid));
    EXPECT_TRUE(H().IsDeleted(m_aux));
    EXPECT_TRUE(H().IsDeleted(m_offset));
    EXPECT_FALSE(H().IsDeleted(m_room));
    H().Start(18);
    EXPECT_EQ(H().LiveElementCount(), 4);
}

TEST_F(DeleteTest, AnEarlierSelectionOfOtherElementsIsNeverDeleted) {
    H().Control().AddSelect(m_room);
    H().Control().AddSelect(m_aux);
    H().Start(128);
    EXPECT_EQ(H().Velmora().SelectElements(), (std::vector<std::int32_t>{m_aux}));
    H().Enter();
    EXPECT_FALSE(H().IsDeleted(m_room));
    EXPECT_TRUE(H().IsDeleted(m_aux));

    // Esc clears the selection and deletes nothing.
    H().Start(128);
    H().Click(200, 500);
    H().Esc();
    EXPECT_FALSE(H().IsDeleted(m_offset));
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
}

TEST_F(DeleteTest, HiddenKindsAreNotPickedAndAShortWindowIsAPick) {
    mdlDevelopTools::SetViewToggleSource([] {
        mdlDevelopTools::ViewToggles t;
        t.SupLine = false;
        return t;
    });
    H().Start(128);
    H().Click(100, 500); // the auxiliary lines are switched off: a window starts
    EXPECT_EQ(H().Prompt(), u"補助線を削除する領域の第2点を指定して下さい");
    H().Click(250, 900); // wholly inside only the offset line's upper part: nothing
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    H().Click(-50, -50);
    H().Click(250, 1050);
    std::vector<std::int32_t> selected = H().Velmora().SelectElements();
    EXPECT_EQ(std::set<std::int32_t>(selected.begin(), selected.end()),
              (std::set<std::int32_t>{m_grid, m_offset}));
    H().Esc();

    mdlDevelopTools::SetViewToggleSource({});
    H().Start(128);
    H().Click(0, 2000);     // nothing: a window's first corner
    H().Click(0.5, 2000.5); // less than 1 away: a pick there, still nothing
    H().Click(0, 500);      // the grid line
    H().Click(0.4, 500.4);  // corners less than 1 apart: toggles it out again
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    H().Esc();
}

// The general delete (削除) takes what is shown: auxiliary lines switched off in the status bar
// stay, as 補助線削除 leaves them; the comment and the offset line in the same window go.
TEST_F(DeleteTest, TheGeneralDeleteLeavesLinesSwitchedOff) {
    const std::int32_t comment = LineOn(u"String", 150, 400, 180, 400);
    mdlDevelopTools::SetViewToggleSource([] {
        mdlDevelopTools::ViewToggles t;
        t.SupLine = false;
        return t;
    });
    H().Start(20);
    H().Click(50, -50);
    H().Click(250, 1050);
    mdlDevelopTools::SetViewToggleSource({});
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(H().IsDeleted(m_aux));
    EXPECT_TRUE(H().IsDeleted(m_offset));
    EXPECT_TRUE(H().IsDeleted(comment));
    EXPECT_FALSE(H().IsDeleted(m_room));
    H().Start(18);
    EXPECT_FALSE(H().IsDeleted(m_offset));
    EXPECT_FALSE(H().IsDeleted(comment));
}

TEST_F(DeleteTest, SeveralLinesUnderAPickAreChosenBetween) {
    const std::int32_t crossing = LineOn(u"SupportLine", 0, 500, 400, 500);
    H().Start(128);
    H().Click(100, 500); // the crossing of two auxiliary lines
    EXPECT_EQ(H().Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
    const std::vector<std::int32_t> first = H().Velmora().SelectElements();
    ASSERT_EQ(first.size(), 1u);
    H().Click(100, 500); // the next candidate
    const std::vector<std::int32_t> second = H().Velmora().SelectElements();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first, second);
    H().Enter(); // taken; the command goes on
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Velmora().SelectElements(), second);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_NE(H().IsDeleted(m_aux), H().IsDeleted(crossing));
}

} // namespace
