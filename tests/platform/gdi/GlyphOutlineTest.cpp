// Glyph outlines of the image device context: the records of Latin and Japanese characters
// of "ＭＳ 明朝" (drawn with IPAMincho) trace the font file's own outline, in the record
// layout, with the selected font's size and width; vertical faces stand in their column.
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include "platform/bytes/ByteReader.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gdi::GlyphOutline;

// "ＭＳ 明朝", as drawings name the face.
const std::u16string MinchoFace = u"\uFF2D\uFF33 \u660E\u671D";
const char* const MinchoFile = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";

struct Vec {
    double x;
    double y;
};

// The outline records read back and flattened finely (64 steps a curve piece), one point list
// per contour, closed.
struct ParsedOutline {
    bool ok = true;
    std::vector<std::vector<Vec>> contours;
    int quadraticRecords = 0;
    int cubicRecords = 0;
};

Vec ReadPoint(ByteReader& r) {
    const double x = r.ReadI32() / 65536.0;
    const double y = r.ReadI32() / 65536.0;
    return Vec{x, y};
}

ParsedOutline Parse(const GlyphOutline& outline) {
    ParsedOutline out;
    ByteReader in(outline.records.data(), outline.records.size());
    while (!in.AtEnd() && out.ok) {
        const std::size_t start = in.Position();
        const std::uint32_t size = in.ReadU32();
        const std::uint32_t type = in.ReadU32();
        if (!in.Ok() || type != gdi::GlyphPolygonType || size < 16 || !in.Seek(start) ||
            !in.Has(size)) {
            out.ok = false;
            break;
        }
        ByteReader contour = in.Sub(size);
        contour.Skip(8);
        std::vector<Vec> points{ReadPoint(contour)};
        while (!contour.AtEnd() && contour.Ok()) {
            const std::uint16_t kind = contour.ReadU16();
            const std::uint16_t count = contour.ReadU16();
            std::vector<Vec> p;
            for (int i = 0; i < count; ++i) {
                p.push_back(ReadPoint(contour));
            }
            const Vec from = points.back();
            if (kind == gdi::GlyphCurveLine) {
                points.insert(points.end(), p.begin(), p.end());
            } else if (kind == gdi::GlyphCurveQuadratic) {
                ++out.quadraticRecords;
                Vec p0 = from;
                for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                    const Vec c = p[i];
                    const Vec p2 = i + 2 == p.size()
                                       ? p[i + 1]
                                       : Vec{(p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2};
                    for (int k = 1; k <= 64; ++k) {
                        const double t = k / 64.0;
                        const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), d = t * t;
                        points.push_back(
                            Vec{a * p0.x + b * c.x + d * p2.x, a * p0.y + b * c.y + d * p2.y});
                    }
                    p0 = p2;
                }
            } else if (kind == gdi::GlyphCurveCubic) {
                ++out.cubicRecords;
                Vec p0 = from;
                for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
                    for (int k = 1; k <= 64; ++k) {
                        const double t = k / 64.0, u = 1 - t;
                        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t,
                                     d = t * t * t;
                        points.push_back(
                            Vec{a * p0.x + b * p[i].x + c * p[i + 1].x + d * p[i + 2].x,
                                a * p0.y + b * p[i].y + c * p[i + 1].y + d * p[i + 2].y});
                    }
                    p0 = p[i + 2];
                }
            } else {
                out.ok = false;
            }
        }
        out.ok = out.ok && contour.Ok();
        points.push_back(points.front());
        out.contours.push_back(std::move(points));
    }
    return out;
}

double DistanceToSegment(Vec p, Vec a, Vec b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToOutline(Vec p, const std::vector<std::vector<Vec>>& contours) {
    double best = 1e300;
    for (const auto& c : contours) {
        for (std::size_t i = 0; i + 1 < c.size(); ++i) {
            best = std::min(best, DistanceToSegment(p, c[i], c[i + 1]));
        }
    }
    return best;
}

// The larger of the two one-sided distances between the outlines.
double Hausdorff(const std::vector<std::vector<Vec>>& a, const std::vector<std::vector<Vec>>& b) {
    double worst = 0;
    for (const auto& c : a) {
        for (Vec p : c) {
            worst = std::max(worst, DistanceToOutline(p, b));
        }
    }
    for (const auto& c : b) {
        for (Vec p : c) {
            worst = std::max(worst, DistanceToOutline(p, a));
        }
    }
    return worst;
}

// The font file's own outline of `text`, y up, stretched by `stretch` along the baseline,
// flattened as finely as the records are.
std::vector<std::vector<Vec>> FileOutline(const QRawFont& font, const QString& text,
                                          double stretch) {
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QPainterPath path = font.pathForGlyph(glyphs.front());
    std::vector<std::vector<Vec>> out;
    auto at = [&](int i) {
        const QPainterPath::Element e = path.elementAt(i);
        return Vec{e.x * stretch, -e.y};
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out.emplace_back();
            out.back().push_back(at(i));
        } else if (e.isLineTo()) {
            out.back().push_back(at(i));
        } else if (e.isCurveTo()) {
            const Vec p0 = out.back().back(), c1 = at(i), c2 = at(i + 1), p3 = at(i + 2);
            for (int k = 1; k <= 64; ++k) {
                const double t = k / 64.0, u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.back().push_back(Vec{a * p0.x + b * c1.x + c * c2.x + d * p3.x,
                                         a * p0.y + b * c1.y + c * c2.y + d * p3.y});
            }
            i += 2;
        }
    }
    for (auto& contour : out) {
        contour.push_back(contour.front());
    }
    return out;
}

void Bounds(const std::vector<std::vector<Vec>>& contours, Vec& min, Vec& max) {
    min = Vec{1e300, 1e300};
    max = Vec{-1e300, -1e300};
    for (const auto& c : contours) {
        for (Vec p : c) {
            min = Vec{std::min(min.x, p.x), std::min(min.y, p.y)};
            max = Vec{std::max(max.x, p.x), std::max(max.y, p.y)};
        }
    }
}

// The em size, in pixels, at which the file's cell (ascent plus descent) is 200 pixels: the
// size of a font asked for with a 200-pixel cell.
double PixelSizeOfCell200() {
    const QRawFont unit(QString::fromLatin1(MinchoFile), 1000);
    return std::round(1000 * 200 / (unit.ascent() + unit.descent()));
}

// The stretch the device gives a font whose half-width characters are asked `width` wide.
double StretchFor(int width, double pixelSize) {
    return width == 0 ? 1.0 : std::round(100.0 * width / (pixelSize / 2)) / 100.0;
}

class GlyphOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QString::fromLatin1(MinchoFile))) {
            GTEST_SKIP() << "IPAMincho is not installed at " << MinchoFile;
        }
    }

    gdi::LogFont Font(std::int32_t height, std::int32_t width, bool vertical = false) const {
        gdi::LogFont f;
        f.height = height;
        f.width = width;
        f.faceName = (vertical ? u"@" : u"") + MinchoFace;
        return f;
    }

    gdi::QtImageDeviceContext m_dc{16, 16};
};

TEST_F(GlyphOutlineTest, OutlinesTraceTheFontFilesOwnOutline) {
    // A 200-pixel cell; the half-width characters 100 pixels wide and 70 wide (a narrowed
    // font): the outline follows the font file within a hundredth of a pixel.
    m_dc.SelectFont(Font(200, 0));
    const gdi::TextMetrics metrics = m_dc.GetTextMetrics();
    const double pixelSize = PixelSizeOfCell200();
    const QRawFont file(QString::fromLatin1(MinchoFile), pixelSize, QFont::PreferNoHinting);
    ASSERT_TRUE(file.isValid());

    for (int width : {0, 70}) {
        m_dc.SelectFont(Font(200, width));
        const double stretch = StretchFor(width, pixelSize);
        for (const char16_t* text : {u"A", u"g", u"8", u"\u3042", u"\u6F22", u"\u5BA4"}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(text[0])
                                            << std::dec << " width " << width);
            GlyphOutline outline;
            ASSERT_TRUE(m_dc.GetGlyphOutline(text, outline));
            EXPECT_EQ(outline.descent, metrics.descent);
            const ParsedOutline parsed = Parse(outline);
            ASSERT_TRUE(parsed.ok);
            // IPAMincho is a TrueType font: its curves come as quadratic records.
            EXPECT_GT(parsed.quadraticRecords, 0);
            EXPECT_EQ(parsed.cubicRecords, 0);
            const auto reference = FileOutline(file, QString::fromStdU16String(text), stretch);
            EXPECT_EQ(parsed.contours.size(), reference.size());
            EXPECT_LT(Hausdorff(parsed.contours, reference), 0.01);
        }
    }
}

TEST_F(GlyphOutlineTest, ASpaceHasNoOutlineButTheFontHasOutlines) {
    m_dc.SelectFont(Font(200, 0));
    GlyphOutline outline;
    outline.records = {1, 2, 3};
    EXPECT_TRUE(m_dc.GetGlyphOutline(u" ", outline));
    EXPECT_TRUE(outline.records.empty());
    EXPECT_TRUE(m_dc.GetGlyphOutline(u"\u3000", outline));
    EXPECT_TRUE(outline.records.empty());
}

TEST_F(GlyphOutlineTest, VerticalFacesStandInTheirColumn) {
    // The column is the 200-pixel cell across; the requested width (half the text height)
    // stretches a character along the column, as it stretches it along the baseline of a
    // horizontal face.
    const double stretch = StretchFor(100, PixelSizeOfCell200());
    m_dc.SelectFont(Font(200, 0));
    const gdi::TextMetrics metrics = m_dc.GetTextMetrics();
    Vec hMin{}, hMax{}, vMin{}, vMax{};
    GlyphOutline flat;
    ASSERT_TRUE(m_dc.GetGlyphOutline(u"\u6F22", flat));
    Bounds(Parse(flat).contours, hMin, hMax);

    // A full-width character stands upright: its width across the column, its height
    // (stretched) down from the top of the cell.
    m_dc.SelectFont(Font(200, 100, true));
    GlyphOutline full;
    ASSERT_TRUE(m_dc.GetGlyphOutline(u"\u6F22", full));
    const ParsedOutline upright = Parse(full);
    ASSERT_TRUE(upright.ok);
    Bounds(upright.contours, vMin, vMax);
    EXPECT_NEAR(vMax.x - vMin.x, hMax.x - hMin.x, 1e-3);
    EXPECT_NEAR(vMax.y - vMin.y, (hMax.y - hMin.y) * stretch, 1e-2);
    EXPECT_GE(vMin.x, -metrics.descent - 1);
    EXPECT_LE(vMax.x, metrics.ascent + 1);
    EXPECT_NEAR(vMax.y, (hMax.y - metrics.ascent) * stretch, 1.0);

    // A half-width character lies turned a quarter clockwise: its height runs across the
    // column at the height it has in a horizontal line, its width down the column.
    m_dc.SelectFont(Font(200, 0));
    GlyphOutline upLatin;
    ASSERT_TRUE(m_dc.GetGlyphOutline(u"l", upLatin));
    Bounds(Parse(upLatin).contours, hMin, hMax);
    m_dc.SelectFont(Font(200, 100, true));
    GlyphOutline latin;
    ASSERT_TRUE(m_dc.GetGlyphOutline(u"l", latin));
    Bounds(Parse(latin).contours, vMin, vMax);
    EXPECT_NEAR(vMin.x, hMin.y, 1e-3);
    EXPECT_NEAR(vMax.x, hMax.y, 1e-3);
    EXPECT_NEAR(vMax.y, -hMin.x * stretch, 1e-2);
    EXPECT_NEAR(vMin.y, -hMax.x * stretch, 1e-2);
}

} // namespace
