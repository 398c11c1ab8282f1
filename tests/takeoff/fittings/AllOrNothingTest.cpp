// The plan fitting commands change the drawing whole or not at all: a delete refused midway
// gives every row, list, formula and symbol back and leaves nothing to redo, and a finished
// delete or move is one undo step.
#include "FittingsFixture.h"
#include "RefusingDocument.h"

#include "fittings/FittingWall.h"

#include "document/DocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"

#include <algorithm>

namespace fittingstest {
namespace {

// The record number the room command gives the first room.
constexpr std::int16_t Room = 1;
constexpr char16_t Confirm[] = u"選択された建具を削除します。よろしいですか？";

class AllOrNothing : public FittingsFixture {
protected:
    // Wall 10.00 x 2.40 along y = 0, with AW1 placed at its middle and its mark above.
    void SetUp() override {
        Rooms(1);
        wall = WallLine(u"Length", 0, 0, 10000, 0, Room,
                        {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
        ChooseFitting(u"AW1");
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(5000, 1500);
        ASSERT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
        ASSERT_EQ(FitsElements().size(), 2u);
    }
    void Undo() { H().Start(static_cast<std::int16_t>(CommandId::Undo)); }
    std::int32_t wall = 0;
};

TEST_F(AllOrNothing, ADeleteRefusedMidwayLeavesTheDrawingAsItWas) {
    // A second figure of the row, made after the wall, lists the fitting too; its writes are
    // refused, so the removal has given the wall back when it fails.
    const std::int32_t twin = WallLine(u"Length2", 0, 5000, 4000, 5000, Room,
                                       {{0, 3, WallPart, u"10.00*2.40-AW1", u"10.00-AW1", 22.2}});
    mdlCommon::SetDeductionList(Doc(), twin, u"1 ", 0);
    const DrawingState before = Snapshot();

    RefusingDocument refusing(Doc(), twin);
    {
        InstalledAsCurrent current(refusing);
        H().Dialogs().AnswerMsgBox(forms::vbYes, Confirm);
        H().Dialogs().AnswerMsgBox(forms::vbOK, RemovalFailedMessage);
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(5000, 0);
    }
    EXPECT_EQ(H().Depth(), 0);
    ASSERT_GT(refusing.Refusals(), 0);
    const std::vector<std::int32_t>& written = refusing.WrittenBefore();
    EXPECT_NE(std::find(written.begin(), written.end(), wall), written.end());

    EXPECT_EQ(Differences(before, Snapshot()), 0u);
    // Taken back, the rows may stand under new numbers.
    wall = FirstOn(u"Length");
    const std::int32_t twinNow = FirstOn(u"Length2");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00-AW1");
    EXPECT_NEAR(HeaderArea(wall), 22.20, 1e-9);
    EXPECT_EQ(List(wall, 0), u"1");
    EXPECT_EQ(Formula(twinNow, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(FitsElements().size(), 2u);
    EXPECT_FALSE(Ctrl().IsCanRedo());

    // Nothing of the failed delete is left in the way: the fitting can still be deleted.
    H().Dialogs().AnswerMsgBox(forms::vbYes, Confirm);
    H().Start(static_cast<std::int16_t>(CommandId::DelFits));
    H().Click(5000, 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(twinNow, 0), u"10.00*2.40");
    EXPECT_TRUE(FitsElements().empty());
}

// The formula store of the drawing, refusing every formula of one element.
class RefusingFormulaStore : public mdlCommon::FormulaFieldStore {
public:
    explicit RefusingFormulaStore(std::int32_t refused) : m_refused(refused) {
        mdlCommon::SetFormulaFieldStore(this);
    }
    ~RefusingFormulaStore() override { mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr()); }
    bool Store(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
               std::int32_t slot, const std::u16string& text) override {
        if (elementNo == m_refused) {
            ++refusals;
            return false;
        }
        return g_clsFormulaStr().Store(doc, elementNo, position, slot, text);
    }
    std::u16string Fetch(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                         std::int32_t slot) override {
        return g_clsFormulaStr().Fetch(doc, elementNo, position, slot);
    }
    int refusals = 0;

private:
    std::int32_t m_refused;
};

TEST_F(AllOrNothing, APlacementRefusedMidwayLeavesNeitherDrawingNorUndoStepBehind) {
    // A second figure of the row refuses its formula, after the wall has taken the opening.
    const std::int32_t twin =
        WallLine(u"Length2", 0, 5000, 4000, 5000, Room, {{0, 3, WallPart, u"9", u"3", 9.0}});
    const DrawingState before = Snapshot();
    {
        RefusingFormulaStore refusing(twin);
        ChooseFitting(u"AW10");
        H().Dialogs().AnswerMsgBox(forms::vbOK, DeductionFailedMessage);
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(2000, 0);
        H().Click(2000, 0);
        H().Click(2000, 1500);
        ASSERT_GT(refusing.refusals, 0);
    }
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Differences(before, Snapshot()), 0u);
    wall = FirstOn(u"Length");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(List(wall, 0), u"1");
    EXPECT_EQ(FitsElements().size(), 2u);
    EXPECT_FALSE(Ctrl().IsCanRedo());

    // The refused placement left no step of its own: one undo takes back the placement of AW1.
    Undo();
    wall = FirstOn(u"Length");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    EXPECT_TRUE(FitsElements().empty());
}

TEST_F(AllOrNothing, ADeleteAndAMoveAreOneUndoStepEach) {
    const DrawingState placed = Snapshot();
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsMove));
    H().Click(5000, 0);
    H().Click(7000, 0);
    ASSERT_EQ(H().Depth(), 0);
    const DrawingState moved = Snapshot();
    ASSERT_NE(Differences(placed, moved), 0u);
    Undo();
    EXPECT_EQ(Differences(placed, Snapshot()), 0u);
    // The pick left no step of its own: the next Undo takes back the placement, and Redo
    // brings the placed fitting back.
    Undo();
    EXPECT_TRUE(FitsElements().empty());
    EXPECT_EQ(Formula(FirstOn(u"Length"), 0), u"10.00*2.40");
    H().Start(static_cast<std::int16_t>(CommandId::Redo));
    ASSERT_EQ(Differences(placed, Snapshot()), 0u);
    wall = FirstOn(u"Length");

    // Esc after the pick leaves the drawing as it was and no step: Undo still takes back the
    // placement.
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsMove));
    H().Click(5000, 0);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(Differences(placed, Snapshot()), 0u);
    Undo();
    EXPECT_TRUE(FitsElements().empty());
    H().Start(static_cast<std::int16_t>(CommandId::Redo));
    ASSERT_EQ(Differences(placed, Snapshot()), 0u);
    wall = FirstOn(u"Length");

    H().Dialogs().AnswerMsgBox(forms::vbYes, Confirm);
    H().Start(static_cast<std::int16_t>(CommandId::DelFits));
    H().Click(5000, 0);
    ASSERT_TRUE(FitsElements().empty());
    ASSERT_EQ(Formula(wall, 0), u"10.00*2.40");
    // One undo brings the fitting and the wall's deduction back together.
    Undo();
    EXPECT_EQ(Differences(placed, Snapshot()), 0u);
    wall = FirstOn(u"Length");
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(List(wall, 0), u"1");
    EXPECT_EQ(FitsElements().size(), 2u);
}

} // namespace
} // namespace fittingstest
