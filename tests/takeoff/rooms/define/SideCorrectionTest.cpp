// Correcting the side lengths of a new room from its room data dialog ("値の修正").
#include "DefineFixture.h"

#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "harness/TakeoffAudit.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>

namespace definetest {
namespace {

// Answers the value dialog: the measured length it shows, then the corrected one typed.
void AnswerValue(takeofftest::CommandHarness& h, std::u16string* shown,
                 const std::u16string& corrected) {
    h.Dialogs().AnswerForm("frmLineEdit", [shown, corrected](forms::FormDriver& d) {
        if (shown != nullptr) {
            *shown = d.Text("txtValue(0)");
        }
        d.SetText("txtValue(1)", corrected);
        d.Click("cmdRet(0)");
    });
}

TEST_F(DefineFixture, CorrectingARectangleSideRewritesFormulasAndTheOppositeSide) {
    StartKind(0);
    Window().SetChecked("optKukei", true);
    AnswerRoomDialog(0, u"事務室", "cmdEdit");
    H().Click(0, 0);
    H().Click(10000, 8000);
    EXPECT_EQ(H().Prompt(), u"値の修正を行う部屋の線分を選択して下さい。 Enter・・・終了");

    std::u16string shown;
    AnswerValue(H(), &shown, u"10.05");
    H().Click(5000, 0); // the bottom side
    EXPECT_EQ(shown, u"10");

    // Picking the top side shows the corrected length it carries.
    H().Dialogs().AnswerForm("frmLineEdit", [&shown](forms::FormDriver& d) {
        shown = d.Text("txtValue(0)");
        d.Click("cmdRet(1)");
    });
    H().Click(5000, 8000);
    EXPECT_EQ(shown, u"10.05");

    std::u16string area;
    std::u16string formula;
    H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [&](forms::FormDriver& d) {
        area = d.Text("txtFloorArea");
        formula = d.Text("txtCulFloor");
        d.Click("cmdOK");
    });
    H().Press(13); // the correction ends: the dialog again
    H().Press(13); // the name stays
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(area, u"80.40");
    EXPECT_EQ(formula, u"10.05*8.00");

    const std::vector<std::int32_t> outline = Layer(u"Room");
    ASSERT_EQ(outline.size(), 4u);
    std::vector<std::int32_t> elements = outline;
    elements.push_back(Layer(u"RoomName").back());
    for (const std::int32_t e : elements) {
        const mdlCommon::FigureRecord r = Record(e);
        EXPECT_EQ(r.Slots[0].sFormulaArea, u"10.05*8.00") << e;
        EXPECT_EQ(r.Slots[0].sFormulaLength, u"(10.05+8.00)*2") << e;
        EXPECT_NEAR(r.dFloorArea, 80.40, 1e-9) << e;
        EXPECT_NEAR(r.dFloorLength, 36.10, 1e-9) << e;
    }
    // The bottom (first) and top (last) sides carry the corrected length; the others none.
    EXPECT_DOUBLE_EQ(DoubleAt(outline[0], TakeoffSlotLayout::dLength.Position), 10050.0);
    EXPECT_DOUBLE_EQ(DoubleAt(outline[3], TakeoffSlotLayout::dLength.Position), 10050.0);
    EXPECT_DOUBLE_EQ(DoubleAt(outline[1], TakeoffSlotLayout::dLength.Position), 0.0);
    EXPECT_EQ(Layer(u"RoomName").size(), 1u) << "an unchanged name keeps its text";
    ExpectNoFeedback("after the correction");
}

// A point row's area formula is the bare number worked out from its outline. When it reads
// as a side's value (4 x 1 m: area 4.00, bottom side 4.00), correcting that side rewrites the
// perimeter and leaves the area; in an inside room and an outside area alike.
TEST_F(DefineFixture, CorrectingAPointRowSideLeavesItsBareNumberArea) {
    for (const std::int16_t kind : {std::int16_t{2}, std::int16_t{0}}) {
        SCOPED_TRACE(kind);
        const double y = kind == 2 ? 0.0 : 5000.0;
        const std::size_t roomsBefore = Layer(u"RoomName").size();
        StartKind(kind);
        Window().SetChecked("optTenRetsu", true);
        AnswerRoomDialog(kind, u"倉庫", "cmdEdit");
        Point(0, y);
        Point(4000, y);
        Point(4000, y + 1000);
        Point(0, y + 1000);
        H().Press(13);
        // The command still runs: the drawing's own rules hold, the lists and the output file
        // are read once it has ended.
        takeofftest::AuditOptions running;
        running.Lists = false;
        running.OutputFile = false;
        takeofftest::ExpectAuditClean(F(), "outline entered", running);
        AnswerValue(H(), nullptr, u"4.5");
        H().Click(2000, y); // the bottom side
        takeofftest::ExpectAuditClean(F(), "side corrected", running);
        std::u16string area;
        std::u16string formula;
        std::u16string lengths;
        H().Dialogs().AnswerForm(takeofftest::PlanBuilder::DialogName(kind),
                                 [&](forms::FormDriver& d) {
                                     area = d.Text("txtFloorArea");
                                     formula = d.Text("txtCulFloor");
                                     lengths = d.Text("txtCulLength");
                                     d.Click("cmdOK");
                                 });
        H().Press(13); // the correction ends: the dialog again
        H().Press(13); // the name stays
        ASSERT_EQ(H().Depth(), 0);
        takeofftest::ExpectAuditClean(F(), "room accepted");
        EXPECT_EQ(runtime::Val(area).ValueOr(0.0), 4.0);
        EXPECT_EQ(formula, u"4.00");
        EXPECT_EQ(lengths, u"4.50+1.00+4.00+1.00");
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        ASSERT_EQ(names.size(), roomsBefore + 1);
        const mdlCommon::FigureRecord r = Record(names.back());
        EXPECT_EQ(r.Slots[0].sFormulaArea, u"4.00");
        EXPECT_NEAR(r.dFloorArea, 4.00, 1e-9);
        EXPECT_EQ(r.Slots[0].sFormulaLength, u"4.50+1.00+4.00+1.00");
        EXPECT_NEAR(r.dFloorLength, 10.50, 1e-9);

        // Undo takes the whole definition back; Redo gives it again as corrected.
        H().Start(static_cast<std::int16_t>(CommandId::Undo));
        takeofftest::ExpectAuditClean(F(), "undo");
        EXPECT_EQ(Layer(u"RoomName").size(), roomsBefore);
        H().Start(static_cast<std::int16_t>(CommandId::Redo));
        takeofftest::ExpectAuditClean(F(), "redo");
        ASSERT_EQ(Layer(u"RoomName").size(), roomsBefore + 1);
        const mdlCommon::FigureRecord redone = Record(Layer(u"RoomName").back());
        EXPECT_EQ(redone.Slots[0].sFormulaArea, u"4.00");
        EXPECT_EQ(redone.Slots[0].sFormulaLength, u"4.50+1.00+4.00+1.00");
    }
}

TEST_F(DefineFixture, EscEndsACorrectionLikeEnterAndKeepsWhatWasCorrected) {
    StartKind(1);
    AnswerRoomDialog(1, u"倉庫", "cmdEdit");
    Point(0, 0);
    Point(3000, 0);
    Point(3000, 4000);
    H().Press(13);
    AnswerValue(H(), nullptr, u"3.5");
    H().Click(1500, 0);
    std::u16string lengths;
    H().Dialogs().AnswerForm("frmCmdRoomDataCoarse", [&](forms::FormDriver& d) {
        lengths = d.Text("txtCulLength");
        d.Click("cmdOK");
    });
    H().Esc();
    EXPECT_EQ(lengths, u"3.50+4.00+5.00");
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0);
    const std::vector<std::int32_t> names = Layer(u"RoomName");
    ASSERT_EQ(names.size(), 1u) << "the point-row room's old name text went";
    const mdlCommon::FigureRecord r = Record(names[0]);
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"3.50+4.00+5.00");
    EXPECT_NEAR(r.dFloorLength, 12.5, 1e-9);
    EXPECT_EQ(r.sStair, u"ZZ") << "the rewritten record keeps the area's mark";
    // The old name text's formula texts went with it.
    takeofftest::ExpectAuditClean(F(), "correction ended by Esc");
}

} // namespace
} // namespace definetest

namespace definetest {
namespace {

// A name changed when the correction ends makes the rectangle's name text anew: the old text
// takes its formula texts along, and Undo and Redo keep the room's texts whole.
TEST_F(DefineFixture, ARectangleRenamedAfterACorrectionKeepsNoOldFormulaTexts) {
    StartKind(0);
    Window().SetChecked("optKukei", true);
    AnswerRoomDialog(0, u"倉庫", "cmdEdit");
    H().Click(0, 0);
    H().Click(6000, 4000);
    AnswerValue(H(), nullptr, u"6.5");
    H().Click(3000, 0);
    AnswerRoomDialog(0, u"会議室", "cmdOK");
    H().Press(13); // the correction ends: the dialog again
    H().Press(13); // the name stays where it was made
    ASSERT_EQ(H().Depth(), 0);
    const std::vector<std::int32_t> names = Layer(u"RoomName");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Record(names[0]).sRoomName, u"会議室");
    EXPECT_EQ(Record(names[0]).Slots[0].sFormulaArea, u"6.50*4.00");
    takeofftest::ExpectAuditClean(F(), "renamed");
    H().Start(static_cast<std::int16_t>(CommandId::Undo));
    takeofftest::ExpectAuditClean(F(), "undo");
    H().Start(static_cast<std::int16_t>(CommandId::Redo));
    takeofftest::ExpectAuditClean(F(), "redo");
}

// A later area change of a corrected room: the stored perimeter is the value of the formula
// written, with the corrected side at its given length, whether the change adds to the outer
// loop or cuts a hole that leaves it as it was.
TEST_F(DefineFixture, AnAreaChangeKeepsTheCorrectedSideInThePerimeter) {
    const struct {
        const char* button;
        double x1, y1, x2, y2;
        std::u16string formula;
        double perimeter;
    } cases[] = {
        {"cmdPlus", 10000, 0, 12000, 8000, u"10.05+2.00+8.00+2.00+10.05+8.00", 40.10},
        {"cmdMinus", 4000, 3000, 5000, 4000, u"(10.05+8.00)*2", 36.10},
    };
    double x = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        StartKind(0);
        Window().SetChecked("optKukei", true);
        AnswerRoomDialog(0, u"倉庫", "cmdEdit");
        H().Click(x, 0);
        H().Click(x + 10000, 8000);
        AnswerValue(H(), nullptr, u"10.05");
        H().Click(x + 5000, 0);
        AnswerRoomDialog(0, u"倉庫", "cmdOK");
        H().Press(13);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);

        const char* button = c.button;
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [button](forms::FormDriver& d) { d.Click(button); });
        H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
        H().Click(x + 5000, 8000);
        Window().SetChecked("optKukei", true);
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [](forms::FormDriver& d) { d.Click("cmdCansel"); });
        H().Click(x + c.x1, c.y1);
        H().Click(x + c.x2, c.y2);
        ASSERT_EQ(H().Depth(), 0);
        const std::vector<std::int32_t> names = Layer(u"RoomName");
        ASSERT_FALSE(names.empty());
        const mdlCommon::FigureRecord r = Record(names.back());
        EXPECT_EQ(r.Slots[0].sFormulaLength, c.formula);
        EXPECT_NEAR(r.dFloorLength, c.perimeter, 1e-9);
        takeofftest::ExpectAuditClean(F(), c.button);
        x += 20000;
    }
}

TEST_F(DefineFixture, TheCorrectionPromptOfEachKind) {
    // After a rectangle the miscellaneous area's prompt has a full-width space before "Enter".
    const struct {
        std::int16_t kind;
        bool rectangle;
        const char16_t* prompt;
    } cases[] = {
        {0, true, u"値の修正を行う部屋の線分を選択して下さい。 Enter・・・終了"},
        {2, true, u"値の修正を行う部屋の線分を選択して下さい。 Enter・・・終了"},
        {1, true, u"値の修正を行う部屋の線分を選択して下さい。　Enter・・・終了"},
        {1, false, u"値の修正を行う部屋の線分を選択して下さい。 Enter・・・終了"},
    };
    double x = 0.0;
    for (const auto& c : cases) {
        StartKind(c.kind);
        Window().SetChecked(c.rectangle ? "optKukei" : "optTenRetsu", true);
        AnswerRoomDialog(c.kind, u"倉庫", "cmdEdit");
        if (c.rectangle) {
            H().Click(x, 0);
            H().Click(x + 3000, 3000);
        } else {
            Point(x, 0);
            Point(x + 3000, 0);
            Point(x + 3000, 3000);
            H().Press(13);
        }
        EXPECT_EQ(H().Prompt(), c.prompt) << c.kind;
        AnswerRoomDialog(c.kind, u"倉庫", "cmdOK");
        H().Press(13);
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0);
        takeofftest::ExpectAuditClean(F(), "room of kind " + std::to_string(c.kind));
        x += 5000;
    }
}

// A corrected room changed by a region keeps its corrected area: the region's area is added
// to it or taken from it, whatever the drawn outline encloses. 10 x 8 m with the bottom side
// corrected to 10.05 m stores 80.40; a 1 x 1 m hole leaves 79.40, not the drawn 79. Through
// the room definition's dialog (値の修正, then 加算・減算) and the area change command alike.
TEST_F(DefineFixture, AnAreaChangeOfACorrectedRoomKeepsTheCorrection) {
    struct Pt {
        double x, y;
    };
    const struct {
        const char* name;
        bool viaDialog; // the room definition's own 加算・減算, else the area change command
        bool plus;
        bool rectangle;
        std::vector<Pt> points;
        double area;
        const char16_t* formulaStart;
    } cases[] = {
        {"row hole (command)",
         false,
         false,
         false,
         {{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}},
         79.40,
         u"(10.05*8.00)-("},
        {"rectangle hole (command)",
         false,
         false,
         true,
         {{4000, 3000}, {5000, 4000}},
         79.40,
         u"(10.05*8.00)-("},
        {"row cut (command)",
         false,
         false,
         false,
         {{8000, 0}, {10000, 0}, {10000, 2000}, {8000, 2000}},
         76.40,
         u"(10.05*8.00)-("},
        {"rectangle added (command)",
         false,
         true,
         true,
         {{10000, 0}, {12000, 8000}},
         96.40,
         u"(10.05*8.00)+("},
        {"row added (command)",
         false,
         true,
         false,
         {{10000, 0}, {12000, 0}, {12000, 8000}, {10000, 8000}},
         96.40,
         u"(10.05*8.00)+("},
        // The row's closing side runs through the room: only what lay outside it is added.
        {"row added over the room (command)",
         false,
         true,
         false,
         {{5000, 8000}, {5000, 10000}, {12000, 10000}, {12000, 1000}, {10000, 1000}},
         108.40,
         u"(10.05*8.00)+(28)"},
        {"row hole (dialog)",
         true,
         false,
         false,
         {{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}},
         79.40,
         u"(10.05*8.00)-("},
        {"rectangle added (dialog)",
         true,
         true,
         true,
         {{10000, 0}, {12000, 8000}},
         96.40,
         u"(10.05*8.00)+("},
    };
    double x = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool plus = c.plus;
        StartKind(0);
        Window().SetChecked("optKukei", true);
        AnswerRoomDialog(0, u"倉庫", "cmdEdit");
        H().Click(x, 0);
        H().Click(x + 10000, 8000);
        AnswerValue(H(), nullptr, u"10.05");
        H().Click(x + 5000, 0); // the bottom side
        std::u16string shown;
        if (c.viaDialog) {
            H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [plus](forms::FormDriver& d) {
                d.SetChecked("chkPlusMinus", true);
                d.SetChecked(plus ? "optPlus" : "optMinus", true);
                d.Click("cmdPlusMinus");
            });
            H().Press(13); // the correction ends: the dialog again, then the region
            ASSERT_EQ(H().Depth(), 1);
            H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [&shown](forms::FormDriver& d) {
                shown = d.Text("txtFloorArea");
                d.Click("cmdOK");
            });
        } else {
            AnswerRoomDialog(0, u"倉庫", "cmdOK");
            H().Press(13);
            H().Press(13);
            ASSERT_EQ(H().Depth(), 0);
            takeofftest::ExpectAuditClean(F(), "corrected room");
            H().Dialogs().AnswerForm("frmCmdPlusMinus", [plus](forms::FormDriver& d) {
                d.Click(plus ? "cmdPlus" : "cmdMinus");
            });
            H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
            H().Click(x + 5000, 8000);
            H().Dialogs().AnswerForm("frmCmdPlusMinus", [&shown](forms::FormDriver& d) {
                shown = d.Text("txtFloorArea");
                d.Click("cmdCansel");
            });
        }
        Window().SetChecked(c.rectangle ? "optKukei" : "optTenRetsu", true);
        if (c.rectangle) {
            H().Click(x + c.points[0].x, c.points[0].y);
            H().Click(x + c.points[1].x, c.points[1].y);
        } else {
            for (const Pt& p : c.points) {
                Point(x + p.x, p.y);
            }
            H().Press(13);
        }
        ASSERT_EQ(H().Depth(), 0);
        takeofftest::ExpectAuditClean(F(), c.name);
        EXPECT_NEAR(runtime::Val(shown).ValueOr(0.0), c.area, 1e-9);
        const mdlCommon::FigureRecord r = Record(Layer(u"RoomName").back());
        EXPECT_NEAR(r.dFloorArea, c.area, 1e-9);
        const std::u16string start = c.formulaStart;
        EXPECT_EQ(r.Slots[0].sFormulaArea.substr(0, start.size()), start);
        x += 20000;
    }
}

} // namespace
} // namespace definetest
