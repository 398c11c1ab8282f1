// Loading a DXF of 100,000 random lines: the input is generated at run time by the shared
// generator script into a temporary folder, then read whole into memory once; each iteration
// imports it into a fresh drawing.
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "platform/files/WholeFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::vector<std::uint8_t>& LinesDxf() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-dxf";
        std::filesystem::create_directories(dir);
        const auto file = dir / "lines.dxf";
        const std::string command =
            "python3 /work/shared/bench/make-lines-dxf.py 100000 '" + file.string() + "'";
        if (std::system(command.c_str()) == 0) {
            files::ReadWholeFile(file, 1u << 30, out);
        }
        std::filesystem::remove_all(dir);
        return out;
    }();
    return bytes;
}

void BM_DxfLoad100kLines(benchmark::State& state) {
    const auto& bytes = LinesDxf();
    if (bytes.empty()) {
        state.SkipWithError("cannot generate the DXF (python3 and the generator script needed)");
        return;
    }
    for (auto _ : state) {
        CDrawSettings settings;
        DrawSettingsScope scope(&settings);
        CDrawDatabase db;
        benchmark::DoNotOptimize(DxfLoad(bytes, db));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DxfLoad100kLines)->Unit(benchmark::kMillisecond);

} // namespace
