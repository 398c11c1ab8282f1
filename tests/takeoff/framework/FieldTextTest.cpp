// The reader of typed field texts: what code page 932 holds passes as typed, the first
// character it cannot hold is named in the message, and a field's byte limit refuses a longer
// text, as a table.
#include "framework/FieldText.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace fieldtexttest {

using Refusal = FieldText::Refusal;
using Rule = FieldText::Rule;

std::string Text8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

TEST(FieldText, ReadsAndRefusesAsTheRuleSays) {
    const Rule any = Rule::Any();
    const Rule name = Rule::Bytes(24).Named(u"部屋名称").WhenTooLong(u"長すぎます");
    const Rule needed = Rule::Any().NotEmpty(u"文字列を入力して下さい");
    struct Case {
        std::u16string text;
        Rule rule;
        Refusal failure;
        std::u16string message;
    };
    const Case cases[] = {
        {u"", any, Refusal::None, u""},
        {u"", needed, Refusal::Empty, u"文字列を入力して下さい"},
        // What the drawings hold every day, the code page's own extensions included.
        {u"事務室 ①㎡Ⅱ～ｱｲｳ\r\n２行目", any, Refusal::None, u""},
        {u"壁한", any, Refusal::NotHeld, u"使用できない文字「한」が含まれています。"},
        {u"北側☃", Rule::Any().Named(u"メモ"), Refusal::NotHeld,
         u"メモに使用できない文字「☃」が含まれています。"},
        // A character beyond the basic plane is named whole, not by half of its pair.
        {u"洋室\U0001F600", any, Refusal::NotHeld,
         u"使用できない文字「\U0001F600」が含まれています。"},
        // A NUL would end the stored text early: named by its code.
        {std::u16string(u"a\0b", 3), any, Refusal::NotHeld,
         u"使用できない文字「U+0000」が含まれています。"},
        // The character comes before the length: the message that helps first.
        {u"とても長い部屋の名前ですよ한", name, Refusal::NotHeld,
         u"部屋名称に使用できない文字「한」が含まれています。"},
        // 24 bytes pass, 25 are refused; a half-width kana is one byte.
        {u"A会議室と応接室の控え室B", name, Refusal::None, u""},
        {u"A会議室と応接室の控え室BC", name, Refusal::TooLong, u"長すぎます"},
        {u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈ", name, Refusal::None, u""},
        {u"123456789012345678901234", Rule::Bytes(23), Refusal::TooLong,
         u"文字列が既定の文字数を超えています"},
        // The yen sign is written as the backslash's byte and would read back as "\\"; the
        // overline as "~". The wave dash reads back as the full-width tilde, the same sign.
        {u"単価¥100", any, Refusal::NotHeld, u"使用できない文字「¥」が含まれています。"},
        {u"A\u203EB", any, Refusal::NotHeld, u"使用できない文字「\u203E」が含まれています。"},
        {u"C:\\図面～", any, Refusal::None, u""},
        {u"1F\u301C2F", any, Refusal::None, u""},
        // A tab would split a column of the output file; one-line fields take no line break.
        {u"洋室\t1", any, Refusal::NotHeld, u"使用できない文字「U+0009」が含まれています。"},
        {u"洋室\r\n1", Rule::Any().OneLine().Named(u"部屋名称"), Refusal::NotHeld,
         u"部屋名称に使用できない文字「U+000D」が含まれています。"},
        {u"洋室\n1", Rule::Bytes(24).OneLine(), Refusal::NotHeld,
         u"使用できない文字「U+000A」が含まれています。"},
        {u"洋室\x7F", any, Refusal::NotHeld, u"使用できない文字「U+007F」が含まれています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text8(c.text));
        const FieldText::Reading reading = FieldText::Read(c.text, c.rule);
        EXPECT_EQ(reading.Failure, c.failure);
        EXPECT_EQ(Text8(reading.Message), Text8(c.message));
        EXPECT_EQ(reading.Text, reading.Ok() ? c.text : u"");
    }
}

} // namespace fieldtexttest
