// The roof by reference lines, in two stages. Roof floor: the picked room lines are chained
// into an outline (an open chain closed by a temporary line) whose area, perimeter or count is
// confirmed and recorded as a hatch with copies of the outline on "Area". Parapet and coping:
// every picked line is a run whose length is confirmed and recorded as copies on "Length",
// one set per member row. Each figure is one undo step; a cancelled value form records
// nothing.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroRefSupport.h"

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
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

using namespace synchroref;

namespace {

// Index of the drawing area setting that MeasureRoofFloor uses as the line width while it copies
// the outline.
constexpr std::int32_t FrameWidthField = 596;
constexpr char16_t NoHeight[] = u"パラペット高さの値が未入力です。";
constexpr char16_t RoofFloorPrompt[] = u"屋上床の範囲を要素選択で指定して下さい";

// A record of the room's header that holds one member row as its only slot.
mdlCommon::FigureRecord OneRow(const mdlCommon::FigureRecord& room, const TakeoffSlot& row) {
    // The room's header is taken over whole, but its own rows are replaced by ten blank slots, so
    // the new figure doesn't carry the room's finishes a second time. The member row lands at
    // index 0 whichever member it belongs to.
    mdlCommon::FigureRecord record = room;
    record.Slots.assign(10, TakeoffSlot{});
    record.Slots[0] = row;
    return record;
}

} // namespace

// Returns true when no line is picked or the closing question is cancelled, and false when the
// command stays open for another pick, which includes a cancelled form and a failed record.
// Without a chosen floor row the result is that of MeasureParapet.
bool clsCmdSynchroInspect::MeasureRoofFloor(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    if (mdlGlobal::g_nInputElmNext < 1) {
        return true;
    }
    // The size check comes first because the settings may hold fewer than three member rows. Row 0
    // is the floor, rows 1 and 2 the parapet and its coping.
    const auto inUse = [this](std::size_t row) {
        return row < m_settings.Members.size() && m_settings.Members[row].Chosen();
    };
    if (!inUse(0)) {
        return MeasureParapet(form);
    }
    // Both closed and ends are results of the sort and inputs of MakeOutline, so the chain has to
    // be sorted first.
    std::array<double, 4> ends{};
    const bool closed =
        SortChainLines(doc, mdlGlobal::g_lInputElms, mdlGlobal::g_nInputElmNext, ends);

    // Opened before MakeOutline, which may add a temporary closing line to the drawing. A return
    // that leaves the step uncommitted therefore removes that line as well.
    UndoStep step(control);
    std::vector<std::int32_t> outline;
    std::int32_t closing = 0;
    if (!MakeOutline(doc, closed, ends, outline, closing)) {
        step.RollBack();
        forms::MsgBox(NoOutline, forms::vbOKOnly);
        return false;
    }
    double area = 0.0, perimeter = 0.0;
    if (doc.GetAreaSizeElm(outline, area, perimeter)) {
        // Drawing units are millimetres. A roof of 5000 by 4000 gives 20000000 / 1000000 = 20
        // square metres and 18000 / 1000 = 18 metres. If the measuring fails, both stay 0 and the
        // form opens with 0.
        area /= 1000000.0;
        perimeter /= 1000.0;
    }
    std::int16_t mode = CountMode;
    mdlCommon::GetUnitMeasureMode(m_settings.Members[0].sUnit, mode);
    // Only the quantity that the floor's unit calls for is put up for correction; a count is
    // offered as 1.
    std::vector<double> values = {mode == AreaMode ? area : mode == LengthMode ? perimeter : 1.0};
    const char16_t* caption = mode == AreaMode     ? u"屋上床点列計測　面積値(㎡)"
                              : mode == LengthMode ? u"屋上床点列計測　長さ(ｍ)"
                                                   : u"屋上床点列計測　個所";
    if (!AskValues(values, caption, false)) {
        return false; // the step takes the closing line back; the lines stay picked
    }
    std::int16_t count = 1;
    if (mode == AreaMode) {
        area = values[0];
    } else if (mode == LengthMode) {
        perimeter = values[0];
    } else {
        // A number that CInt can't convert leaves the count at 1.
        count = runtime::CInt(values[0]).ValueOr(count);
    }
    // The rounded figure becomes the formula text, and the stored quantity is evaluated from that
    // same text below, so formula and quantity agree. Only the text that matches the mode goes
    // into the row.
    const std::u16string sArea = Text(Round(doc, area, AreaDecimals));
    const std::u16string sLength = Text(Round(doc, perimeter, LengthDecimals));

    // From here to the unlock there is no return: errors are kept in failure and shown only after
    // drawing is released again.
    control.SetDrawLock(automation::True);
    const char16_t* failure = nullptr;
    {
        mdlCommon::AttrScope attributes(doc);
        mdlCommon::FigureRecord room;
        if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
            failure = NoRoomRecord;
        } else {
            mdlCommon::SetAreaLineColor();
            mdlCommon::SetAttrByPartCode(u"SYNC_ROOF");
            doc.SetLayerNameInfo(u"Area", true, true, true);
            const std::int32_t hatch = mdlCommon::AddHatchInOutline(
                doc, 0.0, 0.0, static_cast<std::int16_t>(outline.size()), outline);
            std::vector<std::int32_t> copies;
            if (hatch > 0) {
                mdlCommon::HideHatchIfNone(hatch);
                // The document's current width is swapped only while the outline is copied, then
                // put back, so the hatch isn't drawn with it.
                const std::int16_t width = doc.LineWidth();
                doc.SetLineWidth(doc.ReadDrawingArea().GetInt(FrameWidthField));
                copies = CopyOutline(doc, outline, closing);
                doc.SetLineWidth(width);
            }
            // The list is also empty when no hatch was made, so this one test covers both
            // failures.
            if (copies.empty()) {
                failure = NoHatch;
            } else {
                // A copy of the floor slot, so the measured figures don't stay behind in
                // pv_udtFigure for the next roof floor.
                TakeoffSlot row = pv_udtFigure.Slots[0];
                if (mode == AreaMode) {
                    row.sFormulaArea = sArea;
                    row.dArea = Evaluate(doc, sArea, AreaDecimals);
                } else if (mode == LengthMode) {
                    row.sFormulaLength = sLength;
                    row.dLength = Evaluate(doc, sLength, LengthDecimals);
                } else {
                    row.nCount = count;
                }
                // Mode, row index and roof code are stored before MemberCode() is called, since
                // that call takes no arguments.
                pv_nMemberCode = {mode, 0, synchro::Roof + 1};
                row.nSynchroMemberCode = MemberCode();
                mdlCommon::GetNextDetailNo(pv_nRoomRecNo, row.nDetailNum);
                // The hatch and each outline copy get this one record, and with it the same detail
                // number.
                const mdlCommon::FigureRecord record = OneRow(room, row);
                bool written = mdlCommon::WriteFigureRecord(doc, hatch, record);
                for (const std::int32_t e : copies) {
                    // After the first failed write the remaining copies are skipped, and the whole
                    // step is rolled back below.
                    written = written && mdlCommon::WriteFigureRecord(doc, e, record);
                }
                if (!written) {
                    failure = NoRoomRecord;
                }
            }
        }
    }
    if (failure == nullptr) {
        step.Commit();
    } else {
        step.RollBack();
    }
    // Done after success and failure alike. Unlike a cancelled value form, a failed record drops
    // the picked lines, and they have to be picked again.
    doc.ClearSelect();
    mdlCommon::RestoreElementOrder(doc, false);
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    ClearRoofRefInput();
    if (failure != nullptr) {
        forms::MsgBox(failure, forms::vbOKOnly);
        return false;
    }
    if (!inUse(1) && !inUse(2)) {
        mdlGeneral::SetPromptText(RoofFloorPrompt);
        return false;
    }
    // Yes moves on to state 1, the parapet stage. No keeps the state and asks for the next roof
    // floor. Cancel ends the command.
    switch (forms::MsgBox(u"続けてパラペット/笠木の計測に入りますか？", forms::vbYesNoCancel)) {
    case forms::vbYes:
        mdlGeneral::SetPromptText(u"パラペット・笠木の範囲を要素選択で指定して下さい");
        pv_nState = 1;
        return false;
    case forms::vbNo:
        mdlGeneral::SetPromptText(RoofFloorPrompt);
        return false;
    default:
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    }
}

bool clsCmdSynchroInspect::MeasureParapet(frmCADView& form) {
    DocumentControl& doc = form.Document();
    CVelmoraCtrl& control = form.VelmoraControl();
    // A negative count is raised to 0 before the cast, because -1 as size_t would become a huge
    // length.
    const std::size_t n =
        static_cast<std::size_t>(std::max<std::int16_t>(mdlGlobal::g_nInputElmNext, 0));
    const auto inUse = [this](std::size_t row) {
        return row < m_settings.Members.size() && m_settings.Members[row].Chosen();
    };
    if (n == 0 || (!inUse(1) && !inUse(2))) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        forms::Beep();
        return true;
    }
    // Indexed by member row, so entry 0 is unused here. Rows not in use keep CountMode.
    std::array<std::int16_t, 3> modes{CountMode, CountMode, CountMode};
    for (std::size_t row = 1; row <= 2; ++row) {
        if (inUse(row)) {
            mdlCommon::GetUnitMeasureMode(m_settings.Members[row].sUnit, modes[row]);
        }
    }
    // An area row multiplies by the parapet height: without one it would record 0.
    const double H = Round(doc, m_settings.dData[0] / 1000.0, LengthTermDecimals);
    // The height is tested after rounding, so one that rounds to 0 counts as missing. One area row
    // without a height stops both rows, even if the other needs only a length or a count.
    if (H <= 0.0 && ((inUse(1) && modes[1] == AreaMode) || (inUse(2) && modes[2] == AreaMode))) {
        forms::MsgBox(NoHeight, forms::vbOKOnly);
        doc.ClearSelect();
        mdlCommon::RestoreElementOrder(doc, false);
        doc.ReDraw();
        ClearRoofRefInput();
        return true;
    }
    mdlCommon::FigureRecord room;
    if (!mdlCommon::ReadFigureRecord(doc, pv_nRoomElm, room)) {
        forms::MsgBox(NoRoomRecord, forms::vbOKOnly);
        return false;
    }
    // Entries of lines and lengths belong together by index. The count n must not exceed the size
    // of g_lInputElms.
    const std::vector<std::int32_t> lines(mdlGlobal::g_lInputElms.begin(),
                                          mdlGlobal::g_lInputElms.begin() +
                                              static_cast<std::ptrdiff_t>(n));
    std::vector<double> lengths(n);
    for (std::size_t i = 0; i < n; ++i) {
        lengths[i] = LineLengthMetres(doc, lines[i]);
    }
    if (!AskValues(lengths, u"屋上パラペット/笠木　1個所毎の長さ(ｍ)", false)) {
        return false; // nothing recorded; the lines stay picked
    }
    double total = 0.0;
    std::u16string terms;
    for (std::size_t i = 0; i < n; ++i) {
        // The total adds the unrounded lengths, while each term is rounded by itself, so the two
        // can differ. With two decimals, 1.234 twice gives the terms 1.23+1.23 but a total of
        // 2.47.
        total += lengths[i];
        terms += (i > 0 ? u"+" : u"") + Text(Round(doc, lengths[i], LengthTermDecimals));
    }
    const double T = Round(doc, total, LengthTermDecimals);
    std::int16_t detail = 0;
    mdlCommon::GetNextDetailNo(pv_nRoomRecNo, detail);

    control.SetDrawLock(automation::True);
    bool ok = true;
    {
        // One step spans both member rows. If it is left without Commit after a failed write, the
        // copies already made for either row are taken back.
        UndoStep step(control);
        mdlCommon::AttrScope attributes(doc);
        mdlCommon::SetLengthLineAttributes();
        mdlCommon::SetAttrByPartCode(u"SYNC_PARAPET");
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Length", true, true, true);
        for (std::size_t row = 1; ok && row <= 2; ++row) {
            if (!inUse(row)) {
                continue;
            }
            mdlCommon::FigureRecord record = OneRow(room, pv_udtFigure.Slots[row]);
            // A reference into record, so everything set on s below is part of what is written,
            // while the slot in pv_udtFigure stays as it was.
            TakeoffSlot& s = record.Slots[0];
            record.nPart = 0;
            record.dFloorArea = 0.0;
            record.dFloorLength = 0.0;
            const std::int16_t mode = modes[row];
            if (mode == LengthMode) {
                // The parapet gets the total as a single number, the coping the separate terms:
                // lengths 3.25 and 2.5 give 5.75 for row 1 and 3.25+2.5 for row 2.
                s.sFormulaLength = row == 1 ? Text(T) : terms;
                record.dFloorLength = Evaluate(doc, s.sFormulaLength, LengthDecimals);
            } else if (mode == AreaMode) {
                // With the same lengths and a height of 1.2 the formula is (3.25+2.5)*1.2, an area
                // of 6.9.
                s.sFormulaArea = u"(" + terms + u")*" + Text(H);
                record.dFloorArea = Evaluate(doc, s.sFormulaArea, AreaDecimals);
            } else {
                // The count is 1 however many lines were picked.
                record.nPart = 1;
            }
            s.nCount = 0;
            s.dArea = 0.0;
            s.dLength = 0.0;
            pv_nMemberCode = {mode, static_cast<std::int16_t>(row), synchro::Roof + 1};
            s.nSynchroMemberCode = MemberCode();
            s.nDetailNum = detail++;
            // Each copy carries the record of the whole run, not its own length. A line whose ends
            // can't be read is passed over without an error, though its length is already in the
            // total.
            for (const std::int32_t e : lines) {
                double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
                if (!LineEnds(doc, e, x1, y1, x2, y2)) {
                    continue;
                }
                const std::int32_t copy = doc.AddLine(x1, y1, x2, y2);
                ok = copy > 0 && mdlCommon::WriteFigureRecord(doc, copy, record);
                if (!ok) {
                    break;
                }
            }
        }
        if (ok) {
            step.Commit();
        }
    }
    doc.ClearSelect();
    mdlCommon::RestoreElementOrder(doc, false);
    control.SetDrawLock(automation::False);
    doc.ReDraw();
    ClearRoofRefInput();
    if (!ok) {
        forms::MsgBox(NoRoomRecord, forms::vbOKOnly);
    }
    // Back to the roof floor only when there is a roof floor to measure.
    pv_nState = inUse(0) ? 0 : 1;
    return false;
}
