// The main window parked over the takeoff list: while the list window is minimised the main
// window, in normal state, takes the list's place on the screen, so the drawing is at hand;
// when the list comes back the main window returns to where and how it was.
#pragma once

class QWidget;

namespace mdlFormStateProc {

// Mode 1 saves the main window's state and rectangle and lays it, in normal state, over the
// list window's rectangle; 2 gives it back its saved rectangle and state (when saved); 0
// forgets the saved state. Nothing happens without a main window.
void ParkMainWindow(QWidget& list, int mode);

} // namespace mdlFormStateProc
