// The save question dialog: a centred text and the buttons 保存, 保存しない and ｷｬﾝｾﾙ.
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
    // The size goes in first because setFixedSize then pins the window to whatever size() gives at
    // that moment.
    forms::SetTwipsSize(*this, 5400, 1800);
    setFixedSize(size());

    m_lblText = new QLabel(this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setAlignment(Qt::AlignCenter);
    m_lblText->setWordWrap(true);
    forms::SetTwipsGeometry(*m_lblText, 120, 180, 5160, 720);

    m_cmdOK = new QPushButton(QStringLiteral("保存"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*m_cmdOK, 540, 1140, 1335, 420);
    // Enter presses 保存. The two other buttons switch auto-default off, so that taking the focus
    // does not make them the default button.
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    m_cmdNo = new QPushButton(QStringLiteral("保存しない"), this);
    m_cmdNo->setObjectName(QStringLiteral("cmdNo"));
    // The three buttons are 1335 wide with margins of 540: this one runs from 2032 to 3367, some
    // 157 behind 保存 (540 to 1875) and 158 before ｷｬﾝｾﾙ (3525 to 4860 of 5400).
    forms::SetTwipsGeometry(*m_cmdNo, 2032, 1140, 1335, 420);
    m_cmdNo->setAutoDefault(false);
    connect(m_cmdNo, &QPushButton::clicked, this, [this] { cmdNo_Click(); });

    m_cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*m_cmdCancel, 3525, 1140, 1335, 420);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(m_cmdCancel);
}

frmSaveCheck::Answer frmSaveCheck::Ask(QWidget* owner, const std::u16string& caption,
                                       const std::u16string& text) {
    frmSaveCheck dialog(owner);
    dialog.Load();
    forms::SetMousePointer(forms::vbArrow);
    dialog.setData(caption, text);
    dialog.ShowModal();
    // The result is copied before Unload, so the answer does not depend on what unloading does to
    // the dialog.
    const int result = dialog.Result();
    dialog.Unload();
    if (result == ResultOK) {
        return Answer::Save;
    }
    // Any result other than the two explicit ones reads as Cancel, so an ending without a choice
    // never counts as leave to discard the drawing.
    return result == ResultDontSave ? Answer::DontSave : Answer::Cancel;
}

void frmSaveCheck::OnLoad() {
    // Centred on the screen, whoever owns it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The rectangle is only a copy for the arithmetic; move() does the work. In an available
        // area of 1920 x 1040, a window of 360 x 120 gets its top-left corner at (780, 460).
        // Without a primary screen the dialog stays where it is.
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

void frmSaveCheck::cmdNo_Click() {
    EndShow(ResultDontSave);
}

void frmSaveCheck::cmdCancel_Click() {
    EndShow(ResultCancel);
}
