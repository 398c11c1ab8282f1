// BMP files come from outside: the check that finds a file cut short must stay within any
// bytes it is given and always come to an end.
#include "platform/imaging/BmpCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)imaging::BmpIsComplete({data, size});
    return 0;
}
