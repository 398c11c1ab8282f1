// Handrail walls: a point row along the wall records, over the same segments, its outer and
// inner faces, coping, front face and up to five handrail openings, each member as its own
// set of lines on "Length" carrying the room's header and the member's row. The openings are
// deducted from both faces. Also the point row that the range kinds share.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroKeys.h"
#include "composite/SynchroRefSupport.h"
#include "composite/frmFormulaPoint.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace {

using synchro::IsEnter;
using synchro::IsF8;
using synchro::SetInputMode;

// Closing the outline can add one more point, which makes 32767, the largest count the 16-bit
// parameters can hold.
constexpr std::int16_t MaxRowPoints = 32766;
constexpr std::int32_t AreaValueField = 26;
constexpr std::int32_t LengthValueField = 30;
constexpr std::int32_t LengthTermField = 32;
// Members 0 to 3 are outer face, inner face, coping and front face; 4 to 8 are the five openings.
constexpr std::size_t RailMembers = 9;
constexpr char16_t RowDonePrompt[] = u"点列選択終了時はEnterを押してください。";
constexpr char16_t TooFewCorners[] = u"範囲は3点以上の異なる点で指定して下さい。";

std::u16string Text(double v) {
    return mdlCommon::FormulaNumber(v);
}

} // namespace

// ---- The shared point row ----

void clsCmdSynchroInspect::AppendRowPoint(frmCADView& form, double X, double Y) {
    // The first point of a row clears the selection and whatever an earlier row left in the
    // arrays.
    if (pv_nPntCount == 0) {
        form.Document().ClearSelect();
        pv_dPntX.assign(1, 0.0);
        pv_dPntY.assign(1, 0.0);
    }
    // A full row refuses the point with a beep and keeps those it has.
    if (pv_nPntCount >= MaxRowPoints) {
        forms::Beep();
        return;
    }
    // The arrays are kept one entry longer than the count. With two points stored they grow to
    // four entries, the new point goes to index 2 and index 3 stays spare.
    pv_dPntX.resize(static_cast<std::size_t>(pv_nPntCount) + 2);
    pv_dPntY.resize(static_cast<std::size_t>(pv_nPntCount) + 2);
    pv_dPntX[pv_nPntCount] = X;
    pv_dPntY[pv_nPntCount] = Y;
    ++pv_nPntCount;
    AnchorPointRow(form);
}

// False only when the row was already empty. Taking back the last remaining point returns true,
// with a beep if the caller asked for one.
bool clsCmdSynchroInspect::DropRowPoint(frmCADView& form, bool beepWhenEmpty) {
    if (pv_nPntCount <= 0) {
        return false;
    }
    m_rubber.reset();
    --pv_nPntCount;
    // Keeps the same layout as appending: going from three points to two leaves three entries, the
    // last of them zeroed.
    pv_dPntX.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
    pv_dPntY.resize(static_cast<std::size_t>(pv_nPntCount) + 1);
    pv_dPntX[pv_nPntCount] = 0.0;
    pv_dPntY[pv_nPntCount] = 0.0;
    if (pv_nPntCount > 0) {
        AnchorPointRow(form);
        // Relative input counts from the last point, so it has to be moved back to the one that is
        // now last.
        mdlCmdManager::State().LastPointX = pv_dPntX[pv_nPntCount - 1];
        mdlCmdManager::State().LastPointY = pv_dPntY[pv_nPntCount - 1];
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
    } else {
        if (beepWhenEmpty) {
            forms::Beep();
        }
        // With no point left there is nothing to measure from, so input is absolute again.
        SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    }
    return true;
}

// Copies the counted points without the spare entry and closes them into a ring. Shows the message
// itself before returning false, so callers just stop.
bool clsCmdSynchroInspect::CloseOutline(std::vector<double>& xs, std::vector<double>& ys) const {
    xs.assign(pv_dPntX.begin(), pv_dPntX.begin() + pv_nPntCount);
    ys.assign(pv_dPntY.begin(), pv_dPntY.begin() + pv_nPntCount);
    if (xs.empty()) {
        forms::MsgBox(TooFewCorners, forms::vbOKOnly);
        return false;
    }
    // An end within 0.1 of the start, both axes added together, counts as closed already and no
    // point is added.
    if (std::fabs(xs.back() - xs.front()) + std::fabs(ys.back() - ys.front()) > 0.1) {
        xs.push_back(xs.front());
        ys.push_back(ys.front());
    }
    // A row that comes back onto itself (there and back along one line) is no outline.
    std::vector<std::pair<double, double>> corners;
    // Counts the distinct corners and leaves out the last point, which closes the ring. A row A,
    // B, A has only two and is refused; A, B, C has three and passes.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        bool seen = false;
        for (const auto& [cx, cy] : corners) {
            seen = seen || std::fabs(cx - xs[i]) + std::fabs(cy - ys[i]) <= 0.1;
        }
        if (!seen) {
            corners.emplace_back(xs[i], ys[i]);
        }
    }
    if (corners.size() < 3) {
        forms::MsgBox(TooFewCorners, forms::vbOKOnly);
        return false;
    }
    return true;
}

// An empty formula, one that cannot be evaluated and one without a finite result all give 0, so
// callers cannot tell these from a true 0.
double clsCmdSynchroInspect::FormulaValue(DocumentControl& doc, const std::u16string& formula) {
    double value = 0.0;
    if (formula.empty() || !mdlCalc::EvalFormula(doc, formula, 0, value) || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

// ---- Handrail walls ----

std::int16_t clsCmdSynchroInspect::StartRailInput(frmCADView& /*form*/) {
    m_rubber.reset();
    pv_nPntCount = 0;
    pv_dPntX.assign(1, 0.0);
    pv_dPntY.assign(1, 0.0);
    mdlGeneral::SetPromptText(
        m_settings.bRect ? u"矩形の一点目を指定して下さい。   Enter：再設定　Esc：終了"
                         : u"点列を指定して下さい。　Enter:確定　Esc:終了　F8:パラメータバック");
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    return 0;
}

// Works like the balcony's point row, but two points are enough because the wall is a line. True
// ends the command.
bool clsCmdSynchroInspect::EventAction3(frmCADView& form, std::int16_t& EvtId, std::u16string& Str,
                                        double X, double Y) {
    if (EvtId == CommandEventId::Cancel) {
        m_rubber.reset();
        SetInputMode(mdlCmdManager::InputModes::None);
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        AppendRowPoint(form, X, Y);
        mdlGeneral::SetPromptText(u"手摺壁の範囲を点列で指定して下さい。");
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        return false;
    }
    if (IsEnter(EvtId, Str)) {
        m_rubber.reset();
        if (pv_nPntCount < 2) {
            SetInputMode(mdlCmdManager::InputModes::None);
            return true;
        }
        // The input starts over even when the dialog was cancelled or the openings were refused.
        RecordRail(form);
        StartRailInput(form);
        return false;
    }
    if (IsF8(EvtId, Str)) {
        if (!DropRowPoint(form, true)) {
            EvtId = static_cast<std::int16_t>(-EvtId);
        }
        mdlGeneral::SetPromptText(RowDonePrompt);
    }
    return false;
}

// Needs at least two points, which EventAction3 checks before calling. All formulas are built and
// checked first, and lines are drawn only after that.
void clsCmdSynchroInspect::RecordRail(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::size_t n = static_cast<std::size_t>(pv_nPntCount);
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::Beep();
        return;
    }

    // The segment lengths, shown for correction; Cancel records nothing.
    std::vector<double> L(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        L[i] = doc.Get2PDist(pv_dPntX[i], pv_dPntY[i], pv_dPntX[i + 1], pv_dPntY[i + 1]) / 1000.0;
    }
    {
        frmFormulaPoint point;
        point.Load();
        point.setData(L, static_cast<std::int16_t>(L.size()), u"手摺壁計測 1個所毎の長さ(ｍ)",
                      false);
        forms::SetMousePointer(forms::vbDefault);
        point.ShowModal();
        forms::SetMousePointer(forms::vbHourglass);
        bool ok = false;
        point.GetData(L, static_cast<std::int16_t>(L.size()), ok);
        point.Unload();
        forms::SetMousePointer(forms::vbDefault);
        if (!ok) {
            return;
        }
    }
    const auto round32 = [&](double v) { return RoundBySetting(doc, v, LengthTermField); };
    double sum = 0.0;
    std::u16string lrSum;
    // Each length is rounded for the text, while the total adds the unrounded lengths and is
    // rounded once. With two decimals, two segments of 1.234 read 1.23+1.23, but Lt is 2.47.
    for (std::size_t i = 0; i < L.size(); ++i) {
        sum += L[i];
        lrSum += (i == 0 ? u"" : u"+") + Text(round32(L[i]));
    }
    const double Lt = round32(sum);
    // H stays unrounded for the coping; both faces use the rounded Hr.
    const double H = m_settings.dData[0] / 1000.0;
    const double Hr = round32(H);
    const double Tr = round32(m_settings.dData[1] / 1000.0);
    const double Fr = round32(m_settings.dData[2] / 1000.0);
    const auto N = static_cast<std::int16_t>(runtime::Round(m_settings.dData[3]));
    // Empty for a single place, so formulas can append it without a check.
    const std::u16string times = N != 1 ? u"*" + runtime::CStr(static_cast<int>(N)) : u"";
    pv_nMemberCode[2] = synchro::HandrailWall + 1;

    // One record per member: the room's header with the member's row as its only slot.
    std::vector<mdlCommon::FigureRecord> M(RailMembers);
    std::vector<bool> active(RailMembers, false);
    std::vector<std::int16_t> mode(RailMembers, 2);
    for (std::size_t m = 0; m < RailMembers; ++m) {
        // The copied header keeps the room's number of slots, but all are blanked so that no row
        // of the room is repeated on the lines.
        M[m] = room;
        M[m].Slots.assign(room.Slots.size(), TakeoffSlot{});
        if (m < pv_udtFigure.Slots.size()) {
            M[m].Slots[0] = pv_udtFigure.Slots[m];
        }
        // A member without a finish code is not drawn, and an opening without one is not deducted
        // either.
        active[m] = !M[m].Slots[0].sFinishCode.empty();
        if (m < m_settings.Members.size()) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[m].sUnit, mode[m]);
        }
    }
    // This setter and the two below write the value twice, in the row and in the record's header.
    // Setting only the slot would leave the room's own figure in the copied header.
    const auto setArea = [&](std::size_t m, double v) {
        M[m].Slots[0].dArea = v;
        M[m].dFloorArea = v;
    };
    const auto setLength = [&](std::size_t m, double v) {
        M[m].Slots[0].dLength = v;
        M[m].dFloorLength = v;
    };
    const auto setCount = [&](std::size_t m, std::int16_t v) {
        M[m].Slots[0].nCount = v;
        M[m].nPart = v;
    };

    // Outer face, inner face, coping and front face.
    for (std::size_t m = 0; m < 4; ++m) {
        if (!active[m]) {
            continue;
        }
        TakeoffSlot& s = M[m].Slots[0];
        if (mode[m] == 2) {
            setCount(m, N);
        } else if (mode[m] == 1) {
            std::int32_t field = LengthValueField;
            if (m <= 1) {
                s.sFormulaLength = Text(Lt) + times;
            } else if (m == 2) {
                // The sum needs brackets only when it is multiplied: 2.5+1.2 for one place,
                // (2.5+1.2)*2 for two.
                s.sFormulaLength = N != 1 ? u"(" + lrSum + u")" + times : lrSum;
            } else {
                // The front face writes its length with the decimals of the setting, and falls
                // back to the plain number if the formatting returns nothing.
                std::u16string fixed =
                    mdlCommon::FormatDecimal(Lt, doc.ReadDrawingArea().GetInt(LengthTermField));
                s.sFormulaLength = (fixed.empty() ? Text(Lt) : fixed) + times;
                field = LengthValueField;
            }
            setLength(m, RoundBySetting(doc, FormulaValue(doc, s.sFormulaLength), field));
        } else if (m == 0) {
            // Neither face gets the count of places or its final value yet, because the openings
            // are still to be appended. A wall 3 long, 1.1 high and 0.15 thick starts as (3)*1.1
            // outside and (3)*(1.1-0.15) inside.
            s.sFormulaArea = u"(" + lrSum + u")*" + Text(Hr);
        } else if (m == 1) {
            s.sFormulaArea = u"(" + lrSum + u")*(" + Text(Hr) + u"-" + Text(Tr) + u")";
        } else if (m == 2) {
            // The coping's height is written as typed.
            s.sFormulaArea = Text(Lt) + u"*" + Text(H) + times;
            setArea(m, RoundBySetting(doc, FormulaValue(doc, s.sFormulaArea), AreaValueField));
        } else {
            s.sFormulaArea = u"(" + lrSum + u")*" + Text(Fr) + times;
            setArea(m, RoundBySetting(doc, FormulaValue(doc, s.sFormulaArea), AreaValueField));
        }
        // Member and mode in one code: the coping measured by length is 421.
        s.nSynchroMemberCode = static_cast<std::int16_t>(400 + m * 10 + mode[m]);
    }

    // The handrail openings, deducted from both faces in row order.
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t m = 4 + k;
        if (!active[m]) {
            continue;
        }
        std::u16string term;
        const std::int16_t count = m_settings.nPart[k];
        // An opening without width or height deducts nothing and keeps an empty term, but its
        // count is still recorded.
        if (m_settings.dWidth[k] != 0.0 && m_settings.dHeight[k] != 0.0) {
            term = u"(" + Text(m_settings.dWidth[k] / 1000.0) + u"*" +
                   Text(m_settings.dHeight[k] / 1000.0) +
                   (count != 1 ? u"*" + runtime::CStr(static_cast<int>(count)) : u"") + u")";
            for (std::size_t face = 0; face < 2; ++face) {
                TakeoffSlot& f = M[face].Slots[0];
                // Only a face that has an area formula can take the deduction. An opening of 1.2
                // by 0.9 occurring twice appends -(1.2*0.9*2).
                if (!active[face] || f.sFormulaArea.empty()) {
                    continue;
                }
                f.sFormulaArea += u"-" + term;
                setArea(face,
                        RoundBySetting(doc, FormulaValue(doc, f.sFormulaArea), AreaValueField));
            }
        }
        TakeoffSlot& s = M[m].Slots[0];
        const std::u16string digits = runtime::CStr(static_cast<int>(count));
        // Whatever its unit, an opening records its number of pieces, as a length, an area or a
        // count.
        if (mode[m] == 1) {
            s.sFormulaLength = digits;
            setLength(m, count);
        } else if (mode[m] == 0) {
            s.sFormulaArea = digits;
            setArea(m, count);
        } else {
            setCount(m, count);
        }
        s.sOpeningLink = term;
        // The five openings share one member code, unlike the members above, which differ by tens.
        s.nSynchroMemberCode = static_cast<std::int16_t>(440 + mode[m]);
    }

    // Openings larger together than a face would leave it a negative area: nothing is
    // recorded.
    if (!synchroref::RailFacesLeft(doc,
                                   {active[0] ? M[0].Slots[0].sFormulaArea : std::u16string(),
                                    active[1] ? M[1].Slots[0].sFormulaArea : std::u16string()})) {
        forms::MsgBox(synchroref::OpeningsOverFace, forms::vbOKOnly);
        return;
    }
    // Both faces take the count of places and carry their area in every mode.
    for (std::size_t face = 0; face < 2; ++face) {
        if (!active[face]) {
            continue;
        }
        TakeoffSlot& f = M[face].Slots[0];
        if (mode[face] == 0 && N != 1) {
            // The brackets make the factor cover the deductions too: ((3)*1.1-(1.2*0.9))*2 is
            // 4.44.
            f.sFormulaArea = u"(" + f.sFormulaArea + u")" + times;
        }
        setArea(face, RoundBySetting(doc, FormulaValue(doc, f.sFormulaArea), AreaValueField));
    }

    control.SetDrawLock(automation::True);
    {
        mdlCommon::AttrScope attributes(doc);
        UndoStep step(control);
        mdlCommon::SetLengthLineAttributes();
        mdlCommon::SetAttrByPartCode(u"SYNC_RAIL");
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Length", true, true, true);
        bool ok = true;
        for (std::size_t m = 0; ok && m < RailMembers; ++m) {
            if (!active[m]) {
                continue;
            }
            // The number is asked for anew for each member, after the lines of the one before were
            // written. All lines of one member share it.
            std::int16_t detail = 0;
            mdlCommon::GetNextDetailNo(pv_nRoomRecNo, detail);
            M[m].Slots[0].nDetailNum = detail;
            for (std::size_t i = 0; ok && i + 1 < n; ++i) {
                const std::int32_t line =
                    doc.AddLine(pv_dPntX[i], pv_dPntY[i], pv_dPntX[i + 1], pv_dPntY[i + 1]);
                // A point picked twice makes no line; its segment only counts as 0.
                if (line > 0) {
                    ok = mdlCommon::WriteFigureRecord(doc, line, M[m]);
                }
            }
        }
        // One step covers every member, so a single failed write takes back all the lines.
        if (ok) {
            step.Commit();
        } else {
            step.RollBack();
            forms::Beep();
        }
    }
    control.SetDrawLock(automation::False);
    doc.ReDraw();
}
