// The room area change command.
#include "rooms/clsCmdPlusMinus.h"
#include "figures/mdlCommonRoomPick.h"

#include "rooms/frmCmdPlusMinus.h"
#include "rooms/frmCmdRoomDataSet.h"
#include "rooms/mdlCommonRoomValues.h"
#include "rooms/mdlRoomPlusMinusInput.h"
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "figures/mdlCommonLookups.h"
#include "figures/mdlRoomPlusMinus.h"

#include "document/DocumentControl.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>

namespace {

namespace R = RoomRecordLayout;

constexpr char16_t kPickPrompt[] =
    u"増減を行う部屋を選択して下さい。（拾いを行った部屋には出来ません）　　Esc で終了";
constexpr char16_t kConfirmPrompt[] =
    u"部屋の情報を確認後、加算・減算ﾎﾞﾀﾝを押してください。　終了ﾎﾞﾀﾝで終了。";
constexpr char16_t kAfterPlusPrompt[] =
    u"部屋に付け足す面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    "
    u"ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了";
constexpr char16_t kAfterMinusPrompt[] =
    u"部屋から削除する面積を入力して下さい。(線上を Ctrl + Click で端点入力可能)    "
    u"ｷｬﾝｾﾙﾎﾞﾀﾝ･･･終了";
constexpr char16_t kTakenOff[] = u"拾いを行った部屋の面積は増減出来ません。";
constexpr char16_t kPlusPrompt[] = u"矩形・点列を選択し、加算する領域を入力して下さい。";
constexpr char16_t kMinusPrompt[] = u"矩形・点列を選択し、減算する領域を入力して下さい。";

// Pushes the attributes with "Room" current and "RoomName" pickable; pops them on every way
// out of the event.
class PickLayers {
public:
    explicit PickLayers(DocumentControl& doc) : m_doc(doc) {
        mdlRoomPlusMinus::PushAttrAndSetLayer(u"Room");
        m_doc.SetLayerNameInfo(u"RoomName", false, true, true);
    }
    ~PickLayers() { m_doc.PopAttr(); }
    PickLayers(const PickLayers&) = delete;
    PickLayers& operator=(const PickLayers&) = delete;

private:
    DocumentControl& m_doc;
};

} // namespace

clsCmdPlusMinus::clsCmdPlusMinus() {
    mdlGeneral::SetPromptText(kPickPrompt);
}

clsCmdPlusMinus::~clsCmdPlusMinus() {
    if (m_dialog) {
        m_dialog->Unload();
    }
    frmCmdRoomDataSet& method = frmCmdRoomDataSet::Instance();
    method.EnableRectangle(true);
    method.Unload();
    mdlRoomPlusMinus::ResetChangeInput();
    // Picking the room made its record the current room's; a change that never happened (the
    // dialog ended at once, a region refused, Esc) would leave it there, and the next room
    // entered would take the record number after it, which another room may have.
    mdlDevelopTools::UpdateMaxRoomRecordNo();
}

bool clsCmdPlusMinus::Execute(frmCADView*& Form) {
    (void)Form;
    mdlRoomPlusMinus::g_bPlusMinusStarted = false;
    mdlRoomPlusMinus::g_nPointCnt = 0;
    return false;
}

bool clsCmdPlusMinus::SelectRoom(double X, double Y) {
    frmCADView* form = mdlCmdManager::State().ViewForm;
    if (form == nullptr) {
        return false;
    }
    DocumentControl& doc = form->Document();
    bool result = false;
    {
        const std::int32_t picked = mdlCommon::PickRoom(doc, u"部屋を選択してください", X, Y);
        if (picked <= 0) {
            return false;
        }
        for (const std::int32_t p : {picked}) {
            const std::int16_t r = doc.GetUserAreaInt(p, R::nRecNum.Position);
            mdlRoomPlusMinus::RoomOutline outline;
            if (r == 0 || !mdlRoomPlusMinus::ReadRoomOutline(doc, p, outline)) {
                continue; // no room, or one whose outline is not a closed region
            }
            m_lngNameElm = mdlCommon::FindRoomNameElement(r);
            // The room's values as its name text holds them; a hole's lines carry only the
            // record number, the room number and no area of their own.
            const std::int32_t source = m_lngNameElm > 0 ? m_lngNameElm : p;
            mdlCommon::FigureRecord record;
            if (!mdlCommon::ReadFigureRecord(doc, source, record)) {
                continue;
            }
            m_nPickedRecNo = r;
            m_nRoomNo = record.nRoomNo;
            m_sRoomName = record.sRoomName;
            m_dRoomArea = record.dFloorArea;
            m_sAreaFormula =
                mdlCommon::FetchFormulaString(doc, source, R::sFormulaArea.Position, 0);
            m_dRoomLength = record.dFloorLength;
            m_sLengthFormula =
                mdlCommon::FetchFormulaString(doc, source, R::sFormulaLength.Position, 0);
            result = true;
            break;
        }
    }
    doc.ReDraw();
    return result;
}

bool clsCmdPlusMinus::HasTakeoff(std::int16_t recNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || recNo == 0) {
        return false;
    }
    FigureIndex& index = doc->Index();
    for (const std::int32_t e : index.ElementsOfRoom(*doc, recNo)) {
        if (index.DetailNo(e, 0) != 0) {
            return true;
        }
    }
    return false;
}

bool clsCmdPlusMinus::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                  double& Value, std::int16_t& Button, double& X, double& Y) {
    (void)Value;
    (void)Button;
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    Form->VelmoraControl().SetTextPosition(4);
    if (m_nMode == 0) {
        if (EvtId == CommandEventId::Point) {
            return OnPick(*Form, X, Y);
        }
        return EvtId == CommandEventId::Cancel;
    }
    return OnChange(*Form, EvtId, Str, X, Y);
}

bool clsCmdPlusMinus::OnPick(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    PickLayers layers(doc);
    if (!SelectRoom(x, y)) {
        return false;
    }
    // A room already taken off keeps its outline: its takeoff rows were measured on it.
    if (HasTakeoff(m_nPickedRecNo)) {
        forms::MsgBox(kTakenOff, forms::vbOKOnly, u"Check");
        doc.ClearSelect();
        return false;
    }
    m_nMode = 1;
    m_nRoomRecNo = mdlCommon::GetRoomRecordNoSafe(m_lngNameElm);
    if (m_nRoomRecNo == 0) {
        return false;
    }
    // The change starts from this room's own record, whatever room was current before.
    mdlCommon::FigureRecord record;
    if (mdlCommon::ReadFigureRecord(doc, m_lngNameElm, record)) {
        mdlCommon::SetCurrentRoomFromRecord(record);
    }
    CurrentRoomValues.sFormulaArea =
        mdlCommon::FetchFormulaString(doc, m_lngNameElm, R::sFormulaArea.Position, 0);

    mdlGeneral::SetPromptText(kConfirmPrompt);
    if (!m_dialog) {
        m_dialog = std::make_unique<frmCmdPlusMinus>();
    }
    m_dialog->setData(m_lngNameElm);
    m_dialog->Load();
    m_dialog->txtRoomNo->setText(forms::QText(runtime::CStr(static_cast<int>(m_nRoomNo))));
    m_dialog->txtRoomName->setText(forms::QText(m_sRoomName));
    m_dialog->txtFloorArea->setText(forms::QText(runtime::CStr(m_dRoomArea)));
    m_dialog->txtAllLength->setText(forms::QText(runtime::CStr(m_dRoomLength)));
    m_dialog->txtCulFloor->setText(forms::QText(m_sAreaFormula));
    m_dialog->txtCulLength->setText(forms::QText(m_sLengthFormula));
    m_dialog->ShowModal();
    return AfterDialog(form);
}

bool clsCmdPlusMinus::OnChange(frmCADView& form, std::int16_t evtId, std::u16string& str,
                               double& x, double& y) {
    if (evtId == CommandEventId::Cancel) {
        form.Velmora().ResetRubber();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    }
    const std::int16_t choice = m_dialog ? m_dialog->Choice() : 0;
    // F11 brings back the input-method window the user closed while a region is input.
    if (evtId == CommandEventId::Text && str == u"z" && (choice == 1 || choice == 2)) {
        frmCmdRoomDataSet::ShowAgain();
        return false;
    }
    bool r = false;
    std::int16_t kind = choice;
    switch (choice) {
    case 0:
        form.Document().ClearSelect();
        return true;
    case 1:
        CurrentRoomValues.nRecNum = m_nRoomRecNo;
        r = mdlRoomPlusMinus::RoomPlusEventaction(evtId, x, y, m_lngNameElm, str, m_nPlusMinusStep,
                                                  kind, mdlRoomPlusMinus::ChangeStep::Own);
        break;
    case 2:
        CurrentRoomValues.nRecNum = m_nRoomRecNo;
        r = mdlRoomPlusMinus::RoomMinusEventaction(evtId, x, y, m_lngNameElm, str, m_nPlusMinusStep,
                                                   kind, mdlRoomPlusMinus::ChangeStep::Own);
        break;
    default:
        return false;
    }
    if (!r) {
        return false;
    }
    mdlGeneral::SetPromptText(choice == 1 ? kAfterPlusPrompt : kAfterMinusPrompt);
    m_dialog->Load();
    m_dialog->txtFloorArea->setText(forms::QText(runtime::CStr(CurrentRoomValues.dFloorArea)));
    m_dialog->txtAllLength->setText(forms::QText(runtime::CStr(CurrentRoomValues.dFloorLength)));
    m_dialog->txtCulFloor->setText(forms::QText(CurrentRoomValues.sFormulaArea));
    m_dialog->txtCulLength->setText(forms::QText(CurrentRoomValues.sFormulaLength));
    // The outline has lost its side numbers: only point rows can change it from now on.
    frmCmdRoomDataSet::Instance().EnableRectangle(false);
    m_dialog->ShowModal();
    mdlGlobal::ResetAreaInput();
    mdlGlobal::ResetPlusMinusInput();
    m_nPlusMinusStep = 0;
    mdlRoomPlusMinus::g_bPlusMinusStarted = false;
    mdlRoomPlusMinus::g_nPointCnt = 0;
    return AfterDialog(form);
}

bool clsCmdPlusMinus::AfterDialog(frmCADView& form) {
    DocumentControl& doc = form.Document();
    bool finished = false;
    switch (m_dialog->Choice()) {
    case 1:
        mdlGeneral::SetPromptText(kPlusPrompt);
        break;
    case 2:
        mdlGeneral::SetPromptText(kMinusPrompt);
        break;
    default:
        doc.ClearSelect();
        doc.ReDraw();
        finished = true;
        break;
    }
    if (!finished) {
        frmCmdRoomDataSet::Instance().ShowModeless();
        doc.SetFocus();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    }
    return finished;
}
