// The offset source and offset method dialogs.
#include "master/frmCmdGatherOffset.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Used by both dialogs. The 270 twips of height start 45 above `top`, so an option asked for at
// 360 covers 315 to 585 and stays centred on 450.
QRadioButton* AddOption(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                        int width) {
    auto* option = new QRadioButton(forms::QText(text), &parent);
    option->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*option, left, top - 45, width, 270);
    return option;
}

// `ok` and `cancel` are references to the calling dialog's own members, which are null until this
// has run; the click connections in the constructors therefore have to come after it. The form
// owns both buttons.
void AddButtons(forms::Form& form, int okLeft, int cancelLeft, int top, QPushButton*& ok,
                QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    forms::SetTwipsGeometry(*ok, okLeft, top, 1335, 375);
    cancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), &form);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    forms::SetTwipsGeometry(*cancel, cancelLeft, top, 1335, 375);
    form.SetCancelButton(cancel);
}

// The size is fixed from form.size(), so it has to be set in twips first; the other way round the
// dialog would be frozen at its earlier size.
void DialogLook(forms::Form& form, const char* name, const char16_t* caption, int width,
                int height) {
    form.setObjectName(QString::fromLatin1(name));
    form.setWindowTitle(forms::QText(caption));
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(form, width, height);
    form.setFixedSize(form.size());
}

} // namespace

frmCmdGatherOffset::frmCmdGatherOffset(QWidget* parent) : forms::Form(parent) {
    DialogLook(*this, "frmCmdGatherOffset", u"オフセット選択", 4395, 3015);
    optReference = AddOption(*this, "optReference", u"参照j計測オフセット", 480, 360, 3600);
    optGatherLine =
        AddOption(*this, "optGatherLine", u"積算済みの範囲を使ってｵﾌｾｯﾄ", 480, 840, 3600);
    optRoomAreaLine =
        AddOption(*this, "optRoomAreaLine", u"領域定義範囲を使ってｵﾌｾｯﾄ", 480, 1320, 3600);
    optRange = AddOption(*this, "optRange", u"範囲計測ｵﾌｾｯﾄ", 480, 1800, 3600);
    // One source is preselected, so Source() has a definite answer even when the user presses OK
    // at once.
    optReference->setChecked(true);
    AddButtons(*this, 1200, 2760, 2400, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Tests the options in turn and falls back to 0, which stands for optReference. With
// optRoomAreaLine checked the first test fails and the second returns 2. The numbers are the
// contract with the caller, so a new option needs a new number.
int frmCmdGatherOffset::Source() const {
    if (optGatherLine->isChecked()) {
        return 1;
    }
    if (optRoomAreaLine->isChecked()) {
        return 2;
    }
    if (optRange->isChecked()) {
        return 3;
    }
    return 0;
}

void frmCmdGatherOffset::cmdOK_Click() {
    EndShow(ResultOK);
}

void frmCmdGatherOffset::cmdCancel_Click() {
    EndShow(ResultCancel);
}

// Besides the controls this sets up the number rule for the amount box. The rule is tied to the
// object name "txtOffsetAllDist", and cmdOK_Click asks for it by the same string, so the name has
// to be changed in all these places together.
frmCmdGatherOffsetMode::frmCmdGatherOffsetMode(QWidget* parent) : forms::Form(parent) {
    DialogLook(*this, "frmCmdGatherOffsetMode", u"オフセット方法", 6120, 1800);
    optOffsetAll = AddOption(*this, "optOffsetAll", u"全体を一定量でオフセット", 360, 360, 2800);
    lblOffsetAllDist = new QLabel(forms::QText(u"オフセット量"), this);
    lblOffsetAllDist->setObjectName(QStringLiteral("lblOffsetAllDist"));
    forms::SetTwipsGeometry(*lblOffsetAllDist, 3240, 360, 1050, 255);
    txtOffsetAllDist = new QLineEdit(this);
    txtOffsetAllDist->setObjectName(QStringLiteral("txtOffsetAllDist"));
    txtOffsetAllDist->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*txtOffsetAllDist, 4320, 315, 885, 285);
    lblOffsetAllDistUnit = new QLabel(QStringLiteral("mm"), this);
    lblOffsetAllDistUnit->setObjectName(QStringLiteral("lblOffsetAllDistUnit"));
    forms::SetTwipsGeometry(*lblOffsetAllDistUnit, 5400, 367, 400, 255);
    optOffsetSelect =
        AddOption(*this, "optOffsetSelect", u"部分的にオフセット量を変更", 360, 840, 2800);
    AddButtons(*this, 3000, 4560, 1200, cmdOK, cmdCancel);
    // Both options are connected because checking one unchecks the other. By the time clicked
    // arrives the states have already changed, so the handler needs to look at optOffsetAll alone.
    connect(optOffsetAll, &QRadioButton::clicked, this, [this] { SetOffsetAllDistEnabled(); });
    connect(optOffsetSelect, &QRadioButton::clicked, this, [this] { SetOffsetAllDistEnabled(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // An offset in millimetres, outward or (below 0) inward.
    (new FieldRules(this))
        ->Number(QStringLiteral("txtOffsetAllDist"),
                 FieldNumber::Rule::Decimal()
                     .Range(-FieldRanges::MaxMillimetres, FieldRanges::MaxMillimetres)
                     .WhenRefused(u"オフセット量に不正な値が設定されています。"));
}

// Checking an option from code does not emit clicked, so the enabled state is matched to the
// options once here.
void frmCmdGatherOffsetMode::OnLoad() {
    SetOffsetAllDistEnabled();
}

void frmCmdGatherOffsetMode::SetOffsetAllDistEnabled() {
    const bool all = optOffsetAll->isChecked();
    txtOffsetAllDist->setEnabled(all);
    lblOffsetAllDist->setEnabled(all);
    lblOffsetAllDistUnit->setEnabled(all);
}

// The amount is checked only while optOffsetAll is checked; text left in the disabled box cannot
// hold up OK for the piecewise method. The number read here is not kept, so the caller takes it
// from the box.
void frmCmdGatherOffsetMode::cmdOK_Click() {
    if (optOffsetAll->isChecked()) {
        const FieldNumber::Reading amount = FieldRules::Of(*this)->ReadNumber(
            QStringLiteral("txtOffsetAllDist"), txtOffsetAllDist->text().toStdU16String());
        // Returning before EndShow keeps the dialog open, with the refused text still there to be
        // corrected.
        if (!amount.Ok()) {
            forms::MsgBox(amount.Message, forms::vbOKOnly, u"エラー");
            return;
        }
    }
    EndShow(ResultOK);
}

void frmCmdGatherOffsetMode::cmdCancel_Click() {
    EndShow(ResultCancel);
}
