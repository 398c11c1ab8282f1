// The lookup index answers for elements read from any drawing and is kept in step by the
// document's own writes: after any mix of added, removed and rewritten elements and writes,
// its answers (the elements of a room, their detail numbers, a formula carrier by name) must
// be what a walk over the drawing gives. Each input is a list of steps (see Step).
#include "IndexDocument.h"

#include "document/RecordLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::array<std::u16string, 4> kNames = {u"guidA", u"guidB", u"", u"guidA "};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int16_t Int() {
        const std::uint8_t lo = Byte();
        return static_cast<std::int16_t>(lo | Byte() << 8);
    }
    UserAreaBytes Area() {
        UserAreaBytes area;
        // Room records and slots: a few rows of the fields the index reads, spread over 1 KB.
        const int fields = Byte() % 12;
        for (int i = 0; i < fields; ++i) {
            const std::int32_t position = Position();
            area.SetInt(position, Int());
        }
        return area;
    }
    // Int 0, a slot's detail number or any position up to 2 KB.
    std::int32_t Position() {
        const std::uint8_t pick = Byte();
        if (pick < 64) {
            return 0;
        }
        if (pick < 192) {
            const int slot = pick % FigureIndex::SlotCount;
            return TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(slot);
        }
        return (pick - 192) * 32 + Byte() % 32;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

std::int32_t Pick(fuzzing::IndexDocument& doc, std::uint8_t byte) {
    const std::vector<std::int32_t> live = doc.DrawElements();
    return live.empty() ? byte : live[byte % live.size()];
}

void CheckRoom(fuzzing::IndexDocument& doc, std::int16_t recNum) {
    std::vector<std::int32_t> walked;
    for (const std::int32_t n : doc.DrawElements()) {
        if (doc.ElementType(n) != 0 && doc.ReadElementArea(n).GetInt(0) == recNum) {
            walked.push_back(n);
        }
    }
    const std::vector<std::int32_t> indexed = doc.Index().ElementsOfRoom(doc, recNum);
    if (indexed != walked) {
        std::abort();
    }
    for (const std::int32_t n : indexed) {
        const UserAreaBytes area = doc.ReadElementArea(n);
        for (int slot = 0; slot < FigureIndex::SlotCount; ++slot) {
            const std::int32_t at =
                TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(slot);
            if (doc.Index().DetailNo(n, slot) != area.GetInt(at)) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::IndexDocument doc;
    Reader in(data, size);
    int steps = 0;
    // Step: 0 add an element, 1 remove one, 2 rewrite one's area from outside, 3 the
    // document writes two bytes, 4 ask for a room, 5 ask for a carrier.
    while (in.More() && ++steps < 512) {
        switch (in.Byte() % 6) {
        case 0: {
            const std::uint8_t kind = in.Byte();
            const auto type = static_cast<std::int16_t>(kind % 4 == 0 ? 16 : kind % 20);
            const auto layer = static_cast<std::int16_t>(in.Byte());
            UserAreaBytes area = in.Area();
            doc.AddElement(type, layer, std::move(area), kNames[in.Byte() % kNames.size()]);
            break;
        }
        case 1:
            doc.RemoveElement(Pick(doc, in.Byte()));
            break;
        case 2: {
            const std::int32_t n = Pick(doc, in.Byte());
            doc.RewriteArea(n, in.Area());
            break;
        }
        case 3: {
            const std::int32_t n = Pick(doc, in.Byte());
            const std::int32_t position = in.Position();
            const std::array<std::uint8_t, 2> bytes{in.Byte(), in.Byte()};
            doc.WriteElementBytes(n, position, bytes);
            break;
        }
        case 4:
            CheckRoom(doc, in.Int());
            break;
        default: {
            const std::u16string& name = kNames[in.Byte() % kNames.size()];
            if (doc.GroupElementNo(name) != (name.empty() ? 0 : doc.GroupByWalk(name))) {
                std::abort();
            }
            break;
        }
        }
    }
    for (const std::int32_t n : doc.DrawElements()) {
        CheckRoom(doc, doc.ReadElementArea(n).GetInt(0));
    }
    return 0;
}
