// Jw_cad JWW files come from outside: whatever the bytes, the archive reader must stay within
// them and end, the header queries must answer or refuse, and a drawing that loaded must save
// and load again, also when the host cancels part-way.
#include "formats/JwwFile.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "../CancellingControl.h"
#include "../DrawLoaded.h"

#include "platform/bytes/ByteWriter.h"

#include <array>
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

    std::vector<std::string> names;
    CJwwFile::ReadLayerNamesBytes(bytes, (data[0] & 1) != 0, names);
    std::array<std::int16_t, 256> states{};
    CJwwFile::ReadLayerStatesBytes(bytes, states);
    std::array<std::uint32_t, 10> colors{};
    std::array<std::int16_t, 10> widths{};
    CJwwFile::ReadPenAttributesBytes(bytes, colors, widths);

    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    fuzzing::CancellingControl control(data[0]);
    db.SetControl(&control);
    if (CJwwFile(db, settings).LoadBytes(bytes) == 1) {
        db.SetControl(nullptr);
        fuzzing::FitAndDraw(db, settings);
        ByteWriter out;
        if (CJwwFile(db, settings).SaveBytes(out)) {
            CDrawDatabase again;
            CJwwFile(again, settings).LoadBytes(out.Bytes());
        }
    }
    return 0;
}
