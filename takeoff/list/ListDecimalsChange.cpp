// The change of the drawing's decimals as one undo step.
#include "list/ListDecimalsChange.h"

#include "settings/frmCmdEnvSet.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonRowLabels.h"
#include "framework/StateScopes.h"
#include "framework/UndoFollowers.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace ListDecimalsChange {

namespace {

namespace A = DrawingSettingsArea;

// The four decimals: area totals, area terms, length totals, length terms.
using Decimals = std::array<std::int16_t, 4>;

Decimals Read(const UserAreaBytes& area) {
    return {ReadInt(area, A::AreaDecimals), ReadInt(area, A::AreaTermDecimals),
            ReadInt(area, A::LengthDecimals), ReadInt(area, A::LengthTermDecimals)};
}

// The settings the change wrote, given back as they were in `to` (`from` the other side of the
// change): the decimals and whatever else the same OK of the settings dialog wrote with them,
// and nothing a later change of other settings wrote.
void Write(DocumentControl& doc, const UserAreaBytes& from, const UserAreaBytes& to) {
    std::vector<std::uint8_t> bytes = doc.ReadDrawingArea().Bytes();
    const std::vector<std::uint8_t>& a = from.Bytes();
    const std::vector<std::uint8_t>& b = to.Bytes();
    // Where the dialog made the area longer (a drawing whose area was shorter), the bytes it
    // added are zero again: the area cannot be shortened, and a setting beyond its end reads as
    // zero anyway.
    const std::size_t n = std::max({bytes.size(), a.size(), b.size()});
    const auto at = [](const std::vector<std::uint8_t>& v, std::size_t i) {
        return i < v.size() ? v[i] : std::uint8_t{0};
    };
    bytes.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (at(a, i) != at(b, i)) {
            bytes[i] = at(b, i);
        }
    }
    doc.WriteDrawingArea(UserAreaBytes(std::move(bytes)));
}

// One committed change: a row it rewrote tells whether the control's step took it back (the
// row's quantity shows its value before) or brought it again (its value after). The row is
// known by its key: an undo brings figures back under element numbers of their own.
struct Change {
    const void* Control = nullptr;
    mdlCommon::Requantified Mark;
    UserAreaBytes Before;
    UserAreaBytes After;
    bool Undone = false;
};

// A change of decimals that changed no stored quantity: the settings alone, outside the
// control's history. The drawings the history holds before it were worked out at the decimals
// before it (a row deleted since is brought back by an Undo as it was stored), so the change
// goes with the step it followed: an Undo of that step, or of one before it, gives the decimals
// back as they were, and the Redo of that step writes them again.
struct SettingsOnly {
    const void* Control = nullptr;
    std::int32_t Step = 0; // the command Undo would take back when the change was made
    UserAreaBytes Before;
    UserAreaBytes After;
    bool Undone = false;
};

class Follower : public IUndoFollower {
public:
    void Note(const Change& change) {
        m_changes.push_back(change);
        if (m_changes.size() > MaxChanges) {
            m_changes.pop_front();
        }
    }
    void NoteSettingsOnly(frmCADView& form, const UserAreaBytes& before,
                          const UserAreaBytes& after) {
        m_settingsOnly.push_back(
            {&form.VelmoraControl(), form.VelmoraControl().GetUndoTarget(), before, after, false});
        if (m_settingsOnly.size() > MaxChanges) {
            m_settingsOnly.pop_front();
        }
    }

    void BeforeStep(frmCADView& form) override {
        // A change taken back whose step can no longer be redone (new work came after its
        // undo) is never stepped over again: its rows may come to show its marks by other
        // steps.
        if (form.VelmoraControl().IsCanRedo() == automation::False) {
            std::erase_if(m_changes, [&form](const Change& c) {
                return c.Undone && c.Control == &form.VelmoraControl();
            });
        }
        if (form.VelmoraControl().IsCanRedo() == automation::False) {
            std::erase_if(m_settingsOnly, [&form](const SettingsOnly& c) {
                return c.Undone && c.Control == &form.VelmoraControl();
            });
        }
        m_before.clear();
        for (const Change& c : m_changes) {
            m_before.push_back(Value(form, c));
        }
        m_undoTarget = form.VelmoraControl().GetUndoTarget();
    }

    void AfterStep(frmCADView& form, bool redo, bool stepped) override {
        if (!stepped) {
            return;
        }
        // An Undo of the step a settings-only change followed, or of one before it, takes the
        // change back first, the newest first: a change of decimals with quantities made before
        // it then finds the decimals it wrote.
        if (!redo) {
            for (auto it = m_settingsOnly.rbegin(); it != m_settingsOnly.rend(); ++it) {
                if (it->Control == &form.VelmoraControl() && !it->Undone && it->Step != 0 &&
                    it->Step >= m_undoTarget) {
                    Write(form.Document(), it->After, it->Before);
                    it->Undone = true;
                }
            }
        }
        StepChanges(form, redo);
        // The Redo of that step writes the change again, the oldest first.
        if (redo) {
            const std::int32_t redone = form.VelmoraControl().GetUndoTarget();
            for (SettingsOnly& c : m_settingsOnly) {
                if (c.Control == &form.VelmoraControl() && c.Undone && c.Step == redone) {
                    Write(form.Document(), c.Before, c.After);
                    c.Undone = false;
                }
            }
        }
    }

    // A history compressed (a drawing opened or started) keeps no step to undo or redo.
    void HistoryReset(frmCADView&) override {
        m_changes.clear();
        m_before.clear();
        m_settingsOnly.clear();
    }

private:
    // The changes of decimals with quantities: the one the step went through is given back or
    // brought again.
    void StepChanges(frmCADView& form, bool redo) {
        if (m_before.size() != m_changes.size()) {
            return;
        }
        // The latest change the step went through decides: an undo takes back the newest
        // first, a redo brings back the oldest first. Only a change whose decimals are the
        // drawing's now can be the one stepped over: a label's text follows every decimals
        // setting, and an undo of one change can turn it back to the text of another's.
        const Decimals current = Read(form.Document().ReadDrawingArea());
        for (std::size_t i = 0; i < m_changes.size(); ++i) {
            const std::size_t at = redo ? i : m_changes.size() - 1 - i;
            Change& c = m_changes[at];
            if (current != Read(redo ? c.Before : c.After)) {
                continue;
            }
            const double was = m_before[at];
            const double now = Value(form, c);
            if (!redo && !c.Undone && was == c.Mark.After && now == c.Mark.Before) {
                Write(form.Document(), c.After, c.Before);
                c.Undone = true;
                return;
            }
            if (redo && c.Undone && was == c.Mark.Before && now == c.Mark.After) {
                Write(form.Document(), c.Before, c.After);
                c.Undone = false;
                return;
            }
        }
    }

    static constexpr std::size_t MaxChanges = 64;

    static double Value(frmCADView& form, const Change& c) {
        if (c.Control != &form.VelmoraControl()) {
            return -1.0;
        }
        if (c.Mark.Position == mdlCommon::Requantified::LabelPosition) {
            return mdlCommon::LabelMark(
                mdlCommon::RowLabelShown(form.Document(), c.Mark.Room, c.Mark.Detail));
        }
        if (c.Mark.Detail == 0) {
            // A room's own area or perimeter: on its name text, as on each of its lines.
            const std::int32_t name = mdlCommon::FindRoomNameElement(c.Mark.Room);
            return name > 0
                       ? form.Document().ReadElementRange(name, c.Mark.Position, 8).GetDouble(0)
                       : -1.0;
        }
        std::u16string formula;
        std::u16string layer;
        double value = -1.0;
        mdlCommon::GetDetailValue(c.Mark.Room, c.Mark.Detail, formula, layer, value);
        return value;
    }

    std::deque<Change> m_changes;
    std::vector<double> m_before;
    std::deque<SettingsOnly> m_settingsOnly;
    std::int32_t m_undoTarget = 0; // the step an Undo about to run takes back
};

std::shared_ptr<Follower>& TheFollower() {
    static std::shared_ptr<Follower> follower = std::make_shared<Follower>();
    return follower;
}

void OnSettingsWritten(const UserAreaBytes& before, const UserAreaBytes& after) {
    const Decimals was = Read(before);
    const Decimals now = Read(after);
    frmCADView* view = mdlCmdManager::State().ViewForm;
    if (was == now || view == nullptr) {
        return;
    }
    // A step that changed nothing (every quantity already its formula's value) takes nothing
    // back and leaves no step behind.
    std::vector<mdlCommon::Requantified> changed;
    {
        UndoStep step(view->VelmoraControl());
        changed = mdlCommon::RequantifyDrawing(view->Document());
        if (!changed.empty()) {
            step.Commit();
        }
    }
    if (changed.empty()) {
        // New work, as any other change of decimals is: a step undone before it is not redone
        // onto decimals its rows were not worked out at.
        view->VelmoraControl().ClearRedo();
        TheFollower()->NoteSettingsOnly(*view, before, after);
        return;
    }
    TheFollower()->Note({&view->VelmoraControl(), changed.front(), before, after});
    view->Document().ReDraw();
}

} // namespace

void Install() {
    frmCmdEnvSet::SetDrawingSettingsSink(OnSettingsWritten);
    mdlUndoFollowers::Add(TheFollower());
}

} // namespace ListDecimalsChange
