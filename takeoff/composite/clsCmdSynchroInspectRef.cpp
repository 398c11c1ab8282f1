// The reference-line input of the composite measurement: outline lines of the picked room are
// picked one after the other instead of a range being drawn. What the handrail, balcony and
// roof modes share lives here: the dispatch, picking and taking back a line, Esc, the chain
// ordering of the picked lines and the dialog reload.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/SynchroRefSupport.h"
#include "composite/frmFormulaPoint.h"
#include "composite/frmSynchroInspection.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonOrder.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>

namespace synchroref {

// Gives the free functions of the reference modes the same rounding as the command class; field
// names the drawing setting that holds the rule.
double Round(DocumentControl& doc, double value, std::int32_t field) {
    return clsCmdSynchroInspect::RoundBySetting(doc, value, field);
}

std::u16string Text(double value) {
    return mdlCommon::FormulaNumber(value);
}

// Tells whether a floor remains: each factor must evaluate and still be above 0 after rounding. A
// factor of 0.004 rounded to the nearest hundredth is 0 and fails. A formula that cannot be
// evaluated fails too; an empty list passes.
bool BalconyFloorLeft(DocumentControl& doc, const std::vector<std::u16string>& factors) {
    for (const std::u16string& f : factors) {
        double value = 0.0;
        if (!mdlCalc::EvalFormula(doc, f, 0, value) || !(Round(doc, value, AreaDecimals) > 0.0)) {
            return false;
        }
    }
    return true;
}

// Milder than the balcony test: a face fails only when its rounded value is below 0. A face used
// up to exactly 0 passes, and empty formulas or ones that cannot be evaluated are passed over.
bool RailFacesLeft(DocumentControl& doc, const std::vector<std::u16string>& faceFormulas) {
    for (const std::u16string& f : faceFormulas) {
        double value = 0.0;
        if (!f.empty() && mdlCalc::EvalFormula(doc, f, 0, value) &&
            Round(doc, value, AreaDecimals) < 0.0) {
            return false;
        }
    }
    return true;
}

// Returns 0 for an empty formula and for one that fails, so a caller cannot tell these from a true
// result of 0.
double Evaluate(DocumentControl& doc, const std::u16string& formula, std::int32_t field) {
    double value = 0.0;
    if (formula.empty() || !mdlCalc::EvalFormula(doc, formula, 0, value)) {
        return 0.0;
    }
    return Round(doc, value, field);
}

// Shows the values for confirmation and reads them back into the same vector, so the caller's
// numbers may change. The result is the dialog's ok flag. The pointer is normal while the dialog
// waits for the user, and normal again on return.
bool AskValues(std::vector<double>& values, const std::u16string& caption, bool withChecks,
               std::vector<std::int16_t>* checks) {
    frmFormulaPoint dialog;
    dialog.Load();
    const auto count = static_cast<std::int16_t>(values.size());
    dialog.setData(values, count, caption, withChecks);
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    bool ok = false;
    dialog.GetData(values, count, ok, checks);
    dialog.Unload();
    forms::SetMousePointer(forms::vbDefault);
    return ok;
}

// The order of the tests matters: element 0 is turned away before the document is asked, and the
// line data is read for lines alone. The coordinates count only when the result is true.
bool LineEnds(DocumentControl& doc, std::int32_t element, double& x1, double& y1, double& x2,
              double& y2) {
    return element != 0 && doc.ElementType(element) == 2 &&
           doc.GetLineData(element, x1, y1, x2, y2);
}

// Length in metres from drawing units of a millimetre: 3640 becomes 3.64. Element 0 and elements
// that are no line give 0.
double LineLengthMetres(DocumentControl& doc, std::int32_t element) {
    if (element == 0 || doc.ElementType(element) != 2) {
        return 0.0;
    }
    double length = 0.0;
    mdlCommon::GetSegmentLength(doc, element, length);
    return length / 1000.0;
}

// Builds a closed outline from the picked lines in the global list, which should already be in
// chain order. A closed chain needs three lines. An open one needs two and gets a closing line
// drawn between its free ends. A closing value of 0 means that no line was added; otherwise the
// new line is also the last entry of the outline.
bool MakeOutline(DocumentControl& doc, bool closed, const std::array<double, 4>& ends,
                 std::vector<std::int32_t>& outline, std::int32_t& closing) {
    closing = 0;
    // Copies by the count, not by the size of the list, because a spare entry lies behind the
    // picked lines. A negative count is treated as 0.
    outline.assign(mdlGlobal::g_lInputElms.begin(),
                   mdlGlobal::g_lInputElms.begin() +
                       std::max<std::int16_t>(mdlGlobal::g_nInputElmNext, 0));
    if (closed) {
        return outline.size() >= 3;
    }
    if (outline.size() < 2) {
        return false;
    }
    // The ends have the layout SortChainLines fills in: x and y of one free end, then x and y of
    // the other. Two lines forming an L thus become a triangle.
    closing = doc.AddLine(ends[0], ends[1], ends[2], ends[3]);
    if (closing <= 0) {
        closing = 0;
        return false;
    }
    outline.push_back(closing);
    return true;
}

// Redraws the outline as new lines in the same order and returns their numbers. An empty result
// means failure: an entry was no line, or a copy could not be added.
std::vector<std::int32_t>
CopyOutline(DocumentControl& doc, const std::vector<std::int32_t>& outline, std::int32_t closing) {
    std::vector<std::int32_t> copies;
    for (const std::int32_t e : outline) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!LineEnds(doc, e, x1, y1, x2, y2)) {
            return {};
        }
        const std::int32_t copy = doc.AddLine(x1, y1, x2, y2);
        if (copy <= 0) {
            return {};
        }
        copies.push_back(copy);
    }
    // The closing line is itself part of the outline and has to be copied before it can go. After
    // this just the copy of that side remains, while the picked room lines are left as they are.
    if (closing != 0) {
        const std::int32_t gone[] = {closing};
        doc.Delete(gone);
    }
    return copies;
}

} // namespace synchroref

namespace {

// F8 reaches the handlers as a text event of one character holding its key code. 119 is also the
// code of a lower-case w, so that character is taken as F8 as well.
constexpr char16_t F8Key = 119;
constexpr std::int16_t LineType = 2;
// Two end points join when |dx| + |dy| stays below this (drawing units).
constexpr double JoinTolerance = 0.1;

bool IsKey(std::int16_t evt, const std::u16string& str, char16_t key) {
    return evt == CommandEventId::Text && str.size() == 1 && str[0] == key;
}

bool Joins(double ax, double ay, double bx, double by) {
    return std::abs(ax - bx) + std::abs(ay - by) < JoinTolerance;
}

// The picked lines live in global variables that MakeOutline reads as well. List and count are
// separate, so a change to one has to be matched in the other.
std::vector<std::int32_t>& Picked() {
    return mdlGlobal::g_lInputElms;
}

std::int16_t& PickedCount() {
    return mdlGlobal::g_nInputElmNext;
}

// The list always holds the count's entries and one spare behind them.
void KeepSpare() {
    // To be called after each change of the count and before writing at index count. When the list
    // grows the new spare entry is 0. When the count has just gone down, the spare entry is the
    // line that was dropped, which DropReferenceLine relies on.
    Picked().resize(static_cast<std::size_t>(std::max<std::int16_t>(PickedCount(), 0)) + 1, 0);
}

// One line while the chain is built. Index 0 and 1 are its two ends, and linked marks an end
// already joined to a neighbour, which cannot join again.
struct ChainLine {
    std::int32_t element = 0;
    double x[2] = {0.0, 0.0};
    double y[2] = {0.0, 0.0};
    bool linked[2] = {false, false};
};

// The end of a chain line not joined to its neighbour; `last` picks end 1 of a line that
// stands alone.
int FreeEnd(const ChainLine& line, bool last) {
    if (line.linked[0] != line.linked[1]) {
        return line.linked[0] ? 1 : 0;
    }
    return last ? 1 : 0;
}

} // namespace

// Tells whether a line meets the first or the last entry of the list. Entries in between are not
// tried, so the answer depends on the order of the list. An empty list, a list shorter than its
// count or a missing element gives false.
bool clsCmdSynchroInspect::IsCrossChainEnd(DocumentControl& doc, std::int32_t nElmNo,
                                           const std::vector<std::int32_t>& aElmNo,
                                           std::int16_t nCount) {
    if (nCount < 1 || aElmNo.size() < static_cast<std::size_t>(nCount) ||
        !doc.ElementExists(nElmNo)) {
        return false;
    }
    const auto crosses = [&doc, nElmNo](std::int32_t other) {
        if (!doc.ElementExists(other)) {
            return false;
        }
        double xs[10], ys[10], vxs[10], vys[10];
        std::int16_t count = 0, vcount = 0;
        // Room for ten points is plenty, since just the question whether there is one matters. The
        // second group of points the call returns is not counted.
        return doc.GetIntersectPoint(nElmNo, other, count, 10, xs, ys, vcount, 10, vxs, vys) &&
               count > 0;
    };
    return crosses(aElmNo[0]) || crosses(aElmNo[static_cast<std::size_t>(nCount) - 1]);
}

// Puts the lines in chain order and returns true when they close. List and count are rewritten:
// doubles, entries that are no lines, and lines that do not connect to the first one's chain drop
// out, so the count may shrink. For an open chain dEnds receives the two free ends; for a closed
// one it is left as it was and must not be read.
bool clsCmdSynchroInspect::SortChainLines(DocumentControl& doc, std::vector<std::int32_t>& aElmNo,
                                          std::int16_t& nCount, std::array<double, 4>& dEnds) {
    const std::size_t n = std::min<std::size_t>(std::max<std::int16_t>(nCount, 0), aElmNo.size());
    // Only lines take part: an entry that is no line (or no longer exists) could only join at
    // made-up end points.
    std::vector<ChainLine> lines;
    for (std::size_t i = 0; i < n; ++i) {
        ChainLine line;
        if (!synchroref::LineEnds(doc, aElmNo[i], line.x[0], line.y[0], line.x[1], line.y[1])) {
            continue;
        }
        // A line entered twice would join its own copy at both ends and spoil the chain, so the
        // first entry alone is kept.
        const bool twice = std::any_of(lines.begin(), lines.end(),
                                       [&](const ChainLine& l) { return l.element == aElmNo[i]; });
        if (!twice) {
            line.element = aElmNo[i];
            lines.push_back(line);
        }
    }
    std::vector<std::size_t> chain;
    std::vector<bool> used(lines.size(), false);
    // Stores the chain in the form the picked list has elsewhere: the lines, then one spare 0 that
    // the count does not include.
    const auto writeBack = [&] {
        aElmNo.assign(chain.size() + 1, 0);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            aElmNo[k] = lines[chain[k]].element;
        }
        nCount = static_cast<std::int16_t>(chain.size());
    };
    if (lines.empty()) {
        writeBack();
        dEnds.fill(0.0);
        return false;
    }
    // The chain starts from the first usable line and grows at its back. Take A from 0 to 10, B
    // from 10 to 20 and C from -10 to 0: A finds B, B finds nothing, the chain turns round to B,
    // A, and A's other end finds C. The result is B, A, C with free ends at 20 and -10.
    chain.push_back(0);
    used[0] = true;
    bool reversed = false;
    // Every turn adds an unused line or ends; the chain turns round once: at most
    // 2 * lines + 2 turns.
    for (;;) {
        // The lines vector no longer changes its size at this point, so the references taken in
        // this loop stay valid.
        ChainLine& current = lines[chain.back()];
        bool grown = false;
        for (std::size_t i = 0; i < lines.size() && !grown; ++i) {
            if (used[i]) {
                continue;
            }
            for (int d = 0; d < 2 && !grown; ++d) {
                // A joined end is passed over, which keeps the chain from growing back into the
                // joint it came from. Where several lines meet at one point, the first unused one
                // in the list is taken.
                if (current.linked[d]) {
                    continue;
                }
                for (int j = 0; j < 2 && !grown; ++j) {
                    if (Joins(current.x[d], current.y[d], lines[i].x[j], lines[i].y[j])) {
                        current.linked[d] = true;
                        lines[i].linked[j] = true;
                        used[i] = true;
                        chain.push_back(i);
                        grown = true;
                    }
                }
            }
        }
        if (grown) {
            continue;
        }
        // A closed outline needs three lines at least: a line alone never meets itself.
        ChainLine& first = lines[chain.front()];
        ChainLine& last = lines[chain.back()];
        if (chain.size() >= 3) {
            // Only ends that are still free may close the ring. The test comes when the chain
            // stops growing, so for four sides of a rectangle it finds the free end of the fourth
            // side at the free end of the first.
            for (int d = 0; d < 2; ++d) {
                for (int j = 0; j < 2; ++j) {
                    if (!last.linked[d] && !first.linked[j] &&
                        Joins(last.x[d], last.y[d], first.x[j], first.y[j])) {
                        last.linked[d] = true;
                        first.linked[j] = true;
                        writeBack();
                        return true;
                    }
                }
            }
        }
        // The chain has now been extended at both ends and did not close, so the ends left over
        // are its true ends.
        if (reversed) {
            const int a = FreeEnd(first, false);
            const int b = FreeEnd(last, true);
            dEnds = {first.x[a], first.y[a], last.x[b], last.y[b]};
            writeBack();
            return false;
        }
        // The starting line may lie in the middle of the chain. Turning the order puts its other
        // side at the back, where the same search goes on.
        std::reverse(chain.begin(), chain.end());
        reversed = true;
    }
}

bool clsCmdSynchroInspect::GetDrawingExtent(DocumentControl& doc, std::array<double, 4>& dExt) {
    const std::vector<std::int32_t> elements = doc.DrawElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!doc.GetArea(elements[i], x1, y1, x2, y2)) {
            continue;
        }
        if (i == 0 || x1 < dExt[0]) {
            dExt[0] = x1;
        }
        if (i == 0 || y1 < dExt[1]) {
            dExt[1] = y1;
        }
        if (i == 0 || x2 > dExt[2]) {
            dExt[2] = x2;
        }
        if (i == 0 || y2 > dExt[3]) {
            dExt[3] = y2;
        }
    }
    return true;
}

void clsCmdSynchroInspect::ReloadSynchroDialog(frmCADView& form) {
    LoadDialog(form);
}

// Prompt for the chosen member kind and way of input. Reference lines go before the rectangle when
// both flags are set. Columns and beams name the rectangle regardless of the flags, and a roof
// without a chosen first member is asked for as a parapet. An unknown kind gives an empty text.
std::u16string clsCmdSynchroInspect::GetRangePrompt() const {
    const std::u16string word = m_settings.bRef    ? u"部屋線分選択"
                                : m_settings.bRect ? u"矩形"
                                                   : u"点列";
    const std::u16string end = u"   Enter：再設定　Esc：終了";
    switch (m_settings.nCode) {
    case synchro::Column:
        return u"柱型の範囲を矩形で指定して下さい。" + end;
    case synchro::Beam:
        return u"梁型の範囲を矩形で指定して下さい。" + end;
    case synchro::Opening:
        return u"開口の範囲を" + word + u"で指定して下さい。" + end;
    case synchro::HandrailWall:
        return u"手摺壁の範囲を" + word + u"で指定して下さい。" + end;
    case synchro::Balcony:
        return u"バルコニーの範囲を" + word + u"で指定して下さい。" + end;
    case synchro::Roof:
        if (m_settings.Members.empty() || !m_settings.Members[0].Chosen()) {
            return u"パラペット・笠木の範囲を点列で指定して下さい";
        }
        return u"屋上床の範囲を" + word + u"で指定して下さい。" +
               (m_settings.bRect
                    ? end
                    : std::u16string(
                          u"   "
                          u"2点以下指定時Enter：再設定　3点以上指定時Enter：点列確定　Esc：終了"));
    default:
        return {};
    }
}

// Empties the picked list before the first pick. It keeps one entry of 0, the spare that KeepSpare
// expects behind a count of 0.
std::int16_t clsCmdSynchroInspect::StartRailRefInput(frmCADView& /*form*/) {
    Picked().assign(1, 0);
    PickedCount() = 0;
    mdlCommon::ClearRaisedElements();
    mdlGeneral::SetPromptText(u"範囲を指定する線を入力して下さい。   Enter：再設定　Esc：終了");
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return 0;
}

void clsCmdSynchroInspect::ClearBalconyRefInput() {
    ResetElementPick();
}

bool clsCmdSynchroInspect::ClearRoofRefInput() {
    return ResetElementPick();
}

// Prepares the picked list for the mode at hand before ReferenceAction receives its first event.
void clsCmdSynchroInspect::StartReferenceInput(frmCADView& form) {
    switch (m_settings.nCode) {
    case synchro::HandrailWall:
        StartRailRefInput(form);
        break;
    case synchro::Balcony:
        ClearBalconyRefInput();
        break;
    default:
        // The roof's start has set its stage and emptied the list already.
        break;
    }
}

// Passes the event to the handler of the member kind. Kinds other than handrail wall and balcony
// end up in the roof handler, so a new kind with reference input needs its own case here.
bool clsCmdSynchroInspect::ReferenceAction(frmCADView& form, std::int16_t& EvtId,
                                           const std::u16string& Str, std::int16_t Button, double X,
                                           double Y) {
    switch (m_settings.nCode) {
    case synchro::HandrailWall:
        return EventAction3Ref(form, EvtId, Str, Button, X, Y);
    case synchro::Balcony:
        return EventAction4Ref(form, EvtId, Str, Button, X, Y);
    default:
        return EventAction5Ref(form, EvtId, Str, Button, X, Y);
    }
}

// Adds at most one line to the picked list for a click and returns whether it did. The line must
// belong to the picked room and not be in the list yet; with chainTest it must also meet the first
// or last picked line. The first line of a pass is exempt from that test.
bool clsCmdSynchroInspect::PickReferenceLine(frmCADView& form, double X, double Y, bool chainTest) {
    DocumentControl& doc = form.Document();
    if (PickedCount() == 0) {
        doc.ClearSelect();
        mdlCommon::ClearRaisedElements();
    }
    KeepSpare();
    std::int32_t hits = 0;
    {
        // Only room outlines and room names can be picked, for this pick alone.
        mdlCommon::AttrScope attributes(doc);
        mdlDevelopTools::ResetLayerStates();
        doc.SetLayerNameInfo(u"Room", true, true, true);
        doc.SetLayerNameInfo(u"RoomName", false, true, true);
        hits = mdlCommon::PickNearestFirst(doc, X, Y, 0);
    }
    if (hits < 1) {
        forms::Beep();
        doc.ClearSelect();
        form.FocusControl();
        return false;
    }
    // Refused lines are gathered and deselected after the loop, because the loop runs over the
    // selection itself.
    std::vector<std::int32_t> refused;
    bool stored = false;
    for (const std::int32_t e : doc.SelectElements()) {
        if (doc.ElementType(e) != LineType) {
            continue;
        }
        if (mdlCommon::GetRoomRecordNo(e) != pv_nRoomRecNo) {
            refused.push_back(e);
            continue;
        }
        const auto end = Picked().begin() + PickedCount();
        // A line already picked is passed over without being refused, so a further line under the
        // same click can still be taken.
        if (std::find(Picked().begin(), end, e) != end) {
            continue;
        }
        if (chainTest && PickedCount() > 0 && !IsCrossChainEnd(doc, e, Picked(), PickedCount())) {
            refused.push_back(e);
            continue;
        }
        Picked()[static_cast<std::size_t>(PickedCount())] = e;
        ++PickedCount();
        KeepSpare();
        // The selection is narrowed to the new line, so that raising the selected elements below
        // does not also raise its neighbours. Changing the selection is possible here because the
        // loop ends right after.
        doc.ClearSelect();
        doc.AddSelect(e);
        doc.DispElement(e, form.VelmoraControl().GetSelectColor(), 1, 3);
        stored = true;
        break;
    }
    for (const std::int32_t e : refused) {
        doc.RemoveSelect(e);
    }
    mdlCommon::RaiseSelectedElements(doc);
    doc.ClearSelect();
    doc.ReDraw();
    form.FocusControl();
    return stored;
}

// Takes back the line picked last: out of the selection, back from its raised place, and redrawn
// without the highlight. The count must be at least 1; the handlers test this before they call.
void clsCmdSynchroInspect::DropReferenceLine(frmCADView& form) {
    DocumentControl& doc = form.Document();
    --PickedCount();
    KeepSpare();
    // After the count has gone down, KeepSpare leaves the dropped line as the spare entry, so it
    // can still be read here. It is set to 0 once the display has been put right.
    std::int32_t& last = Picked()[static_cast<std::size_t>(PickedCount())];
    doc.RemoveSelect(last);
    mdlCommon::LowerRaisedElement(doc, last);
    doc.DispElement(last, -1, -1, -1);
    last = 0;
    doc.ReDraw();
}

// Leaves the input on Esc: the raised lines return to their former order before the selection is
// cleared and the drawing shown again.
void clsCmdSynchroInspect::EndReferenceInput(frmCADView& form) {
    DocumentControl& doc = form.Document();
    mdlCommon::RestoreElementOrder(doc, false);
    doc.ClearSelect();
    doc.ReDraw();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
}

// Handler of the handrail wall. True ends the input. Enter without a picked line ends it like Esc,
// but skips EndReferenceInput; with lines it measures and goes on. Lines are picked without the
// chain test, so a rail may consist of parts that do not touch.
bool clsCmdSynchroInspect::EventAction3Ref(frmCADView& form, std::int16_t& EvtId,
                                           const std::u16string& Str, std::int16_t Button, double X,
                                           double Y) {
    if (EvtId == CommandEventId::Cancel) {
        EndReferenceInput(form);
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        if (Button == 1) {
            PickReferenceLine(form, X, Y, false);
        }
        return false;
    }
    if (IsKey(EvtId, Str, u'\r')) {
        if (PickedCount() < 1) {
            return true;
        }
        MeasureRail(form);
        return false;
    }
    if (IsKey(EvtId, Str, F8Key)) {
        // Nothing to take back: the negated event id tells the caller so.
        if (PickedCount() < 1) {
            EvtId = static_cast<std::int16_t>(-EvtId);
        } else {
            DropReferenceLine(form);
        }
    }
    return false;
}

// Handler of the balcony. It differs from the handrail wall in two ways: a new line must meet the
// first or last picked one, and Enter without lines does not end the input but returns the event
// negated, as F8 does.
bool clsCmdSynchroInspect::EventAction4Ref(frmCADView& form, std::int16_t& EvtId,
                                           const std::u16string& Str, std::int16_t Button, double X,
                                           double Y) {
    if (EvtId == CommandEventId::Cancel) {
        EndReferenceInput(form);
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        if (Button == 1) {
            PickReferenceLine(form, X, Y, true);
        }
        return false;
    }
    const bool enter = IsKey(EvtId, Str, u'\r');
    if (!enter && !IsKey(EvtId, Str, F8Key)) {
        return false;
    }
    if (PickedCount() < 1) {
        EvtId = static_cast<std::int16_t>(-EvtId);
        return false;
    }
    if (enter) {
        MeasureBalcony(form);
    } else {
        DropReferenceLine(form);
    }
    return false;
}

bool clsCmdSynchroInspect::EventAction5Ref(frmCADView& form, std::int16_t& EvtId,
                                           const std::u16string& Str, std::int16_t Button, double X,
                                           double Y) {
    (void)Button;
    // State 0 picks the roof floor, later states the parapet. The stage decides on the chain test,
    // the prompts and the measurement. The floor needs connected lines; the parapet accepts
    // separate ones.
    const bool roofFloor = pv_nState == 0;
    if (EvtId == CommandEventId::Cancel) {
        EndReferenceInput(form);
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        // Prompt and input mode change only after a line was really added; a miss leaves the
        // former prompt standing.
        if (PickReferenceLine(form, X, Y, roofFloor)) {
            mdlGeneral::SetPromptText(
                roofFloor ? u"要素選択終了時にはEnterを押してください。"
                          : u"部屋図形を参照指定して下さい　Enter:確定　Esc:キャンセル");
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        }
        return false;
    }
    if (EvtId != CommandEventId::Text || Str.size() != 1) {
        return false;
    }
    if (Str[0] == u'\r') {
        // The measurement decides by its own result whether the input ends, unlike in the handlers
        // above, which go on after measuring.
        return roofFloor ? MeasureRoofFloor(form) : MeasureParapet(form);
    }
    // The key text compares without regard to case.
    if (Str[0] != F8Key && Str[0] != u'W') {
        return false;
    }
    // The count is tested first because DropReferenceLine lowers it without a check. The prompt
    // further down is set in both cases, also when there was no line to take back.
    if (PickedCount() > 0) {
        DropReferenceLine(form);
        if (roofFloor) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        }
    } else {
        EvtId = static_cast<std::int16_t>(-EvtId);
    }
    mdlGeneral::SetPromptText(roofFloor ? u"要素選択終了時はEnterを押してください。"
                                        : u"選択図形確定時にはEnterを押してください。");
    return false;
}
