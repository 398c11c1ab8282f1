// The rectangle value form: measured values, their corrections, OK and Cancel.
#include "composite/frmFormulaRect.h"

#include "document/DrawingSettingsArea.h"
#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The members write both sides into their formulas with the drawing's area term decimals.
int SideDecimals() {
    return mdlCommon::GetDecimals(DrawingSettingsArea::AreaTermDecimals);
}

} // namespace

// Index 0 is the width on the left and index 1 the height on the right, in the labels, the boxes
// and the rules alike. The measured values stand in the upper row, the boxes for their corrections
// below.
frmFormulaRect::frmFormulaRect(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFormulaRect"));
    setWindowTitle(forms::QText(u"計算式編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsSize(*this, 6405, 2175);
    setFixedSize(size());

    auto* frame = new QGroupBox(forms::QText(u"矩形"), this);
    forms::SetTwipsGeometry(*frame, 120, 120, 6135, 1335);
    auto* label2 = new QLabel(forms::QText(u"横寸法"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    // The frame's top is at 120 on the form, so 240 - 120 places the caption 240 below the form's
    // top edge. The rows below are worked out the same way.
    forms::SetTwipsGeometry(*label2, 600, 240 - 120, 1500, 240);
    auto* label3 = new QLabel(forms::QText(u"縦寸法"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    forms::SetTwipsGeometry(*label3, 3240, 240 - 120, 1500, 240);
    const int lefts[2] = {600, 3240};
    for (int i = 0; i < 2; ++i) {
        lblRect[i] = new QLabel(frame);
        lblRect[i]->setObjectName(forms::IndexedName(QStringLiteral("lblRect"), i));
        lblRect[i]->setFrameShape(QFrame::Box);
        lblRect[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        forms::SetTwipsGeometry(*lblRect[i], lefts[i], 480 - 120, 2295, 255);
        txtRect[i] = new QLineEdit(frame);
        txtRect[i]->setObjectName(forms::IndexedName(QStringLiteral("txtRect"), i));
        txtRect[i]->setAlignment(Qt::AlignRight);
        forms::SetTwipsGeometry(*txtRect[i], lefts[i], 840 - 120, 2295, 300);
        auto* times = new QLabel(QStringLiteral("*"), frame);
        // The names run against the rows: the upper sign is Label1 with index 1, the lower one
        // index 0.
        times->setObjectName(forms::IndexedName(QStringLiteral("Label1"), 1 - i));
        times->setFont(QFont(forms::QText(u"ＭＳ Ｐゴシック"), 12));
        forms::SetTwipsGeometry(*times, 3000, (i == 0 ? 480 : 840) - 120, 180, 300);
    }
    const char16_t* captions[2] = {u"OK", u"キャンセル"};
    const int buttonLefts[2] = {3720, 5040};
    for (int i = 0; i < 2; ++i) {
        cmdRet[i] = new QPushButton(forms::QText(captions[i]), this);
        cmdRet[i]->setObjectName(forms::IndexedName(QStringLiteral("cmdRet"), i));
        forms::SetTwipsGeometry(*cmdRet[i], buttonLefts[i], 1560, 1215, 495);
        connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { cmdRet_Click(i); });
    }
    SetCancelButton(cmdRet[1]);
    m_rules = new FieldRules(this);
    DeclareRules();
}

void frmFormulaRect::DeclareRules() {
    // Width times height is the member's quantity: each is a number above 0, also as the
    // formula writes it with the drawing's decimals.
    for (int i = 0; i < 2; ++i) {
        m_rules->Number(forms::IndexedName(QStringLiteral("txtRect"), i),
                        FieldNumber::Rule::Factor()
                            .WrittenWith(1.0, SideDecimals())
                            .Range(0.0, FieldRanges::MaxPlanMetres));
    }
}

// Loading puts 0 into both boxes, so setData has to follow the load; a load after it would wipe
// the measured values from the boxes. Clearing m_ok keeps an earlier OK from counting for this
// showing.
void frmFormulaRect::OnLoad() {
    DeclareRules();
    m_ok = false;
    txtRect[0]->setText(QStringLiteral("0"));
    txtRect[1]->setText(QStringLiteral("0"));
}

void frmFormulaRect::setData(double dWidth, double dHeight) {
    // The label and the box share one two-decimal text, so 1.234 shows as 1.23. OK reads the box,
    // so a side left untouched comes back as 1.23.
    const QString w = forms::QText(runtime::Format(dWidth, u"0.00"));
    const QString h = forms::QText(runtime::Format(dHeight, u"0.00"));
    lblRect[0]->setText(w);
    lblRect[1]->setText(h);
    txtRect[0]->setText(w);
    txtRect[1]->setText(h);
}

void frmFormulaRect::GetData(double& dWidth, double& dHeight, bool& bDlgRet) const {
    bDlgRet = m_ok;
    // The caller's variables are written only after OK, so a Cancel leaves them with the full
    // precision they were measured with, not the rounded text of the boxes.
    if (m_ok) {
        dWidth = m_width;
        dHeight = m_height;
    }
}

// Both sides must pass before either is stored, so a refused height does not leave a new width
// beside an old height.
void frmFormulaRect::cmdRet_Click(int index) {
    if (index == 1) {
        m_ok = false;
        EndShow(ResultCancel);
        return;
    }
    // The decimals are read again here because the rule tests each side as the formula will write
    // it at this moment.
    DeclareRules();
    FieldNumber::Reading sides[2];
    for (int i = 0; i < 2; ++i) {
        sides[i] =
            m_rules->ReadNumber(txtRect[i]->objectName(), txtRect[i]->text().toStdU16String());
        if (!sides[i].Ok()) {
            forms::MsgBox(sides[i].Message, forms::vbOKOnly);
            // The cursor goes to the refused box and the form stays open. Width is tested first,
            // so when both are wrong only the width is reported.
            txtRect[i]->setFocus();
            return;
        }
    }
    m_width = sides[0].Value;
    m_height = sides[1].Value;
    m_ok = true;
    EndShow(ResultOK);
}

void frmFormulaRect::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // Stops the unload and ends the showing as a Cancel instead, so GetData reports no result.
        cancel = true;
        cmdRet_Click(1);
    }
}
