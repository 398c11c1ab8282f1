// Every command of the program's table that asks the user to pick a room takes a click inside
// the room, away from its outline and its name, as it takes one on them: they all pick through
// the one room pick. The walk starts each command of the table in turn on a plan with one room;
// a command whose prompt asks for a room ("…部屋を選択…") is given the click inside, and the
// room pick must have named the room, without a message. The walk prints every command with
// what it asked and did.
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFixture.h"
#include "harness/WayOutSeam.h"

#include "figures/mdlCommonRoomPick.h"
#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"

#include <QString>

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

namespace {

using takeofftest::TakeoffFixture;

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

bool AsksForARoom(const std::u16string& prompt) {
    return prompt.find(u"部屋を選択") != std::u16string::npos ||
           prompt.find(u"部屋（領域）を選択") != std::u16string::npos;
}

TEST(RoomPickRule, EveryCommandThatAsksForARoomTakesAClickInsideIt) {
    TakeoffFixture f;
    f.Plan().Rectangle(0, 0, 10000, 8000, {.Master = u"事務室"});
    takeofftest::CommandHarness& h = f.Harness();
    takeofftest::WayOutSeam seam;
    forms::ModalSeamGuard guard(seam);
    std::set<CommandId> asking;
    for (const CommandId id : mdlCmdManager::CommandClassIds()) {
        const int number = static_cast<int>(id);
        seam.TakeShown();
        h.Start(static_cast<std::int16_t>(number));
        const std::u16string prompt = h.Prompt();
        std::string outcome;
        if (h.Depth() == 0 || !AsksForARoom(prompt)) {
            outcome = h.Depth() == 0 ? "ended at its start" : "asks for no room";
            for (const std::string& shown : seam.TakeShown()) {
                outcome += "; " + shown;
            }
        } else {
            asking.insert(id);
            seam.TakeShown();
            const std::uint64_t before = mdlCommon::RoomPicksTaken();
            // Inside the room: 2 m from its sides, far from its name in the middle.
            h.Click(2000, 2000);
            const bool taken = mdlCommon::RoomPicksTaken() > before;
            std::string refused;
            for (const std::u16string& message : seam.Messages()) {
                if (message.find(u"部屋") != std::u16string::npos &&
                    message.find(u"選択") != std::u16string::npos) {
                    refused = Utf8(message);
                }
            }
            EXPECT_TRUE(taken && refused.empty())
                << "command " << number << " (" << Utf8(prompt)
                << ") refused a click inside the room" << (refused.empty() ? "" : ": " + refused);
            outcome = taken && refused.empty() ? "took the click inside the room"
                                               : "REFUSED the click inside the room";
        }
        std::cout << "  command " << number << ": " << outcome << "  [" << Utf8(prompt) << "]\n";
        for (int i = 0; i < 20 && h.Depth() > 0; ++i) {
            h.Esc();
        }
        mdlCmdManager::CancelAllCommands();
    }
    std::cout << asking.size() << " of " << mdlCmdManager::CommandClassIds().size()
              << " commands ask for a room\n";
    // The walk reaches the commands it is about: the lists and the takeoff's own.
    for (const CommandId id : {CommandId::GatherMsr, CommandId::ChangeGather,
                               CommandId::GatherViewEx, CommandId::GatherView,
                               CommandId::DeleteRoom, CommandId::SynchroInspect}) {
        EXPECT_EQ(asking.count(id), 1u) << "command " << static_cast<int>(id)
                                        << " was not found asking for a room";
    }
}

} // namespace
