// Area and area formula of a closed point row, on the drawing's area decimals.
#include "DefineFixture.h"

#include "document/DrawingSettingsArea.h"
#include "figures/mdlCommonPolygonArea.h"

namespace definetest {
namespace {

// One outline with its expected results. Vertices are in millimetres, the area in square metres
// and the formula's sides in metres, so 3600 by 2700 has to come out as 9.72.
struct PolygonCase {
    const char* name;
    std::vector<double> xs;
    std::vector<double> ys;
    std::int16_t decimals;
    double area;
    const char16_t* formula;
};

TEST_F(DefineFixture, PolygonAreaAndFormulaFollowTheOutlineAndTheDecimals) {
    // In each case whose formula names two sides, the side running along y comes first, whichever
    // side the row starts with. Other outlines give the area times 1.0. The area comes from the
    // unrounded points: 1006 by 1006 is 1.012036, hence 1.01, although the rounded sides 1.01*1.01
    // would give 1.0201. A corner 0.1 off axis removes only 0.000135, so the area stays 9.72 while
    // the formula changes.
    const PolygonCase cases[] = {
        {"rectangle starting with a vertical side",
         {0, 0, 3600, 3600},
         {0, 2700, 2700, 0},
         2,
         9.72,
         u"2.7*3.6"},
        {"rectangle starting with a horizontal side",
         {0, 3600, 3600, 0},
         {0, 0, 2700, 2700},
         2,
         9.72,
         u"2.7*3.6"},
        // A real vertex at (0, 0) is the last point: it stays part of the outline.
        {"rectangle whose last vertex is the origin",
         {4000, 4000, 0, 0},
         {0, 3000, 3000, 0},
         2,
         12.0,
         u"3*4"},
        {"triangle ending at the origin", {4000, 0, 0}, {0, 3000, 0}, 2, 6.0, u"6*1.0"},
        {"sides rounded before they are written",
         {0, 0, 1006, 1006},
         {0, 1006, 1006, 0},
         2,
         1.01,
         u"1.01*1.01"},
        {"off axis by 0.09 still counts as a side",
         {0, 0.09, 3600, 3600},
         {0, 2700, 2700, 0},
         2,
         9.72,
         u"2.7*3.6"},
        {"off axis by 0.1 does not",
         {0, 0.1, 3600, 3600},
         {0, 2700, 2700, 0},
         2,
         9.72,
         u"9.72*1.0"},
        {"five points fall back to the area",
         {0, 3600, 3600, 1800, 0},
         {0, 0, 2700, 2700, 2700},
         2,
         9.72,
         u"9.72*1.0"},
        {"three decimals", {0, 3000, 3000, 0}, {0, 0, 1234, 1234}, 3, 3.702, u"1.234*3"},
        {"decimals without a pattern leave values unrounded",
         {0, 3333, 3333, 0},
         {0, 0, 1000, 1000},
         1,
         3.333,
         u"1*3.333"},
    };
    for (const PolygonCase& c : cases) {
        // The decimals belong to the drawing, not to the call, so each case sets its own before
        // measuring.
        SetSetting(DrawingSettingsArea::AreaDecimals.Position, c.decimals);
        const std::vector<double> xs = c.xs;
        const std::vector<double> ys = c.ys;
        // No case expects -1, so a call that reports success without writing the area fails below.
        double area = -1.0;
        ASSERT_TRUE(mdlCommon::GetPolygonArea(H().View(), xs, ys, area)) << c.name;
        EXPECT_NEAR(area, c.area, 1e-9) << c.name;
        std::u16string formula;
        EXPECT_TRUE(mdlCommon::GetPolygonAreaFormula(H().View(), xs, ys, formula));
        EXPECT_EQ(formula, c.formula) << c.name;
        EXPECT_EQ(xs, c.xs) << c.name << ": the caller's points changed";
        EXPECT_EQ(ys, c.ys) << c.name;
    }
}

TEST_F(DefineFixture, PolygonAreaRefusesWhatIsNoOutline) {
    double area = -1.0;
    // Two points enclose nothing; the second call has enough x values but one y too few.
    const std::vector<double> two{0, 1000};
    EXPECT_FALSE(mdlCommon::GetPolygonArea(H().View(), two, two, area));
    const std::vector<double> three{0, 1000, 0};
    EXPECT_FALSE(mdlCommon::GetPolygonArea(H().View(), three, two, area));
    EXPECT_EQ(area, -1.0) << "the output stays untouched";
}

} // namespace
} // namespace definetest
