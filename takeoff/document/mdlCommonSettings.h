// The drawing settings put to work and kept: applying a drawing settings area to a control and
// the main window, the attribute setters used before elements are added, the system-wide
// defaults in system.ini (section "system") with their load and save, the option settings
// (sections "AutoSave", "SnapSetting", "Options") and the master catalogue.
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DocumentControl;

// What a drawing settings area asks of a control and of the main window.
struct DrawingSettingsPlan {
    double DrawArea[4] = {0.0, 0.0, 0.0, 0.0};
    double ControlScale = 1.0;
    std::u16string HatchFile;
    std::u16string HatchPattern;
    double HatchAngle = 0.0;
    double HatchScale = 1.0;
    std::int16_t BackColor = 0;
    std::int16_t RubberColor = 0;
    std::int16_t CursorColor = 0;
    std::int16_t SelectColor = 0;
    std::int16_t SelectAreaSize = 12;
    std::int16_t DrawingMode = 0; // of the view's control: 1 elevation, else plan
    bool LegendEnabled = false;   // the given control's scheme is 1
};

namespace mdlCommon {

// ---- Applying the area ----
// None when the scale is below 0.0000001: such an area is not applied at all.
std::optional<DrawingSettingsPlan> PlanDrawingSettings(const UserAreaBytes& area,
                                                       std::int16_t viewDrawingMode);
// The main window's tool buttons and legend menu item follow the plan through this sink.
void SetMainWindowSettingsSink(std::function<void(const DrawingSettingsPlan& plan)> sink);
void ApplyDrawingSettings(DocumentControl& control);

// ---- Attributes of new elements (the current control) ----
void SetRoomLineAttributes();
void SetLengthLineAttributes();
void SetDepthLineAttributes();
void SetAreaLineColor();
void SetRoomNameTextAttributes();

// ---- System defaults: system.ini section "system" ----
enum class SystemKeyRule : std::uint8_t {
    Plain,       // empty gives 0 (or the key's default text), else the number
    NumericTest, // not a number gives 0
    Real,        // the Double key: empty gives 0
    Text,        // stored as it is
    ControlFont, // the control's current font when empty
};
struct SystemKey {
    std::int16_t Key;
    std::int32_t Position;
    SystemKeyRule Rule;
    const char16_t* EmptyText; // replaces an empty value; null for none
};
// Every key in ascending position.
std::span<const SystemKey> SystemKeys();

// What one load found besides the area: the hatch of keys "17" to "19" and the keys whose text
// could not be taken (their default was used).
struct DefaultsLoad {
    std::u16string HatchPattern;
    double HatchAngle = 0.0;
    double HatchFactor = 0.0;
    std::vector<std::int16_t> BadKeys;
};
// Fills `area` from the "system" section of the file; false (area untouched) when the file
// does not exist.
bool LoadDrawingDefaultsInto(UserAreaBytes& area, const std::filesystem::path& systemIni,
                             const std::u16string& controlFont, DefaultsLoad* found = nullptr);
// Writes every keyed position of `area` to the file in one save; false when the file cannot be
// read or written (it is then unchanged).
bool SaveDrawingDefaultsFrom(const UserAreaBytes& area, const std::filesystem::path& systemIni);

// The routines on a control, with system.ini of the program folder. The load shows the
// missing-file message and changes nothing when the file is missing; the save answers false
// (and shows why) when system.ini cannot be written.
void LoadDrawingDefaults(DocumentControl& control);
bool SaveDrawingDefaults(DocumentControl& control);

// ---- Option settings ----
// Always true, as the callers expect; values missing or not numbers read as their defaults.
bool ReadAutoSaveSettings(bool& autoSave, std::int32_t& interval, std::int16_t& backUp);
// False when system.ini could not be written.
bool WriteAutoSaveSettings(bool autoSave, std::int32_t interval, std::int16_t backUp);
// read: fills `values` (交点, 端点, 中点; empty gives "1"); else writes them. False after an
// error (a failed write included).
bool LoadSaveSnapSettings(bool read, std::vector<std::u16string>& values);
bool GetRefOption();
// False when system.ini could not be written.
bool SetRefOption(bool value);

// ---- Master catalogue ----
extern std::vector<std::u16string> g_sCatalogRows;
extern std::int32_t g_nCatalogRowCount;
void ResetCatalog();
// Where the catalogue in use was read from.
enum class CatalogSource { Folder, Drawing, Program, None };
// The catalogue a drawing of the data folder uses: RLMMst.DAT of that folder; else, when
// `drawing` is given, the copy its last save stored in it; else RLMMst.DAT of the program
// folder. None of them: an empty catalogue and a message naming the file looked for.
CatalogSource LoadCatalogForDrawing(const std::u16string& dataFolder, DocumentControl* drawing);
// The catalogue of the current drawing, as LoadCatalogForDrawing gives it (the drawing's copy
// counts when the drawing is bound to a file). False, with the message, when none was found.
bool LoadMasterCatalog(const std::u16string& dataFolder);
// The catalogue of the folder a drawing now belongs to (after an open, a new drawing, a
// save-as): RLMMst.DAT of that folder read in place of the rows loaded so far. A folder
// without one (or none known) keeps those rows and shows nothing: false then.
bool LoadCatalogOfFolder(const std::u16string& dataFolder);
// The rows a save stored in the drawing settings area; empty when it holds none.
std::vector<std::u16string> CatalogRowsOfDrawing(DocumentControl& control);
// Those rows read in place of the rows loaded so far; false, nothing changed, when there are
// none.
bool LoadCatalogOfDrawing(DocumentControl& control);
// A drawing saved into a folder without a catalogue takes its catalogue along: RLMMst.DAT of
// `fromFolder` copied into `toFolder`, or the rows in use written there when that folder has
// none. A catalogue already in `toFolder` stays as it is. True when a file was written.
bool CarryCatalogTo(const std::u16string& fromFolder, const std::u16string& toFolder);
// Copies the rows into the current control's drawing settings area.
bool StoreCatalogInDrawing();
bool StoreCatalogInDrawing(DocumentControl& control);

} // namespace mdlCommon
