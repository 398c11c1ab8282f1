// Roof floors and parapets: the roof floor, drawn as a rectangle or a closed point row,
// becomes a hatch and an outline on "Area"; the parapet and its coping, drawn as one open row
// along the roof edge, become one line per segment and member on "Length". Every figure
// carries the room's header and its member's row.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroKeys.h"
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

// Settings fields handed to RoundBySetting: the Value fields round a finished area or length, the
// Term fields round the lengths and heights from which formulas are put together.
constexpr std::int32_t AreaValueField = 26;
constexpr std::int32_t AreaTermField = 28;
constexpr std::int32_t LengthValueField = 30;
constexpr std::int32_t LengthTermField = 32;
constexpr std::int32_t FrameWidthField = 596;
constexpr char16_t ParapetPrompt[] = u"パラペット・笠木の範囲を点列で指定して下さい";
constexpr char16_t NoHeight[] = u"パラペット高さの値が未入力です。";
constexpr char16_t NoOutline[] = u"範囲は3点以上の異なる点で指定して下さい。";
// These indices are used for both pv_udtFigure.Slots and m_settings.Members, so the two lists must
// keep the same member order.
constexpr std::size_t Floor = 0;
constexpr std::size_t Parapet = 1;
constexpr std::size_t Coping = 2;

std::u16string Text(double v) {
    return mdlCommon::FormulaNumber(v);
}

// One value shown for correction; False after Cancel.
bool AskValue(double& value, const std::u16string& caption) {
    frmFormulaPoint point;
    point.Load();
    // The form works on lists, so the single value travels as a list of one. It is copied back
    // only after OK, so on Cancel the caller's value is unchanged.
    std::vector<double> v = {value};
    point.setData(v, 1, caption, false);
    forms::SetMousePointer(forms::vbDefault);
    point.ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    bool ok = false;
    point.GetData(v, 1, ok);
    point.Unload();
    forms::SetMousePointer(forms::vbDefault);
    if (ok) {
        value = v[0];
    }
    return ok;
}

} // namespace

// Drives the measuring by pv_nState: 0 takes the floor's first corner or its point row, 1 the
// second corner, 2 the points of the parapet run. True ends the command, with the input mode set
// to None; false waits for the next event.
bool clsCmdSynchroInspect::EventAction5(frmCADView& form, std::int16_t& EvtId, std::u16string& Str,
                                        double X, double Y) {
    // A member counts as chosen when its slot exists and has a finish code.
    const auto chosen = [this](std::size_t slot) {
        return slot < pv_udtFigure.Slots.size() && !pv_udtFigure.Slots[slot].sFinishCode.empty();
    };
    const auto finish = [this] {
        m_rubber.reset();
        SetInputMode(mdlCmdManager::InputModes::None);
        return true;
    };
    // Enter without a roof floor: on to the parapet run, or back to the dialog.
    const auto toParapet = [&] {
        if (!chosen(Parapet) && !chosen(Coping)) {
            return finish();
        }
        // The state is set after ResetPointInput, so the reset can't undo the change of stage.
        mdlGeneral::SetPromptText(ParapetPrompt);
        ResetPointInput();
        pv_nState = 2;
        return false;
    };
    if (EvtId == CommandEventId::Cancel) {
        return finish();
    }
    if (pv_nState == 1) {
        if (EvtId == CommandEventId::Point) {
            m_rubber.reset();
            // The follow-up question comes only after a recorded rectangle. Otherwise
            // MeasureRoofRect has already reset the input and asked for a new first corner.
            return MeasureRoofRect(form, X, Y) ? AfterRoofFloor() : false;
        }
        // Enter in place of the second corner ends the command and records nothing.
        return IsEnter(EvtId, Str) ? finish() : false;
    }
    if (pv_nState == 0 && m_settings.bRect) {
        if (EvtId == CommandEventId::Point) {
            form.Document().ClearSelect();
            // The first corner is kept as picked; MeasureRoofRect sorts the two corners, so they
            // may be given in either direction.
            pv_dStartX = X;
            pv_dStartY = Y;
            AnchorRubber(form);
            mdlGeneral::SetPromptText(u"矩形の2点目を入力して下さい｡");
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
            pv_nState = 1;
            return false;
        }
        return IsEnter(EvtId, Str) ? toParapet() : false;
    }
    if (pv_nState != 0 && pv_nState != 2) {
        return false;
    }
    // State 2 gets here even when bRect is set, because the parapet is entered as a point row in
    // both cases.
    const bool parapet = pv_nState == 2;
    if (EvtId == CommandEventId::Point) {
        AppendRowPoint(form, X, Y);
        mdlGeneral::SetPromptText(
            parapet ? u"点列を指定して下さい　Enter:確定　Esc:キャンセル　F8:パラメータバック"
                    : u"点列選択終了時にはEnterを押してください。");
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        return false;
    }
    if (IsEnter(EvtId, Str)) {
        if (parapet) {
            // Fewer than two points make no segment. RecordParapet relies on this check, as it
            // sizes its list of lengths with the point count minus 1.
            if (pv_nPntCount < 2) {
                return finish();
            }
            m_rubber.reset();
            // The result isn't used: recorded, refused or cancelled, the points are dropped and
            // state 2 waits for another run.
            RecordParapet(form);
            ResetPointInput();
            pv_nState = 2;
            return false;
        }
        m_rubber.reset();
        // Fewer than three points enclose no area. They are discarded, and Enter then means going
        // on to the parapet or, if none is chosen, ending.
        if (pv_nPntCount < 3) {
            return toParapet();
        }
        return MeasureRoofRow(form) ? AfterRoofFloor() : false;
    }
    if (IsF8(EvtId, Str)) {
        if (!DropRowPoint(form, parapet)) {
            // EvtId is passed by reference, so the caller sees the sign change: when no point
            // could be dropped, an id of 8 goes back as -8.
            EvtId = static_cast<std::int16_t>(-EvtId);
        }
        mdlGeneral::SetPromptText(parapet ? u"点列確定時にはEnterを押してください。"
                                          : u"点列選択終了時はEnterを押してください。");
    }
    return false;
}

// After a roof floor (recorded or not): the next roof floor, or the parapet run when the user
// goes on to it. True when the user ends the pass.
bool clsCmdSynchroInspect::AfterRoofFloor() {
    // Reset before the question, so whichever stage follows starts without the points of the floor
    // just measured.
    ResetPointInput();
    const std::u16string next =
        m_settings.bRect ? u"矩形の一点目を指定して下さい" : u"屋上床の範囲を点列で指定して下さい";
    // The size test covers both slots, since Coping is the highest index read here.
    const bool parapet =
        pv_udtFigure.Slots.size() > Coping && (!pv_udtFigure.Slots[Parapet].sFinishCode.empty() ||
                                               !pv_udtFigure.Slots[Coping].sFinishCode.empty());
    if (!parapet) {
        mdlGeneral::SetPromptText(next);
        return false;
    }
    // Yes leads to state 2, No back to state 0 for another floor, and any other answer ends the
    // command.
    const int answer =
        forms::MsgBox(u"続けてパラペット/笠木の計測に入りますか？", forms::vbYesNoCancel);
    if (answer == forms::vbYes) {
        mdlGeneral::SetPromptText(ParapetPrompt);
        pv_nState = 2;
        return false;
    }
    if (answer == forms::vbNo) {
        mdlGeneral::SetPromptText(next);
        pv_nState = 0;
        return false;
    }
    SetInputMode(mdlCmdManager::InputModes::None);
    return true;
}

// The roof floor from the closed point row. False when nothing was measured: the row starts
// again for the next roof floor.
bool clsCmdSynchroInspect::MeasureRoofRow(frmCADView& form) {
    DocumentControl& doc = form.Document();
    std::vector<double> xs, ys;
    bool recorded = false;
    // CloseOutline fills xs and ys. If it fails, recorded stays false and the code at the end asks
    // for a new row.
    if (CloseOutline(xs, ys)) {
        double area = 0.0, perimeter = 0.0;
        if (form.VelmoraControl().GetAreaSizePoly(static_cast<std::int16_t>(xs.size()), xs.data(),
                                                  ys.data(), area,
                                                  perimeter) == automation::False) {
            // After a failed measurement the form starts from 0 and not from a half-set result.
            area = 0.0;
            perimeter = 0.0;
        }
        // Millimetres to metres: 8000 by 6000 gives 48000000 / 1000000 = 48 square metres and a
        // perimeter of 28000 / 1000 = 28.
        area /= 1000000.0;
        perimeter /= 1000.0;
        // Mode 0 is an area, 1 a length, anything else a count. It starts as a count, which also
        // holds when there are no member settings.
        std::int16_t mode = 2;
        if (!m_settings.Members.empty()) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[Floor].sUnit, mode);
        }
        double count = 1.0;
        // Only the value the unit needs is confirmed; the others keep their computed or starting
        // value. RecordRoof works out the mode from the same unit and stores just the matching
        // one.
        const bool ok = mode == 0   ? AskValue(area, u"屋上床点列計測　面積値(㎡)")
                        : mode == 1 ? AskValue(perimeter, u"屋上床点列計測　長さ(ｍ)")
                                    : AskValue(count, u"屋上床点列計測　個所");
        if (ok) {
            const std::int16_t places = runtime::CInt(count).ValueOr(1);
            recorded = RecordRoof(form, xs, ys, Text(RoundBySetting(doc, area, AreaValueField)),
                                  Text(RoundBySetting(doc, perimeter, LengthValueField)), places);
        }
    }
    // Covers an unusable outline, a cancelled form and a failed record. After success the reset is
    // left to AfterRoofFloor.
    if (!recorded) {
        ResetPointInput();
        mdlGeneral::SetPromptText(u"屋上床の範囲を点列で指定して下さい");
    }
    return recorded;
}

// Measures the rectangle between the stored first corner and X, Y. Returns true only if RecordRoof
// made the figures; in the other cases it resets the input itself.
bool clsCmdSynchroInspect::MeasureRoofRect(frmCADView& form, double X, double Y) {
    DocumentControl& doc = form.Document();
    // Sorting makes width and height positive for any drag direction. Corners (5000, 1000) and
    // (2000, 3000) give x from 2000 to 5000 and y from 1000 to 3000, so W is 3 and H is 2.
    const double x1 = std::min(pv_dStartX, X), x2 = std::max(pv_dStartX, X);
    const double y1 = std::min(pv_dStartY, Y), y2 = std::max(pv_dStartY, Y);
    bool recorded = false;
    if (x1 == x2 || y1 == y2) {
        // A rectangle without width or height is a single line, not a roof.
        forms::MsgBox(NoOutline, forms::vbOKOnly);
    } else {
        // The first corner is repeated as the fifth point to close the outline. These coordinates
        // stay as picked: correcting W or H in the form changes the formulas, not the drawn
        // rectangle.
        const std::vector<double> xs = {x1, x2, x2, x1, x1};
        const std::vector<double> ys = {y1, y1, y2, y2, y1};
        double W = (x2 - x1) / 1000.0;
        double H = (y2 - y1) / 1000.0;
        std::int16_t mode = 2;
        if (!m_settings.Members.empty()) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[Floor].sUnit, mode);
        }
        double count = 1.0;
        bool ok = false;
        // A count needs no dimensions. Area and length share the form for width and height,
        // because both formulas are built from the two sides.
        if (mode == 2) {
            ok = AskValue(count, u"屋上床点列計測　個所");
        } else {
            frmFormulaRect rect;
            rect.Load();
            rect.setData(W, H);
            forms::SetMousePointer(forms::vbDefault);
            rect.ShowModal();
            forms::SetMousePointer(forms::vbHourglass);
            rect.GetData(W, H, ok);
            rect.Unload();
            forms::SetMousePointer(forms::vbDefault);
        }
        if (ok) {
            // The sides are rounded before they enter the text, so the result is worked out from
            // the rounded sides. With 3 and 2 the formulas are 3*2 = 6 and (3+2)*2 = 10.
            const std::u16string w = Text(RoundBySetting(doc, W, AreaTermField));
            const std::u16string h = Text(RoundBySetting(doc, H, AreaTermField));
            recorded = RecordRoof(form, xs, ys, w + u"*" + h, u"(" + w + u"+" + h + u")*2",
                                  runtime::CInt(count).ValueOr(1));
        }
    }
    if (!recorded) {
        ResetPointInput();
        mdlGeneral::SetPromptText(u"矩形の一点目を指定して下さい");
    }
    return recorded;
}

// Makes the hatch and its outline as one undo step, with the quantity that the floor's unit asks
// for. Both formulas are passed in, but only one is stored. False means that no figure was kept in
// the drawing.
bool clsCmdSynchroInspect::RecordRoof(frmCADView& form, const std::vector<double>& xs,
                                      const std::vector<double>& ys,
                                      const std::u16string& areaFormula,
                                      const std::u16string& lengthFormula, std::int16_t count) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::Beep();
        return false;
    }
    FillMemberSlots();
    // The header comes from the room and the rows from the members: the slots are set aside, the
    // room's record replaces the rest, and the slots are put back. FillMemberSlots has to run
    // before this, or the rows set aside would not be the filled ones.
    std::vector<TakeoffSlot> members = std::move(pv_udtFigure.Slots);
    pv_udtFigure = room;
    pv_udtFigure.Slots = std::move(members);
    // A copy, so formulas and quantities of this floor don't remain in pv_udtFigure. The slot list
    // must not be empty here.
    TakeoffSlot slot = pv_udtFigure.Slots[Floor];
    if (slot.sFinishCode.empty()) {
        return false;
    }
    std::int16_t mode = 2;
    mdlCommon::GetUnitMeasureMode(m_settings.Members[Floor].sUnit, mode);
    if (mode == 1) {
        slot.sFormulaLength = lengthFormula;
        // The quantity is evaluated from the formula text and then rounded, so it follows from
        // what is stored next to it.
        slot.dLength = RoundBySetting(doc, FormulaValue(doc, lengthFormula), LengthValueField);
    } else if (mode == 0) {
        slot.sFormulaArea = areaFormula;
        slot.dArea = RoundBySetting(doc, FormulaValue(doc, areaFormula), AreaValueField);
    } else {
        slot.nCount = count;
    }
    pv_nMemberCode = {mode, 0, synchro::Roof + 1};
    slot.nSynchroMemberCode = MemberCode();

    bool ok = false;
    // The early returns are all above this line; below it each path reaches the unlock.
    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        // Declared after attributes and so destroyed before it: the step is closed while the
        // attribute scope still exists.
        UndoStep step(control);
        mdlCommon::SetAreaLineColor();
        mdlCommon::SetAttrByPartCode(u"SYNC_ROOF");
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Area", true, true, true);
        const std::int32_t hatch = mdlCommon::AddHatchInPolygon(
            doc, 0.0, 0.0, static_cast<std::int16_t>(xs.size()), xs, ys);
        mdlCommon::HideHatchIfNone(hatch);
        // The width is changed for the outline only and restored straight after. Without a hatch
        // no outline is drawn, and the id 0 makes the check below fail.
        const std::int16_t width = doc.LineWidth();
        doc.SetLineWidth(doc.ReadDrawingArea().GetInt(FrameWidthField));
        const std::int32_t outline = hatch > 0 ? doc.AddPoly(xs, ys) : 0;
        doc.SetLineWidth(width);
        mdlCommon::FigureRecord record = pv_udtFigure;
        // The record keeps the number of slots but only the first is filled, so the parapet and
        // coping rows don't appear on the floor's figures.
        record.Slots.assign(pv_udtFigure.Slots.size(), TakeoffSlot{});
        record.Slots[0] = slot;
        // The record number is the one copied from the room's header, so the detail number is
        // looked up for that room.
        mdlCommon::GetNextDetailNo(record.nRecNum, record.Slots[0].nDetailNum);
        // The hatch and its outline carry the same record, or neither is made.
        ok = hatch > 0 && outline > 0 && mdlCommon::WriteFigureRecord(doc, hatch, record) &&
             mdlCommon::WriteFigureRecord(doc, outline, record);
        if (ok) {
            step.Commit();
        } else {
            step.RollBack();
            forms::Beep();
        }
    }
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    return ok;
}

// The parapet and its coping along the open row. Nothing is recorded when the room cannot be
// read, a height they need is missing, or the lengths are cancelled.
bool clsCmdSynchroInspect::RecordParapet(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::Beep();
        return false;
    }
    FillMemberSlots();
    // Both arrays are indexed by member, so entry 0 for the floor is unused. A member without
    // settings keeps mode 2, a count.
    std::array<std::int16_t, 3> mode{2, 2, 2};
    std::array<bool, 3> chosen{};
    for (std::size_t m = Parapet; m <= Coping; ++m) {
        chosen[m] = m < pv_udtFigure.Slots.size() && !pv_udtFigure.Slots[m].sFinishCode.empty();
        if (m < m_settings.Members.size()) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[m].sUnit, mode[m]);
        }
        // A height of 0 would give an area of 0 with a formula that looks measured.
        if (chosen[m] && mode[m] == 0 && !(m_settings.dData[0] > 0.0)) {
            // Stops the whole run, even if only one of the two members needs the height. Nothing
            // has been drawn or locked yet.
            forms::MsgBox(NoHeight, forms::vbOKOnly);
            return false;
        }
    }

    // At least two points are required, which EventAction5 checks before the call. With 0 points,
    // n - 1 would wrap around to a huge size.
    const std::size_t n = static_cast<std::size_t>(pv_nPntCount);
    std::vector<double> L(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // One length per segment, in metres: four points give three entries, and L[i] runs from
        // point i to point i + 1.
        L[i] = doc.Get2PDist(pv_dPntX[i], pv_dPntY[i], pv_dPntX[i + 1], pv_dPntY[i + 1]) / 1000.0;
    }
    {
        frmFormulaPoint point;
        point.Load();
        point.setData(L, static_cast<std::int16_t>(L.size()),
                      u"屋上パラペット/笠木　1個所毎の長さ(ｍ)", false);
        forms::SetMousePointer(forms::vbDefault);
        point.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        // Corrected lengths come back into L and are used for the formulas only; the lines below
        // are still drawn through the picked points.
        point.GetData(L, static_cast<std::int16_t>(L.size()), ok);
        point.Unload();
        forms::SetMousePointer(forms::vbDefault);
        if (!ok) {
            return false;
        }
    }
    std::u16string joined;
    double sum = 0.0;
    for (std::size_t i = 0; i < L.size(); ++i) {
        // Each term is rounded by itself, while sum adds the unrounded lengths. With two decimals,
        // three segments of 2.004 give terms that add up to 6, but a t of 6.01.
        joined += (i == 0 ? u"" : u"+") + Text(RoundBySetting(doc, L[i], LengthTermField));
        sum += L[i];
    }
    const double t = RoundBySetting(doc, sum, LengthTermField);
    const double p = RoundBySetting(doc, m_settings.dData[0] / 1000.0, LengthTermField);

    // As in RecordRoof, the room's header goes around the member slots, which are moved out and
    // back so that the assignment doesn't overwrite them.
    std::vector<TakeoffSlot> members = std::move(pv_udtFigure.Slots);
    pv_udtFigure = room;
    pv_udtFigure.Slots = std::move(members);

    bool ok = true;
    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        UndoStep step(control);
        mdlCommon::SetLengthLineAttributes();
        mdlCommon::SetAttrByPartCode(u"SYNC_PARAPET");
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Length", true, true, true);
        std::int16_t next = 0;
        // Fetched once and counted up per chosen member, so parapet and coping get successive
        // numbers within the room.
        mdlCommon::GetNextDetailNo(pv_udtFigure.nRecNum, next);
        for (std::size_t m = Parapet; ok && m <= Coping; ++m) {
            if (!chosen[m]) {
                continue;
            }
            TakeoffSlot& s = pv_udtFigure.Slots[m];
            // A line figure carries its quantity in the header's count, area or perimeter
            // field, where the list and the output read it, as the reference measuring writes
            // it; the room's own quantities are no part of a parapet run, and the slot's
            // quantities stay 0.
            mdlCommon::FigureRecord record = pv_udtFigure;
            record.nPart = 0;
            record.dFloorArea = 0.0;
            record.dFloorLength = 0.0;
            s.dArea = 0.0;
            s.dLength = 0.0;
            s.nCount = 0;
            if (mode[m] == 2) {
                // One for the run, whatever the number of segments.
                record.nPart = 1;
            } else if (mode[m] == 0) {
                // Segments of 4.5 and 3 with a height of 1.2 give (4.5+3)*1.2, an area of 9.
                s.sFormulaArea = u"(" + joined + u")*" + Text(p);
                record.dFloorArea =
                    RoundBySetting(doc, FormulaValue(doc, s.sFormulaArea), AreaValueField);
            } else {
                // The parapet is written as the one total, the coping as the sum of its segments.
                s.sFormulaLength = m == Parapet ? Text(t) : joined;
                record.dFloorLength =
                    RoundBySetting(doc, FormulaValue(doc, s.sFormulaLength), LengthValueField);
            }
            pv_nMemberCode = {mode[m], static_cast<std::int16_t>(m), synchro::Roof + 1};
            s.nSynchroMemberCode = MemberCode();
            s.nDetailNum = next++;
            // The slots copied into record above predate the changes made to s, so they are
            // blanked and s is copied in only now, when its formula, code and detail number are
            // complete.
            record.Slots.assign(pv_udtFigure.Slots.size(), TakeoffSlot{});
            record.Slots[0] = s;
            // Each segment's line carries the same record with the quantity of the whole run. A
            // failed write stops this loop and, through ok, the loop over the members.
            for (std::size_t i = 0; ok && i + 1 < n; ++i) {
                const std::int32_t line =
                    doc.AddLine(pv_dPntX[i], pv_dPntY[i], pv_dPntX[i + 1], pv_dPntY[i + 1]);
                // A point picked twice makes no line; its segment only counts as 0.
                if (line > 0) {
                    ok = mdlCommon::WriteFigureRecord(doc, line, record);
                }
            }
        }
        if (ok) {
            // Parapet and coping are committed together, so one undo removes both, and a failure
            // in the second also removes the first.
            step.Commit();
        } else {
            step.RollBack();
            forms::Beep();
        }
    }
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    return ok;
}
