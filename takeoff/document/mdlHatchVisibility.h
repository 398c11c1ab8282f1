// Hiding and showing every hatch element of the drawing on view, for the main window's
// hatching switch.
#pragma once

class VelmoraAccess;

namespace mdlDevelopTools {

// Hides every hatch element (false) or shows them all again (true) on the control, then
// redraws it. The current hatch settings are not touched.
void SetHatchesVisible(VelmoraAccess& control, bool visible);

} // namespace mdlDevelopTools
