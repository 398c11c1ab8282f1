// The window that shows one drawing control: it turns Qt's paint, size, mouse, wheel, key,
// timer, enter and leave events into the control's message handlers, shows the control's
// screen image, and serves the control as its site (repaint requests, the mouse pointer's
// position and shape, timers).
//
// Painting follows the window system's two cases: a repaint the control asked for (or a new
// size) runs the control's OnDraw first; any other paint only shows the screen image, which
// already holds the drawing with the live XOR feedback over it.
#pragma once

#include "automation/ControlSite.h"

#include <QWidget>

#include <map>
#include <memory>

class CVelmoraCtrl;

class VelmoraWidget : public QWidget, private ControlSite {
    Q_OBJECT

public:
    // A window with a control of its own.
    explicit VelmoraWidget(QWidget* parent = nullptr);
    // A window for a control the caller owns; it must outlive the window.
    explicit VelmoraWidget(CVelmoraCtrl& control, QWidget* parent = nullptr);
    ~VelmoraWidget() override;

    CVelmoraCtrl& Control() { return *m_Control; }

    // The mouse-message flags of a Qt event's buttons and modifiers.
    static std::uint32_t MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The virtual-key code of a Qt key; 0 for a key without one.
    static std::int16_t VirtualKeyOf(int qtKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Attach();

    // ---- ControlSite ----
    void InvalidateControl() override;
    void ScreenUpdated() override;
    bool GetPointerPos(std::int32_t& x, std::int32_t& y) const override;
    void SetPointerPos(std::int32_t x, std::int32_t y) override;
    void SetPointerShape(CursorShape shape) override;
    std::int32_t SetTimer(std::int32_t id, std::int32_t milliseconds) override;
    void KillTimer(std::int32_t id) override;

    std::unique_ptr<CVelmoraCtrl> m_Owned;
    CVelmoraCtrl* m_Control = nullptr;
    bool m_PaintPending = true;
    std::map<std::int32_t, int> m_Timers; // the control's timer id -> Qt's
};
