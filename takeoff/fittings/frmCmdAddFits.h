// The fitting chooser "建具選択": the fittings of the master catalogue ("F" rows) in a grid,
// with an optional count box. A command loads it, shows it modally, reads the public results
// and unloads it; an empty gcMark means no fitting was chosen (Cancel, the close box).
//
// The data-change dialog (frmCmdAddFitsData) is the same grid with the current mark shown.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class SpreadGrid;
class UpDown;
} // namespace forms

class frmCmdAddFits : public forms::Form {
public:
    explicit frmCmdAddFits(QWidget* parent = nullptr);

    // Shows the count controls (hidden unless a command asks for a count).
    void ShowCountControls(bool visible);

    void cmdOK_Click();
    void cmdCancel_Click();

    // The shape code of the first catalogue "F" row with the mark gcMark; empty when none.
    std::u16string GetShapeCode() const;

    // ---- Results ----
    std::u16string gcMark;
    double gdW = 0.0;
    double gdH = 0.0;
    double gdC = 0.0;
    double gdD = 0.0;
    std::int16_t gnHaba = 0;
    std::u16string gcType;
    std::int16_t gnFitCount = 1;

    QLabel* Label1 = nullptr;
    QLineEdit* txtFit = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QLabel* lblFitsNum = nullptr;
    QLineEdit* txtFitsNum = nullptr;
    forms::UpDown* udRoom = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    // Shows or hides the current-mark line at the top.
    void ShowCurrentMark(bool visible);
};

// The fitting data dialog "建具情報変更": the chooser with the current mark and its count.
class frmCmdAddFitsData : public frmCmdAddFits {
public:
    explicit frmCmdAddFitsData(QWidget* parent = nullptr);
    // The current mark and count into their boxes.
    void SetFitData(const std::u16string& mark, std::int16_t count);
};
