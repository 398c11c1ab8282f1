// The takeoff setting mode of the takeoff list end to end through the command harness: ticked
// rows measured by rectangle, point row, reference lines and location clicks, posted through
// the confirmation dialog into the rows and the takeoff output file.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListMeasureHistory.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"
#include "framework/mdlGlobal.h"
#include "harness/TakeoffAudit.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include "automation/CVelmoraCtrl.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;

// Takes ticked rows through a whole measuring run: the list script starts it, clicks supply
// corners, points, reference lines or locations, the confirmation posts or drops the result, and
// the list comes back with the new totals. A rectangle is complete at its second corner, while the
// other methods wait for Enter. That last input opens the confirmation and then the list before it
// returns, so the answers for both must already be queued. Expected values follow from the clicked
// coordinates, where 1000 drawing units give 1.00 in a formula.
constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

// Rows of the room below: 1 floor (area), 2 skirting (length), 3 fixtures (count), 4 fixtures.
enum Row { Floor = 1, Skirting = 2, Fixtures = 3, Fixtures2 = 4 };

// Queues the script for the next showing of the list. It is held by value since it runs after this
// call has returned, and the grid driver is made only once the form exists.
void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

// Ticks the rows and presses "拾い設定" with the measuring method given.
// With `floorTotal`, the floor row's total as the list shows it first.
void StartGather(ListDrawing& d, std::vector<int> rows, bool range,
                 std::u16string* floorTotal = nullptr) {
    // The rows are copied into the script, but floorTotal is kept as a pointer and written when
    // the list opens, so the caller's string has to live until then.
    OnList(d, [rows, range, floorTotal](forms::FormDriver& f, GridDriver& g) {
        if (floorTotal != nullptr) {
            *floorTotal = g.Cell(GatherCol::Total, Floor);
        }
        for (int r : rows) {
            g.Tick(r);
        }
        // The two options are the measuring methods: optRange for shapes clicked by the user,
        // optReference for lines already drawn.
        f.SetChecked(range ? QStringLiteral("optRange") : QStringLiteral("optReference"), true);
        f.Click(QStringLiteral("cmdGather"));
    });
}

// Answers the next confirmation with the button, after an optional look at the boxes.
void OnConfirm(ListDrawing& d, const char* button,
               std::function<void(forms::FormDriver&)> look = {}) {
    // The button name is kept as a pointer until the form opens, so pass a string literal.
    d.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                     [button, look](forms::FormDriver& f) {
                                         // The look comes before the button, because the button
                                         // may close the form and its boxes can be read only while
                                         // it is up. An empty function means no look.
                                         if (look) {
                                             look(f);
                                         }
                                         f.Click(QString::fromLatin1(button));
                                     });
}

// The list shown again: reads the totals and closes it.
void CloseListReading(ListDrawing& d, std::map<int, std::u16string>* totals,
                      std::map<int, std::u16string>* formulas = nullptr) {
    // The maps are filled when the list opens, so they must outlive that event. Their keys are
    // grid rows from 1, and formulas may be null.
    OnList(d, [totals, formulas](forms::FormDriver& f, GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            (*totals)[r] = g.Cell(GatherCol::Total, r);
            if (formulas != nullptr) {
                (*formulas)[r] = g.Cell(GatherCol::Formula, r);
            }
        }
        f.Click(QStringLiteral("cmdClose"));
    });
}

// Finds the input window by object name among the loaded forms; the cast relies on that name
// belonging to this class alone. Null means that no run has its window open, which a test also
// uses as proof that the window went away.
frmCmdRoomDataSet* InputWindow() {
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            return static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return nullptr;
}

// The location mark part the rows' items ask for (mark kind 0).
void DefineCheckMark(ListDrawing& d) {
    CVelmoraCtrl& control = d.Harness().Control();
    const std::int32_t line = control.AddLine(-10, 0, 10, 0);
    const double base[] = {0.0};
    // A failed assertion leaves only this function. The caller goes on, with the failure recorded.
    ASSERT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CHECK")), 0);
}

// Gives each test a new drawing with room 1 and four items. The last two items are the same, so
// that one count can be posted to two rows. The commands must be registered before a test starts
// the list.
class GatherSetModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListCommands();
        DefineCheckMark(d);
        outline = d.AddRoom(1, u"事務室");
        d.SetItems(1, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001"),
                       ListDrawing::Item(u"060", u"001"), ListDrawing::Item(u"060", u"001")});
    }
    void OpenList() {
        // The click on the room's bottom side opens the list inside this call, so StartGather has
        // to come first.
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
    }
    // Switches the open input-method window to rectangles.
    void ChooseRectangle() {
        // The window exists only during a run, so this must follow OpenList, and be called again
        // for each new run.
        frmCmdRoomDataSet* w = InputWindow();
        ASSERT_NE(w, nullptr);
        w->optKukei->click();
    }
    // The elements of the room's row on the takeoff layers.
    std::vector<std::int32_t> RowFigures(std::int16_t detail) {
        std::vector<std::int32_t> found;
        for (std::int32_t n : d.Doc().DrawElements()) {
            // The number compared is the detail number stored on the figure, not the grid row.
            // Details are numbered as rows are posted: when only rows 3 and 4 are measured, their
            // figures carry 1 and 2.
            if (d.Doc().GetUserAreaInt(n, T::nDetailNum.Position) == detail &&
                d.Doc().GetUserAreaInt(n, 0) == 1) {
                found.push_back(n);
            }
        }
        return found;
    }

    ListDrawing d;
    std::int32_t outline = 0;
};

TEST_F(GatherSetModeTest, RectanglesPostedWithEndAndWithContinueThenEsc) {
    StartGather(d, {Floor}, true);
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    ChooseRectangle();
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"3.00*2.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaValue")), u"6.00");
    });
    // The second run: one rectangle kept with 連続拾い, then Esc posts it.
    std::u16string first;
    // Queued before the rectangle is clicked, because its second corner opens the confirmation,
    // posts the area and shows the list again, all in one call. This script then starts the second
    // run from that list.
    StartGather(d, {Floor}, true, &first);
    d.Harness().Click(0, 0);
    d.Harness().Click(3000, 2000);
    // The total read on the list's second showing already holds the posted 3.00*2.00.
    EXPECT_EQ(first, u"6.00");
    EXPECT_EQ(d.Harness().Depth(), 1);
    ChooseRectangle();
    // This rectangle is kept but not yet posted, and the run goes on. It adds 1.00 when Esc ends
    // the run, so the floor goes from 6.00 to 7.00.
    OnConfirm(d, "cmdContinues");
    d.Harness().Click(4000, 4000);
    d.Harness().Click(5000, 5000);
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[Floor], u"7.00");
    EXPECT_EQ(d.Harness().StateLeaks(), "");

    std::string error;
    // Reading the file back checks that both postings reach the output and not only the grid.
    ASSERT_TRUE(autogather::WriteTakeoffFile(d.Doc(), d.Program().TakeoffFilePath(), &error))
        << error;
    takeofftest::TakeoffFile file;
    ASSERT_TRUE(file.Read(d.Program().TakeoffFilePath(), &error)) << error;
    // The file holds the row's formula; its quantity is what the formula gives.
    std::vector<std::u16string> formulas;
    for (const auto& r : file.Rooms()) {
        for (const auto& line : r.Details) {
            // Field 2 is compared with the floor's item code, and field 6 holds that line's
            // formula.
            if (line.Field(2) == u"010") {
                formulas.push_back(line.Field(6));
            }
        }
    }
    // Without this the loop below would pass on an empty list and check nothing.
    ASSERT_FALSE(formulas.empty());
    for (const std::u16string& formula : formulas) {
        double value = 0.0;
        ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), formula, 0, value));
        EXPECT_DOUBLE_EQ(value, 7.0);
    }
}

TEST_F(GatherSetModeTest, OneClosedPointRowGivesTheFloorItsAreaAndTheSkirtingItsPerimeter) {
    StartGather(d, {Floor, Skirting}, true);
    OpenList();
    ASSERT_NE(InputWindow(), nullptr);
    // The fifth point repeats the first and closes a 3000 by 2000 outline. One shape serves both
    // rows: area 3.00*2.00 is 6.00 and perimeter 2*(3.00+2.00) is 10.00.
    for (auto [x, y] : {std::pair{1000.0, 1000.0}, {4000, 1000}, {4000, 3000}, {1000, 3000},
                        {1000, 1000}}) {
        d.Harness().Click(x, y);
    }
    // It is early enough to queue this after the points, because closing the outline does not end
    // the input; Enter does.
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaValue")), u"6.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthValue")), u"10.00");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[Floor], u"6.00");
    EXPECT_EQ(totals[Skirting], u"10.00");
    // An outline closed on its exact starting point raises no question, unlike the almost closed
    // one in the next test.
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
    // The run's window is gone with the run.
    EXPECT_EQ(InputWindow(), nullptr);
}

TEST_F(GatherSetModeTest, AnAlmostClosedOutlineAsksAndCancelKeepsThePoints) {
    StartGather(d, {Floor}, true);
    OpenList();
    // The last point lies 100 by 50 units from the first: near enough to be taken for a closing
    // point, but not on it.
    for (auto [x, y] : {std::pair{1000.0, 1000.0}, {4000, 1000}, {4000, 3000}, {1100, 1050}}) {
        d.Harness().Click(x, y);
    }
    d.Harness().Dialogs().AnswerMsgBox(forms::vbCancel);
    d.Harness().Enter();
    ASSERT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(d.Harness().Dialogs().Messages()[0].m_Title, u"警告");
    // Cancel leaves the run open with its points, so the outline can be mended instead of clicked
    // again.
    EXPECT_EQ(d.Harness().Depth(), 1);
    // F8 takes the stray point back; the corner closes the outline without a question.
    d.Harness().FunctionKey(8);
    d.Harness().Click(1000, 3000);
    d.Harness().Click(1000, 1000);
    OnConfirm(d, "cmdEnd");
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    // Still the one message from before: the exact closing added no second one.
    EXPECT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(totals[Floor], u"6.00");
    EXPECT_EQ(d.Harness().Depth(), 0);
}

TEST_F(GatherSetModeTest, ThreePointsOnOneLineMakeNoArc) {
    StartGather(d, {Skirting}, true);
    OpenList();
    d.Harness().Click(1000, 1000);
    // Set after the first click, so that point is the arc's start and the next two are its middle
    // and end.
    InputWindow()->SetArcState(1);
    d.Harness().Click(2000, 1000); // the arc's middle point
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
    // Three points on a line define no circle. Only the end point is refused; start and middle
    // stay, so the next click is a new try for the end.
    d.Harness().Click(3000, 1000); // on the line through start and middle: refused
    ASSERT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    d.Harness().Click(2000, 2000); // a true arc end
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        // Half the circle through (1000, 1000), (2000, 1000) and (2000, 2000): pi * 0.7071 m.
        bool ok = false;
        const double v =
            QString::fromStdU16String(f.Text(QStringLiteral("txtLengthValue"))).toDouble(&ok);
        EXPECT_TRUE(ok);
        // The angle at the middle point is a right angle, so start and end are the ends of a
        // diameter of 1.4142 m, and the arc is about 2.2214 m. The tolerance leaves room for the
        // two decimals of the box.
        EXPECT_NEAR(v, 2.22, 0.011);
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    // The skirting is grid row 2, but as the first row posted in this drawing its figures have
    // detail number 1.
    EXPECT_FALSE(RowFigures(1).empty());
}

TEST_F(GatherSetModeTest, OneReferenceLineForAnAreaRowIsRefusedWithoutANewRow) {
    StartGather(d, {Floor}, false);
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    // One line encloses nothing, so an area row cannot be measured from it. The message comes at
    // Enter, not at the pick.
    d.Harness().Click(2000, 0); // the room's bottom side
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
    d.Harness().Enter();
    ASSERT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(d.Harness().Dialogs().Forms().size(), 1u); // no confirmation: only the list
    EXPECT_TRUE(RowFigures(1).empty());
    std::int16_t next = 0;
    mdlCommon::GetNextDetailNo(1, next);
    // The next free number is still the first one, so the refusal came before a detail was
    // reserved for the row.
    EXPECT_EQ(next, 1); // no detail number was used
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    // The refusal did not end the run, so Esc is needed to leave it and bring back the list.
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
}

TEST_F(GatherSetModeTest, TheRoomsOutlinePickedAsReferencesGivesTheRoomsArea) {
    StartGather(d, {Floor, Skirting}, false);
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_EQ(d.Harness().Prompt(), u"参照する線を入力して下さい。Enterで終了します。");
    // One click near the middle of each side, away from the corners, so that each pick can mean
    // only one line. The sides of 10.00 and 8.00 give area 80.00 and perimeter 36.00.
    for (auto [x, y] : {std::pair{5000.0, 0.0}, {10000, 4000}, {5000, 8000}, {0, 4000}}) {
        d.Harness().Click(x, y);
    }
    // The same side again is no second pick.
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"「事務室」の線を選択してください");
    // Picking a side twice must not count it twice, or the length would become 46.00. It is
    // answered with the message that asks for a line of the room.
    d.Harness().Click(5000, 0);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaValue")), u"80.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthValue")), u"36.00");
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[Floor], u"80.00");
    EXPECT_EQ(totals[Skirting], u"36.00");
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

TEST_F(GatherSetModeTest, CountingPlacesOneMarkPerClickAndRowAndPostsTheCount) {
    StartGather(d, {Fixtures, Fixtures2}, false);
    OpenList();
    // Five clicks make four places, since the third is only 0.005 from the second, and F8 takes
    // back the last one: 3 remain.
    for (auto [x, y] : {std::pair{1000.0, 1000.0}, {2000, 1000}, {2000, 1000.005}, {3000, 1000},
                        {4000, 1000}}) {
        d.Harness().Click(x, y); // the third is the second again
    }
    d.Harness().FunctionKey(8);
    OnConfirm(d, "cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtCountFormula")), u"3");
        // With only count rows ticked the confirmation offers neither continuing nor undoing.
        EXPECT_FALSE(f.Find(QStringLiteral("cmdContinues"))->isEnabled());
        EXPECT_FALSE(f.Find(QStringLiteral("cmdUndo"))->isEnabled());
    });
    std::map<int, std::u16string> totals;
    CloseListReading(d, &totals);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(totals[Fixtures], u"3");
    EXPECT_EQ(totals[Fixtures2], u"3");
    // Each place gets a mark of its own for each ticked row, so three places and two rows make six
    // marks.
    EXPECT_EQ(RowFigures(1).size(), 3u);
    EXPECT_EQ(RowFigures(2).size(), 3u);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// What the confirmation's other exits leave: nothing posted, and no figure without its term.
TEST(GatherSetModeExits, ExitsThatPostNothingLeaveNoFigures) {
    // A case is a way out of the confirmation: answer is the script run on that form, and count
    // chooses between the fixtures row and the floor row.
    struct Case {
        const char* name;
        bool count;
        std::function<void(forms::FormDriver&)> answer;
        bool refusedOnce = false; // 終了 refused with the message first
    };
    const std::vector<Case> cases = {
        {"count edited to err, 終了 refused, then ｷｬﾝｾﾙ", true,
         [](forms::FormDriver& f) {
             // The open parenthesis makes the formula invalid, so the form has to stay up after
             // the refusal, and only the second button ends it.
             f.SetText(QStringLiteral("txtCountFormula"), u"(3");
             f.Click(QStringLiteral("cmdEnd"));
             EXPECT_TRUE(f.IsShown());
             f.Click(QStringLiteral("cmdCancel"));
         },
         true},
        {"count cancelled", true, [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdCancel")); }},
        {"area undone, then 終了", false,
         [](forms::FormDriver& f) {
             // Undo removes the only measured area, so the formula box is empty and ending has no
             // term left to post.
             f.Click(QStringLiteral("cmdUndo"));
             EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"");
             f.Click(QStringLiteral("cmdEnd"));
         }},
        {"area closed by the close box", false,
         [](forms::FormDriver& f) { f.GetForm().close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own drawing, so figures left by one exit cannot be counted in
        // the next. The fixture is not used here, hence the setup is repeated.
        ListDrawing local;
        RegisterListCommands();
        DefineCheckMark(local);
        local.AddRoom(1, u"事務室");
        local.SetItems(1, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001"),
                           ListDrawing::Item(u"060", u"001")});
        StartGather(local, {c.count ? Fixtures : Floor}, true);
        local.Harness().Start(ListCommand);
        local.Harness().Click(5000, 0);
        ASSERT_EQ(local.Harness().Depth(), 1);
        // The answers follow the order in which the forms appear: the confirmation, the refusal
        // message where the case expects one, and then the list.
        local.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm", c.answer);
        if (c.refusedOnce) {
            local.Harness().Dialogs().AnswerMsgBox(
                forms::vbOK, std::u16string(u"計算式が正しくありません。計算式を修正して下さい。"));
        }
        std::map<int, std::u16string> totals;
        std::map<int, std::u16string> formulas;
        CloseListReading(local, &totals, &formulas);
        if (c.count) {
            local.Harness().Click(1000, 1000);
            local.Harness().Click(2000, 1000);
            // Locations have no natural last click, so Enter ends the count. The rectangle in the
            // other branch ends with its second corner.
            local.Harness().Enter();
        } else {
            InputWindow()->optKukei->click();
            local.Harness().Click(0, 0);
            local.Harness().Click(3000, 2000);
        }
        EXPECT_EQ(local.Harness().Depth(), 0);
        EXPECT_EQ(formulas[c.count ? Fixtures : Floor], u"");
        std::size_t figures = 0;
        // Looks at the whole drawing and not only at the measured row, so a figure left under
        // another detail number is found as well.
        for (std::int32_t n : local.Doc().DrawElements()) {
            figures += local.Doc().GetUserAreaInt(n, T::nDetailNum.Position) > 0 ? 1 : 0;
        }
        EXPECT_EQ(figures, 0u);
        // The measuring history is global and not part of the drawing, so entries left here would
        // carry over into the next case.
        EXPECT_EQ(g_ListMeasureHistory().nCount, 0);
        // Their formula texts as well.
        takeofftest::ExpectRuleClean(local.Program(), 5, c.name, {false, false});
    }
}

} // namespace
} // namespace listtest
