// The plain values that travel through a device context: colours, points, rectangles, pens,
// brushes, logical fonts, text metrics and the device's capabilities.
//
// The drawing code was designed against a stateful Windows-style device context, and its
// palettes, files and automation members hold colours as 0x00BBGGRR values and pen styles,
// raster modes and font fields as the numbers that context used. Keeping those numbers here
// lets the drawing code pass stored values straight through, and keeps this header free of Qt.
#pragma once

#include <cstdint>
#include <string>

namespace gdi {

// A colour as palettes and files hold it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// What GetPixel answers for a point outside the surface or a device without pixels.
constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;

// A device point: pixels, x to the right, y downward.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A device rectangle; right and bottom lie just outside it, as for every box a figure is
// drawn in (an ellipse in (0, 0, 10, 10) touches pixels 0 to 9).
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Pen styles with their stored numbers (the selection pen style and mark pen styles are
// stored as these). Dashed styles are drawn dashed only at widths 0 and 1; a wider dashed pen
// draws solid, as the drawing code expects.
enum class PenStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6,
};

// Maps a stored style number to a style; unknown numbers draw solid.
PenStyle PenStyleFromInt(int style);

// A pen: width 0 draws one pixel wide, like width 1.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    ColorRef color = 0;
    static Pen NullPen() { return Pen{PenStyle::Null, 1, 0}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };

enum class HatchStyle : int {
    Horizontal = 0,
    Vertical = 1,
    FDiagonal = 2, // top-left to bottom-right
    BDiagonal = 3, // bottom-left to top-right
    Cross = 4,
    DiagCross = 5,
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = 0;
    HatchStyle hatch = HatchStyle::Horizontal;
    static Brush NullBrush() { return Brush{BrushStyle::Null, 0, HatchStyle::Horizontal}; }
    static Brush SolidBrush(ColorRef c) {
        return Brush{BrushStyle::Solid, c, HatchStyle::Horizontal};
    }
    static Brush HatchBrush(HatchStyle h, ColorRef c) { return Brush{BrushStyle::Hatched, c, h}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

// How a pen's pixels combine with the surface (numbered as stored raster modes).
enum class RasterOp : int {
    NotXorPen = 10, // not (pen xor surface)
    XorPen = 7,     // pen xor surface: drawing twice restores the surface
    CopyPen = 13,   // the pen's colour
};

enum class BkMode : int { Transparent = 1, Opaque = 2 };

// Fill rule of polygons and polygon regions.
enum class PolyFillMode : int { Alternate = 1, Winding = 2 };

// How a stretched bitmap drops or merges pixels. The drawing state stores any number; the
// values below are the known ones, others act as ColorOnColor.
enum class StretchMode : int { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };

// Raster operation of a bitmap copy.
enum class BlitOp : std::uint32_t { SrcCopy = 0x00CC0020 };

// Text alignment flags: where the point given to TextOut lies on the text.
namespace TextAlign {
constexpr std::uint32_t Left = 0;
constexpr std::uint32_t Right = 2;
constexpr std::uint32_t Center = 6;
constexpr std::uint32_t Top = 0;
constexpr std::uint32_t Bottom = 8;
constexpr std::uint32_t Baseline = 24;
constexpr std::uint32_t HorizontalMask = 6;
constexpr std::uint32_t VerticalMask = 24;
} // namespace TextAlign

// Font field values the drawing code sets.
namespace FontValue {
constexpr int WeightDontCare = 0;
constexpr int WeightThin = 100;
constexpr int WeightNormal = 400;
constexpr int WeightBold = 700;
constexpr std::uint8_t AnsiCharset = 0;
constexpr std::uint8_t DefaultCharset = 1;
constexpr std::uint8_t ShiftJisCharset = 128;
constexpr std::uint8_t OutTtPrecis = 4;
constexpr std::uint8_t ClipStrokePrecis = 2;
constexpr std::uint8_t DraftQuality = 1;
constexpr std::uint8_t DefaultPitch = 0;
constexpr std::uint8_t FixedPitch = 1;
constexpr std::uint8_t VariablePitch = 2;
constexpr std::uint8_t FamilyDontCare = 0x00;
constexpr std::uint8_t FamilyRoman = 0x10;
constexpr std::uint8_t FamilySwiss = 0x20;
constexpr std::uint8_t FamilyModern = 0x30;
} // namespace FontValue

// A logical font request, field for field as the drawing code builds it.
// height > 0: cell height in pixels; height < 0: character (em) height; 0: a default size.
// width: average width of a half-width character, 0 for the face's own proportion.
// escapement: direction of the baseline in tenths of a degree, counter-clockwise on screen.
// faceName: as the caller gives it (stored drawings name Windows faces; a leading "@" asks
// for vertical writing); the face used to draw it is chosen by FontFaces.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = FontValue::WeightDontCare;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = FontValue::ShiftJisCharset;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::u16string faceName;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Metrics of the selected font. pitchAndFamily bit 0 (kTmpfVariablePitch) is SET for a
// variable-pitch font and clear for a fixed-pitch one, as the drawing code tests it.
constexpr std::uint8_t kTmpfVariablePitch = 0x01;

struct TextMetrics {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t externalLeading = 0;
    std::int32_t aveCharWidth = 0;
    std::int32_t maxCharWidth = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t pitchAndFamily = 0;
    std::uint8_t charSet = 0;
};

// What the drawing code asks of a device: its size in pixels and millimetres, its
// resolution, and whether it can stretch device-independent bitmaps.
struct DeviceCaps {
    std::int32_t horzRes = 0;  // width in pixels
    std::int32_t vertRes = 0;  // height in pixels
    std::int32_t horzSize = 0; // width in millimetres
    std::int32_t vertSize = 0; // height in millimetres
    std::int32_t logPixelsX = 96;
    std::int32_t logPixelsY = 96;
    bool canStretchDib = true;
};

} // namespace gdi
