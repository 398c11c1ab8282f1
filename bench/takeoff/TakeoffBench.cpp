// The automatic takeoff of a large drawing: 2,000 rooms with 50 figures each (100,000: a
// tenth of them area figures with two rows, the rest length and count figures), the area
// formulas of a room sharing one formula carrier. Target: collecting and writing the takeoff
// output file < 0.5 s.
#include "BenchDrawing.h"

#include "measure/clsCmdAutoGather.h"

#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Builds one large drawing and times autogather::WriteTakeoffFile over it. For each room the
// constructor adds a header record, then a formula carrier, then the figures, which name their
// room by record number and, when they are area figures, their carrier by its key. The timed loop
// writes to the same temporary path each time, and the size of that file is read before it is
// removed.
constexpr std::int16_t Rooms = 2'000;
constexpr std::int32_t FiguresPerRoom = 50;

struct TakeoffDrawing {
    benchdoc::BenchDrawing drawing;

    TakeoffDrawing() {
        benchdoc::InstallCatalog(300);
        for (std::int16_t room = 1; room <= Rooms; ++room) {
            UserAreaBytes header;
            WriteInt(header, R::nRecNum, room);
            WriteInt(header, R::nRoomNo, room);
            WriteStr(header, R::sRoomName, u"会議室");
            WriteDouble(header, R::dFloorArea, 12.5);
            WriteDouble(header, R::dCeilingHeight, 2400);
            drawing.AddLine(1, header);
            const std::u16string key = benchdoc::KeyOf(room);
            drawing.AddCarrier(key, u"3.60*2.70");
            for (std::int32_t f = 0; f < FiguresPerRoom; ++f) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                WriteInt(a, R::nPart, 2);
                // True for f = 0, 10, 20, 30 and 40, so a room has 5 two-row figures and 45 single
                // ones: 55 rows, or 110,000 in the whole drawing.
                const bool area = f % 10 == 0;
                const std::int32_t slotCount = area ? 2 : 1;
                for (std::int32_t k = 0; k < slotCount; ++k) {
                    const std::int32_t o = T::SlotOffset(k);
                    // Keeps detail numbers distinct within a room: first rows get 1 to 50, second
                    // rows 101 to 141. For f = 20 the two are 21 and 121.
                    WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(1 + f + 100 * k), o);
                    WriteStr(a, T::sPartsCode, u"F" + std::u16string(f % 2 ? u"100" : u"200"), o);
                    WriteStr(a, T::sFinishCode, u"K" + std::u16string(f % 2 ? u"100" : u"200"), o);
                    WriteStr(a, T::sMemo, u"ビニル床シート", o);
                    WriteStr(a, T::sFormulaArea, area ? u"guid_" + key : u"12.5", o);
                    WriteStr(a, T::sFormulaLength, u"3.60+2.70+3.60+2.70", o);
                    WriteDouble(a, T::dHeight, f % 3 == 0 ? 2.4 : 0.0, o);
                    WriteDouble(a, T::dFactor, 1.05, o);
                }
                // The area test comes first, then every fourth figure goes to a part layer and the
                // rest to length layers: 5, 13 and 32 per room. The remainder keeps layer indexes
                // within 1 to 30, so f = 45 lands on part layer 16.
                const std::int16_t layer = area         ? LayerTable::AreaLayerNo(1 + f % 30)
                                           : f % 4 == 1 ? LayerTable::PartLayerNo(1 + f % 30)
                                                        : LayerTable::LengthLayerNo(1 + f % 30);
                drawing.AddLine(layer, a);
            }
        }
    }
};

void BM_AutoTakeoff(benchmark::State& state) {
    // Static, so that repeated calls by the library reuse the one drawing instead of building
    // 100,000 figures again.
    static TakeoffDrawing d;
    // The process id in the name keeps benchmarks running side by side from writing to the same
    // file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("RLMDataBench" + std::to_string(::getpid()) + ".dat");
    for (auto _ : state) {
        benchmark::DoNotOptimize(autogather::WriteTakeoffFile(d.drawing.Doc(), path));
    }
    // Has to come before the removal: this form of file_size throws when the file is not there.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_AutoTakeoff)->Unit(benchmark::kMillisecond);

} // namespace
