// Openings: a rectangle or a closed point row on a wall figure of the picked room deducts the
// opening from the wall's area rows and records the opening figure, with its reveal member
// when one was chosen.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroKeys.h"
#include "composite/frmFormulaPoint.h"
#include "composite/frmFormulaRect.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonPlacement.h"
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

constexpr std::int16_t HatchType = 15;
constexpr std::int16_t RectangleRubber = 7;
constexpr std::int16_t PolylineRubber = 8;

} // namespace

// Redraws the rubber band for the whole point row. The old band is ended before the control's
// fixed points change, and the new one is started after they are set. The control numbers its
// fixed points from 1, the arrays from 0, hence i + 1.
void clsCmdSynchroInspect::AnchorPointRow(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_rubber.reset();
    for (std::int16_t i = 0; i < pv_nPntCount; ++i) {
        control.SetFixedPoint(static_cast<std::int16_t>(i + 1), pv_dPntX[i], pv_dPntY[i]);
    }
    m_rubber.emplace(control, PolylineRubber);
}

// Ends the pass and returns true, so that the event handler can return the call directly. The
// point count goes back to 0 here, otherwise the next pass would append to the old row. The
// document is tested because there may be none at this moment.
bool clsCmdSynchroInspect::EndOpeningPass() {
    m_rubber.reset();
    SetInputMode(mdlCmdManager::InputModes::None);
    pv_nPntCount = 0;
    if (DocumentControl* doc = CurrentDocument()) {
        doc->ClearSelect();
    }
    return true;
}

// Input loop of the opening pass. A true result ends the pass, false waits for the next event.
// With bRect set, pv_nState 0 waits for the first corner and 1 for the second; the point row keeps
// its progress in pv_nPntCount instead. After a measurement both ways return false, so several
// openings can be entered in one pass.
bool clsCmdSynchroInspect::EventAction2(frmCADView& form, std::int16_t& EvtId, std::u16string& Str,
                                        double X, double Y) {
    DocumentControl& doc = form.Document();
    // States other than 0 and 1 do not belong to this input, so they end the pass just as Cancel
    // does.
    if ((pv_nState != 0 && pv_nState != 1) || EvtId == CommandEventId::Cancel) {
        return EndOpeningPass();
    }
    if (m_settings.bRect) {
        if (pv_nState == 0) {
            // Enter before the first corner ends the pass. It does the same while the second
            // corner is awaited, which drops the corner already picked without recording an
            // opening.
            if (IsEnter(EvtId, Str)) {
                return EndOpeningPass();
            }
            if (EvtId == CommandEventId::Point) {
                doc.ClearSelect();
                // The first corner is kept in members because the second one arrives with a later
                // event. AnchorRubber comes after them and is not given the corner itself.
                pv_dStartX = X;
                pv_dStartY = Y;
                AnchorRubber(form);
                mdlGeneral::SetPromptText(
                    u"矩形の二点目を指定して下さい。   Enter：再設定　Esc：終了");
                SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
                pv_nState = 1;
            }
            return false;
        }
        if (IsEnter(EvtId, Str)) {
            return EndOpeningPass();
        }
        if (EvtId == CommandEventId::Point) {
            // The state returns to 0 whether the opening was recorded, refused or rolled back, so
            // the next point is again a first corner.
            MeasureOpeningRect(form, X, Y);
            mdlGeneral::SetPromptText(u"矩形の一点目を指定して下さい。   Enter：再設定　Esc：終了");
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
            pv_nState = 0;
        }
        return false;
    }

    // The point row.
    if (EvtId == CommandEventId::Point) {
        // The first point of a new row throws away the coordinates left from the row before; Enter
        // resets the count but not the arrays.
        if (pv_nPntCount == 0) {
            doc.ClearSelect();
            pv_dPntX.assign(1, 0.0);
            pv_dPntY.assign(1, 0.0);
        }
        // The row is closed later by repeating its first point, and the point total is then cast
        // to a 16-bit integer: 32766 points plus the closing one make 32767, the largest value it
        // holds.
        if (pv_nPntCount >= 32766) {
            forms::Beep();
            return false;
        }
        // Makes room for the new point at index pv_nPntCount. The second resize below, after the
        // count has grown, adds the spare entry kept behind the row.
        pv_dPntX.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        pv_dPntY.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        pv_dPntX[pv_nPntCount] = X;
        pv_dPntY[pv_nPntCount] = Y;
        ++pv_nPntCount;
        pv_dPntX.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        pv_dPntY.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        AnchorPointRow(form);
        mdlGeneral::SetPromptText(
            u"点列を指定して下さい。　Enter:確定　Esc:終了　F8:パラメータバック");
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        return false;
    }
    if (IsEnter(EvtId, Str)) {
        m_rubber.reset();
        // Fewer than three points enclose no area, so Enter then means leaving the pass. From
        // three points on it closes the row, measures it and stays in the pass with an empty row.
        if (pv_nPntCount < 3) {
            return EndOpeningPass();
        }
        MeasureOpeningRow(form);
        SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        pv_nPntCount = 0;
        return false;
    }
    if (IsF8(EvtId, Str)) {
        if (pv_nPntCount == 0) {
            // With no point to take back, the event id is handed back negated, which lets the
            // caller tell this F8 from one that removed a point.
            EvtId = static_cast<std::int16_t>(-EvtId);
            return false;
        }
        m_rubber.reset();
        // Takes back the newest point. With four points the count drops to 3, the arrays shrink to
        // four entries and index 3, the spare one, is zeroed.
        --pv_nPntCount;
        pv_dPntX.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        pv_dPntY.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
        pv_dPntX[pv_nPntCount] = 0.0;
        pv_dPntY[pv_nPntCount] = 0.0;
        if (pv_nPntCount > 0) {
            AnchorPointRow(form);
            // The next relative input has to start from the point that is now last, so the command
            // manager's last point is moved back too. With an empty row there is no such point and
            // the input turns absolute.
            mdlCmdManager::State().LastPointX = pv_dPntX[pv_nPntCount - 1];
            mdlCmdManager::State().LastPointY = pv_dPntY[pv_nPntCount - 1];
            SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        } else {
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        }
        mdlGeneral::SetPromptText(u"点列選択終了時はEnterを押してください｡");
    }
    return false;
}

// Turns two opposite corners into a closed outline and the formula texts for area and perimeter,
// then passes them to RecordOpening. The size can be changed in the dialog; the outline keeps the
// picked corners, so the drawn figure and the formulas may differ.
void clsCmdSynchroInspect::MeasureOpeningRect(frmCADView& form, double X, double Y) {
    DocumentControl& doc = form.Document();
    m_rubber.reset();
    // The corners may be picked in any order. Picks at (3000, 2100) and (1200, 100) give x from
    // 1200 to 3000 and y from 100 to 2100, so W is 1.8 and H is 2.0 metres.
    const double x1 = std::min(pv_dStartX, X), x2 = std::max(pv_dStartX, X);
    const double y1 = std::min(pv_dStartY, Y), y2 = std::max(pv_dStartY, Y);
    // Five points for four corners: the first is repeated at the end to close the outline.
    const std::vector<double> xs = {x1, x2, x2, x1, x1};
    const std::vector<double> ys = {y1, y1, y2, y2, y1};
    double W = (x2 - x1) / 1000.0;
    double H = (y2 - y1) / 1000.0;
    {
        frmFormulaRect rect;
        rect.Load();
        rect.setData(W, H);
        forms::SetMousePointer(forms::vbDefault);
        rect.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        rect.GetData(W, H, ok);
        rect.Unload();
        forms::SetMousePointer(forms::vbDefault);
    }
    // The rounded sizes go into the texts. RecordOpening evaluates the texts for the values it
    // stores, so the stored values follow the rounded sizes.
    const double wt = RoundBySetting(doc, W, 28);
    const double ht = RoundBySetting(doc, H, 28);
    const double fw = m_settings.dData[2], fh = m_settings.dData[3];
    const double area = W * H;
    // The two factors weight the width and the height. With W 1.8, H 2.0 and factors 1 and 2 this
    // gives 1.8*1 + 2*2 = 5.8, for example a head and two jambs without a sill.
    const double perimeter = W * fw + H * fh;
    const std::u16string areaText =
        mdlCommon::FormulaNumber(wt) + u"*" + mdlCommon::FormulaNumber(ht);
    // The brackets matter because the text is later multiplied by the reveal width and the number
    // of places; without them a factor would reach just one of the two terms. A side whose factor
    // is 0 is left out, and the plus sign appears when both are present.
    std::u16string perimeterText = u"(";
    if (fw != 0.0) {
        perimeterText += mdlCommon::FormulaNumber(wt) + u"*" + mdlCommon::FormulaNumber(fw);
    }
    if (fw != 0.0 && fh != 0.0) {
        perimeterText += u"+";
    }
    if (fh != 0.0) {
        perimeterText += mdlCommon::FormulaNumber(ht) + u"*" + mdlCommon::FormulaNumber(fh);
    }
    perimeterText += u")";
    pv_nPntCount = 5;
    RecordOpening(form, xs, ys, area, perimeter, areaText, perimeterText);
}

// Measures the closed point row and passes it to RecordOpening. The caller makes sure of at least
// three points; front() below needs at least one. The arrays carry a spare entry, so the copy goes
// by the count and not by their size.
void clsCmdSynchroInspect::MeasureOpeningRow(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    std::vector<double> xs(pv_dPntX.begin(), pv_dPntX.begin() + pv_nPntCount);
    std::vector<double> ys(pv_dPntY.begin(), pv_dPntY.begin() + pv_nPntCount);
    xs.push_back(xs.front());
    ys.push_back(ys.front());
    double area = 0.0, perimeter = 0.0;
    // The control measures in drawing units of a millimetre: a row round 2000 by 1000 gives
    // 2000000 and 6000, which become 2.0 square metres and 6.0 metres. When it reports failure
    // both values start at 0 and the dialog shows that.
    if (control.GetAreaSizePoly(static_cast<std::int16_t>(xs.size()), xs.data(), ys.data(), area,
                                perimeter) != automation::False) {
        area /= 1000000.0;
        perimeter /= 1000.0;
    } else {
        area = 0.0;
        perimeter = 0.0;
    }
    // With a reveal member chosen the perimeter is the value shown for confirmation, without one
    // it is the area. The other value stays as measured.
    const bool reveal = !m_settings.Members.empty() && m_settings.Members[0].Chosen();
    {
        frmFormulaPoint point;
        point.Load();
        std::vector<double> values = {reveal ? perimeter : area};
        point.setData(values, 1, reveal ? u"開口点列計測　全長(ｍ)" : u"開口点列計測　面積(㎡)",
                      false);
        forms::SetMousePointer(forms::vbDefault);
        point.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        point.GetData(values, 1, ok);
        point.Unload();
        forms::SetMousePointer(forms::vbDefault);
        (reveal ? perimeter : area) = values[0];
    }
    const std::u16string areaText = mdlCommon::FormulaNumber(RoundBySetting(doc, area, 28));
    const std::u16string perimeterText =
        mdlCommon::FormulaNumber(RoundBySetting(doc, perimeter, 32));
    RecordOpening(form, xs, ys, area, perimeter, areaText, perimeterText);
}

// Records one opening: finds its wall, collects the wall rows to deduct from, checks the placement
// and the deductions, and only then draws and writes within one undo step. Drawing stays locked
// from here to the end, so an early return added in between would have to release the lock.
void clsCmdSynchroInspect::RecordOpening(frmCADView& form, const std::vector<double>& xs,
                                         const std::vector<double>& ys, double area,
                                         double perimeter, const std::u16string& areaText,
                                         const std::u16string& perimeterText) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Area", true, true, true);
        // The centre is that of the bounding box, taken from the smallest and largest coordinates.
        // The iterators are dereferenced below, so the outline must not be empty.
        const auto [xmin, xmax] = std::minmax_element(xs.begin(), xs.end());
        const auto [ymin, ymax] = std::minmax_element(ys.begin(), ys.end());
        // The wall under the opening's centre, found by its figure.
        {
            std::int32_t wall = 0;
            mdlCommon::FigureRecord host;
            std::int16_t openingAllowed = 0;
            // The first hatch that passes the tests is taken as the wall and the search stops. If
            // none does, wall stays 0, no rows are collected and the placement gets no host;
            // nothing else here stops a missing wall, so the refusal has to come from the two
            // checks further down.
            for (const std::int32_t e :
                 RoomHatchesAt(doc, pv_nRoomRecNo, (*xmin + *xmax) / 2.0, (*ymin + *ymax) / 2.0)) {
                mdlCommon::FigureRecord r;
                if (!mdlCommon::ReadFigureRecord(doc, e, r)) {
                    continue;
                }
                std::int16_t code = 0;
                // The figure's kind is read from its first slot in use, one with a detail number
                // of 1 or more. With no such slot the code stays 0.
                for (std::size_t k = 0; k < 9; ++k) {
                    if (r.Slots[k].nDetailNum >= 1) {
                        code = r.Slots[k].nSynchroMemberCode;
                        break;
                    }
                }
                // A column, beam or opening under the centre is no wall: the check below
                // tells the overlap.
                if ((code >= 100 && code < 400) || r.nRecNum != pv_nRoomRecNo ||
                    mdlCommon::IsDeductedSource(doc, e)) {
                    continue;
                }
                std::int16_t deductions = 0;
                // Asked just for the accepted wall, after the tests above, so openingAllowed never
                // holds the answer for a figure that was skipped.
                mdlCommon::GetMemberKindFlags(code, -1, openingAllowed, deductions);
                wall = e;
                host = std::move(r);
                break;
            }
            const double places = m_settings.dData[1];
            const std::u16string countText = mdlCommon::FormulaNumber(places);
            // The term covers all places of the opening: 1.8 by 2 in three places gives 1.8*2*3 =
            // 10.8. For a single place the factor is left out.
            const std::u16string term =
                areaText + (places != 1.0 ? u"*" + countText : std::u16string());
            // The wall's area rows that take deductions: each gets the opening's term, and the
            // opening is refused whole when one would come out below 0.
            std::vector<std::size_t> rows;
            for (std::size_t i = 0; wall != 0 && i < 9; ++i) {
                const TakeoffSlot& slot = host.Slots[i];
                if (slot.nDetailNum == 0) {
                    continue;
                }
                std::int16_t fitting = 0, deductions = 0;
                mdlCommon::GetMemberKindFlags(slot.nSynchroMemberCode, -1, fitting, deductions);
                // Measure mode 0 means a row measured by area, the same mode that fills the area
                // formula of the reveal further down. Rows measured by length or by count lose
                // nothing to an opening.
                if (deductions != 0 && mdlCommon::GetSlotMeasureMode(doc, wall, slot.sPartsCode,
                                                                     slot.sFinishCode) == 0) {
                    rows.push_back(i);
                }
            }
            std::vector<HostRowChange> changes;
            // On its wall wholly and over no other source: an opening half off the wall, or
            // across a storey line, would be deducted whole from one wall.
            mdlCommon::SourcePlacement placement;
            placement.Source = mdlCommon::PlacedSource::Opening;
            if (wall != 0 && openingAllowed != 0) {
                placement.Hosts = {wall};
            }
            placement.Xs = xs;
            placement.Ys = ys;
            // Both checks run before the undo step is opened, so a refused opening leaves nothing
            // to take back. State and count return to 0 and the user can start the next opening at
            // once.
            if (!mdlCommon::PlacementAllowed(doc, placement)) {
                pv_nState = 0;
                pv_nPntCount = 0;
            } else if (!HostDeduction(doc, wall, host, rows, term, changes)) {
                pv_nState = 0;
                pv_nPntCount = 0;
            } else {

                // From here on hatch, outline, wall rows and figure records belong together: they
                // are committed as one step or rolled back as one.
                UndoStep step(control);
                mdlCommon::SetAreaLineColor();
                mdlCommon::SetAttrByPartCode(u"SYNC_OPEN");
                // The opening is drawn first: a wall is never left deducted for an opening that
                // could not be drawn.
                const std::int32_t hatch = mdlCommon::AddHatchInPolygon(
                    doc, 0.0, 0.0, static_cast<std::int16_t>(xs.size()), xs, ys);
                mdlCommon::HideHatchIfNone(hatch);
                // The outline alone is drawn in the width from the drawing settings. The former
                // width is put back straight away, even when no outline was added.
                const std::int16_t width = doc.LineWidth();
                doc.SetLineWidth(doc.ReadDrawingArea().GetInt(596));
                const std::int32_t outline = hatch > 0 ? doc.AddPoly(xs, ys) : 0;
                doc.SetLineWidth(width);
                bool ok = hatch > 0 && outline > 0;
                // The opening's row number is its key in the wall rows it is deducted from.
                std::int16_t detail = 0;
                // The number is taken before the wall rows are written because both sides need it:
                // the rows get it with the deduction, and the opening's own slot gets it as its
                // detail number.
                mdlCommon::GetNextDetailNo(host.nRecNum, detail);

                // The first row that cannot be updated ends the loop through ok; the rows changed
                // before it are taken back by the rollback.
                for (std::size_t i = 0; ok && i < changes.size(); ++i) {
                    ok = UpdateHostSlots(doc, host, host.Slots[changes[i].Slot], changes[i].Formula,
                                         u"Area", changes[i].Value, detail);
                }
                if (ok) {
                    // The opening takes over the wall's record but keeps its own member slots.
                    // They are moved out first, since assigning host would overwrite them.
                    std::vector<TakeoffSlot> members = std::move(pv_udtFigure.Slots);
                    pv_udtFigure = host;
                    pv_udtFigure.Slots = std::move(members);
                    TakeoffSlot& s = pv_udtFigure.Slots[0];
                    // Keeps the term the wall was charged with, including the number of places.
                    s.sOpeningLink = term;
                    const std::int16_t whole = static_cast<std::int16_t>(runtime::Round(places));
                    const bool reveal = s.sFinishCode.size() > 0;
                    std::int16_t mode = 0;
                    // A slot with a finish code is a reveal and is measured by the member's unit:
                    // mode 1 by length, mode 0 by area, other modes by count. Without a code the
                    // opening's own area, length and count are recorded.
                    if (reveal) {
                        const double w = RoundBySetting(doc, m_settings.dData[0] / 1000.0, 28);
                        mdlCommon::GetUnitMeasureMode(m_settings.Members[0].sUnit, mode);
                        if (mode == 1) {
                            s.sFormulaLength = perimeterText + (places != 1.0 ? u"*" + countText
                                                                              : std::u16string());
                            double v = 0.0;
                            mdlCalc::EvalFormula(doc, s.sFormulaLength, 0, v);
                            s.dLength = RoundBySetting(doc, v, 30);
                        } else if (mode == 0) {
                            // Width times perimeter times places. A setting of 150 becomes 0.15
                            // metres, so with a perimeter of 5.8 and three places the area is
                            // 0.15*5.8*3 = 2.61. Here the brackets of the perimeter text do their
                            // work: 0.15*1.8*1+2*2 would give 4.27 for one place instead of 0.87.
                            s.sFormulaArea = mdlCommon::FormulaNumber(w) + u"*" + perimeterText +
                                             (places != 1.0 ? u"*" + countText : std::u16string());
                            double v = 0.0;
                            mdlCalc::EvalFormula(doc, s.sFormulaArea, 0, v);
                            s.dArea = RoundBySetting(doc, v, 26);
                        } else {
                            s.sFormulaArea = runtime::CStr(static_cast<int>(whole));
                            s.nCount = whole;
                        }
                    } else {
                        // No reveal, so the slot names no part or finish and describes the opening
                        // itself.
                        s.sPartsCode.clear();
                        s.sFinishCode.clear();
                        s.sFormulaArea =
                            areaText + (places != 1.0
                                            ? u"*" + runtime::CStr(static_cast<int>(whole))
                                            : std::u16string());
                        s.sFormulaLength = perimeterText;
                        double v = 0.0;
                        mdlCalc::EvalFormula(doc, s.sFormulaLength, 0, v);
                        s.dLength = RoundBySetting(doc, v, 30);
                        v = 0.0;
                        mdlCalc::EvalFormula(doc, s.sFormulaArea, 0, v);
                        s.dArea = RoundBySetting(doc, v, 26);
                        s.nCount = whole;
                    }
                    (void)perimeter;
                    (void)area;
                    s.nDetailNum = detail;
                    // The three parts must be set before MemberCode() is called; it takes no
                    // arguments and builds the code from the members. mode is still 0 when there
                    // is no reveal.
                    pv_nMemberCode[0] = mode;
                    pv_nMemberCode[1] = 0;
                    pv_nMemberCode[2] = synchro::Opening + 1;
                    s.nSynchroMemberCode = MemberCode();
                    // Hatch and outline carry the same record, so the opening can be read from
                    // either figure. If one write fails, the whole step is rolled back.
                    ok = mdlCommon::WriteFigureRecord(doc, hatch, pv_udtFigure) &&
                         mdlCommon::WriteFigureRecord(doc, outline, pv_udtFigure);
                }
                if (ok) {
                    step.Commit();
                } else {
                    step.RollBack();
                    forms::Beep();
                }
                // Within a pass the unit does not change; the next opening starts from the
                // dialog's member slots again.
                FillMemberSlots();
            }
        }
    }
    // The lock is released before the redraw and after the attribute scope has closed, on the
    // refused paths as well.
    control.SetDrawLock(automation::False);
    doc.ReDraw();
}
