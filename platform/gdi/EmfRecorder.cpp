// Recording device-context calls as enhanced-metafile records, and the pixel rows of regions.
#include "platform/gdi/EmfRecorder.h"

#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gdi {

namespace {

// Object slots of the recorder.
constexpr std::uint32_t kPenSlots[2] = {1, 2};
constexpr std::uint32_t kBrushSlots[2] = {3, 4};
constexpr std::uint32_t kFontSlots[2] = {5, 6};
// This slot lies outside the alternating brush pair, so a region fill can create and delete its
// brush without touching the selected one.
constexpr std::uint32_t kFillBrushSlot = 7;
// Slots 1 to 7 plus entry 0, which the format reserves for the metafile itself.
constexpr std::uint16_t kHandleCount = 8;
// Bytes of the fixed header fields, record type and size included. The description follows them
// directly, so this is also its offset.
constexpr std::uint32_t kHeaderSize = 108;
constexpr std::uint32_t kRgnCopy = 5;
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
constexpr std::size_t kFaceNameChars = 32;

using Span = std::pair<std::int32_t, std::int32_t>; // columns [first, second)
using Spans = std::vector<Span>;

// Gives the first column whose centre is at or to the right of x: 2.5 gives 2, 2.6 gives 3. Using
// it for both ends of a span makes the span half-open, so shapes sharing an edge neither overlap
// nor leave a gap. The clamp comes before the cast because converting an out-of-range double to an
// integer is undefined.
std::int32_t PixelEdge(double x) {
    const double v = std::ceil(x - 0.5);
    return static_cast<std::int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Scan-converts one row: collects where the polygon's edges cross the line y = yc, sorts the
// crossings and turns the inside gaps into column spans. The spans come out sorted and disjoint,
// which the row comparison in RegionToRects relies on.
Spans PolygonSpans(const std::vector<Point>& pts, PolyFillMode mode, double yc) {
    std::vector<std::pair<double, int>> crossings;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        // The modulo closes the outline from the last point back to the first.
        const Point& b = pts[(i + 1) % pts.size()];
        // Counting a point on the line as above it makes a vertex shared by two edges count once
        // where the outline passes through. It also drops horizontal edges, so the division below
        // never has a zero divisor.
        if ((a.y <= yc) == (b.y <= yc)) {
            continue;
        }
        // Example: the edge (0,0) to (10,4) at yc 1.5 crosses at 1.5 * 10 / 4 = 3.75, which
        // PixelEdge turns into column 4. The casts keep the coordinate differences from
        // overflowing 32 bits.
        const double x =
            a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
        crossings.emplace_back(x, b.y > a.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    Spans out;
    int winding = 0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        // Tells whether the gap between the previous crossing and this one is inside, so it must
        // be read before the winding is updated. It is false for i = 0 in both modes, which keeps
        // crossings[i - 1] in range.
        const bool wasInside = mode == PolyFillMode::Winding ? winding != 0 : (i % 2) == 1;
        winding += crossings[i].second;
        if (wasInside) {
            const std::int32_t first = PixelEdge(crossings[i - 1].first);
            const std::int32_t last = PixelEdge(crossings[i].first);
            if (last > first) {
                // In winding mode neighbouring gaps can both be inside. Downward crossings at 2
                // and 5 and upward ones at 8 and 11 give the gaps [2,5), [5,8) and [8,11), which
                // become the one span [2,11).
                if (!out.empty() && out.back().second >= first) {
                    out.back().second = std::max(out.back().second, last);
                } else {
                    out.emplace_back(first, last);
                }
            }
        }
    }
    return out;
}

// Cuts the row at every span end of both inputs. Between two neighbouring cuts coverage cannot
// change, so testing the left end decides the whole piece. Example: [0,10) minus [4,6) has cuts 0,
// 4, 6, 10 and yields [0,4) and [6,10).
Spans CombineSpans(const Spans& a, const Spans& b, RegionOp op) {
    if (op == RegionOp::Copy) {
        return a;
    }
    std::vector<std::int32_t> edges;
    for (const Span& s : a) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    for (const Span& s : b) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    std::sort(edges.begin(), edges.end());
    // Without removing duplicates, an end shared by both inputs would form a zero-width piece.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const auto covers = [](const Spans& spans, std::int32_t x) {
        return std::any_of(spans.begin(), spans.end(),
                           [x](const Span& s) { return s.first <= x && x < s.second; });
    };
    Spans out;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inA = covers(a, edges[i]);
        const bool inB = covers(b, edges[i]);
        bool in = false;
        switch (op) {
        case RegionOp::And:
            in = inA && inB;
            break;
        case RegionOp::Or:
            in = inA || inB;
            break;
        case RegionOp::Xor:
            in = inA != inB;
            break;
        // An operation not named above is treated as a minus b, so a new RegionOp value would
        // silently land here.
        default:
            in = inA && !inB;
            break;
        }
        if (!in) {
            continue;
        }
        // Joins touching pieces, so that equal coverage is always described by equal spans.
        if (!out.empty() && out.back().second == edges[i]) {
            out.back().second = edges[i + 1];
        } else {
            out.emplace_back(edges[i], edges[i + 1]);
        }
    }
    return out;
}

// Evaluates the region tree for a single row; a combined region recurses into both children with
// the same yc, so the work per row grows with the number of nodes.
Spans RowSpans(const Region& region, double yc) {
    switch (region.GetKind()) {
    case Region::Kind::Rect: {
        const Rect& r = region.GetRect();
        // The bottom edge is exclusive: a rectangle with top 2 and bottom 4 covers the centres 2.5
        // and 3.5 but not 4.5.
        if (r.Width() > 0 && r.top <= yc && yc < r.bottom) {
            return {Span{r.left, r.right}};
        }
        return {};
    }
    case Region::Kind::Polygon:
        return PolygonSpans(region.GetPoints(), region.GetFillMode(), yc);
    case Region::Kind::Combined:
        return CombineSpans(RowSpans(region.Left(), yc), RowSpans(region.Right(), yc),
                            region.GetOp());
    default:
        return {};
    }
}

void WriteRect(ByteWriter& w, const Rect& r) {
    w.WriteI32(r.left);
    w.WriteI32(r.top);
    w.WriteI32(r.right);
    w.WriteI32(r.bottom);
}

// Orders the edges of a rectangle that may be mirrored; EmitDib needs this for the bounds while
// recording the signed extents separately.
Rect Normalized(Rect r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// The result includes its right and bottom edges, as record bounds do, so a single point gives
// equal edges. With no points it is the inverted rectangle that stands for empty bounds.
Rect BoundsOf(std::span<const Point> points) {
    if (points.empty()) {
        return Rect{0, 0, -1, -1};
    }
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// Decides whether the compact form of a polygon record can be used without losing coordinate bits.
// True for an empty list.
bool FitsIn16Bits(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
}

// Writes a 32-byte region header (its own size, the type for rectangles, the count, the bytes of
// rectangles, the bound) and then 16 bytes per rectangle. Two rectangles take 32 + 32 = 64 bytes;
// an empty region is just the header with a zero bound.
void WriteRegionData(ByteWriter& w, const std::vector<Rect>& rects) {
    Rect bound{0, 0, 0, 0};
    if (!rects.empty()) {
        // Starting from the first rectangle rather than from zero keeps the origin out of the
        // bound.
        bound = rects[0];
        for (const Rect& r : rects) {
            bound.left = std::min(bound.left, r.left);
            bound.top = std::min(bound.top, r.top);
            bound.right = std::max(bound.right, r.right);
            bound.bottom = std::max(bound.bottom, r.bottom);
        }
    }
    w.WriteU32(32);
    w.WriteU32(1);
    w.WriteU32(static_cast<std::uint32_t>(rects.size()));
    w.WriteU32(static_cast<std::uint32_t>(rects.size() * 16));
    WriteRect(w, bound);
    for (const Rect& r : rects) {
        WriteRect(w, r);
    }
}

void WriteBrush(ByteWriter& w, std::uint32_t slot, const Brush& brush) {
    w.WriteU32(slot);
    w.WriteU32(static_cast<std::uint32_t>(brush.style));
    w.WriteU32(brush.color);
    w.WriteU32(static_cast<std::uint32_t>(brush.hatch));
}

// Example: 800 pixels on a device 1920 pixels and 508 mm wide are 800 * 508 * 100 / 1920 = 21167
// after rounding. The product is formed in double because it can exceed 32 bits. devicePixels must
// not be zero, which Finish ensures.
std::int32_t HundredthsOfMm(std::int32_t pixels, std::int32_t devicePixels, std::int32_t deviceMm) {
    return static_cast<std::int32_t>(
        std::lround(static_cast<double>(pixels) * deviceMm * 100.0 / devicePixels));
}

} // namespace

// Walks the rows of the region's bounds and keeps one open band, the rectangles from bandStart on.
// A row with the same spans stretches the band, and another row starts a new one. If rows 0 and 1
// cover [0,5) and row 2 covers [0,3) and [4,6), the result is (0,0,5,2), (0,2,3,3) and (4,2,6,3).
std::vector<Rect> RegionToRects(const Region& region) {
    const Rect bounds = region.Bounds();
    std::vector<Rect> out;
    Spans previous;
    std::size_t bandStart = 0;
    for (std::int32_t y = bounds.top; y < bounds.bottom; ++y) {
        // Sampling at the row's centre means that polygon vertices, which have whole coordinates,
        // never lie exactly on the scan line.
        Spans spans = RowSpans(region, y + 0.5);
        // The band can only grow if it ends at this row; the bottom check keeps repeated empty
        // rows from extending anything.
        if (!out.empty() && spans == previous && out.back().bottom == y) {
            for (std::size_t i = bandStart; i < out.size(); ++i) {
                out[i].bottom = y + 1;
            }
            continue;
        }
        // An empty row adds no rectangle but still closes the band, since previous becomes empty.
        bandStart = out.size();
        for (const Span& s : spans) {
            out.push_back(Rect{s.first, y, s.second, y + 1});
        }
        previous = std::move(spans);
    }
    return out;
}

EmfRecorder::EmfRecorder(std::int32_t width, std::int32_t height, DeviceContext* reference,
                         std::u16string_view description)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_reference(reference),
      m_description(description) {
    // After this m_reference is never null, so the other methods use it unchecked. m_ownReference
    // stays set only in this case, and CreateMemoryDC tests it to tell the two apart.
    if (!m_reference) {
        m_ownReference = std::make_unique<RecordingDeviceContext>(m_width, m_height);
        m_reference = m_ownReference.get();
    }
}

EmfRecorder::~EmfRecorder() = default;

void EmfRecorder::Emit(std::uint32_t type, const ByteWriter& body) {
    // Only recording stops here. Methods that also update the base class's state keep doing so
    // after Finish.
    if (m_finished) {
        return;
    }
    // The size field counts the 8 bytes of type and size plus the padded body: a 5-byte body is
    // padded to 8 and gives a record of 16.
    const std::size_t padded = (body.Size() + 3) / 4 * 4;
    m_records.WriteU32(type);
    m_records.WriteU32(static_cast<std::uint32_t>(8 + padded));
    m_records.WriteBytes(body.View());
    m_records.WriteZeros(padded - body.Size());
    // Counts the end record too, but not the header, which Finish adds.
    ++m_recordCount;
}

void EmfRecorder::EmitU32(std::uint32_t type, std::uint32_t value) {
    ByteWriter w;
    w.WriteU32(value);
    Emit(type, w);
}

// The header holds the total size and the record count, so it can only be written once all records
// exist. The end record goes first into m_records, then the header is built in a separate writer
// and the records are appended to it.
std::vector<std::uint8_t> EmfRecorder::Finish() {
    if (m_finished) {
        return m_result;
    }
    ByteWriter eof;
    eof.WriteU32(0);  // palette entries
    eof.WriteU32(16); // their offset
    eof.WriteU32(20); // size of this record, repeated
    Emit(emr::Eof, eof);
    // Must follow the end record, because Emit drops everything once this is set.
    m_finished = true;

    // Asks the reference directly, since our own GetDeviceCaps replaces the resolution with the
    // picture's size, which would make the frame wrong.
    const DeviceCaps caps = m_reference->GetDeviceCaps();
    Size device{caps.horzRes, caps.vertRes};
    Size mm{caps.horzSize, caps.vertSize};
    // A reference without usable dimensions is replaced by a device the size of the picture at 96
    // pixels per inch. At least 1 mm is kept because a very small picture rounds to 0: one pixel
    // is about 0.26 mm.
    if (device.cx <= 0 || device.cy <= 0 || mm.cx <= 0 || mm.cy <= 0) {
        device = Size{m_width, m_height};
        mm = Size{static_cast<std::int32_t>(std::lround(m_width * 25.4 / 96.0)),
                  static_cast<std::int32_t>(std::lround(m_height * 25.4 / 96.0))};
        mm.cx = std::max(mm.cx, 1);
        mm.cy = std::max(mm.cy, 1);
    }
    std::u16string description = m_description;
    // The description ends with two zeros, and both are included in the character count written
    // below. "abc" thus counts 5 characters or 10 bytes, is padded to 12, and makes the header 120
    // bytes long.
    if (!description.empty()) {
        description.push_back(u'\0');
        description.push_back(u'\0');
    }
    const std::size_t descriptionBytes = (description.size() * 2 + 3) / 4 * 4;
    const auto headerSize = static_cast<std::uint32_t>(kHeaderSize + descriptionBytes);
    ByteWriter out;
    out.WriteU32(emr::Header);
    out.WriteU32(headerSize);
    // Bounds include their last pixel, hence the - 1; the frame below uses the full extent.
    WriteRect(out, Rect{0, 0, m_width - 1, m_height - 1});
    WriteRect(out, Rect{0, 0, HundredthsOfMm(m_width, device.cx, mm.cx),
                        HundredthsOfMm(m_height, device.cy, mm.cy)});
    out.WriteU32(kEmfSignature);
    out.WriteU32(0x00010000u);
    out.WriteU32(static_cast<std::uint32_t>(headerSize + m_records.Size()));
    // One more for the header, which is itself a record.
    out.WriteU32(m_recordCount + 1);
    out.WriteU16(kHandleCount);
    out.WriteU16(0);
    out.WriteU32(static_cast<std::uint32_t>(description.size()));
    out.WriteU32(description.empty() ? 0 : kHeaderSize);
    out.WriteU32(0); // palette entries
    out.WriteI32(device.cx);
    out.WriteI32(device.cy);
    out.WriteI32(mm.cx);
    out.WriteI32(mm.cy);
    out.WriteU32(0); // pixel format size, offset, OpenGL
    out.WriteU32(0);
    out.WriteU32(0);
    // The device size again, in micrometres.
    out.WriteI32(mm.cx * 1000);
    out.WriteI32(mm.cy * 1000);
    for (char16_t c : description) {
        out.WriteU16(c);
    }
    out.WriteZeros(descriptionBytes - description.size() * 2);
    out.WriteBytes(m_records.View());
    m_result = out.TakeBytes();
    return m_result;
}

// Pens alternate between two slots: the new one is created in the free slot and selected, and only
// then is the other slot deleted, because an object still in use must not be deleted. The second
// call, for instance, creates and selects slot 2 and then deletes slot 1.
Pen EmfRecorder::SelectPen(const Pen& pen) {
    const std::uint32_t slot = kPenSlots[m_penSlot];
    ByteWriter w;
    w.WriteU32(slot);
    w.WriteU32(static_cast<std::uint32_t>(pen.style));
    w.WriteI32(pen.width);
    // The format stores the pen width as a point, of which only x counts.
    w.WriteI32(0);
    w.WriteU32(pen.color);
    Emit(emr::CreatePen, w);
    EmitU32(emr::SelectObject, slot);
    m_penSlot = 1 - m_penSlot;
    EmitU32(emr::DeleteObject, kPenSlots[m_penSlot]);
    return DeviceContextBase::SelectPen(pen);
}

// Works through its own pair of slots in the same create, select, delete order as SelectPen.
Brush EmfRecorder::SelectBrush(const Brush& brush) {
    const std::uint32_t slot = kBrushSlots[m_brushSlot];
    ByteWriter w;
    WriteBrush(w, slot, brush);
    Emit(emr::CreateBrushIndirect, w);
    EmitU32(emr::SelectObject, slot);
    m_brushSlot = 1 - m_brushSlot;
    EmitU32(emr::DeleteObject, kBrushSlots[m_brushSlot]);
    return DeviceContextBase::SelectBrush(brush);
}

// Writes the font's fields in the fixed order of the format's logical font, then swaps slots as
// SelectPen does. The order and width of each write are part of the record layout.
LogFont EmfRecorder::SelectFont(const LogFont& font) {
    const std::uint32_t slot = kFontSlots[m_fontSlot];
    ByteWriter w;
    w.WriteU32(slot);
    w.WriteI32(font.height);
    w.WriteI32(font.width);
    w.WriteI32(font.escapement);
    w.WriteI32(font.orientation);
    w.WriteI32(font.weight);
    w.WriteU8(font.italic);
    w.WriteU8(font.underline);
    w.WriteU8(font.strikeOut);
    w.WriteU8(font.charSet);
    w.WriteU8(font.outPrecision);
    w.WriteU8(font.clipPrecision);
    w.WriteU8(font.quality);
    w.WriteU8(font.pitchAndFamily);
    // The face field holds 32 characters with the terminating zero.
    for (std::size_t i = 0; i < kFaceNameChars; ++i) {
        // Copies at most 31 characters and fills the rest with zeros, so the field is terminated
        // even for a longer name.
        w.WriteU16(i + 1 < kFaceNameChars && i < font.faceName.size() ? font.faceName[i] : 0);
    }
    Emit(emr::ExtCreateFontIndirectW, w);
    EmitU32(emr::SelectObject, slot);
    m_fontSlot = 1 - m_fontSlot;
    EmitU32(emr::DeleteObject, kFontSlots[m_fontSlot]);
    // The base class keeps the name as shortened in the record, so later measuring asks for the
    // same font that playback will create.
    LogFont kept = font;
    if (kept.faceName.size() >= kFaceNameChars) {
        kept.faceName.resize(kFaceNameChars - 1);
    }
    return DeviceContextBase::SelectFont(kept);
}

// Like the state setters after it, records the new value and then lets the base class store it and
// supply the return value.
RasterOp EmfRecorder::SetRop2(RasterOp op) {
    EmitU32(emr::SetRop2, static_cast<std::uint32_t>(op));
    return DeviceContextBase::SetRop2(op);
}

BkMode EmfRecorder::SetBkMode(BkMode mode) {
    EmitU32(emr::SetBkMode, static_cast<std::uint32_t>(mode));
    return DeviceContextBase::SetBkMode(mode);
}

ColorRef EmfRecorder::SetBkColor(ColorRef color) {
    EmitU32(emr::SetBkColor, color);
    return DeviceContextBase::SetBkColor(color);
}

ColorRef EmfRecorder::SetTextColor(ColorRef color) {
    EmitU32(emr::SetTextColor, color);
    return DeviceContextBase::SetTextColor(color);
}

std::uint32_t EmfRecorder::SetTextAlign(std::uint32_t flags) {
    EmitU32(emr::SetTextAlign, flags);
    return DeviceContextBase::SetTextAlign(flags);
}

PolyFillMode EmfRecorder::SetPolyFillMode(PolyFillMode mode) {
    EmitU32(emr::SetPolyFillMode, static_cast<std::uint32_t>(mode));
    return DeviceContextBase::SetPolyFillMode(mode);
}

int EmfRecorder::SetStretchBltMode(int mode) {
    EmitU32(emr::SetStretchBltMode, static_cast<std::uint32_t>(mode));
    return DeviceContextBase::SetStretchBltMode(mode);
}

Point EmfRecorder::SetBrushOrg(Point origin) {
    ByteWriter w;
    w.WriteI32(origin.x);
    w.WriteI32(origin.y);
    Emit(emr::SetBrushOrgEx, w);
    return DeviceContextBase::SetBrushOrg(origin);
}

void EmfRecorder::SelectClipRgn(const Region* region) {
    ByteWriter w;
    // Zero bytes of region data with the copy mode remove the clipping. An empty region is
    // different: it is written as a header without rectangles and clips everything away.
    if (!region) {
        w.WriteU32(0);
        w.WriteU32(kRgnCopy);
        Emit(emr::ExtSelectClipRgn, w);
        return;
    }
    ByteWriter data;
    WriteRegionData(data, RegionToRects(*region));
    w.WriteU32(static_cast<std::uint32_t>(data.Size()));
    w.WriteU32(kRgnCopy);
    w.WriteBytes(data.View());
    Emit(emr::ExtSelectClipRgn, w);
}

Point EmfRecorder::MoveTo(std::int32_t x, std::int32_t y) {
    ByteWriter w;
    w.WriteI32(x);
    w.WriteI32(y);
    Emit(emr::MoveToEx, w);
    return DeviceContextBase::MoveTo(x, y);
}

bool EmfRecorder::LineTo(std::int32_t x, std::int32_t y) {
    ByteWriter w;
    w.WriteI32(x);
    w.WriteI32(y);
    Emit(emr::LineTo, w);
    // Drawing a line moves the current position to its end, so the tracked position has to follow.
    m_position = Point{x, y};
    return true;
}

namespace {

// With small set, coordinates are cut to 16 bits, so the caller must have checked them with
// FitsIn16Bits. Three points take 16 + 4 + 12 = 32 bytes in the small form and 44 in the large
// one.
void WritePoly(ByteWriter& w, std::span<const Point> points, bool small) {
    WriteRect(w, BoundsOf(points));
    w.WriteU32(static_cast<std::uint32_t>(points.size()));
    for (const Point& p : points) {
        if (small) {
            w.WriteI16(static_cast<std::int16_t>(p.x));
            w.WriteI16(static_cast<std::int16_t>(p.y));
        } else {
            w.WriteI32(p.x);
            w.WriteI32(p.y);
        }
    }
}

} // namespace

bool EmfRecorder::Polyline(std::span<const Point> points) {
    const bool small = FitsIn16Bits(points);
    ByteWriter w;
    WritePoly(w, points, small);
    // The record type tells the player how wide the points are, so it must be chosen by the same
    // flag as the body.
    Emit(small ? emr::Polyline16 : emr::Polyline, w);
    return true;
}

bool EmfRecorder::Polygon(std::span<const Point> points) {
    const bool small = FitsIn16Bits(points);
    ByteWriter w;
    WritePoly(w, points, small);
    Emit(small ? emr::Polygon16 : emr::Polygon, w);
    return true;
}

bool EmfRecorder::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
    ByteWriter w;
    WriteRect(w, Rect{left, top, right, bottom});
    Emit(emr::Rectangle, w);
    return true;
}

bool EmfRecorder::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom) {
    ByteWriter w;
    WriteRect(w, Rect{left, top, right, bottom});
    Emit(emr::Ellipse, w);
    return true;
}

bool EmfRecorder::Arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                      std::int32_t xStart, std::int32_t yStart, std::int32_t xEnd,
                      std::int32_t yEnd) {
    ByteWriter w;
    WriteRect(w, Rect{left, top, right, bottom});
    w.WriteI32(xStart);
    w.WriteI32(yStart);
    w.WriteI32(xEnd);
    w.WriteI32(yEnd);
    Emit(emr::Arc, w);
    return true;
}

// Shared by painting and filling. The two bodies differ only in the brush index, which a fill
// record carries between the data size and the data; for other types brushIndex is ignored.
void EmfRecorder::EmitRegion(std::uint32_t type, const Region& region, std::uint32_t brushIndex) {
    const std::vector<Rect> rects = RegionToRects(region);
    ByteWriter data;
    WriteRegionData(data, rects);
    ByteWriter w;
    WriteRect(w, region.Bounds());
    w.WriteU32(static_cast<std::uint32_t>(data.Size()));
    if (type == emr::FillRgn) {
        w.WriteU32(brushIndex);
    }
    w.WriteBytes(data.View());
    Emit(type, w);
}

bool EmfRecorder::FillRect(const Rect& rect, const Brush& brush) {
    return FillRgn(Region::FromRect(rect), brush);
}

bool EmfRecorder::PaintRgn(const Region& region) {
    // This record names no brush, so playback uses the one selected at that moment.
    EmitRegion(emr::PaintRgn, region, 0);
    return true;
}

// Creates the brush in its reserved slot, fills and deletes it again at once, leaving the slot
// free for the next fill. The brush is never selected, so the selected one needs no restoring.
bool EmfRecorder::FillRgn(const Region& region, const Brush& brush) {
    ByteWriter w;
    WriteBrush(w, kFillBrushSlot, brush);
    Emit(emr::CreateBrushIndirect, w);
    EmitRegion(emr::FillRgn, region, kFillBrushSlot);
    EmitU32(emr::DeleteObject, kFillBrushSlot);
    return true;
}

// Returns the reference as it is. Methods that measure select m_font on it themselves and put the
// earlier font back, since the device may be shared with other users.
DeviceContext& EmfRecorder::Measurer() const {
    return *m_reference;
}

// Measures each character on the reference and stores the advances with the text, so playback
// spaces it as measured here even if its font differs. The body is the fixed part, the padded
// string and then one advance per character.
bool EmfRecorder::TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) {
    // The advance of each character: its width in the font plus the character extra.
    std::vector<std::int32_t> dx;
    dx.reserve(text.size());
    {
        DeviceContext& ref = Measurer();
        const LogFont previousFont = ref.SelectFont(m_font);
        // Zero here keeps the extra from being counted twice, as m_charExtra is added by hand
        // below: a width of 7 with an extra of 2 gives an advance of 9.
        const int previousExtra = ref.SetTextCharacterExtra(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            dx.push_back(ref.GetTextExtent(text.substr(i, 1)).cx + m_charExtra);
        }
        ref.SetTextCharacterExtra(previousExtra);
        ref.SelectFont(previousFont);
    }
    const std::size_t count = text.size();
    // Offsets count from the start of the record: the 8 bytes Emit puts in front plus 68 bytes of
    // fixed fields.
    const std::uint32_t stringOffset = 76;
    // Padding keeps the advances aligned to 4 bytes. Three characters take 6 bytes, padded to 8,
    // so the advances start at 76 + 8 = 84.
    const std::size_t stringBytes = (count * 2 + 3) / 4 * 4;
    ByteWriter w;
    WriteRect(w, Rect{0, 0, -1, -1});
    w.WriteU32(1);    // compatible graphics mode
    w.WriteF32(0.0f); // scales, unused in that mode
    w.WriteF32(0.0f);
    w.WriteI32(x);
    w.WriteI32(y);
    w.WriteU32(static_cast<std::uint32_t>(count));
    w.WriteU32(stringOffset);
    w.WriteU32(0); // options
    WriteRect(w, Rect{0, 0, -1, -1});
    w.WriteU32(static_cast<std::uint32_t>(stringOffset + stringBytes));
    for (char16_t c : text) {
        w.WriteU16(c);
    }
    w.WriteZeros(stringBytes - count * 2);
    for (std::int32_t d : dx) {
        w.WriteI32(d);
    }
    Emit(emr::ExtTextOutW, w);
    return true;
}

TextMetrics EmfRecorder::GetTextMetrics() const {
    DeviceContext& ref = Measurer();
    const LogFont previous = ref.SelectFont(m_font);
    const TextMetrics metrics = ref.GetTextMetrics();
    ref.SelectFont(previous);
    return metrics;
}

Size EmfRecorder::GetTextExtent(std::u16string_view text) const {
    DeviceContext& ref = Measurer();
    const LogFont previousFont = ref.SelectFont(m_font);
    // Here the reference applies the extra itself, unlike in TextOut; both settings are restored
    // before returning.
    const int previousExtra = ref.SetTextCharacterExtra(m_charExtra);
    const Size size = ref.GetTextExtent(text);
    ref.SetTextCharacterExtra(previousExtra);
    ref.SelectFont(previousFont);
    return size;
}

std::vector<LogFont> EmfRecorder::EnumFontFamilies() const {
    return Measurer().EnumFontFamilies();
}

bool EmfRecorder::GetGlyphOutline(std::u16string_view character, GlyphOutline& out) const {
    DeviceContext& ref = Measurer();
    const LogFont previous = ref.SelectFont(m_font);
    const bool ok = ref.GetGlyphOutline(character, out);
    ref.SelectFont(previous);
    return ok;
}

// Builds a self-contained bitmap record: fixed fields, information header with masks and colour
// table, then the pixel bytes. Returns false without recording anything when the view is invalid
// or the writer fails.
bool EmfRecorder::EmitDib(const Rect& dest, std::int32_t sourceX, std::int32_t sourceY,
                          std::int32_t sourceWidth, std::int32_t sourceHeight, const DibView& dib) {
    if (!dib.IsValid()) {
        return false;
    }
    // The information header is written afresh from the view: masks of bit fields after it,
    // then the colour table.
    ByteWriter info;
    info.WriteU32(40);
    info.WriteI32(dib.width);
    // A negative height marks rows stored from the top down.
    info.WriteI32(dib.topDown ? -dib.height : dib.height);
    info.WriteU16(1);
    info.WriteU16(dib.bitCount);
    info.WriteU32(dib.compression);
    info.WriteU32(static_cast<std::uint32_t>(dib.bits.size()));
    info.WriteI32(0);
    info.WriteI32(0);
    info.WriteU32(static_cast<std::uint32_t>(dib.ColorCount()));
    info.WriteU32(0);
    // Compression 3 means bit fields, where the three colour masks must directly follow the
    // 40-byte header.
    if (dib.compression == 3) {
        info.WriteU32(dib.redMask);
        info.WriteU32(dib.greenMask);
        info.WriteU32(dib.blueMask);
    }
    info.WriteBytes(dib.colorTable);
    // The 8 bytes of type and size plus 72 bytes of fields written below; the offsets count from
    // the record's start.
    constexpr std::uint32_t kFixed = 80;
    const auto infoSize = static_cast<std::uint32_t>(info.Size());
    // Source rows of a bottom-up picture count from its bottom.
    const std::int32_t ySource = dib.topDown ? sourceY : dib.height - sourceY - sourceHeight;
    ByteWriter w;
    // Only the bounds are put in order. The destination corner and its extents further down keep
    // their signs, so a mirrored copy stays mirrored.
    WriteRect(w, Normalized(dest));
    w.WriteI32(dest.left);
    w.WriteI32(dest.top);
    w.WriteI32(sourceX);
    w.WriteI32(ySource);
    w.WriteI32(sourceWidth);
    w.WriteI32(sourceHeight);
    w.WriteU32(kFixed);
    w.WriteU32(infoSize);
    w.WriteU32(kFixed + infoSize);
    w.WriteU32(static_cast<std::uint32_t>(dib.bits.size()));
    w.WriteU32(0); // RGB colours
    w.WriteU32(kSrcCopy);
    w.WriteI32(dest.right - dest.left);
    w.WriteI32(dest.bottom - dest.top);
    w.WriteBytes(info.View());
    w.WriteBytes(dib.bits);
    // Checked before Emit so that an incomplete body never gets among the records.
    if (!w.Ok()) {
        return false;
    }
    Emit(emr::StretchDIBits, w);
    return true;
}

bool EmfRecorder::StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                                std::int32_t sourceWidth, std::int32_t sourceHeight,
                                const DibView& dib, BlitOp) {
    return EmitDib(Rect{x, y, x + width, y + height}, sourceX, sourceY, sourceWidth, sourceHeight,
                   dib);
}

// Reads the source pixel by pixel into a temporary bitmap and records that through EmitDib, so the
// picture does not depend on the source device afterwards.
bool EmfRecorder::CopyFrom(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                           std::int32_t sourceWidth, std::int32_t sourceHeight) {
    const std::int32_t w = std::abs(sourceWidth);
    const std::int32_t h = std::abs(sourceHeight);
    // Refuses empty areas and limits each side, which bounds the buffer allocated below.
    if (w == 0 || h == 0 || w > 65535 || h > 65535) {
        return false;
    }
    // The source's pixels as a bottom-up 24-bit picture.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h));
    const std::int32_t x0 = std::min(sourceX, sourceX + sourceWidth);
    const std::int32_t y0 = std::min(sourceY, sourceY + sourceHeight);
    for (std::int32_t row = 0; row < h; ++row) {
        std::uint8_t* line = bits.data() + static_cast<std::size_t>(h - 1 - row) * stride;
        for (std::int32_t col = 0; col < w; ++col) {
            const ColorRef c = source.GetPixel(x0 + col, y0 + row);
            // One unreadable pixel abandons the whole copy, and nothing has been recorded by then.
            // Another EmfRecorder as source always ends here, as its GetPixel returns this value.
            if (c == kInvalidColor) {
                return false;
            }
            // 24-bit pixels are stored blue first.
            line[col * 3] = static_cast<std::uint8_t>(GetBValue(c));
            line[col * 3 + 1] = static_cast<std::uint8_t>(GetGValue(c));
            line[col * 3 + 2] = static_cast<std::uint8_t>(GetRValue(c));
        }
    }
    DibView dib;
    dib.width = w;
    dib.height = h;
    dib.bitCount = 24;
    dib.stride = stride;
    dib.bits = bits;
    dib.redMask = 0x00FF0000;
    dib.greenMask = 0x0000FF00;
    dib.blueMask = 0x000000FF;
    // The source corner is 0, 0 because the buffer holds just the copied area; any scaling to
    // width and height is left to playback.
    return EmitDib(Rect{x, y, x + width, y + height}, 0, 0, w, h, dib);
}

bool EmfRecorder::BitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                         BlitOp) {
    // Source and destination sizes are the same, so nothing is scaled.
    return CopyFrom(x, y, width, height, source, sourceX, sourceY, width, height);
}

bool EmfRecorder::StretchBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const DeviceContext& source, std::int32_t sourceX,
                             std::int32_t sourceY, std::int32_t sourceWidth,
                             std::int32_t sourceHeight, BlitOp) {
    return CopyFrom(x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight);
}

DeviceCaps EmfRecorder::GetDeviceCaps() const {
    // The physical size in millimetres stays that of the reference; only the pixel size and the
    // stretching flag are replaced.
    DeviceCaps caps = m_reference->GetDeviceCaps();
    caps.horzRes = m_width;
    caps.vertRes = m_height;
    caps.canStretchDib = true;
    return caps;
}

std::unique_ptr<DeviceContext> EmfRecorder::CreateMemoryDC(std::int32_t width,
                                                           std::int32_t height) const {
    if (m_ownReference) {
        return nullptr;
    }
    return m_reference->CreateMemoryDC(width, height);
}

} // namespace gdi
