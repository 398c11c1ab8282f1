// The copy source dialog.
#include "master/frmCmdGatherClipBoardCopy.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// The button belongs to `parent`, which deletes it. Growing the height from 180 to 270 adds 90
// twips, so the top moves up by 45 to keep the centre: 360 to 540 becomes 315 to 585, both around
// 450.
QRadioButton* AddOption(QWidget& parent, const char* name, const char16_t* text, int top) {
    auto* option = new QRadioButton(QString::fromStdU16String(text), &parent);
    option->setObjectName(QString::fromLatin1(name));
    // Designed 180 twips high; a little more keeps the glyphs whole.
    forms::SetTwipsGeometry(*option, 360, top - 45, 2295, 270);
    return option;
}

} // namespace

frmCmdGatherClipBoardCopy::frmCmdGatherClipBoardCopy(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGatherClipBoardCopy"));
    setWindowTitle(QString::fromStdU16String(u"コピー元の選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4200, 2385);
    setFixedSize(size());

    optMaster = AddOption(*this, "optMaster", u"部屋マスタから選択", 360);
    optRoom = AddOption(*this, "optRoom", u"拾い済み領域から選択", 840);
    optGatherMsr = AddOption(*this, "optGatherMsr", u"仕上表から選択", 1320);
    // Radio buttons under one parent exclude each other, so with one checked from the start OK
    // always finds a choice.
    optMaster->setChecked(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    forms::SetTwipsGeometry(*cmdOK, 1080, 1800, 1335, 375);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QString::fromStdU16String(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // In a Qt dialog an auto-default button takes Enter while it has the focus; switched off,
    // Enter keeps meaning OK.
    cmdCancel->setAutoDefault(false);
    forms::SetTwipsGeometry(*cmdCancel, 2640, 1800, 1335, 375);
    SetCancelButton(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The choice is stored nowhere else, so the caller reads the option buttons while the dialog
// object still exists.
void frmCmdGatherClipBoardCopy::cmdOK_Click() {
    EndShow(ResultOK);
}

void frmCmdGatherClipBoardCopy::cmdCancel_Click() {
    EndShow(ResultCancel);
}
