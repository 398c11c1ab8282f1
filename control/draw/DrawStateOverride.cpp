// The current attributes overridden together in the current drawing state.
#include "draw/DrawStateOverride.h"

#include "draw/CDrawSettings.h"

namespace {

// Builds the three ways of lending out the current attributes. Each constructor hands every member
// the state that CurrentDrawSettings points to at that moment, and each member remembers its own
// field's address and old value. The later restore therefore goes to that same state even if
// CurrentDrawSettings has been changed in between, so the state must outlive the override.
// Attribute narrows the int arguments to the 16-bit fields, so only values from -32768 to 32767
// arrive unchanged.
std::int16_t Attribute(int value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

CurrentAttributesOverride::CurrentAttributesOverride()
    : m_color(CurrentDrawSettings, &CDrawSettings::m_LineColor),
      m_lineType(CurrentDrawSettings, &CDrawSettings::m_LineType),
      m_width(CurrentDrawSettings, &CDrawSettings::m_LineWidth),
      m_layer(CurrentDrawSettings, &CDrawSettings::m_CurrentLayer),
      m_lineFactor(CurrentDrawSettings, &CDrawSettings::m_LineFactor) {}

CurrentAttributesOverride::CurrentAttributesOverride(int color, int lineType, int width)
    : m_color(CurrentDrawSettings, &CDrawSettings::m_LineColor, Attribute(color)),
      m_lineType(CurrentDrawSettings, &CDrawSettings::m_LineType, Attribute(lineType)),
      m_width(CurrentDrawSettings, &CDrawSettings::m_LineWidth, Attribute(width)),
      m_layer(CurrentDrawSettings, &CDrawSettings::m_CurrentLayer),
      m_lineFactor(CurrentDrawSettings, &CDrawSettings::m_LineFactor) {}

// The float line factor is passed straight through, since its field is not one of the 16-bit ones.
CurrentAttributesOverride::CurrentAttributesOverride(int color, int lineType, int width, int layer,
                                                     float lineFactor)
    : m_color(CurrentDrawSettings, &CDrawSettings::m_LineColor, Attribute(color)),
      m_lineType(CurrentDrawSettings, &CDrawSettings::m_LineType, Attribute(lineType)),
      m_width(CurrentDrawSettings, &CDrawSettings::m_LineWidth, Attribute(width)),
      m_layer(CurrentDrawSettings, &CDrawSettings::m_CurrentLayer, Attribute(layer)),
      m_lineFactor(CurrentDrawSettings, &CDrawSettings::m_LineFactor, lineFactor) {}
