// Selection: one table of rectangle, click, polygon, crossing and masked selections under both
// selection modes with hidden elements and locked and invisible layers; the selection list and
// its redrawing; the element mask; groups and the group-name record.
#include "TestElements.h"

#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/ElementFactory.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The crossing test the control installs, reduced to what these drawings hold: lines.
bool LinesCross(const CDrawElement& a, const CDrawElement& b) {
    const auto* la = dynamic_cast<const CLineElement*>(&a);
    const auto* lb = dynamic_cast<const CLineElement*>(&b);
    // Anything but a pair of lines counts as not crossing, which is why the text element never
    // selects anything through this test.
    if (!la || !lb) {
        return false;
    }
    GeomSegmentData sa{}, sb{};
    la->GetData(sa.x1, sa.y1, sa.x2, sa.y2);
    lb->GetData(sb.x1, sb.y1, sb.x2, sb.y2);
    int real = 0, virtuals = 0;
    GeomPoint points[2];
    // Room is given for real crossings only; virtual ones, where just the extensions meet, have no
    // storage and do not count in the result.
    GeomIntersectLineLine(sa, sb, {&real, 2, points, &virtuals, 0, nullptr});
    return real > 0;
}

// The tests share this setup: settings made current by a scope, a recording device in place of a
// screen, and a database that draws into it. Selections are checked through the list and the
// recorded calls.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.m_TargetDC = &m_dc;
        m_settings.m_ViewArea = {-200.0, -140.0, 200.0, 140.0}; // one unit a pixel
        m_db.SetCrossingTest(&LinesCross);
    }

    ElementNumber Line(double x1, double y1, double x2, double y2) {
        m_db.AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        // New elements go to the end, so the count after adding is the number of the new element.
        // Numbers start at 1, indices at 0.
        return ElementNumber{m_db.GetCount()};
    }

    // The drawing of the selection table; numbers as listed.
    void BuildDrawing() {
        Line(0, 0, 10, 0);                                        // 1
        Line(20, 0, 40, 0);                                       // 2
        // 0x85 is colour 5 with the bit 0x80 set, and that bit hides the element.
        m_db.GetElement(Line(0, 20, 10, 20))->SetColor(0x85);     // 3 hidden
        m_db.GetElement(Line(0, 40, 10, 40))->SetLayer(3);        // 4
        m_db.GetElement(Line(0, 60, 10, 60))->SetLayer(4);        // 5 locked layer
        m_db.AddElement(std::make_unique<CGroupElement>("g", 1)); // 6 bookkeeping
        Line(5, -10, 5, 10);                                      // 7 crosses 1
        Line(5, 50, 5, 70);                                       // 8 crosses 5
        // Lies exactly on element 1 but has another type, so a selection that went by position
        // alone would pick up both.
        m_db.AddElement(std::make_unique<TestSegment>(0, 0, 10, 0, ElementType::Text)); // 9
        m_settings.m_Layers[4].m_Selectable = 0;
        // Moves element 1 to the end of the draw order without changing its number. That is why 1
        // stands last in the expected lists.
        m_db.ZOrder(ElementNumber{1}, 1); // 1 is drawn last
    }

    std::vector<std::int32_t> Selected() const {
        std::vector<std::int32_t> out;
        for (std::int32_t index : m_db.GetSelectionList()) {
            // The list stores zero-based indices; adding 1 gives the numbers used in the tables.
            // The order is kept, because the tests compare it too.
            out.push_back(index + 1);
        }
        return out;
    }

    std::size_t LinesDrawn() const { return m_dc.DrawingCalls().size(); }

    CDrawSettings m_settings;
    gdi::RecordingDeviceContext m_dc;
    DrawSettingsScope m_scope{&m_settings};
    // Declared last and so destroyed first, while the settings scope and the device are still
    // there.
    CDrawDatabase m_db;
};

TEST_F(SelectionTest, AreaCrossingAndMaskedSelections) {
    BuildDrawing();
    using Settings = std::function<void(CDrawSettings&)>;
    using Select = std::function<std::int32_t(CDrawDatabase&)>;
    const Settings none = [](CDrawSettings&) {};
    // Mode 1 accepts only elements wholly inside the area, mode 0 also those that merely touch it.
    const Settings mode1 = [](CDrawSettings& s) { s.m_SelectMode = 1; };
    // With m_SelectMode2 at 0 hidden elements can be selected; the loop below resets it to 1.
    const Settings hiddenOk = [](CDrawSettings& s) { s.m_SelectMode2 = 0; };
    const Settings unlocked = [](CDrawSettings& s) { s.m_Layers[4].m_Selectable = 1; };
    // Covers x from -1 to 30 and y from -1 to 65. Elements 1 and 4 lie inside, while 2, 7 and 8
    // stick out, so the two modes give different lists. The first argument is the append flag.
    const Select big = [](CDrawDatabase& db) { return db.SelectInRect(0, -1, 65, 30, -1); };
    // A flat box from (-1, -1) to (12, 1): it contains element 1 and is crossed by 7.
    const std::vector<double> px{-1, 12, 12, -1}, py{-1, -1, 1, 1};
    const Select poly = [&](CDrawDatabase& db) { return db.SelectInPolygon(0, px, py); };
    const Select everything = [](CDrawDatabase& db) {
        return db.SelectMaskedInRect(0, -100, -100, 200, 200);
    };
    auto crossing = [](int n) {
        return Select([n](CDrawDatabase& db) { return db.SelectCrossing(0, ElementNumber{n}); });
    };
    auto click = [](double x, double y) {
        // A click is a rectangle of zero size, which the database widens to the aperture. In mode
        // 1 such a small box cannot contain a line, so the click finds nothing.
        return Select([x, y](CDrawDatabase& db) { return db.SelectInRect(0, x, y, x, y); });
    };
    auto mask = [](int type, std::vector<std::int16_t> values) {
        // The values are captured by copy, because the returned function runs long after this call
        // has ended.
        return Settings([type, values](CDrawSettings& s) {
            CDrawDatabase::SetElementMask(s.m_Mask, type, values);
        });
    };

    struct Case {
        const char* name;
        Settings settings;
        Select select;
        std::vector<std::int32_t> selected; // in selection order, which is draw order
    };
    // Locking a layer keeps its elements out, but making one invisible does not: element 4 on
    // layer 3 is still found. Crossing 8 reaches only element 5 and so depends on the lock of
    // layer 4. Number 10 is one past the last element and selects nothing.
    const Case cases[] = {
        {"rect touching", none, big, {2, 4, 7, 8, 1}},
        {"rect wholly inside", mode1, big, {4, 1}},
        {"rect hidden selectable", hiddenOk, big, {2, 3, 4, 7, 8, 1}},
        {"rect locked layer unlocked", unlocked, big, {2, 4, 5, 7, 8, 1}},
        {"rect invisible layer",
         [](CDrawSettings& s) { s.m_Layers[3].m_Visible = 0; },
         big,
         {2, 4, 7, 8, 1}},
        {"rect reversed corners",
         none,
         [](CDrawDatabase& db) { return db.SelectInRect(0, 30, -1, -1, 65); },
         {2, 4, 7, 8, 1}},
        {"click widened to the aperture", none, click(25, 0), {2}},
        {"click wholly inside", mode1, click(25, 0), {}},
        {"click hidden", none, click(5, 20), {}},
        {"click hidden selectable", hiddenOk, click(5, 20), {3}},
        {"polygon touching", none, poly, {7, 1}},
        {"polygon wholly inside", mode1, poly, {1}},
        {"crossing a line", none, crossing(1), {7}},
        {"crossing the other way", none, crossing(7), {1}},
        {"crossing into a locked layer", none, crossing(8), {}},
        {"crossing into an unlocked layer", unlocked, crossing(8), {5}},
        {"crossing a text", none, crossing(9), {}},
        {"crossing out of range", none, crossing(10), {}},
        {"masked by layer", mask(2, {3}), everything, {4}},
        {"masked by layer on a locked layer", mask(2, {4}), everything, {}},
        {"masked by type and colour",
         [](CDrawSettings& s) {
             // An element must pass both lists. Element 3 fails on colour, since its byte is 0x85
             // and not 15, and element 5 is kept out by its locked layer.
             CDrawDatabase::SetElementMask(s.m_Mask, 1, std::vector<std::int16_t>{2, 10});
             CDrawDatabase::SetElementMask(s.m_Mask, 3, std::vector<std::int16_t>{15});
         },
         everything,
         {2, 4, 7, 8, 1}},
        {"masked with an empty mask", none, everything, {}},
        {"masked wholly inside",
         [](CDrawSettings& s) {
             // In the rectangle (-1, -1) to (30, 70) element 8 ends exactly on the edge y = 70 and
             // still counts as inside. Elements 2 and 7 stick out, and 4 is on layer 3.
             s.m_SelectMode = 1;
             CDrawDatabase::SetElementMask(s.m_Mask, 2, std::vector<std::int16_t>{0});
         },
         [](CDrawDatabase& db) { return db.SelectMaskedInRect(0, -1, -1, 30, 70); },
         {8, 1}},
    };
    for (const Case& c : cases) {
        // All cases share one database and one settings object, so whatever an earlier case
        // changed has to be put back before the next one.
        m_settings.m_SelectMode = 0;
        m_settings.m_SelectMode2 = 1;
        m_settings.m_Layers[3].m_Visible = 1;
        m_settings.m_Layers[4].m_Selectable = 0;
        CDrawDatabase::ClearElementMask(m_settings.m_Mask);
        c.settings(m_settings);
        m_db.ClearSelect();
        const std::int32_t count = c.select(m_db);
        // List, return value and per-element flag are checked against the same expectation, since
        // they could drift apart.
        EXPECT_EQ(Selected(), c.selected) << c.name;
        EXPECT_EQ(count, static_cast<std::int32_t>(c.selected.size())) << c.name;
        for (std::int32_t n : c.selected) {
            EXPECT_TRUE(m_db.IsSelectedIndex(ToIndex(ElementNumber{n}))) << c.name;
        }
    }
}

TEST_F(SelectionTest, CrossingSelectionUsesTheIntersectionDispatchByDefault) {
    CDrawDatabase db; // no crossing test installed
    // Does the same as the fixture's Line, but for the local database and for elements of any
    // type.
    const auto add = [&db](std::unique_ptr<CDrawElement> element) {
        db.AddElement(std::move(element));
        return ElementNumber{db.GetCount()};
    };
    const ElementNumber rail = add(std::make_unique<CLineElement>(0, 0, 10, 0));
    const ElementNumber post = add(std::make_unique<CLineElement>(5, -10, 5, 10));
    // Cuts the rail at x = 2 and x = 4 and does not reach the post at x = 5, so it is a hit for
    // the rail only.
    add(std::make_unique<CCircleElement>(3, 0, 1));
    // Inside the widened extent, but only the rail's extension would meet it.
    add(std::make_unique<CLineElement>(10.3, 0.0005, 10.3, 5));
    add(std::make_unique<CLineElement>(50, 50, 60, 60));

    // Hits are the post and the circle. The line at x = 10.3 starts beyond the rail's end at 10,
    // and the last line is far away.
    EXPECT_EQ(db.SelectCrossing(0, rail), 2);
    std::vector<std::int32_t> selected;
    for (std::int32_t index : db.GetSelectionList()) {
        selected.push_back(index + 1);
    }
    EXPECT_EQ(selected, (std::vector<std::int32_t>{2, 3}));
    // Without append the earlier result is dropped, and the crossing works from the post's side as
    // well.
    EXPECT_EQ(db.SelectCrossing(0, post), 1);
    EXPECT_TRUE(db.IsSelectedIndex(ToIndex(rail)));
}

TEST_F(SelectionTest, ListGrowsOnceAndRedrawsOnChange) {
    BuildDrawing();
    EXPECT_EQ(m_db.SelectInRect(0, 6, -1, 16, 1), 1);  // 1
    // The return value counts the hits, 3, not the additions: 1 was already listed, so the list
    // grows by two and keeps 1 in first place.
    EXPECT_EQ(m_db.SelectInRect(1, -1, -1, 41, 1), 3); // 2, 7 and 1 again: listed once
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{1, 2, 7}));
    EXPECT_EQ(m_db.SelectInRect(0, 19, -1, 41, 1), 1); // without append: starts afresh
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{2}));
    // Dropping an element from the list must clear its flag too; index 0 is element 1.
    EXPECT_FALSE(m_db.IsSelectedIndex(ElementIndex{0}));

    // One by one: refusals, and a deleted element that answers 1 without being selected.
    EXPECT_EQ(m_db.AddSelect(ElementNumber{0}), 0);
    EXPECT_EQ(m_db.AddSelect(ElementNumber{10}), 0);
    // Already selected, hence refused; the two calls above are refused because 0 and 10 lie
    // outside the numbers 1 to 9.
    EXPECT_EQ(m_db.AddSelect(ElementNumber{2}), 0);
    const std::int32_t gone[] = {4};
    m_db.Delete(gone);
    EXPECT_EQ(m_db.AddSelect(ElementNumber{4}), 1);
    EXPECT_EQ(m_db.AddSelect(ElementNumber{1}), 1);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(m_db.RemoveSelect(ElementNumber{4}), 0);
    EXPECT_EQ(m_db.RemoveSelect(ElementNumber{2}), 1);
    EXPECT_EQ(m_db.RemoveSelect(ElementNumber{2}), 0);
    CDrawElement* e = nullptr;
    // After 2 has been removed, element 1 moves up to position 0, and the value returned is its
    // index, also 0.
    EXPECT_EQ(m_db.GetSelectedAt(0, &e).value, 0);
    EXPECT_EQ(e, m_db.GetElement(ElementNumber{1}));
    // Asking past the end gives an invalid index and sets the pointer to null, so the element from
    // the previous call does not linger.
    EXPECT_FALSE(m_db.GetSelectedAt(1, &e).IsValid());
    EXPECT_EQ(e, nullptr);

    // Unselecting erases the selected image and draws the element normally; a styled selection
    // pen needs one more pass.
    for (std::int16_t style : {0, 2}) {
        m_settings.m_SelectType = style;
        m_db.AddSelect(ElementNumber{2});
        // Forgets the calls made while selecting, so that only the drawing done by ClearSelect is
        // counted.
        m_dc.Clear();
        EXPECT_EQ(m_db.ClearSelect(), 1);
        // Two passes for each of the two elements make 4; a styled pen adds a third pass and makes
        // 6.
        EXPECT_EQ(LinesDrawn(), style > 0 ? 6u : 4u) << style; // two elements
        EXPECT_EQ(m_db.GetSelectCount(), 0);
        EXPECT_FALSE(m_db.IsSelectedIndex(ElementIndex{0}));
        // Puts element 1 back so that the second round also starts with it and has two elements
        // after adding 2.
        m_db.AddSelect(ElementNumber{1});
    }
}

TEST_F(SelectionTest, MaskListsAndTheirTest) {
    ElementMaskLists mask;
    TestSegment hidden(0, 0, 1, 1);
    hidden.SetColor(0x85);
    hidden.SetLayer(3);
    EXPECT_FALSE(CDrawDatabase::MatchesMask(mask, hidden)); // nothing set passes nothing

    // Repeated values are stored once: 3, 3, 7, 3 leaves the two layers 3 and 7.
    const std::vector<std::int16_t> repeats{3, 3, 7, 3};
    EXPECT_EQ(CDrawDatabase::SetElementMask(mask, 2, repeats), 1);
    EXPECT_EQ(mask.m_LayerCount, 2);
    std::vector<std::int16_t> many;
    // Offers 40 different types, of which the list keeps the first 20; the call still returns 1.
    for (std::int16_t v = 1; v <= 40; ++v) {
        many.push_back(v);
    }
    EXPECT_EQ(CDrawDatabase::SetElementMask(mask, 1, many), 1);
    EXPECT_EQ(mask.m_TypeCount, 20);
    // Kinds run from 1 to 5, and both neighbours of that range are refused.
    EXPECT_EQ(CDrawDatabase::SetElementMask(mask, 6, many), 0);
    EXPECT_EQ(CDrawDatabase::SetElementMask(mask, 0, many), 0);

    struct Case {
        int type;
        std::vector<std::int16_t> values;
        bool passes;
    };
    // Each row adds one more list to a mask the element already passes, so the outcome depends on
    // that list alone. In the third row 0 comes second, which shows that one match anywhere in the
    // list is enough.
    const Case cases[] = {
        {3, {5}, false},   // the colour byte keeps its hidden bit
        {3, {0x85}, true}, //
        {4, {1, 0}, true}, // line type 0
        {5, {2}, false},   // width 1
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, since a list left from the row before would also have to
        // match.
        ElementMaskLists m = mask; // layers {3, 7}, types 1-20
        CDrawDatabase::SetElementMask(m, c.type, c.values);
        EXPECT_EQ(CDrawDatabase::MatchesMask(m, hidden), c.passes) << c.type;
    }
    CDrawDatabase::ClearElementMask(mask);
    EXPECT_FALSE(CDrawDatabase::MatchesMask(mask, hidden));
}

TEST_F(SelectionTest, GroupsByNameAndId) {
    // Leaves id 3 free, so the lowest free id can be told apart from the highest plus one.
    for (std::int32_t id : {1, 2, 4}) {
        m_db.AddElement(std::make_unique<CGroupElement>("g" + std::to_string(id), id));
    }
    EXPECT_EQ(m_db.NextGroupId(), 3);
    EXPECT_EQ(m_db.SetCurrentGroup("rooms"), 3); // a new record, number 4
    EXPECT_EQ(m_settings.m_CurrentGroup, 3);
    // Becomes element 5 and takes the current group, id 3. The group record before it, element 4,
    // belongs to no group.
    const ElementNumber member = Line(0, 0, 1, 0);
    EXPECT_EQ(m_db.GetElement(member)->GetGroupId(), 3);
    EXPECT_EQ(m_db.GetElement(ElementNumber{4})->GetGroupId(), 0);
    EXPECT_EQ(m_db.SetCurrentGroup("g1"), 1);
    // Choosing an existing name adds no record: three groups, the record for "rooms" and the line
    // make 5.
    EXPECT_EQ(m_db.GetCount(), 5);
    EXPECT_EQ(m_db.SetCurrentGroup(""), 0);
    EXPECT_EQ(m_settings.m_CurrentGroup, 0);

    EXPECT_EQ(m_db.FindGroupId("rooms"), 3);
    EXPECT_EQ(m_db.FindGroupId("Rooms"), 0); // exact comparison
    // The record's element number, 3, is not the group's id, 4.
    EXPECT_EQ(m_db.FindGroupElmNo("g4").value, 3);
    EXPECT_EQ(m_db.GetGroupName(4), "g4");
    // Counts the members and leaves out the record that names the group.
    EXPECT_EQ(m_db.GetGroupElementCount("rooms"), 1);
    EXPECT_EQ(m_db.GetGroupElementCount("none"), 0);
    EXPECT_EQ(m_db.GetGroupCount(), 4);
    // Positions are zero-based and follow the order of the records, not the ids: "rooms" has id 3
    // but comes fourth.
    EXPECT_EQ(m_db.GetGroupNameAt(3), "rooms");
    EXPECT_EQ(m_db.GetGroupNameAt(4), "");

    // A deleted record has no name, but its id stays taken so that undo can bring it back.
    const std::int32_t record[] = {4};
    m_db.Delete(record);
    EXPECT_EQ(m_db.FindGroupId("rooms"), 0);
    EXPECT_EQ(m_db.GetGroupName(3), "");
    EXPECT_FALSE(m_db.GroupIdExists(3));
    EXPECT_TRUE(m_db.GroupIdExists(4));
    // Ids 1, 2 and 4 are in use and 3 is still held by the deleted record, although GroupIdExists
    // already denies it.
    EXPECT_EQ(m_db.NextGroupId(), 5);
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    EXPECT_EQ(m_db.GetGroupList(ids, names), 3);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));

    // SetGroup moves the element by a copy under a new number and keeps the current group.
    m_settings.m_CurrentGroup = 2;
    const ElementNumber moved = m_db.SetGroup(member, "g4");
    // The copy goes to the end and the original is only marked deleted, so a caller has to carry
    // on with the returned number.
    EXPECT_EQ(moved.value, m_db.GetCount());
    EXPECT_TRUE(m_db.IsDeleted(member));
    EXPECT_EQ(m_db.GetElement(moved)->GetGroupId(), 4);
    EXPECT_EQ(m_settings.m_CurrentGroup, 2);
    EXPECT_EQ(m_db.SetGroup(moved, "g4"), moved);              // already there: no copy
    EXPECT_EQ(m_db.SetGroup(member, "g1").value, 0);           // deleted
    EXPECT_EQ(m_db.SetGroup(ElementNumber{1}, "g2").value, 0); // a group record

    // Ids come from files: a huge one costs nothing.
    m_db.AddElement(std::make_unique<CGroupElement>("far", 0x7FFFFFF0));
    // Still the lowest free id. Counting up from the highest would come close to the 32-bit limit.
    EXPECT_EQ(m_db.NextGroupId(), 5);
}

TEST_F(SelectionTest, CompressFreesTheIdOfADeletedGroupRecordAndItsMembersLeaveIt) {
    // Until Compress the deleted record can come back by undo, its members with it; after it,
    // nothing brings the record back, and its id may go to a new group: a member still
    // carrying it would silently join that group.
    const ElementNumber member = Line(0, 0, 10, 0);
    // The name is new, so its record is added first as number 2 and the copy of the line follows
    // as 3.
    ASSERT_EQ(m_db.SetGroup(member, "old").value, 3); // record 2, the member moved to 3
    const std::int32_t record[] = {2};
    m_db.Delete(record);
    EXPECT_EQ(m_db.GetElement(ElementNumber{3})->GetGroupId(), 1); // for undo
    m_db.Compress();

    // The original line and the record are gone, so the moved copy is renumbered from 3 to 1, and
    // old numbers are no longer valid.
    ASSERT_EQ(m_db.GetCount(), 1);
    EXPECT_EQ(m_db.GetElement(ElementNumber{1})->GetGroupId(), 0);
    const ElementNumber other = Line(0, 10, 10, 10);
    m_db.SetGroup(other, "new");
    EXPECT_EQ(m_db.FindGroupId("new"), 1); // the freed id
    // One member, not two: the first line, which carried id 1 until Compress, has not joined the
    // new group.
    EXPECT_EQ(m_db.GetGroupElementCount("new"), 1);
}

TEST_F(SelectionTest, GroupRecordInEveryLayout) {
    // A new element takes its colour and layer from the settings; the group is set as well to show
    // that a record ignores it.
    m_settings.m_LineColor = 6;
    m_settings.m_CurrentLayer = 9;
    m_settings.m_CurrentGroup = 12; // a record belongs to no group
    CGroupElement record("部屋", 7);
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(record.GetGroupId(), 0);
    EXPECT_EQ(record.GetColor(), 6);
    ByteWriter out;
    ASSERT_EQ(record.Write(out), 1);
    const std::string name = "部屋"; // the bytes as given: the record keeps them unchanged
    // 20 bytes come before the id, which takes 4; then follow the name and one closing zero: 20 +
    // 4 + 1 = 25 plus the name.
    ASSERT_EQ(out.Size(), 25 + name.size());
    EXPECT_EQ(out.Bytes()[0], 25 + name.size());
    EXPECT_EQ(out.Bytes()[2], ElementType::Group);
    EXPECT_EQ(out.Bytes()[20], 7);
    EXPECT_EQ(out.Bytes().back(), 0);

    ByteReader in(out.View());
    const std::unique_ptr<CDrawElement> read = ReadElementRecord(in);
    const auto* back = dynamic_cast<const CGroupElement*>(read.get());
    ASSERT_NE(back, nullptr);
    // Reading must use up the whole record, or the next one in a file would start at the wrong
    // byte.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back->GetName(), name);
    EXPECT_EQ(back->GetId(), 7);
    EXPECT_EQ(back->GetLayer(), 9);

    // Version 7: a 16-byte header without the tag, the id at 16.
    const std::uint8_t old[] = {23, 0, 16,   1,    0, 0, 2, 0, 0,   0,   0, 0,
                                0,  0, 0x80, 0x3F, 5, 0, 0, 0, 'a', 'b', 0};
    {
        // The version applies only inside this block; the Clone check after it runs under the
        // default again.
        FileVersionScope version(7);
        CGroupElement v7;
        ByteReader r(old, sizeof old);
        ASSERT_EQ(v7.Read(r), 1);
        EXPECT_EQ(v7.GetId(), 5);
        EXPECT_EQ(v7.GetName(), "ab");
        // The name must end inside its record.
        std::uint8_t cut[sizeof old];
        std::copy(std::begin(old), std::end(old), cut);
        // One byte less than the full 23, so the closing zero falls outside the record and Read
        // has to refuse it, although the byte is still there in the buffer.
        cut[0] = 22;
        ByteReader broken(cut, sizeof cut);
        EXPECT_EQ(CGroupElement().Read(broken), 0);
    }

    // Copying goes through Clone, which has to carry over the name and id as well as the common
    // attributes.
    const std::unique_ptr<CDrawElement> copy = record.Clone(ElementTransform{}, 0.0);
    const auto* group = dynamic_cast<const CGroupElement*>(copy.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), name);
    EXPECT_EQ(group->GetId(), 7);
    // With 70000 characters the record would be longer than 65535, the most a 16-bit length can
    // express, so the element reports itself invalid.
    EXPECT_EQ(CGroupElement(std::string(70000, 'x'), 1).IsValid(), false);
}

} // namespace
