// Grid lines: the plan of lines, names and dimension chains; the count dialog, the span editor
// with its edit dialogs and its scrolling; and the creation command end to end through the
// harness, placed at a base point or abandoned with Esc.
#include "DraftingFixture.h"

#include "drafting/GridLineLayout.h"
#include "drafting/frmBlEditName.h"
#include "drafting/frmBlEditNumber.h"
#include "drafting/frmBlEditSpan.h"
#include "drafting/frmBlSetNumber.h"
#include "drafting/frmBlSetSpan.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace {

using draftingtest::DraftingTest;
using draftingtest::Element;
using forms::FormDriver;

// Checks grid lines at three levels: the plan PlanGridLines computes from plain numbers, the
// dialogs that collect counts, names and spans, and command 122 from its dialogs to the finished
// drawing. Layout builds the plan's input from one span per line, the last being 0, so {6000,
// 6000, 0} means three lines. Dialog answers are queued before the call that opens the dialog and
// run inside it, and an answer may queue further ones for dialogs opened from there.
GridLineLayout Layout(std::vector<double> xSpans, std::vector<double> ySpans) {
    GridLineLayout layout;
    std::vector<std::u16string> xNames;
    std::vector<std::u16string> yNames;
    for (std::size_t i = 0; i < xSpans.size(); ++i) {
        xNames.push_back(GridLineName(u"X", 1, static_cast<int>(i)));
    }
    for (std::size_t j = 0; j < ySpans.size(); ++j) {
        yNames.push_back(GridLineName(u"Y", 1, static_cast<int>(j)));
    }
    layout.nXCnt = static_cast<std::int16_t>(xSpans.size());
    layout.nYCnt = static_cast<std::int16_t>(ySpans.size());
    SetLayoutAxis(layout.dXSpan, layout.cXText, xSpans, xNames);
    SetLayoutAxis(layout.dYSpan, layout.cYText, ySpans, yNames);
    return layout;
}

using DimKey = std::tuple<int, double, double, double, double, double, double>;

// Holds the type, both definition points and the display point, so two dimensions with equal keys
// would lie exactly on each other.
DimKey KeyOf(const GridLinePlan::Dim& d) {
    return {d.Type, d.DefX[0], d.DefY[0], d.DefX[1], d.DefY[1], d.DspX, d.DspY};
}

// ---- The plan -----------------------------------------------------------------------------

TEST(GridLinePlanTest, LinesNamesAndOneDimensionChainPerSideAndDirection) {
    // X 0, 6000, 12000 and Y 0, 7000 at 1:1: overhang 150, span dimensions 100 out, overall
    // dimensions 25 further, names half a 20 frame beyond the line ends.
    const GridLinePlan plan = PlanGridLines(Layout({6000, 6000, 0}, {7000, 0}), 1.0);
    // Three X lines come first, then two Y lines, so index 1 is the second X line and index 4 the
    // second Y line.
    ASSERT_EQ(plan.Lines.size(), 5u);
    EXPECT_EQ(plan.Lines[1].Kind, 0);
    EXPECT_DOUBLE_EQ(plan.Lines[1].X1, 6000);
    // The X lines run across the Y range 0 to 7000 with 150 added at both ends.
    EXPECT_DOUBLE_EQ(plan.Lines[1].Y1, -150);
    EXPECT_DOUBLE_EQ(plan.Lines[1].Y2, 7150);
    EXPECT_EQ(plan.Lines[1].Name, u"X2");
    // Half the frame of 20 is 10, so the name's centre sits at -150 - 10 and at 7150 + 10.
    EXPECT_DOUBLE_EQ(plan.Lines[1].NameY[0], -160);
    EXPECT_DOUBLE_EQ(plan.Lines[1].NameY[1], 7160);
    EXPECT_EQ(plan.Lines[4].Kind, 1);
    EXPECT_DOUBLE_EQ(plan.Lines[4].Y1, 7000);
    EXPECT_DOUBLE_EQ(plan.Lines[4].X1, -150);
    EXPECT_DOUBLE_EQ(plan.Lines[4].X2, 12150);
    EXPECT_DOUBLE_EQ(plan.Lines[4].NameX[0], -160);
    EXPECT_DOUBLE_EQ(plan.Lines[4].NameX[1], 12160);

    // Two X spans and one Y span, each dimensioned once on either side, and the two overall
    // dimensions of each direction: no dimension twice.
    ASSERT_EQ(plan.Dims.size(), 2u * 2 + 2 + 1 * 2 + 2);
    // A set drops equal keys; the same size as the list proves that no dimension repeats.
    std::set<DimKey> distinct;
    for (const auto& d : plan.Dims) {
        distinct.insert(KeyOf(d));
    }
    EXPECT_EQ(distinct.size(), plan.Dims.size());
    EXPECT_EQ(std::count_if(plan.Dims.begin(), plan.Dims.end(),
                            [](const auto& d) { return d.Type == 2; }),
              4);
    // Along Y: the span dimension and the overall one on the left (x = -100, -125) and on
    // the right (x = 12100, 12125), each displayed on its own dimension line.
    std::multiset<double> yLines;
    // A multiset keeps repeats, so a dimension line drawn twice at the same X would fail the
    // comparison below.
    for (const auto& d : plan.Dims) {
        if (d.Type == 2) {
            EXPECT_DOUBLE_EQ(d.DefX[0], d.DefX[1]);
            EXPECT_DOUBLE_EQ(d.DspX, d.DefX[0]);
            yLines.insert(d.DefX[0]);
        }
    }
    EXPECT_EQ(yLines, (std::multiset<double>{-125, -100, 12100, 12125}));
    // With both axes present the base point is where the first X line and the first Y line cross.
    EXPECT_DOUBLE_EQ(plan.BaseX, 0);
    EXPECT_DOUBLE_EQ(plan.BaseY, 0);
}

TEST(GridLinePlanTest, OneAxisOnlyAndTheDrawingScale) {
    struct Case {
        std::vector<double> x, y;
        double k;
        double baseX, baseY;
        double lo, hi; // extent of the lines across their own axis
    };
    for (const Case& c : {
             // Only X lines: they reach as far beyond their range as it is wide, plus 150.
             Case{{300, 400, 0}, {}, 1.0, 0, -150, -150, 850},
             // Only Y lines at 1:100: every paper distance times 100.
             Case{{}, {500, 0}, 0.01, -15000, 0, -15000, 15500},
         }) {
        const GridLinePlan plan = PlanGridLines(Layout(c.x, c.y), c.k);
        EXPECT_DOUBLE_EQ(plan.BaseX, c.baseX);
        EXPECT_DOUBLE_EQ(plan.BaseY, c.baseY);
        ASSERT_FALSE(plan.Lines.empty());
        const auto& line = plan.Lines.front();
        // Kind 0 is an X line, which extends along Y; Kind 1 extends along X.
        EXPECT_DOUBLE_EQ(line.Kind == 0 ? line.Y1 : line.X1, c.lo);
        EXPECT_DOUBLE_EQ(line.Kind == 0 ? line.Y2 : line.X2, c.hi);
        for (const auto& d : plan.Dims) {
            EXPECT_EQ(d.Type, c.x.empty() ? 2 : 1) << "no dimensions of the missing axis";
        }
    }
}

// ---- The count dialog ---------------------------------------------------------------------

class CountDialogTest : public DraftingTest {};

TEST_F(CountDialogTest, ValidationOfCountsPrefixesAndStartNumbers) {
    const std::u16string range = u"設定値の範囲は0～99です。";
    struct Case {
        std::u16string xCount, yCount, xName, xStart;
        bool ok;
        std::u16string xCountShown;
        std::u16string message; // the refusal below the boxes
    };
    // Halves round to the even number: 2.5 becomes 2 and 3.5 becomes 4. A count of 1 is refused on
    // its own, since one axis needs at least two lines. A prefix of spaces alone is refused, while
    // one with a leading space passes.
    for (const Case& c : {
             Case{u"99", u"", u"X", u"1", true, u"99", u""},
             Case{u"2", u"", u"X", u"0", true, u"2", u""},
             Case{u"1", u"", u"X", u"1", false, u"1", u""},
             Case{u"2.5", u"", u"X", u"1", true, u"2", u""},
             Case{u"3.5", u"", u"X", u"99", true, u"4", u""},
             Case{u"3", u"", u"   ", u"1", false, u"3", u""},
             Case{u"3", u"", u" A", u"1", true, u"3", u""},
             // Counts and start numbers outside 0 to 99 are refused even beside a valid axis,
             // with the message.
             Case{u"3", u"3", u"X", u"100", false, u"3", range},
             Case{u"3", u"3", u"X", u"-1", false, u"3", range},
             Case{u"100", u"3", u"X", u"1", false, u"100", range},
             Case{u"-1", u"3", u"X", u"1", false, u"-1", range},
             Case{u"99999", u"3", u"X", u"1", false, u"99999", range},
             // One valid axis is enough; the other's count of 0 or 1 passes as typed, an empty
             // count leaves its axis unused.
             Case{u"1", u"3", u"X", u"1", true, u"1", u""},
             Case{u"", u"3", u"X", u"1", true, u"", u""},
             // A count that is no number is refused, not taken as an unused axis.
             Case{u"abc", u"3", u"X", u"1", false, u"abc", u"数値を入力して下さい"},
         }) {
        // A new dialog for each case, so that no text or message carries over from the one before.
        frmBlSetNumber dialog;
        dialog.Load();
        EXPECT_FALSE(dialog.cmdOK->isEnabled()) << "OK starts disabled";
        // The Y prefix and start number are left as Load set them; the cases vary the X side and
        // the Y count.
        dialog.txtXnumber->setText(QString::fromStdU16String(c.xCount));
        dialog.txtYnumber->setText(QString::fromStdU16String(c.yCount));
        dialog.txtXname->setText(QString::fromStdU16String(c.xName));
        dialog.txtXstky->setText(QString::fromStdU16String(c.xStart));
        EXPECT_EQ(dialog.cmdOK->isEnabled(), c.ok)
            << QString::fromStdU16String(c.xCount).toStdString();
        // An accepted count is shown rounded, a refused one stays as typed so that the user can
        // correct it.
        EXPECT_EQ(dialog.txtXnumber->text().toStdU16String(), c.xCountShown);
        EXPECT_EQ(dialog.lblMessage->text().toStdU16String(), c.message);
        if (c.xCount == u"100") {
            dialog.show();
            Screenshot(dialog, "frmBlSetNumber-refused");
            dialog.hide();
        }
        if (c.ok) {
            // The result is read only where OK was allowed.
            const GridLineSetup setup = dialog.GetBlInfo();
            // The prefix is handed on untrimmed, so " A" keeps its space.
            EXPECT_EQ(setup.cXName, c.xName);
            // The cases type 3 or nothing for Y, and an empty count comes back as 0.
            EXPECT_EQ(setup.nYCnt, c.yCount.empty() ? 0 : 3);
        }
        dialog.Unload();
    }
}

TEST_F(CountDialogTest, EnterConfirmsAFilledDialogOrMovesOnAndTheCloseBoxIsCancel) {
    H().Dialogs().AnswerForm("frmBlSetNumber", [this](FormDriver& d) {
        auto& dialog = static_cast<frmBlSetNumber&>(d.GetForm());
        // All six filled but no valid axis: Enter does nothing.
        d.SetText("txtXnumber", u"1");
        d.SetText("txtYnumber", u"1");
        // 5 is the index of the Y start number, the last of the six boxes.
        dialog.SetNextFocus(5);
        EXPECT_TRUE(d.IsShown());
        // A box empty: the focus moves on from the Y start number to the X count.
        d.SetText("txtXnumber", u"");
        Activate(dialog);
        // A box can report the focus only in the active window, hence Activate before this.
        dialog.txtYstky->setFocus();
        dialog.SetNextFocus(5);
        EXPECT_TRUE(dialog.txtXnumber->hasFocus());
        // Valid values and the close box: not confirmed.
        d.SetText("txtXnumber", u"4");
        dialog.close();
    });
    frmBlSetNumber dialog;
    dialog.Load();
    dialog.ShowModal();
    // X 4 is a valid count, so closing alone is what leaves the dialog unconfirmed.
    EXPECT_FALSE(dialog.IsOK());
    EXPECT_TRUE(dialog.IsLoaded()) << "the close box hides, the owner unloads";

    // The same dialog is shown again without another Load. Enter comes from the X count this time,
    // the first box, and still confirms because nothing is empty.
    H().Dialogs().AnswerForm("frmBlSetNumber", [this](FormDriver& d) {
        d.SetText("txtXnumber", u"4");
        static_cast<frmBlSetNumber&>(d.GetForm()).SetNextFocus(0);
    });
    dialog.ShowModal();
    EXPECT_TRUE(dialog.IsOK()) << "Enter in a filled dialog is OK";
    dialog.Unload();
}

// ---- The span editor ----------------------------------------------------------------------

class SpanEditorTest : public DraftingTest {
protected:
    // The editor shown with the count dialog answered; `script` runs on the built editor.
    GridLineLayout Edit(const std::u16string& xCount, const std::u16string& yCount,
                        std::function<void(FormDriver&, frmBlSetSpan&)> script,
                        bool* confirmed = nullptr) {
        // Capturing by reference works here because both answers run inside ShowModal below, while
        // script and the counts still exist.
        H().Dialogs().AnswerForm("frmBlSetSpan", [&](FormDriver& d) {
            // The editor's answer also runs when the editor closes along with its count dialog;
            // there are no boxes to script then.
            if (d.IsShown()) {
                script(d, static_cast<frmBlSetSpan&>(d.GetForm()));
            }
        });
        H().Dialogs().AnswerForm("frmBlSetNumber", [&](FormDriver& d) {
            d.SetText("txtXnumber", xCount);
            d.SetText("txtYnumber", yCount);
            d.Click("cmdOK");
        });
        frmBlSetSpan editor;
        editor.Load();
        editor.ShowModal();
        if (confirmed != nullptr) {
            *confirmed = editor.IsOK();
        }
        // Read before Unload. An editor that was not confirmed gives an empty layout, so a test
        // that cancels has nothing to check in it.
        GridLineLayout layout = editor.IsOK() ? editor.GetBaseInfo() : GridLineLayout{};
        editor.Unload();
        return layout;
    }
    // Gives the name of one box in an array of controls, for the driver and for findChild.
    static QString Name(const char* array, int i) {
        return forms::IndexedName(QString::fromLatin1(array), i);
    }
};

TEST_F(SpanEditorTest, SpansAndNamesGiveTheLayout) {
    const GridLineLayout layout = Edit(u"4", u"3", [this](FormDriver& d, frmBlSetSpan& e) {
        // Index 0 of the labels belongs to X, index 1 to Y.
        EXPECT_EQ(d.Text(Name("lblNum", 0)), u"4");
        EXPECT_EQ(d.Text(Name("lblName", 1)), u"Y1～");
        EXPECT_EQ(d.Text(Name("txtXName", 3)), u"X4");
        EXPECT_FALSE(e.cmdOK->isEnabled()) << "spans start empty";
        // Four lines have three spans between them, and three lines have two. OK stays disabled
        // until the last of these five is filled.
        d.SetText(Name("txtXSpan", 0), u"300");
        d.SetText(Name("txtXSpan", 1), u"300");
        d.SetText(Name("txtXSpan", 2), u"250");
        d.SetText(Name("txtYSpan", 0), u"400");
        EXPECT_FALSE(e.cmdOK->isEnabled());
        d.SetText(Name("txtYSpan", 1), u"400");
        d.Click("cmdOK");
    });
    EXPECT_EQ(layout.nXCnt, 4);
    // The layout holds positions, not spans: 300, 300 and 250 add up to 300, 600 and 850. A
    // closing 0 follows the last line, so the vector is one longer than the count; the names close
    // with an empty string in the same way.
    EXPECT_EQ(layout.dXSpan, (std::vector<double>{0, 300, 600, 850, 0}));
    EXPECT_EQ(layout.cXText, (std::vector<std::u16string>{u"X1", u"X2", u"X3", u"X4", u""}));
    EXPECT_EQ(layout.nYCnt, 3);
    EXPECT_EQ(layout.dYSpan, (std::vector<double>{0, 400, 800, 0}));
    EXPECT_EQ(layout.cYText, (std::vector<std::u16string>{u"Y1", u"Y2", u"Y3", u""}));
}

TEST_F(SpanEditorTest, SpanAndNameChecks) {
    struct Case {
        std::u16string typed;
        bool ok;
        std::u16string shown;
    };
    Edit(u"2", u"", [this](FormDriver& d, frmBlSetSpan& e) {
        // Halves go to the even number, so 250.5 shows 250 and 251.5 shows 252. Zero, negative
        // values, plain text and a number that is too large are refused and stay as typed.
        for (const Case& c :
             {Case{u"250.4", true, u"250"}, Case{u"250.5", true, u"250"},
              Case{u"251.5", true, u"252"}, Case{u"0", false, u"0"}, Case{u"-5", false, u"-5"},
              Case{u"abc", false, u"abc"}, Case{u"99999999999", false, u"99999999999"}}) {
            d.SetText(Name("txtXSpan", 0), c.typed);
            EXPECT_EQ(e.cmdOK->isEnabled(), c.ok)
                << QString::fromStdU16String(c.typed).toStdString();
            EXPECT_EQ(d.Text(Name("txtXSpan", 0)), c.shown);
        }
        // A valid span first, so that the blank name alone can disable OK.
        d.SetText(Name("txtXSpan", 0), u"100");
        d.SetText(Name("txtXName", 1), u"  ");
        EXPECT_FALSE(e.cmdOK->isEnabled()) << "a name of spaces only";
        d.Click("cmdCancel");
    });
}

TEST_F(SpanEditorTest, EnterCopiesASpanIntoTheNextEmptyBoxes) {
    const GridLineLayout layout = Edit(u"4", u"3", [this](FormDriver& d, frmBlSetSpan& e) {
        Activate(e);
        d.SetText(Name("txtXSpan", 0), u"6000");
        // Emitting the signal stands for Enter in the box. The first copies 6000 into box 1, the
        // second carries it on from there into box 2.
        emit e.txtXSpan[0]->enterPressed();
        emit e.txtXSpan[1]->enterPressed();
        EXPECT_EQ(d.Text(Name("txtXSpan", 2)), u"6000");
        emit e.txtXSpan[2]->enterPressed(); // the last X span: on to the first Y span
        EXPECT_TRUE(e.txtYSpan[0]->hasFocus());
        d.SetText(Name("txtYSpan", 0), u"7000");
        emit e.txtYSpan[0]->enterPressed();
        emit e.txtYSpan[1]->enterPressed(); // the last Y span: nothing
        // The Y row ends the sequence: Enter in its last box leaves the focus where it is.
        EXPECT_TRUE(e.txtYSpan[1]->hasFocus());
        // A filled next box is left alone.
        d.SetText(Name("txtXSpan", 1), u"5000");
        emit e.txtXSpan[0]->enterPressed();
        EXPECT_EQ(d.Text(Name("txtXSpan", 1)), u"5000");
        d.Click("cmdOK");
    });
    // 5000 was typed over the copied second span, so the positions are 6000, 6000 + 5000 = 11000
    // and 11000 + 6000 = 17000.
    EXPECT_EQ(layout.dXSpan, (std::vector<double>{0, 6000, 11000, 17000, 0}));
    EXPECT_EQ(layout.dYSpan, (std::vector<double>{0, 7000, 14000, 0}));
}

TEST_F(SpanEditorTest, AddDeleteAndRenameLines) {
    const GridLineLayout layout = Edit(u"5", u"2", [this](FormDriver& d, frmBlSetSpan& e) {
        // Five X lines have four spans.
        for (int i = 0; i < 4; ++i) {
            d.SetText(Name("txtXSpan", i), u"1000");
        }
        d.SetText(Name("txtYSpan", 0), u"2000");
        d.SetText(Name("txtXName", 2), u"通り3");
        // Add two X lines: the new spans are empty, the names continue.
        H().Dialogs().AnswerForm("frmBlEditNumber", [this](FormDriver& n) {
            EXPECT_EQ(n.GetForm().windowTitle().toStdU16String(), u"通り芯数 追加");
            EXPECT_EQ(n.Text("lblEdit"), u"追加本数");
            n.SetChecked("ckXline", true);
            n.SetText("txtXcnt", u"2");
            Screenshot(n.GetForm(), "frmBlEditNumber");
            n.Click("cmdOK");
        });
        // The click opens the dialog and returns once it has closed, so the checks below see the
        // finished change.
        e.cmdAdd->click();
        EXPECT_EQ(e.XCount(), 7);
        EXPECT_EQ(d.Text(Name("txtXName", 6)), u"X7");
        // Seven lines have six spans. Indexes 4 and 5 are the new ones and keep OK disabled until
        // they are filled.
        EXPECT_EQ(d.Text(Name("txtXSpan", 5)), u"");
        EXPECT_EQ(d.Text(Name("txtXName", 2)), u"通り3") << "a typed name survives adding";
        EXPECT_FALSE(e.cmdOK->isEnabled());
        d.SetText(Name("txtXSpan", 4), u"500");
        d.SetText(Name("txtXSpan", 5), u"500");
        EXPECT_TRUE(e.cmdOK->isEnabled());
        EXPECT_EQ(e.XLine.size(), 8u) << "the template and one line per grid line";
        // Delete one of them again.
        H().Dialogs().AnswerForm("frmBlEditNumber", [this](FormDriver& n) {
            n.SetChecked("ckXline", true);
            n.SetText("txtXcnt", u"1");
            n.Click("cmdOK");
        });
        e.cmdDel->click();
        EXPECT_EQ(e.XCount(), 6);
        // The boxes of a deleted line must be gone, not just hidden, or a later search by name
        // would still find them.
        EXPECT_EQ(e.findChild<QWidget*>(Name("txtXName", 6)), nullptr);
        EXPECT_EQ(e.findChild<QWidget*>(Name("txtXSpan", 5)), nullptr);
        EXPECT_EQ(d.Text(Name("txtXName", 2)), u"通り3");
        d.Click("cmdOK");
    });
    EXPECT_EQ(layout.nXCnt, 6);
    // Lines go from the end, so of the two added spans of 500 one is left: 4000 + 500 = 4500.
    EXPECT_EQ(layout.dXSpan, (std::vector<double>{0, 1000, 2000, 3000, 4000, 4500, 0}));
    EXPECT_EQ(layout.cXText[2], u"通り3");
    EXPECT_EQ(layout.cXText[5], u"X6");

    // A rename replaces every name, typed ones too; an unchecked axis keeps its prefix.
    const GridLineLayout renamed = Edit(u"3", u"2", [this](FormDriver& d, frmBlSetSpan& e) {
        // The editor needs valid spans before its own OK can be clicked at the end.
        d.SetText(Name("txtXSpan", 0), u"10");
        d.SetText(Name("txtXSpan", 1), u"10");
        d.SetText(Name("txtYSpan", 0), u"10");
        d.SetText(Name("txtXName", 1), u"手入力");
        d.SetText(Name("txtYName", 1), u"手入力");
        H().Dialogs().AnswerForm("frmBlEditName", [this](FormDriver& n) {
            auto& dialog = static_cast<frmBlEditName&>(n.GetForm());
            EXPECT_FALSE(dialog.cmdOK->isEnabled()) << "neither axis checked";
            n.SetChecked("ckXline", true);
            EXPECT_EQ(n.Text("txtXname"), u"X");
            n.SetText("txtXname", u"A");
            n.SetText("txtXstky", u"100");
            // The start number has the same upper limit of 99 as in the count dialog.
            EXPECT_FALSE(dialog.cmdOK->isEnabled());
            n.SetText("txtXstky", u"99");
            Screenshot(n.GetForm(), "frmBlEditName");
            n.Click("cmdOK");
        });
        e.CmdNameChange->click();
        EXPECT_EQ(d.Text(Name("lblName", 0)), u"X1～") << "the labels stay as built";
        d.Click("cmdOK");
    });
    // The limit holds for the start number only; numbering runs past it, from A99 to A101.
    EXPECT_EQ(renamed.cXText, (std::vector<std::u16string>{u"A99", u"A100", u"A101", u""}));
    EXPECT_EQ(renamed.cYText, (std::vector<std::u16string>{u"Y1", u"Y2", u""}));
}

TEST_F(SpanEditorTest, EditDialogsRefuseWhatCannotBeDone) {
    Edit(u"2", u"2", [this](FormDriver& d, frmBlSetSpan& e) {
        // Two lines on each axis: nothing to delete, said once, nothing changes.
        H().Dialogs().AnswerForm("frmBlEditNumber", [](FormDriver&) {});
        // The message is queued along with the empty form answer, since the click below brings up
        // both.
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"X芯、Y芯共に指定の編集を行うことが出来ません");
        e.cmdDel->click();
        EXPECT_EQ(e.XCount(), 2);
        // Two lines are the least an axis may keep, so even one cannot go.
        EXPECT_FALSE(e.DelGridLines(1, 0));
        // Adding beyond 99: the maximum is named and OK stays disabled.
        EXPECT_TRUE(e.AddGridLines(94, 97));
        H().Dialogs().AnswerForm("frmBlEditNumber", [this](FormDriver& n) {
            auto& dialog = static_cast<frmBlEditNumber&>(n.GetForm());
            n.SetChecked("ckYline", true);
            // Queued before the text is set, because typing the count is what raises the message.
            H().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"編集できる芯の最大数は[X芯：3][Y芯：0]本です。");
            n.SetText("txtYcnt", u"1");
            EXPECT_FALSE(dialog.cmdOK->isEnabled());
            n.SetText("txtYcnt", u"-3");
            // A negative count turns into 0 without a message.
            EXPECT_EQ(n.Text("txtYcnt"), u"0");
            n.SetChecked("ckYline", false);
            n.SetChecked("ckXline", true);
            n.SetText("txtXcnt", u"2.5");
            // 2.5 rounds to the even 2, as in the count dialog.
            EXPECT_EQ(n.Text("txtXcnt"), u"2");
            n.Click("cmdCancel");
        });
        e.cmdAdd->click();
        // Still 96: the cancelled dialog added nothing, although a count had been typed.
        EXPECT_EQ(e.XCount(), 96);
        d.Click("cmdCancel");
    });
}

TEST_F(SpanEditorTest, CountsBelowTwoAndTheCancelledCountDialog) {
    // One X line and no Y line: no boxes, one line, the name kept.
    const GridLineLayout layout = Edit(u"1", u"3", [this](FormDriver& d, frmBlSetSpan& e) {
        EXPECT_FALSE(e.txtXName[0]->isVisible());
        // The template plus the single grid line.
        EXPECT_EQ(e.XLine.size(), 2u);
        d.SetText(Name("txtYSpan", 0), u"5");
        d.SetText(Name("txtYSpan", 1), u"5");
        // Y has three lines and could spare one, but X with its single line blocks the whole
        // deletion.
        EXPECT_FALSE(e.DelGridLines(0, 1)) << "an axis below two lines refuses every deletion";
        d.Click("cmdOK");
    });
    EXPECT_EQ(layout.nXCnt, 1);
    // The one line sits at 0 and is followed by the closing 0.
    EXPECT_EQ(layout.dXSpan, (std::vector<double>{0, 0}));
    EXPECT_EQ(layout.cXText, (std::vector<std::u16string>{u"X1", u""}));

    H().Dialogs().AnswerForm("frmBlSetSpan", [this](FormDriver& d) {
        EXPECT_FALSE(d.IsShown()) << "the editor closes with the count dialog";
    });
    // Edit cannot serve here because it confirms the count dialog, so the two answers are queued
    // by hand.
    H().Dialogs().AnswerForm("frmBlSetNumber", [this](FormDriver& d) { d.Click("cmdCancel"); });
    frmBlSetSpan editor;
    editor.Load();
    editor.ShowModal();
    EXPECT_FALSE(editor.IsOK());
    editor.Unload();
}

TEST_F(SpanEditorTest, ScrollBarsFollowTheCounts) {
    // In an editor whose client area is 800 x 600 pixels.
    struct Case {
        std::u16string x, y;
        bool h, v;
    };
    // The two cases lie on either side of the limit: 9 by 14 lines still fit, one more on each
    // axis brings up both bars.
    for (const Case& c : {Case{u"9", u"14", false, false}, Case{u"10", u"15", true, true}}) {
        Edit(c.x, c.y, [&](FormDriver& d, frmBlSetSpan& e) {
            // The outer size includes 13 pixels of frame in both directions, which leaves 800 x
            // 600. The bars are worked out anew after the resize.
            e.SetFormSize(QSize(813, 613));
            e.SetScrollVisible();
            EXPECT_EQ(e.HScrBar->isVisibleTo(&e), c.h)
                << QString::fromStdU16String(c.x).toStdString();
            EXPECT_EQ(e.VScrBar->isVisibleTo(&e), c.v)
                << QString::fromStdU16String(c.y).toStdString();
            d.Click("cmdCancel");
        });
    }
}

TEST_F(SpanEditorTest, SixtySpansScrollAndEdit) {
    // 61 lines give the 60 spans of the test's name, far more than fit in the window.
    const GridLineLayout layout = Edit(u"61", u"61", [this](FormDriver& d, frmBlSetSpan& e) {
        e.SetFormSize(QSize(1013, 713));
        e.SetScrollVisible();
        const QSize view = e.Viewport();
        // Everything below moves the bars, so the test stops here if one is missing.
        ASSERT_TRUE(e.HScrBar->isVisibleTo(&e));
        ASSERT_TRUE(e.VScrBar->isVisibleTo(&e));
        // Opened at the bottom left: the first boxes of both axes in view, above the bottom
        // panel.
        const auto inView = [&](QWidget* box) {
            // mapTo gives the box's place in the editor's own coordinates, so scrolling is taken
            // into account. QRect::right() is the last pixel inside, hence the strict comparison
            // with the width.
            const QRect r(box->mapTo(&e, QPoint(0, 0)), box->size());
            return r.left() >= 0 && r.top() >= 0 && r.right() < view.width() &&
                   r.bottom() < view.height();
        };
        EXPECT_TRUE(inView(e.txtXSpan[0]));
        EXPECT_TRUE(inView(e.txtYSpan[0]));
        // The far end is out of view at first, which gives the later check after the Enter run its
        // meaning.
        EXPECT_FALSE(inView(e.txtXSpan[59]));
        Screenshot(e, "frmBlSetSpan-60-start");

        // Every span through Enter: the first typed, the rest copied down the row.
        Activate(e);
        d.SetText(Name("txtXSpan", 0), u"3000");
        // 59 Enters fill boxes 1 to 59 from box 0; the last box needs no Enter of its own.
        for (int i = 0; i < 59; ++i) {
            emit e.txtXSpan[static_cast<std::size_t>(i)]->enterPressed();
        }
        EXPECT_TRUE(inView(e.txtXSpan[59])) << "the focused box is scrolled into view";
        // Changed after the copying, so 4500 does not spread to the boxes behind it.
        d.SetText(Name("txtXSpan", 30), u"4500");
        d.SetText(Name("txtYSpan", 0), u"6000");
        for (int j = 0; j < 59; ++j) {
            emit e.txtYSpan[static_cast<std::size_t>(j)]->enterPressed();
        }
        EXPECT_TRUE(inView(e.txtYSpan[59]));
        EXPECT_TRUE(e.cmdOK->isEnabled());

        // Scrolled to the right end and the top: the last boxes clear of the panels.
        e.HScrBar->setValue(e.HScrBar->maximum());
        // The vertical maximum is the bottom, where the X boxes are. The minimum, set further
        // down, shows the top, where the last Y line is.
        e.VScrBar->setValue(e.VScrBar->maximum());
        EXPECT_TRUE(inView(e.txtXName[60]));
        // Scrolled fully right, the last box ends 10 pixels before the edge of the view.
        EXPECT_EQ(e.txtXName[60]->mapTo(&e, QPoint(0, 0)).x() + frmBlSetSpan::kBoxWidth,
                  view.width() - 10);
        Screenshot(e, "frmBlSetSpan-60-right");
        e.VScrBar->setValue(e.VScrBar->minimum());
        // At the top end the last Y line's box keeps 20 pixels of space above it.
        EXPECT_EQ(e.txtYName[60]->mapTo(&e, QPoint(0, 0)).y(), 20);
        Screenshot(e, "frmBlSetSpan-60-end");
        // The tab order runs through the spans first.
        EXPECT_EQ(e.txtXSpan[59]->nextInFocusChain(), e.txtYSpan[0]);
        d.Click("cmdOK");
    });
    ASSERT_EQ(layout.nXCnt, 61);
    // 30 spans of 3000, the changed one of 4500 and 29 more of 3000 make 181500. Losing or
    // doubling a single span in the copy run would show here.
    EXPECT_DOUBLE_EQ(layout.dXSpan[60], 30 * 3000.0 + 4500.0 + 29 * 3000.0);
    EXPECT_DOUBLE_EQ(layout.dYSpan[60], 60 * 6000.0);
    EXPECT_EQ(layout.cYText[60], u"Y61");
}

TEST_F(SpanEditorTest, SingleSpanDialog) {
    frmBlEditSpan dialog;
    dialog.Load();
    // The value being edited, set before the dialog opens. OK is offered only for a different one,
    // as typing 300 again shows.
    dialog.gdbufVal = 300;
    H().Dialogs().AnswerForm("frmBlEditSpan", [this](FormDriver& d) {
        auto& span = static_cast<frmBlEditSpan&>(d.GetForm());
        d.SetText("txtSpan", u"300");
        EXPECT_FALSE(span.cmdOK->isEnabled()) << "unchanged";
        d.SetText("txtSpan", u"12abc");
        // The leading number counts and the text after it is ignored.
        EXPECT_DOUBLE_EQ(span.Value(), 12);
        d.SetText("txtSpan", u"0.5");
        // 0.5 enables OK; it is refused at the click, with a message, and the dialog stays open
        // for another try.
        ASSERT_TRUE(span.cmdOK->isEnabled());
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"0以上の値を入力して下さい");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtSpan", u"450");
        Screenshot(d.GetForm(), "frmBlEditSpan");
        d.Click("cmdOK");
    });
    dialog.ShowModal();
    // 0 is the end code after OK. The value is read before Unload.
    EXPECT_EQ(dialog.gnEndCode, 0);
    EXPECT_DOUBLE_EQ(dialog.Value(), 450);
    dialog.Unload();
}

// ---- Grid-line creation -------------------------------------------------------------------

class GridCreationTest : public DraftingTest {
protected:
    // Command 122 with X 3 lines (6000, 6000) and Y 2 lines (7000).
    void StartGrid() {
        // Both answers are queued before Start because the command opens the editor and its count
        // dialog at once. Afterwards the command waits for the base point.
        H().Dialogs().AnswerForm("frmBlSetSpan", [this](FormDriver& d) {
            d.SetText(forms::IndexedName("txtXSpan", 0), u"6000");
            d.SetText(forms::IndexedName("txtXSpan", 1), u"6000");
            d.SetText(forms::IndexedName("txtYSpan", 0), u"7000");
            Screenshot(d.GetForm(), "frmBlSetSpan");
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmBlSetNumber", [this](FormDriver& d) {
            d.SetText("txtXnumber", u"3");
            d.SetText("txtYnumber", u"2");
            Screenshot(d.GetForm(), "frmBlSetNumber");
            d.Click("cmdOK");
        });
        H().Start(122);
    }
};

TEST_F(GridCreationTest, GridPlacedAtTheBasePoint) {
    CVelmoraCtrl& control = H().Control();
    // Style values set beforehand so that the checks at the end can tell whether the build left
    // any of its own behind.
    control.SetLineColor(3);
    control.SetTextFrameType(0);
    control.SetDimTextHeight(25);
    // The later counts are differences from this one.
    const std::int32_t before = H().LiveElementCount();
    StartGrid();
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Prompt(), u"通り芯の作成基準点を指定して下さい。");
    H().Click(1000, 2000);
    EXPECT_EQ(H().Depth(), 0);

    const std::vector<Element> lines = Live(2, u"BaseLine");
    ASSERT_EQ(lines.size(), 5u);
    std::set<std::vector<double>> geometry;
    for (const Element& e : lines) {
        geometry.insert(e.Data);
        EXPECT_EQ(e.Color, 8);
        EXPECT_EQ(e.LineType, 7);
    }
    // Moved from the origin to the base point.
    EXPECT_EQ(geometry.count({7000, 1850, 7000, 9150}), 1u);
    // The second Y line: 7000 + 2000 = 9000 in Y, and from -150 + 1000 to 12150 + 1000 in X. The
    // other check is the second X line, 6000 + 1000. Whole numbers, so exact comparison holds.
    EXPECT_EQ(geometry.count({850, 9000, 13150, 9000}), 1u);

    const std::vector<Element> names = Live(11, u"BaseLine");
    // Five lines with a name at both ends, which is also why X2 and Y2 are each found twice below.
    ASSERT_EQ(names.size(), 10u);
    std::multiset<std::u16string> texts;
    for (const Element& e : names) {
        texts.insert(e.Text);
        EXPECT_EQ(e.FrameType, 5);
    }
    EXPECT_EQ(texts.count(u"X2"), 2u);
    EXPECT_EQ(texts.count(u"Y2"), 2u);

    const std::vector<Element> dims = Live(9, u"BaseLine");
    std::set<std::vector<double>> distinct;
    int alongY = 0;
    for (const Element& e : dims) {
        // Type, definition points and display X make up the key; two dimensions drawn on top of
        // each other would share it.
        std::vector<double> key{static_cast<double>(e.DimType)};
        key.insert(key.end(), e.DefX.begin(), e.DefX.end());
        key.insert(key.end(), e.DefY.begin(), e.DefY.end());
        key.insert(key.end(), e.DspX.begin(), e.DspX.end());
        distinct.insert(key);
        // Type 2 runs along Y: one span and the overall length, on either side, make 4.
        alongY += e.DimType == 2 ? 1 : 0;
    }
    EXPECT_EQ(dims.size(), 10u);
    EXPECT_EQ(distinct.size(), dims.size()) << "each dimension once";
    EXPECT_EQ(alongY, 4);
    // 5 lines, 10 names and 10 dimensions.
    EXPECT_EQ(H().LiveElementCount(), before + 25);

    // The build ran inside the attribute stack: the current style is as it was.
    EXPECT_EQ(control.GetLineColor(), 3);
    EXPECT_EQ(control.GetTextFrameType(), 0);
    EXPECT_EQ(control.GetDimTextHeight(), 25);

    // One undo takes the whole grid away.
    H().Start(18);
    // Lines, names, dimensions and the move to the base point form one step.
    EXPECT_EQ(H().LiveElementCount(), before);
}

TEST_F(GridCreationTest, EscAtTheBasePointLeavesTheDrawingAsItWas) {
    const std::int32_t before = H().LiveElementCount();
    StartGrid();
    ASSERT_EQ(H().Depth(), 1);
    // The grid is already in the drawing while the command waits for its base point, so Esc has
    // something to take back.
    EXPECT_GT(H().LiveElementCount(), before);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);

    // Cancelling the count dialog draws nothing.
    H().Dialogs().AnswerForm("frmBlSetSpan", [](FormDriver&) {});
    H().Dialogs().AnswerForm("frmBlSetNumber", [this](FormDriver& d) { d.Click("cmdCancel"); });
    H().Start(122);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);
}

TEST_F(GridCreationTest, AnAxisOfOneLineHasNoDimension) {
    // Run for both axes, since the missing dimensions must not depend on which one has the single
    // line.
    for (const bool oneX : {true, false}) {
        SCOPED_TRACE(oneX ? "one X line" : "one Y line");
        const std::int32_t before = H().LiveElementCount();
        H().Dialogs().AnswerForm("frmBlSetSpan", [oneX](FormDriver& d) {
            // The axis with two lines has the only span to fill in; the single line needs none.
            d.SetText(forms::IndexedName(oneX ? "txtYSpan" : "txtXSpan", 0), u"7000");
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmBlSetNumber", [oneX](FormDriver& d) {
            d.SetText("txtXnumber", oneX ? u"1" : u"2");
            d.SetText("txtYnumber", oneX ? u"2" : u"1");
            d.Click("cmdOK");
        });
        H().Start(122);
        H().Click(1000, 2000);
        ASSERT_EQ(H().Depth(), 0);
        // The other axis: its span on either side and the overall length on either side.
        const std::vector<Element> dims = Live(9, u"BaseLine");
        EXPECT_EQ(dims.size(), 4u);
        for (const Element& e : dims) {
            // Type 2 for Y when X has the single line, type 1 for X in the other pass.
            EXPECT_EQ(e.DimType, oneX ? 2 : 1);
            ASSERT_EQ(e.DefX.size(), 2u);
            // A dimension of the single line would have no length, so this would catch it even if
            // the total happened to be right.
            EXPECT_GT(std::hypot(e.DefX[1] - e.DefX[0], e.DefY[1] - e.DefY[0]), 0.0);
        }
        // The undo also clears the drawing for the second pass, whose dimensions are counted from
        // 0.
        H().Start(18);
        EXPECT_EQ(H().LiveElementCount(), before);
    }
}

TEST_F(GridCreationTest, TypedCoordinatesPlaceTheGridLikeAClick) {
    StartGrid();
    // The text is the base point as X,Y, taken in place of the click.
    H().Enter(u"-500,250");
    EXPECT_EQ(H().Depth(), 0);
    std::set<std::vector<double>> geometry;
    for (const Element& e : Live(2, u"BaseLine")) {
        geometry.insert(e.Data);
    }
    // The first X line, moved by -500 and 250: Y runs from -150 + 250 = 100 to 7150 + 250 = 7400.
    EXPECT_EQ(geometry.count({-500, 100, -500, 7400}), 1u);
}

} // namespace
