// The takeoff measurement command end to end: a room made by the room command, the finish item
// chosen in the takeoff dialog, measured, confirmed, and the takeoff output file read back;
// and the takeoff dialog's item clicks.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGatherMsr.h"
#include "measure/frmCmdGather_3.h"
#include "measure/mdlCommonInputSteps.h"

#include "core/mdlCalc.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;

constexpr std::int16_t Measure = static_cast<std::int16_t>(CommandId::GatherMsr);
constexpr std::int16_t AutoGather = static_cast<std::int16_t>(CommandId::AutoGather);

// Portions of the fixture's catalogue, in combo order.
constexpr int Floor = 0;
// These are combo indexes, so they hold only while the fixture's catalogue keeps its order; the
// tests that measure walls and ceilings declare 2 and 3 for themselves.
constexpr int Skirting = 1;

// Drives the measurement command by script. The answer to a dialog is queued before the click that
// brings the dialog up, because the script runs inside that click. Depth() counts what is still
// running: 1 while the command waits for more picks, 0 once it has ended.
class GatherMsr : public ::testing::Test {
protected:
    // The order matters at the end: the hatch pattern is made current and the room is drawn before
    // a test starts measuring, since area figures are drawn with the current hatch.
    GatherMsr() {
        // Areas by range are taken as rectangles.
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        // The tool window hooks, the input step state and the measure history live outside the
        // fixture object, so they are reset here as well as in the destructor; otherwise one test
        // would start from what another left.
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // A hatch pattern of one line family, current for the area figures.
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before its path is handed to the document.
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
        // The room measures 10.00 by 8.00 m, hence 80.00 for its whole floor. Its sides pass
        // through (5000,0), (10000,4000), (5000,8000) and (0,4000), the points the tests click.
        m_room = f.Plan().Rectangle(0, 0, 10000, 8000);
    }
    // Installing an empty set drops the rectangle hook given in the constructor, so it does not
    // stay in force for other tests.
    ~GatherMsr() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }

    // The takeoff dialog answered with a portion, its first item and the method.
    void ChooseItem(int portion, bool range) {
        // The script runs later, when the dialog opens and this method has returned, so both
        // arguments are captured by value.
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, range](forms::FormDriver& d) {
            // The portion is selected before the grid is clicked, since the click is meant for the
            // first item of that portion.
            d.SelectIndex("cmbPortion", portion);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdOK");
        });
    }
    // Leaves the command from the item dialog. It is also the second answer needed after a
    // cancelled confirmation, because the command then asks for an item again.
    void CancelItem() {
        H().Dialogs().AnswerForm("frmCmdGatherMsr",
                                 [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    }
    // The confirmation answered by a button; what it showed goes to `shown`.
    void Confirm(const char* button, std::u16string* value = nullptr,
                 std::u16string* formula = nullptr) {
        // The capture copies the pointers, not the strings. The caller's strings must therefore
        // still exist when the click that opens the confirmation is made, and they hold nothing
        // useful before that click.
        H().Dialogs().AnswerForm("frmCmdGather_3", [=](forms::FormDriver& d) {
            // The boxes are read before the button is pressed, because the press may end the
            // dialog.
            if (value != nullptr) {
                *value = d.Text("txtCulValue");
            }
            if (formula != nullptr) {
                *formula = d.Text("txtCulFormula");
            }
            d.Click(button);
        });
    }
    // Runs the output command on the drawing as it stands and reads the file it writes, so a test
    // sees what was stored and not just what a dialog showed. Call it with no other command
    // waiting. The result has one string per item line.
    std::vector<std::u16string> ItemValues() {
        H().Start(AutoGather);
        TakeoffFile out;
        std::string error;
        // An EXPECT is used because the fatal ASSERT forms can only stand in a function returning
        // void; after a failed read the test goes on with whatever lines were parsed.
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::vector<std::u16string> items;
        for (const takeofftest::TakeoffLine& line : out.Lines()) {
            if (line.IsItem()) {
                std::u16string all;
                for (const std::u16string& field : line.Fields) {
                    // The bar follows the last field too, so fields A and B become "A|B|".
                    // ItemValue depends on that closing bar.
                    all += field + u"|";
                }
                items.push_back(all);
            }
        }
        return items;
    }

    // The drawing's elements other than the group bookkeeping.
    int Drawn() {
        // Meant for comparing a count taken before a command with one taken after it. Elements of
        // type 16 are left out, so a group that comes or goes does not disturb the comparison.
        int count = 0;
        for (const std::int32_t n : H().Velmora().LiveElementNumbers()) {
            count += H().Velmora().GetElementType(n) != GroupType ? 1 : 0;
        }
        return count;
    }
    static constexpr std::int16_t GroupType = 16;

    // The value of the formula of the output file's item line.
    static double ItemValue(const std::u16string& line) {
        std::vector<std::u16string> fields;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t bar = line.find(u'|', at);
            fields.push_back(line.substr(at, bar - at));
            at = bar + 1;
        }
        // With fewer than six fields the formula is not evaluated, the expectation fails and -1.0
        // is returned, which no test here expects as a quantity.
        double value = -1.0;
        EXPECT_TRUE(fields.size() > 5 && mdlCalc::EvalFormula(fields[5], 0, value));
        return value;
    }

    static bool Holds(const std::u16string& line, const std::u16string& field) {
        return line.find(u"|" + field + u"|") != std::u16string::npos;
    }

    // As a member it is built before the constructor's body, which already needs its document and
    // plan, and it outlives the destructor's body.
    TakeoffFixture f;
    // The record number links figures to this room; the outline lines and the name element are the
    // elements on which the tests write the room's heights.
    PlanBuilder::Room m_room;
};

// By reference, one click on the outline is enough: the command takes the whole room, 10.00 by
// 8.00, without further picks. The value is checked twice, as shown in the confirmation and as
// evaluated from the stored formula.
TEST_F(GatherMsr, WholeRoomFloorEndsWithTheRoomsAreaInTheOutputFile) {
    ASSERT_NE(m_room.RecordNo, 0);
    H().Start(Measure);
    ChooseItem(Floor, false);
    std::u16string value;
    Confirm("cmdEnd", &value);
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(value, u"80.00");
    const std::vector<std::u16string> items = ItemValues();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(ItemValue(items[0]), 80.0);
}

// The first rectangle is 2.00 by 3.00, giving 6.00. Continuing keeps the measurement open, and the
// second, 2.00 by 2.00, brings the total to 10.00. Cancelling at that point must undo the first
// figure too, although it had already been accepted with the continue button.
TEST_F(GatherMsr, ContinuedAreasAddTermsAndCancelTakesBothFiguresBack) {
    const int before = Drawn();
    H().Start(Measure);
    ChooseItem(Floor, true);
    // This click picks the room and brings up the item dialog; the two clicks after it are
    // opposite corners of the first rectangle.
    H().Click(5000, 0);
    std::u16string first;
    std::u16string second;
    std::u16string formula;
    Confirm("cmdContinues", &first);
    H().Click(0, 0);
    H().Click(2000, 3000);
    Confirm("cmdCancel", &second, &formula);
    // After the cancel the item is chosen again; this time the command is left.
    CancelItem();
    H().Click(1000, 1000);
    H().Click(3000, 3000);
    EXPECT_EQ(first, u"6.00");
    EXPECT_EQ(second, u"10.00");
    EXPECT_NE(formula.find(u'+'), std::u16string::npos) << "the second term is added";
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Drawn(), before) << "both rectangles' figures are gone";
    // Their formula texts with them.
    takeofftest::ExpectAuditClean(f, "the cancel");
}

TEST_F(GatherMsr, TheConfirmationsCloseBoxIsCancel) {
    const int before = Drawn();
    H().Start(Measure);
    ChooseItem(Floor, true);
    // The three answers are queued in the order the dialogs appear: item, confirmation, then the
    // item dialog once more because closing the window counts as a cancel.
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.GetForm().close(); });
    CancelItem();
    H().Click(5000, 0);
    H().Click(0, 0);
    H().Click(2000, 3000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Drawn(), before);
    takeofftest::ExpectAuditClean(f, "the close box");
}

// The missing bracket makes the value box show "err" as soon as the text is set. The end button is
// then refused, and the same dialog accepts the corrected text, 80.00 less 1.00, so the file must
// hold 79.00.
TEST_F(GatherMsr, AFormulaThatDoesNotEvaluateIsNeverStored) {
    H().Start(Measure);
    ChooseItem(Floor, false);
    std::u16string shown;
    H().Dialogs().AnswerForm("frmCmdGather_3", [&shown](forms::FormDriver& d) {
        d.SetText("txtCulFormula", u"(10.00*8.00");
        shown = d.Text("txtCulValue");
        d.Click("cmdEnd");
        // Refused: the dialog is still there with its message.
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtCulFormula", u"(10.00*8.00)-1.00");
        d.Click("cmdEnd");
    });
    // The message comes up inside the script's first press of the end button, so its answer has to
    // be queued before the click that starts the script.
    H().Dialogs().AnswerMsgBox(1);
    H().Click(5000, 0);
    EXPECT_EQ(shown, u"err");
    EXPECT_EQ(H().Depth(), 0);
    const std::vector<std::u16string> items = ItemValues();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(ItemValue(items[0]), 79.0);
}

TEST_F(GatherMsr, AFormulaLabelTakesTwoPointsThenTheCommandFinishes) {
    // The whole settings area is read, two numbers are changed and it is written back, so the
    // other drawing settings keep their values. This is done before the command starts; with these
    // settings the command goes on to ask for the label.
    UserAreaBytes settings = f.Document().ReadDrawingArea();
    settings.SetInt(316, 1);
    settings.SetInt(318, 300);
    f.Document().WriteDrawingArea(settings);
    H().Start(Measure);
    ChooseItem(Floor, false);
    Confirm("cmdEnd");
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 1) << "the label's leader is still wanted";
    // Taken after the measurement was confirmed, so the floor's own figure is already in the list
    // and an element found later can only come from the two label clicks.
    const std::vector<std::int32_t> before = H().Velmora().LiveElementNumbers();
    H().Click(1000, 1000);
    H().Click(3000, 2000);
    EXPECT_EQ(H().Depth(), 0);
    // Zero stands for no label found. The search looks for a new element of type 11, because the
    // label's clicks may add elements of other types as well.
    std::int32_t label = 0;
    for (const std::int32_t n : H().Velmora().LiveElementNumbers()) {
        if (std::find(before.begin(), before.end(), n) == before.end() &&
            H().Velmora().GetElementType(n) == 11) {
            label = n;
        }
    }
    ASSERT_NE(label, 0) << "the formula label was placed";
    EXPECT_EQ(H().Velmora().GetElementLayerName(label), u"Area");
    EXPECT_EQ(H().Velmora().GetUserAreaInt(label, 0), m_room.RecordNo) << "linked to its row";
}

// A hole cut out of the room is left out of its whole-room floor.
TEST_F(GatherMsr, WholeRoomFloorOfARoomWithAHole) {
    PlanBuilder::Options column;
    // The hole is 1.00 by 1.00 m, so the area is 80.00 less 1.00. This room stands apart at x
    // 20000, and the fixture's own room is never measured, which is why a single item line is
    // expected.
    column.Holes = {{{24000, 3000}, {25000, 3000}, {25000, 4000}, {24000, 4000}}};
    const PlanBuilder::Room holed = f.Plan().Rectangle(20000, 0, 30000, 8000, column);
    ASSERT_NE(holed.RecordNo, 0);
    H().Start(Measure);
    ChooseItem(Floor, false);
    std::u16string value;
    Confirm("cmdEnd", &value);
    H().Click(25000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(value, u"79.00");
    const std::vector<std::u16string> items = ItemValues();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(ItemValue(items[0]), 79.0);
}

// A wall item by reference lines, its height the storey height less the skirting.
TEST_F(GatherMsr, WallByReferenceLinesWithCeilingLessSkirting) {
    // The heights are written on the outline lines and on the name element alike, so the room
    // gives the same heights whichever of these elements is read.
    std::vector<std::int32_t> roomElements = m_room.Outline;
    roomElements.push_back(m_room.NameElement);
    for (const std::int32_t e : roomElements) {
        UserAreaBytes area = f.Document().ReadElementArea(e);
        WriteDouble(area, RoomRecordLayout::dCeilingHeight, 2500.0);
        WriteDouble(area, RoomRecordLayout::dWoodHeight, 100.0);
        f.Document().WriteElementArea(e, area);
    }
    constexpr int Wall = 2;
    H().Start(Measure);
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", Wall);
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optReference", true);
        // With this option the wall height is 2500 less 100, that is 2400, which appears as 2.40
        // in the formula.
        d.SetChecked("optMinus", true);
        d.Click("cmdOK");
    });
    std::u16string value;
    std::u16string formula;
    Confirm("cmdEnd", &value, &formula);
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1) << "picking the wall's lines";
    // The terms follow the order of the clicks: 10.00, 8.00, 10.00 and 8.00 make 36.00, and 36.00
    // times 2.40 is 86.40.
    H().Click(5000, 0);
    H().Click(10000, 4000);
    H().Click(5000, 8000);
    H().Click(0, 4000);
    // Enter closes the list of picked lines; the confirmation comes after it, so the value and
    // formula are filled by this call.
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(value, u"86.40");
    EXPECT_EQ(QString::fromStdU16String(formula), QStringLiteral("(10.00+8.00+10.00+8.00)*2.40"));
    const std::vector<std::u16string> items = ItemValues();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(ItemValue(items[0]), 86.4);
}

// Two rooms side by side, the neighbour's side longer than the room's own and over it, with
// other rooms' lines offered for reference: a wall of the room picked on that side takes the
// room's own side at once; the neighbour's is taken where it lies alone.
TEST_F(GatherMsr, AWallPickedOnASharedSideTakesTheRoomsOwnSide) {
    std::vector<std::int32_t> roomElements = m_room.Outline;
    roomElements.push_back(m_room.NameElement);
    for (const std::int32_t e : roomElements) {
        UserAreaBytes area = f.Document().ReadElementArea(e);
        WriteDouble(area, RoomRecordLayout::dCeilingHeight, 2500.0);
        WriteDouble(area, RoomRecordLayout::dWoodHeight, 100.0);
        f.Document().WriteElementArea(e, area);
    }
    // The neighbour's left side runs from y 0 to 12000 on x 10000, and the room's right side
    // covers 0 to 8000 of it. At y 4000 both lines lie under the click; at y 10000 there is just
    // the neighbour's.
    f.Plan().Rectangle(10000, 0, 16000, 12000);
    // The option is a setting outside the fixture, so its value is kept here and put back after
    // the loop.
    const bool others = mdlCommon::GetRefOption();
    mdlCommon::SetRefOption(true);
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "the neighbour's side beyond the room" : "the shared side");
        constexpr int Wall = 2;
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.SetChecked("optMinus", true);
            d.Click("cmdOK");
        });
        std::u16string formula;
        Confirm("cmdEnd", nullptr, &formula);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1) << "picking the wall's lines";
        H().Click(10000, beyond ? 10000 : 4000);
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0);
        // The length tells which line was taken: 8.00 is the room's own side, 12.00 the
        // neighbour's.
        EXPECT_EQ(formula, beyond ? u"12.00*2.40" : u"8.00*2.40");
    }
    mdlCommon::SetRefOption(others);
}

// A room with neighbours on two sides (B right of it, as high as the room; C below it, narrower
// than the room): its wall taken by clicking its four sides, once each and each where the
// neighbour's side lies on it, takes each side once, whether or not other rooms' lines are
// offered, and Enter ends the measurement.
TEST_F(GatherMsr, AWallClickedOnItsFourSidesWithNeighboursOnTwoTakesEachSideOnce) {
    std::vector<std::int32_t> roomElements = m_room.Outline;
    roomElements.push_back(m_room.NameElement);
    for (const std::int32_t e : roomElements) {
        UserAreaBytes area = f.Document().ReadElementArea(e);
        WriteDouble(area, RoomRecordLayout::dCeilingHeight, 2500.0);
        WriteDouble(area, RoomRecordLayout::dWoodHeight, 100.0);
        f.Document().WriteElementArea(e, area);
    }
    // B's left side coincides with the room's right side, both 8.00 long, so a side taken twice
    // would show as an extra term. C's upper side is 6.00 against the room's 10.00, so taking the
    // wrong line there would show in the length.
    ASSERT_NE(f.Plan().Rectangle(10000, 0, 16000, 8000).RecordNo, 0);
    ASSERT_NE(f.Plan().Rectangle(0, -5000, 6000, 0).RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "three rooms");
    const bool others = mdlCommon::GetRefOption();
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "other rooms' lines offered" : "the room's own lines only");
        mdlCommon::SetRefOption(offered);
        constexpr int Wall = 2;
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.SetChecked("optMinus", true);
            d.Click("cmdOK");
        });
        std::u16string formula;
        Confirm("cmdEnd", nullptr, &formula);
        // The room is picked by a point in its interior, away from the sides it shares with its
        // neighbours.
        H().Click(5000, 4000);
        ASSERT_EQ(H().Depth(), 1) << "picking the wall's lines";
        for (const auto& [x, y] : {std::pair{5000.0, 8000.0}, std::pair{10000.0, 4000.0},
                                   std::pair{3000.0, 0.0}, std::pair{0.0, 4000.0}}) {
            H().Click(x, y);
        }
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0) << "Enter ends the measurement";
        // An answer still queued would mean that the confirmation never appeared, and it would be
        // left over for the next pass.
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(QString::fromStdU16String(formula),
                  QStringLiteral("(10.00+8.00+10.00+8.00)*2.40"));
        takeofftest::ExpectAuditClean(f, "the wall measured");
        // Reached with a command still running only when the depth check above has failed; backing
        // out lets the second pass start from a clean state.
        while (H().Depth() > 0) {
            H().Esc();
        }
    }
    mdlCommon::SetRefOption(others);
}

// Keys typed into a box as the keyboard types them, over what it held.
void TypeInto(QLineEdit& box, const std::u16string& text) {
    // With the old text selected, the first key replaces it and the following ones are appended.
    box.selectAll();
    for (const char16_t c : text) {
        const QString key(QChar{c});
        // The key code is counted from Qt::Key_0, so the text may hold digits only: '5' gives
        // Qt::Key_5. Key events make the line edit report a user's edit, which setting its text
        // from code would not do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - u'0'), Qt::NoModifier, key);
        QApplication::sendEvent(&box, &press);
    }
}

// The term beside the wall height follows the height in the box: the storey height less the
// skirting, or the storey height, while the box holds what the checked option gives, and the
// height itself once another is typed.
TEST_F(GatherMsr, TheTermBesideTheWallHeightFollowsTheHeightTyped) {
    std::vector<std::int32_t> roomElements = m_room.Outline;
    roomElements.push_back(m_room.NameElement);
    for (const std::int32_t e : roomElements) {
        UserAreaBytes area = f.Document().ReadElementArea(e);
        WriteDouble(area, RoomRecordLayout::dCeilingHeight, 2700.0);
        WriteDouble(area, RoomRecordLayout::dWoodHeight, 100.0);
        f.Document().WriteElementArea(e, area);
    }
    constexpr int Wall = 2;
    std::vector<std::u16string> terms;
    H().Start(Measure);
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [&terms](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", Wall);
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        auto* box = qobject_cast<QLineEdit*>(d.Find("txtWallHeight"));
        // A failure here leaves just the script, not the test, and the dialog would then not be
        // cancelled by it.
        ASSERT_NE(box, nullptr);
        terms.push_back(d.Text("lblFormula"));
        TypeInto(*box, u"2500");
        terms.push_back(d.Text("lblFormula"));
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            d.GetForm().grab().save(QString::fromLocal8Bit(dir) + "/gather-wall-height-typed.png");
        }
        // 2600 is what the checked option gives, 2700 less 100, so the term returns to the
        // subtraction although the height was typed.
        TypeInto(*box, u"2600");
        terms.push_back(d.Text("lblFormula"));
        // From here the option gives the storey height, 2700. Typing 2600 again below therefore
        // shows as ( 2600 ), where under the previous option it showed as ( 2700 - 100 ).
        d.Click("optOrigin");
        terms.push_back(d.Text("lblFormula"));
        TypeInto(*box, u"2400");
        terms.push_back(d.Text("lblFormula"));
        TypeInto(*box, u"2600");
        terms.push_back(d.Text("lblFormula"));
        d.Click("cmdCancel");
    });
    H().Click(5000, 0);
    while (H().Depth() > 0) {
        H().Esc();
    }
    EXPECT_EQ(terms, (std::vector<std::u16string>{u"( 2700 - 100 )", u"( 2500 )", u"( 2700 - 100 )",
                                                  u"( 2700 )", u"( 2400 )", u"( 2600 )"}));
}

// With the shipped hatch patterns a ceiling's item hatch is なし, whose lines lie 2000 apart at
// 1:100: a small range must still get its hatch lines, so that its figure is made.
TEST_F(GatherMsr, SmallRangesAreMeasuredWithTheShippedHatchPatterns) {
    const std::filesystem::path patterns = ProgramFolder() / "HATCH.INI";
    // The constructor has already written a HATCH.INI at this path, so the copy must be allowed to
    // overwrite it.
    std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "HATCH.INI",
                               patterns, std::filesystem::copy_options::overwrite_existing);
    // The item's hatch なし at 1:100: its lines 200 x 10 apart.
    f.Document().SetHatchInfo(patterns.u16string(), u"なし", 0.0, 10.0);
    constexpr int Ceiling = 3;
    struct Case {
        double Width;
        double Height;
        const char16_t* Value;
    };
    // The products are 0.80 by 1.30, 0.50 by 0.80 and 0.80 by 1.20. All the sides are shorter than
    // the 2000 between hatch lines, so a range could fall between two lines.
    const Case cases[] = {{800, 1300, u"1.04"}, {500, 800, u"0.40"}, {800, 1200, u"0.96"}};
    double x = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        H().Start(Measure);
        ChooseItem(Ceiling, true);
        std::u16string value;
        Confirm("cmdEnd", &value);
        H().Click(5000, 0);
        H().Click(x, 500);
        H().Click(x + c.Width, 500 + c.Height);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(value, c.Value);
        // This one is fatal because a leftover answer would be taken by the next pass and make its
        // result meaningless.
        ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
        // The ranges start at x 500, 2500 and 4500 and are at most 800 wide, so they stay apart
        // and inside the room.
        x += 2000;
    }
    takeofftest::ExpectAuditClean(f, "three small ceilings");
}

// ---- The takeoff dialog ----

class GatherMsrDialog : public GatherMsr {
protected:
    // Changes one number in the settings area and keeps the rest. The test calls it before the
    // dialog is loaded, so that the dialog finds the mode already set.
    void SetDrawingMode(std::int16_t mode) {
        UserAreaBytes area = f.Document().ReadDrawingArea();
        area.SetInt(DrawingSettingsArea::DrawingMode.Position, mode);
        f.Document().WriteDrawingArea(area);
    }
};

// The flag is a global, not a member of the dialog, so an item click has to clear it as well as
// set it. Without that, a skirting chosen after the floor would still be treated as an area
// measured as a length.
TEST_F(GatherMsrDialog, AnAreaMeasuredAsALengthHoldsOnlyForTheItemClicked) {
    SetDrawingMode(1);
    frmCmdGatherMsr dialog;
    dialog.Load();
    dialog.SetGatherData(m_room.Outline.front(), -1, -1, true, 0.0);
    dialog.cmbPortion->setCurrentIndex(Floor);
    dialog.vaSpread_Click(2, 1);
    EXPECT_TRUE(mdlGlobal::g_bAreaAsLength) << "a kind-2 item in an elevation";
    EXPECT_EQ(dialog.pb_optMode, 1);
    dialog.cmbPortion->setCurrentIndex(Skirting);
    dialog.vaSpread_Click(2, 1);
    EXPECT_FALSE(mdlGlobal::g_bAreaAsLength) << "the next item is measured as itself";
}

TEST_F(GatherMsrDialog, KindRulesByDrawingMode) {
    struct Case {
        std::int16_t kind;
        const char16_t* part;
        const char16_t* unit;
        std::int16_t mode;
        std::int16_t expected;
        bool asLength;
    };
    // Kinds 2 and 3 go opposite ways: in mode 1, kind 2 changes from 0 to 1 and kind 3 from 1 to
    // 0. Only kind 2 in mode 1 sets the flag. For kind 4 the part code and the exact spelling of
    // the unit count: "m3" with part 010 gives 0, while "M3" gives 2.
    const Case cases[] = {
        {1, u"010", u"㎡", 0, 1, false}, {2, u"010", u"㎡", 0, 0, false},
        {2, u"010", u"㎡", 1, 1, true},  {3, u"030", u"㎡", 0, 1, false},
        {3, u"030", u"㎡", 1, 0, false}, {4, u"010", u"m3", 0, 0, false},
        {4, u"010", u"m3", 1, 1, false}, {4, u"010", u"M3", 0, 2, false},
        {4, u"030", u"m3", 0, 2, false}, {9, u"010", u"㎡", 0, 7, false},
    };
    for (const Case& c : cases) {
        bool asLength = false;
        // The 7 passed in is the value to fall back on: kind 9 has no rule of its own and gets it
        // back unchanged.
        EXPECT_EQ(frmCmdGatherMsr::OptModeByKind(c.part, c.unit, c.kind, c.mode, 7, asLength),
                  c.expected)
            << "kind " << c.kind << " mode " << c.mode;
        EXPECT_EQ(asLength, c.asLength) << "kind " << c.kind << " mode " << c.mode;
    }
}

TEST_F(GatherMsrDialog, TheRowsDetailNumberFollowsTheHighestOfAnySlot) {
    frmCmdGatherMsr dialog;
    dialog.Load();
    dialog.SetGatherData(m_room.Outline.front(), -1, -1, true, 0.0);
    // Copied now, because the second SetGatherData below writes the same shared values again.
    const std::int16_t base = CurrentRoomValues.nDetailNum;
    // A figure of the room holding detail 7 in slot 1 only.
    const std::int32_t figure = H().AddLine(0, 0, 10, 10);
    // Two slots filled with zeros, so slot 0 has detail number 0 and the 7 can be found only by
    // looking at slot 1.
    UserAreaBytes area(std::vector<std::uint8_t>(2 * TakeoffSlotLayout::SlotStride, 0));
    area.SetInt(0, m_room.RecordNo);
    // A field of slot 1 lies one stride after the same field of slot 0.
    area.SetInt(97 + TakeoffSlotLayout::SlotStride, 7);
    f.Document().WriteElementArea(figure, area);
    dialog.SetGatherData(m_room.Outline.front(), -1, -1, true, 0.0);
    // The type is given explicitly because the number read is 16 bits wide and 7 is an int, and
    // std::max needs both of one type.
    EXPECT_EQ(CurrentRoomValues.nDetailNum, std::max<std::int16_t>(base, 7));
}

} // namespace

namespace {

// Both dialogs as a user sees them, filled for a room, written to /tmp for a look.
TEST_F(GatherMsrDialog, ScreenshotsOfBothDialogs) {
    frmCmdGatherMsr takeoff;
    takeoff.Load();
    takeoff.SetGatherData(m_room.Outline.front(), 2, 1, true, 2400.0);
    takeoff.show();
    takeoff.grab().save(QStringLiteral("/tmp/msr_frmCmdGatherMsr.png"));
    takeoff.hide();

    frmCmdGather_3 confirm;
    confirm.Load();
    confirm.pb_sPotionCode = u"030";
    confirm.pb_sFnishCode = u"001";
    confirm.lblPotion->setText(QStringLiteral("壁"));
    // The takeoff dialog is hidden but still exists, so the room's texts can be taken from it.
    confirm.txtStair->setText(takeoff.txtStair->text());
    confirm.txtRoomNo->setText(takeoff.txtRoomNo->text());
    confirm.txtRoomName->setText(takeoff.txtRoomName->text());
    confirm.setData(m_room.Outline.front());
    // Setting the formula is enough to recalculate the value box: 36.00 times 2.40 gives 86.40,
    // the one result this test checks.
    confirm.txtCulFormula->setText(QStringLiteral("(10.00+8.00+10.00+8.00)*2.40"));
    EXPECT_EQ(confirm.txtCulValue->text(), QStringLiteral("86.40"));
    confirm.show();
    confirm.grab().save(QStringLiteral("/tmp/msr_frmCmdGather_3.png"));
    confirm.hide();
}

} // namespace
