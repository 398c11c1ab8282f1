// The element collection object: the builders and narrowing walks, Item with its staleness
// checks, and the collection's dispatch table.
#include "automation/DrawElements.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "automation/MemberBinding.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"

#include "draw/CDrawSettings.h"
#include "draw/TextFonts.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Composite and EntryElement static_cast to CCompositeElement on the strength of this test alone,
// with no run-time check behind it, so a type may be listed here only if its elements really are
// of that class.
bool IsCompositeType(std::uint8_t type) {
    return type == ElementType::Dimension || type == ElementType::String ||
           type == ElementType::PartDef || type == ElementType::Hatch || type == ElementType::Paint;
}

// The group test of the group builders: an exact name names one group; a name with wildcards
// names every group whose name matches it, decided once per group id.
class GroupTest {
public:
    // The initialisers run in the order the fields are declared: m_Id and m_Wildcard are computed
    // from m_Name, so m_Name has to stay declared before them.
    GroupTest(const CDrawDatabase& db, const QString& name)
        : m_Db(db), m_Name(cp932::FromWide(name.toStdU16String())), m_Id(db.FindGroupId(m_Name)),
          m_Wildcard(HasWildcard(m_Name) != 0) {
        // A group whose stored name is the pattern text itself is entered as a match up front, so
        // it is kept without asking WildcardMatch.
        if (m_Wildcard && m_Id != 0) {
            m_Matches[m_Id] = true;
        }
    }

    bool operator()(const CDrawElement& element) {
        const std::int32_t id = element.GetGroupId();
        // Id 0 stands for no group; such an element fails whatever the pattern is.
        if (id == 0) {
            return false;
        }
        if (!m_Wildcard) {
            return m_Id != 0 && id == m_Id;
        }
        // The answer is remembered per id, so a walk over 500 elements in 3 groups looks up and
        // matches at most 3 names.
        const auto known = m_Matches.find(id);
        if (known != m_Matches.end()) {
            return known->second;
        }
        const bool match = WildcardMatch(m_Name, m_Db.GetGroupName(id)) != 0;
        m_Matches.emplace(id, match);
        return match;
    }

private:
    // Held by reference: the test must not outlive the database. The builders here use it only as
    // a temporary for one walk.
    const CDrawDatabase& m_Db;
    std::string m_Name;
    std::int32_t m_Id;
    bool m_Wildcard;
    std::unordered_map<std::int32_t, bool> m_Matches;
};

// The element mask test on a copy of the drawing state's mask.
class MaskTest {
public:
    explicit MaskTest(const CDrawSettings& settings) : m_Mask(settings.m_Mask) {}
    bool operator()(const CDrawElement& element) const {
        return CDrawDatabase::MatchesMask(m_Mask, element);
    }

private:
    ElementMaskLists m_Mask;
};

} // namespace

// The slot generation is recorded before any entry is added. The slot indices in m_List mean
// something only while the database still reports this number, which IsStale compares.
DrawElements::DrawElements(CVelmoraCtrl& control)
    : m_Control(&control), m_Generation(Internals(control).Database().GetSlotGeneration()) {}

template <class Keep>
std::shared_ptr<DrawElements> DrawElements::Build(CVelmoraCtrl& control, Keep&& keep) {
    const DrawSettingsScope scope(&Internals(control).Settings());
    std::shared_ptr<DrawElements> out(new DrawElements(control));
    const CDrawDatabase& db = Internals(control).Database();
    const std::int32_t count = db.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementIndex index{i};
        // Deleted elements are left out only at this moment; one deleted later keeps its entry in
        // the finished collection.
        if (db.IsDeletedIndex(index)) {
            continue;
        }
        const CDrawElement* element = db.GetElementAt(index);
        if (element != nullptr && keep(*element)) {
            // The entry is the slot index, which is the element number minus 1, and never a
            // pointer, so EntryElement has to look the element up again on each use.
            out->m_List.push_back(i);
        }
    }
    out->CacheGroupNames();
    return out;
}

std::shared_ptr<DrawElements> DrawElements::AllOf(CVelmoraCtrl& control) {
    return Build(control, [](const CDrawElement&) { return true; });
}

// Takes the database's selection list as it stands, in its order and without the deletion test of
// Build. Its entries are used as slot indices from here on.
std::shared_ptr<DrawElements> DrawElements::SelectionOf(CVelmoraCtrl& control) {
    std::shared_ptr<DrawElements> out(new DrawElements(control));
    out->m_List = Internals(control).Database().GetSelectionList();
    out->CacheGroupNames();
    return out;
}

std::shared_ptr<DrawElements> DrawElements::LayerOf(CVelmoraCtrl& control, std::int16_t layer) {
    return Build(control, [layer](const CDrawElement& e) { return e.GetLayer() == layer; });
}

std::shared_ptr<DrawElements> DrawElements::GroupOf(CVelmoraCtrl& control, const QString& name) {
    return Build(control, GroupTest(Internals(control).Database(), name));
}

std::shared_ptr<DrawElements> DrawElements::TagOf(CVelmoraCtrl& control, std::int32_t tag) {
    return Build(control, [tag](const CDrawElement& e) { return e.GetTag() == tag; });
}

std::shared_ptr<DrawElements> DrawElements::MaskedOf(CVelmoraCtrl& control) {
    return Build(control, MaskTest(Internals(control).Settings()));
}

// The entries are the child positions 0 to count - 1, not slots. `index` is the slot of the
// outermost composite and `path` leads from there to the composite whose children are listed; it
// is empty when that is the outermost one itself. `count` is taken from the caller unchecked, and
// a position without a child gives Nothing in GetItem.
std::shared_ptr<DrawElements> DrawElements::ChildrenOf(CVelmoraCtrl& control, std::int32_t index,
                                                       std::vector<std::int32_t> path,
                                                       std::int32_t count) {
    std::shared_ptr<DrawElements> out(new DrawElements(control));
    out->m_Children = true;
    out->m_CompositeIndex = index;
    out->m_CompositePath = std::move(path);
    for (std::int32_t i = 0; i < count; ++i) {
        out->m_List.push_back(i);
    }
    return out;
}

// Copies the group names once so that GetItem can pass a name on without asking the database per
// element. Call it after m_List and m_Children are set, since an empty list or a list of children
// skips the work. A group renamed later keeps its old name in this copy.
void DrawElements::CacheGroupNames() {
    if (m_List.empty() || m_Children || m_Control.isNull()) {
        return;
    }
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    Internals(*m_Control).Database().GetGroupList(ids, names);
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i) {
        m_GroupNames.emplace_back(ids[i], std::move(names[i]));
    }
    // By id; the first record of an id wins, as a walk in element order would find it.
    std::stable_sort(m_GroupNames.begin(), m_GroupNames.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The control test has to come first, because the second operand dereferences it.
bool DrawElements::IsStale() const {
    return m_Control.isNull() ||
           Internals(*m_Control).Database().GetSlotGeneration() != m_Generation;
}

// Walks down from the slot to the composite: with index 41 and path {2, 0} it takes slot 41, its
// child 2, then child 0 of that. The type is tested before each cast, and a step that fails ends
// in null.
CDrawElement* DrawElements::Composite() const {
    if (IsStale()) {
        return nullptr;
    }
    CDrawElement* element =
        Internals(*m_Control).Database().GetElementAt(ElementIndex{m_CompositeIndex});
    for (std::int32_t position : m_CompositePath) {
        if (element == nullptr || !IsCompositeType(element->GetType())) {
            return nullptr;
        }
        // Starts as null so that a position for which GetChild stores nothing reads as a missing
        // child.
        CDrawElement* child = nullptr;
        static_cast<CCompositeElement*>(element)->GetChild(position, &child);
        element = child;
    }
    // The loop tests only the elements it descends from, and none for an empty path, so the final
    // element needs its own test before EntryElement casts it.
    return element != nullptr && IsCompositeType(element->GetType()) ? element : nullptr;
}

// Reads an entry as a child position or as a slot index, depending on m_Children. Both ways give
// null for a stale collection; for children the check happens inside Composite.
CDrawElement* DrawElements::EntryElement(std::int32_t entry) const {
    if (m_Children) {
        CDrawElement* composite = Composite();
        CDrawElement* child = nullptr;
        if (composite != nullptr) {
            static_cast<CCompositeElement*>(composite)->GetChild(entry, &child);
        }
        return child;
    }
    if (IsStale()) {
        return nullptr;
    }
    return Internals(*m_Control).Database().GetElementAt(ElementIndex{entry});
}

// Counts the entries as collected, including those whose element has since vanished, so GetItem
// can return Nothing for an index below the count.
std::int32_t DrawElements::GetCount() {
    return static_cast<std::int32_t>(m_List.size());
}

// The index counts from 0: with a count of 3, 0 to 2 are valid and 3 gives Nothing.
std::shared_ptr<DrawElement> DrawElements::GetItem(std::int32_t Index) {
    if (Index < 0 || Index >= GetCount()) {
        return nullptr;
    }
    const std::int32_t entry = m_List[static_cast<std::size_t>(Index)];
    // A non-null result also proves that the control still exists, which the dereferences of
    // m_Control below rely on.
    const CDrawElement* element = EntryElement(entry);
    if (element == nullptr) {
        return nullptr; // the slot or child is gone
    }
    if (m_Children) {
        // Extends a copy, as the collection's own path must keep naming the composite: path {2}
        // and entry 0 give the child the path {2, 0}.
        std::vector<std::int32_t> path = m_CompositePath;
        path.push_back(entry);
        return DrawElement::ForChild(*m_Control, m_CompositeIndex, std::move(path));
    }
    std::string groupName;
    if (const std::int32_t id = element->GetGroupId(); id != 0) {
        const auto found =
            std::lower_bound(m_GroupNames.begin(), m_GroupNames.end(), id,
                             [](const auto& entry, std::int32_t key) { return entry.first < key; });
        // lower_bound stops at the first id not below the wanted one: looking for 5 among 3 and 8
        // lands on 8, so equality must be tested. An id missing from the cache leaves the name
        // empty.
        if (found != m_GroupNames.end() && found->first == id) {
            groupName = found->second;
        }
    }
    return DrawElement::ForSlot(*m_Control, entry, std::move(groupName));
}

// Filters the entries of this collection into a new one and leaves this one unchanged. Unlike
// Build, it gives Nothing while the control is printing.
template <class Keep> std::shared_ptr<DrawElements> DrawElements::Narrow(Keep&& keep) {
    if (m_Control.isNull() || m_Control->IsPrinting()) {
        return nullptr;
    }
    const DrawSettingsScope scope(&Internals(*m_Control).Settings());
    std::shared_ptr<DrawElements> out(new DrawElements(*m_Control));
    // Bound to the drawing as this collection saw it: stale entries stay stale.
    out->m_Generation = m_Generation;
    // The kind and the composite's address go over with the entries, since a child position means
    // nothing without them; CacheGroupNames also reads m_Children.
    out->m_Children = m_Children;
    out->m_CompositeIndex = m_CompositeIndex;
    out->m_CompositePath = m_CompositePath;
    for (std::int32_t entry : m_List) {
        const CDrawElement* element = EntryElement(entry);
        // There is no deletion test here: an element deleted since the collection was built is
        // still offered to `keep` as long as the lookup returns it.
        if (element != nullptr && keep(*element)) {
            out->m_List.push_back(entry);
        }
    }
    out->CacheGroupNames();
    return out;
}

std::shared_ptr<DrawElements> DrawElements::GetLayerElements(std::int16_t nLayerNo) {
    return Narrow([nLayerNo](const CDrawElement& e) { return e.GetLayer() == nLayerNo; });
}

std::shared_ptr<DrawElements> DrawElements::GetGroupElements(QString cGroupName) {
    // Narrow makes the same test, but its argument is evaluated first and already dereferences the
    // control.
    if (m_Control.isNull()) {
        return nullptr;
    }
    return Narrow(GroupTest(Internals(*m_Control).Database(), cGroupName));
}

std::shared_ptr<DrawElements> DrawElements::GetMaskedElements() {
    if (m_Control.isNull()) {
        return nullptr;
    }
    // The mask is copied when the test is made, so the whole walk uses one state of it.
    return Narrow(MaskTest(Internals(*m_Control).Settings()));
}

std::shared_ptr<DrawElements> DrawElements::GetTagsElements(std::int32_t nTag) {
    return Narrow([nTag](const CDrawElement& e) { return e.GetTag() == nTag; });
}

// ---- Dispatch table ----

const automation::DispatchTable& DrawElements::GetDispatchTable() const {
    return DispatchTableOfClass();
}

const automation::DispatchTable& DrawElements::DispatchTableOfClass() {
    // Built on the first call and shared by all collections afterwards; the initialisation of a
    // local static is thread-safe.
    static const automation::DispatchTable table = [] {
        automation::DispatchTable t;
        MemberRegistrar<DrawElements> r(t);
        r.PropertyGet<&DrawElements::GetCount>("Count", 1, "I4");
        r.PropertyGet<&DrawElements::GetItem>("Item", 2, "DISPATCH (I4 Index)");
        // The same getter under dispatch id 0, the default member in Automation, which lets a host
        // index the collection without naming Item.
        r.PropertyGet<&DrawElements::GetItem>("_Item", 0, "DISPATCH (I4 Index)");
        r.PropertyGet<&DrawElements::GetLayerElements>("LayerElements", 3,
                                                       "DISPATCH (I2 nLayerNo)");
        r.PropertyGet<&DrawElements::GetGroupElements>("GroupElements", 4,
                                                       "DISPATCH (BSTR cGroupName)");
        r.PropertyGet<&DrawElements::GetMaskedElements>("MaskedElements", 5, "DISPATCH");
        r.PropertyGet<&DrawElements::GetTagsElements>("TagsElements", 6, "DISPATCH (I4 nTag)");
        return t;
    }();
    return table;
}
