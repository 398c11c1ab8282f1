// Room-name length rule and current-room values from a record.
#include "rooms/mdlCommonRoomValues.h"

#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonOrder.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

namespace mdlCommon {

bool IsRoomNameLengthOk(std::int16_t nMode, const std::u16string& sName) {
    return nMode != 0 || cp932::ByteLength(sName) <= MaxRoomNameBytes;
}

void SetCurrentRoomFromRecord(const FigureRecord& record) {
    LoadRoomStateFromRecord(record);
    // The storey field of an outside or miscellaneous area holds its kind's mark, which is no
    // storey for the next room.
    const bool areaMark =
        runtime::TextEquals(record.sStair, u"ZZ") || runtime::TextEquals(record.sStair, u"GG");
    CurrentRoomValues.sStair = areaMark ? std::u16string() : record.sStair;
}

} // namespace mdlCommon
