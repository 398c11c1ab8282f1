// The control's own random walk: sequences of members made from a seed (elements of every kind
// added, moved, copied, recoloured, relayered, hidden, grabbed, deleted, defined as parts and
// placed, copied through the clipboard, hatched; commands begun, undone, redone and cancelled
// under undo limits -1 to 3, compressed, redo cleared; the drawing saved and loaded), with the
// library's promises checked after every step:
//   - every drawing that Undo, Redo or CancelCmd gives existed before (the bytes of its file);
//   - saving, loading and saving again gives the same bytes;
//   - no element has a coordinate or extent that is not finite;
// and at the end, Undo all then Redo all gives the last drawing again.
//
// CI runs a fixed set of seeds. A longer run:
//   VELMORA_RANDOM_WALKS=1000 VELMORA_RANDOM_FIRST_SEED=1 VELMORA_RANDOM_STEPS=200
//       build/tests/control/automation/test_control_random_walk --gtest_filter='*LongRun*'
// A failing walk prints its seed and the shortest list of steps that still fails, ready to be
// kept as a scenario below.
#include "LibraryHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using automation::False;
using automation::True;
using librarytest::Bytes;
using librarytest::Host;

namespace {

enum class Kind {
    AddPoint,
    AddEllipse,
    AddEllipseArc,
    AddCurve,
    Group,
    UserData,
    AddLine,
    AddCircle,
    AddArc,
    AddPoly,
    AddString,
    AddDimension,
    AddPaint,
    AddHatch,
    Move,
    Copy,
    Recolour,
    Relayer,
    Hide,
    Grab,
    Delete,
    DefinePart,
    PlacePart,
    Clipboard,
    BeginCmd,
    Undo,
    Redo,
    CancelCmd,
    UndoLimit,
    Compress,
    ClearRedo,
    SaveLoad,
    Count
};

const char* const kKindNames[] = {
    "AddPoint",  "AddEllipse", "AddEllipseArc", "AddCurve",   "Group",     "UserData",
    "AddLine",   "AddCircle",  "AddArc",        "AddPoly",    "AddString", "AddDimension",
    "AddPaint",  "AddHatch",   "Move",          "Copy",       "Recolour",  "Relayer",
    "Hide",      "Grab",       "Delete",        "DefinePart", "PlacePart", "Clipboard",
    "BeginCmd",  "Undo",       "Redo",          "CancelCmd",  "UndoLimit", "Compress",
    "ClearRedo", "SaveLoad"};

// One step: its kind and the numbers it was drawn with, so that a step replays the same way in
// any shortened sequence (an element is chosen among the live ones when the step runs).
struct Step {
    Kind kind = Kind::BeginCmd;
    int a = 0;
    int b = 0;
    double x = 0;
    double y = 0;
};

std::string Describe(const std::vector<Step>& steps) {
    std::ostringstream out;
    for (const Step& s : steps) {
        out << "    {Kind::" << kKindNames[static_cast<int>(s.kind)] << ", " << s.a << ", " << s.b
            << ", " << s.x << ", " << s.y << "},\n";
    }
    return out.str();
}

// Kinds whose fault is still open: left out of walks unless VELMORA_RANDOM_OPEN_FAULTS is set.
// None at present; a kind goes here with its fault's shortest sequence until the fault is fixed.
constexpr std::array<Kind, 0> kOpenFaults{};

bool IsOpenFault(Kind kind) {
    return std::find(kOpenFaults.begin(), kOpenFaults.end(), kind) != kOpenFaults.end() &&
           std::getenv("VELMORA_RANDOM_OPEN_FAULTS") == nullptr;
}

std::vector<Step> MakeWalk(unsigned seed, int length) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, static_cast<int>(Kind::Count) - 1);
    std::uniform_int_distribution<int> small(0, 1000);
    std::uniform_real_distribution<double> coordinate(10, 390);
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        Step s;
        do {
            s.kind = static_cast<Kind>(kind(rng));
        } while (IsOpenFault(s.kind));
        s.a = small(rng);
        s.b = small(rng);
        s.x = std::round(coordinate(rng));
        s.y = std::round(coordinate(rng) * 0.7);
        steps.push_back(s);
    }
    return steps;
}

// Runs a walk on a control of its own; the first broken promise, or "" when all held.
class Walk {
public:
    explicit Walk(std::vector<Step> steps) : m_Steps(std::move(steps)) {}

    std::string Run() {
        m_Host.UseHatchPattern();
        m_Host->BeginCmd();
        Remember();
        for (std::size_t i = 0; i < m_Steps.size(); ++i) {
            const std::string broken = Do(m_Steps[i]);
            if (!broken.empty()) {
                return "step " + std::to_string(i) + " (" +
                       kKindNames[static_cast<int>(m_Steps[i].kind)] + "): " + broken;
            }
        }
        return UndoAllRedoAll();
    }

private:
    Bytes Saved() { return m_Host.Saved(); }
    void Remember() { m_Seen.insert(Saved()); }

    // The live elements' numbers.
    std::vector<std::int32_t> Live() {
        std::vector<std::int32_t> numbers;
        const auto all = m_Host->GetDrawElements();
        for (std::int32_t i = 0; all && i < all->GetCount(); ++i) {
            if (const auto e = all->GetItem(i)) {
                numbers.push_back(e->GetElmNo());
            }
        }
        return numbers;
    }
    std::int32_t Pick(int k) {
        const std::vector<std::int32_t> live = Live();
        return live.empty() ? 0 : live[static_cast<std::size_t>(k) % live.size()];
    }

    std::string Finite() {
        const auto all = m_Host->GetDrawElements();
        for (std::int32_t i = 0; all && i < all->GetCount(); ++i) {
            const auto e = all->GetItem(i);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (e && e->GetArea(x1, y1, x2, y2) == True &&
                !(std::isfinite(x2 - x1) && std::isfinite(y2 - y1))) {
                return "element " + std::to_string(e->GetElmNo()) + " has an extent not finite";
            }
        }
        return {};
    }

    std::string Do(const Step& s) {
        CVelmoraCtrl& c = *m_Host;
        const double x = s.x;
        const double y = s.y;
        const double d = 5 + s.b % 60;
        bool history = false; // an Undo, Redo or CancelCmd that took effect
        switch (s.kind) {
        case Kind::AddPoint:
            c.AddPoint(x, y);
            break;
        case Kind::AddEllipse:
            c.AddEllips(x, y, x + d, y, x, y + d / 2);
            break;
        case Kind::AddEllipseArc:
            c.AddEllipsArc(x, y, x + d, y + d / 3, x - d / 6, y + d / 2, s.a % 360, s.b % 360);
            break;
        case Kind::AddCurve: {
            const double px[] = {x, x + d, x + d / 2, x + 2 * d};
            const double py[] = {y, y + d / 2, y - d / 3, y};
            if (s.a % 2 == 0) {
                c.AddBezier(4, px, py);
            } else {
                c.AddSpline(4, px, py);
            }
            break;
        }
        case Kind::Group: {
            const std::int32_t n = Pick(s.a);
            if (n > 0) {
                c.SetGroup(n, s.b % 3 == 0 ? QString() : QStringLiteral("G%1").arg(s.b % 3));
            }
            break;
        }
        case Kind::UserData:
            if (const auto e = c.GetDrawElement(Pick(s.a))) {
                e->SetUserAreaLong(4 * (s.b % 4), s.a);
            }
            break;
        case Kind::AddLine:
            c.AddLine(x, y, x + d, y + (s.a % 40) - 20);
            break;
        case Kind::AddCircle:
            c.AddCircle(x, y, d);
            break;
        case Kind::AddArc:
            c.AddArc2(x, y, d, s.a % 360, s.b % 360);
            break;
        case Kind::AddPoly: {
            const double px[] = {x, x + d, x + d, x};
            const double py[] = {y, y, y + d / 2, y + d};
            c.AddPoly(4, px, py);
            break;
        }
        case Kind::AddString: {
            const double px[] = {x};
            const double py[] = {y};
            c.AddString(1, px, py, QStringLiteral("w%1").arg(s.a));
            break;
        }
        case Kind::AddDimension: {
            const double px[] = {x, x + d};
            const double py[] = {y, y};
            const double qx[] = {x + d / 2};
            const double qy[] = {y + 10};
            c.AddLenDim(1, 2, px, py, 1, qx, qy, QString());
            break;
        }
        case Kind::AddPaint:
        case Kind::AddHatch: {
            const double px[] = {x, x + d, x + d, x};
            const double py[] = {y, y, y + d, y + d};
            if (s.kind == Kind::AddPaint) {
                c.AddPaintPoly(4, px, py, 0x00A0FF);
            } else {
                c.AddHatchPoly(x, y, 4, px, py);
            }
            break;
        }
        case Kind::Move:
        case Kind::Copy: {
            std::int32_t n = Pick(s.a);
            if (n > 0) {
                const double angle = (s.b % 4) * 30.0;
                if (s.kind == Kind::Move) {
                    c.EditMove(1, &n, 0, 0, angle, 1, False, (s.b % 21) - 10, (s.a % 21) - 10);
                } else {
                    c.EditCopy(1, &n, 0, 0, angle, 1, False, (s.b % 21) - 10, (s.a % 21) - 10);
                }
            }
            break;
        }
        case Kind::Recolour:
        case Kind::Relayer: {
            const std::int32_t n = Pick(s.a);
            if (n > 0) {
                if (s.kind == Kind::Recolour) {
                    if (const auto e = c.GetDrawElement(n); e && s.b % 2 == 0) {
                        e->SetAttr(static_cast<std::int16_t>(s.b % 16), 0, 0, 0);
                    } else {
                        c.AttrChange(n, static_cast<std::int16_t>(s.b % 16), -1, -1, -1);
                    }
                } else {
                    c.AttrChange(n, -1, -1, -1, static_cast<std::int16_t>(s.b % 4));
                }
            }
            break;
        }
        case Kind::Hide:
            if (const auto e = c.GetDrawElement(Pick(s.a))) {
                e->SetVisible(s.b % 2 == 0 ? False : True);
            }
            break;
        case Kind::Grab: {
            std::int32_t n = Pick(s.a);
            if (n <= 0) {
                break;
            }
            const std::int16_t set = c.SetGrabPoint(static_cast<std::int16_t>(s.b % 3), 1, &n);
            std::int16_t flag = 0, count = 0;
            std::array<double, 64> hx{}, hy{};
            if (set > 0 && c.GetGrabPoint(set, flag, count, 64, hx.data(), hy.data()) == True &&
                count > 0) {
                const int i = s.a % std::min<int>(count, 64);
                if (hx[i] > 1 && hx[i] < 399 && hy[i] > 1 && hy[i] < 279) {
                    m_Host.ClickHandle(hx[i], hy[i]);
                    if (c.IsGrabSelect() == True) {
                        // Every fourth move lands on the handle's own point.
                        const bool same = s.b % 4 == 0;
                        c.FixGrabPointPos(same ? hx[i] : x, same ? hy[i] : y);
                    }
                }
            }
            c.ResetGrabPoint(0);
            break;
        }
        case Kind::Delete: {
            const std::int32_t n = Pick(s.a);
            if (n > 0) {
                c.Delete(1, &n);
            }
            break;
        }
        case Kind::DefinePart: {
            const std::int32_t n = Pick(s.a);
            const double bx[] = {x};
            const double by[] = {y};
            if (n > 0) {
                c.DefPart(1, &n, 1, bx, by, QStringLiteral("P%1").arg(s.b % 3));
            }
            break;
        }
        case Kind::PlacePart:
            c.AddPart(QStringLiteral("P%1").arg(s.b % 3), x, y, 0, (s.a % 4) * 45.0, 1 + (s.a % 2),
                      False);
            break;
        case Kind::Clipboard: {
            std::int32_t n = Pick(s.a);
            if (n > 0 && c.ClipboardCopy(1, &n, x, y) == True) {
                c.ClipboardPast(x + 10, y + 10, 0, 1, False, False, False);
            }
            break;
        }
        case Kind::BeginCmd:
            c.BeginCmd();
            break;
        case Kind::Undo:
            history = c.Undo() == True;
            break;
        case Kind::Redo:
            history = c.Redo() == True;
            break;
        case Kind::CancelCmd:
            history = c.CancelCmd() == True;
            break;
        case Kind::UndoLimit:
            c.SetUndoCount(s.a % 5 - 1);
            break;
        case Kind::Compress:
            c.Compress();
            break;
        case Kind::ClearRedo:
            c.ClearRedo();
            break;
        case Kind::SaveLoad: {
            const Bytes before = Saved();
            const QString path = m_Host.Path("walk.dat");
            // A load adds to the drawing: the host opens a file into a cleared one.
            if (c.SaveFile(path) != True || c.Clear() != True || c.LoadFile(path) != True) {
                return "a saved drawing does not load";
            }
            if (Saved() != before) {
                return "save, load and save again gives other bytes";
            }
            break;
        }
        case Kind::Count:
            break;
        }
        const Bytes now = Saved();
        if (history && m_Seen.count(now) == 0) {
            return "Undo, Redo or CancelCmd gave a drawing that never existed";
        }
        m_Seen.insert(now);
        return Finite();
    }

    std::string UndoAllRedoAll() {
        CVelmoraCtrl& c = *m_Host;
        c.BeginCmd();
        // What was undone before stays undone: Redo all stops at the last drawing.
        c.ClearRedo();
        const Bytes last = Saved();
        for (int i = 0; i < 10000 && c.Undo() == True; ++i) {
            if (m_Seen.count(Saved()) == 0) {
                return "undo all: a drawing that never existed";
            }
        }
        for (int i = 0; i < 10000 && c.Redo() == True; ++i) {
        }
        return Saved() == last ? std::string() : "undo all then redo all: not the last drawing";
    }

    Host m_Host;
    std::vector<Step> m_Steps;
    std::set<Bytes> m_Seen;
};

std::string RunSteps(const std::vector<Step>& steps) {
    return Walk(steps).Run();
}

// The shortest sequence found by dropping ever smaller runs of steps while the walk still
// fails.
std::vector<Step> Shrink(std::vector<Step> steps) {
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<long>(at));
            shorter.insert(shorter.end(), steps.begin() + static_cast<long>(at + chunk),
                           steps.end());
            if (!RunSteps(shorter).empty()) {
                steps = std::move(shorter);
            } else {
                at += chunk;
            }
        }
    }
    return steps;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

void RunSeed(unsigned seed, int length) {
    const std::vector<Step> steps = MakeWalk(seed, length);
    const std::string broken = RunSteps(steps);
    if (broken.empty()) {
        return;
    }
    const std::vector<Step> shortest = Shrink(steps);
    ADD_FAILURE() << "seed " << seed << ": " << broken << "\nshortest failing sequence ("
                  << RunSteps(shortest) << "):\n"
                  << Describe(shortest);
}

TEST(ControlRandomWalk, FixedSeeds) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunSeed(seed, 150);
    }
}

TEST(ControlRandomWalk, LongRun) {
    const int walks = EnvInt("VELMORA_RANDOM_WALKS", 0);
    if (walks <= 0) {
        GTEST_SKIP() << "VELMORA_RANDOM_WALKS sets the number of walks of a long run";
    }
    const int first = EnvInt("VELMORA_RANDOM_FIRST_SEED", 1000);
    const int length = EnvInt("VELMORA_RANDOM_STEPS", 200);
    for (int i = 0; i < walks; ++i) {
        RunSeed(static_cast<unsigned>(first + i), length);
    }
}

// Sequences the walk found failing, kept once fixed.
TEST(ControlRandomWalk, KeptScenarios) {
    const std::vector<std::pair<const char*, std::vector<Step>>> scenarios = {
        // Seed 7: a polyline grouped, then regrouped under another name (the first group is
        // left without members and not saved): loading gave the second group id 1 in place of
        // the file's 2, so save, load and save again changed the bytes.
        {"regrouped, saved and loaded",
         {
             {Kind::AddPoly, 649, 593, 99, 264},
             {Kind::Group, 945, 448, 261, 183},
             {Kind::Group, 787, 659, 36, 102},
             {Kind::SaveLoad, 36, 956, 171, 165},
         }},
        // Seed 7 with groups in: a line grouped, then its group's name record deleted. The
        // line kept the group's id and so did the file; a load cleared it (no record names it),
        // so save, load and save again changed the bytes. Undo and Redo of the delete must
        // give the grouped and the ungrouped drawing back as they were.
        {"group record deleted, saved and loaded",
         {
             {Kind::AddLine, 0, 0, 100, 100},
             {Kind::Group, 0, 1, 0, 0},
             {Kind::BeginCmd, 0, 0, 0, 0},
             {Kind::Delete, 0, 0, 0, 0},
             {Kind::Undo, 0, 0, 0, 0},
             {Kind::Redo, 0, 0, 0, 0},
             {Kind::SaveLoad, 0, 0, 0, 0},
         }},
        // Seed 2293, shrunk: a line hidden in a command that is undone (the line comes back
        // under a new number, its hidden copy kept for redo), hidden again and cancelled (back
        // once more, under a third number). Redo brought the first two back beside the third.
        {"in-place edit of an undone command's element cancelled, then redone",
         {
             {Kind::AddLine, 0, 0, 100, 100},
             {Kind::BeginCmd, 0, 0, 0, 0},
             {Kind::Hide, 0, 0, 0, 0},
             {Kind::Undo, 0, 0, 0, 0},
             {Kind::Hide, 0, 0, 0, 0},
             {Kind::CancelCmd, 0, 0, 0, 0},
             {Kind::Redo, 0, 0, 0, 0},
         }},
        // The same with the line set visible, as it already was: that changed nothing but
        // was taken as an edit and so renumbered the line on each undo.
        {"visible element set visible, undone, set visible, cancelled, redone",
         {
             {Kind::AddLine, 0, 0, 100, 100},
             {Kind::BeginCmd, 0, 0, 0, 0},
             {Kind::Hide, 0, 1, 0, 0},
             {Kind::Undo, 0, 0, 0, 0},
             {Kind::Hide, 0, 1, 0, 0},
             {Kind::CancelCmd, 0, 0, 0, 0},
             {Kind::Redo, 0, 0, 0, 0},
         }},
    };
    for (const auto& [name, steps] : scenarios) {
        EXPECT_EQ(RunSteps(steps), "") << name;
    }
}

} // namespace
