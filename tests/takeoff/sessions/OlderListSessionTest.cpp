// Sequences the random sessions found in the older list, a change of the drawing's decimals and
// the layer display, shrunk and kept as scenarios: each replays its actions on the plan a
// generated run of its seed draws (most seeds on the shipped data folder, sizes that round at
// the last decimal) and expects the session to hold every rule.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace olderlistscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

void ExpectClean(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = sessiontest::Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// With the length decimals at 4, a wall measured by the room takeoff's reference lines is an
// area in the area's 2 decimals, and its label says so. The label kept the confirmation's
// value, rounded as a length (4.24*2.40 shown as 10.1760 beside the row's 10.18).
TEST(OlderListScenario, AWallLabelAfterTheLengthDecimalsChangedShowsTheRowsArea) {
    ExpectClean(5000u, {
                           {Kind::Decimals, 1, 2, 4, 0, 0, 0, 0, u"4"},
                           {Kind::RoomTakeoff, 8, 1, 24, 0, 0, 0, 0, u""},
                       });
}

// A change of the area decimals gives the rooms' own areas their formula's value at the new
// decimals too (3.85 x 5.70 is 21.945 at 3 decimals): the rooms kept 21.95.
TEST(OlderListScenario, AChangeOfDecimalsRequantifiesTheRoomsOwnAreas) {
    ExpectClean(5015u, {
                           {Kind::Decimals, 8, 0, 0, 0, 0, 0, 0, u"3"},
                       });
    ExpectClean(7006u, {
                           {Kind::Decimals, 9, 0, 5, 0, 0, 0, 0, u"4"},
                           {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
                           {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
                       });
}

// A factor's total shows at the new decimals although the row's quantity stays (13.50 times
// 1.25 is 16.875 at 3 decimals): the label kept "16.88", and the change, rewriting labels only,
// is still one undo step that an Undo takes back whole, the decimals with it (seed 730155).
TEST(OlderListScenario, ADecimalsChangeRewritesTheLabelOfAFactorsTotal) {
    ExpectClean(730155u, {
                             {Kind::RoomTakeoff, 4, 0, 17, 0, 0, 0, 0, u""},
                             {Kind::ListType, 6, 1, 1, 0, 0, 0, 0, u"1.25"},
                             {Kind::Decimals, 6, 2, 3, 0, 0, 0, 0, u"3"},
                             {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
                             {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
                         });
}

// Two changes of decimals with finish changes between them, then every step undone: the undo
// of each change gives back the settings the change wrote (seed 1000303).
TEST(OlderListScenario, EveryDecimalsChangeUndoneGivesItsSettingsBack) {
    ExpectClean(1000303u, {
                              {Kind::RoomTakeoff, 1, 0, 19, 0, 0, 0, 0, u""},
                              {Kind::FinishChange, 10, 29, 4, 0, 0, 0, 0, u""},
                              {Kind::Decimals, 3, 0, 3, 0, 0, 0, 0, u"4"},
                              {Kind::FinishChange, 1, 23, 2, 0, 0, 0, 0, u""},
                              {Kind::Decimals, 9, 2, 3, 0, 0, 0, 0, u"4"},
                          });
}

// A wall row with a door, copied, then the original deleted in the older list: the copy still
// deducts the door, so the door stays whole, the copy's now. Its term "-WD1" once stayed in the
// copy with no fitting left (seed 1030884).
TEST(OlderListScenario, ADoorOfADeletedRowStaysWholeForTheRowsCopy) {
    ExpectClean(1030884u, {
                              {Kind::RoomDelete, 2, 5, 1, 0, 0, 0, 0, u""},
                              {Kind::RoomTakeoff, 2, 1, 17, 0, 0, 0, 0, u""},
                              {Kind::FitPlace, 8, 9, 3, 0.35, 0, 0, 0, u""},
                              {Kind::RowCopy, 8, 6, 1, 0, 0, 0, 0, u""},
                              {Kind::OlderDelete, 10, 8, 5, 0.5, 0.55, 0, 0, u""},
                          });
}

// A formula typed in the older list on a wall row measured both by the room takeoff's
// reference lines and by a range reaches every figure of the row: the lines keep the row's
// quantity in their record's header, which kept the old quantity (32.46 beside 31.55).
TEST(OlderListScenario, AFormulaTypedInTheOlderListReachesEveryFigureOfItsRow) {
    ExpectClean(6023u, {
                           {Kind::RoomTakeoff, 1, 1, 17, 0, 0, 0, 0, u""},
                           {Kind::ListRange, 1, 2, 1, 0.2, 0.3, 0.6, 0.75, u""},
                           {Kind::NewRoom, 10, 3, 1, 8900, 9100, 0, 0, u""},
                           {Kind::OlderFormula, 6, 8, 3, 0, 0, 0, 0, u"+3.85"},
                       });
}

// An opening row given a new formula in the older list: the wall row it is deducted from
// takes the new term ("-(1.60*2.00)" stayed, with no opening of that size left).
TEST(OlderListScenario, AnOpeningsNewFormulaFollowsIntoTheRowsItIsDeductedFrom) {
    ExpectClean(6017u, {
                           {Kind::ListRange, 6, 2, 0, 0.4, 0.2, 0.75, 0.9, u""},
                           {Kind::Opening, 2, 5, 5, 0.4, 0, 0.6, 0, u"2000"},
                           {Kind::OlderFormula, 2, 9, 0, 0, 0, 0, 0, u"+3.85"},
                           {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
                       });
}

// An opening row deleted in the older list gives its term back to every row of the room,
// a wall measured by reference lines included (the term stayed there: only rows whose area
// figure holds the opening's centre gave it back).
TEST(OlderListScenario, AnOpeningDeletedInTheOlderListLeavesNoTermBehind) {
    ExpectClean(7001u, {
                           {Kind::RoomDelete, 8, 8, 2, 0, 0, 0, 0, u""},
                           {Kind::RoomDelete, 2, 9, 5, 0, 0, 0, 0, u""},
                           {Kind::ListRange, 9, 2, 1, 0.45, 0.25, 0.85, 0.8, u""},
                           {Kind::RoomTakeoff, 9, 1, 61, 0, 0, 0, 0, u""},
                           {Kind::Opening, 5, 6, 1, 0.2, 0, 0.85, 0, u"1235"},
                           {Kind::OlderDelete, 1, 10, 3, 0.7, 1, 0, 0, u""},
                       });
}

// A composite opening's count row deleted in the older list takes the opening's term out of
// the handrail's wall row (it once stayed "-(0.8*0.5)": the give-back read the row's own
// formula, a count "1", not the term the composite keeps beside it).
TEST(OlderListScenario, ACompositeOpeningDeletedInTheOlderListLeavesNoTermBehind) {
    ExpectClean(11021u, {
        {Kind::NewRoom, 4, 3, 2, 6000, 4100, 0, 0, u""},
        {Kind::Composite, 0, 0, 4, 0.15, 0.25, 0.7, 0.6, u""},
        {Kind::ListRange, 3, 3, 1, 0.35, 0.2, 0.8, 0.7, u""},
        {Kind::NewRoom, 8, 0, 1, 7335, 6850, 0, 0, u""},
        {Kind::Undo, 7, 11, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 3, 2, 1, 0.45, 0.35, 0.65, 0.6, u""},
        {Kind::RoomCopy, 8, 5, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 6, 2, 4, 0, 0, 0, 0, u""},
        {Kind::Undo, 8, 11, 5, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 11, 3, 1, 5700, 7100, 0, 0, u""},
        {Kind::OlderDelete, 5, 10, 3, 0.65, 0.35, 0, 0, u""},
    });
}

// Two rows of one item (a row copied) keep their order in the takeoff list through an Undo of
// a formula typed in the older list and a save and reopen (the reopened list once showed them
// the other way round: rows of one item came in the order of their elements' numbers).
TEST(OlderListScenario, TwoRowsOfOneItemKeepTheirOrderThroughAnUndoAndAReopen) {
    ExpectClean(7038u, {
        {Kind::RoomTakeoff, 4, 0, 60, 0, 0, 0, 0, u""},
        {Kind::RowCopy, 4, 10, 2, 0, 0, 0, 0, u""},
        {Kind::ListRange, 4, 1, 0, 0.3, 0.3, 0.8, 0.65, u""},
        {Kind::OlderFormula, 2, 5, 1, 0, 0, 0, 0, u"+3.85"},
        {Kind::Undo, 3, 11, 2, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 3, 1, 5, 0, 0, 0, 0, u""},
    });
}

// A count row shows its count where its formula stands: the formula it holds, typed over it
// in the older list, changes nothing and records no undo step (seed 3000208).
TEST(OlderListScenario, ACountRowsOwnFormulaTypedAgainRecordsNoUndoStep) {
    ExpectClean(3000208u, {
        {Kind::ClickMeasure, 4, 4, 1, 0.3, 0.6, 1, 0.65, u""},
        {Kind::FormulaType, 0, 11, 5, 0, 0, 0, 0, u"^3.85*5.70"},
        {Kind::SideCorrect, 9, 1, 5, 8800, 5700, 0.25, 0, u""},
        {Kind::OlderFormula, 10, 11, 5, 0, 0, 0, 0, u"3.85*5.70"},
    });
}

// A change of decimals undone, then another made: the first one's redo is gone with the new
// work, yet the redo of the second went for the first, whose row showed the same figures at
// 4 decimals as at 3, and gave back 4 (seed 3070301).
TEST(OlderListScenario, ADecimalsChangeWhoseRedoWasDroppedIsNotRedone) {
    ExpectClean(3070301u, {
        {Kind::Decimals, 2, 0, 3, 0, 0, 0, 0, u"4"},
        {Kind::Undo, 7, 9, 1, 0, 0, 0, 0, u""},
        {Kind::Decimals, 3, 0, 1, 0, 0, 0, 0, u"3"},
    });
}

} // namespace
} // namespace olderlistscenario
