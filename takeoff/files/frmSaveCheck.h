// The save question "保存確認": asked before the current drawing is replaced or the program
// closes, whether the drawing is saved first: pb_Ok is true after OK, false after ｷｬﾝｾﾙ and the
// close box.
#pragma once

#include "platform/forms/qt/Form.h"

#include <string>

class QLabel;
class QPushButton;

class frmSaveCheck : public forms::Form {
public:
    explicit frmSaveCheck(QWidget* parent = nullptr);

    // Loads a dialog, sets its caption and text, shows it modally and answers pb_Ok.
    static bool Ask(QWidget* owner, const std::u16string& caption, const std::u16string& text);

    void setData(const std::u16string& sCaption, const std::u16string& sText);

    void cmdOK_Click();
    void cmdCancel_Click();

    // The answer of the latest showing: true after OK.
    bool pb_Ok() const { return IsOK(); }

protected:
    void OnLoad() override;

private:
    QLabel* m_lblText = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
