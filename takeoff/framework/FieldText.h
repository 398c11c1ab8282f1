// The one reader of the texts users type into dialog fields and grid cells, beside FieldNumber.
// A drawing, system.ini and every file the program writes keep texts in code page 932: a
// character it cannot hold would come back as "?", so such a text is refused with a message
// that names the character, and nothing is written. A field whose record holds a fixed number
// of bytes refuses a longer text with its own message; a text is never changed or cut in
// silence. Fields whose text may be empty pass an empty text.
//
//     const FieldText::Reading name = FieldText::Read(
//         text, FieldText::Rule::Bytes(24).Named(u"部屋名称")
//                   .WhenTooLong(u"部屋名称が既定の文字数を超えています"));
//     if (!name.Ok()) { forms::MsgBox(name.Message); return; }
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <utility>

namespace FieldText {

// Why a text was refused, in the order the checks run.
enum class Refusal {
    None,
    Empty,   // nothing typed where the field needs a text
    NotHeld, // a character code page 932 cannot hold, one that would read back as another
             // (the yen sign as a backslash), or a control character (a tab; a line break in
             // a one-line field)
    TooLong, // more bytes of code page 932 than the field's record holds
};

struct Rule {
    // Any text code page 932 holds, of any length.
    static Rule Any() { return Rule(); }
    // A text of at most `bytes` bytes of code page 932.
    static Rule Bytes(std::size_t bytes) {
        Rule rule;
        rule.MaxBytes = bytes;
        return rule;
    }

    // The field's name in the message for a character it cannot hold ("部屋名称に…").
    Rule& Named(std::u16string field) {
        Field = std::move(field);
        return *this;
    }
    // A text of one line: a line break is refused like any other control character (a
    // multi-line text keeps its line breaks).
    Rule& OneLine() {
        SingleLine = true;
        return *this;
    }
    // An empty text is refused with this message.
    Rule& NotEmpty(std::u16string message) {
        EmptyMessage = std::move(message);
        return *this;
    }
    // The message for a text longer than the field's bytes; empty gives the system's words.
    Rule& WhenTooLong(std::u16string message) {
        TooLongMessage = std::move(message);
        return *this;
    }

    // Words the field takes as they stand whatever its other checks say: a box that also names
    // a kind (the storey box's 外部 and 雑領域, which the record keeps as marks, not as text).
    Rule& AlsoTakes(std::vector<std::u16string> words) {
        Words = std::move(words);
        return *this;
    }

    std::optional<std::size_t> MaxBytes;
    bool SingleLine = false;
    std::vector<std::u16string> Words;
    std::u16string Field;
    std::optional<std::u16string> EmptyMessage;
    std::u16string TooLongMessage;
};

struct Reading {
    Refusal Failure = Refusal::None;
    // The text as typed, when accepted.
    std::u16string Text;
    // The refused character (one character, which may be two UTF-16 units); empty otherwise.
    std::u16string Character;
    std::u16string Message;

    bool Ok() const { return Failure == Refusal::None; }
};

Reading Read(std::u16string_view text, const Rule& rule = Rule::Any());

// The first character of the text that code page 932 cannot hold (it would be written as "?"),
// or that it would give back as another, plain character (the yen sign, U+00A5, is written as
// the byte of the backslash and reads back as "\"); empty when it holds them all. A character
// the code page holds in a form of its own (the wave dash as the full-width tilde) passes: it
// reads back in that form, the same sign. A NUL and the control characters other than the line
// breaks are not held either: a NUL would end the stored text, a tab split the output file's
// columns; `oneLine` refuses the line breaks too.
std::u16string FirstUnheldCharacter(std::u16string_view text, bool oneLine = false);

// The message for a character that cannot be held, naming it and, when given, the field.
std::u16string NotHeldMessage(std::u16string_view character, std::u16string_view field = {});

} // namespace FieldText
