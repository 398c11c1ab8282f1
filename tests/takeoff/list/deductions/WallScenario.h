// What the plan and the elevation wall scenarios share: a wall row of one room measured,
// deducted and posted to through the commands, and after every step its stored formula and
// quantity, its label, the takeoff list, the takeoff output file read on its own and the row's
// hatch compared with the value worked out by hand. What differs between the drawings (the
// catalogue, the fittings' openings by hand, how the wall row is found, which figures belong
// to it) is given by the scenario.
#pragma once

#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "HandEvaluator.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wallscenario {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// What the wall row shows after a step: its formula, its quantity, and the area its hatches
// cover.
struct WallState {
    std::u16string formula;
    double value;
    double hatch;
};

class WallScenario : public ::testing::Test {
protected:
    // `openings`: each fitting mark's opening area worked out by hand.
    WallScenario(takeofftest::TakeoffFixture::Options options,
                 std::map<std::u16string, double> openings)
        : f(std::move(options)), m_openings(std::move(openings)) {
        RegisterListCommands();
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path patterns = f.ProgramFolderPath() / "HATCH.INI";
        std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                   "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
        Doc().SetHatchInfo(patterns.u16string(), u"DIAG", 0.0, 500.0);
        mdlCommon::SetHatchDisplaySource([] { return true; });
    }
    ~WallScenario() override {
        mdlCommon::SetHatchDisplaySource({});
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // ---- What the scenario gives ----
    // Whether row `r` of the list is the wall row.
    virtual bool IsWallRow(GridDriver& g, int r) = 0;
    // The wall row's detail number.
    virtual std::int16_t WallDetail() = 0;
    // Whether figure `e` belongs to the wall row of detail `detail`.
    virtual bool OfWallRow(std::int32_t e, std::int16_t detail) = 0;
    // Further checks of the row's figures after a step.
    virtual void ExpectFigures(const WallState&, std::int16_t) {}

    // Formula labels wanted on the drawing.
    void WantLabels() {
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }
    // The measuring dialog answered with the wall chosen and `options` (the way it is measured)
    // checked.
    void ChooseWall(std::vector<QString> options) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [options](forms::FormDriver& d) {
            constexpr int Wall = 2;
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            for (const QString& option : options) {
                d.SetChecked(option, true);
            }
            d.Click("cmdOK");
        });
    }

    // ---- Fittings ----
    // The fitting dialog answered with `mark` chosen.
    void ChooseFitting(const std::u16string& mark) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
    }
    void DeleteFitting(double x, double y) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        Run(CommandId::DelFits);
        H().Click(x, y);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- The takeoff list ----
    void OnList(std::function<void(forms::FormDriver&, GridDriver&)> script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    }
    int WallRow(GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (IsWallRow(g, r)) {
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
        Run(CommandId::GatherViewEx);
        H().Click(5000, 0);
    }
    // An opening of its own row started on the wall row from the list ("開口"); `height` is
    // asked for where the opening is drawn as a point row. The drawing is left to the caller.
    void StartOpening(const std::optional<std::u16string>& height) {
        WithList(
            [this](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.Click("CmdAperture");
            },
            [this, height] {
                H().Dialogs().AnswerForm("frmCmdAperture",
                                         [](forms::FormDriver& d) { d.Click("cmdOK"); });
                if (height) {
                    H().Dialogs().AnswerForm("frmCmdApertureHeight",
                                             [height](forms::FormDriver& d) {
                                                 d.SetText("txtHeight", *height);
                                                 d.Click("cmdOK");
                                             });
                }
                H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                         [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            });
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
    // A range drawn in the list's input-method window: a rectangle from corner to corner, or
    // a line from point to point.
    enum class Range { Rectangle, Line };
    void DrawOnList(Range range, double x1, double y1, double x2, double y2) {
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
    // A range posted to the wall row ("拾い設定").
    void PostToWall(Range range, double x1, double y1, double x2, double y2) {
        StartWallRange();
        DrawOnList(range, x1, y1, x2, y2);
    }
    // The list's 拾い設定 started on the wall row, its input waiting for the range.
    void StartWallRange() {
        WithList(
            [this](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.SetChecked("optRange", true);
                d.Click("cmdGather");
            },
            [this] {
                H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                         [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            });
    }
    // The wall row as the takeoff list shows it: formula and total.
    std::pair<std::u16string, std::u16string> ListedWall() {
        std::pair<std::u16string, std::u16string> shown;
        OnList([this, &shown](forms::FormDriver& d, GridDriver& g) {
            if (const int r = WallRow(g); r > 0) {
                shown = {g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)};
            }
            d.Click("cmdClose");
        });
        Run(CommandId::GatherViewEx);
        H().Click(5000, 0);
        EXPECT_EQ(H().Depth(), 0);
        return shown;
    }

    // ---- What is checked ----
    // The texts of the row's labels (on layer `labelLayer` where one is given).
    std::vector<std::u16string> Labels(std::int16_t detail) {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 ||
                (!labelLayer.empty() && H().Velmora().GetElementLayerName(e) != labelLayer) ||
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
    // The area the row's hatches cover: each hatch's outer loop less the loops cut out of it.
    double HatchArea(std::int16_t detail) {
        double total = 0.0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 15 || !OfWallRow(e, detail)) {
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
    // The wall's formulas as the output file holds them.
    std::vector<std::u16string> FileFormulas() {
        Run(CommandId::AutoGather);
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

    // After a step: the row's formula and quantity, what the scenario checks of its figures,
    // its one label showing both (none where unlabelled), the hatch, the list and the output
    // file.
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
        ExpectFigures(s, detail);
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
        EXPECT_TRUE(deductiontest::HandEvaluator(file[0], m_openings).Value(read));
        EXPECT_NEAR(read, s.value, 1e-9);
        takeofftest::ExpectAuditClean(f, step);
    }
    // A step, then its Undo and Redo through the commands.
    void Step(const std::string& name, const std::function<void()>& act, const WallState& before,
              const WallState& after) {
        act();
        Expect(after, name);
        Run(CommandId::Undo);
        Expect(before, "undo of " + name);
        Run(CommandId::Redo);
        Expect(after, "redo of " + name);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
    bool labelled = true;      // the wall measured with its label
    std::u16string labelLayer; // the layer the label is on; any where empty

private:
    std::map<std::u16string, double> m_openings;
};

} // namespace wallscenario
