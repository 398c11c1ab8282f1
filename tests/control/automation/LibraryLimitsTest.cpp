// The control used as a library at its limits, through its members alone: views and pastes that
// would leave the finite numbers, groups over an appended load, the kept undo steps of an undo
// limit, writes of what an element already holds, grabs that change nothing, part names' case
// and the crossings and tangents of small circles. Drawings are compared by the bytes of their
// saved files.
#include "LibraryHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using automation::False;
using automation::True;
using controltest::EventLog;
using librarytest::Bytes;
using librarytest::Host;

namespace {

bool AllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// ---- Views that would not be finite ----

// The view as the host reads it, and a click in the window's middle as the host hears of it.
struct ViewProbe {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double clickX = 0, clickY = 0;
};

ViewProbe Probe(Host& h, EventLog& log) {
    ViewProbe p;
    EXPECT_EQ(h->GetViewArea(p.x1, p.y1, p.x2, p.y2), True);
    log.m_Events.clear();
    h->OnLButtonDown(librarytest::LeftButton, 200, 140);
    h->OnLButtonUp(0, 200, 140);
    for (const controltest::Fired& f : log.m_Events) {
        if (f.name == "down") {
            p.clickX = f.x;
            p.clickY = f.y;
        }
    }
    return p;
}

bool IsFinite(const ViewProbe& p) {
    return AllFinite({p.x1, p.y1, p.x2, p.y2, p.x2 - p.x1, p.y2 - p.y1, p.clickX, p.clickY});
}

TEST(LibraryView, AViewWiderThanADoubleIsRefusedAndTheViewStays) {
    Host h;
    EventLog log(*h);
    h->BeginCmd();
    h->AddLine(0, 0, 100, 50);
    h->BeginCmd();
    ASSERT_EQ(h->SetViewArea(0, 0, 400, 280), True);
    const ViewProbe before = Probe(h, log);
    ASSERT_TRUE(IsFinite(before));
    // Boxes whose corners are finite but whose extent, or its widening to the window's shape,
    // is not; and one too small for a pixel to have a size.
    const double boxes[][4] = {{-1e308, -1e308, 1e308, 1e308},
                               {-1e308, 0, 1e308, 1},
                               {0, -1.7e308, 1, 1.7e308},
                               {0, 0, 1.7e308, 1e-300},
                               {0, 0, 1e-320, 1e-320}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::to_string(b[0]) + ", " + std::to_string(b[1]) + ", " +
                     std::to_string(b[2]) + ", " + std::to_string(b[3]));
        EXPECT_EQ(h->SetViewArea(b[0], b[1], b[2], b[3]), False);
        const ViewProbe after = Probe(h, log);
        EXPECT_EQ(after.x1, before.x1);
        EXPECT_EQ(after.y2, before.y2);
        EXPECT_EQ(after.clickX, before.clickX);
        EXPECT_EQ(after.clickY, before.clickY);
    }
    // The widest view that is still finite is taken, and clicks in it are finite.
    EXPECT_EQ(h->SetViewArea(-1e305, -1e305, 1e305, 1e305), True);
    EXPECT_TRUE(IsFinite(Probe(h, log)));
}

// Zoom out by 2 about a clicked point, as a host's zoom-out command does, until the control
// refuses: the view and every click stay finite all the way, the drawing saved at the widest
// view loads with its elements, and zooming in brings the view back.
TEST(LibraryView, ZoomingOutAboutAClickStopsAtTheWidestFiniteView) {
    Host h;
    EventLog log(*h);
    h->BeginCmd();
    h->AddLine(0, 0, 100, 50);
    h->AddCircle(200, 140, 30);
    h->BeginCmd();
    ASSERT_EQ(h->SetViewArea(0, 0, 400, 280), True);
    int zooms = 0;
    for (; zooms < 1100; ++zooms) {
        const ViewProbe p = Probe(h, log);
        ASSERT_TRUE(IsFinite(p)) << "after " << zooms << " zoom-outs";
        const double w = p.x2 - p.x1;
        const double hh = p.y2 - p.y1;
        if (h->SetViewArea(p.clickX - w, p.clickY - hh, p.clickX + w, p.clickY + hh) != True) {
            break;
        }
    }
    EXPECT_GT(zooms, 1000);
    EXPECT_LT(zooms, 1100);
    const QString path = h.Path("widest.dat");
    ASSERT_EQ(h->SaveFile(path), True);
    const Bytes saved = h.Saved();
    Host other;
    ASSERT_EQ(other->LoadFile(path), True);
    EXPECT_EQ(other.LiveCount(), 2);
    EXPECT_EQ(other.Saved(), saved);
    // Back in: each zoom-in about the middle halves the view.
    for (int i = 0; i < zooms; ++i) {
        const ViewProbe p = Probe(h, log);
        const double w = (p.x2 - p.x1) / 4;
        const double hh = (p.y2 - p.y1) / 4;
        ASSERT_EQ(h->SetViewArea(p.clickX - w, p.clickY - hh, p.clickX + w, p.clickY + hh), True);
    }
    const ViewProbe back = Probe(h, log);
    EXPECT_TRUE(IsFinite(back));
    EXPECT_LT(back.x2 - back.x1, 1e6);
}

// A drawing file whose header holds a view that is no number (written by an older control, or
// damaged in that field alone) loads with all its elements, the view fitted to them.
TEST(LibraryView, ADrawingWhoseSavedViewIsNotFiniteLoadsFitted) {
    Host h;
    h->BeginCmd();
    h->AddLine(0, 0, 100, 50);
    h->AddCircle(200, 140, 30);
    h->BeginCmd();
    const QString path = h.Path("view.dat");
    ASSERT_EQ(h->SaveFile(path), True);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The view's four numbers follow the tag, the record count and the scale.
    const double bad[] = {-INFINITY, NAN, INFINITY, 1e308};
    const int at = 16 + 4 + 8;
    ASSERT_GE(bytes.size(), at + 32);
    std::memcpy(bytes.data() + at, bad, sizeof bad);
    file.seek(0);
    file.write(bytes);
    file.close();

    Host other;
    EventLog log(*other);
    ASSERT_EQ(other->LoadFile(path), True);
    EXPECT_EQ(other.LiveCount(), 2);
    const ViewProbe p = Probe(other, log);
    EXPECT_TRUE(IsFinite(p));
    EXPECT_LE(p.x1, 0);
    EXPECT_GE(p.x2, 230);
    EXPECT_LT(p.x2 - p.x1, 1000);
}

// ---- Pastes and hatches at a huge scale ----

TEST(LibraryFinite, APasteOrPartHatchThatWouldNotStayFiniteIsRefused) {
    Host h;
    h.UseHatchPattern();
    h->BeginCmd();
    std::int32_t circle = h->AddCircle(200, 140, 30);
    const std::int32_t piece = h->AddLine(300, 20, 310, 30);
    const double base[] = {300, 20};
    ASSERT_EQ(h->DefPart(1, &piece, 1, base, base + 1, QStringLiteral("P")), True);
    // A part of one wide circle: at a scale of 1e300 its radius passes the largest double.
    const std::int32_t wide = h->AddCircle(300, 20, 1e9);
    ASSERT_EQ(h->DefPart(1, &wide, 1, base, base + 1, QStringLiteral("Q")), True);
    ASSERT_EQ(h->ClipboardCopy(1, &circle, 200, 140), True);
    h->BeginCmd();
    const Bytes before = h.Saved();
    const std::int32_t count = h->GetDrawElements()->GetCount();
    const double px[] = {0, 100, 100, 0};
    const double py[] = {0, 0, 100, 100};
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"ClipboardPast scale 1e300",
         [&] { return h->ClipboardPast(0, 0, 0, 1e300, False, False, False) == True; }},
        {"ClipboardPastEx scale -1e300",
         [&] {
             return h->ClipboardPastEx(0, 0, 0, -1e300, False, False, False, True, True) == True;
         }},
        {"AddHatchPartPoly scale 1e300",
         [&] {
             return h->AddHatchPartPoly(0, 0, 4, px, py, QStringLiteral("Q"), 1e300, 0, 0) != 0;
         }},
        {"AddHatchPartPoly scale 1e300, pitch 1",
         [&] {
             return h->AddHatchPartPoly(0, 0, 4, px, py, QStringLiteral("Q"), 1e300, 1, 1) != 0;
         }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(h.Saved(), before) << name;
        EXPECT_EQ(h->GetDrawElements()->GetCount(), count) << name;
        EXPECT_EQ(h->IsCanUndo(), True) << name;
    }
    // The same members at a scale that stays finite work, and what they make saves and loads.
    EXPECT_EQ(h->ClipboardPast(0, 0, 0, 2, False, False, False), True);
    EXPECT_GT(h->AddHatchPartPoly(0, 0, 4, px, py, QStringLiteral("P"), 2, 0, 0), 0);
    EXPECT_GT(h->AddHatchPartPoly(0, 0, 4, px, py, QStringLiteral("Q"), 1e-7, 0, 0), 0);
    const QString path = h.Path("pasted.dat");
    ASSERT_EQ(h->SaveFile(path), True);
    Host other;
    ASSERT_EQ(other->LoadFile(path), True);
    EXPECT_EQ(other.Saved(), h.Saved());
}

// ---- Groups over an appended load ----

// A grouped polyline deleted (or undone) keeps its group while a drawing is loaded into the
// drawing: Undo (or Redo) brings it back in its group.
TEST(LibraryGroups, ALoadIntoTheDrawingKeepsTheGroupsOfDeletedAndUndoneElements) {
    const double px[] = {10, 60, 60, 10};
    const double py[] = {10, 10, 40, 60};
    Host source;
    source->BeginCmd();
    source->AddLine(200, 200, 250, 220);
    const QString lineFile = source.Path("line.dat");
    ASSERT_EQ(source->SaveFile(lineFile), True);
    Host empty;
    const QString emptyFile = empty.Path("empty.dat");
    ASSERT_EQ(empty->SaveFile(emptyFile), True);

    const auto inGroup = [](Host& h) {
        const auto members = h->GetGroupElements(QStringLiteral("G2"));
        return members ? members->GetCount() : -1;
    };
    {
        SCOPED_TRACE("deleted, a drawing loaded, undone twice");
        Host h;
        h->BeginCmd();
        const std::int32_t poly = h->AddPoly(4, px, py);
        h->BeginCmd();
        ASSERT_GT(h->SetGroup(poly, QStringLiteral("G2")), 0);
        ASSERT_EQ(inGroup(h), 1);
        h->BeginCmd();
        std::vector<std::int32_t> live;
        for (std::int32_t n = 1; n <= h->GetDrawElements()->GetCount() + 4; ++n) {
            if (h->IsDeleted(n) == False) {
                live.push_back(n);
            }
        }
        ASSERT_EQ(h->Delete(static_cast<std::int32_t>(live.size()), live.data()), True);
        ASSERT_EQ(h.LiveCount(), 0);
        h->BeginCmd();
        ASSERT_EQ(h->LoadFile(lineFile), True);
        h->BeginCmd();
        ASSERT_EQ(h->Undo(), True);
        ASSERT_EQ(h->Undo(), True);
        EXPECT_EQ(inGroup(h), 1);
    }
    {
        SCOPED_TRACE("undone, an empty drawing loaded, redone");
        Host h;
        h->BeginCmd();
        const std::int32_t poly = h->AddPoly(4, px, py);
        ASSERT_GT(h->SetGroup(poly, QStringLiteral("G2")), 0);
        h->BeginCmd();
        const Bytes grouped = h.Saved();
        ASSERT_EQ(h->Undo(), True);
        ASSERT_EQ(h->LoadFile(emptyFile), True);
        ASSERT_EQ(h->Redo(), True);
        EXPECT_EQ(inGroup(h), 1);
        EXPECT_EQ(h.Saved(), grouped);
    }
}

// ---- The undo steps an undo limit keeps ----

// With an undo limit of two, the two newest commands that still hold a change can be undone:
// a command cancelled, or undone and then superseded by new work, takes none of the two.
TEST(LibraryUndo, AnUndoLimitCountsTheCommandsThatHoldAChange) {
    // One command: a line at x.
    const auto command = [](Host& h, double x) {
        h->BeginCmd();
        return h->AddLine(x, 10, x + 20, 30);
    };
    {
        SCOPED_TRACE("a cancelled command between");
        Host h;
        h->SetUndoCount(2);
        command(h, 10);                        // A
        const std::int32_t b = command(h, 40); // B
        h->BeginCmd();
        h->AddCircle(200, 140, 20);
        ASSERT_EQ(h->CancelCmd(), True);
        const std::int32_t d = command(h, 70); // D
        h->BeginCmd();
        EXPECT_EQ(h->Undo(), True);
        EXPECT_EQ(h->IsDeleted(d), True);
        EXPECT_EQ(h->IsCanUndo(), True);
        EXPECT_EQ(h->Undo(), True);
        EXPECT_EQ(h->IsDeleted(b), True);
        EXPECT_EQ(h->Undo(), False);
    }
    {
        SCOPED_TRACE("a command undone, then new work");
        Host h;
        h->SetUndoCount(2);
        const std::int32_t a = command(h, 10); // A
        command(h, 40);                        // B
        h->BeginCmd();
        ASSERT_EQ(h->Undo(), True);
        const std::int32_t c = command(h, 70); // C
        h->BeginCmd();
        EXPECT_EQ(h->Undo(), True);
        EXPECT_EQ(h->IsDeleted(c), True);
        EXPECT_EQ(h->Undo(), True);
        EXPECT_EQ(h->IsDeleted(a), True);
        EXPECT_EQ(h->Undo(), False);
    }
}

// ---- Writes of what an element already holds ----

// Each write of the tag or a user value an element of an earlier command already has is no
// edit: TRUE, the element keeps its number and entry, the drawing its bytes, and nothing is
// recorded (CancelCmd has nothing to take back). A different value is an edit.
TEST(LibraryEdits, WritingWhatAnElementAlreadyHoldsRecordsNoStep) {
    using Element = std::shared_ptr<DrawElement>;
    struct Write {
        const char* name;
        std::function<bool(const Element&, int)> write; // the value k
    };
    const std::uint8_t raw[][3] = {{1, 2, 3}, {4, 5, 6}};
    const std::vector<Write> writes = {
        {"SetTag", [](const Element& e, int k) { return e->SetTag(40 + k) == True; }},
        {"SetUserAreaInt",
         [](const Element& e, int k) {
             return e->SetUserAreaInt(6, static_cast<std::int16_t>(k)) == True;
         }},
        {"SetUserAreaLong",
         [](const Element& e, int k) { return e->SetUserAreaLong(8, 7 + k) == True; }},
        {"SetUserAreaSingle",
         [](const Element& e, int k) { return e->SetUserAreaSingle(12, 0.25f * k) == True; }},
        {"SetUserAreaDouble",
         [](const Element& e, int k) { return e->SetUserAreaDouble(16, 1.5 + k) == True; }},
        {"SetUserAreaStr",
         [](const Element& e, int k) {
             return e->SetUserAreaStr(24, k == 0 ? QStringLiteral("部屋")
                                                 : QStringLiteral("廊下")) == True;
         }},
        {"SetUserAreaBytes",
         [&raw](const Element& e, int k) { return e->SetUserAreaBytes(40, raw[k], 3) == True; }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        Host h;
        h->BeginCmd();
        const std::int32_t line = h->AddLine(0, 0, 100, 50);
        ASSERT_TRUE(w.write(h->GetDrawElement(line), 0));
        h->BeginCmd();
        const Bytes before = h.Saved();
        EXPECT_TRUE(w.write(h->GetDrawElement(line), 0));
        EXPECT_EQ(h.Saved(), before);
        EXPECT_EQ(h->GetDrawElements()->GetItem(0)->GetElmNo(), line);
        EXPECT_EQ(h->CancelCmd(), False);
        ASSERT_EQ(h->IsDeleted(line), False);
        // Another value is an edit of its own command.
        EXPECT_TRUE(w.write(h->GetDrawElement(line), 1));
        EXPECT_NE(h.Saved(), before);
        EXPECT_EQ(h->CancelCmd(), True);
        EXPECT_EQ(h.Saved(), before);
    }
}

// ---- A grab that changes nothing ----

// The host's open command stays open across a grab move that changes nothing: CancelCmd still
// takes that command back.
TEST(LibraryGrab, AMoveThatChangesNothingLeavesTheHostsCommandOpen) {
    Host h;
    h->BeginCmd();
    std::int32_t line = h->AddLine(100, 100, 200, 100);
    h->BeginCmd();
    const Bytes before = h.Saved();
    const std::int32_t added = h->AddLine(100, 200, 200, 250); // the host's open command
    ASSERT_GT(h->SetGrabPoint(1, 1, &line), 0);                // a box frame: no height
    h.ClickHandle(200, 100);                                   // a corner
    ASSERT_EQ(h->IsGrabSelect(), True);
    EXPECT_EQ(h->FixGrabPointPos(250, 150), False);
    // A handle moved onto its own point, likewise.
    h->ResetGrabPoint(0);
    ASSERT_GT(h->SetGrabPoint(0, 1, &line), 0);
    h.ClickHandle(100, 100);
    ASSERT_EQ(h->IsGrabSelect(), True);
    EXPECT_EQ(h->FixGrabPointPos(100, 100), False);
    h->ResetGrabPoint(0);
    EXPECT_EQ(h->CancelCmd(), True);
    EXPECT_EQ(h->IsDeleted(added), True);
    EXPECT_EQ(h.Saved(), before);
}

// ---- A move onto a handle's own point, on every handle of every element type ----

// Walks the element type codes of the control, makes each type the host can make (every kind
// of dimension), and for element handles, box frames and rotate frames presses each handle
// on the screen where GetGrabPoint puts it and moves it onto that very point: the handle
// pressed is the one there (a handle beside it is not taken instead), the move is no update
// (FALSE, no event, the same bytes) and nothing is recorded. Prints the places walked.
TEST(LibraryGrab, EveryHandleOfEveryElementTypeMovedOntoItsOwnPointIsNoUpdate) {
    const double px[] = {60, 300, 260, 90};
    const double py[] = {60, 80, 220, 200};
    const double two[] = {150, 230};
    const double twoY[] = {150, 170};
    const double defX[] = {260, 250, 150};
    const double defY[] = {180, 200, 100};
    const double dspX[] = {300, 320, 100, 90};
    const double dspY[] = {200, 220, 60, 50};
    const double boxX[] = {120, 260, 260, 120};
    const double boxY[] = {90, 90, 200, 200};
    QTemporaryDir files;
    const QString bitmap = files.filePath("square.bmp");
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(bitmap, "BMP"));
    }
    const QString metafile = files.filePath("line.emf");
    {
        Host maker;
        std::int32_t line = maker->AddLine(0, 0, 100, 50);
        ASSERT_EQ(maker->CreateEnhMetaFile(1, &line, metafile), True);
    }
    struct Maker {
        std::uint8_t type;
        const char* name;
        std::function<std::int32_t(Host&)> add;
    };
    const std::vector<Maker> makers = {
        {1, "point", [](Host& h) { return h->AddPoint(200, 140); }},
        {2, "line", [](Host& h) { return h->AddLine(50, 50, 150, 100); }},
        {3, "circle", [](Host& h) { return h->AddCircle(200, 140, 60); }},
        {4, "arc", [](Host& h) { return h->AddArc2(200, 140, 70, 20, 160); }},
        {5, "polyline", [&](Host& h) { return h->AddPoly(4, px, py); }},
        {6, "ellipse", [](Host& h) { return h->AddEllips(200, 140, 300, 140, 200, 200); }},
        {7, "elliptic arc",
         [](Host& h) { return h->AddEllipsArc(200, 140, 300, 140, 200, 200, 10, 200); }},
        {8, "Bezier curve", [&](Host& h) { return h->AddBezier(4, px, py); }},
        {9, "length dimension",
         [&](Host& h) { return h->AddLenDim(1, 2, two, twoY, 1, dspX, dspY, QString()); }},
        {9, "length dimension with extension points",
         [&](Host& h) { return h->AddLenDim(12, 3, defX, defY, 1, dspX, dspY, QString()); }},
        {9, "radius dimension",
         [&](Host& h) {
             return h->AddRadDim(1, 200, 140, 80, 1, defX, defY, 1, dspX, dspY, QString());
         }},
        {9, "diameter dimension",
         [&](Host& h) {
             return h->AddRadDim(2, 200, 140, 80, 2, defX, defY, 4, dspX, dspY, QString());
         }},
        {9, "radius dimension of three points",
         [&](Host& h) {
             return h->AddRadDim(3, 200, 140, 80, 3, defX, defY, 2, dspX, dspY, QString());
         }},
        {9, "angle dimension",
         [&](Host& h) {
             return h->AddAngDim(300, 140, 200, 140, 200, 240, 1, defX, defY, 2, dspX, dspY,
                                 QString());
         }},
        {9, "fillet dimension",
         [&](Host& h) { return h->AddFilDim(100, 100, 250, 200, 2, defX, defY, QString()); }},
        {10, "text (a string taken apart)",
         [&](Host& h) {
             const std::int32_t string = h->AddString(1, two, twoY, QStringLiteral("ab\r\ncd"));
             if (string <= 0 || h->CompDecomp(string) != True) {
                 return 0;
             }
             const auto all = h->GetDrawElements();
             return all->GetItem(all->GetCount() - 1)->GetElmNo();
         }},
        {11, "string", [&](Host& h) { return h->AddString(1, two, twoY, QStringLiteral("grab")); }},
        {11, "string along two points",
         [&](Host& h) { return h->AddString(2, two, twoY, QStringLiteral("grab me")); }},
        {12, "part",
         [](Host& h) {
             const std::int32_t line = h->AddLine(0, 0, 40, 20);
             const double base[] = {0};
             if (h->DefPart(1, &line, 1, base, base, QStringLiteral("P")) != True) {
                 return 0;
             }
             return h->AddPart(QStringLiteral("P"), 180, 120, 0, 30, 2, False);
         }},
        {14, "bitmap", [&](Host& h) { return h->AddBitmap(120, 90, 260, 200, bitmap); }},
        {15, "hatch",
         [&](Host& h) {
             h.UseHatchPattern();
             return h->AddHatchPoly(0, 0, 4, boxX, boxY);
         }},
        {17, "paint", [&](Host& h) { return h->AddPaintPoly(4, boxX, boxY, 0x00ff00); }},
        {18, "spline", [&](Host& h) { return h->AddSpline(4, px, py); }},
        {19, "metafile",
         [&](Host& h) { return h->AddMetaFile(False, 120, 90, 260, 200, metafile); }},
    };
    // Records, not figures: a part definition and a group-name record have no handles.
    const std::set<int> records = {13, 16};
    for (int type = 1; type <= 19; ++type) {
        const bool made = std::any_of(makers.begin(), makers.end(),
                                      [&](const Maker& m) { return m.type == type; });
        EXPECT_TRUE(made || records.count(type) != 0) << "element type " << type;
    }
    int walked = 0;
    for (const Maker& maker : makers) {
        for (const std::int16_t flag : {0, 1, 2}) {
            const std::string what = std::string(maker.name) + ", set flag " + std::to_string(flag);
            SCOPED_TRACE(what);
            Host h;
            EventLog log(*h);
            h->SetUndoCount(-1);
            h->BeginCmd();
            std::int32_t n = maker.add(h);
            ASSERT_GT(n, 0);
            ASSERT_EQ(h->GetDrawElement(n)->GetType(), maker.type);
            h->BeginCmd();
            const Bytes before = h.Saved();
            const std::int16_t set = h->SetGrabPoint(flag, 1, &n);
            ASSERT_GT(set, 0);
            std::int16_t setFlag = 0, count = 0;
            std::array<double, 64> x{}, y{};
            ASSERT_EQ(h->GetGrabPoint(set, setFlag, count, 64, x.data(), y.data()), True);
            int onScreen = 0;
            for (int i = 0; i < std::min<int>(count, 64); ++i) {
                if (x[i] < 1 || x[i] > 399 || y[i] < 1 || y[i] > 279) {
                    continue; // not on the screen: no press reaches it
                }
                SCOPED_TRACE("handle " + std::to_string(i));
                ++onScreen;
                log.m_Events.clear();
                h.ClickHandle(x[i], y[i]);
                ASSERT_EQ(h->IsGrabSelect(), True);
                ASSERT_FALSE(log.m_Events.empty());
                EXPECT_EQ(log.m_Events.front().name, "grabselected");
                EXPECT_EQ(log.m_Events.front().x, x[i]);
                EXPECT_EQ(log.m_Events.front().y, y[i]);
                log.m_Events.clear();
                EXPECT_EQ(h->FixGrabPointPos(x[i], y[i]), False);
                EXPECT_TRUE(log.m_Events.empty());
                EXPECT_EQ(h.Saved(), before);
            }
            EXPECT_GT(onScreen, 0);
            walked += onScreen;
            std::printf("  %s: %d handles, %d on the screen\n", what.c_str(), count, onScreen);
            h->ResetGrabPoint(0);
            EXPECT_EQ(h->CancelCmd(), False); // nothing recorded
            EXPECT_EQ(h.Saved(), before);
        }
    }
    std::printf("  %d handles moved onto their own points\n", walked);
}

// ---- Part names ----

// A part pasted beside a definition of its name is renamed with the copy prefix, and a part
// file's first definition is named after the file: both names keep their case through save and
// load (save, load and save again keep the bytes), and the pasted instance is drawn from the
// renamed definition.
TEST(LibraryParts, APastedPartsNewNameKeepsItsCaseThroughSaveAndLoad) {
    Host h;
    h->BeginCmd();
    const std::int32_t piece = h->AddLine(0, 0, 40, 20);
    const double base[] = {0, 0};
    ASSERT_EQ(h->DefPart(1, &piece, 1, base, base + 1, QStringLiteral("P")), True);
    std::int32_t placed = h->AddPart(QStringLiteral("P"), 100, 100, 0, 0, 1, False);
    ASSERT_GT(placed, 0);
    ASSERT_EQ(h->ClipboardCopy(1, &placed, 100, 100), True);
    const QString partFile = h.Path("door.prt");
    ASSERT_EQ(h->SavePartFile(QStringLiteral("P"), partFile), True);
    h->BeginCmd();
    ASSERT_EQ(h->LoadPartFile(partFile), True);
    ASSERT_EQ(h->ClipboardPastEx(200, 100, 0, 1, False, False, False, False, True), True);
    std::vector<QString> names;
    const auto all = h->GetDrawElements();
    for (std::int32_t n = 1; n <= all->GetCount() + 4; ++n) {
        const auto e = h->GetDrawElement(n);
        QString name;
        std::int16_t count = 0;
        std::array<double, 10> x{}, y{};
        if (e && e->GetType() == 13 && e->GetPartDefData(name, count, x.data(), y.data()) == True) {
            names.push_back(name);
        }
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("P"), QStringLiteral("DOOR"),
                                           QStringLiteral("COPY_P")}));
    const QString path = h.Path("parts.dat");
    ASSERT_EQ(h->SaveFile(path), True);
    const Bytes saved = h.Saved();
    Host other;
    ASSERT_EQ(other->LoadFile(path), True);
    EXPECT_EQ(other.Saved(), saved);
    // The pasted instance shows: its extent is that of the line placed at (200, 100).
    const auto pasted = h->GetDrawElements()->GetItem(h->GetDrawElements()->GetCount() - 1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(pasted->GetArea(x1, y1, x2, y2), True);
    EXPECT_NEAR(x1, 200, 1e-9);
    EXPECT_NEAR(x2, 240, 1e-9);
}

// ---- Crossings and tangents of small circles ----

// The circles of LibraryGeometry's far-origin test a thousand times smaller (30 mm and 20 mm in
// a drawing kept in metres), wherever they lie: two crossings, four common tangents.
TEST(LibraryGeometry, SmallCirclesKeepTheirCrossingsAndTangents) {
    const double h = std::sqrt(210.9375) / 1000;
    for (const double scale : {1e-2, 1e-3, 1e-4}) {
        for (const double o : {0.0, 1000.0}) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", origin " + std::to_string(o));
            Host c;
            c->BeginCmd();
            ASSERT_EQ(c->AddCircle(o, o, 30 * scale), 1);
            ASSERT_EQ(c->AddCircle(o + 40 * scale, o, 20 * scale), 2);
            ASSERT_EQ(c->AddCircle(o + 100 * scale, o, 20 * scale), 3);
            const double tolerance = 1e-9 * scale * 1000 + o * 4e-16;
            std::int16_t count = 0, virtuals = 0;
            std::array<double, 4> x{}, y{}, vx{}, vy{};
            ASSERT_EQ(c->GetIntersectPoint(1, 2, count, 4, x.data(), y.data(), virtuals, 4,
                                           vx.data(), vy.data()),
                      True);
            ASSERT_EQ(count, 2);
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(x[i] - o, 26.25 * scale, tolerance);
                EXPECT_NEAR(std::fabs(y[i] - o), h * scale * 1000, tolerance);
            }
            std::array<double, 8> x1{}, y1{}, x2{}, y2{};
            ASSERT_EQ(
                c->GetTangentLine(True, 1, 3, 8, count, x1.data(), y1.data(), x2.data(), y2.data()),
                True);
            EXPECT_EQ(count, 4);
            for (int i = 0; i < count; ++i) {
                EXPECT_NEAR(std::hypot(x1[i] - o, y1[i] - o), 30 * scale, tolerance);
                EXPECT_NEAR(std::hypot(x2[i] - o - 100 * scale, y2[i] - o), 20 * scale, tolerance);
            }
        }
    }
}

} // namespace
