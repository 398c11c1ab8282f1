// The text element: its frame, drawing, selection, copies, area copy, grab editing and native
// record.
#include "model/CTextElement.h"

#include "model/CCompositeElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/GrabSet.h"
#include "draw/TextFonts.h"

#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Draw mode of the annotation string's XOR feedback: the frame without its bottom edge, so
// that the string's underline is not XOR-ed away.
constexpr int DrawModeXorNoBottom = -3;

// Both XOR modes share pen, raster op and colour handling, and neither draws glyphs, so Draw and
// DrawFrameOutline ask this one test. They differ only in whether edge 1 of the frame is drawn.
bool IsXorMode(int mode) {
    return mode == DrawModeXor || mode == DrawModeXorNoBottom;
}

// Half a turn and a full turn as the style's single-precision angle adds and wraps them.
constexpr float HalfTurnF = static_cast<float>(GeomPi);
// A float sum of two HalfTurnF gives exactly this value, so an angle wrapped with it comes back to
// a clean 0 instead of a small remainder.
constexpr float FullTurnF = static_cast<float>(GeomTwoPi);

} // namespace

CTextElement::CTextElement() : CDrawElement(ElementType::Text) {}

CTextElement::CTextElement(double x, double y, const TextStyle* style, std::string_view text)
    : CDrawElement(ElementType::Text), m_text(text), m_x(x), m_y(y) {
    TakeCurrentAttributes();
    if (style) {
        m_style = *style;
    }
}

// Passes flag 0, so the null transform is not used and the stored values come out unmapped.
int CTextElement::GetData(double* x, double* y, TextStyle* style, std::string* text) const {
    return GetShape(0, nullptr, x, y, style, text);
}

int CTextElement::GetShape(int useTransform, const ElementTransform* transform, double* x,
                           double* y, TextStyle* style, std::string* text) const {
    // Works on copies, because the element itself must stay as stored; ApplyTransform does the
    // same mapping in place.
    GeomPoint base{m_x, m_y};
    TextStyle shaped = m_style;
    if (UsesTransform(useTransform, transform)) {
        GeomTransformPoint(GeomPoint{m_x, m_y}, *transform, &base);
        TransformStyle(*transform, shaped);
    }
    if (x) {
        *x = base.x;
    }
    if (y) {
        *y = base.y;
    }
    if (style) {
        *style = shaped;
    }
    if (text) {
        *text = m_text;
    }
    return 1;
}

// Builds the box unrotated around the base point, then turns it by the style's angle. The corner
// order is kept through the turn, and DrawFrameOutline relies on it to find the bottom edge.
void CTextElement::FrameOf(double x, double y, const TextStyle& style, std::string_view text,
                           GeomPoint* corners) {
    // The whole string is one line here: a carriage return counts as a half-width character.
    double doubles = 0.0;
    double singles = 0.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed, since bytes from 0x80 up would otherwise arrive
        // as negative numbers.
        if (cp932::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            doubles += 1.0;
            // Steps over the trail byte, which may itself look like a lead byte: in the pair 0x83
            // 0x81 the second byte would otherwise start another character. A lead byte at the
            // very end still counts as one full-width character.
            ++i;
        } else {
            singles += 1.0;
        }
    }
    // A half-width character takes half a cell but has a whole pitch gap like any other. With one
    // double-byte and two single-byte characters, width 10 and pitch 2, fullWidths is 2 and count
    // is 3, so a horizontal text is 2 * 10 + 2 * 2 = 24 long.
    const double fullWidths = doubles + singles / 2;
    const double count = doubles + singles;
    const double height = style.m_Height;
    const double width = style.m_Width;
    const double pitch = style.m_Pitch;
    const bool vertical = style.m_Direction != 0;
    // In vertical writing the characters are stacked, so the length grows by the height and the
    // depth across the line is the width.
    const double length = fullWidths * (vertical ? height : width) + (count - 1) * pitch;
    const double depth = vertical ? width : height;

    // The code is split into a row and a column of a 3 by 3 grid, and EffectivePosition keeps both
    // within the three-entry tables below. Code 5, for example, is row 1, column 2.
    const int code = EffectivePosition(style.m_Position);
    const int row = code / 3;
    const int column = code % 3;
    double a = 0.0; // left offset of the first corner
    double b = 0.0; // top offset of the first corner
    GeomPoint local[4];
    if (!vertical) {
        // Offsets are fractions of the box with y growing upwards. Code 0 puts the top one depth
        // above the base point and the left edge on it, so the base is the bottom left corner;
        // code 4 centres the box on the base.
        static constexpr double RowTop[3] = {1.0, 0.5, 0.0};
        static constexpr double ColumnLeft[3] = {0.0, -0.5, -1.0};
        b = depth * RowTop[row];
        a = length * ColumnLeft[column];
        local[0] = GeomPoint{x + a, y + b};
        local[1] = GeomPoint{x + a, y + b - depth};
        local[2] = GeomPoint{x + a + length, y + b - depth};
        local[3] = GeomPoint{x + a + length, y + b};
    } else {
        // The column now runs along the downward writing direction and the row runs across it.
        // Code 0 therefore hangs the box below the base point from its top left corner, and code 8
        // puts the base at the bottom right.
        static constexpr double ColumnTop[3] = {0.0, 0.5, 1.0};
        static constexpr double RowLeft[3] = {0.0, -0.5, -1.0};
        b = length * ColumnTop[column];
        a = depth * RowLeft[row];
        local[0] = GeomPoint{x + a, y + b};
        local[1] = GeomPoint{x + a, y + b - length};
        local[2] = GeomPoint{x + a + depth, y + b - length};
        local[3] = GeomPoint{x + a + depth, y + b};
    }
    ElementTransform turn;
    GeomMakeTransform(GeomPoint{x, y}, style.m_Angle, 1.0, 1.0, 0, GeomPoint{x, y}, &turn);
    for (int k = 0; k < 4; ++k) {
        GeomTransformPoint(local[k], turn, &corners[k]);
    }
}

int CTextElement::GetFrame(int useTransform, const ElementTransform* transform,
                           GeomPoint* corners) const {
    FrameOf(m_x, m_y, m_style, m_text, corners);
    if (UsesTransform(useTransform, transform)) {
        for (int k = 0; k < 4; ++k) {
            // The copy keeps the source point apart from the destination, as both are the same
            // array slot. The corners themselves are mapped rather than rebuilt from a transformed
            // style, so a shear turns the frame into a parallelogram.
            const GeomPoint p = corners[k];
            GeomTransformPoint(p, *transform, &corners[k]);
        }
    }
    return 1;
}

// Changes base point and style together; mapping only one would leave the text with the wrong size
// or angle for its place.
int CTextElement::ApplyTransform(const ElementTransform& transform) {
    GeomPoint base{m_x, m_y};
    GeomTransformPoint(GeomPoint{m_x, m_y}, transform, &base);
    m_x = base.x;
    m_y = base.y;
    TransformStyle(transform, m_style);
    return 1;
}

// Sends the origin and two probe points through the transform, one 100 units along the writing
// direction and one 100 units across it, and reads the new angle and both scales from where they
// land. The translation drops out because only differences from the mapped origin are used.
int CTextElement::TransformStyle(const ElementTransform& transform, TextStyle& style) {
    // Read before m_Angle is overwritten, since both probe points need the old direction.
    const double angle = style.m_Angle;
    GeomPoint o{};
    GeomPoint a{};
    GeomPoint b{};
    GeomTransformPoint(GeomPoint{0.0, 0.0}, transform, &o);
    GeomTransformPoint(GeomPoint{100.0 * std::cos(angle), 100.0 * std::sin(angle)}, transform, &a);
    GeomTransformPoint(GeomPoint{-100.0 * std::sin(angle), 100.0 * std::cos(angle)}, transform, &b);
    const double along = GeomDistance2P(o, a) * 0.01;
    GeomPoint foot = b;
    // Height is scaled by the distance from b to the writing line, not by the length from o to b.
    // For angle 0 and the shear x' = x + y, b lands at (100, 100) and its foot at (100, 0), so
    // across is 1 and the height stays, where the slanted length would give about 1.41.
    GeomPerpendicularFoot(o, a, b, &foot);
    const double across = GeomDistance2P(b, foot) * 0.01;

    style.m_Angle = static_cast<float>(GeomVectorAngle(GeomSub(a, o)));
    style.m_Height = static_cast<float>(style.m_Height * across);
    // Width and pitch run with the writing direction and follow along; height and line pitch
    // follow across. Stretching x by 2 at angle 0 doubles the first two and leaves the others
    // alone.
    style.m_Width = static_cast<float>(style.m_Width * along);
    style.m_Pitch = static_cast<float>(style.m_Pitch * along);
    style.m_LinePitch = static_cast<float>(style.m_LinePitch * across);

    GeomPoint translation{};
    double turn = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(transform, &translation, &turn, &sx, &sy, &mirror);
    // The measured angle already follows the mirrored writing direction, so the half turn brings
    // the text back to reading the other way. A text at angle 0 mirrored in x points to half a
    // turn, and the added half turn is then wrapped back to 0.
    if (mirror != 0) {
        style.m_Angle += HalfTurnF;
        if (style.m_Angle > GeomTwoPi) {
            style.m_Angle -= FullTurnF;
        }
        const int code = style.m_Position;
        if (code <= 8) {
            // The text must cover the mirrored area: the anchor moves to the other end of the
            // writing direction.
            const int row = code / 3;
            const int column = code % 3;
            // Only the index along the writing direction is flipped: column in horizontal text,
            // row in vertical. Horizontal code 0 becomes 2 and code 7, in the middle column, stays
            // 7.
            style.m_Position = static_cast<std::uint8_t>(
                style.m_Direction == 0 ? row * 3 + (2 - column) : (2 - row) * 3 + column);
        }
    }
    return 1;
}

// Returns 1 only when the string itself was drawn. A refused string and XOR feedback both end in
// the frame outline and return 0, as do the early exits.
int CTextElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                       std::int32_t colorOverride, int, int) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    if (mode == DrawModeEraseSelected || m_text.empty()) {
        return 0;
    }
    CDrawSettings& s = *CurrentDrawSettings;
    GeomPoint corners[4];
    GetFrame(useTransform, transform, corners);
    // The view area's ends may be stored in either order, so they are sorted before the
    // comparisons.
    const double viewXmin = std::min(s.m_ViewArea[0], s.m_ViewArea[2]);
    const double viewXmax = std::max(s.m_ViewArea[0], s.m_ViewArea[2]);
    const double viewYmin = std::min(s.m_ViewArea[1], s.m_ViewArea[3]);
    const double viewYmax = std::max(s.m_ViewArea[1], s.m_ViewArea[3]);
    auto all = [&corners](auto&& outside) { return std::all_of(corners, corners + 4, outside); };
    // Skips the text only when all four corners lie beyond the same side of the view. A frame that
    // passes a view corner diagonally can survive this test and is drawn anyway, which costs time
    // but loses nothing.
    if (all([&](const GeomPoint& p) { return p.x < viewXmin; }) ||
        all([&](const GeomPoint& p) { return p.x > viewXmax; }) ||
        all([&](const GeomPoint& p) { return p.y < viewYmin; }) ||
        all([&](const GeomPoint& p) { return p.y > viewYmax; })) {
        return 0;
    }

    double x = 0.0;
    double y = 0.0;
    TextStyle style;
    // The frame above was needed only for the view test and the outline; the string is drawn from
    // the mapped base point and style. The text is not copied, as m_text is used directly.
    GetShape(useTransform, transform, &x, &y, &style, nullptr);

    gdi::ColorRef color = 0;
    switch (mode) {
    case DrawModeNormal:
        color = ResolveDrawColor(style.m_Color, colorOverride);
        break;
    case DrawModeSelected:
        color = s.PaletteColor(s.m_SelectColor);
        break;
    case DrawModeErase:
        color = s.PaletteColor(s.m_BackColor);
        break;
    case DrawModeXor:
    case DrawModeXorNoBottom:
        // XOR feedback ignores the caller's colour override and uses the style's own colour.
        color = ResolveDrawColor(style.m_Color, NoOverride);
        break;
    default:
        return 0;
    }
    // Glyphs are not drawn in XOR modes, so feedback goes straight to the outline.
    if (!IsXorMode(mode)) {
        if (DrawTextString(style.m_Direction != 0, color, EffectivePosition(style.m_Position),
                           style.m_Height, style.m_Width, style.m_Pitch, style.m_LinePitch,
                           style.m_Angle, style.m_Italic, x, y, style.m_FontName, m_text) == 1) {
            return 1;
        }
    }
    DrawFrameOutline(mode, color, corners);
    return 0;
}

void CTextElement::DrawFrameOutline(int mode, gdi::ColorRef color, const GeomPoint* corners) const {
    CDrawSettings& s = *CurrentDrawSettings;
    gdi::RasterOp op = gdi::RasterOp::CopyPen;
    if (IsXorMode(mode)) {
        op = gdi::RasterOp::XorPen;
        // Folding the background into the pen makes the line show in the wanted colour over
        // background, because background ^ (colour ^ background) is the colour. For colour
        // 0x0000FF on 0xFFFFFF the pen is 0xFFFF00. Drawing the same frame again restores the
        // pixels.
        color ^= s.PaletteColor(s.m_BackColor);
    }
    s.m_TargetDC->SetRop2(op);
    const gdi::Pen pen = GetCachedPen(0, 1, color);
    s.m_TargetDC->SelectPen(pen);
    // The back buffer has its own device context, which needs the same raster op and pen as the
    // target, or the two would show different lines.
    if (IsBackBufferDraw() && s.m_BackDC) {
        s.m_BackDC->SetRop2(op);
        s.m_BackDC->SelectPen(pen);
    }
    for (int k = 0; k < 4; ++k) {
        // Edge 1 (P1-P2) is the bottom edge of a horizontal text.
        if (k == 1 && mode == DrawModeXorNoBottom) {
            continue;
        }
        const GeomPoint& p = corners[k];
        // The modulo closes the outline, joining corner 3 back to corner 0.
        const GeomPoint& q = corners[(k + 1) % 4];
        DrawLine(0, 1.0, p.x, p.y, q.x, q.y);
    }
    // Puts the raster op back after the last edge; without it, drawing that follows XOR feedback
    // would be combined with the screen as well.
    RestoreCopyRasterOp();
}

int CTextElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                            double& ymin, double& xmax, double& ymax) const {
    GeomPoint corners[4];
    GetFrame(useTransform, transform, corners);
    // Starting from a real corner avoids sentinel limits and gives the right box for negative
    // coordinates too.
    xmin = xmax = corners[0].x;
    ymin = ymax = corners[0].y;
    for (const GeomPoint& p : corners) {
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    return 1;
}

int CTextElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                               double y1, double x2, double y2) const {
    GeomPoint corners[4];
    GetFrame(useTransform, transform, corners);
    // The caller may give any two opposite corners, so the rectangle is put in order before the
    // test.
    const GeomRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return GeomRectTestQuad(rect, corners);
}

int CTextElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                  const double* xs, const double* ys) const {
    GeomPoint corners[4];
    GetFrame(useTransform, transform, corners);
    return GeomPolyTestQuad(count, xs, ys, corners);
}

std::unique_ptr<CDrawElement> CTextElement::Clone(const ElementTransform& transform, double) const {
    auto copy = std::make_unique<CTextElement>(m_x, m_y, &m_style, m_text);
    // The constructor has taken the current drawing attributes, so this must follow it to give the
    // copy the header of its source. The transform comes last and maps the copied base point and
    // style; the separate angle is not used.
    copy->CopyAttributesFrom(*this);
    copy->ApplyTransform(transform);
    return copy;
}

// Copies the text only if each frame corner gives the test result `side`. The return value is 1
// even when nothing was appended, so a caller must look at `out` to see whether a copy was made.
int CTextElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                           const GeomPoint* area, ElementList& out) const {
    GeomPoint corners[4];
    GetFrame(useTransform, transform, corners);
    for (const GeomPoint& p : corners) {
        if (GeomPointOutsideQuad(p, area) != side) {
            return 1;
        }
    }
    // A text is never cut: the whole of it, or nothing.
    const ElementTransform identity;
    // The copy takes the same mapping as the tested frame; with the flag off the identity leaves
    // it where the original stands.
    out.push_back(Clone(UsesTransform(useTransform, transform) ? *transform : identity, 0.0));
    return 1;
}

// The field order here is the one Read expects: style, base point, text. The text carries no
// length of its own, so the closing zero is what marks its end.
int CTextElement::Write(ByteWriter& out) const {
    const std::size_t start = BeginRecord(out);
    m_style.Write(out);
    out.WriteF64(m_x);
    out.WriteF64(m_y);
    out.WriteBytes(m_text.data(), m_text.size());
    out.WriteU8(0);
    return EndRecord(out, start);
}

int CTextElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        // The fields are read into locals and moved into the element only after the Ok test, so a
        // short or broken record leaves the style, point and text as they were.
        TextStyle style;
        style.Read(f);
        const double x = f.ReadF64();
        const double y = f.ReadF64();
        // The text ends at its zero, which must lie within the record.
        std::string text = f.ReadCString();
        if (!f.Ok()) {
            return false;
        }
        m_style = std::move(style);
        m_x = x;
        m_y = y;
        m_text = std::move(text);
        return true;
    });
}

// The handles sit on the upright box around the stored frame, so a turned text gets handles away
// from its own corners.
int CTextElement::GetGrabPoints(GrabSet& set) const {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
    // The set's kind stays as it is: a text offers its box handles as element handles.
    AddFrameHandles(set, m_elementNumber, xmin, ymin, xmax, ymax);
    return 1;
}

int CTextElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return FrameDrawGrabDrag(set, handleIndex, band);
}

// The element is not changed; the moved or resized text comes back as a new one for the caller to
// own.
std::unique_ptr<CDrawElement> CTextElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                          double x, double y) const {
    return CloneByFrameGrab(*this, set, handleIndex, x, y);
}
