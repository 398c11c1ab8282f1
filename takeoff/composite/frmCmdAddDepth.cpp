// The depth value dialog.
#include "composite/frmCmdAddDepth.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/ModalSeam.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmCmdAddDepth::frmCmdAddDepth(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdAddDepth"));
    setWindowTitle(forms::QText(u"奥行き値設定"));
    // CustomizeWindowHint turns off the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsSize(*this, 3840, 1380);
    // Fixes the size just set, which suits the controls placed at absolute positions below.
    setFixedSize(size());

    Label1 = new QLabel(forms::QText(u"奥行きの値"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*Label1, 240, 300, 1080, 255);
    txtDepth = new QLineEdit(this);
    txtDepth->setObjectName(QStringLiteral("txtDepth"));
    txtDepth->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtDepth, 1380, 240, 1620, 330);
    Label2 = new QLabel(QStringLiteral("mm"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    forms::SetTwipsGeometry(*Label2, 3120, 300, 480, 255);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 1200, 780, 1215, 435);
    cmdCancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 2520, 780, 1215, 435);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
    // The depth multiplies the line's length in the wall's formula, where it is written in
    // metres with two decimals: it is above 0 as written there.
    (new FieldRules(this))
        ->Number(QStringLiteral("txtDepth"),
                 FieldNumber::Rule::Factor().WrittenWith(0.001, 2).Range(
                     0.0, FieldRanges::MaxMillimetres));
}

// Clears the result of an earlier showing. The 0 put into the field is outside the permitted
// range, so OK is refused until a depth is typed.
void frmCmdAddDepth::OnLoad() {
    pb_bOk = false;
    pb_dDepth = 0.0;
    txtDepth->setText(QStringLiteral("0"));
}

void frmCmdAddDepth::cmdOK_Click() {
    const FieldNumber::Reading depth = FieldRules::Of(*this)->ReadNumber(
        QStringLiteral("txtDepth"), txtDepth->text().toStdU16String());
    // On a bad entry the dialog stays open and the results stay unset. A depth of 4 mm would be
    // written as 0.00 m and is refused, while 10 mm gives 0.01.
    if (!depth.Ok()) {
        forms::MsgBox(depth.Message, forms::vbOKOnly, u"Check");
        return;
    }
    // The value is kept in millimetres as typed, and both results are set before EndShow ends the
    // dialog.
    pb_dDepth = depth.Value;
    pb_bOk = true;
    EndShow(ResultOK);
}

void frmCmdAddDepth::cmdCancel_Click() {
    // Only the flag is cleared, so a caller has to test pb_bOk before it uses pb_dDepth.
    pb_bOk = false;
    EndShow(ResultCancel);
}

void frmCmdAddDepth::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close button's unload is stopped and handled as Cancel, so both ways out end with
        // the same result. Other kinds of unload go through.
        cancel = true;
        cmdCancel_Click();
    }
}
