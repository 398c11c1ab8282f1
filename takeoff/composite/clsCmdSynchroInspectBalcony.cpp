// Balconies: a rectangle or a closed point row records the balcony floor (less the footprint
// of the handrail walls on its edges) and its soffit as one hatch and one outline on "Area",
// both carrying the room's header and the members' rows.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroKeys.h"
#include "composite/SynchroRefSupport.h"
#include "composite/frmFormulaPoint.h"
#include "composite/frmFormulaRect.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace {

using synchro::IsEnter;
using synchro::IsF8;
using synchro::SetInputMode;

// These numbers pick the setting RoundBySetting rounds by. The term field serves the sides and the
// wall thickness before they are written into a formula, the value fields serve evaluated results.
// The point row also rounds its corrected area and lengths by the area value field.
constexpr std::int32_t AreaValueField = 26;
constexpr std::int32_t AreaTermField = 28;
constexpr std::int32_t LengthValueField = 30;
constexpr char16_t RowPrompt[] =
    u"点列を指定して下さい。　Enter:確定　Esc:終了　F8:パラメータバック";
constexpr char16_t NoOutline[] = u"範囲は3点以上の異なる点で指定して下さい。";

// The written digits count: the text built from them is what FormulaValue evaluates later, so a
// number has to be rounded before it comes here.
std::u16string Text(double v) {
    return mdlCommon::FormulaNumber(v);
}

} // namespace

// Runs again after each measured balcony, whether it was recorded, cancelled or refused, so the
// command stays ready for the next one. The coordinate arrays keep one spare entry even with no
// point picked, the layout the shared point row relies on.
void clsCmdSynchroInspect::StartBalconyInput(frmCADView& /*form*/) {
    m_rubber.reset();
    pv_nState = 0;
    pv_nPntCount = 0;
    pv_dPntX.assign(1, 0.0);
    pv_dPntY.assign(1, 0.0);
    mdlGeneral::SetPromptText(m_settings.bRect
                                  ? u"矩形の一点目を指定して下さい。   Enter：再設定　Esc：終了"
                                  : RowPrompt);
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
}

// Returns true when the input is over and false while more events are wanted. A rectangle needs
// two points, told apart by pv_nState; a point row collects points until Enter.
bool clsCmdSynchroInspect::EventAction4(frmCADView& form, std::int16_t& EvtId, std::u16string& Str,
                                        double X, double Y) {
    if (EvtId == CommandEventId::Cancel) {
        m_rubber.reset();
        SetInputMode(mdlCmdManager::InputModes::None);
        return true;
    }
    if (m_settings.bRect) {
        // Enter ends the rectangle input even after the first corner, and that corner is dropped.
        if (IsEnter(EvtId, Str)) {
            m_rubber.reset();
            SetInputMode(mdlCmdManager::InputModes::None);
            return true;
        }
        if (EvtId != CommandEventId::Point) {
            return false;
        }
        // The start corner has to be stored before AnchorRubber, which fixes the rubber rectangle
        // at pv_dStartX and pv_dStartY.
        if (pv_nState == 0) {
            form.Document().ClearSelect();
            pv_dStartX = X;
            pv_dStartY = Y;
            AnchorRubber(form);
            mdlGeneral::SetPromptText(u"矩形の2点目を指定して下さい");
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
            pv_nState = 1;
            return false;
        }
        // The restart follows whatever the measuring did, so a flat rectangle or a cancelled
        // dialog also leads back to the first corner.
        MeasureBalconyRect(form, X, Y);
        StartBalconyInput(form);
        return false;
    }

    if (EvtId == CommandEventId::Point) {
        AppendRowPoint(form, X, Y);
        mdlGeneral::SetPromptText(RowPrompt);
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        return false;
    }
    if (IsEnter(EvtId, Str)) {
        m_rubber.reset();
        // Two points enclose nothing, so Enter with fewer than three leaves the command instead of
        // measuring.
        if (pv_nPntCount < 3) {
            SetInputMode(mdlCmdManager::InputModes::None);
            return true;
        }
        MeasureBalconyRow(form);
        StartBalconyInput(form);
        return false;
    }
    if (IsF8(EvtId, Str)) {
        // False means there was no point left to take back. The event id then goes back to the
        // caller negated, while the return value stays false. Removing the last remaining point
        // still counts as done.
        if (!DropRowPoint(form, false)) {
            EvtId = static_cast<std::int16_t>(-EvtId);
        }
        mdlGeneral::SetPromptText(u"点列選択終了時はEnterを押してください。");
    }
    return false;
}

void clsCmdSynchroInspect::MeasureBalconyRect(frmCADView& form, double X, double Y) {
    DocumentControl& doc = form.Document();
    m_rubber.reset();
    // Sorting the corners makes the direction of the drag irrelevant: the outline below starts at
    // the lower left whichever corner came first.
    const double x1 = std::min(pv_dStartX, X), x2 = std::max(pv_dStartX, X);
    const double y1 = std::min(pv_dStartY, Y), y2 = std::max(pv_dStartY, Y);
    if (x1 == x2 || y1 == y2) {
        // A rectangle without width or height is a single line, not a balcony.
        forms::MsgBox(NoOutline, forms::vbOKOnly);
        return;
    }
    // A closed ring: four corners with the first repeated, hence five points.
    const std::vector<double> xs = {x1, x2, x2, x1, x1};
    const std::vector<double> ys = {y1, y1, y2, y2, y1};
    double W = (x2 - x1) / 1000.0;
    double H = (y2 - y1) / 1000.0;
    {
        frmFormulaRect rect;
        rect.Load();
        // The dialog may correct W and H. Only the formulas follow the correction; the figure is
        // still drawn from the picked corners.
        rect.setData(W, H);
        forms::SetMousePointer(forms::vbDefault);
        rect.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        rect.GetData(W, H, ok);
        rect.Unload();
        forms::SetMousePointer(forms::vbDefault);
        if (!ok) {
            return;
        }
    }
    // The sides are rounded before they enter the text. L is the longer side, which loses the wall
    // thickness at both ends, and S the shorter, which loses it once. A balcony of 3 by 1.5 with
    // walls of 0.15 gives (3-0.15*2)*(1.5-0.15).
    const double Wr = RoundBySetting(doc, W, AreaTermField);
    const double Hr = RoundBySetting(doc, H, AreaTermField);
    const double L = W >= H ? Wr : Hr;
    const double S = W >= H ? Hr : Wr;
    // The area and wall length arguments stay 0 here, because the rectangle's floor formula is
    // built from L and S alone.
    RecordBalcony(form, xs, ys, Text(Wr) + u"*" + Text(Hr),
                  u"(" + Text(Wr) + u"+" + Text(Hr) + u")*2", L, S, 0.0, 0.0, true);
}

// Closes the picked row, lets the user correct the measured values and hands the rounded sums to
// RecordBalcony. CloseOutline has already told the user when the row is no outline.
void clsCmdSynchroInspect::MeasureBalconyRow(frmCADView& form) {
    DocumentControl& doc = form.Document();
    std::vector<double> xs, ys;
    if (!CloseOutline(xs, ys)) {
        return;
    }
    const std::size_t n = xs.size();
    double a = 0.0, perimeter = 0.0;
    if (form.VelmoraControl().GetAreaSizePoly(static_cast<std::int16_t>(n), xs.data(), ys.data(), a,
                                              perimeter) == automation::False) {
        // A failed measurement goes on as 0, and the dialog still opens with it.
        a = 0.0;
    }
    // The ring repeats its first point, so n points make n - 1 edges: four corners give five
    // points and four lengths.
    std::vector<double> s(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        s[i] = doc.Get2PDist(xs[i], ys[i], xs[i + 1], ys[i + 1]) / 1000.0;
    }
    // Edge lengths are offered only when the floor member has a finish, since only the floor
    // deducts the handrail walls.
    const bool floor = !pv_udtFigure.Slots[0].sFinishCode.empty();
    // Entry 0 is the area and the edges follow from entry 1. The summing loop below depends on
    // this order.
    std::vector<double> v = {a / 1000.0 / 1000.0};
    if (floor) {
        v.insert(v.end(), s.begin(), s.end());
    }
    const auto count = static_cast<std::int16_t>(v.size());
    std::vector<std::int16_t> ticks;
    {
        frmFormulaPoint point;
        point.Load();
        point.setData(v, count,
                      floor ? u"バルコニー点列計測　上：面積値(㎡)　下：手摺壁(ｍ)"
                            : u"バルコニー点列計測　面積値(㎡)",
                      floor);
        forms::SetMousePointer(forms::vbDefault);
        point.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        point.GetData(v, count, ok, &ticks);
        point.Unload();
        forms::SetMousePointer(forms::vbDefault);
        if (!ok) {
            return;
        }
    }
    // All corrected edges make the perimeter, the ticked ones the length of handrail wall. Edges
    // of 3, 1.5, 3 and 1.5 with the first two ticked give 9 and 4.5. Without a floor the dialog
    // showed no edges, so the measured ones are summed.
    double P0 = 0.0, Lh0 = 0.0;
    if (floor) {
        for (std::size_t k = 1; k < v.size(); ++k) {
            P0 += v[k];
            if (k < ticks.size() && ticks[k] != 0) {
                Lh0 += v[k];
            }
        }
    } else {
        for (const double length : s) {
            P0 += length;
        }
    }
    const double A = RoundBySetting(doc, v[0], AreaValueField);
    const double P = RoundBySetting(doc, P0, AreaValueField);
    const double Lh = RoundBySetting(doc, Lh0, AreaValueField);
    RecordBalcony(form, xs, ys, Text(A), Text(P), 0.0, 0.0, A, Lh, false);
}

void clsCmdSynchroInspect::RecordBalcony(frmCADView& form, const std::vector<double>& xs,
                                         const std::vector<double>& ys,
                                         const std::u16string& areaText,
                                         const std::u16string& perimeterText, double L, double S,
                                         double A, double Lh, bool rectangle) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::Beep();
        return;
    }
    // Assigning the room's record replaces the slots too. The member rows are therefore moved out
    // first and put back after, which leaves the room's header with the members' rows.
    FillMemberSlots();
    std::vector<TakeoffSlot> members = std::move(pv_udtFigure.Slots);
    pv_udtFigure = room;
    pv_udtFigure.Slots = std::move(members);

    const double t = RoundBySetting(doc, m_settings.dData[0] / 1000.0, AreaTermField);
    const auto N = static_cast<std::int16_t>(runtime::Round(m_settings.dData[1]));
    const std::u16string count = runtime::CStr(static_cast<int>(N));
    std::int16_t floorMode = 2;
    if (!m_settings.Members.empty()) {
        mdlCommon::GetUnitMeasureMode(m_settings.Members[0].sUnit, floorMode);
    }
    // The check runs before anything is drawn, and only for a floor measured by area. The two
    // sides of a rectangle are passed separately because two negative sides multiply to a positive
    // area: (0.2-0.15*2)*(0.1-0.15) is 0.005.
    if (!pv_udtFigure.Slots[0].sFinishCode.empty() && floorMode == 0 &&
        !synchroref::BalconyFloorLeft(
            doc, rectangle ? std::vector<std::u16string>{Text(L) + u"-" + Text(t) + u"*2",
                                                         Text(S) + u"-" + Text(t)}
                           : std::vector<std::u16string>{Text(A) + u"-(" + Text(Lh) + u"*" +
                                                         Text(t) + u")"})) {
        forms::MsgBox(synchroref::NoBalconyFloor, forms::vbOKOnly);
        return;
    }
    for (std::size_t m = 0; m < 2; ++m) {
        TakeoffSlot& slot = pv_udtFigure.Slots[m];
        slot.nDetailNum = 0;
        if (slot.sFinishCode.empty()) {
            continue;
        }
        // Mode 0 measures area, 1 length and 2 a count; a member without an entry in the settings
        // is counted.
        std::int16_t mode = 2;
        if (m < m_settings.Members.size()) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[m].sUnit, mode);
        }
        if (mode == 1) {
            slot.sFormulaLength = perimeterText + (N != 1 ? u"*" + count : u"");
            slot.dLength =
                RoundBySetting(doc, FormulaValue(doc, slot.sFormulaLength), LengthValueField);
        } else if (mode == 0) {
            std::u16string formula = areaText;
            // Only the floor loses the footprint of the walls. The soffit keeps the full area
            // text.
            if (m == 0) {
                formula = rectangle ? u"(" + Text(L) + u"-" + Text(t) + u"*2)*(" + Text(S) + u"-" +
                                          Text(t) + u")"
                                    : Text(A) + u"-(" + Text(Lh) + u"*" + Text(t) + u")";
            }
            if (N != 1) {
                // The floor of a point row is a difference and needs brackets before it is
                // multiplied. (4.5-(6*0.15))*2 is 7.2, while without the outer brackets only the
                // deduction would double and leave 2.7. The other texts are single numbers or
                // products and take the factor directly.
                formula =
                    m == 0 && !rectangle ? u"(" + formula + u")*" + count : formula + u"*" + count;
            }
            slot.sFormulaArea = formula;
            // The value of the whole text, places included, rounded once: a rounded single
            // place times the places is not what the formula says. Areas keep the area
            // decimals, whichever way the outline was drawn.
            slot.dArea = RoundBySetting(doc, FormulaValue(doc, formula), AreaValueField);
        } else {
            slot.nCount = N;
        }
        // The code packs member and mode: a floor by length is 501, a soffit by area 510.
        slot.nSynchroMemberCode = static_cast<std::int16_t>(500 + m * 10 + mode);
    }

    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        UndoStep step(control);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Area", true, true, true);
        mdlCommon::SetAreaLineColor();
        mdlCommon::SetAttrByPartCode(u"SYNC_BALCONY");
        const std::int32_t hatch = mdlCommon::AddHatchInPolygon(
            doc, 0.0, 0.0, static_cast<std::int16_t>(xs.size()), xs, ys);
        mdlCommon::HideHatchIfNone(hatch);
        const std::int32_t outline = doc.AddPoly(xs, ys);
        // The next free number is asked for once and counted on here, as neither row is written
        // yet. If it is 7, floor and soffit get 7 and 8; a soffit alone gets 7.
        std::int16_t next = 0;
        mdlCommon::GetNextDetailNo(pv_udtFigure.nRecNum, next);
        for (std::size_t m = 0; m < 2; ++m) {
            if (!pv_udtFigure.Slots[m].sFinishCode.empty()) {
                pv_udtFigure.Slots[m].nDetailNum = next++;
            }
        }
        // Both figures carry the record, or neither is made.
        if (hatch > 0 && outline > 0 && mdlCommon::WriteFigureRecord(doc, hatch, pv_udtFigure) &&
            mdlCommon::WriteFigureRecord(doc, outline, pv_udtFigure)) {
            step.Commit();
        } else {
            step.RollBack();
            forms::Beep();
        }
    }
    // Reached after commit and rollback alike, since nothing returns while the drawing is locked.
    control.SetDrawLock(automation::False);
    doc.ReDraw();
}
