// Fonts and double-byte text: the list of installed font families, the font request of a text
// and the text drawing that places each line by its anchor, plus the small CP932-aware string
// functions (wildcard detection and matching, character counting) that the text drawing, the
// element collection's name filters and the file readers share.
//
// Texts are CP932 bytes throughout, as the drawings store them; they become wide text only at
// the device context. The lead-byte test here is the code page's own (cp932::IsLeadByte); the
// character count of the text layout (CountTextChars) keeps its fixed byte ranges.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {
class DeviceContext;
}

// The font families installed on a device, one request record each, without the "@" faces of
// vertical writing (a vertical font is asked for by putting "@" before a listed face).
class CFontList {
public:
    // Enumerates every family of the device context; nothing stops the enumeration early.
    explicit CFontList(const gdi::DeviceContext& dc);
    ~CFontList();
    CFontList(const CFontList&) = delete;
    CFontList& operator=(const CFontList&) = delete;

    // Called once per family: keeps a copy of the record unless its name begins with "@".
    // Always 1, so the enumeration runs through.
    static int FontEnumProc(const gdi::LogFont& font, CFontList& list);

    int GetCount() const { return static_cast<int>(m_Fonts.size()); }
    // The face name (CP932) of entry `index`; empty outside 0 to count - 1.
    std::string GetFaceName(int index) const;
    // 1 with the record of entry `index`; 0 outside the list, `font` untouched.
    int GetLogFont(int index, gdi::LogFont& font) const;

private:
    std::vector<gdi::LogFont> m_Fonts;
};

// Appends every family installed on `dc` to the current drawing state's font list; 1. The
// paint fills the list this way once, when it finds it empty.
int LoadInstalledFonts(const gdi::DeviceContext& dc);

// The font request of a text. Horizontal writing: height = the text height in pixels, width =
// half the full-width character width in pixels, escapement and orientation = the angle in
// tenths of a degree. Vertical writing: the text width gives the height and half the text
// height the width, the escapement turns a quarter clockwise and the face gets "@" in front.
// A face of the installed-font list (compared without regard to case) lends its character set
// and pitch and family. 0, with no request made, when on the screen both the height and the
// width would be 5 pixels or less (such text is not drawn on the screen; printing and
// metafiles always draw it); else 1.
int BuildTextFont(int vertical, double height, double width, double angle, double italic,
                  std::string_view faceName, gdi::LogFont& font);

// Draws a CP932 text, line by line at its carriage returns, anchored at (x, y) by the
// position code (0 bottom left, 4 centre, 8 top right; row * 3 + column) in `color`, on the
// target and the back buffer. Characters are spaced by `pitch`, lines by `linePitch`, both in
// world units; `angle` is in radians. 1 when drawn, 0 when BuildTextFont refused the size or
// there is no target.
int DrawTextString(int vertical, gdi::ColorRef color, int position, double height, double width,
                   double pitch, double linePitch, double angle, double italic, double x, double y,
                   std::string_view faceName, std::string_view text);

// 1 when the text holds "*" or "?" outside its double-byte characters, else 0.
int HasWildcard(std::string_view text);

// The number of characters, a lead byte and the byte after it counting as one.
int MbsCharCount(std::string_view text);

// 1 when the two texts match as wholes, either of them holding wildcards: a single-byte "*"
// matches any run of characters of the other text (none included), a single-byte "?" exactly
// one character (of either width); every other character must equal its counterpart byte for
// byte, case included.
int WildcardMatch(std::string_view a, std::string_view b);
