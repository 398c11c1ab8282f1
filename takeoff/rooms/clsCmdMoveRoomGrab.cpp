// The room rotation command: pick, the rotate frame, the handle choice, the name texts after.
#include "rooms/clsCmdMoveRoomGrab.h"
#include "figures/mdlCommonRoomPick.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonPlacement.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "rooms/clsCmdDeleteRoom.h"
#include "rooms/mdlCommonRoomNameRebuild.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t kPickPrompt[] = u"回転する部屋を選択して下さい。";
constexpr char16_t kPickMessage[] = u"回転する部屋（領域）を選択してください";
constexpr char16_t kHandlePrompt[] = u"回転するグラブまたは回転中心点を指定してください。";
constexpr char16_t kCornerPrompt[] = u"回転先の点を指定してください。";
constexpr char16_t kCentrePrompt[] = u"回転中心点の移動先の点を指定してください。";
constexpr char16_t kF8 = 119;
constexpr std::int16_t kRotateFrame = 2;
constexpr std::int16_t kMaxGrabPoints = 30;
constexpr std::int16_t kText = 11;

} // namespace

clsCmdMoveRoomGrab::clsCmdMoveRoomGrab() {
    mdlGeneral::SetPromptText(kPickPrompt);
}

clsCmdMoveRoomGrab::~clsCmdMoveRoomGrab() {
    UpdateGrabPoints(-1);
}

bool clsCmdMoveRoomGrab::Execute(frmCADView*& Form) {
    if (Form != nullptr) {
        m_control = &Form->VelmoraControl();
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return false;
}

void clsCmdMoveRoomGrab::UpdateGrabPoints(std::int16_t mode) {
    if (m_control == nullptr) {
        return;
    }
    if (mode == -1) {
        if (m_nGrabSet > 0) {
            m_control->ResetGrabPoint(m_nGrabSet);
        }
        m_nGrabSet = 0;
        m_dGrabX.clear();
        m_dGrabY.clear();
    } else {
        std::int16_t room = kMaxGrabPoints;
        if (mode == 0) {
            m_nGrabSet = m_control->SetGrabPoint(
                kRotateFrame, static_cast<std::int32_t>(m_roomElements.size()),
                m_roomElements.data());
        } else {
            room = static_cast<std::int16_t>(std::max<std::size_t>(m_dGrabX.size(), 1));
        }
        m_dGrabX.assign(static_cast<std::size_t>(room), 0.0);
        m_dGrabY.assign(static_cast<std::size_t>(room), 0.0);
        std::int16_t flag = 0;
        std::int16_t count = 0;
        if (m_nGrabSet <= 0 ||
            m_control->GetGrabPoint(m_nGrabSet, flag, count, room, m_dGrabX.data(),
                                    m_dGrabY.data()) == automation::False) {
            count = 0;
        }
        m_dGrabX.resize(static_cast<std::size_t>(std::clamp<std::int16_t>(count, 0, room)));
        m_dGrabY.resize(m_dGrabX.size());
    }
    m_control->ReDraw();
}

bool clsCmdMoveRoomGrab::PickRoom(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    const std::int32_t picked = mdlCommon::PickRoom(doc, kPickMessage, x, y);
    if (picked == -1) {
        return false;
    }
    m_roomElements.clear();
    if (doc.ReadElementStr(picked, RoomRecordLayout::sRoomName.Position).empty()) {
        doc.ClearSelect();
        return true;
    }
    m_roomElements = clsCmdDeleteRoom::RoomElements(
        doc, doc.GetUserAreaInt(picked, RoomRecordLayout::nRecNum.Position));
    if (!mdlCommon::CarriedAllowed(doc, m_roomElements)) {
        m_roomElements.clear();
        doc.ClearSelect();
        return true;
    }
    doc.ReDraw();
    for (const std::int32_t e : m_roomElements) {
        doc.AddSelect(e);
    }
    return true;
}

void clsCmdMoveRoomGrab::RebuildNameTexts(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetDrawLock(automation::True);
    std::vector<std::int32_t> texts;
    if (const auto selected = control.GetSelectElements()) {
        for (std::int32_t i = 0; i < selected->GetCount(); ++i) {
            const auto element = selected->GetItem(i);
            if (element && element->GetType() == kText) {
                texts.push_back(element->GetElmNo());
            }
        }
    }
    for (std::int32_t e : texts) {
        if (!mdlCommon::RebuildRoomNameText(form, e, false)) {
            break;
        }
    }
    control.SetDrawLock(automation::False);
    control.ReDraw();
}

bool clsCmdMoveRoomGrab::Finish() {
    UpdateGrabPoints(-1);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return true;
}

bool clsCmdMoveRoomGrab::Eventaction(frmCADView*& Form, std::int16_t& EvtId,
                                     std::u16string& Str, double& /*Value*/,
                                     std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    m_control = &form.VelmoraControl();
    const bool f8 = EvtId == CommandEventId::Text && Str.size() == 1 && Str.front() == kF8;
    if (EvtId == CommandEventId::Cancel) {
        if (m_nState != 0) {
            m_control->ClearSelect();
        }
        return Finish();
    }
    switch (m_nState) {
    case 0:
        if (EvtId != CommandEventId::Point || !PickRoom(form, X, Y)) {
            return false;
        }
        if (m_roomElements.empty()) {
            return Finish(); // a picked element without a room name, or a room that cannot go
        }
        m_nState = 1;
        mdlGeneral::SetPromptText(kHandlePrompt);
        UpdateGrabPoints(0);
        return false;
    case 1:
        if (f8) {
            m_control->ClearSelect();
            UpdateGrabPoints(-1);
            m_roomElements.clear();
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nState = 0;
            mdlGeneral::SetPromptText(kPickPrompt);
            return false;
        }
        if (EvtId != CommandEventId::Point || m_control->IsGrabSelect() == automation::False) {
            return false;
        }
        m_nChosen = -1;
        for (std::size_t i = 0; i < m_dGrabX.size(); ++i) {
            if (std::abs(X - m_dGrabX[i]) < 0.01 && std::abs(Y - m_dGrabY[i]) < 0.01) {
                m_nChosen = i == 4 ? 1 : 0;
                break;
            }
        }
        if (m_nChosen == -1) {
            // A side handle: the frame is placed anew, its centre back in the middle.
            UpdateGrabPoints(-1);
            UpdateGrabPoints(0);
            return false;
        }
        m_nState = 2;
        mdlGeneral::SetPromptText(m_nChosen == 1 ? kCentrePrompt : kCornerPrompt);
        return false;
    case 2:
        if (f8) {
            UpdateGrabPoints(-1);
            UpdateGrabPoints(0);
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nState = 1;
            mdlGeneral::SetPromptText(kHandlePrompt);
            return false;
        }
        if (EvtId != CommandEventId::Point) {
            return false;
        }
        if (m_nChosen == 1) {
            UpdateGrabPoints(1);
            m_nState = 1;
            mdlGeneral::SetPromptText(kHandlePrompt);
            return false;
        }
        RebuildNameTexts(form);
        m_control->ClearSelect();
        return Finish();
    default:
        return false;
    }
}
