// The setting mode on a whole room: a floor row measured along the outline of a room that the
// room-definition command made is given the room's own area figure, and the takeoff output
// file holds its value.
#include "../figureedit/HatchPatterns.h"
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonSettings.h"
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace listtest {
namespace {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

frmCmdRoomDataSet* InputWindow() {
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            return static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return nullptr;
}

// The floor row's quantity in the takeoff output file, evaluated from its formula, and the
// formula itself.
std::u16string FileFloorFormula(ListDrawing& d) {
    std::string error;
    EXPECT_TRUE(autogather::WriteTakeoffFile(d.Doc(), d.Program().TakeoffFilePath(), &error))
        << error;
    takeofftest::TakeoffFile file;
    EXPECT_TRUE(file.Read(d.Program().TakeoffFilePath(), &error)) << error;
    for (const auto& room : file.Rooms()) {
        for (const auto& line : room.Details) {
            if (line.Field(2) == u"010") {
                return line.Field(6);
            }
        }
    }
    return u"(no floor row)";
}

// Picks the room's own line under (x, y): where the click finds more than one figure (a
// hole's line lies on the room's), clicks again until it is the one marked, and confirms.
void PickRoomLine(ListDrawing& d, std::int16_t recNo, double x, double y) {
    d.Harness().Click(x, y);
    if (d.Harness().Prompt().find(u"複数の図形を選択しました") == std::u16string::npos) {
        return;
    }
    for (int tries = 0; tries < 8; ++tries) {
        const std::vector<std::int32_t> marked = d.Doc().SelectElements();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (marked.size() == 1 && d.Doc().GetUserAreaInt(marked.front(), 0) == recNo &&
            d.Doc().GetUserAreaInt(marked.front(), T::nDetailNum.Position) == 0 &&
            d.Doc().GetLineData(marked.front(), x1, y1, x2, y2) &&
            std::abs(std::hypot(x - x1, y - y1) + std::hypot(x2 - x, y2 - y) -
                     std::hypot(x2 - x1, y2 - y1)) < 1.0) {
            break;
        }
        d.Harness().Click(x, y);
    }
    d.Harness().Press(13);
}

TEST(ListWholeRoom, TheRoomsOutlineGivesTheFloorRowTheRoomsOwnArea) {
    struct Case {
        const char* name;
        bool reference; // picked outline lines, else clicked corners
    };
    const Case cases[] = {{"corners clicked", false}, {"outline lines picked", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        RegisterListCommands();
        WritePatterns(d);
        const PlanBuilder::Room room = d.Program().Plan().Rectangle(0, 0, 10000, 8000);
        ASSERT_GT(room.RecordNo, 0);
        d.SetItems(room.RecordNo, {ListDrawing::Item(u"010", u"001")});

        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [c](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(1);
            f.SetChecked(c.reference ? QStringLiteral("optReference") : QStringLiteral("optRange"),
                         true);
            f.Click(QStringLiteral("cmdGather"));
        });
        std::u16string formula;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm", [&](forms::FormDriver& f) {
            formula = f.Text(QStringLiteral("txtAreaFormula"));
            f.Click(QStringLiteral("cmdEnd"));
        });
        std::u16string total;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [&](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            total = g.Cell(GatherCol::Total, 1);
            f.Click(QStringLiteral("cmdClose"));
        });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_EQ(d.Harness().Depth(), 1);
        if (c.reference) {
            for (auto [x, y] : {std::pair{5000.0, 0.0}, {10000, 4000}, {5000, 8000}, {0, 4000}}) {
                d.Harness().Click(x, y);
            }
            d.Harness().Enter();
        } else {
            ASSERT_NE(InputWindow(), nullptr);
            InputWindow()->optTenRetsu->click();
            for (auto [x, y] :
                 {std::pair{0.0, 0.0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}}) {
                d.Harness().Click(x, y);
            }
            d.Harness().Enter();
        }
        EXPECT_EQ(d.Harness().Depth(), 0);
        EXPECT_EQ(total, u"80.00");
        EXPECT_EQ(formula, u"10.00*8.00");
        // The row's figure is the room's own: one hatch and copies of the room's outline, all
        // carrying the room's perimeter term as the room command wrote it (a figure built
        // from the points would carry the sum of its sides instead).
        std::vector<std::int32_t> figure;
        std::int32_t hatches = 0;
        for (std::int32_t n : d.Doc().DrawElements()) {
            if (d.Doc().GetUserAreaInt(n, 0) == room.RecordNo &&
                d.Doc().GetUserAreaInt(n, T::nDetailNum.Position) > 0) {
                figure.push_back(n);
                hatches += d.Doc().ElementType(n) == 15 ? 1 : 0;
            }
        }
        EXPECT_EQ(hatches, 1);
        EXPECT_EQ(figure.size(), 5u);
        for (std::int32_t n : figure) {
            EXPECT_EQ(d.StoredFormula(n, 0, false), u"(10.00+8.00)*2") << "element " << n;
        }
        const std::u16string inFile = FileFloorFormula(d);
        double value = 0.0;
        ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), inFile, 0, value))
            << QString::fromStdU16String(inFile).toStdString();
        EXPECT_DOUBLE_EQ(value, 80.0);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
}

// A holed room's floor row by reference lines, all its outline's sides and its hole's picked:
// the row is given the room's own figure, a hatch of the room less its hole, in whatever order
// the sides are picked, the hole's first too, with the reference option on or off. A floor
// item without a pattern hides its hatch; the hole cut out of it once hid the fill as well,
// which then read as loops of the outline and gave a hatch of a negative area.
TEST(ListWholeRoom, AHoledRoomsOutlineAndHoleGiveTheFloorTheRoomLessTheHole) {
    using Pick = std::pair<double, double>;
    const std::vector<Pick> outline = {{5000, 0}, {10000, 4000}, {5000, 8000}, {0, 4000}};
    const std::vector<Pick> hole = {{4500, 3000}, {5000, 3500}, {4500, 4000}, {4000, 3500}};
    struct Case {
        const char* name;
        std::vector<Pick> picks;
        const char16_t* pattern;
        bool refOption;
    };
    const std::vector<Case> cases = {
        {"outline, then hole", {outline[0], outline[1], outline[2], outline[3], hole[0], hole[1],
                                hole[2], hole[3]}, u"なし", false},
        {"hole first", {hole[2], hole[3], hole[0], hole[1], outline[3], outline[0], outline[2],
                        outline[1]}, u"なし", true},
        {"interleaved", {outline[2], hole[1], outline[0], hole[3], hole[0], outline[3],
                         outline[1], hole[2]}, u"なし", false},
        {"a patterned floor", {hole[0], hole[1], hole[2], hole[3], outline[0], outline[1],
                               outline[2], outline[3]}, u"横線", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        RegisterListCommands();
        WritePatterns(d);
        ASSERT_TRUE(mdlCommon::SetRefOption(c.refOption));
        PlanBuilder::Options column;
        column.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
        const PlanBuilder::Room room = d.Program().Plan().Rectangle(0, 0, 10000, 8000, column);
        ASSERT_GT(room.RecordNo, 0);
        MasterItem floor = ListDrawing::Item(u"010", u"001");
        floor.sHatchName = c.pattern;
        d.SetItems(room.RecordNo, {floor});
        takeofftest::ExpectAuditClean(d.Program(), "the holed room");

        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(1);
            f.SetChecked(QStringLiteral("optReference"), true);
            f.Click(QStringLiteral("cmdGather"));
        });
        std::u16string formula;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherConfirm", [&](forms::FormDriver& f) {
            formula = f.Text(QStringLiteral("txtAreaFormula"));
            f.Click(QStringLiteral("cmdEnd"));
        });
        std::u16string total;
        d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [&](forms::FormDriver& f) {
            GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
            total = g.Cell(GatherCol::Total, 1);
            f.Click(QStringLiteral("cmdClose"));
        });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        ASSERT_EQ(d.Harness().Depth(), 1);
        for (const auto& [x, y] : c.picks) {
            PickRoomLine(d, room.RecordNo, x, y);
        }
        d.Harness().Enter();
        EXPECT_EQ(d.Harness().Depth(), 0);
        takeofftest::ExpectAuditClean(d.Program(), std::string("the floor by its lines, ") +
                                                       c.name);
        EXPECT_EQ(total, u"79.00");
        double value = 0.0;
        ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), formula, 0, value))
            << QString::fromStdU16String(formula).toStdString();
        EXPECT_DOUBLE_EQ(value, 79.0) << QString::fromStdU16String(formula).toStdString();
        std::int32_t hatches = 0;
        for (std::int32_t n : d.Doc().DrawElements()) {
            if (d.Doc().GetUserAreaInt(n, 0) == room.RecordNo &&
                d.Doc().GetUserAreaInt(n, T::nDetailNum.Position) > 0 &&
                d.Doc().ElementType(n) == 15) {
                ++hatches;
                EXPECT_DOUBLE_EQ(d.StoredArea(n, 0), 79.0);
            }
        }
        EXPECT_EQ(hatches, 1);
        const std::u16string inFile = FileFloorFormula(d);
        ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), inFile, 0, value))
            << QString::fromStdU16String(inFile).toStdString();
        EXPECT_DOUBLE_EQ(value, 79.0);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
}

// A holed room whose bottom side was corrected far from its drawn length (a plan not to
// scale): 10 x 8 m drawn, a 1 x 1 m hole cut, the bottom side corrected to 12 m, all through
// the room command; its area is 95 by its formula while its drawn outline holds 80. The floor
// row measured along its outline is the room's own 95: the room's area already has its hole
// taken off, and the figure once took it off again (94) because that area lay nearer the drawn
// outline's than the drawn net.
TEST(ListWholeRoom, AHoledRoomWithACorrectedSideGivesTheFloorItsOwnArea) {
    ListDrawing d;
    RegisterListCommands();
    WritePatterns(d);
    takeofftest::CommandHarness& h = d.Harness();
    PlanBuilder::AnswerMaster(h, u"");
    h.Start(PlanBuilder::CommandOf(0));
    takeofftest::ModelessDriver window(h, "frmCmdRoomDataSet");
    window.SetChecked("optKukei", true);
    window.SetChecked("chkArc", false);
    const std::string dialog = PlanBuilder::DialogName(0);
    h.Dialogs().AnswerForm(dialog, [](forms::FormDriver& f) {
        f.SetText("txtRoomName", u"事務室");
        f.SetChecked("chkPlusMinus", true);
        f.SetChecked("optMinus", true);
        f.Click("cmdPlusMinus");
    });
    h.Click(0, 0);
    h.Click(10000, 8000);
    window.SetChecked("optTenRetsu", true);
    h.Dialogs().AnswerForm(dialog, [](forms::FormDriver& f) { f.Click("cmdEdit"); });
    for (const auto& [x, y] : {std::pair{4000.0, 3000.0}, std::pair{5000.0, 3000.0},
                               std::pair{5000.0, 4000.0}, std::pair{4000.0, 4000.0}}) {
        h.Click(x, y);
    }
    h.Press(13);
    h.Dialogs().AnswerForm("frmLineEdit", [](forms::FormDriver& f) {
        f.SetText("txtValue(1)", u"12");
        f.Click("cmdRet(0)");
    });
    h.Click(5000, 0); // the bottom side
    std::u16string roomArea;
    h.Dialogs().AnswerForm(dialog, [&roomArea](forms::FormDriver& f) {
        roomArea = f.Text("txtFloorArea");
        f.Click("cmdOK");
    });
    h.Press(13); // the correction ends: the dialog again
    h.Press(13); // the name stays
    ASSERT_EQ(h.Depth(), 0);
    ASSERT_EQ(h.Dialogs().PendingAnswers(), 0u);
    ASSERT_EQ(roomArea, u"95.00") << "the room command's own area";
    const std::int16_t recNo = 1;
    d.SetItems(recNo, {ListDrawing::Item(u"010", u"001")});
    takeofftest::ExpectAuditClean(d.Program(), "the holed room");

    h.Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& f) {
        GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
        g.Tick(1);
        f.SetChecked(QStringLiteral("optReference"), true);
        f.Click(QStringLiteral("cmdGather"));
    });
    h.Dialogs().AnswerForm("frmCmdGatherConfirm",
                           [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdEnd")); });
    std::u16string total;
    h.Dialogs().AnswerForm("frmCmdGatherViewEx", [&](forms::FormDriver& f) {
        GridDriver g(f.GetForm(), QStringLiteral("vaSpread"));
        total = g.Cell(GatherCol::Total, 1);
        f.Click(QStringLiteral("cmdClose"));
    });
    h.Start(ListCommand);
    h.Click(5000, 0);
    ASSERT_EQ(h.Depth(), 1);
    // The outline's sides and the hole's: the room's whole outline.
    for (const auto& [x, y] :
         {std::pair{5000.0, 0.0}, std::pair{10000.0, 4000.0}, std::pair{5000.0, 8000.0},
          std::pair{0.0, 4000.0}, std::pair{4500.0, 3000.0}, std::pair{5000.0, 3500.0},
          std::pair{4500.0, 4000.0}, std::pair{4000.0, 3500.0}}) {
        PickRoomLine(d, recNo, x, y);
    }
    h.Enter();
    EXPECT_EQ(h.Depth(), 0);
    takeofftest::ExpectAuditClean(d.Program(), "the floor by the outline");
    EXPECT_EQ(total, u"95.00");
    std::int32_t hatches = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        if (d.Doc().GetUserAreaInt(n, 0) == recNo &&
            d.Doc().GetUserAreaInt(n, T::nDetailNum.Position) > 0 &&
            d.Doc().ElementType(n) == 15) {
            ++hatches;
            EXPECT_DOUBLE_EQ(d.StoredArea(n, 0), 95.0);
        }
    }
    EXPECT_EQ(hatches, 1);
    double value = 0.0;
    const std::u16string inFile = FileFloorFormula(d);
    ASSERT_TRUE(mdlCalc::EvalFormula(d.Doc(), inFile, 0, value))
        << QString::fromStdU16String(inFile).toStdString();
    EXPECT_DOUBLE_EQ(value, 95.0);
    EXPECT_EQ(h.StateLeaks(), "");
}

} // namespace
} // namespace listtest
