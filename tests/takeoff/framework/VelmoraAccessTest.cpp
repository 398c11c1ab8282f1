// The program's calls of the control's members: the forms they are given in (degrees, vectors,
// bool), the element queries by type, selection, crossings, snapping and the element lists.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using takeofftest::CommandHarness;

namespace {

// Checks the answers of VelmoraAccess against elements and settings placed in a real control. Each
// test draws on a fresh harness, keeps the numbers the add calls return and uses them in later
// queries, selections and deletions. Setting up goes partly through the control itself, so the
// wrapper is compared with something other than its own writes. No command is left running, so the
// harness's destructor also fails a test that ends with a rubber band, drag, mask or pushed
// attribute still in place.
class VelmoraAccessTest : public ::testing::Test {
protected:
    // Angles in degrees, as the control's members take them.
    std::int32_t AddArc(double cx, double cy, double r, double start, double end) {
        return h.Control().AddArc2(cx, cy, r, start, end);
    }
    // The vectors are taken by value, so the control gets pointers into copies owned by this
    // helper. The count comes from xs alone; ys must be at least as long.
    std::int32_t AddPolyline(std::vector<double> xs, std::vector<double> ys) {
        return h.Control().AddPoly(static_cast<std::int32_t>(xs.size()), xs.data(), ys.data());
    }
    void SetLayer(std::int32_t number, std::uint8_t layer) {
        h.Control().AttrDirectChange(number, -1, -1, -1, layer);
    }

    // gtest builds the fixture anew for every test, so elements and settings do not carry over.
    CommandHarness h;
};

TEST_F(VelmoraAccessTest, ElementQueriesAnswerByTypeAndRefuseOtherTypes) {
    VelmoraAccess& vm = h.Velmora();
    const std::int32_t line = h.AddLine(1, 2, 3, 4);
    const std::int32_t circle = h.AddCircle(5, 6, 7);
    const std::int32_t arc = AddArc(0, 0, 10, 0.0, 90.0);
    const std::int32_t poly = AddPolyline({0, 10, 10, 0}, {0, 0, 10, 10});

    // The codes are 2 for a line, 3 for a circle, 4 for an arc and 5 for a polyline; the selection
    // test passes the same codes as type lists. Number 99 was never given out and answers 0.
    EXPECT_EQ(vm.GetElementType(line), 2);
    EXPECT_EQ(vm.GetElementType(circle), 3);
    EXPECT_EQ(vm.GetElementType(arc), 4);
    EXPECT_EQ(vm.GetElementType(poly), 5);
    EXPECT_EQ(vm.GetElementType(99), 0);

    double a = 0, b = 0, c = 0, d = 0, e = 0;
    ASSERT_TRUE(vm.GetLineData(line, a, b, c, d));
    EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({1, 2, 3, 4}));
    ASSERT_TRUE(vm.GetCircleData(circle, a, b, c));
    EXPECT_EQ(std::vector<double>({a, b, c}), std::vector<double>({5, 6, 7}));
    // Arc angles come in degrees, converted once.
    ASSERT_TRUE(vm.GetArcData(arc, a, b, c, d, e));
    EXPECT_NEAR(d, 0.0, 1e-9);
    EXPECT_NEAR(e, 90.0, 1e-9);
    std::vector<double> xs, ys;
    ASSERT_TRUE(vm.GetPolyData(poly, xs, ys));
    EXPECT_EQ(xs, std::vector<double>({0, 10, 10, 0}));
    EXPECT_EQ(ys, std::vector<double>({0, 0, 10, 10}));

    // A getter asked for the wrong type returns false, so callers must test the result before they
    // use the output values.
    EXPECT_FALSE(vm.GetLineData(circle, a, b, c, d));
    EXPECT_FALSE(vm.GetCircleData(line, a, b, c));
    EXPECT_FALSE(vm.GetArcData(line, a, b, c, d, e));
    EXPECT_FALSE(vm.GetPolyData(line, xs, ys));

    // A deleted element answers as none; undo of that command brings it back.
    vm.BeginCmd();
    // The delete belongs to the command begun just above. One undo therefore takes back the delete
    // alone, and all four elements are there again.
    ASSERT_EQ(vm.Delete(1, &line), 1);
    EXPECT_TRUE(vm.IsDeleted(line));
    EXPECT_EQ(vm.GetElementType(line), 0);
    EXPECT_FALSE(vm.GetLineData(line, a, b, c, d));
    // No element is -1 here, because 0 is a real layer.
    EXPECT_EQ(vm.GetElementLayer(line), -1);
    EXPECT_EQ(vm.GetElementCount(), 3);
    ASSERT_EQ(vm.Undo(), 1);
    EXPECT_FALSE(vm.IsDeleted(line));
    EXPECT_EQ(vm.GetElementCount(), 4);
}

TEST_F(VelmoraAccessTest, IntersectPointsAreCappedAtCapacity) {
    VelmoraAccess& vm = h.Velmora();
    const std::int32_t circle = h.AddCircle(0, 0, 10);
    const std::int32_t through = h.AddLine(-20, 0, 20, 0);
    const std::int32_t apart = h.AddLine(-20, 50, 20, 50);
    std::vector<double> xs, ys;

    // The line y = 0 cuts the circle of radius 10 at (-10, 0) and (10, 0).
    ASSERT_EQ(vm.GetIntersectPoint(circle, through, 4, xs, ys), 2);
    // Sorting keeps the check independent of the order in which the crossings are returned.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -10.0, 1e-9);
    EXPECT_NEAR(xs[1], 10.0, 1e-9);
    EXPECT_EQ(ys.size(), 2u);

    // The result is the number of points stored, not the number that exist: two crossings with
    // room for one give 1. A result equal to the capacity may therefore hide more.
    EXPECT_EQ(vm.GetIntersectPoint(circle, through, 1, xs, ys), 1);
    EXPECT_EQ(xs.size(), 1u);
    // No room, no real crossing, no element: nothing.
    EXPECT_EQ(vm.GetIntersectPoint(circle, through, 0, xs, ys), 0);
    // The circle reaches up to y = 10, and this line runs at y = 50.
    EXPECT_EQ(vm.GetIntersectPoint(circle, apart, 4, xs, ys), 0);
    EXPECT_EQ(vm.GetIntersectPoint(circle, 99, 4, xs, ys), 0);
    // The vectors held one point after the capped call, so finding them empty shows that calls
    // without a result clear them.
    EXPECT_TRUE(xs.empty());
    EXPECT_TRUE(ys.empty());
}

TEST_F(VelmoraAccessTest, SelectionMembers) {
    VelmoraAccess& vm = h.Velmora();
    const std::int32_t line = h.AddLine(0, 0, 10, 0);
    const std::int32_t circle = h.AddCircle(0, 0, 10);
    const std::int32_t far = h.AddLine(100, 100, 110, 100);

    EXPECT_EQ(vm.Select(false, -20, -20, 20, 20), 2);
    EXPECT_EQ(vm.SelectElements(), std::vector<std::int32_t>({line, circle}));
    // With true the window adds to the selection: the two elements already held and the far line
    // make 3. The false above starts a new selection.
    EXPECT_EQ(vm.Select(true, 90, 90, 120, 120), 3);
    vm.ClearSelect();
    EXPECT_TRUE(vm.SelectElements().empty());
    vm.AddSelect(far);
    EXPECT_EQ(vm.SelectElements(), std::vector<std::int32_t>({far}));

    // At (10, 0) the line and the circle meet: the type list decides which is picked, and
    // the pick replaces the selection.
    EXPECT_EQ(vm.MaskedSelectAt(10, 0, {3}), 1);
    EXPECT_EQ(vm.SelectElements(), std::vector<std::int32_t>({circle}));
    EXPECT_EQ(vm.MaskedSelectAt(10, 0, {2}), 1);
    EXPECT_EQ(vm.SelectElements(), std::vector<std::int32_t>({line}));
    // Both types are allowed, so both elements are picked, and they are what the delete below acts
    // on.
    EXPECT_EQ(vm.MaskedSelectAt(10, 0, {2, 3}), 2);

    // Deleting with no numbers deletes the selection.
    ASSERT_EQ(vm.Delete(0, nullptr), 1);
    EXPECT_TRUE(vm.IsDeleted(line));
    EXPECT_TRUE(vm.IsDeleted(circle));
    EXPECT_FALSE(vm.IsDeleted(far));
}

TEST_F(VelmoraAccessTest, ElementListsAndLayers) {
    VelmoraAccess& vm = h.Velmora();
    const std::int32_t a = h.AddLine(0, 0, 10, 0);
    const std::int32_t b = h.AddLine(0, 5, 10, 5);
    const std::int32_t c = h.AddLine(0, 9, 10, 9);
    SetLayer(b, 7);
    SetLayer(c, 7);
    // The deleted line was on layer 7 too, so the layer list has to leave it out.
    vm.Delete(1, &c);

    EXPECT_EQ(vm.LiveElementNumbers(), std::vector<std::int32_t>({a, b}));
    EXPECT_EQ(vm.LayerElementNumbers(7), std::vector<std::int32_t>({b}));
    EXPECT_EQ(vm.LayerElementNumbers(0), std::vector<std::int32_t>({a}));
    // Layers fit in a byte, 0 to 255. Numbers outside must be refused before any narrowing: 256
    // cut to a byte would be 0 and would wrongly bring up the first line.
    EXPECT_TRUE(vm.LayerElementNumbers(-1).empty());
    EXPECT_TRUE(vm.LayerElementNumbers(256).empty());
    EXPECT_EQ(vm.GetElementLayer(b), 7);
    EXPECT_EQ(vm.GetElementLayer(a), 0);
}

TEST_F(VelmoraAccessTest, SnapPointFindsTheEndPointNearby) {
    VelmoraAccess& vm = h.Velmora();
    h.AddLine(0, 0, 100, 0);
    vm.ZoomFit();
    double x = 0.5;
    double y = 0.5;
    // x and y go in as the cursor position and come back as the snapped point.
    EXPECT_EQ(vm.SnapPoint(false, x, y), 1);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
}

TEST_F(VelmoraAccessTest, ViewAreaAndSettingsRoundTrip) {
    VelmoraAccess& vm = h.Velmora();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    vm.SetViewArea(0, 0, 100, 100);
    vm.GetViewArea(x1, y1, x2, y2);
    // Widened to the window's shape, never narrowed.
    EXPECT_LE(x1, 0.0);
    EXPECT_LE(y1, 0.0);
    EXPECT_GE(x2, 100.0);
    EXPECT_GE(y2, 100.0);
    // An empty window leaves the view alone.
    vm.SetViewArea(5, 5, 5, 5);
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    vm.GetViewArea(u1, v1, u2, v2);
    EXPECT_EQ(std::vector<double>({u1, v1, u2, v2}), std::vector<double>({x1, y1, x2, y2}));

    vm.SetAngleMode(true);
    EXPECT_TRUE(vm.GetAngleMode());
    vm.SetAngleMode(false);
    EXPECT_FALSE(vm.GetAngleMode());
    // The base point is (1, 2), the base angle 30 and the step 15, both angles in degrees.
    vm.SetAngleInfo(1, 2, 30, 15);
    double bx = 0, by = 0, base = 0, step = 0;
    ASSERT_TRUE(vm.GetAngleInfo(bx, by, base, step));
    EXPECT_NEAR(bx, 1.0, 1e-9);
    EXPECT_NEAR(by, 2.0, 1e-9);
    EXPECT_NEAR(base, 30.0, 1e-9);
    EXPECT_NEAR(step, 15.0, 1e-9);
    // The control snaps with the step it was given in degrees, not 15 radians.
    ASSERT_EQ(h.Control().GetAngleInfo(bx, by, base, step), automation::True);
    EXPECT_NEAR(step, 15.0, 1e-9);

    vm.SetColorPallet(3, 0x00FF8040u);
    EXPECT_EQ(vm.GetColorPallet(3), 0x00FF8040u);
    EXPECT_EQ(vm.GetColorPallet(32), 0u);
    vm.SetSelectAreaSize(9);
    EXPECT_EQ(vm.GetSelectAreaSize(), 9);
    // A size of 0 is ignored and the 9 stays.
    vm.SetSelectAreaSize(0);
    EXPECT_EQ(vm.GetSelectAreaSize(), 9);
}

} // namespace
