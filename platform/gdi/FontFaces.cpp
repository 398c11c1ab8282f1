// Stand-in faces for the Windows faces that drawings name.
#include "platform/gdi/FontFaces.h"

#include <array>

namespace gdi {

namespace {

// Requested face names are looked up in a fixed table, ignoring ASCII case, and answered with the
// installed family and its pitch. A leading "@" is taken off before the lookup and survives only
// as the vertical flag; a name without a row passes through as the family. The list of known names
// comes from the same table, so each listed name resolves.
struct FaceEntry {
    std::u16string_view requested;
    std::u16string_view family;
    bool fixedPitch;
};

// The Japanese names first (what drawings and dialogs store), then the English names of the
// same faces.
constexpr std::array<FaceEntry, 8> kFaces{{
    {u"ＭＳ 明朝", u"IPAMincho", true},
    {u"ＭＳ ゴシック", u"IPAGothic", true},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho", false},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic", false},
    {u"MS Mincho", u"IPAMincho", true},
    {u"MS Gothic", u"IPAGothic", true},
    {u"MS PMincho", u"IPAPMincho", false},
    {u"MS PGothic", u"IPAPGothic", false},
}};

// Only A to Z fold: the full-width "Ｐ" in the table must match exactly.
char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

DrawFace ResolveDrawFace(std::u16string_view requested) {
    DrawFace face;
    if (!requested.empty() && requested.front() == u'@') {
        face.vertical = true;
        requested.remove_prefix(1);
    }
    for (const FaceEntry& entry : kFaces) {
        if (EqualNoCase(requested, entry.requested)) {
            face.family = entry.family;
            face.fixedPitch = entry.fixedPitch;
            face.known = true;
            return face;
        }
    }
    // The "@" is already gone here: "@Foo" gives family "Foo", vertical set, known false.
    face.family = requested;
    return face;
}

std::vector<std::u16string> KnownFaceNames() {
    std::vector<std::u16string> names;
    for (const FaceEntry& entry : kFaces) {
        names.emplace_back(entry.requested);
    }
    return names;
}

} // namespace gdi
