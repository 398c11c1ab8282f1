// Plain text on the system clipboard, as the program copies and pastes rows of finish items.
// (The drawing control's own clipboard data go through platform/clipboard instead.)
#pragma once

#include <string>
#include <string_view>

namespace forms {

// Empties the clipboard.
void ClipboardClear();
// Places the text on the clipboard (as plain text; line breaks as given).
void ClipboardSetText(std::u16string_view text);
// The clipboard's text; empty when it holds no text.
std::u16string ClipboardGetText();

} // namespace forms
