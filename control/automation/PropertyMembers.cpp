// Conversions shared by the control's property members.
#include "automation/PropertyMembers.h"

#include "automation/PropertyBag.h"

#include "platform/text/Cp932.h"

namespace propmembers {

// Converts what the control stores (paper sizes as doubles, radians as floats, CP932 bytes) to and
// from what its properties show, and leaves refusal and the modified mark to Store.
std::int32_t Tenths(double paperSize) {
    return PaperSizeTenths(paperSize);
}

double ToDegrees(float radians) {
    return static_cast<double>(radians) * 57.29577951308232;
}

float FromDegrees(double degrees) {
    return static_cast<float>(degrees * 0.017453292519943295);
}

std::string ToCp932(const QString& text) {
    return cp932::FromWide(text.toStdU16String());
}

QString FromCp932(const std::string& text) {
    return QString::fromStdU16String(cp932::ToWide(text));
}

void StoreText(CVelmoraCtrl& control, std::string& field, const QString& text, std::size_t room) {
    std::string bytes = ToCp932(text);
    // With a room of 16, 15 bytes fit and 16 do not. The size is taken before the move empties the
    // string.
    const bool fits = bytes.size() < room;
    Store(control, field, std::move(bytes), fits);
}

} // namespace propmembers
