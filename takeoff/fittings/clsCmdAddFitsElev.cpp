// The elevation fitting command: the wall pick with its candidates, the chooser with the count,
// the fittings placed on the wall (the placement check), and the records and deduction at Enter.
#include "fittings/clsCmdAddFitsElev.h"

#include "figures/mdlCommonPlacement.h"

#include "fittings/FittingPlacement.h"
#include "fittings/FittingWall.h"
#include "fittings/frmCmdAddFits.h"
#include "fittings/frmWallSelect.h"
#include "fittings/mdlCommonFittingOutline.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// ChooseWall accepts figures of these three element types as a wall when no hatch holds the click;
// BuildRoomOutline reads lines alone.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t HatchType = 15;
// Shown each time the command enters state 1, from StartDrag and again from PlaceMark.
constexpr char16_t PlacePrompt[] = u"建具を配置してください、複数配置できます。Enterで終了します。";

// The room's record number from the figure's user area; two figures belong to the same room when
// these numbers are equal.
std::int16_t RoomOf(DocumentControl& doc, std::int32_t e) {
    return doc.GetUserAreaInt(e, R::nRecNum.Position);
}

// The first slot of the figure with a detail number; -1 when none.
std::int16_t FirstRow(DocumentControl& doc, std::int32_t e) {
    for (std::int16_t k = 0; k < T::SlotCount; ++k) {
        if (doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) != 0) {
            return k;
        }
    }
    return -1;
}

// Whether one of the figure's rows is row `detail`: another wall of the room is another row,
// and the fittings placed on this wall are no deduction of it.
bool CarriesRow(DocumentControl& doc, std::int32_t e, std::int16_t detail) {
    // A detail of 0 matches nothing. Empty slots hold 0 too, so without that test a wall with no
    // row would match each figure that has a free slot.
    for (std::int16_t k = 0; k < T::SlotCount; ++k) {
        if (detail != 0 &&
            doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) == detail) {
            return true;
        }
    }
    return false;
}

} // namespace

clsCmdAddFitsElev::clsCmdAddFitsElev() {
    mdlGeneral::SetPromptText(u"建具を配置する壁を選択してください");
}

// Nothing happens here: the constructor has already prompted for the wall, and the work is driven
// by the events that reach Eventaction.
bool clsCmdAddFitsElev::Execute(frmCADView*& /*Form*/) {
    return false;
}

// The result holds corner points without repeating the first one. With lines (0,0)-(4,0),
// (4,0)-(4,3), (4,3)-(0,3) and (0,3)-(0,0) the walk starts at (0,0) and yields (0,0), (0,3),
// (4,3), (4,0); the first line itself is the closing side. Both lists come back empty when the
// layer is missing or the room has no line on it.
void clsCmdAddFitsElev::BuildRoomOutline(DocumentControl& doc, std::int16_t room,
                                         std::vector<double>& xs, std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    if (layer < 0) {
        return;
    }
    struct Side {
        double x1, y1, x2, y2;
    };
    std::vector<Side> sides;
    for (const std::int32_t e : doc.LayerElements(layer)) {
        Side s{};
        if (doc.ElementType(e) == LineType && RoomOf(doc, e) == room &&
            doc.GetLineData(e, s.x1, s.y1, s.x2, s.y2)) {
            sides.push_back(s);
        }
    }
    if (sides.empty()) {
        return;
    }
    // Each line is taken once: a duplicate line, reversed or not, can neither send the walk
    // back and forth nor make it run for ever.
    std::vector<bool> used(sides.size(), false);
    used[0] = true;
    xs.push_back(sides[0].x1);
    ys.push_back(sides[0].y1);
    // The walk leaves from the first line's start, so reaching that line's other end closes the
    // outline.
    const double endX = sides[0].x2, endY = sides[0].y2;
    double px = sides[0].x1, py = sides[0].y1;
    for (;;) {
        bool moved = false;
        for (std::size_t i = 1; i < sides.size() && !moved; ++i) {
            if (used[i]) {
                continue;
            }
            const Side& s = sides[i];
            double qx = 0.0, qy = 0.0;
            // Ends are compared exactly, with no tolerance: a line whose end differs in the last
            // digit does not continue the outline. A line drawn the other way round is taken by
            // its second end.
            if (s.x1 == px && s.y1 == py) {
                qx = s.x2;
                qy = s.y2;
            } else if (s.x2 == px && s.y2 == py) {
                qx = s.x1;
                qy = s.y1;
            } else {
                continue;
            }
            used[i] = true;
            xs.push_back(qx);
            ys.push_back(qy);
            px = qx;
            py = qy;
            moved = true;
        }
        // An outline that does not close is still returned, with the points found so far.
        if (!moved || (px == endX && py == endY)) {
            return;
        }
    }
}

// Common way back to state 0 for finished and abandoned runs. It hands `finished` through so that
// callers can return it as the event's result. It touches neither m_step nor m_placed; a caller
// with an open step has to commit or drop it first.
bool clsCmdAddFitsElev::Reset(frmCADView& form, bool finished) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetDrawLock(automation::False);
    fittings::ResetPlacement(control);
    m_nState = 0;
    return finished;
}

// The number is cleared in any case, so a second call deletes nothing and PlaceMark does not drag
// a deleted outline.
void clsCmdAddFitsElev::DeleteDragOutline(frmCADView& form) {
    if (m_dragOutline > 0) {
        const std::int32_t one[] = {m_dragOutline};
        form.Document().Delete(one);
    }
    m_dragOutline = 0;
}

// Clicks move the command through its states: 0 picks the wall and, through StartDrag, the
// fitting; 1 places a symbol; 2 places that symbol's mark and goes back to 1. Enter arrives as a
// Text or Number event and counts in state 1 alone, so a symbol whose mark is still being dragged
// cannot be recorded.
bool clsCmdAddFitsElev::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                    double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                    double& Y) {
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Cancel) {
        // The drag ends before the step is dropped, since the step takes back the very elements
        // being dragged. The drag outline goes with them, so its number is just cleared here, not
        // deleted a second time.
        form.VelmoraControl().ResetDrag();
        m_step.reset();
        m_dragOutline = 0;
        m_placed.clear();
        return Reset(form, true);
    }
    if (EvtId == CommandEventId::Text || EvtId == CommandEventId::Number) {
        if (m_nState != 1) {
            return false;
        }
        if (m_placed.empty()) {
            form.VelmoraControl().ResetDrag();
            DeleteDragOutline(form);
            return false;
        }
        return Finish(form);
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    switch (m_nState) {
    case 0:
        return PickWall(form, X, Y);
    case 1:
        return PlaceFitting(form, X, Y);
    default:
        return PlaceMark(form, X, Y);
    }
}

// Collects the wall figures under the click into m_walls and settles on one as m_wall. m_wall may
// stay 0 when ChooseWall finds no usable candidate; the later methods then work with
// m_walls.front(), so m_walls must not be empty once StartDrag is reached.
bool clsCmdAddFitsElev::PickWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    m_mark.clear();
    m_wall = 0;
    m_walls.clear();
    for (const std::int32_t e : fittings::PickFamily(doc, u"Area", x, y)) {
        if (mdlCommon::IsWallPart(e, u"")) {
            m_walls.push_back(e);
        }
    }
    doc.ReDraw();
    if (m_walls.empty()) {
        return Reset(form);
    }
    if (m_walls.size() == 1) {
        m_wall = m_walls.front();
    } else if (!ChooseWall(form, x, y)) {
        return Reset(form);
    }
    if (m_wall > 0) {
        // One used row whose member kind does not allow fittings is enough to refuse the whole
        // figure; slots without a detail number are not asked.
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            if (doc.GetUserAreaInt(m_wall, T::nDetailNum.Position + o) <= 0) {
                continue;
            }
            std::int16_t allowed = 0, takes = 0;
            mdlCommon::GetMemberKindFlags(
                doc.GetUserAreaInt(m_wall, T::nSynchroMemberCode.Position + o), 0, allowed, takes);
            if (allowed == 0) {
                forms::MsgBox(u"開口部に建具を配置する事は出来ません", forms::vbOKOnly);
                return Reset(form);
            }
        }
    }
    return StartDrag(form);
}

// Returns false when the room choice was abandoned. True does not promise a wall: m_wall can still
// be 0.
bool clsCmdAddFitsElev::ChooseWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    std::vector<std::int16_t> rooms;
    std::vector<std::int32_t> firsts;
    fittings::RoomsOf(doc, m_walls, rooms, firsts);
    if (rooms.size() > 1) {
        const std::int32_t chosen = ChooseWallRoom(rooms);
        if (chosen < 0) {
            return false;
        }
        // `rooms` and `firsts` run in parallel, so the chosen index gives both the room and its
        // first figure. Figures of other rooms then leave m_walls, because Finish takes the
        // record's room and detail number from m_walls.front().
        m_wall = firsts[static_cast<std::size_t>(chosen)];
        const std::int16_t room = rooms[static_cast<std::size_t>(chosen)];
        std::erase_if(m_walls, [&](std::int32_t e) { return RoomOf(doc, e) != room; });
        return true;
    }
    // One room: the hatch that holds the click wins; failing that the first usable candidate.
    std::vector<std::int32_t> candidates = {m_walls.front()};
    for (std::size_t i = 1; i < m_walls.size(); ++i) {
        if (doc.ElementType(m_walls[i]) == HatchType) {
            candidates.push_back(m_walls[i]);
        }
    }
    for (const std::int32_t c : candidates) {
        const std::int16_t row = FirstRow(doc, c);
        if (row < 0) {
            continue;
        }
        const std::int16_t kind =
            doc.GetUserAreaInt(c, T::nSynchroMemberCode.Position + T::SlotOffset(row));
        // A candidate whose first row has a member kind from 100 to 299 is passed over, even if it
        // holds the click: kind 150 is skipped, kind 300 is not.
        if (kind >= 100 && kind <= 299) {
            continue;
        }
        std::int16_t count = 0;
        std::vector<double> hx, hy;
        // The outline lists may be longer than the point count, so just the first `count` points
        // are tested, and fewer than three make no area. A hit overrides a fallback set earlier in
        // the loop: with a line first, then a hatch beside the click and one around it, the last
        // one wins.
        if (mdlCommon::GetHatchOutline(doc, c, count, hx, hy) && count >= 3 &&
            doc.PointInPoly(x, y, std::span(hx).first(static_cast<std::size_t>(count)),
                            std::span(hy).first(static_cast<std::size_t>(count)))) {
            m_wall = c;
            doc.AddSelect(c);
            break;
        }
        const std::int16_t type = doc.ElementType(c);
        if (m_wall == 0 && (type == LineType || type == PolylineType || type == HatchType)) {
            m_wall = c;
        }
    }
    return true;
}

// The chooser's values are copied into members before it is unloaded, as each later step of the
// run, up to the records in Finish, reads them. An empty mark means that nothing was chosen and
// ends the command.
bool clsCmdAddFitsElev::StartDrag(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    frmCmdAddFits chooser;
    chooser.Load();
    chooser.ShowCountControls(true);
    mdlGeneral::SetPromptText(u"配置する建具を選択してください、個数も同時に指定できます。");
    chooser.ShowModal();
    m_mark = chooser.gcMark;
    m_w = chooser.gdW;
    m_h = chooser.gdH;
    m_c = chooser.gdC;
    m_d = chooser.gdD;
    m_shape = chooser.gcType;
    m_haba = chooser.gnHaba;
    m_count = chooser.gnFitCount;
    chooser.Unload();
    if (m_mark.empty()) {
        return Reset(form, true);
    }
    // An empty shape text counts as code 0, while a text that fails either conversion gives -1.
    m_shapeCode = m_shape.empty() ? std::int16_t{0}
                                  : runtime::CInt(runtime::Val(m_shape).ValueOr(-1.0)).ValueOr(-1);
    control.SetRubberColor(5);
    std::int16_t n = 0;
    std::vector<double> xs, ys;
    // The outline is built around (0,0) and dragged with (0,0) as its base. PlaceFitting builds
    // the real symbol with the same call at the click, so it lands where the dragged outline was
    // shown.
    if (!mdlCommon::MakeFittingOutline(m_shapeCode, 0.0, 0.0, m_w, m_h, m_c, m_d, n, xs, ys)) {
        return Reset(form);
    }
    // The step opens before the outline is added, so dropping it also removes the outline when the
    // drag cannot start.
    m_step.emplace(control);
    {
        fittings::LayerScope fits(doc, u"Fits");
        m_dragOutline = control.AddPoly(n, xs.data(), ys.data());
    }
    if (m_dragOutline == 0 || control.SetDrag(1, &m_dragOutline, 0.0, 0.0, 0.0, 1.0,
                                              automation::False) == automation::False) {
        m_step.reset();
        m_dragOutline = 0;
        return Reset(form);
    }
    // The outline serves just as the figure to drag and is no part of the drawing, so the element
    // itself is hidden. Finish deletes it before the step is committed.
    doc.SetElementVisible(m_dragOutline, false);
    doc.ReDraw();
    mdlGeneral::SetPromptText(PlacePrompt);
    m_nState = 1;
    return false;
}

// Draws the symbol first and checks it afterwards, so each refusal has to remove what was drawn.
// The fitting joins m_placed last, after all checks and with its mark made; PlaceMark relies on
// this when it takes m_placed.back(). A refused place leaves state 1, and the next click tries
// again.
bool clsCmdAddFitsElev::PlaceFitting(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    fittings::LayerScope fits(doc, u"Fits");
    control.SetLineWidth(2);
    control.SetLineColor(2);
    std::int16_t n = 0;
    std::vector<double> xs, ys;
    if (!mdlCommon::MakeFittingOutline(m_shapeCode, x, y, m_w, m_h, m_c, m_d, n, xs, ys)) {
        return false;
    }
    Placed placed;
    placed.paint = control.AddPaintPoly(
        n, xs.data(), ys.data(), static_cast<std::int32_t>(mdlDevelopTools::GetBackColorRgb()));
    placed.outline = control.AddPoly(n, xs.data(), ys.data());
    // Captures `placed` by reference, so it sees the elements made up to the moment it is called;
    // numbers of 0 or less were never created and are left out.
    const auto drop = [&] {
        std::vector<std::int32_t> made;
        for (const std::int32_t e : {placed.outline, placed.text, placed.paint}) {
            if (e > 0) {
                made.push_back(e);
            }
        }
        if (!made.empty()) {
            doc.Delete(made);
        }
        doc.ReDraw();
    };
    // On its wall wholly and over no other source: the fittings of this run not deducted yet
    // count as deducted ones.
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Fitting;
    // The figures of the row the run is deducted from (see Finish): the fitting stands on one.
    const std::int32_t wall = m_wall > 0 ? m_wall : m_walls.front();
    // The chosen wall comes first, followed by the picked figures of the same room with the same
    // first detail number, so a wall drawn as several figures counts as one host.
    placement.Hosts.push_back(wall);
    for (const std::int32_t e : m_walls) {
        if (e != wall && RoomOf(doc, e) == RoomOf(doc, wall) &&
            doc.GetUserAreaInt(e, T::nDetailNum.Position) ==
                doc.GetUserAreaInt(wall, T::nDetailNum.Position)) {
            placement.Hosts.push_back(e);
        }
    }
    // A wall row drawn as a line stands for the room's elevation.
    BuildRoomOutline(doc, RoomOf(doc, m_walls.front()), placement.SurfaceXs, placement.SurfaceYs);
    // Cut to the `n` points that MakeFittingOutline reported, as the lists may hold more.
    placement.Xs.assign(xs.begin(), xs.begin() + n);
    placement.Ys.assign(ys.begin(), ys.begin() + n);
    // The new symbol and the hidden drag outline are named as the placement's own figures, so that
    // they are not taken for another source in the way.
    placement.Own = {placed.outline, placed.paint, m_dragOutline};
    for (const Placed& before : m_placed) {
        std::vector<double> px, py;
        if (doc.GetPolyData(before.outline, px, py)) {
            placement.PendingXs.push_back(std::move(px));
            placement.PendingYs.push_back(std::move(py));
        }
    }
    if (placed.paint <= 0 || placed.outline <= 0) {
        drop();
        return false;
    }
    if (!mdlCommon::PlacementAllowed(doc, placement)) {
        drop();
        return false;
    }
    // The wall row takes every fitting of the run off its area: fittings larger together than
    // the wall would leave it a negative quantity, a placement the plan refuses as well.
    if (!WallKeepsArea(doc, m_placed.size() + 1)) {
        drop();
        forms::MsgBox(NotOnWallMessage, forms::vbOKOnly, u"check");
        return false;
    }
    fittings::SetFittingTextAttributes(control, doc, 0.0, 1);
    doc.PushAttr();
    // The outline's drag has to end before the mark's drag begins; PlaceMark starts the outline's
    // drag again for the next symbol.
    control.ResetDrag();
    // The count is written even when it is 1: mark "A" with count 2 reads "A×2", with count 1
    // "A×1".
    placed.text = mdlCommon::AddFittingMarkText(
        control, doc, m_mark + u"×" + runtime::CStr(static_cast<int>(m_count)), 0.0, m_base);
    if (placed.text > 0) {
        control.SetDrag(1, &placed.text, m_base[0], m_base[1], 0.0, 1.0, automation::False);
    }
    doc.PopAttr();
    if (placed.text == 0) {
        // A symbol without its mark could never carry the fitting's record.
        drop();
        return false;
    }
    m_placed.push_back(placed);
    doc.ReDraw();
    mdlGeneral::SetPromptText(u"建具記号を位置決めします");
    m_nState = 2;
    return false;
}

// The stored row area stays unchanged until Finish, so the whole run is subtracted each time, the
// new fitting included. With a row of 10.0, an opening of 1.8 and count 2, each symbol takes 3.6:
// two leave 2.8, a third would leave -0.8 and is refused. A wall without a row has no area to
// protect and passes.
bool clsCmdAddFitsElev::WallKeepsArea(DocumentControl& doc, std::size_t fittings) const {
    const std::int32_t wall = m_wall > 0 ? m_wall : m_walls.front();
    const std::int16_t row = FirstRow(doc, wall);
    if (row < 0) {
        return true;
    }
    // Rounded opening and m_walls.front() as in Finish, so the area checked here is the area
    // deducted there.
    const double area = RoundOpeningArea(
        GetFittingOpeningArea(doc, m_w, m_h, m_c, m_d, m_shape, m_haba, m_walls.front()));
    const double amount = m_count == 1 ? area : m_count * area;
    const double left = ReadDouble(doc.ReadElementArea(wall), T::dArea, T::SlotOffset(row)) -
                        static_cast<double>(fittings) * amount;
    // Rounded before the comparison, so that a tiny negative remainder of floating-point
    // arithmetic does not refuse a wall that is used up exactly.
    return RoundOpeningArea(left) >= 0.0;
}

bool clsCmdAddFitsElev::PlaceMark(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ResetDrag();
    // A reference, not a copy: the number updated below has to reach m_placed, from which Finish
    // writes the record.
    Placed& placed = m_placed.back();
    control.EditMove(1, &placed.text, m_base[0], m_base[1], 0.0, 1.0, automation::False, x, y);
    std::int32_t groups[10] = {};
    std::int32_t moved[10] = {};
    // The move can give the mark a new element number. When none is reported, the old number stays
    // in use.
    if (control.GetUpdatedElmNo(10, groups, moved) > 0 && moved[0] > 0) {
        placed.text = moved[0];
    }
    if (m_dragOutline > 0) {
        control.SetDrag(1, &m_dragOutline, 0.0, 0.0, 0.0, 1.0, automation::False);
    }
    doc.ReDraw();
    mdlGeneral::SetPromptText(PlacePrompt);
    m_nState = 1;
    return false;
}

// Writes one record for each placed symbol, then deducts them all from the wall's rows. Records,
// deductions and labels lie in the step opened by StartDrag, so a failure at any point takes back
// the symbols as well. The command ends either way.
bool clsCmdAddFitsElev::Finish(frmCADView& form) {
    DocumentControl& doc = form.Document();
    const std::int32_t first = m_walls.front();
    // One area serves the whole run, since the symbols share the same fitting and sizes.
    const double area =
        RoundOpeningArea(GetFittingOpeningArea(doc, m_w, m_h, m_c, m_d, m_shape, m_haba, first));
    FittingRecord record;
    record.dOpeningArea = area;
    record.sMark = m_mark;
    record.nCount = m_count;
    record.nWallRecNum = RoomOf(doc, first);
    record.nWallDetailNum = doc.GetUserAreaInt(first, T::nDetailNum.Position);
    std::vector<std::int16_t> numbers;
    bool ok = true;
    for (const Placed& p : m_placed) {
        // Each number is drawn after the previous fitting's record is written: consecutive.
        record.nFitsNo = mdlCommon::GetNextFittingNo();
        numbers.push_back(record.nFitsNo);
        const std::int32_t elements[] = {p.outline, p.text, p.paint};
        // The write stands before `&& ok`, so it is still made after an earlier one has failed;
        // the failure is kept and the step is dropped further down.
        ok = WriteFittingRecord(doc, elements, record) && ok;
    }
    form.VelmoraControl().ResetDrag();
    DeleteDragOutline(form);

    const std::u16string term = FittingTerm(m_mark, m_count);
    // What one symbol takes off the row: an opening of 1.8 with count 2 gives 3.6, deducted once
    // for each fitting number.
    const double amount = m_count == 1 ? area : m_count * area;
    WallDeduction deduction(doc, DeductionVariant::Elevation);
    const std::int32_t wall = m_wall > 0 ? m_wall : first;
    const std::int16_t room = RoomOf(doc, wall);
    const std::int16_t row = FirstRow(doc, wall);
    // Without a row the detail is 0, which matches no figure in the walk below.
    const std::int16_t detail =
        row < 0 ? 0 : doc.GetUserAreaInt(wall, T::nDetailNum.Position + T::SlotOffset(row));
    // One walk over the room's figures: composite figures take the term in their rows of the
    // wall's detail; the first plain wall figure of the wall's row deducts the row from all of
    // its figures, and the walk ends there, so that each fitting is deducted once.
    for (const std::int32_t e : doc.DrawElements()) {
        if (!ok || RoomOf(doc, e) != room || doc.ElementLayer(e) < 0) {
            continue;
        }
        // A member code in the first slot marks the composite case, where rows are matched slot by
        // slot. Such a figure does not end the walk, so several composite figures can take the
        // term.
        if (doc.GetUserAreaInt(e, T::nSynchroMemberCode.Position) != 0) {
            for (std::int16_t k = 0; k < T::SlotCount && ok; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                std::int16_t allowed = 0, takes = 0;
                mdlCommon::GetMemberKindFlags(
                    doc.GetUserAreaInt(e, T::nSynchroMemberCode.Position + o), 0, allowed, takes);
                if (detail == 0 || doc.GetUserAreaInt(e, T::nDetailNum.Position + o) != detail ||
                    takes == 0) {
                    continue;
                }
                // Each fitting number gets its own deduction: three symbols put three terms into
                // the row. After the first failure no further deduction is tried.
                for (const std::int16_t number : numbers) {
                    ok = ok && deduction.DeductSlot(e, k, term, number, amount);
                }
            }
        } else if (mdlCommon::IsWallPart(e, u"") && CarriesRow(doc, e, detail)) {
            for (const std::int16_t number : numbers) {
                ok = ok && deduction.Deduct(e, term, number, amount);
            }
            break;
        }
    }
    if (!ok) {
        m_step.reset();
        forms::MsgBox(DeductionFailedMessage, forms::vbOKOnly, u"check");
    } else {
        // Labels are rewritten once all deductions have succeeded, and before the commit, so that
        // a single undo covers them too.
        deduction.RewriteLabels();
        if (m_step) {
            m_step->Commit();
            m_step.reset();
        }
    }
    m_placed.clear();
    doc.ReDraw();
    return Reset(form, true);
}
