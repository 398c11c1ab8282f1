// The element-adding methods: the geometry each builds from its arguments, the arguments and
// elements they refuse without a trace, the spreading of a distributed string, the dimension
// kinds and point lists each dimension member passes on, drawing at once, and the refusal while
// the control prints.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CArcElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"

#include "geometry/GeomTolerance.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

using memberstest::EnsureApplication;

namespace {

// Each test gets its own control, so element numbers begin at 1 again and no style set by one test
// reaches the next. A test calls the adders on that control, which answer with the new element's
// number or 0 for a refusal, and then reads the stored element back from the control's database
// through the typed lookup. Refusals are judged by the number and the element count together.
// Current styles live in the control and carry over from call to call, so the order of style
// changes and adds inside one test matters.
class AddMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    // Points the global draw settings at this control's before the lookup, so whatever reads them
    // works against the control under test. The cast gives null when the element is of another
    // type than T.
    template <class T> T* Element(std::int32_t number) {
        CurrentDrawSettings = &Internals(c).Settings();
        return dynamic_cast<T*>(Internals(c).Database().GetElement(ElementNumber{number}));
    }
    std::int32_t Count() { return Internals(c).Database().GetCount(); }

    CVelmoraCtrl c;
};

// For values that have been through roots or trigonometry. Values an adder stores as given are
// compared exactly instead.
constexpr double kTol = 1e-9;

} // namespace

TEST_F(AddMembers, CurvesTakeTheirGeometryFromTheArguments) {
    // Circle through three points, arc through three points (clockwise path stored
    // counter-clockwise), arc by centre and degrees, arc by centre, start and end points.
    const std::int32_t circle = c.AddCircle2(10, 0, 0, 10, -10, 0);
    // The path runs from 90 degrees over 0 to 270 degrees, which is clockwise. Stored
    // counter-clockwise it starts at 270 and ends at 90, so the start angle is larger than the end
    // angle and the sweep crosses zero.
    const std::int32_t arcCw = c.AddArc(0, 10, 10, 0, 0, -10);
    // Angles go in as degrees and come back from the element as radians: 90 becomes half pi.
    const std::int32_t arcDeg = c.AddArc2(1, 2, 5, 0, 90);
    // Start (0, 4) and end (-3, 0) lie at different distances from the centre on purpose: a radius
    // of 3 would show that the end point had been used.
    const std::int32_t arcPts = c.AddArc3(0, 0, 0, 4, -3, 0);
    // Numbers are handed out in the order of adding.
    EXPECT_EQ((std::array{circle, arcCw, arcDeg, arcPts}), (std::array{1, 2, 3, 4}));

    double cx, cy, r, sa, ea;
    Element<CCircleElement>(circle)->GetData(cx, cy, r);
    EXPECT_NEAR(cx, 0, kTol);
    EXPECT_NEAR(cy, 0, kTol);
    EXPECT_NEAR(r, 10, kTol);

    Element<CArcElement>(arcCw)->GetData(cx, cy, r, sa, ea);
    EXPECT_NEAR(r, 10, kTol);
    EXPECT_NEAR(sa, 3 * GeomHalfPi, kTol); // starts at the end point of the path
    EXPECT_NEAR(ea, GeomHalfPi, kTol);

    Element<CArcElement>(arcDeg)->GetData(cx, cy, r, sa, ea);
    // Centre, radius and the zero start angle must come back unchanged, so they are compared
    // without a tolerance. Only the end angle goes through a conversion.
    EXPECT_EQ((std::array{cx, cy, r, sa}), (std::array{1.0, 2.0, 5.0, 0.0}));
    EXPECT_NEAR(ea, GeomHalfPi, 1e-15);

    // The radius from the start point; the end point gives only the direction.
    Element<CArcElement>(arcPts)->GetData(cx, cy, r, sa, ea);
    EXPECT_NEAR(r, 4, kTol);
    EXPECT_NEAR(sa, GeomHalfPi, kTol);
    EXPECT_NEAR(ea, GeomPi, kTol);
}

TEST_F(AddMembers, EllipsesTakeTheSecondRadiusFromThePerpendicular) {
    // First axis from the centre towards (3, 4); the second point lies 2 off that axis.
    const double ux = 0.6, uy = 0.8; // unit vector of the first axis
    // 2.5 along the axis and 2 to its left, which gives (0.9, 4.2). The point is about 3.2 from
    // the centre, and an ellipse drawn through it would need a second radius of about 2.31, so a
    // result of 2 can only be the perpendicular distance.
    const double px = 1 + 2.5 * ux - 2 * uy, py = 1 + 2.5 * uy + 2 * ux;
    const std::int32_t ellipse = c.AddEllips(1, 1, 4, 5, px, py);
    const std::int32_t arc = c.AddEllipsArc(1, 1, 4, 5, px, py, 90, 180);
    // Number 0 means refused and names no element, so the test has to stop here before reading
    // one.
    ASSERT_NE(ellipse, 0);
    ASSERT_NE(arc, 0);
    double cx, cy, r1, r2, rot, sa, ea;
    Element<CEllipseElement>(ellipse)->GetData(cx, cy, r1, r2, rot);
    // The first axis point (4, 5) minus the centre (1, 1) is (3, 4), whose length is 5.
    EXPECT_NEAR(r1, 5, kTol);
    EXPECT_NEAR(r2, 2, kTol);
    EXPECT_NEAR(rot, std::atan2(0.8, 0.6), kTol);
    Element<CEllipseArcElement>(arc)->GetData(cx, cy, r1, r2, rot, sa, ea);
    EXPECT_NEAR(r2, 2, kTol);
    // The arc's angles are counted from the first axis: 90 and 180 degrees come back as given,
    // without the rotation of about 53 degrees added.
    EXPECT_NEAR(sa, GeomHalfPi, kTol);
    EXPECT_NEAR(ea, GeomPi, kTol);
}

TEST_F(AddMembers, RefusedArgumentsAndInvalidElementsLeaveNoTrace) {
    // Serves as both the x and the y list, so the two points coincide at (5, 5).
    const double same[] = {5, 5};
    const double xs[] = {0, 10, 20, 30, 40};
    const double ys[] = {0, 5, 0, 5, 0};
    // One point more than a string takes. The first 50 are used again below as the largest
    // accepted list.
    const std::vector<double> many(51, 1.0);
    struct Case {
        const char* what;
        std::function<std::int32_t()> call;
    };
    // The calls are only stored here and run in the loop below; they capture the arrays by
    // reference, so these must stay in scope until then.
    const Case cases[] = {
        {"poly of one point", [&] { return c.AddPoly(1, xs, ys); }},
        {"poly of two equal points", [&] { return c.AddPoly(2, same, same); }},
        {"line too short", [&] { return c.AddLine(0, 0, 0.00001, 0); }},
        {"circle without radius", [&] { return c.AddCircle(0, 0, 0); }},
        {"circle through collinear points", [&] { return c.AddCircle2(0, 0, 1, 1, 2, 2); }},
        {"arc through collinear points", [&] { return c.AddArc(0, 0, 1, 0, 2, 0); }},
        {"arc with its start on the centre", [&] { return c.AddArc3(0, 0, 0, 0, 1, 0); }},
        {"arc with its end on the centre", [&] { return c.AddArc3(0, 0, 1, 0, 0.00001, 0); }},
        {"ellipse without second radius", [&] { return c.AddEllips(0, 0, 5, 0, 9, 0); }},
        {"bezier of two points", [&] { return c.AddBezier(2, xs, ys); }},
        {"spline of three points", [&] { return c.AddSpline(3, xs, ys); }},
        {"string of no point", [&] { return c.AddString(0, xs, ys, "a"); }},
        {"string of 51 points", [&] { return c.AddString(51, many.data(), many.data(), "a"); }},
        {"bitmap without height", [&] { return c.AddBitmap(0, 0, 10, 0.00001, "x.bmp"); }},
        {"bitmap file missing", [&] { return c.AddBitmap(0, 0, 10, 10, "/nonexistent.bmp"); }},
        {"metafile missing", [&] { return c.AddMetaFile(0, 0, 0, 10, 10, "/nonexistent.emf"); }},
        {"distributed empty text", [&] { return c.AddDistributeString(0, 0, 10, 0, ""); }},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.call(), 0) << k.what;
    }
    // Checked once after all the refusals. That the next element gets number 1 shows that they
    // used up no numbers either.
    EXPECT_EQ(Count(), 0);
    // The distributed string gave the style back.
    EXPECT_EQ(Internals(c).Settings().m_Text.m_Angle, 0.0f);
    // Against those, the valid forms are taken.
    EXPECT_EQ(c.AddPoly(5, xs, ys), 1);
    // Three points are enough for a bezier, while the spline above was refused with three.
    EXPECT_EQ(c.AddBezier(3, xs, ys), 2);
    // All 50 points are equal, which a string accepts although a polyline of equal points is
    // refused.
    EXPECT_EQ(c.AddString(50, many.data(), many.data(), "a"), 3);
    EXPECT_EQ(c.AddPoint(1, 1), 4);
    // Together with the refused 0.00001 this brackets the shortest accepted line: 0.00002 is long
    // enough.
    EXPECT_EQ(c.AddLine(0, 0, 0.00002, 0), 5);
}

TEST_F(AddMembers, SplinesDropPointsBackOnTheFirst) {
    // A, B, C, D, A: the closing A is dropped, four fit points remain.
    const double xs[] = {0, 10, 20, 30, 1e-8};
    // The last point misses the first by 1e-8 in x and y, so the closing point must be recognised
    // within a tolerance and not by equality.
    const double ys[] = {0, 10, 0, 10, -1e-8};
    const std::int32_t n = c.AddSpline(5, xs, ys);
    ASSERT_EQ(n, 1);
    int fits = 0;
    // Room for more than the five points passed in, so a closing point kept by mistake shows in
    // the count instead of running past the array.
    std::array<GeomPoint, 8> points{};
    Element<CSplineElement>(n)->GetData(fits, points.data());
    EXPECT_EQ(fits, 4);
    // The last point kept is D, so it was the closing point that went and not one in the middle.
    EXPECT_EQ(points[3].x, 30);
    // A, B, C, A leaves three points: too few for a spline.
    const double xs2[] = {0, 10, 20, 0};
    const double ys2[] = {0, 10, 0, 0};
    EXPECT_EQ(c.AddSpline(4, xs2, ys2), 0);
    EXPECT_EQ(Count(), 1);
}

TEST_F(AddMembers, BitmapFrameRunsFromTheSmallerCorner) {
    // A real picture file is needed because a missing one is refused. The directory object deletes
    // it again at the end of the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("square.bmp");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "BMP"));
    // The larger corner is passed first, so the frame is right only if the adder sorts the
    // coordinates.
    const std::int32_t n = c.AddBitmap(10, 10, 0, 0, path);
    ASSERT_EQ(n, 1);
    GeomPoint p1{}, p2{}, p3{};
    // Three corners describe the frame: p1 the smaller corner, p2 along the bottom from it, p3
    // opposite to p1.
    Element<CBitmapElement>(n)->GetData(p1, p2, p3);
    EXPECT_NEAR(p1.x, 0, kTol);
    EXPECT_NEAR(p1.y, 0, kTol);
    EXPECT_NEAR(p2.x, 10, kTol);
    EXPECT_NEAR(p2.y, 0, kTol);
    EXPECT_NEAR(p3.x, 10, kTol);
    EXPECT_NEAR(p3.y, 10, kTol);
}

TEST_F(AddMembers, DistributedStringsAreNarrowedOrSpacedToFit) {
    c.SetTextWidth2(1.0); // paper width 1 at scale 1
    // A pitch that none of the expected results has, so a string that merely kept the current
    // pitch would fail.
    c.SetTextPitch2(0.25);
    struct Case {
        double length;
        const char* text;
        float width;
        float pitch;
    };
    // Four single-byte characters count two character widths. Over several lines the widest
    // line of each kind counts: abcd / あいう / abcあ give 4 single-byte and 3 double-byte
    // characters, 2 + 3 = 5 widths over 4 + 3 = 7 characters.
    const Case cases[] = {
        {1.0, "abcd", 0.5f, 0.0f},
        {2.0, "abcd", 1.0f, 0.0f},
        {10.0, "abcd", 1.0f, 8.0f / 3.0f},
        // abcd / あいう / abcあ
        {11.0, "abcd\r\n\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\nabc\xe3\x81\x82", 1.0f, 1.0f},
        {0.5, "\xe3\x81\x82", 0.5f, 0.0f},
        {5.0, "\xe3\x81\x82", 1.0f, 0.0f}, // one character: no gaps to spread over
    };
    // The natural length is the number of character widths. A shorter distance narrows the
    // characters: 1 over 2 widths gives width 0.5 and pitch 0. A longer one keeps width 1 and
    // shares the rest among the gaps: (10 - 2) / 3 for abcd, and (11 - 5) / 6 = 1 for the three
    // lines.
    for (const Case& k : cases) {
        // Along the diagonal, so the text angle follows the two points.
        const double d = k.length / std::sqrt(2.0);
        const std::int32_t n = c.AddDistributeString(3, 4, 3 + d, 4 + d, QString::fromUtf8(k.text));
        ASSERT_NE(n, 0) << k.text;
        const CStringElement* s = Element<CStringElement>(n);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->GetTextStyle().m_Width, k.width, 1e-6) << k.length << " " << k.text;
        EXPECT_NEAR(s->GetTextStyle().m_Pitch, k.pitch, 1e-6) << k.length << " " << k.text;
        EXPECT_NEAR(s->GetTextStyle().m_Angle, GeomPi / 4, 1e-6);
        EXPECT_EQ(s->GetLeaderFrameStyle().m_FrameFixed, 0);
        double xs[1], ys[1];
        // Null stands for the outputs not wanted here, and the 1 is the room in the two arrays.
        s->GetData(nullptr, xs, ys, 1, nullptr, nullptr, nullptr);
        EXPECT_EQ(xs[0], 3);
        EXPECT_EQ(ys[0], 4);
    }
    // The current styles are as before.
    c.SetTextFrameFixed(automation::True);
    // The text needs 1 of the 100 units, so the string itself needs a pitch far from the current
    // 0.25. The checks below show that its own width, pitch and unfixed frame do not stay behind
    // in the current styles.
    c.AddDistributeString(0, 0, 100, 0, "ab");
    EXPECT_EQ(Internals(c).Settings().m_Text.m_Width, 1.0f);
    EXPECT_EQ(Internals(c).Settings().m_Text.m_Pitch, 0.25f);
    // This string is level, so the check really concerns the diagonal strings of the loop, which
    // were made at 45 degrees.
    EXPECT_EQ(Internals(c).Settings().m_Text.m_Angle, 0.0f);
    EXPECT_EQ(c.GetTextFrameFixed(), automation::True);
}

TEST_F(AddMembers, DimensionMembersMapTheirTypesToKindsAndLists) {
    const double def2x[] = {0, 100}, def2y[] = {0, 0};
    const double def3x[] = {0, 100, 50}, def3y[] = {0, 0, 20};
    const double def4x[] = {0, 100, 50, 60}, def4y[] = {0, 0, 20, 20};
    // Five points, so the calls refused for a count of five still pass arrays of that size.
    const double dspx[] = {50, 60, 70, 80, 90}, dspy[] = {30, 30, 30, 30, 30};
    const double onex[] = {5}, oney[] = {5};
    const double twox[] = {5, 8}, twoy[] = {5, 8};
    const double threex[] = {5, 8, 9}, threey[] = {5, 8, 9};
    struct Case {
        const char* what;
        std::function<std::int32_t()> call;
        int kind; // -1: refused
        int defCount;
        int dspCount;
    };
    // Types 1 to 3 use the two definition points as the base and turn the display points into the
    // definition list, hence a display count of 0. Types 11 to 13 take the base from the first two
    // definition points, the definition list from the rest, and pass on at most one display point.
    // Both groups give kinds 0 to 2; radius types follow as 3 to 5, then angle 6 and fillet 7.
    const Case cases[] = {
        {"len 1", [&] { return c.AddLenDim(1, 2, def2x, def2y, 1, dspx, dspy, ""); }, 0, 1, 0},
        {"len 2", [&] { return c.AddLenDim(2, 2, def2x, def2y, 2, dspx, dspy, ""); }, 1, 2, 0},
        {"len 3", [&] { return c.AddLenDim(3, 2, def2x, def2y, 1, dspx, dspy, ""); }, 2, 1, 0},
        {"len 11", [&] { return c.AddLenDim(11, 3, def3x, def3y, 0, dspx, dspy, ""); }, 0, 1, 0},
        {"len 12", [&] { return c.AddLenDim(12, 4, def4x, def4y, 1, dspx, dspy, ""); }, 1, 2, 1},
        {"len 13", [&] { return c.AddLenDim(13, 3, def3x, def3y, 1, dspx, dspy, ""); }, 2, 1, 1},
        {"len 1, 3 def", [&] { return c.AddLenDim(1, 3, def3x, def3y, 1, dspx, dspy, ""); }, -1, 0,
         0},
        {"len 1, no dsp", [&] { return c.AddLenDim(1, 2, def2x, def2y, 0, dspx, dspy, ""); }, -1, 0,
         0},
        {"len 1, 5 dsp", [&] { return c.AddLenDim(1, 2, def2x, def2y, 5, dspx, dspy, ""); }, -1, 0,
         0},
        {"len 11, 2 def", [&] { return c.AddLenDim(11, 2, def2x, def2y, 0, dspx, dspy, ""); }, -1,
         0, 0},
        {"len 11, 2 dsp", [&] { return c.AddLenDim(11, 3, def3x, def3y, 2, dspx, dspy, ""); }, -1,
         0, 0},
        {"len 4", [&] { return c.AddLenDim(4, 2, def2x, def2y, 1, dspx, dspy, ""); }, -1, 0, 0},
        {"rad 1", [&] { return c.AddRadDim(1, 0, 0, 5, 1, onex, oney, 0, dspx, dspy, ""); }, 3, 1,
         0},
        {"rad 2", [&] { return c.AddRadDim(2, 0, 0, 5, 2, twox, twoy, 1, dspx, dspy, ""); }, 4, 2,
         1},
        {"rad 3", [&] { return c.AddRadDim(3, 0, 0, 5, 3, threex, threey, 0, dspx, dspy, ""); }, 5,
         3, 0},
        {"rad 3, 1 def", [&] { return c.AddRadDim(3, 0, 0, 5, 1, onex, oney, 0, dspx, dspy, ""); },
         -1, 0, 0},
        {"rad 1, 3 def",
         [&] { return c.AddRadDim(1, 0, 0, 5, 3, threex, threey, 0, dspx, dspy, ""); }, -1, 0, 0},
        {"rad 1, 5 dsp", [&] { return c.AddRadDim(1, 0, 0, 5, 1, onex, oney, 5, dspx, dspy, ""); },
         -1, 0, 0},
        {"rad 4", [&] { return c.AddRadDim(4, 0, 0, 5, 1, onex, oney, 0, dspx, dspy, ""); }, -1, 0,
         0},
        {"ang", [&] { return c.AddAngDim(10, 0, 0, 0, 0, 10, 1, onex, oney, 0, dspx, dspy, ""); },
         6, 1, 0},
        {"ang, 2 def",
         [&] { return c.AddAngDim(10, 0, 0, 0, 0, 10, 2, twox, twoy, 0, dspx, dspy, ""); }, -1, 0,
         0},
        {"fil 1", [&] { return c.AddFilDim(0, 0, 10, 10, 1, onex, oney, ""); }, 7, 1, 0},
        {"fil 2", [&] { return c.AddFilDim(0, 0, 10, 10, 2, twox, twoy, ""); }, 7, 2, 0},
        {"fil 3", [&] { return c.AddFilDim(0, 0, 10, 10, 3, threex, threey, ""); }, -1, 0, 0},
    };
    for (const Case& k : cases) {
        // Accepted dimensions pile up in the same drawing, so a refusal is measured against the
        // count just before the call.
        const std::int32_t before = Count();
        const std::int32_t n = k.call();
        if (k.kind < 0) {
            EXPECT_EQ(n, 0) << k.what;
            EXPECT_EQ(Count(), before) << k.what;
            continue;
        }
        ASSERT_NE(n, 0) << k.what;
        const CDimensionElement* d = Element<CDimensionElement>(n);
        ASSERT_NE(d, nullptr) << k.what;
        // Starts at -1 because 0 is a valid kind and a valid count; an output left unfilled would
        // otherwise pass for a correct 0.
        int kind = -1, defCount = -1, dspCount = -1;
        d->GetData(&kind, &defCount, nullptr, nullptr, &dspCount, nullptr, nullptr, nullptr);
        EXPECT_EQ(kind, k.kind) << k.what;
        EXPECT_EQ(defCount, k.defCount) << k.what;
        EXPECT_EQ(dspCount, k.dspCount) << k.what;
    }
}

TEST_F(AddMembers, LengthDimensionsFromTheDefinitionPointsKeepTheirOrder) {
    // Type 12: the base block is the first two points, the definition list the rest, and the
    // display point comes second.
    const double defx[] = {0, 100, 50, 60}, defy[] = {0, 0, 20, 25};
    const double dspx[] = {70}, dspy[] = {40};
    const std::int32_t n = c.AddLenDim(12, 4, defx, defy, 1, dspx, dspy, "");
    ASSERT_NE(n, 0);
    const CDimensionElement* d = Element<CDimensionElement>(n);
    // Room for four points as x, y pairs. A length dimension is checked on the first two, the
    // angle dimension test below uses all but fills its last pair with the reference point.
    double base[8];
    d->GetBasePoints(base);
    EXPECT_EQ((std::array<double, 4>{base[0], base[1], base[2], base[3]}),
              (std::array<double, 4>{0, 0, 100, 0}));
    int defCount = 0, dspCount = 0;
    double dx[4], dy[4], sx[4], sy[4];
    d->GetData(nullptr, &defCount, dx, dy, &dspCount, sx, sy, nullptr);
    EXPECT_EQ((std::array<double, 4>{dx[0], dy[0], dx[1], dy[1]}),
              (std::array<double, 4>{50, 20, 60, 25}));
    EXPECT_EQ(sx[0], 70);
    EXPECT_EQ(sy[0], 40);
}

TEST_F(AddMembers, OnlyAlignedLengthDimensionsTakeTheDimensionAngle) {
    // The base runs from (0, 0) to (100, 10), so it is neither level nor upright and the three
    // types measure in different directions.
    const double defx[] = {0, 100, 50}, defy[] = {0, 10, 40};
    const double dspx[] = {50}, dspy[] = {40};
    // The extent of a dimension of each type made without a slant and with one.
    auto extent = [&](std::int16_t type, double degrees) {
        // The angle stays in the control after the call, so it is set anew for each dimension,
        // also back to 0.
        c.SetDimAngle(degrees);
        const std::int32_t n = type < 10 ? c.AddLenDim(type, 2, defx, defy, 1, dspx, dspy, "")
                                         : c.AddLenDim(type, 3, defx, defy, 0, dspx, dspy, "");
        EXPECT_NE(n, 0) << type;
        std::array<double, 4> box{};
        // The expectation above does not stop the test, so a refused dimension must not be looked
        // up. Its box stays all zero.
        if (n != 0) {
            Element<CDrawElement>(n)->GetExtent(0, nullptr, box[0], box[1], box[2], box[3]);
        }
        return box;
    };
    for (std::int16_t type : {1, 2, 3, 11, 12, 13}) {
        const auto plain = extent(type, 0);
        // Made after the plain one, so the angle left in the control for the last check is 30.
        const auto slanted = extent(type, 30);
        const bool aligned = type == 3 || type == 13;
        // Both dimensions come from the same points, so any difference in extent is due to the
        // angle alone. Exact comparison is therefore enough.
        EXPECT_EQ(plain != slanted, aligned) << type;
        EXPECT_NEAR(c.GetDimAngle(), 30, 1e-5) << type; // given back after a level one
    }
}

TEST_F(AddMembers, AngleDimensionsReferToTheMiddleOfTheCounterClockwiseSweep) {
    const double onex[] = {5}, oney[] = {5};
    struct Case {
        double sx, sy, ex, ey;
        double mx, my;
    };
    // The reference point lies 1000 from the centre; at 45 degrees that is about 707.1 in x and in
    // y.
    const double h = 1000 / std::sqrt(2.0);
    // The second case starts at 90 degrees and ends at 0, a sweep of 270, so its middle is at 225
    // degrees: (-h, -h). Swapping the ends of the first case thus moves the reference point to the
    // opposite side.
    const Case cases[] = {
        {10, 0, 0, 10, h, h},      // a quarter turn from the x axis
        {0, 10, 10, 0, -h, -h},    // three quarters, across the x axis
        {-5, 0, 5, 0, 0, -1000.0}, // half a turn from the negative x axis
    };
    for (const Case& k : cases) {
        const std::int32_t n =
            c.AddAngDim(k.sx, k.sy, 0, 0, k.ex, k.ey, 1, onex, oney, 0, nullptr, nullptr, "");
        ASSERT_NE(n, 0);
        double base[8];
        Element<CDimensionElement>(n)->GetBasePoints(base);
        // The base block holds centre, start, end, while the arguments come as start, centre, end.
        EXPECT_EQ((std::array<double, 6>{base[0], base[1], base[2], base[3], base[4], base[5]}),
                  (std::array<double, 6>{0, 0, k.sx, k.sy, k.ex, k.ey}));
        EXPECT_NEAR(base[6], k.mx, 1e-9) << k.sx << "," << k.sy;
        EXPECT_NEAR(base[7], k.my, 1e-9) << k.sx << "," << k.sy;
    }
}

TEST_F(AddMembers, AddedElementsAreDrawnAtOnceOnScreenAndInTheBackBuffer) {
    controltest::FakeSite site;
    c.AttachWindow(&site);
    c.OnSize(400, 280);
    // The frame out of the way.
    Internals(c).Settings().m_DrawArea = {-1000.0, -1000.0, -900.0, -900.0};
    const gdi::Rect all{0, 0, 400, 280};
    c.OnDraw(all, all);
    c.SetLineColor(12);
    const gdi::ColorRef want = Internals(c).Settings().PaletteColor(12);
    // Drops the alpha byte, so that only red, green and blue are compared.
    auto pixel = [&](int x, int y) { return c.ScreenImage()->pixel(x, y) & 0xFFFFFFu; };
    const QRgb line = qRgb(gdi::GetRValue(want), gdi::GetGValue(want), gdi::GetBValue(want));
    // Makes sure the pixel does not have the line's colour beforehand; without this the check
    // after adding would prove nothing.
    ASSERT_NE(pixel(100, 180), line & 0xFFFFFFu);

    // Drawing y runs upwards and pixel rows downwards: y 100 in a window 280 high is row 280 - 100
    // = 180. Column 100 is the middle of the line.
    ASSERT_EQ(c.AddLine(50, 100, 150, 100), 1);
    EXPECT_EQ(pixel(100, 180), line & 0xFFFFFFu);
    EXPECT_GT(site.m_ScreenUpdates, 0);
    c.OnDraw(all, all); // a plain paint copies the back buffer
    EXPECT_EQ(pixel(100, 180), line & 0xFFFFFFu);
    // The site is local to this test while the control lives on in the fixture, so the window is
    // taken down while the site still exists.
    c.DestroyWindow();
}

TEST_F(AddMembers, NothingIsAddedWhilePrinting) {
    // Shared by all the calls, each using as many leading points as its count says.
    const double xs[] = {0, 10, 20, 30}, ys[] = {0, 10, 0, 10};
    const std::function<std::int32_t()> calls[] = {
        [&] { return c.AddPoint(0, 0); },
        [&] { return c.AddLine(0, 0, 10, 0); },
        [&] { return c.AddPoly(2, xs, ys); },
        [&] { return c.AddCircle(0, 0, 5); },
        [&] { return c.AddCircle2(10, 0, 0, 10, -10, 0); },
        [&] { return c.AddArc(10, 0, 0, 10, -10, 0); },
        [&] { return c.AddArc2(0, 0, 5, 0, 90); },
        [&] { return c.AddArc3(0, 0, 5, 0, 0, 5); },
        [&] { return c.AddEllips(0, 0, 5, 0, 0, 2); },
        [&] { return c.AddEllipsArc(0, 0, 5, 0, 0, 2, 0, 90); },
        [&] { return c.AddBezier(3, xs, ys); },
        [&] { return c.AddSpline(4, xs, ys); },
        [&] { return c.AddString(1, xs, ys, "a"); },
        [&] { return c.AddDistributeString(0, 0, 10, 0, "a"); },
        [&] { return c.AddLenDim(1, 2, xs, ys, 1, xs, ys, ""); },
        [&] { return c.AddRadDim(1, 0, 0, 5, 1, xs, ys, 0, xs, ys, ""); },
        [&] { return c.AddAngDim(10, 0, 0, 0, 0, 10, 1, xs, ys, 0, xs, ys, ""); },
        [&] { return c.AddFilDim(0, 0, 10, 10, 1, xs, ys, ""); },
    };
    // Output mode 1 is what makes the adders refuse; nothing else differs between the two loops.
    Internals(c).Settings().m_OutputMode = 1;
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), 0) << i;
    }
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(Count(), 0);
    // The same calls now succeed, which shows that the zeros above came from printing and not from
    // bad arguments. A new adder belongs in the list with arguments that are valid by themselves.
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_NE(calls[i](), 0) << i;
    }
}
