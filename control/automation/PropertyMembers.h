// What the control's simple property members share: the refusal while printing, storing an
// accepted value with the modified mark, paper sizes in tenths, and BSTR values held as CP932
// in fixed-room fields.
//
// Only the member files of the control include this.
#pragma once

#include "automation/CVelmoraCtrl.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace propmembers {

// A number that is not finite is no value of any property: it is refused like any other.
template <class V> bool Storable(V value) {
    if constexpr (std::is_floating_point_v<V>) {
        return std::isfinite(value);
    } else {
        return true;
    }
}

// Stores an accepted value and marks the control's properties modified. Nothing happens while
// the control prints or previews, or when `accept` is false or the value not finite (a refused
// value is ignored without a report).
template <class F, class V> void Store(CVelmoraCtrl& control, F& field, V value, bool accept) {
    if (control.IsPrinting() || !accept || !Storable(value)) {
        return;
    }
    field = static_cast<F>(value);
    control.SetModifiedFlag();
}

// A BOOL property: any non-zero value stores TRUE (1).
inline void StoreFlag(CVelmoraCtrl& control, std::int32_t& field, std::int32_t value) {
    Store(control, field, value != 0 ? 1 : 0, true);
}

// The low 8 bits of any value.
template <class F> void StoreLowByte(CVelmoraCtrl& control, F& field, std::int32_t value) {
    Store(control, field, static_cast<F>(static_cast<std::uint8_t>(value & 0xFF)), true);
}

inline bool InRange(std::int32_t value, std::int32_t lo, std::int32_t hi) {
    return value >= lo && value <= hi;
}

// A paper size as the I4 properties show it: tenths, rounded half away from zero.
std::int32_t Tenths(double paperSize);
inline double FromTenths(std::int32_t tenths) {
    return tenths * 0.1;
}

// Radians held as a 32-bit float, shown in degrees, and back.
double ToDegrees(float radians);
float FromDegrees(double degrees);

// CP932 text of a BSTR value, and back.
std::string ToCp932(const QString& text);
QString FromCp932(const std::string& text);

// Stores a BSTR in a text field of `room` bytes with its terminator; a text that does not fit
// leaves the field unchanged.
void StoreText(CVelmoraCtrl& control, std::string& field, const QString& text, std::size_t room);

// As Store, inside a call bracket that takes no device context (the refusal while printing
// comes from the bracket).
template <class F, class V>
void StoreInBracket(CVelmoraCtrl& control, F& field, V value, bool accept) {
    if (!Storable(value)) {
        return;
    }
    CallBracket bracket(control, CallBracket::StateOnly);
    if (bracket.Refused() || !accept) {
        return;
    }
    field = static_cast<F>(value);
    control.SetModifiedFlag();
}

// A field read inside a state-only bracket: 0 while the control prints.
template <class F> F ReadInBracket(CVelmoraCtrl& control, const F& field) {
    CallBracket bracket(control, CallBracket::StateOnly);
    return bracket.Refused() ? F{} : field;
}

} // namespace propmembers
