// Rooms made by the room commands stay whole through what an estimator does with them: Esc
// after a takeoff removes the room and nothing else, an area change followed by a takeoff and
// Esc leaves no outline behind, a room grows by a point row, a hole keeps a rectangle a
// rectangle, a taken-off room keeps its outline, and a rectangle's perimeter is its formula's
// value. Every room here is made through the commands, down to the takeoff output file.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"

#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

namespace {

using takeofftest::GridDriver;
using takeofftest::ModelessDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;
using takeofftest::TakeoffRoom;
namespace R = RoomRecordLayout;

constexpr int Floor = 0;
constexpr std::int16_t Inside = 0;
constexpr std::int16_t Outside = 2;

class RoomsStayWhole : public ::testing::Test {
protected:
    RoomsStayWhole() {
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    ~RoomsStayWhole() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    DocumentControl& Doc() { return f.Document(); }

    void ChooseItem(int portion, bool range) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, range](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdOK");
        });
    }
    void Confirm(const char* button) {
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [button](forms::FormDriver& d) { d.Click(button); });
    }
    // Starts the room command of a kind with the rectangle method; the room data dialog gets
    // the name and then `answer`.
    void StartRectangle(std::int16_t kind, std::function<void(forms::FormDriver&)> answer,
                        std::u16string name = u"事務室") {
        PlanBuilder::StartRectangle(H(), kind, name, std::move(answer));
    }
    static void Takeoff(forms::FormDriver& d) { d.Click("cmdFinishDef"); }
    static void Enlarge(forms::FormDriver& d) {
        d.SetChecked("chkPlusMinus", true);
        d.SetChecked("optPlus", true);
        d.Click("cmdPlusMinus");
    }

    std::vector<std::int32_t> OnLayer(const std::u16string& layer, std::int16_t recNo) {
        std::vector<std::int32_t> found;
        const std::int16_t number = mdlDevelopTools::LayerNoOfName(Doc(), layer);
        if (number < 0) {
            return found;
        }
        for (const std::int32_t e : Doc().LayerElements(number)) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == recNo) {
                found.push_back(e);
            }
        }
        return found;
    }
    std::u16string Formula(std::int32_t e, const RecordField& field) {
        return mdlCommon::FetchFormulaString(Doc(), e, field.Position, 0);
    }
    double Value(const std::u16string& formula) {
        double v = -1.0;
        EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), formula, 0, v)) << "formula: "
                                                                 << QString::fromStdU16String(
                                                                        formula)
                                                                        .toStdString();
        return v;
    }
    double Area(std::int32_t e) { return ReadDouble(Doc().ReadElementArea(e), R::dFloorArea); }

    void Audit(const std::string& step) { takeofftest::ExpectAuditClean(f, step); }

    std::vector<TakeoffRoom> Rooms() {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        return out.Rooms();
    }

    // The room command's "仕上拾い" on a 10 x 8 m rectangle at (x, y), the floor taken off by
    // a rectangle over the whole room and "終了": the command then places the name.
    void RoomWithRangeTakeoff(std::int16_t kind, double x, double y,
                              std::u16string name = u"事務室") {
        StartRectangle(kind, Takeoff, name);
        ChooseItem(Floor, true);
        Confirm("cmdEnd");
        H().Click(x, y);
        H().Click(x + 10000, y + 8000);
        ASSERT_EQ(H().Depth(), 1) << "the room command measures";
        H().Click(x, y);
        H().Click(x + 10000, y + 8000);
        ASSERT_EQ(H().Depth(), 1) << "the room command places the name";
    }

    // The room area change command on the room at the picked point: a point row added.
    void EnlargeByPoints(double pickX, double pickY,
                         const std::vector<std::pair<double, double>>& points) {
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [](forms::FormDriver& d) { d.Click("cmdPlus"); });
        H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
        H().Click(pickX, pickY);
        ASSERT_EQ(H().Depth(), 1);
        ModelessDriver(H(), "frmCmdRoomDataSet").SetChecked("optTenRetsu", true);
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [](forms::FormDriver& d) { d.Click("cmdCansel"); });
        for (const auto& [x, y] : points) {
            H().Click(x, y);
        }
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
    }

    TakeoffFixture f;
};

// Esc while the name is placed after an area takeoff cancels the room definition whole: the
// outline, the name text, the takeoff figures measured on it, their labels and formula texts
// all go, the drawing is as it was before the command, and no undo step is left to bring a
// half room back. Inside rooms and outside areas alike.
TEST_F(RoomsStayWhole, EscAtTheNameAfterATakeoffCancelsTheWholeRoom) {
    for (const std::int16_t kind : {Inside, Outside}) {
        SCOPED_TRACE(kind);
        const std::int32_t before = H().LiveElementCount();
        const std::int32_t undoBefore = H().UndoTarget();
        RoomWithRangeTakeoff(kind, 0, 0);
        const std::int16_t rec = CurrentRoomValues.nRecNum;
        ASSERT_FALSE(OnLayer(u"Area", rec).empty());
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
        Audit("Esc at the name");
        EXPECT_EQ(H().LiveElementCount(), before) << "figures, labels and carriers go too";
        EXPECT_EQ(H().UndoTarget(), undoBefore) << "no undo step for a room never made";
        EXPECT_TRUE(OnLayer(u"Room", rec).empty());
        EXPECT_TRUE(OnLayer(u"RoomName", rec).empty());
        EXPECT_TRUE(OnLayer(u"Area", rec).empty());
        EXPECT_TRUE(Rooms().empty());
    }
    // The next room is a room of its own, with no rows of the cancelled one.
    PlanBuilder::Options office;
    office.RoomNo = u"5";
    f.Plan().Rectangle(20000, 0, 23000, 3000, office);
    Audit("a room of its own");
    const std::vector<TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Header.Field(8), u"3000");
    EXPECT_TRUE(rooms[0].Details.empty());
}

// An area change, then the takeoff, then Esc: nothing of the room is left, neither the outline
// the change made nor the figures.
TEST_F(RoomsStayWhole, EscAfterAnAreaChangeAndATakeoffLeavesNothing) {
    const std::int32_t before = H().LiveElementCount();
    StartRectangle(Inside, Enlarge);
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1);
    const std::int16_t rec = CurrentRoomValues.nRecNum;
    H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", Takeoff);
    ChooseItem(Floor, true);
    Confirm("cmdEnd");
    // A 2 x 4 m rectangle added on the right side.
    H().Click(10000, 2000);
    H().Click(12000, 6000);
    ASSERT_EQ(H().Depth(), 1);
    ASSERT_EQ(OnLayer(u"Room", rec).size(), 8u) << "the merged outline";
    H().Click(0, 0);
    H().Click(10000, 8000);
    ASSERT_EQ(H().Depth(), 1) << "the name is placed";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    Audit("Esc at the name");
    EXPECT_TRUE(OnLayer(u"Room", rec).empty());
    EXPECT_TRUE(OnLayer(u"RoomName", rec).empty());
    EXPECT_TRUE(OnLayer(u"Area", rec).empty());
    EXPECT_EQ(H().LiveElementCount(), before);
    EXPECT_TRUE(Rooms().empty());
}

// The room area change command enlarges a room the command made by a point row from one side
// to the same side.
TEST_F(RoomsStayWhole, APointRowEnlargesARoom) {
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000);
    ASSERT_GT(room.NameElement, 0);
    H().Dialogs().AnswerForm("frmCmdPlusMinus", [](forms::FormDriver& d) { d.Click("cmdPlus"); });
    H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1);
    ModelessDriver(H(), "frmCmdRoomDataSet").SetChecked("optTenRetsu", true);
    std::u16string shown;
    H().Dialogs().AnswerForm("frmCmdPlusMinus", [&shown](forms::FormDriver& d) {
        shown = d.Text("txtFloorArea");
        d.Click("cmdCansel");
    });
    const std::vector<std::pair<double, double>> row{
        {10000, 2000}, {12000, 2000}, {12000, 6000}, {10000, 6000}};
    for (const auto& [x, y] : row) {
        H().Click(x, y);
    }
    H().Press(13);
    EXPECT_EQ(H().Depth(), 0);
    Audit("enlarged by a point row");
    EXPECT_TRUE(H().Dialogs().MessageTexts().empty());
    EXPECT_EQ(shown, u"88");
    EXPECT_DOUBLE_EQ(Area(room.NameElement), 88.0);
    const std::vector<TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Header.Field(8), u"88000");
    EXPECT_EQ(rooms[0].Header.Field(9), u"1000");
}

// A hole cut from a rectangular room leaves it rectangular: its sides in the output file, and
// a later change by rectangle is taken.
TEST_F(RoomsStayWhole, AHoleKeepsARectangleRectangular) {
    PlanBuilder::Options column;
    column.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000, column);
    Audit("a room with a hole");
    ASSERT_EQ(room.Outline.size(), 8u);
    EXPECT_DOUBLE_EQ(Area(room.NameElement), 79.0);
    int holeLines = 0;
    for (const std::int32_t e : room.Outline) {
        const UserAreaBytes a = Doc().ReadElementArea(e);
        if (ReadDouble(a, R::dFloorArea) == -1.0) {
            ++holeLines;
            EXPECT_EQ(ReadInt(a, R::nRecNum), room.RecordNo);
            EXPECT_EQ(ReadInt(a, R::nRoomNo),
                      ReadInt(Doc().ReadElementArea(room.NameElement), R::nRoomNo));
            EXPECT_EQ(ReadStr(a, R::sRoomName), u"") << "a hole line carries no room record";
            EXPECT_EQ(ReadInt(a, R::nSideNo), 0);
        } else {
            EXPECT_GE(ReadInt(a, R::nSideNo), 1) << "the outer lines keep their sides";
        }
    }
    EXPECT_EQ(holeLines, 4);
    std::vector<TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Header.Field(8), u"10000");
    EXPECT_EQ(rooms[0].Header.Field(9), u"8000");

    // 2 x 4 m added by rectangle on the right side.
    H().Dialogs().AnswerForm("frmCmdPlusMinus", [](forms::FormDriver& d) { d.Click("cmdPlus"); });
    H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1);
    ModelessDriver(H(), "frmCmdRoomDataSet").SetChecked("optKukei", true);
    H().Dialogs().AnswerForm("frmCmdPlusMinus",
                             [](forms::FormDriver& d) { d.Click("cmdCansel"); });
    H().Click(10000, 2000);
    H().Click(12000, 6000);
    EXPECT_EQ(H().Depth(), 0);
    Audit("enlarged by a rectangle");
    EXPECT_TRUE(H().Dialogs().MessageTexts().empty());
    EXPECT_DOUBLE_EQ(Area(room.NameElement), 87.0);
    EXPECT_DOUBLE_EQ(Value(Formula(room.NameElement, R::sFormulaArea)), 87.0);
}

// A click on a hole's line takes the room it bounds: the takeoff of its whole floor is the
// room's net area.
TEST_F(RoomsStayWhole, AHolesLineStandsForItsRoomInATakeoff) {
    PlanBuilder::Options column;
    column.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000, column);
    ChooseItem(Floor, false);
    Confirm("cmdEnd");
    H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
    H().Click(4500, 3000);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    Audit("the floor taken off by a hole's line");
    const std::vector<std::int32_t> figures = OnLayer(u"Area", room.RecordNo);
    ASSERT_FALSE(figures.empty());
    for (const std::int32_t e : figures) {
        const UserAreaBytes a = Doc().ReadElementArea(e);
        EXPECT_EQ(ReadStr(a, R::sRoomName), u"事務室");
        EXPECT_DOUBLE_EQ(ReadDouble(a, R::dFloorArea), 79.0);
    }
    const std::vector<TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_EQ(rooms[0].Details.size(), 1u);
    EXPECT_DOUBLE_EQ(Value(rooms[0].Details[0].Field(6)), 79.0);
}

// A room with takeoff rows is refused at the pick, as the prompt says, and keeps its outline.
TEST_F(RoomsStayWhole, ATakenOffRoomIsRefusedAtThePick) {
    RoomWithRangeTakeoff(Inside, 0, 0);
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    Audit("a room taken off");
    H().Dialogs().AnswerMsgBox(1, u"拾いを行った部屋の面積は増減出来ません。");
    H().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 1) << "still picking";
    EXPECT_TRUE(std::find(H().Dialogs().Forms().begin(), H().Dialogs().Forms().end(),
                          "frmCmdPlusMinus") == H().Dialogs().Forms().end());
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    Audit("the refused pick");
    const std::vector<TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].Header.Field(8), u"10000");
    ASSERT_EQ(rooms[0].Details.size(), 1u);
    EXPECT_EQ(rooms[0].Details[0].Field(6), u"10.00*8.00");
}

// A rectangle's perimeter is the value of its formula, in the room dialog, the room's records
// and the takeoff figure's lines and hatch alike (two decimals throughout).
TEST_F(RoomsStayWhole, ARectanglesPerimeterIsItsFormulasValue) {
    struct Case {
        double w, h;
        const char16_t* formula;
        double perimeter;
    };
    const Case cases[] = {
        {1004, 1004, u"(1.00+1.00)*2", 4.00},   {1005, 1005, u"(1.01+1.01)*2", 4.04},
        {1006, 1006, u"(1.01+1.01)*2", 4.04},   {3604, 2704, u"(3.60+2.70)*2", 12.60},
        {1006, 2004, u"(1.01+2.00)*2", 6.02},
    };
    double x = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        std::u16string shownValue;
        std::u16string shownFormula;
        PlanBuilder::AnswerMaster(H(), u"");
        H().Start(static_cast<std::int16_t>(CommandId::RoomDataSet));
        ModelessDriver(H(), "frmCmdRoomDataSet").SetChecked("optKukei", true);
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [&](forms::FormDriver& d) {
            shownValue = d.Text("txtAllLength");
            shownFormula = d.Text("txtCulLength");
            d.SetText("txtRoomName", u"事務室");
            d.Click("cmdFinishDef");
        });
        ChooseItem(Floor, true);
        Confirm("cmdEnd");
        H().Click(x, 0);
        H().Click(x + c.w, c.h);
        H().Click(x, 0);
        H().Click(x + c.w, c.h);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
        Audit("a rectangle taken off");
        EXPECT_EQ(shownFormula, c.formula);
        EXPECT_DOUBLE_EQ(runtime::Val(shownValue).ValueOr(-1.0), c.perimeter);
        const std::int16_t rec = CurrentRoomValues.nRecNum;
        std::vector<std::int32_t> carriers = OnLayer(u"RoomName", rec);
        const std::vector<std::int32_t> figures = OnLayer(u"Area", rec);
        ASSERT_EQ(figures.size(), 5u) << "four lines and the hatch";
        carriers.insert(carriers.end(), figures.begin(), figures.end());
        for (const std::int32_t e : carriers) {
            const std::u16string formula = Formula(e, R::sFormulaLength);
            EXPECT_EQ(formula, c.formula);
            EXPECT_DOUBLE_EQ(ReadDouble(Doc().ReadElementArea(e), R::dFloorLength),
                             Value(formula));
        }
        x += 10000.0;
    }
}

// What the estimator types into the room dialog's area and perimeter boxes is stored as the
// value of the formula stored beside it: a value typed over the measured one becomes its own
// formula; a formula typed gives the value, whatever the value box still shows.
TEST_F(RoomsStayWhole, TypedAreasAndPerimetersAreTheirFormulasValues) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::u16string>> typed;
        std::u16string areaFormula;
        double area;
        std::u16string lengthFormula;
        double length;
    };
    const std::u16string area = u"10.00*8.00";
    const std::u16string length = u"(10.00+8.00)*2";
    const Case cases[] = {
        {"nothing typed", {}, area, 80.0, length, 36.0},
        {"an area typed", {{"txtFloorArea", u"75.50"}}, u"75.50", 75.5, length, 36.0},
        {"an area formula typed", {{"txtCulFloor", u"10.00*8.00+0.104"}}, u"10.00*8.00+0.104",
         80.10, length, 36.0},
        {"a value and a formula typed",
         {{"txtFloorArea", u"60"}, {"txtCulFloor", u"10.00*8.00-0.05"}},
         u"10.00*8.00-0.05", 79.95, length, 36.0},
        {"a perimeter typed", {{"txtAllLength", u"37"}}, area, 80.0, u"37", 37.0},
        {"a perimeter formula typed", {{"txtCulLength", u"(10.00+8.00)*2+0.016"}}, area, 80.0,
         u"(10.00+8.00)*2+0.016", 36.02},
        // Formulas of the estimator's own numbers, far from what the outline measures.
        {"an area formula of other sides typed", {{"txtCulFloor", u"3.00*2.40"}}, u"3.00*2.40",
         7.2, length, 36.0},
        {"a perimeter formula of other sides typed", {{"txtCulLength", u"(3.00+2.40)*2"}}, area,
         80.0, u"(3.00+2.40)*2", 10.8},
    };
    double x = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRectangle(Inside, [&c](forms::FormDriver& d) {
            for (const auto& [box, text] : c.typed) {
                d.SetText(box, text);
            }
            d.Click("cmdOK");
        });
        H().Click(x, 0);
        H().Click(x + 10000, 8000);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
        Audit(c.what);
        const std::int16_t rec = CurrentRoomValues.nRecNum;
        std::vector<std::int32_t> holders = OnLayer(u"RoomName", rec);
        ASSERT_EQ(holders.size(), 1u);
        const std::vector<std::int32_t> outline = OnLayer(u"Room", rec);
        ASSERT_EQ(outline.size(), 4u);
        holders.insert(holders.end(), outline.begin(), outline.end());
        for (const std::int32_t e : holders) {
            EXPECT_EQ(Formula(e, R::sFormulaArea), c.areaFormula);
            EXPECT_DOUBLE_EQ(Area(e), c.area);
            EXPECT_EQ(Formula(e, R::sFormulaLength), c.lengthFormula);
            EXPECT_DOUBLE_EQ(ReadDouble(Doc().ReadElementArea(e), R::dFloorLength), c.length);
        }
        x += 20000.0;
    }
    const std::vector<TakeoffRoom> rooms = Rooms();
    Audit("the takeoff output file written");
    ASSERT_EQ(rooms.size(), std::size(cases));
}

// A hole cut out of a room's floor hatch (what the list's openings do) keeps the figure's
// formula texts with the figure: the cut hatch carries the same keys, and no text is left
// owned by nothing.
TEST_F(RoomsStayWhole, AHoleCutOutOfAFloorHatchKeepsItsFormulaTexts) {
    RoomWithRangeTakeoff(Inside, 0, 0);
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    Audit("a floor taken off");
    const std::int16_t rec = CurrentRoomValues.nRecNum;
    std::int32_t hatch = 0;
    for (const std::int32_t e : OnLayer(u"Area", rec)) {
        if (Doc().ElementType(e) == 15) {
            hatch = e;
        }
    }
    ASSERT_GT(hatch, 0);
    const std::u16string areaKey = Doc().ReadElementStr(hatch, R::sFormulaArea.Position);
    const std::u16string lengthKey = Doc().ReadElementStr(hatch, R::sFormulaLength.Position);
    ASSERT_EQ(areaKey.rfind(u"guid_", 0), 0u);
    const std::int32_t hole[] = {H().AddLine(4000, 3000, 5000, 3000),
                                 H().AddLine(5000, 3000, 5000, 4000),
                                 H().AddLine(5000, 4000, 4000, 4000),
                                 H().AddLine(4000, 4000, 4000, 3000)};
    const std::int32_t cut = mdlCommon::ReshapeHatchFigure(Doc(), hatch, hole);
    ASSERT_GT(cut, 0);
    EXPECT_TRUE(H().IsDeleted(hatch));
    Audit("a hole cut out of the hatch");
    EXPECT_EQ(Doc().ReadElementStr(cut, R::sFormulaArea.Position), areaKey);
    EXPECT_EQ(Doc().ReadElementStr(cut, R::sFormulaLength.Position), lengthKey);
    EXPECT_EQ(Formula(cut, TakeoffSlotLayout::sFormulaArea), u"10.00*8.00");
    EXPECT_GT(Doc().GroupElementNo(areaKey.substr(5)), 0);
}

// The output file's room line against the room: an area the estimator typed stands as the
// room's, whatever its outline measures; an area written with the outline's own measures is
// the outline's and must come out as the outline does (its sides multiplied wrongly are a
// fault, not a typed area).
TEST_F(RoomsStayWhole, OnlyAnAreaOfTheEstimatorsOwnNumbersStandsApartFromItsOutline) {
    struct Case {
        std::u16string areaFormula;
        double area;
        bool held; // the audit finds the area is not its outline's
    };
    const Case cases[] = {
        {u"10.00*8.00", 80.0, false},
        {u"8.00*10.00", 80.0, false},
        {u"75.5", 75.5, false},
        {u"3.00*2.40", 7.2, false},
        {u"(10.00*8.00)-(3.00*2.40)", 72.8, false},
        {u"10.00*10.00", 100.0, true},
        {u"(10.00+8.00)*2", 36.0, true},
        {u"80*1.0-0.5", 79.5, false},
        {u"80*1.0-8", 72.0, true},
    };
    double x = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.areaFormula).toStdString());
        StartRectangle(Inside, [](forms::FormDriver& d) { d.Click("cmdOK"); });
        H().Click(x, 0);
        H().Click(x + 10000, 8000);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
        const std::int16_t rec = CurrentRoomValues.nRecNum;
        std::vector<std::int32_t> holders = OnLayer(u"RoomName", rec);
        const std::vector<std::int32_t> outline = OnLayer(u"Room", rec);
        holders.insert(holders.end(), outline.begin(), outline.end());
        for (const std::int32_t e : holders) {
            ASSERT_TRUE(mdlCommon::StoreFormulaString(Doc(), e, R::sFormulaArea.Position, 0,
                                                      c.areaFormula));
            UserAreaBytes bytes = Doc().ReadElementArea(e);
            WriteDouble(bytes, R::dFloorArea, c.area);
            Doc().WriteElementArea(e, bytes);
        }
        std::vector<takeofftest::AuditFinding> findings = takeofftest::TakeoffAudit(f);
        std::erase_if(findings, [rec](const takeofftest::AuditFinding& found) {
            return found.Rule != 4 || found.Room != rec ||
                   found.What.find("is not its outline's") == std::string::npos;
        });
        EXPECT_EQ(!findings.empty(), c.held) << takeofftest::DescribeFindings(findings);
        x += 20000.0;
    }
}

// A room deleted by the room delete command takes the formula texts of its outline, name and
// takeoff figures along; its neighbour keeps its own. A room whose name is changed in its
// command keeps no text of its old name.
TEST_F(RoomsStayWhole, ADeletedRoomLeavesNoFormulaTextBehind) {
    RoomWithRangeTakeoff(Inside, 0, 0, u"A室");
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    PlanBuilder::Options b;
    b.Name = u"B室";
    f.Plan().Rectangle(20000, 0, 23000, 3000, b);
    Audit("two rooms");
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    H().Start(static_cast<std::int16_t>(CommandId::DeleteRoom));
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_TRUE(OnLayer(u"Room", 1).empty());
    Audit("A deleted");
    H().Start(static_cast<std::int16_t>(CommandId::Undo));
    Audit("the delete undone");
}

// A small plan made and changed through the commands, one room cancelled with Esc after its
// takeoff, saved, reopened by a program started afresh and given one more room: the automatic
// takeoff gives every room line and every row its closed-form value, and no row of the
// cancelled room.
TEST_F(RoomsStayWhole, APlanKeepsItsValuesThroughACancelledRoomAndAReopen) {
    auto options = [](std::u16string name) {
        PlanBuilder::Options o;
        o.Name = std::move(name);
        return o;
    };
    // A: 10 x 8 m with a 1 x 1 m column: 79 m², still a rectangle.
    PlanBuilder::Options a = options(u"A室");
    a.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
    f.Plan().Rectangle(0, 0, 10000, 8000, a);
    Audit("A");
    // B: an L of 6 x 3 m and 3 x 3 m: 27 m².
    f.Plan().PointRow({{20000, 0}, {26000, 0}, {26000, 3000}, {23000, 3000}, {23000, 6000},
                       {20000, 6000}},
                      options(u"B室"));
    Audit("B");
    // C: 6 x 6 m with a half circle of radius 3 m on its right: 36 + 4.5 pi = 50.14 m².
    f.Plan().PointRow({{0, 20000}, {6000, 20000}, {9000, 23000, true}, {6000, 26000, true},
                       {0, 26000}},
                      options(u"C室"));
    Audit("C");
    // D: 10 x 8 m enlarged in its own command by 2 x 4 m, then its whole floor taken off.
    StartRectangle(Inside, Enlarge, u"D室");
    H().Click(30000, 0);
    H().Click(40000, 8000);
    H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", Takeoff);
    ChooseItem(Floor, false);
    Confirm("cmdEnd");
    H().Click(40000, 2000);
    H().Click(42000, 6000);
    ASSERT_EQ(H().Depth(), 0);
    Audit("D");
    // E: 10 x 8 m enlarged afterwards by a point row of 2 x 4 m: 88 m².
    f.Plan().Rectangle(50000, 0, 60000, 8000, options(u"E室"));
    EnlargeByPoints(55000, 0, {{60000, 2000}, {62000, 2000}, {62000, 6000}, {60000, 6000}});
    Audit("E");
    // X: made with a floor taken off, then cancelled with Esc while its name is placed.
    RoomWithRangeTakeoff(Inside, 0, 40000, u"X室");
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    Audit("X cancelled");

    // Saved, then opened again by a program that knows nothing of the rooms made.
    H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
    H().Start(static_cast<std::int16_t>(CommandId::FileSave));
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_TRUE(H().Dialogs().MessageTexts().empty());
    ResetCurrentRoomValues();
    // Just saved: the open asks no save question.
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    H().Start(static_cast<std::int16_t>(CommandId::FileOpenQDX));
    ASSERT_EQ(H().Depth(), 0);
    Audit("reopened");
    // F: 3 x 3 m, the room made after the reopen.
    f.Plan().Rectangle(20000, 40000, 23000, 43000, options(u"F室"));
    Audit("F");

    struct Expected {
        std::u16string side1, side2;
        std::vector<double> rows;
    };
    const std::map<std::u16string, Expected> expected{
        {u"A室", {u"10000", u"8000", {}}}, {u"B室", {u"27000", u"1000", {}}},
        {u"C室", {u"50140", u"1000", {}}}, {u"D室", {u"88000", u"1000", {88.0}}},
        {u"E室", {u"88000", u"1000", {}}}, {u"F室", {u"3000", u"3000", {}}},
    };
    const std::vector<TakeoffRoom> rooms = Rooms();
    EXPECT_EQ(rooms.size(), expected.size());
    for (const TakeoffRoom& room : rooms) {
        const std::u16string name = room.Header.Field(5);
        SCOPED_TRACE(QString::fromStdU16String(name).toStdString());
        const auto want = expected.find(name);
        ASSERT_NE(want, expected.end()) << "a room that is not on the plan";
        EXPECT_EQ(room.Header.Field(8), want->second.side1);
        EXPECT_EQ(room.Header.Field(9), want->second.side2);
        ASSERT_EQ(room.Details.size(), want->second.rows.size());
        for (std::size_t i = 0; i < room.Details.size(); ++i) {
            EXPECT_DOUBLE_EQ(Value(room.Details[i].Field(6)), want->second.rows[i]);
        }
    }
}

} // namespace
