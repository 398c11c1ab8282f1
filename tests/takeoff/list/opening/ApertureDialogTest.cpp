// The opening dialogs: choosing a finish by its group of rows, the places count, the height and
// the coping counts, and their close boxes.
#include "OpeningFixture.h"

#include "list/frmCmdAperture.h"
#include "list/frmCmdApertureHeight.h"
#include "list/frmCmdKasagi.h"

#include "document/mdlCommonSettings.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace openingtest {
namespace {

class ApertureDialogTest : public OpeningTest {
public:
    void SetUp() override {
        OpeningTest::SetUp();
        saved = mdlCommon::g_sCatalogRows;
        // The wall's finish 001 spans three rows of the catalogue, 002 one.
        mdlCommon::g_sCatalogRows = {
            u"A\t010\t床",
            u"A\t030\t壁",
            u"B\t010\t001\t床\tフローリング\t厚15\t㎡\t2",
            u"B\t030\t001\t壁\tビニルクロス\t準不燃\t㎡\t3",
            u"B\t030\t001\t\t下地\t石膏ボード\t\t3",
            u"B\t030\t001\t\t胴縁\t\t\t3",
            u"B\t030\t002\t壁\t塗装\tEP\t㎡\t3",
        };
    }
    void TearDown() override { mdlCommon::g_sCatalogRows = saved; }
    std::vector<std::u16string> saved;
};

TEST_F(ApertureDialogTest, ClickingAnyRowOfAFinishChoosesItsWholeGroup) {
    frmCmdAperture dialog;
    dialog.Load();
    ASSERT_EQ(dialog.cmbPortion[0]->count(), 2);
    EXPECT_TRUE(dialog.optRange->isChecked());
    dialog.cmbPortion[0]->setCurrentIndex(1);
    forms::SpreadGrid& g = *dialog.vaSpread[0];
    ASSERT_EQ(g.MaxRows(), 4);
    EXPECT_EQ(g.GetText(1, 1), u"030001");
    EXPECT_EQ(g.GetText(1, 2), u"");
    EXPECT_EQ(g.GetText(1, 4), u"030002");
    EXPECT_TRUE(g.ColHidden(6));

    struct Step {
        int row;
        std::vector<int> selected;
        const char16_t* finish;
    };
    const Step steps[] = {
        {2, {1, 2, 3}, u"001"},
        {4, {4}, u"002"},
        {0, {}, u"002"}, // the header row clears the marks, not the choice
    };
    for (const Step& s : steps) {
        dialog.vaSpread_Click(0, 2, s.row);
        for (int r = 1; r <= 4; ++r) {
            const bool expected =
                std::find(s.selected.begin(), s.selected.end(), r) != s.selected.end();
            EXPECT_EQ(g.IsRowSelected(r), expected) << "click " << s.row << " row " << r;
        }
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.m_nExitCode, frmCmdAperture::ExitOK);
        EXPECT_EQ(dialog.m_cPotionCode1, u"030");
        EXPECT_EQ(dialog.m_cFinishCode1, s.finish);
        EXPECT_EQ(dialog.m_cFinishCode2, u"");
    }
    // Another part without a click: nothing chosen on that tab.
    dialog.cmbPortion[0]->setCurrentIndex(0);
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.m_cPotionCode1, u"010");
    EXPECT_EQ(dialog.m_cFinishCode1, u"");

    // The close box is Cancel.
    dialog.close();
    EXPECT_EQ(dialog.m_nExitCode, frmCmdAperture::ExitCancel);
}

TEST_F(ApertureDialogTest, PlacesCountsAreWholeNumbersAboveZeroThatFitSixteenBits) {
    struct Case {
        const char16_t* text;
        bool ok;
        std::int16_t count;
    };
    // A count below 1 would write a term with a minus sign, or one that counts nothing.
    // A fraction is no count: refused, never rounded.
    const Case cases[] = {{u"1.5", false, 0},   {u"2.5", false, 0},    {u"0", false, 0},
                          {u"0.4", false, 0},   {u"-3", false, 0},     {u"32767", true, 32767},
                          {u"32768", false, 0}, {u"100000", false, 0}, {u"abc", false, 0},
                          {u"", false, 0},      {u"2\t", false, 0}};
    for (const Case& c : cases) {
        std::int16_t count = 0;
        std::u16string message;
        const bool ok = frmCmdAperture::ReadPlacesCount(c.text, count, message);
        EXPECT_EQ(ok, c.ok) << QString::fromStdU16String(c.text).toStdString();
        if (ok) {
            EXPECT_EQ(count, c.count);
        } else {
            EXPECT_EQ(message, u"個所の値が不正です。");
        }
    }
    frmCmdAperture dialog;
    dialog.Load();
    dialog.txtCount->setText(QStringLiteral("70000"));
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"個所の値が不正です。");
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.m_nExitCode, frmCmdAperture::ExitCancel);

    // The coping's counts: 0 leaves a side out; below 0 would write a term with a minus sign.
    for (const char16_t* text : {u"1", u"2", u"0"}) {
        std::int16_t n = 0;
        EXPECT_TRUE(frmCmdKasagi::ReadCount(text, n));
    }
    for (const char16_t* text : {u"40000", u"x", u"", u"-4", u"2\t", u"2.5"}) {
        std::int16_t n = 0;
        EXPECT_FALSE(frmCmdKasagi::ReadCount(text, n));
    }
}

TEST_F(ApertureDialogTest, HeightAndCopingRefuseWhatIsNoNumberAndCloseAsCancel) {
    frmCmdApertureHeight height;
    height.Load();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"高さの値が不正です。");
    height.cmdOK_Click();
    EXPECT_EQ(height.m_nExitCode, frmCmdApertureHeight::ExitCancel);
    height.txtHeight->setText(QStringLiteral("2000"));
    height.cmdOK_Click();
    EXPECT_EQ(height.m_nExitCode, frmCmdApertureHeight::ExitOK);
    EXPECT_DOUBLE_EQ(height.Height(), 2000.0);
    height.close();
    EXPECT_EQ(height.m_nExitCode, frmCmdApertureHeight::ExitCancel);

    frmCmdKasagi coping;
    coping.Load();
    EXPECT_EQ(coping.txtWCount->text(), QStringLiteral("1"));
    EXPECT_EQ(coping.txtHCount->text(), QStringLiteral("2"));
    H().Dialogs().AnswerForm("frmCmdKasagi", [](forms::FormDriver& f) {
        f.SetText(QStringLiteral("txtWCount"), u"a");
        f.SetText(QStringLiteral("txtHCount"), u"b");
        f.Click(QStringLiteral("cmdOK"));
        f.SetText(QStringLiteral("txtWCount"), u"3");
        f.Click(QStringLiteral("cmdOK"));
        f.SetText(QStringLiteral("txtHCount"), u"70000");
        f.Click(QStringLiteral("cmdOK"));
        // A count with a fraction is no count (1.5 was taken as 2).
        f.SetText(QStringLiteral("txtHCount"), u"1.5");
        f.Click(QStringLiteral("cmdOK"));
        f.SetText(QStringLiteral("txtHCount"), u"1");
        f.Click(QStringLiteral("cmdOK"));
    });
    for (int i = 0; i < 4; ++i) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"入力された値が不正です。");
    }
    coping.ShowModal();
    EXPECT_TRUE(coping.IsOK());
    EXPECT_EQ(coping.WCount(), 3);
    EXPECT_EQ(coping.HCount(), 1);
}

} // namespace
} // namespace openingtest
