// The room move command: pick, base point, drag with turn and mirror keys, one move.
#include "rooms/clsCmdMoveRoom.h"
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

#include "platform/runtime/Runtime.h"

namespace {

constexpr char16_t kPickPrompt[] = u"移動する部屋を選択して下さい。";
constexpr char16_t kPickMessage[] = u"移動する部屋（領域）を選択してください";
constexpr char16_t kBasePrompt[] = u"移動の基準点を指定してください。";
constexpr char16_t kTargetPrompt[] = u"移動先の点を指定してください。";
constexpr char16_t kF8 = 119;
constexpr char16_t kF9 = 120;
constexpr char16_t kF10 = 121;
constexpr std::int16_t kText = 11;

} // namespace

clsCmdMoveRoom::clsCmdMoveRoom() {
    mdlGeneral::SetPromptText(kPickPrompt);
}

clsCmdMoveRoom::~clsCmdMoveRoom() {
    EndDrag();
}

bool clsCmdMoveRoom::Execute(frmCADView*& Form) {
    if (Form != nullptr) {
        m_control = &Form->VelmoraControl();
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return false;
}

void clsCmdMoveRoom::EndDrag() {
    if (m_dragging && m_control != nullptr) {
        m_control->ResetDrag();
    }
    m_dragging = false;
}

void clsCmdMoveRoom::Redrag() {
    EndDrag();
    if (m_control == nullptr || m_dragElements.empty()) {
        return;
    }
    m_dragging = m_control->SetDrag(static_cast<std::int32_t>(m_dragElements.size()),
                                    m_dragElements.data(), m_dBaseX, m_dBaseY, m_turn.Total, 1.0,
                                    m_turn.Mirror ? automation::True : automation::False) !=
                 automation::False;
}

void clsCmdMoveRoom::UpdateDrag(frmCADView& form, std::int16_t mode, double value) {
    m_control = &form.VelmoraControl();
    switch (mode) {
    case -1:
        m_dragElements.clear();
        EndDrag();
        return;
    case 0: {
        m_turn.Reset();
        m_dragElements.clear();
        DocumentControl& doc = form.Document();
        const std::int16_t room = mdlDevelopTools::LayerNoOfName(doc, u"Room");
        const std::int16_t name = mdlDevelopTools::LayerNoOfName(doc, u"RoomName");
        for (const std::int32_t e : m_roomElements) {
            const std::int16_t layer = doc.ElementLayer(e);
            if (layer == room || layer == name) {
                m_dragElements.push_back(e);
            }
        }
        break;
    }
    case 1:
        m_turn.F10();
        break;
    case 2:
        m_turn.F9();
        break;
    case 3:
        m_turn.Typed(value);
        break;
    default:
        return;
    }
    Redrag();
}

bool clsCmdMoveRoom::PickRoom(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    const std::int32_t picked = mdlCommon::PickRoom(doc, kPickMessage, x, y);
    if (picked == -1) {
        return false;
    }
    if (doc.ReadElementStr(picked, RoomRecordLayout::sRoomName.Position).empty()) {
        doc.ClearSelect();
        return true;
    }
    const std::int16_t recNo = doc.GetUserAreaInt(picked, RoomRecordLayout::nRecNum.Position);
    m_roomElements = clsCmdDeleteRoom::RoomElements(doc, recNo);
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

void clsCmdMoveRoom::MoveRoomElements(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    EndDrag();
    if (!m_roomElements.empty() &&
        control.EditMove(static_cast<std::int32_t>(m_roomElements.size()), m_roomElements.data(),
                         m_dBaseX, m_dBaseY, m_turn.Total, 1.0,
                         m_turn.Mirror ? automation::True : automation::False, x,
                         y) != automation::False) {
        const std::int32_t count = control.GetUpdatedElmNo(0, nullptr, nullptr);
        std::vector<std::int32_t> moved(static_cast<std::size_t>(std::max(count, 0)));
        std::vector<std::int32_t> groups(moved.size());
        if (count > 0) {
            control.GetUpdatedElmNo(count, groups.data(), moved.data());
        }
        for (std::int32_t e : moved) {
            if (form.Document().ElementType(e) == kText) {
                mdlCommon::RebuildRoomNameText(form, e, false);
            }
        }
    }
    control.ClearSelect();
    control.ReDraw();
}

bool clsCmdMoveRoom::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& Value, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    m_control = &form.VelmoraControl();
    auto finish = [this, &form]() {
        EndDrag();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        return true;
    };
    const bool isKey = EvtId == CommandEventId::Text && Str.size() == 1;
    const char16_t key = isKey ? Str.front() : 0;
    if (EvtId == CommandEventId::Cancel) {
        if (m_nState != 0) {
            form.Document().ClearSelect();
        }
        return finish();
    }
    switch (m_nState) {
    case 0:
        if (EvtId != CommandEventId::Point) {
            return false;
        }
        if (!PickRoom(form, X, Y)) {
            return false;
        }
        if (m_roomElements.empty()) {
            return finish(); // a picked element without a room name, or a room that cannot go
        }
        m_nState = 1;
        mdlGeneral::SetPromptText(kBasePrompt);
        return false;
    case 1:
        if (EvtId == CommandEventId::Point) {
            m_dBaseX = X;
            m_dBaseY = Y;
            UpdateDrag(form, 0);
            m_nState = 2;
            mdlGeneral::SetPromptText(kTargetPrompt);
        } else if (key == kF8) {
            form.Document().ClearSelect();
            m_roomElements.clear();
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nState = 0;
            mdlGeneral::SetPromptText(kPickPrompt);
        }
        return false;
    case 2:
        if (EvtId == CommandEventId::Point) {
            MoveRoomElements(form, X, Y);
            return finish();
        }
        if (EvtId == CommandEventId::Number) {
            UpdateDrag(form, 3, Value);
        } else if (key == kF10) {
            UpdateDrag(form, 1);
        } else if (key == kF9) {
            UpdateDrag(form, 2);
        } else if (key == kF8) {
            UpdateDrag(form, -1);
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nState = 1;
            mdlGeneral::SetPromptText(kBasePrompt);
        }
        return false;
    default:
        return false;
    }
}
