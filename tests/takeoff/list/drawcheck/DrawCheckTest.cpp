// The drawing check of the takeoff list through the command harness: the ticked rows' figures
// stand out in the check colour (hidden ones shown) until a click, Enter or Esc gives every
// figure its own look back and shows the list again.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListDrawCheckMode.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "document/DocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "model/CDrawDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace listtest {
namespace {

using takeofftest::GridDriver;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);
constexpr std::int16_t CheckColour = 5;

void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

void OpenList(ListDrawing& d) {
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 0);
}

// Ticks the rows and asks for the drawing check.
void CheckRows(ListDrawing& d, std::vector<int> rows) {
    OnList(d, [rows](forms::FormDriver& f, GridDriver& g) {
        for (int row : rows) {
            g.Tick(row);
        }
        f.Click(QStringLiteral("cmdDrawChk"));
    });
}

class DrawCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListCommands();
        d.SetDrawingInt(676, CheckColour);
    }

    DisplayOverrides Look(std::int32_t element) {
        return Internals(d.Harness().Control())
            .Database()
            .GetDisplayOverrides(ToIndex(ElementNumber{element}));
    }
    bool Highlighted(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == CheckColour && look.m_LineType == 1 && look.m_Width == 3;
    }
    // Every element's place in the drawing order.
    std::vector<std::int32_t> DrawingOrder() {
        CVelmoraCtrl& control = d.Harness().Control();
        std::vector<std::int32_t> order;
        for (const std::int32_t e : d.Harness().Velmora().LiveElementNumbers()) {
            order.push_back(control.GetZOrder(e));
        }
        return order;
    }
    bool OwnLook(std::int32_t element) {
        const DisplayOverrides look = Look(element);
        return look.m_Color == -1 && look.m_LineType == -1 && look.m_Width == -1;
    }

    ListDrawing d;
};

TEST_F(DrawCheckTest, HighlightsTheTickedRowsFiguresUntilAClickEnterOrEsc) {
    struct Case {
        const char* name;
        std::function<void(takeofftest::CommandHarness&)> end;
    };
    const Case cases[] = {
        {"click", [](takeofftest::CommandHarness& h) { h.Click(100, 100); }},
        {"Enter", [](takeofftest::CommandHarness& h) { h.Enter(); }},
        {"Esc", [](takeofftest::CommandHarness& h) { h.Esc(); }},
    };
    const OfficeRoom room = AddOfficeRoom(d);
    // The floor row also lies in slot 2 of a hidden figure; another room's figure with the same
    // detail number and the wall row's figure stay as they are.
    const std::int32_t hidden =
        d.Figure(u"Area", 1,
                 {{0, 7, u"040", u"001", u"1", 1, 0}, {2, 1, u"010", u"001", u"10.00*8.00", 80, 1}});
    d.Doc().SetElementVisible(hidden, false);
    d.AddRoom(2, u"会議室", 20000, 0, 10000, 8000, 102);
    const std::int32_t otherRoom = d.Figure(u"Area", 2, {{0, 1, u"010", u"001", u"1", 1, 1}});

    // A comment drawn last, over the figures: viewing leaves it on top.
    const std::int32_t comment = d.Harness().AddLine(0, 0, 10000, 8000);
    const std::vector<std::int32_t> order = DrawingOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRows(d, {1});
        OpenList(d);
        ASSERT_EQ(d.Harness().Depth(), 1);
        EXPECT_TRUE(Highlighted(room.floor));
        EXPECT_TRUE(Highlighted(hidden));
        EXPECT_TRUE(d.Doc().GetElementVisible(hidden));
        EXPECT_TRUE(OwnLook(room.wall));
        EXPECT_TRUE(OwnLook(otherRoom));
        EXPECT_TRUE(OwnLook(room.outline));
        EXPECT_EQ(d.Harness().Prompt(), u"図面をｸﾘｯｸでハイライト表示終了  選択画面に戻ります");

        // Other events leave the highlight on.
        d.Harness().MoveCursor(200, 200);
        d.Harness().FunctionKey(9);
        EXPECT_TRUE(Highlighted(room.floor));
        EXPECT_EQ(d.Harness().Depth(), 1);

        bool shownAgain = false;
        OnList(d, [&shownAgain](forms::FormDriver& f, GridDriver& g) {
            shownAgain = true;
            EXPECT_EQ(g.Value(GatherCol::Select, 1), u"1"); // the rows stay ticked
            f.Click(QStringLiteral("cmdClose"));
        });
        c.end(d.Harness());
        EXPECT_TRUE(shownAgain);
        EXPECT_EQ(d.Harness().Depth(), 0);
        EXPECT_TRUE(OwnLook(room.floor));
        EXPECT_TRUE(OwnLook(hidden));
        EXPECT_FALSE(d.Doc().GetElementVisible(hidden));
        EXPECT_TRUE(d.Doc().GetElementVisible(room.floor));
        EXPECT_EQ(DrawingOrder(), order) << "viewing changes no drawing order";
        EXPECT_EQ(d.Harness().Control().GetZOrder(comment), 1);
    }
}

TEST_F(DrawCheckTest, SeveralTickedRowsAreHighlightedTogether) {
    const OfficeRoom room = AddOfficeRoom(d);
    CheckRows(d, {1, 3});
    OpenList(d);
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_TRUE(Highlighted(room.floor));
    EXPECT_TRUE(Highlighted(room.wall));
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(OwnLook(room.floor));
    EXPECT_TRUE(OwnLook(room.wall));
}

} // namespace
} // namespace listtest
