// The distance dialog of the parallel auxiliary line.
#include "drafting/frmBlAddParaHl.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

// Takes the signed distance of a parallel line and keeps it in gdSetDist. OnLoad starts it at 0
// with OK disabled; after that each edit passes through txtOffDist_Change, which stores the number
// or puts the last one back and then sets OK. Enter presses the OK button, so it has no effect
// while the button is disabled.
frmBlAddParaHl::frmBlAddParaHl(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlAddParaHl"));
    setWindowTitle(QString::fromStdU16String(u"平行補助線 作成"));
    forms::SetTwipsSize(*this, 3000, 1380);
    setFixedSize(size());

    txtOffDist = new BlTextBox(this);
    txtOffDist->setObjectName(QStringLiteral("txtOffDist"));
    txtOffDist->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*txtOffDist, 240, 240, 1920, 315);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setObjectName(QStringLiteral("lblUnit"));
    forms::SetTwipsGeometry(*unit, 2280, 270, 480, 255);

    CmdOK = AddButton("CmdOK", u"確定", 240, 780, 1155, 375);
    CmdCancel = AddButton("CmdCancel", u"取消", 1605, 780, 1155, 375);
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, [this]() { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(CmdCancel);
    connect(txtOffDist, &QLineEdit::textChanged, this, [this]() { txtOffDist_Change(); });
    // A distance in millimetres to either side: a number the plan can hold, or the box shows
    // the last one again; OK waits for one of more than 1 either way.
    (new FieldRules(this))->Number(txtOffDist->objectName(), FieldRanges::PlanShift());
    connect(txtOffDist, &BlTextBox::enterPressed, this, [this]() {
        if (CmdOK->isEnabled()) {
            CmdOK->click();
        }
    });
}

void frmBlAddParaHl::OnLoad() {
    gdSetDist = 0.0;
    // The flag keeps txtOffDist_Change out while the box is set to 0.
    m_changing = true;
    txtOffDist->setText(QStringLiteral("0"));
    m_changing = false;
    CmdOK->setEnabled(false);
}

void frmBlAddParaHl::txtOffDist_Change() {
    if (m_changing) {
        return;
    }
    CmdOK->setEnabled(false);
    const std::u16string text = TextOf(*txtOffDist);
    // A lone minus sign counts as 0 and stays in the box, so that -500 can be typed from the left.
    if (text.empty() || text == u"-") {
        gdSetDist = 0.0;
    } else if (const std::optional<double> value = NumberIn(*txtOffDist)) {
        gdSetDist = *value;
    } else {
        // Putting the old number back emits textChanged again; the flag ends that second call at
        // once.
        m_changing = true;
        txtOffDist->setText(QString::fromStdU16String(runtime::CStr(gdSetDist)));
        m_changing = false;
    }
    // The sign only chooses the side: -500 and 1.5 enable OK, while -1, 0.5 and 1 do not.
    CmdOK->setEnabled(std::fabs(gdSetDist) > 1.0);
}
