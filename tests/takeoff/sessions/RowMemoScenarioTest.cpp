// A memo typed on a ceiling row in the list, undone and redone (seed 77500034): the row's
// figures are a composite balcony's and a ceiling rectangle posted onto the row.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace rowmemoscenario {
namespace {

using sessiontest::Kind;

TEST(RowMemoScenario, AMemoRedoneInTheListStandsOnEveryFigureOfItsRow) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(77500034u, {
        {Kind::Composite, 2, 1, 0, 0.15, 0.25, 0.95, 0.7, u""},
        {Kind::ListRange, 4, 3, 0, 0.4, 0.2, 0.65, 0.65, u""},
        {Kind::ListEdits, 6, 3, 97, 0.501447, 0.720281, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace rowmemoscenario
