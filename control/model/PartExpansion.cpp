// Part placement check of a load: cycles cut, placed primitives counted, refused loads dropped.
#include "model/PartExpansion.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b, std::int64_t cap) {
    return (a >= cap || b >= cap || a > cap - b) ? cap : a + b;
}

// A definition's own primitives and the placements it holds, its nested composites (hatches,
// dimensions, strings) walked through.
struct DefinitionUses {
    std::int64_t m_Primitives = 0;
    std::vector<std::pair<CCompositeElement*, CPartElement*>> m_Placements;
};

DefinitionUses CollectUses(CCompositeElement& root) {
    DefinitionUses uses;
    std::vector<CCompositeElement*> pending{&root};
    while (!pending.empty()) {
        CCompositeElement* composite = pending.back();
        pending.pop_back();
        for (int i = 0; i < composite->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            composite->GetChild(i, &child);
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

CPartDefElement* DefinitionOf(const CPartElement& part) {
    CPartDefElement* definition = nullptr;
    std::string name;
    double x = 0.0, y = 0.0;
    ElementTransform placement;
    part.GetData(definition, name, x, y, placement);
    return definition;
}

class ExpansionCounter {
public:
    explicit ExpansionCounter(std::int64_t cap) : m_cap(cap) {}

    // What one placement of the definition draws. Depth-first without recursion, since a chain
    // of definitions in a file can be longer than the stack is deep.
    std::int64_t Cost(CPartDefElement* start) {
        if (auto known = m_cost.find(start); known != m_cost.end()) {
            return known->second;
        }
        struct Frame {
            CPartDefElement* m_Definition;
            DefinitionUses m_Uses;
            std::size_t m_Next = 0;
            std::int64_t m_Sum = 0;
        };
        std::vector<Frame> stack;
        auto enter = [&](CPartDefElement* definition) {
            m_open.push_back(definition);
            Frame frame{definition, CollectUses(*definition)};
            frame.m_Sum = std::min(frame.m_Uses.m_Primitives, m_cap);
            stack.push_back(std::move(frame));
        };
        enter(start);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.m_Next < top.m_Uses.m_Placements.size()) {
                const auto [parent, part] = top.m_Uses.m_Placements[top.m_Next++];
                CPartDefElement* inner = DefinitionOf(*part);
                if (inner == nullptr) {
                    continue;
                }
                if (std::find(m_open.begin(), m_open.end(), inner) != m_open.end()) {
                    m_cuts.emplace_back(parent, part);
                    continue;
                }
                if (auto known = m_cost.find(inner); known != m_cost.end()) {
                    top.m_Sum = SaturatingAdd(top.m_Sum, known->second, m_cap);
                    continue;
                }
                --top.m_Next; // come back to this placement once the inner cost is known
                enter(inner);
                continue;
            }
            const std::int64_t sum = top.m_Sum;
            m_cost[top.m_Definition] = sum;
            m_open.pop_back();
            stack.pop_back();
        }
        return m_cost[start];
    }

    // Removes the placements that closed a cycle; their definitions stay for the other
    // placements.
    int CutCycles() {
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
    std::unordered_map<CPartDefElement*, std::int64_t> m_cost;
    std::vector<CPartDefElement*> m_open;
    std::vector<std::pair<CCompositeElement*, CPartElement*>> m_cuts;
};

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
    const std::int64_t cap = limit + 1;
    ExpansionCounter counter(cap);
    PartExpansionResult result;
    // Every definition is walked, placed or not, so that a cycle among definitions no placement
    // reaches yet cannot close later through an instance made by hand.
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (auto* definition = dynamic_cast<CPartDefElement*>(&element)) {
            counter.Cost(definition);
        }
    });
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (dynamic_cast<CPartDefElement*>(&element) != nullptr) {
            return; // drawn only through its placements
        }
        std::int64_t cost = 1;
        if (auto* part = dynamic_cast<CPartElement*>(&element)) {
            CPartDefElement* definition = DefinitionOf(*part);
            cost = definition ? counter.Cost(definition) : 0;
        } else if (auto* composite = dynamic_cast<CCompositeElement*>(&element)) {
            const DefinitionUses uses = CollectUses(*composite);
            cost = uses.m_Primitives;
            for (const auto& placement : uses.m_Placements) {
                if (CPartDefElement* definition = DefinitionOf(*placement.second)) {
                    cost = SaturatingAdd(cost, counter.Cost(definition), cap);
                }
            }
        }
        result.m_Placed = SaturatingAdd(result.m_Placed, cost, cap);
    });
    result.m_CyclesCut = counter.CutCycles();
    return result;
}

void DropLoadedElements(CDrawDatabase& database, std::int32_t firstIndex) {
    std::vector<std::int32_t> numbers;
    ForEachLoaded(database, firstIndex, [&](CDrawElement& element) {
        if (auto* part = dynamic_cast<CPartElement*>(&element)) {
            part->SetPartDef(nullptr);
        } else if (auto* composite = dynamic_cast<CCompositeElement*>(&element)) {
            for (const auto& placement : CollectUses(*composite).m_Placements) {
                placement.second->SetPartDef(nullptr);
            }
        }
        numbers.push_back(element.GetElementNumber());
    });
    if (!numbers.empty()) {
        database.Delete(numbers);
    }
}
