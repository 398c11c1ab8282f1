// The list's row operations through the command harness: clear on a row that a shared figure
// carries in another slot, the finish change through the finish dialog with its conversion of
// formula and quantity, and the item paste with its undo.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListMeasureMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonSlots.h"
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "master/mdlMasterIOClip.h"
#include "measure/clsCmdAutoGather.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/runtime/Runtime.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;
namespace R = RoomRecordLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

void OpenList(ListDrawing& d) {
    d.Harness().Start(ListCommand);
    d.Harness().Click(5000, 0);
}

void CloseList(ListDrawing& d) {
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
}

std::int16_t DetailIn(ListDrawing& d, std::int32_t element, std::int16_t slot) {
    return d.Doc().GetUserAreaInt(element, T::nDetailNum.Position + T::SlotOffset(slot));
}

class ListOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterListCommands(); }
    ListDrawing d;
};

TEST_F(ListOperationsTest, ClearEmptiesTheSlotHoldingTheRowAndKeepsTheOthers) {
    const OfficeRoom room = AddOfficeRoom(d);
    // A ceiling figure that also carries the floor row, in its slot 1.
    const std::int32_t shared = d.Figure(u"Area", 1,
                                         {{0, 5, u"040", u"001", u"2.00*3.00", 6.0, 0},
                                          {1, 1, u"010", u"001", u"10.00*8.00", 80.0, 1}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 1), u"床");
        g.Tick(1);
        f.Click(QStringLiteral("cmdClear"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    d.Harness().Dialogs().AnswerMsgBox(forms::vbNo);
    CloseList(d);
    OpenList(d);
    ASSERT_EQ(d.Harness().Depth(), 0);
    EXPECT_TRUE(d.Harness().IsDeleted(room.floor));
    ASSERT_FALSE(d.Harness().IsDeleted(shared));
    EXPECT_EQ(DetailIn(d, shared, 0), 5);
    EXPECT_EQ(DetailIn(d, shared, 1), 0);
    EXPECT_EQ(d.StoredFormula(shared, 0), u"2.00*3.00");
}

TEST_F(ListOperationsTest, FinishChangeOpensTheFinishDialogWithoutItsBackButton) {
    const OfficeRoom room = AddOfficeRoom(d);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(3); // the wall
        f.Click(QStringLiteral("CmdChange"));
    });
    bool asked = false;
    d.Harness().Dialogs().AnswerForm("frmCmdGather_2", [&asked](forms::FormDriver& f) {
        asked = true;
        EXPECT_FALSE(f.Find(QStringLiteral("cmdBack"))->isEnabled());
        f.Click(QStringLiteral("cmdCancel"));
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Value(GatherCol::Select, 3), u"0");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_TRUE(asked);
    EXPECT_EQ(d.Items(1).Item[2].sPartsCode, u"030");
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(room.wall), T::sPartsCode), u"030");
}

// Runs the finish change with a chosen code, as the dialog's OK hands it over.
class ReplaceFinishMode : public IListMeasureMode {
public:
    ReplaceFinishMode(std::u16string part, std::u16string finish)
        : m_part(std::move(part)), m_finish(std::move(finish)) {}
    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*&, std::int16_t&, std::u16string&,
                     double&, std::int16_t&, double&, double&) override {
        EXPECT_TRUE(list.ReplaceRowFinish(m_part, m_finish));
        return true;
    }

private:
    std::u16string m_part, m_finish;
};

TEST_F(ListOperationsTest, AWallChangedToSkirtingLosesItsHeightInTheRowsOwnSlot) {
    const OfficeRoom room = AddOfficeRoom(d);
    // A ceiling figure carrying the wall row in slot 2: its own ceiling in slot 0 stays.
    const std::int32_t shared = d.Figure(u"Area", 1,
                                         {{0, 5, u"040", u"001", u"2.00*3.00", 6.0, 0},
                                          {2, 2, u"030", u"001", u"36.00*2.40", 86.4, 3}});
    ListMeasureModes::Register(GatherExit::DrawCheck,
                               [] { return std::make_unique<ReplaceFinishMode>(u"020", u"001"); });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 3), u"壁");
        g.Tick(3);
        f.Click(QStringLiteral("cmdDrawChk"));
    });
    CloseList(d);
    OpenList(d);
    ListMeasureModes::Register(GatherExit::DrawCheck, nullptr);
    EXPECT_EQ(d.Items(1).Item[2].sPartsCode, u"020");
    for (const auto& [element, slot] : {std::pair{room.wall, 0}, std::pair{shared, 2}}) {
        const UserAreaBytes area = d.Doc().ReadElementArea(element);
        EXPECT_EQ(ReadStr(area, T::sPartsCode, T::SlotOffset(slot)), u"020");
        EXPECT_EQ(d.StoredFormula(element, static_cast<std::int16_t>(slot), false), u"36.00");
        EXPECT_DOUBLE_EQ(ReadDouble(area, T::dLength, T::SlotOffset(slot)), 36.0);
    }
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(shared), T::sPartsCode), u"040");
    EXPECT_EQ(d.StoredFormula(shared, 0), u"2.00*3.00");
}

// A skirting row carried by figures on two kinds of layer (a figure on an Area layer keeps its
// quantity in the slot, a range's line on a Length layer in its header) changed to the floor:
// each figure holds the formula's value where its own layer keeps it. The change once wrote
// every figure by the kind of the row's first figure, the Area one, and the Length figure's
// header kept an area of before (14.64 beside a formula worth 8.5).
TEST_F(ListOperationsTest, AFinishChangeWritesEachFiguresQuantityWhereItsLayerKeepsIt) {
    d.AddRoom(1, u"事務室");
    d.SetItems(1, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001")});
    const std::int32_t onArea =
        d.Figure(u"Area", 1, {{0, 1, u"020", u"001", u"6.10+2.40", 8.5, 2}});
    const std::int32_t onLength =
        d.Figure(u"Length", 1, {{0, 1, u"020", u"001", u"6.10+2.40", 8.5, 2}});
    {
        // The range left the line an area of its own beside its length.
        UserAreaBytes area = d.Doc().ReadElementArea(onLength);
        WriteDouble(area, R::dFloorArea, 14.64);
        d.Doc().WriteElementArea(onLength, area);
    }
    ListMeasureModes::Register(GatherExit::DrawCheck,
                               [] { return std::make_unique<ReplaceFinishMode>(u"010", u"001"); });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 2), u"巾木");
        g.Tick(2);
        f.Click(QStringLiteral("cmdDrawChk"));
    });
    CloseList(d);
    OpenList(d);
    ListMeasureModes::Register(GatherExit::DrawCheck, nullptr);
    EXPECT_DOUBLE_EQ(ReadDouble(d.Doc().ReadElementArea(onArea), T::dArea, T::SlotOffset(0)), 8.5);
    EXPECT_DOUBLE_EQ(ReadDouble(d.Doc().ReadElementArea(onLength), R::dFloorArea), 8.5);
    for (const std::int32_t n : {onArea, onLength}) {
        EXPECT_EQ(d.StoredFormula(n, 0), u"6.10+2.40");
        double value = 0.0;
        std::u16string formula;
        std::int16_t count = 0;
        EXPECT_EQ(mdlCommon::GetSlotQuantity(d.Doc(), n, 0, u"010", u"001", value, formula, count),
                  0);
        EXPECT_DOUBLE_EQ(value, 8.5);
    }
}

// A row with door WD1 (900 x 2000 in the catalogue) deducted changing its kind: the door's term
// stays a term of its own, worth its area on an area row and its width on a length row, and
// the height scales only the row's lengths; a count, whose formula is its number, keeps no
// term, so the door leaves its list. The length once became "(6.10+2.40-WD1)*2.40", the
// door's width scaled inside the group and its term no longer the door's own.
TEST_F(ListOperationsTest, AFinishChangeOfKindKeepsAFittingsTermItsOwn) {
    struct Case {
        std::u16string from, formula;
        double quantity, height;
        std::u16string to, expectedFormula;
        double expected;
        std::u16string expectedList;
    };
    const Case cases[] = {
        {u"020", u"6.10+2.40-WD1", 7.6, 2.4, u"040", u"(6.10+2.40)*2.40-WD1", 18.6, u"1 "},
        {u"030", u"(6.10+2.40)*2.40-WD1", 18.6, 2.4, u"020", u"6.10+2.40-WD1", 7.6, u"1 "},
        {u"060", u"", 3.0, 0.0, u"040", u"3", 3.0, u""},
    };
    for (const Case& c : cases) {
        ListDrawing drawing;
        drawing.AddRoom(1, u"事務室");
        drawing.SetItems(1, {ListDrawing::Item(c.from, u"001", c.height)});
        const std::int32_t figure = drawing.Figure(
            u"Area", 1, {{0, 1, c.from, u"001", c.formula, c.quantity, 1, c.height}});
        {
            UserAreaBytes area = drawing.Doc().ReadElementArea(figure);
            WriteInt(area, T::nCount, static_cast<std::int16_t>(c.quantity), T::SlotOffset(0));
            drawing.Doc().WriteElementArea(figure, area);
        }
        ASSERT_TRUE(mdlCommon::SetDeductionList(drawing.Doc(), figure, u"1 ", 0));
        std::int16_t fits = -1;
        bool active = false, visible = false, selectable = false;
        ASSERT_TRUE(drawing.Doc().GetLayerNameInfo(u"Fits", fits, active, visible, selectable));
        const std::int32_t door = drawing.Harness().Control().AddLine(200, 0, 1100, 0);
        drawing.Harness().Control().AttrDirectChange(door, -1, -1, -1, fits);
        {
            UserAreaBytes area = drawing.Doc().ReadElementArea(door);
            FittingRecord record;
            record.nFitsNo = 1;
            record.sMark = u"WD1";
            record.nCount = 1;
            record.nWallRecNum = 1;
            record.nWallDetailNum = 1;
            record.Write(area);
            drawing.Doc().WriteElementArea(door, area);
        }
        const std::u16string to = c.to;
        ListMeasureModes::Register(GatherExit::DrawCheck,
                                   [to] { return std::make_unique<ReplaceFinishMode>(to, u"001"); });
        OnList(drawing, [](forms::FormDriver& f, GridDriver& g) {
            g.Tick(1);
            f.Click(QStringLiteral("cmdDrawChk"));
        });
        CloseList(drawing);
        OpenList(drawing);
        ListMeasureModes::Register(GatherExit::DrawCheck, nullptr);
        const bool area = c.to != u"020";
        EXPECT_EQ(drawing.StoredFormula(figure, 0, area), c.expectedFormula) << Utf8(c.from);
        const UserAreaBytes bytes = drawing.Doc().ReadElementArea(figure);
        EXPECT_NEAR(ReadDouble(bytes, area ? T::dArea : T::dLength, T::SlotOffset(0)), c.expected,
                    1e-9)
            << Utf8(c.from);
        std::u16string list;
        ASSERT_TRUE(mdlCommon::GetDeductionList(drawing.Doc(), figure, list, 0));
        EXPECT_EQ(runtime::Trim(list), runtime::Trim(c.expectedList)) << Utf8(c.from);
    }
}

// A row with an opening, column or beam deducted by key changing its kind between a length and
// an area: the source's term stays a term of its own, tied to its source by the row's key, its
// width on a length row and its posted term on an area row, and the height scales only the
// row's lengths. A list opening (its own row, formula 0.90*2.00) and a composite column (a
// link text 0.60*0.40) alike. The length once became "(6.10+2.40-(0.90))*2.40", the opening's
// width scaled into an area, and the area kept its whole formula on the length row.
TEST_F(ListOperationsTest, AFinishChangeOfKindKeepsAKeyedSourcesTermItsOwn) {
    struct Case {
        const char* name;
        std::u16string link; // empty: a list opening's own row
        std::u16string from, formula;
        double quantity;
        std::u16string to, expectedFormula;
        double expected;
    };
    const Case cases[] = {
        {"opening to area", u"", u"020", u"6.10+2.40-(0.90)", 7.6, u"030",
         u"(6.10+2.40)*2.40-(0.90*2.00)", 18.6},
        {"opening to length", u"", u"030", u"(6.10+2.40)*2.40-(0.90*2.00)", 18.6, u"020",
         u"6.10+2.40-(0.90)", 7.6},
        {"column to length", u"0.60*0.40", u"030", u"(6.10+2.40)*2.40-0.60*0.40", 20.16, u"020",
         u"6.10+2.40-(0.60)", 7.9},
        {"column to area", u"0.60*0.40", u"020", u"6.10+2.40-(0.60)", 7.9, u"030",
         u"(6.10+2.40)*2.40-0.60*0.40", 20.16},
    };
    for (const Case& c : cases) {
        ListDrawing drawing;
        drawing.AddRoom(1, u"事務室");
        drawing.SetItems(1, {ListDrawing::Item(c.from, u"001", 2.4)});
        const std::int32_t figure =
            drawing.Figure(u"Area", 1, {{0, 1, c.from, u"001", c.formula, c.quantity, 1, 2.4}});
        const std::int32_t source =
            c.link.empty() ? drawing.Figure(u"Length", 1, {{0, 2, u"", u"", u"0.90*2.00", 1.8}})
                           : drawing.Figure(u"Area", 1, {{0, 2, u"", u"", u"0.60*0.40", 0.24}});
        {
            UserAreaBytes area = drawing.Doc().ReadElementArea(figure);
            WriteStr(area, T::sDeductionKeys, u"2 ", T::SlotOffset(0));
            drawing.Doc().WriteElementArea(figure, area);
            UserAreaBytes own = drawing.Doc().ReadElementArea(source);
            WriteStr(own, T::sOpeningLink, c.link, T::SlotOffset(0));
            drawing.Doc().WriteElementArea(source, own);
        }
        const std::u16string to = c.to;
        ListMeasureModes::Register(GatherExit::DrawCheck, [to] {
            return std::make_unique<ReplaceFinishMode>(to, u"001");
        });
        OnList(drawing, [&c](forms::FormDriver& f, GridDriver& g) {
            int row = 1;
            while (row < 4 &&
                   g.Cell(GatherCol::PartName, row) != (c.from == u"020" ? u"巾木" : u"壁")) {
                ++row;
            }
            g.Tick(row);
            f.Click(QStringLiteral("cmdDrawChk"));
        });
        CloseList(drawing);
        OpenList(drawing);
        ListMeasureModes::Register(GatherExit::DrawCheck, nullptr);
        const bool area = c.to != u"020";
        EXPECT_EQ(drawing.StoredFormula(figure, 0, area), c.expectedFormula) << c.name;
        const UserAreaBytes bytes = drawing.Doc().ReadElementArea(figure);
        EXPECT_NEAR(ReadDouble(bytes, area ? T::dArea : T::dLength, T::SlotOffset(0)), c.expected,
                    1e-9)
            << c.name;
        EXPECT_EQ(ReadStr(bytes, T::sDeductionKeys, T::SlotOffset(0)), u"2 ") << c.name;
    }
}

TEST_F(ListOperationsTest, AreaFormulaLosesOnlyAWholeHeightFactor) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"(12.5+3.2)*2.400", u"12.5+3.2"},
        {u"(3.0+4.5)*2.40", u"3.0+4.5"},
        {u"12.5", u"12.5"},
        // Two groups multiplied: brackets stay, only the height goes.
        {u"(2)*(3+1)*2.4", u"(2)*(3+1)"},
        {u"(1+2)*(3)", u"(1+2)*(3)"},
    };
    for (const auto& [formula, expected] : cases) {
        EXPECT_EQ(clsCmdGatherViewEx::AreaToLengthFormula(formula), expected);
    }
}

TEST_F(ListOperationsTest, PastedItemsJoinTheRoomAndUndoLeavesTheItemSetAsItWas) {
    AddOfficeRoom(d);
    const std::vector<std::uint8_t> before = d.Doc().ReadElementArea(d.NameText(1)).Bytes();
    MasterRecord copied;
    copied.sName = u"A";
    copied.Item[0] = ListDrawing::Item(u"040", u"001");
    copied.Item[0].bSelect = true;
    copied.nCount = 1;
    mdlMasterIO::ResetClip();
    mdlMasterIO::AddClipItems(copied);
    mdlMasterIO::CopyClipToClipboard();
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        f.Click(QStringLiteral("cmdGatherPaste"));
        ASSERT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.Cell(GatherCol::PartName, 4), u"天井");
        f.Click(QStringLiteral("cmdGatherUndo"));
        EXPECT_EQ(g.RowCount(), 3);
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    const std::vector<std::uint8_t> after = d.Doc().ReadElementArea(d.NameText(1)).Bytes();
    // The area cannot shrink again; what the paste added past its end reads as nothing.
    ASSERT_GE(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i], i < before.size() ? before[i] : 0) << "byte " << i;
    }
    EXPECT_EQ(d.Items(1).nCount, 3);
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

// The formula copy and paste between rows of one room.
class FormulaPasteTest : public ListOperationsTest {
protected:
    // Item 1 floor (unmeasured), item 2 skirting measured by the first line of a length figure
    // and the further lines given, each carrying the skirting row.
    std::int32_t SkirtingLines(const std::vector<std::array<double, 4>>& more) {
        d.AddRoom(1, u"事務室");
        // A floor hatched with a one-family pattern, coarse enough to stay small.
        d.Program().WriteProgramFile(u"HATCH.INI",
                                     "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                     "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n");
        MasterItem floor = ListDrawing::Item(u"010", u"001");
        floor.sHatchName = u"DIAG";
        d.SetItems(1, {floor, ListDrawing::Item(u"020", u"001")});
        const std::int32_t first =
            d.Figure(u"Length", 1, {{0, 1, u"020", u"001", u"0.80+0.60+0.80", 2.2, 2}});
        std::int16_t c = 0, lt = 0, lw = 0, layer = 0;
        double factor = 0.0;
        d.Doc().GetElementAttr2(first, c, lt, lw, factor, layer);
        for (const auto& l : more) {
            const std::int32_t n = d.Harness().Control().AddLine(l[0], l[1], l[2], l[3]);
            d.Harness().Control().AttrDirectChange(n, 3, -1, -1, layer);
            d.Doc().WriteElementArea(n, d.Doc().ReadElementArea(first));
        }
        return first;
    }
};

TEST_F(FormulaPasteTest, AWallFormulaPastedOntoSkirtingLosesItsHeight) {
    const OfficeRoom room = AddOfficeRoom(d);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.SetCell(GatherCol::Formula, 3, u"(3.5+2.1)*2.400");
        g.Tick(3);
        f.Click(QStringLiteral("cmdFormularCopy"));
        g.Tick(2);
        f.Click(QStringLiteral("cmdFormularPaste"));
        EXPECT_EQ(g.Cell(GatherCol::Formula, 2), u"3.5+2.1");
        EXPECT_EQ(g.Cell(GatherCol::Total, 2), u"5.60");
        EXPECT_EQ(g.Cell(GatherCol::Formula, 3), u"(3.5+2.1)*2.400");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
    // The skirting has a figure of its own now, carrying no other row.
    int skirting = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        const UserAreaBytes a = d.Doc().ReadElementArea(n);
        if (n != room.wall && ReadStr(a, T::sPartsCode) == u"020") {
            ++skirting;
            EXPECT_EQ(ReadInt(a, T::nMasterIndex), 2);
            for (std::int16_t k = 1; k < T::SlotCount; ++k) {
                EXPECT_EQ(DetailIn(d, n, k), 0);
            }
        }
    }
    EXPECT_EQ(skirting, 1);
}

TEST_F(FormulaPasteTest, UnconnectedLinesPastedOntoAFloorAreRefusedAndChangeNothing) {
    SkirtingLines({{3000, 3000, 3500, 3000}, {6000, 100, 6000, 900}});
    const std::int32_t before = d.Harness().LiveElementCount();
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.Cell(GatherCol::PartName, 2), u"巾木");
        g.Tick(2);
        f.Click(QStringLiteral("cmdFormularCopy"));
        g.Tick(1);
        f.Click(QStringLiteral("cmdFormularPaste"));
        EXPECT_EQ(g.Cell(GatherCol::Formula, 1), u"");
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"仕上の線が連続していないので閉領域になりません。");
    OpenList(d);
    EXPECT_EQ(d.Harness().LiveElementCount(), before);
}

// A skirting measured twice, an open run of lines and a rectangle: the run's last lines cross
// the rectangle's sides, so every line chains, but through crossings, not end to end. No
// outline of them closes; the paste is refused rather than hatching pieces of both.
TEST_F(FormulaPasteTest, TwoCrossingFiguresPastedOntoAFloorAreRefusedAndChangeNothing) {
    SkirtingLines({{900, 100, 900, 500},
                   {900, 500, 500, 500},
                   {500, 500, 500, 900},
                   {300, 300, 700, 300},
                   {700, 300, 700, 800},
                   {700, 800, 300, 800},
                   {300, 800, 300, 300}});
    const std::int32_t before = d.Harness().LiveElementCount();
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(2);
        f.Click(QStringLiteral("cmdFormularCopy"));
        g.Tick(1);
        f.Click(QStringLiteral("cmdFormularPaste"));
        EXPECT_EQ(g.Cell(GatherCol::Formula, 1), u"");
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"仕上の線が連続していないので閉領域になりません。");
    OpenList(d);
    EXPECT_EQ(d.Harness().LiveElementCount(), before);
}

TEST_F(FormulaPasteTest, ConnectedLinesPastedOntoAFloorBecomeAClosedHatchedArea) {
    SkirtingLines({{900, 100, 900, 700}, {900, 700, 100, 700}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(2);
        f.Click(QStringLiteral("cmdFormularCopy"));
        g.Tick(1);
        f.Click(QStringLiteral("cmdFormularPaste"));
        EXPECT_EQ(g.Cell(GatherCol::Formula, 1), u"0.48");
        EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"0.48");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_TRUE(d.Harness().Dialogs().Messages().empty());
    // The three copied lines and the closing line carry the floor row; one hatch of it.
    int lines = 0, hatches = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (ReadStr(d.Doc().ReadElementArea(n), T::sPartsCode) != u"010") {
            continue;
        }
        EXPECT_EQ(DetailIn(d, n, 0), 2);
        lines += d.Doc().ElementType(n) == 2 ? 1 : 0;
        hatches += d.Doc().ElementType(n) == 15 ? 1 : 0;
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(hatches, 1);
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

TEST_F(ListOperationsTest, CopiedRowsTakeTheirHatchesAlong) {
    const OfficeRoom room = AddOfficeRoom(d);
    d.Program().WriteProgramFile(u"HATCH.INI",
                                 "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                 "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n");
    d.Doc().SetHatchInfo((d.Program().ProgramFolderPath() / "HATCH.INI").u16string(), u"DIAG", 0.0,
                         500.0);
    CVelmoraCtrl& control = d.Harness().Control();
    const std::int32_t box[] = {control.AddLine(0, 0, 1000, 0), control.AddLine(1000, 0, 1000, 800),
                                control.AddLine(1000, 800, 0, 800), control.AddLine(0, 800, 0, 0)};
    const std::int32_t hatch = control.AddHatchElm(500, 400, 4, box);
    ASSERT_GT(hatch, 0);
    d.Doc().WriteElementArea(hatch, d.Doc().ReadElementArea(room.floor));
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("CmdCopy"));
    });
    d.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
    CloseList(d);
    OpenList(d);
    int lines = 0, hatches = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (n != room.floor && n != hatch && DetailIn(d, n, 0) == 3) {
            lines += d.Doc().ElementType(n) == 2 ? 1 : 0;
            hatches += d.Doc().ElementType(n) == 15 ? 1 : 0;
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(hatches, 1);
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

TEST_F(ListOperationsTest, ItemsCopiedFromAnotherRoomPasteAndUndoToTheSameItemSet) {
    AddOfficeRoom(d);
    d.AddRoom(2, u"会議室", 20000, 0);
    d.SetItems(2, {ListDrawing::Item(u"040", u"001"), ListDrawing::Item(u"060", u"001")});
    const std::vector<std::uint8_t> before = d.Doc().ReadElementArea(d.NameText(1)).Bytes();
    OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdGatherCopy")); });
    d.Harness().Dialogs().AnswerForm("frmCmdGatherClipBoardCopy", [](forms::FormDriver& f) {
        f.SetChecked(QStringLiteral("optRoom"), true);
        f.Click(QStringLiteral("cmdOK"));
    });
    // The second room's list, for copying: only its ceiling is ticked.
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(f.Text(QStringLiteral("txtRoomName")), u"会議室");
        ASSERT_EQ(g.RowCount(), 2);
        g.Tick(1);
        f.Click(QStringLiteral("cmdClipBoardCopy"));
    });
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(f.Text(QStringLiteral("txtRoomName")), u"事務室");
        f.Click(QStringLiteral("cmdGatherPaste"));
        ASSERT_EQ(g.RowCount(), 4);
        EXPECT_EQ(g.Cell(GatherCol::PartName, 4), u"天井");
        f.Click(QStringLiteral("cmdGatherUndo"));
        EXPECT_EQ(g.RowCount(), 3);
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList(d);
    EXPECT_EQ(d.Harness().Prompt(), u"項目をコピーする部屋を選択して下さい。");
    d.Harness().Click(25000, 0);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(mdlMasterIO::ClipCount(), 1);
    const std::vector<std::uint8_t> after = d.Doc().ReadElementArea(d.NameText(1)).Bytes();
    ASSERT_GE(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i], i < before.size() ? before[i] : 0) << "byte " << i;
    }
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

// Sequences of the row operations on one room keep the output file and the list in step: the
// file's quantities add up to the list's totals, and every takeoff detail on the drawing is a
// row of the list (no figure left counting for a row that is gone). Each seed has a drawing of
// its own, and no other is open beside it.
TEST(ListOperationSequences, KeepTheOutputFileAndTheListInStep) {
    RegisterListCommands();
    for (unsigned seed : {1u, 7u, 42u}) {
        ListDrawing drawing;
        AddOfficeRoom(drawing);
        std::mt19937 random(seed);
        enum Op { Copy, Clear, Paste };
        double listTotal = 0.0;
        int measuredRows = 0;
        for (int step = 0; step < 6; ++step) {
            const Op op = static_cast<Op>(random() % 3);
            const unsigned pick = random();
            OnList(drawing, [op, pick](forms::FormDriver& f, GridDriver& g) {
                const int rows = g.RowCount();
                if (op == Paste) {
                    // A measured row onto an empty row of the same unit, when there is one.
                    for (int s = 1; s <= rows; ++s) {
                        for (int t = 1; t <= rows; ++t) {
                            if (!g.Cell(GatherCol::Formula, s).empty() &&
                                g.Cell(GatherCol::Formula, t).empty() &&
                                g.Cell(GatherCol::Unit, s) == g.Cell(GatherCol::Unit, t)) {
                                g.Tick(s);
                                f.Click(QStringLiteral("cmdFormularCopy"));
                                g.Tick(t);
                                f.Click(QStringLiteral("cmdFormularPaste"));
                                s = t = rows + 1;
                            }
                        }
                    }
                }
                g.Tick(1 + static_cast<int>(pick % static_cast<unsigned>(rows)));
                f.Click(op == Clear ? QStringLiteral("cmdClear") : QStringLiteral("CmdCopy"));
            });
            drawing.Harness().Dialogs().AnswerMsgBox(forms::vbYes);
            if (op == Clear) {
                drawing.Harness().Dialogs().AnswerMsgBox(forms::vbNo);
            }
        }
        OnList(drawing, [&](forms::FormDriver& f, GridDriver& g) {
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (!g.Cell(GatherCol::Formula, r).empty()) {
                    ++measuredRows;
                    listTotal += runtime::CDbl(g.Cell(GatherCol::Total, r)).ValueOr(0.0);
                }
            }
            f.Click(QStringLiteral("cmdClose"));
        });
        OpenList(drawing);
        ASSERT_EQ(drawing.Harness().Depth(), 0) << "seed " << seed;

        std::string error;
        ASSERT_TRUE(autogather::WriteTakeoffFile(drawing.Doc(), drawing.Program().TakeoffFilePath(),
                                                 &error))
            << error;
        takeofftest::TakeoffFile file;
        ASSERT_TRUE(file.Read(drawing.Program().TakeoffFilePath(), &error)) << error;
        double fileTotal = 0.0;
        for (const auto& room : file.Rooms()) {
            for (const auto& line : room.Details) {
                // The file carries each row's formula; no height or factor is set here.
                double value = 0.0;
                EXPECT_TRUE(mdlCalc::EvalFormula(drawing.Doc(), line.Field(6), 0, value));
                fileTotal += value;
            }
        }
        EXPECT_NEAR(fileTotal, listTotal, 0.005) << "seed " << seed;

        std::set<std::int16_t> details;
        for (std::int32_t n : drawing.Doc().DrawElements()) {
            if (mdlDevelopTools::GetTakeoffKindOfElement(n) < 0) {
                continue;
            }
            for (std::int16_t k = 0; k < T::SlotCount; ++k) {
                if (const std::int16_t detail = DetailIn(drawing, n, k); detail != 0) {
                    details.insert(detail);
                }
            }
        }
        EXPECT_EQ(static_cast<int>(details.size()), measuredRows) << "seed " << seed;
    }
}

} // namespace
} // namespace listtest
