// Native drawing files come from disks, mail and old versions of the program: any bytes must be
// refused or read within bounds, and what was read must make a drawing that draws, saves and
// reads back.
#include "formats/NativeDrawingFile.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "platform/bytes/ByteWriter.h"

#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    FileProgress progress(nullptr);
    const DrawLoadResult result = ReadNativeDrawing(std::span(data, size), db, settings, progress);
    if (!result.m_DrawingChanged && db.GetLiveCount() != 0) {
        std::abort(); // a refused file must leave the drawing as it was
    }
    fuzzing::FitAndDraw(db, settings);

    ByteWriter out;
    if (WriteNativeDrawing(db, settings, progress, out) == NativeSaveStatus::Saved) {
        CDrawSettings again;
        DrawSettingsScope second(&again);
        CDrawDatabase copy;
        if (ReadNativeDrawing(out.View(), copy, again, progress).m_Status !=
            DrawLoadStatus::Loaded) {
            std::abort(); // what we write we must read
        }
    }
    return 0;
}
