// A window for the control in a benchmark: it only lets the control paint, with no pointer,
// no timers and no screen to update.
#pragma once

#include "automation/ControlSite.h"

class QuietSite : public ControlSite {
public:
    void InvalidateControl() override {}
    void ScreenUpdated() override {}
    bool GetPointerPos(std::int32_t&, std::int32_t&) const override { return false; }
    void SetPointerPos(std::int32_t, std::int32_t) override {}
    void SetPointerShape(CursorShape) override {}
    std::int32_t SetTimer(std::int32_t id, std::int32_t) override { return id; }
    void KillTimer(std::int32_t) override {}
};
