// The display, attribute, snap and view members of the drawing control: thin members that
// check a value, store it in the drawing state and at most erase and redraw one layer of
// feedback (grid, grab handles, cross-hair) or ask for a full redraw.
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/ControlSite.h"
#include "automation/FiniteArguments.h"
#include "automation/ListText.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "draw/DrawGrid.h"

#include <cmath>

using namespace propmembers;
using automation::Bool;

namespace {
// These limits are the highest valid indexes of the settings tables: a table of N entries gives N
// - 1. They serve both as the bound for colour, line type and width numbers and as the guard
// before a table is indexed, so they have to follow the counts in CDrawSettings.
constexpr int kMaxColor = CDrawSettings::ColorCount - 1;
constexpr int kMaxLineType = CDrawSettings::LineTypeCount - 1;
constexpr int kMaxWidth = CDrawSettings::LineWidthCount - 1;
// The smallest line scale SetLineScale accepts. Being above zero, it shuts out zero and negative
// scales with one comparison.
constexpr double kMinFactor = 0.00002;
} // namespace

// ---- Current attributes of new elements ----

std::int16_t CVelmoraCtrl::GetLineColor() {
    return ReadInBracket(*this, m_Settings.m_LineColor);
}
void CVelmoraCtrl::SetLineColor(std::int16_t value) {
    // The value is not clamped here. The result of the range test goes along as the last argument
    // and tells the helper whether the store is allowed; the other plain setters below work the
    // same way.
    StoreInBracket(*this, m_Settings.m_LineColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetLineType() {
    return ReadInBracket(*this, m_Settings.m_LineType);
}
void CVelmoraCtrl::SetLineType(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_LineType, value, InRange(value, 0, kMaxLineType));
}

std::int16_t CVelmoraCtrl::GetLineWidth() {
    return ReadInBracket(*this, m_Settings.m_LineWidth);
}
void CVelmoraCtrl::SetLineWidth(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_LineWidth, value, InRange(value, 0, kMaxWidth));
}

double CVelmoraCtrl::GetLineScale() {
    return ReadInBracket(*this, m_Settings.m_LineFactor);
}
// The scale is narrowed to float for storing, so a host that writes 0.1 reads back about
// 0.100000001. A NaN already fails the comparison with the minimum; infinity passes it, which is
// why the finite test is needed as well.
void CVelmoraCtrl::SetLineScale(double value) {
    // Also refuses a value that is not a number.
    StoreInBracket(*this, m_Settings.m_LineFactor, static_cast<float>(value),
                   value >= kMinFactor && std::isfinite(value));
}

// ---- Colours of the view and of feedback ----

std::int16_t CVelmoraCtrl::GetBackColor() {
    return ReadInBracket(*this, m_Settings.m_BackColor);
}
// This setter is written out instead of using StoreInBracket because the whole view depends on the
// background and has to be painted again. The new value is not compared with the old one: setting
// the same colour again still asks for a redraw and marks the drawing modified.
void CVelmoraCtrl::SetBackColor(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    // A refused call and a bad colour number leave by the same path, before anything is stored, so
    // neither marks the drawing modified.
    if (bracket.Refused() || !InRange(value, 0, kMaxColor)) {
        return;
    }
    m_Settings.m_BackColor = value;
    // Under a draw lock the colour is stored but no repaint is requested, and the pending flag
    // stays as it was.
    if (m_Settings.m_DrawLock == 0) {
        // The flag is set before Invalidate, so the paint that follows finds the redraw already
        // requested.
        m_Settings.m_RedrawPending = 1;
        Invalidate();
    }
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetRubberColor() {
    return ReadInBracket(*this, m_Settings.m_RubberColor);
}
void CVelmoraCtrl::SetRubberColor(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_RubberColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetCursorColor() {
    return ReadInBracket(*this, m_Settings.m_CursorColor);
}
void CVelmoraCtrl::SetCursorColor(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_CursorColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetSelectColor() {
    return ReadInBracket(*this, m_Settings.m_SelectColor);
}
void CVelmoraCtrl::SetSelectColor(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_SelectColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetGridColor() {
    return ReadInBracket(*this, m_Settings.m_GridColor);
}
void CVelmoraCtrl::SetGridColor(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || !InRange(value, 0, kMaxColor)) {
        return;
    }
    // This has to be decided before the store, because afterwards the old and new colours are
    // equal. With the grid shown in colour 3, writing 5 erases in 3, stores 5 and draws in 5;
    // writing 3 again skips both drawing steps and only sets the modified flag.
    const bool redraw = value != m_Settings.m_GridColor && m_Settings.m_GridDisp != 0;
    if (redraw) {
        // DrawGrid is given no colour, so the old grid must be erased while the old colour is
        // still in the settings.
        DrawGrid(0);
    }
    m_Settings.m_GridColor = value;
    if (redraw) {
        DrawGrid(1);
    }
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetDrawAreaColor() {
    return ReadInBracket(*this, m_Settings.m_DrawAreaColor);
}
void CVelmoraCtrl::SetDrawAreaColor(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_DrawAreaColor, value, InRange(value, 0, kMaxColor));
}

// ---- Palette and width tables ----

std::int32_t CVelmoraCtrl::GetColorPallet(std::int16_t nColorNumber) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // Zero stands for a refused call or a bad index, but a palette entry can hold zero too, since
    // SetColorPallet takes any colour value. A caller cannot tell these cases apart from the
    // result.
    if (bracket.Refused() || !InRange(nColorNumber, 0, kMaxColor)) {
        return 0;
    }
    return static_cast<std::int32_t>(m_Settings.m_Palette[nColorNumber]);
}
void CVelmoraCtrl::SetColorPallet(std::int16_t nColorNumber, std::int32_t value) {
    // The index is tested before the call, not passed as the validity argument, because the call
    // itself forms a reference into the table. A bad index must not get that far; it ends the call
    // without opening a bracket. The colour value itself is taken unchecked, hence the constant
    // true.
    if (InRange(nColorNumber, 0, kMaxColor)) {
        StoreInBracket(*this, m_Settings.m_Palette[nColorNumber], static_cast<gdi::ColorRef>(value),
                       true);
    }
}

QString CVelmoraCtrl::GetColorPallets() {
    // The list is built without a bracket, so unlike GetColorPallet this getter has no refused
    // answer.
    return FormatColorList();
}
void CVelmoraCtrl::SetColorPallets(QString value) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return;
    }
    // The parser writes straight into the live palette. The drawing is then marked modified
    // whatever the text held, even if it repeats the current colours.
    ParseColorList(value);
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetLineWidthSize(std::int16_t nWidthNumber) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // As with the palette, the test guards the array access, and zero is returned both for a
    // refusal and for an entry that holds zero.
    if (bracket.Refused() || !InRange(nWidthNumber, 0, kMaxWidth)) {
        return 0;
    }
    return m_Settings.m_LineWidthSize[nWidthNumber];
}
void CVelmoraCtrl::SetLineWidthSize(std::int16_t nWidthNumber, std::int16_t value) {
    // The index must be checked before the table entry is referenced; the size itself has no limit
    // here beyond its 16 bits.
    if (InRange(nWidthNumber, 0, kMaxWidth)) {
        StoreInBracket(*this, m_Settings.m_LineWidthSize[nWidthNumber], value, true);
    }
}

QString CVelmoraCtrl::GetLineWidthSizes() {
    return FormatWidthSizeList();
}
void CVelmoraCtrl::SetLineWidthSizes(QString value) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return;
    }
    ParseWidthSizeList(value);
    SetModifiedFlag();
}

QString CVelmoraCtrl::FormatColorList() const {
    // The span carries the table's length with it, so the text helper needs no separate count and
    // follows the table if its size changes.
    return QString::fromStdString(
        FormatListText(std::span<const gdi::ColorRef>(m_Settings.m_Palette)));
}
void CVelmoraCtrl::ParseColorList(const QString& text) {
    // The span also marks the end of the table for the parser, which is how a text with more
    // entries than the palette can be kept within it.
    ParseListText(text.toStdString(), std::span<gdi::ColorRef>(m_Settings.m_Palette));
}
QString CVelmoraCtrl::FormatWidthSizeList() const {
    return QString::fromStdString(
        FormatListText(std::span<const std::int16_t>(m_Settings.m_LineWidthSize)));
}
void CVelmoraCtrl::ParseWidthSizeList(const QString& text) {
    ParseListText(text.toStdString(), std::span<std::int16_t>(m_Settings.m_LineWidthSize));
}

// ---- Cursor, grid and sizes ----

std::int16_t CVelmoraCtrl::GetCursorType() {
    return ReadInBracket(*this, m_Settings.m_CursorType);
}
void CVelmoraCtrl::SetCursorType(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // Types 0 to 12 are accepted, thirteen in all. A wider range here needs matching entries in
    // the cursor table, which is asked for the shape below.
    if (bracket.Refused() || !InRange(value, 0, 12)) {
        return;
    }
    m_Settings.m_CursorType = value;
    // Before the table is loaded there is no pointer to show; loading it takes this type.
    m_CurrentCursor = m_CursorTable.Get(value);
    // The pointer changes at once only if the table is loaded, the type has a shape and the
    // control has a site. If one of these is missing, the type and its looked-up shape are still
    // stored and the call still counts as a change.
    if (m_CursorTable.IsLoaded() && m_CurrentCursor != CursorShape::None && m_Site) {
        m_Site->SetPointerShape(m_CurrentCursor);
    }
    SetModifiedFlag();
}

// The cross-hair is hidden by the bracket's device context and shows in its new size at the
// next mouse move.
std::int16_t CVelmoraCtrl::GetCursorSize() {
    // Read directly from the state, with no bracket and so no refused answer. The getters for
    // point, grid, selection area and grab handle size do the same.
    return m_Settings.m_CursorSize;
}
void CVelmoraCtrl::SetCursorSize(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    // Zero is accepted and only negative sizes are refused, so the upper limit is that of the
    // 16-bit type, 32767.
    if (!bracket.Refused() && value >= 0) {
        m_Settings.m_CursorSize = value;
        SetModifiedFlag();
    }
}

std::int16_t CVelmoraCtrl::GetCursorFree() {
    return ReadInBracket(*this, m_Settings.m_CursorFree);
}
// Works also while the control prints.
void CVelmoraCtrl::SetCursorFree(std::int16_t value) {
    // The accepted values are -1, 0, 1, 2 and 3; -1 is a real setting here, not an error mark. No
    // bracket is opened, although the getter above goes through one of the bracket helpers.
    if (InRange(value, -1, 3)) {
        m_Settings.m_CursorFree = value;
        SetModifiedFlag();
    }
}

std::int16_t CVelmoraCtrl::GetPointSize() {
    return m_Settings.m_PointSize;
}
void CVelmoraCtrl::SetPointSize(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The new size is only stored, without a redraw request: what is already painted is left to
    // the next redraw.
    if (!bracket.Refused() && InRange(value, 0, 255)) {
        m_Settings.m_PointSize = value;
        SetModifiedFlag();
    }
}

std::int16_t CVelmoraCtrl::GetGridSize() {
    return m_Settings.m_GridSize;
}
void CVelmoraCtrl::SetGridSize(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || value < 0) {
        return;
    }
    // The grid state is read once, so that the erase and the draw below are done as a pair or not
    // at all.
    const bool shown = m_Settings.m_GridDisp != 0;
    if (shown) {
        // Erasing needs the old spacing. If the size were stored first, the erase would go over
        // the positions of the new grid and leave the old one on the screen. Unlike SetGridColor,
        // this happens even when the size does not change.
        DrawGrid(0);
    }
    m_Settings.m_GridSize = value;
    if (shown) {
        DrawGrid(1);
    }
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetSelectAreaSize() {
    return m_Settings.m_SelectAreaSize;
}
void CVelmoraCtrl::SetSelectAreaSize(std::int16_t value) {
    // The lower bound of 1 keeps the pick area from shrinking to nothing; 200 is the upper bound.
    StoreInBracket(*this, m_Settings.m_SelectAreaSize, value, InRange(value, 1, 200));
}

std::int16_t CVelmoraCtrl::GetGrabPointSize() {
    return m_Settings.m_GrabPointSize;
}
void CVelmoraCtrl::SetGrabPointSize(std::int16_t value) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || !InRange(value, 2, 256)) {
        return;
    }
    // The handles are erased at their old size, then the size is stored, then they are drawn
    // again. With a change from 6 to 10, storing first would erase handles of size 10 that were
    // never drawn. No test for a selection is made here; that is left to DrawGrabPoints.
    m_Grab.DrawGrabPoints(0);
    m_Settings.m_GrabPointSize = value;
    m_Grab.DrawGrabPoints(1);
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetSelectType() {
    return ReadInBracket(*this, m_Settings.m_SelectType);
}
void CVelmoraCtrl::SetSelectType(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_SelectType, value, InRange(value, 0, 4));
}

std::int16_t CVelmoraCtrl::GetRubberWidth() {
    return ReadInBracket(*this, m_Settings.m_RubberWidth);
}
void CVelmoraCtrl::SetRubberWidth(std::int16_t value) {
    // Only negative widths are refused; zero is a valid value.
    StoreInBracket(*this, m_Settings.m_RubberWidth, value, value >= 0);
}

// ---- Flags and the selection mode: getters answer also while printing ----

Bool CVelmoraCtrl::GetAutoSnap() {
    return automation::ToBool(m_Settings.m_AutoSnap != 0);
}
void CVelmoraCtrl::SetAutoSnap(Bool value) {
    // Any nonzero value becomes 1, so the automation TRUE, which is -1, and a plain 1 are stored
    // alike. The getter compares with zero and turns the flag back into the automation form.
    StoreInBracket(*this, m_Settings.m_AutoSnap, value != 0 ? 1 : 0, true);
}

Bool CVelmoraCtrl::GetDrawLock() {
    return automation::ToBool(m_Settings.m_DrawLock != 0);
}
void CVelmoraCtrl::SetDrawLock(Bool value) {
    // SetBackColor and SetViewArea test this flag before they request a redraw. Clearing it asks
    // for none here, so a host that changed the view under the lock has to request the redraw
    // itself.
    StoreInBracket(*this, m_Settings.m_DrawLock, value != 0 ? 1 : 0, true);
}

Bool CVelmoraCtrl::GetExportLineDecomp() {
    return automation::ToBool(m_Settings.m_ExportLineDecomp != 0);
}
void CVelmoraCtrl::SetExportLineDecomp(Bool value) {
    StoreInBracket(*this, m_Settings.m_ExportLineDecomp, value != 0 ? 1 : 0, true);
}

std::int16_t CVelmoraCtrl::GetSelectMode() {
    return m_Settings.m_SelectMode;
}
void CVelmoraCtrl::SetSelectMode(std::int16_t value) {
    StoreInBracket(*this, m_Settings.m_SelectMode, value, InRange(value, 0, 1));
}

// ---- Methods ----

// The cross-hair angles are run-time state: not marked modified.
Bool CVelmoraCtrl::SetCursorAngle(double dAngle1, double dAngle2) {
    if (!AllFinite({dAngle1, dAngle2})) {
        return automation::False;
    }
    // Nothing is drawn here, so no device context is needed and the printing state is tested
    // directly instead of through a bracket.
    if (IsPrinting()) {
        return automation::False;
    }
    m_Settings.m_CursorAngle1 = dAngle1;
    m_Settings.m_CursorAngle2 = dAngle2;
    return automation::True;
}

Bool CVelmoraCtrl::SetGridAngle(double dAngleX, double dAngleY) {
    // The arguments are checked before the bracket is opened, so a NaN or an infinity fails
    // without touching the window.
    if (!AllFinite({dAngleX, dAngleY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Both angles belong to one picture of the grid: it is erased with the old pair, then both are
    // stored, then it is drawn with the new pair. The drawing is not marked modified here, unlike
    // in SetGridSize and SetGridColor.
    const bool shown = m_Settings.m_GridDisp != 0;
    if (shown) {
        DrawGrid(0);
    }
    m_Settings.m_GridAngleX = dAngleX;
    m_Settings.m_GridAngleY = dAngleY;
    if (shown) {
        DrawGrid(1);
    }
    return automation::True;
}

Bool CVelmoraCtrl::GetGridAngle(double& dAngleX, double& dAngleY) {
    // When this fails, the two output arguments keep what the caller had in them.
    if (IsPrinting()) {
        return automation::False;
    }
    dAngleX = m_Settings.m_GridAngleX;
    dAngleY = m_Settings.m_GridAngleY;
    return automation::True;
}

namespace {

// Near and Edge share one database search and differ only in its mode, 1 or 0. Cross uses a search
// of its own.
enum class SnapKind { Near, Edge, Cross };

// The three snapping methods: the point the database offers near (dX, dY), written out and,
// with bMove, where the mouse pointer is put.
Bool SnapWith(CVelmoraCtrl& control, SnapKind kind, Bool bMove, double dX, double dY, double& dNewX,
              double& dNewY) {
    CallBracket bracket(control, CallBracket::WindowDC);
    // On a refusal the outputs are not written at all, unlike the case below where nothing is
    // found.
    if (bracket.Refused()) {
        return automation::False;
    }
    // The result starts as the requested point, so x and y hold defined values before the search
    // gets their addresses.
    double x = dX;
    double y = dY;
    const CDrawDatabase& db = Internals(control).Database();
    const int found = kind == SnapKind::Cross
                          ? db.CrossPoint(dX, dY, &x, &y)
                          : db.SnapPoint(kind == SnapKind::Near ? 1 : 0, dX, dY, &x, &y);
    // Finding nothing hands the requested point back with FALSE. Asked near (10, 20), the caller
    // gets (10, 20) and FALSE if nothing is there, or (12, 20) and TRUE if a point at (12, 20) is
    // found.
    if (found == 0) {
        dNewX = dX;
        dNewY = dY;
        return automation::False;
    }
    dNewX = x;
    dNewY = y;
    // The pointer moves only after a hit, to the same drawing coordinates that are returned, and
    // while the bracket is still open.
    if (bMove != 0) {
        control.MovePointerTo(x, y);
    }
    return automation::True;
}

} // namespace

Bool CVelmoraCtrl::SnapPoint(Bool bMove, double dX, double dY, double& dNewX, double& dNewY) {
    // The check comes before SnapWith because the database search and the pointer move both work
    // with these numbers. On failure the outputs stay unwritten; the two methods below follow the
    // same rule.
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    return SnapWith(*this, SnapKind::Near, bMove, dX, dY, dNewX, dNewY);
}
Bool CVelmoraCtrl::EdgePoint(Bool bMove, double dX, double dY, double& dNewX, double& dNewY) {
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    return SnapWith(*this, SnapKind::Edge, bMove, dX, dY, dNewX, dNewY);
}
Bool CVelmoraCtrl::CrossPoint(Bool bMove, double dX, double dY, double& dNewX, double& dNewY) {
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    return SnapWith(*this, SnapKind::Cross, bMove, dX, dY, dNewX, dNewY);
}

Bool CVelmoraCtrl::GetDrawArea(double& dX1, double& dY1, double& dX2, double& dY2, double& dScale) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The array holds the two corners in the order X1, Y1, X2, Y2, the same layout as m_ViewArea.
    dX1 = m_Settings.m_DrawArea[0];
    dY1 = m_Settings.m_DrawArea[1];
    dX2 = m_Settings.m_DrawArea[2];
    dY2 = m_Settings.m_DrawArea[3];
    dScale = m_Settings.m_Scale;
    return automation::True;
}

Bool CVelmoraCtrl::SetViewArea(double dX1, double dY1, double dX2, double dY2) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // A view needs some extent to fit the window's shape to, and once fitted a finite one
    // (the whole range of the doubles is wider than any double): otherwise a click would reach
    // the host as a point that is no number, and the view would be saved with the drawing. The
    // view then stays as it was.
    if ((dX1 == dX2 && dY1 == dY2) || !FitViewArea(dX1, dY1, dX2, dY2)) {
        // Only a single point is refused by the first test: (5, 5, 5, 5) fails there, while (0, 0,
        // 100, 0) has extent along one axis and goes on to FitViewArea.
        return automation::False;
    }
    // Only the pending flag is set. Unlike SetBackColor there is no Invalidate, so the new view
    // shows with the next paint that something else causes.
    if (m_Settings.m_DrawLock == 0) {
        m_Settings.m_RedrawPending = 1;
    }
    return automation::True;
}

Bool CVelmoraCtrl::GetViewArea(double& dX1, double& dY1, double& dX2, double& dY2) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // These are the corners after fitting to the window's shape, so they can differ from the ones
    // the host passed to SetViewArea.
    dX1 = m_Settings.m_ViewArea[0];
    dY1 = m_Settings.m_ViewArea[1];
    dX2 = m_Settings.m_ViewArea[2];
    dY2 = m_Settings.m_ViewArea[3];
    return automation::True;
}

Bool CVelmoraCtrl::SetRubber(std::int16_t nType) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The type is not checked here; the rubber object judges it, and its integer result is reduced
    // to TRUE or FALSE.
    return automation::ToBool(m_Rubber.SetRubber(nType, 0) != 0);
}

Bool CVelmoraCtrl::SetFixedPoint(std::int16_t nNum, double dX, double dY) {
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Rubber.SetFixedPoint(nNum, dX, dY) != 0);
}

Bool CVelmoraCtrl::ResetRubber() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The rubber object works on the target context kept in the settings, so the call has to stay
    // within the life of the WindowDC bracket.
    return automation::ToBool(m_Rubber.ResetRubber(m_Settings.m_TargetDC, 0) != 0);
}

// Answers also while printing.
Bool CVelmoraCtrl::GetRubberArcMPos(double& dX, double& dY) {
    return automation::ToBool(m_Rubber.GetRubberArcMPos(dX, dY) != 0);
}

// ---- Registration ----

void RegisterDisplayMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // Each entry binds a getter and setter to a name, a dispatch number and a type text. Hosts
    // that bind early keep the number and not the name, so an existing number must not be changed
    // or reused. The type text has to agree with the C++ signature: I2 for a 16-bit integer, R8
    // for a double.
    r.Property<&C::GetLineColor, &C::SetLineColor>("LineColor", 1, "I2");
    r.Property<&C::GetLineType, &C::SetLineType>("LineType", 2, "I2");
    r.Property<&C::GetLineWidth, &C::SetLineWidth>("LineWidth", 3, "I2");
    r.Property<&C::GetLineScale, &C::SetLineScale>("LineScale", 330, "R8");

    r.Property<&C::GetBackColor, &C::SetBackColor>("BackColor", 26, "I2");
    r.Property<&C::GetRubberColor, &C::SetRubberColor>("RubberColor", 27, "I2");
    r.Property<&C::GetCursorColor, &C::SetCursorColor>("CursorColor", 28, "I2");
    r.Property<&C::GetSelectColor, &C::SetSelectColor>("SelectColor", 29, "I2");
    r.Property<&C::GetGridColor, &C::SetGridColor>("GridColor", 32, "I2");
    r.Property<&C::GetDrawAreaColor, &C::SetDrawAreaColor>("DrawAreaColor", 67, "I2");

    // The part in brackets makes this a property with an index, which both accessors receive as
    // their first argument.
    r.Property<&C::GetColorPallet, &C::SetColorPallet>("ColorPallet", 190, "I4 (I2 nColorNumber)");
    r.Property<&C::GetColorPallets, &C::SetColorPallets>("ColorPallets", 66, "BSTR");
    r.Property<&C::GetLineWidthSize, &C::SetLineWidthSize>("LineWidthSize", 276,
                                                           "I2 (I2 nWidthNumber)");
    r.Property<&C::GetLineWidthSizes, &C::SetLineWidthSizes>("LineWidthSizes", 275, "BSTR");

    r.Property<&C::GetCursorType, &C::SetCursorType>("CursorType", 194, "I2");
    r.Property<&C::GetCursorSize, &C::SetCursorSize>("CursorSize", 31, "I2");
    r.Property<&C::GetCursorFree, &C::SetCursorFree>("CursorFree", 271, "I2");
    r.Property<&C::GetPointSize, &C::SetPointSize>("PointSize", 211, "I2");
    r.Property<&C::GetGridSize, &C::SetGridSize>("GridSize", 195, "I2");
    r.Property<&C::GetSelectAreaSize, &C::SetSelectAreaSize>("SelectAreaSize", 30, "I2");
    r.Property<&C::GetGrabPointSize, &C::SetGrabPointSize>("GrabPointSize", 294, "I2");
    r.Property<&C::GetSelectType, &C::SetSelectType>("SelectType", 233, "I2");
    r.Property<&C::GetRubberWidth, &C::SetRubberWidth>("RubberWidth", 235, "I2");

    r.Property<&C::GetAutoSnap, &C::SetAutoSnap>("AutoSnap", 204, "BOOL");
    r.Property<&C::GetDrawLock, &C::SetDrawLock>("DrawLock", 65, "BOOL");
    r.Property<&C::GetExportLineDecomp, &C::SetExportLineDecomp>("ExportLineDecomp", 342, "BOOL");
    r.Property<&C::GetSelectMode, &C::SetSelectMode>("SelectMode", 205, "I2");

    // In the method texts the return type comes first and a star marks an argument passed by
    // address, such as the outputs of GetGridAngle.
    r.Method<&C::SetCursorAngle>("SetCursorAngle", 272, "BOOL (R8 dAngle1, R8 dAngle2)");
    r.Method<&C::SetGridAngle>("SetGridAngle", 289, "BOOL (R8 dAngleX, R8 dAngleY)");
    r.Method<&C::GetGridAngle>("GetGridAngle", 293, "BOOL (R8* dAngleX, R8* dAngleY)");
    r.Method<&C::SnapPoint>("SnapPoint", 234,
                            "BOOL (BOOL bMove, R8 dX, R8 dY, R8* dNewX, R8* dNewY)");
    r.Method<&C::EdgePoint>("EdgePoint", 308,
                            "BOOL (BOOL bMove, R8 dX, R8 dY, R8* dNewX, R8* dNewY)");
    r.Method<&C::CrossPoint>("CrossPoint", 313,
                             "BOOL (BOOL bMove, R8 dX, R8 dY, R8* dNewX, R8* dNewY)");
    r.Method<&C::GetDrawArea>("GetDrawArea", 78,
                              "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2, R8* dScale)");
    r.Method<&C::SetViewArea>("SetViewArea", 79, "BOOL (R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::GetViewArea>("GetViewArea", 80, "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2)");
    r.Method<&C::SetRubber>("SetRubber", 81, "BOOL (I2 nType)");
    r.Method<&C::SetFixedPoint>("SetFixedPoint", 82, "BOOL (I2 nNum, R8 dX, R8 dY)");
    r.Method<&C::ResetRubber>("ResetRubber", 83, "BOOL ()");
    r.Method<&C::GetRubberArcMPos>("GetRubberArcMPos", 239, "BOOL (R8* dX, R8* dY)");
}
