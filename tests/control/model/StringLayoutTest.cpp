// Annotation string layout: the text block at the anchor, every frame type, rules and underlines,
// fixed and minimum frame sizes, lines fitted into a circle, the leader cut at the frame, the
// arrow heads, the frame polygons, and the strings of AddString and AddDistributeString.
#include "SimpleElementTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include <string>
#include <vector>

using namespace elementtest;

namespace {

// Multiplying by Deg turns degrees into the radians that the text angle and the trigonometric
// functions take, so 30 * Deg is about 0.5236.
constexpr double Deg = Pi / 180;

// Takes plain doubles and ints and narrows them to the style's float and 8-bit fields, so position
// and direction must lie in 0 to 255. Positions used below are 0 for lower-left, 1 for centred on
// the bottom, 3 for middle-left, 4 for the centre, 6 for top-left and 8 for top-right; direction 1
// is vertical writing. The angle is in radians and loses digits in the float, which is why checks
// on turned shapes need a wider tolerance.
TextStyle Style(double height, double width, double pitch, double linePitch, int position,
                int direction = 0, double angle = 0.0) {
    TextStyle s;
    s.m_Height = static_cast<float>(height);
    s.m_Width = static_cast<float>(width);
    s.m_Pitch = static_cast<float>(pitch);
    s.m_LinePitch = static_cast<float>(linePitch);
    s.m_Position = static_cast<std::uint8_t>(position);
    s.m_Direction = static_cast<std::uint8_t>(direction);
    s.m_Angle = static_cast<float>(angle);
    return s;
}

// Frame and arrow attributes differ from each other and from the current attributes, so each
// child shows which group built it.
constexpr std::uint8_t FrameColor = 6, FrameLineType = 3, FrameWidth = 2;
constexpr std::uint8_t ArrowColor = 4, ArrowLineType = 5, ArrowWidth = 1;
constexpr std::int16_t CurrentColor = 7, CurrentLineType = 1, CurrentWidth = 3;

// The frame type is signed because -1 selects the ruled frame, and the sign of the arrow type
// decides whether the far end gets a head too. A frame size is a target measure when fixed is set,
// and a negative one asks for a minimum box. The defaults give no underline, no arrow and no
// sizing, so a test names only what it varies.
LeaderFrameStyle Leader(int frameType, int underline = 0, int arrowType = 0, double arrowSize = 5.0,
                        int fixed = 0, double frameSize = 0.0) {
    LeaderFrameStyle s;
    s.m_FrameType = static_cast<std::int8_t>(frameType);
    s.m_UnderLine = underline;
    s.m_ArrowType = static_cast<std::int8_t>(arrowType);
    s.m_ArrowSize = static_cast<float>(arrowSize);
    s.m_FrameFixed = fixed;
    s.m_FrameSize = static_cast<float>(frameSize);
    s.m_FrameColor = FrameColor;
    s.m_FrameLineType = FrameLineType;
    s.m_FrameLineWidth = FrameWidth;
    s.m_ArrowColor = ArrowColor;
    s.m_ArrowLineType = ArrowLineType;
    s.m_ArrowLineWidth = ArrowWidth;
    return s;
}

// "ab" in this style is 2.5 long (one full width of 2 plus one pitch of 0.5) and 3 high.
TextStyle Basic(int position = 0) {
    // With a height of 3 and a line pitch of 1, successive lines lie 4 apart, and a block of n
    // lines is 4n - 1 high: 7 for two lines and 11 for three. Many expected coordinates below rest
    // on these sizes, so changing them means recomputing those tables.
    return Style(3, 2, 0.5, 1, position);
}

// Splits the points into the separate x and y arrays the constructor takes. The last point is the
// text's anchor and the points before it are the leader's path, so a single point gives text
// without a leader. At least one point is expected by the tests that go on to read children.
std::unique_ptr<CStringElement> Make(const std::vector<GeomPoint>& points, const std::string& text,
                                     const TextStyle& style, const LeaderFrameStyle& leader) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return std::make_unique<CStringElement>(static_cast<int>(xs.size()), xs.data(), ys.data(), text,
                                            1, &style, &leader);
}

// Lists the child types in storage order. Comparing the whole list catches a missing, surplus or
// reordered child, and it is done before a test picks children by index. The child pointers are
// only borrowed; nothing here deletes them.
std::vector<int> Types(const CStringElement& s) {
    std::vector<int> out;
    for (int i = 0; i < s.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        s.GetChild(i, &child);
        out.push_back(child->GetType());
    }
    return out;
}

// Returns a reference into the string, so the string must outlive its use. The function returns a
// value, so it cannot use ASSERT, which needs a void function.
template <typename T> const T& Child(const CStringElement& s, int index) {
    CDrawElement* child = nullptr;
    s.GetChild(index, &child);
    // A null pointer casts to null, so a child that was not set and a child of another type end in
    // the same failure.
    const T* typed = dynamic_cast<const T*>(child);
    EXPECT_NE(typed, nullptr) << "child " << index;
    // Stand-by for the failed case: the test is already marked as failed, and the caller can go on
    // reading a default element instead of dereferencing null. There is one such element per type
    // T.
    static const T empty;
    return typed ? *typed : empty;
}

// Indices of the children of one type.
std::vector<int> IndicesOf(const CStringElement& s, int type) {
    // The indices come out ascending, so front() and back() are the first and last child of that
    // type, and each one can be passed straight to Child.
    std::vector<int> out;
    const std::vector<int> types = Types(s);
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == type) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

// Both arrays are sized from GetPointCount before GetData fills them, and only the count it
// reports is copied out. A closed outline repeats its first vertex, so a rectangle yields 5
// points, a triangle 4 and a hexagon 7.
std::vector<GeomPoint> Vertices(const CPolylineElement& p) {
    const int n = p.GetPointCount();
    std::vector<double> xs(static_cast<std::size_t>(n));
    std::vector<double> ys(static_cast<std::size_t>(n));
    int count = 0;
    p.GetData(count, xs.data(), ys.data());
    std::vector<GeomPoint> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(GeomPoint{xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]});
    }
    return out;
}

void ExpectPoint(GeomPoint actual, GeomPoint expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectVertices(const CPolylineElement& p, const std::vector<GeomPoint>& expected,
                    double tolerance = 1e-6) {
    const std::vector<GeomPoint> v = Vertices(p);
    // The size must match before expected[i] is read. ASSERT leaves only this helper, so the
    // calling test carries on after a mismatch.
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        ExpectPoint(v[i], expected[i], tolerance);
    }
}

// The ends keep the order stored in the line, and the tests compare a with a and b with b, so a
// line drawn the other way round counts as a difference.
struct Segment {
    GeomPoint a;
    GeomPoint b;
};

Segment LineOf(const CLineElement& line) {
    Segment s{};
    line.GetData(s.a.x, s.a.y, s.b.x, s.b.y);
    return s;
}

// Gives the point the text itself is anchored at, which depends on its position code and need not
// be its lower-left corner: for a text centred on its anchor, x is the middle of the line. The two
// outputs not needed are passed as null.
GeomPoint TextBase(const CTextElement& text) {
    GeomPoint p{};
    text.GetData(&p.x, &p.y, nullptr, nullptr);
    return p;
}

// The distance from p to the nearest edge of a closed polyline.
double DistanceToOutline(const CPolylineElement& outline, GeomPoint p) {
    const std::vector<GeomPoint> v = Vertices(outline);
    double best = 1e300;
    // The edge back to the start is covered only because the outline repeats its first vertex.
    // Writing i + 1 < size also keeps an empty outline from wrapping below zero; with no edge at
    // all the result stays at 1e300, which fails any closeness check.
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        GeomPoint foot = p;
        const int where = GeomPerpendicularFoot(v[i], v[i + 1], p, &foot);
        // A result of 0 is taken as a foot on the edge itself; otherwise the nearer end counts.
        // For the edge (0, 0)-(2, 0) and the point (3, 0) the foot lies on the edge's extension at
        // distance 0, yet the true distance is 1, to the end (2, 0).
        const double d = where == 0
                             ? GeomDistance2P(p, foot)
                             : std::min(GeomDistance2P(p, v[i]), GeomDistance2P(p, v[i + 1]));
        best = std::min(best, d);
    }
    return best;
}

// Adds known current line attributes to the recording fixture. Because they differ from the frame
// and arrow attributes, a child's colour tells which set it was built with, and a changed drawing
// state is noticed.
class StringLayoutTest : public ElementFixture {
protected:
    void SetUp() override {
        // The base sets the target device and the group and tag stamps, so it has to run as well;
        // overriding SetUp would otherwise drop them.
        ElementFixture::SetUp();
        m_settings.m_LineColor = CurrentColor;
        m_settings.m_LineType = CurrentLineType;
        m_settings.m_LineWidth = CurrentWidth;
    }

    // Called after strings with frames or leaders have been built. If the layout left its frame or
    // arrow colour in the drawing state, m_LineColor would read 6 or 4 here instead of 7, and
    // later elements would take the wrong attributes.
    void ExpectCurrentAttributesKept() {
        EXPECT_EQ(m_settings.m_LineColor, CurrentColor);
        EXPECT_EQ(m_settings.m_LineType, CurrentLineType);
        EXPECT_EQ(m_settings.m_LineWidth, CurrentWidth);
    }
};

TEST_F(StringLayoutTest, OnePointAndOneLineGiveOnlyTheText) {
    // Arrow type 2 is requested on purpose: with one point there is no leader, so no head may
    // appear either.
    const auto s = Make({{4, 5}}, "ab", Basic(), Leader(0, 0, 2));
    ASSERT_TRUE(s->IsValid());
    ASSERT_EQ(Types(*s), (std::vector<int>{ElementType::Text}));
    const CTextElement& text = Child<CTextElement>(*s, 0);
    ExpectPoint(TextBase(text), {4, 5});
    EXPECT_EQ(text.GetText(), "ab");
    EXPECT_EQ(text.GetColor(), CurrentColor);
    EXPECT_EQ(text.GetStyle().m_Height, 3.0f);
}

TEST_F(StringLayoutTest, WithoutTextOnlyALeaderMakesAString) {
    // A frame alone does not make a string: with no text there is no block to outline. In the
    // two-point case the two polylines are the leader and its open arrow head, and neither the
    // requested frame nor the underline adds a child.
    EXPECT_FALSE(Make({{0, 0}}, "", Basic(), Leader(1))->IsValid());
    const auto leader = Make({{0, 0}, {10, 0}}, "", Basic(), Leader(1, 1, 2));
    ASSERT_TRUE(leader->IsValid());
    EXPECT_EQ(Types(*leader), (std::vector<int>{ElementType::Polyline, ElementType::Polyline}));
}

TEST_F(StringLayoutTest, EveryFrameTypeOutlinesTheBlock) {
    // "ab" at (0, 0), bottom-left: the block is (0, 0)-(2.5, 3); O its centre, rho half its
    // diagonal.
    const GeomPoint o{1.25, 1.5};
    const double rho = std::sqrt(1.25 * 1.25 + 1.5 * 1.5);
    // A regular hexagon's circumradius is its apothem divided by cos 30. The apothem is rho, about
    // 1.953, so that the sides clear the block's corners; the vertices then lie about 2.255 from
    // the centre.
    const double hexRadius = rho / std::cos(30 * Deg);
    // Angles run counter-clockwise from the positive x axis about the block's centre, so polar(90,
    // r) lies straight above it.
    auto polar = [&](double degrees, double r) {
        return GeomPoint{o.x + r * std::cos(degrees * Deg), o.y + r * std::sin(degrees * Deg)};
    };
    struct Case {
        int frame;
        std::vector<int> types; // after the text
        std::function<void(const CStringElement&)> check;
    };
    const int L = ElementType::Line, A = ElementType::Arc, C = ElementType::Circle,
              P = ElementType::Polyline;
    const std::vector<Case> cases = {
        {0, {}, nullptr},
        {1,
         {P},
         [](const CStringElement& s) {
             // The outline starts at the top-left corner and goes down first, so vertices 0 and 1
             // span the block's height. The fixed-size test relies on that order when it measures
             // a rectangle.
             ExpectVertices(Child<CPolylineElement>(s, 1),
                            {{0, 3}, {0, 0}, {2.5, 0}, {2.5, 3}, {0, 3}});
         }},
        {2,
         {P},
         [&](const CStringElement& s) {
             // Apex up: the triangle's circumradius is twice its apothem.
             ExpectVertices(Child<CPolylineElement>(s, 1),
                            {polar(330, 2 * rho), polar(90, 2 * rho), polar(210, 2 * rho),
                             polar(330, 2 * rho)});
         }},
        {3,
         {P},
         [&](const CStringElement& s) {
             // The same triangle as type 2 turned by 180 degrees: the vertex at 270 points down
             // and the side between 30 and 150 lies on top.
             ExpectVertices(Child<CPolylineElement>(s, 1),
                            {polar(150, 2 * rho), polar(270, 2 * rho), polar(30, 2 * rho),
                             polar(150, 2 * rho)});
         }},
        {4,
         {L, L, A, A},
         [](const CStringElement& s) {
             // The capsule's straight sides are children 1 and 2, both running left to right, and
             // its end arcs are children 3 and 4. The arc radius is half the block's height of 3,
             // centred on the middle of each short side.
             const Segment top = LineOf(Child<CLineElement>(s, 1));
             const Segment bottom = LineOf(Child<CLineElement>(s, 2));
             ExpectPoint(top.a, {0, 3});
             ExpectPoint(top.b, {2.5, 3});
             ExpectPoint(bottom.a, {0, 0});
             ExpectPoint(bottom.b, {2.5, 0});
             double cx, cy, r, start, end;
             Child<CArcElement>(s, 3).GetData(cx, cy, r, start, end);
             EXPECT_NEAR(cx, 0, 1e-9);
             EXPECT_NEAR(cy, 1.5, 1e-9);
             EXPECT_NEAR(r, 1.5, 1e-9);
             EXPECT_NEAR(start, Pi / 2, 1e-9); // round the left end
             EXPECT_NEAR(end, 3 * Pi / 2, 1e-9);
             // Arcs run counter-clockwise from start to end. Going from 270 to 90 degrees
             // therefore passes through 0, which is the right side, although the end angle is the
             // smaller number.
             Child<CArcElement>(s, 4).GetData(cx, cy, r, start, end);
             EXPECT_NEAR(cx, 2.5, 1e-9);
             EXPECT_NEAR(start, 3 * Pi / 2, 1e-9); // round the right end
             EXPECT_NEAR(end, Pi / 2, 1e-9);
         }},
        {5,
         {C},
         [&](const CStringElement& s) {
             double cx, cy, r;
             Child<CCircleElement>(s, 1).GetData(cx, cy, r);
             ExpectPoint({cx, cy}, o);
             EXPECT_NEAR(r, rho, 1e-9);
         }},
        {6,
         {P},
         [&](const CStringElement& s) {
             // Seven points are six corners plus the closing one. The first two corners, 60
             // degrees apart, fix the size, the starting angle and the sense of rotation.
             const std::vector<GeomPoint> v = Vertices(Child<CPolylineElement>(s, 1));
             ASSERT_EQ(v.size(), 7u);
             ExpectPoint(v[0], polar(30, hexRadius));
             ExpectPoint(v[1], polar(90, hexRadius)); // a vertex on top
         }},
        {7,
         {P},
         [&](const CStringElement& s) {
             const std::vector<GeomPoint> v = Vertices(Child<CPolylineElement>(s, 1));
             ASSERT_EQ(v.size(), 7u);
             ExpectPoint(v[0], polar(120, hexRadius));
             ExpectPoint(v[1], polar(180, hexRadius)); // a flat top
         }},
        {8,
         {L},
         [](const CStringElement& s) {
             // This type is a single line along the bottom edge of the block, not an outline.
             const Segment bar = LineOf(Child<CLineElement>(s, 1));
             ExpectPoint(bar.a, {0, 0});
             ExpectPoint(bar.b, {2.5, 0});
         }},
        {9, {C}, nullptr},
        {10, {}, nullptr},
        {-2, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame type " << c.frame);
        const auto s = Make({{0, 0}}, "ab", Basic(), Leader(c.frame));
        ASSERT_TRUE(s->IsValid());
        std::vector<int> expected{ElementType::Text};
        expected.insert(expected.end(), c.types.begin(), c.types.end());
        ASSERT_EQ(Types(*s), expected);
        // Child 0 is the one text line and takes the current attributes, so the check of the frame
        // attributes starts at 1.
        for (int i = 1; i < s->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            s->GetChild(i, &child);
            EXPECT_EQ(child->GetColor(), FrameColor);
            EXPECT_EQ(child->GetLineType(), FrameLineType);
            EXPECT_EQ(child->GetLineWidth(), FrameWidth);
        }
        // An empty std::function throws when called, so cases without a geometry check are skipped
        // here. For them the list of child types is the whole test.
        if (c.check) {
            c.check(*s);
        }
        ExpectCurrentAttributesKept();
    }
}

TEST_F(StringLayoutTest, RulesAndUnderlinesFollowTheFrame) {
    // Three lines hanging from (0, 0) (top-left anchor): each is 3 high with a line pitch of 1,
    // so the block runs down to -11 and the lines' bottoms are at -3, -7 and -11.
    const std::string text = "ab\r\nab\r\nab";
    // The block is 3 * 3 + 2 * 1 = 11 high. The ruled frame divides it evenly, at about -3.667 and
    // -7.333, so its rules do not coincide with the underlines at -3 and -7.
    const double third = 11.0 / 3;
    struct Case {
        const char* name;
        int frame;
        int underline;
        std::vector<Segment> lines; // every line child, in order
    };
    const std::vector<Case> cases = {
        {"rectangle: the frame closes the last line",
         1,
         1,
         {{{0, -3}, {2.5, -3}}, {{0, -7}, {2.5, -7}}}},
        {"no frame: every line underlined",
         0,
         1,
         {{{0, -3}, {2.5, -3}}, {{0, -7}, {2.5, -7}}, {{0, -11}, {2.5, -11}}}},
        {"bar: the bar, then all but the last line",
         8,
         1,
         {{{0, -11}, {2.5, -11}}, {{0, -3}, {2.5, -3}}, {{0, -7}, {2.5, -7}}}},
        {"ruled: equal rows, then the underlines",
         -1,
         1,
         {{{0, -third}, {2.5, -third}},
          {{0, -2 * third}, {2.5, -2 * third}},
          {{0, -3}, {2.5, -3}},
          {{0, -7}, {2.5, -7}}}},
        {"ruled without underline",
         -1,
         0,
         {{{0, -third}, {2.5, -third}}, {{0, -2 * third}, {2.5, -2 * third}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = Make({{0, 0}}, text, Basic(6), Leader(c.frame, c.underline));
        // Only line elements are collected. The outline of a rectangle or ruled frame is a
        // polyline and does not disturb the count, whereas the bar of type 8 is a line and comes
        // first in its list.
        const std::vector<int> lines = IndicesOf(*s, ElementType::Line);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "line " << i);
            const Segment actual = LineOf(Child<CLineElement>(*s, lines[i]));
            ExpectPoint(actual.a, c.lines[i].a);
            ExpectPoint(actual.b, c.lines[i].b);
        }
    }
}

TEST_F(StringLayoutTest, UnderlinesReachAShapedFrameOnBothSides) {
    // Two lines from (0, 0): block (0, -7)-(2.5, 0); the first line's underline lies at y = -3
    // and is centred on the block (x = 1.25).
    const std::string text = "ab\r\nab";
    for (int frame : {2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "frame type " << frame);
        const auto s = Make({{0, 0}}, text, Basic(6), Leader(frame, 1));
        std::vector<int> lines = IndicesOf(*s, ElementType::Line);
        if (frame == 4) {
            lines.erase(lines.begin(), lines.begin() + 2); // the capsule's own sides
        }
        // Within a shaped frame the last text line gets no underline, so two lines of text leave
        // exactly one.
        ASSERT_EQ(lines.size(), 1u);
        const Segment u = LineOf(Child<CLineElement>(*s, lines[0]));
        EXPECT_NEAR(u.a.y, -3, 1e-9);
        EXPECT_NEAR(u.b.y, -3, 1e-9);
        EXPECT_NEAR((u.a.x + u.b.x) / 2, 1.25, 1e-9);
        // Strict comparisons: the underline has to run past the block's own edges at 0 and 2.5. An
        // underline as wide as the text would be centred too, but would stop short of the outline.
        EXPECT_LT(u.a.x, 0);
        EXPECT_GT(u.b.x, 2.5);
        if (frame == 5) {
            double cx, cy, r;
            // The two text lines are children 0 and 1, so the outline is child 2.
            Child<CCircleElement>(*s, 2).GetData(cx, cy, r);
            EXPECT_NEAR(GeomDistance2P(u.a, {cx, cy}), r, 1e-9);
            EXPECT_NEAR(GeomDistance2P(u.b, {cx, cy}), r, 1e-9);
        } else if (frame == 4) {
            // The arcs have radius 3.5 about (0, -3.5) and (2.5, -3.5).
            EXPECT_NEAR(u.a.x, -std::sqrt(12.0), 1e-9);
            // The underline lies 0.5 above the arc centres, so it meets each arc sqrt(3.5 * 3.5 -
            // 0.5 * 0.5) = sqrt(12), about 3.464, outside the centre.
            EXPECT_NEAR(u.b.x, 2.5 + std::sqrt(12.0), 1e-9);
        } else {
            const CPolylineElement& outline = Child<CPolylineElement>(*s, 2);
            EXPECT_NEAR(DistanceToOutline(outline, u.a), 0, 1e-9);
            EXPECT_NEAR(DistanceToOutline(outline, u.b), 0, 1e-9);
        }
    }
}

TEST_F(StringLayoutTest, SeveralLinesArePlacedAsABlockByTheAnchorCode) {
    // Lines 3 high, line pitch 1: the second line lies 4 below the first.
    struct Case {
        int code;
        std::string text;
        GeomPoint first;
        GeomPoint second;
    };
    // The expected points are the lines' own anchors. With code 3 these are the lines' middles:
    // the block is 7 high and reaches up to 3.5, so the first middle is 3.5 - 1.5 = 2 and the
    // second lies 4 lower, at -2. With code 8 each point is a line's right end, so x stays 0
    // although the lines differ in length.
    const std::vector<Case> cases = {
        {0, "ab\r\nab", {0, 4}, {0, 0}},    // the block's lower-left corner at the anchor
        {3, "ab\r\nab", {0, 2}, {0, -2}},   // the block's middle at the anchor's height
        {6, "ab\r\nab", {0, 0}, {0, -4}},   // the first line hangs from the anchor
        {1, "abcd\r\nab", {0, 4}, {0, 0}},  // each line keeps its own centring
        {8, "ab\r\nabcd", {0, 0}, {0, -4}}, // right-aligned lines end at the anchor
        {0, "ab", {0, 0}, {0, 0}},          // one line: the text's own anchor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.text);
        const auto s = Make({{0, 0}}, c.text, Basic(c.code), Leader(0));
        const std::vector<int> texts = IndicesOf(*s, ElementType::Text);
        ExpectPoint(TextBase(Child<CTextElement>(*s, texts.front())), c.first);
        ExpectPoint(TextBase(Child<CTextElement>(*s, texts.back())), c.second);
    }
}

TEST_F(StringLayoutTest, VerticalWritingLaysFurtherLinesOutToTheLeft) {
    // Columns 2 wide with a line pitch of 1: the next column lies 3 to the left.
    const auto s = Make({{10, 20}}, "ab\r\nab\r\nab", Style(3, 2, 0.5, 1, 6, 1), Leader(1));
    const std::vector<int> texts = IndicesOf(*s, ElementType::Text);
    ASSERT_EQ(texts.size(), 3u);
    ExpectPoint(TextBase(Child<CTextElement>(*s, texts[0])), {10, 20});
    ExpectPoint(TextBase(Child<CTextElement>(*s, texts[1])), {7, 20});
    ExpectPoint(TextBase(Child<CTextElement>(*s, texts[2])), {4, 20});
    // The frame encloses the three columns: from x = 10 - 8 to 10, down the column's length.
    double xmin, ymin, xmax, ymax;
    // Child 3 is the frame behind the three texts. Three columns of 2 and two pitches of 1 make it
    // 8 wide, with the anchor at its top-right corner; each column is 3.5 long, one height of 3
    // plus one pitch of 0.5.
    Child<CPolylineElement>(*s, 3).GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
    EXPECT_NEAR(xmin, 2, 1e-6);
    EXPECT_NEAR(xmax, 10, 1e-6);
    EXPECT_NEAR(ymax, 20, 1e-6);
    EXPECT_NEAR(ymin, 20 - 3.5, 1e-6);
}

TEST_F(StringLayoutTest, AFixedFrameScalesTheTextToTheFrameSize) {
    // One line "ab", height 2 and width 2: a fixed size of 10 makes the frame measure 10.
    struct Case {
        int frame;
        std::function<double(const CStringElement&)> measure;
    };
    // Each string here has a single text line, so its frame is child 1. Type 5 has a circle there
    // and type 8 a line, so these two measure without this helper.
    auto outline = [](const CStringElement& s) { return Vertices(Child<CPolylineElement>(s, 1)); };
    const std::vector<Case> cases = {
        {1, [&](const CStringElement& s) { return GeomDistance2P(outline(s)[0], outline(s)[1]); }},
        {-1, [&](const CStringElement& s) { return GeomDistance2P(outline(s)[0], outline(s)[1]); }},
        {5,
         [](const CStringElement& s) {
             double cx, cy, r;
             Child<CCircleElement>(s, 1).GetData(cx, cy, r);
             return 2 * r;
         }},
        {2,
         [&](const CStringElement& s) {
             // The triangle's height: apex to the opposite side.
             const std::vector<GeomPoint> v = outline(s);
             // Vertex 1 is the apex, so the perpendicular goes to the side between vertices 0 and
             // 2.
             GeomPoint foot{};
             GeomPerpendicularFoot(v[0], v[2], v[1], &foot);
             return GeomDistance2P(v[1], foot);
         }},
        {6, [&](const CStringElement& s) { return GeomDistance2P(outline(s)[0], outline(s)[3]); }},
        {7,
         [&](const CStringElement& s) {
             // Across the flats: twice the apothem.
             const std::vector<GeomPoint> v = outline(s);
             // The corners lie at 120, 180, 240, 300, 0 and 60 degrees. Edge 0-1 has its middle at
             // 150 degrees and edge 3-4 at 330, so these midpoints face each other. For type 6 the
             // measure goes from corner 0 to corner 3 instead.
             const GeomPoint a{(v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2};
             const GeomPoint b{(v[3].x + v[4].x) / 2, (v[3].y + v[4].y) / 2};
             return GeomDistance2P(a, b);
         }},
        {8, [](const CStringElement& s) { return static_cast<double>(s.GetTextStyle().m_Height); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame type " << c.frame);
        const auto s =
            Make({{0, 0}}, "ab", Style(2, 2, 0.5, 1, 0), Leader(c.frame, 0, 0, 5, 1, 10));
        ASSERT_TRUE(s->IsValid());
        // The scaled sizes are stored as floats, so the measure can miss 10 by more than double
        // rounding.
        EXPECT_NEAR(c.measure(*s), 10, 1e-5);
    }

    // The rectangle's scale is 5: the string's own style and its text keep the scaled sizes,
    // and the text still starts at the anchor.
    const auto s = Make({{0, 0}}, "ab", Style(2, 2, 0.5, 1, 0), Leader(1, 0, 0, 5, 1, 10));
    // The scale is the frame size over the text height, 10 / 2 = 5, and it applies to the height,
    // width, pitch and line pitch alike. The scaled values are exact in a float, so they are
    // compared without a tolerance.
    const TextStyle& style = s->GetTextStyle();
    EXPECT_EQ(style.m_Height, 10.0f);
    EXPECT_EQ(style.m_Width, 10.0f);
    EXPECT_EQ(style.m_Pitch, 2.5f);
    EXPECT_EQ(style.m_LinePitch, 5.0f);
    const CTextElement& text = Child<CTextElement>(*s, 0);
    EXPECT_EQ(text.GetStyle().m_Height, 10.0f);
    ExpectPoint(TextBase(text), {0, 0});
    // The length scales with the rest: one full width of 10 plus one pitch of 2.5 gives 12.5, so
    // only the height equals the requested size.
    ExpectVertices(Child<CPolylineElement>(*s, 1),
                   {{0, 10}, {0, 0}, {12.5, 0}, {12.5, 10}, {0, 10}});

    // Not fixed, or no frame: the text keeps its size.
    for (const LeaderFrameStyle& leader : {Leader(1, 0, 0, 5, 0, 10), Leader(0, 0, 0, 5, 1, 10)}) {
        // The second style has the fixed flag and a size but frame type 0, which shows that the
        // flag has no effect without a frame.
        EXPECT_EQ(Make({{0, 0}}, "ab", Style(2, 2, 0.5, 1, 0), leader)->GetTextStyle().m_Height,
                  2.0f);
    }
}

TEST_F(StringLayoutTest, ANegativeFrameSizeGivesAMinimumBoxWithTheTextInItsMiddle) {
    // "ab" 2 high and 2 long; size -6 grows the box by 4 both ways.
    const auto s = Make({{0, 0}}, "ab", Style(2, 2, 0, 1, 0), Leader(1, 0, 0, 5, 0, -6));
    // The growth is the requested size less the text height, 6 - 2 = 4, added to both sides of the
    // box, which keeps its lower-left corner at the anchor. The text moves by half of it, to (2,
    // 2), and is not scaled.
    ExpectVertices(Child<CPolylineElement>(*s, 1), {{0, 6}, {0, 0}, {6, 0}, {6, 6}, {0, 6}});
    ExpectPoint(TextBase(Child<CTextElement>(*s, 0)), {2, 2});

    // A size not above the text height leaves the block as it is.
    const auto small = Make({{0, 0}}, "ab", Style(2, 2, 0, 1, 0), Leader(1, 0, 0, 5, 0, -2));
    // Here the size 2 equals the text height, so the growth is 0; this is the boundary of the
    // rule.
    ExpectVertices(Child<CPolylineElement>(*small, 1), {{0, 2}, {0, 0}, {2, 0}, {2, 2}, {0, 2}});
    ExpectPoint(TextBase(Child<CTextElement>(*small, 0)), {0, 0});
}

TEST_F(StringLayoutTest, LinesAreFittedIntoACircleFrame) {
    // Three lines in a fixed circle of diameter 20, separated by chords of the circle.
    const auto s =
        Make({{0, 0}}, "ab\r\nab\r\nab", Style(3, 2, 0.5, 1, 4), Leader(9, 1, 0, 5, 1, 20));
    // Three lines need two separators. The circle follows the texts and the chords come last, and
    // the fixed indices used below depend on this order.
    ASSERT_EQ(Types(*s),
              (std::vector<int>{ElementType::Text, ElementType::Text, ElementType::Text,
                                ElementType::Circle, ElementType::Line, ElementType::Line}));
    double cx, cy, r;
    Child<CCircleElement>(*s, 3).GetData(cx, cy, r);
    EXPECT_NEAR(r, 10, 1e-5);
    const GeomPoint centre{cx, cy};
    // The first and the last line touch the circle with their outer corners.
    for (int index : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "line " << index);
        GeomPoint corners[4];
        Child<CTextElement>(*s, index).GetFrame(0, nullptr, corners);
        // The corners run top-left, bottom-left, bottom-right, top-right. The outer ones are the
        // top pair, 0 and 3, for the first line and the bottom pair, 1 and 2, for the last.
        const int outer[2] = {index == 0 ? 0 : 1, index == 0 ? 3 : 2};
        for (int k : outer) {
            EXPECT_NEAR(GeomDistance2P(corners[k], centre), 10, 1e-4);
        }
        // Corners 0 and 2 are opposite, so their midpoint is the middle of the text, which has to
        // lie on the circle's vertical axis.
        EXPECT_NEAR((corners[0].x + corners[2].x) / 2, cx, 1e-6);
    }
    // The middle line takes the height of its band plus a line pitch, shared by the lines.
    const float linePitch = s->GetTextStyle().m_LinePitch;
    // The pitch is read back from the string because a fixed frame can scale the style; with a
    // pitch of 1, for example, the height would be 21 / 3 = 7.
    EXPECT_NEAR(Child<CTextElement>(*s, 1).GetStyle().m_Height, (linePitch + 20.0) / 3, 1e-5);
    // The separators are chords.
    for (int index : {4, 5}) {
        const Segment chord = LineOf(Child<CLineElement>(*s, index));
        EXPECT_NEAR(GeomDistance2P(chord.a, centre), 10, 1e-6);
        EXPECT_NEAR(GeomDistance2P(chord.b, centre), 10, 1e-6);
        EXPECT_NEAR(chord.a.y, chord.b.y, 1e-9);
    }
}

TEST_F(StringLayoutTest, TheLeaderStopsAtTheFrame) {
    // "ab" centred on the anchor (0, 0): block (-1.25, -1.5)-(1.25, 1.5). The leader comes from
    // (-20, 0) along the x axis.
    const double rho = std::sqrt(1.25 * 1.25 + 1.5 * 1.5);
    struct Case {
        int frame;
        double endX;
    };
    // Every outline is met on its left at the height of its centre. The triangles' left side has
    // its normal 30 degrees off the x axis, which gives rho / cos 30 = 2 * rho / sqrt(3), about
    // 2.255. Type 6 has an upright side there, at rho, and type 7 has a corner, at its
    // circumradius. Types 0 and 8 enclose nothing, so the leader runs on to the anchor.
    const Case cases[] = {
        {0, 0},
        {8, 0},
        {1, -1.25},
        {-1, -1.25},
        {5, -rho},
        {9, -rho},
        {4, -2.75}, // the left arc: radius 1.5 about (-1.25, 0)
        {2, -2 * rho / std::sqrt(3.0)},
        {3, -2 * rho / std::sqrt(3.0)},
        {6, -rho},
        {7, -2 * rho / std::sqrt(3.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame type " << c.frame);
        const auto s = Make({{-20, 0}, {0, 0}}, "ab", Basic(4), Leader(c.frame));
        const std::vector<int> polylines = IndicesOf(*s, ElementType::Polyline);
        ASSERT_FALSE(polylines.empty());
        // The leader comes after the frame, whose outline may also be a polyline. No arrow head is
        // requested, so the last polyline is the leader.
        const CPolylineElement& leader = Child<CPolylineElement>(*s, polylines.back());
        ExpectVertices(leader, {{-20, 0}, {c.endX, 0}}, 1e-7);
        EXPECT_EQ(leader.GetColor(), ArrowColor);
        EXPECT_EQ(leader.GetLineType(), ArrowLineType);
        EXPECT_EQ(leader.GetLineWidth(), ArrowWidth);
    }
    // Only the last segment is cut; the points before it stay.
    const auto s = Make({{-20, 0}, {-10, 5}, {0, 0}}, "ab", Basic(4), Leader(1));
    // The last segment falls from (-10, 5) to (0, 0), so where it meets the left side at x = -1.25
    // its height is 5 * 1.25 / 10 = 0.625. Child 2 follows the text and the rectangle.
    ExpectVertices(Child<CPolylineElement>(*s, 2), {{-20, 0}, {-10, 5}, {-1.25, 0.625}}, 1e-9);
    ExpectCurrentAttributesKept();
}

TEST_F(StringLayoutTest, ArrowHeadsByType) {
    // Leader from (0, 0) to the anchor (10, 0), arrow size 5.
    const double c15 = 5 * std::cos(15 * Deg), s15 = 5 * std::sin(15 * Deg);
    const double c30 = 5 * std::cos(30 * Deg), s30 = 5 * std::sin(30 * Deg);
    const double c45 = 5 * std::cos(45 * Deg);
    // What one head is expected to look like. How points is read depends on type, and radius
    // matters only for the circle.
    struct Head {
        int type;
        std::vector<GeomPoint> points; // polyline vertices, line ends, point, or circle centre
        double radius = 0;
    };
    struct Case {
        int arrow;
        int frame;
        std::vector<Head> heads;
    };
    const int P = ElementType::Polyline, L = ElementType::Line;
    // The arrow size is the length of each arm: at 15 degrees an arm ends at about (4.83, 1.29),
    // at 30 degrees at (4.33, 2.5). The slash of type 4 reaches 5 to both sides of the tip, and
    // the circle takes the size as its diameter. With a frame, type -2 gives a head at the start
    // only.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {1, 0, {{ElementType::Point, {{0, 0}}}}},
        {2, 0, {{P, {{c15, s15}, {0, 0}, {c15, -s15}}}}},
        {3, 0, {{P, {{c30, s30}, {0, 0}, {c30, -s30}}}}},
        {4, 0, {{L, {{c45, c45}, {-c45, -c45}}}}},
        {5, 0, {{P, {{c15, s15}, {0, 0}, {c15, -s15}, {c15, s15}}}}},
        {6, 0, {{P, {{c30, s30}, {0, 0}, {c30, -s30}, {c30, s30}}}}},
        {7, 0, {{ElementType::Circle, {{0, 0}}, 2.5}}},
        {8, 0, {{L, {{0, 0}, {c15, s15}}}}},
        {9, 0, {{L, {{0, 0}, {c30, s30}}}}},
        // Negative: the same head at the leader's end too, the half head on the other side.
        {-8, 0, {{L, {{0, 0}, {c15, s15}}}, {L, {{10, 0}, {10 - c15, -s15}}}}},
        {-2,
         0,
         {{P, {{c15, s15}, {0, 0}, {c15, -s15}}},
          {P, {{10 - c15, -s15}, {10, 0}, {10 - c15, s15}}}}},
        {-2, 1, {{P, {{c15, s15}, {0, 0}, {c15, -s15}}}}},
        {12, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrow " << c.arrow << " frame " << c.frame);
        const auto s = Make({{0, 0}, {10, 0}}, "ab", Basic(), Leader(c.frame, 0, c.arrow, 5));
        const std::vector<int> types = Types(*s);
        // The leader is the first polyline after the text and the frame.
        int first = 1 + (c.frame == 0 ? 0 : 1) + 1;
        // first is now the index of the first head: 2 without a frame and 3 with one, since the
        // text, an optional frame and the leader come before it. The exact total also rejects
        // heads that were not expected.
        ASSERT_EQ(types.size(), static_cast<std::size_t>(first) + c.heads.size());
        for (const Head& head : c.heads) {
            SCOPED_TRACE(testing::Message() << "head " << first);
            // The type is confirmed before the switch reads the child, so a wrong element stops
            // the test instead of failing on the geometry of a default one.
            ASSERT_EQ(types[static_cast<std::size_t>(first)], head.type);
            CDrawElement* child = nullptr;
            s->GetChild(first, &child);
            EXPECT_EQ(child->GetColor(), ArrowColor);
            switch (head.type) {
            case ElementType::Polyline:
                ExpectVertices(Child<CPolylineElement>(*s, first), head.points);
                break;
            case ElementType::Line: {
                const Segment line = LineOf(Child<CLineElement>(*s, first));
                ExpectPoint(line.a, head.points[0]);
                ExpectPoint(line.b, head.points[1]);
                break;
            }
            case ElementType::Point: {
                double x, y;
                Child<CPointElement>(*s, first).GetData(x, y);
                ExpectPoint({x, y}, head.points[0]);
                break;
            }
            // Circle is the one type in the table without its own label, so it ends up here.
            default: {
                double cx, cy, r;
                Child<CCircleElement>(*s, first).GetData(cx, cy, r);
                ExpectPoint({cx, cy}, head.points[0]);
                EXPECT_NEAR(r, head.radius, 1e-9);
            }
            }
            ++first;
        }
    }
    // A head of no size has nothing to draw and is left out.
    EXPECT_EQ(Types(*Make({{0, 0}, {10, 0}}, "ab", Basic(), Leader(0, 0, 7, 0))),
              (std::vector<int>{ElementType::Text, ElementType::Polyline}));
}

TEST_F(StringLayoutTest, FramePolygonsTurnWithTheText) {
    struct Case {
        int sides;
        int orientation;
        int direction;
        double angleDegrees;
        double firstVertexDegrees;
    };
    // The starting angle is the one for level text plus the text angle, less 90 degrees for
    // vertical writing. A triangle with orientation 1 starts at 330: text turned by 90 gives 420,
    // which is 60, and vertical writing gives 240. The hexagon with both, 30 + 90 - 90, is back at
    // 30.
    const Case cases[] = {
        {3, 1, 0, 0, 330}, {3, 0, 0, 0, 150},  {6, 1, 0, 0, 30},  {6, 0, 0, 0, 120},
        {3, 1, 0, 90, 60}, {6, 0, 0, 300, 60}, {3, 1, 1, 0, 240}, {6, 1, 1, 90, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sides << " sides, orientation " << c.orientation << ", direction "
                     << c.direction << ", angle " << c.angleDegrees);
        const TextStyle style = Style(3, 2, 0, 0, 0, c.direction, c.angleDegrees * Deg);
        const double zero = 0.0;
        // The element only supplies the text angle and the direction; the polygon's centre and
        // apothem are passed to MakePolygon. The leader style is null because no frame is needed
        // here.
        const CStringElement s(1, &zero, &zero, "a", 0, &style, nullptr);
        // Room for the largest case, six corners plus the repeated first one.
        double xs[7];
        double ys[7];
        ASSERT_EQ(s.MakePolygon(c.sides, c.orientation, 2.0, 10, 20, xs, ys), 1);
        // MakePolygon is given the apothem of 2, so the corners lie further out: at 2 / cos 60 = 4
        // for a triangle and at about 2.309 for a hexagon.
        const double radius = 2.0 / std::cos(Pi / c.sides);
        const double step = 360.0 / c.sides;
        for (int i = 0; i < c.sides; ++i) {
            const double a = (c.firstVertexDegrees + i * step) * Deg;
            EXPECT_NEAR(xs[i], 10 + radius * std::cos(a), 1e-5) << "vertex " << i;
            EXPECT_NEAR(ys[i], 20 + radius * std::sin(a), 1e-5) << "vertex " << i;
        }
        // Compared exactly, because the outline has to close on the very same point rather than on
        // one that rounding has moved.
        EXPECT_EQ(xs[c.sides], xs[0]);
        EXPECT_EQ(ys[c.sides], ys[0]);
    }
    const CStringElement s;
    double xs[7], ys[7];
    // Four sides are not supported, and the return value 0 reports that.
    EXPECT_EQ(s.MakePolygon(4, 1, 2.0, 0, 0, xs, ys), 0);
}

// Uses the same fixture under its own name, so the tests of MakeAddString and MakeDistributeString
// form a separate suite.
class StringRequestTest : public StringLayoutTest {};

TEST_F(StringRequestTest, AddStringTakesOneToFiftyPointsAndNeedsTextOrALeader) {
    // One element more than the accepted maximum, so the call with 51 points still has arrays of
    // the stated length behind it.
    std::vector<double> xs(51), ys(51);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Each point gets its own x while y stays 0, so the leader segments have a length and none
        // collapses to a point.
        xs[i] = static_cast<double>(i);
    }
    struct Case {
        std::int16_t count;
        std::string text;
        bool made;
    };
    // The counts cover both sides of each limit: 0 and 1, 50 and 51. Empty text is refused with
    // one point and accepted with two, where the leader is enough.
    const Case cases[] = {{0, "a", false}, {-1, "a", false}, {51, "a", false}, {1, "a", true},
                          {50, "a", true}, {1, "", false},   {2, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " points, text '" << c.text << "'");
        const auto s = MakeAddString(c.count, xs.data(), ys.data(), c.text);
        // ASSERT stops the test when the outcome is wrong; the refused cases return null, so the
        // point count is read only behind the check below.
        ASSERT_EQ(s != nullptr, c.made);
        if (s) {
            EXPECT_EQ(s->GetPointCount(), c.count);
        }
    }
    // The current styles of the drawing state are taken.
    m_settings.m_Text = Style(7, 3, 0, 0, 0);
    // Frame type 5 is chosen because its circle shows up in the child list, which proves that the
    // style was used for the layout and not just stored.
    m_settings.m_LeaderFrame = Leader(5);
    const auto s = MakeAddString(1, xs.data(), ys.data(), "a");
    EXPECT_EQ(s->GetTextStyle().m_Height, 7.0f);
    EXPECT_EQ(s->GetLeaderFrameStyle().m_FrameType, 5);
    EXPECT_EQ(Types(*s), (std::vector<int>{ElementType::Text, ElementType::Circle}));
}

TEST_F(StringRequestTest, DistributeStringSpreadsTheTextBetweenTwoPoints) {
    const std::string aiu = "\x82\xa0\x82\xa2"; // two full-width characters
    struct Case {
        const char* name;
        GeomPoint to;
        std::string text;
        double width;
        double pitch;
        double angle;
    };
    // The pitch is the spare length over the gaps, a half-width character taking half the width.
    // "abcd" fills 4 of 10, and 6 over 3 gaps is 2. Ten characters need 10 but have 6, so the
    // width becomes 2 * 6 / 10 = 1.2 with no pitch. The third case counts two full-width and three
    // half-width characters: 2 * 2 + 3 = 7 of 14, and 7 over 4 gaps is 1.75.
    const Case cases[] = {
        {"short text: the pitch spreads it", {10, 0}, "abcd", 2, 2, 0},
        {"long text: the width shrinks", {6, 0}, "abcdefghij", 1.2, 0, 0},
        {"widest lines counted per kind", {0, 14}, aiu + "\r\nabc", 2, 1.75, Pi / 2},
        {"one character: no pitch", {10, 0}, "a", 2, 0, 0},
    };
    m_settings.m_Text = Style(3, 2, 0.3, 1, 0);
    // The fixed flag is set here so that the loop can show it cleared in the new string and still
    // set in the drawing state.
    m_settings.m_LeaderFrame = Leader(1, 0, 0, 5, 1, 10);
    const TextStyle before = m_settings.m_Text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = MakeDistributeString(0, 0, c.to.x, c.to.y, c.text);
        ASSERT_NE(s, nullptr);
        // The second point only sets the direction and the length. It is not kept as a leader
        // point, so the string has no leader.
        EXPECT_EQ(s->GetPointCount(), 1);
        const TextStyle& style = s->GetTextStyle();
        EXPECT_NEAR(style.m_Width, c.width, 1e-6);
        EXPECT_NEAR(style.m_Pitch, c.pitch, 1e-6);
        EXPECT_NEAR(style.m_Angle, c.angle, 1e-6);
        EXPECT_EQ(style.m_Height, 3.0f);
        // A fixed frame would rescale the text, and the width and pitch just worked out would no
        // longer fill the distance.
        EXPECT_EQ(s->GetLeaderFrameStyle().m_FrameFixed, 0);
        // The drawing state's styles are unchanged.
        EXPECT_EQ(m_settings.m_Text.m_Width, before.m_Width);
        // The pitch of 0.3 set above differs from every expected result, so a computed pitch
        // written back into the drawing state would show.
        EXPECT_EQ(m_settings.m_Text.m_Pitch, before.m_Pitch);
        EXPECT_EQ(m_settings.m_Text.m_Angle, before.m_Angle);
        EXPECT_EQ(m_settings.m_LeaderFrame.m_FrameFixed, 1);
    }
    // A single line's last character ends at the second point.
    const auto s = MakeDistributeString(0, 0, 10, 0, "abcd");
    GeomPoint corners[4];
    Child<CTextElement>(*s, 0).GetFrame(0, nullptr, corners);
    // Corner 2 is the bottom-right one. Four characters of 1 and three pitches of 2 add up to 10,
    // and no pitch follows the last character.
    EXPECT_NEAR(corners[2].x, 10, 1e-6);

    // Text made up of nothing but line breaks, in whatever order, counts as empty, and the request
    // then returns null instead of a string without characters.
    for (const std::string& empty : {std::string(), std::string("\r\n"), std::string("\n\r\r")}) {
        EXPECT_EQ(MakeDistributeString(0, 0, 10, 0, empty), nullptr);
    }
}

} // namespace
