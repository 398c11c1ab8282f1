// Jw_cad JWC and JWK files come from outside: whatever the bytes, the layer-name query must
// answer or refuse and the load must stay within the file, also when the host cancels part-way;
// what loads must draw, write out and read again.
#include "formats/JwcFile.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "platform/bytes/ByteWriter.h"

#include "../CancellingControl.h"
#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    // Maps that spread the file's numbers over the drawing's tables.
    for (std::size_t i = 0; i < settings.m_JwcImportLayer.size(); ++i) {
        settings.m_JwcImportLayer[i] = static_cast<std::int16_t>(255 - i);
    }
    for (std::size_t i = 0; i < settings.m_JwcImportColor.size(); ++i) {
        settings.m_JwcImportColor[i] = static_cast<std::int16_t>(i + 1);
    }
    CDrawDatabase db;
    std::vector<std::string> names;
    CJwcFile(db, settings).ReadLayerNamesBytes((data[0] & 1) != 0, bytes, names);

    fuzzing::CancellingControl control(data[0]);
    db.SetControl(&control);
    const bool loaded = CJwcFile(db, settings).LoadBytes(bytes);
    db.SetControl(nullptr);
    fuzzing::FitAndDraw(db, settings);
    if (loaded) {
        // What was read writes out (as a data file or, by bit 1, a symbol file) and reads
        // again.
        ByteWriter out;
        if (CJwcFile(db, settings).SaveBytes((data[0] & 2) != 0, out)) {
            CDrawDatabase again;
            CJwcFile(again, settings).LoadBytes(out.Bytes());
        }
    }
    return 0;
}
