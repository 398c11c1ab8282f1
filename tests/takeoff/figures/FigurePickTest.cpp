// Picking takeoff figures: hidden figures are picked and hidden again, the takeoff layers'
// selectability follows their saved visibility and the reference option, and a pick is kept
// within one room.
#include "FiguresFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFigurePick.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/StateScopes.h"

#include "framework/VelmoraAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using figurestest::FiguresFixture;

// Drives the picking functions of mdlCommon on a drawing that each test fills, then reads layer
// flags, selection and visibility back through m_doc. The layer test depends on its order:
// PrepareLayers sets a known pattern, mode 0 saves it, Scramble overwrites it, mode 1 applies it
// and ExpectApplied compares. The reference option decides the outcome of both the layer test and
// the room test, so each sets it before acting. The hatch test picks a hidden figure through an
// element mask and checks that the pick leaves it hidden.
struct LayerState {
    bool Active = false;
    bool Visible = false;
    bool Selectable = false;
};

class FigurePickTest : public FiguresFixture {
protected:
    // A failed lookup is reported but does not stop the test; the flags returned then may just be
    // the false defaults. The layer number is required by the call and dropped here.
    LayerState State(const std::u16string& name) {
        LayerState s;
        std::int16_t number = -1;
        EXPECT_TRUE(m_doc.GetLayerNameInfo(name, number, s.Active, s.Visible, s.Selectable));
        return s;
    }
    void Set(const std::u16string& name, bool active, bool visible, bool selectable) {
        ASSERT_TRUE(m_doc.SetLayerNameInfo(name, active, visible, selectable));
    }
    // Set i (0-29): the Area layer shown for even i, the Length layer for i divisible by 3.
    static bool AreaShown(std::int16_t i) { return i % 2 == 0; }
    // With periods 2 and 3 the first four sets already give each combination: 0 shows both layers,
    // 1 neither, 2 only Area, 3 only Length.
    static bool LengthShown(std::int16_t i) { return i % 3 == 0; }
    void PrepareLayers() {
        for (std::int16_t i = 0; i < 30; ++i) {
            // Area layers start selectable and Length layers not, whatever their visibility. The
            // result expected later follows visibility and the option instead, so merely putting
            // the old flag back would fail.
            Set(mdlDevelopTools::GetAreaLayerName(i), false, AreaShown(i), true);
            Set(mdlDevelopTools::GetLengthLayerName(i), false, LengthShown(i), false);
        }
        // Must follow the loop, which has just shown this layer as set 4. It ends up current but
        // hidden, the one exception ExpectApplied makes.
        Set(u"Area5", true, false, true); // the current layer
        Set(u"Part2", false, true, true);
    }
    // After the states were saved a command shows, hides and makes layers pickable at will.
    void Scramble() {
        for (std::int16_t i = 0; i < 30; ++i) {
            // Visibility is turned against the saved pattern, and layers are left selectable even
            // where hidden, so an apply that skipped a layer shows up in ExpectApplied.
            Set(mdlDevelopTools::GetAreaLayerName(i), false, !AreaShown(i), true);
            Set(mdlDevelopTools::GetLengthLayerName(i), false, true, true);
        }
        // Takes the current layer away from Area5, so the apply has to bring that back too.
        Set(u"SupportLine", true, true, true);
    }
    void ExpectApplied(bool refOption) {
        for (std::int16_t i = 0; i < 30; ++i) {
            const LayerState area = State(mdlDevelopTools::GetAreaLayerName(i));
            const LayerState length = State(mdlDevelopTools::GetLengthLayerName(i));
            const bool areaShown = AreaShown(i) && i != 4; // Area5 was hidden
            EXPECT_EQ(area.Visible, areaShown) << i;
            // Selectable needs both conditions: set 2 has its Area layer shown, so it is
            // selectable with the option on and only visible with it off. Set 1 is hidden and
            // stays unselectable either way.
            EXPECT_EQ(area.Selectable, areaShown && refOption) << i;
            EXPECT_EQ(length.Visible, LengthShown(i)) << i;
            EXPECT_EQ(length.Selectable, LengthShown(i) && refOption) << i;
        }
        EXPECT_TRUE(State(u"Area5").Active);
        EXPECT_TRUE(State(u"Part2").Selectable) << "the Part layers are not touched";
    }
};

TEST_F(FigurePickTest, SavedLayerStatesComeBackWithTheReferenceLimit) {
    for (const bool refOption : {false, true}) {
        SCOPED_TRACE(refOption ? "RefOption 1" : "RefOption 0");
        ASSERT_TRUE(mdlCommon::SetRefOption(refOption));
        // The layers are prepared anew in each round because the round before ends in the
        // scrambled state.
        PrepareLayers();
        mdlCommon::SetTakeoffLayersPickable(0);
        Scramble();
        mdlCommon::SetTakeoffLayersPickable(1);
        ExpectApplied(refOption);

        // The saved states are forgotten: a second apply, or another mode, changes nothing.
        Scramble();
        mdlCommon::SetTakeoffLayersPickable(1);
        mdlCommon::SetTakeoffLayersPickable(2);
        // Scramble left this layer selectable. In the round with the option off, a second apply
        // would have made the Length layers unselectable, and in both rounds it would have made
        // Area5 current again.
        EXPECT_TRUE(State(u"Length7").Selectable);
        EXPECT_TRUE(State(u"SupportLine").Active);
    }
}

TEST_F(FigurePickTest, OnlyElementsOfOtherRoomsLeaveTheSelection) {
    // Writes the room number into the element's user area and hands the element number back, so
    // the call can wrap the one that draws the line.
    auto inRoom = [&](std::int32_t e, std::int16_t room) {
        UserAreaBytes area;
        WriteInt(area, RoomRecordLayout::nRecNum, room);
        m_doc.WriteElementArea(e, area);
        return e;
    };
    const std::int32_t outline = inRoom(Line(u"Room", 0, 0, 100, 0), 3);
    const std::int32_t other = inRoom(Line(u"Length", 0, 10, 100, 10), 5);
    // This line gets no room number, unlike the other two.
    const std::int32_t free = Line(u"SupportLine", 0, 20, 100, 20);
    const std::vector<std::int32_t> all{outline, other, free};
    auto selectAll = [&] {
        // The second half needs the full selection again, whatever the first call left.
        m_doc.ClearSelect();
        for (const std::int32_t e : all) {
            m_harness.Velmora().AddSelect(e);
        }
    };

    ASSERT_TRUE(mdlCommon::SetRefOption(true));
    selectAll();
    mdlCommon::DeselectOtherRoomElements(3);
    // With the option on, even the element of room 5 stays selected.
    EXPECT_EQ(m_doc.SelectElements(), all);

    ASSERT_TRUE(mdlCommon::SetRefOption(false));
    selectAll();
    mdlCommon::DeselectOtherRoomElements(3);
    // With the option off, only the element of room 5 leaves. The line without a room stays, and
    // the remaining order is kept.
    EXPECT_EQ(m_doc.SelectElements(), (std::vector<std::int32_t>{outline, free}));
}

TEST_F(FigurePickTest, AHiddenHatchFigureIsPickedAndHiddenAgain) {
    Set(u"Area", true, true, true);
    // Hatch() fills with a pattern of its own and then puts this setting back, so this one is in
    // force when HideHatchIfNone runs.
    m_doc.SetHatchInfo(u"HATCH.INI", u"なし", 0.0, 1.0);
    const std::int32_t figure = Hatch({0, 1000, 1000, 0}, {0, 0, 1000, 1000});
    // Lies on the same layer and inside the same window as the hatch, so only the type mask keeps
    // it out of the pick.
    const std::int32_t shown = Line(u"Area", 0, 500, 1000, 500);
    mdlCommon::HideHatchIfNone(0); // element number 0: nothing
    EXPECT_TRUE(m_doc.GetElementVisible(figure));
    mdlCommon::HideHatchIfNone(figure);
    ASSERT_FALSE(m_doc.GetElementVisible(figure));

    // Through a mask of hatches on "Area", as the deduction bookkeeping picks.
    const std::int16_t hatchType[] = {15};
    const std::int16_t areaLayer[] = {LayerNo(u"Area")};
    ElementMaskScope mask(m_harness.Control());
    mask.Set(ElementMaskScope::Types, hatchType);
    mask.Set(ElementMaskScope::Layers, areaLayer);
    // The window reaches 10 beyond the square on each side, so the figure lies wholly inside. The
    // result is the number of elements picked.
    EXPECT_EQ(mdlCommon::SelectWithHidden(m_doc, false, -10, -10, 1010, 1010, 1), 1);
    EXPECT_EQ(m_doc.SelectElements(), std::vector<std::int32_t>{figure});
    // The figure is hidden again although it is still selected.
    EXPECT_FALSE(m_doc.GetElementVisible(figure));
    EXPECT_TRUE(m_doc.GetElementVisible(shown));
}

} // namespace
