// The display defaults a drawing gets when it is opened or made: the part of the shell's small
// shared services that writes the drawing's settings area.
#pragma once

class DocumentControl;

namespace mdlGeneral {

// A drawing whose room-name text height (Int 610 of its settings area) is 0 gets the display
// defaults: height 80, the control's current text font as room-name font, room colours 13 and
// 12, location mark 9 in colour 9, mark size 300, fitting text colour 10 and height 30. Any
// other drawing is left as it is.
void SetDrawingDisplayDefaults(DocumentControl& control);

} // namespace mdlGeneral
