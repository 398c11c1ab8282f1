// The takeoff change command end to end: rows measured by the takeoff measurement command, the
// composite command and the list on a room made by the room command, with fittings placed by the
// fitting command, then deleted, shown or given other codes through the finish change dialog;
// and the dialog's list of a room's rows.
#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/clsCmdChangeGather.h"
#include "measure/frmCmdGather_1.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "platform/runtime/Runtime.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "harness/CompositeDialog.h"
#include "harness/DocumentLayers.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <tuple>

namespace {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t Measure = static_cast<std::int16_t>(CommandId::GatherMsr);
constexpr std::int16_t Change = static_cast<std::int16_t>(CommandId::ChangeGather);
constexpr std::int16_t AutoGather = static_cast<std::int16_t>(CommandId::AutoGather);

// Portions of the fixture's catalogue in the takeoff dialog's combo.
constexpr int Floor = 0;
constexpr int Skirting = 1;
constexpr int Wall = 2;
constexpr int Ceiling = 3;

class ChangeGather : public ::testing::Test {
protected:
    ChangeGather() {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
        m_room = f.Plan().Rectangle(0, 0, 10000, 8000);
    }
    ~ChangeGather() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }

    // One whole-room row of the portion, measured and ended by the measurement command.
    void MeasureWholeRoom(int portion) {
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }

    // The skirting row measured along the room's four sides.
    void MeasureSkirting() {
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Skirting);
            takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1) << "picking the skirting's lines";
        H().Click(5000, 0);
        H().Click(10000, 4000);
        H().Click(5000, 8000);
        H().Click(0, 4000);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
    }

    // The finish change dialog answered: the row of that part name chosen (none for an empty
    // name), then the button pressed; an empty button closes the window.
    void AnswerChange(const std::u16string& part, const char* button) {
        H().Dialogs().AnswerForm("frmCmdGather_1", [part, button](forms::FormDriver& d) {
            auto& dialog = static_cast<frmCmdGather_1&>(d.GetForm());
            if (!part.empty()) {
                const int index = dialog.cmbPortion->findText(QString::fromStdU16String(part));
                ASSERT_GE(index, 0);
                d.SelectIndex("cmbPortion", index);
            }
            if (button[0] == '\0') {
                d.GetForm().close();
            } else {
                d.Click(button);
            }
        });
    }

    // The part codes of the output file's item lines.
    std::vector<std::u16string> ItemParts() {
        H().Start(AutoGather);
        TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::vector<std::u16string> parts;
        for (const takeofftest::TakeoffLine& line : out.Lines()) {
            if (line.IsItem()) {
                parts.push_back(line.Fields.size() > 1 ? line.Fields[1] : u"?");
            }
        }
        return parts;
    }

    std::vector<std::int32_t> Live() { return H().Velmora().LiveElementNumbers(); }

    // A figure of the room on the layer with the given detail numbers in slots 0, 1, ...
    std::int32_t SharedFigure(const std::u16string& layer, std::vector<std::int16_t> details,
                              std::vector<const char16_t*> parts) {
        const std::int32_t e = H().AddLine(100, 100, 900, 100);
        takeofftest::MoveToLayer(f.Document(), e, layer);
        UserAreaBytes area(std::vector<std::uint8_t>(T::SlotStride * 3, 0));
        area.SetInt(0, m_room.RecordNo);
        for (std::size_t k = 0; k < details.size(); ++k) {
            const std::int32_t o = T::SlotOffset(static_cast<std::int32_t>(k));
            WriteInt(area, T::nDetailNum, details[k], o);
            WriteStr(area, T::sPartsCode, parts[k], o);
            WriteStr(area, T::sFinishCode, u"001", o);
        }
        f.Document().WriteElementArea(e, area);
        return e;
    }

    TakeoffFixture f;
    PlanBuilder::Room m_room;
};

TEST_F(ChangeGather, DeletingOneRowRemovesOnlyThatRowsFigures) {
    MeasureWholeRoom(Floor);
    MeasureWholeRoom(Ceiling);
    ASSERT_EQ(ItemParts(), (std::vector<std::u16string>{u"010", u"040"}));
    const std::size_t before = Live().size();

    H().Start(Change);
    AnswerChange(u"床", "cmdDel");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
    H().Click(5000, 0);

    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(ItemParts(), (std::vector<std::u16string>{u"040"})) << "the ceiling row stays";
    EXPECT_LT(Live().size(), before);
    for (const std::int32_t e : m_room.Outline) {
        EXPECT_FALSE(H().IsDeleted(e)) << "outline line " << e;
    }
    EXPECT_FALSE(H().IsDeleted(m_room.NameElement));

    // One undo takes the whole deletion back.
    ASSERT_NE(H().Control().Undo(), 0);
    EXPECT_EQ(ItemParts(), (std::vector<std::u16string>{u"010", u"040"}));
}

// Every way out without a confirmed deletion leaves the drawing as it was, and no undo step
// (the figures shown for the question are shown outside the undo history).
TEST_F(ChangeGather, ClosingOrCancellingDeletesNothing) {
    MeasureWholeRoom(Floor);
    const std::vector<std::int32_t> before = Live();
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"close box", [&] { AnswerChange(u"床", ""); }},
        {"ｷｬﾝｾﾙ", [&] { AnswerChange(u"床", "cmdCancel"); }},
        {"削除 with no row chosen",
         [&] {
             AnswerChange(u"", "cmdDel");
             H().Dialogs().AnswerMsgBox(forms::vbOK, u"部位が選択されていません");
             AnswerChange(u"", "");
         }},
        {"削除 cancelled at the question",
         [&] {
             AnswerChange(u"床", "cmdDel");
             H().Dialogs().AnswerMsgBox(forms::vbCancel, u"削除しますか？");
             AnswerChange(u"", "cmdCancel");
         }},
    };
    for (const Case& c : cases) {
        H().Start(Change);
        c.script();
        H().Click(5000, 0);
        EXPECT_EQ(H().Depth(), 0) << c.name;
        EXPECT_EQ(Live(), before) << c.name;
        takeofftest::ExpectRuleClean(f, 7, c.name, {false, false});
    }
    EXPECT_EQ(ItemParts(), (std::vector<std::u16string>{u"010"}));
}

// The room's drawing as an estimator makes it: a balcony measured with the composite command
// (its hatch and its outline each carry the floor in slot 0 and the soffit in slot 1), the floor
// row extended by a range from the list (a figure carrying that row alone), and the wall along
// the lower side measured by the measurement command with a door placed on it by the fitting
// command. Deleting a row asks once whether figures that also carry another row go whole; No
// keeps them with only the row's slot cleared. Only the row's own figures and fittings go.
struct CompositeCase {
    const char* name;
    const char16_t* part; // the row deleted
    bool asked;           // the composite question comes
    int clearedSlot;      // the balcony figures' slot cleared (-1: none)
    bool extensionGoes;   // the floor's own figure
    bool wallGoes;        // the wall figure and its door
    std::vector<std::u16string> rowsLeft;
};

void PrintTo(const CompositeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeGatherComposite : public ChangeGather,
                              public ::testing::WithParamInterface<CompositeCase> {
protected:
    ChangeGatherComposite() { RegisterListCommands(); }

    // The live elements the script adds.
    std::vector<std::int32_t> Added(const std::function<void()>& script) {
        const std::vector<std::int32_t> before = Live();
        script();
        std::vector<std::int32_t> added;
        for (const std::int32_t e : Live()) {
            if (std::find(before.begin(), before.end(), e) == before.end()) {
                added.push_back(e);
            }
        }
        return added;
    }
    std::int16_t Detail(std::int32_t e, int slot) {
        return ReadInt(f.Document().ReadElementArea(e), T::nDetailNum, T::SlotOffset(slot));
    }
    std::u16string Part(std::int32_t e, int slot) {
        return ReadStr(f.Document().ReadElementArea(e), T::sPartsCode, T::SlotOffset(slot));
    }

    // Walls 100 thick, one place, over (2000,2000)-(5000,3500); floor (床) and soffit (天井).
    void MeasureBalcony() {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            takeofftest::FillCompositeDialog(d, 4, {{4, {u"床"}}, {5, {u"天井"}}},
                                             {{"txtSet(12)", u"100"},
                                              {"txtSet(13)", u"1"},
                                              {"optArea2(0)", u""},
                                              {"optRenge(2)", u""}});
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        H().Start(static_cast<std::int16_t>(CommandId::SynchroInspect));
        H().Click(0, 4000);
        ASSERT_EQ(H().Depth(), 1);
        H().Dialogs().AnswerForm("frmFormulaRect",
                                 [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        H().Click(2000, 2000);
        H().Click(5000, 3500);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    // "拾い設定" by range on the floor row: a rectangle over (6000,4000)-(8000,7000).
    void ExtendFloorFromTheList() {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
            takeofftest::GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::PartCode, r) == u"010") {
                    g.Tick(r);
                    break;
                }
            }
            d.SetChecked("optRange", true);
            d.Click("cmdGather");
        });
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(0, 4000);
        ASSERT_EQ(H().Depth(), 1);
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet") && form->isVisible()) {
                static_cast<frmCmdRoomDataSet*>(form)->optKukei->click();
            }
        }
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                                 [](forms::FormDriver& d) { d.Click("cmdClose"); });
        H().Click(6000, 4000);
        H().Click(8000, 7000);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The wall along the lower side, 2.4 m high, by reference.
    void MeasureLowerWall() {
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetText("txtWallHeight", u"2400");
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        H().Click(5000, 0);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The door "WD1" on the lower wall at x 5000, its mark inside the room.
    void PlaceDoor() {
        H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) {
            takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == u"WD1") {
                    grid.Click(2, r);
                    break;
                }
            }
            d.Click("cmdOK");
        });
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(5000, 1500);
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_P(ChangeGatherComposite, NoKeepsACompositeFigureLessOnlyTheRowsSlot) {
    const CompositeCase& c = GetParam();
    std::vector<std::int32_t> balcony;
    for (const std::int32_t e : Added([&] { MeasureBalcony(); })) {
        if (Detail(e, 1) != 0) {
            balcony.push_back(e);
        }
    }
    ASSERT_EQ(balcony.size(), 2u) << "hatch and outline carry both rows";
    const std::int16_t floor = Detail(balcony[0], 0);
    const std::int16_t soffit = Detail(balcony[0], 1);
    ASSERT_EQ(Part(balcony[0], 0), u"010");
    ASSERT_EQ(Part(balcony[0], 1), u"040");
    std::vector<std::int32_t> extension;
    for (const std::int32_t e : Added([&] { ExtendFloorFromTheList(); })) {
        if (Detail(e, 0) == floor) {
            extension.push_back(e);
        }
    }
    ASSERT_FALSE(extension.empty());
    const std::vector<std::int32_t> wall = Added([&] { MeasureLowerWall(); });
    ASSERT_FALSE(wall.empty());
    const std::vector<std::int32_t> door = Added([&] { PlaceDoor(); });
    ASSERT_FALSE(door.empty());
    ASSERT_EQ(FittingRecord::Read(f.Document().ReadElementArea(door[0])).nWallDetailNum,
              Detail(wall[0], 0));
    takeofftest::ExpectAuditClean(f, "drawing made");

    const std::size_t shown = H().Dialogs().Messages().size();
    H().Start(Change);
    AnswerChange(c.part, "cmdDel");
    if (c.asked) {
        H().Dialogs().AnswerMsgBox(forms::vbNo);
    }
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().Messages().size() - shown, c.asked ? 2u : 1u)
        << "one question for both balcony figures, one confirmation";

    for (const std::int32_t e : balcony) {
        ASSERT_FALSE(H().IsDeleted(e));
        EXPECT_EQ(Detail(e, 0), c.clearedSlot == 0 ? 0 : floor);
        EXPECT_EQ(Detail(e, 1), c.clearedSlot == 1 ? 0 : soffit);
        EXPECT_EQ(Part(e, c.clearedSlot == 0 ? 1 : 0), c.clearedSlot == 0 ? u"040" : u"010")
            << "the other row's slot kept where it was";
    }
    for (const std::int32_t e : extension) {
        EXPECT_EQ(H().IsDeleted(e), c.extensionGoes);
    }
    for (const std::int32_t e : wall) {
        EXPECT_EQ(H().IsDeleted(e), c.wallGoes);
    }
    for (const std::int32_t e : door) {
        EXPECT_EQ(H().IsDeleted(e), c.wallGoes);
    }
    takeofftest::ExpectAuditClean(f, c.name);
    EXPECT_EQ(ItemParts(), c.rowsLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangeGatherComposite,
    ::testing::Values(CompositeCase{"floor", u"床", true, 0, true, false, {u"040", u"030"}},
                      CompositeCase{"soffit", u"天井", true, 1, false, false, {u"010", u"030"}},
                      CompositeCase{"wall", u"壁", false, -1, false, true, {u"010", u"040"}}),
    [](const ::testing::TestParamInfo<CompositeCase>& info) { return info.param.name; });

TEST_F(ChangeGather, TheDrawingCheckGivesHiddenFiguresTheirStateBack) {
    // The skirting measured along the room's four sides, its figures then hidden.
    MeasureSkirting();
    std::vector<std::int32_t> hidden;
    for (const std::int32_t e : Live()) {
        const UserAreaBytes area = f.Document().ReadElementArea(e);
        if (ReadInt(area, RoomRecordLayout::nRecNum) == m_room.RecordNo &&
            ReadStr(area, T::sPartsCode) == u"020") {
            hidden.push_back(e);
        }
    }
    ASSERT_FALSE(hidden.empty());
    for (const std::int32_t e : hidden) {
        f.Document().SetElementVisible(e, false);
    }
    H().Start(Change);
    AnswerChange(u"巾木", "cmdDrawChk");
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1) << "waiting for the click that ends the check";
    for (const std::int32_t e : hidden) {
        EXPECT_TRUE(f.Document().GetElementVisible(e));
    }
    AnswerChange(u"", "cmdCancel");
    H().Click(0, 0);
    EXPECT_EQ(H().Depth(), 0);
    for (const std::int32_t e : hidden) {
        EXPECT_FALSE(f.Document().GetElementVisible(e));
        EXPECT_FALSE(H().IsDeleted(e));
    }
}

TEST_F(ChangeGather, ChangeGivesTheRowTheChosenCodesAndKeepsItsQuantity) {
    MeasureWholeRoom(Floor);
    H().Start(Change);
    AnswerChange(u"床", "cmdNext");
    H().Dialogs().AnswerForm("frmCmdGather_2", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", Ceiling);
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.Click("cmdOK");
    });
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 0);
    H().Start(AutoGather);
    TakeoffFile out;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath()));
    int items = 0;
    for (const takeofftest::TakeoffLine& line : out.Lines()) {
        if (line.IsItem()) {
            ++items;
            ASSERT_GE(line.Fields.size(), 6u);
            EXPECT_EQ(line.Fields[1], u"040");
            EXPECT_EQ(line.Fields[2], u"001");
            EXPECT_NE(line.Fields[5].find(u"10.00"), std::u16string::npos) << "formula kept";
        }
    }
    EXPECT_EQ(items, 1);
}

// A change keeps the row's formula and quantity as measured, so a finish measured otherwise is
// refused: a skirting's length under a floor finish would read as an area. The estimator is told
// why and where the kind is changed (the list's 仕上げ変更, which rewrites the formula), the
// finish selection comes back, and its ｷｬﾝｾﾙ leaves the row, the drawing and the undo history
// as they were.
TEST_F(ChangeGather, AChangeToAFinishOfAnotherKindIsRefusedAndChangesNothing) {
    MeasureSkirting();
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> before;
    for (const std::int32_t e : Live()) {
        before.emplace_back(e, f.Document().ReadElementArea(e).Bytes());
    }
    H().Start(Change);
    AnswerChange(u"巾木", "cmdNext");
    H().Dialogs().AnswerForm("frmCmdGather_2", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", Floor);
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerMsgBox(
        forms::vbOK, u"計測の種類(面積・長さ・個数)が異なる仕上には変更できません。\n"
                     u"種類の異なる仕上への変更は、拾い一覧の[仕上げ変更]で行って下さい。");
    H().Dialogs().AnswerForm("frmCmdGather_2", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 0);
    for (const auto& [e, bytes] : before) {
        EXPECT_EQ(f.Document().ReadElementArea(e).Bytes(), bytes) << "figure " << e;
    }
    EXPECT_EQ(ItemParts(), (std::vector<std::u16string>{u"020"}));
}

TEST(ChangeGatherCodes, ListCodesSplitByTheCatalogue) {
    TakeoffFixture::Options options;
    options.CatalogRows = TakeoffFixture::DefaultCatalogRows();
    options.CatalogRows.push_back(u"B\t07\t0001\t雑\t材\t規\t㎡\t2");
    options.CatalogRows.push_back(u"B\t\t123\t雑\t材\t規\t㎡\t2");
    TakeoffFixture fixture(options);
    struct Case {
        const char16_t* code;
        const char16_t* part;
        const char16_t* finish;
    };
    const Case cases[] = {
        {u"010001", u"010", u"001"}, // the usual three and three
        {u"070001", u"07", u"0001"}, // a catalogue row of other widths keeps its part code
        {u"123", u"", u"123"},       // a finish without part code
        {u"99999", u"", u"999"},     // unknown: the last three characters
    };
    for (const Case& c : cases) {
        std::u16string part;
        std::u16string finish;
        clsCmdChangeGather::SplitListCode(c.code, part, finish);
        EXPECT_EQ(part, c.part) << "case " << (&c - cases);
        EXPECT_EQ(finish, c.finish) << "case " << (&c - cases);
    }
}

// ---- The finish change dialog ----

TEST_F(ChangeGather, ARowInSlotOneOfASharedFigureShowsItsOwnTotal) {
    f.LeaveOutOfAuditSweep("a figure off the Area layer carrying two rows, which no command makes, "
                           "to see the dialog read slot 0 from the header and slot 1 from its own "
                           "fields");
    const std::int32_t shared = SharedFigure(u"Length", {5, 6}, {u"020", u"020"});
    UserAreaBytes area = f.Document().ReadElementArea(shared);
    WriteDouble(area, RoomRecordLayout::dFloorLength, 3.5);
    WriteDouble(area, T::dLength, 7.25, T::SlotOffset(1));
    WriteStr(area, T::sFormulaLength, u"7.25", T::SlotOffset(1));
    f.Document().WriteElementArea(shared, area);

    frmCmdGather_1 dialog;
    dialog.Load();
    dialog.SetGatherData(m_room.Outline.front());
    ASSERT_EQ(dialog.DetailNumbers(), (std::vector<std::int16_t>{5, 6}));
    EXPECT_DOUBLE_EQ(dialog.Totals()[0], 3.5) << "slot 0 off the Area layer: the header";
    EXPECT_DOUBLE_EQ(dialog.Totals()[1], 7.25) << "slot 1: its own length";
    EXPECT_EQ(dialog.pb_nDetailNum, 0);
    EXPECT_EQ(dialog.vaSpread->MaxRows(), 0) << "nothing shown before a choice";
    dialog.cmbPortion->setCurrentIndex(1);
    EXPECT_EQ(dialog.pb_nDetailNum, 6);
    EXPECT_EQ(dialog.vaSpread->GetText(1, 1), u"020001");
    EXPECT_EQ(dialog.vaSpread->GetText(6, 1), u"7.25");
    EXPECT_EQ(dialog.vaSpread->GetText(7, 1), u"7.25");
    EXPECT_EQ(dialog.lblName->text(), QStringLiteral("部屋名称"));

    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/msr2_frmCmdGather_1.png"));
    dialog.hide();
}

// A miscellaneous area lists its rows in the grid (no part combo); until a row is clicked the
// last one is in effect.
TEST(ChangeGatherMisc, RowsOfAMiscellaneousAreaAreChosenInTheGrid) {
    TakeoffFixture::Options options;
    options.CatalogRows = TakeoffFixture::DefaultCatalogRows();
    options.CatalogRows.push_back(u"B\t\t101\t雑\t塗装\t\t㎡\t2");
    options.CatalogRows.push_back(u"B\t\t102\t雑\t防水\t\t㎡\t2");
    TakeoffFixture f(options);
    PlanBuilder::Options misc;
    misc.Kind = 1;
    misc.Name = u"駐輪場";
    const PlanBuilder::Room area = f.Plan().Rectangle(0, 0, 4000, 3000, misc);
    ASSERT_NE(area.RecordNo, 0);
    for (const auto& [detail, code, value] :
         {std::tuple{std::int16_t{3}, u"101", 12.0}, std::tuple{std::int16_t{4}, u"102", 5.5}}) {
        const std::int32_t e = f.Harness().AddLine(100, 100, 900, 100);
        takeofftest::MoveToLayer(f.Document(), e, u"Area");
        UserAreaBytes bytes(std::vector<std::uint8_t>(T::SlotStride, 0));
        bytes.SetInt(0, area.RecordNo);
        WriteInt(bytes, T::nDetailNum, detail);
        WriteStr(bytes, T::sFinishCode, code);
        WriteDouble(bytes, T::dArea, value);
        f.Document().WriteElementArea(e, bytes);
        mdlCommon::StoreFormulaString(f.Document(), e, T::sFormulaArea.Position, 0,
                                      runtime::CStr(value));
    }

    frmCmdGather_1 dialog;
    dialog.Load();
    dialog.SetGatherData(area.NameElement);
    EXPECT_EQ(dialog.lblName->text(), QStringLiteral("雑領域名称"));
    EXPECT_EQ(dialog.lblNo->text(), QStringLiteral("NO"));
    EXPECT_TRUE(dialog.cmbPortion->isHidden());
    ASSERT_EQ(dialog.vaSpread->MaxRows(), 2);
    EXPECT_EQ(dialog.vaSpread->GetText(1, 1), u"101");
    EXPECT_EQ(dialog.vaSpread->GetText(7, 1), u"12");
    EXPECT_EQ(dialog.vaSpread->GetText(1, 2), u"102");
    EXPECT_EQ(dialog.vaSpread->GetText(7, 2), u"5.5");
    EXPECT_EQ(dialog.pb_nDetailNum, 4) << "the last listed row";
    dialog.vaSpread_Click(1, 1);
    EXPECT_EQ(dialog.pb_nDetailNum, 3);
    dialog.vaSpread_Click(1, 9);
    EXPECT_EQ(dialog.pb_nDetailNum, 3) << "a row past the list changes nothing";

    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/msr2_frmCmdGather_1_misc.png"));
    dialog.hide();
}

} // namespace
