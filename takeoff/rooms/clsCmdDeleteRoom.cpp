// The room deletion command: pick, confirm, gather the room's elements, delete them at once.
#include "rooms/clsCmdDeleteRoom.h"
#include "figures/mdlCommonRoomPick.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonPlacement.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <optional>
#include <unordered_map>

namespace {

constexpr char16_t kPrompt[] = u"データを削除する部屋を選択して下さい。";
constexpr char16_t kPickMessage[] = u"削除する部屋（領域）を選択してください";

// Where an element of a layer keeps the number of the room it belongs to; -1 for a layer whose
// elements belong to no room.
std::int32_t RoomFieldOfLayer(const std::u16string& layerName) {
    if (runtime::TextEquals(layerName, u"Fits")) {
        return FittingRecordLayout::nWallRecNum.Position;
    }
    if (runtime::TextEquals(layerName, u"Depth")) {
        return DepthRecordLayout::nWallRecNum.Position;
    }
    if (runtime::TextEquals(layerName, u"GuidGroup")) {
        return -1;
    }
    return RoomRecordLayout::nRecNum.Position;
}

std::u16string KindWord(std::int16_t kind) {
    switch (kind) {
    case 0:
        return u"部屋名";
    case 1:
        return u"雑領域名";
    case 2:
        return u"外部名";
    default:
        return {};
    }
}

} // namespace

clsCmdDeleteRoom::clsCmdDeleteRoom() {
    mdlGeneral::SetPromptText(kPrompt);
}

bool clsCmdDeleteRoom::Execute(frmCADView*& /*Form*/) {
    return false;
}

std::vector<std::int32_t> clsCmdDeleteRoom::RoomElements(DocumentControl& doc, std::int16_t recNo) {
    std::vector<std::int32_t> found;
    if (recNo == 0) {
        return found;
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    std::unordered_map<std::int16_t, std::int32_t> fieldOfLayer;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto field = fieldOfLayer.find(layers[i]);
        if (field == fieldOfLayer.end()) {
            std::u16string name;
            bool active = false;
            bool visible = false;
            bool selectable = false;
            doc.GetLayerNoInfo(layers[i], name, active, visible, selectable);
            field = fieldOfLayer.emplace(layers[i], RoomFieldOfLayer(name)).first;
        }
        if (field->second >= 0 && doc.GetUserAreaInt(numbers[i], field->second) == recNo) {
            found.push_back(numbers[i]);
        }
    }
    return found;
}

bool clsCmdDeleteRoom::PickRoom(double x, double y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        m_lngSelElm = -1;
        return false;
    }
    m_lngSelElm = mdlCommon::PickRoom(*doc, kPickMessage, x, y);
    return m_lngSelElm != -1;
}

bool clsCmdDeleteRoom::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                   double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                   double& Y) {
    if (EvtId == CommandEventId::Cancel) {
        return true;
    }
    if (EvtId != CommandEventId::Point || m_nMode != 0) {
        return false;
    }
    if (!PickRoom(X, Y)) {
        return false;
    }
    DocumentControl& doc = *CurrentDocument();
    const UserAreaBytes record = doc.ReadElementArea(m_lngSelElm);
    const std::u16string name = ReadStr(record, RoomRecordLayout::sRoomName);
    if (name.empty()) {
        doc.ClearSelect();
        return true;
    }
    const std::int16_t recNo = ReadInt(record, RoomRecordLayout::nRecNum);
    if (recNo == 0) {
        // Every element without a room reads 0: such a "room" would take them all along.
        forms::MsgBox(u"「" + name + u"」は部屋の番号がないため削除できません。", forms::vbOKOnly,
                      u"Check");
        doc.ClearSelect();
        return true;
    }
    const std::u16string question = KindWord(mdlCommon::GetAreaKind(m_lngSelElm)) + u"「" + name +
                                    u"」を削除してもよろしいですか？";
    if (forms::MsgBox(question, forms::vbOKCancel, u"確認メッセージ") != forms::vbOK) {
        return true;
    }
    const std::vector<std::int32_t> elements = RoomElements(doc, recNo);
    if (!elements.empty()) {
        // The room's formula texts go with the figures and records that name them, in the same
        // undo step: a carrier nothing names any more would be saved with the drawing for good.
        std::optional<UndoStep> step;
        if (Form != nullptr) {
            step.emplace(Form->VelmoraControl());
        }
        // A door the neighbour's wall row deducts stays there, the neighbour's now.
        const std::vector<std::int32_t> gone = mdlCommon::LeavingSharedFittings(doc, elements);
        if (mdlCommon::DeleteFiguresAndFormulaTexts(doc, gone)) {
            if (step) {
                step->Commit();
            }
        } else {
            if (step) {
                step->RollBack();
            }
            forms::MsgBox(u"部屋を削除できませんでした。", forms::vbOKOnly, u"Check");
        }
    }
    doc.ReDraw();
    return true;
}
