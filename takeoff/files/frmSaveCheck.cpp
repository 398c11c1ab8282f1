// The save question dialog: a centred text and the buttons OK and ｷｬﾝｾﾙ.
#include "files/frmSaveCheck.h"

#include "platform/forms/qt/Screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

frmSaveCheck::frmSaveCheck(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmSaveCheck"));
    setWindowTitle(QStringLiteral("保存確認"));
    // A fixed dialog: no minimise or maximise box, no task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 5400, 1800);
    setFixedSize(size());

    m_lblText = new QLabel(this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setAlignment(Qt::AlignCenter);
    m_lblText->setWordWrap(true);
    forms::SetTwipsGeometry(*m_lblText, 120, 180, 5160, 720);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*m_cmdOK, 1320, 1140, 1215, 420);
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    m_cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*m_cmdCancel, 2865, 1140, 1215, 420);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(m_cmdCancel);
}

bool frmSaveCheck::Ask(QWidget* owner, const std::u16string& caption, const std::u16string& text) {
    frmSaveCheck dialog(owner);
    dialog.Load();
    forms::SetMousePointer(forms::vbArrow);
    dialog.setData(caption, text);
    dialog.ShowModal();
    const bool ok = dialog.pb_Ok();
    dialog.Unload();
    return ok;
}

void frmSaveCheck::OnLoad() {
    // Centred on the screen, whoever owns it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmSaveCheck::setData(const std::u16string& sCaption, const std::u16string& sText) {
    setWindowTitle(QString::fromStdU16String(sCaption));
    m_lblText->setText(QString::fromStdU16String(sText));
}

void frmSaveCheck::cmdOK_Click() {
    EndShow(ResultOK);
}

void frmSaveCheck::cmdCancel_Click() {
    EndShow(ResultCancel);
}
