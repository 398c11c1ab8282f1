// The environment settings dialog's binding table and the rules that move values between the
// drawing settings area and the pickers.
#include "settings/EnvSetBindings.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace EnvSetBindings {

namespace {

using K = PickerKind;
using B = WhenBad;

// In the order OK stores them: hatch, working copy, aperture, scheme, the rows per part
// category, formula texts, composite rows, frame width, line rows, texts and marks.
constexpr std::array kBindings{
    Binding{"cmbAreaHatch", K::Pattern, 154},
    Binding{"txtAngle", K::Angle, 138},
    Binding{"cmbHatchCoarseness", K::Density, 146},
    // The working copy (Ints 0 to 32).
    Binding{"imcmbRoomColor", K::Colour, 0, nullptr, B::Keep, 0},
    Binding{"imcmbLengthColor", K::Colour, 2, nullptr, B::Keep, 1},
    Binding{"imcmbPartColor", K::Colour, 4, nullptr, B::Keep, 2},
    Binding{"imcmbBackColor", K::Colour, 6, nullptr, B::Keep, 3},
    Binding{"imcmbRubberColor", K::Colour, 8, nullptr, B::Keep, 4},
    Binding{"imcmbCursorColor", K::Colour, 10, nullptr, B::Keep, 5},
    Binding{"imcmbSelectColor", K::Colour, 12, nullptr, B::Keep, 6},
    Binding{"cmbRoomLineType", K::LineType, 14, nullptr, B::Keep, 7},
    Binding{"cmbLengthLineType", K::LineType, 16, nullptr, B::Keep, 8},
    Binding{"txtRoomLineWidth", K::Width, 20, nullptr, B::Keep, 10},
    Binding{"txtLengthLineWidth", K::Width, 22, nullptr, B::Keep, 11},
    Binding{"cmbAreaBeam", K::Digits, 26, nullptr, B::Keep, 13},
    Binding{"cmbAreaCalBeam", K::Digits, 28, nullptr, B::Keep, 14},
    Binding{"cmbLengthBeam", K::Digits, 30, nullptr, B::Keep, 15},
    Binding{"cmbLengthCalBeam", K::Digits, 32, nullptr, B::Keep, 16},
    Binding{"txtCursorSize", K::CursorSize, 702, u"12"},
    // Option 1 ("部位単位別") checked stores 1, option 0 stores 0.
    Binding{"optSummaryType(1)", K::CheckNonZero, 252},
    // Rows per part category: colour, plan, elevation.
    Binding{"imcmbFloorColor", K::Colour, 254},
    Binding{"cmbHFloorHatch", K::Density, 256, u"普通"},
    Binding{"cmbRFloorLineType", K::LineType, 264},
    Binding{"txtRFloorLineWidth", K::Width, 266, nullptr, B::Zero},
    Binding{"imcmbRoofColor", K::Colour, 268},
    Binding{"cmbHRoofLineType", K::LineType, 270},
    Binding{"txtHRoofLinewidth", K::Width, 272, nullptr, B::Zero},
    Binding{"cmbRRoofLineType", K::LineType, 274},
    Binding{"txtRRoofLineWidth", K::Width, 276, nullptr, B::Zero},
    Binding{"imcmbWallColor", K::Colour, 278},
    Binding{"cmbHWallLineType", K::LineType, 280},
    Binding{"txtHWallLineWidth", K::Width, 282, nullptr, B::Zero},
    Binding{"cmbRWallHatch", K::Density, 284, u"普通"},
    Binding{"imcmbCeilingColor", K::Colour, 292},
    Binding{"cmbHCeilingHatch", K::Density, 294, u"普通"},
    Binding{"cmbRCeilingLineType", K::LineType, 302},
    Binding{"txtRCeilingLineWidth", K::Width, 304, nullptr, B::Zero},
    Binding{"imcmbEdgeColor", K::Colour, 306},
    Binding{"cmbHEdgeLineType", K::LineType, 308},
    Binding{"txtHEdgeLineWidth", K::Width, 310, nullptr, B::Zero},
    Binding{"cmbREdgeLineType", K::LineType, 312},
    Binding{"txtREdgeLineWidth", K::Width, 314, nullptr, B::Zero},
    // Formula texts.
    Binding{"chkCalc", K::CheckNonZero, 316},
    Binding{"txtCalcTextHeight", K::Number, 318, u"30", B::Default},
    Binding{"cmbCalcTextFont", K::Font, 320, u"ＭＳ ゴシック"},
    Binding{"cmbCalcTextFrame", K::Frame, 384},
    // Composite members with hatching.
    Binding{"imcmbPillarColor", K::Colour, 386},
    Binding{"cmbPillar", K::Density, 388, u"普通"},
    Binding{"imcmbBeamColor", K::Colour, 396},
    Binding{"cmbBeam", K::Density, 398, u"普通"},
    Binding{"imcmbOpenColor", K::Colour, 406},
    Binding{"cmbOpen", K::Density, 408, u"普通"},
    Binding{"imcmbVerandaColor", K::Colour, 416},
    Binding{"cmbVeranda", K::Density, 418, u"普通"},
    Binding{"imcmbParapetColor", K::Colour, 426},
    Binding{"cmbParapet", K::Density, 428, u"普通"},
    Binding{"cmbSyncHatch(0)", K::SyncPattern, 436, u"横線"},
    Binding{"cmbSyncHatch(1)", K::SyncPattern, 468, u"横線"},
    Binding{"cmbSyncHatch(2)", K::SyncPattern, 500, u"横線"},
    Binding{"cmbSyncHatch(3)", K::SyncPattern, 532, u"横線"},
    Binding{"cmbSyncHatch(4)", K::SyncPattern, 564, u"横線"},
    Binding{"txtHWidth", K::Number, 596},
    // Composite members drawn as lines.
    Binding{"imcmbRailColor", K::Colour, 598},
    Binding{"cmbRailType", K::LineType, 600},
    Binding{"txtRailLineWidth", K::Width, 602},
    Binding{"imcmbRoofParapetLineColor", K::Colour, 604},
    Binding{"cmbRoofParapetLineType", K::LineType, 606},
    Binding{"txtRoofParapetLineWidth", K::Width, 608},
    // Room-name texts, check colours, marks.
    Binding{"txtRoomNameTextHeight", K::Number, 610, u"80"},
    Binding{"cmbRoomNameTextFont", K::Font, 612, u"ＭＳ ゴシック"},
    Binding{"imcmbRoomConfirmColor", K::Colour, 676},
    Binding{"imcmbRoomReferenceColor", K::Colour, 678},
    Binding{"cmbLocationMark", K::Mark, 680},
    Binding{"imcmbLocationMarkColor", K::Colour, 682},
    Binding{"imcmbFitsTextColor", K::Colour, 684},
    Binding{"txtFitsTextHeight", K::Number, 686, u"30"},
    Binding{"txtLocationMarkSize", K::Number, 688, u"300"},
    Binding{"chkLengCalc", K::CheckOne, 700},
};

// When FieldAt finds nothing, the answer is an Int field of size 2 at the bound position, named
// after the control, so callers get a field in every case and need no check of their own.
RecordField FieldOf(const Binding& b) {
    // Every bound position is a field of the area (checked by the tests).
    return DrawingSettingsArea::FieldAt(b.Position)
        .value_or(RecordField{b.Control, b.Position, FieldKind::Int, 2});
}

// These four kinds store the words themselves, not a list position, so Show reads them as strings
// before any integer is read. Angle is not among them: its field is a double, which Show handles
// apart.
bool IsTextKind(PickerKind kind) {
    return kind == K::Density || kind == K::Pattern || kind == K::SyncPattern || kind == K::Font;
}

// A binding with an entry is read from the working copy, which may hold edits the area does not
// have yet. For example, cmbRoomLineType has entry 7 and reads work[7], not Int 14 of the area.
std::int16_t StoredInt(const Binding& b, const UserAreaBytes& area, const IntSettings& work) {
    return b.Entry >= 0 ? work[static_cast<std::size_t>(b.Entry)] : ReadInt(area, FieldOf(b));
}

// Must choose between working copy and area by the same test as StoredInt, or a picker would show
// one value and store another. What goes into the working copy reaches the area only through
// WriteIntSettings.
void PutInt(const Binding& b, std::int16_t value, UserAreaBytes& area, IntSettings& work) {
    if (b.Entry >= 0) {
        work[static_cast<std::size_t>(b.Entry)] = value;
    } else {
        WriteInt(area, FieldOf(b), value);
    }
}

// -1 means no entry is chosen. Store skips a negative index, so a stored value outside the list
// survives OK as long as the user picks nothing. With a count of 32, 31 stays 31, while 32 and -5
// give -1.
int IndexInRange(std::int16_t value, int count) {
    return value >= 0 && value < count ? value : -1;
}

} // namespace

// The table lives as long as the program, so this span and the pointers FindBinding returns stay
// valid.
std::span<const Binding> Bindings() {
    return kBindings;
}

const Binding* FindBinding(std::string_view control) {
    // Names are compared by content, letter case included, and an element of a control array by
    // its full name, such as "cmbSyncHatch(2)". An unknown name gives null, which the caller must
    // test.
    const auto it = std::find_if(kBindings.begin(), kBindings.end(),
                                 [&](const Binding& b) { return control == b.Control; });
    return it == kBindings.end() ? nullptr : &*it;
}

IntSettings ReadIntSettings(const UserAreaBytes& area) {
    IntSettings settings{};
    // Entry i lies at position 2 * i, so a binding's Entry must be half its Position:
    // imcmbCursorColor has position 10 and entry 5.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        settings[i] = area.GetInt(static_cast<std::int32_t>(2 * i));
    }
    return settings;
}

void WriteIntSettings(const IntSettings& settings, UserAreaBytes& area) {
    // All 17 entries are written, including 9 and 12, which no binding edits. The copy must
    // therefore start from ReadIntSettings of the same area; a copy that began as zeros would
    // overwrite positions 18 and 24.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        area.SetInt(static_cast<std::int32_t>(2 * i), settings[i]);
    }
}

std::optional<std::int16_t> ToInt16(std::u16string_view text) {
    // A failed conversion becomes an empty optional, so each caller picks its own fallback:
    // CursorSizeOf takes 1, Store follows the binding's Bad. "2.5" gives 2, "3.5" gives 4, and
    // "40000" gives none.
    const runtime::Result<std::int16_t> value = runtime::CInt(text);
    if (!value) {
        return std::nullopt;
    }
    return value.Value();
}

std::int16_t CursorSizeOf(std::u16string_view text) {
    const std::optional<std::int16_t> value = ToInt16(text);
    // No number and too small a number end alike: "abc", "0" and "-4" all give 1, while "12" gives
    // 12.
    return value && *value >= 1 ? *value : std::int16_t{1};
}

std::u16string ShownPattern(const std::u16string& stored, std::span<const std::u16string> names,
                            const char16_t* fallback) {
    // The list's own spelling is returned, so the shown text equals an entry of the list. With no
    // names every stored name falls to the fallback, so a caller showing a SyncPattern picker has
    // to pass them.
    for (const std::u16string& name : names) {
        if (runtime::UCase(name) == runtime::UCase(stored)) {
            return name;
        }
    }
    return fallback != nullptr ? fallback : u"";
}

// Works by stored type: strings first, then the double, then the 16-bit integers. Only the integer
// part looks at the working copy, so an Entry has no effect on a text or angle binding. Members of
// the state that the kind does not use keep their defaults.
PickerState Show(const Binding& b, const UserAreaBytes& area, const IntSettings& work,
                 std::span<const std::u16string> patternNames) {
    PickerState state;
    if (IsTextKind(b.Kind)) {
        const std::u16string stored = ReadStr(area, FieldOf(b));
        if (b.Kind == K::SyncPattern) {
            state.Text = ShownPattern(stored, patternNames, b.ShowDefault);
        } else {
            // The default only replaces the shown text; the area is not touched here. Store later
            // writes whatever the box shows, so an OK without edits turns the default into the
            // stored value, such as 普通 for cmbHFloorHatch.
            state.Text = stored.empty() && b.ShowDefault != nullptr ? b.ShowDefault : stored;
        }
        return state;
    }
    if (b.Kind == K::Angle) {
        state.Text = runtime::CStr(ReadDouble(area, FieldOf(b)));
        return state;
    }
    const std::int16_t value = StoredInt(b, area, work);
    switch (b.Kind) {
    case K::Colour:
        state.Index = IndexInRange(value, 32);
        break;
    case K::LineType:
        state.Index = IndexInRange(value, 16);
        break;
    case K::Frame:
        state.Index = IndexInRange(value, static_cast<int>(FrameNames.size()));
        break;
    // Mark codes are one above list positions: code 1 gives index 0 and code 10 gives index 9,
    // while 11 or a negative code gives none. Store adds the 1 back, so a stored 0, shown at index
    // 8, becomes 9 after OK.
    case K::Mark:
        // A stored 0 shows the check mark (code 9).
        state.Index = value == 0 ? 8 : (value >= 1 && value <= 10 ? value - 1 : -1);
        break;
    case K::CheckNonZero:
        state.Checked = value != 0;
        break;
    // Differs from CheckNonZero for values other than 0 and 1: a stored 5 is unchecked here and OK
    // makes it 0, whereas CheckNonZero shows it checked and OK makes it 1.
    case K::CheckOne:
        state.Checked = value == 1;
        break;
    // Width, Number, Digits and CursorSize arrive here. A stored 0 shows as 30 for
    // txtCalcTextHeight, which has a default, but as 0 for txtHWidth, which has none.
    default: // the number kinds
        state.Text = value == 0 && b.ShowDefault != nullptr
                         ? std::u16string(b.ShowDefault)
                         : runtime::CStr(static_cast<int>(value));
        break;
    }
    return state;
}

// The counterpart of Show. Most kinds finish inside the switch; only Width, Number and Digits
// leave it for the shared number step below, and only they consult the binding's Bad.
void Store(const Binding& b, const PickerState& state, UserAreaBytes& area, IntSettings& work) {
    switch (b.Kind) {
    case K::Density:
    case K::Pattern:
    case K::SyncPattern:
    case K::Font:
        WriteStr(area, FieldOf(b), state.Text);
        return;
    case K::Angle:
        // A text that is no number leaves the stored angle as it was.
        if (const runtime::Result<double> angle = runtime::CDbl(state.Text)) {
            WriteDouble(area, FieldOf(b), angle.Value());
        }
        return;
    case K::Colour:
    case K::LineType:
    case K::Frame:
        // With no entry chosen the stored value stays, whatever the binding's Bad says.
        if (state.Index >= 0) {
            PutInt(b, static_cast<std::int16_t>(state.Index), area, work);
        }
        return;
    case K::Mark:
        if (state.Index >= 0) {
            PutInt(b, static_cast<std::int16_t>(state.Index + 1), area, work);
        }
        return;
    case K::CheckNonZero:
    case K::CheckOne:
        PutInt(b, state.Checked ? std::int16_t{1} : std::int16_t{0}, area, work);
        return;
    case K::CursorSize:
        PutInt(b, CursorSizeOf(state.Text), area, work);
        return;
    case K::Width:
    case K::Number:
    case K::Digits:
        break;
    }
    // Only the 16-bit range is tested here. The 2 to 4 limit of the digit lists is the business of
    // InputErrors, so its checks belong before this call: a "7" would be stored as 7.
    if (const std::optional<std::int16_t> value = ToInt16(state.Text)) {
        PutInt(b, *value, area, work);
        return;
    }
    // For the text "abc", txtRoomLineWidth keeps its old width, txtRFloorLineWidth gets 0 and
    // txtCalcTextHeight gets its default, 30.
    switch (b.Bad) {
    case WhenBad::Keep:
        break;
    case WhenBad::Zero:
        PutInt(b, 0, area, work);
        break;
    case WhenBad::Default:
        // The default is kept as text for display, so it goes through the same conversion as typed
        // text. A binding without a default stores 0.
        PutInt(b, ToInt16(b.ShowDefault != nullptr ? b.ShowDefault : u"0").value_or(0), area, work);
        break;
    }
}

namespace {

// Ties one rounding-digit list to its two messages. NotInRange also answers a fraction or a text
// that is no number, since DigitRule sets it for any refusal.
struct DigitCheck {
    const char* Control;
    const char16_t* Empty;
    const char16_t* NotInRange;
};

// InputErrors pairs these rows with its texts by index, so a row added or moved here needs the
// same change in its array of pointers.
constexpr DigitCheck kDigitChecks[] = {
    {"cmbAreaBeam", u"面積の丸め小数桁が入力されていません",
     u"面積の丸め小数桁を入力してください 範囲は2桁～4桁です。 "},
    {"cmbAreaCalBeam", u"面積計算の丸め小数桁が入力されていません",
     u"面積計算の丸め小数桁を入力してください 範囲は2桁～4桁です。 "},
    {"cmbLengthBeam", u"周長の丸め小数桁が入力されていません",
     u"周長の丸め小数桁を入力してください 範囲は2桁～4桁です。 "},
    {"cmbLengthCalBeam", u"周長計算の丸め小数桁が入力されていません",
     u"周長計算の丸め小数桁を入力してください 範囲は2桁～4桁です。 "},
};

} // namespace

FieldNumber::Rule DigitRule(std::string_view control) {
    for (const DigitCheck& check : kDigitChecks) {
        if (control == check.Control) {
            return FieldNumber::Rule::Decimal().Whole().Range(2.0, 4.0).WhenRefused(
                check.NotInRange);
        }
    }
    // A control without a row gets the same limits, but no message of its own.
    return FieldNumber::Rule::Decimal().Whole().Range(2.0, 4.0);
}

// The upper limit is the largest value a 16-bit Int can hold, so a width that passes fits its
// field.
FieldNumber::Rule HatchFrameWidthRule() {
    // A line width as every line-width box takes it: a number outside the range is told the
    // range, as those boxes tell it, not that it is no number; a fraction is no width the
    // setting can keep.
    return FieldNumber::Rule::Integer()
        .Whole()
        .Range(0, 32767)
        .WhenNoNumber(u"ハッチング枠太さには数値を入力して下さい")
        .WhenNotWhole(u"ハッチング枠太さには整数を入力して下さい");
}

// Runs each check even after one has failed, so the user learns of all the faults at once: the
// four digit lists first, then the frame width.
std::vector<std::u16string> InputErrors(const CheckedTexts& texts) {
    const std::u16string* digits[] = {&texts.AreaDigits, &texts.AreaTermDigits, &texts.LengthDigits,
                                      &texts.LengthTermDigits};
    std::vector<std::u16string> messages;
    for (std::size_t i = 0; i < std::size(kDigitChecks); ++i) {
        const DigitCheck& check = kDigitChecks[i];
        const std::u16string& text = *digits[i];
        // This test does not end the checks for the box: an empty text still goes through the rule
        // below, so one box can add two messages.
        if (text.empty()) {
            messages.emplace_back(check.Empty);
        }
        // The decimals are 2, 3 or 4: a fraction or any other count is refused.
        if (!FieldNumber::Read(text, DigitRule(check.Control)).Ok()) {
            messages.emplace_back(check.NotInRange);
        }
    }
    if (texts.HatchFrameWidth.empty()) {
        messages.emplace_back(u"ハッチング枠太さが入力されていません");
    }
    const FieldNumber::Reading width =
        FieldNumber::Read(texts.HatchFrameWidth, HatchFrameWidthRule());
    // The text comes from whichever part of the rule refused the width, so a missing number and a
    // fraction are told apart.
    if (!width.Ok()) {
        messages.push_back(width.Message);
    }
    return messages;
}

} // namespace EnvSetBindings
