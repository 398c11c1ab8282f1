// The element-mask, offset, point-in-boundary, grab-point and overlay-mark members, and the
// settings and queries that go with them.
#include "MembersTestSupport.h"
#include "ScreenProbe.h"

#include "automation/ControlInternals.h"

#include "model/CCircleElement.h"
#include "model/CLineElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using automation::False;
using automation::True;
using memberstest::EnsureApplication;

namespace {

// Google Test builds a new fixture object for each test, so masks, grab sets, marks and settings
// left in the control by one test never reach the next.
class MaskMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    // Puts the element straight into the database instead of going through a drawing member of the
    // control. New elements go to the end and numbers count from 1, so the count after the add is
    // the number of the new element.
    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        Internals(c).Database().AddElement(std::move(element));
        return Internals(c).Database().GetCount();
    }
    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
    // The list has a fixed room and a separate count. Entries past the count are not part of the
    // mask, so they are left out of the copy.
    std::vector<std::int16_t> TypeMask() const {
        const ElementMaskLists& m = Internals(c).Settings().m_Mask;
        return {m.m_Types.begin(), m.m_Types.begin() + m.m_TypeCount};
    }

    CVelmoraCtrl c;
};

} // namespace

TEST_F(MaskMembers, MaskListsKeepFirstAppearancesUpToTheirRoom) {
    const std::int16_t repeats[] = {2, 2, 5};
    EXPECT_EQ(c.SetElementMask(1, 3, repeats), True);
    EXPECT_EQ(TypeMask(), (std::vector<std::int16_t>{2, 5}));
    std::array<std::int16_t, 25> many{};
    for (int i = 0; i < 25; ++i) {
        // The values 1 to 25 are all different, so none is dropped as a repeat. A list that keeps
        // the first 20 must therefore end in 20.
        many[i] = static_cast<std::int16_t>(i + 1);
    }
    c.SetElementMask(1, 25, many.data());
    EXPECT_EQ(TypeMask().size(), 20u);
    EXPECT_EQ(TypeMask().back(), 20);
    // Another list number changes nothing and still answers TRUE.
    EXPECT_EQ(c.SetElementMask(6, 3, repeats), True);
    EXPECT_EQ(TypeMask().size(), 20u);
    // List 1 holds types and list 2 holds layers, each with a count of its own.
    c.SetElementMask(2, 1, repeats);
    EXPECT_EQ(Internals(c).Settings().m_Mask.m_LayerCount, 1);
    // A count of zero empties the type list. The layer list filled above is not named here and is
    // left for ClearElementMask to empty.
    EXPECT_EQ(c.SetElementMask(1, 0, repeats), True);
    EXPECT_TRUE(TypeMask().empty());
    EXPECT_EQ(c.ClearElementMask(), True);
    EXPECT_EQ(Internals(c).Settings().m_Mask.m_LayerCount, 0);
}

TEST_F(MaskMembers, MaskedSelectionPassesOnlyWhatTheMaskNames) {
    const std::int32_t line = AddLine(0, 0, 20, 0);
    const std::int32_t circle = Add(std::make_unique<CCircleElement>(40, 0, 5));
    // With the line on layer 3 and the circle left on its own layer, the layer list can tell the
    // two apart further down.
    Internals(c).Database().GetElement(ElementNumber{line})->SetLayer(3);

    // An empty mask passes nothing.
    c.ClearElementMask();
    EXPECT_EQ(c.MaskedSelect(False, -10, -10, 60, 10), 0);

    const std::int16_t circles[] = {3};
    c.SetElementMask(1, 1, circles);
    EXPECT_EQ(c.MaskedSelect(False, -10, -10, 60, 10), 1);
    // The selection list holds zero-based indexes while members take and return numbers from 1,
    // hence the minus one.
    EXPECT_EQ(Internals(c).Database().GetSelectionList(), (std::vector<std::int32_t>{circle - 1}));
    // Lists combine: a type list and a layer list must both hold the element's value.
    const std::int16_t lines[] = {2, 3};
    const std::int16_t layer3[] = {3};
    // The type list now lets both elements through, so it is the layer list that keeps the circle
    // out.
    c.SetElementMask(1, 2, lines);
    c.SetElementMask(2, 1, layer3);
    EXPECT_EQ(c.MaskedSelect(False, -10, -10, 60, 10), 1);
    EXPECT_EQ(Internals(c).Database().GetSelectionList(), (std::vector<std::int32_t>{line - 1}));
    c.ClearElementMask();
    c.SetElementMask(1, 1, circles);
    // True adds to the selection instead of replacing it: the line chosen before stays, though the
    // mask no longer names its type, and the circle joins it, which makes 2.
    EXPECT_EQ(c.MaskedSelect(True, -10, -10, 60, 10), 2);
}

TEST_F(MaskMembers, OffsetCopyPointInBoundaryAndTheUpdateList) {
    // Each line starts where the one before it ends and the last returns to the first point, so
    // the four together form a closed boundary.
    std::int32_t square[] = {AddLine(0, 0, 10, 0), AddLine(10, 0, 10, 10), AddLine(10, 10, 0, 10),
                             AddLine(0, 10, 0, 0)};
    EXPECT_EQ(c.PointInElm(5, 5, 4, square), True);
    EXPECT_EQ(c.PointInElm(15, 5, 4, square), False);
    EXPECT_EQ(c.PointInElm(5, 5, 0, square), False);
    EXPECT_EQ(c.OffsetCopy(0, square, 1), False);

    // Taken before the copy, since the new elements are numbered on from this count.
    const std::int32_t before = Internals(c).Database().GetCount();
    EXPECT_EQ(c.OffsetCopy(4, square, 1), True);
    std::array<std::int32_t, 8> groups{};
    std::array<std::int32_t, 8> numbers{};
    const std::int32_t n = c.GetUpdatedElmNo(8, groups.data(), numbers.data());
    ASSERT_GE(n, 1);
    EXPECT_EQ(numbers[0], before + 1);
    // The count grows by exactly the number of updates reported: the copy appends elements and
    // replaces none of the four lines.
    EXPECT_EQ(Internals(c).Database().GetCount(), before + n);
    // The offset boundary lies outside the old one: its corner region holds (10.5, 10.5).
    std::vector<std::int32_t> made(numbers.begin(), numbers.begin() + std::min(n, 8));
    // The point lies outside the old square but about 0.71 from its corner (10, 10). That is less
    // than the offset of 1, so the new boundary holds it whether its corners are sharp or rounded.
    EXPECT_EQ(c.PointInElm(10.5, 10.5, static_cast<std::int16_t>(made.size()), made.data()), True);

    // Answered also while printing.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.GetUpdatedElmNo(8, groups.data(), numbers.data()), n);
    // A number that no element has is answered as deleted.
    EXPECT_EQ(c.IsDeleted(99), True);
    EXPECT_EQ(c.IsDeleted(1), False);
    // The same arguments succeeded above, so the refusal comes from the output mode alone.
    EXPECT_EQ(c.OffsetCopy(4, square, 1), False);
    Internals(c).Settings().m_OutputMode = 0;
}

TEST_F(MaskMembers, GrabSetsAreMadeReadAndReset) {
    std::int32_t a = AddLine(0, 0, 100, 0);
    std::int32_t b = AddLine(0, 50, 100, 50);
    // Flags for elements end at 2. A refused flag gives -1 and must not leave an empty set behind.
    EXPECT_EQ(c.SetGrabPoint(3, 1, &a), -1);
    EXPECT_EQ(Internals(c).Grab().GetSetCount(), 0);
    const std::int16_t one = c.SetGrabPoint(0, 1, &a);
    ASSERT_EQ(one, 1);
    std::int16_t kind = -1, count = -1;
    std::array<double, 8> x{}, y{};
    EXPECT_EQ(c.GetGrabPoint(one, kind, count, 8, x.data(), y.data()), True);
    EXPECT_EQ(kind, 0);
    ASSERT_GE(count, 2);
    // The search stops at the count because the rest of the array is still zero, and a 0.0 found
    // there would pass for the line's start point.
    EXPECT_NE(std::find(x.begin(), x.begin() + count, 0.0), x.begin() + count);
    EXPECT_NE(std::find(x.begin(), x.begin() + count, 100.0), x.begin() + count);

    const std::int16_t frame = c.SetGrabPoint(1, 1, &b);
    ASSERT_EQ(frame, 2);
    EXPECT_EQ(c.GetGrabPoint(frame, kind, count, 8, x.data(), y.data()), True);
    EXPECT_EQ(kind, 1);
    // A box frame has its four corners and its centre as handles, even over a line with no height.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(c.SetGrabRotateMode(frame, True), True);
    const double ax[] = {0, 10, 10};
    const double ay[] = {0, 0, 10};
    EXPECT_EQ(c.SetGrabPointArea(5, ax, ay), -1);
    EXPECT_EQ(c.SetGrabPointArea(-2, ax, ay), -1);
    // Sets made from points share one numbering with sets made from elements, so this is the
    // third. The two refused calls before it used up no number.
    EXPECT_EQ(c.SetGrabPointArea(1, ax, ay), 3);

    EXPECT_EQ(c.GetGrabPoint(9, kind, count, 8, x.data(), y.data()), False);
    // A set number removes that set alone, while 0 removes all that are left. With none left, the
    // reset answers FALSE.
    EXPECT_EQ(c.ResetGrabPoint(one), True);
    EXPECT_EQ(Internals(c).Grab().GetSetCount(), 2);
    EXPECT_EQ(c.ResetGrabPoint(0), True);
    EXPECT_EQ(c.ResetGrabPoint(0), False);

    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.SetGrabPoint(0, 1, &a), -1);
    EXPECT_EQ(c.GetGrabPoint(1, kind, count, 8, x.data(), y.data()), False);
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(Internals(c).Grab().GetSetCount(), 0);
}

TEST_F(MaskMembers, FixingAHandleFiresTheUpdateEventsAndIsUndoable) {
    controltest::EventLog log(c);
    std::int32_t a = AddLine(0, 0, 100, 0);
    EXPECT_EQ(c.IsGrabSelect(), False);
    // Without a selected handle there is nothing to move, so the call must fail before the host
    // hears of it.
    EXPECT_EQ(c.FixGrabPointPos(10, 10), False);
    EXPECT_TRUE(log.m_Events.empty());

    // Selects the handle through the grab object, which takes device pixels, so the world point is
    // converted first. No mouse click is involved, and the log shows no selection event. A failed
    // ASSERT here leaves the lambda but not the test.
    auto pick = [&](double wx, double wy) {
        std::int32_t px = 0, py = 0;
        ASSERT_EQ(WorldToDevice(Internals(c).Settings(), wx, wy, px, py), 1);
        ASSERT_EQ(Internals(c).Grab().SelectGrabPoint(px, py), 1);
    };
    const std::int16_t set = c.SetGrabPoint(0, 1, &a);
    ASSERT_GT(set, 0);
    pick(100, 0);
    EXPECT_EQ(c.IsGrabSelect(), True);
    EXPECT_EQ(c.FixGrabPointPos(100, 40), True);
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"grabbefore", "grabupdated"}));
    EXPECT_EQ(log.m_Events[0].a, set);
    // The move does not change the line in place: the old element is marked deleted and the moved
    // one is appended under the next number, a + 1. Undo can then bring back the old one under its
    // own number.
    EXPECT_EQ(c.IsDeleted(a), True);
    const auto* moved =
        dynamic_cast<const CLineElement*>(Internals(c).Database().GetElement(ElementNumber{a + 1}));
    ASSERT_NE(moved, nullptr);
    double x1, y1, x2, y2;
    moved->GetData(x1, y1, x2, y2);
    // The dragged end goes from (100, 0) to (100, 40) while the other end stays at the origin.
    EXPECT_EQ((std::array<double, 4>{x1, y1, x2, y2}), (std::array<double, 4>{0, 0, 100, 40}));
    EXPECT_EQ(c.Undo(), True);
    EXPECT_EQ(c.IsDeleted(a), False);

    // A host that cancels keeps the drawing and loses the handles.
    log.m_Events.clear();
    // From here the log answers the grabbefore event with a cancel. The line, handle and target
    // are those of the move that succeeded above, so the different result is due to the host's
    // answer.
    log.m_CancelGrab = 1;
    ASSERT_GT(c.SetGrabPoint(0, 1, &a), 0);
    pick(100, 0);
    EXPECT_EQ(c.FixGrabPointPos(100, 40), False);
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"grabbefore"}));
    EXPECT_EQ(c.IsDeleted(a), False);
    EXPECT_EQ(Internals(c).Grab().GetSetCount(), 0);
}

TEST_F(MaskMembers, MarksAreDrawnRemovedByNumberAndRedrawnFromTheList) {
    controltest::ScreenProbe screen(c, 200);
    const unsigned back = screen.Palette(c.GetBackColor());
    // Refused arguments add no mark.
    EXPECT_EQ(c.AddMarkLine(-1, 32, 0, 1, 10, 100, 190, 100), 0);
    EXPECT_EQ(c.AddMarkLine(9, 1, 0, 1, 10, 100, 190, 100), 0);
    EXPECT_EQ(c.AddMarkCircle(-3, 1, 0, 1, 10, 10, 5), 0);
    const double px[] = {0, 10, 10};
    const double py[] = {0, 0, 10};
    EXPECT_EQ(c.AddMarkPaint(-2, 0xFF, 3, px, py), 0);
    EXPECT_EQ(Internals(c).Marks().GetCount(), 0);

    EXPECT_EQ(c.AddMarkLine(-1, 1, 0, 1, 10, 100, 190, 100), 1);
    EXPECT_EQ(c.AddMarkLine(-1, 2, 0, 1, 10, 50, 190, 50), 2);
    // The upright line at x = 150 crosses both level ones, so those are probed at x = 50, well
    // away from it.
    EXPECT_EQ(c.AddMarkLine(-1, 3, 0, 1, 150, 10, 150, 190), 3);
    EXPECT_EQ(screen.At(50, 100), screen.Palette(1));
    EXPECT_EQ(screen.At(50, 50), screen.Palette(2));

    EXPECT_EQ(c.MarkRemove(2), True);
    // Probed without a repaint: the removal itself must restore what was beneath the mark.
    EXPECT_EQ(screen.At(50, 50), back);
    // The others keep their numbers.
    EXPECT_EQ(c.MarkRemove(4), False);
    // A full repaint draws the marks again from the list, which shows that mark 2 has left the
    // list and not just the screen.
    screen.Repaint();
    EXPECT_EQ(screen.At(50, 100), screen.Palette(1));
    EXPECT_EQ(screen.At(50, 50), back);
    EXPECT_EQ(screen.At(150, 150), screen.Palette(3));
    // Mark 3 still answers to 3 after mark 2 is gone, so a host can keep the numbers it was given.
    EXPECT_EQ(c.MarkRemove(3), True);
    EXPECT_EQ(screen.At(150, 150), back);

    c.MarkClear();
    // The screen is repainted before it is probed, so the test asks that the marks be gone after
    // the next paint, not at once.
    screen.Repaint();
    EXPECT_EQ(screen.At(50, 100), back);
    EXPECT_EQ(Internals(c).Marks().GetCount(), 0);
}

TEST_F(MaskMembers, MarkArcAnglesAreDegrees) {
    controltest::ScreenProbe screen(c, 200);
    ASSERT_EQ(c.AddMarkArc(-1, 4, 0, 1, 100, 100, 60, 0, 90), 1);
    // Is the arc's colour within a pixel of the point at `degrees` on it?
    auto drawnAt = [&](double degrees) {
        // Degrees to radians: the factor is pi / 180.
        const double r = degrees * 0.017453292519943295;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (screen.At(100 + 60 * std::cos(r) + dx, 100 + 60 * std::sin(r) + dy) ==
                    screen.Palette(4)) {
                    return true;
                }
            }
        }
        return false;
    };
    // The arc covers the quarter from 0 to 90 degrees. A point at 100 degrees lies about 10 units
    // past its end, well outside the one-pixel search. Read as radians, 90 would be 14 full turns
    // and some 117 degrees more, which would cover it.
    EXPECT_TRUE(drawnAt(45));
    // Taken as radians, 0 to 90 would sweep past 100 degrees.
    EXPECT_FALSE(drawnAt(100));
    EXPECT_FALSE(drawnAt(225));
}

TEST_F(MaskMembers, SettingsAndQueries) {
    struct Put {
        const char* what;
        std::function<void()> put;
        std::function<std::int32_t()> get;
        std::int32_t expected;
    };
    // The rows run in order on one control and build on each other. A default is read before
    // anything sets it, and an ignored value must leave what the earlier row put: colour 32 is
    // refused, so the 7 stays. Line type 40 is out of range and reads as 0.
    const Put puts[] = {
        {"mark z-order default", [] {}, [&] { return c.GetMarkZOrder(); }, 2},
        {"mark z-order 3 ignored", [&] { c.SetMarkZOrder(3); }, [&] { return c.GetMarkZOrder(); },
         2},
        {"mark z-order 1", [&] { c.SetMarkZOrder(1); }, [&] { return c.GetMarkZOrder(); }, 1},
        {"undo count -2 ignored", [&] { c.SetUndoCount(-2); }, [&] { return c.GetUndoCount(); },
         -1},
        {"undo count 5", [&] { c.SetUndoCount(5); }, [&] { return c.GetUndoCount(); }, 5},
        {"figure colour of type 40", [&] { c.SetLineTypeFigColor(40, 3); },
         [&] { return c.GetLineTypeFigColor(40); }, 0},
        {"figure colour 7", [&] { c.SetLineTypeFigColor(3, 7); },
         [&] { return c.GetLineTypeFigColor(3); }, 7},
        {"figure colour 32 ignored", [&] { c.SetLineTypeFigColor(3, 32); },
         [&] { return c.GetLineTypeFigColor(3); }, 7},
        {"stretch mode", [&] { c.SetBitmapStretchMode(4); },
         [&] { return c.GetBitmapStretchMode(); }, 4},
        {"current tag", [&] { c.SetCurrentTag(7); }, [&] { return c.GetCurrentTag(); }, 7},
        {"select mode 2 default", [] {}, [&] { return c.GetSelectMode2(); }, 0},
        {"select mode 2 put 5 ignored", [&] { c.SetSelectMode2(5); },
         [&] { return c.GetSelectMode2(); }, 0},
    };
    for (const Put& p : puts) {
        p.put();
        EXPECT_EQ(p.get(), p.expected) << p.what;
    }
    EXPECT_EQ(Internals(c).Settings().m_MarkZOrder, 1);
    // The tag 7 was set by a row of the table, so this line depends on the loop having run.
    EXPECT_EQ(Internals(c).Database().GetElement(ElementNumber{AddLine(0, 0, 1, 1)})->GetTag(), 7)
        << "new elements carry the current tag";

    // Hidden elements become selectable with SelectMode2 1.
    const std::int32_t hidden = AddLine(0, 50, 20, 50);
    // The hidden mark is a bit of the colour value, so it is set together with colour 1.
    Internals(c).Database().GetElement(ElementNumber{hidden})->SetColor(ElementHiddenBit | 1);
    // The box holds the whole hidden line and stays clear of the one added before it, so the
    // counts 0 and 1 speak of the hidden line alone.
    EXPECT_EQ(c.Select(False, -5, 45, 25, 55), 0);
    c.SetSelectMode2(1);
    EXPECT_EQ(c.GetSelectMode2(), 1);
    EXPECT_EQ(c.Select(False, -5, 45, 25, 55), 1);

    std::int16_t major = 0, rev = 0, minor = 0, build = 0;
    EXPECT_EQ(c.GetVersion(major, rev, minor, build), True);
    EXPECT_EQ((std::array<int, 4>{major, rev, minor, build}), (std::array<int, 4>{2, 5, 9, 181}));

    Internals(c).Settings().m_OutputMode = 1;
    // While printing, these two members answer 0 although the settings still hold 1 and 7.
    EXPECT_EQ(c.GetMarkZOrder(), 0);
    EXPECT_EQ(c.GetLineTypeFigColor(3), 0);
    c.SetUndoCount(9); // no printing test
    EXPECT_EQ(c.GetUndoCount(), 9);
    EXPECT_EQ(c.AddMarkLine(-1, 1, 0, 1, 0, 0, 1, 1), 0);
    Internals(c).Settings().m_OutputMode = 0;
}

TEST_F(MaskMembers, BooleanOfTwoPolylines) {
    // Closed counter-clockwise squares overlapping in (5, 5) to (10, 10).
    const std::int16_t types[] = {0, 0, 0, 0, 0};
    const double ax[] = {0, 10, 10, 0, 0};
    const double ay[] = {0, 0, 10, 10, 0};
    const double bx[] = {5, 15, 15, 5, 5};
    const double by[] = {5, 5, 15, 15, 5};
    // Starts at a value that no result can have, so a call that fails to write the count is
    // noticed.
    std::int16_t count = -1;
    std::array<std::int16_t, 32> ring{}, codes{};
    std::array<double, 32> x{}, y{};
    // Flag 3 asks for the intersection. Each ring repeats its first point at the end, which makes
    // five points for four corners.
    EXPECT_EQ(c.GetBoolPolyLine(3, 5, types, ax, ay, 5, types, bx, by, count, 32, ring.data(),
                                codes.data(), x.data(), y.data()),
              True);
    ASSERT_GT(count, 0);
    // The range ends at the count because the unused entries are zero and would give a minimum of
    // 0 instead of 5.
    EXPECT_EQ(*std::min_element(x.begin(), x.begin() + count), 5);
    EXPECT_EQ(*std::max_element(x.begin(), x.begin() + count), 10);
    EXPECT_EQ(*std::max_element(y.begin(), y.begin() + count), 10);
    EXPECT_EQ(c.GetBoolPolyLine(3, 1, types, ax, ay, 5, types, bx, by, count, 32, ring.data(),
                                codes.data(), x.data(), y.data()),
              False);
    // A single point makes no ring. The failed call also sets the count to 0, so the caller does
    // not take the earlier result for a new one.
    EXPECT_EQ(count, 0);
    // Squares side by side meet only along an edge: their intersection is empty.
    const double sx[] = {10, 20, 20, 10, 10};
    // Both rings are valid here, yet the answer is FALSE: an empty result is reported in the same
    // way as refused input.
    EXPECT_EQ(c.GetBoolPolyLine(3, 5, types, ax, ay, 5, types, sx, ay, count, 32, ring.data(),
                                codes.data(), x.data(), y.data()),
              False);
    EXPECT_EQ(count, 0);
}
