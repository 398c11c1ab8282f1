// Windows shown without being painted (see Unpainted.h).
#include "harness/Unpainted.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace takeofftest {

Unpainted::Unpainted() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

Unpainted::~Unpainted() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

// The window learns that it is exposed all the same (the platform sets that before the event is
// sent); only its widgets' painting into the backing store is left out.
bool Unpainted::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool window = watched->isWindowType() ||
                        (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow());
    if ((type == QEvent::Expose || type == QEvent::UpdateRequest) && window) {
        ++m_kept;
        return true;
    }
    return false;
}

} // namespace takeofftest
