// Small shared services of the shell: the prompt line with the echo of typed input, the
// cursor-position text of the status bar, the INI wrappers all settings go through, and the
// display defaults an older drawing receives when it is opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>


namespace mdlGeneral {

// Shows the text on the prompt line and keeps it as the prompt of the current level.
void SetPromptText(const std::u16string& text);
// The prompt of the current level, a blank, the text.
void ShowTypedInput(const std::u16string& text);
// Backspace (8) drops the last typed character of the current level; then the prompt and the
// typed text are shown again.
void EchoTypedInput(std::int16_t& code);
// What the prompt line shows now (also without a view form).
std::u16string PromptLine();

// "X:123.5 Y:-40.0": the cursor position as the status bar shows it.
std::u16string FormatCursorPosition(double x, double y);
// Writes the position to the status bar panel the main window installed.
void ShowCursorPosition(double& x, double& y);
using StatusTextSink = std::function<void(const std::u16string& text)>;
void SetCursorPositionSink(StatusTextSink sink);

// A value of an INI file; empty when the file, section or key is missing. Trailing blanks are
// removed and at most 255 characters come back.
std::u16string GetIniString(const std::u16string& path, const std::u16string& section,
                            const std::u16string& key);
// A value of an INI file whole, for a text the program wrote itself: no byte limit, and no
// blanks removed but those the file's form takes off (around the value, or one pair of quotes
// around it). Empty when the file, section or key is missing.
std::u16string GetIniText(const std::u16string& path, const std::u16string& section,
                          const std::u16string& key);
// Writes a value, keeping the rest of the file; true when written.
bool WriteIniString(const std::u16string& path, const std::u16string& section,
                    const std::u16string& key, const std::u16string& value);

} // namespace mdlGeneral
