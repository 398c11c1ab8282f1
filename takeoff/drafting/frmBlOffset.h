// The offset window "オフセット" of the offset command: it holds the distance, takes the digits,
// the point and Backspace typed while the drawing has the keyboard focus, remembers the last
// offset the command made, and its button "連続" repeats that offset once more, each press one
// step further, without a pick. Closing it ends the offset command.
//
// The window lives as long as its command: the command creates it at its start and unloads it
// when it ends; Current() is the open one (null when none).
#pragma once

#include "platform/forms/qt/Form.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;
class frmCADView;

class frmBlOffset : public forms::Form {
public:
    // The window works on the view's drawing control and takes the keys typed on it.
    explicit frmBlOffset(frmCADView& view, QWidget* parent = nullptr);
    ~frmBlOffset() override;

    static frmBlOffset* Current();

    // True from the load until the unload.
    bool m_bShow = false;
    // True when the last action in the window was a continue.
    bool m_bContinue = false;

    // ---- What the offset command calls ----
    // The box's distance by its rule. A text the rule refuses (nothing typed included) is no
    // distance: the rule's message is shown and nothing is offset, since a copy made at 0 in
    // its place would lie unseen on its source.
    std::optional<double> GetOffsetValue();
    // The last offset made, for the continue button: a line (its four coordinates and the unit
    // direction it was moved in), a circle or an arc (the source's centre and radius, and
    // whether the copy went outward).
    void GetOffsetLineInfo(const std::array<double, 4>& dLinePos,
                           const std::array<double, 2>& dOffsetVect);
    void GetOffsetCircleInfo(double dCx, double dCy, double dRadius, bool bPlus);
    void GetOffsetArcInfo(double dCx, double dCy, double dRadius, double dSAngle, double dEAngle,
                          bool bPlus);
    // The next key typed on the drawing replaces the distance.
    void ResetOffsetValue() { m_replaceNext = true; }
    void SetOffsetTextFocus();

    // A key typed on the drawing (or in the box): digits and "." go into the distance, Backspace
    // takes a character back; nothing while the box itself has the focus.
    void txtOffset_KeyPress(std::int16_t KeyAscii);
    void cmdContinue_Click();

    QLineEdit* txtOffset = nullptr;
    QPushButton* cmdContinue = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void OnUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<frmCADView> m_view;
    bool m_hasOffset = false;
    std::array<double, 4> m_linePos{};
    std::array<double, 2> m_lineVect{};
    bool m_boxFocus = false;
    bool m_replaceNext = false;
    std::int16_t m_kind = 0; // 2 line, 3 circle, 4 arc
    std::int16_t m_repeat = 0;
    double m_cx = 0.0, m_cy = 0.0, m_radius = 0.0, m_sa = 0.0, m_ea = 0.0;
    bool m_outward = false;
};
