// Plotter files come from any device or driver: whatever the bytes, the import must read within
// its image, keep every coordinate finite and in range, and stop cleanly, also when the host
// cancels part-way.
#include "formats/HpglReader.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "../CancellingControl.h"
#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    fuzzing::CancellingControl control(data[0]);
    CHpglReader reader(&control, db);
    reader.LoadBytes(std::span<const std::uint8_t>(data + 1, size - 1));
    fuzzing::FitAndDraw(db, settings);
    return 0;
}
