// The element attribute dialog: its controls, how setData fills them and the checks of "OK".
#include "figures/frmElmEdit.h"

#include "figures/ReturnButtons.h"

#include "framework/ColorImageCombo.h"

#include "framework/FieldRules.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/UpDown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent owns the label; the pointer is returned so that the caller can place it.
QLabel* Caption(const char16_t* text, int index, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdU16String(text), parent);
    label->setObjectName(forms::IndexedName(QStringLiteral("lblRoof"), index));
    return label;
}

} // namespace

frmElmEdit::frmElmEdit(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmElmEdit"));
    setWindowTitle(QString::fromStdU16String(u"図形要素属性変更"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The size must be set before setFixedSize, which freezes whatever size() returns at that
    // moment.
    forms::SetTwipsSize(*this, 4650, 1575);
    setFixedSize(size());

    forms::SetTwipsGeometry(*Caption(u"色", 1, this), 360, 300, 315, 255);
    imcColor = new ColorImageCombo(this);
    imcColor->setObjectName(QStringLiteral("imcColor"));
    forms::SetTwipsGeometry(*imcColor, 660, 240, 735, 315);

    forms::SetTwipsGeometry(*Caption(u"線種/幅", 2, this), 1560, 300, 675, 255);
    cmbLineType = new QComboBox(this);
    cmbLineType->setObjectName(QStringLiteral("cmbLineType"));
    forms::SetTwipsGeometry(*cmbLineType, 2340, 240, 1215, 300);

    txtLineWidth = new QLineEdit(this);
    // The number rule below and the check in cmdRet_Click both find the field by this object name,
    // so the three strings must stay equal.
    txtLineWidth->setObjectName(QStringLiteral("txtLineWidth"));
    txtLineWidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::SetTwipsGeometry(*txtLineWidth, 3540, 240, 420, 270);
    cmLineWidthUD = new forms::UpDown(this);
    cmLineWidthUD->setObjectName(QStringLiteral("cmLineWidthUD"));
    cmLineWidthUD->SetBuddy(txtLineWidth);
    // The arrows are given 0 to 10, while the rule for typed text accepts up to MaxWidth.
    cmLineWidthUD->SetRange(0, 10);
    forms::SetTwipsGeometry(*cmLineWidthUD, 3960, 240, 240, 270);

    cmdRet = AddCmdRetButtons(*this, 1680, 1440, 840, 1215, 495,
                              [this](int i) { cmdRet_Click(i); });
    (new FieldRules(this))
        ->Number(QStringLiteral("txtLineWidth"),
                 FieldNumber::Rule::Integer()
                     .Range(0, MaxWidth)
                     .WhenEmpty(u"線太さに数値を入力して下さい")
                     .WhenNotNumeric(u"線太さには数値を入力して下さい"));
}

void frmElmEdit::setData(std::int16_t ncolor, std::int16_t ntype, std::int16_t nwidth,
                         std::int16_t bPLayer) {
    // The numbers are kept apart from the controls, so a cancelled showing hands back exactly
    // these values, whatever was typed or chosen meanwhile.
    m_color = ncolor;
    m_lineType = ntype;
    m_width = nwidth;
    m_locked = bPLayer != 0;

    imcColor->SetColor(ncolor);

    // A list position is a line type number: the names come from the view's control.
    cmbLineType->clear();
    frmCADView* view = mdlCmdManager::State().ViewForm;
    // An entry is added for each number even when no view exists or no name comes back. Skipping
    // one would shift the later entries, and cmdRet_Click stores the position as the line type.
    for (std::int16_t n = 0; n < LineTypeCount; ++n) {
        QString name;
        if (view != nullptr) {
            std::int16_t count = 0;
            std::array<std::int16_t, 21> pitch{};
            view->VelmoraControl().GetLineTypeDef(n, count, pitch.data(), name);
        }
        cmbLineType->addItem(name);
    }
    // A type outside 0 to 12, such as 13, shows no entry. Unless the type is locked, "OK" then
    // asks for a choice before it accepts.
    cmbLineType->setCurrentIndex(ntype >= 0 && ntype < LineTypeCount ? ntype : -1);

    txtLineWidth->setText(QString::number(nwidth));

    // The lock leaves the colour list enabled, since the colour can be changed in either case.
    cmbLineType->setEnabled(!m_locked);
    txtLineWidth->setEnabled(!m_locked);
    cmLineWidthUD->setEnabled(!m_locked);
}

// The outputs are filled after a cancel too, so the result must be checked to know whether the
// user accepted them.
bool frmElmEdit::GetData(std::int16_t& ncolor, std::int16_t& ntype, std::int16_t& nwidth) const {
    ncolor = m_color;
    ntype = m_lineType;
    nwidth = m_width;
    return IsOK();
}

// Each failed check shows its message, moves the focus to the field and returns without EndShow,
// so the dialog stays open with the kept numbers unchanged.
void frmElmEdit::cmdRet_Click(int index) {
    if (index != 0) {
        EndShow(ResultCancel);
        return;
    }
    const int color = imcColor->Color();
    if (color < 0) {
        forms::MsgBox(u"線色を選択して下さい");
        imcColor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Starting from the kept numbers is what hands a locked type and width back as given, even a
    // type the list cannot show.
    std::int16_t lineType = m_lineType;
    std::int16_t width = m_width;
    if (!m_locked) {
        if (cmbLineType->currentIndex() < 0) {
            forms::MsgBox(u"線種を選択して下さい");
            cmbLineType->setFocus(Qt::OtherFocusReason);
            return;
        }
        const FieldNumber::Reading typed = FieldRules::Of(*this)->ReadNumber(
            QStringLiteral("txtLineWidth"), txtLineWidth->text().toStdU16String());
        if (!typed.Ok()) {
            forms::MsgBox(typed.Message);
            txtLineWidth->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Both values fit 16 bits: the list position is at most 12 and the rule limits the width
        // to MaxWidth.
        lineType = static_cast<std::int16_t>(cmbLineType->currentIndex());
        width = typed.Integer();
    }
    // The three numbers are stored together once every check has passed, so a refused width cannot
    // leave a new colour behind.
    m_color = static_cast<std::int16_t>(color);
    m_lineType = lineType;
    m_width = width;
    EndShow(ResultOK);
}
