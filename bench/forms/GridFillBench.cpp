// Filling the spreadsheet grid the way the takeoff list fills it: 1,000 rows of 16 columns
// with a check box, a list of 30 layer sets, a coloured button, catalogue texts, a memo, a
// formula, two numbers with 2 decimals, a right-aligned total, a hidden part code and a
// hidden entry index, the locks of columns 4 to 15 and a bottom border per row. Goal: under
// 50 ms for the fill of a shown grid.
#include "platform/forms/qt/SpreadGrid.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace forms;

constexpr int kRows = 1000;
constexpr int kCols = 16;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_forms";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // kept to the end: Qt's teardown among statics crashes
    }
}

std::vector<std::u16string> LayerSets() {
    std::vector<std::u16string> sets;
    for (int i = 1; i <= 30; ++i) {
        const std::string digits = std::to_string(i);
        sets.emplace_back(digits.begin(), digits.end());
    }
    return sets;
}

// The list's set-up at load: widths, headers and the hidden entry-index column.
void SetUp(SpreadGrid& grid) {
    static const char16_t* const headers[kCols] = {
        u"選択",   u"表\r示", u"ﾊｯﾁﾝｸﾞ", u"部位",    u"仕\r上", u"場所", u"材料",   u"規格",
        u"単\r位", u"メモ",   u"増減式", u"高さ(m)", u"係数",   u"行計", u"Potion", u"DataIndex"};
    static const int widths[kCols] = {500, 500,  800,  700, 400, 850,  1500, 1300,
                                      350, 1500, 2500, 800, 800, 1000, 10,   0};
    grid.SetMaxCols(kCols);
    grid.SetRowHeightTwips(0, 600);
    for (int col = 1; col <= kCols; ++col) {
        grid.SetColWidthTwips(col, widths[col - 1]);
        grid.SetText(col, 0, headers[col - 1]);
    }
    grid.SetColHidden(16, true);
}

void Fill(SpreadGrid& grid, const std::vector<std::u16string>& sets) {
    const SpreadCellType check = SpreadCellType::CheckBox().Aligned(SpreadAlign::Center);
    const SpreadCellType layerSet = SpreadCellType::ComboBox(sets, true);
    const SpreadCellType button = SpreadCellType::Button();
    const SpreadCellType formula = SpreadCellType::Edit(32767);
    const SpreadCellType number = SpreadCellType::Number(2);
    const SpreadCellType total = SpreadCellType::Number(2).Aligned(SpreadAlign::Right);

    grid.ClearRange(1, 1, 10, kRows, false);
    grid.SetMaxRows(kRows);
    grid.ClearSelection();
    for (int row = 1; row <= kRows; ++row) {
        grid.SetCellType(1, row, check);
        grid.SetValue(1, row, 0);
        grid.SetCellType(2, row, layerSet);
        grid.SetComboIndex(2, row, row % 30);
        grid.SetCellType(3, row, button);
        grid.SetButtonColor(3, row, gdi::Rgb(row % 256, 128, 255 - row % 256));
        grid.SetText(4, row, u"内壁");
        grid.SetText(5, row, u"003");
        grid.SetText(6, row, u"居室");
        grid.SetText(7, row, u"ビニールクロス");
        grid.SetText(8, row, u"量産品");
        grid.SetText(9, row, u"㎡");
        grid.SetText(10, row, u"南面");
        grid.SetCellType(11, row, formula);
        grid.SetText(11, row, u"( 3.60 + 2.70 ) * 2 - 0.80");
        grid.SetCellType(12, row, number);
        grid.SetValue(12, row, 2.4);
        grid.SetCellType(13, row, number);
        grid.SetValue(13, row, 1.0 + row * 0.01);
        grid.SetCellType(14, row, total);
        grid.SetValue(14, row, 11.8 * 2.4);
        grid.SetText(15, row, u"201");
        grid.SetValue(16, row, row - 1);
        grid.SetLock(4, row, 15, row, true);
        grid.SetBorder(1, row, 14, row, SpreadBorderBottom, true);
    }
    grid.SetMaxRows(kRows);
    grid.SetColHidden(15, true);
}

// The list's refill before every showing, on a shown grid of a maximised window.
static void BM_GridFill1000x16(benchmark::State& state) {
    EnsureApplication();
    const std::vector<std::u16string> sets = LayerSets();
    SpreadGrid grid;
    grid.resize(1280, 720);
    SetUp(grid);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        Fill(grid, sets);
    }
    state.counters["cells"] = kRows * kCols;
}
BENCHMARK(BM_GridFill1000x16)->Unit(benchmark::kMillisecond);

// The same, with the grid created and set up first, as the first showing does.
static void BM_GridCreateAndFill1000x16(benchmark::State& state) {
    EnsureApplication();
    const std::vector<std::u16string> sets = LayerSets();
    for (auto _ : state) {
        SpreadGrid grid;
        grid.resize(1280, 720);
        SetUp(grid);
        grid.show();
        Fill(grid, sets);
    }
}
BENCHMARK(BM_GridCreateAndFill1000x16)->Unit(benchmark::kMillisecond);

// The refill and the paint that shows it.
static void BM_GridFillAndPaint1000x16(benchmark::State& state) {
    EnsureApplication();
    const std::vector<std::u16string> sets = LayerSets();
    SpreadGrid grid;
    grid.resize(1280, 720);
    SetUp(grid);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        Fill(grid, sets);
        grid.View()->viewport()->repaint();
    }
}
BENCHMARK(BM_GridFillAndPaint1000x16)->Unit(benchmark::kMillisecond);

} // namespace
