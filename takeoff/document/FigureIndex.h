// What the lookups ask of every element of a drawing, read in one pass and kept: each live
// element's room record number (Int 0) and the detail numbers of its nine takeoff slots, the
// elements of each room, and the group name elements by name (the formula carriers). A
// takeoff row, a room's next detail number or a formula's carrier is then found without
// visiting tens of thousands of elements per call.
//
// The index is trusted while the control's ContentRevision stays what it was when the index
// read it; any other change to the drawing (undo, a command of the control, a load) makes the
// next question read the drawing again. The document's own writes keep it in step instead:
// the control reports each write with the revisions before and after it (NoteWrite), and
// when nothing else changed in between only that element is read again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DocumentControl;

class FigureIndex {
public:
    static constexpr int SlotCount = 9;

    // The live elements whose Int 0 is recNum, in ascending number.
    const std::vector<std::int32_t>& ElementsOfRoom(DocumentControl& doc, std::int16_t recNum);
    // The stored detail number of slot `slot` of an element listed by ElementsOfRoom (0 for
    // any other); valid until the next call that may read the drawing again.
    std::int16_t DetailNo(std::int32_t number, int slot) const;
    // The lowest-numbered live group name element of that name (exact); 0 when none.
    std::int32_t GroupElementNo(DocumentControl& doc, const std::u16string& name);

    // The control changed element `number` itself, revision `before` turning into `after`.
    void NoteWrite(DocumentControl& doc, std::int32_t number, std::uint64_t before,
                   std::uint64_t after);
    // Forget everything; the next question reads the drawing again.
    void Invalidate() { m_built = false; }
    // How often the drawing was read as a whole (for checks of the keeping in step).
    std::int32_t Rebuilds() const { return m_rebuilds; }

private:
    struct Entry {
        bool live = false;
        std::int16_t recNum = 0;
        std::array<std::int16_t, SlotCount> details{};
    };

    void Refresh(DocumentControl& doc);
    void Rebuild(DocumentControl& doc);
    Entry ReadEntry(DocumentControl& doc, std::int32_t number);
    void Forget(std::int32_t number);
    void Enter(std::int32_t number, const Entry& entry);

    bool m_built = false;
    std::uint64_t m_revision = 0;
    std::int32_t m_rebuilds = 0;
    std::vector<Entry> m_entries; // by element number - 1
    std::unordered_map<std::int16_t, std::vector<std::int32_t>> m_rooms;
    std::unordered_map<std::u16string, std::int32_t> m_groups;
};
