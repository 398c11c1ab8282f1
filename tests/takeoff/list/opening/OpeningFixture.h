// A room with one wall row of 10.00*2.40 = 24.00 for the opening modes of the takeoff list,
// and the script steps that open the list, tick rows, and answer the list and its dialogs.
#pragma once

#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace openingtest {

using listtest::ListDrawing;
using takeofftest::GridDriver;

inline constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

// The default catalogue with a second fitting, AW1 (900 x 2000, 1.80 m²).
inline takeofftest::TakeoffFixture::Options WithAW1() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t900\t2000\t1\t0\t0\t0\t0\t");
    return o;
}

class OpeningTest : public ::testing::Test {
public:
    OpeningTest() : d(WithAW1()) {}
    void SetUp() override {
        RegisterListCommands();
        // An elevation: the wall row is measured by area, and a fitting takes its area off.
        d.SetDrawingInt(DrawingSettingsArea::DrawingMode.Position, 1);
        outline = d.AddRoom(1, u"事務室");
        // List rows: 1 wall (detail 1), 2 ceiling (an item without takeoff yet).
        d.SetItems(1, {ListDrawing::Item(u"030", u"001"), ListDrawing::Item(u"040", u"001")});
        wall = d.Figure(u"Area", 1, {{0, 1, u"030", u"001", u"10.00*2.40", 24.0, 1}});
    }
    takeofftest::CommandHarness& H() { return d.Harness(); }

    void OnList(std::function<void(forms::FormDriver&, GridDriver&)> script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
            GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
            script(f, grid);
        });
    }
    // Opens the list on the room: ticks the rows and presses the button. `then` queues the
    // answers of what the mode shows at once, after the list's.
    void OpenListAndPress(std::vector<int> rows, const char* button,
                          std::function<void()> then = {}) {
        OnList([rows, button](forms::FormDriver& f, GridDriver& g) {
            for (int r : rows) {
                g.Tick(r);
            }
            f.Click(QString::fromLatin1(button));
        });
        if (then) {
            then();
        }
        H().Start(ListCommand);
        H().Click(5000, 0);
    }
    // The list shown again: reads the wall row's total and closes the list.
    void CloseListReadingWall(std::u16string* total) {
        OnList([total](forms::FormDriver& f, GridDriver& g) {
            if (total != nullptr) {
                *total = g.Cell(GatherCol::Total, 1);
            }
            f.Click(QStringLiteral("cmdClose"));
        });
    }
    // Ticks the list's row whose formula is `formula`, deletes it and closes the list.
    void DeleteRowOf(const std::u16string& formula) {
        bool found = false;
        OnList([formula, &found](forms::FormDriver& f, GridDriver& g) {
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::Formula, r) == formula) {
                    g.Tick(r);
                    found = true;
                }
            }
            f.Click(QStringLiteral("cmdDel"));
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes);
        CloseListReadingWall(nullptr);
        H().Start(ListCommand);
        H().Click(5000, 0);
        EXPECT_TRUE(found) << "no row of " << cp932::Utf8FromWide(formula);
        ASSERT_EQ(H().Depth(), 0);
    }
    std::u16string WallFormula() { return d.StoredFormula(wall, 0); }
    double WallArea() { return d.StoredArea(wall, 0); }

    ListDrawing d;
    std::int32_t outline = 0;
    std::int32_t wall = 0;
};

} // namespace openingtest
