// The length steps: along a range polyline of clicked points, and along picked reference lines
// and arcs. Both make their figure through the length builders and then give every figure
// element the step's value and formula, which carry the height factor of wall items.
#include "measure/mdlCommonInputSteps.h"
#include "measure/mdlCommonInputStepsShared.h"

#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFigurePick.h"
#include "figures/mdlCommonFormulaText.h"
#include "figures/mdlCommonLengthFigure.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/Command.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ModalSeam.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mdlCommon {

namespace {

using namespace inputsteps;

// The three element types a click can take as a reference. PickReference puts them into the
// element mask for its selection.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;
constexpr std::int32_t ReferenceColorPos = 678;

constexpr char16_t RangeRowPrompt[] =
    u"点列選択終了時はEnterを押してください。  F8:パラメータバック";
constexpr char16_t ReferencePrompt[] = u"参照する線を入力して下さい。Enterで終了します。";

// While a click hit several distinct candidates and the user is choosing among them.
bool g_bChoosingReference = false;

// The guard's mode and height: 2 with the measuring height for a wall item or an area
// measured as a length, else 1 with 1.0.
void GuardModeAndHeight(const std::u16string& partCode, std::int16_t& mode, double& height) {
    // Both formula checks use the height exactly as the dialog gave it, in millimetres, whereas
    // LengthFactor turns it into metres for the value. This condition has to cover the same parts
    // as LengthFactor, or the formula that was checked would differ in form from the one written.
    if (IsWallPart(0, partCode) || mdlGlobal::g_bAreaAsLength) {
        mode = 2;
        height = g_dMeasureHeight;
    } else {
        mode = 1;
        height = 1.0;
    }
}

// ---- Range polyline ----

std::int16_t MakeRangeFigure(DocumentControl& doc, std::int16_t& EvtId, std::int32_t nRoomElm,
                             const std::u16string& sPartCode) {
    // The caller has made sure of at least two points. The row is copied, so the builder and the
    // length loop below work from the same points whatever happens to the program-wide lists
    // meanwhile.
    const auto n = static_cast<std::size_t>(mdlGlobal::g_nInputPointCount);
    const std::vector<double> xs(mdlGlobal::g_dInputX.begin(), mdlGlobal::g_dInputX.begin() + n);
    const std::vector<double> ys(mdlGlobal::g_dInputY.begin(), mdlGlobal::g_dInputY.begin() + n);
    // EvtId still carries its sign here, because the caller only switched on its absolute value. A
    // negative id therefore continues the current row, and the step takes no new number.
    TakeDetailNo(EvtId, nRoomElm);
    CurrentRoomValuesType& v = CurrentRoomValues;
    // The builder measures the row's area too; the area registers belong to the row.
    const double area = v.dFloorArea;
    const std::u16string areaFormula = v.sFormulaArea;
    // The created-figure list may already hold elements of earlier figures. Its length before the
    // build marks where this figure begins, so that the loop at the end stamps only the new
    // elements.
    const std::int16_t from = mdlGlobal::g_nCreatedCount;
    MakeLengthFigure(static_cast<std::int16_t>(n), xs, ys, {}, nRoomElm, sPartCode, u"", 0, 0);
    // The registers are put back before the stamping loop, since that loop writes v.sFormulaArea
    // into every new element.
    v.dFloorArea = area;
    v.sFormulaArea = areaFormula;

    std::vector<double> lengths;
    // n points give n - 1 lengths: (0,0), (3000,0), (3000,4000) give 3000 and 4000. Writing the
    // test as i + 1 < n also keeps the unsigned count from wrapping.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        lengths.push_back(std::hypot(xs[i + 1] - xs[i], ys[i + 1] - ys[i]));
    }
    // The length is not rounded before it is multiplied, unlike in MakeReferenceFigure. With two
    // decimals, a length of 1.234 and a factor of 3 give 3.70 here, but 3.69 when the length is
    // rounded first.
    LengthValueAndFormula(doc, lengths, LengthFactor(sPartCode), false, v.dFloorLength,
                          v.sFormulaLength);
    for (std::int16_t i = from; i < mdlGlobal::g_nCreatedCount; ++i) {
        WriteLengthQuantities(doc, mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)],
                              v.dFloorLength, v.sFormulaLength, v.sFormulaArea);
    }
    SendReadLayerToBack();
    return 1;
}

// ---- Reference lines ----

std::int16_t PickCount() {
    // The counter holds the next position counted from 1, so 1 means no picks and 3 means two
    // picks, stored at indexes 0 and 1.
    return static_cast<std::int16_t>(mdlGlobal::g_nInputElmNext - 1);
}

// Every picked element drawn again with its own attributes.
void ShowPicksPlain(DocumentControl& doc) {
    for (std::int16_t i = 0; i < PickCount(); ++i) {
        const std::int32_t e = mdlGlobal::g_lInputElms[static_cast<std::size_t>(i)];
        if (e > 0) {
            doc.DispElement(e, -1, -1, -1);
        }
    }
}

// Common end of picking after a finished figure, after F8 with nothing left to take back, and on
// cancel. It leaves the list of picks alone, because the caller still reads it and resets it.
void ClosePicking(DocumentControl& doc) {
    doc.ClearSelect();
    RestoreElementOrder(doc, false);
    doc.ReDraw();
    mdlCmdManager::PickOneOfMany(-1);
    mdlCmdManager::DeleteTempLines();
    g_bChoosingReference = false;
}

// Takes back the last pick: drawn normally, deselected, its entry emptied.
void DropLastPick(DocumentControl& doc) {
    // Needs at least one pick, otherwise the index would wrap to a huge value. Both callers ensure
    // this: F8 tests the count first, and AcceptSelection has just added an entry. With three
    // picks the index is 2 and the counter goes from 4 to 3.
    const auto last = static_cast<std::size_t>(PickCount() - 1);
    const std::int32_t e = mdlGlobal::g_lInputElms[last];
    --mdlGlobal::g_nInputElmNext;
    if (e > 0) {
        doc.DispElement(e, -1, -1, -1);
        doc.RemoveSelect(e);
    }
    // Cuts the list to the remaining picks plus one closing zero, the same shape AcceptSelection
    // leaves behind.
    mdlGlobal::g_lInputElms.resize(last + 1);
    mdlGlobal::g_lInputElms[last] = 0;
}

// The search stops at the pick count because the list runs on into zero entries. It needs a list
// at least that long, which PickReference ensures by resizing before it selects.
bool AlreadyPicked(std::int32_t e) {
    const auto picks = static_cast<std::size_t>(PickCount());
    return std::find(mdlGlobal::g_lInputElms.begin(),
                     mdlGlobal::g_lInputElms.begin() + static_cast<std::ptrdiff_t>(picks),
                     e) != mdlGlobal::g_lInputElms.begin() + static_cast<std::ptrdiff_t>(picks);
}

// The layer of that name not current, visible, and selectable while it is shown.
void OfferReferenceLayer(DocumentControl& doc, const std::u16string& name) {
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc.GetLayerNameInfo(name, layer, active, visible, selectable)) {
        // Visibility is passed twice on purpose: a shown layer becomes selectable whatever its
        // setting was, and a hidden one stays hidden and cannot be selected. A layer the drawing
        // does not have is skipped.
        doc.SetLayerNameInfo(name, false, visible, visible);
    }
}

// Turns the current selection into one more pick. It runs straight after a click and again when
// Enter settles a choice among candidates. The result is 0 on every path, so picking goes on
// whether the element was added, refused or is still to be chosen.
std::int16_t AcceptSelection(DocumentControl& doc, VelmoraAccess& vm, std::int32_t nRoomElm,
                             const std::u16string& sPartCode, const std::u16string& sRunFormula) {
    std::vector<std::int32_t> selected = doc.SelectElements();
    if (selected.empty()) {
        forms::MsgBox(u"「" + GetRoomName(nRoomElm) + u"」の線を選択してください");
        try {
            doc.SetFocus();
        } catch (const std::exception&) {
            // The pick is refused whether or not the control takes the focus.
        }
        return 0;
    }
    if (selected.size() > 1) {
        // The room's own side before a neighbour's that lies over it.
        if (mdlCmdManager::PickOneOfMany(0, GetRoomRecordNo(nRoomElm)) &&
            mdlCmdManager::PickCandidates().Candidates.size() > 1) {
            // Nothing has been added to the picks yet. The flag sends the next events to the
            // choosing branch of InputLengthByRefLines.
            g_bChoosingReference = true;
            return 0;
        }
        // The selection is read again because PickOneOfMany may have changed it; its first element
        // is then the pick.
        selected = doc.SelectElements();
        if (selected.empty()) {
            return 0;
        }
    }
    const std::int32_t e = selected.front();
    const auto at = static_cast<std::size_t>(PickCount());
    // With two picks, at is 2: the list is set to four entries, the element goes to index 2, a
    // closing zero to index 3, and the counter moves from 3 to 4.
    mdlGlobal::g_lInputElms.resize(at + 2, 0);
    mdlGlobal::g_lInputElms[at] = e;
    mdlGlobal::g_lInputElms[at + 1] = 0;
    ++mdlGlobal::g_nInputElmNext;
    doc.ClearSelect();
    // Only the new element is selected while RaiseSelectedElements runs, so earlier picks are not
    // raised again. The selection is cleared afterwards, so that the next click starts with an
    // empty one.
    vm.AddSelect(e);
    doc.DispElement(e, doc.ReadDrawingArea().GetInt(ReferenceColorPos), 1, 3);
    RaiseSelectedElements(doc);
    doc.ClearSelect();

    // A pick that would make the row's formula too long is taken back (the guard has warned).
    std::int16_t mode = 1;
    double height = 1.0;
    GuardModeAndHeight(sPartCode, mode, height);
    // The new pick must already be in the list and counted, because the check covers all picks
    // together with the running formula.
    if (!CheckLineFormulaLength(doc, PickCount(), mdlGlobal::g_lInputElms, mode, height,
                                sRunFormula)) {
        DropLastPick(doc);
    }
    return 0;
}

std::int16_t PickReference(DocumentControl& doc, VelmoraAccess& vm, double X, double Y,
                           std::int32_t nRoomElm, const std::u16string& sPartCode,
                           const std::u16string& sRunFormula) {
    // No redraw here: the picked element is shown by itself.
    mdlGlobal::g_lInputElms.resize(static_cast<std::size_t>(mdlGlobal::g_nInputElmNext) + 1, 0);
    {
        // The inner braces end this attribute scope as soon as the selection is done, before
        // temporary lines are added and the pick is accepted.
        AttrScope attributes(doc);
        SetTakeoffLayersPickable(0);
        mdlDevelopTools::ResetLayerStates();
        for (const char16_t* name :
             {u"Room", u"RoomName", u"Read", u"SupportLine", u"OffsetLine"}) {
            OfferReferenceLayer(doc, name);
        }
        SetTakeoffLayersPickable(1);
        // Polylines too, so that one segment of a polyline can be taken as a reference.
        vm.SetElementMaskTypes({LineType, ArcType, PolylineType});
        SelectWithHidden(doc, false, X, Y, X, Y, 1);
        // Left in place, the mask would also limit later selections to these three types.
        vm.Control().ClearElementMask();
    }
    mdlCmdManager::AddTempLinesOnPolylines(X, Y);
    const std::int16_t r = GetRoomRecordNo(nRoomElm);
    // AcceptSelection does not look for duplicates itself, so the elements already picked are made
    // known here. A line taken twice would count twice in the length.
    KeepReferencePick(r, X, Y, [](std::int32_t e) { return AlreadyPicked(e); });
    return AcceptSelection(doc, vm, nRoomElm, sPartCode, sRunFormula);
}

std::int16_t MakeReferenceFigure(DocumentControl& doc, std::int16_t& EvtId, std::int32_t nRoomElm,
                                 const std::u16string& sPartCode) {
    const auto m = static_cast<std::size_t>(PickCount());
    const std::vector<std::int32_t> picks(mdlGlobal::g_lInputElms.begin(),
                                          mdlGlobal::g_lInputElms.begin() +
                                              static_cast<std::ptrdiff_t>(m));
    TakeDetailNo(EvtId, nRoomElm);
    const std::int16_t from = mdlGlobal::g_nCreatedCount;
    CurrentRoomValuesType& v = CurrentRoomValues;
    MakeLineAreaFigure(static_cast<std::int16_t>(m), picks, nRoomElm, sPartCode, u"", 0);

    std::vector<double> lengths;
    // Lengths are gathered in the order of picking, so the terms of the formula follow the user's
    // clicks.
    for (std::int32_t e : picks) {
        double length = 0.0;
        GetSegmentLength(doc, e, length);
        lengths.push_back(length);
    }
    LengthValueAndFormula(doc, lengths, LengthFactor(sPartCode), true, v.dFloorLength,
                          v.sFormulaLength);
    for (std::int16_t i = from; i < mdlGlobal::g_nCreatedCount; ++i) {
        WriteLengthQuantities(doc, mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)],
                              v.dFloorLength, v.sFormulaLength, v.sFormulaArea);
    }
    // Takes the reference colour off the picks; the redraw follows in ClosePicking.
    ShowPicksPlain(doc);
    return 1;
}

} // namespace

std::int16_t InputLengthByPoints(std::int16_t& EvtId, double X, double Y, const std::u16string& Str,
                                 std::int32_t nRoomElm, const std::u16string& sPartCode,
                                 const std::u16string& /*sFinishCode*/,
                                 const std::u16string& sRunFormula) {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return 0;
    }
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    // A continued row sends negative ids, so -3 is handled as text just like 3. EvtId itself keeps
    // its sign until TakeDetailNo reads it, which happens only when Enter makes the figure.
    switch (static_cast<std::int16_t>(std::abs(EvtId))) {
    case CommandEventId::Point:
        if (AddRowPoint(X, Y, RangeRowPrompt)) {
            std::int16_t mode = 1;
            double height = 1.0;
            GuardModeAndHeight(sPartCode, mode, height);
            // Only a warning here: the point stays.
            CheckPointFormulaLength(*doc, mdlGlobal::g_dInputX, mdlGlobal::g_dInputY,
                                    mdlGlobal::g_nInputPointCount, mode, height, sRunFormula);
            SendReadLayerToBack();
        }
        return 0;
    case CommandEventId::Text:
        if (IsEnter(Str)) {
            // One point has no length. Enter is ignored, and the row and its rubber band stay for
            // more points.
            if (mdlGlobal::g_nInputPointCount < 2) {
                return 0;
            }
            vm->ResetRubber();
            const std::int16_t result = MakeRangeFigure(*doc, EvtId, nRoomElm, sPartCode);
            s.InputMode = mdlCmdManager::InputModes::None;
            return result;
        }
        if (IsF8(Str, true)) {
            const std::int16_t back = DropRowPoint();
            // While points remain, each F8 drops one and input goes on. Only an F8 on an empty row
            // ends the step, and only then is the rubber band cleared.
            if (back < 0) {
                vm->ResetRubber();
            }
            return back;
        }
        return 0;
    case CommandEventId::Cancel:
        vm->ResetRubber();
        s.InputMode = mdlCmdManager::InputModes::None;
        return 1;
    default:
        return 0;
    }
}

std::int16_t InputLengthByRefLines(std::int16_t& EvtId, double X, double Y,
                                   const std::u16string& Str, std::int32_t nRoomElm,
                                   const std::u16string& sPartCode,
                                   const std::u16string& /*sFinishCode*/,
                                   const std::u16string& sRunFormula) {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return 0;
    }
    const auto id = static_cast<std::int16_t>(std::abs(EvtId));
    const bool text = id == CommandEventId::Text;

    // While candidates are open, a click goes to the chooser and its position is not used for a
    // new pick. Cancel is not handled here: it falls through to the switch, where ClosePicking
    // also ends the choice.
    if (g_bChoosingReference) {
        if (id == CommandEventId::Point) {
            mdlCmdManager::PickOneOfMany(1);
            return 0;
        }
        if (text && IsEnter(Str)) {
            mdlGeneral::SetPromptText(ReferencePrompt);
            mdlCmdManager::PickOneOfMany(2);
            // Cleared before AcceptSelection, which may set it again if several candidates are
            // still open.
            g_bChoosingReference = false;
            return AcceptSelection(*doc, *vm, nRoomElm, sPartCode, sRunFormula);
        }
        if (text && IsF8(Str, false)) {
            mdlGeneral::SetPromptText(ReferencePrompt);
            mdlCmdManager::PickOneOfMany(-1);
            // The candidate was never added to the picks, so the same F8 goes on to take back the
            // last finished pick, or leaves the step with -1 if there is none.
            g_bChoosingReference = false;
            // then F8 as while picking, below
        }
    }

    switch (id) {
    case CommandEventId::Point:
        return PickReference(*doc, *vm, X, Y, nRoomElm, sPartCode, sRunFormula);
    case CommandEventId::Text:
        if (IsEnter(Str)) {
            // Enter without picks ends the step with 1, as cancel does. No figure is made and no
            // detail number is taken.
            if (PickCount() <= 0) {
                mdlCmdManager::PickOneOfMany(-1);
                mdlCmdManager::DeleteTempLines();
                g_bChoosingReference = false;
                return 1;
            }
            // The figure comes first because it measures the picked elements on the drawing, while
            // ClosePicking deletes the temporary lines that the clicks added.
            const std::int16_t result = MakeReferenceFigure(*doc, EvtId, nRoomElm, sPartCode);
            ClosePicking(*doc);
            return result;
        }
        if (IsF8(Str, false)) {
            if (PickCount() > 0) {
                DropLastPick(*doc);
                doc->ReDraw();
                return 0;
            }
            ShowPicksPlain(*doc);
            ClosePicking(*doc);
            return -1;
        }
        return 0;
    case CommandEventId::Cancel:
        vm->ResetRubber();
        // Must run while the picks are still listed, since it finds the coloured elements through
        // that list.
        ShowPicksPlain(*doc);
        ClosePicking(*doc);
        return 1;
    default:
        return 0;
    }
}

} // namespace mdlCommon
