// The control's own random walk: sequences of members made from a seed (elements of every kind
// added, among them 3-point arcs, dimensions of every kind, multi-line strings and bitmaps;
// moved, copied, scaled, mirrored, offset, area-copied, recoloured, relayered, hidden, tagged,
// given user data, reordered, taken apart, grabbed by member and by mouse (element handles, box
// and rotate frames, area frames, with a handle held while the history changes), selected,
// deleted, defined as parts, placed, saved to and loaded from part files, copied through the
// clipboard, hatched and painted and those edited; commands begun, undone, redone and cancelled
// under undo limits -1 to 3, compressed, redo cleared; the drawing saved and loaded, loaded into
// itself, written to the exchange formats and read back; the view zoomed to its limits), with
// the library's promises checked after every step:
//   - the walk keeps its own record of the commands: each Undo and Redo gives the one drawing it
//     must (the bytes of its file, the view left out), CancelCmd the drawing before the open
//     command, and IsCanUndo and IsCanRedo say what that record says;
//   - saving, loading and saving again gives the same bytes;
//   - no element has a coordinate or extent that is not finite, nor has the view;
// and at the end, Undo all then Redo all gives the last drawing again.
//
// CI runs a fixed set of seeds. A longer run:
//   VELMORA_RANDOM_WALKS=1000 VELMORA_RANDOM_FIRST_SEED=1 VELMORA_RANDOM_STEPS=200
//       build/tests/control/automation/test_control_random_walk --gtest_filter='*LongRun*'
// A failing walk prints its seed and the shortest list of steps that still fails, ready to be
// kept as a scenario below. VELMORA_RANDOM_REACH=1 prints how often each kind of step ran and
// changed the drawing, VELMORA_RANDOM_TRACE=1 what each step did to the drawing and the history.
#include "LibraryHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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
    AddArc3,
    AddText,
    AddBitmap,
    Select,
    DragHandle,
    AreaFrame,
    HeldHandle,
    Transform,
    AreaCopy,
    Offset,
    Attributes,
    Tag,
    ZOrder,
    Decompose,
    EditFill,
    PartFile,
    LoadInto,
    Exchange,
    Zoom,
    Count
};

const char* const kKindNames[] = {
    "AddPoint",   "AddEllipse", "AddEllipseArc", "AddCurve",   "Group",     "UserData",
    "AddLine",    "AddCircle",  "AddArc",        "AddPoly",    "AddString", "AddDimension",
    "AddPaint",   "AddHatch",   "Move",          "Copy",       "Recolour",  "Relayer",
    "Hide",       "Grab",       "Delete",        "DefinePart", "PlacePart", "Clipboard",
    "BeginCmd",   "Undo",       "Redo",          "CancelCmd",  "UndoLimit", "Compress",
    "ClearRedo",  "SaveLoad",   "AddArc3",       "AddText",    "AddBitmap", "Select",
    "DragHandle", "AreaFrame",  "HeldHandle",    "Transform",  "AreaCopy",  "Offset",
    "Attributes", "Tag",        "ZOrder",        "Decompose",  "EditFill",  "PartFile",
    "LoadInto",   "Exchange",   "Zoom"};
static_assert(std::size(kKindNames) == static_cast<std::size_t>(Kind::Count));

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

std::vector<Step> MakeWalk(unsigned seed, int length) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, static_cast<int>(Kind::Count) - 1);
    std::uniform_int_distribution<int> small(0, 1000);
    std::uniform_real_distribution<double> coordinate(10, 390);
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        Step s;
        s.kind = static_cast<Kind>(kind(rng));
        s.a = small(rng);
        s.b = small(rng);
        s.x = std::round(coordinate(rng));
        s.y = std::round(coordinate(rng) * 0.7);
        steps.push_back(s);
    }
    return steps;
}

// The drawing as the walk compares it: the bytes of its file with the view left out (the view
// is no part of the undo history: a zoom between two commands is not taken back by Undo).
constexpr int kViewOffset = 16 + 4 + 8;
constexpr int kViewBytes = 4 * 8;

// The walk's own record of the undo history, by drawings: before each command Undo can take
// back, oldest first; after each command Redo can bring back, the next to redo last; whether
// the open command (since the last BeginCmd) has changed the drawing; and the redo history that
// the open command's work has put aside, which CancelCmd of that command gives back.
struct History {
    std::vector<Bytes> m_Undo;
    std::vector<Bytes> m_Redo;
    std::vector<Bytes> m_AsideRedo;
    bool m_Open = false;
    int m_Limit = -1;

    // The drawing changed in the open command.
    void Change(const Bytes& before) {
        if (m_Open) {
            return;
        }
        m_Open = true;
        m_Undo.push_back(before);
        if (!m_Redo.empty()) {
            m_AsideRedo = std::move(m_Redo);
            m_Redo.clear();
        }
    }
    // A new command begins: the open one is closed and the history trimmed to the limit, which
    // counts the commands Undo or Redo can still reach; when a command Redo would bring back
    // is forgotten, nothing can be redone.
    void Begin() {
        if (!m_Open) {
            return;
        }
        m_Open = false;
        m_AsideRedo.clear();
        if (m_Limit < 0) {
            return;
        }
        const std::size_t keep = static_cast<std::size_t>(m_Limit);
        const std::size_t total = m_Undo.size() + m_Redo.size();
        if (total <= keep) {
            return;
        }
        const std::size_t drop = total - keep;
        if (drop <= m_Undo.size()) {
            m_Undo.erase(m_Undo.begin(), m_Undo.begin() + static_cast<long>(drop));
        } else {
            m_Undo.clear();
            m_Redo.clear();
        }
    }
    void Forget() {
        m_Undo.clear();
        m_Redo.clear();
        m_AsideRedo.clear();
        m_Open = false;
    }
};

// Runs a walk on a control of its own; the first broken promise, or "" when all held.
class Walk {
public:
    explicit Walk(std::vector<Step> steps) : m_Steps(std::move(steps)) {}

    std::string Run() {
        m_Host.UseHatchPattern();
        m_Host->BeginCmd();
        m_Now = Key();
        for (std::size_t i = 0; i < m_Steps.size(); ++i) {
            const Bytes before = m_Now;
            const std::string broken = Do(m_Steps[i]);
            if (!broken.empty()) {
                return "step " + std::to_string(i) + " (" +
                       kKindNames[static_cast<int>(m_Steps[i].kind)] + "): " + broken;
            }
            if (std::getenv("VELMORA_RANDOM_TRACE") != nullptr) {
                std::printf("  %zu %s: %s, undo %zu%s, redo %zu, IsCanUndo %d, IsCanRedo %d\n", i,
                            kKindNames[static_cast<int>(m_Steps[i].kind)],
                            m_Now != before ? "changed" : "unchanged", m_History.m_Undo.size(),
                            m_History.m_Open ? " (open)" : "", m_History.m_Redo.size(),
                            C().IsCanUndo(), C().IsCanRedo());
            }
            ++Reach()[static_cast<std::size_t>(m_Steps[i].kind)].first;
            if (m_Now != before) {
                ++Reach()[static_cast<std::size_t>(m_Steps[i].kind)].second;
            }
        }
        return UndoAllRedoAll();
    }

    // How often each kind of step ran, and how often it changed the drawing, over every walk
    // of the program.
    static std::array<std::pair<long, long>, static_cast<std::size_t>(Kind::Count)>& Reach() {
        static std::array<std::pair<long, long>, static_cast<std::size_t>(Kind::Count)> counts{};
        return counts;
    }

private:
    CVelmoraCtrl& C() { return *m_Host; }

    Bytes Key() {
        Bytes bytes = m_Host.Saved();
        if (bytes.size() >= kViewOffset + kViewBytes) {
            std::fill(bytes.begin() + kViewOffset, bytes.begin() + kViewOffset + kViewBytes, 0);
        }
        return bytes;
    }

    // The live elements' numbers, group-name records left out: a record of a group without
    // members is not saved, so what a step did to it would not show in the drawing the walk
    // compares (groups are made and left by SetGroup).
    std::vector<std::int32_t> Live() {
        std::vector<std::int32_t> numbers;
        const auto all = C().GetDrawElements();
        for (std::int32_t i = 0; all && i < all->GetCount(); ++i) {
            if (const auto e = all->GetItem(i); e && e->GetType() != 16) {
                numbers.push_back(e->GetElmNo());
            }
        }
        return numbers;
    }
    std::int32_t Pick(int k) {
        const std::vector<std::int32_t> live = Live();
        return live.empty() ? 0 : live[static_cast<std::size_t>(k) % live.size()];
    }
    // A live element of the type, the k-th of them; 0 when none.
    std::int32_t PickOfType(int k, std::initializer_list<int> types) {
        std::vector<std::int32_t> found;
        for (const std::int32_t n : Live()) {
            if (const auto e = C().GetDrawElement(n);
                e && std::find(types.begin(), types.end(), e->GetType()) != types.end()) {
                found.push_back(n);
            }
        }
        return found.empty() ? 0 : found[static_cast<std::size_t>(k) % found.size()];
    }

    std::string Finite() {
        const auto all = C().GetDrawElements();
        for (std::int32_t i = 0; all && i < all->GetCount(); ++i) {
            const auto e = all->GetItem(i);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (e && e->GetArea(x1, y1, x2, y2) == True &&
                !(std::isfinite(x2 - x1) && std::isfinite(y2 - y1))) {
                return "element " + std::to_string(e->GetElmNo()) + " has an extent not finite";
            }
        }
        double v[4] = {};
        C().GetViewArea(v[0], v[1], v[2], v[3]);
        if (!(std::isfinite(v[2] - v[0]) && std::isfinite(v[3] - v[1]))) {
            return "the view is not finite";
        }
        return {};
    }

    // ---- The steps, by what they do to the history ----

    // A host's edit in the open command.
    std::string Edit(const std::function<void()>& edit) {
        edit();
        const Bytes after = Key();
        if (after == m_Now) {
            return {};
        }
        m_History.Change(m_Now);
        m_Now = after;
        if (m_Now != m_History.m_Undo.back()) {
            return {};
        }
        // The open command has come back to the drawing it began on. The control may hold it
        // (an element moved and moved back: an Undo that shows nothing) or not (an element
        // added and deleted again: nothing to undo), which the drawing cannot tell; CancelCmd
        // settles it either way and must leave the drawing as it is.
        const bool held = C().CancelCmd() == True;
        m_History.m_Undo.pop_back();
        m_History.m_Open = false;
        if (!m_History.m_AsideRedo.empty() && (!held || C().IsCanRedo() == True)) {
            m_History.m_Redo = std::move(m_History.m_AsideRedo);
        }
        m_History.m_AsideRedo.clear();
        return Key() == m_Now ? std::string()
                              : "CancelCmd of a command that came back to its drawing changed it";
    }
    // A grab move: its own command, begun only when it changes the drawing.
    std::string GrabMove(const std::function<void()>& move) {
        move();
        const Bytes after = Key();
        if (after != m_Now) {
            m_History.Begin();
            m_History.Change(m_Now);
            m_Now = after;
        }
        return {};
    }
    // What changes no drawing (a view, a selection, a file written).
    std::string Look(const std::function<void()>& look) {
        look();
        return Key() == m_Now ? std::string()
                              : "a step that changes no element changed the drawing";
    }
    std::string DoUndo() {
        if (m_History.m_Open) {
            m_History.m_AsideRedo.clear(); // new work ends what was undone before it
        }
        const bool done = C().Undo() == True;
        const bool expected = !m_History.m_Undo.empty();
        if (done != expected) {
            return done ? "Undo took back a command the history does not hold"
                        : "Undo refused a command the history holds";
        }
        if (!done) {
            return Key() == m_Now ? std::string() : "a refused Undo changed the drawing";
        }
        m_History.m_Redo.push_back(m_Now);
        m_Now = m_History.m_Undo.back();
        m_History.m_Undo.pop_back();
        m_History.m_Open = false;
        return Key() == m_Now ? std::string() : "Undo did not give the drawing before the command";
    }
    std::string DoRedo() {
        if (m_History.m_Open) {
            m_History.m_AsideRedo.clear();
        }
        const bool done = C().Redo() == True;
        const bool expected = !m_History.m_Redo.empty();
        if (done != expected) {
            return done ? "Redo brought back a command the history does not hold"
                        : "Redo refused a command the history holds";
        }
        if (!done) {
            return Key() == m_Now ? std::string() : "a refused Redo changed the drawing";
        }
        m_History.m_Undo.push_back(m_Now);
        m_Now = m_History.m_Redo.back();
        m_History.m_Redo.pop_back();
        return Key() == m_Now ? std::string() : "Redo did not give the drawing after the command";
    }
    std::string DoCancel() {
        const bool done = C().CancelCmd() == True;
        if (done != m_History.m_Open) {
            return done ? "CancelCmd took back a command that changed nothing"
                        : "CancelCmd refused the open command";
        }
        if (!done) {
            return Key() == m_Now ? std::string() : "a refused CancelCmd changed the drawing";
        }
        m_Now = m_History.m_Undo.back();
        m_History.m_Undo.pop_back();
        m_History.m_Open = false;
        // What was undone before the cancelled command can be redone again, unless the control
        // had to forget it (the command had edited in place what a redo would bring back).
        if (!m_History.m_AsideRedo.empty() && C().IsCanRedo() == True) {
            m_History.m_Redo = std::move(m_History.m_AsideRedo);
        }
        m_History.m_AsideRedo.clear();
        return Key() == m_Now ? std::string() : "CancelCmd did not give the drawing before it";
    }
    std::string DoBegin() {
        C().BeginCmd();
        m_History.Begin();
        return Key() == m_Now ? std::string() : "BeginCmd changed the drawing";
    }
    std::string CheckHistoryFlags() {
        if ((C().IsCanUndo() == True) != !m_History.m_Undo.empty()) {
            return "IsCanUndo is " + std::to_string(C().IsCanUndo()) + " with " +
                   std::to_string(m_History.m_Undo.size()) + " commands to undo";
        }
        if ((C().IsCanRedo() == True) != !m_History.m_Redo.empty()) {
            return "IsCanRedo is " + std::to_string(C().IsCanRedo()) + " with " +
                   std::to_string(m_History.m_Redo.size()) + " commands to redo";
        }
        return {};
    }

    // Picks the handle of a grab set made by `makeSet` that the step's numbers choose, by a
    // press and release on it; the handle's point, or false when no handle is on the screen.
    bool PickHandle(std::int16_t set, int k, double& hx, double& hy) {
        std::int16_t flag = 0, count = 0;
        std::array<double, 64> gx{}, gy{};
        if (set <= 0 || C().GetGrabPoint(set, flag, count, 64, gx.data(), gy.data()) != True ||
            count <= 0) {
            return false;
        }
        const int i = k % std::min<int>(count, 64);
        if (!(gx[i] > 1 && gx[i] < 399 && gy[i] > 1 && gy[i] < 279)) {
            return false;
        }
        m_Host.ClickHandle(gx[i], gy[i]);
        hx = gx[i];
        hy = gy[i];
        return C().IsGrabSelect() == True;
    }
    std::int16_t MakeSet(const Step& s, std::int32_t& n) {
        n = Pick(s.a);
        return n > 0 ? C().SetGrabPoint(static_cast<std::int16_t>(s.b % 3), 1, &n) : 0;
    }

    std::string Do(const Step& s) {
        std::string broken = DoStep(s);
        if (broken.empty()) {
            broken = CheckHistoryFlags();
        }
        return broken.empty() ? Finite() : broken;
    }

    std::string DoStep(const Step& s) {
        CVelmoraCtrl& c = C();
        const double x = s.x;
        const double y = s.y;
        const double d = 5 + s.b % 60;
        switch (s.kind) {
        case Kind::AddPoint:
            return Edit([&] { c.AddPoint(x, y); });
        case Kind::AddEllipse:
            return Edit([&] { c.AddEllips(x, y, x + d, y, x, y + d / 2); });
        case Kind::AddEllipseArc:
            return Edit([&] {
                c.AddEllipsArc(x, y, x + d, y + d / 3, x - d / 6, y + d / 2, s.a % 360, s.b % 360);
            });
        case Kind::AddCurve:
            return Edit([&] {
                const double px[] = {x, x + d, x + d / 2, x + 2 * d};
                const double py[] = {y, y + d / 2, y - d / 3, y};
                if (s.a % 2 == 0) {
                    c.AddBezier(4, px, py);
                } else {
                    c.AddSpline(4, px, py);
                }
            });
        case Kind::Group:
            return Edit([&] {
                if (const std::int32_t n = Pick(s.a); n > 0) {
                    c.SetGroup(n, s.b % 3 == 0 ? QString() : QStringLiteral("G%1").arg(s.b % 3));
                }
            });
        case Kind::UserData:
            return Edit([&] {
                if (const auto e = c.GetDrawElement(Pick(s.a))) {
                    switch (s.b % 4) {
                    case 0:
                        e->SetUserAreaLong(4 * (s.b % 8), s.a % 7);
                        break;
                    case 1:
                        e->SetUserAreaStr(8 * (s.b % 5), QStringLiteral("部屋%1").arg(s.a % 3));
                        break;
                    case 2:
                        e->SetUserAreaDouble(8 * (s.b % 6), (s.a % 5) * 0.25);
                        break;
                    default:
                        e->SetUserAreaInt(2 * (s.b % 9), static_cast<std::int16_t>(s.a % 3));
                        break;
                    }
                }
            });
        case Kind::AddLine:
            return Edit([&] { c.AddLine(x, y, x + d, y + (s.a % 40) - 20); });
        case Kind::AddCircle:
            return Edit([&] { c.AddCircle(x, y, d); });
        case Kind::AddArc:
            return Edit([&] { c.AddArc2(x, y, d, s.a % 360, s.b % 360); });
        case Kind::AddArc3:
            return Edit([&] {
                if (s.a % 2 == 0) {
                    c.AddArc(x, y, x + d / 2, y + d / 3, x + d, y);
                } else {
                    c.AddArc3(x, y, x + d, y, x, y + d);
                }
            });
        case Kind::AddPoly:
            return Edit([&] {
                const double px[] = {x, x + d, x + d, x};
                const double py[] = {y, y, y + d / 2, y + d};
                c.AddPoly(4, px, py);
            });
        case Kind::AddString:
            return Edit([&] {
                const double px[] = {x, x + d};
                const double py[] = {y, y + s.a % 20};
                c.AddString(1 + s.b % 2, px, py, QStringLiteral("w%1").arg(s.a));
            });
        case Kind::AddText:
            return Edit([&] {
                const double px[] = {x};
                const double py[] = {y};
                c.AddString(1, px, py, QStringLiteral("一行目\r\nline %1\r\n").arg(s.a % 9));
            });
        case Kind::AddBitmap:
            return Edit([&] {
                if (m_Bitmap.isEmpty()) {
                    m_Bitmap = m_Host.Path("walk.bmp");
                    QImage image(4, 3, QImage::Format_RGB32);
                    image.fill(Qt::darkCyan);
                    image.save(m_Bitmap, "BMP");
                }
                c.AddBitmap(x, y, x + d, y + d * 0.75, m_Bitmap);
            });
        case Kind::AddDimension:
            return Edit([&] { AddDimension(s, x, y, d); });
        case Kind::AddPaint:
        case Kind::AddHatch:
            return Edit([&] {
                const double px[] = {x, x + d, x + d, x};
                const double py[] = {y, y, y + d, y + d};
                if (s.kind == Kind::AddPaint) {
                    c.AddPaintPoly(4, px, py, 0x00A0FF);
                } else if (s.a % 3 == 0) {
                    c.AddHatchPartPoly(x, y, 4, px, py, QStringLiteral("P%1").arg(s.b % 3),
                                       0.5 + s.a % 2, 0, 0);
                } else {
                    c.AddHatchPoly(x, y, 4, px, py);
                }
            });
        case Kind::Move:
        case Kind::Copy:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                if (n > 0) {
                    const double angle = (s.b % 4) * 30.0;
                    const double dx = (s.b % 21) - 10;
                    const double dy = (s.a % 21) - 10;
                    if (s.kind == Kind::Move) {
                        c.EditMove(1, &n, 0, 0, angle, 1, False, dx, dy);
                    } else {
                        c.EditCopy(1, &n, 0, 0, angle, 1, False, dx, dy);
                    }
                }
            });
        case Kind::Transform:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                if (n > 0) {
                    const double sx = 0.5 + (s.b % 4) * 0.5;
                    const double sy = s.a % 3 == 0 ? sx : 1.5;
                    const automation::Bool mirror = s.b % 5 == 0 ? True : False;
                    if (s.a % 2 == 0) {
                        c.EditMoveEx(1, &n, x, y, (s.b % 3) * 45.0, sx, sy, mirror, x + 5, y - 5);
                    } else {
                        c.EditCopyEx(1, &n, x, y, (s.b % 3) * 45.0, sx, sy, mirror, x - 5, y + 5);
                    }
                }
            });
        case Kind::AreaCopy:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                if (n > 0) {
                    c.EditAreaCopy(1, &n, x - d, y - d, x + d, y + d, x, y, 0, 1 + (s.b % 2),
                                   s.b % 3 == 0 ? True : False, x + 7, y + 3);
                }
            });
        case Kind::Offset:
            return Edit([&] {
                std::int32_t n = PickOfType(s.a, {2, 3, 4, 5});
                if (n > 0) {
                    c.OffsetCopy(1, &n, (s.b % 2 == 0 ? 1 : -1) * (1 + s.b % 9));
                }
            });
        case Kind::Recolour:
        case Kind::Relayer:
            return Edit([&] {
                const std::int32_t n = Pick(s.a);
                if (n <= 0) {
                    return;
                }
                if (s.kind == Kind::Relayer) {
                    c.AttrChange(n, -1, -1, -1, static_cast<std::int16_t>(s.b % 4));
                } else if (const auto e = c.GetDrawElement(n); e && s.b % 2 == 0) {
                    e->SetAttr(static_cast<std::int16_t>(s.b % 16), 0, 0, 0);
                } else {
                    c.AttrChange(n, static_cast<std::int16_t>(s.b % 16), -1, -1, -1);
                }
            });
        case Kind::Attributes:
            return Edit([&] {
                if (const auto e = c.GetDrawElement(Pick(s.a))) {
                    e->SetAttr2(static_cast<std::int16_t>(s.b % 8),
                                static_cast<std::int16_t>(s.a % 3),
                                static_cast<std::int16_t>(s.b % 2), 0.5 * (1 + s.a % 4),
                                static_cast<std::int16_t>(s.a % 2));
                }
            });
        case Kind::Tag:
            return Edit([&] {
                if (const auto e = c.GetDrawElement(Pick(s.a))) {
                    e->SetTag(s.b % 4);
                }
            });
        case Kind::ZOrder:
            // The draw order is no part of the undo history (Undo does not put an element back
            // in its place), so only an element of the open command, which its Undo takes away,
            // is moved: a line added and sent to the back or brought to the front.
            return Edit([&] {
                const std::int32_t n = c.AddLine(x, y, x + d, y - d / 2);
                if (n <= 0) {
                    return;
                }
                if (s.b % 2 == 0) {
                    c.ZOrder(n, static_cast<std::int16_t>(s.b % 4 / 2));
                } else if (const auto e = c.GetDrawElement(n)) {
                    e->ZOrder(static_cast<std::int16_t>(s.b % 4 / 2));
                }
            });
        case Kind::Hide:
            return Edit([&] {
                if (const auto e = c.GetDrawElement(Pick(s.a))) {
                    e->SetVisible(s.b % 2 == 0 ? False : True);
                }
            });
        case Kind::Decompose:
            return Edit([&] {
                switch (s.b % 4) {
                case 0:
                    c.PartDecomp(PickOfType(s.a, {12}));
                    break;
                case 1:
                    c.TextDecomp(PickOfType(s.a, {10, 11}));
                    break;
                case 2:
                    c.CompDecomp(PickOfType(s.a, {9, 11, 12}));
                    break;
                default:
                    c.HatchDecomp(PickOfType(s.a, {15}), s.a % 2 == 0 ? True : False, False, 0, 0);
                    break;
                }
            });
        case Kind::EditFill:
            return Edit([&] {
                const double px[] = {x, x + d, x + d / 2};
                const double py[] = {y, y, y + d};
                if (const std::int32_t hatch = PickOfType(s.a, {15}); hatch > 0 && s.b % 2 == 0) {
                    c.EditHatchPoly(hatch, 3, px, py);
                } else if (const std::int32_t paint = PickOfType(s.a, {17}); paint > 0) {
                    c.EditPaintPoly(paint, 3, px, py);
                }
            });
        case Kind::Delete:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                if (n > 0) {
                    c.Delete(1, &n);
                }
            });
        case Kind::Select:
            return SelectStep(s, x, y, d);
        case Kind::DefinePart:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                const double bx[] = {x};
                const double by[] = {y};
                if (n > 0) {
                    c.DefPart(1, &n, 1, bx, by, QStringLiteral("P%1").arg(s.b % 3));
                }
            });
        case Kind::PlacePart:
            return Edit([&] {
                const QString name = QStringLiteral("P%1").arg(s.b % 3);
                if (s.a % 3 == 0) {
                    c.AddPartEx(name, x, y, 0, (s.a % 4) * 45.0, 1 + (s.a % 2), 0.5 + s.b % 2,
                                s.b % 2 == 0 ? True : False);
                } else {
                    c.AddPart(name, x, y, 0, (s.a % 4) * 45.0, 1 + (s.a % 2), False);
                }
            });
        case Kind::PartFile:
            return PartFileStep(s);
        case Kind::Clipboard:
            return Edit([&] {
                std::int32_t n = Pick(s.a);
                if (n > 0 && c.ClipboardCopy(1, &n, x, y) == True) {
                    if (s.b % 2 == 0) {
                        c.ClipboardPast(x + 10, y + 10, 0, 1, False, False, False);
                    } else {
                        c.ClipboardPastEx(x + 10, y + 10, (s.a % 4) * 90.0, 0.5 + s.a % 3,
                                          s.b % 3 == 0 ? True : False, s.b % 5 == 0 ? True : False,
                                          s.b % 7 != 0 ? True : False, s.a % 2 == 0 ? True : False,
                                          s.a % 3 == 0 ? True : False);
                    }
                }
            });
        case Kind::Grab:
            return GrabMove([&] {
                std::int32_t n = 0;
                const std::int16_t set = MakeSet(s, n);
                double hx = 0, hy = 0;
                if (PickHandle(set, s.a, hx, hy)) {
                    // Every fourth move lands on the handle's own point.
                    const bool same = s.b % 4 == 0;
                    c.FixGrabPointPos(same ? hx : x, same ? hy : y);
                }
                c.ResetGrabPoint(0);
            });
        case Kind::DragHandle:
            return GrabMove([&] {
                std::int32_t n = 0;
                if (s.a % 3 == 0) {
                    c.SetDragRotateMode(True, x, y);
                }
                const std::int16_t set = MakeSet(s, n);
                double hx = 0, hy = 0;
                if (set > 0 && PickHandle(set, s.a, hx, hy)) {
                    // Pressed again and dragged to the step's point, or released there.
                    const auto px = static_cast<std::int32_t>(std::lround(x));
                    const auto py = static_cast<std::int32_t>(std::lround(280 - y));
                    c.OnMouseMoveMessage(librarytest::LeftButton, px, py);
                    if (s.b % 2 == 0) {
                        c.OnLButtonDown(librarytest::LeftButton, px, py);
                    } else {
                        c.OnLButtonUp(0, px, py);
                    }
                }
                c.ResetGrabPoint(0);
                c.SetDragRotateMode(False, 0, 0);
            });
        case Kind::AreaFrame:
            return Look([&] {
                const double ax[] = {x, x + d, x + d / 2};
                const double ay[] = {y, y + d / 2, y - d / 3};
                const std::int16_t set =
                    c.SetGrabPointArea(static_cast<std::int16_t>(1 + s.b % 4), ax, ay);
                double hx = 0, hy = 0;
                if (PickHandle(set, s.a, hx, hy)) {
                    c.FixGrabPointPos(x + s.a % 30, y - s.b % 20);
                }
                c.ResetGrabPoint(0);
            });
        case Kind::HeldHandle:
            return HeldHandleStep(s, x, y);
        case Kind::BeginCmd:
            return DoBegin();
        case Kind::Undo:
            return DoUndo();
        case Kind::Redo:
            return DoRedo();
        case Kind::CancelCmd:
            return DoCancel();
        case Kind::UndoLimit:
            c.SetUndoCount(s.a % 5 - 1);
            m_History.m_Limit = s.a % 5 - 1;
            return {};
        case Kind::Compress:
            c.Compress();
            m_History.Forget();
            m_Now = Key();
            return {};
        case Kind::ClearRedo:
            c.ClearRedo();
            m_History.m_Redo.clear();
            m_History.m_AsideRedo.clear();
            return {};
        case Kind::SaveLoad:
            return SaveLoadStep();
        case Kind::LoadInto:
            return Edit([&] {
                // The drawing loaded into itself, from a file it just saved (same settings).
                const QString path = m_Host.Path("self.dat");
                if (c.SaveFile(path) == True) {
                    c.LoadFile(path);
                }
            });
        case Kind::Exchange:
            return ExchangeStep(s);
        case Kind::Zoom:
            return ZoomStep(s);
        case Kind::Count:
            break;
        }
        return {};
    }

    void AddDimension(const Step& s, double x, double y, double d) {
        CVelmoraCtrl& c = C();
        const double px[] = {x, x + d, x + d, x + d / 2};
        const double py[] = {y, y, y + d / 3, y + d};
        const double qx[] = {x + d / 2, x + d};
        const double qy[] = {y + 10, y + 20};
        switch (s.a % 6) {
        case 0:
            c.AddLenDim(static_cast<std::int16_t>(1 + s.b % 3), 2, px, py, 1, qx, qy, QString());
            break;
        case 1:
            c.AddLenDim(static_cast<std::int16_t>(11 + s.b % 3), 3, px, py, 1, qx, qy, QString());
            break;
        case 2:
            c.AddRadDim(static_cast<std::int16_t>(1 + s.b % 2), x, y, d, 1, qx, qy, s.b % 3, qx, qy,
                        QString());
            break;
        case 3:
            c.AddRadDim(3, x, y, d, 2, px, py, 1, qx, qy, QStringLiteral("R%1").arg(s.b % 9));
            break;
        case 4:
            c.AddAngDim(x + d, y, x, y, x, y + d, 1, qx, qy, s.b % 3, qx, qy, QString());
            break;
        default:
            c.AddFilDim(x, y, x + d, y + d, 1 + s.b % 2, qx, qy, QString());
            break;
        }
    }

    std::string SelectStep(const Step& s, double x, double y, double d) {
        CVelmoraCtrl& c = C();
        if (s.b % 4 == 3) {
            // What a frame selects, deleted in the open command.
            return Edit([&] {
                c.AreaSelect(False, x - d, y - d, x + d, y + d);
                c.Delete(0, nullptr);
            });
        }
        return Look([&] {
            switch (s.b % 4) {
            case 0:
                c.AreaSelect(s.a % 2 == 0 ? True : False, x - d, y - d, x + d, y + d);
                break;
            case 1:
                c.AddSelect(Pick(s.a));
                break;
            default:
                c.ClearSelect();
                break;
            }
        });
    }

    std::string PartFileStep(const Step& s) {
        CVelmoraCtrl& c = C();
        const QString name = QStringLiteral("P%1").arg(s.b % 3);
        const QString path = m_Host.Path(QStringLiteral("part%1.prt").arg(s.a % 2));
        const std::string written = Look([&] { c.SavePartFile(name, path); });
        if (!written.empty()) {
            return written;
        }
        return Edit([&] {
            if (s.a % 3 == 0) {
                c.ReloadPartFile(path);
            } else {
                c.LoadPartFile(path);
            }
        });
    }

    // A handle held while the history changes under it: then the move completes (or is
    // refused, the element gone).
    std::string HeldHandleStep(const Step& s, double x, double y) {
        CVelmoraCtrl& c = C();
        std::int32_t n = 0;
        const std::int16_t set = MakeSet(s, n);
        double hx = 0, hy = 0;
        if (!PickHandle(set, s.a, hx, hy)) {
            c.ResetGrabPoint(0);
            return {};
        }
        std::string broken;
        switch (s.b % 5) {
        case 0:
            broken = DoUndo();
            break;
        case 1:
            broken = DoRedo();
            break;
        case 2:
            broken = Edit([&] { c.Delete(1, &n); });
            break;
        case 3:
            broken = DoCancel();
            break;
        default:
            c.Compress();
            m_History.Forget();
            m_Now = Key();
            break;
        }
        if (!broken.empty()) {
            return broken;
        }
        return GrabMove([&] {
            if (c.IsGrabSelect() == True) {
                c.FixGrabPointPos(x, y);
            }
            c.ResetGrabPoint(0);
        });
    }

    std::string SaveLoadStep() {
        CVelmoraCtrl& c = C();
        const Bytes before = m_Host.Saved();
        const QString path = m_Host.Path("walk.dat");
        // A load adds to the drawing: the host opens a file into a cleared one.
        if (c.SaveFile(path) != True || c.Clear() != True) {
            return "a drawing does not save or clear";
        }
        m_History.Forget();
        m_Now = Key();
        if (c.LoadFile(path) != True) {
            return "a saved drawing does not load";
        }
        if (m_Host.Saved() != before) {
            return "save, load and save again gives other bytes";
        }
        const Bytes after = Key();
        if (after != m_Now) {
            m_History.Change(m_Now);
            m_Now = after;
        }
        return {};
    }

    // The drawing written in an exchange format and read into a control of its own: it loads,
    // and what it holds is finite.
    std::string ExchangeStep(const Step& s) {
        CVelmoraCtrl& c = C();
        static const char* const kinds[] = {"dxf", "cad", "jwc", "sfc", "p21"};
        const char* kind = kinds[s.a % 5];
        const QString path = m_Host.Path(QStringLiteral("walk.") + kind);
        bool saved = false;
        const std::string look = Look([&] {
            switch (s.a % 5) {
            case 0:
                saved = c.SaveDXFFile(path) == True;
                break;
            case 1:
                saved = c.SaveCADFile(path) == True;
                break;
            case 2:
                saved = c.SaveJWCFile(path) == True;
                break;
            default:
                saved = c.SaveSXFFile(path) == True;
                break;
            }
        });
        if (!look.empty() || !saved) {
            return look.empty() ? std::string("the drawing does not save as ") + kind : look;
        }
        Host other;
        bool loaded = false;
        switch (s.a % 5) {
        case 0:
            loaded = other->LoadDXFFile(path) == True;
            break;
        case 1:
            loaded = other->LoadCADFile(path) == True;
            break;
        case 2:
            loaded = other->LoadJWCFile(path) == True;
            break;
        default:
            loaded = other->LoadSXFFile(path) == True;
            break;
        }
        if (!loaded && Live().size() > 0) {
            return std::string("the drawing saved as ") + kind + " does not load";
        }
        const auto all = other->GetDrawElements();
        for (std::int32_t i = 0; all && i < all->GetCount(); ++i) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (all->GetItem(i)->GetArea(x1, y1, x2, y2) == True &&
                !(std::isfinite(x2 - x1) && std::isfinite(y2 - y1))) {
                return std::string("an element read back from ") + kind + " is not finite";
            }
        }
        return {};
    }

    // Zoom out (or in) by 2 about a point until the control refuses, or fit the drawing; the
    // view stays finite all the way. Then back to the walk's view, one pixel a unit.
    std::string ZoomStep(const Step& s) {
        CVelmoraCtrl& c = C();
        std::string broken = Look([&] {
            if (s.a % 3 == 2) {
                c.ZoomFit();
                return;
            }
            const double factor = s.a % 3 == 0 ? 2.0 : 0.25;
            for (int i = 0; i < 1200; ++i) {
                double v[4] = {};
                c.GetViewArea(v[0], v[1], v[2], v[3]);
                const double w = (v[2] - v[0]) * factor;
                const double h = (v[3] - v[1]) * factor;
                const double cx = v[0] / 2 + v[2] / 2;
                const double cy = v[1] / 2 + v[3] / 2;
                if (!(std::isfinite(w) && std::isfinite(h)) ||
                    c.SetViewArea(cx - w, cy - h, cx + w, cy + h) != True) {
                    break;
                }
                if (i % 100 == 0 && !Finite().empty()) {
                    break;
                }
            }
        });
        if (broken.empty()) {
            broken = Finite();
        }
        C().SetViewArea(0, 0, 400, 280);
        return broken;
    }

    std::string UndoAllRedoAll() {
        CVelmoraCtrl& c = C();
        std::string broken = DoBegin();
        // What was undone before stays undone: Redo all stops at the last drawing.
        c.ClearRedo();
        m_History.m_Redo.clear();
        m_History.m_AsideRedo.clear();
        const Bytes last = m_Now;
        for (int i = 0; broken.empty() && i < 10000 && !m_History.m_Undo.empty(); ++i) {
            broken = DoUndo();
        }
        if (broken.empty() && c.IsCanUndo() == True) {
            broken = "Undo would go on past the history";
        }
        for (int i = 0; broken.empty() && i < 10000 && !m_History.m_Redo.empty(); ++i) {
            broken = DoRedo();
        }
        if (!broken.empty()) {
            return "undo all then redo all: " + broken;
        }
        return Key() == last ? std::string() : "undo all then redo all: not the last drawing";
    }

    Host m_Host;
    std::vector<Step> m_Steps;
    History m_History;
    Bytes m_Now;
    QString m_Bitmap;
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

// Prints, when VELMORA_RANDOM_REACH is set, how often each kind of step ran and changed the
// drawing.
void PrintReach() {
    if (std::getenv("VELMORA_RANDOM_REACH") == nullptr) {
        return;
    }
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k) {
        const auto& [ran, changed] = Walk::Reach()[static_cast<std::size_t>(k)];
        std::printf("  %-14s ran %6ld, changed the drawing %6ld\n", kKindNames[k], ran, changed);
    }
}

// The walk saves the drawing at every step: its files go to memory when the machine offers
// it (a disk's flush on each save would make the walk a hundred times slower).
const bool kFilesInMemory = [] {
    if (std::getenv("TMPDIR") == nullptr && QDir(QStringLiteral("/dev/shm")).exists()) {
        qputenv("TMPDIR", "/dev/shm");
    }
    return true;
}();

TEST(ControlRandomWalk, FixedSeeds) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunSeed(seed, 150);
    }
    PrintReach();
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
    PrintReach();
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
        // Seed 1201: an elliptic arc's box frame stretched by the mouse along a side the arc
        // does not reach: the arc was replaced by an identical copy, an undo step that
        // changed nothing.
        {"a frame stretch that leaves its element as it was",
         {
             {Kind::AddEllipseArc, 968, 990, 60, 111},
             {Kind::DragHandle, 682, 229, 119, 252},
         }},
        // Seed 1318, the same with a circle.
        {"a circle's frame stretch that leaves it as it was",
         {
             {Kind::AddCircle, 923, 270, 39, 188},
             {Kind::DragHandle, 913, 296, 24, 37},
         }},
        // Seed 40168: a polyline moved by nothing (offset 0, angle 0, scale 1) was replaced by
        // an identical copy, an undo step that changed nothing.
        {"a move by nothing",
         {
             {Kind::AddPoly, 932, 438, 181, 29},
             {Kind::Compress, 576, 978, 318, 23},
             {Kind::Move, 220, 556, 373, 229},
         }},
        // Seed 20390: a part file reloaded over the identical live definition replaced it, an
        // undo step that changed nothing; a drawing loaded into itself then met it again.
        {"a part reloaded as it is",
         {
             {Kind::AddPoint, 276, 419, 239, 110},
             {Kind::DefinePart, 815, 939, 48, 146},
             {Kind::Undo, 750, 807, 366, 31},
             {Kind::PartFile, 996, 585, 20, 53},
             {Kind::Compress, 35, 100, 257, 180},
             {Kind::LoadInto, 565, 721, 233, 28},
         }},
    };
    for (const auto& [name, steps] : scenarios) {
        EXPECT_EQ(RunSteps(steps), "") << name;
    }
}

} // namespace
