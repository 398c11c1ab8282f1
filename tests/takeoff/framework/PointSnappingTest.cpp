// Right-click snapping on a small drawing: crossings, corners, end points, midpoints, circle
// centres, the snap settings of system.ini, and many elements meeting in the aperture; the
// Ctrl+click snapping onto the line under the cursor.
#include "harness/CommandHarness.h"

#include "document/mdlCommonLineSnapping.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using takeofftest::CommandHarness;

namespace {

constexpr std::int16_t Probe = 240;

class PointSnapping : public ::testing::Test {
protected:
    // The point a right click at (x, y) gives the running command.
    void ExpectSnap(double x, double y, double ex, double ey) {
        auto log = h.Define(Probe, {});
        h.Start(Probe);
        h.RightClick(x, y);
        ASSERT_EQ(log->size(), 1u);
        EXPECT_NEAR((*log)[0].X, ex, 1e-9);
        EXPECT_NEAR((*log)[0].Y, ey, 1e-9);
        EXPECT_EQ((*log)[0].Button, 1);
        EXPECT_TRUE(h.Velmora().SelectElements().empty());
    }
    CommandHarness h;
};

TEST_F(PointSnapping, ApertureIsSelectAreaSizePixelsInDrawingUnits) {
    const double a = h.View().GetPickAperture();
    EXPECT_GT(a, 10.0);
    EXPECT_LT(a, 30.0);
    EXPECT_TRUE(h.View().IsInPickAperture(0, 0, a / 2 - 0.01, -a / 2 + 0.01));
    EXPECT_FALSE(h.View().IsInPickAperture(0, 0, a / 2 + 0.01, 0));
}

TEST_F(PointSnapping, CrossingOfTwoLines) {
    h.AddLine(0, 0, 100, 100);
    h.AddLine(0, 100, 100, 0);
    ExpectSnap(52, 51, 50, 50);
}

TEST_F(PointSnapping, CornerComesFromTheEndPoints) {
    h.AddLine(0, 0, 50, 0);
    h.AddLine(50, 0, 50, 50);
    ExpectSnap(51, 1, 50, 0);
}

TEST_F(PointSnapping, MidpointOfALine) {
    h.AddLine(0, 200, 20, 200);
    ExpectSnap(11, 200.5, 10, 200);
}

TEST_F(PointSnapping, CircleGivesOnlyItsCentre) {
    h.AddCircle(200, 200, 5);
    ExpectSnap(205, 200, 200, 200);
}

TEST_F(PointSnapping, NothingToSnapToLeavesTheClick) {
    ExpectSnap(300, 250, 300, 250);
}

TEST_F(PointSnapping, ManyLinesThroughOnePointStillSnapToTheCrossing) {
    // Twelve lines through (100, 100): 132 ordered pairs, far more candidates than three per
    // element.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 15.0 * 0.017453292519943295;
        h.AddLine(100 - 60 * std::cos(a), 100 - 60 * std::sin(a), 100 + 60 * std::cos(a),
                  100 + 60 * std::sin(a));
    }
    ExpectSnap(102, 101, 100, 100);
}

TEST_F(PointSnapping, SettingsOfSystemIniSwitchKindsOff) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/system.ini");
    {
        std::ofstream out(path.toStdString());
        // CP932 keys: 交点, 端点, 中点 all 0.
        out << "[SnapSetting]\r\n\x8c\xf0\x93\x5f=0\r\n\x92\x5b\x93\x5f=0\r\n\x92\x86\x93\x5f="
               "0\r\n";
    }
    h.View().SystemIniPath = path.toStdU16String();
    h.AddLine(0, 0, 100, 100);
    h.AddLine(0, 100, 100, 0);
    ExpectSnap(52, 51, 52, 51);
}

TEST_F(PointSnapping, EndPointWithOnlyThatKindOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/system.ini");
    {
        std::ofstream out(path.toStdString());
        out << "[SnapSetting]\r\n\x8c\xf0\x93\x5f=0\r\n\x92\x86\x93\x5f=0\r\n"; // 端点 missing: on
    }
    h.View().SystemIniPath = path.toStdU16String();
    h.AddLine(0, 0, 10, 0);
    ExpectSnap(4, 0.5, 0, 0); // the midpoint (5, 0) is nearer but switched off
}

// A long line whose end points and midpoint lie far outside the aperture, so that Ctrl+click
// falls back on the picked line.
TEST_F(PointSnapping, CtrlClickTakesTheNearestPointOnThePickedLine) {
    h.AddLine(0, 0, 1000, 0);
    double x = 300, y = 3;
    h.View().SnapEndPoint(x, y);
    EXPECT_NEAR(x, 300, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_TRUE(h.Velmora().SelectElements().empty());

    double fx = 300, fy = 400; // nothing under the cursor: the click stays
    h.View().SnapEndPoint(fx, fy);
    EXPECT_EQ(fx, 300);
    EXPECT_EQ(fy, 400);
}

TEST_F(PointSnapping, CtrlClickWithAngleSnappingMeetsThePickedLineOnTheRay) {
    const double xs[] = {0, 1000, 1000};
    const double ys[] = {0, 0, 1000};
    h.Control().AddPoly(3, xs, ys); // the first segment lies under the click
    h.Velmora().SetAngleMode(true);
    h.Velmora().SetAngleInfo(300, -100, 0, 90);
    double x = 310, y = 3;
    h.View().SnapEndPoint(x, y);
    EXPECT_NEAR(x, 300 + 10 * 100.0 / 103.0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);

    h.Velmora().SetAngleInfo(0, 3, 0, 90); // the ray runs along the segment: nothing
    double px = 310, py = 3;
    double rx = 0, ry = 0;
    EXPECT_FALSE(mdlCommon::SnapToPickedLines(h.View(), px, py, rx, ry));
}

} // namespace
