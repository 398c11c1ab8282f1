// A control stand-in for the drag and grab tests: a drawing state drawing into recording
// screen and back-buffer contexts at one pixel per world unit (world (x, y) is pixel
// (x, 280 - y)), a drawing database whose deletions reach the grab sets, the rubber band, the
// element drag and the grab points, and a scripted host that records the grab events.
#pragma once

#include "view/CElementDrag.h"
#include "view/CGrabPoints.h"

#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace interactiontest {

struct GrabEvent {
    std::string name; // "selected", "before", "updated"
    std::int16_t handle = 0;
    double x = 0.0;
    double y = 0.0;
    std::int16_t arcReversed = 0;
};

class Harness : public ::testing::Test, public ControlFrameServices, public GrabEvents {
protected:
    Harness() : m_Scope(&m_Settings) {
        m_Settings.m_TargetDC = &m_Screen;
        m_Settings.m_BackDC = &m_Back;
        m_Settings.m_ClientRect = gdi::Rect{0, 0, 400, 280};
        m_Settings.m_ViewArea = {0.0, 0.0, 400.0, 280.0};
        m_Settings.m_GrabPointSize = 4;
        m_Grab.SetLinks(&m_Db, &m_Drag, &m_Rubber);
    }

    // ---- ControlFrameServices ----
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t number) override { m_Grab.RemoveElement(number); }

    // ---- GrabEvents ----
    void FireOnGrabSelected(std::int16_t handle, double x, double y) override {
        m_Events.push_back({"selected", handle, x, y, 0});
    }
    void FireOnGrabBeforeUpdate(std::int16_t handle, std::int16_t& cancel) override {
        m_Events.push_back({"before", handle, 0.0, 0.0, 0});
        cancel = m_CancelNext;
    }
    void FireOnGrabUpdated(std::int16_t handle, std::int16_t arcReversed) override {
        m_Events.push_back({"updated", handle, 0.0, 0.0, arcReversed});
    }
    void SnapPixel(std::int32_t& x, std::int32_t& y, double& wx, double& wy) override {
        DeviceToWorld(x, y, wx, wy);
    }

    // ---- Helpers ----
    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        m_Db.AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        return m_Db.GetCount();
    }
    static std::int32_t Px(double x) { return static_cast<std::int32_t>(x); }
    static std::int32_t Py(double y) { return static_cast<std::int32_t>(280.0 - y); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const GrabEvent& e : m_Events) {
            names.push_back(e.name);
        }
        return names;
    }
    // The five frame points GetGrabPoint reports for set `number`.
    std::vector<GeomPoint> FramePoints(std::int16_t number) const {
        std::int32_t kind = -1;
        std::int32_t count = 0;
        double xs[5] = {};
        double ys[5] = {};
        if (!m_Grab.GetGrabPoint(number, kind, count, 5, xs, ys)) {
            return {};
        }
        std::vector<GeomPoint> points;
        for (int i = 0; i < count && i < 5; ++i) {
            points.push_back(GeomPoint{xs[i], ys[i]});
        }
        return points;
    }
    void ClearRecordings() {
        m_Screen.Clear();
        m_Back.Clear();
    }

    CDrawSettings m_Settings;
    DrawSettingsScope m_Scope;
    gdi::RecordingDeviceContext m_Screen{400, 280};
    gdi::RecordingDeviceContext m_Back{400, 280};
    CDrawDatabase m_Db{this};
    CRubberBand m_Rubber;
    CElementDrag m_Drag{m_Db};
    CGrabPoints m_Grab{this};
    std::vector<GrabEvent> m_Events;
    std::int16_t m_CancelNext = 0;
};

inline void ExpectNear(GeomPoint actual, GeomPoint expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

} // namespace interactiontest
