// Temporary changes to the drawing state that undo themselves: one field of the drawing state
// (or the current-state pointer itself) takes a value for the lifetime of an override and gets
// its previous value back when the override ends, also when the code between leaves early.
//
// Every place that lends a field for a while (the layer test around children and drag images,
// the target device context of a figure, the current attributes while children are built, the
// metafile's view while it is drawn) uses these instead of saving and putting back by hand, so
// no exit path can leave the state of one call behind for the next. Overrides nest: the inner
// one restores what the outer one had set.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

class CDrawSettings;

template <typename T> class DrawStateOverride {
public:
    // Keeps the value of `field` and gives it back at the end; the field may be changed freely
    // in between.
    explicit DrawStateOverride(T& field) : m_field(&field), m_saved(field) {}
    // Sets `field` to `value` for the lifetime of the override.
    DrawStateOverride(T& field, std::type_identity_t<T> value)
        : m_field(&field), m_saved(std::exchange(field, std::move(value))) {}
    // The same for the member `field` of the drawing state `settings`; without a drawing state
    // (null) the override does nothing.
    DrawStateOverride(CDrawSettings* settings, T CDrawSettings::*field)
        : m_field(settings ? &(settings->*field) : nullptr),
          m_saved(settings ? settings->*field : T{}) {}
    DrawStateOverride(CDrawSettings* settings, T CDrawSettings::*field,
                      std::type_identity_t<T> value)
        : m_field(settings ? &(settings->*field) : nullptr),
          m_saved(settings ? std::exchange(settings->*field, std::move(value)) : T{}) {}

    ~DrawStateOverride() {
        if (m_field) {
            *m_field = std::move(m_saved);
        }
    }
    DrawStateOverride(const DrawStateOverride&) = delete;
    DrawStateOverride& operator=(const DrawStateOverride&) = delete;

private:
    T* m_field;
    T m_saved;
};

// The five current attributes every new element takes (colour, line type, width, layer and
// line factor) overridden together in the current drawing state, `CurrentDrawSettings`, and all
// five restored at the end: children built for a composite, a dimension or a string take the
// attributes of the part they belong to. Without a drawing state it does nothing.
class CurrentAttributesOverride {
public:
    // Only keeps the five attributes; they may be changed freely in between.
    CurrentAttributesOverride();
    // Sets colour, line type and width; layer and line factor are only kept.
    CurrentAttributesOverride(int color, int lineType, int width);
    // Sets all five.
    CurrentAttributesOverride(int color, int lineType, int width, int layer, float lineFactor);
    CurrentAttributesOverride(const CurrentAttributesOverride&) = delete;
    CurrentAttributesOverride& operator=(const CurrentAttributesOverride&) = delete;

private:
    DrawStateOverride<std::int16_t> m_color;
    DrawStateOverride<std::int16_t> m_lineType;
    DrawStateOverride<std::int16_t> m_width;
    DrawStateOverride<std::int16_t> m_layer;
    DrawStateOverride<float> m_lineFactor;
};
