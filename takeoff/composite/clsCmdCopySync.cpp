// The shape copy command: the shape pick, the base point, the copies with their records and
// the deduction from the wall under each copy.
#include "composite/clsCmdCopySync.h"

#include "composite/clsCmdSynchroInspect.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchEdit.h"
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

// Copies a picked shape, with the elements that belong to it, to one clicked point after another,
// and deducts each copy from the wall figure beneath it. PickShape collects the elements, their
// extent and the deduction term; TakeBase fixes the point they are dragged by; CopyTo finds the
// wall, has the placement checked, and then makes the copy, its records and the wall's new
// formulas in one undo step. m_nState leads from pick to base to copying, where it stays until
// Enter returns to the pick or Cancel ends the command.
constexpr std::int16_t HatchType = 15;
constexpr int AreaLayers = 30;
// Caps the elements gathered by PickShape and also sizes the buffers that receive the new element
// numbers in CopyTo, so the two limits must stay equal.
constexpr int MaxCopied = 255;
constexpr char16_t ShapePrompt[] = u"複写する梁型・柱型を選択して下さい";

std::int16_t LeadCode(const mdlCommon::FigureRecord& r) {
    return r.Slots[0].nSynchroMemberCode;
}

// Codes 100 to 299 count as shapes; 300 and 301 are tested separately as openings.
bool IsShape(const mdlCommon::FigureRecord& r) {
    return LeadCode(r) > 99 && LeadCode(r) < 300;
}

bool IsOpening(const mdlCommon::FigureRecord& r) {
    return LeadCode(r) == 300 || LeadCode(r) == 301;
}

// The visible area layers made selectable (the last one current): their numbers.
std::vector<std::int16_t> SelectableAreaLayers(DocumentControl& doc) {
    // A layer's visibility is written to all three of its flags, so a hidden layer stays hidden
    // and can't be picked, and a name the drawing doesn't know is skipped. This changes the
    // drawing's layer settings, so both callers open an AttrScope first.
    std::vector<std::int16_t> layers;
    for (int i = 0; i < AreaLayers; ++i) {
        const std::u16string name = mdlDevelopTools::GetAreaLayerName(static_cast<std::int16_t>(i));
        std::int16_t number = -1;
        bool active = false, visible = false, selectable = false;
        if (!doc.GetLayerNameInfo(name, number, active, visible, selectable)) {
            continue;
        }
        doc.SetLayerNameInfo(name, visible, visible, visible);
        if (visible) {
            layers.push_back(number);
        }
    }
    return layers;
}

// Finds the first slot in use, which need not be slot 0. With no slot in use it returns 0, and
// PickShape refuses the shape.
std::int16_t FirstDetail(const mdlCommon::FigureRecord& r, std::size_t& slot) {
    for (std::size_t k = 0; k < 9; ++k) {
        if (r.Slots[k].nDetailNum != 0) {
            slot = k;
            return r.Slots[k].nDetailNum;
        }
    }
    slot = 0;
    return 0;
}

} // namespace

clsCmdCopySync::clsCmdCopySync() = default;

// Leaves the drag and the rubber band alone, so a caller that has them running must drop them
// first, as the Enter branch does.
void clsCmdCopySync::Reset() {
    m_nState = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    m_copy.clear();
    m_term.clear();
    mdlGeneral::SetPromptText(ShapePrompt);
}

bool clsCmdCopySync::Execute(frmCADView*& /*Form*/) {
    Reset();
    return false;
}

bool clsCmdCopySync::End(frmCADView& form) {
    m_drag.reset();
    m_rubber.reset();
    form.Document().ClearSelect();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    return true;
}

bool clsCmdCopySync::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Cancel) {
        return End(form);
    }
    // Enter counts only while copies are being placed; in the earlier states it falls through to
    // the next test and is ignored.
    if (m_nState == 2 && EvtId == CommandEventId::Text && Str == EnterText) {
        m_drag.reset();
        m_rubber.reset();
        form.Document().ReDraw();
        Reset();
        return false;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    switch (m_nState) {
    case 0:
        PickShape(form, X, Y);
        break;
    case 1:
        TakeBase(form, X, Y);
        break;
    default:
        CopyTo(form, X, Y);
        break;
    }
    return false;
}

// Reports success only after the shape, its outline and its formula have proved usable; otherwise
// the state stays 0 and the next click picks again.
bool clsCmdCopySync::PickShape(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    bool ok = false;
    bool beep = false;
    {
        mdlCommon::AttrScope attributes(doc);
        control.SetDrawLock(automation::True);
        std::vector<std::int32_t> picked;
        {
            // The mask lives only for the pick: it is given back on every path.
            const std::vector<std::int16_t> layers = SelectableAreaLayers(doc);
            ElementMaskScope mask(control);
            const std::int16_t types[] = {HatchType};
            mask.Set(ElementMaskScope::Layers, layers);
            mask.Set(ElementMaskScope::Types, types);
            if (mdlCommon::PickNearestFirst(doc, x, y, 1) >= 1) {
                picked = doc.SelectElements();
            }
        }
        // A click that hits nothing beeps. One that hits figures but no shape stays silent, and a
        // shape that can't be used sets the beep further down.
        beep = picked.empty();
        std::int32_t shape = 0;
        mdlCommon::FigureRecord record;
        // Reads the selection from its last entry backwards and stops at the first readable record
        // that is a shape.
        for (auto it = picked.rbegin(); it != picked.rend() && shape == 0; ++it) {
            mdlCommon::FigureRecord r;
            if (mdlCommon::ReadFigureRecord(doc, *it, r) && IsShape(r)) {
                shape = *it;
                record = std::move(r);
            }
        }
        if (shape != 0) {
            std::size_t lead = 0;
            const std::int16_t detail = FirstDetail(record, lead);
            const std::u16string formula = record.Slots[lead].sFormulaArea;
            // Only the part before the first minus is looked at, so deductions in the formula
            // don't count as factors. A head such as 0.60*3.00*2 has three factors and passes,
            // while 1.80 has one and is refused. Without a minus the whole formula is the head.
            const std::u16string head = formula.substr(0, formula.find(u'-'));
            const std::size_t factors = runtime::Split(head, u"*").size();
            std::int16_t count = 0;
            std::vector<double> xs, ys;
            if (detail == 0 || (factors != 2 && factors != 3) ||
                !mdlCommon::GetHatchOutline(doc, shape, count, xs, ys) || xs.empty()) {
                beep = true;
            } else {
                // Keeps the bounding box of the outline as least x, least y, greatest x, greatest
                // y; CopyTo shifts this box instead of reading the outline again.
                const auto [x1, x2] = std::minmax_element(xs.begin(), xs.end());
                const auto [y1, y2] = std::minmax_element(ys.begin(), ys.end());
                m_extent[0] = *x1;
                m_extent[1] = *y1;
                m_extent[2] = *x2;
                m_extent[3] = *y2;
                m_term = record.Slots[lead].sOpeningLink;
                // The shape itself must stay first: CopyTo reads the record for the copies from
                // the front of this list.
                m_copy = {shape};
                // Byte offset of the slot that holds the shape's first row. Another element
                // belongs to the shape when it has the same room number and the same detail number
                // in this very slot.
                const std::int32_t at =
                    static_cast<std::int32_t>(lead) * TakeoffSlotLayout::SlotStride;
                for (const std::int32_t e : doc.DrawElements()) {
                    if (e != shape &&
                        doc.GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position) ==
                            record.nRecNum &&
                        doc.GetUserAreaInt(e, at + TakeoffSlotLayout::nDetailNum.Position) ==
                            detail &&
                        m_copy.size() < MaxCopied) {
                        m_copy.push_back(e);
                    }
                }
                ok = true;
            }
        }
        // The pick may have selected several figures; just the chosen shape is left highlighted.
        doc.ClearSelect();
        if (ok) {
            doc.AddSelect(m_copy.front());
        }
        control.SetDrawLock(automation::False);
    }
    if (beep) {
        forms::Beep();
    }
    doc.ReDraw();
    if (ok) {
        mdlGeneral::SetPromptText(u"基準点を指定して下さい");
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        m_nState = 1;
    }
    return ok;
}

// The base stays the same for the copies that follow, so each of them is placed relative to this
// point and not to the copy before.
void clsCmdCopySync::TakeBase(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetFixedPoint(1, x, y);
    m_rubber.emplace(control, 1);
    m_drag.emplace(control, m_copy, x, y);
    m_base[0] = x;
    m_base[1] = y;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    mdlGeneral::SetPromptText(u"複写先の点を指定して下さい");
    m_nState = 2;
}

void clsCmdCopySync::CopyTo(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    // The shift is the click minus the base. With an extent of (0,0) to (600,600), base (0,0) and
    // a click at (3000,1000), the copy's box is (3000,1000) to (3600,1600) and its centre
    // (3300,1300).
    const double dx = x - m_base[0], dy = y - m_base[1];
    const double x1 = m_extent[0] + dx, y1 = m_extent[1] + dy;
    const double x2 = m_extent[2] + dx, y2 = m_extent[3] + dy;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    control.SetDrawLock(automation::True);

    // The wall figure whose outline holds the copy's centre (the latest row first) is its
    // host; whether the copy may stand there (on it wholly, over no fitting, opening or shape,
    // no row below zero) the placement check decides, as for a shape drawn there.
    std::int32_t host = 0;
    mdlCommon::FigureRecord hostRecord;
    std::u16string hostLayer;
    bool picked = false;
    {
        // The test looks at every visible area layer, whatever the user left selectable.
        mdlCommon::AttrScope attributes(doc);
        SelectableAreaLayers(doc);
        picked = mdlCommon::SelectWithHidden(doc, false, x1, y1, x2, y2, 0) >= 1;
    }
    if (picked) {
        for (const std::int32_t e : doc.SelectElements()) {
            std::u16string layer;
            bool a = false, v = false, s = false;
            doc.GetLayerNoInfo(doc.ElementLayer(e), layer, a, v, s);
            mdlCommon::FigureRecord r;
            // What remains after this test is a hatch on a layer of takeoff kind 0, with a
            // readable record and a room number, that is neither a shape, an opening nor a source
            // already deducted.
            if (mdlDevelopTools::GetTakeoffKindByLayerName(layer) != 0 ||
                doc.ElementType(e) != HatchType || !mdlCommon::ReadFigureRecord(doc, e, r) ||
                IsShape(r) || IsOpening(r) || r.nRecNum == 0 ||
                mdlCommon::IsDeductedSource(doc, e)) {
                continue;
            }
            std::int16_t count = 0;
            std::vector<double> xs, ys;
            if (!mdlCommon::GetHatchOutline(doc, e, count, xs, ys) || xs.size() < 3 ||
                !doc.PointInPoly(cx, cy, xs, ys)) {
                continue;
            }
            // Where figures overlap, the one with the higher detail number in slot 0 wins; on a
            // tie the first one found is kept.
            if (host == 0 || r.Slots[0].nDetailNum > hostRecord.Slots[0].nDetailNum) {
                host = e;
                hostRecord = std::move(r);
                hostLayer = layer;
            }
        }
    }
    doc.ClearSelect();

    // The host's own rows decide what takes the deduction: an area term belongs in an area
    // row only (a skirting row in m keeps its length).
    std::vector<std::size_t> rows;
    std::vector<double> after;
    bool readable = true;
    // Without a host the loop doesn't run, so no row is listed, and the placement check below is
    // still asked, with an empty host list.
    for (std::size_t k = 0; host != 0 && k < 9; ++k) {
        const TakeoffSlot& s = hostRecord.Slots[k];
        if (s.nDetailNum == 0) {
            continue;
        }
        std::int16_t fitting = 0, deductions = 0;
        mdlCommon::GetMemberKindFlags(s.nSynchroMemberCode, 0, fitting, deductions);
        // Rows whose member kind takes no deductions, or whose measure mode is not 0, are left as
        // they are.
        if (deductions == 0 ||
            mdlCommon::GetSlotMeasureMode(doc, host, s.sPartsCode, s.sFinishCode) != 0) {
            continue;
        }
        // With a wall formula of 12.00 and a term of 0.60*0.60 the row evaluates to 11.64 before
        // rounding. Once one formula has failed, readable stays false and the later ones are not
        // evaluated.
        double v = 0.0;
        // Evaluated on the host, so that a fitting's mark in the wall's formula has a value.
        readable = readable && mdlCalc::EvalFormula(doc, s.sFormulaArea + u"-" + m_term, host, v);
        // rows and after grow together: after[i] is the new quantity of slot rows[i], and the
        // update at the end depends on that pairing.
        rows.push_back(k);
        after.push_back(clsCmdSynchroInspect::RoundBySetting(doc, v, 26));
    }
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Shape;
    if (host != 0) {
        placement.Hosts = {host};
    }
    // The corners go round the shifted box in order, starting from its least x and y.
    placement.Xs = {x1, x2, x2, x1};
    placement.Ys = {y1, y1, y2, y2};
    placement.RowsAfter = after;
    // Up to here nothing has been added to the drawing, so a refusal can simply return. The draw
    // lock has no scope of its own in this method and must be released by hand. The state is still
    // 2, so the user can click another place.
    if (!mdlCommon::PlacementAllowed(doc, placement) || !readable) {
        if (!readable) {
            forms::Beep();
        }
        control.SetDrawLock(automation::False);
        doc.ReDraw();
        return;
    }

    // Covers the new elements, their records and the wall's deduction, so that no copy is left
    // without its deduction and no deduction without its copy.
    UndoStep step(control);
    bool ok = control.EditCopy(static_cast<std::int32_t>(m_copy.size()), m_copy.data(), m_base[0],
                               m_base[1], 0.0, 1.0, automation::False, x, y) != automation::False;
    std::vector<std::int32_t> groups(MaxCopied), made(MaxCopied);
    const std::int32_t count =
        ok ? control.GetUpdatedElmNo(MaxCopied, groups.data(), made.data()) : 0;
    // A failed copy or a negative count leaves the list empty, which the next line turns into a
    // failure.
    made.resize(static_cast<std::size_t>(std::max(0, count)));
    ok = ok && !made.empty();

    mdlCommon::FigureRecord copy;
    std::int16_t source = 0;
    ok = ok && mdlCommon::ReadFigureRecord(doc, m_copy.front(), copy);
    if (ok) {
        // The copy belongs to the room under it, with detail numbers no figure of that room
        // uses, and quantities evaluated from its own formulas.
        const std::vector<TakeoffSlot> members = std::move(copy.Slots);
        // Everything but the slots comes from the wall's record, the room number among them, while
        // the slots come from the shape. hostRecord is copied and not moved, because the wall
        // update below still needs it.
        copy = hostRecord;
        copy.Slots = members;
        std::int16_t next = 0;
        mdlCommon::GetNextDetailNo(copy.nRecNum, next);
        for (std::size_t k = 0; k < 9; ++k) {
            TakeoffSlot& s = copy.Slots[k];
            if (s.nDetailNum == 0) {
                continue;
            }
            // Used slots get consecutive numbers and unused ones keep 0. If the next free number
            // is 12 and slots 0 and 2 are in use, they become 12 and 13.
            s.nDetailNum = next++;
            // The row of the copy's term is its key in the wall rows; the copy itself has
            // posted nothing yet.
            s.sDeductionKeys.clear();
            // The new number of the first used slot that carries a term is what the wall's rows
            // will know this copy by.
            if (source == 0 && !s.sOpeningLink.empty()) {
                source = s.nDetailNum;
            }
            double v = 0.0;
            // The formula is evaluated without a host element, and an empty or unreadable one
            // leaves the quantity taken over from the shape.
            if (!s.sFormulaArea.empty() && mdlCalc::EvalFormula(doc, s.sFormulaArea, 0, v)) {
                s.dArea = clsCmdSynchroInspect::RoundBySetting(doc, v, 26);
            }
        }
        // The hatch and the elements copied along with it get the same record, so that they can
        // again be found together by room and detail number.
        for (const std::int32_t e : made) {
            // The copied fields still name the shape's formula keys; emptied, they get keys
            // of their own when written, so editing a copy never changes the shape.
            UserAreaBytes area = doc.ReadElementArea(e);
            for (std::int32_t k = 0; k < 9; ++k) {
                const std::int32_t at = k * TakeoffSlotLayout::SlotStride;
                WriteStr(area, TakeoffSlotLayout::sFormulaArea, u"", at);
                WriteStr(area, TakeoffSlotLayout::sFormulaLength, u"", at);
            }
            // The emptied fields must reach the element before WriteFigureRecord runs, since that
            // call is what gives the formulas their new keys.
            doc.WriteElementArea(e, area);
            ok = mdlCommon::WriteFigureRecord(doc, e, copy) && ok;
        }
    }
    // The first failed row stops the loop. The quantities are those the placement check was given,
    // so what is written is what was checked.
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        const TakeoffSlot& s = hostRecord.Slots[rows[i]];
        ok = clsCmdSynchroInspect::UpdateHostSlots(
            doc, hostRecord, s, s.sFormulaArea + u"-" + m_term, hostLayer, after[i], source);
    }
    if (ok) {
        step.Commit();
    } else {
        // Takes back the copies together with any wall rows already updated.
        step.RollBack();
        forms::Beep();
    }
    // Reached after success and after a rollback alike. The drag is left running, so the next
    // click places another copy.
    control.SetDrawLock(automation::False);
    doc.ReDraw();
}
