// The running length formula of a takeoff row: terms gathered under a shared factor, and
// nothing of the running formula ever dropped.
#include "measure/mdlTakeoffFormula.h"

#include <gtest/gtest.h>

namespace {

struct MergeCase {
    const char16_t* prev;
    const char16_t* next;
    const char16_t* merged;
};

class MergeLengthFormula : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeLengthFormula, GathersTermsAndKeepsEverythingElse) {
    const MergeCase& c = GetParam();
    EXPECT_EQ(mdlTakeoffFormula::MergeLengthFormula(c.prev, c.next), std::u16string(c.merged));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeLengthFormula,
    ::testing::Values(
        // Terms under one factor stay under it.
        MergeCase{u"(1.20+3.40)*2.50", u"5.60*2.50", u"(1.20+3.40+5.60)*2.50"},
        MergeCase{u"3.40*2.50", u"5.60*2.50", u"(3.40+5.60)*2.50"},
        MergeCase{u"(1.20+3.40)*2.50", u"(5.60+1.00)*2.50", u"(1.20+3.40+5.60+1.00)*2.50"},
        // A new term without a factor takes the row's.
        MergeCase{u"3.40*2.50", u"5.60", u"(3.40+5.60)*2.50"},
        // Without a factor the terms are simply added.
        MergeCase{u"1.20+3.40", u"5.60", u"1.20+3.40+5.60"},
        // An edited running formula keeps what follows its factor.
        MergeCase{u"(1.20+3.40)*2.50-0.30", u"5.60*2.50", u"(1.20+3.40)*2.50-0.30+5.60*2.50"},
        // Another factor is never replaced by the row's.
        MergeCase{u"(1.20+3.40)*2.50", u"5.60*3.00", u"(1.20+3.40)*2.50+5.60*3.00"},
        // A sum before the first factor is not one term.
        MergeCase{u"1.20+3.40*2.50", u"5.60*2.50", u"1.20+3.40*2.50+5.60*2.50"},
        // Two parenthesised groups: only the whole may be continued.
        MergeCase{u"(1.20)*2.50+(3.40)*2.50", u"5.60*2.50", u"(1.20)*2.50+(3.40)*2.50+5.60*2.50"},
        // Factors of several numbers stay whole.
        MergeCase{u"(1.20+3.40)*2.50*2", u"5.60*2.50*2", u"(1.20+3.40+5.60)*2.50*2"}));

} // namespace
