// What the control tests share: the application object that Qt painting and widgets need, a
// window stand-in that records what the control asks of its window, and a host that records
// the control's events in order.
#pragma once

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlSite.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace controltest {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "test_control_automation";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Kept to the end of the process: destroying it among the static destructors would
        // run after parts of Qt it needs are gone.
        new QApplication(argc, argv);
    }
}

class FakeSite : public ControlSite {
public:
    void InvalidateControl() override { ++m_Invalidations; }
    void ScreenUpdated() override { ++m_ScreenUpdates; }
    bool GetPointerPos(std::int32_t& x, std::int32_t& y) const override {
        x = m_PointerX;
        y = m_PointerY;
        return true;
    }
    void SetPointerPos(std::int32_t x, std::int32_t y) override {
        m_Moves.push_back({x, y});
        m_PointerX = x;
        m_PointerY = y;
    }
    void SetPointerShape(CursorShape shape) override { m_Shapes.push_back(shape); }
    std::int32_t SetTimer(std::int32_t id, std::int32_t milliseconds) override {
        m_TimerId = id;
        m_TimerMs = milliseconds;
        return id;
    }
    void KillTimer(std::int32_t id) override {
        if (id == m_TimerId) {
            m_TimerId = 0;
        }
    }

    int m_Invalidations = 0;
    int m_ScreenUpdates = 0;
    std::int32_t m_PointerX = 0;
    std::int32_t m_PointerY = 0;
    std::vector<gdi::Point> m_Moves;
    std::vector<CursorShape> m_Shapes;
    std::int32_t m_TimerId = 0;
    std::int32_t m_TimerMs = 0;
};

// One event as the host saw it.
struct Fired {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    int a = 0; // button, handle, delta or status
    int b = 0; // key state, arc reversal or wheel button
};

// Connects to every event of a control and records them; `m_CancelGrab` and
// `m_CancelStatus` are what the cancel arguments are set to.
class EventLog {
public:
    explicit EventLog(CVelmoraCtrl& c) {
        QObject::connect(&c, &CVelmoraCtrl::OnButtonDown,
                         [this](std::int16_t b, double x, double y, std::int16_t k) {
                             m_Events.push_back({"down", x, y, b, k});
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnButtonUp,
                         [this](std::int16_t b, double x, double y, std::int16_t k) {
                             m_Events.push_back({"up", x, y, b, k});
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnMouseMove,
                         [this](double x, double y, std::int16_t k) {
                             m_Events.push_back({"move", x, y, 0, k});
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnMouseWheel,
                         [this](std::int16_t d, std::int16_t b, std::int16_t k) {
                             m_Events.push_back({"wheel", 0.0, 0.0, d, b * 10 + k});
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnGrabSelected,
                         [this](std::int16_t h, double x, double y) {
                             m_Events.push_back({"grabselected", x, y, h, 0});
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnGrabBeforeUpdate,
                         [this](std::int16_t h, std::int16_t& cancel) {
                             m_Events.push_back({"grabbefore", 0.0, 0.0, h, cancel});
                             cancel = m_CancelGrab;
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnGrabUpdated, [this](std::int16_t h, std::int16_t r) {
            m_Events.push_back({"grabupdated", 0.0, 0.0, h, r});
        });
        QObject::connect(&c, &CVelmoraCtrl::OnStatusUpdate,
                         [this](std::int16_t s, std::int16_t& cancel) {
                             m_Events.push_back({"status", 0.0, 0.0, s, cancel});
                             cancel = m_CancelStatus;
                         });
        QObject::connect(&c, &CVelmoraCtrl::OnErrorMemory,
                         [this] { m_Events.push_back({"errormemory"}); });
        QObject::connect(&c, &CVelmoraCtrl::KeyDown, [this](std::int16_t& k, std::int16_t s) {
            m_Events.push_back({"keydown", 0.0, 0.0, k, s});
        });
        QObject::connect(&c, &CVelmoraCtrl::KeyPress, [this](std::int16_t& k) {
            m_Events.push_back({"keypress", 0.0, 0.0, k, 0});
        });
        QObject::connect(&c, &CVelmoraCtrl::DblClick, [this] { m_Events.push_back({"dblclick"}); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Fired& e : m_Events) {
            names.push_back(e.name);
        }
        return names;
    }

    std::vector<Fired> m_Events;
    std::int16_t m_CancelGrab = 0;
    std::int16_t m_CancelStatus = 0;
};

} // namespace controltest
