// Binding C++ members to dispatch entries: arguments converted to the members' types, arrays
// and by-reference arguments written back into the caller's values, results converted to the
// signature's type, and a signature that disagrees with its member refused.
#include "automation/MemberBinding.h"

#include <gtest/gtest.h>

namespace {

using automation::MemberKind;
using automation::Variant;

// The object the entries are called on. It only points at its dispatch table, which the fixture
// sets, so a Sample made on its own can be passed around as a value but must not be invoked by
// name until m_Table is set.
class Sample : public automation::DispatchObject {
public:
    const automation::DispatchTable& GetDispatchTable() const override { return *m_Table; }

    // The total is reset before adding, so what the caller passed in does not count towards it;
    // the result is True only for a sum above zero.
    automation::Bool Sum(std::int32_t count, const std::int32_t* values, std::int32_t& total) {
        total = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            total += values[i];
        }
        return total > 0 ? automation::True : automation::False;
    }
    // Writes at most three entries and no more than the capacity, but returns 3 regardless, so a
    // caller can tell that its array was too short.
    std::int32_t Fill(std::int32_t capacity, double* out) {
        for (std::int32_t i = 0; i < capacity && i < 3; ++i) {
            out[i] = 0.5 * (i + 1);
        }
        return 3;
    }
    QString Greet(const QString& name) { return QStringLiteral("こんにちは ") + name; }
    std::shared_ptr<automation::DispatchObject> Self(std::int32_t) { return m_Self; }
    // The mask keeps each index within the four entries: 2 stays 2, 5 becomes 1 and -1 becomes 3.
    std::int16_t GetColor(std::int16_t index) const { return m_Colors[index & 3]; }
    void SetColor(std::int16_t index, std::int16_t value) { m_Colors[index & 3] = value; }

    const automation::DispatchTable* m_Table = nullptr;
    std::int16_t m_Colors[4] = {};
    std::shared_ptr<automation::DispatchObject> m_Self;
};

class MemberBindingTest : public ::testing::Test {
protected:
    MemberBindingTest() {
        MemberRegistrar<Sample> r(m_Table);
        r.Method<&Sample::Sum>("Sum", 1, "BOOL (I4 Count, I4* nValues, I4* nTotal)");
        r.Method<&Sample::Fill>("Fill", 2, "I4 (I4 nSize, R8* dValues)");
        r.Method<&Sample::Greet>("Greet", 3, "BSTR (BSTR cName)");
        // One signature serves both accessors: its I2 result is what the getter returns and also
        // the value the setter takes after the index.
        r.Property<&Sample::GetColor, &Sample::SetColor>("Color", 4, "I2 (I2 nIndex)");
        r.Method<&Sample::Self>("Self", 5, "DISPATCH (I4 nIndex)");
        // The registrar ends with the constructor, so its list of refused names is copied out for
        // the tests to check.
        m_Errors = r.Errors();
        m_Sample.m_Table = &m_Table;
    }
    automation::DispatchTable m_Table;
    std::vector<std::string> m_Errors;
    Sample m_Sample;
};

TEST_F(MemberBindingTest, ArraysAndReferencesAreReadAndWrittenBack) {
    ASSERT_TRUE(m_Errors.empty());
    // The entries are I2 while the signature asks for I4*, so the member can only read them after
    // each has been widened. Set counts from 0 whatever the array's own bounds.
    automation::SafeArray values(automation::VarType::I2, 1, 3);
    values.Set(0, Variant::I2(4));
    values.Set(1, Variant::I2(5));
    values.Set(2, Variant::I2(6));
    Variant args[] = {Variant::I2(3), Variant::Array(values), Variant::I2(0)};
    Variant result;
    // The member was entered as "Sum"; the lower-case name must find it too.
    ASSERT_EQ(automation::Invoke(m_Sample, "sum", MemberKind::Method, args, result),
              automation::S_Ok);
    // 4 + 5 + 6 = 15 is above zero, and a true BOOL reaches the caller as -1, not 1.
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(args[2], Variant::I2(15));        // written back in the caller's type
    EXPECT_EQ(args[1], Variant::Array(values)); // a read-only array stays as it was

    automation::SafeArray out(automation::VarType::R8, 0, 2);
    Variant fill[] = {Variant::I4(2), Variant::Array(out)};
    ASSERT_EQ(automation::Invoke(m_Sample, "Fill", MemberKind::Method, fill, result),
              automation::S_Ok);
    // The result is the 3 entries Fill has to offer, although the capacity of 2 let it write only
    // 0.5 and 1.0.
    EXPECT_EQ(result, Variant::I4(3));
    EXPECT_EQ(fill[1].AsArray().At(0), Variant::R8(0.5));
    EXPECT_EQ(fill[1].AsArray().At(1), Variant::R8(1.0));
    // A single value stands for a one-entry array.
    Variant single[] = {Variant::I4(1), Variant()};
    ASSERT_EQ(automation::Invoke(m_Sample, "Fill", MemberKind::Method, single, result),
              automation::S_Ok);
    EXPECT_EQ(single[1], Variant::R8(0.5));
}

TEST_F(MemberBindingTest, StringsAndIndexedPropertiesPassThrough) {
    Variant name[] = {Variant::BStr(u"図面")};
    Variant result;
    ASSERT_EQ(automation::Invoke(m_Sample, "Greet", MemberKind::Method, name, result),
              automation::S_Ok);
    EXPECT_EQ(result, Variant::BStr(u"こんにちは 図面"));

    // For a put the new value follows the index. The R8 7.0 has to become the setter's 16-bit
    // integer.
    Variant put[] = {Variant::I2(2), Variant::R8(7.0)};
    ASSERT_EQ(automation::Invoke(m_Sample, "Color", MemberKind::PropertyPut, put, result),
              automation::S_Ok);
    // The index comes as text this time and must convert to the same entry 2 the put wrote.
    Variant get[] = {Variant::BStr(u"2")};
    ASSERT_EQ(automation::Invoke(m_Sample, "Color", MemberKind::PropertyGet, get, result),
              automation::S_Ok);
    EXPECT_EQ(result, Variant::I2(7));

    // This second object never gets a table; the test only compares its address to see that the
    // very same object comes back.
    auto other = std::make_shared<Sample>();
    m_Sample.m_Self = other;
    Variant index[] = {Variant::I4(0)};
    ASSERT_EQ(automation::Invoke(m_Sample, "Self", MemberKind::Method, index, result),
              automation::S_Ok);
    ASSERT_EQ(result.Type(), automation::VarType::Dispatch);
    EXPECT_EQ(result.AsObject().get(), other.get());
}

TEST_F(MemberBindingTest, SignaturesThatDisagreeWithTheMemberAreNotEntered) {
    automation::DispatchTable table;
    MemberRegistrar<Sample> r(table);
    r.Method<&Sample::Sum>("Sum", 1, "BOOL (I4 Count, I4 nValues, I4* nTotal)"); // no "*"
    r.Method<&Sample::Fill>("Fill", 2, "I4 (I4 nSize)");                         // one short
    r.Method<&Sample::Greet>("Greet", 3, "I4 (BSTR cName)");                     // result
    r.PropertyGet<&Sample::GetColor>("Color", 4, "R8 (I2 nIndex)");
    // The correct signature comes after a refused one with the same name and id, which shows that
    // a refusal leaves nothing behind to block a later entry.
    r.Method<&Sample::Greet>("Greet", 3, "BSTR (BSTR cName)");
    r.Method<&Sample::Greet>("GREET", 6, "BSTR (BSTR cName)"); // the name has another id
    // Each refused registration adds its name as it was given, in the order of the calls. The
    // single "Greet" is from the I4 signature, since the later one is accepted.
    EXPECT_EQ(r.Errors(), (std::vector<std::string>{"Sum", "Fill", "Greet", "Color", "GREET"}));
    EXPECT_EQ(table.Members().size(), 1u);
}

} // namespace
