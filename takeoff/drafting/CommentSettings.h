// The last confirmed comment settings, section "StrPut" of system.ini: the text, font, text
// height and width, colour, frame, anchor and leader choice the comment dialog opens with.
//
// A profile line cannot hold a line break, so the text is stored escaped: "\" as "\\", CR as
// "\r" and LF as "\n"; reading undoes exactly that, so a text of several lines (or one with a
// backslash) reads back as it was written and the file's other keys stay intact.
#pragma once

#include <cstdint>
#include <string>

struct CommentSettings {
    std::u16string Str;
    std::u16string Font;
    std::int16_t Height = 100;
    std::int16_t Width = 100;
    std::int16_t Color = 0;
    bool Frame = false;
    std::int16_t Pos = 0;
    bool Line = false;

    // A value that is missing, no number or outside its range (Color 0 to 31, Pos 0 to 8, the
    // sizes 16 bits) reads as its default.
    static CommentSettings Read(const std::u16string& iniPath);
    // True when every key was written.
    bool Write(const std::u16string& iniPath) const;

    static std::u16string Escape(const std::u16string& text);
    static std::u16string Unescape(const std::u16string& text);
};
