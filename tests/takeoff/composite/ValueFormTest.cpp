// The two value forms: the values as shown are what OK gives back, a bad text keeps the form
// open, Cancel leaves the caller's values alone, the handrail ticks come back per side.
#include "CompositeFixture.h"

#include "composite/frmFormulaPoint.h"
#include "composite/frmFormulaRect.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace compositetest {
namespace {

using ValueForms = CompositeFixture;

TEST_F(ValueForms, RectangleGivesBackWhatItShows) {
    frmFormulaRect f;
    f.Load();
    f.setData(3.14159, 2.0);
    EXPECT_EQ(f.lblRect[0]->text(), QStringLiteral("3.14"));
    EXPECT_EQ(f.txtRect[1]->text(), QStringLiteral("2.00"));
    f.show();
    f.grab().save(QStringLiteral("/tmp/composite_formula_rect.png"));
    f.hide();
    double w = 9.0, h = 9.0;
    bool ok = true;
    f.cmdRet_Click(1);
    f.GetData(w, h, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(w, 9.0);
    // Width times height is the member's quantity: each side is a number above 0.
    const std::pair<const char16_t*, const char16_t*> refused[] = {
        {u"", u"数値を入力して下さい"},
        {u"abc", u"数値を入力して下さい"},
        {u"-2", u"0より大きい数値を入力して下さい。"},
        {u"0", u"0より大きい数値を入力して下さい。"},
        {u"-0.6", u"0より大きい数値を入力して下さい。"},
        // Written with the drawing's two decimals, 0.004 would be a side of 0.00.
        {u"0.004", u"0より大きい数値を入力して下さい。"},
    };
    for (const auto& [bad, message] : refused) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, message);
        f.txtRect[1]->setText(QString::fromStdU16String(bad));
        f.cmdRet_Click(0);
        f.GetData(w, h, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(h, 9.0) << "nothing handed back";
    }
    f.txtRect[1]->setText(QStringLiteral("0.005"));
    f.cmdRet_Click(0);
    f.GetData(w, h, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(h, 0.005);
    f.txtRect[1]->setText(QStringLiteral("2.5"));
    f.cmdRet_Click(0);
    f.GetData(w, h, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(w, 3.14);
    EXPECT_EQ(h, 2.5);
    f.Unload();
}

TEST_F(ValueForms, PointRowsAndHandrailTicks) {
    frmFormulaPoint f;
    f.Load();
    std::vector<double> values = {1.5, 2.25, 10.0};
    f.setData(values, 3, u"点列", false);
    EXPECT_EQ(f.spPt[0]->GetText(1, 3), u"10.00");
    f.cmdRet_Click(0);
    bool ok = false;
    f.GetData(values, 3, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.25, 10.0}));

    values = {20.0, 4.0, 5.0, 6.0};
    f.setData(values, 4, u"バルコニー", true);
    f.show();
    f.grab().save(QStringLiteral("/tmp/composite_formula_point.png"));
    f.hide();
    EXPECT_EQ(f.spPt[1]->GetText(2, 1), u"20.00");
    EXPECT_TRUE(f.spPt[2]->IsChecked(3, 2));
    f.spPt[2]->SetText(3, 2, u"0");
    f.spPt[2]->SetText(2, 3, u"6.5");
    std::vector<std::int16_t> ticks = {7};
    f.cmdRet_Click(0);
    f.GetData(values, 4, ok, &ticks);
    EXPECT_EQ(ticks, (std::vector<std::int16_t>{0, -1, 0, -1, 0}));
    EXPECT_EQ(values[3], 6.5);
    // A cleared or negative side keeps the form open and gives nothing back.
    const std::pair<const char16_t*, const char16_t*> refused[] = {
        {u"", u"数値を入力して下さい"},
        {u"abc", u"数値を入力して下さい"},
        {u"-4", u"0以上の数値を入力して下さい。"},
    };
    for (const auto& [bad, message] : refused) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, message);
        f.setData(values, 4, u"バルコニー", true);
        f.spPt[2]->SetText(2, 1, bad);
        f.cmdRet_Click(0);
        std::vector<double> untouched = {1.0};
        f.GetData(untouched, 4, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(untouched, (std::vector<double>{1.0}));
    }
    f.Unload();
}

} // namespace
} // namespace compositetest
