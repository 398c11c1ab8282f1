// A term posted to a row of the takeoff list that carries a fitting's mark: the mark keeps
// the value of the row's unit (the opening's area in a wall measured in m2), not the width the
// room's outline would give it.
#include "../opening/OpeningFixture.h"

#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonLookups.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/Form.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace openingtest {
namespace {

TEST_F(OpeningTest, AMeasurementPostedToAWallWithAFittingKeepsTheFittingsArea) {
    // An AW1 label placed on the wall through the list's fitting mode, one cycle, then 終了.
    auto chooseFitting = [this](const std::u16string& mark) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& f) {
            if (mark.empty()) {
                f.Click(QStringLiteral("cmdCancel"));
                return;
            }
            GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            f.Click(QStringLiteral("cmdOK"));
        });
    };
    OpenListAndPress({1}, "cmdFits", [&] { chooseFitting(u"AW1"); });
    ASSERT_EQ(H().Depth(), 1);
    H().Click(6000, 4000);
    chooseFitting(u"");
    CloseListReadingWall(nullptr);
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(WallFormula(), u"10.00*2.40-AW1");
    ASSERT_NEAR(WallArea(), 22.2, 1e-9);
    OnList([](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.SetChecked(QStringLiteral("optRange"), true);
        f.Click(QStringLiteral("cmdGather"));
    });
    H().Dialogs().AnswerForm("frmCmdGatherConfirm", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"1.00*1.00");
        f.Click(QStringLiteral("cmdEnd"));
    });
    H().Start(ListCommand);
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1);
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            static_cast<frmCmdRoomDataSet*>(form)->optKukei->click();
        }
    }
    std::u16string total;
    CloseListReadingWall(&total);
    H().Click(1000, 200);
    H().Click(2000, 1200);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-AW1+1.00*1.00");
    EXPECT_NEAR(WallArea(), 23.2, 1e-9);
    EXPECT_EQ(total, u"23.20");
}

} // namespace
} // namespace openingtest
