// The builders that turn a dimension's inputs into its children: the kind dispatcher, the length
// kinds with their oblique extension lines, the arrow heads of every kind, and the radius,
// diameter, jogged-radius, angle and chamfer kinds.
//
// Every child is made with the drawing state's current attributes, so each group of children
// (dimension line and arrow heads, extension lines, texts) is made while the style's attributes
// for that group are current; the previous ones are restored afterwards. Children are appended
// in the order they are made, also when their own constructor found them degenerate, so that a
// dimension of zero length still has its full list of children.
#include "model/CDimensionElement.h"

#include "geometry/GeomTolerance.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/DimensionText.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;
// An oblique angle this close to a quarter or three quarters of a turn draws no slant.
constexpr double ObliqueRightAngleSlack = 0.01;
// Bounds of the half-turn in which a direction reads upside down.
constexpr double UprightLow = 1.5708163267948965;
constexpr double UprightHigh = 4.71240898038469;
// Two directions from the circle point closer than this count as one (radians).
constexpr double SameSideTolerance = 0.01;
// The mark of diameter values, "φ" in code page 932.
constexpr const char* DiameterMark = "\x83\xd3";

GeomPoint Plus(GeomPoint a, GeomPoint b) {
    return {a.x + b.x, a.y + b.y};
}
GeomPoint Minus(GeomPoint a, GeomPoint b) {
    return {a.x - b.x, a.y - b.y};
}
GeomPoint Times(GeomPoint v, double k) {
    return {v.x * k, v.y * k};
}
GeomPoint Direction(double angle) {
    return {std::cos(angle), std::sin(angle)};
}
// p + dist * (cos angle, sin angle).
GeomPoint Polar(GeomPoint p, double angle, double dist) {
    return Plus(p, Times(Direction(angle), dist));
}
// p + dist in the direction `degrees`, the angle first brought into 0..360 by one turn.
GeomPoint PolarDegrees(GeomPoint p, double degrees, double dist) {
    if (degrees >= 360.0) {
        degrees -= 360.0;
    } else if (degrees < 0.0) {
        degrees += 360.0;
    }
    return Polar(p, degrees * DegreesToRadians, dist);
}
// Foot of p on the line a-b; p itself when the line has no length.
GeomPoint FootOn(GeomPoint a, GeomPoint b, GeomPoint p) {
    GeomPoint foot = p;
    GeomPerpendicularFoot(a, b, p, &foot);
    return foot;
}
// v divided by its length, or v itself when the length is at most GeomEpsilon.
GeomPoint UnitOrAsIs(GeomPoint v, double length) {
    return length > GeomEpsilon ? Times(v, 1.0 / length) : v;
}
// Angle brought into [0, 2pi).
double Wrapped(double angle) {
    angle = std::fmod(angle, GeomTwoPi);
    return angle < 0.0 ? angle + GeomTwoPi : angle;
}
// A direction that reads upside down turned by half a turn.
double Upright(double angle) {
    return angle > UprightLow && angle < UprightHigh ? angle - GeomPi : angle;
}

// The style's attributes of dimension lines and arrow heads, and of extension lines, current
// for the lifetime of the override returned.
CurrentAttributesOverride ArrowAttributes(const DimensionStyle& style) {
    return CurrentAttributesOverride(style.m_ArrowColor, style.m_ArrowLineType,
                                     style.m_ArrowLineWidth);
}

CurrentAttributesOverride ExtensionAttributes(const DimensionStyle& style) {
    return CurrentAttributesOverride(style.m_SlineColor, style.m_SlineLineType,
                                     style.m_SlineLineWidth);
}

// The extension line from measured point p towards its foot f on the dimension line: it
// starts the gap away from p (on the line itself when the gap does not reach it) or, with a
// negative gap, that length before the line (at p when p is nearer), and ends the overshoot
// beyond the line.
void ExtensionLine(GeomPoint p, GeomPoint f, double gap, double over, GeomPoint& start,
                   GeomPoint& end) {
    const double distance = GeomDistance2P(p, f);
    const GeomPoint u = UnitOrAsIs(Minus(f, p), distance);
    if (gap >= -GeomEpsilon) {
        start = distance < gap ? f : Plus(p, Times(u, gap));
    } else {
        start = distance < -gap ? p : Minus(f, Times(u, -gap));
    }
    end = Plus(f, Times(u, over));
}

std::unique_ptr<CDrawElement> MakeLine(GeomPoint a, GeomPoint b) {
    return std::make_unique<CLineElement>(a.x, a.y, b.x, b.y);
}

std::unique_ptr<CDrawElement> MakePolyline(const GeomPoint* points, int count) {
    double xs[8];
    double ys[8];
    for (int i = 0; i < count; ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
    }
    return std::make_unique<CPolylineElement>(count, xs, ys);
}

// The first crossing of the segment a-b with the circle, nearest a. False when there is none.
bool FirstCircleCrossing(GeomPoint a, GeomPoint b, GeomPoint centre, double radius,
                         GeomPoint& out) {
    GeomPoint real[2];
    GeomPoint virtuals[2];
    int realCount = 0;
    int virtualCount = 0;
    GeomIntersectLineCircle(GeomSegmentData{a.x, a.y, b.x, b.y},
                            GeomCircleData{centre.x, centre.y, radius}, &realCount, 2, real,
                            &virtualCount, 2, virtuals);
    if (realCount < 1) {
        return false;
    }
    out = real[0];
    return true;
}

} // namespace

// ---- Dispatcher and shared rules ----

int CDimensionElement::BuildChildren() {
    const CurrentAttributesOverride restore;
    switch (m_kind) {
    case KindHorizontal:
    case KindVertical:
    case KindAligned:
        return m_defCount == 1 || m_defCount == 2 ? BuildLinear() : 0;
    case KindRadius:
    case KindDiameter:
        return m_defCount == 1 || m_defCount == 2 ? BuildRadial() : 0;
    case KindJoggedRadius:
        return m_defCount == 2 || m_defCount == 3 ? BuildRadial() : 0;
    case KindAngle:
        return m_defCount == 1 ? BuildAngular() : 0;
    case KindChamfer:
        return m_defCount != 0 ? BuildChamfer() : 0;
    default:
        return 0;
    }
}

void CDimensionElement::FillText(GeomPoint p, GeomPoint q) {
    if (!m_text.empty()) {
        return;
    }
    std::string text = m_style.m_BeforeStr;
    if ((m_kind == KindRadius || m_kind == KindJoggedRadius) && m_style.m_RadiusMark != 0) {
        text += "R";
    } else if (m_kind == KindDiameter && m_style.m_DiameterMark != 0) {
        text += DiameterMark;
    } else if (m_kind == KindChamfer && m_style.m_FilletMark != 0) {
        text += "C";
    }
    std::string value;
    FormatValue(p, q, value);
    text += value;
    if (!IsTabLed(m_style.m_AfterStr)) {
        text += m_style.m_AfterStr;
    }
    m_text = std::move(text);
}

double CDimensionElement::ArrowLength() const {
    switch (m_style.m_ArrowType) {
    case 0:
    case 1:
        return 0.0;
    case 7:
        return m_style.m_ArrowSize / 2.0;
    default:
        return m_style.m_ArrowSize;
    }
}

int CDimensionElement::ObliqueShift(GeomPoint a, GeomPoint b, double angle, GeomPoint p,
                                    GeomPoint* out) {
    *out = p;
    const double d = GeomDistance2P(a, b);
    if (d < GeomEpsilon) {
        return 1;
    }
    const GeomPoint u = Times(Minus(b, a), 1.0 / d);
    const GeomPoint foot = FootOn(a, b, p);
    const double h = GeomDistance2P(p, foot);
    // The slant is measured as a turn of either sense, so -90 degrees is as upright as 270.
    const double turn = Wrapped(angle);
    double v = h * std::tan(angle);
    if (std::fabs(turn - GeomPi / 2) <= ObliqueRightAngleSlack ||
        std::fabs(turn - 3 * GeomPi / 2) <= ObliqueRightAngleSlack) {
        v = 0.0;
    }
    if (GeomCross(u, Minus(p, a)) < 0.0) {
        v = -v;
    }
    *out = Plus(p, Times(u, v));
    return 1;
}

void CDimensionElement::AddArrowHeads(int n, GeomPoint tip1, GeomPoint tip2) {
    if (n < 1) {
        return;
    }
    const CurrentAttributesOverride scope = ArrowAttributes(m_style);
    double theta = GeomVectorAngle(Minus(tip2, tip1));
    if (theta >= GeomTwoPi) {
        theta -= GeomTwoPi;
    }
    const double degrees = theta * RadiansToDegrees;
    const double size = m_style.m_ArrowSize;
    const int type = m_style.m_ArrowType;
    // Half heads keep to one side of the line as read upright.
    const bool flipped = theta > 1.5707963267948966 && theta <= 4.71238898038469;
    const GeomPoint tips[2] = {tip1, tip2};
    for (int i = 0; i < std::min(n, 2); ++i) {
        const GeomPoint tip = tips[i];
        const double leg = i == 0 ? size : -size;
        switch (type) {
        case 1:
            AddChild(std::make_unique<CPointElement>(tip.x, tip.y));
            break;
        case 2:
        case 3:
        case 5:
        case 6: {
            const double half = (type == 2 || type == 5) ? 15.0 : 30.0;
            const GeomPoint a = PolarDegrees(tip, degrees + half, leg);
            const GeomPoint b = PolarDegrees(tip, degrees - half, leg);
            if (type <= 3) {
                const GeomPoint head[3] = {a, tip, b};
                AddChild(MakePolyline(head, 3));
            } else {
                const GeomPoint head[4] = {a, tip, b, a};
                AddChild(MakePolyline(head, 4));
            }
            break;
        }
        case 4: {
            const GeomPoint a = PolarDegrees(tip, degrees + 45.0, size);
            const GeomPoint b = PolarDegrees(tip, degrees + 45.0, -size);
            AddChild(MakeLine(a, b));
            break;
        }
        case 7:
            AddChild(std::make_unique<CCircleElement>(tip.x, tip.y, size / 2.0));
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            const double half = (type == 8 || type == 10) ? 15.0 : 30.0;
            // Types 8 and 9 put the second half head on the other side, 10 and 11 on the same.
            const bool sameSign = i == 0 || type >= 10;
            const double sign = (sameSign != flipped) ? 1.0 : -1.0;
            AddChild(MakeLine(tip, PolarDegrees(tip, degrees + sign * half, leg)));
            break;
        }
        default:
            break;
        }
    }
}

// ---- Length kinds ----

int CDimensionElement::BuildLinear() {
    // Ordered copies of the measured points: the stored base points stay as they are.
    GeomPoint p1 = BasePoint(0);
    GeomPoint p2 = BasePoint(1);
    const GeomPoint d1 = DefPoint(0);
    bool exchanged = false;
    GeomPoint a{};
    GeomPoint b{};
    if (m_kind == KindHorizontal) {
        exchanged = p1.x > p2.x;
    } else if (m_kind == KindVertical) {
        exchanged = p1.y > p2.y;
    } else {
        exchanged = std::fabs(p1.x - p2.x) > GeomEpsilon ? p1.x > p2.x : p1.y > p2.y;
    }
    if (exchanged) {
        std::swap(p1, p2);
    }
    if (m_kind == KindHorizontal) {
        a = GeomPoint{p1.x, d1.y};
        b = GeomPoint{a.x + 100.0, a.y};
    } else if (m_kind == KindVertical) {
        a = GeomPoint{d1.x, p1.y};
        b = GeomPoint{a.x, a.y + 100.0};
    } else {
        a = d1;
        b = m_defCount == 2 ? DefPoint(1) : Plus(a, Minus(p2, p1));
    }

    const double slant = CurrentDrawSettings ? -CurrentDrawSettings->m_DimAngle : 0.0;
    GeomPoint q1{};
    GeomPoint q2{};
    ObliqueShift(a, b, slant, p1, &q1);
    ObliqueShift(a, b, slant, p2, &q2);
    const GeomPoint f1 = FootOn(a, b, q1);
    const GeomPoint f2 = FootOn(a, b, q2);
    const double length = GeomDistance2P(f1, f2);

    const double gap = m_style.m_SlineDist;
    const double over = m_style.m_SlineOver;
    GeomPoint s1{}, e1{}, s2{}, e2{};
    ExtensionLine(p1, f1, gap, over, s1, e1);
    ExtensionLine(p2, f2, gap, over, s2, e2);

    FillText(f1, f2);

    GeomPoint foot{};
    GeomPoint t{};
    if (m_dspCount == 0) {
        t = GeomPerpendicularFoot(f1, f2, d1, &foot) == 0 ? Times(Plus(f1, f2), 0.5) : d1;
    } else {
        t = FootOn(f1, f2, DspPoint(0));
    }

    const double textLength = GetTextLength(1);
    const double arrow = ArrowLength();
    const bool arrowsOutside = length < textLength || 2.0 * arrow > length;
    bool textOutside = false;
    if (m_textPlacement == TextPlacementOutside) {
        textOutside = true;
    } else if (m_textPlacement == TextPlacementAuto) {
        textOutside = GeomPerpendicularFoot(f1, f2, t, &foot) == 1;
    }

    // The dimension line reaches past a foot to the arrow outside it, or to the far end of a
    // text that stands outside on that side.
    const GeomPoint u = UnitOrAsIs(Minus(f2, f1), length);
    GeomPoint x1 = f1;
    GeomPoint x2 = f2;
    if (arrowsOutside || textOutside) {
        if (GeomDot(u, Minus(t, f1)) > 0.0) {
            x1 = Minus(f1, Times(u, 1.5 * arrow));
        } else {
            if (textOutside) {
                t = Minus(t, Times(u, textLength / 2.0));
            }
            const double reach =
                std::max(GeomDistance2P(f1, FootOn(f1, f2, t)) + textLength / 2.0, 1.5 * arrow);
            x1 = Minus(f1, Times(u, reach));
        }
        if (GeomDot(u, Minus(t, f2)) < 0.0) {
            x2 = Plus(f2, Times(u, 1.5 * arrow));
        } else {
            if (textOutside) {
                t = Plus(t, Times(u, textLength / 2.0));
            }
            const double reach =
                std::max(GeomDistance2P(f2, FootOn(f1, f2, t)) + textLength / 2.0, 1.5 * arrow);
            x2 = Plus(f2, Times(u, reach));
        }
    }

    {
        const CurrentAttributesOverride scope = ArrowAttributes(m_style);
        AddChild(MakeLine(x1, x2));
    }
    if (arrowsOutside) {
        AddArrowHeads(1, f1, Minus(Times(f1, 2.0), f2));
        AddArrowHeads(1, f2, Minus(Times(f2, 2.0), f1));
    } else {
        AddArrowHeads(2, f1, f2);
    }
    {
        // The switches belong to the stored base points, whichever was ordered first.
        const bool firstOn = (exchanged ? m_style.m_SlineE : m_style.m_SlineS) != 0;
        const bool secondOn = (exchanged ? m_style.m_SlineS : m_style.m_SlineE) != 0;
        const CurrentAttributesOverride scope = ExtensionAttributes(m_style);
        if (firstOn) {
            AddChild(MakeLine(s1, e1));
        }
        if (secondOn) {
            AddChild(MakeLine(s2, e2));
        }
    }

    // The value is centred on the text point together with its tolerances.
    const double theta = GeomVectorAngle(u);
    const double extras = GetTextLength(1) - GetTextLength(0);
    if (extras > GeomEpsilon) {
        t = Minus(t, Times(u, extras / 2.0));
    }
    double xs[1] = {t.x};
    double ys[1] = {t.y};
    AddValueTexts(1, xs, ys, theta);
    return 1;
}

// ---- Radius, diameter and jogged radius ----

int CDimensionElement::BuildRadial() {
    const GeomPoint c = BasePoint(0);
    const double r = m_base[2];
    FillText(c, GeomPoint{c.x + r, c.y});

    const bool twoDefs = (m_kind == KindRadius || m_kind == KindDiameter) && m_defCount == 2;
    const GeomPoint d1 = DefPoint(0);
    if (twoDefs) {
        const GeomPoint moved = FootOn(d1, c, DefPoint(1));
        m_defX[1] = moved.x;
        m_defY[1] = moved.y;
    }
    const GeomPoint d2 = DefPoint(1);
    // A circle without radius has no point for the arrow to touch.
    if (!(r > GeomEpsilon)) {
        return 0;
    }
    const double phi = GeomVectorAngle(Minus(d1, c));
    const GeomPoint along = Direction(phi);
    GeomPoint x1{};
    GeomPoint x2{};
    if (!FirstCircleCrossing(c, Plus(d1, Times(along, 2.0 * r)), c, r, x1) ||
        !FirstCircleCrossing(c, Minus(c, Times(along, 2.0 * r)), c, r, x2)) {
        return 0;
    }

    const double textLength = GetTextLength(0);
    double fullLength = GetTextLength(1);
    double extras = fullLength - textLength;
    if (extras < 0.7 * m_style.m_TextWidth) {
        extras = 0.0;
        fullLength = textLength;
    }
    const double arrow = ArrowLength();
    const double toD1 = GeomDistance2P(c, d1);

    bool sameSide = false;
    if (twoDefs) {
        sameSide = std::fabs(GeomAngle2Vectors(Minus(d1, x1), Minus(d2, x1))) <= SameSideTolerance;
    }

    GeomPoint textPoint{};
    bool textAtDisplayPoint = false;
    if (m_kind == KindRadius) {
        const GeomPoint lineEnd = twoDefs ? d2 : c;
        if (toD1 < r) {
            {
                const CurrentAttributesOverride scope = ArrowAttributes(m_style);
                AddChild(MakeLine(x1, lineEnd));
            }
            textPoint = d1;
            AddArrowHeads(1, x1, c);
        } else {
            const GeomPoint e = Plus(d1, Times(along, fullLength));
            {
                const CurrentAttributesOverride scope = ArrowAttributes(m_style);
                AddChild(MakeLine(e, lineEnd));
            }
            textPoint = Plus(d1, Times(along, fullLength / 2.0));
            AddArrowHeads(1, x1, e);
            textAtDisplayPoint = true;
        }
    } else if (m_kind == KindDiameter) {
        const bool outside = (toD1 > r || twoDefs) && !sameSide;
        const GeomPoint start = outside ? Plus(d1, Times(along, fullLength)) : x1;
        GeomPoint end = x2;
        if (twoDefs) {
            end = d2;
        } else if (outside) {
            end = Minus(x2, Times(along, 1.5 * arrow));
        }
        {
            const CurrentAttributesOverride scope = ArrowAttributes(m_style);
            AddChild(MakeLine(start, end));
        }
        if (outside) {
            textPoint = Plus(d1, Times(along, fullLength / 2.0));
            AddArrowHeads(1, x1, start);
            if (!twoDefs) {
                AddArrowHeads(1, x2, end);
            }
        } else {
            textPoint = twoDefs ? d1 : c;
            if (twoDefs) {
                AddArrowHeads(1, x1, d2);
            } else {
                AddArrowHeads(2, x1, x2);
            }
            textAtDisplayPoint = true;
        }
    } else {
        const GeomPoint last = m_defCount == 3 ? FootOn(c, d2, DefPoint(2)) : c;
        const GeomPoint leader[4] = {x1, d1, d2, last};
        {
            const CurrentAttributesOverride scope = ArrowAttributes(m_style);
            AddChild(MakePolyline(leader, 4));
        }
        AddArrowHeads(1, x1, d1);
        textPoint = Plus(d1, Times(along, GeomDistance2P(x1, d1) / 2.0));
    }

    // Tolerances stand after the value: the value moves back by half their length.
    GeomPoint shifted = textPoint;
    if (extras > 0.0) {
        const double direction = m_kind == KindJoggedRadius ? phi : Upright(phi);
        shifted = Polar(textPoint, direction, -extras / 2.0);
    }
    GeomPoint first = shifted;
    if (m_dspCount >= 2) {
        first = textPoint;
    } else if (m_dspCount == 1 && textAtDisplayPoint) {
        first = DspPoint(0);
    }
    double xs[1 + MaxPoints] = {first.x};
    double ys[1 + MaxPoints] = {first.y};
    for (int i = 0; i < m_dspCount; ++i) {
        xs[i + 1] = m_dspX[i];
        ys[i + 1] = m_dspY[i];
    }
    AddValueTexts(1 + m_dspCount, xs, ys, phi);
    return 1;
}

// ---- Angle ----

int CDimensionElement::BuildAngular() {
    const GeomPoint v = BasePoint(0);
    const GeomPoint legS = BasePoint(1);
    const GeomPoint legE = BasePoint(2);
    const GeomPoint bisector = BasePoint(3);
    FillText(legS, legE);

    const double angleS = GeomVectorAngle(Minus(legS, v));
    const double angleE = GeomVectorAngle(Minus(legE, v));
    const double angleB = GeomVectorAngle(Minus(bisector, v));
    const double lower = std::min(angleS, angleE);
    const double higher = std::max(angleS, angleE);
    // The span runs counter-clockwise from `start` to `end`; it passes direction 0 when the
    // bisector lies outside the range between the two legs.
    double start = lower;
    double end = higher;
    if (angleB < lower || angleB > higher) {
        start = higher;
        end = lower;
    } else if (!(start < end)) {
        start = Wrapped(end - DegreesToRadians);
    }
    const double sweep = end > start ? end - start : end - start + GeomTwoPi;

    const GeomPoint d1 = DefPoint(0);
    const double radius = GeomDistance2P(d1, v);
    const GeomPoint textFrom = m_dspCount > 0 ? DspPoint(0) : d1;
    const double textDirection = GeomVectorAngle(Minus(textFrom, v));
    const bool textOnSpan = Wrapped(textDirection - start) <= sweep;

    const double arrow = ArrowLength();
    double arcStart = start;
    double arcEnd = end;
    double textAngle = textDirection;
    if (textOnSpan) {
        if (m_dspCount == 0) {
            textAngle = Wrapped(start + sweep / 2.0);
        }
    } else {
        // The arc runs on past the nearer leg to the far end of the text and past the other
        // leg by the room of an outside arrow.
        const double halfText = GetTextLength(1) / 2.0;
        const GeomPoint textPoint = Polar(v, textDirection, radius);
        const double beforeStart = Wrapped(start - textDirection);
        const double afterEnd = Wrapped(textDirection - end);
        if (beforeStart <= afterEnd) {
            arcStart =
                GeomVectorAngle(Minus(Polar(textPoint, textDirection - GeomPi / 2, halfText), v));
            arcEnd = GeomVectorAngle(
                Minus(Polar(Polar(v, end, radius), end + GeomPi / 2, 1.5 * arrow), v));
        } else {
            arcStart = GeomVectorAngle(
                Minus(Polar(Polar(v, start, radius), start - GeomPi / 2, 1.5 * arrow), v));
            arcEnd =
                GeomVectorAngle(Minus(Polar(textPoint, textDirection + GeomPi / 2, halfText), v));
        }
    }
    {
        const CurrentAttributesOverride scope = ArrowAttributes(m_style);
        AddChild(std::make_unique<CArcElement>(v.x, v.y, radius, arcStart, arcEnd));
    }
    // Each head sits on the arc at its leg and opens into the span.
    const GeomPoint startPoint = Polar(v, start, radius);
    const GeomPoint endPoint = Polar(v, end, radius);
    AddArrowHeads(1, startPoint, Polar(startPoint, start + GeomPi / 2, 2.0 * arrow));
    AddArrowHeads(1, endPoint, Polar(endPoint, end - GeomPi / 2, 2.0 * arrow));

    {
        const double gap = m_style.m_SlineDist;
        const double over = m_style.m_SlineOver;
        const CurrentAttributesOverride scope = ExtensionAttributes(m_style);
        const struct {
            GeomPoint leg;
            double angle;
            bool on;
        } legs[2] = {{legS, angleS, m_style.m_SlineS != 0}, {legE, angleE, m_style.m_SlineE != 0}};
        for (const auto& leg : legs) {
            const GeomPoint onArc = Polar(v, leg.angle, radius);
            if (!leg.on || GeomIsOnSegment(onArc, v, leg.leg)) {
                continue;
            }
            GeomPoint s{}, e{};
            ExtensionLine(leg.leg, onArc, gap, over, s, e);
            AddChild(MakeLine(s, e));
        }
    }

    // Written along the tangent, on the outer side of the arc in the upper half and the inner
    // side in the lower half.
    const GeomPoint textPoint = Polar(v, textAngle, radius);
    const double radial = textAngle >= GeomPi ? textAngle - GeomPi : textAngle;
    double xs[1] = {textPoint.x};
    double ys[1] = {textPoint.y};
    AddValueTexts(1, xs, ys, radial - GeomPi / 2);
    return 1;
}

// ---- Chamfer ----

int CDimensionElement::BuildChamfer() {
    const GeomPoint s = BasePoint(0);
    const GeomPoint e = BasePoint(1);
    const int n = std::clamp(m_defCount, 1, MaxPoints);
    const GeomPoint d1 = DefPoint(0);
    const GeomPoint m = FootOn(s, e, d1);
    const double beta = n == 1 ? GeomVectorAngle(Minus(d1, m))
                               : GeomVectorAngle(Minus(DefPoint(n - 1), DefPoint(n - 2)));
    FillText(s, e);

    const double textLength = GetTextLength(0);
    double extras = GetTextLength(1) - textLength;
    if (extras < 0.7 * m_style.m_TextWidth) {
        extras = 0.0;
    }

    // The leader runs from the foot on the edge through the points and on under the text.
    const GeomPoint shoulderEnd = Polar(DefPoint(n - 1), beta, textLength);
    {
        const CurrentAttributesOverride scope = ArrowAttributes(m_style);
        if (n == 1) {
            AddChild(MakeLine(m, shoulderEnd));
        } else {
            GeomPoint leader[1 + MaxPoints];
            leader[0] = m;
            for (int i = 0; i < n - 1; ++i) {
                leader[i + 1] = DefPoint(i);
            }
            leader[n] = shoulderEnd;
            AddChild(MakePolyline(leader, n + 1));
        }
    }
    AddArrowHeads(1, m, d1);

    if (!GeomIsOnSegment(m, s, e)) {
        const GeomPoint q = GeomDistance2P(m, e) < GeomDistance2P(m, s) ? e : s;
        const double gamma = GeomVectorAngle(Minus(m, q));
        const double gap = m_style.m_SlineDist;
        const GeomPoint from = gap >= 0.0 ? Polar(q, gamma, gap) : Polar(m, gamma, gap);
        const CurrentAttributesOverride scope = ExtensionAttributes(m_style);
        AddChild(MakeLine(from, Polar(m, gamma, m_style.m_SlineOver)));
    }

    GeomPoint t = Polar(shoulderEnd, beta, -textLength / 2.0);
    if (extras > 0.0) {
        t = Polar(t, beta, -extras / 2.0);
    }
    double xs[1] = {t.x};
    double ys[1] = {t.y};
    AddValueTexts(1, xs, ys, beta);
    return 1;
}
