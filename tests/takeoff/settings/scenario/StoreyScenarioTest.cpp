// The drawing settings against the rooms made earlier, as an estimator meets them: rooms taken
// off at different storey heights, then every room edit (area change, value correction, data
// edit, copy, move, turn), the decimals changed and the mode tried, each step undone and
// redone, the drawing saved and reopened. After every step each room keeps its own ceiling
// height on every element, each row its part, finish, formula and quantity, and the takeoff
// output file says the same.
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"
#include "settings/frmCmdEnvSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace storeyscenariotest {

using takeofftest::GridDriver;
using takeofftest::ModelessDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr int Floor = 0;
constexpr int Skirting = 1;

struct Row {
    std::u16string part;
    std::u16string finish;
    std::u16string formula;
    double quantity = 0.0;
};

// What one room (by its room number) holds.
struct RoomFacts {
    std::set<double> heights; // the ceiling heights its elements carry: one
    std::vector<Row> rows;    // in detail order
};

using Facts = std::map<std::int16_t, RoomFacts>;

void ExpectSame(const Facts& got, const Facts& want, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [number, room] : want) {
        SCOPED_TRACE("room " + std::to_string(number));
        const auto it = got.find(number);
        ASSERT_NE(it, got.end());
        EXPECT_EQ(it->second.heights, room.heights);
        ASSERT_EQ(it->second.rows.size(), room.rows.size());
        for (std::size_t i = 0; i < room.rows.size(); ++i) {
            const Row& a = it->second.rows[i];
            const Row& b = room.rows[i];
            EXPECT_EQ(a.part, b.part);
            EXPECT_EQ(a.finish, b.finish);
            EXPECT_EQ(a.formula, b.formula);
            EXPECT_NEAR(a.quantity, b.quantity, 1e-9);
        }
    }
}

class StoreyScenario : public ::testing::Test {
protected:
    StoreyScenario() {
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    ~StoreyScenario() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }
    std::int16_t Mode() {
        return ReadInt(Doc().ReadDrawingArea(), DrawingSettingsArea::DrawingMode);
    }

    // ---- Settings ----
    // 基本情報 with the storey height typed and the mode option chosen where it is enabled.
    void BaseData(const std::u16string& height, std::int16_t mode, bool modeEnabled) {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [=](forms::FormDriver& d) {
            const char* option = mode == 1 ? "optElevational" : "optPlane";
            EXPECT_EQ(d.Find(option)->isEnabled(), modeEnabled);
            d.SetText("txtDrawName", u"図面1");
            d.SetText("txtHeight", height);
            if (modeEnabled) {
                d.SetChecked(option, true);
            }
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- Rooms ----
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
    // Starts the inside-room command with the rectangle method; the room data dialog gets the
    // name and then the button.
    void StartRoom(const char* button) {
        PlanBuilder::AnswerMaster(H(), u"");
        Run(CommandId::RoomDataSet);
        ModelessDriver window(H(), "frmCmdRoomDataSet");
        window.SetChecked("optKukei", true);
        window.SetChecked("chkArc", false);
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [button](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"事務室");
            d.Click(button);
        });
    }
    // A 10 x 8 m room at (x, y), its floor taken off by reference and the skirting of its
    // bottom side by range in the room command's own run.
    void TakenOffRoom(double x, double y) {
        StartRoom("cmdFinishDef");
        ChooseItem(Floor, false);
        Confirm("cmdNext");
        ChooseItem(Skirting, true);
        H().Click(x, y);
        H().Click(x + 10000, y + 8000);
        ASSERT_EQ(H().Depth(), 1) << "the room command measures";
        H().Click(x, y);
        H().Click(x + 10000, y);
        Confirm("cmdEnd");
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
    }
    // A 10 x 8 m room at (x, y) whose bottom side is corrected to 10.05 m through 値の修正.
    void CorrectedRoom(double x, double y) {
        StartRoom("cmdEdit");
        H().Click(x, y);
        H().Click(x + 10000, y + 8000);
        H().Dialogs().AnswerForm("frmLineEdit", [](forms::FormDriver& d) {
            d.SetText("txtValue(1)", u"10.05");
            d.Click("cmdRet(0)");
        });
        H().Click(x + 5000, y);
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg",
                                 [](forms::FormDriver& d) { d.Click("cmdOK"); });
        H().Press(13); // the correction ends: the dialog again
        H().Press(13); // the name stays
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- What is checked ----
    // The area the room's name text carries, and the lowest x of its outline lines.
    double NameArea(std::int16_t number) {
        for (const std::int32_t e : Layer(u"RoomName")) {
            if (Doc().GetUserAreaInt(e, R::nRoomNo.Position) == number) {
                return ReadDouble(Doc().ReadElementArea(e), R::dFloorArea);
            }
        }
        return -1.0;
    }
    double OutlineLeft(std::int16_t number) {
        double left = 1e12;
        for (const std::int32_t e : Layer(u"Room")) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (Doc().GetUserAreaInt(e, R::nRoomNo.Position) == number &&
                Doc().GetLineData(e, ax, ay, bx, by)) {
                left = std::min({left, ax, bx});
            }
        }
        return left;
    }
    // Whether every outline line of the room runs along an axis.
    bool AxisAligned(std::int16_t number) {
        for (const std::int32_t e : Layer(u"Room")) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (Doc().GetUserAreaInt(e, R::nRoomNo.Position) == number &&
                Doc().GetLineData(e, ax, ay, bx, by) && std::abs(ax - bx) > 1e-6 &&
                std::abs(ay - by) > 1e-6) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::int32_t> Layer(const std::u16string& name) {
        return Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), name));
    }

    // Every room's heights and rows from the drawing, after the takeoff output file has been
    // checked against them.
    Facts Read(const std::string& step) {
        SCOPED_TRACE(step);
        Facts facts;
        std::map<std::int16_t, std::int16_t> numberOf; // record number -> room number
        std::map<std::pair<std::int16_t, std::int16_t>, Row> rows;
        VelmoraAccess& vm = H().Velmora();
        for (const std::int32_t e : vm.LiveElementNumbers()) {
            const std::u16string layer = vm.GetElementLayerName(e);
            const UserAreaBytes a = Doc().ReadElementArea(e);
            const std::int16_t rec = ReadInt(a, R::nRecNum);
            if (rec == 0) {
                continue;
            }
            const bool roomLayer = layer == u"Room" || layer == u"RoomName";
            const bool takeoffLayer = layer.starts_with(u"Area") || layer.starts_with(u"Length") ||
                                      layer.starts_with(u"Part");
            if (!roomLayer && !takeoffLayer) {
                continue;
            }
            // A hole's lines carry only the record number, -1 as area and the room number.
            if (roomLayer && ReadDouble(a, R::dFloorArea) < 0.0) {
                continue;
            }
            const std::int16_t number = ReadInt(a, R::nRoomNo);
            if (layer == u"RoomName") {
                numberOf[rec] = number;
            }
            facts[number].heights.insert(ReadDouble(a, R::dCeilingHeight));
            if (!takeoffLayer) {
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                const std::int32_t at = k * T::SlotStride;
                const std::int16_t detail = a.GetInt(T::nDetailNum.Position + at);
                if (detail != 0) {
                    Row& row = rows[{rec, detail}];
                    row.part = a.GetStr(T::sPartsCode.Position + at);
                    row.finish = a.GetStr(T::sFinishCode.Position + at);
                }
            }
        }
        for (auto& [key, row] : rows) {
            std::u16string layer;
            mdlCommon::GetDetailValue(key.first, key.second, row.formula, layer, row.quantity);
            EXPECT_TRUE(numberOf.contains(key.first)) << "a row of no room: " << key.first;
            facts[numberOf[key.first]].rows.push_back(row);
        }

        // The output file: one room line per room with its height, its rows as the drawing.
        Run(CommandId::AutoGather);
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::map<std::int16_t, takeofftest::TakeoffRoom> lines;
        for (const auto& room : out.Rooms()) {
            lines[static_cast<std::int16_t>(std::stoi(cp932::Utf8FromWide(room.Header.Field(4))))] =
                room;
        }
        EXPECT_EQ(lines.size(), facts.size());
        for (const auto& [number, room] : facts) {
            SCOPED_TRACE("room " + std::to_string(number));
            EXPECT_EQ(room.heights.size(), 1u) << "one height on every element";
            const auto it = lines.find(number);
            if (it == lines.end() || room.heights.empty()) {
                ADD_FAILURE() << "no room line";
                continue;
            }
            EXPECT_EQ(std::stod(cp932::Utf8FromWide(it->second.Header.Field(10))),
                      *room.heights.begin());
            std::multiset<std::tuple<std::u16string, std::u16string, std::u16string>> inFile;
            std::multiset<std::tuple<std::u16string, std::u16string, std::u16string>> inDrawing;
            for (const auto& line : it->second.Details) {
                inFile.insert({line.Field(2), line.Field(3), line.Field(6)});
            }
            for (const Row& row : room.rows) {
                inDrawing.insert({row.part, row.finish, row.formula});
            }
            EXPECT_EQ(inFile, inDrawing);
        }
        takeofftest::ExpectAuditClean(f, step);
        return facts;
    }

    // A step through the commands, then Undo and Redo, each checked.
    void Step(const std::string& name, const std::function<void()>& act, const Facts& before,
              const Facts& after) {
        act();
        ASSERT_EQ(H().Depth(), 0) << name;
        ExpectSame(Read(name), after, name);
        UndoRedo(name, before, after);
    }
    // The same where what the step makes is read from the drawing, to be checked by the
    // caller; Undo and Redo must then give back the state before it and that state again.
    Facts Step(const std::string& name, const std::function<void()>& act, const Facts& before) {
        act();
        EXPECT_EQ(H().Depth(), 0) << name;
        const Facts after = Read(name);
        UndoRedo(name, before, after);
        return after;
    }
    void UndoRedo(const std::string& name, const Facts& before, const Facts& after) {
        Run(CommandId::Undo);
        ExpectSame(Read("undo of " + name), before, "undo of " + name);
        Run(CommandId::Redo);
        ExpectSame(Read("redo of " + name), after, "redo of " + name);
    }

    TakeoffFixture f;
};

TEST_F(StoreyScenario, EveryRoomKeepsItsHeightAndEveryRowItsQuantity) {
    // The mode may change while no room is defined; the change is no step of the history.
    BaseData(u"2400", 1, true);
    EXPECT_EQ(Mode(), 1);
    BaseData(u"2400", 0, true);
    EXPECT_EQ(Mode(), 0);
    const Facts none = Read("plan again");
    EXPECT_TRUE(none.empty());
    UndoRedo("mode changes", none, none);

    // A (room 1) at 2400 and B (room 2) at 3000, each taken off in its room command: its floor
    // by reference, the skirting of its bottom side by range.
    const Facts one = Step(
        "room A", [this] { TakenOffRoom(0, 0); }, none);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.at(1).heights, std::set<double>{2400.0});
    ASSERT_EQ(one.at(1).rows.size(), 2u);
    EXPECT_EQ(one.at(1).rows[0].formula, u"10.00*8.00");
    EXPECT_NEAR(one.at(1).rows[0].quantity, 80.0, 1e-9);
    EXPECT_NEAR(one.at(1).rows[1].quantity, 10.0, 1e-9);
    BaseData(u"3000", 0, false);
    Facts two = one;
    two[2] = {{3000.0}, one.at(1).rows};
    Step(
        "room B", [this] { TakenOffRoom(20000, 0); }, one, two);

    // C (room 3) at 2700, its bottom side corrected to 10.05 m in its room command (値の修正);
    // then 3300 typed for the rooms to come.
    BaseData(u"2700", 0, false);
    Facts start = two;
    start[3] = {{2700.0}, {}};
    Step(
        "value correction", [this] { CorrectedRoom(0, 20000); }, two, start);
    EXPECT_DOUBLE_EQ(NameArea(3), 80.4) << "the corrected side gives the area";
    BaseData(u"3300", 0, false);
    ExpectSame(Read("storey 3300"), start, "storey 3300");

    // 部屋増減 on C: a 2 x 8 m rectangle added on its right side.
    Step(
        "area change",
        [this] {
            H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                     [](forms::FormDriver& d) { d.Click("cmdPlus"); });
            Run(CommandId::PlusMinus);
            H().Click(5000, 28000);
            ModelessDriver(H(), "frmCmdRoomDataSet").SetChecked("optKukei", true);
            H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                     [](forms::FormDriver& d) { d.Click("cmdCansel"); });
            H().Click(10000, 20000);
            H().Click(12000, 28000);
            EXPECT_GT(NameArea(3), 95.0) << "the room has grown";
        },
        start, start);

    // 部屋データ修正 on C, which has no takeoff: its height is what the user types there.
    Facts edited = start;
    edited.at(3).heights = {2800.0};
    Step(
        "data edit",
        [this] {
            H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [](forms::FormDriver& d) {
                d.SetText("txtCeilingHeight", u"2800");
                d.Click("cmdOK");
            });
            Run(CommandId::RoomDataEdit);
            H().Click(5000, 28000);
            H().Esc();
        },
        start, edited);

    // A copied and pasted at (40000, 0): the copy, under a room number of its own, has A's
    // height and rows.
    Run(CommandId::CopyRoom);
    H().Click(0, 4000);
    H().Enter();
    H().Click(0, 0);
    ASSERT_EQ(H().Depth(), 0);
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit",
                             [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
    Run(CommandId::CopyRoomPaste);
    H().Click(40000, 0);
    ASSERT_EQ(H().Depth(), 0);
    Facts pasted = edited;
    for (const auto& [number, room] : Read("copy")) {
        if (!edited.contains(number)) {
            pasted[number] = edited.at(1);
        }
    }
    ASSERT_EQ(pasted.size(), 4u);
    ExpectSame(Read("copy"), pasted, "copy");
    Run(CommandId::Undo);
    ExpectSame(Read("undo of copy"), edited, "undo of copy");
    Run(CommandId::Redo);
    ExpectSame(Read("redo of copy"), pasted, "redo of copy");

    // B moved to (60000, 0), then turned by 30 degrees about its corner there.
    Step(
        "move",
        [this] {
            Run(CommandId::MoveRoom);
            H().Click(20000, 4000);
            H().Click(20000, 0);
            H().Click(60000, 0);
            EXPECT_NEAR(OutlineLeft(2), 60000.0, 1e-6);
        },
        pasted, pasted);
    Step(
        "turn",
        [this] {
            Run(CommandId::MoveRoom);
            H().Click(60000, 4000);
            H().Click(60000, 0);
            H().FunctionKey(10);
            H().FunctionKey(10);
            H().Click(60000, 0);
            EXPECT_FALSE(AxisAligned(2));
        },
        pasted, pasted);

    // Three decimals for areas and lengths: the settings area is no undo step, so Undo and
    // Redo take the turn back and give it again.
    Step(
        "decimals",
        [this] {
            H().Dialogs().AnswerForm("frmCmdEnvSet", [](forms::FormDriver& d) {
                d.SetText("cmbAreaBeam", u"3");
                d.SetText("cmbLengthBeam", u"3");
                d.Click("cmdOK");
            });
            frmCmdEnvSet::Open(false);
            EXPECT_EQ(ReadInt(Doc().ReadDrawingArea(), DrawingSettingsArea::AreaDecimals), 3);
        },
        pasted, pasted);

    // The mode cannot change with rooms on the drawing: OK keeps plan, the history stays.
    Step(
        "mode", [this] { BaseData(u"3300", 1, false); }, pasted, pasted);
    EXPECT_EQ(Mode(), 0);

    // Saved, then opened again by a program that knows nothing of the rooms made.
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    ResetCurrentRoomValues();
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    ExpectSame(Read("reopened"), pasted, "reopened");
    EXPECT_EQ(ReadInt(Doc().ReadDrawingArea(), DrawingSettingsArea::AreaDecimals), 3);
}

} // namespace storeyscenariotest
