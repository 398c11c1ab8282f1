// The command-script harness.
#include "harness/CommandHarness.h"

#include "document/VelmoraDocumentControl.h"
#include "shell/CommandTable.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "draw/ViewTransform.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace takeofftest {

// Runs commands in the real command manager, view form and control without a person at the screen.
// A test defines ScriptCommands, which follow a script and log their events, then sends input
// either as the control's signals in drawing coordinates or through its mouse handlers in pixels.
// The harness notes what is borrowed from the control at the start and compares it on destruction.
// The manager's state is global, so harnesses must not overlap. EnsureApplication comes before any
// widget and does nothing when an application exists.
void EnsureApplication() {
    // QApplication keeps referring to argc and argv for as long as it lives, so they must outlast
    // this call.
    static int argc = 1;
    static char name[] = "takeoff_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        // Has to come before the QApplication, which picks its platform when constructed. The 0
        // leaves a platform already set in the environment alone.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Kept to the end of the process: destroying it among the other statics at exit
        // would outlive the windows' platform resources.
        new QApplication(argc, argv);
    }
}

// ---- ScriptCommand ----

ScriptCommand::ScriptCommand(Script script, std::shared_ptr<std::vector<ReceivedEvent>> log)
    : m_script(std::move(script)), m_log(std::move(log)) {
    // The prompt is set on construction, so before Execute. An empty one leaves the prompt line
    // untouched.
    if (!m_script.Prompt.empty()) {
        mdlGeneral::SetPromptText(m_script.Prompt);
    }
}

ScriptCommand::~ScriptCommand() = default;

bool ScriptCommand::Execute(frmCADView*& /*Form*/) {
    // A negative mode means that the script leaves the manager's mode as it is.
    if (m_script.InputMode >= 0) {
        mdlCmdManager::State().InputMode = m_script.InputMode;
    }
    if (m_script.OnExecute) {
        m_script.OnExecute();
    }
    // The hook has already run by now, so a script can change the drawing first and fail
    // afterwards.
    if (m_script.ThrowInExecute) {
        throw std::runtime_error("command failed in Execute");
    }
    // True ends the command at once; false leaves it waiting for events.
    return m_script.FinishInExecute;
}

bool ScriptCommand::Eventaction(frmCADView*& /*Form*/, std::int16_t& EvtId, std::u16string& Str,
                                double& Value, std::int16_t& Button, double& X, double& Y) {
    ReceivedEvent event{EvtId, Str, Value, Button, X, Y};
    // Logged before the hook runs, so the log keeps the coordinates as they arrived even when the
    // hook changes them.
    m_log->push_back(event);
    if (m_script.OnEvent) {
        m_script.OnEvent(event);
        // Only the point goes back to the caller; other changes the hook makes to its event are
        // dropped.
        X = event.X;
        Y = event.Y;
    }
    // With an empty FinishOn no event ends the command. The id tested is the one that came in,
    // whatever the hook did to its copy.
    for (std::int16_t id : m_script.FinishOn) {
        if (id == EvtId) {
            return true;
        }
    }
    return false;
}

// ---- CommandHarness ----

CommandHarness::CommandHarness() {
    EnsureApplication();
    RegisterCommandTable();
    // Clears what an earlier test left in the global state before the new view is attached.
    mdlCmdManager::ResetState();
    // A message passed to this callback fails the test but does not stop it.
    m_seam = std::make_unique<forms::ScriptedModalSeam>(
        [](const std::string& message) { ADD_FAILURE() << "dialog: " << message; });
    // The guard refers to the seam, so the seam is created first and released last.
    m_seamGuard = std::make_unique<forms::ModalSeamGuard>(*m_seam);
    m_view = std::make_unique<frmCADView>(&MakeViewDocument);
    // The manager gets a plain pointer; m_view remains the owner.
    mdlCmdManager::SetViewForm(m_view.get());
    // The drawing area and view of a new drawing, as the main window sets them at start-up.
    Control().SetDrawArea(0.0, 0.0, 400.0, 280.0, 1.0);
    Velmora().SetViewArea(0.0, 0.0, 400.0, 280.0);
    Velmora().SetSelectAreaSize(12);
    // Taken last, so that whatever the set-up itself leaves in the control belongs to the baseline
    // and is not reported as a leak.
    m_startState = BorrowedState();
}

CommandHarness::~CommandHarness() {
    // A scenario that ends with its commands finished must have given back what they
    // borrowed from the control; one still running may hold it.
    if (Depth() == 0) {
        const std::string leaks = StateLeaks();
        if (!leaks.empty()) {
            ADD_FAILURE() << "the commands left the control changed: " << leaks;
        }
    }
    // The manager is reset while the view it points to still exists. Only then does the view go,
    // and after it the guard and the seam.
    mdlCmdManager::ResetState();
    m_view.reset();
    m_seamGuard.reset();
    m_seam.reset();
}

CommandHarness::ControlState CommandHarness::BorrowedState() {
    ControlInternals in = Internals(Control());
    const ElementMaskLists& mask = in.Settings().m_Mask;
    // The five mask counts must stay in the order of the names in StateLeaks, which pairs them by
    // index.
    return {in.Rubber().GetCount(),
            in.Drag().GetDepth(),
            static_cast<int>(in.Settings().m_AttrStack.size()),
            {mask.m_TypeCount, mask.m_LayerCount, mask.m_ColorCount, mask.m_LineTypeCount,
             mask.m_WidthCount}};
}

std::string CommandHarness::StateLeaks() {
    const ControlState now = BorrowedState();
    std::string out;
    // Adds text only for a count that differs, in either direction, so an unchanged control gives
    // an empty string. One rubber band too many reads "rubber bands 0 -> 1"; further entries
    // follow after a comma.
    auto note = [&out](const char* what, int before, int after) {
        if (before != after) {
            out += std::string(out.empty() ? "" : ", ") + what + " " + std::to_string(before) +
                   " -> " + std::to_string(after);
        }
    };
    note("rubber bands", m_startState.RubberBands, now.RubberBands);
    note("drags", m_startState.Drags, now.Drags);
    note("pushed attributes", m_startState.PushedAttributes, now.PushedAttributes);
    static const char* const maskLists[] = {"mask types", "mask layers", "mask colours",
                                            "mask line types", "mask widths"};
    for (std::size_t i = 0; i < m_startState.MaskCounts.size(); ++i) {
        note(maskLists[i], m_startState.MaskCounts[i], now.MaskCounts[i]);
    }
    return out;
}

VelmoraAccess& CommandHarness::Velmora() {
    return m_view->Velmora();
}

CVelmoraCtrl& CommandHarness::Control() {
    return m_view->VelmoraControl();
}

std::shared_ptr<std::vector<ReceivedEvent>> CommandHarness::Define(std::int16_t commandId,
                                                                   ScriptCommand::Script script) {
    // The test and the registered factory share this log, so it outlives the command. Each start
    // builds a new ScriptCommand that writes to the same log.
    auto log = std::make_shared<std::vector<ReceivedEvent>>();
    mdlCmdManager::RegisterCommand(
        commandId, [script, log]() { return std::make_shared<ScriptCommand>(script, log); });
    return log;
}

void CommandHarness::Start(std::int16_t commandId, bool nested) {
    mdlCmdManager::StartCommand(commandId, nested);
}

void CommandHarness::Click(double x, double y, std::int16_t button, std::int16_t keyState) {
    // Emits the signal directly in drawing coordinates, so neither the pixel conversion nor the
    // control's own mouse handling takes part. MouseClick goes through both.
    emit Control().OnButtonDown(button, x, y, keyState);
}

void CommandHarness::MoveCursor(double x, double y) {
    emit Control().OnMouseMove(x, y, 0);
}

void CommandHarness::Wheel(std::int16_t delta) {
    emit Control().OnMouseWheel(delta, 0, 0);
}

void CommandHarness::Press(std::int16_t code) {
    std::int16_t keyAscii = code;
    emit Control().KeyPress(keyAscii);
}

void CommandHarness::KeyDown(std::int16_t keyCode, std::int16_t shift) {
    std::int16_t code = keyCode;
    emit Control().KeyDown(code, shift);
}

void CommandHarness::KeyUp(std::int16_t keyCode, std::int16_t shift) {
    std::int16_t code = keyCode;
    emit Control().KeyUp(code, shift);
}

void CommandHarness::Type(const std::u16string& text) {
    for (char16_t c : text) {
        // Each character is sent as a KeyPress alone, with no KeyDown or KeyUp around it.
        Press(static_cast<std::int16_t>(c));
    }
}

void CommandHarness::Enter(const std::u16string& text) {
    Type(text);
    // 13 is the carriage return that the Enter key sends.
    Press(13);
}

void CommandHarness::FunctionKey(int n) {
    // Function keys have consecutive key codes from 112, so n = 1 gives 112 and n = 12 gives 123.
    KeyDown(static_cast<std::int16_t>(111 + n));
}

void CommandHarness::DragGrabHandle(double x, double y, double toX, double toY,
                                    double& landedX, double& landedY) {
    CVelmoraCtrl& c = Control();
    const CDrawSettings& settings = Internals(c).Settings();
    std::int32_t px = 0;
    std::int32_t py = 0;
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    WorldToDevice(settings, x, y, px, py);
    WorldToDevice(settings, toX, toY, tx, ty);
    // Converting the target pixel back gives the point where the drag really ends. Pixels are
    // whole numbers, so it can differ slightly from the requested one, and tests should compare
    // with the landed point.
    DeviceToWorld(settings, tx, ty, landedX, landedY);
    // The cursor first moves onto the handle with no button down, then the press follows. The stop
    // halfway gives the drag two moves with the button held before the release.
    c.OnMouseMoveMessage(0, px, py);
    c.OnLButtonDown(MouseFlags::LeftButton, px, py);
    c.OnMouseMoveMessage(MouseFlags::LeftButton, (px + tx) / 2, (py + ty) / 2);
    c.OnMouseMoveMessage(MouseFlags::LeftButton, tx, ty);
    c.OnLButtonUp(0, tx, ty);
}

void CommandHarness::MouseClick(double x, double y) {
    CVelmoraCtrl& c = Control();
    std::int32_t px = 0;
    std::int32_t py = 0;
    WorldToDevice(Internals(c).Settings(), x, y, px, py);
    // Move, press and release share one pixel, so the press cannot turn into a drag.
    c.OnMouseMoveMessage(0, px, py);
    c.OnLButtonDown(MouseFlags::LeftButton, px, py);
    c.OnLButtonUp(0, px, py);
}

// Measures the rectangle of the topmost drag. Without a drag, or with one of another kind than 0,
// it returns false and both sizes are 0.
bool CommandHarness::DraggedRectanglePixels(int& width, int& height) {
    width = 0;
    height = 0;
    const CElementDrag& drag = Internals(Control()).Drag();
    // At depth 0 the index is -1, and the null test below relies on getting no entry for it.
    const DragEntry* top = drag.GetEntry(drag.GetDepth() - 1);
    if (top == nullptr || top->m_DragKind != 0) {
        return false;
    }
    const CDrawSettings& settings = Internals(Control()).Settings();
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    WorldToDevice(settings, top->m_AreaX1, top->m_AreaY1, x1, y1);
    WorldToDevice(settings, top->m_AreaX2, top->m_AreaY2, x2, y2);
    // The corners can come in either order, so the differences are taken without their sign.
    width = std::abs(x2 - x1);
    height = std::abs(y2 - y1);
    return true;
}

// Converts both ends with the current view settings, so the result changes with the zoom and is
// rounded in the same way as the dragged rectangle's sides.
int CommandHarness::LengthPixels(double length) {
    const CDrawSettings& settings = Internals(Control()).Settings();
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    WorldToDevice(settings, 0.0, 0.0, x1, y1);
    WorldToDevice(settings, length, 0.0, x2, y2);
    return std::abs(x2 - x1);
}

int CommandHarness::Depth() const {
    return mdlCmdManager::State().CommandDepth;
}

std::int32_t CommandHarness::UndoTarget() {
    return Internals(Control()).Database().FindUndoTarget();
}

std::u16string CommandHarness::Prompt() const {
    return mdlGeneral::PromptLine();
}

void CommandHarness::ViewArea(double& x1, double& y1, double& x2, double& y2) {
    Velmora().GetViewArea(x1, y1, x2, y2);
}

std::int32_t CommandHarness::AddLine(double x1, double y1, double x2, double y2) {
    return Control().AddLine(x1, y1, x2, y2);
}

std::int32_t CommandHarness::AddCircle(double cx, double cy, double r) {
    return Control().AddCircle(cx, cy, r);
}

// Deleted elements are not counted until an undo brings them back.
std::int32_t CommandHarness::LiveElementCount() {
    return Velmora().GetElementCount();
}

bool CommandHarness::IsDeleted(std::int32_t number) {
    return Velmora().IsDeleted(number);
}

} // namespace takeofftest
