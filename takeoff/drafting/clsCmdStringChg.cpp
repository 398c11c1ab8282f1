// Note edit: the pick, the dialog, the move target and the rebuilt note with its record.
#include "drafting/clsCmdStringChg.h"

#include "drafting/BlDialog.h"
#include "drafting/RoomNameText.h"
#include "drafting/StringLook.h"

#include "document/RoomRecord.h"
#include "drafting/frmCmdStringChg.h"

#include "figures/mdlCommonAttributes.h"
#include "figures/mdlRoomPlusMinus.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

#include <memory>

namespace {

constexpr char16_t kPickPrompt[] = u"編集する注記を選択してください。   Esc・・・終了";
constexpr char16_t kPickMessage[] = u"編集する注記を選択してください";
constexpr char16_t kDialogPrompt[] =
    u"注記の編集をします。変更する情報を設定して、OKﾎﾞﾀﾝを押してください　　ｷｬﾝｾﾙ・・・終了";
constexpr char16_t kMovePrompt[] = u"移動後の点を入力して下さい　　Esc・・・終了";
constexpr char16_t kRoomNameLayer[] = u"RoomName";
constexpr char16_t kFitsLayer[] = u"Fits";

// Pops the attributes PushAttrAndSetLayer pushed, on every way out.
class PushedLayer {
public:
    PushedLayer(DocumentControl& doc, const std::u16string& layer) : m_doc(doc) {
        mdlRoomPlusMinus::PushAttrAndSetLayer(layer);
    }
    ~PushedLayer() { m_doc.PopAttr(); }
    PushedLayer(const PushedLayer&) = delete;
    PushedLayer& operator=(const PushedLayer&) = delete;

private:
    DocumentControl& m_doc;
};

} // namespace

bool clsCmdStringChg::Execute(frmCADView*& /*Form*/) {
    mdlGeneral::SetPromptText(kPickPrompt);
    return false;
}

bool clsCmdStringChg::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                  double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                  double& Y) {
    if (Form == nullptr) {
        // Without a drawing there is no note to take: the command only ends.
        return EvtId == CommandEventId::Cancel;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();
    control.SetTextPosition(4);
    if (EvtId == CommandEventId::Cancel) {
        control.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_state == 0) {
        return PickNote(*Form, X, Y);
    }
    Rebuild(*Form, X, Y);
    return true;
}

bool clsCmdStringChg::PickNote(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    std::int32_t picked = -1;
    {
        // Only notes of the two layers can be picked; the layer states come back afterwards.
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(kRoomNameLayer, false, true, true);
        doc.SetLayerNameInfo(kFitsLayer, false, true, true);
        picked = mdlDevelopTools::PickElementOfType(kPickMessage, 11, x, y, false);
    }
    if (picked <= 0) {
        return false;
    }
    m_oldNote = picked;

    const auto note = control.GetDrawElement(m_oldNote);
    std::int16_t count = 0;
    QString text;
    if (!note || note->GetTextStringData(count, 1, &m_anchorX, &m_anchorY, text) == automation::False) {
        control.ClearSelect();
        return false;
    }
    std::int16_t color = 0, lineType = 0, width = 0;
    double factor = 0.0;
    note->GetAttr(color, lineType, width, factor, m_layer);

    auto dialog = std::make_unique<frmCmdStringChg>(MainWindowOwner());
    dialog->Load();
    dialog->txtString->setText(text);
    m_oldText = text.toStdU16String();
    if (RoomNameText::IsRoomLabel(doc, m_oldNote)) {
        dialog->SetTextRule(RoomNameRule());
    }
    {
        // The size the new note takes, as the rebuild gives it, which the scale multiplies.
        mdlCommon::AttrScope attributes(doc);
        if (m_layer >= 0 && m_layer == mdlDevelopTools::LayerNoOfName(doc, kRoomNameLayer)) {
            mdlCommon::SetRoomNameTextAttributes();
        } else {
            control.SetElmAttr(m_oldNote);
        }
        dialog->SetEditSize(control.GetTextHeight(), control.GetTextWidth());
    }
    mdlGeneral::SetPromptText(kDialogPrompt);
    forms::SetMousePointer(forms::vbArrow);
    dialog->ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    m_confirmed = dialog->pb_bOk();
    // Only a confirmed dialog gives the new note; a closed one gives nothing at all.
    if (m_confirmed) {
        m_text = dialog->Text();
        m_scale = dialog->Scale();
        m_move = dialog->pb_bMove;
    }
    dialog->Unload();
    dialog.reset();

    if (!m_confirmed) {
        control.ClearSelect();
        return true;
    }
    if (m_move) {
        m_state = 1;
        mdlGeneral::SetPromptText(kMovePrompt);
        return false;
    }
    Rebuild(form, m_anchorX, m_anchorY);
    return true;
}

bool clsCmdStringChg::Rebuild(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    // The note is made anew in the drawing's style: one that comes out as it was (its text,
    // place and size kept) is taken back, so that no undo step changes nothing.
    UndoStep step(control);
    const bool roomLabel = m_layer >= 0 && m_layer == mdlDevelopTools::LayerNoOfName(doc, kRoomNameLayer);
    PushedLayer layer(doc, roomLabel ? kRoomNameLayer : kFitsLayer);
    if (roomLabel) {
        mdlCommon::SetRoomNameTextAttributes();
    } else {
        control.SetElmAttr(m_oldNote);
    }
    const std::int32_t added =
        control.AddString(1, &m_anchorX, &m_anchorY, QString::fromStdU16String(m_text));
    if (added <= 0) {
        control.ClearSelect();
        return false;
    }
    if (control.EditMove(1, &added, m_anchorX, m_anchorY, 0.0, m_scale, automation::False, x, y) ==
        automation::False) {
        control.Delete(1, &added);
        control.ClearSelect();
        return false;
    }
    // The moved copy is the drawing's newest element.
    const auto all = control.GetDrawElements();
    const auto last = all ? all->GetItem(all->GetCount() - 1) : nullptr;
    const std::int32_t rebuilt = last ? last->GetElmNo() : 0;
    if (rebuilt <= 0) {
        control.ClearSelect();
        return false;
    }
    if (roomLabel) {
        mdlCommon::CopyRoomRecord(rebuilt, m_oldNote);
        if (m_text != m_oldText) {
            RoomNameText::RenameRoom(doc, doc.GetUserAreaInt(rebuilt, 0), rebuilt, m_text);
        }
    } else {
        // The mark's whole record, as a room label's, not only the number, area and code the
        // fitting record copy takes: its count and the wall row it stands on are how that row's
        // deduction lists find the fitting, and a mark made anew without them would leave the
        // row's term tied to nothing.
        mdlCommon::CopyUserArea(rebuilt, m_oldNote);
    }
    if (StringLook::Same(control, doc, rebuilt, m_oldNote)) {
        step.RollBack();
        control.ClearSelect();
        return true;
    }
    control.Delete(1, &m_oldNote);
    step.Commit();
    control.ClearSelect();
    control.ReDraw();
    return true;
}
