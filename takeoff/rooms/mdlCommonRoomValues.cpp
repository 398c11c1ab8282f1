// Room-name length rule and current-room values from a record.
#include "rooms/mdlCommonRoomValues.h"

#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

namespace mdlCommon {

bool IsRoomNameLengthOk(std::int16_t nMode, const std::u16string& sName) {
    return nMode != 0 || cp932::ByteLength(sName) <= MaxRoomNameBytes;
}

void SetCurrentRoomFromRecord(const FigureRecord& record) {
    CurrentRoomValuesType& v = CurrentRoomValues;
    v.nRecNum = record.nRecNum;
    v.nFinishClassCode = record.nFinishClassCode;
    const bool areaMark =
        runtime::TextEquals(record.sStair, u"ZZ") || runtime::TextEquals(record.sStair, u"GG");
    v.sStair = areaMark ? std::u16string() : record.sStair;
    v.nRoomNo = record.nRoomNo;
    v.sRoomName = record.sRoomName;
    v.sPlaceName = record.sPlaceName;
    v.nPart = record.nPart;
    v.dFloorArea = record.dFloorArea;
    v.dFloorLength = record.dFloorLength;
    v.dWoodHeight = record.dWoodHeight;
    if (!record.Slots.empty()) {
        v.sFormulaArea = record.Slots[0].sFormulaArea;
        v.sFormulaLength = record.Slots[0].sFormulaLength;
    }
}

} // namespace mdlCommon
