// The column size dialog: its picture, boxes and the check of the sizes.
#include "drafting/frmBlAddPiller.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The column section, in pixels of the dialog.
const QRect kColumn(170, 24, 130, 100);
constexpr int kDimY = 166; // the horizontal dimension line
constexpr int kDimX = 98;  // the vertical dimension line
// Used for the section and for the label on it, so that the two blend.
QColor ColumnYellow() {
    return QColor(255, 255, 128);
}

// The section with its two dimension lines and their extension lines.
class ColumnPicture : public QWidget {
public:
    explicit ColumnPicture(QWidget* parent) : QWidget(parent) {}

protected:
    // Draws in the dialog's own pixel coordinates, which holds only while the picture sits at (0,
    // 0) of the dialog.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(kColumn, ColumnYellow());
        p.setPen(Qt::black);
        // A one pixel pen draws a rectangle one pixel wider and higher than its size. Taking 1 off
        // keeps the outline on the filled area, with its right edge at x 299, where
        // kColumn.right() also puts the extension line.
        p.drawRect(kColumn.adjusted(0, 0, -1, -1));
        // Below: the size along x.
        p.drawLine(kColumn.left(), kColumn.bottom() + 4, kColumn.left(), kDimY + 6);
        // Extension lines leave a gap of 4 pixels to the section and run 6 past the dimension
        // line, here from y 127 to 172.
        p.drawLine(kColumn.right(), kColumn.bottom() + 4, kColumn.right(), kDimY + 6);
        p.drawLine(kColumn.left(), kDimY, kColumn.right(), kDimY);
        // Left: the size along y.
        p.drawLine(kDimX - 6, kColumn.top(), kColumn.left() - 4, kColumn.top());
        p.drawLine(kDimX - 6, kColumn.bottom(), kColumn.left() - 4, kColumn.bottom());
        p.drawLine(kDimX, kColumn.top(), kDimX, kColumn.bottom());
        // Arrow ticks at the ends of both dimension lines.
        for (int x : {kColumn.left(), kColumn.right()}) {
            p.drawLine(x - 3, kDimY + 3, x + 3, kDimY - 3);
        }
        for (int y : {kColumn.top(), kColumn.bottom()}) {
            p.drawLine(kDimX - 3, y + 3, kDimX + 3, y - 3);
        }
    }
};

QLabel* CaptionLabel(QWidget* parent, const char* name, const char16_t* text, const QRect& r) {
    auto* label = new QLabel(QString::fromStdU16String(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    // The label interrupts the dimension line it stands on.
    label->setAutoFillBackground(true);
    label->setGeometry(r);
    return label;
}

} // namespace

frmBlAddPiller::frmBlAddPiller(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlAddPiller"));
    setWindowTitle(QString::fromStdU16String(u"柱型の作成"));
    setFixedSize(370, 250);

    // The picture has to be created first: children made later are stacked above it, and it would
    // otherwise paint over the labels and boxes.
    auto* picture = new ColumnPicture(this);
    picture->setObjectName(QStringLiteral("picPiller"));
    picture->setGeometry(0, 0, width(), 200);

    auto* column = new QLabel(QString::fromStdU16String(u"柱"), this);
    column->setObjectName(QStringLiteral("lblPiller"));
    QFont bold(QStringLiteral("IPAPGothic"));
    bold.setPointSizeF(14.25);
    bold.setBold(true);
    column->setFont(bold);
    column->setAlignment(Qt::AlignCenter);
    column->setAutoFillBackground(true);
    // The filled background takes the palette's Window colour; without this change the character
    // would stand on a patch of the dialog's colour.
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, ColumnYellow());
    column->setPalette(palette);
    column->setGeometry(kColumn.center().x() - 16, kColumn.center().y() - 14, 32, 28);

    CaptionLabel(this, "lblSizeX", u"断面寸法X", QRect(kColumn.center().x() - 45, 132, 90, 16));
    CaptionLabel(this, "lblSizeY", u"断面寸法Y", QRect(kDimX - 45, 44, 90, 16));
    for (int i = 0; i < 2; ++i) {
        auto* box = new BlTextBox(this);
        box->setObjectName(forms::IndexedName(QStringLiteral("txtSize"), i));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each box is centred on its dimension line: the first covers y 155 to 176 around 166, the
        // second starts at x 98 - 45 = 53.
        box->setGeometry(i == 0 ? QRect(kColumn.center().x() - 45, kDimY - 11, 90, 22)
                                : QRect(kDimX - 45, kColumn.center().y() - 11, 90, 22));
        // txtSize_Change reads both boxes and sets CmdOK, which is created further down, so no
        // text may be set before the constructor has made them all.
        connect(box, &QLineEdit::textChanged, this, [this]() { txtSize_Change(); });
        txtSize[static_cast<std::size_t>(i)] = box;
    }
    // The column's sides in millimetres; OK waits for two the rule takes.
    (new FieldRules(this))
        ->Number(txtSize[0]->objectName(), FieldRanges::PlanLength())
        .Number(txtSize[1]->objectName(), FieldRanges::PlanLength());
    // With the tab reason a line edit selects its whole text on focus, so typing replaces an
    // earlier size.
    connect(txtSize[0], &BlTextBox::enterPressed, this,
            [this]() { txtSize[1]->setFocus(Qt::TabFocusReason); });
    connect(txtSize[1], &BlTextBox::enterPressed, this, [this]() {
        if (CmdOK->isEnabled()) {
            CmdOK->click();
        }
    });

    // These positions are on the twips scale of the other dialogs, not in the pixels used above;
    // 2400 pixels would lie far outside a window 370 wide.
    CmdOK = AddButton("CmdOK", u"確定", 2400, 3165, 1335, 375);
    CmdCancel = AddButton("CmdCancel", u"取消", 3855, 3165, 1335, 375);
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, [this]() { Confirm(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(CmdCancel);
}

void frmBlAddPiller::OnLoad() {
    txtSize[0]->clear();
    txtSize[1]->clear();
    // Clearing a box that is already empty emits no textChanged, so OK is disabled explicitly.
    CmdOK->setEnabled(false);
}

bool frmBlAddPiller::GetValue(double& dSizeX, double& dSizeY) const {
    const std::optional<double> x = NumberIn(*txtSize[0]);
    const std::optional<double> y = NumberIn(*txtSize[1]);
    // Written as "not above 0", the test also turns away a NaN. The outputs are assigned only
    // after both sizes pass.
    if (!x || !y || !(*x > 0.0) || !(*y > 0.0)) {
        return false;
    }
    dSizeX = *x;
    dSizeY = *y;
    return true;
}

void frmBlAddPiller::txtSize_Change() {
    double x = 0.0;
    double y = 0.0;
    // GetValue serves as the check, so OK is enabled exactly when the caller can fetch both sizes;
    // the numbers themselves are dropped here.
    CmdOK->setEnabled(GetValue(x, y));
}
