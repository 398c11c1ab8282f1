// The part, layer, line-type, group and attribute-stack methods and the drawing's user area:
// placing part instances (and their relinking when the definition is replaced), the layer
// table by number and by name, pitches and figures of line types, group records and moving
// elements into groups, the attribute stack with the layer table, taking an element's
// attributes, and the byte rules of the user area. Last, every member of the two families in
// the dispatch table.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/DrawElement.h"

#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CStringElement.h"
#include "model/CUserAreaRecord.h"

#include "geometry/ElementTransform.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using automation::Bool;
using automation::False;
using automation::True;
using memberstest::EnsureApplication;

namespace {

// One control per test. The tests call the control's members as a host would and then check the
// result in its database and settings, reached through Internals(c). Code that goes to the
// database directly relies on the shared CurrentDrawSettings pointer being aimed at this control
// first, which SetUp and the helpers do.
class LayerMembers : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        CurrentDrawSettings = &Internals(c).Settings();
    }
    CDrawDatabase& Db() { return Internals(c).Database(); }
    // Aims CurrentDrawSettings at this control again before the lookup, so the tests need not do
    // it themselves. The result can be null: a loop over all numbers has to check it, as the
    // search for part instances does.
    CDrawElement* Element(std::int32_t number) {
        CurrentDrawSettings = &Internals(c).Settings();
        return Db().GetElement(ElementNumber{number});
    }
    // Gives the box as lowest x, lowest y, highest x, highest y. The element is used without a
    // null check, so the number must name one that is there.
    std::array<double, 4> Extent(std::int32_t number) {
        std::array<double, 4> box{};
        Element(number)->GetExtent(0, nullptr, box[0], box[1], box[2], box[3]);
        return box;
    }
    // Defines part `name` from one line; base points (0, 0) and (10, 0). The definition's
    // element number.
    std::int32_t DefineLinePart(const std::string& name, double x1, double y1, double x2,
                                double y2) {
        CurrentDrawSettings = &Internals(c).Settings();
        const double bx[] = {0, 10};
        const double by[] = {0, 0};
        auto definition = std::make_unique<CPartDefElement>(name, 2, bx, by);
        const std::int32_t line = c.AddLine(x1, y1, x2, y2);
        const std::int32_t numbers[] = {line};
        // Set again because a call into the control lies between this and the first assignment,
        // and the database is used directly from here on.
        CurrentDrawSettings = &Internals(c).Settings();
        // DefPart has to come before AddElement: it needs the definition object, and the move in
        // the next statement leaves the local pointer null.
        Db().DefPart(numbers, *definition, ElementTransform{});
        Db().AddElement(std::move(definition));
        // Element numbers start at 1 and a new element goes to the end, so the count after the
        // addition is the definition's own number.
        return Db().GetCount();
    }
    // Compares with a small tolerance, because turned boxes go through floating-point arithmetic
    // and need not come out as exact whole numbers.
    void ExpectBox(const std::array<double, 4>& got, const std::array<double, 4>& want,
                   const std::string& what) {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
        }
    }

    CVelmoraCtrl c;
};

} // namespace

// ---- Parts ----

TEST_F(LayerMembers, PartsArePlacedByTheirBasePoint) {
    DefineLinePart("Box", 0, 0, 10, 0);
    struct Case {
        const char* what;
        std::function<std::int32_t()> call;
        std::array<double, 4> box; // empty when refused
        // True by default, so that only the refused cases have to state it.
        bool placed = true;
    };
    // The chosen base point lands on the given position. With base 1 at (100, 50), the
    // definition's (10, 0) goes there and the line runs back to x = 90. A quarter turn at scale 2
    // makes the 10 long line run up the y axis to 20. AddPart accepts scale 0, whereas AddPartEx
    // refuses 0.00001 and takes 0.00002.
    const Case cases[] = {
        {"base 0, name in other case",
         [&] { return c.AddPart("bOX", 100, 50, 0, 0, 1, 0); },
         {100, 50, 110, 50}},
        {"base 1", [&] { return c.AddPart("BOX", 100, 50, 1, 0, 1, 0); }, {90, 50, 100, 50}},
        {"turned a quarter, doubled",
         [&] { return c.AddPart("Box", 0, 0, 0, 90, 2, 0); },
         {0, 0, 0, 20}},
        {"mirrored about its own y axis after a half turn",
         [&] { return c.AddPart("Box", 0, 0, 1, 180, 1, True); },
         {0, 0, 10, 0}},
        {"scale 0 collapses onto the point",
         [&] { return c.AddPart("Box", 7, 8, 0, 0, 0, 0); },
         {7, 8, 7, 8}},
        {"separate scales", [&] { return c.AddPartEx("Box", 0, 0, 0, 0, 3, 1, 0); }, {0, 0, 30, 0}},
        {"smallest separate scale",
         [&] { return c.AddPartEx("Box", 0, 0, 0, 0, 1, 0.00002, 0); },
         {0, 0, 10, 0}},
        {"base point past the definition's",
         [&] { return c.AddPart("Box", 0, 0, 2, 0, 1, 0); },
         {},
         false},
        {"base point past the ten", [&] { return c.AddPart("Box", 0, 0, 10, 0, 1, 0); }, {}, false},
        {"negative base point", [&] { return c.AddPart("Box", 0, 0, -1, 0, 1, 0); }, {}, false},
        {"unknown part", [&] { return c.AddPart("Boxes", 0, 0, 0, 0, 1, 0); }, {}, false},
        {"scale below the least",
         [&] { return c.AddPartEx("Box", 0, 0, 0, 0, 1, 0.00001, 0); },
         {},
         false},
    };
    for (const Case& k : cases) {
        // Read before the call, so that a refusal can be shown to add nothing and a placement to
        // add exactly one element.
        const std::int32_t before = Db().GetCount();
        const std::int32_t n = k.call();
        if (!k.placed) {
            EXPECT_EQ(n, 0) << k.what;
            EXPECT_EQ(Db().GetCount(), before) << k.what;
            continue;
        }
        ASSERT_EQ(n, before + 1) << k.what;
        const auto* part = dynamic_cast<const CPartElement*>(Element(n));
        ASSERT_NE(part, nullptr) << k.what;
        // The instance carries the name in capitals, however the definition or the call spelled
        // it.
        EXPECT_EQ(part->GetPartName(), "BOX") << k.what;
        ExpectBox(Extent(n), k.box, k.what);
    }
    // With the output mode set, both placing methods return 0 even for arguments that were
    // accepted above.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.AddPart("Box", 0, 0, 0, 0, 1, 0), 0);
    EXPECT_EQ(c.AddPartEx("Box", 0, 0, 0, 0, 1, 1, 0), 0);
    Internals(c).Settings().m_OutputMode = 0;
}

TEST_F(LayerMembers, PlacedPartsFollowANewDefinitionAndUndoTakesThemBack) {
    DefineLinePart("Box", 0, 0, 10, 0);
    const std::int32_t placed = c.AddPart("Box", 100, 0, 0, 0, 1, 0);
    ASSERT_NE(placed, 0);
    // Separates the redefinition from the first placement, so that the single Undo below takes
    // back the new definition and still leaves the instance placed before this line.
    Db().BeginCmd();

    // The part is made again from a longer line: the instance placed earlier shows it.
    DefineLinePart("BOX", 0, 0, 0, 30);
    // The instance is searched for by type, since relinking may leave it under another number.
    // Finding exactly one shows that the old and the relinked instance are not both live.
    std::vector<std::int32_t> instances;
    for (std::int32_t n = 1; n <= Db().GetCount(); ++n) {
        if (Element(n) && Element(n)->GetType() == ElementType::Part) {
            instances.push_back(n);
        }
    }
    ASSERT_EQ(instances.size(), 1u);
    const auto* part = static_cast<const CPartElement*>(Element(instances[0]));
    // The pointers are compared, not the names: both definitions are called BOX, so equal names
    // would not show which one the instance uses.
    EXPECT_EQ(part->GetPartDef(), Db().FindPartDef("BOX"));
    // Position and base point are kept while the shape changes: the new line from (0, 0) to (0,
    // 30), placed at (100, 0), gives a box from (100, 0) to (100, 30).
    ExpectBox(Extent(instances[0]), {100, 0, 100, 30}, "relinked");
    // A new placement takes the new definition too.
    ExpectBox(Extent(c.AddPart("box", 0, 0, 0, 0, 1, 0)), {0, 0, 0, 30}, "new placement");

    // Undo brings back the instance on the old definition.
    ASSERT_EQ(Db().Undo(), 1);
    ASSERT_NE(Element(placed), nullptr);
    ExpectBox(Extent(placed), {100, 0, 110, 0}, "after undo");
}

// ---- Layers ----

TEST_F(LayerMembers, LayersByNumber) {
    EXPECT_EQ(c.SetLayerNoInfo(5, QString::fromUtf8("壁"), 0, 0, True), True);
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 0); // a zero bActive leaves the current layer
    QString name = "old";
    // 7 is neither True nor False, so a flag the call fails to write shows up in the comparison.
    Bool active = 7, visible = 7, select = 7;
    EXPECT_EQ(c.GetLayerNoInfo(5, name, active, visible, select), True);
    EXPECT_EQ(name, QString::fromUtf8("壁"));
    EXPECT_EQ((std::array{active, visible, select}), (std::array{False, False, True}));

    // Flags from the host may be any non-zero value: the 3 for visible is stored as 1 and read
    // back as True (-1). The non-zero active flag also makes layer 5 the current one.
    EXPECT_EQ(c.SetLayerNoInfo(5, "Walls", -1, 3, 0), True);
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 5);
    EXPECT_EQ(Internals(c).Settings().m_Layers[5].m_Visible, 1);
    EXPECT_EQ(Internals(c).Settings().m_Layers[5].m_Selectable, 0);
    c.GetLayerNoInfo(5, name, active, visible, select);
    EXPECT_EQ((std::array{active, visible, select}), (std::array{True, True, False}));

    // Valid numbers run from 0 to 255. A refused read leaves the host's variables as they were,
    // and a refused write does not move the current layer although its active flag is set; the
    // check after the loop covers that.
    for (std::int16_t bad : {-1, 256, 32767}) {
        name = "kept";
        active = 7;
        EXPECT_EQ(c.GetLayerNoInfo(bad, name, active, visible, select), False) << bad;
        EXPECT_EQ(name, "kept");
        EXPECT_EQ(active, 7);
        EXPECT_EQ(c.SetLayerNoInfo(bad, "x", -1, 0, 0), False) << bad;
    }
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 5);
}

TEST_F(LayerMembers, LayersByNameAreMatchedExactly) {
    std::int16_t number = -1;
    Bool active = 0, visible = 0, select = 0;
    // Layer 0 is "BaseLayer"; the lowest layer with an empty name is 1.
    EXPECT_EQ(c.GetLayerNameInfo("", number, active, visible, select), True);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(c.GetLayerNameInfo("BaseLayer", number, active, visible, select), True);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(active, True);
    EXPECT_EQ(c.GetLayerNameInfo("baselayer", number, active, visible, select), False);
    EXPECT_EQ(number, 0);

    // Two layers share one name, to show which of them a name stands for: the lowest number wins,
    // so layer 9 is changed and layer 12 keeps its visibility.
    c.SetLayerNoInfo(9, "Room", 0, -1, -1);
    c.SetLayerNoInfo(12, "Room", 0, -1, -1);
    EXPECT_EQ(c.SetLayerNameInfo("Room", -1, 0, -1), True);
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 9);
    EXPECT_EQ(Internals(c).Settings().m_Layers[9].m_Name, "Room");
    EXPECT_EQ(Internals(c).Settings().m_Layers[9].m_Visible, 0);
    EXPECT_EQ(Internals(c).Settings().m_Layers[12].m_Visible, 1);
    // The active flag is set here too, but the name differs in case and matches no layer, so layer
    // 9 stays current.
    EXPECT_EQ(c.SetLayerNameInfo("ROOM", -1, 0, 0), False);
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 9);

    // While the output mode is set, the layer count still answers, but lookups and changes are
    // refused. That layer 3 was left unnamed is read from the settings directly.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.GetLayerCount(), 256);
    EXPECT_EQ(c.GetLayerNameInfo("Room", number, active, visible, select), False);
    EXPECT_EQ(c.SetLayerNoInfo(3, "x", 0, 0, 0), False);
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(Internals(c).Settings().m_Layers[3].m_Name, "");
}

// ---- Line types ----

TEST_F(LayerMembers, LineTypePitchesAndNames) {
    const std::int16_t pitches[] = {5, -2};
    EXPECT_EQ(c.SetLineTypeDef(20, 2, pitches, QString::fromUtf8("破線")), True);
    std::int16_t count = 0;
    // GetLineTypeDef gets a bare pointer with no length, so the caller has to provide room for the
    // full 20 pitches a line type can hold.
    std::array<std::int16_t, 20> got{};
    QString name;
    EXPECT_EQ(c.GetLineTypeDef(20, count, got.data(), name), True);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(got[0], 5);
    EXPECT_EQ(got[1], -2);
    EXPECT_EQ(name, QString::fromUtf8("破線"));
    // The pattern length adds the sizes of the pitches without their signs: 5 + 2 = 7.
    EXPECT_EQ(Internals(c).Settings().m_LineTypes[20].m_PatternLength, 7);

    // One pitch more than the 20 allowed. Line type numbers end at 31, so 32 and -1 are refused as
    // well, and the definition stored first must survive all three calls.
    const std::vector<std::int16_t> many(21, 1);
    EXPECT_EQ(c.SetLineTypeDef(20, 21, many.data(), "x"), False);
    EXPECT_EQ(c.SetLineTypeDef(32, 1, pitches, "x"), False);
    EXPECT_EQ(c.SetLineTypeDef(-1, 1, pitches, "x"), False);
    EXPECT_EQ(Internals(c).Settings().m_LineTypes[20].m_PitchCount, 2);
    EXPECT_EQ(Internals(c).Settings().m_LineTypes[20].m_Name, "\x94\x6a\x90\xfc"); // 破線 in CP932
    EXPECT_EQ(c.GetLineTypeDef(32, count, got.data(), name), False);

    // No pitches: a solid line.
    EXPECT_EQ(c.SetLineTypeDef(20, -3, pitches, "solid"), True);
    // The negative count is accepted and stored as no pitches at all, so the length drops from 7
    // to 0 and the count reads back as 0.
    EXPECT_EQ(Internals(c).Settings().m_LineTypes[20].m_PatternLength, 0);
    c.GetLineTypeDef(20, count, got.data(), name);
    EXPECT_EQ(count, 0);
}

TEST_F(LayerMembers, LineTypeFigures) {
    EXPECT_EQ(c.AddLineTypeFigLine(3, 1, 3, 4, 3, 4), False); // both ends coincide
    // Figures with nothing to draw are refused: a circle of radius 0, an arc whose two angles are
    // equal, an arc with a negative radius. So are line types outside 0 to 31 and pitch indexes
    // outside 0 to 19. None of these calls may leave a figure behind, hence the count of 0 at the
    // end.
    EXPECT_EQ(c.AddLineTypeFigCircle(3, 1, 0, 0, 0), False);
    EXPECT_EQ(c.AddLineTypeFigArc(3, 1, 0, 0, 5, 90, 90), False);
    EXPECT_EQ(c.AddLineTypeFigArc(3, 1, 0, 0, -5, 0, 90), False);
    EXPECT_EQ(c.AddLineTypeFigLine(32, 1, 0, 0, 1, 1), False);
    EXPECT_EQ(c.AddLineTypeFigLine(3, 20, 0, 0, 1, 1), False);
    EXPECT_EQ(c.AddLineTypeFigLine(3, -1, 0, 0, 1, 1), False);
    EXPECT_EQ(c.ClearLineTypeFig(3, 20), False);
    EXPECT_EQ(c.ClearLineTypeFig(-1, 0), False);
    EXPECT_EQ(Internals(c).Settings().m_LineTypes[3].m_Figures[1].m_Count, 0);

    EXPECT_EQ(c.AddLineTypeFigLine(3, 1, 1, 2, 3, 4), True);
    EXPECT_EQ(c.AddLineTypeFigCircle(3, 1, 5, 6, 7), True);
    EXPECT_EQ(c.AddLineTypeFigArc(3, 1, 8, 9, 10, 0, 900), True);
    // A reference into the live settings, so the later checks on the same variable see what the
    // following calls add and clear.
    const FigureList& list = Internals(c).Settings().m_LineTypes[3].m_Figures[1];
    ASSERT_EQ(list.m_Count, 3);
    EXPECT_EQ(list.m_Figures[0].m_FigureKind, 2);
    // The five parameters are shared by all three kinds. A line fills four, a circle three and an
    // arc all five; the places a kind does not use are 0.
    EXPECT_EQ(list.m_Figures[0].m_Params, (std::array<std::int16_t, 5>{1, 2, 3, 4, 0}));
    EXPECT_EQ(list.m_Figures[1].m_FigureKind, 3);
    EXPECT_EQ(list.m_Figures[1].m_Params, (std::array<std::int16_t, 5>{5, 6, 7, 0, 0}));
    EXPECT_EQ(list.m_Figures[2].m_FigureKind, 4);
    EXPECT_EQ(list.m_Figures[2].m_Params, (std::array<std::int16_t, 5>{8, 9, 10, 0, 900}));

    // Three figures are already there, so 17 more fill the list to its limit of 20.
    for (int i = 3; i < 20; ++i) {
        EXPECT_EQ(c.AddLineTypeFigCircle(3, 1, 0, 0, 1), True) << i;
    }
    EXPECT_EQ(c.AddLineTypeFigCircle(3, 1, 0, 0, 1), False); // the 21st
    EXPECT_EQ(c.ClearLineTypeFig(3, 1), True);
    EXPECT_EQ(list.m_Count, 0);
    // Clearing frees the places again: the call that was refused on the full list now succeeds.
    EXPECT_EQ(c.AddLineTypeFigCircle(3, 1, 0, 0, 1), True);
}

// ---- Groups ----

TEST_F(LayerMembers, CurrentGroupMakesOneRecordPerName) {
    // An empty name selects no group. It makes no record either, which the counts of 2 further
    // down confirm.
    EXPECT_EQ(c.SetCurrentGroup(""), True);
    EXPECT_EQ(Internals(c).Settings().m_CurrentGroup, 0);
    QString name = "x";
    EXPECT_EQ(c.GetCurrentGroup(name), True);
    EXPECT_EQ(name, "");

    EXPECT_EQ(c.SetCurrentGroup(QString::fromUtf8("部屋1")), True);
    // The same name a second time finds the existing record instead of making another.
    EXPECT_EQ(c.SetCurrentGroup(QString::fromUtf8("部屋1")), True);
    EXPECT_EQ(c.SetCurrentGroup("Other"), True);
    EXPECT_EQ(c.GetGroupCount(), 2);
    // Group records are elements of the drawing. The two of them are numbers 1 and 2, and the
    // current group is held as the record's element number, so "Other" gives 2.
    EXPECT_EQ(Db().GetCount(), 2);
    EXPECT_EQ(Internals(c).Settings().m_CurrentGroup, 2);
    EXPECT_EQ(c.GetCurrentGroup(name), True);
    EXPECT_EQ(name, "Other");
    // Elements take the current group.
    EXPECT_EQ(Element(c.AddLine(0, 0, 10, 0))->GetGroupId(), 2);

    // GetGroup counts from 0 in the order the groups were made, unlike the element numbers, which
    // start at 1.
    EXPECT_EQ(c.GetGroup(0, name), True);
    EXPECT_EQ(name, QString::fromUtf8("部屋1"));
    EXPECT_EQ(c.GetGroup(1, name), True);
    EXPECT_EQ(name, "Other");
    name = "kept";
    // Two groups give indexes 0 and 1. Anything outside is refused, and the host's string is left
    // alone.
    EXPECT_EQ(c.GetGroup(2, name), False);
    EXPECT_EQ(c.GetGroup(-1, name), False);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(c.SetCurrentGroup("other"), True); // names are case-sensitive: a third group
    EXPECT_EQ(c.GetGroupCount(), 3);
}

TEST_F(LayerMembers, SetGroupPutsACopyUnderANewNumber) {
    // The group is made first, then switched off while the line is added, so that the line belongs
    // to none. Switching it on again gives SetGroup a current group that it must hand back
    // unchanged.
    c.SetCurrentGroup("Before");
    const std::int32_t before = Internals(c).Settings().m_CurrentGroup;
    c.SetCurrentGroup("");
    const std::int32_t line = c.AddLine(0, 0, 10, 0);
    c.SetCurrentGroup("Before");
    // Keeps the move apart from the setup, so that one Undo reverts only the move.
    Db().BeginCmd();

    const std::int32_t moved = c.SetGroup(line, "Walls");
    ASSERT_GT(moved, line);
    // An element is not changed in place: the copy in the new group gets a higher number and the
    // original is deleted. A host must go on with the returned number.
    EXPECT_TRUE(Db().IsDeleted(ElementNumber{line}));
    EXPECT_EQ(Element(moved)->GetGroupId(), Db().FindGroupId("Walls"));
    EXPECT_EQ(Internals(c).Settings().m_CurrentGroup, before); // the current group is given back
    ASSERT_EQ(Db().Undo(), 1);
    EXPECT_FALSE(Db().IsDeleted(ElementNumber{line}));
    EXPECT_EQ(Element(line)->GetGroupId(), 0);

    // Already in the group (none): nothing changes and no undo step is spent.
    const std::int32_t count = Db().GetCount();
    EXPECT_EQ(c.SetGroup(line, ""), line);
    EXPECT_EQ(Db().GetCount(), count);
    // In and out again with an empty name.
    const std::int32_t in = c.SetGroup(line, "Walls");
    // Each move deletes its source, so `line` is dead after the first call and can serve below as
    // a number that is refused.
    const std::int32_t again = c.SetGroup(in, "");
    ASSERT_GT(again, in);
    EXPECT_EQ(Element(again)->GetGroupId(), 0);
    // A number that names no live element.
    EXPECT_EQ(c.SetGroup(line, "Walls"), 0);
    EXPECT_EQ(c.SetGroup(0, "Walls"), 0);
    EXPECT_EQ(c.SetGroup(999, "Walls"), 0);
    EXPECT_EQ(Internals(c).Settings().m_CurrentGroup, before);

    // With the output mode set, even the group count answers 0 although groups exist. The last
    // check asks the database itself, to show that the refused call left no "Printing" record.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.SetGroup(again, "Walls"), 0);
    EXPECT_EQ(c.SetCurrentGroup("Printing"), False);
    EXPECT_EQ(c.GetGroupCount(), 0);
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(Db().FindGroupId("Printing"), 0);
}

TEST_F(LayerMembers, GroupElementIsTheObjectOfTheGroupsRecord) {
    c.SetCurrentGroup("A");
    c.SetCurrentGroup(QString::fromUtf8("部屋"));
    const std::shared_ptr<DrawElement> record = c.GetGroupElement(QString::fromUtf8("部屋"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetType(), ElementType::Group);
    // The second group made is element 2, so the object returned stands for the record and not for
    // a member of the group.
    EXPECT_EQ(record->GetElmNo(), 2);
    EXPECT_EQ(c.GetGroupElement("a"), nullptr); // exact names only
    EXPECT_EQ(c.GetGroupElement(""), nullptr);

    // The same property as a script reaches it: by name, with the group's name as argument,
    // answering with an object.
    automation::Variant args[] = {automation::Variant::BStr(u"A")};
    automation::Variant result;
    ASSERT_EQ(
        automation::Invoke(c, "GroupElement", automation::MemberKind::PropertyGet, args, result),
        automation::S_Ok);
    ASSERT_EQ(result.Type(), automation::VarType::Dispatch);
    EXPECT_EQ(std::dynamic_pointer_cast<DrawElement>(result.AsObject())->GetElmNo(), 1);

    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.GetGroupElement("A"), nullptr);
    Internals(c).Settings().m_OutputMode = 0;
    // "A" was made first and so is element 1. Once its record is deleted the name no longer finds
    // anything.
    const std::int32_t first[] = {1};
    Db().Delete(first);
    EXPECT_EQ(c.GetGroupElement("A"), nullptr);
}

// ---- Attributes and the attribute stack ----

TEST_F(LayerMembers, PopAttrRestoresWhatPushAttrSaved) {
    // Popping from an empty stack is refused.
    EXPECT_EQ(c.PopAttr(), False);
    // A reference, so the values read through it later are the ones the pops have put back.
    CDrawSettings& s = Internals(c).Settings();
    s.m_CurrentLayer = 2;
    c.SetLineColor(4);
    c.SetTextHeight2(5.0);
    c.SetDimArrowSize2(7.0);
    EXPECT_EQ(c.PushAttr(), True);

    // A temporary change: another current layer, layers hidden and renamed, other attributes.
    EXPECT_EQ(c.SetLayerNoInfo(8, "Temp", -1, 0, 0), True);
    EXPECT_EQ(c.SetLayerNoInfo(2, "Gone", 0, 0, 0), True);
    c.SetLineColor(9);
    c.SetLineType(3);
    c.SetTextHeight2(1.0);
    c.SetDimArrowSize2(1.0);
    c.SetCurrentGroup("Kept");
    const std::int16_t pitches[] = {4, -4};
    c.SetLineTypeDef(5, 2, pitches, "Kept");
    // Saves the changed state with colour 9. The first pop must therefore give 9 and only the
    // second the original 4.
    EXPECT_EQ(c.PushAttr(), True); // a second level
    c.SetLineColor(1);
    EXPECT_EQ(c.PopAttr(), True);
    EXPECT_EQ(c.GetLineColor(), 9);

    EXPECT_EQ(c.PopAttr(), True);
    EXPECT_EQ(s.m_CurrentLayer, 2);
    // The whole layer table comes back, not just the current layer: layer 8 loses its temporary
    // name and is visible again, and layer 2 can be selected again.
    EXPECT_EQ(s.m_Layers[8].m_Name, "");
    EXPECT_EQ(s.m_Layers[8].m_Visible, 1);
    EXPECT_EQ(s.m_Layers[2].m_Name, "");
    EXPECT_EQ(s.m_Layers[2].m_Selectable, 1);
    EXPECT_EQ(c.GetLineColor(), 4);
    EXPECT_EQ(c.GetLineType(), 0);
    EXPECT_EQ(c.GetTextHeight2(), 5.0);
    EXPECT_EQ(c.GetDimArrowSize2(), 7.0);
    // What the stack does not keep stays as changed.
    EXPECT_NE(s.m_CurrentGroup, 0);
    EXPECT_EQ(s.m_LineTypes[5].m_Name, "Kept");
    EXPECT_EQ(c.PopAttr(), False);

    // Leaves one entry on the stack. The refused push and pop must not touch it, so the size is
    // still 1 at the end.
    c.PushAttr();
    s.m_OutputMode = 1;
    EXPECT_EQ(c.PushAttr(), False);
    EXPECT_EQ(c.PopAttr(), False);
    s.m_OutputMode = 0;
    EXPECT_EQ(s.m_AttrStack.size(), 1u);
}

TEST_F(LayerMembers, SetElmAttrTakesTheElementsAttributes) {
    Internals(c).Settings().m_Scale = 2.0;
    c.SetLineColor(6);
    c.SetLineWidth(3);
    c.SetLineType(2);
    c.SetLineScale(1.5);
    Internals(c).Settings().m_CurrentLayer = 7;
    c.SetTextHeight2(8.0); // paper size: a world height of 4 at scale 2
    const double xs[] = {0}, ys[] = {0};
    const std::int32_t string = c.AddString(1, xs, ys, "a");
    ASSERT_NE(string, 0);
    // The hidden bit is stored in the colour value itself, so taking the colour over has to mask
    // it out.
    Element(string)->SetColor(6 | ElementHiddenBit);
    // Drawn while colour 6 is still set, so the deleted line can be told apart later from the
    // colour 1 set before it is read.
    const std::int32_t deleted = c.AddLine(0, 0, 10, 0);
    const std::int32_t numbers[] = {deleted};
    Db().Delete(numbers);

    // Every attribute is moved away from the string's values first; otherwise a value that
    // SetElmAttr failed to take over would go unnoticed.
    c.SetLineColor(1);
    c.SetLineWidth(1);
    c.SetLineType(0);
    c.SetLineScale(1.0);
    Internals(c).Settings().m_CurrentLayer = 0;
    c.SetTextHeight2(3.0);
    EXPECT_EQ(c.SetElmAttr(string), True);
    EXPECT_EQ(c.GetLineColor(), 6); // without the hidden bit
    EXPECT_EQ(c.GetLineWidth(), 3);
    EXPECT_EQ(c.GetLineType(), 2);
    EXPECT_EQ(c.GetLineScale(), 1.5);
    EXPECT_EQ(Internals(c).Settings().m_CurrentLayer, 7);
    EXPECT_NEAR(c.GetTextHeight2(), 8.0, 1e-6); // world height times the scale

    c.SetLineColor(1);
    EXPECT_EQ(c.SetElmAttr(deleted), True); // a deleted element still gives its attributes
    EXPECT_EQ(c.GetLineColor(), 6);
    // Elements are numbered from 1, and deleted + 1 lies just past the last one.
    for (std::int32_t bad : {0, -1, deleted + 1}) {
        EXPECT_EQ(c.SetElmAttr(bad), False) << bad;
    }
}

// ---- The drawing's user area ----

TEST_F(LayerMembers, UserAreaGrowsToTheEndOfEachValue) {
    EXPECT_EQ(c.SetUserAreaLong(10, 0x01020304), True);
    // The area ends where the value ends: position 10 plus the 4 bytes of a long gives 14. The
    // skipped bytes in front read as 0.
    EXPECT_EQ(c.GetUserAreaSize(), 14);
    EXPECT_EQ(c.GetUserAreaInt(0), 0);
    EXPECT_EQ(c.GetUserAreaInt(10), 0x0304); // little-endian
    EXPECT_EQ(c.GetUserAreaDouble(8), 0.0);  // bytes 8 to 15 are not all inside
    EXPECT_EQ(c.GetUserAreaLong(10), 0x01020304);

    // Positions need no alignment and values may overlap. This double fills bytes 3 to 10 and so
    // overwrites the first byte of the long at 10.
    EXPECT_EQ(c.SetUserAreaDouble(3, -2.5), True);
    EXPECT_EQ(c.SetUserAreaSingle(20, 1.25f), True);
    EXPECT_EQ(c.SetUserAreaInt(24, -2), True);
    // The values before it end at 20 + 4 = 24 and 24 + 2 = 26, so the string starts directly
    // behind them.
    EXPECT_EQ(c.SetUserAreaStr(26, QString::fromUtf8("㎡あa")), True);
    EXPECT_EQ(c.GetUserAreaSize(), 26 + 6); // two double-byte characters, one byte, the NUL
    EXPECT_EQ(c.GetUserAreaDouble(3), -2.5);
    EXPECT_EQ(c.GetUserAreaSingle(20), 1.25f);
    EXPECT_EQ(c.GetUserAreaInt(24), -2);
    EXPECT_EQ(c.GetUserAreaStr(26), QString::fromUtf8("㎡あa"));
    // Reading past the end gives an empty string. A negative position is refused for writing and
    // reads as 0, and neither changes the size.
    EXPECT_EQ(c.GetUserAreaStr(40), "");
    EXPECT_EQ(c.SetUserAreaInt(-1, 1), False);
    EXPECT_EQ(c.GetUserAreaInt(-1), 0);
    EXPECT_EQ(c.GetUserAreaSize(), 32);
}

TEST_F(LayerMembers, UserAreaBytesAreWrittenAndReadAsOneBlock) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(c.SetUserAreaBytes(3, bytes, 5), True);
    EXPECT_EQ(c.GetUserAreaSize(), 8); // grows to the end of the block, the gap zero
    EXPECT_EQ(c.GetUserAreaBytes(), (std::vector<std::uint8_t>{0, 0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c.GetUserAreaInt(3), 0x0201); // the values read the same bytes
    EXPECT_EQ(c.GetUserAreaBytes(4, 2), (std::vector<std::uint8_t>{2, 3}));
    // Ten bytes are asked for, but only bytes 6 and 7 are left of the 8.
    EXPECT_EQ(c.GetUserAreaBytes(6, 10), (std::vector<std::uint8_t>{4, 5})); // cut at the end
    // Position 8 is the size itself, just behind the last byte, so there is nothing to return.
    EXPECT_TRUE(c.GetUserAreaBytes(8).empty());
    EXPECT_TRUE(c.GetUserAreaBytes(-1).empty());

    // Refused, the area unchanged: a negative position or count, no bytes, a block that would
    // grow the area past its limit.
    EXPECT_EQ(c.SetUserAreaBytes(-1, bytes, 1), False);
    EXPECT_EQ(c.SetUserAreaBytes(0, bytes, -1), False);
    EXPECT_EQ(c.SetUserAreaBytes(0, nullptr, 1), False);
    // The block would end 3 bytes past the limit: MaxGrowSize - 2 + 5.
    EXPECT_EQ(c.SetUserAreaBytes(CUserAreaRecord::MaxGrowSize - 2, bytes, 5), False);
    EXPECT_EQ(c.GetUserAreaBytes(), (std::vector<std::uint8_t>{0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST_F(LayerMembers, UserAreaWritesMarkTheDrawingEditedAndWaitWhilePrinting) {
    // EditStart resets the edited flag, so what IsEdited reports comes from the calls after it.
    c.EditStart();
    EXPECT_EQ(c.ClearUserArea(), True);
    EXPECT_EQ(c.IsEdited(), False); // clearing does not count as a change
    EXPECT_EQ(c.SetUserAreaInt(0, 5), True);
    EXPECT_EQ(c.IsEdited(), True);
    // Reset again, so that the flag below can only come from the byte block.
    c.EditStart();
    // The same two bytes the value 5 already left there (little-endian): the write counts as a
    // change even though the contents stay equal.
    const std::uint8_t five[] = {5, 0};
    EXPECT_EQ(c.SetUserAreaBytes(0, five, 2), True);
    EXPECT_EQ(c.IsEdited(), True); // a byte block counts as a change like a value

    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.SetUserAreaInt(0, 6), False);
    EXPECT_EQ(c.SetUserAreaStr(0, "x"), False);
    // Would read as 6 if it were written; the 5 read back below shows that all the writes were
    // refused.
    const std::uint8_t six[] = {6, 0};
    EXPECT_EQ(c.SetUserAreaBytes(0, six, 2), False);
    EXPECT_EQ(c.ClearUserArea(), False);
    EXPECT_EQ(c.GetUserAreaInt(0), 5); // reads still answer
    EXPECT_EQ(c.GetUserAreaBytes(), (std::vector<std::uint8_t>{5, 0}));
    EXPECT_EQ(c.GetUserAreaSize(), 2);
    Internals(c).Settings().m_OutputMode = 0;
    EXPECT_EQ(c.ClearUserArea(), True);
    EXPECT_EQ(c.GetUserAreaSize(), 0);
}

// ---- Dispatch ----

TEST_F(LayerMembers, EveryMemberIsInTheDispatchTable) {
    // The numbers are part of the interface, since a host may bind to them instead of the names.
    // Changing one here to match the code would break such hosts.
    const std::pair<const char*, std::int32_t> members[] = {
        {"AddPoint", 189},
        {"AddLine", 70},
        {"AddPoly", 100},
        {"AddCircle", 71},
        {"AddCircle2", 182},
        {"AddArc", 72},
        {"AddArc2", 160},
        {"AddArc3", 209},
        {"AddEllips", 84},
        {"AddEllipsArc", 110},
        {"AddBezier", 73},
        {"AddSpline", 222},
        {"AddBitmap", 122},
        {"AddMetaFile", 243},
        {"AddString", 85},
        {"AddDistributeString", 88},
        {"AddLenDim", 111},
        {"AddRadDim", 112},
        {"AddAngDim", 113},
        {"AddFilDim", 114},
        {"AddPart", 118},
        {"AddPartEx", 244},
        {"GetLayerCount", 123},
        {"GetLayerNoInfo", 124},
        {"SetLayerNoInfo", 125},
        {"GetLayerNameInfo", 126},
        {"SetLayerNameInfo", 127},
        {"GetLineTypeDef", 158},
        {"SetLineTypeDef", 159},
        {"ClearLineTypeFig", 285},
        {"AddLineTypeFigLine", 286},
        {"AddLineTypeFigCircle", 287},
        {"AddLineTypeFigArc", 288},
        {"GetGroupCount", 131},
        {"GetGroup", 132},
        {"SetCurrentGroup", 133},
        {"GetCurrentGroup", 134},
        {"SetGroup", 180},
        {"SetElmAttr", 163},
        {"PushAttr", 161},
        {"PopAttr", 162},
        {"SetUserAreaInt", 164},
        {"GetUserAreaInt", 165},
        {"SetUserAreaLong", 166},
        {"GetUserAreaLong", 167},
        {"SetUserAreaSingle", 168},
        {"GetUserAreaSingle", 169},
        {"SetUserAreaDouble", 170},
        {"GetUserAreaDouble", 171},
        {"SetUserAreaStr", 172},
        {"GetUserAreaStr", 173},
        {"ClearUserArea", 174},
        {"GetUserAreaSize", 175},
    };
    const std::pair<const char*, std::int32_t> properties[] = {{"GroupElement", 224}};
    std::vector<std::string> errors;
    BuildControlDispatchTable(&errors);
    // The message is built only when the check fails, so errors.front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const automation::DispatchTable& table = c.GetDispatchTable();
    for (const auto& [name, id] : members) {
        // Two steps, as in a late-bound call: the name gives the number, then the number must have
        // an entry of the right kind. A property entered as a method would fail the second.
        EXPECT_EQ(table.GetIdOfName(name), id) << name;
        EXPECT_NE(table.Find(id, automation::MemberKind::Method), nullptr) << name;
    }
    for (const auto& [name, id] : properties) {
        EXPECT_EQ(table.GetIdOfName(name), id) << name;
        EXPECT_NE(table.Find(id, automation::MemberKind::PropertyGet), nullptr) << name;
    }
}

TEST_F(LayerMembers, MembersAnswerByNameWithArraysAndReferences) {
    using automation::SafeArray;
    using automation::Variant;
    using automation::VarType;
    // Lower bound 0 and three entries, filled in the loop to the points (0, 0), (10, 5) and (20,
    // 0).
    SafeArray xs(VarType::R8, 0, 3);
    SafeArray ys(VarType::R8, 0, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        xs.Set(i, Variant::R8(10.0 * static_cast<double>(i)));
        ys.Set(i, Variant::R8(i == 1 ? 5.0 : 0.0));
    }
    Variant args[] = {Variant::I4(3), Variant::Array(xs), Variant::Array(ys)};
    Variant result;
    // The name is written in lower case on purpose, as the dispatch table finds members regardless
    // of case.
    ASSERT_EQ(automation::Invoke(c, "addpoly", automation::MemberKind::Method, args, result),
              automation::S_Ok);
    // The new polyline is the first element of the drawing, so its number is 1.
    EXPECT_EQ(result, Variant::I4(1));

    c.SetLayerNoInfo(4, QString::fromUtf8("天井"), -1, 0, -1);
    // The last four arguments are written back by the call. They start with values other than the
    // expected ones (0 becomes 4, and the three flags turn over), so an argument that is not
    // written back fails the test.
    Variant layer[] = {Variant::BStr(u"天井"), Variant::I2(0), Variant::Boolean(0),
                       Variant::Boolean(-1), Variant::Boolean(0)};
    ASSERT_EQ(
        automation::Invoke(c, "GetLayerNameInfo", automation::MemberKind::Method, layer, result),
        automation::S_Ok);
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(layer[1], Variant::I2(4));
    EXPECT_EQ(layer[2], Variant::Boolean(-1));
    EXPECT_EQ(layer[3], Variant::Boolean(0));
    EXPECT_EQ(layer[4], Variant::Boolean(-1));

    // Room for all 20 pitches, as the call fills the array in place.
    SafeArray pitches(VarType::I2, 0, 20);
    Variant def[] = {Variant::I2(1), Variant::I2(0), Variant::Array(pitches), Variant::BStr(u"")};
    ASSERT_EQ(automation::Invoke(c, "GetLineTypeDef", automation::MemberKind::Method, def, result),
              automation::S_Ok);
    const std::int16_t count = *def[1].ToI2();
    // Without at least one pitch, the comparison of the first array entry would say nothing about
    // what was copied.
    ASSERT_GT(count, 0);
    EXPECT_EQ(def[2].AsArray().At(0),
              Variant::I2(Internals(c).Settings().m_LineTypes[1].m_Pitch[0]));
}
