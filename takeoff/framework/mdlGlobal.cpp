// The shared work lists and their resets.
#include "framework/mdlGlobal.h"

#include <cstdint>
#include <utility>

namespace mdlGlobal {

// Holds the work lists and flags that commands share and puts them back to their empty state. The
// resets give their vectors a single zero entry and their counters the start values defined here,
// so the state after a reset equals that at program start. ResetAreaInput and ResetPlusMinusInput
// end with a function installed from outside, which lets them empty work kept in modules this one
// does not include.
std::u16string g_sDrawingName;
std::u16string g_sDataFolder;
std::u16string g_sDrawingFolder;
std::u16string g_sDrawingFile;
std::u16string g_sUnsavedImportFolder;
std::u16string g_sConstructionName;
std::int32_t g_nImportImageElmNo = 0;
bool g_bPrinting = false;
bool g_bNeedScaleCorrection = false;
bool g_bNewNeedScaleCorrection = false;
bool g_bLayerPopupShown = false;
bool g_bCrossKeyShown = false;
bool g_bListWindowWaiting = false;
QDateTime g_dtLastAutoSave;

std::int16_t g_nInputElmNext = 1;
std::vector<std::int32_t> g_lInputElms(1);
std::vector<double> g_dInputX(1);
std::vector<double> g_dInputY(1);
std::int16_t g_nInputPointCount = 0;
bool g_bAreaAsLength = false;

std::vector<double> g_dPlusMinusX(1);
std::vector<double> g_dPlusMinusY(1);
std::int16_t g_nPlusMinusPointCount = 0;
std::vector<std::int32_t> g_lPlusMinusElms(1);
std::int16_t g_nPlusMinusElmCount = 0;
bool g_bPlusMinusFirst = false;
bool g_bPlusMinusSecond = false;

std::vector<std::int32_t> g_lMarkElms(1);
std::int16_t g_nMarkCount = 0;

std::vector<std::int32_t> g_lCreatedElms(1);
std::int16_t g_nCreatedCount = 0;

namespace {
// A static inside a function exists from the first call on, so the setter works even during
// another file's static initialisation.
std::function<void()>& ClearRaised() {
    static std::function<void()> clear;
    return clear;
}
std::function<void()>& ResetPlusMinusWork() {
    static std::function<void()> reset;
    return reset;
}
} // namespace

void SetResetPlusMinusWork(std::function<void()> reset) {
    ResetPlusMinusWork() = std::move(reset);
}

void SetClearRaisedElements(std::function<void()> clear) {
    ClearRaised() = std::move(clear);
}

void ResetAreaInput() {
    g_nInputElmNext = 1;
    g_lInputElms.assign(1, 0);
    g_dInputX.assign(1, 0.0);
    g_dInputY.assign(1, 0.0);
    g_nInputPointCount = 0;
    g_bAreaAsLength = false;
    // Runs last, so the installed function finds the lists above already empty; without one the
    // step is skipped.
    if (ClearRaised()) {
        ClearRaised()();
    }
}

void ResetPlusMinusInput() {
    g_dPlusMinusX.assign(1, 0.0);
    g_dPlusMinusY.assign(1, 0.0);
    g_nPlusMinusPointCount = 0;
    g_lPlusMinusElms.assign(1, 0);
    g_nPlusMinusElmCount = 0;
    g_bPlusMinusFirst = false;
    g_bPlusMinusSecond = false;
    if (ResetPlusMinusWork()) {
        ResetPlusMinusWork()();
    }
}

void ResetMarkList() {
    g_lMarkElms.assign(1, 0);
    g_nMarkCount = 0;
}

void ResetCreatedElementList() {
    g_lCreatedElms.assign(1, 0);
    g_nCreatedCount = 0;
}

void AppendCreatedElement(std::int32_t elementNo) {
    // A negative count would turn into a huge index in the cast below, and 32767 is the largest
    // value the count can hold.
    if (g_nCreatedCount < 0 || g_nCreatedCount == INT16_MAX) {
        return; // a count that cannot grow keeps the entries it has
    }
    // The count, not the vector's size, gives the position. After a reset the first number
    // overwrites the empty entry at index 0 without growth; the second finds size 1 below 2, so
    // the list grows to two.
    const auto at = static_cast<std::size_t>(g_nCreatedCount);
    if (g_lCreatedElms.size() < at + 1) {
        g_lCreatedElms.resize(at + 1, 0);
    }
    g_lCreatedElms[at] = elementNo;
    ++g_nCreatedCount;
}

} // namespace mdlGlobal
