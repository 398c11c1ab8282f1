// What the drafting tests share: a harness with the program's layer table, and the drawing read
// back as plain records (lines, arcs, strings, dimensions with their layer and colour), so that
// a test states the geometry a command left behind.
#pragma once

#include "harness/CommandHarness.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace draftingtest {

struct Element {
    std::int32_t Number = 0;
    std::int32_t Type = 0;
    std::int16_t Color = 0;
    std::int16_t LineType = 0;
    std::int16_t LineWidth = 0;
    std::int16_t Layer = -1;
    std::int32_t Tag = 0;
    // Lines: X1, Y1, X2, Y2. Arcs: CX, CY, R, start and end angle. Strings: their first point.
    std::vector<double> Data;
    std::u16string Text;
    std::int16_t FrameType = 0; // strings
    // Length dimensions: the type, definition and display points.
    std::int16_t DimType = 0;
    std::vector<double> DefX, DefY, DspX, DspY;
};

class DraftingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    takeofftest::CommandHarness& H() { return *m_h; }
    std::int16_t Layer(const std::u16string& name);
    // A line or arc placed on the named layer.
    std::int32_t LineOn(const std::u16string& layer, double x1, double y1, double x2, double y2);
    std::int32_t ArcOn(const std::u16string& layer, double cx, double cy, double r, double startDeg,
                       double endDeg);
    // Every live element, optionally only those of one type (2 line, 4 arc, 9 dimension,
    // 11 string) and layer.
    std::vector<Element> Live(std::int32_t type = 0, const std::u16string& layer = {});
    // Makes the window the active one, so that its boxes take the focus.
    static void Activate(QWidget& window);
    // Saves a picture of the widget when VT_SCREENSHOT_DIR names a folder.
    static void Screenshot(QWidget& widget, const QString& name);

    std::unique_ptr<takeofftest::CommandHarness> m_h;
};

} // namespace draftingtest
