// The room header, the takeoff slot and the fitting record as values, read from and written to
// a user-data area through the field tables; and CurrentRoomValues, the program-wide values of
// the room and row being written.
//
// Formula fields hold what the area holds: a formula key or an old plain formula. Turning a key
// into its text is the formula store's job (mdlCommon::FetchFormulaString).
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <string>

struct RoomRecord {
    std::int16_t nRecNum = 0;
    std::int16_t nFinishClassCode = 0;
    std::u16string sStair;
    std::int16_t nRoomNo = 0;
    std::u16string sRoomName;
    std::u16string sPlaceName;
    std::int16_t nPart = 0;
    double dFloorArea = 0.0;
    double dFloorLength = 0.0;
    double dCeilingHeight = 0.0;
    double dWoodHeight = 0.0;
    std::int16_t nRoomType = 0;
    std::u16string sFormulaArea;
    std::u16string sFormulaLength;

    static RoomRecord Read(const UserAreaBytes& area);
    // Every header field and both formula fields; texts cut to their fields.
    void Write(UserAreaBytes& area) const;
    friend bool operator==(const RoomRecord&, const RoomRecord&) = default;
};

struct TakeoffSlot {
    std::int16_t nDetailNum = 0;
    std::u16string sPartsCode;
    std::u16string sFinishCode;
    std::u16string sMemo;
    std::u16string sAutoOperation;
    std::int16_t nRect = 0;
    std::u16string sFitsNo1;
    std::u16string sFormulaArea;
    std::u16string sFormulaLength;
    std::int16_t nCount = 0;
    double dArea = 0.0;
    double dLength = 0.0;
    std::int16_t nSynchroMemberCode = 0;
    std::u16string sOpeningLink;
    std::u16string sFitsNo2;
    std::int16_t nMasterIndex = 0;
    double dHeight = 0.0;
    double dFactor = 0.0;
    std::u16string sFitsNo3;
    // The hatch record, kept in slot 0 only.
    double dHatchAngle = 0.0;
    std::u16string sHatchDensity;
    std::u16string sHatchPattern;

    // Slot 0 to 8; the hatch fields are read and written for slot 0 only.
    static TakeoffSlot Read(const UserAreaBytes& area, std::int32_t slot);
    void Write(UserAreaBytes& area, std::int32_t slot) const;
    friend bool operator==(const TakeoffSlot&, const TakeoffSlot&) = default;
};

struct FittingRecord {
    std::int16_t nFitsNo = 0;
    double dOpeningArea = 0.0;
    std::u16string sMark;
    std::int16_t nCount = 0;
    std::int16_t nWallRecNum = 0;
    std::int16_t nWallDetailNum = 0;

    static FittingRecord Read(const UserAreaBytes& area);
    void Write(UserAreaBytes& area) const;
    friend bool operator==(const FittingRecord&, const FittingRecord&) = default;
};

// The current room and row: what the record writers write next. Lives for the whole run.
struct CurrentRoomValuesType {
    std::int16_t nRecNum = 0;
    std::int16_t nFinishClassCode = 0;
    std::u16string sStair;
    std::int16_t nRoomNo = 0;
    std::u16string sRoomName;
    std::u16string sPlaceName;
    std::int16_t nPart = 0;
    double dFloorArea = 0.0;
    double dFloorLength = 0.0;
    double dWoodHeight = 0.0;
    std::u16string sFormulaArea;
    std::u16string sFormulaLength;
    std::int16_t nDetailNum = 0;
    std::u16string sPartsCode;
    std::u16string sFinishCode;
    std::u16string sMemo;
    std::u16string sAutoOperation;
    std::int16_t nFitsNo = 0;
};

extern CurrentRoomValuesType CurrentRoomValues;
// Back to zero and empty texts, as at start-up.
void ResetCurrentRoomValues();
