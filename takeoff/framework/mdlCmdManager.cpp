// The command stack, the dispatcher and the key parser.
#include "framework/mdlCmdManager.h"

#include "framework/FieldRanges.h"
#include "framework/NamedFlag.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <cmath>
#include <map>

namespace mdlCmdManager {

const char16_t* const IdlePrompt = u"コマンドを選択してください。　[+] を押すと 十字KEY "
                                   u"を表示します,「Ctrl + ｸﾘｯｸ」で描いた線の端点を入力できます";


namespace {

ModuleState& StateRef() {
    static ModuleState state;
    return state;
}

std::map<std::int16_t, CommandCreator>& Registered() {
    static std::map<std::int16_t, CommandCreator> creators;
    return creators;
}

// The program's own command classes, as the feature folders add them at start-up.
std::map<CommandId, CommandCreator>& CommandClasses() {
    static std::map<CommandId, CommandCreator> classes;
    return classes;
}

// The hourglass while the framework works, the default pointer afterwards (also when a
// command fails).
class WaitPointer {
public:
    WaitPointer() { forms::SetMousePointer(forms::vbHourglass); }
    ~WaitPointer() { forms::SetMousePointer(forms::vbDefault); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

// The commands that step the drawing's history (undo, redo).
bool StepsHistory(std::int16_t commandId) {
    return commandId == static_cast<std::int16_t>(CommandId::Undo) ||
           commandId == static_cast<std::int16_t>(CommandId::Redo);
}

VelmoraAccess* Control() {
    frmCADView* form = StateRef().ViewForm;
    return form != nullptr ? &form->Velmora() : nullptr;
}

void FocusControl() {
    if (StateRef().ViewForm != nullptr) {
        StateRef().ViewForm->FocusControl();
    }
}

// Shows the prompt of the level now on top, after a pop.
void RestorePrompt() {
    ModuleState& s = StateRef();
    if (s.CommandDepth == 0) {
        mdlGeneral::SetPromptText(IdlePrompt);
        return;
    }
    std::u16string prompt = s.SavedPrompt[static_cast<std::size_t>(s.CommandDepth)];
    mdlGeneral::SetPromptText(prompt);
    std::int16_t code = 0;
    mdlGeneral::EchoTypedInput(code);
}

void PopTop() {
    ModuleState& s = StateRef();
    if (s.CommandDepth > 0) {
        s.CommandStack[static_cast<std::size_t>(s.CommandDepth)].reset();
        --s.CommandDepth;
    }
}

void DispatchPoint(double x, double y) {
    std::int16_t evtId = CommandEventId::Point;
    std::u16string str;
    double value = 0.0;
    std::int16_t button = 0;
    DispatchEvent(evtId, str, value, button, x, y);
}

void DispatchNumber(double number) {
    std::int16_t evtId = CommandEventId::Number;
    std::u16string str;
    std::int16_t button = 0;
    DispatchEvent(evtId, str, number, button, 0.0, 0.0);
}

void DispatchText(std::u16string text) {
    std::int16_t evtId = CommandEventId::Text;
    double value = 0.0;
    std::int16_t button = 0;
    DispatchEvent(evtId, text, value, button, 0.0, 0.0);
}

void DispatchCancel() {
    std::int16_t evtId = CommandEventId::Cancel;
    std::u16string str;
    double value = 0.0;
    std::int16_t button = 0;
    DispatchEvent(evtId, str, value, button, 0.0, 0.0);
}

// Both halves of "x,y" when both are numeric, read with the locale-aware conversion.
bool ReadPair(const std::u16string& text, std::size_t comma, double& x, double& y) {
    const std::u16string xs = runtime::Trim(std::u16string_view(text).substr(0, comma));
    const std::u16string ys = runtime::Trim(std::u16string_view(text).substr(comma + 1));
    if (!runtime::IsNumeric(xs) || !runtime::IsNumeric(ys)) {
        return false;
    }
    const auto rx = runtime::CDbl(xs);
    const auto ry = runtime::CDbl(ys);
    if (!rx || !ry) {
        return false;
    }
    x = rx.Value();
    y = ry.Value();
    return true;
}

// A point typed at the prompt lies within the plan's range (10 km either way of the origin): one
// beyond it (1e40,0) would draw a line no view can show and leave 全体表示 showing a dot. Refused
// with a notice on the prompt line; nothing reaches the command.
void DispatchTypedPoint(double x, double y) {
    const double limit = FieldRanges::MaxPlanMillimetres;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit) {
        mdlGeneral::ShowTypedInput(u"座標は図面の範囲（原点から±" +
                                   runtime::CStr(limit / 1000000.0) +
                                   u"km）内で入力して下さい。");
        return;
    }
    DispatchPoint(x, y);
}

// Enter: the typed text of the level read by the input mode the command has set.
void ParseEnter(const std::u16string& t) {
    ModuleState& s = StateRef();
    const std::size_t comma = t.find(u',');
    const std::int16_t mode = s.InputMode;
    if (mode == InputModes::AbsolutePoint) {
        if (comma != std::u16string::npos) {
            double x = 0.0;
            double y = 0.0;
            if (ReadPair(t, comma, x, y)) {
                DispatchTypedPoint(x, y);
            }
            return;
        }
        if (!t.empty() && (t[0] == u'A' || t[0] == u'a')) {
            const std::u16string rest = t.substr(1);
            if (runtime::IsNumeric(rest)) {
                DispatchNumber(runtime::Val(rest).ValueOr(0.0));
                return;
            }
        }
    } else if (mode == InputModes::RelativePoint) {
        if (comma != std::u16string::npos) {
            double dx = 0.0;
            double dy = 0.0;
            if (ReadPair(t, comma, dx, dy)) {
                DispatchTypedPoint(dx + s.LastPointX, dy + s.LastPointY);
            }
            return;
        }
        if (runtime::IsNumeric(t)) {
            const auto distance = runtime::CDbl(t);
            if (!distance) {
                return;
            }
            double cx = s.LastPointX;
            double cy = s.LastPointY;
            VelmoraAccess* control = Control();
            if (control != nullptr) {
                control->GetCurPos(cx, cy);
            }
            double dx = cx - s.LastPointX;
            double dy = cy - s.LastPointY;
            const double length = control != nullptr
                                      ? control->Get2PDist(s.LastPointX, s.LastPointY, cx, cy)
                                      : std::hypot(dx, dy);
            if (length > 1e-6) {
                dx /= length;
                dy /= length;
            }
            DispatchTypedPoint(s.LastPointX + distance.Value() * dx,
                               s.LastPointY + distance.Value() * dy);
            return;
        }
    }
    if (mode == InputModes::Number || mode == InputModes::RelativePoint) {
        if (runtime::IsNumeric(t)) {
            DispatchNumber(runtime::Val(t).ValueOr(0.0));
            return;
        }
    }
    DispatchText(EnterText);
}

// A command the program does not have (yet): the prompt line says so and nothing starts.
void ShowNotAvailable(std::int16_t commandId) {
    const std::u16string notice = u"この機能はまだ使用できません。（コマンド " +
                                  runtime::CStr(static_cast<int>(commandId)) + u"）";
    if (StateRef().CommandDepth == 0) {
        mdlGeneral::SetPromptText(notice);
    } else {
        // A running command keeps its own prompt for when the notice is gone.
        mdlGeneral::ShowTypedInput(notice);
    }
}

} // namespace

ModuleState& State() {
    return StateRef();
}

void ResetState() {
    StateRef() = ModuleState{};
    Registered().clear();
}

void SetViewForm(frmCADView* form) {
    StateRef().ViewForm = form;
}

void RegisterCommand(std::int16_t commandId, CommandCreator creator) {
    if (creator) {
        Registered()[commandId] = std::move(creator);
    } else {
        Registered().erase(commandId);
    }
}

std::shared_ptr<ICommand> CreateCommand(std::int16_t commandId) {
    auto it = Registered().find(commandId);
    if (it != Registered().end()) {
        return it->second();
    }
    auto own = CommandClasses().find(static_cast<CommandId>(commandId));
    return own != CommandClasses().end() ? own->second() : nullptr;
}

std::shared_ptr<ICommand> CreateCommand(CommandId commandId) {
    return CreateCommand(static_cast<std::int16_t>(commandId));
}

void RegisterCommand(CommandId commandId, CommandCreator creator) {
    RegisterCommand(static_cast<std::int16_t>(commandId), std::move(creator));
}

void AddCommandClass(CommandId commandId, CommandCreator creator) {
    // No creator takes the class out, as RegisterCommand does, so that no empty creator is
    // ever called.
    if (creator) {
        CommandClasses()[commandId] = std::move(creator);
    } else {
        CommandClasses().erase(commandId);
    }
}

std::vector<CommandId> CommandClassIds() {
    std::vector<CommandId> ids;
    for (const auto& entry : CommandClasses()) {
        ids.push_back(entry.first);
    }
    return ids;
}

bool HasCommandClass(CommandId commandId) {
    return CommandClasses().count(commandId) != 0;
}

void StartCommand(CommandId commandId, bool bNested) {
    StartCommand(static_cast<std::int16_t>(commandId), bNested);
}

ICommand* TopCommand() {
    ModuleState& s = StateRef();
    return s.CommandDepth > 0 ? s.CommandStack[static_cast<std::size_t>(s.CommandDepth)].get()
                              : nullptr;
}

void StartCommand(std::int16_t commandId, bool bNested) {
    ModuleState& s = StateRef();
    if (s.CommandDepth >= MaxDepth) {
        return;
    }
    std::unique_ptr<NamedFlag> executing;
    if (!bNested) {
        executing = std::make_unique<NamedFlag>("EXECUTE");
        if (executing->AlreadyExisted()) {
            FocusControl();
            return;
        }
        // An automatic save holds "AUTO_SAVE" while it runs: no command starts then.
        if (NamedFlag::Exists("AUTO_SAVE")) {
            executing.reset();
            FocusControl();
            return;
        }
        if (StepsHistory(commandId) && s.CommandDepth > 0) {
            // Undo and redo change the drawing under whatever is running: a run that went on
            // would post its picks onto a drawing it did not measure, and its own undo step
            // would swallow the step taken back. The running commands end first, as Esc ends
            // them (what they did so far is left as their cancel leaves it), then the history
            // steps from there.
            CancelAllCommands();
        }
    }
    {
        WaitPointer wait;
        s.LastCommandId = commandId;
        int pushedLevel = 0;
        std::shared_ptr<ICommand> command;
        try {
            // The level is taken before the object is made, so that a prompt its constructor
            // shows becomes the saved prompt of that level.
            ++s.CommandDepth;
            pushedLevel = s.CommandDepth;
            command = CreateCommand(commandId);
            if (!command) {
                --s.CommandDepth;
                pushedLevel = 0;
                ShowNotAvailable(commandId);
            } else {
                s.CommandStack[static_cast<std::size_t>(pushedLevel)] = command;
                s.TypedInput[static_cast<std::size_t>(pushedLevel)].clear();
                if (VelmoraAccess* control = Control()) {
                    control->BeginCmd();
                }
                frmCADView* form = s.ViewForm;
                const bool finished = command->Execute(form);
                s.ViewForm = form;
                if (finished) {
                    if (s.CommandDepth == pushedLevel &&
                        s.CommandStack[static_cast<std::size_t>(pushedLevel)] == command) {
                        PopTop();
                    }
                    RestorePrompt();
                    FocusControl();
                }
            }
        } catch (...) {
            // A command that failed while it was being made or begun is never left half-made
            // on the stack: it is taken off again, with the prompt of the level below.
            if (pushedLevel > 0 && s.CommandDepth == pushedLevel) {
                const auto& slot = s.CommandStack[static_cast<std::size_t>(pushedLevel)];
                if (!slot || slot == command) {
                    PopTop();
                    RestorePrompt();
                }
            }
        }
    }
    FocusControl();
}

void DispatchEvent(std::int16_t& evtId, std::u16string& str, double& value, std::int16_t& button,
                   double x, double y) {
    ModuleState& s = StateRef();
    if (s.GatherLeaderMode) {
        if (s.GatherLeaderTarget) {
            frmCADView* form = s.ViewForm;
            s.GatherLeaderTarget(form, evtId, str, value, button, x, y);
        }
        return;
    }
    {
        WaitPointer wait;
        if (s.CommandDepth > 0) {
            VelmoraAccess* control = Control();
            if (!s.AngleModeKept && control != nullptr) {
                control->SetAngleMode(false);
            }
            const int level = s.CommandDepth;
            std::shared_ptr<ICommand> command = s.CommandStack[static_cast<std::size_t>(level)];
            frmCADView* form = s.ViewForm;
            const bool finished =
                command ? command->Eventaction(form, evtId, str, value, button, x, y) : false;
            s.ViewForm = form;
            control = Control();
            if (evtId == CommandEventId::Point) {
                s.LastPointX = x;
                s.LastPointY = y;
            }
            if (s.InputMode == InputModes::RelativePoint && s.OrthoMode > 0) {
                if (control != nullptr) {
                    control->SetAngleInfo(s.LastPointX, s.LastPointY, 0.0,
                                          s.OrthoMode == 1 ? 90.0 : 45.0);
                    control->SetAngleMode(true);
                }
            } else if (!s.AngleModeKept && control != nullptr) {
                control->SetAngleMode(false);
            }
            if (finished && s.CommandDepth > 0) {
                PopTop();
                if (s.PickMarkNo > 0) {
                    if (control != nullptr) {
                        control->MarkRemove(s.PickMarkNo);
                    }
                    s.PickMarkNo = 0;
                }
                RestorePrompt();
                FocusControl();
            }
        }
    }
    if (s.PendingPointSet) {
        s.PendingPointSet = false;
        std::int16_t pointId = CommandEventId::Point;
        std::u16string empty;
        double zero = 0.0;
        std::int16_t one = 1;
        DispatchEvent(pointId, empty, zero, one, s.PendingPointX, s.PendingPointY);
    }
}

void CancelAllCommands() {
    ModuleState& s = StateRef();
    const int n = s.CommandDepth;
    for (int i = 0; i < n; ++i) {
        s.ForcedCancel = true;
        DispatchCancel();
        s.ForcedCancel = false;
    }
    for (auto& slot : s.CommandStack) {
        slot.reset();
    }
    s.CommandDepth = 0;
}

void SetPendingPoint(double& x, double& y) {
    ModuleState& s = StateRef();
    s.PendingPointX = x;
    s.PendingPointY = y;
    s.PendingPointSet = true;
}

void KeepAngleMode() {
    StateRef().AngleModeKept = true;
}

void ReleaseAngleMode() {
    StateRef().AngleModeKept = false;
}

void DispatchKey(frmCADView*& /*form*/, std::int16_t& code) {
    ModuleState& s = StateRef();
    WaitPointer wait;
    try {
        if (s.CommandDepth == 0) {
            if (code == 32 && s.LastCommandId != 0) {
                StartCommand(s.LastCommandId, false);
            }
            return;
        }
        auto& typed = s.TypedInput[static_cast<std::size_t>(s.CommandDepth)];
        switch (code) {
        case 13: {
            const std::u16string t = typed;
            typed.clear();
            ParseEnter(t);
            break;
        }
        case 27:
            DispatchCancel();
            break;
        case 119:
        case 120:
        case 121:
        case 122:
            DispatchText(std::u16string(1, static_cast<char16_t>(code)));
            break;
        case 8: {
            std::int16_t backspace = 8;
            mdlGeneral::EchoTypedInput(backspace);
            break;
        }
        default: {
            typed.push_back(static_cast<char16_t>(static_cast<std::uint16_t>(code)));
            std::int16_t other = code;
            mdlGeneral::EchoTypedInput(other);
            break;
        }
        }
    } catch (...) {
        // A failing conversion or a command that fails on its event ends the key's handling.
    }
}

} // namespace mdlCmdManager
