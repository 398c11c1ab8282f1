// The member master file read as the room definition reads it on every copy of a master:
// what a long file of empty masters costs in items and time, and what the name sort costs
// when the masters are not in order.
#include "core/mdlMasterIO.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

enum class Names { Empty, Descending, DescendingPairs };

// The bytes of a file of `masters` master lines. Empty lines (one empty name each) are in
// order already; descending names make every pass of the exchange sort exchange, and names
// that come twice keep the sort to its exchanges.
std::string MasterFileBytes(int masters, Names names) {
    std::string bytes;
    for (int i = 0; i < masters; ++i) {
        if (names == Names::Descending) {
            bytes += std::to_string(1000000 - i);
        } else if (names == Names::DescendingPairs) {
            bytes += std::to_string(1000000 - i / 2);
        }
        bytes += "\r\n";
    }
    return bytes;
}

void ReadMasters(benchmark::State& state, Names names) {
    const std::string bytes = MasterFileBytes(static_cast<int>(state.range(0)), names);
    std::vector<MasterRecord> list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mdlMasterIO::ParseMasterText(bytes, list));
    }
    std::size_t made = 0;
    for (const MasterRecord& master : list) {
        made += master.Item.MadeCount();
    }
    // What the list holds: its records and the items made, strings aside.
    state.counters["masters"] = static_cast<double>(list.size());
    state.counters["items_made"] = static_cast<double>(made);
    state.counters["held_kb"] =
        static_cast<double>(list.size() * sizeof(MasterRecord) + made * sizeof(MasterItem)) /
        1024.0;
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}

void BM_MasterFileOfEmptyMasters(benchmark::State& state) {
    ReadMasters(state, Names::Empty);
}
BENCHMARK(BM_MasterFileOfEmptyMasters)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_MasterFileOutOfOrder(benchmark::State& state) {
    ReadMasters(state, Names::Descending);
}
BENCHMARK(BM_MasterFileOutOfOrder)->Arg(1000)->Arg(4000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_MasterFileOutOfOrderInPairs(benchmark::State& state) {
    ReadMasters(state, Names::DescendingPairs);
}
BENCHMARK(BM_MasterFileOutOfOrderInPairs)->Arg(4000)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
