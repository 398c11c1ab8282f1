// The point-input test of the developer tools: feeds up to 1001 left clicks into the active
// command through the view form's click handler, to see how many points an input takes; held
// Ctrl stops it.
#pragma once

#include <cstdint>
#include <functional>

namespace mdlDevelopTools {

void RunPointInputTest();
// Bit 0 Shift, bit 1 Ctrl, bit 2 Alt, as they are held now.
std::int16_t GetModifierKeys();
// Where GetModifierKeys looks (tests); none: the keyboard.
void SetModifierKeySource(std::function<std::int16_t()> source);

} // namespace mdlDevelopTools
