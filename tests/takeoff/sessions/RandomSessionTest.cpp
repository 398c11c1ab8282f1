// Random estimator sessions through the commands, the takeoff audit after every action, and the
// undo, redo and reopen rules at the end (see RandomSessions.h). CI runs a fixed set of seeds;
// long runs are asked for by the environment:
//
//     TOLVANE_RANDOM_SESSIONS=10000 TOLVANE_RANDOM_FIRST_SEED=1 test_takeoff_sessions
//         --gtest_filter=*LongRun*      runs seeds 1 to 10000 (several processes can split a
//                                       range by their first seeds)
//     TOLVANE_RANDOM_SEED=1234 test_takeoff_sessions --gtest_filter=*OneSeed*
//                                       replays one seed, printing what it did
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace sessiontest {
namespace {

std::optional<std::uint64_t> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::strtoull(value, nullptr, 10);
}

// Runs the seed; a failure is shrunk and reported with the sequence to paste.
bool ExpectSessionClean(std::uint64_t seed, int shrinkBudget = 24) {
    const Outcome o = RunSeed(seed);
    if (!o.Failed) {
        return true;
    }
    const std::vector<Action> shrunk = Shrink(seed, o, shrinkBudget);
    ADD_FAILURE() << Report(seed, o, shrunk);
    return false;
}

// Kinds whose fault is still open, each with the fault that holds it back (release a kind
// when its faults are fixed).
const std::vector<Kind> OpenFaults = {};

// The seeds CI runs: a fixed set, so that a failure names a session anyone can replay. Seven
// sessions with the audit after every action take about 11 s of one core; their list openings
// include some the program refuses as larger than their wall row (seed 5).
TEST(RandomSessions, FixedSeedsRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (std::uint64_t seed = 1; seed <= 7; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

// Elevations of two and three storeys with the same composite opening, column, beam or list
// opening on each, one of them deleted in either list (seed 6, among the seeds above, draws
// beams and columns): each storey's wall keeps its own terms, by their keys.
TEST(RandomSessions, StoreysWithTheSameMemberRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (const std::uint64_t seed : {11u, 12u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

// Offices along a corridor sharing their sides, with the reference option off (9000297) and on
// (9000163, 9000230): reference picks on shared sides from the list and by the room takeoff,
// sides clicked again, doors by 建具 and 建具複壁 through the walls two rooms share, deleted,
// copied and moved. A neighbour's line taken again on a second click shows in the last two; a
// paired door written into a skirting measured in metres in all three.
TEST(RandomSessions, RoomsSharingSidesRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (const std::uint64_t seed : {9000297u, 9000163u, 9000230u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

// Edits that follow one another: the decimals changed and changed back with Undo and Redo
// between, formula labels placed from both lists on rows with heights, factors and counts and
// then edited, room labels renamed, and a room defined with a side corrected, then changed
// in its area, its data and its place (seeds 1 and 7 above draw some of these too).
TEST(RandomSessions, EditsThatFollowOneAnotherRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (const std::uint64_t seed : {17u, 38u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

// Outside areas, miscellaneous areas and rooms with holes and additions (加算・減算 in the room
// dialog), measured by their own takeoff, by range and by clicks, given formulas and deleted in
// both lists, offset as a whole (a hole left out, and said) and saved: miscellaneous areas
// (seeds 9200039, 9200043, 9200061), outside areas and a room with a hole and an addition
// (9200066).
TEST(RandomSessions, AreasWithHolesOutsideAndMiscRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (const std::uint64_t seed : {9200039u, 9200043u, 9200061u, 9200066u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

// Values of the one table of good and bad values typed into the dialogs' fields through their
// commands (every seed draws some), and plans begun from a picture imported right after a first
// start (seeds 13 and 26): a refused value changes nothing, a taken one reads back.
TEST(RandomSessions, TypedValuesAndFirstImportsRunCleanThroughTheAudit) {
    LeaveOut(OpenFaults);
    for (const std::uint64_t seed : {13u, 26u, 16u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSessionClean(seed);
    }
}

TEST(RandomSessions, LongRun) {
    const auto count = FromEnvironment("TOLVANE_RANDOM_SESSIONS");
    if (!count) {
        GTEST_SKIP() << "TOLVANE_RANDOM_SESSIONS=N runs N sessions";
    }
    const std::uint64_t first = FromEnvironment("TOLVANE_RANDOM_FIRST_SEED").value_or(1000000);
    LeaveOut(OpenFaults);
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (std::uint64_t seed = first; seed < first + *count; ++seed) {
        if (!ExpectSessionClean(seed, 60)) {
            ++failed;
        }
        if ((seed - first + 1) % 100 == 0) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            std::cerr << "random sessions: " << seed - first + 1 << " run, " << failed
                      << " failed, " << seconds << " s\n";
        }
    }
}

TEST(RandomSessions, OneSeed) {
    const auto seed = FromEnvironment("TOLVANE_RANDOM_SEED");
    if (!seed) {
        GTEST_SKIP() << "TOLVANE_RANDOM_SEED=S replays the session of seed S";
    }
    // The session the long run and the fixed seeds ran.
    LeaveOut(OpenFaults);
    const Outcome o = RunSeed(*seed);
    for (std::size_t i = 0; i < o.Log.size(); ++i) {
        std::cout << i + 1 << ". " << o.Log[i] << "\n";
    }
    if (o.Failed) {
        std::cout << "failed: " << o.Message << std::endl;
        if (FromEnvironment("TOLVANE_RANDOM_NO_SHRINK")) {
            ADD_FAILURE() << o.Message;
            return;
        }
        ADD_FAILURE() << Report(*seed, o, Shrink(*seed, o));
    }
}

} // namespace
} // namespace sessiontest
