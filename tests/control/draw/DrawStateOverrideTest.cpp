// Temporary changes to the drawing state: a field lent for a scope gets its value back however
// the scope ends and in the right order when overrides nest; the current-state guard does the
// same for the current drawing state itself; the current attributes are lent as one.
#include "draw/DrawStateOverride.h"

#include "draw/CDrawSettings.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DrawStateOverride, LendsAFieldAndGivesTheOldValueBackInNestingOrder) {
    CDrawSettings s;
    s.m_LayerTest = 0;
    {
        const DrawStateOverride outer(s.m_LayerTest, 1);
        EXPECT_EQ(s.m_LayerTest, 1);
        {
            const DrawStateOverride inner(s.m_LayerTest, 5);
            EXPECT_EQ(s.m_LayerTest, 5);
        }
        EXPECT_EQ(s.m_LayerTest, 1);
        // Only kept: the field may change in between and still comes back.
        const DrawStateOverride kept(s.m_SelectColor);
        s.m_SelectColor = 2;
    }
    EXPECT_EQ(s.m_LayerTest, 0);
    EXPECT_EQ(s.m_SelectColor, 9);

    // Leaving by an exception restores too.
    gdi::RecordingDeviceContext dc;
    try {
        const DrawStateOverride target(s.m_TargetDC, &dc);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.m_TargetDC, nullptr);
}

TEST(DrawStateOverride, MemberOfNoDrawingStateChangesNothing) {
    CDrawSettings s;
    {
        const DrawStateOverride group(&s, &CDrawSettings::m_CurrentGroup, 7);
        EXPECT_EQ(s.m_CurrentGroup, 7);
        const DrawStateOverride none(nullptr, &CDrawSettings::m_CurrentGroup, 8);
        EXPECT_EQ(s.m_CurrentGroup, 7);
    }
    EXPECT_EQ(s.m_CurrentGroup, 0);
}

TEST(DrawStateOverride, CurrentStateGuardRestoresTheCallersState) {
    CDrawSettings first;
    CDrawSettings second;
    ASSERT_EQ(CurrentDrawSettings, nullptr);
    {
        const DrawSettingsScope outer(&first);
        EXPECT_EQ(CurrentDrawSettings, &first);
        {
            // A control called from the first one's event serves with its own state.
            const DrawSettingsScope inner(&second);
            EXPECT_EQ(CurrentDrawSettings, &second);
            const DrawSettingsScope none(nullptr);
            EXPECT_EQ(CurrentDrawSettings, nullptr);
        }
        EXPECT_EQ(CurrentDrawSettings, &first);
    }
    EXPECT_EQ(CurrentDrawSettings, nullptr);
}

TEST(DrawStateOverride, CurrentAttributesAreLentTogether) {
    CDrawSettings s;
    s.m_LineColor = 1;
    s.m_LineType = 2;
    s.m_LineWidth = 3;
    s.m_CurrentLayer = 4;
    s.m_LineFactor = 2.5f;
    const DrawSettingsScope current(&s);
    {
        const CurrentAttributesOverride three(11, 12, 13);
        EXPECT_EQ(s.m_LineColor, 11);
        EXPECT_EQ(s.m_LineType, 12);
        EXPECT_EQ(s.m_LineWidth, 13);
        EXPECT_EQ(s.m_CurrentLayer, 4);
        s.m_CurrentLayer = 40; // kept all the same
        {
            const CurrentAttributesOverride five(21, 22, 23, 24, 0.5f);
            EXPECT_EQ(s.m_CurrentLayer, 24);
            EXPECT_EQ(s.m_LineFactor, 0.5f);
        }
        EXPECT_EQ(s.m_LineColor, 11);
        EXPECT_EQ(s.m_CurrentLayer, 40);
        EXPECT_EQ(s.m_LineFactor, 2.5f);
    }
    EXPECT_EQ(s.m_LineColor, 1);
    EXPECT_EQ(s.m_LineType, 2);
    EXPECT_EQ(s.m_LineWidth, 3);
    EXPECT_EQ(s.m_CurrentLayer, 4);
    EXPECT_EQ(s.m_LineFactor, 2.5f);

    const DrawSettingsScope none(nullptr);
    const CurrentAttributesOverride nothing(1, 1, 1, 1, 1.0f); // no drawing state: no effect
    EXPECT_EQ(s.m_LineColor, 1);
}

} // namespace
