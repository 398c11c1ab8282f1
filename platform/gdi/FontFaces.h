// The one place where the font faces named by drawings and dialogs meet the faces installed
// here.
//
// Stored drawings, text styles and dialogs name the Japanese Windows faces ("ＭＳ 明朝",
// "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝"), with a leading "@" for vertical writing.
// Those names are kept exactly as given everywhere; only the face used to draw them is
// chosen here, from the IPA fonts that stand in for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct DrawFace {
    std::u16string family;   // the installed family to draw with
    bool fixedPitch = false; // every half-width character one width, full-width twice it
    bool vertical = false;   // the request began with "@"
    bool known = false;      // the request named one of the faces with a stand-in
};

// The face to draw a requested face name with. Unknown names are passed on unchanged (the
// font system then picks its nearest face).
DrawFace ResolveDrawFace(std::u16string_view requested);

// The face names with a stand-in, as drawings name them (without "@" forms).
std::vector<std::u16string> KnownFaceNames();

} // namespace gdi
