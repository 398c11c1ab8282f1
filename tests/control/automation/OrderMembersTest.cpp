// The decomposition, draw-order, display-override and picture-output members, and that every
// member of the selection, mask and order families is in the control's dispatch table.
#include "MembersTestSupport.h"
#include "ScreenProbe.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"

#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CTextElement.h"

#include "draw/DrawStyles.h"
#include "geometry/ElementTransform.h"

#include "platform/automation/DispatchTable.h"
#include "platform/clipboard/ClipboardStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using automation::False;
using automation::True;
using memberstest::EnsureApplication;

namespace {

// Colour and layer are cut to eight bits here, so a value outside 0 to 255 would wrap without
// notice.
std::unique_ptr<CLineElement> Line(double x1, double y1, double x2, double y2, int color = 1,
                                   int layer = 0) {
    auto line = std::make_unique<CLineElement>(x1, y1, x2, y2);
    line->SetColor(static_cast<std::uint8_t>(color));
    line->SetLayer(static_cast<std::uint8_t>(layer));
    return line;
}

// Puts elements straight into the control's database, so that a test's only commands are the ones
// it is about. The helpers return element numbers, which is what the control's members take;
// AddedAfter then finds what a member has appended.
class OrderMembers : public ::testing::Test {
protected:
    // Runs after the control c has been constructed but before the test body, so the application
    // exists by the time a test paints.
    void SetUp() override { EnsureApplication(); }

    // A new element goes at the end and numbers start at 1, so the count after adding is the new
    // element's number.
    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        Internals(c).Database().AddElement(std::move(element));
        return Internals(c).Database().GetCount();
    }
    // A part "door" of two lines on layers 4 and 5, and an instance of it at (100, 50) on
    // layer 7; the instance's number.
    std::int32_t AddDoor() {
        auto def = std::make_unique<CPartDefElement>("door", 0, nullptr, nullptr);
        def->AddChild(Line(0, 0, 10, 0, 2, 4));
        def->AddChild(Line(0, 0, 0, 5, 3, 5));
        // The address is taken before the definition is moved into the database, because the
        // instance has to refer to it afterwards. The definition takes a number of its own, so the
        // returned number is the one after it.
        CPartDefElement* definition = def.get();
        Add(std::move(def));
        ElementTransform placement;
        // Moves the part's origin to (100, 50) without turning or scaling it, so the child line
        // (0,0)-(10,0) stands at (100,50)-(110,50).
        GeomMakeTransform(GeomPoint{0, 0}, 0, 1, 1, 0, GeomPoint{100, 50}, &placement);
        auto part = std::make_unique<CPartElement>(definition, "door", 100, 50, placement);
        part->SetLayer(7);
        return Add(std::move(part));
    }
    // A hatch on layer 12 with an invisible boundary and two fill lines.
    std::int32_t AddHatch() {
        // The hatch is on layer 12 and its fill lines on layer 3, so a copy's layer tells whose
        // layer it took. The boundary is marked by its colour, ElementNeverDrawn.
        auto hatch = std::make_unique<CHatchElement>();
        hatch->SetLayer(12);
        hatch->AddChild(Line(0, 0, 100, 0, ElementNeverDrawn));
        hatch->AddChild(Line(0, 10, 100, 10, 2, 3));
        hatch->AddChild(Line(0, 20, 100, 20, 2, 3));
        return Add(std::move(hatch));
    }
    std::int32_t AddText() {
        TextStyle style;
        style.m_Height = 10.0f;
        style.m_Width = 5.0f;
        return Add(std::make_unique<CTextElement>(0, 0, &style, "AB"));
    }
    // The live elements numbered after `last`.
    std::vector<const CDrawElement*> AddedAfter(std::int32_t last) {
        // The count also covers numbers whose element is no longer live; GetElement gives null for
        // those and they are left out. The pointers still belong to the database, so use them
        // before an Undo or Clear.
        std::vector<const CDrawElement*> added;
        for (std::int32_t n = last + 1; n <= Internals(c).Database().GetCount(); ++n) {
            if (const CDrawElement* e = Internals(c).Database().GetElement(ElementNumber{n})) {
                added.push_back(e);
            }
        }
        return added;
    }

    CVelmoraCtrl c;
};

} // namespace

// Runs the same sequence over four members: refuse the wrong kind and bad numbers, refuse a
// deleted target, then accept that target once Undo has brought it back.
TEST_F(OrderMembers, DecompositionTakesOnlyLiveElementsOfItsKinds) {
    using Member = std::function<std::int32_t(CVelmoraCtrl&, std::int32_t)>;
    // The add function makes an element of the kind the member accepts and returns its number. It
    // works on the fixture's control, while the member is handed its control as an argument.
    struct Case {
        const char* what;
        std::function<std::int32_t()> add;
        Member member;
    };
    const Case cases[] = {
        {"part", [this] { return AddDoor(); },
         [](CVelmoraCtrl& k, std::int32_t n) { return k.PartDecomp(n); }},
        {"part keeping layers", [this] { return AddDoor(); },
         [](CVelmoraCtrl& k, std::int32_t n) { return k.PartDecompEx(n, 1); }},
        {"text", [this] { return AddText(); },
         [](CVelmoraCtrl& k, std::int32_t n) { return k.TextDecomp(n); }},
        {"hatch", [this] { return AddHatch(); },
         [](CVelmoraCtrl& k, std::int32_t n) { return k.CompDecomp(n); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one control, so each starts from an empty drawing.
        c.Clear();
        const std::int32_t line = Add(Line(0, 0, 1, 1));
        const std::int32_t target = k.add();
        c.BeginCmd();
        // Another kind, numbers out of range: refused.
        EXPECT_EQ(k.member(c, line), False);
        // Numbers start at 1, so 0 lies just below the range and the count plus one just above it.
        EXPECT_EQ(k.member(c, 0), False);
        EXPECT_EQ(k.member(c, Internals(c).Database().GetCount() + 1), False);

        // A deleted element is refused and stays deleted: nothing is copied back.
        c.Delete(1, &target);
        c.BeginCmd();
        // Taken after the deletion: if the refused call had appended copies before noticing that
        // its target was deleted, the count would have grown.
        const std::int32_t count = Internals(c).Database().GetCount();
        EXPECT_EQ(k.member(c, target), False);
        EXPECT_EQ(Internals(c).Database().GetCount(), count);
        EXPECT_EQ(c.IsDeleted(target), True);

        // The command opened after the deletion recorded nothing, since its only call was refused.
        // This single Undo must therefore reach back to the deletion itself.
        EXPECT_EQ(c.Undo(), True);
        ASSERT_EQ(c.IsDeleted(target), False);
        c.BeginCmd();
        // Same member and same number as in the refused call, so the deletion was the only reason
        // for that refusal.
        EXPECT_EQ(k.member(c, target), True);
    }
}

TEST_F(OrderMembers, PartDecompositionPlacesCopiesOnTheInstancesLayerAndUndoes) {
    for (const int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        c.Clear();
        const std::int32_t door = AddDoor();
        c.BeginCmd();
        EXPECT_EQ(c.PartDecompEx(door, keep), True);
        EXPECT_EQ(c.IsDeleted(door), True);
        // The instance has the highest number before the call, so whatever is numbered after it
        // was made by the decomposition.
        const auto copies = AddedAfter(door);
        ASSERT_EQ(copies.size(), 2u);
        // Without keeping, both copies take the instance's layer 7; with keeping, they stay on the
        // layers 4 and 5 of the definition's lines.
        EXPECT_EQ(copies[0]->GetLayer(), keep ? 4 : 7);
        EXPECT_EQ(copies[1]->GetLayer(), keep ? 5 : 7);
        double x1, y1, x2, y2;
        // The cast holds because AddDoor builds the part from lines only. The copy must carry the
        // instance's placement: (0,0)-(10,0) moved by (100, 50).
        static_cast<const CLineElement*>(copies[0])->GetData(x1, y1, x2, y2);
        EXPECT_EQ((std::array<double, 4>{x1, y1, x2, y2}),
                  (std::array<double, 4>{100, 50, 110, 50}));
        // Deleting the instance and adding the copies belong to one command, so one Undo must take
        // back both.
        EXPECT_EQ(c.Undo(), True);
        EXPECT_EQ(c.IsDeleted(door), False);
        EXPECT_TRUE(AddedAfter(door).empty());
    }
}

TEST_F(OrderMembers, HatchDecompositionKeepsOnlyItsPatternOnItsLayer) {
    const std::int32_t hatch = AddHatch();
    c.BeginCmd();
    EXPECT_EQ(c.CompDecomp(hatch), True);
    const auto copies = AddedAfter(hatch);
    // The hatch has three children; two copies mean that the boundary was left out.
    ASSERT_EQ(copies.size(), 2u);
    for (const CDrawElement* copy : copies) {
        EXPECT_EQ(copy->GetColor(), 2);
        // The fill lines were on layer 3, so 12 can only come from the hatch.
        EXPECT_EQ(copy->GetLayer(), 12);
        EXPECT_EQ(copy->GetTag(), 0);
    }
}

TEST_F(OrderMembers, DrawOrderMovesWithoutReviving) {
    controltest::ScreenProbe screen(c, 200);
    const std::int32_t a = Add(Line(10, 20, 190, 20));
    const std::int32_t b = Add(Line(10, 60, 190, 60));
    const std::int32_t d = Add(Line(10, 100, 190, 100));
    const std::int32_t slotCount = Internals(c).Database().GetCount();

    // Positions count from the front: the element added last is drawn on top and has position 1,
    // the rearmost has the slot count. ZOrder with 0 sends an element to the back, with 1 to the
    // front.
    EXPECT_EQ(c.GetZOrder(d), 1);
    EXPECT_EQ(c.ZOrder(d, 0), True);
    EXPECT_EQ(c.GetZOrder(d), slotCount);
    EXPECT_EQ(c.ZOrder(d, 1), True);
    EXPECT_EQ(c.GetZOrder(d), 1);
    EXPECT_EQ(c.ZOrder(99, 1), False);
    // An unknown number gives -1, which cannot be mistaken for a position.
    EXPECT_EQ(c.GetZOrder(99), -1);

    // a goes right after b: drawn in front of it.
    EXPECT_EQ(c.SetZOrder(a, b, 1), True);
    // One position less means directly in front. With 0 as the last argument the element goes
    // directly behind the other, one position more.
    EXPECT_EQ(c.GetZOrder(a), c.GetZOrder(b) - 1);
    EXPECT_EQ(c.SetZOrder(a, d, 0), True);
    EXPECT_EQ(c.GetZOrder(a), c.GetZOrder(d) + 1);

    // The same element twice, or a number out of range: nothing changes, and no element
    // leaves the draw order.
    const std::vector<std::int32_t> order = Internals(c).Database().GetDrawOrder();
    // SetZOrder answers True even for numbers it cannot use, where ZOrder answers False. The
    // result therefore shows nothing here, and the whole draw order is compared with the copy
    // taken before.
    EXPECT_EQ(c.SetZOrder(a, a, 1), True);
    EXPECT_EQ(c.SetZOrder(b, b, 0), True);
    EXPECT_EQ(c.SetZOrder(a, 99, 1), True);
    EXPECT_EQ(c.SetZOrder(0, a, 1), True);
    EXPECT_EQ(Internals(c).Database().GetDrawOrder(), order);

    // A deleted element moved in the order is still deleted and not drawn.
    c.Delete(1, &b);
    // The deleted element is brought to the front on purpose: had either move revived it, nothing
    // would cover it and its pixels would show.
    EXPECT_EQ(c.ZOrder(b, 1), True);
    EXPECT_EQ(c.SetZOrder(b, a, 1), True);
    EXPECT_EQ(c.IsDeleted(b), True);
    screen.Repaint();
    const unsigned back = screen.Palette(c.GetBackColor());
    // (100, 60) is the middle of the deleted line b. The middle of a, which is still live, is
    // checked as well, so an empty screen cannot pass.
    EXPECT_EQ(screen.At(100, 60), back);
    EXPECT_NE(screen.At(100, 20), back);
}

TEST_F(OrderMembers, DisplayOverridesAreCheckedStoredAndDrawn) {
    controltest::ScreenProbe screen(c, 200);
    const std::int32_t a = Add(Line(10, 100, 190, 100));
    struct Case {
        std::int16_t color, type, width;
        std::int32_t number;
        std::int32_t result;
    };
    // The first four cases each have a single bad value, a colour of 32 or -2, a line type of 32
    // or a width of 256; the next two have a bad element number. The valid case must stay last,
    // because the checks after the loop read the overrides it stores.
    const Case cases[] = {
        {32, 0, 0, a, False}, {-2, 0, 0, a, False}, {0, 32, 0, a, False}, {0, 0, 256, a, False},
        {0, 0, 0, 0, False},  {0, 0, 0, 9, False},  {5, 3, 2, a, True},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.DispElement(k.number, k.color, k.type, k.width), k.result)
            << k.color << " " << k.type << " " << k.width << " #" << k.number;
    }
    // Overrides are looked up by element index while the control's members take element numbers,
    // hence the conversion.
    const ElementIndex index = ToIndex(ElementNumber{a});
    EXPECT_EQ(Internals(c).Database().GetDisplayOverrides(index).m_Color, 5);
    EXPECT_EQ(Internals(c).Database().GetDisplayOverrides(index).m_LineType, 3);
    EXPECT_EQ(screen.At(100, 100), screen.Palette(5));

    // An RGB colour regardless of the element's colour index.
    EXPECT_EQ(c.DispElementEx(a, False, 99, 0x0000FF, -1, -1), True);
    // The colour passed in has red in its lowest byte and the probe reports red in its highest, so
    // 0x0000FF is seen as 0xFF0000. With False as the second argument the index 99 is not checked;
    // with True an index of 32 is refused.
    EXPECT_EQ(screen.At(100, 100), 0xFF0000u);
    EXPECT_EQ(c.DispElementEx(a, True, 32, 0, 0, 0), False);

    // -1 is the one negative value accepted: it means no override, so three of them return the
    // element to its own colour, line type and width.
    EXPECT_EQ(c.DispElement(a, -1, -1, -1), True);
    const DisplayOverrides none = Internals(c).Database().GetDisplayOverrides(index);
    EXPECT_EQ((std::array<int, 3>{none.m_Color, none.m_LineType, none.m_Width}),
              (std::array<int, 3>{-1, -1, -1}));

    // A deleted element takes overrides but is not drawn by them.
    c.Delete(1, &a);
    // The override is accepted for the deleted element, yet the pixel must stay in the background
    // colour.
    EXPECT_EQ(c.DispElement(a, 7, -1, -1), True);
    EXPECT_EQ(screen.At(100, 100), screen.Palette(c.GetBackColor()));
}

// Follows the picture members to both destinations. A store in memory stands in for the system
// clipboard, so the test can look at what was put there.
TEST_F(OrderMembers, MetafilesGoToTheClipboardAndToFiles) {
    auto store = std::make_unique<MemoryClipboardStore>();
    // The reference is taken before the store is moved into the control, which owns it from then
    // on; it stays good only while the control keeps this store.
    MemoryClipboardStore& clipboard = *store;
    c.SetClipboardStore(std::move(store));
    std::int32_t a = Add(Line(0, 0, 100, 50));

    EXPECT_EQ(c.CopyMeta(0, nullptr), False); // nothing selected
    EXPECT_FALSE(clipboard.HasPicture());
    EXPECT_EQ(c.CopyMeta(1, &a), True);
    ASSERT_TRUE(clipboard.HasPicture());
    EXPECT_GT(clipboard.Picture().m_Width, 0);
    // The output setting must read 0 once the copy has returned, so that later drawing is not
    // treated as metafile output.
    EXPECT_EQ(Internals(c).Settings().m_MetafileOutput, 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString enhanced = dir.filePath("a.emf");
    EXPECT_EQ(c.CreateEnhMetaFile(1, &a, enhanced), True);
    QFile file(enhanced);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 4);
    // The type of a metafile's first record is 1, stored with its low byte first.
    EXPECT_EQ(bytes[0], 1) << "an enhanced metafile starts with its header record";
    // The seven letters are stored as two bytes each, which makes 14. The length is given because
    // the text contains zero bytes, and the constructor would otherwise stop at the first one.
    const QByteArray description = QByteArray("V\0e\0l\0m\0o\0r\0a\0", 14);
    EXPECT_TRUE(bytes.contains(description));

    EXPECT_EQ(c.CreateMetaFile(1, &a, dir.filePath("b.wmf")), True);
    EXPECT_TRUE(QFile::exists(dir.filePath("b.wmf")));
    EXPECT_EQ(c.CreateMetaFile(1, &a, ""), False);
    // The folder does not exist, so the file cannot be created. That must come back as False, as
    // the empty path does above.
    EXPECT_EQ(c.CreateEnhMetaFile(1, &a, dir.filePath("missing/c.emf")), False);
}

TEST_F(OrderMembers, BitmapShowsTheRectangleWidenedToItsShape) {
    auto store = std::make_unique<MemoryClipboardStore>();
    MemoryClipboardStore& clipboard = *store;
    c.SetClipboardStore(std::move(store));
    // The rectangle 0..100 x 0..50 in a square bitmap shows y from -25 to 75: two pixels a unit.
    Add(Line(0, 70, 100, 70));
    // This line lies above the widened area, which ends at y = 75, so it must not appear in the
    // bitmap.
    Add(Line(0, 80, 100, 80));
    // Copied before the call, because making the bitmap needs a view and size of its own and the
    // control's must be the same afterwards.
    const std::array<double, 4> view = Internals(c).Settings().m_ViewArea;
    const gdi::Rect client = Internals(c).Settings().m_ClientRect;

    // A bitmap without width is refused outright, unlike the oversized one further down, for which
    // the call still succeeds.
    EXPECT_EQ(c.CopyBitmap(0, 50, 100, 0, 0, 200), False);
    EXPECT_EQ(c.CopyBitmap(0, 50, 100, 0, 200, 200), True);
    ASSERT_TRUE(clipboard.HasBitmap());
    // Refers to the picture held by the store, so the pixels are read before any later copy can
    // replace it.
    const ClipboardBitmap& bitmap = clipboard.Bitmap();
    ASSERT_EQ(bitmap.m_Width, 200);
    ASSERT_EQ(bitmap.m_Height, 200);
    // The background is converted to the same form as the bitmap's pixels so that the two can be
    // compared directly.
    const unsigned back =
        controltest::ScreenProbe::Rgb(Internals(c).Settings().PaletteColor(c.GetBackColor()));
    // Pixels lie row after row, 200 to a row, with row 0 at the top. A row counts as drawn as soon
    // as one pixel differs from the background.
    auto rowHasLine = [&](int row) {
        for (int x = 0; x < 200; ++x) {
            if (bitmap.m_Pixels[static_cast<std::size_t>(row * 200 + x)] != back) {
                return true;
            }
        }
        return false;
    };
    int drawnRows = 0;
    for (int row = 0; row < 200; ++row) {
        drawnRows += rowHasLine(row) ? 1 : 0;
    }
    // Only the line at y = 70 shows, on row 200 - (70 + 25) * 2 = 10.
    EXPECT_TRUE(rowHasLine(10) || rowHasLine(9) || rowHasLine(11));
    // Two rows leave room for a line that falls between pixels. More would mean that something
    // other than the line at y = 70 was drawn.
    EXPECT_LE(drawnRows, 2);
    EXPECT_EQ(Internals(c).Settings().m_ViewArea, view);
    EXPECT_EQ(Internals(c).Settings().m_ClientRect.right, client.right);

    // A bitmap too large to make, or a clipboard that cannot be opened: the clipboard keeps what
    // it had; the call still succeeds.
    EXPECT_EQ(c.CopyBitmap(0, 0, 10, 10, 32767, 32767), True);
    // The refused size leaves no other trace than this: the result was True, so only the old width
    // of 200 shows that the earlier bitmap is still there.
    EXPECT_EQ(clipboard.Bitmap().m_Width, 200);
    clipboard.SetCanOpen(false);
    EXPECT_EQ(c.CopyBitmap(0, 0, 10, 10, 20, 20), True);
    // Opened again before looking, so that the check finds the store in its normal state.
    clipboard.SetCanOpen(true);
    EXPECT_EQ(clipboard.Bitmap().m_Width, 200);
}

// Sets the output mode by hand instead of printing, calls members from each group, and then checks
// that the refused calls changed nothing.
TEST_F(OrderMembers, EveryMemberRefusesWhilePrinting) {
    std::int32_t a = Add(Line(0, 0, 10, 0));
    const std::int32_t door = AddDoor();
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.PartDecomp(door), False);
    EXPECT_EQ(c.ZOrder(a, 1), False);
    // While printing the answer is 0, which is neither a position, as those start at 1, nor the -1
    // given for an unknown number.
    EXPECT_EQ(c.GetZOrder(a), 0);
    EXPECT_EQ(c.SetZOrder(a, door, 1), False);
    EXPECT_EQ(c.DispElement(a, 1, 1, 1), False);
    EXPECT_EQ(c.CopyMeta(1, &a), False);
    EXPECT_EQ(c.CopyBitmap(0, 0, 10, 10, 10, 10), False);
    // Normal output is restored before the checks, so that they see the drawing itself and not
    // another refusal.
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(c.IsDeleted(door), False);
    EXPECT_EQ(Internals(c).Database().GetDisplayOverrides(ToIndex(ElementNumber{a})).m_Color, -1);
}

TEST(SelectionFamilies, EveryMemberIsInTheDispatchTable) {
    std::vector<std::string> errors;
    BuildControlDispatchTable(&errors);
    // The message is evaluated only when the check fails, and then the list has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Names and ids are written out here instead of being read from the control. Hosts may have
    // stored these numbers, so a changed id has to fail this test even if the table agrees with
    // itself.
    const std::pair<const char*, std::int32_t> members[] = {
        {"Select", 89},
        {"AreaSelect", 266},
        {"PolySelect", 315},
        {"MaskedSelect", 219},
        {"CrossedSelect", 237},
        {"ClearSelect", 121},
        {"RemoveSelect", 130},
        {"AddSelect", 196},
        {"GetIntersectPoint", 90},
        {"GetIntersectPoint2", 232},
        {"Delete", 91},
        {"DefPart", 92},
        {"Undo", 93},
        {"Redo", 94},
        {"IsCanUndo", 268},
        {"IsCanRedo", 269},
        {"ClearRedo", 270},
        {"Clear", 97},
        {"EditCopy", 95},
        {"EditCopyEx", 247},
        {"EditAreaCopy", 223},
        {"EditAreaCopyEx", 249},
        {"EditMove", 96},
        {"EditMoveEx", 248},
        {"ClipboardCopy", 297},
        {"ClipboardPast", 298},
        {"ClipboardPastEx", 347},
        {"IsClipboardAvailable", 299},
        {"ClipboardEmpty", 300},
        {"AttrChange", 183},
        {"AttrDirectChange", 265},
        {"ClearElementMask", 215},
        {"SetElementMask", 216},
        {"OffsetCopy", 229},
        {"PointInElm", 230},
        {"GetUpdatedElmNo", 240},
        {"IsDeleted", 264},
        {"SetGrabPoint", 250},
        {"SetGrabPointArea", 252},
        {"GetGrabPoint", 253},
        {"SetGrabRotateMode", 260},
        {"ResetGrabPoint", 251},
        {"IsGrabSelect", 278},
        {"FixGrabPointPos", 279},
        {"AddMarkLine", 254},
        {"AddMarkArc", 255},
        {"AddMarkCircle", 259},
        {"AddMarkEllips", 282},
        {"AddMarkEllipsArc", 283},
        {"AddMarkText", 256},
        {"AddMarkPaint", 257},
        {"MarkClear", 258},
        {"MarkRemove", 262},
        {"MarkZOrder", 316},
        {"UndoCount", 263},
        {"GetVersion", 284},
        {"GetBoolPolyLine", 333},
        {"LineTypeFigColor", 334},
        {"SetCurrentTag", 340},
        {"GetCurrentTag", 341},
        {"BitmapStretchMode", 344},
        {"SelectMode2", 348},
        {"PartDecomp", 197},
        {"PartDecompEx", 261},
        {"TextDecomp", 231},
        {"CompDecomp", 267},
        {"ZOrder", 185},
        {"GetZOrder", 331},
        {"SetZOrder", 339},
        {"DispElement", 212},
        {"DispElementEx", 314},
        {"CopyMeta", 184},
        {"CreateMetaFile", 242},
        {"CreateEnhMetaFile", 241},
        {"CopyBitmap", 301},
    };
    // The table belongs to the class, so this test needs neither a control nor the application.
    const automation::DispatchTable& table = CVelmoraCtrl::DispatchTableOfClass();
    for (const auto& [name, id] : members) {
        EXPECT_EQ(table.GetIdOfName(name), id) << name;
    }
}

// Calls a member the way a host does, by name and with the host's own values, to see that arrays
// and single numbers are both written back.
TEST(SelectionFamilies, ByNameCallsFillTheHostsArrays) {
    EnsureApplication();
    CVelmoraCtrl c;
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 10, 10, 0));
    using automation::SafeArray;
    using automation::Variant;
    // The arguments follow the order of the member's signature. Each array has room for two R8
    // entries, matching the 2 passed before them, and is passed inside its Variant so that the
    // results can be read from there.
    std::vector<Variant> args = {Variant::I4(1),
                                 Variant::I4(2),
                                 Variant::I2(0),
                                 Variant::I2(2),
                                 Variant::Array(SafeArray(automation::VarType::R8, 0, 2)),
                                 Variant::Array(SafeArray(automation::VarType::R8, 0, 2)),
                                 Variant::I2(0),
                                 Variant::I2(0),
                                 Variant::R8(0),
                                 Variant::R8(0)};
    Variant result;
    ASSERT_EQ(
        automation::Invoke(c, "GetIntersectPoint", automation::MemberKind::Method, args, result),
        automation::S_Ok);
    // True reaches the host as -1. The third argument went in as 0 and comes back as 1, for the
    // one point where the lines cross.
    EXPECT_EQ(result.ToI4(), -1);
    EXPECT_EQ(args[2].ToI2(), 1);
    // The first line is y = x and the second y = 10 - x, so they meet at (5, 5); the arrays hold x
    // and y separately, each in its first entry.
    EXPECT_NEAR(*args[4].AsArray().At(0).ToR8(), 5, 1e-9);
    EXPECT_NEAR(*args[5].AsArray().At(0).ToR8(), 5, 1e-9);
}
