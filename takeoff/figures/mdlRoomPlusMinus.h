// The room routines of the add-and-subtract input (room area change) that the room, fitting,
// depth, takeoff and drafting commands share: the layer brackets every command puts around its
// work on the drawing, the outline of the room being changed and the points the user draws
// against it, the side numbers and lengths of rectangular rooms, the perimeter formula of a
// new outline with the corrected lengths carried over to it, and splitting a room's outline
// lines and arcs into its outer loop and its holes.
//
// Except SplitOutlineLoops and the two routines that are given the view form, they work on the
// program's view form (mdlCmdManager's) and do nothing, or answer false, while there is none.
// A routine that must read an element raises ElementError for a number that names none; the
// running command's error handling decides, as for any failing control call.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;
class frmCADView;

namespace mdlRoomPlusMinus {

// ---- Work state of the room being changed ----
// Shared with the area change input, which steps through these routines. Lists follow the
// program's convention: entries 0 to count-1 are used, one spare entry follows.

// The vertex ring of the room's outline in walking order, and its vertex count.
extern std::vector<double> g_dRoomPosX;
extern std::vector<double> g_dRoomPosY;
extern std::int16_t g_nRoomPosCnt;
// The outline lines: entry 0 runs from the last vertex back to vertex 0 (the line the walk
// started from), entry k from vertex k-1 to vertex k.
extern std::vector<std::int32_t> g_lngRoomElm;
extern std::int16_t g_nRoomElmCnt;
// The room line under the first point of an enlargement, the room's record number, and its
// area kind (0 inside room, 1 miscellaneous area, 2 outside area).
extern std::int32_t g_lngStartElm;
extern std::int16_t g_nEditRoomRecNo;
extern std::int16_t g_nAreaKind;
// Whether the point IsRoomVertex tested last lay on a vertex of the ring.
extern bool g_bOnRoomVertex;

// Empties the ring, the outline lines and the vertex flag, as the plus/minus input's reset
// does; the start line, room and area kind stay.
void ResetOutlineWork();
// Everything above back to its start-up value (program start, tests).
void ResetModuleState();

// ---- Layer brackets ----
// Both push the control's attributes and leave them pushed: the caller pops (PopAttr) when its
// work is done.

// The layers in their standard state (takeoff and base layers unselectable), then the named
// layer current, visible and selectable.
void PushAttrAndSetLayer(const std::u16string& sLayerName);
// Each of the 30 layers of a takeoff family selectable exactly when it is visible, the current
// layer left where it is: "Area" the area layers, "Length" the length layers (compared exactly),
// any other text the count layers.
void SetFamilyLayersSelectable(const std::u16string& sFamily);

// ---- The room's outline and the points drawn against it ----

// Walks the room's lines on layer "Room" (by element order, end points compared exactly) from
// its first line into the ring and the line list. The walk stops with what it found at an end
// no further line meets (an arc, a gap); a line is never taken twice, so a branching outline
// cannot keep it going. A room without lines there leaves the work state as it was.
void LoadRoomOutline(std::int32_t lngRoomElm);
// Whether a line of the room lies at the point (the control's pick aperture): the last one
// found becomes the start line and sets the room and its area kind; an inside room's storey
// text becomes the current storey.
bool CheckStartOnRoomLine(double dX, double dY, std::int32_t lngRoomElm);
// Moves the point onto the lines of the room being changed found at it (layer "Room" made
// pickable for the pick only); false, point unchanged, when there is none.
bool SnapToRoomLine(double& dX, double& dY);
// Whether the point lies within 0.01 in x and in y of a vertex of the ring; also kept in
// g_bOnRoomVertex.
bool IsRoomVertex(double dX, double dY);
// The foot point on the first line of room nRoomRecNo at the point; false, outputs untouched,
// when there is none.
bool IsPointOnRoomLine(std::int16_t nRoomRecNo, double dX, double dY, double& dXP, double& dYP);
// Adds the point to the region's point row (the rubber band follows the row, with the prompt
// to close it by Enter), or, with bDropLast, takes the last point back and tells the user that
// the row must end on a room line. The count never falls below 0 and the row keeps one rubber
// band on the control's stack.
void AddRegionPoint(std::int16_t& nPointCnt, std::vector<double>& dPosX, std::vector<double>& dPosY,
                    double dX, double dY, bool bDropLast);

// ---- Rectangular rooms ----

// Writes side numbers into the four outline lines of an axis-parallel rectangular room:
// 1 at the smallest y, 2 at the largest x, 3 at the largest y, 4 at the smallest x, for a line
// that runs exactly between the two corners of that side (either way); other lines stay
// unnumbered. Fewer than four entries number nothing.
void NumberRectRoomSides(std::span<const std::int32_t> lngElm);
// The element's side number (0 when not numbered).
std::int16_t GetSideNo(std::int32_t lngElmNo);
// Walks the first nElmCnt lines: sides 1 and 3 give entry 0, sides 2 and 4 entry 1, in
// metres (the corrected length when above 0.01, else the drawn length); it stops once both
// are above 0. The entries are not cleared first.
void GetRoomSideLengths(frmCADView& frm, std::span<const std::int32_t> lngElm, std::int16_t nElmCnt,
                        std::array<double, 2>& dSide);

// ---- A new outline after a merge or cut ----

// The lengths of entries 0 to nLastIdx in metres with the drawing's perimeter decimals,
// joined by "+", into the current perimeter formula. With decimals other than 2 to 4, an
// entry that is no line or arc, or too few entries, the formula stays as it was.
void MakeOutlineLengthFormula(std::int16_t nLastIdx, std::span<const std::int32_t> lngElm);
// Gives the new line the corrected length of the first of the old lines (the first nOldCnt
// entries) that has the same end points, either way, and a corrected length above 0.
void CopyCorrectedLength(frmCADView& frm, std::int32_t lngElmNo,
                         std::span<const std::int32_t> lngOldElm, std::int16_t nOldCnt);

// ---- Outline loops ----

// Chains the outline lines and arcs of one room into closed loops (end points within 0.1 in x
// and in y). On success `elementNos` holds the loop that contains all the others, in chain
// order, and `holes` the other loops, each in chain order, in the order they were found. A
// loop may consist of arcs alone (a round hole of two half arcs). False, with both left as
// they were, when the elements carry different room record numbers (Int 0), an element is
// neither a line nor an arc, a chain does not close, or no loop contains all the others.
bool SplitOutlineLoops(DocumentControl& doc, std::vector<std::int32_t>& elementNos,
                       std::vector<std::vector<std::int32_t>>& holes);

} // namespace mdlRoomPlusMinus
