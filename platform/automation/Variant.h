// The values that pass through the control's automation interface when a member is called by
// name or dispatch identifier: a tagged value (`Variant`) and the one-dimensional arrays the
// members take (`SafeArray`).
//
// Type codes are the automation type codes (VarType), so that a value written down by the host
// reads the same here. Conventions, everywhere in the automation layer:
// - strings (BSTR) are UTF-16, held as std::u16string; the control converts them to QString at
//   its members and to CP932 where it stores them;
// - BOOL values are -1 (true) and 0 (false), held as a 16-bit value of type Bool;
// - integers convert to each other and to and from reals as the automation run time does:
//   reals are rounded half to even, a value outside the target's range fails the conversion;
//   a text converts to a number when it is a number written in ASCII digits.
// Arrays are read from their lower to their upper bound; an element keeps the array's
// element type when it is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace automation {

class DispatchObject;

// The automation results the dispatch layer reports.
using HResult = std::int32_t;
inline constexpr HResult S_Ok = 0;
inline constexpr HResult E_MemberNotFound = static_cast<HResult>(0x80020003u);
inline constexpr HResult E_TypeMismatch = static_cast<HResult>(0x80020005u);
inline constexpr HResult E_UnknownName = static_cast<HResult>(0x80020006u);
inline constexpr HResult E_BadParamCount = static_cast<HResult>(0x8002000Eu);
// An argument out of range: a count or size larger than the array passed with it.
inline constexpr HResult E_InvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult E_ClassNotRegistered = static_cast<HResult>(0x80040154u);

// BOOL at the automation boundary.
using Bool = std::int32_t;
inline constexpr Bool True = -1;
inline constexpr Bool False = 0;
inline constexpr Bool ToBool(bool value) {
    return value ? True : False;
}

enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R4 = 4,
    R8 = 5,
    BStr = 8,
    Dispatch = 9,
    Bool = 11,
    Variant = 12, // element type of an array of mixed values
    Array = 0x2000,
};

class Variant;

// A one-dimensional array with its lower bound. Elements are Variants of the element type (any
// type for an array of Variants).
class SafeArray {
public:
    SafeArray() = default;
    SafeArray(VarType elementType, std::int32_t lowerBound, std::size_t count);

    VarType ElementType() const { return m_ElementType; }
    std::int32_t LowerBound() const { return m_LowerBound; }
    std::int32_t UpperBound() const;
    std::size_t Count() const;
    // Element `i` counted from the lower bound (0 is the first).
    const Variant& At(std::size_t i) const;
    // Stores `value` as element `i` converted to the element type; false (unchanged) when it
    // does not convert or i is past the end.
    bool Set(std::size_t i, const Variant& value);

    friend bool operator==(const SafeArray& a, const SafeArray& b);

private:
    VarType m_ElementType = VarType::Variant;
    std::int32_t m_LowerBound = 0;
    std::vector<Variant> m_Elements;
};

class Variant {
public:
    Variant() = default;
    static Variant Null();
    static Variant I2(std::int16_t v);
    static Variant I4(std::int32_t v);
    static Variant R4(float v);
    static Variant R8(double v);
    // Any non-zero value is stored as -1.
    static Variant Boolean(std::int32_t v);
    static Variant BStr(std::u16string v);
    static Variant Object(std::shared_ptr<DispatchObject> v);
    static Variant Array(SafeArray v);

    // The type of the value (Array for every array; the element type is the array's).
    VarType Type() const { return m_Type; }
    bool IsEmpty() const { return m_Type == VarType::Empty; }
    bool IsArray() const { return m_Type == VarType::Array; }

    // Conversions; nullopt when the value does not convert (see the file comment).
    std::optional<std::int16_t> ToI2() const;
    std::optional<std::int32_t> ToI4() const;
    std::optional<float> ToR4() const;
    std::optional<double> ToR8() const;
    // -1 or 0.
    std::optional<std::int16_t> ToBool() const;
    std::optional<std::u16string> ToBStr() const;
    // The value converted to `type` (a scalar type), or nullopt.
    std::optional<Variant> ChangeType(VarType type) const;

    // Direct reads; valid only for the matching type.
    const SafeArray& AsArray() const { return std::get<SafeArray>(m_Value); }
    SafeArray& AsArray() { return std::get<SafeArray>(m_Value); }
    const std::shared_ptr<DispatchObject>& AsObject() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::optional<double> Number() const;

    VarType m_Type = VarType::Empty;
    std::variant<std::monostate, std::int32_t, double, std::u16string,
                 std::shared_ptr<DispatchObject>, SafeArray>
        m_Value;
};

// Defined once Variant is complete: clang instantiates the element vector's members where they
// are used.
inline std::int32_t SafeArray::UpperBound() const {
    return m_LowerBound + static_cast<std::int32_t>(m_Elements.size()) - 1;
}
inline std::size_t SafeArray::Count() const { return m_Elements.size(); }
inline const Variant& SafeArray::At(std::size_t i) const { return m_Elements[i]; }

} // namespace automation
