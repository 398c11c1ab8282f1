// The distance dialog "平行補助線 作成" of the parallel auxiliary line: the signed distance of
// the new line from its reference, in millimetres. 確定 is enabled while the distance is more
// than 1 either way; a text that is no number gives way to the last distance accepted. The
// value confirmed stays until the dialog is unloaded, whatever window takes the focus meanwhile.
#pragma once

#include "drafting/BlDialog.h"

class QPushButton;

class frmBlAddParaHl : public BlDialog {
public:
    explicit frmBlAddParaHl(QWidget* parent = nullptr);

    double GetValue() const { return gdSetDist; }
    void txtOffDist_Change();

    double gdSetDist = 0.0;
    BlTextBox* txtOffDist = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

protected:
    void OnLoad() override;

private:
    bool m_changing = false;
};
