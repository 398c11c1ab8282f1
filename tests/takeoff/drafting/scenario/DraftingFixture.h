// The drafting aids on a takeoff drawing: a takeoff program with a room made by the room
// command and its floor measured by the measurement command (a row, its figure and its formula
// label), and the drawing's texts read back as the user sees them.
#pragma once

#include "harness/CommandHarness.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFixture.h"

#include "framework/CommandId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class VelmoraDocumentControl;

namespace draftingscenario {

// One live string of the drawing.
struct Text {
    std::int32_t Number = 0;
    std::u16string Layer;
    std::u16string Value;
    bool Visible = true;
    double X = 0.0; // its first point
    double Y = 0.0;
};

class DraftingOnTakeoff : public ::testing::Test {
protected:
    DraftingOnTakeoff();
    ~DraftingOnTakeoff() override;

    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // The 10 m x 8 m room "事務室" at the origin, its floor measured by a rectangle over it
    // and labelled at (4000, 6000).
    takeofftest::PlanBuilder::Room MakeRoom();
    // Every live string, optionally of one layer, in element order.
    std::vector<Text> Texts(const std::u16string& layer = {});
    // The formula labels of the takeoff layers.
    std::vector<Text> Labels();
    // The middle of an element's extent, where a pick finds it.
    void Middle(std::int32_t element, double& x, double& y);
    // The room name at the record of every element of the layers "Room" and "RoomName".
    std::vector<std::u16string> RecordNames();
    // The number of live elements of a layer.
    std::size_t CountOn(const std::u16string& layer);
    // A key of system.ini, as the program reads it.
    std::u16string Ini(const std::u16string& section, const std::u16string& key);
    // Fails on any dialog answer not used or any message not as expected.
    void ExpectDialogsUsed();

    takeofftest::TakeoffFixture f;
};

} // namespace draftingscenario
