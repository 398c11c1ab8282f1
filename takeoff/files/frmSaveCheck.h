// The save question "保存確認": asked before the current drawing is replaced or the program
// closes, whether the drawing is saved first: pb_Ok is true after OK, false after ｷｬﾝｾﾙ and the
// close box. At the program's close it has three answers (AskBeforeExit): 保存, 保存しない and
// ｷｬﾝｾﾙ, so that a user can still go back to the drawing.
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

    // The three answers of the question at the program's close.
    enum class ExitAnswer { Save, DontSave, Cancel };
    // Loads a dialog with the buttons 保存, 保存しない and ｷｬﾝｾﾙ; the close box and Esc are
    // ｷｬﾝｾﾙ.
    static ExitAnswer AskBeforeExit(QWidget* owner, const std::u16string& caption,
                                    const std::u16string& text);

    void setData(const std::u16string& sCaption, const std::u16string& sText);
    // Turns OK into 保存 and shows 保存しない between it and ｷｬﾝｾﾙ.
    void ShowDontSave();

    void cmdOK_Click();
    void cmdNo_Click();
    void cmdCancel_Click();

    // The result of 保存しない.
    static constexpr int ResultDontSave = 2;

    // The answer of the latest showing: true after OK.
    bool pb_Ok() const { return IsOK(); }

protected:
    void OnLoad() override;

private:
    QLabel* m_lblText = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdNo = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
