// The identifiers by which the program's commands are started, under the names of their
// command classes (clsCmdZoomIn is ZoomIn). Menus, tool buttons, keys and commands start a
// command by one of these; the feature folders register the classes they implement
// (mdlCmdManager::AddCommandClass), and an identifier without a class starts nothing but
// still counts as the last command.
#pragma once

#include <cstdint>

enum class CommandId : std::int16_t {
    // clsCmdZoomIn: zoom to a window of two clicks
    ZoomIn = 1,
    // clsCmdZoomOut: zoom out centred on a click
    ZoomOut = 2,
    // clsCmdZoomFit: fit the whole drawing
    ZoomFit = 9,
    // clsCmdUndo: undo the last drawing change
    Undo = 18,
    // clsCmdRedo: redo
    Redo = 19,
    // clsCmdDelete: delete the figures inside a window
    Delete = 20,
    // clscmdFileOpen: open or import an outside drawing or image onto the Read layer
    FileOpen = 25,
    // clscmdPrintOut: print the drawing
    PrintOut = 27,
    // clsCmdRedraw: redraw the view
    Redraw = 31,
    // clsDebug: user-data viewer and editor
    Debug = 74,
    // clsCmdScaleCom: scale correction from a picked reference length
    ScaleCom = 80,
    // clsCmdDxfout: export to DXF, JWC or SXF
    Dxfout = 81,
    // clsCmdRoomDataSet: define an inside room
    RoomDataSet = 82,
    // clsCmdBaseDataSet: drawing basic information
    BaseDataSet = 83,
    // clsCmdGatherMsr: takeoff measurement on a room
    GatherMsr = 84,
    // clsCmdRoomDataSetOut: define an outside area
    RoomDataSetOut = 85,
    // clsCmdRoomDataCoarse: define a miscellaneous area
    RoomDataCoarse = 86,
    // clsCmdEnvSet: environment settings
    EnvSet = 87,
    // clsCmdFileSave: save the drawing file
    FileSave = 88,
    // clsCmdDeleteRoom: delete a room with its fittings and depth lines
    DeleteRoom = 89,
    // clsCmdChangeGather: change or delete a room's takeoff items
    ChangeGather = 90,
    // clsCmdAutoGather: automatic takeoff and the takeoff output file
    AutoGather = 91,
    // clsCmdFileOpenQDX: open a drawing file of the program's own kind
    FileOpenQDX = 93,
    // clsCmdFileOpenNEW: start a drawing from an outside CAD file
    FileOpenNEW = 94,
    // clsCmdPlusMinus: add to or subtract from a room
    PlusMinus = 95,
    // clsCmdStringChg: edit a room-name label or a fitting mark
    StringChg = 96,
    // clsCmdAddFits: place a fitting on a wall of a plan drawing
    AddFits = 100,
    // clsCmdDelFits: delete fittings
    DelFits = 101,
    // clsCmdAddFits2: place a pair of fittings on two walls
    AddFits2 = 102,
    // clsCmdAddFitsElev: place fittings on an elevation drawing
    AddFitsElev = 103,
    // clsCmdAddFitsMove: move a fitting
    AddFitsMove = 104,
    // clsCmdAddFitsCopy: copy a fitting
    AddFitsCopy = 105,
    // clsCmdAddFitsData: change a fitting's kind and count
    AddFitsData = 106,
    // clsCmdAddDepth: add depth lines
    AddDepth = 107,
    // clsCmdDelDepth: delete a depth line
    DelDepth = 108,
    // clsCmdExpNotes: place a colour legend
    ExpNotes = 109,
    // clsCmdSynchroInspect: composite measurement
    SynchroInspect = 110,
    // clsCmdStringPut: place a comment text
    StringPut = 111,
    // clsCmdStringEdit: edit a comment text
    StringEdit = 112,
    // clsCmdStringDel: delete a comment text
    StringDel = 113,
    // clsCmdFileDel: delete drawing files
    FileDel = 114,
    // The hidden menu item "計算式追加" starts it; no command class answers to it.
    AddFormula = 115,
    // clsCmdFormulaHide: hide picked formula texts
    FormulaHide = 116,
    // clsCmdFormulaShow: show all hidden formula texts
    FormulaShow = 117,
    // clsCmdCopySync: copy column and beam shapes
    CopySync = 118,
    // clsCmdHatchEdit: edit a takeoff hatching
    HatchEdit = 119,
    // clsCmdRoomDataEdit: edit a room's data
    RoomDataEdit = 120,
    // clsCmdFileSaveNew: save as
    FileSaveNew = 121,
    // clsCmdBlMakeNew: grid lines with spans and names
    BlMakeNew = 122,
    // clsCmdBlMake2pLine: auxiliary lines through clicked points
    BlMake2pLine = 123,
    // clsCmdBlMakeParaLine: parallel auxiliary line
    BlMakeParaLine = 124,
    // clsCmdBlMakeRadiArc: auxiliary arc by radius
    BlMakeRadiArc = 125,
    // clsCmdBlMakeDistArc: auxiliary arc by distance
    BlMakeDistArc = 126,
    // clsCmdBlMakePiller: column shape
    BlMakePiller = 127,
    // clsCmdBlDelete: delete auxiliary lines
    BlDelete = 128,
    // clsCmdMaster: member master list
    Master = 129,
    // clsCmdGatherViewEx: per-room takeoff list window
    GatherViewEx = 130,
    // clsCmdRoomNoBatchEdit: batch edit of room numbers across drawing files
    RoomNoBatchEdit = 131,
    // clsCmdRelPoint: relative-point input
    RelPoint = 132,
    // clsCmdBlMovePiller: move column shapes
    BlMovePiller = 133,
    // clsCmdFileAutoSave: automatic-save settings
    FileAutoSave = 134,
    // clsCmdCopyRoom: copy rooms
    CopyRoom = 135,
    // clsCmdCopyRoomPaste: paste rooms
    CopyRoomPaste = 136,
    // clsCmdMoveRoom: move rooms
    MoveRoom = 137,
    // clsCmdMoveRoomGrab: rotate rooms by a grab handle
    MoveRoomGrab = 138,
    // clsCmdBlRect: auxiliary rectangle
    BlRect = 139,
    // clsCmdBlCircle: auxiliary circle
    BlCircle = 140,
    // clsCmdBlOffset: offset auxiliary lines
    BlOffset = 141,
    // clsCmdBlTrim: make a corner of two auxiliary lines
    BlTrim = 142,
    // clsCmdBlExtend: extend an auxiliary line
    BlExtend = 143,
    // clsCmdBlCopy: copy auxiliary lines
    BlCopy = 144,
    // clsCmdBlMove: move auxiliary lines
    BlMove = 145,
    // clsCmdBlRotate: rotate auxiliary lines
    BlRotate = 146,
    // clsCmdDrawRotate: rotate the base drawing so that a picked line is horizontal
    DrawRotate = 147,
    // clsCmdDrawRotateReset: undo the base-drawing rotation
    DrawRotateReset = 148,
    // clsCmdBlArrayCopy: array copy of auxiliary lines
    BlArrayCopy = 149,
    // clsCmdRefOption: reference option dialog
    RefOption = 150,
    // clsCmdBlPast: paste auxiliary lines
    BlPast = 151,
    GatherView = 190, // clsCmdGatherView: the older per-room takeoff list (developer tools)
};
