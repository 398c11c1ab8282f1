// Comment edit: the pick with its layer and type filters, the edit dialog, the move target and
// the rebuilt string.
#include "drafting/clsCmdStringEdit.h"

#include "drafting/BlDialog.h"
#include "drafting/CommentLayers.h"
#include "drafting/RoomNameText.h"
#include "drafting/StringLook.h"
#include "drafting/frmString.h"

#include "figures/mdlCommonAttributes.h"

#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <memory>

namespace {

// Edits one comment string by building a new one and deleting the old. The first click runs
// PickAndEdit, which finds the string, reads its points, text and look into members and shows the
// dialog. Without a move RebuildString follows at once; with one m_step becomes 1 and the next
// click gives the target. The old string stays in the drawing until its replacement exists and
// carries its user data, so a cancel or a failed build loses nothing.
constexpr char16_t kPickPrompt[] = u"編集を行なうコメントを選択します";
constexpr char16_t kMovePrompt[] = u"コメントの移動先を指定して下さい";

void MakePickable(CVelmoraCtrl& control, const char16_t* name) {
    control.SetLayerNameInfo(QString::fromStdU16String(name), automation::True, automation::True,
                             automation::True);
}

std::int32_t Scaled(std::int32_t value, double scale) {
    return runtime::CLng(static_cast<double>(value) * scale).ValueOr(value);
}

} // namespace

bool clsCmdStringEdit::Execute(frmCADView*& /*Form*/) {
    StartEditPick();
    return false;
}

bool clsCmdStringEdit::StartEditPick() {
    mdlGeneral::SetPromptText(kPickPrompt);
    m_step = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return true;
}

bool clsCmdStringEdit::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                   double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                   double& Y) {
    if (EvtId == CommandEventId::Cancel) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        if (Form != nullptr) {
            Form->VelmoraControl().ClearSelect();
        }
        return true;
    }
    if (EvtId != CommandEventId::Point || Form == nullptr) {
        return false;
    }
    if (m_step == 0) {
        return PickAndEdit(*Form, X, Y);
    }
    // A point event at step 1 is the move target. Whether or not it changes anything, the command
    // ends here.
    if (MovesNothing(X, Y)) {
        Form->VelmoraControl().ClearSelect();
    } else {
        // The scope PickAndEdit held ended when it returned to wait for this click, so a new one
        // is needed around the text attributes RebuildString sets.
        mdlCommon::AttrScope attributes(Form->Document());
        RebuildString(*Form, X, Y);
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    return true;
}

// Compares the last point alone, because that is the one a move replaces. The comparison is exact:
// a click that is off by the smallest fraction counts as a move. The empty test comes before
// back(), which needs at least one point.
bool clsCmdStringEdit::MovesNothing(double x, double y) const {
    if (m_text != m_oldText || m_scale != 1.0 || m_x.empty() || m_x.back() != x ||
        m_y.back() != y) {
        return false;
    }
    // A string of several points takes an anchor from its first two points when it moves.
    return m_x.size() == 1 || m_oldPosition == (m_y[0] > m_y[1] ? 6 : 0);
}

// A miss or unreadable string data returns false with m_step still 0, so the user can pick again.
// A cancelled or unchanged dialog returns true and ends the command.
bool clsCmdStringEdit::PickAndEdit(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::AttrScope attributes(form.Document());
    mdlDevelopTools::SaveRestoreTakeoffLayerStates(false);
    mdlDevelopTools::ResetLayerStates();
    for (const char16_t* name : {u"String", u"Room", u"RoomName", u"Fits"}) {
        MakePickable(control, name);
    }
    mdlDevelopTools::SaveRestoreTakeoffLayerStates(true);

    control.ClearSelect();
    control.ClearElementMask();
    std::int16_t types[] = {11};
    // Mask 1 takes the element types and mask 2 the layers; a string has to pass both, on top of
    // the layer states set above.
    control.SetElementMask(1, 1, types);
    std::vector<std::int16_t> layers =
        CommentLayers::Numbers(form.Document(), {u"String", u"Room", u"Fits", u"RoomName"});
    control.SetElementMask(2, static_cast<std::int16_t>(layers.size()), layers.data());
    control.SetSelectMode(0);
    const std::int32_t found = mdlCommon::PickNearestFirst(form.Document(), x, y, 1);
    // Cleared before the result is looked at, so that no return below leaves the masks behind for
    // later selections.
    control.ClearElementMask();
    if (found < 1) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        return false;
    }

    const auto selected = control.GetSelectElements();
    const auto element = selected ? selected->GetItem(0) : nullptr;
    std::int16_t count = 0;
    QString text;
    // The first call passes no arrays and asks for the number of points; the second, below, fills
    // arrays of that size. Refusing a count below 1 means m_x and m_y have at least one point from
    // here on.
    if (!element || element->GetTextStringData(count, 0, nullptr, nullptr, text) == automation::False ||
        count < 1) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        return false;
    }
    m_x.assign(static_cast<std::size_t>(count), 0.0);
    m_y.assign(static_cast<std::size_t>(count), 0.0);
    element->GetTextStringData(count, count, m_x.data(), m_y.data(), text);
    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
    double factor = 0.0;
    if (element->GetAttr(color, lineType, width, factor, layer) == automation::False) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        return false;
    }
    m_text = text.toStdU16String();
    m_element = element->GetElmNo();
    m_hidden = element->GetVisible() == automation::False;

    auto dialog = std::make_unique<frmString>(MainWindowOwner());
    dialog->Load();
    dialog->setData(false, m_text);
    if (RoomNameText::IsRoomLabel(form.Document(), m_element)) {
        dialog->SetTextRule(RoomNameRule());
    }
    // The string's own height and width, which the scale multiplies (the attribute scope
    // gives the current ones back).
    control.SetElmAttr(m_element);
    dialog->SetEditSize(control.GetTextHeight(), control.GetTextWidth());
    m_oldText = m_text;
    // Read after SetElmAttr has made the string's attributes the current ones, so this is the
    // string's own position, which MovesNothing later compares.
    m_oldPosition = control.GetTextPosition();
    forms::SetMousePointer(forms::vbDefault);
    dialog->ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    // The values are taken out before the dialog is unloaded and destroyed.
    const StringDialogValues values = dialog->GetData();
    dialog->Unload();
    dialog.reset();

    if (!values.bDialogRet) {
        control.ClearSelect();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    }
    // OK on the text as it was, at its own size and place, changes nothing: no undo step.
    if (!values.bMove && values.sStr == m_text && values.dScale == 1.0) {
        control.ClearSelect();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    }
    // From here m_text is the new text, and m_oldText keeps the picked one to tell whether a room
    // must be renamed.
    m_text = values.sStr;
    m_move = values.bMove;
    m_scale = values.dScale;
    if (m_move) {
        mdlGeneral::SetPromptText(kMovePrompt);
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
        m_step = 1;
        return false;
    }
    // m_move is false here, so the click position passed on is not used and the string keeps its
    // points.
    RebuildString(form, x, y);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    return true;
}

// The caller must hold an attribute scope, since the current text attributes are overwritten here.
// m_element must still exist, as its look and user data are copied from it.
void clsCmdStringEdit::RebuildString(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    // A string rebuilt into its own likeness (its text kept, a scale that rounds back to its
    // size, a move onto its own place) is taken back: no undo step that changes nothing.
    UndoStep step(control);
    control.SetDrawLock(automation::True);
    // Has to come before the sizes and the position: it loads the old string's attributes, which
    // are then scaled, and a later call would overwrite the changes.
    control.SetElmAttr(m_element);
    control.SetTextHeight(Scaled(control.GetTextHeight(), m_scale));
    control.SetTextWidth(Scaled(control.GetTextWidth(), m_scale));
    const std::size_t count = m_x.size();
    if (m_move && count > 0) {
        // The last point goes to the target and the earlier ones stay, so a string with points A,
        // B and C keeps A and B.
        m_x[count - 1] = x;
        m_y[count - 1] = y;
        if (count > 1) {
            control.SetTextPosition(m_y[0] > m_y[1] ? 6 : 0);
        }
    }
    const std::int32_t rebuilt = control.AddString(static_cast<std::int32_t>(count), m_x.data(),
                                                   m_y.data(), QString::fromStdU16String(m_text));
    if (rebuilt > 0) {
        if (m_hidden) {
            // The attributes taken from the old string leave out its hidden state.
            if (const auto added = control.GetDrawElement(rebuilt)) {
                added->SetVisible(automation::False);
            }
        }
        DocumentControl& doc = form.Document();
        // The user data is copied first because the record number below is read from the new
        // string.
        mdlCommon::CopyUserArea(rebuilt, m_element);
        const std::int16_t record = doc.GetUserAreaInt(rebuilt, 0);
        // A room label's records already carry its text: only a new text renames the room.
        if (m_text != m_oldText &&
            doc.ElementLayer(rebuilt) == mdlDevelopTools::LayerNoOfName(doc, u"RoomName") &&
            record > 0) {
            RoomNameText::RenameRoom(doc, record, rebuilt, m_text);
        }
        // The comparison needs both strings, so it comes before the old one is deleted.
        if (StringLook::Same(control, doc, rebuilt, m_element)) {
            control.SetDrawLock(automation::False);
            step.RollBack();
            control.ClearSelect();
            return;
        }
        // Reached only when the new string was made and differs from the old one. If AddString
        // failed, the old string is left as it is and the step is not committed.
        control.Delete(1, &m_element);
        step.Commit();
    }
    control.SetDrawLock(automation::False);
    control.ReDraw();
}
