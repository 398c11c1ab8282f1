// The room pick of the takeoff lists: the program's one room pick with the lists' message.
#include "list/ListRoomPick.h"

#include "figures/mdlCommonRoomPick.h"

namespace listpick {

std::int32_t PickListRoom(DocumentControl& doc, double x, double y) {
    return mdlCommon::PickRoom(doc, PickMessage, x, y);
}

} // namespace listpick
