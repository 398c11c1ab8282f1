// The reader of typed field texts over the code page 932 conversion.
#include "framework/FieldText.h"

#include "platform/text/Cp932.h"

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

bool Held(std::u16string_view character) {
    if (character.size() == 1 && character[0] == u'\0') {
        return false;
    }
    bool ok = true;
    cp932::FromWide(character, &ok);
    return ok;
}

// A character a message can show: the control characters by their code.
std::u16string Shown(std::u16string_view character) {
    if (character.size() == 1 && character[0] < 0x20) {
        static const char16_t digits[] = u"0123456789ABCDEF";
        std::u16string code = u"U+00";
        code += digits[(character[0] >> 4) & 0xF];
        code += digits[character[0] & 0xF];
        return code;
    }
    return std::u16string(character);
}

} // namespace

std::u16string FirstUnheldCharacter(std::u16string_view text) {
    // The whole text first: almost every text is held, and one conversion tells.
    bool ok = true;
    cp932::FromWide(text, &ok);
    if (ok && text.find(u'\0') == std::u16string_view::npos) {
        return {};
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = CharacterUnits(text, i);
        const std::u16string_view character = text.substr(i, units);
        if (!Held(character)) {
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
    const std::u16string unheld = FirstUnheldCharacter(text);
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
