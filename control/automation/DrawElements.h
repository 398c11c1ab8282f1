// The element collection object (IDrawElements): a fixed list of elements handed to a host
// (all of them, the selection, a layer, a group, a tag, those passing the element mask, or the
// children of a composite), walked with Count and Item and narrowed into new collections.
//
// Contract for holders:
// - The list names element slots (or child positions of one composite), taken when the
//   collection is built and never refreshed: later additions are not in it; an element deleted
//   since comes back from Item as the object of the deleted element; an element changed through
//   the edit protocol comes back in its new version, since it keeps its slot.
// - Item gives Nothing for an index outside 0 .. Count - 1, and for an entry whose slot no
//   longer names the element it named (the drawing cleared or compressed, the composite gone,
//   the control destroyed); the collection itself stays usable for as long as it is held.
// - Narrowing a collection of children narrows the children.
#pragma once

#include "platform/automation/DispatchTable.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CVelmoraCtrl;
class CDrawElement;
class DrawElement;

class DrawElements : public automation::DispatchObject {
public:
    // The builders over the whole drawing, walking the slots upward and keeping live elements:
    // every one, those on a layer, those with a tag, those passing the drawing state's element
    // mask (an empty mask passes none), those of the groups a name names ("*" and "?" are
    // wildcards). The selection builder lists the selection in selection order.
    static std::shared_ptr<DrawElements> AllOf(CVelmoraCtrl& control);
    static std::shared_ptr<DrawElements> SelectionOf(CVelmoraCtrl& control);
    static std::shared_ptr<DrawElements> LayerOf(CVelmoraCtrl& control, std::int16_t layer);
    static std::shared_ptr<DrawElements> GroupOf(CVelmoraCtrl& control, const QString& name);
    static std::shared_ptr<DrawElements> TagOf(CVelmoraCtrl& control, std::int32_t tag);
    static std::shared_ptr<DrawElements> MaskedOf(CVelmoraCtrl& control);
    // The `count` children of the composite that `path` reaches from slot `index` (an empty
    // path: the composite at the slot itself).
    static std::shared_ptr<DrawElements> ChildrenOf(CVelmoraCtrl& control, std::int32_t index,
                                                    std::vector<std::int32_t> path,
                                                    std::int32_t count);

    const automation::DispatchTable& GetDispatchTable() const override;
    static const automation::DispatchTable& DispatchTableOfClass();

    std::int32_t GetCount();
    // Counted from 0.
    std::shared_ptr<DrawElement> GetItem(std::int32_t Index);
    // Narrowing: new collections of the entries that pass the test, in this collection's order;
    // Nothing while the control prints.
    std::shared_ptr<DrawElements> GetLayerElements(std::int16_t nLayerNo);
    std::shared_ptr<DrawElements> GetGroupElements(QString cGroupName);
    std::shared_ptr<DrawElements> GetMaskedElements();
    std::shared_ptr<DrawElements> GetTagsElements(std::int32_t nTag);

    // The entries: slot indexes, or child positions for a collection of children.
    const std::vector<std::int32_t>& Entries() const { return m_List; }
    bool HoldsChildren() const { return m_Children; }

private:
    explicit DrawElements(CVelmoraCtrl& control);

    // The builders' common walk over the live elements of the drawing.
    template <class Keep>
    static std::shared_ptr<DrawElements> Build(CVelmoraCtrl& control, Keep&& keep);
    // The narrowing walk over this collection's entries.
    template <class Keep> std::shared_ptr<DrawElements> Narrow(Keep&& keep);
    // The element an entry names now; null when it is gone.
    CDrawElement* EntryElement(std::int32_t entry) const;
    // The composite whose children the list holds; null when it is gone.
    CDrawElement* Composite() const;
    // Fills the group-name cache when the list is not empty.
    void CacheGroupNames();
    bool IsStale() const;

    QPointer<CVelmoraCtrl> m_Control;
    std::uint64_t m_Generation = 0;
    std::vector<std::int32_t> m_List;
    bool m_Children = false;
    std::int32_t m_CompositeIndex = -1;
    std::vector<std::int32_t> m_CompositePath;
    // Group-name cache: the live group-name records at build time, by id, so that Item can
    // give each element object its group name without a walk over the drawing.
    std::vector<std::pair<std::int32_t, std::string>> m_GroupNames;
};
