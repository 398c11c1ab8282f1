// The automatic snap dialog "自動スナップ設定": which kinds of point a right click snaps to
// (intersection, end point, midpoint), kept in system.ini, section "SnapSetting".
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>

class QCheckBox;

class frmFileSnapSetting : public forms::Form {
public:
    explicit frmFileSnapSetting(QWidget* parent = nullptr);

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void OnLoad() override;

private:
    std::array<QCheckBox*, 3> m_ckSel{};
};
