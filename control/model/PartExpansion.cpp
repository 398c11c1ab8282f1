// Part placement check of a load: cycles cut, placed primitives counted, refused loads dropped.
#include "model/PartExpansion.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Compares with cap - b instead of adding first, so the sum cannot overflow for values from 0 up.
// With a cap of 101, 60 and 50 give 101, because 60 is more than 51.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b, std::int64_t cap) {
    return (a >= cap || b >= cap || a > cap - b) ? cap : a + b;
}

// A definition's own primitives and the placements it holds, its nested composites (hatches,
// dimensions, strings) walked through.
struct DefinitionUses {
    std::int64_t m_Primitives = 0;
    // Each placement is kept with the composite that directly holds it, since that is where
    // CutCycles has to remove it.
    std::vector<std::pair<CCompositeElement*, CPartElement*>> m_Placements;
};

// Works through a list of pending composites instead of recursion, so deep nesting cannot exhaust
// the stack. Nested composites add only their contents, not themselves.
DefinitionUses CollectUses(CCompositeElement& root) {
    DefinitionUses uses;
    std::vector<CCompositeElement*> pending{&root};
    while (!pending.empty()) {
        CCompositeElement* composite = pending.back();
        pending.pop_back();
        for (int i = 0; i < composite->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            composite->GetChild(i, &child);
            // Tested before the composite case, so that a placement is recorded as such and never
            // walked into as a nested composite.
            if (auto* part = dynamic_cast<CPartElement*>(child)) {
                uses.m_Placements.emplace_back(composite, part);
            } else if (auto* nested = dynamic_cast<CCompositeElement*>(child)) {
                pending.push_back(nested);
            } else if (child != nullptr) {
                ++uses.m_Primitives;
            }
        }
    }
    return uses;
}

// Follows only the link stored in the placement; the name and position are read because GetData
// hands them over together. Null when no definition is linked.
CPartDefElement* DefinitionOf(const CPartElement& part) {
    CPartDefElement* definition = nullptr;
    std::string name;
    double x = 0.0, y = 0.0;
    ElementTransform placement;
    part.GetData(definition, name, x, y, placement);
    return definition;
}

// The work of one placement of a definition: the extent walk it starts with, and the drawing.
struct PlacementCost {
    std::int64_t m_Extent = 0;
    std::int64_t m_Draw = 0;
};

using Resolver = std::function<CPartDefElement*(const CPartElement&)>;

// Computes each definition's cost once and reuses it for every placement, so heavy nesting is
// measured without being expanded. With 10 primitives in A, its extent is 10 and its draw 20; B
// placing A ten times gets extent 110 and draw 210 + 110 = 320.
class ExpansionCounter {
public:
    // `resolve` names the definition a placement places; `cutCycles` records the placements
    // that close a cycle so that CutCycles can remove them (linked placements only).
    ExpansionCounter(std::int64_t cap, Resolver resolve, bool cutCycles)
        : m_cap(cap), m_resolve(std::move(resolve)), m_cutCycles(cutCycles) {}

    std::int64_t Add(std::int64_t a, std::int64_t b) const { return SaturatingAdd(a, b, m_cap); }

    // What one placement of the definition costs. Depth-first without recursion, since a chain
    // of definitions in a file can be longer than the stack is deep.
    PlacementCost Cost(CPartDefElement* start) {
        if (auto known = m_cost.find(start); known != m_cost.end()) {
            return known->second;
        }
        struct Frame {
            CPartDefElement* m_Definition;
            DefinitionUses m_Uses;
            std::size_t m_Next = 0;
            PlacementCost m_Sum;
        };
        std::vector<Frame> stack;
        // Opens a definition: it counts as being walked from here until its cost is stored, which
        // is how a cycle is noticed.
        auto enter = [&](CPartDefElement* definition) {
            m_open.insert(definition);
            Frame frame{definition, CollectUses(*definition), 0, {}};
            // Clamped so that the sums start within the cap, as the saturated results do.
            const std::int64_t own = std::min(frame.m_Uses.m_Primitives, m_cap);
            frame.m_Sum = {own, own};
            stack.push_back(std::move(frame));
        };
        enter(start);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.m_Next < top.m_Uses.m_Placements.size()) {
                const auto [parent, part] = top.m_Uses.m_Placements[top.m_Next];
                CPartDefElement* inner = m_resolve(*part);
                // Only a definition that is neither costed nor open is entered. m_Next is not
                // advanced then, so the same placement comes up again when the inner cost is
                // known. Entering can move the stack's frames, so top must not be used afterwards.
                if (inner != nullptr && !m_cost.contains(inner) && !m_open.contains(inner)) {
                    enter(inner); // this placement is counted once the inner cost is known
                    continue;
                }
                ++top.m_Next;
                // Entering a placement costs one, whatever it places.
                top.m_Sum.m_Extent = Add(top.m_Sum.m_Extent, 1);
                top.m_Sum.m_Draw = Add(top.m_Sum.m_Draw, 1);
                if (inner == nullptr) {
                    continue;
                }
                // No known cost at this point means that the definition is still open: the
                // placement closes a cycle and counts just the one step added above.
                if (const auto known = m_cost.find(inner); known != m_cost.end()) {
                    top.m_Sum.m_Extent = Add(top.m_Sum.m_Extent, known->second.m_Extent);
                    top.m_Sum.m_Draw = Add(top.m_Sum.m_Draw, known->second.m_Draw);
                } else if (m_cutCycles) {
                    m_cuts.emplace_back(parent, part); // it would place an open definition
                }
                continue;
            }
            // A composite takes its whole extent before it draws its children.
            PlacementCost done = top.m_Sum;
            // Three primitives give extent 3 and draw 6. A definition that only places this one
            // has extent 1 + 3 = 4 and draw 1 + 6 + 4 = 11.
            done.m_Draw = Add(done.m_Draw, done.m_Extent);
            // The cost is stored and the definition closed before the pop, which destroys the
            // frame that top refers to.
            m_cost[top.m_Definition] = done;
            m_open.erase(top.m_Definition);
            stack.pop_back();
        }
        return m_cost[start];
    }

    // The work of drawing one element of the drawing (not a definition).
    std::int64_t ElementWork(CDrawElement& element) {
        if (auto* part = dynamic_cast<CPartElement*>(&element)) {
            CPartDefElement* definition = m_resolve(*part);
            // A placement without a definition still costs one.
            return Add(1, definition ? Cost(definition).m_Draw : 0);
        }
        auto* composite = dynamic_cast<CCompositeElement*>(&element);
        if (composite == nullptr) {
            return 1;
        }
        // Sums up like a frame in Cost, but nothing is stored, because the element is not a
        // definition that others could place.
        const DefinitionUses uses = CollectUses(*composite);
        PlacementCost sum{std::min(uses.m_Primitives, m_cap), std::min(uses.m_Primitives, m_cap)};
        for (const auto& placement : uses.m_Placements) {
            sum.m_Extent = Add(sum.m_Extent, 1);
            sum.m_Draw = Add(sum.m_Draw, 1);
            if (CPartDefElement* definition = m_resolve(*placement.second)) {
                const PlacementCost inner = Cost(definition);
                sum.m_Extent = Add(sum.m_Extent, inner.m_Extent);
                sum.m_Draw = Add(sum.m_Draw, inner.m_Draw);
            }
        }
        return Add(sum.m_Draw, sum.m_Extent);
    }

    // Removes the placements that closed a cycle; their definitions stay for the other
    // placements.
    int CutCycles() {
        // Call it after all costs are taken. Each definition is walked once, so a placement is
        // recorded at most once. It is found by address alone, and the search stops at the removal
        // because the child positions shift.
        for (const auto& [parent, part] : m_cuts) {
            for (int i = parent->GetChildCount() - 1; i >= 0; --i) {
                CDrawElement* child = nullptr;
                parent->GetChild(i, &child);
                if (child == part) {
                    parent->RemoveChild(i);
                    break;
                }
            }
        }
        return static_cast<int>(m_cuts.size());
    }

private:
    std::int64_t m_cap;
    Resolver m_resolve;
    bool m_cutCycles;
    std::unordered_map<CPartDefElement*, PlacementCost> m_cost;
    std::unordered_set<CPartDefElement*> m_open; // the definitions being walked
    std::vector<std::pair<CCompositeElement*, CPartElement*>> m_cuts;
};

// Placements looked up by name, each name once.
class NameResolver {
public:
    explicit NameResolver(std::function<CPartDefElement*(const std::string&)> find)
        : m_find(std::move(find)) {}
    CPartDefElement* operator()(const CPartElement& part) {
        // The key is the upper-case form, so names that differ only in case share one lookup.
        const std::string key = PartNameUpper(part.GetPartName());
        if (auto known = m_found.find(key); known != m_found.end()) {
            return known->second;
        }
        CPartDefElement* found = m_find(part.GetPartName());
        // A failed lookup is stored as null too, so an unknown name is not searched for again.
        m_found.emplace(key, found);
        return found;
    }

private:
    std::function<CPartDefElement*(const std::string&)> m_find;
    std::unordered_map<std::string, CPartDefElement*> m_found;
};

// Visits the live elements from firstIndex to the end; a negative index starts at 0. The count is
// read anew at each step.
template <class Visit> void ForEachLoaded(CDrawDatabase& database, std::int32_t firstIndex,
                                          Visit&& visit) {
    for (std::int32_t i = std::max(firstIndex, 0); i < database.GetCount(); ++i) {
        const ElementIndex index{i};
        if (database.IsDeletedIndex(index)) {
            continue;
        }
        if (CDrawElement* element = database.GetElementAt(index)) {
            visit(*element);
        }
    }
}

} // namespace

PartExpansionResult CheckPartExpansion(CDrawDatabase& database, std::int32_t firstIndex,
                                       std::int64_t limit) {
    // The cap is one above the limit, so a saturated sum still shows that the limit was passed: a
    // limit of 1000 counts up to 1001. The limit must therefore be below the largest 64-bit value.
    ExpansionCounter counter(limit + 1, DefinitionOf, true);
    PartExpansionResult result;
    // Every definition is walked, placed or not, so that a cycle among definitions no placement
    // reaches yet cannot close later through an instance made by hand.
    // Every definition counts with one placement too, placed or not: a host may place each,
    // and writers walk them all.
    std::int64_t definitionWork = 0;
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (auto* definition = dynamic_cast<CPartDefElement*>(&element)) {
            definitionWork =
                counter.Add(definitionWork, counter.Add(1, counter.Cost(definition).m_Draw));
        }
    });
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (dynamic_cast<CPartDefElement*>(&element) == nullptr) { // drawn only when placed
            result.m_Work = counter.Add(result.m_Work, counter.ElementWork(element));
        }
    });
    // The larger of the two totals counts, not their sum, so either one alone can put the load
    // over the limit.
    result.m_Work = std::max(result.m_Work, definitionWork);
    // Comes last, since the passes above still read the placements that are removed here.
    result.m_CyclesCut = counter.CutCycles();
    return result;
}

std::int64_t UnlinkedPlacementWork(const CDrawDatabase& database, std::int32_t firstIndex,
                                   std::int64_t limit) {
    NameResolver byName([&](const std::string& name) { return database.FindPartDef(name); });
    // Passed by reference, so the counter fills the cache of byName itself; byName has to outlive
    // it. No cycles are cut, as the links do not exist yet and the database is only measured.
    ExpansionCounter counter(limit + 1, std::ref(byName), false);
    std::int64_t work = 0;
    std::int64_t definitionWork = 0;
    // The cast only lets the shared walk be used; the visitor changes no element.
    ForEachLoaded(const_cast<CDrawDatabase&>(database), firstIndex, [&](CDrawElement& element) {
        if (auto* definition = dynamic_cast<CPartDefElement*>(&element)) {
            definitionWork =
                counter.Add(definitionWork, counter.Add(1, counter.Cost(definition).m_Draw));
        } else {
            work = counter.Add(work, counter.ElementWork(element));
        }
    });
    return std::max(work, definitionWork);
}

std::int64_t PartFileWork(std::span<CPartDefElement* const> definitions,
                          const CDrawDatabase& database, bool fileFirst, std::int64_t limit) {
    std::unordered_map<std::string, CPartDefElement*> inFile;
    for (CPartDefElement* definition : definitions) {
        // Of several definitions in the file with the same name, ignoring case, emplace keeps the
        // first.
        inFile.emplace(PartNameUpper(definition->GetName()), definition);
    }
    NameResolver byName([&](const std::string& name) -> CPartDefElement* {
        const auto found = inFile.find(PartNameUpper(name));
        CPartDefElement* own = found != inFile.end() ? found->second : nullptr;
        CPartDefElement* existing = database.FindPartDef(name);
        // When both the file and the drawing have the name, fileFirst decides which one wins;
        // otherwise the one that exists is taken.
        if (fileFirst) {
            return own ? own : existing;
        }
        return existing ? existing : own;
    });
    ExpansionCounter counter(limit + 1, std::ref(byName), false);
    std::int64_t most = 0;
    for (CPartDefElement* definition : definitions) {
        // Takes the costliest single placement, not a total. Without definitions the result is 0.
        most = std::max(most, counter.Add(1, counter.Cost(definition).m_Draw));
    }
    return most;
}

std::int64_t PlacementWork(CPartDefElement& definition, std::int64_t limit) {
    ExpansionCounter counter(limit + 1, DefinitionOf, false);
    return counter.Add(1, counter.Cost(&definition).m_Draw);
}

bool KeepLoadedParts(CDrawDatabase& database, std::int32_t firstIndex) {
    // The check also cuts cycles, so a load that is kept may have lost the placements that closed
    // one.
    if (!CheckPartExpansion(database, firstIndex).OverLimit()) {
        return true;
    }
    RefuseLoad(database, firstIndex);
    return false;
}

void RefuseLoad(CDrawDatabase& database, std::int32_t firstIndex) {
    // The elements go before the event is fired, so a host that looks at the drawing in its
    // handler no longer finds them.
    DropLoadedElements(database, firstIndex);
    if (ControlFrameServices* control = database.GetControl()) {
        control->FireOnLoadStatus(LoadRefusedParts, "INSERT");
    }
}

void DropLoadedElements(CDrawDatabase& database, std::int32_t firstIndex) {
    std::vector<std::int32_t> numbers;
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (auto* part = dynamic_cast<CPartElement*>(&element)) {
            // Every link is undone before the Delete below, so that no placement points to a
            // definition that is removed with it.
            part->SetPartDef(nullptr);
        } else if (auto* composite = dynamic_cast<CCompositeElement*>(&element)) {
            for (const auto& placement : CollectUses(*composite).m_Placements) {
                placement.second->SetPartDef(nullptr);
            }
        }
        // Numbers are only gathered during the walk and deleted together afterwards, so the walk
        // does not run over elements that are being removed.
        numbers.push_back(element.GetElementNumber());
    });
    if (!numbers.empty()) {
        database.Delete(numbers);
    }
}
