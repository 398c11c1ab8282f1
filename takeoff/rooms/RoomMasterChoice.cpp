// The master choice at the start of a room-definition command.
#include "rooms/RoomMasterChoice.h"

namespace {

std::function<RoomMasterChoice()>& Chooser() {
    static std::function<RoomMasterChoice()> chooser;
    return chooser;
}

} // namespace

RoomMasterChoice ChooseRoomMaster() {
    if (Chooser()) {
        return Chooser()();
    }
    return {};
}

void SetRoomMasterChooser(std::function<RoomMasterChoice()> chooser) {
    Chooser() = std::move(chooser);
}
