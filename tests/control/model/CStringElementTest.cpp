// Annotation string element: the native record in every layout (with its children and user
// data) and its checks, the point-count limits, the styles under transforms, copies, XOR
// feedback, and grab editing.
#include "SimpleElementTestSupport.h"

#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/ElementFactory.h"

#include <string>
#include <vector>

using namespace elementtest;

namespace {

// Builds a text style from plain doubles and ints, so the tests can write bare numbers while the
// casts to the narrower field types happen in one place. The arguments run height, width, pitch,
// line pitch, position code and then angle in radians; fields not set here keep the defaults of
// TextStyle.
TextStyle Style(double height, double width, double pitch, double linePitch, int position,
                double angle = 0.0) {
    TextStyle s;
    s.m_Height = static_cast<float>(height);
    s.m_Width = static_cast<float>(width);
    s.m_Pitch = static_cast<float>(pitch);
    s.m_LinePitch = static_cast<float>(linePitch);
    s.m_Position = static_cast<std::uint8_t>(position);
    s.m_Angle = static_cast<float>(angle);
    return s;
}

// The arrow size 5 and frame size 4 are fixed on purpose: the transform and GetData tests compare
// against these two numbers, so changing them here means changing the expectations there.
LeaderFrameStyle Leader(int frameType, int underline = 0, int arrowType = 0) {
    LeaderFrameStyle s;
    s.m_FrameType = static_cast<std::int8_t>(frameType);
    s.m_UnderLine = underline;
    s.m_ArrowType = static_cast<std::int8_t>(arrowType);
    s.m_ArrowSize = 5.0f;
    s.m_FrameSize = 4.0f;
    return s;
}

// Splits the points into the separate x and y arrays that the constructor takes. The last point is
// the text's anchor and the ones before it form the leader. With the default build of 1 the
// constructor also makes the child elements that Types and TextChild look at.
std::unique_ptr<CStringElement> Make(const std::vector<GeomPoint>& points, const std::string& text,
                                     const TextStyle& style, const LeaderFrameStyle& leader,
                                     int build = 1) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return std::make_unique<CStringElement>(static_cast<int>(xs.size()), xs.data(), ys.data(), text,
                                            build, &style, &leader);
}

// Reads the points back through the public GetData, sized by GetPointCount and passed as the room
// available, so none is cut off. The null arguments skip the text and the two styles.
std::vector<GeomPoint> Points(const CStringElement& s) {
    const int n = s.GetPointCount();
    std::vector<double> xs(static_cast<std::size_t>(n));
    std::vector<double> ys(static_cast<std::size_t>(n));
    int count = 0;
    s.GetData(&count, xs.data(), ys.data(), n, nullptr, nullptr, nullptr);
    std::vector<GeomPoint> out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        out.push_back(GeomPoint{xs[i], ys[i]});
    }
    return out;
}

// The size check is an ASSERT, so on a mismatch it leaves this helper before the loop could index
// past the shorter list. It returns only from the helper; the calling test carries on with the
// failure recorded.
void ExpectPoints(const CStringElement& s, const std::vector<GeomPoint>& expected,
                  double tolerance = 1e-9) {
    const std::vector<GeomPoint> actual = Points(s);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// Lists the child types in stored order, which lets a test compare both the kind and the sequence
// of the children with one equality.
std::vector<int> Types(const CStringElement& s) {
    std::vector<int> out;
    for (int i = 0; i < s.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        s.GetChild(i, &child);
        out.push_back(child->GetType());
    }
    return out;
}

// Returns a reference, so it cannot use ASSERT, which needs a void function. A missing or
// differently typed child is recorded as a failure and a static empty text is returned instead, so
// the caller never dereferences null.
const CTextElement& TextChild(const CStringElement& s, int index = 0) {
    CDrawElement* child = nullptr;
    s.GetChild(index, &child);
    const auto* text = dynamic_cast<const CTextElement*>(child);
    EXPECT_NE(text, nullptr);
    // Static because the returned reference must outlive the call.
    static const CTextElement empty;
    return text ? *text : empty;
}

// For a text child this is its base point, which the tests compare with the string's last point to
// see that text and anchor moved together.
GeomPoint TextBase(const CTextElement& text) {
    GeomPoint p{};
    text.GetData(&p.x, &p.y, nullptr, nullptr);
    return p;
}

// The class fields of a string record as a writer lays them out: the two style blocks, the
// child count, the point count and a reserved byte, the x and y arrays, the text and its zero.
Bytes StringFields(std::int32_t children, std::uint8_t count, const std::vector<double>& xs,
                   const std::vector<double>& ys, const std::string& text, bool terminated = true) {
    // The child and point counts are written as given and not derived from the arrays. That lets
    // the broken-record test claim 3 points while supplying only 2. The styles are distinctive
    // values (position 4, line pitch 1, frame 5, arrow 2) that the layout test checks after
    // reading.
    ByteWriter w;
    Style(3, 2, 0.5, 1, 4).Write(w);
    Leader(5, 1, 2).Write(w);
    w.WriteI32(children);
    w.WriteU8(count);
    w.WriteU8(0x5A); // reserved: never interpreted
    for (double x : xs) {
        w.WriteF64(x);
    }
    for (double y : ys) {
        w.WriteF64(y);
    }
    w.WriteBytes(text.data(), text.size());
    if (terminated) {
        w.WriteU8(0);
    }
    return w.TakeBytes();
}

// The smallest useful valid record: points (1, 2) and (3, 4) and a two-line text. Only the child
// count varies; the child records themselves are to be appended by the caller.
Bytes TwoPointFields(std::int32_t children = 0) {
    return StringFields(children, 2, {1, 3}, {2, 4}, "A\r\nB");
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Adds nothing to the shared fixture, but gives these tests their own suite name and serves as the
// base of StringGrabTest.
class StringElementTest : public ElementFixture {};

TEST_F(StringElementTest, ReadsTheRecordInEveryLayout) {
    // The version argument is ignored because the string's class fields are the same bytes in each
    // layout tried here.
    ExpectReadsEveryLayout<CStringElement>(
        ElementType::String, [](std::uint16_t) { return TwoPointFields(); },
        [](const CStringElement& s) {
            ExpectPoints(s, {{1, 2}, {3, 4}});
            EXPECT_EQ(s.GetText(), "A\r\nB");
            EXPECT_EQ(s.GetTextStyle().m_Position, 4);
            EXPECT_EQ(s.GetTextStyle().m_LinePitch, 1.0f);
            EXPECT_EQ(s.GetLeaderFrameStyle().m_FrameType, 5);
            EXPECT_EQ(s.GetLeaderFrameStyle().m_ArrowType, 2);
            EXPECT_EQ(s.GetChildCount(), 0); // children are read, never rebuilt
        });
}

TEST_F(StringElementTest, ChildrenAndUserDataFollowTheOwnRecord) {
    // Own record, a point child with its user data, a line child, then the string's user data.
    struct Case {
        std::uint16_t version;
        // Whether the reader consumes the user record behind the string's children. Version 6 does
        // not, even though the string's header is flagged for it; the point child's user data is
        // still read in that version.
        bool stringTakesUserData;
    };
    for (const Case c : {Case{8, true}, Case{0x7fff, true}, Case{7, true}, Case{6, false}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        FileVersionScope version(c.version);
        // The child count 2 must match the two records appended below, and the final 1 flags user
        // data on the string. The point's user record has to come directly after the point and
        // before the line, as the reader takes it as part of that child.
        Bytes bytes = Record(c.version, ElementType::String, TwoPointFields(2), 1);
        Append(bytes, Record(c.version, ElementType::Point, Doubles({7, 8}), 1));
        Append(bytes, UserRecord(c.version));
        Append(bytes, Record(c.version, ElementType::Line, Doubles({0, 0, 5, 5}), 0));
        // Remembers where the string's own user record starts, since a version 6 read has to stop
        // exactly here and leave that record in the stream.
        const std::size_t beforeOwnUserData = bytes.size();
        Append(bytes, UserRecord(c.version));

        ByteReader in(bytes.data(), bytes.size());
        std::unique_ptr<CDrawElement> read = ReadElementRecord(in);
        ASSERT_NE(read, nullptr);
        const auto& s = dynamic_cast<const CStringElement&>(*read);
        ASSERT_EQ(Types(s), (std::vector<int>{ElementType::Point, ElementType::Line}));
        CDrawElement* point = nullptr;
        s.GetChild(0, &point);
        ASSERT_NE(point->GetUserArea(), nullptr);
        EXPECT_EQ(point->GetUserArea()->GetInt(0), FixtureUserValue);
        EXPECT_EQ(point->GetElementNumber(), 1);
        if (c.stringTakesUserData) {
            ASSERT_NE(s.GetUserArea(), nullptr);
            EXPECT_EQ(in.Position(), bytes.size());
        } else {
            // In version 6 the flagged user data is neither attached nor skipped: the position
            // stays in front of it.
            EXPECT_EQ(s.GetUserArea(), nullptr);
            EXPECT_EQ(in.Position(), beforeOwnUserData);
        }
    }
}

TEST_F(StringElementTest, BrokenRecordsFailCleanly) {
    ExpectBrokenRecordsFail<CStringElement>(ElementType::String, TwoPointFields());

    struct Case {
        const char* name;
        Bytes fields;
    };
    const std::vector<Case> cases = {
        {"no point at all", StringFields(0, 0, {}, {}, "A")},
        {"more points than the record holds", StringFields(0, 3, {1, 3}, {2, 4}, "A")},
        {"the most points a byte can count, none there", StringFields(0, 255, {1}, {2}, "A")},
        {"a text without its zero", StringFields(0, 1, {1}, {2}, "AB", false)},
    };
    FileVersionScope version(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Record(8, ElementType::String, c.fields, 0);
        CStringElement s;
        ByteReader in(bytes.data(), bytes.size());
        // A failed read must leave no trace: the stream goes back to where the record began and
        // the element holds no points, so a caller can tell failure from a partly filled string.
        EXPECT_EQ(s.Read(in), 0);
        EXPECT_EQ(in.Position(), 0u);
        EXPECT_EQ(s.GetPointCount(), 0);
    }

    // A child count the stream cannot satisfy reads what is there; a negative one reads none.
    for (std::int32_t children : {-1, 5}) {
        SCOPED_TRACE(testing::Message() << children << " children");
        Bytes bytes = Record(8, ElementType::String, TwoPointFields(children), 0);
        Append(bytes, Record(8, ElementType::Point, Doubles({7, 8}), 0));
        CStringElement s;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(s.Read(in), 1);
        EXPECT_EQ(s.GetChildCount(), children > 0 ? 1 : 0);
    }
}

TEST_F(StringElementTest, WritesItsRecordThenTheChildrenThenItsUserData) {
    // Two points, frame type 1 and arrow type 2 are chosen so that the build yields four children:
    // text, rectangle, leader and head.
    auto s = Make({{-10, -5}, {0, 0}}, "AB", Style(3, 2, 0.5, 1, 0), Leader(1, 0, 2));
    SetFixtureAttributes(*s);
    s->EnsureUserArea().SetInt(0, FixtureUserValue);
    const Bytes bytes = Written(*s);
    // Guards the direct indexing below. The string's own record is 179 bytes here, from offset 0
    // to the text's zero at 178.
    ASSERT_GE(bytes.size(), 179u);
    auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    auto i32 = [&](std::size_t at) {
        // The bytes are little-endian. The top byte is cast to unsigned before the shift, because
        // shifting a promoted int by 24 could run into the sign bit.
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    // The length covers the string's own record only, not the children or user data. 144 bytes
    // precede the coordinates and 1 ends the text, giving 145; two points add 16 bytes each and
    // \"AB\" adds 2, so the field holds 179.
    EXPECT_EQ(u16(0), 145 + 16 * 2 + 2);
    EXPECT_EQ(bytes[2], ElementType::String);
    // Set to 1 although the user record does not come next in the stream: the child records lie
    // between, so a reader must go through them first.
    EXPECT_EQ(bytes[7], 1);                  // the user data follows (after the children)
    EXPECT_EQ(bytes[20 + 1], 0);             // text style: position code
    EXPECT_EQ(bytes[112 + 8], 1);            // leader/frame style: frame type
    EXPECT_EQ(i32(138), s->GetChildCount()); // text, rectangle, leader, head
    EXPECT_EQ(s->GetChildCount(), 4);
    EXPECT_EQ(bytes[142], 2); // point count
    const Bytes xs = Doubles({-10, 0});
    // The x array starts at 144, after the point count at 142 and the reserved byte at 143. Two x
    // and two y values take 32 bytes, which puts the text at 176.
    EXPECT_TRUE(std::equal(xs.begin(), xs.end(), bytes.begin() + 144));
    EXPECT_EQ(bytes[176], 'A');
    EXPECT_EQ(bytes[177], 'B');
    EXPECT_EQ(bytes[178], 0);
    EXPECT_EQ(bytes[179 + 2], ElementType::Text);     // the first child record
    // The user record takes the last 26 bytes, and its type byte is at offset 2 within it, as in
    // the element records.
    EXPECT_EQ(bytes[bytes.size() - 24 - 2 + 2], 255); // the string's user data, last

    // Read back through the factory, the string is the same and writes the same bytes.
    FileVersionScope version(8);
    ByteReader in(bytes.data(), bytes.size());
    std::unique_ptr<CDrawElement> read = ReadElementRecord(in);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(in.Position(), bytes.size());
    const auto& back = dynamic_cast<const CStringElement&>(*read);
    ExpectPoints(back, {{-10, -5}, {0, 0}});
    EXPECT_EQ(back.GetText(), "AB");
    EXPECT_EQ(Types(back), Types(*s));
    ExpectSameAttributes(back, *s);
    // Writing the copy again and comparing whole streams catches losses that the single checks
    // above would miss, such as a changed style, child or user value.
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(StringElementTest, PointCountsBeyondAByteAreRefusedWhereTheyAreMade) {
    // The counts sit on both sides of the limit. 256 and 1000 would become 0 and 232 if cut down
    // to the record's one-byte count, so they have to be refused at construction and not at
    // writing.
    for (int count : {0, 1, 255, 256, 1000}) {
        SCOPED_TRACE(testing::Message() << count << " points");
        // At least one value is allocated even for a count of 0, so the arrays are not null and
        // the refusal can only come from the count. Null arrays are tested separately at the end.
        std::vector<double> xs(static_cast<std::size_t>(std::max(count, 1)), 1.0);
        std::vector<double> ys(xs.size(), 2.0);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            xs[i] = static_cast<double>(i);
        }
        const TextStyle style = Style(3, 2, 0, 0, 0);
        const LeaderFrameStyle leader = Leader(0);
        const CStringElement s(count, xs.data(), ys.data(), "a", 1, &style, &leader);
        const bool fits = count >= 1 && count <= 255;
        EXPECT_EQ(s.IsValid(), fits);
        EXPECT_EQ(s.GetPointCount(), fits ? count : 0);
        ByteWriter w;
        EXPECT_EQ(s.Write(w), fits ? 1 : 0);
        if (fits) {
            EXPECT_EQ(w.Bytes()[142], static_cast<std::uint8_t>(count));
            FileVersionScope version(8);
            CStringElement back;
            ByteReader in(w.View());
            ASSERT_EQ(back.Read(in), 1);
            EXPECT_EQ(back.GetPointCount(), count);
        } else {
            // A refused string writes nothing at all; half a record would put the reader out of
            // step with what follows.
            EXPECT_EQ(w.Size(), 0u);
        }
    }
    EXPECT_FALSE(CStringElement(1, nullptr, nullptr, "a", 1).IsValid());
}

TEST_F(StringElementTest, GetDataCopiesNoMorePointsThanTheCallerHasRoomFor) {
    const auto s = Make({{1, 2}, {3, 4}, {5, 6}}, "a", Style(3, 2, 0, 0, 0), Leader(0), 0);
    // The -1 values are markers: the third entry must still be -1 after a call with room for two
    // points.
    double xs[3] = {-1, -1, -1};
    double ys[3] = {-1, -1, -1};
    int count = 0;
    std::string text;
    LeaderFrameStyle leader;
    ASSERT_EQ(s->GetData(&count, xs, ys, 2, &text, nullptr, &leader), 1);
    // The count reported is the full 3, not the 2 copied, so a caller can notice that its arrays
    // were too small. The call further down uses this to ask for the count alone, with null arrays
    // and no room.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xs[1], 3);
    EXPECT_EQ(ys[1], 4);
    EXPECT_EQ(xs[2], -1);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(leader.m_FrameSize, 4.0f);
    ASSERT_EQ(s->GetData(&count, nullptr, nullptr, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(count, 3);
}

TEST_F(StringElementTest, StylesScaleAlongAndAcrossTheText) {
    struct Case {
        const char* name;
        double styleAngle;
        ElementTransform transform;
        // The expected angle, then the factors along the text (width and pitch) and across it
        // (height, line pitch, arrow and frame size). For text turned by a quarter, the direction
        // of reading is y, so Scaling(2, 3) gives along 3 and across 2: height 3 becomes 6 and
        // width 2 becomes 6.
        double angle, along, across;
    };
    const Case cases[] = {
        {"stretch", 0, Scaling(2, 3), 0, 2, 3},
        {"stretch of a turned text", Pi / 2, Scaling(2, 3), Pi / 2, 3, 2},
        {"turn and move", 0, Placement(Pi / 2, 1, 1, 0, 5, 5), Pi / 2, 1, 1},
        {"mirror: no half turn here", 0, MirrorAboutYAxis(), Pi, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = Style(3, 2, 0.5, 1, 0, c.styleAngle);
        LeaderFrameStyle leader = Leader(1);
        // Changes both styles in place, so each case starts from fresh ones.
        ASSERT_EQ(CStringElement::TransformStyle(c.transform, style, leader), 1);
        EXPECT_NEAR(style.m_Angle, c.angle, 1e-6);
        EXPECT_NEAR(style.m_Height, 3 * c.across, 1e-5);
        EXPECT_NEAR(style.m_LinePitch, 1 * c.across, 1e-5);
        EXPECT_NEAR(style.m_Width, 2 * c.along, 1e-5);
        EXPECT_NEAR(style.m_Pitch, 0.5 * c.along, 1e-5);
        EXPECT_NEAR(leader.m_ArrowSize, 5 * c.across, 1e-5);
        EXPECT_NEAR(leader.m_FrameSize, 4 * c.across, 1e-5);
        // The position code is left alone even by the mirror, which turns the angle to Pi.
        // Adjusting the alignment to keep text readable happens in the text children, as the clone
        // test shows.
        EXPECT_EQ(style.m_Position, 0);
    }
}

TEST_F(StringElementTest, ClonesMoveTheDataAndTheChildrenWithoutRebuilding) {
    auto s = Make({{-10, -5}, {0, 0}}, "ab", Style(3, 2, 0.5, 1, 0), Leader(1, 0, 2));
    SetFixtureAttributes(*s);
    s->EnsureUserArea().SetInt(0, FixtureUserValue);

    const auto moved = s->Clone(Translation(5, 7), 0.0);
    ASSERT_NE(moved, nullptr);
    const auto& copy = dynamic_cast<const CStringElement&>(*moved);
    ExpectSameAttributes(copy, *s);
    ExpectPoints(copy, {{-5, 2}, {5, 7}});
    EXPECT_EQ(Types(copy), Types(*s));
    // The text child sat at the anchor (0, 0), so after the move by (5, 7) its base must be (5,
    // 7), the same as the copy's last point.
    const GeomPoint base = TextBase(TextChild(copy));
    EXPECT_NEAR(base.x, 5, 1e-9);
    EXPECT_NEAR(base.y, 7, 1e-9);

    // Under a mirror the text children keep reading left to right (their own rule), and the
    // string takes the last text's style rather than its own half-turned one.
    const auto mirrored = s->Clone(MirrorAboutYAxis(), 0.0);
    const auto& image = dynamic_cast<const CStringElement&>(*mirrored);
    // TransformStyle alone would give position 0 with angle Pi. The clone instead ends with
    // position 2 and an angle of 0, because it takes over the style of its mirrored text child.
    EXPECT_EQ(image.GetTextStyle().m_Position, 2);
    // The remainder is taken so that an angle of a whole turn counts as zero too.
    EXPECT_NEAR(std::fmod(image.GetTextStyle().m_Angle, 2 * Pi), 0, 1e-6);
    EXPECT_EQ(TextChild(image).GetStyle().m_Position, 2);
    ExpectPoints(image, {{10, -5}, {0, 0}});
}

TEST_F(StringElementTest, XorFeedbackKeepsFrameAndUnderlinesVisible) {
    // Two lines "ab" 30 high and 25 long from (100, 100), line pitch 10: the lines' bottoms are
    // at y = 140 and 100 (device rows 140 and 180). Solid frame pens give one call per edge.
    struct Case {
        const char* name;
        int frame;
        int underline;
        std::size_t segments;
        long onRow140; // segments along the first line's bottom
        long onRow180; // segments along the second line's bottom
    };
    const Case cases[] = {
        {"rectangle: the text boxes are left out", 1, 0, 4, 0, 1},
        {"ruled rectangle: likewise", -1, 0, 5, 0, 1},
        {"no frame: both text boxes", 0, 0, 8, 1, 1},
        {"underlined: boxes without bottoms, and the underlines", 0, 1, 8, 1, 1},
        {"bar: boxes without bottoms, and the bar", 8, 0, 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderFrameStyle leader = Leader(c.frame, c.underline);
        // A solid frame line, so that each edge arrives as one segment and the counts in the table
        // hold.
        leader.m_FrameLineType = 0;
        // The segment counts add up from the parts: two boxes of 4 edges give 8; underlined, two
        // boxes of 3 edges plus 2 underlines give 8 again; with the bar, 6 edges plus 1 give 7.
        auto s = Make({{100, 100}}, "ab\r\nab", Style(30, 20, 5, 10, 0), leader);
        // The recording context is shared by the cases, so calls of the previous one must be
        // dropped before counting.
        m_dc.Clear();
        EXPECT_EQ(s->Draw(DrawModeXor, 0, nullptr, NoOverride, -1, -1), 1);
        const auto lines = LineTos();
        EXPECT_EQ(lines.size(), c.segments);
        // No edge is drawn twice, so XOR never cancels it.
        auto onRow = [&](int row) {
            // Counts only horizontal segments, those with both ends on the row; the upright edges
            // that merely touch it are left out.
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const auto& l) { return l.from.y == row && l.to.y == row; });
        };
        EXPECT_EQ(onRow(140), c.onRow140);
        EXPECT_EQ(onRow(180), c.onRow180);
    }
}

TEST_F(StringElementTest, DrawTestsOfTheStringItself) {
    auto s = Make({{100, 100}}, "ab", Style(30, 20, 5, 10, 0), Leader(1));
    // Must match the entry of m_Layers that the visibility cases switch off.
    s->SetLayer(9);
    struct Case {
        const char* name;
        std::function<void(CDrawSettings&, CStringElement&)> setup;
        int mode;
        std::int32_t colorOverride;
        int result;
    };
    const std::vector<Case> cases = {
        {"drawn", [](CDrawSettings&, CStringElement&) {}, 0, NoOverride, 1},
        {"drawing locked", [](CDrawSettings& d, CStringElement&) { d.m_DrawLock = 1; }, 0,
         NoOverride, 0},
        {"layer invisible", [](CDrawSettings& d, CStringElement&) { d.m_Layers[9].m_Visible = 0; },
         0, NoOverride, 0},
        {"layer invisible, layer test off",
         [](CDrawSettings& d, CStringElement&) {
             d.m_Layers[9].m_Visible = 0;
             d.m_LayerTest = 0;
         },
         0, NoOverride, 1},
        {"hidden", [](CDrawSettings&, CStringElement& e) { e.SetColor(0x85); }, 0, NoOverride, 0},
        {"hidden, XOR with a colour", [](CDrawSettings&, CStringElement& e) { e.SetColor(0x85); },
         3, 2, 1},
        {"outside the view",
         [](CDrawSettings& d, CStringElement&) {
             d.m_ViewArea = {300, 0, 400, 50};
         },
         0, NoOverride, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawSettings settings;
        gdi::RecordingDeviceContext dc;
        settings.m_TargetDC = &dc;
        // Declared after the settings and the device context, so it is destroyed first and the
        // temporary settings are no longer installed when those two go away.
        DrawSettingsScope scope(&settings);
        // The string is shared by all cases and some of them hide it through its colour, so the
        // visible colour is restored before each setup runs.
        s->SetColor(15);
        c.setup(settings, *s);
        // Taken after the setup, since one case switches the test off itself. Draw must leave the
        // setting as it found it, whether it drew or returned early.
        const std::int32_t layerTest = settings.m_LayerTest;
        EXPECT_EQ(s->Draw(c.mode, 0, nullptr, c.colorOverride, -1, -1), c.result);
        EXPECT_EQ(settings.m_LayerTest, layerTest);
        if (c.result == 0) {
            EXPECT_TRUE(dc.DrawingCalls().empty());
        }
    }
}

// A string from (-10, -5) through (-5, -5) to the anchor (0, 0), "ab" 3 high and 2.5 long at
// the anchor's lower left: its box is (0, 0)-(2.5, 3).
class StringGrabTest : public StringElementTest {
protected:
    // Element number 12 is what GetGrabPoints reports as the owner. It has nothing to do with
    // handle index 12, which the tests use as the first index beyond the twelve handles 0 to 11.
    std::unique_ptr<CStringElement> Sample(int position = 0) {
        auto s = Make({{-10, -5}, {-5, -5}, {0, 0}}, "ab", Style(3, 2, 0.5, 1, position),
                      Leader(0, 0, 2));
        s->SetElementNumber(12);
        return s;
    }
    GrabSet Handles(const CStringElement& s) {
        GrabSet set;
        EXPECT_EQ(s.GetGrabPoints(set), 1);
        return set;
    }
};

TEST_F(StringGrabTest, HandlesSitOnTheTextBoxAndTheLeaderPoints) {
    const auto s = Sample();
    const GrabSet set = Handles(*s);
    EXPECT_EQ(set.m_ElementNumbers, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(set.m_Kind, GrabSet::ElementHandles);
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{1, 0, 2, 8, 6, 4, 9, 5, 3, 7, 0, 0}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>{1, 1, 5, 4, 5, 4, 3, 3, 2, 2, 1, 1}));
    // In index order: the move handle half a text height below the box at (1.25, -1.5), the box
    // centre, the corners from top left clockwise, the middles of top, bottom, left and right, and
    // last the leader points without the anchor.
    const std::vector<double> x{1.25, 1.25, 0, 2.5, 2.5, 0, 1.25, 1.25, 0, 2.5, -10, -5};
    const std::vector<double> y{-1.5, 1.5, 3, 3, 0, 0, 3, 0, 1.5, 1.5, -5, -5};
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(set.m_X[i], x[i], 1e-9) << "handle " << i;
        EXPECT_NEAR(set.m_Y[i], y[i], 1e-9) << "handle " << i;
    }

    // A turned string turns its box about the anchor; the text angle does not enlarge it.
    const auto turned = Make({{0, 0}}, "ab", Style(3, 2, 0.5, 1, 0, Pi / 2), Leader(0));
    const GrabSet t = Handles(*turned);
    // Ten handles belong to the text box; with a single point there is no leader point to add.
    ASSERT_EQ(t.GetHandleCount(), 10);
    // A quarter turn maps (x, y) to (-y, x): the top-left corner (0, 3) goes to (-3, 0) and the
    // top-right (2.5, 3) to (-3, 2.5).
    const double qx[4] = {-3, -3, 0, 0}; // handles 2-5: Q3, Q2, Q1, Q0
    const double qy[4] = {0, 2.5, 2.5, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.m_X[static_cast<std::size_t>(2 + k)], qx[k], 1e-6) << "handle " << 2 + k;
        EXPECT_NEAR(t.m_Y[static_cast<std::size_t>(2 + k)], qy[k], 1e-6) << "handle " << 2 + k;
    }
}

TEST_F(StringGrabTest, DragsShowTheMatchingRubberBand) {
    const auto s = Sample();
    const GrabSet set = Handles(*s);
    struct Case {
        int index;
        std::int32_t type; // 0: nothing pushed
        std::vector<double> x;
        std::vector<double> y;
        std::int32_t parameter = 0;
    };
    const std::vector<Case> cases = {
        {0, 0, {}, {}},
        {1, 37, {1.25, 0, 2.5, 2.5, 0, 0}, {1.5, 0, 0, 3, 3, 0}},
        {2, 29, {2.5, 0}, {0, 0}}, // top-left: bottom-right and bottom-left fixed
        {9, 30, {0, 0}, {3, 0}},   // right middle: the left side fixed
        {6, 30, {0, 2.5}, {0, 0}}, // top middle: the bottom side fixed
        {10, 1, {-5}, {-5}},       // the arrow point: a line from the next point
        {11, 33, {-10, -5, 0}, {-5, -5, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.index);
        CRubberBand band;
        EXPECT_EQ(s->DrawGrabDrag(set, c.index, band), 1);
        if (c.type == 0) {
            EXPECT_EQ(band.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(band.GetCount(), 1);
        const RubberEntry& e = *band.GetEntry(0);
        EXPECT_EQ(e.m_Type, c.type);
        EXPECT_EQ(e.m_Owner, 1);
        EXPECT_EQ(e.m_Parameter, c.parameter);
        ASSERT_EQ(e.m_FixedX.size(), c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(e.m_FixedX[i], c.x[i], 1e-9) << "fixed point " << i + 1;
            EXPECT_NEAR(e.m_FixedY[i], c.y[i], 1e-9) << "fixed point " << i + 1;
        }
    }
    CRubberBand band;
    EXPECT_EQ(s->DrawGrabDrag(set, 12, band), 0);
}

TEST_F(StringGrabTest, MovingAHandleRebuildsTheString) {
    struct Case {
        const char* name;
        int position;
        int index;
        GeomPoint to;
        std::vector<GeomPoint> points;
        float height, width, pitch, linePitch;
    };
    const std::vector<Case> cases = {
        {"anchor: the text moves, the leader follows",
         0,
         1,
         {6.25, 6.5},
         {{-10, -5}, {-5, -5}, {5, 5}},
         3,
         2,
         0.5f,
         1},
        {"arrow point", 0, 10, {-20, -5}, {{-20, -5}, {-5, -5}, {0, 0}}, 3, 2, 0.5f, 1},
        {"right side of a left-aligned text: the anchor stays",
         0,
         9,
         {5, 1.5},
         {{-10, -5}, {-5, -5}, {0, 0}},
         3,
         4,
         1,
         1},
        {"right side of a centred text: the anchor follows half way",
         1,
         9,
         {3.75, 1.5},
         {{-10, -5}, {-5, -5}, {1.25, 0}},
         3,
         4,
         1,
         1},
        {"right side of a right-aligned text: the anchor follows",
         2,
         9,
         {2.5, 1.5},
         {{-10, -5}, {-5, -5}, {2.5, 0}},
         3,
         4,
         1,
         1},
        {"top side of a bottom-aligned text",
         0,
         6,
         {1.25, 6},
         {{-10, -5}, {-5, -5}, {0, 0}},
         6,
         2,
         0.5f,
         2},
        {"bottom side of a bottom-aligned text",
         0,
         7,
         {1.25, -3},
         {{-10, -5}, {-5, -5}, {0, -3}},
         6,
         2,
         0.5f,
         2},
        {"bottom-right corner", 0, 4, {5, -3}, {{-10, -5}, {-5, -5}, {0, -3}}, 6, 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sample(c.position);
        const GrabSet set = Handles(*s);
        const auto moved = s->MoveGrabPoint(set, c.index, c.to.x, c.to.y);
        ASSERT_NE(moved, nullptr);
        const auto& r = dynamic_cast<const CStringElement&>(*moved);
        ExpectPoints(r, c.points);
        EXPECT_NEAR(r.GetTextStyle().m_Height, c.height, 1e-6);
        EXPECT_NEAR(r.GetTextStyle().m_Width, c.width, 1e-6);
        EXPECT_NEAR(r.GetTextStyle().m_Pitch, c.pitch, 1e-6);
        EXPECT_NEAR(r.GetTextStyle().m_LinePitch, c.linePitch, 1e-6);
        // The rebuilt text child must start at the new anchor; without this check a result with
        // moved points but stale children would pass.
        const GeomPoint base = TextBase(TextChild(r));
        EXPECT_NEAR(base.x, c.points.back().x, 1e-9);
        EXPECT_NEAR(base.y, c.points.back().y, 1e-9);
    }
}

TEST_F(StringGrabTest, AGrabEditKeepsTheElementsAttributesTagAndUserData) {
    // These settings are given values before the edit and compared after it, because rebuilding
    // the children may borrow the drawing state but has to put it back.
    m_settings.m_LineColor = 1;
    m_settings.m_LineType = 2;
    m_settings.m_CurrentLayer = 3;
    // One handle of each kind: whole move, text move, box side and leader point.
    for (int index : {0, 1, 6, 10}) {
        SCOPED_TRACE(testing::Message() << "handle " << index);
        auto s = Sample();
        SetFixtureAttributes(*s);
        s->EnsureUserArea().SetInt(0, FixtureUserValue);
        const GrabSet set = Handles(*s);
        const auto moved = s->MoveGrabPoint(set, index, 1, 1);
        ASSERT_NE(moved, nullptr);
        ExpectSameAttributes(*moved, *s);
        // Rebuilt children take the element's attributes (the move handle only copies them);
        // the drawing state is as it was.
        const auto& r = dynamic_cast<const CStringElement&>(*moved);
        if (index != 0) {
            EXPECT_EQ(TextChild(r).GetColor(), FixtureColor);
            EXPECT_EQ(TextChild(r).GetLayer(), FixtureLayer);
        }
        EXPECT_EQ(m_settings.m_LineColor, 1);
        EXPECT_EQ(m_settings.m_LineType, 2);
        EXPECT_EQ(m_settings.m_CurrentLayer, 3);
    }
    // Handles the set does not hold give nothing.
    const auto s = Sample();
    const GrabSet set = Handles(*s);
    EXPECT_EQ(s->MoveGrabPoint(set, 12, 1, 1), nullptr);
    EXPECT_EQ(s->MoveGrabPoint(set, -1, 1, 1), nullptr);
}

} // namespace
