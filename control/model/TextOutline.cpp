// Turning a text into polylines that trace its glyph outlines: the text is walked line by line
// and character by character, each glyph's outline is taken from a 200-pixel font of the
// device context and its contours become polylines, curves flattened coarsely (two chords a
// curve piece).
#include "model/CTextElement.h"

#include "model/CPolylineElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/TextFonts.h"

#include "geometry/GeomCurves.h"

#include "geometry/GeomTolerance.h"
#include "platform/bytes/ByteReader.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"

#include <cmath>
#include <vector>

namespace {

// Outlines are taken from a font this many pixels high: fine enough for the coarse
// flattening, and independent of the zoom.
constexpr double OutlineFontPixels = 200.0;
// The slant added to italic outlines (15 degrees).
constexpr double ItalicSlant = 0.2617993877991494;
// Device units of the 200-pixel font to world units of a text of height 1, as the single
// precision the factor was always kept in gives it.
constexpr double OutlineUnitScale = static_cast<double>(0.005f);
// Quadratic records longer than this are left out; the contour then joins the points on
// either side directly.
constexpr std::uint16_t MaxQuadraticPoints = 25;
// Curve pieces whose chord is shorter than this add nothing.
constexpr double MinChord = GeomPointTolerance;
constexpr std::size_t ContourHeaderSize = 16;
constexpr std::size_t CurveHeaderSize = 4;
constexpr std::size_t RecordPointSize = 8;

// Reads one outline point and maps it into the world: the whole-number parts of the 16.16
// values, lifted by the descent (horizontal: the cell's bottom on the origin; vertical: the
// column's left side), slanted for italic, then placed.
class OutlinePointMap {
public:
    OutlinePointMap(int vertical, double slant, std::int32_t descent,
                    const ElementTransform& placement)
        : m_vertical(vertical != 0), m_tanSlant(std::tan(slant)),
          m_descent(static_cast<double>(descent)), m_placement(placement) {}

    GeomPoint Read(ByteReader& r) const {
        const double u = static_cast<double>(r.ReadI32() >> 16);
        const double v = static_cast<double>(r.ReadI32() >> 16);
        GeomPoint local = m_vertical ? GeomPoint{u + m_descent, v}
                                     : GeomPoint{u + std::fabs(v) * m_tanSlant, v + m_descent};
        GeomPoint world{};
        GeomTransformPoint(local, m_placement, &world);
        return world;
    }

private:
    bool m_vertical;
    double m_tanSlant;
    double m_descent;
    const ElementTransform& m_placement;
};

// Appends the points at t = 1/2 and t = 1 of the cubic (p0, c1, c2, p3).
void AppendTwoChords(GeomPoint p0, GeomPoint c1, GeomPoint c2, GeomPoint p3,
                     std::vector<GeomPoint>& points) {
    GeomPoint samples[3];
    GeomSampleBezier(p0, c1, c2, p3, 2, samples);
    points.push_back(samples[1]);
    points.push_back(samples[2]);
}

// A quadratic piece (p0, c, p2) as the cubic (p0, q, q, p2) whose double control lies a third
// of the way from c to the chord.
void AppendQuadraticPiece(GeomPoint p0, GeomPoint c, GeomPoint p2, std::vector<GeomPoint>& points) {
    if (GeomDistance2P(p0, p2) < MinChord) {
        return;
    }
    GeomPoint foot = c;
    GeomPerpendicularFoot(p0, p2, c, &foot);
    const GeomPoint q{c.x + (foot.x - c.x) / 3, c.y + (foot.y - c.y) / 3};
    AppendTwoChords(p0, q, q, p2, points);
}

} // namespace

int CTextElement::OutlineGlyph(int vertical, double slant, std::uint32_t code,
                               const ElementTransform& placement, ElementList& out) const {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s || !s->m_TargetDC) {
        return 0;
    }
    std::string bytes;
    if (code > 0xFF) {
        bytes.push_back(static_cast<char>(code >> 8));
    }
    bytes.push_back(static_cast<char>(code & 0xFF));
    gdi::GlyphOutline outline;
    if (!s->m_TargetDC->GetGlyphOutline(cp932::ToWide(bytes), outline)) {
        return 0;
    }
    const OutlinePointMap map(vertical, vertical != 0 ? 0.0 : slant, outline.descent, placement);

    ByteReader in(outline.records.data(), outline.records.size());
    while (!in.AtEnd()) {
        // A contour: its byte count (header included) bounds its curve records.
        if (!in.Has(ContourHeaderSize)) {
            return 0;
        }
        const std::uint32_t size = in.ReadU32();
        const std::uint32_t type = in.ReadU32();
        if (type != gdi::GlyphPolygonType || size < ContourHeaderSize ||
            size - 8 > in.Remaining()) {
            return 0;
        }
        ByteReader contour = in.Sub(size - 8);
        const GeomPoint start = map.Read(contour);
        std::vector<GeomPoint> points{start};
        GeomPoint current = start;
        while (!contour.AtEnd()) {
            if (!contour.Has(CurveHeaderSize)) {
                return 0;
            }
            const std::uint16_t kind = contour.ReadU16();
            const std::uint16_t count = contour.ReadU16();
            if (count == 0 || !contour.Has(std::size_t{count} * RecordPointSize)) {
                return 0;
            }
            std::vector<GeomPoint> p(count);
            for (GeomPoint& point : p) {
                point = map.Read(contour);
            }
            if (kind == gdi::GlyphCurveLine) {
                points.insert(points.end(), p.begin(), p.end());
            } else if (kind == gdi::GlyphCurveQuadratic && count <= MaxQuadraticPoints) {
                // Off-curve points, the last one on the curve; between two off-curve points
                // the curve passes their midpoint.
                GeomPoint from = current;
                for (std::size_t i = 0; i + 1 < p.size(); ++i) {
                    const GeomPoint to =
                        i + 2 == p.size() ? p[i + 1] : GeomMidpoint(p[i], p[i + 1]);
                    AppendQuadraticPiece(from, p[i], to, points);
                    from = to;
                }
            } else if (kind == gdi::GlyphCurveCubic) {
                // Cubic pieces (fonts with cubic outlines), flattened like the quadratic ones.
                GeomPoint from = current;
                for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
                    AppendTwoChords(from, p[i], p[i + 1], p[i + 2], points);
                    from = p[i + 2];
                }
            }
            current = p.back();
        }
        points.push_back(start);
        std::vector<double> xs;
        std::vector<double> ys;
        xs.reserve(points.size());
        ys.reserve(points.size());
        for (const GeomPoint& point : points) {
            xs.push_back(point.x);
            ys.push_back(point.y);
        }
        auto polyline = std::make_unique<CPolylineElement>(static_cast<int>(points.size()),
                                                           xs.data(), ys.data());
        // A contour that collapses to a point (or is too long to be stored) is no element.
        if (polyline->IsValid()) {
            out.push_back(std::move(polyline));
        }
    }
    return 1;
}

int CTextElement::ToOutlines(ElementList& out) const {
    CDrawSettings* s = CurrentDrawSettings;
    const double height = m_style.m_Height;
    // A text of no height has no glyphs to trace (and would divide by zero below).
    if (!s || !s->m_TargetDC || !(height > 0.0) || !std::isfinite(height)) {
        return 0;
    }
    const double width = m_style.m_Width;
    const double pitch = m_style.m_Pitch;
    const double linePitch = m_style.m_LinePitch;
    const double angle = m_style.m_Angle;
    const int vertical = m_style.m_Direction != 0 ? 1 : 0;
    const int code = EffectivePosition(m_style.m_Position);

    const double e = DeviceToWorldLength(OutlineFontPixels) / height;
    gdi::LogFont font;
    if (!BuildTextFont(vertical, height * e, width * e, 0.0, m_style.m_Italic, m_style.m_FontName,
                       font)) {
        return 0;
    }
    gdi::DeviceContext& dc = *s->m_TargetDC;
    const gdi::LogFont previous = dc.SelectFont(font);

    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    GeomPoint charDir{cs, sn};
    GeomPoint lineDir{sn, -cs};
    double byteAdvance = width / 2;
    double lineAdvance = linePitch + height;
    if (vertical) {
        charDir = GeomPoint{sn, -cs};
        lineDir = GeomPoint{cs, sn};
        byteAdvance = height / 2;
        lineAdvance = linePitch + height / 2;
    }
    // A quarter turn counter-clockwise from the character direction.
    const GeomPoint upDir{-charDir.y, charDir.x};
    const double slant = m_style.m_Italic != 0 ? ItalicSlant : 0.0;
    const double unit = height * OutlineUnitScale;
    static constexpr double AlongFactor[3] = {0.0, 0.5, 1.0};
    static constexpr double AcrossFactor[3] = {0.0, -0.5, -1.0};

    const std::size_t before = out.size();
    GeomPoint lineStart{m_x, m_y};
    std::string line;
    for (int index = 0; GetTextLine(index, m_text, line) != 0; ++index) {
        if (index > 0) {
            lineStart.x += lineAdvance * lineDir.x;
            lineStart.y += lineAdvance * lineDir.y;
        }
        const double chars = CountTextChars(line);
        const double length = (chars - 1) * pitch + width * static_cast<double>(line.size()) / 2;
        const double along = length * AlongFactor[code % 3];
        const double across = height * AcrossFactor[code / 3];
        GeomPoint origin{lineStart.x - along * charDir.x + across * upDir.x,
                         lineStart.y - along * charDir.y + across * upDir.y};
        for (std::size_t i = 0; i < line.size();) {
            const auto lead = static_cast<unsigned char>(line[i]);
            std::uint32_t character = lead;
            std::size_t byteCount = 1;
            if (cp932::IsLeadByte(lead) && i + 1 < line.size()) {
                character = lead * 256u + static_cast<unsigned char>(line[i + 1]);
                byteCount = 2;
            }
            ElementTransform placement;
            GeomMakeTransform(GeomPoint{0.0, 0.0}, angle, unit, unit, 0, origin, &placement);
            OutlineGlyph(vertical, slant, character, placement, out);
            const double step = static_cast<double>(byteCount) * byteAdvance + pitch;
            origin.x += step * charDir.x;
            origin.y += step * charDir.y;
            i += byteCount;
        }
    }
    dc.SelectFont(previous);
    return out.size() > before ? 1 : 0;
}
