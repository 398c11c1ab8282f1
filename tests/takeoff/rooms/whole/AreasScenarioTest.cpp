// Inside rooms, outside areas and miscellaneous areas on the program folder as the program
// installs it (its catalogue, master, settings, hatch patterns and mark parts): each kind is
// measured while it is defined; one of each is cancelled at its name, the others have a side
// corrected, and the drawing is saved and reopened. After every step the takeoff audit holds:
// no figure is left without a live room, and the list, the labels and the output file agree.
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "list/frmCmdGatherViewEx.h"

#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using takeofftest::GridDriver;
using takeofftest::ModelessDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;
namespace R = RoomRecordLayout;

constexpr std::int16_t InsideRoom = 0;
constexpr std::int16_t MiscArea = 1;
constexpr std::int16_t OutsideArea = 2;

class AreasScenario : public ::testing::Test {
protected:
    AreasScenario() : f(TakeoffFixture::ShippedOptions()) {
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // Every shipped file over the fixture's own: the drawing then takes the shipped
        // settings and hatch pattern, as a new drawing does.
        f.InstallShippedFiles();
        mdlCommon::LoadDrawingDefaults(f.Document());
    }
    ~AreasScenario() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    DocumentControl& Doc() { return f.Document(); }

    void Audit(const std::string& step) { takeofftest::ExpectAuditClean(f, step); }
    void Run(CommandId id) {
        H().Start(static_cast<std::int16_t>(id));
        ASSERT_EQ(H().Depth(), 0);
    }

    // The area command of a kind, the rectangle method, the name typed; the room dialog's
    // first answer is `button` (仕上拾い: "cmdFinishDef", 値の修正: "cmdEdit").
    void Start(std::int16_t kind, const std::u16string& name, const char* button) {
        PlanBuilder::StartRectangle(H(), kind, name,
                                    [button](forms::FormDriver& d) { d.Click(button); });
    }
    // The takeoff's finish choice: the first finish of the floor (a miscellaneous area lists
    // only its own items, without a part), measured by range; then 終了 at the confirmation.
    void ChooseFirstFinishByRange(std::int16_t kind) {
        PlanBuilder::AnswerFirstFinishByRange(H(), kind != MiscArea ? 0 : -1);
    }
    // The range 1000 x 2000 from (x, y), then the label's leader when the settings ask for
    // one; the command then places the name.
    void MeasureRange(double x, double y) {
        H().Click(x, y);
        H().Click(x + 1000, y + 2000);
        ASSERT_EQ(H().Depth(), 1);
        if (H().Prompt() == u"引き出し線の作成位置を指定して下さい。") {
            H().Click(x + 500, y + 1000);
            H().Click(x + 1500, y + 1500);
        }
        ASSERT_EQ(H().Depth(), 1) << "the name is placed next";
    }
    std::vector<std::int32_t> OfRecord(std::int16_t rec) {
        std::vector<std::int32_t> found;
        for (const std::int32_t e : H().Velmora().LiveElementNumbers()) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == rec) {
                found.push_back(e);
            }
        }
        return found;
    }
    std::vector<takeofftest::TakeoffRoom> Rooms() {
        H().Start(static_cast<std::int16_t>(CommandId::AutoGather));
        TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        return out.Rooms();
    }

    TakeoffFixture f;
};

TEST_F(AreasScenario, EachKindMeasuredCancelledCorrectedSavedAndReopened) {
    struct Area {
        std::int16_t Kind;
        std::u16string Name;
        double X; // the two areas of a kind lie side by side from here
    };
    const std::vector<Area> areas = {
        {InsideRoom, u"事務室", 0}, {OutsideArea, u"外構", 20000}, {MiscArea, u"屋上", 40000}};
    for (const Area& a : areas) {
        SCOPED_TRACE(a.Kind);
        // Measured, then cancelled at its name: nothing of it stays, and Undo has nothing of
        // it to bring back.
        const std::size_t before = H().Velmora().LiveElementNumbers().size();
        const std::int32_t undoBefore = H().UndoTarget();
        Start(a.Kind, a.Name, "cmdFinishDef");
        ChooseFirstFinishByRange(a.Kind);
        H().Click(a.X, 0);
        H().Click(a.X + 3600, 2700);
        ASSERT_EQ(H().Depth(), 1);
        const std::int16_t cancelled = CurrentRoomValues.nRecNum;
        MeasureRange(a.X + 500, 300);
        ASSERT_FALSE(OfRecord(cancelled).empty());
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        Audit("cancelled at its name");
        EXPECT_TRUE(OfRecord(cancelled).empty());
        EXPECT_EQ(H().Velmora().LiveElementNumbers().size(), before);
        EXPECT_EQ(H().UndoTarget(), undoBefore);

        // The other: a side corrected, then measured and named.
        Start(a.Kind, a.Name, "cmdEdit");
        H().Click(a.X + 5000, 0);
        H().Click(a.X + 8600, 2700);
        H().Dialogs().AnswerForm("frmLineEdit", [](forms::FormDriver& d) {
            d.SetText("txtValue(1)", u"3.65");
            d.Click("cmdRet(0)");
        });
        H().Click(a.X + 6800, 0); // the bottom side
        // The command still runs: the drawing's own rules hold; the lists and the output file
        // are read once it has ended.
        takeofftest::AuditOptions running;
        running.Lists = false;
        running.OutputFile = false;
        takeofftest::ExpectAuditClean(f, "side corrected", running);
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(a.Kind), [](forms::FormDriver& d) {
            d.Click("cmdFinishDef");
        });
        ChooseFirstFinishByRange(a.Kind);
        H().Press(13); // the correction ends: the dialog again, then the takeoff
        ASSERT_EQ(H().Depth(), 1);
        const std::int16_t kept = CurrentRoomValues.nRecNum;
        MeasureRange(a.X + 5500, 300);
        H().Press(13); // the name stays where it was made
        ASSERT_EQ(H().Depth(), 0);
        Audit("corrected, measured and named");
        EXPECT_FALSE(OfRecord(kept).empty());
    }

    const std::vector<takeofftest::TakeoffRoom> rooms = Rooms();
    ASSERT_EQ(rooms.size(), 3u);
    for (const takeofftest::TakeoffRoom& room : rooms) {
        ASSERT_EQ(room.Details.size(), 1u);
        EXPECT_EQ(room.Details[0].Field(6), u"1.00*2.00");
    }

    Run(CommandId::FileSave);
    Audit("saved");
    ResetCurrentRoomValues();
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    Audit("reopened");
    EXPECT_EQ(Rooms().size(), 3u);
}

// A miscellaneous area's measured row (its item has no part) is a row like any other in the
// takeoff list: it is ticked, its factor typed and the row deleted, the audit holding after
// each step.
TEST_F(AreasScenario, AMeasuredMiscRowIsTickedEditedAndDeletedInTheList) {
    Start(MiscArea, u"屋上", "cmdFinishDef");
    ChooseFirstFinishByRange(MiscArea);
    H().Click(0, 0);
    H().Click(3600, 2700);
    MeasureRange(500, 300);
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    Audit("measured");

    const auto measuredRow = [](GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::Formula, r) == u"1.00*2.00") {
                return r;
            }
        }
        return 0;
    };
    const auto session = [this](std::function<void(forms::FormDriver&, GridDriver&)> script,
                                std::function<void()> then = {}) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, g);
        });
        if (then) {
            then();
        }
        H().Start(static_cast<std::int16_t>(CommandId::GatherViewEx));
        H().Click(0, 1000);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
    };

    session([&](forms::FormDriver& d, GridDriver& g) {
        const int r = measuredRow(g);
        ASSERT_NE(r, 0);
        g.SetCell(GatherCol::Factor, r, u"2");
        EXPECT_EQ(g.Cell(GatherCol::Total, r), u"4.00");
        d.Click("cmdClose");
    });
    Audit("factor typed");
    ASSERT_EQ(Rooms().size(), 1u);
    EXPECT_EQ(Rooms()[0].Details.at(0).Field(6), u"(1.00*2.00)*2");

    session(
        [&](forms::FormDriver& d, GridDriver& g) {
            const int r = measuredRow(g);
            ASSERT_NE(r, 0);
            g.Tick(r);
            d.Click("cmdDel");
        },
        [this] {
            H().Dialogs().AnswerMsgBox(forms::vbYes);
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                for (int r = 1; r <= g.RowCount(); ++r) {
                    EXPECT_NE(g.Cell(GatherCol::Formula, r), u"1.00*2.00");
                }
                d.Click("cmdClose");
            });
        });
    Audit("deleted");
    for (const takeofftest::TakeoffRoom& room : Rooms()) {
        EXPECT_TRUE(room.Details.empty());
    }
}

} // namespace
