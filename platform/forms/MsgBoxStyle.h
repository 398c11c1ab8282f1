// The forms toolkit's message box constants and what a style value asks for: which buttons
// in which order, the icon, the default button, and the answer of the Esc key.
#pragma once

#include <vector>

namespace forms {

// Buttons (the low bits of a style).
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Default button.
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
// Modality (every message box here is modal to the application).
constexpr int vbApplicationModal = 0;
constexpr int vbSystemModal = 4096;

// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

enum class MsgBoxIcon { None, Critical, Question, Exclamation, Information };

// The answers of the style's buttons, left to right. An unknown button code shows OK alone.
std::vector<int> MsgBoxButtons(int style);
MsgBoxIcon MsgBoxIconOf(int style);
// The answer of the button that has the focus first (vbDefaultButton2 on a one-button box
// falls back to the first button).
int MsgBoxDefaultAnswer(int style);
// The answer that Esc or the close box gives: Cancel where there is a Cancel button, OK on an
// OK-only box; 0 when the box has neither (Yes/No, Abort/Retry/Ignore), so the user must
// choose a button.
int MsgBoxEscapeAnswer(int style);
// The caption of the button of an answer, as the Japanese system shows it ("はい(&Y)").
const char16_t* MsgBoxButtonCaption(int answer);

} // namespace forms
