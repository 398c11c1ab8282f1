// What the control's clipboard holds, as the paste commands recognise it: copied elements come
// with a marker point whose user data names the copy's base point and its kind.
#pragma once

#include <cstdint>

class frmCADView;

namespace mdlCommon {

// The kind of the copy on the clipboard: 1 rooms, 2 auxiliary lines ("BaseLine"), 0 anything
// else (no control data, fewer than two elements, no marker, another kind). The copy's base
// point goes to baseX and baseY when the marker holds a readable one; otherwise they stay.
// The clipboard is pasted into the view's hidden control, which is left empty.
std::int16_t GetClipboardDataType(frmCADView& view, double& baseX, double& baseY);

} // namespace mdlCommon
