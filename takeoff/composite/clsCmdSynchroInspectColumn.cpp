// Columns and beams: a rectangle dragged over the shape on a wall figure of the picked room
// deducts the shape from the wall's rows and adds the shape's own figure with member 0.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/frmFormulaRect.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr std::int16_t HatchType = 15;
// The kind of rubber AnchorRubber starts. The balcony rectangle shares it through that method.
constexpr std::int16_t RectangleRubber = 7;
constexpr std::int32_t AreaValueField = 26;
constexpr std::int32_t AreaTermField = 28;
constexpr std::int32_t LengthValueField = 30;
constexpr std::int32_t LengthTermField = 32;
// The drawing setting that holds the line width of the shape's outline.
constexpr std::int32_t FrameWidthField = 596;
constexpr char16_t OnOpening[] = u"開口部の為図形を配置出来ません";

// A readable figure of the room under the rectangle's centre. PlaceColumn keeps pointers to these
// entries, so the list must not grow once a wall has been chosen from it.
struct Candidate {
    std::int32_t element = 0;
    mdlCommon::FigureRecord record;
    bool shapesAllowed = false;
};

// The first row with a detail number decides for the whole figure, and later rows are not looked
// at. A figure without such a row takes no shapes.
bool ShapesAllowed(const mdlCommon::FigureRecord& record) {
    for (std::size_t k = 0; k < 9 && k < record.Slots.size(); ++k) {
        if (record.Slots[k].nDetailNum > 0) {
            std::int16_t fitting = 0, deductions = 0;
            mdlCommon::GetMemberKindFlags(record.Slots[k].nSynchroMemberCode, 0, fitting,
                                          deductions);
            return fitting != 0;
        }
    }
    return false;
}

} // namespace

// Reads the start corner, so pv_dStartX and pv_dStartY must be set before the call. The old rubber
// is released before the fixed point moves and a new one starts.
void clsCmdSynchroInspect::AnchorRubber(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_rubber.reset();
    control.SetFixedPoint(1, pv_dStartX, pv_dStartY);
    m_rubber.emplace(control, RectangleRubber);
}

// Two points make one shape, and the command goes on until Cancel or Enter ends it. True means
// finished.
bool clsCmdSynchroInspect::EventAction1(frmCADView& form, std::int16_t& EvtId, std::u16string& Str,
                                        double X, double Y) {
    DocumentControl& doc = form.Document();
    // Enter arrives as a text event holding EnterText, Cancel as its own event id.
    const bool endKey =
        EvtId == CommandEventId::Cancel || (EvtId == CommandEventId::Text && Str == EnterText);
    // States other than waiting for the first or the second corner end the command.
    if (pv_nState != 0 && pv_nState != 1) {
        m_rubber.reset();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        doc.ClearSelect();
        return true;
    }
    if (endKey) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        m_rubber.reset();
        doc.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (pv_nState == 0) {
        doc.ClearSelect();
        pv_dStartX = X;
        pv_dStartY = Y;
        AnchorRubber(form);
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        pv_nState = 1;
        return false;
    }
    // PlaceColumn sets the state back to 0 itself, so another shape can follow whether or not this
    // one was placed.
    PlaceColumn(form, X, Y);
    return false;
}

// Finds the wall under the rectangle, has its position checked, lets the user correct the size,
// works out the wall's new rows and only then draws. Drawing, wall rows and records share one undo
// step.
void clsCmdSynchroInspect::PlaceColumn(frmCADView& form, double X, double Y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    m_rubber.reset();
    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Area", true, true, true);
        doc.SetLayerNameInfo(u"RoomName", false, true, true);
        pv_nState = 0;

        // The figures of the room under the rectangle's centre, found by the figures themselves.
        std::vector<Candidate> candidates;
        // Only the centre is looked up here. A drag from (1000, 2000) to (1600, 2600) searches at
        // (1300, 2300); whether the whole rectangle fits is left to PlacementAllowed.
        for (const std::int32_t e :
             RoomHatchesAt(doc, pv_nRoomRecNo, (pv_dStartX + X) / 2.0, (pv_dStartY + Y) / 2.0)) {
            Candidate c;
            c.element = e;
            if (!mdlCommon::ReadFigureRecord(doc, e, c.record)) {
                continue;
            }
            // Worked out once while the record is at hand, since the choice below asks for it
            // repeatedly.
            c.shapesAllowed = ShapesAllowed(c.record);
            candidates.push_back(std::move(c));
        }
        const Candidate* host = nullptr;
        bool refused = false;
        if (candidates.empty()) {
            // No wall under it: the check answers that the shape is off its wall.
            mdlCommon::SourcePlacement placement;
            placement.Source = mdlCommon::PlacedSource::Shape;
            mdlCommon::PlacementAllowed(doc, placement);
            refused = true;
        } else {
            // An opening under the centre refuses the shape; otherwise the wall, the first
            // figure drawn there that is no source itself (a shape or a list opening there is
            // an overlap the check tells).
            const Candidate* under = nullptr;
            // An opening ends the search even when a wall was found before it. Among walls the
            // first one stays, as later ones find the pointer already set.
            for (const Candidate& c : candidates) {
                if (!c.shapesAllowed) {
                    under = &c;
                    break;
                }
                if (under == nullptr && !mdlCommon::IsDeductedSource(doc, c.element)) {
                    under = &c;
                }
            }
            const double xmin = std::min(pv_dStartX, X), xmax = std::max(pv_dStartX, X);
            const double ymin = std::min(pv_dStartY, Y), ymax = std::max(pv_dStartY, Y);
            if (under != nullptr && !under->shapesAllowed) {
                forms::MsgBox(OnOpening, forms::vbOKOnly);
            } else {
                // On its wall wholly and over no other source, or the shape would be deducted
                // whole, or twice.
                mdlCommon::SourcePlacement placement;
                placement.Source = mdlCommon::PlacedSource::Shape;
                // Each candidate may itself be a deducted source. No host is named then, and the
                // check decides without one.
                if (under != nullptr) {
                    placement.Hosts = {under->element};
                }
                // Four corners without the repeated first point, unlike the closed ring used for
                // drawing further down.
                placement.Xs = {xmin, xmax, xmax, xmin};
                placement.Ys = {ymin, ymin, ymax, ymax};
                if (mdlCommon::PlacementAllowed(doc, placement)) {
                    host = under;
                }
            }
            refused = host == nullptr;
        }
        if (refused) {
            AnchorRubber(form);
            forms::Beep();
        }
        if (host != nullptr) {
            // The drag may run in either direction, hence the absolute values. A drag of 600 by
            // 2500 is offered as 0.6 by 2.5.
            double H = std::fabs(pv_dStartY - Y) / 1000.0;
            double W = std::fabs(pv_dStartX - X) / 1000.0;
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
            // From here N is the rounded width and M the rounded height; the formulas are written
            // from these and not from W and H.
            double M = RoundBySetting(doc, H, AreaTermField);
            double N = RoundBySetting(doc, W, AreaTermField);
            // The count is a whole number (the check refuses fractions), so the term and the
            // deducted amount multiply by the same value.
            const double places = m_settings.dData[3];
            // For 0.6 by 2.5 the term is 0.6*2.5, and with two places (0.6*2.5)*2. The same text
            // is deducted from the wall and kept in the shape's own row.
            std::u16string term = mdlCommon::FormulaNumber(N) + u"*" + mdlCommon::FormulaNumber(M);
            if (places != 1.0) {
                term = u"(" + term + u")*" + mdlCommon::FormulaNumber(runtime::Round(places));
            }
            // The wall's area rows that take deductions: each gets the term, and the shape is
            // refused whole when one would come out below 0. An area term belongs in an area
            // row only: a skirting row in m on the same wall keeps its length.
            std::vector<std::size_t> rows;
            for (std::size_t k = 0; k < 9; ++k) {
                const TakeoffSlot& slot = host->record.Slots[k];
                // A slot with neither a detail number nor a member code is blank.
                if (slot.nDetailNum == 0 && slot.nSynchroMemberCode == 0) {
                    continue;
                }
                std::int16_t fitting = 0, deductions = 0;
                mdlCommon::GetMemberKindFlags(slot.nSynchroMemberCode, 0, fitting, deductions);
                if (deductions != 0 &&
                    mdlCommon::GetSlotMeasureMode(doc, host->element, slot.sPartsCode,
                                                  slot.sFinishCode) == 0) {
                    rows.push_back(k);
                }
            }
            std::vector<HostRowChange> changes;
            // The new formulas and values are worked out before the undo step opens, so a refusal
            // leaves the drawing as it was. This exit skips the end of the method and must lift
            // the draw lock, redraw and restore the input mode itself.
            if (!HostDeduction(doc, host->element, host->record, rows, term, changes)) {
                AnchorRubber(form);
                control.SetDrawLock(automation::False);
                doc.ReDraw();
                mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
                return;
            }
            const double xmin = std::min(pv_dStartX, X), xmax = std::max(pv_dStartX, X);
            const double ymin = std::min(pv_dStartY, Y), ymax = std::max(pv_dStartY, Y);
            const std::vector<double> xs = {xmin, xmax, xmax, xmin, xmin};
            const std::vector<double> ys = {ymin, ymin, ymax, ymax, ymin};

            UndoStep step(control);
            mdlCommon::SetAreaLineColor();
            mdlCommon::SetAttrByPartCode(m_settings.nCode == synchro::Beam ? u"SYNC_BEAM"
                                                                           : u"SYNC_PILLAR");
            // The shape is made first: a wall is never left deducted for a shape that could
            // not be drawn.
            const std::int32_t hatch = mdlCommon::AddHatchInPolygon(doc, xs[0], ys[0], 5, xs, ys);
            mdlCommon::HideHatchIfNone(hatch);
            // The frame width applies to the outline only, so the current width is kept and put
            // back right after. No outline is tried when the hatch failed.
            const std::int16_t width = doc.LineWidth();
            doc.SetLineWidth(doc.ReadDrawingArea().GetInt(FrameWidthField));
            const std::int32_t outline = hatch > 0 ? doc.AddPoly(xs, ys) : 0;
            doc.SetLineWidth(width);
            bool ok = hatch > 0 && outline > 0;
            // The shape's row number is its key in the wall rows it is deducted from.
            std::int16_t detail = 0;
            mdlCommon::GetNextDetailNo(host->record.nRecNum, detail);

            // Stops at the first row that fails. Rows already changed are taken back with the
            // shape by the rollback below.
            for (std::size_t i = 0; ok && i < changes.size(); ++i) {
                ok = UpdateHostSlots(doc, host->record, host->record.Slots[changes[i].Slot],
                                     changes[i].Formula, u"Area", changes[i].Value, detail);
            }

            if (ok) {
                // The term is stored before the slots are moved, so it travels with them into the
                // record that takes over the wall's header.
                TakeoffSlot& member = pv_udtFigure.Slots[0];
                member.sOpeningLink = term;
                std::vector<TakeoffSlot> members = std::move(pv_udtFigure.Slots);
                pv_udtFigure = host->record;
                pv_udtFigure.Slots = std::move(members);
                TakeoffSlot& s = pv_udtFigure.Slots[0];
                std::int16_t mode = 0;
                mdlCommon::GetUnitMeasureMode(
                    m_settings.Members.empty() ? u"" : m_settings.Members[0].sUnit, mode);
                pv_nMemberCode[0] = mode;
                // A beam swaps the two sides, so the extra sizes below are added to its height and
                // multiplied by its width. The wall's term was built before this and is not
                // affected.
                if (m_settings.nCode == synchro::Beam) {
                    std::swap(W, H);
                    std::swap(N, M);
                }
                std::u16string a = u"(" + mdlCommon::FormulaNumber(N);
                // The three extra sizes are added to the first side, with zeros left out. A column
                // 0.6 wide and 2.5 high with sizes of 150, 0 and 150 gives (0.6+0.15+0.15)*2.5,
                // which is 2.25.
                for (int i = 0; i < 3; ++i) {
                    if (m_settings.dData[i] != 0.0) {
                        a += u"+" + mdlCommon::FormulaNumber(m_settings.dData[i] / 1000.0);
                    }
                }
                a += u")*" + mdlCommon::FormulaNumber(M);
                // The length formula goes round the dragged face and ignores the extra sizes:
                // (0.6+2.5)*2 is 6.2.
                std::u16string p = u"(" + mdlCommon::FormulaNumber(N) + u"+" +
                                   mdlCommon::FormulaNumber(M) + u")*2";
                if (places != 1.0) {
                    a += u"*" + mdlCommon::FormulaNumber(places);
                    p += u"*" +
                         mdlCommon::FormulaNumber(RoundBySetting(doc, places, LengthTermField));
                }
                // All three measures are cleared first, so that only the one belonging to the unit
                // is filled and nothing remains from an earlier figure.
                s.sFormulaArea.clear();
                s.sFormulaLength.clear();
                s.nCount = 0;
                if (mode == 1) {
                    s.sFormulaLength = p;
                } else if (mode == 2) {
                    s.nCount = static_cast<std::int16_t>(runtime::Round(places));
                } else {
                    s.sFormulaArea = a;
                }
                // A measure without a formula stays 0 and is stored as 0.
                double length = 0.0, area = 0.0;
                if (!s.sFormulaLength.empty()) {
                    mdlCalc::EvalFormula(doc, s.sFormulaLength, 0, length);
                }
                if (!s.sFormulaArea.empty()) {
                    mdlCalc::EvalFormula(doc, s.sFormulaArea, 0, area);
                }
                s.dLength = RoundBySetting(doc, length, LengthValueField);
                s.dArea = RoundBySetting(doc, area, AreaValueField);
                s.nDetailNum = detail;
                pv_nMemberCode[1] = 0;
                s.nSynchroMemberCode = MemberCode();
                // Hatch and outline carry the same record. If either write fails, the wall
                // deductions go back as well.
                ok = mdlCommon::WriteFigureRecord(doc, hatch, pv_udtFigure) &&
                     mdlCommon::WriteFigureRecord(doc, outline, pv_udtFigure);
            }
            if (ok) {
                step.Commit();
            } else {
                step.RollBack();
                forms::Beep();
            }
            // The next figure starts from the dialog's member slots again.
            FillMemberSlots();
        }
    }
    // Placed, refused by the check or rolled back, the command comes through here and waits for
    // the next corner.
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
}
