// The room area change helpers on a headless control: the layer brackets and what PopAttr
// gives back, the outline walk (walking order, arcs, holes, a branching outline that must not
// walk for ever), the point tests with their select mode and attribute brackets, the region's
// point row and its rubber band, rectangular rooms' side numbers and lengths, the perimeter
// formula, and corrected lengths carried over to a new outline.
#include "../FiguresFixture.h"

#include "harness/DocumentLayers.h"

#include "figures/mdlRoomPlusMinus.h"

#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

namespace P = mdlRoomPlusMinus;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

struct LayerState {
    bool Active = false;
    bool Visible = false;
    bool Selectable = false;
};

class RoomHelpersTest : public figurestest::FiguresFixture {
protected:
    void SetUp() override {
        FiguresFixture::SetUp();
        P::ResetModuleState();
        takeofftest::MakeLayersSelectable(m_doc);
    }
    void TearDown() override {
        P::ResetModuleState();
        FiguresFixture::TearDown();
    }

    // A line of room `rec` on "Room" with the storey text.
    std::int32_t RoomLine(std::int16_t rec, double x1, double y1, double x2, double y2,
                          const std::u16string& storey = u"1F") {
        const std::int32_t n = Line(u"Room", x1, y1, x2, y2);
        UserAreaBytes a = m_doc.ReadElementArea(n);
        WriteInt(a, R::nRecNum, rec);
        WriteStr(a, R::sStair, storey);
        m_doc.WriteElementArea(n, a);
        return n;
    }
    // The four lines of the axis-parallel rectangle, counter-clockwise from (x1, y1).
    std::vector<std::int32_t> RoomRect(std::int16_t rec, double x1, double y1, double x2, double y2,
                                       const std::u16string& storey = u"1F") {
        return {RoomLine(rec, x1, y1, x2, y1, storey), RoomLine(rec, x2, y1, x2, y2, storey),
                RoomLine(rec, x2, y2, x1, y2, storey), RoomLine(rec, x1, y2, x1, y1, storey)};
    }
    void SetCorrected(std::int32_t n, double length) {
        UserAreaBytes a = m_doc.ReadElementArea(n);
        WriteDouble(a, T::dLength, length);
        m_doc.WriteElementArea(n, a);
    }
    double Corrected(std::int32_t n) { return ReadDouble(m_doc.ReadElementArea(n), T::dLength); }
    std::int16_t Side(std::int32_t n) { return m_doc.GetUserAreaInt(n, R::nSideNo.Position); }
    LayerState State(const std::u16string& name) {
        LayerState s;
        std::int16_t number = -1;
        EXPECT_TRUE(m_doc.GetLayerNameInfo(name, number, s.Active, s.Visible, s.Selectable));
        return s;
    }
    void Set(const std::u16string& name, bool active, bool visible, bool selectable) {
        ASSERT_TRUE(m_doc.SetLayerNameInfo(name, active, visible, selectable));
    }
    // The ring as points, and the lines in walking order.
    std::vector<std::pair<double, double>> Ring() {
        std::vector<std::pair<double, double>> ring;
        for (std::int16_t i = 0; i < P::g_nRoomPosCnt; ++i) {
            ring.emplace_back(P::g_dRoomPosX[i], P::g_dRoomPosY[i]);
        }
        return ring;
    }
    std::vector<std::int32_t> RingLines() {
        return {P::g_lngRoomElm.begin(), P::g_lngRoomElm.begin() + P::g_nRoomElmCnt};
    }
    // Each walked line joins the vertices it stands between: entry k vertices k-1 and k, and,
    // once the ring is closed, entry 0 the last and the first.
    void ExpectLinesJoinTheRing(bool closed = true) {
        const auto ring = Ring();
        ASSERT_EQ(RingLines().size(), ring.size());
        ASSERT_EQ(P::g_dRoomPosX.size(), ring.size() + 1) << "one spare entry";
        for (std::size_t k = closed ? 0 : 1; k < ring.size(); ++k) {
            const auto from = ring[k == 0 ? ring.size() - 1 : k - 1];
            const auto to = ring[k];
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_TRUE(m_doc.GetLineData(P::g_lngRoomElm[k], x1, y1, x2, y2));
            const bool forward = std::make_pair(x1, y1) == from && std::make_pair(x2, y2) == to;
            const bool backward = std::make_pair(x2, y2) == from && std::make_pair(x1, y1) == to;
            EXPECT_TRUE(forward || backward) << "entry " << k;
        }
    }
    frmCADView& View() { return m_harness.View(); }
};

// ---- Layer brackets ----

TEST_F(RoomHelpersTest, PushAttrAndSetLayerLeavesOneLayerPickableUntilPopAttr) {
    Set(u"Read", true, true, true); // the layer current before
    P::PushAttrAndSetLayer(u"Room");
    EXPECT_TRUE(State(u"Room").Active);
    EXPECT_TRUE(State(u"Room").Visible);
    EXPECT_TRUE(State(u"Room").Selectable);
    for (const char16_t* standard : {u"Area", u"Length7", u"Part30", u"Read", u"RoomName",
                                     u"BaseLine", u"SupportLine", u"Fits", u"Depth"}) {
        EXPECT_FALSE(State(standard).Selectable) << cp932::Utf8FromWide(standard);
    }
    ASSERT_TRUE(m_doc.PopAttr()) << "the bracket left one entry on the attribute stack";
    EXPECT_TRUE(State(u"Read").Active);
    EXPECT_FALSE(State(u"Room").Active);
    EXPECT_TRUE(State(u"Area").Selectable);
    EXPECT_TRUE(State(u"Part30").Selectable);
}

TEST_F(RoomHelpersTest, FamilyLayersAreSelectableExactlyWhenVisible) {
    struct Case {
        const char16_t* family;
        std::u16string (*chosen)(std::int16_t);
        std::u16string (*other)(std::int16_t);
    };
    const Case cases[] = {
        {u"Area", &mdlDevelopTools::GetAreaLayerName, &mdlDevelopTools::GetPartLayerName},
        {u"Length", &mdlDevelopTools::GetLengthLayerName, &mdlDevelopTools::GetAreaLayerName},
        {u"area", &mdlDevelopTools::GetPartLayerName, &mdlDevelopTools::GetAreaLayerName},
        {u"Part", &mdlDevelopTools::GetPartLayerName, &mdlDevelopTools::GetLengthLayerName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::Utf8FromWide(c.family));
        // Visible and selectable disagree on every layer before the call.
        for (std::int16_t i = 0; i < 30; ++i) {
            Set(c.chosen(i), false, i % 3 == 0, i % 3 != 0);
            Set(c.other(i), false, i % 3 == 0, i % 3 != 0);
        }
        Set(c.chosen(4), true, false, true); // the current layer, hidden
        P::SetFamilyLayersSelectable(c.family);
        for (std::int16_t i = 0; i < 30; ++i) {
            const LayerState s = State(c.chosen(i));
            EXPECT_EQ(s.Selectable, s.Visible) << i;
            EXPECT_EQ(s.Visible, i % 3 == 0 && i != 4) << i;
            EXPECT_EQ(State(c.other(i)).Selectable, i % 3 != 0) << "another family, " << i;
        }
        EXPECT_TRUE(State(c.chosen(4)).Active) << "the current layer stays";
        ASSERT_TRUE(m_doc.PopAttr());
    }
}

// ---- The outline walk ----

TEST_F(RoomHelpersTest, OutlineIsWalkedFromTheFirstLineRoundToItsEnd) {
    // A six-cornered room, its lines added out of order and in both directions, beside a
    // room of another number that touches it.
    RoomLine(2, 0, 0, 0, -50);
    const std::int32_t first = RoomLine(1, 0, 0, 100, 0);
    RoomLine(1, 0, 60, 0, 0);
    RoomLine(1, 100, 30, 100, 0);
    RoomLine(1, 50, 60, 0, 60);
    RoomLine(1, 100, 30, 50, 30);
    RoomLine(1, 50, 30, 50, 60);
    const std::int32_t name = Line(u"RoomName", 10, 10, 20, 10);
    UserAreaBytes a;
    WriteInt(a, R::nRecNum, 1);
    m_doc.WriteElementArea(name, a);

    P::LoadRoomOutline(name);
    ASSERT_EQ(P::g_nRoomPosCnt, 6);
    EXPECT_EQ(P::g_lngRoomElm[0], first);
    const std::vector<std::pair<double, double>> expected = {{0, 0},   {0, 60},   {50, 60},
                                                             {50, 30}, {100, 30}, {100, 0}};
    EXPECT_EQ(Ring(), expected);
    ExpectLinesJoinTheRing();
}

TEST_F(RoomHelpersTest, OutlineWalkStopsAtArcsAndTakesTheLoopOfTheFirstLine) {
    {
        SCOPED_TRACE("an arc in the outline");
        const std::int32_t first = RoomLine(1, 0, 0, 100, 0);
        RoomLine(1, 0, 50, 0, 0);
        RoomLine(1, 40, 50, 0, 50);
        RoomLine(1, 100, 20, 100, 0);
        // The arc from (100, 20) round to (40, 50) closes the outline.
        const std::int32_t arc = m_doc.AddArc(100, 20, 80, 45, 40, 50);
        ASSERT_GT(arc, 0);
        MoveToLayer(arc, u"Room");
        UserAreaBytes a;
        WriteInt(a, R::nRecNum, 1);
        m_doc.WriteElementArea(arc, a);
        P::LoadRoomOutline(first);
        const std::vector<std::pair<double, double>> upToTheArc = {{0, 0}, {0, 50}, {40, 50}};
        EXPECT_EQ(Ring(), upToTheArc);
        EXPECT_EQ(P::g_lngRoomElm[0], first);
        ExpectLinesJoinTheRing(false);
    }
    {
        SCOPED_TRACE("a hole whose line comes first");
        const std::vector<std::int32_t> hole = RoomRect(3, 140, 20, 160, 40);
        const std::vector<std::int32_t> outer = RoomRect(3, 120, 0, 200, 60);
        P::LoadRoomOutline(outer[2]);
        EXPECT_EQ(std::set<std::int32_t>(P::g_lngRoomElm.begin(),
                                         P::g_lngRoomElm.begin() + P::g_nRoomElmCnt),
                  std::set<std::int32_t>(hole.begin(), hole.end()));
        ExpectLinesJoinTheRing();
    }
}

TEST_F(RoomHelpersTest, BranchingOutlineEndsTheWalkWithEveryLineOnce) {
    // From (0,0) the walk reaches (0,100), goes round the triangle behind it and comes back to
    // (0,100), where only lines already walked meet: walking on would circle the triangle for
    // ever.
    const std::int32_t first = RoomLine(1, 0, 0, 1000, 0);
    RoomLine(1, 0, 100, 50, 100);
    RoomLine(1, 50, 100, 50, 200);
    RoomLine(1, 50, 200, 0, 100);
    RoomLine(1, 0, 0, 0, 100);
    P::LoadRoomOutline(first);
    EXPECT_EQ(P::g_nRoomPosCnt, 5);
    const std::vector<std::int32_t> lines = RingLines();
    EXPECT_EQ(std::set<std::int32_t>(lines.begin(), lines.end()).size(), lines.size());
}

TEST_F(RoomHelpersTest, RoomWithoutOutlineLinesLeavesTheWorkStateAndMissingElementsFail) {
    const std::vector<std::int32_t> rect = RoomRect(1, 0, 0, 100, 50);
    P::LoadRoomOutline(rect[1]);
    ASSERT_EQ(P::g_nRoomPosCnt, 4);
    const std::int32_t other = Line(u"RoomName", 0, 0, 10, 0);
    UserAreaBytes a;
    WriteInt(a, R::nRecNum, 7);
    m_doc.WriteElementArea(other, a);
    P::LoadRoomOutline(other);
    EXPECT_EQ(P::g_nRoomPosCnt, 4);
    EXPECT_EQ(P::g_lngRoomElm[0], rect[0]);
    EXPECT_THROW(P::LoadRoomOutline(999), ElementError);
    EXPECT_EQ(P::g_nRoomPosCnt, 4);
}

// ---- Point tests ----

TEST_F(RoomHelpersTest, VertexTestUsesAHundredthInXAndY) {
    P::LoadRoomOutline(RoomRect(1, 0, 0, 100, 50)[0]);
    struct Case {
        double x, y;
        bool vertex;
    };
    const Case cases[] = {
        {100.009, 50.009, true}, {99.991, -0.009, true}, {100.01, 50, false},
        {0, -0.01, false},       {50, 0, false},         {0, 0, true},
    };
    for (const Case& c : cases) {
        P::g_bOnRoomVertex = !c.vertex;
        EXPECT_EQ(P::IsRoomVertex(c.x, c.y), c.vertex) << c.x << ", " << c.y;
        EXPECT_EQ(P::g_bOnRoomVertex, c.vertex);
    }
}

TEST_F(RoomHelpersTest, StartOnARoomLineTakesTheRoomAndItsAreaKind) {
    struct Case {
        const char16_t* storey;
        std::int16_t kind;
        const char16_t* storeyAfter;
    };
    const Case cases[] = {
        {u"2F", 0, u"2F"},     {u"ZZ", 1, u"before"}, {u"zz", 1, u"before"},
        {u"GG", 2, u"before"}, {u"", 0, u""},
    };
    // Rooms 20 high and 20 apart: a pick on one bottom line reaches no other line.
    ASSERT_LT(View().GetPickAperture(), 20.0);
    std::int16_t rec = 1;
    double y = 0;
    std::int32_t lines1 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::Utf8FromWide(c.storey));
        const std::vector<std::int32_t> lines = RoomRect(rec, 0, y, 100, y + 20, c.storey);
        lines1 = lines1 == 0 ? lines[0] : lines1;
        CurrentRoomValues.sStair = u"before";
        P::g_nAreaKind = 9;
        m_doc.SetSelectMode(1);
        EXPECT_TRUE(P::CheckStartOnRoomLine(50, y, lines[2]));
        EXPECT_EQ(P::g_lngStartElm, lines[0]);
        EXPECT_EQ(P::g_nEditRoomRecNo, rec);
        EXPECT_EQ(P::g_nAreaKind, c.kind);
        EXPECT_EQ(CurrentRoomValues.sStair, c.storeyAfter);
        EXPECT_EQ(m_doc.GetSelectMode(), 1) << "the user's select mode comes back";
        EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
        ++rec;
        y += 40;
    }
    // Nothing there, or only another room's line: no start, nothing taken.
    const std::int32_t other = RoomLine(50, 0, 500, 100, 500);
    P::g_lngStartElm = 0;
    EXPECT_FALSE(P::CheckStartOnRoomLine(50, 300, lines1));
    EXPECT_FALSE(P::CheckStartOnRoomLine(50, 500, lines1));
    EXPECT_EQ(P::g_lngStartElm, 0);
    EXPECT_TRUE(P::CheckStartOnRoomLine(50, 500, other));
    EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
}

TEST_F(RoomHelpersTest, SnapMovesThePointOntoTheRoomBeingChangedOnly) {
    RoomRect(1, 0, 0, 100, 50);
    RoomLine(2, 0, 80, 100, 80);
    P::g_nEditRoomRecNo = 1;
    const double near = View().GetPickAperture() / 4.0;
    ASSERT_GT(near, 0.0);
    // "Room" not pickable outside the routine: the snap makes it so for its pick only.
    Set(u"Room", false, true, false);
    m_doc.SetSelectMode(1);

    double x = 30;
    double y = near;
    EXPECT_TRUE(P::SnapToRoomLine(x, y));
    EXPECT_DOUBLE_EQ(x, 30);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_FALSE(State(u"Room").Selectable);
    EXPECT_EQ(m_doc.GetSelectMode(), 1);

    x = 30;
    y = 80 - near;
    EXPECT_FALSE(P::SnapToRoomLine(x, y)) << "a line of another room";
    EXPECT_DOUBLE_EQ(y, 80 - near);

    // The plain point test picks on the layers as they are.
    double footX = -1;
    double footY = -1;
    EXPECT_FALSE(P::IsPointOnRoomLine(1, 100 - near, 20, footX, footY));
    Set(u"Room", false, true, true);
    EXPECT_TRUE(P::IsPointOnRoomLine(1, 100 - near, 20, footX, footY));
    EXPECT_DOUBLE_EQ(footX, 100);
    EXPECT_DOUBLE_EQ(footY, 20);
    footX = -1;
    EXPECT_FALSE(P::IsPointOnRoomLine(2, 100 - near, 20, footX, footY));
    EXPECT_EQ(footX, -1) << "outputs untouched";
    EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
}

// ---- The region's point row ----

TEST_F(RoomHelpersTest, PointRowKeepsOneRubberBandAndDropsBackToNoPoints) {
    // The rubber band's entries, which no member of the control shows.
    CRubberBand& rubber = Internals(m_harness.Control()).Rubber();
    std::int16_t count = 0;
    std::vector<double> xs(1);
    std::vector<double> ys(1);
    const double points[3][2] = {{10, 10}, {60, 10}, {60, 40}};
    for (const auto& p : points) {
        P::AddRegionPoint(count, xs, ys, p[0], p[1], false);
    }
    ASSERT_EQ(count, 3);
    EXPECT_EQ(xs, (std::vector<double>{10, 60, 60, 0}));
    EXPECT_EQ(ys, (std::vector<double>{10, 10, 40, 0}));
    ASSERT_EQ(rubber.GetCount(), 1);
    EXPECT_EQ(rubber.GetEntry(0)->m_Type, RubberPolyline);
    EXPECT_EQ(rubber.GetEntry(0)->PointCount(), 3);
    EXPECT_EQ(m_harness.Prompt(),
              u"点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。");

    // Each drop tells the user why, and the row's rubber band is pushed again, not stacked.
    for (int i = 0; i < 4; ++i) {
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK,
                                         u"点列の終点は部屋の線分上でなくてはなりません。");
    }
    P::AddRegionPoint(count, xs, ys, 0, 0, true);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mdlCmdManager::State().LastPointX, 60);
    EXPECT_EQ(mdlCmdManager::State().LastPointY, 10);
    ASSERT_EQ(rubber.GetCount(), 1);
    EXPECT_EQ(rubber.GetEntry(0)->PointCount(), 2);
    EXPECT_EQ(xs.size(), 4u) << "the lists keep their size";
    P::AddRegionPoint(count, xs, ys, 0, 0, true);
    P::AddRegionPoint(count, xs, ys, 0, 0, true);
    P::AddRegionPoint(count, xs, ys, 0, 0, true);
    EXPECT_EQ(count, 0) << "never below no points";
    EXPECT_EQ(mdlCmdManager::State().LastPointX, 10);
    EXPECT_EQ(rubber.GetCount(), 1);
    ASSERT_EQ(m_harness.Dialogs().Messages().size(), 4u);
    EXPECT_EQ(m_harness.Dialogs().Messages()[0].m_Title, u"Check");

    P::AddRegionPoint(count, xs, ys, 5, 5, false);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(xs[0], 5);
    EXPECT_EQ(rubber.GetCount(), 1);
    EXPECT_EQ(rubber.GetEntry(0)->PointCount(), 1);
    m_harness.Velmora().ResetRubber();
}

// ---- Rectangular rooms ----

TEST_F(RoomHelpersTest, RectangleSidesAreNumberedFromTheBottomCounterClockwise) {
    const std::int32_t bottom = RoomLine(1, 4000, 0, 0, 0);
    const std::int32_t left = RoomLine(1, 0, 0, 0, 3000);
    const std::int32_t top = RoomLine(1, 0, 3000, 4000, 3000);
    const std::int32_t right = RoomLine(1, 4000, 3000, 4000, 0);
    const std::vector<std::int32_t> lines = {top, bottom, right, left};
    P::NumberRectRoomSides(lines);
    EXPECT_EQ(Side(bottom), 1);
    EXPECT_EQ(Side(right), 2);
    EXPECT_EQ(Side(top), 3);
    EXPECT_EQ(Side(left), 4);
    EXPECT_EQ(P::GetSideNo(right), 2);

    std::array<double, 2> sides = {0, 0};
    P::GetRoomSideLengths(View(), lines, 4, sides);
    EXPECT_DOUBLE_EQ(sides[0], 4.0);
    EXPECT_DOUBLE_EQ(sides[1], 3.0);

    // A line that runs along no whole side keeps the number it had; too short a list and a
    // missing line number nothing.
    const std::int32_t half = RoomLine(2, 0, 0, 2000, 0);
    const std::vector<std::int32_t> notRect = {half, RoomLine(2, 2000, 0, 2000, 3000),
                                               RoomLine(2, 2000, 3000, 0, 3000),
                                               RoomLine(2, 0, 3000, 0, 100)};
    UserAreaBytes seven;
    seven.SetInt(0, 7);
    m_doc.WriteElementBytes(notRect[3], R::nSideNo.Position, seven.Bytes());
    P::NumberRectRoomSides(notRect);
    EXPECT_EQ(Side(notRect[0]), 1);
    EXPECT_EQ(Side(notRect[3]), 7);
    const std::vector<std::int32_t> three = {top, bottom, right};
    m_doc.WriteElementBytes(top, R::nSideNo.Position, seven.Bytes());
    P::NumberRectRoomSides(three);
    EXPECT_EQ(Side(top), 7);
    EXPECT_THROW(P::NumberRectRoomSides(std::vector<std::int32_t>{top, bottom, right, 999}),
                 ElementError);
    EXPECT_THROW(P::GetSideNo(999), ElementError);
}

TEST_F(RoomHelpersTest, SideLengthsTakeCorrectionsAboveAHundredthAndStopWhenBothAreKnown) {
    const std::vector<std::int32_t> rect = RoomRect(1, 0, 0, 4000, 3000);
    P::NumberRectRoomSides(rect);
    struct Case {
        double correctedSide1;
        double expectedSide1;
    };
    for (const Case c : {Case{4200, 4.2}, Case{0.005, 4.0}, Case{0.02, 0.00002}}) {
        SetCorrected(rect[0], c.correctedSide1);
        std::array<double, 2> sides = {0, 0};
        P::GetRoomSideLengths(View(), rect, 4, sides);
        EXPECT_DOUBLE_EQ(sides[0], c.expectedSide1) << c.correctedSide1;
        EXPECT_DOUBLE_EQ(sides[1], 3.0);
    }
    SetCorrected(rect[0], 0);

    // Sides 1 and 2 found: side 3's correction is never read. Entries are not cleared, and a
    // count beyond the list reads the list only.
    SetCorrected(rect[2], 9999);
    std::array<double, 2> sides = {0, 0};
    P::GetRoomSideLengths(View(), rect, 4, sides);
    EXPECT_DOUBLE_EQ(sides[0], 4.0);
    const std::vector<std::int32_t> rightOnly = {rect[1]};
    sides = {7.5, 0};
    P::GetRoomSideLengths(View(), rightOnly, 30, sides);
    EXPECT_DOUBLE_EQ(sides[0], 7.5);
    EXPECT_DOUBLE_EQ(sides[1], 3.0);
}

// ---- A new outline ----

TEST_F(RoomHelpersTest, PerimeterFormulaJoinsTheLengthsWithThePerimeterDecimals) {
    const std::vector<std::int32_t> rect = RoomRect(1, 0, 0, 4000, 3000);
    struct Case {
        std::int16_t decimals;
        std::int16_t lastIdx;
        const char16_t* formula;
    };
    const Case cases[] = {
        {2, 3, u"4.00+3.00+4.00+3.00"},
        {3, 1, u"4.000+3.000"},
        {4, 0, u"4.0000"},
        {1, 3, u"old"}, // no decimal format: the formula stays
        {5, 3, u"old"},
        {2, 4, u"old"}, // the list ends first
        {2, -1, u""},
    };
    for (const Case& c : cases) {
        SetSettingInt(DrawingSettingsArea::LengthDecimals.Position, c.decimals);
        CurrentRoomValues.sFormulaLength = u"old";
        P::MakeOutlineLengthFormula(c.lastIdx, rect);
        EXPECT_EQ(CurrentRoomValues.sFormulaLength, c.formula)
            << c.decimals << " decimals, last " << c.lastIdx;
    }
    // A corrected side length is the side's length in the formula.
    SetSettingInt(DrawingSettingsArea::LengthDecimals.Position, 2);
    SetCorrected(rect[1], 3150);
    P::MakeOutlineLengthFormula(3, rect);
    EXPECT_EQ(CurrentRoomValues.sFormulaLength, u"4.00+3.15+4.00+3.00");
    // A line that is gone: the formula stays.
    CurrentRoomValues.sFormulaLength = u"old";
    P::MakeOutlineLengthFormula(0, std::vector<std::int32_t>{999});
    EXPECT_EQ(CurrentRoomValues.sFormulaLength, u"old");
}

TEST_F(RoomHelpersTest, CorrectedLengthGoesToTheNewLineOverTheSameEnds) {
    const std::int32_t oldPlain = RoomLine(1, 0, 0, 2500, 0);
    const std::int32_t oldCorrected = RoomLine(1, 0, 0, 2500, 0);
    const std::int32_t oldOther = RoomLine(1, 2500, 0, 2500, 1000);
    SetCorrected(oldCorrected, 2480);
    SetCorrected(oldOther, 990);
    const std::vector<std::int32_t> old = {oldOther, oldPlain, oldCorrected};

    struct Case {
        double x1, y1, x2, y2;
        std::int16_t count;
        double expected;
    };
    const Case cases[] = {
        {2500, 0, 0, 0, 3, 2480},  // backwards, past an equal line without a correction
        {0, 0, 2500, 0, 2, 0},     // the corrected one not among the entries examined
        {0, 0, 2500, 0, 40, 2480}, // a count beyond the list
        {0, 0, 2500, 1, 3, 0},     // other ends
        {2500, 1000, 2500, 0, 1, 990},
    };
    for (const Case& c : cases) {
        const std::int32_t fresh = RoomLine(1, c.x1, c.y1, c.x2, c.y2);
        P::CopyCorrectedLength(View(), fresh, old, c.count);
        EXPECT_EQ(Corrected(fresh), c.expected) << c.x1 << "," << c.y1 << " " << c.count;
    }
    // A new element that is no line, or none at all: nothing happens.
    const std::int32_t circle = m_harness.AddCircle(0, 0, 10);
    P::CopyCorrectedLength(View(), circle, old, 3);
    EXPECT_EQ(Corrected(circle), 0);
    P::CopyCorrectedLength(View(), 999, old, 3);
}

} // namespace
