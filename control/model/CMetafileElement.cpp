// The metafile element: reading and fitting the picture, drawing and erasing its rectangle,
// picking, the native record with the bytes behind its fixed part, and the frame handles.
#include "model/CMetafileElement.h"

#include "model/CBitmapElement.h"
#include "model/CCompositeElement.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawImages.h"
#include "draw/DrawPrimitives.h"
#include "draw/GrabSet.h"
#include "draw/ViewTransform.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfPlayer.h"

#include <algorithm>
#include <array>

namespace {

// Fixed part of the record (header included): 16-byte header up to version 7, 20 after.
constexpr std::size_t kFixedOld = 52;
// Both sizes are the header plus 36 bytes of fields, four 8-byte coordinates and a 4-byte count:
// 16 + 36 = 52 and 20 + 36 = 56. A change to the fields in Write has to be carried into both.
constexpr std::size_t kFixedNew = 56;
constexpr std::uint16_t kLastShortHeaderVersion = 7;

// The point itself is the default result, and the transform is dereferenced only after
// UsesTransform has agreed to it.
GeomPoint Mapped(GeomPoint p, int useTransform, const ElementTransform* transform) {
    GeomPoint out = p;
    if (UsesTransform(useTransform, transform)) {
        GeomTransformPoint(p, *transform, &out);
    }
    return out;
}

// A transform may swap the corners, so they are sorted again before a test or an extent uses them.
// Corners (0,0) and (4,2) mirrored in x become (0,0) and (-4,2), which gives the box -4,0 to 0,2.
GeomRect SortedBox(GeomPoint a, GeomPoint b) {
    return GeomRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

CMetafileElement::CMetafileElement() : CDrawElement(ElementType::Metafile) {}

// With `stretch` 0 the rectangle is cut down to the picture's proportions; any other value keeps
// it as given and lets the picture distort. If the file can't be read, is empty or has no readable
// header, the element holds no bytes and is invalid.
CMetafileElement::CMetafileElement(int stretch, double x1, double y1, double x2, double y2,
                                   const std::string& fileName)
    : CDrawElement(ElementType::Metafile) {
    TakeCurrentAttributes();
    SetSortedCorners(x1, y1, x2, y2);
    std::vector<std::uint8_t> file;
    gdi::EmfHeader header;
    const bool loaded =
        ReadImageFile(fileName, file) && !file.empty() && gdi::ReadEmfHeader(file, header);
    if (loaded) {
        // The bytes must be in the member before FitToPicture runs, because it reads the header
        // from there.
        m_bytes = std::move(file);
        if (stretch == 0) {
            FitToPicture();
        }
    }
    SetValid(loaded);
}

// Takes its own copy of the bytes. The header is not examined here, so a valid element only means
// that some bytes are held.
CMetafileElement::CMetafileElement(double x1, double y1, double x2, double y2, std::int32_t count,
                                   const std::uint8_t* bytes)
    : CDrawElement(ElementType::Metafile) {
    TakeCurrentAttributes();
    SetSortedCorners(x1, y1, x2, y2);
    const bool held = count > 0 && bytes != nullptr;
    if (held) {
        m_bytes.assign(bytes, bytes + count);
    }
    SetValid(held);
}

// FitToPicture depends on this order: it takes the sides as m_c2 minus m_c1 and gives up when one
// is not positive.
void CMetafileElement::SetSortedCorners(double x1, double y1, double x2, double y2) {
    m_c1 = GeomPoint{std::min(x1, x2), std::min(y1, y2)};
    m_c2 = GeomPoint{std::max(x1, x2), std::max(y1, y2)};
}

void CMetafileElement::FitToPicture() {
    gdi::EmfHeader header;
    if (!gdi::ReadEmfHeader(m_bytes, header)) {
        return;
    }
    // The bounds hold both edges.
    const double v = static_cast<double>(header.bounds.right) - header.bounds.left + 1.0;
    const double w = static_cast<double>(header.bounds.bottom) - header.bounds.top + 1.0;
    const double width = m_c2.x - m_c1.x;
    const double height = m_c2.y - m_c1.y;
    // Empty bounds or an empty rectangle give no proportions to fit.
    if (v <= 0.0 || w <= 0.0 || width <= 0.0 || height <= 0.0) {
        return;
    }
    // Only one side shrinks, and m_c1 stays put. Bounds of 0 to 199 by 0 to 99 give q = 2. A 300
    // by 100 rectangle is too wide (3 > 2) and becomes 200 by 100; a 100 by 100 one is too tall
    // and becomes 100 by 50.
    const double q = v / w;
    if (width / height > q) {
        m_c2.x = m_c1.x + q * height;
    } else {
        m_c2.y = m_c1.y + width / q;
    }
}

int CMetafileElement::GetData(GeomPoint& c1, GeomPoint& c2) const {
    c1 = m_c1;
    c2 = m_c2;
    return 1;
}

// Only the two stored corners are mapped, so under a rotation the picture is not turned; it fills
// the upright rectangle between the mapped corners.
int CMetafileElement::GetShape(int useTransform, const ElementTransform* transform, GeomPoint& c1,
                               GeomPoint& c2) const {
    c1 = Mapped(m_c1, useTransform, transform);
    c2 = Mapped(m_c2, useTransform, transform);
    return 1;
}

// The members are source and target at once. That works because each corner is mapped from its own
// old value alone. The corners may be out of order afterwards.
int CMetafileElement::ApplyTransform(const ElementTransform& transform) {
    return GetShape(1, &transform, m_c1, m_c2);
}

int CMetafileElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                           std::int32_t colorOverride, int, int) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    GeomPoint c1, c2;
    GetShape(useTransform, transform, c1, c2);
    int result = 0;
    if (mode == DrawModeErase) {
        // The device rectangle grown by a pixel on every side, so no edge pixel of the played
        // picture stays behind.
        gdi::Point a, c;
        if (WorldToDevicePoint(c1.x, c1.y, a) && WorldToDevicePoint(c2.x, c2.y, c)) {
            // The signs expect c1 at the lower left on a device whose y grows downward: a =
            // (10,50) and c = (30,20) give a polygon from (9,51) to (31,19).
            const std::array<gdi::Point, 4> polygon{
                gdi::Point{a.x - 1, a.y + 1}, gdi::Point{c.x + 1, a.y + 1},
                gdi::Point{c.x + 1, c.y - 1}, gdi::Point{a.x - 1, c.y - 1}};
            const gdi::Region region =
                gdi::Region::FromPolygon(polygon, gdi::PolyFillMode::Winding);
            const gdi::Brush brush = gdi::Brush::SolidBrush(
                CurrentDrawSettings->PaletteColor(CurrentDrawSettings->m_BackColor));
            DrawOnTargets([&](gdi::DeviceContext& dc) { return dc.FillRgn(region, brush); });
        }
        // Erasing reports 1 even when a corner has no device position and nothing was filled.
        result = 1;
    } else if (mode == DrawModeXor) {
        // In this mode a frame with both diagonals stands in for the picture, and the colour
        // override is not passed on to the pen.
        SelectDrawPen(mode, m_color, NoOverride, m_lineWidth, NoOverride);
        const int lineType = ResolveLineType(mode, m_lineType, NoOverride);
        const double factor = static_cast<double>(GetLineFactor());
        // The fifth point repeats the first to close the outline.
        const double xs[5] = {c1.x, c2.x, c2.x, c1.x, c1.x};
        const double ys[5] = {c1.y, c1.y, c2.y, c2.y, c1.y};
        // The three results are collected before they are combined; calls placed directly in the
        // `||` would skip the diagonals as soon as the outline succeeded.
        const int outline = DrawPolyline(lineType, factor, 5, xs, ys);
        const int d1 = DrawLine(lineType, factor, c1.x, c1.y, c2.x, c2.y);
        const int d2 = DrawLine(lineType, factor, c2.x, c1.y, c1.x, c2.y);
        result = (outline || d1 || d2) ? 1 : 0;
    } else {
        result = PlayMetafileBits(c1.x, c1.y, c2.x, c2.y, m_bytes);
    }
    // All three branches end here, so none may return early after changing the drawing state.
    RestoreCopyRasterOp();
    return result;
}

int CMetafileElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                                double& ymin, double& xmax, double& ymax) const {
    GeomPoint c1, c2;
    GetShape(useTransform, transform, c1, c2);
    const GeomRect box = SortedBox(c1, c2);
    xmin = box.x1;
    ymin = box.y1;
    xmax = box.x2;
    ymax = box.y2;
    return 1;
}

int CMetafileElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                   double y1, double x2, double y2) const {
    GeomPoint c1, c2;
    GetShape(useTransform, transform, c1, c2);
    return GeomRectTestRect(SortedBox(GeomPoint{x1, y1}, GeomPoint{x2, y2}), SortedBox(c1, c2));
}

// The picture counts as its full rectangle; what is drawn inside it plays no part in picking.
int CMetafileElement::IsInsidePolygon(int useTransform, const ElementTransform* transform,
                                      int count, const double* xs, const double* ys) const {
    GeomPoint c1, c2;
    GetShape(useTransform, transform, c1, c2);
    return GeomPolyTestRect(count, xs, ys, SortedBox(c1, c2));
}

std::unique_ptr<CDrawElement> CMetafileElement::Clone(const ElementTransform& transform,
                                                      double) const {
    // The copy gets its own bytes. A source without bytes passes a count of 0 and yields a copy
    // flagged invalid.
    auto copy = std::make_unique<CMetafileElement>(m_c1.x, m_c1.y, m_c2.x, m_c2.y,
                                                   static_cast<std::int32_t>(m_bytes.size()),
                                                   m_bytes.empty() ? nullptr : m_bytes.data());
    copy->CopyAttributesFrom(*this);
    // The constructor sorted the corners, so the source's are copied again in their own order
    // before the transform is applied.
    copy->m_c1 = m_c1;
    copy->m_c2 = m_c2;
    copy->ApplyTransform(transform);
    return copy;
}

int CMetafileElement::Write(ByteWriter& out) const {
    ByteWriter fields;
    fields.WriteF64(m_c1.x);
    fields.WriteF64(m_c1.y);
    fields.WriteF64(m_c2.x);
    fields.WriteF64(m_c2.y);
    // The count closes the fixed part, and Read uses it to find the end of the picture bytes that
    // follow.
    fields.WriteI32(static_cast<std::int32_t>(m_bytes.size()));
    if (!fields.Ok()) {
        return 0;
    }
    return WriteRecord(out, fields.View(), m_bytes);
}

int CMetafileElement::Read(ByteReader& in) {
    // Kept so that a failure after the fixed part can put the cursor back at the start of the
    // record.
    const std::size_t start = in.Position();
    const std::uint16_t version = CurrentFileVersion;
    GeomPoint c1, c2;
    std::int32_t count = 0;
    bool userAreaFollows = false;
    const int read = ReadOwnRecord(
        in,
        [&](ByteReader& f) {
            c1.x = f.ReadF64();
            c1.y = f.ReadF64();
            c2.x = f.ReadF64();
            c2.y = f.ReadF64();
            count = f.ReadI32();
            return f.Ok() && count >= 0;
        },
        userAreaFollows);
    if (!read) {
        return 0;
    }
    // The picture bytes are located from the record's start: for a record at 100 they begin at 152
    // in version 7 and at 156 in version 8.
    const std::size_t fixed = version <= kLastShortHeaderVersion ? kFixedOld : kFixedNew;
    // The count comes from the file, so it is checked against the bytes that remain before memory
    // is taken for it.
    if (!in.Seek(start + fixed) || !in.Has(static_cast<std::size_t>(count))) {
        in.Seek(start);
        return 0;
    }
    std::vector<std::uint8_t> bytes(in.Current(), in.Current() + count);
    in.Skip(static_cast<std::size_t>(count));
    // The user area lies behind the picture bytes, so it can be read only after they have been
    // skipped.
    if (userAreaFollows && !ReadUserArea(in)) {
        in.Seek(start);
        return 0;
    }
    // Corners and bytes are replaced only after every part has been read, so a failed read keeps
    // the old picture.
    m_c1 = c1;
    m_c2 = c2;
    m_bytes = std::move(bytes);
    return 1;
}

int CMetafileElement::GetGrabPoints(GrabSet& set) const {
    AddFrameHandles(set, m_elementNumber, m_c1.x, m_c1.y, m_c2.x, m_c2.y);
    return 1;
}

int CMetafileElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return FrameDrawGrabDrag(set, handleIndex, band);
}

std::unique_ptr<CDrawElement> CMetafileElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                              double x, double y) const {
    // The picture stays upright: the new corners are boxed and the box is checked by its sides.
    return DropFrameHandle(
        *this, set, handleIndex, x, y,
        [this](const std::array<GeomPoint, 4>& corners) -> std::unique_ptr<CDrawElement> {
            // The box starts from the first corner rather than from zero, so it is also right for
            // corners with negative coordinates or in any order.
            GeomRect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
            for (const GeomPoint& p : corners) {
                box.x1 = std::min(box.x1, p.x);
                box.y1 = std::min(box.y1, p.y);
                box.x2 = std::max(box.x2, p.x);
                box.y2 = std::max(box.y2, p.y);
            }
            // The comparisons are negated so that a side that is not a number is refused as well.
            // Null tells the caller there is no new element.
            if (!(box.x2 - box.x1 > MinFrameSize) || !(box.y2 - box.y1 > MinFrameSize)) {
                return nullptr;
            }
            auto copy = Clone(ElementTransform{}, 0.0);
            // The cast holds because Clone here creates a CMetafileElement. The box then replaces
            // the cloned corners, already sorted.
            auto* metafile = static_cast<CMetafileElement*>(copy.get());
            metafile->m_c1 = GeomPoint{box.x1, box.y1};
            metafile->m_c2 = GeomPoint{box.x2, box.y2};
            return copy;
        });
}
