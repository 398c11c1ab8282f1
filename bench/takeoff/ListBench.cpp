// The takeoff list of one room on a drawing of 300 rooms, each with 20 rows (10 measured on
// area figures, 10 items without takeoff). Target: filling the list < 200 ms.
#include "BenchDrawing.h"

#include "list/frmCmdGatherViewEx.h"

#include "core/mdlMasterIO.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Builds a synthetic drawing and times how long frmCmdGatherViewEx takes to fill itself for one
// room. The ListDrawing constructor first replaces the global catalog rows, then adds for each
// room an outline, a name text with the same user data, the item set and the measured figures,
// tied together by the room number. The application object, the drawing and the list's Load come
// first, in that order, and only SetGatherData is timed.
constexpr std::int16_t Rooms = 300;
constexpr int MeasuredRows = 10;
constexpr int ItemRows = 10;

void EnsureApplication() {
    if (QApplication::instance() == nullptr) {
        // Must be set before the QApplication is constructed, which is when Qt chooses its
        // platform plugin; offscreen lets the benchmark run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they are static like the application
        // itself and outlive this call.
        static int argc = 1;
        static char name[] = "bench_takeoff_list";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }
}

// Writes n as three digits with leading zeros by replacing each character of the template: 7 gives
// 007 and 20 gives 020. Only the last three digits survive, so codes would repeat from 1000 on;
// the callers here stay within 1 to 20.
std::u16string Code(int n) {
    std::u16string s = u"000";
    s[0] = static_cast<char16_t>(u'0' + n / 100 % 10);
    s[1] = static_cast<char16_t>(u'0' + n / 10 % 10);
    s[2] = static_cast<char16_t>(u'0' + n % 10);
    return s;
}

struct ListDrawing {
    benchdoc::BenchDrawing drawing;
    std::int32_t listedRoom = 0;

    ListDrawing() {
        std::vector<std::u16string> rows;
        for (int p = 1; p <= MeasuredRows + ItemRows; ++p) {
            rows.push_back(u"A\t" + Code(p) + u"\t部位" + Code(p));
            rows.push_back(u"B\t" + Code(p) + u"\t001\t場所\t材料\t規格\t㎡\t2");
        }
        // Counted before the empty row is appended: the 20 codes give 40 rows, while the vector
        // ends up holding 41.
        mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
        rows.emplace_back();
        mdlCommon::g_sCatalogRows = rows;

        CVelmoraCtrl& control = drawing.Control();
        std::int16_t nameLayer = -1;
        bool active = false, visible = false, selectable = false;
        drawing.Doc().GetLayerNameInfo(u"RoomName", nameLayer, active, visible, selectable);
        for (std::int16_t room = 1; room <= Rooms; ++room) {
            UserAreaBytes header;
            WriteInt(header, R::nRecNum, room);
            WriteInt(header, R::nRoomNo, room);
            WriteStr(header, R::sStair, u"1F");
            WriteStr(header, R::sRoomName, u"事務室");
            WriteDouble(header, R::dCeilingHeight, 2700);
            WriteDouble(header, R::dWoodHeight, 60);
            const std::int32_t outline = drawing.AddLine(1, header);
            const double x[] = {500.0};
            const double y[] = {500.0};
            const std::int32_t text = control.AddString(1, x, y, QStringLiteral("事務室"));
            // The direct change keeps the element number, where the undoable form would give a new
            // one, so `text` still names the string when its user data is written next.
            control.AttrDirectChange(text, -1, -1, -1, nameLayer);
            drawing.Doc().WriteElementArea(text, header);
            if (room == Rooms / 2) {
                // The list is asked for by the outline's element number, not by the room number,
                // so that number is kept, here for room 150.
                listedRoom = outline;
            }
            MasterRecord items;
            items.nCount = MeasuredRows + ItemRows;
            for (int i = 0; i < items.nCount; ++i) {
                MasterItem& item = items.Item[static_cast<std::size_t>(i)];
                item.bSelect = true;
                // Codes 001 to 020 match the catalog rows built above. The figures below use only
                // the first ten, which leaves items 011 to 020 without a figure.
                item.sPartsCode = Code(i + 1);
                item.sFinishCode = u"001";
                item.nLayerSet = 1;
                item.nColor = 3;
            }
            mdlMasterIO::SetRoomItemSet(drawing.Doc(), room, items);
            for (int f = 0; f < MeasuredRows; ++f) {
                UserAreaBytes a;
                WriteInt(a, R::nRecNum, room);
                WriteInt(a, T::nDetailNum, static_cast<std::int16_t>(f + 1));
                WriteStr(a, T::sPartsCode, Code(f + 1));
                WriteStr(a, T::sFinishCode, u"001");
                WriteStr(a, T::sFormulaArea, u"3.60*2.70");
                WriteDouble(a, T::dArea, 9.72);
                // Counts from 1, so figure f points to the item at index f, the one with the same
                // parts code.
                WriteInt(a, T::nMasterIndex, static_cast<std::int16_t>(f + 1));
                drawing.AddLine(LayerTable::AreaLayerNo(static_cast<std::int16_t>(1 + f % 30)), a);
            }
        }
    }
};

void BM_ListFillOfOneRoom(benchmark::State& state) {
    EnsureApplication();
    // Built again whenever the library calls this function, which it may do several times to
    // settle the iteration count, but always outside the timed loop.
    ListDrawing d;
    frmCmdGatherViewEx list;
    list.Load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.SetGatherData(d.listedRoom, false));
    }
    state.counters["rows"] = list.m_nRowRecCount;
}
BENCHMARK(BM_ListFillOfOneRoom)->Unit(benchmark::kMillisecond);

} // namespace
