// The control's persisted property block is kept by the host and handed back as any bytes:
// it must parse or be refused whole, and a parsed bag must load into a drawing state whose
// table indexes stay inside their tables and whose texts fit their fields, then save and load
// again to the same state.
#include "automation/PropertyBag.h"

#include "draw/CDrawSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<PropertyBag> bag = PropertyBag::FromBytes(std::span(data, size));
    if (!bag) {
        return 0;
    }
    CDrawSettings s;
    PropBagExchange load(*bag, PropExchange::Mode::Load);
    ExchangeDrawProperties(load, s);
    const bool inTables = s.m_LineColor >= 0 && s.m_LineColor < CDrawSettings::ColorCount &&
                          s.m_BackColor >= 0 && s.m_BackColor < CDrawSettings::ColorCount &&
                          s.m_LineWidth >= 0 && s.m_LineWidth < CDrawSettings::LineWidthCount &&
                          s.m_CursorType >= 0 && s.m_CursorType < 14 &&
                          s.m_Text.m_Color < CDrawSettings::ColorCount &&
                          s.m_Text.m_FontName.size() < 64 && s.m_Dim.m_ToleStr1.size() < 16;
    if (!inTables) {
        std::abort();
    }
    PropertyBag saved;
    PropBagExchange save(saved, PropExchange::Mode::Save);
    ExchangeDrawProperties(save, s);
    const std::vector<std::uint8_t> bytes = saved.ToBytes();
    std::optional<PropertyBag> again = PropertyBag::FromBytes(bytes);
    if (!again) {
        std::abort();
    }
    CDrawSettings t;
    PropBagExchange reload(*again, PropExchange::Mode::Load);
    ExchangeDrawProperties(reload, t);
    PropertyBag resaved;
    PropBagExchange save2(resaved, PropExchange::Mode::Save);
    ExchangeDrawProperties(save2, t);
    if (resaved.ToBytes() != bytes) {
        std::abort();
    }
    return 0;
}
