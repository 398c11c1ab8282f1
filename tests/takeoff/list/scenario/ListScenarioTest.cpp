// One room taken off and corrected through both takeoff lists, as an estimator does it: floor,
// wall, skirting and ceiling measured and labelled; items copied and pasted; a formula pasted
// onto each other kind of row; a finish changed both ways; factors and formulas typed; rows
// deleted and cleared in the list and in the older list; every step undone and redone, then
// the drawing saved and opened again. After every step each measured row agrees in the list,
// in its figures, on its label and in the output file with the value worked out by hand.
#include "ListScenario.h"

namespace listscenariotest {
namespace {

using namespace listscenario;

TEST_F(ListScenario, EveryEditKeepsTheRowTheLabelAndTheFileOnOneValue) {
    constexpr int Skirting = 1;
    constexpr int Wall = 2;
    // The room's four sides, and its outline halves by reference.
    const std::vector<std::pair<double, double>> sides = {
        {5000, 0}, {10000, 4000}, {5000, 8000}, {0, 4000}};

    // ---- Measured ----
    Want floor{u"010", u"10.00*8.00", 80.0};
    Step("floor measured", [this] { MeasureRange(u"010", 0, 0, 10000, 8000); }, {}, {floor});
    Type(u"030", GatherCol::Height, u"2.40");
    Want wall{u"030", u"(10.00+8.00+10.00+8.00)*2.40", 86.4};
    Step("wall measured", [&] { MeasureLines(u"030", sides); }, {floor}, {floor, wall});
    Want skirting{u"020", u"10.00+8.00", 18.0};
    Step("skirting measured",
         [this] {
             MeasureLines(u"020", {{5000, 0}, {10000, 4000}});
         },
         {floor, wall}, {floor, skirting, wall});
    Want ceiling{u"040", u"10.00*8.00", 80.0};
    Step("ceiling measured", [this] { MeasureRange(u"040", 0, 0, 10000, 8000); },
         {floor, skirting, wall}, {floor, skirting, wall, ceiling});
    PlaceLabel(u"010", 2000, 2000);
    PlaceLabel(u"020", 2000, 3000);
    PlaceLabel(u"030", 2000, 4000);
    PlaceLabel(u"040", 2000, 5000);
    labelled = {u"010", u"020", u"030", u"040"};
    Expect({floor, skirting, wall, ceiling}, "labels placed");

    // ---- Items copied from the room and pasted into it: one more of each row, unmeasured ----
    Step("items copied and pasted",
         [this] {
             CopyAndPasteItems({u"010", u"020", u"030", u"040"});
         },
         {floor, skirting, wall, ceiling}, {floor, skirting, wall, ceiling});
    int walls = 0;
    Session([&walls](forms::FormDriver&, GridDriver& g) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            walls += g.Cell(GatherCol::PartCode, r) == u"030" ? 1 : 0;
        }
    });
    ASSERT_EQ(walls, 2);
    std::vector<Want> rows{floor, skirting, wall, ceiling};

    // ---- A formula pasted onto each other kind of row ----
    // Wall onto wall: the wall height becomes the target's.
    Type(u"030", GatherCol::Height, u"2.70", 1);
    const Want wall2{u"030", u"(10.00+8.00+10.00+8.00)*2.70", 97.2};
    std::vector<Want> before = rows;
    rows = {floor, skirting, wall, wall2, ceiling};
    Step(
        "wall pasted onto a wall", [this] { PasteFormula(u"030", 0, u"030", 1); }, before, rows);
    // Wall onto skirting: the height comes off.
    const Want skirting2{u"020", u"10.00+8.00+10.00+8.00", 36.0};
    before = rows;
    rows = {floor, skirting, skirting2, wall, wall2, ceiling};
    Step(
        "wall pasted onto skirting", [this] { PasteFormula(u"030", 0, u"020", 1); }, before, rows);
    // Floor onto ceiling: an area as it stands.
    const Want ceiling2{u"040", u"10.00*8.00", 80.0};
    before = rows;
    rows = {floor, skirting, skirting2, wall, wall2, ceiling, ceiling2};
    Step(
        "floor pasted onto a ceiling", [this] { PasteFormula(u"010", 0, u"040", 1); }, before,
        rows);
    // Ceiling onto floor: the same.
    const Want floor2{u"010", u"10.00*8.00", 80.0};
    before = rows;
    rows = {floor, floor2, skirting, skirting2, wall, wall2, ceiling, ceiling2};
    Step(
        "ceiling pasted onto a floor", [this] { PasteFormula(u"040", 0, u"010", 1); }, before,
        rows);

    // ---- The pasted wall's finish changed to skirting and back ----
    const Want wallAsSkirting{u"020", u"10.00+8.00+10.00+8.00", 36.0};
    before = rows;
    rows = {floor, floor2, skirting, skirting2, wallAsSkirting, wall, ceiling, ceiling2};
    Step(
        "wall changed to skirting", [&] { ChangeFinish(u"030", Skirting, 1); }, before, rows);
    // Back to a wall: the skirting has no height, so its lengths stand as the wall's formula.
    const Want skirtingAsWall{u"030", u"10.00+8.00+10.00+8.00", 36.0};
    before = rows;
    rows = {floor, floor2, skirting, skirting2, wall, skirtingAsWall, ceiling, ceiling2};
    Step(
        "skirting changed to a wall", [&] { ChangeFinish(u"020", Wall, 2); }, before, rows);

    // ---- Typed ----
    Want floorFactor = floor;
    floorFactor.factor = 1.5;
    before = rows;
    rows = {floorFactor, floor2, skirting, skirting2, wall, skirtingAsWall, ceiling, ceiling2};
    Step(
        "factor typed", [this] { Type(u"010", GatherCol::Factor, u"1.5"); }, before, rows);
    const Want ceilingTyped{u"040", u"10.00*8.00-2.00*1.00", 78.0};
    before = rows;
    rows = {floorFactor, floor2, skirting, skirting2, wall, skirtingAsWall, ceilingTyped, ceiling2};
    Step(
        "formula typed", [this] { Type(u"040", GatherCol::Formula, u"10.00*8.00-2.00*1.00"); },
        before, rows);

    // ---- Deleted and cleared in the list ----
    before = rows;
    rows = {floorFactor, floor2, skirting, skirting2, wall, skirtingAsWall, ceilingTyped};
    Step(
        "row deleted", [this] { DeleteRow(u"040", 1); }, before, rows);
    before = rows;
    rows = {floorFactor, skirting, skirting2, wall, skirtingAsWall, ceilingTyped};
    Step(
        "row cleared", [this] { ClearRow(u"010", 1); }, before, rows);

    // ---- In the older list ----
    const Want skirtingEdited{u"020", u"10.00+8.00+1.00", 19.0};
    before = rows;
    rows = {floorFactor, skirtingEdited, skirting2, wall, skirtingAsWall, ceilingTyped};
    Step(
        "formula edited in the older list",
        [this] { OlderTypeFormula(u"020", u"10.00+8.00+1.00", u"10.00+8.00"); }, before, rows);
    before = rows;
    rows = {floorFactor, skirtingEdited, skirting2, wall, skirtingAsWall};
    Step(
        "row deleted in the older list", [this] { OlderDelete(u"040"); }, before, rows);

    // ---- Saved and opened again ----
    SaveAndReopen();
    Expect(rows, "reopened");
}

} // namespace
} // namespace listscenariotest
