// The single-span dialog "ｽﾊﾟﾝ長個別変更": a new value for one span. The opener sets the span
// before the change (gdbufVal) and reads the new value from txtSpan when gnEndCode is 0 after
// the show. OK is enabled while the value read from the start of the text is above 0 and
// differs from the old span; a value below 1 at OK is refused with a message.
#pragma once

#include "drafting/BlDialog.h"

#include <cstdint>

class QPushButton;

class frmBlEditSpan : public BlDialog {
public:
    explicit frmBlEditSpan(QWidget* parent = nullptr);

    // The number at the start of the box's text (0 when it does not begin with one).
    double Value() const;

    void txtSpan_Change();
    void cmdOK_Click();

    double gdbufVal = 0.0;
    // 1 until a change was confirmed, then 0.
    std::int16_t gnEndCode = 1;

    BlTextBox* txtSpan = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
};
