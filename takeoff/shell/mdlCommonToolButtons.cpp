// The tool-button chains of the plan and the elevation mode: each mode sets some widths and
// then places its buttons side by side from the left edge, reading the widths the buttons have
// now (so a width one mode set stays for the other).
#include "shell/frmMain.h"

namespace {

constexpr int Keep = -1; // the mode does not set this button's width

struct Link {
    const char* Name;
    int Width;
    int Gap;     // twips before the button
    bool Placed; // false: only its width is set (it is hidden in the mode)
};

const Link kPlan[] = {
    {"cmdBaseData", 600, 0, true},    {"cmdScaleComp", 600, 0, true},
    {"cmdFileSaveAs", 600, 0, true},  {"cmdRoomDataIn", 800, 100, true},
    {"cmdRoomDataOut", 800, 0, true}, {"cmdCoarseData", 800, 0, true},
    {"cmdPlusMinus", 600, 100, true}, {"cmdDel", 600, 0, true},
    {"cmdRoomView", 600, 0, true},    {"cmdGather", 600, 100, true},
    {"cmdSync", Keep, 0, true},       {"cmdChg", 600, 0, true},
    {"cmdFittings", 600, 100, true},  {"cmdFittings2", Keep, 0, true},
    {"cmdDelFits", 600, 0, true},     {"cmdFit", 600, 100, true},
    {"cmdZoomIn", 600, 0, true},      {"cmdZoomOut", 600, 0, true},
    {"cmdSetEnv", 600, 100, true},    {"cmdUndo", 600, 0, true},
    {"cmdRedo", 600, 0, true},        {"cmdMoveKey", 500, 0, true},
    {"cmdFitCopy", 600, 0, false},    {"cmdFitMove", 600, 0, false},
    {"cmdFitInfo", 600, 0, false},    {"cmdDepth", 600, 0, false},
    {"cmdDepthDel", 600, 0, false},
};

const Link kElevation[] = {
    {"cmdBaseData", 600, 0, true},    {"cmdScaleComp", 600, 0, true},
    {"cmdFileSaveAs", 600, 0, true},  {"cmdRoomDataIn", 800, 0, true},
    {"cmdRoomDataOut", 800, 0, true}, {"cmdCoarseData", 800, 0, true},
    {"cmdPlusMinus", 600, 0, true},   {"cmdDel", 600, 0, true},
    {"cmdRoomView", 600, 0, true},    {"cmdGather", 600, 0, true},
    {"cmdSync", 600, 0, true},        {"cmdChg", 600, 0, true},
    {"cmdFittings", 600, 0, true},    {"cmdFittings2", Keep, 0, true},
    {"cmdFitCopy", 600, 0, true},     {"cmdDelFits", 600, 0, true},
    {"cmdFitMove", 600, 0, true},     {"cmdFitInfo", 600, 0, true},
    {"cmdFit", 600, 0, true},         {"cmdZoomIn", 360, 0, true},
    {"cmdZoomOut", 360, 0, true},     {"cmdDepth", 481, 0, true},
    {"cmdDepthDel", 481, 0, true},    {"cmdUndo", 360, 0, true},
    {"cmdRedo", 360, 0, true},        {"cmdMoveKey", 180, 0, true},
    {"cmdSetEnv", 360, 0, false},
};

template <std::size_t Count> void Lay(frmMain& window, const Link (&chain)[Count]) {
    for (const Link& link : chain) {
        const QString name = QString::fromLatin1(link.Name);
        if (link.Width != Keep) {
            window.SetButtonGeometry(name, window.ButtonLeft(name), link.Width);
        }
    }
    bool first = true;
    int next = 0;
    for (const Link& link : chain) {
        if (!link.Placed) {
            continue;
        }
        const QString name = QString::fromLatin1(link.Name);
        const int left = first ? 0 : next + link.Gap;
        first = false;
        window.SetButtonGeometry(name, left, window.ButtonWidth(name));
        next = left + window.ButtonWidth(name);
    }
}

} // namespace

namespace mdlCommon {

void LayoutToolButtons(std::int16_t& mode) {
    frmMain* window = frmMain::Instance();
    if (window == nullptr) {
        return;
    }
    if (mode == 0) {
        Lay(*window, kPlan);
    } else {
        Lay(*window, kElevation);
    }
}

} // namespace mdlCommon
