// Formula fields come from drawings: a field may hold any text, a key of a carrier that is
// missing, doubled or renamed, or a key shared by copies. Fetching any field must not fail,
// and a plain text stored into any field must fetch back as stored. The input is a list of
// steps: 0 an element with field texts, 1 a carrier with a name and a text, 2 fetch a field,
// 3 store a text into a field and fetch it back.
#include "IndexDocument.h"

#include "document/RecordLayout.h"
#include "document/clsUserAreaFormulaStr.h"

#include "platform/text/Cp932.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A text of up to 63 bytes in code page 932; "guid_" is put before it for odd lengths.
    std::string Text() {
        const std::uint8_t head = Byte();
        std::string text = (head & 0x40) != 0 ? "guid_" : "";
        const std::size_t n = head & 0x3F;
        for (std::size_t i = 0; i < n && m_at < m_size; ++i) {
            text.push_back(static_cast<char>(m_data[m_at++]));
        }
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The field positions a formula lives at: the first two of a slot's fields.
constexpr std::int32_t kFields[] = {0, 40};

bool Plain(const std::u16string& text) {
    for (const char16_t c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return text.find(u"guid_") == std::u16string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::IndexDocument doc;
    clsUserAreaFormulaStr store;
    Reader in(data, size);
    std::vector<std::int32_t> figures;
    int steps = 0;
    while (in.More() && ++steps < 256) {
        switch (in.Byte() % 4) {
        case 0: {
            UserAreaBytes area;
            for (const std::int32_t field : kFields) {
                const std::string text = in.Text();
                area.SetBytes(field, {reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size()});
            }
            figures.push_back(doc.AddElement(1, 9, std::move(area)));
            break;
        }
        case 1: {
            const std::u16string name = cp932::ToWide(in.Text());
            const std::string text = in.Text();
            UserAreaBytes area;
            area.SetBytes(0, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            doc.AddElement(fuzzing::IndexDocument::GroupNameType, 99, std::move(area), name);
            break;
        }
        case 2: {
            if (!figures.empty()) {
                store.Fetch(doc, figures[in.Byte() % figures.size()], kFields[in.Byte() % 2],
                            in.Byte() % FigureIndex::SlotCount);
            }
            break;
        }
        default: {
            if (figures.empty()) {
                break;
            }
            const std::int32_t figure = figures[in.Byte() % figures.size()];
            const std::int32_t field = kFields[in.Byte() % 2];
            const std::int32_t slot = in.Byte() % FigureIndex::SlotCount;
            const std::u16string text = cp932::ToWide(in.Text());
            if (store.Store(doc, figure, field, slot, text) && Plain(text) &&
                store.Fetch(doc, figure, field, slot) != text) {
                std::abort(); // a store that reports success lost the text
            }
            break;
        }
        }
    }
    return 0;
}
