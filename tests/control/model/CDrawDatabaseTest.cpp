// Drawing database: numbering, draw order, drawing (order, hidden rule, progress and cancel)
// seen through a recording device context, extent, z-order and display overrides.
#include "TestElements.h"

#include "model/CDrawDatabase.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

// Collects the progress reports of a draw in the order they arrive and, when a test asks for it,
// answers one of them with a cancel.
class ProgressRecorder : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_percents.push_back(percent);
        // The caller has to hand the flag over cleared at each report, so a 1 seen afterwards can
        // only come from this recorder.
        EXPECT_EQ(cancel, 0);
        // The size is compared after the push, so m_cancelAt counts reports from 1: with 2, the
        // second percentage is still recorded and then cancelled. The default -1 never equals a
        // size, so nothing is cancelled.
        if (static_cast<int>(m_percents.size()) == m_cancelAt) {
            cancel = 1;
        }
    }
    void RemoveElementGrabPoints(std::int32_t) override {}

    std::vector<int> m_percents;
    int m_cancelAt = -1;
};

// Gives each test a fresh database that draws into a recorder. The member order matters: m_scope
// and m_db hold pointers to m_settings and m_control, so they are declared after them and
// destroyed before them.
class DatabaseTest : public ::testing::Test {
protected:
    // The context is set before the first Add because adding draws at once. Tests that look at a
    // later draw therefore clear the recorder first.
    void SetUp() override { m_settings.m_TargetDC = &m_dc; }

    // Adds a segment from (x, y) whose length tells it apart in the recorded lines.
    ElementNumber Add(double x, double y, std::uint8_t type = ElementType::Line) {
        // Each segment is horizontal and 10 long, so one added at x = 100 reaches 110; the extent
        // test depends on this.
        m_db.AddElement(std::make_unique<TestSegment>(x, y, x + 10, y, type));
        // Numbers count from 1 and indexes from 0. A new element goes to the end, so the count
        // after adding is its number.
        return ElementNumber{m_db.GetCount()};
    }

    // Device x of the start of each recorded line, with the pen colour it was drawn in.
    std::vector<std::pair<int, gdi::ColorRef>> Lines() const {
        // A segment may be recorded as a LineTo or as a Polyline, so both are reduced to start x
        // and pen colour; other calls are passed over. The test for empty points guards front(),
        // which is undefined on an empty vector.
        std::vector<std::pair<int, gdi::ColorRef>> out;
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
                out.emplace_back(line->from.x, line->state.pen.color);
            } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call);
                       poly && !poly->points.empty()) {
                out.emplace_back(poly->points.front().x, poly->state.pen.color);
            }
        }
        return out;
    }

    CDrawSettings m_settings;
    gdi::RecordingDeviceContext m_dc;
    DrawSettingsScope m_scope{&m_settings};
    ProgressRecorder m_control;
    CDrawDatabase m_db{&m_control};
};

TEST_F(DatabaseTest, AddNumbersDrawsAtOnceAndPutsInFront) {
    const ElementNumber first = Add(0, 0);
    const ElementNumber second = Add(20, 0);
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(second.value, 2);
    EXPECT_EQ(m_db.GetElement(second)->GetElementNumber(), 2);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1].second, m_settings.m_Palette[15]); // normal mode, own colour
    // Z-order counts from the front starting at 1, the reverse of the draw order: the element
    // drawn last has position 1.
    EXPECT_EQ(m_db.GetZOrder(second), 1);
    EXPECT_EQ(m_db.GetZOrder(first), 2);
    EXPECT_EQ(m_db.GetEditNumber(ToIndex(second)).value, 1);
    EXPECT_EQ(m_db.AddElement(nullptr), 0);
}

TEST_F(DatabaseTest, LookupsRejectNumbersOutOfRangeAndDeleted) {
    Add(0, 0);
    Add(20, 0);
    m_db.SetDeletedFlag(ElementIndex{0}, true);
    // With two elements, -1 and 0 lie below the range, 1 is the deleted one and 3 lies past the
    // end.
    for (int n : {-1, 0, 1, 3}) {
        EXPECT_EQ(m_db.GetElement(ElementNumber{n}), nullptr) << n;
        EXPECT_TRUE(m_db.IsDeleted(ElementNumber{n})) << n;
        // DispElement accepts a deleted element and stores its overrides, so number 1 would not
        // return 0 here; 9, which is out of range, takes its place.
        EXPECT_EQ(m_db.DispElement(ElementNumber{n == 1 ? 9 : n}, -1, -1, -1), 0) << n;
    }
    EXPECT_NE(m_db.GetElement(ElementNumber{2}), nullptr);
    // Deleting only sets a flag. The entry keeps its slot, so the live count falls to 1 while the
    // count, and with it the numbering, stays at 2.
    EXPECT_EQ(m_db.GetLiveCount(), 1);
    EXPECT_EQ(m_db.GetCount(), 2);
    EXPECT_EQ(m_db.GetZOrder(ElementNumber{3}), -1);
    EXPECT_EQ(m_db.ZOrder(ElementNumber{0}, 1), 0);
}

TEST_F(DatabaseTest, ClearRestartsNumberingAndKeepsTheEditNumber) {
    Add(0, 0);
    // User data and a selection are put in place first, so that Clear has state to remove.
    m_db.GetUserArea().SetLong(0, 5);
    m_db.SetSelectedFlag(ElementIndex{0}, true);
    EXPECT_EQ(m_db.Clear(), 1);
    EXPECT_EQ(m_db.GetCount(), 0);
    EXPECT_EQ(m_db.GetUserArea().GetSize(), 0);
    EXPECT_TRUE(m_db.GetSelectionList().empty());
    const ElementNumber again = Add(0, 0);
    EXPECT_EQ(again.value, 1);
    // The new element takes index 0 again, the index that was selected before Clear, and must not
    // inherit that flag.
    EXPECT_FALSE(m_db.IsSelectedIndex(ToIndex(again)));
    EXPECT_EQ(m_db.GetEditNumber(ToIndex(again)), m_db.GetCurrentEditNumber());
}

TEST_F(DatabaseTest, ScreenDrawsSelectedOverUnselectedAndSkipsHiddenAndDeleted) {
    const ElementNumber a = Add(0, 0);
    const ElementNumber b = Add(100, 0);
    const ElementNumber c = Add(200, 0);
    const ElementNumber hidden = Add(300, 0);
    const ElementNumber gone = Add(400, 0);
    // The top bit of the colour byte hides the element; the low bits still hold colour 15.
    m_db.GetElement(hidden)->SetColor(0x8F);
    m_db.SetDeletedFlag(ToIndex(gone), true);
    m_db.SetSelectedFlag(ToIndex(a), true); // a is drawn first by the draw order
    m_db.ZOrder(c, 0);                      // order: c, a, b, hidden, gone
    m_dc.Clear();
    // The screen takes two passes over the order c, a, b: first the unselected c (200) and b
    // (100), then the selected a (0), which ends up on top although it comes before b in the draw
    // order.
    ASSERT_EQ(m_db.DrawAll(), 1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 200);
    EXPECT_EQ(lines[1].first, 100);
    EXPECT_EQ(lines[2].first, 0);
    EXPECT_EQ(lines[2].second, m_settings.m_Palette[m_settings.m_SelectColor]);
    EXPECT_EQ(lines[0].second, m_settings.m_Palette[15]);
    (void)b;
}

TEST_F(DatabaseTest, OutputDrawsInOnePassWithProgress) {
    for (int i = 0; i < 3; ++i) {
        Add(i * 100.0, 0);
    }
    m_db.SetSelectedFlag(ElementIndex{0}, true); // printing draws it in normal mode
    // Output mode replaces the two screen passes with a single one in draw order, so the selected
    // element at x = 0 comes first here, not last.
    m_settings.m_OutputMode = 1;
    m_dc.Clear();
    ASSERT_EQ(m_db.DrawAll(), 1);
    // Percentages are rounded to the nearest whole number: 1 of 3 is 33.3 and gives 33, 2 of 3 is
    // 66.7 and gives 67.
    EXPECT_EQ(m_control.m_percents, (std::vector<int>{33, 67, 100}));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 0);
    EXPECT_EQ(lines[0].second, gdi::Rgb(0, 0, 0)); // white prints black
}

TEST_F(DatabaseTest, ProgressSendsEachPercentageOnceAndCountsDeletedEntries) {
    for (int i = 0; i < 300; ++i) {
        Add(0, 0);
    }
    m_db.SetDeletedFlag(ElementIndex{299}, true);
    m_settings.m_OutputMode = 2;
    ASSERT_EQ(m_db.DrawAll(), 1);
    // One entry of 300 is a third of a percent, so several entries in a row round to the same
    // value, and only a change is sent. The first is floor(0.33 + 0.5) = 0, which makes 101 values
    // from 0 to 100.
    ASSERT_EQ(m_control.m_percents.size(), 101u); // 0 (from floor(0.83)) ... 100
    EXPECT_EQ(m_control.m_percents.front(), 0);
    EXPECT_EQ(m_control.m_percents.back(), 100);
}

TEST_F(DatabaseTest, CancelStopsDrawingAndReportsIt) {
    for (int i = 0; i < 4; ++i) {
        Add(i * 100.0, 0);
    }
    m_settings.m_OutputMode = 1;
    // Four elements report in steps of 25, so the cancel comes at 50. Two lines are recorded by
    // then, which shows that an element is drawn before its percentage is reported.
    m_control.m_cancelAt = 2;
    m_dc.Clear();
    EXPECT_EQ(m_db.DrawAll(), 0);
    EXPECT_EQ(m_control.m_percents, (std::vector<int>{25, 50}));
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(DatabaseTest, ExtentSkipsBookkeepingHiddenAndInvisibleElements) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // An empty database has no extent and says so with 0.
    EXPECT_EQ(m_db.GetExtent(0, x1, y1, x2, y2), 0);

    Add(0, 0);
    const ElementNumber hidden = Add(100, 50);
    const ElementNumber onLayer = Add(-100, -50);
    Add(1000, 1000, ElementType::PartDef);
    Add(-1000, -1000, ElementType::Group);
    const ElementNumber gone = Add(5000, 0);
    m_db.GetElement(hidden)->SetColor(0x81);
    m_db.GetElement(onLayer)->SetLayer(4);
    m_settings.m_Layers[4].m_Visible = 0;
    m_db.SetDeletedFlag(ToIndex(gone), true);

    // With 0 the hidden element and the one on the invisible layer count: x runs from -100 to 100
    // + 10, y from -50 to 50. The part definition, the group and the deleted element would reach
    // 1000, -1000 and 5000, and stay out.
    ASSERT_EQ(m_db.GetExtent(0, x1, y1, x2, y2), 1);
    EXPECT_EQ(x1, -100);
    EXPECT_EQ(y1, -50);
    EXPECT_EQ(x2, 110);
    EXPECT_EQ(y2, 50);
    // With 1 only what can be seen counts, which leaves the first segment from 0 to 10.
    ASSERT_EQ(m_db.GetExtent(1, x1, y1, x2, y2), 1);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(y2, 0);
}

TEST_F(DatabaseTest, ZOrderMovesIndexesOnly) {
    const ElementNumber a = Add(0, 0);
    const ElementNumber b = Add(0, 0);
    const ElementNumber c = Add(0, 0);
    // Flag 0 sends an element to the back and 1 to the front. The draw order holds indexes from
    // back to front, so c, index 2, moves to the first place and its z-order becomes 3.
    EXPECT_EQ(m_db.ZOrder(c, 0), 1);
    EXPECT_EQ(m_db.GetZOrder(c), 3);
    EXPECT_EQ(m_db.GetDrawOrder(), (std::vector<std::int32_t>{2, 0, 1}));

    struct Case {
        ElementNumber first, second;
        int flag;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {a, b, 1, {2, 1, 0}}, // a right after b
        {a, c, 0, {0, 2, 1}}, // a right before c
        {b, b, 1, {2, 0, 1}}, // same element: unchanged
        {ElementNumber{0}, a, 1, {2, 0, 1}},
        {a, ElementNumber{4}, 1, {2, 0, 1}},
    };
    for (const Case& k : cases) {
        // Moving a and then b to the front restores the start from any of the results: 0, 2, 1
        // becomes 2, 1, 0 and then 2, 0, 1.
        m_db.ZOrder(a, 1);
        m_db.ZOrder(b, 1); // back to 2, 0, 1
        ASSERT_EQ(m_db.GetDrawOrder(), (std::vector<std::int32_t>{2, 0, 1}));
        // SetZOrder returns 1 even when a number is out of range and nothing moves, unlike ZOrder,
        // which returns 0 for such a number.
        EXPECT_EQ(m_db.SetZOrder(k.first, k.second, k.flag), 1);
        EXPECT_EQ(m_db.GetDrawOrder(), k.order) << k.first.value << " " << k.second.value;
    }
}

TEST_F(DatabaseTest, DisplayOverridesAreCheckedStoredAndDrawn) {
    const ElementNumber n = Add(0, 0);
    struct Case {
        std::int32_t color;
        int lineType, width, result;
    };
    // The value -1 leaves an attribute as it is. Each refused row has one value just outside its
    // range, or far outside for the large colour; the last row holds the upper limits 31, 31 and
    // 255, which are accepted.
    const Case cases[] = {
        {32, -1, -1, 0}, {-2, -1, -1, 0},  {0x7FFFFFFF, -1, -1, 0}, {-1, 32, -1, 0},
        {-1, -2, -1, 0}, {-1, -1, 256, 0}, {-1, -1, -2, 0},         {31, 31, 255, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_db.DispElement(n, c.color, c.lineType, c.width), c.result) << c.color;
    }
    m_dc.Clear();
    // A set top bit marks a direct colour, whose low 24 bits reach the pen. That bit alone is not
    // enough: -2 has it too and is refused above.
    const auto rgb = static_cast<std::int32_t>(0x80FF0000u);
    ASSERT_EQ(m_db.DispElement(n, rgb, -1, 3), 1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, m_settings.m_Palette[m_settings.m_BackColor]); // erased first
    EXPECT_EQ(lines[1].second, 0xFF0000u);
    EXPECT_EQ(m_db.GetDisplayOverrides(ToIndex(n)).m_Color, rgb);
    EXPECT_EQ(m_db.GetDisplayOverrides(ToIndex(n)).m_Width, 3);
}

TEST_F(DatabaseTest, DisplayOverridesOfADeletedElementAreKeptButNotDrawn) {
    const ElementNumber n = Add(0, 0);
    m_db.SetDeletedFlag(ToIndex(n), true);
    m_dc.Clear();
    EXPECT_EQ(m_db.DispElement(n, 4, -1, -1), 1);
    EXPECT_TRUE(Lines().empty()); // a deleted element never shows on the screen
    EXPECT_EQ(m_db.GetDisplayOverrides(ToIndex(n)).m_Color, 4);
    m_db.SetDeletedFlag(ToIndex(n), false); // as an undo brings it back
    m_dc.Clear();
    m_db.DrawAll();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].second, m_settings.m_Palette[4]);
}

TEST_F(DatabaseTest, ReplaceMovesTheOldElementToTheEndWithItsStateDrawnInItsPlace) {
    const ElementNumber a = Add(0, 0);
    Add(100, 0);
    m_db.SetSelectedFlag(ToIndex(a), true);
    m_db.DispElement(a, 4, -1, -1);
    // The pointer stays usable after the replacement because the database keeps the old element
    // and only moves it to another index.
    CDrawElement* old = m_db.GetElement(a);
    EXPECT_EQ(m_db.ReplaceElement(ElementIndex{5}, std::make_unique<TestSegment>(0, 0, 1, 1)), 0);
    // The new element takes over index 0 and number 1, while the old one moves to index 2 and is
    // renumbered 3. The selection goes with the old element; the display overrides end up on both.
    ASSERT_EQ(m_db.ReplaceElement(ToIndex(a), std::make_unique<TestSegment>(0, 0, 1, 1)), 1);
    ASSERT_EQ(m_db.GetCount(), 3);
    EXPECT_EQ(m_db.GetElementAt(ElementIndex{2}), old);
    EXPECT_EQ(old->GetElementNumber(), 3);
    EXPECT_EQ(m_db.GetElement(a)->GetElementNumber(), 1);
    EXPECT_TRUE(m_db.IsSelectedIndex(ElementIndex{2}));
    EXPECT_FALSE(m_db.IsSelectedIndex(ElementIndex{0}));
    EXPECT_EQ(m_db.GetSelectionList(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(m_db.GetDisplayOverrides(ElementIndex{0}).m_Color, 4);
    EXPECT_EQ(m_db.GetDisplayOverrides(ElementIndex{2}).m_Color, 4);
    // The old element is drawn right behind the copy, where the element was, not in front.
    EXPECT_EQ(m_db.GetDrawOrder(), (std::vector<std::int32_t>{2, 0, 1}));
}

TEST_F(DatabaseTest, NthLiveElementScansLiveElementsInOrder) {
    for (int i = 0; i < 6; ++i) {
        Add(i, 0);
    }
    m_db.SetDeletedFlag(ElementIndex{1}, true);
    m_db.SetDeletedFlag(ElementIndex{4}, true);
    std::vector<std::int32_t> seen;
    CDrawElement* e = nullptr;
    // The scan asks for 0, 1, 2 and so on until an invalid index comes back, together with a null
    // element. With 1 and 4 deleted, the fourth live element is index 5 and n = 4 ends the loop.
    for (int n = 0;; ++n) {
        ElementIndex i = m_db.GetNthLiveElement(n, &e);
        if (!i.IsValid()) {
            EXPECT_EQ(e, nullptr);
            break;
        }
        EXPECT_EQ(e, m_db.GetElementAt(i));
        seen.push_back(i.value);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 2, 3, 5}));
    EXPECT_EQ(m_db.GetNthLiveElement(2, &e).value, 3); // out of sequence: from the start
    // With index 0 deleted as well, the live elements are 2, 3 and 5, so the count from 0 now
    // starts at 2.
    m_db.SetDeletedFlag(ElementIndex{0}, true);
    m_db.RebuildSelectionList();
    EXPECT_EQ(m_db.GetNthLiveElement(0, &e).value, 2);
}

} // namespace
