// The command protocol: every command of the program is an object with Execute and
// Eventaction, created from its CommandId and run on the command stack (mdlCmdManager).
//
// Contract for writers of commands:
// - The constructor is the initialisation hook: it runs when the command has already been
//   given its level, so a prompt set there (mdlGeneral::SetPromptText) becomes the level's
//   saved prompt. The destructor is the termination hook.
// - Execute returns true when the command is already finished (it is popped at once), false
//   when it waits for events. Eventaction returns true when finished.
// - All arguments are references: a command may change them (the dispatcher records a point
//   event's X, Y as they are after the call, and keeps the form the command leaves).
// - A command that throws from its constructor or Execute is taken off the stack again.
#pragma once

#include <cstdint>
#include <string>

class frmCADView;

// The event identifiers a command receives.
namespace CommandEventId {
inline constexpr std::int16_t Point = 1;
inline constexpr std::int16_t Text = 3;
inline constexpr std::int16_t Number = 4;
inline constexpr std::int16_t Cancel = 5;
} // namespace CommandEventId

// The carriage-return text of an Enter that carried no point or number.
inline constexpr char16_t EnterText[] = u"\r";

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual bool Execute(frmCADView*& Form) = 0;
    virtual bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                             double& Value, std::int16_t& Button, double& X, double& Y) = 0;
};
