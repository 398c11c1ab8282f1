// The drawing control's internals, for the control's own files outside the class (its element
// objects, property pages and the helpers of its member files), its tests and its benchmarks:
// the drawing database, the drawing state and the feedback objects the control owns.
//
//     Internals(control).Database().AddElement(...);
//
// A host never includes this: it reaches the control through the members of CVelmoraCtrl.h.
#pragma once

#include "automation/CVelmoraCtrl.h"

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
