// The main window parked over the takeoff list: while the list window is minimised the main
// window, in normal state, takes the list's place on the screen, so the drawing is at hand;
// when the list comes back the main window returns to where and how it was.
//
// A minimised list is brought back as soon as anything moves it or brings it forward (the user
// activating it from the task bar, the window manager placing it): a watcher installed on the
// list window sees that first and restores the list, which gives the main window its place
// back. Each list window carries its own watcher from its load until the program unloads it;
// the close box only hides the window and leaves the watcher in place.
#pragma once

class QWidget;

namespace mdlFormStateProc {

// Mode 1 saves the main window's state and rectangle and lays it, in normal state, over the
// list window's rectangle; 2 gives it back its saved rectangle and state (when saved); 0
// forgets the saved state. Nothing happens without a main window.
void ParkMainWindow(QWidget& list, int mode);
// True while the main window is parked over a minimised list.
bool IsMainParked();

// Installs the watcher on the list window (once per window).
void HookListWindow(QWidget& list);
// Takes the list window's watcher off; other list windows keep theirs.
void UnhookListWindow(QWidget& list);
bool IsListWindowHooked(const QWidget& list);

} // namespace mdlFormStateProc
