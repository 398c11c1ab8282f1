// The progress window.
#include "framework/frmStatus.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

// Made on the first call and kept for the rest of the run: it has no parent and nothing here
// deletes it.
frmStatus& frmStatus::Instance() {
    static frmStatus* window = new frmStatus();
    return *window;
}

frmStatus::frmStatus(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("処理中・・・・・"));
    // Whole-number divisions by 15: 312 by 70 pixels.
    setFixedSize(4680 / 15, 1050 / 15);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(105 / 15, 420 / 15, 4425 / 15, 540 / 15);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->move(1785 / 15, 105 / 15);
}

void frmStatus::UpdateStatus(std::int16_t& nStatus, std::int16_t& nCancel) {
    lblStatus->setText(QStringLiteral("( %1% )").arg(nStatus));
    lblStatus->adjustSize();
    // QProgressBar ignores a value outside its range of 0 to 100, while the label shows the number
    // regardless.
    ProgressBar->setValue(nStatus);
    // Lets the window repaint during the operation; other handlers may run before this returns.
    QCoreApplication::processEvents();
    nCancel = 0;
}
