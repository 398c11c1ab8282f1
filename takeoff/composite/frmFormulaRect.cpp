// The rectangle value form: measured values, their corrections, OK and Cancel.
#include "composite/frmFormulaRect.h"

#include "framework/FieldNumber.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

frmFormulaRect::frmFormulaRect(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFormulaRect"));
    setWindowTitle(Q(u"計算式編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(Q(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsSize(*this, 4200, 2700);
    setFixedSize(size());

    auto* frame = new QGroupBox(Q(u"矩形"), this);
    frame->setObjectName(QStringLiteral("fraRect"));
    forms::SetTwipsGeometry(*frame, 120, 60, 3960, 1860);
    auto* w = new QLabel(Q(u"横寸法"), frame);
    forms::SetTwipsGeometry(*w, 240, 360, 1500, 255);
    auto* h = new QLabel(Q(u"縦寸法"), frame);
    forms::SetTwipsGeometry(*h, 2160, 360, 1500, 255);
    lblWidth = new QLabel(frame);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    lblWidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*lblWidth, 240, 720, 1500, 300);
    lblHeight = new QLabel(frame);
    lblHeight->setObjectName(QStringLiteral("lblHeight"));
    lblHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*lblHeight, 2160, 720, 1500, 300);
    txtWidth = new QLineEdit(frame);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    txtWidth->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtWidth, 240, 1200, 1500, 330);
    txtHeight = new QLineEdit(frame);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    txtHeight->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtHeight, 2160, 1200, 1500, 330);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 1440, 2100, 1215, 435);
    cmdCancel = new QPushButton(Q(u"キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 2865, 2100, 1215, 435);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmFormulaRect::setData(double dWidth, double dHeight) {
    m_width = dWidth;
    m_height = dHeight;
    m_ok = false;
    const QString w = Q(runtime::Format(dWidth, u"0.00"));
    const QString h = Q(runtime::Format(dHeight, u"0.00"));
    lblWidth->setText(w);
    lblHeight->setText(h);
    txtWidth->setText(w);
    txtHeight->setText(h);
}

void frmFormulaRect::GetData(double& dWidth, double& dHeight, bool& bDlgRet) const {
    bDlgRet = m_ok;
    if (m_ok) {
        dWidth = m_width;
        dHeight = m_height;
    }
}

void frmFormulaRect::cmdOK_Click() {
    const FieldNumber::Reading w = FieldNumber::Read(txtWidth->text().toStdU16String());
    const FieldNumber::Reading h = FieldNumber::Read(txtHeight->text().toStdU16String());
    if (!w.Ok() || !h.Ok()) {
        forms::MsgBox(u"数値を入力して下さい", forms::vbOKOnly);
        return;
    }
    m_width = w.Value;
    m_height = h.Value;
    m_ok = true;
    EndShow(ResultOK);
}

void frmFormulaRect::cmdCancel_Click() {
    m_ok = false;
    EndShow(ResultCancel);
}

void frmFormulaRect::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        cmdCancel_Click();
    }
}
