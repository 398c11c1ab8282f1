// Automation values: the conversions members rely on (rounding, ranges, texts, BOOL) and
// arrays that keep their element type.
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

namespace automation {
namespace {

// Checks values and arrays against fixed results, largely through conversions that return an
// optional, where nullopt means the value has no form in the target type. The first test sends
// each row through both integer conversions, which shows where I2 and I4 part. No state passes
// between the tests.
TEST(VariantTest, IntegerConversionsRoundHalfToEvenAndRefuseOverflow) {
    struct Case {
        Variant in;
        std::optional<std::int16_t> i2;
        std::optional<std::int32_t> i4;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and the text -7.5 gives -8. 40000
    // exceeds the I2 maximum of 32767 but fits I4, while 3e9 fits neither. An empty variant counts
    // as 0, whereas Null has no number.
    const Case cases[] = {
        {Variant::R8(2.5), 2, 2},
        {Variant::R8(3.5), 4, 4},
        {Variant::R8(-2.5), -2, -2},
        {Variant::R4(1.25f), 1, 1},
        {Variant::I4(40000), std::nullopt, 40000},
        {Variant::R8(3e9), std::nullopt, std::nullopt},
        {Variant::BStr(u" 12 "), 12, 12},
        {Variant::BStr(u"-7.5"), -8, -8},
        {Variant::BStr(u"12a"), std::nullopt, std::nullopt},
        {Variant::BStr(u"１２"), std::nullopt, std::nullopt},
        {Variant::Boolean(1), -1, -1},
        {Variant(), 0, 0},
        {Variant::Null(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.in.Type()));
        EXPECT_EQ(c.in.ToI2(), c.i2);
        EXPECT_EQ(c.in.ToI4(), c.i4);
    }
}

TEST(VariantTest, BoolIsMinusOneOrZeroAndTextsReadBack) {
    EXPECT_EQ(Variant::Boolean(5).ToI4(), -1);
    EXPECT_EQ(Variant::I2(0).ToBool(), 0);
    EXPECT_EQ(Variant::R8(0.1).ToBool(), -1);
    EXPECT_EQ(Variant::BStr(u"True").ToBool(), -1);
    EXPECT_EQ(Variant::BStr(u"false").ToBool(), 0);
    EXPECT_EQ(Variant::BStr(u"yes").ToBool(), std::nullopt);
    EXPECT_EQ(Variant::Boolean(-1).ToBStr(), u"True");
    EXPECT_EQ(Variant::R8(0.5).ToBStr(), u"0.5");
    EXPECT_EQ(Variant::I4(-12).ToBStr(), u"-12");
    EXPECT_EQ(Variant::R8(1e300).ToR4(), std::nullopt);
    EXPECT_EQ(Variant::I2(3).ChangeType(VarType::R8), Variant::R8(3.0));
    EXPECT_EQ(Variant::Null().ChangeType(VarType::BStr), std::nullopt);
}

TEST(VariantTest, ArraysKeepTheirElementTypeAndBounds) {
    SafeArray a(VarType::I4, 1, 3);
    EXPECT_EQ(a.LowerBound(), 1);
    EXPECT_EQ(a.UpperBound(), 3);
    // At and Set count from 0 whatever the lower bound, so bounds 1 to 3 mean positions 0 to 2 and
    // Set(3) is past the end.
    EXPECT_EQ(a.At(0), Variant::I4(0));
    // Set converts to the element type, so 6.5 is stored as 6; a text without a number is refused
    // and the element keeps its 0.
    EXPECT_TRUE(a.Set(1, Variant::R8(6.5)));
    EXPECT_EQ(a.At(1), Variant::I4(6));
    EXPECT_FALSE(a.Set(2, Variant::BStr(u"x")));
    EXPECT_EQ(a.At(2), Variant::I4(0));
    EXPECT_FALSE(a.Set(3, Variant::I4(1)));

    SafeArray mixed(VarType::Variant, 0, 2);
    EXPECT_TRUE(mixed.Set(0, Variant::BStr(u"a")));
    EXPECT_TRUE(mixed.Set(1, Variant::R8(1.5)));
    const Variant v = Variant::Array(mixed);
    EXPECT_TRUE(v.IsArray());
    EXPECT_EQ(v.AsArray().At(0), Variant::BStr(u"a"));
    EXPECT_EQ(v, Variant::Array(mixed));
    EXPECT_FALSE(v == Variant::Array(a));
    EXPECT_EQ(SafeArray(VarType::BStr, 0, 1).At(0), Variant::BStr(u""));
}

} // namespace
} // namespace automation
