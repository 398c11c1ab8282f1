// The room area change through the command: a region added to or cut from a room changes its
// outline to the true union or difference (holes and arcs kept), and the area, perimeter and
// formulas in the records and in the takeoff output file follow the new outline. Changes the
// outline cannot take are refused with a message and leave the drawing as it was.
#include "../RoomsFixture.h"

#include "rooms/frmCmdPlusMinus.h"
#include "rooms/mdlPresident.h"
#include "rooms/mdlRoomPlusMinusInput.h"
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "figures/mdlRoomPlusMinus.h"
#include "measure/clsCmdAutoGather.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "framework/CommandId.h"

#include "harness/ModelessDriver.h"
#include "harness/TakeoffFile.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace roomstest;
namespace R = RoomRecordLayout;

constexpr std::int16_t Rec = 7;

class AreaChange : public RoomsFixture {
protected:
    void SetUp() override {
        RoomsFixture::SetUp();
        // Side lengths in formulas with two decimals, as drawings are usually set up.
        UserAreaBytes two;
        two.SetInt(0, 2);
        ASSERT_TRUE(Doc().WriteDrawingBytes(DrawingSettingsArea::LengthTermDecimals.Position,
                                            two.Bytes()));
    }

    // A room with the given loops, its area, perimeter and area formula in every record.
    std::int32_t Room(const std::vector<mdlPresident::Ring>& loops, double area, double length,
                      std::int16_t kind = 0, const std::u16string& areaFormula = u"10.00*8.00") {
        const std::int32_t name = AddRoom(Rec, loops, 2000, 1000, u"会議室", kind);
        std::vector<std::int32_t> all = OutlineElements(Rec);
        all.push_back(name);
        for (std::int32_t e : all) {
            UserAreaBytes a = Doc().ReadElementArea(e);
            a.SetDouble(R::dFloorArea.Position, area);
            a.SetDouble(R::dFloorLength.Position, length);
            a.SetStr(R::sFormulaArea.Position, areaFormula);
            EXPECT_TRUE(Doc().WriteElementArea(e, a));
        }
        return name;
    }
    std::int32_t TenByEight() {
        const std::int32_t name = Room({Rect(0, 0, 10000, 8000)}, 80.0, 36.0);
        mdlRoomPlusMinus::NumberRectRoomSides(OutlineElements(Rec));
        return name;
    }

    // Queues the dialog's answer; `shown` receives the area box as the dialog showed it.
    void AnswerDialog(const char* button, std::u16string* shownArea = nullptr,
                      std::u16string* shownFormula = nullptr) {
        Harness().Dialogs().AnswerForm(
            "frmCmdPlusMinus", [button, shownArea, shownFormula](forms::FormDriver& d) {
                if (shownArea != nullptr) {
                    *shownArea = d.Text("txtFloorArea");
                }
                if (shownFormula != nullptr) {
                    *shownFormula = d.Text("txtCulFloor");
                }
                d.Click(button);
            });
    }
    // Starts the command on the room at (x, y) and chooses add or subtract in the dialog, with
    // the rectangle or point-row method.
    void Begin(double x, double y, const char* button, bool rectangle) {
        AnswerDialog(button);
        Harness().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
        Harness().Click(x, y);
        ASSERT_EQ(Harness().Depth(), 1);
        takeofftest::ModelessDriver window(Harness(), QStringLiteral("frmCmdRoomDataSet"));
        window.SetChecked(rectangle ? "optKukei" : "optTenRetsu", true);
    }

    double NameArea(std::int32_t name) {
        return ReadDouble(Doc().ReadElementArea(name), R::dFloorArea);
    }
    std::size_t Loops(std::int32_t name) {
        mdlRoomPlusMinus::RoomOutline outline;
        EXPECT_TRUE(mdlRoomPlusMinus::ReadRoomOutline(Doc(), name, outline));
        return outline.loopElements.size();
    }
    // The room line of the takeoff output file written from the drawing.
    takeofftest::TakeoffLine RoomLine() {
        QTemporaryDir dir;
        const std::filesystem::path path =
            std::filesystem::path(dir.path().toStdString()) / "RLMDataplan.dat";
        std::string error;
        EXPECT_TRUE(autogather::WriteTakeoffFile(Doc(), path, &error)) << error;
        takeofftest::TakeoffFile file;
        EXPECT_TRUE(file.Read(path, &error)) << error;
        const std::vector<takeofftest::TakeoffRoom> rooms = file.Rooms();
        EXPECT_EQ(rooms.size(), 1u);
        return rooms.empty() ? takeofftest::TakeoffLine{} : rooms.front().Header;
    }
};

TEST_F(AreaChange, ARectangleCutInsideMakesAHoleAndTheRecordsFollow) {
    const std::int32_t name = TenByEight();
    std::u16string shown;
    std::u16string formula;
    Begin(5000, 0, "cmdMinus", true);
    AnswerDialog("cmdCansel", &shown, &formula);
    Harness().Click(4000, 3000);
    Harness().Click(5000, 4000);

    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(shown, u"79");
    EXPECT_EQ(formula, u"(10.00*8.00)-(1*1)");
    EXPECT_DOUBLE_EQ(NameArea(name), 79.0);
    EXPECT_EQ(Loops(name), 2u);
    // The outer lines take the new area and keep their sides; the hole's lines carry -1.
    int holeLines = 0;
    for (std::int32_t e : OutlineElements(Rec)) {
        const UserAreaBytes a = Doc().ReadElementArea(e);
        if (ReadInt(a, R::nSideNo) == 0) {
            ++holeLines;
            EXPECT_DOUBLE_EQ(NameArea(e), -1.0) << "hole line " << e;
            continue;
        }
        EXPECT_DOUBLE_EQ(NameArea(e), 79.0) << "outline element " << e;
        EXPECT_DOUBLE_EQ(ReadDouble(a, R::dFloorLength), 36.0);
    }
    EXPECT_EQ(holeLines, 4);
    // Still a rectangle: the room line gives its sides.
    const takeofftest::TakeoffLine line = RoomLine();
    EXPECT_EQ(line.Field(8), u"10000");
    EXPECT_EQ(line.Field(9), u"8000");
    EXPECT_EQ(AttrDepth(), 0);
}

TEST_F(AreaChange, ARectangleAddedAlongASideMergesIntoOneLoop) {
    const std::int32_t name = TenByEight();
    std::u16string shown;
    std::u16string formula;
    Begin(10000, 4000, "cmdPlus", true);
    AnswerDialog("cmdCansel", &shown, &formula);
    Harness().Click(10000, 0);
    Harness().Click(12000, 8000);

    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(shown, u"96");
    EXPECT_EQ(formula, u"(10.00*8.00)+(2*8)");
    EXPECT_DOUBLE_EQ(NameArea(name), 96.0);
    EXPECT_EQ(Loops(name), 1u);
    EXPECT_EQ(RoomLine().Field(8), u"96000");
}

TEST_F(AreaChange, DecimalsOutsideTwoToFourStillGiveTheNewValues) {
    for (const std::int16_t decimals : {0, 1, 5, -1}) {
        SCOPED_TRACE(decimals);
        UserAreaBytes value;
        value.SetInt(0, decimals);
        ASSERT_TRUE(Doc().WriteDrawingBytes(DrawingSettingsArea::AreaDecimals.Position,
                                            value.Bytes()));
        ASSERT_TRUE(Doc().WriteDrawingBytes(DrawingSettingsArea::LengthDecimals.Position,
                                            value.Bytes()));
        const std::int32_t name = TenByEight();
        Begin(5000, 0, "cmdMinus", false);
        AnswerDialog("cmdCansel");
        // A notch 1.5 m deep cut from the bottom side.
        Harness().Click(4000, 0);
        Harness().Click(4000, 1500);
        Harness().Click(5000, 1500);
        Harness().Click(5000, 0);
        Harness().Enter();
        EXPECT_EQ(Harness().Depth(), 0);
        EXPECT_DOUBLE_EQ(NameArea(name), 78.5);
        EXPECT_DOUBLE_EQ(ReadDouble(Doc().ReadElementArea(name), R::dFloorLength), 39.0);
        std::vector<std::int32_t> all = OutlineElements(Rec);
        all.push_back(name);
        Harness().Control().Delete(static_cast<std::int32_t>(all.size()), all.data());
    }
}

TEST_F(AreaChange, AnOverlappingRectangleIsCountedOnce) {
    // A point row that starts on the room's side and runs around a piece of it: the overlap
    // must not be added twice, so the area is the new outline's and the formula the bare value.
    const std::int32_t name = TenByEight();
    std::u16string shown;
    std::u16string formula;
    Begin(10000, 4000, "cmdPlus", false);
    AnswerDialog("cmdCansel", &shown, &formula);
    Harness().Click(10000, 2000);
    Harness().Click(12000, 2000);
    Harness().Click(12000, 6000);
    Harness().Click(10000, 6000);
    Harness().Enter();

    EXPECT_EQ(shown, u"88");
    EXPECT_EQ(formula, u"88");
    EXPECT_DOUBLE_EQ(NameArea(name), 88.0);
    EXPECT_EQ(Harness().Depth(), 0);
}

// An addition drawn from the side along it first and out (A and B on the right side, C and D
// out) closes from its last point back to the first: its last point is not on a line of the
// room, so Enter refuses it with the reason, drops that point and leaves the drawing as it
// was. Ended on the side, the same piece is taken.
TEST_F(AreaChange, AnAdditionAlongASideFirstIsRefusedWithItsReasonUntilItEndsOnTheSide) {
    const std::int32_t name = TenByEight();
    const std::vector<ElementState> before = Snapshot();
    Begin(10000, 4000, "cmdPlus", false);
    Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"点列の終点は部屋の線分上でなくてはなりません。");
    std::u16string shown;
    AnswerDialog("cmdCansel", &shown);
    for (const auto& [x, y] : {std::pair{10000.0, 2000.0}, {10000.0, 6000.0}, {12000.0, 6000.0},
                               {12000.0, 2000.0}}) {
        Harness().Click(x, y);
    }
    Harness().Enter();
    EXPECT_EQ(Harness().Dialogs().PendingAnswers(), 1u) << "the reason told, the dialog not shown";
    EXPECT_EQ(Harness().Depth(), 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(mdlRoomPlusMinus::g_nPointCnt, 3) << "the point off the side is dropped";

    Harness().Click(12000, 2000);
    Harness().Click(10000, 2000);
    Harness().Enter();
    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(shown, u"88");
    EXPECT_DOUBLE_EQ(NameArea(name), 88.0);
    EXPECT_EQ(Loops(name), 1u);
    EXPECT_TRUE(Harness().Dialogs().Failures().empty());
    EXPECT_EQ(AttrDepth(), 0);
}

struct Refusal {
    const char* what;
    std::vector<std::pair<double, double>> points; // a point row, cut from the room
    mdlPresident::ChangeOutcome outcome;
};

class RefusedChange : public AreaChange, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedChange, LeavesTheDrawingAsItWas) {
    const Refusal& c = GetParam();
    const std::int32_t name = Room({Rect(0, 0, 10000, 8000)}, 80.0, 36.0);
    const std::vector<ElementState> before = Snapshot();
    Begin(5000, 0, "cmdMinus", false);
    for (const auto& [x, y] : c.points) {
        Harness().Click(x, y);
    }
    Harness().Dialogs().AnswerMsgBox(forms::vbOK, mdlPresident::RefusalMessage(c.outcome));
    Harness().Enter();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Harness().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(Harness().Depth(), 1) << "the command waits for another region";
    Harness().Esc();
    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_DOUBLE_EQ(NameArea(name), 80.0);
    EXPECT_EQ(AttrDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedChange,
    ::testing::Values(Refusal{"divides",
                              {{3000, 0}, {4000, 0}, {4000, 8000}, {3000, 8000}},
                              mdlPresident::ChangeOutcome::Divides},
                      Refusal{"crossing",
                              {{0, 3000}, {5000, 5000}, {5000, 3000}, {0, 5000}},
                              mdlPresident::ChangeOutcome::Crossing}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

TEST_F(AreaChange, ARoomWithAnArcKeepsItWhenAHoleIsCut) {
    // 4 x 3 m with a semicircular bay of radius 2 m on its top side.
    mdlPresident::Ring outer;
    outer.Add(0, 0).Add(4000, 0).Add(4000, 3000).Add(2000, 5000, mdlPresident::RingThroughPoint)
        .Add(0, 3000);
    // Its area formula is the bare number a point row gets, its area that number.
    const std::int32_t name = Room({outer}, 18.28, 14.0 + 2 * std::numbers::pi, 0, u"18.28");
    Begin(2000, 0, "cmdMinus", true);
    // The room carries no side numbers: the rectangle method is refused.
    Harness().Dialogs().AnswerMsgBox(
        forms::vbOK, u"矩形指定で増分領域を指定する場合は　矩形の部屋を選択して下さい。");
    Harness().Click(1000, 1000);
    AnswerDialog("cmdCansel");
    {
        takeofftest::ModelessDriver window(Harness(), QStringLiteral("frmCmdRoomDataSet"));
        window.SetChecked("optTenRetsu", true);
    }
    Harness().Click(1000, 1000);
    Harness().Click(2000, 1000);
    Harness().Click(2000, 2000);
    Harness().Click(1000, 2000);
    Harness().Enter();

    const double expected = std::round((12.0 + 2 * std::numbers::pi - 1.0) * 100) / 100;
    EXPECT_DOUBLE_EQ(NameArea(name), expected);
    EXPECT_EQ(Loops(name), 2u);
    int arcs = 0;
    for (std::int32_t e : OutlineElements(Rec)) {
        arcs += Doc().ElementType(e) == 4 ? 1 : 0;
    }
    EXPECT_GE(arcs, 1);
    EXPECT_EQ(Harness().Depth(), 0);
}

TEST_F(AreaChange, PickingNothingOrEscEndsWithoutAChange) {
    TenByEight();
    const std::vector<ElementState> before = Snapshot();
    Harness().Start(static_cast<std::int16_t>(CommandId::PlusMinus));
    Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋を選択してください");
    Harness().Click(20000, 20000);
    EXPECT_EQ(Harness().Depth(), 1);
    Harness().Esc();
    EXPECT_EQ(Harness().Depth(), 0);
    EXPECT_EQ(Snapshot(), before);
}

// ---- The dialog ----

TEST_F(AreaChange, TheDialogNamesTheKindAndItsCloseBoxEnds) {
    struct Case {
        std::int16_t kind;
        const char16_t* no;
        const char16_t* name;
        const char16_t* area;
    };
    const Case cases[] = {{0, u"部屋NO", u"部屋名称", u"床面積"},
                          {1, u"NO", u"雑領域名称", u"面積"},
                          {2, u"NO", u"外部名称", u"面積"}};
    for (const Case& c : cases) {
        const std::int32_t name = AddRoom(static_cast<std::int16_t>(20 + c.kind),
                                          {Rect(0, 0, 1000, 1000)}, 500, 500, u"X", c.kind);
        frmCmdPlusMinus dlg;
        dlg.setData(name);
        dlg.Load();
        EXPECT_EQ(dlg.lblNo->text().toStdU16String(), c.no);
        EXPECT_EQ(dlg.lblName->text().toStdU16String(), c.name);
        EXPECT_EQ(dlg.lblArea->text().toStdU16String(), c.area);
    }
    // An add chosen once is not repeated by a later showing closed by its close box.
    frmCmdPlusMinus dlg;
    Harness().Dialogs().AnswerForm("frmCmdPlusMinus",
                                   [](forms::FormDriver& d) { d.Click("cmdPlus"); });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Choice(), 1);
    Harness().Dialogs().AnswerForm("frmCmdPlusMinus",
                                   [](forms::FormDriver& d) { d.GetForm().close(); });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Choice(), 0);
}

} // namespace
