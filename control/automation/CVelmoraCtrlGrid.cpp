// The grid, angle-snap and drag methods of the drawing control: the snap grid and its display,
// the angle snap of the cursor, and the element drag images the host pushes and pops around
// its move, copy and place commands (owner 0, so they never pop the grab handles' entries).
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "draw/DrawGrid.h"

#include <algorithm>

using automation::Bool;

namespace {

// Smallest scale factor SetDragEx and SetPartDragEx accept on either axis. Zero and negative
// factors are refused with it.
constexpr double kMinScale = 0.00002;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The element numbers of a drag: none when the selection is dragged.
std::span<const std::int32_t> DragNumbers(std::int32_t count, const std::int32_t* numbers) {
    // Returns an empty span for a null pointer as well as for a count of 0 or less. Otherwise the
    // span only points at the host's array and owns nothing, so that array has to stay valid while
    // the drag call uses it.
    if (count <= 0 || numbers == nullptr) {
        return {};
    }
    return {numbers, static_cast<std::size_t>(count)};
}

} // namespace

// Replaces the area, pitch and step of the grid, and redraws it if it is showing. Pitch and step
// are stored as given; the only test on the numbers is that the floating-point ones are finite.
Bool CVelmoraCtrl::SetGridArea(double dX1, double dY1, double dX2, double dY2, double dPitchX,
                               double dPitchY, std::int16_t nStepX, std::int16_t nStepY) {
    if (!AllFinite({dX1, dY1, dX2, dY2, dPitchX, dPitchY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Decided once, before anything changes, so that removing the old grid and drawing the new one
    // happen together or not at all. With the grid hidden or drawing locked, only the settings
    // change.
    const bool redraw = m_Settings.m_GridDisp != 0 && m_Settings.m_DrawLock == 0;
    if (redraw) {
        // DrawGrid gets nothing but a flag, so the old grid has to be removed while the old area
        // and pitch are still stored. After the assignments below its position would be lost.
        DrawGrid(0);
    }
    // Any two opposite corners will do, because they are sorted into minimum and maximum. Corners
    // (10, 3) and (2, 8) are stored as 2, 3, 10, 8.
    m_Settings.m_GridArea = {std::min(dX1, dX2), std::min(dY1, dY2), std::max(dX1, dX2),
                             std::max(dY1, dY2)};
    m_Settings.m_GridPitchX = dPitchX;
    m_Settings.m_GridPitchY = dPitchY;
    m_Settings.m_GridStepX = nStepX;
    m_Settings.m_GridStepY = nStepY;
    if (redraw) {
        DrawGrid(1);
    }
    return automation::True;
}

// Hands back the corners as SetGridArea sorted them, which may not be the order the host gave. On
// refusal none of the outputs is written.
Bool CVelmoraCtrl::GetGridArea(double& dX1, double& dY1, double& dX2, double& dY2, double& dPitchX,
                               double& dPitchY, std::int16_t& nStepX, std::int16_t& nStepY) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    dX1 = m_Settings.m_GridArea[0];
    dY1 = m_Settings.m_GridArea[1];
    dX2 = m_Settings.m_GridArea[2];
    dY2 = m_Settings.m_GridArea[3];
    dPitchX = m_Settings.m_GridPitchX;
    dPitchY = m_Settings.m_GridPitchY;
    nStepX = m_Settings.m_GridStepX;
    nStepY = m_Settings.m_GridStepY;
    return automation::True;
}

Bool CVelmoraCtrl::SetGridDivCnt(std::int16_t nDivX, std::int16_t nDivY) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // A negative value means leave this axis alone, so (-1, 5) changes only the Y division. Zero
    // counts as a value and is stored.
    if (nDivX >= 0) {
        m_Settings.m_GridDivX = nDivX;
    }
    if (nDivY >= 0) {
        m_Settings.m_GridDivY = nDivY;
    }
    return automation::True;
}

Bool CVelmoraCtrl::GetGridDivCnt(std::int16_t& nDivX, std::int16_t& nDivY) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    nDivX = m_Settings.m_GridDivX;
    nDivY = m_Settings.m_GridDivY;
    return automation::True;
}

// Sets display and snapping in one call. Only a change of the display draws anything; switching
// the snap alone just stores the flag.
Bool CVelmoraCtrl::SetGridMode(Bool bDisp, Bool bSnap) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const std::int32_t disp = bDisp != 0 ? 1 : 0;
    // Both sides are reduced to 0 or 1 before they are compared, so a stored value other than 1
    // that still means on does not count as a change.
    const bool changes = disp != (m_Settings.m_GridDisp != 0 ? 1 : 0);
    const bool draw = changes && m_Settings.m_DrawLock == 0;
    // Removal comes before the flag is stored and drawing after it, so that in both cases DrawGrid
    // runs while the settings say the grid is on.
    if (draw && disp == 0) {
        DrawGrid(0);
    }
    m_Settings.m_GridDisp = disp;
    m_Settings.m_GridSnap = bSnap != 0 ? 1 : 0;
    if (draw && disp != 0) {
        DrawGrid(1);
    }
    return automation::True;
}

Bool CVelmoraCtrl::GetGridMode(Bool& bDisp, Bool& bSnap) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    bDisp = automation::ToBool(m_Settings.m_GridDisp != 0);
    bSnap = automation::ToBool(m_Settings.m_GridSnap != 0);
    return automation::True;
}

// Switches the angle snap only. The base point, base angle and step are kept separately by
// SetAngleInfo and survive switching it off and on.
Bool CVelmoraCtrl::SetAngleMode(Bool bSnap) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    m_Settings.m_AngleSnap = bSnap != 0 ? 1 : 0;
    return automation::True;
}

Bool CVelmoraCtrl::GetAngleMode(Bool& bSnap) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    bSnap = automation::ToBool(m_Settings.m_AngleSnap != 0);
    return automation::True;
}

Bool CVelmoraCtrl::SetAngleInfo(double dBaseX, double dBaseY, double dBaseAngle,
                                double dStepAngle) {
    if (!AllFinite({dBaseX, dBaseY, dBaseAngle, dStepAngle})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    m_Settings.m_AngleBaseX = dBaseX;
    m_Settings.m_AngleBaseY = dBaseY;
    // Both angles are kept in radians. A step of 15 degrees is stored as about 0.2618, and
    // GetAngleInfo multiplies by the reciprocal to give 15 back, apart from rounding in the last
    // digits. The sign and size of the step are not checked.
    m_Settings.m_AngleBase = dBaseAngle * kRadiansPerDegree;
    m_Settings.m_AngleStep = dStepAngle * kRadiansPerDegree;
    return automation::True;
}

Bool CVelmoraCtrl::GetAngleInfo(double& dBaseX, double& dBaseY, double& dBaseAngle,
                                double& dStepAngle) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    dBaseX = m_Settings.m_AngleBaseX;
    dBaseY = m_Settings.m_AngleBaseY;
    dBaseAngle = m_Settings.m_AngleBase * kDegreesPerRadian;
    dStepAngle = m_Settings.m_AngleStep * kDegreesPerRadian;
    return automation::True;
}

// Works also while the control prints; nothing is drawn until the next mouse move.
Bool CVelmoraCtrl::SetDrag(std::int32_t nCount, std::int32_t* nElmNo, double dBaseX, double dBaseY,
                           double dAngle, double dScale, Bool bRevs) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dScale})) {
        return automation::False;
    }
    // The one scale is passed twice, for X and for Y, and the angle goes in as radians. The
    // closing 0 is the host's owner number. With a count of 0 or a null array the span is empty
    // and the selection is dragged.
    return automation::ToBool(m_Drag.SetDrag(nCount, DragNumbers(nCount, nElmNo), dBaseX, dBaseY,
                                             dAngle * kRadiansPerDegree, dScale, dScale,
                                             bRevs != 0 ? 1 : 0, 0) != 0);
}

// Like SetDrag, but with a factor for each axis, both of which must reach kMinScale before the
// drag object is called.
Bool CVelmoraCtrl::SetDragEx(std::int32_t nCount, std::int32_t* nElmNo, double dBaseX,
                             double dBaseY, double dAngle, double dXScale, double dYScale,
                             Bool bRevs) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dXScale, dYScale})) {
        return automation::False;
    }
    if (!(dXScale >= kMinScale) || !(dYScale >= kMinScale)) {
        return automation::False;
    }
    return automation::ToBool(m_Drag.SetDrag(nCount, DragNumbers(nCount, nElmNo), dBaseX, dBaseY,
                                             dAngle * kRadiansPerDegree, dXScale, dYScale,
                                             bRevs != 0 ? 1 : 0, 0) != 0);
}

Bool CVelmoraCtrl::SetAreaDrag(double dX1, double dY1, double dX2, double dY2, double dBaseX,
                               double dBaseY, double dAngle) {
    if (!AllFinite({dX1, dY1, dX2, dY2, dBaseX, dBaseY, dAngle})) {
        return automation::False;
    }
    // Tested directly instead of through a bracket, so nothing is set up for a call that is
    // refused during printing.
    if (IsPrinting()) {
        return automation::False;
    }
    // The corners are passed on in the order given; they are not sorted here as SetGridArea does.
    return automation::ToBool(
        m_Drag.SetAreaDrag(dX1, dY1, dX2, dY2, dBaseX, dBaseY, dAngle * kRadiansPerDegree) != 0);
}

Bool CVelmoraCtrl::SetPartDrag(QString cPartName, std::int16_t nBaseNo, double dAngle,
                               double dScale, Bool bRevs) {
    if (!AllFinite({dAngle, dScale})) {
        return automation::False;
    }
    // Uses the same factor on both axes. The printing test, the lower limit for the scale and the
    // conversion of the angle are left to SetPartDragEx, so they must stay there.
    return SetPartDragEx(std::move(cPartName), nBaseNo, dAngle, dScale, dScale, bRevs);
}

Bool CVelmoraCtrl::SetPartDragEx(QString cPartName, std::int16_t nBaseNo, double dAngle,
                                 double dXScale, double dYScale, Bool bRevs) {
    if (!AllFinite({dAngle, dXScale, dYScale})) {
        return automation::False;
    }
    if (IsPrinting() || !(dXScale >= kMinScale) || !(dYScale >= kMinScale)) {
        return automation::False;
    }
    // The part name is converted from QString to code page 932 for the drag object, and the base
    // number goes along unchecked. The result is True only if SetPartDrag reports a nonzero value.
    return automation::ToBool(m_Drag.SetPartDrag(propmembers::ToCp932(cPartName), nBaseNo,
                                                 dAngle * kRadiansPerDegree, dXScale, dYScale,
                                                 bRevs != 0 ? 1 : 0) != 0);
}

Bool CVelmoraCtrl::SetDragRotateMode(Bool bRotate, double dBaseX, double dBaseY) {
    if (!AllFinite({dBaseX, dBaseY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The drag is moved to the base point before the mode is switched, so this move still runs
    // under the old mode. Its result is not looked at; the host receives the outcome of the mode
    // switch alone.
    m_Drag.MoveDrag(0, m_Settings.m_TargetDC, dBaseX, dBaseY);
    return automation::ToBool(m_Drag.SetDragRotateMode(bRotate != 0 ? 1 : 0, dBaseX, dBaseY) != 0);
}

// A grab handle's entry on top (owner 1) stays; the host's call still succeeds.
Bool CVelmoraCtrl::ResetDrag() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The 0 is the same owner number that SetDrag passes when it adds an entry, so it limits the
    // call to the host's own drags.
    m_Drag.ResetDrag(0);
    return automation::True;
}

// ---- Registration ----

void RegisterGridMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // The same scheme as in RegisterGeometryMembers: signature text and C++ parameters must agree
    // in order and width. The starred parameters of the Get methods are outputs.
    r.Method<&C::SetGridArea>("SetGridArea", 101,
                              "BOOL (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dPitchX, R8 dPitchY, "
                              "I2 nStepX, I2 nStepY)");
    r.Method<&C::GetGridArea>("GetGridArea", 102,
                              "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2, R8* dPitchX, "
                              "R8* dPitchY, I2* nStepX, I2* nStepY)");
    r.Method<&C::SetGridDivCnt>("SetGridDivCnt", 201, "BOOL (I2 nDivX, I2 nDivY)");
    r.Method<&C::GetGridDivCnt>("GetGridDivCnt", 202, "BOOL (I2* nDivX, I2* nDivY)");
    r.Method<&C::SetGridMode>("SetGridMode", 103, "BOOL (BOOL bDisp, BOOL bSnap)");
    r.Method<&C::GetGridMode>("GetGridMode", 104, "BOOL (BOOL* bDisp, BOOL* bSnap)");
    r.Method<&C::SetAngleMode>("SetAngleMode", 106, "BOOL (BOOL bSnap)");
    r.Method<&C::GetAngleMode>("GetAngleMode", 107, "BOOL (BOOL* bSnap)");
    r.Method<&C::SetAngleInfo>("SetAngleInfo", 108,
                               "BOOL (R8 dBaseX, R8 dBaseY, R8 dBaseAngle, R8 dStepAngle)");
    r.Method<&C::GetAngleInfo>("GetAngleInfo", 109,
                               "BOOL (R8* dBaseX, R8* dBaseY, R8* dBaseAngle, R8* dStepAngle)");
    // Here I4* nElmNo is an array of nCount element numbers and not an output, although it is
    // written like one.
    r.Method<&C::SetDrag>("SetDrag", 119,
                          "BOOL (I4 nCount, I4* nElmNo, R8 dBaseX, R8 dBaseY, R8 dAngle, "
                          "R8 dScale, BOOL bRevs)");
    r.Method<&C::SetDragEx>("SetDragEx", 245,
                            "BOOL (I4 nCount, I4* nElmNo, R8 dBaseX, R8 dBaseY, R8 dAngle, "
                            "R8 dXScale, R8 dYScale, BOOL bRevs)");
    r.Method<&C::SetAreaDrag>("SetAreaDrag", 157,
                              "BOOL (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dBaseX, R8 dBaseY, "
                              "R8 dAngle)");
    r.Method<&C::SetPartDrag>("SetPartDrag", 120,
                              "BOOL (BSTR cPartName, I2 nBaseNo, R8 dAngle, R8 dScale, "
                              "BOOL bRevs)");
    r.Method<&C::SetPartDragEx>("SetPartDragEx", 246,
                                "BOOL (BSTR cPartName, I2 nBaseNo, R8 dAngle, R8 dXScale, "
                                "R8 dYScale, BOOL bRevs)");
    // The drag methods mix low and high numbers, such as 119 and 245 for SetDrag and SetDragEx, so
    // the position in this list says nothing about which numbers are free.
    r.Method<&C::SetDragRotateMode>("SetDragRotateMode", 295,
                                    "BOOL (BOOL bRotate, R8 dBaseX, R8 dBaseY)");
    r.Method<&C::ResetDrag>("ResetDrag", 115, "BOOL ()");
}
