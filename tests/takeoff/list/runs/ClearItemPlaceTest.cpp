// Clear keeps a measured row that has no item by giving it an item, in the first place a
// deleted row freed rather than one more place.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "framework/CommandId.h"
#include "harness/GridDriver.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <functional>

namespace listtest {
namespace {

using takeofftest::GridDriver;

void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

TEST(ClearItemPlace, ARowWithoutAnItemGetsTheFreedPlace) {
    RegisterListCommands();
    ListDrawing d;
    AddOfficeRoom(d); // items 1 floor, 2 skirting, 3 wall
    // A ceiling measured without an item of the room.
    d.Figure(u"Area", 1, {{0, 7, u"040", u"001", u"2.00*3.00", 6.0, 0}});
    // The skirting row deleted: place 2 is free.
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartCode, 2), u"020");
        g.Tick(2);
        f.Click(QStringLiteral("cmdDel"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::PartCode, r) == u"040") {
                g.Tick(r);
            }
        }
        f.Click(QStringLiteral("cmdClear"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbNo);
    int rows = 0;
    OnList(d, [&rows](forms::FormDriver& f, GridDriver& g) {
        rows = g.RowCount();
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
    d.Harness().Click(5000, 0);
    ASSERT_EQ(d.Harness().Depth(), 0);
    const MasterRecord set = d.Items(1);
    EXPECT_EQ(set.nCount, 3);
    EXPECT_EQ(set.Item[1].sPartsCode, u"040");
    EXPECT_EQ(set.Item[1].sFinishCode, u"001");
    EXPECT_EQ(rows, 3) << "floor, ceiling (cleared, kept by its item), wall";
}

} // namespace
} // namespace listtest
