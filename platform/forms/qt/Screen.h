// Program-wide facilities of the forms toolkit's Screen and run time: the mouse pointer the
// program sets around long work and before modal shows, the processing of pending window
// messages, the forms that are loaded, and the system beep.
#pragma once

#include <vector>

namespace forms {

class Form;

// Mouse pointer values.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbHourglass = 11;

// Sets the pointer shown over every window of the program: vbDefault lets each window show
// its own, vbArrow and vbHourglass override them all until the next call.
void SetMousePointer(int pointer);
int MousePointer();

// Handles the window messages that are waiting (repaints, clicks), then returns.
void DoEvents();

// Every form that is loaded now, in the order the forms were created.
std::vector<Form*> LoadedForms();

// Sounds the system beep.
void Beep();
// How many beeps have sounded in this run (tests check that a refusal was signalled).
int BeepCount();

} // namespace forms
