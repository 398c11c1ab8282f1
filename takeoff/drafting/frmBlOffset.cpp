// The offset window: the distance box, the keys forwarded from the drawing and the continue
// button.
#include "drafting/frmBlOffset.h"

#include "drafting/SupportLineStyle.h"

#include "framework/Command.h"
#include "framework/FieldNumber.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

// Holds the offset distance and repeats the last offset on request. The constructor registers the
// window in the static slot returned here, which Current() reads and the destructor clears. The
// command reports what it has offset through the GetOffset...Info methods, which fill the stored
// geometry and set m_kind; cmdContinue_Click works from that geometry and the distance in the box.
// Keys pressed on the drawing arrive through the control's KeyPress signal and are edited into the
// box while m_bShow is true.
frmBlOffset*& CurrentWindow() {
    static frmBlOffset* window = nullptr;
    return window;
}

// The box's amount by the rule its window declares for it; a refused text gets the rule's
// message.
std::optional<double> NumberOf(const QLineEdit& box) {
    // The rule is looked up by window and object name, so the box must sit in the window that
    // declared the rule and keep its name.
    const FieldNumber::Reading reading =
        FieldRules::Of(*box.window())->ReadNumber(box.objectName(), box.text().toStdU16String());
    if (!reading.Ok()) {
        forms::MsgBox(reading.Message);
        return std::nullopt;
    }
    return reading.Value;
}

} // namespace

frmBlOffset::frmBlOffset(frmCADView& view, QWidget* parent) : forms::Form(parent), m_view(&view) {
    setObjectName(QStringLiteral("frmBlOffset"));
    setWindowTitle(QString::fromStdU16String(u"オフセット"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 3270, 780);
    setFixedSize(size());
    move(forms::PixelsFromTwips(12045), forms::PixelsFromTwips(2985));

    auto* label1 = new QLabel(QString::fromStdU16String(u"オフセット量"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*label1, 120, 240, 1125, 255);
    txtOffset = new QLineEdit(this);
    txtOffset->setObjectName(QStringLiteral("txtOffset"));
    txtOffset->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box starts where the caption ends, so that the caption is never covered.
    forms::SetTwipsGeometry(*txtOffset, 1260, 200, 735, 270);
    txtOffset->installEventFilter(this);
    // A distance in millimetres, to either side: a number the plan can hold. Any other text is
    // no distance: a side click or 連続 shows the rule's message and makes nothing.
    (new FieldRules(this))->Number(txtOffset->objectName(), FieldRanges::PlanShift());
    auto* label2 = new QLabel(QStringLiteral("mm"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    forms::SetTwipsGeometry(*label2, 2040, 240, 375, 255);
    cmdContinue = new QPushButton(QString::fromStdU16String(u"連続"), this);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setAutoDefault(false);
    forms::SetTwipsGeometry(*cmdContinue, 2400, 160, 735, 375);
    connect(cmdContinue, &QPushButton::clicked, this, [this]() { cmdContinue_Click(); });

    // Digits typed on the drawing also go into the distance; the view's own key parsing of
    // the same key goes on unchanged.
    connect(&view.VelmoraControl(), &CVelmoraCtrl::KeyPress, this, [this](std::int16_t& key) {
        if (m_bShow) {
            txtOffset_KeyPress(key);
        }
    });
    CurrentWindow() = this;
}

frmBlOffset::~frmBlOffset() {
    // The slot is cleared only if it still points here, so destroying an older window does not
    // unregister a newer one.
    if (CurrentWindow() == this) {
        CurrentWindow() = nullptr;
    }
}

frmBlOffset* frmBlOffset::Current() {
    return CurrentWindow();
}

void frmBlOffset::OnLoad() {
    m_bShow = true;
    // Forgetting the last offset makes the continue button do nothing until the command reports a
    // new one.
    m_hasOffset = false;
    m_boxFocus = false;
    m_bContinue = false;
    m_replaceNext = false;
    txtOffset->clear();
}

void frmBlOffset::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode != forms::vbFormControlMenu) {
        return;
    }
    // The close box ends the offset command, which unloads the window, once the close has
    // been dealt with.
    cancel = true;
    // The call is queued on the application object, which outlives the window, so the guarded
    // pointer is what tells whether the window still exists when the call runs.
    QPointer<frmBlOffset> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self]() {
            // If the window was unloaded in the meantime, its command must not be cancelled again.
            if (self && self->m_bShow) {
                std::int16_t evtId = CommandEventId::Cancel;
                std::u16string text;
                double value = 0.0;
                std::int16_t button = 0;
                mdlCmdManager::DispatchEvent(evtId, text, value, button, 0.0, 0.0);
            }
        },
        Qt::QueuedConnection);
}

void frmBlOffset::OnUnload(bool& /*cancel*/) {
    // From here on, keys from the drawing are ignored and a queued cancel does nothing.
    m_bShow = false;
}

// Tracks whether the box has the focus, so that txtOffset_KeyPress does not enter a key the box
// already handles itself. The event is passed on in either case.
bool frmBlOffset::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtOffset) {
        if (event->type() == QEvent::FocusIn) {
            m_boxFocus = true;
        } else if (event->type() == QEvent::FocusOut) {
            m_boxFocus = false;
        }
    }
    return forms::Form::eventFilter(watched, event);
}

std::optional<double> frmBlOffset::GetOffsetValue() {
    return NumberOf(*txtOffset);
}

void frmBlOffset::GetOffsetLineInfo(const std::array<double, 4>& dLinePos,
                                    const std::array<double, 2>& dOffsetVect) {
    m_hasOffset = true;
    // These coordinates are the starting point for the next continue, which moves them on by one
    // distance.
    m_linePos = dLinePos;
    m_lineVect = dOffsetVect;
    m_kind = 2;
    m_bContinue = false;
}

void frmBlOffset::GetOffsetCircleInfo(double dCx, double dCy, double dRadius, bool bPlus) {
    m_hasOffset = true;
    m_cx = dCx;
    m_cy = dCy;
    m_radius = dRadius;
    // The command's own copy counts as step 1, so the first continue makes step 2.
    m_repeat = 1;
    m_outward = bPlus;
    m_kind = 3;
    m_bContinue = false;
}

void frmBlOffset::GetOffsetArcInfo(double dCx, double dCy, double dRadius, double dSAngle,
                                   double dEAngle, bool bPlus) {
    // The circle part sets m_kind to 3, so the arc's 4 has to be written after this call.
    GetOffsetCircleInfo(dCx, dCy, dRadius, bPlus);
    m_sa = dSAngle;
    m_ea = dEAngle;
    m_kind = 4;
}

void frmBlOffset::SetOffsetTextFocus() {
    activateWindow();
    txtOffset->setFocus(Qt::OtherFocusReason);
}

void frmBlOffset::txtOffset_KeyPress(std::int16_t KeyAscii) {
    if (m_boxFocus) {
        return;
    }
    const bool digit = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.';
    QString text = txtOffset->text();
    // The first key after ResetOffsetValue uses up the request, whatever it is. With 150 in the
    // box, a 2 gives 2, Backspace empties it, and another key leaves 150 standing.
    if (m_replaceNext) {
        m_replaceNext = false;
        if (digit) {
            txtOffset->setText(QString(QChar(KeyAscii)));
        } else if (KeyAscii == 8) {
            txtOffset->clear();
        }
        return;
    }
    if (digit) {
        txtOffset->setText(text + QChar(KeyAscii));
    } else if (KeyAscii == 8) {
        // Backspace removes the selected part if there is one, otherwise the last character.
        if (txtOffset->hasSelectedText()) {
            text.remove(txtOffset->selectionStart(), txtOffset->selectedText().size());
        } else if (!text.isEmpty()) {
            text.chop(1);
        }
        txtOffset->setText(text);
    }
}

void frmBlOffset::cmdContinue_Click() {
    if (!m_hasOffset || !m_view) {
        return;
    }
    const std::optional<double> distance = NumberOf(*txtOffset);
    if (!distance) {
        return;
    }
    const double v = *distance;
    frmCADView& view = *m_view;
    CVelmoraCtrl& control = view.VelmoraControl();
    switch (m_kind) {
    case 2: {
        for (std::size_t i = 0; i < 4; ++i) {
            // Even indexes are X and odd ones Y. The moved position is kept: a line at Y 100 with
            // direction (0, 1) and distance 50 goes to 150, then to 200 on the next press.
            m_linePos[i] += v * m_lineVect[i % 2];
        }
        // A continued line begins an undo step of its own.
        control.BeginCmd();
        SupportLineScope style(view);
        control.AddLine(m_linePos[0], m_linePos[1], m_linePos[2], m_linePos[3]);
        break;
    }
    case 3:
    case 4: {
        ++m_repeat;
        // The radius is worked out from the source, not from the last copy. With radius 1000,
        // distance 100 and an outward offset, the first press gives 1200 and the second 1300. A
        // changed distance therefore applies to the whole multiple: 50 at step 3 gives 1150.
        const double radius = m_outward ? m_radius + v * m_repeat : m_radius - v * m_repeat;
        // An inward offset can use up the radius: from 1000 by 400, step 2 draws 200 and step 3
        // would be -200, so nothing is drawn. The step still counts.
        if (radius > 0.0) {
            SupportLineScope style(view);
            if (m_kind == 3) {
                control.AddCircle(m_cx, m_cy, radius);
            } else {
                control.AddArc2(m_cx, m_cy, radius, m_sa, m_ea);
            }
        }
        break;
    }
    default:
        break;
    }
    control.ReDraw();
    // Stays set until the command reports another offset or the window is loaded again.
    m_bContinue = true;
}
