// The selection step of the auxiliary-line commands: a click selects the masked element under
// it, a window (corners at least 1 apart) the masked elements wholly inside it; in add mode the
// selection found before stays and each element found is toggled against it. When a click hits
// several elements, the user chooses one with the command framework's candidate pick. That
// choice is a state of the calling command, not a nested event loop: the step reports it
// pending, the command passes its events to FilterPickEvent (a click moves to the next
// candidate, Enter takes the marked one, F8 takes none, each consumed), and the step completes
// the selection when the choice ends.
//
// The caller sets the element mask and the layers' selectable flags before Start and puts them
// back afterwards; the control's SelectMode is left as it was found.
#pragma once

#include "framework/StateScopes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CVelmoraCtrl;

namespace mdlSelect {

class WindowSelect {
public:
    // One pick or window; true when the control selected anything there. Pending() tells
    // whether the user must still choose among several elements under a pick.
    bool Start(CVelmoraCtrl& control, bool addMode, double x1, double y1, double x2, double y2);
    bool Pending() const { return m_pending; }

    // Passes every event of the calling command while a choice is pending: a point moves to
    // the next candidate, Enter (text "\r") takes the marked one, F8 (text "w") takes none;
    // these three have EvtId replaced by -1. True when this event ended the choice.
    bool FilterPickEvent(CVelmoraCtrl& control, std::int16_t& EvtId, const std::u16string& Str);

private:
    // The kept selection, with the hits toggled against it.
    void Complete(CVelmoraCtrl& control, const std::vector<std::int32_t>& hits);

    std::vector<std::int32_t> m_kept;
    bool m_pending = false;
};

// The numbers of the selected elements, in selection order.
std::vector<std::int32_t> SelectedElements(CVelmoraCtrl& control);

// The number of layer "SupportLine"; -1 when the drawing lacks it.
std::int16_t SupportLineLayerNo(CVelmoraCtrl& control);

// The element mask of the auxiliary-line commands for the time of one pick: only elements of
// layer "SupportLine" pass (and of the given element types, when any are given), the layer made
// selectable with its visibility and the current layer untouched. Its end clears the mask and
// puts the attributes and every layer's flags back, so that no command leaves a mask or a
// changed layer behind, whichever way it ends.
class SupportLineMask {
public:
    explicit SupportLineMask(CVelmoraCtrl& control, std::initializer_list<std::int16_t> types = {});
    ~SupportLineMask();
    SupportLineMask(const SupportLineMask&) = delete;
    SupportLineMask& operator=(const SupportLineMask&) = delete;

    // False when the drawing has no "SupportLine" layer: nothing can pass then.
    bool Set() const { return m_set; }

private:
    CVelmoraCtrl& m_control;
    bool m_pushed = false;
    bool m_set = false;
    ElementMaskScope m_mask;
};

} // namespace mdlSelect
