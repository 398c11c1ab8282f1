// The location mark dialog: its controls and its two buttons.
#include "figures/frmPartEdit.h"

#include "figures/ReturnButtons.h"

#include "framework/ColorImageCombo.h"

#include "platform/forms/qt/Screen.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Builds a small modal form for picking a mark symbol and a colour, and keeps the accepted pair
// apart from what the lists show. setData fills the kept pair and the lists, and GetData hands the
// kept pair back. Only "OK" in cmdRet_Click copies the lists into the kept pair, so a choice made
// before a Cancel or the close box is dropped. The caller must run setData before each showing, or
// the lists still show the earlier choice.
frmPartEdit::frmPartEdit(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmPartEdit"));
    setWindowTitle(QString::fromStdU16String(u"個所マーク編集"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4650, 1575);
    setFixedSize(size());

    auto* lblEdge = new QLabel(QString::fromStdU16String(u"個所マーク"), this);
    lblEdge->setObjectName(QStringLiteral("lblEdge"));
    forms::SetTwipsGeometry(*lblEdge, 240, 300, 1020, 255);
    cmbLocationMark = new QComboBox(this);
    cmbLocationMark->setObjectName(QStringLiteral("cmbLocationMark"));
    for (const char16_t* symbol : MarkSymbols) {
        cmbLocationMark->addItem(QString::fromStdU16String(symbol));
    }
    // QComboBox selects the first item as soon as it is added, so this is what makes the list
    // start without a choice.
    cmbLocationMark->setCurrentIndex(-1);
    forms::SetTwipsGeometry(*cmbLocationMark, 1320, 240, 975, 315);

    auto* lblColor = new QLabel(QString::fromStdU16String(u"色"), this);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    forms::SetTwipsGeometry(*lblColor, 2520, 300, 315, 255);
    imcColor = new ColorImageCombo(this);
    imcColor->setObjectName(QStringLiteral("imcColor"));
    forms::SetTwipsGeometry(*imcColor, 2880, 240, 1215, 315);

    cmdRet = AddCmdRetButtons(*this, 1680, 1440, 840, 1215, 495,
                              [this](int i) { cmdRet_Click(i); });

    // "キャンセル" first: it has the focus when the dialog opens.
    setTabOrder(cmdRet[1], cmbLocationMark);
    setTabOrder(cmbLocationMark, imcColor);
    setTabOrder(imcColor, cmdRet[0]);
    cmdRet[1]->setFocus(Qt::OtherFocusReason);
}

void frmPartEdit::OnLoad() {
    forms::SetMousePointer(forms::vbDefault);
}

void frmPartEdit::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box hides the dialog like "キャンセル"; the caller unloads it.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        EndShow(ResultCancel);
    }
}

bool frmPartEdit::setData(std::int16_t ncolor, std::int16_t nMarkType) {
    m_color = ncolor;
    m_markType = nMarkType;
    const int count = static_cast<int>(MarkSymbols.size());
    // Codes start at 1 and list rows at 0: code 3 shows row 2, "●", while 0 or 11 gives -1, no
    // choice.
    cmbLocationMark->setCurrentIndex(nMarkType >= 1 && nMarkType <= count ? nMarkType - 1 : -1);
    imcColor->SetColor(ncolor);
    return true;
}

// Both values are filled in after a Cancel too, so the caller has to test the result before using
// them as an answer.
bool frmPartEdit::GetData(std::int16_t& ncolor, std::int16_t& nMarkType) const {
    ncolor = m_color;
    nMarkType = m_markType;
    return IsOK();
}

void frmPartEdit::cmdRet_Click(int index) {
    if (index != 0) {
        EndShow(ResultCancel);
        return;
    }
    // A list left without a choice keeps what setData gave.
    if (cmbLocationMark->currentIndex() >= 0) {
        // The reverse of setData: row 2 is kept as code 3.
        m_markType = static_cast<std::int16_t>(cmbLocationMark->currentIndex() + 1);
    }
    if (imcColor->Color() >= 0) {
        m_color = static_cast<std::int16_t>(imcColor->Color());
    }
    EndShow(ResultOK);
}
