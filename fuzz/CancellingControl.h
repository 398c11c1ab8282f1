// The control side of a fuzzed import: it cancels at the percentage the input's first byte
// names (never when that is above 100), so the readers' cancel paths are fuzzed too.
#pragma once

#include "model/CDrawDatabase.h"

#include <cstdint>

namespace fuzzing {

class CancellingControl : public ControlFrameServices {
public:
    explicit CancellingControl(int cancelAt) : m_cancelAt(cancelAt) {}
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        if (percent >= m_cancelAt) {
            cancel = 1;
        }
    }
    void RemoveElementGrabPoints(std::int32_t) override {}

private:
    int m_cancelAt;
};

} // namespace fuzzing
