// The single-span dialog: the check of the new value and the refusal of values below 1.
#include "drafting/frmBlEditSpan.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QPushButton>

// Takes a new length for one span and reports through gnEndCode whether it was confirmed. Each
// change of the text runs txtSpan_Change, which compares the number with gdbufVal to enable OK;
// cmdOK_Click then makes the final test. The opener has to set gdbufVal before the load, since
// OnLoad already compares against it.
frmBlEditSpan::frmBlEditSpan(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlEditSpan"));
    setWindowTitle(QString::fromStdU16String(u"ｽﾊﾟﾝ長個別変更"));
    forms::SetTwipsSize(*this, 3480, 1500);
    setFixedSize(size());

    auto* label = new QLabel(QString::fromStdU16String(u"ｽﾊﾟﾝ長 ："), this);
    label->setObjectName(QStringLiteral("lblSpan"));
    forms::SetTwipsGeometry(*label, 180, 330, 1020, 255);
    txtSpan = new BlTextBox(this);
    txtSpan->setObjectName(QStringLiteral("txtSpan"));
    txtSpan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*txtSpan, 1200, 300, 1560, 315);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setObjectName(QStringLiteral("lblUnit"));
    forms::SetTwipsGeometry(*unit, 2880, 330, 480, 255);

    cmdOK = AddButton("cmdOK", u"確定", 900, 900, 1095, 375);
    cmdCancel = AddButton("cmdCancel", u"取消", 2145, 900, 1095, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(cmdCancel);
    connect(txtSpan, &QLineEdit::textChanged, this, [this]() { txtSpan_Change(); });
    connect(txtSpan, &BlTextBox::enterPressed, this, [this]() {
        if (cmdOK->isEnabled()) {
            cmdOK->click();
        }
    });
}

void frmBlEditSpan::OnLoad() {
    // Resetting the code at load keeps an earlier confirmation from being taken for this one.
    gnEndCode = 1;
    txtSpan_Change();
}

double frmBlEditSpan::Value() const {
    return runtime::Val(TextOf(*txtSpan)).ValueOr(0.0);
}

void frmBlEditSpan::txtSpan_Change() {
    const double value = Value();
    // Numbers are compared, not texts: with an old span of 6000, typing 6000.0 leaves OK disabled
    // and 6500 enables it.
    cmdOK->setEnabled(value > 0.0 && value != gdbufVal);
}

void frmBlEditSpan::cmdOK_Click() {
    if (Value() < 1.0) {
        forms::MsgBox(u"0以上の値を入力して下さい", forms::vbOKOnly | forms::vbInformation);
        // A refused value leaves the dialog open and gnEndCode at 1.
        return;
    }
    gnEndCode = 0;
    Confirm();
}
