// A taken-off room through the room edits, as an estimator goes: a 10 x 8 m room with its floor
// and its walls measured with their labels, the room data edited (no finish category, then
// 内部仕上), a door placed, the room copied and pasted, a door placed on the pasted room, and
// the pasted room deleted. A label keeps its row through every edit and shows what the row
// holds after the door; a paste leaves no formula text that nothing names, and a deleted room
// takes the formula texts of its figures and records along. Each step is taken back and given
// again.
#include "EditFixture.h"

#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"

#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace edittest {
namespace rowlabels {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using takeofftest::GridDriver;

constexpr std::int16_t StringType = 11;
constexpr std::int16_t GroupNameType = 16;
const std::u16string Floor = u"10.00*8.00=80.00";
const std::u16string Wall = u"(10.00+8.00+10.00+8.00)*2.40=86.40";
const std::u16string WallLessDoor = u"(10.00+8.00+10.00+8.00)*2.40-WD1=84.69";

class RoomRowLabels : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // A hatch pattern of one line family, current for the area figures.
        const std::filesystem::path pattern = F().ProgramFolderPath() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
        m_room = F().Plan().Rectangle(0, 0, 10000, 8000);
        ASSERT_GT(m_room.RecordNo, 0);
        // The storey 2500 and skirting 100 give the walls their height of 2.40.
        EditRoom(5000, 0, [](forms::FormDriver& d) {
            d.SetText("txtCeilingHeight", u"2500");
            d.SetText("txtWoodHeight", u"100");
        });
        // Labels wanted, 300 high.
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }
    void TearDown() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        EditFixture::TearDown();
    }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }
    void Audit(const std::string& step) { takeofftest::ExpectAuditClean(F(), step); }

    // The room data edit on the room at the point, the dialog answered by `fill` and OK.
    void EditRoom(double x, double y, std::function<void(forms::FormDriver&)> fill) {
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [fill](forms::FormDriver& d) {
            fill(d);
            d.Click("cmdOK");
        });
        Run(CommandId::RoomDataEdit);
        H().Click(x, y);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    void Measure(int portion, const char* how, std::function<void()> input) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, how](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(how, true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        Run(CommandId::GatherMsr);
        H().Click(5000, 0); // the room
        input();
        ASSERT_EQ(H().Depth(), 0);
    }
    // The floor by a rectangle over the room, its label with a leader.
    void MeasureFloor() {
        Measure(0, "optRange", [this] {
            H().Click(0, 0);
            H().Click(10000, 8000);
            H().Click(3000, 5000);
            H().Click(4000, 6000);
        });
    }
    // The walls by the four lines, less the skirting, the label with a leader.
    void MeasureWalls() {
        Measure(2, "optReference", [this] {
            H().Click(5000, 0);
            H().Click(10000, 4000);
            H().Click(5000, 8000);
            H().Click(0, 4000);
            H().Press(13);
            H().Click(4000, 3000);
            H().Click(6000, 4000);
        });
    }
    void PlaceDoor(double x) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == u"WD1") {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
        Run(CommandId::AddFits);
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(x, -1500);
        ASSERT_EQ(H().Depth(), 0);
    }

    // The room copied with its base point at its corner and pasted 20 m to the right; the
    // pasted room's record number (0 when none arrived).
    std::int16_t CopyAndPaste() {
        Run(CommandId::CopyRoom);
        H().Click(0, 4000);
        H().Enter();
        H().Click(0, 0);
        EXPECT_EQ(H().Depth(), 0);
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit",
                                 [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
        const std::vector<std::int32_t> before = Doc().DrawElements();
        Run(CommandId::CopyRoomPaste);
        H().Click(20000, 0);
        EXPECT_EQ(H().Depth(), 0);
        std::int16_t pasted = 0;
        for (const std::int32_t e : Layer(u"RoomName")) {
            if (std::find(before.begin(), before.end(), e) == before.end()) {
                pasted = IntAt(e, R::nRecNum.Position);
            }
        }
        return pasted;
    }

    // The detail number of the room's row of a part.
    std::int16_t Detail(std::int16_t recNo, const std::u16string& part) {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (Doc().ElementType(e) != StringType && a.GetInt(R::nRecNum.Position) == recNo &&
                a.GetStr(T::sPartsCode.Position) == part) {
                return a.GetInt(T::nDetailNum.Position);
            }
        }
        return 0;
    }
    // The room's labels: the row each carries and the last line it shows.
    std::multimap<std::int16_t, std::u16string> Labels(std::int16_t recNo) {
        std::multimap<std::int16_t, std::u16string> found;
        for (const std::int32_t e : Doc().DrawElements()) {
            const std::u16string layer = LayerOf(e);
            if (Doc().ElementType(e) != StringType || layer == u"Room" || layer == u"RoomName" ||
                layer == u"Fits" || IntAt(e, R::nRecNum.Position) != recNo) {
                continue;
            }
            std::u16string text = TextOf(e);
            if (const std::size_t br = text.find_last_of(u'\n'); br != std::u16string::npos) {
                text = text.substr(br + 1);
            }
            found.emplace(IntAt(e, 2), text);
        }
        return found;
    }
    void ExpectLabels(std::int16_t recNo, const std::u16string& wall, const std::string& step) {
        SCOPED_TRACE(step);
        const std::int16_t floor = Detail(recNo, u"010");
        const std::int16_t walls = Detail(recNo, u"030");
        ASSERT_NE(floor, 0);
        ASSERT_NE(walls, 0);
        ASSERT_NE(floor, walls);
        const std::multimap<std::int16_t, std::u16string> want{{floor, Floor}, {walls, wall}};
        EXPECT_EQ(Labels(recNo), want);
    }

    // The formula carriers that no live element names.
    std::vector<std::int32_t> OrphanCarriers() {
        std::set<std::u16string> named;
        std::map<std::u16string, std::int32_t> carriers;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == GroupNameType) {
                carriers.emplace(Doc().GroupNameOf(e), e);
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                for (const std::int32_t at :
                     {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
                    const std::u16string field = Doc().ReadElementStr(e, at + T::SlotOffset(k));
                    if (field.starts_with(u"guid_")) {
                        named.insert(field.substr(5));
                    }
                }
            }
        }
        std::vector<std::int32_t> orphans;
        for (const auto& [key, e] : carriers) {
            if (!named.contains(key)) {
                orphans.push_back(e);
            }
        }
        return orphans;
    }
    std::vector<std::int32_t> ElementsOf(std::int16_t recNo) {
        std::vector<std::int32_t> found;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != GroupNameType && IntAt(e, R::nRecNum.Position) == recNo) {
                found.push_back(e);
            }
        }
        return found;
    }

    takeofftest::PlanBuilder::Room m_room;
};

TEST_F(RoomRowLabels, LabelsKeepTheirRowsThroughRoomEditsAndADeletedRoomTakesItsFormulas) {
    const std::int16_t rec = m_room.RecordNo;
    Audit("room made");
    MeasureFloor();
    Audit("floor measured");
    MeasureWalls();
    Audit("walls measured");
    ExpectLabels(rec, Wall, "measured");

    // The room data edited with no finish category, then with 内部仕上 (the floor row's
    // number): neither reaches a label.
    EditRoom(5000, 0, [](forms::FormDriver& d) { d.SetText("cmbKubun", u""); });
    Audit("edited without category");
    ExpectLabels(rec, Wall, "edited without category");
    EditRoom(5000, 0, [](forms::FormDriver& d) { d.SetText("cmbKubun", u"内部仕上"); });
    Audit("edited with 内部仕上");
    ExpectLabels(rec, Wall, "edited with 内部仕上");
    EXPECT_EQ(IntAt(m_room.Outline.front(), R::nFinishClassCode.Position), 1);
    Run(CommandId::Undo);
    Audit("undo of the edit");
    ExpectLabels(rec, Wall, "undo of the edit");
    Run(CommandId::Redo);
    Audit("redo of the edit");
    ExpectLabels(rec, Wall, "redo of the edit");

    // A door: the wall's label follows its row.
    PlaceDoor(5000);
    Audit("door");
    ExpectLabels(rec, WallLessDoor, "door");
    Run(CommandId::Undo);
    Audit("undo of the door");
    ExpectLabels(rec, Wall, "undo of the door");
    Run(CommandId::Redo);
    Audit("redo of the door");
    ExpectLabels(rec, WallLessDoor, "redo of the door");

    // The room copied and pasted 20 m to the right: the pasted labels carry the pasted rows.
    const std::int16_t pasted = CopyAndPaste();
    ASSERT_GT(pasted, 0);
    ASSERT_NE(pasted, rec);
    Audit("pasted");
    ExpectLabels(pasted, WallLessDoor, "pasted");
    ExpectLabels(rec, WallLessDoor, "the source after the paste");
    EXPECT_EQ(OrphanCarriers(), std::vector<std::int32_t>{}) << "the pasted carriers re-keyed";
    Run(CommandId::Undo);
    Audit("undo of the paste");
    EXPECT_TRUE(ElementsOf(pasted).empty());
    EXPECT_EQ(OrphanCarriers(), std::vector<std::int32_t>{});
    Run(CommandId::Redo);
    Audit("redo of the paste");
    ExpectLabels(pasted, WallLessDoor, "redo of the paste");

    // A second door on the pasted room's wall: the pasted label follows its own row only.
    PlaceDoor(27000);
    Audit("door on the pasted room");
    ExpectLabels(pasted, u"(10.00+8.00+10.00+8.00)*2.40-WD1-WD1=82.98", "door on the pasted room");
    ExpectLabels(rec, WallLessDoor, "the source after the pasted room's door");

    // The pasted room deleted: its outline, name, figures, labels and fittings go, and so do
    // the formula texts that only they named.
    ASSERT_TRUE(OrphanCarriers().empty());
    const std::vector<std::int32_t> carriersBefore = [this] {
        std::vector<std::int32_t> c;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == GroupNameType) {
                c.push_back(e);
            }
        }
        return c;
    }();
    ASSERT_FALSE(ElementsOf(pasted).empty());
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    Run(CommandId::DeleteRoom);
    H().Click(20000, 4000);
    ASSERT_EQ(H().Depth(), 0);
    Audit("pasted room deleted");
    EXPECT_TRUE(ElementsOf(pasted).empty());
    EXPECT_EQ(OrphanCarriers(), std::vector<std::int32_t>{}) << "the room's formula texts went";
    ExpectLabels(rec, WallLessDoor, "the source after the deletion");
    std::size_t carriersLeft = 0;
    for (const std::int32_t e : carriersBefore) {
        carriersLeft += H().IsDeleted(e) ? 0 : 1;
    }
    EXPECT_LT(carriersLeft, carriersBefore.size());

    Run(CommandId::Undo);
    Audit("undo of the deletion");
    for (const std::int32_t e : carriersBefore) {
        EXPECT_FALSE(H().IsDeleted(e)) << "carrier " << e << " is back";
    }
    ExpectLabels(pasted, u"(10.00+8.00+10.00+8.00)*2.40-WD1-WD1=82.98", "undo of the deletion");
    Run(CommandId::Redo);
    Audit("redo of the deletion");
    EXPECT_TRUE(ElementsOf(pasted).empty());
    EXPECT_EQ(OrphanCarriers(), std::vector<std::int32_t>{});
}

// The paste alone, on a room whose labels were never touched by an edit: the pasted labels
// carry the pasted rows and follow them.
TEST_F(RoomRowLabels, PastedLabelsCarryThePastedRows) {
    MeasureFloor();
    MeasureWalls();
    Audit("measured");
    const std::int16_t pasted = CopyAndPaste();
    ASSERT_GT(pasted, 0);
    ASSERT_NE(pasted, m_room.RecordNo);
    Audit("pasted");
    ExpectLabels(pasted, Wall, "pasted");
    PlaceDoor(25000);
    Audit("door on the pasted room");
    ExpectLabels(pasted, WallLessDoor, "door on the pasted room");
    ExpectLabels(m_room.RecordNo, Wall, "the source");
    Run(CommandId::Undo);
    Audit("undo of the door");
    ExpectLabels(pasted, Wall, "undo of the door");
}

} // namespace rowlabels
} // namespace edittest
