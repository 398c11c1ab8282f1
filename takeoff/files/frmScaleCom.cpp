// The scale-correction dialog: its controls, the check of OK and the answers it hands to the
// command.
#include "files/frmScaleCom.h"

#include "framework/Command.h"
#include "framework/FieldRules.h"
#include "framework/mdlCmdManager.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a right-aligned box and its mm label inside a frame. Both belong to the frame, which
// deletes them; only the box is returned, so the label can be reached by its object name alone.
QLineEdit* LengthBox(QWidget* frame, const char* name, const char* unitName) {
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*box, 240, 300, 2580, 315);
    auto* unit = new QLabel(QStringLiteral("mm"), frame);
    unit->setObjectName(QString::fromLatin1(unitName));
    forms::SetTwipsGeometry(*unit, 2940, 330, 480, 255);
    return box;
}

} // namespace

frmScaleCom::frmScaleCom(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmScaleCom"));
    setWindowTitle(QString::fromStdU16String(u"縮尺補正"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 3960, 2250);
    setFixedSize(size());

    auto* fraSelect = new QGroupBox(QString::fromStdU16String(u"実寸法"), this);
    fraSelect->setObjectName(QStringLiteral("fraSelect"));
    forms::SetTwipsGeometry(*fraSelect, 120, 60, 3720, 720);
    txtSelect = LengthBox(fraSelect, "txtSelect", "lblSelectUnit");
    txtSelect->setReadOnly(true);
    // With no focus policy, Tab and clicks pass over the picked length, which is there only to be
    // read.
    txtSelect->setFocusPolicy(Qt::NoFocus);

    auto* fraInput = new QGroupBox(QString::fromStdU16String(u"補正後の寸法"), this);
    fraInput->setObjectName(QStringLiteral("fraInput"));
    forms::SetTwipsGeometry(*fraInput, 120, 840, 3720, 720);
    txtInput = LengthBox(fraInput, "txtInput", "lblInputUnit");

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 120, 1710, 1155, 375);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    cmdBack = new QPushButton(QString::fromStdU16String(u"やり直し"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    forms::SetTwipsGeometry(*cmdBack, 1402, 1710, 1155, 375);
    cmdBack->setAutoDefault(false);
    connect(cmdBack, &QPushButton::clicked, this, [this]() { cmdBack_Click(); });
    cmdCancel = new QPushButton(QString::fromStdU16String(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 2685, 1710, 1155, 375);
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
    m_rules = new FieldRules(this);
    // The rule is declared here without a range, so CheckInput works even when SetLengthRange is
    // not called.
    DeclareRules();
}

// Runs from the constructor and again from each SetLengthRange, under the same field name. The
// rule is built afresh each time from the members, so they must be set before the call.
void frmScaleCom::DeclareRules() {
    FieldNumber::Rule rule =
        FieldNumber::Rule::Decimal().GreaterThanZero().WhenNoNumber(u"数値を入力して下さい。");
    if (m_hasRange) {
        // The message names both limits: 100 and 2000 give "補正後の寸法は100～2000mmの範囲で入力して下さい。".
        rule.Range(m_minLength, m_maxLength)
            .WhenOutOfRange(u"補正後の寸法は" + runtime::CStr(m_minLength) + u"～" +
                            runtime::CStr(m_maxLength) + u"mmの範囲で入力して下さい。");
    }
    m_rules->Number(QStringLiteral("txtInput"), std::move(rule));
}

// Judges the text passed in, not the box's content, by the rule DeclareRules last set up.
std::u16string frmScaleCom::CheckInput(const std::u16string& text) const {
    return m_rules->ReadNumber(QStringLiteral("txtInput"), text).Message;
}

// The flag must be set before DeclareRules, which reads it. The range stays in force for later
// showings until another call replaces it, so it has to be set anew for each picked line whose
// limits differ.
void frmScaleCom::SetLengthRange(double min, double max) {
    m_minLength = min;
    m_maxLength = max;
    m_hasRange = true;
    DeclareRules();
}

void frmScaleCom::showEvent(QShowEvent* event) {
    forms::Form::showEvent(event);
    Form_Activate();
}

// Runs at each show event. An empty box gets the focus for typing; when a length is already there,
// OK gets it, so that Enter accepts the length at once.
void frmScaleCom::Form_Activate() {
    if (txtInput->text().isEmpty()) {
        txtInput->setFocus(Qt::OtherFocusReason);
    } else {
        cmdOK->setFocus(Qt::OtherFocusReason);
    }
}

void frmScaleCom::cmdOK_Click() {
    const std::u16string message = CheckInput(txtInput->text().toStdU16String());
    if (!message.empty()) {
        forms::MsgBox(message, forms::vbOKOnly, u"check");
        txtInput->setFocus(Qt::OtherFocusReason);
        // Leaving before Answer keeps the dialog open, and the command hears nothing of the
        // refused text.
        return;
    }
    Answer(Accepted, CommandEventId::Text);
}

void frmScaleCom::cmdBack_Click() {
    // The typed length is not checked here, since a retry does not use it. The command gets the
    // same Text event as for OK and has to tell the two apart by g_nPram.
    Answer(Retry, CommandEventId::Text);
}

void frmScaleCom::cmdCancel_Click() {
    Answer(Cancelled, CommandEventId::Cancel);
}

void frmScaleCom::Answer(std::int16_t pram, std::int16_t evtId) {
    // The result must be set before the event goes out, because the command handles the event
    // inside DispatchEvent and reads g_nPram for the answer.
    EndShow(pram);
    std::int16_t id = evtId;
    // Only a Text event carries EnterText; a Cancel event goes with an empty string. The typed
    // length does not travel with either: value stays 0.0, and the length remains in txtInput.
    std::u16string text = evtId == CommandEventId::Text ? std::u16string(EnterText) : u"";
    double value = 0.0;
    std::int16_t button = 0;
    mdlCmdManager::DispatchEvent(id, text, value, button, 0.0, 0.0);
}
