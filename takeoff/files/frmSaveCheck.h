// The save question "保存確認", asked wherever the current drawing could be discarded (a new
// drawing, a blank one, an open, an import, the program's close), with three answers: 保存,
// 保存しない and ｷｬﾝｾﾙ. ｷｬﾝｾﾙ, the close box and Esc go back to the drawing: with OK and
// Cancel alone, Cancel would have to mean "discard it unsaved".
#pragma once

#include "files/DrawingFileBinding.h"

#include "platform/forms/qt/Form.h"

#include <string>

class QLabel;
class QPushButton;

class frmSaveCheck : public forms::Form {
public:
    explicit frmSaveCheck(QWidget* parent = nullptr);

    // The three answers.
    using Answer = drawingfile::SaveAnswer;
    // Loads a dialog with the caption, the text and the buttons 保存, 保存しない and ｷｬﾝｾﾙ,
    // shows it modally and gives the answer; the close box and Esc are ｷｬﾝｾﾙ.
    static Answer Ask(QWidget* owner, const std::u16string& caption, const std::u16string& text);

    void setData(const std::u16string& sCaption, const std::u16string& sText);

    void cmdOK_Click();
    void cmdNo_Click();
    void cmdCancel_Click();

    // The result of 保存しない.
    static constexpr int ResultDontSave = 2;

    // The answer of the latest showing: true after 保存.
    bool pb_Ok() const { return IsOK(); }

protected:
    void OnLoad() override;

private:
    QLabel* m_lblText = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdNo = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
