// Deleting one fitting on a large drawing: 2,000 fittings (a symbol and a mark each on
// "Fits"), each deducted from one of 6,000 wall figures spread over the 30 Length and 30 Area
// layers, every figure with nine rows whose deduction lists hold fitting numbers and whose
// formulas lie in carriers. The delete
// takes the fitting's term and number out of the rows that list it and removes its elements.
// Target: < 100 ms per delete.
#include "BenchDrawing.h"

#include "fittings/clsCmdDelFits.h"

#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "platform/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t Fittings = 2'000;
constexpr std::int32_t Figures = 6'000;
constexpr std::int32_t Rooms = 500;

struct FittingDrawing {
    benchdoc::BenchDrawing drawing;
    std::vector<std::int32_t> symbols;

    FittingDrawing() {
        benchdoc::InstallCatalog(10);
        const std::int16_t fits = mdlDevelopTools::LayerNoOfName(drawing.Doc(), u"Fits");
        for (std::int16_t n = 1; n <= Fittings; ++n) {
            FittingRecord f;
            f.nFitsNo = n;
            f.sMark = u"W" + runtime::CStr(static_cast<int>(n));
            f.nCount = 1;
            f.dOpeningArea = 1.8;
            UserAreaBytes a;
            f.Write(a);
            symbols.push_back(drawing.AddLine(fits, a, n * 10.0, 0, n * 10.0 + 900, 0));
            drawing.AddLine(fits, a, n * 10.0, 500, n * 10.0 + 300, 500);
        }
        // Formulas live in carriers, as the program keeps them: each figure's first row has
        // its own pair, the other rows share a pair per room and row.
        std::int32_t keys = 0;
        const auto carrier = [&](const std::u16string& text) {
            const std::u16string key = benchdoc::KeyOf(++keys);
            drawing.AddCarrier(key, text);
            return u"guid_" + key;
        };
        std::vector<std::array<std::u16string, 2>> shared;
        for (std::int32_t r = 0; r < Rooms * (T::SlotCount - 1); ++r) {
            shared.push_back({carrier(u"10.00*2.40"), carrier(u"10.00")});
        }
        for (std::int32_t g = 0; g < Figures; ++g) {
            UserAreaBytes a;
            const std::int16_t room = static_cast<std::int16_t>(1 + g % Rooms);
            WriteInt(a, R::nRecNum, room);
            WriteDouble(a, R::dFloorArea, 24.0);
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                // Fitting g + 1 stands on row 0 of figure g; every row lists others too.
                const int own = g < Fittings ? g + 1 : 0;
                const int other = 1 + (g * 7 + k * 13) % Fittings;
                const std::u16string list = (k == 0 && own > 0 ? runtime::CStr(own) + u" " : u"") +
                                            runtime::CStr(other) + u" ";
                WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(1 + k), o);
                WriteStr(a, T::sPartsCode, u"F001", o);
                WriteStr(a, T::sFinishCode, u"K001", o);
                WriteStr(a, T::sFitsNo1, list, o);
                if (k == 0) {
                    const std::u16string term = own > 0 ? u"-W" + runtime::CStr(own) : u"";
                    WriteStr(a, T::sFormulaArea, carrier(u"10.00*2.40" + term), o);
                    WriteStr(a, T::sFormulaLength, carrier(u"10.00" + term), o);
                } else {
                    const auto& pair = shared[static_cast<std::size_t>((room - 1) * 8 + k - 1)];
                    WriteStr(a, T::sFormulaArea, pair[0], o);
                    WriteStr(a, T::sFormulaLength, pair[1], o);
                }
                WriteDouble(a, T::dArea, 24.0, o);
            }
            const std::int16_t layer = g % 2 == 0 ? LayerTable::LengthLayerNo(1 + g / 2 % 30)
                                                  : LayerTable::AreaLayerNo(1 + g / 2 % 30);
            drawing.AddLine(layer, a);
        }
    }
};

void BM_DeleteFitting(benchmark::State& state) {
    static FittingDrawing d;
    std::size_t next = 0;
    for (auto _ : state) {
        clsCmdDelFits::DeleteFitting(d.drawing.Control(), d.drawing.Doc(), d.symbols[next++ % d.symbols.size()]);
    }
}
BENCHMARK(BM_DeleteFitting)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
