// Plotter files come from any device or driver: whatever the bytes, the import must read within
// its image, keep every coordinate finite and in range, and stop cleanly, also when the host
// cancels part-way.
#include "formats/HpglReader.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Cancels at the percentage the input's first byte names (never when it is above 100).
class CancellingControl : public ControlFrameServices {
public:
    explicit CancellingControl(int cancelAt) : m_cancelAt(cancelAt) {}
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        if (percent >= m_cancelAt) {
            cancel = 1;
        }
    }
    void RemoveElementGrabPoints(std::int32_t) override {}

private:
    int m_cancelAt;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    CancellingControl control(data[0]);
    CHpglReader reader(&control, db);
    reader.LoadBytes(std::span<const std::uint8_t>(data + 1, size - 1));
    return 0;
}
