// The element mask, offset-copy, point-in-boundary and update-list members of the drawing
// control, its grab-handle members, its overlay-mark members and a few settings and queries
// (mark z-order, undo depth, version, boolean of polylines, figure colours, tag, bitmap
// stretching, selectability of hidden elements).
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "geometry/GeomBoolean.h"

#include <array>
#include <cmath>

using automation::Bool;
using namespace propmembers;

namespace {

// Pi divided by 180. The host gives the angles of arc and ellipse marks in degrees, and 180 times
// this factor is pi.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Highest valid colour index, since the indexes start at 0. It is one less than the number of
// colours because the range tests name the last accepted value.
constexpr int kMaxColor = CDrawSettings::ColorCount - 1;

// Turns the host's count and pointer into a span, with an empty one for a null pointer or a count
// of 0 or less. The span only borrows the array, so it must not be kept after the call that
// supplied it has returned.
std::span<const std::int32_t> Numbers(std::int32_t count, const std::int32_t* numbers) {
    if (count <= 0 || numbers == nullptr) {
        return {};
    }
    return {numbers, static_cast<std::size_t>(count)};
}

// The anchor code and colour index a stroked or text mark accepts.
bool MarkArgsUsable(std::int16_t flag, std::int16_t color) {
    // AddMarkPaint doesn't use this test: its colour is a full colour value rather than an index,
    // and its lowest flag is -1 instead of -2.
    return InRange(flag, -2, 8) && InRange(color, 0, kMaxColor);
}

} // namespace

// ---- Element mask, offset copies, update list ----

Bool CVelmoraCtrl::ClearElementMask() {
    if (IsPrinting()) {
        return automation::False;
    }
    // The mask lives in the settings and is handed to a static function of the database class, so
    // the elements of the drawing are not involved in the call.
    CDrawDatabase::ClearElementMask(m_Settings.m_Mask);
    return automation::True;
}

// Another list number changes nothing and still succeeds.
Bool CVelmoraCtrl::SetElementMask(std::int16_t nMaskType, std::int16_t nCount,
                                  const std::int16_t* nMaskData) {
    if (IsPrinting()) {
        return automation::False;
    }
    // A null pointer or a count of 0 or less becomes an empty list. The count has to be forced to
    // 0 with a null pointer, because a span over null with a length above 0 would be read out of
    // bounds.
    const std::size_t n = nCount > 0 && nMaskData != nullptr ? nCount : 0;
    CDrawDatabase::SetElementMask(m_Settings.m_Mask, nMaskType,
                                  std::span<const std::int16_t>(nMaskData, n));
    return automation::True;
}

Bool CVelmoraCtrl::OffsetCopy(std::int16_t nCount, const std::int32_t* nElmNo, double dOffset) {
    // The offset is tested on its own for NaN and infinity. Zero and negative offsets pass and are
    // left to the database.
    if (!(std::isfinite(dOffset))) {
        return automation::False;
    }
    // Printing, an empty list and a missing list are refused before the bracket is opened, so the
    // span built below holds at least one number.
    if (IsPrinting() || nCount <= 0 || nElmNo == nullptr) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    return automation::ToBool(m_Db.OffsetCopy(Numbers(nCount, nElmNo), dOffset) != 0);
}

// Takes the boundary as a list of element numbers and has the database test the point against it.
// False covers a point outside as well as arguments that were refused.
Bool CVelmoraCtrl::PointInElm(double dX, double dY, std::int16_t nCount,
                              const std::int32_t* nElmNo) {
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    if (IsPrinting() || nCount <= 0 || nElmNo == nullptr) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    return automation::ToBool(m_Db.PointInElm(dX, dY, Numbers(nCount, nElmNo)) != 0);
}

// Answers also while the control prints.
std::int32_t CVelmoraCtrl::GetUpdatedElmNo(std::int32_t nSize, std::int32_t* nGroup,
                                           std::int32_t* nElmNo) {
    // Both arrays are needed before anything can be returned in them. If either is null the size
    // passed on is 0, so the database is told that there is no room, and its return value is still
    // handed to the host.
    const std::int32_t size = nGroup != nullptr && nElmNo != nullptr && nSize > 0 ? nSize : 0;
    return m_Db.GetUpdatedElmNo(size, nGroup, nElmNo);
}

// Takes no bracket and makes no printing test, so a host can ask at any time.
Bool CVelmoraCtrl::IsDeleted(std::int32_t nElmNo) {
    return automation::ToBool(m_Db.IsDeleted(ElementNumber{nElmNo}));
}

// ---- Grab points ----

std::int16_t CVelmoraCtrl::SetGrabPoint(std::int16_t nFlag, std::int32_t nCount,
                                        const std::int32_t* nElmNo) {
    // Failure is -1 in both methods that set grab points, not the 0 used by the mark methods
    // below. The flag is checked before the bracket is taken.
    if (!InRange(nFlag, -1, 2)) {
        return -1;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return -1;
    }
    // The count goes along unchanged beside the span. With a null array and a count of 3, the grab
    // code sees 3 together with an empty list, so it has to rely on the span's own length when
    // reading.
    return m_Grab.SetGrabPoint(nFlag, nCount, Numbers(nCount, nElmNo));
}

std::int16_t CVelmoraCtrl::SetGrabPointArea(std::int16_t nFlag, const double* dX,
                                            const double* dY) {
    // The flag may be 1 to 4 or -1, which leaves 0 out. The null tests come before the arrays are
    // looked at, and each array must hold three values, as exactly three points are read.
    if (!(InRange(nFlag, 1, 4) || nFlag == -1) || dX == nullptr || dY == nullptr ||
        !FinitePoints(3, dX, dY)) {
        return -1;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return -1;
    }
    // The coordinates are handed over in separate lists, the three x values first and then the
    // three y values, so dX[1] belongs with dY[1].
    return m_Grab.SetGrabPointArea(nFlag, {dX[0], dX[1], dX[2]}, {dY[0], dY[1], dY[2]});
}

Bool CVelmoraCtrl::GetGrabPoint(std::int16_t nHandle, std::int16_t& nFlag, std::int16_t& nPcnt,
                                std::int16_t nSize, double* dX, double* dY) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The grab code reports 32-bit values while the host's arguments are 16-bit. These temporaries
    // bridge the two and also keep the host's variables unchanged when the call fails.
    std::int32_t kind = 0;
    std::int32_t count = 0;
    // Without both arrays the size drops to 0, which lets a host ask for the kind and the number
    // of points first and fetch the coordinates in a second call with arrays large enough.
    const int size = dX != nullptr && dY != nullptr && nSize > 0 ? nSize : 0;
    if (!m_Grab.GetGrabPoint(nHandle, kind, count, size, dX, dY)) {
        return automation::False;
    }
    nFlag = static_cast<std::int16_t>(kind);
    nPcnt = static_cast<std::int16_t>(count);
    return automation::True;
}

Bool CVelmoraCtrl::SetGrabRotateMode(std::int16_t nHandle, Bool bRotate) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The host's Bool may hold any non-zero value for true, so it is reduced to a real bool before
    // it is passed on.
    return automation::ToBool(m_Grab.SetGrabRotateMode(nHandle, bRotate != 0));
}

Bool CVelmoraCtrl::ResetGrabPoint(std::int16_t nHandle) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Grab.ResetGrabPoint(nHandle) != 0);
}

Bool CVelmoraCtrl::IsGrabSelect() {
    // The printing test comes first, and && keeps the grab state from being asked at all while the
    // control prints; the answer is then False.
    return automation::ToBool(!IsPrinting() && m_Grab.IsGrabSelect());
}

// The events of the update (before, with its cancel, and after) are fired with the bracket
// released, as every event of the control.
Bool CVelmoraCtrl::FixGrabPointPos(double dX, double dY) {
    // A coordinate that is not finite is refused before the bracket is opened, so the grab point
    // being moved stays where it was.
    if (!AllFinite({dX, dY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Grab.FixGrabPointPosAt(dX, dY));
}

// ---- Overlay marks ----

std::int32_t CVelmoraCtrl::AddMarkLine(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                                       std::int16_t nWidth, double dX1, double dY1, double dX2,
                                       double dY2) {
    // The mark methods share one order: finite coordinates first, then flag and colour, then the
    // bracket. Each step that fails returns 0, so the host can't see which one it was.
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // nType and nWidth are passed on as given; of the drawing attributes, the flag and the colour
    // are the ones checked here.
    return m_Marks.AddMarkLine(nFlag, nColor, nType, nWidth, dX1, dY1, dX2, dY2);
}

std::int32_t CVelmoraCtrl::AddMarkArc(std::int16_t nFlag, std::int16_t nColor, std::int16_t nType,
                                      std::int16_t nWidth, double dX, double dY, double dR,
                                      double dSa, double dEa) {
    if (!AllFinite({dX, dY, dR, dSa, dEa})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // The two angles are converted from degrees, so an arc from 0 to 90 reaches the mark as 0 to
    // about 1.5708. The radius is a length and goes through unchanged.
    return m_Marks.AddMarkArc(nFlag, nColor, nType, nWidth, dX, dY, dR, dSa * kRadiansPerDegree,
                              dEa * kRadiansPerDegree);
}

std::int32_t CVelmoraCtrl::AddMarkCircle(std::int16_t nFlag, std::int16_t nColor,
                                         std::int16_t nType, std::int16_t nWidth, double dX,
                                         double dY, double dR) {
    // The radius is tested for being finite but not for its sign, so 0 and negative values are
    // passed on to the mark code.
    if (!AllFinite({dX, dY, dR})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_Marks.AddMarkCircle(nFlag, nColor, nType, nWidth, dX, dY, dR);
}

std::int32_t CVelmoraCtrl::AddMarkEllips(std::int16_t nFlag, std::int16_t nColor,
                                         std::int16_t nType, std::int16_t nWidth, double dX,
                                         double dY, double dR1, double dR2, double dAng) {
    if (!AllFinite({dX, dY, dR1, dR2, dAng})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // dAng is the one angle of a full ellipse and is converted like those of the arc. The two
    // radii are passed in the order given, and neither has to be the larger.
    return m_Marks.AddMarkEllips(nFlag, nColor, nType, nWidth, dX, dY, dR1, dR2,
                                 dAng * kRadiansPerDegree);
}

std::int32_t CVelmoraCtrl::AddMarkEllipsArc(std::int16_t nFlag, std::int16_t nColor,
                                            std::int16_t nType, std::int16_t nWidth, double dX,
                                            double dY, double dR1, double dR2, double dAng,
                                            double dSa, double dEa) {
    if (!AllFinite({dX, dY, dR1, dR2, dAng, dSa, dEa})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // All three angles are converted with the same factor: the ellipse's own first, then the start
    // and the end. Leaving one in degrees would mix units within a single mark.
    return m_Marks.AddMarkEllipsArc(nFlag, nColor, nType, nWidth, dX, dY, dR1, dR2,
                                    dAng * kRadiansPerDegree, dSa * kRadiansPerDegree,
                                    dEa * kRadiansPerDegree);
}

// The text angle goes to the mark as the host gives it.
std::int32_t CVelmoraCtrl::AddMarkText(std::int16_t nFlag, std::int16_t nColor, double dX,
                                       double dY, double dHeight, double dWidth, double dAngle,
                                       std::int16_t nPos, QString cFontName, QString cText) {
    if (!AllFinite({dX, dY, dHeight, dWidth, dAngle})) {
        return 0;
    }
    if (!MarkArgsUsable(nFlag, nColor)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // Both strings are converted to CP932 here, so the mark code works with bytes and doesn't see
    // the host's Unicode text.
    return m_Marks.AddMarkText(nFlag, nColor, dX, dY, dHeight, dWidth, dAngle, nPos,
                               ToCp932(cFontName), ToCp932(cText));
}

std::int32_t CVelmoraCtrl::AddMarkPaint(std::int16_t nFlag, std::int32_t PaintColor,
                                        std::int16_t nCount, const double* dX, const double* dY) {
    // The flag is tested directly because there is no colour index to go with it. The points are
    // checked for finite values before the bracket is taken.
    if (!InRange(nFlag, -1, 8) || !FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // A missing array turns the count into 0, so the mark code is not told of points it could not
    // read. The braces give both branches the same 16-bit type.
    const std::int16_t count = dX != nullptr && dY != nullptr ? nCount : std::int16_t{0};
    // The host interface has signed 32-bit integers, so the colour arrives as one and is cast to
    // the unsigned-style colour type of the drawing layer without a range test.
    return m_Marks.AddMarkPaint(nFlag, static_cast<gdi::ColorRef>(PaintColor), count, dX, dY);
}

void CVelmoraCtrl::MarkClear() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The method returns nothing, so a refused bracket simply leaves the marks in place and the
    // host gets no sign of it.
    if (!bracket.Refused()) {
        m_Marks.MarkClear();
    }
}

Bool CVelmoraCtrl::MarkRemove(std::int32_t nNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The mark code's numeric answer is reduced to a Bool, so any non-zero value counts as
    // success.
    return automation::ToBool(m_Marks.MarkRemove(nNo) != 0);
}

// ---- Other settings and queries ----

// The interface counts 1 for marks over the drawing and 2 for marks under it.
std::int16_t CVelmoraCtrl::GetMarkZOrder() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        // 0 is neither of the two values a host can set, so it can be told apart from a real
        // answer.
        return 0;
    }
    return m_Settings.m_MarkZOrder != 0 ? 1 : 2;
}

void CVelmoraCtrl::SetMarkZOrder(std::int16_t value) {
    // The state keeps a flag, not the interface's number: 1 is stored as 1 and 2 as 0. The last
    // argument says whether the value is acceptable, so 3 would otherwise be mapped to 0 and pass
    // for 2.
    StoreInBracket(*this, m_Settings.m_MarkZOrder, value == 1 ? 1 : 0, value == 1 || value == 2);
}

std::int32_t CVelmoraCtrl::GetUndoCount() {
    return m_Settings.m_UndoCount;
}

void CVelmoraCtrl::SetUndoCount(std::int32_t value) {
    // -1 is the lowest value accepted. Anything below it is ignored without an error, and the
    // modified flag is then not set either.
    if (value >= -1) {
        m_Settings.m_UndoCount = value;
        SetModifiedFlag();
    }
}

Bool CVelmoraCtrl::GetVersion(std::int16_t& nMajorVer, std::int16_t& nMajorRev,
                              std::int16_t& nMinorRev, std::int16_t& nBiud) {
    // Fixed numbers that together read 2.5.9.181. They don't depend on the control's state, so the
    // call takes no bracket and succeeds in any situation.
    nMajorVer = 2;
    nMajorRev = 5;
    nMinorRev = 9;
    nBiud = 181;
    return automation::True;
}

Bool CVelmoraCtrl::GetBoolPolyLine(std::int16_t nFlag, std::int16_t nPnum1,
                                   const std::int16_t* nPType1, const double* dPolyX1,
                                   const double* dPolyY1, std::int16_t nPnum2,
                                   const std::int16_t* nPType2, const double* dPolyX2,
                                   const double* dPolyY2, std::int16_t& nNPnum, std::int16_t nSize,
                                   std::int16_t* nPoly, std::int16_t* nPType, double* dNPolyX,
                                   double* dNPolyY) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The result needs all four output arrays. If one is missing, the size passed on is 0 whatever
    // nSize says, so the geometry code is not offered room it could not write to. nNPnum is a
    // reference and is passed in either case.
    const bool outputs =
        nPoly != nullptr && nPType != nullptr && dNPolyX != nullptr && dNPolyY != nullptr;
    // The work is done on the host's arrays alone, without the drawing or its settings, which is
    // why a printing test is enough and no bracket is opened.
    return automation::ToBool(GeomBoolPolylines(nFlag, nPnum1, nPType1, dPolyX1, dPolyY1, nPnum2,
                                                nPType2, dPolyX2, dPolyY2, &nNPnum,
                                                outputs ? nSize : std::int16_t{0}, nPoly, nPType,
                                                dNPolyX, dNPolyY) != 0);
}

std::int16_t CVelmoraCtrl::GetLineTypeFigColor(std::int16_t nLineType) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // The lookup runs before the bracket's answer is tested, but the pointer is not used until
    // both tests have passed.
    const LineTypeDef* type = m_Settings.LineTypeAt(nLineType);
    if (bracket.Refused() || type == nullptr) {
        // 0 also lies within the range SetLineTypeFigColor accepts, so this answer alone doesn't
        // tell a host that the line type is unknown.
        return 0;
    }
    return type->m_FigureColor;
}

void CVelmoraCtrl::SetLineTypeFigColor(std::int16_t nLineType, std::int16_t value) {
    LineTypeDef* type = m_Settings.LineTypeAt(nLineType);
    if (type != nullptr) {
        // Accepts -1 as well as the colour indexes 0 to kMaxColor, one value more than the marks
        // allow. An unknown line type never gets this far and is ignored silently.
        StoreInBracket(*this, type->m_FigureColor, value, InRange(value, -1, kMaxColor));
    }
}

Bool CVelmoraCtrl::SetCurrentTag(std::int32_t nTag) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The tag is stored as it comes, with no range test, so negative numbers and 0 are accepted
    // like the rest.
    m_Settings.m_CurrentTag = nTag;
    return automation::True;
}

std::int32_t CVelmoraCtrl::GetCurrentTag() {
    // Reads through the bracket helper, where the stretch mode below is returned directly from the
    // settings.
    return ReadInBracket(*this, m_Settings.m_CurrentTag);
}

std::int32_t CVelmoraCtrl::GetBitmapStretchMode() {
    return m_Settings.m_BitmapStretchMode;
}

void CVelmoraCtrl::SetBitmapStretchMode(std::int32_t value) {
    // The constant true in place of a range test means that no value is turned away here.
    StoreInBracket(*this, m_Settings.m_BitmapStretchMode, value, true);
}

// The interface shows 0 while hidden elements cannot be selected (the state's flag set).
std::int16_t CVelmoraCtrl::GetSelectMode2() {
    return m_Settings.m_SelectMode2 != 0 ? 0 : 1;
}

void CVelmoraCtrl::SetSelectMode2(std::int16_t value) {
    if (value == 0 || value == 1) {
        // The inverse of the getter: the host's 0 is stored as 1 and its 1 as 0, so a value
        // written reads back unchanged. Both methods have to be altered together.
        m_Settings.m_SelectMode2 = value == 0 ? 1 : 0;
    }
    SetModifiedFlag();
}

// ---- Registration ----

void RegisterMaskMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::ClearElementMask>("ClearElementMask", 215, "BOOL ()");
    // nMaskData is an input array here, although I2* looks the same as an output argument in the
    // text. The direction has to be read from the const in the C++ declaration.
    r.Method<&C::SetElementMask>("SetElementMask", 216,
                                 "BOOL (I2 nMaskType, I2 nCount, I2* nMaskData)");
    r.Method<&C::OffsetCopy>("OffsetCopy", 229, "BOOL (I2 nCount, I4* nElmNo, R8 dOffset)");
    r.Method<&C::PointInElm>("PointInElm", 230, "BOOL (R8 dX, R8 dY, I2 nCount, I4* nElmNo)");
    r.Method<&C::GetUpdatedElmNo>("GetUpdatedElmNo", 240, "I4 (I4 nSize, I4* nGroup, I4* nElmNo)");
    r.Method<&C::IsDeleted>("IsDeleted", 264, "BOOL (I4 nElmNo)");

    r.Method<&C::SetGrabPoint>("SetGrabPoint", 250, "I2 (I2 nFlag, I4 nCount, I4* nElmNo)");
    r.Method<&C::SetGrabPointArea>("SetGrabPointArea", 252, "I2 (I2 nFlag, R8* dX, R8* dY)");
    // nFlag and nPcnt are references in C++ but plain pointers in this text, while dX and dY stay
    // pointers on both sides because they may be null.
    r.Method<&C::GetGrabPoint>("GetGrabPoint", 253,
                               "BOOL (I2 nHandle, I2* nFlag, I2* nPcnt, I2 nSize, R8* dX, R8* dY)");
    r.Method<&C::SetGrabRotateMode>("SetGrabRotateMode", 260, "BOOL (I2 nHandle, BOOL bRotate)");
    r.Method<&C::ResetGrabPoint>("ResetGrabPoint", 251, "BOOL (I2 nHandle)");
    r.Method<&C::IsGrabSelect>("IsGrabSelect", 278, "BOOL ()");
    r.Method<&C::FixGrabPointPos>("FixGrabPointPos", 279, "BOOL (R8 dX, R8 dY)");

    r.Method<&C::AddMarkLine>("AddMarkLine", 254,
                              "I4 (I2 nFlag, I2 nColor, I2 nType, I2 nWidth, R8 dX1, R8 dY1, "
                              "R8 dX2, R8 dY2)");
    r.Method<&C::AddMarkArc>("AddMarkArc", 255,
                             "I4 (I2 nFlag, I2 nColor, I2 nType, I2 nWidth, R8 dX, R8 dY, R8 dR, "
                             "R8 dSa, R8 dEa)");
    r.Method<&C::AddMarkCircle>("AddMarkCircle", 259,
                                "I4 (I2 nFlag, I2 nColor, I2 nType, I2 nWidth, R8 dX, R8 dY, "
                                "R8 dR)");
    r.Method<&C::AddMarkEllips>("AddMarkEllips", 282,
                                "I4 (I2 nFlag, I2 nColor, I2 nType, I2 nWidth, R8 dX, R8 dY, "
                                "R8 dR1, R8 dR2, R8 dAng)");
    r.Method<&C::AddMarkEllipsArc>("AddMarkEllipsArc", 283,
                                   "I4 (I2 nFlag, I2 nColor, I2 nType, I2 nWidth, R8 dX, R8 dY, "
                                   "R8 dR1, R8 dR2, R8 dAng, R8 dSa, R8 dEa)");
    r.Method<&C::AddMarkText>("AddMarkText", 256,
                              "I4 (I2 nFlag, I2 nColor, R8 dX, R8 dY, R8 dHeight, R8 dWidth, "
                              "R8 dAngle, I2 nPos, BSTR cFontName, BSTR cText)");
    r.Method<&C::AddMarkPaint>("AddMarkPaint", 257,
                               "I4 (I2 nFlag, I4 PaintColor, I2 nCount, R8* dX, R8* dY)");
    r.Method<&C::MarkClear>("MarkClear", 258, "VOID ()");
    r.Method<&C::MarkRemove>("MarkRemove", 262, "BOOL (I4 nNo)");

    // Registers the getter and the setter under one name and one number, so their value types have
    // to agree with each other and with the type in the text.
    r.Property<&C::GetMarkZOrder, &C::SetMarkZOrder>("MarkZOrder", 316, "I2");
    r.Property<&C::GetUndoCount, &C::SetUndoCount>("UndoCount", 263, "I4");
    r.Method<&C::GetVersion>("GetVersion", 284,
                             "BOOL (I2* nMajorVer, I2* nMajorRev, I2* nMinorRev, I2* nBiud)");
    r.Method<&C::GetBoolPolyLine>(
        "GetBoolPolyLine", 333,
        "BOOL (I2 nFlag, I2 nPnum1, I2* nPType1, R8* dPolyX1, R8* dPolyY1, I2 nPnum2, "
        "I2* nPType2, R8* dPolyX2, R8* dPolyY2, I2* nNPnum, I2 nSize, I2* nPoly, I2* nPType, "
        "R8* dNPolyX, R8* dNPolyY)");
    // A property with an argument: the text names the index in brackets after the value's type.
    // The setter takes the line type first and the new value last.
    r.Property<&C::GetLineTypeFigColor, &C::SetLineTypeFigColor>("LineTypeFigColor", 334,
                                                                 "I2 (I2 nLineType)");
    r.Method<&C::SetCurrentTag>("SetCurrentTag", 340, "BOOL (I4 nTag)");
    r.Method<&C::GetCurrentTag>("GetCurrentTag", 341, "I4 ()");
    r.Property<&C::GetBitmapStretchMode, &C::SetBitmapStretchMode>("BitmapStretchMode", 344, "I4");
    r.Property<&C::GetSelectMode2, &C::SetSelectMode2>("SelectMode2", 348, "I2");
}
