// The dimension properties of the drawing control: the current dimension style that new
// dimensions and the rubber band's dimension previews take, and the switches for the colours of
// part instances and for flicker-free repaints. They follow the text properties: no call
// bracket, no redraw, paper sizes in tenths (I4) and unchanged (R8, names ending in 2).
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

using namespace propmembers;

namespace {
// Colours are counted from 0, so the highest one that passes the range tests is one below the
// count. The text, arrow and Sline colours share this limit.
constexpr int kMaxColor = CDrawSettings::ColorCount - 1;
// Derived in the same way for line types, so a change of LineTypeCount moves the limit in both
// line type setters.
constexpr int kMaxLineType = CDrawSettings::LineTypeCount - 1;
} // namespace

std::int16_t CVelmoraCtrl::GetDimTextColor() {
    return m_Settings.m_Dim.m_TextColor;
}
void CVelmoraCtrl::SetDimTextColor(std::int16_t value) {
    // The outcome of the range test travels to Store as its last argument instead of guarding the
    // call, so a refused value is dealt with in one place for every property that has a range.
    Store(*this, m_Settings.m_Dim.m_TextColor, value, InRange(value, 0, kMaxColor));
}

// Paper sizes lie in m_Settings beside m_Dim, not inside it, so code that copies m_Dim alone
// carries over neither them nor the angle. This property and DimTextHeight2 are two views of one
// field.
std::int32_t CVelmoraCtrl::GetDimTextHeight() {
    return Tenths(m_Settings.m_DimTextHeightPaper);
}
void CVelmoraCtrl::SetDimTextHeight(std::int32_t value) {
    // The constant true stands where other setters put a range test: no limit is applied at this
    // point, and zero or a negative size is passed on like any other value.
    Store(*this, m_Settings.m_DimTextHeightPaper, FromTenths(value), true);
}

automation::Bool CVelmoraCtrl::GetDimTextItalic() {
    // The style keeps its switches as numbers, and whatever is not 0 reads as true. The flag
    // getters below follow the same rule.
    return automation::ToBool(m_Settings.m_Dim.m_TextItalic != 0);
}
void CVelmoraCtrl::SetDimTextItalic(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Dim.m_TextItalic, value);
}

// A whole number of tenths carries one decimal only. A pitch of 1.25 set through DimTextPitch2 has
// no exact counterpart here, so reading this property and writing the result back can change the
// stored size.
std::int32_t CVelmoraCtrl::GetDimTextPitch() {
    return Tenths(m_Settings.m_DimTextPitchPaper);
}
void CVelmoraCtrl::SetDimTextPitch(std::int32_t value) {
    Store(*this, m_Settings.m_DimTextPitchPaper, FromTenths(value), true);
}

QString CVelmoraCtrl::GetDimTextFont() {
    // The field holds code page 932 text and is decoded at each read. A character which that code
    // page lacks therefore cannot come back the way it was set.
    return FromCp932(m_Settings.m_Dim.m_TextFont);
}
void CVelmoraCtrl::SetDimTextFont(QString value) {
    // The last argument is the limit that belongs to this field. The font name has its own
    // constant, FontSize, while the tolerance, before and after strings use AffixSize; mixing them
    // up would apply the wrong length.
    StoreText(*this, m_Settings.m_Dim.m_TextFont, value, DimensionStyle::FontSize);
}

QString CVelmoraCtrl::GetDimToleStr1() {
    return FromCp932(m_Settings.m_Dim.m_ToleStr1);
}
void CVelmoraCtrl::SetDimToleStr1(QString value) {
    // The two tolerance strings are separate fields, and setting one leaves the other as it was.
    StoreText(*this, m_Settings.m_Dim.m_ToleStr1, value, DimensionStyle::AffixSize);
}

QString CVelmoraCtrl::GetDimToleStr2() {
    return FromCp932(m_Settings.m_Dim.m_ToleStr2);
}
void CVelmoraCtrl::SetDimToleStr2(QString value) {
    StoreText(*this, m_Settings.m_Dim.m_ToleStr2, value, DimensionStyle::AffixSize);
}

QString CVelmoraCtrl::GetDimBeforeStr() {
    return FromCp932(m_Settings.m_Dim.m_BeforeStr);
}
void CVelmoraCtrl::SetDimBeforeStr(QString value) {
    StoreText(*this, m_Settings.m_Dim.m_BeforeStr, value, DimensionStyle::AffixSize);
}

QString CVelmoraCtrl::GetDimAfterStr() {
    return FromCp932(m_Settings.m_Dim.m_AfterStr);
}
void CVelmoraCtrl::SetDimAfterStr(QString value) {
    StoreText(*this, m_Settings.m_Dim.m_AfterStr, value, DimensionStyle::AffixSize);
}

std::int16_t CVelmoraCtrl::GetDimDecimal() {
    return m_Settings.m_Dim.m_Decimal;
}
void CVelmoraCtrl::SetDimDecimal(std::int16_t value) {
    // Negative values are valid here, unlike in the other ranged properties: -5 and 5 both pass, 6
    // and -6 do not.
    Store(*this, m_Settings.m_Dim.m_Decimal, value, InRange(value, -5, 5));
}

std::int16_t CVelmoraCtrl::GetDimRndType() {
    return m_Settings.m_Dim.m_RndType;
}
void CVelmoraCtrl::SetDimRndType(std::int16_t value) {
    // Three codes pass the test, 0, 1 and 2. A further rounding type needs the upper limit raised
    // here as well as support where the style is used.
    Store(*this, m_Settings.m_Dim.m_RndType, value, InRange(value, 0, 2));
}

std::int32_t CVelmoraCtrl::GetDimTextDist() {
    return Tenths(m_Settings.m_DimTextDistPaper);
}
void CVelmoraCtrl::SetDimTextDist(std::int32_t value) {
    // Divides by ten on the way in, so 15 is stored as 1.5, the same value that DimTextDist2 takes
    // directly.
    Store(*this, m_Settings.m_DimTextDistPaper, FromTenths(value), true);
}

std::int16_t CVelmoraCtrl::GetDimTextSepType() {
    return m_Settings.m_Dim.m_TextSepType;
}
void CVelmoraCtrl::SetDimTextSepType(std::int16_t value) {
    // The codes 0 to 2 pass, as for DimRndType, but the limits are written out separately, so a
    // change to one property does not reach the other.
    Store(*this, m_Settings.m_Dim.m_TextSepType, value, InRange(value, 0, 2));
}

automation::Bool CVelmoraCtrl::GetDimZeroSup() {
    return automation::ToBool(m_Settings.m_Dim.m_ZeroSup != 0);
}
void CVelmoraCtrl::SetDimZeroSup(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Dim.m_ZeroSup, value);
}

automation::Bool CVelmoraCtrl::GetDimRadiusMark() {
    return automation::ToBool(m_Settings.m_Dim.m_RadiusMark != 0);
}
void CVelmoraCtrl::SetDimRadiusMark(automation::Bool value) {
    // The radius, diameter and fillet marks are three independent fields: switching one on does
    // not switch the others off.
    StoreFlag(*this, m_Settings.m_Dim.m_RadiusMark, value);
}

automation::Bool CVelmoraCtrl::GetDimDiameterMark() {
    return automation::ToBool(m_Settings.m_Dim.m_DiameterMark != 0);
}
void CVelmoraCtrl::SetDimDiameterMark(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Dim.m_DiameterMark, value);
}

automation::Bool CVelmoraCtrl::GetDimFilletMark() {
    return automation::ToBool(m_Settings.m_Dim.m_FilletMark != 0);
}
void CVelmoraCtrl::SetDimFilletMark(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Dim.m_FilletMark, value);
}

std::int16_t CVelmoraCtrl::GetDimAngleMode() {
    return m_Settings.m_Dim.m_AngleMode;
}
void CVelmoraCtrl::SetDimAngleMode(std::int16_t value) {
    // One code more than the rounding and separation types: 0 to 3 pass.
    Store(*this, m_Settings.m_Dim.m_AngleMode, value, InRange(value, 0, 3));
}

std::int16_t CVelmoraCtrl::GetDimArrowColor() {
    return m_Settings.m_Dim.m_ArrowColor;
}
void CVelmoraCtrl::SetDimArrowColor(std::int16_t value) {
    Store(*this, m_Settings.m_Dim.m_ArrowColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetDimArrowLnType() {
    return m_Settings.m_Dim.m_ArrowLineType;
}
void CVelmoraCtrl::SetDimArrowLnType(std::int16_t value) {
    // Tested against the line type limit and not the colour limit used by the setter above; the
    // two counts are separate constants of CDrawSettings.
    Store(*this, m_Settings.m_Dim.m_ArrowLineType, value, InRange(value, 0, kMaxLineType));
}

std::int16_t CVelmoraCtrl::GetDimArrowLnWidth() {
    return m_Settings.m_Dim.m_ArrowLineWidth;
}
void CVelmoraCtrl::SetDimArrowLnWidth(std::int16_t value) {
    // Widths take another route than colours and line types: no range is given, so what becomes of
    // a value that does not fit a byte is settled in StoreLowByte, not here.
    StoreLowByte(*this, m_Settings.m_Dim.m_ArrowLineWidth, value);
}

std::int16_t CVelmoraCtrl::GetDimArrowType() {
    return m_Settings.m_Dim.m_ArrowType;
}
void CVelmoraCtrl::SetDimArrowType(std::int16_t value) {
    // The arrow type is also handed over without a range, so this setter does not turn away an
    // unknown type; code that draws by m_ArrowType cannot count on a check made here.
    StoreLowByte(*this, m_Settings.m_Dim.m_ArrowType, value);
}

std::int32_t CVelmoraCtrl::GetDimArrowSize() {
    return Tenths(m_Settings.m_DimArrowSizePaper);
}
void CVelmoraCtrl::SetDimArrowSize(std::int32_t value) {
    // An I4 of 30 is stored as 3.0 and then reads as 3.0 through DimArrowSize2.
    Store(*this, m_Settings.m_DimArrowSizePaper, FromTenths(value), true);
}

std::int16_t CVelmoraCtrl::GetDimSlineColor() {
    return m_Settings.m_Dim.m_SlineColor;
}
void CVelmoraCtrl::SetDimSlineColor(std::int16_t value) {
    Store(*this, m_Settings.m_Dim.m_SlineColor, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetDimSlineLnType() {
    return m_Settings.m_Dim.m_SlineLineType;
}
void CVelmoraCtrl::SetDimSlineLnType(std::int16_t value) {
    Store(*this, m_Settings.m_Dim.m_SlineLineType, value, InRange(value, 0, kMaxLineType));
}

std::int16_t CVelmoraCtrl::GetDimSlineLnWidth() {
    return m_Settings.m_Dim.m_SlineLineWidth;
}
void CVelmoraCtrl::SetDimSlineLnWidth(std::int16_t value) {
    StoreLowByte(*this, m_Settings.m_Dim.m_SlineLineWidth, value);
}

std::int32_t CVelmoraCtrl::GetDimSlineDist() {
    return Tenths(m_Settings.m_DimSlineDistPaper);
}
void CVelmoraCtrl::SetDimSlineDist(std::int32_t value) {
    // The distance and the overhang set below are separate paper sizes, and neither is tested
    // against the other.
    Store(*this, m_Settings.m_DimSlineDistPaper, FromTenths(value), true);
}

std::int32_t CVelmoraCtrl::GetDimSlineOver() {
    return Tenths(m_Settings.m_DimSlineOverPaper);
}
void CVelmoraCtrl::SetDimSlineOver(std::int32_t value) {
    Store(*this, m_Settings.m_DimSlineOverPaper, FromTenths(value), true);
}

std::int32_t CVelmoraCtrl::GetDimTextWidth() {
    return Tenths(m_Settings.m_DimTextWidthPaper);
}
void CVelmoraCtrl::SetDimTextWidth(std::int32_t value) {
    Store(*this, m_Settings.m_DimTextWidthPaper, FromTenths(value), true);
}

double CVelmoraCtrl::GetDimAngle() {
    // The field is not kept in degrees; the conversion happens only at this boundary. Code that
    // reads m_DimAngle directly gets the internal unit, and a value set and read back may differ
    // in its last digits.
    return ToDegrees(m_Settings.m_DimAngle);
}
void CVelmoraCtrl::SetDimAngle(double value) {
    // The angle is not brought into one turn at this point: 450 is converted as 450, not as 90.
    Store(*this, m_Settings.m_DimAngle, FromDegrees(value), true);
}

automation::Bool CVelmoraCtrl::GetDimSlineS() {
    return automation::ToBool(m_Settings.m_Dim.m_SlineS != 0);
}
void CVelmoraCtrl::SetDimSlineS(automation::Bool value) {
    // DimSlineS and DimSlineE are stored apart, so all four combinations of the two switches can
    // be set.
    StoreFlag(*this, m_Settings.m_Dim.m_SlineS, value);
}

automation::Bool CVelmoraCtrl::GetDimSlineE() {
    return automation::ToBool(m_Settings.m_Dim.m_SlineE != 0);
}
void CVelmoraCtrl::SetDimSlineE(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Dim.m_SlineE, value);
}

double CVelmoraCtrl::GetDimTextHeight2() {
    // Gives the stored size with no conversion, so decimals finer than a tenth survive, which the
    // I4 property of the same field cannot offer.
    return m_Settings.m_DimTextHeightPaper;
}
void CVelmoraCtrl::SetDimTextHeight2(double value) {
    // Writes the field that DimTextHeight reads: after 2.5 is set here, that property gives 25.
    // Whichever of the two is written last wins, and there is no second copy to keep in step.
    Store(*this, m_Settings.m_DimTextHeightPaper, value, true);
}

double CVelmoraCtrl::GetDimTextWidth2() {
    return m_Settings.m_DimTextWidthPaper;
}
void CVelmoraCtrl::SetDimTextWidth2(double value) {
    Store(*this, m_Settings.m_DimTextWidthPaper, value, true);
}

double CVelmoraCtrl::GetDimTextPitch2() {
    return m_Settings.m_DimTextPitchPaper;
}
void CVelmoraCtrl::SetDimTextPitch2(double value) {
    Store(*this, m_Settings.m_DimTextPitchPaper, value, true);
}

double CVelmoraCtrl::GetDimTextDist2() {
    return m_Settings.m_DimTextDistPaper;
}
void CVelmoraCtrl::SetDimTextDist2(double value) {
    // As in the other R8 setters, FromTenths must stay out of this path; with it a distance of 1.5
    // would end up as 0.15.
    Store(*this, m_Settings.m_DimTextDistPaper, value, true);
}

double CVelmoraCtrl::GetDimArrowSize2() {
    return m_Settings.m_DimArrowSizePaper;
}
void CVelmoraCtrl::SetDimArrowSize2(double value) {
    Store(*this, m_Settings.m_DimArrowSizePaper, value, true);
}

double CVelmoraCtrl::GetDimSlineDist2() {
    return m_Settings.m_DimSlineDistPaper;
}
void CVelmoraCtrl::SetDimSlineDist2(double value) {
    Store(*this, m_Settings.m_DimSlineDistPaper, value, true);
}

double CVelmoraCtrl::GetDimSlineOver2() {
    return m_Settings.m_DimSlineOverPaper;
}
void CVelmoraCtrl::SetDimSlineOver2(double value) {
    Store(*this, m_Settings.m_DimSlineOverPaper, value, true);
}

automation::Bool CVelmoraCtrl::GetPartColorMode() {
    return automation::ToBool(m_Settings.m_PartColorMode != 0);
}
void CVelmoraCtrl::SetPartColorMode(automation::Bool value) {
    // This switch and FlickerFree lie in m_Settings itself and are not part of the dimension
    // style, so replacing m_Dim leaves both untouched.
    StoreFlag(*this, m_Settings.m_PartColorMode, value);
}

automation::Bool CVelmoraCtrl::GetFlickerFree() {
    return automation::ToBool(m_Settings.m_FlickerFree != 0);
}
void CVelmoraCtrl::SetFlickerFree(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_FlickerFree, value);
}

// ---- Registration ----

void RegisterDimensionMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // Each entry ties a getter and its setter to one name, one dispatch id and one type. The type
    // text must match the C++ type: I2 for int16, I4 for int32, R8 for double, BOOL for
    // automation::Bool, BSTR for QString. Clients may hold the id instead of the name, so an id
    // must not be changed or given to another member.
    r.Property<&C::GetDimTextColor, &C::SetDimTextColor>("DimTextColor", 36, "I2");
    r.Property<&C::GetDimTextHeight, &C::SetDimTextHeight>("DimTextHeight", 37, "I4");
    r.Property<&C::GetDimTextItalic, &C::SetDimTextItalic>("DimTextItalic", 38, "BOOL");
    r.Property<&C::GetDimTextPitch, &C::SetDimTextPitch>("DimTextPitch", 39, "I4");
    r.Property<&C::GetDimTextFont, &C::SetDimTextFont>("DimTextFont", 40, "BSTR");
    r.Property<&C::GetDimToleStr1, &C::SetDimToleStr1>("DimToleStr1", 41, "BSTR");
    r.Property<&C::GetDimToleStr2, &C::SetDimToleStr2>("DimToleStr2", 42, "BSTR");
    r.Property<&C::GetDimBeforeStr, &C::SetDimBeforeStr>("DimBeforeStr", 43, "BSTR");
    r.Property<&C::GetDimAfterStr, &C::SetDimAfterStr>("DimAfterStr", 44, "BSTR");
    r.Property<&C::GetDimDecimal, &C::SetDimDecimal>("DimDecimal", 45, "I2");
    r.Property<&C::GetDimRndType, &C::SetDimRndType>("DimRndType", 46, "I2");
    r.Property<&C::GetDimTextDist, &C::SetDimTextDist>("DimTextDist", 47, "I4");
    r.Property<&C::GetDimTextSepType, &C::SetDimTextSepType>("DimTextSepType", 48, "I2");
    r.Property<&C::GetDimZeroSup, &C::SetDimZeroSup>("DimZeroSup", 49, "BOOL");
    r.Property<&C::GetDimRadiusMark, &C::SetDimRadiusMark>("DimRadiusMark", 50, "BOOL");
    r.Property<&C::GetDimDiameterMark, &C::SetDimDiameterMark>("DimDiameterMark", 51, "BOOL");
    r.Property<&C::GetDimFilletMark, &C::SetDimFilletMark>("DimFilletMark", 52, "BOOL");
    r.Property<&C::GetDimAngleMode, &C::SetDimAngleMode>("DimAngleMode", 53, "I2");
    r.Property<&C::GetDimArrowColor, &C::SetDimArrowColor>("DimArrowColor", 54, "I2");
    r.Property<&C::GetDimArrowLnType, &C::SetDimArrowLnType>("DimArrowLnType", 55, "I2");
    r.Property<&C::GetDimArrowLnWidth, &C::SetDimArrowLnWidth>("DimArrowLnWidth", 56, "I2");
    r.Property<&C::GetDimArrowType, &C::SetDimArrowType>("DimArrowType", 57, "I2");
    r.Property<&C::GetDimArrowSize, &C::SetDimArrowSize>("DimArrowSize", 58, "I4");
    r.Property<&C::GetDimSlineColor, &C::SetDimSlineColor>("DimSlineColor", 59, "I2");
    r.Property<&C::GetDimSlineLnType, &C::SetDimSlineLnType>("DimSlineLnType", 60, "I2");
    r.Property<&C::GetDimSlineLnWidth, &C::SetDimSlineLnWidth>("DimSlineLnWidth", 61, "I2");
    r.Property<&C::GetDimSlineDist, &C::SetDimSlineDist>("DimSlineDist", 62, "I4");
    r.Property<&C::GetDimSlineOver, &C::SetDimSlineOver>("DimSlineOver", 63, "I4");
    r.Property<&C::GetDimTextWidth, &C::SetDimTextWidth>("DimTextWidth", 64, "I4");
    // The unbroken run of ids from 36 to 64 ends above; from here on an id cannot be worked out
    // from the position in the list.
    r.Property<&C::GetDimAngle, &C::SetDimAngle>("DimAngle", 273, "R8");
    r.Property<&C::GetDimSlineS, &C::SetDimSlineS>("DimSlineS", 304, "BOOL");
    r.Property<&C::GetDimSlineE, &C::SetDimSlineE>("DimSlineE", 305, "BOOL");
    // The seven R8 views have the ids 323 to 329, but not in the order of their I4 partners:
    // height goes from 37 to 323 and pitch from 39 to 325, yet width goes from 64 to 324. No fixed
    // offset leads from one to the other.
    r.Property<&C::GetDimTextHeight2, &C::SetDimTextHeight2>("DimTextHeight2", 323, "R8");
    r.Property<&C::GetDimTextWidth2, &C::SetDimTextWidth2>("DimTextWidth2", 324, "R8");
    r.Property<&C::GetDimTextPitch2, &C::SetDimTextPitch2>("DimTextPitch2", 325, "R8");
    r.Property<&C::GetDimTextDist2, &C::SetDimTextDist2>("DimTextDist2", 326, "R8");
    r.Property<&C::GetDimArrowSize2, &C::SetDimArrowSize2>("DimArrowSize2", 327, "R8");
    r.Property<&C::GetDimSlineDist2, &C::SetDimSlineDist2>("DimSlineDist2", 328, "R8");
    r.Property<&C::GetDimSlineOver2, &C::SetDimSlineOver2>("DimSlineOver2", 329, "R8");
    r.Property<&C::GetPartColorMode, &C::SetPartColorMode>("PartColorMode", 277, "BOOL");
    r.Property<&C::GetFlickerFree, &C::SetFlickerFree>("FlickerFree", 281, "BOOL");
}
