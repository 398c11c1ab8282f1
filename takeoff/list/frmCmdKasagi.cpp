// The vertical coping dialog.
#include "list/frmCmdKasagi.h"

#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Asks how often an opening's width and height are counted, with two number boxes beside a painted
// sketch. The OK handler passes both boxes through ReadCount and ends the dialog only when both
// can be read. WCount and HCount do not store a result: they read the boxes again through the same
// function, so after an accepted OK they return what was checked. The field rules set in the
// constructor come from the same term count definition as ReadCount's.
constexpr char16_t CountRefused[] = u"入力された値が不正です。";

// How many times the coping's width or height is counted: a whole number, 0 for a side not
// counted; a count below 0 would write a term the formula evaluator cannot read.
FieldNumber::Rule CountRule() {
    // Takes the numeric part of the shared rule, which must be present because it is dereferenced
    // unchecked.
    return *RecordFieldRules::TermCount().Number;
}

// The sketch of an opening: a white box with both diagonals.
class OpeningSketch : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        // drawRect with a thin pen paints one pixel beyond the given width and height. In a widget
        // 120 pixels wide, the full rectangle would put its right side at x = 120, outside the
        // last column, 119.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.drawLine(0, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, 0);
    }
};

// A dimension line with end ticks, horizontal or vertical.
class DimensionLine : public QWidget {
public:
    DimensionLine(QWidget* parent, bool horizontal) : QWidget(parent), m_horizontal(horizontal) {}

protected:
    // The ticks span the widget's whole thickness and the line runs through its middle: at a
    // height of 10 pixels the line lies at y = 5 and the ticks run from 0 to 9.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::blue);
        if (m_horizontal) {
            const int y = height() / 2;
            p.drawLine(0, y, width() - 1, y);
            p.drawLine(0, 0, 0, height() - 1);
            p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        } else {
            const int x = width() / 2;
            p.drawLine(x, 0, x, height() - 1);
            p.drawLine(0, 0, width() - 1, 0);
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
        }
    }

private:
    // Fixed at construction; the widget's own proportions are not consulted, so the geometry given
    // to it has to suit this choice.
    bool m_horizontal;
};

// The parent owns the label and deletes it.
QLabel* BlueLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: blue"));
    return label;
}

} // namespace

frmCmdKasagi::frmCmdKasagi(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdKasagi"));
    setWindowTitle(forms::QText(u"竪笠木計上寸法"));
    // CustomizeWindowHint switches off the default title bar buttons, so only those named here
    // appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4560, 3480);
    // Must follow SetTwipsSize, as it freezes whatever size the form has at this moment.
    setFixedSize(size());

    Picture1 = new OpeningSketch(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    forms::SetTwipsGeometry(*Picture1, 1260, 720, 1800, 1440);
    // The horizontal line shares the sketch's left edge and width (1260, 1800), the vertical one
    // its top and height (720, 1440). Moving or resizing the sketch means changing these as well.
    auto* wLine = new DimensionLine(this, true);
    forms::SetTwipsGeometry(*wLine, 1260, 480, 1800, 150);
    auto* hLine = new DimensionLine(this, false);
    forms::SetTwipsGeometry(*hLine, 960, 720, 150, 1440);
    txtWSize = BlueLabel(this, "txtWSize", QStringLiteral("W"));
    forms::SetTwipsGeometry(*txtWSize, 1260, 180, 1800, 255);
    txtHSize = BlueLabel(this, "txtHSize", QStringLiteral("H"));
    forms::SetTwipsGeometry(*txtHSize, 60, 1320, 900, 255);

    auto* w = new QLabel(forms::QText(u"計上する値　W"), this);
    forms::SetTwipsGeometry(*w, 120, 2430, 1320, 255);
    txtWCount = new QLineEdit(QStringLiteral("1"), this);
    txtWCount->setObjectName(QStringLiteral("txtWCount"));
    txtWCount->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtWCount, 1440, 2370, 540, 330);
    auto* h = new QLabel(forms::QText(u"個所　H"), this);
    forms::SetTwipsGeometry(*h, 2040, 2430, 780, 255);
    txtHCount = new QLineEdit(QStringLiteral("2"), this);
    txtHCount->setObjectName(QStringLiteral("txtHCount"));
    txtHCount->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtHCount, 2820, 2370, 540, 330);
    auto* places = new QLabel(forms::QText(u"個所"), this);
    forms::SetTwipsGeometry(*places, 3420, 2430, 480, 255);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    forms::SetTwipsGeometry(*cmdOK, 3180, 2910, 1215, 420);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    auto* rules = new FieldRules(this);
    // The rules find their boxes by object name, so these strings must match the names set above.
    rules->Record(QStringLiteral("txtWCount"), RecordFieldRules::TermCount());
    rules->Record(QStringLiteral("txtHCount"), RecordFieldRules::TermCount());
}

// Sets the same starting values as the constructor, W once and H twice; a changed default has to
// be changed in both places.
void frmCmdKasagi::OnLoad() {
    txtWSize->setText(QStringLiteral("W"));
    txtHSize->setText(QStringLiteral("H"));
    txtWCount->setText(QStringLiteral("1"));
    txtHCount->setText(QStringLiteral("2"));
}

void frmCmdKasagi::showEvent(QShowEvent* event) {
    // Puts the default pointer back before the dialog appears, whatever shape was set before it
    // opened.
    forms::SetMousePointer(forms::vbDefault);
    forms::Form::showEvent(event);
}

// On failure count is left untouched, so callers give it a starting value.
bool frmCmdKasagi::ReadCount(const std::u16string& text, std::int16_t& count) {
    const FieldNumber::Reading r = FieldNumber::Read(text, CountRule());
    if (!r.Ok()) {
        return false;
    }
    count = r.Integer();
    return true;
}

// Unreadable text gives 0, which is also a valid count; the two can be told apart only through
// ReadCount.
std::int16_t frmCmdKasagi::WCount() const {
    std::int16_t n = 0;
    return ReadCount(txtWCount->text().toStdU16String(), n) ? n : 0;
}

std::int16_t frmCmdKasagi::HCount() const {
    std::int16_t n = 0;
    return ReadCount(txtHCount->text().toStdU16String(), n) ? n : 0;
}

void frmCmdKasagi::cmdOK_Click() {
    // Only receives the readings so that they can be tested; the values themselves are fetched
    // later through WCount and HCount.
    std::int16_t n = 0;
    for (QLineEdit* box : {txtWCount, txtHCount}) {
        if (!ReadCount(box->text().toStdU16String(), n)) {
            // W is checked before H, and the first box refused gets the focus, ready for
            // correction once the message is closed. The dialog stays open.
            box->setFocus();
            forms::MsgBox(CountRefused, forms::vbOKOnly, u"エラー");
            return;
        }
    }
    EndShow(ResultOK);
}
