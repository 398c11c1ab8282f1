// The document's lookups on a drawing of the size the program meets: 50,000 base elements,
// 200 rooms with 2,000 takeoff figures (two per takeoff row), 5,000 formula carriers and a
// catalogue of 300 finishes. Targets: ReadFigureRecord < 0.1 ms, GetNextDetailNo < 10 ms,
// SetDetailValue < 5 ms, a pick with hidden elements (every 25th base element hidden) < 20 ms;
// the rebuild of the lookup index after a change that bypassed the document is timed
// alongside. On drawings of their own: taking a fitting's deduction back from figures on all
// 60 Area and Length layers with 9 rows each < 100 ms, and finding the hatches an opening
// was cut out of among 200 hatches of its room < 50 ms.
#include "BenchDrawing.h"

#include "document/DocumentControl.h"
#include "document/FigureIndex.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonDeduction.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Times document lookups and edits on three drawings, each built once on first use and kept in a
// function static, so that repeated runs of a benchmark do not pay for building again.
// Constructing a drawing makes its document the current one. The benchmarks on the first drawing
// rely on that and are registered ahead of the others; those on the deduction and hatch drawings
// select their document with CurrentScope. The catalogue is global and is installed with the same
// row count by both drawings that need it.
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
        // Added before anything else, because the hiding loop at the end addresses these lines by
        // the numbers 1 to 50,000.
        for (std::int32_t i = 0; i < BaseElements; ++i) {
            drawing.AddLine(0, UserAreaBytes(), i, 0, i + 1, 1);
        }
        std::int32_t key = 0;
        for (std::int16_t room = 1; room <= Rooms; ++room) {
            // Four side lines per room, 800 in total, carry a room number but no takeoff slots, so
            // a search by room also meets records that are not figures.
            for (std::int16_t side = 1; side <= 4; ++side) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                WriteInt(a, R::nSideNo, side);
                drawing.AddLine(1, a);
            }
            for (std::int32_t f = 0; f < FiguresPerRoom; ++f) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                // Figures 0 and 5 of a room fill two slots and the other eight fill one, which
                // makes 12 slots and 24 formula carriers a room.
                const std::int32_t slotCount = f % 5 == 0 ? 2 : 1;
                for (std::int32_t k = 0; k < slotCount; ++k) {
                    const std::int32_t o = T::SlotOffset(k);
                    // Two neighbouring figures share a detail number in their first slot: figures
                    // 0 and 1 get 1, figures 8 and 9 get 5. A second slot is shifted by 10, so
                    // figure 5 holds 3 and 13.
                    WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(f / 2 + 1 + 10 * k), o);
                    // The codes must exist in the installed catalogue; with 300 rows it runs from
                    // F000/K000 to F299/K299.
                    WriteStr(a, T::sPartsCode, u"F250", o);
                    WriteStr(a, T::sFinishCode, u"K250", o);
                    // The field holds the key behind the prefix guid_, while the carrier is named
                    // by the bare key. Both must use the same number, so the key is counted up
                    // here and reused on the next line.
                    WriteStr(a, T::sFormulaArea, u"guid_" + benchdoc::KeyOf(++key), o);
                    drawing.AddCarrier(benchdoc::KeyOf(key), u"(3.60+2.70)*2*2.40");
                    WriteStr(a, T::sFormulaLength, u"guid_" + benchdoc::KeyOf(++key), o);
                    drawing.AddCarrier(benchdoc::KeyOf(key), u"12.60");
                    WriteStr(a, T::sFitsNo1, u"3 4 ", o);
                    WriteDouble(a, T::dArea, 12.5, o);
                    WriteDouble(a, T::dFactor, 1.0, o);
                }
                // Spreads a room's figures over several layers: 0, 3, 6 and 9 go to Area sets 1,
                // 4, 7 and 10; 1, 4 and 7 to Length set 2; 2, 5 and 8 to Area set 5.
                const std::int16_t layer = f % 3 == 0   ? LayerTable::AreaLayerNo(1 + f % 30)
                                           : f % 3 == 1 ? LayerTable::LengthLayerNo(2)
                                                        : LayerTable::AreaLayerNo(5);
                figures.push_back(drawing.AddLine(layer, a));
            }
        }
        // The figures have used 200 x 24 = 4,800 keys by now, so this adds 200 carriers that no
        // figure refers to.
        while (key < Carriers) {
            drawing.AddCarrier(benchdoc::KeyOf(++key), u"1");
        }
        // Hides numbers 1, 26, 51 and so on up to 49,976, which is 2,000 base lines.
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
    // Kept outside the loop, so one record object is refilled by each read.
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
    // Called for its side effect: the first call builds the drawing and installs the document that
    // SetDetailValue works on.
    Drawing();
    std::int32_t i = 0;
    for (auto _ : state) {
        const auto room = static_cast<std::int16_t>(1 + i % Rooms);
        // Moves to the next detail after a full round of rooms, so 1,000 iterations touch each
        // pair once. For i = 437 the room is 38 and the detail 3.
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
        // Base line i runs from (i, 0) to (i + 1, 1), so each pick hits the midpoint of one. Steps
        // of 37 reach x = 36,963.5 before repeating, and each 25th pick falls on a hidden line.
        const double x = 0.5 + (i++ % 1000) * 37;
        benchmark::DoNotOptimize(
            mdlCommon::SelectWithHidden(d.drawing.Doc(), false, x, 0.5, x, 0.5, 0));
    }
}
BENCHMARK(BM_PickWithHidden)->Unit(benchmark::kMillisecond);

void BM_IndexRebuild(benchmark::State& state) {
    DocumentDrawing& d = Drawing();
    for (auto _ : state) {
        // Dropping the index makes the next lookup build it again, so the time measured is one
        // rebuild plus one lookup.
        d.drawing.Doc().Index().Invalidate();
        std::int16_t detail = 0;
        benchmark::DoNotOptimize(mdlCommon::GetNextDetailNo(1, detail));
    }
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);

// Makes a drawing's document the current one for one benchmark and gives the previous one
// back.
class CurrentScope {
public:
    explicit CurrentScope(DocumentControl& doc) : m_previous(CurrentDocument()) {
        SetCurrentDocument(&doc);
    }
    ~CurrentScope() { SetCurrentDocument(m_previous); }
    // A copy would put the previous document back a second time, possibly after another one had
    // been installed.
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    // Not owned; the previous document must outlive the scope.
    DocumentControl* m_previous;
};

constexpr std::int32_t DeductionBaseElements = 10'000;
constexpr std::int32_t FiguresPerLayer = 10;

// Fitting 3 (mark W1) deducted from the nine rows of one figure on each of the 60 Area and
// Length layers; nine more figures per layer that do not list it; formulas kept under keys as
// the program keeps them; 10,000 base lines.
struct DeductionDrawing {
    benchdoc::BenchDrawing drawing;
    std::int32_t fitting = 0;
    // Each listing figure with its record as first written, one per layer and so 60 entries, from
    // which Restore puts the drawing back.
    std::vector<std::pair<std::int32_t, UserAreaBytes>> listing;

    DeductionDrawing() {
        benchdoc::InstallCatalog(CatalogRows);
        for (std::int32_t i = 0; i < DeductionBaseElements; ++i) {
            drawing.AddLine(0, UserAreaBytes(), i, 0, i + 1, 1);
        }
        UserAreaBytes f;
        WriteInt(f, FittingRecordLayout::nFitsNo, 3);
        WriteStr(f, FittingRecordLayout::sMark, u"W1");
        WriteInt(f, FittingRecordLayout::nCount, 1);
        // The layer is found by name in the layer table, which the BenchDrawing constructor has
        // already created.
        fitting = drawing.AddLine(mdlDevelopTools::LayerNoOfName(u"Fits"), f);
        std::int16_t room = 0;
        std::int32_t key = 0;
        for (std::int16_t set = 1; set <= 30; ++set) {
            for (const std::int16_t layer :
                 {LayerTable::AreaLayerNo(set), LayerTable::LengthLayerNo(set)}) {
                // One room per layer, so the ten figures of a layer share a room and rooms run
                // from 1 to 60.
                ++room;
                for (std::int32_t n = 0; n < FiguresPerLayer; ++n) {
                    UserAreaBytes a;
                    WriteInt(a, R::nRecNum, room);
                    WriteDouble(a, R::dFloorArea, 22.03);
                    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                        const std::int32_t o = T::SlotOffset(k);
                        // Distinct within the room: slot 3 of figure 2 gets 3 + 1 + 20 = 24.
                        WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(k + 1 + 10 * n), o);
                        WriteStr(a, T::sPartsCode, u"F010", o);
                        WriteStr(a, T::sFinishCode, u"K010", o);
                        for (const RecordField& field : {T::sFormulaArea, T::sFormulaLength}) {
                            WriteStr(a, field, u"guid_" + benchdoc::KeyOf(++key), o);
                            drawing.AddCarrier(benchdoc::KeyOf(key), Formula);
                        }
                        // This list is what sets the figures apart. All formulas end in -W1, but
                        // figure 0 alone names fitting 3, between other content that has to
                        // survive the removal.
                        WriteStr(a, T::sFitsNo1, n == 0 ? u"7 3 " : u"7 ", o);
                        WriteDouble(a, T::dArea, 22.03, o);
                    }
                    const std::int32_t figure = drawing.AddLine(layer, a);
                    if (n == 0) {
                        listing.emplace_back(figure, a);
                    }
                }
            }
        }
    }

    static constexpr const char16_t* Formula = u"(3.60+2.70)*2*2.40-W1";

    // The listing figures as they were before a removal: records, lists and formulas.
    void Restore() {
        DocumentControl& doc = drawing.Doc();
        for (const auto& [figure, area] : listing) {
            // The record goes back before the formulas, so its key fields hold their first values
            // again when the texts are stored.
            doc.WriteElementArea(figure, area);
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                mdlCommon::StoreFormulaString(doc, figure, T::sFormulaArea.Position, k, Formula);
                mdlCommon::StoreFormulaString(doc, figure, T::sFormulaLength.Position, k, Formula);
            }
        }
    }
};

DeductionDrawing& Deductions() {
    static DeductionDrawing d;
    return d;
}

void BM_RemoveFitsDeduction(benchmark::State& state) {
    DeductionDrawing& d = Deductions();
    const CurrentScope scope(d.drawing.Doc());
    for (auto _ : state) {
        state.PauseTiming();
        // A removal changes the figures, so without this the second iteration would find no
        // deduction left to take back. It is kept out of the measured time.
        d.Restore();
        state.ResumeTiming();
        mdlCommon::RemoveFitsDeduction(d.fitting);
    }
}
BENCHMARK(BM_RemoveFitsDeduction)->Unit(benchmark::kMillisecond);

constexpr std::int32_t RoomHatches = 200;

// 200 hatch figures of one room, each a 4 x 3 m rectangle with a 1 x 1 m hole, side by side;
// the opening hatch over the hole of the 100th; 10,000 base lines.
struct HatchDrawing {
    benchdoc::BenchDrawing drawing;
    std::int32_t opening = 0;

    HatchDrawing() {
        // These lie between y = -10 and y = -9, below the hatches, which start at y = 0, so they
        // add elements to search without touching an outline.
        for (std::int32_t i = 0; i < DeductionBaseElements; ++i) {
            drawing.AddLine(0, UserAreaBytes(), i, -10, i + 1, -9);
        }
        const std::filesystem::path patterns =
            std::filesystem::temp_directory_path() / "bench-document-hatch.ini";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before SetHatchInfo is given its path.
        std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                   "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
        CVelmoraCtrl& c = drawing.Control();
        // About 20 fill lines a hatch.
        c.SetHatchInfo(QString::fromStdString(patterns.string()), QStringLiteral("DIAG"), 0, 250);
        DocumentControl& doc = drawing.Doc();
        UserAreaBytes record;
        WriteInt(record, R::nRecNum, 1);
        for (std::int32_t i = 0; i < RoomHatches; ++i) {
            // Hatches are 4,000 wide and start 5,000 apart, leaving a gap of 1,000 so that
            // neighbours share no edge.
            const double x = i * 5000.0;
            // The four lines form a closed ring, each starting where the last one ended. Braced
            // initialisers are evaluated left to right, so the element numbers follow the ring.
            const std::int32_t outer[] = {
                c.AddLine(x, 0, x + 4000, 0), c.AddLine(x + 4000, 0, x + 4000, 3000),
                c.AddLine(x + 4000, 3000, x, 3000), c.AddLine(x, 3000, x, 0)};
            const std::int32_t hole[] = {c.AddLine(x + 1000, 1000, x + 2000, 1000),
                                         c.AddLine(x + 2000, 1000, x + 2000, 2000),
                                         c.AddLine(x + 2000, 2000, x + 1000, 2000),
                                         c.AddLine(x + 1000, 2000, x + 1000, 1000)};
            // The hatch is first made from the outer ring and then edited with the hole's lines.
            // The number EditHatchElm returns is the one used from here on.
            const std::int32_t hatch = doc.EditHatchElm(c.AddHatchElm(0, 0, 4, outer), 4, hole);
            doc.WriteElementArea(hatch, record);
            if (i == RoomHatches / 2) {
                // Made from the very lines that cut the hole, so both outlines agree exactly. At i
                // = 100 the hole spans x from 501,000 to 502,000. This has to happen before those
                // lines are deleted below.
                opening = c.AddHatchElm(0, 0, 4, hole);
                doc.WriteElementArea(opening, record);
            }
            // The construction lines have served their purpose; what remains is the hatches and
            // the base lines.
            doc.Delete(outer);
            doc.Delete(hole);
        }
        std::filesystem::remove(patterns);
    }
};

HatchDrawing& Hatches() {
    static HatchDrawing d;
    return d;
}

void BM_FindHatchesOnOutline(benchmark::State& state) {
    HatchDrawing& d = Hatches();
    const CurrentScope scope(d.drawing.Doc());
    std::int16_t count = 0;
    std::vector<std::int32_t> list;
    for (auto _ : state) {
        mdlCommon::FindHatchesOnOutline(d.drawing.Doc(), d.opening, count, list);
        // The opening lies on the hole of a single hatch, so any other count means the search did
        // not do the work being timed.
        if (count != 1) {
            state.SkipWithError("the opening's hatch was not found");
        }
    }
}
BENCHMARK(BM_FindHatchesOnOutline)->Unit(benchmark::kMillisecond);

} // namespace
