// Clear, delete and copy of list rows each change several figures and the item set; one Undo
// of the control must take the whole operation back. The drawing is compared by content
// (element type, layer and user data) because the control brings changed elements back under
// new numbers.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "document/DocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace listtest {
namespace {

using takeofftest::GridDriver;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

using ElementContent = std::tuple<std::int16_t, std::int16_t, std::vector<std::uint8_t>>;

// Every live element as (type, layer, user data), sorted so that numbering does not count.
std::vector<ElementContent> Content(DocumentControl& doc) {
    std::vector<ElementContent> all;
    for (std::int32_t e : doc.DrawElements()) {
        all.emplace_back(doc.ElementType(e), doc.ElementLayer(e), doc.ReadElementArea(e).Bytes());
    }
    std::sort(all.begin(), all.end());
    return all;
}

TEST(ListOperationUndo, ClearDeleteAndCopyAreEachTakenBackByOneUndo) {
    struct Case {
        const char* name;
        const char* button;
        int row;
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"clear", "cmdClear", 3, {forms::vbYes, forms::vbNo}},
        {"delete", "cmdDel", 1, {forms::vbYes}},
        {"copy", "CmdCopy", 3, {forms::vbYes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterListCommands();
        ListDrawing d;
        AddOfficeRoom(d);
        // The wall row also lies in slot 2 of a ceiling figure.
        d.Figure(u"Area", 1,
                 {{0, 5, u"040", u"001", u"2.00*3.00", 6.0, 0},
                  {2, 2, u"030", u"001", u"36.00*2.40", 86.4, 3}});
        const auto before = Content(d.Doc());

        const int row = c.row;
        const QString button = QString::fromLatin1(c.button);
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [row, button](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(row);
            f.Click(button);
        });
        for (int answer : c.answers) {
            d.Harness().Dialogs().AnswerMsgBox(answer);
        }
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& f) {
            f.Click(QStringLiteral("cmdClose"));
        });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_EQ(d.Harness().Depth(), 0);
        ASSERT_NE(Content(d.Doc()), before) << "the operation changed nothing";

        // The item set lives in the room's name text, so the content covers it too.
        d.Harness().Velmora().Undo();
        EXPECT_EQ(Content(d.Doc()), before);
    }
}

// A clear of a row that has nothing to clear (an item without takeoff, no memo) leaves the
// drawing as it was and records no undo step, whether or not the item's memo and height go.
TEST(ListOperationUndo, AClearOfARowWithNothingRecordsNoStep) {
    for (const int clearItem : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(clearItem == forms::vbYes ? "item cleared" : "item kept");
        RegisterListCommands();
        ListDrawing d;
        AddOfficeRoom(d);
        const auto before = Content(d.Doc());
        bool ticked = false;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [&ticked](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::PartCode, r) == u"020") {
                    g.Tick(r);
                    ticked = true;
                }
            }
            f.Click(QStringLiteral("cmdClear"));
        });
        d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
        d.Harness().Dialogs().AnswerMsgBox(clearItem);
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& f) {
            f.Click(QStringLiteral("cmdClose"));
        });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_EQ(d.Harness().Depth(), 0);
        ASSERT_TRUE(ticked) << "no skirting row";
        EXPECT_EQ(Content(d.Doc()), before);
        takeofftest::ExpectRuleClean(d.Program(), 7, "a clear of a row with nothing",
                                     {false, false});
    }
}

} // namespace
} // namespace listtest
