// The room data edit command: pick a room, edit its data in the dialog, write the room.
#include "rooms/clsCmdRoomDataEdit.h"
#include "figures/mdlCommonRoomPick.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonLookups.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "rooms/mdlCommonRoomNameRebuild.h"
#include "rooms/mdlCommonRoomValues.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Edits the data of one picked room at a time and writes it to the elements that carry the room's
// record number, row labels excepted. A point event goes to EditRoomAt, which selects the room's
// elements, loads its record into the shared CurrentRoomValues, runs the modal dialog and after OK
// takes the values back from there. Elements are found by record number, not by remembered element
// numbers, because RemakeText replaces a text with a new element. Writing, renaming and restyling
// run in that order inside one undo step.
constexpr char16_t kPrompt[] = u"情報を書き換える部屋を選択して下さい";
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;
constexpr std::int16_t kText = 11;
// Both the size of the point arrays and the limit handed to GetTextStringData, so the two must
// stay equal.
constexpr int kMaxTextPoints = 10;

// Ties an element to its room through the record number in its user data; EditRoomAt takes zero or
// less as belonging to no room.
std::int16_t RoomOf(DocumentControl& doc, std::int32_t elementNo) {
    return doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position);
}

// The outline lines, arcs and name texts of a room, in collection order.
std::vector<std::int32_t> OutlineAndNames(frmCADView& form, std::int16_t recNo,
                                          std::span<const std::int16_t> types) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    // The mask narrows the list by layer and element type. The record number lies in the user
    // data, so the loop below compares it element by element.
    ElementMaskScope mask(control);
    const std::array<std::int16_t, 2> layers{mdlDevelopTools::LayerNoOfName(doc, u"Room"),
                                             mdlDevelopTools::LayerNoOfName(doc, u"RoomName")};
    mask.Set(ElementMaskScope::Layers, layers);
    mask.Set(ElementMaskScope::Types, types);
    std::vector<std::int32_t> found;
    const auto masked = control.GetMaskedElements();
    // Without a masked list the count is 0 and the caller gets an empty vector.
    const std::int32_t count = masked ? masked->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto element = masked->GetItem(i);
        if (element && element->GetUserAreaInt(RoomRecordLayout::nRecNum.Position) == recNo) {
            // Numbers are collected instead of acting on the list directly:
            // ApplyRoomDisplayAttributes adds and deletes texts while it walks the result, and a
            // text made there is not visited again.
            found.push_back(element->GetElmNo());
        }
    }
    return found;
}

// A length in metres as the drawing rounds perimeters: to its 2, 3 or 4 decimals.
double RoundedMetres(double millimetres, std::int16_t decimals) {
    const double metres = millimetres / 1000.0;
    // A setting outside 2 to 4 leaves the length unrounded.
    if (decimals < 2 || decimals > 4) {
        return metres;
    }
    // With 2 decimals, 3456.7 mm becomes 3.4567 m, then 345.67, rounded to 346, and so 3.46.
    const double scale = std::pow(10.0, decimals);
    return std::round(metres * scale) / scale;
}

// Looks through the drawing's elements on whatever layer, since takeoff figures lie outside the
// room layers. The record number and a non-zero detail number must sit on the same element; the
// first such element settles it.
bool HasTakeoff(DocumentControl& doc, std::int16_t recNo) {
    const std::array<std::int32_t, 2> positions{RoomRecordLayout::nRecNum.Position,
                                                TakeoffSlotLayout::nDetailNum.Position};
    for (const std::int32_t e : doc.DrawElements()) {
        std::array<std::int16_t, 2> values{};
        std::int16_t type = 0;
        if (doc.ReadElementInts(e, positions, values, type) && values[0] == recNo &&
            values[1] != 0) {
            return true;
        }
    }
    return false;
}

// The wording of a text; empty when it cannot be read.
QString TextOf(CVelmoraCtrl& control, std::int32_t text) {
    const auto element = control.GetDrawElement(text);
    std::array<double, kMaxTextPoints> xs{};
    std::array<double, kMaxTextPoints> ys{};
    std::int16_t count = 0;
    QString wording;
    // The control reports failure through its return value, so both a missing element and an
    // unreadable text end in an empty wording.
    if (!element || element->GetTextStringData(count, kMaxTextPoints, xs.data(), ys.data(),
                                               wording) == automation::False) {
        return {};
    }
    return wording;
}

// Re-creates a text with the same points under the control's current attributes, the new
// wording and the old text's whole user data; the new element's number, 0 when none was made
// (the old text then stays as it was).
std::int32_t RemakeText(CVelmoraCtrl& control, std::int32_t oldText, const QString* wording) {
    const auto element = control.GetDrawElement(oldText);
    if (!element) {
        return 0;
    }
    std::array<double, kMaxTextPoints> xs{};
    std::array<double, kMaxTextPoints> ys{};
    std::int16_t count = 0;
    QString text;
    if (element->GetTextStringData(count, kMaxTextPoints, xs.data(), ys.data(), text) ==
            automation::False ||
        count < 1) {
        return 0;
    }
    // The arrays hold ten points; a larger count reported by the control would make AddString read
    // past their end.
    count = std::min<std::int16_t>(count, kMaxTextPoints);
    const std::int32_t added =
        control.AddString(count, xs.data(), ys.data(), wording != nullptr ? *wording : text);
    if (added <= 0) {
        return 0;
    }
    // The user data is copied while the old text still exists, and the old text goes last. From
    // here on its number is dead, so callers must use the returned one.
    mdlCommon::CopyRoomRecord(added, oldText);
    control.Delete(1, &oldText);
    return added;
}

} // namespace

bool clsCmdRoomDataEdit::Execute(frmCADView*& /*Form*/) {
    mdlGeneral::SetPromptText(kPrompt);
    return false;
}

bool clsCmdRoomDataEdit::Eventaction(frmCADView*& Form, std::int16_t& EvtId,
                                     std::u16string& /*Str*/, double& /*Value*/,
                                     std::int16_t& /*Button*/, double& X, double& Y) {
    if (EvtId == CommandEventId::Cancel) {
        mdlCmdManager::State().InputMode = 0;
        return true;
    }
    // Events other than a point leave the command waiting, and a missing form ends the call before
    // it is dereferenced.
    if (EvtId != CommandEventId::Point || Form == nullptr) {
        return false;
    }
    return EditRoomAt(*Form, X, Y);
}

RoomDisplayAttributes clsCmdRoomDataEdit::ReadRoomDisplayAttributes(frmCADView& form,
                                                                    std::int16_t recNo) {
    RoomDisplayAttributes found;
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    const std::array<std::int16_t, 2> types{kText, kLine};
    // The loop loads each element's attributes into the control's current ones in order to read
    // them, which is why it runs inside an attribute scope.
    mdlCommon::AttrScope attributes(doc);
    for (const std::int32_t e : OutlineAndNames(form, recNo, types)) {
        control.SetElmAttr(e);
        const std::int16_t type = doc.ElementType(e);
        // Colour 0 means "not found yet": a line with colour 0 is overwritten by the next line.
        // Text height 0 and an empty font work the same way for the texts.
        if (type == kLine && found.Color == 0) {
            found.Color = control.GetLineColor();
            found.LineType = control.GetLineType();
            found.LineWidth = control.GetLineWidth();
        } else if (type == kText) {
            if (found.TextHeight == 0) {
                found.TextHeight = static_cast<std::int16_t>(control.GetTextHeight());
            }
            if (found.Font.empty()) {
                found.Font = control.GetTextFont().toStdU16String();
            }
        }
        if (found.Color > 0 && found.TextHeight > 0) {
            break;
        }
    }
    return found;
}

void clsCmdRoomDataEdit::ApplyRoomDisplayAttributes(frmCADView& form, std::int16_t recNo,
                                                    const RoomDisplayAttributes& a) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    const std::array<std::int16_t, 2> types{kText, kLine};
    mdlCommon::AttrScope attributes(doc);
    // Lines are changed in place and keep their numbers. Texts are made again under the control's
    // current attributes, so their element numbers change and a number held from before the call
    // no longer leads to the text.
    for (const std::int32_t e : OutlineAndNames(form, recNo, types)) {
        control.SetElmAttr(e);
        const std::int16_t type = doc.ElementType(e);
        if (type == kLine) {
            control.AttrChange(e, a.Color, a.LineType, a.LineWidth, -1);
            continue;
        }
        if (type != kText) {
            continue;
        }
        // Height and width are read before the setters below overwrite them. The width follows the
        // ratio: a text 300 high and 240 wide that becomes 500 high gets 500 * 240 / 300 = 400.
        const std::int32_t h0 = control.GetTextHeight();
        const std::int32_t w0 = control.GetTextWidth();
        control.SetTextHeight(a.TextHeight);
        control.SetTextColor(a.Color);
        control.SetLineColor(a.Color);
        control.SetTextFrameColor(a.Color);
        control.SetTextArrowColor(a.Color);
        control.SetTextFont(QString::fromStdU16String(a.Font));
        // A text of height 0 has no ratio to keep: it takes the width of its new height, as a
        // name text is made, so that it can be seen again.
        control.SetTextWidth(h0 > 0 ? static_cast<std::int32_t>(
                                          std::lround(static_cast<double>(a.TextHeight) * w0 / h0))
                                    : a.TextHeight);
        // No wording is passed, so the text keeps its own; only its looks change.
        RemakeText(control, e, nullptr);
    }
}

bool clsCmdRoomDataEdit::EditRoomAt(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    // A click that names no room passes without a word, as a click beside a room always did.
    const std::int32_t picked = std::max<std::int32_t>(0, mdlCommon::PickRoom(doc, u"", x, y));
    // An element can be picked and still carry no room number. Both cases return before anything
    // is selected or changed, and false keeps the command waiting for the next click.
    if (picked == 0 || RoomOf(doc, picked) <= 0) {
        return false;
    }
    m_nRecNum = RoomOf(doc, picked);

    // The room shows selected while the dialog is open; its perimeter is summed on the way.
    const std::int16_t decimals =
        ReadInt(doc.ReadDrawingArea(), DrawingSettingsArea::LengthDecimals);
    double perimeter = 0.0;
    const std::array<std::int16_t, 3> outlineTypes{kText, kLine, kArc};
    // The name texts are selected along with the outline, but only lines and arcs add to the
    // perimeter.
    for (const std::int32_t e : OutlineAndNames(form, m_nRecNum, outlineTypes)) {
        control.AddSelect(e);
        const std::int16_t type = doc.ElementType(e);
        if (type == kLine) {
            // Each side is rounded before it is added, so the total matches the sum of the rounded
            // sides. With 2 decimals, 1234 mm and 2344 mm give 1.23 + 2.34 = 3.57, where rounding
            // the sum 3.578 would give 3.58.
            perimeter += RoundedMetres(mdlDevelopTools::GetLineLength(doc, e), decimals);
        } else if (type == kArc) {
            perimeter += RoundedMetres(mdlDevelopTools::GetArcLength(doc, e), decimals);
        }
    }
    // Found out before the dialog opens: the dialog is told, and after OK the same flag keeps the
    // heights of a room with takeoff from being written.
    const bool hasTakeoff = HasTakeoff(doc, m_nRecNum);
    mdlCommon::FigureRecord record;
    // A line of a hole holds no room record of its own: the room's is read elsewhere.
    mdlCommon::ReadFigureRecord(doc, mdlCommon::RoomRecordElement(picked), record);
    // This must come before the dialog, because the values written after OK are read from
    // CurrentRoomValues. Loading another room into it in between would write that room's data
    // here.
    mdlCommon::SetCurrentRoomFromRecord(record);
    const RoomDisplayAttributes before = ReadRoomDisplayAttributes(form, m_nRecNum);

    frmCmdRoomDataEdit dialog;
    dialog.Load();
    dialog.SetRoomAttr(before);
    // The room's own area and perimeter formulas are in the first slot. The reference points into
    // record, which must outlive its use.
    const TakeoffSlot& slot = record.Slots.front();
    dialog.setData(&form, record.dFloorArea, slot.sFormulaArea, perimeter, slot.sFormulaLength,
                   hasTakeoff, record.nRoomType, record.dCeilingHeight, false);
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    // The dialog's values are taken before it is unloaded. They are read on Cancel too, but used
    // only when ok is true.
    m_nRoomType = dialog.pv_nRoomType;
    m_dCeil = dialog.getHeightData();
    forms::SetMousePointer(forms::vbHourglass);
    const bool ok = dialog.pb_bOk();
    if (ok) {
        // Every element of the room changes in one step, which Undo takes back whole.
        UndoStep step(control);
        const CurrentRoomValuesType& v = CurrentRoomValues;
        mdlCommon::RoomDataFields fields;
        fields.nFinishClassCode = v.nFinishClassCode;
        fields.sStair = v.sStair;
        fields.nRoomNo = v.nRoomNo;
        fields.sRoomName = v.sRoomName;
        fields.sPlaceName = v.sPlaceName;
        fields.nPart = v.nPart;
        // The room type is the one field taken from the dialog itself; the others come from
        // CurrentRoomValues.
        fields.nRoomType = m_nRoomType;
        const std::vector<std::int16_t> layers = mdlCommon::RoomAndTakeoffLayers(doc);
        const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
        const std::int16_t nameLayer = mdlDevelopTools::LayerNoOfName(doc, u"RoomName");
        std::vector<std::int32_t> numbers;
        std::vector<std::int16_t> numberLayers;
        // Fills two parallel lists: numbers[i] lies on layer numberLayers[i].
        doc.LiveElementLayers(numbers, numberLayers);
        std::int32_t nameText = 0;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const std::int32_t e = numbers[i];
            const std::int16_t layer = numberLayers[i];
            // The layer tests come first, so the user data is read only for elements on a room or
            // takeoff layer.
            if (layer < 0 || std::find(layers.begin(), layers.end(), layer) == layers.end() ||
                RoomOf(doc, e) != m_nRecNum) {
                continue;
            }
            const bool onRoomLayers = layer == roomLayer || layer == nameLayer;
            if (mdlCommon::IsRowLabel(doc, e, onRoomLayers)) {
                continue; // it keeps its row
            }
            mdlCommon::WriteRoomDataFields(doc, e, fields, onRoomLayers);
            // Heights stay as they are once the room has takeoff, and hole lines on the room
            // layers are left out because they hold no full room record.
            if (!hasTakeoff && !(onRoomLayers && mdlCommon::IsRoomHoleLine(doc, e))) {
                // One block of 16 bytes holds two doubles, the ceiling height at 0 and the wood
                // height at 8. It is written from the ceiling height's position, so the wood
                // height must follow directly after it in the record.
                UserAreaBytes heights(std::vector<std::uint8_t>(16, 0));
                heights.SetDouble(0, m_dCeil);
                heights.SetDouble(8, v.dWoodHeight);
                mdlCommon::WriteFieldBytes(doc, e, RoomRecordLayout::dCeilingHeight.Position,
                                           heights.Bytes());
            }
            // The text is only noted here and remade after the loop. By then it holds the new
            // fields, which RemakeText copies to its successor. If there are several texts, the
            // last one counts.
            if (onRoomLayers && doc.ElementType(e) == kText) {
                nameText = e;
            }
        }
        // A room without a readable name text only gets a beep; the data already written to its
        // other elements stays and is committed.
        if (nameText == 0 || !control.GetDrawElement(nameText)) {
            forms::Beep();
        } else if (TextOf(control, nameText) != QString::fromStdU16String(v.sRoomName)) {
            // Drawing is locked while one text is deleted and another added, then the view is
            // redrawn once after unlocking.
            control.SetDrawLock(automation::True);
            {
                mdlCommon::AttrScope attributes(doc);
                // The old text's attributes become current, so the renamed text looks the same.
                control.SetElmAttr(nameText);
                const QString name = QString::fromStdU16String(v.sRoomName);
                RemakeText(control, nameText, &name);
            }
            control.ClearSelect();
            control.SetDrawLock(automation::False);
            control.ReDraw();
        } else {
            // The name as it stands: its text is not made again.
            control.ClearSelect();
        }
        const RoomDisplayAttributes after = dialog.GetRoomAttr();
        // Restyling runs after renaming and finds the texts again by record number, so it reaches
        // the text just remade. Equal attributes skip it and leave the texts alone.
        if (!(after == before)) {
            ApplyRoomDisplayAttributes(form, m_nRecNum, after);
            control.ReDraw();
        }
        // Committed last, so that data, new name and new looks go into the same step.
        step.Commit();
    } else {
        control.ClearSelect();
    }
    dialog.Unload();
    mdlDevelopTools::UpdateMaxRoomRecordNo();
    mdlDevelopTools::FindRoomNo(0);
    forms::SetMousePointer(forms::vbDefault);
    // OK gives false and the command waits for another room; Cancel gives true and ends it.
    return !ok;
}
