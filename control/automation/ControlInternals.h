// The drawing control's internals, for the control's own files (its member files, element
// objects, property pages), its tests and its benchmarks: the classes of the drawing database,
// the drawing state and the feedback objects the control owns, and access to them from outside
// the class.
//
//     Internals(control).Database().AddElement(...);
//
// A host never includes this: it reaches the control through the members of CVelmoraCtrl.h,
// and without the include folders of the layers below the automation layer this header does
// not even compile there.
#pragma once

#include "automation/CVelmoraCtrl.h"

#include "view/CElementDrag.h"
#include "view/CGrabPoints.h"

#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawStateOverride.h"
#include "draw/OverlayMarks.h"
#include "draw/ViewCursor.h"

class ControlInternals {
public:
    explicit ControlInternals(CVelmoraCtrl& control) : m_Control(control) {}

    CDrawDatabase& Database() const { return m_Control.Database(); }
    CViewMarks& Marks() const { return m_Control.Marks(); }
    CDrawSettings& Settings() const { return m_Control.Settings(); }
    CRubberBand& Rubber() const { return m_Control.Rubber(); }
    CCadCursor& Cursor() const { return m_Control.Cursor(); }
    CElementDrag& Drag() const { return m_Control.Drag(); }
    CGrabPoints& Grab() const { return m_Control.Grab(); }
    // The snapped world point of the last mouse move (what GetCurPos reports).
    void GetLastCursorPoint(double& x, double& y) const { m_Control.GetLastCursorPoint(x, y); }
    // The bracket open on the control now; null when none.
    CallBracket* ActiveBracket() const { return m_Control.ActiveBracket(); }

private:
    CVelmoraCtrl& m_Control;
};

// The same, read only, for code that holds the control const.
class ConstControlInternals {
public:
    explicit ConstControlInternals(const CVelmoraCtrl& control)
        : m_Internals(const_cast<CVelmoraCtrl&>(control)) {}

    const CDrawSettings& Settings() const { return m_Internals.Settings(); }

private:
    ControlInternals m_Internals;
};

inline ControlInternals Internals(CVelmoraCtrl& control) {
    return ControlInternals(control);
}
inline ConstControlInternals Internals(const CVelmoraCtrl& control) {
    return ConstControlInternals(control);
}

// Declared in CVelmoraCtrl.h; here, where the drawing state it keeps is known.
template <class Fire> void CVelmoraCtrl::FireEvent(Fire&& fire) {
    // While printing the print job's context stays in use throughout.
    CallBracket* bracket = IsPrinting() ? nullptr : m_ActiveBracket;
    if (bracket != nullptr) {
        bracket->Release();
    }
    {
        const DrawStateOverride<CDrawSettings*> keep(CurrentDrawSettings);
        fire();
    }
    if (bracket != nullptr) {
        bracket->Retake();
    }
}
