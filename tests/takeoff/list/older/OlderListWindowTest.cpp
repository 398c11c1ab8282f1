// The older takeoff list window on its own: the entries and rows it lists for a room, the row
// selection that the buttons hand over, and the in-place edits saved into the figures.
#include "../window/ListFixture.h"

#include "list/frmCmdGatherView.h"

#include "automation/CVelmoraCtrl.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonOrder.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace C = GatherViewCol;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

using Script = std::function<void(forms::FormDriver&, GridDriver&)>;

// Shows the window modally and drives it from `script`. The form answer and the message box
// answers are queued before ShowModal because that call holds the test until the window has
// closed, so everything the script will meet has to be waiting already. A script ends with a press
// that closes the window, such as cmdClose.
void ShowWith(ListDrawing& d, frmCmdGatherView& w, Script script,
              const std::vector<int>& answers = {}) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherView", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
    for (int answer : answers) {
        d.Harness().Dialogs().AnswerMsgBox(answer);
    }
    w.ShowModal();
}

// Reads one grid column from top to bottom. Grid rows count from 1, so entry 0 of the result is
// row 1, and comparing the result with a full list also checks how many rows the grid has.
std::vector<std::u16string> Column(frmCmdGatherView& w, int col) {
    std::vector<std::u16string> out;
    for (int r = 1; r <= w.vaSpread->MaxRows(); ++r) {
        out.push_back(w.vaSpread->GetText(col, r));
    }
    return out;
}

// Goes from the element to its layer number and from there to the name. The three flags are there
// because the call fills them, and they are dropped.
std::u16string LayerName(ListDrawing& d, std::int32_t element) {
    std::u16string name;
    bool active = false, visible = false, selectable = false;
    d.Doc().GetLayerNoInfo(d.Doc().ElementLayer(element), name, active, visible, selectable);
    return name;
}

// A formula label of a row, as a placed label is linked to it, showing `text` ("formula=value",
// as the row holds them).
std::int32_t Label(ListDrawing& d, std::int16_t recNo, std::int16_t detail,
                   const QString& text = QStringLiteral("1=1")) {
    const double xs[] = {500.0};
    const double ys[] = {500.0};
    const std::int32_t n = d.Harness().Control().AddString(1, xs, ys, text);
    // The link is made by record and detail number, not by figure, so a label can be tied to a
    // detail whether or not a figure carries it.
    mdlCommon::LinkFormulaText(d.Doc(), n, recNo, detail);
    return n;
}

// The figures are added out of code order on purpose, so the expected order can come from sorting
// alone. The opening has no part code, and its empty key sorts ahead of 010.
TEST(OlderListFill, ListsEachMeasuredDetailOnceInCodeOrder) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    // One area figure carries the floor, an opening and the wall; a length figure repeats the
    // wall's detail; three ceilings of equal codes lie on set 2; another room's figure is not
    // listed.
    const std::int32_t shared = d.Figure(u"Area", 1,
                                         {{0, 1, u"010", u"001", u"10.00*8.00", 80.0},
                                          {1, 2, u"", u"", u"1.00*2.00", 2.0},
                                          {2, 3, u"030", u"001", u"36.00*2.40", 86.4}});
    // The wall row's figure on a length layer holds the row's area formula and value beside
    // its length, as a wall measured along lines does.
    const std::int32_t wallLine = d.Figure(u"Length", 1, {{0, 3, u"030", u"001", u"36.00", 36.0}});
    // 36.00*2.40 is 86.4, the same formula and value that the area figure holds for detail 3, so
    // both figures of the wall's detail agree on its area.
    mdlCommon::StoreFormulaString(d.Doc(), wallLine, TakeoffSlotLayout::sFormulaArea.Position, 0,
                                  u"36.00*2.40");
    UserAreaBytes wallArea;
    wallArea.SetDouble(0, 86.4);
    d.Doc().WriteElementBytes(wallLine, RoomRecordLayout::dFloorArea.Position, wallArea.Bytes());
    const std::int32_t skirting = d.Figure(u"Length", 1, {{0, 4, u"020", u"001", u"36.00", 36}});
    d.Figure(u"Part", 1, {{0, 5, u"060", u"001", u"3", 3}});
    for (std::int16_t detail : {6, 7, 8}) {
        // The three ceilings share the key 040/001 and are added as details 6, 7 and 8, yet are
        // expected as 8, 7, 6, which shows that equal keys are turned round.
        d.Figure(u"Area2", 1, {{0, detail, u"040", u"001", u"1", 1}});
    }
    d.AddRoom(2, u"会議室", 20000, 0, 10000, 8000, 102);
    // Detail 9 is used nowhere in room 1, so if the room were not checked this figure would appear
    // as a ninth entry.
    d.Figure(u"Area", 2, {{0, 9, u"010", u"001", u"1", 1}});

    frmCmdGatherView w;
    w.Load();
    std::int32_t room = outline;
    ASSERT_TRUE(w.SetGatherData(room));
    EXPECT_EQ(w.pb_nRecordNum, 1);
    EXPECT_EQ(w.txtRoomName->text(), QStringLiteral("事務室"));
    // Opening first; equal keys newest (highest detail number) first.
    EXPECT_EQ(w.m_nDetailNoAry, (std::vector<std::int16_t>{2, 1, 4, 3, 8, 7, 6, 5}));
    // The element array runs parallel to the detail array. Entries 0, 1 and 3 are details 2, 1 and
    // 3, all carried by the one area figure. Detail 3 also lies on the length figure, but its
    // single entry names the area figure.
    EXPECT_EQ(w.m_nElmNoAry[0], shared);
    EXPECT_EQ(w.m_nElmNoAry[1], shared);
    EXPECT_EQ(w.m_nElmNoAry[3], shared);
    EXPECT_EQ(w.m_nElmNoAry[2], skirting);

    // The opening carries no part code to look a name up by, so its row shows a fixed caption in
    // brackets.
    EXPECT_EQ(Column(w, C::PartName), (std::vector<std::u16string>{u"(開口部)", u"床", u"巾木",
                                                                   u"壁", u"天井", u"天井",
                                                                   u"天井", u"器具"}));
    EXPECT_EQ(Column(w, C::Unit), (std::vector<std::u16string>{u"㎡", u"㎡", u"ｍ", u"㎡", u"㎡",
                                                               u"㎡", u"㎡", u"箇所"}));
    EXPECT_EQ(Column(w, C::PartCode), (std::vector<std::u16string>{u"", u"010", u"020", u"030",
                                                                   u"040", u"040", u"040",
                                                                   u"060"}));
    // Row 2 of the grid is entry 1 of the arrays, the floor: the grid counts from 1 and the arrays
    // from 0.
    EXPECT_EQ(w.vaSpread->GetText(C::Material, 2), u"フローリング");
    EXPECT_EQ(w.vaSpread->GetText(C::Formula, 2), u"10.00*8.00");
    EXPECT_EQ(w.vaSpread->GetText(C::Total, 2), u"80");
    EXPECT_EQ(w.vaSpread->GetText(C::Formula, 8), u"3"); // a count shows its count
    EXPECT_EQ(w.vaSpread->GetText(C::Total, 8), u"3");
    // Row 5 is the first of the three ceilings, whose figures were put on Area2.
    EXPECT_EQ(w.vaSpread->GetText(C::LayerSet, 5), u"2");
    EXPECT_TRUE(w.vaSpread->ColHidden(C::PartCode));
    // The total follows from the formula, so the formula can be typed over and the total cannot.
    EXPECT_TRUE(w.vaSpread->IsLocked(C::Total, 2));
    EXPECT_FALSE(w.vaSpread->IsLocked(C::Formula, 2));
}

// Rows of one key list newest first by their detail numbers, whatever numbers their figures
// have: an undo gives a figure back under a new number and a reopen numbers them afresh, and
// neither may reorder the list.
TEST(OlderListFill, RowsOfOneKeyListNewestFirstWhateverTheFiguresNumbers) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    // Details 3, 1, 2 are added in that order, so going by creation would list 2, 1, 3 or 3, 1, 2.
    // Neither matches the expected 3, 2, 1, which only the detail numbers give.
    for (std::int16_t detail : {3, 1, 2}) {
        d.Figure(u"Area", 1, {{0, detail, u"040", u"001", u"1", 1}});
    }
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = outline;
    ASSERT_TRUE(w.SetGatherData(room));
    EXPECT_EQ(w.m_nDetailNoAry, (std::vector<std::int16_t>{3, 2, 1}));
}

// The grid is prepared with 1000 rows; a room of more details grows it instead of leaving the
// last of them out of the list.
TEST(OlderListFill, RoomsBeyondAThousandRowsListWhole) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    // Five rows more than the prepared 1000. The count must also stay within 16 bits, because it
    // is cast to the detail number below.
    constexpr int Rows = 1005;
    for (int i = 1; i <= Rows; ++i) {
        d.Figure(u"Area", 1,
                 {{0, static_cast<std::int16_t>(i), u"010", u"001", runtime::CStr(i), 1.0 * i}});
    }
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = outline;
    ASSERT_TRUE(w.SetGatherData(room));
    EXPECT_EQ(w.vaSpread->MaxRows(), Rows);
    // Every detail has its own value from 1 to 1005, so a set of 1005 different totals shows that
    // no row was lost and none was listed twice.
    std::set<std::u16string> totals;
    for (const std::u16string& t : Column(w, C::Total)) {
        totals.insert(t);
    }
    EXPECT_EQ(totals.size(), static_cast<std::size_t>(Rows));
    // All rows share one key and list the highest detail first, so detail 1 comes last. It is the
    // row a limit of 1000 would drop.
    EXPECT_EQ(totals.count(u"1"), 1u);
    EXPECT_EQ(totals.count(u"1005"), 1u);
    takeofftest::ExpectAuditClean(d.Program(), "older list of 1005 rows");
}

TEST(OlderListFill, ARoomWithoutANameIsNotListed) {
    ListDrawing d;
    d.Program().LeaveOutOfAuditSweep("a room without a name, which the room command refuses");
    const std::int32_t outline = d.AddRoom(1, u"");
    d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"1", 1}});
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = outline;
    // The room does have a measured figure, so the refusal and the empty list come from the
    // missing name and not from a lack of rows.
    EXPECT_FALSE(w.SetGatherData(room));
    EXPECT_EQ(w.m_nEntryCount, 0);
}

TEST(OlderListSelection, AClickSelectsOneDetailAndTheButtonsHandItOver) {
    ListDrawing d;
    const OfficeRoom office = AddOfficeRoom(d);
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = office.outline;
    ASSERT_TRUE(w.SetGatherData(room));

    // Without a selected detail a button refuses: detail 0 would match every empty slot.
    ShowWith(
        d, w,
        [](forms::FormDriver& f, GridDriver&) {
            f.Click(QStringLiteral("cmdDel"));
            f.Click(QStringLiteral("cmdClose"));
        },
        {forms::vbOK});
    // The refused cmdDel left the window open, so the exit code is the one set by the cmdClose
    // that followed.
    EXPECT_EQ(w.pb_Ok, GatherViewExit::Close);
    EXPECT_EQ(d.Harness().Dialogs().MessageTexts(),
              (std::vector<std::u16string>{u"行を選択して下さい。"}));

    // The same window is shown a second time without another SetGatherData; its rows are still
    // those gathered above.
    ShowWith(d, w, [](forms::FormDriver& f, GridDriver& g) {
        g.Click(C::PartName, 2); // the wall
        EXPECT_TRUE(g.Grid()->IsRowSelected(2));
        EXPECT_FALSE(g.Grid()->IsRowSelected(1));
        // Editing a formula: the buttons wait.
        g.Click(C::Formula, 1);
        // Normal mode is the state in which a cell is being edited. The cmdDel pressed in it must
        // do nothing, which the still visible window shows.
        EXPECT_EQ(g.Grid()->OperationMode(), forms::SpreadOperationMode::Normal);
        f.Click(QStringLiteral("cmdDel"));
        EXPECT_TRUE(f.GetForm().isVisible());
        // A second click there selects the row's detail again.
        g.Click(C::Formula, 1);
        EXPECT_TRUE(g.Grid()->IsRowSelected(1));
        f.Click(QStringLiteral("cmdDel"));
    });
    // The window closes with an exit code and leaves the choice in its pb_ fields. They describe
    // row 1, the floor, which was selected last, and not the wall clicked before it.
    EXPECT_EQ(w.pb_Ok, GatherViewExit::Delete);
    EXPECT_EQ(w.pb_nDetailNum, 1);
    EXPECT_EQ(w.pb_sPotionSelect, u"010");
    EXPECT_EQ(w.pb_sFinishCode, u"001");
}

TEST(OlderListEdits, AFormulaIsSavedByItsKindIntoEveryFigureOfItsDetail) {
    struct Case {
        const char* name;
        const char16_t* layer;
        SlotSpec row;
        const char16_t* typed;
        const char16_t* total;
    };
    // The totals worked out: 1.5*2 gives 3.00, and 12.345+1 is 13.345, shown as 13.35. The
    // unclosed bracket in (1+2 cannot be evaluated and shows err.
    const Case cases[] = {
        {"area", u"Area", {0, 1, u"010", u"001", u"10.00*8.00", 80}, u"1.5*2", u"3.00"},
        // A count is rounded as every posting rounds it: 5.9 is 6.
        {"count", u"Part", {0, 1, u"060", u"001", u"4", 4}, u"3+2.9", u"6"},
        {"length", u"Length", {0, 1, u"020", u"001", u"36", 36}, u"12.345+1", u"13.35"},
        {"error", u"Area", {0, 1, u"010", u"001", u"10.00*8.00", 80}, u"(1+2", u"err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        d.SetDrawingInt(26, 2);
        d.SetDrawingInt(30, 2);
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        const std::int32_t figure = d.Figure(c.layer, 1, {c.row});
        // A second figure of the same detail keeps the same record.
        const std::int32_t twin = d.Figure(c.layer, 1, {c.row});
        // Taken before the window opens, so that the error case can show that a formula without a
        // value changes nothing in the record.
        const UserAreaBytes before = d.Doc().ReadElementArea(figure);
        frmCmdGatherView w;
        w.Load();
        std::int32_t room = outline;
        ASSERT_TRUE(w.SetGatherData(room));
        ShowWith(d, w, [&c](forms::FormDriver& f, GridDriver& g) {
            g.SetCell(C::Formula, 1, c.typed);
            // The total is checked while the window is still open: it follows the typed formula at
            // once and does not wait for the close.
            EXPECT_EQ(g.Cell(C::Total, 1), c.total);
            f.Click(QStringLiteral("cmdClose"));
        });
        const UserAreaBytes after = d.Doc().ReadElementArea(figure);
        const std::u16string part = c.row.part;
        // The error case has to be tested first. Its row has the same part code 010 as the area
        // case and would otherwise be checked as a successful save.
        if (std::u16string(c.total) == u"err") {
            // The sizes are compared first because std::equal walks the second range without
            // knowing its end.
            EXPECT_TRUE(after.Bytes().size() == before.Bytes().size() &&
                        std::equal(after.Bytes().begin(), after.Bytes().end(),
                                   before.Bytes().begin()));
        } else if (part == u"060") {
            // The count is kept in two places of the record, and both must hold the rounded 6.
            EXPECT_EQ(ReadInt(after, R::nPart), 6);
            EXPECT_EQ(ReadInt(after, T::nCount), 6);
            EXPECT_EQ(d.StoredFormula(figure, 0, false), u"3+2.9"); // the formula goes with it
        } else if (part == u"020") {
            // The length is stored as rounded, 13.35 and not 13.345, while the formula stays as it
            // was typed.
            EXPECT_DOUBLE_EQ(ReadDouble(after, R::dFloorLength), 13.35);
            EXPECT_EQ(d.StoredFormula(figure, 0, false), u"12.345+1");
        } else {
            EXPECT_DOUBLE_EQ(d.StoredArea(figure, 0), 3.0);
            EXPECT_EQ(d.StoredFormula(figure, 0), u"1.5*2");
        }
        // All three values are compared for every kind, so the twin must match both in the field
        // the edit wrote and in the ones it left alone. After the error case both figures still
        // hold their old values.
        const UserAreaBytes twinAfter = d.Doc().ReadElementArea(twin);
        EXPECT_EQ(ReadDouble(twinAfter, T::dArea), ReadDouble(after, T::dArea));
        EXPECT_EQ(ReadInt(twinAfter, R::nPart), ReadInt(after, R::nPart));
        EXPECT_EQ(ReadDouble(twinAfter, R::dFloorLength), ReadDouble(after, R::dFloorLength));
    }
}

TEST(OlderListEdits, ALongMemoIsCutToWhatTheFieldHoldsAndSaved) {
    ListDrawing d;
    const OfficeRoom office = AddOfficeRoom(d);
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = office.outline;
    ASSERT_TRUE(w.SetGatherData(room));
    ShowWith(
        d, w,
        [](forms::FormDriver& f, GridDriver& g) {
            // Twelve characters are typed and nine are kept. The message about the cut comes up
            // during this call and takes the queued OK, so the next line can already read the
            // shortened text.
            g.SetCell(C::Memo, 1, u"あいうえおかきくけこさし");
            EXPECT_EQ(g.Cell(C::Memo, 1), u"あいうえおかきくけ");
            f.Click(QStringLiteral("cmdClose"));
        },
        {forms::vbOK});
    EXPECT_EQ(d.Harness().Dialogs().MessageTexts(),
              (std::vector<std::u16string>{
                  u"メモが既定の文字数を超えたので次のように調整されます\r\nあいうえおかきくけ"}));
    // Row 1 is the floor, so the memo is looked for on the floor's figure. It must be the
    // shortened text shown in the cell, not the one typed.
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(office.floor), T::sMemo), u"あいうえおかきくけ");
    EXPECT_EQ(d.Harness().Prompt(), u"メモ自動保存完了");
}

TEST(OlderListEdits, ALayerSetChoiceMovesTheDetailsFiguresAndLabelsToThatSet) {
    struct Case {
        const char* name;
        const char16_t* from;
        const char16_t* choice;
        const char16_t* to;
    };
    const Case cases[] = {
        {"area", u"Area", u"3", u"Area3"},
        {"length", u"Length", u"5", u"Length5"},
        {"count", u"Part", u"2", u"Part2"},
        // A figure of a later set lands on the chosen set's takeoff layer of its kind.
        {"from set 7", u"Area7", u"2", u"Area2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        const bool area = std::u16string(c.from).starts_with(u"Area");
        std::vector<SlotSpec> specs = {{0, 1, u"060", u"001", u"2", 2}};
        if (std::u16string(c.from) == u"Length") {
            specs = {{0, 1, u"020", u"001", u"2", 2}};
        } else if (area) {
            // The area figure carries two details in two slots. Only the row of detail 1 gets the
            // choice below, but a figure lies on one layer, so detail 2 has to go along.
            specs = {{0, 1, u"010", u"001", u"1", 1}, {1, 2, u"040", u"001", u"1", 1}};
        }
        const std::int32_t figure = d.Figure(c.from, 1, specs);
        // The label has to show the row's own formula and value: the area row holds 1, the length
        // and count rows hold 2.
        const std::int32_t label =
            Label(d, 1, 1, area ? QStringLiteral("1=1") : QStringLiteral("2=2"));
        const std::int32_t otherLabel = Label(d, 1, 2);
        frmCmdGatherView w;
        w.Load();
        std::int32_t room = outline;
        ASSERT_TRUE(w.SetGatherData(room));
        ShowWith(d, w, [&c](forms::FormDriver& f, GridDriver& g) {
            g.Click(C::LayerSet, 1);
            g.Choose(C::LayerSet, 1, c.choice);
            f.Click(QStringLiteral("cmdClose"));
        });
        // The figure is taken from the window's array after the move, because the number it was
        // created under may no longer be valid.
        const std::int32_t moved = w.m_nElmNoAry[0];
        ASSERT_TRUE(d.Doc().ElementExists(moved));
        EXPECT_EQ(LayerName(d, moved), c.to);
        // The label moved with it (under whatever number the move gave it).
        std::int16_t onTarget = 0;
        // The label is searched for by its detail and its layer. Exactly one must turn up: none
        // would mean it stayed behind, two that the move doubled it.
        for (std::int32_t n : d.Doc().DrawElements()) {
            if (d.Doc().ElementType(n) == 11 && d.Doc().GetUserAreaInt(n, 2) == 1 &&
                LayerName(d, n) == c.to) {
                ++onTarget;
            }
        }
        EXPECT_EQ(onTarget, 1);
        if (area) {
            // The figure's other detail follows it in the list.
            EXPECT_EQ(w.m_nElmNoAry[1], moved);
            EXPECT_EQ(w.vaSpread->GetText(C::LayerSet, 2), c.choice);
        }
        // The label of detail 2 keeps its layer, even in the area cases where the figure carrying
        // that detail has moved.
        EXPECT_NE(LayerName(d, otherLabel), c.to);
        (void)figure;
        (void)label;
    }
}

TEST(OlderListWindow, TheLayerChecksShowTheirSetsAndTheWindowKeepsItsLoadedSize) {
    ListDrawing d;
    const OfficeRoom office = AddOfficeRoom(d);
    frmCmdGatherView w;
    w.Load();
    std::int32_t room = office.outline;
    ASSERT_TRUE(w.SetGatherData(room));
    // Reads a layer's state as (active, visible, selectable), the order that std::get<0> to <2>
    // rely on below. A name the drawing does not have fails the test here.
    auto state = [&d](const std::u16string& name) {
        std::int16_t layer = 0;
        bool active = false, visible = false, selectable = false;
        EXPECT_TRUE(d.Doc().GetLayerNameInfo(name, layer, active, visible, selectable));
        return std::tuple<bool, bool, bool>(active, visible, selectable);
    };
    // Kept from before the change, to show afterwards that hiding a set leaves its active and
    // selectable flags as they were.
    const auto area3 = state(u"Area3");
    ShowWith(d, w, [](forms::FormDriver& f, GridDriver&) {
        // The boxes count from 0, so chkView(2) stands for set 3. The press on cmdDisp comes
        // before cmdClose, since it is what applies the boxes to the layers.
        f.SetChecked(QStringLiteral("chkView(2)"), false);
        f.Click(QStringLiteral("cmdDisp"));
        f.Click(QStringLiteral("cmdClose"));
    });
    for (const char16_t* name : {u"Area3", u"Length3", u"Part3"}) {
        EXPECT_FALSE(std::get<1>(state(name)));
    }
    EXPECT_EQ(std::get<0>(state(u"Area3")), std::get<0>(area3));
    EXPECT_EQ(std::get<2>(state(u"Area3")), std::get<2>(area3));
    // A set whose box was not touched stays visible.
    EXPECT_TRUE(std::get<1>(state(u"Area2")));

    // Dragged smaller than at load, the window snaps back.
    w.show();
    // The size is read once the window is shown and again directly after the resize, with no
    // events processed in between, so the correction has to happen within the resize itself.
    const QSize loaded = w.size();
    w.resize(loaded.width() - 50, loaded.height() - 50);
    EXPECT_EQ(w.size(), loaded);
    w.hide();
}

} // namespace
} // namespace listtest
