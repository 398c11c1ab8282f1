// The grab handles of a dimension: which handles each kind offers, the rubber figure shown
// while one is dragged, and the new dimension a drop builds from the edited inputs.
//
// Every kind offers a move handle first and a text handle last (when it has a text). Handles on
// a measured point move that point and clear the text, so the new dimension measures again;
// handles on the dimension line, arc or leader move the definition points and keep the text;
// the text handle moves the text. The handle list is derived from the element's inputs each
// time, so the handle numbers the view passes back are checked against it.
#include "model/CDimensionElement.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"
#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"
#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"
#include "model/DimensionText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The grab handling owns the figures it pushes.
constexpr std::int32_t GrabOwner = 1;
// The line handles sit this share of the dimension line's length in from its ends.
constexpr double LineHandleShare = 0.125;
// A text handle dropped this little beyond a measured point still counts as between them.
constexpr double OutsideSlack = 0.001;
// An oblique angle this close to 0 leaves the aligned move handle unslanted.
constexpr double ObliqueSlack = 0.01;
// Distance of the reference point on the bisector of an angle dimension.
constexpr double BisectorDistance = 1000.0;

double Wrapped(double angle) {
    angle = std::fmod(angle, GeomTwoPi);
    return angle < 0.0 ? angle + GeomTwoPi : angle;
}
// Cursor of a handle that moves across a line of direction v: vertical for a line nearer the
// horizontal, horizontal otherwise.
std::uint8_t AcrossCursor(GeomPoint v) {
    return std::fabs(v.x) >= std::fabs(v.y) ? GrabCursorVertical : GrabCursorHorizontal;
}
// Cursor of a handle that moves along a line of direction v.
std::uint8_t AlongCursor(GeomPoint v) {
    return std::fabs(v.x) >= std::fabs(v.y) ? GrabCursorHorizontal : GrabCursorVertical;
}

// The inputs of a dimension, as the constructor takes them.
struct Inputs {
    int kind = 0;
    double base[2 * CDimensionElement::MaxPoints] = {};
    int defCount = 0;
    double defX[CDimensionElement::MaxPoints] = {};
    double defY[CDimensionElement::MaxPoints] = {};
    int dspCount = 0;
    double dspX[CDimensionElement::MaxPoints] = {};
    double dspY[CDimensionElement::MaxPoints] = {};
    DimensionStyle style;
    std::string text;
    std::int16_t placement = 0;

    GeomPoint Base(int i) const { return {base[2 * i], base[2 * i + 1]}; }
    void SetBase(int i, GeomPoint p) {
        base[2 * i] = p.x;
        base[2 * i + 1] = p.y;
    }
    GeomPoint Def(int i) const { return {defX[i], defY[i]}; }
    void SetDef(int i, GeomPoint p) {
        defX[i] = p.x;
        defY[i] = p.y;
    }
    // The leader points the chamfer builder uses (at least one).
    int LeaderCount() const { return std::clamp(defCount, 1, CDimensionElement::MaxPoints); }
    void SetDisplay(GeomPoint p) {
        dspCount = 1;
        dspX[0] = p.x;
        dspY[0] = p.y;
    }
};

Inputs InputsOf(const CDimensionElement& d) {
    Inputs in;
    d.GetData(&in.kind, &in.defCount, in.defX, in.defY, &in.dspCount, in.dspX, in.dspY, &in.style);
    d.GetBasePoints(in.base);
    in.text = d.GetText();
    in.placement = d.GetTextPlacement();
    return in;
}

enum class Role {
    Move,
    Measured1, // a measured point of a length, or a leg of an angle
    Measured2,
    Line1, // the dimension line or arc
    Line2,
    Turn,   // the circle point of a radius or diameter: turns the dimension
    Reach,  // the first definition point of a radius or diameter
    Leader, // a leader point of a jogged radius or a chamfer
    Slide,  // the arrow tip of a one-point chamfer leader, sliding along the edge
    Text,
};

struct Handle {
    Role role;
    int point; // the definition point a Leader handle moves
    std::uint8_t cursor;
    GeomPoint at;
};

// The dimension line of a length: the feet of the measured points as stored (not ordered).
struct LengthLine {
    GeomPoint a;
    GeomPoint b;
    GeomPoint f1;
    GeomPoint f2;
};

double CurrentSlant() {
    return CurrentDrawSettings ? -CurrentDrawSettings->m_DimAngle : 0.0;
}

LengthLine LineOf(const Inputs& in) {
    const GeomPoint p1 = in.Base(0);
    const GeomPoint p2 = in.Base(1);
    const GeomPoint d1 = in.Def(0);
    LengthLine line{};
    if (in.kind == CDimensionElement::KindHorizontal) {
        line.a = GeomPoint{p1.x, d1.y};
        line.b = GeomPoint{p1.x + 100.0, d1.y};
        line.f1 = line.a;
        line.f2 = GeomPoint{p2.x, d1.y};
        return line;
    }
    if (in.kind == CDimensionElement::KindVertical) {
        line.a = GeomPoint{d1.x, p1.y};
        line.b = GeomPoint{d1.x, p1.y + 100.0};
        line.f1 = line.a;
        line.f2 = GeomPoint{d1.x, p2.y};
        return line;
    }
    line.a = d1;
    line.b = in.defCount == 2 ? in.Def(1) : GeomAdd(d1, GeomSub(p2, p1));
    GeomPoint q1{};
    GeomPoint q2{};
    CDimensionElement::ObliqueShift(line.a, line.b, CurrentSlant(), p1, &q1);
    CDimensionElement::ObliqueShift(line.a, line.b, CurrentSlant(), p2, &q2);
    line.f1 = GeomFootPoint(line.a, line.b, q1);
    line.f2 = GeomFootPoint(line.a, line.b, q2);
    return line;
}

// The span of an angle dimension as its builder draws it: counter-clockwise from `start`, of
// `sweep`; `sFirst` tells whether it starts at the leg of base point 2.
struct AngleSpan {
    double start;
    double sweep;
    bool sFirst;
};

AngleSpan SpanOf(const Inputs& in) {
    const GeomPoint v = in.Base(0);
    const double angleS = GeomVectorAngle(GeomSub(in.Base(1), v));
    const double angleE = GeomVectorAngle(GeomSub(in.Base(2), v));
    const double angleB = GeomVectorAngle(GeomSub(in.Base(3), v));
    const double lower = std::min(angleS, angleE);
    const double higher = std::max(angleS, angleE);
    double start = lower;
    double end = higher;
    bool sFirst = angleS <= angleE;
    if (angleB < lower || angleB > higher) {
        start = higher;
        end = lower;
        sFirst = angleS >= angleE;
    } else if (!(start < end)) {
        start = Wrapped(end - GeomDegreesToRadians);
    }
    const double sweep = end > start ? end - start : end - start + GeomTwoPi;
    return AngleSpan{start, sweep, sFirst};
}

// Union of the extents of the text children; false when none has one.
bool TextExtent(const CDimensionElement& d, double& xmin, double& ymin, double& xmax,
                double& ymax) {
    bool found = false;
    for (int i = 0; i < d.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        d.GetChild(i, &child);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        if (child == nullptr || child->GetType() != ElementType::Text ||
            !child->GetExtent(0, nullptr, x0, y0, x1, y1)) {
            continue;
        }
        if (!found) {
            xmin = x0;
            ymin = y0;
            xmax = x1;
            ymax = y1;
            found = true;
        } else {
            xmin = std::min(xmin, x0);
            ymin = std::min(ymin, y0);
            xmax = std::max(xmax, x1);
            ymax = std::max(ymax, y1);
        }
    }
    return found;
}

// The frame of the value text (the first text child); false when there is none.
bool ValueTextFrame(const CDimensionElement& d, GeomPoint* corners) {
    for (int i = 0; i < d.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        d.GetChild(i, &child);
        if (const auto* text = dynamic_cast<const CTextElement*>(child)) {
            return text->GetFrame(0, nullptr, corners) == 1;
        }
    }
    return false;
}

// The handles a dimension of kind 0 to 7 offers, in order; empty for any other kind.
std::vector<Handle> HandlesOf(const CDimensionElement& d, const Inputs& in) {
    std::vector<Handle> handles;
    const auto add = [&handles](Role role, std::uint8_t cursor, GeomPoint at, int point = 0) {
        handles.push_back(Handle{role, point, cursor, at});
    };
    const GeomPoint p1 = in.Base(0);
    const GeomPoint p2 = in.Base(1);
    const GeomPoint d1 = in.Def(0);
    switch (in.kind) {
    case CDimensionElement::KindHorizontal: {
        const double e = (p1.x > p2.x ? -1.0 : 1.0) * std::fabs(p1.x - p2.x) * LineHandleShare;
        add(Role::Move, GrabCursorMove, {(p1.x + p2.x) / 2.0, (p1.y + d1.y) / 2.0});
        add(Role::Measured1, GrabCursorMove, p1);
        add(Role::Measured2, GrabCursorMove, p2);
        add(Role::Line1, GrabCursorVertical, {p1.x + e, d1.y});
        add(Role::Line2, GrabCursorVertical, {p2.x - e, d1.y});
        break;
    }
    case CDimensionElement::KindVertical: {
        const double e = (p1.y > p2.y ? -1.0 : 1.0) * std::fabs(p1.y - p2.y) * LineHandleShare;
        add(Role::Move, GrabCursorMove, {(d1.x + p1.x) / 2.0, (p1.y + p2.y) / 2.0});
        add(Role::Measured1, GrabCursorMove, p1);
        add(Role::Measured2, GrabCursorMove, p2);
        add(Role::Line1, GrabCursorHorizontal, {d1.x, p1.y + e});
        add(Role::Line2, GrabCursorHorizontal, {d1.x, p2.y - e});
        break;
    }
    case CDimensionElement::KindAligned: {
        const LengthLine line = LineOf(in);
        const GeomPoint middle = GeomMidpoint(p1, p2);
        GeomPoint shifted = middle;
        if (CurrentDrawSettings && std::fabs(CurrentDrawSettings->m_DimAngle) > ObliqueSlack) {
            CDimensionElement::ObliqueShift(line.a, line.b, CurrentSlant(), middle, &shifted);
        }
        const GeomPoint span = GeomSub(line.f2, line.f1);
        const std::uint8_t cursor = AcrossCursor(GeomSub(line.b, line.a));
        add(Role::Move, GrabCursorMove,
            GeomMidpoint(middle, GeomFootPoint(line.a, line.b, shifted)));
        add(Role::Measured1, GrabCursorMove, p1);
        add(Role::Measured2, GrabCursorMove, p2);
        add(Role::Line1, cursor, GeomAdd(line.f1, GeomScale(span, LineHandleShare)));
        add(Role::Line2, cursor, GeomSub(line.f2, GeomScale(span, LineHandleShare)));
        break;
    }
    case CDimensionElement::KindRadius:
    case CDimensionElement::KindDiameter:
    case CDimensionElement::KindJoggedRadius: {
        const double phi = GeomVectorAngle(GeomSub(d1, p1));
        const GeomPoint onCircle = GeomPolar(p1, phi, in.base[2]);
        add(Role::Move, GrabCursorMove, GeomMidpoint(p1, onCircle));
        if (in.kind == CDimensionElement::KindJoggedRadius) {
            const int n = std::clamp(in.defCount, 0, 3);
            for (int k = 0; k < n; ++k) {
                add(Role::Leader, GrabCursorMove, in.Def(k), k);
            }
        } else if (in.kind == CDimensionElement::KindRadius) {
            add(Role::Turn, GrabCursorVertical, onCircle);
            add(Role::Reach, AlongCursor(GeomSub(d1, p1)), d1);
        } else {
            add(Role::Turn, GrabCursorHorizontal, onCircle);
            add(Role::Reach, GrabCursorVertical, d1);
        }
        break;
    }
    case CDimensionElement::KindAngle: {
        const GeomPoint v = p1;
        const double radius = GeomDistance2P(d1, v);
        const AngleSpan span = SpanOf(in);
        add(Role::Move, GrabCursorMove, GeomPolar(v, span.start + span.sweep / 2.0, radius / 2.0));
        add(Role::Measured1, GrabCursorHorizontal,
            GeomPolar(v, GeomVectorAngle(GeomSub(in.Base(1), v)), radius));
        add(Role::Measured2, GrabCursorHorizontal,
            GeomPolar(v, GeomVectorAngle(GeomSub(in.Base(2), v)), radius));
        add(Role::Line1, GrabCursorVertical,
            GeomPolar(v, span.start + span.sweep * LineHandleShare, radius));
        add(Role::Line2, GrabCursorVertical,
            GeomPolar(v, span.start + span.sweep * (1.0 - LineHandleShare), radius));
        break;
    }
    case CDimensionElement::KindChamfer: {
        const int n = in.LeaderCount();
        const GeomPoint tip = GeomFootPoint(p1, p2, d1);
        add(Role::Move, GrabCursorMove, GeomMidpoint(tip, d1));
        add(Role::Leader, GrabCursorMove, d1, 0);
        if (n >= 2) {
            add(Role::Leader, GrabCursorMove, in.Def(n - 1), n - 1);
        } else {
            add(Role::Slide, GrabCursorMove, tip);
        }
        break;
    }
    default:
        return handles;
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (TextExtent(d, xmin, ymin, xmax, ymax)) {
        add(Role::Text, GrabCursorMove, {(xmin + xmax) / 2.0, (ymin + ymax) / 2.0});
    }
    return handles;
}

// The handle at `index`, when the index lies within both the set and the handles.
const Handle* HandleAt(const std::vector<Handle>& handles, const GrabSet& set, int index) {
    if (!set.IsHandleIndex(index) || index >= static_cast<int>(handles.size())) {
        return nullptr;
    }
    return &handles[static_cast<std::size_t>(index)];
}

// Fixed points 1, 2, ... of the pending rubber entry.
void SetFixedPoints(CRubberBand& band, std::initializer_list<GeomPoint> points) {
    std::int16_t n = 1;
    for (const GeomPoint& p : points) {
        band.SetFixedPoint(n++, p.x, p.y);
    }
}

// The value text moved with the pointer: fixed point 1 the handle, 2 to 6 the closed frame.
bool SetTextBox(CRubberBand& band, const CDimensionElement& d, GeomPoint handle) {
    GeomPoint c[4];
    if (!ValueTextFrame(d, c)) {
        return false;
    }
    SetFixedPoints(band, {handle, c[0], c[1], c[2], c[3], c[0]});
    return true;
}

// The text position along a length dimension's line, `along` the pointer's position, `lo` and
// `hi` those of the measured points: a text beyond either end stands outside, centred on the
// pointer (the builder moves an outside text by half its length away from the line), else
// between the extension lines.
double TextAlong(double along, double lo, double hi, double halfLength, std::int16_t& placement) {
    if (along + halfLength < lo - OutsideSlack) {
        placement = CDimensionElement::TextPlacementOutside;
        return along + halfLength;
    }
    if (along - halfLength > hi + OutsideSlack) {
        placement = CDimensionElement::TextPlacementOutside;
        return along - halfLength;
    }
    placement = CDimensionElement::TextPlacementInside;
    return along;
}

// Puts the text on the other side of the dimension line when `across` (the pointer's offset
// from the line along the text's normal) lies on the side the text does not stand on.
void FlipTextSide(DimensionStyle& style, double across) {
    const double gap = style.m_TextDist;
    if ((gap >= 0.0 && across < 0.0) || (gap < 0.0 && across > 0.0)) {
        style.m_TextDist = static_cast<float>(-gap - style.m_TextHeight);
    }
}

// The inputs of a length dimension after its measured point `which` moved to p: the text
// measures again and returns between the feet, the line keeps its place.
void MoveMeasuredPoint(Inputs& in, int which, GeomPoint p) {
    in.SetBase(which, p);
    in.text.clear();
    in.dspCount = 0;
    const GeomPoint p1 = in.Base(0);
    const GeomPoint p2 = in.Base(1);
    if (in.kind == CDimensionElement::KindHorizontal) {
        in.defX[0] = (p1.x + p2.x) / 2.0;
    } else if (in.kind == CDimensionElement::KindVertical) {
        in.defY[0] = (p1.y + p2.y) / 2.0;
    } else {
        // Both line points slide along the line so that the first is across from the middle.
        const GeomPoint d1 = in.Def(0);
        const GeomPoint direction = in.defCount == 2 ? GeomSub(in.Def(1), d1) : GeomSub(p2, p1);
        const GeomPoint moved = GeomFootPoint(d1, GeomAdd(d1, direction), GeomMidpoint(p1, p2));
        if (in.defCount == 2) {
            in.SetDef(1, GeomAdd(in.Def(1), GeomSub(moved, d1)));
        }
        in.SetDef(0, moved);
    }
}

// The angle dimension after the leg of base point `which` (1 or 2) moved to p: the value is
// measured again and the arc, keeping its radius, is centred on the new span, which starts at
// the same leg as before.
void MoveLeg(Inputs& in, int which, GeomPoint p) {
    const AngleSpan old = SpanOf(in);
    const GeomPoint v = in.Base(0);
    const double radius = GeomDistance2P(in.Def(0), v);
    in.SetBase(which, p);
    const GeomPoint from = old.sFirst ? in.Base(1) : in.Base(2);
    const GeomPoint to = old.sFirst ? in.Base(2) : in.Base(1);
    const double start = GeomVectorAngle(GeomSub(from, v));
    const double sweep = Wrapped(GeomVectorAngle(GeomSub(to, v)) - start);
    const double middle = start + sweep / 2.0;
    in.SetBase(3, GeomPolar(v, middle, BisectorDistance));
    in.SetDef(0, GeomPolar(v, middle, radius));
    in.text.clear();
    in.dspCount = 0;
}

// The point at the distance of `keep` from `centre` in the direction of `towards`; `towards`
// itself when `keep` is the centre.
GeomPoint SameDistance(GeomPoint centre, GeomPoint keep, GeomPoint towards) {
    const double distance = GeomDistance2P(centre, keep);
    if (distance <= GeomEpsilon) {
        return towards;
    }
    return GeomPolar(centre, GeomVectorAngle(GeomSub(towards, centre)), distance);
}

// Edits the inputs for the drop of `handle` at p. False when the handle edits nothing.
bool EditInputs(const CDimensionElement& d, Inputs& in, const Handle& handle, GeomPoint grabbed,
                GeomPoint p) {
    const GeomPoint c = in.Base(0);
    switch (handle.role) {
    case Role::Measured1:
    case Role::Measured2: {
        const int which = handle.role == Role::Measured1 ? 0 : 1;
        if (in.kind == CDimensionElement::KindAngle) {
            MoveLeg(in, which + 1, p);
        } else {
            MoveMeasuredPoint(in, which, p);
        }
        return true;
    }
    case Role::Line1:
    case Role::Line2:
        if (in.kind == CDimensionElement::KindHorizontal) {
            in.defY[0] = p.y;
        } else if (in.kind == CDimensionElement::KindVertical) {
            in.defX[0] = p.x;
        } else if (in.kind == CDimensionElement::KindAligned) {
            const LengthLine line = LineOf(in);
            const GeomPoint offset = GeomSub(p, GeomFootPoint(line.a, line.b, p));
            in.SetDef(0, GeomAdd(in.Def(0), offset));
            if (in.defCount == 2) {
                in.SetDef(1, GeomAdd(in.Def(1), offset));
            }
        } else if (GeomDistance2P(c, in.Def(0)) > GeomEpsilon) {
            // The arc keeps the direction of its point and takes the pointer's radius.
            in.SetDef(0,
                      GeomPolar(c, GeomVectorAngle(GeomSub(in.Def(0), c)), GeomDistance2P(c, p)));
        } else {
            in.SetDef(0, p);
        }
        return true;
    case Role::Turn:
        for (int k = 0; k < std::min(in.defCount, CDimensionElement::MaxPoints); ++k) {
            in.SetDef(k, SameDistance(c, in.Def(k), p));
        }
        return true;
    case Role::Reach:
        if (in.kind == CDimensionElement::KindDiameter) {
            const double phi = GeomVectorAngle(GeomSub(in.Def(0), c));
            in.SetDef(0, GeomFootPoint(c, GeomPolar(c, phi, 1.0), p));
        } else {
            in.SetDef(0, p);
        }
        return true;
    case Role::Leader:
        in.SetDef(handle.point, p);
        return true;
    case Role::Slide: {
        const GeomPoint shift = GeomSub(GeomFootPoint(in.Base(0), in.Base(1), p), grabbed);
        for (int k = 0; k < in.LeaderCount(); ++k) {
            in.SetDef(k, GeomAdd(in.Def(k), shift));
        }
        return true;
    }
    case Role::Text:
        break;
    case Role::Move:
        return false;
    }

    // The text handle.
    const double halfLength = d.GetTextLength(1) / 2.0;
    const GeomPoint d1 = in.Def(0);
    switch (in.kind) {
    case CDimensionElement::KindHorizontal: {
        FlipTextSide(in.style, p.y - d1.y);
        const GeomPoint p1 = in.Base(0);
        const GeomPoint p2 = in.Base(1);
        const double x =
            TextAlong(p.x, std::min(p1.x, p2.x), std::max(p1.x, p2.x), halfLength, in.placement);
        in.SetDisplay({x, d1.y});
        return true;
    }
    case CDimensionElement::KindVertical: {
        // The text of a vertical dimension reads upwards and stands left of its line.
        FlipTextSide(in.style, d1.x - p.x);
        const GeomPoint p1 = in.Base(0);
        const GeomPoint p2 = in.Base(1);
        const double y =
            TextAlong(p.y, std::min(p1.y, p2.y), std::max(p1.y, p2.y), halfLength, in.placement);
        in.SetDisplay({d1.x, y});
        return true;
    }
    case CDimensionElement::KindAligned: {
        const LengthLine line = LineOf(in);
        const double length = GeomDistance2P(line.f1, line.f2);
        if (length <= GeomEpsilon) {
            in.SetDisplay(p);
            return true;
        }
        const GeomPoint u = GeomScale(GeomSub(line.f2, line.f1), 1.0 / length);
        double textAngle = GeomVectorAngle(u);
        if (textAngle > DimensionUprightLow && textAngle < DimensionUprightHigh) {
            textAngle -= GeomPi;
        }
        const GeomPoint offset = GeomSub(p, line.f1);
        FlipTextSide(in.style, GeomDot(GeomPolar({0.0, 0.0}, textAngle + GeomHalfPi, 1.0), offset));
        const double along = TextAlong(GeomDot(u, offset), 0.0, length, halfLength, in.placement);
        in.SetDisplay(GeomAdd(line.f1, GeomScale(u, along)));
        return true;
    }
    case CDimensionElement::KindChamfer: {
        // The text ends the leader: the last leader point moves with it.
        const int last = in.LeaderCount() - 1;
        in.SetDef(last, GeomAdd(in.Def(last), GeomSub(p, grabbed)));
        return true;
    }
    default:
        in.SetDisplay(p);
        return true;
    }
}

} // namespace

int CDimensionElement::GetGrabPoints(GrabSet& set) const {
    const Inputs in = InputsOf(*this);
    const std::vector<Handle> handles = HandlesOf(*this, in);
    if (handles.empty()) {
        SetGrabLayout(0);
        return CCompositeElement::GetGrabPoints(set);
    }
    set.m_Kind = GrabSet::ElementHandles;
    for (const Handle& h : handles) {
        set.AddHandle(h.role == Role::Move ? GrabMoveHandle : GrabPointHandle, h.cursor, h.at.x,
                      h.at.y);
    }
    SetGrabLayout(1);
    set.m_ElementNumbers.push_back(m_elementNumber);
    return 1;
}

int CDimensionElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (GetGrabLayout() == 0) {
        return CCompositeElement::DrawGrabDrag(set, handleIndex, band);
    }
    const Inputs in = InputsOf(*this);
    const std::vector<Handle> handles = HandlesOf(*this, in);
    const Handle* handle = HandleAt(handles, set, handleIndex);
    if (handle == nullptr || handle->role == Role::Move) {
        return 0;
    }
    const GeomPoint grabbed = set.HandlePoint(handleIndex);
    const GeomPoint p1 = in.Base(0);
    const GeomPoint p2 = in.Base(1);
    const GeomPoint d1 = in.Def(0);
    const GeomPoint display{in.dspX[0], in.dspY[0]};
    const bool hasDisplay = in.dspCount > 0;
    std::int32_t type = 0;
    switch (in.kind) {
    case KindHorizontal:
    case KindVertical:
    case KindAligned: {
        const bool measured = handle->role == Role::Measured1 || handle->role == Role::Measured2;
        if (measured) {
            // The other measured point stays; the dimension line keeps its place.
            const GeomPoint stays = handle->role == Role::Measured1 ? p2 : p1;
            if (in.kind == KindAligned && in.defCount == 2) {
                SetFixedPoints(band, {stays, d1, in.Def(1)});
            } else {
                SetFixedPoints(band, {stays, d1});
            }
            type = in.kind == KindHorizontal ? RubberDimHorizontalPoint
                   : in.kind == KindVertical ? RubberDimVerticalPoint
                                             : RubberDimAlignedPoint;
        } else if (handle->role == Role::Text) {
            if (in.kind == KindAligned) {
                const LengthLine line = LineOf(in);
                SetFixedPoints(band, {line.f1, line.f2});
                type = RubberDimLineLeader;
            } else if (SetTextBox(band, *this, grabbed)) {
                type = RubberFrameMove;
            }
        } else if (in.kind == KindAligned && in.defCount == 2) {
            SetFixedPoints(band, {p1, p2, d1, in.Def(1)});
            if (hasDisplay) {
                band.SetFixedPoint(5, display.x, display.y);
            }
            type = RubberDimDirectedLine;
        } else {
            SetFixedPoints(band, {p1, p2});
            if (hasDisplay) {
                band.SetFixedPoint(3, display.x, display.y);
            }
            type = in.kind == KindHorizontal ? RubberDimHorizontalLine
                   : in.kind == KindVertical ? RubberDimVerticalLine
                                             : RubberDimAlignedLine;
        }
        break;
    }
    case KindRadius:
    case KindDiameter: {
        const GeomPoint onRadius{p1.x + in.base[2], p1.y};
        if (handle->role == Role::Turn && in.kind == KindRadius) {
            // The pointer turns the dimension; its line keeps its length.
            SetFixedPoints(band, {p1, onRadius, d1});
            type = RubberDimRadius;
        } else if (handle->role == Role::Reach && in.kind == KindDiameter) {
            SetFixedPoints(band, {p1, onRadius, d1});
            type = RubberDimRadiusAlong;
        } else {
            SetFixedPoints(band, {p1, onRadius});
            type = in.kind == KindRadius ? RubberDimRadius : RubberDimDiameter;
        }
        break;
    }
    case KindJoggedRadius: {
        const GeomPoint onRadius{p1.x + in.base[2], p1.y};
        if (handle->role == Role::Text) {
            if (SetTextBox(band, *this, grabbed)) {
                type = RubberFrameMove;
            }
        } else {
            SetFixedPoints(band, {p1, onRadius, d1, in.Def(1)});
            type = RubberDimCircleLeader + handle->point;
        }
        break;
    }
    case KindAngle: {
        const AngleSpan span = SpanOf(in);
        const GeomPoint first = span.sFirst ? in.Base(1) : in.Base(2);
        const GeomPoint second = span.sFirst ? in.Base(2) : in.Base(1);
        if (handle->role == Role::Text) {
            if (SetTextBox(band, *this, grabbed)) {
                type = RubberFrameMove;
            }
        } else if (handle->role == Role::Line1 || handle->role == Role::Line2) {
            SetFixedPoints(band, {first, p1, second, d1});
            type = RubberDimAngle;
        } else {
            // The leg of base point 2 is handle 1; the figure names the span's first arm.
            const bool draggingFirst = (handle->role == Role::Measured1) == span.sFirst;
            SetFixedPoints(band, {draggingFirst ? second : first, p1, d1});
            type = draggingFirst ? RubberDimAngleFirstArm : RubberDimAngleSecondArm;
        }
        break;
    }
    case KindChamfer:
        // The edge, and the leader from it to the grabbed point, which the pointer takes on.
        SetFixedPoints(band, {p1, p2, grabbed});
        type = RubberDimLineLeaderFrom;
        break;
    default:
        break;
    }
    if (type == 0) {
        return 0;
    }
    return band.SetRubber(type, GrabOwner);
}

std::unique_ptr<CDrawElement> CDimensionElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                               double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    if (GetGrabLayout() == 0 || handleIndex == 0) {
        return CCompositeElement::MoveGrabPoint(set, handleIndex, x, y);
    }
    CDrawSettings* settings = CurrentDrawSettings;
    if (settings == nullptr) {
        return nullptr;
    }
    Inputs in = InputsOf(*this);
    const std::vector<Handle> handles = HandlesOf(*this, in);
    const Handle* handle = HandleAt(handles, set, handleIndex);
    if (handle == nullptr ||
        !EditInputs(*this, in, *handle, set.HandlePoint(handleIndex), GeomPoint{x, y})) {
        return nullptr;
    }

    std::unique_ptr<CDimensionElement> made;
    {
        // The old element's attributes and the edited style are current while the new dimension
        // is built; horizontal and vertical ones are made without oblique extension lines.
        const CurrentAttributesOverride attributes(GetColor(), GetLineType(), GetLineWidth(),
                                                   GetLayer(), GetLineFactor());
        const DrawStateOverride style(settings->m_Dim, in.style);
        const bool level = in.kind == KindHorizontal || in.kind == KindVertical;
        const DrawStateOverride angle(settings->m_DimAngle, level ? 0.0f : settings->m_DimAngle);
        made = std::make_unique<CDimensionElement>(in.kind, in.base, in.defCount, in.defX, in.defY,
                                                   in.dspCount, in.dspX, in.dspY, in.text, 1,
                                                   in.placement);
    }
    if (!made->IsValid()) {
        return nullptr;
    }
    // The new dimension takes the old one's place for the host: its group, tag and user data.
    made->SetGroupId(GetGroupId());
    made->SetTag(GetTag());
    made->SetUserArea(GetUserArea() ? GetUserArea()->Clone() : nullptr);
    return made;
}
