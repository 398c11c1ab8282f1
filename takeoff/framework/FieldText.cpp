// The reader of typed field texts over the code page 932 conversion.
#include "framework/FieldText.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace FieldText {

namespace {

// The UTF-16 units of the character that starts at `i`: a surrogate pair is one character.
std::size_t CharacterUnits(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        return 2;
    }
    return 1;
}

bool IsControl(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

bool Held(std::u16string_view character, bool oneLine) {
    if (character.size() == 1 && IsControl(character[0])) {
        return !oneLine && (character[0] == u'\r' || character[0] == u'\n');
    }
    bool ok = true;
    const std::string bytes = cp932::FromWide(character, &ok);
    if (!ok) {
        return false;
    }
    // One byte of the ASCII range from a character that is not that ASCII character: it reads
    // back as the other one.
    return !(bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80 &&
             character[0] != static_cast<char16_t>(bytes[0]));
}

// A character a message can show: the control characters by their code.
std::u16string Shown(std::u16string_view character) {
    if (character.size() == 1 && IsControl(character[0])) {
        static const char16_t digits[] = u"0123456789ABCDEF";
        std::u16string code = u"U+00";
        code += digits[(character[0] >> 4) & 0xF];
        code += digits[character[0] & 0xF];
        return code;
    }
    return std::u16string(character);
}

} // namespace

std::u16string FirstUnheldCharacter(std::u16string_view text, bool oneLine) {
    // The whole text first: almost every text is held, and one conversion tells.
    bool ok = true;
    const std::string bytes = cp932::FromWide(text, &ok);
    if (ok && cp932::ToWide(bytes) == text) {
        bool plain = true;
        for (const char16_t c : text) {
            plain = plain && !IsControl(c);
        }
        if (plain) {
            return {};
        }
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = CharacterUnits(text, i);
        const std::u16string_view character = text.substr(i, units);
        if (!Held(character, oneLine)) {
            return std::u16string(character);
        }
        i += units;
    }
    return {};
}

std::u16string NotHeldMessage(std::u16string_view character, std::u16string_view field) {
    std::u16string message(field);
    if (!message.empty()) {
        message += u"に";
    }
    return message + u"使用できない文字「" + Shown(character) + u"」が含まれています。";
}

Reading Read(std::u16string_view text, const Rule& rule) {
    Reading reading;
    if (text.empty() && rule.EmptyMessage) {
        reading.Failure = Refusal::Empty;
        reading.Message = *rule.EmptyMessage;
        return reading;
    }
    if (std::find(rule.Words.begin(), rule.Words.end(), text) != rule.Words.end()) {
        reading.Text = std::u16string(text);
        return reading;
    }
    const std::u16string unheld = FirstUnheldCharacter(text, rule.SingleLine);
    if (!unheld.empty()) {
        reading.Failure = Refusal::NotHeld;
        reading.Character = unheld;
        reading.Message = NotHeldMessage(unheld, rule.Field);
        return reading;
    }
    if (rule.MaxBytes && cp932::ByteLength(text) > *rule.MaxBytes) {
        reading.Failure = Refusal::TooLong;
        reading.Message = !rule.TooLongMessage.empty()
                              ? rule.TooLongMessage
                              : (rule.Field.empty() ? std::u16string(u"文字列") : rule.Field) +
                                    u"が既定の文字数を超えています";
        return reading;
    }
    reading.Text = std::u16string(text);
    return reading;
}

} // namespace FieldText
