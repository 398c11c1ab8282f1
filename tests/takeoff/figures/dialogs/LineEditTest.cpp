// The value correction dialog: the value shown, what "OK" takes and refuses, and what GetData
// hands back after each way out.
#include "DialogFixture.h"

#include "figures/frmLineEdit.h"

#include <QLineEdit>

#include <optional>

namespace {

using forms::FormDriver;

// The index in brackets picks one control of an array. txtValue(0) is read-only and shows the
// value as given; txtValue(1) is the one typed into.
const QString kCorrected = QStringLiteral("txtValue(1)");
const QString kOK = QStringLiteral("cmdRet(0)");
const QString kCancel = QStringLiteral("cmdRet(1)");
// Answers text that does not read as a number as a whole, so the empty text and "12abc" come here
// too. The next message is for text that is a number but is zero or below.
const std::u16string kTypeNumber = u"数値を入力して下さい";
const std::u16string kAboveZero = u"0より大きい数値を入力して下さい。";

class LineEditTest : public dialogtest::DialogTest {};

TEST_F(LineEditTest, ShowsTheValueInBothBoxesWithTheCorrectedOneSelected) {
    frmLineEdit dialog;
    dialog.Load();
    dialog.setData(3.6);
    // The script is queued before ShowModal and runs while the dialog is open, which is when focus
    // and selection can be checked. It has to end by closing the dialog, since the lines after
    // ShowModal read the result.
    Seam().AnswerForm("frmLineEdit", [&](FormDriver& d) {
        EXPECT_EQ(d.Text(QStringLiteral("txtValue(0)")), u"3.6");
        EXPECT_EQ(d.Text(kCorrected), u"3.6");
        EXPECT_EQ(dialog.focusWidget(), dialog.txtValue[1]);
        EXPECT_EQ(dialog.txtValue[1]->selectedText(), QStringLiteral("3.6"));
        EXPECT_TRUE(dialog.txtValue[0]->isReadOnly());
        d.Click(kOK);
    });
    dialog.ShowModal();
    double value = 0.0;
    // "OK" on the untouched text still counts as confirmed, with the value of setData.
    EXPECT_TRUE(dialog.GetData(value));
    EXPECT_EQ(value, 3.6);

    // A value of many decimals shows at most 15 significant digits.
    dialog.setData(1.0 / 3.0);
    EXPECT_EQ(dialog.txtValue[1]->text(), QStringLiteral("0.333333333333333"));
    // The pair of the inside-room command: its first value is the measured one.
    dialog.setData({2.75, 9.0});
    EXPECT_EQ(dialog.txtValue[0]->text(), QStringLiteral("2.75"));
}

// Each case: typed texts pressed with "OK" in turn (each refused one answered by its
// message), then the way out; GetData's flag and value afterwards.
TEST_F(LineEditTest, OkTakesOnlyANumberAboveZeroAndKeepsTheOldValueOtherwise) {
    enum class Out { OK, Cancel, CloseBox, Esc };
    struct Attempt {
        std::u16string Text;
        // Without a message the text is only typed here and "OK" is left to the way out.
        std::optional<std::u16string> Refusal; // the message, when refused
    };
    struct Case {
        const char* Name;
        std::vector<Attempt> Attempts;
        Out WayOut;
        bool Expected;
        double Value;
    };
    const std::vector<Case> cases = {
        {"typed and confirmed", {{u"4.25", {}}}, Out::OK, true, 4.25},
        {"full-width digits", {{u"１２．５", {}}}, Out::OK, true, 12.5},
        {"typed, then cancelled", {}, Out::Cancel, false, 3.6},
        {"emptied", {{u"", kTypeNumber}}, Out::Cancel, false, 3.6},
        {"letters only", {{u"abc", kTypeNumber}}, Out::Cancel, false, 3.6},
        {"a number and letters", {{u"12abc", kTypeNumber}}, Out::CloseBox, false, 3.6},
        {"zero", {{u"0", kAboveZero}}, Out::Esc, false, 3.6},
        {"negative", {{u"-1.5", kAboveZero}}, Out::Cancel, false, 3.6},
        {"refused, then corrected", {{u"abc", kTypeNumber}, {u"5", {}}}, Out::OK, true, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        frmLineEdit dialog;
        dialog.Load();
        dialog.setData(3.6);
        Seam().AnswerForm("frmLineEdit", [&](FormDriver& d) {
            // For "refused, then corrected" this types "abc", presses "OK" and finds the dialog
            // still open, then types "5" without pressing anything. The press in the switch below
            // is the one that takes 5.0.
            for (const Attempt& attempt : c.Attempts) {
                d.SetText(kCorrected, attempt.Text);
                if (attempt.Refusal) {
                    d.Click(kOK);
                    EXPECT_TRUE(d.IsShown()) << "a refused value leaves the dialog open";
                }
            }
            switch (c.WayOut) {
            case Out::OK:
                d.Click(kOK);
                break;
            case Out::Cancel:
                // A valid 7 is typed first, so the 3.6 expected afterwards proves that Cancel
                // drops an acceptable text as well.
                d.SetText(kCorrected, u"7");
                d.Click(kCancel);
                break;
            case Out::CloseBox:
                d.GetForm().close();
                break;
            case Out::Esc:
                dialogtest::PressEsc(d.GetForm());
                break;
            }
        });
        // The message answers also have to be queued before ShowModal, one for each refusal and in
        // the order of the attempts.
        for (const Attempt& attempt : c.Attempts) {
            if (attempt.Refusal) {
                Seam().AnswerMsgBox(forms::vbOK, *attempt.Refusal);
            }
        }
        dialog.ShowModal();
        // Starting from 0.0 shows that GetData writes the value even when it returns false: the
        // cancelled cases expect 3.6.
        double value = 0.0;
        EXPECT_EQ(dialog.GetData(value), c.Expected);
        EXPECT_EQ(value, c.Value);
        // A message that never came up would leave its answer in the queue, so this catches a text
        // taken without the expected refusal.
        EXPECT_EQ(Seam().PendingAnswers(), 0u);
        dialog.Unload();
    }
}

} // namespace
