// The command framework: starting commands by CommandId on a stack of at most ten levels,
// handing events to the command on top, the key parser, the pending point and the module
// state the commands read and write (InputMode, OrthoMode, LastPoint, ...).
//
// Everything runs on the user-interface thread. Re-entry is expected: a command's Execute may
// start nested commands, DispatchEvent sends a pending point through itself, and
// CancelAllCommands dispatches cancel events. Commands are held by shared pointers, so a
// command that ends the stack from inside its own Eventaction stays alive until it returns.
#pragma once

#include "framework/Command.h"
#include "framework/CommandId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class frmCADView;

namespace mdlCmdManager {

inline constexpr int MaxDepth = 10;

// The input modes a command sets for the key parser.
namespace InputModes {
inline constexpr std::int16_t None = 0;
inline constexpr std::int16_t AbsolutePoint = 1;
inline constexpr std::int16_t Number = 2;
inline constexpr std::int16_t RelativePoint = 3;
} // namespace InputModes

// The prompt of level 0.
extern const char16_t* const IdlePrompt;

// A handler that stands in for a window taking every event (the takeoff confirmation window
// while it asks for a leader position): Eventaction with the view form and the event.
using EventTarget = std::function<void(frmCADView*& form, std::int16_t& evtId, std::u16string& str,
                                       double& value, std::int16_t& button, double& x, double& y)>;

// The candidates of the pick cycling.
struct PickCycle {
    std::vector<std::int32_t> Candidates; // element numbers in cycling order
    std::int32_t Index = 0;
};

struct ModuleState {
    std::array<std::shared_ptr<ICommand>, MaxDepth + 1> CommandStack; // slots 1 to 10
    std::int16_t CommandDepth = 0;
    std::array<std::u16string, MaxDepth + 1> TypedInput;
    std::array<std::u16string, MaxDepth + 1> SavedPrompt;
    std::int16_t LastCommandId = 0;
    std::int16_t InputMode = 0;
    std::int16_t OrthoMode = 0;
    double LastPointX = 0.0;
    double LastPointY = 0.0;
    bool PendingPointSet = false;
    double PendingPointX = 0.0;
    double PendingPointY = 0.0;
    bool AngleModeKept = false;
    bool ForcedCancel = false;
    bool GatherLeaderMode = false;
    EventTarget GatherLeaderTarget; // the window that takes events while GatherLeaderMode
    std::int32_t PickMarkNo = 0;
    PickCycle PickCandidates;
    std::vector<std::int32_t> TempLines; // temporary lines over polyline segments
    frmCADView* ViewForm = nullptr;      // the form every command is given
};

// The module state (one for the program).
ModuleState& State();
// Back to the state at program start: the stack is released without events, the view form
// and registered test commands are forgotten.
void ResetState();

// The view form the framework hands to commands; set by the main window (and the harness).
void SetViewForm(frmCADView* form);

// ---- The factory ----

using CommandCreator = std::function<std::shared_ptr<ICommand>()>;
// The command of an identifier, or null for an identifier the program does not know.
std::shared_ptr<ICommand> CreateCommand(std::int16_t commandId);
std::shared_ptr<ICommand> CreateCommand(CommandId commandId);
// Makes `commandId` create what `creator` makes (before the program's own table is asked);
// a null creator removes the entry. For tests and for commands added while the program runs;
// ResetState forgets these.
void RegisterCommand(std::int16_t commandId, CommandCreator creator);
void RegisterCommand(CommandId commandId, CommandCreator creator);
// The program's own table: each feature folder adds its command classes once at start-up
// (RegisterFileCommands and the others, called from the shell's command table). ResetState
// keeps them.
void AddCommandClass(CommandId commandId, CommandCreator creator);
bool HasCommandClass(CommandId commandId);
// Every identifier of the program's own table, in ascending order: what a test that checks a
// rule of every command walks.
std::vector<CommandId> CommandClassIds();
template <class Command> void AddCommandClass(CommandId commandId) {
    AddCommandClass(commandId, [] { return std::make_shared<Command>(); });
}

// ---- Starting, dispatching, cancelling ----

// A command started not nested waits while another start or an automatic save runs. Undo and
// Redo so started end the running commands first (as CancelAllCommands, Esc to each): no run
// goes on over a drawing stepped under it, whichever way the step was asked for (tool button,
// Ctrl+Z, menu).
void StartCommand(std::int16_t commandId, bool bNested);
void StartCommand(CommandId commandId, bool bNested);
void DispatchEvent(std::int16_t& evtId, std::u16string& str, double& value, std::int16_t& button,
                   double x, double y);
void CancelAllCommands();
void SetPendingPoint(double& x, double& y);
void KeepAngleMode();
void ReleaseAngleMode();

// The key parser: a character code of a key press (Enter 13, Esc 27, Backspace 8, printable
// characters) or the key code of F8 to F11 (119 to 122).
void DispatchKey(frmCADView*& form, std::int16_t& code);

// ---- Pick cycling among elements picked on top of each other ----

PickCycle& PickCandidates();
// Mode 0 collects the current selection (duplicates dropped, the "Room" one kept), selects
// and marks the first; 1 moves to the next; 2 removes the mark; -1 resets. False only when
// mode 0 found exactly one candidate (selected, no cycling). A nonzero `ownKey` (a room record
// number) makes mode 0 offer first the candidates of that room, its outline before the rest.
bool PickOneOfMany(std::int16_t mode, std::int16_t ownKey = 0);
// Marks the element in the selection colour; the mark's number, 0 when none was drawn.
std::int32_t MarkPickCandidate(std::int32_t number);

// ---- Temporary lines over the picked segments of polylines ----

// For each selected polyline with a segment at (x, y) that no selected line already covers
// (within 0.01, either direction), adds and selects a line over the segment with the
// polyline's attributes; the polylines leave the selection. The lines are real elements until
// DeleteTempLines.
void AddTempLinesOnPolylines(double& x, double& y);
// The segment of the element at (x, y): a line's own end points, or of a polyline the segment
// whose foot point (or an end point inside the pick aperture) lies nearest. False for other
// types, a polyline of fewer than two vertices, or no qualifying segment.
bool GetSegmentAtPoint(std::int32_t number, double x, double y, double& x1, double& y1, double& x2,
                       double& y2);
void DeleteTempLines();
// Forgets the list without deleting anything (at start-up).
void ClearTempLineList();

// The command on top of the stack; null at level 0.
ICommand* TopCommand();

} // namespace mdlCmdManager
