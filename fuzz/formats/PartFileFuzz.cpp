// Part files are shared between drawings and people: any bytes must be refused with the drawing
// unchanged or read within bounds, a load and a reload of the same file must both end (also for
// definitions that use each other), and what was read must save again.
#include "formats/NativePartFile.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CPartDefElement.h"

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
    const std::span<const std::uint8_t> bytes(data, size);
    if (ReadNativePartFile(bytes, db, "fuzz", false) != PartLoadStatus::Loaded) {
        if (db.GetCount() != 0) {
            std::abort();
        }
        return 0;
    }
    ReadNativePartFile(bytes, db, "fuzz", true);
    fuzzing::FitAndDraw(db, settings);
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* e = db.GetElementAt(ElementIndex{i});
        if (e->GetType() == ElementType::PartDef && !db.IsDeletedIndex(ElementIndex{i})) {
            ByteWriter out;
            WriteNativePartFile(db, static_cast<const CPartDefElement*>(e)->GetName(), out);
        }
    }
    return 0;
}
