// One table test over the control's whole registration list: every name resolves to one
// identifier and back, identifiers are unique per name, and every writable property
// round-trips get-set-get through the dispatch table. Then the persisted properties of a
// control: the host's block round-trips, and a damaged block changes nothing.
#include "MembersTestSupport.h"

#include "automation/ControlMembers.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using automation::MemberKind;
using automation::Variant;
using automation::VarType;
using memberstest::EnsureApplication;

namespace {

const automation::DispatchTable& Table() {
    return CVelmoraCtrl::DispatchTableOfClass();
}

// The value a property put is tried with, by the type of what its get returned.
Variant Sample(const Variant& current) {
    switch (current.Type()) {
    case VarType::I2:
        return Variant::I2(2);
    case VarType::I4:
        return Variant::I4(2);
    case VarType::R8:
        return Variant::R8(2.0);
    case VarType::Bool:
        return Variant::Boolean(*current.ToBool() == 0 ? -1 : 0);
    case VarType::BStr:
        return Variant::BStr(u"2");
    default:
        return current;
    }
}

// Properties that store the sample in their own way, with what they read back.
const std::map<std::string, Variant>& Adjusted() {
    static const std::map<std::string, Variant> adjusted = {
        {"SelectMode", Variant::I2(0)},  // 0 and 1 only: 2 is ignored
        {"TextDir", Variant::I2(1)},     // any non-zero value is stored as 1
        {"SelectMode2", Variant::I2(0)}, // 0 and 1 only: 2 is ignored
    };
    return adjusted;
}

// Angles shown in degrees and kept as 32-bit floats in radians.
bool IsFloatAngle(const std::string& name) {
    return name == "TextAngle" || name == "DimAngle";
}

// List texts: a text of one value sets the first entry and keeps the others.
bool IsList(const std::string& name) {
    return name == "ColorPallets" || name == "LineWidthSizes" || name == "PrintLineWidths";
}

std::u16string AfterFirstItem(const Variant& list) {
    const std::u16string text = *list.ToBStr();
    return text.substr(text.find(u','));
}

} // namespace

TEST(RegistrationTable, NamesAndIdentifiersResolveBothWays) {
    std::vector<std::string> errors;
    BuildControlDispatchTable(&errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    std::map<std::int32_t, std::string> nameOfId;
    for (const automation::MemberInfo& m : Table().Members()) {
        EXPECT_EQ(Table().GetIdOfName(m.m_Name), m.m_DispId) << m.m_Name;
        EXPECT_EQ(Table().Find(m.m_DispId, m.m_Kind), &m) << m.m_Name;
        const auto [it, added] = nameOfId.emplace(m.m_DispId, m.m_Name);
        EXPECT_TRUE(added || it->second == m.m_Name)
            << m.m_DispId << " is both " << it->second << " and " << m.m_Name;
        if (m.m_Kind == MemberKind::PropertyPut) {
            EXPECT_NE(Table().Find(m.m_DispId, MemberKind::PropertyGet), nullptr) << m.m_Name;
        }
    }
    // A few of the families' members, by their interface identifiers.
    EXPECT_EQ(Table().GetIdOfName("LineColor"), 1);
    EXPECT_EQ(Table().GetIdOfName("linecolor"), 1);
    EXPECT_EQ(Table().GetIdOfName("TextFrameSize2"), 322);
    EXPECT_EQ(Table().GetIdOfName("DimSlineOver2"), 329);
    EXPECT_EQ(Table().GetIdOfName("PrintLineWidthModeColor"), 343);
    EXPECT_EQ(Table().GetIdOfName("SetDragRotateMode"), 295);
    EXPECT_EQ(Table().GetIdOfName("GetRubberArcMPos"), 239);
}

TEST(RegistrationTable, EveryWritablePropertyRoundTrips) {
    EnsureApplication();
    int tried = 0;
    for (const automation::MemberInfo& put : Table().Members()) {
        if (put.m_Kind != MemberKind::PropertyPut) {
            continue;
        }
        ++tried;
        CVelmoraCtrl c;
        std::vector<Variant> index;
        if (put.m_ParamCount == 2) {
            index.push_back(Variant::I2(1));
        }
        auto get = [&] {
            std::vector<Variant> args = index;
            Variant value;
            EXPECT_EQ(Table().Invoke(c, put.m_DispId, MemberKind::PropertyGet, args, value),
                      automation::S_Ok)
                << put.m_Name;
            return value;
        };
        auto set = [&](const Variant& value) {
            std::vector<Variant> args = index;
            args.push_back(value);
            Variant none;
            EXPECT_EQ(Table().Invoke(c, put.m_DispId, MemberKind::PropertyPut, args, none),
                      automation::S_Ok)
                << put.m_Name;
        };
        const Variant first = get();
        set(first);
        EXPECT_EQ(get(), first) << put.m_Name;

        const Variant sample = Sample(first);
        set(sample);
        const Variant back = get();
        if (const auto adjusted = Adjusted().find(put.m_Name); adjusted != Adjusted().end()) {
            EXPECT_EQ(back, adjusted->second) << put.m_Name;
        } else if (IsFloatAngle(put.m_Name)) {
            EXPECT_NEAR(*back.ToR8(), *sample.ToR8(), 1e-5) << put.m_Name;
        } else if (IsList(put.m_Name)) {
            EXPECT_EQ(*back.ToBStr(), u"2" + AfterFirstItem(first)) << put.m_Name;
        } else {
            EXPECT_EQ(back, sample) << put.m_Name;
        }
        EXPECT_TRUE(c.IsModified()) << put.m_Name;
    }
    EXPECT_GE(tried, 100);
}

TEST(PersistedProperties, HostBlockRoundTripsAndDamageChangesNothing) {
    EnsureApplication();
    CVelmoraCtrl a;
    a.ResetProperties();
    a.SetLineColor(7);
    a.SetTextHeight2(2.56);
    a.SetDimToleStr1("+0.1");
    a.SetColorPallet(3, 0x123456);
    EXPECT_TRUE(a.IsModified());
    const std::vector<std::uint8_t> block = a.SaveProperties();
    EXPECT_FALSE(a.IsModified());
    EXPECT_EQ(a.GetTextHeight2(), 2.6); // saving quantises to tenths

    CVelmoraCtrl b;
    ASSERT_TRUE(b.LoadProperties(block));
    EXPECT_EQ(b.GetLineColor(), 7);
    EXPECT_EQ(b.GetTextHeight(), 26);
    EXPECT_EQ(b.GetDimToleStr1(), "+0.1");
    EXPECT_EQ(b.GetColorPallet(3), 0x123456);
    EXPECT_EQ(b.SaveProperties(), block);

    std::vector<std::uint8_t> cut(block.begin(), block.end() - 3);
    QString error;
    EXPECT_FALSE(b.LoadProperties(cut, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(b.GetLineColor(), 7);
}

TEST(PersistedProperties, ResetGivesTheTableDefaults) {
    EnsureApplication();
    CVelmoraCtrl c;
    c.ResetProperties();
    EXPECT_EQ(c.GetRubberColor(), 13);
    EXPECT_EQ(c.GetLineWidth(), 0);
    EXPECT_EQ(c.GetCursorType(), 1);
    EXPECT_EQ(c.GetTextWidth(), 30);
    EXPECT_EQ(c.GetDimTextDist(), 0);
    EXPECT_EQ(c.GetPartColorMode(), automation::True);
}
