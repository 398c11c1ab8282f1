// Text outline conversion: glyph outlines scripted on a recording device are read record by
// record, flattened, slanted and placed character by character and line by line.
#include "SimpleElementTestSupport.h"

#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include <cmath>
#include <string>

using namespace elementtest;

namespace {

struct Pt {
    double x;
    double y;
};
struct Curve {
    std::uint16_t kind;
    std::vector<Pt> points;
};
struct Contour {
    Pt start;
    std::vector<Curve> curves;
    std::uint32_t type = gdi::GlyphPolygonType;
};

void WritePoint(ByteWriter& w, Pt p) {
    w.WriteI32(static_cast<std::int32_t>(std::lround(p.x * 65536)));
    w.WriteI32(static_cast<std::int32_t>(std::lround(p.y * 65536)));
}

gdi::GlyphOutline Outline(std::int32_t descent, const std::vector<Contour>& contours) {
    ByteWriter w;
    for (const Contour& c : contours) {
        ByteWriter body;
        for (const Curve& curve : c.curves) {
            body.WriteU16(curve.kind);
            body.WriteU16(static_cast<std::uint16_t>(curve.points.size()));
            for (Pt p : curve.points) {
                WritePoint(body, p);
            }
        }
        w.WriteU32(static_cast<std::uint32_t>(16 + body.Size()));
        w.WriteU32(c.type);
        WritePoint(w, c.start);
        w.WriteBytes(body.View());
    }
    return gdi::GlyphOutline{descent, w.TakeBytes()};
}

// A small right triangle with its corner at the glyph origin, so that a polyline's first
// vertex is where its character was placed.
gdi::GlyphOutline Marker() {
    return Outline(0, {Contour{{0, 0}, {Curve{gdi::GlyphCurveLine, {{1, 0}, {1, 1}}}}}});
}

const std::string FullWidthA = "\x82\xa0"; // "あ"

TextStyle Style(double height, double width, double pitch, double linePitch, int position,
                int direction = 0, double angle = 0.0, int italic = 0) {
    TextStyle s;
    s.m_Height = static_cast<float>(height);
    s.m_Width = static_cast<float>(width);
    s.m_Pitch = static_cast<float>(pitch);
    s.m_LinePitch = static_cast<float>(linePitch);
    s.m_Position = static_cast<std::uint8_t>(position);
    s.m_Direction = static_cast<std::uint8_t>(direction);
    s.m_Angle = static_cast<float>(angle);
    s.m_Italic = italic;
    return s;
}

std::vector<Pt> Vertices(const CDrawElement& e) {
    const auto* poly = dynamic_cast<const CPolylineElement*>(&e);
    EXPECT_NE(poly, nullptr);
    if (!poly) {
        return {};
    }
    std::vector<double> xs(static_cast<std::size_t>(poly->GetPointCount()));
    std::vector<double> ys(xs.size());
    int count = 0;
    poly->GetData(count, xs.data(), ys.data());
    std::vector<Pt> out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        out.push_back(Pt{xs[i], ys[i]});
    }
    return out;
}

void ExpectVertices(const CDrawElement& e, const std::vector<Pt>& expected,
                    double tolerance = 1e-9) {
    const std::vector<Pt> got = Vertices(e);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << "vertex " << i;
    }
}

// The factor from device units of the 200-pixel outline font to world units, for a text of
// height h: the single-precision 0.005 the conversion has always used.
double Unit(double h) {
    return h * 0.004999999888241291;
}

class TextOutlineTest : public ElementFixture {
protected:
    // The polylines of `text` drawn with `style` at (x, y); expects a result of `result`.
    ElementList Outlines(const TextStyle& style, const std::string& text, double x = 0,
                         double y = 0, int result = 1) {
        const CTextElement element(x, y, &style, text);
        ElementList out;
        EXPECT_EQ(element.ToOutlines(out), result);
        return out;
    }
    // One character through OutlineGlyph, placed by the identity.
    ElementList Glyph(std::uint32_t code, int expectedResult, double slant = 0.0,
                      int vertical = 0) {
        const TextStyle style;
        const CTextElement element(0, 0, &style, "");
        ElementList out;
        EXPECT_EQ(element.OutlineGlyph(vertical, slant, code, ElementTransform{}, out),
                  expectedResult);
        return out;
    }
};

TEST_F(TextOutlineTest, UprightGlyphLandsOnTheDescentLiftedOutline) {
    m_dc.ScriptGlyphOutline(
        u"A",
        Outline(20, {Contour{{10, -20},
                             {Curve{gdi::GlyphCurveLine, {{90, -20}, {90, 150}, {10, 150}}}}}}));
    const gdi::LogFont before = m_dc.GetFont();
    const ElementList out = Outlines(Style(10, 5, 0, 0, 0), "A");
    ASSERT_EQ(out.size(), 1u);
    const double f = Unit(10);
    ExpectVertices(*out[0],
                   {{10 * f, 0}, {90 * f, 0}, {90 * f, 170 * f}, {10 * f, 170 * f}, {10 * f, 0}});

    // The outlines came from a 200-pixel font of the text's face, which is deselected after.
    bool sawOutlineFont = false;
    for (const gdi::DcCall& call : m_dc.Calls()) {
        if (const auto* select = std::get_if<gdi::rec::SelectFont>(&call)) {
            sawOutlineFont = sawOutlineFont || select->font.height == 200;
        }
    }
    EXPECT_TRUE(sawOutlineFont);
    EXPECT_EQ(m_dc.GetFont(), before);
}

TEST_F(TextOutlineTest, RecordsAreReadCurveKindByCurveKind) {
    struct Case {
        const char* name;
        std::vector<Curve> curves;
        std::vector<Pt> expected; // after the start point (0, 0), before the closing one
    };
    const std::vector<Pt> many(26, Pt{50, 50});
    const Case cases[] = {
        {"whole-number parts of the fixed-point values",
         {Curve{gdi::GlyphCurveLine, {{10.75, 0.5}, {20.25, -3.5}}}},
         {{10, 0}, {20, -4}}},
        {"a quadratic piece gives its middle and its end",
         {Curve{gdi::GlyphCurveQuadratic, {{50, 100}, {100, 0}}}},
         {{50, 50}, {100, 0}}},
        {"a quadratic record of more than 25 points is left out",
         {Curve{gdi::GlyphCurveQuadratic, many}, Curve{gdi::GlyphCurveLine, {{30, 0}}}},
         {{30, 0}}},
        {"a cubic piece gives its middle and its end",
         {Curve{gdi::GlyphCurveCubic, {{0, 100}, {100, 100}, {100, 0}}}},
         {{50, 75}, {100, 0}}},
        {"unknown curve kinds are passed over",
         {Curve{9, {{70, 70}}}, Curve{gdi::GlyphCurveLine, {{30, 0}}}},
         {{30, 0}}},
        {"a piece whose chord is shorter than the tolerance adds nothing",
         {Curve{gdi::GlyphCurveLine, {{40, 0}}},
          Curve{gdi::GlyphCurveQuadratic, {{60, 50}, {40, 0}}}},
         {{40, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dc.ScriptGlyphOutline(u"Q", Outline(0, {Contour{{0, 0}, c.curves}}));
        const ElementList out = Glyph('Q', 1);
        ASSERT_EQ(out.size(), 1u);
        const std::vector<Pt> got = Vertices(*out[0]);
        std::vector<Pt> expected{{0, 0}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back({0, 0});
        // Points that coincide in a row are merged by the polyline.
        std::vector<Pt> merged;
        for (Pt p : expected) {
            if (merged.empty() || merged.back().x != p.x || merged.back().y != p.y) {
                merged.push_back(p);
            }
        }
        ASSERT_EQ(got.size(), merged.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, merged[i].x, 1e-9) << "vertex " << i;
            EXPECT_NEAR(got[i].y, merged[i].y, 1e-9) << "vertex " << i;
        }
    }
}

TEST_F(TextOutlineTest, BetweenTwoOffCurvePointsTheCurvePassesTheirMidpoint) {
    m_dc.ScriptGlyphOutline(
        u"Q",
        Outline(0, {Contour{{0, 0},
                            {Curve{gdi::GlyphCurveQuadratic, {{0, 100}, {100, 100}, {100, 0}}}}}}));
    const ElementList out = Glyph('Q', 1);
    ASSERT_EQ(out.size(), 1u);
    // Two pieces, (0,0)-(0,100)-(50,100) and (50,100)-(100,100)-(100,0): each gives the middle
    // of its flattened curve and its end. The first piece's chord runs (1, 2), so the foot of
    // its control is (40, 80), the doubled cubic control (40/3, 280/3) and the middle
    // (16.25, 82.5).
    ExpectVertices(*out[0], {{0, 0}, {16.25, 82.5}, {50, 100}, {83.75, 82.5}, {100, 0}, {0, 0}},
                   1e-9);
}

TEST_F(TextOutlineTest, BrokenOrForeignRecordsEndTheGlyphCleanly) {
    const Contour good{{0, 0}, {Curve{gdi::GlyphCurveLine, {{10, 0}, {10, 10}}}}};
    Contour foreign = good;
    foreign.type = 23;

    // A record that is not a contour ends the conversion; the contours before it stay.
    m_dc.ScriptGlyphOutline(u"X", Outline(0, {good, foreign, good}));
    EXPECT_EQ(Glyph('X', 0).size(), 1u);

    // Counts and sizes that run past the bytes given.
    const gdi::GlyphOutline whole = Outline(0, {good});
    struct Cut {
        const char* name;
        std::size_t offset; // where a value is patched
        std::uint32_t value;
        int width;
    };
    const Cut cuts[] = {
        {"contour larger than the outline", 0, 1000, 4},
        {"contour smaller than its own header", 0, 8, 4},
        {"more points than the contour holds", 18, 40, 2},
        {"a curve without points", 18, 0, 2},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        gdi::GlyphOutline broken = whole;
        for (int k = 0; k < c.width; ++k) {
            broken.records[c.offset + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(c.value >> (8 * k));
        }
        m_dc.ScriptGlyphOutline(u"X", broken);
        EXPECT_TRUE(Glyph('X', 0).empty());
    }
    gdi::GlyphOutline truncated = whole;
    truncated.records.resize(truncated.records.size() - 3);
    m_dc.ScriptGlyphOutline(u"X", truncated);
    EXPECT_TRUE(Glyph('X', 0).empty());

    // A character without outline data gives nothing and succeeds; a device without outline
    // fonts fails.
    EXPECT_TRUE(Glyph(' ', 1).empty());
    gdi::RecordingDeviceContext plain;
    m_settings.m_TargetDC = &plain;
    EXPECT_TRUE(Glyph('X', 0).empty());
}

TEST_F(TextOutlineTest, ItalicSlantsByFifteenDegreesAwayFromTheBaseline) {
    m_dc.ScriptGlyphOutline(
        u"I", Outline(0, {Contour{{0, 100}, {Curve{gdi::GlyphCurveLine, {{0, -40}, {10, 0}}}}}}));
    const double t = std::tan(0.2617993877991494);
    const ElementList out = Glyph('I', 1, 0.2617993877991494);
    ASSERT_EQ(out.size(), 1u);
    ExpectVertices(*out[0], {{100 * t, 100}, {40 * t, -40}, {10, 0}, {100 * t, 100}}, 1e-12);

    // Through a text: the italic flag brings the slant with it.
    const ElementList text = Outlines(Style(200, 100, 0, 0, 0, 0, 0, 1), "I");
    ASSERT_EQ(text.size(), 1u);
    ExpectVertices(*text[0],
                   {{100 * t * Unit(200), 100 * Unit(200)},
                    {40 * t * Unit(200), -40 * Unit(200)},
                    {10 * Unit(200), 0},
                    {100 * t * Unit(200), 100 * Unit(200)}},
                   1e-9);
}

TEST_F(TextOutlineTest, CharactersAndLinesArePlacedByTheLayoutRules) {
    m_dc.ScriptGlyphOutline(u"A", Marker());
    m_dc.ScriptGlyphOutline(u"B", Marker());
    m_dc.ScriptGlyphOutline(u"あ", Marker());
    struct Case {
        const char* name;
        TextStyle style;
        std::string text;
        std::vector<Pt> origins;
    };
    // Height 10, width 8, pitch 1, line pitch 2: a byte advances 4 (horizontal) or 5
    // (vertical), a line 12 (horizontal) or 7 (vertical).
    const Case cases[] = {
        {"characters, a space and a second line",
         Style(10, 8, 1, 2, 0),
         "A B\rA",
         {{0, 0}, {10, 0}, {0, -12}}},
        {"a full-width character advances a whole width",
         Style(10, 8, 1, 2, 0),
         FullWidthA + "A",
         {{0, 0}, {9, 0}}},
        {"centred: half the line back, half the height down",
         Style(10, 8, 1, 2, 4),
         "AB",
         {{-4.5, -5}, {0.5, -5}}},
        {"top right: the whole line back, the height down",
         Style(10, 8, 1, 2, 8),
         "AB\rA",
         {{-9, -10}, {-4, -10}, {-4, -22}}},
        {"vertical: down the column, next column to the right",
         Style(10, 8, 1, 2, 0, 1),
         "AB\rA",
         {{0, 0}, {0, -6}, {7, 0}}},
        {"turned a quarter: the line runs up",
         Style(10, 8, 1, 2, 0, 0, Pi / 2),
         "AB\rA",
         {{0, 0}, {0, 5}, {12, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementList out = Outlines(c.style, c.text, 0, 0);
        ASSERT_EQ(out.size(), c.origins.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::vector<Pt> v = Vertices(*out[i]);
            ASSERT_FALSE(v.empty());
            EXPECT_NEAR(v[0].x, c.origins[i].x, 1e-5) << "character " << i;
            EXPECT_NEAR(v[0].y, c.origins[i].y, 1e-5) << "character " << i;
        }
    }

    // The glyph turns with the text: its baseline corner lies along the text direction.
    const ElementList turned = Outlines(Style(10, 8, 1, 2, 0, 0, Pi / 2), "A", 3, 4);
    ASSERT_EQ(turned.size(), 1u);
    ExpectVertices(*turned[0], {{3, 4}, {3, 4 + Unit(10)}, {3 - Unit(10), 4 + Unit(10)}, {3, 4}},
                   1e-7);
}

TEST_F(TextOutlineTest, VerticalGlyphsAreLiftedAcrossTheColumnWithoutSlant) {
    m_dc.ScriptGlyphOutline(
        u"A", Outline(30, {Contour{{-30, 0}, {Curve{gdi::GlyphCurveLine, {{170, -200}}}}}}));
    const ElementList out = Outlines(Style(200, 100, 0, 0, 0, 1, 0, 1), "A");
    ASSERT_EQ(out.size(), 1u);
    const double f = Unit(200);
    ExpectVertices(*out[0], {{0, 0}, {200 * f, -200 * f}, {0, 0}}, 1e-9);
}

TEST_F(TextOutlineTest, ATextThatYieldsNothingReportsFailure) {
    m_dc.ScriptGlyphOutline(u"A", Marker());
    const TextStyle style = Style(10, 8, 1, 2, 0);
    EXPECT_TRUE(Outlines(style, "  \r ", 0, 0, 0).empty());
    EXPECT_TRUE(Outlines(style, "", 0, 0, 0).empty());
    EXPECT_TRUE(Outlines(Style(0, 8, 1, 2, 0), "A", 0, 0, 0).empty());

    gdi::RecordingDeviceContext noOutlines;
    m_settings.m_TargetDC = &noOutlines;
    EXPECT_TRUE(Outlines(style, "A", 0, 0, 0).empty());
    m_settings.m_TargetDC = nullptr;
    EXPECT_TRUE(Outlines(style, "A", 0, 0, 0).empty());
}

} // namespace
