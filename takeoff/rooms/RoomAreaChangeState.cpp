// The area-change state of the room-definition commands.
#include "rooms/RoomAreaChangeState.h"

#include "rooms/clsCmdRoomDataSet.h"
#include "rooms/frmCmdRoomDataSet.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/mdlRoomPlusMinusInput.h"
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonLookups.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Form.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLineEdit>

#include <vector>

namespace {

// Enlarges or reduces a newly defined room by regions, one after another, until a dialog answer
// ends the loop. Enter sets the prompt and input state, Event feeds the plus or minus routine, and
// a completed change goes to DialogAgain, which shows the new values and branches on the answer.
// The steps share the command's fields, the room data dialog and the global CurrentRoomValues. A
// change can replace outline elements, so the outline is read from the drawing again before
// records are written or the command goes on with it.
constexpr char16_t kRowPlusPrompt[] =
    u"部屋面積に増分する面積を入力して下さい。( 線上を Ctrl + Click で端点入力可能)";
constexpr char16_t kRowMinusPrompt[] =
    u"部屋面積から省く面積を入力して下さい。(  線上を Ctrl + Click で端点入力可能)";
constexpr char16_t kRectPlusPrompt[] =
    u"部屋に付け足す面積を入力して下さい。(ターゲットBOX内の線をｸﾘｯｸで線に垂直吸着 "
    u"または線上を Ctrl + ｸﾘｯｸ で端点入力)";
constexpr char16_t kRectMinusPrompt[] =
    u"部屋から省く面積を入力して下さい。(ターゲットBOX内の線をｸﾘｯｸで線に垂直吸着 "
    u"または線上を Ctrl + ｸﾘｯｸ で端点入力)";
constexpr char16_t kAgainPlusPrompt[] =
    u"部屋に付け足す面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    "
    u"ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了";
constexpr char16_t kAgainMinusPrompt[] =
    u"部屋から削除する面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    "
    u"ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了";

// Called on each way out of the state, to undo the EnableRectangle(false) that DialogAgain sets
// before showing the dialog; a further change stays in the state and keeps it off.
void LeaveState() {
    frmCmdRoomDataSet::Instance().EnableRectangle(true);
}

} // namespace

std::vector<std::int32_t> RoomAreaChangeState::OutlineOf(DocumentControl& doc,
                                                         std::int32_t nameElm) {
    mdlRoomPlusMinus::RoomOutline outline;
    std::vector<std::int32_t> out;
    if (mdlRoomPlusMinus::ReadRoomOutline(doc, nameElm, outline)) {
        for (const std::vector<std::int32_t>& loop : outline.loopElements) {
            out.insert(out.end(), loop.begin(), loop.end());
        }
        return out;
    }
    // A room whose outline cannot be read as a closed region is collected by record number
    // instead. Number 0 must yield nothing, or elements whose own number is 0 would match it.
    const std::int16_t recNo = doc.GetUserAreaInt(nameElm, RoomRecordLayout::nRecNum.Position);
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (recNo != 0 && doc.GetLayerNameInfo(u"Room", layer, active, visible, selectable)) {
        for (std::int32_t n : doc.LayerElements(layer)) {
            const std::int16_t type = doc.ElementType(n);
            if ((type == 2 || type == 4) &&
                doc.GetUserAreaInt(n, RoomRecordLayout::nRecNum.Position) == recNo) {
                out.push_back(n);
            }
        }
    }
    return out;
}

void RoomAreaChangeState::Enter(RoomDefinitionCommand& cmd, bool rectangle) {
    const bool plus = cmd.Dialog() != nullptr && cmd.Dialog()->pb_nAreaPlusMinus == 1;
    mdlGeneral::SetPromptText(rectangle ? (plus ? kRectPlusPrompt : kRectMinusPrompt)
                                        : (plus ? kRowPlusPrompt : kRowMinusPrompt));
    // 0 starts a new region; Event treats 1 as one corner already given.
    cmd.m_nPlusMinusState = 0;
    cmd.m_nMode = 3;
}

void RoomAreaChangeState::WriteRecords(RoomDefinitionCommand& cmd) {
    DocumentControl& doc = *CurrentDocument();
    // The outline is read afresh, since the last change may have replaced lines that the command's
    // own list still names. The name text is added because it gets the record and the area mark as
    // well.
    std::vector<std::int32_t> elements = OutlineOf(doc, cmd.m_nNameElm);
    elements.push_back(cmd.m_nNameElm);
    for (std::int32_t e : elements) {
        if (mdlCommon::IsRoomHoleLine(e)) {
            continue; // a hole's lines keep their short record
        }
        mdlCommon::WriteRoomRecord(e);
        switch (cmd.AreaKind()) {
        case 0:
            mdlCommon::MarkInsideRoom(e);
            break;
        case 1:
            mdlCommon::MarkMiscArea(e);
            break;
        default:
            mdlCommon::MarkOutsideArea(e);
            break;
        }
    }
}

bool RoomAreaChangeState::Event(RoomDefinitionCommand& cmd, frmCADView& form, std::int16_t evtId,
                                std::u16string& str, double& x, double& y) {
    RoomDataDialog* dialog = cmd.Dialog();
    // Without a dialog or a name text there is no room to change, so the command ends here.
    // DialogAgain relies on this check and uses the dialog without testing it again.
    if (dialog == nullptr || cmd.m_nNameElm <= 0) {
        LeaveState();
        return true;
    }
    frmCmdRoomDataSet::Instance().ShowModeless();
    // Showing the window may take the focus, so it is handed to the drawing afterwards.
    form.Document().SetFocus();
    std::int16_t kind = dialog->pb_nAreaPlusMinus;
    // The values are global, so they are tied to this room again at each event before the change
    // routine runs.
    CurrentRoomValues.nRecNum = cmd.m_nRecordNo;
    // The room and its changes are one user action: the changes record no step of their own.
    bool done = false;
    if (kind == 1) {
        done = mdlRoomPlusMinus::RoomPlusEventaction(evtId, x, y, cmd.m_nNameElm, str,
                                                     cmd.m_nPlusMinusState, kind,
                                                     mdlRoomPlusMinus::ChangeStep::Caller);
    } else {
        done = mdlRoomPlusMinus::RoomMinusEventaction(evtId, x, y, cmd.m_nNameElm, str,
                                                      cmd.m_nPlusMinusState, kind,
                                                      mdlRoomPlusMinus::ChangeStep::Caller);
    }
    if (!done) {
        // Esc while the second corner is awaited is left to the command: the rectangle is
        // dropped and the change starts again.
        if (evtId == CommandEventId::Cancel && cmd.m_nPlusMinusState == 1) {
            // Rubber band, corner state and routine input are reset together, so that the next
            // point counts as a first corner and not as the end of the dropped rectangle.
            form.Velmora().ResetRubber();
            cmd.m_nPlusMinusState = 0;
            mdlRoomPlusMinus::ResetChangeInput();
        }
        return false;
    }
    return DialogAgain(cmd, form, kind);
}

bool RoomAreaChangeState::DialogAgain(RoomDefinitionCommand& cmd, frmCADView& form,
                                      std::int16_t kind) {
    RoomDataDialog& dialog = *cmd.Dialog();
    DocumentControl& doc = form.Document();
    mdlGeneral::SetPromptText(kind == 1 ? kAgainPlusPrompt : kAgainMinusPrompt);
    dialog.Load();
    dialog.txtFloorArea->setText(forms::QText(runtime::CStr(CurrentRoomValues.dFloorArea)));
    dialog.txtAllLength->setText(forms::QText(runtime::CStr(CurrentRoomValues.dFloorLength)));
    dialog.txtCulFloor->setText(forms::QText(CurrentRoomValues.sFormulaArea));
    dialog.txtCulLength->setText(forms::QText(CurrentRoomValues.sFormulaLength));
    // In Qt setChecked does not emit clicked, so the handler is called by hand to bring the dialog
    // in line with the cleared box.
    dialog.chkPlusMinus->setChecked(false);
    dialog.chkPlusMinus_Click();
    // The flag is forced on for this showing and then restored, except after a value edit, where
    // it stays on when the side correction starts.
    const bool skip = dialog.pb_bSkipRoomNumCheck;
    dialog.pb_bSkipRoomNumCheck = true;
    frmCmdRoomDataSet::Instance().EnableRectangle(false);
    dialog.ShowModal();
    const std::int16_t result = dialog.pb_bOk();
    if (result != RoomDataDialog::ResultValueEdit) {
        dialog.pb_bSkipRoomNumCheck = skip;
    }
    mdlGlobal::ResetPlusMinusInput();

    switch (result) {
    case RoomDataDialog::ResultPlusMinus: {
        // The dialog may have switched between adding and removing, so the direction is read
        // again; the prompt here is the rectangle one, however the outline was entered.
        const bool plus = dialog.pb_nAreaPlusMinus == 1;
        mdlGeneral::SetPromptText(plus ? kRectPlusPrompt : kRectMinusPrompt);
        cmd.m_nPlusMinusState = 0;
        cmd.m_nMode = 3;
        return false;
    }
    case RoomDataDialog::ResultOK:
        // What the dialog took (name, heights, ...) goes into the records of the whole room.
        WriteRecords(cmd);
        form.Velmora().ResetRubber();
        doc.ReDraw();
        LeaveState();
        return true;
    case RoomDataDialog::ResultTakeoff: {
        // The changes replaced outline elements: the command goes on with the room's outline
        // as it stands, which Esc after the takeoff deletes.
        const std::vector<std::int32_t> outline = OutlineOf(doc, cmd.m_nNameElm);
        cmd.m_nElmNo = outline;
        // The list ends with a 0 that the count leaves out: an outline of four elements gives five
        // entries and a count of 4.
        cmd.m_nElmNo.push_back(0);
        cmd.m_nElmCnt = static_cast<std::int16_t>(outline.size());
        WriteRecords(cmd);
        LeaveState();
        return cmd.StartTakeoff(form);
    }
    case RoomDataDialog::ResultValueEdit: {
        const std::vector<std::int32_t> outline = OutlineOf(doc, cmd.m_nNameElm);
        cmd.m_nElmNo = outline;
        cmd.m_nElmNo.push_back(0);
        cmd.m_nElmCnt = static_cast<std::int16_t>(outline.size());
        // The point count is taken from the element count, which fits a closed outline: four
        // sides, four corners.
        cmd.m_nPointCnt = cmd.m_nElmCnt;
        WriteRecords(cmd);
        doc.ReDraw();
        LeaveState();
        cmd.StartSideCorrection(form, cmd.AreaKind() == 1);
        return false;
    }
    default: {
        // Cancel removes the whole room, whatever its changes made of the outline.
        form.Velmora().ResetRubber();
        LeaveState();
        return cmd.DeleteRoom(form);
    }
    }
}
