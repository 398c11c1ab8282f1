// BMP files come from outside: any bytes must load within bounds or be refused, and a loaded
// bitmap must fit its frame, draw and write back without reading past what it holds.
#include "formats/BitmapFile.h"

#include "model/CBitmapElement.h"

#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDrawSettings settings;
    gdi::RecordingDeviceContext dc;
    settings.m_TargetDC = &dc;
    DrawSettingsScope scope(&settings);
    static const std::uint8_t placeholder = 0;
    CBitmapElement e(1, GeomPoint{10, 10}, GeomPoint{110, 10}, GeomPoint{110, 60}, 1, 1,
                     &placeholder);
    if (!LoadBmp(e, {data, size})) {
        return 0;
    }
    e.FitToImage();
    e.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride);
    (void)BuildBitmapFile(e);
    return 0;
}
