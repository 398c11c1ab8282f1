// Every command that places a source a wall is deducted by asks the one placement check: the
// program's command table and the takeoff list's mode table are walked, each command that
// carries the mark of a placing command is driven through a placement on a drawing made
// through the commands, and the check must have been asked. Each place walked is printed.
// The scenario header uses the radio buttons of the input-method window.
#include <QRadioButton>

#include "WallScenario.h"

#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonPlacement.h"
#include "framework/PlacesDeductedSource.h"
#include "framework/mdlCmdManager.h"
#include "list/ListMeasureMode.h"
#include "list/frmCmdGatherView.h"
#include "measure/frmCmdGather_1.h"
#include "shell/CommandTable.h"

#include <QComboBox>
#include <QTabBar>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <memory>

namespace {

using namespace wallscenario;

takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t1200\t1000\t1\t0\t0\t0\t0\t");
    o.CatalogRows.push_back(u"A\t070\t柱型");
    o.CatalogRows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    return o;
}

// A drawing to place on: an elevation 10 x 2.4 m with its wall measured by a rectangle, or a
// plan 10 x 8 m with its wall measured by its four sides.
class Bench : public WallScenario {
public:
    explicit Bench(bool elevation)
        : WallScenario(Catalogue(), {{u"AW1", 1.20 * 1.00}}), m_elevation(elevation) {
        if (elevation) {
            H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
                d.SetText("txtHeight", u"2400");
                d.SetChecked("optElevational", true);
                d.Click("cmdOK");
            });
            Run(CommandId::BaseDataSet);
            room = f.Plan().Rectangle(0, 0, 10000, 2400);
            ChooseWall({"optRange"});
            H().Dialogs().AnswerMsgBox(forms::vbYes,
                                       u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                       u"このまま平面積を計測する場合は、「はい」、\r\n"
                                       u"計測を中止する場合は「いいえ」を選択してください。");
            Run(CommandId::GatherMsr);
            H().Click(5000, 0);
            H().Dialogs().AnswerForm("frmCmdGather_3",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            H().Click(0, 0);
            H().Click(10000, 2400);
        } else {
            // The storey 2500 and skirting 100 give the wall its height of 2.40.
            room = f.Plan().Rectangle(0, 0, 10000, 8000);
            std::vector<std::int32_t> roomElements = room.Outline;
            roomElements.push_back(room.NameElement);
            for (const std::int32_t e : roomElements) {
                UserAreaBytes area = Doc().ReadElementArea(e);
                WriteDouble(area, R::dCeilingHeight, 2500.0);
                WriteDouble(area, R::dWoodHeight, 100.0);
                Doc().WriteElementArea(e, area);
            }
            Run(CommandId::GatherMsr);
            ChooseWall({"optReference", "optMinus"});
            H().Dialogs().AnswerForm("frmCmdGather_3",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            H().Click(5000, 0);
            H().Click(5000, 0);
            H().Click(10000, 4000);
            H().Click(5000, 8000);
            H().Click(0, 4000);
            H().Press(13);
        }
        EXPECT_EQ(H().Depth(), 0);
    }
    void TestBody() override {}

    bool IsWallRow(GridDriver& g, int r) override {
        return g.Cell(GatherCol::PartCode, r) == u"030";
    }
    std::int16_t WallDetail() override { return 1; }
    bool OfWallRow(std::int32_t e, std::int16_t detail) override {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail;
    }

    // On the plan, a room 4 x 4 m to the right sharing the office's right side from 0 to 4 m,
    // its wall measured by its four sides.
    void NeighbourRoom() {
        const takeofftest::PlanBuilder::Room next = f.Plan().Rectangle(10000, 0, 14000, 4000);
        std::vector<std::int32_t> roomElements = next.Outline;
        roomElements.push_back(next.NameElement);
        for (const std::int32_t e : roomElements) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            WriteDouble(area, R::dCeilingHeight, 2500.0);
            WriteDouble(area, R::dWoodHeight, 100.0);
            Doc().WriteElementArea(e, area);
        }
        Run(CommandId::GatherMsr);
        ChooseWall({"optReference", "optMinus"});
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(12000, 0);
        H().Click(12000, 0);
        H().Click(14000, 2000);
        H().Click(12000, 4000);
        H().Click(10000, 2000);
        H().Press(13);
        if (H().Depth() > 0) {
            H().Press(13);
        }
        EXPECT_EQ(H().Depth(), 0);
    }
    // One window centred on (x, y) of the elevation, its mark above it.
    void Window(double x, double y) {
        ChooseFitting(u"AW1");
        Run(CommandId::AddFitsElev);
        H().Click(5000, 0);
        H().Click(x, y);
        H().Click(x, y + 1100);
        H().Enter();
    }
    // A column 600 wide over the wall's height from x.
    void Column(double x) {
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
    }
    // The list opened on the room, the wall row ticked and `button` pressed; `then` answers
    // what the mode asks.
    void ListMode(const char* button, const std::function<void()>& then) {
        WithList(
            [this, button](forms::FormDriver& d, GridDriver& g) {
                g.Tick(WallRow(g));
                d.Click(button);
            },
            then);
    }
    // The formula of the room's wall row (part 030).
    std::u16string WallFormula() {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                std::u16string formula, layer;
                double value = 0.0;
                mdlCommon::GetDetailValue(room.RecordNo, a.GetInt(T::nDetailNum.Position), formula,
                                          layer, value);
                return formula;
            }
        }
        return {};
    }
    // The wall row formula of every room that has one, by record number.
    std::map<std::int16_t, std::u16string> WallFormulas() {
        std::map<std::int16_t, std::u16string> formulas;
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            const std::int16_t rec = a.GetInt(R::nRecNum.Position);
            if (rec > 0 && a.GetStr(T::sPartsCode.Position) == u"030" && !formulas.contains(rec)) {
                std::u16string formula, layer;
                double value = 0.0;
                mdlCommon::GetDetailValue(rec, a.GetInt(T::nDetailNum.Position), formula, layer,
                                          value);
                formulas[rec] = formula;
            }
        }
        return formulas;
    }
    // The fittings' elements on the layer "Fits", each with its fitting and room numbers.
    std::vector<std::pair<std::int16_t, std::int16_t>> FittingParts() {
        std::vector<std::pair<std::int16_t, std::int16_t>> parts;
        std::int16_t layer = -1;
        bool a = false, v = false, sel = false;
        Doc().GetLayerNameInfo(u"Fits", layer, a, v, sel);
        for (const std::int32_t e : Doc().LayerElements(layer)) {
            const FittingRecord r = FittingRecord::Read(Doc().ReadElementArea(e));
            parts.emplace_back(r.nFitsNo, r.nWallRecNum);
        }
        std::sort(parts.begin(), parts.end());
        return parts;
    }
    std::int16_t OfficeRecord() const { return room.RecordNo; }
    void Audit(const std::string& step) { takeofftest::ExpectAuditClean(f, step); }
    bool Elevation() const { return m_elevation; }
    takeofftest::CommandHarness& Harness() { return H(); }
    void Start(CommandId id) { Run(id); }
    void Fitting(const std::u16string& mark) { ChooseFitting(mark); }
    frmCmdRoomDataSet* Input() { return InputWindow(); }
    std::vector<std::int32_t> Elements() { return Doc().DrawElements(); }
    // A door by 建具 on the office's bottom side at x, opening downwards.
    void Door(double x) {
        Fitting(u"AW1");
        Run(CommandId::AddFits);
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(x, -1500);
    }
    // A door by 建具複壁 on the side the office shares with its neighbour, deducted from both.
    void SharedDoor() {
        Fitting(u"AW1");
        Run(CommandId::AddFits2);
        H().Click(10000, 2000);
        H().Click(10000, 2000);
        H().Click(11000, -1500);
    }

    VelmoraDocumentControl& Drawing() { return Doc(); }
    // The wall row's lines: the office's sides the wall was measured by.
    std::vector<std::int32_t> WallLines() {
        std::vector<std::int32_t> lines;
        for (const std::int32_t e : Doc().DrawElements()) {
            const std::int16_t type = Doc().ElementType(e);
            if ((type == 2 || type == 5) && OfWallRow(e, WallDetail())) {
                lines.push_back(e);
            }
        }
        return lines;
    }
    // The extent of the door's symbol: its drawn elements on "Fits", the mark aside.
    std::array<double, 4> SymbolBox() {
        std::array<double, 4> box{1e18, 1e18, -1e18, -1e18};
        std::int16_t layer = -1;
        bool a = false, v = false, sel = false;
        Doc().GetLayerNameInfo(u"Fits", layer, a, v, sel);
        for (const std::int32_t e : Doc().LayerElements(layer)) {
            std::vector<double> xs, ys;
            if (Doc().ElementType(e) != 11 && Doc().GetPolyData(e, xs, ys)) {
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    box = {std::min(box[0], xs[i]), std::min(box[1], ys[i]),
                           std::max(box[2], xs[i]), std::max(box[3], ys[i])};
                }
            }
        }
        return box;
    }

private:
    bool m_elevation;
};

// How each placing command is driven to a placement. A placing command added to the table
// without a way here fails the test, and so does one that places without asking the check.
struct Driver {
    bool elevation = true;
    std::function<void(Bench&)> drive;
    // What stands on the drawing before: placed before the check is watched.
    std::function<void(Bench&)> prepare = [](Bench&) {};
};

std::map<std::string, Driver> Drivers() {
    std::map<std::string, Driver> d;
    const auto command = [](CommandId id) {
        return "command " + std::to_string(static_cast<int>(id));
    };
    const auto mode = [](std::int16_t code) { return "list mode " + std::to_string(code); };
    d[command(CommandId::AddFits)] = {false, [](Bench& b) { b.Door(5000); }};
    d[command(CommandId::AddFits2)] = {false,
                                       // One click on the side the two rooms share catches
                                       // both walls.
                                       [](Bench& b) { b.SharedDoor(); },
                                       [](Bench& b) { b.NeighbourRoom(); }};
    // A room's move and turn carry its fittings: the check is asked at the pick.
    for (const CommandId id : {CommandId::MoveRoom, CommandId::MoveRoomGrab}) {
        d[command(id)] = {false,
                          [id](Bench& b) {
                              b.Start(id);
                              b.Harness().Click(0, 4000);
                              b.Harness().Esc();
                          },
                          [](Bench& b) { b.Door(5000); }};
    }
    // A room's copy and delete take its fittings whole or leave a shared one to the
    // neighbour: the walk over them is asked at the pick and at the confirmation.
    d[command(CommandId::CopyRoom)] = {false,
                                       [](Bench& b) {
                                           b.Start(CommandId::CopyRoom);
                                           b.Harness().Click(0, 4000);
                                           b.Harness().Esc();
                                       },
                                       [](Bench& b) { b.Door(5000); }};
    d[command(CommandId::DeleteRoom)] = {false,
                                         [](Bench& b) {
                                             b.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
                                             b.Start(CommandId::DeleteRoom);
                                             b.Harness().Click(0, 4000);
                                         },
                                         [](Bench& b) { b.Door(5000); }};
    d[command(CommandId::AddFitsElev)] = {true, [](Bench& b) { b.Window(5000, 1200); }};
    d[command(CommandId::AddFitsCopy)] = {true,
                                          [](Bench& b) {
                                              b.Start(CommandId::AddFitsCopy);
                                              b.Harness().Click(4400, 1200);
                                              b.Harness().Click(1400, 1200);
                                              b.Harness().Esc();
                                          },
                                          [](Bench& b) { b.Window(5000, 1200); }};
    d[command(CommandId::AddFitsMove)] = {true,
                                          [](Bench& b) {
                                              b.Start(CommandId::AddFitsMove);
                                              b.Harness().Click(4400, 1200);
                                              b.Harness().Click(1400, 1200);
                                          },
                                          [](Bench& b) { b.Window(5000, 1200); }};
    d[command(CommandId::SynchroInspect)] = {true, [](Bench& b) { b.Column(7000); }};
    d[command(CommandId::CopySync)] = {true,
                                       [](Bench& b) {
                                           b.Start(CommandId::CopySync);
                                           b.Harness().Click(7300, 1200);
                                           b.Harness().Click(7000, 0);
                                           b.Harness().Click(2000, 0);
                                           b.Harness().Esc();
                                       },
                                       [](Bench& b) { b.Column(7000); }};
    d[mode(GatherExit::Aperture)] = {
        true, [](Bench& b) {
            b.ListMode("CmdAperture", [&b] {
                b.Harness().Dialogs().AnswerForm("frmCmdAperture",
                                                 [](forms::FormDriver& f) { f.Click("cmdOK"); });
                b.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                                 [](forms::FormDriver& f) { f.Click("cmdEnd"); });
            });
            if (b.Input() != nullptr) {
                b.Input()->optKukei->click();
            }
            b.Harness().Click(1000, 500);
            b.Harness().Click(2000, 1500);
        }};
    d[mode(GatherExit::FitsAperture)] = {
        true, [](Bench& b) {
            // One label, then the chooser shown again
            // after Enter ends the mode.
            b.ListMode("cmdFits", [&b] {
                b.Fitting(u"AW1");
                b.Harness().Dialogs().AnswerForm(
                    "frmCmdAddFits", [](forms::FormDriver& f) { f.Click("cmdCancel"); });
            });
            b.Harness().Click(6000, 4000);
            b.Harness().Enter();
        }};
    return d;
}

TEST(PlacementRule, EveryCommandThatPlacesADeductedSourceAsksThePlacementCheck) {
    std::map<std::string, std::u16string> placing;
    {
        // The tables as the program fills them at start-up.
        const Bench tables(false);
        RegisterCommandTable();
        for (const CommandId id : mdlCmdManager::CommandClassIds()) {
            const std::string place = "command " + std::to_string(static_cast<int>(id));
            const std::shared_ptr<ICommand> command = mdlCmdManager::CreateCommand(id);
            const auto* placer = dynamic_cast<const PlacesDeductedSource*>(command.get());
            std::cout << "walked " << place << ": "
                      << (placer != nullptr
                              ? "places " + QString::fromStdU16String(placer->PlacedSourceName())
                                                .toStdString()
                              : std::string("places no source"))
                      << "\n";
            if (placer != nullptr) {
                placing[place] = placer->PlacedSourceName();
            }
            mdlCmdManager::CancelAllCommands();
        }
        for (const std::int16_t code : ListMeasureModes::ExitCodes()) {
            const std::string place = "list mode " + std::to_string(code);
            const std::unique_ptr<IListMeasureMode> mode = ListMeasureModes::Create(code);
            const auto* placer = dynamic_cast<const PlacesDeductedSource*>(mode.get());
            std::cout << "walked " << place << ": "
                      << (placer != nullptr
                              ? "places " + QString::fromStdU16String(placer->PlacedSourceName())
                                                .toStdString()
                              : std::string("places no source"))
                      << "\n";
            if (placer != nullptr) {
                placing[place] = placer->PlacedSourceName();
            }
        }
    }
    // The commands of the issue at least: a mark lost from one of them is a failure too.
    EXPECT_GE(placing.size(), 11u);

    const std::map<std::string, Driver> drivers = Drivers();
    for (const auto& [place, name] : placing) {
        const std::string named =
            place + " (" + QString::fromStdU16String(name).toStdString() + ")";
        const auto driver = drivers.find(place);
        if (driver == drivers.end()) {
            ADD_FAILURE() << named << " places a source, and no way to drive it is known here";
            continue;
        }
        int asked = 0;
        {
            Bench bench(driver->second.elevation);
            driver->second.prepare(bench);
            mdlCommon::SetPlacementObserver([&asked](const mdlCommon::SourcePlacement&,
                                                     mdlCommon::PlacementFault) { ++asked; });
            driver->second.drive(bench);
            mdlCommon::SetPlacementObserver({});
            mdlCmdManager::CancelAllCommands();
        }
        std::cout << "drove " << named << ": the placement check asked " << asked << " time(s)\n";
        EXPECT_GT(asked, 0) << named << " places a source without asking the placement check";
    }
    for (const auto& [place, driver] : drivers) {
        EXPECT_TRUE(placing.contains(place))
            << place << " is driven here as a placing command but carries no mark of one";
    }
}

// On a plan wall: a door placed by 建具 where a door stands already would be deducted twice
// (their symbols on top of each other, the plan shows one door), and an opening marked past the
// wall's end would be deducted whole; both are refused with what is wrong, the wall as it was.
TEST(PlacementOnAPlan, ADoorOnADoorAndAnOpeningPastTheWallsEndAreRefused) {
    Bench b(false);
    const std::u16string wall = u"(10.00+8.00+10.00+8.00)*2.40";
    ASSERT_EQ(b.WallFormula(), wall);
    const auto door = [&b](const std::u16string& refusal) {
        b.Fitting(u"WD1");
        if (!refusal.empty()) {
            b.Harness().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        b.Start(CommandId::AddFits);
        b.Harness().Click(5000, 0);
        b.Harness().Click(5000, 0);
        if (refusal.empty()) {
            b.Harness().Click(5000, -1500);
        } else {
            b.Harness().Esc();
        }
        EXPECT_EQ(b.Harness().Depth(), 0);
        EXPECT_EQ(b.Harness().Dialogs().PendingAnswers(), 0u);
    };
    door({});
    EXPECT_EQ(b.WallFormula(), wall + u"-WD1");
    b.Audit("a door");
    door(u"他の開口・建具・図形と重なるため配置出来ません。");
    EXPECT_EQ(b.WallFormula(), wall + u"-WD1");
    b.Audit("a door on the door");

    // 開口 2000 high by three points along the right wall, the last 0.50 past its end.
    b.ListMode("CmdAperture", [&b] {
        b.Harness().Dialogs().AnswerForm("frmCmdAperture",
                                         [](forms::FormDriver& d) { d.Click("cmdOK"); });
        b.Harness().Dialogs().AnswerForm("frmCmdApertureHeight", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2000");
            d.Click("cmdOK");
        });
        b.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に開口を配置して下さい。");
    });
    ASSERT_EQ(b.Harness().Depth(), 1);
    b.Harness().Click(10000, 7500);
    b.Harness().Click(10000, 8000);
    b.Harness().Click(10000, 8500);
    b.Harness().Enter();
    EXPECT_EQ(b.Harness().Depth(), 1);
    b.Harness().Esc();
    EXPECT_EQ(b.Harness().Depth(), 0);
    EXPECT_EQ(b.Harness().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(b.WallFormula(), wall + u"-WD1");
    b.Audit("an opening past the wall's end");
}

// A room whose door by 建具複壁 stands on the side it shares with a room that stays: moved or
// turned, the door would leave the row of the other room, or part of it would; both commands
// refuse at the pick and the drawing stays as it was. A room whose doors are its own takes
// them along, each still on its wall.
TEST(PlacementOnAPlan, ARoomGoesWithItsDoorsWholeOrNotAtAll) {
    Bench b(false);
    b.NeighbourRoom();
    b.SharedDoor();
    const std::u16string wall = b.WallFormula();
    ASSERT_EQ(wall, u"(10.00+8.00+10.00+8.00)*2.40-AW1");
    const std::vector<std::int32_t> before = b.Elements();
    for (const CommandId id : {CommandId::MoveRoom, CommandId::MoveRoomGrab}) {
        for (const double x : {0.0, 14000.0}) { // the office, then its neighbour
            b.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                               u"他の部屋と共有する建具があるため移動出来ません。");
            b.Start(id);
            b.Harness().Click(x, 2000);
            EXPECT_EQ(b.Harness().Depth(), 0) << "the command ends with its refusal";
            EXPECT_EQ(b.Harness().Dialogs().PendingAnswers(), 0u);
            EXPECT_EQ(b.Elements(), before) << "nothing moved";
            EXPECT_EQ(b.WallFormula(), wall);
        }
    }
    b.Audit("the shared door's rooms refused");

    Bench own(false);
    own.Door(5000);
    ASSERT_EQ(own.WallFormula(), u"(10.00+8.00+10.00+8.00)*2.40-AW1");
    own.Start(CommandId::MoveRoom);
    own.Harness().Click(0, 4000);
    own.Harness().Click(0, 0);
    own.Harness().Click(30000, 0);
    EXPECT_EQ(own.Harness().Depth(), 0);
    EXPECT_EQ(own.WallFormula(), u"(10.00+8.00+10.00+8.00)*2.40-AW1");
    own.Audit("the office moved with its own door");
}

// The office deleted while a door by 建具複壁 stands on the side it shares with its neighbour:
// the neighbour's wall row still deducts the door, so the door stays whole (both halves of
// its symbol and its mark), all of it the neighbour's now; the office's half went once with
// the office, leaving the neighbour half a door with no mark. Copied, the office takes the
// door whole, each part the copy's, deducted from the copy's wall only.
TEST(PlacementOnAPlan, ARoomsDeleteLeavesItsSharedDoorToTheNeighbourAndItsCopyTakesItWhole) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "delete");
        Bench b(false);
        b.NeighbourRoom();
        b.SharedDoor();
        const std::map<std::int16_t, std::u16string> walls = b.WallFormulas();
        ASSERT_EQ(walls.size(), 2u);
        const std::int16_t office = b.OfficeRecord();
        const std::int16_t neighbour = walls.begin()->first == office ? walls.rbegin()->first
                                                                      : walls.begin()->first;
        ASSERT_TRUE(walls.at(neighbour).ends_with(u"-AW1"));
        const auto parts = b.FittingParts();
        ASSERT_EQ(parts.size(), 3u) << "two halves of the symbol and the mark";
        const std::int16_t door = parts.front().first;
        if (!copy) {
            b.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
            b.Start(CommandId::DeleteRoom);
            b.Harness().Click(0, 4000);
            EXPECT_EQ(b.Harness().Depth(), 0);
            const auto after = b.WallFormulas();
            EXPECT_FALSE(after.contains(office));
            EXPECT_EQ(after.at(neighbour), walls.at(neighbour));
            EXPECT_EQ(b.FittingParts(), (std::vector<std::pair<std::int16_t, std::int16_t>>(
                                            3, {door, neighbour})));
            b.Audit("the office deleted");
            continue;
        }
        b.Start(CommandId::CopyRoom);
        b.Harness().Click(0, 4000);
        b.Harness().Enter();
        b.Harness().Click(0, 0);
        b.Harness().Dialogs().AnswerForm(
            "frmCmdRoomDataEdit", [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
        b.Start(CommandId::CopyRoomPaste);
        b.Harness().Click(30000, 0);
        EXPECT_EQ(b.Harness().Depth(), 0);
        const auto after = b.WallFormulas();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after.at(office), walls.at(office));
        EXPECT_EQ(after.at(neighbour), walls.at(neighbour));
        const std::int16_t copied = after.rbegin()->first;
        EXPECT_EQ(after.at(copied), walls.at(office));
        std::vector<std::pair<std::int16_t, std::int16_t>> expected = parts;
        std::int16_t copiedDoor = 0;
        for (const auto& [number, rec] : b.FittingParts()) {
            copiedDoor = std::max(copiedDoor, number);
        }
        ASSERT_NE(copiedDoor, door);
        expected.insert(expected.end(), 3, {copiedDoor, copied});
        EXPECT_EQ(b.FittingParts(), expected);
        b.Audit("the office copied");
    }
}

// The office's wall row deleted, in the older list or by 拾い変更, while a door by 建具複壁
// stands on the side it shares with its neighbour: the neighbour's wall row still deducts the
// door, so it stays whole, all of it the neighbour's now, as the office's delete leaves it.
// The row's delete once took the office's half of the symbol and the mark with it, and the
// door's term out of the neighbour's row: half a door no row deducted and no mark named.
TEST(PlacementOnAPlan, AWallRowsDeleteLeavesItsSharedDoorToTheNeighbour) {
    struct Case {
        const char* name;
        std::function<void(Bench&)> remove;
    };
    const Case cases[] = {
        {"older list 削除",
         [](Bench& b) {
             b.Harness().Dialogs().AnswerForm("frmCmdGatherView", [&b](forms::FormDriver& d) {
                 auto& list = dynamic_cast<frmCmdGatherView&>(d.GetForm());
                 GridDriver g(list, QStringLiteral("vaSpread"));
                 for (std::size_t i = 0; i < list.m_nStartRowAry.size(); ++i) {
                     const int r = list.m_nStartRowAry[i];
                     if (r > 0 && g.Cell(GatherViewCol::PartCode, r) == u"030") {
                         g.Click(GatherViewCol::PartName, r);
                         break;
                     }
                 }
                 b.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
                 d.Click("cmdDel");
             });
             b.Start(CommandId::GatherView);
             b.Harness().Click(0, 4000);
         }},
        {"拾い変更 削除",
         [](Bench& b) {
             b.Harness().Dialogs().AnswerForm("frmCmdGather_1", [](forms::FormDriver& d) {
                 auto& dialog = static_cast<frmCmdGather_1&>(d.GetForm());
                 const int index = dialog.cmbPortion->findText(QStringLiteral("壁"));
                 ASSERT_GE(index, 0);
                 d.SelectIndex("cmbPortion", index);
                 d.Click("cmdDel");
             });
             b.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
             b.Start(CommandId::ChangeGather);
             b.Harness().Click(0, 4000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(false);
        b.NeighbourRoom();
        b.SharedDoor();
        const std::map<std::int16_t, std::u16string> walls = b.WallFormulas();
        ASSERT_EQ(walls.size(), 2u);
        const std::int16_t office = b.OfficeRecord();
        const std::int16_t neighbour = walls.begin()->first == office ? walls.rbegin()->first
                                                                      : walls.begin()->first;
        ASSERT_TRUE(walls.at(neighbour).ends_with(u"-AW1"));
        const auto made = b.FittingParts();
        ASSERT_EQ(made.size(), 3u) << "two halves of the symbol and the mark";
        const std::int16_t door = made.front().first;

        c.remove(b);
        EXPECT_EQ(b.Harness().Depth(), 0);
        EXPECT_EQ(b.Harness().Dialogs().PendingAnswers(), 0u);
        const auto after = b.WallFormulas();
        EXPECT_FALSE(after.contains(office)) << "the office's wall row is gone";
        EXPECT_EQ(after.at(neighbour), walls.at(neighbour));
        EXPECT_EQ(b.FittingParts(),
                  (std::vector<std::pair<std::int16_t, std::int16_t>>(3, {door, neighbour})));
        b.Audit(std::string("the office's wall row deleted by ") + c.name);
    }
}

// A door's symbol stands on a wall line where it lies across it, as the door across its wall.
// Wholly beside the line it stands on no wall, however near: the wall would deduct a door
// that is not in it. Asked of the check (a door's opening 1200 by 100 centred that far off
// the office's bottom side) and of 建具移動 (the door moved that far off the side).
TEST(PlacementOnAPlan, ADoorBesideItsWallIsOnNoWall) {
    Bench b(false);
    b.Door(3000);
    const std::u16string wall = b.WallFormula();
    ASSERT_TRUE(wall.ends_with(u"-AW1"));
    const std::vector<std::int32_t> lines = b.WallLines();
    ASSERT_FALSE(lines.empty());
    struct Case {
        double offset; // of the centre from the side, into the room
        bool on;
    };
    const Case cases[] = {{0, true}, {30, true}, {100, false}, {550, false}, {999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(static_cast<int>(c.offset)));
        mdlCommon::SourcePlacement p;
        p.Source = mdlCommon::PlacedSource::Fitting;
        p.Hosts = lines;
        p.Xs = {6400, 7600, 7600, 6400};
        p.Ys = {c.offset - 50, c.offset - 50, c.offset + 50, c.offset + 50};
        EXPECT_EQ(mdlCommon::CheckPlacement(b.Drawing(), p).Fault,
                  c.on ? mdlCommon::PlacementFault::None : mdlCommon::PlacementFault::OffHost);
    }
    // The move, the refusals first: each leaves the door where it stood.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        if (it->offset == 30) {
            continue;
        }
        SCOPED_TRACE("moved " + std::to_string(static_cast<int>(it->offset)) + " off");
        const std::array<double, 4> before = b.SymbolBox();
        const double cx = (before[0] + before[2]) / 2, cy = (before[1] + before[3]) / 2;
        if (!it->on) {
            b.Harness().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
        }
        b.Start(CommandId::AddFitsMove);
        b.Harness().Click(cx, cy);
        b.Harness().Click(cx + 3000, cy + it->offset);
        if (b.Harness().Depth() > 0) {
            b.Harness().Esc();
        }
        EXPECT_EQ(b.Harness().Depth(), 0);
        EXPECT_EQ(b.Harness().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(b.WallFormula(), wall);
        const std::array<double, 4> after = b.SymbolBox();
        EXPECT_NEAR(after[0], before[0] + (it->on ? 3000 : 0), 1.0);
        EXPECT_NEAR(after[1], before[1], 1.0);
        b.Audit("the door moved " + std::to_string(static_cast<int>(it->offset)) + " off");
    }
}

// Two figures of one wall row lying over each other, as two lines posted onto the row: the
// office's bottom side and a shorter line over its start, ending at 2.90 m. The door on the side
// (2.40 to 3.60 m) reaches past the shorter line's end; a door placed on the shorter line over
// it would be deducted twice, and is refused, while one clear of it is not.
TEST(PlacementOnAPlan, ADoorOverADoorOnAnotherFigureOfTheRowIsRefused) {
    Bench b(false);
    b.Door(3000);
    std::int32_t side = 0;
    for (const std::int32_t e : b.WallLines()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (b.Drawing().ElementType(e) == 2 && b.Drawing().GetLineData(e, x1, y1, x2, y2) &&
            y1 == 0 && y2 == 0) {
            side = e;
        }
    }
    ASSERT_NE(side, 0);
    const std::int32_t shorter = b.Harness().AddLine(0, 0, 2900, 0);
    b.Drawing().WriteElementArea(shorter, b.Drawing().ReadElementArea(side));
    struct Case {
        double from, to; // of the new door along the shorter line
        mdlCommon::PlacementFault fault;
    };
    const Case cases[] = {{1800, 2800, mdlCommon::PlacementFault::Overlaps},
                          {2300, 2900, mdlCommon::PlacementFault::Overlaps},
                          {1000, 2000, mdlCommon::PlacementFault::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE("door from " + std::to_string(static_cast<int>(c.from)));
        mdlCommon::SourcePlacement p;
        p.Source = mdlCommon::PlacedSource::Fitting;
        p.Hosts = {shorter};
        p.Xs = {c.from, c.to, c.to, c.from};
        p.Ys = {-50, -50, 50, 50};
        EXPECT_EQ(mdlCommon::CheckPlacement(b.Drawing(), p).Fault, c.fault);
    }
}

} // namespace
