// The value dialog of the radius and rise arcs.
#include "drafting/frmBlAddArc.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

// Takes one millimetre value for an arc, either a radius or a rise, and keeps it in gdSetValue.
// SetMkArcInfo hands in the mode and the chord, starts the box from 0 and shows the caption that
// belongs to the mode. From then on each change of the text runs through txtArcValue_Change, which
// updates gdSetValue and decides whether OK is enabled. OnLoad resets mode and chord as well, so
// SetMkArcInfo has to be called after loading.
frmBlAddArc::frmBlAddArc(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlAddArc"));
    setWindowTitle(QString::fromStdU16String(u"円弧補助線 作成"));
    forms::SetTwipsSize(*this, 4140, 1380);
    setFixedSize(size());

    const std::array<const char16_t*, 2> captions{u"円弧(半径) ： ", u"円弧(距離) ： "};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromStdU16String(captions[i]), this);
        label->setObjectName(forms::IndexedName(QStringLiteral("lblMktype"), i));
        // Both captions get the same rectangle, so at most one may be visible; Reset hides the two
        // before SetMkArcInfo shows one.
        forms::SetTwipsGeometry(*label, 180, 270, 1380, 255);
        lblMktype[static_cast<std::size_t>(i)] = label;
    }
    txtArcValue = new BlTextBox(this);
    txtArcValue->setObjectName(QStringLiteral("txtArcValue"));
    txtArcValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*txtArcValue, 1620, 240, 1740, 315);
    auto* unit = new QLabel(QStringLiteral("mm"), this);
    unit->setObjectName(QStringLiteral("lblUnit"));
    forms::SetTwipsGeometry(*unit, 3480, 270, 480, 255);

    CmdOK = AddButton("CmdOK", u"確定", 1020, 780, 1335, 375);
    CmdCancel = AddButton("CmdCancel", u"取消", 2520, 780, 1335, 375);
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, [this]() { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(CmdCancel);
    connect(txtArcValue, &QLineEdit::textChanged, this, [this]() { txtArcValue_Change(); });
    // A radius or a rise in millimetres: a number the plan can hold, or the box shows the last
    // one again; OK waits for one above 1 (and, for a radius, one that spans the chord).
    (new FieldRules(this))->Number(txtArcValue->objectName(), FieldRanges::PlanShift());
    connect(txtArcValue, &BlTextBox::enterPressed, this, [this]() {
        if (CmdOK->isEnabled()) {
            CmdOK->click();
        }
    });
}

// The text is set with m_changing raised, so txtArcValue_Change ignores it; that is why OK is
// disabled here by hand.
void frmBlAddArc::Reset() {
    lblMktype[0]->hide();
    lblMktype[1]->hide();
    gdSetValue = 0.0;
    m_mode = 0;
    m_chord = 0.0;
    m_changing = true;
    txtArcValue->setText(QStringLiteral("0"));
    m_changing = false;
    CmdOK->setEnabled(false);
}

void frmBlAddArc::OnLoad() {
    Reset();
}

// A chord of 0.5 with mode 1 gives mode 0: no caption appears, and the caller reads the refusal
// from nMktype.
void frmBlAddArc::SetMkArcInfo(std::int16_t& nMktype, double dpDist) {
    Reset();
    m_mode = (nMktype == RadiusMode || nMktype == RiseMode) && std::fabs(dpDist) >= 1.0
                 ? nMktype
                 : std::int16_t{0};
    nMktype = m_mode;
    m_chord = dpDist;
    if (m_mode != 0) {
        lblMktype[static_cast<std::size_t>(m_mode - 1)]->show();
    }
}

void frmBlAddArc::txtArcValue_Change() {
    if (m_changing) {
        return;
    }
    CmdOK->setEnabled(false);
    const std::u16string text = TextOf(*txtArcValue);
    if (text.empty()) {
        gdSetValue = 0.0;
    } else if (const std::optional<double> value = NumberIn(*txtArcValue)) {
        gdSetValue = *value;
    } else {
        // setText emits textChanged at once; without the flag the handler would call itself. The
        // test below then judges the restored value.
        m_changing = true;
        txtArcValue->setText(QString::fromStdU16String(runtime::CStr(gdSetValue)));
        m_changing = false;
    }
    bool enabled = gdSetValue > 1.0;
    // With a chord of 1000 a radius of 500 gives 0 and keeps OK disabled, while 501 gives 2 and
    // enables it.
    if (m_mode == RadiusMode) {
        enabled = enabled && 2.0 * gdSetValue - m_chord > 0.0;
    }
    CmdOK->setEnabled(enabled);
}
