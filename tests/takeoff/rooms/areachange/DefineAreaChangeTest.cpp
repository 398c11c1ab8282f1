// The area change of a room being defined: after 加算・減算 in the room data dialog the new
// room is changed by a region, the dialog shows the new values, and its answer decides what
// stays: OK keeps the changed room with its records, Cancel removes all of it, holes included.
#include "../define/DefineFixture.h"

#include "document/RecordLayout.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "rooms/mdlPresident.h"
#include "harness/TakeoffAudit.h"
#include "harness/PlanBuilder.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

namespace definetest {
namespace {

using takeofftest::PlanBuilder;

class DefineAreaChange : public DefineFixture {
protected:
    // Draws a 10 x 8 m room of the kind by rectangle and asks to subtract from it.
    void RoomThenSubtract(std::int16_t kind) {
        StartKind(kind);
        Window().SetChecked("optKukei", true);
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(kind), [](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"倉庫");
            d.SetChecked("chkPlusMinus", true);
            d.SetChecked("optMinus", true);
            d.Click("cmdPlusMinus");
        });
        H().Click(0, 0);
        H().Click(10000, 8000);
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_EQ(Layer(u"Room").size(), 4u);
    }
};

TEST_F(DefineAreaChange, AHoleCutFromANewRoomIsKeptByOKAndRemovedWithTheRoomByCancel) {
    const struct {
        std::int16_t kind;
        const char* button;
    } cases[] = {{0, "cmdOK"}, {2, "cmdOK"}, {0, "cmdCancel"}, {2, "cmdCancel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " " + c.button);
        RoomThenSubtract(c.kind);
        std::u16string shownArea;
        const char* button = c.button;
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(c.kind),
                                 [button, &shownArea](forms::FormDriver& d) {
                                     shownArea = d.Text("txtFloorArea");
                                     d.Click(button);
                                 });
        H().Click(4000, 3000);
        H().Click(5000, 4000);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(shownArea, u"79");
        ExpectNoFeedback(button);
        takeofftest::ExpectAuditClean(F(), button);
        if (std::string(button) == "cmdOK") {
            ASSERT_EQ(Layer(u"RoomName").size(), 1u);
            const std::int32_t name = Layer(u"RoomName").front();
            EXPECT_EQ(Record(name).sRoomName, u"倉庫");
            EXPECT_DOUBLE_EQ(Record(name).dFloorArea, 79.0);
            EXPECT_EQ(Layer(u"Room").size(), 8u);
            // The outer lines carry the room; the hole's lines only -1 as their area.
            int holeLines = 0;
            for (std::int32_t e : Layer(u"Room")) {
                if (Record(e).dFloorArea == -1.0) {
                    ++holeLines;
                    EXPECT_EQ(Record(e).sRoomName, u"");
                    continue;
                }
                EXPECT_DOUBLE_EQ(Record(e).dFloorArea, 79.0);
                EXPECT_EQ(Record(e).sRoomName, u"倉庫");
            }
            EXPECT_EQ(holeLines, 4);
        } else {
            EXPECT_TRUE(Layer(u"Room").empty());
            EXPECT_TRUE(Layer(u"RoomName").empty());
        }
        // The next case starts from an empty drawing.
        std::vector<std::int32_t> all = Layer(u"Room");
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        all.insert(all.end(), names.begin(), names.end());
        mdlCommon::DeleteFiguresAndFormulaTexts(F().Document(), all);
    }
}

// A hole's point row whose points fall on one another or on one line (a large pick aperture
// moves points near the room's sides onto them) encloses nothing: Enter tells the user so, the
// room stays as it was, and the hole entered again is taken.
TEST_F(DefineAreaChange, AHoleRowWithoutAreaIsRefusedWithItsReasonAndTheNextIsTaken) {
    const struct {
        const char* name;
        std::vector<std::array<double, 2>> points;
    } cases[] = {
        {"points on one side of the room", {{0, 2000}, {0, 4000}, {0, 6000}, {0, 4000}}},
        {"points on one another inside", {{4000, 3000}, {5000, 3000}, {4000, 3000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomThenSubtract(0);
        Window().SetChecked("optTenRetsu", true);
        const std::vector<std::int32_t> outline = Layer(u"Room");
        for (const auto& p : c.points) {
            H().Click(p[0], p[1]);
        }
        H().Dialogs().AnswerMsgBox(
            forms::vbOK, mdlPresident::RefusalMessage(mdlPresident::ChangeOutcome::NoArea));
        H().Press(13);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(H().Depth(), 1);
        EXPECT_EQ(Layer(u"Room"), outline);
        for (std::int32_t e : outline) {
            EXPECT_DOUBLE_EQ(Record(e).dFloorArea, 80.0);
        }
        // The hole drawn again within the room is cut.
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(0),
                                 [](forms::FormDriver& d) { d.Click("cmdOK"); });
        for (const auto& p :
             {std::array<double, 2>{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}) {
            H().Click(p[0], p[1]);
        }
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0);
        ASSERT_EQ(Layer(u"RoomName").size(), 1u);
        EXPECT_DOUBLE_EQ(Record(Layer(u"RoomName").front()).dFloorArea, 79.0);
        EXPECT_EQ(Layer(u"Room").size(), 8u);
        takeofftest::ExpectAuditClean(F(), c.name);
        std::vector<std::int32_t> all = Layer(u"Room");
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        all.insert(all.end(), names.begin(), names.end());
        mdlCommon::DeleteFiguresAndFormulaTexts(F().Document(), all);
    }
}

// After such a refusal the user may give up the change instead: Esc ends the region's input as
// before any refusal and brings the room dialog back, whose Cancel removes the room being
// defined and whose OK keeps it as first drawn; nothing is left waiting for a point.
TEST_F(DefineAreaChange, AfterARowWithoutAreaEscBringsBackTheDialogThatEndsTheCommand) {
    const struct {
        bool plus;
        const char* button;
    } cases[] = {{true, "cmdCancel"}, {true, "cmdOK"}, {false, "cmdCancel"}, {false, "cmdOK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plus ? "addition, " : "hole, ") + c.button);
        StartKind(2);
        Window().SetChecked("optKukei", true);
        const bool plus = c.plus;
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(2), [plus](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"外構");
            d.SetChecked("chkPlusMinus", true);
            d.SetChecked(plus ? "optPlus" : "optMinus", true);
            d.Click("cmdPlusMinus");
        });
        H().Click(0, 0);
        H().Click(10000, 8000);
        ASSERT_EQ(H().Depth(), 1);
        Window().SetChecked("optTenRetsu", true);
        // Every point on the right side: what a large aperture makes of a piece along it.
        for (const auto& [x, y] :
             {std::pair{10000.0, 2000.0}, {10000.0, 6000.0}, {10000.0, 4000.0}}) {
            H().Click(x, y);
        }
        H().Dialogs().AnswerMsgBox(
            forms::vbOK, mdlPresident::RefusalMessage(mdlPresident::ChangeOutcome::NoArea));
        H().Enter();
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        ASSERT_EQ(H().Depth(), 1);
        const char* button = c.button;
        std::u16string shownArea;
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(2),
                                 [button, &shownArea](forms::FormDriver& d) {
                                     shownArea = d.Text("txtFloorArea");
                                     d.Click(button);
                                 });
        H().Esc();
        // The name placed where the command puts it.
        if (H().Depth() != 0 && std::string(button) == "cmdOK") {
            H().Enter();
        }
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(shownArea, u"80") << "the room as first drawn";
        if (std::string(button) == "cmdOK") {
            EXPECT_EQ(Layer(u"Room").size(), 4u);
            ASSERT_EQ(Layer(u"RoomName").size(), 1u);
            EXPECT_DOUBLE_EQ(Record(Layer(u"RoomName").front()).dFloorArea, 80.0);
        } else {
            EXPECT_TRUE(Layer(u"Room").empty());
            EXPECT_TRUE(Layer(u"RoomName").empty());
        }
        takeofftest::ExpectAuditClean(F(), button);
        std::vector<std::int32_t> all = Layer(u"Room");
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        all.insert(all.end(), names.begin(), names.end());
        mdlCommon::DeleteFiguresAndFormulaTexts(F().Document(), all);
    }
}

// The same of a room being defined, as 加算 from its room data dialog: the piece drawn along the
// right side first and out is refused with the reason while it ends off the side, the room
// stays as recorded and the command waits; ended on the side it is taken, and OK keeps it.
TEST_F(DefineAreaChange, AnAdditionAlongASideFirstIsRefusedWithItsReasonUntilItEndsOnTheSide) {
    StartKind(0);
    Window().SetChecked("optKukei", true);
    H().Dialogs().AnswerForm(PlanBuilder::DialogName(0), [](forms::FormDriver& d) {
        d.SetText("txtRoomName", u"倉庫");
        d.SetChecked("chkPlusMinus", true);
        d.SetChecked("optPlus", true);
        d.Click("cmdPlusMinus");
    });
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1);
    const std::vector<std::int32_t> outline = Layer(u"Room");
    ASSERT_EQ(outline.size(), 4u);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"点列の終点は部屋の線分上でなくてはなりません。");
    std::u16string shown;
    H().Dialogs().AnswerForm(PlanBuilder::DialogName(0), [&shown](forms::FormDriver& d) {
        shown = d.Text("txtFloorArea");
        d.Click("cmdOK");
    });
    Window().SetChecked("optTenRetsu", true);
    for (const auto& [x, y] : {std::pair{10000.0, 2000.0}, {10000.0, 6000.0}, {12000.0, 6000.0},
                               {12000.0, 2000.0}}) {
        H().Click(x, y);
    }
    H().Enter();
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 1u) << "the reason told, the dialog not shown";
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(Layer(u"Room"), outline);

    H().Click(12000, 2000);
    H().Click(10000, 2000);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(shown, u"88");
    ASSERT_EQ(Layer(u"RoomName").size(), 1u);
    EXPECT_DOUBLE_EQ(Record(Layer(u"RoomName").front()).dFloorArea, 88.0);
    EXPECT_EQ(Layer(u"Room").size(), 8u);
    EXPECT_TRUE(H().Dialogs().Failures().empty());
    ExpectNoFeedback("taken");
    takeofftest::ExpectAuditClean(F(), "taken");
}

} // namespace
} // namespace definetest
