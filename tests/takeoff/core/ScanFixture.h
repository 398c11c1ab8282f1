// A view form that is never shown, its document control current, with helpers that add lines,
// arcs and strings on named layers and write the few user-data numbers the scans read.
#pragma once

#include "harness/CommandHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class DocumentControl;

namespace scantest {

class ScanFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    std::int32_t Line(double x1, double y1, double x2, double y2);
    // Angles in degrees, counter-clockwise from start to end.
    std::int32_t Arc(double cx, double cy, double r, double start, double end);
    std::int32_t Text(double x, double y, const std::u16string& text);
    // Moves the element to the layer of that name (the layer table is created at set-up).
    void OnLayer(std::int32_t elementNo, const std::u16string& layer);
    std::int16_t LayerNo(const std::u16string& layer);
    void SetInt(std::int32_t elementNo, std::int32_t position, std::int16_t value);
    void SetDouble(std::int32_t elementNo, std::int32_t position, double value);

    takeofftest::CommandHarness m_harness;
};

} // namespace scantest
