// The text, print and dimension properties: tenths and R8 paper sizes, degrees at the
// boundary, byte and signed-byte fields, text room in CP932 bytes, the print width list.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include <gtest/gtest.h>

using memberstest::EnsureApplication;

namespace {

// Each test sets properties on a control and reads them back through its getters, and in places
// through the settings behind `Internals(c)`, to show what was really stored. GoogleTest builds a
// new fixture for each test, so defaults hold at the start and nothing carries over. Within a test
// the order matters, because a refused value is proved by finding the earlier one still in place.
class StyleMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    CVelmoraCtrl c;
};

// `n` full-width characters (two CP932 bytes each) and `ascii` plain ones.
QString TextOfBytes(int fullWidth, int ascii) {
    return QString(fullWidth, QChar(0x3042)) + QString(ascii, QChar('a'));
}

} // namespace

TEST_F(StyleMembers, PaperSizesInTenthsAndUnchanged) {
    c.SetTextHeight(25);
    EXPECT_DOUBLE_EQ(c.GetTextHeight2(), 2.5);
    // 25.6 tenths round to 26. The next two cases land on a half and round away from zero: -2.5
    // gives -3 and 12.5 gives 13.
    c.SetTextHeight2(2.56);
    EXPECT_EQ(c.GetTextHeight(), 26);
    c.SetTextHeight2(-0.25);
    EXPECT_EQ(c.GetTextHeight(), -3);
    c.SetDimSlineOver2(1.25);
    EXPECT_EQ(c.GetDimSlineOver(), 13);
    c.SetDimArrowSize(7);
    EXPECT_DOUBLE_EQ(c.GetDimArrowSize2(), 0.7000000000000001);
}

TEST_F(StyleMembers, AnglesAreDegreesOutsideAndFloatRadiansInside) {
    c.SetTextAngle(30);
    EXPECT_NEAR(c.GetTextAngle(), 30, 1e-5);
    // Angles are not wrapped to one turn: 390 degrees is stored as 6.8067841 radians, not as 30
    // degrees. The looser tolerance allows for float steps, which are coarser at this size.
    c.SetTextAngle(390);
    EXPECT_NEAR(c.GetTextAngle(), 390, 1e-4);
    EXPECT_NEAR(Internals(c).Settings().m_Text.m_Angle, 6.8067841f, 1e-6);
    c.SetDimAngle(45);
    EXPECT_NEAR(c.GetDimAngle(), 45, 1e-5);
}

TEST_F(StyleMembers, ByteFieldsAndRanges) {
    c.SetTextColor(7);
    // 32 is refused and leaves 7.
    c.SetTextColor(32);
    EXPECT_EQ(c.GetTextColor(), 7);
    // Arrow types are not range-checked but cut to the low byte: 300 - 256 = 44.
    c.SetTextArrowType(300);
    EXPECT_EQ(c.GetTextArrowType(), 44);
    c.SetTextFrameType(200);
    EXPECT_EQ(c.GetTextFrameType(), -56); // signed
    c.SetDimArrowType(300);
    EXPECT_EQ(c.GetDimArrowType(), 44);
    c.SetDimArrowType(200);
    EXPECT_EQ(c.GetDimArrowType(), 200); // unsigned
    c.SetTextDir(5);
    EXPECT_EQ(c.GetTextDir(), 1);
    c.SetTextPosition(9);
    EXPECT_EQ(c.GetTextPosition(), 0);
    c.SetTextPosition(8);
    EXPECT_EQ(c.GetTextPosition(), 8);
    for (int d : {-5, 5}) {
        c.SetDimDecimal(static_cast<std::int16_t>(d));
        EXPECT_EQ(c.GetDimDecimal(), d);
    }
    // Both values lie just outside -5 to 5, so the 5 from the loop's last pass must survive.
    c.SetDimDecimal(-6);
    c.SetDimDecimal(6);
    EXPECT_EQ(c.GetDimDecimal(), 5);
    c.SetDimRndType(3);
    c.SetDimAngleMode(4);
    c.SetDimTextSepType(3);
    EXPECT_EQ(c.GetDimRndType(), 0);
    EXPECT_EQ(c.GetDimAngleMode(), 0);
    EXPECT_EQ(c.GetDimTextSepType(), 0);
    c.SetTextItalic(5);
    EXPECT_EQ(c.GetTextItalic(), automation::True);
    EXPECT_EQ(Internals(c).Settings().m_Text.m_Italic, 1);
}

TEST_F(StyleMembers, TextsMustFitTheirFieldInBytes) {
    c.SetTextFont(TextOfBytes(31, 1)); // 63 bytes
    EXPECT_EQ(c.GetTextFont(), TextOfBytes(31, 1));
    c.SetTextFont(TextOfBytes(32, 0)); // 64 bytes
    EXPECT_EQ(c.GetTextFont(), TextOfBytes(31, 1));
    c.SetDimToleStr1(TextOfBytes(7, 1)); // 15 bytes
    c.SetDimToleStr1(TextOfBytes(8, 0)); // 16 bytes
    EXPECT_EQ(c.GetDimToleStr1(), TextOfBytes(7, 1));
    c.SetDimAfterStr("mm");
    EXPECT_EQ(c.GetDimAfterStr(), "mm");
    EXPECT_EQ(Internals(c).Settings().m_Dim.m_AfterStr, "mm");
}

TEST_F(StyleMembers, PrintWidths) {
    EXPECT_EQ(c.GetPrintLineWidths(),
              "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    c.SetPrintLineWidth(32, 9);
    // The valid indexes are 0 to 31. Outside them a set is ignored and a get answers 0.
    c.SetPrintLineWidth(-1, 9);
    EXPECT_EQ(c.GetPrintLineWidth(32), 0);
    EXPECT_EQ(c.GetPrintLineWidth(-1), 0);
    c.SetPrintLineWidth(31, 9);
    EXPECT_TRUE(c.GetPrintLineWidths().endsWith(",0,9"));
    // A short list replaces only the leading entries, so entry 31 keeps its 9.
    c.SetPrintLineWidths("1,2");
    EXPECT_EQ(c.GetPrintLineWidth(1), 2);
    EXPECT_EQ(c.GetPrintLineWidth(31), 9);
}

TEST_F(StyleMembers, GettersAnswerWhilePrintingAndSettersWait) {
    c.SetDimTextHeight(40);
    Internals(c).Settings().m_OutputMode = 2;
    EXPECT_EQ(c.GetDimTextHeight(), 40);
    c.SetDimTextHeight(50);
    c.SetTextFont("X");
    Internals(c).Settings().m_OutputMode = 0;
    // The 50 was dropped, not queued: leaving output mode does not apply it afterwards.
    EXPECT_EQ(c.GetDimTextHeight(), 40);
    EXPECT_NE(c.GetTextFont(), "X");
}
