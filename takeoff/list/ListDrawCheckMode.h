// The drawing check of the takeoff list ("図面確認"): the figures of the ticked rows stand out
// on the drawing in the check colour, brought to the front and shown even when they were
// hidden, until the next click, Enter or Esc; then every figure gets its own look and its own
// place in the drawing order back (viewing changes nothing) and the list shows again. Ticked rows without figures go straight back to the list.
#pragma once

#include "list/ListMeasureMode.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class ListDrawCheckMode : public IListMeasureMode {
public:
    ~ListDrawCheckMode() override;

    bool Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                     std::u16string& Str, double& Value, std::int16_t& Button, double& X,
                     double& Y) override;

    // First call (EvtId 0): true when no row is ticked or none of their figures exists, else
    // the figures are highlighted and false. Later calls: true after restoring the display on a
    // click, Enter or Esc; any other event changes nothing and answers false.
    bool ShowRowsOnDrawing(clsCmdGatherViewEx& list, std::int16_t EvtId,
                           const std::u16string& Str);

    // The figures the last check highlighted.
    const std::vector<std::int32_t>& Highlighted() const { return m_elements; }

private:
    void Restore(DocumentControl& doc);

    std::vector<std::int32_t> m_elements;
    std::vector<bool> m_wasVisible;
    // The drawing order before the figures came to the front, from the back: each moved figure
    // goes back right after the element it followed.
    std::vector<std::int32_t> m_order;
    bool m_active = false;
};
