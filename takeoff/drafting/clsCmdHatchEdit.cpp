// Hatch edit: the dialog, the pick over the visible area layers, the new hatch in the old
// outline with the old records, and the colour of the row's other elements.
#include "drafting/clsCmdHatchEdit.h"

#include "drafting/BlDialog.h"

#include "figures/frmHatchEdit.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

namespace S = DrawingSettingsArea;
namespace T = TakeoffSlotLayout;

// The dialog fills the m_ settings and each pick applies them. A pick selects hatches on the
// visible area layers, takes the one with the smallest box, notes the elements sharing its record
// and detail numbers, builds the replacement, and only then recolours those elements. The settings
// change only when the dialog is confirmed, so all picks between two dialogs use the same values.
// InputMode is shared with the command manager and is reset on leaving.
constexpr char16_t kPrompt[] =
    u"設定を変更するハッチングを選択して下さい　Enter･･･再設定　Esc･･･終了";
constexpr char16_t kNoHatch[] = u"なし";
// Used both for the pick's type mask and for the check in IsTakeoffHatch; the two must agree.
constexpr std::int16_t kHatchType = 15;

// The room record number and the first row's detail number of an element's user data.
bool RowOf(DocumentControl& doc, std::int32_t element, std::int16_t& record, std::int16_t& detail) {
    // The order here fixes the order of the values read: index 0 is the room record, index 1 the
    // row. When the read fails, the outputs keep what the caller put in them.
    const std::array<std::int32_t, 2> positions{RoomRecordLayout::nRecNum.Position,
                                                T::nDetailNum.Position};
    std::array<std::int16_t, 2> values{};
    std::int16_t type = 0;
    if (!doc.ReadElementInts(element, positions, values, type)) {
        return false;
    }
    record = values[0];
    detail = values[1];
    return true;
}

// Zero in either number means no room or no row, so such a hatch is passed over. The type is
// tested first, which spares other elements the record read.
bool IsTakeoffHatch(DocumentControl& doc, std::int32_t element) {
    std::int16_t record = 0, detail = 0;
    return doc.ElementType(element) == kHatchType && RowOf(doc, element, record, detail) &&
           record > 0 && detail > 0;
}

} // namespace

// The coarseness factor times the drawing scale, a tenth of that for the pattern kNoHatch. With a
// factor of 1 and s = 100 the result is 100, or 10 for kNoHatch. An empty coarseness counts as the
// normal word.
double clsCmdHatchEdit::HatchScale(const std::u16string& pattern, const std::u16string& coarseness,
                                   double s) {
    const std::u16string word = coarseness.empty() ? std::u16string(u"普通") : coarseness;
    double scale = mdlCommon::GetHatchDensityFactor(word) * s;
    if (runtime::TextEquals(pattern, kNoHatch)) {
        scale /= 10.0;
    }
    return scale;
}

bool clsCmdHatchEdit::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    // The dialog reports whether it was confirmed, while Execute reports whether the command is
    // over, hence the negation.
    return !ShowHatchDialog(*Form);
}

// The starting values are read from the drawing settings on each call, so a dialog reopened with
// Enter shows the drawing's defaults again, not the last choice. When it is not confirmed, the m_
// settings stay untouched and InputMode is reset.
bool clsCmdHatchEdit::ShowHatchDialog(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    std::u16string pattern = control.GetUserAreaStr(S::HatchPattern.Position).toStdU16String();
    double angle = control.GetUserAreaDouble(S::HatchAngle.Position);
    std::u16string coarseness = control.GetUserAreaStr(S::HatchDensity.Position).toStdU16String();
    std::int16_t color = control.GetUserAreaInt(S::AreaColor.Position);

    auto dialog = std::make_unique<frmHatchEdit>(MainWindowOwner());
    dialog->Load();
    dialog->setData(pattern, coarseness, angle, color);
    mdlGeneral::SetPromptText(kPrompt);
    forms::SetMousePointer(forms::vbDefault);
    dialog->ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    bool confirmed = false;
    // The values must be fetched before Unload and reset take the dialog away.
    dialog->GetData(pattern, coarseness, angle, color, confirmed);
    dialog->Unload();
    dialog.reset();

    if (confirmed) {
        m_pattern = pattern;
        // The normal word replaces an empty one here too, because ChangeHatch writes this text
        // into the hatch record.
        m_coarseness = coarseness.empty() ? std::u16string(u"普通") : coarseness;
        m_angle = angle;
        m_color = color;
        m_scale = HatchScale(pattern, coarseness, control.GetUserAreaDouble(S::Scale.Position));
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    } else {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    }
    return confirmed;
}

bool clsCmdHatchEdit::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                  double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                  double& Y) {
    if (EvtId == CommandEventId::Cancel || Form == nullptr) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return EvtId == CommandEventId::Cancel;
    }
    if (EvtId == CommandEventId::Point) {
        PickAndChange(*Form, X, Y);
        return false;
    }
    if (EvtId == CommandEventId::Text && Str == EnterText) {
        // Leaving the reopened dialog without confirming ends the command, as it does in Execute.
        return !ShowHatchDialog(*Form);
    }
    return false;
}

void clsCmdHatchEdit::PickAndChange(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    control.SetDrawLock(automation::True);
    std::int32_t found = 0;
    {
        mdlCommon::AttrScope attributes(doc);
        control.ClearElementMask();
        std::vector<std::int16_t> layers;
        for (std::int16_t i = 0; i < 30; ++i) {
            const std::u16string name = mdlDevelopTools::GetAreaLayerName(i);
            std::int16_t number = 0;
            bool active = false, visible = false, selectable = false;
            if (!doc.GetLayerNameInfo(name, number, active, visible, selectable)) {
                continue;
            }
            // All three flags follow visibility: a layer that is visible but not selectable
            // becomes selectable for the pick, and a hidden one is switched off entirely.
            doc.SetLayerNameInfo(name, visible, visible, visible);
            if (visible) {
                layers.push_back(number);
            }
        }
        // Without a visible area layer nothing may be picked (an empty list would pass all).
        if (!layers.empty()) {
            control.SetElementMask(2, static_cast<std::int16_t>(layers.size()), layers.data());
            std::int16_t types[] = {kHatchType};
            control.SetElementMask(1, 1, types);
            // The result only tells whether anything was hit; the hatch to change is chosen from
            // the whole selection by SelectSmallHatch.
            found = mdlCommon::PickNearestFirst(doc, x, y, 1);
        }
    }
    control.ClearElementMask();
    if (found > 0) {
        const std::int32_t hatch = SelectSmallHatch(form);
        if (hatch > 0) {
            // Must come before ChangeHatch, which deletes the old hatch and with it the records
            // that name the row. The new hatch is not in this list; it gets its colour when it is
            // drawn.
            const std::vector<std::int32_t> related = GetRelatedElements(doc, hatch);
            if (ChangeHatch(form, hatch) > 0) {
                for (std::int32_t element : related) {
                    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
                    // The current attributes are read first so that line type, width and layer can
                    // be handed back unchanged with the new colour.
                    if (doc.GetElementAttr(element, color, lineType, width, layer)) {
                        control.AttrChange(element, m_color, lineType, width, layer);
                    }
                }
            }
        }
        control.ClearSelect();
    }
    control.SetDrawLock(automation::False);
    control.ReDraw();
    control.BeginCmd();
}

// Size is the area of the extent box, not of the outline, so an L-shaped hatch counts with its
// full box. A 4 by 5 hatch (20) lying inside a 10 by 10 one (100) wins, which keeps inner hatches
// reachable.
std::int32_t clsCmdHatchEdit::SelectSmallHatch(frmCADView& form) {
    DocumentControl& doc = form.Document();
    std::int32_t best = 0;
    double bestSize = 0.0;
    for (std::int32_t element : doc.SelectElements()) {
        if (!IsTakeoffHatch(doc, element)) {
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!doc.GetArea(element, x1, y1, x2, y2)) {
            continue;
        }
        const double size = std::abs(x2 - x1) * std::abs(y2 - y1);
        // Among hatches of one size the earliest selected wins.
        if (best == 0 || size < bestSize) {
            best = element;
            bestSize = size;
        }
    }
    return best;
}

// Scans the whole drawing without a type test, so any element with matching records counts. Both
// numbers must agree: row 3 of room 1 does not match row 3 of room 2.
std::vector<std::int32_t> clsCmdHatchEdit::GetRelatedElements(DocumentControl& doc,
                                                              std::int32_t hatch) {
    std::vector<std::int32_t> related;
    std::int16_t record = 0, detail = 0;
    if (hatch <= 0 || !RowOf(doc, hatch, record, detail) || record <= 0 || detail <= 0) {
        return related;
    }
    for (std::int32_t element : doc.DrawElements()) {
        std::int16_t r = 0, d = 0;
        if (element != hatch && RowOf(doc, element, r, d) && r == record && d == detail) {
            related.push_back(element);
        }
    }
    return related;
}

// The old hatch is deleted last, after the new one exists and carries its records; each earlier
// return gives 0 and leaves the old hatch in place.
std::int32_t clsCmdHatchEdit::ChangeHatch(frmCADView& form, std::int32_t hatch) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    if (hatch <= 0) {
        return 0;
    }
    std::int16_t count = 0;
    std::vector<double> xs, ys;
    if (!mdlCommon::GetHatchOutline(doc, hatch, count, xs, ys) || count < 3) {
        return 0;
    }
    // A closed outline repeats its first point at its end; the polygon takes it once.
    std::int16_t n = count;
    // The x and y differences are summed against 0.1, so a nearly closed outline counts as closed.
    // A square given as five points goes on with n = 4; the arrays keep their length and only n
    // shrinks.
    if (std::abs(xs[0] - xs[static_cast<std::size_t>(n - 1)]) +
            std::abs(ys[0] - ys[static_cast<std::size_t>(n - 1)]) <
        0.1) {
        --n;
    }
    // Checked again because three points whose last repeats the first leave only two, which
    // enclose no area.
    if (n < 3) {
        return 0;
    }
    std::int32_t added = 0;
    {
        mdlCommon::AttrScope attributes(doc);
        control.SetElmAttr(hatch);
        // Set after the old hatch's attributes are taken over, so that the chosen colour is the
        // one that stands.
        control.SetLineColor(m_color);
        control.SetHatchInfo(QString::fromStdU16String(WidePath(ProgramFile(u"HATCH.INI"))),
                             QString::fromStdU16String(m_pattern), m_angle, m_scale);
        added = mdlCommon::AddHatchInPolygon(doc, 0.0, 0.0, n, xs, ys);
        if (added > 0) {
            mdlCommon::HideHatchIfNone(added);
        }
    }
    if (added <= 0) {
        return 0;
    }
    // The whole user data goes over; its hatch record then names the hatch it now has.
    UserAreaBytes area = doc.ReadElementArea(hatch);
    // Only angle, coarseness and pattern are rewritten in the copied bytes; room record and row
    // number go over as they were, so the new hatch can be found by a later pick.
    WriteDouble(area, T::dHatchAngle, m_angle);
    WriteStr(area, T::sHatchDensity, m_coarseness);
    WriteStr(area, T::sHatchPattern, m_pattern);
    // Without its records the new hatch would belong to no row, so it is removed again and the old
    // one remains.
    if (!doc.WriteElementBytes(added, 0, area.Bytes())) {
        control.Delete(1, &added);
        return 0;
    }
    control.Delete(1, &hatch);
    return added;
}
