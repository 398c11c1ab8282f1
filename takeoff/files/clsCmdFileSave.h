// The save (command 88): writes the drawing in the view over its drawing file, data folder +
// drawing name + ".QDX", after the backup copy, unrotated when its base drawing is rotated,
// and then the takeoff output file through the automatic takeoff.
// It does all its work in Execute and is popped at once, also after a failure: the progress
// window is closed and the lock on the drawing file held again on every way out.
#pragma once

#include "framework/Command.h"

class clsCmdFileSave final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};

namespace drawingfile {

// Tells the user that a drawing without a name is not saved, and how to give it one.
void ShowUnnamedNotSaved();

// The save steps both save commands share, on the view's control and its spare: the catalogue
// copy, the progress window, the backup copy, the save (unrotated when rotated) and the lock
// on `path` taken again. False, with `why` saying why, when anything failed (a failure never
// leaves the previous file changed).
bool WriteDrawingFile(frmCADView& view, const std::u16string& path, std::u16string& why);

// The automatic takeoff, which writes the takeoff output file of the drawing just saved.
void WriteTakeoffOutput(frmCADView*& form);

// "図面ファイルの保存に失敗しました。", a carriage return and the reason.
void ShowSaveFailure(const std::u16string& why);

} // namespace drawingfile
