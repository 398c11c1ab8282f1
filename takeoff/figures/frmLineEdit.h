// The value correction dialog "値の修正": shows the measured length of a picked outline line (in
// metres) and takes the corrected value. The room-definition commands load it, give it the
// measured value (setData), show it modally, read the answer (GetData) and unload it.
//
// Only a number greater than 0 is taken as a corrected length: anything else is refused with a
// message and the dialog stays open, so a typing slip never reads as a confirmed value and
// never silently drops what the user typed; the kept value stays that of setData until an
// accepted "OK".
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLineEdit : public forms::Form {
public:
    explicit frmLineEdit(QWidget* parent = nullptr);

    // Keeps the value and shows it in both boxes (the general number form, at most 15
    // significant digits).
    void setData(double dData);
    // The pair the inside-room command hands over: the first value is the measured one.
    void setData(const std::array<double, 2>& dData) { setData(dData[0]); }
    // The kept value: the corrected number after an accepted "OK", else that of setData. True
    // when the latest showing ended with an accepted "OK".
    bool GetData(double& dData) const;

    // The buttons: index 0 "OK", 1 "キャンセル".
    void cmdRet_Click(int index);

    std::array<QLineEdit*, 2> txtValue{};
    std::array<QPushButton*, 2> cmdRet{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_value = 0.0;
};
