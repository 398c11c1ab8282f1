// The measurement confirmation dialog: values follow the formulas with the drawing's
// decimals, its answers, the close box, and taking measurements back through the history.
#include "ListFixture.h"

#include "list/ListMeasureHistory.h"
#include "list/frmCmdGatherConfirm.h"

#include "document/DrawingSettingsArea.h"
#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace listtest {
namespace {

// Drives the confirmation dialog through its own widgets and reads the results back from its
// boxes, exit code and history. Each test first creates a drawing, sets decimals or a history
// where the case depends on them, and only then loads the dialog and acts on it. The dialog works
// on the caller's history object, so the tests check that object directly after a button press.
// Text turns a box's QString into the UTF-16 string type that the expected literals use.
std::u16string Text(QLineEdit* box) {
    return box->text().toStdU16String();
}

TEST(ConfirmDialog, ValuesFollowTheFormulasWithTheirOwnDecimals) {
    struct Case {
        const char* name;
        std::int16_t areaDecimals;
        std::int16_t lengthDecimals;
        std::u16string formula;
        std::u16string area;   // in the area box
        std::u16string length; // the same formula in the length box
    };
    // The second case shows the two settings apart: 1.2345+1 is 2.2345, shown as 2.23 with two
    // area decimals and as 2.235 with three length decimals. In the third, one area decimal gives
    // a plain 4, not 4.0.
    const std::vector<Case> cases = {
        {"two decimals", 2, 2, u"(1.20+0.80)*2", u"4.00", u"4.00"},
        {"lengths with their own decimals", 2, 3, u"1.2345+1", u"2.23", u"2.235"},
        {"a setting without a pattern", 1, 0, u"(1.20+0.80)*2", u"4", u"4"},
        {"unbalanced", 2, 2, u"(1.20+0.80", u"err", u"err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        // Both settings are stored before the dialog exists, so whichever step reads them finds
        // this case's decimals.
        d.SetDrawingInt(DrawingSettingsArea::AreaDecimals.Position, c.areaDecimals);
        d.SetDrawingInt(DrawingSettingsArea::LengthDecimals.Position, c.lengthDecimals);
        frmCmdGatherConfirm dialog;
        dialog.Load();
        // setText signals the change synchronously, so the value boxes can be read straight
        // afterwards without running the event loop.
        dialog.txtAreaFormula->setText(QString::fromStdU16String(c.formula));
        dialog.txtLengthFormula->setText(QString::fromStdU16String(c.formula));
        dialog.txtCountFormula->setText(QString::fromStdU16String(c.formula));
        EXPECT_EQ(Text(dialog.txtAreaValue), c.area);
        // Counts have no decimals setting of their own here: the count box is expected to match
        // the area box.
        EXPECT_EQ(Text(dialog.txtCountValue), c.area);
        EXPECT_EQ(Text(dialog.txtLengthValue), c.length);
    }
}

TEST(ConfirmDialog, AnswersAndTheCloseBox) {
    struct Case {
        const char* name;
        const char* button; // nullptr: the close box
        std::int16_t exitCode;
        // True when the single measurement appended below must survive the answer; otherwise the
        // history must be empty afterwards.
        bool historyKept;
    };
    const std::vector<Case> cases = {
        {"continue", "cmdContinues", frmCmdGatherConfirm::ExitContinue, true},
        {"end", "cmdEnd", frmCmdGatherConfirm::ExitEnd, false},
        {"cancel", "cmdCancel", frmCmdGatherConfirm::ExitCancel, false},
        {"close box", nullptr, frmCmdGatherConfirm::ExitCancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        ListMeasureHistory history;
        history.Append({}, u"1", 1, u"", 0, u"", 0);
        frmCmdGatherConfirm dialog;
        dialog.SetHistory(history);
        dialog.Load();
        dialog.m_nExitCode = frmCmdGatherConfirm::ExitContinue; // left from an earlier showing
        // The script is queued before ShowModal, which runs it during the showing. Capturing the
        // case by reference is fine because ShowModal returns within the same loop pass.
        d.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm", [&c](forms::FormDriver& f) {
            if (c.button != nullptr) {
                f.Click(QString::fromLatin1(c.button));
            } else {
                f.GetForm().close();
            }
            EXPECT_FALSE(f.IsShown());
        });
        // The close box case starts from ExitEnd instead, so the expected ExitCancel has to come
        // from this showing and not from a value left behind.
        if (c.button == nullptr) {
            dialog.m_nExitCode = frmCmdGatherConfirm::ExitEnd;
        }
        dialog.ShowModal();
        EXPECT_EQ(dialog.m_nExitCode, c.exitCode);
        EXPECT_EQ(history.nCount, c.historyKept ? 1 : 0);
    }
}

TEST(ConfirmDialog, TakingBackDeletesTheLastMeasurementsFigures) {
    ListDrawing d;
    d.SetDrawingInt(DrawingSettingsArea::AreaDecimals.Position, 2);
    d.SetDrawingInt(DrawingSettingsArea::LengthDecimals.Position, 3);
    auto& h = d.Harness();
    ListMeasureHistory history;
    // The created-element list is global, so entries left by other tests would upset the count of
    // 2 checked below.
    mdlGlobal::ResetCreatedElementList();
    std::vector<std::vector<std::int32_t>> figures;
    // Each round makes two lines and enters them both in the global list and in one history entry,
    // giving six elements in three measurements.
    for (int m = 1; m <= 3; ++m) {
        std::vector<std::int32_t> made = {h.AddLine(0, m * 100.0, 100, m * 100.0),
                                          h.AddLine(0, m * 100.0 + 10, 100, m * 100.0 + 10)};
        for (std::int32_t n : made) {
            mdlGlobal::AppendCreatedElement(n);
        }
        // Values as measured, with more decimals than the drawing shows.
        const std::u16string f = runtime::CStr(m) + u".2346";
        history.Append(made, f, m + 0.23456, f + u"*2", 2.0 * (m + 0.23456), u"1", 1);
        figures.push_back(made);
    }
    frmCmdGatherConfirm dialog;
    dialog.SetHistory(history);
    dialog.Load();
    dialog.cmdUndo->click();
    dialog.cmdUndo->click();
    for (int m = 0; m < 3; ++m) {
        for (std::int32_t n : figures[static_cast<std::size_t>(m)]) {
            // Two undos take back the third and then the second measurement, so only index 0 keeps
            // its lines.
            EXPECT_EQ(h.IsDeleted(n), m > 0);
        }
    }
    EXPECT_EQ(history.nCount, 1);
    // The boxes show the first measurement as the dialog shows any value: lengths at the
    // length decimals, areas and counts at the area decimals.
    EXPECT_EQ(Text(dialog.txtLengthFormula), u"1.2346");
    // The stored 1.23456 becomes 1.235 at three decimals; the area, twice that or 2.46912, becomes
    // 2.47 at two.
    EXPECT_EQ(Text(dialog.txtLengthValue), u"1.235");
    EXPECT_EQ(Text(dialog.txtAreaFormula), u"1.2346*2");
    EXPECT_EQ(Text(dialog.txtAreaValue), u"2.47");
    EXPECT_EQ(Text(dialog.txtCountFormula), u"1");
    EXPECT_EQ(Text(dialog.txtCountValue), u"1.00");
    EXPECT_EQ(mdlGlobal::g_nCreatedCount, 2);
    // Only the first two entries are compared, since the count, not the container's size, marks
    // how many are in use.
    EXPECT_EQ(std::vector<std::int32_t>(mdlGlobal::g_lCreatedElms.begin(),
                                        mdlGlobal::g_lCreatedElms.begin() + 2),
              figures[0]);
    dialog.cmdUndo->click();
    EXPECT_EQ(history.nCount, 0);
    // With the history empty, the boxes go blank instead of showing a formatted zero.
    EXPECT_EQ(Text(dialog.txtLengthFormula), u"");
    EXPECT_EQ(Text(dialog.txtAreaValue), u"");
    dialog.cmdUndo->click(); // nothing left to take back
    EXPECT_EQ(history.nCount, 0);
}

TEST(ConfirmDialog, TheOpeningFormRelabelsTheFrames) {
    ListDrawing d;
    frmCmdGatherConfirm dialog;
    dialog.Load();
    dialog.SetApertureMode();
    EXPECT_EQ(dialog.frmCalc1->title(), QStringLiteral("開口計測結果"));
    EXPECT_EQ(dialog.frmCalc2->title(), QStringLiteral("別計上計測結果"));
    EXPECT_EQ(dialog.frmCalc3->title(), QStringLiteral("笠木計測結果"));
    // Relabelling leaves undo available, even though this dialog was given no history.
    EXPECT_TRUE(dialog.cmdUndo->isEnabled());
}

} // namespace
} // namespace listtest
