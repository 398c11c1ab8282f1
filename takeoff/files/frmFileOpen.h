// The import-kind dialog "開く" of a new drawing from a CAD file: whether the file becomes
// base-drawing data (on layer "Read", not editable) or auxiliary-line data (on "SupportLine",
// editable). The choice cannot be changed afterwards, as the red note says.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

class frmFileOpen : public forms::Form {
public:
    explicit frmFileOpen(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOk_Click();
    void cmdCancel_Click();

    // True when optSelect(1), auxiliary lines, is chosen.
    bool AsSupportLines() const;

    // The answer of the latest showing: 1 after OK; 0 after Cancel and the close box.
    std::int16_t gnRet() const { return IsOK() ? 1 : 0; }

    std::array<QRadioButton*, 2> optSelect{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override { Form_Load(); }
};
