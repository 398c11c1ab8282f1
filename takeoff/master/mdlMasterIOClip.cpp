// The master clipboard on the system clipboard.
#include "master/mdlMasterIOClip.h"

#include "platform/forms/qt/ClipboardText.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

namespace mdlMasterIO {

bool CopyClipToClipboard() {
    forms::ClipboardClear();
    forms::ClipboardSetText(ClipText());
    return true;
}

bool PasteClipFromClipboard() {
    std::vector<RefusedClipLine> refused;
    // Parsing empties the list before reading, so the old entries are gone even when no line is
    // accepted. Good lines stay in the list although others are refused.
    ParseClipText(forms::ClipboardGetText(), &refused);
    if (!refused.empty()) {
        std::u16string lines;
        // Only the first ten refused lines are named, as in "3行目（係数）"; with 23 refused, the tail
        // reads "ほか13行".
        for (std::size_t i = 0; i < refused.size() && i < 10; ++i) {
            lines += (i > 0 ? u"、" : u"") + runtime::CStr(static_cast<int>(refused[i].nLine)) +
                     u"行目" +
                     (refused[i].sField.empty() ? u"" : u"（" + refused[i].sField + u"）");
        }
        if (refused.size() > 10) {
            lines += u" ほか" + runtime::CStr(static_cast<int>(refused.size() - 10)) + u"行";
        }
        forms::MsgBox(
            u"クリップボードの次の行は仕上げの項目として正しくないため、貼り付けません。\n" + lines,
            forms::vbOKOnly, u"エラー");
    }
    return true;
}

} // namespace mdlMasterIO
