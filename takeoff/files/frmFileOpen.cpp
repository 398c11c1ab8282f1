// The import-kind dialog: its controls and answers.
#include "files/frmFileOpen.h"

#include "platform/forms/qt/Screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Asks how a file is to be imported, with two radio buttons, two notes and an OK and a Cancel
// button. Loading the form preselects the second option. The buttons end the showing with ResultOK
// or ResultCancel, and the choice itself stays in the radio buttons, where AsSupportLines reads
// it. A caller therefore needs both the result of the showing and the state of the option.
frmFileOpen::frmFileOpen(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmFileOpen"));
    setWindowTitle(QString::fromStdU16String(u"開く"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 7200, 2880);
    setFixedSize(size());

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    forms::SetTwipsGeometry(*frame, 120, 60, 6960, 1020);
    const std::array<const char16_t*, 2> captions{u"下図データとして取り込む",
                                                  u"補助線データとして取り込む"};
    for (int i = 0; i < 2; ++i) {
        // Both options have the group box as parent, which makes Qt treat them as exclusive:
        // checking one clears the other.
        auto* option = new QRadioButton(QString::fromStdU16String(captions[i]), frame);
        option->setObjectName(forms::IndexedName(QStringLiteral("optSelect"), i));
        // Tops are 240 twips for option 0 and 240 + 390 = 630 for option 1.
        forms::SetTwipsGeometry(*option, 360, 240 + i * 390, 6360, 300);
        optSelect[static_cast<std::size_t>(i)] = option;
    }

    Label1 = new QLabel(QString::fromStdU16String(
                            u"※補助線データとして取り込むと、本システムで編集が可能となります。"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*Label1, 120, 1200, 6960, 300);
    Label2 = new QLabel(
        QString::fromStdU16String(u"後から、下図データ⇔補助線データの変更は出来ません。"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #ff0000;"));
    forms::SetTwipsGeometry(*Label2, 360, 1560, 6720, 300);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    forms::SetTwipsGeometry(*cmdOk, 4440, 2280, 1215, 405);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, [this]() { cmdOk_Click(); });
    cmdCancel = new QPushButton(QString::fromStdU16String(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 5865, 2280, 1215, 405);
    // Keeps Enter with the default OK button even while Cancel could take the focus.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
}

void frmFileOpen::Form_Load() {
    forms::SetMousePointer(forms::vbDefault);
    optSelect[1]->setChecked(true);
}

// Reads the live control, so the answer holds until the form is loaded again and the option is
// reset.
bool frmFileOpen::AsSupportLines() const {
    return optSelect[1]->isChecked();
}

void frmFileOpen::cmdOk_Click() {
    EndShow(ResultOK);
}

void frmFileOpen::cmdCancel_Click() {
    EndShow(ResultCancel);
}
