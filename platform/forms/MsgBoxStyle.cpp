// Message box styles: buttons, icon, default button and Esc answer of a style value.
#include "platform/forms/MsgBoxStyle.h"

namespace forms {

// Reads a message box style as separate bit fields, each masked out on its own, so that button
// set, icon and default button combine freely in one number. The button list is the base for the
// rest: the default answer is an index into it and the Esc answer is searched in it, so a change
// to its order moves the default.
std::vector<int> MsgBoxButtons(int style) {
    switch (style & 0x0F) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

MsgBoxIcon MsgBoxIconOf(int style) {
    // The field is compared as a whole because its values share bits: vbExclamation (48) is
    // vbCritical (16) plus vbQuestion (32).
    switch (style & 0x70) {
    case vbCritical:
        return MsgBoxIcon::Critical;
    case vbQuestion:
        return MsgBoxIcon::Question;
    case vbExclamation:
        return MsgBoxIcon::Exclamation;
    case vbInformation:
        return MsgBoxIcon::Information;
    default:
        return MsgBoxIcon::None;
    }
}

int MsgBoxDefaultAnswer(int style) {
    const std::vector<int> buttons = MsgBoxButtons(style);
    // vbYesNo + vbDefaultButton2 is 260; masked that leaves 256, shifted it gives index 1, which
    // is vbNo.
    const std::size_t index = (style & 0x300) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int MsgBoxEscapeAnswer(int style) {
    const std::vector<int> buttons = MsgBoxButtons(style);
    for (int answer : buttons) {
        if (answer == vbCancel) {
            return vbCancel;
        }
    }
    return buttons.size() == 1 ? buttons.front() : 0;
}

const char16_t* MsgBoxButtonCaption(int answer) {
    switch (answer) {
    case vbOK:
        return u"OK";
    case vbCancel:
        return u"キャンセル";
    case vbAbort:
        return u"中止(&A)";
    case vbRetry:
        return u"再試行(&R)";
    case vbIgnore:
        return u"無視(&I)";
    case vbYes:
        return u"はい(&Y)";
    case vbNo:
        return u"いいえ(&N)";
    default:
        return u"";
    }
}

} // namespace forms
