// The value correction dialog: its controls, the shown value and the check of "OK".
#include "figures/frmLineEdit.h"

#include "figures/ReturnButtons.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLineEdit::frmLineEdit(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmLineEdit"));
    setWindowTitle(QString::fromStdU16String(u"値の修正"));
    // A fixed tool window: small caption, no minimise or maximise box, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 3420, 1680);
    setFixedSize(size());

    const std::array<const char16_t*, 2> captions{u"選択した線の計測", u"修正値"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromStdU16String(captions[i]), this);
        label->setObjectName(forms::IndexedName(QStringLiteral("lblValue"), i));
        forms::SetTwipsGeometry(*label, 120, 150 + i * 420, 1680, 255);
        auto* box = new QLineEdit(this);
        box->setObjectName(forms::IndexedName(QStringLiteral("txtValue"), i));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        forms::SetTwipsGeometry(*box, 1860, 105 + i * 420, 1380, 315);
        txtValue[static_cast<std::size_t>(i)] = box;
    }
    // The measured value reads as a label: the dialog's own background, nothing to type.
    txtValue[0]->setReadOnly(true);
    QPalette quiet = txtValue[0]->palette();
    quiet.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtValue[0]->setPalette(quiet);
    txtValue[1]->installEventFilter(this);

    cmdRet = AddCmdRetButtons(*this, 360, 1500, 1020, 1215, 420,
                              [this](int i) { cmdRet_Click(i); });

    // The corrected value first, so that it has the focus when the dialog opens.
    setTabOrder(txtValue[1], cmdRet[0]);
    setTabOrder(cmdRet[0], cmdRet[1]);
    setTabOrder(cmdRet[1], txtValue[0]);
    txtValue[1]->setFocus(Qt::OtherFocusReason);
    // The corrected length of a side in metres, written into the room's formula with at
    // least two decimals in place of the measured one: above 0 as written there.
    (new FieldRules(this))
        ->Number(
            forms::IndexedName(QStringLiteral("txtValue"), 1),
            FieldNumber::Rule::Factor().WrittenWith(1.0, 2).Range(0.0, FieldRanges::MaxPlanMetres));
}

void frmLineEdit::setData(double dData) {
    m_value = dData;
    const QString text = QString::fromStdU16String(runtime::CStr(dData));
    txtValue[0]->setText(text);
    txtValue[1]->setText(text);
    txtValue[1]->selectAll();
}

bool frmLineEdit::GetData(double& dData) const {
    dData = m_value;
    return IsOK();
}

void frmLineEdit::cmdRet_Click(int index) {
    if (index != 0) {
        EndShow(ResultCancel);
        return;
    }
    const FieldNumber::Reading value = FieldRules::Of(*this)->ReadNumber(
        txtValue[1]->objectName(), txtValue[1]->text().toStdU16String());
    if (!value.Ok()) {
        forms::MsgBox(value.Message);
        txtValue[1]->setFocus(Qt::OtherFocusReason);
        txtValue[1]->selectAll();
        return;
    }
    m_value = value.Value;
    EndShow(ResultOK);
}

bool frmLineEdit::eventFilter(QObject* watched, QEvent* event) {
    // Entering the corrected value selects it whole, so that typing replaces it.
    if (watched == txtValue[1] && event->type() == QEvent::FocusIn) {
        txtValue[1]->selectAll();
    }
    return forms::Form::eventFilter(watched, event);
}
