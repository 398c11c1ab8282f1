// The hatch edit dialog: the lists setData fills from HATCH.INI, the matching of the pattern and
// the coarseness, the angle check of "OK", and what GetData hands back after each way out.
#include "DialogFixture.h"

#include "figures/frmHatchEdit.h"

#include "framework/ColorImageCombo.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

using forms::FormDriver;

const QString kOK = QStringLiteral("cmdRet(0)");
const QString kCancel = QStringLiteral("cmdRet(1)");

class HatchEditTest : public dialogtest::DialogTest {
protected:
    void SetUp() override { WriteHatchIni(u"0=ANSI31\r\n1=横線\r\n2=NET\r\n3=DOTS\r\n"); }

    struct Values {
        std::u16string Name;
        std::u16string Coarseness;
        double Angle = 0.0;
        std::int16_t Color = 0;
        bool Ok = false;
    };
    static Values Read(const frmHatchEdit& dialog) {
        Values v;
        dialog.GetData(v.Name, v.Coarseness, v.Angle, v.Color, v.Ok);
        return v;
    }
};

TEST_F(HatchEditTest, SetDataMatchesPatternAndCoarsenessAsText) {
    struct Case {
        std::u16string Name;
        std::u16string Coarseness;
        int Pattern;
        int Scale;
    };
    const Case cases[] = {
        {u"NET", u"粗い", 2, 1},      {u"ansi31", u"細かい", 0, 2}, // letter case does not count
        {u"ＤＯＴＳ", u"普通", 3, 0}, // nor does the width of the letters
        {u"UNKNOWN", u"", 1, 0},      // no match: the second pattern, "普通"
        {u"", u"とても細かい", 1, 0},
    };
    frmHatchEdit dialog;
    dialog.Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Name).toStdString());
        dialog.setData(c.Name, c.Coarseness, 0.0, 0);
        ASSERT_EQ(dialog.cmbType->count(), 4);
        EXPECT_EQ(dialog.cmbType->currentIndex(), c.Pattern);
        EXPECT_EQ(dialog.cmbScale->currentIndex(), c.Scale);
    }
    EXPECT_EQ(dialog.cmbScale->count(), 3);
    EXPECT_EQ(dialog.cmbScale->itemText(2), QStringLiteral("細かい"));

    dialog.setData(u"NET", u"普通", 30.5, 7);
    EXPECT_EQ(dialog.txtAngle->text(), QStringLiteral("30.5"));
    EXPECT_EQ(dialog.imcColor->Color(), 7);
}

TEST_F(HatchEditTest, PatternListEndsAtTheFirstMissingKey) {
    WriteHatchIni(u"0=ANSI31\r\n1=横線\r\n3=DOTS\r\n");
    EXPECT_EQ(frmHatchEdit::HatchPatternNames(), (std::vector<std::u16string>{u"ANSI31", u"横線"}));

    // Without the file the list is empty and "OK" answers an empty pattern name.
    std::filesystem::remove(Folder() / "HATCH.INI");
    frmHatchEdit dialog;
    dialog.Load();
    dialog.setData(u"NET", u"普通", 0.0, 0);
    EXPECT_EQ(dialog.cmbType->count(), 0);
    Seam().AnswerForm("frmHatchEdit", [](FormDriver& d) { d.Click(kOK); });
    dialog.ShowModal();
    const Values v = Read(dialog);
    EXPECT_TRUE(v.Ok);
    EXPECT_EQ(v.Name, u"");
}

TEST_F(HatchEditTest, OkTakesTheChoiceAndANumericAngle) {
    frmHatchEdit dialog;
    dialog.Load();
    dialog.setData(u"NET", u"粗い", 45.0, 3);
    Seam().AnswerForm("frmHatchEdit", [](FormDriver& d) {
        d.SetText(QStringLiteral("txtAngle"), u"abc");
        d.Click(kOK);
        EXPECT_TRUE(d.IsShown());
        d.SetText(QStringLiteral("txtAngle"), u"");
        d.Click(kOK);
        EXPECT_TRUE(d.IsShown());
        d.SelectIndex(QStringLiteral("cmbType"), 3);
        d.SelectIndex(QStringLiteral("cmbScale"), 2);
        d.SelectIndex(QStringLiteral("imcColor"), 31);
        d.SetText(QStringLiteral("txtAngle"), u"30.5");
        d.Click(kOK);
    });
    Seam().AnswerMsgBox(forms::vbOK, u"角度には数値を入力して下さい");
    Seam().AnswerMsgBox(forms::vbOK, u"角度には数値を入力して下さい");
    dialog.ShowModal();
    const Values v = Read(dialog);
    EXPECT_TRUE(v.Ok);
    EXPECT_EQ(v.Name, u"DOTS");
    EXPECT_EQ(v.Coarseness, u"細かい");
    EXPECT_EQ(v.Angle, 30.5);
    EXPECT_EQ(v.Color, 31);
}

// Cancel, Esc and the close box give back exactly the values of setData, unconfirmed, also on
// a dialog object whose earlier opening ended with "OK".
TEST_F(HatchEditTest, EveryWayOutButOkGivesBackTheSetDataValues) {
    const std::vector<std::pair<const char*, std::function<void(FormDriver&)>>> wayOuts = {
        {"Cancel", [](FormDriver& d) { d.Click(kCancel); }},
        {"Esc", [](FormDriver& d) { dialogtest::PressEsc(d.GetForm()); }},
        {"close box", [](FormDriver& d) { d.GetForm().close(); }},
    };
    for (const auto& [name, wayOut] : wayOuts) {
        SCOPED_TRACE(name);
        frmHatchEdit dialog;
        dialog.Load();
        dialog.setData(u"NET", u"粗い", 45.0, 3);
        Seam().AnswerForm("frmHatchEdit", [](FormDriver& d) { d.Click(kOK); });
        dialog.ShowModal();
        EXPECT_TRUE(Read(dialog).Ok);

        dialog.Load(); // the close box unloads it; a reused dialog is loaded again
        dialog.setData(u"横線", u"普通", 12.0, 5);
        Seam().AnswerForm("frmHatchEdit", [&](FormDriver& d) {
            d.SelectIndex(QStringLiteral("cmbType"), 3);
            d.SelectIndex(QStringLiteral("cmbScale"), 2);
            d.SelectIndex(QStringLiteral("imcColor"), 31);
            d.SetText(QStringLiteral("txtAngle"), u"30.5");
            wayOut(d);
        });
        dialog.ShowModal();
        const Values v = Read(dialog);
        EXPECT_FALSE(v.Ok);
        EXPECT_EQ(v.Name, u"横線");
        EXPECT_EQ(v.Coarseness, u"普通");
        EXPECT_EQ(v.Angle, 12.0);
        EXPECT_EQ(v.Color, 5);
    }
}

// A colour outside the list selects no entry; "OK" without a choice keeps it.
TEST_F(HatchEditTest, ColourOutsideTheListIsKeptUntilOneIsChosen) {
    frmHatchEdit dialog;
    dialog.Load();
    dialog.setData(u"NET", u"普通", 0.0, 40);
    EXPECT_EQ(dialog.imcColor->Color(), -1);
    Seam().AnswerForm("frmHatchEdit", [](FormDriver& d) { d.Click(kOK); });
    dialog.ShowModal();
    EXPECT_EQ(Read(dialog).Color, 40);
}

} // namespace
