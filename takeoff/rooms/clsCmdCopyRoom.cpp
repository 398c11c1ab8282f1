// The room copy command: pick rooms, collect what belongs to them, copy it to the clipboard.
#include "rooms/clsCmdCopyRoom.h"
#include "figures/mdlCommonRoomPick.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonPlacement.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// Copies whole rooms to the clipboard in two steps, told apart by m_nStep. In step 0 clicks gather
// rooms, and UpdateRoomSelection turns them into m_elements, the list of what belongs to them,
// which is also shown as the selection. Enter leads to step 1, where the next point becomes the
// base point, CopyToClipboard copies the list and Finish ends the command. F8 takes back the
// latest room in step 0 and returns to picking from step 1.
constexpr char16_t kPickPrompt[] = u"データをコピーする部屋を選択して下さい。";
constexpr char16_t kPickMessage[] = u"コピーする部屋（領域）を選択してください";
constexpr char16_t kConfirmPrompt[] = u"確定する場合はEnterを押してください。";
constexpr char16_t kBasePrompt[] = u"コピーの基準点を指定してください。";
constexpr char16_t kF8 = 119;
constexpr char16_t kEnter = 13;
constexpr std::int16_t kPolyline = 5;
constexpr std::int16_t kText = 11;
constexpr std::int16_t kGroupName = 16;
// The formula texts are read from nine equal slots of an element's user area, each kSlotSize bytes
// after the one before: slot 2 starts at byte 10448.
constexpr std::int32_t kSlotSize = 5224;
constexpr int kSlots = 9;

// Where an element keeps the record number of the room it belongs to: fitting symbols and
// marks at byte 32, depth lines at byte 2 (their byte 0 is their own depth number), every
// other element at byte 0; -1 for group-name elements, which belong to no room themselves.
std::int32_t OwnerField(const std::u16string& layer, std::int16_t type) {
    if (type == kGroupName) {
        return -1;
    }
    if ((type == kPolyline || type == kText) && runtime::TextEquals(layer, u"Fits")) {
        return FittingRecordLayout::nWallRecNum.Position;
    }
    if (runtime::TextEquals(layer, u"Depth")) {
        return DepthRecordLayout::nWallRecNum.Position;
    }
    return RoomRecordLayout::nRecNum.Position;
}

} // namespace

clsCmdCopyRoom::clsCmdCopyRoom() {
    mdlGeneral::SetPromptText(kPickPrompt);
}

bool clsCmdCopyRoom::Execute(frmCADView*& /*Form*/) {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    m_pickedRooms.clear();
    m_pickedElements.clear();
    m_elements.clear();
    return false;
}

// Finds the elements that formula texts refer to. A text holding "guid_" is cut after its first
// underscore and the rest is looked up as a group key, so "guid_ab12" asks for "ab12". An empty
// key, a lookup result of 0 or less and a carrier already listed add nothing.
std::vector<std::int32_t> clsCmdCopyRoom::CollectFormulaCarriers(DocumentControl& doc,
                                                                 std::int32_t elementNo) {
    std::vector<std::int32_t> carriers;
    for (int k = 0; k < kSlots; ++k) {
        for (const std::int32_t field : {RoomRecordLayout::sFormulaArea.Position,
                                         RoomRecordLayout::sFormulaLength.Position}) {
            const std::u16string text = doc.ReadElementStr(elementNo, k * kSlotSize + field);
            if (text.find(u"guid_") == std::u16string::npos) {
                continue;
            }
            const std::size_t cut = text.find(u'_');
            const std::u16string key = text.substr(cut + 1);
            const std::int32_t carrier = key.empty() ? 0 : doc.GroupElementNo(key);
            if (carrier > 0 && std::find(carriers.begin(), carriers.end(), carrier) == carriers.end()) {
                carriers.push_back(carrier);
            }
        }
    }
    return carriers;
}

// A positive number adds that room, 0 rebuilds the list from the picked rooms, and a negative one
// only completes the fittings and selects the list again. Rooms are told apart by record number,
// so a click on another element of a picked room adds nothing.
void clsCmdCopyRoom::UpdateRoomSelection(DocumentControl& doc, std::int32_t elementNo) {
    std::vector<std::int16_t> scan;
    if (elementNo > 0) {
        const std::int16_t recNo = doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position);
        if (std::find(m_pickedRooms.begin(), m_pickedRooms.end(), recNo) == m_pickedRooms.end()) {
            // Both lists grow together, so that F8 can pop one entry from each and they still name
            // the same rooms.
            m_pickedRooms.push_back(recNo);
            m_pickedElements.push_back(elementNo);
            scan.push_back(recNo);
        }
    } else if (elementNo == 0) {
        // The list is built anew after a room is taken back, since an element may have come in for
        // more than one room and cannot simply leave with it.
        m_elements.clear();
        for (const std::int32_t picked : m_pickedElements) {
            scan.push_back(doc.GetUserAreaInt(picked, RoomRecordLayout::nRecNum.Position));
        }
    }
    if (!scan.empty()) {
        std::vector<std::int32_t> numbers;
        std::vector<std::int16_t> layers;
        doc.LiveElementLayers(numbers, layers);
        std::unordered_map<std::int16_t, std::u16string> layerNames;
        for (const std::int16_t recNo : scan) {
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                // Each layer name is looked up once and kept for the rest of the scan, which
                // visits the live elements again for each room.
                auto name = layerNames.find(layers[i]);
                if (name == layerNames.end()) {
                    std::u16string text;
                    bool active = false;
                    bool visible = false;
                    bool selectable = false;
                    doc.GetLayerNoInfo(layers[i], text, active, visible, selectable);
                    name = layerNames.emplace(layers[i], text).first;
                }
                const std::int16_t type = doc.ElementType(numbers[i]);
                const std::int32_t field = OwnerField(name->second, type);
                // The field depends on layer and type, so the same number at another byte does not
                // make an element part of the room.
                if (field < 0 || doc.GetUserAreaInt(numbers[i], field) != recNo) {
                    continue;
                }
                if (std::find(m_elements.begin(), m_elements.end(), numbers[i]) == m_elements.end()) {
                    m_elements.push_back(numbers[i]);
                }
                // A fitting's record holds no formulas; every other element of the room (its
                // name text too) takes the carriers of its formula texts along, so that the
                // paste can give the copy texts of its own.
                if (field == FittingRecordLayout::nWallRecNum.Position) {
                    continue;
                }
                for (const std::int32_t carrier : CollectFormulaCarriers(doc, numbers[i])) {
                    if (std::find(m_elements.begin(), m_elements.end(), carrier) == m_elements.end()) {
                        m_elements.push_back(carrier);
                    }
                }
            }
        }
    }
    // The copy takes whole fittings: each half of a door through a partition, and a door of
    // the neighbour's that the room's rows deduct. The paste gives them to the copied room.
    m_elements = mdlCommon::WithWholeFittings(doc, m_elements);
    doc.ClearSelect();
    for (const std::int32_t e : m_elements) {
        doc.AddSelect(e);
    }
}

void clsCmdCopyRoom::CopyToClipboard(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    // Front-most first: the paste reverses the list once more and so keeps the stacking.
    std::vector<std::pair<std::int32_t, std::int32_t>> ordered;
    for (const std::int32_t e : m_elements) {
        ordered.emplace_back(control.GetZOrder(e), e);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int32_t> list;
    for (const auto& [order, e] : ordered) {
        list.push_back(e);
    }
    // A temporary point at the base position carries two texts along with the rooms: the base
    // point and the data type. If it cannot be made, nothing is copied and the clipboard is not
    // emptied.
    const std::int32_t marker = control.AddPoint(x, y);
    if (const auto element = marker > 0 ? control.GetDrawElement(marker) : nullptr) {
        const QString first = QStringLiteral("CLIPBORD_COPY_POINT=") +
                              QString::fromStdU16String(runtime::CStr(x)) + QLatin1Char(',') +
                              QString::fromStdU16String(runtime::CStr(y));
        element->SetUserAreaStr(0, first);
        // The second text starts after four bytes for each character of the first and one more: 23
        // characters put it at byte 93.
        element->SetUserAreaStr(4 * static_cast<std::int32_t>(first.size()) + 1,
                                QStringLiteral("CLIPBORD_DATA_TYPE=Room"));
        list.push_back(marker);
        control.ClipboardEmpty();
        control.ClipboardCopy(static_cast<std::int32_t>(list.size()), list.data(), x, y);
        // The marker has to exist while the copy is made and is deleted straight after, so that it
        // does not stay in the drawing.
        control.Delete(1, &marker);
    }
    control.ClearSelect();
    control.ReDraw();
}

// Shared by cancel, the completed copy and a pick without a room name; the true it returns ends
// the command.
bool clsCmdCopyRoom::Finish(frmCADView& form) {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    form.VelmoraControl().ClearSelect();
    return true;
}

bool clsCmdCopyRoom::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    DocumentControl& doc = form.Document();
    // A key arrives as a Text event of one character; for anything else key is 0 and matches no
    // key test below.
    const char16_t key = EvtId == CommandEventId::Text && Str.size() == 1 ? Str.front() : 0;
    if (EvtId == CommandEventId::Cancel) {
        return Finish(form);
    }
    if (m_nStep == 1) {
        if (EvtId == CommandEventId::Point) {
            CopyToClipboard(form, X, Y);
            return Finish(form);
        }
        // Going back keeps the rooms picked so far, so others can be added before Enter is pressed
        // again.
        if (key == kF8) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_nStep = 0;
            mdlGeneral::SetPromptText(kPickPrompt);
        }
        return false;
    }
    if (EvtId == CommandEventId::Point) {
        const std::int32_t picked = mdlCommon::PickRoom(doc, kPickMessage, X, Y);
        if (picked == -1) {
            UpdateRoomSelection(doc, -1);
            return false;
        }
        // An element without a room name ends the command with nothing copied.
        if (doc.ReadElementStr(picked, RoomRecordLayout::sRoomName.Position).empty()) {
            return Finish(form);
        }
        UpdateRoomSelection(doc, picked);
        if (!m_elements.empty()) {
            mdlGeneral::SetPromptText(kConfirmPrompt);
        }
        return false;
    }
    // Taking back the only picked room leaves the list without its elements; with an empty list
    // Enter does nothing, so step 1 is not reached without something to copy.
    if (key == kF8 && !m_pickedRooms.empty()) {
        m_pickedRooms.pop_back();
        m_pickedElements.pop_back();
        UpdateRoomSelection(doc, 0);
    } else if (key == kEnter && !m_elements.empty()) {
        m_nStep = 1;
        mdlGeneral::SetPromptText(kBasePrompt);
    }
    return false;
}
