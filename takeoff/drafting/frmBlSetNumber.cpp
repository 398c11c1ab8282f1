// The grid-line count dialog: its controls, the check of its six boxes and Enter.
#include "drafting/frmBlSetNumber.h"

#include "framework/FieldRules.h"

#include "drafting/BlInput.h"

#include "framework/FieldNumber.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr std::int16_t kMinLines = 2;
constexpr std::int16_t kMaxStart = 99;

void AddLabel(QWidget* form, const char* name, const char16_t* caption, int left, int top,
              int width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(QString::fromStdU16String(caption), form);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(align);
    forms::SetTwipsGeometry(*label, left, top, width, 255);
}

} // namespace

frmBlSetNumber::frmBlSetNumber(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlSetNumber"));
    setWindowTitle(QString::fromStdU16String(u"通り芯新規作成"));
    forms::SetTwipsSize(*this, 4230, 2310);
    setFixedSize(size());

    AddLabel(this, "lblNumber", u"通り芯数", 960, 150, 900, Qt::AlignCenter);
    AddLabel(this, "lblName", u"通り芯名称", 2040, 150, 1980, Qt::AlignCenter);
    AddLabel(this, "lblX", u"X方向", 180, 510, 720);
    AddLabel(this, "lblY", u"Y方向", 180, 960, 720);
    txtXnumber = AddTextBox("txtXnumber", 960, 480, 900);
    txtXname = AddTextBox("txtXname", 2040, 480, 1080);
    txtXstky = AddTextBox("txtXstky", 3240, 480, 780);
    txtYnumber = AddTextBox("txtYnumber", 960, 930, 900);
    txtYname = AddTextBox("txtYname", 2040, 930, 1080);
    txtYstky = AddTextBox("txtYstky", 3240, 930, 780);
    for (BlTextBox* box : {txtXnumber, txtYnumber, txtXstky, txtYstky}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    forms::SetTwipsGeometry(*lblMessage, 180, 1350, 3840, 255);
    QPalette warning = lblMessage->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    lblMessage->setPalette(warning);

    // A count of grid lines is a whole number of 0 to 99, its refusal shown below the boxes; a
    // name's prefix is one line of characters the code page holds (checked at OK); a start
    // number is a whole number of 0 to 99. OK waits for an axis with all three.
    (new FieldRules(this))
        ->Number(txtXnumber->objectName(), FieldNumber::Rule::Integer().Range(0, MaxGridLines))
        .Number(txtYnumber->objectName(), FieldNumber::Rule::Integer().Range(0, MaxGridLines))
        .Text(txtXname->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Text(txtYname->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Number(txtXstky->objectName(), FieldNumber::Rule::Integer().Range(0, kMaxStart))
        .Number(txtYstky->objectName(), FieldNumber::Rule::Integer().Range(0, kMaxStart));
    cmdOK = AddButton("cmdOK", u"確定", 1680, 1770, 1095, 375);
    cmdCancel = AddButton("cmdCancel", u"取消", 2925, 1770, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, [this]() {
        if (TextsHeld({txtXname, txtYname}, u"通り芯名称")) {
            Confirm();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(cmdCancel);

    const std::array<BlTextBox*, 6> boxes = Boxes();
    for (int i = 0; i < 6; ++i) {
        BlTextBox* box = boxes[static_cast<std::size_t>(i)];
        connect(box, &QLineEdit::textChanged, this, [this]() { CheckInputValue(); });
        connect(box, &QLineEdit::editingFinished, this, [this]() { CheckInputValue(); });
        connect(box, &BlTextBox::enterPressed, this, [this, i]() { SetNextFocus(i); });
    }
}

std::array<BlTextBox*, 6> frmBlSetNumber::Boxes() const {
    return {txtXnumber, txtYnumber, txtXname, txtYname, txtXstky, txtYstky};
}

void frmBlSetNumber::OnLoad() {
    m_checking = true;
    txtXnumber->clear();
    txtYnumber->clear();
    txtXname->setText(QStringLiteral("X"));
    txtYname->setText(QStringLiteral("Y"));
    txtXstky->setText(QStringLiteral("1"));
    txtYstky->setText(QStringLiteral("1"));
    m_checking = false;
    CheckInputValue();
}

void frmBlSetNumber::CheckInputValue() {
    // Rewriting a box into its normal form raises this handler again; the outer pass goes on
    // with the new text.
    if (m_checking) {
        return;
    }
    m_checking = true;
    std::u16string refusal;
    // A box that holds what its rule refuses (a count outside 0 to 99, a text that is no whole
    // number) is refused outright, whatever the other axis holds: read as "no number" it would
    // leave its axis unused and OK would take the other axis without a word. Only an empty
    // count box leaves its axis unused.
    auto refuse = [this, &refusal](BlTextBox& box) {
        const std::u16string text = TextOf(box);
        if (text.empty()) {
            return;
        }
        const FieldNumber::Reading reading =
            FieldRules::Of(*this)->ReadNumber(box.objectName(), text);
        if (!reading.Ok() && refusal.empty()) {
            refusal = reading.Message;
        }
    };
    auto countValid = [&refuse](BlTextBox& box) {
        refuse(box);
        const std::optional<std::int16_t> count = TakeWhole16(box);
        return count && *count >= kMinLines && *count <= MaxGridLines;
    };
    auto nameValid = [](BlTextBox& box) { return !BlInput::SpaceAllTrim(TextOf(box)).empty(); };
    auto startValid = [&refuse](BlTextBox& box) {
        refuse(box);
        const std::optional<std::int16_t> start = TakeWhole16(box);
        return start && *start >= 0 && *start <= kMaxStart;
    };
    bool xValid = countValid(*txtXnumber);
    bool yValid = countValid(*txtYnumber);
    xValid = nameValid(*txtXname) && xValid;
    yValid = nameValid(*txtYname) && yValid;
    xValid = startValid(*txtXstky) && xValid;
    yValid = startValid(*txtYstky) && yValid;
    lblMessage->setText(QString::fromStdU16String(refusal));
    cmdOK->setEnabled((xValid || yValid) && refusal.empty());
    m_checking = false;
}

void frmBlSetNumber::SetNextFocus(int box) {
    const std::array<BlTextBox*, 6> boxes = Boxes();
    bool anyEmpty = false;
    for (BlTextBox* b : boxes) {
        anyEmpty = anyEmpty || b->text().isEmpty();
    }
    if (!anyEmpty) {
        if (cmdOK->isEnabled()) {
            cmdOK->click();
        }
        return;
    }
    boxes[static_cast<std::size_t>((box + 1) % 6)]->setFocus(Qt::TabFocusReason);
}

void frmBlSetNumber::GetBlInfo(std::int16_t& nXCnt, std::int16_t& nYCnt, std::u16string& cXName,
                               std::u16string& cYName, std::int16_t& nXKey,
                               std::int16_t& nYKey) const {
    nXCnt = Whole16In(*txtXnumber).value_or(0);
    nYCnt = Whole16In(*txtYnumber).value_or(0);
    cXName = TextOf(*txtXname);
    cYName = TextOf(*txtYname);
    nXKey = Whole16In(*txtXstky).value_or(0);
    nYKey = Whole16In(*txtYstky).value_or(0);
}

GridLineSetup frmBlSetNumber::GetBlInfo() const {
    GridLineSetup setup;
    GetBlInfo(setup.nXCnt, setup.nYCnt, setup.cXName, setup.cYName, setup.nXKey, setup.nYKey);
    return setup;
}
