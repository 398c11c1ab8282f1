// The member table of an automation class: lookup by name and identifier, and calls.
#include "platform/automation/DispatchTable.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace automation {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// One trailing '*' is dropped before the lookup, so "I4*" is known and "I4**" is not. VOID is
// accepted here because a method may return nothing; ParseSignature turns it down for properties
// and parameters.
bool IsKnownType(std::string_view name) {
    if (!name.empty() && name.back() == '*') {
        name.remove_suffix(1);
    }
    return name == "VOID" || TypeOfName(name).has_value();
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// How many entries beyond its value a count parameter of this name asks for; nullopt for a
// parameter that counts nothing.
std::optional<std::int32_t> CountExtra(std::string_view type, std::string_view name) {
    if (type != "I2" && type != "I4") {
        return std::nullopt; // by-reference counts are results, not limits
    }
    const std::string lower = Lower(name);
    // A count of divisions needs one entry more than its value: an nDiv of 4 asks for 5 entries.
    if (lower == "ndiv") {
        return 1;
    }
    if (EndsWith(lower, "count") || EndsWith(lower, "cnt") || EndsWith(lower, "size") ||
        lower.starts_with("npnum")) {
        return 0;
    }
    return std::nullopt;
}

// The number of entries the caller's argument holds: a single value is one entry.
std::size_t EntriesOf(const Variant& arg) {
    return arg.IsArray() ? arg.AsArray().Count() : 1;
}

// Indexes args without a bounds check, so Invoke must compare the argument count with the member's
// before calling this.
bool ArgumentsFit(const MemberInfo& member, std::span<const Variant> args) {
    for (const ArrayExtent& extent : member.m_ArrayExtents) {
        const auto count = args[static_cast<std::size_t>(extent.m_CountIndex)].ToI4();
        if (!count) {
            continue; // the invoker reports the type mismatch
        }
        // The sum is taken in 64 bits because the largest 32-bit count plus an extra of 1 would
        // overflow.
        const std::int64_t needed = std::int64_t{*count} + extent.m_Extra;
        // A zero or negative count asks for nothing here, so even an nDiv of 0 passes with an
        // empty array.
        if (*count > 0 &&
            needed > static_cast<std::int64_t>(
                         EntriesOf(args[static_cast<std::size_t>(extent.m_ArrayIndex)]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Walks the parameters left to right, and the latest count governs each array after it until
// another count appears. "I4(I2 nCount, R8* x, R8* y)" with x and y marked as arrays gives {0, 1,
// 0} and {0, 2, 0}. An array that comes before the first count gets no extent and so is not
// checked.
std::vector<ArrayExtent> ArrayExtentsOf(const SignatureParts& parts,
                                        const std::vector<bool>& isArray) {
    std::vector<ArrayExtent> extents;
    std::optional<std::int32_t> countIndex;
    std::int32_t extra = 0;
    for (std::size_t i = 0; i < parts.m_Params.size() && i < isArray.size(); ++i) {
        const std::string_view name =
            i < parts.m_Names.size() ? std::string_view(parts.m_Names[i]) : std::string_view();
        if (const auto e = CountExtra(parts.m_Params[i], name)) {
            countIndex = static_cast<std::int32_t>(i);
            extra = *e;
        } else if (isArray[i] && countIndex) {
            extents.push_back({*countIndex, static_cast<std::int32_t>(i), extra});
        }
    }
    return extents;
}

// The match is exact and case-sensitive. VOID and names with a '*' are not in the table;
// IsKnownType deals with those.
std::optional<VarType> TypeOfName(std::string_view name) {
    static const std::pair<std::string_view, VarType> kTypes[] = {
        {"BOOL", VarType::Bool},       {"I2", VarType::I2},
        {"I4", VarType::I4},           {"R4", VarType::R4},
        {"R8", VarType::R8},           {"BSTR", VarType::BStr},
        {"VARIANT", VarType::Variant}, {"DISPATCH", VarType::Dispatch},
    };
    for (const auto& [text, type] : kTypes) {
        if (text == name) {
            return type;
        }
    }
    return std::nullopt;
}

// Splits "I4(I2 nCount, R8* x)" into the result "I4", the types "I2" and "R8*", and the names
// "nCount" and "x". Text without a parenthesis is read as a property type. After a false return,
// parts may hold what was read up to the failure.
bool ParseSignature(std::string_view signature, SignatureParts& parts) {
    parts = {};
    const std::size_t open = signature.find('(');
    if (open == std::string_view::npos) {
        // A property: its value type alone.
        parts.m_Result = std::string(Trim(signature));
        return IsKnownType(parts.m_Result) && parts.m_Result != "VOID";
    }
    const std::size_t close = signature.rfind(')');
    if (close == std::string_view::npos || close < open ||
        !Trim(signature.substr(close + 1)).empty()) {
        return false;
    }
    parts.m_Result = std::string(Trim(signature.substr(0, open)));
    if (!IsKnownType(parts.m_Result)) {
        return false;
    }
    // An empty list, as in "VOID()", skips the loop and leaves a method without parameters.
    std::string_view list = Trim(signature.substr(open + 1, close - open - 1));
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view param = Trim(list.substr(0, comma));
        const std::size_t space = param.find(' ');
        const std::string type(Trim(param.substr(0, space)));
        if (!IsKnownType(type) || type == "VOID") {
            return false;
        }
        parts.m_Params.push_back(type);
        // An unnamed parameter still adds an empty name, which keeps m_Names and m_Params in step
        // by index.
        parts.m_Names.emplace_back(
            space == std::string_view::npos ? std::string_view() : Trim(param.substr(space)));
        if (comma == std::string_view::npos) {
            break;
        }
        list = Trim(list.substr(comma + 1));
        // Without this test a trailing comma, as in "I4(I2 a,)", would end the loop and be
        // accepted.
        if (list.empty()) {
            return false;
        }
    }
    return true;
}

// All checks come before the first change, so a refused member leaves the table as it was.
bool DispatchTable::Add(MemberInfo member) {
    SignatureParts parts;
    if (member.m_Name.empty() || member.m_Invoke == nullptr ||
        !ParseSignature(member.m_Signature, parts)) {
        return false;
    }
    const std::string key = Lower(member.m_Name);
    const auto named = m_IdOfName.find(key);
    if (named != m_IdOfName.end() && named->second != member.m_DispId) {
        return false;
    }
    // The lookup above keeps a name from having two identifiers; this loop keeps an identifier
    // from having two names. The same pair may still be entered once per kind, such as a
    // property's get and its put.
    for (const MemberInfo& other : m_Members) {
        if (other.m_DispId == member.m_DispId && Lower(other.m_Name) != key) {
            return false;
        }
    }
    const auto index = std::make_pair(member.m_DispId, member.m_Kind);
    if (m_Index.count(index) != 0) {
        return false;
    }
    m_IdOfName[key] = member.m_DispId;
    // The size before push_back is the position the new member will take. Positions are stored
    // rather than pointers because the vector may move its elements as it grows.
    m_Index[index] = m_Members.size();
    m_Members.push_back(std::move(member));
    return true;
}

std::int32_t DispatchTable::GetIdOfName(std::string_view name) const {
    const auto found = m_IdOfName.find(Lower(name));
    return found == m_IdOfName.end() ? DispIdUnknown : found->second;
}

// The pointer refers into m_Members, so a later Add can invalidate it.
const MemberInfo* DispatchTable::Find(std::int32_t dispId, MemberKind kind) const {
    const auto found = m_Index.find(std::make_pair(dispId, kind));
    return found == m_Index.end() ? nullptr : &m_Members[found->second];
}

HResult DispatchTable::Invoke(DispatchObject& object, std::int32_t dispId, MemberKind kind,
                              std::span<Variant> args, Variant& result) const {
    const MemberInfo* member = Find(dispId, kind);
    // Callers may not distinguish a method call from a property read, so each falls back to the
    // other when the exact kind is missing. Other kinds have no fallback.
    if (member == nullptr && kind == MemberKind::Method) {
        member = Find(dispId, MemberKind::PropertyGet);
    } else if (member == nullptr && kind == MemberKind::PropertyGet) {
        member = Find(dispId, MemberKind::Method);
    }
    if (member == nullptr) {
        return E_MemberNotFound;
    }
    if (static_cast<std::int32_t>(args.size()) != member->m_ParamCount) {
        return E_BadParamCount;
    }
    if (!ArgumentsFit(*member, args)) {
        return E_InvalidArg;
    }
    // Cleared only once the checks have passed, so a call refused before this point leaves the
    // caller's result untouched.
    result = Variant();
    return member->m_Invoke(object, args, result, member->m_ResultType);
}

HResult DispatchTable::Invoke(DispatchObject& object, std::string_view name, MemberKind kind,
                              std::span<Variant> args, Variant& result) const {
    const std::int32_t id = GetIdOfName(name);
    if (id == DispIdUnknown) {
        return E_UnknownName;
    }
    return Invoke(object, id, kind, args, result);
}

HResult Invoke(DispatchObject& object, std::string_view name, MemberKind kind,
               std::span<Variant> args, Variant& result) {
    return object.GetDispatchTable().Invoke(object, name, kind, args, result);
}

} // namespace automation
