// The text and print properties of the drawing control: the current text style and the
// leader/frame style that new texts and annotation strings take, and the print switches and
// per-colour print widths. They read and write the drawing state directly, take no call
// bracket and redraw nothing; the paper sizes reach the world sizes at the next bracket.
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/ListText.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

using namespace propmembers;

namespace {
// Highest accepted colour number. It bounds the colour properties and also the index into
// m_PrintLineWidth, so that array needs at least CDrawSettings::ColorCount entries.
constexpr int kMaxColor = CDrawSettings::ColorCount - 1;
// Highest accepted line type, shared by the leader and the frame line type setters.
constexpr int kMaxLineType = CDrawSettings::LineTypeCount - 1;
} // namespace

// ---- Text style ----

QString CVelmoraCtrl::GetTextFont() {
    // The face name is kept as CP932 bytes in the drawing state and is converted to a QString at
    // each read.
    return FromCp932(m_Settings.m_Text.m_FontName);
}
void CVelmoraCtrl::SetTextFont(QString value) {
    // The buffer limit FaceNameSize goes along with the value, because the stored name is a
    // bounded byte text while the QString has no such bound.
    StoreText(*this, m_Settings.m_Text.m_FontName, value, TextStyle::FaceNameSize);
}

std::int16_t CVelmoraCtrl::GetTextColor() {
    return m_Settings.m_Text.m_Color;
}
void CVelmoraCtrl::SetTextColor(std::int16_t value) {
    // The range test is evaluated here and handed to Store as its last argument. Setters that take
    // whatever value they are given pass true there instead.
    Store(*this, m_Settings.m_Text.m_Color, value, InRange(value, 0, kMaxColor));
}

std::int16_t CVelmoraCtrl::GetTextPosition() {
    return m_Settings.m_Text.m_Position;
}
void CVelmoraCtrl::SetTextPosition(std::int16_t value) {
    // Nine positions pass the test, 0 to 8; -1 and 9 fail it.
    Store(*this, m_Settings.m_Text.m_Position, value, InRange(value, 0, 8));
}

std::int32_t CVelmoraCtrl::GetTextHeight() {
    // Reads the same paper size as GetTextHeight2, but converted to an integer by Tenths, so finer
    // digits written through SetTextHeight2 may not show here.
    return Tenths(m_Settings.m_TextHeightPaper);
}
void CVelmoraCtrl::SetTextHeight(std::int32_t value) {
    // The integer is converted back by FromTenths before it is stored. SetTextHeight2 writes the
    // same field, so whichever of the two is set last decides the height.
    Store(*this, m_Settings.m_TextHeightPaper, FromTenths(value), true);
}

std::int32_t CVelmoraCtrl::GetTextWidth() {
    return Tenths(m_Settings.m_TextWidthPaper);
}
void CVelmoraCtrl::SetTextWidth(std::int32_t value) {
    Store(*this, m_Settings.m_TextWidthPaper, FromTenths(value), true);
}

double CVelmoraCtrl::GetTextAngle() {
    // The state keeps the angle in radians, the property speaks degrees: a stored pi/2 reads as
    // 90. SetTextAngle converts the other way, so both must change together.
    return ToDegrees(m_Settings.m_Text.m_Angle);
}
void CVelmoraCtrl::SetTextAngle(double value) {
    Store(*this, m_Settings.m_Text.m_Angle, FromDegrees(value), true);
}

std::int32_t CVelmoraCtrl::GetTextPitch() {
    return Tenths(m_Settings.m_TextPitchPaper);
}
void CVelmoraCtrl::SetTextPitch(std::int32_t value) {
    Store(*this, m_Settings.m_TextPitchPaper, FromTenths(value), true);
}

automation::Bool CVelmoraCtrl::GetTextItalic() {
    // The flag is an integer in the state; a non-zero value reads as true, whatever its exact
    // number.
    return automation::ToBool(m_Settings.m_Text.m_Italic != 0);
}
void CVelmoraCtrl::SetTextItalic(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_Text.m_Italic, value);
}

std::int16_t CVelmoraCtrl::GetTextDir() {
    return m_Settings.m_Text.m_Direction;
}
void CVelmoraCtrl::SetTextDir(std::int16_t value) {
    // Reduces the value to 0 or 1 before storing, so 5 and -1 are both kept as 1. For that reason
    // the acceptance argument can be true without a range test.
    Store(*this, m_Settings.m_Text.m_Direction, value != 0 ? 1 : 0, true);
}

std::int32_t CVelmoraCtrl::GetTextLinePitch() {
    return Tenths(m_Settings.m_TextLinePitchPaper);
}
void CVelmoraCtrl::SetTextLinePitch(std::int32_t value) {
    Store(*this, m_Settings.m_TextLinePitchPaper, FromTenths(value), true);
}

double CVelmoraCtrl::GetTextPitch2() {
    // No copy of its own: this is the field behind TextPitch, returned without the integer
    // conversion.
    return m_Settings.m_TextPitchPaper;
}
void CVelmoraCtrl::SetTextPitch2(double value) {
    // Stores the number as given. Zero and negative values are not turned away here, since the
    // acceptance argument is true.
    Store(*this, m_Settings.m_TextPitchPaper, value, true);
}
double CVelmoraCtrl::GetTextLinePitch2() {
    return m_Settings.m_TextLinePitchPaper;
}
void CVelmoraCtrl::SetTextLinePitch2(double value) {
    Store(*this, m_Settings.m_TextLinePitchPaper, value, true);
}
double CVelmoraCtrl::GetTextHeight2() {
    return m_Settings.m_TextHeightPaper;
}
void CVelmoraCtrl::SetTextHeight2(double value) {
    Store(*this, m_Settings.m_TextHeightPaper, value, true);
}
double CVelmoraCtrl::GetTextWidth2() {
    return m_Settings.m_TextWidthPaper;
}
void CVelmoraCtrl::SetTextWidth2(double value) {
    Store(*this, m_Settings.m_TextWidthPaper, value, true);
}

// ---- Leader and frame style ----

std::int16_t CVelmoraCtrl::GetTextArrowType() {
    return m_Settings.m_LeaderFrame.m_ArrowType;
}
void CVelmoraCtrl::SetTextArrowType(std::int16_t value) {
    // Goes through StoreLowByte, which gets no range condition, unlike the colour and line type
    // setters of the same style.
    StoreLowByte(*this, m_Settings.m_LeaderFrame.m_ArrowType, value);
}

std::int16_t CVelmoraCtrl::GetTextArrowColor() {
    return m_Settings.m_LeaderFrame.m_ArrowColor;
}
void CVelmoraCtrl::SetTextArrowColor(std::int16_t value) {
    // The leader's colour is held apart from the text colour and the frame colour, with the same
    // limits of 0 to kMaxColor.
    Store(*this, m_Settings.m_LeaderFrame.m_ArrowColor, value, InRange(value, 0, kMaxColor));
}

std::int32_t CVelmoraCtrl::GetTextArrowSize() {
    return Tenths(m_Settings.m_TextArrowSizePaper);
}
void CVelmoraCtrl::SetTextArrowSize(std::int32_t value) {
    Store(*this, m_Settings.m_TextArrowSizePaper, FromTenths(value), true);
}

std::int16_t CVelmoraCtrl::GetTextArrowLnType() {
    return m_Settings.m_LeaderFrame.m_ArrowLineType;
}
void CVelmoraCtrl::SetTextArrowLnType(std::int16_t value) {
    // Accepts 0 to kMaxLineType, both ends included.
    Store(*this, m_Settings.m_LeaderFrame.m_ArrowLineType, value, InRange(value, 0, kMaxLineType));
}

std::int16_t CVelmoraCtrl::GetTextArrowLnWidth() {
    return m_Settings.m_LeaderFrame.m_ArrowLineWidth;
}
void CVelmoraCtrl::SetTextArrowLnWidth(std::int16_t value) {
    StoreLowByte(*this, m_Settings.m_LeaderFrame.m_ArrowLineWidth, value);
}

std::int16_t CVelmoraCtrl::GetTextFrameType() {
    return m_Settings.m_LeaderFrame.m_FrameType;
}
void CVelmoraCtrl::SetTextFrameType(std::int16_t value) {
    StoreLowByte(*this, m_Settings.m_LeaderFrame.m_FrameType, value);
}

std::int16_t CVelmoraCtrl::GetTextFrameColor() {
    return m_Settings.m_LeaderFrame.m_FrameColor;
}
void CVelmoraCtrl::SetTextFrameColor(std::int16_t value) {
    Store(*this, m_Settings.m_LeaderFrame.m_FrameColor, value, InRange(value, 0, kMaxColor));
}

std::int32_t CVelmoraCtrl::GetTextFrameSize() {
    return Tenths(m_Settings.m_TextFrameSizePaper);
}
void CVelmoraCtrl::SetTextFrameSize(std::int32_t value) {
    Store(*this, m_Settings.m_TextFrameSizePaper, FromTenths(value), true);
}

std::int16_t CVelmoraCtrl::GetTextFrameLnWidth() {
    return m_Settings.m_LeaderFrame.m_FrameLineWidth;
}
void CVelmoraCtrl::SetTextFrameLnWidth(std::int16_t value) {
    StoreLowByte(*this, m_Settings.m_LeaderFrame.m_FrameLineWidth, value);
}

std::int16_t CVelmoraCtrl::GetTextFrameLnType() {
    return m_Settings.m_LeaderFrame.m_FrameLineType;
}
void CVelmoraCtrl::SetTextFrameLnType(std::int16_t value) {
    Store(*this, m_Settings.m_LeaderFrame.m_FrameLineType, value, InRange(value, 0, kMaxLineType));
}

automation::Bool CVelmoraCtrl::GetTextUnderLine() {
    return automation::ToBool(m_Settings.m_LeaderFrame.m_UnderLine != 0);
}
void CVelmoraCtrl::SetTextUnderLine(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_LeaderFrame.m_UnderLine, value);
}

automation::Bool CVelmoraCtrl::GetTextFrameFixed() {
    return automation::ToBool(m_Settings.m_LeaderFrame.m_FrameFixed != 0);
}
void CVelmoraCtrl::SetTextFrameFixed(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_LeaderFrame.m_FrameFixed, value);
}

double CVelmoraCtrl::GetTextArrowSize2() {
    return m_Settings.m_TextArrowSizePaper;
}
void CVelmoraCtrl::SetTextArrowSize2(double value) {
    // Shares m_TextArrowSizePaper with SetTextArrowSize, which converts from an integer first;
    // here the double reaches the field unconverted.
    Store(*this, m_Settings.m_TextArrowSizePaper, value, true);
}
double CVelmoraCtrl::GetTextFrameSize2() {
    return m_Settings.m_TextFrameSizePaper;
}
void CVelmoraCtrl::SetTextFrameSize2(double value) {
    // Same pairing as for the arrow size: TextFrameSize and TextFrameSize2 are two views of one
    // paper size.
    Store(*this, m_Settings.m_TextFrameSizePaper, value, true);
}

// ---- Print settings ----

automation::Bool CVelmoraCtrl::GetPrintLineWidthMode() {
    return automation::ToBool(m_Settings.m_PrintLineWidthMode != 0);
}
void CVelmoraCtrl::SetPrintLineWidthMode(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_PrintLineWidthMode, value);
}

automation::Bool CVelmoraCtrl::GetPrintWidthAutoScale() {
    return automation::ToBool(m_Settings.m_PrintWidthAutoScale != 0);
}
void CVelmoraCtrl::SetPrintWidthAutoScale(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_PrintWidthAutoScale, value);
}

automation::Bool CVelmoraCtrl::GetPrintLineWidthModeColor() {
    return automation::ToBool(m_Settings.m_PrintLineWidthModeColor != 0);
}
void CVelmoraCtrl::SetPrintLineWidthModeColor(automation::Bool value) {
    StoreFlag(*this, m_Settings.m_PrintLineWidthModeColor, value);
}

QString CVelmoraCtrl::GetPrintLineWidths() {
    return FormatPrintWidthList();
}
void CVelmoraCtrl::SetPrintLineWidths(QString value) {
    // ParsePrintWidthList writes straight into the array without passing through Store, so the
    // refusal while printing has to be made here, before the first width changes.
    if (IsPrinting()) {
        return;
    }
    ParsePrintWidthList(value);
    // Marks the drawing as modified by hand for the same reason. It runs after each parse that was
    // let through, even if the text held the widths already stored.
    SetModifiedFlag();
}

std::int16_t CVelmoraCtrl::GetPrintLineWidth(std::int16_t nColorNumber) {
    // A colour number outside 0 to kMaxColor gives 0 instead of reading beyond the array, so a
    // result of 0 can mean either a stored zero or a wrong number.
    return InRange(nColorNumber, 0, kMaxColor) ? m_Settings.m_PrintLineWidth[nColorNumber] : 0;
}
void CVelmoraCtrl::SetPrintLineWidth(std::int16_t nColorNumber, std::int16_t value) {
    // The test must stand in front of the Store call and not in its last argument: the element
    // reference is formed before Store runs, and a bad index would already be out of bounds. A
    // wrong number is ignored silently.
    if (InRange(nColorNumber, 0, kMaxColor)) {
        Store(*this, m_Settings.m_PrintLineWidth[nColorNumber], value, true);
    }
}

QString CVelmoraCtrl::FormatPrintWidthList() const {
    // The span covers the whole array, so the list length follows the array's size and no count is
    // kept here.
    return QString::fromStdString(
        FormatListText(std::span<const std::int16_t>(m_Settings.m_PrintLineWidth)));
}

void CVelmoraCtrl::ParsePrintWidthList(const QString& text) {
    // The writable span lets the parser fill the array in place, with the array's size as its
    // limit. The caller handles the printing refusal and the modified mark.
    ParseListText(text.toStdString(), std::span<std::int16_t>(m_Settings.m_PrintLineWidth));
}

// ---- Registration ----

void RegisterTextMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // Hosts may bind to the numeric identifiers, so keep a member's number when lines are moved or
    // added. The kind text must agree with the C++ type: BSTR with QString, I2 with 16-bit, I4
    // with 32-bit integers, R8 with double.
    r.Property<&C::GetTextFont, &C::SetTextFont>("TextFont", 4, "BSTR");
    r.Property<&C::GetTextColor, &C::SetTextColor>("TextColor", 5, "I2");
    r.Property<&C::GetTextPosition, &C::SetTextPosition>("TextPosition", 6, "I2");
    r.Property<&C::GetTextHeight, &C::SetTextHeight>("TextHeight", 7, "I4");
    r.Property<&C::GetTextWidth, &C::SetTextWidth>("TextWidth", 8, "I4");
    r.Property<&C::GetTextAngle, &C::SetTextAngle>("TextAngle", 10, "R8");
    r.Property<&C::GetTextPitch, &C::SetTextPitch>("TextPitch", 11, "I4");
    r.Property<&C::GetTextItalic, &C::SetTextItalic>("TextItalic", 12, "BOOL");
    r.Property<&C::GetTextDir, &C::SetTextDir>("TextDir", 13, "I2");
    r.Property<&C::GetTextLinePitch, &C::SetTextLinePitch>("TextLinePitch", 33, "I4");
    // The four members with the suffix 2 are R8 views of fields that the I4 members above also
    // reach. They have identifiers of their own, 317 to 320, so both forms stay callable.
    r.Property<&C::GetTextPitch2, &C::SetTextPitch2>("TextPitch2", 317, "R8");
    r.Property<&C::GetTextLinePitch2, &C::SetTextLinePitch2>("TextLinePitch2", 318, "R8");
    r.Property<&C::GetTextHeight2, &C::SetTextHeight2>("TextHeight2", 319, "R8");
    r.Property<&C::GetTextWidth2, &C::SetTextWidth2>("TextWidth2", 320, "R8");

    r.Property<&C::GetTextArrowType, &C::SetTextArrowType>("TextArrowType", 14, "I2");
    r.Property<&C::GetTextArrowColor, &C::SetTextArrowColor>("TextArrowColor", 15, "I2");
    r.Property<&C::GetTextArrowSize, &C::SetTextArrowSize>("TextArrowSize", 16, "I4");
    r.Property<&C::GetTextArrowLnType, &C::SetTextArrowLnType>("TextArrowLnType", 17, "I2");
    r.Property<&C::GetTextArrowLnWidth, &C::SetTextArrowLnWidth>("TextArrowLnWidth", 18, "I2");
    r.Property<&C::GetTextFrameType, &C::SetTextFrameType>("TextFrameType", 19, "I2");
    r.Property<&C::GetTextFrameColor, &C::SetTextFrameColor>("TextFrameColor", 20, "I2");
    r.Property<&C::GetTextFrameSize, &C::SetTextFrameSize>("TextFrameSize", 21, "I4");
    r.Property<&C::GetTextFrameLnWidth, &C::SetTextFrameLnWidth>("TextFrameLnWidth", 22, "I2");
    r.Property<&C::GetTextFrameLnType, &C::SetTextFrameLnType>("TextFrameLnType", 23, "I2");
    r.Property<&C::GetTextUnderLine, &C::SetTextUnderLine>("TextUnderLine", 34, "BOOL");
    r.Property<&C::GetTextFrameFixed, &C::SetTextFrameFixed>("TextFrameFixed", 35, "BOOL");
    r.Property<&C::GetTextArrowSize2, &C::SetTextArrowSize2>("TextArrowSize2", 321, "R8");
    r.Property<&C::GetTextFrameSize2, &C::SetTextFrameSize2>("TextFrameSize2", 322, "R8");

    // Identifier 9 lies between TextWidth (8) and TextAngle (10). Look through the whole list, and
    // not just the neighbouring lines, before giving out a number.
    r.Property<&C::GetPrintLineWidthMode, &C::SetPrintLineWidthMode>("PrintLineWidthMode", 9,
                                                                     "BOOL");
    r.Property<&C::GetPrintWidthAutoScale, &C::SetPrintWidthAutoScale>("PrintWidthAutoScale", 274,
                                                                       "BOOL");
    r.Property<&C::GetPrintLineWidthModeColor, &C::SetPrintLineWidthModeColor>(
        "PrintLineWidthModeColor", 343, "BOOL");
    r.Property<&C::GetPrintLineWidths, &C::SetPrintLineWidths>("PrintLineWidths", 68, "BSTR");
    // An indexed property: the signature names the colour number as a parameter, matching a getter
    // that takes the index and a setter that takes the index and then the value. PrintLineWidths
    // above carries the whole array as one text.
    r.Property<&C::GetPrintLineWidth, &C::SetPrintLineWidth>("PrintLineWidth", 191,
                                                             "I2 (I2 nColorNumber)");
}
