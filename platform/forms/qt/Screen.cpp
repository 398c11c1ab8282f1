// Mouse pointer, pending messages and the loaded forms.
#include "platform/forms/qt/Screen.h"

#include "platform/forms/qt/Form.h"

#include <QApplication>
#include <QCursor>

namespace forms {

namespace {

// Keeps the program-wide pointer and beep count, runs pending events and collects the loaded
// forms. This code holds one override cursor on Qt's stack while g_pointer is not vbDefault, and
// none otherwise.
int g_pointer = vbDefault;
int g_beeps = 0;

} // namespace

void SetMousePointer(int pointer) {
    if (pointer != vbArrow && pointer != vbHourglass) {
        pointer = vbDefault;
    }
    if (pointer == g_pointer) {
        return;
    }
    // Qt stacks override cursors, so the old one is removed before another is set; hourglass to
    // arrow leaves one entry, not two.
    if (g_pointer != vbDefault) {
        QApplication::restoreOverrideCursor();
    }
    g_pointer = pointer;
    if (pointer == vbArrow) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    } else if (pointer == vbHourglass) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

int MousePointer() {
    return g_pointer;
}

void DoEvents() {
    QCoreApplication::processEvents();
}

std::vector<Form*> LoadedForms() {
    std::vector<Form*> loaded;
    for (Form* form : Form::AllForms()) {
        if (form->IsLoaded()) {
            loaded.push_back(form);
        }
    }
    return loaded;
}

void Beep() {
    ++g_beeps;
    // Without a QApplication the beep is only counted.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

int BeepCount() {
    return g_beeps;
}

} // namespace forms
