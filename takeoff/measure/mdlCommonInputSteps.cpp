// The takeoff input steps' shared state and helpers, the area step (rectangle or point row) and
// the whole-room step.
#include "measure/mdlCommonInputSteps.h"
#include "measure/mdlCommonInputStepsShared.h"

#include "figures/FigureBuild.h"
#include "figures/FigureFields.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonLookups.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"

#include "framework/Command.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <cmath>

namespace mdlCommon {

// The rectangle's first corner is kept here between two events: InputAreaByRectOrPoints stores it
// on the first point and MakeRectangle reads it when the second arrives.
double g_dInputCornerX = 0.0;
double g_dInputCornerY = 0.0;
// LengthFactor divides this by 1000, so 2400 gives a factor of 2.4. It must be set before a wall
// length is valued, because 0 makes the factor 0.
double g_dMeasureHeight = 0.0;

// Clears only these three values. The point row and the created-figure list live in mdlGlobal and
// keep their contents.
void ResetInputStepState() {
    g_dInputCornerX = 0.0;
    g_dInputCornerY = 0.0;
    g_dMeasureHeight = 0.0;
}

namespace inputsteps {

namespace {

// Points closer than this (|dx| + |dy|) are the same point of a row.
constexpr double SamePointTolerance = 0.1;
// A closed row enclosing less than this (square drawing units) encloses nothing.
constexpr double NoArea = 1.0;

constexpr std::int16_t RubberRectangle = 7;
constexpr std::int16_t RubberPointRow = 8;

constexpr char16_t RowBackPrompt[] = u"点列選択終了時はEnterを押してください。";

} // namespace

// Null while no view is attached to the command manager. The view is looked up anew on each call,
// so callers test the result instead of keeping it.
VelmoraAccess* Velmora() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Velmora() : nullptr;
}

bool IsEnter(const std::u16string& str) {
    return str == EnterText;
}

// The F8 of the prompts arrives as the text "w"; the capital counts only when anyCase is set.
bool IsF8(const std::u16string& str, bool anyCase) {
    return str == u"w" || (anyCase && str == u"W");
}

std::u16string Written(DocumentControl& doc, double value, const RecordField& decimals) {
    return FormulaDecimal(value, ReadInt(doc.ReadDrawingArea(), decimals));
}

// Rounds by writing the number as formula text and reading it back, so the result equals what a
// formula with the same decimals shows. If the text can't be read, the unrounded value is
// returned.
double Rounded(DocumentControl& doc, double value, const RecordField& decimals) {
    return runtime::Val(Written(doc, value, decimals)).ValueOr(value);
}

// Fixed points are numbered from 1 while the row starts at index 0. Nothing old is cleared here,
// so callers reset the rubber first when the row has changed.
void ShowRowOnRubber() {
    VelmoraAccess* vm = Velmora();
    if (vm == nullptr) {
        return;
    }
    for (std::int16_t i = 0; i < mdlGlobal::g_nInputPointCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        vm->SetFixedPoint(static_cast<std::int16_t>(i + 1), mdlGlobal::g_dInputX[at],
                          mdlGlobal::g_dInputY[at]);
    }
    vm->SetRubber(RubberPointRow);
}

// Appends a point, or returns false and changes nothing when it repeats the last one: offsets of
// 0.04 and 0.05 add up to 0.09 and are refused, 0.06 and 0.05 are accepted. Only the last point is
// compared, so a row may come back to its first point; MakePointRow deals with that.
bool AddRowPoint(double x, double y, const std::u16string& prompt) {
    std::int16_t& count = mdlGlobal::g_nInputPointCount;
    if (count > 0) {
        const auto last = static_cast<std::size_t>(count - 1);
        if (std::abs(x - mdlGlobal::g_dInputX[last]) + std::abs(y - mdlGlobal::g_dInputY[last]) <
            SamePointTolerance) {
            return false;
        }
    }
    if (VelmoraAccess* vm = Velmora()) {
        vm->ResetRubber();
    }
    ++count;
    // One spare entry follows the row.
    mdlGlobal::g_dInputX.resize(static_cast<std::size_t>(count) + 1, 0.0);
    mdlGlobal::g_dInputY.resize(static_cast<std::size_t>(count) + 1, 0.0);
    mdlGlobal::g_dInputX[static_cast<std::size_t>(count - 1)] = x;
    mdlGlobal::g_dInputY[static_cast<std::size_t>(count - 1)] = y;
    // resize keeps old values when it shrinks a longer array, so the spare entry is zeroed
    // explicitly.
    mdlGlobal::g_dInputX.back() = 0.0;
    mdlGlobal::g_dInputY.back() = 0.0;
    ShowRowOnRubber();
    mdlGeneral::SetPromptText(prompt);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    return true;
}

// Takes back the last point. It returns 0 when a point was removed, even if the row is now empty,
// and -1 when there was none, which the area step passes on as its own result. Emptying the row
// and leaving the step therefore take separate F8 presses.
std::int16_t DropRowPoint() {
    std::int16_t& count = mdlGlobal::g_nInputPointCount;
    mdlGeneral::SetPromptText(RowBackPrompt);
    if (count <= 0) {
        return -1;
    }
    if (VelmoraAccess* vm = Velmora()) {
        vm->ResetRubber();
    }
    --count;
    // From three points the count falls to 2 and the arrays to 3 entries; the dropped point's slot
    // becomes the zeroed spare.
    mdlGlobal::g_dInputX.resize(static_cast<std::size_t>(count) + 1);
    mdlGlobal::g_dInputY.resize(static_cast<std::size_t>(count) + 1);
    mdlGlobal::g_dInputX.back() = 0.0;
    mdlGlobal::g_dInputY.back() = 0.0;
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    if (count > 0) {
        ShowRowOnRubber();
        const auto last = static_cast<std::size_t>(count - 1);
        // The last point moves back to the new end of the row, to match the relative input mode
        // set below. An empty row has no such point and goes back to absolute input.
        s.LastPointX = mdlGlobal::g_dInputX[last];
        s.LastPointY = mdlGlobal::g_dInputY[last];
        s.InputMode = mdlCmdManager::InputModes::RelativePoint;
    } else {
        s.InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    }
    return 0;
}

// A negative EvtId means that the current detail number stays: the sign is removed in the caller's
// variable and no new number is requested. Since the sign is then gone, a second call with the
// same variable would ask for the next number.
void TakeDetailNo(std::int16_t& EvtId, std::int32_t nRoomElm) {
    if (EvtId < 0) {
        EvtId = static_cast<std::int16_t>(-EvtId);
        return;
    }
    GetNextDetailNo(GetRoomRecordNo(nRoomElm), CurrentRoomValues.nDetailNum);
}

// The result 1.0 means "no factor" to LengthValueAndFormula. A height of exactly 1000 gives the
// same 1.0, so no factor is written for it either.
double LengthFactor(const std::u16string& partCode) {
    if (IsWallPart(0, partCode) || mdlGlobal::g_bAreaAsLength) {
        return g_dMeasureHeight / 1000.0;
    }
    return 1.0;
}

// Deletes the elements listed from index "from" on and cuts the list there. With from 2 and count
// 5, entries 2 to 4 go, the count becomes 2 and the list keeps three entries, the last a zero
// spare. An index outside the list does nothing.
void DropCreatedFrom(DocumentControl& doc, std::int16_t from) {
    const std::int16_t count = mdlGlobal::g_nCreatedCount;
    if (from < 0 || from >= count) {
        return;
    }
    std::vector<std::int32_t> made;
    for (std::int16_t i = from; i < count; ++i) {
        const std::int32_t n = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (n > 0) {
            made.push_back(n);
        }
    }
    mdlCommon::DeleteFiguresAndFormulaTexts(doc, made);
    mdlGlobal::g_nCreatedCount = from;
    mdlGlobal::g_lCreatedElms.resize(static_cast<std::size_t>(from) + 1);
    mdlGlobal::g_lCreatedElms.back() = 0;
}

// Sums the lengths in metres, times the factor, and builds the matching formula. Lengths 3000 and
// 2500 with factor 2.4 give 7.2 + 6 = 13.2 and a formula of the form (3+2.5)*2.4, with the
// decimals the drawing asks for.
void LengthValueAndFormula(DocumentControl& doc, const std::vector<double>& lengths, double factor,
                           bool roundLength, double& value, std::u16string& formula) {
    namespace A = DrawingSettingsArea;
    value = 0.0;
    formula.clear();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        double metres = lengths[i] / 1000.0;
        // The term is written before roundLength can change metres, because the formula has its
        // own decimals setting.
        const std::u16string term = Written(doc, metres, A::LengthTermDecimals);
        if (roundLength) {
            metres = Rounded(doc, metres, A::LengthDecimals);
        }
        // Each product is rounded before it is added, so the total is a sum of rounded parts. With
        // two decimals, two lengths of 1111 at factor 2.4 give 2.67 + 2.67 = 5.34, while rounding
        // the whole sum once would give 5.33.
        value += Rounded(doc, metres * factor, A::LengthDecimals);
        if (i > 0) {
            formula += u"+";
        }
        formula += term;
    }
    if (factor != 1.0) {
        // Without brackets the factor would apply to the last term only; a single term needs none.
        if (formula.find(u'+') != std::u16string::npos) {
            formula = u"(" + formula + u")";
        }
        formula += u"*" + Written(doc, factor, A::LengthTermDecimals);
    }
}

// The same value goes into the length and the area field; only their formula strings differ.
void WriteLengthQuantities(DocumentControl& doc, std::int32_t elementNo, double value,
                           const std::u16string& formula, const std::u16string& areaFormula) {
    namespace R = RoomRecordLayout;
    figurefields::SetDouble(doc, elementNo, R::dFloorLength, value);
    StoreFormulaString(doc, elementNo, R::sFormulaLength.Position, 0, formula);
    figurefields::SetDouble(doc, elementNo, R::dFloorArea, value);
    StoreFormulaString(doc, elementNo, R::sFormulaArea.Position, 0, areaFormula);
}

} // namespace inputsteps

namespace {

using namespace inputsteps;

// BuildAreaFigure accepts a build only if the last element created has this type.
constexpr std::int16_t HatchType = 15;

constexpr char16_t SecondCornerPrompt[] = u"矩形の第二点を入力して下さい。";
constexpr char16_t FirstCornerPrompt[] = u"矩形の第一点を入力して下さい。";
constexpr char16_t AreaRowPrompt[] =
    u"点列選択終了時はEnterを押してください。開始点と結び、図形を閉じます。　F8:パラメータバック";
// The row's points enclose nothing (they lie on one line, or the row turns back on itself).
constexpr char16_t NoAreaPrompt[] =
    u"囲まれた面積がありません。点を続けて入力して下さい。　F8:パラメータバック";

void ResetRubber() {
    if (VelmoraAccess* vm = Velmora()) {
        vm->ResetRubber();
    }
}

// The area a point row encloses, in square drawing units (shoelace, either orientation).
double RowArea(std::size_t n) {
    // Neighbouring cross products add up to twice the signed area, and abs removes the drawing
    // direction. A 4000 by 3000 rectangle sums to 24,000,000 and gives 12,000,000. Parts of a row
    // that run in opposite directions cancel out.
    double twice = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = (i + 1) % n;
        twice += mdlGlobal::g_dInputX[i] * mdlGlobal::g_dInputY[k] -
                 mdlGlobal::g_dInputX[k] * mdlGlobal::g_dInputY[i];
    }
    return std::abs(twice) / 2.0;
}

// Builds the area figure through the builder; the figure's hatch, or 0 when the builder could
// not make one, in which case every element it made is deleted again.
std::int32_t BuildAreaFigure(DocumentControl& doc, std::int16_t pointMode, std::int16_t pointCount,
                             const std::vector<double>& xs, const std::vector<double>& ys,
                             std::int32_t nRoomElm, const std::u16string& sPartCode) {
    // Marks the end of the list before the build: whatever lies beyond it was made here and can be
    // removed without touching earlier figures.
    const std::int16_t from = mdlGlobal::g_nCreatedCount;
    try {
        MakePolylineAreaFigure(pointMode, pointCount, xs, ys, {}, nRoomElm, sPartCode, u"", 0);
    } catch (const std::exception&) {
        DropCreatedFrom(doc, from);
        return 0;
    }
    const std::int16_t to = mdlGlobal::g_nCreatedCount;
    const std::int32_t last =
        to > from ? mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(to - 1)] : 0;
    if (last <= 0 || doc.ElementType(last) != HatchType) {
        DropCreatedFrom(doc, from);
        return 0;
    }
    return last;
}

// The result of a step that ended its input: the key parser back to plain points.
std::int16_t Finished(std::int16_t result) {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return result;
}

// Builds from the stored corner and the opposite one. It returns 1 on success and -1 when no
// figure could be made; nLastElm changes only on success.
std::int16_t MakeRectangle(DocumentControl& doc, std::int16_t& EvtId, double X, double Y,
                           std::int32_t nRoomElm, std::int32_t& nLastElm,
                           const std::u16string& sPartCode) {
    ResetRubber();
    TakeDetailNo(EvtId, nRoomElm);
    const std::vector<double> xs{g_dInputCornerX, X};
    const std::vector<double> ys{g_dInputCornerY, Y};
    const std::int32_t hatch = BuildAreaFigure(doc, 0, 0, xs, ys, nRoomElm, sPartCode);
    if (hatch == 0) {
        return Finished(-1);
    }
    nLastElm = hatch;
    return Finished(1);
}

// Needs at least one point, since entries 0 and n - 1 are read at once; the caller lets Enter
// through only from three points on.
std::int16_t MakePointRow(DocumentControl& doc, std::int16_t& EvtId, std::int32_t nRoomElm,
                          std::int32_t& nLastElm, const std::u16string& sPartCode) {
    std::int16_t& count = mdlGlobal::g_nInputPointCount;
    std::size_t n = static_cast<std::size_t>(count);
    // A row whose last point repeats the first is closed only once.
    if (std::abs(mdlGlobal::g_dInputX[0] - mdlGlobal::g_dInputX[n - 1]) +
            std::abs(mdlGlobal::g_dInputY[0] - mdlGlobal::g_dInputY[n - 1]) <
        0.1) {
        --n;
    }
    // Three points of which the last repeats the first leave n at 2 and are refused here.
    if (n < 3 || RowArea(n) < NoArea) {
        // Refused: the row stays open without its repeated point, for more points or F8.
        count = static_cast<std::int16_t>(n);
        mdlGlobal::g_dInputX.resize(n + 1);
        mdlGlobal::g_dInputY.resize(n + 1);
        mdlGlobal::g_dInputX.back() = 0.0;
        mdlGlobal::g_dInputY.back() = 0.0;
        if (VelmoraAccess* vm = Velmora()) {
            vm->ResetRubber();
        }
        ShowRowOnRubber();
        mdlGeneral::SetPromptText(NoAreaPrompt);
        return 0;
    }
    ResetRubber();
    // The number is taken only after the row has passed the check, so a refused row uses none and
    // EvtId keeps its sign for the next try.
    TakeDetailNo(EvtId, nRoomElm);
    // Copies exactly n points, which leaves out the spare zero entry and a repeated closing point.
    const std::vector<double> xs(mdlGlobal::g_dInputX.begin(), mdlGlobal::g_dInputX.begin() + n);
    const std::vector<double> ys(mdlGlobal::g_dInputY.begin(), mdlGlobal::g_dInputY.begin() + n);
    const std::int32_t hatch =
        BuildAreaFigure(doc, 1, static_cast<std::int16_t>(n), xs, ys, nRoomElm, sPartCode);
    if (hatch == 0) {
        return Finished(-1);
    }
    nLastElm = hatch;
    return Finished(1);
}

} // namespace

// Handles one event of the area step and returns 0 while input goes on, 1 when it has ended, and
// -1 when F8 leaves the step or the figure could not be built. Between calls the progress is held
// in nRectState, the stored corner and the global point row.
std::int16_t InputAreaByRectOrPoints(std::int16_t& EvtId, double X, double Y, std::int32_t nRoomElm,
                                     const std::u16string& Str, std::int16_t& nRectState,
                                     std::int32_t& nLastElm, const std::u16string& sPartCode,
                                     std::int16_t nOptCode) {
    // Swallows exactly one event, whatever it is, before input starts.
    if (nRectState == AreaStepState::SkipOne) {
        nRectState = AreaStepState::Waiting;
        return 0;
    }
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return 0;
    }
    // The sign only carries the detail number choice for TakeDetailNo, so the event is compared
    // without it while EvtId itself is passed on unchanged.
    const std::int16_t id = static_cast<std::int16_t>(std::abs(EvtId));
    const bool rectangle = nOptCode == AreaInputMethod::Rectangle;
    const bool pointRow = nOptCode == AreaInputMethod::PointRow;

    // A completed or cancelled rectangle does not reset nRectState, so the caller must set it back
    // before the next first corner.
    if (nRectState == AreaStepState::SecondCorner) {
        switch (id) {
        case CommandEventId::Point:
            return MakeRectangle(*doc, EvtId, X, Y, nRoomElm, nLastElm, sPartCode);
        case CommandEventId::Text:
            // F8 goes back one stage here, to the first corner, and doesn't leave the step.
            if (IsF8(Str, true)) {
                vm->ResetRubber();
                mdlGeneral::SetPromptText(FirstCornerPrompt);
                nRectState = AreaStepState::Waiting;
            }
            return 0;
        case CommandEventId::Cancel:
            vm->ResetRubber();
            // A cancel gives the same 1 as a finished figure, but nLastElm is left untouched.
            return Finished(1);
        default:
            return 0;
        }
    }

    switch (id) {
    case CommandEventId::Point:
        if (rectangle) {
            g_dInputCornerX = X;
            g_dInputCornerY = Y;
            vm->SetFixedPoint(1, X, Y);
            vm->SetRubber(RubberRectangle);
            mdlGeneral::SetPromptText(SecondCornerPrompt);
            nRectState = AreaStepState::SecondCorner;
        } else if (pointRow) {
            // The result can be ignored: a repeated point leaves the row, its rubber and the
            // prompt as they were.
            AddRowPoint(X, Y, AreaRowPrompt);
        }
        return 0;
    case CommandEventId::Text:
        if (IsEnter(Str)) {
            if (mdlGlobal::g_nInputPointCount < 3) {
                return 0;
            }
            return MakePointRow(*doc, EvtId, nRoomElm, nLastElm, sPartCode);
        }
        if (IsF8(Str, true)) {
            // No corner is stored at this stage, so F8 leaves the step at once.
            if (rectangle) {
                vm->ResetRubber();
                return -1;
            }
            if (pointRow) {
                const std::int16_t back = DropRowPoint();
                if (back < 0) {
                    vm->ResetRubber();
                }
                return back;
            }
        }
        return 0;
    case CommandEventId::Cancel:
        vm->ResetRubber();
        return Finished(1);
    default:
        return 0;
    }
}

// Returns whether the room's figure was made; an exception from the builder counts as not made.
// The event and its position play no part.
bool TakeoffWholeRoomArea(std::int16_t /*EvtId*/, double /*X*/, double /*Y*/, std::int32_t nRoomElm,
                          const std::u16string& sPartCode) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    // The caller confirms the whole room before the figure exists, so the figure belongs to no
    // measurement of the created-figure list.
    const std::int16_t from = mdlGlobal::g_nCreatedCount;
    bool made = false;
    try {
        made = MakeRoomAreaFigure(nRoomElm, sPartCode, u"", 0);
    } catch (const std::exception&) {
        made = false;
    }
    // Only the list is cut back and the elements stay in the drawing. DropCreatedFrom would be
    // wrong here, as it would delete the figure as well.
    if (mdlGlobal::g_nCreatedCount > from) {
        mdlGlobal::g_nCreatedCount = from;
        mdlGlobal::g_lCreatedElms.resize(static_cast<std::size_t>(from) + 1);
        mdlGlobal::g_lCreatedElms.back() = 0;
    }
    return made;
}

} // namespace mdlCommon
