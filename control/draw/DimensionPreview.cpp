// The dimension previews of the rubber band: length, radius, diameter, leader and angle
// dimensions drawn live with the pointer as their free point, in the current dimension style.
#include "draw/DimensionPreview.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// k counts from 1, as the fixed points are numbered here, while the arrays count from 0. Nothing
// is checked, so a drawer must compare PointCount() with the highest k it reads first; k = 0 would
// wrap to a huge index.
GeomPoint Fp(const RubberEntry& e, int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    return {e.m_FixedX[i], e.m_FixedY[i]};
}
int Line(GeomPoint a, GeomPoint b) {
    return DrawLine(0, 1.0, a.x, a.y, b.x, b.y);
}

// The point at `radius` from `centre` in the direction of `towards`. False when `towards` is
// the centre.
bool PointTowards(GeomPoint centre, double radius, GeomPoint towards, GeomPoint& out) {
    const GeomPoint v = GeomSub(towards, centre);
    const double length = GeomLength(v);
    // The length is a divisor below, so a point practically on the centre is refused. out is left
    // as it was then, and a caller that passes a preset point keeps it.
    if (length < GeomPointTolerance) {
        return false;
    }
    out = GeomAdd(centre, GeomScale(v, radius / length));
    return true;
}

// 1 when the foot of p on the segment a-b lies beyond its ends.
bool FootOutside(GeomPoint a, GeomPoint b, GeomPoint p) {
    GeomPoint foot{};
    // A return of -1, which stands for a line without length, also gives false here, so a
    // collapsed segment never counts as having the foot outside.
    return GeomPerpendicularFoot(a, b, p, &foot) == 1;
}

// The foot of p on the line a-b (p itself for a line without length).
GeomPoint FootOf(GeomPoint a, GeomPoint b, GeomPoint p) {
    GeomPoint foot{};
    GeomPerpendicularFoot(a, b, p, &foot);
    return foot;
}

std::string PrintFixed(int decimals, double value) {
    // The first call only measures: with a null buffer snprintf returns the length without the
    // terminating zero, or a negative number on an encoding error. The buffer needs one character
    // more, and the string is then cut to the measured length.
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (size <= 0) {
        return "0";
    }
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// Adds one to a decimal digit string.
void IncrementDigits(std::string& digits) {
    // The carry runs from the last digit to the left: 199 becomes 200. When every digit is a 9 the
    // loop ends with zeros only and the leading 1 is put in front, so 999 becomes 1000.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The value rounded to tens, hundreds, ... (`drop` digits): the kept number followed by zeros.
std::string RoundedToTens(const DimensionStyle& style, double value, std::size_t drop) {
    // The value is rounded to an integer first and the dropped digits are judged on that text.
    // With drop 2, 1260 gives kept "12" and first dropped digit 6, so rule 0 returns 1300; 1250
    // stays at 1200 because a 5 does not round up. drop is at least 1 here, since the caller comes
    // only with negative decimals.
    std::string digits = PrintFixed(0, value);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    // Too few digits keep 0: the dropped part is read with leading zeros.
    if (digits.size() < drop + 1) {
        // With drop 2 the value 70 becomes "070": kept is "0", the first dropped digit is 7, and
        // rule 0 returns 100. Without the padding the substring length and the digit index below
        // would run below zero.
        digits.insert(0, drop + 1 - digits.size(), '0');
    }
    std::string kept = digits.substr(0, digits.size() - drop);
    const char firstDropped = digits[digits.size() - drop];
    if (style.m_RndType == 2 || (style.m_RndType == 0 && firstDropped > '5')) {
        IncrementDigits(kept);
    }
    // Padding can leave leading zeros in the kept part, which must not be printed. If nothing but
    // zeros is left the result is a plain 0, without the sign, so that no "-0" appears.
    const std::size_t nonZero = kept.find_first_not_of('0');
    if (nonZero == std::string::npos) {
        return "0";
    }
    std::string text = kept.substr(nonZero) + std::string(drop, '0');
    return negative ? "-" + text : text;
}

} // namespace

// ---- Shared pieces ----

bool DimRubberClass(int type, int& previewClass, int& use) {
    struct Row {
        int type;
        int previewClass;
        int use;
    };
    static constexpr Row rows[] = {
        {RubberDimHorizontalSecond, 0, 1}, {RubberDimHorizontalLine, 0, 2},
        {RubberDimHorizontalPoint, 0, -1}, {RubberDimVerticalSecond, 1, 1},
        {RubberDimVerticalLine, 1, 2},     {RubberDimVerticalPoint, 1, -1},
        {RubberDimAlignedSecond, 2, 1},    {RubberDimAlignedLine, 2, 2},
        {RubberDimDirectedLine, -2, 2},    {RubberDimAlignedPoint, 2, -1},
        {RubberDimRadius, 3, 1},           {RubberDimRadiusAlong, 3, 2},
        {RubberDimDiameter, 4, 1},         {RubberDimDiameterAlong, 4, 2},
        {RubberDimCircleLeader, 5, 1},     {RubberDimCircleLeaderOne, 5, 2},
        {RubberDimCircleLeaderTwo, 5, 3},  {RubberDimLineLeader, 7, 1},
        {RubberDimLineLeaderFrom, 7, 2},   {RubberDimAngle, 6, 0},
        {RubberDimAngleFirstArm, 6, 1},    {RubberDimAngleSecondArm, 6, 2},
    };
    // The outputs are written only on a match; for any other type they keep the caller's values,
    // so the return value has to be looked at first.
    for (const Row& row : rows) {
        if (row.type == type) {
            previewClass = row.previewClass;
            use = row.use;
            return true;
        }
    }
    return false;
}

// On the line from (0,0) to (10,0) with an angle of 45 degrees, d = (3,4) has h = 4. If d counts
// as the positive side it moves to (7,4), whose projection is (7,0); (3,-4) on the other side
// moves to (-1,-4). Changing the sign with the side keeps the slanted lines of both sides
// parallel.
GeomPoint ObliqueFoot(GeomPoint p0, GeomPoint p1, double angle, GeomPoint d) {
    const GeomPoint v = GeomSub(p1, p0);
    const double length = GeomLength(v);
    if (length < GeomEpsilon) {
        return d;
    }
    const GeomPoint u = GeomScale(v, 1.0 / length);
    const double h = GeomDistance2P(d, FootOf(p0, p1, d));
    // Read the angle within one turn, so that a negative quarter turn is recognised too and the
    // tangent never runs off to infinity.
    double a = std::fmod(angle, GeomTwoPi);
    // fmod keeps the sign of its first argument, so -90 degrees stays negative until a full turn
    // is added and it becomes 270, which the test below recognises.
    if (a < 0.0) {
        a += GeomTwoPi;
    }
    double t = 0.0;
    if (std::fabs(a - GeomHalfPi) >= 0.01 && std::fabs(a - 3.0 * GeomHalfPi) >= 0.01) {
        t = std::tan(a) * h;
    }
    if (GeomCross(u, GeomSub(d, p0)) < 0.0) {
        t = -t;
    }
    return GeomAdd(d, GeomScale(u, t));
}

std::string FormatDimValue(const DimensionStyle& style, double value) {
    // Infinity and NaN print as words rather than digits, which the rounding and grouping below
    // could not work on, so they are shown as 0.
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    const int decimals = style.m_Decimal;
    std::string text = decimals >= 0
                           ? PrintFixed(decimals, value)
                           : RoundedToTens(style, value, static_cast<std::size_t>(-decimals));
    const std::size_t point = text.find('.');
    // Only a text with a decimal point is shortened, otherwise 1200 would lose its zeros. "12.50"
    // becomes "12.5"; in "12.000" the last character that is not 0 is the point itself, so the
    // point goes too and "12" remains.
    if (style.m_ZeroSup != 0 && point != std::string::npos) {
        const std::size_t last = text.find_last_not_of('0');
        text.erase(last == point ? point : last + 1);
    }
    // Only the low byte selects the grouping: 0 for none, 1 for a comma, any other value for a
    // blank.
    const int separator = style.m_TextSepType & 0xFF;
    const std::size_t integerEnd = std::min(text.find('.'), text.size());
    if (separator != 0 && integerEnd > 2) {
        // A minus sign is not a digit to be grouped: counting from index 1 keeps "-123456" at
        // "-123,456" instead of putting a mark directly after the sign.
        const std::size_t firstDigit = !text.empty() && text[0] == '-' ? 1 : 0;
        const char mark = separator == 1 ? ',' : ' ';
        // Marks are inserted from right to left, so an insertion never shifts the positions still
        // to come. For "1234567" k is 7, giving "1234,567", then 4, giving "1,234,567", and at 1
        // the loop stops.
        for (std::size_t k = integerEnd; k > firstDigit + 3; k -= 3) {
            text.insert(k - 3, 1, mark);
        }
    }
    return text;
}

// The length preview compares the measured length with twice this value, and the previews of
// length and angle let an outward line or arc run on by 1.5 times it.
double DimTerminatorAllowance(const DimensionStyle& style, bool angle) {
    const double size = style.m_ArrowSize;
    switch (style.m_ArrowType) {
    case 0:
    case 1:
        return 0.0;
    case 7:
        return angle ? 2.0 * size : size / 2.0;
    default:
        return size;
    }
}

int DrawDimTerminators(const DimensionStyle& style, int reversed, int count, GeomPoint p1,
                       GeomPoint p2) {
    double theta = GeomVectorAngle(GeomSub(p2, p1));
    // Reversing adds half a turn and brings the angle back below a full turn, because the half
    // arrows below compare theta with fixed bounds within one turn.
    if (reversed) {
        theta += GeomPi;
        if (theta >= GeomTwoPi) {
            theta -= GeomTwoPi;
        }
    }
    const double s = style.m_ArrowSize;
    const int type = style.m_ArrowType;
    int result = 0;
    for (int i = 0; i < count && i < 2; ++i) {
        const GeomPoint end = i == 0 ? p1 : p2;
        // The far end turns the other way.
        const double distance = i == 0 ? s : -s;
        switch (type) {
        case 1:
            result |= DrawPointMark(end.x, end.y);
            break;
        case 2:
        case 3:
        case 5:
        case 6: {
            // Types 2 and 5 open 15 degrees to each side, types 3 and 6 open 30. Types 5 and 6
            // also join the ends of the two strokes, which closes the triangle.
            const double half = (type == 2 || type == 5 ? 15.0 : 30.0) * GeomDegreesToRadians;
            const GeomPoint left = GeomPolar(end, theta + half, distance);
            const GeomPoint right = GeomPolar(end, theta - half, distance);
            result |= Line(left, end);
            result |= Line(end, right);
            if (type >= 5) {
                result |= Line(left, right);
            }
            break;
        }
        case 4:
            // The tick is centred on the end point and reaches the arrow size to both sides, so it
            // is twice that long. It uses s and not the signed distance, as it looks the same at
            // both ends.
            result |= Line(GeomPolar(end, theta + 45.0 * GeomDegreesToRadians, s),
                           GeomPolar(end, theta + 45.0 * GeomDegreesToRadians, -s));
            break;
        case 7:
            result |= DrawCircle(0, 1.0, end.x, end.y, s / 2.0);
            break;
        case 8:
        case 9: {
            const double half = (type == 8 ? 15.0 : 30.0) * GeomDegreesToRadians;
            // A half arrow has one stroke, and its side is chosen so that at p1 it does not flip
            // with the drawing direction: for type 8 a line at 0 degrees gets its stroke at 15 and
            // a line at 180 gets it at 165, both with a positive y part.
            const bool leftward = theta > GeomHalfPi && theta <= 3.0 * GeomHalfPi;
            result |= Line(end, GeomPolar(end, leftward ? theta - half : theta + half, distance));
            break;
        }
        default:
            break;
        }
    }
    return result;
}

// ---- The previews ----

double CRubberBand::MeasureDimText() const {
    // Without a measuring function the width counts as 0, so in the length preview only the arrows
    // and the point positions decide about turning the terminators.
    if (!m_DimTextMeasure) {
        return 0.0;
    }
    // The general text settings are the base and the dimension style replaces the fields it has of
    // its own. Angle, line pitch and direction are set to zero so that the width is that of an
    // unturned line.
    TextStyle style = CurrentDrawSettings ? CurrentDrawSettings->m_Text : TextStyle{};
    style.m_Color = m_DimStyle.m_TextColor;
    style.m_Height = m_DimStyle.m_TextHeight;
    style.m_Width = m_DimStyle.m_TextWidth;
    style.m_Italic = m_DimStyle.m_TextItalic;
    style.m_Pitch = m_DimStyle.m_TextPitch;
    style.m_FontName = m_DimStyle.m_TextFont;
    style.m_Position = 1;
    style.m_Angle = 0.0f;
    style.m_LinePitch = 0.0f;
    style.m_Direction = 0;
    const double width = m_DimTextMeasure(style, m_DimText);
    // Tolerance texts stand beside the value: one alone adds its width, two stacked ones (drawn
    // smaller) add 0.7 of the wider.
    const bool upper = !m_DimStyle.m_ToleStr1.empty();
    const bool lower = !m_DimStyle.m_ToleStr2.empty();
    const double upperWidth = upper ? m_DimTextMeasure(style, m_DimStyle.m_ToleStr1) : 0.0;
    const double lowerWidth = lower ? m_DimTextMeasure(style, m_DimStyle.m_ToleStr2) : 0.0;
    // With a value 10 wide and tolerance texts 4 and 5 wide, the stacked pair gives 10 + 0.7 * 5 =
    // 13.5. When only one is present the other width is 0, so the plain sum below covers that case
    // and the case of none.
    if (upper && lower) {
        return width + 0.7 * std::max(upperWidth, lowerWidth);
    }
    return width + upperWidth + lowerWidth;
}

int CRubberBand::DrawDimRubber(const RubberEntry& e, int previewClass, int use, GeomPoint c) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0;
    }
    // The style is copied anew on every call, so a change of settings shows at the next redraw.
    // The drawers and MeasureDimText read m_DimStyle, so this must come before the dispatch.
    m_DimStyle = s->m_Dim;
    // The absolute value sends class -2 to the length drawer as well; the signed class is passed
    // on, because the drawer needs the sign to know that the direction is given.
    switch (std::abs(previewClass)) {
    case 0:
    case 1:
    case 2: {
        // Horizontal and vertical previews always show upright extension lines.
        const double dimAngle = std::abs(previewClass) == 2 ? s->m_DimAngle : 0.0;
        // The form tells what the pointer is: 0 the second definition point with no dimension line
        // yet, 1 a point of the dimension line, 2 the second definition point with the dimension
        // line already fixed.
        const int form = use == 2 ? 1 : use < 0 ? 2 : 0;
        return DrawLengthDimPreview(e, previewClass, form, c, dimAngle);
    }
    case 3:
        return DrawRadiusDimPreview(e, use, c);
    case 4:
        return DrawDiameterDimPreview(e, use, c);
    case 5:
        return DrawCircleLeaderPreview(e, use, c);
    case 6:
        return DrawAngleDimPreview(e, use, c);
    case 7:
        return DrawLineLeaderPreview(e, use, c);
    default:
        return 0;
    }
}

int CRubberBand::DrawLengthDimPreview(const RubberEntry& e, int previewClass, int form, GeomPoint c,
                                      double dimAngle) {
    const int n = e.PointCount();
    const int kind = std::abs(previewClass);
    const bool givenDirection = previewClass == -2;
    // Form 0 needs only the first definition point, the others two fixed points. A given direction
    // is read from fixed points 3 and 4, so it needs four.
    if (n < (form == 0 ? 1 : 2) || (givenDirection && n < 4)) {
        return 0;
    }
    // Definition points and a point of the dimension line.
    GeomPoint d1 = Fp(e, 1);
    GeomPoint d2{};
    GeomPoint l{};
    if (form == 0) {
        if (kind == 0) {
            d2 = {c.x, d1.y};
        } else if (kind == 1) {
            d2 = {d1.x, c.y};
        } else if (n == 1) {
            d2 = c;
        } else if (n == 3) {
            // With three fixed points the second definition point is held on the line through
            // points 2 and 3: the pointer is projected onto it.
            GeomPoint foot{};
            if (GeomPerpendicularFoot(Fp(e, 2), Fp(e, 3), c, &foot) == -1) {
                return 0;
            }
            d2 = foot;
        } else {
            return 0;
        }
        // The line is not placed yet, so it is laid through both definition points. Their feet
        // then coincide with them and the extension lines shrink to points.
        l = GeomMidpoint(d1, d2);
    } else if (form == 1) {
        d2 = Fp(e, 2);
        l = c;
    } else {
        d2 = c;
        l = Fp(e, 2);
    }

    // The definition points are ordered by x, by y for vertical dimensions, and by y when an
    // aligned pair has equal x. The result then does not depend on which point was picked first.
    const bool swap = kind == 0 ? d1.x > d2.x
                      : kind == 1
                          ? d1.y > d2.y
                          : d1.x > d2.x || (std::fabs(d1.x - d2.x) <= GeomEpsilon && d1.y > d2.y);
    if (swap) {
        std::swap(d1, d2);
    }

    GeomPoint direction{1.0, 0.0};
    if (kind == 1) {
        direction = {0.0, 1.0};
    } else if (kind == 2) {
        if (givenDirection) {
            direction = GeomSub(Fp(e, 4), Fp(e, 3));
        } else if (form == 2 && n >= 3) {
            // The fixed dimension line runs through fixed points 2 and 3; l is already point 2.
            direction = GeomSub(Fp(e, 3), Fp(e, 2));
        } else {
            direction = GeomSub(d2, d1);
        }
    }
    // An aligned dimension has no direction while the pointer is on the first point, so nothing is
    // drawn until it moves away.
    if (GeomLength(direction) < GeomEpsilon) {
        return 0;
    }
    const GeomPoint l2 = GeomAdd(l, direction);

    // ObliqueFoot shifts the point along the line and FootOf projects it, which gives the slanted
    // foot. At angle 0 these are plain perpendicular feet: for (0,0) and (30,40) a horizontal
    // dimension measures 30, an aligned one 50.
    const GeomPoint e1 = FootOf(l, l2, ObliqueFoot(l, l2, -dimAngle, d1));
    const GeomPoint e2 = FootOf(l, l2, ObliqueFoot(l, l2, -dimAngle, d2));
    const double measured = GeomDistance2P(e1, e2);

    // Extension lines from the definition points towards the dimension line.
    const double slineDist = m_DimStyle.m_SlineDist;
    const double slineOver = m_DimStyle.m_SlineOver;
    GeomPoint extension[2][2];
    const GeomPoint defs[2] = {d1, d2};
    const GeomPoint feet[2] = {e1, e2};
    for (int k = 0; k < 2; ++k) {
        const GeomPoint dk = defs[k];
        const GeomPoint ek = feet[k];
        const double g = GeomDistance2P(dk, ek);
        const GeomPoint u = g > GeomEpsilon ? GeomScale(GeomSub(ek, dk), 1.0 / g) : GeomSub(ek, dk);
        GeomPoint start{};
        if (slineDist >= -GeomEpsilon) {
            // With a gap of 2 and a distance of 10 the extension line starts 2 away from the
            // definition point. If the dimension line is nearer than the gap, it starts on the
            // dimension line and only the overshoot is left.
            start = g >= slineDist ? GeomAdd(dk, GeomScale(u, slineDist)) : ek;
        } else {
            // A negative distance asks for extension lines of a fixed length.
            const double fixed = std::fabs(slineDist);
            // With -5 and a distance of 10 the line starts 5 before the dimension line; at a
            // distance of 3 it starts at the definition point, so it never reaches back beyond it.
            start = g >= fixed ? GeomSub(ek, GeomScale(u, fixed)) : dk;
        }
        extension[k][0] = start;
        extension[k][1] = GeomAdd(ek, GeomScale(u, slineOver));
    }

    // The text decides whether the terminators fit between the extension lines.
    m_DimText.clear();
    if (!m_DimStyle.m_BeforeStr.empty()) {
        m_DimText += m_DimStyle.m_BeforeStr;
    }
    m_DimText += FormatDimValue(m_DimStyle, measured);
    if (!m_DimStyle.m_AfterStr.empty()) {
        m_DimText += m_DimStyle.m_AfterStr;
    }
    const bool textOutside = FootOutside(e1, e2, l);
    // The text position t is the middle of the dimension line as long as l projects between the
    // feet; beyond them the text follows l.
    GeomPoint t = textOutside ? l : GeomMidpoint(e1, e2);
    const double w = MeasureDimText();
    const double a = DimTerminatorAllowance(m_DimStyle, false);
    bool thirdOutside = false;
    if (givenDirection && n >= 5) {
        thirdOutside = FootOutside(e1, e2, Fp(e, 5));
    } else if (!givenDirection && form == 1 && n >= 3) {
        thirdOutside = FootOutside(e1, e2, Fp(e, 3));
    }
    // The terminators turn outward when the text or two arrows do not fit, or when a point lies
    // beyond the feet. With a text width of 12 and an allowance of 3, a length of 10 is turned and
    // one of 20 is not.
    const int reversed =
        measured < w || measured < 2.0 * a || thirdOutside || FootOutside(e1, e2, t) ? 1 : 0;

    GeomPoint lineStart = e1;
    GeomPoint lineEnd = e2;
    if (reversed) {
        GeomPoint v = GeomSub(e2, e1);
        if (measured > GeomEpsilon) {
            v = GeomScale(v, 1.0 / measured);
        }
        // For feet at 0 and 10, a text at -20 and a width of 6, z is 20 and the line starts at
        // -26, passing under the whole text; the other end gets only 1.5 allowances. A text
        // between the feet gives both ends that short piece.
        if (GeomDot(GeomSub(t, e1), v) > 0.0) {
            lineStart = GeomSub(e1, GeomScale(v, 1.5 * a));
        } else {
            const double z = GeomDistance2P(e1, FootOf(e1, e2, t));
            lineStart = GeomSub(e1, GeomScale(v, z + w));
            // z was taken from the unshifted point, so this shift to the middle of the text has to
            // follow it. The test for the other end then works with the shifted point.
            t = GeomSub(t, GeomScale(v, w / 2.0));
        }
        if (GeomDot(GeomSub(t, e2), v) >= 0.0) {
            const double z = GeomDistance2P(e2, FootOf(e1, e2, t));
            lineEnd = GeomAdd(e2, GeomScale(v, z + w));
        } else {
            lineEnd = GeomAdd(e2, GeomScale(v, 1.5 * a));
        }
    }

    int result = Line(lineStart, lineEnd);
    result |= DrawDimTerminators(m_DimStyle, reversed, 2, e1, e2);
    result |= Line(extension[0][0], extension[0][1]);
    result |= Line(extension[1][0], extension[1][1]);
    return result;
}

int CRubberBand::DrawRadiusDimPreview(const RubberEntry& e, int use, GeomPoint c) {
    const int n = e.PointCount();
    if (n < (use == 2 ? 3 : 2)) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const double r = GeomDistance2P(Fp(e, 2), centre);
    if (use == 2) {
        const GeomPoint given = Fp(e, 3);
        GeomPoint a{};
        if (!PointTowards(centre, r, given, a)) {
            return 0;
        }
        // The leader lies on the line from the centre through the given point; that line stands
        // in when the given point lies on the circle itself.
        GeomPoint p{};
        if (GeomPerpendicularFoot(a, given, c, &p) == -1) {
            p = FootOf(centre, given, c);
        }
        int result = 0;
        // When the given point and the pointer lie on different sides of the circle point, the
        // line runs from one to the other through it. With circle point 10, given point 15 and
        // pointer at 5, it is drawn from 15 to 5 and the arrow is aimed towards 15.
        if (GeomDot(GeomSub(given, a), GeomSub(c, a)) <= 0.0) {
            result |= Line(given, p);
            p = given;
        } else {
            result |= Line(a, p);
        }
        return result | DrawDimTerminators(m_DimStyle, 0, 1, a, p);
    }
    GeomPoint a{};
    if (!PointTowards(centre, r, c, a)) {
        return 0;
    }
    GeomPoint farEnd = c;
    if (n >= 3) {
        // A third fixed point sets how far the leader reaches from the centre, and the pointer
        // only turns it. The result can be ignored, since the check above has already ruled out a
        // pointer on the centre.
        PointTowards(centre, GeomDistance2P(Fp(e, 3), centre), c, farEnd);
    }
    // If the leader ends on or outside the circle, the terminator is reversed and lies outside,
    // touching the circle from there; otherwise it lies inside, on the radius.
    if (r <= GeomDistance2P(farEnd, centre)) {
        return Line(farEnd, centre) | DrawDimTerminators(m_DimStyle, 1, 1, a, centre);
    }
    return Line(a, centre) | DrawDimTerminators(m_DimStyle, 0, 1, a, centre);
}

int CRubberBand::DrawDiameterDimPreview(const RubberEntry& e, int use, GeomPoint c) {
    const int n = e.PointCount();
    if (n < (use == 2 ? 3 : 2)) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const double r = GeomDistance2P(Fp(e, 2), centre);
    if (use == 2) {
        const GeomPoint given = Fp(e, 3);
        GeomPoint a{};
        if (!PointTowards(centre, r, given, a)) {
            return 0;
        }
        GeomPoint p = FootOf(given, centre, c);
        int result = 0;
        // A given point inside the circle at 5, with circle point 10 and the pointer at -20, is on
        // the pointer's side of the circle point, so the line goes from 10 to -20. A given point
        // at 15 is on the other side and the line starts there.
        if (GeomDot(GeomSub(given, a), GeomSub(c, a)) > 0.0) {
            result |= Line(a, p);
        } else {
            result |= Line(given, p);
            p = given;
        }
        return result | DrawDimTerminators(m_DimStyle, 0, 1, a, p);
    }
    const double toPointer = GeomDistance2P(c, centre);
    if (toPointer < GeomPointTolerance) {
        return 0;
    }
    const GeomPoint u = GeomScale(GeomSub(c, centre), 1.0 / toPointer);
    // a is the end of the diameter on the pointer's side and b the opposite one.
    const GeomPoint a = GeomAdd(centre, GeomScale(u, r));
    const GeomPoint b = GeomSub(centre, GeomScale(u, r));
    if (r <= toPointer) {
        const double reach = 1.5 * m_DimStyle.m_ArrowSize;
        // With radius 10, the pointer at 14 and arrow size 2, the line runs from 14 through the
        // circle to -13. The extra 1.5 arrow sizes carry the outward terminator at the far end.
        const int drawn = GeomDistance2P(c, a) < GeomDistance2P(c, b)
                              ? Line(c, GeomSub(b, GeomScale(u, reach)))
                              : Line(GeomAdd(a, GeomScale(u, reach)), c);
        return drawn | DrawDimTerminators(m_DimStyle, 1, 2, b, a);
    }
    return Line(a, b) | DrawDimTerminators(m_DimStyle, 0, 2, a, b);
}

int CRubberBand::DrawCircleLeaderPreview(const RubberEntry& e, int use, GeomPoint c) {
    const int n = e.PointCount();
    if (n < (use == 3 ? 4 : use == 2 ? 3 : 2)) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const double r = GeomDistance2P(Fp(e, 2), centre);
    if (use == 1) {
        GeomPoint a{};
        if (!PointTowards(centre, r, c, a)) {
            return 0;
        }
        return Line(a, c) | DrawDimTerminators(m_DimStyle, 0, 1, a, c);
    }
    const GeomPoint given = Fp(e, 3);
    GeomPoint a{};
    if (!PointTowards(centre, r, given, a)) {
        return 0;
    }
    int result = Line(a, given);
    result |= DrawDimTerminators(m_DimStyle, 0, 1, a, given);
    if (use == 2) {
        result |= Line(given, c);
        // In the next step the last piece is held on the line from the bend to the centre; this
        // shows that line with the pointer as the bend.
        result |= Line(c, centre);
        return result;
    }
    const GeomPoint bend = Fp(e, 4);
    result |= Line(given, bend);
    GeomPoint foot{};
    // A bend on the centre gives no line to project onto; that last piece is then left out and the
    // rest of the leader stays.
    if (GeomPerpendicularFoot(bend, centre, c, &foot) != -1) {
        result |= Line(bend, foot);
    }
    return result;
}

int CRubberBand::DrawLineLeaderPreview(const RubberEntry& e, int use, GeomPoint c) {
    const int n = e.PointCount();
    if (n < (use == 2 ? 3 : 2)) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    const GeomPoint p2 = Fp(e, 2);
    // The first piece ends at the pointer until a third point fixes its end; from then on the
    // pointer is the end of a second piece.
    const GeomPoint p = use == 2 ? Fp(e, 3) : c;
    GeomPoint q{};
    const int code = GeomPerpendicularFoot(p1, p2, p, &q);
    if (code == -1) {
        return 0;
    }
    int result = Line(q, p);
    result |= DrawDimTerminators(m_DimStyle, 0, 1, q, p);
    if (use == 2) {
        result |= Line(p, c);
    }
    // The foot lies beyond the line's ends, so an extension is drawn from the nearer end. u points
    // from p1 to the foot, which is outward on either side: for a line from 0 to 10 with gap 1 and
    // overshoot 2, a foot at 15 gives 11 to 17, one at -5 gives -1 to -7.
    if (code == 1) {
        const GeomPoint along = GeomSub(q, p1);
        const double length = GeomLength(along);
        if (length < GeomPointTolerance) {
            return result;
        }
        const GeomPoint u = GeomScale(along, 1.0 / length);
        const GeomPoint from = GeomDistance2P(q, p2) < GeomDistance2P(q, p1) ? p2 : p1;
        result |= Line(GeomAdd(from, GeomScale(u, m_DimStyle.m_SlineDist)),
                       GeomAdd(q, GeomScale(u, m_DimStyle.m_SlineOver)));
    }
    return result;
}

int CRubberBand::DrawAngleDimPreview(const RubberEntry& e, int use, GeomPoint c) {
    const int n = e.PointCount();
    if (n < 3) {
        return 0;
    }
    const GeomPoint v = Fp(e, 2);
    GeomPoint p1 = Fp(e, 1);
    GeomPoint p2 = Fp(e, 3);
    GeomPoint t = c;
    // Fixed point 2 is the vertex in each use. In use 1 the pointer is the first arm and point 1
    // the second, in use 2 the pointer is the second arm; in both, point 3 gives the arc's radius.
    // In use 0 both arms are fixed and the pointer sets the arc.
    if (use == 1) {
        p1 = c;
        p2 = Fp(e, 1);
        t = Fp(e, 3);
    } else if (use == 2) {
        p2 = c;
        t = Fp(e, 3);
    } else if (n >= 4) {
        // The arc's radius follows the pointer along the direction of fixed point 4.
        if (!PointTowards(v, GeomDistance2P(c, v), Fp(e, 4), t)) {
            return 0;
        }
    }
    const double rho = GeomDistance2P(t, v);
    const double arm1 = GeomDistance2P(p1, v);
    const double arm2 = GeomDistance2P(p2, v);
    // All three lengths are divisors further down, so a point practically on the vertex ends the
    // preview before anything is drawn.
    if (arm1 < GeomPointTolerance || arm2 < GeomPointTolerance || rho < GeomPointTolerance) {
        return 0;
    }
    const GeomPoint u1 = GeomScale(GeomSub(p1, v), 1.0 / arm1);
    const GeomPoint u2 = GeomScale(GeomSub(p2, v), 1.0 / arm2);
    const GeomPoint e1 = GeomAdd(v, GeomScale(u1, rho));
    const GeomPoint e2 = GeomAdd(v, GeomScale(u2, rho));
    const double alpha1 = GeomVectorAngle(u1);
    double alpha2 = GeomVectorAngle(u2);
    double alpha3 = GeomVectorAngle(GeomSub(t, v));
    // The angle runs from the first arm to the second with growing angles, so both other angles
    // are lifted to at least alpha1. With arms at 350 and 40 degrees alpha2 becomes 400, and an
    // arc point at 10 becomes 370 and counts as inside.
    if (alpha2 < alpha1) {
        alpha2 += GeomTwoPi;
    }
    if (alpha3 < alpha1) {
        alpha3 += GeomTwoPi;
    }
    const double a = DimTerminatorAllowance(m_DimStyle, true);
    double start = alpha1;
    double end = alpha2;
    int inside = 1;
    if (alpha3 > alpha2) {
        // The arc point lies outside the angle: the arc reaches out to it from the nearer arm
        // and the terminators turn outward.
        inside = 0;
        // u1 and u2 have the same length, so the larger dot product belongs to the arm with the
        // smaller angle to t.
        if (GeomDot(GeomSub(t, v), u2) >= GeomDot(GeomSub(t, v), u1)) {
            end = alpha3;
            // Dividing by rho turns a length along the arc into an angle: an allowance of 2 on a
            // radius of 10 gives 0.3 radians.
            start = alpha1 - 1.5 * a / rho;
        } else {
            start = alpha3;
            end = alpha2 + 1.5 * a / rho;
        }
    }
    int result = DrawArc(0, 1.0, v.x, v.y, rho, start, end);
    // The aim point is on the tangent, away from the other arm, and inside is passed as the
    // reversed flag: 1 turns the terminator into the angle, 0 leaves it outside. The 100 only
    // gives a direction, since with a count of 1 nothing is drawn at the second point.
    result |= DrawDimTerminators(m_DimStyle, inside, 1, e1,
                                 GeomAdd(e1, GeomPoint{100.0 * u1.y, -100.0 * u1.x}));
    result |= DrawDimTerminators(m_DimStyle, inside, 1, e2,
                                 GeomAdd(e2, GeomPoint{-100.0 * u2.y, 100.0 * u2.x}));
    const double slineDist = m_DimStyle.m_SlineDist;
    const double slineOver = m_DimStyle.m_SlineOver;
    // An arm that already reaches the arc needs no extension. With an arm of 20, a radius of 30,
    // gap 1 and overshoot 2, the extension runs from 21 to 32 from the vertex.
    if (arm1 < rho) {
        result |=
            Line(GeomAdd(p1, GeomScale(u1, slineDist)), GeomAdd(v, GeomScale(u1, rho + slineOver)));
    }
    if (arm2 < rho) {
        result |=
            Line(GeomAdd(p2, GeomScale(u2, slineDist)), GeomAdd(v, GeomScale(u2, rho + slineOver)));
    }
    return result;
}
