// Grab sets of elements: numbering and reuse, the handle aperture, what the handles look like
// on both contexts, the pointer over them, and the update protocol run as the control's mouse
// handlers run it: pick, click-and-click, the move threshold, cancel, element deletion.
#include "InteractionHarness.h"

#include <algorithm>

namespace interactiontest {
namespace {

// Runs the grab points against a real drawing database, rubber band and element drag, with the
// harness acting as host. The tests add lines, make grab sets on them, then send pixel coordinates
// to the mouse handlers or call the selection and completion methods directly. What they check is
// the state left behind: set numbers, recorded drawing calls, host events, feedback entries and
// the database. A move passes through a pick, a question to the host, and a replacement of the
// element by a moved copy, so expectations depend on call order. A second fixture at the end
// changes the snapping inside the host's handler to pin down that order.
class GrabPointsTest : public Harness {
protected:
    // Flag 0 makes a set for a single element. The result is the set's number, or -1 when no set
    // was made.
    std::int16_t GrabElement(std::int32_t number) {
        const std::int32_t numbers[1] = {number};
        return m_Grab.SetGrabPoint(0, 1, numbers);
    }
    // Gives the start and end of a line, in that order. The list is empty when the number does not
    // lead to a line, so tests that index it directly rely on the number naming one.
    std::vector<GeomPoint> LineData(std::int32_t number) const {
        const auto* line =
            dynamic_cast<const CLineElement*>(m_Db.GetElement(ElementNumber{number}));
        if (line == nullptr) {
            return {};
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        line->GetData(x1, y1, x2, y2);
        return {GeomPoint{x1, y1}, GeomPoint{x2, y2}};
    }
};

TEST_F(GrabPointsTest, SetsAreNumberedFromOneAndNumbersAreReused) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    const std::int32_t b = AddLine(100, 150, 200, 150);
    const std::int32_t c = AddLine(100, 200, 200, 200);
    const std::int32_t two[] = {a, b};
    // Flag 0 takes exactly one element, so a count of 2 is refused even though both numbers are
    // valid.
    EXPECT_EQ(m_Grab.SetGrabPoint(0, 2, two), -1);
    EXPECT_EQ(m_Grab.GetSetCount(), 0);

    EXPECT_EQ(GrabElement(a), 1);
    EXPECT_EQ(GrabElement(a), -1); // an element belongs to one set at most
    EXPECT_EQ(GrabElement(b), 2);
    EXPECT_EQ(GrabElement(c), 3);
    // Number and index are different things. Dropping set 1 leaves sets 2 and 3 at indexes 0 and
    // 1; the next set takes the free number 1 but is appended, so looking up number 1 gives index
    // 2.
    EXPECT_EQ(m_Grab.ResetGrabPoint(1), 1);
    const std::int32_t d = AddLine(100, 250, 200, 250);
    EXPECT_EQ(GrabElement(d), 1);
    EXPECT_EQ(m_Grab.FindGrabSet(1), 2);
}

TEST_F(GrabPointsTest, UnusableNumbersMakeNoSetAndDrawNothing) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    const std::int32_t gone = AddLine(0, 0, 10, 10);
    const std::int32_t deleted[1] = {gone};
    m_Db.Delete(deleted);
    // Clears whatever the setup recorded, so that a call found later can only come from the
    // refused requests.
    ClearRecordings();
    const std::int32_t numbers[] = {0, -3, 99, gone};
    for (int flag : {0, 1, 2}) {
        SCOPED_TRACE(flag);
        // Flag 0 would turn down four numbers because of the count alone. Passing just the first,
        // 0, makes the number itself the reason for the refusal.
        const int count = flag == 0 ? 1 : 4;
        EXPECT_EQ(m_Grab.SetGrabPoint(flag, count,
                                      std::span(numbers).first(static_cast<std::size_t>(count))),
                  -1);
    }
    EXPECT_EQ(m_Grab.GetSetCount(), 0);
    EXPECT_TRUE(m_Screen.DrawingCalls().empty());
    // Any other flag makes no set either.
    const std::int32_t one[] = {a};
    EXPECT_EQ(m_Grab.SetGrabPoint(5, 1, one), -1);
    EXPECT_EQ(m_Grab.GetSetCount(), 0);
    // With no sets at all, a reset reports 0; an unknown number with sets reports 1.
    EXPECT_EQ(m_Grab.ResetGrabPoint(0), 0);
    EXPECT_EQ(GrabElement(a), 1);
    // The reported 1 does not mean that something was removed: the one existing set is still there
    // afterwards.
    EXPECT_EQ(m_Grab.ResetGrabPoint(77), 1);
    EXPECT_EQ(m_Grab.GetSetCount(), 1);
}

TEST_F(GrabPointsTest, HandleApertureIsGrabPointSizeEachWay) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    struct Case {
        int dx, dy;
        bool hit;
    };
    // With a grab point size of 4, an offset of 4 still hits and 5 misses, on both axes
    // separately. The hit at (4, 4) shows a square aperture; a circle of radius 4 would leave that
    // corner out.
    const Case cases[] = {{0, 0, true},  {4, 4, true},   {-4, -4, true}, {4, -4, true},
                          {5, 0, false}, {0, -5, false}, {-5, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        std::int16_t number = 0;
        int setIndex = -1;
        int handle = -1;
        // The second handle is the end point (200, 100), pixel (200, 180).
        EXPECT_EQ(m_Grab.HitTest(200 + c.dx, 180 + c.dy, number, setIndex, handle), c.hit);
        if (c.hit) {
            // The set number counts from 1 but the handle index from 0, so the end point of the
            // line is handle 1 of set 1.
            EXPECT_EQ(number, 1);
            EXPECT_EQ(handle, 1);
        }
    }
}

TEST_F(GrabPointsTest, HandlesArePaintedOnBothContextsAndErasedInTheBackground) {
    // The background colour is a palette index, so entry 0 gets an unusual colour that a
    // hard-coded white or black could not match by accident.
    m_Settings.m_Palette[0] = gdi::Rgb(10, 20, 30);
    m_Settings.m_BackColor = 0;
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ClearRecordings();
    ASSERT_EQ(GrabElement(a), 1);

    struct Shape {
        gdi::Rect box;
        gdi::ColorRef brush;
        gdi::ColorRef pen;
        gdi::RasterOp rop;
    };
    // Picks out the rectangles only, with the pen, brush and raster mode in force at the moment of
    // each call. Other recorded calls are passed over.
    const auto shapes = [](const gdi::RecordingDeviceContext& dc) {
        std::vector<Shape> out;
        for (const gdi::DcCall& call : dc.Calls()) {
            if (const auto* r = std::get_if<gdi::rec::Rectangle>(&call)) {
                out.push_back({r->box, r->state.brush.color, r->state.pen.color, r->state.rop});
            }
        }
        return out;
    };
    // Handles from the last to the first: the move handle (blue) at the middle, then the ends.
    const gdi::ColorRef back = gdi::Rgb(10, 20, 30);
    const gdi::ColorRef grey = gdi::Rgb(128, 128, 128);
    // A box runs from the centre minus 4 to the centre plus 5, because the right and bottom edges
    // of a rectangle are exclusive. The middle (150, 100) is pixel (150, 180), which gives 146 to
    // 155 and 176 to 185: nine pixels each way, the same as the hit aperture.
    const std::vector<gdi::Rect> boxes = {
        {146, 176, 155, 185}, {196, 176, 205, 185}, {96, 176, 105, 185}};
    for (const gdi::RecordingDeviceContext* dc : {&m_Screen, &m_Back}) {
        const std::vector<Shape> drawn = shapes(*dc);
        // Stops the test on a wrong count, since the loop below indexes three entries.
        ASSERT_EQ(drawn.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn[i].box, boxes[i]);
            EXPECT_EQ(drawn[i].pen, grey);
            // Erasing works by painting over in the background colour, which needs an ordinary
            // raster mode. An XOR pen would instead combine with the pixels already there.
            EXPECT_NE(drawn[i].rop, gdi::RasterOp::XorPen);
        }
        EXPECT_EQ(drawn[0].brush, gdi::Rgb(100, 100, 255));
        EXPECT_EQ(drawn[1].brush, back);
        // Drawing must not leave its own pen or brush selected, or later drawing on the context
        // would pick them up.
        EXPECT_EQ(dc->GetPen(), gdi::Pen::NullPen());
        EXPECT_EQ(dc->GetBrush(), gdi::Brush::NullBrush());
    }

    ClearRecordings();
    // An argument of 0 erases: the same three boxes are painted again, in the same order.
    EXPECT_EQ(m_Grab.DrawGrabPoints(0), 1);
    for (const gdi::RecordingDeviceContext* dc : {&m_Screen, &m_Back}) {
        const std::vector<Shape> erased = shapes(*dc);
        ASSERT_EQ(erased.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(erased[i].box, boxes[i]);
            EXPECT_EQ(erased[i].brush, back);
            // The outline must take the background colour as well; a grey pen would leave the
            // frame of the handle visible.
            EXPECT_EQ(erased[i].pen, back);
        }
    }
}

TEST_F(GrabPointsTest, PointerShapeFollowsTheHandleAndTheFrameDirection) {
    const std::int32_t a = AddLine(20, 250, 60, 250);
    // This line lies apart from the frames and the sector, so no test point falls on handles of
    // two sets.
    ASSERT_EQ(GrabElement(a), 1);
    // An upright frame: TL (100,200), BL (100,100), BR (200,100), TR (200,200).
    ASSERT_GT(m_Grab.SetGrabPointArea(1, {200, 100, 100}, {100, 100, 200}), 0);
    // The same frame turned a quarter: its bottom edge runs upward.
    ASSERT_GT(m_Grab.SetGrabPointArea(2, {350, 350, 250}, {200, 100, 100}), 0);
    // A sector about (60,30) from 0 to 90 degrees, radii 40 and 20.
    ASSERT_GT(m_Grab.SetGrabPointArea(3, {100, 60, 60}, {30, 50, 30}), 0);

    struct Case {
        const char* name;
        double x, y;
        int cursor;
    };
    // The areas are given by three points and the other handles follow from them. For the upright
    // frame the missing corner is BR + TL - BL = (200, 200), and the left edge handle is halfway
    // at (100, 150). In the turned frame the left edge lies level, so it shows the pointer of the
    // upright frame's top edge, 12. The sector's end side runs from (60, 50) to (60, 70), with its
    // middle at (60, 60).
    const Case cases[] = {
        {"element handle", 20, 250, 7},
        {"frame centre", 150, 150, 7},
        {"top-left corner", 100, 200, 9},
        {"top-right corner", 200, 200, 10},
        {"left edge", 100, 150, 11},
        {"top edge", 150, 200, 12},
        {"turned frame, left edge", 300, 100, 12},
        {"turned frame, rotate corner", 250, 100, 13},
        {"turned frame, rotation centre", 300, 150, 2},
        {"sector, middle of the end side", 60, 60, 11},
        {"sector, outer end corner", 60, 70, 9},
        {"nothing", 30, 150, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_Grab.GetCursorIndex(Px(c.x), Py(c.y)), c.cursor);
    }
}

TEST_F(GrabPointsTest, ClickAndClickMovesTheHandleAndKeepsTheSetNumber) {
    // Grabbed first so that the moved element has set number 2, which makes a renumbering after
    // the move noticeable.
    const std::int32_t other = AddLine(0, 0, 10, 10);
    const std::int32_t a = AddLine(100, 100, 200, 100);
    // Selected beforehand, because the moved copy should take over the selection of the element it
    // replaces.
    m_Db.AddSelect(ElementNumber{a});
    ASSERT_EQ(GrabElement(other), 1);
    ASSERT_EQ(GrabElement(a), 2);

    // Press and release on the end handle at the same pixel: selected, nothing applied.
    EXPECT_TRUE(m_Grab.OnLeftButtonDown(200, 180));
    // The pointer has not left the pick pixel, so the release keeps the handle selected and waits
    // for a second click.
    EXPECT_TRUE(m_Grab.OnLeftButtonUp(200, 180));
    EXPECT_TRUE(m_Grab.IsGrabSelect());
    EXPECT_EQ(m_Grab.GetSelectedGrabId(), 2);
    EXPECT_EQ(m_Grab.GetDragMode(), CGrabPoints::DragRubber);
    ASSERT_EQ(m_Rubber.GetCount(), 1);
    EXPECT_EQ(m_Rubber.GetEntry(0)->m_Owner, 1);
    // Picking fires one event and the release none. The event carries world coordinates: pixel
    // (200, 180) becomes (200, 100).
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events[0].name, "selected");
    EXPECT_EQ(m_Events[0].handle, 2);
    EXPECT_EQ(m_Events[0].x, 200.0);
    EXPECT_EQ(m_Events[0].y, 100.0);

    // The next press elsewhere completes the move.
    EXPECT_TRUE(m_Grab.OnLeftButtonDown(250, 150));
    // The host is asked before the change and told after it. The press at pixel row 150 means
    // world y = 280 - 150 = 130.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"selected", "before", "updated"}));
    EXPECT_EQ(m_Events[1].handle, 2);
    EXPECT_EQ(m_Events[2].arcReversed, 0);
    EXPECT_FALSE(m_Grab.IsGrabSelect());
    EXPECT_EQ(m_Rubber.GetCount(), 0);

    // The old element is deleted, its moved copy added and selected in its place.
    EXPECT_TRUE(m_Db.IsDeleted(ElementNumber{a}));
    // A new element's number equals the count. The deleted original keeps its place, so its number
    // stays valid for the undo below.
    const std::int32_t moved = m_Db.GetCount();
    const std::vector<GeomPoint> data = LineData(moved);
    ASSERT_EQ(data.size(), 2u);
    ExpectNear(data[1], GeomPoint{250, 130}, "moved end");
    EXPECT_TRUE(m_Db.IsSelectedIndex(ToIndex(ElementNumber{moved})));
    // The host's number now names the new element's handles.
    std::int32_t kind = -1;
    std::int32_t count = 0;
    double xs[3] = {};
    double ys[3] = {};
    ASSERT_TRUE(m_Grab.GetGrabPoint(2, kind, count, 3, xs, ys));
    EXPECT_EQ(kind, GrabSet::ElementHandles);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xs[1], 250.0);
    EXPECT_EQ(ys[1], 130.0);
    // The set survives the move with its number, and only the element it refers to is exchanged.
    EXPECT_EQ(m_Grab.GetSet(m_Grab.FindGrabSet(2))->m_ElementNumbers,
              std::vector<std::int32_t>{moved});
    // The move is one undo step.
    EXPECT_EQ(m_Db.Undo(), 1);
    // One undo brings the original back, so deleting it and adding the copy must belong to the
    // same step.
    EXPECT_FALSE(m_Db.IsDeleted(ElementNumber{a}));
}

TEST_F(GrabPointsTest, ReleaseAtThePickPixelCompletesOnlyAfterLeavingItByMoreThanThreePixels) {
    struct Case {
        int dx, dy;
        bool held;
        bool completes;
    };
    // The distance is measured per axis: (3, 3) is about 4.2 pixels away in a straight line and
    // still does not complete, while (4, 0) does. The last case moves far but without the button
    // held, and such a move does not count.
    const Case cases[] = {{4, 0, true, true},
                          {0, -4, true, true},
                          {3, 3, true, false},
                          {-3, 0, true, false},
                          {10, 10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.held ? " held" : ""));
        // Argument 0 drops the sets of the previous round, so that numbering restarts at 1 and the
        // next press picks a handle rather than completing an old move.
        m_Grab.ResetGrabPoint(0);
        m_Events.clear();
        const std::int32_t a = AddLine(100, 100, 200, 100);
        ASSERT_EQ(GrabElement(a), 1);
        ASSERT_TRUE(m_Grab.OnLeftButtonDown(200, 180));
        m_Grab.OnMouseMove(200 + c.dx, 180 + c.dy, c.held);
        // The release is back on the pick pixel, so its position alone cannot decide. What counts
        // is that the pointer went beyond the limit in between.
        EXPECT_TRUE(m_Grab.OnLeftButtonUp(200, 180));
        EXPECT_EQ(m_Grab.IsGrabSelect(), !c.completes);
        // Completed at the handle's own point: asked about, but no update.
        EXPECT_EQ(m_Events.size(), c.completes ? 2u : 1u);
    }
}

TEST_F(GrabPointsTest, CancelBeforeUpdateDropsEverySetAndLeavesTheDrawing) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    const std::int32_t b = AddLine(100, 150, 200, 150);
    ASSERT_EQ(GrabElement(a), 1);
    ASSERT_EQ(GrabElement(b), 2);
    const std::int32_t count = m_Db.GetCount();
    // The harness hands this value to the host's before-update answer until it is set back to 0
    // further down.
    m_CancelNext = 1;
    ASSERT_TRUE(m_Grab.OnLeftButtonDown(200, 180));
    // No mouse move is sent: a release at another pixel completes the move by itself. It counts as
    // handled even though the host cancels.
    EXPECT_TRUE(m_Grab.OnLeftButtonUp(230, 160));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"selected", "before"}));
    // The cancel also removes the set of b, which had no part in the move.
    EXPECT_EQ(m_Grab.GetSetCount(), 0);
    EXPECT_FALSE(m_Grab.IsGrabSelect());
    EXPECT_EQ(m_Rubber.GetCount(), 0);
    EXPECT_EQ(m_Db.GetCount(), count);
    EXPECT_FALSE(m_Db.IsDeleted(ElementNumber{a}));
    // The host's own completion reports the cancel, and nothing without a selection.
    EXPECT_FALSE(m_Grab.FixGrabPointPosAt(0, 0));
    ASSERT_EQ(GrabElement(a), 1);
    ASSERT_EQ(m_Grab.SelectGrabPoint(200, 180), 1);
    // False because of the cancel, which has dropped the sets again. That is why the element must
    // be grabbed and selected anew before the next attempt.
    EXPECT_FALSE(m_Grab.FixGrabPointPosAt(210, 100));
    m_CancelNext = 0;
    ASSERT_EQ(GrabElement(a), 1);
    ASSERT_EQ(m_Grab.SelectGrabPoint(200, 180), 1);
    EXPECT_TRUE(m_Grab.FixGrabPointPosAt(210, 100));
    ExpectNear(LineData(m_Db.GetCount())[1], GeomPoint{210, 100}, "host point, not snapped");
}

TEST_F(GrabPointsTest, MoveHandleDragsTheWholeElement) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    // A host drag below the grab's own.
    ASSERT_EQ(m_Drag.SetAreaDrag(0, 0, 1, 1, 0, 0, 0), 1);
    ASSERT_TRUE(m_Grab.OnLeftButtonDown(150, 180)); // the move handle at (150, 100)
    EXPECT_EQ(m_Grab.GetDragMode(), CGrabPoints::DragElement);
    ASSERT_EQ(m_Drag.GetDepth(), 2);
    // Entry 0 is the host's drag and entry 1 the grab's. The reference is read before the release
    // below, which takes this entry off the stack.
    const DragEntry& entry = *m_Drag.GetEntry(1);
    EXPECT_EQ(entry.m_Owner, CElementDrag::OwnerGrab);
    // The drag holds zero-based indexes, hence the element number less one.
    EXPECT_EQ(entry.m_Elements, std::vector<std::int32_t>{a - 1});
    EXPECT_EQ(entry.m_BaseX, 150.0);
    // The host's drag lies under the grab's and cannot be reset from there. The depth of 1 after
    // the release confirms that it is still present.
    EXPECT_EQ(m_Drag.ResetDrag(CElementDrag::OwnerHost), 0);

    // From pixel (150, 180) to (160, 170) is 10 right and 10 up. World y grows upward, so both
    // ends move by (+10, +10).
    EXPECT_TRUE(m_Grab.OnLeftButtonUp(160, 170));
    EXPECT_EQ(m_Drag.GetDepth(), 1);
    const std::vector<GeomPoint> data = LineData(m_Db.GetCount());
    ExpectNear(data[0], GeomPoint{110, 110}, "start");
    ExpectNear(data[1], GeomPoint{210, 110}, "end");
}

TEST_F(GrabPointsTest, DeletingAnElementDropsItsSetButKeepsFrameSets) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    const std::int32_t b = AddLine(300, 100, 350, 150);
    const std::int32_t c = AddLine(300, 200, 350, 250);
    ASSERT_EQ(GrabElement(a), 1);
    const std::int32_t frame[] = {b, c};
    ASSERT_EQ(m_Grab.SetGrabPoint(1, 2, frame), 2);
    // Selects a handle of a, so that the deletion hits a set in the middle of an operation.
    ASSERT_EQ(m_Grab.SelectGrabPoint(200, 180), 1);
    ClearRecordings();

    const std::int32_t deleteA[] = {a};
    // The database reports the deletion through the harness's RemoveElementGrabPoints, which
    // passes the number on to the grab points.
    m_Db.Delete(deleteA);
    EXPECT_EQ(m_Grab.GetSetCount(), 1);
    EXPECT_EQ(m_Grab.FindGrabSet(1), -1);
    EXPECT_FALSE(m_Grab.IsGrabSelect());
    // The remaining frame's handles are drawn again on both contexts.
    for (const gdi::RecordingDeviceContext* dc : {&m_Screen, &m_Back}) {
        const auto calls = dc->Calls();
        // This blue is the brush of the move handle, so finding it in one rectangle is enough to
        // show that the frame was drawn again.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const gdi::DcCall& call) {
            const auto* r = std::get_if<gdi::rec::Rectangle>(&call);
            return r != nullptr && r->state.brush.color == gdi::Rgb(100, 100, 255);
        }));
    }

    const std::int32_t deleteB[] = {b};
    m_Db.Delete(deleteB);
    // A frame set only loses the deleted number from its list. It stays even when the list becomes
    // empty, unlike a single element's set, which goes with its element.
    EXPECT_EQ(m_Grab.GetSet(0)->m_ElementNumbers, std::vector<std::int32_t>{c});
    const std::int32_t deleteC[] = {c};
    m_Db.Delete(deleteC);
    EXPECT_EQ(m_Grab.GetSetCount(), 1);
    EXPECT_TRUE(m_Grab.GetSet(0)->m_ElementNumbers.empty());
}

TEST_F(GrabPointsTest, GetGrabPointWritesNoMoreThanTheCallerHasRoomFor) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    std::int32_t kind = -1;
    std::int32_t count = 0;
    // The -1 values mark slots that were not written.
    double xs[3] = {-1, -1, -1};
    double ys[3] = {-1, -1, -1};
    // With room for two points, the third slot keeps its mark, yet the count still reports all
    // three handles.
    ASSERT_TRUE(m_Grab.GetGrabPoint(1, kind, count, 2, xs, ys));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xs[1], 200.0);
    EXPECT_EQ(xs[2], -1.0);
    for (int size : {0, -5}) {
        // Set back so that the 3 below has to come from this call. A size of zero or less writes
        // no points but still reports the count.
        count = 0;
        ASSERT_TRUE(m_Grab.GetGrabPoint(1, kind, count, size, xs, ys));
        EXPECT_EQ(count, 3);
    }
    // Null arrays are accepted, so a caller can ask for the kind and count alone.
    ASSERT_TRUE(m_Grab.GetGrabPoint(1, kind, count, 3, nullptr, nullptr));
    EXPECT_FALSE(m_Grab.GetGrabPoint(9, kind, count, 3, xs, ys));
}

TEST_F(GrabPointsTest, FixWithoutSelectionOnlyStopsTheFeedback) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    ASSERT_EQ(m_Grab.SelectGrabPoint(200, 180), 1);
    ASSERT_EQ(m_Rubber.GetCount(), 1);
    // The set goes away under the selection.
    ASSERT_EQ(m_Grab.ResetGrabPoint(1), 1);
    // Removing the selected set also ends its rubber band, which would otherwise follow a handle
    // that no longer exists.
    EXPECT_EQ(m_Rubber.GetCount(), 0);
    std::int32_t reversed = -1;
    // Without a selection this call still reports 1 and sets the reversed flag to 0, whereas
    // FixGrabPointPosAt reports false in that case.
    EXPECT_EQ(m_Grab.FixGrabPointPos(0, 0, 5, 5, reversed), 1);
    EXPECT_EQ(reversed, 0);
    // The line was the last element added, so a count equal to its number means that no moved copy
    // was made.
    EXPECT_EQ(m_Db.GetCount(), a);
    EXPECT_FALSE(m_Grab.OnLeftButtonUp(10, 10));
}

// The pixel of a completed move is snapped after the host's before-update handler, so a handler
// that changes the snapping decides where the handle lands. The move's undo step starts after
// the snap, when the move changes the element: a move that changes nothing leaves the host's
// open command open.
class GrabSnapOrderTest : public GrabPointsTest {
protected:
    // The base call comes first so that the event is recorded and the cancel answer given. Only
    // then does the step become 10, so a snap made earlier would leave the pixel unrounded.
    void FireOnGrabBeforeUpdate(std::int16_t handle, std::int16_t& cancel) override {
        Harness::FireOnGrabBeforeUpdate(handle, cancel);
        m_SnapStep = 10;
    }
    void SnapPixel(std::int32_t& x, std::int32_t& y, double& wx, double& wy) override {
        m_Events.push_back({"snap", 0, 0.0, 0.0, 0});
        // Keeps the edit number as it stands during the snap, to tell whether the undo step has
        // already begun.
        m_EditAtSnap = m_Db.GetCurrentEditNumber().value;
        // Rounds to the nearest multiple of the step: 243 becomes (243 + 5) / 10 * 10 = 240 in
        // integer division. Step 0 means no snapping and must not reach the division.
        if (m_SnapStep != 0) {
            x = (x + m_SnapStep / 2) / m_SnapStep * m_SnapStep;
            y = (y + m_SnapStep / 2) / m_SnapStep * m_SnapStep;
        }
        // Converted after rounding, so that the world point belongs to the snapped pixel.
        DeviceToWorld(x, y, wx, wy);
    }
    int m_SnapStep = 0;
    std::int32_t m_EditAtSnap = -1;
};

TEST_F(GrabSnapOrderTest, MoveIsSnappedAfterTheBeforeUpdateEventAndBeforeItsUndoStep) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    const std::int32_t editBefore = m_Db.GetCurrentEditNumber().value;
    ASSERT_TRUE(m_Grab.OnLeftButtonDown(200, 180)); // world (200, 100)
    m_Events.clear();
    // Completed by a press at another pixel, then by a release after a drag.
    EXPECT_TRUE(m_Grab.OnLeftButtonDown(243, 156));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"before", "snap", "updated"}));
    // The number is unchanged at the snap and one higher after the move, so the undo step starts
    // between the two.
    EXPECT_EQ(m_EditAtSnap, editBefore);
    EXPECT_EQ(m_Db.GetCurrentEditNumber().value, editBefore + 1);
    // Pixel (243, 156) snaps to (240, 160), and 280 - 160 gives world y = 120.
    ExpectNear(LineData(m_Db.GetCount())[1], GeomPoint{240, 120}, "snapped by the new setting");

    const std::int32_t b = AddLine(100, 50, 200, 50);
    ASSERT_EQ(GrabElement(b), 2);
    // Switched off again so that the second move depends on the handler too, not on the step left
    // by the first.
    m_SnapStep = 0;
    ASSERT_TRUE(m_Grab.OnLeftButtonDown(200, 230));
    m_Events.clear();
    EXPECT_TRUE(m_Grab.OnLeftButtonUp(207, 262));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"before", "snap", "updated"}));
    // Pixel (207, 262) snaps to (210, 260), which is world (210, 20).
    ExpectNear(LineData(m_Db.GetCount())[1], GeomPoint{210, 20}, "release snapped");
}

} // namespace
} // namespace interactiontest
