// The column-shape move's displacement dialog.
#include "drafting/frmBlMovePiller.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Asks for the X and Y displacement of a column-shape move and hands it over in m_dOffsetX and
// m_dOffsetY. Every text change runs CheckInput, which enables OK while both boxes can be read;
// cmdOK_Click reads them again, stores the pair and sets m_nExitCode to 1. The opener should use
// the offsets only when that code is 1, because a cancelled show leaves the values of an earlier
// one in place.
void AddLabel(QWidget* form, const char* name, const char16_t* caption, int top) {
    auto* label = new QLabel(QString::fromStdU16String(caption), form);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*label, 225, top, 690, 330);
}

} // namespace

frmBlMovePiller::frmBlMovePiller(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlMovePiller"));
    setWindowTitle(QString::fromStdU16String(u"柱型移動"));
    forms::SetTwipsSize(*this, 2985, 1095);
    setFixedSize(size());
    AddLabel(this, "Label1", u"X方向", 270);
    AddLabel(this, "Label2", u"Y方向", 630);
    txtXOffset = AddTextBox("txtXOffset", 945, 225, 840);
    txtYOffset = AddTextBox("txtYOffset", 945, 585, 840);
    for (BlTextBox* box : {txtXOffset, txtYOffset}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(box, &QLineEdit::textChanged, this, [this]() { CheckInput(); });
    }
    cmdOK = AddButton("cmdOK", u"確定", 2070, 225, 855, 375);
    cmdCancel = AddButton("cmdCancel", u"取消", 2070, 660, 855, 375);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    // The shift in millimetres along each axis; OK waits for two the rule takes.
    (new FieldRules(this))
        ->Number(txtXOffset->objectName(), FieldRanges::PlanShift())
        .Number(txtYOffset->objectName(), FieldRanges::PlanShift());
    connect(cmdCancel, &QPushButton::clicked, this, [this]() {
        m_nExitCode = 0;
        Abandon();
    });
    connect(txtXOffset, &BlTextBox::enterPressed, this,
            [this]() { txtYOffset->setFocus(Qt::TabFocusReason); });
    // Enter in the last box acts as a press of OK, and does nothing while OK is disabled.
    connect(txtYOffset, &BlTextBox::enterPressed, this, [this]() {
        if (cmdOK->isEnabled()) {
            cmdOK->click();
        }
    });
    SetCancelButton(cmdCancel);
}

// Both boxes start empty, so OK starts disabled. CheckInput is called directly because clearing an
// already empty box sends no textChanged.
void frmBlMovePiller::OnLoad() {
    m_nExitCode = 0;
    txtXOffset->clear();
    txtYOffset->clear();
    CheckInput();
}

void frmBlMovePiller::CheckInput() {
    // The test is for a readable number, not for its size, so a reading of 0 counts as present.
    cmdOK->setEnabled(NumberIn(*txtXOffset).has_value() && NumberIn(*txtYOffset).has_value());
}

void frmBlMovePiller::cmdOK_Click() {
    const std::optional<double> x = NumberIn(*txtXOffset);
    if (!x) {
        forms::MsgBox(u"X方向オフセットの値が不正です。", forms::vbOKOnly, u"エラー");
        txtXOffset->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<double> y = NumberIn(*txtYOffset);
    if (!y) {
        forms::MsgBox(u"Y方向オフセットの値が不正です。", forms::vbOKOnly, u"エラー");
        txtYOffset->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The offsets are stored after both boxes have been read, so a refused Y cannot leave a new X
    // beside an old Y.
    m_dOffsetX = *x;
    m_dOffsetY = *y;
    m_nExitCode = 1;
    Confirm();
}
