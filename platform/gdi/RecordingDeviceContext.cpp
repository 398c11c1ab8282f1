// The recording device context: keeps every call with the state it was made in.
#include "platform/gdi/RecordingDeviceContext.h"

#include "platform/gdi/FontFaces.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace gdi {

namespace {

// Each device call becomes one record in m_calls, in call order. Most state setters record first
// and then hand the value to DeviceContextBase, whose members the figure calls copy into their own
// records, so a figure can be checked without replaying the calls before it. Text metrics and
// extents are worked out from the selected font request and the face table, glyph outlines from
// what was scripted. The traits at the top give each record type its name and tell drawing from
// state changes.
template <class T> struct CallTraits;

// The primary template has no definition, so a record type added to DcCall without a row below
// fails to compile in IsDrawingCall and CallName.
#define VT_GDI_CALL(Name, Drawing)                                                                 \
    template <> struct CallTraits<rec::Name> {                                                     \
        static constexpr const char* kName = #Name;                                                \
        static constexpr bool kDrawing = Drawing;                                                  \
    };
// MoveTo counts as a state change because it leaves no mark; the line drawn after it records its
// own start point.
VT_GDI_CALL(SelectPen, false)
VT_GDI_CALL(SelectBrush, false)
VT_GDI_CALL(SelectFont, false)
VT_GDI_CALL(SetRop2, false)
VT_GDI_CALL(SetBkMode, false)
VT_GDI_CALL(SetBkColor, false)
VT_GDI_CALL(SetTextColor, false)
VT_GDI_CALL(SetTextAlign, false)
VT_GDI_CALL(SetTextCharacterExtra, false)
VT_GDI_CALL(SetPolyFillMode, false)
VT_GDI_CALL(SetStretchBltMode, false)
VT_GDI_CALL(SetBrushOrg, false)
VT_GDI_CALL(SelectClipRgn, false)
VT_GDI_CALL(MoveTo, false)
VT_GDI_CALL(LineTo, true)
VT_GDI_CALL(Polyline, true)
VT_GDI_CALL(Polygon, true)
VT_GDI_CALL(Rectangle, true)
VT_GDI_CALL(Ellipse, true)
VT_GDI_CALL(Arc, true)
VT_GDI_CALL(FillRect, true)
VT_GDI_CALL(PaintRgn, true)
VT_GDI_CALL(FillRgn, true)
VT_GDI_CALL(TextOut, true)
VT_GDI_CALL(BitBlt, true)
VT_GDI_CALL(StretchBlt, true)
VT_GDI_CALL(StretchDIBits, true)
#undef VT_GDI_CALL

constexpr std::int32_t kDefaultCellHeight = 20;

// Sizes, extents and far corners come from callers that may pass any request (a font or a
// picture read from a file): they are worked out in 64 bits and held at the ends of the 32-bit
// range instead of wrapping round.
std::int32_t Saturated(std::int64_t v) {
    // The clamp runs in 64 bits, so the cast cannot change the value: 2147483648 comes back as
    // 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// x and y are widened before the addition, since the sum itself could overflow. A negative width
// is kept as a mirrored box: x 10 with width -4 gives right 6, left of left.
Rect SpanRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return Rect{x, y, Saturated(std::int64_t{x} + width), Saturated(std::int64_t{y} + height)};
}

} // namespace

// The visitor sees a const reference; decay_t strips it so that the lookup finds the plain rec
// type.
bool IsDrawingCall(const DcCall& call) {
    return std::visit([](const auto& c) { return CallTraits<std::decay_t<decltype(c)>>::kDrawing; },
                      call);
}

// The result points to a string literal, so it stays valid after the call record is gone.
const char* CallName(const DcCall& call) {
    return std::visit([](const auto& c) { return CallTraits<std::decay_t<decltype(c)>>::kName; },
                      call);
}

RecordingDeviceContext::RecordingDeviceContext(std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height) {}

// Returns copies, so the result survives Clear(); source pointers inside bitmap records are copied
// as pointers only.
std::vector<DcCall> RecordingDeviceContext::DrawingCalls() const {
    std::vector<DcCall> result;
    for (const DcCall& call : m_calls) {
        if (IsDrawingCall(call)) {
            result.push_back(call);
        }
    }
    return result;
}

// Selecting the pen already in use still adds a record. The base call must stay, because State()
// reads the selected pen from the base's members.
Pen RecordingDeviceContext::SelectPen(const Pen& pen) {
    m_calls.emplace_back(rec::SelectPen{pen});
    return DeviceContextBase::SelectPen(pen);
}

Brush RecordingDeviceContext::SelectBrush(const Brush& brush) {
    m_calls.emplace_back(rec::SelectBrush{brush});
    return DeviceContextBase::SelectBrush(brush);
}

LogFont RecordingDeviceContext::SelectFont(const LogFont& font) {
    m_calls.emplace_back(rec::SelectFont{font});
    return DeviceContextBase::SelectFont(font);
}

RasterOp RecordingDeviceContext::SetRop2(RasterOp op) {
    m_calls.emplace_back(rec::SetRop2{op});
    return DeviceContextBase::SetRop2(op);
}

BkMode RecordingDeviceContext::SetBkMode(BkMode mode) {
    m_calls.emplace_back(rec::SetBkMode{mode});
    return DeviceContextBase::SetBkMode(mode);
}

ColorRef RecordingDeviceContext::SetBkColor(ColorRef color) {
    m_calls.emplace_back(rec::SetBkColor{color});
    return DeviceContextBase::SetBkColor(color);
}

ColorRef RecordingDeviceContext::SetTextColor(ColorRef color) {
    m_calls.emplace_back(rec::SetTextColor{color});
    return DeviceContextBase::SetTextColor(color);
}

std::uint32_t RecordingDeviceContext::SetTextAlign(std::uint32_t flags) {
    m_calls.emplace_back(rec::SetTextAlign{flags});
    return DeviceContextBase::SetTextAlign(flags);
}

int RecordingDeviceContext::SetTextCharacterExtra(int extra) {
    m_calls.emplace_back(rec::SetTextCharacterExtra{extra});
    return DeviceContextBase::SetTextCharacterExtra(extra);
}

PolyFillMode RecordingDeviceContext::SetPolyFillMode(PolyFillMode mode) {
    m_calls.emplace_back(rec::SetPolyFillMode{mode});
    return DeviceContextBase::SetPolyFillMode(mode);
}

// The mode stays a plain int, so numbers outside StretchMode are recorded as given.
int RecordingDeviceContext::SetStretchBltMode(int mode) {
    m_calls.emplace_back(rec::SetStretchBltMode{mode});
    return DeviceContextBase::SetStretchBltMode(mode);
}

Point RecordingDeviceContext::SetBrushOrg(Point origin) {
    m_calls.emplace_back(rec::SetBrushOrg{origin});
    return DeviceContextBase::SetBrushOrg(origin);
}

// A null region is recorded as an empty optional, which keeps it distinct from a region that is
// present but empty. The region is copied, so the caller may change its own afterwards. Figure
// records do not carry the clip; a reader has to take it from the order of the calls.
void RecordingDeviceContext::SelectClipRgn(const Region* region) {
    rec::SelectClipRgn call;
    if (region != nullptr) {
        call.region = *region;
    }
    m_calls.emplace_back(std::move(call));
}

Point RecordingDeviceContext::MoveTo(std::int32_t x, std::int32_t y) {
    m_calls.emplace_back(rec::MoveTo{Point{x, y}});
    return DeviceContextBase::MoveTo(x, y);
}

bool RecordingDeviceContext::LineTo(std::int32_t x, std::int32_t y) {
    // The start must be read before m_position moves on. From (0, 0), lines to (10, 0) and (10, 5)
    // record (0, 0)-(10, 0) and then (10, 0)-(10, 5).
    m_calls.emplace_back(rec::LineTo{m_position, Point{x, y}, State()});
    m_position = Point{x, y};
    return true;
}

// Fewer than two points are refused and leave no record. The current position is neither used nor
// moved.
bool RecordingDeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) {
        return false;
    }
    m_calls.emplace_back(rec::Polyline{{points.begin(), points.end()}, State()});
    return true;
}

// Two points are enough here too, and no closing point is added to the list. The fill mode is
// stored separately because FigureState holds only pen, brush and raster mode.
bool RecordingDeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) {
        return false;
    }
    m_calls.emplace_back(rec::Polygon{{points.begin(), points.end()}, m_fillMode, State()});
    return true;
}

// The corners are kept as given, without ordering them, so left may exceed right.
bool RecordingDeviceContext::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom) {
    m_calls.emplace_back(rec::Rectangle{Rect{left, top, right, bottom}, State()});
    return true;
}

bool RecordingDeviceContext::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                                     std::int32_t bottom) {
    m_calls.emplace_back(rec::Ellipse{Rect{left, top, right, bottom}, State()});
    return true;
}

bool RecordingDeviceContext::Arc(std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, std::int32_t xStart, std::int32_t yStart,
                                 std::int32_t xEnd, std::int32_t yEnd) {
    m_calls.emplace_back(rec::Arc{Rect{left, top, right, bottom}, Point{xStart, yStart},
                                  Point{xEnd, yEnd}, State()});
    return true;
}

// The brush passed in is recorded instead of the selected one, and the selection stays as it was.
bool RecordingDeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    m_calls.emplace_back(rec::FillRect{rect, brush});
    return true;
}

// Unlike FillRgn, this takes the selected brush, by way of State().
bool RecordingDeviceContext::PaintRgn(const Region& region) {
    m_calls.emplace_back(rec::PaintRgn{region, State()});
    return true;
}

bool RecordingDeviceContext::FillRgn(const Region& region, const Brush& brush) {
    m_calls.emplace_back(rec::FillRgn{region, brush});
    return true;
}

// The text is copied because the view may not outlive the call. All text settings are copied as
// well, so later changes of font or colour do not alter this record.
bool RecordingDeviceContext::TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) {
    m_calls.emplace_back(rec::TextOut{Point{x, y}, std::u16string(text), m_font, m_textColor,
                                      m_bkMode, m_bkColor, m_textAlign, m_charExtra, m_rop});
    return true;
}

TextMetrics RecordingDeviceContext::GetTextMetrics() const {
    TextMetrics tm;
    // Widened before abs, because the lowest 32-bit value has no positive counterpart. Heights 16
    // and -16 both give 16.
    tm.height =
        m_font.height != 0 ? Saturated(std::abs(std::int64_t{m_font.height})) : kDefaultCellHeight;
    // The product with 7 could pass 32 bits, hence the widening. Division rounds down and the
    // descent takes the rest, so the two always add up to the height: 20 gives 17 and 3.
    tm.ascent = static_cast<std::int32_t>(std::int64_t{tm.height} * 7 / 8);
    tm.descent = tm.height - tm.ascent;
    tm.aveCharWidth =
        m_font.width != 0 ? Saturated(std::abs(std::int64_t{m_font.width})) : tm.height / 2;
    tm.maxCharWidth = Saturated(std::int64_t{tm.aveCharWidth} * 2);
    tm.weight = m_font.weight != 0 ? m_font.weight : FontValue::WeightNormal;
    tm.italic = m_font.italic;
    tm.charSet = m_font.charSet;
    const DrawFace face = ResolveDrawFace(m_font.faceName);
    // For a known face the table decides, whatever the request says; otherwise the low two bits of
    // the request do. "MS PGothic" asked for with FixedPitch is still reported as variable.
    const bool fixed =
        face.known ? face.fixedPitch : (m_font.pitchAndFamily & 3) == FontValue::FixedPitch;
    // The upper four bits keep the family, while the pitch changes its meaning: a fixed request
    // has bit 0 set, fixed metrics have it clear. For an unknown face, 0x31 becomes 0x30 and 0x32
    // becomes 0x31.
    tm.pitchAndFamily = static_cast<std::uint8_t>((m_font.pitchAndFamily & 0xF0) |
                                                  (fixed ? 0 : kTmpfVariablePitch));
    return tm;
}

Size RecordingDeviceContext::GetTextExtent(std::u16string_view text) const {
    const TextMetrics tm = GetTextMetrics();
    std::int64_t width = 0;
    // Each UTF-16 unit is measured by itself, and the extra spacing follows the last one too. With
    // average width 10 and extra 2, a one-byte and a two-byte character come to 12 + 22 = 34.
    // Empty text has width 0 but the full height.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto bytes = static_cast<std::int64_t>(cp932::ByteLength(text.substr(i, 1)));
        width += bytes * tm.aveCharWidth + m_charExtra;
    }
    return Size{Saturated(width), tm.height};
}

void RecordingDeviceContext::ScriptGlyphOutline(std::u16string_view character,
                                                GlyphOutline outline) {
    // Creating the map is what turns the device into one with outlines; Clear() does not undo it.
    // Scripting a character again replaces its outline.
    if (!m_glyphOutlines) {
        m_glyphOutlines.emplace();
    }
    (*m_glyphOutlines)[std::u16string(character)] = std::move(outline);
}

bool RecordingDeviceContext::GetGlyphOutline(std::u16string_view character,
                                             GlyphOutline& out) const {
    // Reset first, so that neither a failure nor an unscripted character leaves the caller's old
    // outline in place.
    out = GlyphOutline{};
    if (!m_glyphOutlines) {
        return false;
    }
    const auto it = m_glyphOutlines->find(std::u16string(character));
    if (it != m_glyphOutlines->end()) {
        out = it->second;
    }
    return true;
}

std::vector<LogFont> RecordingDeviceContext::EnumFontFamilies() const {
    std::vector<LogFont> fonts;
    for (const std::u16string& name : KnownFaceNames()) {
        LogFont font;
        font.charSet = FontValue::ShiftJisCharset;
        // This is the request's numbering (1 fixed, 2 variable), not the inverted bit that
        // GetTextMetrics reports.
        font.pitchAndFamily =
            ResolveDrawFace(name).fixedPitch ? FontValue::FixedPitch : FontValue::VariablePitch;
        font.faceName = name;
        fonts.push_back(std::move(font));
    }
    return fonts;
}

// Only the address of the source is kept, not its contents. The record does not keep the source
// alive, so the pointer may be followed only while that context exists.
bool RecordingDeviceContext::BitBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, const DeviceContext& source,
                                    std::int32_t sourceX, std::int32_t sourceY, BlitOp op) {
    m_calls.emplace_back(
        rec::BitBlt{SpanRect(x, y, width, height), &source, Point{sourceX, sourceY}, op});
    return true;
}

bool RecordingDeviceContext::StretchBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                                        std::int32_t height, const DeviceContext& source,
                                        std::int32_t sourceX, std::int32_t sourceY,
                                        std::int32_t sourceWidth, std::int32_t sourceHeight,
                                        BlitOp op) {
    // The stretch mode is taken at the time of the call, so a later SetStretchBltMode does not
    // affect this record.
    m_calls.emplace_back(rec::StretchBlt{SpanRect(x, y, width, height), &source,
                                         SpanRect(sourceX, sourceY, sourceWidth, sourceHeight),
                                         m_stretchMode, op});
    return true;
}

bool RecordingDeviceContext::StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width,
                                           std::int32_t height, std::int32_t sourceX,
                                           std::int32_t sourceY, std::int32_t sourceWidth,
                                           std::int32_t sourceHeight, const DibView& dib,
                                           BlitOp op) {
    // A refused call leaves no record, and the bitmap's fields are read only once it has proved
    // valid. The record then keeps its size and bit count, not its pixels.
    if (!m_canStretchDib || !dib.IsValid()) {
        return false;
    }
    m_calls.emplace_back(rec::StretchDIBits{
        SpanRect(x, y, width, height), SpanRect(sourceX, sourceY, sourceWidth, sourceHeight),
        Size{dib.width, dib.height}, dib.bitCount, m_stretchMode, op});
    return true;
}

DeviceCaps RecordingDeviceContext::GetDeviceCaps() const {
    DeviceCaps caps;
    caps.horzRes = m_width;
    caps.vertRes = m_height;
    // 96 pixels per inch.
    caps.horzSize = static_cast<std::int32_t>(m_width * 254 / 960);
    // 254 / 960 is 25.4 / 96 in whole numbers, matching the default logPixels values left in caps.
    // Multiplying first keeps the precision: 768 gives 195072 / 960, cut down to 203.
    caps.vertSize = static_cast<std::int32_t>(m_height * 254 / 960);
    caps.canStretchDib = m_canStretchDib;
    return caps;
}

// The new context starts with an empty call list and default settings: what is drawn in it does
// not show up here, and neither scripted outlines nor the stretch setting carry over. A size of
// zero or less gives null, which callers must check for.
std::unique_ptr<DeviceContext> RecordingDeviceContext::CreateMemoryDC(std::int32_t width,
                                                                      std::int32_t height) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return std::make_unique<RecordingDeviceContext>(width, height);
}

} // namespace gdi
