// The document's lookups on a drawing of the size the program meets: 50,000 base elements,
// 200 rooms with 2,000 takeoff figures (two per takeoff row), 5,000 formula carriers and a
// catalogue of 300 finishes. Targets: ReadFigureRecord < 0.1 ms, GetNextDetailNo < 10 ms,
// SetDetailValue < 5 ms, a pick with hidden elements (every 25th base element hidden) < 20 ms;
// the rebuild of the lookup index after a change that bypassed the document is timed
// alongside.
#include "BenchDrawing.h"

#include "document/DocumentControl.h"
#include "document/FigureIndex.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonLookups.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopToolsPick.h"

#include <benchmark/benchmark.h>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int32_t BaseElements = 50'000;
constexpr std::int32_t Rooms = 200;
constexpr std::int32_t FiguresPerRoom = 10;
constexpr std::int32_t Carriers = 5'000;
constexpr std::int32_t CatalogRows = 300;

struct DocumentDrawing {
    benchdoc::BenchDrawing drawing;
    std::vector<std::int32_t> figures;

    DocumentDrawing() {
        benchdoc::InstallCatalog(CatalogRows);
        for (std::int32_t i = 0; i < BaseElements; ++i) {
            drawing.AddLine(0, UserAreaBytes(), i, 0, i + 1, 1);
        }
        std::int32_t key = 0;
        for (std::int16_t room = 1; room <= Rooms; ++room) {
            for (std::int16_t side = 1; side <= 4; ++side) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                WriteInt(a, R::nSideNo, side);
                drawing.AddLine(1, a);
            }
            for (std::int32_t f = 0; f < FiguresPerRoom; ++f) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                const std::int32_t slotCount = f % 5 == 0 ? 2 : 1;
                for (std::int32_t k = 0; k < slotCount; ++k) {
                    const std::int32_t o = T::SlotOffset(k);
                    WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(f / 2 + 1 + 10 * k), o);
                    WriteStr(a, T::sPartsCode, u"F250", o);
                    WriteStr(a, T::sFinishCode, u"K250", o);
                    WriteStr(a, T::sFormulaArea, u"guid_" + benchdoc::KeyOf(++key), o);
                    drawing.AddCarrier(benchdoc::KeyOf(key), u"(3.60+2.70)*2*2.40");
                    WriteStr(a, T::sFormulaLength, u"guid_" + benchdoc::KeyOf(++key), o);
                    drawing.AddCarrier(benchdoc::KeyOf(key), u"12.60");
                    WriteStr(a, T::sFitsNo1, u"3 4 ", o);
                    WriteDouble(a, T::dArea, 12.5, o);
                    WriteDouble(a, T::dFactor, 1.0, o);
                }
                const std::int16_t layer = f % 3 == 0   ? LayerTable::AreaLayerNo(1 + f % 30)
                                           : f % 3 == 1 ? LayerTable::LengthLayerNo(2)
                                                        : LayerTable::AreaLayerNo(5);
                figures.push_back(drawing.AddLine(layer, a));
            }
        }
        while (key < Carriers) {
            drawing.AddCarrier(benchdoc::KeyOf(++key), u"1");
        }
        for (std::int32_t n = 1; n <= BaseElements; n += 25) {
            drawing.Doc().SetElementVisible(n, false);
        }
    }
};

DocumentDrawing& Drawing() {
    static DocumentDrawing d;
    return d;
}

void BM_ReadFigureRecord(benchmark::State& state) {
    DocumentDrawing& d = Drawing();
    std::size_t i = 0;
    mdlCommon::FigureRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mdlCommon::ReadFigureRecord(
            d.drawing.Doc(), d.figures[i++ % d.figures.size()], record));
    }
}
BENCHMARK(BM_ReadFigureRecord)->Unit(benchmark::kMicrosecond);

void BM_GetNextDetailNo(benchmark::State& state) {
    DocumentDrawing& d = Drawing();
    std::int16_t room = 0;
    for (auto _ : state) {
        std::int16_t detail = 0;
        benchmark::DoNotOptimize(
            mdlCommon::GetNextDetailNo(static_cast<std::int16_t>(1 + room++ % Rooms), detail));
    }
}
BENCHMARK(BM_GetNextDetailNo)->Unit(benchmark::kMicrosecond);

void BM_SetDetailValue(benchmark::State& state) {
    Drawing();
    std::int32_t i = 0;
    for (auto _ : state) {
        const auto room = static_cast<std::int16_t>(1 + i % Rooms);
        const auto detail = static_cast<std::int16_t>(1 + (i / Rooms) % (FiguresPerRoom / 2));
        mdlCommon::SetDetailValue(room, detail, u"(3.60+2.70)*2", u"", 12.6, false);
        ++i;
    }
}
BENCHMARK(BM_SetDetailValue)->Unit(benchmark::kMicrosecond);

void BM_PickWithHidden(benchmark::State& state) {
    DocumentDrawing& d = Drawing();
    std::int32_t i = 0;
    for (auto _ : state) {
        const double x = 0.5 + (i++ % 1000) * 37;
        benchmark::DoNotOptimize(
            mdlCommon::SelectWithHidden(d.drawing.Doc(), false, x, 0.5, x, 0.5, 0));
    }
}
BENCHMARK(BM_PickWithHidden)->Unit(benchmark::kMillisecond);

void BM_IndexRebuild(benchmark::State& state) {
    DocumentDrawing& d = Drawing();
    for (auto _ : state) {
        d.drawing.Doc().Index().Invalidate();
        std::int16_t detail = 0;
        benchmark::DoNotOptimize(mdlCommon::GetNextDetailNo(1, detail));
    }
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);

} // namespace
