// Enhanced metafiles come from outside: any bytes must be refused or played within bounds,
// straight, scaled and mirrored.
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    gdi::EmfHeader header;
    if (!gdi::ReadEmfHeader(bytes, header)) {
        return 0;
    }
    gdi::RecordingDeviceContext dc(64, 64);
    gdi::PlayEmf(dc, bytes, gdi::Rect{0, 0, 64, 64});
    gdi::PlayEmf(dc, bytes, gdi::Rect{64, 0, 0, 32});
    return 0;
}
