// The keys every input of the composite measurement reads, and the point-input mode it sets.
#pragma once

#include "framework/Command.h"
#include "framework/mdlCmdManager.h"

#include <cstdint>
#include <string>

namespace synchro {

inline constexpr char16_t F8Key = 119;

inline void SetInputMode(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

inline bool IsEnter(std::int16_t evt, const std::u16string& str) {
    return evt == CommandEventId::Text && str == EnterText;
}

// F8, or the "W" the cross-key window sends for it: take back the last input.
inline bool IsF8(std::int16_t evt, const std::u16string& str) {
    return evt == CommandEventId::Text && str.size() == 1 && (str[0] == F8Key || str[0] == u'W');
}

} // namespace synchro
