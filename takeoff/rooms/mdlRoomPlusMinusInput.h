// The room area change input: the region the user draws against a room (a rectangle or a
// closed point row) and the change it makes, the room enlarged by it or the region cut out of
// it (a region wholly inside the room becomes a hole). The commands that change a room's area
// hand every input event to one of the two procedures until it answers true.
//
// A completed change is one undo step (its own, or part of the caller's: see ChangeStep): the
// new outline (the true union or difference, arcs and holes kept), the room record with the new
// area, perimeter and formulas in every outline element and in the name text. A change the outline
// cannot take (a region apart from the room, a cut that divides it, crossing edges) is refused with
// a message, leaves the drawing as it was and drops the region, so the user starts it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdlRoomPlusMinus {

// ---- Work state of the change being entered ----
// The room's outline has been read for the current change.
extern bool g_bPlusMinusStarted;
// The region's point row: entries 0 to g_nPointCnt-1, one spare entry after.
extern std::vector<double> g_dPosX;
extern std::vector<double> g_dPosY;
extern std::int16_t g_nPointCnt;
// The first corner of a rectangle.
extern double g_dRectX1;
extern double g_dRectY1;
// A point of the reduce region lay on the outline (a cut rather than a hole).
extern bool g_bMinusOnLine;
// The room's outline elements after the last completed change.
extern std::vector<std::int32_t> g_lngInputElm;
extern std::int16_t g_nInputElmCnt;

// The row, the corner and the flags back to the start of a change (the plus/minus reset).
void ResetChangeInput();

// Whose undo step a completed change is. The area change command (Own) makes every change an
// undo step of its own. The room definition (Caller) changes a room it is still entering: the
// change belongs to the command's step, so that one Undo takes back the room with its changes;
// a step opened inside would begin a new undo step (the control's BeginCmd starts a new one
// once the current one changed something), leaving the room behind at the first Undo.
enum class ChangeStep { Own, Caller };

// One input event of an enlargement (RoomPlusEventaction) or a reduction
// (RoomMinusEventaction) of the room whose name text is nRoomElm. EvtId: 1 point, 3 text
// (Enter "\r" closes the row, "w"/"W" is F8 and takes the last point back), 5 cancel. nStep is
// 0 while the row or first corner is entered and 1 while the second corner is awaited; the
// caller sets it to 0 before each change. The current-room values must hold the room's record.
// True once the change is applied, or after a cancel with nStep 0 (nothing changed).
bool RoomPlusEventaction(std::int16_t& EvtId, double& X, double& Y, std::int32_t& nRoomElm,
                         std::u16string& Str, std::int16_t& nStep, std::int16_t& nPlusMinus,
                         ChangeStep step);
bool RoomMinusEventaction(std::int16_t& EvtId, double& X, double& Y, std::int32_t& nRoomElm,
                          std::u16string& Str, std::int16_t& nStep, std::int16_t& nPlusMinus,
                          ChangeStep step);

} // namespace mdlRoomPlusMinus
