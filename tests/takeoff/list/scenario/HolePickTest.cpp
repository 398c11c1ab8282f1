// A room with a hole opened in the lists by a click on a line of its hole: the hole's lines
// carry only the room's number, so a list that read the room from the line it was picked on
// showed the room without its name and without a row.
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"
#include "framework/CommandId.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace holepick {
namespace {

using takeofftest::GridDriver;

struct Shown {
    std::u16string name;
    std::vector<std::u16string> parts;
};

class HolePick : public ::testing::Test {
protected:
    HolePick() {
        RegisterListCommands();
        takeofftest::PlanBuilder::Options options;
        options.Master = u"事務室";
        options.Holes = {{{4000, 3000}, {6000, 3000}, {6000, 5000}, {4000, 5000}}};
        room = f.Plan().Rectangle(0, 0, 10000, 8000, options);
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }

    // What the list (or the older list) shows when opened by a click at (x, y).
    Shown List(bool older, double x, double y) {
        Shown shown;
        const char* form = older ? "frmCmdGatherView" : "frmCmdGatherViewEx";
        H().Dialogs().AnswerForm(form, [&shown, older](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            shown.name = d.Text("txtRoomName");
            for (int r = 1; r <= g.RowCount(); ++r) {
                const std::u16string part =
                    g.Cell(older ? GatherViewCol::PartCode : GatherCol::PartCode, r);
                if (!part.empty()) {
                    shown.parts.push_back(part);
                }
            }
            d.Click("cmdClose");
        });
        H().Start(static_cast<std::int16_t>(older ? CommandId::GatherView
                                                  : CommandId::GatherViewEx));
        H().Click(x, y);
        EXPECT_EQ(H().Depth(), 0);
        return shown;
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
};

TEST_F(HolePick, BothListsShowTheRoomWhoseHoleLineIsClicked) {
    ASSERT_NE(room.RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "room with a hole");
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older list" : "takeoff list");
        // The older list shows measured rows only; the room holds none yet.
        const Shown outer = List(older, 5000, 0);
        ASSERT_FALSE(outer.name.empty());
        EXPECT_EQ(outer.parts.empty(), older);
        const Shown hole = List(older, 5000, 3000);
        EXPECT_EQ(hole.name, outer.name);
        EXPECT_EQ(hole.parts, outer.parts);
    }
    takeofftest::ExpectAuditClean(f, "lists opened on the hole");
}

// A click inside a room, away from its outline and its name, opens that room's list; a click
// beside every room is refused with the message, and the pick goes on.
TEST_F(HolePick, AClickInsideARoomOpensItsList) {
    takeofftest::PlanBuilder::Options options;
    options.Name = u"倉庫";
    ASSERT_NE(f.Plan().Rectangle(10000, 0, 14000, 8000, options).RecordNo, 0);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older list" : "takeoff list");
        const Shown outer = List(older, 5000, 0);
        EXPECT_EQ(List(older, 1500, 6500).name, outer.name);
        EXPECT_EQ(List(older, 12000, 1000).name, u"倉庫");

        H().Start(static_cast<std::int16_t>(older ? CommandId::GatherView
                                                  : CommandId::GatherViewEx));
        for (const auto& [x, y] : {std::pair{30000.0, 4000.0}, std::pair{7000.0, 30000.0}}) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, u"拾いを一覧表示する部屋を選択してください");
            H().Click(x, y);
            EXPECT_EQ(H().Depth(), 1) << x;
            EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << x;
        }
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
    }
    takeofftest::ExpectAuditClean(f, "lists opened from inside the rooms");
}

// A room whose straight sides another room's outline covers (a corridor drawn first, lying over
// its bottom: a click on or beside those sides takes the corridor's line) is still opened by a
// click on its arc, in the older list as in the takeoff list; the audit opens both lists so.
TEST_F(HolePick, BothListsOpenARoomByItsArc) {
    takeofftest::PlanBuilder::Options corridor;
    corridor.Name = u"廊下";
    ASSERT_NE(f.Plan().Rectangle(15000, 0, 35000, 1800, corridor).RecordNo, 0);
    takeofftest::PlanBuilder::Options hall;
    hall.Name = u"ホール";
    ASSERT_NE(f.Plan()
                  .PointRow({{20000, 0}, {29000, 0}, {29000, 4000}, {24500, 5500, true},
                             {20000, 4000, true}},
                            hall)
                  .RecordNo,
              0);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older list" : "takeoff list");
        EXPECT_EQ(List(older, 24500, 5500).name, u"ホール");
    }
    takeofftest::ExpectAuditClean(f, "lists opened on the arc");
}

} // namespace
} // namespace holepick
