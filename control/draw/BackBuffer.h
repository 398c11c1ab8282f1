// Mirroring of drawing into the back buffer: everything drawn on the screen outside a full
// redraw is drawn the same way into the back buffer, so that painting can restore the window
// from the back buffer alone. XOR feedback is the one exception: it goes to the screen only,
// so drawing it twice restores the screen and never disturbs the back buffer.
//
// Every piece of drawing code that puts something on the target context goes through
// `DrawOnTargets`, so the rule lives in one place.
#pragma once

namespace gdi {
class DeviceContext;
}

// The contexts one drawing call goes to on the current drawing state: the target (null when
// nothing is to be drawn) and the back buffer (null unless drawing is mirrored into it, that is
// unless IsBackBufferDraw holds when the targets are taken).
struct DrawTargets {
    gdi::DeviceContext* m_Target = nullptr;
    gdi::DeviceContext* m_Back = nullptr;
};

DrawTargets CurrentDrawTargets();

// Runs `draw` (a callable taking a gdi::DeviceContext&, returning a value convertible to bool)
// on the target and then, when mirrored, on the back buffer. The result is the target's; false
// without a target.
template <typename Draw> bool DrawOnTargets(Draw&& draw) {
    const DrawTargets targets = CurrentDrawTargets();
    if (!targets.m_Target) {
        return false;
    }
    const bool drawn = static_cast<bool>(draw(*targets.m_Target));
    if (targets.m_Back) {
        draw(*targets.m_Back);
    }
    return drawn;
}
