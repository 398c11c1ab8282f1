// Hatch figure edits on a real control: outlines read from the boundary components, boundary
// copies by loop, the hatches a figure was cut out of, cuts and rebuilds that carry the
// figure's records, and what a refused cut leaves behind.
#include "FigureEditFixture.h"
#include "ForwardingDocument.h"

#include "document/DocumentControl.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchEdit.h"

#include "automation/CVelmoraCtrl.h"

#include <cmath>

namespace figureedittest {
namespace {

using mdlCommon::HatchLoopRecord;

// An empty subclass gives the tests a suite name of their own, while each test still gets a fresh
// fixture with its own drawing from SetUp.
class HatchEditTest : public FigureEditFixture {};

// A document whose cuts the control refuses from the n-th on.
class RefusingCuts : public ForwardingDocument {
public:
    // The second argument is how many cuts go through before the refusals start; 0 refuses from
    // the first one.
    RefusingCuts(DocumentControl& inner, int allowed)
        : ForwardingDocument(inner), m_allowed(allowed) {}
    std::int32_t EditHatchElm(std::int32_t hatch, std::int16_t count,
                              std::span<const std::int32_t> elements) override {
        // The count is tested before it is lowered. With 1 allowed, the first call sees 1 and goes
        // through, the second sees 0 and is refused, and later calls see negative values and are
        // refused too.
        if (m_allowed-- <= 0) {
            return 0;
        }
        return m_inner.EditHatchElm(hatch, count, elements);
    }

private:
    int m_allowed;
};

// A stand-in hatch whose boundary components are given.
class GivenComponents : public ForwardingDocument {
public:
    // The number should be that of a hatch that exists in the inner document, because the other
    // questions about it, such as its type, are still answered there.
    GivenComponents(DocumentControl& inner, std::int32_t hatch, std::vector<CompElement> comps)
        : ForwardingDocument(inner), m_hatch(hatch), m_comps(std::move(comps)) {}
    std::vector<CompElement> CompElements(std::int32_t number) override {
        // Only the chosen hatch gets the given list. The member is copied and not moved out, so
        // asking repeatedly gives the same components.
        return number == m_hatch ? m_comps : m_inner.CompElements(number);
    }

private:
    std::int32_t m_hatch;
    std::vector<CompElement> m_comps;
};

// A boundary component carries its loop number in the layer field: 0 is the outer boundary and
// holes count from 1. Type 2 is a line.
DocumentControl::CompElement BoundaryLine(double x1, double y1, double x2, double y2,
                                          std::int16_t loop = 0) {
    DocumentControl::CompElement c;
    c.type = 2;
    c.color = 255;
    c.layer = loop;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

TEST_F(HatchEditTest, OutlineOfARectangleWhateverWayItsSidesRun) {
    struct Case {
        const char* name;
        bool secondBackwards;
    };
    // In the second case the first side ends at (4000,0), where the second side ends instead of
    // starting, so the walk has to turn that side round. Both cases must give the same five
    // points, the last one repeating the first.
    for (const Case c : {Case{"in order", false}, Case{"second side backwards", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> sides = {Ctrl().AddLine(0, 0, 4000, 0),
                                           c.secondBackwards ? Ctrl().AddLine(4000, 3000, 4000, 0)
                                                             : Ctrl().AddLine(4000, 0, 4000, 3000),
                                           Ctrl().AddLine(4000, 3000, 0, 3000),
                                           Ctrl().AddLine(0, 3000, 0, 0)};
        const std::int32_t hatch = Hatch(sides, u"Area");
        std::int16_t count = 0;
        std::vector<double> x, y;
        ASSERT_TRUE(mdlCommon::GetHatchOutline(Doc(), hatch, count, x, y));
        ASSERT_EQ(count, 5);
        const double ex[] = {0, 4000, 4000, 0, 0};
        const double ey[] = {0, 0, 3000, 3000, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(x[i], ex[i], 1e-6) << i;
            EXPECT_NEAR(y[i], ey[i], 1e-6) << i;
        }
    }

    // The 7 is a marker: it shows that a failed call leaves the count untouched. A line, which
    // exists but has no hatch boundary, is a success with no points.
    std::int16_t count = 7;
    std::vector<double> x, y;
    EXPECT_FALSE(mdlCommon::GetHatchOutline(Doc(), 0, count, x, y));
    EXPECT_EQ(count, 7);
    ASSERT_TRUE(mdlCommon::GetHatchOutline(Doc(), Ctrl().AddLine(0, 0, 1, 1), count, x, y));
    EXPECT_EQ(count, 0);
}

TEST_F(HatchEditTest, OutlineFollowsArcsAndKeepsTheLastPointOfAnOpenWalk) {
    // A room closed by a half circle above its top side.
    const std::vector<std::int32_t> sides = {
        Ctrl().AddLine(0, 0, 4000, 0), Ctrl().AddLine(4000, 0, 4000, 3000),
        Ctrl().AddArc2(2000, 3000, 2000, 0, 180), Ctrl().AddLine(0, 3000, 0, 0)};
    const std::int32_t hatch = Hatch(sides, u"Area");
    std::int16_t count = 0;
    std::vector<double> x, y;
    ASSERT_TRUE(mdlCommon::GetHatchOutline(Doc(), hatch, count, x, y));
    // Three lines and a single chord in place of the arc would give five points, so more than six
    // means that the arc was split into several pieces.
    ASSERT_GT(count, 6);
    EXPECT_NEAR(x.front(), x[count - 1], 0.1);
    EXPECT_NEAR(y.front(), y[count - 1], 0.1);
    // The count says how many points are valid, so the spans are cut to it instead of using the
    // full length of the vectors.
    const std::span xs = std::span(x).first(count);
    const std::span ys = std::span(y).first(count);
    // Inside the half circle, which a chord across it would cut off.
    EXPECT_TRUE(Doc().PointInPoly(2000, 4500, xs, ys));
    // The point lies within the box around the room but outside the half circle: it is 1900 off
    // the centre (2000,3000) both ways, about 2687 away with a radius of 2000.
    EXPECT_FALSE(Doc().PointInPoly(3900, 4900, xs, ys));

    // Three sides that never close: all four corners are the outline.
    GivenComponents open(
        Doc(), hatch,
        {BoundaryLine(0, 0, 10, 0), BoundaryLine(10, 10, 10, 0), BoundaryLine(10, 10, 0, 10)});
    // The walk gives (0,0), (10,0), (10,10) and (0,10), turning the second side round. As the last
    // point is not the first again, it is kept, and there are four points where a closed square
    // would give five.
    ASSERT_TRUE(mdlCommon::GetHatchOutline(open, hatch, count, x, y));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(x[3], 0.0);
    EXPECT_EQ(y[3], 10.0);
}

// The last argument of CopyHatchBoundary picks the loops: 0 copies the outer boundary, -1 the
// holes, and 1 is expected to copy nothing. The copies are elements of the drawing, so the test
// deletes them before it compares the live count again.
TEST_F(HatchEditTest, BoundaryCopiesByLoop) {
    std::int32_t hatch = RectHatch(0, 0, 10000, 8000, u"Area");
    hatch = CutRect(hatch, 1000, 1000, 2000, 2000);
    hatch = CutRect(hatch, 5000, 5000, 7000, 6000);
    const std::size_t before = LiveCount();

    std::int16_t loopCount = 0;
    std::vector<HatchLoopRecord> loops;
    ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), hatch, loopCount, loops, 0));
    ASSERT_EQ(loopCount, 1);
    EXPECT_EQ(loops[0].loopNumber, 0);
    EXPECT_EQ(loops[0].pointCount, 4);
    ASSERT_EQ(loops[0].elementCount, 4);
    EXPECT_EQ(LiveCount(), before + 4);
    for (const std::int32_t copy : loops[0].elements) {
        EXPECT_EQ(Doc().ElementType(copy), 2);
    }
    Doc().Delete(loops[0].elements);

    ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), hatch, loopCount, loops, -1));
    ASSERT_EQ(loopCount, 2);
    EXPECT_EQ(loops[0].loopNumber, 1);
    EXPECT_EQ(loops[1].loopNumber, 2);
    EXPECT_EQ(loops[1].pointCount, 4);
    Doc().Delete(loops[0].elements);
    Doc().Delete(loops[1].elements);
    EXPECT_EQ(LiveCount(), before);

    ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), hatch, loopCount, loops, 1));
    EXPECT_EQ(loopCount, 0);
    EXPECT_EQ(LiveCount(), before);
    // No element has the number 999, and a hatch that does not exist is a failure, unlike a choice
    // that matches no loop.
    EXPECT_FALSE(mdlCommon::CopyHatchBoundary(Doc(), 999, loopCount, loops, 0));
}

TEST_F(HatchEditTest, CopiedLoopSharesPointsCloserThanOne) {
    const std::int32_t hatch = RectHatch(0, 0, 100, 100, u"Area");
    struct Case {
        double gap;
        std::int16_t points;
    };
    for (const Case c : {Case{0.5, 3}, Case{1.0, 4}}) {
        SCOPED_TRACE(c.gap);
        // The second line starts off the end of the first by the gap in both x and y. With 0.5 the
        // points are about 0.71 apart and are shared, which leaves three; with 1.0 they are about
        // 1.41 apart and all four stay.
        DocumentControl::CompElement second = BoundaryLine(10 + c.gap, c.gap, 10, 10);
        GivenComponents given(Doc(), hatch, {BoundaryLine(0, 0, 10, 0), second});
        std::int16_t loopCount = 0;
        std::vector<HatchLoopRecord> loops;
        ASSERT_TRUE(mdlCommon::CopyHatchBoundary(given, hatch, loopCount, loops, 0));
        ASSERT_EQ(loopCount, 1);
        EXPECT_EQ(loops[0].pointCount, c.points);
        // The copies were made through the wrapper but live in the real drawing, so they are
        // deleted there.
        Doc().Delete(loops[0].elements);
    }
}

TEST_F(HatchEditTest, HatchesCutAlongTheOutlineOfAnOpening) {
    // Room 1's area with the opening's hole; the opening figure itself; room 2 with the same
    // hole; room 1's second area whose hole is 1.5 off at one corner.
    std::int32_t area = RectHatch(0, 0, 10000, 8000, u"Area");
    area = CutRect(area, 1000, 1000, 2000, 2000);
    Row(area, 1, 0, 1, u"80-1", 79);
    // The opening is slightly off the hole on purpose. Its far corner (2000.6,2000.6) is about
    // 0.85 from the hole's (2000,2000) and still matches, while the third area's corner
    // (2001.5,2000) is about 1.08 away and does not.
    const std::int32_t opening = RectHatch(1000.5, 1000.5, 2000.6, 2000.6, u"Area");
    Row(opening, 1, 0, 2, u"1", 1);
    std::int32_t other = RectHatch(0, 0, 10000, 8000, u"Area2");
    other = CutRect(other, 1000, 1000, 2000, 2000);
    Row(other, 2, 0, 1, u"80", 80);
    std::int32_t off = RectHatch(0, 0, 10000, 8000, u"Area3");
    off = CutRect(off, 1000, 1000, 2001.5, 2000);
    Row(off, 1, 0, 3, u"80", 80);
    const std::size_t before = LiveCount();

    std::int16_t count = 0;
    std::vector<std::int32_t> list;
    ASSERT_TRUE(mdlCommon::FindHatchesOnOutline(Doc(), opening, count, list));
    ASSERT_EQ(count, 1);
    // The hatch of room 2 has the same hole but is left out because of its room number, and the
    // opening does not list itself.
    EXPECT_EQ(list, std::vector<std::int32_t>{area});
    EXPECT_EQ(LiveCount(), before);

    EXPECT_EQ(mdlCommon::FindHatchFigure(Doc(), 1, 2), opening);
    EXPECT_EQ(mdlCommon::FindHatchFigure(Doc(), 2, 1), other);
    // Room 2 has a row with detail 1 only, so looking for detail 2 gives 0.
    EXPECT_EQ(mdlCommon::FindHatchFigure(Doc(), 2, 2), 0);
}

TEST_F(HatchEditTest, ReshapeCarriesTheRecordAndSetsTheFiguresHatch) {
    const std::int32_t hatch = RectHatch(0, 0, 10000, 8000, u"Area");
    Row(hatch, 4, 0, 7, u"10*8", 80);
    UserAreaBytes hatchRecord;
    hatchRecord.SetStrField(0, 8, u"普通");
    // Each text is built at position 0 of its own small buffer and then written at its place in
    // the element. The first field takes 8 bytes from 4399, so the second starts right behind it
    // at 4407.
    ASSERT_TRUE(Doc().WriteElementBytes(hatch, 4399, hatchRecord.Bytes()));
    UserAreaBytes pattern;
    pattern.SetStrField(0, 10, u"斜線");
    ASSERT_TRUE(Doc().WriteElementBytes(hatch, 4407, pattern.Bytes()));

    const std::vector<std::int32_t> hole = Rect(1000, 1000, 2000, 2000);
    const std::int32_t cut = mdlCommon::ReshapeHatchFigure(Doc(), hatch, hole);
    ASSERT_GT(cut, 0);
    EXPECT_FALSE(Doc().ElementExists(hatch));
    std::u16string file, name;
    double angle = 0.0, scale = 0.0;
    // The drawing's hatch setting must now follow the figure's own record: the name and the scale
    // of 30 replace the DIAG and 500 that SetUp had set.
    ASSERT_TRUE(Doc().GetHatchInfo(file, name, angle, scale));
    EXPECT_EQ(name, u"斜線");
    EXPECT_NEAR(scale, 30.0, 1e-9);
    const mdlCommon::FigureRecord record = Record(cut);
    EXPECT_EQ(record.nRecNum, 4);
    EXPECT_EQ(record.Slots[0].nDetailNum, 7);
    EXPECT_EQ(record.Slots[0].sFormulaArea, u"10*8");
    EXPECT_EQ(Doc().ReadElementStr(cut, 4399), u"普通");

    // A refused cut changes nothing.
    const std::int32_t gone[] = {hole[0]};
    // With one side deleted, the boundary names an element that no longer exists, which makes the
    // control refuse the cut.
    Doc().Delete(gone);
    EXPECT_EQ(mdlCommon::ReshapeHatchFigure(Doc(), cut, hole), 0);
    EXPECT_TRUE(Doc().ElementExists(cut));
    EXPECT_EQ(Hatches().size(), 1u);
}

TEST_F(HatchEditTest, RemakeKeepsBothHolesAndTheRecordsThroughASave) {
    std::int32_t hatch = RectHatch(0, 0, 10000, 8000, u"Area");
    hatch = CutRect(hatch, 1000, 1000, 2000, 2000);
    hatch = CutRect(hatch, 5000, 5000, 7000, 6000);
    Row(hatch, 3, 0, 1, u"80-1-2", 77);
    const std::size_t before = LiveCount();

    // Item 0 makes nothing and leaves nothing behind.
    EXPECT_EQ(mdlCommon::RemakeHatchFigure(Doc(), hatch, 3, 0), 0);
    EXPECT_TRUE(Doc().ElementExists(hatch));
    EXPECT_EQ(LiveCount(), before);

    // Room 3 and detail 1 are the values Row stored. The live count stays the same because the new
    // hatch takes the place of the old one and the boundary copies used on the way are gone.
    const std::int32_t remade = mdlCommon::RemakeHatchFigure(Doc(), hatch, 3, 1);
    ASSERT_GT(remade, 0);
    EXPECT_FALSE(Doc().ElementExists(hatch));
    EXPECT_EQ(LiveCount(), before);
    std::int16_t loopCount = 0;
    std::vector<HatchLoopRecord> loops;
    ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), remade, loopCount, loops, -1));
    EXPECT_EQ(loopCount, 2);
    // The copies have to go before the save, or they would be written to the file with the hatch.
    for (std::int16_t i = 0; i < loopCount; ++i) {
        Doc().Delete(loops[static_cast<std::size_t>(i)].elements);
    }

    SaveAndReload();
    const std::vector<std::int32_t> hatches = Hatches();
    ASSERT_EQ(hatches.size(), 1u);
    const mdlCommon::FigureRecord record = Record(hatches[0]);
    EXPECT_EQ(record.nRecNum, 3);
    EXPECT_EQ(record.Slots[0].nDetailNum, 1);
    EXPECT_EQ(record.Slots[0].sFormulaArea, u"80-1-2");
    EXPECT_DOUBLE_EQ(record.Slots[0].dArea, 77.0);
}

TEST_F(HatchEditTest, ARefusedCutInARemakeLeavesOnlyTheOldFigure) {
    std::int32_t hatch = RectHatch(0, 0, 10000, 8000, u"Area");
    hatch = CutRect(hatch, 1000, 1000, 2000, 2000);
    hatch = CutRect(hatch, 5000, 5000, 7000, 6000);
    Row(hatch, 3, 0, 1, u"80-1-2", 77);
    const std::size_t before = LiveCount();

    // The hatch has two holes, so allowing one cut lets the rebuild get under way before it fails,
    // with a partly cut hatch that has to be cleaned up.
    RefusingCuts refusing(Doc(), 1);
    // The wrapper is made the current document as well, so that routines which use the global
    // pointer meet the refusal too. It is set back straight after the call, because the wrapper is
    // a local object and the pointer must not outlast it.
    SetCurrentDocument(&refusing);
    EXPECT_EQ(mdlCommon::RemakeHatchFigure(refusing, hatch, 3, 1), 0);
    SetCurrentDocument(&Doc());
    // The old figure keeps its number and its record, and the equal live count shows that neither
    // the partly cut hatch nor any boundary copies were left.
    EXPECT_EQ(Hatches(), std::vector<std::int32_t>{hatch});
    EXPECT_EQ(LiveCount(), before);
    EXPECT_EQ(Record(hatch).Slots[0].dArea, 77.0);
}

} // namespace
} // namespace figureedittest
