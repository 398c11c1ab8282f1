// The element collections as a host walks them: which elements each builder keeps and in what
// order, narrowing (of drawing collections and of children), group wildcards, the element
// mask, Item's bounds and staleness checks, printing, and the default member by identifier.
#include "ControlTestSupport.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using automation::False;
using automation::True;

// Builds small drawings in one control, takes collections from it and compares their element
// numbers with lists. The adders put elements straight into the control's database and return the
// new element's number, which counts from 1, while Item's index counts from 0. Numbers walks a
// collection through GetItem, so the bounds and staleness rules show up in its result. A
// collection is a snapshot, so the tests that delete, compress or clear hold an older collection
// through the change and often compare it with a fresh one.
class CollectionObjectTest : public ::testing::Test {
protected:
    void SetUp() override { controltest::EnsureApplication(); }

    CDrawDatabase& Db() { return Internals(m_Control).Database(); }
    // A line on `layer` with `tag`, in group `group` (0: none); its number.
    std::int32_t AddLine(std::uint8_t layer = 0, std::int32_t tag = 0, std::int32_t group = 0) {
        // Opened before the element is constructed and held until the database has it, so both
        // steps run under this control's settings.
        const DrawSettingsScope scope(&Internals(m_Control).Settings());
        auto line = std::make_unique<CLineElement>(0, 0, 1, 1);
        line->SetLayer(layer);
        line->SetTag(tag);
        line->SetGroupId(group);
        Db().AddElement(std::move(line));
        // Elements are appended and numbered from 1, so the count right after adding is the new
        // element's number.
        return Db().GetCount();
    }
    // A group's record is an element of the drawing and takes a number of its own, apart from the
    // group id that lines refer to. The name is stored in code page 932, hence the conversion.
    std::int32_t AddGroup(const std::u16string& name, std::int32_t id) {
        const DrawSettingsScope scope(&Internals(m_Control).Settings());
        Db().AddElement(std::make_unique<CGroupElement>(cp932::FromWide(name), id));
        return Db().GetCount();
    }
    // Deletes by element number, not by group id: to delete a group's record, pass what AddGroup
    // returned. The lines of that group keep their group id.
    void Delete(std::int32_t number) {
        const std::int32_t numbers[] = {number};
        Db().Delete(numbers);
    }
    // The element numbers of a collection, Item by Item (0 for Nothing).
    static std::vector<std::int32_t> Numbers(const std::shared_ptr<DrawElements>& c) {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < c->GetCount(); ++i) {
            auto item = c->GetItem(i);
            // No element has number 0, so a 0 in the list can only mean that Item gave nothing at
            // that index.
            out.push_back(item ? item->GetElmNo() : 0);
        }
        return out;
    }
    using List = std::vector<std::int32_t>;

    CVelmoraCtrl m_Control;
};

TEST_F(CollectionObjectTest, DeletedSlotsAreSkippedAndItemStaysInBounds) {
    for (int i = 0; i < 5; ++i) {
        AddLine();
    }
    // Taken before the deletion on purpose, to compare an old snapshot with one built afterwards.
    auto before = m_Control.GetDrawElements();
    Delete(3);
    auto all = m_Control.GetDrawElements();
    ASSERT_EQ(all->GetCount(), 4);
    // The index counts the elements that are left, so index 2 of 1, 2, 4, 5 is number 4. The
    // elements after the deleted one keep their numbers.
    EXPECT_EQ(all->GetItem(2)->GetElmNo(), 4);
    EXPECT_EQ(Numbers(all), (List{1, 2, 4, 5}));
    EXPECT_EQ(all->GetItem(-1), nullptr);
    // Four items give the indexes 0 to 3, so 4 is the first one past the end; it gives null, just
    // as a negative index does.
    EXPECT_EQ(all->GetItem(4), nullptr);

    // A collection built before the deletion still counts the element and hands out the
    // object of the deleted element, which reads its data.
    ASSERT_EQ(before->GetCount(), 5);
    auto gone = before->GetItem(2);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->GetType(), ElementType::Line);
    // Reading still works on the deleted element, but a change to it is refused with False.
    EXPECT_EQ(gone->SetTag(1), False);

    // Elements added later are not in either.
    AddLine();
    EXPECT_EQ(all->GetCount(), 4);
}

TEST_F(CollectionObjectTest, SelectionOrderAndNarrowingKeepTheCollectionsOrder) {
    // Gives elements 1 to 5 the layers 1, 2, 1, 1, 2 and the tags 10, 20, 10, 10, 20, so layer and
    // tag split the drawing the same way.
    for (std::uint8_t layer : {1, 2, 1, 1, 2}) {
        AddLine(layer, layer * 10);
    }
    {
        const DrawSettingsScope scope(&Internals(m_Control).Settings());
        // Selected out of numeric order and without element 2, so a result that was sorted, or
        // taken from the whole drawing, would not match.
        for (std::int32_t n : {4, 1, 5, 3}) {
            Db().AddSelect(ElementNumber{n});
        }
    }
    auto selected = m_Control.GetSelectElements();
    EXPECT_EQ(Numbers(selected), (List{4, 1, 5, 3}));
    EXPECT_EQ(Numbers(selected->GetLayerElements(1)), (List{4, 1, 3}));
    // Element 2 has tag 20 as well but is not selected; narrowing looks at the collection's own
    // elements and not at the drawing.
    EXPECT_EQ(Numbers(selected->GetTagsElements(20)), (List{5}));
    EXPECT_EQ(Numbers(selected->GetLayerElements(1)->GetTagsElements(10)), (List{4, 1, 3}));

    struct Case {
        const char* what;
        std::shared_ptr<DrawElements> collection;
        List numbers;
    };
    // Called on the control, the same builders go over the whole drawing and list it in number
    // order, whatever is selected.
    const Case builders[] = {
        {"layer 1", m_Control.GetLayerElements(1), {1, 3, 4}},
        {"layer 3: empty, not Nothing", m_Control.GetLayerElements(3), {}},
        {"tag 20", m_Control.GetTagsElements(20), {2, 5}},
        {"tag 7", m_Control.GetTagsElements(7), {}},
    };
    for (const Case& c : builders) {
        // An empty collection and null mean different things to a host: empty says that nothing
        // matched, null is what the control gives while it is printing.
        ASSERT_NE(c.collection, nullptr) << c.what;
        EXPECT_EQ(Numbers(c.collection), c.numbers) << c.what;
    }
}

// A pattern is matched against the name of the group an element belongs to, found through the
// group's record. The records themselves, numbers 1 to 3 here, are not in any result.
TEST_F(CollectionObjectTest, GroupNamesWithWildcards) {
    AddGroup(u"壁A", 1); // 1
    AddGroup(u"壁B", 2); // 2
    AddGroup(u"床", 3);  // 3
    AddLine(0, 0, 1);    // 4
    AddLine(0, 0, 2);    // 5
    AddLine(0, 0, 3);    // 6
    AddLine(0, 0, 0);    // 7
    AddLine(0, 0, 9);    // 8: a group without a record
    const std::int32_t stale = AddGroup(u"壁C", 4);
    AddLine(0, 0, 4); // 10: its record deleted below
    Delete(stale);

    struct Case {
        std::u16string name;
        List numbers;
    };
    // "*" takes every element in a group, also one whose record is gone (its name reads empty).
    const Case cases[] = {
        {u"壁A", {4}},    {u"壁*", {5, 4}}, {u"?", {6}}, {u"*", {4, 5, 6, 8, 10}},
        {u"壁?", {4, 5}}, {u"ない", {}},    {u"壁", {}}, {u"", {}},
    };
    for (const Case& c : cases) {
        auto found = m_Control.GetGroupElements(QString::fromStdU16String(c.name));
        ASSERT_NE(found, nullptr);
        List numbers = Numbers(found);
        // Both lists are sorted first, so this loop checks which elements are found and leaves
        // their order open.
        std::sort(numbers.begin(), numbers.end());
        List expected = c.numbers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(numbers, expected) << cp932::FromWide(c.name);
    }
    // Narrowing a collection by group, and the group name known to the item.
    auto walls = m_Control.GetDrawElements()->GetGroupElements(QString::fromUtf16(u"壁*"));
    // Here the order does count: narrowing the whole drawing keeps its number order.
    ASSERT_EQ(Numbers(walls), (List{4, 5}));
    QString name;
    ASSERT_EQ(walls->GetItem(1)->GetGroup(name), True);
    EXPECT_EQ(name, QString::fromUtf16(u"壁B"));
    ASSERT_EQ(m_Control.GetDrawElement(7)->GetGroup(name), True);
    EXPECT_TRUE(name.isEmpty());
    // The collection knows its groups' names as they were when it was built.
    Delete(2);
    ASSERT_EQ(walls->GetItem(1)->GetGroup(name), True);
    EXPECT_EQ(name, QString::fromUtf16(u"壁B"));
    // An element fetched from the control now finds no record for group 2, so its name is empty
    // while the older collection's item still has one.
    ASSERT_EQ(m_Control.GetDrawElement(5)->GetGroup(name), True);
    EXPECT_TRUE(name.isEmpty());
}

TEST_F(CollectionObjectTest, TheElementMaskPassesOnlyWhatItNames) {
    AddLine(1);
    AddLine(2);
    AddGroup(u"G", 1);
    EXPECT_EQ(m_Control.GetMaskedElements()->GetCount(), 0); // an empty mask passes nothing
    // This refers to the control's live settings, so each change to the mask counts from the next
    // GetMaskedElements call.
    ElementMaskLists& mask = Internals(m_Control).Settings().m_Mask;
    const std::int16_t layers[] = {2, 0};
    CDrawDatabase::SetElementMask(mask, 2, layers);
    EXPECT_EQ(Numbers(m_Control.GetMaskedElements()), (List{2, 3}));
    const std::int16_t types[] = {ElementType::Line};
    // Kind 1 lists element types and works together with the layer list: an element has to pass
    // both. Number 3 has a listed layer but is no line, so only 2 is left.
    CDrawDatabase::SetElementMask(mask, 1, types);
    EXPECT_EQ(Numbers(m_Control.GetMaskedElements()), (List{2}));
    EXPECT_EQ(Numbers(m_Control.GetLayerElements(1)->GetMaskedElements()), (List{}));
    // Clearing returns to the empty mask, which blocks every element; it does not switch masking
    // off.
    CDrawDatabase::ClearElementMask(mask);
    EXPECT_EQ(m_Control.GetDrawElements()->GetMaskedElements()->GetCount(), 0);
}

TEST_F(CollectionObjectTest, NarrowingChildrenReadsTheChildren) {
    // The drawing's slots 0 and 1 hold lines on layer 5: narrowing the children by reading
    // slots with the child positions would find them.
    AddLine(5);
    AddLine(5);
    const double bx[] = {0.0};
    const double by[] = {0.0};
    auto definition = std::make_unique<CPartDefElement>("P", 1, bx, by);
    for (std::uint8_t layer : {3, 5, 3}) {
        // The layer also serves as the line's x2, so the data read back tells which child it came
        // from.
        auto child = std::make_unique<CLineElement>(0, 0, layer, 0);
        child->SetLayer(layer);
        definition->AddChild(std::move(child));
    }
    {
        const DrawSettingsScope scope(&Internals(m_Control).Settings());
        Db().AddElement(std::move(definition));
    }
    // The definition was added after two lines, so it is element 3.
    auto children = m_Control.GetDrawElement(3)->GetCompElements();
    ASSERT_EQ(children->GetCount(), 3);
    auto onThree = children->GetLayerElements(3);
    ASSERT_NE(onThree, nullptr);
    // Entries holds positions from 0, so the first and third child are 0 and 2, while their
    // element numbers below read 1 and 3.
    EXPECT_EQ(onThree->Entries(), (List{0, 2}));
    // The narrowed collection has to remember that its entries are children, or Item would look
    // them up among the drawing's elements.
    EXPECT_TRUE(onThree->HoldsChildren());
    EXPECT_EQ(Numbers(onThree), (List{1, 3})); // child positions from 1
    double x1, y1, x2, y2;
    // Index 1 is the second entry, the child at position 2, whose x2 was set to its layer, 3.
    ASSERT_EQ(onThree->GetItem(1)->GetLineData(x1, y1, x2, y2), True);
    EXPECT_EQ(x2, 3);
    EXPECT_EQ(children->GetLayerElements(5)->Entries(), (List{1}));
    EXPECT_EQ(children->GetItem(3), nullptr);
}

TEST_F(CollectionObjectTest, ItemGivesNothingOnceTheDrawingWasClearedOrCompressed) {
    AddLine();
    AddLine();
    AddLine();
    Db().BeginCmd();
    auto all = m_Control.GetDrawElements();
    // The draw order is changed before the renumbering, so a number the collection holds may
    // afterwards belong to another element.
    Db().ZOrder(ElementNumber{1}, 1);
    Db().Compress(); // renumbers by draw order
    // The count comes from the snapshot and stays 3, though Item gives nothing for any of the
    // three. A host has to check each item, not just the count.
    ASSERT_EQ(all->GetCount(), 3);
    EXPECT_EQ(Numbers(all), (List{0, 0, 0}));
    // Narrowing a stale collection gives an empty one, though the drawing still has three lines on
    // layer 0.
    EXPECT_EQ(all->GetLayerElements(0)->GetCount(), 0);

    auto fresh = m_Control.GetDrawElements();
    Db().Clear();
    EXPECT_EQ(fresh->GetItem(0), nullptr);
    AddLine();
    EXPECT_EQ(fresh->GetItem(0), nullptr); // a new element in the slot is not the old one
    // After Clear the numbering starts again at 1, so the number alone could not tell the old
    // element from the new one.
    EXPECT_EQ(Numbers(m_Control.GetDrawElements()), (List{1}));
}

TEST_F(CollectionObjectTest, PrintingGivesNothingButCountAndItemAnswer) {
    AddLine(1);
    // Fetched before printing starts, because the control hands out no collection once the output
    // mode is set.
    auto all = m_Control.GetDrawElements();
    Internals(m_Control).Settings().m_OutputMode = 1;
    EXPECT_EQ(m_Control.GetDrawElements(), nullptr);
    EXPECT_EQ(m_Control.GetSelectElements(), nullptr);
    EXPECT_EQ(m_Control.GetLayerElements(1), nullptr);
    EXPECT_EQ(m_Control.GetGroupElements("*"), nullptr);
    EXPECT_EQ(m_Control.GetTagsElements(0), nullptr);
    EXPECT_EQ(m_Control.GetMaskedElements(), nullptr);
    EXPECT_EQ(m_Control.GetDrawElement(1), nullptr);
    // Narrowing builds a new collection and is refused like the control's own builders, while the
    // count and the items of an existing collection can still be read.
    EXPECT_EQ(all->GetLayerElements(1), nullptr);
    EXPECT_EQ(all->GetCount(), 1);
    EXPECT_NE(all->GetItem(0), nullptr);
    Internals(m_Control).Settings().m_OutputMode = 0;
}

TEST_F(CollectionObjectTest, HostsWalkByIdentifierWithTheDefaultMember) {
    AddLine();
    AddLine();
    automation::Variant result;
    ASSERT_EQ(automation::Invoke(m_Control, "DrawElements", automation::MemberKind::PropertyGet, {},
                                 result),
              automation::S_Ok);
    ASSERT_EQ(result.Type(), automation::VarType::Dispatch);
    // c refers to the object that result hands out, so result is left alone from here on and each
    // later call writes to a variant of its own.
    automation::DispatchObject& c = *result.AsObject();
    const automation::DispatchTable& table = c.GetDispatchTable();
    automation::Variant count;
    // Identifier 1 is the count.
    ASSERT_EQ(table.Invoke(c, 1, automation::MemberKind::PropertyGet, {}, count), automation::S_Ok);
    EXPECT_EQ(count, automation::Variant::I4(2));

    // Reads an element's number by its identifier, 3, as a host without the C++ class would.
    auto elmNo = [](const automation::Variant& object) {
        automation::DispatchObject& e = *object.AsObject();
        automation::Variant n;
        e.GetDispatchTable().Invoke(e, 3, automation::MemberKind::PropertyGet, {}, n);
        return n;
    };
    // Identifier 0 is the default member in automation, the one a host calls when it writes an
    // index straight after the object. It has to give the same element as Item, identifier 2.
    for (std::int32_t id : {0, 2}) {
        std::vector<automation::Variant> index = {automation::Variant::I4(1)};
        automation::Variant item;
        ASSERT_EQ(table.Invoke(c, id, automation::MemberKind::PropertyGet, index, item),
                  automation::S_Ok);
        // Index 1 is the second line, so the element number is 2.
        EXPECT_EQ(elmNo(item), automation::Variant::I4(2)) << id;
    }
    // With two lines, index 2 is one past the end. The call itself succeeds and the result is an
    // object variant holding null, which a host sees as Nothing rather than as an error.
    std::vector<automation::Variant> outside = {automation::Variant::I4(2)};
    automation::Variant nothing;
    ASSERT_EQ(automation::Invoke(c, "Item", automation::MemberKind::PropertyGet, outside, nothing),
              automation::S_Ok);
    EXPECT_EQ(nothing.Type(), automation::VarType::Dispatch);
    EXPECT_EQ(nothing.AsObject(), nullptr);

    // The control's collection properties are all in its table under their identifiers.
    const automation::DispatchTable& control = CVelmoraCtrl::DispatchTableOfClass();
    // A host may bind to the identifier instead of the name, so changing one of these numbers
    // breaks hosts that already use it.
    const std::pair<const char*, std::int32_t> ids[] = {
        {"DrawElement", 193},   {"DrawElements", 24},   {"SelectElements", 25},
        {"GroupElements", 192}, {"LayerElements", 210}, {"TagsElements", 290},
        {"MaskedElements", 217}};
    for (const auto& [name, id] : ids) {
        EXPECT_EQ(control.GetIdOfName(name), id) << name;
    }
}

} // namespace
