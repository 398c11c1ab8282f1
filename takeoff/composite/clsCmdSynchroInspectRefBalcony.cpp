// The balcony by reference lines: the picked room lines are chained (an open chain closed by a
// temporary line), measured as a rectangle when they cover three sides of a rectangular room
// and as a polygon otherwise, confirmed in a value form, and recorded as one hatch with copies
// of the outline on "Area" carrying the floor and soffit rows. Cancel in the value form
// records nothing; the whole figure is one undo step.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroRefSupport.h"
#include "composite/frmFormulaRect.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>

using namespace synchroref;

namespace {

// The balcony's measured shape, as the formulas take it.
struct BalconyShape {
    std::u16string area;   // area formula text
    std::u16string length; // length formula text
    double Lf = 0.0;       // rectangle: the longer side, rounded
    double Sf = 0.0;       // rectangle: the shorter side, rounded
    double HsF = 0.0;      // polygon: the sides carrying a handrail wall, rounded
};

// W and H are both the preset and the result, in metres. The form is modal, so the answer is read
// only after it has closed and before Unload. The pointer goes back to the default shape while the
// user types. A false return means the caller must drop the figure.
bool AskRectangle(double& W, double& H) {
    frmFormulaRect dialog;
    dialog.Load();
    dialog.setData(W, H);
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    bool ok = false;
    dialog.GetData(W, H, ok);
    dialog.Unload();
    forms::SetMousePointer(forms::vbDefault);
    return ok;
}

} // namespace

// Works in the order chain, outline, shape, value form, drawing, record. Leaving before the draw
// lock, on a failed outline or a cancelled form, skips the clearing at the end, so the picked
// lines survive. Past the lock there is no early return: errors are collected in failure and
// handled at one place.
void clsCmdSynchroInspect::MeasureBalcony(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    std::array<double, 4> ends{};
    const bool closed =
        SortChainLines(doc, mdlGlobal::g_lInputElms, mdlGlobal::g_nInputElmNext, ends);

    // Opened before MakeOutline, because closing an open chain already adds a line to the drawing,
    // and that line must belong to the same step as the hatch.
    UndoStep step(control);
    std::vector<std::int32_t> outline;
    std::int32_t closing = 0;
    if (!MakeOutline(doc, closed, ends, outline, closing)) {
        step.RollBack();
        forms::MsgBox(NoOutline, forms::vbOKOnly);
        return;
    }
    const auto n = static_cast<std::int16_t>(outline.size());
    double area = 0.0, perimeter = 0.0;
    doc.GetAreaSizeElm(outline, area, perimeter);

    // Three sides of a rectangular room make the balcony a rectangle.
    bool rect = m_settings.bRect;
    // Bounding box of the accepted lines as min x, min y, max x, max y in drawing units. It gives
    // the rectangle's preset width and height.
    std::array<double, 4> extent{};
    if (mdlCommon::GetRectangleNo(doc, outline[0]) > 0) {
        std::array<bool, 4> sides{};
        bool first = true;
        for (const std::int32_t e : outline) {
            const std::int16_t side = mdlCommon::GetRectangleNo(doc, e);
            double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
            // A line without a side number from 1 to 4, or without readable extents, neither
            // counts as a side nor widens the box.
            if (side < 1 || side > 4 || !doc.GetArea(e, x1, y1, x2, y2)) {
                continue;
            }
            // Flags per side number, not a count of lines, so a side drawn in pieces counts once.
            // Side numbers 1, 2, 2, 3 set three flags and make a rectangle; 1, 2, 2 set two and
            // leave a polygon.
            sides[static_cast<std::size_t>(side - 1)] = true;
            // The first accepted line seeds the box. Taking the minimum against the initial zeros
            // would stretch it to the origin for a room drawn at positive coordinates.
            extent = first
                         ? std::array<double, 4>{x1, y1, x2, y2}
                         : std::array<double, 4>{std::min(extent[0], x1), std::min(extent[1], y1),
                                                 std::max(extent[2], x2), std::max(extent[3], y2)};
            first = false;
        }
        rect = std::count(sides.begin(), sides.end(), true) >= 3;
    }
    m_settings.bRect = rect;

    // Member 0 is the floor row and member 1 the soffit row. Only the floor loses area to the
    // handrail walls, so the wall sides are asked for only when it is in use.
    const bool floorInUse = m_settings.Members.size() > 0 && m_settings.Members[0].Chosen();
    BalconyShape shape;
    if (rect) {
        double W = std::abs(extent[2] - extent[0]) / 1000.0;
        double H = std::abs(extent[3] - extent[1]) / 1000.0;
        if (!AskRectangle(W, H)) {
            return; // the step takes the closing line back; the lines stay picked
        }
        const double Wf = Round(doc, W, AreaTermDecimals);
        const double Hf = Round(doc, H, AreaTermDecimals);
        // The unrounded entries decide which side is the longer; equal sides take W. With W = 1.5
        // and H = 4.2, Lf is 4.2 and Sf is 1.5, while the area text keeps the order W*H.
        shape.Lf = W >= H ? Wf : Hf;
        shape.Sf = W >= H ? Hf : Wf;
        shape.area = Text(Wf) + u"*" + Text(Hf);
        shape.length = u"(" + Text(Wf) + u"+" + Text(Hf) + u")*2";
    } else {
        // Index 0 holds the area, brought from square millimetres to square metres. The side
        // lengths follow from index 1 in outline order, and the loop over the answers relies on
        // this layout.
        std::vector<double> values = {area / 1000.0 / 1000.0};
        std::vector<std::int16_t> checks;
        bool ok = false;
        if (floorInUse) {
            for (const std::int32_t e : outline) {
                values.push_back(LineLengthMetres(doc, e));
            }
            ok = AskValues(values, u"バルコニー参照計測　上：面積値(㎡)　下：手摺壁(ｍ)", true,
                           &checks);
        } else {
            ok = AskValues(values, u"バルコニー参照計測　面積値(㎡)", false);
        }
        if (!ok) {
            return;
        }
        double sides = 0.0, handrails = 0.0;
        // Starts at 1 to pass over the area. A side without an entry in checks counts as having no
        // handrail wall. Values 12, 4, 3, 4, 3 with checks set at 1 and 2 give sides 14 and
        // handrails 7.
        for (std::size_t i = 1; i < values.size(); ++i) {
            sides += values[i];
            if (i < checks.size() && checks[i] != 0) {
                handrails += values[i];
            }
        }
        shape.HsF = Round(doc, handrails, AreaDecimals);
        shape.area = Text(Round(doc, values[0], AreaDecimals));
        shape.length = Text(Round(doc, sides, AreaDecimals));
    }

    // Walls as thick as the balcony leave its floor no area (after the outline's own failures,
    // which say more).
    bool floorLeft = true;
    // Matters only for a floor row measured by area. The rectangle hands over its two factors as
    // separate texts, because two negative factors would multiply to a positive area: 0.3-0.2*2
    // and 0.1-0.2 are both -0.1, yet their product is 0.01.
    if (floorInUse) {
        std::int16_t floorMode = CountMode;
        mdlCommon::GetUnitMeasureMode(m_settings.Members[0].sUnit, floorMode);
        const std::u16string t = Text(Round(doc, m_settings.dData[0] / 1000.0, AreaTermDecimals));
        floorLeft = floorMode != AreaMode ||
                    BalconyFloorLeft(
                        doc, rect ? std::vector<std::u16string>{Text(shape.Lf) + u"-" + t + u"*2",
                                                                Text(shape.Sf) + u"-" + t}
                                  : std::vector<std::u16string>{shape.area + u"-(" +
                                                                Text(shape.HsF) + u"*" + t + u")"});
    }

    // Held until after the commit or rollback, so the code in between must not return early.
    control.SetDrawLock(automation::True);
    const char16_t* failure = nullptr;
    {
        // Lives in its own block, so it ends before the step is committed or rolled back.
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Area", true, true, true);
        mdlCommon::FigureRecord record;
        std::int32_t hatch = 0;
        std::vector<std::int32_t> copies;
        if (!mdlCommon::ReadFigureRecord(doc, outline[0], record)) {
            failure = NoRoomRecord;
        } else {
            mdlCommon::SetAreaLineColor();
            mdlCommon::SetAttrByPartCode(u"SYNC_BALCONY");
            hatch = mdlCommon::AddHatchInOutline(doc, 0.0, 0.0, n, outline);
            if (hatch <= 0) {
                failure = NoHatch;
            } else {
                mdlCommon::HideHatchIfNone(hatch);
                doc.SetElmAttr(hatch);
                copies = CopyOutline(doc, outline, closing);
                if (copies.empty()) {
                    failure = NoHatch;
                }
            }
        }
        if (failure == nullptr && !floorLeft) {
            failure = NoBalconyFloor;
        }
        if (failure == nullptr) {
            const double t = Round(doc, m_settings.dData[0] / 1000.0, AreaTermDecimals);
            const auto p = static_cast<std::int16_t>(runtime::Round(m_settings.dData[1]));
            const std::u16string times = Text(p);
            // The header fields come from the room record read above, but the rows come from the
            // command's own figure. Only the first two of the ten slots can be filled; the others
            // get detail number 0.
            record.Slots = pv_udtFigure.Slots;
            record.Slots.resize(10);
            std::int16_t detail = 0;
            // Asked once and then counted up per row in use. If 7 is next, floor and soffit get 7
            // and 8, and a soffit alone gets 7.
            mdlCommon::GetNextDetailNo(pv_nRoomRecNo, detail);
            for (std::size_t i = 0; i < record.Slots.size(); ++i) {
                TakeoffSlot& s = record.Slots[i];
                if (i >= 2 || i >= m_settings.Members.size() || !m_settings.Members[i].Chosen()) {
                    s.nDetailNum = 0;
                    continue;
                }
                std::int16_t mode = CountMode;
                mdlCommon::GetUnitMeasureMode(m_settings.Members[i].sUnit, mode);
                if (mode == LengthMode) {
                    s.sFormulaLength = shape.length + (p != 1 ? u"*" + times : u"");
                    s.dLength = Evaluate(doc, s.sFormulaLength, LengthDecimals);
                } else if (mode == AreaMode) {
                    std::u16string f;
                    if (i == 1) {
                        // The soffit takes the full area, with no deduction for walls.
                        f = shape.area;
                    } else if (rect) {
                        // The walls stand on three sides: one at each end of the longer side, so
                        // it loses t twice, and one along it, so the shorter side loses t once.
                        // With 4 by 1.5 and t = 0.15 the floor is 3.7*1.35 = 4.995.
                        f = u"(" + Text(shape.Lf) + u"-" + Text(t) + u"*2)*(" + Text(shape.Sf) +
                            u"-" + Text(t) + u")";
                    } else {
                        f = shape.area + u"-(" + Text(shape.HsF) + u"*" + Text(t) + u")";
                    }
                    if (p != 1) {
                        // The floor text can end in a deduction, so it is bracketed before
                        // multiplying. (12-(7*0.15))*2 is 21.9; without the outer brackets only
                        // the deduction would double, giving 9.9.
                        f = i == 0 ? u"(" + f + u")*" + times : f + u"*" + times;
                    }
                    s.sFormulaArea = f;
                    // The value of the whole text, places included, rounded once; areas
                    // keep the area decimals in either shape.
                    s.dArea = Evaluate(doc, f, AreaDecimals);
                } else {
                    s.nCount = p;
                }
                // Floor codes are 500 plus the measure mode, soffit codes 510 plus the mode.
                s.nSynchroMemberCode = static_cast<std::int16_t>(500 + 10 * i + mode);
                s.nDetailNum = detail++;
            }
            const mdlCommon::FigureRecord& rows = record;
            bool written = mdlCommon::WriteFigureRecord(doc, hatch, rows);
            for (const std::int32_t e : copies) {
                // The hatch and the outline copies all carry the same rows. After one failed write
                // the remaining ones are skipped, and the failure rolls the figure back.
                written = written && mdlCommon::WriteFigureRecord(doc, e, rows);
            }
            if (!written) {
                failure = NoRoomRecord;
            }
        }
    }
    if (failure == nullptr) {
        step.Commit();
    } else {
        step.RollBack();
    }
    doc.ClearSelect();
    mdlCommon::RestoreElementOrder(doc, false);
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    // Shown after the unlock and redraw, so the message appears over the drawing as it stands
    // after the rollback.
    if (failure != nullptr) {
        forms::MsgBox(failure, forms::vbOKOnly);
    }
    ClearBalconyRefInput();
}
