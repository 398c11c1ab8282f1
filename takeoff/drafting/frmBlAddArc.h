// The value dialog "円弧補助線 作成" of the radius and rise arcs: the arc's radius (mode 1,
// "円弧(半径) ： ") or its height over the chord (mode 2, "円弧(距離) ： "), in millimetres.
// 確定 is enabled while the value is above 1 and, for a radius, more than half the chord; a
// text that is no number gives way to the last value accepted. The value confirmed stays until
// the dialog is unloaded, whatever window takes the focus meanwhile.
#pragma once

#include "drafting/BlDialog.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

class frmBlAddArc : public BlDialog {
public:
    static constexpr std::int16_t RadiusMode = 1;
    static constexpr std::int16_t RiseMode = 2;

    explicit frmBlAddArc(QWidget* parent = nullptr);

    // The mode (1 radius, 2 rise; 0 for anything else and for a chord shorter than 1, written
    // back into nMktype) and the chord length; the box starts again from 0.
    void SetMkArcInfo(std::int16_t& nMktype, double dpDist);
    double GetValue() const { return gdSetValue; }
    std::int16_t Mode() const { return m_mode; }
    void txtArcValue_Change();

    double gdSetValue = 0.0;
    std::array<QLabel*, 2> lblMktype{};
    BlTextBox* txtArcValue = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    void Reset();
    std::int16_t m_mode = 0;
    double m_chord = 0.0;
    bool m_changing = false;
};
