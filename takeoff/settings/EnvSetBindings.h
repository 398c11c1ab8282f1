// The environment settings dialog's controls bound to the drawing settings area: one table row
// per picker (its control name, kind and position, the text it shows for a stored 0 or empty
// text, and what a text it cannot take does), the rules that turn a stored value into what a
// picker shows and a picker's state back into the area, and the checks of OK. Qt-free, so the
// rules are tested without widgets and the dialog only moves states between table and widgets.
#pragma once

#include "document/UserAreaBytes.h"
#include "framework/FieldNumber.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace EnvSetBindings {

enum class PickerKind : std::uint8_t {
    Colour,       // image combo of the 32 colours; value: the selected index
    LineType,     // editable list of the 16 line types; value: the list position
    Width,        // text box with a spin button; value: the whole number in the text
    Number,       // text box; value: the whole number in the text
    Digits,       // editable list "2", "3", "4"; value: the whole number in the text
    Density,      // editable list of the density words; value: its text
    Pattern,      // editable list of the HATCH.INI names; value: its text
    SyncPattern,  // the same, showing a stored name only when HATCH.INI has it (else the default)
    Font,         // editable list of the screen fonts; value: its text
    Angle,        // text box; value: the text as a double
    CheckNonZero, // check box: checked for any value but 0; stores 1 or 0
    CheckOne,     // check box: checked only for 1; stores 1 or 0
    Frame,        // editable list "無し", "四角", "長円"; value: the list position
    Mark,         // fixed list of the ten mark symbols; value: the mark code (position + 1)
    CursorSize,   // text box; at least 1, else 1
};

// What OK does with a text that is not a 16-bit number (or a list with no entry chosen).
enum class WhenBad : std::uint8_t {
    Keep,    // the stored value stays
    Zero,    // 0 is stored
    Default, // the binding's default is stored
};

struct Binding {
    const char* Control;
    PickerKind Kind;
    std::int32_t Position;
    // Shown for a stored 0 (number kinds) or an empty text (text kinds); null for none.
    const char16_t* ShowDefault = nullptr;
    WhenBad Bad = WhenBad::Keep;
    // The working-copy entry (0 to 16) the picker edits, or -1.
    std::int16_t Entry = -1;
};

// Every bound picker, in the order OK stores them.
std::span<const Binding> Bindings();
const Binding* FindBinding(std::string_view control);

// The state of one picker: what it shows, independent of the widget.
struct PickerState {
    std::u16string Text; // text boxes and editable lists
    int Index = -1;      // lists: the position of the chosen entry, -1 for none
    bool Checked = false;
};

// The mark symbols of the location-mark list, codes 1 to 10 in list order.
inline constexpr std::array<const char16_t*, 10> MarkSymbols{u"○", u"◎", u"●", u"△",  u"▲",
                                                             u"×", u"□", u"■", u"レ", u"◇"};
inline constexpr std::array<const char16_t*, 3> DensityWords{u"粗い", u"普通", u"細かい"};
inline constexpr std::array<const char16_t*, 3> FrameNames{u"無し", u"四角", u"長円"};
inline constexpr std::array<const char16_t*, 3> DigitChoices{u"2", u"3", u"4"};

// The working copy of Ints 0, 2, ..., 32.
using IntSettings = std::array<std::int16_t, 17>;
IntSettings ReadIntSettings(const UserAreaBytes& area);
void WriteIntSettings(const IntSettings& settings, UserAreaBytes& area);

// What the picker shows for the area's value (a working-copy entry counts as the value);
// `patternNames` are the names of HATCH.INI in key order.
PickerState Show(const Binding& binding, const UserAreaBytes& area, const IntSettings& work,
                 std::span<const std::u16string> patternNames = {});
// The name a composite pattern list shows: the HATCH.INI spelling of the stored name (letter
// case ignored), else the fallback.
std::u16string ShownPattern(const std::u16string& stored, std::span<const std::u16string> names,
                            const char16_t* fallback);
// Stores the picker's state: into the working copy when the binding has an entry, else into
// the area. Texts are cut to their field's room.
void Store(const Binding& binding, const PickerState& state, UserAreaBytes& area,
           IntSettings& work);

// A text as a 16-bit whole number (rounded, halves to even); none for a text that is not a
// number or lies beyond 16 bits.
std::optional<std::int16_t> ToInt16(std::u16string_view text);
// The selection aperture OK stores for the text of the cursor size box: the rounded number
// when it is at least 1 and fits 16 bits, else 1.
std::int16_t CursorSizeOf(std::u16string_view text);

// The rule of a rounding-digit list (`cmbAreaBeam`, ...): a whole number from 2 to 4, anything
// else refused with that list's range message.
FieldNumber::Rule DigitRule(std::string_view control);
// The rule of the hatch frame width (`txtHWidth`): a 16-bit whole number, no fraction.
FieldNumber::Rule HatchFrameWidthRule();

// The texts the checks of OK look at.
struct CheckedTexts {
    std::u16string AreaDigits;
    std::u16string AreaTermDigits;
    std::u16string LengthDigits;
    std::u16string LengthTermDigits;
    std::u16string HatchFrameWidth;
};
// The messages of every failed check, in the order they are shown; empty when all pass. A
// digit box must hold a whole number from 2 to 4, the frame width a 16-bit number, each read by
// its rule above.
std::vector<std::u16string> InputErrors(const CheckedTexts& texts);

} // namespace EnvSetBindings
