// Dimension value text: the number text of every kind under each decimals, rounding, zero
// suppression, grouping and angle setting (out-of-range settings included), the length of the
// text block, the text children (upright angle, tolerances, a separate after-text, the leader
// shoulder) and the text a builder fills in.
#include "SimpleElementTestSupport.h"

#include "model/CDimensionElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"
#include "model/DimensionText.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace elementtest;

constexpr double Degree = Pi / 180.0;
// This tolerance suits geometry worked out in double. Checks that go through style sizes, angles
// or the 0.7 tolerance scale pass 1e-6 instead.
constexpr double Tol = 1e-9;
// "ﾟ", the degree mark of code page 932.
#define DEG "\xDF"

// Splits the definition points into the parallel x and y arrays that the constructor takes. With
// the default empty text and build 1 the builder writes the value text itself; with build 0 no
// children are made, so a test can call one step such as AddValueTexts on an empty dimension.
std::unique_ptr<CDimensionElement> Make(int kind, std::array<double, 8> base,
                                        std::vector<GeomPoint> defs, std::string text = "",
                                        int build = 1) {
    std::vector<double> dx, dy;
    for (const GeomPoint& p : defs) {
        dx.push_back(p.x);
        dy.push_back(p.y);
    }
    return std::make_unique<CDimensionElement>(kind, base.data(), static_cast<int>(defs.size()),
                                               dx.data(), dy.data(), 0, nullptr, nullptr, text,
                                               build, 0);
}

struct Placed {
    GeomPoint at;
    TextStyle style;
    std::string text;
};

// Collects the text children in child order and skips the rest, such as the leader polyline. The
// tests rely on that order: the value comes first, then the tolerances, then a separate
// after-text.
std::vector<Placed> Texts(const CCompositeElement& d) {
    std::vector<Placed> texts;
    for (int i = 0; i < d.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        d.GetChild(i, &child);
        if (const auto* t = dynamic_cast<const CTextElement*>(child)) {
            Placed p{};
            t->GetData(&p.at.x, &p.at.y, &p.style, &p.text);
            texts.push_back(p);
        }
    }
    return texts;
}

void ExpectPoint(GeomPoint actual, GeomPoint expected, double tolerance = Tol) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The point at the given distance from the origin in a direction given in degrees. It serves both
// as an end point of an angle's leg and as an offset to add to an anchor.
GeomPoint Polar(double degrees, double dist) {
    return {dist * std::cos(degrees * Degree), dist * std::sin(degrees * Degree)};
}

class DimensionTextTest : public ElementFixture {
protected:
    // A test has to write the style before it calls Make, because a dimension takes its style from
    // the current settings when it is constructed.
    DimensionStyle& Style() { return m_settings.m_Dim; }

    // The value text of a dimension of `kind` (built without children) measured between p and
    // q, with base point 1 at the origin.
    std::string Format(int kind, GeomPoint p, GeomPoint q) {
        auto d = Make(kind, {0, 0, 0, 0, 0, 0, 0, 0}, {{0, 0}}, "", 0);
        std::string out;
        // FormatValue is called directly, so the result is the number with its unit signs only.
        // The before-text, the radius or diameter mark and the after-text are put around it by the
        // builder, which build 0 leaves out.
        d->FormatValue(p, q, out);
        return out;
    }
};

// ---- The number text ----

TEST_F(DimensionTextTest, LengthsByDecimalsRoundingZeroSuppressionAndGrouping) {
    struct Case {
        double value;
        // Digits after the point when positive. A negative count -n rounds to multiples of 10^n,
        // so -2 turns 150 into 200. The limits are 5 and -5: 9 prints five digits, and -100 rounds
        // 1234567 to the nearest 100000, which gives 1200000.
        int decimals;
        int rounding;
        // Only zeros behind the decimal point are dropped. Zeros of the integer part stay, so 100
        // and 1200 print unchanged with suppression on.
        int zeroSup;
        // 0 leaves the digits ungrouped, 1 groups by commas, and 2 groups by spaces, as does the
        // unknown value 9. Groups of three are counted from the right of the integer part, so 123
        // gets no separator.
        int separator;
        const char* expected;
    };
    // The settings work on the rounded number. 123456 at -2 decimals is 1234.56 hundreds, rounds
    // to 1235 hundreds and is then grouped as 123,500. 1234.5 at two decimals would read 1,234.50,
    // and suppression takes the last zero away.
    const Case cases[] = {
        // Round half up, cut off, round up.
        {56.789, 2, 0, 0, 0, "56.79"},
        {56.784, 2, 0, 0, 0, "56.78"},
        {12.34, 1, 1, 0, 0, "12.3"},
        {12.34, 1, 2, 0, 0, "12.4"},
        {12.0, 0, 2, 0, 0, "13"}, // rounding up adds a unit even when nothing was dropped
        {12.0, 2, 2, 0, 0, "12.01"},
        {12.5, 0, 0, 0, 0, "13"},
        {12.5, 0, 1, 0, 0, "12"},
        {1.234567, 5, 0, 0, 0, "1.23457"},
        {1.234567, 5, 1, 0, 0, "1.23456"},
        {7.0, 3, 0, 0, 0, "7.000"},
        // Negative decimals round to tens, hundreds, ...
        {123.4, -2, 0, 0, 0, "100"},
        {150.0, -2, 0, 0, 0, "200"},
        {149.6, -2, 0, 0, 0, "100"},
        {123.4, -2, 2, 0, 0, "200"},
        {199.0, -2, 1, 0, 0, "100"},
        {123456.7, -5, 0, 0, 0, "100000"},
        {12.0, -3, 0, 0, 0, "0"},
        {12.0, -3, 2, 0, 0, "1000"},
        // A value whose whole-number print carries into a new digit still rounds by its digits.
        {99.6, -1, 0, 0, 0, "100"},
        {9999.7, -2, 0, 0, 0, "10000"},
        {9.6, -1, 0, 0, 0, "10"},
        // Zero suppression drops trailing decimal zeros, and the point with them.
        {12.3, 3, 0, 1, 0, "12.3"},
        {12.0, 2, 0, 1, 0, "12"},
        {12.3, 2, 0, 0, 0, "12.30"},
        {100.0, 0, 0, 1, 0, "100"},
        {1200.0, -2, 0, 1, 0, "1200"},
        // Grouping of the integer part.
        {1000.25, 2, 0, 0, 1, "1,000.25"},
        {1000.25, 2, 0, 0, 2, "1 000.25"},
        {1000.25, 2, 0, 0, 9, "1 000.25"},
        {1234567.891, 2, 0, 0, 1, "1,234,567.89"},
        {123.0, 0, 0, 0, 1, "123"},
        {123456.0, -2, 0, 0, 1, "123,500"},
        {1234.5, 2, 0, 1, 1, "1,234.5"},
        // Settings the style should never hold: decimals are taken as the nearest allowed,
        // an unknown rounding cuts off.
        {1.23456789, 9, 0, 0, 0, "1.23457"},
        {1234567.0, -100, 0, 0, 0, "1200000"},
        {12.99, 1, 7, 0, 0, "12.9"},
        // No value is too long for the text.
        {1e20, 2, 0, 0, 1, "100,000,000,000,000,000,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " dec " << c.decimals << " rnd " << c.rounding
                                        << " zs " << c.zeroSup << " sep " << c.separator);
        // The style holds these settings in 8-bit fields. The out-of-range rows use values that
        // still fit, such as -100 and 9, so they reach the formatting code unaltered by the cast.
        Style().m_Decimal = static_cast<std::int8_t>(c.decimals);
        Style().m_RndType = static_cast<std::uint8_t>(c.rounding);
        Style().m_ZeroSup = c.zeroSup;
        Style().m_TextSepType = static_cast<std::uint8_t>(c.separator);
        // A horizontal dimension from the origin to (value, 0) measures exactly the value in the
        // row, so the expected text depends on the formatting alone.
        EXPECT_EQ(Format(CDimensionElement::KindHorizontal, {0, 0}, {c.value, 0}), c.expected);
    }
}

TEST_F(DimensionTextTest, EachKindMeasuresItsOwnValue) {
    Style().m_Decimal = 2;
    struct Case {
        int kind;
        GeomPoint p, q;
        const char* expected;
    };
    // From (1, 1) to (4, 5) is 3 across and 4 up, so the aligned distance is 5. The diameter
    // doubles the distance between the two points. The chamfer gives its leg, 10, and not the
    // slanted length of about 14.14.
    const Case cases[] = {
        {CDimensionElement::KindAligned, {1, 1}, {4, 5}, "5.00"},
        {CDimensionElement::KindRadius, {0, 0}, {5, 0}, "5.00"},
        {CDimensionElement::KindDiameter, {0, 0}, {5, 0}, "10.00"},
        {CDimensionElement::KindJoggedRadius, {0, 0}, {5, 0}, "5.00"},
        {CDimensionElement::KindChamfer, {0, 0}, {10, 10}, "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Format(c.kind, c.p, c.q), c.expected);
    }
}

TEST_F(DimensionTextTest, AnglesByTheirFormat) {
    struct Case {
        double from, to;
        // 0 prints degrees, minutes and seconds, 1 degrees and minutes, 2 whole degrees, 3 decimal
        // degrees. The unknown value 9 prints decimal degrees without the degree mark.
        int mode;
        int decimals;
        const char* expected;
    };
    // Rounding carries through the units. 29.99999 degrees is 0.036 seconds short of 30, so it
    // prints 30 degrees 0'0" and not 29 degrees 59'60". 10.2575 degrees has 0.2575 * 60 = 15.45
    // minutes, and 0.45 * 60 gives 27 seconds. From 10 to 350 the result stays 340 and is not
    // folded to 20.
    const Case cases[] = {
        {0, 45.5, 0, 0, "45" DEG "30'0\""},
        {0, 45.5, 1, 0, "45" DEG "30'"},
        {0, 45.6, 2, 0, "46" DEG},
        {0, 45.5, 3, 1, "45.5" DEG},
        {0, 45.5, 9, 1, "45.5"},
        // Half a second or half a minute rounds to the next.
        {0, 29.99999, 0, 0, "30" DEG "0'0\""},
        {0, 29.995, 1, 0, "30" DEG "0'"},
        {0, 10.2575, 0, 0, "10" DEG "15'27\""},
        // Clockwise from the first leg counts the long way round.
        {10, 350, 2, 0, "340" DEG},
        {10, 350, 3, 2, "340.00" DEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to << " mode " << c.mode);
        Style().m_AngleMode = static_cast<std::uint8_t>(c.mode);
        Style().m_Decimal = static_cast<std::int8_t>(c.decimals);
        // The vertex is base point 1 at the origin, so each leg's direction is simply the angle
        // given to Polar. The leg length of 10 has no part in the value.
        EXPECT_EQ(Format(CDimensionElement::KindAngle, Polar(c.from, 10), Polar(c.to, 10)),
                  c.expected);
    }
}

// ---- Length of the text block ----

TEST_F(DimensionTextTest, TextLengthCountsBytesPitchAndTheExtras) {
    struct Case {
        const char* name;
        std::string text;
        float pitch;
        std::string upper, lower, after;
        // The expected results of GetTextLength(0), the value text alone, and GetTextLength(1),
        // which adds the tolerances and a separate after-text.
        double without, with;
    };
    // At width 3 a byte takes 1.5, and the pitch is added only between characters of the same
    // text. The double-byte row has 4 bytes, 6.0, but 3 characters and so 2 pitches, 8.0 in all.
    // Two tolerances share one stretch: the longer one, 5 * 1.5 = 7.5, counts at scale 0.7. An
    // after-text without a TAB adds nothing, since it belongs to the value text already.
    const Case cases[] = {
        {"plain", "123", 0, "", "", "", 4.5, 4.5},
        {"pitch between characters", "123", 1, "", "", "", 6.5, 6.5},
        {"double-byte character",
         "\x83\xd3"
         "10",
         1, "", "", "", 8.0, 8.0},
        {"first line only", "12\r345", 0, "", "", "", 3.0, 3.0},
        {"one tolerance", "10", 0, "+0.1", "", "", 3.0, 9.0},
        {"two tolerances, the longer, smaller", "10", 0, "+0.1", "-0.25", "", 3.0, 3.0 + 0.7 * 7.5},
        {"separate after-text", "10", 1, "", "", "\tmm", 4.0, 4.0 + 3.0 + 1.0},
        {"after-text of one character", "10", 1, "", "", "\tm", 4.0, 4.0 + 1.5},
        {"only a TAB", "10", 0, "", "", "\t", 3.0, 3.0},
        {"after-text in the value", "10", 0, "", "", "mm", 3.0, 3.0},
        {"empty text with extras", "", 1, "+1", "", "", 0.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_TextWidth = 3.0f;
        Style().m_TextPitch = c.pitch;
        Style().m_ToleStr1 = c.upper;
        Style().m_ToleStr2 = c.lower;
        Style().m_AfterStr = c.after;
        // Build 0 matters for the row with the empty text: a builder would fill in the measured
        // value, and the length without extras would no longer be 0.
        auto d =
            Make(CDimensionElement::KindHorizontal, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 5}}, c.text, 0);
        EXPECT_NEAR(d->GetTextLength(0), c.without, Tol);
        EXPECT_NEAR(d->GetTextLength(1), c.with, 1e-6);
    }
}

// A leading TAB marks an after-text that is shown as a text of its own behind the value. StripTab
// takes off one TAB at most and returns a text without one unchanged, so it may be called without
// asking IsTabLed first.
TEST(DimensionTabLead, OnlyALeadingTabCounts) {
    EXPECT_TRUE(CDimensionElement::IsTabLed("\tmm"));
    EXPECT_TRUE(CDimensionElement::IsTabLed("\t"));
    EXPECT_FALSE(CDimensionElement::IsTabLed(""));
    EXPECT_FALSE(CDimensionElement::IsTabLed("m\tm"));
    EXPECT_EQ(CDimensionElement::StripTab("\tmm"), "mm");
    EXPECT_EQ(CDimensionElement::StripTab("\t\tx"), "\tx");
    EXPECT_EQ(CDimensionElement::StripTab("mm"), "mm");
    EXPECT_EQ(CDimensionElement::StripTab(""), "");
}

// ---- The text children ----

TEST_F(DimensionTextTest, ValueTextReadsUprightAndStandsOffByTheGap) {
    struct Case {
        double angle;
        double textAngle;
    };
    // Directions past 90 and up to 270 degrees are turned by 180 so the text does not stand on its
    // head. The limit has a little slack: 90.0005 is still left alone, while 90.002 becomes 90.002
    // - 180 = -89.998. The result is not brought into a fixed range, so 270.002 and 300 stay as
    // they are.
    const Case cases[] = {
        {0, 0},   {45, 45},          {90, 90},           {90.0005, 90.0005}, {90.002, -89.998},
        {180, 0}, {269.998, 89.998}, {270.002, 270.002}, {300, 300},
    };
    Style().m_TextDist = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto d =
            Make(CDimensionElement::KindHorizontal, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 5}}, "10", 0);
        double xs[1] = {3};
        double ys[1] = {4};
        EXPECT_EQ(d->AddValueTexts(1, xs, ys, c.angle * Degree), 1);
        const std::vector<Placed> texts = Texts(*d);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0].style.m_Angle, c.textAngle * Degree, 1e-6);
        // The gap is measured along the upward direction of the text after it has been turned
        // upright. For 180 degrees the text angle is 0, so the text sits at (3, 6), above the
        // anchor; the unturned angle would put it below.
        const GeomPoint offset = Polar(c.textAngle + 90, 2.0);
        ExpectPoint(texts[0].at, {3 + offset.x, 4 + offset.y}, 1e-6);
        EXPECT_EQ(texts[0].style.m_Position, 1);
        EXPECT_FLOAT_EQ(texts[0].style.m_LinePitch, 4.0f);
        EXPECT_EQ(texts[0].text, "10");
    }
}

TEST_F(DimensionTextTest, TolerancesAndASeparateAfterTextFollowTheValue) {
    // Text "10" of width 3: F = 3, the value centred on its anchor.
    struct Case {
        const char* name;
        std::string upper, lower, after;
        // Texts after the value: text, anchor offset from the value's right end (x, y), scale.
        std::vector<std::tuple<std::string, GeomPoint, double>> extras;
    };
    // A single tolerance starts at the value's right end in full size. Two are scaled by 0.7 and
    // stacked: the lower one is added first on the base line, the upper one 0.7 * 3 = 2.1 above
    // it. The after-text starts behind the longer of the two, "-0.25" with 5 * 1.5 = 7.5, so 5.25
    // further right.
    const Case cases[] = {
        {"upper only", "+0.1", "", "", {{"+0.1", {0, 0}, 1.0}}},
        {"lower only", "", "-0.1", "", {{"-0.1", {0, 0}, 1.0}}},
        {"both, stacked and smaller",
         "+0.1",
         "-0.25",
         "",
         {{"-0.25", {0, 0}, 0.7}, {"+0.1", {0, 2.1}, 0.7}}},
        {"after-text behind the tolerances",
         "+0.1",
         "-0.25",
         "\tmm",
         {{"-0.25", {0, 0}, 0.7}, {"+0.1", {0, 2.1}, 0.7}, {"mm", {0.7 * 7.5, 0}, 1.0}}},
        {"after-text alone", "", "", "\tmm", {{"mm", {0, 0}, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_ToleStr1 = c.upper;
        Style().m_ToleStr2 = c.lower;
        Style().m_AfterStr = c.after;
        // The text colour differs from the current line colour, so the test can tell that the
        // children took the dimension's text colour and that the current colour was only changed
        // for a while.
        Style().m_TextColor = 6;
        m_settings.m_LineColor = 2;
        auto d =
            Make(CDimensionElement::KindHorizontal, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 5}}, "10", 0);
        double xs[1] = {20};
        double ys[1] = {30};
        d->AddValueTexts(1, xs, ys, 0.0);
        EXPECT_EQ(m_settings.m_LineColor, 2) << "the current colour is given back";
        const std::vector<Placed> texts = Texts(*d);
        ASSERT_EQ(texts.size(), 1 + c.extras.size());
        // The direction is 0, so the default gap of 1.5 lifts the anchor straight up from 30 to
        // 31.5.
        ExpectPoint(texts[0].at, {20, 31.5});
        for (std::size_t i = 0; i < c.extras.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& [text, offset, scale] = c.extras[i];
            const Placed& t = texts[i + 1];
            EXPECT_EQ(t.text, text);
            // The value is 3 wide and centred on x = 20, so its right end is at 21.5. The extras
            // have position 0 and start at their anchor, where the value has position 1 and is
            // centred.
            ExpectPoint(t.at, {21.5 + offset.x, 31.5 + offset.y}, 1e-6);
            EXPECT_EQ(t.style.m_Position, 0);
            EXPECT_NEAR(t.style.m_Height, 3.0 * scale, 1e-6);
            EXPECT_NEAR(t.style.m_Width, 3.0 * scale, 1e-6);
        }
        for (int i = 0; i < d->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            d->GetChild(i, &child);
            EXPECT_EQ(child->GetColor(), 6);
        }
    }
}

TEST_F(DimensionTextTest, LeaderEndsInAShoulderAlongTheNearestAxis) {
    // Text "10" of width 3: F = 3; with the upper tolerance "+1" X = 3.
    struct Case {
        const char* name;
        std::vector<GeomPoint> points;
        // The last point brought onto the chosen axis through the point before it: from (10, 10)
        // to (20, 12) the axis is horizontal, so the foot is (20, 10).
        GeomPoint foot;
        double shoulder; // degrees
        double textAngle;
    };
    // The direction of the last segment decides, and a tie goes to the next axis only from 135
    // degrees on: 45 degrees stays at 0, 135 goes to 180 and 225 goes to 270. The text angle
    // follows the upright rule, so a shoulder at 180 reads at 0 and one at 270 reads at 90.
    const Case cases[] = {
        {"rightwards", {{0, 0}, {10, 10}, {20, 12}}, {20, 10}, 0, 0},
        {"upwards", {{0, 0}, {5, 5}, {4, 15}}, {5, 15}, 90, 90},
        {"leftwards", {{0, 0}, {10, 10}, {0, 11}}, {0, 10}, 180, 0},
        {"downwards", {{0, 0}, {10, 10}, {11, 0}}, {10, 0}, 270, 90},
        {"half way between right and up stays right", {{0, 0}, {10, 10}, {20, 20}}, {20, 10}, 0, 0},
        {"half way between up and left goes left", {{0, 0}, {10, 10}, {0, 20}}, {0, 10}, 180, 0},
        {"half way between left and down goes down", {{0, 0}, {10, 10}, {0, 0}}, {10, 0}, 270, 90},
        {"four points", {{0, 0}, {3, 3}, {10, 10}, {20, 12}}, {20, 10}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_ToleStr1 = "+1";
        auto d = Make(CDimensionElement::KindRadius, {0, 0, 5, 0, 0, 0, 0, 0}, {{10, 0}}, "10", 0);
        std::vector<double> xs, ys;
        for (const GeomPoint& p : c.points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        const int n = static_cast<int>(xs.size());
        // The angle 0.3 must have no effect here. Once there is a leader, the texts take their
        // direction from the shoulder.
        d->AddValueTexts(n, xs.data(), ys.data(), 0.3);
        // The shoulder runs on from the foot by F + X = 6, room for the value and its tolerance.
        // For the first row it ends at (26, 10).
        const GeomPoint end = {c.foot.x + 6 * std::cos(c.shoulder * Degree),
                               c.foot.y + 6 * std::sin(c.shoulder * Degree)};
        // AddValueTexts writes the shoulder's end over the last point in the caller's arrays, so
        // the caller sees where the leader really ends.
        ExpectPoint({xs.back(), ys.back()}, end, 1e-9);

        CDrawElement* first = nullptr;
        d->GetChild(0, &first);
        const auto* leader = dynamic_cast<const CPolylineElement*>(first);
        ASSERT_NE(leader, nullptr);
        // The shoulder's end replaces the last point instead of being added, so the polyline has
        // as many points as were passed in.
        ASSERT_EQ(leader->GetPointCount(), n);
        std::vector<double> lx(static_cast<std::size_t>(n)), ly(lx.size());
        int count = 0;
        leader->GetData(count, lx.data(), ly.data());
        ExpectPoint({lx.front(), ly.front()}, c.points.front());
        ExpectPoint({lx.back(), ly.back()}, end, 1e-9);

        const std::vector<Placed> texts = Texts(*d);
        ASSERT_EQ(texts.size(), 2u);
        // The value is centred on the first 3 units of the shoulder, half of F from the foot, and
        // lies on the line itself without the gap used when there is no leader.
        const GeomPoint anchor = {c.foot.x + 1.5 * std::cos(c.shoulder * Degree),
                                  c.foot.y + 1.5 * std::sin(c.shoulder * Degree)};
        ExpectPoint(texts[0].at, anchor, 1e-9);
        EXPECT_NEAR(texts[0].style.m_Angle, c.textAngle * Degree, 1e-6);
        EXPECT_NEAR(texts[1].style.m_Angle, c.textAngle * Degree, 1e-6);
    }
}

TEST_F(DimensionTextTest, ChamferAndShortListsGetNoLeader) {
    for (int kind : {static_cast<int>(CDimensionElement::KindChamfer),
                     static_cast<int>(CDimensionElement::KindRadius)}) {
        SCOPED_TRACE(kind);
        auto d = Make(kind, {0, 0, 5, 0, 0, 0, 0, 0}, {{10, 0}}, "10", 0);
        double xs[3] = {0, 10, 20};
        double ys[3] = {0, 10, 12};
        // A leader needs at least three points and a kind other than chamfer. Without one the text
        // goes to the first point, raised by the gap of 1.5, and the caller's arrays stay
        // untouched.
        d->AddValueTexts(kind == CDimensionElement::KindChamfer ? 3 : 2, xs, ys, 0.0);
        ASSERT_EQ(d->GetChildCount(), 1);
        ExpectPoint(Texts(*d)[0].at, {0, 1.5});
        EXPECT_EQ(xs[2], 20);
    }
    auto d = Make(CDimensionElement::KindRadius, {0, 0, 5, 0, 0, 0, 0, 0}, {{10, 0}}, "10", 0);
    double x = 0, y = 0;
    // An empty list or null arrays are refused with 0 before a child is added.
    EXPECT_EQ(d->AddValueTexts(0, &x, &y, 0.0), 0);
    EXPECT_EQ(d->AddValueTexts(1, nullptr, nullptr, 0.0), 0);
    EXPECT_EQ(d->GetChildCount(), 0);
}

// ---- The text a builder fills in ----

TEST_F(DimensionTextTest, BuildersFillBeforeTextMarkValueAndAfterText) {
    struct Case {
        const char* name;
        int kind;
        std::array<double, 8> base;
        std::vector<GeomPoint> defs;
        std::string before, after;
        int marks;
        std::string text;
        // The texts expected after the value text. An after-text joined to the value is not
        // listed, one led by a TAB is, without its TAB.
        std::vector<std::string> shown;
    };
    const std::array<double, 8> length{0, 0, 1234.5, 0, 0, 0, 0, 0};
    const std::array<double, 8> circle{0, 0, 5, 0, 0, 0, 0, 0};
    const std::array<double, 8> edge{0, 0, 10, 10, 0, 0, 0, 0};
    // The text is put together as before-text, mark, number, after-text, which gives "(R5)" for
    // the jogged radius. With one decimal and zero suppression 5.0 prints as 5. The diameter row
    // prints 10 because the value is twice the radius of 5.
    const Case cases[] = {
        {"before and after", 0, length, {{600, 20}}, "L=", "mm", 1, "L=1,234.5mm", {}},
        {"after-text shown apart", 0, length, {{600, 20}}, "", "\tmm", 1, "1,234.5", {"mm"}},
        {"radius mark", 3, circle, {{20, 0}}, "", "", 1, "R5", {}},
        {"radius mark off", 3, circle, {{20, 0}}, "", "", 0, "5", {}},
        {"diameter mark",
         4,
         circle,
         {{20, 0}},
         "",
         "",
         1,
         "\x83\xd3"
         "10",
         {}},
        {"jogged radius mark", 5, circle, {{20, 0}, {20, 10}}, "(", ")", 1, "(R5)", {}},
        {"chamfer mark", 7, edge, {{10, 0}}, "", "", 1, "C10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Style().m_Decimal = 1;
        Style().m_ZeroSup = 1;
        Style().m_TextSepType = 1;
        Style().m_BeforeStr = c.before;
        Style().m_AfterStr = c.after;
        Style().m_RadiusMark = c.marks;
        Style().m_DiameterMark = c.marks;
        Style().m_FilletMark = c.marks;
        auto d = Make(c.kind, c.base, c.defs);
        ASSERT_TRUE(d->IsValid());
        EXPECT_EQ(d->GetText(), c.text);
        std::vector<std::string> shown;
        for (const Placed& t : Texts(*d)) {
            shown.push_back(t.text);
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), c.text);
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), c.shown);
    }
}

// A text given by the caller is taken as it is: neither the measured value nor the before-text "X"
// is put into it.
TEST_F(DimensionTextTest, UserTextIsKept) {
    Style().m_BeforeStr = "X";
    auto d = Make(CDimensionElement::KindHorizontal, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 20}}, "ABC");
    EXPECT_EQ(d->GetText(), "ABC");
    EXPECT_EQ(Texts(*d).front().text, "ABC");
}

// ---- The rubber band's text measure ----

TEST(DimensionTextMeasure, WidthOfTheTextFrameWhateverItsAnchorAndAngle) {
    TextStyle style;
    style.m_Width = 4.0f;
    style.m_Pitch = 1.0f;
    // Width 4 gives 2 for each byte. Three bytes and two pitches make 8; the double-byte character
    // with one digit makes 4 + 2 and a single pitch, 7.
    EXPECT_NEAR(MeasureDimensionText(style, "123"), 3 * 2.0 + 2 * 1.0, 1e-6);
    EXPECT_NEAR(MeasureDimensionText(style, "\x83\xd3"
                                            "1"),
                4.0 + 2.0 + 1.0, 1e-6);
    style.m_Position = 8;
    style.m_Angle = 1.0f;
    // Anchor and angle must not change the width. The tolerance is wider here because the frame is
    // now measured on a turned text.
    EXPECT_NEAR(MeasureDimensionText(style, "123"), 8.0, 1e-5);
}

} // namespace
