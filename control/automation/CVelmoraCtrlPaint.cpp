// Painting: the screen is restored from the back buffer, which is rebuilt only when a full
// redraw was asked for or the window changed size; and the rendering for a container's
// metafile, straight into the given context.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlSite.h"

#include "draw/DrawGrid.h"
#include "draw/TextFonts.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

namespace {
gdi::Rect Intersect(const gdi::Rect& a, const gdi::Rect& b) {
    return gdi::Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}
bool IsEmpty(const gdi::Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

void CVelmoraCtrl::OnDraw(const gdi::Rect& bounds, const gdi::Rect& invalid) {
    if (!m_Screen) {
        return; // a hidden control has nothing to paint on
    }
    gdi::DeviceContext& paintDC = *m_Screen;
    if (m_Settings.m_Fonts.empty()) {
        CurrentDrawSettings = &m_Settings;
        LoadInstalledFonts(paintDC);
    }
    if (IsPrinting()) {
        return;
    }
    // A window of no size has nothing to show and needs no back buffer.
    if (bounds.right <= 0 || bounds.bottom <= 0) {
        return;
    }
    CallBracket bracket(*this, CallBracket::GivenDC, &paintDC);
    std::unique_ptr<gdi::DeviceContext>& back = m_Settings.m_BackBitmap;
    if (back) {
        const gdi::DeviceCaps caps = back->GetDeviceCaps();
        if (caps.horzRes != bounds.right || caps.vertRes != bounds.bottom) {
            m_Settings.m_RedrawPending = 1;
        }
    }
    if (m_Settings.m_RedrawPending != 0 && back) {
        m_Settings.m_BackDC = nullptr;
        back.reset();
    }
    if (!back) {
        back = paintDC.CreateMemoryDC(bounds.right, bounds.bottom);
        if (!back) {
            FireOnErrorMemory();
            return;
        }
        back->FillRect(bounds,
                       gdi::Brush::SolidBrush(m_Settings.PaletteColor(m_Settings.m_BackColor)));
        m_Settings.m_RedrawPending = 1;
    }
    m_Settings.m_BackDC = back.get();

    // The copy below would overwrite the XOR images and spoil their later erasing; they come
    // back at the next mouse move.
    HideFeedback(m_Screen.get());

    const gdi::Rect area = Intersect(invalid, bounds);
    auto blit = [&] {
        if (!IsEmpty(area)) {
            paintDC.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top,
                           *back, area.left, area.top, gdi::BlitOp::SrcCopy);
        }
    };
    if (!(m_Settings.m_RedrawPending != 0 && m_Settings.m_FlickerFree != 0)) {
        blit();
    }
    if (m_Settings.m_RedrawPending != 0) {
        RebuildBackBuffer();
        blit();
    }
}

void CVelmoraCtrl::RebuildBackBuffer() {
    // The frame goes to the screen and the back buffer; the rest to the back buffer only.
    DrawAreaFrame(1);
    m_Settings.m_RedrawPending = 0;
    const DrawStateOverride<gdi::DeviceContext*> target(m_Settings.m_TargetDC, m_Settings.m_BackDC);
    const DrawStateOverride<gdi::DeviceContext*> back(m_Settings.m_BackDC, nullptr);
    auto grid = [&] {
        if (m_Settings.m_GridDisp != 0) {
            DrawGrid(1);
        }
    };
    if (m_Settings.m_MarkZOrder == 0) {
        m_Marks.DrawMarks();
        grid();
        m_Db.DrawAll();
    } else {
        grid();
        m_Db.DrawAll();
        m_Marks.DrawMarks();
    }
    m_Grab.DrawGrabPoints(1);
}

void CVelmoraCtrl::OnDrawMetafile(gdi::DeviceContext& dc, const gdi::Rect& bounds) {
    if (IsPrinting()) {
        return;
    }
    m_MetafilePaint = 1;
    {
        CallBracket bracket(*this, CallBracket::GivenDC, &dc);
        const DrawStateOverride<gdi::DeviceContext*> noBackBuffer(m_Settings.m_BackDC, nullptr);
        dc.FillRect(bounds,
                    gdi::Brush::SolidBrush(m_Settings.PaletteColor(m_Settings.m_BackColor)));
        if (m_Settings.m_MarkZOrder == 0) {
            m_Marks.DrawMarks();
            m_Db.DrawAll();
        } else {
            m_Db.DrawAll();
            m_Marks.DrawMarks();
        }
    }
    m_MetafilePaint = 0;
}
