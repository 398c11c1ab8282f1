// The room editing tests' program: the takeoff fixture's drawing and masters with rooms made by
// the room-definition commands, and what the tests read back from the drawing.
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/VelmoraDocumentControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace edittest {

class EditFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    takeofftest::TakeoffFixture& F() { return *m_fixture; }
    takeofftest::CommandHarness& H() { return m_fixture->Harness(); }
    VelmoraDocumentControl& Doc() { return m_fixture->Document(); }

    // The live elements of a layer in element-number order.
    std::vector<std::int32_t> Layer(const std::u16string& name);
    std::u16string LayerOf(std::int32_t element);
    std::int16_t IntAt(std::int32_t element, std::int32_t position);
    double DoubleAt(std::int32_t element, std::int32_t position);
    std::u16string StrAt(std::int32_t element, std::int32_t position);

    // A line on the layer carrying the room header of `source` (bytes 0 to 96) and detail
    // number `detail` in the first takeoff slot: a takeoff figure of that room.
    std::int32_t AddFigure(const std::u16string& layer, std::int32_t source,
                           std::int16_t detail = 0, double y = -500.0);
    // A text on the layer at (x, y) with the angle and anchor position; the control's current
    // attributes are left as they were.
    std::int32_t AddText(const std::u16string& layer, double x, double y, double angle,
                         std::int16_t position, const std::u16string& text);
    // The text's angle and anchor position, read through the control's current attributes.
    void TextPlacement(std::int32_t element, double& angle, std::int16_t& position);
    std::u16string TextOf(std::int32_t element);

    // Every live element's number and user data.
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> Snapshot();

private:
    std::unique_ptr<takeofftest::TakeoffFixture> m_fixture;
};

} // namespace edittest
