/*
 * Fills the open composite dialog through its own widgets, in a fixed order. The option for the
 * kind is checked first, then each finish grid has its tab shown, its part chosen and its row
 * clicked. Openings follow on the tab of grid 9, and the boxes and options come last, with the
 * first tab showing again.
 */
#include "harness/CompositeDialog.h"

#include "harness/GridDriver.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>

namespace takeofftest {

void FillCompositeDialog(forms::FormDriver& d, int kind,
                         const std::map<int, CompositeFinish>& grids,
                         const std::vector<std::pair<std::string, std::u16string>>& boxes,
                         const std::vector<CompositeOpening>& openings,
                         const std::u16string& openingPart) {
    d.SetChecked(forms::IndexedName("optMenu", kind), true);
    // A missing drop-down or part fails the test but leaves only this lambda, so the filling goes
    // on with the next step.
    const auto choosePart = [&d](int grid, const std::u16string& part) {
        auto* combo = d.GetForm().findChild<QComboBox*>(forms::IndexedName("cmbPos", grid));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(QString::fromStdU16String(part));
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
    };
    // The tab that shows each finish grid, by kind.
    static const std::map<int, std::map<int, int>> tabOf = {
        {0, {{0, 1}}},
        {1, {{0, 1}}},
        {2, {{7, 0}}},
        {3, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {9, 5}}},
        {4, {{4, 1}, {5, 2}}},
        {5, {{6, 0}, {8, 1}, {1, 2}}}};
    auto* tabs = d.GetForm().findChild<QTabBar*>("tabSetting");
    ASSERT_NE(tabs, nullptr);
    // A grid the kind does not list makes at() throw: kind 4 shows grid 5 on tab 2 but has no grid
    // 9, so openings need kind 3.
    const auto showTab = [&](int grid) { tabs->setCurrentIndex(tabOf.at(kind).at(grid)); };
    for (const auto& [grid, finish] : grids) {
        showTab(grid);
        choosePart(grid, finish.part);
        GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", grid)).Click(1, finish.row);
    }
    if (!openings.empty()) {
        showTab(9);
        choosePart(9, openingPart);
        GridDriver list(d.GetForm(), QStringLiteral("vaSpread1(10)"));
        // Grid rows count from 1, so openings[0] goes to row 1. Each opening double-clicks the
        // finish in grid 9 before its cells in grid 10 are typed.
        for (std::size_t r = 0; r < openings.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            GridDriver(d.GetForm(), QStringLiteral("vaSpread1(9)")).DoubleClick(1, 1);
            list.SetCell(1, row, openings[r].w);
            list.SetCell(2, row, openings[r].h);
            list.SetCell(3, row, openings[r].count);
        }
    }
    tabs->setCurrentIndex(0);
    for (const auto& [name, text] : boxes) {
        // For an option the paired text is ignored.
        if (name.starts_with("opt")) {
            d.SetChecked(QString::fromStdString(name), true);
        } else {
            d.SetText(QString::fromStdString(name), text);
        }
    }
}

} // namespace takeofftest
