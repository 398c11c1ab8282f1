// Writing the CAD exchange file: the fixed blocks, then every visible live element as element
// records (part definitions as PRTSTART ... PART END blocks, dimensions as their children,
// texts as TXTSTART, body and TXT END). Elements the format cannot express are left out.
#include "formats/CCadExchangeFile.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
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
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"

#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace cadfile {

namespace {

// Fifteen degrees in radians (15 * pi / 180), the slant written for every italic text.
constexpr double Italic15Degrees = 0.2617993877991494;
// Each row is a code, then width and height in millimetres, always landscape. Codes 10 to 14 are
// A0 to A4 and 20 to 25 are B0 to B5. PaperCode compares only the sum of the two sides, so a new
// row also has to be added to its candidate list.
constexpr std::array<PaperSize, 11> Papers = {{{10, 1189, 841},
                                               {11, 841, 594},
                                               {12, 594, 420},
                                               {13, 420, 297},
                                               {14, 297, 210},
                                               {20, 1456, 1030},
                                               {21, 1030, 728},
                                               {22, 728, 515},
                                               {23, 515, 364},
                                               {24, 364, 257},
                                               {25, 257, 182}}};

// The integer part of a double, kept within the range of `int` (a huge or non-number value
// from a drawing must not make the conversion undefined).
long long IntegerPart(double v) {
    // NaN and the infinities give 0 here, because std::clamp does not tame a NaN.
    if (!std::isfinite(v)) {
        return 0;
    }
    // The bound of 9.0e15 lies below 2^53, so every whole number up to it is exact in a double. It
    // also leaves room for the callers' arithmetic: ten times the result, or the sum of two
    // results, still fits in a long long.
    return static_cast<long long>(std::clamp(std::trunc(v), -9.0e15, 9.0e15));
}

// Values outside the 16-bit range saturate rather than wrap, so 40000 becomes 32767 and not a
// negative number.
std::int16_t ClampToI16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, -32768, 32767));
}

// A text field of `size` bytes that always ends with a NUL.
void WriteField(ByteWriter& out, std::string_view text, std::size_t size) {
    // The text gets at most size - 1 bytes and the last byte is the NUL. The size must be at least
    // 1, since it is unsigned and size - 1 would wrap at zero.
    out.WriteFixedString(text, size - 1);
    out.WriteU8(0);
}

// The 16-byte block names: 15 characters and a NUL.
void WriteBlockName(ByteWriter& out, std::string_view name) {
    WriteField(out, name, 16);
}

// The fields that Emit writes ahead of each body. The defaults matter: texts and part references
// skip the attribute step in Record, so their line type and width stay 0 and their factor stays
// 10, which stands for a line factor of 1.
struct RecordHeader {
    std::uint32_t m_Kind = 0;
    std::array<std::uint8_t, 4> m_Extension{};
    std::uint8_t m_Layer = 1;
    std::int16_t m_Color = 0;
    std::int16_t m_LineType = 0;
    std::int16_t m_Width = 0;
    std::int16_t m_Factor = 10;
};

constexpr std::array<std::uint8_t, 4> PadExtension = {'P', 'A', 'D', 0};
constexpr std::array<std::uint8_t, 4> ExtensionValue(std::uint8_t v) {
    return {v, 0, 0, 0};
}

// Layers count from 0 in the drawing and from 1 in the file, so layer 0 is written as 1. The cap
// means that layer 253 and every one above it share the value 254.
std::uint8_t LayerByte(int layer) {
    return static_cast<std::uint8_t>(std::min(layer + 1, 254));
}

// Turns elements into records and appends them to the caller's writer. Coordinates pass through
// Point, which applies the current base point, and records pass through Emit, which keeps the
// counts. The three references are held, not copied, so the database, settings and output must
// outlive the object.
class Writer {
public:
    Writer(const CDrawDatabase& db, const CDrawSettings& s, ByteWriter& out)
        : m_db(db), m_s(s), m_out(out) {}

    std::int32_t RecordCount() const { return m_records; }
    std::int32_t TopLevelCount() const { return m_topLevel; }

    // Only a top-level element may open a definition block or be split into children. Record
    // handles neither type, so blocks never nest.
    void Element(const CDrawElement& element) {
        switch (element.GetType()) {
        case ElementType::PartDef:
            PartDefinition(static_cast<const CPartDefElement&>(element));
            break;
        case ElementType::Dimension:
            Children(static_cast<const CCompositeElement&>(element));
            break;
        default:
            Record(element);
            break;
        }
    }

private:
    // Writes one record; `body` is the bytes after the header.
    void Emit(const RecordHeader& h, const ByteWriter& body) {
        // The length covers the header as well as the body, so RecordHeaderSize has to equal the
        // bytes written below: 1 + 2 + 4 + 4 + 1 + 4 * 2 = 20. Any change to the header fields
        // must be made in both places.
        const std::size_t length = RecordHeaderSize + body.Size();
        // The test comes before the first write, so a record that is too long leaves no partial
        // bytes behind and changes neither the counts nor the last layer.
        if (length > 0x7FFF) {
            return; // the signed 16-bit length cannot hold it
        }
        m_out.WriteU8(0);
        m_out.WriteI16(static_cast<std::int16_t>(length));
        m_out.WriteU32(h.m_Kind);
        m_out.WriteBytes(h.m_Extension.data(), h.m_Extension.size());
        m_out.WriteU8(h.m_Layer);
        m_out.WriteI16(h.m_Color);
        m_out.WriteI16(h.m_LineType);
        m_out.WriteI16(h.m_Width);
        m_out.WriteI16(h.m_Factor);
        m_out.WriteBytes(body.View());
        ++m_records;
        // Records between PRTSTART and PART END, both included, add to the total but not to the
        // top-level count. WriteCadExchange uses the difference to detect a drawing without any
        // top-level record.
        if (!m_inPart) {
            ++m_topLevel;
        }
        m_lastLayer = h.m_Layer;
    }

    // Looks up the file's code for a drawing colour. An index outside 0 to 31 gives 0 instead of
    // reading past the table; LineTypeCode follows the same rule.
    std::int16_t ColorCode(int color) const {
        return color >= 0 && color < 32 ? m_s.m_CadExportColor[color] : 0;
    }
    std::int16_t LineTypeCode(int lineType) const {
        return lineType >= 0 && lineType < 32 ? m_s.m_CadExportLineType[lineType] : 0;
    }

    // Writes a coordinate pair relative to the current base point. The base is (0, 0) outside a
    // definition, so top-level coordinates go out unchanged.
    void Point(ByteWriter& body, double x, double y) const {
        body.WriteF64(x - m_baseX);
        body.WriteF64(y - m_baseY);
    }

    // Writes a start record, one point record for each base point, the children, and an end
    // record. The order is fixed because the base point and the in-part flag are state that Point
    // and Emit read while the records between are produced.
    void PartDefinition(const CPartDefElement& def) {
        std::string name;
        int baseCount = 0;
        double bx[CPartDefElement::MaxBasePoints] = {};
        double by[CPartDefElement::MaxBasePoints] = {};
        def.GetData(name, baseCount, bx, by);
        RecordHeader h;
        h.m_Kind = KindPartStart;
        h.m_Extension = PadExtension;
        h.m_Layer = LayerByte(def.GetLayer());
        ByteWriter body;
        body.WriteBytes("PRTSTART", 8);
        WriteField(body, name, 256);
        WriteField(body, name, 31);
        WriteField(body, "", 31);
        double x1 = 0, y1 = 0, x2 = 50, y2 = 50;
        // A failed extent call may have changed some of the four values already, so all of them
        // are set back to the 50 by 50 default.
        if (!def.GetExtent(0, nullptr, x1, y1, x2, y2)) {
            x1 = y1 = 0;
            x2 = y2 = 50;
        }
        for (double v : {x1, y1, x2, y2}) {
            body.WriteF64(v);
        }
        // Set before the start record is emitted and cleared only after the end record, so that
        // neither of them counts as top level.
        m_inPart = true;
        Emit(h, body);
        // From here until the end of the block everything is relative to the first base point.
        // With base points (100, 50) and (130, 50) the point records hold (0, 0) and (30, 0). A
        // definition without base points keeps its own coordinates.
        m_baseX = baseCount > 0 ? bx[0] : 0.0;
        m_baseY = baseCount > 0 ? by[0] : 0.0;
        for (int i = 0; i < baseCount; ++i) {
            RecordHeader ph = h;
            ph.m_Kind = KindPoint;
            ph.m_Extension = ExtensionValue(1);
            ByteWriter pb;
            Point(pb, bx[i], by[i]);
            Emit(ph, pb);
        }
        for (int i = 0; i < def.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            def.GetChild(i, &child);
            // Nested definitions and dimensions are left out of a block; a dimension is broken
            // into its children only at top level.
            if (child && child->GetType() != ElementType::PartDef &&
                child->GetType() != ElementType::Dimension) {
                Record(*child);
            }
        }
        RecordHeader eh;
        eh.m_Kind = KindPartEnd;
        eh.m_Extension = PadExtension;
        // The end record takes the layer of the last record really written, which may be a child's
        // layer and not that of the definition.
        eh.m_Layer = m_lastLayer;
        ByteWriter end;
        end.WriteBytes("PART END", 8);
        WriteField(end, name, 256);
        Emit(eh, end);
        m_inPart = false;
        // The base must return to zero, or every later top-level element would be shifted by this
        // definition's base point.
        m_baseX = m_baseY = 0.0;
    }

    // The composite gets no record of its own. Each child is written as an independent element
    // with its own layer and attributes.
    void Children(const CCompositeElement& composite) {
        for (int i = 0; i < composite.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            composite.GetChild(i, &child);
            if (child) {
                Record(*child);
            }
        }
    }

    // The records of one element (child or top level).
    void Record(const CDrawElement& e) {
        RecordHeader h;
        h.m_Layer = LayerByte(e.GetLayer());
        const std::uint8_t type = e.GetType();
        // These three types carry their colour elsewhere: Text sets the header colour from the
        // text style, and PartReference puts the colour in the body. The range test below must
        // therefore not drop them.
        if (type != ElementType::Text && type != ElementType::String && type != ElementType::Part) {
            // Only the low seven bits are the colour index, so 0x83 is read as 3. An index or line
            // type above 31 has no entry in the export tables, and the whole element is left out.
            const int color = e.GetColor() & 0x7F;
            if (color > 31 || e.GetLineType() > 31) {
                return;
            }
            h.m_Color = ColorCode(color);
            h.m_LineType = LineTypeCode(e.GetLineType());
            h.m_Width = e.GetLineWidth();
            // The fraction is cut before the multiplication, so a factor of 2.7 is written as 20.
            // Large factors saturate at 32767.
            h.m_Factor = ClampToI16(10 * IntegerPart(e.GetLineFactor()));
        }
        ByteWriter body;
        switch (type) {
        case ElementType::Point: {
            double x = 0, y = 0;
            static_cast<const CPointElement&>(e).GetData(x, y);
            h.m_Kind = KindPoint;
            Point(body, x, y);
            Emit(h, body);
            break;
        }
        case ElementType::Line: {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            static_cast<const CLineElement&>(e).GetData(x1, y1, x2, y2);
            h.m_Kind = KindLine;
            Point(body, x1, y1);
            Point(body, x2, y2);
            Emit(h, body);
            break;
        }
        case ElementType::Circle: {
            double cx = 0, cy = 0, r = 0;
            static_cast<const CCircleElement&>(e).GetData(cx, cy, r);
            h.m_Kind = KindCircle;
            Point(body, cx, cy);
            body.WriteF64(r);
            Emit(h, body);
            break;
        }
        case ElementType::Arc: {
            double cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;
            static_cast<const CArcElement&>(e).GetData(cx, cy, r, a1, a2);
            h.m_Kind = KindArc;
            // The format takes an arc as three points, start, middle and end, and not as angles.
            Point(body, cx + r * std::cos(a1), cy + r * std::sin(a1));
            const double end = a2;
            // An arc that passes through angle zero has its end below its start. From 270 to 90
            // degrees the end becomes 450 and the middle 360, which lies on the arc; without the
            // added turn the middle would be 180, on the opposite side. The end point itself uses
            // the untouched angle.
            if (a2 < a1) {
                a2 += 2.0 * std::numbers::pi;
            }
            const double mid = a1 + (a2 - a1) / 2.0;
            Point(body, cx + r * std::cos(mid), cy + r * std::sin(mid));
            Point(body, cx + r * std::cos(end), cy + r * std::sin(end));
            Emit(h, body);
            break;
        }
        case ElementType::Polyline:
            Polyline(static_cast<const CPolylineElement&>(e), h);
            break;
        case ElementType::Ellipse: {
            double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0;
            static_cast<const CEllipseElement&>(e).GetData(cx, cy, r1, r2, rot);
            h.m_Kind = KindEllipse;
            Point(body, cx, cy);
            for (double v : {r1, r2, rot}) {
                body.WriteF64(v);
            }
            Emit(h, body);
            break;
        }
        case ElementType::EllipseArc: {
            double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0, a1 = 0, a2 = 0;
            static_cast<const CEllipseArcElement&>(e).GetData(cx, cy, r1, r2, rot, a1, a2);
            h.m_Kind = KindEllipseArc;
            Point(body, cx, cy);
            for (double v : {r1, r2, rot, a1, a2}) {
                body.WriteF64(v);
            }
            Emit(h, body);
            break;
        }
        case ElementType::Bezier: {
            int count = 0;
            // The first call, with a null buffer, only asks for the count so that it can be
            // checked before memory is reserved for it.
            static_cast<const CBezierElement&>(e).GetData(count, nullptr);
            if (count < 1 || count > MaxCurvePoints) {
                break;
            }
            // The buffer has room for three entries per point while GetData fills it and is then
            // cut to the first count entries. Curve computes the handles anew from those points.
            std::vector<GeomPoint> points(3 * static_cast<std::size_t>(count));
            static_cast<const CBezierElement&>(e).GetData(count, points.data());
            points.resize(static_cast<std::size_t>(count));
            Curve(h, KindBezier, points, false);
            break;
        }
        case ElementType::Spline: {
            int count = 0;
            static_cast<const CSplineElement&>(e).GetData(count, nullptr);
            if (count < 1 || count > MaxCurvePoints) {
                break;
            }
            std::vector<GeomPoint> points(static_cast<std::size_t>(count));
            static_cast<const CSplineElement&>(e).GetData(count, points.data());
            Curve(h, KindSpline, points, true);
            break;
        }
        case ElementType::Text: {
            double x = 0, y = 0;
            TextStyle style;
            std::string text;
            static_cast<const CTextElement&>(e).GetData(&x, &y, &style, &text);
            Text(h, x, y, style, nullptr, text);
            break;
        }
        case ElementType::String: {
            const auto& s = static_cast<const CStringElement&>(e);
            // At least one slot is reserved so that the vectors are never empty. Only the first
            // point is used, as the position of the text.
            std::vector<double> xs(std::max(1, s.GetPointCount())), ys(xs.size());
            int count = 0;
            std::string text;
            TextStyle style;
            LeaderFrameStyle leader;
            s.GetData(&count, xs.data(), ys.data(), static_cast<int>(xs.size()), &text, &style,
                      &leader);
            if (count >= 1) {
                Text(h, xs[0], ys[0], style, &leader, text);
            }
            break;
        }
        case ElementType::Part:
            PartReference(static_cast<const CPartElement&>(e), h);
            break;
        default:
            break; // bitmaps, hatches, groups, paints, metafiles and nested definitions
        }
    }

    void Polyline(const CPolylineElement& polyline, RecordHeader h) {
        const int n = polyline.GetPointCount();
        if (n < 2) {
            return;
        }
        std::vector<double> xs(static_cast<std::size_t>(n)), ys(xs.size());
        int count = 0;
        polyline.GetData(count, xs.data(), ys.data());
        h.m_Kind = KindPolyline;
        // Pieces of at most 99 points; each next piece starts at the last point of the one
        // before, until fewer than two points remain.
        for (int s = 0; n - s >= 2;) {
            // The piece size also limits the record length: 99 points need 2 + 99 * 16 = 1586
            // bytes, far below what Emit can take.
            const int k = std::min(MaxPiecePoints, n - s);
            ByteWriter body;
            body.WriteI16(static_cast<std::int16_t>(k));
            for (int i = s; i < s + k; ++i) {
                Point(body, xs[i], ys[i]);
            }
            Emit(h, body);
            // Stepping by k - 1 repeats the joint point and leaves no gap. For 150 points the
            // pieces are 0 to 98 and 98 to 149; then s is 149, one point remains and the loop
            // ends. As k is at least 2 here, s always advances.
            s += k - 1;
        }
    }

    void Curve(RecordHeader h, std::uint32_t kind, const std::vector<GeomPoint>& given,
               bool cadHandles) {
        const int k = static_cast<int>(given.size());
        std::vector<GeomPoint> all(3 * given.size());
        // Both functions fill the output with points and handles in curve order and return 0 on
        // success. Splines use the Cad variant and Beziers the plain one.
        const int made = cadHandles ? GeomBezierHandlesCad(0, k, given.data(), all.data())
                                    : GeomBezierHandles(0, k, given.data(), all.data());
        if (made != 0) {
            return; // no handles through these points: the curve cannot be expressed
        }
        h.m_Kind = kind;
        ByteWriter body;
        body.WriteU16(0);
        body.WriteI16(static_cast<std::int16_t>(k));
        // k points have k - 1 segments with two handles each, so k + 2 * (k - 1) = 3k - 2 entries
        // are meaningful. Four points give 10.
        for (int i = 0; i < 3 * k - 2; ++i) {
            Point(body, all[i].x, all[i].y);
        }
        Emit(h, body);
    }

    // One text becomes three records that share the header copy h, with the kind and extension
    // changed in between. A null leader means a plain text, and the arrow and frame fields then
    // get neutral values. An empty text writes none of the three.
    void Text(RecordHeader h, double x, double y, const TextStyle& style,
              const LeaderFrameStyle* leader, const std::string& text) {
        if (text.empty()) {
            return;
        }
        const double height = style.m_Height;
        // The file stores the width as a ratio to the height. A zero height gives a ratio of 0 and
        // avoids the division.
        const double ratio = height != 0.0 ? style.m_Width / height : 0.0;
        const double slant = style.m_Italic ? Italic15Degrees : 0.0;
        const std::string font = MapFontName(style.m_FontName);
        const std::int16_t textColor = ColorCode(style.m_Color & 0x7F);

        h.m_Kind = KindTextStart;
        h.m_Extension = ExtensionValue(2);
        h.m_Color = textColor;
        ByteWriter start;
        start.WriteBytes("TXTSTART", 8);
        for (double v : {height, ratio, static_cast<double>(style.m_Pitch), 1.0,
                         static_cast<double>(style.m_LinePitch), static_cast<double>(style.m_Angle),
                         slant, leader ? static_cast<double>(leader->m_ArrowSize) : 0.0}) {
            start.WriteF64(v);
        }
        start.WriteI16(leader ? ColorCode(leader->m_ArrowColor & 0x7F) : ColorCode(0));
        start.WriteI16(leader ? LineTypeCode(leader->m_ArrowLineType) : LineTypeCode(0));
        start.WriteI16(leader ? leader->m_ArrowLineWidth : 0);
        start.WriteI16(10);
        start.WriteI16(textColor);
        start.WriteI16(leader ? leader->m_FrameType : 0);
        start.WriteI16(leader ? leader->m_ArrowType : 0);
        // The direction fills the low bits and the reserved value is shifted up by eight; the
        // shift binds tighter than the bitwise or.
        start.WriteU16(static_cast<std::uint16_t>(style.m_Direction | style.m_Reserved << 8));
        start.WriteI16(static_cast<std::int16_t>(style.m_Position + 1));
        WriteField(start, font, 32);
        for (std::int16_t v : {0, 4, 0, 0}) {
            start.WriteI16(v);
        }
        start.WriteZeros(36);
        Point(start, x, y);
        Emit(h, start);

        h.m_Kind = KindTextBody;
        h.m_Extension = ExtensionValue(1);
        ByteWriter body;
        Point(body, x, y);
        for (double v :
             {height, ratio, static_cast<double>(style.m_Pitch), static_cast<double>(style.m_Width),
              static_cast<double>(style.m_LinePitch), static_cast<double>(style.m_Angle), slant}) {
            body.WriteF64(v);
        }
        WriteField(body, font, 32);
        // Packs the direction into bits 0 to 3 and the position plus one into bits 4 to 7, with
        // bit 8 always set. Direction 1 and position 4 give 0x1 | 0x50 | 0x100 = 0x151.
        body.WriteU16(static_cast<std::uint16_t>((style.m_Direction & 0xF) |
                                                 ((style.m_Position + 1) & 0xF) << 4 | 0x100));
        body.WriteU16(static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF)));
        body.WriteCString(text);
        Emit(h, body);

        h.m_Kind = KindTextEnd;
        h.m_Extension = ExtensionValue(2);
        ByteWriter end;
        end.WriteBytes("TXT END ", 8);
        Emit(h, end);
    }

    // Splits the placement into angle, scale, mirror and shift, then rebuilds it around the
    // origin, because the definition's coordinates in the file start at its base point.
    void PartReference(const CPartElement& part, RecordHeader h) {
        CPartDefElement* def = nullptr;
        std::string name;
        double x = 0, y = 0;
        ElementTransform placement;
        part.GetData(def, name, x, y, placement);
        GeomPoint translation{};
        double angle = 0, sx = 1, sy = 1;
        unsigned int mirror = 0;
        GeomDecomposeTransform(placement, &translation, &angle, &sx, &sy, &mirror);
        // The file holds a definition relative to its first base point, which a reader puts at
        // the origin: the matrix takes that origin to the base point's image. Inside a
        // definition the image is made relative to that definition's base point, as every
        // coordinate there is.
        if (def != nullptr) {
            std::string defName;
            int baseCount = 0;
            double bx[CPartDefElement::MaxBasePoints] = {};
            double by[CPartDefElement::MaxBasePoints] = {};
            def->GetData(defName, baseCount, bx, by);
            if (baseCount > 0) {
                // Example with a pure shift of (10, 20) and base point (100, 50): the translation
                // becomes (110, 70). The definition's point (130, 50) is stored as (30, 0) and
                // lands on (140, 70), just where the drawing shows it.
                GeomTransformPoint(GeomPoint{bx[0], by[0]}, placement, &translation);
            }
        }
        translation.x -= m_baseX;
        translation.y -= m_baseY;
        ElementTransform scaled;
        if (GeomMakeScaledTransform(GeomPoint{0, 0}, angle, sy, sy, static_cast<int>(mirror),
                                    translation, &scaled) != 0) {
            return; // a placement without scale cannot be expressed
        }
        h.m_Kind = KindPartRef;
        h.m_Extension = PadExtension;
        ByteWriter body;
        WriteField(body, name, 256);
        body.WriteI16(ColorCode(part.GetColor() & 0x7F));
        body.WriteU16(0);
        Point(body, x, y);
        for (double v : scaled.m) {
            body.WriteF64(v);
        }
        Emit(h, body);
    }

    const CDrawDatabase& m_db;
    const CDrawSettings& m_s;
    ByteWriter& m_out;
    std::int32_t m_records = 0;
    std::int32_t m_topLevel = 0;
    bool m_inPart = false;
    double m_baseX = 0.0;
    double m_baseY = 0.0;
    // Kept by Emit for the PART END record, which has no element of its own to take a layer from.
    std::uint8_t m_lastLayer = 1;
};

void WriteWindow(ByteWriter& out, const std::array<double, 4>& area) {
    WriteBlockName(out, "WINDOW INFO    ");
    for (double v : area) {
        out.WriteF64(v);
    }
}

} // namespace

std::span<const PaperSize> PaperSizes() {
    return Papers;
}

std::string FormatScaleText(double scale) {
    char text[64];
    // A scale of 2.5 gives "2/1" and 0.02 gives "1/50", as the fraction is cut. Exactly 1 takes
    // the second branch and gives "1/1"; zero, negative and NaN scales reach the last one.
    if (scale > 1.0) {
        std::snprintf(text, sizeof text, "%lld/1", IntegerPart(scale));
    } else if (scale > 0.0) {
        std::snprintf(text, sizeof text, "1/%lld", IntegerPart(1.0 / scale));
    } else {
        return "1/1"; // no scale to divide by: a drawing of real size
    }
    return text;
}

// Picks the sheet whose width plus height is nearest to that of the scaled drawing area. For 420
// by 297 at scale 1 the sum is 717, which is exactly A3, so the result is 13; for 297 by 420 it is
// 113, since 100 is added for portrait.
std::int16_t PaperCode(double scale, double drawX2, double drawY2) {
    const long long w = IntegerPart(drawX2 * scale);
    const long long h = IntegerPart(drawY2 * scale);
    const long long c = w + h;
    // The largest sum in the table is B0 with 1456 + 1030 = 2486, so an area up to 30 over it
    // still counts as B0. Anything larger has no sheet and gives 0.
    if (c > 2516) {
        return 0;
    }
    const auto sum = [](std::int16_t code) {
        for (const PaperSize& p : Papers) {
            if (p.m_Code == code) {
                return static_cast<long long>(p.m_Width + p.m_Height);
            }
        }
        return 0LL;
    };
    const auto distance = [&](std::int16_t code) { return std::llabs(c - sum(code)); };
    std::int16_t chosen = 10;
    for (std::int16_t code : {20, 21, 11, 22, 12, 23, 13, 24, 14}) {
        // B0 against A0 first (B0 on a tie), then the others replace only when strictly nearer.
        if (code == 20 ? distance(code) <= distance(chosen) : distance(code) < distance(chosen)) {
            chosen = code;
        }
    }
    // B5, with a sum of 439, is tried last and must be strictly nearer: at 473 it ties with A4
    // (507), 34 each way, and A4 stays.
    if (std::llabs(c - 439) < distance(chosen) || c < 429) {
        chosen = 25;
    }
    return static_cast<std::int16_t>(w < h ? chosen + 100 : chosen);
}

// The upper-case copy serves only the search. A name that matches neither family is returned
// exactly as given, while an empty name falls to the Mincho face.
std::string MapFontName(std::string_view fontName) {
    std::string upper(fontName);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto c = static_cast<unsigned char>(upper[i]);
        // These are the Shift-JIS lead byte ranges. A trail byte can have the value of a small
        // letter, so it is stepped over. The gap from 0xA0 to 0xDF holds single-byte characters.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i; // the trail byte of a double-byte character is not a letter
        } else if (c >= 'a' && c <= 'z') {
            upper[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (upper.find("GOTHIC") != std::string::npos) {
        return "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
    }
    if (upper.empty() || upper.find("MINCHO") != std::string::npos) {
        return "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"; // ＭＳ 明朝
    }
    return std::string(fontName);
}

// Writes the fixed blocks, then the elements, and finally goes back to fill in values known only
// at the end. Elements that cannot be expressed do not make it fail; the result reflects only the
// state of the output, which may already hold bytes when it is false.
bool WriteCadExchange(const CDrawDatabase& database, const CDrawSettings& settings,
                      std::string_view title, std::string_view date, ByteWriter& out) {
    // The output may already contain data, so the later patch of the window block counts from this
    // position.
    const std::size_t start = out.Size();
    WriteField(out, "Version 1.O2   ", 16);
    WriteField(out, title, 256);
    for (std::size_t size : {31, 31, 9, 31, 31}) {
        out.WriteZeros(size);
    }
    WriteField(out, date, 9);
    WriteField(out, date, 9);
    WriteField(out, FormatScaleText(settings.m_Scale), 21);
    out.WriteF64(settings.m_Scale);
    out.WriteI16(PaperCode(settings.m_Scale, settings.m_DrawArea[2], settings.m_DrawArea[3]));
    out.WriteZeros(4);

    // The fields before this block take 16 + 256 + 133 + 18 + 21 + 14 = 458 bytes, and
    // WindowOffset must agree with that. Changing a field size above without it would send the
    // window patch to the wrong place.
    WriteWindow(out, settings.m_ViewArea);
    out.WriteBytes("GRID INF", 8);
    for (double v : {100.0, 100.0, 0.0, 0.0, 0.0, 0.0, 1000.0, 1000.0, 0.0}) {
        out.WriteF64(v);
    }
    for (std::int16_t v : {0, 0, 1, 0, 0}) {
        out.WriteI16(v);
    }

    int highest = 0;
    for (std::int32_t i = 0; i < database.GetCount(); ++i) {
        const CDrawElement* e = database.GetElementAt(ElementIndex{i});
        // The deleted test stands first so that the pointer is not touched for a deleted index.
        if (!database.IsDeletedIndex(ElementIndex{i}) && !e->IsHidden()) {
            highest = std::max<int>(highest, e->GetLayer());
        }
    }
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (!settings.m_Layers[i].m_Name.empty()) {
            highest = std::max(highest, i);
        }
    }
    // The table reaches the highest layer that is used by a visible element or has a name, with
    // every layer below it included. An element on layer 4 and a name on layer 9 give 10 entries;
    // an empty drawing still gets one.
    const int layers = highest + 1;
    WriteBlockName(out, "LAYER INFO     ");
    out.WriteI16(static_cast<std::int16_t>(layers));
    for (int i = 0; i < layers; ++i) {
        const LayerEntry& layer = settings.m_Layers[i];
        char fallback[24];
        std::snprintf(fallback, sizeof fallback, "Layer_%03d", i + 1);
        WriteField(out, layer.m_Name.empty() ? std::string_view(fallback) : layer.m_Name, 47);
        // Visibility is tested first, so the current layer is written as 2 when it is hidden.
        // Otherwise 0 marks the current layer and 1 any other visible one.
        out.WriteU8(!layer.m_Visible ? 2 : (i == settings.m_CurrentLayer ? 0 : 1));
        out.WriteU8(0);
    }

    const std::size_t elementHeader = out.Size();
    WriteBlockName(out, "ELEMENT DATA   ");
    // This value only holds the place of the count. The live count includes hidden elements, and
    // one element may give several records or none, so the real number is patched in after the
    // loop.
    out.WriteI32(database.GetLiveCount());

    Writer writer(database, settings, out);
    for (std::int32_t i = 0; i < database.GetCount(); ++i) {
        const CDrawElement* e = database.GetElementAt(ElementIndex{i});
        if (!database.IsDeletedIndex(ElementIndex{i}) && !e->IsHidden()) {
            writer.Element(*e);
        }
    }
    const auto count = static_cast<std::uint32_t>(writer.RecordCount());
    // The count follows the 16-byte block name and is patched as two halves, the low one first.
    // 70000 records, 0x11170, are written as 0x1170 and then 1.
    out.PatchU16(elementHeader + 16, static_cast<std::uint16_t>(count));
    out.PatchU16(elementHeader + 18, static_cast<std::uint16_t>(count >> 16));
    // A drawing that produced no records at all takes this path too.
    if (writer.TopLevelCount() == 0) {
        // Only part definitions: the window shows the paper of a sheet instead.
        ByteWriter window;
        WriteWindow(window, {0.0, 0.0, 595.0, 420.0});
        // The replacement block is built in a separate writer and copied over the first one in
        // 16-bit steps. The name in the first 16 bytes is the same, so only the four doubles, 32
        // bytes, are replaced.
        for (std::size_t k = 16; k < window.Size(); k += 2) {
            out.PatchU16(
                start + WindowOffset + k,
                static_cast<std::uint16_t>(window.Bytes()[k] | window.Bytes()[k + 1] << 8));
        }
    }
    return out.Ok();
}

} // namespace cadfile
