// The paired fitting command: the two walls, the chooser, the two symbols, the mark, the
// records and the deduction of each room's own opening.
#include "fittings/clsCmdAddFits2.h"

#include "fittings/FittingWall.h"
#include "fittings/frmCmdAddFits.h"
#include "fittings/frmWallSelect.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonLookups.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"

#include <algorithm>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr char16_t SecondPrompt[] = u"建具を配置するもう一方の壁を選択して下さい。";

std::int16_t RoomOf(DocumentControl& doc, std::int32_t e) {
    return doc.GetUserAreaInt(e, R::nRecNum.Position);
}

// The closed W x 100 symbol around (x, y) along angle.
std::int32_t AddSymbol(CVelmoraCtrl& control, double x, double y, double angle, double w) {
    // (tx, ty) is the unit step along angle and (nx, ny) the one at right angles to it. At angle 0
    // with x = 1000, y = 500 and w = 800 the corners run (600, 550), (1400, 550), (1400, 450),
    // (600, 450), and the fifth point repeats the first to close the figure.
    double tx = 0.0, ty = 0.0, nx = 0.0, ny = 0.0;
    control.GetAngPos(0.0, 0.0, angle, 1.0, tx, ty);
    control.GetAngPos(0.0, 0.0, angle + 90.0, 1.0, nx, ny);
    double xs[5], ys[5];
    xs[0] = x + 50.0 * nx - w / 2.0 * tx;
    ys[0] = y + 50.0 * ny - w / 2.0 * ty;
    xs[1] = xs[0] + w * tx;
    ys[1] = ys[0] + w * ty;
    xs[2] = x - 50.0 * nx + w / 2.0 * tx;
    ys[2] = y - 50.0 * ny + w / 2.0 * ty;
    xs[3] = xs[2] - w * tx;
    ys[3] = ys[2] - w * ty;
    xs[4] = xs[0];
    ys[4] = ys[0];
    control.SetLineWidth(2);
    control.SetLineColor(2);
    return control.AddPoly(5, xs, ys);
}

} // namespace

clsCmdAddFits2::clsCmdAddFits2() {
    mdlGeneral::SetPromptText(
        u"建具を二つ配置します。いっぽうの壁、もしくは二ついっぺんに　選択してください");
}

bool clsCmdAddFits2::Execute(frmCADView*& /*Form*/) {
    return false;
}

// Dropping the step undoes what was drawn and written since it was opened. The handles go back to
// 0 because Place reads 0 as not added, and a stale handle from an earlier try would pass for a
// success.
void clsCmdAddFits2::TakeBack() {
    m_step.reset();
    m_symbols[0] = 0;
    m_symbols[1] = 0;
    m_text = 0;
}

// Returns true once the command is over, by Esc, a final refusal or the committed mark, and false
// while it waits for another click. m_nState picks the step: 0 first wall, 1 second wall, 2
// symbols, 3 mark.
bool clsCmdAddFits2::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Cancel) {
        TakeBack();
        fittings::ResetPlacement(form.VelmoraControl());
        return true;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    switch (m_nState) {
    case 0:
        return FirstWall(form, X, Y);
    case 1:
        return SecondWall(form, X, Y);
    case 2:
        return Place(form, X, Y);
    default:
        return PlaceMark(form, X, Y);
    }
}

bool clsCmdAddFits2::FirstWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    // The click is kept because ChooseAndDrag later projects it on the first wall's line to find
    // where the drag starts.
    m_pick[0] = x;
    m_pick[1] = y;
    const std::vector<std::int32_t> picked = fittings::PickFamily(doc, u"Length", x, y);
    if (picked.empty()) {
        return false;
    }
    bool added = false;
    for (const std::int32_t e : picked) {
        if (mdlCommon::IsWallPart(e, u"")) {
            // AddOnce stands first so that it runs for each wall part; with added first, the list
            // would stop growing after one wall.
            added = m_walls.AddOnce(doc, e) || added;
        }
        if (mdlCommon::IsSkirtingPart(e)) {
            m_skirtings.AddOnce(doc, e);
        }
    }
    if (!added) {
        forms::MsgBox(u"選択した線分の中に壁がありません。", forms::vbOKOnly, u"Check");
        return false;
    }
    std::vector<std::int16_t> rooms;
    std::vector<std::int32_t> firsts;
    fittings::RoomsOf(doc, m_walls.elements, rooms, firsts);
    // rooms and firsts run in parallel: firsts[i] is the wall taken for rooms[i]. One room means
    // the other side is still to be clicked; two rooms mean one click caught both sides and
    // SecondWall is passed over.
    if (rooms.size() == 1) {
        m_first = m_walls.elements.front();
        mdlGeneral::SetPromptText(SecondPrompt);
        m_nState = 1;
        return false;
    }
    if (rooms.size() == 2) {
        m_first = firsts[0];
        m_second = firsts[1];
        mdlGeneral::SetPromptText(u"配置する建具を選択してください");
        return ChooseAndDrag(form);
    }
    if (rooms.size() == 3) {
        forms::MsgBox(u"三つ壁を選択することはできません", forms::vbOKOnly, u"Check");
        return true;
    }
    return false;
}

bool clsCmdAddFits2::SecondWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    const std::vector<std::int32_t> picked = fittings::PickFamily(doc, u"Length", x, y);
    if (picked.empty()) {
        return false;
    }
    std::vector<std::int32_t> fresh;
    for (const std::int32_t e : picked) {
        // A wall already held from the first click is not fresh, so clicking it again ends in the
        // message below instead of pairing a wall with itself.
        if (mdlCommon::IsWallPart(e, u"") && m_walls.AddOnce(doc, e)) {
            fresh.push_back(e);
        }
        if (mdlCommon::IsSkirtingPart(e)) {
            m_skirtings.AddOnce(doc, e);
        }
    }
    if (fresh.empty()) {
        forms::MsgBox(u"選択した線分の中に壁がありません、もしくは一回目の選択と重複しています。",
                      forms::vbOKOnly, u"Check");
        return false;
    }
    std::vector<std::int16_t> rooms;
    std::vector<std::int32_t> firsts;
    fittings::RoomsOf(doc, fresh, rooms, firsts);
    const std::int32_t chosen = ChooseWallRoom(rooms);
    if (chosen < 0) {
        return false;
    }
    m_second = firsts[static_cast<std::size_t>(chosen)];
    // The lists may now hold walls of rooms that were not chosen. With room 2 picked first and
    // rooms 4 and 7 under this click, choosing 7 keeps rooms 2 and 7 and drops room 4 from the
    // walls considered for the deduction.
    if (rooms.size() > 1) {
        const std::vector<std::int16_t> keep = {RoomOf(doc, m_first), RoomOf(doc, m_second)};
        m_walls.KeepRooms(doc, keep);
        m_skirtings.KeepRooms(doc, keep);
    }
    return ChooseAndDrag(form);
}

bool clsCmdAddFits2::ChooseAndDrag(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    frmCmdAddFits chooser;
    chooser.Load();
    chooser.ShowModal();
    m_mark = chooser.gcMark;
    m_w = chooser.gdW;
    m_h = chooser.gdH;
    m_c = chooser.gdC;
    m_d = chooser.gdD;
    m_shape = chooser.gcType;
    m_haba = chooser.gnHaba;
    chooser.Unload();
    // An empty mark means no fitting was chosen; no undo step is open yet, so the command can end
    // without taking anything back.
    if (m_mark.empty()) {
        control.ClearSelect();
        return true;
    }
    double line[4] = {};
    doc.GetLineData(m_first, line[0], line[1], line[2], line[3]);
    double px = m_pick[0], py = m_pick[1];
    control.GetOnPoint(line[0], line[1], line[2], line[3], m_pick[0], m_pick[1], px, py);
    // Both symbols are drawn at the first wall's angle, so the pair stays parallel.
    m_angle = FittingAngle(GetWallAngle(doc, m_first));
    control.SetAngleInfo(px, py, m_angle, 180.0);
    const bool snapping = control.SetAngleMode(automation::True) != automation::False;
    mdlCmdManager::KeepAngleMode();
    // The dragged frame has the size AddSymbol draws: a width of 800 at (1000, 500) gives the
    // corners (1400, 550) and (600, 450). Placing starts only if both the angle mode and the drag
    // were accepted.
    if (snapping && control.SetAreaDrag(px + m_w / 2.0, py + 50.0, px - m_w / 2.0, py - 50.0, px,
                                        py, m_angle) != automation::False) {
        mdlGeneral::SetPromptText(u"建具を配置する場所を選択してください");
        m_nState = 2;
    }
    return false;
}

bool clsCmdAddFits2::Place(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    {
        // Both walls hold the pair wholly, each over no other source; the user may click again.
        double line[4] = {};
        // The second symbol goes where the click projects on the second wall's line, so that is
        // the point tested for that wall.
        doc.GetLineData(m_second, line[0], line[1], line[2], line[3]);
        double qx = x, qy = y;
        control.GetOnPoint(line[0], line[1], line[2], line[3], x, y, qx, qy);
        if (!fittings::FittingFitsOnWall(doc, m_first, x, y, m_w) ||
            !fittings::FittingFitsOnWall(doc, m_second, qx, qy, m_w)) {
            return false;
        }
    }
    // Opened after the fit check, so a refused click has nothing to undo, and before the first
    // symbol, so that both symbols fall inside it.
    m_step.emplace(control);
    {
        fittings::LayerScope fits(doc, u"Fits");
        m_symbols[0] = AddSymbol(control, x, y, m_angle, m_w);
        double line[4] = {};
        doc.GetLineData(m_second, line[0], line[1], line[2], line[3]);
        double qx = x, qy = y;
        control.GetOnPoint(line[0], line[1], line[2], line[3], x, y, qx, qy);
        // An element is added only if the one before it was, so a mark handle above 0 shows the
        // whole set stands and one test after the block is enough.
        if (m_symbols[0] > 0) {
            m_symbols[1] = AddSymbol(control, qx, qy, m_angle, m_w);
        }
        if (m_symbols[1] > 0) {
            fittings::SetFittingTextAttributes(control, doc, m_angle, 0);
            doc.PushAttr();
            control.ResetDrag();
            m_text = mdlCommon::AddFittingMarkText(control, doc, m_mark, m_angle, m_base);
            if (m_text > 0) {
                control.SetDrag(1, &m_text, m_base[0], m_base[1], 0.0, 1.0, automation::False);
            }
            doc.PopAttr();
        }
    }
    if (m_text == 0) {
        // What was added cannot carry the fitting's record without the rest: it goes, and the
        // user may click again.
        TakeBack();
        return false;
    }
    // One number serves both symbols, the mark and the deductions in both rooms, which ties them
    // together as one fitting.
    m_fitNo = mdlCommon::GetNextFittingNo();
    control.ClearSelect();
    doc.ReDraw();
    control.SetAngleMode(automation::False);
    mdlCmdManager::ReleaseAngleMode();
    mdlGeneral::SetPromptText(u"建具記号を位置決めします");
    m_nState = 3;
    return false;
}

bool clsCmdAddFits2::PlaceMark(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ResetDrag();
    // Each wall takes its own room's opening: the skirting height differs between rooms.
    const auto areaOf = [&](std::int32_t wall) {
        // The records and the deductions both take their figure from here, so a wall's record
        // holds the same rounded area that is taken off that wall.
        return RoundOpeningArea(
            GetFittingOpeningArea(doc, m_w, m_h, m_c, m_d, m_shape, m_haba, wall));
    };
    const auto recordOf = [&](std::int32_t wall) {
        FittingRecord r;
        r.nFitsNo = m_fitNo;
        r.dOpeningArea = areaOf(wall);
        r.sMark = m_mark;
        r.nCount = 1;
        r.nWallRecNum = RoomOf(doc, wall);
        r.nWallDetailNum = doc.GetUserAreaInt(wall, T::nDetailNum.Position);
        return r;
    };
    const std::vector<std::int32_t> symbols = {m_symbols[0], m_symbols[1]};
    // Walls not under the symbols drop out here. An empty skirting list is accepted, but with no
    // wall left there is nothing to deduct from.
    if (!fittings::KeepWallsUnder(doc, m_walls, symbols) ||
        !fittings::KeepWallsUnder(doc, m_skirtings, symbols) || m_walls.elements.empty()) {
        TakeBack();
        forms::MsgBox(NotOnWallMessage, forms::vbOKOnly, u"check");
        fittings::ResetPlacement(control);
        return true;
    }
    // The mark shares the first symbol's record; the second symbol carries the same fitting number
    // with the other room's row and area.
    const std::int32_t first[] = {m_symbols[0], m_text};
    const std::int32_t second[] = {m_symbols[1]};
    bool ok = WriteFittingRecord(doc, first, recordOf(m_first)) &&
              WriteFittingRecord(doc, second, recordOf(m_second));
    // A wall row of either room that the opening would leave with less than nothing is no
    // place for the door, as for one placed by 建具 on a single wall.
    WallDeduction deduction(doc, DeductionVariant::Paired);
    deduction.RefuseBelowZero();
    // Once ok is false no further row is deducted; rows already changed are given back by
    // TakeBack.
    for (const std::int32_t wall : m_walls.elements) {
        ok = ok && deduction.Deduct(wall, m_mark, m_fitNo, areaOf(wall));
    }
    if (m_haba != 0) {
        for (const std::int32_t skirting : m_skirtings.elements) {
            ok = ok && deduction.Deduct(skirting, m_mark, m_fitNo, areaOf(skirting));
        }
    }
    if (!ok) {
        TakeBack();
        forms::MsgBox(deduction.WentBelowZero() ? NotOnWallMessage : DeductionFailedMessage,
                      forms::vbOKOnly, u"check");
        fittings::ResetPlacement(control);
        return true;
    }
    deduction.RewriteLabels();
    control.EditMove(1, &m_text, m_base[0], m_base[1], 0.0, 1.0, automation::False, x, y);
    // Commit must come before the reset, since dropping an uncommitted step gives the whole
    // placement back, including the labels and the moved mark.
    m_step->Commit();
    m_step.reset();
    control.ResetDrag();
    doc.ReDraw();
    return true;
}
