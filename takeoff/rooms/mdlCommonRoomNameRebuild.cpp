// Writing edited room data into a room's elements, and laying room-name texts straight again.
#include "rooms/mdlCommonRoomNameRebuild.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "framework/frmCADView.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/mdlCommonRoomValues.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/runtime/Runtime.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mdlCommon {

namespace {

// Writes a set of room values into the elements that carry one room's record number, and replaces
// name texts that lie at an angle or come from a paste. The room writer walks the live elements of
// the room and takeoff layers and passes each match to the field writer, which skips bytes that
// are already right. The text rebuild works on the control's current attributes: it loads those of
// the old text, adjusts them, adds a new text, copies the record over and only then deletes the
// old one. A paste can first run the room dialog, whose accepted values go through the same room
// writer.
constexpr std::int16_t kTextType = 11;
constexpr int kMaxTextPoints = 10;

bool IsRoomLayerName(const std::u16string& name) {
    return runtime::TextEquals(name, u"Room") || runtime::TextEquals(name, u"RoomName");
}

// Only the name is used; the three flags are there because the layer query fills them as well.
std::u16string LayerNameOf(DocumentControl& doc, std::int32_t elementNo) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    doc.GetLayerNoInfo(doc.ElementLayer(elementNo), name, active, visible, selectable);
    return name;
}

// A text field written over its whole width, so the bytes of a longer old text behind the
// new one's end do not survive.
bool WriteTextField(DocumentControl& doc, std::int32_t elementNo, const RecordField& field,
                    const std::u16string& text) {
    UserAreaBytes bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(field.Width), 0));
    bytes.SetStrField(0, field.Width, text);
    return mdlCommon::WriteFieldBytes(doc, elementNo, field.Position, bytes.Bytes());
}

// True also when the field already holds the value, since WriteFieldBytes then leaves the element
// alone.
bool WriteIntField(DocumentControl& doc, std::int32_t elementNo, const RecordField& field,
                   std::int16_t value) {
    UserAreaBytes bytes(std::vector<std::uint8_t>(2, 0));
    bytes.SetInt(0, value);
    return mdlCommon::WriteFieldBytes(doc, elementNo, field.Position, bytes.Bytes());
}

// Restores the control's attributes, draw lock and the mouse pointer however the rebuild ends.
class RebuildScope {
public:
    explicit RebuildScope(CVelmoraCtrl& control) : m_control(control) {
        m_pointer = forms::MousePointer();
        forms::SetMousePointer(forms::vbDefault);
        m_control.SetDrawLock(automation::True);
        m_control.PushAttr();
    }
    // The lock is released before ReDraw so that the redraw can show the result, and PopAttr drops
    // the attributes and angle the rebuild set for its new text.
    ~RebuildScope() {
        m_control.SetDrawLock(automation::False);
        m_control.PopAttr();
        m_control.ReDraw();
        forms::SetMousePointer(m_pointer);
    }
    RebuildScope(const RebuildScope&) = delete;
    RebuildScope& operator=(const RebuildScope&) = delete;

private:
    CVelmoraCtrl& m_control;
    int m_pointer = 0;
};

// Opens the room data dialog for the pasted room of the text; when confirmed, writes the data
// into the room and gives the new name. The draw lock is released while the dialog shows.
void EditPastedRoom(frmCADView& form, std::int32_t elementNo, std::u16string& text) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetDrawLock(automation::False);
    control.ReDraw();
    FigureRecord record;
    ReadFigureRecord(doc, elementNo, record);
    // The record is made the current room before the dialog is loaded; after confirmation the
    // values are read back from CurrentRoomValues.
    SetCurrentRoomFromRecord(record);
    const TakeoffSlot& slot = record.Slots.front();
    frmCmdRoomDataEdit dialog;
    dialog.Load();
    dialog.setData(&form, record.dFloorArea, slot.sFormulaArea, record.dFloorLength,
                   slot.sFormulaLength, true, record.nRoomType, record.dCeilingHeight, true);
    dialog.ShowModal();
    if (dialog.pb_bOk()) {
        const CurrentRoomValuesType& v = CurrentRoomValues;
        RoomDataFields fields;
        fields.nFinishClassCode = v.nFinishClassCode;
        fields.sStair = v.sStair;
        fields.nRoomNo = v.nRoomNo;
        fields.sRoomName = v.sRoomName;
        fields.sPlaceName = v.sPlaceName;
        fields.nPart = v.nPart;
        // The area kind is taken from the dialog itself, unlike the other fields, which come from
        // the shared current values.
        fields.nRoomType = dialog.pv_nRoomType;
        // The record number is read from the pasted text, so every matching element of that room
        // gets the data, not this text alone. On cancel neither the room nor `text` changes.
        ApplyRoomDataToRoom(doc, doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position),
                            fields);
        text = v.sRoomName;
    }
    // The caller still has a text to add and delete, so the lock is taken again here; RebuildScope
    // releases it at the end.
    control.SetDrawLock(automation::True);
}

} // namespace

// Compares before writing, so an element that already holds these bytes is not touched and counts
// as success. The comparison needs the whole range inside the held area: 2 bytes at position 10
// need at least 12 held bytes. Any other range goes straight to WriteElementBytes, whose result is
// returned.
bool WriteFieldBytes(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                     const std::vector<std::uint8_t>& bytes) {
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::vector<std::uint8_t>& held = area.Bytes();
    if (position >= 0 && static_cast<std::size_t>(position) + bytes.size() <= held.size() &&
        std::equal(bytes.begin(), bytes.end(), held.begin() + position)) {
        return true;
    }
    return doc.WriteElementBytes(elementNo, position, bytes);
}

// Names that are empty or that the drawing has no layer for are left out, so the result can be
// shorter than the name list, or empty.
std::vector<std::int16_t> RoomAndTakeoffLayers(DocumentControl& doc) {
    std::vector<std::u16string> names{u"Room", u"RoomName"};
    std::vector<std::u16string> takeoff;
    mdlDevelopTools::GetTakeoffLayerNames(takeoff);
    names.insert(names.end(), takeoff.begin(), takeoff.end());
    std::vector<std::int16_t> layers;
    for (const std::u16string& name : names) {
        std::int16_t layer = -1;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (!name.empty() && doc.GetLayerNameInfo(name, layer, active, visible, selectable) &&
            layer >= 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// A text on a takeoff layer labels a row there and is no room name, so ApplyRoomDataToRoom passes
// over it.
bool IsRowLabel(DocumentControl& doc, std::int32_t elementNo, bool onRoomLayers) {
    return !onRoomLayers && doc.ElementType(elementNo) == kTextType;
}

// `withCount` is true for elements on the two room layers. It lets the count be written and also
// turns on the hole line check, so on a takeoff layer neither applies. False when the element does
// not exist or any one field could not be written.
bool WriteRoomDataFields(DocumentControl& doc, std::int32_t elementNo,
                         const RoomDataFields& fields, bool withCount) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    namespace R = RoomRecordLayout;
    // A hole's lines keep their short record, the room's number and no more (-1 as area marks
    // them): a name written there is one the batch edit and the area change never update.
    if (withCount && mdlCommon::IsRoomHoleLine(doc, elementNo)) {
        return WriteIntField(doc, elementNo, R::nRoomNo, fields.nRoomNo);
    }
    bool ok = WriteIntField(doc, elementNo, R::nFinishClassCode, fields.nFinishClassCode);
    // `ok` stands on the right of && so that each field is still written after an earlier one has
    // failed.
    ok = WriteIntField(doc, elementNo, R::nRoomNo, fields.nRoomNo) && ok;
    ok = WriteTextField(doc, elementNo, R::sRoomName, fields.sRoomName) && ok;
    ok = WriteTextField(doc, elementNo, R::sPlaceName, fields.sPlaceName) && ok;
    ok = WriteTextField(doc, elementNo, R::sStair, fields.sStair) && ok;
    // Figures on the takeoff layers keep the value they hold in this field, as the room's count is
    // not written over it.
    if (withCount) {
        ok = WriteIntField(doc, elementNo, R::nPart, fields.nPart) && ok;
    }
    return WriteIntField(doc, elementNo, R::nRoomType, fields.nRoomType) && ok;
}

// Returns how many elements took all their fields; an element with a failed field is not counted,
// though its other fields may have been written. A record number of zero or less names no room and
// writes nothing.
int ApplyRoomDataToRoom(DocumentControl& doc, std::int16_t recNo, const RoomDataFields& fields) {
    if (recNo <= 0) {
        return 0;
    }
    const std::vector<std::int16_t> layers = RoomAndTakeoffLayers(doc);
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    const std::int16_t nameLayer = mdlDevelopTools::LayerNoOfName(doc, u"RoomName");
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> numberLayers;
    doc.LiveElementLayers(numbers, numberLayers);
    int written = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int16_t layer = numberLayers[i];
        if (layer < 0 || std::find(layers.begin(), layers.end(), layer) == layers.end() ||
            doc.GetUserAreaInt(numbers[i], RoomRecordLayout::nRecNum.Position) != recNo) {
            continue;
        }
        const bool onRoomLayers = layer == roomLayer || layer == nameLayer;
        if (IsRowLabel(doc, numbers[i], onRoomLayers)) {
            continue;
        }
        if (WriteRoomDataFields(doc, numbers[i], fields, onRoomLayers)) {
            ++written;
        }
    }
    return written;
}

// Gives the opposite anchor, so that a text turned by half a circle still covers the same place: 0
// becomes 8, 1 becomes 7 and 4 stays 4. A value outside 0 to 8 is returned as it is.
std::int16_t MirroredTextPosition(std::int16_t position) {
    return position >= 0 && position <= 8 ? static_cast<std::int16_t>(8 - position) : position;
}

// Returns true on every path, also when nothing was rebuilt; a replacement shows only in
// `elementNo`, which then holds the new text's number. Callers must not go on using the old
// number.
bool RebuildRoomNameText(frmCADView& form, std::int32_t& elementNo, bool editAfterPaste) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    RebuildScope scope(control);
    const auto element = control.GetDrawElement(elementNo);
    if (!element || element->GetType() != kTextType) {
        return true;
    }
    std::array<double, kMaxTextPoints> xs{};
    std::array<double, kMaxTextPoints> ys{};
    std::int16_t count = 0;
    QString shown;
    if (element->GetTextStringData(count, kMaxTextPoints, xs.data(), ys.data(), shown) ==
            automation::False ||
        count < 1) {
        return true;
    }
    // The count is capped at the array size, because AddString below reads that many points from
    // xs and ys.
    count = std::min<std::int16_t>(count, kMaxTextPoints);
    std::u16string text = shown.toStdU16String();
    // Loads the old text's attributes into the control. The angle and position read below are
    // these, and the new text is added with them.
    control.SetElmAttr(elementNo);
    bool changed = false;
    bool laidFlat = false;
    if (IsRoomLayerName(LayerNameOf(doc, elementNo))) {
        if (editAfterPaste) {
            EditPastedRoom(form, elementNo, text);
            // Set even when the dialog was cancelled, so a pasted room name is always made anew.
            changed = true;
        }
        // Room names are laid at angle 0 whatever their slant; up to 0.01 either way counts as
        // flat already.
        if (std::abs(control.GetTextAngle()) > 0.01) {
            control.SetTextAngle(0.0);
            changed = true;
            laidFlat = true;
        }
    }
    const double angle = control.GetTextAngle();
    // Turns a text that would read upside down: 200 becomes 380, then 20, and 180 becomes 0.
    // Upright texts at 90 or 270 fall outside the limits and stay. A room name just laid flat
    // needs no turn.
    if (!laidFlat && angle > 91.0 && angle < 269.0) {
        const double turned = angle + 180.0;
        control.SetTextAngle(turned >= 360.0 ? turned - 360.0 : turned);
        control.SetTextPosition(MirroredTextPosition(control.GetTextPosition()));
        changed = true;
    }
    if (!changed) {
        return true;
    }
    const std::int32_t added =
        control.AddString(count, xs.data(), ys.data(), QString::fromStdU16String(text));
    // Without a new text the old one stays in place under its own number.
    if (added <= 0) {
        return true;
    }
    // The record is copied while the old element still exists, so this must come before the
    // Delete.
    CopyRoomRecord(added, elementNo);
    control.Delete(1, &elementNo);
    elementNo = added;
    return true;
}

} // namespace mdlCommon
