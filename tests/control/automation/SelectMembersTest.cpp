// The selection, crossing, delete, part-definition, undo, copy and move, clipboard and attribute
// members, driven as a host drives them.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"

#include "platform/clipboard/ClipboardStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using automation::False;
using automation::True;
using memberstest::EnsureApplication;

namespace {

// Each test gets a fresh control c and places its lines straight into the database, then works
// through the control's methods. The helpers turn what the database holds, such as selection, line
// ends and new numbers, into plain values that can be compared.
class SelectMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    std::int32_t AddLine(CVelmoraCtrl& control, double x1, double y1, double x2, double y2) {
        // Elements are appended and numbered from 1, so the count after adding is the new line's
        // number.
        Internals(control).Database().AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        return Internals(control).Database().GetCount();
    }
    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        return AddLine(c, x1, y1, x2, y2);
    }
    std::vector<std::int32_t> Selected() {
        std::vector<std::int32_t> numbers;
        // The selection list holds positions counted from 0, while the control's methods take
        // numbers counted from 1, hence the + 1.
        for (std::int32_t index : Internals(c).Database().GetSelectionList()) {
            numbers.push_back(index + 1);
        }
        return numbers;
    }
    // The end points of a live line; all NaN when the number names no live line.
    static std::array<double, 4> LineOf(CVelmoraCtrl& control, std::int32_t number) {
        const auto* line = dynamic_cast<const CLineElement*>(
            Internals(control).Database().GetElement(ElementNumber{number}));
        // Filled with NaN first: a comparison with NaN fails, so a missing line makes ExpectLine
        // fail instead of matching by chance or reading through a null pointer.
        std::array<double, 4> p;
        p.fill(std::nan(""));
        if (line != nullptr) {
            line->GetData(p[0], p[1], p[2], p[3]);
        }
        return p;
    }
    std::array<double, 4> LineOf(std::int32_t number) { return LineOf(c, number); }
    // The numbers of the elements made by the last copy or move.
    std::vector<std::int32_t> Updated() {
        std::array<std::int32_t, 16> groups{};
        std::array<std::int32_t, 16> numbers{};
        // The arrays have room for 16 entries, and the count is cut to that below so that the
        // result cannot run past them. The group numbers are asked for but not used.
        const std::int32_t n = c.GetUpdatedElmNo(16, groups.data(), numbers.data());
        return {numbers.begin(), numbers.begin() + std::min(n, 16)};
    }

    CVelmoraCtrl c;
};

// The ends are compared in order, so a line with the right ends the wrong way round fails. This is
// what lets the copy tests tell a turn from a reflection.
void ExpectLine(const std::array<double, 4>& got, const std::array<double, 4>& want) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-9) << "coordinate " << i;
    }
}

} // namespace

TEST_F(SelectMembers, WindowPolygonAndCrossingSelectionWithTheAppendFlag) {
    // One unit of world is one pixel, so the 10-pixel pick aperture is 10 units.
    const std::int32_t a = AddLine(0, 0, 40, 0);
    const std::int32_t b = AddLine(100, 100, 140, 100);
    const std::int32_t crossing = AddLine(20, -20, 20, 20);

    EXPECT_EQ(c.Select(False, -5, -5, 45, 5), 2); // a, and the crossing line it touches
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{a, crossing}));
    // With the append flag off, the new result replaces the old selection, so a and the crossing
    // line drop out and b alone is left.
    EXPECT_EQ(c.AreaSelect(False, 95, 95, 145, 105), 1);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{b}));
    // Appending keeps b and adds a and the crossing line, which makes 3. The result is the size of
    // the whole selection, not the number of elements just added.
    EXPECT_EQ(c.Select(True, -5, -5, 45, 5), 3);
    // An empty area: nothing with a cleared selection, the old count when appending.
    EXPECT_EQ(c.Select(True, 300, 300, 350, 350), 3);
    EXPECT_EQ(c.Select(False, 300, 300, 350, 350), 0);
    EXPECT_TRUE(Selected().empty());

    const double xs[] = {90, 150, 150, 90};
    const double ys[] = {90, 90, 110, 110};
    EXPECT_EQ(c.PolySelect(False, 4, xs, ys), 1);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{b}));

    // Selects what crosses the given element but not that element itself: a meets the crossing
    // line at (20, 0), b lies far off.
    EXPECT_EQ(c.CrossedSelect(False, crossing), 1);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{a}));
    // Seen from a, the element that crosses it is the crossing line, which joins a in the
    // selection and makes 2.
    EXPECT_EQ(c.CrossedSelect(True, a), 2);

    EXPECT_EQ(c.ClearSelect(), True);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectMembers, AddAndRemoveOneElement) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    // One row per call. The rows run in order on the same control, so each starts from the
    // selection the row before left, and the repeated add and remove fail for that reason.
    struct Step {
        const char* what;
        std::int32_t (CVelmoraCtrl::*member)(std::int32_t);
        std::int32_t number;
        std::int32_t result;
        std::size_t selected;
    };
    const Step steps[] = {
        {"add", &CVelmoraCtrl::AddSelect, a, True, 1},
        {"add again", &CVelmoraCtrl::AddSelect, a, False, 1},
        {"add out of range", &CVelmoraCtrl::AddSelect, 9, False, 1},
        {"remove", &CVelmoraCtrl::RemoveSelect, a, True, 0},
        {"remove unselected", &CVelmoraCtrl::RemoveSelect, a, False, 0},
    };
    // A refused call must leave the selection's size as it was, so the size is checked after every
    // step and not just the result.
    for (const Step& s : steps) {
        EXPECT_EQ((c.*s.member)(s.number), s.result) << s.what;
        EXPECT_EQ(Selected().size(), s.selected) << s.what;
    }
}

TEST_F(SelectMembers, DeleteUndoRedoThroughTheMembers) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t b = AddLine(0, 50, 10, 50);
    // Both deletions below fall into this one command, so a single Undo brings both lines back.
    c.BeginCmd();
    // Count 0 is the selection: nothing selected fails.
    EXPECT_EQ(c.Delete(0, nullptr), False);
    c.AddSelect(a);
    EXPECT_EQ(c.Delete(0, nullptr), True);
    EXPECT_EQ(c.IsDeleted(a), True);
    EXPECT_EQ(c.IsDeleted(b), False);
    // Numbers out of range or already deleted are skipped.
    const std::int32_t list[] = {99, a, b};
    // The list still counts as a success because b could be deleted, although 99 does not exist
    // and a is gone already.
    EXPECT_EQ(c.Delete(3, list), True);
    EXPECT_EQ(c.IsDeleted(b), True);

    EXPECT_EQ(c.IsCanUndo(), True);
    EXPECT_EQ(c.Undo(), True);
    EXPECT_EQ(c.IsDeleted(a), False);
    EXPECT_EQ(c.IsDeleted(b), False);
    EXPECT_EQ(c.IsCanRedo(), True);
    EXPECT_EQ(c.Redo(), True);
    EXPECT_EQ(c.IsDeleted(a), True);
    EXPECT_EQ(c.Undo(), True);
    // After the Undo the deletion could still be repeated. Clearing the redo steps gives that up
    // and leaves the drawing as the Undo left it, with a live.
    EXPECT_EQ(c.ClearRedo(), True);
    EXPECT_EQ(c.IsCanRedo(), False);
    EXPECT_EQ(c.Redo(), False);
    EXPECT_EQ(c.IsDeleted(a), False);

    // Undo drops every grab set, also when there is nothing to undo.
    c.Compress();
    // Compress has left nothing to undo, so the Undo below returns false and must still drop this
    // grab set.
    ASSERT_GT(c.SetGrabPoint(0, 1, &b), 0);
    EXPECT_EQ(c.IsCanUndo(), False);
    EXPECT_EQ(c.Undo(), False);
    EXPECT_EQ(Internals(c).Grab().GetSetCount(), 0);
}

TEST_F(SelectMembers, EditingAnEarlierElementKeepsItsNumberAndUndoBringsTheOldOneBack) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    // The line was added before this command, so writing to it now first makes a copy that Undo
    // can go back from.
    c.BeginCmd();
    // In the current command the element itself is written.
    auto* written =
        dynamic_cast<CLineElement*>(Internals(c).Database().MakeWritable(ElementNumber{a}));
    ASSERT_NE(written, nullptr);
    // The pointer is to the copy that now holds number a. The old line, now number 2, keeps its
    // end at x = 10.
    written->SetData(0, 0, 20, 0);
    EXPECT_EQ(Internals(c).Database().GetCount(), 2)
        << "a clone takes the number, the old one moves";
    ExpectLine(LineOf(a), {0, 0, 20, 0});

    EXPECT_EQ(c.Undo(), True);
    // After Undo the live line is the old one under the last number, not under a. Redo swaps them
    // back: a is live with its end at 20 and the last entry is deleted.
    EXPECT_EQ(Internals(c).Database().GetLiveCount(), 1);
    ExpectLine(LineOf(Internals(c).Database().GetCount()), {0, 0, 10, 0});
    EXPECT_EQ(c.Redo(), True);
    ExpectLine(LineOf(a), {0, 0, 20, 0});
    EXPECT_EQ(c.IsDeleted(Internals(c).Database().GetCount()), True);

    // The undo took back the current command, so what follows is a command of its own: the
    // element is copied once more, then written in place.
    Internals(c).Database().MakeWritable(ElementNumber{a});
    // The entries are now the two from before and one more copy. The second call finds an element
    // that already belongs to the running command, so the count stays at 3.
    EXPECT_EQ(Internals(c).Database().GetCount(), 3);
    Internals(c).Database().MakeWritable(ElementNumber{a});
    EXPECT_EQ(Internals(c).Database().GetCount(), 3);
}

TEST_F(SelectMembers, AnElementShownForAPickAndHiddenAgainLeavesNoUndoStep) {
    CDrawDatabase& db = Internals(c).Database();
    const auto hiddenAt = [&](std::int32_t n) { return db.GetElement(ElementNumber{n})->IsHidden(); };
    const std::int32_t a = AddLine(0, 0, 10, 0);
    const std::int32_t hidden = AddLine(0, 5, 10, 5);
    // The 0x80 bit hides the element and the low bits keep its colour, here 3. Written directly,
    // not through MakeWritable, so no copy is made.
    db.GetElement(ElementNumber{hidden})->SetColor(0x80 | 3);
    c.BeginCmd();
    // An earlier command hides one more, as the Visible write does: on a copy.
    db.MakeWritable(ElementNumber{a})->SetColor(0x80);
    // Starts an empty command after the hiding. Had SetVisibleForPick written in the ordinary way,
    // it would have to copy both elements into this command.
    c.BeginCmd();
    // Both lines lie inside the window, but hidden elements cannot be selected. Once shown, the
    // same window finds 2.
    ASSERT_EQ(c.Select(False, -5, -5, 15, 15), 0);
    const std::int32_t entries = db.GetCount();

    EXPECT_EQ(c.SetVisibleForPick(hidden, True), True);
    EXPECT_EQ(c.SetVisibleForPick(a, True), True);
    EXPECT_FALSE(hiddenAt(hidden));
    EXPECT_EQ(c.Select(False, -5, -5, 15, 15), 2);
    EXPECT_EQ(c.SetVisibleForPick(hidden, False), True);
    EXPECT_EQ(c.SetVisibleForPick(a, False), True);
    EXPECT_EQ(c.SetVisibleForPick(99, True), False);

    // The same elements, their colour byte as it was, and nothing in the running command: the
    // next Undo takes back the earlier hiding.
    EXPECT_EQ(db.GetCount(), entries);
    // The whole colour byte is compared, so showing and hiding must clear and set the hiding bit
    // without losing colour 3.
    EXPECT_EQ(db.GetElement(ElementNumber{hidden})->GetColor(), 0x80 | 3);
    // False because the running command holds nothing to cancel.
    EXPECT_EQ(c.CancelCmd(), False);
    EXPECT_TRUE(hiddenAt(a));
    EXPECT_EQ(c.Undo(), True);
    EXPECT_EQ(db.GetLiveCount(), 2);
    // Hiding a by way of a copy moved the old, visible line to the last number. Undo makes that
    // one live again, so it is looked up there.
    EXPECT_FALSE(hiddenAt(entries)) << "the line as it was before the hiding";
    EXPECT_TRUE(hiddenAt(hidden));
}

TEST_F(SelectMembers, CopyAndMoveTakeTheSelectionForCountZero) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    // The arguments after the list are the base point, the angle in degrees, the scale, a mirror
    // flag and the paste point.
    EXPECT_EQ(c.EditCopy(0, nullptr, 0, 0, 90, 1, False, 50, 50), False); // nothing selected
    c.AddSelect(a);
    EXPECT_EQ(c.EditCopy(0, nullptr, 0, 0, 90, 1, False, 50, 50), True);
    ASSERT_EQ(Updated().size(), 1u);
    // The end (10, 0) turned by 90 degrees about the base point is (0, 10), and moved to the paste
    // point it is (50, 60).
    ExpectLine(LineOf(Updated()[0]), {50, 50, 50, 60});
    // A scale of -1 reflects through the paste point.
    EXPECT_EQ(c.EditCopy(1, &a, 0, 0, 0, -1, False, 50, 50), True);
    ExpectLine(LineOf(Updated()[0]), {50, 50, 40, 50});
    // These three calls each give one axis a scale that is 0 or nearly 0, which would flatten the
    // result, and each is refused.
    EXPECT_EQ(c.EditCopyEx(1, &a, 0, 0, 0, 2, 0, False, 0, 0), False);
    EXPECT_EQ(c.EditMoveEx(1, &a, 0, 0, 0, 0.00001, 1, False, 0, 0), False);
    EXPECT_EQ(c.EditAreaCopyEx(1, &a, 0, -1, 5, 1, 0, 0, 0, 1, 0, False, 0, 0), False);
    // Mirrored: the local y axis flips before the rotation.
    EXPECT_EQ(c.EditCopyEx(1, &a, 0, 0, 90, 2, 1, True, 0, 0), True);
    // The end (10, 0) grows to (20, 0) by the x scale of 2. The flip leaves it there because its y
    // is 0, and the turn by 90 degrees takes it to (0, 20).
    ExpectLine(LineOf(Updated()[0]), {0, 0, 0, 20});
    // Only the piece inside the area is copied.
    EXPECT_EQ(c.EditAreaCopy(1, &a, 0, -1, 5, 1, 0, 0, 0, 1, False, 0, 100), True);
    // The area spans x from 0 to 5, so the line is cut at x = 5 and the piece is moved up by 100.
    ExpectLine(LineOf(Updated()[0]), {0, 100, 5, 100});

    c.BeginCmd();
    // The selection still holds a, as copying did not change it. A move deletes the original and
    // makes a new element, so the moved line is found through Updated and Undo revives a.
    EXPECT_EQ(c.EditMove(0, nullptr, 0, 0, 0, 1, False, 0, 30), True);
    EXPECT_EQ(c.IsDeleted(a), True);
    ExpectLine(LineOf(Updated()[0]), {0, 30, 10, 30});
    EXPECT_EQ(c.Undo(), True);
    EXPECT_EQ(c.IsDeleted(a), False);
}

TEST_F(SelectMembers, ClipboardCopyAndPasteRoundTripBetweenControls) {
    CVelmoraCtrl other;
    // The clipboard is shared between controls and outlives a test, so anything left there would
    // make the paste into the other control below succeed.
    c.ClipboardEmpty();
    EXPECT_EQ(c.ClipboardCopy(0, nullptr, 0, 0), False); // nothing selected
    EXPECT_EQ(other.ClipboardPast(0, 0, 0, 1, False, False, False), False);

    const std::int32_t a = AddLine(10, 10, 20, 10);
    Internals(c).Database().GetElement(ElementNumber{a})->SetColor(5);
    EXPECT_EQ(c.ClipboardCopy(1, &a, 10, 10), True);
    EXPECT_EQ(other.IsClipboardAvailable(), True);

    EXPECT_EQ(other.ClipboardPast(100, 100, 90, 2, False, False, False), True);
    ASSERT_EQ(Internals(other).Database().GetLiveCount(), 1);
    // Relative to the copy's base point (10, 10) the line runs from (0, 0) to (10, 0). Scaled by 2
    // and turned by 90 degrees its end is (0, 20), which lands at (100, 120).
    ExpectLine(LineOf(other, 1), {100, 100, 100, 120});
    EXPECT_EQ(Internals(other).Database().GetElement(ElementNumber{1})->GetColor(), 5);
    // The current layer option puts the copies on the layer in use.
    Internals(other).Settings().m_CurrentLayer = 7;
    EXPECT_EQ(other.ClipboardPastEx(0, 0, 0, 1, False, True, False, False, False), True);
    EXPECT_EQ(Internals(other).Database().GetElement(ElementNumber{2})->GetLayer(), 7);

    // Either control may empty the shared clipboard: here the one that pasted does it, not the one
    // that copied.
    EXPECT_EQ(other.ClipboardEmpty(), True);
    EXPECT_EQ(other.ClipboardPast(0, 0, 0, 1, False, False, False), False);
}

TEST_F(SelectMembers, AttributeChangesByCopyAndInPlace) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    c.BeginCmd();
    // Colour 40 is out of range and leaves the colour; the others change.
    const std::int32_t changed = c.AttrChange(a, 40, 3, 2, 9);
    ASSERT_NE(changed, 0);
    // The change is made on a copy with a new number and the old element is deleted, which is what
    // lets Undo bring it back.
    EXPECT_NE(changed, a);
    EXPECT_EQ(c.IsDeleted(a), True);
    const CDrawElement* e = Internals(c).Database().GetElement(ElementNumber{changed});
    // The old element is deleted by now, so it is read by its position: number 1 is index 0.
    EXPECT_EQ(e->GetColor(), Internals(c).Database().GetElementAt(ElementIndex{0})->GetColor());
    EXPECT_EQ(e->GetLineType(), 3);
    EXPECT_EQ(e->GetLineWidth(), 2);
    EXPECT_EQ(e->GetLayer(), 9);
    EXPECT_EQ(c.Undo(), True);
    EXPECT_EQ(c.IsDeleted(a), False);
    EXPECT_EQ(c.AttrChange(99, 1, 1, 1, 1), 0);

    const std::int32_t count = Internals(c).Database().GetCount();
    // The direct change writes to the element itself: the same number comes back and the count
    // does not grow.
    EXPECT_EQ(c.AttrDirectChange(a, 6, -1, -1, -1), a);
    EXPECT_EQ(Internals(c).Database().GetElement(ElementNumber{a})->GetColor(), 6);
    EXPECT_EQ(Internals(c).Database().GetCount(), count);
}

TEST_F(SelectMembers, PartDefinitionFromTheSelectionWithRelativeBasePoints) {
    const std::int32_t a = AddLine(10, 20, 20, 20);
    AddLine(10, 20, 10, 30);
    c.Select(False, 0, 15, 30, 35);
    std::array<double, 12> bx{};
    std::array<double, 12> by{};
    for (int i = 0; i < 12; ++i) {
        // The points step by 1 in x and 2 in y, so each one can be told apart and a swap of the
        // axes would show.
        bx[i] = 10 + i;
        by[i] = 20 + 2 * i;
    }
    EXPECT_EQ(c.DefPart(0, nullptr, 0, bx.data(), by.data(), "door"), False);
    EXPECT_EQ(c.DefPart(-1, nullptr, 1, bx.data(), by.data(), "door"), False);
    // Twelve base points are given and the definition keeps the first 10. Count 0 takes the two
    // selected lines as its content.
    EXPECT_EQ(c.DefPart(0, nullptr, 12, bx.data(), by.data(), "door"), True);

    const CPartDefElement* def = Internals(c).Database().FindPartDef("DOOR");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetBaseCount(), 10);
    std::string name;
    int bases = 0;
    std::array<double, 10> xs{};
    std::array<double, 10> ys{};
    def->GetData(name, bases, xs.data(), ys.data());
    // Base points are stored relative to the first one, (10, 20). Point 3 is (13, 26), which
    // leaves (3, 6).
    EXPECT_EQ(xs[3], 3);
    EXPECT_EQ(ys[3], 6);
    ASSERT_EQ(def->GetChildCount(), 2);
    CDrawElement* child = nullptr;
    def->GetChild(0, &child);
    std::array<double, 4> first{};
    static_cast<const CLineElement&>(*child).GetData(first[0], first[1], first[2], first[3]);
    // The content is moved by the same base point, so the line from (10, 20) to (20, 20) starts at
    // the origin.
    ExpectLine(first, {0, 0, 10, 0});
    EXPECT_EQ(c.IsDeleted(a), False) << "the elements stay in the drawing";

    // A second definition of the name replaces the first.
    EXPECT_EQ(c.DefPart(1, &a, 1, bx.data(), by.data(), "DOOR"), True);
    ASSERT_NE(Internals(c).Database().FindPartDef("door"), def);
    EXPECT_EQ(Internals(c).Database().FindPartDef("door")->GetChildCount(), 1);
}

// An instance inside another definition draws the definition its name stands for: a part
// defined again, the definition taken back by Undo and brought back by Redo.
TEST_F(SelectMembers, AnInstanceInsideADefinitionFollowsItsPartDefinedAgainUndoneAndRedone) {
    CDrawDatabase& db = Internals(c).Database();
    const std::int32_t line = AddLine(0, 0, 10, 0);
    const double base[] = {0.0};
    ASSERT_EQ(c.DefPart(1, &line, 1, base, base, "DOOR"), True);
    // The instance carries both a pointer to the definition and its name. The name is what must
    // decide once DOOR is defined again.
    db.AddElement(
        std::make_unique<CPartElement>(db.FindPartDef("DOOR"), "DOOR", 0, 0, ElementTransform{}));
    const std::int32_t instance = db.GetCount();
    ASSERT_EQ(c.DefPart(1, &instance, 1, base, base, "WALL"), True);
    const CPartDefElement* wall = db.FindPartDef("WALL");
    ASSERT_NE(wall, nullptr);
    // Fetches the child anew on each call, because the definition it points to is expected to
    // change while the wall stays the same.
    const auto nestedDoor = [&] {
        CDrawElement* child = nullptr;
        wall->GetChild(0, &child);
        return static_cast<const CPartElement&>(*child).GetPartDef();
    };
    const CPartDefElement* first = db.FindPartDef("DOOR");
    EXPECT_EQ(nestedDoor(), first);

    // Puts the second DOOR in a command of its own, so that Undo takes back that definition and
    // leaves the wall and the first DOOR.
    c.BeginCmd();
    const std::int32_t other = AddLine(0, 0, 0, 10);
    ASSERT_EQ(c.DefPart(1, &other, 1, base, base, "DOOR"), True);
    const CPartDefElement* second = db.FindPartDef("DOOR");
    ASSERT_NE(second, first);
    EXPECT_EQ(nestedDoor(), second);
    ASSERT_EQ(c.Undo(), True);
    EXPECT_EQ(db.FindPartDef("DOOR"), first);
    EXPECT_EQ(nestedDoor(), first);
    ASSERT_EQ(c.Redo(), True);
    EXPECT_EQ(db.FindPartDef("DOOR"), second);
    EXPECT_EQ(nestedDoor(), second);
}

TEST_F(SelectMembers, ClearEmptiesTheDrawingDragsAndHandlesAndRepaintsUnlessLocked) {
    controltest::FakeSite site;
    c.AttachWindow(&site);
    c.OnSize(100, 100);
    // Both rounds use the same control: Clear empties the drawing, so the second round starts from
    // nothing as the first did.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        std::int32_t a = AddLine(0, 0, 10, 0);
        c.SetDrag(1, &a, 0, 0, 0, 1, False);
        c.SetDrag(1, &a, 0, 0, 0, 1, False);
        ASSERT_GT(c.SetGrabPoint(0, 1, &a), 0);
        c.SetDrawLock(locked ? True : False);
        // Taken after the setup, which may ask for repaints of its own, so that any rise comes
        // from Clear.
        const int invalidations = site.m_Invalidations;
        Internals(c).Settings().m_RedrawPending = 0;

        EXPECT_EQ(c.Clear(), True);
        EXPECT_EQ(Internals(c).Database().GetCount(), 0);
        EXPECT_EQ(Internals(c).Drag().GetDepth(), 0);
        EXPECT_EQ(Internals(c).Grab().GetSetCount(), 0);
        EXPECT_EQ(site.m_Invalidations > invalidations, !locked);
        EXPECT_EQ(Internals(c).Settings().m_RedrawPending, locked ? 0 : 1);
    }
    // The site is a local of this test and goes away before the fixture's control does, so the
    // window must be given up while the site still exists.
    c.DestroyWindow();
}

TEST_F(SelectMembers, IntersectionsOfElementsAndOfBareShapes) {
    const std::int32_t a = AddLine(0, 0, 10, 10);
    const std::int32_t b = AddLine(0, 10, 10, 0);
    const std::int32_t parallel = AddLine(0, 1, 10, 11);
    std::array<double, 4> x{}, y{}, vx{}, vy{};
    // Starting at -1 shows that a count of 0 was really written. Lines that do not meet give false
    // with both counts set to 0, while a deleted element gives false and leaves the counts alone.
    std::int16_t n = -1, vn = -1;
    EXPECT_EQ(c.GetIntersectPoint(a, b, n, 4, x.data(), y.data(), vn, 4, vx.data(), vy.data()),
              True);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(vn, 0);
    EXPECT_NEAR(x[0], 5, 1e-9);
    EXPECT_NEAR(y[0], 5, 1e-9);
    EXPECT_EQ(
        c.GetIntersectPoint(a, parallel, n, 4, x.data(), y.data(), vn, 4, vx.data(), vy.data()),
        False);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(vn, 0);
    // A deleted element: FALSE with the counts untouched.
    c.Delete(1, &b);
    n = vn = 7;
    EXPECT_EQ(c.GetIntersectPoint(a, b, n, 4, x.data(), y.data(), vn, 4, vx.data(), vy.data()),
              False);
    EXPECT_EQ(n, 7);

    // Bare shapes: a line through the centre of a quarter arc (degrees) and of a circle.
    const double line[] = {-20, 0, 20, 0};
    // Centre, radius, then start and end in degrees. The x axis would meet the full circle at -10
    // and 10, but the quarter from 0 to 90 has just the point at 10.
    const double arc[] = {0, 0, 10, 0, 90};
    const double circle[] = {0, 0, 10};
    // The number of points comes first, then x and y in turn. The path climbs through y = 0 at x =
    // 0 and falls through it at x = 10.
    const double poly[] = {3, -5, -5, 5, 5, 15, -5};
    // The last value is Pi / 2, so this angle is in radians, unlike the arc's. The quarter turn
    // puts the short radius along x, and the line meets the ellipse at -5 and 5.
    const double ellipse[] = {0, 0, 10, 5, 1.5707963267948966};
    const double other[] = {0, 0, 1, 1, 0, 1, 0};
    struct Case {
        std::int16_t t1;
        const double* d1;
        std::int16_t t2;
        const double* d2;
        std::int32_t result;
        std::int16_t real;
        double firstX;
    };
    // The arc and the circle are tried on both sides, since the order of the two shapes must not
    // matter. Kinds 7 and 9 are not accepted here and must give false with a count of 0.
    const Case cases[] = {
        {2, line, 4, arc, True, 1, 10},    {4, arc, 2, line, True, 1, 10},
        {2, line, 3, circle, True, 2, 10}, {3, circle, 2, line, True, 2, 10},
        {2, line, 5, poly, True, 2, 0},    {2, line, 6, ellipse, True, 2, 5},
        {2, line, 7, other, False, 0, 0},  {9, line, 2, line, False, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.t1 << "-" << k.t2);
        n = vn = 9;
        x.fill(0);
        EXPECT_EQ(c.GetIntersectPoint2(k.t1, k.d1, k.t2, k.d2, n, 4, x.data(), y.data(), vn, 4,
                                       vx.data(), vy.data()),
                  k.result);
        EXPECT_EQ(n, k.real);
        if (k.real > 0) {
            // The order of the points is not fixed, so the expected x may stand anywhere among the
            // n found.
            const double* found = std::find_if(
                x.begin(), x.begin() + n, [&](double v) { return std::abs(v - k.firstX) < 1e-6; });
            EXPECT_NE(found, x.begin() + n) << "x " << k.firstX;
        }
    }
}

TEST_F(SelectMembers, EveryMemberRefusesWhilePrinting) {
    const std::int32_t a = AddLine(0, 0, 10, 0);
    // Selected before the output mode is set, so there is a selection that the refused calls could
    // wrongly change.
    c.AddSelect(a);
    Internals(c).Settings().m_OutputMode = 1;
    std::int16_t n = 0, vn = 0;
    double x = 0, y = 0;
    const double base[] = {0};
    EXPECT_EQ(c.Select(False, -5, -5, 15, 5), 0);
    EXPECT_EQ(c.ClearSelect(), False);
    EXPECT_EQ(c.Delete(1, &a), False);
    EXPECT_EQ(c.Undo(), False);
    EXPECT_EQ(c.EditCopy(0, nullptr, 0, 0, 0, 1, False, 5, 5), False);
    EXPECT_EQ(c.ClipboardCopy(1, &a, 0, 0), False);
    EXPECT_EQ(c.AttrChange(a, 1, 1, 1, 1), 0);
    EXPECT_EQ(c.DefPart(1, &a, 1, base, base, "p"), False);
    EXPECT_EQ(c.GetIntersectPoint(a, a, n, 1, &x, &y, vn, 1, &x, &y), False);
    EXPECT_EQ(c.Clear(), False);
    Internals(c).Settings().m_OutputMode = 0;
    // One live, still selected line proves that the refused calls did nothing: a copy would have
    // raised the count, a delete or Clear would have removed the line, and Select or ClearSelect
    // would have touched the selection.
    EXPECT_EQ(Internals(c).Database().GetCount(), 1);
    EXPECT_EQ(c.IsDeleted(a), False);
    EXPECT_EQ(Internals(c).Database().GetSelectCount(), 1);
}
