// A drawing in memory that behaves as the control does toward the lookup index: group name
// elements carry their names, the content revision moves only when the drawing changes, and
// the document's own writes report themselves to the index (as the program's control does),
// while changes from outside (adding, removing, an area rewritten) only move the revision.
#pragma once

#include "FakeDocument.h"

#include "document/FigureIndex.h"

#include <map>
#include <string>

namespace fuzzing {

class IndexDocument : public coretest::FakeDocument {
public:
    static constexpr std::int16_t GroupNameType = 16;

    std::int32_t AddElement(std::int16_t type, std::int16_t layer, UserAreaBytes area,
                            const std::u16string& group = {}) {
        const std::int32_t number = Add(type, layer, std::move(area));
        if (type == GroupNameType) {
            m_groups[number] = group;
        }
        ++m_revision;
        return number;
    }
    void RemoveElement(std::int32_t number) {
        Remove(number);
        m_groups.erase(number);
        ++m_revision;
    }
    void RewriteArea(std::int32_t number, const UserAreaBytes& area) {
        if (ElementExists(number)) {
            Area(number) = area;
            ++m_revision;
        }
    }

    std::int32_t GroupElementNo(const std::u16string& name) override {
        return name.empty() ? 0 : Index().GroupElementNo(*this, name);
    }
    std::u16string GroupNameOf(std::int32_t number) override {
        const auto it = m_groups.find(number);
        return it != m_groups.end() ? it->second : std::u16string();
    }
    // A new group name element of that name on the current layer, as the control makes one.
    void SetCurrentGroup(const std::u16string& name) override {
        if (!name.empty()) {
            AddElement(GroupNameType, 99, {}, name);
        }
    }
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override {
        const std::uint64_t before = m_revision;
        const bool done = FakeDocument::WriteElementBytes(number, position, bytes);
        ++m_revision;
        Index().NoteWrite(*this, number, before, m_revision);
        return done;
    }
    std::uint64_t ContentRevision() override { return m_revision; }

    // The lowest-numbered live group name element of that name, by a walk over the drawing.
    std::int32_t GroupByWalk(const std::u16string& name) {
        for (const std::int32_t n : DrawElements()) {
            if (ElementType(n) == GroupNameType && GroupNameOf(n) == name) {
                return n;
            }
        }
        return 0;
    }

private:
    std::uint64_t m_revision = 1;
    std::map<std::int32_t, std::u16string> m_groups;
};

} // namespace fuzzing
