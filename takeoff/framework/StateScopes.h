// Brackets for the state a command borrows from the drawing control: an undo step, the rubber
// band, a drag and the element mask. Each gives back what it took when it goes, so that every
// way out of a command (finished, cancelled, refused, an exception) leaves the control as the
// command found it. A command that holds one across events keeps it as a member (an optional
// one when it starts later); popping the command off the stack then ends it too. The attribute
// stack has its own bracket, AttrScope, next to the attribute routines.
//
//     UndoStep step(control);         // BeginCmd
//     ... add three lines, write their records ...
//     if (!written) return false;     // the three lines go again, nothing is left to redo
//     step.Commit();                  // one Undo takes the command back whole
#pragma once

#include <cstdint>
#include <optional>
#include <span>

class CVelmoraCtrl;
class frmCADView;

// One undo step: opened by BeginCmd; unless committed, whatever it changed is taken back when
// it goes and nothing of it is left to redo. A step that changed nothing takes back nothing:
// the command before it is never touched.
class UndoStep {
public:
    explicit UndoStep(CVelmoraCtrl& control);
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    // Keeps the changes as one undo step.
    void Commit() { m_committed = true; }
    // Takes the changes back now; true when there were any. The step is closed afterwards.
    bool RollBack();

private:
    CVelmoraCtrl& m_control;
    bool m_committed = false;
};

// One user action taken inside a command that stays running (an edit in a list window, one of
// its buttons): an undo step of its own, begun where the action begins, so that it shares its
// step with nothing before it (the command's start, the list's last button, the last edit).
// Every such action of every list opens one. On the given view's control, by default the one
// the command framework hands its commands; without a view (a window driven on its own) there
// is nothing to bracket.
class ActionStep {
public:
    ActionStep();
    explicit ActionStep(frmCADView* view);
    ActionStep(const ActionStep&) = delete;
    ActionStep& operator=(const ActionStep&) = delete;

    void Commit() {
        if (m_step) {
            m_step->Commit();
        }
    }
    bool RollBack() { return m_step && m_step->RollBack(); }

private:
    std::optional<UndoStep> m_step;
};

// One rubber band pushed with the given type (fixed points set before it is made belong to
// it); popped when the scope goes or at Release.
class RubberBandScope {
public:
    RubberBandScope(CVelmoraCtrl& control, std::int16_t type);
    ~RubberBandScope() { Release(); }
    RubberBandScope(const RubberBandScope&) = delete;
    RubberBandScope& operator=(const RubberBandScope&) = delete;

    bool IsSet() const { return m_set; }
    void Release();

private:
    CVelmoraCtrl& m_control;
    bool m_set = false;
};

// A drag of elements about a base point; ended when the scope goes or at Release.
class DragScope {
public:
    DragScope(CVelmoraCtrl& control, std::span<const std::int32_t> elements, double baseX,
              double baseY);
    ~DragScope() { Release(); }
    DragScope(const DragScope&) = delete;
    DragScope& operator=(const DragScope&) = delete;

    bool IsSet() const { return m_set; }
    void Release();

private:
    CVelmoraCtrl& m_control;
    bool m_set = false;
};

// The element mask for picking: set through the scope, cleared when it goes.
class ElementMaskScope {
public:
    // The mask kinds of the control.
    enum Kind : std::int16_t { Types = 1, Layers = 2 };

    explicit ElementMaskScope(CVelmoraCtrl& control);
    ~ElementMaskScope();
    ElementMaskScope(const ElementMaskScope&) = delete;
    ElementMaskScope& operator=(const ElementMaskScope&) = delete;

    // Adds a list of one kind to the mask; false when the control refused it.
    bool Set(Kind kind, std::span<const std::int16_t> values);

private:
    CVelmoraCtrl& m_control;
};
