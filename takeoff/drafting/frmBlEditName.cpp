// The rename dialog of the span editor: check boxes, boxes, the check and Enter.
#include "drafting/frmBlEditName.h"

#include "framework/FieldRules.h"

#include "drafting/BlInput.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Lets the user give new name prefixes and start numbers to the X and Y grid lines, each axis
// switched on by its own check box. SetName fills the four boxes, and activation clears both
// checks, which disables the boxes. Each click on a check box and each edit ends in
// CheckInputValue, which alone decides whether OK is enabled, while Enter walks through the boxes
// by SetNextFocus. After OK the caller collects the result with GetName. The limit here serves
// both the field rule and that check, so the two cannot drift apart.
constexpr std::int16_t kMaxStart = 99;

} // namespace

frmBlEditName::frmBlEditName(QWidget* parent) : BlDialog(parent) {
    setObjectName(QStringLiteral("frmBlEditName"));
    setWindowTitle(QString::fromStdU16String(u"通り芯名称変更"));
    forms::SetTwipsSize(*this, 3900, 2010);
    setFixedSize(size());

    auto* heading = new QLabel(QString::fromStdU16String(u"通り芯名称"), this);
    heading->setObjectName(QStringLiteral("lblName"));
    heading->setAlignment(Qt::AlignCenter);
    forms::SetTwipsGeometry(*heading, 1320, 150, 2400, 255);
    ckXline = AddCheck("ckXline", u"X方向", 480);
    ckYline = AddCheck("ckYline", u"Y方向", 930);
    txtXname = AddTextBox("txtXname", 1320, 480, 1200);
    txtXstky = AddTextBox("txtXstky", 2640, 480, 1080);
    txtYname = AddTextBox("txtYname", 1320, 930, 1200);
    txtYstky = AddTextBox("txtYstky", 2640, 930, 1080);
    txtXstky->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtYstky->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // A grid name's prefix is one line of characters the code page holds (checked at OK); a
    // start number is a whole number of 0 to 99, and OK waits for one.
    (new FieldRules(this))
        ->Text(txtXname->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Text(txtYname->objectName(), FieldText::Rule::Any().OneLine().Named(u"通り芯名称"))
        .Number(txtXstky->objectName(), FieldNumber::Rule::Integer().Range(0, kMaxStart))
        .Number(txtYstky->objectName(), FieldNumber::Rule::Integer().Range(0, kMaxStart));
    cmdOK = AddButton("cmdOK", u"確定", 1380, 1470, 1095, 375);
    cmdCancel = AddButton("cmdCancel", u"取消", 2625, 1470, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, [this]() {
        // Both prefixes are handed over, that of an unchecked axis too; Confirm runs only when the
        // check returns true.
        if (TextsHeld({txtXname, txtYname}, u"通り芯名称")) {
            Confirm();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Abandon(); });
    SetCancelButton(cmdCancel);

    connect(ckXline, &QCheckBox::clicked, this, [this]() { ckXline_Click(); });
    connect(ckYline, &QCheckBox::clicked, this, [this]() { ckYline_Click(); });
    const std::array<BlTextBox*, 4> boxes = Boxes();
    for (int i = 0; i < 4; ++i) {
        BlTextBox* box = boxes[static_cast<std::size_t>(i)];
        connect(box, &QLineEdit::textChanged, this, [this]() { CheckInputValue(); });
        connect(box, &QLineEdit::editingFinished, this, [this]() { CheckInputValue(); });
        // The index passed on is the box's position in Boxes(), which SetNextFocus counts from.
        connect(box, &BlTextBox::enterPressed, this, [this, i]() { SetNextFocus(i); });
    }
}

// Both names come before both start numbers. The constructor and SetNextFocus share these
// positions, so the order is changed here and nowhere else.
std::array<BlTextBox*, 4> frmBlEditName::Boxes() const {
    // The order Enter moves through them.
    return {txtXname, txtYname, txtXstky, txtYstky};
}

// Returns true whatever is passed and tests no range itself; a start number outside 0 to 99 is
// turned away by CheckInputValue once its axis is checked.
bool frmBlEditName::SetName(const std::u16string& cXName, const std::u16string& cYName,
                            std::int16_t nXKey, std::int16_t nYKey) {
    txtXname->setText(QString::fromStdU16String(cXName));
    txtYname->setText(QString::fromStdU16String(cYName));
    txtXstky->setText(QString::fromStdU16String(BlInput::Decimal(nXKey)));
    txtYstky->setText(QString::fromStdU16String(BlInput::Decimal(nYKey)));
    return true;
}

void frmBlEditName::OnActivate() {
    ckXline->setChecked(false);
    ckYline->setChecked(false);
    // setChecked emits toggled but not clicked, the signal the constructor connects, so the
    // handlers are called by hand to disable the boxes and OK.
    ckXline_Click();
    ckYline_Click();
}

void frmBlEditName::ckXline_Click() {
    txtXname->setEnabled(ckXline->isChecked());
    txtXstky->setEnabled(ckXline->isChecked());
    CheckInputValue();
}

void frmBlEditName::ckYline_Click() {
    txtYname->setEnabled(ckYline->isChecked());
    txtYstky->setEnabled(ckYline->isChecked());
    CheckInputValue();
}

void frmBlEditName::CheckInputValue() {
    // TakeWhole16 receives the box itself and not just its text. Should it change the text,
    // textChanged would lead back here, and the flag stops that.
    if (m_checking) {
        return;
    }
    m_checking = true;
    // An axis passes with a prefix that is not empty after SpaceAllTrim and a start number in
    // range: "X" with 99 passes, "X" with 100 or an empty prefix with 1 does not.
    auto axisValid = [](BlTextBox& prefix, BlTextBox& start) {
        const bool named = !BlInput::SpaceAllTrim(TextOf(prefix)).empty();
        const std::optional<std::int16_t> number = TakeWhole16(start);
        return named && number && *number >= 0 && *number <= kMaxStart;
    };
    // At least one axis must be checked, and only checked ones are tested: X with valid entries
    // enables OK even if the Y boxes are empty.
    bool valid = ckXline->isChecked() || ckYline->isChecked();
    if (ckXline->isChecked() && !axisValid(*txtXname, *txtXstky)) {
        valid = false;
    }
    if (ckYline->isChecked() && !axisValid(*txtYname, *txtYstky)) {
        valid = false;
    }
    cmdOK->setEnabled(valid);
    m_checking = false;
}

void frmBlEditName::SetNextFocus(int box) {
    const std::array<BlTextBox*, 4> boxes = Boxes();
    bool anyEmpty = false;
    for (BlTextBox* b : boxes) {
        // All four boxes count, including the disabled ones. While one is empty Enter moves the
        // focus; once none is, Enter stands for OK.
        anyEmpty = anyEmpty || b->text().isEmpty();
    }
    if (!anyEmpty) {
        // With every box filled but an entry refused, nothing happens and the focus stays where it
        // is.
        if (cmdOK->isEnabled()) {
            cmdOK->click();
        }
        return;
    }
    // The next box that can take the focus (a box of an unchecked axis is disabled).
    for (int step = 1; step <= 4; ++step) {
        // With only Y checked, Enter in box 1 skips the disabled box 2 and lands on box 3; from
        // there (3 + 1) % 4 wraps to 0, also disabled, and then to 1. The fourth step comes back
        // to the starting box.
        BlTextBox* next = boxes[static_cast<std::size_t>((box + step) % 4)];
        if (next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The names are emptied first, so an empty name tells the caller that its axis was not checked.
// The start number of such an axis is not written and keeps the caller's value.
bool frmBlEditName::GetName(std::u16string& cXName, std::u16string& cYName, std::int16_t& nXKey,
                            std::int16_t& nYKey) const {
    cXName.clear();
    cYName.clear();
    if (ckXline->isChecked()) {
        // The prefix is returned as typed; SpaceAllTrim is applied only for the check.
        cXName = TextOf(*txtXname);
        nXKey = Whole16In(*txtXstky).value_or(0);
    }
    if (ckYline->isChecked()) {
        cYName = TextOf(*txtYname);
        nYKey = Whole16In(*txtYstky).value_or(0);
    }
    return true;
}
