// The control's dispatch table: every registered member is entered (no clash, no signature
// that disagrees with its C++ member), identifiers stay in their range, and a member called by
// name or identifier with automation values behaves as the C++ call.
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/VelmoraModule.h"

#include "platform/automation/DispatchTable.h"

namespace controltest {
namespace {

using automation::MemberKind;
using automation::Variant;

// Builds the control's dispatch table and checks its entries, calls members through it with
// variants, and creates controls through the module's entry points. The table builder reports each
// member it could not enter in an error list, so an empty list means the table is complete. The
// tests keep two results apart: the code of the call itself and the value that the member returns.
TEST(ControlDispatchTest, EveryRegisteredMemberIsEnteredWithItsIdentifier) {
    std::vector<std::string> errors;
    const automation::DispatchTable table = BuildControlDispatchTable(&errors);
    EXPECT_TRUE(errors.empty()) << "not entered: " << testing::PrintToString(errors);
    for (const automation::MemberInfo& m : table.Members()) {
        SCOPED_TRACE(m.m_Name);
        // -552 is the standard identifier for an about box in automation, which puts this one
        // member outside the control's own range.
        if (m.m_Name == "AboutBox") {
            EXPECT_EQ(m.m_DispId, -552);
        } else {
            EXPECT_GE(m.m_DispId, 1);
            EXPECT_LE(m.m_DispId, 348);
        }
    }
    // Lookup by name ignores case, in both directions: all lower case and all capitals both find
    // the member.
    EXPECT_EQ(table.GetIdOfName("redraw"), 69);
    EXPECT_EQ(table.GetIdOfName("ABOUTBOX"), -552);
}

TEST(ControlDispatchTest, MembersAnswerByNameAndIdentifier) {
    EnsureApplication();
    CVelmoraCtrl control;
    // Each argument has a different type on purpose. The call converts them to what the member
    // takes, so the string "280" arrives as 280.0 in the draw area.
    Variant args[] = {Variant::I2(0), Variant::I2(0), Variant::R8(400.0), Variant::BStr(u"280"),
                      Variant::R4(100.0f)};
    Variant result;
    EXPECT_EQ(automation::Invoke(control, "setdrawarea", MemberKind::Method, args, result),
              automation::S_Ok);
    // Automation's true is -1, not 1.
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(Internals(control).Settings().m_Scale, 100.0);
    EXPECT_EQ(Internals(control).Settings().m_DrawArea[3], 280.0);

    // A scale of 0 is refused by the member, not by the dispatch: the call still returns S_Ok and
    // the refusal is in the result.
    args[4] = Variant::R8(0.0);
    EXPECT_EQ(automation::Invoke(control, "SetDrawArea", MemberKind::Method, args, result),
              automation::S_Ok);
    EXPECT_EQ(result, Variant::Boolean(0));

    const automation::DispatchTable& table = control.GetDispatchTable();
    EXPECT_EQ(table.Invoke(control, 87, MemberKind::Method, {}, result), automation::S_Ok);
    EXPECT_EQ(result, Variant::I4(-1)); // nothing to fit
    // A string that is no number cannot be converted, so the call fails before the member runs;
    // passing no arguments gives a different code.
    args[0] = Variant::BStr(u"left");
    EXPECT_EQ(table.Invoke(control, 77, MemberKind::Method, args, result),
              automation::E_TypeMismatch);
    EXPECT_EQ(table.Invoke(control, 77, MemberKind::Method, {}, result),
              automation::E_BadParamCount);
}

TEST(ControlDispatchTest, TheModuleCreatesControlsByIdentifier) {
    EnsureApplication();
    EXPECT_EQ(DllRegisterServer(), automation::S_Ok);
    // Registering twice in a row succeeds both times.
    EXPECT_EQ(DllRegisterServer(), automation::S_Ok);
    std::unique_ptr<automation::DispatchObject> a = CreateVelmoraObject("Velmora.VelmoraCtrl.1");
    std::unique_ptr<automation::DispatchObject> b = CreateVelmoraObject("velmora.velmoractrl.1");
    ASSERT_NE(dynamic_cast<CVelmoraCtrl*>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<CVelmoraCtrl*>(b.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(CreateVelmoraObject("Velmora.Other.1"), nullptr);
    EXPECT_EQ(DllUnregisterServer(), automation::S_Ok);
    EXPECT_EQ(CreateVelmoraObject("Velmora.VelmoraCtrl.1"), nullptr);
    // Registration is shared by the whole process, so it is put back for tests that run later.
    EXPECT_EQ(DllRegisterServer(), automation::S_Ok);
    EXPECT_NE(CreateVelmoraObject("Velmora.VelmoraCtrl.1"), nullptr);
    EXPECT_EQ(VelmoraPropertyPages()[1], "Velmora.CPropPageLineWidth");
}

} // namespace
} // namespace controltest
