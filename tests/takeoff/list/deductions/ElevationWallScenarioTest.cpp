// An elevation wall measured, labelled and deducted through the commands, as an estimator does
// it: the drawing set to elevation, the room entered, its wall measured by a rectangle with a
// formula label, a door, a window and a column placed on it, the door deleted, an opening
// marked from the takeoff list and its row deleted again, a measurement posted to the wall
// row from the list, each step taken back and given again; at the end the drawing is saved
// and opened again. After every step the wall row's stored formula and quantity, every
// figure carrying it, its label, the list, the takeoff output file and the wall's hatch agree
// with the value worked out by hand.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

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

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);
constexpr std::int16_t WallDetail = 1;

// The fittings' openings by hand: the door 0.90 x 2.00 reaching the floor of a room without
// skirting, the window 1.20 x 1.00.
const std::map<std::u16string, double> Openings = {{u"WD1", 0.90 * 2.00}, {u"AW1", 1.20 * 1.00}};

takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t1200\t1000\t1\t0\t0\t0\t0\t");
    o.CatalogRows.push_back(u"A\t070\t柱型");
    o.CatalogRows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    return o;
}

// What the wall row shows after a step: its formula, its quantity, and the area its hatches
// cover (the wall less the openings cut out of it, plus any further range posted to the row).
struct WallState {
    std::u16string formula;
    double value;
    double hatch;
};

class ElevationWallScenario : public ::testing::Test {
protected:
    ElevationWallScenario() : f(Catalogue()) {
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
    ~ElevationWallScenario() override {
        mdlCommon::SetHatchDisplaySource({});
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // The drawing made an elevation by its basic information, the room's elevation entered,
    // formula labels wanted.
    void MakeElevation() {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
        room = f.Plan().Rectangle(0, 0, 10000, 2400);
        ASSERT_NE(room.RecordNo, 0);
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }
    // The wall by a rectangle over the whole elevation. An elevation has no wall height to
    // give: the dialog asks whether the plane area is meant, which it is. (With "参照計測" the
    // wall, an area item here, would take the whole room, and its confirmation would come at
    // the room pick already, not after picked lines as on a plan.)
    void MeasureWall() {
        constexpr int Wall = 2;
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", Wall);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optRange", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                                 u"このまま平面積を計測する場合は、「はい」、\r\n"
                                                 u"計測を中止する場合は「いいえ」を選択してください。");
        Run(CommandId::GatherMsr);
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(0, 0);
        H().Click(10000, 2400);
        // The label placed.
        H().Click(3000, 500);
        H().Click(6000, 800);
        ASSERT_EQ(H().Depth(), 0);
    }
    // One fitting, centred on (x, y), its mark above it.
    void PlaceFitting(const std::u16string& mark, double x, double y) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [mark](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
        Run(CommandId::AddFitsElev);
        H().Click(5000, 0);
        H().Click(x, y);
        H().Click(x, y + 1100);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    // A column 600 wide over the wall's height from x, with faces of 150.
    void PlaceColumn(double x) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            d.SetChecked(forms::IndexedName("optMenu", 0), true);
            auto* tabs = d.GetForm().findChild<QTabBar*>("tabSetting");
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
            auto* parts = d.GetForm().findChild<QComboBox*>(forms::IndexedName("cmbPos", 0));
            ASSERT_NE(parts, nullptr);
            parts->setCurrentIndex(parts->findText(QStringLiteral("柱型")));
            GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", 0)).Click(1, 1);
            d.SetText("txtSet(0)", u"150");
            d.SetText("txtSet(1)", u"150");
            d.SetText("txtSet(2)", u"0");
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        H().Dialogs().AnswerForm("frmFormulaRect",
                                 [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        Run(CommandId::SynchroInspect);
        H().Click(5000, 0);
        H().Click(x, 0);
        H().Click(x + 600, 2400);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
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
    static int WallRow(GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::Formula, r).starts_with(u"10.00*2.40")) {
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
    // The list is opened on the room, `script` answers it; the list shown again is closed.
    void WithList(std::function<void(forms::FormDriver&, GridDriver&)> script,
                  std::function<void()> then) {
        OnList(std::move(script));
        if (then) {
            then();
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    }
    // An opening of its own row marked by rectangle on the wall ("開口").
    void MarkOpening(double x1, double y1, double x2, double y2) {
        WithList(
            [](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.Click("CmdAperture");
            },
            [this] {
                H().Dialogs().AnswerForm("frmCmdAperture",
                                         [](forms::FormDriver& d) { d.Click("cmdOK"); });
                H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                         [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            });
        H().Start(ListCommand);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        H().Click(x1, y1);
        H().Click(x2, y2);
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
        H().Start(ListCommand);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }
    // A range measured by rectangle and posted to the wall row ("拾い設定").
    void PostToWall(double x1, double y1, double x2, double y2) {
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
        H().Start(ListCommand);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        H().Click(x1, y1);
        H().Click(x2, y2);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The wall row as the list shows it: formula and total.
    std::pair<std::u16string, std::u16string> ListedWall() {
        std::pair<std::u16string, std::u16string> shown;
        OnList([&shown](forms::FormDriver& d, GridDriver& g) {
            const int r = WallRow(g);
            if (r > 0) {
                shown = {g.Cell(GatherCol::Formula, r), g.Cell(GatherCol::Total, r)};
            }
            d.Click("cmdClose");
        });
        H().Start(ListCommand);
        H().Click(5000, 0);
        EXPECT_EQ(H().Depth(), 0);
        return shown;
    }

    // ---- What is checked ----
    bool OfWallRow(std::int32_t e) {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == WallDetail &&
               Doc().ReadElementStr(e, T::sPartsCode.Position) == u"030";
    }
    std::vector<std::u16string> Labels() {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 || H().Velmora().GetElementLayerName(e) != u"Area" ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
                Doc().GetUserAreaInt(e, 2) != WallDetail) {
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
    double HatchArea() {
        double total = 0.0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 15 || !OfWallRow(e)) {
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
    // Formula texts that no live figure names any more.
    int OrphanCarriers() {
        std::set<std::u16string> named;
        std::vector<std::int32_t> carriers;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 16) {
                carriers.push_back(e);
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                for (const std::int32_t at : {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
                    const std::u16string field = Doc().ReadElementStr(e, at + T::SlotOffset(k));
                    if (field.starts_with(u"guid_")) {
                        named.insert(field.substr(5));
                    }
                }
            }
        }
        int orphans = 0;
        for (const std::int32_t c : carriers) {
            orphans += named.count(Doc().GroupNameOf(c)) == 0 ? 1 : 0;
        }
        return orphans;
    }
    // The wall's line of the takeoff output file.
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

    void Expect(const WallState& s, const std::string& step) {
        SCOPED_TRACE(step);
        const std::u16string shown = runtime::Format(s.value, u"0.00");
        std::u16string stored, layer;
        double quantity = 0.0;
        mdlCommon::GetDetailValue(room.RecordNo, WallDetail, stored, layer, quantity);
        EXPECT_EQ(stored, s.formula);
        EXPECT_NEAR(quantity, s.value, 1e-9);
        // Every figure of the row (its hatches and their outlines) carries the same.
        int figures = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 || Doc().ElementType(e) == 16 || !OfWallRow(e)) {
                continue;
            }
            ++figures;
            EXPECT_EQ(mdlCommon::FetchFormulaString(Doc(), e, T::sFormulaArea.Position, 0),
                      s.formula);
            EXPECT_NEAR(ReadDouble(Doc().ReadElementArea(e), T::dArea, T::SlotOffset(0)), s.value,
                        1e-9);
        }
        EXPECT_GT(figures, 0);
        EXPECT_EQ(Labels(), std::vector<std::u16string>{s.formula + u"=" + shown});
        EXPECT_NEAR(HatchArea(), s.hatch, 1e-9);
        EXPECT_EQ(OrphanCarriers(), 0);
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
        Run(CommandId::Undo);
        Expect(before, "undo of " + name);
        Run(CommandId::Redo);
        Expect(after, "redo of " + name);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
};

TEST_F(ElevationWallScenario, EveryCarrierOfTheWallFollowsEachDeductionItsUndoAndAReopen) {
    MakeElevation();
    MeasureWall();
    const std::u16string wall = u"10.00*2.40";
    const WallState measured{wall, 24.00, 24.00};
    Expect(measured, "measured");

    // The fittings take their areas off the row; the hatch stays whole under them.
    const WallState door{wall + u"-WD1", 24.00 - 1.80, 24.00};
    Step("door", [this] { PlaceFitting(u"WD1", 2000, 1100); }, measured, door);
    const WallState window{wall + u"-WD1-AW1", 24.00 - 1.80 - 1.20, 24.00};
    Step("window", [this] { PlaceFitting(u"AW1", 5000, 1200); }, door, window);
    // The column 0.6 wide over the 2.4 of the wall.
    const WallState column{wall + u"-WD1-AW1-0.6*2.4", 24.00 - 1.80 - 1.20 - 1.44, 24.00};
    Step("column", [this] { PlaceColumn(7000); }, window, column);
    const WallState noDoor{wall + u"-AW1-0.6*2.4", 24.00 - 1.20 - 1.44, 24.00};
    Step("door deleted", [this] { DeleteFitting(1550, 1100); }, column, noDoor);

    // An opening of its own row: its term comes off the wall and its outline out of the hatch;
    // deleting its row gives both back.
    const WallState opening{wall + u"-AW1-0.6*2.4-(0.90*2.00)", 24.00 - 1.20 - 1.44 - 1.80,
                            24.00 - 1.80};
    Step("opening", [this] { MarkOpening(8200, 200, 9100, 2200); }, noDoor, opening);
    Step("opening row deleted", [this] { DeleteRowOf(u"0.90*2.00"); }, opening, noDoor);

    // A range of 1.00 x 1.00 posted to the wall row: the marks keep the openings' areas.
    const WallState posted{wall + u"-AW1-0.6*2.4+1.00*1.00", 24.00 - 1.20 - 1.44 + 1.00,
                           24.00 + 1.00};
    Step("posted from the list", [this] { PostToWall(500, 1000, 1500, 2000); }, noDoor, posted);

    // Saved through the command and opened again: everything still carries the deductions.
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    Expect(posted, "saved and opened again");
}

} // namespace
