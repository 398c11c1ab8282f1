// The offset takeoff driven as an estimator drives it, on rooms the room command made: the
// list opened on a room's outline, rows ticked by their part, the source and method dialogs
// answered, lines picked with their amount and side, a candidate chosen, the confirmation
// answered, and the list read back when it comes again.
#pragma once

#include "../window/ListFixture.h"

#include "harness/CommandHarness.h"
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class FormDriver;
}

class DocumentControl;

namespace offsetrun {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;

// What a row of the list shows.
struct ListRow {
    std::u16string formula;
    std::u16string total;
};

class OffsetRun : public ::testing::Test {
protected:
    OffsetRun();
    // On the program folder as the program installs it (its catalogue, masters and files).
    struct Shipped {};
    explicit OffsetRun(Shipped);

    takeofftest::CommandHarness& H() { return d.Harness(); }
    DocumentControl& Doc() { return d.Doc(); }

    // A room of the master "事務室" (floor, skirting, wall, ceiling, fixtures).
    PlanBuilder::Room Rectangle(double x1, double y1, double x2, double y2,
                                std::vector<std::vector<PlanBuilder::Point>> holes = {});
    PlanBuilder::Room PointRow(const std::vector<PlanBuilder::Point>& points);

    // The list command started on the room under (x, y): its list ticks the rows of these
    // parts (part names) and closes by オフセット, the source dialog is answered with
    // `source`, and, for a source that asks for it, the method dialog with one amount for the
    // whole (`amount`) or per line (`amount` empty). The outline of a room with a hole
    // (`holed`) first tells that the hole is left out.
    void Start(double x, double y, const std::vector<std::u16string>& parts, const char* source,
               const std::u16string& amount = {}, bool holed = false);
    // A line picked at (x, y), given `amount` in the amount window and its side at (sx, sy).
    void PickLine(double x, double y, const std::u16string& amount, double sx, double sy);
    // The confirmation answered by 終了 (or `button`); its length and area boxes kept.
    void Confirm(const char* button = "cmdEnd");
    // The list that comes again read and closed.
    void ReadList();
    // A line or polyline on layer "Read".
    std::int32_t ReadLine(double x1, double y1, double x2, double y2);
    std::int32_t ReadPolyline(const std::vector<std::pair<double, double>>& points);
    // The view narrowed around (x, y), so that a click catches one of two lines close together.
    void ZoomTo(double x, double y, double half = 100);
    // Elements on a layer.
    int OnLayer(const std::u16string& layer);
    // The audit of the whole drawing.
    void Audit(const std::string& step);
    // The row of a part in the list, read through the list command on the room at (x, y).
    ListRow Row(double x, double y, const std::u16string& part);

    listtest::ListDrawing d;
    // What the confirmation and the list showed.
    std::u16string lengthValue, lengthFormula, areaValue, areaFormula;
    std::vector<std::pair<std::u16string, ListRow>> listRows;
    bool confirmed = false;
};

// The list row of a part among those read.
ListRow RowOf(const std::vector<std::pair<std::u16string, ListRow>>& rows,
              const std::u16string& part);

} // namespace offsetrun
