// The element-adding methods of the drawing control: one element from the host's geometry and
// the current attributes, added to the drawing (drawn at once, recorded for undo) and answered
// with its element number, or 0 when the arguments are refused or the element is not valid.
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "formats/BitmapFile.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CMetafileElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/FiniteExtent.h"

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include "platform/text/Cp932.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using propmembers::ToCp932;

namespace {

// The nearest two points of an arc's centre, a bitmap's frame and the like may lie.
constexpr double kMinDistance = GeomPointTolerance;

// Adds a built element when it is valid; its element number, else 0 (the element is dropped).
std::int32_t Append(CDrawDatabase& db, std::unique_ptr<CDrawElement> element) {
    // The order matters: the null test guards the two calls on the element, and both checks run
    // before ownership moves into the database, so a refused element is destroyed on return and
    // the drawing stays as it was. Elements whose coordinates are finite can still reach an
    // infinite extent, for instance when a centre plus a radius overflows, hence the separate
    // extent check.
    if (!element || !element->IsValid() || !HasFiniteExtent(*element)) {
        return 0;
    }
    db.AddElement(std::move(element));
    // The new element is the last one, so the count after adding is its number; numbering starts
    // at 1 and 0 stays free to mean refusal.
    return db.GetCount();
}

// Runs `build` inside a bracket with the window's context and adds what it made. Callers have
// refused their arguments before, so a refusal leaves no trace.
template <class Build> std::int32_t AddBuilt(CVelmoraCtrl& control, Build&& build) {
    // The bracket lives until this function returns, so it spans both the build and the adding in
    // Append. The builder runs synchronously within it, which is why the callers' lambdas may
    // capture their locals and the host's arrays by reference.
    CallBracket bracket(control, CallBracket::WindowDC);
    // Tested before the builder is called: a refused bracket means no element is constructed and
    // no file is opened for one.
    if (bracket.Refused()) {
        return 0;
    }
    return Append(Internals(control).Database(), build());
}

// The count must not be negative, since the cast would turn it into an enormous reservation; both
// arrays must hold at least that many values. AddBezier checks its count, pointers and values
// before it comes here.
std::vector<GeomPoint> Points(std::int32_t count, const double* xs, const double* ys) {
    std::vector<GeomPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        points.push_back({xs[i], ys[i]});
    }
    return points;
}

// A file name the host gives, as the file system takes it.
std::string LocalPath(const QString& fileName) {
    // File names take this encoding and not the ToCp932 conversion that the drawn texts go
    // through; the two must not be swapped.
    return QFile::encodeName(fileName).toStdString();
}

// The widest line of a text in single-byte and in double-byte characters, each counted over
// all lines on its own; CR and LF end lines.
struct CharacterCounts {
    int m_Single = 0;
    int m_Double = 0;
};

// Takes CP932 bytes, not characters. The two maxima may come from different lines: with four
// single-byte characters on one line and one double-byte character on the next, the result is 4
// and 1, although no line holds both. An empty text, or one of line ends only, gives 0 and 0.
CharacterCounts WidestLine(const std::string& text) {
    CharacterCounts widest;
    CharacterCounts line;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // CR and LF each reset the running line, so a CR LF pair merely produces an empty line
            // in between, which cannot raise a maximum.
            line = {};
            ++i;
            continue;
        }
        if (cp932::IsLeadByte(c)) {
            ++line.m_Double;
            // The trail byte is stepped over, because its value may equal that of an ordinary
            // single-byte character and would otherwise be counted again. A lead byte at the very
            // end moves the index past the size, which the loop condition handles as the end.
            i += 2;
        } else {
            ++line.m_Single;
            ++i;
        }
        // Updated after every character and not at line ends, so a last line without a terminator
        // counts too.
        widest.m_Single = std::max(widest.m_Single, line.m_Single);
        widest.m_Double = std::max(widest.m_Double, line.m_Double);
    }
    return widest;
}

// The inputs of one dimension: its kind, the eight base doubles and two point lists.
struct DimensionInputs {
    // The kind decides how the base doubles are read: two measured points for lengths, centre and
    // radius for radii, centre, both leg points and a reference point for angles, two points for
    // chamfers. Unused places stay 0.
    int m_Kind = 0;
    std::array<double, 8> m_Base{};
    int m_FirstCount = 0;
    // The list pointers are borrowed from the host's arrays and not owned here, so this structure
    // must not outlive the call that filled it. An empty list is a count of 0, with or without a
    // pointer.
    const double* m_FirstX = nullptr;
    const double* m_FirstY = nullptr;
    int m_SecondCount = 0;
    const double* m_SecondX = nullptr;
    const double* m_SecondY = nullptr;
};

// The one place where all four dimension methods meet. It checks nothing itself, so counts,
// pointers and finite values have to be settled before.
std::unique_ptr<CDrawElement> BuildDimension(const DimensionInputs& in, const QString& text) {
    return std::make_unique<CDimensionElement>(in.m_Kind, in.m_Base.data(), in.m_FirstCount,
                                               in.m_FirstX, in.m_FirstY, in.m_SecondCount,
                                               in.m_SecondX, in.m_SecondY, ToCp932(text), 1, 0);
}

} // namespace

std::int32_t CVelmoraCtrl::AddPoint(double dX, double dY) {
    if (!AllFinite({dX, dY})) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CPointElement>(dX, dY); });
}

std::int32_t CVelmoraCtrl::AddLine(double dX1, double dY1, double dX2, double dY2) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CLineElement>(dX1, dY1, dX2, dY2); });
}

std::int32_t CVelmoraCtrl::AddPoly(std::int32_t nCount, const double* dX, const double* dY) {
    // The count and the pointers are tested ahead of FinitePoints, which reads the arrays; moving
    // it forward would read through a null pointer. One point makes no polyline, so the smallest
    // accepted count is 2.
    if (IsPrinting() || nCount <= 1 || dX == nullptr || dY == nullptr ||
        !FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CPolylineElement>(nCount, dX, dY); });
}

// Only non-finite values are refused here; whether the radius is usable is left to the element's
// own validity check in Append.
std::int32_t CVelmoraCtrl::AddCircle(double dCx, double dCy, double dR) {
    if (!AllFinite({dCx, dCy, dR})) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CCircleElement>(dCx, dCy, dR); });
}

std::int32_t CVelmoraCtrl::AddCircle2(double dX1, double dY1, double dX2, double dY2, double dX3,
                                      double dY3) {
    if (IsPrinting() || !AllFinite({dX1, dY1, dX2, dY2, dX3, dY3})) {
        return 0;
    }
    double cx = 0.0, cy = 0.0, r = 0.0;
    // A return of 0 means no circle could be found, and the outputs are then not used. Solving
    // before the bracket opens keeps such a refusal without trace. For (1,0), (0,1) and (-1,0) the
    // result is centre (0,0) and radius 1.
    if (GeomCircle3P({dX1, dY1}, {dX2, dY2}, {dX3, dY3}, &cx, &cy, &r) == 0) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CCircleElement>(cx, cy, r); });
}

std::int32_t CVelmoraCtrl::AddArc(double dX1, double dY1, double dX2, double dY2, double dX3,
                                  double dY3) {
    if (IsPrinting() || !AllFinite({dX1, dY1, dX2, dY2, dX3, dY3})) {
        return 0;
    }
    double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, end = 0.0;
    // As with the circle through three points, the arc is solved before the bracket opens and a
    // return of 0 refuses the call. The angles come out ready for the element and, unlike those of
    // AddArc2, are not converted.
    if (GeomArc3P({dX1, dY1}, {dX2, dY2}, {dX3, dY3}, &cx, &cy, &r, &start, &end) == 0) {
        return 0;
    }
    return AddBuilt(*this, [&] { return std::make_unique<CArcElement>(cx, cy, r, start, end); });
}

std::int32_t CVelmoraCtrl::AddArc2(double dX, double dY, double dR, double dSa, double dEa) {
    if (!AllFinite({dX, dY, dR, dSa, dEa})) {
        return 0;
    }
    return AddBuilt(*this, [&] {
        // The host gives degrees and the element takes radians: 90 becomes about 1.5708.
        return std::make_unique<CArcElement>(dX, dY, dR, dSa * GeomDegreesToRadians,
                                             dEa * GeomDegreesToRadians);
    });
}

// The start point sets both the radius and the start angle, while the end point gives only a
// direction. With centre (0,0), start (5,0) and end (0,20) the arc has radius 5 and runs from
// angle 0 to a quarter turn, ending at (0,5).
std::int32_t CVelmoraCtrl::AddArc3(double dCx, double dCy, double dSx, double dSy, double dEx,
                                   double dEy) {
    const GeomPoint c{dCx, dCy};
    const GeomPoint s{dSx, dSy};
    const GeomPoint e{dEx, dEy};
    // Both points must keep a minimum distance from the centre, since a point on the centre has no
    // direction to take an angle from. The comparisons are negated so that a distance that is not
    // a number also counts as too close.
    if (IsPrinting() || !AllFinite({dCx, dCy, dSx, dSy, dEx, dEy}) ||
        !(GeomDistance2P(c, e) >= kMinDistance) || !(GeomDistance2P(c, s) >= kMinDistance)) {
        return 0;
    }
    return AddBuilt(*this, [&] {
        return std::make_unique<CArcElement>(dCx, dCy, GeomDistance2P(c, s),
                                             GeomVectorAngle(GeomSub(s, c)),
                                             GeomVectorAngle(GeomSub(e, c)));
    });
}

namespace {

// Centre, radii and rotation of an ellipse given by its centre, the end of its first axis and
// a point at the distance of its second semi-axis from that axis.
struct EllipseFrame {
    double m_R1 = 0.0;
    double m_R2 = 0.0;
    // In radians, like every angle handed to the elements.
    double m_Rotation = 0.0;
};

// The second radius is measured from p2 to its foot on the line through c and p1, so p2 need not
// lie on the second axis. With c (0,0), p1 (4,0) and p2 (3,2) the foot is (3,0), which gives radii
// 4 and 2 and rotation 0.
EllipseFrame FrameOf(GeomPoint c, GeomPoint p1, GeomPoint p2) {
    return {GeomDistance2P(c, p1), GeomDistance2P(p2, GeomFootPoint(c, p1, p2)),
            GeomVectorAngle(GeomSub(p1, c))};
}

} // namespace

std::int32_t CVelmoraCtrl::AddEllips(double dCx, double dCy, double dX1, double dY1, double dX2,
                                     double dY2) {
    if (!AllFinite({dCx, dCy, dX1, dY1, dX2, dY2})) {
        return 0;
    }
    // No distances are checked beforehand; an ellipse with a vanishing radius, such as p2 on the
    // first axis, is left to the validity check in Append.
    return AddBuilt(*this, [&] {
        const EllipseFrame f = FrameOf({dCx, dCy}, {dX1, dY1}, {dX2, dY2});
        return std::make_unique<CEllipseElement>(dCx, dCy, f.m_R1, f.m_R2, f.m_Rotation);
    });
}

std::int32_t CVelmoraCtrl::AddEllipsArc(double dCx, double dCy, double dX1, double dY1, double dX2,
                                        double dY2, double dSa, double dEa) {
    if (!AllFinite({dCx, dCy, dX1, dY1, dX2, dY2, dSa, dEa})) {
        return 0;
    }
    return AddBuilt(*this, [&] {
        const EllipseFrame f = FrameOf({dCx, dCy}, {dX1, dY1}, {dX2, dY2});
        // Only the host's start and end angles are in degrees and need converting; the rotation
        // from FrameOf is in radians already.
        return std::make_unique<CEllipseArcElement>(dCx, dCy, f.m_R1, f.m_R2, f.m_Rotation,
                                                    dSa * GeomDegreesToRadians,
                                                    dEa * GeomDegreesToRadians);
    });
}

std::int32_t CVelmoraCtrl::AddBezier(std::int32_t nCount, const double* dX, const double* dY) {
    // Fewer than three points are refused. The pointer tests must stay ahead of FinitePoints,
    // which reads both arrays.
    if (nCount < 3 || dX == nullptr || dY == nullptr || IsPrinting() ||
        !FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    return AddBuilt(*this, [&] {
        const std::vector<GeomPoint> points = Points(nCount, dX, dY);
        return std::make_unique<CBezierElement>(nCount, points.data());
    });
}

std::int32_t CVelmoraCtrl::AddSpline(std::int32_t nCount, const double* dX, const double* dY) {
    // The minimum of four applies to the points as the host gives them; the loop below may leave
    // fewer.
    if (nCount < 4 || dX == nullptr || dY == nullptr || IsPrinting() ||
        !FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    // A point back on the first (a closing point) would make the curve double back on itself.
    std::vector<GeomPoint> points{{dX[0], dY[0]}};
    for (std::int32_t i = 1; i < nCount; ++i) {
        // Both coordinates must match the first point within the tolerance, so a point that shares
        // only its X or Y is kept. Every later point is tested, not just the last one: (0,0),
        // (10,0), (10,10), (0,0) goes on as three points.
        if (std::fabs(dX[i] - dX[0]) <= GeomEpsilon && std::fabs(dY[i] - dY[0]) <= GeomEpsilon) {
            continue;
        }
        points.push_back({dX[i], dY[i]});
    }
    return AddBuilt(*this, [&] {
        // The size of the filtered list has to be passed, not nCount, which may be larger than
        // what the list holds.
        return std::make_unique<CSplineElement>(static_cast<int>(points.size()), points.data());
    });
}

std::int32_t CVelmoraCtrl::AddBitmap(double dX1, double dY1, double dX2, double dY2,
                                     QString cFileName) {
    // The two corners may come in any order; sorting the coordinates gives the lowest corner, the
    // one beside it along X, and the opposite one. Corners (10,0) and (0,5) become p1 (0,0), p2
    // (10,0) and q (10,5).
    const GeomPoint p1{std::min(dX1, dX2), std::min(dY1, dY2)};
    const GeomPoint p2{std::max(dX1, dX2), std::min(dY1, dY2)};
    const GeomPoint q{std::max(dX1, dX2), std::max(dY1, dY2)};
    // The first distance is the width, the second the height and the third the diagonal, so a
    // frame collapsed in either direction is refused before any file is touched. The negated form
    // also refuses distances that are not a number.
    if (IsPrinting() || !AllFinite({dX1, dY1, dX2, dY2}) ||
        !(GeomDistance2P(p1, p2) >= kMinDistance) || !(GeomDistance2P(p2, q) >= kMinDistance) ||
        !(GeomDistance2P(p1, q) >= kMinDistance)) {
        return 0;
    }
    return AddBuilt(*this, [&] { return MakeBitmapElement(0, p1, p2, q, LocalPath(cFileName)); });
}

std::int32_t CVelmoraCtrl::AddMetaFile(automation::Bool bExpand, double dX1, double dY1, double dX2,
                                       double dY2, QString cFileName) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    return AddBuilt(*this, [&] {
        // Any non-zero flag, such as -1, is reduced to 1. The corners are passed on as given, not
        // sorted as in AddBitmap.
        return std::make_unique<CMetafileElement>(bExpand != 0 ? 1 : 0, dX1, dY1, dX2, dY2,
                                                  LocalPath(cFileName));
    });
}

std::int32_t CVelmoraCtrl::AddString(std::int32_t nCount, const double* dX, const double* dY,
                                     QString cStr) {
    // The count is bounded on both sides, from one point up to the limit the string element sets,
    // before the arrays are read.
    if (IsPrinting() || nCount < 1 || nCount > CStringElement::MaxAddStringPoints ||
        dX == nullptr || dY == nullptr || !FinitePoints(nCount, dX, dY)) {
        return 0;
    }
    return AddBuilt(
        *this, [&] { return std::make_unique<CStringElement>(nCount, dX, dY, ToCp932(cStr), 1); });
}

std::int32_t CVelmoraCtrl::AddDistributeString(double dX1, double dY1, double dX2, double dY2,
                                               QString cStr) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0;
    }
    // This method opens its own bracket and calls Append directly instead of using AddBuilt,
    // because it has to change the current styles around the construction and may still give up
    // once the text is measured.
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // The string takes its own copy of the styles; the current ones are given back whole.
    const DrawStateOverride<TextStyle> keepText(m_Settings.m_Text);
    // Both overrides are declared after the bracket, so they are undone before it closes, and on
    // the early return below as well. They must be in place before the first change to the
    // settings.
    const DrawStateOverride<LeaderFrameStyle> keepLeader(m_Settings.m_LeaderFrame);
    const GeomPoint p1{dX1, dY1};
    const GeomPoint p2{dX2, dY2};
    TextStyle& text = m_Settings.m_Text;
    // The text runs in the direction from the first point to the second.
    text.m_Angle = static_cast<float>(GeomVectorAngle(GeomSub(p2, p1)));

    const std::string bytes = ToCp932(cStr);
    const CharacterCounts widest = WidestLine(bytes);
    // A text without characters has nothing to distribute. Past this test the width sum is at
    // least 0.5, so it can be divided by.
    if (widest.m_Single == 0 && widest.m_Double == 0) {
        return 0;
    }
    const double length = GeomDistance2P(p1, p2);
    m_Settings.m_LeaderFrame.m_FrameFixed = 0;
    // A single-byte character is half as wide as a double-byte one.
    const double widths = widest.m_Single * 0.5 + widest.m_Double;
    // The length the text takes with no extra pitch, the style's width being that of a double-byte
    // character. Two single-byte characters and one double-byte one make 2 * 0.5 + 1 = 2 widths,
    // so 20 at a width of 10.
    const double natural = widths * text.m_Width;
    // Text too long for the distance is narrowed, and text that fits is spread out. With a natural
    // length of 20 over 3 characters, a distance of 10 gives width 5 and pitch 0, while a distance
    // of 30 keeps width 10 and gives pitch (30 - 20) / 2 = 5.
    if (length < natural) {
        text.m_Pitch = 0.0f;
        text.m_Width = static_cast<float>(length / widths);
    } else {
        const int characters = widest.m_Single + widest.m_Double;
        // There is one gap fewer than there are characters. A single character has no gap, and the
        // test also keeps the division from being by zero.
        text.m_Pitch =
            characters < 2 ? 0.0f : static_cast<float>((length - natural) / (characters - 1));
    }
    // The string is anchored at the first point alone; the second has already done its part
    // through the angle and the length.
    const double xs[] = {dX1};
    const double ys[] = {dY1};
    return Append(m_Db, std::make_unique<CStringElement>(1, xs, ys, bytes, 1));
}

std::int32_t CVelmoraCtrl::AddLenDim(std::int16_t nDimType, std::int16_t nDefCount,
                                     const double* dDefX, const double* dDefY,
                                     std::int16_t nDspCount, const double* dDspX,
                                     const double* dDspY, QString cStr) {
    if (IsPrinting()) {
        return 0;
    }
    // Types 1 to 3 are measured between two points and placed by the display points; types 11
    // to 13 take the dimension line from the definition points after the measured two.
    const bool placedByDisplay = nDimType >= 1 && nDimType <= 3;
    const bool placedByDefinition = nDimType >= 11 && nDimType <= 13;
    // Types 1 to 3 need exactly two definition points and one to four display points; types 11 to
    // 13 need three or four definition points and at most one display point. Any other type fails
    // both branches. Negative counts are ruled out here as well, ahead of the reads below.
    const bool fits = placedByDisplay ? nDefCount == 2 && nDspCount >= 1 && nDspCount <= 4
                                      : placedByDefinition && (nDefCount == 3 || nDefCount == 4) &&
                                            (nDspCount == 0 || nDspCount == 1);
    // The definition arrays are always needed, but the display arrays may be null when their count
    // is 0.
    if (!fits || dDefX == nullptr || dDefY == nullptr ||
        (nDspCount > 0 && (dDspX == nullptr || dDspY == nullptr)) ||
        !FinitePoints(nDefCount, dDefX, dDefY) || !FinitePoints(nDspCount, dDspX, dDspY)) {
        return 0;
    }
    DimensionInputs in;
    // Both type ranges fall on the same three kinds, counted from 0: types 1 and 11 give 0, 2 and
    // 12 give 1, 3 and 13 give 2.
    in.m_Kind = (placedByDisplay ? nDimType : nDimType - 10) - 1;
    in.m_Base = {dDefX[0], dDefY[0], dDefX[1], dDefY[1], 0.0, 0.0, 0.0, 0.0};
    // The first list holds whatever places the dimension line. For types 1 to 3 these are the
    // display points, and the second list stays empty.
    if (placedByDisplay) {
        in.m_FirstCount = nDspCount;
        in.m_FirstX = dDspX;
        in.m_FirstY = dDspY;
    } else {
        in.m_FirstCount = nDefCount - 2;
        // The first two definition points are already in the base, so the list starts at the
        // third: four definition points leave a list of two.
        in.m_FirstX = dDefX + 2;
        in.m_FirstY = dDefY + 2;
        in.m_SecondCount = nDspCount;
        in.m_SecondX = dDspX;
        in.m_SecondY = dDspY;
    }
    return AddBuilt(*this, [&] {
        // Horizontal and vertical dimensions are never slanted; aligned ones take the current
        // dimension angle.
        const bool level = in.m_Kind != CDimensionElement::KindAligned;
        // The override covers only the construction: it ends when the lambda returns, before
        // Append adds the element. For an aligned dimension it sets the angle to its present
        // value, which changes nothing.
        const DrawStateOverride<float> angle(m_Settings.m_DimAngle,
                                             level ? 0.0f : m_Settings.m_DimAngle);
        return BuildDimension(in, cStr);
    });
}

std::int32_t CVelmoraCtrl::AddRadDim(std::int16_t nDimType, double dCx, double dCy, double dR,
                                     std::int16_t nDefCount, const double* dDefX,
                                     const double* dDefY, std::int16_t nDspCount,
                                     const double* dDspX, const double* dDspY, QString cStr) {
    if (IsPrinting() || nDimType < 1 || nDimType > 3) {
        return 0;
    }
    // The jogged radius (type 3) needs the jog's corner besides the direction point.
    const int fewest = nDimType == 3 ? 2 : 1;
    // Types 1 and 2 take one or two definition points, type 3 takes two or three. Up to four
    // display points may follow, and their arrays may be null when there are none.
    if (nDefCount < fewest || nDefCount > fewest + 1 || nDspCount < 0 || nDspCount > 4 ||
        dDefX == nullptr || dDefY == nullptr ||
        (nDspCount > 0 && (dDspX == nullptr || dDspY == nullptr)) || !AllFinite({dCx, dCy, dR}) ||
        !FinitePoints(nDefCount, dDefX, dDefY) || !FinitePoints(nDspCount, dDspX, dDspY)) {
        return 0;
    }
    DimensionInputs in;
    // Type 1 is the radius kind itself, and types 2 and 3 are the two kinds numbered right after
    // it, so those three constants have to stay consecutive.
    in.m_Kind = CDimensionElement::KindRadius + nDimType - 1;
    in.m_Base = {dCx, dCy, dR, 0.0, 0.0, 0.0, 0.0, 0.0};
    in.m_FirstCount = nDefCount;
    in.m_FirstX = dDefX;
    in.m_FirstY = dDefY;
    in.m_SecondCount = nDspCount;
    in.m_SecondX = dDspX;
    in.m_SecondY = dDspY;
    return AddBuilt(*this, [&] { return BuildDimension(in, cStr); });
}

std::int32_t CVelmoraCtrl::AddAngDim(double dSx, double dSy, double dCx, double dCy, double dEx,
                                     double dEy, std::int16_t nDefCount, const double* dDefX,
                                     const double* dDefY, std::int16_t nDspCount,
                                     const double* dDspX, const double* dDspY, QString cStr) {
    if (IsPrinting() || nDefCount != 1 || nDspCount < 0 || nDspCount > 4 || dDefX == nullptr ||
        dDefY == nullptr || (nDspCount > 0 && (dDspX == nullptr || dDspY == nullptr)) ||
        !AllFinite({dSx, dSy, dCx, dCy, dEx, dEy}) || !FinitePoints(nDefCount, dDefX, dDefY) ||
        !FinitePoints(nDspCount, dDspX, dDspY)) {
        return 0;
    }
    // The reference point on the bisector of the counter-clockwise sweep from S to E.
    const GeomPoint c{dCx, dCy};
    const double a1 = GeomVectorAngle(GeomSub({dSx, dSy}, c));
    double a2 = GeomVectorAngle(GeomSub({dEx, dEy}, c));
    // Lifting the end angle by a full turn keeps the sweep counter-clockwise. With S at 90 degrees
    // and E at 0, E becomes 360 and the middle 225; without this step the middle would be 45, on
    // the other side of the centre. Equal angles are left alone and give a sweep of 0.
    if (a2 < a1) {
        a2 += GeomTwoPi;
    }
    const double middle = a1 + (a2 - a1) / 2.0;
    // The reference point lies at this fixed distance from the centre, however far S and E are. A
    // middle of 225 degrees around (0,0) gives about (-707.1, -707.1).
    constexpr double kReach = 1000.0;
    DimensionInputs in;
    in.m_Kind = CDimensionElement::KindAngle;
    // The centre goes first here, although the method takes S before it; the reference point fills
    // the last pair.
    in.m_Base = {dCx,
                 dCy,
                 dSx,
                 dSy,
                 dEx,
                 dEy,
                 dCx + kReach * std::cos(middle),
                 dCy + kReach * std::sin(middle)};
    in.m_FirstCount = 1;
    in.m_FirstX = dDefX;
    in.m_FirstY = dDefY;
    in.m_SecondCount = nDspCount;
    in.m_SecondX = dDspX;
    in.m_SecondY = dDspY;
    return AddBuilt(*this, [&] { return BuildDimension(in, cStr); });
}

std::int32_t CVelmoraCtrl::AddFilDim(double dSx, double dSy, double dEx, double dEy,
                                     std::int16_t nDefCount, const double* dDefX,
                                     const double* dDefY, QString cStr) {
    if (IsPrinting() || (nDefCount != 1 && nDefCount != 2) || dDefX == nullptr ||
        dDefY == nullptr || !AllFinite({dSx, dSy, dEx, dEy}) ||
        !FinitePoints(nDefCount, dDefX, dDefY)) {
        return 0;
    }
    DimensionInputs in;
    in.m_Kind = CDimensionElement::KindChamfer;
    // Only the two chamfer points are used; the rest of the base stays 0, and the second point
    // list keeps its empty defaults because this method takes no display points.
    in.m_Base = {dSx, dSy, dEx, dEy, 0.0, 0.0, 0.0, 0.0};
    in.m_FirstCount = nDefCount;
    in.m_FirstX = dDefX;
    in.m_FirstY = dDefY;
    return AddBuilt(*this, [&] { return BuildDimension(in, cStr); });
}

// ---- Registration ----

void RegisterAddMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // Each entry ties a method to its interface name, its number and its signature, which has to
    // agree with the C++ parameters in order and type: I2 is a 16-bit and I4 a 32-bit integer, R8
    // a double, R8* a pointer to doubles, BSTR a QString. An R8* carries no length, so the methods
    // read as many values as the matching count says.
    r.Method<&C::AddPoint>("AddPoint", 189, "I4 (R8 dX, R8 dY)");
    r.Method<&C::AddLine>("AddLine", 70, "I4 (R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::AddPoly>("AddPoly", 100, "I4 (I4 nCount, R8* dX, R8* dY)");
    r.Method<&C::AddCircle>("AddCircle", 71, "I4 (R8 dCx, R8 dCy, R8 dR)");
    r.Method<&C::AddCircle2>("AddCircle2", 182,
                             "I4 (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dX3, R8 dY3)");
    r.Method<&C::AddArc>("AddArc", 72, "I4 (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dX3, R8 dY3)");
    r.Method<&C::AddArc2>("AddArc2", 160, "I4 (R8 dX, R8 dY, R8 dR, R8 dSa, R8 dEa)");
    r.Method<&C::AddArc3>("AddArc3", 209, "I4 (R8 dCx, R8 dCy, R8 dSx, R8 dSy, R8 dEx, R8 dEy)");
    r.Method<&C::AddEllips>("AddEllips", 84, "I4 (R8 dCx, R8 dCy, R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::AddEllipsArc>("AddEllipsArc", 110,
                               "I4 (R8 dCx, R8 dCy, R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dSa, "
                               "R8 dEa)");
    r.Method<&C::AddBezier>("AddBezier", 73, "I4 (I4 nCount, R8* dX, R8* dY)");
    r.Method<&C::AddSpline>("AddSpline", 222, "I4 (I4 nCount, R8* dX, R8* dY)");
    r.Method<&C::AddBitmap>("AddBitmap", 122,
                            "I4 (R8 dX1, R8 dY1, R8 dX2, R8 dY2, BSTR cFileName)");
    r.Method<&C::AddMetaFile>("AddMetaFile", 243,
                              "I4 (BOOL bExpand, R8 dX1, R8 dY1, R8 dX2, R8 dY2, "
                              "BSTR cFileName)");
    // nCount is a 32-bit INT in the interface; the table spells that I4.
    r.Method<&C::AddString>("AddString", 85, "I4 (I4 nCount, R8* dX, R8* dY, BSTR cStr)");
    r.Method<&C::AddDistributeString>("AddDistributeString", 88,
                                      "I4 (R8 dX1, R8 dY1, R8 dX2, R8 dY2, BSTR cStr)");
    r.Method<&C::AddLenDim>("AddLenDim", 111,
                            "I4 (I2 nDimType, I2 nDefCount, R8* dDefX, R8* dDefY, "
                            "I2 nDspCount, R8* dDspX, R8* dDspY, BSTR cStr)");
    r.Method<&C::AddRadDim>("AddRadDim", 112,
                            "I4 (I2 nDimType, R8 dCx, R8 dCy, R8 dR, I2 nDefCount, R8* dDefX, "
                            "R8* dDefY, I2 nDspCount, R8* dDspX, R8* dDspY, BSTR cStr)");
    r.Method<&C::AddAngDim>("AddAngDim", 113,
                            "I4 (R8 dSx, R8 dSy, R8 dCx, R8 dCy, R8 dEx, R8 dEy, I2 nDefCount, "
                            "R8* dDefX, R8* dDefY, I2 nDspCount, R8* dDspX, R8* dDspY, "
                            "BSTR cStr)");
    r.Method<&C::AddFilDim>("AddFilDim", 114,
                            "I4 (R8 dSx, R8 dSy, R8 dEx, R8 dEy, I2 nDefCount, R8* dDefX, "
                            "R8* dDefY, BSTR cStr)");
}
