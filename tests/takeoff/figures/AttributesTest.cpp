// The attributes figures are drawn with (by part category, composite member or room item), the
// hatch record a figure keeps of itself, and where figures stand in the drawing order.
#include "FiguresFixture.h"

#include "document/MasterRecord.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAttributes.h"
#include "document/mdlDevelopToolsPick.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Screen.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

namespace {

using figurestest::FiguresFixture;

// The four values GetHatchInfo returns, read together. The density word is not among them: it
// lives in mdlCommon::CurrentHatchDensity() and is checked separately.
struct HatchState {
    std::u16string File;
    std::u16string Pattern;
    double Angle = 0.0;
    double Scale = 0.0;
};

class AttributesTest : public FiguresFixture {
protected:
    void SetUp() override {
        FiguresFixture::SetUp();
        SetSettingDouble(34, 100.0); // 1:100
        SetSettingDouble(138, 30.0); // hatch angle
        // The drawing's own density word and pattern. The word picks a factor that is multiplied
        // by the scale at position 34, so "粗い" gives 0.5 x 100 = 50.
        SetSettingStr(146, u"粗い");
        SetSettingStr(154, u"ANSI31");
    }

    // Known attributes and hatch before a setter runs.
    void Before() {
        // Marker values the tests look for when a setter should have left something alone. Width
        // 200 and the pattern "BEFORE" occur in none of the settings or items used here, so
        // finding them again means that nothing was written.
        m_harness.Control().SetLineColor(0);
        m_harness.Control().SetLineType(0);
        m_harness.Control().SetLineWidth(200);
        m_doc.SetHatchInfo(u"before.ini", u"BEFORE", 1.0, 2.0);
        mdlCommon::CurrentHatchDensity() = u"before";
    }
    HatchState CurrentHatch() {
        HatchState h;
        // The expectation does not stop the test, so after a failed read the caller goes on with
        // whatever the call left in the struct.
        EXPECT_TRUE(m_doc.GetHatchInfo(h.File, h.Pattern, h.Angle, h.Scale));
        return h;
    }
    std::int16_t Color() { return m_harness.Control().GetLineColor(); }
    std::int16_t LineType() { return m_harness.Control().GetLineType(); }
    std::int16_t Width() { return m_harness.Control().GetLineWidth(); }
    static std::u16string HatchIni() { return WidePath(ProgramFile(u"HATCH.INI")); }
};

// With 0 at position 252 the key does not select the hatch: a catalogued code, an unknown one and
// a member all get the drawing's. Color and width stay as they were, while the line type goes back
// to 0.
TEST_F(AttributesTest, SchemeByUnitGivesEveryFigureTheDrawingHatchAndTurnsMembers) {
    SetSettingInt(252, 0);
    SetCatalog({u"E\tW01"});
    for (const std::u16string key : {u"W01", u"unknown", u"SYNC_PILLAR"}) {
        SCOPED_TRACE(std::string(QString::fromStdU16String(key).toUtf8()));
        Before();
        // Before() leaves the line type at 0, the very value expected below. Setting 3 first makes
        // that check prove a reset and not just an untouched value.
        m_harness.Control().SetLineType(3);
        mdlCommon::SetAttrByPartCode(key);
        const HatchState h = CurrentHatch();
        EXPECT_EQ(h.File, HatchIni());
        EXPECT_EQ(h.Pattern, u"ANSI31");
        EXPECT_DOUBLE_EQ(h.Scale, 50.0); // 0.5 x 100
        // A member's hatch is turned by 45 degrees from the drawing's angle: 30 + 45 = 75.
        EXPECT_DOUBLE_EQ(h.Angle, key == u"SYNC_PILLAR" ? 75.0 : 30.0);
        EXPECT_EQ(mdlCommon::CurrentHatchDensity(), u"粗い");
        EXPECT_EQ(LineType(), 0);
        EXPECT_EQ(Color(), 0);
        EXPECT_EQ(Width(), 200);
    }

    // The pattern "なし" hatches at a tenth of the scale; without a density word no hatch is set.
    SetSettingStr(154, u"なし");
    Before();
    mdlCommon::SetAttrByPartCode(u"W01");
    // "粗い" still counts here: 0.5 x 100 = 50, and a tenth of that is 5.
    EXPECT_DOUBLE_EQ(CurrentHatch().Scale, 5.0);
    SetSettingStr(146, u"");
    Before();
    m_harness.Control().SetLineType(3);
    mdlCommon::SetAttrByPartCode(u"W01");
    EXPECT_EQ(CurrentHatch().Pattern, u"BEFORE");
    EXPECT_EQ(mdlCommon::CurrentHatchDensity(), u"before");
    // The line type is reset even when the empty density word leaves the hatch alone.
    EXPECT_EQ(LineType(), 0);
}

// Positions of the per-category and member settings; -1 where the table keeps the value.
struct SchemeCase {
    const char16_t* Key;
    // Written to setting 250 before the call, 1 for elevation and 0 for plan. The same code can
    // read different positions in the two views.
    bool Elevation;
    // These are setting positions, not values; the expected values are looked up in the maps
    // below. When Density is -1 the hatch stays untouched and Pattern is not looked at, even if it
    // names a position.
    std::int32_t Color, LineType, Width, Density, Pattern;
};

TEST_F(AttributesTest, SchemeByPartAndUnitFollowsTheCategoryTableAndTheMemberKeys) {
    SetSettingInt(252, 1);
    // Distinct settings at every position the tables name.
    std::map<std::int32_t, std::int16_t> ints;
    for (const std::int32_t p : {254, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 292, 302,
                                 304, 306, 308, 310, 312, 314}) {
        // Each position gets its own number, from 254 -> 1 up to 314 -> 31, so reading a
        // neighbouring position gives a wrong result. None is 0 or 200, the values Before()
        // leaves.
        ints[p] = static_cast<std::int16_t>((p - 252) / 2);
    }
    std::int16_t v = 3;
    for (const std::int32_t p : {386, 396, 406, 416, 426, 598, 600, 602, 604, 606, 608}) {
        // The member positions are numbered from 3 to 13 in list order. SYNC_RAIL, for example,
        // reads 598, 600 and 602 and so expects color 8, line type 9 and width 10.
        ints[p] = v++;
    }
    // Holds both density words and pattern names. Each of the five hatched members has a pattern
    // of its own, so a mix-up between members shows.
    const std::map<std::int32_t, std::u16string> strs{
        {256, u"普通"},     {284, u"粗い"},   {294, u"細かい"}, {388, u"普通"},
        {398, u"粗い"},     {408, u"細かい"}, {418, u"粗い"},   {428, u"普通"},
        {436, u"P_PILLAR"}, {468, u"P_BEAM"}, {500, u"P_OPEN"}, {532, u"P_BALCONY"},
        {564, u"P_ROOF"},   {154, u"ANSI31"}};
    for (const auto& [p, value] : ints) {
        SetSettingInt(p, value);
    }
    for (const auto& [p, value] : strs) {
        SetSettingStr(p, value);
    }
    // The first row of the five letters wins; other letters and other codes do not count.
    SetCatalog({u"B\tPI\t001", u"E\tPE", u"G\tPG", u"I\tPI", u"J\tPJ", u"K\tPK", u"E\tPI"});

    // Example: PI in plan takes color 1 from 254, width 7 from 266 and the word "普通" from 256,
    // which gives a hatch scale of 0.3 x 100 = 30. Its line type is -1, so the 0 set by Before()
    // must remain.
    const SchemeCase cases[] = {
        {u"PE", false, 278, 280, 282, -1, 154},
        {u"PE", true, 278, -1, 282, 284, 154},
        {u"PG", false, 268, 270, 272, -1, 154},
        {u"PG", true, 268, 274, 276, -1, 154},
        {u"PI", false, 254, -1, 266, 256, 154},
        {u"PI", true, 254, 264, 266, -1, 154},
        {u"PJ", false, 292, -1, 304, 294, 154},
        {u"PJ", true, 292, 302, 304, -1, 154},
        {u"PK", false, 306, 308, 310, -1, 154},
        {u"PK", true, 306, 312, 314, -1, 154},
        {u"SYNC_PILLAR", false, 386, -1, -1, 388, 436},
        {u"SYNC_BEAM", true, 396, -1, -1, 398, 468},
        {u"SYNC_OPEN", false, 406, -1, -1, 408, 500},
        {u"SYNC_BALCONY", false, 416, -1, -1, 418, 532},
        {u"SYNC_ROOF", false, 426, -1, -1, 428, 564},
        {u"SYNC_RAIL", false, 598, 600, 602, -1, -1},
        {u"SYNC_PARAPET", true, 604, 606, 608, -1, -1},
        // Codes are compared exactly; no row means no change at all.
        {u"pe", false, -1, -1, -1, -1, -1},
        {u"001", false, -1, -1, -1, -1, -1},
    };
    // Runs parallel to words: the factor at an index belongs to the word at the same index.
    const double factors[] = {0.3, 0.5, 0.1};
    const std::u16string words[] = {u"普通", u"粗い", u"細かい"};
    // The cases run one after another on the same control: a value or density word of the
    // call before must never carry over into a call whose row keeps it unchanged.
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(std::string(QString::fromStdU16String(c.Key).toUtf8()) +
                     (c.Elevation ? " elevation" : " plan"));
        SetSettingInt(250, c.Elevation ? 1 : 0);
        Before();
        mdlCommon::SetAttrByPartCode(c.Key);
        // A kept value is compared with what Before() set. The at() lookups throw if a case names
        // a position that has no setting in the map.
        EXPECT_EQ(Color(), c.Color < 0 ? 0 : ints.at(c.Color));
        EXPECT_EQ(LineType(), c.LineType < 0 ? 0 : ints.at(c.LineType));
        EXPECT_EQ(Width(), c.Width < 0 ? 200 : ints.at(c.Width));
        const HatchState h = CurrentHatch();
        // Without a density position both the pattern and the word must be the old ones. The
        // continue also keeps -1 away from strs.at(), which would throw.
        if (c.Density < 0) {
            EXPECT_EQ(h.Pattern, u"BEFORE");
            EXPECT_EQ(mdlCommon::CurrentHatchDensity(), u"before");
            continue;
        }
        const std::u16string& word = strs.at(c.Density);
        double factor = 0.0;
        for (int i = 0; i < 3; ++i) {
            factor = words[i] == word ? factors[i] : factor;
        }
        EXPECT_EQ(h.Pattern, strs.at(c.Pattern));
        EXPECT_DOUBLE_EQ(h.Angle, 30.0) << "only the scheme by unit turns member hatches";
        EXPECT_DOUBLE_EQ(h.Scale, factor * 100.0);
        EXPECT_EQ(mdlCommon::CurrentHatchDensity(), word);
    }
}

TEST_F(AttributesTest, AnUnknownMemberKeyBeepsAndChangesNothing) {
    for (const std::int16_t scheme : {0, 1}) {
        SetSettingInt(252, scheme);
        // Position 386 holds the color of SYNC_PILLAR. If an unknown member key were taken for a
        // pillar, color 9 would show up in the checks below.
        SetSettingInt(386, 9);
        Before();
        // The beep count is a running total, so what is compared is its growth over one call.
        const int beeps = forms::BeepCount();
        mdlCommon::SetAttrByPartCode(u"SYNC_WALL");
        // In the scheme by unit every key gets the drawing hatch, member or not.
        EXPECT_EQ(forms::BeepCount(), beeps + (scheme == 1 ? 1 : 0));
        if (scheme == 1) {
            EXPECT_EQ(CurrentHatch().Pattern, u"BEFORE");
            EXPECT_EQ(Color(), 0);
        }
    }
    // A key that begins with "sync" in lower case is a part code, and no catalogue row holds it.
    Before();
    // Scheme 1 is still set from the last pass of the loop, so SYNC_WALL would beep here. Silence
    // shows that the lower-case key went the way of part codes.
    const int beeps = forms::BeepCount();
    mdlCommon::SetAttrByPartCode(u"sync_pillar");
    EXPECT_EQ(forms::BeepCount(), beeps);
    EXPECT_EQ(Color(), 0);
}

class RoomItemAttributesTest : public AttributesTest {
protected:
    // Builds room 4 in two halves: a text on the RoomName layer that carries record number 4 in
    // its user area, and a set of two items stored under that number. Room 5 gets neither.
    void SetUp() override {
        AttributesTest::SetUp();
        const double xs[] = {0.0};
        const double ys[] = {0.0};
        const std::int32_t name = m_harness.Control().AddString(1, xs, ys, QString("会議室"));
        MoveToLayer(name, u"RoomName");
        UserAreaBytes area;
        WriteInt(area, RoomRecordLayout::nRecNum, 4);
        m_doc.WriteElementArea(name, area);
        MasterRecord record;
        // The count sets the range of valid item numbers: 1 and 2 exist, while 0 and 3 fall
        // outside.
        record.nCount = 2;
        const auto item = [](std::int16_t color, std::int16_t lineType, std::int16_t width,
                             const std::u16string& pattern, const std::u16string& density,
                             double angle) {
            MasterItem i;
            i.bSelect = true;
            i.nColor = color;
            i.nLineType = lineType;
            i.nLineWidth = width;
            i.sHatchName = pattern;
            i.sHatchCoar = density;
            i.dHatchAngle = angle;
            return i;
        };
        // The array counts from 0 but SetAttrByRoomItem counts from 1, so this is item 1. Its
        // pattern name is left empty to test how a missing name is handled.
        record.Item[0] = item(5, 2, 3, u"", u"細かい", 15.0);
        record.Item[1] = item(6, 4, 7, u"ANSI32", u"普通", 45.0);
        ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(m_doc, 4, record));
    }
};

TEST_F(RoomItemAttributesTest, ItemsGiveTheirHatchAndLineAttributes) {
    Before();
    mdlCommon::SetAttrByRoomItem(4, 1);
    HatchState h = CurrentHatch();
    EXPECT_EQ(h.File, HatchIni());
    // The item's empty pattern name comes out as "なし", which is also why its scale is cut to a
    // tenth.
    EXPECT_EQ(h.Pattern, u"なし");
    EXPECT_DOUBLE_EQ(h.Scale, 1.0); // 0.1 x 100, a tenth for "なし"
    EXPECT_DOUBLE_EQ(h.Angle, 15.0);
    EXPECT_EQ(mdlCommon::CurrentHatchDensity(), u"細かい");
    EXPECT_EQ(Color(), 5);
    EXPECT_EQ(LineType(), 2);
    EXPECT_EQ(Width(), 3);

    // Before() is not called again, so item 2 has to replace everything item 1 set, including the
    // pattern and the reduced scale. For "普通" the scale is 0.3 x 100 = 30.
    mdlCommon::SetAttrByRoomItem(4, 2);
    h = CurrentHatch();
    EXPECT_EQ(h.Pattern, u"ANSI32");
    EXPECT_DOUBLE_EQ(h.Scale, 30.0);
    EXPECT_DOUBLE_EQ(h.Angle, 45.0);
    EXPECT_EQ(Color(), 6);
    EXPECT_EQ(LineType(), 4);
    EXPECT_EQ(Width(), 7);
}

TEST_F(RoomItemAttributesTest, ItemsOutsideTheSetOrRoomsWithoutOneChangeNothing) {
    // One item number below the set, one above its count of 2, and a room without a set.
    for (const auto& [room, item] : {std::pair<std::int16_t, std::int16_t>{4, 0}, {4, 3}, {5, 1}}) {
        Before();
        mdlCommon::SetAttrByRoomItem(room, item);
        EXPECT_EQ(CurrentHatch().Pattern, u"BEFORE");
        EXPECT_EQ(mdlCommon::CurrentHatchDensity(), u"before");
        EXPECT_EQ(Color(), 0);
        EXPECT_EQ(Width(), 200);
    }
}

TEST_F(AttributesTest, HatchRecordIsSavedReadBackAndKeptAcrossSaveAndLoad) {
    const std::int32_t hatch = Hatch({0, 1000, 1000, 0}, {0, 0, 1000, 1000});
    const std::int32_t line = Line(u"Area", 0, 0, 10, 0);
    // The deduction list piece stored right behind the pattern field must survive.
    UserAreaBytes third;
    third.SetStr(0, u"D7");
    ASSERT_TRUE(m_doc.WriteElementBytes(hatch, 4417, third.Bytes()));

    // The name is 19 characters long, to press against the end of the pattern field. If the save
    // ran past it, "D7" at 4417 would be damaged.
    m_doc.SetHatchInfo(u"x.ini", u"VERYLONGPATTERNNAME", 22.5, 3.0);
    mdlCommon::CurrentHatchDensity() = u"普通";
    ASSERT_TRUE(mdlCommon::SaveHatchRecord(hatch));
    EXPECT_EQ(m_doc.ReadElementArea(hatch).GetStr(4417), u"D7");

    // A shorter name saved over the long one must read back as exactly "ANSI31", with no tail of
    // the earlier name.
    m_doc.SetHatchInfo(u"x.ini", u"ANSI31", 22.5, 3.0);
    ASSERT_TRUE(mdlCommon::SaveHatchRecord(hatch));
    SaveAndReload();

    // The outputs start with other values than those saved, so the checks show that the call
    // filled them.
    std::u16string pattern = u"old";
    std::u16string density;
    double angle = 0.0;
    ASSERT_TRUE(mdlCommon::GetHatchRecord(hatch, pattern, density, angle));
    EXPECT_EQ(pattern, u"ANSI31");
    EXPECT_EQ(density, u"普通");
    EXPECT_DOUBLE_EQ(angle, 22.5);
    EXPECT_EQ(m_doc.ReadElementArea(hatch).GetStr(4417), u"D7");

    // Not a hatch: false with the pattern emptied and the other outputs kept.
    density = u"kept";
    EXPECT_FALSE(mdlCommon::GetHatchRecord(line, pattern, density, angle));
    EXPECT_EQ(pattern, u"");
    EXPECT_EQ(density, u"kept");
    EXPECT_FALSE(mdlCommon::SaveHatchRecord(9999));
}

TEST_F(AttributesTest, DrawingOrderSkipsRoomElementsAndSendsTheBaseDrawingBack) {
    const std::int32_t room = Line(u"Room", 0, 0, 10, 0);
    const std::int32_t name = Line(u"RoomName", 0, 1, 10, 1);
    const std::int32_t figure = Line(u"Area", 0, 2, 10, 2);
    const std::int32_t read1 = Line(u"Read", 0, 3, 10, 3);
    const std::int32_t read2 = Line(u"Read", 0, 4, 10, 4);
    CVelmoraCtrl& c = m_harness.Control();
    // GetZOrder counts from the front: 1 is the front-most element.
    const std::int32_t roomBefore = c.GetZOrder(room);
    const std::int32_t nameBefore = c.GetZOrder(name);
    mdlCommon::SetZOrderUnlessRoom(room, 1);
    mdlCommon::SetZOrderUnlessRoom(name, 1);
    EXPECT_EQ(c.GetZOrder(room), roomBefore);
    EXPECT_EQ(c.GetZOrder(name), nameBefore);
    mdlCommon::SetZOrderUnlessRoom(figure, 1);
    EXPECT_EQ(c.GetZOrder(figure), 1);
    mdlCommon::SetZOrderUnlessRoom(figure, 2);
    // The second argument 1 sends to the front and 2 to the back. With five elements in the
    // drawing, the back-most position is 5.
    EXPECT_EQ(c.GetZOrder(figure), 5);
    mdlCommon::SetZOrderUnlessRoom(9999, 1); // nothing happens

    // Switched off beforehand so that the last check can tell whether the call leaves the caller's
    // setting as it found it.
    c.SetFlickerFree(automation::False);
    mdlCommon::SendReadLayerToBack();
    // Each in turn to the very back: the last one sent is the back-most.
    EXPECT_EQ(c.GetZOrder(read2), 5);
    EXPECT_EQ(c.GetZOrder(read1), 4);
    EXPECT_EQ(c.GetFlickerFree(), automation::False);
}

TEST_F(AttributesTest, AttrScopePopsWhatItPushedEvenWhenTheBuilderFails) {
    m_harness.Control().SetLineColor(4);
    const std::int16_t area = LayerNo(u"Area");
    std::u16string name;
    // Starts as true so that the false asserted below must come from the call. Area must not be
    // the active layer yet, or the final check would prove nothing about the scope.
    bool active = true;
    bool visible = false;
    bool selectable = false;
    ASSERT_TRUE(m_doc.GetLayerNoInfo(area, name, active, visible, selectable));
    ASSERT_FALSE(active);
    try {
        // The scope is declared inside the try block, so unwinding destroys it before the handler
        // is entered. Its destructor brings back both the color, 9 to 4, and the layer state.
        mdlCommon::AttrScope scope(m_doc);
        m_harness.Control().SetLineColor(9);
        m_doc.SetLayerNameInfo(u"Area", true, true, true);
        throw std::runtime_error("builder failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Color(), 4);
    ASSERT_TRUE(m_doc.GetLayerNoInfo(area, name, active, visible, selectable));
    EXPECT_FALSE(active) << "the figure layer stays current after an error";
}

} // namespace
