// A control given a window of its own for a test, with the view set to world units as pixels,
// and probes of what its screen shows at a world point.
#pragma once

#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"

#include "draw/ViewTransform.h"

#include <QImage>

#include <cstdint>

namespace controltest {

class ScreenProbe {
public:
    // A window of `size` x `size` pixels showing the world square 0..size.
    ScreenProbe(CVelmoraCtrl& control, std::int32_t size) : m_Control(control), m_Size(size) {
        control.AttachWindow(&m_Site);
        control.OnSize(size, size);
        control.SetViewArea(0, 0, size, size);
        Repaint();
    }
    ~ScreenProbe() { m_Control.DestroyWindow(); }
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    // A full redraw, as the window's next paint after ReDraw does it.
    void Repaint() {
        m_Control.ReDraw();
        const gdi::Rect all{0, 0, m_Size, m_Size};
        m_Control.OnDraw(all, all);
    }
    // The screen's colour at the world point, as 0xRRGGBB.
    unsigned At(double x, double y) const {
        gdi::Point p;
        if (WorldToDevicePoint(Internals(m_Control).Settings(), x, y, p) == 0 ||
            m_Control.ScreenImage() == nullptr) {
            return 0xFFFFFFFFu;
        }
        return m_Control.ScreenImage()->pixel(p.x, p.y) & 0xFFFFFFu;
    }
    // A palette entry, or a colour reference, as 0xRRGGBB.
    unsigned Palette(int index) const {
        return Rgb(Internals(m_Control).Settings().PaletteColor(index));
    }
    static unsigned Rgb(gdi::ColorRef c) {
        return static_cast<unsigned>(gdi::GetRValue(c) << 16 | gdi::GetGValue(c) << 8 |
                                     gdi::GetBValue(c));
    }

    FakeSite m_Site;

private:
    CVelmoraCtrl& m_Control;
    std::int32_t m_Size;
};

} // namespace controltest
