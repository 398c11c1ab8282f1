// The takeoff list as one estimator's afternoon: every edit of one showing is an undo step of
// its own, also right after a list button; UNDO pressed in the middle of a measuring run ends
// the run before it steps, so that no run goes on over a drawing changed under it; cells open to
// the keyboard as to a click; a row without takeoff takes no formula; totals show the drawing's
// decimals; and a row measured by the room's takeoff setting is the room's item row.
#include "ListScenario.h"

#include "rooms/RoomTakeoffState.h"

#include "framework/mdlCmdManager.h"
#include "list/ListMeasureMode.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <tuple>

namespace liststeps {
namespace {

using namespace listscenario;

using ElementContent = std::tuple<std::int16_t, std::int16_t, std::vector<std::uint8_t>>;

class ListSteps : public ListScenario {
protected:
    // Every live element as (type, layer, user data), sorted: the drawing whatever numbers
    // Undo gives its elements back under. The room's item set lives in its name tex
    std::vector<ElementContent> Content() {
        std::vector<ElementContent> all;
        for (std::int32_t e : Doc().DrawElements()) {
            all.emplace_back(Doc().ElementType(e), Doc().ElementLayer(e),
                             Doc().ReadElementArea(e).Bytes());
        }
        std::sort(all.begin(), all.end());
        return all;
    }
    // Undo (or Redo) once per state, newest first, each landing on the next state.
    void StepThrough(CommandId id, const std::vector<std::vector<ElementContent>>& states,
                     const std::string& what) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            Run(id);
            EXPECT_TRUE(Content() == states[i])
                << what << ": " << (id == CommandId::Undo ? "undo " : "redo ") << i + 1;
            takeofftest::ExpectAuditClean(f, what);
        }
    }
    static void Key(GridDriver& g, int key, const QString& text = {}) {
        QWidget* target = g.Grid()->View();
        if (g.Grid()->EditMode() && g.Grid()->Editor() != nullptr) {
            target = g.Grid()->Editor();
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    // F2 on the active cell, the text typed over and Enter; false when the cell did not open.
    static bool TypeByKeyboard(GridDriver& g, const std::u16string& text) {
        Key(g, Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(g.Grid()->Editor());
        if (!g.Grid()->EditMode() || line == nullptr) {
            return false;
        }
        line->selectAll();
        line->insert(QString::fromStdU16String(text));
        Key(g, Qt::Key_Return);
        return true;
    }
};

// Three edits in one showing, each with Enter, then the list closed: each UNDO takes back one
// edit, newest first, and REDO gives them back one by one.
TEST_F(ListSteps, EachEditOfOneShowingIsAnUndoStepOfItsOwn) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    MeasureLines(u"020", {{5000, 0}, {10000, 4000}, {5000, 8000}});
    std::vector<std::vector<ElementContent>> states{Content()};
    Session([&](forms::FormDriver&, GridDriver& g) {
        g.SetCell(GatherCol::Factor, RowOf(g, u"010"), u"2");
        states.push_back(Content());
        g.SetCell(GatherCol::Memo, RowOf(g, u"030"), u"南面");
        states.push_back(Content());
        g.SetCell(GatherCol::Formula, RowOf(g, u"020"), u"10.00+8.00+1.00");
        states.push_back(Content());
    });
    ASSERT_EQ(states.size(), 4u);
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_FALSE(states[i] == states[i - 1]) << "edit " << i << " changed nothing";
    }
    StepThrough(CommandId::Undo, {states[2], states[1], states[0]}, "three edits");
    StepThrough(CommandId::Redo, {states[1], states[2], states[3]}, "three edits");
}

// An edit after a list button (削除, which shows the list again) does not join the button's
// step: the first UNDO takes back the memo only, the second brings the skirting back.
TEST_F(ListSteps, AnEditAfterAListButtonIsAStepOfItsOwn) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    MeasureLines(u"020", {{5000, 0}, {10000, 4000}, {5000, 8000}});
    std::vector<std::vector<ElementContent>> states{Content()};
    OnList([&](forms::FormDriver& d, GridDriver& g) {
        g.SetCell(GatherCol::Factor, RowOf(g, u"010"), u"2");
        states.push_back(Content());
        g.Tick(RowOf(g, u"020"));
        d.Click("cmdDel");
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList([&](forms::FormDriver& d, GridDriver& g) {
        states.push_back(Content());
        g.SetCell(GatherCol::Memo, RowOf(g, u"030"), u"後");
        states.push_back(Content());
        d.Click("cmdClose");
    });
    OpenList();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(states.size(), 4u);
    StepThrough(CommandId::Undo, {states[2], states[1], states[0]}, "edit, delete, edit");
    StepThrough(CommandId::Redo, {states[1], states[2], states[3]}, "edit, delete, edit");
}

// UNDO pressed in the middle of each kind of measuring run: the list's 拾い設定 (the issue's
// sequence: the wall's height typed, the list opened again, two sides picked), the list's
// クリック計測 and the room's 拾い設定 (84). The run ends first, with nothing of it left, then
// the step before it is taken back; what the estimator clicks next measures nothing, and REDO
// gives the step back.
TEST_F(ListSteps, UndoInTheMiddleOfARunEndsTheRunBeforeItSteps) {
    struct RunKind {
        const char* name;
        std::function<void()> start; // leaves the run waiting for its next pick
    };
    const std::vector<RunKind> runs{
        {"the list's 拾い設定 by reference lines",
         [this] {
             StartGather(u"030", false);
             H().Click(5000, 0);
             H().Click(10000, 4000);
         }},
        {"the list's クリック計測",
         [this] {
             OnList([](forms::FormDriver& d, GridDriver& g) {
                 g.Tick(RowOf(g, u"060"));
                 d.Click("cmdClick");
             });
             OpenList();
             H().Click(1000, 1000);
             H().Click(2000, 1000);
         }},
        {"the room's 拾い設定",
         [this] {
             RoomTakeoffState::InstallToolWindow();
             H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
                 d.SelectIndex("cmbPortion", 0);
                 GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                 d.SetChecked("optRange", true);
                 d.Click("cmdOK");
             });
             Run(CommandId::GatherMsr);
             H().Click(5000, 0);
             ASSERT_NE(InputWindow(), nullptr);
             InputWindow()->optKukei->click();
             H().Click(1000, 1000);
         }},
    };
    for (const RunKind& run : runs) {
        SCOPED_TRACE(run.name);
        // The step before the run: the wall's height typed in the lis
        Type(u"030", GatherCol::Height, u"2.40");
        const std::vector<ElementContent> typed = Content();
        Run(CommandId::Undo);
        const std::vector<ElementContent> before = Content();
        ASSERT_FALSE(before == typed);
        Run(CommandId::Redo);
        ASSERT_TRUE(Content() == typed);

        run.start();
        ASSERT_EQ(H().Depth(), 1) << "the run is not waiting for its next pick";
        std::cout << "UNDO during " << run.name << "\n";
        Run(CommandId::Undo);
        EXPECT_EQ(H().Depth(), 0) << "the run goes on";
        EXPECT_TRUE(Content() == before) << "not the step before the run";
        EXPECT_EQ(H().StateLeaks(), "");
        takeofftest::ExpectAuditClean(f, std::string("undo during ") + run.name);
        // The rest of the run as the estimator would have gone on.
        H().Click(5000, 8000);
        H().Enter();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_TRUE(Content() == before) << "a click after the run measured something";
        Run(CommandId::Redo);
        EXPECT_TRUE(Content() == typed) << "redo";
        takeofftest::ExpectAuditClean(f, std::string("redo after ") + run.name);
        Run(CommandId::Undo);
    }
}

// The same for every mode of the list's own table of measuring modes (by exit code): each
// started on its row and left waiting on the drawing, then UNDO. A mode added to the table
// without a way to start it here fails the walk.
TEST_F(ListSteps, UndoDuringEveryListModeEndsItFirst) {
    struct Start {
        const char* name;
        std::function<void()> start; // null: the mode is not left waiting (said why in name)
    };
    const auto fromList = [this](std::u16string part, const char* button,
                                 std::function<void()> answers = {}) {
        return [this, part, button, answers] {
            OnList([part, button](forms::FormDriver& d, GridDriver& g) {
                g.Tick(RowOf(g, part));
                d.Click(button);
            });
            if (answers) {
                answers();
            }
            OpenList();
        };
    };
    const std::map<std::int16_t, Start> starts{
        {GatherExit::GatherSet,
         {"拾い設定 by range, one point picked",
          [this] {
              StartGather(u"010", true);
              H().Click(1000, 1000);
          }}},
        {GatherExit::Aperture,
         {"開口+別計上, one point picked",
          [this, fromList] {
              fromList(u"030", "CmdAperture", [this] {
                  H().Dialogs().AnswerForm("frmCmdAperture",
                                           [](forms::FormDriver& d) { d.Click("cmdOK"); });
                  H().Dialogs().AnswerForm("frmCmdApertureHeight", [](forms::FormDriver& d) {
                      d.SetText("txtHeight", u"2000");
                      d.Click("cmdOK");
                  });
              })();
              H().Click(10000, 2000);
          }}},
        {GatherExit::DrawCheck, {"図面確認", fromList(u"010", "cmdDrawChk")}},
        {GatherExit::FormulaPut, {"計算式配置", fromList(u"010", "cmdFormula")}},
        {GatherExit::ClickMeasure,
         {"クリック計測, one place clicked",
          [this, fromList] {
              fromList(u"060", "cmdClick")();
              H().Click(1000, 1000);
          }}},
        {GatherExit::ItemCopy,
         {"拾い項目ｺﾋﾟｰ from another room, waiting for the room",
          [this] {
              OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdGatherCopy"); });
              H().Dialogs().AnswerForm("frmCmdGatherClipBoardCopy", [](forms::FormDriver& d) {
                  d.SetChecked("optRoom", true);
                  d.Click("cmdOK");
              });
              OpenList();
          }}},
        {GatherExit::EditAttributes, {"ﾊｯﾁﾝｸﾞ: a dialog, ends in its first call", nullptr}},
        {GatherExit::FitsAperture,
         {"建具開口: refused without fittings on the wall; its run is the fitting pick", nullptr}},
        {GatherExit::Offset,
         {"オフセット: started through its own window, not driven here", nullptr}},
    };
    MeasureRange(u"010", 0, 0, 10000, 8000);
    Type(u"030", GatherCol::Height, u"2.40");
    MeasureLines(u"030", {{5000, 0}, {10000, 4000}});
    int walked = 0;
    for (std::int16_t code = 1; code < 64; ++code) {
        if (!ListMeasureModes::IsRegistered(code)) {
            continue;
        }
        const auto it = starts.find(code);
        ASSERT_NE(it, starts.end()) << "mode " << code << " of the table is not walked here";
        std::cout << "list mode " << code << ": " << it->second.name << "\n";
        if (!it->second.start) {
            continue;
        }
        SCOPED_TRACE(it->second.name);
        Type(u"010", GatherCol::Memo, u"前");
        const std::vector<ElementContent> typed = Content();
        Run(CommandId::Undo);
        const std::vector<ElementContent> before = Content();
        Run(CommandId::Redo);
        it->second.start();
        ASSERT_EQ(H().Depth(), 1) << "the mode is not waiting on the drawing";
        Run(CommandId::Undo);
        EXPECT_EQ(H().Depth(), 0) << "the mode goes on";
        EXPECT_TRUE(Content() == before) << "not the step before the mode";
        EXPECT_EQ(H().StateLeaks(), "");
        takeofftest::ExpectAuditClean(f, it->second.name);
        Run(CommandId::Redo);
        EXPECT_TRUE(Content() == typed) << "redo";
        ++walked;
    }
    EXPECT_GE(walked, 6);
}

// A cell reached by the arrow keys or Tab opens to F2 and to typing as a click opens it; the
// edit is saved as a clicked one is.
TEST_F(ListSteps, CellsReachedByTheKeyboardOpenForTyping) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    Session([&](forms::FormDriver&, GridDriver& g) {
        const int r = RowOf(g, u"010");
        g.Click(GatherCol::Finish, r);
        for (int c = GatherCol::Finish; c < GatherCol::Memo; ++c) {
            Key(g, Qt::Key_Right);
        }
        ASSERT_EQ(g.Grid()->ActiveCol(), GatherCol::Memo);
        EXPECT_TRUE(TypeByKeyboard(g, u"東面")) << "the memo did not open to F2";
        g.Grid()->SetActiveCell(GatherCol::Formula, r);
        Key(g, Qt::Key_Tab);
        Key(g, Qt::Key_Tab);
        ASSERT_EQ(g.Grid()->ActiveCol(), GatherCol::Factor);
        EXPECT_TRUE(TypeByKeyboard(g, u"2")) << "the factor did not open to F2";
    });
    const std::vector<Shown> rows = ListedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].factor, u"2.00");
    EXPECT_EQ(rows[0].total, u"160.00");
    Session([&](forms::FormDriver&, GridDriver& g) {
        EXPECT_EQ(g.Cell(GatherCol::Memo, RowOf(g, u"010")), u"東面");
    });
    takeofftest::ExpectAuditClean(f, "edited by the keyboard");
}

// A row without takeoff has no figure to keep a formula: its formula cell opens neither to a
// click nor to the keyboard, and nothing is recorded.
TEST_F(ListSteps, ARowWithoutTakeoffTakesNoFormula) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    const std::int32_t measured = H().UndoTarget();
    Session([&](forms::FormDriver&, GridDriver& g) {
        const int r = RowOf(g, u"040");
        ASSERT_NE(r, 0);
        g.Grid()->SetActiveCell(GatherCol::Memo, r);
        Key(g, Qt::Key_Right);
        ASSERT_EQ(g.Grid()->ActiveCol(), GatherCol::Formula);
        EXPECT_FALSE(TypeByKeyboard(g, u"10.00*8.00")) << "opened to the keyboard";
        EXPECT_TRUE(g.Grid()->IsLocked(GatherCol::Formula, r));
        // The formula cell of the measured floor still opens.
        g.Grid()->SetActiveCell(GatherCol::Memo, RowOf(g, u"010"));
        Key(g, Qt::Key_Right);
        EXPECT_FALSE(g.Grid()->IsLocked(GatherCol::Formula, RowOf(g, u"010")));
    });
    EXPECT_EQ(H().UndoTarget(), measured);
    Expect({{u"010", u"10.00*8.00", 80.0}}, "no formula on the ceiling");
}

// On a drawing of 3 area decimals the list shows a row's total with 3, filled or just edited,
// as its label does.
TEST_F(ListSteps, TotalsShowTheDrawingsDecimals) {
    OnList([](forms::FormDriver& d, GridDriver&) {
        d.Click("cmdEnvSetting");
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerForm("frmCmdEnvSet", [](forms::FormDriver& d) {
        d.SetText("cmbAreaBeam", u"3");
        d.Click("cmdOK");
    });
    OpenList();
    ASSERT_EQ(H().Depth(), 0);
    MeasureRange(u"040", 0, 0, 3850, 5700);
    PlaceLabel(u"040", 3000, 3000);
    std::u16string filled, edited;
    Session([&](forms::FormDriver&, GridDriver& g) {
        const int r = RowOf(g, u"040");
        filled = g.Cell(GatherCol::Total, r);
        g.SetCell(GatherCol::Factor, r, u"2");
        edited = g.Cell(GatherCol::Total, r);
    });
    EXPECT_EQ(filled, u"21.945");
    EXPECT_EQ(edited, u"43.890");
    const std::vector<Shown> rows = ListedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].total, edited);
    EXPECT_EQ(Labels(rows[0].detail), std::vector<std::u16string>{u"天井\r\n(3.85*5.70)*2=43.890"});
    takeofftest::ExpectAuditClean(f, "3 decimals");
}

// A row whose figures carry no item number (measured by the room's 拾い設定, which writes
// none) is the room's item row of its finish: listed once, and its formula pastes onto the
// ceiling.
TEST_F(ListSteps, ARowMeasuredOutsideTheListIsTheRoomsItemRow) {
    MeasureRange(u"010", 1000, 1000, 4000, 3000);
    for (const std::int32_t e : Doc().DrawElements()) {
        if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo) {
            continue;
        }
        UserAreaBytes area = Doc().ReadElementArea(e);
        for (int k = 0; k < T::SlotCount; ++k) {
            if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) != 0) {
                WriteInt(area, T::nMasterIndex, 0, T::SlotOffset(k));
            }
        }
        Doc().WriteElementArea(e, area);
    }
    Session([](forms::FormDriver&, GridDriver& g) {
        EXPECT_NE(RowOf(g, u"010"), 0);
        EXPECT_EQ(RowOf(g, u"010", 1), 0) << "the floor is listed twice";
    });
    PasteFormula(u"010", 0, u"040", 0);
    for (const std::u16string& text : H().Dialogs().MessageTexts()) {
        EXPECT_EQ(text.find(u"仕上が見つからない"), std::u16string::npos) << "the paste refused";
    }
    Expect({{u"010", u"3.00*2.00", 6.0}, {u"040", u"3.00*2.00", 6.0}},
           "the floor's formula pasted onto the ceiling");
}

} // namespace
} // namespace liststeps
