// The control used as a library, through its members alone, as a host program's developer uses
// it: undo and redo never build a drawing that never existed (whatever the undo limit, with or
// without empty commands between), an element edited through its object keeps its place,
// geometry holds far from the origin, a grab move that changes nothing is no update, numbers
// that are not finite are refused, and a load that fails changes nothing. Drawings are compared
// by the bytes of their saved files.
#include "LibraryHost.h"

#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using automation::False;
using automation::True;
using controltest::EnsureApplication;
using controltest::EventLog;
using librarytest::Bytes;
using librarytest::Host;

namespace {

// ---- Undo and redo over every kind of edit ----

// The base drawing, one command: elements of several kinds tagged 1 to 6 (each edit step k
// works on the element tagged k, never touched before), on layer 0.
void DrawBase(Host& h) {
    h->BeginCmd();
    const double px[] = {10, 40, 40, 10};
    const double py[] = {200, 200, 230, 230};
    const double sx[] = {150};
    const double sy[] = {20};
    const std::function<std::int32_t()> adders[] = {
        [&] { return h->AddLine(10, 10, 60, 10); },
        [&] { return h->AddLine(10, 40, 60, 80); },
        [&] { return h->AddCircle(120, 120, 15); },
        [&] { return h->AddArc2(200, 60, 20, 0, 120); },
        [&] { return h->AddPoly(4, px, py); },
        [&] { return h->AddString(1, sx, sy, QStringLiteral("base")); },
    };
    std::int32_t tag = 1;
    for (const auto& add : adders) {
        h->SetCurrentTag(tag++);
        ASSERT_GT(add(), 0);
    }
    h->SetCurrentTag(0);
}

struct EditKind {
    const char* name;
    // Step k (1-based): one command's change; false when the control refused it.
    std::function<bool(Host&, int)> edit;
};

std::shared_ptr<DrawElement> ElementTagged(Host& h, int tag) {
    const std::int32_t n = h.Tagged(tag);
    return n > 0 ? h->GetDrawElement(n) : nullptr;
}

const std::vector<EditKind>& EditKinds() {
    static const std::vector<EditKind> kinds = {
        {"add", [](Host& h, int k) { return h->AddLine(300, 10.0 * k, 350, 10.0 * k) > 0; }},
        {"delete",
         [](Host& h, int k) {
             const std::int32_t n = h.Tagged(k);
             return n > 0 && h->Delete(1, &n) == True;
         }},
        {"move",
         [](Host& h, int) {
             // The same line again and again, as in a chain of moves.
             const std::int32_t n = h.Tagged(1);
             return n > 0 && h->EditMove(1, &n, 0, 0, 0, 1, False, 1, 0) == True;
         }},
        {"copy",
         [](Host& h, int k) {
             const std::int32_t n = h.Tagged(k);
             return n > 0 && h->EditCopy(1, &n, 0, 0, 0, 1, False, 5, 5) == True;
         }},
        {"attribute change",
         [](Host& h, int k) {
             const std::int32_t n = h.Tagged(k);
             return n > 0 && h->AttrChange(n, static_cast<std::int16_t>(k + 1), -1, -1, -1) > 0;
         }},
        {"element SetAttr",
         [](Host& h, int k) {
             const auto e = ElementTagged(h, k);
             return e && e->SetAttr(static_cast<std::int16_t>(k + 1), 0, 0, 3) == True;
         }},
        {"element Visible",
         [](Host& h, int k) {
             const auto e = ElementTagged(h, k);
             if (!e) {
                 return false;
             }
             e->SetVisible(False);
             return true;
         }},
        {"element SetTag",
         [](Host& h, int k) {
             const auto e = ElementTagged(h, k);
             return e && e->SetTag(100 + k) == True;
         }},
        {"element user data",
         [](Host& h, int k) {
             const auto e = ElementTagged(h, k);
             return e && e->SetUserAreaLong(4, 1000 + k) == True;
         }},
        {"group",
         [](Host& h, int k) {
             const std::int32_t n = h.Tagged(k);
             return n > 0 && h->SetGroup(n, QStringLiteral("G%1").arg(k)) > 0;
         }},
        {"grab move",
         [](Host& h, int) {
             // The end handle of the line tagged 1, moved up by 10 each time.
             const std::int32_t n = h.Tagged(1);
             std::int16_t flag = 0, count = 0;
             std::array<double, 4> x{}, y{};
             if (n <= 0 || h->SetGrabPoint(0, 1, &n) <= 0) {
                 return false;
             }
             const std::int16_t set = 1;
             h->GetGrabPoint(set, flag, count, 4, x.data(), y.data());
             h.ClickHandle(x[1], y[1]);
             const bool moved = h->FixGrabPointPos(x[1], y[1] + 10) == True;
             h->ResetGrabPoint(0);
             return moved;
         }},
    };
    return kinds;
}

// One case of the table: an edit kind, an undo limit and whether an empty command comes
// between the undo and redo requests.
struct UndoCase {
    const EditKind* kind;
    int limit;
    bool emptyCommands;
};

std::string Describe(const UndoCase& c) {
    return std::string(c.kind->name) + ", undo limit " + std::to_string(c.limit) +
           (c.emptyCommands ? ", empty BeginCmd between" : "");
}

// Drives one case: four commands of the edit kind, then a fixed walk of undo and redo
// requests. Each request that succeeds must give the drawing one step back or forward on the
// chain of drawings the commands made (the very bytes), and one that fails must change
// nothing; Redo is never offered when it would not succeed.
void RunUndoCase(const UndoCase& uc) {
    SCOPED_TRACE(Describe(uc));
    Host h;
    h->SetUndoCount(uc.limit);
    DrawBase(h);
    std::vector<Bytes> chain{h.Saved()};
    for (int k = 1; k <= 4; ++k) {
        h->BeginCmd();
        ASSERT_TRUE(uc.kind->edit(h, k)) << "step " << k;
        chain.push_back(h.Saved());
    }
    std::size_t at = chain.size() - 1;
    Bytes before = chain.back();
    const auto step = [&](bool undo) {
        if (uc.emptyCommands) {
            h->BeginCmd();
        }
        const bool offered = undo ? h->IsCanUndo() == True : h->IsCanRedo() == True;
        const bool done = (undo ? h->Undo() : h->Redo()) == True;
        const Bytes after = h.Saved();
        before = after;
        const char* what = undo ? "Undo" : "Redo";
        if (!done) {
            EXPECT_EQ(after, before) << what << " failed but changed the drawing";
            return;
        }
        EXPECT_TRUE(offered) << what << " succeeded though not offered";
        if (undo) {
            ASSERT_GT(at, 0u) << "Undo went past the first drawing";
            --at;
        } else {
            ASSERT_LT(at + 1, chain.size()) << "Redo went past the last drawing";
            ++at;
        }
        EXPECT_EQ(after, chain[at]) << what << " built a drawing other than step " << at;
    };
    for (bool undo :
         {true, true, false, true, true, true, false, false, false, false, true, false}) {
        step(undo);
    }
}

TEST(LibraryUndo, EveryUndoAndRedoGivesADrawingThatExistedBefore) {
    for (const EditKind& kind : EditKinds()) {
        for (int limit = 0; limit <= 3; ++limit) {
            for (bool empty : {false, true}) {
                RunUndoCase({&kind, limit, empty});
            }
        }
    }
}

TEST(LibraryUndo, AnEmptyCommandAfterUndoNeverMakesRedoReplayAStepWithoutTheOneBeneathIt) {
    // A line, four moves of it by +1; undo twice (the line at x = 2); then a command that
    // changes nothing, as for one the user cancels.
    for (int limit : {1, 2}) {
        SCOPED_TRACE("undo limit " + std::to_string(limit));
        Host h;
        h->SetUndoCount(limit);
        h->BeginCmd();
        h->SetCurrentTag(1);
        ASSERT_GT(h->AddLine(0, 0, 0, 10), 0);
        std::vector<Bytes> states{h.Saved()};
        for (int k = 0; k < 4; ++k) {
            h->BeginCmd();
            const std::int32_t n = h.Tagged(1);
            ASSERT_EQ(h->EditMove(1, &n, 0, 0, 0, 1, False, 1, 0), True);
            states.push_back(h.Saved());
        }
        ASSERT_EQ(h->Undo(), True);
        ASSERT_EQ(h->Undo(), True);
        ASSERT_EQ(h.Saved(), states[2]);
        h->BeginCmd();
        const bool offered = h->IsCanRedo() == True;
        const bool redone = h->Redo() == True;
        EXPECT_EQ(offered, redone);
        EXPECT_EQ(h.LiveCount(), 1);
        EXPECT_EQ(h.Saved(), redone ? states[3] : states[2]);
    }
}

TEST(LibraryUndo, NewWorkAfterUndoEndsTheRedoHistoryButAnEmptyOrCancelledCommandDoesNot) {
    for (int limit : {-1, 3}) {
        SCOPED_TRACE("undo limit " + std::to_string(limit));
        Host h;
        h->SetUndoCount(limit);
        h->BeginCmd();
        h->AddLine(0, 0, 50, 0);
        h->BeginCmd();
        h->AddLine(0, 20, 50, 20);
        const Bytes two = h.Saved();
        ASSERT_EQ(h->Undo(), True);
        const Bytes one = h.Saved();

        // A command that changes nothing, and one that changes and is cancelled: Redo stays.
        h->BeginCmd();
        h->BeginCmd();
        h->AddLine(0, 90, 50, 90);
        ASSERT_EQ(h->CancelCmd(), True);
        h->BeginCmd();
        EXPECT_EQ(h.Saved(), one);
        ASSERT_EQ(h->IsCanRedo(), True);
        ASSERT_EQ(h->Redo(), True);
        EXPECT_EQ(h.Saved(), two);

        // New work after an undo: the undone step can never come back over it.
        ASSERT_EQ(h->Undo(), True);
        h->BeginCmd();
        h->AddCircle(100, 100, 10);
        const Bytes newWork = h.Saved();
        EXPECT_EQ(h->IsCanRedo(), False);
        h->BeginCmd();
        EXPECT_EQ(h->IsCanRedo(), False);
        EXPECT_EQ(h->Redo(), False);
        EXPECT_EQ(h.Saved(), newWork);
        // Undo takes back the new work, then the step before the undone one; Redo walks the
        // same way forward and stops at the new work.
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(h.Saved(), one);
        ASSERT_EQ(h->Redo(), True);
        EXPECT_EQ(h.Saved(), newWork);
        EXPECT_EQ(h->IsCanRedo(), False);
    }
}

// A command that only deleted, once undone, leaves no element carrying its number: the next
// command still gets a number of its own, so its Undo or CancelCmd takes back its work alone.
TEST(LibraryUndo, TheCommandAfterAnUndonePureDeletionIsAStepOfItsOwn) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "CancelCmd" : "BeginCmd, Undo");
        Host h;
        h->SetUndoCount(-1);
        h->BeginCmd();
        h->AddCircle(100, 100, 7);
        h->AddCircle(200, 100, 7);
        const Bytes circles = h.Saved();
        h->BeginCmd();
        const std::int32_t first = 1;
        ASSERT_EQ(h->Delete(1, &first), True);
        ASSERT_EQ(h->Undo(), True);
        ASSERT_EQ(h.Saved(), circles);
        h->BeginCmd();
        ASSERT_GT(h->AddLine(0, 0, 50, 50), 0);
        const Bytes withLine = h.Saved();
        EXPECT_EQ(h->IsCanRedo(), False); // new work ended the redo history

        if (cancel) {
            ASSERT_EQ(h->CancelCmd(), True);
            EXPECT_EQ(h.Saved(), circles);
            continue;
        }
        h->BeginCmd();
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(h.Saved(), circles);
        ASSERT_EQ(h->Redo(), True);
        EXPECT_EQ(h.Saved(), withLine);
        EXPECT_EQ(h->Redo(), False);
        // Then the line, then the circles' own command, one step each.
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(h.Saved(), circles);
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(h.LiveCount(), 0);
        EXPECT_EQ(h->Undo(), False);
    }
}

// ---- An element edited through its object keeps its place in the drawing ----

TEST(LibraryElementEdits, UndoOfAnElementObjectEditRestoresTheDrawOrder) {
    const std::vector<std::pair<const char*, std::function<void(DrawElement&)>>> edits = {
        {"SetAttr", [](DrawElement& e) { e.SetAttr(5, 0, 0, 0); }},
        {"Visible", [](DrawElement& e) { e.SetVisible(False); }},
        {"SetTag", [](DrawElement& e) { e.SetTag(77); }},
        {"SetUserAreaInt", [](DrawElement& e) { e.SetUserAreaInt(0, 12); }},
        {"SetUserAreaStr", [](DrawElement& e) { e.SetUserAreaStr(0, QStringLiteral("x")); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        Host h;
        h->BeginCmd();
        const std::int32_t first = h->AddLine(0, 0, 100, 0);
        h->AddLine(0, 0, 0, 100);
        h->AddCircle(50, 50, 20);
        h->BeginCmd();
        const Bytes before = h.Saved();
        edit(*h->GetDrawElement(first));
        const Bytes edited = h.Saved();
        ASSERT_NE(edited, before);
        h->BeginCmd();
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(h.Saved(), before);
        ASSERT_EQ(h->Redo(), True);
        EXPECT_EQ(h.Saved(), edited);
    }
}

// ---- The polygon boolean far from the origin ----

TEST(LibraryGeometry, PolygonBooleanOfRingsFarFromTheOrigin) {
    // Two squares of side s overlapping by half, at (o, o): union 1.5 s², intersection and
    // difference 0.5 s², as at the origin.
    struct Case {
        double origin;
        double side;
    };
    Host h;
    for (const Case c : {Case{0, 1}, Case{1e8, 1}, Case{1e7, 0.05}, Case{3e7, 0.2}}) {
        const double o = c.origin;
        const double s = c.side;
        const std::int16_t types[] = {0, 0, 0, 0, 0};
        const double ax[] = {o, o + s, o + s, o, o};
        const double ay[] = {o, o, o + s, o + s, o};
        const double bx[] = {o + s / 2, o + 1.5 * s, o + 1.5 * s, o + s / 2, o + s / 2};
        for (const auto& [flag, area] : {std::pair{2, 1.5}, {3, 0.5}, {1, 0.5}}) {
            SCOPED_TRACE("origin " + std::to_string(o) + ", side " + std::to_string(s) + ", flag " +
                         std::to_string(flag));
            std::int16_t count = 0;
            std::array<std::int16_t, 32> ring{}, codes{};
            std::array<double, 32> x{}, y{};
            ASSERT_EQ(h->GetBoolPolyLine(static_cast<std::int16_t>(flag), 5, types, ax, ay, 5,
                                         types, bx, ay, count, 32, ring.data(), codes.data(),
                                         x.data(), y.data()),
                      True);
            ASSERT_GE(count, 4);
            // The area of the one ring, about its first point.
            double twice = 0.0;
            for (int k = 0; k + 1 < count; ++k) {
                twice += (x[k] - x[0]) * (y[k + 1] - y[0]) - (x[k + 1] - x[0]) * (y[k] - y[0]);
            }
            EXPECT_NEAR(std::fabs(twice) / 2, area * s * s, 1e-6 * s * s);
        }
    }
}

// Circles of radius 30 at (o, o) and 20 at (o + 40, o) cross at (o + 26.25, o +- sqrt(210.9375)),
// and the first has four common tangents with one of radius 20 at (o + 100, o), wherever o lies:
// crossings, the crossing snap and tangents are worked out about the first centre, as the
// boolean is.
TEST(LibraryGeometry, CircleCrossingsSnapsAndTangentsFarFromTheOrigin) {
    const double h = std::sqrt(210.9375);
    for (const double o : {0.0, 1e8, 3e8, 1e9}) {
        SCOPED_TRACE("origin " + std::to_string(o));
        Host c;
        c->BeginCmd();
        ASSERT_EQ(c->AddCircle(o, o, 30), 1);
        ASSERT_EQ(c->AddCircle(o + 40, o, 20), 2);
        ASSERT_EQ(c->AddCircle(o + 100, o, 20), 3); // apart from the first
        const double tolerance = 1e-6 + o * 4e-16;

        std::int16_t count = 0, virtuals = 0;
        std::array<double, 4> x{}, y{}, vx{}, vy{};
        ASSERT_EQ(c->GetIntersectPoint(1, 2, count, 4, x.data(), y.data(), virtuals, 4, vx.data(),
                                       vy.data()),
                  True);
        ASSERT_EQ(count, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(x[i] - o, 26.25, tolerance);
            EXPECT_NEAR(std::fabs(y[i] - o), h, tolerance);
        }
        EXPECT_NEAR(y[0] + y[1] - 2 * o, 0.0, 2 * tolerance);

        // The snap to the crossing nearest a point beside it.
        ASSERT_EQ(c->SetViewArea(o, o - 70, o + 100, o + 70), True);
        double sx = 0, sy = 0;
        ASSERT_EQ(c->CrossPoint(False, o + 27, o + 15, sx, sy), True);
        EXPECT_NEAR(sx - o, 26.25, tolerance);
        EXPECT_NEAR(sy - o, h, tolerance);

        // Two outer and two inner tangents of the circles apart, each touching both.
        std::array<double, 8> x1{}, y1{}, x2{}, y2{};
        ASSERT_EQ(
            c->GetTangentLine(True, 1, 3, 8, count, x1.data(), y1.data(), x2.data(), y2.data()),
            True);
        EXPECT_EQ(count, 4);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(std::hypot(x1[i] - o, y1[i] - o), 30, 1e-6);
            EXPECT_NEAR(std::hypot(x2[i] - o - 100, y2[i] - o), 20, 1e-6);
        }
    }
}

// An arc far larger than the view, through the view's middle at (200, 140): drawn in pixel row
// 140 at x = 200, as a circle of the same radius is, however large the radius.
TEST(LibraryDraw, AnArcMuchLargerThanTheViewIsDrawnWhereItIs) {
    for (const double r : {1e3, 1e5, 1e6}) {
        for (const bool arc : {true, false}) {
            SCOPED_TRACE(std::string(arc ? "arc" : "circle") + " of radius " + std::to_string(r));
            Host h;
            ASSERT_EQ(h->SetViewArea(0, 0, 400, 280), True);
            const gdi::Rect all{0, 0, 400, 280};
            const auto paint = [&] {
                h->ReDraw();
                h->OnDraw(all, all);
                return h->ScreenImage() ? h->ScreenImage()->copy() : QImage();
            };
            const QImage empty = paint();
            h->BeginCmd();
            ASSERT_GT(arc ? h->AddArc2(200, 140 - r, r, 80, 100) : h->AddCircle(200, 140 - r, r),
                      0);
            const QImage screen = paint();
            ASSERT_FALSE(screen.isNull());
            std::vector<int> rows;
            for (int row = 0; row < 280; ++row) {
                if (screen.pixel(200, row) != empty.pixel(200, row)) {
                    rows.push_back(row);
                }
            }
            ASSERT_FALSE(rows.empty());
            EXPECT_NEAR(rows.front(), 140, 1);
            EXPECT_NEAR(rows.back(), 140, 1);
        }
    }
}

// ---- A grab move that changes nothing ----

TEST(LibraryGrab, StretchingAFrameAlongASideWithoutLengthIsNoUpdate) {
    Host h;
    EventLog log(*h);
    h->BeginCmd();
    std::int32_t line = h->AddLine(100, 100, 200, 100);
    h->BeginCmd();
    const Bytes before = h.Saved();
    ASSERT_GT(h->SetGrabPoint(1, 1, &line), 0); // a box frame: no height
    h.ClickHandle(200, 100);                    // a corner of the frame
    ASSERT_EQ(h->IsGrabSelect(), True);
    log.m_Events.clear();
    EXPECT_EQ(h->FixGrabPointPos(250, 150), False);
    for (const std::string& name : log.Names()) {
        EXPECT_NE(name, "grabupdated");
    }
    EXPECT_EQ(h.Saved(), before);
    // Nothing was recorded: the next Undo takes back the line's own command.
    EXPECT_EQ(h->IsDeleted(line), False);

    // The same frame moved by its centre handle is an update.
    h->ResetGrabPoint(0);
    ASSERT_GT(h->SetGrabPoint(1, 1, &line), 0);
    h.ClickHandle(150, 100);
    ASSERT_EQ(h->IsGrabSelect(), True);
    log.m_Events.clear();
    EXPECT_EQ(h->FixGrabPointPos(150, 130), True);
    EXPECT_EQ(log.Names().back(), "grabupdated");
    EXPECT_NE(h.Saved(), before);
}

// Every handle of every element kind, the corners and centre of box frames over elements and of
// frames without elements: a move onto the handle's own point is no update. FixGrabPointPos is
// FALSE, no event reaches the host, the drawing keeps its bytes (the element its number and its
// place over the paint beneath) and no undo step is recorded.
TEST(LibraryGrab, AMoveOntoTheHandlesOwnPointIsNoUpdate) {
    const double px[] = {60, 300, 260, 90};
    const double py[] = {60, 80, 220, 200};
    const double sx[] = {150, 230};
    const double sy[] = {150, 170};
    const double dimX[] = {120, 260};
    const double dimY[] = {120, 120};
    const double dspX[] = {190};
    const double dspY[] = {170};
    const double hatchX[] = {120, 260, 260, 120};
    const double hatchY[] = {90, 90, 200, 200};
    struct Kind {
        const char* name;
        std::function<std::int32_t(Host&)> add;
    };
    const Kind kinds[] = {
        {"point", [](Host& h) { return h->AddPoint(200, 140); }},
        {"line", [](Host& h) { return h->AddLine(50, 50, 150, 100); }},
        {"circle", [](Host& h) { return h->AddCircle(200, 140, 60); }},
        {"arc", [](Host& h) { return h->AddArc2(200, 140, 70, 20, 160); }},
        {"polyline", [&](Host& h) { return h->AddPoly(4, px, py); }},
        {"ellipse", [](Host& h) { return h->AddEllips(200, 140, 300, 140, 200, 200); }},
        {"elliptic arc",
         [](Host& h) { return h->AddEllipsArc(200, 140, 300, 140, 200, 200, 10, 200); }},
        {"Bezier curve", [&](Host& h) { return h->AddBezier(4, px, py); }},
        {"spline", [&](Host& h) { return h->AddSpline(4, px, py); }},
        {"string", [&](Host& h) { return h->AddString(1, sx, sy, QStringLiteral("grab me")); }},
        {"string along two points",
         [&](Host& h) { return h->AddString(2, sx, sy, QStringLiteral("grab me")); }},
        {"length dimension",
         [&](Host& h) { return h->AddLenDim(1, 2, dimX, dimY, 1, dspX, dspY, QString()); }},
        {"radius dimension",
         [&](Host& h) {
             return h->AddRadDim(1, 200, 140, 80, 1, dspX, dspY, 0, nullptr, nullptr, QString());
         }},
        {"paint", [&](Host& h) { return h->AddPaintPoly(4, hatchX, hatchY, 0x00ff00); }},
        {"hatch",
         [&](Host& h) {
             h.UseHatchPattern();
             return h->AddHatchPoly(0, 0, 4, hatchX, hatchY);
         }},
        {"part",
         [](Host& h) {
             const std::int32_t line = h->AddLine(0, 0, 40, 20);
             const double base[] = {0};
             if (h->DefPart(1, &line, 1, base, base, QStringLiteral("P")) != True) {
                 return 0;
             }
             return h->AddPart(QStringLiteral("P"), 180, 120, 0, 30, 2, False);
         }},
    };
    // Each grab set: element handles (flag 0), a box frame (1) and a rotate frame (2).
    const auto check = [](Host& h, EventLog& log, std::int16_t set, const std::string& what) {
        ASSERT_GT(set, 0) << what;
        std::int16_t flag = 0, count = 0;
        std::array<double, 64> x{}, y{};
        ASSERT_EQ(h->GetGrabPoint(set, flag, count, 64, x.data(), y.data()), True) << what;
        ASSERT_GT(count, 0) << what;
        const Bytes before = h.Saved();
        for (int i = 0; i < std::min<int>(count, 64); ++i) {
            if (x[i] < 1 || x[i] > 399 || y[i] < 1 || y[i] > 279) {
                continue; // not on the screen: no click reaches it
            }
            SCOPED_TRACE(what + ", handle " + std::to_string(i));
            log.m_Events.clear();
            h.ClickHandle(x[i], y[i]);
            if (flag >= 3 && i == 4) {
                continue; // a sector's fifth point is its arc's centre, no handle
            }
            ASSERT_EQ(h->IsGrabSelect(), True);
            ASSERT_FALSE(log.m_Events.empty());
            const controltest::Fired picked = log.m_Events.front();
            ASSERT_EQ(picked.name, "grabselected");
            log.m_Events.clear();
            EXPECT_EQ(h->FixGrabPointPos(picked.x, picked.y), False);
            EXPECT_TRUE(log.m_Events.empty()) << log.m_Events.front().name;
            EXPECT_EQ(h->IsGrabSelect(), False);
            EXPECT_EQ(h.Saved(), before);
        }
    };
    for (const Kind& kind : kinds) {
        for (const std::int16_t flag : {0, 1, 2}) {
            const std::string what = std::string(kind.name) + ", set flag " + std::to_string(flag);
            Host h;
            EventLog log(*h);
            h->SetUndoCount(-1);
            h->BeginCmd();
            ASSERT_GT(h->AddPaintPoly(4, hatchX, hatchY, 0x0000ff), 0);
            h->BeginCmd();
            std::int32_t n = kind.add(h);
            ASSERT_GT(n, 0) << what;
            h->BeginCmd();
            check(h, log, h->SetGrabPoint(flag, 1, &n), what);
            // The element's own command is the one Undo takes back, then the paint's.
            h->ResetGrabPoint(0);
            h->BeginCmd();
            ASSERT_EQ(h->Undo(), True);
            EXPECT_EQ(h->IsDeleted(n), True) << what;
            EXPECT_EQ(h.LiveCount(), 1) << what;
        }
    }
    // Frames without elements: a rectangle and an annular sector.
    for (const std::int16_t flag : {1, 2, 3, 4}) {
        Host h;
        EventLog log(*h);
        const double ax[] = {100, 300, 200};
        const double ay[] = {60, 220, 40};
        check(h, log, h->SetGrabPointArea(flag, ax, ay), "area frame " + std::to_string(flag));
    }
}

// ---- Numbers that are not finite ----

TEST(LibraryAdd, NonFiniteCoordinatesAreRefusedByEveryMember) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Host h;
    h->BeginCmd();
    std::int32_t line = h->AddLine(0, 0, 100, 50);
    h->BeginCmd();
    const Bytes before = h.Saved();
    const double fx[] = {0, 10, nan, 30};
    const double fy[] = {0, 10, 20, 0};
    const double good[] = {0, 10, 20, 30};
    const std::vector<std::pair<const char*, std::function<std::int32_t()>>> calls = {
        {"AddPoint", [&] { return h->AddPoint(nan, 0); }},
        {"AddLine inf", [&] { return h->AddLine(0, 0, inf, 1); }},
        {"AddLine nan", [&] { return h->AddLine(nan, 0, 1, 1); }},
        {"AddPoly", [&] { return h->AddPoly(4, fx, fy); }},
        {"AddSpline", [&] { return h->AddSpline(4, fx, fy); }},
        {"AddBezier", [&] { return h->AddBezier(4, fx, fy); }},
        {"AddCircle", [&] { return h->AddCircle(0, 0, inf); }},
        {"AddCircle2", [&] { return h->AddCircle2(0, 0, 10, 0, nan, 5); }},
        {"AddArc", [&] { return h->AddArc(0, 0, 10, 10, 20, -inf); }},
        {"AddArc2", [&] { return h->AddArc2(0, 0, 10, 0, nan); }},
        {"AddArc3", [&] { return h->AddArc3(inf, 0, 10, 0, 0, 10); }},
        {"AddEllips", [&] { return h->AddEllips(0, 0, 10, 0, 0, inf); }},
        {"AddEllipsArc", [&] { return h->AddEllipsArc(0, 0, 10, 0, 0, 5, 0, nan); }},
        {"AddString", [&] { return h->AddString(1, fx + 2, fy, QStringLiteral("a")); }},
        {"AddDistributeString",
         [&] { return h->AddDistributeString(0, 0, inf, 0, QStringLiteral("ab")); }},
        {"AddLenDim", [&] { return h->AddLenDim(1, 2, good, fy, 1, fx + 2, fy, QString()); }},
        {"AddRadDim",
         [&] { return h->AddRadDim(1, 0, 0, nan, 1, good, fy, 0, nullptr, nullptr, QString()); }},
        {"AddPaintPoly", [&] { return h->AddPaintPoly(4, fx, fy, 0); }},
        {"AddHatchPoly", [&] { return h->AddHatchPoly(nan, 0, 4, good, fy); }},
        {"EditMove",
         [&] { return h->EditMove(1, &line, 0, 0, 0, 1, False, inf, 0) == True ? 1 : 0; }},
        {"EditCopy",
         [&] { return h->EditCopy(1, &line, 0, 0, nan, 1, False, 5, 0) == True ? 1 : 0; }},
        {"OffsetCopy", [&] { return h->OffsetCopy(1, &line, inf) == True ? 1 : 0; }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(), 0) << name;
    }
    EXPECT_EQ(h.Saved(), before);
    h->ZoomFit();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(h->GetViewArea(x1, y1, x2, y2), True);
    EXPECT_LT(std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}), 1e4);
}

// ---- A load that fails ----

TEST(LibraryFiles, ACutFileLeavesTheDrawingExactlyAsItWas) {
    Host source;
    source->BeginCmd();
    source->SetUserAreaStr(0, QStringLiteral("the file's own"));
    for (int i = 0; i < 1500; ++i) {
        source->AddLine(i, 0, i, 100);
        source->AddCircle(i, 200, 5);
    }
    const Bytes whole = source.Saved();
    const QString cut = source.Path("cut.dat");
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.left(whole.size() / 2));
    }

    Host h;
    h->BeginCmd();
    h->SetUserAreaStr(0, QStringLiteral("mine"));
    h->AddLine(0, 0, 10, 10);
    h->AddCircle(50, 50, 5);
    h->SetLineColor(3);
    h->BeginCmd();
    const Bytes before = h.Saved();
    EXPECT_EQ(h->LoadFile(cut), False);
    EXPECT_EQ(h.Saved(), before);
    EXPECT_EQ(h.LiveCount(), 2);
    EXPECT_EQ(h->GetUserAreaStr(0), QStringLiteral("mine"));
    // Nothing of the file is left, not even deleted: the next element is number 3.
    EXPECT_EQ(h->AddLine(0, 5, 10, 5), 3);
    EXPECT_EQ(h->IsCanRedo(), False);
}

} // namespace
