// The takeoff list command end to end through the command harness: the room pick, the list
// shown and closed, edits in place saved into the figures and the takeoff output file, the
// operations that show the list again, and a measuring mode fed the drawing's events.
#include "ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListMeasureMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

// Queues the next showing of the list: the script runs on it as the user would.
void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

// Starts the list command and picks the room at its outline's bottom side.
void OpenList(ListDrawing& d) {
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 0);
}

class ListCommandTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterListCommands(); }
    ListDrawing d;
};

TEST_F(ListCommandTest, ShowsTheRoomsRowsAndEndsWithClose) {
    AddOfficeRoom(d);
    bool shown = false;
    OnList(d, [&shown](forms::FormDriver& f, GridDriver& g) {
        shown = true;
        EXPECT_EQ(f.Text(QStringLiteral("txtRoomName")), u"事務室");
        EXPECT_EQ(f.Text(QStringLiteral("txtStair")), u"1F");
        ASSERT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.Cell(GatherCol::PartName, 1), u"床");
        EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"80.00");
        EXPECT_EQ(g.Cell(GatherCol::PartName, 2), u"巾木");
        EXPECT_EQ(g.Cell(GatherCol::Formula, 2), u"");
        EXPECT_EQ(g.Cell(GatherCol::Total, 3), u"86.40");
        EXPECT_EQ(f.Text(QStringLiteral("cmdClose")), u"閉じる");
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(ListCommand);
    EXPECT_EQ(d.Harness().Prompt(), u"拾いを一覧表示する部屋を選択して下さい。");
    d.Harness().Click(5000, 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
}

TEST_F(ListCommandTest, EscBeforeThePickEndsAndAMissIsReported) {
    AddOfficeRoom(d);
    d.Harness().Start(ListCommand);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"拾いを一覧表示する部屋を選択してください");
    d.Harness().Click(50000, 50000);
    EXPECT_EQ(d.Harness().Depth(), 1);
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(d.Harness().Dialogs().Forms().size(), 0u);
}

TEST_F(ListCommandTest, AnEditedFormulaIsSavedInEveryFigureOfTheRowAndInTheOutputFile) {
    const OfficeRoom room = AddOfficeRoom(d);
    // The floor row measured in a second action as well.
    const std::int32_t floor2 =
        d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"10.00*8.00", 80, 1}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.SetCell(GatherCol::Formula, 1, u"10.00*8.00-1.00");
        EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"79.00");
        g.SetCell(GatherCol::Formula, 3, u"(1+2");
        EXPECT_EQ(g.Cell(GatherCol::Total, 3), u"err");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    ASSERT_EQ(d.Harness().Depth(), 0);
    for (std::int32_t n : {room.floor, floor2}) {
        EXPECT_EQ(d.StoredFormula(n, 0), u"10.00*8.00-1.00");
        EXPECT_DOUBLE_EQ(d.StoredArea(n, 0), 79.0);
    }
    EXPECT_EQ(d.StoredFormula(room.wall, 0), u"36.00*2.40");
    EXPECT_DOUBLE_EQ(d.StoredArea(room.wall, 0), 86.4);

    std::string error;
    ASSERT_TRUE(autogather::WriteTakeoffFile(d.Doc(), d.Program().TakeoffFilePath(), &error))
        << error;
    takeofftest::TakeoffFile file;
    ASSERT_TRUE(file.Read(d.Program().TakeoffFilePath(), &error)) << error;
    std::vector<std::u16string> formulas;
    for (const auto& r : file.Rooms()) {
        for (const auto& line : r.Details) {
            formulas.push_back(line.Field(6));
        }
    }
    EXPECT_NE(std::find(formulas.begin(), formulas.end(), u"10.00*8.00-1.00"), formulas.end());
    EXPECT_EQ(std::find(formulas.begin(), formulas.end(), u"(1+2"), formulas.end());
}

TEST_F(ListCommandTest, HeightAndFactorCellsChangeTheValue) {
    const OfficeRoom room = AddOfficeRoom(d);
    const std::int32_t fixtures = d.Figure(u"Part", 1, {{0, 3, u"060", u"001", u"5", 5, 0}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 4);
        // A measured row: the factor multiplies the formula's value.
        g.SetCell(GatherCol::Factor, 1, u"1.5");
        EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"120.00");
        // An item without takeoff keeps height and factor in the room's item set.
        g.SetCell(GatherCol::Height, 2, u"2.5");
        g.SetCell(GatherCol::Factor, 2, u"2");
        // A count row: the total is the count times the factor, as the output file has it.
        g.SetCell(GatherCol::Factor, 4, u"0.5");
        EXPECT_EQ(g.Cell(GatherCol::Total, 4), u"2.5");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    ASSERT_EQ(d.Harness().Depth(), 0);
    const UserAreaBytes floor = d.Doc().ReadElementArea(room.floor);
    EXPECT_DOUBLE_EQ(ReadDouble(floor, T::dFactor), 1.5);
    EXPECT_DOUBLE_EQ(ReadDouble(floor, T::dArea), 80.0);
    const MasterRecord items = d.Items(1);
    EXPECT_DOUBLE_EQ(items.Item[1].dHeight, 2.5);
    EXPECT_DOUBLE_EQ(items.Item[1].dFactor, 2.0);
    EXPECT_DOUBLE_EQ(ReadDouble(d.Doc().ReadElementArea(fixtures), T::dFactor), 0.5);
}

// A measuring mode for the tests: logs its events and finishes on the event ids given.
class LoggingMode : public IListMeasureMode {
public:
    LoggingMode(std::vector<std::int16_t>* log, std::vector<std::int16_t> finishOn)
        : m_log(log), m_finishOn(std::move(finishOn)) {}
    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*&, std::int16_t& EvtId, std::u16string&,
                     double&, std::int16_t&, double&, double&) override {
        m_log->push_back(EvtId);
        if (EvtId == ListModeFirstEvent) {
            // The mode sees the rows ticked when the button was pressed.
            std::int16_t recNo = 0, opMode = 0;
            std::vector<std::u16string> parts, finishes, formulas;
            std::vector<std::int16_t> kinds, items, details;
            std::vector<double> heights, factors;
            std::vector<std::int32_t> elements;
            EXPECT_EQ(list.ListWindow()->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds,
                                                          items, heights, factors, elements,
                                                          details, formulas),
                      1);
            EXPECT_EQ(details[0], 1);
        }
        return std::find(m_finishOn.begin(), m_finishOn.end(), EvtId) != m_finishOn.end() &&
               m_log->size() > 2;
    }

private:
    std::vector<std::int16_t>* m_log;
    std::vector<std::int16_t> m_finishOn;
};

TEST_F(ListCommandTest, GatherSetRefusesMixedKindsAndRunsItsModeUntilItIsDone) {
    AddOfficeRoom(d);
    d.Figure(u"Part", 1, {{0, 3, u"060", u"001", u"5", 5, 0}});
    std::vector<std::int16_t> log;
    ListMeasureModes::Register(GatherExit::GatherSet, [&log] {
        return std::make_unique<LoggingMode>(&log, std::vector<std::int16_t>{1});
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        g.Tick(4);
        f.Click(QStringLiteral("cmdGather")); // refused: the list stays
        EXPECT_TRUE(f.IsShown());
        g.Tick(4, false);
        f.Click(QStringLiteral("cmdGather"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"選択されている仕上げは同時に設定出来ません。");
    OpenList(d);
    EXPECT_EQ(log, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(d.Harness().Depth(), 1);

    d.Harness().Click(100, 100);
    EXPECT_EQ(log.size(), 2u);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Value(GatherCol::Select, 1), u"0"); // unticked after the mode
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Click(200, 200);
    EXPECT_EQ(log, (std::vector<std::int16_t>{0, 1, 1}));
    EXPECT_EQ(d.Harness().Depth(), 0);
    ListMeasureModes::Register(GatherExit::GatherSet, nullptr);
}

TEST_F(ListCommandTest, AModeEndedByF8KeepsTheTicks) {
    AddOfficeRoom(d);
    std::vector<std::int16_t> log;
    ListMeasureModes::Register(GatherExit::ClickMeasure, [&log] {
        return std::make_unique<LoggingMode>(&log, std::vector<std::int16_t>{3});
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdClick"));
    });
    OpenList(d);
    d.Harness().Click(100, 100);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Value(GatherCol::Select, 1), u"1");
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().FunctionKey(8);
    EXPECT_EQ(d.Harness().Depth(), 0);
    ListMeasureModes::Register(GatherExit::ClickMeasure, nullptr);
}

TEST_F(ListCommandTest, ACodeWithoutAModeShowsTheListAgain) {
    AddOfficeRoom(d);
    ListMeasureModes::Register(GatherExit::DrawCheck, nullptr); // a code left without a mode
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdDrawChk"));
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Value(GatherCol::Select, 1), u"1");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_EQ(d.Harness().Depth(), 0);
}

TEST_F(ListCommandTest, ClearAndDeleteChangeTheRoomAndShowTheListAgainUnticked) {
    const OfficeRoom room = AddOfficeRoom(d);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        g.SetCell(GatherCol::Memo, 1, u"南面");
        f.Click(QStringLiteral("cmdClear"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbNo); // keep memo, height and factor
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 3);
        EXPECT_EQ(g.Cell(GatherCol::Formula, 1), u""); // the floor is unmeasured now
        EXPECT_EQ(g.Cell(GatherCol::Memo, 1), u"南面");
        EXPECT_EQ(g.Value(GatherCol::Select, 1), u"0");
        g.Tick(2);
        f.Click(QStringLiteral("cmdDel"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 2);
        EXPECT_EQ(g.Cell(GatherCol::PartName, 2), u"壁");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(d.Harness().IsDeleted(room.floor));
    EXPECT_FALSE(d.Harness().IsDeleted(room.wall));
    const MasterRecord items = d.Items(1);
    EXPECT_EQ(items.Item[0].sMemo, u"南面");
    EXPECT_TRUE(items.Item[1].sPartsCode.empty()); // the skirting's slot is free
}

TEST_F(ListCommandTest, CopyDuplicatesTheRowsItemAndFiguresAsANewRow) {
    const OfficeRoom room = AddOfficeRoom(d);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("CmdCopy"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.Cell(GatherCol::PartName, 2), u"床");
        EXPECT_EQ(g.Cell(GatherCol::Formula, 2), u"10.00*8.00");
        EXPECT_EQ(g.Cell(GatherCol::Total, 2), u"80.00");
        f.Click(QStringLiteral("cmdClose"));
    });
    const std::int32_t before = d.Harness().LiveElementCount();
    OpenList(d);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(d.Items(1).nCount, 4);
    // The copy is a figure of its own: a new row number, the new item, a formula key of its own.
    std::int32_t copy = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (n != room.floor && d.Doc().GetUserAreaInt(n, T::nDetailNum.Position) == 3) {
            copy = n;
        }
    }
    ASSERT_GT(copy, 0);
    const UserAreaBytes area = d.Doc().ReadElementArea(copy);
    EXPECT_EQ(ReadInt(area, T::nMasterIndex), 4);
    EXPECT_NE(ReadStr(area, T::sFormulaArea),
              ReadStr(d.Doc().ReadElementArea(room.floor), T::sFormulaArea));
    EXPECT_EQ(d.StoredFormula(copy, 0), u"10.00*8.00");
    EXPECT_GT(d.Harness().LiveElementCount(), before);
}

// Rows copied together each append a copy of their own item: the second copy goes to a place
// the set did not have when the first was made.
TEST_F(ListCommandTest, RowsCopiedTogetherEachAppendACopyOfTheirItem) {
    AddOfficeRoom(d);
    const MasterRecord before = d.Items(1);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 1), u"床");
        ASSERT_EQ(g.Cell(GatherCol::PartName, 3), u"壁");
        g.Tick(1);
        g.Tick(3);
        f.Click(QStringLiteral("CmdCopy"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 5);
        EXPECT_EQ(g.Cell(GatherCol::Total, 2), u"80.00");
        EXPECT_EQ(g.Cell(GatherCol::Total, 5), u"86.40");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    const MasterRecord after = d.Items(1);
    ASSERT_EQ(after.nCount, 5);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(after.Item[k], before.Item[k]) << k;
    }
    EXPECT_EQ(after.Item[3], before.Item[0]);
    EXPECT_EQ(after.Item[4], before.Item[2]);
}

// The finish change operation on its own: the chosen finish replaces the row's codes in its
// item and in every figure that carries it.
class ChangeFinishMode : public IListMeasureMode {
public:
    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*&, std::int16_t&, std::u16string&,
                     double&, std::int16_t&, double&, double&) override {
        EXPECT_TRUE(list.ReplaceRowFinish(u"040", u"001"));
        return true;
    }
};

TEST_F(ListCommandTest, AReplacedFinishChangesTheRowsItemAndFigures) {
    const OfficeRoom room = AddOfficeRoom(d);
    const std::int32_t second = d.Figure(
        u"Area", 1, {{0, 9, u"030", u"001", u"1", 1, 0}, {2, 1, u"010", u"001", u"1", 1, 1}});
    ListMeasureModes::Register(GatherExit::DrawCheck,
                               [] { return std::make_unique<ChangeFinishMode>(); });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1); // the floor
        f.Click(QStringLiteral("cmdDrawChk"));
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Cell(GatherCol::PartName, g.RowCount()), u"天井");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    ListMeasureModes::Register(GatherExit::DrawCheck, nullptr);
    EXPECT_EQ(d.Items(1).Item[0].sPartsCode, u"040");
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(room.floor), T::sPartsCode), u"040");
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(second), T::sPartsCode, T::SlotOffset(2)), u"040");
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(second), T::sPartsCode), u"030");
}

TEST_F(ListCommandTest, ACountBeyondWhatAFigureHoldsIsRefusedAndNotStored) {
    AddOfficeRoom(d);
    const std::int32_t fixtures = d.Figure(u"Part", 1, {{0, 3, u"060", u"001", u"5", 5, 0}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.SetCell(GatherCol::Formula, 4, u"40000");
        EXPECT_EQ(g.Cell(GatherCol::Total, 4), u"err");
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"個所数が上限(32767)を超えるため保存できません。");
    OpenList(d);
    EXPECT_EQ(ReadInt(d.Doc().ReadElementArea(fixtures), RoomRecordLayout::nPart), 5);
    EXPECT_EQ(d.StoredFormula(fixtures, 0, false), u"5");
}

// A count typed as a formula is stored as every posting stores a count (halves away from 0),
// and the row shows what the next fill shows: the edit once stored 2.5 as 2 where a posting
// stores 3. The total is the stored count times the factor, unrounded (7 x 0.5 is 3.5).
TEST_F(ListCommandTest, ATypedCountIsStoredAndShownAsTheFillShowsIt) {
    AddOfficeRoom(d);
    const std::int32_t fixtures = d.Figure(u"Part", 1, {{0, 3, u"060", u"001", u"5", 5, 0}});
    const struct {
        const char16_t* formula;
        std::int16_t count;
        const char16_t* total; // with the factor 0.5
    } cases[] = {{u"7", 7, u"3.5"}, {u"2.5", 3, u"1.5"}, {u"4.4", 4, u"2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.formula).toStdString());
        std::u16string typed, filled;
        OnList(d, [&c, &typed](forms::FormDriver& f, GridDriver& g) {
            g.SetCell(GatherCol::Factor, 4, u"0.5");
            g.SetCell(GatherCol::Formula, 4, c.formula);
            typed = g.Cell(GatherCol::Total, 4);
            f.Click(QStringLiteral("cmdClose"));
        });
        OpenList(d);
        OnList(d, [&filled](forms::FormDriver& f, GridDriver& g) {
            filled = g.Cell(GatherCol::Total, 4);
            f.Click(QStringLiteral("cmdClose"));
        });
        OpenList(d);
        EXPECT_EQ(typed, c.total);
        EXPECT_EQ(filled, c.total);
        EXPECT_EQ(ReadInt(d.Doc().ReadElementArea(fixtures), RoomRecordLayout::nPart), c.count);
    }
}

// A count row shows its count where its formula stands, so the formula typed over "2" may be
// the one the row holds: that changes nothing and records no undo step (the list once wrote
// the row again, an undo step that did nothing). Another formula of the same count is a change.
// Each case on a drawing of its own, with no fixture drawing beside them.
TEST(ListCountRow, RetypedWithItsOwnFormulaRecordsNoUndoStep) {
    const struct {
        const char16_t* typed;
        bool recorded;
    } cases[] = {{u"2-0.005", false}, {u"2+0.004", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.typed).toStdString());
        ListDrawing drawing;
        AddOfficeRoom(drawing);
        const std::int32_t fixtures =
            drawing.Figure(u"Part", 1, {{0, 3, u"060", u"001", u"2", 2, 0}});
        // The row as the list writes it, with the formula typed first.
        OnList(drawing, [](forms::FormDriver& f, GridDriver& g) {
            g.SetCell(GatherCol::Formula, 4, u"2-0.005");
            f.Click(QStringLiteral("cmdClose"));
        });
        OpenList(drawing);
        ASSERT_EQ(drawing.StoredFormula(fixtures, 0, false), u"2-0.005");
        OnList(drawing, [&c](forms::FormDriver& f, GridDriver& g) {
            ASSERT_EQ(g.Cell(GatherCol::Formula, 4), u"2");
            g.SetCell(GatherCol::Formula, 4, c.typed);
            EXPECT_EQ(g.Cell(GatherCol::Total, 4), u"2");
            f.Click(QStringLiteral("cmdClose"));
        });
        const std::int32_t before = drawing.Harness().UndoTarget();
        OpenList(drawing);
        EXPECT_EQ(drawing.Harness().UndoTarget() != before, c.recorded);
        EXPECT_EQ(drawing.StoredFormula(fixtures, 0, false), c.typed);
        EXPECT_EQ(ReadInt(drawing.Doc().ReadElementArea(fixtures), RoomRecordLayout::nPart), 2);
    }
}

TEST_F(ListCommandTest, ClearingAnOpeningRemovesItWithoutAddingAnItem) {
    AddOfficeRoom(d);
    const std::int32_t opening = d.Figure(u"Area", 1, {{0, 5, u"", u"", u"0.90*2.00", 1.8, 0}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 1), u"(開口部)");
        g.Tick(1);
        f.Click(QStringLiteral("cmdClear"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbNo);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.RowCount(), 3);
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_TRUE(d.Harness().IsDeleted(opening));
    EXPECT_EQ(d.Items(1).nCount, 3);
}

TEST_F(ListCommandTest, TheRoomIsPickedByItsNameTextToo) {
    AddOfficeRoom(d);
    bool shown = false;
    OnList(d, [&shown](forms::FormDriver& f, GridDriver& g) {
        shown = true;
        EXPECT_EQ(g.RowCount(), 3);
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 4000); // the name text in the room's middle
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.Harness().Depth(), 0);
}

TEST_F(ListCommandTest, TheLayerPopupStandsAsideWhileTheListShows) {
    AddOfficeRoom(d);
    forms::Form popup;
    popup.setObjectName(QStringLiteral("frmCmdLayerPopup"));
    popup.ShowModeless();
    mdlGlobal::g_bLayerPopupShown = true;
    OnList(d, [&popup](forms::FormDriver& f, GridDriver&) {
        EXPECT_FALSE(popup.isVisible());
        EXPECT_TRUE(mdlGlobal::g_bListWindowWaiting); // saving may go on meanwhile
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(mdlGlobal::g_bListWindowWaiting);
    mdlGlobal::g_bLayerPopupShown = false;
    popup.Hide();
}

// The list fills the screen with its frame, title bar included, so that its minimise and
// close buttons are in reach, and leaves the strip at the bottom for the drawing's prompt
// line. The frame is larger than the inside only under a window manager: run this on a virtual
// display with one to see the title bar placed.
TEST_F(ListCommandTest, TheListsFrameLiesOnTheScreen) {
    AddOfficeRoom(d);
    QRect frame;
    OnList(d, [&frame](forms::FormDriver& f, GridDriver&) {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        frame = f.GetForm().frameGeometry();
        if (const char* out = std::getenv("VT_SCREENSHOT_DIR")) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromLocal8Bit(out) + QStringLiteral("/list-frame.png"));
        }
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // (A screen narrower than the list's least width lets it run over the right edge.)
    EXPECT_EQ(frame.topLeft(), available.topLeft())
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << available.width() << "x" << available.height();
    EXPECT_LE(frame.bottom(), available.bottom() - 20) << "the prompt line's strip stays free";
}

} // namespace
} // namespace listtest
