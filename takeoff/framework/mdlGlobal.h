// The program-wide work lists that the room-definition, takeoff-measuring and room plus/minus
// commands share: picked points and elements, placed location marks and created figures,
// with the resets that bring them back to their empty state. An array "reset to one entry"
// holds the single empty entry at index 0.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mdlGlobal {

// ---- The current drawing and the program's busy state ----
extern std::u16string g_sDrawingName;   // file name without extension; empty when unnamed
extern std::u16string g_sDataFolder;    // folder of the drawing's data files
extern std::u16string g_sDrawingFolder; // folder the drawing file was chosen in
// The drawing file exactly as the open or the save-as chose it (its letter case kept); empty
// while the drawing belongs to no file.
extern std::u16string g_sDrawingFile;
// The folder of the outside file a new drawing was made from, until the drawing's first save:
// that save asks where the drawing goes instead of writing into the data folder of the
// drawing before it. Empty for a drawing that has a file.
extern std::u16string g_sUnsavedImportFolder;
// The last folder name of the data folder, shown by the basic information dialog.
extern std::u16string g_sConstructionName;
// The page image an import laid under a new drawing; 0 when there is none.
extern std::int32_t g_nImportImageElmNo;
extern bool g_bPrinting;
extern bool g_bNeedScaleCorrection;
extern bool g_bNewNeedScaleCorrection;
extern bool g_bLayerPopupShown;
extern bool g_bCrossKeyShown;
extern bool g_bListWindowWaiting;
extern QDateTime g_dtLastAutoSave;

extern std::int16_t g_nInputElmNext;
extern std::vector<std::int32_t> g_lInputElms;
extern std::vector<double> g_dInputX;
extern std::vector<double> g_dInputY;
extern std::int16_t g_nInputPointCount;
extern bool g_bAreaAsLength;

extern std::vector<double> g_dPlusMinusX;
extern std::vector<double> g_dPlusMinusY;
extern std::int16_t g_nPlusMinusPointCount;
extern std::vector<std::int32_t> g_lPlusMinusElms;
extern std::int16_t g_nPlusMinusElmCount;
extern bool g_bPlusMinusFirst;
extern bool g_bPlusMinusSecond;

extern std::vector<std::int32_t> g_lMarkElms;
extern std::int16_t g_nMarkCount;

extern std::vector<std::int32_t> g_lCreatedElms;
extern std::int16_t g_nCreatedCount;

// The raised-element list is kept by the document module; it installs how to empty it.
void SetClearRaisedElements(std::function<void()> clear);

// The room area change keeps its outline work in a higher module; it installs how to empty
// it, and ResetPlusMinusInput empties it too.
void SetResetPlusMinusWork(std::function<void()> reset);

void ResetAreaInput();
void ResetPlusMinusInput();
void ResetMarkList();
void ResetCreatedElementList();
// Grows the created-figure list by one: the number goes to position g_nCreatedCount and the
// count rises by one.
void AppendCreatedElement(std::int32_t elementNo);

} // namespace mdlGlobal
