// Writing Jw_cad JWC data files and JWK symbol files: the drawing's visible elements walked
// once per record kind (lines, arcs, texts, points), part instances, dimensions, annotation
// strings and hatches expanded on the way, coordinates scaled so that the long side of the
// paper nearest the drawing area spans 518 file units, and colours, line types and layers
// mapped through the drawing state's export maps. The file is made in memory and replaces the
// old one only when all of it was made.
#include "formats/JwcFile.h"

#include "formats/JwcLayout.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/LineType.h"
#include "draw/LineTypeExport.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomTolerance.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace jwc;

namespace {

// Parts nested deeper than this are left out (a definition that holds itself would never end).
constexpr int MaxPartDepth = 32;
// The paper's long side in file units.
constexpr double FileUnitsPerLongSide = 518.0;
// The position in this table is the paper number that SaveBytes writes to the header, 0 for 1189
// down to 4 for 297, so the order is part of the file layout.
constexpr double PaperLongSides[] = {1189, 841, 594, 420, 297};
// The string area's end address is S * 16 + O with four hexadecimal digits each.
constexpr std::size_t MaxStringArea = 0xFFFFu * 16u + 0xFu;
// Element leaves out a hatch's children of this colour; a dimension's or string's child of the
// same colour is still written.
constexpr std::uint8_t HatchBoundaryColor = 255;

// SaveBytes counts through these values as a loop variable and stops after 2 for a symbol file, so
// lines and arcs have to stay the first two.
enum Pass { LinesPass = 1, ArcsPass = 2, TextsPass = 3, PointsPass = 4 };

// A 200-byte block: the text, a NUL, spaces up to byte 198 and a line feed.
void WriteTextBlock(ByteWriter& out, std::string_view text) {
    // Two bytes are kept back for the NUL and the line feed, so a longer text is cut at 198 bytes
    // without an error.
    const std::size_t n = std::min(text.size(), BlockSize - 2);
    out.WriteBytes(text.data(), n);
    out.WriteU8(0);
    // A text of 50 bytes has its NUL at byte 50, spaces from 51 to 198 and the line feed at 199. A
    // text of 198 bytes gets no spaces.
    for (std::size_t i = n + 1; i < BlockSize - 1; ++i) {
        out.WriteU8(' ');
    }
    out.WriteU8('\n');
}

// The signature is filled with zeros up to byte 104, then come 95 spaces and the line feed. The
// signature must not be longer than 104 bytes, because the unsigned subtraction would wrap.
void WriteSignatureBlock(ByteWriter& out, bool symbol) {
    const std::string_view signature = symbol ? SignatureSymbol : SignatureA;
    out.WriteBytes(signature.data(), signature.size());
    out.WriteZeros(104 - signature.size());
    for (std::size_t i = 104; i < BlockSize - 1; ++i) {
        out.WriteU8(' ');
    }
    out.WriteU8('\n');
}

// Whole units of a value that is a whole number but for the rounding of the radians or the
// ratio it came from (30 degrees arrives as 29.999999999999996); other values are truncated.
double WholeUnits(double value) {
    const double nearest = std::round(value);
    return std::abs(value - nearest) < 1e-6 ? nearest : std::trunc(value);
}

// Whole degrees as the file's fixed-point angle; the angle brought into 0 to 360 first.
std::uint32_t FixedDegrees(double radians) {
    // The remainder keeps the sign of the angle, so -90 degrees stays -90 here and becomes 270 in
    // the next step.
    double degrees = std::fmod(radians * GeomRadiansToDegrees, 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    // An infinite or undefined angle ends up as NaN after fmod; it is made 0 because converting
    // NaN to an integer is undefined.
    if (!std::isfinite(degrees)) {
        degrees = 0.0;
    }
    // The second remainder is needed because rounding can reach 360 again: a tiny negative angle
    // plus 360 gives 360, which has to be stored as 0.
    const double whole = std::fmod(WholeUnits(degrees), 360.0);
    // The degrees sit in the upper 16 bits and the fraction below them stays zero: 90 degrees is
    // stored as 90 * 65536 = 5898240.
    return static_cast<std::uint32_t>(whole) * 65536u;
}

// The other semi-axis against the first, in ten-thousandths; 10000 for a circle.
std::uint16_t Flatness(double r1, double r2) {
    // The negated test also catches a NaN radius, which a plain r1 <= 0 would let through to the
    // division result.
    if (!(r1 > 0.0) || !std::isfinite(r2 / r1)) {
        return 10000;
    }
    // With r1 = 200 and r2 = 50 the result is 2500. A second axis more than 6.5535 times the first
    // is held at 65535, since the cast of a larger value would be undefined.
    return static_cast<std::uint16_t>(std::clamp(WholeUnits(r2 / r1 * 10000.0), 0.0, 65535.0));
}

// The reader drops a caret and the byte after it and reads a doubled caret as one, so each
// caret of the text is doubled; a double-byte character is copied whole (its second byte may
// be a caret).
std::string EscapeCarets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        if (cp932::IsLeadByte(static_cast<unsigned char>(c))) {
            // A lead byte at the very end of the text has no partner and is copied alone.
            if (i + 1 < text.size()) {
                out += text[++i];
            }
        } else if (c == '^') {
            out += '^';
        }
    }
    return out;
}

// Clamping comes before the cast because converting an out-of-range double is undefined. 3.57 mm
// gives 35, and -1.5 mm gives -15, stored as its 16-bit two's complement 65521.
std::uint16_t Tenths(double paperMillimetres) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(
        std::clamp(std::trunc(paperMillimetres * 10.0), -32768.0, 32767.0)));
}

// The points of a polyline, under the placement when one is given.
void PolylineShape(const CDrawElement& e, const ElementTransform* placement,
                   std::vector<double>& xs, std::vector<double>& ys) {
    const auto& polyline = static_cast<const CPolylineElement&>(e);
    // Both vectors get their full size first, because GetShape is handed raw pointers into them.
    xs.assign(static_cast<std::size_t>(polyline.GetPointCount()), 0.0);
    ys.assign(xs.size(), 0.0);
    int n = 0;
    polyline.GetShape(placement ? 1 : 0, placement, n, xs.data(), ys.data());
    // The count reported back is held between 0 and the allocated size, so the vectors can shrink
    // but not grow past what was filled.
    xs.resize(static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(xs.size()))));
    ys.resize(xs.size());
}

// Gathers the records of one save in a separate buffer for each kind. SaveBytes calls Element for
// every visible element once per pass, then puts the header together from the counts and joins the
// buffers. It holds references to the job and the settings, so it must not outlive them.
class Exporter {
public:
    Exporter(CJwcFile& job, CDrawSettings& s, double e) : m_job(job), m_s(s), m_e(e) {}

    // The buffers stay apart because the header comes first in the file and needs the final counts
    // and the size of the string area.
    ByteWriter m_Lines, m_Arcs, m_Texts, m_Points;
    // Records written so far, raised only by the function that writes the matching record, so that
    // the header's counts agree with the buffers.
    std::uint32_t L = 0, A = 0, T = 0, P = 0;
    // Size of the string area so far, closing NULs included. It doubles as the offset of the next
    // string.
    std::size_t m_StringBytes = 0;

    // Writes what the element contributes to this pass and ignores the rest. A null placement
    // means the element stands in drawing coordinates. Composites and parts call back into this
    // method for their children; the layer and hidden tests are made by SaveBytes on the top-level
    // element only.
    void Element(int pass, const CDrawElement& e, const ElementTransform* placement, int depth) {
        const int use = placement ? 1 : 0;
        switch (e.GetType()) {
        case ElementType::Point:
            if (pass == PointsPass) {
                double x = 0, y = 0;
                static_cast<const CPointElement&>(e).GetShape(use, placement, x, y);
                PointRecord(e, x, y);
            }
            break;
        case ElementType::Line:
        case ElementType::Polyline:
            // A line broken into dashes takes part in two passes, because its figures can be line
            // pieces as well as circles and arcs. An unbroken one yields lines only.
            if (Decomposes(e)) {
                if (pass == LinesPass || pass == ArcsPass) {
                    Pieces(pass, e, placement);
                }
            } else if (pass == LinesPass) {
                Segments(e, placement);
            }
            break;
        case ElementType::Circle:
        case ElementType::Arc:
        case ElementType::Ellipse:
        case ElementType::EllipseArc:
            if (pass == ArcsPass) {
                Curve(e, placement);
            }
            break;
        case ElementType::Text:
            if (pass == TextsPass) {
                Text(static_cast<const CTextElement&>(e), placement);
            }
            break;
        case ElementType::Dimension:
        case ElementType::String:
        case ElementType::Hatch: {
            const auto& composite = static_cast<const CCompositeElement&>(e);
            const bool hatch = e.GetType() == ElementType::Hatch;
            // Children of a composite keep the placement and the depth of their owner; only parts
            // add a level.
            for (int k = 0; k < composite.GetChildCount(); ++k) {
                CDrawElement* child = nullptr;
                composite.GetChild(k, &child);
                if (child && !(hatch && child->GetColor() == HatchBoundaryColor)) {
                    Element(pass, *child, placement, depth);
                }
            }
            break;
        }
        case ElementType::Part: {
            const auto& part = static_cast<const CPartElement&>(e);
            const CPartDefElement* def = part.GetPartDef();
            // The outermost part has depth 0, so 32 nested levels are expanded and a part met at
            // depth 32 is skipped while the save goes on.
            if (!def || depth >= MaxPartDepth) {
                break;
            }
            // Starts as the part's own placement, which is already right for an outermost part.
            // Inside another part it is combined with the outer placement, and the result is local
            // to this level, so siblings are not affected.
            ElementTransform composed = part.GetPlacement();
            if (placement) {
                GeomComposeTransform(part.GetPlacement(), *placement, &composed);
            }
            for (int k = 0; k < def->GetChildCount(); ++k) {
                CDrawElement* member = nullptr;
                def->GetChild(k, &member);
                if (member) {
                    Element(pass, *member, &composed, depth + 1);
                }
            }
            break;
        }
        default:
            break; // Bezier curves, splines, bitmaps, paints, metafiles: JWC has no record
        }
    }

private:
    // Colours outside 0 to 31 have no entry in the export map and are written as 2.
    std::uint8_t Color(int color) const {
        return static_cast<std::uint8_t>(
            (color >= 0 && color < 32 ? m_s.m_JwcExportColor[static_cast<std::size_t>(color)] : 2) &
            0xFF);
    }
    // Works like Color, but a line type outside the map becomes 1.
    std::uint8_t LineType(int lineType) const {
        return static_cast<std::uint8_t>(
            (lineType >= 0 && lineType < 32
                 ? m_s.m_JwcExportLineType[static_cast<std::size_t>(lineType)]
                 : 1) &
            0xFF);
    }
    // The layer is cut to its low 8 bits instead of having a fallback value, so 256 would use
    // entry 0.
    std::uint8_t Layer(int layer) const {
        return static_cast<std::uint8_t>(
            m_s.m_JwcExportLayer[static_cast<std::size_t>(layer & 0xFF)] & 0xFF);
    }
    // Turns drawing units into file units. On the 420 paper at 1:100 the divisor is 420 * 100 /
    // 518, about 81.08, so a length of 42000 becomes 518. In a symbol file the divisor is 1.
    float F(double v) const { return static_cast<float>(v / m_e); }

    // With the option off, a line type with figures is written as an ordinary line under its
    // mapped number.
    bool Decomposes(const CDrawElement& e) const {
        return m_s.m_ExportLineDecomp != 0 && LineTypeHasFigures(m_s, e.GetLineType()) != 0;
    }

    // The record is 22 bytes: four floats, then line type, colour and layer, then three zeros. The
    // order of the writes is the file layout.
    void LineRecord(double x1, double y1, double x2, double y2, std::uint8_t lineType,
                    std::uint8_t color, std::uint8_t layer) {
        m_Lines.WriteF32(F(x1));
        m_Lines.WriteF32(F(y1));
        m_Lines.WriteF32(F(x2));
        m_Lines.WriteF32(F(y2));
        m_Lines.WriteU8(lineType);
        m_Lines.WriteU8(color);
        m_Lines.WriteU8(layer);
        m_Lines.WriteZeros(3);
        ++L;
    }

    // The record is 32 bytes. Angles arrive ready as fixed-point degrees and the flatness as
    // ten-thousandths; only the centre and the radius are scaled here.
    void ArcRecord(double cx, double cy, double r, std::uint16_t flatness, std::uint32_t start,
                   std::uint32_t end, std::uint32_t tilt, std::uint8_t lineType, std::uint8_t color,
                   std::uint8_t layer) {
        m_Arcs.WriteF32(F(cx));
        m_Arcs.WriteF32(F(cy));
        m_Arcs.WriteF32(F(r));
        m_Arcs.WriteU16(flatness);
        m_Arcs.WriteU32(start);
        m_Arcs.WriteU32(end);
        m_Arcs.WriteU32(tilt);
        m_Arcs.WriteU8(lineType);
        m_Arcs.WriteU8(color);
        m_Arcs.WriteU8(layer);
        m_Arcs.WriteZeros(3);
        ++A;
    }

    // Here the layer comes before the colour, the other way round from the line and arc records.
    void PointRecord(const CDrawElement& e, double x, double y) {
        m_Points.WriteF32(F(x));
        m_Points.WriteF32(F(y));
        m_Points.WriteU8(Layer(e.GetLayer()));
        m_Points.WriteU8(Color(e.GetColor()));
        m_Points.WriteZeros(2);
        ++P;
    }

    // A line, or one line record per segment of a polyline (none for fewer than two points).
    void Segments(const CDrawElement& e, const ElementTransform* placement) {
        const int use = placement ? 1 : 0;
        const std::uint8_t t = LineType(e.GetLineType());
        const std::uint8_t c = Color(e.GetColor());
        const std::uint8_t y = Layer(e.GetLayer());
        if (e.GetType() == ElementType::Line) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            static_cast<const CLineElement&>(e).GetShape(use, placement, x1, y1, x2, y2);
            LineRecord(x1, y1, x2, y2, t, c, y);
            return;
        }
        std::vector<double> xs, ys;
        PolylineShape(e, placement, xs, ys);
        // Adding 1 to the index, not taking 1 from the size, keeps the test right for an empty
        // vector, whose unsigned size would wrap.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            LineRecord(xs[i], ys[i], xs[i + 1], ys[i + 1], t, c, y);
        }
    }

    // The dash pieces and figures of a line type with figures, as lines (lines pass) and
    // circles and arcs (arcs pass).
    void Pieces(int pass, const CDrawElement& e, const ElementTransform* placement) {
        // Called once in each of the two passes, and the decomposition is worked out afresh each
        // time; the pass only decides which of its pieces are written.
        const int use = placement ? 1 : 0;
        LineDecompLists lists;
        if (e.GetType() == ElementType::Line) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            static_cast<const CLineElement&>(e).GetShape(use, placement, x1, y1, x2, y2);
            DecompLineToDashes(m_s, e.GetLineType(), e.GetLineFactor(), x1, y1, x2, y2, lists);
        } else {
            std::vector<double> xs, ys;
            PolylineShape(e, placement, xs, ys);
            DecompPolylineToDashes(m_s, e.GetLineType(), e.GetLineFactor(),
                                   static_cast<int>(xs.size()), xs.data(), ys.data(), lists);
        }
        // The gaps are already cut out of the geometry, so the pieces take the mapped line type 0.
        // Writing the original type would dash them a second time.
        const std::uint8_t plain = LineType(0);
        const std::uint8_t layer = Layer(e.GetLayer());
        // A negative figure colour means that the line type sets none, and the figures then follow
        // the element's colour.
        const int figColor = GetLineTypeFigColor(m_s, e.GetLineType());
        const std::uint8_t figureColor = Color(figColor >= 0 ? figColor : e.GetColor());
        if (pass == LinesPass) {
            const std::uint8_t color = Color(e.GetColor());
            // Two neighbouring points make one dash, so six points give three lines. A point left
            // without a partner is ignored.
            for (std::size_t i = 0; i + 1 < lists.m_X.size() && i + 1 < lists.m_Y.size(); i += 2) {
                LineRecord(lists.m_X[i], lists.m_Y[i], lists.m_X[i + 1], lists.m_Y[i + 1], plain,
                           color, layer);
            }
        }
        std::size_t at = 0;
        const std::vector<double>& v = lists.m_Coords;
        for (const std::int32_t kind : lists.m_Kinds) {
            // A line takes 4 values, a circle 3 and an arc 5, all from one shared list. An unknown
            // kind ends the loop, because without its length the start of the next figure cannot
            // be found.
            const std::size_t need = kind == 2 ? 4 : kind == 3 ? 3 : kind == 4 ? 5 : 0;
            if (need == 0 || at + need > v.size()) {
                break;
            }
            const double* c = &v[at];
            // The position moves on for figures this pass does not write too; otherwise the next
            // one would be read from the wrong values.
            at += need;
            // Line figures go out in the lines pass and round ones in the arcs pass. A round
            // figure whose radius in file units is next to nothing is dropped.
            if (kind == 2 && pass == LinesPass) {
                LineRecord(c[0], c[1], c[2], c[3], plain, figureColor, layer);
            } else if (kind != 2 && pass == ArcsPass && c[2] / m_e > 1.1920929e-7) {
                // A circle has only three values in the list, so its angles are not read; equal
                // start and end angles of 0 stand for the full turn.
                const std::uint32_t start = kind == 4 ? FixedDegrees(c[3]) : 0;
                const std::uint32_t end = kind == 4 ? FixedDegrees(c[4]) : 0;
                ArcRecord(c[0], c[1], c[2], 10000, start, end, 0, plain, figureColor, layer);
            }
        }
    }

    // A circle, arc, ellipse or elliptic arc; circles and arcs under a placement that scales
    // X and Y apart come back as ellipses and elliptic arcs.
    void Curve(const CDrawElement& e, const ElementTransform* placement) {
        const int use = placement ? 1 : 0;
        const std::uint8_t t = LineType(e.GetLineType());
        const std::uint8_t c = Color(e.GetColor());
        const std::uint8_t y = Layer(e.GetLayer());
        // Starts as the element's own type. The circle and arc GetShape calls may change it when
        // the placement turns the curve into an ellipse or elliptic arc.
        int kind = e.GetType();
        double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0, a1 = 0, a2 = 0;
        bool shaped = false;
        switch (e.GetType()) {
        case ElementType::Circle:
            shaped = static_cast<const CCircleElement&>(e).GetShape(use, placement, kind, cx, cy,
                                                                    r1, r2, rot) != 0;
            break;
        case ElementType::Arc:
            shaped = static_cast<const CArcElement&>(e).GetShape(use, placement, kind, cx, cy, r1,
                                                                 a1, a2, r2, rot) != 0;
            break;
        case ElementType::Ellipse:
            shaped = static_cast<const CEllipseElement&>(e).GetShape(use, placement, cx, cy, r1, r2,
                                                                     rot) != 0;
            break;
        default:
            shaped = static_cast<const CEllipseArcElement&>(e).GetShape(use, placement, cx, cy, r1,
                                                                        r2, rot, a1, a2) != 0;
            break;
        }
        // A curve that yields no shape is left out, and the save goes on without it.
        if (!shaped) {
            return;
        }
        // The choice goes by the kind after placement, not by the element's type, so a stretched
        // circle is written with its flatness and tilt.
        switch (kind) {
        case ElementType::Circle:
            ArcRecord(cx, cy, r1, 10000, 0, 0, 0, t, c, y);
            break;
        case ElementType::Arc:
            ArcRecord(cx, cy, r1, 10000, FixedDegrees(a1), FixedDegrees(a2), 0, t, c, y);
            break;
        case ElementType::Ellipse:
            ArcRecord(cx, cy, r1, Flatness(r1, r2), 0, 0, FixedDegrees(rot), t, c, y);
            break;
        default: {
            // The element's angles are directions from the centre; the file's are the
            // parameter angles of the untilted ellipse, as the reader takes them back.
            const auto parameter = [&](double a) {
                // The tilt is taken off first, because the record stores it separately from the
                // start and end angles.
                const double phi = a - rot;
                // With r1 = 2, r2 = 1 and no tilt, a direction of 45 degrees gives atan2(2, 1),
                // about 63.4 degrees, stored as 63. Results below zero are brought into range by
                // FixedDegrees.
                return std::atan2(r1 * std::sin(phi), r2 * std::cos(phi));
            };
            ArcRecord(cx, cy, r1, Flatness(r1, r2), FixedDegrees(parameter(a1)),
                      FixedDegrees(parameter(a2)), FixedDegrees(rot), t, c, y);
            break;
        }
        }
    }

    void Text(const CTextElement& text, const ElementTransform* placement) {
        const int use = placement ? 1 : 0;
        GeomPoint corners[4];
        // Corners 1 and 2 of the frame become the two end points of the text record; the other two
        // are not used.
        text.GetFrame(use, placement, corners);
        double x = 0, y = 0;
        TextStyle style;
        std::string string;
        text.GetShape(use, placement, &x, &y, &style, &string);
        // A text is drawn in its style's colour.
        CJwcFile::TextStyleSlot wanted;
        wanted.m_Color = Color(style.m_Color);
        // The style's sizes are in drawing units, and the scale brings them to paper millimetres:
        // a width of 250 at 0.01 is 2.5 mm and is stored as 25.
        wanted.m_Width = Tenths(style.m_Width * m_s.m_Scale);
        wanted.m_Height = Tenths(style.m_Height * m_s.m_Scale);
        wanted.m_Pitch = Tenths(style.m_Pitch * m_s.m_Scale);
        const int slot = m_job.ChooseTextStyle(wanted);
        m_Texts.WriteF32(F(corners[1].x));
        m_Texts.WriteF32(F(corners[1].y));
        m_Texts.WriteF32(F(corners[2].x));
        m_Texts.WriteF32(F(corners[2].y));
        // The offset is written before this string is added to the total, so it points at the
        // string's first byte. SaveBytes refuses areas too large for the header's end address.
        m_Texts.WriteU32(static_cast<std::uint32_t>(m_StringBytes));
        m_Texts.WriteU8(static_cast<std::uint8_t>(slot));
        m_Texts.WriteU8(Layer(text.GetLayer()));
        m_Texts.WriteZeros(2);
        // The string ends at its first NUL, as the reader takes it.
        string = EscapeCarets(string.substr(0, string.find('\0')));
        // Measured after the carets are doubled, as the doubled form is what gets stored: "A^B"
        // takes four bytes and a NUL, five in all.
        m_StringBytes += string.size() + 1;
        m_Strings.push_back(std::move(string));
        ++T;
    }

public:
    // Kept in the order of the text records. The stored offsets hold only if SaveBytes writes the
    // strings in this same order.
    std::vector<std::string> m_Strings;

private:
    CJwcFile& m_job;
    CDrawSettings& m_s;
    // Drawing units per file unit, used by F as the divisor, so it must not be zero.
    double m_e;
};

// The length test must come first, or the start position would lie before the beginning of the
// text.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          // The casts are needed because toupper is undefined for negative values,
                          // which bytes of Japanese file names have where char is signed.
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

} // namespace

// A name needs something before its extension: "a.jwk" is a symbol file, ".jwk" alone is not.
bool CJwcFile::IsSymbolFileName(std::string_view fileName) {
    return fileName.size() > 4 && EndsWithNoCase(fileName, "JWK");
}

// Finds or makes the slot for a text's style. Slots are given out from 1 in the order the texts
// are met, and an equal style shares its slot. SaveBytes must reset the table before the first
// call.
int CJwcFile::ChooseTextStyle(const TextStyleSlot& wanted) {
    for (int k = 1; k < m_textStyleCount; ++k) {
        if (m_textStyles[static_cast<std::size_t>(k)] == wanted) {
            return k;
        }
    }
    if (m_textStyleCount < TextStyleSlots) {
        m_textStyles[static_cast<std::size_t>(m_textStyleCount)] = wanted;
        return m_textStyleCount++;
    }
    // Every slot is taken: the nearest match, by fewer and fewer of the values.
    const auto first = [&](auto&& matches) {
        for (int k = 1; k < m_textStyleCount; ++k) {
            if (matches(m_textStyles[static_cast<std::size_t>(k)])) {
                return k;
            }
        }
        // Slot 0 is not given to a text, so 0 can mean that nothing matched.
        return 0;
    };
    // The pitch is given up first, then the width, then the colour; the height is kept to the
    // last. The unary plus turns each lambda into a function pointer, so that the list has a
    // single element type.
    for (const auto& matches : {
             +[](const TextStyleSlot&s, const TextStyleSlot&w) {
                 return s.m_Color == w.m_Color && s.m_Width == w.m_Width &&
                        s.m_Height == w.m_Height;
             },
             +[](const TextStyleSlot&s, const TextStyleSlot&w) {
                 return s.m_Color == w.m_Color && s.m_Height == w.m_Height;
             },
             +[](const TextStyleSlot&s, const TextStyleSlot&w) { return s.m_Height == w.m_Height; },
         }) {
        if (const int k = first([&](const TextStyleSlot& s) { return matches(s, wanted); })) {
            return k;
        }
    }
    // Not even the height matches: the text takes the first slot's style and is not dropped.
    return 1;
}

// The target file is touched only when SaveBytes succeeds, so a cancelled or failed save leaves it
// as it was.
bool CJwcFile::Save(const std::string& fileName) {
    ByteWriter bytes;
    return SaveBytes(IsSymbolFileName(fileName), bytes) &&
           files::ReplaceFileAtomically(fileName, bytes.View());
}

// Appends the complete file image to the buffer. It fails on a bad scale, a cancel, an oversized
// string area or a writer error, and in each case the buffer keeps just what it held before.
bool CJwcFile::SaveBytes(bool symbol, ByteWriter& out) {
    const double scale = m_settings.m_Scale;
    // The negated comparison rejects NaN too, and the second test rejects a scale so small that
    // its reciprocal overflows.
    if (!(scale > 0.0) || !std::isfinite(1.0 / scale)) {
        return false;
    }
    // The scale denominator; a drawing larger than its paper still gets at least 1:1.
    const double m = std::max(1.0, std::trunc(1.0 / scale + 0.5));
    // The denominator is cast to int for the header, so a larger one has to be refused here.
    if (m > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    // Width of the drawing area on paper: 42000 units at 0.01 are 420 mm, which picks paper 3.
    const double width = (m_settings.m_DrawArea[2] - m_settings.m_DrawArea[0]) * scale;
    int paper = 0;
    double bestDifference = std::abs(width - PaperLongSides[0]);
    // The strict comparison keeps the larger paper on a tie: 507 lies 87 from both 594 and 420 and
    // stays with 594.
    for (int p = 1; p < 5; ++p) {
        const double difference = std::abs(width - PaperLongSides[p]);
        if (difference < bestDifference) {
            bestDifference = difference;
            paper = p;
        }
    }
    // A symbol file holds drawing units, as it is read back (and as symbol files made
    // elsewhere hold them); only a data file is scaled to its paper.
    const double e = symbol ? 1.0 : PaperLongSides[paper] * m / FileUnitsPerLongSide;

    // The table starts afresh for each save; otherwise styles of an earlier save would use up
    // slots. The count starts at 1 to keep slot 0 out of use.
    m_textStyles = {};
    m_textStyleCount = 1;
    m_strings.clear();

    Exporter exporter(*this, m_settings, e);
    ControlFrameServices* host = m_database.GetControl();
    // A symbol file gets lines and arcs only; texts and points are not even visited.
    const int passes = symbol ? 2 : 4;
    const std::int32_t count = m_database.GetCount();
    // 64 bits wide, because the count times the passes, and later times 100, can go beyond 32
    // bits.
    const std::int64_t steps = static_cast<std::int64_t>(count) * passes;
    std::int64_t done = 0;
    // No real percentage equals -1, so the first step reports even when it is 0 percent.
    std::int16_t lastPercent = -1;
    for (int pass = LinesPass; pass <= passes; ++pass) {
        for (std::int32_t i = 0; i < count; ++i) {
            const ElementIndex index{i};
            const CDrawElement* element = m_database.GetElementAt(index);
            // Skipped elements count as done steps, so that the percentage still reaches 100 at
            // the end.
            if (!element || m_database.IsDeletedIndex(index)) {
                ++done;
                continue;
            }
            if ((element->GetColor() & 0x80) != 0) {
                ++done;
                continue; // hidden
            }
            if (m_settings.m_Layers[element->GetLayer()].m_Visible != 0) {
                exporter.Element(pass, *element, nullptr, 0);
            }
            // Progress runs over all passes together; a cancel leaves the old file alone.
            const auto percent =
                static_cast<std::int16_t>(++done * 100 / std::max<std::int64_t>(steps, 1));
            // The host is called only when the number changes. With 200 steps, step 1 reports 0
            // percent and step 2 reports 1.
            if (percent != lastPercent) {
                lastPercent = percent;
                std::int16_t cancel = 0;
                if (host) {
                    host->FireOnStatusUpdate(percent, cancel);
                }
                if (cancel != 0) {
                    return false;
                }
            }
        }
    }
    // From here on the strings belong to the job, and the exporter's vector must not be used any
    // more.
    m_strings = std::move(exporter.m_Strings);
    const std::size_t stringArea = exporter.m_StringBytes;
    // Tested before the first byte goes to the buffer, since the header could not express the end
    // address.
    if (stringArea > MaxStringArea) {
        return false;
    }

    // The buffer may already hold bytes of the caller, so a later failure cuts back to this point
    // and not to zero.
    const std::size_t start = out.Size();
    WriteSignatureBlock(out, symbol);
    char header[BlockSize];
    if (symbol) {
        // The header gives the centre of the drawing's extent, or 0,0 when no extent is found, and
        // zeros in place of the text and point counts.
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        double cx = 0.0, cy = 0.0;
        if (m_database.GetExtent(0, xmin, ymin, xmax, ymax)) {
            cx = (xmin + xmax) / 2.0;
            cy = (ymin + ymax) / 2.0;
        }
        std::snprintf(header, sizeof header, "%u,%u,%u,%u,%f,%f,%f,0,10", exporter.L, exporter.A,
                      0u, 0u, cx, cy, 1.0);
        WriteTextBlock(out, header);
        out.WriteBytes(exporter.m_Lines.View());
        out.WriteBytes(exporter.m_Arcs.View());
    } else {
        std::snprintf(header, sizeof header,
                      "%u,%u,%u,%u,0,1,1,1,1,%d,0,%d,1,1,0,0,5,10,0,0,0,0,1,2,3,10,10,0,0,0,518,0",
                      exporter.L, exporter.A, exporter.T, exporter.P, static_cast<int>(m), paper);
        WriteTextBlock(out, header);
        WriteTextBlock(out, "0.5,0.0,3.0,15.0,1,1,0,0,0,1,0.0,0.0,0.0,0.0,0.0,0.0,0,0,0,1000.000,"
                            "100.000,200.000,300.000,400.000,500.000,0,0,1");
        // The end address is read as S * 16 + O: below 64 KB that is "0000:size"; above it
        // the size is split so that the address still comes to the size.
        const unsigned segment = static_cast<unsigned>(stringArea < 0x10000 ? 0 : stringArea >> 4);
        // An area of 0x12345 bytes is written as 1234:0005, and 0x1234 * 16 + 5 gives the size
        // back.
        const unsigned offset =
            static_cast<unsigned>(stringArea < 0x10000 ? stringArea : stringArea & 0xF);
        std::snprintf(header, sizeof header,
                      "0000:0000,%04x:%04x,0,0,1,0,0,1,0,0,1,0,0,1,0,0,1,36,-23.45,1.5,0,-1,14,0",
                      segment, offset);
        WriteTextBlock(out, header);

        // The block starts as zeros and only known positions are filled in, so each value not set
        // below is 0 in the file.
        ByteWriter settings;
        settings.WriteZeros(SettingsSizeA);
        const auto put16 = [&](std::size_t at, std::uint16_t v) { settings.PatchU16(at, v); };
        // Unused slots are written as well, with their default values, because the table has a
        // fixed size.
        for (int k = 0; k < TextStyleSlots; ++k) {
            const TextStyleSlot& slot = m_textStyles[static_cast<std::size_t>(k)];
            // The four properties lie in separate tables of 16-bit values, so slot k is 2 * k
            // bytes into each.
            const auto o = static_cast<std::size_t>(2 * k);
            put16(StyleColorAt + o, slot.m_Color);
            put16(StyleWidthAt + o, slot.m_Width);
            put16(StyleHeightAt + o, slot.m_Height);
            put16(StylePitchAt + o, slot.m_Pitch);
        }
        // Sixteen copies of the scale denominator make 64 bytes, which fill positions 997 to 1060
        // right up to the flags that follow.
        ByteWriter scales;
        for (int g = 0; g < 16; ++g) {
            scales.WriteF32(static_cast<float>(m));
        }
        std::vector<std::uint8_t> block = settings.TakeBytes();
        std::copy(scales.Bytes().begin(), scales.Bytes().end(), block.begin() + 997);
        // The five ranges adjoin and together set bytes 1061 to 1620 to 1, so the settings block
        // has to be at least 1621 bytes long.
        for (const auto& [at, n] : {std::pair<std::size_t, std::size_t>{1061, 16},
                                    {1077, 256},
                                    {1333, 16},
                                    {1349, 256},
                                    {1605, 16}}) {
            std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(at), n, std::uint8_t{1});
        }
        out.WriteBytes(block);
        out.WriteBytes(exporter.m_Lines.View());
        out.WriteBytes(exporter.m_Arcs.View());
        out.WriteBytes(exporter.m_Texts.View());
        // Each string gets the NUL that the exporter counted; leaving it out would shift the later
        // offsets.
        for (const std::string& s : m_strings) {
            out.WriteBytes(s.data(), s.size());
            out.WriteU8(0);
        }
        out.WriteBytes(exporter.m_Points.View());
        // The tail of the file stays zero, which leaves the layer names empty.
        out.WriteZeros(static_cast<std::size_t>(LayerCount) * LayerNameSize + 256);
    }
    // The writers are asked once at the end instead of after each write. A failure in any of them
    // drops all that was appended.
    if (!out.Ok() || !exporter.m_Lines.Ok() || !exporter.m_Arcs.Ok() || !exporter.m_Texts.Ok() ||
        !exporter.m_Points.Ok()) {
        out.Truncate(start);
        return false;
    }
    if (host) {
        std::int16_t cancel = 0;
        host->FireOnStatusUpdate(100, cancel); // the file is complete: the answer changes nothing
    }
    return true;
}
