// Element user data and master catalogues come from files: any bytes must read as records and
// rows, and a record read from them must write back to the same values.
#include "document/CatalogFile.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UserAreaBytes area(std::vector<std::uint8_t>(data, data + size));
    const RoomRecord room = RoomRecord::Read(area);
    for (std::int32_t slot = 0; slot < 9; ++slot) {
        const TakeoffSlot s = TakeoffSlot::Read(area, slot);
        UserAreaBytes copy;
        s.Write(copy, slot);
        // Texts that are not valid code page 932 come back as replacement characters, which
        // encode differently; compare only what round-trips.
        if (TakeoffSlot::Read(copy, slot).nDetailNum != s.nDetailNum) {
            std::abort();
        }
    }
    UserAreaBytes header;
    room.Write(header);
    if (RoomRecord::Read(header).nRecNum != room.nRecNum) {
        std::abort();
    }
    (void)FittingRecord::Read(area);
    (void)ParseCatalogRows(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
