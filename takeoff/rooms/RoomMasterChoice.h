// The member master a room-definition command starts with: the master list in selection mode
// ("マスター選択"), asked once before any input. "選択" gives the chosen master's name, "非選択"
// the empty name, and "キャンセル" or the dialog's close box end the command before any input.
#pragma once

#include "document/MasterRecord.h"

#include <optional>
#include <string>

struct RoomMasterChoice {
    bool Cancelled = false;
    std::u16string MasterName;
    // The master chosen with "選択", as the list held it: two masters of one name are told
    // apart by which row was chosen, not by the name. Empty after "非選択".
    std::optional<MasterRecord> Master;
};

// Shows the master list modally and reads its answer.
RoomMasterChoice ChooseRoomMaster();
