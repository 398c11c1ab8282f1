// The selection, crossing, delete, part-definition, undo, copy and move, clipboard and attribute
// members of the drawing control: each a thin frame around one operation of the drawing
// database or the geometry kernel, adding the argument conversions, the grab-handle and drag
// bookkeeping around the call, and the repaint the operation needs.
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "formats/ClipboardBlock.h"

#include "draw/DrawStateOverride.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPolylineElement.h"
#include "model/GeomIntersectElements.h"

#include "geometry/ElementTransform.h"

#include "platform/clipboard/ClipboardStore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using automation::Bool;

namespace {

// Degrees times this gives radians, so 90 becomes about 1.5708. Callers pass placement, paste and
// arc angles in degrees; the conversion happens once, at the edge of the control, so an angle
// already converted must not go through Placement or MakeShape again.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The smallest scale the Ex members accept on either axis. Being positive, it shuts out zero and
// negative factors too, so a mirrored result has to be requested through the mirror flag and not
// through a scale of -1.
constexpr double kMinScale = 0.00002;
// At most this many base points of a part definition are kept.
constexpr std::int32_t kMaxBasePoints = 10;
// The most points a polyline shape of GetIntersectPoint2 may name.
constexpr long kMaxShapePoints = 1 << 20;

// The element numbers of a list; empty (the selection) for a count of 0 or less.
std::span<const std::int32_t> Numbers(std::int32_t count, const std::int32_t* numbers) {
    // A missing array counts as an empty list even when the count is positive, so a count of 5
    // with a null pointer means the selection, exactly like a count of 0.
    if (count <= 0 || numbers == nullptr) {
        return {};
    }
    // The span only borrows the caller's array. It is handed straight to a database or clipboard
    // call here and should not be kept past that call.
    return {numbers, static_cast<std::size_t>(count)};
}

// Folds every non-zero Bool into 1, so that a host passing -1 for true and one passing 1 give the
// database the same value.
int Flag(Bool value) {
    return value != 0 ? 1 : 0;
}

// Packs the loose arguments of the copy and move members into the one structure the database
// takes. It checks nothing: the members test for finite numbers first, and the Ex members also
// test the scales. Members with a single scale pass it for both axes.
EditPlacement Placement(double baseX, double baseY, double angle, double xScale, double yScale,
                        Bool mirror, double pastX, double pastY) {
    EditPlacement p;
    p.m_BaseX = baseX;
    p.m_BaseY = baseY;
    p.m_Angle = angle * kRadiansPerDegree;
    p.m_ScaleX = xScale;
    p.m_ScaleY = yScale;
    p.m_Mirror = Flag(mirror);
    p.m_PastX = pastX;
    p.m_PastY = pastY;
    return p;
}

// Both axes must reach the minimum, and the minimum itself passes: (1.0, 0.00002) is usable, while
// (1.0, 0.0) and (-1.0, 1.0) are not.
bool ScalesUsable(double xScale, double yScale) {
    return xScale >= kMinScale && yScale >= kMinScale;
}

// A bare shape of GetIntersectPoint2 as a temporary element, so the element pair dispatch of
// the kernel serves both requests; null for a type without a shape here.
std::unique_ptr<CDrawElement> MakeShape(std::int16_t type, const double* d) {
    if (d == nullptr) {
        return nullptr;
    }
    // No length comes with the pointer, so the type alone decides how many values are read: four
    // for a line, three for a circle, five for an arc or an ellipse, and one plus two per point
    // for a polyline. The caller's array must hold at least that many.
    switch (type) {
    case ElementType::Line:
        return std::make_unique<CLineElement>(d[0], d[1], d[2], d[3]);
    case ElementType::Circle:
        return std::make_unique<CCircleElement>(d[0], d[1], d[2]);
    case ElementType::Arc:
        // The last two values are the arc's angles, given in degrees like the other angles of the
        // control, and are converted before the element sees them.
        return std::make_unique<CArcElement>(d[0], d[1], d[2], d[3] * kRadiansPerDegree,
                                             d[4] * kRadiansPerDegree);
    case ElementType::Polyline: {
        // The point count arrives as a double. Rounding makes 2.9999999 count as 3 where a plain
        // cast would give 2, and a NaN or an infinity becomes 0 points, because converting either
        // to an integer has no defined result.
        const double rounded = std::isfinite(d[0]) ? std::round(d[0]) : 0.0;
        // Clamping before the cast keeps the conversion in range. A count of -4 becomes 0, and one
        // above 1048576 is cut to that, which also bounds the two allocations below.
        const long count = static_cast<long>(std::clamp(rounded, 0.0, double(kMaxShapePoints)));
        std::vector<double> xs(static_cast<std::size_t>(count));
        std::vector<double> ys(static_cast<std::size_t>(count));
        for (long i = 0; i < count; ++i) {
            // Coordinates follow the count as x, y pairs. With a count of 3 the loop reads d[1] to
            // d[6]; the last point, i = 2, comes from d[5] and d[6].
            xs[static_cast<std::size_t>(i)] = d[1 + 2 * i];
            ys[static_cast<std::size_t>(i)] = d[2 + 2 * i];
        }
        return std::make_unique<CPolylineElement>(static_cast<int>(count), xs.data(), ys.data());
    }
    case ElementType::Ellipse:
        return std::make_unique<CEllipseElement>(d[0], d[1], d[2], d[3], d[4]);
    default:
        return nullptr;
    }
}

// The crossings of two elements into the caller's arrays; TRUE when any point was found.
Bool Intersect(const CDrawElement& a, const CDrawElement& b, std::int16_t& nCnt, std::int16_t nSize,
               double* dX, double* dY, std::int16_t& nVCnt, std::int16_t nVSize, double* dVX,
               double* dVY) {
    // The kernel writes its counts through int pointers while the callers hold 16-bit ones, so
    // they are taken into locals first and narrowed afterwards.
    int real = 0;
    int virtuals = 0;
    // An array pair is offered with its size only when both pointers are present. If either is
    // null the kernel is told the room is 0, so an x array without its y array is not filled. Real
    // and virtual crossings are judged separately, and one pair may be left out while the other is
    // used.
    GeomIntersectElements(&a, 0, nullptr, &b, 0, nullptr, &real, dX && dY ? nSize : 0, dX, dY,
                          &virtuals, dVX && dVY ? nVSize : 0, dVX, dVY);
    nCnt = static_cast<std::int16_t>(real);
    nVCnt = static_cast<std::int16_t>(virtuals);
    // Virtual crossings alone are enough for TRUE: with 0 real and 2 virtual points the result is
    // TRUE and nCnt is 0. A caller interested in real crossings has to look at nCnt as well.
    return automation::ToBool(real > 0 || virtuals > 0);
}

} // namespace

// ---- Selection ----

std::int32_t CVelmoraCtrl::Select(Bool Append, double dX1, double dY1, double dX2, double dY2) {
    // Tested before the bracket is opened, so a NaN or infinite corner returns 0 without the
    // database being asked and the present selection stays as it was, even when Append is false.
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    // The bracket lives to the end of the member, so it covers both the database call and the
    // handle drawing after it. Members that may draw open it with WindowDC, those that only read
    // or change state with StateOnly. Refused has to be asked before any work is done.
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    const std::int32_t count = m_Db.SelectInRect(Flag(Append), dX1, dY1, dX2, dY2);
    // Selected elements are drawn over the handles; bring them back on top.
    m_Grab.DrawGrabPoints(1);
    return count;
}

// Runs the same code as Select and differs only in the name it is registered under, so a change to
// Select changes both.
std::int32_t CVelmoraCtrl::AreaSelect(Bool Append, double dX1, double dY1, double dX2, double dY2) {
    return Select(Append, dX1, dY1, dX2, dY2);
}

std::int32_t CVelmoraCtrl::PolySelect(Bool Append, std::int32_t nCount, const double* dX,
                                      const double* dY) {
    if (!FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // A count of 0 or less, or a missing array, that got past the check above becomes an empty
    // polygon instead of a span over a null pointer. The database call is still made, and Append
    // still reaches it.
    const std::size_t n = nCount > 0 && dX != nullptr && dY != nullptr ? nCount : 0;
    const std::int32_t count = m_Db.SelectInPolygon(Flag(Append), std::span<const double>(dX, n),
                                                    std::span<const double>(dY, n));
    // As in Select, the handles must be drawn after the selected elements or they would be covered
    // by them.
    m_Grab.DrawGrabPoints(1);
    return count;
}

std::int32_t CVelmoraCtrl::MaskedSelect(Bool bAppend, double dX1, double dY1, double dX2,
                                        double dY2) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_Db.SelectMaskedInRect(Flag(bAppend), dX1, dY1, dX2, dY2);
}

std::int32_t CVelmoraCtrl::CrossedSelect(Bool bAppend, std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // The raw number is wrapped as an ElementNumber, which keeps it apart from the ElementIndex
    // positions that the paste code works with.
    return m_Db.SelectCrossing(Flag(bAppend), ElementNumber{nElmNo});
}

Bool CVelmoraCtrl::ClearSelect() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    m_Db.ClearSelect();
    // True says that the call was accepted, not that something had been selected; clearing an
    // empty selection gives True as well.
    return automation::True;
}

Bool CVelmoraCtrl::RemoveSelect(std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.RemoveSelect(ElementNumber{nElmNo}) != 0);
}

Bool CVelmoraCtrl::AddSelect(std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The result is held back so that the handles can be redrawn before returning. They are
    // redrawn even when the database reports 0, which the caller sees as False.
    const int added = m_Db.AddSelect(ElementNumber{nElmNo});
    m_Grab.DrawGrabPoints(1);
    return automation::ToBool(added != 0);
}

// Shows or hides an element by changing one bit of its colour byte directly in the stored element.
// It asks for no repaint, which is why the bracket is StateOnly.
Bool CVelmoraCtrl::SetVisibleForPick(std::int32_t nElmNo, Bool bVisible) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Not made writable: a copy would put the element into the running command, and a pick
    // that shows and hides it again would leave an undo step that changes nothing.
    CDrawElement* element = m_Db.GetElement(ElementNumber{nElmNo});
    if (element == nullptr) {
        return automation::False;
    }
    // The colour is read first and only the hidden bit is cleared or set, so the other bits
    // survive a hide and a later show. Repeating a call with the same flag changes nothing
    // further.
    const std::uint8_t color = element->GetColor();
    element->SetColor(bVisible != 0 ? static_cast<std::uint8_t>(color & ~ElementHiddenBit)
                                    : static_cast<std::uint8_t>(color | ElementHiddenBit));
    return automation::True;
}

// ---- Crossings ----

Bool CVelmoraCtrl::GetIntersectPoint(std::int32_t nElmNo1, std::int32_t nElmNo2, std::int16_t& nCnt,
                                     std::int16_t nSize, double* dX, double* dY,
                                     std::int16_t& nVCnt, std::int16_t nVSize, double* dVX,
                                     double* dVY) {
    // Reads elements without drawing or changing them, so it tests for printing directly and opens
    // no bracket.
    if (IsPrinting()) {
        return automation::False;
    }
    const CDrawElement* a = m_Db.GetElement(ElementNumber{nElmNo1});
    const CDrawElement* b = m_Db.GetElement(ElementNumber{nElmNo2});
    if (a == nullptr || b == nullptr) {
        return automation::False;
    }
    return Intersect(*a, *b, nCnt, nSize, dX, dY, nVCnt, nVSize, dVX, dVY);
}

Bool CVelmoraCtrl::GetIntersectPoint2(std::int16_t nType1, const double* dData1,
                                      std::int16_t nType2, const double* dData2, std::int16_t& nCnt,
                                      std::int16_t nSize, double* dX, double* dY,
                                      std::int16_t& nVCnt, std::int16_t nVSize, double* dVX,
                                      double* dVY) {
    if (IsPrinting()) {
        return automation::False;
    }
    // Zeroed before the shapes are built, so an unknown type or a missing data array returns False
    // with both counts at 0 and not with whatever the caller had in them.
    nCnt = 0;
    nVCnt = 0;
    // Both shapes belong to this call alone. They never enter the database, so they take no
    // element number and leave no undo step, and they are destroyed on return.
    const std::unique_ptr<CDrawElement> a = MakeShape(nType1, dData1);
    const std::unique_ptr<CDrawElement> b = MakeShape(nType2, dData2);
    if (!a || !b) {
        return automation::False;
    }
    return Intersect(*a, *b, nCnt, nSize, dX, dY, nVCnt, nVSize, dVX, dVY);
}

// ---- Delete, part definition, undo ----

Bool CVelmoraCtrl::Delete(std::int32_t Count, const std::int32_t* nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // An empty list stands for the selection, so a count of 0 deletes the selected elements and is
    // not a call without effect.
    return automation::ToBool(m_Db.Delete(Numbers(Count, nElmNo)) != 0);
}

Bool CVelmoraCtrl::DefPart(std::int32_t nElmCount, const std::int32_t* nElmNo,
                           std::int32_t nBaseCount, const double* dBaseX, const double* dBaseY,
                           QString cPartName) {
    // A count of 0 elements is allowed and means the selection, but a negative one is refused
    // here, unlike in Delete. At least one base point is needed, since all of them are measured
    // from the first. The null tests must stay ahead of FinitePoints. Only the points that will be
    // kept are tested: with 12 given, a NaN in the twelfth does no harm because it is never read.
    if (IsPrinting() || nElmCount < 0 || nBaseCount < 1 || dBaseX == nullptr || dBaseY == nullptr ||
        !FinitePoints(std::min(nBaseCount, kMaxBasePoints), dBaseX, dBaseY)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    // Extra base points are dropped silently; 14 given means the first 10 are kept.
    const std::int32_t bases = std::min(nBaseCount, kMaxBasePoints);
    std::vector<double> xs(static_cast<std::size_t>(bases));
    std::vector<double> ys(static_cast<std::size_t>(bases));
    for (std::int32_t i = 0; i < bases; ++i) {
        // Base points are stored relative to the first one, so entry 0 is (0, 0). Given (100, 50)
        // and (130, 50), the definition receives (0, 0) and (30, 0).
        xs[static_cast<std::size_t>(i)] = dBaseX[i] - dBaseX[0];
        ys[static_cast<std::size_t>(i)] = dBaseY[i] - dBaseY[0];
    }
    auto definition = std::make_unique<CPartDefElement>(propmembers::ToCp932(cPartName), bases,
                                                        xs.data(), ys.data());
    // With angle 0, both scales 1 and no mirror this is a pure shift taking the first base point
    // to the origin. For a base of (100, 50) an element point at (110, 55) goes to (10, 5). It has
    // to match the subtraction above, or the elements and the base points of the part would drift
    // apart.
    ElementTransform toOrigin;
    GeomMakeTransform(GeomPoint{dBaseX[0], dBaseY[0]}, 0.0, 1.0, 1.0, 0, GeomPoint{0.0, 0.0},
                      &toOrigin);
    // The definition is lent to the database by reference here and handed over only on success. On
    // a result of 0 it is never added, and the unique_ptr destroys it.
    if (m_Db.DefPart(Numbers(nElmCount, nElmNo), *definition, toOrigin) != 0) {
        // Ownership passes with the move, so the local pointer is null afterwards and must not be
        // used. Adding comes before relinking because the references can only be pointed at a
        // definition that is already in the database.
        m_Db.AddElement(std::move(definition));
        // Instances inside other definitions follow a definition defined again.
        m_Db.RelinkPartRefs();
    }
    return automation::True;
}

Bool CVelmoraCtrl::Undo() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The handles go first, before the database puts back earlier elements, so that none remains
    // drawn for geometry that the step replaces or removes.
    m_Grab.ResetGrabPoint(0);
    return automation::ToBool(m_Db.Undo() != 0);
}

Bool CVelmoraCtrl::CancelCmd() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Same order as in Undo: handles away first, then the database drops the running command.
    // False means either a refusal or a 0 from the database.
    m_Grab.ResetGrabPoint(0);
    return automation::ToBool(m_Db.CancelCmd() != 0);
}

Bool CVelmoraCtrl::Redo() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // A redo replaces elements just as an undo does, so the handles are reset before it too.
    m_Grab.ResetGrabPoint(0);
    return automation::ToBool(m_Db.Redo() != 0);
}

Bool CVelmoraCtrl::IsCanUndo() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // The refusal is tested first and cuts the expression short, so the history is not consulted
    // then. False can therefore mean that the call was refused and does not prove that there is
    // nothing to undo.
    return automation::ToBool(!bracket.Refused() && m_Db.IsCanUndo());
}

Bool CVelmoraCtrl::IsCanRedo() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    return automation::ToBool(!bracket.Refused() && m_Db.IsCanRedo());
}

Bool CVelmoraCtrl::ClearRedo() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.ClearRedo() != 0);
}

Bool CVelmoraCtrl::Clear() {
    {
        // The inner block exists to close the bracket before ReDraw is called below; everything
        // that touches the database, the drag entries and the grab sets must stay inside it.
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return automation::False;
        }
        // The host's drag images refer to elements that are about to go; a grab handle's own
        // entry (owner 1) stops the loop and is dropped with the grab sets below.
        while (m_Drag.ResetDrag(0) != 0) {
        }
        m_Db.Clear();
        m_Grab.ResetGrabPoint(0);
        // Marked while the bracket is still open, with the actual repaint following once it is
        // closed. Under a draw lock both steps are skipped, and Clear returns True without asking
        // for a repaint.
        if (m_Settings.m_DrawLock == 0) {
            m_Settings.m_RedrawPending = 1;
        }
    }
    if (m_Settings.m_DrawLock == 0) {
        ReDraw();
    }
    return automation::True;
}

// ---- Copy and move ----

Bool CVelmoraCtrl::EditCopy(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                            double dBaseY, double dAngle, double dScale, Bool bRev, double dPastX,
                            double dPastY) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dScale, dPastX, dPastY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The single scale fills both axes, so a scale of 2.0 here asks the database for the same copy
    // as EditCopyEx with 2.0 and 2.0.
    return automation::ToBool(
        m_Db.EditCopy(Numbers(nCount, nElmNo), Placement(dBaseX, dBaseY, dAngle, dScale, dScale,
                                                         bRev, dPastX, dPastY)) != 0);
}

Bool CVelmoraCtrl::EditCopyEx(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                              double dBaseY, double dAngle, double dXScale, double dYScale,
                              Bool bRev, double dPastX, double dPastY) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dXScale, dYScale, dPastX, dPastY})) {
        return automation::False;
    }
    // Tested before the bracket opens, so a refused scale leaves the drawing and the command state
    // untouched.
    if (!ScalesUsable(dXScale, dYScale)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(
        m_Db.EditCopy(Numbers(nCount, nElmNo), Placement(dBaseX, dBaseY, dAngle, dXScale, dYScale,
                                                         bRev, dPastX, dPastY)) != 0);
}

Bool CVelmoraCtrl::EditAreaCopy(std::int32_t nCount, const std::int32_t* nElmNo, double dX1,
                                double dY1, double dX2, double dY2, double dBaseX, double dBaseY,
                                double dAngle, double dScale, Bool bRev, double dPastX,
                                double dPastY) {
    if (!AllFinite({dX1, dY1, dX2, dY2, dBaseX, dBaseY, dAngle, dScale, dPastX, dPastY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The rectangle goes to the database beside the placement and not as part of it. Its corners
    // are passed in the order given; nothing here sorts them.
    return automation::ToBool(m_Db.EditAreaCopy(Numbers(nCount, nElmNo), dX1, dY1, dX2, dY2,
                                                Placement(dBaseX, dBaseY, dAngle, dScale, dScale,
                                                          bRev, dPastX, dPastY)) != 0);
}

Bool CVelmoraCtrl::EditAreaCopyEx(std::int32_t nCount, const std::int32_t* nElmNo, double dX1,
                                  double dY1, double dX2, double dY2, double dBaseX, double dBaseY,
                                  double dAngle, double dXScale, double dYScale, Bool bRev,
                                  double dPastX, double dPastY) {
    // All eleven numbers are tested together, the rectangle included, so a single NaN or infinity
    // refuses the whole copy before anything is opened.
    if (!AllFinite(
            {dX1, dY1, dX2, dY2, dBaseX, dBaseY, dAngle, dXScale, dYScale, dPastX, dPastY})) {
        return automation::False;
    }
    if (!ScalesUsable(dXScale, dYScale)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.EditAreaCopy(Numbers(nCount, nElmNo), dX1, dY1, dX2, dY2,
                                                Placement(dBaseX, dBaseY, dAngle, dXScale, dYScale,
                                                          bRev, dPastX, dPastY)) != 0);
}

Bool CVelmoraCtrl::EditMove(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                            double dBaseY, double dAngle, double dScale, Bool bRev, double dPastX,
                            double dPastY) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dScale, dPastX, dPastY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Takes the same arguments and the same placement as EditCopy; only the database operation
    // differs. A change to how arguments are checked or converted should be made in both.
    return automation::ToBool(
        m_Db.EditMove(Numbers(nCount, nElmNo), Placement(dBaseX, dBaseY, dAngle, dScale, dScale,
                                                         bRev, dPastX, dPastY)) != 0);
}

Bool CVelmoraCtrl::EditMoveEx(std::int32_t nCount, const std::int32_t* nElmNo, double dBaseX,
                              double dBaseY, double dAngle, double dXScale, double dYScale,
                              Bool bRev, double dPastX, double dPastY) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dXScale, dYScale, dPastX, dPastY})) {
        return automation::False;
    }
    // One small axis is enough to refuse the move: scales of 1.0 and 0.00001 return False, since
    // the second is below the minimum.
    if (!ScalesUsable(dXScale, dYScale)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(
        m_Db.EditMove(Numbers(nCount, nElmNo), Placement(dBaseX, dBaseY, dAngle, dXScale, dYScale,
                                                         bRev, dPastX, dPastY)) != 0);
}

// ---- Clipboard and attributes ----

Bool CVelmoraCtrl::ClipboardCopy(std::int32_t Count, const std::int32_t* nElmNo, double dBaseX,
                                 double dBaseY) {
    if (!AllFinite({dBaseX, dBaseY})) {
        return automation::False;
    }
    // Copying to the clipboard draws nothing in the window, so StateOnly is enough.
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The leading :: is required. Inside this member the plain name finds the member itself, which
    // hides the free function that does the work.
    return automation::ToBool(
        ::ClipboardCopy(m_Db, *m_Clipboard, Numbers(Count, nElmNo), dBaseX, dBaseY) != 0);
}

Bool CVelmoraCtrl::ClipboardPast(double dBaseX, double dBaseY, double dAngle, double dScale,
                                 Bool bRev, Bool bCurLayer, Bool bGroup) {
    // The shorter form is the longer one with both extra flags off, so the finite tests, the draw
    // lock and the withdrawal of an unusable paste apply here as well.
    return ClipboardPastEx(dBaseX, dBaseY, dAngle, dScale, bRev, bCurLayer, bGroup,
                           automation::False, automation::False);
}

Bool CVelmoraCtrl::ClipboardPastEx(double dBaseX, double dBaseY, double dAngle, double dScale,
                                   Bool bRev, Bool bCurLayer, Bool bGroup, Bool bAddGroup,
                                   Bool bAddPart) {
    if (!AllFinite({dBaseX, dBaseY, dAngle, dScale})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The count before the paste is the index of the first entry the paste appends: with 40
    // entries, numbered 0 to 39, the new ones start at 40. The check, the removal and the drawing
    // below all rely on pasted entries standing at the end.
    const std::int32_t firstNew = m_Db.GetCount();
    // Declared outside the locked block because the result is still needed after the lock has been
    // lifted.
    bool pasted = false;
    {
        // Nothing is drawn until the pasted elements are known to stay finite.
        const DrawStateOverride<std::int32_t> locked(m_Settings.m_DrawLock, 1);
        // The angle is converted here because the paste takes separate arguments and does not go
        // through Placement. The :: again selects the free function.
        pasted = ::ClipboardPaste(m_Db, *m_Clipboard, dBaseX, dBaseY, dAngle * kRadiansPerDegree,
                                  dScale, Flag(bRev), Flag(bCurLayer), Flag(bGroup),
                                  Flag(bAddGroup), Flag(bAddPart)) != 0;
        // A scale that places an element beyond the finite numbers refuses the paste whole,
        // as it does a move or a part placement: nothing of it stays, not even deleted.
        if (pasted && !m_Db.EntriesStayFinite(ElementIndex{firstNew})) {
            m_Db.DropEntriesFrom(ElementIndex{firstNew});
            pasted = false;
        }
    }
    // Drawing has to wait until the block above has ended and the override is gone, or it would
    // still run under the lock. A failed or withdrawn paste draws nothing.
    if (pasted) {
        m_Db.DrawEntriesFrom(ElementIndex{firstNew});
    }
    return automation::ToBool(pasted);
}

std::int32_t CVelmoraCtrl::AttrChange(std::int32_t nElmNo, std::int16_t nColor, std::int16_t nType,
                                      std::int16_t nWidth, std::int16_t nLayerNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // The leading 0 selects the ordinary change, as opposed to the in-place one of
    // AttrDirectChange. The database answers with a wrapped number, and .value unwraps it to the
    // plain integer the host receives; a refused call gives 0.
    return m_Db.AttrChange(0, ElementNumber{nElmNo}, nColor, nType, nWidth, nLayerNo).value;
}

// In place: no undo step and nothing drawn, so no device context is taken.
std::int32_t CVelmoraCtrl::AttrDirectChange(std::int32_t nElmNo, std::int16_t nColor,
                                            std::int16_t nType, std::int16_t nWidth,
                                            std::int16_t nLayerNo) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return 0;
    }
    // The leading 1 selects the change in place; the remaining arguments are the same as in
    // AttrChange.
    return m_Db.AttrChange(1, ElementNumber{nElmNo}, nColor, nType, nWidth, nLayerNo).value;
}

// ---- Registration ----

void RegisterSelectMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // The signature texts repeat the C++ parameter lists, so a parameter changed in one must be
    // changed in the other. BOOL stands for Bool, I4 and I2 for 32-bit and 16-bit integers, and R8
    // for double. Select and AreaSelect share one text because their parameters are identical.
    constexpr const char* area = "I4 (BOOL Append, R8 dX1, R8 dY1, R8 dX2, R8 dY2)";
    r.Method<&C::Select>("Select", 89, area);
    r.Method<&C::AreaSelect>("AreaSelect", 266, area);
    r.Method<&C::PolySelect>("PolySelect", 315, "I4 (BOOL Append, I4 nCount, R8* dX, R8* dY)");
    r.Method<&C::MaskedSelect>("MaskedSelect", 219,
                               "I4 (BOOL bAppend, R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::CrossedSelect>("CrossedSelect", 237, "I4 (BOOL bAppend, I4 nElmNo)");
    r.Method<&C::ClearSelect>("ClearSelect", 121, "BOOL ()");
    r.Method<&C::RemoveSelect>("RemoveSelect", 130, "BOOL (I4 nElmNo)");
    r.Method<&C::AddSelect>("AddSelect", 196, "BOOL (I4 nElmNo)");

    // A star marks arrays and output references alike: nCnt is a C++ reference and dX a pointer,
    // yet both are written with one.
    r.Method<&C::GetIntersectPoint>("GetIntersectPoint", 90,
                                    "BOOL (I4 nElmNo1, I4 nElmNo2, I2* nCnt, I2 nSize, R8* dX, "
                                    "R8* dY, I2* nVCnt, I2 nVSize, R8* dVX, R8* dVY)");
    r.Method<&C::GetIntersectPoint2>("GetIntersectPoint2", 232,
                                     "BOOL (I2 nType1, R8* dData1, I2 nType2, R8* dData2, "
                                     "I2* nCnt, I2 nSize, R8* dX, R8* dY, I2* nVCnt, I2 nVSize, "
                                     "R8* dVX, R8* dVY)");

    r.Method<&C::Delete>("Delete", 91, "BOOL (I4 Count, I4* nElmNo)");
    // The part name is a QString in the member and is written as BSTR here.
    r.Method<&C::DefPart>("DefPart", 92,
                          "BOOL (I4 nElmCount, I4* nElmNo, I4 nBaseCount, R8* dBaseX, "
                          "R8* dBaseY, BSTR cPartName)");
    r.Method<&C::Undo>("Undo", 93, "BOOL ()");
    r.Method<&C::Redo>("Redo", 94, "BOOL ()");
    r.Method<&C::IsCanUndo>("IsCanUndo", 268, "BOOL ()");
    r.Method<&C::IsCanRedo>("IsCanRedo", 269, "BOOL ()");
    r.Method<&C::ClearRedo>("ClearRedo", 270, "BOOL ()");
    r.Method<&C::Clear>("Clear", 97, "BOOL ()");

    // One text serves a copy and its matching move, so their parameter lists must stay alike. The
    // area copies carry a rectangle as well and therefore spell out their own.
    constexpr const char* copy = "BOOL (I4 nCount, I4* nElmNo, R8 dBaseX, R8 dBaseY, R8 dAngle, "
                                 "R8 dScale, BOOL bRev, R8 dPastX, R8 dPastY)";
    constexpr const char* copyEx = "BOOL (I4 nCount, I4* nElmNo, R8 dBaseX, R8 dBaseY, R8 dAngle, "
                                   "R8 dXScale, R8 dYScale, BOOL bRev, R8 dPastX, R8 dPastY)";
    r.Method<&C::EditCopy>("EditCopy", 95, copy);
    r.Method<&C::EditCopyEx>("EditCopyEx", 247, copyEx);
    r.Method<&C::EditMove>("EditMove", 96, copy);
    r.Method<&C::EditMoveEx>("EditMoveEx", 248, copyEx);
    r.Method<&C::EditAreaCopy>("EditAreaCopy", 223,
                               "BOOL (I4 nCount, I4* nElmNo, R8 dX1, R8 dY1, R8 dX2, R8 dY2, "
                               "R8 dBaseX, R8 dBaseY, R8 dAngle, R8 dScale, BOOL bRev, "
                               "R8 dPastX, R8 dPastY)");
    r.Method<&C::EditAreaCopyEx>("EditAreaCopyEx", 249,
                                 "BOOL (I4 nCount, I4* nElmNo, R8 dX1, R8 dY1, R8 dX2, R8 dY2, "
                                 "R8 dBaseX, R8 dBaseY, R8 dAngle, R8 dXScale, R8 dYScale, "
                                 "BOOL bRev, R8 dPastX, R8 dPastY)");

    r.Method<&C::ClipboardCopy>("ClipboardCopy", 297,
                                "BOOL (I4 Count, I4* nElmNo, R8 dBaseX, R8 dBaseY)");
    r.Method<&C::ClipboardPast>("ClipboardPast", 298,
                                "BOOL (R8 dBaseX, R8 dBaseY, R8 dAngle, R8 dScale, BOOL bRev, "
                                "BOOL bCurLayer, BOOL bGroup)");
    r.Method<&C::ClipboardPastEx>("ClipboardPastEx", 347,
                                  "BOOL (R8 dBaseX, R8 dBaseY, R8 dAngle, R8 dScale, BOOL bRev, "
                                  "BOOL bCurLayer, BOOL bGroup, BOOL bAddGroup, BOOL bAddPart)");
    // Shared by both attribute members: whether a change can be undone depends on which one the
    // host calls, not on an argument.
    constexpr const char* attr = "I4 (I4 nElmNo, I2 nColor, I2 nType, I2 nWidth, I2 nLayerNo)";
    r.Method<&C::AttrChange>("AttrChange", 183, attr);
    r.Method<&C::AttrDirectChange>("AttrDirectChange", 265, attr);
}
