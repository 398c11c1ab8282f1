// Which contexts a drawing call goes to: the target, and the back buffer when mirrored.
#include "draw/BackBuffer.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"

DrawTargets CurrentDrawTargets() {
    DrawTargets targets;
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s || !s->m_TargetDC) {
        return targets;
    }
    targets.m_Target = s->m_TargetDC;
    if (IsBackBufferDraw(*s)) {
        targets.m_Back = s->m_BackDC;
    }
    return targets;
}
