// The reference measurement dialog "参照図形オプション": whether reference measurement takes
// only the rooms' outlines or their measure lines as well (system.ini, section "Options").
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>

class QRadioButton;

class frmCmdRefOption : public forms::Form {
public:
    explicit frmCmdRefOption(QWidget* parent = nullptr);

    // 0 "OK" writes the choice, 1 "キャンセル" does not; either closes the dialog.
    void cmdRet_Click(int index);

protected:
    void OnLoad() override;

private:
    std::array<QRadioButton*, 2> m_optRef{};
};
