// The print-mode dialog: its controls and the answer its buttons store.
#include "files/frmCmdPrintOut.h"

#include <QLabel>
#include <QPushButton>

// Builds a small fixed-size form with a message and two buttons that ask for a print mode. Each
// button's clicked signal runs a handler that writes a code to g_nPrintCode and then hides the
// form. Hiding does not destroy the object, so the code can still be read from the field once the
// form is gone.
frmCmdPrintOut::frmCmdPrintOut(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdPrintOut"));
    setWindowTitle(QString::fromStdU16String(u"印刷設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 5400, 1500);
    setFixedSize(size());

    lblMessage = new QLabel(
        QString::fromStdU16String(u"カラー印刷か、モノクロ印刷か、を選択してください"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    forms::SetTwipsGeometry(*lblMessage, 120, 180, 5160, 360);

    cmdColor = new QPushButton(QString::fromStdU16String(u"カラー"), this);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    forms::SetTwipsGeometry(*cmdColor, 840, 780, 1560, 420);
    connect(cmdColor, &QPushButton::clicked, this, [this]() { cmdColor_Click(); });

    cmdMono = new QPushButton(QString::fromStdU16String(u"モノクロ"), this);
    cmdMono->setObjectName(QStringLiteral("cmdMono"));
    forms::SetTwipsGeometry(*cmdMono, 3000, 780, 1560, 420);
    connect(cmdMono, &QPushButton::clicked, this, [this]() { cmdMono_Click(); });
}

// The answer goes into the field before Hide, so it is already in place when the form disappears.
void frmCmdPrintOut::cmdColor_Click() {
    g_nPrintCode = Colour;
    Hide();
}

void frmCmdPrintOut::cmdMono_Click() {
    g_nPrintCode = Monochrome;
    Hide();
}
