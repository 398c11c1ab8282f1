// The input-method window ("矩形" or "点列") that an area measured by range reads, as the
// takeoff commands see it. The window itself belongs to the room-definition feature, which
// sits above this one, so it installs itself here; with nothing installed an area is taken as
// a point row and nothing is shown.
#pragma once

#include <cstdint>
#include <functional>

namespace TakeoffToolWindow {

struct Window {
    std::function<void()> Show;            // shown without waiting, the rectangle method allowed
    std::function<void()> Unload;          // put away
    std::function<std::int16_t()> OptCode; // 0 rectangle, 1 point row
    std::function<void()> ShowAgain = {};  // back after the user closed it (F11)
};

void Install(Window window);
void Show();
void ShowAgain();
void Unload();
std::int16_t OptCode();

} // namespace TakeoffToolWindow
