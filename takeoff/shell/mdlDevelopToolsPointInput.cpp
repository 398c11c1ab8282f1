// The point-input test and the modifier-key query.
#include "shell/mdlDevelopToolsPointInput.h"

#include "framework/frmCADView.h"
#include "shell/frmTimesView.h"
#include "framework/mdlCmdManager.h"

#include <QGuiApplication>

namespace mdlDevelopTools {

namespace {

std::function<std::int16_t()>& Source() {
    static std::function<std::int16_t()> source;
    return source;
}

} // namespace

void SetModifierKeySource(std::function<std::int16_t()> source) {
    Source() = std::move(source);
}

std::int16_t GetModifierKeys() {
    if (Source()) {
        return Source()();
    }
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    std::int16_t keys = 0;
    if (held & Qt::ShiftModifier) {
        keys |= 1;
    }
    if (held & Qt::ControlModifier) {
        keys |= 2;
    }
    if (held & Qt::AltModifier) {
        keys |= 4;
    }
    return keys;
}

void RunPointInputTest() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    frmTimesView& times = frmTimesView::Instance();
    if (view != nullptr) {
        // Owned by the main window: kept above it.
        times.setParent(view->window(), times.windowFlags());
    }
    times.ShowModeless();
    double x = 0.0;
    double y = 0.0;
    for (std::int16_t i = 0; i <= 1000; ++i) {
        if (GetModifierKeys() == 2) {
            break;
        }
        if (i == 0) {
            y = -3000.0;
        } else {
            x += 100.0 * i;
        }
        // The form may go while a command handles the click (a command that closes it).
        view = mdlCmdManager::State().ViewForm;
        if (view != nullptr) {
            view->Velmora_OnButtonDown(1, x, y, 0);
        }
        if (i == 0) {
            y = 3000.0;
        }
        times.ViewTimes(i);
    }
    times.Unload();
}

} // namespace mdlDevelopTools
