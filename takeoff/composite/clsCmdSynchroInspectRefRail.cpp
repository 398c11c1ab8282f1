// Handrail walls by reference lines: every picked room line is one run of the wall. Enter
// confirms the run lengths and gives each member row in use (outer and inner face, coping,
// facing, the opening rows) copies of the picked lines on "Length" carrying the room's record
// with that member's formula and quantity, all in one undo step.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroRefSupport.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonSlots.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

using namespace synchroref;

namespace {

// Rows 0 to 3 are the two faces, the coping and the facing. Rows 4 to 8 are five openings, whose
// sizes sit at index row - 4 in the settings.
constexpr std::size_t RailRows = 9;
constexpr std::size_t FirstOpeningRow = 4;
constexpr char16_t NotRecorded[] = u"図形を作成できませんでした。";

std::u16string Joined(const std::vector<double>& values) {
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i > 0 ? u"+" : u"") + Text(values[i]);
    }
    return text;
}

} // namespace

// Builds every formula and quantity in memory first and draws only when all checks have passed.
// The early returns therefore have nothing to undo and leave the picked lines as they are.
void clsCmdSynchroInspect::MeasureRail(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::size_t n = static_cast<std::size_t>(mdlGlobal::g_nInputElmNext);
    const std::vector<std::int32_t> lines(mdlGlobal::g_lInputElms.begin(),
                                          mdlGlobal::g_lInputElms.begin() +
                                              static_cast<std::ptrdiff_t>(n));

    std::vector<double> lengths(n);
    // One length per picked line, in pick order. The form may change these values, and the
    // formulas use the confirmed ones, while the copies are drawn from the real line ends.
    for (std::size_t i = 0; i < n; ++i) {
        lengths[i] = LineLengthMetres(doc, lines[i]);
    }
    // Cancel records nothing: the lines stay picked for Enter, F8 or Esc.
    if (!AskValues(lengths, u"手壁計測 1個所毎の長さ(ｍ)", false)) {
        return;
    }
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::MsgBox(NoRoomRecord, forms::vbOKOnly);
        return;
    }

    const double H = m_settings.dData[0] / 1000.0;
    const double Hr = Round(doc, H, LengthTermDecimals);
    const double Sr = Round(doc, m_settings.dData[1] / 1000.0, LengthTermDecimals);
    const double Mr = Round(doc, m_settings.dData[2] / 1000.0, LengthTermDecimals);
    const auto N = static_cast<std::int16_t>(runtime::Round(m_settings.dData[3]));
    // Empty for a single wall, so the formula texts carry no trailing "*1".
    const std::u16string factor = N != 1 ? u"*" + Text(N) : std::u16string();
    pv_nMemberCode[2] = synchro::HandrailWall + 1;

    std::vector<double> rounded(n);
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each run is rounded for the written sum, but the total adds the unrounded runs and is
        // rounded once, so the two can differ. Three runs of 1.004 at two decimals are written as
        // 1+1+1, while T becomes 3.01.
        rounded[i] = Round(doc, lengths[i], LengthTermDecimals);
        total += lengths[i];
    }
    const double T = Round(doc, total, LengthTermDecimals);
    const std::u16string sum = Joined(rounded);
    const std::u16string runs = u"(" + sum + u")";
    std::u16string Tf =
        mdlCommon::FormatDecimal(T, doc.ReadDrawingArea().GetInt(LengthTermDecimals));
    if (Tf.empty()) {
        Tf = Text(T);
    }

    // One work record per member row: the room's header with the row as its only slot, its
    // quantities in the header.
    std::vector<mdlCommon::FigureRecord> work(RailRows);
    std::vector<bool> inUse(RailRows, false);
    std::vector<std::int16_t> modes(RailRows, CountMode);
    for (std::size_t k = 0; k < RailRows; ++k) {
        mdlCommon::FigureRecord& w = work[k];
        w = room;
        // Drops the room's own rows. Slot 0 is then filled from the figure's row k, or stays at
        // its defaults if the figure has fewer rows.
        w.Slots.assign(10, TakeoffSlot{});
        if (k < pv_udtFigure.Slots.size()) {
            w.Slots[0] = pv_udtFigure.Slots[k];
        }
        // The header was copied from the room, so its quantities are cleared; otherwise the room's
        // values would be recorded next to the row's own.
        w.nPart = 0;
        w.dFloorArea = 0.0;
        w.dFloorLength = 0.0;
        inUse[k] = k < m_settings.Members.size() && m_settings.Members[k].Chosen();
        if (inUse[k]) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[k].sUnit, modes[k]);
        }
    }

    // The area formulas of the two faces are left here without the wall count and without a value,
    // because the openings below still have to be deducted from them. The coping and facing rows
    // are finished in this pass.
    for (std::size_t k = 0; k < FirstOpeningRow; ++k) {
        if (!inUse[k]) {
            continue;
        }
        mdlCommon::FigureRecord& w = work[k];
        TakeoffSlot& s = w.Slots[0];
        const std::int16_t mode = modes[k];
        if (mode == CountMode) {
            w.nPart = N;
        } else if (mode == LengthMode) {
            std::int32_t decimals = LengthDecimals;
            switch (k) {
            case 0:
            case 1:
                s.sFormulaLength = Text(T) + factor;
                break;
            case 2:
                // The runs need brackets only when a factor follows. (4+3.5)*2 is 15, while
                // 4+3.5*2 would be 11.
                s.sFormulaLength = N == 1 ? sum : runs + factor;
                break;
            default:
                s.sFormulaLength = Tf + factor;
                decimals = LengthDecimals;
                break;
            }
            w.dFloorLength = Evaluate(doc, s.sFormulaLength, decimals);
        } else {
            switch (k) {
            case 0:
                s.sFormulaArea = runs + u"*" + Text(Hr);
                break;
            case 1:
                // The inner face is lower than the outer one by Sr, so the height itself is a
                // bracketed difference.
                s.sFormulaArea = runs + u"*(" + Text(Hr) + u"-" + Text(Sr) + u")";
                break;
            case 2:
                s.sFormulaArea = Text(T) + u"*" + Text(H) + factor;
                w.dFloorArea = Evaluate(doc, s.sFormulaArea, AreaDecimals);
                break;
            default:
                s.sFormulaArea = runs + u"*" + Text(Mr) + factor;
                w.dFloorArea = Evaluate(doc, s.sFormulaArea, AreaDecimals);
                break;
            }
        }
        // The tens digit is the row and the last digit comes from the measure mode: the outer face
        // starts at 400, the facing at 430.
        s.nSynchroMemberCode = static_cast<std::int16_t>(400 + 10 * k + mode);
    }

    // j counts the openings in the settings, k is the matching row among the work records.
    for (std::size_t j = 0; j + FirstOpeningRow < RailRows; ++j) {
        const std::size_t k = j + FirstOpeningRow;
        if (!inUse[k]) {
            continue;
        }
        const double W = m_settings.dWidth[j] / 1000.0;
        const double D = m_settings.dHeight[j] / 1000.0;
        const std::int16_t P = m_settings.nPart[j];
        std::u16string term;
        // Without both a width and a height there is nothing to deduct, but the row still records
        // its number of pieces. A width of 0.9, a height of 0.5 and 2 pieces give the term
        // (0.9*0.5*2), which comes off both faces.
        if (W != 0.0 && D != 0.0) {
            term = u"(" + Text(W) + u"*" + Text(D) + (P != 1 ? u"*" + Text(P) : u"") + u")";
            for (std::size_t face = 0; face < 2; ++face) {
                TakeoffSlot& f = work[face].Slots[0];
                // A face takes the deduction only when it is in use and already has an area text,
                // so no formula can begin with a minus sign.
                if (inUse[face] && !f.sFormulaArea.empty()) {
                    f.sFormulaArea += u"-" + term;
                }
            }
        }
        mdlCommon::FigureRecord& w = work[k];
        TakeoffSlot& s = w.Slots[0];
        // The quantity of an opening row is its piece count P in every mode; the mode only decides
        // which field holds it.
        if (modes[k] == LengthMode) {
            s.sFormulaLength = Text(P);
            w.dFloorLength = P;
        } else if (modes[k] == AreaMode) {
            s.sFormulaArea = Text(P);
            w.dFloorArea = P;
        } else {
            w.nPart = P;
        }
        // The link keeps the same term that was taken off the faces, so the opening row and the
        // deduction agree.
        s.sOpeningLink = term;
        // The opening rows share one code, 440 plus the mode, and do not count up by row as the
        // first four do.
        s.nSynchroMemberCode = static_cast<std::int16_t>(440 + modes[k]);
    }

    // Openings larger together than a face would leave it a negative area: nothing is
    // recorded, the lines stay picked.
    if (!RailFacesLeft(doc, {inUse[0] ? work[0].Slots[0].sFormulaArea : std::u16string(),
                             inUse[1] ? work[1].Slots[0].sFormulaArea : std::u16string()})) {
        forms::MsgBox(OpeningsOverFace, forms::vbOKOnly);
        return;
    }
    for (std::size_t face = 0; face < 2; ++face) {
        if (!inUse[face]) {
            continue;
        }
        TakeoffSlot& s = work[face].Slots[0];
        if (modes[face] == AreaMode && N != 1) {
            // The wall count goes around the finished face, openings included. With one run pair,
            // height 1.1 and two walls, ((4+3.5)*1.1-(0.9*0.5*2))*2 gives 14.7; without the outer
            // brackets only the opening would double.
            s.sFormulaArea = u"(" + s.sFormulaArea + u")" + factor;
        }
        // A formula the evaluator refuses gives 0, never the previous row's value.
        work[face].dFloorArea = Evaluate(doc, s.sFormulaArea, AreaDecimals);
    }

    control.SetDrawLock(automation::True);
    bool ok = true;
    {
        // Covers all rows together. Leaving the block without Commit takes back the copies of
        // every row, including those already written in full.
        UndoStep step(control);
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Length", true, true, true);
        mdlCommon::SetLengthLineAttributes();
        mdlCommon::SetAttrByPartCode(u"SYNC_RAIL");
        for (std::size_t k = 0; ok && k < RailRows; ++k) {
            if (!inUse[k]) {
                continue;
            }
            mdlCommon::FigureRecord& w = work[k];
            std::int16_t detail = 0;
            // Asked again for each row, after the copies of the earlier rows have been written.
            // All copies of one row share the number.
            mdlCommon::GetNextDetailNo(pv_nRoomRecNo, detail);
            w.Slots[0].nDetailNum = detail;
            for (const std::int32_t e : lines) {
                double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
                if (!LineEnds(doc, e, x1, y1, x2, y2)) {
                    continue;
                }
                const std::int32_t copy = doc.AddLine(x1, y1, x2, y2);
                // Each copy carries the whole row's formula and quantity, not the length of its
                // own run. The first failure ends both loops.
                ok = copy > 0 && mdlCommon::WriteFigureRecord(doc, copy, w);
                if (!ok) {
                    break;
                }
            }
        }
        if (ok) {
            step.Commit();
        }
    }
    if (!ok) {
        forms::MsgBox(NotRecorded, forms::vbOKOnly);
    }
    doc.ClearSelect();
    mdlCommon::RestoreElementOrder(doc, false);
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    // Reached after a recorded figure and after a failed one, so input starts afresh in both
    // cases; only the early returns above keep the picked lines.
    StartRailRefInput(form);
}
