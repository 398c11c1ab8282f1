// The member master a room-definition command starts with: the master list in selection mode
// ("マスター選択"), asked once before any input. "選択" gives the chosen master's name, "非選択"
// the empty name, and "キャンセル" or the dialog's close box end the command before any input.
#pragma once

#include <string>

struct RoomMasterChoice {
    bool Cancelled = false;
    std::u16string MasterName;
};

// Shows the master list modally and reads its answer.
RoomMasterChoice ChooseRoomMaster();
