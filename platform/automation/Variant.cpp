// Automation values and their conversions.
#include "platform/automation/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace automation {

// Builds tagged automation values, converts them between types and keeps array elements in one
// element type. The factories set the tag and the stored alternative together, and the conversions
// trust that pairing. Numeric conversions go through Number(), which gives a double that is then
// rounded, range-checked or turned into text. ChangeType() picks the conversion and wraps its
// result in a factory again, and SafeArray::Set() relies on it for typed arrays. A value that does
// not convert gives nullopt, not an exception.
SafeArray::SafeArray(VarType elementType, std::int32_t lowerBound, std::size_t count)
    : m_ElementType(elementType), m_LowerBound(lowerBound), m_Elements(count) {
    // Elements start out Empty, which is right for an array of Variants. A typed array needs
    // elements carrying its own tag, so three I4 elements become three I4 zeros.
    if (elementType != VarType::Variant) {
        // Text is filled separately because a zero converted to BStr would read "0", not the empty
        // string. For BStr the I2 zero made here is not used.
        const Variant zero =
            *Variant::I2(0).ChangeType(elementType == VarType::BStr ? VarType::I2 : elementType);
        for (Variant& e : m_Elements) {
            e = elementType == VarType::BStr ? Variant::BStr(u"") : zero;
        }
    }
}

bool SafeArray::Set(std::size_t i, const Variant& value) {
    if (i >= m_Elements.size()) {
        return false;
    }
    if (m_ElementType == VarType::Variant) {
        m_Elements[i] = value;
        return true;
    }
    // Converting before storing leaves the old element in place on failure. Storing the text "2.5"
    // in an I2 array stores I2 2.
    std::optional<Variant> converted = value.ChangeType(m_ElementType);
    if (!converted) {
        return false;
    }
    m_Elements[i] = std::move(*converted);
    return true;
}

Variant Variant::Null() {
    Variant v;
    v.m_Type = VarType::Null;
    return v;
}

Variant Variant::I2(std::int16_t value) {
    Variant v;
    v.m_Type = VarType::I2;
    // I2, I4 and Bool share the 32-bit alternative, so readers fetch all three with one std::get
    // and only the tag tells them apart.
    v.m_Value = std::int32_t{value};
    return v;
}

Variant Variant::I4(std::int32_t value) {
    Variant v;
    v.m_Type = VarType::I4;
    v.m_Value = value;
    return v;
}

Variant Variant::R4(float value) {
    Variant v;
    v.m_Type = VarType::R4;
    // Widening to double is exact, and it lets R4 and R8 share one alternative.
    v.m_Value = double{value};
    return v;
}

Variant Variant::R8(double value) {
    Variant v;
    v.m_Type = VarType::R8;
    v.m_Value = value;
    return v;
}

Variant Variant::Boolean(std::int32_t value) {
    Variant v;
    v.m_Type = VarType::Bool;
    v.m_Value = std::int32_t{value != 0 ? True : False};
    return v;
}

Variant Variant::BStr(std::u16string value) {
    Variant v;
    v.m_Type = VarType::BStr;
    v.m_Value = std::move(value);
    return v;
}

Variant Variant::Object(std::shared_ptr<DispatchObject> value) {
    Variant v;
    v.m_Type = VarType::Dispatch;
    v.m_Value = std::move(value);
    return v;
}

Variant Variant::Array(SafeArray value) {
    Variant v;
    v.m_Type = VarType::Array;
    v.m_Value = std::move(value);
    return v;
}

const std::shared_ptr<DispatchObject>& Variant::AsObject() const {
    // std::get throws std::bad_variant_access for any other type, so check Type() first.
    return std::get<std::shared_ptr<DispatchObject>>(m_Value);
}

namespace {

// A number written in ASCII (blanks around it allowed); nullopt for anything else.
std::optional<double> ParseNumber(const std::u16string& text) {
    std::string ascii;
    for (char16_t c : text) {
        // Full-width digits are refused here; they must not be cut down to a char.
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    const std::size_t first = ascii.find_first_not_of(" \t");
    const std::size_t last = ascii.find_last_not_of(" \t");
    // Empty or blank text is not a number, although an Empty value counts as 0 in Number().
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const char* begin = ascii.data() + first;
    const char* end = ascii.data() + last + 1;
    // std::from_chars does not accept a leading plus sign.
    if (*begin == '+') {
        ++begin;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The end check refuses trailing characters, as in "12abc". The finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

template <typename Int> std::optional<Int> RoundToInt(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Half to even, as the automation run time rounds.
    const double r = std::nearbyint(value); // the default rounding mode rounds half to even
    // The range is tested after rounding: for I2, 32767.4 becomes 32767 and fits, while 32767.5
    // becomes 32768 and fails. Casting an out-of-range double to an integer would be undefined.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return static_cast<Int>(r);
}

std::u16string NumberText(double value) {
    char buffer[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, whatever the locale; 2.0 gives "2".
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::u16string(buffer, ptr) : std::u16string();
}

} // namespace

// The common step of all numeric conversions. Empty counts as 0 and a true Bool as -1; Null,
// objects and arrays have no number.
std::optional<double> Variant::Number() const {
    switch (m_Type) {
    case VarType::Empty:
        return 0.0;
    case VarType::I2:
    case VarType::I4:
    case VarType::Bool:
        return static_cast<double>(std::get<std::int32_t>(m_Value));
    case VarType::R4:
    case VarType::R8:
        return std::get<double>(m_Value);
    case VarType::BStr:
        return ParseNumber(std::get<std::u16string>(m_Value));
    default:
        return std::nullopt;
    }
}

std::optional<std::int16_t> Variant::ToI2() const {
    const std::optional<double> n = Number();
    return n ? RoundToInt<std::int16_t>(*n) : std::nullopt;
}

std::optional<std::int32_t> Variant::ToI4() const {
    const std::optional<double> n = Number();
    return n ? RoundToInt<std::int32_t>(*n) : std::nullopt;
}

std::optional<float> Variant::ToR4() const {
    const std::optional<double> n = Number();
    // Casting a double beyond float's range would be undefined, so it fails here, infinity
    // included. NaN passes, since the comparison is false for it.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(*n);
}

std::optional<double> Variant::ToR8() const {
    return Number();
}

std::optional<std::int16_t> Variant::ToBool() const {
    // The words are tried first, in any ASCII case. Other text must be a number, so "0" is false,
    // "2" is true and "yes" fails.
    if (m_Type == VarType::BStr) {
        const std::u16string& text = std::get<std::u16string>(m_Value);
        std::u16string lower;
        for (char16_t c : text) {
            lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
        }
        if (lower == u"true") {
            return static_cast<std::int16_t>(True);
        }
        if (lower == u"false") {
            return static_cast<std::int16_t>(False);
        }
    }
    const std::optional<double> n = Number();
    if (!n) {
        return std::nullopt;
    }
    // The number is not rounded first: 0.4 is true here, although ToI2() gives 0 for it.
    return static_cast<std::int16_t>(*n != 0.0 ? True : False);
}

std::optional<std::u16string> Variant::ToBStr() const {
    switch (m_Type) {
    case VarType::Empty:
        return std::u16string();
    case VarType::BStr:
        return std::get<std::u16string>(m_Value);
    case VarType::Bool:
        // Handled apart from the integers, which would give "-1" for true.
        return std::get<std::int32_t>(m_Value) != 0 ? u"True" : u"False";
    case VarType::I2:
    case VarType::I4:
    case VarType::R4:
    case VarType::R8:
        // Number() has a value for each of these four types, so the dereference needs no check.
        return NumberText(*Number());
    default:
        return std::nullopt;
    }
}

// A failed conversion breaks out of its case to the nullopt at the end.
std::optional<Variant> Variant::ChangeType(VarType type) const {
    switch (type) {
    case VarType::I2:
        if (auto v = ToI2()) {
            return I2(*v);
        }
        break;
    case VarType::I4:
        if (auto v = ToI4()) {
            return I4(*v);
        }
        break;
    case VarType::R4:
        if (auto v = ToR4()) {
            return R4(*v);
        }
        break;
    case VarType::R8:
        if (auto v = ToR8()) {
            return R8(*v);
        }
        break;
    case VarType::Bool:
        if (auto v = ToBool()) {
            return Boolean(*v);
        }
        break;
    case VarType::BStr:
        if (auto v = ToBStr()) {
            return BStr(std::move(*v));
        }
        break;
    // Variant as a target means any type is accepted, so the value keeps its own tag.
    case VarType::Variant:
        return *this;
    default:
        // Empty, Null, Dispatch and Array are reached only from a value already of that type.
        if (type == m_Type) {
            return *this;
        }
        break;
    }
    return std::nullopt;
}

bool operator==(const SafeArray& a, const SafeArray& b) {
    // The lower bound counts: equal elements starting at 0 and at 1 make different arrays.
    return a.m_ElementType == b.m_ElementType && a.m_LowerBound == b.m_LowerBound &&
           a.m_Elements == b.m_Elements;
}

bool operator==(const Variant& a, const Variant& b) {
    // No conversion takes place, so I2 1 and I4 1 differ although both store the same integer.
    return a.m_Type == b.m_Type && a.m_Value == b.m_Value;
}

} // namespace automation
