// The comment settings in system.ini and the escaping that keeps a text on one profile line.
#include "drafting/CommentSettings.h"

#include "framework/mdlGeneral.h"

#include "platform/runtime/Runtime.h"

#include <array>

namespace {

constexpr char16_t kReadSection[] = u"StrPut";
// The section is written under this spelling; sections match without regard to case.
constexpr char16_t kWriteSection[] = u"Strput";

std::int16_t Number(const std::u16string& text, std::int16_t fallback, int min, int max) {
    if (!runtime::IsNumeric(text)) {
        return fallback;
    }
    const auto value = runtime::CInt(text);
    if (!value.Ok() || value.Value() < min || value.Value() > max) {
        return fallback;
    }
    return value.Value();
}

std::u16string Decimal(int value) {
    return runtime::CStr(value);
}

} // namespace

std::u16string CommentSettings::Escape(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::u16string CommentSettings::Unescape(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            // An escape cut off by the reading limit: dropped rather than shown.
            break;
        }
        const char16_t next = text[++i];
        out += next == u'r' ? u'\r' : next == u'n' ? u'\n' : next;
    }
    return out;
}

CommentSettings CommentSettings::Read(const std::u16string& iniPath) {
    auto get = [&](const char16_t* key) {
        return mdlGeneral::GetIniString(iniPath, kReadSection, key);
    };
    CommentSettings s;
    // The text comes back whole: read without the profile's length limit, and written in
    // quotes, which keep its blanks at either end.
    s.Str = Unescape(mdlGeneral::GetIniText(iniPath, kReadSection, u"Str"));
    s.Font = get(u"Font");
    s.Height = Number(get(u"Height"), 100, -32768, 32767);
    s.Width = Number(get(u"Width"), 100, -32768, 32767);
    s.Color = Number(get(u"Color"), 0, 0, 31);
    s.Frame = Number(get(u"Frame"), 0, -32768, 32767) != 0;
    s.Pos = Number(get(u"Pos"), 0, 0, 8);
    s.Line = Number(get(u"Line"), 0, -32768, 32767) != 0;
    return s;
}

bool CommentSettings::Write(const std::u16string& iniPath) const {
    const std::array<std::pair<const char16_t*, std::u16string>, 8> keys{{
        {u"Str", u"\"" + Escape(Str) + u"\""},
        {u"Font", Font},
        {u"Height", Decimal(Height)},
        {u"Width", Decimal(Width)},
        {u"Color", Decimal(Color)},
        {u"Frame", Decimal(Frame ? 1 : 0)},
        {u"Pos", Decimal(Pos)},
        {u"Line", Decimal(Line ? 1 : 0)},
    }};
    bool all = true;
    for (const auto& [key, value] : keys) {
        all = mdlGeneral::WriteIniString(iniPath, kWriteSection, key, value) && all;
    }
    return all;
}
