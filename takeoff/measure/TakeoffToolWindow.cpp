// The installed input-method window of the takeoff commands.
#include "measure/TakeoffToolWindow.h"

#include "measure/mdlCommonInputSteps.h"

namespace TakeoffToolWindow {
namespace {

Window& Installed() {
    // Built on the first call, so Install works even during another file's static initialisation.
    static Window window;
    return window;
}

} // namespace

void Install(Window window) {
    // Replaces all four callbacks together; none from an earlier window stays behind.
    Installed() = std::move(window);
}

void Show() {
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    if (Installed().Show) {
        Installed().Show();
    }
}

void ShowAgain() {
    if (Installed().ShowAgain) {
        Installed().ShowAgain();
    }
}

void Unload() {
    if (Installed().Unload) {
        Installed().Unload();
    }
}

std::int16_t OptCode() {
    return Installed().OptCode ? Installed().OptCode() : mdlCommon::AreaInputMethod::PointRow;
}

} // namespace TakeoffToolWindow
