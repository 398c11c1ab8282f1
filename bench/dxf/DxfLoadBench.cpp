// Loading a DXF of 100,000 random lines: the input is generated at run time by the shared
// generator script into a temporary folder, removed when the program ends. Each iteration
// imports it into a fresh drawing, from its bytes read into memory once (the reader alone) and
// from the file through the stream buffer, as the control reads it.
#include "formats/DxfFile.h"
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

struct GeneratedDxf {
    GeneratedDxf() {
        const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-dxf";
        std::filesystem::create_directories(dir);
        m_file = dir / "lines.dxf";
        const std::string command =
            "python3 /work/shared/bench/make-lines-dxf.py 100000 '" + m_file.string() + "'";
        if (std::system(command.c_str()) == 0) {
            files::ReadWholeFile(m_file, 1u << 30, m_bytes);
        }
    }
    ~GeneratedDxf() {
        std::error_code ignored;
        std::filesystem::remove_all(m_file.parent_path(), ignored);
    }
    std::filesystem::path m_file;
    std::vector<std::uint8_t> m_bytes;
};

const GeneratedDxf& LinesDxf() {
    static const GeneratedDxf generated;
    return generated;
}

template <class Load> void LoadLoop(benchmark::State& state, Load&& load) {
    const auto& input = LinesDxf();
    if (input.m_bytes.empty()) {
        state.SkipWithError("cannot generate the DXF (python3 and the generator script needed)");
        return;
    }
    for (auto _ : state) {
        CDrawSettings settings;
        DrawSettingsScope scope(&settings);
        CDrawDatabase db;
        benchmark::DoNotOptimize(load(input, db));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.m_bytes.size()));
}

void BM_DxfLoad100kLines(benchmark::State& state) {
    LoadLoop(state, [](const GeneratedDxf& input, CDrawDatabase& db) {
        return DxfLoad(input.m_bytes, db);
    });
}
BENCHMARK(BM_DxfLoad100kLines)->Unit(benchmark::kMillisecond);

void BM_DxfLoadFile100kLines(benchmark::State& state) {
    LoadLoop(state, [](const GeneratedDxf& input, CDrawDatabase& db) {
        DxfFileSource source;
        if (source.Open(input.m_file, 1u << 30) != files::ReadStatus::Read) {
            return 0;
        }
        return DxfLoad(source, db);
    });
}
BENCHMARK(BM_DxfLoadFile100kLines)->Unit(benchmark::kMillisecond);

} // namespace
