// The element attribute dialog: how setData fills it, the checks of "OK" in their order with
// their messages, the width refused rather than wrapped, and the locked line type and width.
#include "DialogFixture.h"

#include "figures/frmElmEdit.h"

#include "framework/ColorImageCombo.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/UpDown.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace {

using forms::FormDriver;

const QString kOK = QStringLiteral("cmdRet(0)");
const QString kCancel = QStringLiteral("cmdRet(1)");
const QString kWidth = QStringLiteral("txtLineWidth");
const std::u16string kWidthRange = u"設定値の範囲は0～32767です。";

class ElmEditTest : public dialogtest::DialogTest {
protected:
    struct Numbers {
        std::int16_t Color = 0;
        std::int16_t LineType = 0;
        std::int16_t Width = 0;
        bool Ok = false;
    };
    // Opens a dialog on the numbers, runs the script with the messages it answers, reads it back.
    Numbers Run(std::int16_t color, std::int16_t lineType, std::int16_t width, std::int16_t locked,
                forms::ScriptedModalSeam::FormScript script,
                const std::vector<std::u16string>& messages = {}) {
        frmElmEdit dialog;
        dialog.Load();
        dialog.setData(color, lineType, width, locked);
        Seam().AnswerForm("frmElmEdit", std::move(script));
        for (const std::u16string& message : messages) {
            Seam().AnswerMsgBox(forms::vbOK, message);
        }
        dialog.ShowModal();
        Numbers numbers;
        numbers.Ok = dialog.GetData(numbers.Color, numbers.LineType, numbers.Width);
        dialog.Unload();
        EXPECT_EQ(Seam().PendingAnswers(), 0u);
        return numbers;
    }
};

TEST_F(ElmEditTest, SetDataFillsTheListsFromTheViewsControl) {
    frmElmEdit dialog;
    dialog.Load();
    dialog.setData(3, 2, 1, 0);
    EXPECT_EQ(dialog.imcColor->count(), 32);
    EXPECT_EQ(dialog.imcColor->Color(), 3);
    ASSERT_EQ(dialog.cmbLineType->count(), frmElmEdit::LineTypeCount);
    for (std::int16_t n = 0; n < frmElmEdit::LineTypeCount; ++n) {
        std::int16_t count = 0;
        std::int16_t pitch[21] = {};
        QString name;
        Harness().View().VelmoraControl().GetLineTypeDef(n, count, pitch, name);
        EXPECT_EQ(dialog.cmbLineType->itemText(n), name) << "line type " << n;
    }
    EXPECT_EQ(dialog.cmbLineType->currentIndex(), 2);
    EXPECT_EQ(dialog.txtLineWidth->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.txtLineWidth->isEnabled());

    // Numbers outside the lists select nothing.
    dialog.setData(40, 13, 1, 0);
    EXPECT_EQ(dialog.imcColor->Color(), -1);
    EXPECT_EQ(dialog.cmbLineType->currentIndex(), -1);
}

// The width as typed: accepted and rounded, or refused with its message (the dialog stays).
TEST_F(ElmEditTest, WidthIsAWholeNumberFrom0To32767NeverWrapped) {
    struct Case {
        std::u16string Typed;
        std::optional<std::int16_t> Width; // none: refused with Message
        std::u16string Message;
    };
    const Case cases[] = {
        {u"25", 25, u""},
        {u"0", 0, u""},
        {u"2.5", 2, u""},
        {u"3.5", 4, u""},
        {u"32767", 32767, u""},
        {u"", {}, u"線太さに数値を入力して下さい"},
        {u"abc", {}, u"線太さには数値を入力して下さい"},
        {u"-2", {}, kWidthRange},
        {u"32768", {}, kWidthRange},
        {u"65537", {}, kWidthRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Typed).toStdString());
        const Numbers numbers = Run(
            3, 2, 1, 0,
            [&](FormDriver& d) {
                d.SetText(kWidth, c.Typed);
                d.Click(kOK);
                if (!c.Width) {
                    EXPECT_TRUE(d.IsShown());
                    EXPECT_EQ(d.Text(kWidth), c.Typed) << "the user's input stays";
                    d.Click(kCancel);
                }
            },
            c.Width ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.Message});
        EXPECT_EQ(numbers.Ok, c.Width.has_value());
        EXPECT_EQ(numbers.Width, c.Width.value_or(1));
        EXPECT_EQ(numbers.Color, 3);
        EXPECT_EQ(numbers.LineType, 2);
    }
}

TEST_F(ElmEditTest, ChecksRunInOrderAndTheChoiceComesBack) {
    // No colour, no line type, no width: one message at a time, in order, until all are set.
    const Numbers numbers =
        Run(40, 20, 0, 0,
            [](FormDriver& d) {
                d.SetText(kWidth, u"");
                d.Click(kOK); // colour
                d.SelectIndex(QStringLiteral("imcColor"), 9);
                d.Click(kOK); // line type
                d.SelectIndex(QStringLiteral("cmbLineType"), 5);
                d.Click(kOK); // width
                d.SetText(kWidth, u"4");
                d.Click(kOK);
            },
            {u"線色を選択して下さい", u"線種を選択して下さい", u"線太さに数値を入力して下さい"});
    EXPECT_TRUE(numbers.Ok);
    EXPECT_EQ(numbers.Color, 9);
    EXPECT_EQ(numbers.LineType, 5);
    EXPECT_EQ(numbers.Width, 4);

    // Cancel after changing everything gives back what setData gave.
    const Numbers cancelled = Run(3, 2, 1, 0, [](FormDriver& d) {
        d.SelectIndex(QStringLiteral("imcColor"), 9);
        d.SelectIndex(QStringLiteral("cmbLineType"), 5);
        d.SetText(kWidth, u"8");
        d.Click(kCancel);
    });
    EXPECT_FALSE(cancelled.Ok);
    EXPECT_EQ(cancelled.Color, 3);
    EXPECT_EQ(cancelled.LineType, 2);
    EXPECT_EQ(cancelled.Width, 1);
}

// Figures of a count layer take a colour only: line type and width are locked and come back as
// given, even numbers the unlocked dialog would refuse.
TEST_F(ElmEditTest, LockedLineTypeAndWidthComeBackAsGiven) {
    const Numbers numbers = Run(3, 20, -5, 1, [](FormDriver& d) {
        EXPECT_FALSE(d.Find(QStringLiteral("cmbLineType"))->isEnabled());
        EXPECT_FALSE(d.Find(kWidth)->isEnabled());
        EXPECT_FALSE(d.Find(QStringLiteral("cmLineWidthUD"))->isEnabled());
        d.SelectIndex(QStringLiteral("imcColor"), 12);
        d.Click(kOK);
    });
    EXPECT_TRUE(numbers.Ok);
    EXPECT_EQ(numbers.Color, 12);
    EXPECT_EQ(numbers.LineType, 20);
    EXPECT_EQ(numbers.Width, -5);
}

TEST_F(ElmEditTest, SpinButtonStepsTheWidthFrom0To10) {
    frmElmEdit dialog;
    dialog.Load();
    dialog.setData(0, 0, 10, 0);
    dialog.cmLineWidthUD->ClickUp();
    EXPECT_EQ(dialog.txtLineWidth->text(), QStringLiteral("10"));
    dialog.cmLineWidthUD->ClickDown();
    EXPECT_EQ(dialog.txtLineWidth->text(), QStringLiteral("9"));
}

} // namespace
