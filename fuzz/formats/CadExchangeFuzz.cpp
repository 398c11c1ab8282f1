// CAD exchange files come from other CAD programs: any bytes must be read within bounds, and
// what was read must draw and write out again.
#include "formats/CCadExchangeFile.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "platform/bytes/ByteWriter.h"

#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    for (int i = 0; i < 16; ++i) {
        settings.m_CadImportColor[i] = static_cast<std::int16_t>(i);
        settings.m_CadImportLineType[i] = static_cast<std::int16_t>(i);
    }
    CDrawDatabase db;
    if (!cadfile::ReadCadExchange(std::span(data, size), db, settings)) {
        return 0;
    }
    fuzzing::FitAndDraw(db, settings);
    ByteWriter out;
    cadfile::WriteCadExchange(db, settings, "fuzz.cad", "26/12/13", out);
    return 0;
}
