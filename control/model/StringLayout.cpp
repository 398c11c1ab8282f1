// The layout engine of the annotation string: from the string's points, text and styles it
// generates the child elements that draw it. The text lines form a block at the anchor (sized to
// a minimum box, or scaled to a fixed frame size), the frame outlines the block (with rules,
// underlines or lines fitted into a circle), and the leader runs from the arrow head to the
// frame outline.
#include "model/StringLayout.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"
#include "draw/DrawStyles.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double FullTurn = 6.283185307179586;
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;
// A negative frame size below this asks for a minimum box.
constexpr double MinimumBoxThreshold = -1.1920928955078125e-7;
// The half heads lie on the upper side of a leader that leaves the arrow towards the right.
constexpr double RightwardUpTo = 90.00000011920929;
// Both bounds sit a hair above the quarter turn, so a leader going straight up (90 degrees) counts
// as rightward and one going straight down (270) does not.
constexpr double RightwardFrom = 270.0000001192093;

// Frame types of the leader/frame style.
namespace Frame {
// The sign and value of a frame type select the cases in BuildChildren (scaling), BuildFrame
// (drawing) and BuildLeader (where the leader stops); a new type needs a decision in each of the
// three switches.
constexpr int Ruled = -1;
constexpr int None = 0;
constexpr int Rectangle = 1;
constexpr int TriangleUp = 2;
constexpr int TriangleDown = 3;
constexpr int Capsule = 4;
constexpr int Circle = 5;
constexpr int HexagonPointed = 6;
constexpr int HexagonFlat = 7;
constexpr int Bar = 8;
constexpr int FittedCircle = 9;
} // namespace Frame

// Arrow types (absolute values).
namespace Arrow {
// These are compared with the absolute arrow type. A negative type draws the same head, and on a
// string without a frame it asks for a second head at the anchor end of the leader.
constexpr int Dot = 1;
constexpr int Open15 = 2;
constexpr int Open30 = 3;
constexpr int Tick = 4;
constexpr int Closed15 = 5;
constexpr int Closed30 = 6;
constexpr int Circle = 7;
constexpr int Half15 = 8;
constexpr int Half30 = 9;
} // namespace Arrow

// The point k times v away from p. With a unit vector such as the layout axes k is a distance;
// with a whole box side as v it is a fraction of that side, which is how the rules of a ruled
// frame are placed.
GeomPoint Plus(GeomPoint p, GeomPoint v, double k) {
    return GeomPoint{p.x + k * v.x, p.y + k * v.y};
}

GeomPoint Middle(GeomPoint a, GeomPoint b) {
    return GeomPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// a reduced into [0, period); a value that is not a number stays as it is.
double Wrap(double a, double period) {
    if (!std::isfinite(a)) {
        return a;
    }
    a = std::fmod(a, period);
    if (a < 0) {
        a += period;
    }
    // Adding the period to a tiny negative value can round to the period itself: -1e-20 + 360
    // gives exactly 360. This step brings it back to 0, so the upper end stays excluded.
    if (a >= period) {
        a -= period;
    }
    return a;
}

GeomPoint Polar(GeomPoint base, double degrees, double dist) {
    GeomPoint p{};
    GeomPolarPoint(base, degrees * DegreesToRadians, dist, &p);
    return p;
}

// Position of p along the line a-b (0 at a, 1 at b).
double ParameterOn(GeomPoint a, GeomPoint b, GeomPoint p) {
    const GeomPoint d{b.x - a.x, b.y - a.y};
    const double len2 = GeomDot(d, d);
    // When a and b coincide there is no direction to measure along. Every point then gets 0, and
    // the stable sort in SortAlong leaves the hits in the order they came.
    return len2 > 0 ? GeomDot(GeomPoint{p.x - a.x, p.y - a.y}, d) / len2 : 0.0;
}

void SortAlong(GeomPoint a, GeomPoint b, std::vector<GeomPoint>& points) {
    std::stable_sort(points.begin(), points.end(), [&](const GeomPoint& p, const GeomPoint& q) {
        return ParameterOn(a, b, p) < ParameterOn(a, b, q);
    });
}

// Where the segment a-b meets the circle, ordered from a: only the points on the segment, or
// with `extended` those on the whole line as well.
std::vector<GeomPoint> CircleHits(GeomPoint a, GeomPoint b, const GeomCircleData& circle,
                                  bool extended) {
    // A line meets a circle in at most two points. The real hits lie on the segment itself and the
    // virtual ones on its extension, so each list gets room for two.
    GeomHitBuffer<2, 2> hits;
    GeomIntersectLineCircle(GeomSegmentData{a.x, a.y, b.x, b.y}, circle, &hits.realCount,
                            hits.realRoom, hits.real, &hits.virtualCount, hits.virtualRoom,
                            hits.virtuals);
    std::vector<GeomPoint> out(hits.real, hits.real + hits.realCount);
    if (extended) {
        out.insert(out.end(), hits.virtuals, hits.virtuals + hits.virtualCount);
    }
    SortAlong(a, b, out);
    return out;
}

// Where the segment a-b meets the drawn part of a child line, arc, circle or polyline.
std::vector<GeomPoint> ChildHits(GeomPoint a, GeomPoint b, const CDrawElement& child) {
    const GeomSegmentData s{a.x, a.y, b.x, b.y};
    std::vector<GeomPoint> out;
    // Hits beyond the ends of the segment are dropped for each kind of child, so an empty result
    // means that the drawn part is not met. Callers rely on the order from a: the first hit is the
    // one nearest to a.
    switch (child.GetType()) {
    case ElementType::Line: {
        GeomSegmentData other{};
        static_cast<const CLineElement&>(child).GetData(other.x1, other.y1, other.x2, other.y2);
        GeomHitBuffer<1, 1> hits;
        GeomIntersectLineLine(s, other, &hits.realCount, hits.realRoom, hits.real,
                              &hits.virtualCount, hits.virtualRoom, hits.virtuals);
        out.assign(hits.real, hits.real + hits.realCount);
        break;
    }
    case ElementType::Arc: {
        GeomArcData arc{};
        static_cast<const CArcElement&>(child).GetData(arc.cx, arc.cy, arc.radius, arc.start,
                                                       arc.end);
        GeomHitBuffer<2, 2> hits;
        GeomIntersectLineArc(s, arc, &hits.realCount, hits.realRoom, hits.real, &hits.virtualCount,
                             hits.virtualRoom, hits.virtuals);
        out.assign(hits.real, hits.real + hits.realCount);
        break;
    }
    case ElementType::Circle: {
        GeomCircleData circle{};
        static_cast<const CCircleElement&>(child).GetData(circle.cx, circle.cy, circle.radius);
        // Returns directly because CircleHits has already sorted its points from a.
        return CircleHits(a, b, circle, false);
    }
    case ElementType::Polyline: {
        const auto& poly = static_cast<const CPolylineElement&>(child);
        const int n = poly.GetPointCount();
        std::vector<double> xs(static_cast<std::size_t>(n));
        std::vector<double> ys(static_cast<std::size_t>(n));
        int count = 0;
        poly.GetData(count, xs.data(), ys.data());
        std::vector<GeomPoint> points(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = GeomPoint{xs[i], ys[i]};
        }
        // The real hits get room for one more than the point count. Virtual hits are not wanted,
        // so their room is 0 and the pointer goes to a dummy point.
        std::vector<GeomPoint> real(static_cast<std::size_t>(n) + 1);
        int realCount = 0;
        int virtualCount = 0;
        GeomPoint unused{};
        GeomIntersectLinePolyline(s, n, points.data(), &realCount, n + 1, real.data(),
                                  &virtualCount, 0, &unused);
        out.assign(real.begin(), real.begin() + realCount);
        break;
    }
    // Child types without a case, such as the texts of the string itself, yield no hits, so
    // callers may pass children without filtering them first.
    default:
        break;
    }
    SortAlong(a, b, out);
    return out;
}

// Appends a generated child when its constructor accepted the geometry: a degenerate figure (an
// arrow head of size 0, a leader whose points coincide) has nothing to draw or store.
void AddIfValid(CStringElement& string, std::unique_ptr<CDrawElement> child) {
    if (child && child->IsValid()) {
        // Ownership passes to the string here; a rejected child is destroyed when this function
        // returns.
        string.AddChild(std::move(child));
    }
}

std::unique_ptr<CDrawElement> MakePolyline(const std::vector<GeomPoint>& points) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return std::make_unique<CPolylineElement>(static_cast<int>(xs.size()), xs.data(), ys.data());
}

std::unique_ptr<CDrawElement> MakeLine(GeomPoint a, GeomPoint b) {
    return std::make_unique<CLineElement>(a.x, a.y, b.x, b.y);
}

// One line fitted into the circle of a fitted-circle frame: its text sizes and base point, and
// the band box whose first two corners carry the separator below it.
struct FittedLine {
    // Stays false when the line could not be fitted. BuildChildren then draws the text at its
    // ordinary place in the block and leaves out the separator below it.
    bool fitted = false;
    // Factor on the text sizes the string had before any fixed-frame scaling, because the lines
    // were measured at those sizes.
    double scale = 1.0;
    // Corners run lower-left, lower-right, upper-right, upper-left as seen along the text. The
    // block corners in BuildChildren use a different order, starting at the upper left.
    std::array<GeomPoint, 4> box{};
    GeomPoint base{};
};

// Maps a position code to a point of the box: code % 3 picks left, middle or right and code / 3
// picks the lower edge, the middle or the upper edge. Code 5 is the middle of the right side. The
// grid g in BuildChildren is numbered the same way.
GeomPoint BoxPointOf(const std::array<GeomPoint, 4>& box, int code) {
    switch (code) {
    case 0:
        return box[0];
    case 1:
        return Middle(box[0], box[1]);
    case 2:
        return box[1];
    case 3:
        return Middle(box[0], box[3]);
    case 4:
        return Middle(box[0], box[2]);
    case 5:
        return Middle(box[1], box[2]);
    case 6:
        return box[3];
    case 7:
        return Middle(box[3], box[2]);
    default:
        return box[2];
    }
}

} // namespace

// Gives the unit vectors in which the layout is computed: one along a line of text and one from a
// line to the next. At angle 0 horizontal text runs to the right and its lines follow downwards.
// Vertical text is turned back a quarter turn, so a column runs downwards and the next column lies
// to its left; the thickness of a line is then the character width instead of the height.
StringLayoutAxes MakeStringLayoutAxes(const TextStyle& style) {
    StringLayoutAxes axes;
    const bool vertical = style.m_Direction != 0;
    const double theta = style.m_Angle;
    axes.angle = vertical ? Wrap(theta - HalfPi, FullTurn) : theta;
    axes.along = GeomPoint{std::cos(axes.angle), std::sin(axes.angle)};
    const double downAngle = Wrap(axes.angle - HalfPi, FullTurn);
    axes.down = GeomPoint{std::cos(downAngle), std::sin(downAngle)};
    axes.thickness = vertical ? style.m_Width : style.m_Height;
    return axes;
}

// Only the pair CR LF separates lines; a lone LF stays in the text. The result has at least one
// entry: an empty text gives one empty line and "A\r\n" gives "A" and an empty line. The views
// point into the caller's text, which has to outlive them.
std::vector<std::string_view> SplitStringLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find("\r\n", start);
        if (at == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

// Fills a closed regular triangle or hexagon around the centre, turned with the text. The first
// corner is repeated at the end, so both arrays need sides + 1 entries, 7 for a hexagon. Other
// side counts return 0 and leave the arrays untouched.
int CStringElement::MakePolygon(int sides, int orientation, double apothem, double cx, double cy,
                                double* xs, double* ys) const {
    if (sides != 3 && sides != 6) {
        return 0;
    }
    double base = static_cast<double>(m_textStyle.m_Angle) * RadiansToDegrees;
    if (m_textStyle.m_Direction != 0) {
        base = Wrap(base - 90.0, 360.0);
    }
    const double step = 360.0 / sides;
    double first = base + step / 2 + 90.0;
    // Orientation 1 turns the figure point up. At text angle 0 the first triangle corner is at 150
    // degrees (point down) for orientation 0 and at -30, that is 330, for orientation 1, which
    // puts the next corner at 90. The hexagon goes from 120 (flat top) to 30, with a corner at 90.
    if (orientation == 1) {
        first -= sides == 3 ? 180.0 : 90.0;
    }
    // Adding or subtracting 360 never brings an infinite angle into range, so the loops are
    // entered with finite values only.
    if (std::isfinite(first)) {
        while (first < 0.0) {
            first += 360.0;
        }
        while (first > 360.0) {
            first -= 360.0;
        }
    }
    // The apothem is the radius of the inscribed circle and the corners lie further out: twice as
    // far for a triangle (cos 60 = 0.5), about 1.155 times for a hexagon. Passing half the block's
    // diagonal as apothem therefore keeps the whole block inside the figure.
    const double radius = apothem / std::cos(step / 2 * DegreesToRadians);
    for (int i = 0; i < sides; ++i) {
        double a = first + i * step;
        if (a > 360.0) {
            a -= 360.0;
        }
        const GeomPoint p = Polar(GeomPoint{cx, cy}, a, radius);
        xs[i] = p.x;
        ys[i] = p.y;
    }
    xs[sides] = xs[0];
    ys[sides] = ys[0];
    return 1;
}

// Appends the generated children in a fixed order: texts, frame, separators of fitted lines,
// leader with arrow heads. Returns 0 when there is nothing to lay out, meaning no point at all, or
// no text and fewer than two points. The last point of the string is the anchor of the text block.
int CStringElement::BuildChildren() {
    const int n = GetPointCount();
    if (n < 1) {
        return 0;
    }
    if (m_text.empty()) {
        if (n < 2) {
            return 0;
        }
        BuildLeader(0);
        return 1;
    }
    const GeomPoint anchor{m_xs.back(), m_ys.back()};
    // A fixed frame overwrites the sizes in m_textStyle further down. The fitted lines still need
    // the unscaled ones, since their factors relate to the lengths measured before that.
    const TextStyle original = m_textStyle;
    const StringLayoutAxes axes = MakeStringLayoutAxes(m_textStyle);
    const GeomPoint along = axes.along;
    const GeomPoint down = axes.down;
    const bool vertical = m_textStyle.m_Direction != 0;
    const std::vector<std::string_view> lines = SplitStringLines(m_text);
    const int k = static_cast<int>(lines.size());
    double t = axes.thickness;
    double lp = m_textStyle.m_LinePitch;

    // Measure every line on a trial text; a vertical column's corners are taken one place on so
    // that length and thickness run along and across it as for a horizontal line.
    std::vector<double> lengths(static_cast<std::size_t>(k));
    std::vector<double> thicknesses(static_cast<std::size_t>(k));
    double lmax = 0.0;
    int longest = -1;
    GeomPoint r0{};
    double ht = 0.0;
    for (int j = 0; j < k; ++j) {
        const GeomPoint base = Plus(anchor, down, j * (lp + t));
        GeomPoint c[4];
        CTextElement::FrameOf(base.x, base.y, m_textStyle, lines[static_cast<std::size_t>(j)], c);
        if (vertical) {
            // The corners move on by one place, the last becoming the first. After that c[1]-c[2]
            // is the length and c[0]-c[1] the thickness in both directions, and c[1] is where the
            // line starts on its far side from the line before.
            const GeomPoint last = c[3];
            c[3] = c[2];
            c[2] = c[1];
            c[1] = c[0];
            c[0] = last;
        }
        const double length = GeomDistance2P(c[1], c[2]);
        const double thickness = GeomDistance2P(c[0], c[1]);
        lengths[static_cast<std::size_t>(j)] = length;
        thicknesses[static_cast<std::size_t>(j)] = thickness;
        // Starting with -1 makes the first line set r0 even if its length is 0. On equal lengths
        // the earlier line is kept.
        if (longest < 0 || length > lmax) {
            lmax = length;
            longest = j;
            r0 = c[1];
        }
        ht += thickness;
    }
    // r0 was taken at the longest line and moves on to the last one, becoming the lower-left
    // corner of the block. With three lines and the first one longest it moves two line steps. The
    // height is the sum of the thicknesses plus the k - 1 gaps between them.
    r0 = Plus(r0, down, (k - 1 - longest) * (lp + t));
    ht += (k - 1) * lp;

    const LeaderFrameStyle& lf = m_leaderFrame;
    const int frameType = lf.m_FrameType;
    const double frameSize = std::fabs(static_cast<double>(lf.m_FrameSize));
    // Minimum box: the block grows to the size, the text stays in its middle.
    GeomPoint shift{0.0, 0.0};
    if (lf.m_FrameFixed == 0 && lf.m_FrameSize < MinimumBoxThreshold &&
        frameSize > m_textStyle.m_Height) {
        // Size -10 with text height 4 gives d = 6: the block becomes 6 longer and 6 higher. It
        // grows from its lower-left corner, so the texts move 3 along and 3 up to stay in the
        // middle.
        const double d = frameSize - m_textStyle.m_Height;
        lmax += d;
        ht += d;
        shift = Plus(Plus(shift, along, d / 2), down, -d / 2);
    }

    // Fixed frame: the text is scaled so that the frame takes the given size.
    if (lf.m_FrameFixed != 0 && frameType != Frame::None) {
        // Half the diagonal, rho, is the radius of the circle through the block's corners. Round
        // and polygonal frames are built on it, so their size depends on length and height
        // together, while the box-like frames depend on the height alone.
        const GeomPoint centre = Plus(Plus(r0, along, lmax / 2), down, -ht / 2);
        const double rho = GeomDistance2P(centre, r0);
        double measure = 0.0;
        double target = frameSize;
        switch (frameType) {
        case Frame::Ruled:
        case Frame::Rectangle:
        case Frame::Capsule:
        case Frame::Bar:
            measure = ht;
            break;
        case Frame::Circle:
        case Frame::HexagonFlat:
        case Frame::FittedCircle:
            measure = rho;
            // The measure is a radius here (for the flat hexagon, half the distance between
            // opposite sides), so the wanted size is halved to match.
            target = frameSize / 2;
            break;
        default: {
            const int sides = frameType == Frame::HexagonPointed ? 6 : 3;
            double px[7];
            double py[7];
            // Builds the figure the frame would have and measures it: a hexagon from corner to
            // opposite corner, a triangle from a corner to the opposite side. Orientation does not
            // change either, so 0 will do. With rho = 5 the triangle's corner lies 10 from the
            // centre and its side 5, a height of 15; a frame size of 30 then gives the factor 2.
            MakePolygon(sides, 0, rho, centre.x, centre.y, px, py);
            if (sides == 6) {
                measure = GeomDistance2P(px[0], py[0], px[3], py[3]);
            } else {
                GeomPoint foot{px[0], py[0]};
                GeomPerpendicularFoot(GeomPoint{px[1], py[1]}, GeomPoint{px[2], py[2]},
                                      GeomPoint{px[0], py[0]}, &foot);
                measure = GeomDistance2P(GeomPoint{px[0], py[0]}, foot);
            }
            break;
        }
        }
        // A block without extent cannot be scaled to a size: it keeps its own.
        const double sigma =
            measure > 0.0 && std::isfinite(target / measure) ? target / measure : 1.0;
        // The scaled sizes are stored in the string's own style because BuildFrame reads thickness
        // and line pitch from it again; the frame and the underlines would not match the text
        // otherwise.
        m_textStyle.m_Height = static_cast<float>(m_textStyle.m_Height * sigma);
        m_textStyle.m_Width = static_cast<float>(m_textStyle.m_Width * sigma);
        m_textStyle.m_Pitch = static_cast<float>(m_textStyle.m_Pitch * sigma);
        m_textStyle.m_LinePitch = static_cast<float>(m_textStyle.m_LinePitch * sigma);
        lmax *= sigma;
        ht *= sigma;
        t = vertical ? m_textStyle.m_Width : m_textStyle.m_Height;
        lp = m_textStyle.m_LinePitch;
        // The code indexes tables of three columns and three rows here and the nine grid points
        // below, so it has to lie in 0 to 8.
        const int code = CTextElement::EffectivePosition(m_textStyle.m_Position);
        static constexpr double Column[3] = {0.0, -0.5, -1.0};
        // Distance from the anchor down to the lower edge of the block, by row, as long as the
        // first line sits at the anchor. For three lines of thickness 2 with gaps of 1 the height
        // is 8: the edge is 6 below when the first line stands on the anchor, 7 when its middle is
        // there and 8 when its top is. The corner is computed anew because scaling leaves the
        // anchor where it is.
        const double b[3] = {ht - t, ht - t / 2, ht};
        r0 = Plus(Plus(anchor, along, Column[code % 3] * lmax), down, b[code / 3]);
    }

    // The block grid: g0 lower-left, g4 centre, g8 upper-right; gc is the point of code c.
    GeomPoint g[9];
    for (int col = 0; col < 3; ++col) {
        g[col] = Plus(r0, along, col == 0 ? 0.0 : (col == 1 ? lmax / 2 : lmax));
        g[3 + col] = Plus(g[col], down, -ht / 2);
        g[6 + col] = Plus(g[col], down, -ht);
    }
    // With several lines the position code places the whole block at the anchor.
    const int code = CTextElement::EffectivePosition(m_textStyle.m_Position);
    // Up to here the first line sits at the anchor. The block is lifted until its own point for
    // the code gets there: with the three lines above and code 0 by 6, so that the last line
    // stands on the anchor. Codes 6 to 8 need no move, since the top of the first line is already
    // the top of the block.
    const double e = code < 6 && k >= 2 ? GeomDistance2P(anchor, g[code]) : 0.0;
    const GeomPoint firstBase = Plus(anchor, down, -e);
    // Order is upper-left, lower-left, lower-right, upper-right. BuildFrame depends on it for its
    // lines, arcs and underlines.
    const GeomPoint corners[4] = {Plus(g[6], down, -e), Plus(g[0], down, -e), Plus(g[2], down, -e),
                                  Plus(g[8], down, -e)};

    // Fitting the lines of a fitted-circle frame into the circle, each in its own band.
    std::vector<FittedLine> fitted(static_cast<std::size_t>(k));
    const bool fitting = frameType == Frame::FittedCircle && k >= 2;
    // Corners 0 and 2 are diagonal, so this is the middle of the block and of the circle
    // BuildFrame draws around it.
    const GeomPoint circleCentre = Middle(corners[0], corners[2]);
    if (fitting) {
        const double radius = frameSize / 2;
        // The circle is cut into k bands of equal height. Fitting is done around the origin with
        // upright text; the finished boxes are turned to the text angle and moved to the circle's
        // centre afterwards.
        const double band = frameSize / k;
        const double q = lp / 2;
        ElementTransform turn;
        GeomMakeTransform(GeomPoint{0, 0}, m_textStyle.m_Angle, 1.0, 1.0, 0, GeomPoint{0, 0},
                          &turn);
        for (int d = 0; d < k; ++d) {
            FittedLine& line = fitted[static_cast<std::size_t>(d)];
            const double length = lengths[static_cast<std::size_t>(d)];
            const double thickness = thicknesses[static_cast<std::size_t>(d)];
            std::array<GeomPoint, 4> box{};
            if (d > 0 && d < k - 1) {
                const double top = radius - d * band - q;
                const double bottom = radius - (d + 1) * band + q;
                // The band edge further from the centre is where the circle is narrower, so it
                // decides the usable width. With radius 6, three lines and a line pitch of 1, the
                // middle band runs from 1.5 to -1.5 and the half chord is sqrt(36 - 2.25), about
                // 5.81.
                const double edge = std::fabs(top) >= std::fabs(bottom) ? top : bottom;
                const double chord = std::sqrt(std::max(0.0, radius * radius - edge * edge));
                const double half = length / 2;
                // Written as a negated comparison so that a value that is not a number is turned
                // away too, before the divisions below. The line keeps its unfitted state.
                if (!(thickness > 0.0) || !(radius > 0.0)) {
                    continue;
                }
                if (half / thickness <= chord / radius) {
                    line.scale = ((lp + frameSize) / k) / thickness;
                } else {
                    // A line that is long for its thickness is limited by the chord: half its
                    // length is scaled to half the chord. Length 4 with a half chord of 6 gives
                    // the factor 3.
                    line.scale = chord / half;
                }
                box = {GeomPoint{-chord, bottom}, GeomPoint{chord, bottom}, GeomPoint{chord, top},
                       GeomPoint{-chord, top}};
            } else {
                const double y0 = radius - frameSize / k + original.m_LinePitch / 2.0;
                // The first and last line lie under the curve of the circle. A ray from the middle
                // of the text's base through its upper right corner is followed to the circle;
                // text scaled to that point keeps its proportions and touches the circle with its
                // corner. The last line is computed as if it were the first.
                const GeomPoint from{0.0, y0};
                const GeomPoint to{length / 2, y0 + thickness};
                const std::vector<GeomPoint> hits =
                    CircleHits(from, to, GeomCircleData{0.0, 0.0, radius}, true);
                const double reach = GeomDistance2P(from, to);
                if (hits.empty() || !(reach > 0.0)) {
                    continue;
                }
                // The ray's line meets the circle on both sides; the higher hit is the one on the
                // side of the text.
                GeomPoint top = hits.front();
                for (const GeomPoint& p : hits) {
                    if (p.y > top.y) {
                        top = p;
                    }
                }
                // Radius 5, two lines and no line pitch put the base at height 0. A text of length
                // 3 and thickness 2 has its corner at (1.5, 2), 2.5 away; the ray meets the circle
                // at (3, 4), 5 away, so the factor is 2.
                line.scale = GeomDistance2P(from, top) / reach;
                if (d == 0) {
                    box = {GeomPoint{-top.x, y0}, GeomPoint{top.x, y0}, top,
                           GeomPoint{-top.x, top.y}};
                } else {
                    // The last line takes the first line's box mirrored to the bottom of the
                    // circle, with the corners in the usual order: the lower two now lie on the
                    // circle.
                    box = {GeomPoint{-top.x, -top.y}, GeomPoint{top.x, -top.y},
                           GeomPoint{top.x, -y0}, GeomPoint{-top.x, -y0}};
                }
            }
            for (GeomPoint& p : box) {
                GeomPoint turned{};
                GeomTransformPoint(p, turn, &turned);
                p = GeomPoint{turned.x + circleCentre.x, turned.y + circleCentre.y};
            }
            line.box = box;
            // The base is the box point that belongs to the position code, because the text
            // created there is placed by that same code.
            line.base = BoxPointOf(box, code);
            line.fitted = true;
        }
    }

    // One text per line, taking the current attributes.
    for (int j = 0; j < k; ++j) {
        const FittedLine& line = fitted[static_cast<std::size_t>(j)];
        const std::string_view chars = lines[static_cast<std::size_t>(j)];
        if (line.fitted) {
            TextStyle style = m_textStyle;
            style.m_Height = static_cast<float>(original.m_Height * line.scale);
            style.m_Width = static_cast<float>(original.m_Width * line.scale);
            style.m_Pitch = static_cast<float>(original.m_Pitch * line.scale);
            AddChild(std::make_unique<CTextElement>(line.base.x, line.base.y, &style, chars));
            continue;
        }
        // Ordinary placement, one line step per text from the first base, plus the offset that
        // centres the text in a minimum box. Fitted lines have skipped this.
        const GeomPoint base = Plus(Plus(firstBase, down, j * (lp + t)), shift, 1.0);
        AddChild(std::make_unique<CTextElement>(base.x, base.y, &m_textStyle, chars));
    }

    const double cx[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
    const double cy[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
    BuildFrame(k, lmax, ht, cx, cy);

    if (fitting && lf.m_UnderLine != 0) {
        // Separators between the fitted lines, each a chord of the circle half a line pitch
        // below its line's band.
        const CurrentAttributesOverride frameAttributes(lf.m_FrameColor, lf.m_FrameLineType,
                                                        lf.m_FrameLineWidth);
        const double q = lp / 2;
        const double theta = m_textStyle.m_Angle;
        // Half a line pitch at right angles to the text, towards the next line: at angle 0 it is
        // (0, -q).
        const GeomPoint offset{q * std::sin(theta), -q * std::cos(theta)};
        for (int d = 0; d + 1 < k; ++d) {
            const FittedLine& line = fitted[static_cast<std::size_t>(d)];
            if (!line.fitted) {
                continue;
            }
            const GeomPoint a = Plus(line.box[0], offset, 1.0);
            const GeomPoint b = Plus(line.box[1], offset, 1.0);
            // The lower edge of the box may end short of the circle, so it is extended to both
            // crossings. Without two of them there is no chord to draw.
            const std::vector<GeomPoint> hits = CircleHits(
                a, b, GeomCircleData{circleCentre.x, circleCentre.y, frameSize / 2}, true);
            if (hits.size() >= 2) {
                AddIfValid(*this, MakeLine(hits[0], hits[1]));
            }
        }
    }
    // The leader comes last because it looks for the frame outline among the children added so
    // far.
    BuildLeader(k);
    return 1;
}

// The corners come in the order upper-left, lower-left, lower-right, upper-right, and lmax and ht
// have to be the length and height of that same block. Adds the outline first and the underlines
// after it, since the underlines are cut to the outline.
int CStringElement::BuildFrame(int lineCount, double lmax, double ht, const double* cx,
                               const double* cy) {
    const LeaderFrameStyle& lf = m_leaderFrame;
    // Has to be a named local: the override lasts as long as the object, and the frame elements
    // are created before the function returns.
    const CurrentAttributesOverride frameAttributes(lf.m_FrameColor, lf.m_FrameLineType,
                                                    lf.m_FrameLineWidth);
    const StringLayoutAxes axes = MakeStringLayoutAxes(m_textStyle);
    const GeomPoint along = axes.along;
    const GeomPoint down = axes.down;
    const double t = axes.thickness;
    const double lp = m_textStyle.m_LinePitch;
    const GeomPoint c[4] = {{cx[0], cy[0]}, {cx[1], cy[1]}, {cx[2], cy[2]}, {cx[3], cy[3]}};
    const GeomPoint leftMiddle = Plus(c[0], down, ht / 2);
    const GeomPoint centre = Plus(leftMiddle, along, lmax / 2);
    const GeomPoint rightMiddle = Plus(leftMiddle, along, lmax);
    const double rho = GeomDistance2P(centre, c[1]);
    const int frameType = lf.m_FrameType;
    // The texts are already among the children. This index and frameEnd mark off the outline, so
    // that neither texts nor the underlines being added are taken for parts of it.
    const int firstFrameChild = GetChildCount();

    auto polygon = [&](int sides, int orientation) {
        double px[7];
        double py[7];
        MakePolygon(sides, orientation, rho, centre.x, centre.y, px, py);
        std::vector<GeomPoint> points;
        for (int i = 0; i <= sides; ++i) {
            points.push_back(GeomPoint{px[i], py[i]});
        }
        AddIfValid(*this, MakePolyline(points));
    };
    switch (frameType) {
    case Frame::Rectangle:
    case Frame::Ruled:
        AddIfValid(*this, MakePolyline({c[0], c[1], c[2], c[3], c[0]}));
        if (frameType == Frame::Ruled) {
            const GeomPoint side{c[1].x - c[0].x, c[1].y - c[0].y};
            for (int i = 1; i < lineCount; ++i) {
                // The rules divide the box evenly by the number of lines, at 1/4, 1/2 and 3/4 of
                // the height for four lines, without looking at where each text ended up.
                const double f = static_cast<double>(i) / lineCount;
                AddIfValid(*this, MakeLine(Plus(c[0], side, f), Plus(c[3], side, f)));
            }
        }
        break;
    case Frame::TriangleUp:
        polygon(3, 1);
        break;
    case Frame::TriangleDown:
        polygon(3, 0);
        break;
    case Frame::Capsule: {
        AddIfValid(*this, MakeLine(c[0], c[3]));
        AddIfValid(*this, MakeLine(c[1], c[2]));
        const auto direction = [](GeomPoint from, GeomPoint to) {
            return GeomVectorAngle(GeomPoint{to.x - from.x, to.y - from.y});
        };
        // The ends are half circles around the middles of the short sides. The left arc goes from
        // the upper to the lower corner and the right one from the lower to the upper; swapping
        // start and end would take the other half, on the text's side.
        AddIfValid(*this, std::make_unique<CArcElement>(leftMiddle.x, leftMiddle.y, ht / 2,
                                                        direction(leftMiddle, c[0]),
                                                        direction(leftMiddle, c[1])));
        AddIfValid(*this, std::make_unique<CArcElement>(rightMiddle.x, rightMiddle.y, ht / 2,
                                                        direction(rightMiddle, c[2]),
                                                        direction(rightMiddle, c[3])));
        break;
    }
    case Frame::Circle:
    case Frame::FittedCircle:
        AddIfValid(*this, std::make_unique<CCircleElement>(centre.x, centre.y, rho));
        break;
    case Frame::HexagonPointed:
        polygon(6, 1);
        break;
    case Frame::HexagonFlat:
        polygon(6, 0);
        break;
    case Frame::Bar:
        AddIfValid(*this, MakeLine(c[1], c[2]));
        break;
    default:
        break;
    }
    const int frameEnd = GetChildCount();

    // A fitted circle gets its separators from BuildChildren, which knows the band of each line.
    if (frameType == Frame::FittedCircle || lf.m_UnderLine == 0) {
        return 1;
    }
    // With a frame the last line has no underline: the frame closes it.
    const int underlined = frameType == Frame::None ? lineCount : lineCount - 1;
    bool outlined = false;
    for (int i = firstFrameChild; i < frameEnd; ++i) {
        const std::uint8_t type = m_children[static_cast<std::size_t>(i)]->GetType();
        outlined = outlined || type == ElementType::Circle || type == ElementType::Arc ||
                   type == ElementType::Polyline;
    }
    // Without a circle, arc or polyline there is nothing to cut the underline to. This covers the
    // bar frame, which is a single line, and a frame whose figure was too degenerate to be added;
    // the underline then gets the length of the block.
    const bool plain = frameType == Frame::Ruled || frameType == Frame::None ||
                       frameType == Frame::Rectangle || !outlined;
    for (int j = 0; j < underlined; ++j) {
        // The lower edge of line j, measured from the top of the block: with thickness 2 and line
        // pitch 1 the underlines lie at 2, 5 and 8.
        const GeomPoint p = Plus(c[0], down, j * (lp + t) + t);
        if (plain) {
            AddIfValid(*this, MakeLine(p, Plus(p, along, lmax)));
            continue;
        }
        // The underline reaches the frame outline on both sides.
        const GeomPoint m = Plus(p, along, lmax / 2);
        const double reach = std::max(lmax, ht);
        const GeomPoint from = Plus(m, along, -reach);
        const GeomPoint to = Plus(m, along, reach);
        std::optional<double> r;
        int crossings = 0;
        int arcsUsed = 0;
        bool needTwo = false;
        for (int i = firstFrameChild; i < frameEnd; ++i) {
            const CDrawElement& child = *m_children[static_cast<std::size_t>(i)];
            const std::uint8_t type = child.GetType();
            if (type == ElementType::Circle) {
                GeomCircleData circle{};
                static_cast<const CCircleElement&>(child).GetData(circle.cx, circle.cy,
                                                                  circle.radius);
                const std::vector<GeomPoint> hits = CircleHits(from, to, circle, true);
                if (hits.size() >= 2) {
                    AddIfValid(*this, MakeLine(hits[0], hits[1]));
                }
                // The chord is complete, so the collected distance is cleared to keep the code
                // after the loop from adding a second line.
                r.reset();
                crossings = 0;
                break;
            }
            if (type == ElementType::Arc) {
                if (arcsUsed == 2) {
                    continue;
                }
                ++arcsUsed;
                // For a capsule the underline has to meet the arcs at least twice before it is
                // drawn; its straight lines are passed over. For a polygon one crossing is enough,
                // because the line is drawn with the same length on both sides of the middle.
                needTwo = true;
            } else if (type != ElementType::Polyline) {
                continue;
            }
            for (const GeomPoint& hit : ChildHits(from, to, child)) {
                // The furthest crossing sets the half length: hits 4 and 5 away from the middle
                // give an underline reaching 5 to each side.
                r = std::max(r.value_or(0.0), GeomDistance2P(m, hit));
                ++crossings;
            }
        }
        if (r && crossings >= (needTwo ? 2 : 1)) {
            AddIfValid(*this, MakeLine(Plus(m, along, -*r), Plus(m, along, *r)));
        }
    }
    return 1;
}

namespace {

// Appends one arrow head of kind `kind` (the absolute arrow type) at p for the leader direction
// `phi` (radians); `first` chooses the side of a half head.
void AddArrowHead(CStringElement& string, int kind, GeomPoint p, double phi, double size,
                  bool first) {
    // phi points from the tip along the leader, so the strokes at plus and minus alpha open
    // backwards over the leader. Open and closed heads therefore span twice alpha: 30 or 60
    // degrees.
    const double psi = phi * RadiansToDegrees;
    double alpha = 0.0;
    switch (kind) {
    case Arrow::Open15:
    case Arrow::Closed15:
    case Arrow::Half15:
        alpha = 15.0;
        break;
    case Arrow::Open30:
    case Arrow::Closed30:
    case Arrow::Half30:
        alpha = 30.0;
        break;
    default:
        break;
    }
    const GeomPoint b1 = Polar(p, Wrap(psi + alpha, 360.0), size);
    const GeomPoint b2 = Polar(p, Wrap(psi - alpha, 360.0), size);
    switch (kind) {
    case Arrow::Dot:
        AddIfValid(string, std::make_unique<CPointElement>(p.x, p.y));
        break;
    case Arrow::Open15:
    case Arrow::Open30:
        AddIfValid(string, MakePolyline({b1, p, b2}));
        break;
    case Arrow::Tick: {
        // The tick crosses the leader at 45 degrees and extends by the size to both sides of the
        // point, twice the size in total.
        const double across = Wrap(psi + 45.0, 360.0);
        AddIfValid(string, MakeLine(Polar(p, across, size), Polar(p, across, -size)));
        break;
    }
    case Arrow::Closed15:
    case Arrow::Closed30:
        AddIfValid(string, MakePolyline({b1, p, b2, b1}));
        break;
    case Arrow::Circle:
        // The size is the diameter of the circle, which is centred on the point itself.
        AddIfValid(string, std::make_unique<CCircleElement>(p.x, p.y, size / 2));
        break;
    case Arrow::Half15:
    case Arrow::Half30: {
        double wrapped = psi;
        if (std::isfinite(wrapped)) {
            while (wrapped < 0.0) {
                wrapped += 360.0;
            }
            while (wrapped > 360.0) {
                wrapped -= 360.0;
            }
        }
        const bool rightward = wrapped <= RightwardUpTo || wrapped >= RightwardFrom;
        // With `first` set, the stroke goes to the upper side: a leader at 0 degrees gets it at
        // 15, one at 180 gets it at 165. The head at the other end passes false and looks back
        // along the leader, so for a leader at 0 its direction is 180 and its stroke lies at 195,
        // on the lower side.
        const double beta = rightward == first ? wrapped + alpha : wrapped - alpha;
        AddIfValid(string, MakeLine(p, Polar(p, Wrap(beta, 360.0), size)));
        break;
    }
    default:
        break;
    }
}

} // namespace

// Draws the leader and its arrow heads. Fewer than two points is no failure, as a string may stand
// without a leader, so that case also returns 1.
int CStringElement::BuildLeader(int) {
    const int n = GetPointCount();
    if (n < 2) {
        return 1;
    }
    const LeaderFrameStyle& lf = m_leaderFrame;
    const CurrentAttributesOverride arrowAttributes(lf.m_ArrowColor, lf.m_ArrowLineType,
                                                    lf.m_ArrowLineWidth);
    const GeomPoint p0{m_xs[0], m_ys[0]};
    const GeomPoint p1{m_xs[1], m_ys[1]};
    double phi = GeomVectorAngle(GeomPoint{p1.x - p0.x, p1.y - p0.y});
    // A full turn is the same direction as 0, and the angle is kept below it.
    if (phi >= FullTurn) {
        phi = 0.0;
    }
    const int frameType = lf.m_FrameType;

    // The frame outline: the first circle or polyline child.
    const CDrawElement* outline = nullptr;
    // The search has to come before the leader is added, which is a polyline itself. A capsule is
    // left out because its outline consists of separate lines and arcs, treated on their own
    // below.
    if (frameType != Frame::None && frameType != Frame::Capsule) {
        for (const auto& child : m_children) {
            if (child->GetType() == ElementType::Circle ||
                child->GetType() == ElementType::Polyline) {
                outline = child.get();
                break;
            }
        }
    }

    // The leader's last segment runs from the anchor to the point before it and stops at the
    // frame outline.
    const GeomPoint anchor{m_xs[static_cast<std::size_t>(n - 1)],
                           m_ys[static_cast<std::size_t>(n - 1)]};
    const GeomPoint previous{m_xs[static_cast<std::size_t>(n - 2)],
                             m_ys[static_cast<std::size_t>(n - 2)]};
    // The leader keeps ending at the anchor when there is no frame, when the frame is a bar, or
    // when the last segment does not cross the outline.
    GeomPoint end = anchor;
    switch (frameType) {
    case Frame::Circle:
    case Frame::FittedCircle:
        if (outline && outline->GetType() == ElementType::Circle) {
            const std::vector<GeomPoint> hits = ChildHits(anchor, previous, *outline);
            if (!hits.empty()) {
                // The hits are ordered from the anchor, so this is the crossing nearest to it.
                // With the anchor in the middle of a circle of radius 5 and the previous point 20
                // to the left, the leader ends 5 to the left of the anchor.
                end = hits.front();
            }
        }
        break;
    case Frame::Ruled:
    case Frame::Rectangle:
    case Frame::TriangleUp:
    case Frame::TriangleDown:
    case Frame::HexagonPointed:
    case Frame::HexagonFlat:
        if (outline && outline->GetType() == ElementType::Polyline) {
            const std::vector<GeomPoint> hits = ChildHits(anchor, previous, *outline);
            if (!hits.empty()) {
                end = hits.front();
            }
        }
        break;
    case Frame::Capsule: {
        // The capsule's two lines and two arcs; the crossing nearest the outer point wins.
        int lines = 0;
        int arcs = 0;
        std::optional<double> best;
        for (const auto& child : m_children) {
            const std::uint8_t type = child->GetType();
            // Takes the first two lines and the first two arcs and passes over the rest.
            // BuildFrame adds the capsule's own lines before any underlines, so the leader cannot
            // stop at an underline; this depends on that order.
            if (type == ElementType::Line ? lines++ >= 2
                                          : (type != ElementType::Arc || arcs++ >= 2)) {
                continue;
            }
            for (const GeomPoint& hit : ChildHits(anchor, previous, *child)) {
                const double dist = GeomDistance2P(hit, previous);
                if (!best || dist < *best) {
                    best = dist;
                    end = hit;
                }
            }
        }
        break;
    }
    default:
        break;
    }

    std::vector<GeomPoint> leader;
    for (int i = 0; i < n; ++i) {
        leader.push_back(
            GeomPoint{m_xs[static_cast<std::size_t>(i)], m_ys[static_cast<std::size_t>(i)]});
    }
    // Only the drawn leader is shortened; the string's own points keep the anchor.
    leader.back() = end;
    AddIfValid(*this, MakePolyline(leader));

    const int kind = std::abs(static_cast<int>(lf.m_ArrowType));
    const double size = lf.m_ArrowSize;
    AddArrowHead(*this, kind, p0, phi, size, true);
    if (frameType == Frame::None && lf.m_ArrowType < 0) {
        // Without a frame the end is still the anchor. The direction is taken from there back to
        // the previous point, so the second head opens over the last segment just as the first one
        // opens over the first.
        const double back = GeomVectorAngle(GeomPoint{previous.x - end.x, previous.y - end.y});
        AddArrowHead(*this, kind, end, back, size, false);
    }
    return 1;
}
