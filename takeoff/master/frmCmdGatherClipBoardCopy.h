// The copy source dialog "コピー元の選択": where the takeoff list's item copy takes the finish
// items from (a room master, a room already taken off, or the finish table). It only reports
// the choice; pb_Ok() is true after OK, false after ｷｬﾝｾﾙ and the close box.
#pragma once

#include "platform/forms/qt/Form.h"

class QPushButton;
class QRadioButton;

class frmCmdGatherClipBoardCopy : public forms::Form {
public:
    explicit frmCmdGatherClipBoardCopy(QWidget* parent = nullptr);

    bool pb_Ok() const { return IsOK(); }

    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton* optMaster = nullptr;
    QRadioButton* optRoom = nullptr;
    QRadioButton* optGatherMsr = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
