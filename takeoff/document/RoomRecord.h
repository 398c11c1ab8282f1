// The room header, the takeoff slot and the fitting record as values, read from and written to
// a user-data area through the field tables; and CurrentRoomValues, the program-wide values of
// the room and row being written.
//
// RoomRecord, and TakeoffSlot when read with its own Read, hold what the area holds: a formula
// field holds a formula key or an old plain formula. Turning a key into its text is the formula
// store's job (mdlCommon::FetchFormulaString).
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <string>

namespace FieldText {
struct Rule;
}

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

// One takeoff row of a figure: slot k (0 to 8) of its user data.
//
// Its fields are the values a command works with: the commands read and edit a figure's rows
// through mdlCommon::FigureRecord, where a formula field holds the formula text and the
// deduction list is one text, sFitsNo. So no command deals with formula keys or with where the
// list is cut into pieces; those are the business of the formula store and of the deduction
// routines. The stored form is kept beside them for the code below those routines, which must
// see the bytes as they are: Read and Write leave the formula fields as stored (a key or an old
// plain formula), carry the list as its three pieces sFitsNo1..3 and, for slot 0, the hatch
// record of a hatch figure. Each way leaves the other's fields alone: Read and Write do not
// touch sFitsNo, and ReadFigureRecord and WriteFigureRecord neither read nor write the pieces
// and the hatch fields.
struct TakeoffSlot {
    std::int16_t nDetailNum = 0;
    std::u16string sPartsCode;
    std::u16string sFinishCode;
    std::u16string sMemo;
    std::u16string sAutoOperation;
    std::int16_t nRect = 0;
    // The deduction list: each fitting or depth-line number followed by one blank.
    std::u16string sFitsNo;
    std::u16string sFormulaArea;
    std::u16string sFormulaLength;
    std::int16_t nCount = 0;
    double dArea = 0.0;
    double dLength = 0.0;
    std::int16_t nSynchroMemberCode = 0;
    std::u16string sOpeningLink;
    std::int16_t nMasterIndex = 0;
    double dHeight = 0.0;
    double dFactor = 0.0;
    // The sources of the opening terms in the row's formulas (see RecordLayout.h): each
    // source's detail number and a blank, once for every term it posted.
    std::u16string sDeductionKeys;
    // The stored form only (Read and Write): the deduction list as its three pieces, and the
    // hatch record that a hatch figure keeps in slot 0.
    std::u16string sFitsNo1;
    std::u16string sFitsNo2;
    std::u16string sFitsNo3;
    double dHatchAngle = 0.0;
    std::u16string sHatchDensity;
    std::u16string sHatchPattern;

    // Slot 0 to 8 in its stored form; the hatch fields are read and written for slot 0 only.
    static TakeoffSlot Read(const UserAreaBytes& area, std::int32_t slot);
    void Write(UserAreaBytes& area, std::int32_t slot) const;
    // The fields whose stored form is their value: all but the formula fields, the deduction
    // list and the hatch record. Both ways read and write these alike.
    void ReadValueFields(const UserAreaBytes& area, std::int32_t slot);
    void WriteValueFields(UserAreaBytes& area, std::int32_t slot) const;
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

// The text rule of a typed room name, wherever it is typed (the room dialogs, a room-name label
// edited as a comment or a note): what the record's name field holds, else refused with the
// room dialog's words.
FieldText::Rule RoomNameRule();
// The characters of the storey ("階") and of the place name ("場所名称").
FieldText::Rule StoreyRule();
FieldText::Rule PlaceNameRule();
