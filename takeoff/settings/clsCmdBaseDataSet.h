// The basic information command (CommandId 83): shows the basic information dialog, stores
// what OK accepted into the view's drawing settings area and the current-drawing file, takes
// back a page image an import laid under a drawing the user did not name, and shows the
// main window's tool buttons of the drawing's mode.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <functional>

class clsCmdBaseDataSet : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The main window shows its tool buttons for a drawing mode (0 plan, 1 elevation):
    // the elevation-only buttons, `cmdSetEnv`, `cmdDelFits`, `cmdRedo`, `cmdUndo`, the zoom
    // buttons and the caption of `cmdModeViewer`, then lays them out. It installs the sink.
    using ModeButtonsSink = std::function<void(std::int16_t mode)>;
    static void SetModeButtonsSink(ModeButtonsSink sink);
};
