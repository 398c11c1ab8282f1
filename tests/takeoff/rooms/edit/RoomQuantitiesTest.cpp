// Room copy and paste, move and rotation seen from the takeoff output file: a room measured
// through the room command (floor area by reference, skirting by range) keeps its takeoff
// rows, quantities included, wherever it is moved or turned, and its pasted copy carries the
// same rows.
#include "EditFixture.h"

#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"

#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffRoom;

constexpr std::int16_t kRoomDataSet = static_cast<std::int16_t>(CommandId::RoomDataSet);
constexpr std::int16_t kAutoGather = static_cast<std::int16_t>(CommandId::AutoGather);
constexpr std::int16_t kCopyRoom = static_cast<std::int16_t>(CommandId::CopyRoom);
constexpr std::int16_t kPasteRoom = static_cast<std::int16_t>(CommandId::CopyRoomPaste);
constexpr std::int16_t kMoveRoom = static_cast<std::int16_t>(CommandId::MoveRoom);
constexpr std::int16_t kRotateRoom = static_cast<std::int16_t>(CommandId::MoveRoomGrab);
constexpr int kFloor = 0;
constexpr int kSkirting = 1;
constexpr double kWidth = 10000.0;
constexpr double kDepth = 8000.0;

class RoomQuantities : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    void TearDown() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        EditFixture::TearDown();
    }

    void ChooseItem(int portion, bool range) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, range](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", portion);
            takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdOK");
        });
    }
    void Confirm(const char* button) {
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [button](forms::FormDriver& d) { d.Click(button); });
    }

    // A room of 10 m by 8 m from the origin, with its floor area and the skirting along its
    // bottom side taken off in the room command's own run.
    void MeasuredRoom() {
        takeofftest::PlanBuilder::AnswerMaster(H(), u"");
        H().Start(kRoomDataSet);
        takeofftest::ModelessDriver window(H(), "frmCmdRoomDataSet");
        window.SetChecked("optKukei", true);
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"事務室");
            d.Click("cmdFinishDef");
        });
        ChooseItem(kFloor, false);
        Confirm("cmdNext");
        ChooseItem(kSkirting, true);
        H().Click(0, 0);
        H().Click(kWidth, kDepth);
        ASSERT_EQ(H().Depth(), 1) << "the room command measures";
        H().Click(0, 0);
        H().Click(kWidth, 0);
        Confirm("cmdEnd");
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
        takeofftest::ExpectAuditClean(F(), "the room measured");
    }

    std::vector<TakeoffRoom> Takeoff() {
        H().Start(kAutoGather);
        TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(F().TakeoffFilePath(), &error)) << error;
        return out.Rooms();
    }

    // The room's record number, from its name text.
    std::int16_t RoomRecord() {
        const auto names = Layer(u"RoomName");
        return names.empty() ? 0 : IntAt(names.front(), R::nRecNum.Position);
    }

    // The extent of the outline lines of the room.
    void OutlineExtent(std::int16_t recNo, double& x1, double& y1, double& x2, double& y2) {
        x1 = y1 = 1e9;
        x2 = y2 = -1e9;
        for (const std::int32_t e : Layer(u"Room")) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (IntAt(e, R::nRecNum.Position) != recNo || !Doc().GetLineData(e, ax, ay, bx, by)) {
                continue;
            }
            x1 = std::min({x1, ax, bx});
            y1 = std::min({y1, ay, by});
            x2 = std::max({x2, ax, bx});
            y2 = std::max({y2, ay, by});
        }
    }
};

// The same room in two runs of the takeoff: the same item rows, quantities included, and the
// same room line but for the fields named (1-based) in `apart`; the side lengths only as
// numbers, since a turned outline gives them back to within rounding.
void ExpectSameTakeoff(const TakeoffRoom& a, const TakeoffRoom& b, std::vector<std::size_t> apart) {
    EXPECT_EQ(a.Details, b.Details);
    ASSERT_EQ(a.Header.Fields.size(), b.Header.Fields.size());
    for (std::size_t n = 1; n <= a.Header.Fields.size(); ++n) {
        if (std::find(apart.begin(), apart.end(), n) != apart.end()) {
            continue;
        }
        if (n == 8 || n == 9) {
            EXPECT_NEAR(std::stod(cp932::Utf8FromWide(a.Header.Field(n))),
                        std::stod(cp932::Utf8FromWide(b.Header.Field(n))), 1e-6);
        } else {
            EXPECT_EQ(a.Header.Field(n), b.Header.Field(n)) << "room line field " << n;
        }
    }
}

TEST_F(RoomQuantities, APastedCopyCarriesTheSameTakeoffRows) {
    MeasuredRoom();
    const auto before = Takeoff();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before[0].Details.size(), 2u);
    EXPECT_EQ(before[0].Details[0].Field(6), u"10.00*8.00");

    H().Start(kCopyRoom);
    H().Click(0, kDepth / 2);
    H().Enter();
    H().Click(0, 0);
    ASSERT_EQ(H().Depth(), 0);
    takeofftest::ExpectAuditClean(F(), "copied");
    H().Dialogs().AnswerForm("frmCmdRoomDataEdit",
                             [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
    H().Start(kPasteRoom);
    H().Click(20000, 0);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    takeofftest::ExpectAuditClean(F(), "pasted");

    const auto after = Takeoff();
    ASSERT_EQ(after.size(), 2u);
    ExpectSameTakeoff(before[0], after[0], {});
    // The copy differs in its room number alone.
    ExpectSameTakeoff(after[0], after[1], {4});
    EXPECT_NE(after[0].Header.Field(4), after[1].Header.Field(4));
}

TEST_F(RoomQuantities, AMovedAndTurnedRoomKeepsItsTakeoffRows) {
    MeasuredRoom();
    const std::int16_t recNo = RoomRecord();
    const auto before = Takeoff();
    ASSERT_EQ(before.size(), 1u);

    // Two steps of 30 degrees (F10 twice each) about the base point (0, 0), put at (30000, 0).
    H().Start(kMoveRoom);
    H().Click(0, kDepth / 2);
    H().Click(0, 0);
    for (int i = 0; i < 4; ++i) {
        H().FunctionKey(10);
    }
    H().Click(30000, 0);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    takeofftest::ExpectAuditClean(F(), "moved and turned");

    const double turn = M_PI / 3;
    double ex1 = 1e9, ey1 = 1e9, ex2 = -1e9, ey2 = -1e9;
    for (const auto& [cx, cy] :
         {std::pair{0.0, 0.0}, {kWidth, 0.0}, {kWidth, kDepth}, {0.0, kDepth}}) {
        const double x = 30000.0 + cx * std::cos(turn) - cy * std::sin(turn);
        const double y = cx * std::sin(turn) + cy * std::cos(turn);
        ex1 = std::min(ex1, x);
        ey1 = std::min(ey1, y);
        ex2 = std::max(ex2, x);
        ey2 = std::max(ey2, y);
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    OutlineExtent(recNo, x1, y1, x2, y2);
    EXPECT_NEAR(x1, ex1, 1e-3);
    EXPECT_NEAR(y1, ey1, 1e-3);
    EXPECT_NEAR(x2, ex2, 1e-3);
    EXPECT_NEAR(y2, ey2, 1e-3);

    const auto after = Takeoff();
    ASSERT_EQ(after.size(), 1u);
    ExpectSameTakeoff(before[0], after[0], {});
}

TEST_F(RoomQuantities, ARoomTurnedByItsGrabHandleKeepsItsTakeoffRows) {
    MeasuredRoom();
    const auto before = Takeoff();
    ASSERT_EQ(before.size(), 1u);

    H().Start(kRotateRoom);
    H().Click(0, kDepth / 2);
    // The top right corner a quarter turn about the centre (5000, 4000).
    double lx = 0, ly = 0;
    H().DragGrabHandle(kWidth, kDepth, 1000.0, 9000.0, lx, ly);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    takeofftest::ExpectAuditClean(F(), "turned by its handle");
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    OutlineExtent(RoomRecord(), x1, y1, x2, y2);
    EXPECT_NEAR(x2 - x1, kDepth, 100.0) << "turned a quarter";
    EXPECT_NEAR(y2 - y1, kWidth, 100.0);

    const auto after = Takeoff();
    ASSERT_EQ(after.size(), 1u);
    ExpectSameTakeoff(before[0], after[0], {});
}

} // namespace
} // namespace edittest
