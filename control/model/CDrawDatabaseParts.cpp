// Part definitions in the drawing database: finding a definition by name, defining a part from
// elements, resolving instances by name, and relinking instances to a new definition.
//
// Instances refer to their definition by a plain pointer into the database, so every link is
// made here, by name, and a link that would let a definition contain itself is refused:
// drawing through such a cycle would never end.
#include "model/CDrawDatabase.h"

#include "model/CCompositeElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"

#include "geometry/ElementTransform.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

CPartElement* AsPart(CDrawElement* element) {
    return element && element->GetType() == ElementType::Part ? static_cast<CPartElement*>(element)
                                                              : nullptr;
}

const CPartElement* AsPart(const CDrawElement* element) {
    return AsPart(const_cast<CDrawElement*>(element));
}

const CCompositeElement* AsComposite(const CDrawElement* element) {
    return dynamic_cast<const CCompositeElement*>(element);
}

using DefinitionSet = std::unordered_set<const CPartDefElement*>;

// Calls `visit` for every part instance among the composite's children, at any depth of
// nested composites (not through the instances' definitions).
template <typename Visit>
void ForEachChildInstance(const CCompositeElement& composite, Visit&& visit) {
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite.GetChild(i, &child);
        if (CPartElement* part = AsPart(child)) {
            visit(*part);
        } else if (const CCompositeElement* inner = AsComposite(child)) {
            ForEachChildInstance(*inner, visit);
        }
    }
}

// True when drawing `definition` would reach one of `targets`: it is one of them, or an
// instance inside it, at any depth, resolves to a definition that reaches one.
bool Reaches(const CPartDefElement* definition, const DefinitionSet& targets,
             DefinitionSet& visited) {
    if (!definition || !visited.insert(definition).second) {
        return false;
    }
    if (targets.count(definition)) {
        return true;
    }
    bool found = false;
    ForEachChildInstance(*definition, [&](const CPartElement& part) {
        found = found || Reaches(part.GetPartDef(), targets, visited);
    });
    return found;
}

// True when the instance names `name` (any case) or its definition holds, at any depth, an
// instance that does.
bool InstanceRefersTo(const CPartElement& part, const std::string& name, DefinitionSet& visited) {
    if (PartNamesEqualNoCase(part.GetPartName(), name)) {
        return true;
    }
    const CPartDefElement* definition = part.GetPartDef();
    if (!definition || !visited.insert(definition).second) {
        return false;
    }
    bool found = false;
    ForEachChildInstance(*definition, [&](const CPartElement& inner) {
        found = found || InstanceRefersTo(inner, name, visited);
    });
    return found;
}

} // namespace

CPartDefElement* CDrawDatabase::FindPartDef(const std::string& name) const {
    for (std::size_t i = m_slots.size(); i-- > 0;) {
        CDrawElement* element = ElementAt(i);
        if (!DeletedAt(i) && element->GetType() == ElementType::PartDef) {
            auto* definition = static_cast<CPartDefElement*>(element);
            if (PartNamesEqualNoCase(definition->GetName(), name)) {
                return definition;
            }
        }
    }
    return nullptr;
}

int CDrawDatabase::DefPart(std::span<const std::int32_t> numbers, CPartDefElement& definition,
                           const ElementTransform& transform) {
    // The elements a copy would take: explicit numbers name live elements only (a deleted
    // element is not brought back into the drawing inside a part), and a part never holds
    // definitions or group-name records.
    for (std::size_t i : ChooseEditElements(numbers)) {
        const CDrawElement& element = *ElementAt(i);
        // Nor, directly or through nested parts, an instance of itself.
        if (RefersToPart(definition.GetName(), element)) {
            continue;
        }
        std::unique_ptr<CDrawElement> copy = element.Clone(transform, 0.0);
        if (!copy) {
            continue;
        }
        copy->SetTag(0);
        definition.AddChild(std::move(copy));
    }
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        CDrawElement* element = ElementAt(i);
        if (DeletedAt(i) || element == &definition || element->GetType() != ElementType::PartDef ||
            !PartNamesEqualNoCase(static_cast<CPartDefElement*>(element)->GetName(),
                                  definition.GetName())) {
            continue;
        }
        RelinkPartInstances(definition);
        const std::int32_t old[] = {static_cast<std::int32_t>(i) + 1};
        Delete(old);
        break;
    }
    return 1;
}

int CDrawDatabase::LinkPartRefs(CDrawElement& element) {
    // The definitions enclosing the instance being linked: linking it to a definition that
    // reaches one of them would make that definition contain itself.
    DefinitionSet enclosing;
    auto link = [&](auto&& self, CDrawElement& e) -> void {
        if (CPartElement* part = AsPart(&e)) {
            CPartDefElement* definition = FindPartDef(part->GetPartName());
            DefinitionSet visited;
            if (definition && !enclosing.empty() && Reaches(definition, enclosing, visited)) {
                definition = nullptr;
            }
            part->SetPartDef(definition);
            return;
        }
        const CCompositeElement* composite = AsComposite(&e);
        if (!composite) {
            return;
        }
        const auto* asDefinition =
            e.GetType() == ElementType::PartDef ? static_cast<const CPartDefElement*>(&e) : nullptr;
        const bool entered = asDefinition && enclosing.insert(asDefinition).second;
        for (int i = 0; i < composite->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            composite->GetChild(i, &child);
            self(self, *child);
        }
        if (entered) {
            enclosing.erase(asDefinition);
        }
    };
    link(link, element);
    return 1;
}

int CDrawDatabase::RelinkPartRefs() {
    // The definitions the database holds, and the newest live one of each name (as
    // FindPartDef finds it).
    DefinitionSet held;
    std::unordered_map<std::string, CPartDefElement*> live;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        CDrawElement* element = ElementAt(i);
        if (element->GetType() == ElementType::PartDef) {
            auto* definition = static_cast<CPartDefElement*>(element);
            held.insert(definition);
            if (!DeletedAt(i)) {
                live[PartNameUpper(definition->GetName())] = definition;
            }
        }
    }
    // An instance is stale when its definition is gone, or when a live definition of its name
    // is not the one it points at (that one was replaced, or taken back by undo). An instance
    // whose definition is deleted, with no live one of the name, keeps it.
    auto liveOf = [&](const CPartElement& part) -> CPartDefElement* {
        const auto found = live.find(PartNameUpper(part.GetPartName()));
        return found != live.end() ? found->second : nullptr;
    };
    auto stale = [&](const CPartElement& part) {
        CPartDefElement* definition = liveOf(part);
        return held.count(part.GetPartDef()) == 0 ||
               (definition != nullptr && part.GetPartDef() != definition);
    };
    for (const ElementSlot& slot : m_slots) {
        CDrawElement* element = slot.Element();
        if (CPartElement* part = AsPart(element)) {
            if (part->GetPartDef() != nullptr && stale(*part)) {
                part->SetPartDef(liveOf(*part));
            }
            continue;
        }
        const CCompositeElement* composite = AsComposite(element);
        if (!composite) {
            continue;
        }
        bool needed = false;
        ForEachChildInstance(*composite, [&](const CPartElement& part) {
            needed = needed || (part.GetPartDef() != nullptr && stale(part));
        });
        if (needed) {
            // Nested instances keep the guard against a definition that contains itself.
            LinkPartRefs(*element);
        }
    }
    return 1;
}

bool CDrawDatabase::RefersToPart(const std::string& name, const CDrawElement& element) const {
    const CPartElement* part = AsPart(&element);
    if (!part) {
        return false;
    }
    DefinitionSet visited;
    return InstanceRefersTo(*part, name, visited);
}

int CDrawDatabase::RelinkPartInstances(CPartDefElement& definition) {
    // Copies appended below lie past `count` and are not visited again.
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        CPartElement* part = DeletedAt(i) ? nullptr : AsPart(ElementAt(i));
        if (!part || part->GetPartName() != definition.GetName()) {
            continue;
        }
        const ElementNumber number{static_cast<std::int32_t>(i) + 1};
        if (IsCurrentCmdElement(number)) {
            part->SetPartDef(&definition);
            continue;
        }
        std::unique_ptr<CDrawElement> copy = part->Clone(ElementTransform{}, 0.0);
        const std::int32_t old[] = {number.value};
        Delete(old);
        static_cast<CPartElement&>(*copy).SetPartDef(&definition);
        AddElement(std::move(copy));
    }
    return 1;
}
