// The geometry queries and the import/export mapping methods: angles, feet and polar points as
// the host sees them in degrees, tangents checked against the circles they touch, which
// queries answer while printing, and the mapping tables as the setters fill them (also when a
// host passes short arrays by name).
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"

#include "model/CCircleElement.h"
#include "model/CLineElement.h"

#include "platform/automation/DispatchTable.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using automation::SafeArray;
using automation::Variant;
using automation::VarType;
using memberstest::EnsureApplication;

namespace {

// Calls the geometry and mapping methods of a control, compares their answers with values worked
// out by hand, and looks behind the control through Internals(c) to see what was stored. Each test
// has its own control, so elements and settings from one do not reach the next. Within a test the
// order matters: elements are numbered from 1 as they are added, and a deletion or an m_OutputMode
// of 1 stays in force for the checks that follow. Small helpers build the arrays a host would
// pass, and the last test sends them through the dispatch table by name instead of calling the C++
// methods.
class GeometryMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    CVelmoraCtrl c;
};

Variant Strings(const std::vector<std::u16string>& values) {
    SafeArray a(VarType::BStr, 1, values.size()); // a lower bound of 1, as the forms toolkit
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Set takes a position counted from 0 whatever the lower bound is, so two names go to
        // positions 0 and 1 although the array is bounded from 1.
        a.Set(i, Variant::BStr(values[i]));
    }
    return Variant::Array(std::move(a));
}

// The lower bound is 0 here and 1 in Strings, so a call that takes names and numbers together must
// cope with both bounds at once.
Variant Shorts(const std::vector<std::int16_t>& values) {
    SafeArray a(VarType::I2, 0, values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        a.Set(i, Variant::I2(values[i]));
    }
    return Variant::Array(std::move(a));
}

// The host passes UTF-16 while the settings keep narrow strings, so expected Japanese names have
// to be converted to code page 932 before they are compared.
std::string Sjis(const std::u16string& text) {
    return cp932::FromWide(text);
}

} // namespace

TEST_F(GeometryMembers, AnglesDistancesAndPolarPoints) {
    struct Angle {
        double x, y, degrees;
    };
    // Angles are counted from 0 up to a full turn, so (0, -1) is 270 and not -90. A vector as
    // short as (1e-9, 1e-9) counts as having no direction and gives 0, not 45.
    for (const Angle& k :
         {Angle{0, -1, 270}, Angle{0, 0, 0}, Angle{1, 1, 45}, Angle{-1, 0, 180},
          Angle{1e-9, 1e-9, 0}, Angle{1, -1e-15, 360} /* just below a full turn */}) {
        EXPECT_NEAR(c.GetVectAngle(k.x, k.y), k.degrees, 1e-9) << k.x << "," << k.y;
        // The tolerance above would accept exactly 360. The vector (1, -1e-15) lies only about
        // 5.7e-14 degrees short of a full turn, roughly one step of a double at that size, so
        // careless rounding would reach 360 and leave the range.
        EXPECT_LT(c.GetVectAngle(k.x, k.y), 360.0);
        EXPECT_NEAR(CVelmoraCtrl::VectorAngle(k.x, k.y), k.degrees, 1e-9) << k.x << "," << k.y;
        EXPECT_LT(CVelmoraCtrl::VectorAngle(k.x, k.y), 360.0);
    }
    struct TwoVectors {
        double x1, y1, x2, y2, degrees;
    };
    // The result is the signed turn from the first vector to the second, counter-clockwise
    // positive: (2, 2) stands at 45 and (0, 3) at 90, giving 45. Opposite vectors give +180, and a
    // zero vector gives 0.
    for (const TwoVectors& k :
         {TwoVectors{1, 0, 0, 1, 90}, TwoVectors{0, 1, 1, 0, -90}, TwoVectors{1, 0, -1, 0, 180},
          TwoVectors{0, 0, 1, 0, 0}, TwoVectors{2, 2, 0, 3, 45}}) {
        EXPECT_NEAR(c.Get2VectAngle(k.x1, k.y1, k.x2, k.y2), k.degrees, 1e-9)
            << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
    }
    EXPECT_EQ(c.Get2PDist(1, 1, 4, 5), 5.0);
    EXPECT_EQ(CVelmoraCtrl::Distance2P(1, 1, 4, 5), 5.0);
    double x = 0, y = 0;
    EXPECT_EQ(c.GetAngPos(10, 10, 90, 5, x, y), automation::True);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 15, 1e-12);
    // A negative angle is accepted: at -135 degrees and a distance of the square root of 2, both
    // coordinates come to -1.
    c.GetAngPos(0, 0, -135, std::sqrt(2.0), x, y);
    EXPECT_NEAR(x, -1, 1e-12);
    EXPECT_NEAR(y, -1, 1e-12);
}

TEST_F(GeometryMembers, PerpendicularFeet) {
    struct Case {
        double x1, y1, x2, y2, x, y;
        std::int16_t code;
        double fx, fy;
    };
    // The code is 0 when the foot lies on the segment, 1 when it lies on the line but outside the
    // segment, and -1 when both ends coincide. For the slanted case the foot is at (10*10 + 0*10)
    // / 200 = 0.5 of the way, which is (5, 5).
    const Case cases[] = {
        {0, 0, 10, 0, 4, 3, 0, 4, 0},    // on the segment
        {0, 0, 10, 0, 12, -2, 1, 12, 0}, // beyond the second point
        {0, 0, 10, 0, -1, 5, 1, -1, 0},  // before the first
        {0, 0, 10, 10, 10, 0, 0, 5, 5},  // slanted
        {3, 3, 3, 3, 7, 8, -1, 7, 8},    // no line: the point itself
    };
    for (const Case& k : cases) {
        // Starting from 99 shows that the outputs are written in each case, including the one that
        // returns -1.
        double fx = 99, fy = 99;
        EXPECT_EQ(c.GetOnPoint(k.x1, k.y1, k.x2, k.y2, k.x, k.y, fx, fy), k.code)
            << k.x << "," << k.y;
        EXPECT_NEAR(fx, k.fx, 1e-12);
        EXPECT_NEAR(fy, k.fy, 1e-12);
    }

    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 0, 10));
    double fx = 0, fy = 0;
    EXPECT_EQ(c.GetOnPointElm(1, 3, 4, fx, fy), 0);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 4);
    // A deleted element still answers; a number past the slots does not.
    const std::int32_t one[] = {1};
    Internals(c).Database().Delete(one);
    // The line ends at y = 10, so a foot at y = 12 gives 1. That answer can only come from the
    // geometry of the deleted element.
    EXPECT_EQ(c.GetOnPointElm(1, 3, 12, fx, fy), 1);
    EXPECT_EQ(fy, 12);
    EXPECT_EQ(c.GetOnPointElm(2, 3, 4, fx, fy), -1);
    // Numbering starts at 1, so 0 is refused just like a number that is too high.
    EXPECT_EQ(c.GetOnPointElm(0, 3, 4, fx, fy), -1);
}

TEST_F(GeometryMembers, PointInPolygonAndWhatAnswersWhilePrinting) {
    const double xs[] = {0, 10, 10, 0};
    const double ys[] = {0, 0, 10, 10};
    EXPECT_EQ(c.PointInPoly(5, 5, 4, xs, ys), automation::True);
    EXPECT_EQ(c.PointInPoly(15, 5, 4, xs, ys), automation::False);
    // Two corners enclose no area, so the answer is False even though the arrays hold four.
    EXPECT_EQ(c.PointInPoly(5, 5, 2, xs, ys), automation::False);

    Internals(c).Settings().m_OutputMode = 1;
    // The same point was inside a moment ago. While printing, False means that the question was
    // refused, not that the point is outside.
    EXPECT_EQ(c.PointInPoly(5, 5, 4, xs, ys), automation::False);
    EXPECT_EQ(c.Get2PDist(0, 0, 3, 4), 5.0);
    double fx = 0, fy = 0;
    EXPECT_EQ(c.GetOnPoint(0, 0, 10, 0, 4, 3, fx, fy), 0);
    EXPECT_EQ(c.GetCurPos(fx, fy), automation::True);
    EXPECT_EQ(c.SetDXFImportColor(nullptr), automation::False);
}

TEST_F(GeometryMembers, TangentsTouchTheirCircles) {
    CDrawDatabase& db = Internals(c).Database();
    db.AddElement(std::make_unique<CCircleElement>(0, 0, 5));     // 1
    db.AddElement(std::make_unique<CCircleElement>(20, 0, 5));    // 2
    db.AddElement(std::make_unique<CLineElement>(-50, 0, 50, 0)); // 3
    db.AddElement(std::make_unique<CLineElement>(0, -50, 0, 50)); // 4

    // The 8 passed to the queries below is the room in these arrays, so the two must be kept in
    // step.
    double x1[8], y1[8], x2[8], y2[8];
    std::int16_t count = -1;
    ASSERT_EQ(c.GetTangentLine(0, 1, 2, 8, count, x1, y1, x2, y2), automation::True);
    ASSERT_EQ(count, 4); // two outer and two inner lines
    for (int i = 0; i < count; ++i) {
        // Each line touches both circles: its touching points lie on them and the radii to
        // them stand square on the line.
        const double dx = x2[i] - x1[i];
        const double dy = y2[i] - y1[i];
        EXPECT_NEAR(std::hypot(x1[i], y1[i]), 5, 1e-9) << i;
        EXPECT_NEAR(std::hypot(x2[i] - 20, y2[i]), 5, 1e-9) << i;
        // The first circle is centred on the origin, so (x1, y1) is itself the radius, and a zero
        // dot product with the line's direction means a right angle. The second circle needs its
        // centre at x = 20 taken off first.
        EXPECT_NEAR(x1[i] * dx + y1[i] * dy, 0, 1e-9) << i;
        EXPECT_NEAR((x2[i] - 20) * dx + y2[i] * dy, 0, 1e-9) << i;
    }
    // With room for two, the call still succeeds and count reports the lines written, not the four
    // that exist.
    ASSERT_EQ(c.GetTangentLine(0, 1, 2, 2, count, x1, y1, x2, y2), automation::True);
    EXPECT_EQ(count, 2);
    // With equal radii the outer lines run along y = 5 and y = -5. An inner line would touch at x
    // = 5 * 10 / 20 = 2.5 and |y| of about 4.33, so this check tells the two kinds apart.
    EXPECT_NEAR(std::fabs(y1[0]), 5, 1e-9); // the outer lines come first

    ASSERT_EQ(c.GetTangentPoint(0, 1, 10, 0, 8, count, x1, y1), automation::True);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        // The touching points of a circle about the origin lie at x = r * r / d = 25 / 10 = 2.5,
        // and y follows from 25 - 6.25 = 18.75.
        EXPECT_NEAR(x1[i], 2.5, 1e-9);
        EXPECT_NEAR(std::fabs(y1[i]), std::sqrt(18.75), 1e-9);
    }

    double sa[8], ea[8];
    ASSERT_EQ(c.GetTangentArc(0, 3, 4, 1, 8, count, x1, y1, sa, ea), automation::True);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(std::fabs(x1[i]), 1, 1e-9);
        EXPECT_NEAR(std::fabs(y1[i]), 1, 1e-9);
        // Adding 360 before the remainder handles an arc that passes through 0: from 270 to 0
        // gives 0 - 270 + 360 = 90.
        EXPECT_NEAR(std::fmod(ea[i] - sa[i] + 360, 360), 90, 1e-9); // degrees
    }

    count = 7;
    // A radius this small is refused, and so is element number 9, which does not exist.
    EXPECT_EQ(c.GetTangentArc(0, 3, 4, 0.00001, 8, count, x1, y1, sa, ea), automation::False);
    EXPECT_EQ(c.GetTangentArc(0, 3, 9, 1, 8, count, x1, y1, sa, ea), automation::False);
    const std::int32_t two[] = {2};
    db.Delete(two);
    // Unlike GetOnPointElm, the tangent queries refuse a deleted element.
    EXPECT_EQ(c.GetTangentLine(0, 1, 2, 8, count, x1, y1, x2, y2), automation::False);
    EXPECT_EQ(c.GetTangentPoint(0, 2, 10, 0, 8, count, x1, y1), automation::False);
}

TEST_F(GeometryMembers, FixedMappingTables) {
    std::int16_t values[256];
    for (int i = 0; i < 256; ++i) {
        values[i] = static_cast<std::int16_t>(i);
    }
    // Each entry holds its own index except these two, which are out of range for most of the
    // tables and show which setters replace such a value with 0.
    values[7] = 40;
    values[2] = -1;
    c.SetCADImportColor(values);
    c.SetCADImportLineType(values);
    c.SetCADExportColor(values);
    c.SetCADExportLineType(values);
    c.SetDXFImportColor(values);
    c.SetDXFExportColor(values);
    const CDrawSettings& s = Internals(c).Settings();
    EXPECT_EQ(s.m_CadImportColor[7], 0);
    EXPECT_EQ(s.m_CadImportLineType[15], 15);
    EXPECT_EQ(s.m_CadExportColor[15], 15);
    EXPECT_EQ(s.m_CadExportColor[16], 0); // 0..15 only
    EXPECT_EQ(s.m_CadExportLineType[2], 0);
    EXPECT_EQ(s.m_DxfImportColor[7], 0);
    // The import colours go up to 31: entry 31 keeps its value, while entry 32, holding 32,
    // becomes 0.
    EXPECT_EQ(s.m_DxfImportColor[31], 31);
    EXPECT_EQ(s.m_DxfImportColor[32], 0);
    EXPECT_EQ(s.m_DxfExportColor[7], 40); // no range
    EXPECT_EQ(s.m_DxfExportColor[2], -1);

    // Filling with 9 first proves that the call writes the whole table: entries past the three
    // given end as 0, not 9. The 300 is out of range and also becomes 0.
    Internals(c).Settings().m_JwcImportLayer.fill(9);
    const std::int16_t layers[] = {5, 300, 7};
    EXPECT_EQ(c.SetJWCImportLayer(3, layers), automation::True);
    EXPECT_EQ(s.m_JwcImportLayer[0], 5);
    EXPECT_EQ(s.m_JwcImportLayer[1], 0);
    EXPECT_EQ(s.m_JwcImportLayer[2], 7);
    EXPECT_EQ(s.m_JwcImportLayer[3], 0);
    EXPECT_EQ(s.m_JwcImportLayer[255], 0);
    // The export layers have no such limit, so 999 is kept, and at index 255 it also shows that
    // the table is read to its end.
    values[255] = 999;
    c.SetJWCExportLayer(values);
    EXPECT_EQ(s.m_JwcExportLayer[255], 999);

    // The Jw_cad layer tables answer while printing too.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.SetJWCImportLayer(1, layers), automation::True);
    EXPECT_EQ(c.SetCADImportColor(values), automation::False);
}

TEST_F(GeometryMembers, NameListMappings) {
    Variant lineNames = Strings({u"DASHED", u"CENTER"});
    const std::int16_t numbers[] = {2, 5};
    EXPECT_EQ(c.SetDXFImportLineType(lineNames, numbers), automation::True);
    const CDrawSettings& s = Internals(c).Settings();
    EXPECT_EQ(s.m_DxfImportLineNames, (std::vector<std::string>{"DASHED", "CENTER"}));
    EXPECT_EQ(s.m_DxfImportLineNumbers, (std::vector<std::int16_t>{2, 5}));
    // A new call replaces the lists instead of adding to them. The number of names sets the
    // length, so the second number, 5, is dropped.
    Variant one = Strings({u"HIDDEN"});
    c.SetDXFImportLineType(one, numbers);
    EXPECT_EQ(s.m_DxfImportLineNames, (std::vector<std::string>{"HIDDEN"}));
    EXPECT_EQ(s.m_DxfImportLineNumbers, (std::vector<std::int16_t>{2}));

    Variant dxfFonts = Strings({u"txt", u"romans"});
    Variant ownFonts = Strings({u"ＭＳ ゴシック", u"ＭＳ 明朝"});
    c.SetDXFImportFont(dxfFonts, ownFonts);
    EXPECT_EQ(s.m_DxfImportFontFrom, (std::vector<std::string>{"txt", "romans"}));
    EXPECT_EQ(s.m_DxfImportFontTo,
              (std::vector<std::string>{Sjis(u"ＭＳ ゴシック"), Sjis(u"ＭＳ 明朝")}));
    // Export pairs are passed own names first; the lists keep the DXF names first.
    c.SetDXFExportFont(ownFonts, dxfFonts);
    EXPECT_EQ(s.m_DxfExportFontFrom, (std::vector<std::string>{"txt", "romans"}));
    EXPECT_EQ(s.m_DxfExportFontTo[1], Sjis(u"ＭＳ 明朝"));

    Variant dxfLayers = Strings({u"0", u"WALL", u"DOOR"});
    Variant ownLayers = Strings({u"基本", u"壁"}); // shorter: the pairs end with it
    c.SetDXFImportLayer(dxfLayers, ownLayers);
    EXPECT_EQ(s.m_DxfImportLayerFrom, (std::vector<std::string>{"0", "WALL"}));
    EXPECT_EQ(s.m_DxfImportLayerTo, (std::vector<std::string>{Sjis(u"基本"), Sjis(u"壁")}));
    // The shorter list now comes first and still ends the pairs after two, so DOOR is left out
    // again.
    c.SetDXFExportLayer(ownLayers, dxfLayers);
    EXPECT_EQ(s.m_DxfExportLayerFrom, (std::vector<std::string>{"0", "WALL"}));
    EXPECT_EQ(s.m_DxfExportLayerTo[0], Sjis(u"基本"));

    Variant exportNames = Strings({u"CONTINUOUS", u"DASHED"});
    c.SetDXFExportLineType(exportNames);
    EXPECT_EQ(s.m_DxfExportLineNames, (std::vector<std::string>{"CONTINUOUS", "DASHED"}));
    // A value that is not an array empties the list; the two names stored just before do not
    // survive.
    Variant notAnArray = Variant::I2(3);
    c.SetDXFExportLineType(notAnArray);
    EXPECT_TRUE(s.m_DxfExportLineNames.empty());
}

// A host calling by name may pass fewer values than a table holds, or a single value: the
// table then takes zeros for the rest instead of reading past the host's array.
TEST_F(GeometryMembers, ShortArraysByName) {
    Internals(c).Settings().m_DxfImportColor.fill(9);
    Variant args[] = {Shorts({3, 4, 5})};
    Variant result;
    ASSERT_EQ(
        automation::Invoke(c, "SetDXFImportColor", automation::MemberKind::Method, args, result),
        automation::S_Ok);
    // S_Ok only says that the call was dispatched. The method's own answer comes back in result,
    // where -1 is the automation form of true.
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(Internals(c).Settings().m_DxfImportColor[2], 5);
    EXPECT_EQ(Internals(c).Settings().m_DxfImportColor[3], 0);
    EXPECT_EQ(Internals(c).Settings().m_DxfImportColor[255], 0);

    // A plain value counts as an array of one: 77 goes to entry 0 and the rest become 0.
    Variant single[] = {Variant::I2(77)};
    ASSERT_EQ(
        automation::Invoke(c, "SetJWCExportLayer", automation::MemberKind::Method, single, result),
        automation::S_Ok);
    EXPECT_EQ(Internals(c).Settings().m_JwcExportLayer[0], 77);
    EXPECT_EQ(Internals(c).Settings().m_JwcExportLayer[255], 0);

    Variant names[] = {Strings({u"A", u"B"}), Shorts({4})};
    ASSERT_EQ(automation::Invoke(c, "SetDXFImportLineType", automation::MemberKind::Method, names,
                                 result),
              automation::S_Ok);
    // The names set the length here too, so the second name, which has no number of its own, gets
    // 0.
    EXPECT_EQ(Internals(c).Settings().m_DxfImportLineNumbers, (std::vector<std::int16_t>{4, 0}));
}
