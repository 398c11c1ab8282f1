// The two dialogs of the offset takeoff: the source "オフセット選択" (from which outline the
// offset is taken) and the method "オフセット方法" (one amount for the whole outline, or an
// amount changed piece by piece). They only collect the answers; pb_Ok() is true after an
// accepted OK, false after ｷｬﾝｾﾙ and the close box.
#pragma once

#include "platform/forms/qt/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmCmdGatherOffset : public forms::Form {
public:
    explicit frmCmdGatherOffset(QWidget* parent = nullptr);

    bool pb_Ok() const { return IsOK(); }
    // The chosen source: 0 reference measurement, 1 a range already measured, 2 the area
    // definition's outline, 3 range measurement.
    int Source() const;

    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton* optReference = nullptr;
    QRadioButton* optGatherLine = nullptr;
    QRadioButton* optRoomAreaLine = nullptr;
    QRadioButton* optRange = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

class frmCmdGatherOffsetMode : public forms::Form {
public:
    explicit frmCmdGatherOffsetMode(QWidget* parent = nullptr);

    bool pb_Ok() const { return IsOK(); }
    // The amount box and its labels are usable only with "全体を一定量でオフセット".
    void SetOffsetAllDistEnabled();

    // OK refuses an amount that is not a number while one amount is chosen.
    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton* optOffsetAll = nullptr;
    QLabel* lblOffsetAllDist = nullptr;
    QLineEdit* txtOffsetAllDist = nullptr;
    QLabel* lblOffsetAllDistUnit = nullptr;
    QRadioButton* optOffsetSelect = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void OnLoad() override;
};
