// A plan wall measured, labelled and deducted through the commands, as an estimator does it:
// the room entered, its wall measured by reference lines with a formula label, a door and a
// window placed on it, the composite measurement tried for a column, the door deleted, an
// opening marked from the takeoff list and its row deleted again, a range posted to the wall
// row from the list, each step taken back and given again. After every step the row's stored
// formula and quantity, its label on the plan, the list, the takeoff output file read on its
// own and the row's hatch agree with the value worked out by hand. A wall whose finish carries
// a height is measured from the list as lengths times that height, a later range as well.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "core/mdlMasterIO.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "HandEvaluator.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QRadioButton>

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// The fittings' openings by hand: the door 0.90 x 2.00 reaching the floor, so less the
// skirting of 0.10, and the window 0.90 x 2.00.
const std::map<std::u16string, double> Openings = {{u"WD1", 0.90 * (2.00 - 0.10)},
                                                   {u"AW1", 0.90 * 2.00}};

// What the wall row shows after a step: its formula, its quantity, and the area its hatches
// cover (the wall itself is lines on a plan; only a range posted to the row is hatched).
struct WallState {
    std::u16string formula;
    double value;
    double hatch;
};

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
        const std::filesystem::path patterns = f.ProgramFolderPath() / "HATCH.INI";
        std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                   "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
        Doc().SetHatchInfo(patterns.u16string(), u"DIAG", 0.0, 500.0);
        mdlCommon::SetHatchDisplaySource([] { return true; });
    }
    ~PlanWallScenario() override {
        mdlCommon::SetHatchDisplaySource({});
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
    // The composite measurement on the plan: its dialog offers no column or beam there (they
    // are shapes on elevations), so the estimator can only cancel.
    void TryColumn() {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            for (const int kind : {0, 1}) {
                auto* option =
                    d.GetForm().findChild<QRadioButton*>(forms::IndexedName("optMenu", kind));
                ASSERT_NE(option, nullptr);
                EXPECT_FALSE(option->isEnabled());
            }
            d.Click(forms::IndexedName("cmdRet", 1));
        });
        H().Start(static_cast<std::int16_t>(CommandId::SynchroInspect));
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- The takeoff list ----
    void OnList(std::function<void(forms::FormDriver&, GridDriver&)> script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    }
    static int WallRow(GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::PartCode, r) == u"030") {
                return r;
            }
        }
        return 0;
    }
    // The list's own input-method window (the last one made).
    static frmCmdRoomDataSet* InputWindow() {
        frmCmdRoomDataSet* window = nullptr;
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
                window = static_cast<frmCmdRoomDataSet*>(form);
            }
        }
        return window;
    }
    // The list opened on the room: `script` answers it, `then` the dialogs its operation
    // shows; the list shown again afterwards is closed.
    void WithList(std::function<void(forms::FormDriver&, GridDriver&)> script,
                  std::function<void()> then) {
        OnList(std::move(script));
        if (then) {
            then();
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(5000, 0);
    }
    // An opening of its own row marked on the wall by its width along the wall and its
    // height ("開口"); on a plan the wall's opening is always a point row times a height.
    void MarkOpening(double y1, double y2, const std::u16string& height) {
        WithList(
            [](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.Click("CmdAperture");
            },
            [this, height] {
                H().Dialogs().AnswerForm("frmCmdAperture",
                                         [](forms::FormDriver& d) { d.Click("cmdOK"); });
                H().Dialogs().AnswerForm("frmCmdApertureHeight", [height](forms::FormDriver& d) {
                    d.SetText("txtHeight", height);
                    d.Click("cmdOK");
                });
                H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                         [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            });
        ASSERT_EQ(H().Depth(), 1);
        H().Click(10000, y1);
        H().Click(10000, (y1 + y2) / 2);
        H().Click(10000, y2);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    void DeleteRowOf(const std::u16string& formula) {
        WithList(
            [formula](forms::FormDriver& d, GridDriver& g) {
                int found = 0;
                for (int r = 1; r <= g.RowCount(); ++r) {
                    if (g.Cell(GatherCol::Formula, r) == formula) {
                        g.Tick(r);
                        ++found;
                    }
                }
                EXPECT_EQ(found, 1);
                d.Click("cmdDel");
            },
            [this] { H().Dialogs().AnswerMsgBox(forms::vbYes); });
        ASSERT_EQ(H().Depth(), 0);
    }
    // A range posted to the wall row ("拾い設定"): a rectangle from corner to corner for a row
    // measured as an area, a line from point to point for one measured as a length.
    enum class Range { Rectangle, Line };
    void PostToWall(Range range, double x1, double y1, double x2, double y2) {
        WithList(
            [](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.SetChecked("optRange", true);
                d.Click("cmdGather");
            },
            [this] {
                H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                         [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            });
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        if (range == Range::Rectangle) {
            InputWindow()->optKukei->click();
            H().Click(x1, y1);
            H().Click(x2, y2);
        } else {
            InputWindow()->optTenRetsu->click();
            H().Click(x1, y1);
            H().Click(x2, y2);
            H().Enter();
        }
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
    // The wall's formulas as the output file holds them.
    std::vector<std::u16string> FileFormulas() {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::vector<std::u16string> formulas;
        for (const auto& r : out.Rooms()) {
            for (const auto& line : r.Details) {
                if (line.Field(2) == u"030") {
                    formulas.push_back(line.Field(6));
                }
            }
        }
        return formulas;
    }
    // The area the row's hatches cover: each hatch's outer loop less the loops cut out of it.
    double HatchArea(std::int16_t detail) {
        double total = 0.0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 15 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
                Doc().GetUserAreaInt(e, T::nDetailNum.Position) != detail) {
                continue;
            }
            std::map<std::int16_t, double> loops; // twice the signed area of each loop
            for (const auto& c : Doc().CompElements(e)) {
                if (c.visible) {
                    continue;
                }
                if (c.type == 2) {
                    loops[c.layer] += c.x1 * c.y2 - c.x2 * c.y1;
                } else if (c.type == 5) {
                    for (std::size_t i = 0; i + 1 < c.xs.size(); ++i) {
                        loops[c.layer] += c.xs[i] * c.ys[i + 1] - c.xs[i + 1] * c.ys[i];
                    }
                } else {
                    ADD_FAILURE() << "a loop piece of type " << c.type;
                }
            }
            for (const auto& [loop, twice] : loops) {
                const double m2 = std::abs(twice) / 2.0 / 1e6;
                total += loop == 0 ? m2 : -m2;
            }
        }
        return total;
    }

    // The wall row as the takeoff list shows it: formula and total.
    std::pair<std::u16string, std::u16string> ListedWall() {
        std::pair<std::u16string, std::u16string> shown;
        OnList([&shown](forms::FormDriver& d, GridDriver& g) {
            if (const int r = WallRow(g); r > 0) {
                shown = {g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)};
            }
            d.Click("cmdClose");
        });
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(5000, 0);
        EXPECT_EQ(H().Depth(), 0);
        return shown;
    }

    // After a step: the row's formula and quantity, its one label showing both, the list, the
    // output file and the hatch.
    void Expect(const WallState& s, const std::string& step) {
        SCOPED_TRACE(step);
        const std::u16string shown = runtime::Format(s.value, u"0.00");
        const std::int16_t detail = WallDetail();
        ASSERT_NE(detail, 0);
        std::u16string stored, layer;
        double quantity = 0.0;
        mdlCommon::GetDetailValue(room.RecordNo, detail, stored, layer, quantity);
        EXPECT_EQ(stored, s.formula);
        EXPECT_NEAR(quantity, s.value, 1e-9);
        EXPECT_EQ(Labels(detail), labelled ? std::vector<std::u16string>{s.formula + u"=" + shown}
                                           : std::vector<std::u16string>{});
        EXPECT_NEAR(HatchArea(detail), s.hatch, 1e-9);
        const auto listed = ListedWall();
        EXPECT_EQ(listed.first, s.formula);
        EXPECT_EQ(listed.second, shown);
        const std::vector<std::u16string> file = FileFormulas();
        ASSERT_EQ(file.size(), 1u);
        EXPECT_EQ(file[0], s.formula);
        double read = 0.0;
        EXPECT_TRUE(deductiontest::HandEvaluator(file[0], Openings).Value(read));
        EXPECT_NEAR(read, s.value, 1e-9);
    }
    // A step, then its Undo and Redo through the commands.
    void Step(const std::string& name, const std::function<void()>& act, const WallState& before,
              const WallState& after) {
        act();
        Expect(after, name);
        H().Start(static_cast<std::int16_t>(CommandId::Undo));
        Expect(before, "undo of " + name);
        H().Start(static_cast<std::int16_t>(CommandId::Redo));
        Expect(after, "redo of " + name);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
    bool labelled = true; // the wall measured with its label
};

TEST_F(PlanWallScenario, TheLabelFollowsEveryDeductionAndItsUndo) {
    ASSERT_NE(room.RecordNo, 0);
    Prepare();
    MeasureWall();
    // The four sides by the wall height of 2.50 - 0.10.
    const std::u16string wall = u"(10.00+8.00+10.00+8.00)*2.40";
    const WallState measured{wall, 36.00 * 2.40, 0.0};
    Expect(measured, "measured");

    // A fitting takes its opening's area off the wall, measured in m2 though picked by length.
    const WallState door{wall + u"-WD1", 86.40 - 1.71, 0.0};
    Step("door", [this] { Place(u"WD1", 5000); }, measured, door);
    const WallState window{wall + u"-WD1-AW1", 86.40 - 1.71 - 1.80, 0.0};
    Step("window", [this] { Place(u"AW1", 2000); }, door, window);
    // No column can be placed on a plan: the wall stays as it was.
    TryColumn();
    Expect(window, "column refused");
    const WallState noDoor{wall + u"-AW1", 86.40 - 1.80, 0.0};
    Step("door deleted", [this] { Delete(5000); }, window, noDoor);

    // An opening of its own row, 1.00 along the right wall and 2.00 high: its term comes off
    // the wall; deleting its row gives it back.
    const WallState opening{wall + u"-AW1-(1.00*2.00)", 86.40 - 1.80 - 2.00, 0.0};
    Step("opening", [this] { MarkOpening(2000, 3000, u"2000"); }, noDoor, opening);
    Step("opening row deleted", [this] { DeleteRowOf(u"1.00*2.00"); }, opening, noDoor);

    // A range of 1.00 x 3.00 posted to the wall row. The row's item has no height, so the
    // list measures it as the area it is kept in: the range's area is added to the wall's,
    // and it is hatched as the row's only hatch.
    const WallState posted{wall + u"-AW1+1.00*3.00", 86.40 - 1.80 + 3.00, 3.00};
    Step("posted from the list",
         [this] { PostToWall(Range::Rectangle, 500, 1000, 1500, 4000); }, noDoor, posted);
}

TEST_F(PlanWallScenario, ARangePostedAgainToAWallOfAGivenHeightIsTimesThatHeight) {
    ASSERT_NE(room.RecordNo, 0);
    Prepare();
    labelled = false;
    // The finish table gives the room's wall its height of 2.40: the list measures the row as
    // lengths times that height.
    MasterRecord items;
    mdlMasterIO::GetRoomItemSet(Doc(), room.RecordNo, items);
    items.nCount = 1;
    items.Item[0].sPartsCode = u"030";
    items.Item[0].sFinishCode = u"001";
    items.Item[0].nLayerSet = 1;
    items.Item[0].dHeight = 2.40;
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(Doc(), room.RecordNo, items));

    // The bottom wall first, then 3.00 of the left wall posted to the same row: both lengths
    // times the height, never a bare length added to the area.
    PostToWall(Range::Line, 0, 0, 10000, 0);
    const WallState first{u"10.00*2.40", 10.00 * 2.40, 0.0};
    Expect(first, "first range");
    const WallState second{u"10.00*2.40+3.00*2.40", (10.00 + 3.00) * 2.40, 0.0};
    Step("second range", [this] { PostToWall(Range::Line, 0, 1000, 0, 4000); }, first, second);
}

} // namespace
