// An elevation wall taken off through the commands: the room entered, its wall measured with a
// label, a door, a window and a column placed, the door deleted, an opening marked from the
// list and its row deleted again, a term posted from the list; then every step taken back by
// Undo and given again by Redo. After each step the row's stored formula and quantity, its
// label, the output file's formula and the wall hatch's holes agree with the hand value.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "core/mdlCalc.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t900\t2000\t1\t0\t0\t0\t0\t");
    o.CatalogRows.push_back(u"A\t070\t柱型");
    o.CatalogRows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    return o;
}

struct State {
    std::u16string formula;
    double value;
    int holes;
};

class ElevationWallScenario : public ::testing::Test {
protected:
    ElevationWallScenario() : f(Catalogue()) {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(DrawingSettingsArea::DrawingMode.Position, 1);
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
        room = f.Plan().Rectangle(0, 0, 10000, 2400);
        // The skirting of 100 mm comes off the door's height.
        std::vector<std::int32_t> roomElements = room.Outline;
        roomElements.push_back(room.NameElement);
        for (const std::int32_t e : roomElements) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            WriteDouble(area, R::dWoodHeight, 100.0);
            Doc().WriteElementArea(e, area);
        }
    }
    ~ElevationWallScenario() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }

    void MeasureWall() {
        constexpr int Wall = 2;
        H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        H().Click(5000, 1200);
        H().Click(5500, 3000);
        ASSERT_EQ(H().Depth(), 0);
    }
    void ChooseFitting(const std::u16string& mark) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            d.SetText("txtFitsNum", u"1");
            d.Click("cmdOK");
        });
    }
    void PlaceFitting(const std::u16string& mark, double x) {
        ChooseFitting(mark);
        H().Start(static_cast<std::int16_t>(CommandId::AddFitsElev));
        H().Click(5000, 0);
        H().Click(x, 1200);
        H().Click(x, 2000);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    void DeleteFitting(double x, double y) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(x, y);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    void PlaceColumn(double x) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            d.SetChecked(forms::IndexedName("optMenu", 0), true);
            auto* tabs = d.GetForm().findChild<QTabBar*>("tabSetting");
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
            auto* combo = d.GetForm().findChild<QComboBox*>(forms::IndexedName("cmbPos", 0));
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(combo->findText(QStringLiteral("柱型")));
            GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", 0)).Click(1, 1);
            d.SetText("txtSet(0)", u"150");
            d.SetText("txtSet(1)", u"150");
            d.SetText("txtSet(2)", u"0");
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        H().Dialogs().AnswerForm("frmFormulaRect",
                                 [](forms::FormDriver& d) { d.Click("cmdOK"); });
        H().Start(static_cast<std::int16_t>(CommandId::SynchroInspect));
        H().Click(5000, 0);
        H().Click(x, 0);
        H().Click(x + 600, 2400);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    void OnList(std::function<void(forms::FormDriver&, GridDriver&)> script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    }
    void CloseList() {
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    }
    void StartList() {
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(5000, 0);
    }
    frmCmdRoomDataSet* InputWindow() {
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
                return static_cast<frmCmdRoomDataSet*>(form);
            }
        }
        return nullptr;
    }
    // Ticks the row whose part code column shows `part` (or whose formula is `formula`).
    static void TickRow(GridDriver& g, const std::u16string& formula) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            const bool wall = formula.empty() && g.Cell(GatherCol_PartCode, r) == u"030";
            if (wall || (!formula.empty() && g.Cell(GatherCol_Formula, r) == formula)) {
                g.Tick(r);
                return;
            }
        }
        ADD_FAILURE() << "no such row";
    }
    static constexpr int GatherCol_Formula = 11;
    static constexpr int GatherCol_PartCode = 15;

    // An opening of its own row, 900 x 1000, marked from the list.
    void MarkOpening(double x) {
        OnList([](forms::FormDriver& d, GridDriver& g) {
            TickRow(g, u"");
            d.Click("CmdAperture");
        });
        H().Dialogs().AnswerForm("frmCmdAperture",
                                 [](forms::FormDriver& d) { d.Click("cmdOK"); });
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        CloseList();
        StartList();
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        H().Click(x, 200);
        H().Click(x + 900, 1200);
        ASSERT_EQ(H().Depth(), 0);
    }
    void DeleteRow(const std::u16string& formula) {
        OnList([formula](forms::FormDriver& d, GridDriver& g) {
            TickRow(g, formula);
            d.Click("cmdDel");
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes);
        CloseList();
        StartList();
        ASSERT_EQ(H().Depth(), 0);
    }
    // A 1000 x 1000 rectangle posted to the wall row with 拾い設定.
    void PostToWall() {
        OnList([](forms::FormDriver& d, GridDriver& g) {
            TickRow(g, u"");
            d.SetChecked("optRange", true);
            d.Click("cmdGather");
        });
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        CloseList();
        StartList();
        ASSERT_EQ(H().Depth(), 1);
        if (frmCmdRoomDataSet* w = InputWindow()) {
            w->optKukei->click();
        }
        H().Click(8000, 1300);
        H().Click(9000, 2300);
        ASSERT_EQ(H().Depth(), 0);
    }

    std::int32_t WallFigure() {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (Doc().ElementType(e) == 15 && a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                return e;
            }
        }
        return 0;
    }
    // The loops cut out of the wall's hatch, read from its components without a change to
    // the drawing (a change here would join the undo step under test).
    int Holes() {
        std::set<std::int16_t> loops;
        for (const auto& c : Doc().CompElements(WallFigure())) {
            if (!c.visible && c.layer > 0 && (c.type == 2 || c.type == 4 || c.type == 5)) {
                loops.insert(c.layer);
            }
        }
        return static_cast<int>(loops.size());
    }
    std::vector<std::u16string> Labels(std::int16_t detail) {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
                Doc().GetUserAreaInt(e, 2) != detail) {
                continue;
            }
            std::int16_t n = 0;
            QString text;
            H().Control().GetDrawElement(e)->GetTextStringData(n, 0, nullptr, nullptr, text);
            texts.push_back(text.toStdU16String());
        }
        return texts;
    }
    std::vector<std::pair<std::u16string, double>> FileRows(std::int32_t context) {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::vector<std::pair<std::u16string, double>> rows;
        for (const auto& r : out.Rooms()) {
            for (const auto& line : r.Details) {
                if (line.Field(2) == u"030") {
                    double v = -1.0;
                    EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), line.Field(6), context, v));
                    rows.emplace_back(line.Field(6), v);
                }
            }
        }
        return rows;
    }
    void Expect(const State& s, const std::string& step) {
        SCOPED_TRACE(step);
        const std::int32_t wall = WallFigure();
        ASSERT_NE(wall, 0);
        const std::int16_t detail = Doc().GetUserAreaInt(wall, T::nDetailNum.Position);
        std::u16string stored, layer;
        double quantity = 0.0;
        mdlCommon::GetDetailValue(room.RecordNo, detail, stored, layer, quantity);
        EXPECT_EQ(stored, s.formula);
        EXPECT_NEAR(quantity, s.value, 1e-9);
        const std::vector<std::u16string> labels = Labels(detail);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0], s.formula + u"=" + runtime::Format(s.value, u"0.00"));
        const auto file = FileRows(wall);
        ASSERT_EQ(file.size(), 1u);
        EXPECT_EQ(file[0].first, s.formula);
        EXPECT_NEAR(file[0].second, s.value, 1e-9);
        EXPECT_EQ(Holes(), s.holes);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
};

TEST_F(ElevationWallScenario, EveryStepAndItsUndoKeepListLabelFileAndHatchInStep) {
    ASSERT_NE(room.RecordNo, 0);
    const std::u16string w = u"10.00*2.40";
    // Door: 0.90 x (2.00 - 0.10) = 1.71; window 0.90 x 2.00 = 1.80; column 0.6 x 2.4 = 1.44;
    // opening 0.90 x 1.00 = 0.90; the posted rectangle 1.00 x 1.00.
    const std::vector<State> states = {
        {w, 24.00, 0},
        {w + u"-WD1", 22.29, 0},
        {w + u"-WD1-AW1", 20.49, 0},
        {w + u"-WD1-AW1-0.6*2.4", 19.05, 0},
        {w + u"-AW1-0.6*2.4", 20.76, 0},
        {w + u"-AW1-0.6*2.4-(0.90*1.00)", 19.86, 1},
        {w + u"-AW1-0.6*2.4", 20.76, 0},
        {w + u"-AW1-0.6*2.4+1.00*1.00", 21.76, 0},
    };
    const std::vector<std::function<void()>> steps = {
        [&] { MeasureWall(); },
        [&] { PlaceFitting(u"WD1", 2000); },
        [&] { PlaceFitting(u"AW1", 7000); },
        [&] { PlaceColumn(4000); },
        [&] { DeleteFitting(2000 - 450, 1200); },
        [&] { MarkOpening(5500); },
        [&] { DeleteRow(u"0.90*1.00"); },
        [&] { PostToWall(); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        Expect(states[i], "step " + std::to_string(i));
        if (HasFatalFailure()) {
            return;
        }
    }
    for (std::size_t i = steps.size() - 1; i > 0; --i) {
        H().Control().Undo();
        Expect(states[i - 1], "undo of step " + std::to_string(i));
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        H().Control().Redo();
        Expect(states[i], "redo of step " + std::to_string(i));
    }
}

} // namespace
