// The toolkit's timer control over QTimer.
#include "platform/forms/qt/FormTimer.h"

#include <QTimer>

namespace forms {

// Drives a QTimer from two settings, enabled and interval; each setter stores its value and leaves
// starting or stopping to Update.
FormTimer::FormTimer(std::function<void()> onTimer)
    : m_timer(std::make_unique<QTimer>()), m_onTimer(std::move(onTimer)) {
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        // The handler is looked up at each tick, so one set later needs no new connection.
        if (m_onTimer) {
            m_onTimer();
        }
    });
}

FormTimer::~FormTimer() = default;

void FormTimer::SetInterval(int milliseconds) {
    m_interval = milliseconds < 0 ? 0 : milliseconds;
    Update();
}

void FormTimer::SetEnabled(bool enabled) {
    // Without this return, enabling a running timer again would restart its count.
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    Update();
}

bool FormTimer::IsRunning() const {
    return m_timer->isActive();
}

void FormTimer::Update() {
    if (m_enabled && m_interval > 0) {
        m_timer->start(m_interval);
    } else {
        m_timer->stop();
    }
}

} // namespace forms
