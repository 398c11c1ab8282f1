// The prompt line, the cursor-position text and the INI wrappers.
#include "shell/mdlGeneral.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"

#include "shell/frmCADView.h"
#include "shell/mdlCmdManager.h"

#include "platform/ini/ProfileFile.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QLabel>

#include <filesystem>
#include <span>

namespace mdlGeneral {

namespace {

// Holds the last prompt text apart from the label, so PromptLine can answer even while there is no
// view form to show it.
std::u16string& PromptShown() {
    static std::u16string shown;
    return shown;
}

StatusTextSink& CursorSink() {
    static StatusTextSink sink;
    return sink;
}

// Leaves SavedPrompt alone, so text shown only for a moment, such as typed input, never becomes
// part of the stored prompt.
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

// The prompt is also stored under the current command depth, which must be a valid index of
// SavedPrompt; ShowTypedInput builds on that entry.
void SetPromptText(const std::u16string& text) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    ShowOnPromptLine(text);
    s.SavedPrompt[static_cast<std::size_t>(s.CommandDepth)] = text;
}

// Starts from the stored prompt each time, so a new echo replaces the last one instead of piling
// up: prompt "P" with "12" typed gives "P 12".
void ShowTypedInput(const std::u16string& text) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    ShowOnPromptLine(s.SavedPrompt[static_cast<std::size_t>(s.CommandDepth)] + u" " + text);
}

// Only a backspace (8) changes the stored input here, and on empty input it does nothing; for
// other codes the text is just shown again.
void EchoTypedInput(std::int16_t& code) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    std::u16string& typed = s.TypedInput[static_cast<std::size_t>(s.CommandDepth)];
    if (code == 8 && !typed.empty()) {
        typed.pop_back();
    }
    ShowTypedInput(typed);
}

std::u16string PromptLine() {
    return PromptShown();
}

// One decimal for each coordinate: 12.34 and -5 give "X:12.3 Y:-5.0".
std::u16string FormatCursorPosition(double x, double y) {
    return u"X:" + runtime::Format(x, u"0.0") + u" Y:" + runtime::Format(y, u"0.0");
}

void ShowCursorPosition(double& x, double& y) {
    if (CursorSink()) {
        CursorSink()(FormatCursorPosition(x, y));
    }
}

// Replaces the previous sink; an empty one turns the cursor display off.
void SetCursorPositionSink(StatusTextSink sink) {
    CursorSink() = std::move(sink);
}

// A file that cannot be loaded gives an empty string, which the caller cannot tell from an empty
// value.
std::u16string GetIniString(const std::u16string& path, const std::u16string& section,
                            const std::u16string& key) {
    ini::ProfileFile file;
    if (!file.Load(PathOf(path))) {
        return {};
    }
    const std::string value = file.GetString(cp932::FromWide(section), cp932::FromWide(key));
    // The limit counts code page 932 bytes, so it is applied before widening: a double-byte
    // character uses two of the 255.
    std::u16string wide = cp932::ToWide(cp932::TruncateBytes(value, 255));
    const std::size_t nul = wide.find(u'\0');
    if (nul != std::u16string::npos) {
        wide.resize(nul);
    }
    return runtime::RTrim(wide);
}

// Changes one key in the loaded copy and then saves the file; if loading or setting fails, nothing
// is saved.
bool WriteIniString(const std::u16string& path, const std::u16string& section,
                    const std::u16string& key, const std::u16string& value) {
    ini::ProfileFile file;
    if (!file.Load(PathOf(path))) {
        return false;
    }
    if (!file.SetString(cp932::FromWide(section), cp932::FromWide(key), cp932::FromWide(value))) {
        return false;
    }
    return file.Save(PathOf(path));
}

void SetDrawingDisplayDefaults(DocumentControl& control) {
    UserAreaBytes area = control.ReadDrawingArea();
    const std::int32_t first = DrawingSettingsArea::RoomNameTextHeight.Position;
    // A text height other than zero means the drawing already has its display settings, and they
    // are all kept.
    if (area.GetInt(first) != 0) {
        return;
    }
    // In this order: a long font name runs into the colours behind it, which then win.
    area.SetInt(first, 80);
    area.SetStr(DrawingSettingsArea::RoomNameFont.Position, control.TextFont());
    area.SetInt(676, 13); // confirmed rooms
    area.SetInt(678, 12); // referenced rooms
    area.SetInt(DrawingSettingsArea::LocationMarkKind.Position, 9);
    area.SetInt(682, 9);   // location mark colour
    area.SetInt(688, 300); // mark size
    area.SetInt(684, 10);  // fitting text colour
    area.SetInt(686, 30);  // fitting text height
    // Writes from the text height to the end, leaving the bytes before it untouched; the size
    // check keeps the subspan offset within the area.
    if (area.Size() > first) {
        control.WriteDrawingBytes(
            first,
            std::span<const std::uint8_t>(area.Bytes()).subspan(static_cast<std::size_t>(first)));
    }
}

} // namespace mdlGeneral
