// The system-wide defaults of the drawing settings: system.ini section "system", keys "0" to
// "79", loaded into a drawing settings area and saved from one.
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"

#include "framework/mdlGeneral.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/ini/ProfileFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <array>
#include <system_error>

namespace mdlCommon {

namespace {

using R = SystemKeyRule;

// Key "79" keeps the plan density of floors (Str 256), which would otherwise come back as
// "普通" after every save of the defaults; a file without it still loads "普通".
// clang-format off
constexpr std::array<SystemKey, 80> kKeys{{
    {0, 0, R::Plain, nullptr},          {1, 2, R::Plain, nullptr},
    {2, 4, R::Plain, nullptr},          {3, 6, R::Plain, nullptr},
    {4, 8, R::Plain, nullptr},          {5, 10, R::Plain, nullptr},
    {6, 12, R::Plain, nullptr},         {7, 14, R::Plain, nullptr},
    {8, 16, R::Plain, nullptr},         {9, 18, R::Plain, nullptr},
    {10, 20, R::Plain, nullptr},        {11, 22, R::Plain, nullptr},
    {12, 24, R::Plain, nullptr},        {13, 26, R::Plain, nullptr},
    {14, 28, R::Plain, nullptr},        {15, 30, R::Plain, nullptr},
    {16, 32, R::Plain, nullptr},        {17, 138, R::Real, nullptr},
    {18, 146, R::Text, nullptr},        {19, 154, R::Text, nullptr},
    {20, 252, R::NumericTest, nullptr}, {21, 254, R::NumericTest, nullptr},
    {79, 256, R::Text, u"普通"},
    {22, 264, R::NumericTest, nullptr}, {23, 266, R::NumericTest, nullptr},
    {24, 268, R::NumericTest, nullptr}, {25, 270, R::NumericTest, nullptr},
    {26, 272, R::NumericTest, nullptr}, {27, 274, R::NumericTest, nullptr},
    {28, 276, R::NumericTest, nullptr}, {29, 278, R::NumericTest, nullptr},
    {30, 280, R::NumericTest, nullptr}, {31, 282, R::NumericTest, nullptr},
    {44, 284, R::Text, nullptr},        {32, 292, R::NumericTest, nullptr},
    {45, 294, R::Text, nullptr},        {33, 302, R::NumericTest, nullptr},
    {34, 304, R::NumericTest, nullptr}, {35, 306, R::NumericTest, nullptr},
    {36, 308, R::NumericTest, nullptr}, {37, 310, R::NumericTest, nullptr},
    {38, 312, R::NumericTest, nullptr}, {39, 314, R::NumericTest, nullptr},
    {40, 316, R::NumericTest, nullptr}, {41, 318, R::NumericTest, nullptr},
    {43, 320, R::ControlFont, nullptr}, {42, 384, R::NumericTest, nullptr},
    {46, 386, R::NumericTest, nullptr}, {47, 388, R::Text, nullptr},
    {48, 396, R::NumericTest, nullptr}, {49, 398, R::Text, nullptr},
    {50, 406, R::NumericTest, nullptr}, {51, 408, R::Text, nullptr},
    {52, 416, R::NumericTest, nullptr}, {53, 418, R::Text, nullptr},
    {54, 426, R::NumericTest, nullptr}, {55, 428, R::Text, nullptr},
    {56, 436, R::Text, nullptr},        {57, 468, R::Text, nullptr},
    {58, 500, R::Text, nullptr},        {59, 532, R::Text, nullptr},
    {60, 564, R::Text, nullptr},        {61, 596, R::NumericTest, nullptr},
    {62, 598, R::NumericTest, nullptr}, {63, 600, R::NumericTest, nullptr},
    {64, 602, R::NumericTest, nullptr}, {65, 604, R::NumericTest, nullptr},
    {66, 606, R::NumericTest, nullptr}, {67, 608, R::NumericTest, nullptr},
    {68, 610, R::Plain, u"80"},         {69, 612, R::Text, u"ＭＳ ゴシック"},
    {70, 676, R::Plain, u"13"},         {71, 678, R::Plain, u"12"},
    {72, 680, R::Plain, u"9"},          {73, 682, R::Plain, u"0"},
    {74, 684, R::Plain, u"2"},          {75, 686, R::Plain, u"30"},
    {76, 688, R::Plain, u"300"},        {77, 700, R::Plain, u"0"},
    {78, 702, R::Plain, u"12"},
}};
// clang-format on

constexpr std::u16string_view kSection = u"system";
constexpr std::u16string_view kFileName = u"system.ini";

// Keys are looked up and saved under their plain decimal number, so key 7 is "7", without padding.
std::u16string KeyName(std::int16_t key) {
    return runtime::CStr(static_cast<int>(key));
}

// A 16-bit value of a key; `ok` false when the text could not be taken and the default was
// used instead.
std::int16_t IntOfKey(const SystemKey& k, std::u16string text, bool& ok) {
    // True also covers an empty text and, under the numeric test, a word read as 0. Only a failed
    // conversion clears it, and the load then lists the key in BadKeys.
    ok = true;
    if (k.Rule == R::NumericTest) {
        if (!runtime::IsNumeric(text)) {
            return 0; // documented: a key with a numeric test reads a word as 0
        }
        // A text can pass the numeric test and still not convert, for instance a number too large
        // for 16 bits. The field then gets 0 and the key counts as bad. EmptyText plays no part
        // under this rule.
        const auto value = runtime::CInt(text);
        ok = value.Ok();
        return value.ValueOr(0);
    }
    // The default goes in before the conversion, so an empty key 70 is converted from "13" like a
    // text from the file and gives 13.
    if (text.empty() && k.EmptyText != nullptr) {
        text = k.EmptyText;
    }
    // Rows without a default, such as keys 0 to 16, read an empty text as 0, and that is not
    // reported as bad.
    if (text.empty()) {
        return 0;
    }
    const auto value = runtime::CInt(text);
    if (value.Ok()) {
        return value.Value();
    }
    // A text that does not convert falls back to the row's own default: a word under key 76 gives
    // 300, under key 5 it gives 0. Either way the key is reported through ok.
    ok = false;
    return k.EmptyText != nullptr ? runtime::CInt(std::u16string_view(k.EmptyText)).ValueOr(0)
                                  : std::int16_t{0};
}

} // namespace

// The span views a constant table, so it stays valid for the whole run. The rows follow the
// positions in the area, not the key numbers: key 79 stands between 21 and 22.
std::span<const SystemKey> SystemKeys() {
    return kKeys;
}

// Changes the area in place, one field per row of kKeys plus the scale; other fields keep what the
// caller passed in. False means the file was not found, and then neither area nor found has been
// touched. A value that cannot be converted does not stop the load: its field gets a fallback and
// its key goes into BadKeys.
bool LoadDrawingDefaultsInto(UserAreaBytes& area, const std::filesystem::path& systemIni,
                             const std::u16string& controlFont, DefaultsLoad* found) {
    std::error_code ec;
    // With the error code this call does not throw; a path that cannot be examined counts as a
    // missing file.
    if (!std::filesystem::exists(systemIni, ec)) {
        return false;
    }
    const std::u16string path = WidePath(systemIni);
    DefaultsLoad load;
    for (const SystemKey& k : kKeys) {
        const std::u16string text =
            mdlGeneral::GetIniString(path, std::u16string(kSection), KeyName(k.Key));
        // The result is dereferenced unchecked, so every Position in kKeys must be one that
        // FieldAt knows. Check this when adding a row.
        const RecordField field = *DrawingSettingsArea::FieldAt(k.Position);
        bool ok = true;
        // The load chooses how to write by the row's rule, while SaveDrawingDefaultsFrom chooses
        // how to read by the field's kind. A row's rule therefore has to suit the field at its
        // position.
        switch (k.Rule) {
        case R::Plain:
        case R::NumericTest:
            WriteInt(area, field, IntOfKey(k, text, ok));
            break;
        case R::Real: {
            double value = 0.0;
            if (!text.empty()) {
                const auto converted = runtime::CDbl(text);
                ok = converted.Ok();
                value = converted.ValueOr(0.0);
            }
            WriteDouble(area, field, value);
            // Key 17 is the only Real row, so this is its value; a second Real row would overwrite
            // it.
            load.HatchAngle = value;
            break;
        }
        case R::Text:
            // Among the Text rows only 69 and 79 have a default; the others store an empty text as
            // it is.
            WriteStr(area, field, text.empty() && k.EmptyText != nullptr ? k.EmptyText : text);
            break;
        case R::ControlFont:
            // Once an empty key 43 has been filled with the control's font, the next save writes
            // that name out, and later loads take it from the file.
            WriteStr(area, field, text.empty() ? controlFont : text);
            break;
        }
        if (!ok) {
            load.BadKeys.push_back(k.Key);
        }
        // Keys 18 and 19 are also handed back beside the area, because LoadDrawingDefaults passes
        // them on to SetHatchInfo. An empty key 18 gives the factor 0.0 without a lookup.
        if (k.Key == 18) {
            load.HatchFactor = text.empty() ? 0.0 : GetHatchDensityFactor(text);
        } else if (k.Key == 19) {
            load.HatchPattern = text;
        }
    }
    // Not taken from the file: every successful load sets the scale to 1.0, whatever the area held
    // before.
    WriteDouble(area, DrawingSettingsArea::Scale, 1.0);
    if (found != nullptr) {
        *found = std::move(load);
    }
    return true;
}

// Loads the existing file, sets the table's keys in it and saves it back. When the file cannot be
// loaded, the result is false and nothing is written.
bool SaveDrawingDefaultsFrom(const UserAreaBytes& area, const std::filesystem::path& systemIni) {
    ini::ProfileFile file;
    if (!file.Load(systemIni)) {
        return false;
    }
    const std::string section = cp932::FromWide(kSection);
    for (const SystemKey& k : kKeys) {
        const RecordField field = *DrawingSettingsArea::FieldAt(k.Position);
        std::u16string value;
        // Numbers are turned into text that the load can convert back: key 70 holding 13 is saved
        // as "13".
        switch (field.Kind) {
        case FieldKind::Int:
            value = runtime::CStr(static_cast<int>(ReadInt(area, field)));
            break;
        case FieldKind::Long:
            value = runtime::CStr(static_cast<int>(ReadLong(area, field)));
            break;
        case FieldKind::Double:
            value = runtime::CStr(ReadDouble(area, field));
            break;
        case FieldKind::Str:
            value = ReadStr(area, field);
            break;
        }
        // A value the file cannot hold (a line break in a text) is skipped; the rest is written.
        file.SetString(section, cp932::FromWide(KeyName(k.Key)), cp932::FromWide(value));
    }
    return file.Save(systemIni);
}

void LoadDrawingDefaults(DocumentControl& control) {
    // Starting from the drawing's present area keeps the settings that have no key in system.ini.
    UserAreaBytes area = control.ReadDrawingArea();
    DefaultsLoad found;
    if (!LoadDrawingDefaultsInto(area, ProgramFile(std::u16string(kFileName)), control.TextFont(),
                                 &found)) {
        // This path returns before WriteDrawingArea, so the drawing keeps its present settings.
        forms::MsgBox(u"図面情報を保存している[" + std::u16string(kFileName) +
                          u"]が見付かりません。図面情報の取得に失敗しました。",
                      forms::vbOKOnly);
        return;
    }
    // ApplyDrawingSettings is given only the control, so the area and the hatch values have to be
    // stored there first.
    control.WriteDrawingArea(area);
    control.SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), found.HatchPattern, found.HatchAngle,
                         found.HatchFactor);
    ApplyDrawingSettings(control);
}

// Saves the drawing's current settings as the defaults without changing the drawing. The user is
// told of a failure here, so a caller need not show a message of its own.
bool SaveDrawingDefaults(DocumentControl& control) {
    if (SaveDrawingDefaultsFrom(control.ReadDrawingArea(),
                                ProgramFile(std::u16string(kFileName)))) {
        return true;
    }
    forms::MsgBox(u"図面情報を保存している[" + std::u16string(kFileName) +
                      u"]に書き込めません。図面情報の保存に失敗しました。",
                  forms::vbOKOnly);
    return false;
}

} // namespace mdlCommon
