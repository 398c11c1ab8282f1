// The room-definition tests' program: the takeoff fixture's drawing and masters, the commands
// driven through the harness, and what the tests read back: the rooms on the layers "Room" and
// "RoomName" with their records, and whether a command left feedback behind.
#pragma once

#include "harness/ModelessDriver.h"
#include "harness/TakeoffFixture.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace definetest {

// The commands of the three area kinds (0 inside, 1 miscellaneous, 2 outside).
inline constexpr std::int16_t kInside = 82;

class DefineFixture : public ::testing::Test {
protected:
    takeofftest::TakeoffFixture& F() { return *m_fixture; }
    takeofftest::CommandHarness& H() { return m_fixture->Harness(); }

    // The live elements of a layer in element-number order.
    std::vector<std::int32_t> Layer(const std::u16string& name);
    // The element's record as the takeoff reads it (header and slot 0 formulas).
    mdlCommon::FigureRecord Record(std::int32_t element);
    std::int16_t ElementType(std::int32_t element);
    std::int16_t IntAt(std::int32_t element, std::int32_t position);
    double DoubleAt(std::int32_t element, std::int32_t position);
    std::u16string StrAt(std::int32_t element, std::int32_t position);

    // Starts a command of the kind with the master choice answered, and finds its window.
    void StartKind(std::int16_t kind, const std::u16string& master = {});
    takeofftest::ModelessDriver& Window();
    // Clicks a point with the arc switch as given.
    void Point(double x, double y, bool arc = false);

    // Queues an answer to the room data dialog of the kind: the name typed and the button.
    void AnswerRoomDialog(std::int16_t kind, const std::u16string& name, const char* button);

    // No rubber band, no input marks of the command, input mode 0.
    void ExpectNoFeedback(const char* where);

    void SetSetting(std::int32_t position, std::int16_t value);

    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<takeofftest::TakeoffFixture> m_fixture;
    std::unique_ptr<takeofftest::ModelessDriver> m_window;
};

} // namespace definetest
