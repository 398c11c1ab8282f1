// The fitting copy and data change commands.
#include "fittings/clsCmdAddFitsCopy.h"

#include "figures/mdlCommonPlacement.h"

#include "fittings/FittingPlacement.h"
#include "fittings/FittingWall.h"
#include "fittings/frmCmdAddFits.h"
#include "fittings/frmWallSelect.h"
#include "fittings/mdlCommonFittingOutline.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <set>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;

// Elements of this type are left out when Copy measures the extent of the copied symbol.
constexpr std::int16_t StringType = 11;
// Elements of this type are put first among the picked ones when Copy looks for its wall.
constexpr std::int16_t HatchType = 15;
constexpr char16_t CopyPrompt[] = u"コピー配置する場所を入力して下さい";

// The value sits at offset 0 of its own small buffer; position alone decides where in the
// element's record it lands, so one field can be changed without rebuilding the record.
bool WriteIntAt(DocumentControl& doc, std::int32_t e, std::int32_t position, std::int16_t v) {
    UserAreaBytes b;
    b.SetInt(0, v);
    return doc.WriteElementBytes(e, position, b.Bytes());
}

} // namespace

// ---- Copy ----

clsCmdAddFitsCopy::clsCmdAddFitsCopy() {
    mdlGeneral::SetPromptText(u"コピーする建具を選択して下さい");
}

bool clsCmdAddFitsCopy::Execute(frmCADView*& /*Form*/) {
    return false;
}

// The first accepted click picks the fitting, later ones try places for it. False means the
// command goes on waiting; a place that cannot take the copy also returns false, with m_nState
// still 1, so the next click comes straight back to Copy.
bool clsCmdAddFitsCopy::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                    double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                    double& Y) {
    frmCADView& form = *Form;
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        m_drag.reset();
        control.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nState == 1) {
        return Copy(form, X, Y);
    }
    // This point is the base of both the drag and the copying: the copy is shifted by the distance
    // from here to the second click.
    m_source[0] = X;
    m_source[1] = Y;
    const std::int32_t picked = fittings::PickFitting(doc, X, Y);
    if (picked == 0) {
        forms::MsgBox(u"コピーする建具を選択して下さい", forms::vbOKOnly, u"check");
        control.ClearSelect();
        return false;
    }
    // The copy covers the elements found under the picked one's fitting number, not just the
    // element that was hit.
    m_elements = FittingElements(doc, doc.GetUserAreaInt(picked, F::nFitsNo.Position));
    m_drag.emplace(control, m_elements, X, Y);
    mdlGeneral::SetPromptText(CopyPrompt);
    m_nState = 1;
    return false;
}

// Copies the elements first and looks for a wall under them afterwards. Problems with the place go
// through elsewhere, which restores the drag and lets the user try again; failed copying, writing
// or deducting goes through refuse, which ends the command.
bool clsCmdAddFitsCopy::Copy(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    m_drag.reset();
    const std::int16_t newNo = mdlCommon::GetNextFittingNo();
    // The copies are told from the rest by having numbers above the highest one in use before, so
    // this must be read before EditCopy. With 120 as the highest, elements 121 and up are taken as
    // the copies.
    std::int32_t highest = 0;
    for (const std::int32_t e : doc.DrawElements()) {
        highest = std::max(highest, e);
    }
    // The copy, its records and the wall rows' deduction are one undo step: a copy refused
    // anywhere leaves neither elements nor deducted rows behind.
    UndoStep step(control);
    const auto refuse = [&](const char16_t* message) {
        step.RollBack();
        forms::MsgBox(message, forms::vbOKOnly, u"check");
        control.ClearSelect();
        doc.ReDraw();
        return true;
    };
    if (control.EditCopy(static_cast<std::int32_t>(m_elements.size()), m_elements.data(),
                         m_source[0], m_source[1], 0.0, 1.0, automation::False, x,
                         y) == automation::False) {
        return refuse(CopyFailedMessage);
    }
    std::vector<std::int32_t> copies;
    for (const std::int32_t e : doc.DrawElements()) {
        if (e > highest) {
            copies.push_back(e);
        }
    }
    const FittingRecord source = FittingRecord::Read(doc.ReadElementArea(m_elements.front()));
    const std::u16string term = FittingTerm(source.sMark, source.nCount);
    // The record holds the area of one opening, so the amount to deduct is multiplied by the
    // count: 3 openings of 1.8 take off 5.4.
    const double amount =
        source.nCount == 1 ? source.dOpeningArea : source.nCount * source.dOpeningArea;
    double ex1 = 0.0, ey1 = 0.0, ex2 = 0.0, ey2 = 0.0;
    bool seeded = false;
    bool written = true;
    for (const std::int32_t e : copies) {
        // The write stands before the flag so that it runs for each copy even after one has
        // failed; the flag is tested once, after the wall fields are written too.
        written = WriteIntAt(doc, e, F::nFitsNo.Position, newNo) && written;
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        // The mark's text can lie away from the wall, so it is kept out of the extent that is
        // searched for walls.
        if (doc.ElementType(e) == StringType || !doc.GetArea(e, x1, y1, x2, y2)) {
            continue;
        }
        // The first extent is taken as it is. Without seeded, the starting zeros would count as a
        // point: a symbol from 600 to 1400 would be searched from 0 to 1400.
        ex1 = seeded ? std::min(ex1, x1) : x1;
        ey1 = seeded ? std::min(ey1, y1) : y1;
        ex2 = seeded ? std::max(ex2, x2) : x2;
        ey2 = seeded ? std::max(ey2, y2) : y2;
        seeded = true;
    }
    std::vector<std::int32_t> picked;
    if (seeded) {
        fittings::LayerScope area(doc, u"Area");
        if (mdlCommon::SelectWithHidden(doc, false, ex1, ey1, ex2, ey2, 0) > 0) {
            picked = doc.SelectElements();
        }
    }
    mdlDevelopTools::ResetLayerStates();
    // The selection was only a means of finding the figures and has already been read into picked,
    // so it can be cleared.
    doc.ClearSelect();
    // A row measured as an area figure stands for it before the lines drawn about it, its
    // edges: the copy lies on the figure's surface, and a copy across the bottom edge only
    // stands on no wall.
    std::stable_partition(picked.begin(), picked.end(),
                          [&doc](std::int32_t e) { return doc.ElementType(e) == HatchType; });
    fittings::WallList walls;
    for (const std::int32_t e : picked) {
        if (mdlCommon::IsWallPart(e, u"")) {
            walls.AddOnce(doc, e);
        }
    }
    std::vector<std::int16_t> rooms;
    std::vector<std::int32_t> firsts;
    fittings::RoomsOf(doc, walls.elements, rooms, firsts);
    // The result is an index into rooms and firsts, which run in parallel; a negative value means
    // there is no room to use.
    const std::int32_t chosen = ChooseWallRoom(rooms);
    // A place the copy cannot take: nothing of it stays, and the copy waits for another place.
    const auto elsewhere = [&](const char16_t* message) {
        step.RollBack();
        doc.ReDraw();
        forms::MsgBox(message, forms::vbOKOnly, u"check");
        m_drag.emplace(control, m_elements, m_source[0], m_source[1]);
        return false;
    };
    if (chosen < 0) {
        // Without a wall of its own the copy would carry the source's wall and no deduction.
        return elsewhere(u"コピー先に壁がありません。壁の上に配置して下さい。");
    }
    // The order of picked carries through to here: area figures were listed first, so a room's row
    // is taken from its area figure before an edge line.
    const std::int32_t target = firsts[static_cast<std::size_t>(chosen)];
    const std::int16_t room = doc.GetUserAreaInt(target, R::nRecNum.Position);
    const std::int16_t detail = doc.GetUserAreaInt(target, T::nDetailNum.Position);
    // EditCopy brought the source's record along, so the room and row number must be replaced or
    // the copy would still name the source's wall.
    for (const std::int32_t e : copies) {
        written = WriteIntAt(doc, e, F::nWallRecNum.Position, room) &&
                  WriteIntAt(doc, e, F::nWallDetailNum.Position, detail) && written;
    }
    if (!written) {
        return refuse(CopyFailedMessage);
    }
    // The copy stands on the wall wholly and over no other source, as a placement does.
    {
        mdlCommon::SourcePlacement placement;
        placement.Source = mdlCommon::PlacedSource::Fitting;
        placement.Own = copies;
        // The first copy with at least two outline points supplies the shape to check. A shorter
        // outline is cleared again, which keeps Xs empty and lets the loop try the next copy.
        for (const std::int32_t e : copies) {
            if (placement.Xs.empty() && doc.GetPolyData(e, placement.Xs, placement.Ys) &&
                placement.Xs.size() < 2) {
                placement.Xs.clear();
                placement.Ys.clear();
            }
        }
        // The target wall comes first, then the other walls found in the same room; walls of other
        // rooms do not count as carrying the copy.
        placement.Hosts.push_back(target);
        for (const std::int32_t wall : walls.elements) {
            if (wall != target && doc.GetUserAreaInt(wall, R::nRecNum.Position) == room) {
                placement.Hosts.push_back(wall);
            }
        }
        const mdlCommon::PlacementVerdict verdict = mdlCommon::CheckPlacement(doc, placement);
        if (verdict.Fault != mdlCommon::PlacementFault::None) {
            const std::u16string message =
                mdlCommon::PlacementMessage(verdict.Fault, placement.Source);
            return elsewhere(message.c_str());
        }
    }
    // The copy is deducted from the rows of its room whose figures it stands on.
    walls.KeepRooms(doc, {room});
    if (!fittings::KeepWallsUnder(doc, walls, copies) || walls.elements.empty()) {
        return elsewhere(NotOnWallMessage);
    }
    // A wall row left with less than no area is refused, as a placement on it is.
    WallDeduction deduction(doc, DeductionVariant::Copy);
    deduction.RefuseBelowZero();
    for (const std::int32_t wall : walls.elements) {
        if (doc.GetUserAreaInt(wall, R::nRecNum.Position) == room &&
            !deduction.Deduct(wall, term, newNo, amount)) {
            // A row that would fall below zero is a matter of place, so the user may try another;
            // any other failure ends the command. Both ways roll back the rows deducted earlier in
            // this loop.
            return deduction.WentBelowZero() ? elsewhere(NotOnWallMessage)
                                             : refuse(DeductionFailedMessage);
        }
    }
    deduction.RewriteLabels();
    // Committed after the labels, so that undoing the copy also brings back the old labels.
    step.Commit();
    control.ClearSelect();
    doc.ReDraw();
    return true;
}

// ---- Data change ----

clsCmdAddFitsData::clsCmdAddFitsData() {
    mdlGeneral::SetPromptText(u"情報を変更したい建具を選択して下さい");
}

clsCmdAddFitsData::~clsCmdAddFitsData() = default;

bool clsCmdAddFitsData::Execute(frmCADView*& /*Form*/) {
    return false;
}

// Works out the opening from the shape code, with the four sizes turned from millimetres into
// metres first. The code is compared as text, so only the exact spellings listed here match.
double clsCmdAddFitsData::CalcOpeningArea(const std::u16string& type, double w, double h, double c,
                                          double d) {
    w /= 1000.0;
    h /= 1000.0;
    c /= 1000.0;
    d /= 1000.0;
    const auto is = [&](std::initializer_list<const char16_t*> codes) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](const char16_t* k) { return type == k; });
    };
    // A plain rectangle: 900 by 2100 gives 0.9 * 2.1 = 1.89. An empty code counts as 0, as it does
    // in Pick when the outline is chosen.
    if (is({u"", u"0"})) {
        return w * h;
    }
    // The rectangle less a c by d piece: 900 by 2100 with c = 300 and d = 200 gives 1.89 - 0.06 =
    // 1.83.
    if (is({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"})) {
        return w * h - c * d;
    }
    // Full width over the height h - d, plus a part of width c over the height d: w = 900, h =
    // 2100, c = 600, d = 400 gives 1.53 + 0.24 = 1.77.
    if (is({u"9", u"11"})) {
        return w * (h - d) + c * d;
    }
    // Full height over the width w - c, plus a part of width c and height d: w = 1200, h = 2100, c
    // = 400, d = 1100 gives 1.68 + 0.44 = 2.12.
    if (is({u"10", u"12"})) {
        return (w - c) * h + c * d;
    }
    if (is({u"13"})) {
        return w * w * 3.14;
    }
    return 0.0;
}

// Serves Esc as well as the failures in Pick and Eventaction, so it must also work before a step
// is open. The drag is dropped first because it holds the mark that the rollback removes.
void clsCmdAddFitsData::Cancel(frmCADView& form) {
    m_drag.reset();
    // The step holds everything the change did: the new symbol and mark, the old symbol's
    // hiding and the rows' terms, lists and quantities.
    if (m_step) {
        m_step->RollBack();
        m_step.reset();
    }
    m_fill = m_outline = m_text = 0;
    m_old.clear();
    form.Document().ReDraw();
}

bool clsCmdAddFitsData::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                    double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                    double& Y) {
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        Cancel(form);
        control.ClearSelect();
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nState == 0) {
        return Pick(form, X, Y);
    }
    m_drag.reset();
    // The old elements are deleted only if the mark could be moved. Until this click they are
    // merely hidden, and a failure of either call takes the whole change back.
    if (control.EditMove(1, &m_text, m_base[0], m_base[1], 0.0, 1.0, automation::False, X, Y) ==
            automation::False ||
        !form.Document().Delete(m_old)) {
        Cancel(form);
        forms::MsgBox(MoveFailedMessage, forms::vbOKOnly, u"check");
        return true;
    }
    m_step->Commit();
    m_step.reset();
    form.Document().ReDraw();
    return true;
}

// Does the whole change up to the mark's final position: new symbol, new record, old deduction
// out, new one in. It leaves the step open, and the next click commits it or Esc rolls it back.
bool clsCmdAddFitsData::Pick(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::int32_t picked = fittings::PickFitting(doc, x, y);
    if (picked == 0) {
        forms::MsgBox(u"情報を変更する建具を選択して下さい", forms::vbOKOnly, u"check");
        control.ClearSelect();
        return false;
    }
    const FittingRecord old = FittingRecord::Read(doc.ReadElementArea(picked));

    frmCmdAddFitsData dialog;
    dialog.Load();
    dialog.SetFitData(old.sMark, old.nCount);
    mdlGeneral::SetPromptText(u"建具の情報を変更できます。");
    dialog.ShowModal();
    // Nothing has been changed before this point, so leaving the dialog without OK ends the
    // command with no rollback.
    if (!dialog.IsOK()) {
        dialog.Unload();
        return true;
    }
    const std::u16string mark = dialog.gcMark;
    const double w = dialog.gdW, h = dialog.gdH, a = dialog.gdC, b = dialog.gdD;
    const std::u16string type = dialog.gcType;
    const std::int16_t count = dialog.gnFitCount;
    dialog.Unload();
    // An empty code becomes shape 0; a code that yields no number or does not fit the integer
    // becomes -1.
    const std::int16_t shape = type.empty()
                                   ? std::int16_t{0}
                                   : runtime::CInt(runtime::Val(type).ValueOr(-1.0)).ValueOr(-1);

    std::int16_t n = 0;
    std::vector<double> xs, ys;
    m_step.emplace(control);
    {
        fittings::LayerScope fits(doc, u"Fits");
        control.SetLineWidth(2);
        control.SetLineColor(2);
        // Without an outline the step is dropped while still empty and m_nState stays 0, so the
        // next click picks a fitting again.
        if (!mdlCommon::MakeFittingOutline(shape, x, y, w, h, a, b, n, xs, ys)) {
            m_step.reset();
            return false;
        }
        m_fill = control.AddPaintPoly(
            n, xs.data(), ys.data(), static_cast<std::int32_t>(mdlDevelopTools::GetBackColorRgb()));
        // As in the paired command, fill, outline and mark depend on one another in turn, so
        // m_text == 0 below covers a failure of any of them.
        m_outline = m_fill > 0 ? control.AddPoly(n, xs.data(), ys.data()) : 0;
        if (m_outline > 0) {
            fittings::SetFittingTextAttributes(control, doc, 0.0, 1);
            control.ResetDrag();
            m_text = mdlCommon::AddFittingMarkText(
                control, doc, mark + u"×" + runtime::CStr(static_cast<int>(count)), 0.0, m_base);
            if (m_text > 0) {
                m_drag.emplace(control, std::span(&m_text, 1), m_base[0], m_base[1]);
            }
        }
    }
    if (m_text == 0) {
        // A symbol without its mark could never carry a record: nothing of it stays.
        Cancel(form);
        return false;
    }
    // The changed fitting gets a new number but keeps the old one's room and row, so it goes on
    // belonging to the same wall.
    FittingRecord record;
    record.nFitsNo = mdlCommon::GetNextFittingNo();
    record.dOpeningArea = RoundOpeningArea(CalcOpeningArea(type, w, h, a, b));
    record.sMark = mark;
    record.nCount = count;
    record.nWallRecNum = old.nWallRecNum;
    record.nWallDetailNum = old.nWallDetailNum;
    const std::int32_t made[] = {m_outline, m_text, m_fill};
    // Collected by the old number, which the new elements do not share, so the later hiding and
    // deleting leave them alone.
    m_old = FittingElements(doc, old.nFitsNo);
    // Any refusal from here on takes the whole change back: no row keeps half of it.
    const auto refuse = [&](const char16_t* message) {
        Cancel(form);
        forms::MsgBox(message, forms::vbOKOnly, u"check");
        return true;
    };
    if (!WriteFittingRecord(doc, made, record)) {
        return refuse(DeductionFailedMessage);
    }
    // The old term must go before the new one is added, or the row would be reduced for both
    // fittings.
    if (!mdlCommon::RemoveFitsDeduction(picked)) {
        return refuse(RemovalFailedMessage);
    }

    // The new term goes into the old fitting's wall row as a placement puts it there: into
    // both of its formulas, the quantity following the formula of the row's own unit (a plan
    // wall measured in m2 keeps its area). A room or row number 0 names no wall.
    const std::u16string term = u"-" + FittingTerm(mark, count);
    // The row's list holds fitting numbers with a space after each: adding number 12 to "3 7 "
    // gives "3 7 12 ".
    const std::u16string word = runtime::CStr(static_cast<int>(record.nFitsNo)) + u" ";
    if (old.nWallRecNum != 0 && old.nWallDetailNum != 0) {
        for (const std::int32_t e : doc.DrawElements()) {
            if (doc.GetUserAreaInt(e, R::nRecNum.Position) != old.nWallRecNum) {
                continue;
            }
            // Elements of kind 0 keep a quantity per slot, so the slot's offset applies when it is
            // written below; the others take it in the element's own floor fields, without an
            // offset.
            const bool areaFamily =
                mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e)) == 0;
            for (std::int16_t k = 0; k < T::SlotCount; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                if (doc.GetUserAreaInt(e, T::nDetailNum.Position + o) != old.nWallDetailNum) {
                    continue;
                }
                const UserAreaBytes area = doc.ReadElementArea(e);
                const std::int16_t mode = mdlCommon::GetSlotMeasureMode(
                    doc, e, ReadStr(area, T::sPartsCode, o), ReadStr(area, T::sFinishCode, o));
                std::u16string rowFormula;
                for (const std::int32_t position :
                     {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
                    const std::u16string f =
                        mdlCommon::FetchFormulaString(doc, e, position, k) + term;
                    if (!mdlCommon::StoreFormulaString(doc, e, position, k, f)) {
                        return refuse(DeductionFailedMessage);
                    }
                    // True when formula and unit match: mode 0 keeps the area formula, mode 1 the
                    // length formula. Both formulas are stored either way; this one alone gives
                    // the quantity.
                    if ((mode == 0) == (position == T::sFormulaArea.Position)) {
                        rowFormula = f;
                    }
                }
                std::u16string list;
                mdlCommon::GetDeductionList(doc, e, list, k);
                if (!mdlCommon::SetDeductionList(doc, e, list + word, k)) {
                    return refuse(DeductionFailedMessage);
                }
                // The quantity follows the formula of the row's unit; a count has none.
                double v = 0.0;
                if (mode <= 1 && mdlCalc::EvalFormula(doc, rowFormula, e, v)) {
                    const std::int16_t decimals = doc.ReadDrawingArea().GetInt(
                        mode == 0 ? DrawingSettingsArea::AreaDecimals.Position
                                  : DrawingSettingsArea::LengthDecimals.Position);
                    // Rounds by formatting and reading back, so the stored figure has the
                    // drawing's number of decimals: 3.456 at two decimals becomes 3.46. If the
                    // text cannot be read, the unrounded value stays.
                    v = runtime::Val(runtime::Format(v, mdlCommon::GetDecimalFormat(decimals)))
                            .ValueOr(v);
                    const std::int32_t at =
                        areaFamily ? (mode == 0 ? T::dArea.Position : T::dLength.Position) + o
                                   : (mode == 0 ? R::dFloorArea.Position
                                                : R::dFloorLength.Position);
                    UserAreaBytes bytes;
                    bytes.SetDouble(0, v);
                    if (!doc.WriteElementBytes(e, at, bytes.Bytes())) {
                        return refuse(DeductionFailedMessage);
                    }
                }
            }
        }
        mdlCommon::RewriteRowLabels(doc, old.nWallRecNum, old.nWallDetailNum);
    }
    // Hidden rather than deleted, since the change can still be cancelled until the mark is
    // placed.
    for (const std::int32_t e : m_old) {
        doc.SetElementVisible(e, false);
    }
    doc.ReDraw();
    mdlGeneral::SetPromptText(u"建具記号を位置決めします");
    m_nState = 1;
    return false;
}
