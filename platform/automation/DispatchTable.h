// Calling an object's members by name or dispatch identifier with automation values.
//
// A class with an automation interface derives from DispatchObject and gives one DispatchTable
// for the class: every member with its name, dispatch identifier, kind (method, property get,
// property put) and signature text, and an invoker that converts the arguments, calls the C++
// member and converts its result. Names are matched without regard to ASCII case; a property's
// get and put share one name and one identifier.
//
// Arguments are passed in the member's own order (the first parameter first); a property put
// takes its index arguments first and the new value last. Arguments that the member takes by
// reference are written back into the caller's values after the call.
#pragma once

#include "platform/automation/Variant.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace automation {

class DispatchTable;

inline constexpr std::int32_t DispIdUnknown = -1;

class DispatchObject {
public:
    virtual ~DispatchObject() = default;
    // The table of the object's class.
    virtual const DispatchTable& GetDispatchTable() const = 0;
};

enum class MemberKind : std::uint8_t { Method, PropertyGet, PropertyPut };

// Converts `args` for the member, calls it on `object` and stores its result (left empty for
// a member without one) as `resultType`. E_TypeMismatch when an argument does not convert;
// the member is not called then.
using Invoker = HResult (*)(DispatchObject& object, std::span<Variant> args, Variant& result,
                            VarType resultType);

// A count or size argument and one array argument it measures: a call must pass at least
// count + m_Extra entries in that array (m_Extra is 1 where the count is of divisions and the
// member fills one point more).
struct ArrayExtent {
    std::int32_t m_CountIndex = 0;
    std::int32_t m_ArrayIndex = 0;
    std::int32_t m_Extra = 0;
};

struct MemberInfo {
    std::string m_Name;
    std::int32_t m_DispId = 0;
    MemberKind m_Kind = MemberKind::Method;
    // As the interface declares it: "BOOL (R8 dX1, R8 dY1)" for a method, the value type
    // ("I2") for a property.
    std::string m_Signature;
    VarType m_ResultType = VarType::Empty; // from the signature; Empty for VOID and puts
    std::int32_t m_ParamCount = 0;         // a put counts its value
    Invoker m_Invoke = nullptr;
    // The arrays the member reads or fills up to a count the caller gives; a call whose count
    // is larger than the array it passed is refused with E_InvalidArg before the member runs.
    std::vector<ArrayExtent> m_ArrayExtents;
};

// The parts of a signature text: the result type (VOID, BOOL, I2, I4, R4, R8, BSTR, VARIANT,
// DISPATCH) and the parameter types, a trailing "*" marking a by-reference parameter. False
// for a text that does not read.
struct SignatureParts {
    std::string m_Result;
    std::vector<std::string> m_Params;
    std::vector<std::string> m_Names; // one per parameter, empty where the text gives none
};
bool ParseSignature(std::string_view signature, SignatureParts& parts);
// The automation type of a type name of a signature; nullopt for an unknown name.
std::optional<VarType> TypeOfName(std::string_view name);

// Which arrays each count or size parameter measures, by the parameters' names: a by-value
// I2/I4 parameter named ...Count, ...Cnt, ...Size or nPnum... (nDiv: divisions, one point more)
// measures every array parameter after it up to the next such parameter. `isArray` marks the
// parameters the member takes as arrays (one entry per parameter).
std::vector<ArrayExtent> ArrayExtentsOf(const SignatureParts& parts,
                                        const std::vector<bool>& isArray);

class DispatchTable {
public:
    // Adds a member. False (table unchanged) when the name is taken by another identifier, the
    // identifier by another name, the same identifier and kind are there already, or the
    // signature does not read.
    bool Add(MemberInfo member);

    // The identifier of a member name; DispIdUnknown when none.
    std::int32_t GetIdOfName(std::string_view name) const;
    // The member of that identifier and kind; null when none.
    const MemberInfo* Find(std::int32_t dispId, MemberKind kind) const;
    // Every member, in the order added.
    const std::vector<MemberInfo>& Members() const { return m_Members; }

    // Calls the member. A method call finds a property get of the identifier too, and a
    // property get a method, as the forms toolkit asks for either. E_MemberNotFound for an
    // unknown identifier or kind, E_BadParamCount for a wrong number of arguments,
    // E_InvalidArg (the member not called, no argument touched) for a count or size larger
    // than the array passed with it.
    HResult Invoke(DispatchObject& object, std::int32_t dispId, MemberKind kind,
                   std::span<Variant> args, Variant& result) const;
    // The same by name; E_UnknownName for an unknown name.
    HResult Invoke(DispatchObject& object, std::string_view name, MemberKind kind,
                   std::span<Variant> args, Variant& result) const;

private:
    std::vector<MemberInfo> m_Members;
    std::unordered_map<std::string, std::int32_t> m_IdOfName; // lower-case name
    std::map<std::pair<std::int32_t, MemberKind>, std::size_t> m_Index;
};

// Convenience for hosts: the member of `object`'s table.
HResult Invoke(DispatchObject& object, std::string_view name, MemberKind kind,
               std::span<Variant> args, Variant& result);

} // namespace automation
