// The measure history over real measurements: three rectangles confirmed one after another,
// undone from the newest; undoing the only entry leaves no deleted figure in the created list.
#include "StepsFixture.h"

#include "document/DocumentControl.h"
#include "framework/mdlGlobal.h"
#include "measure/MeasureHistory.h"
#include "measure/mdlCommonInputSteps.h"
#include "harness/TakeoffAudit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace stepstest {
namespace {

std::vector<std::int32_t> Sorted(std::vector<std::int32_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

class History : public StepsTest {
protected:
    History() { AddRoom({Sides({{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}})}, 80.0, u""); }

    // A rectangle measured and confirmed with the formula and value the confirmation shows;
    // the figures it made.
    std::vector<std::int32_t> Measure(double x1, double y1, double x2, double y2,
                                      const std::u16string& formula, const std::u16string& value) {
        const std::vector<std::int32_t> before = Live();
        std::int16_t state = 0;
        std::int32_t hatch = 0;
        std::int16_t evtId = -1; // continued: one row
        mdlCommon::InputAreaByRectOrPoints(evtId, x1, y1, m_room, u"", state, hatch, FloorPart, 0);
        evtId = -1;
        EXPECT_EQ(mdlCommon::InputAreaByRectOrPoints(evtId, x2, y2, m_room, u"", state, hatch,
                                                     FloorPart, 0),
                  1);
        MeasureHistory::Open();
        MeasureHistory::Fill(formula, value);
        return NewSince(before);
    }
};

TEST_F(History, UndoingTwiceLeavesOnlyTheFirstMeasurement) {
    const std::vector<std::int32_t> first = Measure(0, 0, 1000, 1000, u"1.00*1.00", u"1");
    const std::vector<std::int32_t> second =
        Measure(2000, 0, 3000, 2000, u"1.00*1.00+1.00*2.00", u"3");
    const std::vector<std::int32_t> third =
        Measure(4000, 0, 5000, 3000, u"1.00*1.00+1.00*2.00+1.00*3.00", u"6");
    ASSERT_EQ(MeasureHistory::nCount, 3);
    EXPECT_EQ(MeasureHistory::Entries[1].nElmCnt, 5);
    EXPECT_EQ(Created().size(), 15u);

    MeasureHistory::RemoveLast(Doc());
    MeasureHistory::RemoveLast(Doc());
    EXPECT_EQ(MeasureHistory::nCount, 1);
    EXPECT_EQ(MeasureHistory::sFormulas[0], u"1.00*1.00");
    EXPECT_DOUBLE_EQ(MeasureHistory::dValues[0], 1.0);
    EXPECT_TRUE(MeasureHistory::sFormulas[1].empty());
    EXPECT_EQ(MeasureHistory::Entries[1].nElmCnt, 0);
    for (const auto* gone : {&second, &third}) {
        for (std::int32_t e : *gone) {
            EXPECT_TRUE(H().IsDeleted(e)) << e;
        }
    }
    for (std::int32_t e : first) {
        EXPECT_FALSE(H().IsDeleted(e)) << e;
    }
    EXPECT_EQ(Sorted(Created()), Sorted(first));
    // The formula texts of the figures taken back went with them.
    takeofftest::ExpectRuleClean(m_fixture, 5, "two take-backs", {false, false});

    // The next measurement's entry holds only its own figures.
    const std::vector<std::int32_t> again = Measure(6000, 0, 7000, 1000, u"x", u"err");
    const MeasureHistoryEntry& entry = MeasureHistory::Entries[1];
    EXPECT_EQ(Sorted({entry.lngElmNo.begin(), entry.lngElmNo.begin() + entry.nElmCnt}),
              Sorted(again));
    EXPECT_DOUBLE_EQ(MeasureHistory::dValues[1], 0.0); // a value that is no number counts 0
}

TEST_F(History, UndoingTheOnlyMeasurementEmptiesTheCreatedList) {
    const std::vector<std::int32_t> only = Measure(0, 0, 1000, 1000, u"1.00*1.00", u"1");
    MeasureHistory::RemoveLast(Doc());
    EXPECT_EQ(MeasureHistory::nCount, 0);
    EXPECT_TRUE(Created().empty());
    for (std::int32_t e : only) {
        EXPECT_TRUE(H().IsDeleted(e));
    }
    MeasureHistory::RemoveLast(Doc()); // nothing left: nothing happens
    EXPECT_EQ(MeasureHistory::nCount, 0);
}

} // namespace
} // namespace stepstest
