// The layer routines every command uses (writing the layer table, the standard layer state,
// takeoff layer names and kinds, saving and restoring the takeoff layers' states) and the
// room numbering scans over the room-name layer.
//
// The routines work on CurrentDocument() and do nothing (or answer as for a missing layer)
// while no control is set.
#pragma once

#include "document/LayerTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlDevelopTools {

// The main window's six view switches, asked at the moment a routine runs.
struct ViewToggles {
    bool SktLine = true;    // base drawing, layer "Read"
    bool RoomLine = true;   // "Room"
    bool BaseLine = true;   // grid lines, "BaseLine"
    bool SupLine = true;    // auxiliary lines, "SupportLine"
    bool OffsetLine = true; // "OffsetLine"
    bool RoomName = true;   // "RoomName"
};
// The main window installs where the switches are read; without it all are on.
void SetViewToggleSource(std::function<ViewToggles()> source);

void CreateLayerTable();
void ResetLayerStates();
void ResetReadAndBaseLineLayers();

// Set index 0 to 29 in; "Area", "Area2" ... "Area30"; empty for any other index.
std::u16string GetAreaLayerName(std::int16_t index);
std::u16string GetLengthLayerName(std::int16_t index);
std::u16string GetPartLayerName(std::int16_t index);
// Sizes `names` to 91 entries: Area names at 0-29, Length at 30-59, Part at 60-89, 90 empty.
std::int16_t GetTakeoffLayerNames(std::vector<std::u16string>& names);
std::int16_t GetTakeoffKindByLayerName(const std::u16string& name);
std::int16_t GetTakeoffKindByLayerNo(std::int16_t layer);
std::int16_t GetTakeoffKindOfElement(std::int32_t elementNo);
// How many of a figure's slots can carry takeoff rows, by its takeoff kind: a figure on an Area
// layer carries one row per slot (a composite's members), a figure on a Length or Part layer one
// row, in slot 0, and its quantity in the header; its other slots are whatever record it was
// made from and stand for no row. Every scan and writer of a row's figures asks this.
std::int32_t RowSlotCount(std::int16_t takeoffKind);

// False saves the 90 takeoff layers' active and visible flags; True writes them back.
void SaveRestoreTakeoffLayerStates(bool restore);
// Forgets saved states (start of a test).
void ResetModuleState();

// Raises CurrentRoomValues.nRecNum to the highest room record number on "RoomName".
void UpdateMaxRoomRecordNo();
// The room numbers the drawing's room-name texts carry, those of the room recorded under
// `exceptRecord` left out (0: none): the one answer to whether a number is taken.
std::set<std::int16_t> RoomNumbersTaken(DocumentControl& doc, std::int16_t exceptRecord = 0);
// roomNo != 0: whether a room-name text carries that room number. roomNo == 0: sets
// CurrentRoomValues.nRoomNo to the highest room number there and answers false.
bool FindRoomNo(std::int16_t roomNo);
// The number a new room (a room defined or a copy pasted) is given: the first one after `after`
// that `taken` refuses not and the room-number field takes; past the field's top, the first free
// one from 1. A number the field refuses would leave the room's dialog unable to take what it
// shows. `after` itself when every number is taken.
std::int16_t NextFreeRoomNo(std::int16_t after, const std::function<bool(std::int16_t)>& taken);

// Brings a drawing of the program's own format, just loaded, to format version 2: a drawing
// without a version marker on layer 255 gets the layer table and its room-name strings moved
// from "Room" to "RoomName"; one of version 0 or 1 has its five old settings and its stored
// master catalogue rows moved to their current places in the drawing's user data; every
// drawing ends marked as version 2. A marker whose number does not fit 16 bits leaves the
// drawing as it was.
void UpgradeDrawingVersion();
// The format version a layer-255 name gives: 0 without a readable marker; nullopt for a
// number outside 16 bits.
std::optional<std::int16_t> DrawingVersionOf(const std::u16string& layerName);

// The layer number of a name on the current control; -1 when it has none.
std::int16_t LayerNoOfName(const std::u16string& name);
// The same on the given document.
std::int16_t LayerNoOfName(DocumentControl& doc, const std::u16string& name);

} // namespace mdlDevelopTools
