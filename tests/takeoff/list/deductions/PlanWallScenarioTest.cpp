// A plan wall measured, labelled and deducted through the commands, as an estimator does it:
// the room entered, its wall measured by reference lines with a formula label, a door and a
// window placed on it, the door deleted again, then Undo and Redo. After every step the row's
// stored formula and quantity, its label on the plan and the takeoff output file agree with
// the value worked out by hand.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "core/mdlCalc.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

takeofftest::TakeoffFixture::Options WithWindow() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t900\t2000\t1\t0\t0\t0\t0\t");
    return o;
}

class PlanWallScenario : public ::testing::Test {
protected:
    PlanWallScenario() : f(WithWindow()) {
        RegisterListCommands();
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        room = f.Plan().Rectangle(0, 0, 10000, 8000);
    }
    ~PlanWallScenario() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }

    // The storey 2500 and skirting 100 give the wall its height of 2.40; labels are wanted.
    void Prepare() {
        std::vector<std::int32_t> roomElements = room.Outline;
        roomElements.push_back(room.NameElement);
        for (const std::int32_t e : roomElements) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            WriteDouble(area, R::dCeilingHeight, 2500.0);
            WriteDouble(area, R::dWoodHeight, 100.0);
            Doc().WriteElementArea(e, area);
        }
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }
    // The wall by its four lines, less the skirting, with its label.
    void MeasureWall() {
        constexpr int Wall = 2;
        H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.SetChecked("optMinus", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(10000, 4000);
        H().Click(5000, 8000);
        H().Click(0, 4000);
        H().Press(13);
        H().Click(4000, 3000);
        H().Click(6000, 4000);
        ASSERT_EQ(H().Depth(), 0);
    }
    void Place(const std::u16string& mark, double x) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(x, -1500);
        ASSERT_EQ(H().Depth(), 0);
    }
    void Delete(double x) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(x, 0);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }

    // The wall row's detail number: the row of part 030 of the room.
    std::int16_t WallDetail() {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                return a.GetInt(T::nDetailNum.Position);
            }
        }
        return 0;
    }
    // The texts of the row's labels.
    std::vector<std::u16string> Labels(std::int16_t detail) {
        std::vector<std::u16string> texts;
        CVelmoraCtrl& control = H().Control();
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
                Doc().GetUserAreaInt(e, 2) != detail) {
                continue;
            }
            const auto element = control.GetDrawElement(e);
            std::int16_t n = 0;
            QString text;
            element->GetTextStringData(n, 0, nullptr, nullptr, text);
            texts.push_back(text.toStdU16String());
        }
        return texts;
    }
    // The wall's formula as the output file holds it, evaluated on its own in the context of
    // the wall's figure (its fitting marks are the openings' areas there).
    std::vector<std::pair<std::u16string, double>> FileRows() {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::int32_t figure = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (figure == 0 && a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                figure = e;
            }
        }
        std::vector<std::pair<std::u16string, double>> rows;
        for (const auto& r : out.Rooms()) {
            for (const auto& line : r.Details) {
                if (line.Field(2) == u"030") {
                    double v = -1.0;
                    EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), line.Field(6), figure, v));
                    rows.emplace_back(line.Field(6), v);
                }
            }
        }
        return rows;
    }

    // The wall row as the takeoff list shows it: formula and total.
    std::pair<std::u16string, std::u16string> ListedWall() {
        std::pair<std::u16string, std::u16string> shown;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&shown](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::Formula, r).starts_with(u"(10.00+8.00+10.00+8.00)")) {
                    shown = {g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)};
                }
            }
            d.Click("cmdClose");
        });
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(5000, 0);
        EXPECT_EQ(H().Depth(), 0);
        return shown;
    }

    // After a step: the row's formula and quantity, its one label showing both, the list and
    // the output file.
    void Expect(const std::u16string& formula, double value, const char* step) {
        SCOPED_TRACE(step);
        const std::int16_t detail = WallDetail();
        ASSERT_NE(detail, 0);
        std::u16string stored, layer;
        double quantity = 0.0;
        mdlCommon::GetDetailValue(room.RecordNo, detail, stored, layer, quantity);
        EXPECT_EQ(stored, formula);
        EXPECT_NEAR(quantity, value, 1e-9);
        const std::vector<std::u16string> labels = Labels(detail);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0], formula + u"=" + runtime::Format(value, u"0.00"));
        const auto listed = ListedWall();
        EXPECT_EQ(listed.first, formula);
        EXPECT_EQ(listed.second, runtime::Format(value, u"0.00"));
        const auto file = FileRows();
        ASSERT_EQ(file.size(), 1u);
        EXPECT_EQ(file[0].first, formula);
        EXPECT_NEAR(file[0].second, value, 1e-9);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
};

TEST_F(PlanWallScenario, TheLabelFollowsEveryDeductionAndItsUndo) {
    ASSERT_NE(room.RecordNo, 0);
    Prepare();
    MeasureWall();
    const std::u16string wall = u"(10.00+8.00+10.00+8.00)*2.40";
    Expect(wall, 86.40, "measured");

    // The door reaches the floor: 0.90 x (2.00 - 0.10) = 1.71 m2.
    Place(u"WD1", 5000);
    Expect(wall + u"-WD1", 84.69, "door");
    // The window: 0.90 x 2.00 = 1.80 m2.
    Place(u"AW1", 2000);
    Expect(wall + u"-WD1-AW1", 82.89, "window");
    Delete(5000);
    Expect(wall + u"-AW1", 84.60, "door deleted");

    H().Control().Undo();
    Expect(wall + u"-WD1-AW1", 82.89, "undo of the deletion");
    H().Control().Redo();
    Expect(wall + u"-AW1", 84.60, "redo of the deletion");
}

} // namespace
