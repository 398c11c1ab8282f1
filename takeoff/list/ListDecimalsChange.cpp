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

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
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
// control's history. The drawing it was made on may still be left by an Undo for a drawing whose
// rows were worked out at the decimals before it (a row deleted since, brought back), so the
// change belongs to that drawing: an Undo that leaves it gives the decimals back as they were,
// and a Redo that comes back to it writes them again. The drawing is known by its content.
struct SettingsOnly {
    const void* Control = nullptr;
    std::size_t Drawing = 0;
    UserAreaBytes Before;
    UserAreaBytes After;
    bool Undone = false;
};

// The drawing's content as one number: every live element's type, layer, extent and record.
std::size_t ContentOf(DocumentControl& doc) {
    std::vector<std::string> elements;
    for (const std::int32_t e : doc.DrawElements()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        doc.GetArea(e, x1, y1, x2, y2);
        std::string text = std::to_string(doc.ElementType(e)) + ":" +
                           std::to_string(doc.ElementLayer(e));
        for (const double v : {x1, y1, x2, y2}) {
            text.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
        const UserAreaBytes area = doc.ReadElementArea(e);
        const std::vector<std::uint8_t>& bytes = area.Bytes();
        std::size_t n = bytes.size();
        while (n > 0 && bytes[n - 1] == 0) {
            --n;
        }
        text.append(reinterpret_cast<const char*>(bytes.data()), n);
        elements.push_back(std::move(text));
    }
    std::sort(elements.begin(), elements.end());
    std::size_t hash = elements.size();
    for (const std::string& e : elements) {
        hash = hash * 1000003u ^ std::hash<std::string>{}(e);
    }
    return hash;
}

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
            {&form.VelmoraControl(), ContentOf(form.Document()), before, after, false});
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
        m_drawingBefore = m_settingsOnly.empty() ? 0 : ContentOf(form.Document());
    }

    void AfterStep(frmCADView& form, bool redo, bool stepped) override {
        if (!stepped) {
            return;
        }
        // An Undo that leaves the drawing a settings-only change was made on takes it back
        // first, the newest first: a change of decimals with quantities made before it then
        // finds the decimals it wrote.
        const std::size_t drawing = m_settingsOnly.empty() ? 0 : ContentOf(form.Document());
        if (!redo) {
            for (auto it = m_settingsOnly.rbegin(); it != m_settingsOnly.rend(); ++it) {
                if (it->Control == &form.VelmoraControl() && !it->Undone &&
                    it->Drawing == m_drawingBefore && it->Drawing != drawing) {
                    Write(form.Document(), it->After, it->Before);
                    it->Undone = true;
                }
            }
        }
        StepChanges(form, redo);
        // A Redo that comes back to that drawing writes the change again, the oldest first.
        if (redo) {
            for (SettingsOnly& c : m_settingsOnly) {
                if (c.Control == &form.VelmoraControl() && c.Undone && c.Drawing == drawing) {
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
    std::size_t m_drawingBefore = 0;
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
