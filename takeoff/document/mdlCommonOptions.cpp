// The option settings of system.ini: auto save, the right-click snap kinds and the reference
// option.
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"

#include "framework/mdlGeneral.h"

#include "platform/runtime/Runtime.h"

#include <array>

namespace mdlCommon {

namespace {

// Keeps program options as text in one ini file in the program folder, with every read and write
// going through the same two helpers. The readers turn missing or unusable text into a default, so
// they need no earlier write. The writers store flags as "1" or "0" and report whether all their
// writes succeeded.
std::u16string SystemIni() {
    return WidePath(ProgramFile(u"system.ini"));
}

std::u16string Read(const char16_t* section, const char16_t* key) {
    return mdlGeneral::GetIniString(SystemIni(), section, key);
}

bool Write(const char16_t* section, const char16_t* key, const std::u16string& value) {
    return mdlGeneral::WriteIniString(SystemIni(), section, key, value);
}

constexpr std::array<const char16_t*, 3> kSnapKeys{u"交点", u"端点", u"中点"};

} // namespace

bool ReadAutoSaveSettings(bool& autoSave, std::int32_t& interval, std::int16_t& backUp) {
    // A number too large for its key reads as the key's default, like a word.
    const std::u16string save = Read(u"AutoSave", u"SAVE");
    // Only a number that converts to exactly 1 turns auto save on; an empty text, a word or "2"
    // leaves it off.
    autoSave = runtime::IsNumeric(save) && runtime::CInt(save).ValueOr(0) == 1;
    const std::u16string minutes = Read(u"AutoSave", u"Interval");
    interval = runtime::IsNumeric(minutes) ? runtime::CLng(minutes).ValueOr(0) : 0;
    const std::u16string backup = Read(u"AutoSave", u"BackUp");
    backUp = runtime::IsNumeric(backup) ? runtime::CInt(backup).ValueOr(0) : std::int16_t{0};
    return true;
}

bool WriteAutoSaveSettings(bool autoSave, std::int32_t interval, std::int16_t backUp) {
    bool ok = Write(u"AutoSave", u"SAVE", autoSave ? u"1" : u"0");
    // The write stands before "&& ok" so that it still runs after an earlier one failed; swapped,
    // the first failure would skip the remaining keys.
    ok = Write(u"AutoSave", u"Interval", runtime::CStr(static_cast<int>(interval))) && ok;
    ok = Write(u"AutoSave", u"BackUp", runtime::CStr(static_cast<int>(backUp))) && ok;
    return ok;
}

// The flag picks the direction: true fills values from the file, false writes them to it. Both use
// the order of kSnapKeys, so an index means the same snap kind either way.
bool LoadSaveSnapSettings(bool read, std::vector<std::u16string>& values) {
    if (read) {
        values.resize(kSnapKeys.size());
        for (std::size_t i = 0; i < kSnapKeys.size(); ++i) {
            const std::u16string text = Read(u"SnapSetting", kSnapKeys[i]);
            values[i] = text.empty() ? u"1" : text;
        }
        return true;
    }
    // A list that is too short is refused before anything is written; entries beyond the three
    // keys are ignored.
    if (values.size() < kSnapKeys.size()) {
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < kSnapKeys.size(); ++i) {
        ok = Write(u"SnapSetting", kSnapKeys[i], values[i]) && ok;
    }
    return ok;
}

bool GetRefOption() {
    const std::u16string text = Read(u"Options", u"RefOption");
    if (!runtime::IsNumeric(text)) {
        return true;
    }
    const auto value = runtime::CInt(text);
    // Only a number that converts to 0 answers false. A missing text, a word or a number too large
    // for CInt, such as 99999, answers true.
    return !(value.Ok() && value.Value() == 0);
}

bool SetRefOption(bool value) {
    return Write(u"Options", u"RefOption", value ? u"1" : u"0");
}

} // namespace mdlCommon
