// Playing metafile bytes onto the view's contexts through the metafile player.
#include "draw/DrawImages.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfPlayer.h"

// Maps two opposite world corners to a device rectangle and plays the metafile bytes into it
// through DrawOnTargets; nothing is played unless both corners map.
int PlayMetafileBits(double x1, double y1, double x2, double y2,
                     std::span<const std::uint8_t> bytes) {
    if (!CurrentDrawSettings || !CurrentDrawSettings->m_TargetDC) {
        return 0;
    }
    const CDrawSettings& s = *CurrentDrawSettings;
    gdi::Rect dest;
    // World y grows upward and device y downward, so y2 gives the top edge and y1 the bottom.
    if (!WorldToDevice(s, x1, y2, dest.left, dest.top) ||
        !WorldToDevice(s, x2, y1, dest.right, dest.bottom)) {
        return 0;
    }
    return DrawOnTargets([&](gdi::DeviceContext& dc) { return gdi::PlayEmf(dc, bytes, dest); }) ? 1
                                                                                                : 0;
}
