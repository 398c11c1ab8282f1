// A drawing control on a hidden view form, current for the document routines, with the layer
// table made, area decimals 2 and scale 100 in the drawing settings, and helpers that draw
// rectangles, hatch them on a named layer and give figures their rows.
#pragma once

#include "harness/CommandHarness.h"

#include "document/mdlCommonFigureRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class DocumentControl;
class CVelmoraCtrl;

namespace figureedittest {

class FigureEditFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    CVelmoraCtrl& Ctrl();

    // The four sides of the rectangle, counter-clockwise from (x1, y1).
    std::vector<std::int32_t> Rect(double x1, double y1, double x2, double y2);
    // A hatch over the elements, moved onto the layer of that name; its number.
    std::int32_t Hatch(const std::vector<std::int32_t>& boundary, const std::u16string& layer);
    std::int32_t RectHatch(double x1, double y1, double x2, double y2, const std::u16string& layer);
    // Cuts the rectangle out of the hatch (its sides deleted again); the new hatch.
    std::int32_t CutRect(std::int32_t hatch, double x1, double y1, double x2, double y2);
    void OnLayer(std::int32_t elementNo, const std::u16string& layer);
    std::int16_t LayerNo(const std::u16string& layer);

    // Room recNum with one row in slot `slot`: detail, area formula and value.
    void Row(std::int32_t elementNo, std::int16_t recNum, std::size_t slot, std::int16_t detail,
             const std::u16string& areaFormula, double area);
    mdlCommon::FigureRecord Record(std::int32_t elementNo);
    // The live elements of the drawing that are hatches.
    std::vector<std::int32_t> Hatches();
    // Every live element.
    std::size_t LiveCount();
    // Saves the drawing, clears the control and loads it again.
    void SaveAndReload();

    // Gives the hatch figure the hatch record of pattern DIAG, density "粗い".
    void DiagHatchRecord(std::int32_t elementNo);

    takeofftest::CommandHarness m_harness;
    std::filesystem::path m_folder;
};

} // namespace figureedittest
