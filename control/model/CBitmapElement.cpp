// The bitmap element: the frame and its fitting, drawing, picking, the native record with the
// bytes behind its fixed part, and the frame handles on the turned frame.
#include "model/CBitmapElement.h"

#include "model/CCompositeElement.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/GrabSet.h"
#include "draw/ViewTransform.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/files/WholeFile.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Fixed part of the record (header included) by layout: version 5 and older held an upright
// rectangle, versions 6 and 7 a 16-byte header.
constexpr std::size_t kFixedOld = 56;
// Three points (48 bytes) and two 32-bit words (8) behind the 16-byte header: 72. The rectangle of
// the older layout takes 32 bytes instead of 48, hence 56.
constexpr std::size_t kFixedV7 = 72;
// The same 56 bytes of fields behind a header four bytes longer, 20 bytes.
constexpr std::size_t kFixedNew = 76;
constexpr std::uint16_t kLastRectangleVersion = 5;
constexpr std::uint16_t kLastShortHeaderVersion = 7;

// Takes the point by value, so the result may be stored over its source, as ApplyTransform does.
// Without a transform in force the point comes back unchanged.
GeomPoint Mapped(GeomPoint p, int useTransform, const ElementTransform* transform) {
    GeomPoint out = p;
    if (UsesTransform(useTransform, transform)) {
        GeomTransformPoint(p, *transform, &out);
    }
    return out;
}

} // namespace

// Every status other than Read becomes false, so a caller cannot tell the reasons for a failure
// apart.
bool ReadImageFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit) {
    return files::ReadWholeFile(path, limit, out) == files::ReadStatus::Read;
}

CBitmapElement::CBitmapElement() : CDrawElement(ElementType::Bitmap) {}

// Copies the caller's bytes. With a count or offset that is not positive, or a null pointer, no
// image is held and FinishMade marks the element invalid.
CBitmapElement::CBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2, GeomPoint q,
                               std::int32_t count, std::int32_t pixelOffset,
                               const std::uint8_t* bytes)
    : CDrawElement(ElementType::Bitmap) {
    TakeCurrentAttributes();
    const bool frame = SetFrame(p1, p2, q);
    if (count > 0 && pixelOffset > 0 && bytes != nullptr) {
        m_dib.assign(bytes, bytes + count);
        m_pixelOffset = pixelOffset;
    }
    FinishMade(keepFrame, frame);
}

// Takes the buffer over without copying. It is moved from only when it is accepted: an empty one,
// or one with an offset that is not positive, stays with the caller.
CBitmapElement::CBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2, GeomPoint q,
                               std::vector<std::uint8_t>&& dib, std::int32_t pixelOffset)
    : CDrawElement(ElementType::Bitmap) {
    TakeCurrentAttributes();
    const bool frame = SetFrame(p1, p2, q);
    if (!dib.empty() && pixelOffset > 0) {
        m_dib = std::move(dib);
        m_pixelOffset = pixelOffset;
    }
    FinishMade(keepFrame, frame);
}

// Validity needs both a usable frame and image bytes. The result of the fit is ignored on purpose
// of validity: an image whose size cannot be read keeps the frame as given. A nonzero keepFrame
// skips the fit.
void CBitmapElement::FinishMade(int keepFrame, bool frame) {
    const bool held = !m_dib.empty();
    if (frame && held && keepFrame == 0) {
        FitToImage();
    }
    SetValid(frame && held);
}

// Builds a right-angled frame on the base p1-p2; q supplies only the height, its distance from the
// base line. P3 goes to the left of the direction p1 to p2, whichever side q lies on: p1 (0,0), p2
// (4,0) and q (1,3) or (1,-3) both give P3 (4,3). On false the points are already overwritten,
// with P3 equal to P2.
bool CBitmapElement::SetFrame(GeomPoint p1, GeomPoint p2, GeomPoint q) {
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p2;
    const double base = GeomDistance2P(p1, p2);
    if (base < MinFrameSize) {
        return false;
    }
    // Starting at q means that a foot left unwritten gives height 0 instead of an undefined one.
    GeomPoint foot = q;
    GeomPerpendicularFoot(p1, p2, q, &foot);
    const double h = GeomDistance2P(q, foot);
    if (h < MinFrameSize) {
        return false;
    }
    // The base direction turned by 90 degrees counter-clockwise, (-dy, dx), scaled to length h.
    // The check above keeps the division away from a zero base.
    m_p3 = GeomPoint{p2.x + h * -(p2.y - p1.y) / base, p2.y + h * (p2.x - p1.x) / base};
    return true;
}

// Replaces the image only: the frame is not fitted again and the valid flag stays as it was.
void CBitmapElement::SetImage(std::span<const std::uint8_t> dib, std::int32_t pixelOffset) {
    m_dib.assign(dib.begin(), dib.end());
    m_pixelOffset = pixelOffset;
}

void CBitmapElement::SetImage(std::vector<std::uint8_t>&& dib, std::int32_t pixelOffset) {
    m_dib = std::move(dib);
    m_pixelOffset = pixelOffset;
}

// Shrinks one side of the frame, never enlarging either, until height over base equals that of the
// image; P1 stays fixed. For a 200 by 100 image (r = 0.5) a 4 by 3 frame becomes 4 by 2, and a 10
// by 2 frame becomes 4 by 2. On 0 the frame is untouched.
int CBitmapElement::FitToImage() {
    ByteReader info(m_dib.data(), m_dib.size());
    // The bitmap header opens with its own 4-byte size; width and height follow as signed 32-bit
    // values.
    info.Skip(4);
    const std::int32_t width = info.ReadI32();
    const std::int32_t height = info.ReadI32();
    if (!info.Ok() || width <= 0 || height == 0) {
        return 0;
    }
    // A top-down image stores a negative height; its proportions are the same.
    const double r = std::fabs(static_cast<double>(height)) / width;
    const double b = GeomDistance2P(m_p1, m_p2);
    const double h = GeomDistance2P(m_p2, m_p3);
    if (b <= 0.0 || h <= 0.0) {
        return 0;
    }
    // Too tall for the image: P3 slides towards P2 and the base stays. With b = 4, h = 3 and r =
    // 0.5, k is 2/3 and the height becomes 2.
    if (h / b >= r) {
        const double k = b * r / h;
        m_p3 = GeomPoint{m_p2.x + (m_p3.x - m_p2.x) * k, m_p2.y + (m_p3.y - m_p2.y) * k};
    } else {
        // Too wide: P2 slides towards P1, with b = 10, h = 2 and r = 0.5 by k = 0.4. P3 must then
        // be rebuilt above the new P2 at the old height, or the right angle would be lost.
        const double k = h / r / b;
        m_p2 = GeomPoint{m_p1.x + (m_p2.x - m_p1.x) * k, m_p1.y + (m_p2.y - m_p1.y) * k};
        const double base = GeomDistance2P(m_p1, m_p2);
        m_p3 = GeomPoint{m_p2.x + h * -(m_p2.y - m_p1.y) / base,
                         m_p2.y + h * (m_p2.x - m_p1.x) / base};
    }
    return 1;
}

int CBitmapElement::GetData(GeomPoint& p1, GeomPoint& p2, GeomPoint& p3) const {
    p1 = m_p1;
    p2 = m_p2;
    p3 = m_p3;
    return 1;
}

int CBitmapElement::GetShape(int useTransform, const ElementTransform* transform, GeomPoint& p1,
                             GeomPoint& p2, GeomPoint& p3) const {
    p1 = Mapped(m_p1, useTransform, transform);
    p2 = Mapped(m_p2, useTransform, transform);
    p3 = Mapped(m_p3, useTransform, transform);
    return 1;
}

// The members serve as source and target at once. This works because each point is mapped from its
// own old value alone.
int CBitmapElement::ApplyTransform(const ElementTransform& transform) {
    return GetShape(1, &transform, m_p1, m_p2, m_p3);
}

// The pointer leads into the element's own buffer, so it holds only until the image is replaced or
// the element destroyed. It is null when there are no bytes.
int CBitmapElement::GetImage(std::int32_t& count, std::int32_t& pixelOffset,
                             const std::uint8_t*& bytes) const {
    count = static_cast<std::int32_t>(m_dib.size());
    pixelOffset = m_pixelOffset;
    bytes = m_dib.empty() ? nullptr : m_dib.data();
    return 1;
}

// The fourth corner completes the parallelogram from the mapped points, so it also fits a frame
// skewed by unequal scales: (0,0), (4,0), (4,3) give p4 (0,3). Drawing, tests and handles index
// the result in the order p4, P1, P2, P3.
std::array<GeomPoint, 4> CBitmapElement::Corners(int useTransform,
                                                 const ElementTransform* transform) const {
    GeomPoint p1, p2, p3;
    GetShape(useTransform, transform, p1, p2, p3);
    const GeomPoint p4{p1.x + p3.x - p2.x, p1.y + p3.y - p2.y};
    return {p4, p1, p2, p3};
}

int CBitmapElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                         std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    const std::array<GeomPoint, 4> c = Corners(useTransform, transform);
    int result = 0;
    // Erasing paints the whole frame area in the background colour. One corner that cannot be
    // converted to device coordinates drops the fill, yet the answer is still 1.
    if (mode == DrawModeErase) {
        std::array<gdi::Point, 4> device{};
        bool mapped = true;
        for (std::size_t i = 0; i < 4; ++i) {
            mapped = mapped && WorldToDevicePoint(c[i].x, c[i].y, device[i]) != 0;
        }
        if (mapped) {
            const gdi::Region region = gdi::Region::FromPolygon(device, gdi::PolyFillMode::Winding);
            const gdi::Brush brush = gdi::Brush::SolidBrush(
                CurrentDrawSettings->PaletteColor(CurrentDrawSettings->m_BackColor));
            DrawOnTargets([&](gdi::DeviceContext& dc) { return dc.FillRgn(region, brush); });
        }
        result = 1;
    } else if (mode == DrawModeXor) {
        // In XOR mode a crossed frame stands in for the image: the closed outline and both
        // diagonals.
        SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
        const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
        const double factor = static_cast<double>(GetLineFactor());
        const double xs[5] = {c[0].x, c[1].x, c[2].x, c[3].x, c[0].x};
        const double ys[5] = {c[0].y, c[1].y, c[2].y, c[3].y, c[0].y};
        const int outline = DrawPolyline(lineType, factor, 5, xs, ys);
        const int d1 = DrawLine(lineType, factor, c[0].x, c[0].y, c[2].x, c[2].y);
        const int d2 = DrawLine(lineType, factor, c[1].x, c[1].y, c[3].x, c[3].y);
        // All three calls have run by now, so a part that fails does not keep the others from
        // being drawn.
        result = (outline || d1 || d2) ? 1 : 0;
    } else {
        // The offset is signed and Read takes it from the record unchecked for sign; a negative
        // one would turn into a huge size in the cast.
        result =
            DrawBitmapBits(c.data(), static_cast<std::size_t>(std::max(m_pixelOffset, 0)), m_dib);
    }
    RestoreCopyRasterOp();
    return result;
}

int CBitmapElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                              double& ymin, double& xmax, double& ymax) const {
    const std::array<GeomPoint, 4> c = Corners(useTransform, transform);
    xmin = xmax = c[0].x;
    ymin = ymax = c[0].y;
    for (const GeomPoint& p : c) {
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    return 1;
}

// Tests the outline first and passes its answer on as it is. Only when that is 0 is the interior
// looked at, since a rectangle lying within the frame touches no edge.
int CBitmapElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                 double y1, double x2, double y2) const {
    const std::array<GeomPoint, 4> c = Corners(useTransform, transform);
    // The outline P1, P2, P3, P4, P1.
    const double xs[5] = {c[1].x, c[2].x, c[3].x, c[0].x, c[1].x};
    const double ys[5] = {c[1].y, c[2].y, c[3].y, c[0].y, c[1].y};
    const int hit = GeomRectTestPolyline(GeomRect{x1, y1, x2, y2}, 5, xs, ys);
    if (hit != 0) {
        return hit;
    }
    // A rectangle wholly inside the picture picks it.
    const double cornersX[4] = {x1, x2, x2, x1};
    const double cornersY[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        // Four vertices are passed, not five: the closing point merely repeats the first.
        if (GeomPointInPolygon(cornersX[i], cornersY[i], 4, xs, ys)) {
            return 1;
        }
    }
    return 0;
}

int CBitmapElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                    const double* xs, const double* ys) const {
    const std::array<GeomPoint, 4> c = Corners(useTransform, transform);
    const double px[5] = {c[1].x, c[2].x, c[3].x, c[0].x, c[1].x};
    const double py[5] = {c[1].y, c[2].y, c[3].y, c[0].y, c[1].y};
    const int hit = GeomPolyTestPolyline(count, xs, ys, 5, px, py);
    if (hit != 0) {
        return hit;
    }
    // As in IsInsideRect, a polygon drawn within the picture meets no edge, so a vertex of it
    // inside the frame counts as a hit.
    for (int i = 0; i < count; ++i) {
        if (GeomPointInPolygon(xs[i], ys[i], 4, px, py)) {
            return 1;
        }
    }
    return 0;
}

std::unique_ptr<CDrawElement> CBitmapElement::Clone(const ElementTransform& transform,
                                                    double) const {
    // A keepFrame of 1 stops the constructor from shrinking the copy to the image's proportions.
    // The constructor takes the current attributes, so the element's own must be copied over them
    // afterwards. The angle is unused: the mapped points carry any rotation.
    auto copy = std::make_unique<CBitmapElement>(
        1, m_p1, m_p2, m_p3, static_cast<std::int32_t>(m_dib.size()), m_pixelOffset,
        m_dib.empty() ? nullptr : m_dib.data());
    copy->CopyAttributesFrom(*this);
    copy->ApplyTransform(transform);
    return copy;
}

// The field order must match what Read expects of the newest layout: three points, byte count,
// pixel offset. The image bytes are handed over separately, to follow the fixed part.
int CBitmapElement::Write(ByteWriter& out) const {
    ByteWriter fields;
    for (const GeomPoint& p : {m_p1, m_p2, m_p3}) {
        fields.WriteF64(p.x);
        fields.WriteF64(p.y);
    }
    fields.WriteI32(static_cast<std::int32_t>(m_dib.size()));
    fields.WriteI32(m_pixelOffset);
    if (!fields.Ok()) {
        return 0;
    }
    return WriteRecord(out, fields.View(), m_dib);
}

// Everything is parsed into locals and the frame and image are assigned only at the end, so a
// failed read leaves both as they were. Failures after the fixed part also put the reader back to
// the start of the record.
int CBitmapElement::Read(ByteReader& in) {
    const std::size_t start = in.Position();
    const std::uint16_t version = CurrentFileVersion;
    GeomPoint p1, p2, p3;
    std::int32_t count = 0;
    std::int32_t offset = 0;
    bool userAreaFollows = false;
    const int read = ReadOwnRecord(
        in,
        [&](ByteReader& f) {
            if (version <= kLastRectangleVersion) {
                const double left = f.ReadF64();
                const double bottom = f.ReadF64();
                const double right = f.ReadF64();
                const double top = f.ReadF64();
                // An upright rectangle becomes a base along its bottom edge with P3 at the top
                // right.
                p1 = GeomPoint{left, bottom};
                p2 = GeomPoint{right, bottom};
                p3 = GeomPoint{right, top};
            } else {
                for (GeomPoint* p : {&p1, &p2, &p3}) {
                    p->x = f.ReadF64();
                    p->y = f.ReadF64();
                }
            }
            count = f.ReadI32();
            offset = f.ReadI32();
            // A negative count must be refused here, before the cast to an unsigned size below.
            return f.Ok() && count >= 0;
        },
        userAreaFollows);
    if (!read) {
        return 0;
    }
    // The bytes stand right behind the fixed part of the layout.
    const std::size_t fixed = version <= kLastRectangleVersion     ? kFixedOld
                              : version <= kLastShortHeaderVersion ? kFixedV7
                                                                   : kFixedNew;
    // Positions from the record's start: for version 7 and a record at 100 the bytes begin at 172.
    // The length check must come before the copy, because the count comes from the file.
    if (!in.Seek(start + fixed) || !in.Has(static_cast<std::size_t>(count))) {
        in.Seek(start);
        return 0;
    }
    std::vector<std::uint8_t> dib(in.Current(), in.Current() + count);
    in.Skip(static_cast<std::size_t>(count));
    // The user area stands behind the image bytes, so it can be read only once they are skipped.
    if (userAreaFollows && !ReadUserArea(in)) {
        in.Seek(start);
        return 0;
    }
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
    m_dib = std::move(dib);
    m_pixelOffset = offset;
    return 1;
}

int CBitmapElement::GetGrabPoints(GrabSet& set) const {
    const std::array<GeomPoint, 4> c = Corners(0, nullptr);
    // The corners run p4, p1, p2, p3: top-left, bottom-left, bottom-right, top-right.
    AddFrameHandles(set, m_elementNumber, c);
    return 1;
}

int CBitmapElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return FrameDrawGrabDrag(set, handleIndex, band);
}

std::unique_ptr<CDrawElement> CBitmapElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                            double x, double y) const {
    // The frame may be turned, so its size is checked corner to corner.
    return DropFrameHandle(
        *this, set, handleIndex, x, y,
        [this](const std::array<GeomPoint, 4>& corners) -> std::unique_ptr<CDrawElement> {
            // Compares all six pairs, the four sides and both diagonals; one distance that is too
            // small refuses the drop.
            for (std::size_t a = 0; a < 4; ++a) {
                for (std::size_t b = a + 1; b < 4; ++b) {
                    if (GeomDistance2P(corners[a], corners[b]) < MinFrameSize) {
                        return nullptr;
                    }
                }
            }
            // The identity clone supplies image and attributes, then its frame is replaced by the
            // dragged corners. corners[0] is not stored, as Corners derives it from the other
            // three.
            auto copy = Clone(ElementTransform{}, 0.0);
            auto* bitmap = static_cast<CBitmapElement*>(copy.get());
            bitmap->m_p1 = corners[1];
            bitmap->m_p2 = corners[2];
            bitmap->m_p3 = corners[3];
            return copy;
        });
}
