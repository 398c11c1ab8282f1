// A change of the drawing's decimals in the environment settings: every stored quantity of the
// takeoff rows becomes its formula's value at the new decimals (rows measured before the change
// included, so that one formula never holds two quantities), in one undo step. The settings
// area lies outside the control's undo, so a follower of undo and redo gives the decimals back
// with the quantities when that step is undone, and again when it is redone. A change that
// alters no stored quantity records no step: it goes with the step it followed, so that an Undo
// of that step, or of one before it, gives the decimals back as they were (a row brought back
// was worked out at those) and the Redo of that step writes them again; it drops the Redo as
// any new work does.
#pragma once

namespace ListDecimalsChange {

// Installs the environment dialog's sink and the undo follower (once; again changes nothing).
void Install();

} // namespace ListDecimalsChange
