// The auto-save dialog "自動保存設定": whether the drawing is saved automatically, every how
// many minutes (0 to 999), and whether the previous drawing file is copied to a backup before
// each save. The values live in system.ini, section "AutoSave".
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class UpDown;
}

class frmAutoSave : public forms::Form {
public:
    explicit frmAutoSave(QWidget* parent = nullptr);

    // What OK finds in the interval text.
    enum class IntervalCheck { Valid, NotNumeric, OutOfRange };
    // The check of OK: not a number, or a number that is not a whole number from 0 to 999
    // (a text too long for a 32-bit number counts as out of range).
    static IntervalCheck CheckInterval(const std::u16string& text, std::int32_t& minutes);
    // The place of the first character that is not a number by itself (a letter, a point, a
    // sign, a blank); none when every character is a digit.
    static std::optional<std::size_t> FirstNonDigit(const std::u16string& text);

    // After the settings were written the main window restarts its auto-save timer through this
    // hook (set by the main window; empty does nothing).
    static std::function<void()>& ResetAutoSaveInfo();

    void optAutoSave_Click(int index);
    void txtInterval_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void OnLoad() override;

private:
    void EnableInterval();

    std::array<QRadioButton*, 2> m_optAutoSave{};
    QLineEdit* m_txtInterval = nullptr;
    forms::UpDown* m_udInterval = nullptr;
    QLabel* m_lblInterval = nullptr;
    QCheckBox* m_chkBackUp = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
