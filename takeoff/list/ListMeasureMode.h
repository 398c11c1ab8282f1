// The measuring modes of the takeoff list command: what the list hands over when one of its
// buttons asks for work on the drawing (takeoff setting, openings, fittings, offset, click
// measurement, ...). Each mode is an object made for one run from the factory registered
// under the list's exit code.
//
// Contract between the list command (clsCmdGatherViewEx) and a mode:
// - When the list window closes with exit code c and a factory is registered for c, the
//   command makes a fresh mode and calls its Eventaction once with EvtId 0 (ListModeFirstEvent),
//   an empty Str and zero Value, Button, X and Y. The dispatcher never produces event 0.
// - A mode that returns true from that first call is finished (done at once, or refused with
//   its own message): the command destroys it and shows the list again at once.
// - Otherwise the mode stays current: every later event of the drawing (point 1, text or key 3,
//   number 4, cancel 5) goes to it, until it returns true; then the command destroys it and
//   shows the list again (unticking the rows unless the event was F8, as the list rules say).
// - The command may destroy a mode that has not finished (all commands cancelled, the program
//   closing). A mode's destructor therefore puts back whatever it changed in the control's
//   state (rubber band, drag, element mask, pushed attributes), whichever way it ends.
// - A mode reads the ticked rows only through the list window (`frmCmdGatherViewEx::
//   GetSelGatherInfo`), and posts terms to rows through the command (`RepFormula`); both are
//   reached from the command passed to every call.
// - An exit code without a factory has no work on the drawing yet: the list is shown again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <string>

class frmCADView;
class clsCmdGatherViewEx;

// The event id of a mode's first call.
inline constexpr std::int16_t ListModeFirstEvent = 0;

class IListMeasureMode {
public:
    virtual ~IListMeasureMode() = default;
    // True when the mode is finished.
    virtual bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                             std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                             double& Y) = 0;
};

using ListMeasureModeFactory = std::function<std::unique_ptr<IListMeasureMode>()>;

namespace ListMeasureModes {

// Makes `exitCode` start what `factory` makes; a null factory removes the entry. The features
// that own a mode register it once at start-up, next to the list's commands; tests register
// their own and remove them again.
void Register(std::int16_t exitCode, ListMeasureModeFactory factory);
bool IsRegistered(std::int16_t exitCode);
// A new mode for the exit code; null when none is registered.
std::unique_ptr<IListMeasureMode> Create(std::int16_t exitCode);
// The exit codes with a mode, in order: what a test walks to check a rule of every mode.
std::vector<std::int16_t> ExitCodes();

} // namespace ListMeasureModes
