// The composite scenario's drawing: a plan at 1:100 with one inside room of 10 x 8 m entered
// through the room command, the composite dialog answered per kind, and the room's takeoff
// rows read back four ways after a step: from the figures, from the takeoff list, from the
// formula labels and from the takeoff output file.
#pragma once

#include "harness/CompositeDialog.h"

#include "harness/TakeoffFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class VelmoraDocumentControl;
namespace forms {
class FormDriver;
}

namespace compositescenario {

// A member's finish in the dialog: the part chosen in the grid's list and the finish row of
// the grid. In the catalogue "壁" and "床" and "天井" are measured in ㎡, "巾木" in ｍ and
// "器具" by count.
// A finish grid's choice and a handrail opening row, as the dialog takes them.
using Finish = takeofftest::CompositeFinish;
using OpeningRow = takeofftest::CompositeOpening;

// A takeoff row as the list shows it: part code, formula and total.
struct Row {
    std::u16string part;
    std::u16string formula;
    std::u16string total;
    friend bool operator==(const Row&, const Row&) = default;
    friend auto operator<=>(const Row&, const Row&) = default;
};
void PrintTo(const Row& row, std::ostream* os);

class ScenarioFixture : public ::testing::Test {
protected:
    ScenarioFixture();
    ~ScenarioFixture() override;

    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(std::int16_t command);
    // The coarse hatch pattern of the test's HATCH.INI for the document's hatches.
    void UseHatchPatterns();

    // Answers the next composite dialog: the kind, the finish of each grid (dialog grid
    // index), the boxes and options (name, text; "opt..." names are checked), the handrail
    // opening rows, and OK; with `refused`, OK is refused with that message and the dialog
    // is cancelled.
    void AnswerKind(int kind, std::map<int, Finish> grids,
                    std::vector<std::pair<std::string, std::u16string>> boxes,
                    std::vector<OpeningRow> openings = {}, std::u16string refused = {});
    // The room of 10 x 8 m, on a plan or, with `elevation`, on a drawing made an elevation
    // (wall height 2.4 m) by its basic information.
    void MakeRoom(bool elevation = false);
    // On an elevation: formula labels wanted, and the wall (壁) measured by a rectangle over the
    // room's lower 10.00 x 2.40, its label placed above it.
    void MeasureElevationWall();
    // Starts the composite command on the room, picked at (x, y) (its left side).
    void Begin(double x = 0, double y = 4000);
    // Answers the next point value form with OK, after `edit` has changed its cells.
    void AnswerPoint(std::function<void(forms::FormDriver&)> edit = {});
    void CancelPoint();
    void AnswerRect();
    void CancelDialog();
    // Clicks the points, then Enter.
    void Points(const std::vector<std::pair<double, double>>& points);

    // The room's rows from its figures (each detail number's formula and quantity).
    std::vector<compositescenario::Row> FigureRows();
    // The rows the takeoff list shows for the room.
    std::vector<compositescenario::Row> ListRows();
    // The formula labels of the room's rows: formula "=" total by detail number.
    std::vector<std::u16string> Labels();
    // The room's item lines of the takeoff output file: part, formula and value.
    std::vector<compositescenario::Row> FileRows();

    // After a step: the rows from the figures, the list and the output file are `want`, the
    // labels those of `labels`, and the takeoff audit finds nothing.
    void Expect(std::vector<compositescenario::Row> want, const std::string& step,
                std::vector<std::u16string> labels = {});
    // The step, its undo and redo, a save and a reopen, each checked.
    void Step(const std::string& name, const std::function<void()>& act,
              const std::vector<compositescenario::Row>& before,
              const std::vector<compositescenario::Row>& after,
              const std::vector<std::u16string>& labelsBefore = {},
              const std::vector<std::u16string>& labelsAfter = {});

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
};

} // namespace compositescenario
