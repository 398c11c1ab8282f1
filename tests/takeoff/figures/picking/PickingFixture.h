// A view form that is never shown with its document control current, the layer table created,
// and helpers to add elements on named layers and to write their user-data numbers.
#pragma once

#include "harness/CommandHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace pickingtest {

class PickingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    std::int32_t Line(double x1, double y1, double x2, double y2);
    std::int32_t Arc(double cx, double cy, double r, double start, double end);
    void OnLayer(std::int32_t elementNo, const std::u16string& layer);
    void SetInt(std::int32_t elementNo, std::int32_t position, std::int16_t value);
    void SetDouble(std::int32_t elementNo, std::int32_t position, double value);
    // The live elements from the back of the drawing order to the front.
    std::vector<std::int32_t> BackToFront();

    takeofftest::CommandHarness m_harness;
};

} // namespace pickingtest
