// The plan placement command: the wall pick and the chooser, the symbol slid along the wall,
// the mark placed, the record and the deduction.
#include "fittings/clsCmdAddFits.h"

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

namespace {

// The symbol's size across the wall. Half of it lies on each side of the placed point, so a symbol
// centred on the wall line is cut by that line at its two ends.
constexpr double SymbolDepth = 100.0;
constexpr std::int16_t LineType = 2;
constexpr char16_t PickPrompt[] = u"建具を配置する壁を選択してください";
constexpr char16_t PlacePrompt[] = u"建具を配置する場所を選択してください";
constexpr char16_t MarkPrompt[] = u"建具記号を位置決めします";

} // namespace

clsCmdAddFits::clsCmdAddFits() {
    mdlGeneral::SetPromptText(PickPrompt);
}

bool clsCmdAddFits::Execute(frmCADView*& /*Form*/) {
    return false;
}

// Clears the control and returns to the wall pick, but leaves the drawing as it is: once the
// symbol exists, a path that gives up must call TakeBack first. The flag is passed through so a
// handler can return it directly, true ending the command and false keeping it ready for another
// wall.
bool clsCmdAddFits::Reset(frmCADView& form, bool finished) {
    fittings::ResetPlacement(form.VelmoraControl());
    m_nState = 0;
    mdlGeneral::SetPromptText(PickPrompt);
    return finished;
}

// Dropping the step without Commit undoes everything drawn or written since PlaceSymbol opened it.
// The element numbers are cleared with it because they no longer name anything.
void clsCmdAddFits::TakeBack() {
    m_step.reset();
    m_symbol = 0;
    m_text = 0;
}

// Each point click advances m_nState: 0 picks the wall, 1 places the symbol, 2 places the mark. A
// failure goes through Reset and so back to 0.
bool clsCmdAddFits::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Cancel) {
        TakeBack();
        return Reset(form, true);
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    switch (m_nState) {
    case 0:
        return PickWall(form, X, Y);
    case 1:
        return PlaceSymbol(form, X, Y);
    default:
        return PlaceMark(form, X, Y);
    }
}

bool clsCmdAddFits::PickWall(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    m_mark.clear();
    m_w = 0.0;
    m_angle = 0.0;
    const std::vector<std::int32_t> picked = fittings::PickFamily(doc, u"Length", x, y);
    m_walls = {};
    m_skirtings = {};
    for (const std::int32_t e : picked) {
        // The two tests are independent, so the lists are filled separately; the skirting rows are
        // used only if the chosen fitting turns out to cut the skirting.
        if (mdlCommon::IsWallPart(e, u"")) {
            m_walls.AddOnce(doc, e);
        }
        if (mdlCommon::IsSkirtingPart(e)) {
            m_skirtings.AddOnce(doc, e);
        }
    }
    if (m_walls.elements.empty()) {
        return Reset(form);
    }
    std::vector<std::int16_t> rooms;
    std::vector<std::int32_t> firsts;
    fittings::RoomsOf(doc, m_walls.elements, rooms, firsts);
    const std::int32_t chosen = ChooseWallRoom(rooms);
    if (chosen < 0) {
        // The candidate dialog closed without a choice: back to the wall pick.
        return Reset(form);
    }
    // The pick lists the nearest elements first and RoomsOf keeps that order, so this is the
    // chosen room's wall closest to the click.
    m_wall = firsts[static_cast<std::size_t>(chosen)];
    // Without this the opening would also be deducted from the neighbouring rooms' rows.
    if (rooms.size() > 1) {
        const std::vector<std::int16_t> keep = {rooms[static_cast<std::size_t>(chosen)]};
        m_walls.KeepRooms(doc, keep);
        m_skirtings.KeepRooms(doc, keep);
    }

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
    // No mark means no fitting was chosen, and this ends the command instead of returning to the
    // wall pick.
    if (m_mark.empty()) {
        return Reset(form, true);
    }
    // Keeps the mark readable whichever way the wall was drawn: a wall at 180 degrees gives 0 and
    // one at 225 gives 45, while 90 and 270 stay as they are.
    m_angle = FittingAngle(GetWallAngle(doc, m_wall));
    if (doc.ElementType(m_wall) != LineType) {
        return Reset(form);
    }
    doc.GetLineData(m_wall, m_wallLine[0], m_wallLine[1], m_wallLine[2], m_wallLine[3]);
    double fx = x, fy = y;
    control.GetOnPoint(m_wallLine[0], m_wallLine[1], m_wallLine[2], m_wallLine[3], x, y, fx, fy);
    control.SetAngleInfo(fx, fy, m_angle, 180.0);
    const bool snapping = control.SetAngleMode(automation::True) != automation::False;
    mdlCmdManager::KeepAngleMode();
    if (!snapping) {
        return Reset(form);
    }
    control.SetRubberColor(5);
    // Opposite corners about the foot point, given unrotated with the angle passed separately: a
    // width of 800 gives offsets of +400, +50 and -400, -50.
    if (control.SetAreaDrag(fx + m_w / 2.0, fy + SymbolDepth / 2.0, fx - m_w / 2.0,
                            fy - SymbolDepth / 2.0, fx, fy, m_angle) == automation::False) {
        return Reset(form);
    }
    // The wall is chosen: what the user does next is place the symbol along it.
    mdlGeneral::SetPromptText(PlacePrompt);
    m_nState = 1;
    return false;
}

bool clsCmdAddFits::PlaceSymbol(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    // Holds until the function returns, so the symbol and its mark both land on this layer, the
    // only one FittingElements searches.
    fittings::LayerScope fits(doc, u"Fits");
    m_room = doc.GetUserAreaInt(m_wall, RoomRecordLayout::nRecNum.Position);
    // The row the symbol stands on is the wall figure's own.
    m_detail = doc.GetUserAreaInt(m_wall, TakeoffSlotLayout::nDetailNum.Position);

    double tx = 0.0, ty = 0.0, nx = 0.0, ny = 0.0;
    // Unit vectors along the wall (tx, ty) and across it (nx, ny), from which the rotated corners
    // are built.
    control.GetAngPos(0.0, 0.0, m_angle, 1.0, tx, ty);
    control.GetAngPos(0.0, 0.0, m_angle + 90.0, 1.0, nx, ny);
    const double hw = m_w / 2.0, hd = SymbolDepth / 2.0;
    double xs[5], ys[5];
    // At angle 0 and width 800 the corners are (x-400, y+50), (x+400, y+50), (x+400, y-50) and
    // (x-400, y-50). The fifth point repeats the first, closing the outline and giving the loop
    // below its fourth edge.
    xs[0] = x + hd * nx - hw * tx;
    ys[0] = y + hd * ny - hw * ty;
    xs[1] = xs[0] + m_w * tx;
    ys[1] = ys[0] + m_w * ty;
    xs[2] = x - hd * nx + hw * tx;
    ys[2] = y - hd * ny + hw * ty;
    xs[3] = xs[2] - m_w * tx;
    ys[3] = ys[2] - m_w * ty;
    xs[4] = xs[0];
    ys[4] = ys[0];

    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        const double edge[4] = {xs[i], ys[i], xs[i + 1], ys[i + 1]};
        std::int16_t count = 0, vcount = 0;
        double px[10], py[10], vx[10], vy[10];
        if (control.GetIntersectPoint2(2, edge, 2, m_wallLine, count, 10, px, py, vcount, 10, vx,
                                       vy) != automation::False &&
            count > 0) {
            crossings += count;
        }
    }
    // A symbol hanging over the end of the wall is cut at one end only, and one beside the wall
    // not at all.
    if (crossings < 2) {
        forms::MsgBox(NotOnWallMessage, forms::vbOKOnly, u"check");
        return Reset(form);
    }
    // Shows its own refusal, so no message is added here.
    if (!fittings::FittingFitsOnWall(doc, m_wall, x, y, m_w)) {
        return Reset(form);
    }
    // The step stays open across clicks until PlaceMark commits it or TakeBack drops it.
    m_step.emplace(control);
    control.SetLineWidth(2);
    control.SetLineColor(2);
    m_symbol = control.AddPoly(5, xs, ys);
    if (m_symbol == 0) {
        TakeBack();
        return Reset(form);
    }
    fittings::SetFittingTextAttributes(control, doc, m_angle, 0);
    doc.PushAttr();
    // The rectangle's drag must end before the mark's begins.
    control.ResetDrag();
    m_text = mdlCommon::AddFittingMarkText(control, doc, m_mark, m_angle, m_base);
    if (m_text > 0) {
        control.SetDrag(1, &m_text, m_base[0], m_base[1], 0.0, 1.0, automation::False);
    }
    doc.PopAttr();
    if (m_text == 0) {
        // A symbol without its mark could never carry the fitting's record.
        TakeBack();
        return Reset(form);
    }
    // Rounded once here, for example 2.4567 to 2.46. The skirting height is read from the first
    // listed wall, which exists because PickWall refuses an empty list.
    m_area = RoundOpeningArea(
        GetFittingOpeningArea(doc, m_w, m_h, m_c, m_d, m_shape, m_haba, m_walls.elements.front()));
    m_fitNo = mdlCommon::GetNextFittingNo();
    // The snap held the symbol to the wall's direction; the mark may go anywhere.
    control.SetAngleMode(automation::False);
    mdlCmdManager::ReleaseAngleMode();
    control.ClearSelect();
    doc.ReDraw();
    mdlGeneral::SetPromptText(MarkPrompt);
    m_nState = 2;
    return false;
}

bool clsCmdAddFits::PlaceMark(frmCADView& form, double x, double y) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ResetDrag();
    FittingRecord record;
    record.nFitsNo = m_fitNo;
    record.dOpeningArea = m_area;
    record.sMark = m_mark;
    record.nCount = 1;
    record.nWallRecNum = m_room;
    record.nWallDetailNum = m_detail;
    const std::int32_t elements[] = {m_symbol, m_text};
    // A wall row the opening would leave with less than nothing is no place for it, as for a
    // copy or a fitting on an elevation wall.
    if (!fittings::KeepWallsUnder(doc, m_walls, {m_symbol}) ||
        !fittings::KeepWallsUnder(doc, m_skirtings, {m_symbol}) || m_walls.elements.empty()) {
        TakeBack();
        forms::MsgBox(NotOnWallMessage, forms::vbOKOnly, u"check");
        return Reset(form, true);
    }
    // One object serves walls and skirtings, so a row reached from both takes the term once.
    WallDeduction deduction(doc, DeductionVariant::Plan);
    deduction.RefuseBelowZero();
    bool ok = WriteFittingRecord(doc, elements, record);
    // After the first failure, ok stops further deductions.
    for (const std::int32_t wall : m_walls.elements) {
        ok = ok && deduction.Deduct(wall, m_mark, m_fitNo, m_area);
    }
    if (m_haba != 0) {
        for (const std::int32_t skirting : m_skirtings.elements) {
            ok = ok && deduction.Deduct(skirting, m_mark, m_fitNo, m_area);
        }
    }
    // Rows deducted before the failure stay changed until TakeBack undoes them together with the
    // symbol and mark.
    if (!ok) {
        TakeBack();
        forms::MsgBox(deduction.WentBelowZero() ? NotOnWallMessage : DeductionFailedMessage,
                      forms::vbOKOnly, u"check");
        return Reset(form, true);
    }
    deduction.RewriteLabels();
    // Uses the same base point as the drag, so the mark lands where the user saw it.
    control.EditMove(1, &m_text, m_base[0], m_base[1], 0.0, 1.0, automation::False, x, y);
    // Must come before the reset, which would otherwise undo the whole placement.
    m_step->Commit();
    m_step.reset();
    doc.ReDraw();
    return Reset(form, true);
}
