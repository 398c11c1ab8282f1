// Pick cycling among elements picked on top of each other: the order by room record number,
// the "Room" element first, duplicates dropped, stepping round, Enter keeping the selection.
#include "harness/CommandHarness.h"

#include "shell/VelmoraAccess.h"
#include "shell/mdlCmdManager.h"
#include "shell/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"

#include <gtest/gtest.h>

#include <cmath>

using takeofftest::CommandHarness;

namespace {

// Puts elements into the harness's selection, calls PickOneOfMany with a step code and reads the
// result from the selection, the candidate list and PickMarkNo. As used here, 0 starts cycling
// over what is selected, 1 steps on, 2 confirms and -1 drops both selection and candidates. The
// candidate list and the mark are held by mdlCmdManager, not by the fixture.
class PickCycling : public ::testing::Test {
protected:
    // Layer 5 gets its name here, so SetLayer(5) in the tests is what puts an element on "Room".
    PickCycling() { h.Control().Settings().m_Layers[5].m_Name = "Room"; }

    // A line through (50, 50) with a room record number, on "Room" when asked.
    std::int32_t Line(double angleDeg, std::int16_t key, bool onRoom) {
        // Degrees to radians. Angle 0 gives the line (30, 50) to (70, 50); tests pass different
        // angles so that no two lines share their ends and get dropped as duplicates.
        const double a = angleDeg * 0.017453292519943295;
        const std::int32_t n = h.AddLine(50 - 20 * std::cos(a), 50 - 20 * std::sin(a),
                                         50 + 20 * std::cos(a), 50 + 20 * std::sin(a));
        CDrawElement* e = h.Control().Database().GetElement(ElementNumber{n});
        e->EnsureUserArea().SetInt(0, key);
        if (onRoom) {
            e->SetLayer(5);
        }
        return n;
    }
    void SelectAll(std::initializer_list<std::int32_t> numbers) {
        for (std::int32_t n : numbers) {
            h.Velmora().AddSelect(n);
        }
    }
    std::vector<std::int32_t> Order() { return mdlCmdManager::PickCandidates().Candidates; }

    CommandHarness h;
};

TEST_F(PickCycling, OrderedByRoomRecordNumberDescending) {
    const auto a = Line(0, 5, false);
    const auto b = Line(45, 9, false);
    const auto c = Line(90, 0, false);
    SelectAll({a, b, c});
    EXPECT_TRUE(mdlCmdManager::PickOneOfMany(0));
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{b, a, c}));
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{b});
    EXPECT_GT(mdlCmdManager::State().PickMarkNo, 0);
    EXPECT_EQ(h.Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
}

// The keys alone give b (9), a (5), c (0). The "Room" line c then swaps places with b, giving c,
// a, b; moving c to the front would have given c, b, a.
TEST_F(PickCycling, RoomElementIsExchangedWithTheFirstPlace) {
    const auto a = Line(0, 5, false);
    const auto b = Line(45, 9, false);
    const auto c = Line(90, 0, true);
    SelectAll({a, b, c});
    mdlCmdManager::PickOneOfMany(0);
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{c, a, b}));
}

TEST_F(PickCycling, DuplicateKeepsTheRoomOneAndOneCandidateMeansNoCycling) {
    const auto plain = h.AddLine(0, 0, 100, 0);
    // The same line with its ends reversed still counts as a duplicate, and the "Room" one stays
    // although it was selected second.
    const auto room = h.AddLine(100, 0, 0, 0);
    h.Control().Database().GetElement(ElementNumber{room})->SetLayer(5);
    SelectAll({plain, room});
    EXPECT_FALSE(mdlCmdManager::PickOneOfMany(0));
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{room});
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
}

TEST_F(PickCycling, NextGoesRoundAndEnterKeepsTheCurrentSelected) {
    const auto a = Line(0, 3, false);
    const auto b = Line(60, 2, false);
    const auto c = Line(120, 1, false);
    SelectAll({a, b, c});
    mdlCmdManager::PickOneOfMany(0);
    const std::vector<std::int32_t> seen{a, b, c, a};
    // The call with 0 already selected seen[0], so stepping is checked from index 1; the third
    // step wraps from c back to a.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        mdlCmdManager::PickOneOfMany(1);
        EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{seen[i]});
    }
    mdlCmdManager::PickOneOfMany(2);
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{a});
    mdlCmdManager::PickOneOfMany(-1);
    EXPECT_TRUE(h.Velmora().SelectElements().empty());
    EXPECT_TRUE(Order().empty());
}

} // namespace
