// The measurement prompts by measurement kind, and the suppress flag.
#include "figures/mdlErrorMssage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(MeasurePrompt, EachKindHasItsPromptAndAnyOtherKindOrTheFlagNone) {
    struct Case {
        std::int16_t kind;
        std::int16_t noPrompt;
        std::u16string prompt;
    };
    const Case cases[] = {
        {0, 0, u"面積拾いを実行します。"},
        {1, 0, u"部屋の線を指定して下さい、長さ拾いを実行します。　　ENTERで計測終了"},
        {2, 0, u"個所を指定して下さい、個所拾いを実行します。　　ENTERで計測終了"},
        {3, 0, u""},
        {-1, 0, u""},
        {0, 1, u""},
        {1, -1, u""},
        {2, 2, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mdlErrorMssage::GetMeasurePrompt(c.kind, c.noPrompt), c.prompt)
            << "kind " << c.kind << ", flag " << c.noPrompt;
    }
    // The blanks before "ENTER" are two ideographic spaces.
    EXPECT_NE(mdlErrorMssage::GetMeasurePrompt(1, 0).find(u"\u3000\u3000ENTER"),
              std::u16string::npos);
}

} // namespace
