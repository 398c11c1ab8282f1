// The fitting openings mode of the takeoff list end to end: labels placed and deducted from the
// ticked rows, taken back by F8 and Esc, and deleted again with the fitting delete command.
#include "OpeningFixture.h"

#include "list/ListFitsApertureMode.h"

#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonLookups.h"
#include "harness/TakeoffAudit.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

namespace openingtest {
namespace {

class FitsApertureTest : public OpeningTest {
protected:
    // Answers the next fitting chooser with the mark's row, or with "終了" for an empty mark.
    void Choose(const std::u16string& mark) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& f) {
            if (mark.empty()) {
                EXPECT_EQ(f.Text(QStringLiteral("cmdCancel")), u"終了");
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
    }
    // The labels on "Fits" with their fitting records.
    std::vector<std::int32_t> Labels() {
        std::int16_t fits = -1;
        bool active = false, visible = false, selectable = false;
        d.Doc().GetLayerNameInfo(u"Fits", fits, active, visible, selectable);
        std::vector<std::int32_t> found;
        for (std::int32_t e : d.Doc().DrawElements()) {
            if (d.Doc().ElementLayer(e) == fits &&
                FittingRecord::Read(d.Doc().ReadElementArea(e)).nFitsNo > 0) {
                found.push_back(e);
            }
        }
        return found;
    }
    // The numbers the wall row's deduction list gained.
    std::u16string DeductionList() {
        std::u16string list;
        mdlCommon::GetDeductionList(d.Doc(), wall, list, 0);
        return list.substr(std::min(list.size(), m_listBefore.size()));
    }
    void SetUp() override {
        OpeningTest::SetUp();
        mdlCommon::GetDeductionList(d.Doc(), wall, m_listBefore, 0);
    }
    std::u16string m_listBefore;
    // Places AW1 labels at the points in one cycle, confirms it and ends the mode.
    void PlaceAW1(std::vector<std::pair<double, double>> points, std::u16string* total) {
        OpenListAndPress({1}, "cmdFits", [this] { Choose(u"AW1"); });
        ASSERT_EQ(H().Depth(), 1);
        for (auto [x, y] : points) {
            H().Click(x, y);
        }
        Choose(u"");
        CloseListReadingWall(total);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    void DeleteFitting(double x, double y) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(x, y);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_F(FitsApertureTest, TwoLabelsDeductOneTermEachAndDeletingThemGivesTheFormulaBack) {
    std::u16string total;
    PlaceAW1({{2000, 4000}, {6000, 4000}}, &total);
    EXPECT_EQ(total, u"20.40");
    EXPECT_EQ(WallFormula(), u"10.00*2.40-AW1-AW1");
    EXPECT_DOUBLE_EQ(WallArea(), 20.4);
    EXPECT_EQ(DeductionList(), u"1 2 ");

    const std::vector<std::int32_t> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const FittingRecord r = FittingRecord::Read(d.Doc().ReadElementArea(labels[i]));
        EXPECT_EQ(r.sMark, u"AW1");
        EXPECT_EQ(r.nCount, 1);
        EXPECT_EQ(r.nWallRecNum, 1);
        EXPECT_DOUBLE_EQ(r.dOpeningArea, 1.8);
    }
    // The template label that followed the cursor is gone; nothing of the mode is left.
    EXPECT_EQ(H().StateLeaks(), "");

    DeleteFitting(2000, 4000);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-AW1");
    EXPECT_DOUBLE_EQ(WallArea(), 22.2);
    DeleteFitting(6000, 4000);
    EXPECT_EQ(WallFormula(), u"10.00*2.40");
    EXPECT_DOUBLE_EQ(WallArea(), 24.0);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(FitsApertureTest, F8AndEscTakeBackTheCycleInProgressOnly) {
    OpenListAndPress({1}, "cmdFits", [this] { Choose(u"AW1"); });
    H().Click(2000, 4000);
    H().Click(6000, 4000);
    H().FunctionKey(8); // takes the second label back
    Choose(u"AW1");
    H().Enter(); // one label confirmed
    EXPECT_EQ(WallFormula(), u"10.00*2.40-AW1");
    H().Click(4000, 6000);
    std::u16string total;
    CloseListReadingWall(&total);
    H().Esc(); // the new cycle's label goes, the confirmed one stays
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(total, u"22.20");
    EXPECT_EQ(Labels().size(), 1u);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-AW1");
    EXPECT_EQ(DeductionList(), u"1 ");
    EXPECT_EQ(H().StateLeaks(), "");
}

TEST_F(FitsApertureTest, AnUnbalancedRowFormulaIsNeverStoredWithTheOldValue) {
    d.Program().LeaveOutOfAuditSweep("a row formula with an unclosed bracket written by hand, which no "
                                     "command stores, to see the posting refuse it");
    mdlCommon::SetDetailValue(1, 1, u"(10.00*2.40", u"Area", 24.0, false);
    OpenListAndPress({1}, "cmdFits", [this] { Choose(u"AW1"); });
    H().Click(2000, 4000);
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    Choose(u"");
    CloseListReadingWall(nullptr);
    H().Enter();
    ASSERT_EQ(H().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(H().Dialogs().Messages()[0].m_Title, u"エラー");
    EXPECT_EQ(WallFormula(), u"(10.00*2.40");
    EXPECT_DOUBLE_EQ(WallArea(), 24.0);
    EXPECT_EQ(DeductionList(), u"");
    // The labels of the refused cycle are no fittings.
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(H().Depth(), 0);
}

// AW1 takes 1.80 m2 off the 24.00 m2 wall: thirteen labels fit (0.60 left), fourteen would
// leave it -1.20, so that cycle is refused with a message and its labels taken back.
TEST_F(FitsApertureTest, LabelsLargerTogetherThanTheRowAreRefused) {
    struct Case {
        const char* name;
        int labels;
        bool refused;
    };
    const Case cases[] = {{"fourteen", 14, true}, {"thirteen", 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < c.labels; ++i) {
            points.emplace_back(500.0 + 700.0 * i, 4000.0);
        }
        OpenListAndPress({1}, "cmdFits", [this] { Choose(u"AW1"); });
        ASSERT_EQ(H().Depth(), 1);
        for (auto [x, y] : points) {
            H().Click(x, y);
        }
        if (c.refused) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具の合計が仕上の数量を超えるため、建具を"
                                                    u"差し引けませんでした。配置した建具は取り消"
                                                    u"しました。");
        }
        Choose(u"");
        CloseListReadingWall(nullptr);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        if (c.refused) {
            EXPECT_EQ(WallFormula(), u"10.00*2.40");
            EXPECT_DOUBLE_EQ(WallArea(), 24.0);
            EXPECT_EQ(DeductionList(), u"");
            EXPECT_TRUE(Labels().empty());
        } else {
            EXPECT_DOUBLE_EQ(WallArea(), 0.6);
            EXPECT_EQ(Labels().size(), 13u);
        }
        EXPECT_EQ(H().StateLeaks(), "");
        takeofftest::ExpectAuditClean(d.Program(), c.name);
    }
}

TEST(FitsOpeningArea, ShapeCodes) {
    struct Case {
        const char16_t* shape;
        double w, h, c, d, area;
    };
    const Case cases[] = {
        {u"0", 800, 2000, 0, 0, 1.6},       {u"", 800, 2000, 0, 0, 1.6},
        {u"1", 1000, 2000, 500, 500, 1.75}, {u"9", 1000, 2000, 600, 800, 1.68},
        {u"10", 1000, 2000, 200, 500, 1.7}, {u"11", 1000, 2000, 600, 800, 1.68},
        {u"13", 300, 0, 0, 0, 0.2826},      {u"14", 1000, 2000, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        for (std::int16_t skirting : {0, 1}) {
            EXPECT_NEAR(
                ListFitsApertureMode::GetFitsOpeningArea(0, c.w, c.h, c.c, c.d, c.shape, skirting),
                c.area, 1e-12)
                << "shape " << QString::fromStdU16String(c.shape).toStdString();
        }
    }
}

} // namespace
} // namespace openingtest
