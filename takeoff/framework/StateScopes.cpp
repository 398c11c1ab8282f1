/*
 * Scopes that change the drawing control in their constructors and restore it in their
 * destructors. They hold the control by reference, so it must outlive them. UndoStep cancels its
 * command unless it was closed first; the rubber band and drag scopes give back only what the
 * control accepted, and only once.
 */
#include "framework/StateScopes.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <vector>

UndoStep::UndoStep(CVelmoraCtrl& control) : m_control(control) {
    m_control.BeginCmd();
}

UndoStep::~UndoStep() {
    if (!m_committed) {
        RollBack();
    }
}

bool UndoStep::RollBack() {
    // Closed before cancelling, so the destructor that runs later does not cancel a second time.
    m_committed = true;
    const bool changed = m_control.CancelCmd() != automation::False;
    if (changed) {
        m_control.ReDraw();
    }
    return changed;
}

ActionStep::ActionStep() : ActionStep(mdlCmdManager::State().ViewForm) {}

ActionStep::ActionStep(frmCADView* view) {
    if (view != nullptr) {
        m_step.emplace(view->VelmoraControl());
    }
}

// A band the control refused leaves m_set false, and Release then pops nothing that belongs to
// someone else.
RubberBandScope::RubberBandScope(CVelmoraCtrl& control, std::int16_t type)
    : m_control(control), m_set(control.SetRubber(type) != automation::False) {}

void RubberBandScope::Release() {
    if (m_set) {
        m_control.ResetRubber();
        m_set = false;
    }
}

DragScope::DragScope(CVelmoraCtrl& control, std::span<const std::int32_t> elements,
                     double baseX, double baseY)
    : m_control(control) {
    // An empty list would drag the selection: a drag of nothing is no drag.
    if (!elements.empty()) {
        std::vector<std::int32_t> numbers(elements.begin(), elements.end());
        m_set = control.SetDrag(static_cast<std::int32_t>(numbers.size()), numbers.data(), baseX,
                                baseY, 0.0, 1.0, automation::False) != automation::False;
    }
}

void DragScope::Release() {
    if (m_set) {
        m_control.ResetDrag();
        m_set = false;
    }
}

ElementMaskScope::ElementMaskScope(CVelmoraCtrl& control) : m_control(control) {
    // Set adds to the mask, so a list left from earlier would otherwise mix with this one.
    m_control.ClearElementMask();
}

ElementMaskScope::~ElementMaskScope() {
    m_control.ClearElementMask();
}

bool ElementMaskScope::Set(Kind kind, std::span<const std::int16_t> values) {
    return m_control.SetElementMask(kind, static_cast<std::int16_t>(values.size()),
                                    values.data()) != automation::False;
}
