// The location mark dialog: the mark and colour setData shows, what "OK" takes, and the close
// box that only hides it, as Cancel does.
#include "DialogFixture.h"

#include "figures/frmPartEdit.h"

#include "framework/ColorImageCombo.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

using forms::FormDriver;

const QString kOK = QStringLiteral("cmdRet(0)");
const QString kCancel = QStringLiteral("cmdRet(1)");
const QString kMark = QStringLiteral("cmbLocationMark");

// The tests hand a colour and a mark code to setData, play a script inside ShowModal and read both
// back with GetData, whose return value tells whether "OK" was pressed.
class PartEditTest : public dialogtest::DialogTest {};

TEST_F(PartEditTest, SetDataShowsTheMarkSymbolAndColour) {
    frmPartEdit dialog;
    dialog.Load();
    // The colour comes first, then the mark. Mark codes count from 1 while the list counts from 0,
    // so code 3 selects the third entry, "●".
    EXPECT_TRUE(dialog.setData(5, 3));
    ASSERT_EQ(dialog.cmbLocationMark->count(), 10);
    EXPECT_EQ(dialog.cmbLocationMark->itemText(0), QStringLiteral("○"));
    EXPECT_EQ(dialog.cmbLocationMark->itemText(9), QStringLiteral("◇"));
    EXPECT_EQ(dialog.cmbLocationMark->currentText(), QStringLiteral("●"));
    EXPECT_EQ(dialog.imcColor->Color(), 5);
    EXPECT_FALSE(dialog.cmbLocationMark->isEditable());

    dialog.setData(40, 0); // no mark, no colour
    // Code 0 falls before the first entry and colour 40 has no entry in the list; both show as -1,
    // no selection.
    EXPECT_EQ(dialog.cmbLocationMark->currentIndex(), -1);
    EXPECT_EQ(dialog.imcColor->Color(), -1);

    // "キャンセル" has the focus when the dialog opens.
    Seam().AnswerForm("frmPartEdit", [&](FormDriver& d) {
        EXPECT_EQ(dialog.focusWidget(), dialog.cmdRet[1]);
        d.Click(kCancel);
    });
    dialog.ShowModal();
}

TEST_F(PartEditTest, OkTakesTheChoiceEveryOtherWayOutKeepsSetData) {
    struct Case {
        const char* Name;
        std::function<void(FormDriver&)> Script;
        bool Ok;
        std::int16_t Color;
        std::int16_t Mark;
    };
    // List index 6 comes back as mark 7, because the codes start at 1. Colour index 12 comes back
    // as 12, because colours are numbered like their entries.
    auto choose = [](FormDriver& d) {
        d.SelectIndex(kMark, 6);
        d.SelectIndex(QStringLiteral("imcColor"), 12);
    };
    // The scripts that only leave expect colour 5 and mark 3, the values of setData, although
    // choose has changed both boxes before the way out.
    const Case cases[] = {
        {"OK unchanged", [](FormDriver& d) { d.Click(kOK); }, true, 5, 3},
        {"OK with a new mark and colour",
         [&](FormDriver& d) {
             choose(d);
             d.Click(kOK);
         },
         true, 12, 7},
        {"Cancel",
         [&](FormDriver& d) {
             choose(d);
             d.Click(kCancel);
         },
         false, 5, 3},
        {"Esc",
         [&](FormDriver& d) {
             choose(d);
             dialogtest::PressEsc(d.GetForm());
         },
         false, 5, 3},
        {"close box: hidden, not unloaded",
         [&](FormDriver& d) {
             choose(d);
             d.GetForm().close();
         },
         false, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        frmPartEdit dialog;
        dialog.Load();
        dialog.setData(5, 3);
        Seam().AnswerForm("frmPartEdit", c.Script);
        dialog.ShowModal();
        // Zero is neither an expected colour nor an expected mark in this table, so a GetData that
        // wrote nothing on Cancel would fail here.
        std::int16_t color = 0;
        std::int16_t mark = 0;
        EXPECT_EQ(dialog.GetData(color, mark), c.Ok);
        EXPECT_EQ(color, c.Color);
        EXPECT_EQ(mark, c.Mark);
        // Each way out, the close box included, hides the dialog and leaves it loaded.
        EXPECT_TRUE(dialog.IsLoaded());
        EXPECT_FALSE(dialog.isVisible());
    }
}

// "OK" with no mark chosen keeps the code setData gave (0: none).
TEST_F(PartEditTest, OkWithoutAMarkKeepsTheGivenCode) {
    frmPartEdit dialog;
    dialog.Load();
    dialog.setData(2, 0);
    Seam().AnswerForm("frmPartEdit", [](FormDriver& d) { d.Click(kOK); });
    dialog.ShowModal();
    std::int16_t color = 0;
    std::int16_t mark = 0;
    // A confirmed result can therefore carry mark 0. A caller has to check the code as well as the
    // returned flag.
    EXPECT_TRUE(dialog.GetData(color, mark));
    EXPECT_EQ(color, 2);
    EXPECT_EQ(mark, 0);
}

} // namespace
