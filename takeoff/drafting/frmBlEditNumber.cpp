// The add/delete dialog of the span editor: modes, the check of the counts and their messages.
#include "drafting/frmBlEditNumber.h"

#include "framework/FieldRules.h"

#include "drafting/BlInput.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Asks how many grid lines to add or delete on the X and Y axes and holds the confirm button back
// until the counts fit. SetEditInf has to run before the dialog is shown, because OnActivate reads
// the mode and the two maxima to choose the captions or to close at once. Ticking a box or editing
// a count leads to CheckInputValue, which sets the state of cmdOK. After a confirmed show the
// opener collects the result through GetCount. The flag m_checking keeps texts written by the code
// from starting a nested check.
frmBlEditNumber::frmBlEditNumber(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlEditNumber"));
    setWindowTitle(QString::fromStdU16String(u"通り芯数追加/削除"));
    forms::SetTwipsSize(*this, 3000, 2010);
    setFixedSize(size());

    lblEdit = new QLabel(QString::fromStdU16String(u"編集本数"), this);
    lblEdit->setObjectName(QStringLiteral("lblEdit"));
    lblEdit->setAlignment(Qt::AlignCenter);
    forms::SetTwipsGeometry(*lblEdit, 1320, 150, 1500, 255);
    ckXline = AddCheck("ckXline", u"X方向", 480);
    ckYline = AddCheck("ckYline", u"Y方向", 930);
    txtXcnt = AddTextBox("txtXcnt", 1320, 480, 1500);
    txtYcnt = AddTextBox("txtYcnt", 1320, 930, 1500);
    for (BlTextBox* box : {txtXcnt, txtYcnt}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    cmdOK = AddButton("cmdOK", u"確定", 480, 1470, 1095, 375);
    cmdCancel = AddButton("cmdCancel", u"取消", 1725, 1470, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { Confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(cmdCancel);

    // The counts are 16-bit whole numbers; one of 0 or less shows as 0 and one above the
    // axis's lines shows their number, and OK waits for counts within them.
    (new FieldRules(this))
        ->Number(txtXcnt->objectName(), FieldNumber::Rule::Integer())
        .Number(txtYcnt->objectName(), FieldNumber::Rule::Integer());
    // clicked comes from the user and not from setChecked, so code that sets a check box has to
    // call the handler itself, as OnActivate does.
    connect(ckXline, &QCheckBox::clicked, this, [this]() { ckXline_Click(); });
    connect(ckYline, &QCheckBox::clicked, this, [this]() { ckYline_Click(); });
    // The index passed to SetNextFocus is 0 for the X box and 1 for the Y box.
    int index = 0;
    for (BlTextBox* box : {txtXcnt, txtYcnt}) {
        connect(box, &QLineEdit::textChanged, this, [this]() { CheckInputValue(); });
        connect(box, &QLineEdit::editingFinished, this, [this]() { CheckInputValue(); });
        connect(box, &BlTextBox::enterPressed, this, [this, index]() { SetNextFocus(index); });
        ++index;
    }
}

void frmBlEditNumber::SetEditInf(std::int16_t nEditMode, std::int16_t nXmaxNum,
                                 std::int16_t nYmaxNum) {
    m_mode = nEditMode;
    m_xMax = nXmaxNum;
    m_yMax = nYmaxNum;
}

// With both maxima at 0 or less there is nothing to edit, so the dialog reports that and unloads.
// A mode other than AddMode or DeleteMode, such as the initial 0, unloads without a message.
// Otherwise the dialog starts with both axes unchecked and both counts at 0.
void frmBlEditNumber::OnActivate() {
    if (m_xMax <= 0 && m_yMax <= 0) {
        forms::MsgBox(u"X芯、Y芯共に指定の編集を行うことが出来ません",
                      forms::vbOKOnly | forms::vbExclamation, u"編集不可能");
        Unload();
        return;
    }
    if (m_mode == AddMode) {
        setWindowTitle(QString::fromStdU16String(u"通り芯数 追加"));
        lblEdit->setText(QString::fromStdU16String(u"追加本数"));
    } else if (m_mode == DeleteMode) {
        setWindowTitle(QString::fromStdU16String(u"通り芯数 削除"));
        lblEdit->setText(QString::fromStdU16String(u"削除本数"));
    } else {
        Unload();
        return;
    }
    ckXline->setChecked(false);
    ckYline->setChecked(false);
    // The flag is up while both texts are reset, so that textChanged does not run the check on a
    // half-reset dialog; the two handlers below then run it on the final state.
    m_checking = true;
    txtXcnt->setText(QStringLiteral("0"));
    txtYcnt->setText(QStringLiteral("0"));
    m_checking = false;
    ckXline_Click();
    ckYline_Click();
}

void frmBlEditNumber::ckXline_Click() {
    txtXcnt->setEnabled(ckXline->isChecked());
    CheckInputValue();
}

void frmBlEditNumber::ckYline_Click() {
    txtYcnt->setEnabled(ckYline->isChecked());
    CheckInputValue();
}

void frmBlEditNumber::CheckInputValue() {
    if (m_checking) {
        return;
    }
    m_checking = true;
    bool over = false;
    // Accepts a count from 1 to max. With a max of 5, a 5 passes, a 6 raises over, and a 0 or an
    // unreadable text fails without a message.
    auto countValid = [&over](BlTextBox& box, std::int16_t max) {
        std::optional<std::int16_t> n = TakeWhole16(box);
        if (!n) {
            return false;
        }
        if (*n <= 0) {
            // A 0 stays untouched while the user is still typing, but a negative count is replaced
            // by 0 at once.
            if (!box.IsTyping() || *n < 0) {
                box.setText(QStringLiteral("0"));
            }
            return false;
        }
        if (*n > max) {
            over = true;
            return false;
        }
        return true;
    };
    bool valid = ckXline->isChecked() || ckYline->isChecked();
    // An unchecked axis is skipped before its count is read, so what its disabled box holds can
    // neither block OK nor raise the message.
    if (ckXline->isChecked() && !countValid(*txtXcnt, m_xMax)) {
        valid = false;
    }
    if (ckYline->isChecked() && !countValid(*txtYcnt, m_yMax)) {
        valid = false;
    }
    cmdOK->setEnabled(valid);
    m_checking = false;
    // The message waits until both axes are checked and the flag is down, so two excessive counts
    // give one message.
    if (over) {
        forms::MsgBox(u"編集できる芯の最大数は[X芯：" + BlInput::Decimal(m_xMax) + u"][Y芯：" +
                          BlInput::Decimal(m_yMax) + u"]本です。",
                      forms::vbOKOnly | forms::vbInformation, u"編集本数確認");
    }
}

// Enter confirms when both boxes hold text and OK is enabled; with text in both but OK disabled it
// does nothing. If either box is empty, the focus goes to the other box, provided that one is
// enabled.
void frmBlEditNumber::SetNextFocus(int box) {
    if (!txtXcnt->text().isEmpty() && !txtYcnt->text().isEmpty()) {
        if (cmdOK->isEnabled()) {
            cmdOK->click();
        }
        return;
    }
    BlTextBox* next = box == 0 ? txtYcnt : txtXcnt;
    if (next->isEnabled()) {
        next->setFocus(Qt::TabFocusReason);
    }
}

void frmBlEditNumber::GetCount(std::int16_t& nXCount, std::int16_t& nYCount) const {
    // A text that does not read as a 16-bit whole number counts as 0, the same as an unchecked
    // axis.
    nXCount = ckXline->isChecked() ? Whole16In(*txtXcnt).value_or(0) : 0;
    nYCount = ckYline->isChecked() ? Whole16In(*txtYcnt).value_or(0) : 0;
}
