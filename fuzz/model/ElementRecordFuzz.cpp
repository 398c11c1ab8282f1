// Element and user-data records come from drawing files and the clipboard: any bytes must be
// refused cleanly or read within bounds, and every accepted record must move the cursor.
#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"

#include "platform/bytes/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the file version the records are read under.
    static const std::uint16_t kVersions[] = {3, 6, 7, 8, 9, PasteFileVersion};
    FileVersionScope version(kVersions[data[0] % 6]);
    ByteReader in(data + 1, size - 1);
    while (!in.AtEnd()) {
        const std::size_t before = in.Position();
        if (in.PeekU8(before + 2) == ElementType::UserArea) {
            CUserAreaRecord record;
            if (!record.Read(in)) {
                break;
            }
            (void)record.GetStr(0);
        } else if (!ReadElementRecord(in)) {
            break;
        }
        if (in.Position() <= before) {
            std::abort(); // an accepted record that did not advance would loop a reader
        }
    }
    return 0;
}
