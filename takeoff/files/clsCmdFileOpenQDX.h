// Open drawing (command 93): offers to save the current drawing, lets the user choose a
// drawing file (.QDX), refuses one that another copy of the program has open, and replaces
// the drawing in the view with it: brought up to the current layout, its drawing area and
// settings restored, the file locked, and the program's drawing name, folders, caption, tool
// buttons and rotation menus set. All of it happens in Execute.
//
// A file that does not load leaves the drawing in the view, its name and its file as they
// were, with a message: it is tried on the spare control before the view is emptied, so an
// empty drawing is never bound to a file a later save would overwrite. A cancel or a refusal
// keeps (or takes again) the lock on the current drawing's file.
#pragma once

#include "framework/Command.h"

#include <string>

class clsCmdFileOpenQDX final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The open of a chosen, existing drawing file (after the save offer and the file choice);
    // `title` is the file's name as the dialog gave it. Always true: the command ends.
    static bool OpenFile(frmCADView& view, const std::u16string& path, const std::u16string& title);
};
