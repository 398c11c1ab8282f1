// The member master a room-definition command starts with: the master chooser in selection
// mode, asked once before any input. "選択" gives the chosen master's name (empty when no row
// was selected), "非選択" the empty name, and "キャンセル" or the chooser's close box end the
// command before any input.
#pragma once

#include <functional>
#include <string>

struct RoomMasterChoice {
    bool Cancelled = false;
    std::u16string MasterName;
};

// Asks the chooser. Until the member master dialog is wired in, the program starts the input
// with no master, as after "非選択".
RoomMasterChoice ChooseRoomMaster();

// Replaces the chooser (tests answer it by name); an empty function puts the program's back.
void SetRoomMasterChooser(std::function<RoomMasterChoice()> chooser);
