// The prompt line, the cursor-position text and the INI wrappers.
#include "framework/mdlGeneral.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "platform/ini/ProfileFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QLabel>

#include <filesystem>
#include <span>

namespace mdlGeneral {

namespace {

// Keeps the prompt line, the cursor text and the access to INI values. Prompt texts pass through
// ShowOnPromptLine, which records them here before it touches the label, so PromptLine can answer
// without a form. SetPromptText also stores its text in SavedPrompt under the current
// CommandDepth; the echo of typed input is built from that slot, not from the text shown, so
// repeated echoes do not pile up. The INI functions load the file anew on each call and convert
// names and values to and from CP932.
std::u16string& PromptShown() {
    static std::u16string shown;
    return shown;
}

// Empty until the main window installs a sink; ShowCursorPosition does nothing while it is.
StatusTextSink& CursorSink() {
    static StatusTextSink sink;
    return sink;
}

void ShowOnPromptLine(const std::u16string& text) {
    PromptShown() = text;
    frmCADView* form = mdlCmdManager::State().ViewForm;
    if (form != nullptr && form->lblMessage != nullptr) {
        form->lblMessage->setText(QString::fromStdU16String(text));
    }
}

std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(cp932::Utf8FromWide(path));
}

} // namespace

void SetPromptText(const std::u16string& text) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    ShowOnPromptLine(text);
    s.SavedPrompt[static_cast<std::size_t>(s.CommandDepth)] = text;
}

void ShowTypedInput(const std::u16string& text) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    ShowOnPromptLine(s.SavedPrompt[static_cast<std::size_t>(s.CommandDepth)] + u" " + text);
}

void EchoTypedInput(std::int16_t& code) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    std::u16string& typed = s.TypedInput[static_cast<std::size_t>(s.CommandDepth)];
    // The check for empty is needed because pop_back on an empty string is undefined. With the
    // prompt "P" and "123" typed, Backspace shows "P 12"; other codes are not added here, only the
    // stored text is shown.
    if (code == 8 && !typed.empty()) {
        typed.pop_back();
    }
    ShowTypedInput(typed);
}

std::u16string PromptLine() {
    return PromptShown();
}

std::u16string FormatCursorPosition(double x, double y) {
    return u"X:" + runtime::Format(x, u"0.0") + u" Y:" + runtime::Format(y, u"0.0");
}

void ShowCursorPosition(double& x, double& y) {
    if (CursorSink()) {
        CursorSink()(FormatCursorPosition(x, y));
    }
}

void SetCursorPositionSink(StatusTextSink sink) {
    CursorSink() = std::move(sink);
}

std::u16string GetIniString(const std::u16string& path, const std::u16string& section,
                            const std::u16string& key) {
    ini::ProfileFile file;
    if (!file.Load(PathOf(path))) {
        return {};
    }
    const std::string value = file.GetString(cp932::FromWide(section), cp932::FromWide(key));
    // The limit counts CP932 bytes before the conversion, so a text of two-byte characters ends
    // after about 127 of them.
    std::u16string wide = cp932::ToWide(cp932::TruncateBytes(value, 255));
    // Cut before trimming, so that blanks in front of the NUL go as well: "AB", two blanks, NUL,
    // "CD" comes back as "AB".
    const std::size_t nul = wide.find(u'\0');
    if (nul != std::u16string::npos) {
        wide.resize(nul);
    }
    return runtime::RTrim(wide);
}

std::u16string GetIniText(const std::u16string& path, const std::u16string& section,
                          const std::u16string& key) {
    ini::ProfileFile file;
    if (!file.Load(PathOf(path))) {
        return {};
    }
    return cp932::ToWide(file.GetString(cp932::FromWide(section), cp932::FromWide(key)));
}

bool WriteIniString(const std::u16string& path, const std::u16string& section,
                    const std::u16string& key, const std::u16string& value) {
    ini::ProfileFile file;
    // Without the loaded content, Save would have only the new value to write and the rest of the
    // file would be lost.
    if (!file.Load(PathOf(path))) {
        return false;
    }
    if (!file.SetString(cp932::FromWide(section), cp932::FromWide(key), cp932::FromWide(value))) {
        return false;
    }
    return file.Save(PathOf(path));
}

} // namespace mdlGeneral
