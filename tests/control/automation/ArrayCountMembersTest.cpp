// Members called by name with a count or size argument and arrays: a count larger than the
// array the host passed is refused before the member runs (nothing read or written past the
// host's array, the drawing unchanged); counts that fit still work. Run under AddressSanitizer
// (scripts/asan-control-tests.sh) a member running past its argument buffer shows as a report.
#include "MembersTestSupport.h"

#include "automation/DrawElement.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using automation::DispatchObject;
using automation::MemberInfo;
using automation::MemberKind;
using automation::SafeArray;
using automation::Variant;
using automation::VarType;
using memberstest::EnsureApplication;

namespace {

Variant ValueOf(std::string type, std::int32_t n) {
    if (!type.empty() && type.back() == '*') {
        type.pop_back();
    }
    if (type == "I2") {
        return Variant::I2(static_cast<std::int16_t>(n));
    }
    if (type == "I4") {
        return Variant::I4(n);
    }
    if (type == "R8") {
        return Variant::R8(n);
    }
    if (type == "R4") {
        return Variant::R4(static_cast<float>(n));
    }
    if (type == "BOOL") {
        return Variant::Boolean(0);
    }
    if (type == "BSTR") {
        return Variant::BStr(u"");
    }
    return Variant();
}

Variant ArrayOf(const std::string& type, std::size_t entries) {
    const std::string base = type.substr(0, type.size() - 1);
    SafeArray a(automation::TypeOfName(base).value_or(VarType::Variant), 0, entries);
    for (std::size_t i = 0; i < entries; ++i) {
        a.Set(i, ValueOf(base, 7 + static_cast<std::int32_t>(i)));
    }
    return Variant::Array(std::move(a));
}

// Arguments for `member`: every counted array `entries` long, the count at `countIndex` set to
// `count`, every other count 0, every other argument a plain value.
std::vector<Variant> ArgsFor(const MemberInfo& member, std::int32_t countIndex,
                             std::int32_t count, std::size_t entries) {
    automation::SignatureParts parts;
    EXPECT_TRUE(automation::ParseSignature(member.m_Signature, parts));
    std::vector<Variant> args;
    for (std::size_t i = 0; i < parts.m_Params.size(); ++i) {
        args.push_back(ValueOf(parts.m_Params[i], 1));
    }
    for (const automation::ArrayExtent& e : member.m_ArrayExtents) {
        args[e.m_ArrayIndex] = ArrayOf(parts.m_Params[e.m_ArrayIndex], entries);
        args[e.m_CountIndex] = ValueOf(parts.m_Params[e.m_CountIndex], 0);
    }
    args[countIndex] = ValueOf(parts.m_Params[countIndex], count);
    return args;
}

std::set<std::string> CountedMembers(const automation::DispatchTable& table) {
    std::set<std::string> names;
    for (const MemberInfo& m : table.Members()) {
        if (!m.m_ArrayExtents.empty()) {
            names.insert(m.m_Name);
        }
    }
    return names;
}

// Calls every counted member of `object` with each of its counts far past the arrays
// (past the holders' minimum room too) and expects the refusal with every argument as it was.
void ExpectOversizedCountsRefused(DispatchObject& object) {
    for (const MemberInfo& m : object.GetDispatchTable().Members()) {
        std::set<std::int32_t> counts;
        for (const automation::ArrayExtent& e : m.m_ArrayExtents) {
            counts.insert(e.m_CountIndex);
        }
        for (const std::int32_t countIndex : counts) {
            std::vector<Variant> args = ArgsFor(m, countIndex, 1000, 3);
            const std::vector<Variant> before = args;
            Variant result = Variant::I4(12345);
            EXPECT_EQ(object.GetDispatchTable().Invoke(object, m.m_DispId, m.m_Kind, args, result),
                      automation::E_InvalidArg)
                << m.m_Name << " count argument " << countIndex;
            EXPECT_EQ(args, before) << m.m_Name;
            EXPECT_EQ(result, Variant::I4(12345)) << m.m_Name;
        }
    }
}

class ArrayCountMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    Variant Call(DispatchObject& object, const char* name, std::vector<Variant>& args,
                 automation::HResult expected = automation::S_Ok) {
        Variant result;
        EXPECT_EQ(automation::Invoke(object, name, MemberKind::Method, args, result), expected)
            << name;
        return result;
    }

    std::shared_ptr<DispatchObject> Element(std::int32_t elmNo) {
        std::vector<Variant> args = {Variant::I4(elmNo)};
        Variant object;
        EXPECT_EQ(automation::Invoke(c, "DrawElement", MemberKind::PropertyGet, args, object),
                  automation::S_Ok);
        return object.AsObject();
    }

    static Variant R8s(std::vector<double> values) {
        SafeArray a(VarType::R8, 0, values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            a.Set(i, Variant::R8(values[i]));
        }
        return Variant::Array(std::move(a));
    }

    CVelmoraCtrl c;
};

TEST_F(ArrayCountMembers, CountsPastTheirArraysAreRefusedAndTouchNothing) {
    // The members that read or fill arrays up to a count the host gives are all measured.
    const std::set<std::string> control = CountedMembers(c.GetDispatchTable());
    for (const char* name :
         {"AddPoly", "AddBezier", "AddSpline", "PolySelect", "Delete", "CopyMeta", "OffsetCopy",
          "PointInElm", "SetGrabPoint", "AddPaintElm", "SetElementMask", "GetIntersectPoint",
          "GetIntersectPoint2", "GetTangentArc", "GetTangentPoint", "GetGrabPoint",
          "GetUpdatedElmNo", "GetBoolPolyLine", "GetJWCLayer", "SetJWCImportLayer"}) {
        EXPECT_TRUE(control.count(name)) << name;
    }
    ExpectOversizedCountsRefused(c);

    // Nothing was added by the refused adders: the first element is still number 1.
    std::vector<Variant> poly = {Variant::I4(3), R8s({0, 10, 10}), R8s({0, 0, 10})};
    EXPECT_EQ(Call(c, "AddPoly", poly), Variant::I4(1));

    const std::shared_ptr<DispatchObject> e = Element(1);
    ASSERT_NE(e, nullptr);
    const std::set<std::string> element = CountedMembers(e->GetDispatchTable());
    for (const char* name : {"GetPolyData", "GetApproxLines", "GetSplineData", "GetLenDimData"}) {
        EXPECT_TRUE(element.count(name)) << name;
    }
    ExpectOversizedCountsRefused(*e);
}

TEST_F(ArrayCountMembers, CountsThatFitTheirArraysStillWork) {
    // A single value stands for an array of one.
    std::vector<Variant> one = {Variant::I4(1), Variant::R8(5), Variant::R8(6)};
    Call(c, "AddPoly", one); // too few points: the member's own refusal, not the table's
    std::vector<Variant> poly = {Variant::I4(3), R8s({0, 10, 10, 99}), R8s({0, 0, 10, 99})};
    const Variant elmNo = Call(c, "AddPoly", poly);
    ASSERT_EQ(elmNo, Variant::I4(1));

    // Exactly the room asked for is filled; one entry short is refused.
    const std::shared_ptr<DispatchObject> e = Element(1);
    std::vector<Variant> data = {Variant::I2(0), Variant::I2(3), R8s({0, 0, 0}), R8s({0, 0, 0})};
    EXPECT_EQ(Call(*e, "GetPolyData", data), Variant::Boolean(-1));
    EXPECT_EQ(data[0], Variant::I2(3));
    EXPECT_EQ(data[2], R8s({0, 10, 10}));
    EXPECT_EQ(data[3], R8s({0, 0, 10}));
    std::vector<Variant> shortY = {Variant::I2(0), Variant::I2(3), R8s({0, 0, 0}), R8s({0, 0})};
    Call(*e, "GetPolyData", shortY, automation::E_InvalidArg);
    EXPECT_EQ(shortY[0], Variant::I2(0));

    // Divisions fill one point more than their number.
    std::vector<Variant> bezier = {Variant::I4(4), R8s({0, 10, 20, 30}), R8s({0, 10, 10, 0})};
    ASSERT_EQ(Call(c, "AddBezier", bezier), Variant::I4(2));
    const std::shared_ptr<DispatchObject> b = Element(2);
    std::vector<Variant> lines = {Variant::I2(0), Variant::I2(2), R8s({0, 0}), R8s({0, 0})};
    Call(*b, "GetApproxLines", lines, automation::E_InvalidArg);
    lines = {Variant::I2(0), Variant::I2(2), R8s({-1, -1, -1}), R8s({-1, -1, -1})};
    EXPECT_EQ(Call(*b, "GetApproxLines", lines), Variant::Boolean(-1));
    EXPECT_NEAR(*lines[2].AsArray().At(2).ToR8(), 10, 1e-9); // the end of the first segment

    // The element-number lists: the count may be smaller than the array.
    std::vector<Variant> del = {Variant::I4(1), Variant::Array([] {
                                    SafeArray a(VarType::I4, 0, 2);
                                    a.Set(0, Variant::I4(1));
                                    a.Set(1, Variant::I4(2));
                                    return a;
                                }())};
    EXPECT_EQ(Call(c, "Delete", del), Variant::Boolean(-1));
    std::vector<Variant> deleted = {Variant::I4(1)};
    EXPECT_EQ(Call(c, "IsDeleted", deleted), Variant::Boolean(-1));
    deleted = {Variant::I4(2)};
    EXPECT_EQ(Call(c, "IsDeleted", deleted), Variant::Boolean(0));
}

} // namespace
