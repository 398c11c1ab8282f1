// The depth value dialog "奥行き値設定": the depth of a depth line, in millimetres. OK takes the
// typed depth only when it is a number; Cancel and the close box leave pb_bOk false.
#pragma once

#include "platform/forms/qt/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmCmdAddDepth : public forms::Form {
public:
    explicit frmCmdAddDepth(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    // OK was pressed in the latest showing, and the depth it took (millimetres).
    bool pb_bOk = false;
    double pb_dDepth = 0.0;

    QLabel* Label1 = nullptr;
    QLineEdit* txtDepth = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
};
