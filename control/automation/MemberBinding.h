// How a C++ member function of an automation class becomes an entry of its dispatch table:
// the registrar takes the member (as a template argument), its name, dispatch identifier and
// signature text, checks that the signature matches the C++ parameters, and enters an invoker
// that converts the automation arguments to the C++ types, calls the member, writes the
// by-reference arguments back and converts the result to the signature's result type.
//
// C++ types of the signatures' type names: I2 std::int16_t, I4 std::int32_t, BOOL
// automation::Bool (-1/0), R4 float, R8 double, BSTR QString, VARIANT automation::Variant,
// DISPATCH std::shared_ptr<automation::DispatchObject> (an automation object, null for none; a
// result may also be a shared pointer to the object's own class).
// A name with "*" is passed by reference (T&) or, for arrays the member fills or reads, as a
// pointer to the first element (T*): the argument may then be an array or a single value.
//
// Include this header only in the files that register members: it is template-heavy.
#pragma once

#include "platform/automation/DispatchTable.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace memberbinding {

using automation::HResult;
using automation::Variant;
using automation::VarType;

inline Variant MakeVariant(std::int16_t v) {
    return Variant::I2(v);
}
inline Variant MakeVariant(std::int32_t v) {
    return Variant::I4(v);
}
inline Variant MakeVariant(float v) {
    return Variant::R4(v);
}
inline Variant MakeVariant(double v) {
    return Variant::R8(v);
}
inline Variant MakeVariant(const QString& v) {
    return Variant::BStr(v.toStdU16String());
}
inline Variant MakeVariant(const Variant& v) {
    return v;
}
inline Variant MakeVariant(const std::shared_ptr<automation::DispatchObject>& v) {
    return Variant::Object(v);
}

// A shared pointer to an automation class: results that hand out an object of a known class
// (an element, a collection) keep their C++ type for direct callers.
template <class T> inline constexpr bool IsObjectPointer = false;
template <class T>
inline constexpr bool IsObjectPointer<std::shared_ptr<T>> =
    std::is_base_of_v<automation::DispatchObject, T>;

template <class T> inline Variant MakeVariant(const std::shared_ptr<T>& v) {
    static_assert(IsObjectPointer<std::shared_ptr<T>>, "not an automation object");
    return Variant::Object(v);
}

// A value of C++ type T from an automation value.
template <class T> bool LoadValue(const Variant& v, T& out) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        auto x = v.ToI2();
        return x ? (out = *x, true) : false;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        auto x = v.ToI4();
        return x ? (out = *x, true) : false;
    } else if constexpr (std::is_same_v<T, float>) {
        auto x = v.ToR4();
        return x ? (out = *x, true) : false;
    } else if constexpr (std::is_same_v<T, double>) {
        auto x = v.ToR8();
        return x ? (out = *x, true) : false;
    } else if constexpr (std::is_same_v<T, QString>) {
        auto x = v.ToBStr();
        return x ? (out = QString::fromStdU16String(*x), true) : false;
    } else if constexpr (std::is_same_v<T, std::shared_ptr<automation::DispatchObject>>) {
        if (v.Type() == VarType::Dispatch) {
            out = v.AsObject();
            return true;
        }
        out = nullptr;
        return v.IsEmpty() || v.Type() == VarType::Null; // Nothing
    } else {
        static_assert(std::is_same_v<T, Variant>, "no automation type for this C++ type");
        out = v;
        return true;
    }
}

// The signature type names a C++ value type stands for.
template <class T> bool NameFits(std::string_view name) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        return name == "I2";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return name == "I4" || name == "BOOL";
    } else if constexpr (std::is_same_v<T, float>) {
        return name == "R4";
    } else if constexpr (std::is_same_v<T, double>) {
        return name == "R8";
    } else if constexpr (std::is_same_v<T, QString>) {
        return name == "BSTR";
    } else if constexpr (std::is_same_v<T, Variant>) {
        return name == "VARIANT";
    } else if constexpr (IsObjectPointer<T>) {
        return name == "DISPATCH";
    } else {
        return false;
    }
}

// Writes `value` back into a by-reference argument, in the argument's own type when it has one.
inline void StoreBack(Variant& arg, const Variant& value) {
    if (arg.Type() != VarType::Empty && arg.Type() != VarType::Variant && !arg.IsArray() &&
        value.Type() != arg.Type()) {
        if (auto converted = value.ChangeType(arg.Type())) {
            arg = std::move(*converted);
            return;
        }
    }
    arg = value;
}

// One parameter: how its value is held during the call, loaded, passed and written back.
template <class P> struct Param {
    using T = std::remove_cvref_t<P>;
    using Holder = T;
    static constexpr bool IsArray = false;
    static bool Fits(std::string_view name) { return NameFits<T>(name); }
    static bool Load(const Variant& v, Holder& h) { return LoadValue(v, h); }
    static P Pass(Holder& h) { return h; }
    static void Store(Variant&, const Holder&) {}
};

template <class T> struct Param<T&> {
    using Holder = T;
    static constexpr bool IsArray = false;
    static bool Fits(std::string_view name) {
        return name.size() > 1 && name.back() == '*' &&
               NameFits<T>(name.substr(0, name.size() - 1));
    }
    static bool Load(const Variant& v, Holder& h) { return LoadValue(v, h); }
    static T& Pass(Holder& h) { return h; }
    static void Store(Variant& arg, const Holder& h) { StoreBack(arg, MakeVariant(h)); }
};

// Members read and fill whole tables through their array parameters (up to 256 entries, as the
// import and export mappings do) without knowing how many the host passed; the holder has at
// least this room, zero beyond the host's values, so a short array reads zeros and the extra
// results are dropped instead of running past the host's data. An array measured by a count or
// size argument is checked against the host's own length before the call (the table refuses a
// count larger than it): this room only pads the fixed tables, never stands in for a count.
inline constexpr std::size_t MinArrayRoom = 256;

template <class T> struct Param<T*> {
    using Holder = std::vector<T>;
    static constexpr bool IsArray = true;
    static bool Fits(std::string_view name) { return Param<T&>::Fits(name); }
    static bool Load(const Variant& v, Holder& h) {
        h.assign(MinArrayRoom, T{});
        if (!v.IsArray()) {
            return LoadValue(v, h[0]);
        }
        const automation::SafeArray& a = v.AsArray();
        h.resize(std::max(a.Count(), MinArrayRoom));
        for (std::size_t i = 0; i < a.Count(); ++i) {
            if (!LoadValue(a.At(i), h[i])) {
                return false;
            }
        }
        return true;
    }
    static T* Pass(Holder& h) { return h.data(); }
    static void Store(Variant& arg, const Holder& h) {
        if (!arg.IsArray()) {
            StoreBack(arg, MakeVariant(h[0]));
            return;
        }
        automation::SafeArray& a = arg.AsArray();
        for (std::size_t i = 0; i < a.Count(); ++i) {
            a.Set(i, MakeVariant(h[i]));
        }
    }
};

// A read-only reference is passed like a value.
template <class T> struct Param<const T&> : Param<T> {
    static const T& Pass(T& h) { return h; }
};

// A read-only array: loaded like a writable one, never written back.
template <class T> struct Param<const T*> : Param<T*> {
    static const T* Pass(std::vector<T>& h) { return h.data(); }
    static void Store(Variant&, const std::vector<T>&) {}
};

template <class F> struct MemberFunction;

template <class C, class R, class... A> struct MemberFunction<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Params = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};

template <class R> bool ResultFits(std::string_view name) {
    if constexpr (std::is_void_v<R>) {
        return name == "VOID";
    } else {
        return NameFits<std::remove_cvref_t<R>>(name);
    }
}

template <auto M, class C, class R, class... A, std::size_t... I>
HResult CallWith(automation::DispatchObject& object, [[maybe_unused]] std::span<Variant> args,
                 Variant& result, VarType resultType, std::index_sequence<I...>) {
    std::tuple<typename Param<A>::Holder...> holders;
    if (!(Param<A>::Load(args[I], std::get<I>(holders)) && ...)) {
        return automation::E_TypeMismatch;
    }
    C& self = static_cast<C&>(object);
    if constexpr (std::is_void_v<R>) {
        (self.*M)(Param<A>::Pass(std::get<I>(holders))...);
    } else {
        const Variant value = MakeVariant((self.*M)(Param<A>::Pass(std::get<I>(holders))...));
        auto converted = value.ChangeType(resultType);
        result = converted ? std::move(*converted) : value;
    }
    (Param<A>::Store(args[I], std::get<I>(holders)), ...);
    return automation::S_Ok;
}

template <auto M, class Fn> struct Caller;
template <auto M, class C, class R, class... A> struct Caller<M, MemberFunction<R (C::*)(A...)>> {
    static HResult Invoke(automation::DispatchObject& object, std::span<Variant> args,
                          Variant& result, VarType resultType) {
        return CallWith<M, C, R, A...>(object, args, result, resultType,
                                       std::index_sequence_for<A...>{});
    }
    static bool Fits(const std::string& resultName, const std::vector<std::string>& params) {
        if (params.size() != sizeof...(A)) {
            return false;
        }
        std::size_t i = 0;
        return ResultFits<R>(resultName) && (Param<A>::Fits(params[i++]) && ...);
    }
    // Which parameters the member takes as arrays.
    static std::vector<bool> ArrayParams() { return {Param<A>::IsArray...}; }
};

template <class F> struct Normalised;
template <class C, class R, class... A> struct Normalised<R (C::*)(A...)> {
    using Type = MemberFunction<R (C::*)(A...)>;
};
template <class C, class R, class... A> struct Normalised<R (C::*)(A...) const> {
    using Type = MemberFunction<R (C::*)(A...)>;
};

template <auto M> using CallerOf = Caller<M, typename Normalised<decltype(M)>::Type>;

} // namespace memberbinding

// Enters the members of class C into a dispatch table. A member whose signature does not read,
// does not match its C++ parameters, or clashes with an entry already there is not entered;
// its name is kept in Errors() (the class's table test expects none).
template <class C> class MemberRegistrar {
public:
    explicit MemberRegistrar(automation::DispatchTable& table) : m_Table(table) {}

    template <auto M> void Method(const char* name, std::int32_t id, const char* signature) {
        Enter<M>(name, id, automation::MemberKind::Method, signature, false);
    }
    template <auto Get> void PropertyGet(const char* name, std::int32_t id, const char* type) {
        Enter<Get>(name, id, automation::MemberKind::PropertyGet, type, false);
    }
    template <auto Put> void PropertyPut(const char* name, std::int32_t id, const char* type) {
        Enter<Put>(name, id, automation::MemberKind::PropertyPut, type, true);
    }
    // A read-write property: `type` is its value type, or "TYPE (index parameters)".
    template <auto Get, auto Put>
    void Property(const char* name, std::int32_t id, const char* type) {
        PropertyGet<Get>(name, id, type);
        PropertyPut<Put>(name, id, type);
    }

    const std::vector<std::string>& Errors() const { return m_Errors; }

private:
    template <auto M>
    void Enter(const char* name, std::int32_t id, automation::MemberKind kind,
               const char* signature, bool put) {
        using Caller = memberbinding::CallerOf<M>;
        automation::SignatureParts parts;
        bool ok = automation::ParseSignature(signature, parts);
        std::vector<std::string> params = parts.m_Params;
        std::string result = parts.m_Result;
        if (ok && put) {
            params.push_back(result); // the new value comes last
            result = "VOID";
        }
        ok = ok && Caller::Fits(result, params);
        automation::MemberInfo info;
        info.m_Name = name;
        info.m_DispId = id;
        info.m_Kind = kind;
        info.m_Signature = signature;
        info.m_ResultType =
            put || result == "VOID"
                ? automation::VarType::Empty
                : automation::TypeOfName(result).value_or(automation::VarType::Empty);
        info.m_ParamCount = static_cast<std::int32_t>(params.size());
        info.m_Invoke = &Caller::Invoke;
        if (ok) {
            parts.m_Params = params;
            parts.m_Names.resize(params.size()); // a put's value has no name
            info.m_ArrayExtents = automation::ArrayExtentsOf(parts, Caller::ArrayParams());
        }
        if (!ok || !m_Table.Add(std::move(info))) {
            m_Errors.push_back(name);
        }
    }

    automation::DispatchTable& m_Table;
    std::vector<std::string> m_Errors;
};
