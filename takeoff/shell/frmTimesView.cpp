// The point-input test's counter window.
#include "shell/frmTimesView.h"

#include <QLabel>

frmTimesView& frmTimesView::Instance() {
    static frmTimesView* instance = new frmTimesView;
    return *instance;
}

frmTimesView::frmTimesView(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmTimesView"));
    // Borderless and kept out of the task bar, above its owner.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    forms::SetTwipsSize(*this, 2130, 465);
    lblTimes = new QLabel(this);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    lblTimes->move(0, 0);
}

void frmTimesView::ViewTimes(std::int16_t nTimes) {
    lblTimes->setText(QStringLiteral("点数:") + QString::number(nTimes));
    lblTimes->adjustSize();
}
