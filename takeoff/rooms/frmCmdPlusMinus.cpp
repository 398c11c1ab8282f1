// The room area add/subtract dialog.
#include "rooms/frmCmdPlusMinus.h"

#include "document/mdlCommonRecords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each label is a child of the dialog, which owns and deletes it, so a caller may drop the
// returned pointer. A null name leaves the object name unset.
QLabel* MakeLabel(QWidget* parent, const char* name, const char16_t* text, int left, int top,
                  int width) {
    auto* label = new QLabel(QString::fromStdU16String(text), parent);
    if (name != nullptr) {
        label->setObjectName(QString::fromLatin1(name));
    }
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The boxes show the room as the command found it; nothing reads them back, so they take
    // no typing that would look like a change.
    box->setReadOnly(true);
    forms::SetTwipsGeometry(*box, left, top, width, 300);
    return box;
}

// Every button stands in the same row: top 2340 and height 375 end at 2715, inside the window
// height of 2910.
QPushButton* MakeButton(QWidget* parent, const char* name, const char16_t* text, int left) {
    auto* button = new QPushButton(QString::fromStdU16String(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*button, left, 2340, 1080, 375);
    // Enter presses the button that has the focus, and no other.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

} // namespace

frmCmdPlusMinus::frmCmdPlusMinus(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdPlusMinus"));
    setWindowTitle(QString::fromStdU16String(u"面積増減"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 5010, 2910);
    // The size is fixed from what SetTwipsSize has just set, so this must stay after it.
    setFixedSize(size());

    // A label starts 30 twips below the top of its box (150 against 120 in the first row), which
    // centres the text of the lower label on the taller box.
    constexpr int labelLeft = 120;
    constexpr int labelWidth = 960;
    constexpr int boxLeft = 1140;
    lblNo = MakeLabel(this, "lblNo", u"部屋NO", labelLeft, 150, labelWidth);
    txtRoomNo = MakeBox(this, "txtRoomNo", boxLeft, 120, 1200);
    lblName = MakeLabel(this, "lblName", u"部屋名称", labelLeft, 510, labelWidth);
    txtRoomName = MakeBox(this, "txtRoomName", boxLeft, 480, 3600);
    lblArea = MakeLabel(this, "lblArea", u"床面積", labelLeft, 870, labelWidth);
    txtFloorArea = MakeBox(this, "txtFloorArea", boxLeft, 840, 1800);
    MakeLabel(this, "lblAreaUnit", u"㎡", 3000, 870, 400);
    txtCulFloor = MakeBox(this, "txtCulFloor", boxLeft, 1200, 3600);
    MakeLabel(this, "lblLength", u"周長", labelLeft, 1590, labelWidth);
    txtAllLength = MakeBox(this, "txtAllLength", boxLeft, 1560, 1800);
    MakeLabel(this, "lblLengthUnit", u"m", 3000, 1590, 400);
    txtCulLength = MakeBox(this, "txtCulLength", boxLeft, 1920, 3600);

    cmdPlus = MakeButton(this, "cmdPlus", u"加算", 1140);
    cmdMinus = MakeButton(this, "cmdMinus", u"減算", 2340);
    cmdCansel = MakeButton(this, "cmdCansel", u"終了", 3540);
    // The numbers are the ones Choice() hands to the command, so a change here must be made there
    // and in its callers too.
    connect(cmdPlus, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(cmdMinus, &QPushButton::clicked, this, [this] { Choose(2); });
    connect(cmdCansel, &QPushButton::clicked, this, [this] { Choose(0); });

    // The Tab key walks this array, not the order of creation. Nine entries make eight links; the
    // test on i + 1 keeps the last pair inside the array.
    QWidget* order[] = {cmdPlus,     txtCulLength, txtAllLength, cmdCansel,  txtCulFloor,
                        txtFloorArea, cmdMinus,    txtRoomNo,    txtRoomName};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
}

// Needs setData beforehand, since the area kind is looked up from pv_nElmNo. The default branch
// writes the room wording again, so labels changed for an earlier area do not stay when the dialog
// is loaded for an inside room.
void frmCmdPlusMinus::OnLoad() {
    switch (mdlCommon::GetAreaKind(pv_nElmNo)) {
    case 1:
        lblNo->setText(QStringLiteral("NO"));
        lblName->setText(QString::fromStdU16String(u"雑領域名称"));
        lblArea->setText(QString::fromStdU16String(u"面積"));
        break;
    case 2:
        lblNo->setText(QStringLiteral("NO"));
        lblName->setText(QString::fromStdU16String(u"外部名称"));
        lblArea->setText(QString::fromStdU16String(u"面積"));
        break;
    default:
        lblNo->setText(QString::fromStdU16String(u"部屋NO"));
        lblName->setText(QString::fromStdU16String(u"部屋名称"));
        lblArea->setText(QString::fromStdU16String(u"床面積"));
        break;
    }
}

// The focus returns to the add button at each showing, so Enter adds an area unless the user moves
// on first.
void frmCmdPlusMinus::showEvent(QShowEvent* event) {
    forms::Form::showEvent(event);
    cmdPlus->setFocus();
}

// The choice is stored before the showing ends. Even the end button closes with ResultOK and a
// stored 0; only a cancelled showing makes Choice() ignore the stored number.
void frmCmdPlusMinus::Choose(std::int16_t choice) {
    pb_nAreaPlusMinus = choice;
    EndShow(ResultOK);
}
