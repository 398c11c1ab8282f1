// Conversions of stored numbers to the device-context values.
#include "platform/gdi/GdiTypes.h"

namespace gdi {

PenStyle PenStyleFromInt(int style) {
    if (style >= static_cast<int>(PenStyle::Solid) &&
        style <= static_cast<int>(PenStyle::InsideFrame)) {
        return static_cast<PenStyle>(style);
    }
    return PenStyle::Solid;
}

} // namespace gdi
