// The layer table: names and numbers of all layers, the 30 takeoff sets, takeoff kinds, and the
// layer states the routines write on a control.
#include "DocumentFixture.h"

#include "document/LayerTable.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlCmdManager.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentFixture;
namespace T = mdlDevelopTools;

// Covers three numberings of the same sets: LayerTable counts sets from 1, the T routines count
// them from 0, and the layer numbers themselves run with gaps. A change to one numbering has to
// keep the other two in step.
TEST(LayerTableNamesTest, FixedLayersAndTakeoffSetsHaveTheirNamesAndNumbers) {
    const std::pair<std::int16_t, std::u16string> fixed[] = {
        {0, u"Read"},       {1, u"Room"},         {2, u"Area"},        {3, u"Length"},
        {4, u"Part"},       {5, u"Fits"},         {6, u"Depth"},       {7, u"String"},
        {8, u"Area2"},      {9, u"Length2"},      {10, u"Part2"},      {19, u"Part5"},
        {20, u"BaseLine"},  {21, u"SupportLine"}, {22, u"OffsetLine"}, {23, u"Area6"},
        {24, u"Length6"},   {25, u"Part6"},       {97, u"Part30"},     {98, u"RoomName"},
        {99, u"GuidGroup"}, {100, u""},           {254, u""},          {255, u"DrawVer_2"},
        {-1, u""},          {256, u""},
    };
    for (const auto& [layer, name] : fixed) {
        EXPECT_EQ(LayerTable::Name(layer), name) << "layer " << layer;
    }
    // Every set's three layers: the numbers of the table, named after the set.
    for (std::int16_t set = 1; set <= 30; ++set) {
        // The gaps in the table need three formulas. Set 1 starts at layer 2, sets 2 to 5 start at
        // 8, 11, 14 and 17, and sets 6 to 30 start at 23 and go up by 3, because 20 to 22 hold the
        // line layers. Set 30 gives 23 + 3 * 24 = 95, so its part layer is 97.
        const std::int16_t area = set == 1   ? 2
                                  : set <= 5 ? static_cast<std::int16_t>(8 + 3 * (set - 2))
                                             : static_cast<std::int16_t>(23 + 3 * (set - 6));
        EXPECT_EQ(LayerTable::AreaLayerNo(set), area);
        EXPECT_EQ(LayerTable::LengthLayerNo(set), area + 1);
        EXPECT_EQ(LayerTable::PartLayerNo(set), area + 2);
        // The first set carries no digit: its layer is "Area", and "Area1" is not a layer name.
        const std::string digits = set == 1 ? std::string() : std::to_string(set);
        const std::u16string suffix(digits.begin(), digits.end());
        EXPECT_EQ(T::GetAreaLayerName(static_cast<std::int16_t>(set - 1)), u"Area" + suffix);
        EXPECT_EQ(T::GetLengthLayerName(static_cast<std::int16_t>(set - 1)), u"Length" + suffix);
        EXPECT_EQ(T::GetPartLayerName(static_cast<std::int16_t>(set - 1)), u"Part" + suffix);
    }
    // The index is zero-based here, so 29 is the last valid one and 30 already yields an empty
    // name.
    for (std::int16_t bad : {-1, 30, 300}) {
        EXPECT_EQ(T::GetAreaLayerName(bad), u"");
        EXPECT_EQ(T::GetLengthLayerName(bad), u"");
        EXPECT_EQ(T::GetPartLayerName(bad), u"");
    }
    // Set numbers outside 1 to 30 give -1, which is not a layer number. With the one-based count,
    // 0 lies just below the range and 31 just above it.
    EXPECT_EQ(LayerTable::AreaLayerNo(0), -1);
    EXPECT_EQ(LayerTable::PartLayerNo(31), -1);

    std::vector<std::u16string> names;
    // The return value counts the names, while the vector holds one more entry, an empty string at
    // the end. The names are grouped by kind and not by set: 30 areas, 30 lengths, then 30 parts,
    // so "Part30" sits at 60 + 29 = 89.
    EXPECT_EQ(T::GetTakeoffLayerNames(names), 90);
    ASSERT_EQ(names.size(), 91u);
    EXPECT_EQ(names[0], u"Area");
    EXPECT_EQ(names[29], u"Area30");
    EXPECT_EQ(names[30], u"Length");
    EXPECT_EQ(names[89], u"Part30");
    EXPECT_EQ(names[90], u"");
}

TEST(LayerTableNamesTest, TakeoffKindOfANameComparesExactly) {
    // The kinds are 0 for area, 1 for length and 2 for part; -1 stands for everything else. Wrong
    // case, a set number past 30 and the unused "Area1" must all miss, so matching on the prefix
    // alone would not do.
    const std::pair<std::u16string, std::int16_t> cases[] = {
        {u"Area", 0},   {u"Area17", 0},     {u"Length", 1}, {u"Length30", 1},
        {u"Part30", 2}, {u"area", -1},      {u"AREA2", -1}, {u"Area31", -1},
        {u"Read", -1},  {u"GuidGroup", -1}, {u"", -1},      {u"Area1", -1},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(T::GetTakeoffKindByLayerName(name), kind);
    }
}

class LayerStatesTest : public DocumentFixture {
protected:
    struct State {
        std::u16string name;
        bool active = false;
        bool visible = false;
        bool selectable = false;
    };
    // Returns a snapshot taken through the out parameters, so a check made after a routine has run
    // needs a new call.
    State Layer(std::int16_t n) {
        State s;
        m_doc.GetLayerNoInfo(n, s.name, s.active, s.visible, s.selectable);
        return s;
    }
};

TEST_F(LayerStatesTest, CreateLayerTableWritesEveryLayerAndKeepsTheCurrentLayer) {
    // The flags go in the order active, visible, selectable. Layer 150 lies outside the named
    // ones, which shows that rewriting the whole table does not move the current layer.
    m_doc.SetLayerNoInfo(150, u"x", true, true, true); // current layer 150
    T::SetViewToggleSource([] {
        T::ViewToggles off;
        off.SktLine = off.RoomLine = off.BaseLine = off.SupLine = off.OffsetLine = off.RoomName =
            false;
        return off;
    });
    T::CreateLayerTable();
    for (std::int16_t n = 0; n < 256; ++n) {
        const State s = Layer(n);
        EXPECT_EQ(s.name, LayerTable::Name(n));
        // With the switches off, layers 0, 1, 20, 21, 22 and 98 are hidden. The takeoff layers and
        // "Fits", "Depth" and "String" (5 to 7) do not depend on a switch and stay visible.
        EXPECT_EQ(s.visible, (n >= 2 && n <= 19) || (n >= 23 && n <= 97)) << "layer " << n;
        EXPECT_FALSE(s.selectable);
    }
    EXPECT_TRUE(Layer(150).active);

    // Default toggles have the six switches on, so the same six layers must now show, while
    // "GuidGroup" stays hidden.
    T::SetViewToggleSource([] { return T::ViewToggles{}; });
    T::CreateLayerTable();
    for (std::int16_t n : {0, 1, 20, 21, 22, 98}) {
        EXPECT_TRUE(Layer(n).visible) << "layer " << n;
    }
    EXPECT_FALSE(Layer(99).visible);
}

TEST_F(LayerStatesTest, KindsOfLayerNumbersAndElements) {
    T::CreateLayerTable();
    const std::pair<std::int16_t, std::int16_t> cases[] = {{23, 0},  {97, 2},   {3, 1},
                                                           {20, -1}, {300, -1}, {-1, -1}};
    for (const auto& [layer, kind] : cases) {
        EXPECT_EQ(T::GetTakeoffKindByLayerNo(layer), kind) << "layer " << layer;
    }
    // Layer 9 is "Length2", hence kind 1; layer 1 is "Room", which belongs to no set.
    const std::int32_t onLength = AddLineOnLayer(9);
    const std::int32_t onRoom = AddLineOnLayer(1);
    EXPECT_EQ(T::GetTakeoffKindOfElement(onLength), 1);
    EXPECT_EQ(T::GetTakeoffKindOfElement(onRoom), -1);
    // Element 0, a number with no element behind it and a deleted element all answer -1, the same
    // as an element on a non-takeoff layer.
    EXPECT_EQ(T::GetTakeoffKindOfElement(0), -1);
    EXPECT_EQ(T::GetTakeoffKindOfElement(onRoom + 5), -1);
    m_harness.Velmora().Delete(1, &onLength);
    EXPECT_EQ(T::GetTakeoffKindOfElement(onLength), -1);
}

TEST_F(LayerStatesTest, ResetKeepsTakeoffVisibilityAndTheCurrentLayer) {
    T::CreateLayerTable();
    // Each of the three layers starts with something to put back: a hidden current takeoff layer,
    // a hidden "Fits", and a selectable "Read".
    m_doc.SetLayerNoInfo(9, u"Length2", true, false, true); // current, hidden, selectable
    m_doc.SetLayerNoInfo(5, u"Fits", false, false, true);
    m_doc.SetLayerNoInfo(0, u"Read", false, true, true);
    bool roomNames = true;
    // Captures the flag by reference, so the change made after the source is installed shows
    // whether the reset asks for the switches anew.
    T::SetViewToggleSource([&] {
        T::ViewToggles t;
        t.RoomName = roomNames;
        return t;
    });
    roomNames = false;
    T::ResetLayerStates();
    const State length2 = Layer(9);
    EXPECT_TRUE(length2.active);
    // A takeoff layer keeps the visibility the user chose and loses only its selectable flag,
    // whereas the hidden "Fits" is shown again.
    EXPECT_FALSE(length2.visible);
    EXPECT_FALSE(length2.selectable);
    EXPECT_TRUE(Layer(5).visible);
    EXPECT_FALSE(Layer(5).selectable);
    EXPECT_FALSE(Layer(0).selectable);
    EXPECT_FALSE(Layer(98).visible); // the switch as it is at this moment

    // The BaseLine switch is on here, yet the hidden layer 20 stays hidden: this narrower reset
    // takes away selectable and leaves the visibility alone.
    m_doc.SetLayerNoInfo(20, u"BaseLine", false, false, true);
    T::ResetReadAndBaseLineLayers();
    EXPECT_FALSE(Layer(20).visible);
    EXPECT_FALSE(Layer(20).selectable);
    EXPECT_TRUE(Layer(0).visible);
}

// Esc in the view with no command running puts the layers back as the program keeps them;
// while a command runs, Esc is that command's cancel only.
TEST_F(LayerStatesTest, EscWithNoCommandRunningResetsTheLayerStates) {
    T::CreateLayerTable();
    // Hidden and selectable is the opposite of what the reset leaves on "Fits", so both flags have
    // to change for the test to pass.
    m_doc.SetLayerNoInfo(5, u"Fits", false, false, true);
    ASSERT_EQ(mdlCmdManager::State().CommandDepth, 0);
    m_harness.KeyDown(27);
    EXPECT_TRUE(Layer(5).visible);
    EXPECT_FALSE(Layer(5).selectable);
}

TEST_F(LayerStatesTest, SavedTakeoffLayerStatesComeBackWithSelectableWhereVisible) {
    T::CreateLayerTable();
    // The argument chooses the direction: true restores, false saves.
    T::SaveRestoreTakeoffLayerStates(true); // nothing saved yet: nothing happens
    EXPECT_FALSE(Layer(2).selectable);

    m_doc.SetLayerNoInfo(24, u"Length6", true, true, false); // current
    m_doc.SetLayerNoInfo(25, u"Part6", false, false, false);
    T::SaveRestoreTakeoffLayerStates(false);

    m_doc.SetLayerNoInfo(7, u"String", true, true, true);
    // Overwrites all 256 layers with visible and selectable set and the current flag cleared, so
    // that what is right afterwards can only come from the saved states.
    for (std::int16_t n = 0; n < 256; ++n) {
        State s = Layer(n);
        m_doc.SetLayerNoInfo(n, s.name, false, true, true);
    }
    T::SaveRestoreTakeoffLayerStates(true);
    EXPECT_TRUE(Layer(24).active);
    // Layer 24 was saved as not selectable. The restore derives the flag from the saved visibility
    // instead, so visible layers become selectable and the hidden layer 25 does not.
    EXPECT_TRUE(Layer(24).selectable);
    EXPECT_FALSE(Layer(25).visible);
    EXPECT_FALSE(Layer(25).selectable);
    EXPECT_TRUE(Layer(2).selectable);
    EXPECT_TRUE(Layer(7).selectable);       // "String" stays as the caller left it
    T::SaveRestoreTakeoffLayerStates(true); // a second restore writes the same again
    EXPECT_TRUE(Layer(24).active);
}

} // namespace
