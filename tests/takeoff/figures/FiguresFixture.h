// The takeoff figure tests' drawing: a control on a hidden view form with the layer table, a
// catalogue set by the test, drawing settings written by position, and elements added on
// named layers.
#pragma once

#include "../document/DocumentFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace figurestest {

class FiguresFixture : public documenttest::DocumentFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The master catalogue in memory.
    static void SetCatalog(std::vector<std::u16string> rows);
    // Values of the drawing's settings area at byte positions.
    void SetSettingInt(std::int32_t position, std::int16_t value);
    void SetSettingDouble(std::int32_t position, double value);
    void SetSettingStr(std::int32_t position, const std::u16string& value);
    std::int16_t LayerNo(const std::u16string& name);
    // A line on the named layer.
    std::int32_t Line(const std::u16string& layer, double x1, double y1, double x2, double y2);
    void MoveToLayer(std::int32_t elementNo, const std::u16string& layer);
    // A hatch over the polygon on the current layer.
    std::int32_t Hatch(std::vector<double> xs, std::vector<double> ys);
    // Saves the drawing, clears the control and loads the file again.
    void SaveAndReload();
};

} // namespace figurestest
