// Native drawing files of 200k elements (lines, polylines, circles, arcs, texts, part instances
// and group members, one in twenty-five with user data): save and load speed in MB/s (goal: at
// least 200 MB/s both ways) and the peak memory each needs beyond what was in use before it,
// against the size of the file, and what the loaded drawing costs per element against what the
// file spends on one.
#include "formats/CDrawFile.h"
#include "formats/NativeDrawingFile.h"

#include "draw/CDrawSettings.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"

#include "platform/bytes/ByteWriter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Builds one synthetic drawing and measures the native format on it in both directions, in memory
// and through a file. The source drawing and its encoded bytes are each made once, on first use,
// and shared by the benchmarks, which fetch them before their loops so that the making is not
// timed. Loads go into a fresh drawing each time. A meter created at the start of an operation
// gives its peak memory, and a common report step turns size and peak into counters. The
// per-element footprint depends on being measured before the other loads.
constexpr int kCount = 200000;

// Peak resident memory is reset before an operation and read after it (Linux keeps a high-water
// mark per process that writing 5 to clear_refs resets).
long StatusKilobytes(const char* key) {
    // The file is opened anew on each call, since the kernel produces the figures when it is read.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            // std::stol skips the blanks after the key and stops at the unit, so "VmRSS:   5120
            // kB" gives 5120.
            return std::stol(line.substr(std::string(key).size()));
        }
    }
    // Also the result when the status file cannot be opened, so a figure of 0 can mean that
    // nothing was read.
    return 0;
}

// Measures from its construction on. The high-water mark belongs to the whole process, so a second
// meter made while one is in use resets the first one's peak as well.
class PeakMeter {
public:
    PeakMeter() {
        // The temporary stream closes at the end of this statement, which flushes the 5 to the
        // kernel before the baseline is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        m_before = StatusKilobytes("VmRSS:");
    }
    // Peak since construction less the resident memory at construction: 153,600 kB after a
    // baseline of 51,200 kB gives 100 MB.
    double ExtraMegabytes() const { return (StatusKilobytes("VmHWM:") - m_before) / 1024.0; }

private:
    long m_before = 0;
};

// Members are destroyed in reverse order, so the database goes while its settings still exist.
struct BenchDrawing {
    CDrawSettings m_Settings;
    CDrawDatabase m_Db;
};

// Builds the drawing on the first call and returns the same one afterwards. It is never deleted,
// so no teardown runs at exit. The settings scope ends with the building, which is why the save
// benchmarks open their own.
BenchDrawing& Source() {
    static BenchDrawing* drawing = [] {
        auto* d = new BenchDrawing;
        DrawSettingsScope scope(&d->m_Settings);
        d->m_Settings.m_DrawLock = 1;
        CDrawDatabase& db = d->m_Db;
        // Plain pointers to definitions that the database owns; they hold as long as the database
        // keeps those elements.
        std::vector<CPartDefElement*> parts;
        for (int p = 0; p < 10; ++p) {
            const double zero[] = {0.0};
            auto def = std::make_unique<CPartDefElement>("PART" + std::to_string(p), 1, zero, zero);
            def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 10));
            def->AddChild(std::make_unique<CCircleElement>(5, 5, 3));
            // The pointer has to be taken before the move, which leaves `def` empty.
            parts.push_back(def.get());
            db.AddElement(std::move(def));
        }
        for (int g = 1; g <= 100; ++g) {
            db.AddElement(std::make_unique<CGroupElement>("group" + std::to_string(g), g));
        }
        // Runs on the database's count and not on `i`, so the definitions and groups added above
        // use up part of kCount.
        for (int i = 0; static_cast<int>(db.GetCount()) < kCount; ++i) {
            const double x = i % 1000;
            const double y = i / 1000;
            // Every seventh element joins a group from 1 to 100, the numbers created above: i =
            // 350 gives group 51. Group 0 leaves the others ungrouped.
            d->m_Settings.m_CurrentGroup = i % 7 == 0 ? 1 + i % 100 : 0;
            std::unique_ptr<CDrawElement> e;
            // Each ten elements hold four lines, two polylines and one each of circle, arc, text
            // and part instance.
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                e = std::make_unique<CLineElement>(x, y, x + 1, y + 2);
                break;
            case 4:
            case 5: {
                const double xs[] = {x, x + 1, x + 2, x + 3, x + 4};
                const double ys[] = {y, y + 1, y, y + 1, y};
                e = std::make_unique<CPolylineElement>(5, xs, ys);
                break;
            }
            case 6:
                e = std::make_unique<CCircleElement>(x, y, 0.5);
                break;
            case 7:
                e = std::make_unique<CArcElement>(x, y, 0.5, 0.1, 2.0);
                break;
            case 8:
                e = std::make_unique<CTextElement>(x, y, nullptr, "\x95\x94\x89\xae 12.5");
                break;
            default: {
                const std::string name = "PART" + std::to_string(i % 10);
                e = std::make_unique<CPartElement>(parts[i % 10], name, x, y, ElementTransform{});
                break;
            }
            }
            // Multiples of 25 end in 0 or 5, so only lines (i = 50) and polylines (i = 25) carry
            // user data.
            if (i % 25 == 0) {
                e->EnsureUserArea().SetStr(100, "room data");
            }
            db.AddElement(std::move(e));
        }
        return d;
    }();
    return *drawing;
}

// Encodes the source drawing once; the load benchmarks read these bytes or a file written from
// them.
const std::vector<std::uint8_t>& SourceBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        FileProgress progress(nullptr);
        ByteWriter out;
        WriteNativeDrawing(Source().m_Db, Source().m_Settings, progress, out);
        return out.TakeBytes();
    }();
    return bytes;
}

// `bytes` is the size for one iteration and is multiplied here. A peak of 30 MB for a 20 MB file
// shows as peak_per_file_MB = 1.5.
void Report(benchmark::State& state, std::size_t bytes, double peakMegabytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    const double fileMegabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_extra_MB"] = peakMegabytes;
    state.counters["peak_per_file_MB"] = peakMegabytes / fileMegabytes;
}

// The same path on each call within a process, so each benchmark that uses it removes its file at
// the end.
std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("vt_bench_files_" + std::to_string(::getpid()) + ".qdx"))
        .string();
}

// The resident memory a load of the drawing adds, per element, against the file's bytes per
// element (goal: at most 1.5x). Measured once, on the first load in the process, with the
// allocator's free memory handed back first: a later load would reuse what an earlier one
// freed and look free.
struct LoadFootprint {
    double m_BytesPerElement = 0;
    double m_FileBytesPerElement = 0;
};

const LoadFootprint& FirstLoadFootprint() {
    static const LoadFootprint footprint = [] {
        // Fetched before the meter starts, so that building and encoding the source do not count
        // towards the load.
        const std::vector<std::uint8_t>& bytes = SourceBytes();
        ::malloc_trim(0);
        PeakMeter meter;
        auto d = std::make_unique<BenchDrawing>();
        DrawSettingsScope scope(&d->m_Settings);
        FileProgress progress(nullptr);
        ReadNativeDrawing(bytes, d->m_Db, d->m_Settings, progress);
        const double elements = d->m_Db.GetCount();
        LoadFootprint result;
        // Taken from the high-water mark, so working memory the reader needs at its height counts
        // too. 40 MB over 200,000 elements is about 210 bytes each.
        result.m_BytesPerElement = meter.ExtraMegabytes() * 1024.0 * 1024.0 / elements;
        result.m_FileBytesPerElement = static_cast<double>(bytes.size()) / elements;
        return result;
    }();
    return footprint;
}

void BM_LoadedBytesPerElement(benchmark::State& state) {
    // The measuring happens in this call; the loop below only satisfies the benchmark library, so
    // its time says nothing about loading.
    const LoadFootprint& f = FirstLoadFootprint();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
    }
    state.counters["bytes_per_element"] = f.m_BytesPerElement;
    state.counters["file_bytes_per_element"] = f.m_FileBytesPerElement;
    state.counters["per_file"] = f.m_BytesPerElement / f.m_FileBytesPerElement;
}
// First, before any other load has left freed memory behind.
BENCHMARK(BM_LoadedBytesPerElement)->Iterations(1);

void BM_SaveToMemory(benchmark::State& state) {
    BenchDrawing& d = Source();
    DrawSettingsScope scope(&d.m_Settings);
    std::size_t size = 0;
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        FileProgress progress(nullptr);
        ByteWriter out;
        WriteNativeDrawing(d.m_Db, d.m_Settings, progress, out);
        size = out.Size();
        // Later iterations can reuse memory freed by earlier ones and show less, so the largest
        // peak is kept.
        peak = std::max(peak, meter.ExtraMegabytes());
    }
    Report(state, size, peak);
}
BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
    BenchDrawing& d = Source();
    DrawSettingsScope scope(&d.m_Settings);
    const std::string path = TempPath();
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        CDrawFile(nullptr, d.m_Db, d.m_Settings).SaveDrawing(path);
        peak = std::max(peak, meter.ExtraMegabytes());
    }
    // The size is read from the file itself, so this has to come before the removal.
    Report(state, std::filesystem::file_size(path), peak);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_LoadFromMemory(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = SourceBytes();
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        auto d = std::make_unique<BenchDrawing>();
        DrawSettingsScope scope(&d->m_Settings);
        FileProgress progress(nullptr);
        ReadNativeDrawing(bytes, d->m_Db, d->m_Settings, progress);
        peak = std::max(peak, meter.ExtraMegabytes());
        // Destroying the loaded drawing is kept out of the load time.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    Report(state, bytes.size(), peak);
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = SourceBytes();
    const std::string path = TempPath();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // first load opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        auto d = std::make_unique<BenchDrawing>();
        DrawSettingsScope scope(&d->m_Settings);
        CDrawFile(nullptr, d->m_Db, d->m_Settings).LoadDrawing(path);
        peak = std::max(peak, meter.ExtraMegabytes());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    Report(state, bytes.size(), peak);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

} // namespace
