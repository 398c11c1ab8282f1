// Glyph outlines come from the font rasteriser, and so from whatever font file is installed:
// any record bytes must be read within bounds or refused, and every contour read must become a
// polyline that can be used like any other. The device hands the fuzz bytes out as the outline
// of "A"; the text "A" is converted as a whole, then the glyph outlined once more under a
// placement of its own.
//
// Input: byte 0 holds the flags (bit 0 vertical writing, bit 1 italic), bytes 1 to 4 the
// font's descent (int32, little-endian), the rest the outline records.
#include "draw/CDrawSettings.h"
#include "model/CTextElement.h"

#include "geometry/ElementTransform.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void UseOutlines(const ElementList& outlines) {
    for (const auto& element : outlines) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        element->GetExtent(0, nullptr, x1, y1, x2, y2);
        ByteWriter out;
        element->Write(out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const bool vertical = (data[0] & 1) != 0;
    const bool italic = (data[0] & 2) != 0;
    const auto descent =
        static_cast<std::int32_t>(std::uint32_t{data[1]} | std::uint32_t{data[2]} << 8 |
                                  std::uint32_t{data[3]} << 16 | std::uint32_t{data[4]} << 24);

    CDrawSettings settings;
    gdi::RecordingDeviceContext dc(400, 280);
    dc.ScriptGlyphOutline(u"A", gdi::GlyphOutline{descent, {data + 5, data + size}});
    settings.m_TargetDC = &dc;
    DrawSettingsScope scope(&settings);

    TextStyle style;
    style.m_Height = 5.0f;
    style.m_Width = 2.5f;
    style.m_Direction = vertical ? 1 : 0;
    style.m_Italic = italic ? 1 : 0;
    style.m_Angle = 0.5f;
    const CTextElement text(10.0, 20.0, &style, "A");
    ElementList whole;
    text.ToOutlines(whole);
    UseOutlines(whole);

    ElementTransform placement;
    GeomMakeTransform(GeomPoint{0, 0}, 0.3, 0.025, 0.025, 0, GeomPoint{10, 20}, &placement);
    ElementList glyph;
    text.OutlineGlyph(vertical ? 1 : 0, italic ? 0.2617993877991494 : 0.0, 'A', placement, glyph);
    UseOutlines(glyph);
    return 0;
}
