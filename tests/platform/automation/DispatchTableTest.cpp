// Member tables: lookup without regard to case, clashes refused, argument counts, the
// method/property-get fallback of late-bound callers, signature texts, and creation by
// programmatic identifier.
#include "platform/automation/DispatchTable.h"
#include "platform/automation/ClassFactory.h"

#include <gtest/gtest.h>

namespace automation {
namespace {

// Drives the dispatch layer through a small object with one method and one readable property, then
// checks table registration, signature parsing and class creation on their own. A call goes from a
// name or number through the static table to a plain invoker function, which casts the object back
// to Counter and works on its m_Value. The first test makes its calls in order on one counter, so
// the total of 5 left by the first call is what the later checks read. The other tests share no
// state with it.
class Counter : public DispatchObject {
public:
    const DispatchTable& GetDispatchTable() const override { return Table(); }
    static const DispatchTable& Table();
    std::int32_t m_Value = 0;
};

// Indexes args[0] without a check of its own, so it relies on the table refusing a wrong argument
// count first. The cast likewise holds only for Counter objects.
HResult AddInvoke(DispatchObject& object, std::span<Variant> args, Variant& result, VarType type) {
    auto& counter = static_cast<Counter&>(object);
    const auto step = args[0].ToI4();
    // Refused before anything is written, so a failed call leaves both the total and the argument
    // unchanged.
    if (!step) {
        return E_TypeMismatch;
    }
    counter.m_Value += *step;
    args[0] = Variant::I4(counter.m_Value); // by reference: the new total
    // The optional is dereferenced directly, so the requested type must be one that 1 converts to;
    // for Bool the result is -1.
    result = *Variant::I4(1).ChangeType(type);
    return S_Ok;
}

HResult GetInvoke(DispatchObject& object, std::span<Variant>, Variant& result, VarType) {
    result = Variant::I4(static_cast<Counter&>(object).m_Value);
    return S_Ok;
}

MemberInfo Member(const char* name, std::int32_t id, MemberKind kind, const char* signature,
                  Invoker invoke, std::int32_t params, VarType result = VarType::Empty) {
    MemberInfo m;
    m.m_Name = name;
    m.m_DispId = id;
    m.m_Kind = kind;
    m.m_Signature = signature;
    m.m_Invoke = invoke;
    m.m_ParamCount = params;
    m.m_ResultType = result;
    return m;
}

const DispatchTable& Counter::Table() {
    // Built once, on the first call; the reference returned stays valid for later callers.
    static const DispatchTable table = [] {
        DispatchTable t;
        t.Add(
            Member("Add", 1, MemberKind::Method, "BOOL (I4* nStep)", &AddInvoke, 1, VarType::Bool));
        t.Add(Member("Value", 2, MemberKind::PropertyGet, "I4", &GetInvoke, 0, VarType::I4));
        return t;
    }();
    return table;
}

TEST(DispatchTableTest, MembersAreFoundByAnyCaseAndCalledWithWriteBack) {
    Counter counter;
    const DispatchTable& table = counter.GetDispatchTable();
    EXPECT_EQ(table.GetIdOfName("ADD"), 1);
    EXPECT_EQ(table.GetIdOfName("value"), 2);
    EXPECT_EQ(table.GetIdOfName("Missing"), DispIdUnknown);

    // AddInvoke converts the I2 to I4: 0 + 5 gives 5, which goes into m_Value and back into
    // args[0].
    Variant args[] = {Variant::I2(5)};
    Variant result;
    EXPECT_EQ(Invoke(counter, "add", MemberKind::Method, args, result), S_Ok);
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(args[0], Variant::I4(5));
    // A late-bound caller may ask for a property as a method.
    EXPECT_EQ(table.Invoke(counter, 2, MemberKind::Method, {}, result), S_Ok);
    EXPECT_EQ(result, Variant::I4(5));

    EXPECT_EQ(table.Invoke(counter, 1, MemberKind::Method, {}, result), E_BadParamCount);
    Variant bad[] = {Variant::BStr(u"x")};
    EXPECT_EQ(table.Invoke(counter, 1, MemberKind::Method, bad, result), E_TypeMismatch);
    EXPECT_EQ(counter.m_Value, 5);
    // The member exists but only as a PropertyGet, which is a different error from a name the
    // table does not know.
    EXPECT_EQ(table.Invoke(counter, 2, MemberKind::PropertyPut, args, result), E_MemberNotFound);
    EXPECT_EQ(table.Invoke(counter, "Nope", MemberKind::Method, {}, result), E_UnknownName);
}

TEST(DispatchTableTest, ClashesAndBadSignaturesAreRefused) {
    DispatchTable t;
    EXPECT_TRUE(t.Add(Member("Value", 2, MemberKind::PropertyGet, "I4", &GetInvoke, 0)));
    // A get and a put may share name and id, since the kind tells them apart.
    EXPECT_TRUE(t.Add(Member("VALUE", 2, MemberKind::PropertyPut, "I4", &GetInvoke, 1)));
    EXPECT_FALSE(t.Add(Member("Value", 2, MemberKind::PropertyGet, "I4", &GetInvoke, 0)));
    // A name keeps one id and an id one name, so this line and the next each break one half of
    // that rule.
    EXPECT_FALSE(t.Add(Member("Value", 3, MemberKind::Method, "VOID ()", &GetInvoke, 0)));
    EXPECT_FALSE(t.Add(Member("Other", 2, MemberKind::Method, "VOID ()", &GetInvoke, 0)));
    EXPECT_FALSE(t.Add(Member("Bad", 4, MemberKind::Method, "VOID (X1 a)", &GetInvoke, 1)));
    EXPECT_FALSE(t.Add(Member("NoInvoker", 5, MemberKind::Method, "VOID ()", nullptr, 0)));
    EXPECT_EQ(t.Members().size(), 2u);
}

TEST(DispatchTableTest, SignatureTextsRead) {
    SignatureParts parts;
    ASSERT_TRUE(ParseSignature("BOOL (R8 dX1, I4* nElmNo, BSTR cName)", parts));
    EXPECT_EQ(parts.m_Result, "BOOL");
    EXPECT_EQ(parts.m_Params, (std::vector<std::string>{"R8", "I4*", "BSTR"}));
    // Reusing parts also shows that the three parameters of the previous text are cleared.
    ASSERT_TRUE(ParseSignature("VOID ()", parts));
    EXPECT_TRUE(parts.m_Params.empty());
    ASSERT_TRUE(ParseSignature("I2", parts));
    EXPECT_EQ(parts.m_Result, "I2");
    EXPECT_FALSE(ParseSignature("VOID", parts));
    EXPECT_FALSE(ParseSignature("BOOL (R8 a,)", parts));
    EXPECT_FALSE(ParseSignature("BOOL (R8 a", parts));
    EXPECT_FALSE(ParseSignature("BOOL (VOID a)", parts));
}

TEST(ClassFactoryTest, CreatesByIdentifierUntilUnregistered) {
    ClassFactory factory;
    EXPECT_EQ(factory.Create("Test.Counter.1"), nullptr);
    EXPECT_FALSE(factory.Register("", [] { return std::make_unique<Counter>(); }));
    EXPECT_TRUE(factory.Register("Test.Counter.1", [] { return std::make_unique<Counter>(); }));
    // Registering an identifier again succeeds rather than counting as a clash.
    EXPECT_TRUE(factory.Register("Test.Counter.1", [] { return std::make_unique<Counter>(); }));
    EXPECT_NE(factory.Create("test.counter.1"), nullptr);
    EXPECT_TRUE(factory.Unregister("TEST.COUNTER.1"));
    EXPECT_FALSE(factory.IsRegistered("Test.Counter.1"));
    EXPECT_EQ(factory.Create("Test.Counter.1"), nullptr);
    EXPECT_FALSE(factory.Unregister("Test.Counter.1"));
    EXPECT_TRUE(factory.Register(
        "Test.Failing.1", []() -> std::unique_ptr<DispatchObject> { throw std::bad_alloc(); }));
    // The exception from the creator stays inside Create, which returns null instead.
    EXPECT_EQ(factory.Create("Test.Failing.1"), nullptr);
}

} // namespace
} // namespace automation
