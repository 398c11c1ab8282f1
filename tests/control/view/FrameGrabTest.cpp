// Frame grab sets: rectangles from three points, sectors that never close into a ring, the
// feedback each frame handle starts, stretching by the anchor table, rotating, moving and
// snapping the rotation centre, the switch to rotate handles, sector rebuilds with their set
// number kept, the middle arc turned round, and the frame of a dragged element frame handle.
#include "InteractionHarness.h"

#include "model/CGroupElement.h"

#include <cmath>
#include <numbers>

namespace interactiontest {
namespace {

constexpr double Pi = std::numbers::pi;

// An element of no width from (100,100) to (100,200) that offers a box frame of its own.
class FlatFrameElement : public CDrawElement {
public:
    FlatFrameElement() : CDrawElement(ElementType::Hatch) {}
    int GetExtent(int, const ElementTransform*, double& xmin, double& ymin, double& xmax,
                  double& ymax) const override {
        xmin = xmax = 100;
        ymin = 100;
        ymax = 200;
        return 1;
    }
    // Ignores the transform, so a copy has no width either. The stretch test recognises a
    // replacement by a higher element count and a deleted original, not by a changed shape.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform&, double) const override {
        return std::make_unique<FlatFrameElement>();
    }
    int GetGrabPoints(GrabSet& set) const override {
        set.m_Kind = GrabSet::BoxFrame;
        set.AddHandle(GrabCode::TopLeft, GrabCursorDiagonal2, 100, 200);
        set.AddHandle(GrabCode::BottomRight, GrabCursorDiagonal2, 100, 100);
        set.AddHandle(GrabCode::BottomLeft, GrabCursorDiagonal1, 100, 100);
        set.AddHandle(GrabCode::TopRight, GrabCursorDiagonal1, 100, 200);
        // LeftMiddle, RightMiddle and Move all lie on (100,150). Picking the left edge at that
        // pixel must yield LeftMiddle, which is the first of the three in the list, so moving it
        // behind the others can change what is picked.
        set.AddHandle(GrabCode::LeftMiddle, GrabCursorHorizontal, 100, 150);
        set.AddHandle(GrabCode::RightMiddle, GrabCursorHorizontal, 100, 150);
        set.AddHandle(GrabCode::TopMiddle, GrabCursorVertical, 100, 200);
        set.AddHandle(GrabCode::BottomMiddle, GrabCursorVertical, 100, 100);
        set.AddHandle(GrabCode::Move, GrabCursorMove, 100, 150);
        return 1;
    }
};

// Shared steps for the frame tests: a set is found by its number, a handle by its code, and the
// handle is then picked and dropped through m_Grab. Set numbers are not list positions, so the
// helpers go through FindGrabSet before they call GetSet.
class FrameGrabTest : public Harness {
protected:
    std::int32_t AddFlatFrameElement() {
        m_Db.AddElement(std::make_unique<FlatFrameElement>());
        // Element numbers start at 1 and a new element goes to the end, so the count after adding
        // is the number of the element just added.
        return m_Db.GetCount();
    }
    // Index of the last handle with `code` in set `number`.
    int HandleOf(std::int16_t number, std::uint8_t code) const {
        // The result is -1 both when the set does not exist and when it holds no handle with this
        // code; the ring test relies on the second case.
        const GrabSet* set = m_Grab.GetSet(m_Grab.FindGrabSet(number));
        return set == nullptr ? -1 : set->FindLastHandle(code, code);
    }
    // The set and the handle must exist: the set pointer is not checked here, and an index of -1
    // from HandleOf would be handed on to HandlePoint.
    GeomPoint PointOf(std::int16_t number, std::uint8_t code) const {
        return m_Grab.GetSet(m_Grab.FindGrabSet(number))->HandlePoint(HandleOf(number, code));
    }
    // Picks the handle with `code` of set `number` at its pixel.
    void Pick(std::int16_t number, std::uint8_t code) {
        // Handles of a sector can lie between pixels, for example at 142.43, so the point is
        // rounded before it is turned into a pixel position.
        const GeomPoint p = PointOf(number, code);
        ASSERT_EQ(m_Grab.SelectGrabPoint(Px(std::round(p.x)), Py(std::round(p.y))), 1);
        const GrabSet* set = m_Grab.GetSet(m_Grab.FindGrabSet(m_Grab.GetSelectedGrabId()));
        // Several handles can share a pixel, so the code of the one really selected is checked. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(set->m_HandleKinds[static_cast<std::size_t>(m_Grab.GetSelectedHandle())], code);
    }
    // Picks the handle and drops it at world point (x, y).
    std::int32_t Drag(std::int16_t number, std::uint8_t code, double x, double y) {
        Pick(number, code);
        // Starts at -1, which is neither of the answers the tests expect (0 or 1), so a call that
        // leaves the argument untouched can be told apart from one that reports 0.
        std::int32_t reversed = -1;
        m_Grab.FixGrabPointPos(Px(x), Py(y), x, y, reversed);
        return reversed;
    }
    static void ExpectFrame(const std::vector<GeomPoint>& actual,
                            const std::vector<GeomPoint>& expected) {
        // A test may give only the four corners and leave out the centre, so more actual points
        // than expected ones are accepted. The expected list must not exceed the five names below.
        ASSERT_GE(actual.size(), expected.size());
        static const char* const Names[] = {"TL", "BL", "BR", "TR", "centre"};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ExpectNear(actual[i], expected[i], Names[i]);
        }
    }
    // Needs at least one rubber entry, since an empty stack would ask for entry -1. The caller
    // checks the count first.
    const RubberEntry& TopRubber() const { return *m_Rubber.GetEntry(m_Rubber.GetCount() - 1); }
    std::int16_t UprightFrame(int flag) {
        // The second point is the corner with the right angle, and the other two are the ends of
        // its sides. This gives the square from (100,100) to (200,200) with centre (150,150). The
        // flag selects the handles: 1 for stretching, 2 for rotating.
        return m_Grab.SetGrabPointArea(flag, {200, 100, 100}, {100, 100, 200});
    }
};

// The frame is completed from the middle point of the three. For the turned case the fourth corner
// is (10,10) + (-5,5) - (0,0) = (5,15), and the centre is halfway between (10,10) and (-5,5), at
// (2.5,7.5). Giving the points in the opposite turn must not swap the top-left and bottom-right
// names.
TEST_F(FrameGrabTest, RectangleFromThreePointsInEitherTurn) {
    struct Case {
        const char* name;
        std::array<double, 3> x, y;
        std::vector<GeomPoint> frame;
    };
    const Case cases[] = {
        {"counter-clockwise", {10, 0, 0}, {0, 0, 5}, {{0, 5}, {0, 0}, {10, 0}, {10, 5}, {5, 2.5}}},
        {"clockwise", {0, 0, 10}, {5, 0, 0}, {{0, 5}, {0, 0}, {10, 0}, {10, 5}, {5, 2.5}}},
        {"turned, third point off the right angle",
         {10, 0, -5},
         {10, 0, 5},
         {{-5, 5}, {0, 0}, {10, 10}, {5, 15}, {2.5, 7.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Argument 0 removes every set, so the numbering starts again and each case can expect
        // number 1.
        m_Grab.ResetGrabPoint(0);
        const std::int16_t number = m_Grab.SetGrabPointArea(-1, c.x, c.y);
        ASSERT_EQ(number, 1);
        EXPECT_EQ(m_Grab.GetSet(0)->m_Kind, GrabSet::BoxFrame);
        EXPECT_TRUE(m_Grab.GetSet(0)->m_ElementNumbers.empty());
        ExpectFrame(FramePoints(number), c.frame);
    }
}

TEST_F(FrameGrabTest, FrameOverElementsListsOnlyThoseWithAnExtent) {
    // A group without children has no extent. It cannot carry a frame alone, and beside other
    // elements it is left out of the set.
    m_Db.AddElement(std::make_unique<CGroupElement>("G", 1));
    const std::int32_t group = m_Db.GetCount();
    const std::int32_t line = AddLine(100, 120, 180, 160);
    const std::int32_t onlyGroup[] = {group};
    EXPECT_EQ(m_Grab.SetGrabPoint(1, 1, onlyGroup), -1);
    EXPECT_EQ(m_Grab.GetSetCount(), 0);
    // The line is named twice but must be listed once; otherwise an edit of the frame could treat
    // the same element two times.
    const std::int32_t both[] = {group, line, line};
    ASSERT_EQ(m_Grab.SetGrabPoint(-1, 3, both), 1);
    EXPECT_EQ(m_Grab.GetSet(0)->m_Kind, GrabSet::BoxFrame);
    EXPECT_EQ(m_Grab.GetSet(0)->m_ElementNumbers, std::vector<std::int32_t>{line});
    ExpectFrame(FramePoints(1), {{100, 160}, {100, 120}, {180, 120}, {180, 160}, {140, 140}});
}

TEST_F(FrameGrabTest, DegenerateAreasMakeNoSet) {
    ClearRecordings();
    // Rectangles answer 0 when refused, sectors -1. Here the first two points are only 0.00001
    // apart, so the first side has practically no length; in the next call the third point equals
    // the first, so both sides run along one line.
    EXPECT_EQ(m_Grab.SetGrabPointArea(1, {0, 0.00001, 5}, {0, 0, 5}), 0);
    EXPECT_EQ(m_Grab.SetGrabPointArea(2, {0, 5, 0}, {0, 5, 0}), 0);
    // Sectors: a radius at the centre, or two equal radii.
    EXPECT_EQ(m_Grab.SetGrabPointArea(3, {0, 5, 0}, {0, 5, 0}), -1);
    // The third point is the centre of a sector. Points (10,0) and (0,10) about (0,0) both have
    // radius 10, which leaves a band of no width.
    EXPECT_EQ(m_Grab.SetGrabPointArea(4, {10, 0, 0}, {0, 10, 0}), -1);
    // Radii 10 and 20 about (0,0) describe a proper band, so this call and the next are refused
    // because of the flags 5 and 0, not because of the points.
    EXPECT_EQ(m_Grab.SetGrabPointArea(5, {10, 0, 0}, {0, 20, 0}), -1);
    EXPECT_EQ(m_Grab.SetGrabPointArea(0, {10, 0, 0}, {0, 20, 0}), -1);
    EXPECT_EQ(m_Grab.GetSetCount(), 0);
    // A refused area must leave the screen untouched as well as the list of sets; the recordings
    // were cleared at the start for this check.
    EXPECT_TRUE(m_Screen.DrawingCalls().empty());
}

TEST_F(FrameGrabTest, SectorHandlesAndTheRingThatIsNeverClosed) {
    const std::int16_t quarter = m_Grab.SetGrabPointArea(3, {140, 100, 100}, {100, 180, 100});
    ASSERT_EQ(quarter, 1);
    // Outer radius 80 (the end side), inner 40 (the start side), from 0 to 90 degrees.
    ExpectFrame(FramePoints(quarter), {{100, 180}, {100, 140}, {140, 100}, {180, 100}, {100, 100}});
    // The move handle sits at the middle radius, (40 + 80) / 2 = 60, and at the middle angle, 45
    // degrees. Both offsets from the centre are therefore 60 times the square root of one half,
    // about 42.43.
    const double m = 60 * std::sqrt(0.5);
    ExpectNear(PointOf(quarter, GrabCode::Move), GeomPoint{100 + m, 100 + m}, "middle");
    ExpectNear(PointOf(quarter, GrabCode::LeftMiddle), GeomPoint{100, 160}, "end side");

    // Both points on one ray: the end comes back a tenth of a degree, never a full ring.
    const std::int16_t ring = m_Grab.SetGrabPointArea(4, {320, 310, 300}, {100, 100, 100});
    ASSERT_EQ(ring, 2);
    const GeomPoint c{300, 100};
    const auto angleOf = [&](std::uint8_t code) {
        const GeomPoint p = PointOf(ring, code);
        return GeomVectorAngle(GeomPoint{p.x - c.x, p.y - c.y});
    };
    EXPECT_NEAR(angleOf(GrabCode::BottomRight), 0.0, 1e-12);
    EXPECT_NEAR(angleOf(GrabCode::TopLeft), 2 * Pi - Pi / 1800, 1e-12);
    EXPECT_NEAR(angleOf(GrabCode::Move), Pi - Pi / 3600, 1e-12);
    // A set made with flag 4 offers the two ends of its middle arc as handles and has no handle on
    // the end side, unlike the set made with flag 3 above.
    EXPECT_GE(HandleOf(ring, GrabCode::ArcStart), 0);
    EXPECT_GE(HandleOf(ring, GrabCode::ArcEnd), 0);
    EXPECT_EQ(HandleOf(ring, GrabCode::LeftMiddle), -1);
}

TEST_F(FrameGrabTest, PickingAFrameHandleStartsItsFigure) {
    struct Case {
        const char* name;
        int kind;
        std::uint8_t code;
        std::int32_t type;
        std::int32_t parameter;
        std::vector<GeomPoint> fixed;
    };
    const GeomPoint tl{100, 200}, bl{100, 100}, br{200, 100}, tr{200, 200}, mid{150, 150};
    // The fixed points are the part of the figure that stays while the cursor moves, and their
    // order matters. A corner keeps the opposite corner first; an edge keeps the two ends of the
    // opposite edge; a move has the grip first and then the closed outline. A sector is given by
    // its outer start, its inner end and its centre.
    const Case cases[] = {
        {"top-left", 1, GrabCode::TopLeft, 29, 0, {br, bl}},
        {"bottom-left", 1, GrabCode::BottomLeft, 29, 0, {tr, tl}},
        {"bottom-right", 1, GrabCode::BottomRight, 29, 0, {tl, tr}},
        {"top-right", 1, GrabCode::TopRight, 29, 0, {bl, br}},
        {"left", 1, GrabCode::LeftMiddle, 30, 0, {br, tr}},
        {"bottom", 1, GrabCode::BottomMiddle, 30, 0, {tl, tr}},
        {"right", 1, GrabCode::RightMiddle, 30, 0, {tl, bl}},
        {"top", 1, GrabCode::TopMiddle, 30, 0, {bl, br}},
        {"move", 1, GrabCode::Move, 37, 0, {mid, tl, bl, br, tr, tl}},
        {"rotate", 2, GrabCode::RotateBottomRight, 36, 0, {tl, bl, br, tr, mid, br}},
        // Sector about (100,100), outer 80 from 0 to 90 degrees, inner 40.
        {"sector outer end", 3, GrabCode::TopLeft, 39, 7, {{180, 100}, {100, 140}, bl}},
        {"sector inner start", 3, GrabCode::BottomRight, 39, 3, {{180, 100}, {100, 140}, bl}},
        {"sector end side", 3, GrabCode::LeftMiddle, 39, 4, {{180, 100}, {100, 140}, bl}},
        {"sector move",
         3,
         GrabCode::Move,
         38,
         0,
         {{180, 100}, {100, 140}, bl, {100 + 60 * std::sqrt(0.5), 100 + 60 * std::sqrt(0.5)}}},
        {"middle arc start", 4, GrabCode::ArcStart, 40, 1, {{180, 100}, {100, 140}, bl}},
        {"middle arc end", 4, GrabCode::ArcEnd, 40, 3, {{180, 100}, {100, 140}, bl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grab.ResetGrabPoint(0);
        // The previous case ends with a handle still picked and its figure pushed. Removing the
        // sets must also take that figure away, or TopRubber would not belong to the new pick
        // alone.
        ASSERT_EQ(m_Rubber.GetCount(), 0);
        const std::int16_t number =
            c.kind <= 2 ? UprightFrame(c.kind)
                        : m_Grab.SetGrabPointArea(c.kind, {140, 100, 100}, {100, 180, 100});
        Pick(number, c.code);
        EXPECT_EQ(m_Grab.GetDragMode(), CGrabPoints::DragRubber);
        ASSERT_EQ(m_Rubber.GetCount(), 1);
        const RubberEntry& e = TopRubber();
        EXPECT_EQ(e.m_Type, c.type);
        EXPECT_EQ(e.m_Owner, 1);
        // A 0 in the table means that the parameter is not compared for this case, not that it has
        // to be 0.
        if (c.parameter != 0) {
            EXPECT_EQ(e.m_Parameter, c.parameter);
        }
        // The count has to match before the loop indexes the fixed coordinates, and a surplus
        // point is an error too.
        ASSERT_EQ(e.PointCount(), static_cast<int>(c.fixed.size()));
        for (std::size_t k = 0; k < c.fixed.size(); ++k) {
            ExpectNear(GeomPoint{e.m_FixedX[k], e.m_FixedY[k]}, c.fixed[k], "fixed point");
        }
    }
}

TEST_F(FrameGrabTest, StretchKeepsTheAnchorOfTheTableAndNeverMirrors) {
    // Frame (100,100)-(200,200); points and corners in tenths of its size from (100,100).
    struct Case {
        std::uint8_t code;
        GeomPoint p;
        std::vector<GeomPoint> frame; // TL, BL, BR, TR
    };
    const Case cases[] = {
        {GrabCode::TopLeft, {-4, 13}, {{-4, 13}, {-4, 0}, {10, 0}, {10, 13}}},
        {GrabCode::LeftMiddle, {-4, 7}, {{-4, 10}, {-4, 0}, {10, 0}, {10, 10}}},
        {GrabCode::BottomLeft, {-4, -3}, {{-4, 10}, {-4, -3}, {10, -3}, {10, 10}}},
        {GrabCode::BottomMiddle, {3, -3}, {{0, 10}, {0, -3}, {10, -3}, {10, 10}}},
        {GrabCode::BottomRight, {14, -3}, {{0, 10}, {0, -3}, {14, -3}, {14, 10}}},
        {GrabCode::RightMiddle, {14, 2}, {{0, 10}, {0, 0}, {14, 0}, {14, 10}}},
        {GrabCode::TopRight, {14, 13}, {{0, 13}, {0, 0}, {14, 0}, {14, 13}}},
        {GrabCode::TopMiddle, {3, 13}, {{0, 13}, {0, 0}, {10, 0}, {10, 13}}},
        // Past the opposite side: a positive factor about the left middle, no mirror.
        {GrabCode::RightMiddle, {-6, 5}, {{0, 10}, {0, 0}, {6, 0}, {6, 10}}},
    };
    // Tenths become world units: (-4,13) is (60,230). Dropping the top-left corner there keeps the
    // bottom-right corner (200,100), so the frame spans x 60 to 200 and y 100 to 230. In the last
    // case the drop at x = 40 is 60 left of the anchor side x = 100, and the new width of 60 is
    // laid to the right of it.
    const auto world = [](GeomPoint p) { return GeomPoint{100 + 10 * p.x, 100 + 10 * p.y}; };
    for (const Case& c : cases) {
        // The code is an 8-bit integer, which a stream would print as a character; the conversion
        // to int makes the trace show a number.
        SCOPED_TRACE(testing::Message() << int{c.code} << " to " << c.p.x << "," << c.p.y);
        m_Grab.ResetGrabPoint(0);
        const std::int16_t number = UprightFrame(1);
        const GeomPoint p = world(c.p);
        Drag(number, c.code, p.x, p.y);
        std::vector<GeomPoint> expected;
        for (const GeomPoint& q : c.frame) {
            expected.push_back(world(q));
        }
        ExpectFrame(FramePoints(number), expected);
    }
}

TEST_F(FrameGrabTest, StretchReplacesTheElementsAlongTheFrameOnly) {
    const std::int32_t a = AddLine(100, 100, 200, 200);
    // The original is selected so that the test can see the selection pass to the copy that takes
    // its place.
    m_Db.AddSelect(ElementNumber{a});
    const std::int32_t numbers[] = {a};
    const std::int16_t number = m_Grab.SetGrabPoint(1, 1, numbers);
    ASSERT_EQ(number, 1);
    // The width grows from 100 to 105, so x is scaled by 1.05 about the left side: the line's end
    // moves from (200,200) to (205,200). The y of the drop has no effect on an edge handle of this
    // kind.
    Drag(number, GrabCode::RightMiddle, 205, 150);
    EXPECT_TRUE(m_Db.IsDeleted(ElementNumber{a}));
    const std::int32_t copy = m_Db.GetCount();
    // The set must now name the copy. If it kept the old number, the next edit of this frame would
    // work on a deleted element.
    EXPECT_EQ(m_Grab.GetSet(0)->m_ElementNumbers, std::vector<std::int32_t>{copy});
    EXPECT_TRUE(m_Db.IsSelectedIndex(ToIndex(ElementNumber{copy})));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static_cast<const CLineElement*>(m_Db.GetElement(ElementNumber{copy}))->GetData(x1, y1, x2, y2);
    ExpectNear({x1, y1}, {100, 100}, "start");
    ExpectNear({x2, y2}, {205, 200}, "end");
    ExpectFrame(FramePoints(number), {{100, 200}, {100, 100}, {205, 100}, {205, 200}});
}

TEST_F(FrameGrabTest, StretchingAFrameWithoutWidthIsRefused) {
    // An element offering a frame of no width, its edge handles listed before the centre as
    // the composite elements list them, so that the left edge can be picked.
    const std::int32_t flat = AddFlatFrameElement();
    const std::int32_t numbers[] = {flat};
    // Flag 0 takes the handles the element itself offers, which is how a frame of no width gets
    // into a set here.
    const std::int16_t number = m_Grab.SetGrabPoint(0, 1, numbers);
    ASSERT_EQ(number, 1);
    ASSERT_EQ(m_Grab.GetSet(0)->m_Kind, GrabSet::BoxFrame);
    const std::int32_t count = m_Db.GetCount();
    ClearRecordings();
    // Scaling to the new width would divide by the old one, 0.
    Drag(number, GrabCode::LeftMiddle, 60, 150);
    EXPECT_EQ(m_Db.GetCount(), count);
    EXPECT_FALSE(m_Db.IsDeleted(ElementNumber{flat}));
    // A quotient by the old width would show up as infinite or undefined coordinates, so this is
    // checked before the corners are compared.
    for (const GeomPoint& p : FramePoints(number)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    ExpectFrame(FramePoints(number), {{100, 200}, {100, 100}, {100, 100}, {100, 200}});
    EXPECT_FALSE(m_Back.DrawingCalls().empty()); // the handles are shown again
}

TEST_F(FrameGrabTest, RotateHandleTurnsElementsAndFrame) {
    const std::int32_t a = AddLine(100, 100, 200, 200);
    const std::int32_t numbers[] = {a};
    // Seen from the centre, the top-left handle lies at 135 degrees and the drop point at 225, a
    // turn of +90. Corner names travel with the frame: the top-left corner ends at (100,100), and
    // the line's start goes from there to (200,100).
    const std::int16_t number = m_Grab.SetGrabPoint(2, 1, numbers);
    ASSERT_EQ(number, 1);
    // The top-left handle (100,200) dragged a quarter turn about the centre (150,150).
    Drag(number, GrabCode::RotateTopLeft, 100, 100);
    ExpectFrame(FramePoints(number), {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {150, 150}});
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Rotating replaces the element as stretching does, so the turned line is the one with the
    // highest number.
    static_cast<const CLineElement*>(m_Db.GetElement(ElementNumber{m_Db.GetCount()}))
        ->GetData(x1, y1, x2, y2);
    ExpectNear({x1, y1}, {200, 100}, "start");
    ExpectNear({x2, y2}, {100, 200}, "end");
}

TEST_F(FrameGrabTest, RotationCentreSnapsOntoAnotherHandle) {
    const std::int16_t number = UprightFrame(2);
    ASSERT_TRUE(m_Grab.OnLeftButtonDown(150, 130)); // the centre, (150,150)
    EXPECT_EQ(m_Grab.GetDragMode(), CGrabPoints::DragMarker);
    EXPECT_EQ(m_Rubber.GetCount(), 0);

    struct Case {
        std::int32_t x, y;
        gdi::Rect marker;
    };
    // Within 7 pixels of the bottom-left handle (pixel (100,180)) in x and y it snaps; 8 not.
    const Case cases[] = {{107, 173, {96, 176, 105, 185}}, {108, 180, {104, 176, 113, 185}}};
    for (const Case& c : cases) {
        // Cleared for each case so that the ellipse found below comes from this move.
        ClearRecordings();
        m_Grab.OnMouseMove(c.x, c.y, false);
        EXPECT_TRUE(m_Grab.IsMarkerShown());
        const auto calls = m_Screen.Calls();
        // An XOR marker is erased by drawing it a second time, so one move can record several
        // ellipses. The search runs backwards because the last one is the marker left on the
        // screen.
        const auto* last = [&]() -> const gdi::rec::Ellipse* {
            for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
                if (const auto* e = std::get_if<gdi::rec::Ellipse>(&*it)) {
                    return e;
                }
            }
            return nullptr;
        }();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->box, c.marker);
        EXPECT_EQ(last->state.rop, gdi::RasterOp::XorPen);
        EXPECT_TRUE(m_Back.DrawingCalls().empty());
    }
    // Pixel (106,175) is 6 and 5 pixels from the handle, so it snaps. The centre must become
    // exactly (100,100), the handle's point, and not (106,105), the point under the cursor; the
    // four corners stay.
    m_Grab.OnMouseMove(106, 175, false);
    EXPECT_TRUE(m_Grab.OnLeftButtonUp(106, 175));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"selected", "before", "updated"}));
    EXPECT_FALSE(m_Grab.IsMarkerShown());
    ExpectFrame(FramePoints(number), {{100, 200}, {100, 100}, {200, 100}, {200, 200}, {100, 100}});
}

TEST_F(FrameGrabTest, RotateModeSwitchesBackToTheSameHandles) {
    const std::int16_t first = UprightFrame(1);
    const std::int16_t second = m_Grab.SetGrabPointArea(1, {300, 250, 250}, {10, 10, 60});
    const std::int16_t sector = m_Grab.SetGrabPointArea(3, {140, 100, 100}, {20, 60, 20});
    // Copied, not referenced, because switching the mode rewrites the handles of the set in place.
    const GrabSet before = *m_Grab.GetSet(0);

    EXPECT_TRUE(m_Grab.SetGrabRotateMode(first, true));
    const GrabSet& turned = *m_Grab.GetSet(0);
    EXPECT_EQ(turned.m_Kind, GrabSet::RotateFrame);
    // The whole lists are compared because the order of the handles counts as well as their codes,
    // and the cursor list runs parallel to the handle list.
    EXPECT_EQ(turned.m_HandleKinds, (std::vector<std::uint8_t>{10, 12, 15, 14, 13, 9, 5, 3, 7}));
    EXPECT_EQ(turned.m_CursorCodes, (std::vector<std::uint8_t>{7, 6, 6, 6, 6, 3, 3, 2, 2}));
    EXPECT_EQ(m_Grab.GetSet(1)->m_Kind, GrabSet::BoxFrame); // another number
    EXPECT_FALSE(m_Grab.SetGrabRotateMode(sector, true));

    // Number 0 addresses every frame. The answer tells whether at least one was switched: it is
    // true here, where only the first frame was in rotate mode, and false for the repeated call
    // below, where none is left.
    EXPECT_TRUE(m_Grab.SetGrabRotateMode(0, false));
    EXPECT_EQ(m_Grab.GetSet(0)->m_HandleKinds, before.m_HandleKinds);
    EXPECT_EQ(m_Grab.GetSet(0)->m_CursorCodes, before.m_CursorCodes);
    EXPECT_EQ(m_Grab.GetSet(0)->m_Kind, GrabSet::BoxFrame);
    EXPECT_FALSE(m_Grab.SetGrabRotateMode(0, false));
    EXPECT_TRUE(m_Grab.SetGrabRotateMode(0, true));
    EXPECT_EQ(m_Grab.GetSet(1)->m_Kind, GrabSet::RotateFrame);
    (void)second;
}

TEST_F(FrameGrabTest, SectorEditsRebuildTheSetUnderItsNumber) {
    // Sector about (100,100): inner radius 40 at the start (0 degrees), outer 80 at the end
    // (90 degrees). Corners as GetGrabPoint gives them: outer end, inner end, inner start,
    // outer start, then the centre.
    struct Case {
        const char* name;
        std::uint8_t code;
        GeomPoint p;
        std::vector<GeomPoint> frame;
    };
    // The frame expected when an edit is refused, as when the outer end is dropped at radius 30,
    // inside the inner radius of 40, or when a drop on the centre leaves no direction or no
    // radius.
    const std::vector<GeomPoint> unchanged = {
        {100, 180}, {100, 140}, {140, 100}, {180, 100}, {100, 100}};
    // A corner sets a radius and an angle. The outer start dropped at (100,10) gives radius 90 at
    // 270 degrees: the outer end follows to (100,190), and the inner start turns to (100,60) at
    // its old radius. A side handle sets only the angle, so (100,50) leaves the radii 40 and 80.
    // An arc handle sets only the radius.
    const Case cases[] = {
        {"outer end farther",
         GrabCode::TopLeft,
         {100, 200},
         {{100, 200}, {100, 140}, {140, 100}, {200, 100}, {100, 100}}},
        {"outer start turned down",
         GrabCode::TopRight,
         {100, 10},
         {{100, 190}, {100, 140}, {100, 60}, {100, 10}, {100, 100}}},
        {"inner radius",
         GrabCode::BottomMiddle,
         {120, 100},
         {{100, 180}, {100, 120}, {120, 100}, {180, 100}, {100, 100}}},
        {"start side turned",
         GrabCode::RightMiddle,
         {100, 50},
         {{100, 180}, {100, 140}, {100, 60}, {100, 20}, {100, 100}}},
        {"move",
         GrabCode::Move,
         {100 + 60 * std::sqrt(0.5) + 10, 100 + 60 * std::sqrt(0.5) + 5},
         {{110, 185}, {110, 145}, {150, 105}, {190, 105}, {110, 105}}},
        {"outer inside the inner radius", GrabCode::TopLeft, {100, 130}, unchanged},
        {"start direction from the centre", GrabCode::RightMiddle, {100, 100}, unchanged},
        {"inner radius at the centre", GrabCode::BottomLeft, {100, 100}, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grab.ResetGrabPoint(0);
        // Set 1 goes away so that a fresh number would be 1: the sector must keep 2.
        ASSERT_EQ(m_Grab.SetGrabPointArea(1, {390, 360, 360}, {250, 250, 270}), 1);
        ASSERT_EQ(m_Grab.SetGrabPointArea(3, {140, 100, 100}, {100, 180, 100}), 2);
        ASSERT_EQ(m_Grab.ResetGrabPoint(1), 1);
        Drag(2, c.code, c.p.x, c.p.y);
        ASSERT_EQ(m_Grab.GetSetCount(), 1);
        EXPECT_EQ(m_Grab.GetSet(0)->m_Number, 2);
        EXPECT_EQ(m_Grab.GetSet(0)->m_Kind, GrabSet::Sector);
        ExpectFrame(FramePoints(2), c.frame);
        // Accepted or refused, an edit must end with nothing selected and no figure left on the
        // rubber stack.
        EXPECT_FALSE(m_Grab.IsGrabSelect());
        EXPECT_EQ(m_Rubber.GetCount(), 0);
    }
}

TEST_F(FrameGrabTest, MiddleArcDraggedAcrossItsChordReportsTheArcReversed) {
    // Outer radius 100 at the start, inner 60 at the end: the middle arc (radius 80) runs from
    // (180,100) through its middle to (100,180); its chord is x + y = 280.
    struct Case {
        const char* name;
        GeomPoint to;
        std::int16_t reversed;
        GeomPoint arcStart, arcEnd;
    };
    // Turned round, the arc runs from the kept end to the dropped point.
    const Case cases[] = {{"across the chord", {120, 260}, 1, {100, 180}, {120, 260}},
                          {"same side", {190, 110}, 0, {190, 110}, {100, 180}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grab.ResetGrabPoint(0);
        // Emptied for each case, so that index 2 below is the "updated" event of this drag.
        m_Events.clear();
        const std::int16_t number = m_Grab.SetGrabPointArea(4, {200, 100, 100}, {100, 160, 100});
        ASSERT_EQ(number, 1);
        ASSERT_TRUE(m_Grab.OnLeftButtonDown(180, 180)); // the start of the middle arc
        // With a handle already held, a second press drops it; no release of the button is needed
        // in between.
        ASSERT_TRUE(m_Grab.OnLeftButtonDown(Px(c.to.x), Py(c.to.y)));
        ASSERT_EQ(EventNames(), (std::vector<std::string>{"selected", "before", "updated"}));
        EXPECT_EQ(m_Events[2].arcReversed, c.reversed);
        ASSERT_EQ(m_Grab.GetSetCount(), 1);
        const GrabSet& set = *m_Grab.GetSet(0);
        EXPECT_EQ(set.m_Number, number);
        EXPECT_EQ(set.m_Kind, GrabSet::SectorMiddleArc);
        // The band keeps its width about the new middle arc.
        const GeomPoint centre{set.m_CentreX, set.m_CentreY};
        const double outer = GeomDistance2P(PointOf(number, GrabCode::TopLeft), centre);
        const double inner = GeomDistance2P(PointOf(number, GrabCode::BottomLeft), centre);
        EXPECT_NEAR(outer - inner, 40.0, 1e-9);
        // The middle arc runs through the dropped point and the kept end.
        ExpectNear(PointOf(number, GrabCode::ArcStart), c.arcStart, "arc start");
        ExpectNear(PointOf(number, GrabCode::ArcEnd), c.arcEnd, "arc end");
    }
}

TEST_F(FrameGrabTest, MiddleArcMoveOnlyTranslates) {
    const std::int16_t number = m_Grab.SetGrabPointArea(4, {200, 100, 100}, {100, 160, 100});
    const GrabSet before = *m_Grab.GetSet(0);
    const GeomPoint middle = PointOf(number, GrabCode::Move);
    // A pure shift cannot turn the arc round, so 0 is reported. Centre and handles all move by
    // (7,-3), which takes the centre from (100,100) to (107,97).
    EXPECT_EQ(Drag(number, GrabCode::Move, middle.x + 7, middle.y - 3), 0);
    const GrabSet& after = *m_Grab.GetSet(0);
    EXPECT_EQ(after.m_HandleKinds, before.m_HandleKinds);
    EXPECT_NEAR(after.m_CentreX, 107, 1e-9);
    EXPECT_NEAR(after.m_CentreY, 97, 1e-9);
    for (int i = 0; i < after.GetHandleCount(); ++i) {
        ExpectNear(after.HandlePoint(i),
                   GeomPoint{before.HandlePoint(i).x + 7, before.HandlePoint(i).y - 3}, "handle");
    }
}

TEST_F(FrameGrabTest, ElementFrameHandleGivesTheNewFrameInTheOldOrientation) {
    GrabSet set;
    // The cases below name a handle by its position in this list: 0 is the top-left corner, 5 the
    // right edge and 8 the move handle. Reordering these calls would change what the cases test.
    set.AddHandle(GrabCode::TopLeft, GrabCursorDiagonal2, 0, 10);
    set.AddHandle(GrabCode::BottomRight, GrabCursorDiagonal2, 10, 0);
    set.AddHandle(GrabCode::BottomLeft, GrabCursorDiagonal1, 0, 0);
    set.AddHandle(GrabCode::TopRight, GrabCursorDiagonal1, 10, 10);
    set.AddHandle(GrabCode::LeftMiddle, GrabCursorHorizontal, 0, 5);
    set.AddHandle(GrabCode::RightMiddle, GrabCursorHorizontal, 10, 5);
    set.AddHandle(GrabCode::TopMiddle, GrabCursorVertical, 5, 10);
    set.AddHandle(GrabCode::BottomMiddle, GrabCursorVertical, 5, 0);
    set.AddHandle(GrabCode::Move, GrabCursorMove, 5, 5);
    const std::array<GeomPoint, 4> old = {{{0, 10}, {0, 0}, {10, 0}, {10, 10}}};
    struct Case {
        const char* name;
        int handle;
        GeomPoint p;
        int result;
        std::array<GeomPoint, 4> frame;
    };
    // Corners are named anew after a crossing. With the top-left (0,10) fixed, dropping the
    // bottom-right at (-5,15) spans x -5 to 0 and y 10 to 15, and the top-left is then (-5,15).
    // The move handle succeeds but leaves the frame alone; a bad index gives 0.
    const Case cases[] = {
        {"top-left outward", 0, {-2, 12}, 1, {{{-2, 12}, {-2, 0}, {10, 0}, {10, 12}}}},
        {"bottom-right beyond top-left", 1, {-5, 15}, 1, {{{-5, 15}, {-5, 10}, {0, 10}, {0, 15}}}},
        {"right edge", 5, {14, 3}, 1, {{{0, 10}, {0, 0}, {14, 0}, {14, 10}}}},
        {"top edge below the bottom", 6, {5, -4}, 1, {{{0, 0}, {0, -4}, {10, -4}, {10, 0}}}},
        {"move handle", 8, {50, 50}, 1, old},
        {"index past the set", 9, {50, 50}, 0, old},
        {"negative index", -1, {50, 50}, 0, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both arrays start as zeros, so the comparisons also prove that the old frame is written
        // to both of them when the result is 0.
        std::array<GeomPoint, 4> before{};
        std::array<GeomPoint, 4> after{};
        EXPECT_EQ(MoveFrameGrabPoint(set, c.handle, c.p.x, c.p.y, before, after), c.result);
        for (std::size_t k = 0; k < 4; ++k) {
            ExpectNear(before[k], old[k], "old corner");
            ExpectNear(after[k], c.frame[k], "new corner");
        }
    }
}

} // namespace
} // namespace interactiontest
