// The size of a device's page in millimetres as exactly as the device knows it.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace gdi {

// The device's width and height in millimetres from its pixels and its resolution. horzSize and
// vertSize hold whole millimetres only (290 for a printable width of 289.96): a drawing fitted
// to a page of that size at a scale would come out that much too small.
inline double WidthMillimetres(const DeviceCaps& caps) {
    return caps.logPixelsX > 0 ? caps.horzRes * 25.4 / caps.logPixelsX : caps.horzSize;
}
inline double HeightMillimetres(const DeviceCaps& caps) {
    return caps.logPixelsY > 0 ? caps.vertRes * 25.4 / caps.logPixelsY : caps.vertSize;
}

} // namespace gdi
