// Every string read from a drawing file goes through the CP932 decoder.
#include "platform/text/Cp932.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string wide = cp932::ToWide(bytes);
    std::string back = cp932::FromWide(wide);
    (void)cp932::TruncateBytes(back, size / 2);
    return 0;
}
