// Clipboard blocks may come from any program: whatever bytes follow the marker, a paste must
// add what it can read and stop cleanly, and what it added must copy and paste again.
#include "formats/ClipboardBlock.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "platform/clipboard/ClipboardStore.h"

#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Hears whether the paste refused the block through the load-status event.
class RefusalListener : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t) override {}
    void FireOnLoadStatus(std::int32_t, std::string_view) override { m_Refused = true; }
    bool m_Refused = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the paste flags; the rest follows the marker, so that every input
    // reaches the record reader.
    const std::uint8_t flags = data[0];
    static const char Marker[] = "Velmora";
    std::vector<std::uint8_t> block(Marker, Marker + sizeof(Marker) - 1);
    block.insert(block.end(), data + 1, data + size);

    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    RefusalListener control;
    db.SetControl(&control);
    MemoryClipboardStore clipboard;
    clipboard.PlaceBlock(block);
    const int pasted = ClipboardPaste(db, clipboard, 1.5, -2.0, 0.5, 2.0, flags & 1, flags & 2,
                                      flags & 4, flags & 8, flags & 16);
    db.SetControl(nullptr);
    // A block is pasted unless it is too short, or its parts would place more than a redraw
    // may take: then it is refused whole, and said so.
    const bool refused = control.m_Refused && pasted == 0 && db.GetLiveCount() == 0;
    if (control.m_Refused != refused ||
        (!refused && pasted != (block.size() > sizeof(Marker) - 1 + 16 ? 1 : 0))) {
        std::abort();
    }
    if (db.GetLiveCount() == 0) {
        return 0;
    }
    // Everything pasted copies again, with the definitions and groups it needs.
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= db.GetCount(); ++n) {
        numbers.push_back(n);
    }
    MemoryClipboardStore again;
    if (ClipboardCopy(db, again, numbers, 0.0, 0.0) == 1) {
        ClipboardPaste(db, again, 0.0, 0.0, 0.0, 1.0, 0, 0, 1, 1, 1);
    }
    fuzzing::FitAndDraw(db, settings);
    return 0;
}
