// DXF files come from any CAD program: whatever the bytes, the group reader must read lines
// within their buffers, the layer-name scan must end, and the import must add what it can and
// stop cleanly, also when the host cancels part-way. The group reader reads the input in
// pieces of a size the first byte chooses, so that every refill of the stream is reached.
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

// Cancels at the percentage the input's first byte names (never when it is above 100).
class CancellingHost : public DxfReadHost {
public:
    explicit CancellingHost(int cancelAt) : m_cancelAt(cancelAt) {}
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        if (percent >= m_cancelAt) {
            cancel = 1;
        }
    }

private:
    int m_cancelAt;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    // 1 to 16 bytes a piece, or (for a first byte above 127) the whole input at once.
    const std::size_t piece = data[0] >= 128 ? 0 : (data[0] & 15) + 1;
    DxfMemorySource pieces(bytes, piece);
    CDxfFile file;
    if (file.Open(pieces)) {
        char code[CDxfFile::LineBufferSize];
        char value[CDxfFile::LineBufferSize];
        while (file.ReadGroup(code, sizeof code, value, sizeof value)) {
            CDxfFile::ParseInt(code);
            CDxfFile::ParseDouble(value);
        }
    }
    std::vector<std::string> names;
    DxfReadLayerNames(bytes, (data[0] & 1) != 0, names);

    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    CancellingHost host(data[0]);
    DxfMemorySource source(bytes, piece);
    DxfLoad(source, db, &host);
    fuzzing::FitAndDraw(db, settings);
    return 0;
}
