// The forms toolkit's timer control over QTimer: it ticks every Interval milliseconds while
// it is enabled and its interval is above 0; an interval of 0 stops it (the program's one-shot
// timers set the interval to 0 in their own handler). Setting a new interval starts the count
// again. Ticks come from the event loop, so a handler never interrupts other code.
#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace forms {

class FormTimer {
public:
    explicit FormTimer(std::function<void()> onTimer = {});
    ~FormTimer();
    FormTimer(const FormTimer&) = delete;
    FormTimer& operator=(const FormTimer&) = delete;

    void SetOnTimer(std::function<void()> onTimer) { m_onTimer = std::move(onTimer); }
    void SetInterval(int milliseconds);
    int Interval() const { return m_interval; }
    // Enabled is true from the start, as the toolkit's timers are.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    // True while ticks are due (enabled with an interval above 0).
    bool IsRunning() const;

private:
    void Update();
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_onTimer;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace forms
