// The offset window of the offset takeoff: one box for the offset amount in millimetres, kept
// above the other windows while the command asks for the offset direction. F8 and Esc typed
// in it reach the running command; the user cannot close it, only the command hides it.
#pragma once

#include "platform/forms/qt/Form.h"

class QLabel;
class QLineEdit;

class frmCmdOffset : public forms::Form {
    Q_OBJECT

public:
    // The program's one offset window, made at first use; it stays loaded from then on.
    static frmCmdOffset& Instance();

    explicit frmCmdOffset(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtOffset = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void keyPressEvent(QKeyEvent* event) override;
};
