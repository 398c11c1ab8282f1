// Playing enhanced metafiles: the checked walk over the records, the logical-to-device mapping
// of the picture, its object table and its path, each record turned into device-context calls.
#include "platform/gdi/EmfPlayer.h"

#include "platform/bytes/ByteReader.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

namespace gdi {

namespace {

// Plays an enhanced metafile into a device context, scaled to a destination rectangle.
// CheckPicture reads the header and walks the whole record chain once without drawing; a second
// walk then hands the records in order to a Player, which keeps the mapping, object table, clip,
// path and save stack they build up. Coordinates pass from logical units through the world
// transform, the window and viewport, and the source frame to destination pixels before they reach
// the device. Begin has to run before the first record and End after the last, as End puts back
// the device state that Begin captured.
constexpr std::size_t kRecordHeader = 8;
// Chords of one Bezier piece and of an ellipse in a path.
constexpr int kBezierChords = 16;
constexpr int kEllipseChords = 64;
// Map modes.
constexpr std::uint32_t kMmText = 1;
// Modes 2 to 6, between kMmText and this one, are the fixed-unit modes handled by the default case
// of PageToDevice.
constexpr std::uint32_t kMmIsotropic = 7;
constexpr std::uint32_t kMmAnisotropic = 8;
// Combine modes of clip records and the world-transform modify modes.
constexpr std::uint32_t kRgnAnd = 1;
constexpr std::uint32_t kRgnCopy = 5;
constexpr std::uint32_t kMwtIdentity = 1;
constexpr std::uint32_t kMwtLeftMultiply = 2;
constexpr std::uint32_t kMwtRightMultiply = 3;
constexpr std::uint32_t kMwtSet = 4;
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
constexpr std::uint32_t kPatCopy = 0x00F00021u;
constexpr std::uint32_t kRdhRectangles = 1;
// Half the side of the square that stands for an unclipped plane. It is twice kDeviceLimit, so
// rounded coordinates fall inside it.
constexpr std::int32_t kFarAway = 1 << 30;
// Every device value the player hands on (coordinates, sizes, widths) is held within this, so
// that the sum or difference of two of them, which devices work out as rectangles and
// extents, cannot leave the 32-bit range however far a picture's numbers reach.
constexpr double kDeviceLimit = 1 << 29;

// A point in double precision, so that the mapping stages add no rounding of their own before Map
// makes whole pixels.
struct DPoint {
    double x = 0.0;
    double y = 0.0;
};

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Xform {
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;
    DPoint Apply(DPoint p) const {
        return DPoint{m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }
    // a then b.
    static Xform Then(const Xform& a, const Xform& b) {
        // The order matters. With a scaling by 2 and b moving x by 5, x = 3 goes to 11, while the
        // reverse order gives 16.
        Xform r;
        r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
        r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
        r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
        r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
        r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
        r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
        return r;
    }
};

using Object = std::variant<std::monostate, Pen, Brush, LogFont>;

// The settings that carry logical coordinates to the recording device, kept in one struct so that
// SaveDC and RestoreDC can copy them as a single value.
struct Mapping {
    std::uint32_t mapMode = kMmText;
    DPoint windowOrg;
    DPoint windowExt{1.0, 1.0};
    DPoint viewportOrg;
    DPoint viewportExt{1.0, 1.0};
    Xform world;
};

// One run of connected path points, already in destination pixels. A closed figure does not repeat
// its first point; StrokePath adds it when drawing.
struct Figure {
    std::vector<Point> points;
    bool closed = false;
};

// What SaveDC keeps of the player's own state (the device's state is kept by the device).
struct SavedState {
    Mapping mapping;
    std::optional<Region> clip;
    Pen pen;
    Brush brush;
    LogFont font;
    RasterOp rop;
    BkMode bkMode;
    ColorRef bkColor;
    ColorRef textColor;
    std::uint32_t align;
    PolyFillMode fillMode;
    int stretchMode;
    Point position;
};

// `v` rounded and held within the device limit; NaN goes to the low end.
std::int32_t Round(double v) {
    if (!(v > -kDeviceLimit)) {
        return static_cast<std::int32_t>(-kDeviceLimit);
    }
    if (!(v < kDeviceLimit)) {
        return static_cast<std::int32_t>(kDeviceLimit);
    }
    return static_cast<std::int32_t>(std::lround(v));
}

// Combines pieces[from, to) with an operation that is associative and commutative (Or, Xor) as
// a balanced tree, so that the depth grows with the logarithm of the count.
Region Balanced(const std::vector<Region>& pieces, std::size_t from, std::size_t to,
                RegionOp op) {
    if (to - from == 1) {
        return pieces[from];
    }
    const std::size_t mid = from + (to - from) / 2;
    return Region::Combine(Balanced(pieces, from, mid, op), Balanced(pieces, mid, to, op), op);
}

// Builds the union of rects[from, to), which must hold at least one rectangle, because the
// recursion in Balanced does not end for an empty range. RegionOfRects keeps that case away.
Region UnionOf(const std::vector<Rect>& rects, std::size_t from, std::size_t to) {
    std::vector<Region> pieces;
    pieces.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        pieces.push_back(Region::FromRect(rects[i]));
    }
    return Balanced(pieces, 0, pieces.size(), RegionOp::Or);
}

Region RegionOfRects(const std::vector<Rect>& rects) {
    return rects.empty() ? Region() : UnionOf(rects, 0, rects.size());
}

// Puts the edges in ascending order. A mapping that flips an axis, such as one with y running up,
// delivers them swapped.
Rect Normalized(Rect r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// Codes other than 7 and 10 are drawn as a plain copy.
RasterOp RopOf(std::uint32_t v) {
    switch (v) {
    case 7:
        return RasterOp::XorPen;
    case 10:
        return RasterOp::NotXorPen;
    default:
        return RasterOp::CopyPen;
    }
}

// Builds a new object for a stock index whose marker bit has already been removed. The font
// indexes share one default LogFont, and an unlisted index gives an empty object, which
// SelectObject passes over.
Object StockObject(std::uint32_t index) {
    switch (index) {
    case 0:
    case 18:
        return Brush::SolidBrush(Rgb(255, 255, 255));
    case 1:
        return Brush::SolidBrush(Rgb(192, 192, 192));
    case 2:
        return Brush::SolidBrush(Rgb(128, 128, 128));
    case 3:
        return Brush::SolidBrush(Rgb(64, 64, 64));
    case 4:
        return Brush::SolidBrush(Rgb(0, 0, 0));
    case 5:
        return Brush::NullBrush();
    case 6:
        return Pen{PenStyle::Solid, 1, Rgb(255, 255, 255)};
    case 7:
    case 19:
        return Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)};
    case 8:
        return Pen::NullPen();
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        return LogFont{};
    default:
        return std::monostate{};
    }
}

// Holds the state that one picture builds up while its records are played. The path and the
// current position are in destination pixels, whereas the objects in the table stay in logical
// units until they are selected. The device context is held by reference and must outlive the
// player.
class Player {
public:
    // Works out which area of the recording device the destination shows. The frame is in
    // hundredths of a millimetre: with 1920 pixels over 508 mm, a right edge of 2540 becomes 2540
    // * 3.78 / 100, about 96 pixels. A missing device size falls back to 96 pixels per inch, and
    // an empty frame to the bounds.
    Player(DeviceContext& dc, const EmfHeader& header, const Rect& dest) : m_dc(dc), m_dest(dest) {
        const double pxPerMmX = header.millimeters.cx > 0 && header.device.cx > 0
                                    ? static_cast<double>(header.device.cx) / header.millimeters.cx
                                    : 96.0 / 25.4;
        const double pxPerMmY = header.millimeters.cy > 0 && header.device.cy > 0
                                    ? static_cast<double>(header.device.cy) / header.millimeters.cy
                                    : 96.0 / 25.4;
        m_pxPerMm = DPoint{pxPerMmX, pxPerMmY};
        // The frame in device units of the recording device is what the destination shows.
        m_source = Rect{Round(header.frame.left * pxPerMmX / 100.0),
                        Round(header.frame.top * pxPerMmY / 100.0),
                        Round(header.frame.right * pxPerMmX / 100.0),
                        Round(header.frame.bottom * pxPerMmY / 100.0)};
        if (m_source.Width() <= 0 || m_source.Height() <= 0) {
            // Bounds include their right and bottom edges.
            m_source = Rect{Round(header.bounds.left), Round(header.bounds.top),
                            Round(header.bounds.right + 1.0), Round(header.bounds.bottom + 1.0)};
        }
        // One slot exists even when the header names no handles. The table is not resized
        // afterwards, so the addresses of its slots, which Lookup hands out, stay valid.
        m_objects.resize(std::max<std::size_t>(header.handleCount, 1));
    }

    // DeviceToDest divides by these two sizes, so playing must not start unless both are positive.
    bool Usable() const { return m_source.Width() > 0 && m_source.Height() > 0; }

    // Saves the device's state first, then sets the defaults that a picture counts on at its
    // start. In the other order the defaults themselves would be captured and End would restore
    // those. The character extra is kept apart, as SavedState has no field for it.
    void Begin() {
        m_saved = Capture();
        m_savedExtra = m_dc.GetTextCharacterExtra();
        m_dc.SelectPen(Pen{PenStyle::Solid, 1, Rgb(0, 0, 0)});
        m_dc.SelectBrush(Brush::SolidBrush(Rgb(255, 255, 255)));
        m_dc.SelectFont(LogFont{});
        m_dc.SetRop2(RasterOp::CopyPen);
        m_dc.SetBkMode(BkMode::Opaque);
        m_dc.SetBkColor(Rgb(255, 255, 255));
        m_dc.SetTextColor(Rgb(0, 0, 0));
        m_dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
        m_dc.SetPolyFillMode(PolyFillMode::Alternate);
        m_dc.SetStretchBltMode(static_cast<int>(StretchMode::BlackOnWhite));
    }

    void End() {
        Restore(m_saved);
        if (m_clipTouched) {
            m_dc.SelectClipRgn(nullptr);
        }
        // PlayText may have changed the extra; the device is spared the call when it did not.
        if (m_dc.GetTextCharacterExtra() != m_savedExtra) {
            m_dc.SetTextCharacterExtra(m_savedExtra);
        }
    }

    void Play(std::uint32_t type, ByteReader& r);

private:
    // Takes the pen and font from the device as they are selected, so their sizes are already in
    // destination pixels. Mapping, clip and position come from the player itself.
    SavedState Capture() const {
        SavedState s{m_map,
                     m_clip,
                     m_dc.GetPen(),
                     m_dc.GetBrush(),
                     m_dc.GetFont(),
                     m_dc.GetRop2(),
                     m_dc.GetBkMode(),
                     m_dc.GetBkColor(),
                     m_dc.GetTextColor(),
                     m_dc.GetTextAlign(),
                     m_dc.GetPolyFillMode(),
                     m_dc.GetStretchBltMode(),
                     m_position};
        return s;
    }
    // Selects the captured objects directly, without ScaledPen or ScaledFont, because a record's
    // pen or font was scaled when it was first selected and a second pass would change its size
    // again.
    void Restore(const SavedState& s) {
        m_map = s.mapping;
        m_dc.SelectPen(s.pen);
        m_dc.SelectBrush(s.brush);
        m_dc.SelectFont(s.font);
        m_dc.SetRop2(s.rop);
        m_dc.SetBkMode(s.bkMode);
        m_dc.SetBkColor(s.bkColor);
        m_dc.SetTextColor(s.textColor);
        m_dc.SetTextAlign(s.align);
        m_dc.SetPolyFillMode(s.fillMode);
        m_dc.SetStretchBltMode(s.stretchMode);
        m_position = s.position;
        // With no clip before or after, the device is not called, so a picture without clip
        // records leaves its clip alone.
        if (s.clip.has_value() || m_clip.has_value()) {
            m_clip = s.clip;
            ApplyClip();
        }
    }

    // ---- Mapping ----

    // Recording-device units to destination pixels.
    DPoint DeviceToDest(DPoint p) const {
        // The edges are widened before subtracting, so that a very large rectangle cannot
        // overflow. With a source from 0 to 96 and a destination from 0 to 192, x = 48 lands on
        // 96.
        const double destWidth = static_cast<double>(m_dest.right) - m_dest.left;
        const double destHeight = static_cast<double>(m_dest.bottom) - m_dest.top;
        return DPoint{m_dest.left +
                          (p.x - m_source.left) * destWidth / static_cast<double>(m_source.Width()),
                      m_dest.top + (p.y - m_source.top) * destHeight /
                                       static_cast<double>(m_source.Height())};
    }
    // The middle stage of the mapping: takes coordinates that have been through the world
    // transform to recording-device units, as the current map mode demands.
    DPoint PageToDevice(DPoint p) const {
        const Mapping& m = m_map;
        const double x = p.x - m.windowOrg.x;
        const double y = p.y - m.windowOrg.y;
        switch (m.mapMode) {
        case kMmText:
            return DPoint{x + m.viewportOrg.x, y + m.viewportOrg.y};
        case kMmIsotropic:
        case kMmAnisotropic: {
            double sx = m.windowExt.x != 0.0 ? m.viewportExt.x / m.windowExt.x : 1.0;
            double sy = m.windowExt.y != 0.0 ? m.viewportExt.y / m.windowExt.y : 1.0;
            // Both axes take the smaller scale and keep their own sign. A window of 100 x 100 over
            // a viewport of 200 x -300 gives the scales 2 and -3, which become 2 and -2.
            if (m.mapMode == kMmIsotropic) {
                const double s = std::min(std::fabs(sx), std::fabs(sy));
                sx = sx < 0 ? -s : s;
                sy = sy < 0 ? -s : s;
            }
            return DPoint{x * sx + m.viewportOrg.x, y * sy + m.viewportOrg.y};
        }
        default: {
            // The metric and English modes: fixed units per millimetre, y up.
            static constexpr double UnitsPerMm[] = {10.0, 100.0, 1.0 / 0.254, 1.0 / 0.0254,
                                                    1440.0 / 25.4};
            // Mode 2 picks the first entry and mode 6 the last. Play accepts modes 1 to 8, and the
            // cases above take 1, 7 and 8, so the subtraction cannot wrap.
            const std::size_t i = std::min<std::size_t>(m.mapMode - 2, 4);
            return DPoint{x * m_pxPerMm.x / UnitsPerMm[i] + m.viewportOrg.x,
                          -y * m_pxPerMm.y / UnitsPerMm[i] + m.viewportOrg.y};
        }
        }
    }
    DPoint MapD(double x, double y) const {
        return DeviceToDest(PageToDevice(m_map.world.Apply(DPoint{x, y})));
    }
    Point Map(double x, double y) const {
        const DPoint d = MapD(x, y);
        return Point{Round(d.x), Round(d.y)};
    }
    // For values already in recording-device units, such as clip regions and the brush origin;
    // they skip the world transform, window and viewport.
    Point MapDevice(double x, double y) const {
        const DPoint d = DeviceToDest(DPoint{x, y});
        return Point{Round(d.x), Round(d.y)};
    }
    // Lengths along x and y of one logical unit, and whether the mapping mirrors.
    DPoint Scale() const {
        // Measures how far the unit steps move from the mapped origin, so offsets cancel out;
        // hypot gives the true length when the axes are rotated.
        const DPoint o = MapD(0, 0);
        const DPoint ax = MapD(1, 0);
        const DPoint ay = MapD(0, 1);
        return DPoint{std::hypot(ax.x - o.x, ax.y - o.y), std::hypot(ay.x - o.x, ay.y - o.y)};
    }
    // Looks at the sign of the determinant of the mapped axes. If y is flipped, the unit steps map
    // to (1, 0) and (0, -1), the result is -1, and the mapping mirrors.
    bool Mirrors() const {
        const DPoint o = MapD(0, 0);
        const DPoint ax = MapD(1, 0);
        const DPoint ay = MapD(0, 1);
        return (ax.x - o.x) * (ay.y - o.y) - (ax.y - o.y) * (ay.x - o.x) < 0;
    }
    // Maps two opposite corners and sorts the result, so that flipped axes still give left <=
    // right and top <= bottom.
    Rect MapBox(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) const {
        const Point a = Map(l, t);
        const Point c = Map(r, b);
        return Normalized(Rect{a.x, a.y, c.x, c.y});
    }

    // ---- Objects ----

    Pen ScaledPen(Pen pen) const {
        // Width 0 is left as it is. A positive width is scaled by the mean of the two axes and
        // held at 1 pixel or more: width 10 at scales 0.2 and 0.4 becomes 3.
        if (pen.width > 0) {
            const DPoint s = Scale();
            pen.width = std::max(1, Round(pen.width * (s.x + s.y) / 2.0));
        }
        return pen;
    }
    // The factors from Scale are lengths and so not negative, which means that a negative font
    // height does not turn positive here.
    LogFont ScaledFont(LogFont font) const {
        const DPoint s = Scale();
        font.height = Round(font.height * s.y);
        font.width = Round(font.width * s.x);
        return font;
    }
    // Slot 0 and indexes beyond the header's handle count are ignored, so a record cannot write
    // outside the table. An object already in the slot is replaced.
    void Store(std::uint32_t index, Object object) {
        if (index == 0 || index >= m_objects.size()) {
            return;
        }
        m_objects[index] = std::move(object);
    }
    // Stock objects are built into m_stock on request, so a pointer to one describes that object
    // until the next stock lookup overwrites it. An index beyond the table gives null, whereas an
    // unused slot gives a pointer to an empty object.
    const Object* Lookup(std::uint32_t index) const {
        if (index & kEmfStockObject) {
            m_stock = StockObject(index & ~kEmfStockObject);
            return &m_stock;
        }
        return index < m_objects.size() ? &m_objects[index] : nullptr;
    }
    // The table keeps the logical object; the device gets a copy scaled by the mapping in force at
    // this moment. Brushes go through unscaled, and an empty slot changes nothing.
    void SelectObject(std::uint32_t index) {
        const Object* object = Lookup(index);
        if (!object) {
            return;
        }
        if (const Pen* pen = std::get_if<Pen>(object)) {
            m_dc.SelectPen(ScaledPen(*pen));
        } else if (const Brush* brush = std::get_if<Brush>(object)) {
            m_dc.SelectBrush(*brush);
        } else if (const LogFont* font = std::get_if<LogFont>(object)) {
            m_dc.SelectFont(ScaledFont(*font));
        }
    }

    // ---- Clip ----

    void ApplyClip() {
        m_clipTouched = true;
        m_dc.SelectClipRgn(m_clip ? &*m_clip : nullptr);
    }
    // Combines a region in destination pixels with the current clip and passes the result to the
    // device. If there is no clip, the operation starts from a square that covers the reachable
    // coordinates, so intersecting it with a region leaves that region. Copy replaces the clip
    // outright, and a mode outside 1 to 5 is ignored.
    void CombineClip(const Region& region, std::uint32_t mode) {
        const Region everything = Region::FromRect(Rect{-kFarAway, -kFarAway, kFarAway, kFarAway});
        if (mode == kRgnCopy) {
            m_clip = region;
        } else if (mode >= kRgnAnd && mode < kRgnCopy) {
            if (m_clip && m_clip->Depth() >= Region::MaxDepth) {
                // The region cannot nest deeper (see Region): the clip stays as it is.
                return;
            }
            m_clip =
                Region::Combine(m_clip ? *m_clip : everything, region, static_cast<RegionOp>(mode));
        } else {
            return;
        }
        ApplyClip();
    }

    // ---- Region data ----

    // The rectangles of a region-data block, mapped to the destination by `map`.
    template <typename MapFn>
    bool ReadRegionData(ByteReader& r, std::uint32_t size, MapFn map, std::vector<Rect>& out) {
        ByteReader data = r.Sub(size);
        const std::uint32_t headerSize = data.ReadU32();
        const std::uint32_t kind = data.ReadU32();
        const std::uint32_t count = data.ReadU32();
        // Comparing the count with the number of 16-byte rectangles left keeps the reserve below
        // in proportion to the data held.
        if (!data.Ok() || headerSize < 32 || kind != kRdhRectangles || !data.Seek(headerSize) ||
            count > data.Remaining() / 16) {
            return false;
        }
        out.clear();
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int32_t l = data.ReadI32();
            const std::int32_t t = data.ReadI32();
            const std::int32_t rr = data.ReadI32();
            const std::int32_t b = data.ReadI32();
            const Point a = map(l, t);
            const Point c = map(rr, b);
            const Rect rect = Normalized(Rect{a.x, a.y, c.x, c.y});
            // Rectangles that shrink to nothing when rounded are dropped, so a block that was read
            // correctly may still yield an empty list.
            if (rect.Width() > 0 && rect.Height() > 0) {
                out.push_back(rect);
            }
        }
        return data.Ok();
    }
    template <typename MapFn>
    std::optional<Region> ReadRegion(ByteReader& r, std::uint32_t size, MapFn map) {
        // No value means that the block could not be read; an empty region means that it was read
        // and covers nothing. The clip record needs the difference: the first leaves the clip as
        // it is, the second can clip everything away.
        std::vector<Rect> rects;
        if (!ReadRegionData(r, size, map, rects)) {
            return std::nullopt;
        }
        return RegionOfRects(rects);
    }

    // ---- Points and figures ----

    // count points of 16 or 32 bits each coordinate; false when they do not fit.
    bool ReadPoints(ByteReader& r, std::uint32_t count, bool small, std::vector<Point>& out) const {
        // A point takes 4 or 8 bytes. Dividing what is left avoids the overflow that multiplying a
        // 32-bit count could cause.
        if (count > r.Remaining() / (small ? 4 : 8)) {
            return false;
        }
        out.clear();
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const double x = small ? r.ReadI16() : r.ReadI32();
            const double y = small ? r.ReadI16() : r.ReadI32();
            out.push_back(Map(x, y));
        }
        return r.Ok();
    }
    // Turns a start point and groups of three (two controls and an end) into chords, with each
    // group starting where the one before ended. Four points give 1 + 16 = 17; one or two points
    // left over at the end are ignored.
    static void FlattenBezier(const std::vector<Point>& pts, std::vector<Point>& out) {
        if (pts.empty()) {
            return;
        }
        out.push_back(pts[0]);
        for (std::size_t i = 1; i + 2 < pts.size(); i += 3) {
            const Point p0 = pts[i - 1], p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
            for (int k = 1; k <= kBezierChords; ++k) {
                const double t = static_cast<double>(k) / kBezierChords;
                const double u = 1.0 - t;
                // The cubic weights add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At the
                // last chord u is 0, so the piece ends exactly on p3.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.push_back(Point{Round(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                                    Round(a * p0.y + b * p1.y + c * p2.y + d * p3.y)});
            }
        }
    }
    // Adds points to the last figure, or to a new one when startNew is set or there is none yet.
    // Closing also pushes an empty figure, so that what follows does not join the closed one.
    // PathRegion and StrokePath pass over such empty figures by their point count.
    void PathAppend(const std::vector<Point>& pts, bool startNew, bool closed) {
        if (pts.empty()) {
            return;
        }
        if (startNew || m_path.empty()) {
            m_path.push_back(Figure{});
        }
        Figure& f = m_path.back();
        f.points.insert(f.points.end(), pts.begin(), pts.end());
        if (closed) {
            f.closed = true;
            m_path.push_back(Figure{});
        }
        m_position = pts.back();
    }
    // A run of points from the current position (the "To" records).
    void DrawFromCurrent(std::vector<Point> pts) {
        if (pts.empty()) {
            return;
        }
        if (m_inPath) {
            // A figure without points has to begin at the current position; one that has points is
            // simply continued.
            if (m_path.empty() || m_path.back().points.empty()) {
                pts.insert(pts.begin(), m_position);
            }
            PathAppend(pts, false, false);
            return;
        }
        pts.insert(pts.begin(), m_position);
        m_dc.Polyline(pts);
        m_position = pts.back();
        // Keeps the device's own position in step, as a LineTo record outside a path calls the
        // device's LineTo, which is given no start point.
        m_dc.MoveTo(m_position.x, m_position.y);
    }
    void DrawPolyline(const std::vector<Point>& pts) {
        if (m_inPath) {
            PathAppend(pts, true, false);
        } else {
            m_dc.Polyline(pts);
        }
    }
    void DrawPolygon(const std::vector<Point>& pts) {
        if (m_inPath) {
            PathAppend(pts, true, true);
        } else {
            m_dc.Polygon(pts);
        }
    }
    // Joins the figures of the path into one region. Those with fewer than three points enclose
    // nothing and are left out. Under Winding the pieces are united; otherwise they are joined
    // with Xor, so a square inside a square leaves a hole.
    Region PathRegion() const {
        const RegionOp op =
            m_dc.GetPolyFillMode() == PolyFillMode::Winding ? RegionOp::Or : RegionOp::Xor;
        std::vector<Region> pieces;
        for (const Figure& f : m_path) {
            if (f.points.size() >= 3) {
                pieces.push_back(Region::FromPolygon(f.points, m_dc.GetPolyFillMode()));
            }
        }
        return pieces.empty() ? Region() : Balanced(pieces, 0, pieces.size(), op);
    }
    void StrokePath() {
        for (const Figure& f : m_path) {
            if (f.points.size() < 2) {
                continue;
            }
            std::vector<Point> pts = f.points;
            // The closing edge is added to a copy, so the figure itself stays without a repeated
            // point.
            if (f.closed) {
                pts.push_back(pts.front());
            }
            m_dc.Polyline(pts);
        }
    }

    void PlayText(ByteReader& r, bool wide);
    void PlayBitmap(ByteReader& r, std::uint32_t type);
    void PlayPolyPoly(ByteReader& r, bool small, bool polygon);

    DeviceContext& m_dc;
    Rect m_dest;
    Rect m_source;
    DPoint m_pxPerMm;
    Mapping m_map;
    std::vector<Object> m_objects;
    mutable Object m_stock;
    std::optional<Region> m_clip;
    bool m_clipTouched = false;
    std::vector<SavedState> m_stack;
    SavedState m_saved{};
    int m_savedExtra = 0;
    Point m_position;
    bool m_inPath = false;
    // Outlives EndPath: the points wait here until a fill, stroke or clip record uses and clears
    // them, or until BeginPath or AbortPath drops them.
    std::vector<Figure> m_path;
};

void Player::PlayText(ByteReader& r, bool wide) {
    // The string and spacing offsets count from the first byte of the record, header included.
    // They are therefore checked against the full size and added to r.Data(), not to the reading
    // position.
    const std::size_t recordSize = r.Size();
    r.Skip(16 + 12); // bounds, graphics mode, scales
    const std::int32_t x = r.ReadI32();
    const std::int32_t y = r.ReadI32();
    const std::uint32_t count = r.ReadU32();
    const std::uint32_t offString = r.ReadU32();
    r.Skip(4 + 16); // options, clip rectangle
    const std::uint32_t offDx = r.ReadU32();
    if (!r.Ok() || count == 0) {
        return;
    }
    const std::size_t unit = wide ? 2 : 1;
    // The count is tested by division, because count * unit might wrap where size_t has 32 bits.
    if (offString > recordSize || count > (recordSize - offString) / unit) {
        return;
    }
    std::u16string text;
    ByteReader s(r.Data() + offString, count * unit);
    if (wide) {
        for (std::uint32_t i = 0; i < count; ++i) {
            text.push_back(static_cast<char16_t>(s.ReadU16()));
        }
    } else {
        // The byte form is code page 932 text, where two bytes may make up one character, so
        // text.size() can be smaller than count.
        text = cp932::ToWide(std::string_view(reinterpret_cast<const char*>(s.Data()), count));
    }
    // The spacing array gives each character's advance; what it adds to the font's own widths,
    // spread evenly, is the character extra of the device.
    if (offDx != 0 && offDx <= recordSize && count <= (recordSize - offDx) / 4) {
        ByteReader d(r.Data() + offDx, count * 4);
        double total = 0.0;
        for (std::uint32_t i = 0; i < count; ++i) {
            total += d.ReadI32();
        }
        const DPoint scale = Scale();
        const int current = m_dc.GetTextCharacterExtra();
        // Taking off the extra now in force leaves the font's own widths. Two characters whose
        // advances sum to 40 at scale 0.5 need 20 pixels; if the font takes 16, the new extra is
        // (20 - 16) / 2 = 2.
        const double natural = static_cast<double>(m_dc.GetTextExtent(text).cx) -
                               static_cast<double>(current) * static_cast<double>(text.size());
        const int extra = Round((total * scale.x - natural) / static_cast<double>(text.size()));
        if (extra != current) {
            m_dc.SetTextCharacterExtra(extra);
        }
    }
    const Point at = Map(x, y);
    if (m_inPath) {
        return;
    }
    m_dc.TextOut(at.x, at.y, text);
}

// The record kinds hold much the same values in different orders. BitBlt has no source size and
// takes the destination's, while StretchBlt appends its own at the end. Nothing is drawn until the
// fields have been read in full.
void Player::PlayBitmap(ByteReader& r, std::uint32_t type) {
    const std::size_t recordSize = r.Size();
    r.Skip(16); // bounds
    std::int32_t xDest = r.ReadI32();
    std::int32_t yDest = r.ReadI32();
    std::int32_t cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t rop = kSrcCopy, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    if (type == emr::StretchDIBits) {
        xSrc = r.ReadI32();
        ySrc = r.ReadI32();
        cxSrc = r.ReadI32();
        cySrc = r.ReadI32();
        offBmi = r.ReadU32();
        cbBmi = r.ReadU32();
        offBits = r.ReadU32();
        cbBits = r.ReadU32();
        r.ReadU32(); // colour usage
        rop = r.ReadU32();
        cxDest = r.ReadI32();
        cyDest = r.ReadI32();
    } else {
        cxDest = r.ReadI32();
        cyDest = r.ReadI32();
        rop = r.ReadU32();
        xSrc = r.ReadI32();
        ySrc = r.ReadI32();
        r.Skip(24 + 4 + 4); // source transform, background colour, colour usage
        offBmi = r.ReadU32();
        cbBmi = r.ReadU32();
        offBits = r.ReadU32();
        cbBits = r.ReadU32();
        cxSrc = cxDest;
        cySrc = cyDest;
        if (type == emr::StretchBlt) {
            cxSrc = r.ReadI32();
            cySrc = r.ReadI32();
        }
    }
    if (!r.Ok()) {
        return;
    }
    const Point a = Map(xDest, yDest);
    // Added in double, since a position plus a size may go beyond 32 bits.
    const Point b = Map(static_cast<double>(xDest) + cxDest, static_cast<double>(yDest) + cyDest);
    // A record without a bitmap can still fill its area with the current brush.
    if (cbBmi == 0) {
        if (rop == kPatCopy && !m_inPath) {
            m_dc.FillRect(Normalized(Rect{a.x, a.y, b.x, b.y}), m_dc.GetBrush());
        }
        return;
    }
    // With a bitmap, just the plain copy is drawn. Both parts must lie inside the record before
    // the pointers below are formed.
    if (rop != kSrcCopy || offBmi > recordSize || cbBmi > recordSize - offBmi ||
        offBits > recordSize || cbBits > recordSize - offBits) {
        return;
    }
    // Header and pixels may lie apart in the record. Joined here, they form a packed bitmap whose
    // pixels start at cbBmi. The view from ParseDib points into this vector, which therefore has
    // to live until the drawing call returns.
    std::vector<std::uint8_t> packed(r.Data() + offBmi, r.Data() + offBmi + cbBmi);
    packed.insert(packed.end(), r.Data() + offBits, r.Data() + offBits + cbBits);
    DibView dib;
    if (!ParseDib(packed, cbBmi, dib)) {
        return;
    }
    // Source rows count from the bottom of a bottom-up picture.
    const double sy = dib.topDown ? ySrc : static_cast<double>(dib.height) - ySrc - cySrc;
    // For a bottom-up bitmap of 100 rows, ySrc 10 and cySrc 30 give sy = 60. A mapping that flips
    // an axis makes the destination width or height negative, and it is passed on that way.
    m_dc.StretchDIBits(a.x, a.y, b.x - a.x, b.y - a.y, Round(xSrc), Round(sy), Round(cxSrc),
                       Round(cySrc), dib, BlitOp::SrcCopy);
}

// Reads several point lists from one record: first their counts, then the points in a single run
// that is cut up by those counts. Counts that do not add up to the stated total reject the whole
// record.
void Player::PlayPolyPoly(ByteReader& r, bool small, bool polygon) {
    r.Skip(16);
    const std::uint32_t polys = r.ReadU32();
    const std::uint32_t total = r.ReadU32();
    if (!r.Ok() || polys > r.Remaining() / 4) {
        return;
    }
    std::vector<std::uint32_t> counts(polys);
    // Held in 64 bits, so that large counts cannot wrap around and match the total by accident.
    std::uint64_t sum = 0;
    for (std::uint32_t& c : counts) {
        c = r.ReadU32();
        sum += c;
    }
    std::vector<Point> all;
    if (sum != total || !ReadPoints(r, total, small, all)) {
        return;
    }
    std::vector<std::vector<Point>> pieces;
    std::size_t at = 0;
    for (std::uint32_t c : counts) {
        pieces.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                            all.begin() + static_cast<std::ptrdiff_t>(at + c));
        at += c;
    }
    if (!polygon) {
        for (const auto& p : pieces) {
            DrawPolyline(p);
        }
        return;
    }
    // Inside a path the polygons become closed figures and are filled later with the rest; a
    // single polygon has nothing to be joined with.
    if (m_inPath || pieces.size() == 1) {
        for (const auto& p : pieces) {
            DrawPolygon(p);
        }
        return;
    }
    // Polygons with holes fill together by the fill mode, then each outline is drawn.
    std::vector<Figure> saved;
    // PathRegion and StrokePath work on m_path, so it is lent to the pieces for the moment. A path
    // that has been finished but not yet used is swapped back afterwards.
    saved.swap(m_path);
    for (const auto& p : pieces) {
        m_path.push_back(Figure{p, true});
    }
    m_dc.PaintRgn(PathRegion());
    StrokePath();
    m_path.swap(saved);
}

// Carries out one record. Parameters are read first and checked with r.Ok(), so a record too short
// for its fields changes nothing. Unknown types are passed over and the picture goes on.
void Player::Play(std::uint32_t type, ByteReader& r) {
    r.Skip(kRecordHeader);
    switch (type) {
    case emr::SetWindowExtEx:
    case emr::SetWindowOrgEx:
    case emr::SetViewportExtEx:
    case emr::SetViewportOrgEx: {
        const std::int32_t x = r.ReadI32();
        const std::int32_t y = r.ReadI32();
        if (!r.Ok()) {
            return;
        }
        const DPoint p{static_cast<double>(x), static_cast<double>(y)};
        if (type == emr::SetWindowExtEx) {
            // A zero extent would collapse the axis or leave it without a scale in PageToDevice,
            // so the previous extent stays.
            if (x != 0 && y != 0) {
                m_map.windowExt = p;
            }
        } else if (type == emr::SetWindowOrgEx) {
            m_map.windowOrg = p;
        } else if (type == emr::SetViewportExtEx) {
            if (x != 0 && y != 0) {
                m_map.viewportExt = p;
            }
        } else {
            m_map.viewportOrg = p;
        }
        return;
    }
    case emr::SetMapMode: {
        const std::uint32_t mode = r.ReadU32();
        if (r.Ok() && mode >= kMmText && mode <= kMmAnisotropic) {
            m_map.mapMode = mode;
        }
        return;
    }
    case emr::SetWorldTransform:
    case emr::ModifyWorldTransform: {
        Xform x;
        x.m11 = r.ReadF32();
        x.m12 = r.ReadF32();
        x.m21 = r.ReadF32();
        x.m22 = r.ReadF32();
        x.dx = r.ReadF32();
        x.dy = r.ReadF32();
        // Setting a transform is treated as a modify record with a fixed mode, because its record
        // has no mode field to read.
        const std::uint32_t mode = type == emr::SetWorldTransform ? kMwtSet : r.ReadU32();
        // An infinite or NaN part makes the sum non-finite, so one test covers the six values. Six
        // floats added in double cannot overflow by themselves.
        if (!r.Ok() || !std::isfinite(x.m11 + x.m12 + x.m21 + x.m22 + x.dx + x.dy)) {
            return;
        }
        if (mode == kMwtIdentity) {
            m_map.world = Xform{};
        } else if (mode == kMwtLeftMultiply) {
            // Here x is applied before the existing transform; the right multiply below applies it
            // after.
            m_map.world = Xform::Then(x, m_map.world);
        } else if (mode == kMwtRightMultiply) {
            m_map.world = Xform::Then(m_map.world, x);
        } else if (mode == kMwtSet) {
            m_map.world = x;
        }
        return;
    }
    case emr::SetBrushOrgEx: {
        const std::int32_t x = r.ReadI32();
        const std::int32_t y = r.ReadI32();
        if (r.Ok()) {
            // The origin is in device units, so it bypasses the world transform and the window.
            m_dc.SetBrushOrg(MapDevice(x, y));
        }
        return;
    }
    case emr::SetBkMode: {
        const std::uint32_t v = r.ReadU32();
        if (r.Ok() && (v == 1 || v == 2)) {
            m_dc.SetBkMode(static_cast<BkMode>(v));
        }
        return;
    }
    case emr::SetPolyFillMode: {
        const std::uint32_t v = r.ReadU32();
        if (r.Ok() && (v == 1 || v == 2)) {
            m_dc.SetPolyFillMode(static_cast<PolyFillMode>(v));
        }
        return;
    }
    case emr::SetRop2: {
        const std::uint32_t v = r.ReadU32();
        if (r.Ok()) {
            m_dc.SetRop2(RopOf(v));
        }
        return;
    }
    case emr::SetStretchBltMode: {
        const std::uint32_t v = r.ReadU32();
        if (r.Ok()) {
            m_dc.SetStretchBltMode(static_cast<int>(v));
        }
        return;
    }
    case emr::SetTextAlign: {
        const std::uint32_t v = r.ReadU32();
        if (r.Ok()) {
            // Flag bits outside the two alignment masks are dropped before the value reaches the
            // device.
            m_dc.SetTextAlign(v & (TextAlign::HorizontalMask | TextAlign::VerticalMask));
        }
        return;
    }
    case emr::SetTextColor:
    case emr::SetBkColor: {
        const std::uint32_t v = r.ReadU32() & 0x00FFFFFFu;
        if (!r.Ok()) {
            return;
        }
        if (type == emr::SetTextColor) {
            m_dc.SetTextColor(v);
        } else {
            m_dc.SetBkColor(v);
        }
        return;
    }
    case emr::MoveToEx: {
        const std::int32_t x = r.ReadI32();
        const std::int32_t y = r.ReadI32();
        if (!r.Ok()) {
            return;
        }
        m_position = Map(x, y);
        if (m_inPath) {
            // A move inside a path opens a new figure at that point. If no line follows, the lone
            // point is neither filled nor stroked.
            m_path.push_back(Figure{{m_position}, false});
        } else {
            m_dc.MoveTo(m_position.x, m_position.y);
        }
        return;
    }
    case emr::LineTo: {
        const std::int32_t x = r.ReadI32();
        const std::int32_t y = r.ReadI32();
        if (!r.Ok()) {
            return;
        }
        const Point p = Map(x, y);
        if (m_inPath) {
            DrawFromCurrent({p});
        } else {
            m_dc.LineTo(p.x, p.y);
            m_position = p;
        }
        return;
    }
    case emr::Polyline:
    case emr::Polyline16:
    case emr::Polygon:
    case emr::Polygon16:
    case emr::PolylineTo:
    case emr::PolylineTo16:
    case emr::PolyBezier:
    case emr::PolyBezier16:
    case emr::PolyBezierTo:
    case emr::PolyBezierTo16: {
        const bool small = type == emr::Polyline16 || type == emr::Polygon16 ||
                           type == emr::PolylineTo16 || type == emr::PolyBezier16 ||
                           type == emr::PolyBezierTo16;
        r.Skip(16);
        const std::uint32_t count = r.ReadU32();
        std::vector<Point> pts;
        if (!r.Ok() || !ReadPoints(r, count, small, pts)) {
            return;
        }
        switch (type) {
        case emr::Polyline:
        case emr::Polyline16:
            DrawPolyline(pts);
            break;
        case emr::Polygon:
        case emr::Polygon16:
            DrawPolygon(pts);
            break;
        case emr::PolylineTo:
        case emr::PolylineTo16:
            DrawFromCurrent(pts);
            break;
        case emr::PolyBezier:
        case emr::PolyBezier16: {
            std::vector<Point> flat;
            FlattenBezier(pts, flat);
            DrawPolyline(flat);
            break;
        }
        default: {
            // The record leaves out the start of the curve, which is the current position. It is
            // put in front for the flattening and its copy is then removed, since DrawFromCurrent
            // supplies the start itself. Three stored points thus give 17 points and pass on 16.
            pts.insert(pts.begin(), m_position);
            std::vector<Point> flat;
            FlattenBezier(pts, flat);
            if (!flat.empty()) {
                flat.erase(flat.begin());
            }
            DrawFromCurrent(flat);
            break;
        }
        }
        return;
    }
    case emr::PolyPolyline:
    case emr::PolyPolyline16:
    case emr::PolyPolygon:
    case emr::PolyPolygon16:
        PlayPolyPoly(r, type == emr::PolyPolyline16 || type == emr::PolyPolygon16,
                     type == emr::PolyPolygon || type == emr::PolyPolygon16);
        return;
    case emr::Rectangle:
    case emr::Ellipse:
    case emr::Arc: {
        const std::int32_t l = r.ReadI32();
        const std::int32_t t = r.ReadI32();
        const std::int32_t rr = r.ReadI32();
        const std::int32_t b = r.ReadI32();
        std::int32_t v[4] = {};
        if (type == emr::Arc) {
            for (std::int32_t& e : v) {
                e = r.ReadI32();
            }
        }
        if (!r.Ok()) {
            return;
        }
        const Rect box = MapBox(l, t, rr, b);
        if (m_inPath) {
            std::vector<Point> pts;
            if (type == emr::Rectangle) {
                pts = {Point{box.left, box.top}, Point{box.right, box.top},
                       Point{box.right, box.bottom}, Point{box.left, box.bottom}};
            } else {
                const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
                for (int k = 0; k < kEllipseChords; ++k) {
                    const double a = 6.283185307179586 * k / kEllipseChords;
                    // The y part is subtracted because pixels count downward: k = 0 is the right
                    // end of the ellipse and k = 16, a quarter turn, is its top.
                    pts.push_back(Point{Round(cx + box.Width() / 2.0 * std::cos(a)),
                                        Round(cy - box.Height() / 2.0 * std::sin(a))});
                }
            }
            PathAppend(pts, true, type != emr::Arc);
            return;
        }
        if (type == emr::Rectangle) {
            m_dc.Rectangle(box.left, box.top, box.right, box.bottom);
        } else if (type == emr::Ellipse) {
            m_dc.Ellipse(box.left, box.top, box.right, box.bottom);
        } else {
            Point s = Map(v[0], v[1]);
            Point e = Map(v[2], v[3]);
            // An arc runs from start to end in a fixed turning direction. A mirrored mapping
            // reverses that direction, and swapping the ends keeps the same piece of the ellipse.
            if (Mirrors()) {
                std::swap(s, e);
            }
            m_dc.Arc(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
        }
        return;
    }
    case emr::SaveDC:
        // Limits how many states a picture can pile up; further saves are ignored.
        if (m_stack.size() < 1024) {
            m_stack.push_back(Capture());
        }
        return;
    case emr::RestoreDC: {
        const std::int32_t n = r.ReadI32();
        if (!r.Ok() || m_stack.empty()) {
            return;
        }
        // Negative: relative to the last save; positive: the n-th save.
        std::size_t keep = 0;
        if (n < 0) {
            // Widened before negating, as the lowest 32-bit value has no positive counterpart.
            // With three saves, n = -1 gives keep = 2, the latest one.
            const std::size_t back = static_cast<std::size_t>(-static_cast<std::int64_t>(n));
            if (back > m_stack.size()) {
                return;
            }
            keep = m_stack.size() - back;
        } else if (n > 0 && static_cast<std::size_t>(n) <= m_stack.size()) {
            // n = 1 names the oldest save, at index 0; n = 0 names none and is ignored.
            keep = static_cast<std::size_t>(n) - 1;
        } else {
            return;
        }
        // Copied out first, because the resize drops this entry together with the later ones.
        const SavedState state = m_stack[keep];
        m_stack.resize(keep);
        Restore(state);
        return;
    }
    case emr::CreatePen: {
        const std::uint32_t index = r.ReadU32();
        const std::uint32_t style = r.ReadU32();
        const std::int32_t width = r.ReadI32();
        // The width is stored as a point, of which just x is used.
        r.ReadI32();
        const std::uint32_t color = r.ReadU32();
        if (r.Ok()) {
            // The low four bits select the line style, and a negative width is raised to 0.
            Store(index, Pen{PenStyleFromInt(static_cast<int>(style & 0x0F)), std::max(0, width),
                             color & 0x00FFFFFFu});
        }
        return;
    }
    case emr::ExtCreatePen: {
        const std::uint32_t index = r.ReadU32();
        r.Skip(16); // pattern bitmap offsets and sizes
        const std::uint32_t style = r.ReadU32();
        const std::uint32_t width = r.ReadU32();
        r.ReadU32(); // brush style
        const std::uint32_t color = r.ReadU32();
        if (r.Ok()) {
            const std::uint32_t s = style & 0x0F;
            // User-defined and alternate styles have no counterpart: solid and dotted.
            const PenStyle penStyle = s == 7   ? PenStyle::Solid
                                      : s == 8 ? PenStyle::Dot
                                               : PenStyleFromInt(static_cast<int>(s));
            // The width is unsigned in this record; the cap keeps it from turning negative as an
            // int.
            const int w = static_cast<int>(std::min<std::uint32_t>(width, 0x7FFF));
            Store(index, Pen{penStyle, w, color & 0x00FFFFFFu});
        }
        return;
    }
    case emr::CreateBrushIndirect: {
        const std::uint32_t index = r.ReadU32();
        const std::uint32_t style = r.ReadU32();
        const std::uint32_t color = r.ReadU32() & 0x00FFFFFFu;
        const std::uint32_t hatch = r.ReadU32();
        if (!r.Ok()) {
            return;
        }
        // Other styles, and hatches above 5, are played as a solid brush of the stored colour.
        if (style == 1) {
            Store(index, Brush::NullBrush());
        } else if (style == 2 && hatch <= 5) {
            Store(index, Brush::HatchBrush(static_cast<HatchStyle>(hatch), color));
        } else {
            Store(index, Brush::SolidBrush(color));
        }
        return;
    }
    case emr::ExtCreateFontIndirectW: {
        const std::uint32_t index = r.ReadU32();
        LogFont f;
        f.height = r.ReadI32();
        f.width = r.ReadI32();
        f.escapement = r.ReadI32();
        f.orientation = r.ReadI32();
        f.weight = r.ReadI32();
        f.italic = r.ReadU8();
        f.underline = r.ReadU8();
        f.strikeOut = r.ReadU8();
        f.charSet = r.ReadU8();
        f.outPrecision = r.ReadU8();
        f.clipPrecision = r.ReadU8();
        f.quality = r.ReadU8();
        f.pitchAndFamily = r.ReadU8();
        // The name ends at the first zero, or after 32 characters if there is none.
        for (int i = 0; i < 32; ++i) {
            const char16_t c = static_cast<char16_t>(r.ReadU16());
            if (c == 0) {
                break;
            }
            f.faceName.push_back(c);
        }
        if (r.Ok()) {
            Store(index, f);
        }
        return;
    }
    case emr::SelectObject: {
        const std::uint32_t index = r.ReadU32();
        if (r.Ok()) {
            SelectObject(index);
        }
        return;
    }
    case emr::DeleteObject: {
        const std::uint32_t index = r.ReadU32();
        if (r.Ok()) {
            // Empties the slot, so selecting this index has no effect until another object is
            // stored there.
            Store(index, std::monostate{});
        }
        return;
    }
    case emr::FillRgn:
    case emr::PaintRgn: {
        r.Skip(16);
        const std::uint32_t size = r.ReadU32();
        // PaintRgn uses the brush already selected, so its record holds no brush index to read.
        const std::uint32_t brushIndex = type == emr::FillRgn ? r.ReadU32() : 0;
        std::vector<Rect> rects;
        if (!r.Ok() || m_inPath ||
            !ReadRegionData(
                r, size, [this](std::int32_t x, std::int32_t y) { return Map(x, y); }, rects)) {
            return;
        }
        if (type == emr::PaintRgn) {
            m_dc.PaintRgn(RegionOfRects(rects));
            return;
        }
        const Object* object = Lookup(brushIndex);
        const Brush* brush = object ? std::get_if<Brush>(object) : nullptr;
        if (!brush) {
            return;
        }
        if (rects.size() == 1) {
            m_dc.FillRect(rects[0], *brush);
        } else {
            m_dc.FillRgn(RegionOfRects(rects), *brush);
        }
        return;
    }
    case emr::ExtSelectClipRgn: {
        const std::uint32_t size = r.ReadU32();
        const std::uint32_t mode = r.ReadU32();
        if (!r.Ok()) {
            return;
        }
        if (size == 0) {
            // A record without region data removes the clip in copy mode; in the other modes there
            // is nothing to combine.
            if (mode == kRgnCopy) {
                m_clip.reset();
                ApplyClip();
            }
            return;
        }
        // Clip regions are stored in device units, unlike the regions of FillRgn and PaintRgn,
        // hence MapDevice and not Map.
        const auto region =
            ReadRegion(r, size, [this](std::int32_t x, std::int32_t y) { return MapDevice(x, y); });
        if (region) {
            CombineClip(*region, mode);
        }
        return;
    }
    case emr::IntersectClipRect: {
        const std::int32_t l = r.ReadI32();
        const std::int32_t t = r.ReadI32();
        const std::int32_t rr = r.ReadI32();
        const std::int32_t b = r.ReadI32();
        if (r.Ok()) {
            // This rectangle is in logical units, so it goes through the full mapping.
            CombineClip(Region::FromRect(MapBox(l, t, rr, b)), kRgnAnd);
        }
        return;
    }
    case emr::BeginPath:
        m_inPath = true;
        m_path.clear();
        return;
    case emr::EndPath:
        m_inPath = false;
        return;
    case emr::AbortPath:
        m_inPath = false;
        m_path.clear();
        return;
    case emr::CloseFigure:
        if (!m_path.empty() && !m_path.back().points.empty()) {
            m_path.back().closed = true;
            m_path.push_back(Figure{});
        }
        return;
    case emr::FillPath:
    case emr::StrokeAndFillPath:
    case emr::StrokePath:
        // While the path is still being recorded these records are ignored, and the points
        // gathered so far are kept.
        if (m_inPath) {
            return;
        }
        // The fill comes first so that the outline lies on top of it.
        if (type != emr::StrokePath) {
            m_dc.PaintRgn(PathRegion());
        }
        if (type != emr::FillPath) {
            StrokePath();
        }
        m_path.clear();
        return;
    case emr::SelectClipPath: {
        const std::uint32_t mode = r.ReadU32();
        if (r.Ok() && !m_inPath) {
            CombineClip(PathRegion(), mode);
            m_path.clear();
        }
        return;
    }
    case emr::ExtTextOutW:
    case emr::ExtTextOutA: {
        ByteReader whole(r.Data(), r.Size());
        whole.Skip(kRecordHeader);
        PlayText(whole, type == emr::ExtTextOutW);
        return;
    }
    case emr::StretchDIBits:
    case emr::BitBlt:
    case emr::StretchBlt: {
        ByteReader whole(r.Data(), r.Size());
        whole.Skip(kRecordHeader);
        if (!m_inPath) {
            PlayBitmap(whole, type);
        }
        return;
    }
    default:
        return;
    }
}

// The records after the header, each checked; calls `visit(type, record)` for each up to the
// end record. False when a length does not hold.
template <typename Visit>
bool WalkRecords(std::span<const std::uint8_t> bytes, std::size_t headerSize, Visit visit) {
    // Starts behind the header record. The caller must make sure that headerSize does not exceed
    // the span, or the subtraction below would wrap.
    std::size_t at = headerSize;
    while (true) {
        if (bytes.size() - at < kRecordHeader) {
            return false;
        }
        ByteReader head(bytes.data() + at, kRecordHeader);
        const std::uint32_t type = head.ReadU32();
        const std::uint32_t size = head.ReadU32();
        // A size of at least 8 makes sure that the loop moves forward, and the last test keeps the
        // record inside the picture.
        if (size < kRecordHeader || size % 4 != 0 || size > bytes.size() - at) {
            return false;
        }
        if (type == emr::Header) {
            return false;
        }
        visit(type, bytes.subspan(at, size));
        at += size;
        // Bytes behind the end record are not looked at. A stream that runs out before one fails
        // at the test on top of the loop.
        if (type == emr::Eof) {
            return true;
        }
    }
}

// The bytes the picture occupies, its header size and its header; false on a broken stream.
bool CheckPicture(std::span<const std::uint8_t> bytes, EmfHeader& header,
                  std::span<const std::uint8_t>& picture, std::size_t& headerSize) {
    ByteReader r(bytes);
    const std::uint32_t type = r.ReadU32();
    const std::uint32_t size = r.ReadU32();
    EmfHeader h;
    // Braced initialisers are evaluated from left to right, so the reads follow the stored order;
    // function arguments in parentheses would not promise that.
    h.bounds = Rect{r.ReadI32(), r.ReadI32(), r.ReadI32(), r.ReadI32()};
    h.frame = Rect{r.ReadI32(), r.ReadI32(), r.ReadI32(), r.ReadI32()};
    const std::uint32_t signature = r.ReadU32();
    r.ReadU32(); // version
    const std::uint32_t total = r.ReadU32();
    h.recordCount = r.ReadU32();
    h.handleCount = r.ReadU16();
    r.ReadU16();
    const std::uint32_t descriptionLength = r.ReadU32();
    const std::uint32_t descriptionOffset = r.ReadU32();
    r.ReadU32(); // palette entries
    h.device = Size{r.ReadI32(), r.ReadI32()};
    h.millimeters = Size{r.ReadI32(), r.ReadI32()};
    if (!r.Ok() || type != emr::Header || signature != kEmfSignature || size < kEmfMinHeaderSize ||
        size % 4 != 0 || size > bytes.size()) {
        return false;
    }
    // A byte count that claims less than the bytes held limits the picture to it.
    picture = bytes;
    // With 1000 bytes held and a total of 800, the picture is the first 800. A total below the
    // header size or beyond the buffer is disregarded and the whole span is used.
    if (total >= size && total < bytes.size()) {
        picture = bytes.first(total);
    }
    // The description is optional: one that does not fit inside the header record is left empty
    // and the picture is still accepted.
    if (descriptionOffset >= kEmfMinHeaderSize && descriptionOffset <= size &&
        descriptionLength <= (size - descriptionOffset) / 2) {
        ByteReader d(bytes.data() + descriptionOffset, descriptionLength * 2);
        for (std::uint32_t i = 0; i < descriptionLength; ++i) {
            h.description.push_back(static_cast<char16_t>(d.ReadU16()));
        }
    }
    // A dry run with a visitor that does nothing, so that a broken chain is found before the first
    // drawing call.
    if (!WalkRecords(picture, size, [](std::uint32_t, std::span<const std::uint8_t>) {})) {
        return false;
    }
    // Written after the last check, so that a rejected picture leaves the caller's header as it
    // was.
    header = std::move(h);
    headerSize = size;
    return true;
}

} // namespace

// Checks the record chain as well as the header, so true also means that the records hold together
// up to the end record. The time taken grows with the number of records.
bool ReadEmfHeader(std::span<const std::uint8_t> bytes, EmfHeader& out) {
    std::span<const std::uint8_t> picture;
    std::size_t headerSize = 0;
    return CheckPicture(bytes, out, picture, headerSize);
}

// Returns false before touching the device if the stream is broken or the picture has no usable
// size. Once playing begins it returns true, even if single records were passed over.
bool PlayEmf(DeviceContext& dc, std::span<const std::uint8_t> bytes, const Rect& dest) {
    EmfHeader header;
    std::span<const std::uint8_t> picture;
    std::size_t headerSize = 0;
    if (!CheckPicture(bytes, header, picture, headerSize)) {
        return false;
    }
    Player player(dc, header, dest);
    if (!player.Usable()) {
        return false;
    }
    player.Begin();
    // The result is not tested, as the same bytes have already passed this walk in CheckPicture.
    WalkRecords(picture, headerSize,
                [&player](std::uint32_t type, std::span<const std::uint8_t> record) {
                    ByteReader r(record);
                    player.Play(type, r);
                });
    player.End();
    return true;
}

} // namespace gdi
