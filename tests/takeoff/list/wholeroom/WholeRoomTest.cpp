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
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include <QRadioButton>

#include <gtest/gtest.h>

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

} // namespace
} // namespace listtest
