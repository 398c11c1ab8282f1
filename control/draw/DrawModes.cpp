// Colour resolution, pen selection and line-type resolution of the draw modes.
#include "draw/DrawModes.h"

#include "draw/CDrawSettings.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/DeviceContext.h"

namespace {

// Turns a draw mode and an element's colour, width and line type into a concrete pen and raster
// settings. SelectDrawPen resolves width and colour first, takes a pen from the state's cache,
// then applies one selection to the target and, when mirrored, to the back buffer. SelectFigurePen
// instead leaves its pen in the line type's definition, for the code that draws the figures, so it
// has to run before each element.
constexpr int kModeNormal = 0;
constexpr int kModeSelected = 1;
constexpr int kModeErase = 2;
constexpr int kModeXor = 3;
constexpr int kModeEraseTransparent = -1;

constexpr std::int32_t kNone = -1;
constexpr std::uint32_t kExplicitColorFlag = 0x80000000u;
constexpr std::uint32_t kExplicitColorMask = 0x0FFFFFFFu;

constexpr gdi::ColorRef kWhite = gdi::Rgb(255, 255, 255);
constexpr gdi::ColorRef kBlack = gdi::Rgb(0, 0, 0);

gdi::ColorRef Inverted(gdi::ColorRef c) {
    return gdi::Rgb(255 - gdi::GetRValue(c), 255 - gdi::GetGValue(c), 255 - gdi::GetBValue(c));
}

bool IsPrintingWidths(const CDrawSettings& s) {
    return s.m_OutputMode != 0 && s.m_PrintLineWidthMode == 1;
}

// Pixel width times PenWidthFactor, truncated toward zero.
int ScaledWidth(const CDrawSettings& s, int widthNumber, int widthOverride) {
    // The product loses its fraction: 3 pixels at factor 0.5 give 1, and 1 pixel gives 0.
    const int w = widthOverride != kNone ? widthOverride : s.LineWidthPixels(widthNumber);
    return TruncateToInt32(w * s.m_PenWidthFactor);
}

// What one mode selects into a device context.
struct ModeSelection {
    gdi::RasterOp rop = gdi::RasterOp::CopyPen;
    bool transparentBackground = false;
    gdi::ColorRef background = 0;
    gdi::Pen pen;
};

void Apply(gdi::DeviceContext& dc, const ModeSelection& m) {
    // The other modes leave the context's background mode and colour as they were; the raster mode
    // below is set every time, so an earlier XOR does not linger.
    if (m.transparentBackground) {
        dc.SetBkMode(gdi::BkMode::Transparent);
        dc.SetBkColor(m.background);
    }
    dc.SetRop2(m.rop);
    dc.SelectPen(m.pen);
}

} // namespace

bool IsBackBufferDraw(const CDrawSettings& s) {
    return s.m_BackDC && s.m_TargetDC && s.m_TargetDC->GetRop2() != gdi::RasterOp::XorPen;
}

gdi::ColorRef ResolveDrawColor(const CDrawSettings& s, int colorIndex, std::int32_t colorOverride) {
    // -1 has bit 31 set as well, so it must be ruled out before the flag test, or "none" would
    // become the colour 0x0FFFFFFF. An override of 0x800000FF yields 0x000000FF, pure red.
    if (colorOverride != kNone &&
        (static_cast<std::uint32_t>(colorOverride) & kExplicitColorFlag) != 0) {
        return static_cast<std::uint32_t>(colorOverride) & kExplicitColorMask;
    }
    const int index = colorOverride != kNone ? colorOverride : colorIndex;
    const gdi::ColorRef color = s.PaletteColor(index);
    switch (s.m_OutputMode) {
    case 0:
        // Colours are compared, not indices, so any index that shares the background's colour is
        // inverted: white on white becomes black.
        return color == s.PaletteColor(s.m_BackColor) ? Inverted(color) : color;
    case 1:
        return color == kWhite ? kBlack : color;
    default:
        return color;
    }
}

int ResolvePenWidth(const CDrawSettings& s, int mode, int colorIndex, int widthNumber,
                    int widthOverride) {
    // On this path the width override and PenWidthFactor have no effect; only the colour index
    // counts.
    if (mode != kModeXor && IsPrintingWidths(s)) {
        return s.PrintLineWidthOf(colorIndex);
    }
    return ScaledWidth(s, widthNumber, widthOverride);
}

int SelectDrawPen(CDrawSettings& s, int mode, int colorIndex, std::int32_t colorOverride,
                  int widthNumber, int widthOverride) {
    if (!s.m_TargetDC) {
        return 1;
    }
    const int width = ResolvePenWidth(s, mode, colorIndex, widthNumber, widthOverride);
    const gdi::ColorRef back = s.PaletteColor(s.m_BackColor);
    int style = static_cast<int>(gdi::PenStyle::Solid);
    gdi::ColorRef color = 0;
    ModeSelection m;
    switch (mode) {
    case kModeNormal:
        color = ResolveDrawColor(s, colorIndex, colorOverride);
        break;
    case kModeSelected:
        m.transparentBackground = true;
        style = s.m_SelectType;
        color = s.PaletteColor(s.m_SelectColor);
        break;
    case kModeErase:
        color = back;
        break;
    case kModeEraseTransparent:
        m.transparentBackground = true;
        color = back;
        break;
    case kModeXor:
        m.rop = gdi::RasterOp::XorPen;
        // Folding in the background makes the colour come out right on empty areas: red 0x0000FF
        // on white 0xFFFFFF gives pen 0xFFFF00, which XORed onto white shows red, and a second
        // pass restores white.
        color = ResolveDrawColor(s, colorIndex, colorOverride) ^ back;
        break;
    default:
        return 1;
    }
    m.background = back;
    m.pen = s.m_PenCache.GetPen(style, width, color);
    Apply(*s.m_TargetDC, m);
    // Must come after the target is set, because the test reads the target's current raster mode:
    // XOR feedback then skips the back buffer.
    if (IsBackBufferDraw(s)) {
        Apply(*s.m_BackDC, m);
    }
    return 1;
}

int ResolveLineType(const CDrawSettings& s, int mode, int lineType, int lineTypeOverride) {
    const int resolved = lineTypeOverride != kNone ? lineTypeOverride : lineType;
    if (mode == kModeSelected || mode == kModeEraseTransparent) {
        const LineTypeDef* def = s.LineTypeAt(resolved);
        // A line type without a definition also becomes 0 here, while the other modes return it
        // unchanged.
        if (!def || !def->HasFigures()) {
            return 0;
        }
    }
    return resolved;
}

int SelectFigurePen(CDrawSettings& s, int mode, int lineType, std::int32_t colorOverride,
                    int widthNumber, int widthOverride) {
    LineTypeDef* def = s.LineTypeAt(lineType);
    if (!def) {
        return 1;
    }
    // The definition outlives the element, so a pen left from an earlier draw would otherwise
    // colour this one's figures.
    def->m_FigurePen.reset();
    if (def->m_FigureColor >= 0 && colorOverride == kNone && mode == kModeNormal) {
        // The width goes by the figure colour, so with per-colour printing widths the figures may
        // differ in width from the element's own line.
        const int width = ResolvePenWidth(s, mode, def->m_FigureColor, widthNumber, widthOverride);
        def->m_FigurePen =
            s.m_FigurePenCache.GetPen(static_cast<int>(gdi::PenStyle::Solid), width,
                                      ResolveDrawColor(s, def->m_FigureColor, kNone));
    }
    return 1;
}

gdi::Pen GetCachedPen(std::int32_t style, std::int32_t width, gdi::ColorRef color) {
    if (!CurrentDrawSettings) {
        return gdi::Pen{gdi::PenStyleFromInt(style), width, color};
    }
    return CurrentDrawSettings->m_PenCache.GetPen(style, width, color);
}

gdi::Pen GetCachedFigurePen(std::int32_t style, std::int32_t width, gdi::ColorRef color) {
    if (!CurrentDrawSettings) {
        return gdi::Pen{gdi::PenStyleFromInt(style), width, color};
    }
    return CurrentDrawSettings->m_FigurePenCache.GetPen(style, width, color);
}
