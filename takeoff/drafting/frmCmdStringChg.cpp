// The note edit dialog: its controls and the check of "OK".
#include "drafting/frmCmdStringChg.h"

#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Turns the note edit dialog's boxes into an accepted answer. The constructor registers an input
// rule for each box under its object name, and cmdOK_Click reads the boxes back through those
// rules, stopping at the first refusal with a message and the dialog still open. The scale is
// stored only after the last check, so Scale() keeps its earlier value until then. Text() reads
// its box live, and pb_bMove follows the radio buttons at once, without waiting for OK.
constexpr char16_t kCheck[] = u"Check";

QGroupBox* Frame(const char16_t* caption, QWidget* parent, int left, int top, int width) {
    auto* frame = new QGroupBox(QString::fromStdU16String(caption), parent);
    forms::SetTwipsGeometry(*frame, left, top, width, 855);
    return frame;
}

} // namespace

frmCmdStringChg::frmCmdStringChg(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmCmdStringChg"));
    setWindowTitle(QString::fromStdU16String(u"注記編集"));
    forms::SetTwipsSize(*this, 5415, 2520);
    setFixedSize(size());

    QGroupBox* text = Frame(u"注記内容変更", this, 120, 120, 5175);
    txtString = new QLineEdit(text);
    txtString->setObjectName(QStringLiteral("txtString"));
    forms::SetTwipsGeometry(*txtString, 240, 330, 4695, 330);

    QGroupBox* scale = Frame(u"変更後の倍率", this, 120, 1080, 2415);
    txtScale = new QLineEdit(QStringLiteral("1"), scale);
    txtScale->setObjectName(QStringLiteral("txtScale"));
    forms::SetTwipsGeometry(*txtScale, 240, 330, 1935, 330);

    QGroupBox* move = Frame(u"変更後に場所移動を", this, 2640, 1080, 2655);
    optYes = new QRadioButton(QString::fromStdU16String(u"する"), move);
    optYes->setObjectName(QStringLiteral("optYes"));
    forms::SetTwipsGeometry(*optYes, 240, 360, 1005, 300);
    optNot = new QRadioButton(QString::fromStdU16String(u"しない"), move);
    optNot->setObjectName(QStringLiteral("optNot"));
    forms::SetTwipsGeometry(*optNot, 1440, 360, 1095, 300);
    auto* group = new QButtonGroup(this);
    group->addButton(optYes);
    group->addButton(optNot);
    // Checked before the handlers below are connected, so none of them runs here; pb_bMove already
    // starts as true.
    optYes->setChecked(true);
    // A switch toggles both buttons of the pair. Each handler acts only when its own button goes
    // on, so the one going off writes nothing.
    QObject::connect(optYes, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            pb_bMove = true;
        }
    });
    QObject::connect(optNot, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            pb_bMove = false;
        }
    });

    // The note is one line of any text the drawing holds (a room-name label: what the room
    // record holds, SetTextRule); the scale multiplies its size.
    m_rules = new FieldRules(this);
    // The key must equal the box's object name, because cmdOK_Click looks the rule up by
    // objectName().
    m_rules->Text(QStringLiteral("txtString"), FieldText::Rule::Any().OneLine());
    m_rules->Number(QStringLiteral("txtScale"),
                    FieldNumber::Rule::Factor()
                        .Range(0.0, 1e9)
                        .WhenOutOfRange(u"倍率が大きすぎます。")
                        .WhenEmpty(u"倍率を入力して下さい")
                        .WhenNotNumeric(u"倍率には数値を入力して下さい")
                        .WhenNotPositive(u"倍率には0より上の値を入力して下さい。"));

    cmdOk = AddButton("cmdOk", u"OK", 2280, 2040, 1455, 375);
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdCancel = AddButton("cmdCancel", u"ｷｬﾝｾﾙ", 3960, 2040, 1335, 375);
    QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
}

// Sets the flag directly as well, since setChecked on a button that is already checked emits no
// toggled signal. The text and the scale stay as they are.
void frmCmdStringChg::OnLoad() {
    pb_bMove = true;
    optYes->setChecked(true);
}

std::u16string frmCmdStringChg::Text() const {
    return txtString->text().toStdU16String();
}

void frmCmdStringChg::cmdOK_Click() {
    if (txtString->text().isEmpty()) {
        forms::MsgBox(u"注記の文字列を入力して下さい。", forms::vbOKOnly, kCheck);
        return;
    }
    const FieldText::Reading text = m_rules->ReadText(txtString->objectName(), Text());
    if (!text.Ok()) {
        forms::MsgBox(text.Message, forms::vbOKOnly, kCheck);
        return;
    }
    const FieldNumber::Reading scale =
        m_rules->ReadNumber(txtScale->objectName(), txtScale->text().toStdU16String());
    if (!scale.Ok()) {
        forms::MsgBox(scale.Message, forms::vbOKOnly, kCheck);
        return;
    }
    // Checked only after SetEditSize has given a height and width; an empty refusal means the
    // scaled size is accepted.
    if (m_editSize) {
        if (const std::u16string refusal =
                ScaledTextSizeRefusal(scale.Value, m_editSize->first, m_editSize->second);
            !refusal.empty()) {
            forms::MsgBox(refusal, forms::vbOKOnly, kCheck);
            return;
        }
    }
    m_scale = scale.Value;
    Confirm();
}

// Registers under the constructor's key and adds OneLine itself, so callers need not ask for it.
void frmCmdStringChg::SetTextRule(FieldText::Rule rule) {
    m_rules->Text(txtString->objectName(), rule.OneLine());
}

void frmCmdStringChg::cmdCancel_Click() {
    Abandon();
}
