// The array copy's count dialog.
#include "drafting/frmBlArrayCopy.h"

#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QLabel>
#include <QPushButton>

// Asks for a number of copies and leaves it in m_nCopyCnt. Loading sets the count to 0, and
// activation selects the text for overtyping. The OK button and Enter both lead to cmdOK_Click,
// which reads the box and confirms only a number the rule accepts; OK stays enabled during typing
// because the check comes at that point.
frmBlArrayCopy::frmBlArrayCopy(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlArrayCopy"));
    setWindowTitle(QString::fromStdU16String(u"配列複写"));
    forms::SetTwipsSize(*this, 2670, 1170);
    setFixedSize(size());

    auto* label = new QLabel(QString::fromStdU16String(u"連続数"), this);
    label->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*label, 180, 210, 855, 255);
    txtCopyCnt = AddTextBox("txtCopyCnt", 1080, 180, 1410);
    txtCopyCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdOK = AddButton("cmdOK", u"OK", 180, 660, 1095, 375);
    cmdCancel = AddButton("cmdCancel", u"ｷｬﾝｾﾙ", 1395, 660, 1095, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    connect(txtCopyCnt, &BlTextBox::enterPressed, this, [this]() { cmdOK_Click(); });
    SetCancelButton(cmdCancel);
    // How many copies: a 16-bit whole number, 0 or less for none; what is no such number is
    // refused with a message rather than ignored.
    (new FieldRules(this))->Number(QStringLiteral("txtCopyCnt"), FieldNumber::Rule::Integer());
}

void frmBlArrayCopy::OnLoad() {
    m_nCopyCnt = 0;
    txtCopyCnt->setText(QStringLiteral("0"));
}

void frmBlArrayCopy::OnActivate() {
    // Typing replaces the count shown.
    txtCopyCnt->setFocus(Qt::OtherFocusReason);
    txtCopyCnt->selectAll();
}

void frmBlArrayCopy::cmdOK_Click() {
    // The rule is looked up by the box's name, which must match the one registered in the
    // constructor.
    const FieldNumber::Reading count =
        FieldRules::Of(*this)->ReadNumber(QStringLiteral("txtCopyCnt"), TextOf(*txtCopyCnt));
    // A refusal leaves m_nCopyCnt as it was and skips Confirm, so the entry can be corrected.
    if (!count.Ok()) {
        forms::MsgBox(count.Message, forms::vbOKOnly | forms::vbExclamation, u"配列複写");
        return;
    }
    // Stored before Confirm, so the count is in place when the dialog is confirmed.
    m_nCopyCnt = count.Integer();
    Confirm();
}
