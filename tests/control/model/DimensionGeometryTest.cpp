// Dimension geometry: the children each kind builds from its inputs (dimension line or arc,
// extension lines, arrow heads of every type, leaders and where the value text goes), the
// attributes each group of children is made with, and degenerate inputs.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace elementtest;

// Multiplying degrees by this gives the radians that the trigonometric functions and the expected
// angles use: 30 * Degree is Pi / 6.
constexpr double Degree = Pi / 180.0;
// Default tolerance for coordinates computed in double. Comparisons that pass through a float
// setting or a float style angle use a wider tolerance of their own.
constexpr double Tol = 1e-9;

// One-letter names keep the expected child lists short enough to read as the order of children: L,
// P, P, L, L, X is a dimension line, two heads, two extension lines and the value text.
constexpr std::uint8_t L = ElementType::Line;
constexpr std::uint8_t P = ElementType::Polyline;
constexpr std::uint8_t X = ElementType::Text;

// Constructor arguments of one dimension, with points kept as points until Make splits them into
// coordinate arrays. The defaults describe a horizontal dimension with all base values zero, no
// points, no text and automatic placement.
struct Inputs {
    int kind = CDimensionElement::KindHorizontal;
    // What the eight values mean depends on the kind. Length kinds and chamfers use two points and
    // leave the last four at zero, radial kinds use the centre and a point on the circle, and the
    // angle uses the vertex, a point on each leg and a point in the bisector direction.
    std::array<double, 8> base{};
    // Definition points place the dimension line, arc or leader. The first is the one that sets
    // its distance, and further ones refine it, for example by giving the line itself or an end
    // for the leader.
    std::vector<GeomPoint> defs;
    // Display points optionally move the value text. An empty list leaves the text where the
    // definition points put it.
    std::vector<GeomPoint> dsps;
    std::string text;
    // As the placement test exercises it, 0 lets the position of the text decide, 1 keeps the
    // inside layout even for a text beyond the feet, and 2 asks for the outside layout.
    std::int16_t placement = 0;
};

// Splits the points into parallel x and y arrays, because the constructor takes raw pointers with
// a count. The arrays are locals that die when Make returns, so the pointers are good only during
// construction. The tests set the style before calling this, so that the children are built from
// it.
std::unique_ptr<CDimensionElement> Make(const Inputs& in) {
    std::vector<double> dx, dy, sx, sy;
    for (const GeomPoint& p : in.defs) {
        dx.push_back(p.x);
        dy.push_back(p.y);
    }
    for (const GeomPoint& p : in.dsps) {
        sx.push_back(p.x);
        sy.push_back(p.y);
    }
    return std::make_unique<CDimensionElement>(
        in.kind, in.base.data(), static_cast<int>(in.defs.size()), dx.data(), dy.data(),
        static_cast<int>(in.dsps.size()), sx.data(), sy.data(), in.text, 1, in.placement);
}

// Builds the inputs of a dimension between two measured points. The kind is passed as a number by
// the tests: 0 is horizontal, 1 vertical and 2 aligned. The order of p1 and p2 is kept, which the
// tests on point ordering depend on.
Inputs Length(int kind, GeomPoint p1, GeomPoint p2, std::vector<GeomPoint> defs,
              std::vector<GeomPoint> dsps = {}, std::string text = "") {
    Inputs in;
    in.kind = kind;
    in.base = {p1.x, p1.y, p2.x, p2.y, 0, 0, 0, 0};
    in.defs = std::move(defs);
    in.dsps = std::move(dsps);
    in.text = std::move(text);
    return in;
}

// Puts the centre at the origin and the circle point at (radius, 0), so the first arrow tip is
// expected on the positive x axis. A radius of zero makes both points coincide, and a negative one
// puts the circle point left of the centre.
Inputs Radial(int kind, double radius, std::vector<GeomPoint> defs,
              std::vector<GeomPoint> dsps = {}) {
    Inputs in;
    in.kind = kind;
    in.base = {0, 0, radius, 0, 0, 0, 0, 0};
    in.defs = std::move(defs);
    in.dsps = std::move(dsps);
    return in;
}

// Reduces a composite to the type of each child in drawing order, so that one comparison checks
// count, kind and order together. Tests assert on this list first, because later checks address
// children by fixed index.
std::vector<std::uint8_t> ChildTypes(const CCompositeElement& composite) {
    std::vector<std::uint8_t> types;
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite.GetChild(i, &child);
        types.push_back(child->GetType());
    }
    return types;
}

// Reports a missing child as a test failure but still has to return a reference, and a fatal
// assertion cannot be used in a function that returns a value.
const CDrawElement& ChildAt(const CCompositeElement& composite, int index) {
    CDrawElement* child = nullptr;
    composite.GetChild(index, &child);
    EXPECT_NE(child, nullptr) << "no child " << index;
    // Static so that the returned reference stays valid after the call. It is a line, so a caller
    // expecting another type gets an exception from its reference cast and not a bad read.
    static CLineElement none;
    return child ? *child : none;
}

struct Segment {
    GeomPoint a;
    GeomPoint b;
};

// The cast is to a reference, so a child of the wrong type throws std::bad_cast and fails the test
// there, where a pointer cast would yield null.
Segment LineOf(const CDrawElement& e) {
    Segment s{};
    dynamic_cast<const CLineElement&>(e).GetData(s.a.x, s.a.y, s.b.x, s.b.y);
    return s;
}

std::vector<GeomPoint> PointsOf(const CDrawElement& e) {
    const auto& poly = dynamic_cast<const CPolylineElement&>(e);
    // Both arrays are sized from the point count before GetData fills them, since it receives bare
    // pointers. Only the first count entries are then read back.
    std::vector<double> xs(static_cast<std::size_t>(poly.GetPointCount()));
    std::vector<double> ys(xs.size());
    int count = 0;
    poly.GetData(count, xs.data(), ys.data());
    std::vector<GeomPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]});
    }
    return points;
}

struct Placed {
    GeomPoint at;
    TextStyle style;
    std::string text;
};

// Collects position, style and string in one call, so a test can check where the text stands, its
// angle and its content from the same child.
Placed TextOf(const CDrawElement& e) {
    Placed p{};
    dynamic_cast<const CTextElement&>(e).GetData(&p.at.x, &p.at.y, &p.style, &p.text);
    return p;
}

// The last child, which for every kind is the value text.
Placed ValueText(const CCompositeElement& d) {
    return TextOf(ChildAt(d, d.GetChildCount() - 1));
}

// Compares each coordinate separately, so the tolerance bounds the error in x and in y and not the
// distance between the points.
void ExpectPoint(GeomPoint actual, GeomPoint expected, double tolerance = Tol) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The ends are compared in order. A line drawn from b to a fails even though it looks the same, so
// the expected values also fix the direction in which lines are built.
void ExpectSegment(const CDrawElement& e, GeomPoint a, GeomPoint b, double tolerance = Tol) {
    const Segment s = LineOf(e);
    ExpectPoint(s.a, a, tolerance);
    ExpectPoint(s.b, b, tolerance);
}

// Takes degrees, unlike the element interfaces in these tests, and measures from the origin, which
// is where the angle tests put their vertex.
GeomPoint Polar(double degrees, double dist) {
    return {dist * std::cos(degrees * Degree), dist * std::sin(degrees * Degree)};
}

class DimensionGeometryTest : public ElementFixture {
protected:
    // Returns a reference to the fixture's live settings, so an assignment through it applies to
    // dimensions made afterwards in the same test. Values set in one loop pass stay for the next
    // unless they are set again.
    DimensionStyle& Style() { return m_settings.m_Dim; }
};

// ---- Oblique extension lines ----

TEST(DimensionObliqueShift, MovesAlongTheLineByTheSlantOfTheSideThePointIsOn) {
    // A point 10 away from the line moves 10 * tan(30 degrees), about 5.77, along it. The sign
    // follows the side of the directed line. Reversing the line flips both the side and the
    // direction, so the point (5, 10) still moves to larger x.
    const double t30 = 10 * std::tan(30 * Degree);
    struct Case {
        const char* name;
        GeomPoint a, b;
        double angle;
        GeomPoint p;
        GeomPoint expected;
    };
    // Close to a quarter turn the tangent grows without bound: 0.009 radians short of it, a point
    // 10 away would move more than 1100. Such angles are therefore expected to give no shift at
    // all, as is a line without length, which has no direction.
    const Case cases[] = {
        {"no slant", {0, 0}, {100, 0}, 0.0, {5, 10}, {5, 10}},
        {"left of the line", {0, 0}, {100, 0}, 30 * Degree, {5, 10}, {5 + t30, 10}},
        {"right of the line", {0, 0}, {100, 0}, 30 * Degree, {5, -10}, {5 - t30, -10}},
        {"line the other way", {100, 0}, {0, 0}, 30 * Degree, {5, 10}, {5 + t30, 10}},
        {"a quarter turn", {0, 0}, {100, 0}, Pi / 2, {5, 10}, {5, 10}},
        {"near a quarter turn", {0, 0}, {100, 0}, Pi / 2 - 0.009, {5, 10}, {5, 10}},
        {"minus a quarter turn", {0, 0}, {100, 0}, -Pi / 2, {5, 10}, {5, 10}},
        {"three quarters", {0, 0}, {100, 0}, 3 * Pi / 2 + 0.009, {5, 10}, {5, 10}},
        {"line without length", {3, 3}, {3, 3}, 30 * Degree, {5, 10}, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeomPoint out{};
        // The call reports success even where nothing is shifted, so the output must be the
        // unchanged point in those cases and not the zeros it starts with.
        EXPECT_EQ(CDimensionElement::ObliqueShift(c.a, c.b, c.angle, c.p, &out), 1);
        ExpectPoint(out, c.expected);
    }
}

// ---- Length kinds ----

TEST_F(DimensionGeometryTest, HorizontalOrdersItsPointsAndTheSwitchesFollowTheStoredPoints) {
    // The points are given right to left on purpose. The children come out sorted by x, but the
    // first switch still belongs to the first stored point, here x = 10, so switches 0 and 1 leave
    // just the extension line at x = 0.
    struct Case {
        std::int32_t slineS;
        std::int32_t slineE;
        std::vector<double> extensionXs; // in the order they are made
    };
    const Case cases[] = {{1, 1, {0, 10}}, {0, 1, {0}}, {1, 0, {10}}, {0, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switches " << c.slineS << c.slineE);
        Style().m_SlineS = c.slineS;
        Style().m_SlineE = c.slineE;
        auto d = Make(Length(0, {10, 0}, {0, 0}, {{5, 20}}));
        ASSERT_TRUE(d->IsValid());
        std::vector<std::uint8_t> types = {L, P, P};
        // Extension lines sit between the two heads and the text, so their number shifts the index
        // of the text but not that of the line or the heads.
        types.insert(types.end(), c.extensionXs.size(), L);
        types.push_back(X);
        ASSERT_EQ(ChildTypes(*d), types);
        // The definition point (5, 20) contributes its y to the dimension line, while the ends
        // take their x from the measured points.
        ExpectSegment(ChildAt(*d, 0), {0, 20}, {10, 20});
        for (std::size_t i = 0; i < c.extensionXs.size(); ++i) {
            const double x = c.extensionXs[i];
            // The line starts 3 from the measured point at y = 0, and runs 3 past the dimension
            // line at y = 20.
            ExpectSegment(ChildAt(*d, 3 + static_cast<int>(i)), {x, 3}, {x, 23});
        }
        const Placed text = ValueText(*d);
        EXPECT_EQ(text.text, "10");
        // The text is centred between the feet and lifted 1.5 off the line at y = 20.
        ExpectPoint(text.at, {5, 21.5});
        EXPECT_EQ(text.style.m_Angle, 0.0f);
        // The stored base points keep their order.
        double base[8];
        d->GetBasePoints(base);
        // Indexes 0 and 2 are the x values of the first and second stored point. Sorting for the
        // layout must work on copies, or the switches would change sides.
        EXPECT_EQ(base[0], 10);
        EXPECT_EQ(base[2], 0);
    }
}

TEST_F(DimensionGeometryTest, ExtensionLinesKeepTheGapOrAFixedLength) {
    // A gap of zero or more is measured from the measured point towards the line, and a negative
    // one gives a fixed length back from the line. Either way the start is held between the point
    // and the line. With the line at 2 and a gap of -4, the start would be -2 and is held at 0.
    struct Case {
        double lineY;
        float gap;
        double startY;
        double endY;
    };
    const Case cases[] = {
        {20, 3, 3, 23},   // the gap from the measured point
        {2, 3, 2, 5},     // the gap reaches past the line: starts on it
        {20, -4, 16, 23}, // fixed length before the line
        {2, -4, 0, 5},    // the fixed length reaches past the point: starts at it
        {-20, 3, -3, -23},
        {0, 3, 0, 0}, // the point on the line: a line of no length, still a child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line at " << c.lineY << " gap " << c.gap);
        Style().m_SlineDist = c.gap;
        auto d = Make(Length(0, {0, 0}, {10, 0}, {{5, c.lineY}}));
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{L, P, P, L, L, X}));
        ExpectSegment(ChildAt(*d, 3), {0, c.startY}, {0, c.endY});
        // When the measured point lies on the dimension line there is no direction to extend in,
        // so the line has no length and is not valid. It still counts as a child, which keeps the
        // later indexes fixed.
        EXPECT_EQ(ChildAt(*d, 3).IsValid(), c.startY != c.endY);
    }
}

TEST_F(DimensionGeometryTest, ArrowsGoOutsideWhenTheyOrTheTextDoNotFit) {
    // Arrows and text are each checked against the length, not their sum: length 10 takes two
    // arrows of 5 and a text of 3. Below that the heads flip and the line grows by 1.5 head
    // lengths at each end, so 9.99 gives -7.5 to 17.49.
    struct Case {
        const char* name;
        // A dot takes half the arrow size, 2.5 at each end. It fits a length of 8, while at 4 the
        // line grows by 1.5 * 2.5 = 3.75 each way. Type 0 has no head, so its line stays between
        // the feet even when the text does not fit.
        std::uint8_t arrowType;
        double length;
        // Checked directly only for the open heads. For the other types the expected line ends
        // carry the result.
        bool outside;
        double lineFrom;
        double lineTo;
    };
    // The text "AB" is 3 long; the arrow size is 5.
    const Case cases[] = {
        {"open arrows fit", 2, 10, false, 0, 10},
        {"open arrows just do not fit", 2, 9.99, true, -7.5, 17.49},
        {"length 4", 2, 4, true, -7.5, 11.5},
        {"dots need half the size", 7, 8, false, 0, 8},
        {"dots do not fit", 7, 4, true, -3.75, 7.75},
        {"the text does not fit", 0, 2, true, 0, 2},
        {"points need no room", 1, 4, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_ArrowType = c.arrowType;
        auto d = Make(Length(0, {0, 0}, {c.length, 0}, {{c.length / 2, 20}}, {}, "AB"));
        ASSERT_TRUE(d->IsValid());
        ExpectSegment(ChildAt(*d, 0), {c.lineFrom, 20}, {c.lineTo, 20});
        if (c.arrowType == 2) {
            // The legs of the head at the first foot point away from the way the head points.
            const std::vector<GeomPoint> head = PointsOf(ChildAt(*d, 1));
            // An open head is stored as leg end, tip, leg end, so index 1 is the tip in each test
            // that reads a head. The side on which index 0 lies tells which way the head points.
            ASSERT_EQ(head.size(), 3u);
            ExpectPoint(head[1], {0, 20});
            EXPECT_EQ(head[0].x < 0, c.outside);
        }
        if (c.arrowType == 7) {
            double cx = 0, cy = 0, r = 0;
            dynamic_cast<const CCircleElement&>(ChildAt(*d, 1)).GetData(cx, cy, r);
            // The arrow size is the diameter of the dot, so 5 gives a radius of 2.5.
            EXPECT_EQ(r, 2.5);
        }
    }
}

TEST_F(DimensionGeometryTest, TextPlacementDecidesWhereTheDimensionLineEnds) {
    // Length 10 has room for the arrows and the text, so here it is the position of the text or
    // the placement that leads to the outside layout. Then the line runs under the whole text on
    // one side, 30 + 6 = 36, and past the flipped head on the other, 0 - 7.5.
    struct Case {
        const char* name;
        std::int16_t placement;
        GeomPoint display;
        double lineFrom;
        double lineTo;
        // In the outside layout the text starts at the display point and runs away from the feet,
        // so its centre is half its length further on: 30 + 3, or -20 - 3. Inside, the display x
        // is the centre itself.
        double textX;
    };
    // Feet at x = 0 and 10, line at y = 20, text "ABCD" 6 long, arrow size 5.
    const Case cases[] = {
        {"outside, beyond the second foot", 2, {30, 25}, -7.5, 36, 33},
        {"automatic, beyond the second foot", 0, {30, 25}, -7.5, 36, 33},
        {"inside although beyond", 1, {30, 25}, 0, 10, 30},
        {"automatic, between the feet", 0, {5, 25}, 0, 10, 5},
        {"automatic, before the first foot", 0, {-20, 25}, -26, 17.5, -23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in = Length(0, {0, 0}, {10, 0}, {{5, 20}}, {c.display}, "ABCD");
        in.placement = c.placement;
        auto d = Make(in);
        ASSERT_TRUE(d->IsValid());
        EXPECT_EQ(d->GetTextPlacement(), c.placement);
        ExpectSegment(ChildAt(*d, 0), {c.lineFrom, 20}, {c.lineTo, 20});
        // The y is 21.5 for a display point at 25: the text keeps its distance from the line, and
        // only the x of the display point is used.
        ExpectPoint(ValueText(*d).at, {c.textX, 21.5});
    }
}

TEST_F(DimensionGeometryTest, ObliqueAngleSlantsTheExtensionLines) {
    const double slant = 20 * std::tan(30 * Degree);
    struct Case {
        const char* name;
        float dimAngle;
        double footX; // of the first foot, the measured point being at x = 0
    };
    const Case cases[] = {
        {"none", 0.0f, 0},
        {"a quarter turn", static_cast<float>(Pi / 2), 0},
        {"near a quarter turn", static_cast<float>(Pi / 2 + 0.005), 0},
        {"thirty degrees", static_cast<float>(30 * Degree), slant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angle is a float in radians. Values within 0.005 of a quarter turn must behave like
        // no slant, since their tangent would throw the feet far away.
        m_settings.m_DimAngle = c.dimAngle;
        // The definition point between the feet keeps the text between them.
        auto d = Make(Length(2, {0, 0}, {10, 0}, {{5 + c.footX, 20}}));
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{L, P, P, L, L, X}));
        // Both feet move by the same amount, so the line keeps its length of 10 and the value text
        // is unchanged. The tolerance is wider because the slant comes from a float angle.
        ExpectSegment(ChildAt(*d, 0), {c.footX, 20}, {10 + c.footX, 20}, 1e-5);
        // The extension line runs from the measured point towards the slanted foot.
        const Segment e = LineOf(ChildAt(*d, 3));
        // With x passed first, atan2 measures the angle from the vertical. Comparing directions
        // leaves the gap and the overshoot out of this check.
        EXPECT_NEAR(std::atan2(e.b.x - e.a.x, e.b.y - e.a.y), std::atan2(c.footX, 20.0), 1e-6);
        EXPECT_EQ(ValueText(*d).text, "10");
    }
}

TEST_F(DimensionGeometryTest, VerticalAndAlignedKindsMeasureAlongTheirLine) {
    auto vertical = Make(Length(1, {0, 10}, {0, 0}, {{20, 5}}));
    ASSERT_TRUE(vertical->IsValid());
    // A vertical dimension sorts its points by y, so the line runs upwards although the higher
    // point was given first.
    ExpectSegment(ChildAt(*vertical, 0), {20, 0}, {20, 10});
    ExpectSegment(ChildAt(*vertical, 3), {3, 0}, {23, 0});
    Placed text = ValueText(*vertical);
    EXPECT_EQ(text.text, "10");
    EXPECT_FLOAT_EQ(text.style.m_Angle, static_cast<float>(Pi / 2));
    // The text reads upwards, so its upper side faces left and the 1.5 offset is taken from x: 20
    // - 1.5.
    ExpectPoint(text.at, {18.5, 5});

    // Measured points ordered by x; the line through the definition point parallel to them.
    auto aligned = Make(Length(2, {30, 40}, {0, 0}, {{-8, 6}}));
    ASSERT_TRUE(aligned->IsValid());
    // The direction of the measured points is (0.6, 0.8). The definition point (-8, 6) is 10 away
    // from the origin at a right angle to it, so it is itself the first foot, and the other is (30
    // - 8, 40 + 6).
    ExpectSegment(ChildAt(*aligned, 0), {-8, 6}, {22, 46});
    text = ValueText(*aligned);
    EXPECT_EQ(text.text, "50");
    EXPECT_FLOAT_EQ(text.style.m_Angle, static_cast<float>(std::atan2(4.0, 3.0)));
    // The middle of the line is (7, 26). The offset of 1.5 goes along the left normal (-0.8, 0.6),
    // not straight up.
    ExpectPoint(text.at, {7 - 1.5 * 0.8, 26 + 1.5 * 0.6});

    // Two definition points give the line itself.
    auto twoPoints = Make(Length(2, {0, 0}, {40, 0}, {{0, 10}, {40, 50}}));
    ASSERT_TRUE(twoPoints->IsValid());
    // The line through (0, 10) and (40, 50) rises at 45 degrees. The feet are the right-angle
    // projections of the measured points: (0, 0) falls on (-5, 5) and (40, 0) on (15, 25).
    ExpectSegment(ChildAt(*twoPoints, 0), {-5, 5}, {15, 25});
}

TEST_F(DimensionGeometryTest, EachGroupOfChildrenTakesItsStyleAttributes) {
    // Within each attribute the arrow, extension and current values differ, so a child made with
    // the wrong group shows up. The dimension line shares the arrow attributes.
    Style().m_ArrowColor = 6;
    Style().m_ArrowLineType = 1;
    Style().m_ArrowLineWidth = 2;
    Style().m_SlineColor = 7;
    Style().m_SlineLineType = 3;
    Style().m_SlineLineWidth = 4;
    Style().m_TextColor = 8;
    m_settings.m_LineColor = 1;
    m_settings.m_LineType = 9;
    m_settings.m_LineWidth = 10;
    m_settings.m_CurrentLayer = 12;
    auto d = Make(Length(0, {0, 0}, {10, 0}, {{5, 20}}));
    ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{L, P, P, L, L, X}));
    struct Expected {
        std::uint8_t color, lineType, width;
    };
    const Expected expected[] = {{6, 1, 2}, {6, 1, 2}, {6, 1, 2}, {7, 3, 4}, {7, 3, 4}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "child " << i);
        const CDrawElement& child = ChildAt(*d, i);
        EXPECT_EQ(child.GetColor(), expected[i].color);
        EXPECT_EQ(child.GetLineType(), expected[i].lineType);
        EXPECT_EQ(child.GetLineWidth(), expected[i].width);
        EXPECT_EQ(child.GetLayer(), 12);
    }
    const CDrawElement& text = ChildAt(*d, 5);
    EXPECT_EQ(text.GetColor(), 8);
    EXPECT_EQ(ValueText(*d).style.m_Color, 8);
    // The current line settings must read the same after construction, whatever attributes the
    // children were made with, or the next element drawn would take over the dimension's look.
    EXPECT_EQ(m_settings.m_LineColor, 1);
    EXPECT_EQ(m_settings.m_LineType, 9);
    EXPECT_EQ(m_settings.m_LineWidth, 10);
}

// ---- Arrow heads ----

TEST_F(DimensionGeometryTest, ArrowHeadsOfEveryType) {
    // Leg ends for arrow size 2: the legs are 2 long and open 15 or 30 degrees to each side of the
    // line.
    const double c15 = 2 * std::cos(15 * Degree), s15 = 2 * std::sin(15 * Degree);
    const double c30 = 2 * std::cos(30 * Degree), s30 = 1.0;
    // The slanted stroke of type 4 reaches 2 to each side of the tip at 45 degrees, which is
    // sqrt(2) in x and in y, so its full length is twice the arrow size.
    const double r2 = std::sqrt(2.0);
    struct Child {
        std::uint8_t type;
        std::vector<GeomPoint> points; // ends of a line, vertices of a polyline, a point or centre
    };
    struct Case {
        std::uint8_t arrowType;
        GeomPoint tip1, tip2;
        std::vector<Child> children;
    };
    const GeomPoint o{0, 0}, t{10, 0};
    // For the symmetric heads the second is the first turned half a circle about the middle, so
    // (x, y) becomes (10 - x, -y). The closed types 5 and 6 repeat their first vertex as a fourth.
    // Type 0 and the out-of-range 12 add nothing.
    const std::vector<Case> cases = {
        {0, o, t, {}},
        {1, o, t, {{ElementType::Point, {o}}, {ElementType::Point, {t}}}},
        {2, o, t, {{P, {{c15, s15}, o, {c15, -s15}}}, {P, {{10 - c15, -s15}, t, {10 - c15, s15}}}}},
        {3, o, t, {{P, {{c30, s30}, o, {c30, -s30}}}, {P, {{10 - c30, -s30}, t, {10 - c30, s30}}}}},
        {4, o, t, {{L, {{r2, r2}, {-r2, -r2}}}, {L, {{10 + r2, r2}, {10 - r2, -r2}}}}},
        {5,
         o,
         t,
         {{P, {{c15, s15}, o, {c15, -s15}, {c15, s15}}},
          {P, {{10 - c15, -s15}, t, {10 - c15, s15}, {10 - c15, -s15}}}}},
        {6,
         o,
         t,
         {{P, {{c30, s30}, o, {c30, -s30}, {c30, s30}}},
          {P, {{10 - c30, -s30}, t, {10 - c30, s30}, {10 - c30, -s30}}}}},
        {7, o, t, {{ElementType::Circle, {o}}, {ElementType::Circle, {t}}}},
        // Half heads: 8 and 9 on one side of the line, 10 and 11 turned about the middle.
        {8, o, t, {{L, {o, {c15, s15}}}, {L, {t, {10 - c15, s15}}}}},
        {9, o, t, {{L, {o, {c30, s30}}}, {L, {t, {10 - c30, s30}}}}},
        {10, o, t, {{L, {o, {c15, s15}}}, {L, {t, {10 - c15, -s15}}}}},
        {11, o, t, {{L, {o, {c30, s30}}}, {L, {t, {10 - c30, -s30}}}}},
        // Read from right to left the half heads are flipped and stay on the upper side.
        {8, t, o, {{L, {t, {10 - c15, s15}}}, {L, {o, {c15, s15}}}}},
        {10, t, o, {{L, {t, {10 - c15, s15}}}, {L, {o, {c15, -s15}}}}},
        {12, o, t, {}},
    };
    Style().m_ArrowSize = 2.0f;
    Style().m_ArrowColor = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "arrow type " << int(c.arrowType) << " from x " << c.tip1.x);
        Style().m_ArrowType = c.arrowType;
        // Built without points the dimension has no children of its own, so after the call the
        // child count is exactly the number of heads added.
        CDimensionElement d(0, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, "", 0, 0);
        d.AddArrowHeads(2, c.tip1, c.tip2);
        ASSERT_EQ(d.GetChildCount(), static_cast<int>(c.children.size()));
        for (std::size_t i = 0; i < c.children.size(); ++i) {
            const CDrawElement& child = ChildAt(d, static_cast<int>(i));
            const Child& want = c.children[i];
            ASSERT_EQ(child.GetType(), want.type);
            EXPECT_EQ(child.GetColor(), 5);
            if (want.type == L) {
                ExpectSegment(child, want.points[0], want.points[1]);
            } else if (want.type == P) {
                const std::vector<GeomPoint> points = PointsOf(child);
                ASSERT_EQ(points.size(), want.points.size());
                for (std::size_t k = 0; k < points.size(); ++k) {
                    ExpectPoint(points[k], want.points[k]);
                }
            } else if (want.type == ElementType::Point) {
                double x = 0, y = 0;
                dynamic_cast<const CPointElement&>(child).GetData(x, y);
                ExpectPoint({x, y}, want.points[0]);
            } else {
                double x = 0, y = 0, r = 0;
                dynamic_cast<const CCircleElement&>(child).GetData(x, y, r);
                ExpectPoint({x, y}, want.points[0]);
                EXPECT_EQ(r, 1.0);
            }
        }
        // The arrow colour 5 must apply to the heads alone. The current line colour, which this
        // test does not set, has to be back at its value after each call.
        EXPECT_EQ(m_settings.m_LineColor, 15);
    }
    Style().m_ArrowType = 2;
    CDimensionElement one(0, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, "", 0, 0);
    // The first argument says how many heads to add: 0 adds none, 1 a single one and 2 one at each
    // tip. Type 2 is used because it gives one child per head.
    one.AddArrowHeads(0, o, t);
    EXPECT_EQ(one.GetChildCount(), 0);
    one.AddArrowHeads(1, o, t);
    EXPECT_EQ(one.GetChildCount(), 1);
}

// ---- Radius, diameter and jogged radius ----

TEST_F(DimensionGeometryTest, RadiusPointsItsArrowByWhereTheDefinitionPointLies) {
    // Circle of radius 10 about the origin; the text "R10" is 4.5 long.
    struct Case {
        const char* name;
        GeomPoint d1;
        GeomPoint lineFrom;
        GeomPoint textPoint;
        bool legsInside; // the head's legs lie inside the circle: it points outwards
    };
    const Case cases[] = {
        {"inside", {5, 0}, {10, 0}, {5, 0}, true},
        {"outside", {20, 0}, {24.5, 0}, {22.25, 0}, false},
        {"on the circle counts as outside", {10, 0}, {14.5, 0}, {12.25, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(Radial(CDimensionElement::KindRadius, 10, {c.d1}));
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{L, P, X}));
        ExpectSegment(ChildAt(*d, 0), c.lineFrom, {0, 0});
        const std::vector<GeomPoint> head = PointsOf(ChildAt(*d, 1));
        ExpectPoint(head[1], {10, 0});
        // The tip stays on the circle at (10, 0) in each case, so only the side of the legs tells
        // the two directions apart.
        EXPECT_EQ(head[0].x < 10, c.legsInside);
        const Placed text = ValueText(*d);
        EXPECT_EQ(text.text, "R10");
        ExpectPoint(text.at, {c.textPoint.x, c.textPoint.y + 1.5});
    }
}

TEST_F(DimensionGeometryTest, RadiusMovesASecondDefinitionPointOntoTheRadialLine) {
    auto d = Make(Radial(CDimensionElement::KindRadius, 10, {{5, 0}, {2, 3}}));
    ASSERT_TRUE(d->IsValid());
    double xs[4], ys[4];
    int count = 0;
    // Null is passed for the outputs that are not wanted. The point arrays need room for the
    // stored points, two here.
    d->GetData(nullptr, &count, xs, ys, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(count, 2);
    // The second point (2, 3) is projected onto the line from the centre through the first, the x
    // axis, and the element stores the projected point. The radius line then ends there and not at
    // the centre.
    ExpectPoint({xs[1], ys[1]}, {2, 0});
    ExpectSegment(ChildAt(*d, 0), {10, 0}, {2, 0});
}

TEST_F(DimensionGeometryTest, DiameterInsideOrOutsideTheCircle) {
    // The arrow size, from which the run past the far head is worked out: -10 - 1.5 * 5 = -17.5.
    const double a = 5;
    // The text "φ20" is four bytes: 6 long.
    struct Case {
        const char* name;
        std::vector<GeomPoint> defs;
        std::vector<std::uint8_t> types;
        GeomPoint lineFrom, lineTo;
        GeomPoint textPoint;
    };
    const Case cases[] = {
        {"inside: one line across", {{5, 0}}, {L, P, P, X}, {10, 0}, {-10, 0}, {0, 0}},
        {"on the circle counts as inside", {{10, 0}}, {L, P, P, X}, {10, 0}, {-10, 0}, {0, 0}},
        {"outside", {{20, 0}}, {L, P, P, X}, {26, 0}, {-10 - 1.5 * a, 0}, {23, 0}},
        {"outside with a second point", {{20, 0}, {-4, 0}}, {L, P, X}, {26, 0}, {-4, 0}, {23, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(Radial(CDimensionElement::KindDiameter, 10, c.defs));
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), c.types);
        ExpectSegment(ChildAt(*d, 0), c.lineFrom, c.lineTo);
        const Placed text = ValueText(*d);
        // The literal is split because a hex escape takes in as many hex digits as follow, so the
        // digits of 20 would otherwise become part of the second escape.
        EXPECT_EQ(text.text, "\x83\xd3"
                             "20");
        ExpectPoint(text.at, {c.textPoint.x, c.textPoint.y + 1.5});
        // Heads on both circle points, pointing out of the circle when the line is inside it.
        const bool inside = c.lineFrom.x == 10;
        const std::vector<GeomPoint> first = PointsOf(ChildAt(*d, 1));
        ExpectPoint(first[1], {10, 0});
        EXPECT_EQ(first[0].x < 10, inside);
    }
}

TEST_F(DimensionGeometryTest, JoggedRadiusLeaderEndsAtTheCentreOrTheThirdPoint) {
    auto plain = Make(Radial(CDimensionElement::KindJoggedRadius, 10, {{20, 0}, {20, 10}}));
    ASSERT_TRUE(plain->IsValid());
    ASSERT_EQ(ChildTypes(*plain), (std::vector<std::uint8_t>{P, P, X}));
    std::vector<GeomPoint> leader = PointsOf(ChildAt(*plain, 0));
    // The leader has two vertices between the circle and its end. Only the ends are checked here,
    // so the shape of the jog is left open.
    ASSERT_EQ(leader.size(), 4u);
    ExpectPoint(leader[0], {10, 0});
    ExpectPoint(leader[3], {0, 0});
    ExpectPoint(ValueText(*plain).at, {25, 1.5});

    auto third =
        Make(Radial(CDimensionElement::KindJoggedRadius, 10, {{20, 0}, {20, 10}, {10, 8}}));
    ASSERT_TRUE(third->IsValid());
    leader = PointsOf(ChildAt(*third, 0));
    // The third point (10, 8) is projected onto the line from the centre through the second point,
    // direction (2, 1). The factor is (2 * 10 + 8) / 5 = 5.6, which gives (11.2, 5.6).
    ExpectPoint(leader[3], {11.2, 5.6});
}

TEST_F(DimensionGeometryTest, RadialTextGoesToOneDisplayPointWhereTheLineLeavesRoom) {
    // A display point of (30, 5) puts the text at that point plus the 1.5 offset. A radius
    // dimension with its definition point inside the circle ignores it and keeps the text there.
    struct Case {
        const char* name;
        int kind;
        GeomPoint d1;
        GeomPoint textAt;
    };
    const Case cases[] = {
        {"radius outside", CDimensionElement::KindRadius, {20, 0}, {30, 6.5}},
        {"radius inside keeps its text point", CDimensionElement::KindRadius, {5, 0}, {5, 1.5}},
        {"diameter inside", CDimensionElement::KindDiameter, {5, 0}, {30, 6.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(Radial(c.kind, 10, {c.d1}, {{30, 5}}));
        ASSERT_TRUE(d->IsValid());
        ExpectPoint(ValueText(*d).at, c.textAt);
    }
}

// ---- Angle ----

TEST_F(DimensionGeometryTest, AngleSpanContainsTheBisectorDirection) {
    // The arc runs counterclockwise from start to end, and the legs are swapped when needed so
    // that it contains the bisector. The text counts counterclockwise from the first leg given to
    // the second, so 350 to 10 reads 20 and 60 round to 20 reads 320.
    struct Case {
        const char* name;
        double legS, legE, bisector;
        double start, end;
        std::string text;
    };
    const Case cases[] = {
        {"through direction 0", 350, 10, 0, 350, 10, "20" "\xDF" "0'0\""},
        {"between the legs", 10, 350, 180, 10, 350, "340" "\xDF" "0'0\""},
        {"legs given the other way", 60, 20, 40, 20, 60, "320" "\xDF" "0'0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in;
        in.kind = CDimensionElement::KindAngle;
        // The bisector point is far out at 1000 because only its direction matters. The radius of
        // the arc comes from the definition point, 20 from the vertex.
        const GeomPoint s = Polar(c.legS, 10), e = Polar(c.legE, 10), b = Polar(c.bisector, 1000);
        in.base = {0, 0, s.x, s.y, e.x, e.y, b.x, b.y};
        in.defs = {Polar(c.bisector, 20)};
        auto d = Make(in);
        ASSERT_TRUE(d->IsValid());
        // Legs of length 10 end inside the arc of radius 20: both get extension lines.
        ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{ElementType::Arc, P, P, L, L, X}));
        double cx = 0, cy = 0, r = 0, start = 0, end = 0;
        dynamic_cast<const CArcElement&>(ChildAt(*d, 0)).GetData(cx, cy, r, start, end);
        EXPECT_NEAR(r, 20, Tol);
        EXPECT_NEAR(start, c.start * Degree, Tol);
        EXPECT_NEAR(end, c.end * Degree, Tol);
        // Heads at both ends of the span, opening into it.
        const std::vector<GeomPoint> first = PointsOf(ChildAt(*d, 1));
        ExpectPoint(first[1], Polar(c.start, 20));
        const std::vector<GeomPoint> second = PointsOf(ChildAt(*d, 2));
        ExpectPoint(second[1], Polar(c.end, 20));
        // Extension lines from the gap beyond each leg's end to the overshoot beyond the arc.
        ExpectSegment(ChildAt(*d, 3), Polar(c.legS, 13), Polar(c.legS, 23));
        // Extension lines follow the order in which the legs were given, while the heads follow
        // the start and end of the arc. The two orders differ in the third case.
        ExpectSegment(ChildAt(*d, 4), Polar(c.legE, 13), Polar(c.legE, 23));
        EXPECT_EQ(ValueText(*d).text, c.text);
    }
}

TEST_F(DimensionGeometryTest, AngleTextStandsOnTheArcAlongItsTangent) {
    struct Case {
        const char* name;
        GeomPoint d1;
        std::vector<GeomPoint> dsps;
        GeomPoint textAt;
        double textAngle;
    };
    // Legs at 0 and 90 degrees, long enough for no extension lines; arc radius 20.
    const double m = 20 * std::cos(45 * Degree);
    const double g = 1.5 * std::cos(45 * Degree);
    // The display point gives a direction, not a position: (0, 50) puts the text at 90 degrees on
    // the arc. In the lower half the text stays upright, so its upward offset leads towards the
    // centre: -20 + 1.5 = -18.5.
    const Case cases[] = {
        {"middle of the arc", {20, 0}, {}, {m + g, m + g}, -45},
        {"at the display point's direction", {20, 0}, {{0, 50}}, {0, 21.5}, 0},
        // In the lower half the text stands inside the arc.
        {"lower half", {20, 0}, {{0, -50}}, {0, -18.5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in;
        in.kind = CDimensionElement::KindAngle;
        in.base = {0, 0, 50, 0, 0, 50, 700, 700};
        in.defs = {c.d1};
        in.dsps = c.dsps;
        auto d = Make(in);
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), (std::vector<std::uint8_t>{ElementType::Arc, P, P, X}));
        const Placed text = ValueText(*d);
        // The default angle format writes degrees, minutes and seconds.
        EXPECT_EQ(text.text, "90" "\xDF" "0'0\"");
        ExpectPoint(text.at, c.textAt);
        // The expected angle is along the tangent, -45 degrees at the middle of the arc. The style
        // holds it as a float, hence the wider tolerance.
        EXPECT_NEAR(text.style.m_Angle, c.textAngle * Degree, 1e-6);
    }
}

TEST_F(DimensionGeometryTest, AngleArcRunsOnToATextOutsideTheSpan) {
    // Span from 350 to 10 degrees, radius 20, text "20ﾟ0'0\"" 10.5 long, arrows 5.
    Inputs in;
    in.kind = CDimensionElement::KindAngle;
    const GeomPoint s = Polar(350, 10), e = Polar(10, 10);
    in.base = {0, 0, s.x, s.y, e.x, e.y, 1000, 0};
    // The definition point lies at 90 degrees, outside the span of 350 to 10. Its distance still
    // sets the radius, and its direction now places the text.
    in.defs = {{0, 20}};
    auto d = Make(in);
    ASSERT_TRUE(d->IsValid());
    double cx = 0, cy = 0, r = 0, start = 0, end = 0;
    dynamic_cast<const CArcElement&>(ChildAt(*d, 0)).GetData(cx, cy, r, start, end);
    // Lengths along the tangent become angles by atan(length / radius). The start moves back by
    // 1.5 arrow lengths, 7.5 on radius 20, about 20.6 degrees. The end runs on to half the text
    // past 90 degrees, 5.25 on 20, about 14.7.
    EXPECT_NEAR(start, (350 - std::atan(7.5 / 20) / Degree) * Degree, 1e-9);
    EXPECT_NEAR(end, (90 + std::atan(5.25 / 20) / Degree) * Degree, 1e-9);
    // The heads stay at the legs.
    ExpectPoint(PointsOf(ChildAt(*d, 1))[1], Polar(350, 20));
    ExpectPoint(PointsOf(ChildAt(*d, 2))[1], Polar(10, 20));
    ExpectPoint(ValueText(*d).at, {0, 21.5});
}

// ---- Chamfer ----

TEST_F(DimensionGeometryTest, ChamferLeaderArrowAndExtensionLine) {
    // Unit vector along the leader of the first case, used to carry the text length past the
    // definition point (10, 10).
    const GeomPoint diagonal = Polar(45, 1);
    struct Case {
        const char* name;
        GeomPoint s, e;
        std::vector<GeomPoint> defs;
        float gap;
        std::vector<std::uint8_t> types;
        std::vector<GeomPoint> leader; // a line's ends or a polyline's vertices
        // Expected only when the foot of the leader falls beyond the edge. It starts at the gap
        // from the nearer end, 10 + 3, or for a negative gap at that length before the foot, 15 -
        // 4, and ends 3 past the foot in both cases.
        std::vector<GeomPoint> extension;
        GeomPoint textBase; // before the gap across the text direction
        double textAngle;
        std::string text;
    };
    const double f = 4.5; // "C10"
    // The value is the edge length divided by sqrt(2): (0, 10) to (10, 0) is 14.14 long and gives
    // C10, and an edge of 10 gives C7. The leader starts at the projection of the first definition
    // point onto the edge and ends one text length past the last one.
    const Case cases[] = {
        {"foot on the edge",
         {0, 10},
         {10, 0},
         {{10, 10}},
         3,
         {L, P, X},
         {{5, 5}, {10 + f * diagonal.x, 10 + f * diagonal.y}},
         {},
         {10 + f / 2 * diagonal.x, 10 + f / 2 * diagonal.y},
         45,
         "C10"},
        {"foot beyond the edge",
         {0, 0},
         {10, 0},
         {{15, 5}},
         3,
         {L, P, L, X},
         {{15, 0}, {15, 5 + 3}},
         {{13, 0}, {18, 0}},
         {15, 5 + 1.5},
         90,
         "C7"},
        {"negative gap: a fixed length before the foot",
         {0, 0},
         {10, 0},
         {{15, 5}},
         -4,
         {L, P, L, X},
         {{15, 0}, {15, 8}},
         {{11, 0}, {18, 0}},
         {15, 6.5},
         90,
         "C7"},
        {"leader through three points",
         {0, 0},
         {10, 0},
         {{5, 5}, {5, 15}, {15, 15}},
         3,
         {P, P, X},
         {{5, 0}, {5, 5}, {5, 15}, {18, 15}},
         {},
         {16.5, 15},
         0,
         "C7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_SlineDist = c.gap;
        Inputs in;
        in.kind = CDimensionElement::KindChamfer;
        in.base = {c.s.x, c.s.y, c.e.x, c.e.y, 0, 0, 0, 0};
        in.defs = c.defs;
        auto d = Make(in);
        ASSERT_TRUE(d->IsValid());
        ASSERT_EQ(ChildTypes(*d), c.types);
        if (c.types[0] == L) {
            ExpectSegment(ChildAt(*d, 0), c.leader[0], c.leader[1]);
        } else {
            const std::vector<GeomPoint> points = PointsOf(ChildAt(*d, 0));
            ASSERT_EQ(points.size(), c.leader.size());
            for (std::size_t i = 0; i < points.size(); ++i) {
                ExpectPoint(points[i], c.leader[i]);
            }
        }
        // The head sits at the foot on the edge, so its tip must match the first point of the
        // leader whether that is a line or a polyline.
        ExpectPoint(PointsOf(ChildAt(*d, 1))[1], c.leader[0]);
        if (!c.extension.empty()) {
            ExpectSegment(ChildAt(*d, 2), c.extension[0], c.extension[1]);
        }
        const Placed text = ValueText(*d);
        EXPECT_EQ(text.text, c.text);
        // The offset goes to the left of the reading direction. For a text at 90 degrees that is
        // 180 degrees, so its x becomes 15 - 1.5.
        const double normal = (c.textAngle + 90) * Degree;
        ExpectPoint(text.at,
                    {c.textBase.x + 1.5 * std::cos(normal), c.textBase.y + 1.5 * std::sin(normal)});
    }
}

// ---- Degenerate inputs ----

TEST_F(DimensionGeometryTest, ZeroLengthsAndRadiiGiveDefinedResults) {
    struct Case {
        const char* name;
        Inputs inputs;
        bool valid;
        std::string text;
    };
    Inputs angle;
    angle.kind = CDimensionElement::KindAngle;
    angle.base = {0, 0, 10, 0, 0, 10, 7, 7};
    // The definition point is the vertex itself, which gives an arc of radius 0. The measured
    // angle does not depend on the radius, so the text still reads 90 degrees.
    angle.defs = {{0, 0}};
    Inputs sameLegs = angle;
    // Both legs point along 45 degrees at different distances, so the span is zero although no
    // points coincide.
    sameLegs.base = {0, 0, 10, 10, 20, 20, 7, 7};
    sameLegs.defs = {{20, 0}};
    Inputs chamfer;
    chamfer.kind = CDimensionElement::KindChamfer;
    chamfer.base = {5, 5, 5, 5, 0, 0, 0, 0};
    chamfer.defs = {{5, 5}};
    // Zero lengths and zero angles stay valid and read as 0, while a radius of zero or less makes
    // the element invalid. The text is built even then, and a radius of -5 gives the diameter 10
    // without a sign.
    const Case cases[] = {
        {"horizontal of coincident points", Length(0, {3, 3}, {3, 3}, {{3, 10}}), true, "0"},
        {"aligned of coincident points", Length(2, {3, 3}, {3, 3}, {{3, 10}}), true, "0"},
        {"aligned with coincident line points", Length(2, {0, 0}, {10, 0}, {{3, 10}, {3, 10}}),
         true, "10"},
        {"angle of radius 0", angle, true, "90" "\xDF" "0'0\""},
        {"angle with coincident legs", sameLegs, true, "0" "\xDF" "0'0\""},
        {"chamfer of no length", chamfer, true, "C0"},
        {"radius 0", Radial(CDimensionElement::KindRadius, 0, {{5, 0}}), false, "R0"},
        {"negative radius", Radial(CDimensionElement::KindDiameter, -5, {{5, 0}}), false,
         "\x83\xd3"
         "10"},
        {"jogged radius 0", Radial(CDimensionElement::KindJoggedRadius, 0, {{5, 0}, {5, 5}}), false,
         "R0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(c.inputs);
        EXPECT_EQ(d->IsValid(), c.valid);
        EXPECT_EQ(d->GetText(), c.text);
        if (c.valid) {
            // Calling back() on an empty list is undefined, so the last child is looked at only
            // for valid dimensions.
            EXPECT_EQ(ChildTypes(*d).back(), X);
        }
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        // The extent is checked only when the element reports one. A division by a zero length or
        // radius would surface here as a NaN or an infinite bound.
        if (d->GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
            EXPECT_TRUE(std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) &&
                        std::isfinite(ymax));
        }
    }
}

} // namespace
