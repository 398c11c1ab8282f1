// The display, attribute, snap and view members, driven as a host drives them: by their C++
// names and, for the list properties, through the dispatch table.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CLineElement.h"
#include "model/CPointElement.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using controltest::FakeSite;
using memberstest::EnsureApplication;

namespace {

// Fixture whose control c is constructed anew for each test, so settings, elements and the redraw
// flag do not carry over from one test to the next.
class DisplayMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    // Returns the two view corners in the order x, y, x, y. A failed read is recorded with EXPECT,
    // so the test goes on with whatever the array then holds.
    std::array<double, 4> View() {
        std::array<double, 4> v{};
        EXPECT_EQ(c.GetViewArea(v[0], v[1], v[2], v[3]), automation::True);
        return v;
    }
    // Writes the client rectangle straight into the settings instead of going through OnSize, so a
    // test can choose a window shape without attaching a site.
    void SetWindow(int w, int h) { Internals(c).Settings().m_ClientRect = gdi::Rect{0, 0, w, h}; }

    CVelmoraCtrl c;
};

// Thirty-two entries, the second sixteen repeating the first. The list test relies on entry 1
// being 128 to show that a shorter list leaves it alone.
const char* const kDefaultPalette =
    "0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,16711680,16711935,65280,"
    "16776960,65535,16777215,0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,"
    "16711680,16711935,65280,16776960,65535,16777215";

} // namespace

TEST_F(DisplayMembers, SetViewAreaFitsTheWindowShapeAboutTheCentre) {
    SetWindow(400, 400);
    EXPECT_EQ(c.SetViewArea(0, 0, 400, 100), automation::True);
    // The window is square, so the height of 100 grows to the width of 400 about the centre y =
    // 50, giving -150 to 250; x is untouched.
    EXPECT_EQ(View(), (std::array<double, 4>{0, -150, 400, 250}));
    SetWindow(400, 100);
    EXPECT_EQ(c.SetViewArea(0, 0, 100, 100), automation::True);
    // At a window shape of 4:1 the width is the side that grows: 100 becomes 400 about x = 50.
    EXPECT_EQ(View(), (std::array<double, 4>{-150, 0, 250, 100}));
    // Corners in any order come back normalised.
    SetWindow(400, 400);
    // This rectangle is already square, so only the order of its corners can change.
    c.SetViewArea(400, 250, 0, -150);
    EXPECT_EQ(View(), (std::array<double, 4>{0, -150, 400, 250}));
    // A rectangle with one side only still gets the window's shape.
    c.SetViewArea(0, 50, 100, 50);
    // With no height to scale, the height is taken from the width: 100 units about y = 50, hence 0
    // to 100.
    EXPECT_EQ(View(), (std::array<double, 4>{0, 0, 100, 100}));
}

TEST_F(DisplayMembers, DegenerateViewsAndWindowsNeverDivideByZero) {
    SetWindow(400, 400);
    c.SetViewArea(0, 0, 100, 100);
    const auto before = View();
    // Equal corners leave no side from which the window's shape could be applied, so the call is
    // refused; a refused call must leave the previous view in place, as the comparison with the
    // saved corners checks.
    EXPECT_EQ(c.SetViewArea(5, 5, 5, 5), automation::False);
    EXPECT_EQ(c.SetViewArea(0, 0, std::nan(""), 10), automation::False);
    EXPECT_EQ(View(), before);
    // A window of no size (a hidden control never sized) keeps the rectangle as given.
    SetWindow(0, 0);
    EXPECT_EQ(c.SetViewArea(0, 0, 400, 100), automation::True);
    EXPECT_EQ(View(), (std::array<double, 4>{0, 0, 400, 100}));
}

TEST_F(DisplayMembers, SetViewAreaAsksForAFullRedrawUnlessLocked) {
    SetWindow(400, 400);
    // Cleared by hand so that the 1 read below can only come from this SetViewArea call.
    Internals(c).Settings().m_RedrawPending = 0;
    c.SetViewArea(0, 0, 10, 10);
    EXPECT_EQ(Internals(c).Settings().m_RedrawPending, 1);
    Internals(c).Settings().m_RedrawPending = 0;
    c.SetDrawLock(automation::True);
    c.SetViewArea(0, 0, 20, 20);
    EXPECT_EQ(Internals(c).Settings().m_RedrawPending, 0);
}

TEST_F(DisplayMembers, ZoomFitAndSetDrawAreaExamples) {
    SetWindow(400, 400);
    c.SetViewArea(0, 0, 100, 100);
    EXPECT_EQ(c.ZoomFit(), -1); // nothing to fit
    Internals(c).Database().AddElement(std::make_unique<CPointElement>(5, 5));
    EXPECT_EQ(c.ZoomFit(), -1); // a single point has no extent
    // Both failed fits left the view as it was set.
    EXPECT_EQ(View(), (std::array<double, 4>{0, 0, 100, 100}));
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(5, 5, 45, 25));
    // The extent is 40 by 20. Margins of 0.4 and 0.2 make it 40.8 by 20.4, and the square window
    // then widens the height to 40.8 about y = 15, from -5.4 to 35.4.
    EXPECT_EQ(c.ZoomFit(), 0);
    // The extent with 1 % of its size on each side, widened to the window's shape.
    const std::array<double, 4> fitted{4.6, -5.4, 45.4, 35.4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(View()[i], fitted[i], 1e-9) << i;
    }

    EXPECT_EQ(c.SetDrawArea(0, 0, 400, 280, 1), automation::True);
    EXPECT_EQ(c.SetDrawArea(0, 0, 0.00001, 280, 1), automation::False);
    EXPECT_EQ(c.SetDrawArea(0, 0, 400, 0, 1), automation::False);
    EXPECT_EQ(c.SetDrawArea(0, 0, 400, 280, 0), automation::False);
    EXPECT_EQ(c.SetDrawArea(0, 0, 400, 280, std::nan("")), automation::False);
    // Reversed corners are accepted here, unlike a zero width or height.
    EXPECT_EQ(c.SetDrawArea(10, 20, 0, 0, 100), automation::True);
    std::array<double, 5> area{};
    EXPECT_EQ(c.GetDrawArea(area[0], area[1], area[2], area[3], area[4]), automation::True);
    EXPECT_EQ(area, (std::array<double, 5>{10, 20, 0, 0, 100})); // as passed, not reordered
    // Text sizes follow the new scale from the next call on.
    c.SetTextHeight(30);
    // The result is dropped on purpose: the getter merely serves as the next call, after which the
    // stored height is read.
    c.GetLineColor();
    EXPECT_FLOAT_EQ(Internals(c).Settings().m_Text.m_Height, 0.03f);
}

TEST_F(DisplayMembers, SettersTakeTheirRangesOnly) {
    // Pairs a setter with its getter, one value just outside the range and one at its edge.
    // Properties with two rows have both ends tested.
    struct Case {
        void (CVelmoraCtrl::*set)(std::int16_t);
        std::int16_t (CVelmoraCtrl::*get)();
        std::int16_t refused;
        std::int16_t taken;
    };
    using C = CVelmoraCtrl;
    const Case cases[] = {
        {&C::SetLineColor, &C::GetLineColor, 32, 31},
        {&C::SetLineType, &C::GetLineType, -1, 31},
        {&C::SetLineWidth, &C::GetLineWidth, 256, 255},
        {&C::SetGridColor, &C::GetGridColor, 32, 0},
        {&C::SetSelectAreaSize, &C::GetSelectAreaSize, 201, 200},
        {&C::SetSelectAreaSize, &C::GetSelectAreaSize, 0, 1},
        {&C::SetGrabPointSize, &C::GetGrabPointSize, 1, 2},
        {&C::SetGrabPointSize, &C::GetGrabPointSize, 257, 256},
        {&C::SetCursorFree, &C::GetCursorFree, -2, -1},
        {&C::SetCursorFree, &C::GetCursorFree, 4, 3},
        {&C::SetCursorType, &C::GetCursorType, 13, 12},
        {&C::SetPointSize, &C::GetPointSize, 256, 255},
        {&C::SetSelectType, &C::GetSelectType, 5, 4},
        {&C::SetSelectMode, &C::GetSelectMode, 2, 1},
        {&C::SetRubberWidth, &C::GetRubberWidth, -1, 0},
    };
    // The accepted value goes in first, so reading it back after the refused one shows that the
    // refusal kept the old value and did not clamp or reset it.
    for (const Case& k : cases) {
        (c.*k.set)(k.taken);
        (c.*k.set)(k.refused);
        EXPECT_EQ((c.*k.get)(), k.taken) << k.refused;
    }
    c.SetLineScale(0.00002);
    c.SetLineScale(0.00001);
    c.SetLineScale(std::nan(""));
    // Compared as float, which tolerates rounding if the scale passes through single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(c.GetLineScale()), 0.00002f);
}

TEST_F(DisplayMembers, PaletteAndWidthLists) {
    EXPECT_EQ(c.GetColorPallets().toStdString(), kDefaultPalette);
    // A list shorter than the table replaces only the entries it names.
    c.SetColorPallets("255");
    EXPECT_EQ(c.GetColorPallet(0), 255);
    EXPECT_EQ(c.GetColorPallet(1), 128);
    c.SetColorPallets("1,,3");
    // An empty field counts as 0 and still takes up its position, so the 3 lands in entry 2.
    EXPECT_EQ(c.GetColorPallet(1), 0);
    EXPECT_EQ(c.GetColorPallet(2), 3);
    c.SetColorPallets("12abc");
    // Reading a number stops at the first character that is not a digit.
    EXPECT_EQ(c.GetColorPallet(0), 12);
    c.SetColorPallets("");
    EXPECT_EQ(c.GetColorPallet(0), 0);
    QString forty;
    // Builds 100 to 139, eight more than the table holds; entry 31 gets 131 and the rest are
    // dropped.
    for (int i = 0; i < 40; ++i) {
        forty += QString::number(i + 100) + ",";
    }
    c.SetColorPallets(forty);
    EXPECT_EQ(c.GetColorPallet(31), 131);
    EXPECT_EQ(c.GetColorPallet(32), 0);
    EXPECT_EQ(c.GetColorPallet(-1), 0);
    c.SetColorPallet(32, 5); // ignored, no write past the table
    c.SetColorPallet(3, 0x00ABCDEF);
    EXPECT_EQ(c.GetColorPallet(3), 0x00ABCDEF);

    // 70000 does not fit in 16 bits and is kept as 70000 - 65536 = 4464. The list has 300 values,
    // of which the first 256 are stored.
    QString many = "70000";
    for (int i = 1; i < 300; ++i) {
        many += "," + QString::number(i);
    }
    c.SetLineWidthSizes(many);
    EXPECT_EQ(c.GetLineWidthSize(0), 4464);
    EXPECT_EQ(c.GetLineWidthSize(255), 255);
    EXPECT_EQ(c.GetLineWidthSize(256), 0);
    c.SetLineWidthSize(256, 1);
    EXPECT_TRUE(c.GetLineWidthSizes().startsWith("4464,1,2,"));
}

TEST_F(DisplayMembers, BackColorRepaintsUnlessLocked) {
    FakeSite site;
    c.AttachWindow(&site);
    c.OnSize(100, 80);
    Internals(c).Settings().m_RedrawPending = 0;
    // Attaching and sizing may already have invalidated the site, so later counts are compared
    // with this one.
    const int before = site.m_Invalidations;
    c.SetDrawLock(automation::True);
    c.SetBackColor(4);
    // The lock holds back only the repaint; the new colour is stored at once.
    EXPECT_EQ(c.GetBackColor(), 4);
    EXPECT_EQ(Internals(c).Settings().m_RedrawPending, 0);
    EXPECT_EQ(site.m_Invalidations, before);
    c.SetDrawLock(automation::False);
    c.SetBackColor(5);
    EXPECT_EQ(Internals(c).Settings().m_RedrawPending, 1);
    EXPECT_GT(site.m_Invalidations, before);
    c.SetBackColor(32);
    EXPECT_EQ(c.GetBackColor(), 5);
    // The site is a local that dies before the fixture's control, so the window is destroyed while
    // the site still exists.
    c.DestroyWindow();
}

TEST_F(DisplayMembers, SnapPointFarFromElementsGivesThePointAndMovesThePointer) {
    FakeSite site;
    c.AttachWindow(&site);
    c.OnSize(400, 400);
    // View and window are both 400 by 400, so one world unit is one pixel and world y = 300 falls
    // at device y = 400 - 300 = 100.
    c.SetViewArea(0, 0, 400, 400);
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 0));
    double x = 0;
    double y = 0;
    EXPECT_EQ(c.SnapPoint(automation::True, 200, 300, x, y), automation::True);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 300);
    ASSERT_FALSE(site.m_Moves.empty());
    EXPECT_EQ(site.m_Moves.back().x, 200);
    EXPECT_EQ(site.m_Moves.back().y, 100); // y down on the device
    // Near the line's end the end point is taken.
    EXPECT_EQ(c.EdgePoint(automation::False, 10.5, 0.5, x, y), automation::True);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    c.DestroyWindow();
}

TEST_F(DisplayMembers, WhilePrintingSettersAndMostGettersRefuse) {
    c.SetLineColor(4);
    c.SetCursorFree(1);
    // Set directly to put the control in its printing state without a print job.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.GetLineColor(), 0);
    c.SetLineColor(5);
    c.SetCursorFree(2);                                            // works while printing
    EXPECT_EQ(c.GetColorPallets().toStdString(), kDefaultPalette); // answers while printing
    EXPECT_EQ(c.GetAutoSnap(), automation::True);
    EXPECT_EQ(c.SetRubber(1), automation::False);
    Internals(c).Settings().m_OutputMode = 0;
    // Still 4: the earlier 0 was only the refusing getter's answer, and the 5 set while printing
    // was discarded.
    EXPECT_EQ(c.GetLineColor(), 4);
    EXPECT_EQ(c.GetCursorFree(), 2);
}

TEST_F(DisplayMembers, RubberStackOfTheHost) {
    // Ten rubbers fit; the eleventh SetRubber below is refused until ResetRubber makes room again.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.SetFixedPoint(1, i, i), automation::True);
        EXPECT_EQ(c.SetRubber(1), automation::True) << i;
    }
    EXPECT_EQ(c.SetRubber(1), automation::False);
    EXPECT_EQ(c.ResetRubber(), automation::True);
    EXPECT_EQ(c.SetRubber(1), automation::True);
}
