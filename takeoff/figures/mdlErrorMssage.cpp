// The measurement prompts.
#include "figures/mdlErrorMssage.h"

namespace mdlErrorMssage {

std::u16string GetMeasurePrompt(std::int16_t measureKind, std::int16_t noPrompt) {
    if (noPrompt != 0) {
        return {};
    }
    // The blanks before "ENTER" are ideographic spaces.
    switch (measureKind) {
    case 0:
        return u"面積拾いを実行します。";
    case 1:
        return u"部屋の線を指定して下さい、長さ拾いを実行します。\u3000\u3000ENTERで計測終了";
    case 2:
        return u"個所を指定して下さい、個所拾いを実行します。\u3000\u3000ENTERで計測終了";
    default:
        return {};
    }
}

} // namespace mdlErrorMssage
