// Move of column shapes: picks and windows that toggle whole shapes, and the move by the
// dialog's displacement.
#include "drafting/clsCmdBlMovePiller.h"

#include "drafting/BlDialog.h"
#include "drafting/frmBlMovePiller.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the picked elements as seeds in m_nSeedElmAry and grows each into a whole shape through
// lines that meet end to end. After a pick, ToggleShapes updates the seeds and rebuilds the
// control's selection from them; Enter moves that selection by the dialog's displacement. m_nState
// is 0 while waiting for a pick, 1 once a window's first corner is set and -1 after the end. A
// pick may stay pending in m_select, so events go there before they are handled as clicks.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kStartPrompt[] = u"移動する柱型を選択して下さい 選択終了はEnter";
constexpr char16_t kEditPrompt[] =
    u"選択追加または除外する部位を指定して下さい。Enterで終了します。";
constexpr char16_t kWindowPrompt[] = u"柱型を移動する領域の第2点を指定して下さい";
constexpr char16_t kMovePrompt[] = u"移動量を指定して下さい";
// End points closer than this (|dx| + |dy|) meet.
constexpr double kMeet = 0.001;

bool Contains(const std::vector<std::int32_t>& list, std::int32_t number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

} // namespace

// Returns the seed and the auxiliary lines connected to it, directly or through others. The result
// is empty when the seed is missing, deleted or not a line, and just the seed when the layer is
// not found.
std::vector<std::int32_t> clsCmdBlMovePiller::CollectShape(CVelmoraCtrl& control,
                                                           std::int32_t seed) {
    std::vector<std::int32_t> shape;
    const auto element = control.GetDrawElement(seed);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!element || control.IsDeleted(seed) != automation::False ||
        element->GetLineData(x1, y1, x2, y2) == automation::False) {
        return shape;
    }
    // xs and ys are read in pairs by index, so both must grow together and in the same order.
    std::vector<double> xs{x1, x2};
    std::vector<double> ys{y1, y2};
    shape.push_back(seed);
    const std::int16_t layer = mdlSelect::SupportLineLayerNo(control);
    const auto candidates = layer >= 0 ? control.GetLayerElements(layer) : nullptr;
    const std::int32_t count = candidates ? candidates->GetCount() : 0;
    auto meets = [&xs, &ys](double x, double y) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (std::fabs(x - xs[i]) + std::fabs(y - ys[i]) < kMeet) {
                return true;
            }
        }
        return false;
    };
    bool added = true;
    // Passes repeat until one adds nothing, because a line may come up before the neighbour that
    // links it. With the bottom side as seed and the order top, left, right, the first pass adds
    // left and right, the second adds top and the third ends the loop.
    while (added) {
        added = false;
        for (std::int32_t i = 0; i < count; ++i) {
            const auto candidate = candidates->GetItem(i);
            // Skipping lines already in the shape also ends the loop; otherwise they would meet
            // themselves and be added again in each pass.
            if (!candidate || Contains(shape, candidate->GetElmNo())) {
                continue;
            }
            double a = 0, b = 0, c = 0, d = 0;
            if (candidate->GetLineData(a, b, c, d) == automation::False) {
                continue;
            }
            if (meets(a, b) || meets(c, d)) {
                shape.push_back(candidate->GetElmNo());
                xs.insert(xs.end(), {a, c});
                ys.insert(ys.end(), {b, d});
                added = true;
            }
        }
    }
    return shape;
}

bool clsCmdBlMovePiller::Execute(frmCADView*& /*Form*/) {
    forms::SetMousePointer(forms::vbDefault);
    mdlGeneral::SetPromptText(kStartPrompt);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return false;
}

bool clsCmdBlMovePiller::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                     double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                     double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        if (m_rubber) {
            control.ResetRubber();
            m_rubber = false;
        }
        m_nState = -1;
        // FilterPickEvent takes an event id, so F8 is handed over in a local variable and the
        // caller's EvtId stays out of it. This comes before the selection is cleared.
        std::int16_t f8 = CommandEventId::Text;
        m_select.FilterPickEvent(control, f8, kF8);
        control.ClearSelect();
        control.ReDraw();
        return true;
    }
    if (m_nState < 0) {
        return false;
    }
    // True is treated as a completed pick. Returning here keeps the same event from also starting
    // a window.
    if (m_select.FilterPickEvent(control, EvtId, Str)) {
        PickDone(form);
        return false;
    }
    if (EvtId == CommandEventId::Point) {
        if (m_nState == 0) {
            m_dBaseX = X;
            m_dBaseY = Y;
            // Set before the pick is tried: a hit puts it back to 0 through PickDone, while a miss
            // leaves it at 1 and makes this click the first corner of a window.
            m_nState = 1;
            bool hit = false;
            {
                // The mask lives only in this block, so it is gone before the shapes are selected
                // again.
                mdlSelect::SupportLineMask mask(control);
                hit = mask.Set() && m_select.Start(control, false, X, Y, X, Y);
            }
            control.SetSelectMode(0);
            // The pick is not settled yet; a later event that FilterPickEvent answers with true
            // finishes it through PickDone.
            if (m_select.Pending()) {
                return false;
            }
            if (hit) {
                PickDone(form);
            } else {
                // With nothing picked, this leaves the seeds alone and selects their shapes again.
                ToggleShapes(form);
                control.SetFixedPoint(1, X, Y);
                control.SetRubber(7);
                m_rubber = true;
                mdlGeneral::SetPromptText(kWindowPrompt);
            }
        } else {
            if (m_rubber) {
                control.ResetRubber();
                m_rubber = false;
            }
            {
                mdlSelect::SupportLineMask mask(control);
                if (mask.Set()) {
                    m_select.Start(control, false, m_dBaseX, m_dBaseY, X, Y);
                }
            }
            control.SetSelectMode(0);
            if (m_select.Pending()) {
                return false;
            }
            // Called whether or not the window caught anything, so an empty window also returns to
            // state 0.
            PickDone(form);
        }
        return false;
    }
    // Enter counts only in state 0, so it cannot start the move while a window is half drawn.
    if (EvtId != CommandEventId::Text || Str != EnterText || m_nState != 0) {
        return false;
    }
    std::vector<std::int32_t> selected = mdlSelect::SelectedElements(control);
    // With nothing selected Enter is ignored and the command goes on waiting for picks.
    if (selected.empty()) {
        return false;
    }
    mdlGeneral::SetPromptText(kMovePrompt);
    frmBlMovePiller dialog(MainWindowOwner());
    dialog.Load();
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    if (dialog.IsOK() && dialog.m_nExitCode == 1) {
        control.EditMove(static_cast<std::int32_t>(selected.size()), selected.data(), 0.0, 0.0, 0.0,
                         1.0, automation::False, dialog.m_dOffsetX, dialog.m_dOffsetY);
    }
    dialog.Unload();
    // Reached with or without a move: an unconfirmed dialog ends the command too and leaves the
    // shapes where they were.
    control.ClearSelect();
    control.ReDraw();
    m_nState = -1;
    return true;
}

void clsCmdBlMovePiller::PickDone(frmCADView& form) {
    m_nState = 0;
    ToggleShapes(form);
    mdlGeneral::SetPromptText(kEditPrompt);
}

// A picked number already among the seeds takes its shape out; another number becomes a new seed.
// The selection is read first and then cleared, because it is built anew from the remaining seeds
// at the end.
void clsCmdBlMovePiller::ToggleShapes(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::vector<std::int32_t> picked = mdlSelect::SelectedElements(control);
    control.ClearSelect();
    std::vector<std::int32_t> excluded;
    std::vector<std::int32_t> removedSeeds;
    for (std::int32_t number : picked) {
        if (Contains(m_nSeedElmAry, number)) {
            const std::vector<std::int32_t> shape = CollectShape(control, number);
            // A window can store several lines of one shape as seeds. With seeds 11, 12, 13 and 14
            // on one outline, picking 12 alone must drop all four, or the others would select the
            // shape again.
            excluded.insert(excluded.end(), shape.begin(), shape.end());
            removedSeeds.push_back(number);
        } else {
            m_nSeedElmAry.push_back(number);
        }
    }
    std::vector<std::int32_t> kept;
    for (std::int32_t seed : m_nSeedElmAry) {
        // The removed seeds are checked separately because CollectShape returns an empty list for
        // a seed that has been deleted, and such a seed would otherwise stay.
        if (!Contains(removedSeeds, seed) && !Contains(excluded, seed)) {
            kept.push_back(seed);
        }
    }
    m_nSeedElmAry = kept;
    for (std::int32_t seed : m_nSeedElmAry) {
        for (std::int32_t number : CollectShape(control, seed)) {
            control.AddSelect(number);
        }
    }
    control.ReDraw();
}
