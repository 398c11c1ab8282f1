// Writing a DXF of 100,000 elements (lines, with every tenth a circle, an arc, a four-point
// polyline or a text): the drawing is built once; each iteration writes the whole file to a
// temporary folder, through the same atomic replace as the control's export.
#include "formats/DxfWriter.h"

#include "draw/CDrawSettings.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times the DXF writer on a fixed synthetic drawing. The fill step lays the elements on a grid of
// 1,000 columns, and the benchmark then saves that one drawing over and over to the same path, so
// building it stays outside the timing. Throughput comes from the size of the file left by the
// last save, which stands for each iteration because the drawing does not change between them.
constexpr int ElementCount = 100000;

// Writes the attributes into `settings` before each element is added, so `settings` has to be the
// current drawing state. Cells are 10 units apart: element 12,345 lands at x = 3,450, y = 120.
// Colours repeat every 32 elements and line types every 13, so a pair recurs only after 416.
void Fill(CDrawSettings& settings, CDrawDatabase& db) {
    for (int i = 0; i < ElementCount; ++i) {
        settings.m_LineColor = static_cast<std::int16_t>(i % 32);
        settings.m_LineType = static_cast<std::int16_t>(i % 13);
        const double x = (i % 1000) * 10.0;
        const double y = (i / 1000) * 10.0;
        // Four of every 40 elements are not lines, which makes 2,500 each of circles, arcs,
        // polylines and texts.
        switch (i % 40) {
        case 10:
            db.AddElement(std::make_unique<CCircleElement>(x, y, 4.5));
            break;
        case 20:
            db.AddElement(std::make_unique<CArcElement>(x, y, 4.5, 0.3, 2.8));
            break;
        case 30: {
            const double xs[] = {x, x + 5, x + 5, x}, ys[] = {y, y, y + 5, y + 5};
            db.AddElement(std::make_unique<CPolylineElement>(4, xs, ys));
            break;
        }
        case 39:
            db.AddElement(std::make_unique<CTextElement>(x, y, &settings.m_Text, "ROOM 101"));
            break;
        default:
            db.AddElement(std::make_unique<CLineElement>(x, y, x + 7.25, y + 3.5));
            break;
        }
    }
}

void BM_DxfSave100kElements(benchmark::State& state) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    Fill(settings, db);
    // The process id keeps two runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("velmora-bench-dxf-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.dxf").string();
    for (auto _ : state) {
        if (!DxfSave(db, settings, path)) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    // With an error code, a missing file or folder does not throw after a failed save.
    std::error_code ec;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path, ec)));
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_DxfSave100kElements)->Unit(benchmark::kMillisecond);

} // namespace
