// The dimension previews of the rubber band: the value text, the slanted extension-line foot,
// the terminators of each kind, and the lines of the length, radius, diameter, leader and angle
// previews read back from a recording device, with the text measured by a stand-in.
#include "draw/DimensionPreview.h"
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using gdi::RecordingDeviceContext;

constexpr double kPi = 3.141592653589793;

struct W {
    double x;
    double y;
};

// A text of half-width characters: half the style's full-width size each. Remembers the style
// and text of the last call.
TextStyle g_measuredStyle;
std::string g_measuredText;
double HalfWidthMeasure(const TextStyle& style, std::string_view text) {
    g_measuredStyle = style;
    g_measuredText = std::string(text);
    return style.m_Width * 0.5 * static_cast<double>(text.size());
}

bool Near(gdi::Point a, gdi::Point b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// The default view: world (x, y) is pixel (x, 280 - y).
class Preview : public ::testing::Test {
protected:
    Preview() : m_scope(&m_s) { m_band.SetDimTextMeasure(&HalfWidthMeasure); }

    gdi::Point Device(W w) const {
        gdi::Point p;
        WorldToDevicePoint(m_s, w.x, w.y, p);
        return p;
    }

    // Pushes the preview type with its fixed points and draws it once at the pointer.
    void Draw(int type, const std::vector<W>& points, W pointer) {
        m_band.Clear();
        for (std::size_t k = 0; k < points.size(); ++k) {
            m_band.SetFixedPoint(static_cast<std::int16_t>(k + 1), points[k].x, points[k].y);
        }
        ASSERT_EQ(m_band.SetRubber(type, 0), 1);
        m_dc.Clear();
        const gdi::Point p = Device(pointer);
        m_band.DrawRubber(&m_dc, p.x, p.y);
        m_segments.clear();
        m_arcs.clear();
        m_ellipses.clear();
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* pl = std::get_if<gdi::rec::Polyline>(&call)) {
                for (std::size_t i = 0; i + 1 < pl->points.size(); ++i) {
                    m_segments.emplace_back(pl->points[i], pl->points[i + 1]);
                }
            } else if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
                m_arcs.push_back(*a);
            } else if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
                m_ellipses.push_back(e->box);
            }
        }
    }

    bool Has(W a, W b) const {
        const gdi::Point da = Device(a);
        const gdi::Point db = Device(b);
        for (const auto& [p, q] : m_segments) {
            if ((Near(p, da) && Near(q, db)) || (Near(p, db) && Near(q, da))) {
                return true;
            }
        }
        return false;
    }

    // The two wings of an open arrow of 15 degrees and size s whose tip is at `tip` and whose
    // wings point along `angle`.
    void ExpectArrow(W tip, double angle, double s) const {
        const double h = 15 * kPi / 180;
        EXPECT_TRUE(Has({tip.x + s * std::cos(angle + h), tip.y + s * std::sin(angle + h)}, tip))
            << "wing at " << tip.x << ", " << tip.y;
        EXPECT_TRUE(Has(tip, {tip.x + s * std::cos(angle - h), tip.y + s * std::sin(angle - h)}))
            << "wing at " << tip.x << ", " << tip.y;
    }

    CDrawSettings m_s;
    RecordingDeviceContext m_dc{400, 280};
    DrawSettingsScope m_scope;
    CRubberBand m_band;
    std::vector<std::pair<gdi::Point, gdi::Point>> m_segments;
    std::vector<gdi::rec::Arc> m_arcs;
    std::vector<gdi::Rect> m_ellipses;
};

// ---- Value text and extension-line foot ----

TEST(DimensionValueText, DecimalsRoundingZerosAndGrouping) {
    struct Case {
        int decimals;
        int rounding;
        int zeroSup;
        int separator;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {-1, 0, 0, 0, 1234, "1230"},
        {-1, 0, 0, 0, 1236, "1240"},
        {-1, 0, 0, 0, 1235, "1230"}, // a dropped 5 does not round up
        {-1, 1, 0, 0, 1239, "1230"},
        {-1, 2, 0, 0, 1231, "1240"},
        {-1, 2, 0, 0, 1230, "1240"}, // rounding up always adds one
        {-2, 0, 0, 0, 1999.6, "2000"},
        {-3, 0, 0, 0, 12, "0"}, // no digit left to keep
        {-3, 2, 0, 0, 12, "1000"},
        {-3, 0, 0, 0, 700, "1000"},
        {-2, 0, 0, 1, 123456, "123,400"},
        {2, 0, 0, 1, 1234567.891, "1,234,567.89"},
        {2, 0, 0, 2, 1234567.891, "1 234 567.89"},
        {0, 0, 0, 1, 123, "123"},
        {0, 0, 0, 1, 1234, "1,234"},
        {3, 0, 1, 0, 12.3, "12.3"},
        {2, 0, 1, 0, 12.0, "12"},
        {2, 0, 1, 0, 120.0, "120"},
    };
    for (const Case& c : cases) {
        DimensionStyle style;
        style.m_Decimal = static_cast<std::int8_t>(c.decimals);
        style.m_RndType = static_cast<std::uint8_t>(c.rounding);
        style.m_ZeroSup = c.zeroSup;
        style.m_TextSepType = static_cast<std::uint8_t>(c.separator);
        EXPECT_EQ(FormatDimValue(style, c.value), c.text)
            << c.value << " with " << c.decimals << " decimals, rounding " << c.rounding;
    }
}

TEST(DimensionValueText, ObliqueFootSlantsAlongTheLine) {
    const double slant = std::tan(30 * kPi / 180) * 10;
    struct Case {
        const char* name;
        W p0, p1;
        double angle;
        W d;
        W expected;
    };
    const Case cases[] = {
        {"upright", {0, 0}, {10, 0}, 0.0, {5, 10}, {5, 10}},
        {"30 degrees, left of the line", {0, 0}, {10, 0}, kPi / 6, {5, 10}, {5 + slant, 10}},
        {"30 degrees, right of the line", {0, 0}, {10, 0}, kPi / 6, {5, -10}, {5 - slant, -10}},
        {"minus 30 degrees", {0, 0}, {10, 0}, -kPi / 6, {5, 10}, {5 - slant, 10}},
        {"line given backwards", {10, 0}, {0, 0}, kPi / 6, {5, 10}, {5 + slant, 10}},
        {"a quarter turn has no slant", {0, 0}, {10, 0}, kPi / 2 + 0.005, {5, 10}, {5, 10}},
        {"minus a quarter turn neither", {0, 0}, {10, 0}, -kPi / 2, {5, 10}, {5, 10}},
        {"a line without length", {3, 3}, {3, 3}, kPi / 6, {5, 10}, {5, 10}},
    };
    for (const Case& c : cases) {
        const GeomPoint r =
            ObliqueFoot({c.p0.x, c.p0.y}, {c.p1.x, c.p1.y}, c.angle, {c.d.x, c.d.y});
        EXPECT_NEAR(r.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-9) << c.name;
    }
}

// ---- Terminators ----

TEST_F(Preview, TerminatorKinds) {
    DimensionStyle style;
    style.m_ArrowSize = 20;
    m_s.m_TargetDC = &m_dc;
    const GeomPoint p1{100, 100};
    const GeomPoint p2{200, 100};
    const auto drawn = [&](int type, int reversed) {
        style.m_ArrowType = static_cast<std::uint8_t>(type);
        m_dc.Clear();
        DrawDimTerminators(style, reversed, 2, p1, p2);
        m_segments.clear();
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* pl = std::get_if<gdi::rec::Polyline>(&call)) {
                m_segments.emplace_back(pl->points.front(), pl->points.back());
            }
        }
        return m_dc.DrawingCalls().size();
    };
    const double r15 = 15 * kPi / 180;
    const double r45 = kPi / 4;

    EXPECT_EQ(drawn(0, 0), 0u);
    EXPECT_EQ(drawn(10, 0), 0u);

    // Open arrows pointing outward at both ends, their wings inside.
    EXPECT_EQ(drawn(2, 0), 4u);
    ExpectArrow({100, 100}, 0.0, 20);
    ExpectArrow({200, 100}, kPi, 20);
    // Reversed: the wings outside.
    EXPECT_EQ(drawn(2, 1), 4u);
    ExpectArrow({100, 100}, kPi, 20);
    ExpectArrow({200, 100}, 0.0, 20);
    // Closed arrows add the line joining the wings.
    EXPECT_EQ(drawn(5, 0), 6u);
    EXPECT_TRUE(Has({100 + 20 * std::cos(r15), 100 + 20 * std::sin(r15)},
                    {100 + 20 * std::cos(r15), 100 - 20 * std::sin(r15)}));
    // Ticks at 45 degrees through each end.
    EXPECT_EQ(drawn(4, 0), 2u);
    EXPECT_TRUE(Has({100 + 20 * std::cos(r45), 100 + 20 * std::sin(r45)},
                    {100 - 20 * std::cos(r45), 100 - 20 * std::sin(r45)}));
    EXPECT_TRUE(Has({200 + 20 * std::cos(r45), 100 + 20 * std::sin(r45)},
                    {200 - 20 * std::cos(r45), 100 - 20 * std::sin(r45)}));
    // Half arrows: one wing each, turning the other way at the far end.
    EXPECT_EQ(drawn(8, 0), 2u);
    EXPECT_TRUE(Has({100, 100}, {100 + 20 * std::cos(r15), 100 + 20 * std::sin(r15)}));
    EXPECT_TRUE(Has({200, 100}, {200 - 20 * std::cos(r15), 100 - 20 * std::sin(r15)}));
    // Circles of half the arrow size.
    drawn(7, 0);
    std::vector<gdi::Rect> circles;
    for (const gdi::DcCall& call : m_dc.Calls()) {
        if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
            circles.push_back(e->box);
        }
    }
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0], (gdi::Rect{90, 170, 111, 191}));
    // A dot is a point mark.
    EXPECT_GT(drawn(1, 0), 0u);

    style.m_ArrowType = 7;
    EXPECT_EQ(DimTerminatorAllowance(style, false), 10.0);
    EXPECT_EQ(DimTerminatorAllowance(style, true), 40.0);
    style.m_ArrowType = 1;
    EXPECT_EQ(DimTerminatorAllowance(style, false), 0.0);
    style.m_ArrowType = 3;
    EXPECT_EQ(DimTerminatorAllowance(style, true), 20.0);
}

// ---- Length previews (arrow size 5, extension-line gap and overshoot 3) ----

TEST_F(Preview, HorizontalLengthWithTheSecondPointAtThePointer) {
    Draw(RubberDimHorizontalSecond, {{100, 100}}, {130, 112});
    // The dimension line joins the points; the extension lines have no length.
    EXPECT_TRUE(Has({100, 100}, {130, 100}));
    ExpectArrow({100, 100}, 0.0, 5);
    ExpectArrow({130, 100}, kPi, 5);
    EXPECT_EQ(m_segments.size(), 5u);
    EXPECT_EQ(m_band.GetDimText(), "30");
}

TEST_F(Preview, DimensionLineAtThePointer) {
    Draw(RubberDimHorizontalLine, {{100, 100}, {130, 100}}, {115, 110});
    EXPECT_TRUE(Has({100, 110}, {130, 110}));
    EXPECT_TRUE(Has({100, 103}, {100, 113}));
    EXPECT_TRUE(Has({130, 103}, {130, 113}));
    ExpectArrow({100, 110}, 0.0, 5);
    EXPECT_EQ(m_segments.size(), 7u);

    // Beyond the second point the text goes outside: the terminators turn outward, the line
    // starts 1.5 arrows before the first point and reaches the text's width past the pointer.
    Draw(RubberDimHorizontalLine, {{100, 100}, {130, 100}}, {150, 110});
    const double w = 3 * 0.5 * 2; // "30"
    EXPECT_TRUE(Has({92.5, 110}, {150 + w, 110}));
    ExpectArrow({100, 110}, kPi, 5);
    ExpectArrow({130, 110}, 0.0, 5);

    // Vertical, the points given top first: they are ordered bottom up.
    Draw(RubberDimVerticalLine, {{100, 130}, {100, 100}}, {120, 115});
    EXPECT_TRUE(Has({120, 100}, {120, 130}));
    EXPECT_TRUE(Has({103, 100}, {123, 100}));
    ExpectArrow({120, 100}, kPi / 2, 5);
}

TEST_F(Preview, ExtensionLineAngleSlantsAlignedPreviewsOnly) {
    m_s.m_DimAngle = static_cast<float>(kPi / 6);
    Draw(RubberDimAlignedLine, {{100, 100}, {160, 100}}, {130, 120});
    // The feet move along the line by tan(30) * 20 = 11.55; the extension lines run along the
    // slant from 3 past each point to 3 past the dimension line.
    const double t = std::tan(kPi / 6) * 20;
    EXPECT_TRUE(Has({100 + t, 120}, {160 + t, 120}));
    EXPECT_TRUE(Has({101.5, 102.6}, {100 + t + 1.5, 122.6}));

    Draw(RubberDimHorizontalLine, {{100, 100}, {160, 100}}, {130, 120});
    EXPECT_TRUE(Has({100, 120}, {160, 120}));
    EXPECT_TRUE(Has({100, 103}, {100, 123}));
}

TEST_F(Preview, TerminatorsFitByTextWidthAndAllowance) {
    // 8 units leave no room for two arrows of 5: outward.
    Draw(RubberDimHorizontalLine, {{100, 100}, {108, 100}}, {104, 110});
    ExpectArrow({100, 110}, kPi, 5);
    // Without terminators there is no allowance: the line stays between the points.
    m_s.m_Dim.m_ArrowType = 0;
    Draw(RubberDimHorizontalLine, {{100, 100}, {108, 100}}, {104, 110});
    EXPECT_TRUE(Has({100, 110}, {108, 110}));
    EXPECT_EQ(m_segments.size(), 3u);
    // A text wider than the distance turns them outward too.
    m_s.m_Dim.m_ArrowType = 2;
    m_s.m_Dim.m_TextWidth = 40; // "30" is 40 wide
    Draw(RubberDimHorizontalLine, {{100, 100}, {130, 100}}, {115, 110});
    ExpectArrow({100, 110}, kPi, 5);
    // Before and after texts are part of the text.
    m_s.m_Dim.m_BeforeStr = "L=";
    m_s.m_Dim.m_AfterStr = "mm";
    Draw(RubberDimHorizontalLine, {{100, 100}, {130, 100}}, {115, 110});
    EXPECT_EQ(m_band.GetDimText(), "L=30mm");
}

TEST_F(Preview, MeasuredTextTakesTheDimensionTextStyle) {
    m_s.m_Text.m_Position = 7;
    m_s.m_Text.m_Angle = 1.0f;
    m_s.m_Text.m_Direction = 1;
    m_s.m_Dim.m_TextHeight = 4.0f;
    m_s.m_Dim.m_TextWidth = 2.0f;
    m_s.m_Dim.m_TextPitch = 0.5f;
    m_s.m_Dim.m_TextColor = 9;
    m_s.m_Dim.m_TextItalic = 1;
    m_s.m_Dim.m_TextFont = "Face";
    Draw(RubberDimHorizontalSecond, {{100, 100}}, {130, 112});
    EXPECT_EQ(g_measuredText, "30");
    EXPECT_EQ(g_measuredStyle.m_Height, 4.0f);
    EXPECT_EQ(g_measuredStyle.m_Width, 2.0f);
    EXPECT_EQ(g_measuredStyle.m_Pitch, 0.5f);
    EXPECT_EQ(g_measuredStyle.m_Color, 9);
    EXPECT_EQ(g_measuredStyle.m_Italic, 1);
    EXPECT_EQ(g_measuredStyle.m_FontName, "Face");
    EXPECT_EQ(g_measuredStyle.m_Position, 1);
    EXPECT_EQ(g_measuredStyle.m_Angle, 0.0f);
    EXPECT_EQ(g_measuredStyle.m_Direction, 0);
    EXPECT_EQ(m_band.MeasureDimText(), 2.0);

    // Tolerances: one alone adds its width, two add 0.7 of the wider.
    m_s.m_Dim.m_ToleStr1 = "+0.5";
    Draw(RubberDimHorizontalSecond, {{100, 100}}, {130, 112});
    EXPECT_DOUBLE_EQ(m_band.MeasureDimText(), 2.0 + 4.0);
    m_s.m_Dim.m_ToleStr2 = "-0.25";
    Draw(RubberDimHorizontalSecond, {{100, 100}}, {130, 112});
    EXPECT_DOUBLE_EQ(m_band.MeasureDimText(), 2.0 + 0.7 * 5.0);
}

// ---- Radius, diameter and leaders (circle about (200, 140) of radius 30) ----

TEST_F(Preview, RadiusAndDiameter) {
    Draw(RubberDimRadius, {{200, 140}, {230, 140}}, {215, 140});
    EXPECT_TRUE(Has({230, 140}, {200, 140}));
    ExpectArrow({230, 140}, kPi, 5); // inside, pointing out at the circle
    EXPECT_EQ(m_segments.size(), 3u);

    Draw(RubberDimRadius, {{200, 140}, {230, 140}}, {260, 140});
    EXPECT_TRUE(Has({260, 140}, {200, 140}));
    ExpectArrow({230, 140}, 0.0, 5); // outside, pointing in

    // Diameter with the pointer outside: past the far side by 1.5 arrows, both reversed.
    Draw(RubberDimDiameter, {{200, 140}, {230, 140}}, {260, 140});
    EXPECT_TRUE(Has({260, 140}, {162.5, 140}));
    ExpectArrow({170, 140}, kPi, 5);
    ExpectArrow({230, 140}, 0.0, 5);
    EXPECT_EQ(m_segments.size(), 5u);

    Draw(RubberDimDiameter, {{200, 140}, {230, 140}}, {200, 160});
    EXPECT_TRUE(Has({200, 170}, {200, 110}));
    ExpectArrow({200, 170}, -kPi / 2, 5);
}

TEST_F(Preview, Leaders) {
    Draw(RubberDimCircleLeader, {{200, 140}, {230, 140}}, {200, 200});
    EXPECT_TRUE(Has({200, 170}, {200, 200}));
    ExpectArrow({200, 170}, kPi / 2, 5);

    // A leader to a line, its foot beyond the line's end: an extension line along the line.
    Draw(RubberDimLineLeader, {{100, 100}, {200, 100}}, {250, 150});
    EXPECT_TRUE(Has({250, 100}, {250, 150}));
    EXPECT_TRUE(Has({203, 100}, {253, 100}));
    ExpectArrow({250, 100}, kPi / 2, 5);
    EXPECT_EQ(m_segments.size(), 4u);

    Draw(RubberDimLineLeader, {{100, 100}, {200, 100}}, {150, 150});
    EXPECT_TRUE(Has({150, 100}, {150, 150}));
    EXPECT_EQ(m_segments.size(), 3u);
}

// ---- Angle (vertex (200, 140), arms along 0 and 90 degrees) ----

TEST_F(Preview, AngleArcInsideAndOutside) {
    const auto arcAngles = [&](double& start, double& end, double& radius) {
        ASSERT_EQ(m_arcs.size(), 1u);
        const gdi::rec::Arc& a = m_arcs[0];
        const double cx = (a.box.left + a.box.right - 1) / 2.0;
        const double cy = (a.box.top + a.box.bottom - 1) / 2.0;
        start = std::atan2(cy - a.start.y, a.start.x - cx);
        end = std::atan2(cy - a.end.y, a.end.x - cx);
        radius = (a.box.right - 1 - a.box.left) / 2.0;
    };
    double start = 0.0;
    double end = 0.0;
    double radius = 0.0;

    Draw(RubberDimAngle, {{260, 140}, {200, 140}, {200, 200}}, {228, 168});
    arcAngles(start, end, radius);
    EXPECT_NEAR(start, 0.0, 0.01);
    EXPECT_NEAR(end, kPi / 2, 0.01);
    EXPECT_NEAR(radius, std::hypot(28, 28), 1);
    const double rho = std::hypot(28, 28);
    ExpectArrow({200 + rho, 140}, kPi / 2, 5); // inside, aimed along the arc
    EXPECT_EQ(m_segments.size(), 4u);

    // The pointer beyond the second arm: the arc runs on to it and starts 1.5 arrows before
    // the first arm.
    const double t = 200 * kPi / 180;
    Draw(RubberDimAngle, {{260, 140}, {200, 140}, {200, 200}},
         {200 + 40 * std::cos(t), 140 + 40 * std::sin(t)});
    arcAngles(start, end, radius);
    EXPECT_NEAR(std::remainder(end - t, 2 * kPi), 0.0, 0.03);
    EXPECT_NEAR(start, -1.5 * 5 / radius, 0.03);
    ExpectArrow({200 + radius, 140}, -kPi / 2, 5);

    // Arms shorter than the arc radius get extension lines out past the arc.
    Draw(RubberDimAngle, {{230, 140}, {200, 140}, {200, 170}}, {235, 175});
    const double r = std::hypot(35, 35);
    EXPECT_TRUE(Has({233, 140}, {200 + r + 3, 140}));
    EXPECT_TRUE(Has({200, 173}, {200, 140 + r + 3}));

    // The first arm through the pointer (type 1003) and the second (type 1004).
    Draw(RubberDimAngleFirstArm, {{200, 200}, {200, 140}, {240, 140}}, {140, 140});
    arcAngles(start, end, radius);
    EXPECT_NEAR(std::remainder(start - kPi, 2 * kPi), 0.0, 0.01);
    EXPECT_NEAR(end, kPi / 2, 0.01); // counter-clockwise from the pointer's arm round to the other
    EXPECT_NEAR(radius, 40, 1);
    Draw(RubberDimAngleSecondArm, {{260, 140}, {200, 140}, {240, 140}}, {200, 200});
    arcAngles(start, end, radius);
    EXPECT_NEAR(start, 0.0, 0.01);
    EXPECT_NEAR(end, kPi / 2, 0.01);
    EXPECT_NEAR(radius, 40, 1);
}

} // namespace
