// The delete-depth command: pick on "Depth", confirm, delete.
#include "composite/clsCmdDelDepth.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlRoomPlusMinus.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"

#include <stdexcept>

namespace {

// The attributes a layer bracket pushed and the saved select mode, given back on every way out
// of a pick or a drawing step.
struct PushedAttributes {
    DocumentControl& doc;
    ~PushedAttributes() { doc.PopAttr(); }
};
struct SavedSelectMode {
    SavedSelectMode() { mdlDevelopTools::SaveSelectMode(); }
    ~SavedSelectMode() { mdlDevelopTools::RestoreSelectMode(); }
};

} // namespace

clsCmdDelDepth::clsCmdDelDepth() {
    mdlGeneral::SetPromptText(u"削除する奥行きの線分を選択してください");
}

bool clsCmdDelDepth::Execute(frmCADView*& /*Form*/) {
    return false;
}

bool clsCmdDelDepth::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    frmCADView& form = *Form;
    DocumentControl& doc = form.Document();
    if (EvtId == CommandEventId::Cancel) {
        doc.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    try {
        std::vector<std::int32_t> selected;
        {
            mdlRoomPlusMinus::PushAttrAndSetLayer(u"Depth");
            const PushedAttributes pushed{doc};
            const SavedSelectMode mode;
            if (mdlCommon::PickNearestFirst(doc, X, Y, 0) > 0) {
                selected = doc.SelectElements();
            }
        }
        if (selected.empty()) {
            form.VelmoraControl().ResetDrag();
            doc.ClearSelect();
            return false;
        }
        if (forms::MsgBox(u"削除しますか？", forms::vbOKCancel, u"奥行き削除確認") != forms::vbOK) {
            // The picked line stays highlighted; the user may pick another.
            doc.ReDraw();
            return false;
        }
        UndoStep step(form.VelmoraControl());
        const std::int32_t first[] = {selected.front()};
        doc.Delete(first);
        step.Commit();
        doc.ReDraw();
        return true;
    } catch (const std::exception&) {
        form.VelmoraControl().ResetDrag();
        doc.ClearSelect();
        return false;
    }
}
