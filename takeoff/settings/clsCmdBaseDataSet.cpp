// The basic information command.
#include "settings/clsCmdBaseDataSet.h"

#include "settings/frmCmdBaseDataSet.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Screen.h"

namespace {

clsCmdBaseDataSet::ModeButtonsSink& Sink() {
    static clsCmdBaseDataSet::ModeButtonsSink sink;
    return sink;
}

} // namespace

void clsCmdBaseDataSet::SetModeButtonsSink(ModeButtonsSink sink) {
    Sink() = std::move(sink);
}

bool clsCmdBaseDataSet::Execute(frmCADView*& Form) {
    mdlGeneral::SetPromptText(u"図面の基本情報を設定します");
    if (Form == nullptr) {
        return true;
    }
    DocumentControl& doc = Form->Document();
    frmCmdBaseDataSet dialog;
    dialog.SetDocument(&doc);
    dialog.Load();
    forms::SetMousePointer(forms::vbArrow);
    dialog.ShowModal();

    if (dialog.pb_bOk()) {
        UserAreaBytes area = doc.ReadDrawingArea();
        const std::int16_t modeBefore = ReadInt(area, DrawingSettingsArea::DrawingMode);
        dialog.StoreInto(area);
        doc.WriteDrawingArea(area);
        if (ReadInt(area, DrawingSettingsArea::DrawingMode) != modeBefore) {
            // The control takes back elements only, not the settings area, so an undone room
            // redone (or a deleted one undone) after the change would come back into a drawing
            // of the other mode and be taken off by its rules. The mode can change only while
            // no room is defined: the history begins again from here, as after a load.
            mdlCommon::ResetUndoHistory(*Form);
        }
        mdlCommon::WriteCurrentDrawingFile();
    } else if (mdlGlobal::g_nImportImageElmNo > 0) {
        // The page image laid under a drawing the user did not accept goes again, once.
        std::int32_t number = mdlGlobal::g_nImportImageElmNo;
        Form->Velmora().Delete(1, &number);
    }
    // The page image's number counts for this answer only: OK has accepted the image, Cancel
    // has taken it back. Kept, a later Cancel would delete whatever element holds that
    // number then, a room's line or an element of another drawing.
    mdlGlobal::g_nImportImageElmNo = 0;

    const std::int16_t mode =
        ReadInt(doc.ReadDrawingArea(), DrawingSettingsArea::DrawingMode) == 1 ? 1 : 0;
    if (Sink()) {
        Sink()(mode);
    }
    dialog.Unload();
    return true;
}

bool clsCmdBaseDataSet::Eventaction(frmCADView*& /*Form*/, std::int16_t& EvtId,
                                    std::u16string& /*Str*/, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return EvtId == 3 || EvtId == 5;
}
